// Row access to bitmaps, colour lookups, error-diffusion dithering, the octree quantizer
// and the reduction of a bitmap to 256 colours.
#include "GIFColor.h"

#include <algorithm>
#include <cstring>

#include "../platform/rtl/Restore.h"
#include "../platform/user/Paint.h"

namespace tarvex {

// --- DIB access -----------------------------------------------------------------------------------

void FitBitmapSides(int& W, int& H) {
    constexpr int kMaxBitmapSide = 32767;
    // Taken before W changes, so both sides scale by the same ratio. 65534 by 1 becomes 32767 by
    // 1: the short side would round down to 0 and is held at 1.
    const int longest = std::max(W, H);
    if (longest <= kMaxBitmapSide) return;
    W = std::max(1, int(Int64(W) * kMaxBitmapSide / longest));
    H = std::max(1, int(Int64(H) * kMaxBitmapSide / longest));
}

void InitBitmapInfoHeader(HBITMAP Bitmap, BITMAPINFOHEADER& Header, TPixelFormat PixelFormat) {
    DIBSECTION ds{};
    const int n = GetObject(Bitmap, sizeof ds, &ds);
    if (n == 0) throw EInvalidGraphic("Bitmap image is not valid");
    // GetObject fills a whole DIBSECTION only for a DIB section. For a device-dependent bitmap it
    // gives just the BITMAP part, and the header is built from that.
    if (n < int(sizeof(BITMAP)) + 40 || ds.dsBmih.biSize < 40) {
        Header = BITMAPINFOHEADER();
        Header.biSize = 40;
        Header.biWidth = ds.dsBm.bmWidth;
        Header.biHeight = ds.dsBm.bmHeight;
    } else {
        Header = ds.dsBmih;
    }
    switch (PixelFormat) {
        case pf1bit: Header.biBitCount = 1; break;
        case pf4bit: Header.biBitCount = 4; break;
        case pf8bit: Header.biBitCount = 8; break;
        case pf24bit: Header.biBitCount = 24; break;
        default: RaiseGIFError(sInvalidPixelFormat);
    }
    Header.biPlanes = 1;
    Header.biCompression = BI_RGB;
    // Follows the bit count set above, not the bitmap's own. The height is negative when rows run
    // top down, so its absolute value counts.
    Header.biSizeImage = uint32_t(ScanlineBytes(Header.biWidth, Header.biBitCount, 32)) * uint32_t(std::abs(Header.biHeight));
}

void InternalGetDIBSizes(HBITMAP Bitmap, int& InfoHeaderSize, int& ImageSize, TPixelFormat PixelFormat) {
    BITMAPINFOHEADER h;
    InitBitmapInfoHeader(Bitmap, h, PixelFormat);
    // Palette formats carry a full colour table: 48 bytes with header at 1 bit, 104 at 4 bits and
    // 1064 at 8 bits.
    if (h.biBitCount <= 8) InfoHeaderSize = 40 + 4 * (1 << h.biBitCount);
    else InfoHeaderSize = 40 + ((h.biCompression & 3) ? 12 : 0);
    ImageSize = int(h.biSizeImage);
}

// BitmapInfo and Bits must have the sizes that InternalGetDIBSizes gives for the same bitmap and
// pixel format, as nothing here checks them.
bool InternalGetDIB(HBITMAP Bitmap, HPALETTE Palette, void* BitmapInfo, void* Bits, TPixelFormat PixelFormat) {
    auto* info = static_cast<BITMAPINFO*>(BitmapInfo);
    InitBitmapInfoHeader(Bitmap, info->bmiHeader, PixelFormat);
    HDC dc = CreateCompatibleDC(nullptr);
    HPALETTE old = nullptr;
    if (Palette) {
        old = SelectPalette(dc, Palette, FALSE);
        RealizePalette(dc);
    }
    const int n = GetDIBits(dc, Bitmap, 0, UINT(std::abs(info->bmiHeader.biHeight)), Bits, info, DIB_RGB_COLORS);
    // The old palette goes back before the context is deleted, so that the caller's palette is not
    // left selected in it.
    if (old) SelectPalette(dc, old, FALSE);
    DeleteDC(dc);
    return n != 0;
}

TDIBReader::TDIBReader(TBitmap* ABitmap, TPixelFormat APixelFormat) : TDIB(ABitmap, APixelFormat) {
    // Converts the bitmap itself, so that rows can be walked by bytes: ProcessImage and
    // ReduceColors ask for pf24bit and step 3 bytes a pixel.
    FBitmap->SetPixelFormat(APixelFormat);
}

uint8_t* TDIBReader::GetScanline(int Row) { return static_cast<uint8_t*>(FBitmap->ScanLine(Row)); }

TDIBWriter::TDIBWriter(TBitmap* ABitmap, TPixelFormat APixelFormat, int AWidth, int AHeight, HPALETTE APalette)
    : TDIB(ABitmap, APixelFormat), FPalette(APalette), FWidth(AWidth), FHeight(AHeight) {
    // CreateDIB builds rows for these two formats only; with another it would treat the picture as
    // 24-bit.
    if (APixelFormat != pf8bit && APixelFormat != pf24bit) RaiseGIFError(sInvalidPixelFormat);
    if (AWidth == 0 || AHeight == 0) RaiseGIFError(sBadDimension);
}

TDIBWriter::~TDIBWriter() {
    if (FClosed) return;
    // Only for a writer left unclosed, as when its rows were cut short by an exception: a
    // destructor must not raise, so a failure here goes unreported; Close reports it.
    try {
        UpdateBitmap();
    } catch (...) {
    }
}

void TDIBWriter::Close() {
    // Set before the update, so that if the update raises, the destructor does not try it a second
    // time.
    FClosed = true;
    UpdateBitmap();
}

void TDIBWriter::CreateDIB() {
    auto d = std::make_unique<TDib>();
    d->Header.biSize = 40;
    d->Header.biWidth = FWidth;
    d->Header.biHeight = FHeight;
    d->Header.biPlanes = 1;
    d->Header.biCompression = BI_RGB;
    if (FPixelFormat == pf8bit) {
        d->Header.biBitCount = 8;
        Word count = 0;
        // For a palette GetObject yields its entry count as a Word. Without a palette, or when the
        // call fails, the colour table stays black.
        if (!FPalette || GetObject(FPalette, sizeof count, &count) == 0) count = 0;
        count = std::min<Word>(count, 256);
        PALETTEENTRY e[256] = {};
        if (count) GetPaletteEntries(FPalette, 0, count, e);
        d->Colors.assign(256, RGBQUAD{0, 0, 0, 0});
        // The colours change order on the way: a palette entry starts with red, an RGBQUAD with
        // blue.
        for (int i = 0; i < count; ++i) d->Colors[size_t(i)] = RGBQUAD{e[i].peBlue, e[i].peGreen, e[i].peRed, 0};
        // The table has 256 entries whatever the palette's size; the palette's own count is kept
        // in biClrImportant.
        d->Header.biClrUsed = 256;
        d->Header.biClrImportant = count;
    } else {
        d->Header.biBitCount = 24;
    }
    // Rows are padded to 32 bits: 5 pixels of 24 bits take 16 bytes, not 15.
    const size_t bytes = size_t(ScanlineBytes(FWidth, d->Header.biBitCount, 32)) * size_t(std::abs(FHeight));
    try {
        d->Bits.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(sOutOfMemDIB);
    }
    // Stored only once complete, so a failed allocation leaves no half-built DIB for UpdateBitmap
    // to hand over.
    FDib = std::move(d);
}

uint8_t* TDIBWriter::GetScanline(int Row) {
    // The DIB is made when the first row is asked for; a writer whose rows are never asked for
    // leaves the bitmap as it was.
    if (!FDib) CreateDIB();
    if (!FDib) RaiseGIFError(sNoDIB);
    if (Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
    const size_t stride = size_t(FDib->Stride());
    // With a positive height the bottom row comes first in memory: in a picture 10 rows high, row
    // 0 is stored as row 9.
    const int r = FDib->Header.biHeight > 0 ? FDib->Header.biHeight - Row - 1 : Row;
    return FDib->Bits.data() + size_t(r) * stride;
}

void TDIBWriter::UpdateBitmap() {
    if (!FDib) return;
    // The bitmap gets the whole DIB at once, so rows written through GetScanline do not show in it
    // before this point.
    FBitmap->SetDib(*FDib);
    FBitmap->Changed(FBitmap);
}

HPALETTE WebPalette() {
    // LOGPALETTE already holds one entry, so this leaves room for one more than needed.
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 216 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 216;
    // Blue runs fastest, which puts a colour at index r * 36 + g * 6 + b. TNetscapeColorLookup
    // computes its indexes by the same rule, so the order must not change.
    int i = 0;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                lp->palPalEntry[i++] = PALETTEENTRY{uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 0};
    // The caller owns the palette and must delete it.
    return CreatePalette(lp);
}

// --- Lookups --------------------------------------------------------------------------------------

namespace {
// Takes the top 5 bits of each channel: red in bits 0 to 4, green in 5 to 9, blue in 10 to 14.
// Pure red gives 31, the brightest white 32767, the last cell of the table.
inline int Cell555(int R, int G, int B) { return (R >> 3) | ((G & 0xF8) << 2) | ((B & 0xF8) << 7); }
}  // namespace

TFastColorLookup::TFastColorLookup(HPALETTE Palette) : TColorLookup(Palette), FInverseLookup(32768, 0xFFFF) {
    FColors = Palette ? int(GetPaletteEntries(Palette, 0, 256, FPaletteEntries)) : 0;
    for (int i = 0; i < FColors; ++i) {
        const PALETTEENTRY& e = FPaletteEntries[i];
        uint16_t& cell = FInverseLookup[size_t(Cell555(e.peRed, e.peGreen, e.peBlue))];
        // When several palette colours share a cell, the lowest index keeps it.
        if (cell == 0xFFFF) cell = uint16_t(i);
    }
}

uint8_t TFastColorLookup::Lookup(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) {
    uint16_t& cell = FInverseLookup[size_t(Cell555(Red, Green, Blue))];
    // An empty cell is searched once and then remembered. Later colours of the same cell, up to 7
    // steps apart per channel, get that answer even if another entry would be nearer to them, so
    // results can depend on the order of the calls.
    if (cell == 0xFFFF) {
        // The start distance lies above the largest possible one, 3 * 255 = 765, so the first
        // entry is taken. An empty palette must not come this far; ReduceColors stops when
        // GetColors is 0.
        int best = 0, bestD = 0x30000;
        for (int i = 0; i < FColors; ++i) {
            const PALETTEENTRY& e = FPaletteEntries[i];
            const int d = std::abs(e.peRed - Red) + std::abs(e.peGreen - Green) + std::abs(e.peBlue - Blue);
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        cell = uint16_t(best);
    }
    const PALETTEENTRY& e = FPaletteEntries[cell];
    R = e.peRed;
    G = e.peGreen;
    B = e.peBlue;
    return uint8_t(cell);
}

// The palette is not looked at: the count and the indexes are right only for the colours in
// WebPalette's order.
TNetscapeColorLookup::TNetscapeColorLookup(HPALETTE Palette) : TColorLookup(Palette) { FColors = 216; }

uint8_t TNetscapeColorLookup::Lookup(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G,
                                     uint8_t& B) {
    // Picks one of the levels 0 to 5, leaning towards the lower: 47 gives 0, 48 to 98 give 1 and
    // 99 gives 2. 255 gives 5, so the index ends at 215.
    const int r = (Red + 3) / 51, g = (Green + 3) / 51, b = (Blue + 3) / 51;
    R = uint8_t(r * 51);
    G = uint8_t(g * 51);
    B = uint8_t(b * 51);
    return uint8_t(r * 36 + g * 6 + b);
}

TGrayScaleLookup::TGrayScaleLookup(HPALETTE Palette) : TColorLookup(Palette) { FColors = 256; }

uint8_t TGrayScaleLookup::Lookup(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) {
    // The weights add up to 256, so white stays 255 after the shift; pure green gives 149. The
    // level doubles as the index, which needs a palette of 256 greys in rising order.
    const uint8_t level = uint8_t((77 * Red + 150 * Green + 29 * Blue) >> 8);
    R = G = B = level;
    return level;
}

TMonochromeLookup::TMonochromeLookup(HPALETTE Palette) : TColorLookup(Palette) { FColors = 2; }

uint8_t TMonochromeLookup::Lookup(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G,
                                  uint8_t& B) {
    // The same weighted sum as for grey, compared before the shift: grey 127 gives exactly 0x7F00
    // and turns black, 128 turns white. Index 0 must be black and 1 white in the palette.
    if (77 * Red + 150 * Green + 29 * Blue > 0x7F00) {
        R = G = B = 255;
        return 1;
    }
    R = G = B = 0;
    return 0;
}

// --- Dithering --------------------------------------------------------------------------------------

TDitherEngine::TDitherEngine(int AWidth, TColorLookup* Lookup) : FLookup(Lookup), Width(AWidth) {}

// Plain nearest colour. The error-diffusing classes call it with their corrected pixel, so that
// the column moves on in one place.
uint8_t TDitherEngine::Dither(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) {
    const uint8_t i = FLookup->Lookup(Red, Green, Blue, R, G, B);
    NextColumn();
    return i;
}

// Lines alternate in direction, and each starts at the end where the one before stopped, so that
// errors do not drift to one side.
void TDitherEngine::NextLine() {
    FDirection = -FDirection;
    FColumn = FDirection == 1 ? 0 : Width - 1;
}

namespace {

inline uint8_t Clamp(int V) { return uint8_t(V < 0 ? 0 : V > 255 ? 255 : V); }

// Weights by row and by offset -3..+3 in the scan direction.
const TErrorDiffusionDitherer::TKernel kStucki{42, 3, 2,
                                                {{0, 0, 0, 0, 8, 4, 0}, {0, 2, 4, 8, 4, 2, 0}, {0, 1, 2, 4, 2, 1, 0}}};
// The weights of each of these kernels add up to its divisor, so the whole error is passed on:
// here 5+3, 2+4+5+4+2 and 2+3+2 make 32. The first row has weights only ahead of the pixel,
// because those behind it are done.
const TErrorDiffusionDitherer::TKernel kSierra{32, 3, 2,
                                                {{0, 0, 0, 0, 5, 3, 0}, {0, 2, 4, 5, 4, 2, 0}, {0, 0, 2, 3, 2, 0, 0}}};
const TErrorDiffusionDitherer::TKernel kJaJuNi{48, 3, 2,
                                                {{0, 0, 0, 0, 7, 5, 0}, {0, 3, 5, 7, 5, 3, 0}, {0, 1, 3, 5, 3, 1, 0}}};
const TErrorDiffusionDitherer::TKernel kBurkes{32, 2, 2, {{0, 0, 0, 0, 8, 4, 0}, {0, 2, 4, 8, 4, 2, 0}}};
// Reaches 3 columns to the side, hence the padding of 3 and a fourth row.
const TErrorDiffusionDitherer::TKernel kSteveArche{200, 4, 3,
                                                    {{0, 0, 0, 0, 0, 32, 0},
                                                     {12, 0, 26, 0, 30, 0, 16},
                                                     {0, 12, 0, 26, 0, 12, 0},
                                                     {5, 0, 12, 0, 12, 0, 5}}};

}  // namespace

// Holds one error row per kernel row and colour channel. The padding at both ends takes the shares
// that fall outside the picture, so Dither needs no edge tests; it must be at least as wide as the
// kernel's reach.
TErrorDiffusionDitherer::TErrorDiffusionDitherer(int AWidth, TColorLookup* Lookup, const TKernel& Kernel)
    : TDitherEngine(AWidth, Lookup),
      FKernel(Kernel),
      FErrors(size_t(Kernel.Rows) * 3 * size_t(AWidth + 2 * Kernel.Pad), 0),
      FRowOrder(size_t(Kernel.Rows)),
      FCursor(Kernel.Pad) {
    for (int i = 0; i < Kernel.Rows; ++i) FRowOrder[size_t(i)] = i;
}

// Row counts from the line being dithered and goes through FRowOrder, since the rows change places
// instead of being copied.
int* TErrorDiffusionDitherer::Cell(int Row, int Component, int Offset) {
    const size_t cells = size_t(Width + 2 * FKernel.Pad);
    return &FErrors[(size_t(FRowOrder[size_t(Row)]) * 3 + size_t(Component)) * cells + size_t(FCursor + Offset)];
}

uint8_t TErrorDiffusionDitherer::Dither(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G,
                                        uint8_t& B) {
    // Errors are stored multiplied by the divisor and divided once, when used. With Stucki, an
    // error of 10 adds 80 to the next pixel's cell, which then shifts that pixel by (80 + 21) / 42
    // = 2.
    const int half = FKernel.Divisor / 2;
    const uint8_t in[3] = {Clamp(Red + (*Cell(0, 0, 0) + half) / FKernel.Divisor),
                           Clamp(Green + (*Cell(0, 1, 0) + half) / FKernel.Divisor),
                           Clamp(Blue + (*Cell(0, 2, 0) + half) / FKernel.Divisor)};
    const uint8_t index = TDitherEngine::Dither(in[0], in[1], in[2], R, G, B);
    const uint8_t out[3] = {R, G, B};
    for (int c = 0; c < 3; ++c) {
        // Measured from the clamped value, so what the clamp cuts off is dropped instead of piling
        // up in areas the palette cannot reach.
        const int e = int(in[c]) - int(out[c]);
        if (e == 0) continue;
        // The offset is multiplied by the direction, which mirrors the kernel on lines that run
        // right to left.
        for (int row = 0; row < FKernel.Rows; ++row)
            for (int o = -3; o <= 3; ++o)
                if (const int w = FKernel.Weights[row][o + 3]) *Cell(row, c, o * FDirection) += w * e;
    }
    FCursor += FDirection;
    return index;
}

void TErrorDiffusionDitherer::NextLine() {
    const size_t cells = size_t(Width + 2 * FKernel.Pad);
    // The finished line's errors are cleared before the rotation makes that row the last one;
    // otherwise they would be used again further down.
    for (int c = 0; c < 3; ++c)
        std::fill_n(FErrors.begin() + (size_t(FRowOrder[0]) * 3 + size_t(c)) * cells, cells, 0);
    std::rotate(FRowOrder.begin(), FRowOrder.begin() + 1, FRowOrder.end());
    TDitherEngine::NextLine();
    // Uses the direction that the base NextLine has just turned, so it has to come after it.
    FCursor = FDirection == 1 ? FKernel.Pad : Width + FKernel.Pad - 1;
}

TStuckiDitherer::TStuckiDitherer(int AWidth, TColorLookup* Lookup) : TErrorDiffusionDitherer(AWidth, Lookup, kStucki) {}
TSierraDitherer::TSierraDitherer(int AWidth, TColorLookup* Lookup) : TErrorDiffusionDitherer(AWidth, Lookup, kSierra) {}
TJaJuNiDitherer::TJaJuNiDitherer(int AWidth, TColorLookup* Lookup) : TErrorDiffusionDitherer(AWidth, Lookup, kJaJuNi) {}
TSteveArcheDitherer::TSteveArcheDitherer(int AWidth, TColorLookup* Lookup)
    : TErrorDiffusionDitherer(AWidth, Lookup, kSteveArche) {}
TBurkesDitherer::TBurkesDitherer(int AWidth, TColorLookup* Lookup) : TErrorDiffusionDitherer(AWidth, Lookup, kBurkes) {}

TFloydSteinbergDitherer::TFloydSteinbergDitherer(int AWidth, TColorLookup* Lookup) : TDitherEngine(AWidth, Lookup) {
    // Two cells more than the line has pixels, as the cursor starts at 0 or at Width + 1.
    for (auto& e : FErrors) e.assign(size_t(AWidth + 2), 0);
}

uint8_t TFloydSteinbergDitherer::Dither(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G,
                                        uint8_t& B) {
    const uint8_t in[3] = {Red, Green, Blue};
    // On entry CurrentError holds the share from the pixel before, in sixteenths; from here on it
    // holds the corrected pixel value, until the loop below turns it into an error again.
    for (int c = 0; c < 3; ++c)
        CurrentError[c] = Clamp(in[c] + (CurrentError[c] + FErrors[c][size_t(FCursor)] + 8) / 16);
    const uint8_t index = TDitherEngine::Dither(uint8_t(CurrentError[0]), uint8_t(CurrentError[1]),
                                                uint8_t(CurrentError[2]), R, G, B);
    const uint8_t out[3] = {R, G, B};
    for (int c = 0; c < 3; ++c) {
        const int e = CurrentError[c] - out[c];
        CurrentError[c] = e;
        if (e == 0) continue;
        // The shares 3, 5, 1 and 7 make up 16 sixteenths. This cell was read above, so one row
        // serves both the current line and the next; the shares for cells further on wait in
        // BelowPrevError and BelowError.
        FErrors[c][size_t(FCursor)] = BelowPrevError[c] + 3 * e;
        BelowPrevError[c] = BelowError[c] + 5 * e;
        BelowError[c] = e;
        // Carried undivided: an error of 10 becomes 70 and, with nothing from the line above,
        // moves the next pixel by (70 + 8) / 16 = 4.
        CurrentError[c] = 7 * e;
    }
    FCursor += FDirection;
    return index;
}

void TFloydSteinbergDitherer::NextLine() {
    for (int c = 0; c < 3; ++c) {
        // The last sum still waiting is stored before the carried values are zeroed, as no further
        // pixel would write it.
        FErrors[c][size_t(FCursor)] = BelowPrevError[c];
        CurrentError[c] = BelowError[c] = BelowPrevError[c] = 0;
    }
    TDitherEngine::NextLine();
    FCursor = FDirection == 1 ? 0 : Width + 1;
}

// The engine uses Lookup for every pixel but does not own it, so the lookup must outlive it. A
// mode outside the list gives null, which callers have to test.
std::unique_ptr<TDitherEngine> CreateDitherEngine(TDitherMode Mode, int Width, TColorLookup* Lookup) {
    switch (Mode) {
        case dmNearest: return std::make_unique<TDitherEngine>(Width, Lookup);
        case dmFloydSteinberg: return std::make_unique<TFloydSteinbergDitherer>(Width, Lookup);
        case dmStucki: return std::make_unique<TStuckiDitherer>(Width, Lookup);
        case dmSierra: return std::make_unique<TSierraDitherer>(Width, Lookup);
        case dmJaJuNI: return std::make_unique<TJaJuNiDitherer>(Width, Lookup);
        case dmSteveArche: return std::make_unique<TSteveArcheDitherer>(Width, Lookup);
        case dmBurkes: return std::make_unique<TBurkesDitherer>(Width, Lookup);
    }
    return nullptr;
}

// --- Octree quantizer ------------------------------------------------------------------------------

class TOctreeNode {
public:
    // A new node registers itself: a leaf in the leaf count, an inner node at the head of its
    // level's list, from which ReduceTree picks nodes to merge. Inner levels run from 0 to
    // ColorBits - 1, so 8 lists are enough.
    TOctreeNode(int Level, int ColorBits, int& LeafCount, TOctreeNode* (&ReducibleNodes)[8])
        : IsLeaf(Level == ColorBits) {
        if (IsLeaf) {
            ++LeafCount;
        } else {
            Next = ReducibleNodes[Level];
            ReducibleNodes[Level] = this;
        }
    }
    bool IsLeaf;
    Int64 PixelCount = 0;
    // 64 bits: a large picture's sums do not fit 32.
    Int64 RedSum = 0, GreenSum = 0, BlueSum = 0;
    // Links the nodes of one level without owning them; the parent's Child does.
    TOctreeNode* Next = nullptr;
    std::unique_ptr<TOctreeNode> Child[8];
};

TColorQuantizer::TColorQuantizer(int MaxColors, int ColorBits) : FMaxColors(MaxColors), FColorBits(ColorBits) {
    // Each level uses up one bit of the 8-bit channels, and the level also indexes the 8 lists of
    // reducible nodes.
    if (ColorBits < 1 || ColorBits > 8) RaiseGIFError(sInvalidBitSize);
    if (MaxColors > 256) RaiseGIFError(sTooManyColors);
    // Merging can go down to a single leaf, the root, but no further; with a limit below 1 the
    // loop in AddColor would not end.
    if (MaxColors < 1) RaiseGIFError(sEmptyColorMap);
}

TColorQuantizer::~TColorQuantizer() = default;

void TColorQuantizer::AddColor(uint8_t Red, uint8_t Green, uint8_t Blue) {
    std::unique_ptr<TOctreeNode>* slot = &FTree;
    for (int level = 0;; ++level) {
        // Makes the missing nodes on the way down. The way ends early at a node that ReduceTree
        // has turned into a leaf, and the colour joins its sums.
        if (!*slot) *slot = std::make_unique<TOctreeNode>(level, FColorBits, FLeafCount, FReducibleNodes);
        TOctreeNode* n = slot->get();
        if (n->IsLeaf) {
            ++n->PixelCount;
            n->RedSum += Red;
            n->GreenSum += Green;
            n->BlueSum += Blue;
            break;
        }
        const int shift = 7 - level;
        const int mask = 0x80 >> level;
        // One bit of each channel picks the child, red weighing 4, green 2 and blue 1. For (200,
        // 100, 50) the top bits 1, 0, 0 give child 4, the next bits 1, 1, 0 child 6.
        const int index = (((Red & mask) >> shift) << 2) | (((Green & mask) >> shift) << 1) | ((Blue & mask) >> shift);
        slot = &n->Child[index];
    }
    while (FLeafCount > FMaxColors) ReduceTree();
}

void TColorQuantizer::ReduceTree() {
    // Starts at the deepest level that has inner nodes. Nothing below it can be split further, so
    // all children of the chosen node are leaves.
    int level = FColorBits - 1;
    while (level > 0 && !FReducibleNodes[level]) --level;
    TOctreeNode* node = FReducibleNodes[level];
    if (!node) return;
    // The node leaves the list before it becomes a leaf, so the lists hold inner nodes only and no
    // pointer to a child that is destroyed later.
    FReducibleNodes[level] = node->Next;
    int children = 0;
    for (auto& c : node->Child) {
        if (!c) continue;
        node->RedSum += c->RedSum;
        node->GreenSum += c->GreenSum;
        node->BlueSum += c->BlueSum;
        node->PixelCount += c->PixelCount;
        c.reset();
        ++children;
    }
    node->IsLeaf = true;
    // Three leaves merged into one make two fewer. A node with one child leaves the count
    // unchanged, so AddColor may have to call again.
    FLeafCount -= children - 1;
}

bool TColorQuantizer::ProcessImage(TDIB* DIB) {
    TBitmap* b = DIB->GetBitmap();
    for (int y = 0; y < b->GetHeight(); ++y) {
        const uint8_t* p = DIB->GetScanline(y);
        // Pixels are stored as blue, green, red, which requires a DIB in pf24bit. Calls for
        // several pictures add to the same tree.
        for (int x = 0; x < b->GetWidth(); ++x, p += 3) AddColor(p[2], p[1], p[0]);
    }
    return true;
}

void TColorQuantizer::GetColorTable(RGBQUAD (&Table)[256]) const {
    std::fill(std::begin(Table), std::end(Table), RGBQUAD{0, 0, 0, 0});
    int i = 0;
    // Depth first, children in index order.
    std::vector<const TOctreeNode*> stack;
    if (FTree) stack.push_back(FTree.get());
    while (!stack.empty() && i < 256) {
        const TOctreeNode* n = stack.back();
        stack.pop_back();
        if (n->IsLeaf) {
            RGBQUAD& q = Table[i++];
            // Each leaf gives the average of its pixels; entries beyond the number of leaves stay
            // black.
            if (n->PixelCount > 0) {
                q.rgbRed = uint8_t(n->RedSum / n->PixelCount);
                q.rgbGreen = uint8_t(n->GreenSum / n->PixelCount);
                q.rgbBlue = uint8_t(n->BlueSum / n->PixelCount);
            }
            continue;
        }
        // Pushed from last to first, so that child 0 is popped first and the table follows the
        // order of the tree.
        for (int c = 7; c >= 0; --c)
            if (n->Child[c]) stack.push_back(n->Child[c].get());
    }
}

namespace {

// A palette from Colors quantized entries, framed by the 20 system colours with Windows.
HPALETTE QuantizedPalette(const std::vector<TDIBReader*>& Readers, int Colors, int ColorBits, bool Windows) {
    if (Colors < 1) RaiseGIFError(sEmptyColorMap);
    if (Colors > 256) RaiseGIFError(sTooManyColors);
    // With Windows the palette has 256 entries whatever Colors says: 10 system colours, 236
    // quantized ones and the other 10 system colours.
    const int entries = Windows ? 256 : Colors;
    int start = 0;
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + size_t(entries) * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = Word(entries);
    if (Windows) {
        PALETTEENTRY sys[20];
        GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 20, sys);
        for (int i = 0; i < 10; ++i) {
            lp->palPalEntry[i] = sys[i];
            lp->palPalEntry[246 + i] = sys[10 + i];
        }
        Colors = 236;
        start = 10;
    }
    TColorQuantizer q(Colors, ColorBits);
    // All pictures feed one quantizer before the table is read, so the palette is shared between
    // them and weighted by pixels.
    for (TDIBReader* r : Readers) q.ProcessImage(r);
    RGBQUAD table[256];
    q.GetColorTable(table);
    for (int i = 0; i < Colors; ++i)
        lp->palPalEntry[start + i] =
            PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, table[i].rgbReserved};
    return CreatePalette(lp);
}

HPALETTE LogicalPalette(const std::vector<PALETTEENTRY>& Entries) {
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + Entries.size() * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = Word(Entries.size());
    std::copy(Entries.begin(), Entries.end(), lp->palPalEntry);
    return CreatePalette(lp);
}

HPALETTE GrayPalette(std::initializer_list<int> Levels) {
    std::vector<PALETTEENTRY> e;
    // PC_NOCOLLAPSE asks GDI to give the entry its own place instead of matching it to a system
    // colour.
    for (int l : Levels) e.push_back({uint8_t(l), uint8_t(l), uint8_t(l), uint8_t(PC_NOCOLLAPSE)});
    return LogicalPalette(e);
}

}  // namespace

HPALETTE CreateOptimizedPaletteForSingleBitmap(TDIBReader* DIB, int Colors, int ColorBits, bool Windows) {
    // The reader must have been made with pf24bit, as the quantizer takes 3 bytes a pixel.
    return QuantizedPalette({DIB}, Colors, ColorBits, Windows);
}

HPALETTE CreateOptimizedPaletteFromSingleBitmap(TBitmap* Bitmap, int Colors, int ColorBits, bool Windows) {
    TDIBReader reader(Bitmap, pf24bit);
    return CreateOptimizedPaletteForSingleBitmap(&reader, Colors, ColorBits, Windows);
}

HPALETTE CreateOptimizedPaletteFromManyBitmaps(const std::vector<TBitmap*>& Bitmaps, int Colors, int ColorBits,
                                               bool Windows) {
    if (Bitmaps.empty()) RaiseGIFError(sInvalidBitmapList);
    // Owns the readers while the list below only points at them, so both must last until the
    // palette is built.
    std::vector<std::unique_ptr<TDIBReader>> readers;
    std::vector<TDIBReader*> list;
    for (TBitmap* b : Bitmaps) {
        if (!b) RaiseGIFError(sInvalidBitmapList);
        readers.push_back(std::make_unique<TDIBReader>(b, pf24bit));
        list.push_back(readers.back().get());
    }
    return QuantizedPalette(list, Colors, ColorBits, Windows);
}

std::unique_ptr<TBitmap> ReduceColors(TBitmap* Bitmap, TColorReduction ColorReduction, TDitherMode DitherMode,
                                      int ReductionBits, HPALETTE CustomPalette) {
    auto result = std::make_unique<TBitmap>();
    if (ColorReduction == rmNone) {
        result->Assign(Bitmap);
        result->SetPixelFormat(pf24bit);
        return result;
    }
    // A value past the known reductions answers an empty bitmap instead of raising.
    if (ColorReduction > rmPalette) return result;
    TDIBReader reader(Bitmap, pf24bit);
    HPALETTE palette = nullptr;
    // Runs on each way out, also when something raises. By then the colours are in the lookup and
    // in the writer's DIB, so nothing needs the handle any longer.
    TOnExit freePalette([&palette] {
        if (palette) DeleteObject(palette);
    });
    switch (ColorReduction) {
        // A copy, because the palette is deleted at the end and a stock object is not ours to
        // delete. The same holds for the caller's CustomPalette below.
        case rmWindows20: palette = CopyPalette(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE))); break;
        case rmWindows256: {
            // Without a screen device context the halftone palette is the same.
            HDC dc = GetDC(nullptr);
            palette = CreateHalftonePalette(dc);
            if (dc) ReleaseDC(nullptr, dc);
            break;
        }
        case rmWindowsGray: palette = GrayPalette({0, 128, 192, 255}); break;
        case rmMonochrome: palette = GrayPalette({0, 255}); break;
        case rmGrayScale: {
            std::vector<PALETTEENTRY> e;
            for (int i = 0; i < 256; ++i) e.push_back({uint8_t(i), uint8_t(i), uint8_t(i), uint8_t(PC_NOCOLLAPSE)});
            palette = LogicalPalette(e);
            break;
        }
        case rmNetscape: palette = WebPalette(); break;
        case rmQuantize:
            // The clamp keeps the count between 1 and 256, the range the quantizer accepts: 4 bits
            // ask for 16 colours, 12 bits for 256.
            palette = CreateOptimizedPaletteForSingleBitmap(&reader, 1 << std::clamp(ReductionBits, 0, 8), 8, false);
            break;
        case rmQuantizeWindows: palette = CreateOptimizedPaletteFromSingleBitmap(Bitmap, 256, 8, true); break;
        case rmPalette: palette = CopyPalette(CustomPalette); break;
        default: break;
    }
    std::unique_ptr<TColorLookup> lookup;
    // The three special lookups compute the index without searching and so must be paired with the
    // palette made for them above; other palettes are searched.
    switch (ColorReduction) {
        case rmMonochrome: lookup = std::make_unique<TMonochromeLookup>(palette); break;
        case rmGrayScale: lookup = std::make_unique<TGrayScaleLookup>(palette); break;
        case rmNetscape: lookup = std::make_unique<TNetscapeColorLookup>(palette); break;
        default: lookup = std::make_unique<TFastColorLookup>(palette); break;
    }
    // Reached with no palette, for instance when none could be copied or created; the result is
    // then an empty bitmap.
    if (lookup->GetColors() == 0) return result;
    const int w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
    std::unique_ptr<TDitherEngine> engine = CreateDitherEngine(DitherMode, w, lookup.get());
    // Tested before the writer is made, as that raises for a side of zero.
    if (!engine || w == 0 || h == 0) return result;
    {
        TDIBWriter writer(result.get(), pf8bit, w, h, palette);
        for (int y = 0; y < h; ++y) {
            const uint8_t* src = reader.GetScanline(y);
            uint8_t* dst = writer.GetScanline(y);
            uint8_t r, g, b;
            // The engine decides the column, because every other line runs from right to left.
            // Dither moves it on, and the row is done when it leaves 0 to w - 1.
            for (int x = engine->GetColumn(); x >= 0 && x < w; x = engine->GetColumn()) {
                const uint8_t* p = src + size_t(x) * 3;
                dst[x] = engine->Dither(p[2], p[1], p[0], r, g, b);
            }
            // Needed after each row: it brings the column back inside the picture and moves the
            // stored errors to the next line.
            engine->NextLine();
        }
        // Hands the finished rows to the result. Left to the destructor, a failure here would pass
        // unnoticed.
        writer.Close();
    }
    return result;
}

}  // namespace tarvex
