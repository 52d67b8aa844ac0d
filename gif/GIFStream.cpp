// The stream model: messages and settings of the codec, its small stream routines, colour
// tables, the header with the logical screen, the trailer and the block loop of frames.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "GIFImage.h"
#include "../platform/rtl/RtlMath.h"

namespace tarvex {

const char* const sOutOfData = "Premature end of data";
const char* const sTooManyColors = "Color table overflow";
const char* const sBadColorIndex = "Invalid color index";
const char* const sBadVersion = "Unsupported GIF version";
const char* const sBadSignature = "Invalid GIF signature";
const char* const sScreenBadColorSize = "Invalid number of colors specified in Screen Descriptor";
const char* const sImageBadColorSize = "Invalid number of colors specified in Image Descriptor";
const char* const sUnknownExtension = "Unknown extension type";
const char* const sBadExtensionLabel = "Invalid extension introducer";
const char* const sOutOfMemDIB = "Failed to allocate memory for GIF DIB";
const char* const sDIBCreate = "Failed to create DIB from Bitmap";
const char* const sDecodeTooFewBits = "Decoder bit buffer under-run";
const char* const sDecodeCircular = "Circular decoder table entry";
const char* const sBadTrailer = "Invalid Image trailer";
const char* const sBadExtensionInstance = "Internal error: Extension Instance does not match Extension Label";
const char* const sBadBlockSize = "Unsupported Application Extension block size";
const char* const sBadBlock = "Unknown GIF block type";
const char* const sUnsupportedClass = "Object type not supported for operation";
const char* const sInvalidData = "Invalid GIF data";
const char* const sBadHeight = "Image height too small for contained frames";
const char* const sBadWidth = "Image width too small for contained frames";
const char* const sFailedPaste = "Failed to store GIF on clipboard";
const char* const sScreenSizeExceeded = "Image exceeds Logical Screen size";
const char* const sNoColorTable = "No global or local color table defined";
const char* const sBadPixelCoordinates = "Invalid pixel coordinates";
const char* const sUnsupportedBitmap = "Unsupported bitmap format";
const char* const sInvalidPixelFormat = "Unsupported PixelFormat";
const char* const sBadDimension = "Invalid image dimensions";
const char* const sNoDIB = "Image has no DIB";
const char* const sInvalidStream = "Invalid stream operation";
const char* const sInvalidColor = "Color not in color table";
const char* const sInvalidBitSize = "Invalid Bits Per Pixel value";
const char* const sEmptyColorMap = "Color table is empty";
const char* const sEmptyImage = "Image is empty";
const char* const sInvalidBitmapList = "Invalid bitmap list";
const char* const sInvalidReduction = "Invalid reduction method";
const char* const sOptimizeReducesNoColors =
    "Optimize reduces no colours: set ColorReduction before a bitmap becomes the picture";
const char* const sGIFImageFile = "GIF Image";
const char* const sProgressLoading = "Loading...";
const char* const sProgressSaving = "Saving...";
const char* const sProgressConverting = "Converting...";
const char* const sProgressRendering = "Rendering...";
const char* const sProgressCopying = "Copying...";
const char* const sProgressOptimizing = "Optimizing...";

int GIFDelayExp = 12;
int GIFDefaultDelay = 10;
int GIFMinimumDelay = 3;
int GIFMaximumDelay = 1000;
const char GIFVersions[3][4] = {"", "87a", "89a"};
TGIFDrawOptions GIFImageDefaultDrawOptions{goAsync, goTransparent, goAnimate, goLoop, goDither, goAutoDither};
TColorReduction GIFImageDefaultColorReduction = rmNetscape;
int GIFImageDefaultColorReductionBits = 8;
TDitherMode GIFImageDefaultDitherMode = dmNearest;
TGIFCompression GIFImageDefaultCompression = gcLZW;
uint8_t GIFImageDefaultThreadPriority = 3;
int GIFImageDefaultAnimationSpeed = 100;
bool DoAutoDither = false;
// StartGIFUnit sets this and DoAutoDither from the screen's colour depth; until it runs, or if it
// gets no screen DC, both stay false.
bool PaletteDevice = false;
bool GIFImageRenderOnLoad = false;
bool GIFImageOptimizeOnStream = false;
Word CF_GIF = 0;

// --- Routines ---------------------------------------------------------------------------------------

void RaiseGIFError(const char* Message) { throw GIFException(Message); }

// Finds the smallest n with 2^n >= ColorCount, but at least 1 for a non-empty table: 1 and 2
// colours give 1, 5 give 3, 256 give 8.
int ColorCountToBits(int ColorCount) {
    if (ColorCount <= 0) return 0;
    int n = 1;
    while ((1 << n) < ColorCount) ++n;
    return n;
}

// Rounds the row's bits up to a multiple of Alignment, which is in bits too, then converts to
// bytes: 10 pixels of 8 bits with Alignment 32 go from 80 to 96 bits, so 12 bytes. The product is
// formed in 64 bits so that a size beyond int is caught rather than wrapped.
int ScanlineBytes(int Width, int BitsPerPixel, int Alignment) {
    const Int64 bits = Int64(Width) * Int64(BitsPerPixel);
    const Int64 aligned = (bits + Alignment - 1) / Alignment * Alignment / 8;
    if (bits < 0 || aligned > std::numeric_limits<int>::max()) throw EIntOverflow("Integer overflow");
    return static_cast<int>(aligned);
}

void WriteStreamByte(TStream* Stream, uint8_t Value) { Stream->WriteBuffer(&Value, 1); }

int ReadStreamByte(TStream* Stream) {
    uint8_t b;
    return Stream->Read(&b, 1) == 1 ? b : -1;
}

void ReadStreamExact(TStream* Stream, void* Buffer, int Count) {
    if (Count > 0 && Stream->Read(Buffer, Count) != Count) RaiseGIFError(sOutOfData);
}

// A sub-block is a length byte followed by at most 255 bytes, so a line of 300 becomes blocks of
// 255 and 45. An empty line writes nothing: its zero length would read back as the terminator.
void WriteSubBlocks(TStream* Stream, const std::vector<AnsiString>& Lines) {
    for (const AnsiString& line : Lines) {
        size_t pos = 0;
        while (pos < line.size()) {
            const size_t n = std::min<size_t>(255, line.size() - pos);
            WriteStreamByte(Stream, uint8_t(n));
            Stream->WriteBuffer(line.data() + pos, Integer(n));
            pos += n;
        }
    }
    WriteStreamByte(Stream, 0);
}

// Gives one line per sub-block, so text that WriteSubBlocks split at 255 bytes comes back as
// several lines. False means the data ended before the terminator; the lines read so far, a
// partial last one included, stay in Lines.
bool ReadSubBlocks(TStream* Stream, std::vector<AnsiString>& Lines) {
    Lines.clear();
    char buf[255];
    for (;;) {
        const int n = ReadStreamByte(Stream);
        if (n < 0) return false;
        if (n == 0) return true;
        const int got = Stream->Read(buf, n);
        Lines.emplace_back(buf, strnlen(buf, size_t(got)));
        if (got < n) return false;
    }
}

bool SkipSubBlocks(TStream* Stream) {
    const Int64 size = Stream->GetSize();
    for (;;) {
        const int n = ReadStreamByte(Stream);
        if (n < 0) return false;
        if (n == 0) return true;
        const Int64 pos = Stream->GetPosition();
        // Checked before seeking, since a seek past the end need not fail. A block that runs over
        // is treated as the end of data, with the stream left exactly at its end.
        if (pos + n > size) {
            Stream->SetPosition(size);
            return false;
        }
        Stream->Seek(n, soFromCurrent);
    }
}

// --- Items ------------------------------------------------------------------------------------------

void TGIFItem::Warning(TGIFSeverity Severity, const AnsiString& Message) {
    NotifyWarning(FGIFImage, this, Severity, Message);
}

void TGIFItem::SaveToFile(const WideString& FileName) {
    WriteFileReplacing(FileName, [this](TStream* S) { SaveToStream(S); });
}

void TGIFItem::LoadFromFile(const WideString& FileName) {
    // Other programs may still read the file during the load but not write to it. The local stream
    // closes the file on return and when LoadFromStream throws.
    TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&s);
}

// --- Colour tables ----------------------------------------------------------------------------------

void TGIFColorMap::Clear() {
    FColorMap.clear();
    FColorMap.shrink_to_fit();
    FCount = 0;
    FCapacity = 0;
    FOptimized = false;
}

// TColor keeps red in its lowest byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33. The
// top byte is dropped, so RGB2Color does not bring it back.
TGIFColor TGIFColorMap::Color2RGB(TColor Color) {
    return TGIFColor{uint8_t(Color), uint8_t(Color >> 8), uint8_t(Color >> 16)};
}

TColor TGIFColorMap::RGB2Color(TGIFColor Color) {
    return TColor(Color.Red) | (TColor(Color.Green) << 8) | (TColor(Color.Blue) << 16);
}

// Only grows, to 16, 32, 64 and on in steps of 32 up to 256: asking for 17 gives (17 + 31) / 32 *
// 32 = 32. The vector's size is kept equal to FCapacity, and FCount says how many of its entries
// are in use.
void TGIFColorMap::SetCapacity(int Size) {
    if (Size <= FCapacity) return;
    Size = Size <= 16 ? 16 : (Size + 31) / 32 * 32;
    Size = std::min(Size, 256);
    if (Size <= FCapacity) return;
    FColorMap.resize(size_t(Size));
    FCapacity = Size;
}

int TGIFColorMap::Add(TColor Color) {
    if (FCount >= 256) RaiseGIFError(sTooManyColors);
    if (FCount >= FCapacity) SetCapacity(FCount + 1);
    FColorMap[size_t(FCount)] = Color2RGB(Color);
    ++FCount;
    FOptimized = false;
    Changed();
    return FCount - 1;
}

int TGIFColorMap::AddUnique(TColor Color) {
    const int i = IndexOf(Color);
    return i >= 0 ? i : Add(Color);
}

// Where a colour occurs twice, the direction decides which index is returned: the first for a
// table ordered by use, whose common colours stand in front, the last otherwise, where Add has put
// the newest colours.
int TGIFColorMap::IndexOf(TColor Color) const {
    const TGIFColor c = Color2RGB(Color);
    if (FOptimized) {
        for (int i = 0; i < FCount; ++i)
            if (FColorMap[size_t(i)] == c) return i;
    } else {
        for (int i = FCount - 1; i >= 0; --i)
            if (FColorMap[size_t(i)] == c) return i;
    }
    return -1;
}

void TGIFColorMap::Delete(int Index) {
    if (Index < 0 || Index >= FCount) RaiseGIFError(sBadColorIndex);
    FColorMap.erase(FColorMap.begin() + Index);
    FColorMap.push_back(TGIFColor{});
    --FCount;
    FOptimized = false;
    Changed();
}

TColor TGIFColorMap::GetColor(int Index) {
    if (Index < 0 || Index >= FCount) {
        // A bad index is reported but answered with the first colour, so reading can go on; an
        // empty table has no such fallback and raises. SetColor and Delete raise in both cases.
        Warning(gsWarning, sBadColorIndex);
        if (FCount == 0) RaiseGIFError(sEmptyColorMap);
        return RGB2Color(FColorMap[0]);
    }
    return RGB2Color(FColorMap[size_t(Index)]);
}

void TGIFColorMap::SetColor(int Index, TColor Value) {
    if (Index < 0 || Index >= FCount) RaiseGIFError(sBadColorIndex);
    FColorMap[size_t(Index)] = Color2RGB(Value);
    Changed();
}

void TGIFColorMap::ImportPalette(HPALETTE Palette) {
    Clear();
    PALETTEENTRY e[256];
    const int n = Palette ? int(GetPaletteEntries(Palette, 0, 256, e)) : 0;
    if (n > 0) {
        SetCapacity(n);
        for (int i = 0; i < n; ++i) FColorMap[size_t(i)] = TGIFColor{e[i].peRed, e[i].peGreen, e[i].peBlue};
        FCount = n;
    }
    Changed();
}

void TGIFColorMap::ImportColorTable(const RGBQUAD* Table, int Count) {
    Clear();
    Count = std::clamp(Count, 0, 256);
    if (Count > 0 && Table) {
        SetCapacity(Count);
        // RGBQUAD stores blue first, so entries are copied field by field and not as a block.
        for (int i = 0; i < Count; ++i)
            FColorMap[size_t(i)] = TGIFColor{Table[i].rgbRed, Table[i].rgbGreen, Table[i].rgbBlue};
        FCount = Count;
    }
    Changed();
}

// The DC must have a DIB section with a colour table selected; otherwise GetDIBColorTable returns
// 0 and the table ends up empty.
void TGIFColorMap::ImportDIBColors(HDC DC) {
    RGBQUAD table[256];
    const int n = int(GetDIBColorTable(DC, 0, 256, table));
    ImportColorTable(table, n);
}

// Map must not point into this table's own storage, because Clear releases that before the copy.
// Counts outside 0 to 256 are clamped.
void TGIFColorMap::ImportColorMap(const TGIFColor* Map, int Count) {
    Clear();
    Count = std::clamp(Count, 0, 256);
    if (Count > 0 && Map) {
        SetCapacity(Count);
        std::copy(Map, Map + Count, FColorMap.begin());
        FCount = Count;
    }
    Changed();
}

// Returns a new palette handle that the caller has to delete, or null for an empty table.
// PC_NOCOLLAPSE asks for a slot of its own in the system palette instead of a match with a colour
// already there.
HPALETTE TGIFColorMap::ExportPalette() const {
    if (FCount == 0) return nullptr;
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(FCount));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = Word(FCount);
    for (int i = 0; i < FCount; ++i) {
        const TGIFColor& c = FColorMap[size_t(i)];
        lp->palPalEntry[i] = PALETTEENTRY{c.Red, c.Green, c.Blue, uint8_t(PC_NOCOLLAPSE)};
    }
    return CreatePalette(lp);
}

void TGIFColorMap::SaveToStream(TStream* Stream) const {
    if (FCount == 0) return;
    Stream->WriteBuffer(FColorMap.data(), FCount * 3);
    // The file format knows just table sizes that are powers of two, so the rest is filled with
    // black: 5 colours at 3 bits per pixel need 8 - 5 = 3 more entries, 9 bytes. The header's size
    // bits come from the same GetBitsPerPixel and must agree with this.
    const int pad = (1 << GetBitsPerPixel()) - FCount;
    if (pad > 0) {
        const std::vector<uint8_t> zeros(size_t(pad) * 3, 0);
        Stream->WriteBuffer(zeros.data(), pad * 3);
    }
}

void TGIFColorMap::LoadFromStream(TStream* Stream, int Count) {
    Clear();
    SetCapacity(Count);
    ReadStreamExact(Stream, FColorMap.data(), Count * 3);
    // Set after the read, so data that ends early raises with the table still counting as empty.
    FCount = Count;
}

void TGIFColorMap::Assign(TPersistent* Source) {
    if (auto* m = dynamic_cast<TGIFColorMap*>(Source)) {
        if (m == this) return;
        Clear();
        FColorMap = m->FColorMap;
        FCapacity = m->FCapacity;
        FCount = m->FCount;
        FOptimized = m->FOptimized;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

// Sorts the table by falling use and renumbers the pixels to match. CountUsage and RemapPixels,
// supplied by the global and local tables, decide which frames take part. Kept names an index that
// must survive even if no pixel uses it. With uses of 0, 5 and 9 the order becomes 2, 1, 0, the
// map sends pixel 0 to 2 and 2 to 0, and the count drops to 2.
bool TGIFColorMap::DoOptimize(int Kept) {
    if (FCount <= 1) return false;
    FOptimized = true;
    TColormapHistogram h;
    for (int i = 0; i < 256; ++i) h[i] = TUsageCount{0, i};
    CountUsage(h);
    if (Kept >= 0 && Kept < FCount && h[Kept].Count == 0) h[Kept].Count = 1;
    std::stable_sort(h, h + FCount, [](const TUsageCount& A, const TUsageCount& B) { return A.Count > B.Count; });
    bool inPlace = true;
    for (int i = 0; i < FCount; ++i)
        if (h[i].Index != i) inPlace = false;
    if (inPlace) return true;
    TColormapReverse map;
    for (int i = 0; i < 256; ++i) map[i] = uint8_t(i);
    for (int i = 0; i < FCount; ++i) map[h[i].Index] = uint8_t(i);
    // Must run while FCount still holds the old count: the global table's RemapPixels, and the
    // range check in SetBackgroundColorIndex, compare the background index with it.
    RemapPixels(map);
    const std::vector<TGIFColor> old = FColorMap;
    int newCount = FCount;
    for (int i = 0; i < FCount; ++i) {
        FColorMap[size_t(i)] = old[size_t(h[i].Index)];
        if (h[i].Count == 0 && newCount == FCount) newCount = i;
    }
    FCount = newCount;
    Changed();
    return true;
}

// --- Global and local tables ------------------------------------------------------------------------

namespace {

// Plain-text extensions refer to colours of their frame's active table too.
void CountTextColors(TGIFSubImage* Frame, TColormapHistogram& H) {
    TGIFExtensionList* list = Frame->GetExtensions();
    for (int i = 0; i < list->Count(); ++i)
        if (auto* t = dynamic_cast<TGIFTextExtension*>(list->GetExtension(i))) {
            ++H[t->GetForegroundColorIndex()].Count;
            ++H[t->GetBackgroundColorIndex()].Count;
        }
}

void CountFrame(TGIFSubImage* Frame, TColormapHistogram& H) {
    const uint8_t* p = Frame->GetData();
    for (int i = 0, n = Frame->GetDataSize(); i < n; ++i) ++H[p[i]].Count;
    CountTextColors(Frame, H);
}

void RemapFrame(TGIFSubImage* Frame, const TColormapReverse& Map) {
    uint8_t* p = Frame->GetData();
    for (int i = 0, n = Frame->GetDataSize(); i < n; ++i) p[i] = Map[p[i]];
    // The transparent index has to move with its pixels, or a different colour would turn
    // see-through.
    if (Frame->GetTransparent() && Frame->GetGraphicControlExtension()) {
        TGIFGraphicControlExtension* gce = Frame->GetGraphicControlExtension();
        gce->SetTransparentColorIndex(Map[gce->GetTransparentColorIndex()]);
    }
    TGIFExtensionList* list = Frame->GetExtensions();
    for (int i = 0; i < list->Count(); ++i)
        if (auto* t = dynamic_cast<TGIFTextExtension*>(list->GetExtension(i))) {
            t->SetForegroundColorIndex(Map[t->GetForegroundColorIndex()]);
            t->SetBackgroundColorIndex(Map[t->GetBackgroundColorIndex()]);
        }
    Frame->FreeBitmap();
    Frame->FreeMask();
}

}  // namespace

namespace {

// A shared grey ramp, index i being grey level i. It belongs to no frame or header, so the hooks
// that would count, remap or notify do nothing.
class TGIFDefaultColorMap : public TGIFColorMap {
public:
    TGIFDefaultColorMap() {
        TGIFColor grey[256];
        for (int i = 0; i < 256; ++i) grey[i] = TGIFColor{uint8_t(i), uint8_t(i), uint8_t(i)};
        ImportColorMap(grey, 256);
    }
    void Warning(TGIFSeverity, const AnsiString&) override {}
    void CountUsage(TColormapHistogram&) override {}
    void RemapPixels(const TColormapReverse&) override {}
    bool Optimize() override { return false; }
    void Changed() override {}
};

}  // namespace

const TGIFColorMap& GIFDefaultColorMap() {
    static const TGIFDefaultColorMap map;
    return map;
}

void TGIFGlobalColorMap::Warning(TGIFSeverity Severity, const AnsiString& Message) {
    NotifyWarning(FHeader->GetImage(), this, Severity, Message);
}

// Adds up the frames drawn with the global table; a frame with another active table must not
// influence the order here. RemapPixels picks frames by the same test, so both work on the same
// pixels.
void TGIFGlobalColorMap::CountUsage(TColormapHistogram& Histogram) {
    TGIFImage* image = FHeader->GetImage();
    if (!image) return;
    for (int i = 0; i < image->GetImages()->Count(); ++i) {
        TGIFSubImage* f = image->GetImages()->GetImage(i);
        if (f->GetActiveColorMap() == this) CountFrame(f, Histogram);
    }
}

void TGIFGlobalColorMap::RemapPixels(const TColormapReverse& Map) {
    TGIFImage* image = FHeader->GetImage();
    if (!image) return;
    for (int i = 0; i < image->GetImages()->Count(); ++i) {
        TGIFSubImage* f = image->GetImages()->GetImage(i);
        if (f->GetActiveColorMap() == this) RemapFrame(f, Map);
    }
    if (FHeader->GetBackgroundColorIndex() < FCount)
        FHeader->SetBackgroundColorIndex(Map[FHeader->GetBackgroundColorIndex()]);
}

// Without frames there are no uses to sort by, and the table could shrink to little more than the
// background colour, so nothing is done. The background index is passed as the one to keep, since
// no pixel need refer to it.
bool TGIFGlobalColorMap::Optimize() {
    TGIFImage* image = FHeader->GetImage();
    if (!image || image->GetImages()->Count() == 0) return false;
    return DoOptimize(FHeader->GetBackgroundColorIndex());
}

void TGIFGlobalColorMap::Changed() {
    if (TGIFImage* image = FHeader->GetImage()) image->SetPalette(nullptr);
}

void TGIFLocalColorMap::Warning(TGIFSeverity Severity, const AnsiString& Message) {
    NotifyWarning(FSubImage->GetImage(), this, Severity, Message);
}

void TGIFLocalColorMap::CountUsage(TColormapHistogram& Histogram) { CountFrame(FSubImage, Histogram); }

void TGIFLocalColorMap::RemapPixels(const TColormapReverse& Map) { RemapFrame(FSubImage, Map); }

bool TGIFLocalColorMap::Optimize() { return DoOptimize(); }

void TGIFLocalColorMap::Changed() { FSubImage->SetPalette(nullptr); }

// --- Header -----------------------------------------------------------------------------------------

TGIFHeader::TGIFHeader(TGIFImage* GIFImage)
    : TGIFItem(GIFImage), FColorMap(std::make_unique<TGIFGlobalColorMap>(this)) {
    Clear();
}

TGIFHeader::~TGIFHeader() = default;

void TGIFHeader::Clear() {
    FColorMap->Clear();
    FLogicalScreenDescriptor = TLogicalScreenDescriptor();
}

void TGIFHeader::Assign(TPersistent* Source) {
    if (auto* h = dynamic_cast<TGIFHeader*>(Source)) {
        if (h == this) return;
        FColorMap->Assign(h->FColorMap.get());
        FLogicalScreenDescriptor = h->FLogicalScreenDescriptor;
        return;
    }
    if (auto* m = dynamic_cast<TGIFColorMap*>(Source)) {
        Clear();
        FColorMap->Assign(m);
        return;
    }
    TGIFItem::Assign(Source);
}

// Builds the packed byte afresh: 0x80 says a table follows, 0x08 that it is sorted, bits 4 to 6
// hold the colour resolution and the low three bits the table's bits per pixel less one. A sorted
// table of 8 bits with resolution value 7 gives 0x88 | 0x70 | 7 = 0xFF.
void TGIFHeader::Prepare() {
    uint8_t pf = 0;
    if (FColorMap->GetCount() > 0) pf = FColorMap->GetOptimized() ? 0x88 : 0x80;
    const int resolution = FGIFImage ? FGIFImage->GetColorResolution() : GetColorResolution();
    pf |= uint8_t((resolution << 4) & 0x70);
    if (FColorMap->GetCount() > 0) pf |= uint8_t((FColorMap->GetBitsPerPixel() - 1) & 7);
    else pf |= uint8_t(((FGIFImage ? FGIFImage->GetBitsPerPixel() : 0) - 1) & 7);
    FLogicalScreenDescriptor.PackedFields = pf;
}

// The sort flag and the aspect ratio came with 89a, so using either rules out 87a.
TGIFVersion TGIFHeader::GetVersion() const {
    return FColorMap->GetOptimized() || FLogicalScreenDescriptor.AspectRatio != 0 ? gv89a : gv87a;
}

void TGIFHeader::SetWidth(int Value) {
    if (Value < 0 || Value > 65535) throw ERangeError("Range check error");
    FLogicalScreenDescriptor.ScreenWidth = Word(Value);
}

void TGIFHeader::SetHeight(int Value) {
    if (Value < 0 || Value > 65535) throw ERangeError("Range check error");
    FLogicalScreenDescriptor.ScreenHeight = Word(Value);
}

void TGIFHeader::SetBackgroundColorIndex(int Value) {
    if (Value < 0 || Value > 255) throw ERangeError("Range check error");
    // An index past the end of the table falls back to 0 with a warning. With no table there is
    // nothing to check against, so any value from 0 to 255 is kept.
    if (Value >= FColorMap->GetCount() && FColorMap->GetCount() > 0) {
        Warning(gsWarning, sBadColorIndex);
        Value = 0;
    }
    FLogicalScreenDescriptor.BackgroundColorIndex = uint8_t(Value);
}

TColor TGIFHeader::GetBackgroundColor() { return FColorMap->GetColor(GetBackgroundColorIndex()); }

void TGIFHeader::SetBackgroundColor(TColor Value) { SetBackgroundColorIndex(FColorMap->AddUnique(Value)); }

// The version comes from the whole image, because frames may need 89a where the header alone would
// not. An unknown version is refused before anything is written.
void TGIFHeader::SaveToStream(TStream* Stream) {
    const TGIFVersion v = FGIFImage ? FGIFImage->GetVersion() : GetVersion();
    if (v == gvUnknown) RaiseGIFError(sBadVersion);
    char sig[6] = {'G', 'I', 'F', GIFVersions[v][0], GIFVersions[v][1], GIFVersions[v][2]};
    Stream->WriteBuffer(sig, 6);
    // Has to come before the descriptor is written and its 0x80 flag tested, as it recomputes the
    // packed byte from the current table.
    Prepare();
    Stream->WriteBuffer(&FLogicalScreenDescriptor, 7);
    if (FLogicalScreenDescriptor.PackedFields & 0x80) FColorMap->SaveToStream(Stream);
}

void TGIFHeader::LoadFromStream(TStream* Stream) {
    const Int64 start = Stream->GetPosition();
    // Compares the three letters without regard to case. On success the stream stands six bytes
    // past Pos, where the descriptor begins, so it must not be moved before the descriptor is
    // read.
    auto signatureAt = [&](Int64 Pos) {
        char sig[6] = {};
        Stream->SetPosition(Pos);
        if (Stream->Read(sig, 6) != 6) return false;
        return std::toupper(static_cast<unsigned char>(sig[0])) == 'G' &&
               std::toupper(static_cast<unsigned char>(sig[1])) == 'I' &&
               std::toupper(static_cast<unsigned char>(sig[2])) == 'F';
    };
    // Data behind a four-byte prefix is taken too.
    if (!signatureAt(start) && !signatureAt(start + 4)) RaiseGIFError(sBadSignature);
    ReadStreamExact(Stream, &FLogicalScreenDescriptor, 7);
    if (FLogicalScreenDescriptor.PackedFields & 0x80) {
        const int entries = 2 << (FLogicalScreenDescriptor.PackedFields & 7);
        if (entries < 2 || entries > 256) RaiseGIFError(sScreenBadColorSize);
        FColorMap->LoadFromStream(Stream, entries);
        // The sort flag says the table was ordered by use; a save writes it again.
        FColorMap->SetOptimized((FLogicalScreenDescriptor.PackedFields & 0x08) != 0);
    } else {
        FColorMap->Clear();
    }
}

// --- Trailer ----------------------------------------------------------------------------------------

void TGIFTrailer::SaveToStream(TStream* Stream) { WriteStreamByte(Stream, 0x3B); }

// End of data in place of the trailer is accepted in silence; a different byte is consumed and
// only warned about.
void TGIFTrailer::LoadFromStream(TStream* Stream) {
    const int b = ReadStreamByte(Stream);
    if (b >= 0 && b != 0x3B) Warning(gsWarning, sBadTrailer);
}

// --- Frame list -------------------------------------------------------------------------------------

void TGIFImageList::SaveToStream(TStream* Stream) {
    for (int i = 0; i < Count(); ++i) {
        GetImage(i)->SaveToStream(Stream);
        if (FImage) FImage->ReportProgress(psRunning, Byte(MulDiv(i + 1, 100, Count())), false, TRect{}, sProgressSaving);
    }
}

// A running total shared by the frames of one load, which LoadFromStream resets. A refused request
// leaves it unchanged, so a smaller one may still pass.
bool TGIFImageList::TakeUnjustifiedPixels(Int64 Pixels) {
    if (FUnjustifiedPixels + Pixels > GIFMaxUnjustifiedPixels) return false;
    FUnjustifiedPixels += Pixels;
    return true;
}

bool TGIFImageList::HasImage() const {
    for (int i = 0; i < Count(); ++i)
        if (!GetImage(i)->GetEmpty()) return true;
    return false;
}

void TGIFImageList::LoadFromStream(TStream* Stream, TGIFImage* Parent) {
    FUnjustifiedPixels = 0;
    const Int64 size = std::max<Int64>(1, Stream->GetSize());
    for (;;) {
        int b;
        do b = ReadStreamByte(Stream);
        while (b == 0);
        if (b < 0) return;
        // The deciding byte is only peeked at, by reading it and stepping back: the frame loader
        // starts from its own first byte, and the trailer byte 0x3B is left for TGIFTrailer. Zero
        // bytes between blocks have been skipped by now.
        Stream->Seek(-1, soFromCurrent);
        if (b == 0x3B) return;
        if (b != 0x21 && b != 0x2C) {
            Warning(gsWarning, sBadBlock);
            Stream->Seek(-1, soFromCurrent);
            return;
        }
        // Owned locally until the load succeeds, so a damaged frame is discarded and does not join
        // the list.
        auto frame = std::make_unique<TGIFSubImage>(Parent);
        const Int64 at = Stream->GetPosition();
        try {
            frame->LoadFromStream(Stream);
        } catch (const GIFException& E) {
            // Damage after a frame that holds an image ends the picture there, as decoders show
            // it; with none before it, the load fails, saying where.
            const std::string what = std::string(E.what()) + " (frame " + std::to_string(Count() + 1) +
                                     ", at byte " + std::to_string(at) + ")";
            if (!HasImage()) throw GIFException(what.c_str());
            Warning(gsWarning, what.c_str());
            // Moving to the end keeps the rest of the damaged data from being read as blocks; a
            // TGIFTrailer loaded from here meets the end of data and adds no second warning.
            Stream->SetPosition(Stream->GetSize());
            return;
        }
        Add(std::move(frame));
        if (Parent)
            Parent->ReportProgress(psRunning, Byte(std::clamp<Int64>(Stream->GetPosition() * 100 / size, 0, 100)),
                                   GIFImageRenderOnLoad, TRect{}, sProgressLoading);
    }
}

}  // namespace tarvex
