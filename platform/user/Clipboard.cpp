/*
 * Keeps an in-process clipboard of handles and trades it with the desktop's clipboard through
 * GetDisplay. Opening takes in another program's format names as entries without data;
 * GetClipboardData reads and converts such an entry on request, or makes one text format from
 * another. Setting or emptying marks the clipboard changed, and closing then converts what is held
 * to desktop formats and offers them together. Replacing the contents therefore means
 * OpenClipboard, EmptyClipboard, SetClipboardData and CloseClipboard in that order. The selection
 * text is stored apart from the entries and needs no opening.
 */
#include "Clipboard.h"

#include <algorithm>
#include <cstring>

#include "../gdi/DibInfo.h"
#include "../gdi/ImageCodecs.h"
#include "../gdi/Metafile.h"
#include "../rtl/Exceptions.h"
#include "../rtl/Strings.h"
#include "DesktopFormats.h"
#include "Display.h"
#include "DropFiles.h"
#include "GlobalMemory.h"
#include "Selection.h"
#include "User.h"

namespace tarvex {
namespace {

// One format held. An entry taken from another program starts with null Data and a Source, and
// Load fills it. Synthesized marks text converted here from another text format; enumeration and
// the offer of registered formats pass over it.
struct TEntry {
    UINT Format = 0;
    HANDLE Data = nullptr;
    bool Synthesized = false;
    std::string Source;   // the desktop format it is read from when first asked for
};

// Changed decides whether closing offers the contents to the desktop. Sequence grows on each
// emptying, each setting and each newly noticed foreign change. ForeignChange and ForeignNames
// record the foreign contents the entries were built from, so TakeDesktop can tell whether they
// are still current.
struct TClip {
    bool Open = false;
    HWND Opener = nullptr;
    HWND Owner = nullptr;
    bool Changed = false;
    DWORD Sequence = 1;
    std::vector<TEntry> Entries;
    bool Foreign = false;   // the entries stand for another program's formats
    uint64_t ForeignChange = 0;
    std::vector<std::string> ForeignNames;
    TClipboardObjectDeleter Deleter = nullptr;
};

// The object is allocated once and not deleted, so it is still there for code that runs during
// static destruction.
TClip& C() {
    static TClip* c = new TClip;
    return *c;
}

bool IsObjectFormat(UINT f) { return f == CF_BITMAP || f == CF_PALETTE || f == CF_ENHMETAFILE || f == CF_METAFILEPICT; }

// Object formats hold graphics handles rather than global memory blocks, so GlobalFree must not
// get them; they go to the registered deleter. Data is nulled afterwards, which lets an entry with
// a Source be loaded again.
void FreeData(TEntry& e) {
    if (!e.Data) return;
    if (IsObjectFormat(e.Format)) {
        if (C().Deleter) C().Deleter(e.Data);
    } else {
        GlobalFree(static_cast<HGLOBAL>(e.Data));
    }
    e.Data = nullptr;
}

void Clear() {
    for (auto& e : C().Entries) FreeData(e);
    C().Entries.clear();
}

// The pointer leads into the Entries vector: it must not be used after an entry is added or
// erased.
TEntry* FindEntry(UINT Format) {
    for (auto& e : C().Entries)
        if (e.Format == Format) return &e;
    return nullptr;
}

// Text up to the first terminator inside the block (never past its end).
WideString ReadUnicode(HANDLE h) {
    // Counts whole characters, so a block of 7 bytes is read as 3 at most and an odd last byte is
    // ignored.
    size_t n = GlobalSize(static_cast<HGLOBAL>(h)) / 2;
    auto* p = static_cast<const WideChar*>(GlobalLock(static_cast<HGLOBAL>(h)));
    if (!p) return {};
    size_t len = 0;
    while (len < n && p[len]) ++len;
    WideString s(p, len);
    GlobalUnlock(static_cast<HGLOBAL>(h));
    return s;
}

AnsiString ReadAnsi(HANDLE h) {
    size_t n = GlobalSize(static_cast<HGLOBAL>(h));
    auto* p = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(h)));
    if (!p) return {};
    size_t len = 0;
    while (len < n && p[len]) ++len;
    AnsiString s(p, len);
    GlobalUnlock(static_cast<HGLOBAL>(h));
    return s;
}

HGLOBAL MakeUnicode(const WideString& s) {
    // The added one copies the terminator too: "ab" takes 6 bytes.
    return GlobalAllocCopy(s.c_str(), (s.size() + 1) * sizeof(WideChar));
}

HGLOBAL MakeAnsi(const AnsiString& s) { return GlobalAllocCopy(s.c_str(), s.size() + 1); }

// --- The desktop's clipboard --------------------------------------------------------------------

UINT RegisteredFormat(std::u16string_view Name) { return FindRegisteredName(Name); }

// Copies the whole block, nulls included, unlike ReadAnsi, which stops at the first one. Binary
// formats need this.
std::string BlockBytes(HANDLE h) {
    auto* g = static_cast<HGLOBAL>(h);
    const auto* p = static_cast<const char*>(GlobalLock(g));
    if (!p) return {};
    std::string s(p, GlobalSize(g));
    GlobalUnlock(g);
    return s;
}

// Copies by bytes, since a std::string need not be aligned for 16-bit characters. An odd last byte
// is dropped and the text ends at the first null, or at the end of the block when it has none.
WideString WideOfBytes(const std::string& Bytes) {
    WideString w(Bytes.size() / 2, u'\0');
    if (!w.empty()) std::memcpy(w.data(), Bytes.data(), w.size() * 2);
    if (size_t nul = w.find(u'\0'); nul != WideString::npos) w.resize(nul);
    return w;
}

HGLOBAL BlockOf(const void* Data, size_t Size) { return GlobalAllocCopy(Data, Size); }

// A DIB of any depth as 32-bit pixels, read back through the drawing layer.
std::string PngOfDib(const std::string& Packed) {
    try {
        const TDib dib = DecodePackedDib(reinterpret_cast<const uint8_t*>(Packed.data()), Packed.size());
        const int w = dib.Width(), h = std::abs(dib.Height());
        if (w <= 0 || h <= 0) return {};
        // Kept in a local because both the header and the BITMAPINFO pointers below point into it.
        std::vector<uint8_t> info = dib.Info();
        HBITMAP bmp = CreateDIBitmap(nullptr, reinterpret_cast<const BITMAPINFOHEADER*>(info.data()), CBM_INIT,
                                     dib.Bits.data(), reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
        if (!bmp) return {};
        BITMAPINFO bi = TopDownDibInfo32(w, h);
        TArgbImage img;
        img.Width = w;
        img.Height = h;
        img.Pixels.resize(size_t(w) * size_t(h));
        GetDIBits(nullptr, bmp, 0, UINT(h), img.Pixels.data(), &bi, DIB_RGB_COLORS);
        DeleteObject(bmp);
        // The image is encoded with alpha, and the pixels read back carry no dependable value
        // there, so they are made opaque.
        for (auto& px : img.Pixels) px |= 0xFF000000u;
        const std::vector<uint8_t> png = EncodePng(img);
        return std::string(png.begin(), png.end());
    } catch (const Exception&) {
        return {};
    }
}

std::string BmpOfDib(const std::string& Packed) {
    try {
        const std::vector<uint8_t> bmp =
            EncodeBmp(DecodePackedDib(reinterpret_cast<const uint8_t*>(Packed.data()), Packed.size()));
        return std::string(bmp.begin(), bmp.end());
    } catch (const Exception&) {
        return {};
    }
}

// A picture file of the desktop (PNG, JPEG, BMP) as a packed DIB; empty when it is none.
std::string DibOfPicture(const std::string& File) {
    const auto* d = reinterpret_cast<const uint8_t*>(File.data());
    try {
        TDib dib;
        if (IsPngData(d, File.size())) {
            const TArgbImage img = DecodePng(d, File.size());
            // Describes a bottom-up DIB (positive height) while the decoded image is top-down, so
            // the loop below reverses the rows: with height 3, row 0 goes to row 2. At 32 bits a
            // pixel the rows need no padding.
            dib.Header.biSize = sizeof(BITMAPINFOHEADER);
            dib.Header.biWidth = img.Width;
            dib.Header.biHeight = img.Height;
            dib.Header.biPlanes = 1;
            dib.Header.biBitCount = 32;
            dib.Header.biCompression = BI_RGB;
            dib.Bits.resize(size_t(img.Width) * size_t(img.Height) * 4);
            for (int y = 0; y < img.Height; ++y)
                std::memcpy(dib.Bits.data() + size_t(img.Height - 1 - y) * size_t(img.Width) * 4,
                            img.Pixels.data() + size_t(y) * size_t(img.Width), size_t(img.Width) * 4);
        } else if (IsJpegData(d, File.size())) {
            dib = DecodeJpeg(d, File.size());
        } else if (IsBmpData(d, File.size())) {
            dib = DecodeBmp(d, File.size());
        } else {
            return {};
        }
        const std::vector<uint8_t> packed = EncodePackedDib(dib);
        return std::string(packed.begin(), packed.end());
    } catch (const Exception&) {
        return {};
    }
}

// A metafile drawn on white at its own size, as other programs take a picture.
std::string PngOfMetafile(HENHMETAFILE Metafile) {
    ENHMETAHEADER head{};
    if (!GetEnhMetaFileHeader(Metafile, sizeof head, &head)) return {};
    // The picture's frame at the screen's 96 pixels an inch.
    const int64_t w = ((int64_t(head.rclFrame.right) - head.rclFrame.left) * 96 + 1270) / 2540,
                  h = ((int64_t(head.rclFrame.bottom) - head.rclFrame.top) * 96 + 1270) / 2540;
    // The frame is in hundredths of a millimetre, 2540 to the inch, and adding 1270 rounds to the
    // nearest pixel: 100 units give (9600 + 1270) / 2540 = 4. An empty or reversed frame yields
    // nothing, and the cap bounds the bitmap allocated below.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return {};
    BITMAPINFO bi = TopDownDibInfo32(int(w), int(h));
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp || !bits) return {};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT r{0, 0, int(w), int(h)};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    PlayEnhMetaFile(dc, Metafile, &r);
    // Drawing may still be batched; flushing completes it before the section's memory is read
    // directly.
    GdiFlush();
    TArgbImage img;
    img.Width = int(w);
    img.Height = int(h);
    // The pixels are copied out here because bits belongs to the bitmap and goes with
    // DeleteObject.
    img.Pixels.assign(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + w * h);
    for (auto& px : img.Pixels) px |= 0xFF000000u;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
    const std::vector<uint8_t> png = EncodePng(img);
    return std::string(png.begin(), png.end());
}

// Builds the header, then each path with its terminator, then one more null that ends the list.
// Two paths of 4 characters take 10 + 10 + 2 bytes after the header.
HGLOBAL DropOf(const std::vector<WideString>& Files) {
    std::string block(sizeof(DROPFILES), '\0');
    DROPFILES head{};
    head.pFiles = sizeof(DROPFILES);
    head.fWide = 1;
    std::memcpy(block.data(), &head, sizeof head);
    for (const WideString& f : Files) block.append(reinterpret_cast<const char*>(f.c_str()), (f.size() + 1) * 2);
    block.append(2, '\0');
    return BlockOf(block.data(), block.size());
}

// The order is the order of preference when reading, whatever order the other program lists its
// names in. "STRING" is Latin-1 and comes last; the others are read as desktop text.
const char* const kTextNames[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"};
const char* const kRtfNames[] = {"text/rtf", "application/rtf", "text/richtext"};
const char* const kPictureNames[] = {"image/png", "image/bmp", "image/x-bmp", "image/jpeg"};
const char* const kMetafileNames[] = {"image/emf", "image/x-emf"};

// Text under each of the desktop's names for it.
void AddTextFormats(std::vector<TDesktopFormat>& V, std::u16string_view Text) {
    const std::string utf8 = ToDesktopText(Text);
    for (const char* n : kTextNames) V.push_back({n, std::strcmp(n, "STRING") == 0 ? ToLatin1(Text) : utf8});
}

// What we hold, in the desktop's formats: our own formats under their registered names (a
// second program of ours reads them as they are), then the desktop's kinds made from them.
std::vector<TDesktopFormat> DesktopFormats() {
    std::vector<TDesktopFormat> v;
    for (const TEntry& e : C().Entries)
        if (!e.Synthesized && e.Data && e.Format >= 0xC000)
            v.push_back({WideToUtf8(GetRegisteredName(e.Format)), BlockBytes(e.Data)});
    auto registered = [](const char16_t* Name) -> TEntry* {
        const UINT f = RegisteredFormat(Name);
        return f ? FindEntry(f) : nullptr;
    };
    WideString text;
    // Kept apart from the text, so that an empty string on the clipboard is still offered as text.
    bool hasText = true;
    if (TEntry* u = FindEntry(CF_UNICODETEXT)) text = ReadUnicode(u->Data);
    else if (TEntry* a = FindEntry(CF_TEXT)) text = AnsiToWide(ReadAnsi(a->Data));
    else hasText = false;
    if (hasText) AddTextFormats(v, text);
    if (TEntry* csv = registered(u"CSV")) {
        const WideString rows = WideOfBytes(BlockBytes(csv->Data));
        v.push_back({"text/csv", ToDesktopText(rows)});
        v.push_back({"text/html", HtmlTableOf(ReadCsvRows(rows))});
    }
    if (TEntry* rtf = registered(u"Rich Text Format")) {
        std::string bytes = BlockBytes(rtf->Data);
        // The RTF held here may end with a null, as ReadForeign adds one; the desktop gets the
        // bytes before it.
        if (size_t nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
        for (const char* n : kRtfNames) v.push_back({n, bytes});
    }
    if (TEntry* gif = registered(u"GIF Image")) v.push_back({"image/gif", BlockBytes(gif->Data)});
    if (TEntry* dib = FindEntry(CF_DIB)) {
        const std::string packed = BlockBytes(dib->Data);
        if (std::string png = PngOfDib(packed); !png.empty()) v.push_back({"image/png", std::move(png)});
        if (std::string bmp = BmpOfDib(packed); !bmp.empty()) v.push_back({"image/bmp", std::move(bmp)});
    }
    if (TEntry* emf = FindEntry(CF_ENHMETAFILE); emf && emf->Data) {
        auto* h = static_cast<HENHMETAFILE>(static_cast<HGDIOBJ>(emf->Data));
        // The first call, without a buffer, returns the size; the second fills the string.
        std::string bytes(GetEnhMetaFileBits(h, 0, nullptr), '\0');
        if (!bytes.empty() && GetEnhMetaFileBits(h, UINT(bytes.size()), reinterpret_cast<uint8_t*>(bytes.data()))) {
            v.push_back({"image/emf", bytes});
            v.push_back({"image/x-emf", bytes});
        }
        // With a CF_DIB present the picture formats are made from that, so a second "image/png" is
        // not added from the metafile.
        if (!FindEntry(CF_DIB))
            if (std::string png = PngOfMetafile(h); !png.empty()) v.push_back({"image/png", std::move(png)});
    }
    if (TEntry* drop = FindEntry(CF_HDROP))
        v.push_back({"text/uri-list", UriListOf(DragQueryFiles(static_cast<HDROP>(drop->Data)))});
    return v;
}

// The formats another program's names stand for, each with the name it is read from: ours
// by their registered names first, then the desktop's kinds.
void AddForeignFormats(const std::vector<std::string>& Names) {
    auto has = [&](const std::string& N) { return std::find(Names.begin(), Names.end(), N) != Names.end(); };
    // The first source for a format wins, so the order of the calls below sets the priority. Given
    // "text/plain" and "text/html", CF_UNICODETEXT is read from "text/plain", and the HTML serves
    // as "CSV" if neither "CSV" nor "text/csv" was taken.
    auto add = [](UINT Format, const std::string& Source) {
        if (Format && !FindEntry(Format)) C().Entries.push_back({Format, nullptr, false, Source});
    };
    for (const std::string& n : Names)
        if (n.find('/') == std::string::npos)
            if (UINT f = RegisteredFormat(Utf8ToWide(n)); f >= 0xC000) add(f, n);
    for (const char* n : kTextNames)
        if (has(n)) add(CF_UNICODETEXT, n);
    if (has("text/html")) add(CF_UNICODETEXT, "text/html");
    // A table is cells whatever its width: the grid pastes it from "CSV".
    if (has("text/csv")) add(RegisterClipboardFormat(u"CSV"), "text/csv");
    else if (has("text/html")) add(RegisterClipboardFormat(u"CSV"), "text/html");
    for (const char* n : kRtfNames)
        if (has(n)) add(RegisterClipboardFormat(u"Rich Text Format"), n);
    if (has("image/gif")) add(RegisterClipboardFormat(u"GIF Image"), "image/gif");
    for (const char* n : kPictureNames)
        if (has(n)) add(CF_DIB, n);
    for (const char* n : kMetafileNames)
        if (has(n)) add(CF_ENHMETAFILE, n);
    if (has("text/uri-list")) add(CF_HDROP, "text/uri-list");
}

// The data of a format another program holds, in our layout; null when it gives none or
// what it gives is not of the kind it names.
HANDLE ReadForeign(const TEntry& E) {
    std::string bytes;
    if (!GetDisplay().ReadClipboard(E.Source, bytes)) return nullptr;
    const std::string& n = E.Source;
    // Comes before the test for CF_UNICODETEXT because HTML can stand for two formats: the same
    // table becomes tab-separated text for one and CSV for the other. A page without a readable
    // table gives null.
    if (n == "text/html") {
        std::vector<std::vector<WideString>> rows;
        std::string error;
        if (!ReadHtmlTable(bytes, rows, error)) return nullptr;
        if (E.Format == CF_UNICODETEXT) return MakeUnicode(TabTextOf(rows));
        const WideString csv = CsvOf(rows);
        return BlockOf(csv.data(), csv.size() * 2);
    }
    if (E.Format == CF_UNICODETEXT) {
        if (size_t nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
        return MakeUnicode(n == "STRING" ? FromLatin1(bytes) : FromDesktopText(bytes));
    }
    if (n == "text/csv") {
        // Our CSV ends at its first null: a null inside another program's is dropped, not an end.
        std::erase(bytes, '\0');
        const WideString rows = FromDesktopText(bytes);
        return BlockOf(rows.data(), rows.size() * 2);
    }
    if (E.Format == CF_DIB) {
        const std::string dib = DibOfPicture(bytes);
        return dib.empty() ? nullptr : BlockOf(dib.data(), dib.size());
    }
    if (E.Format == CF_HDROP) return DropOf(ReadUriList(bytes));
    // The size is passed on as a UINT, so data too long for one is refused rather than cut.
    if (E.Format == CF_ENHMETAFILE)
        return bytes.size() > UINT(-1) ? nullptr
                                       : SetEnhMetaFileBits(UINT(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.data()));
    // RTF under a desktop name gets a terminating null. RTF read under our own registered name is
    // not in this list and is copied as it is.
    if (std::find(std::begin(kRtfNames), std::end(kRtfNames), n) != std::end(kRtfNames)) bytes.push_back('\0');
    return BlockOf(bytes.data(), bytes.size());
}

// Takes in what another program put on the desktop's clipboard since we last looked. The
// data is read again at each opening: the other program may have changed it meanwhile.
void TakeDesktop(bool Opening) {
    TDisplay& d = GetDisplay();
    if (!d.HasSystemClipboard()) {
        // What another program held went with the display that reached it.
        if (C().Foreign) {
            Clear();
            C().Foreign = false;
            ++C().Sequence;
        }
        return;
    }
    std::vector<std::string> names;
    uint64_t change = 0;
    if (!d.ForeignClipboard(names, change)) {
        C().Foreign = false;
        return;
    }
    // Nothing new on the desktop: the entries and their sources stay. On opening, loaded data is
    // freed so that Load reads it afresh, and converted text is erased because it was made from
    // the old data. Queries made while closed keep both.
    if (C().Foreign && change == C().ForeignChange && names == C().ForeignNames) {
        if (Opening)
            std::erase_if(C().Entries, [](TEntry& e) {
                FreeData(e);
                return e.Synthesized;
            });
        return;
    }
    C().Foreign = true;
    C().ForeignChange = change;
    C().ForeignNames = names;
    ++C().Sequence;
    // Clear must run before AddForeignFormats, which skips a format that already has an entry.
    Clear();
    C().Owner = nullptr;
    AddForeignFormats(names);
}

// Reads foreign data on first request and keeps it in the entry. A failed read leaves Data null,
// so the next request tries again.
HANDLE Load(TEntry& E) {
    if (!E.Data && !E.Source.empty()) E.Data = ReadForeign(E);
    return E.Data;
}

void GiveDesktop() {
    TDisplay& d = GetDisplay();
    if (!d.HasSystemClipboard()) return;
    d.OfferClipboard(DesktopFormats());
    // The desktop now holds our own contents, so the entries no longer stand for another
    // program's.
    C().Foreign = false;
}

}  // namespace

BOOL OpenClipboard(HWND NewOwner) {
    // Opening does not nest: a second call fails until CloseClipboard, even for the same window.
    if (C().Open) return FALSE;
    C().Open = true;
    C().Opener = NewOwner;
    C().Changed = false;
    TakeDesktop(true);
    return TRUE;
}

BOOL CloseClipboard() {
    if (!C().Open) return FALSE;
    // A clipboard opened just for reading is not offered again, so another program's contents stay
    // in place.
    if (C().Changed) GiveDesktop();
    C().Open = false;
    C().Opener = nullptr;
    C().Changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!C().Open) return FALSE;
    Clear();
    // The window that opened the clipboard becomes the owner; with a null opener there is none.
    C().Owner = C().Opener;
    C().Changed = true;
    ++C().Sequence;
    return TRUE;
}

// The owner may have been destroyed since it emptied the clipboard, so its handle is checked on
// each call.
HWND GetClipboardOwner() { return IsWindow(C().Owner) ? C().Owner : nullptr; }
HWND GetOpenClipboardWindow() { return C().Open ? C().Opener : nullptr; }

HANDLE SetClipboardData(UINT Format, HANDLE Data) {
    // On success the clipboard takes over Data and the caller must not free it; on null it remains
    // the caller's. Format 0 is refused because enumeration uses it for both start and end.
    if (!C().Open || Format == 0 || !Data) return nullptr;
    if (!IsObjectFormat(Format) && !IsGlobalHandle(static_cast<HGLOBAL>(Data))) return nullptr;
    if (TEntry* e = FindEntry(Format)) {
        // Setting the same handle again must not free the block that is about to be stored.
        if (e->Data != Data) FreeData(*e);
        e->Data = Data;
        e->Synthesized = false;
    } else {
        C().Entries.push_back({Format, Data, false, {}});
    }
    // A text format set anew replaces one made earlier from the other.
    if (Format == CF_TEXT || Format == CF_UNICODETEXT) {
        // A leftover conversion would otherwise be found before the new text: DesktopFormats
        // prefers CF_UNICODETEXT, so an old one would hide a newly set CF_TEXT.
        UINT other = Format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
        auto& v = C().Entries;
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it->Format == other && it->Synthesized) {
                FreeData(*it);
                v.erase(it);
                break;
            }
    }
    C().Changed = true;
    ++C().Sequence;
    return Data;
}

HANDLE GetClipboardData(UINT Format) {
    if (!C().Open) return nullptr;
    if (TEntry* e = FindEntry(Format)) return Load(*e);
    if (Format == CF_TEXT || Format == CF_OEMTEXT) {
        if (TEntry* u = FindEntry(CF_UNICODETEXT)) {
            HANDLE text = Load(*u);
            if (!text) return nullptr;
            HGLOBAL h = MakeAnsi(WideToAnsi(ReadUnicode(text)));
            if (!h) return nullptr;
            // Stored as synthesized, so a later request gets the same handle and the clipboard
            // frees it. Adding it may move the entries, so u is not used from here on.
            C().Entries.push_back({Format, h, true, {}});
            return h;
        }
    } else if (Format == CF_UNICODETEXT) {
        TEntry* a = FindEntry(CF_TEXT);
        if (!a) a = FindEntry(CF_OEMTEXT);
        if (a && Load(*a)) {
            HGLOBAL h = MakeUnicode(AnsiToWide(ReadAnsi(a->Data)));
            if (!h) return nullptr;
            C().Entries.push_back({CF_UNICODETEXT, h, true, {}});
            return h;
        }
    }
    return nullptr;
}

DWORD GetClipboardSequenceNumber() {
    // While closed, the desktop is checked first so that another program's copy raises the number.
    // The false argument leaves data already loaded in place.
    if (!C().Open) TakeDesktop(false);
    return C().Sequence;
}

BOOL IsClipboardFormatAvailable(UINT Format) {
    if (!C().Open) TakeDesktop(false);
    // Answers from the entries without loading data, so GetClipboardData can still return null for
    // foreign contents that cannot be read.
    if (FindEntry(Format)) return TRUE;
    if (Format == CF_TEXT || Format == CF_UNICODETEXT || Format == CF_OEMTEXT)
        return FindEntry(CF_TEXT) || FindEntry(CF_UNICODETEXT) || FindEntry(CF_OEMTEXT);
    return FALSE;
}

UINT EnumClipboardFormats(UINT Format) {
    if (!C().Open) return 0;
    std::vector<UINT> list;
    for (auto& e : C().Entries)
        if (!e.Synthesized) list.push_back(e.Format);
    bool hasText = std::count(list.begin(), list.end(), CF_TEXT) > 0;
    bool hasUni = std::count(list.begin(), list.end(), CF_UNICODETEXT) > 0;
    if (hasText && !hasUni) list.push_back(CF_UNICODETEXT);
    if (hasUni && !hasText) list.push_back(CF_TEXT);
    if (Format == 0) return list.empty() ? 0 : list.front();
    auto it = std::find(list.begin(), list.end(), Format);
    // Zero ends the walk, after the last format and also for a format not in the list.
    if (it == list.end() || it + 1 == list.end()) return 0;
    return *(it + 1);
}

int CountClipboardFormats() {
    bool wasOpen = C().Open;
    // EnumClipboardFormats returns 0 while closed, so the flag is raised for the count and then
    // put back. OpenClipboard would also drop loaded foreign data and reset Opener.
    if (!wasOpen) { C().Open = true; }
    int n = 0;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) ++n;
    if (!wasOpen) C().Open = false;
    return n;
}

WideString GetClipboardFormatName(UINT Format) { return GetRegisteredName(Format); }

void SetClipboardObjectDeleter(TClipboardObjectDeleter Deleter) { C().Deleter = Deleter; }

namespace {
WideString& OwnSelection() {
    static WideString* s = new WideString;
    return *s;
}
}  // namespace

void SetSelectionText(std::u16string_view Text) {
    // Stored before the display is asked, so GetSelectionText can return it without a system
    // clipboard too.
    OwnSelection() = WideString(Text);
    TDisplay& d = GetDisplay();
    if (!d.HasSystemClipboard()) return;
    std::vector<TDesktopFormat> v;
    AddTextFormats(v, Text);
    d.OfferSelection(std::move(v));
}

WideString GetSelectionText() {
    TDisplay& d = GetDisplay();
    std::vector<std::string> names;
    if (!d.HasSystemClipboard() || !d.ForeignSelection(names)) return OwnSelection();
    for (const char* n : kTextNames) {
        std::string bytes;
        // A name that is not offered or cannot be read passes the turn to the next one in order of
        // preference.
        if (std::find(names.begin(), names.end(), n) == names.end() || !d.ReadSelection(n, bytes)) continue;
        if (size_t nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
        return std::strcmp(n, "STRING") == 0 ? FromLatin1(bytes) : FromDesktopText(bytes);
    }
    return {};
}

// Needs the clipboard open, since GetClipboardData returns null otherwise. The block stays the
// clipboard's, so the text is copied and nothing is freed. Empty text still counts as found.
bool ReadClipboardUnicodeText(std::u16string& Text) {
    Text.clear();
    HANDLE h = GetClipboardData(CF_UNICODETEXT);
    if (!h) return false;
    HGLOBAL g = static_cast<HGLOBAL>(h);
    auto* p = static_cast<const char16_t*>(GlobalLock(g));
    if (!p) return false;
    const size_t n = GlobalSize(g) / sizeof(char16_t);
    size_t k = 0;
    while (k < n && p[k]) ++k;
    Text.assign(p, k);
    GlobalUnlock(g);
    return true;
}

bool GetClipboardUnicodeText(HWND Owner, std::u16string& Text) {
    Text.clear();
    if (!OpenClipboard(Owner)) return false;
    // The text is copied before closing, as the handle may be freed by later clipboard calls.
    const bool found = ReadClipboardUnicodeText(Text);
    CloseClipboard();
    return found;
}

bool SetClipboardUnicodeText(HWND Owner, std::u16string_view Text) {
    if (!OpenClipboard(Owner)) return false;
    // Removes the old formats, which would otherwise stay beside the new text, and makes Owner the
    // clipboard's owner. CloseClipboard then offers the result to the desktop.
    EmptyClipboard();
    if (HGLOBAL mem = MakeUnicode(WideString(Text))) SetClipboardData(CF_UNICODETEXT, mem);
    CloseClipboard();
    return true;
}

}  // namespace tarvex
