// Bitmaps and device-independent bitmaps: pixels live in a cairo RGB24 surface; DIB sections
// whose layout differs (bottom-up rows, 1/4/8/16/24 bits) keep their bits as well and the
// two are brought in step lazily.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "GdiInternal.h"

namespace tarvex {

using namespace gdi;

namespace gdi {

namespace {

// Bitmaps with bits of their own, for GdiFlush.
std::unordered_set<TBitmapObj*>& WithBits() {
    // Allocated once and never freed, so a bitmap destroyed during program exit can still take
    // itself out of the set.
    static auto* s = new std::unordered_set<TBitmapObj*>();
    return *s;
}

// The largest bitmap we make: keeps a width x height product from overflowing and turns
// absurd sizes into a failed call instead of an allocation failure.
constexpr int64_t kMaxPixels = int64_t(1) << 28;

// Rounds a row up to whole 32-bit units, the DIB rule: 5 pixels of 24 bits are 120 bits and take
// 16 bytes.
inline int DibStride(int Width, int Bpp) { return ((Width * Bpp + 31) / 32) * 4; }

// Position of the lowest set bit: 0x03E0 gives 5. The zero test keeps the loop from running
// forever.
int MaskShift(uint32_t M) {
    if (!M) return 0;
    int s = 0;
    while (!(M & 1)) { M >>= 1; ++s; }
    return s;
}
// Counts the ones running up from the lowest set bit, so a mask has to be contiguous to be
// measured in full: 0x03E0 gives 5.
int MaskBits(uint32_t M) {
    M >>= MaskShift(M);
    int n = 0;
    while (M & 1) { M >>= 1; ++n; }
    return n;
}
// Takes the field under mask M out of V and scales it to 8 bits. A field wider than that keeps its
// top 8 bits.
uint8_t Expand(uint32_t V, uint32_t M) {
    if (!M) return 0;
    int bits = MaskBits(M);
    uint32_t v = (V & M) >> MaskShift(M);
    if (bits >= 8) return uint8_t(v >> (bits - 8));
    // Replicate the high bits so that full scale maps to 255.
    uint32_t out = 0;
    // For a 5-bit field two rounds collect 10 bits and the lowest 2 are dropped: 31 becomes 1023
    // and then 255, 16 becomes 528 and then 132.
    int have = 0;
    while (have < 8) { out = (out << bits) | v; have += bits; }
    return uint8_t(out >> (have - 8));
}
// The reverse of Expand; it cuts low bits off rather than rounding. With mask 0x03E0, 132 becomes
// 16 and lands as 0x0200, which Expand turns back into 132.
uint32_t Compress(uint8_t C, uint32_t M) {
    if (!M) return 0;
    int bits = MaskBits(M);
    uint32_t v = bits >= 8 ? uint32_t(C) << (bits - 8) : uint32_t(C) >> (8 - bits);
    return (v << MaskShift(M)) & M;
}

}  // namespace

// Leaving the set here keeps GdiFlush from following a dead pointer. Erasing a bitmap that was
// never in the set does nothing.
TBitmapObj::~TBitmapObj() {
    WithBits().erase(this);
    if (Surface) cairo_surface_destroy(Surface);
}

// Makes a registered bitmap that has a surface but no bits, colour table or masks; the callers add
// those. The surface takes 32 bits per pixel whatever Bpp says. Returns null for sizes that are
// not positive, are too large or that cairo refuses.
TBitmapObj* NewBitmap(int Width, int Height, int Bpp) {
    if (Width <= 0 || Height <= 0 || int64_t(Width) * Height > kMaxPixels) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // cairo clears new image surfaces to zero; GDI's new bitmaps are black too.
    auto* b = new TBitmapObj();
    b->Width = Width;
    b->Height = Height;
    b->Bpp = Bpp;
    b->Surface = s;
    RegisterObject(b);
    return b;
}

static uint32_t* Row(TBitmapObj* B, int Y) {
    unsigned char* d = cairo_image_surface_get_data(B->Surface);
    return reinterpret_cast<uint32_t*>(d + size_t(Y) * size_t(cairo_image_surface_get_stride(B->Surface)));
}

// Y counts from the top of the image as in Row, and this maps it to the memory order of the bits:
// in a bottom-up bitmap of 10 rows, image row 0 is memory row 9.
static uint8_t* BitsRow(TBitmapObj* B, int Y) {
    int memRow = B->TopDown ? Y : B->Height - 1 - Y;
    return B->Bits + size_t(memRow) * size_t(B->Stride);
}

// Decodes the bits into the surface if they are marked newer, and overwrites all of its pixels.
// BitsNewer means the surface is behind the bits, SurfaceNewer the opposite. Without separate bits
// there is nothing to convert and the flag is just cleared.
void SyncSurface(TBitmapObj* B) {
    if (!B || !B->BitsNewer || !B->SeparateBits()) {
        if (B) B->BitsNewer = false;
        return;
    }
    B->BitsNewer = false;
    // Cairo wants a flush before its pixel memory is touched directly and a mark_dirty afterwards;
    // otherwise it may work from stale content.
    cairo_surface_flush(B->Surface);
    bool mono = B->Bpp == 1 && B->Colors.empty();
    uint32_t pal[256];
    // All 256 entries are filled, so an index past the end of a short colour table shows black
    // instead of reading outside it. A one-bit bitmap without a table uses black for 0 and white
    // for 1.
    for (int i = 0; i < 256; ++i) {
        if (mono) pal[i] = i ? 0xFFFFFFFF : 0xFF000000;
        else if (size_t(i) < B->Colors.size()) {
            const RGBQUAD& q = B->Colors[size_t(i)];
            pal[i] = 0xFF000000u | (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
        } else pal[i] = 0xFF000000;
    }
    uint32_t m0 = B->Masks[0], m1 = B->Masks[1], m2 = B->Masks[2];
    // 16-bit pixels without masks are 5-5-5, the DIB default, with the top bit unused.
    if (B->Bpp == 16 && !m0) { m0 = 0x7C00; m1 = 0x03E0; m2 = 0x001F; }
    for (int y = 0; y < B->Height; ++y) {
        uint32_t* out = Row(B, y);
        const uint8_t* in = BitsRow(B, y);
        switch (B->Bpp) {
            case 1:
                // The leftmost pixel sits in the highest bit: x = 10 is bit 5 of byte 1.
                for (int x = 0; x < B->Width; ++x) out[x] = pal[(in[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                // Even x is the high half of the byte, odd x the low half.
                for (int x = 0; x < B->Width; ++x) out[x] = pal[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
                break;
            case 8:
                for (int x = 0; x < B->Width; ++x) out[x] = pal[in[x]];
                break;
            case 16:
                for (int x = 0; x < B->Width; ++x) {
                    uint32_t v = in[2 * x] | (uint32_t(in[2 * x + 1]) << 8);
                    out[x] = 0xFF000000u | (uint32_t(Expand(v, m0)) << 16) |
                             (uint32_t(Expand(v, m1)) << 8) | Expand(v, m2);
                }
                break;
            case 24:
                // 24-bit pixels are stored blue, green, red, while the surface word holds red
                // above green above blue.
                for (int x = 0; x < B->Width; ++x)
                    out[x] = 0xFF000000u | (uint32_t(in[3 * x + 2]) << 16) |
                             (uint32_t(in[3 * x + 1]) << 8) | in[3 * x];
                break;
            case 32:
                if (m0) {
                    for (int x = 0; x < B->Width; ++x) {
                        uint32_t v;
                        std::memcpy(&v, in + 4 * x, 4);
                        out[x] = 0xFF000000u | (uint32_t(Expand(v, m0)) << 16) |
                                 (uint32_t(Expand(v, m1)) << 8) | Expand(v, m2);
                    }
                } else {
                    // Without masks a 32-bit pixel already has the layout of the surface, so whole
                    // rows are copied.
                    std::memcpy(out, in, size_t(B->Width) * 4);
                }
                break;
        }
    }
    cairo_surface_mark_dirty(B->Surface);
}

// Encodes the surface into the bits if drawing has marked it newer, the counterpart of
// SyncSurface. At 16 bits or fewer colours are lost on the way, so the bits are then marked newer
// for the surface to be decoded again.
void SyncBits(TBitmapObj* B) {
    if (!B || !B->SurfaceNewer || !B->SeparateBits()) {
        if (B) B->SurfaceNewer = false;
        return;
    }
    B->SurfaceNewer = false;
    // Fewer bits than the surface: the surface must show the colours the bits kept.
    if (B->Bpp <= 16) B->BitsNewer = true;
    cairo_surface_flush(B->Surface);
    bool mono = B->Bpp == 1 && B->Colors.empty();
    // Remembers the chosen index for each colour, so the search through the colour table runs once
    // per distinct colour and not once per pixel.
    std::unordered_map<uint32_t, uint8_t> nearest;
    auto index = [&](uint32_t px) -> uint8_t {
        // The top byte of an RGB24 pixel carries no colour; dropping it lets equal colours share
        // one cache entry and makes the white test work.
        px &= 0xFFFFFF;
        // Only pure white sets the bit; light grey turns black like the rest.
        if (mono) return px == 0xFFFFFF ? 1 : 0;
        auto it = nearest.find(px);
        if (it != nearest.end()) return it->second;
        // The starting distance lies above the largest possible one, 3 * 255 * 255 = 195075, so
        // the first entry is taken at once. On a tie the lower index stays.
        int best = 0, bestD = 1 << 30;
        int r = int(px >> 16), g = int((px >> 8) & 0xFF), b = int(px & 0xFF);
        for (size_t i = 0; i < B->Colors.size(); ++i) {
            const RGBQUAD& q = B->Colors[i];
            int d = (q.rgbRed - r) * (q.rgbRed - r) + (q.rgbGreen - g) * (q.rgbGreen - g) +
                    (q.rgbBlue - b) * (q.rgbBlue - b);
            if (d < bestD) { bestD = d; best = int(i); }
        }
        nearest.emplace(px, uint8_t(best));
        return uint8_t(best);
    };
    uint32_t m0 = B->Masks[0], m1 = B->Masks[1], m2 = B->Masks[2];
    if (B->Bpp == 16 && !m0) { m0 = 0x7C00; m1 = 0x03E0; m2 = 0x001F; }
    for (int y = 0; y < B->Height; ++y) {
        const uint32_t* in = Row(B, y);
        uint8_t* out = BitsRow(B, y);
        switch (B->Bpp) {
            case 1:
                for (int x = 0; x < B->Width; ++x) {
                    uint8_t bit = uint8_t(0x80 >> (x & 7));
                    // Changes one bit and leaves its seven neighbours alone, since a byte holds
                    // eight pixels.
                    if (index(in[x])) out[x >> 3] |= bit; else out[x >> 3] &= uint8_t(~bit);
                }
                break;
            case 4:
                for (int x = 0; x < B->Width; ++x) {
                    uint8_t v = index(in[x]) & 15;
                    uint8_t& o = out[x >> 1];
                    // Replaces one half of the byte and keeps the other, which belongs to the
                    // neighbouring pixel.
                    o = (x & 1) ? uint8_t((o & 0xF0) | v) : uint8_t((o & 0x0F) | (v << 4));
                }
                break;
            case 8:
                for (int x = 0; x < B->Width; ++x) out[x] = index(in[x]);
                break;
            case 16:
                for (int x = 0; x < B->Width; ++x) {
                    uint32_t p = in[x];
                    // With 5-5-5 masks 0xFF8040 gives 0x7C00, 0x0200 and 0x0008, together 0x7E08,
                    // stored low byte first.
                    uint32_t v = Compress(uint8_t(p >> 16), m0) | Compress(uint8_t(p >> 8), m1) |
                                 Compress(uint8_t(p), m2);
                    out[2 * x] = uint8_t(v);
                    out[2 * x + 1] = uint8_t(v >> 8);
                }
                break;
            case 24:
                for (int x = 0; x < B->Width; ++x) {
                    uint32_t p = in[x];
                    out[3 * x] = uint8_t(p);
                    out[3 * x + 1] = uint8_t(p >> 8);
                    out[3 * x + 2] = uint8_t(p >> 16);
                }
                break;
            case 32:
                if (m0) {
                    for (int x = 0; x < B->Width; ++x) {
                        uint32_t p = in[x];
                        uint32_t v = Compress(uint8_t(p >> 16), m0) | Compress(uint8_t(p >> 8), m1) |
                                     Compress(uint8_t(p), m2);
                        std::memcpy(out + 4 * x, &v, 4);
                    }
                } else {
                    std::memcpy(out, in, size_t(B->Width) * 4);
                }
                break;
        }
    }
}

void Quantize(TBitmapObj* B) {
    // Drawing happens in 24-bit colour; a bitmap with fewer bits shows what its bits hold.
    if (!B || !B->SurfaceNewer || !B->SeparateBits() || B->Bpp > 16) return;
    // Encoding and then decoding rounds the drawn pixels to what the bits can hold: in a one-bit
    // bitmap without a colour table a grey line becomes black.
    SyncBits(B);
    B->BitsNewer = true;
    SyncSurface(B);
}

TBitmapObj* DefaultMonoBitmap() {
    // The initializer runs on the first call only, so later calls get the same 1x1 bitmap.
    static TBitmapObj* b = [] {
        HBITMAP h = CreateBitmap(1, 1, 1, 1, nullptr);
        auto* o = Obj<TBitmapObj>(h, OBJ_BITMAP);
        o->Permanent = true;
        return o;
    }();
    return b;
}

}  // namespace gdi

// --- Creation ---------------------------------------------------------------------------

HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height) {
    TDC* d = DCOf(DC);
    if (!d) return nullptr;
    if (Width == 0 || Height == 0) {
        // The original hands out its 1x1 stock bitmap; a fresh one is simpler to own.
        Width = Height = 1;
    }
    // GDI makes a bitmap compatible with what the memory DC has selected. A new memory DC holds a
    // one-bit bitmap, so the result is monochrome until a colour bitmap is selected; other DCs
    // give 32 bits.
    if (d->Kind == dkMemory && d->S.Bitmap && d->S.Bitmap->Bpp == 1 && d->S.Bitmap->Colors.empty())
        return CreateBitmap(Width, Height, 1, 1, nullptr);
    TBitmapObj* b = NewBitmap(Width, Height, 32);
    return b ? static_cast<HBITMAP>(Handle(b)) : nullptr;
}

// Makes a device bitmap. The one-bit kind keeps bits of its own beside the surface; the others
// live in the surface alone, so their Bits pointer stays unset.
HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitsPerPixel, const void* Bits) {
    UINT bpp = Planes * BitsPerPixel;
    // A zero size gives a 1x1 bitmap, as in CreateCompatibleBitmap, while a negative one fails.
    if (Width == 0 || Height == 0) Width = Height = 1;
    if (Width < 0 || Height < 0) return nullptr;
    if (bpp != 1 && bpp != 24 && bpp != 32) bpp = 32;
    TBitmapObj* b = NewBitmap(Width, Height, int(bpp));
    if (!b) return nullptr;
    if (bpp == 1) {
        b->Stride = ((Width + 15) / 16) * 2;  // device bitmaps align rows to 16 bits
        // Zeroed, so the bitmap is black when no Bits are passed. Bits points into this vector,
        // which therefore must not be resized later.
        b->OwnBits.assign(size_t(b->Stride) * size_t(Height), 0);
        b->Bits = b->OwnBits.data();
        b->TopDown = true;
        WithBits().insert(b);
        if (Bits) std::memcpy(b->Bits, Bits, b->OwnBits.size());
        b->BitsNewer = true;
        SyncSurface(b);
    } else if (Bits) {
        // Source rows are aligned to 16 bits here, not to 32 as in a DIB: 3 pixels of 24 bits are
        // 72 bits and take 10 bytes.
        int srcStride = ((Width * int(bpp) + 15) / 16) * 2;
        const uint8_t* src = static_cast<const uint8_t*>(Bits);
        for (int y = 0; y < Height; ++y) {
            uint32_t* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(b->Surface) +
                                                        size_t(y) * cairo_image_surface_get_stride(b->Surface));
            const uint8_t* in = src + size_t(y) * size_t(srcStride);
            for (int x = 0; x < Width; ++x) {
                if (bpp == 32) std::memcpy(&out[x], in + 4 * x, 4);
                else out[x] = 0xFF000000u | (uint32_t(in[3 * x + 2]) << 16) | (uint32_t(in[3 * x + 1]) << 8) | in[3 * x];
            }
        }
        cairo_surface_mark_dirty(b->Surface);
    }
    return static_cast<HBITMAP>(Handle(b));
}

namespace {

// Checks a BITMAPINFO header; returns the colour-table entry count or -1.
int CheckInfo(const BITMAPINFOHEADER& h, UINT Usage, int& Width, int& Height, bool& TopDown) {
    // INT32_MIN is turned away because its sign cannot be flipped below.
    if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return -1;
    if (h.biPlanes != 1) return -1;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return -1;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return -1;
    Width = h.biWidth;
    // A negative height marks a top-down DIB; callers get the positive height and the flag.
    TopDown = h.biHeight < 0;
    Height = TopDown ? -h.biHeight : h.biHeight;
    if (int64_t(Width) * Height > (int64_t(1) << 28)) return -1;
    int colors = 0;
    if (bpp <= 8) {
        // Zero biClrUsed means a full table, 16 entries at 4 bits. Larger counts are cut to what
        // the depth can index: 300 at 8 bits becomes 256.
        colors = h.biClrUsed ? int(std::min<uint32_t>(h.biClrUsed, 1u << bpp)) : (1 << bpp);
    }
    (void)Usage;
    return colors;
}

const RGBQUAD* ColorTable(const BITMAPINFO* Info) {
    // Steps over biSize bytes rather than a fixed 40, since longer headers are accepted too.
    // CreateDIBSection also reads the three BI_BITFIELDS masks from here.
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(Info) + Info->bmiHeader.biSize);
}

}  // namespace

// Makes a bitmap whose bits the program may write through BitsOut. A top-down 32-bit section
// without masks shares the memory of the surface; other layouts get a buffer that the sync
// functions convert. The bitmap owns the memory in both cases, so the pointer ends with it.
// BitsOut is null after a failure.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* Info, UINT Usage, void** BitsOut, void*, DWORD) {
    if (BitsOut) *BitsOut = nullptr;
    if (!Info) return nullptr;
    int w, h;
    bool topDown;
    int colors = CheckInfo(Info->bmiHeader, Usage, w, h, topDown);
    if (colors < 0) return nullptr;
    int bpp = Info->bmiHeader.biBitCount;
    TBitmapObj* b = NewBitmap(w, h, bpp);
    if (!b) return nullptr;
    b->IsDIB = true;
    b->TopDown = topDown;
    b->Stride = DibStride(w, bpp);
    if (colors > 0) {
        const RGBQUAD* t = ColorTable(Info);
        b->Colors.assign(t, t + colors);
        for (auto& q : b->Colors) q.rgbReserved = 0;
    }
    if (Info->bmiHeader.biCompression == BI_BITFIELDS) {
        std::memcpy(b->Masks, ColorTable(Info), sizeof b->Masks);
        // All three masks must be set, because the sync functions take a zero first mask to mean
        // that there are none. The bitmap is already registered, so it is removed through its
        // handle.
        if (!b->Masks[0] || !b->Masks[1] || !b->Masks[2]) {
            DeleteObject(Handle(b));
            return nullptr;
        }
    }
    if (bpp == 32 && topDown && !b->Masks[0]) {
        // The surface's own memory is the DIB: always coherent.
        b->Bits = cairo_image_surface_get_data(b->Surface);
        // Sharing works only if cairo spaces its rows as the DIB does; otherwise the section falls
        // back to its own buffer below.
        if (cairo_image_surface_get_stride(b->Surface) != b->Stride) b->Bits = nullptr;
    }
    if (!b->Bits) {
        b->OwnBits.assign(size_t(b->Stride) * size_t(h), 0);
        b->Bits = b->OwnBits.data();
        WithBits().insert(b);
        b->BitsNewer = true;  // the caller writes the bits next
    }
    if (BitsOut) *BitsOut = b->Bits;
    return static_cast<HBITMAP>(Handle(b));
}

// Writes scan lines into the bitmap and returns how many were taken, or 0 on failure. Bits holds
// only the lines asked for, the first of them being scan Start.
int SetDIBits(HDC, HBITMAP Bitmap, UINT Start, UINT Lines, const void* Bits,
              const BITMAPINFO* Info, UINT Usage) {
    auto* b = Obj<TBitmapObj>(Bitmap, OBJ_BITMAP);
    if (!b || !Bits || !Info) return 0;
    int w, h;
    bool topDown;
    int colors = CheckInfo(Info->bmiHeader, Usage, w, h, topDown);
    if (colors < 0) return 0;
    // Decode through a temporary DIB section of the given layout, then copy its pixels.
    HBITMAP tmp = CreateDIBSection(nullptr, Info, Usage, nullptr, nullptr, 0);
    auto* t = Obj<TBitmapObj>(tmp, OBJ_BITMAP);
    if (!t) return 0;
    if (Start >= UINT(h)) { DeleteObject(tmp); return 0; }
    Lines = std::min<UINT>(Lines, UINT(h) - Start);
    // Scan lines count from the bottom of a bottom-up DIB, from the top of a top-down one;
    // either way scan s is memory row s of the caller's layout.
    for (UINT i = 0; i < Lines; ++i)
        std::memcpy(t->Bits + size_t(Start + i) * size_t(t->Stride),
                    static_cast<const uint8_t*>(Bits) + size_t(i) * size_t(t->Stride), size_t(t->Stride));
    t->BitsNewer = true;
    SyncSurface(t);
    // Pending changes in the target's bits are decoded first, because the surface is marked newer
    // below and the rows not written here must be current in it.
    SyncSurface(b);
    cairo_surface_flush(b->Surface);
    int cw = std::min(w, b->Width);
    for (UINT i = 0; i < Lines; ++i) {
        int scan = int(Start + i);
        // Turns the scan number into an image row: scan 0 of a bottom-up DIB of 10 rows is row 9.
        // Rows below the target's edge are skipped but still count in the result.
        int y = topDown ? scan : h - 1 - scan;
        if (y >= b->Height) continue;
        std::memcpy(Row(b, y), Row(t, y), size_t(cw) * 4);
    }
    cairo_surface_mark_dirty(b->Surface);
    if (b->SeparateBits()) b->SurfaceNewer = true;
    DeleteObject(tmp);
    return int(Lines);
}

HBITMAP CreateDIBitmap(HDC DC, const BITMAPINFOHEADER* Header, DWORD Init, const void* Bits,
                       const BITMAPINFO* Info, UINT Usage) {
    if (!Header) return nullptr;
    // Only the size is taken from Header; the layout of Bits comes from Info, so the row order is
    // dealt with in SetDIBits.
    int w = Header->biWidth, h = Header->biHeight < 0 ? -Header->biHeight : Header->biHeight;
    HBITMAP b = nullptr;
    if (Header->biBitCount == 1 && Header->biPlanes == 1) b = CreateBitmap(w, h, 1, 1, nullptr);
    else b = CreateBitmap(w, h, 1, 32, nullptr);
    if (b && (Init & CBM_INIT) && Bits && Info) SetDIBits(DC, b, 0, UINT(h), Bits, Info, Usage);
    return b;
}

int GetDIBits(HDC, HBITMAP Bitmap, UINT Start, UINT Lines, void* Bits, BITMAPINFO* Info,
              UINT Usage) {
    auto* b = Obj<TBitmapObj>(Bitmap, OBJ_BITMAP);
    // Serves three kinds of request: a zero biBitCount fills in the header, null Bits fills in the
    // colour table, and otherwise rows are converted to the layout in Info.
    if (!b || !Info || Info->bmiHeader.biSize < 40) return 0;
    BITMAPINFOHEADER& h = Info->bmiHeader;
    if (h.biBitCount == 0) {
        // Fill in the header only.
        h.biWidth = b->Width;
        // The positive height describes the bitmap as bottom-up, whatever order its own bits have.
        h.biHeight = b->Height;
        h.biPlanes = 1;
        h.biBitCount = uint16_t(b->Bpp);
        h.biCompression = BI_RGB;
        h.biSizeImage = uint32_t(DibStride(b->Width, b->Bpp)) * uint32_t(b->Height);
        h.biClrUsed = 0;
        return b->Height;
    }
    int w, hh;
    bool topDown;
    int colors = CheckInfo(h, Usage, w, hh, topDown);
    // Rows are copied whole, without scaling or cropping, so the width has to match exactly.
    if (colors < 0 || w != b->Width) return 0;
    SyncSurface(b);
    // The table is written into the caller's memory behind the header, so Info must have room for
    // as many entries as CheckInfo counted.
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(Info) + h.biSize);
    if (colors > 0) {
        if (b->Bpp == h.biBitCount && !b->Colors.empty()) {
            for (int i = 0; i < colors; ++i)
                table[i] = size_t(i) < b->Colors.size() ? b->Colors[size_t(i)] : RGBQUAD{0, 0, 0, 0};
        } else if (h.biBitCount == 1) {
            table[0] = {0, 0, 0, 0};
            table[1] = {255, 255, 255, 0};
        } else {
            // A halftone table for conversions to 4 or 8 bits.
            HPALETTE pal = CreateHalftonePalette(nullptr);
            std::vector<PALETTEENTRY> e(256);
            GetPaletteEntries(pal, 0, 256, e.data());
            DeleteObject(pal);
            for (int i = 0; i < colors; ++i) {
                // For 4 bits the sixteen colours come from entries 0 to 9 and 246 to 251 of the
                // palette; for 8 bits index and entry are the same.
                const PALETTEENTRY& p = h.biBitCount == 4 ? e[i < 10 ? i : 236 + i] : e[size_t(i)];
                table[i] = {p.peBlue, p.peGreen, p.peRed, 0};
            }
        }
    }
    if (!Bits) return b->Height;
    if (hh != b->Height) hh = std::min(hh, b->Height);
    if (Start >= UINT(b->Height)) return 0;
    Lines = std::min<UINT>(Lines, UINT(b->Height) - Start);
    // A palette DIB asked for in its own layout keeps its indices: the rows are copied (a
    // trip through colours would merge entries that show the same colour).
    if (b->IsDIB && b->Bpp <= 8 && b->Bpp == h.biBitCount && h.biCompression == BI_RGB && !b->Colors.empty()) {
        // Drawing may still be in the surface alone; it has to reach the bits before their rows
        // are copied.
        SyncBits(b);
        const size_t stride = size_t(DibStride(b->Width, b->Bpp));
        for (UINT i = 0; i < Lines; ++i) {
            const int scan = int(Start + i);
            // The order follows the caller's layout while BitsRow follows the bitmap's own, so
            // rows are flipped when the two differ.
            const int y = topDown ? scan : b->Height - 1 - scan;
            std::memcpy(static_cast<uint8_t*>(Bits) + size_t(i) * stride, BitsRow(b, y), stride);
        }
        return int(Lines);
    }
    // Convert through a temporary DIB of the asked layout.
    BITMAPINFOHEADER th = h;
    // The temporary DIB is bottom-up and has the bitmap's full height; the caller's row order is
    // applied when the rows are copied out.
    th.biHeight = b->Height;
    std::vector<uint8_t> infoBuf(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + 12);
    std::memcpy(infoBuf.data(), &th, sizeof th);
    // Behind the header come the colour table, the three masks or nothing, depending on the
    // layout.
    std::memcpy(infoBuf.data() + sizeof th, table, (colors ? size_t(colors) * 4 : (h.biCompression == BI_BITFIELDS ? 12 : 0)));
    // The table was placed right after a plain header, so a longer size taken over from the caller
    // would make ColorTable look in the wrong place.
    reinterpret_cast<BITMAPINFOHEADER*>(infoBuf.data())->biSize = sizeof(BITMAPINFOHEADER);
    HBITMAP tmp = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(infoBuf.data()), Usage, nullptr, nullptr, 0);
    auto* t = Obj<TBitmapObj>(tmp, OBJ_BITMAP);
    if (!t) return 0;
    cairo_surface_flush(b->Surface);
    cairo_surface_flush(t->Surface);
    for (int y = 0; y < b->Height; ++y) std::memcpy(Row(t, y), Row(b, y), size_t(b->Width) * 4);
    cairo_surface_mark_dirty(t->Surface);
    t->BitsNewer = false;
    // A new section may count its bits as newer, but here the pixels were put into the surface.
    // SyncBits does nothing unless this flag is set.
    t->SurfaceNewer = true;
    SyncBits(t);
    int stride = t->Stride;
    for (UINT i = 0; i < Lines; ++i) {
        int scan = int(Start + i);                      // counted from the bottom
        int y = b->Height - 1 - scan;                   // image row
        // Output starts at the beginning of Bits whatever Start is: scan Start + i goes to row i.
        uint8_t* dst = static_cast<uint8_t*>(Bits) + size_t(i) * size_t(stride);
        if (topDown) {
            y = scan;
        }
        std::memcpy(dst, BitsRow(t, y), size_t(stride));
    }
    DeleteObject(tmp);
    return int(Lines);
}

LONG GetBitmapBits(HBITMAP Bitmap, LONG Size, void* Bits) {
    auto* b = Obj<TBitmapObj>(Bitmap, OBJ_BITMAP);
    if (!b) return 0;
    // One-bit device bitmaps are returned as stored, with rows aligned to 16 bits. Others come out
    // as 32-bit rows from the top, whatever their depth.
    if (b->Bpp == 1 && b->Colors.empty()) {
        SyncBits(b);
        LONG n = std::min<LONG>(Size, LONG(b->OwnBits.size()));
        if (Bits && n > 0) std::memcpy(Bits, b->OwnBits.data(), size_t(n));
        return n;
    }
    SyncSurface(b);
    cairo_surface_flush(b->Surface);
    LONG rowBytes = b->Width * 4;
    // The pixel limit of NewBitmap keeps this at 2^30 bytes or less, which fits a 32-bit LONG.
    LONG total = rowBytes * b->Height;
    LONG n = std::min(Size, total);
    if (!Bits || n <= 0) return 0;
    uint8_t* out = static_cast<uint8_t*>(Bits);
    // The last row may be cut short: with 40-byte rows and a Size of 100 the copies are 40, 40 and
    // 20 bytes.
    for (int y = 0; y < b->Height && LONG(y) * rowBytes < n; ++y)
        std::memcpy(out + size_t(y) * size_t(rowBytes), Row(b, y), size_t(std::min(rowBytes, n - y * rowBytes)));
    return n;
}

UINT GetDIBColorTable(HDC DC, UINT Start, UINT Count, RGBQUAD* Colors) {
    TDC* d = DCOf(DC);
    if (!d || !d->S.Bitmap || !Colors) return 0;
    auto& t = d->S.Bitmap->Colors;
    // Also covers bitmaps without a colour table, whose size is 0, and keeps the subtraction below
    // from wrapping.
    if (Start >= t.size()) return 0;
    Count = std::min<UINT>(Count, UINT(t.size()) - Start);
    std::copy_n(t.begin() + Start, Count, Colors);
    return Count;
}

UINT SetDIBColorTable(HDC DC, UINT Start, UINT Count, const RGBQUAD* Colors) {
    TDC* d = DCOf(DC);
    if (!d || !d->S.Bitmap || !Colors) return 0;
    TBitmapObj* b = d->S.Bitmap;
    if (Start >= b->Colors.size()) return 0;
    // Drawn pixels must be matched against the old colours before the table changes; afterwards
    // they would get different indices.
    SyncBits(b);
    Count = std::min<UINT>(Count, UINT(b->Colors.size()) - Start);
    std::copy_n(Colors, Count, b->Colors.begin() + Start);
    // The indices stay and their colours change, so the surface has to be decoded again.
    b->BitsNewer = true;
    return Count;
}

BOOL GdiFlush() {
    for (TBitmapObj* b : WithBits()) {
        // A program writes through its bits pointer without telling us. So drawing is brought into
        // the bits first, and then the bits count as changed, which makes the next use of the
        // surface decode them.
        SyncBits(b);
        b->BitsNewer = true;
    }
    return 1;
}

cairo_surface_t* GetBitmapSurface(HBITMAP Bitmap) {
    auto* b = Obj<TBitmapObj>(Bitmap, OBJ_BITMAP);
    if (!b) return nullptr;
    // Both steps have to come before the surface is marked newer: Quantize settles earlier drawing
    // at low depths, and SyncSurface brings in written bits. The surface still belongs to the
    // bitmap.
    Quantize(b);
    SyncSurface(b);
    if (b->SeparateBits()) b->SurfaceNewer = true;  // the caller may draw on it
    return b->Surface;
}

void* GetBitmapBitsPointer(HBITMAP Bitmap) {
    auto* b = Obj<TBitmapObj>(Bitmap, OBJ_BITMAP);
    // Bitmaps that live in the surface alone, such as the 32-bit ones of CreateBitmap, have no
    // pointer to give.
    if (!b || !b->Bits) return nullptr;
    if (b->SeparateBits()) {
        SyncBits(b);
        b->BitsNewer = true;  // the caller may write them
    } else {
        // Here the bits are the surface's own memory, so cairo has to finish its drawing and then
        // be told that the pixels may change.
        cairo_surface_flush(b->Surface);
        cairo_surface_mark_dirty(b->Surface);
    }
    return b->Bits;
}

void BitmapBitsChanged(HBITMAP Bitmap) {
    auto* b = Obj<TBitmapObj>(Bitmap, OBJ_BITMAP);
    if (!b) return;
    // Called after writing through the bits pointer. It only sets the flag; the decoding waits
    // until the surface is needed.
    if (b->SeparateBits()) b->BitsNewer = true;
    else cairo_surface_mark_dirty(b->Surface);
}

bool SaveBitmapToPng(HBITMAP Bitmap, const std::string& FileName) {
    auto* b = Obj<TBitmapObj>(Bitmap, OBJ_BITMAP);
    if (!b) return false;
    // Makes the file show the colours the bitmap really keeps, not the 24-bit ones it was drawn
    // with.
    Quantize(b);
    SyncSurface(b);
    return cairo_surface_write_to_png(b->Surface, FileName.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace tarvex
