// Brush sources and per-pixel raster operations on image surfaces.
#include <algorithm>
#include <cstring>
#include <cwchar>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "GdiInternal.h"

namespace tarvex::gdi {

namespace {

// 8x8 hatch patterns, one byte per row, most significant bit leftmost.
const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// Works on whole words, so an inverting code flips the top byte too. The last line drops that byte
// and puts FF in its place: R2_NOTCOPYPEN with P = 0xFF0000FF gives 0x00FFFF00, returned as
// 0xFFFFFF00. R2_NOP returns before that step and hands D back untouched. A code without its own
// case, R2_COPYPEN among them, yields P.
inline uint32_t Rop2Px(int Rop, uint32_t P, uint32_t D) {
    uint32_t r;
    switch (Rop) {
        case R2_BLACK: r = 0; break;
        case R2_NOTMERGEPEN: r = ~(P | D); break;
        case R2_MASKNOTPEN: r = ~P & D; break;
        case R2_NOTCOPYPEN: r = ~P; break;
        case R2_MASKPENNOT: r = P & ~D; break;
        case R2_NOT: r = ~D; break;
        case R2_XORPEN: r = P ^ D; break;
        case R2_NOTMASKPEN: r = ~(P & D); break;
        case R2_MASKPEN: r = P & D; break;
        case R2_NOTXORPEN: r = ~(P ^ D); break;
        case R2_NOP: return D;
        case R2_MERGENOTPEN: r = ~P | D; break;
        case R2_MERGEPENNOT: r = P | ~D; break;
        case R2_MERGEPEN: r = P | D; break;
        case R2_WHITE: r = 0xFFFFFF; break;
        default: r = P; break;
    }
    return (r & 0xFFFFFF) | 0xFF000000u;
}

// The stride counts bytes, so it is added to the byte pointer before the cast. Y is not checked,
// and the surface must have been flushed before the row is read or written.
inline uint32_t* PixelRow(cairo_surface_t* S, int Y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(S) +
                                       size_t(Y) * size_t(cairo_image_surface_get_stride(S)));
}

// The second half of direct pixel access: cairo has to be told which pixels changed behind its
// back, or it may go on using what it knew of them before.
void MarkDirty(cairo_surface_t* S, const std::vector<TRect>& Rects) {
    for (const TRect& r : Rects)
        cairo_surface_mark_dirty_rectangle(S, r.Left, r.Top, r.Width(), r.Height());
}

}  // namespace

// Wraps surface coordinates into the tile. In C++ the remainder takes the sign of the dividend, so
// a pixel left of or above the origin needs one tile added: X = 7, OrgX = 10, TileW = 8 gives -3,
// then 5. TileStride counts pixels here, not bytes, and a tile must be at least one pixel each
// way.
uint32_t TPaintSource::At(int X, int Y) const {
    if (!Tile) return Solid;
    int tx = (X - OrgX) % TileW, ty = (Y - OrgY) % TileH;
    if (tx < 0) tx += TileW;
    if (ty < 0) ty += TileH;
    return Tile[size_t(ty) * size_t(TileStride) + size_t(tx)];
}

// Wraps exactly as At does, so both look at the same cell of the tile. The mask has no padding:
// its rows are TileW entries long, not TileStride, and a zero entry is a gap.
bool TPaintSource::Transparent(int X, int Y) const {
    if (!TileMask) return false;
    int tx = (X - OrgX) % TileW, ty = (Y - OrgY) % TileH;
    if (tx < 0) tx += TileW;
    if (ty < 0) ty += TileH;
    return TileMask[size_t(ty) * size_t(TileW) + size_t(tx)] == 0;
}

// Turns a brush into something that can be asked for a colour at any pixel; false means there is
// nothing to paint with. Out.Tile and Out.TileMask point into Out's own Storage and MaskStorage,
// so they hold only while those vectors live and are not resized.
bool BrushSource(TDC* D, TBrushObj* B, TPaintSource& Out, bool HonourBkMode) {
    if (!B || B->Style == BS_NULL) return false;
    // The tile is anchored in surface coordinates, so the brush origin moves along with the DC's
    // own origin on the surface.
    Out.OrgX = D->DcOrg.X + D->S.BrushOrg.X;
    Out.OrgY = D->DcOrg.Y + D->S.BrushOrg.Y;
    // The stock DC brush is recognised by identity, because its colour belongs to the DC's state
    // and not to the shared brush object.
    bool dcBrush = B == Obj<TBrushObj>(GetStockObject(DC_BRUSH), OBJ_BRUSH);
    COLORREF color = MapForTarget(D, dcBrush ? D->S.DCBrushColor : B->Color);
    if (B->Style == BS_SOLID) {
        Out.Solid = ToPixel(color);
        return true;
    }
    if (B->Style == BS_HATCHED) {
        // Without HonourBkMode the gaps of a hatch are always filled with the background colour,
        // whatever the DC's mode. Only a transparent hatch gets a mask, and a null TileMask later
        // means that no pixel is skipped.
        bool opaque = !HonourBkMode || D->S.BkMode == OPAQUE;
        uint32_t on = ToPixel(color), off = ToPixel(MapForTarget(D, D->S.BkColor));
        Out.Storage.resize(64);
        if (!opaque) Out.MaskStorage.resize(64);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Bit 7 is the leftmost pixel: row 1 of HS_FDIAGONAL is 0x40, and only x = 1
                // shifts its set bit down to bit 0. B->Hatch indexes the table directly, so it
                // must be 0 to 5.
                bool set = (kHatch[B->Hatch][y] >> (7 - x)) & 1;
                Out.Storage[size_t(y * 8 + x)] = set ? on : off;
                if (!opaque) Out.MaskStorage[size_t(y * 8 + x)] = set;
            }
        Out.Tile = Out.Storage.data();
        Out.TileW = Out.TileH = Out.TileStride = 8;
        if (!opaque) Out.TileMask = Out.MaskStorage.data();
        return true;
    }
    if (B->Pattern) {
        // Drawing that cairo still holds back for the pattern has to reach memory before its
        // pixels are read.
        cairo_surface_flush(B->Pattern);
        int w = cairo_image_surface_get_width(B->Pattern), h = cairo_image_surface_get_height(B->Pattern);
        Out.Storage.resize(size_t(w) * size_t(h));
        uint32_t fg = ToPixel(MapForTarget(D, D->S.TextColor)), bg = ToPixel(MapForTarget(D, D->S.BkColor));
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = PixelRow(B->Pattern, y);
            for (int x = 0; x < w; ++x) {
                uint32_t p = row[x] | 0xFF000000u;
                // A monochrome pattern carries no colours of its own: black pixels take the DC's
                // text colour and all others its background colour, as they are at this moment.
                if (B->MonoPattern) p = (p & 0xFFFFFF) ? bg : fg;
                Out.Storage[size_t(y * w + x)] = p;
            }
        }
        Out.Tile = Out.Storage.data();
        Out.TileW = w;
        Out.TileH = h;
        Out.TileStride = w;
        return true;
    }
    return false;
}

namespace {

// wmemset counts in wide characters, so with a two-byte wchar_t the fill in Rop2Pixels would cover
// only half of each run.
static_assert(sizeof(wchar_t) == sizeof(uint32_t), "a pixel is filled as one wide character");

// Does no clipping, flushing or marking: R must already lie inside the surface, and the callers
// put the flush before and the dirty mark after.
void Rop2Pixels(cairo_surface_t* S, const TRect& R, const TPaintSource& Src, int Rop) {
    // The surface's rows are found once: a vertical line is one pixel per row.
    unsigned char* const data = cairo_image_surface_get_data(S);
    const size_t stride = size_t(cairo_image_surface_get_stride(S));
    for (int y = R.Top; y < R.Bottom; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        // A plain copy of one colour need not read the destination, so it bypasses Rop2Px. That
        // also means Solid is stored as it is, with no FF forced into its top byte.
        if (!Src.Tile && Rop == R2_COPYPEN) {
            // The C library's wide fill stores as wide as the processor allows; a grid's
            // backgrounds are most of the pixels a repaint writes. A narrow piece, a grid
            // line's pixel a row, is not worth the call.
            if (R.Right - R.Left > 8)
                wmemset(reinterpret_cast<wchar_t*>(row + R.Left), static_cast<wchar_t>(Src.Solid),
                        size_t(R.Right - R.Left));
            else
                for (int x = R.Left; x < R.Right; ++x) row[x] = Src.Solid;
            continue;
        }
        for (int x = R.Left; x < R.Right; ++x) {
            // A gap keeps the destination pixel under every Rop, not just a copy. Testing TileMask
            // first spares solid and opaque sources the call for each pixel.
            if (Src.TileMask && Src.Transparent(x, y)) continue;
            row[x] = Rop2Px(Rop, Src.At(x, y), row[x]);
        }
    }
}

}  // namespace

// Takes the rectangles as surface pixels and does not clip them, so the caller must. They should
// not overlap when Rop reads the destination: with R2_XORPEN a pixel lying in two of them would be
// changed and then changed back.
void Rop2Rects(TDC* D, const std::vector<TRect>& Rects, const TPaintSource& Src, int Rop) {
    if (Rects.empty() || Rop == R2_NOP) return;
    cairo_surface_t* s = D->Surface;
    cairo_surface_flush(s);
    for (const TRect& r : Rects) Rop2Pixels(s, r, Src, Rop);
    MarkDirty(s, Rects);
    Drawn(D);
}

namespace {

// Paints each piece of Area inside the DC's clip straight onto its surface: the surface is
// flushed before the first piece, each piece marked dirty after it.
template <class F>
void EachClipPiece(TDC* D, const TRect& Area, F&& Paint) {
    cairo_surface_t* s = D->Surface;
    bool any = false;
    // D->Eff is read as it stands, without a look at EffValid, so it has to be up to date before
    // the call.
    for (const TRect& e : D->Eff) {
        // A clip rectangle of 0,0 to 100,50 and an Area of 90,40 to 120,60 meet in 90,40 to
        // 100,50. When the two are apart, a left edge lands at or beyond the right one, or a top
        // at or beyond the bottom, and the piece is skipped.
        const TRect i{std::max(e.Left, Area.Left), std::max(e.Top, Area.Top), std::min(e.Right, Area.Right),
                      std::min(e.Bottom, Area.Bottom)};
        if (i.IsEmpty()) continue;
        if (!any) cairo_surface_flush(s);
        any = true;
        Paint(i);
        cairo_surface_mark_dirty_rectangle(s, i.Left, i.Top, i.Width(), i.Height());
    }
    // An Area wholly outside the clip leaves the surface alone: no flush, no dirty mark and no
    // call to Drawn.
    if (any) Drawn(D);
}

}  // namespace

// Does for one rectangle what Rop2Rects does for a list, but clips as it goes and so needs no
// vector of pieces.
void Rop2Clipped(TDC* D, const TRect& R, const TPaintSource& Src, int Rop) {
    if (R.IsEmpty() || Rop == R2_NOP) return;
    EachClipPiece(D, R, [&](const TRect& I) { Rop2Pixels(D->Surface, I, Src, Rop); });
}

// Applies Rop wherever Mask is set. The mask's first pixel belongs to Bounds.Left, Bounds.Top, and
// it is read as one byte per pixel, so it must be an A8 surface that covers the clipped part of
// Bounds.
void Rop2Mask(TDC* D, cairo_surface_t* Mask, TRect Bounds, const TPaintSource& Src, int Rop) {
    if (Rop == R2_NOP) return;
    std::vector<TRect> rects = ClipRects(D, Bounds);
    if (rects.empty()) return;
    cairo_surface_flush(Mask);
    cairo_surface_t* s = D->Surface;
    cairo_surface_flush(s);
    const unsigned char* m = cairo_image_surface_get_data(Mask);
    int ms = cairo_image_surface_get_stride(Mask);
    for (const TRect& r : rects) {
        for (int y = r.Top; y < r.Bottom; ++y) {
            uint32_t* row = PixelRow(s, y);
            const unsigned char* mrow = m + size_t(y - Bounds.Top) * size_t(ms);
            for (int x = r.Left; x < r.Right; ++x) {
                // The mask is a yes or no at half coverage, with no blending: 127 leaves the pixel
                // alone and 128 applies the full operation.
                if (mrow[x - Bounds.Left] < 128) continue;
                if (Src.TileMask && Src.Transparent(x, y)) continue;
                row[x] = Rop2Px(Rop, Src.At(x, y), row[x]);
            }
        }
    }
    MarkDirty(s, rects);
    Drawn(D);
}

#if defined(__SSE2__)
namespace {

// x * y / 255 in each sixteen-bit lane, rounded as pixman rounds it.
inline __m128i MulUn8(__m128i X, __m128i Y) {
    return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(X, Y), _mm_set1_epi16(0x80)), _mm_set1_epi16(0x101));
}

}  // namespace
#endif

// Each channel, the top byte included, becomes Src * cover + Dst * (255 - cover), over 255. Dst's
// weight ignores Src's top byte, so the blend is right for an opaque Src, which is what the
// callers here pass. The SSE2 loop takes four pixels at a time and the plain loop the rest; both
// round alike, so a pixel's result does not depend on which one handled it.
void CoverRow(uint32_t* Dst, const uint8_t* Cover, int N, uint32_t Src) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), ff = _mm_set1_epi16(0xFF);
    const __m128i src4 = _mm_set1_epi32(int(Src));
    const __m128i src16 = _mm_unpacklo_epi8(src4, zero);
    for (; x + 4 <= N; x += 4) {
        uint32_t m;
        // Four cover bytes are read as one word, so that fully clear and fully covered groups are
        // settled with a single comparison. The copy works at any alignment.
        std::memcpy(&m, Cover + x, 4);
        if (m == 0) continue;
        if (m == 0xFFFFFFFFu) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + x), src4);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dst + x));
        // Repeats each cover byte once per channel: bytes a, b, c, d become a a a a b b b b in mLo
        // and c c c c d d d d in mHi, matching the two pixels that each half of d unpacks to.
        const __m128i m16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(m)), zero);
        const __m128i m2 = _mm_unpacklo_epi16(m16, m16);
        const __m128i mLo = _mm_unpacklo_epi32(m2, m2), mHi = _mm_unpackhi_epi32(m2, m2);
        const __m128i s = _mm_packus_epi16(MulUn8(src16, mLo), MulUn8(src16, mHi));
        // For a value from 0 to 255, xor with 0xFF equals 255 minus that value, which is the
        // weight left for the destination.
        const __m128i k = _mm_packus_epi16(MulUn8(_mm_unpacklo_epi8(d, zero), _mm_xor_si128(mLo, ff)),
                                           MulUn8(_mm_unpackhi_epi8(d, zero), _mm_xor_si128(mHi, ff)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + x), _mm_adds_epu8(s, k));
    }
#endif
    // The same rounding as MulUn8, one channel at a time: 200 and 100 give t = 20128, then (20128
    // + 78) >> 8 = 78.
    auto mul = [](uint32_t A, uint32_t B) {
        const uint32_t t = A * B + 0x80;
        return (t + (t >> 8)) >> 8;
    };
    for (; x < N; ++x) {
        const uint32_t m = Cover[x];
        if (m == 0) continue;
        const uint32_t d = Dst[x];
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            // Neither product can exceed its own weight, m or 255 - m, so the sum stays within 255
            // and the min below is only a guard.
            const uint32_t c = mul((Src >> shift) & 0xFF, m) + mul((d >> shift) & 0xFF, 255 - m);
            out |= std::min(c, 255u) << shift;
        }
        Dst[x] = out;
    }
}

// Out borrows the pixels of A8: Bits is good only while that surface lives, and drawing on it
// again changes what Out shows. Any format but A8 is refused.
bool CoverageOf(cairo_surface_t* A8, TCoverage& Out) {
    if (!A8 || cairo_image_surface_get_format(A8) != CAIRO_FORMAT_A8) return false;
    cairo_surface_flush(A8);
    Out.Bits = cairo_image_surface_get_data(A8);
    Out.Stride = cairo_image_surface_get_stride(A8);
    Out.Width = cairo_image_surface_get_width(A8);
    Out.Height = cairo_image_surface_get_height(A8);
    return Out.Bits != nullptr;
}

// Draws one coverage in Color with its top-left at (X, Y) on the surface. Clip, when given,
// narrows the area further than the DC's own clip does. Surfaces other than the two 32-bit formats
// are left untouched.
void CoverageOver(TDC* D, const TCoverage& Coverage, int X, int Y, const TRect* Clip, COLORREF Color) {
    cairo_surface_t* s = D->Surface;
    const cairo_format_t f = cairo_image_surface_get_format(s);
    if (!Coverage.Bits || (f != CAIRO_FORMAT_ARGB32 && f != CAIRO_FORMAT_RGB24)) return;
    TRect area{X, Y, X + Coverage.Width, Y + Coverage.Height};
    if (Clip)
        area = {std::max(area.Left, Clip->Left), std::max(area.Top, Clip->Top), std::min(area.Right, Clip->Right),
                std::min(area.Bottom, Clip->Bottom)};
    // Must come before the prefetch, whose row offset is sensible only once the area is known to
    // lie inside the coverage.
    if (area.IsEmpty()) return;
    // A text's coverage is seldom still in the cache when it is drawn again: all its rows
    // are asked for at once rather than one miss after another.
    const uint8_t* first = Coverage.Bits + size_t(area.Top - Y) * size_t(Coverage.Stride);
    const size_t bytes = size_t(area.Height()) * size_t(Coverage.Stride);
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(first + at);
    // A COLORREF has red in its low byte and a pixel has it in bits 16 to 23, so the bytes are
    // placed one by one: red 0x12, green 0x34, blue 0x56 gives 0xFF123456. Color is used as given,
    // with no MapForTarget.
    const uint32_t src = 0xFF000000u | uint32_t(GetRValue(Color)) << 16 | uint32_t(GetGValue(Color)) << 8 |
                         uint32_t(GetBValue(Color));
    EachClipPiece(D, area, [&](const TRect& I) {
        for (int y = I.Top; y < I.Bottom; ++y)
            CoverRow(PixelRow(s, y) + I.Left, Coverage.Bits + size_t(y - Y) * size_t(Coverage.Stride) + (I.Left - X),
                     I.Width(), src);
    });
}

namespace {

// Lays Src through K's coverage with its top-left at (CX, CY) on the pixels (Bits, Stride bytes a
// row), within I: copied from K's kept pixels where the pixels beneath are all one colour.
void LayKept(TKeptCoverage& K, uint8_t* Bits, size_t Stride, int CX, int CY, const TRect& I, uint32_t Src) {
    // K remembers one finished blend, for the last text colour and background it met. Text on a
    // plain background then costs a copy instead of a blend for every pixel.
    const TCoverage& c = K.Coverage;
    const int l = std::max(I.Left, CX), r = std::min(I.Right, CX + c.Width);
    const int t = std::max(I.Top, CY), b = std::min(I.Bottom, CY + c.Height);
    if (l >= r || t >= b) return;
    const int n = r - l;
    const auto row = [&](int Y) { return reinterpret_cast<uint32_t*>(Bits + size_t(Y) * Stride) + l; };
    const uint32_t under = row(t)[0];
    // Collects every bit in which some pixel departs from the first one; it stays zero only when
    // all of them are equal, top byte included.
    uint32_t differ = 0;
    for (int y = t; y < b; ++y) {
        const uint32_t* d = row(y);
        for (int x = 0; x < n; ++x) differ |= d[x] ^ under;
    }
    // Over a mixed background the blend is done in place, and what K keeps is left for a later
    // call.
    if (differ) {
        for (int y = t; y < b; ++y) CoverRow(row(y), c.Bits + size_t(y - CY) * size_t(c.Stride) + (l - CX), n, Src);
        return;
    }
    // Rows of K.Over are Stride pixels long, like the coverage's rows of bytes, so the same offset
    // finds a pixel in either. The buffer is allocated once and reused, so the coverage must not
    // grow afterwards.
    const size_t all = size_t(c.Stride) * size_t(c.Height);
    if (!K.Over || K.Src != Src || K.Under != under) {
        if (!K.Over) K.Over = std::make_unique<uint32_t[]>(all);
        std::fill_n(K.Over.get(), all, under);
        // Blends the whole coverage and not just the part in view, because the next call with the
        // same colours may be clipped differently.
        for (int y = 0; y < c.Height; ++y)
            CoverRow(K.Over.get() + size_t(y) * size_t(c.Stride), c.Bits + size_t(y) * size_t(c.Stride), c.Width, Src);
        K.Src = Src;
        K.Under = under;
    }
    // Copying the uncovered pixels as well is harmless, since they hold the background colour that
    // is already there.
    for (int y = t; y < b; ++y) {
        const uint32_t* from = K.Over.get() + size_t(y - CY) * size_t(c.Stride) + (l - CX);
        uint32_t* to = row(y);
        for (int x = 0; x < n; ++x) to[x] = from[x];
    }
}

}  // namespace

// Draws N coverages in one go, each at (X, Y) plus its own offset. Box is relative to (X, Y) too,
// and whatever sticks out of it is cut off. Each Kept is dereferenced unchecked, so none may be
// null.
void CoveragesOver(TDC* D, const TPlacedCoverage* Covers, size_t N, int X, int Y, const TRect& Box, const TRect* Clip,
                   COLORREF Color) {
    cairo_surface_t* s = D->Surface;
    const cairo_format_t f = cairo_image_surface_get_format(s);
    if (N == 0 || (f != CAIRO_FORMAT_ARGB32 && f != CAIRO_FORMAT_RGB24)) return;
    TRect area{X + Box.Left, Y + Box.Top, X + Box.Right, Y + Box.Bottom};
    if (Clip)
        area = {std::max(area.Left, Clip->Left), std::max(area.Top, Clip->Top), std::min(area.Right, Clip->Right),
                std::min(area.Bottom, Clip->Bottom)};
    if (area.IsEmpty()) return;
    const uint32_t src = 0xFF000000u | uint32_t(GetRValue(Color)) << 16 | uint32_t(GetGValue(Color)) << 8 |
                         uint32_t(GetBValue(Color));
    EachClipPiece(D, area, [&](const TRect& I) {
        uint8_t* bits = cairo_image_surface_get_data(s);
        const size_t stride = size_t(cairo_image_surface_get_stride(s));
        // Order matters where coverages overlap: a later one finds the earlier one's pixels
        // beneath it, and LayKept then blends instead of copying.
        for (size_t k = 0; k < N; ++k) LayKept(*Covers[k].Kept, bits, stride, X + Covers[k].X, Y + Covers[k].Y, I, src);
    });
}

// The cairo counterpart of BrushSource, for contexts whose user space is logical. The caller owns
// the result and must destroy it; null means nothing to paint.
cairo_pattern_t* BrushPattern(TDC* D, TBrushObj* B, bool HonourBkMode) {
    if (!B || B->Style == BS_NULL) return nullptr;
    if (B->Style == BS_SOLID) {
        bool dcBrush = B == Obj<TBrushObj>(GetStockObject(DC_BRUSH), OBJ_BRUSH);
        COLORREF c = MapForTarget(D, dcBrush ? D->S.DCBrushColor : B->Color);
        return cairo_pattern_create_rgb(GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
    }
    TPaintSource src;
    if (!BrushSource(D, B, src, HonourBkMode)) return nullptr;
    // The tile as an ARGB32 surface, transparent in the gaps of a transparent hatch.
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, src.TileW, src.TileH);
    cairo_surface_flush(tile);
    for (int y = 0; y < src.TileH; ++y) {
        uint32_t* row = PixelRow(tile, y);
        for (int x = 0; x < src.TileW; ++x) {
            size_t i = size_t(y * src.TileW + x);
            bool gap = src.TileMask && !src.TileMask[i];
            // ARGB32 pixels are premultiplied, so a gap has to be zero in all four channels and
            // not merely in the top byte.
            row[x] = gap ? 0 : (src.Storage[i] | 0xFF000000u);
        }
    }
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
    // The pattern holds its own reference to the tile, so this only gives up the local one.
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    // User space is logical; the tile's (0,0) sits on the brush origin of the device. On a
    // printer a hatch keeps the size it has on the screen, eight screen pixels.
    cairo_matrix_t m;
    // At 600 dots per inch k is 6.25, so the eight cells of a hatch span 50 device pixels.
    const double k = B->Style == BS_HATCHED && D->Kind == dkPrinter ? D->DpiX / 96.0 : 1.0;
    cairo_matrix_init_scale(&m, 1 / k, 1 / k);
    // A pattern matrix leads from user space to the tile, and the translation added last acts
    // first: the origin is subtracted, then the result divided by k. With k = 6.25 a point 50
    // pixels from the brush origin lands on 8, the start of the next repeat.
    cairo_matrix_translate(&m, D->Off.X - D->DcOrg.X - D->S.BrushOrg.X, D->Off.Y - D->DcOrg.Y - D->S.BrushOrg.Y);
    cairo_pattern_set_matrix(p, &m);
    return p;
}

// Rects must be clipped already. A raster surface gets its pixels written directly and honours
// Rop; elsewhere the rectangles are filled through cairo, where Rop plays no part.
void FillSurfaceRects(TDC* D, const std::vector<TRect>& Rects, TBrushObj* B, int Rop,
                      bool HonourBkMode) {
    if (Rects.empty()) return;
    if (IsRaster(D)) {
        TPaintSource src;
        if (!BrushSource(D, B, src, HonourBkMode)) return;
        Rop2Rects(D, Rects, src, Rop);
        return;
    }
    cairo_pattern_t* p = BrushPattern(D, B, HonourBkMode);
    if (!p) return;
    cairo_save(D->Cr);
    cairo_identity_matrix(D->Cr);
    cairo_pattern_t* q = p;
    cairo_matrix_t m;
    cairo_pattern_get_matrix(q, &m);
    // BrushPattern allowed for a user space shifted by D->Off. The rectangles are drawn under the
    // identity matrix, so that shift is taken out again here, or the tile would sit off its
    // origin.
    cairo_matrix_translate(&m, -D->Off.X, -D->Off.Y);
    cairo_pattern_set_matrix(q, &m);
    for (const TRect& r : Rects) cairo_rectangle(D->Cr, r.Left, r.Top, r.Width(), r.Height());
    cairo_set_source(D->Cr, q);
    cairo_fill(D->Cr);
    cairo_restore(D->Cr);
    // The context took its own reference in cairo_set_source, so this drops the one that
    // BrushPattern handed over.
    cairo_pattern_destroy(p);
}

// Adds the clipping that FillSurfaceRects leaves to its caller: Rop2Clipped does it on a raster
// surface, ClipRects elsewhere.
void FillSurfaceRect(TDC* D, const TRect& SurfaceRect, TBrushObj* B, int Rop, bool HonourBkMode) {
    if (IsRaster(D)) {
        TPaintSource src;
        if (BrushSource(D, B, src, HonourBkMode)) Rop2Clipped(D, SurfaceRect, src, Rop);
        return;
    }
    FillSurfaceRects(D, ClipRects(D, SurfaceRect), B, Rop, HonourBkMode);
}

}  // namespace tarvex::gdi
