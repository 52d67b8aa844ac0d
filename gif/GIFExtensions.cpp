// Extension blocks: graphic control, plain text, comment and application extensions, the
// loop block, blocks kept as they came, and the registries that map a label or an
// application identifier to a class.
#include <algorithm>
#include <cstring>

#include "GIFImage.h"

namespace tarvex {

namespace {

// Reads, holds and writes the extension blocks that stand before a GIF image or the trailer. The
// frame's list loader reads the 0x21 introducer, asks FindExtension for a class, creates the
// object, steps back onto 0x21 and lets the object read itself to the end of its block; saving
// runs through the same objects in list order. The class comes from two process-wide registries,
// one keyed by label and one by the 11-byte application identifier, which are built on first use
// and searched from the newest row back. Data that ends too early mostly gives a warning and keeps
// what arrived, while a wrong introducer raises.
struct TExtensionRow {
    TGIFExtensionClass Class;
    uint8_t Label;
};
struct TAppExtensionRow {
    TGIFExtensionClass Class;
    TGIFApplicationRec Ident;
};

// Returned as a reference to the pointer, so that Extensions can fill it and
// FreeExtensionRegistries can delete it and set it back to null.
std::vector<TExtensionRow>*& ExtensionRows() {
    static std::vector<TExtensionRow>* rows = nullptr;
    return rows;
}
std::vector<TAppExtensionRow>*& AppExtensionRows() {
    static std::vector<TAppExtensionRow>* rows = nullptr;
    return rows;
}

// Copies exactly 8 and 3 bytes with no terminator, so the arguments must be at least that long, as
// "NETSCAPE" and "2.0" are.
TGIFApplicationRec MakeIdent(const char* Id, const char* Auth) {
    TGIFApplicationRec r;
    std::memcpy(r.Identifier, Id, 8);
    std::memcpy(r.Authentication, Auth, 3);
    return r;
}

// The built-in rows go in before any registered one. As the search runs backwards, a class
// registered later for 0xFE takes comment blocks away from TGIFCommentExtension.
std::vector<TExtensionRow>& Extensions() {
    auto*& rows = ExtensionRows();
    if (!rows)
        rows = new std::vector<TExtensionRow>{{TGIFTextExtension::Class(), 0x01},
                                              {TGIFGraphicControlExtension::Class(), 0xF9},
                                              {TGIFCommentExtension::Class(), 0xFE},
                                              {TGIFApplicationExtension::Class(), 0xFF}};
    return *rows;
}

std::vector<TAppExtensionRow>& AppExtensions() {
    auto*& rows = AppExtensionRows();
    if (!rows)
        rows = new std::vector<TAppExtensionRow>{{TGIFAppExtNSLoop::Class(), MakeIdent("NETSCAPE", "2.0")},
                                                 {TGIFAppExtNSLoop::Class(), MakeIdent("ANIMEXTS", "1.0")}};
    return *rows;
}

// The class's own answer: every block of its label is its own.
TGIFExtensionClass OwnClass(TGIFExtensionClass Self, TStream*) { return Self; }

// Application blocks are told apart by their identifier; one cut before its identifier's end
// has no class.
TGIFExtensionClass ApplicationClass(TGIFExtensionClass Self, TStream* Stream) {
    const Int64 pos = Stream->GetPosition();
    // A size other than 10 or 11 keeps Self, which ends the search in FindExtension. A block of
    // size 12 is thus never looked up by identifier, even if its first 11 bytes match a row.
    TGIFExtensionClass result = Self;
    const int size = ReadStreamByte(Stream);
    if (size < 0) {
        result = nullptr;
    } else if (size == 10) {
        uint8_t buf[10];
        // Ten bytes cannot fill the 11-byte key of the registry, so such a block goes straight to
        // the unknown application class.
        result = Stream->Read(buf, 10) == 10 ? TGIFUnknownAppExtension::Class() : nullptr;
    } else if (size == 11) {
        TGIFApplicationRec ident;
        if (Stream->Read(&ident, 11) == 11) {
            result = TGIFApplicationExtension::FindApplication(ident);
            if (!result) result = TGIFUnknownAppExtension::Class();
        } else {
            result = nullptr;
        }
    }
    // The position goes back to the size byte, because FindExtension may ask the next class, which
    // reads the same bytes again.
    Stream->SetPosition(pos);
    return result;
}

// Whether the data ends inside the application block whose label is at the stream's position:
// in its size, or in the identifier its size names.
bool ApplicationIntroductionCut(TStream* Stream) {
    const Int64 pos = Stream->GetPosition();
    bool cut = false;
    if (ReadStreamByte(Stream) == 0xFF) {
        const int size = ReadStreamByte(Stream);
        // With size 11 and only 5 bytes left, 5 < 11 makes it cut. For other sizes only a missing
        // size byte counts, and for labels other than 0xFF the answer is false.
        cut = size < 0 || ((size == 10 || size == 11) && Stream->GetSize() - Stream->GetPosition() < size);
    }
    Stream->SetPosition(pos);
    return cut;
}

// Gives every class a creator of one signature, which its class info stores as a plain function.
template <class T>
std::unique_ptr<TGIFExtension> Make(TGIFSubImage* SubImage) {
    return std::make_unique<T>(SubImage);
}

// The label checks every extension starts its reading with.
void ReadIntroducer(TStream* Stream, uint8_t Expected) {
    uint8_t b[2];
    ReadStreamExact(Stream, b, 2);
    if (b[0] != 0x21) RaiseGIFError(sBadExtensionLabel);
    if (b[1] != Expected) RaiseGIFError(sBadExtensionInstance);
}

void WriteIntroducer(TStream* Stream, uint8_t Label) {
    const uint8_t b[2] = {0x21, Label};
    Stream->WriteBuffer(b, 2);
}

// A null result stands for no frame as well as for a frame without an active map; callers must
// test it before use.
TGIFColorMap* ActiveMap(TGIFSubImage* Frame) { return Frame ? Frame->GetActiveColorMap() : nullptr; }

}  // namespace

// Walks the Parent chain and compares addresses, which works because each Class() returns its one
// static record. A class inherits from itself, and a null Base gives false.
bool TGIFExtensionClassInfo::InheritsFrom(TGIFExtensionClass Base) const {
    for (TGIFExtensionClass c = this; c; c = c->Parent)
        if (c == Base) return true;
    return false;
}

// After this the next lookup or registration builds the tables anew with the built-in rows only;
// classes registered before must be registered again.
void FreeExtensionRegistries() {
    delete ExtensionRows();
    ExtensionRows() = nullptr;
    delete AppExtensionRows();
    AppExtensionRows() = nullptr;
}

// --- TGIFExtension ----------------------------------------------------------------------------------

TGIFExtension::TGIFExtension(TGIFSubImage* ASubImage)
    : TGIFItem(ASubImage ? ASubImage->GetImage() : nullptr), FSubImage(ASubImage) {}

// Writes only 0x21 and the label. Derived classes call this first and then write their own content
// and the closing zero byte.
void TGIFExtension::SaveToStream(TStream* Stream) { WriteIntroducer(Stream, GetExtensionType()); }

void TGIFExtension::LoadFromStream(TStream* Stream) { ReadIntroducer(Stream, GetExtensionType()); }

// A null class is dropped here because UnregisterExtension dereferences the class of every row.
void TGIFExtension::RegisterExtension(uint8_t Label, TGIFExtensionClass Class) {
    if (Class) Extensions().push_back({Class, Label});
}

// Removes the rows of the class and of its descendants, built-in rows included; their labels then
// fall to an older row or to none.
void TGIFExtension::UnregisterExtension(TGIFExtensionClass Class) {
    auto& v = Extensions();
    v.erase(std::remove_if(v.begin(), v.end(), [&](const TExtensionRow& r) { return r.Class->InheritsFrom(Class); }),
            v.end());
}

// Expects the stream just after 0x21, on the label, and leaves it there. Null means no label, a
// label without a row, or an application block cut inside its introduction.
TGIFExtensionClass TGIFExtension::FindExtension(TStream* Stream) {
    const Int64 pos = Stream->GetPosition();
    const int label = ReadStreamByte(Stream);
    TGIFExtensionClass cls = nullptr;
    if (label >= 0) {
        const auto& rows = Extensions();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (it->Label == label) {
                cls = it->Class;
                break;
            }
    }
    // Each class may name a more special one until it names itself. For a NETSCAPE2.0 block the
    // steps are TGIFApplicationExtension, then TGIFAppExtNSLoop, which finds itself again and
    // stops. A class whose answer alternated with another's would never end this loop.
    while (cls) {
        TGIFExtensionClass next = cls->FindSubExtension(cls, Stream);
        if (next == cls) break;
        cls = next;
    }
    Stream->SetPosition(pos);
    return cls;
}

// --- Graphic control ----------------------------------------------------------------------------------

TGIFExtensionClass TGIFGraphicControlExtension::Class() {
    static const TGIFExtensionClassInfo info{"TGIFGraphicControlExtension", nullptr,
                                             Make<TGIFGraphicControlExtension>, OwnClass};
    return &info;
}

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* ASubImage) : TGIFExtension(ASubImage) {
    // The first graphic control made for a frame becomes the frame's own; a later one does not
    // displace it.
    if (FSubImage && !FSubImage->GetGraphicControlExtension()) FSubImage->SetGraphicControlExtension(this);
}

// Calls back into the frame, so the frame must still be usable when its extensions are destroyed.
// The frame's pointer is cleared only if it points here, which leaves another control's
// registration alone.
TGIFGraphicControlExtension::~TGIFGraphicControlExtension() {
    if (!FSubImage) return;
    if (GetTransparent()) FSubImage->SetTransparentFlag(false);
    if (FSubImage->GetGraphicControlExtension() == this) FSubImage->SetGraphicControlExtension(nullptr);
}

// Bit 0 of the packed byte and the frame's own flag are changed together; without a frame only the
// bit changes.
void TGIFGraphicControlExtension::SetTransparent(bool Value) {
    if (FSubImage) FSubImage->SetTransparentFlag(Value);
    FGCExtension.PackedFields = Value ? (FGCExtension.PackedFields | 0x01) : (FGCExtension.PackedFields & ~0x01);
}

void TGIFGraphicControlExtension::SetTransparentColorIndex(int Value) {
    TGIFColorMap* map = ActiveMap(FSubImage);
    // With a map of 4 colours, 3 is kept and 4 becomes 0 with a warning. Without a map, or with an
    // empty one, there is no count to check against and the value is stored as its low byte.
    if (map && map->GetCount() > 0 && Value >= map->GetCount()) {
        Warning(gsWarning, sBadColorIndex);
        Value = 0;
    }
    FGCExtension.TransparentColorIndex = uint8_t(Value);
}

TColor TGIFGraphicControlExtension::GetTransparentColor() {
    TGIFColorMap* map = ActiveMap(FSubImage);
    // The next line uses the map unchecked, so it relies on this call not returning.
    if (!map) RaiseGIFError(sNoColorTable);
    return map->GetColor(GetTransparentColorIndex());
}

void TGIFGraphicControlExtension::SetTransparentColor(TColor Value) {
    TGIFColorMap* map = ActiveMap(FSubImage);
    if (!map) RaiseGIFError(sNoColorTable);
    FGCExtension.TransparentColorIndex = uint8_t(map->AddUnique(Value));
}

void TGIFGraphicControlExtension::SetUserInput(bool Value) {
    FGCExtension.PackedFields = Value ? (FGCExtension.PackedFields | 0x02) : (FGCExtension.PackedFields & ~0x02);
}

void TGIFGraphicControlExtension::SetDisposal(TDisposalMethod Value) {
    // 0xE3 clears bits 2 to 4 and leaves the transparency and user input bits alone. With a packed
    // byte of 0x01 and a Value of 2, 2 << 2 is 0x08 and the result is 0x09.
    FGCExtension.PackedFields = uint8_t((FGCExtension.PackedFields & 0xE3) | ((int(Value) << 2) & 0x1C));
}

void TGIFGraphicControlExtension::SaveToStream(TStream* Stream) {
    TGIFExtension::SaveToStream(Stream);
    // The record's last byte was read whatever it held; what is written ends its block.
    TGIFGCERec rec = FGCExtension;
    rec.Terminator = 0;
    Stream->WriteBuffer(&rec, 6);
}

void TGIFGraphicControlExtension::LoadFromStream(TStream* Stream) {
    TGIFExtension::LoadFromStream(Stream);
    // The block size byte is not trusted: six bytes are the record whatever it says.
    if (Stream->Read(&FGCExtension, 6) < 6) {
        // The bytes that did arrive stay in the record, but the frame is not told of any
        // transparency.
        Warning(gsWarning, sOutOfData);
        return;
    }
    // The bit came in with the record and not through SetTransparent, so the frame's flag has to
    // be set here. A clear bit leaves the flag as it was.
    if ((FGCExtension.PackedFields & 0x01) && FSubImage) FSubImage->SetTransparentFlag(true);
    // A block that goes on past its record (the byte after it starts another sub-block) is
    // passed over to its end, as decoders read it.
    if (FGCExtension.Terminator != 0) {
        // The nonzero byte is really the size of a further sub-block, so it is given back for
        // LoadBlocks to read as one. If it is 3, LoadBlocks takes three bytes and goes on to the
        // zero byte; the blocks are then dropped.
        Stream->Seek(-1, soFromCurrent);
        std::vector<std::unique_ptr<TGIFBlock>> rest;
        LoadBlocks(this, Stream, rest);
        FGCExtension.Terminator = 0;
    }
}

// --- Plain text and comments --------------------------------------------------------------------------

TGIFExtensionClass TGIFTextExtension::Class() {
    static const TGIFExtensionClassInfo info{"TGIFTextExtension", nullptr, Make<TGIFTextExtension>, OwnClass};
    return &info;
}

TGIFTextExtension::TGIFTextExtension(TGIFSubImage* ASubImage) : TGIFExtension(ASubImage) {}

TColor TGIFTextExtension::GetForegroundColor() {
    TGIFColorMap* map = ActiveMap(FSubImage);
    if (!map) RaiseGIFError(sNoColorTable);
    return map->GetColor(GetForegroundColorIndex());
}

void TGIFTextExtension::SetForegroundColor(TColor Value) {
    TGIFColorMap* map = ActiveMap(FSubImage);
    if (!map) RaiseGIFError(sNoColorTable);
    SetForegroundColorIndex(map->AddUnique(Value));
}

TColor TGIFTextExtension::GetBackgroundColor() {
    TGIFColorMap* map = ActiveMap(FSubImage);
    if (!map) RaiseGIFError(sNoColorTable);
    return map->GetColor(GetBackgroundColorIndex());
}

void TGIFTextExtension::SetBackgroundColor(TColor Value) {
    TGIFColorMap* map = ActiveMap(FSubImage);
    if (!map) RaiseGIFError(sNoColorTable);
    SetBackgroundColorIndex(map->AddUnique(Value));
}

void TGIFTextExtension::SaveToStream(TStream* Stream) {
    TGIFExtension::SaveToStream(Stream);
    // Thirteen bytes are the size byte and the twelve bytes of fields behind it.
    Stream->WriteBuffer(&FPlainTextExtension, 13);
    WriteSubBlocks(Stream, FText);
}

void TGIFTextExtension::LoadFromStream(TStream* Stream) {
    TGIFExtension::LoadFromStream(Stream);
    // The introduction is as long as its size byte says, as decoders read it: a shorter one
    // leaves the fields it lacks at zero, a longer one's extra bytes are passed over.
    FPlainTextExtension = TGIFPlainTextExtensionRec{};
    const int size = ReadStreamByte(Stream);
    // The size is a single byte, so 255 cells hold any introduction.
    uint8_t intro[255] = {};
    if (size < 0 || Stream->Read(intro, size) != size) {
        // Moving to the end makes the list loader's next byte read fail, which ends its loop
        // instead of taking leftover bytes for a new block.
        Stream->SetPosition(Stream->GetSize());
        Warning(gsWarning, sOutOfData);
        return;
    }
    // The + 1 steps over the record's own size byte, which keeps its initial value. A size of 8
    // fills the first 8 field bytes and leaves 4 at zero; a size of 15 copies 12 and drops 3.
    std::memcpy(reinterpret_cast<uint8_t*>(&FPlainTextExtension) + 1, intro, size_t(std::min(size, 12)));
    if (!ReadSubBlocks(Stream, FText)) Warning(gsWarning, sOutOfData);
}

TGIFExtensionClass TGIFCommentExtension::Class() {
    static const TGIFExtensionClassInfo info{"TGIFCommentExtension", nullptr, Make<TGIFCommentExtension>, OwnClass};
    return &info;
}

void TGIFCommentExtension::SaveToStream(TStream* Stream) {
    TGIFExtension::SaveToStream(Stream);
    WriteSubBlocks(Stream, FText);
}

void TGIFCommentExtension::LoadFromStream(TStream* Stream) {
    TGIFExtension::LoadFromStream(Stream);
    if (!ReadSubBlocks(Stream, FText)) Warning(gsWarning, sOutOfData);
}

// --- Kept blocks --------------------------------------------------------------------------------------

void TGIFBlock::SaveToStream(TStream* Stream) const {
    // The length goes out as one byte, so a block must hold at most 255 bytes. An empty block
    // would write a zero, which readers take for the end of the chain; LoadBlocks therefore keeps
    // none.
    WriteStreamByte(Stream, uint8_t(FData.size()));
    if (!FData.empty()) Stream->WriteBuffer(FData.data(), Integer(FData.size()));
}

// The buffer's size on entry is the number of bytes wanted. After a short read it shrinks to what
// came, so that a later save writes a length that matches the data.
bool TGIFBlock::LoadFromStream(TStream* Stream) {
    const Integer got = Stream->Read(FData.data(), Integer(FData.size()));
    if (got == Integer(FData.size())) return true;
    FData.resize(size_t(std::max(0, got)));
    return false;
}

// Reads sub-blocks up to the zero byte and replaces what Blocks held. Returns false after one
// warning if the data ends first, be it at a size byte or inside a block.
bool LoadBlocks(TGIFItem* Reporter, TStream* Stream, std::vector<std::unique_ptr<TGIFBlock>>& Blocks) {
    Blocks.clear();
    for (;;) {
        const int n = ReadStreamByte(Stream);
        if (n == 0) return true;
        bool whole = n > 0;
        if (n > 0) {
            auto block = std::make_unique<TGIFBlock>(n);
            whole = block->LoadFromStream(Stream);
            // Stored before the test for a whole block, so the part that arrived is kept. A size
            // of 5 followed by only two bytes leaves a block of 2, which is saved as a well-formed
            // chain.
            if (block->GetSize() > 0) Blocks.push_back(std::move(block));
        }
        if (!whole) {
            Reporter->Warning(gsWarning, sOutOfData);
            return false;
        }
    }
}

void SaveBlocks(TStream* Stream, const std::vector<std::unique_ptr<TGIFBlock>>& Blocks) {
    for (const auto& b : Blocks) b->SaveToStream(Stream);
    // The zero byte is written even when there are no blocks, since it is what ends the extension.
    WriteStreamByte(Stream, 0);
}

// --- Application extensions ----------------------------------------------------------------------------

TGIFExtensionClass TGIFApplicationExtension::Class() {
    // The class itself is abstract: a block of another size than 10 or 11 is kept as an
    // unknown application block (or refused by the size check when it is shorter).
    static const TGIFExtensionClassInfo info{"TGIFApplicationExtension", nullptr, Make<TGIFUnknownAppExtension>,
                                             ApplicationClass};
    return &info;
}

TGIFApplicationExtension::TGIFApplicationExtension(TGIFSubImage* ASubImage) : TGIFExtension(ASubImage) {}

AnsiString TGIFApplicationExtension::GetIdentifier() const {
    // A full identifier has no terminator, so the length is bounded by 8; a zero byte before that
    // ends the text.
    return AnsiString(FIdent.Identifier, strnlen(FIdent.Identifier, 8));
}

// Pads with spaces and cuts after 8 bytes. Setting "ABC" therefore reads back as "ABC" with five
// spaces behind it.
void TGIFApplicationExtension::SetIdentifier(const AnsiString& Value) {
    std::memset(FIdent.Identifier, ' ', 8);
    std::memcpy(FIdent.Identifier, Value.data(), std::min<size_t>(8, Value.size()));
}

AnsiString TGIFApplicationExtension::GetAuthentication() const {
    return AnsiString(FIdent.Authentication, strnlen(FIdent.Authentication, 3));
}

void TGIFApplicationExtension::SetAuthentication(const AnsiString& Value) {
    std::memset(FIdent.Authentication, ' ', 3);
    std::memcpy(FIdent.Authentication, Value.data(), std::min<size_t>(3, Value.size()));
}

void TGIFApplicationExtension::SaveToStream(TStream* Stream) {
    TGIFExtension::SaveToStream(Stream);
    // A tail read from a stream is at most 255 - 11 = 244 bytes, so the sum fits the size byte. A
    // block read with size 14 has a tail of 3 and is written with 14 again.
    WriteStreamByte(Stream, FShortIdent ? uint8_t(10) : uint8_t(11 + FIdentTail.size()));
    Stream->WriteBuffer(&FIdent, FShortIdent ? 10 : 11);
    if (!FIdentTail.empty()) Stream->WriteBuffer(FIdentTail.data(), Integer(FIdentTail.size()));
    SaveData(Stream);
}

void TGIFApplicationExtension::LoadFromStream(TStream* Stream) {
    TGIFExtension::LoadFromStream(Stream);
    uint8_t size;
    ReadStreamExact(Stream, &size, 1);
    if (size < 10) RaiseGIFError(sBadBlockSize);
    // Eleven bytes are read even for a size of 10. The last Authentication byte then holds the
    // byte after the identifier, which FShortIdent keeps out of the saved block.
    ReadStreamExact(Stream, &FIdent, 11);
    // A longer block's extra bytes are kept; a ten-byte one gives its last byte back.
    FIdentTail.clear();
    FShortIdent = size == 10;
    if (size > 11) {
        FIdentTail.resize(size_t(size - 11));
        const Integer got = Stream->Read(FIdentTail.data(), Integer(FIdentTail.size()));
        FIdentTail.resize(size_t(std::max<Integer>(0, got)));
    } else {
        // The step is -1 for size 10 and 0 for size 11. Without it a ten-byte block would lose the
        // size byte of its first sub-block and LoadData would start one byte late.
        Stream->SetPosition(Stream->GetPosition() + (int(size) - 11));
    }
    // LoadData starts at the size byte of the first sub-block and has to read through the closing
    // zero, because the list loader expects the next introducer right after it.
    LoadData(Stream);
}

void TGIFApplicationExtension::RegisterExtension(const TGIFApplicationRec& Ident, TGIFExtensionClass Class) {
    if (Class) AppExtensions().push_back({Class, Ident});
}

// Works on the identifier table only. Removing TGIFAppExtNSLoop drops both its rows, and such
// blocks are then kept as unknown application blocks.
void TGIFApplicationExtension::UnregisterExtension(TGIFExtensionClass Class) {
    auto& v = AppExtensions();
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](const TAppExtensionRow& r) { return r.Class->InheritsFrom(Class); }),
            v.end());
}

// All 11 bytes must match, case included, so "NETSCAPE" with another authentication than "2.0" is
// not found. The newest row wins among equals.
TGIFExtensionClass TGIFApplicationExtension::FindApplication(const TGIFApplicationRec& Ident) {
    const auto& rows = AppExtensions();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (std::memcmp(&it->Ident, &Ident, 11) == 0) return it->Class;
    return nullptr;
}

TGIFExtensionClass TGIFUnknownAppExtension::Class() {
    static const TGIFExtensionClassInfo info{"TGIFUnknownAppExtension", TGIFApplicationExtension::Class(),
                                             Make<TGIFUnknownAppExtension>, ApplicationClass};
    return &info;
}

void TGIFUnknownAppExtension::SaveData(TStream* Stream) { SaveBlocks(Stream, FBlocks); }

void TGIFUnknownAppExtension::LoadData(TStream* Stream) { LoadBlocks(this, Stream, FBlocks); }

TGIFExtensionClass TGIFAppExtNSLoop::Class() {
    static const TGIFExtensionClassInfo info{"TGIFAppExtNSLoop", TGIFApplicationExtension::Class(),
                                             Make<TGIFAppExtNSLoop>, ApplicationClass};
    return &info;
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* ASubImage) : TGIFApplicationExtension(ASubImage) {
    // The identifier for a newly made loop block. Loading overwrites it, so a block read as
    // ANIMEXTS1.0 is written back under that name.
    FIdent = MakeIdent("NETSCAPE", "2.0");
}

void TGIFAppExtNSLoop::SaveData(TStream* Stream) {
    // Size 3, id 1, then the count with its low byte first: 300 loops, 0x012C, go out as 3, 1,
    // 0x2C, 1.
    const uint8_t loop[4] = {3, 1, uint8_t(FLoops), uint8_t(FLoops >> 8)};
    Stream->WriteBuffer(loop, 4);
    // A buffer size of 0 means there is no such sub-block, so one read with 0 is not written back.
    if (FBufferSize != 0) {
        const uint8_t buf[6] = {5, 2, uint8_t(FBufferSize), uint8_t(FBufferSize >> 8), uint8_t(FBufferSize >> 16),
                                uint8_t(FBufferSize >> 24)};
        Stream->WriteBuffer(buf, 6);
    }
    WriteStreamByte(Stream, 0);
}

// Goes through the sub-blocks in whatever order they come, with n counting the bytes still unread
// in the current one. A repeated id overwrites the earlier value, and an id other than 1 or 2 in
// its low three bits is skipped.
void TGIFAppExtNSLoop::LoadData(TStream* Stream) {
    auto cut = [&] { Warning(gsWarning, sOutOfData); };
    int n = ReadStreamByte(Stream);
    while (n > 0) {
        const int id = ReadStreamByte(Stream);
        if (id < 0) return cut();
        --n;
        if ((id & 7) == 1) {
            // n no longer counts the id here, so a loop sub-block needs a size of at least 3; a
            // size of 2 leaves n at 1 and raises.
            if (n < 2) RaiseGIFError(sInvalidData);
            uint8_t b[2];
            if (Stream->Read(b, 2) != 2) return cut();
            FLoops = Word(b[0] | b[1] << 8);
            n -= 2;
        } else if ((id & 7) == 2) {
            if (n < 4) RaiseGIFError(sInvalidData);
            uint8_t b[4];
            if (Stream->Read(b, 4) != 4) return cut();
            FBufferSize = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            n -= 4;
        }
        // The rest of the sub-block is skipped, not read, so a cut has to be found by comparing
        // positions. Values taken before the cut stay set.
        if (Stream->GetPosition() + n > Stream->GetSize()) {
            Stream->SetPosition(Stream->GetSize());
            return cut();
        }
        Stream->Seek(n, soFromCurrent);
        n = ReadStreamByte(Stream);
    }
    // The loop ends on the zero byte or on a failed read; only the latter is a cut chain.
    if (n < 0) cut();
}

// --- Unknown labels -----------------------------------------------------------------------------------

TGIFExtensionClass TGIFUnknownExtension::Class() {
    static const TGIFExtensionClassInfo info{"TGIFUnknownExtension", nullptr, Make<TGIFUnknownExtension>, OwnClass};
    return &info;
}

void TGIFUnknownExtension::SaveToStream(TStream* Stream) {
    TGIFExtension::SaveToStream(Stream);
    SaveBlocks(Stream, FBlocks);
}

// Does not call the inherited loader, which checks for a label known beforehand; here whatever
// label the data holds is taken over.
void TGIFUnknownExtension::LoadFromStream(TStream* Stream) {
    uint8_t b[2];
    ReadStreamExact(Stream, b, 2);
    if (b[0] != 0x21) RaiseGIFError(sBadExtensionLabel);
    FLabel = b[1];
    LoadBlocks(this, Stream, FBlocks);
}

// --- The list of a frame ------------------------------------------------------------------------------

TGIFExtensionList::TGIFExtensionList(TGIFSubImage* SubImage)
    : TGIFList<TGIFExtension>(SubImage ? SubImage->GetImage() : nullptr), FSubImage(SubImage) {}

TGIFExtensionList::~TGIFExtensionList() { Clear(); }

void TGIFExtensionList::Warning(TGIFSeverity Severity, const AnsiString& Message) {
    NotifyWarning(FImage, FSubImage, Severity, Message);
}

void TGIFExtensionList::SaveToStream(TStream* Stream) {
    for (int i = 0; i < Count(); ++i) GetItem(i)->SaveToStream(Stream);
}

// Starts at the byte where a block may begin and reads extensions until an image descriptor (0x2C)
// or the trailer (0x3B). Running out of data between blocks ends it without a warning.
void TGIFExtensionList::LoadFromStream(TStream* Stream, TGIFSubImage* Parent) {
    int b = ReadStreamByte(Stream);
    if (b < 0) return;
    while (b != 0x2C && b != 0x3B) {
        if (b != 0x21) {
            // An unexpected byte ends the list but raises nothing; it is given back below like a
            // regular end mark.
            Warning(gsWarning, sBadExtensionLabel);
            break;
        }
        TGIFExtensionClass cls = TGIFExtension::FindExtension(Stream);
        std::unique_ptr<TGIFExtension> ext;
        if (cls) {
            ext = cls->Create(Parent);
        } else {
            // Data that ends at a block's label, or inside an application block's size or
            // identifier, ends the picture: such a cut introduction holds nothing, and kept as
            // it came it would be written back as an application block no reader takes.
            if (Stream->GetPosition() >= Stream->GetSize() || ApplicationIntroductionCut(Stream)) {
                Warning(gsWarning, sOutOfData);
                Stream->SetPosition(Stream->GetSize());
                return;
            }
            // A label no class knows: kept as it came, so that it is written back unchanged.
            Warning(gsWarning, sUnknownExtension);
            ext = std::make_unique<TGIFUnknownExtension>(Parent);
        }
        // The stream stands on the label, and each extension's loader reads 0x21 itself, so one
        // byte is given back.
        Stream->Seek(-1, soFromCurrent);
        ext->LoadFromStream(Stream);
        // Added only once it is loaded. If loading raises, the object is destroyed, a graphic
        // control detaches itself from the frame, and the extensions read before stay in the list.
        Add(std::move(ext));
        b = ReadStreamByte(Stream);
        if (b < 0) return;
    }
    // The byte that ended the loop belongs to the caller, who finds the stream on it. The early
    // returns skip this because they have read no such byte.
    Stream->Seek(-1, soFromCurrent);
}

}  // namespace tarvex
