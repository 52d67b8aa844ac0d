// Block transfers with ternary raster operations, stretching and monochrome conversions.
#include <algorithm>
#include <cstring>

#include "MetafileInternal.h"

namespace tarvex {

using namespace gdi;

namespace {

// Combines source, pattern and destination pixels with ternary raster codes, and ends with plain
// integer rectangle arithmetic. The blit entry points record the call when the destination DC has
// a recorder, then meet in Transfer; the DIB functions get there by wrapping the caller's bits in
// a temporary bitmap. For a raster destination, Transfer clips first, samples the source for the
// visible window only, and then computes each pixel with Rop3Px. Other destinations are painted
// through cairo. DrawArgbPixels goes its own way, blending with alpha through the destination's
// cairo context.
inline uint32_t Rop3Px(uint8_t Code, uint32_t P, uint32_t S, uint32_t D) {
    uint32_t r;
    switch (Code) {
        case 0xCC: r = S; break;
        case 0x33: r = ~S; break;
        case 0x88: r = S & D; break;
        case 0xEE: r = S | D; break;
        case 0x66: r = S ^ D; break;
        case 0x44: r = S & ~D; break;
        case 0x11: r = ~(S | D); break;
        case 0xBB: r = ~S | D; break;
        case 0x22: r = ~S & D; break;
        case 0xC0: r = P & S; break;
        case 0xB8: r = (P & ~S) | (S & D); break;  // copy source where the mask is set
        case 0xE2: r = (D & ~S) | (P & S); break;
        default: {
            r = 0;
            // Bit i of Code is the result wherever P, S and D equal bits 2, 1 and 0 of i. 0x5A has
            // bits 1, 3, 4 and 6 set: the first two give D where P is 0, the others ~D where P is
            // 1, so the sum is P ^ D.
            for (int i = 0; i < 8; ++i)
                if ((Code >> i) & 1) r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
        }
    }
    // The complements also flip the top byte, so it is set to opaque again whatever the code did.
    return (r & 0xFFFFFF) | 0xFF000000u;
}

// Compares the result bits for S = 1 (2, 3, 6, 7) with those for S = 0 (0, 1, 4, 5); if they
// agree, the source has no influence. 0xCC gives 0x33 against 0, so it needs a source; 0x5A gives
// 0x12 twice, so it does not.
inline bool UsesSource(uint8_t Code) { return ((Code >> 2) & 0x33) != (Code & 0x33); }
// The same test for P: the high four bits hold the results for P = 1, the low four those for P =
// 0. 0xF0 depends on the pattern, 0xCC does not.
inline bool UsesPattern(uint8_t Code) { return ((Code >> 4) & 0x0F) != (Code & 0x0F); }

// The stride counts bytes and may exceed four times the width, so it is applied before the cast. Y
// is not checked: callers keep it within the surface.
inline uint32_t* Row(cairo_surface_t* S, int Y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(S) + size_t(Y) * size_t(cairo_image_surface_get_stride(S)));
}

// The source pixels of a transfer, resampled to the destination size, in the destination's
// colour terms (monochrome conversions done), for the window (OX, OY, W, H) of the
// destination rectangle only: a transfer costs what it can show, however large it is.
// Valid marks pixels that came from inside the source surface.
struct TSourceImage {
    // Set by the caller before sampling. OX and OY count from the top-left of the whole
    // destination rectangle, not from the surface.
    int OX = 0, OY = 0, W = 0, H = 0;
    std::vector<uint32_t> Px;
    std::vector<uint8_t> Valid;
};

// Sizes arrive as positive magnitudes with mirroring passed separately, and DW and DH are
// divisors, so none may be zero. Fails only when the source has no 32-bit image surface.
bool SampleSource(TDC* Dst, TDC* Src, int XSrc, int YSrc, int SW, int SH, int DW, int DH, bool FlipX, bool FlipY,
                  TSourceImage& Out) {
    if (!IsRaster(Src)) return false;
    Quantize(Src->S.Bitmap);
    SyncSurface(Src->S.Bitmap);
    cairo_surface_t* s = Src->Surface;
    // cairo may still hold pending drawing; its pixels can be read directly only after a flush.
    cairo_surface_flush(s);
    int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
    int sx0 = XSrc + Src->Off.X, sy0 = YSrc + Src->Off.Y;
    const int OW = Out.W, OH = Out.H;
    Out.Px.assign(size_t(OW) * size_t(OH), 0);
    Out.Valid.assign(size_t(OW) * size_t(OH), 0);
    // A copy at the same size needs no filter and keeps its exact pixel values.
    bool halftone = Dst->S.StretchMode == HALFTONE && (SW != DW || SH != DH);
    bool srcMono = IsMonoTarget(Src), dstMono = IsMonoTarget(Dst);
    uint32_t fg = ToPixel(MapForTarget(Dst, Dst->S.TextColor)), bg = ToPixel(MapForTarget(Dst, Dst->S.BkColor));
    uint32_t srcBk = ToPixel(Src->S.BkColor) & 0xFFFFFF;
    std::vector<uint32_t> smooth;
    if (halftone) {
        // Let cairo filter the scaled copy of the window.
        cairo_surface_t* tmp = cairo_image_surface_create(CAIRO_FORMAT_RGB24, OW, OH);
        cairo_t* cr = cairo_create(tmp);
        // Places the scaled source so that the window starts at pixel 0 of tmp. With SW = 100, DW
        // = 200 and OX = 50, source column 25 lands at 25 * 2 - 50 = 0; mirrored, column 75 lands
        // at 200 - 50 - 150 = 0.
        cairo_translate(cr, (FlipX ? DW : 0) - Out.OX, (FlipY ? DH : 0) - Out.OY);
        cairo_scale(cr, (FlipX ? -1.0 : 1.0) * DW / SW, (FlipY ? -1.0 : 1.0) * DH / SH);
        cairo_set_source_surface(cr, s, -sx0, -sy0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // Repeats the edge pixels, so the filter does not mix transparent black into the border.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(tmp);
        smooth.resize(size_t(OW) * size_t(OH));
        // The surface's rows may be padded while smooth is packed, hence a copy row by row.
        for (int y = 0; y < OH; ++y) std::memcpy(&smooth[size_t(y) * size_t(OW)], Row(tmp, y), size_t(OW) * 4);
        cairo_surface_destroy(tmp);
    }
    std::vector<int> mapX(static_cast<size_t>(OW)), mapY(static_cast<size_t>(OH));
    for (int i = 0; i < OW; ++i) {
        // Takes the source pixel under the centre of each destination pixel. Stretching 2 to 4
        // gives 0, 0, 1, 1; shrinking 4 to 2 gives 1 and 3. The products are formed in 64 bits.
        int k = int((int64_t(2 * int64_t(i + Out.OX) + 1) * SW) / (2 * int64_t(DW)));
        mapX[size_t(i)] = sx0 + (FlipX ? SW - 1 - k : k);
    }
    for (int j = 0; j < OH; ++j) {
        int k = int((int64_t(2 * int64_t(j + Out.OY) + 1) * SH) / (2 * int64_t(DH)));
        mapY[size_t(j)] = sy0 + (FlipY ? SH - 1 - k : k);
    }
    for (int j = 0; j < OH; ++j) {
        int y = mapY[size_t(j)];
        // Skipped pixels keep Valid at 0, and Transfer then leaves the destination alone there.
        if (y < 0 || y >= sh) continue;
        const uint32_t* row = Row(s, y);
        for (int i = 0; i < OW; ++i) {
            int x = mapX[size_t(i)];
            if (x < 0 || x >= sw) continue;
            uint32_t p = halftone ? smooth[size_t(j) * size_t(OW) + size_t(i)] : row[x];
            // From monochrome to colour, black takes the destination's text colour and anything
            // else its background colour. The other way, pixels equal to the source DC's
            // background become white and the rest black. Between two targets of the same sort,
            // pixels pass unchanged.
            if (srcMono && !dstMono) p = (p & 0xFFFFFF) ? bg : fg;
            else if (!srcMono && dstMono) p = (p & 0xFFFFFF) == srcBk ? 0xFFFFFFFF : 0xFF000000;
            size_t at = size_t(j) * size_t(OW) + size_t(i);
            Out.Px[at] = p | 0xFF000000u;
            Out.Valid[at] = 1;
        }
    }
    return true;
}

// Mask: null, or a monochrome bitmap sampled 1:1 at (XMask, YMask).
BOOL Transfer(HDC Dest, int X, int Y, int W, int H, HDC Source, int XSrc, int YSrc, int SW, int SH, DWORD Rop,
              TBitmapObj* Mask, int XMask, int YMask) {
    TDC* d = DCOf(Dest);
    if (!d) return 0;
    // The third byte of Rop is the code, and with a mask the top byte is the code for its zero
    // bits. 0xAACC0020 copies the source where the mask is set and keeps the destination
    // elsewhere.
    uint8_t fore = uint8_t(Rop >> 16), back = Mask ? uint8_t(Rop >> 24) : fore;
    bool needSrc = UsesSource(fore) || UsesSource(back);
    // Source is looked up only if a code depends on it, so a pattern fill may pass a null source
    // DC.
    TDC* s = needSrc ? DCOf(Source) : nullptr;
    if (needSrc && !s) return 0;
    if (W == 0 || H == 0 || (needSrc && (SW == 0 || SH == 0))) return 1;
    if (FarCopyArguments({X, Y, W, H, XSrc, YSrc, SW, SH})) return 0;
    // Two negative extents cancel out: only differing signs mirror. The rectangles are then
    // normalised, so X = 10 with W = -4 becomes dx = 6, dw = 4.
    bool flipX = (W < 0) != (SW < 0), flipY = (H < 0) != (SH < 0);
    int dx = std::min(X, X + W), dy = std::min(Y, Y + H), dw = std::abs(W), dh = std::abs(H);
    int sx = std::min(XSrc, XSrc + SW), sy = std::min(YSrc, YSrc + SH), sw = std::abs(SW), sh = std::abs(SH);
    if (!needSrc) { sw = dw; sh = dh; }
    // Prepare also returns false when the source's clip is empty, but that clip does not limit
    // reading. Only a missing cairo context stops the transfer.
    if (s && !Prepare(s) && !s->Cr) return 0;
    if (!Prepare(d)) return 1;
    TRect dr{dx + d->Off.X, dy + d->Off.Y, dx + dw + d->Off.X, dy + dh + d->Off.Y};
    std::vector<TRect> rects = ClipRects(d, dr);
    if (rects.empty()) return 1;

    if (!IsRaster(d)) {
        // Vector devices take plain copies (what printing and recording need).
        if (!s || !IsRaster(s)) return 1;
        cairo_t* cr = d->Cr;
        cairo_save(cr);
        // These are logical coordinates because the context already carries the DC's offset; the
        // source position needs its own Off added, since it addresses the surface.
        cairo_rectangle(cr, dx, dy, dw, dh);
        cairo_clip(cr);
        cairo_translate(cr, flipX ? dx + dw : dx, flipY ? dy + dh : dy);
        cairo_scale(cr, (flipX ? -1.0 : 1.0) * dw / sw, (flipY ? -1.0 : 1.0) * dh / sh);
        cairo_set_source_surface(cr, s->Surface, -(sx + s->Off.X), -(sy + s->Off.Y));
        cairo_pattern_set_filter(cairo_get_source(cr), d->S.StretchMode == HALFTONE ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        cairo_restore(cr);
        return 1;
    }

    // Only the visible part of the destination is worked out.
    TRect vis = rects.front();
    // The bounding box of the visible rectangles sizes all the buffers below. Gaps between the
    // rectangles are sampled but not written.
    for (const TRect& r : rects) {
        vis.Left = std::min(vis.Left, r.Left);
        vis.Top = std::min(vis.Top, r.Top);
        vis.Right = std::max(vis.Right, r.Right);
        vis.Bottom = std::max(vis.Bottom, r.Bottom);
    }
    const int vw = vis.Width();
    TSourceImage src;
    src.OX = vis.Left - dr.Left;
    src.OY = vis.Top - dr.Top;
    src.W = vw;
    src.H = vis.Height();
    // The source is copied out completely before the first destination pixel is written, so a blit
    // within one surface may overlap itself.
    if (needSrc && !SampleSource(d, s, sx, sy, sw, sh, dw, dh, flipX, flipY, src)) return 0;
    TPaintSource pat;
    bool needPat = UsesPattern(fore) || UsesPattern(back);
    if (needPat && !BrushSource(d, d->S.Brush, pat, false)) pat.Solid = 0xFF000000;
    std::vector<uint8_t> maskBits;
    if (Mask) {
        SyncSurface(Mask);
        cairo_surface_flush(Mask->Surface);
        // Positions outside the mask bitmap stay 0 and therefore use the back code.
        maskBits.assign(size_t(vw) * size_t(vis.Height()), 0);
        for (int j = 0; j < vis.Height(); ++j) {
            int64_t my = int64_t(YMask) + src.OY + j;
            if (my < 0 || my >= Mask->Height) continue;
            const uint32_t* row = Row(Mask->Surface, int(my));
            for (int i = 0; i < vw; ++i) {
                int64_t mx = int64_t(XMask) + src.OX + i;
                if (mx >= 0 && mx < Mask->Width) maskBits[size_t(j) * size_t(vw) + size_t(i)] = (row[mx] & 0xFFFFFF) != 0;
            }
        }
    }
    cairo_surface_t* ds = d->Surface;
    cairo_surface_flush(ds);
    // Each row[x] is both input and output, so the rectangles must not overlap: a XOR applied
    // twice would undo itself.
    for (const TRect& r : rects) {
        for (int y = r.Top; y < r.Bottom; ++y) {
            uint32_t* row = Row(ds, y);
            size_t base = size_t(y - vis.Top) * size_t(vw);
            for (int x = r.Left; x < r.Right; ++x) {
                size_t at = base + size_t(x - vis.Left);
                if (needSrc && !src.Valid[at]) continue;
                uint8_t code = Mask ? (maskBits[at] ? fore : back) : fore;
                uint32_t S = needSrc ? src.Px[at] : 0;
                uint32_t P = needPat ? pat.At(x, y) : 0;
                row[x] = Rop3Px(code, P, S, row[x]);
            }
        }
        // The pixels were written behind cairo's back, so it has to be told which area changed.
        cairo_surface_mark_dirty_rectangle(ds, r.Left, r.Top, r.Width(), r.Height());
    }
    Drawn(d);
    return 1;
}

}  // namespace

// Source and destination share W and H, so their signs agree and this call can't mirror.
BOOL BitBlt(HDC Dest, int X, int Y, int W, int H, HDC Src, int XSrc, int YSrc, DWORD Rop) {
    if (TDC* d = DCOf(Dest); d && d->Rec) RecBlt(d, X, Y, W, H, DCOf(Src), XSrc, YSrc, W, H, Rop);
    return Transfer(Dest, X, Y, W, H, Src, XSrc, YSrc, W, H, Rop, nullptr, 0, 0);
}

BOOL StretchBlt(HDC Dest, int X, int Y, int W, int H, HDC Src, int XSrc, int YSrc, int SW, int SH, DWORD Rop) {
    if (TDC* d = DCOf(Dest); d && d->Rec) RecBlt(d, X, Y, W, H, DCOf(Src), XSrc, YSrc, SW, SH, Rop);
    return Transfer(Dest, X, Y, W, H, Src, XSrc, YSrc, SW, SH, Rop, nullptr, 0, 0);
}

// A null mask handle applies the fore code everywhere; any other handle must name a 1-bit bitmap
// or nothing is recorded or drawn.
BOOL MaskBlt(HDC Dest, int X, int Y, int W, int H, HDC Src, int XSrc, int YSrc, HBITMAP Mask, int XMask,
             int YMask, DWORD Rop) {
    TBitmapObj* m = nullptr;
    if (Mask) {
        m = Obj<TBitmapObj>(Mask, OBJ_BITMAP);
        if (!m || m->Bpp != 1) return 0;
    }
    if (TDC* d = DCOf(Dest); d && d->Rec)
        RecMaskBlt(d, X, Y, W, H, DCOf(Src), XSrc, YSrc, m, XMask, YMask, Rop);
    return Transfer(Dest, X, Y, W, H, Src, XSrc, YSrc, W, H, Rop, m, XMask, YMask);
}

int StretchDIBits(HDC DC, int XDest, int YDest, int DestWidth, int DestHeight, int XSrc, int YSrc, int SrcWidth,
                  int SrcHeight, const void* Bits, const BITMAPINFO* Info, UINT Usage, DWORD Rop) {
    if (!DCOf(DC) || !Bits || !Info) return 0;
    void* dib = nullptr;
    HBITMAP b = CreateDIBSection(DC, Info, Usage, &dib, nullptr, 0);
    if (!b) return 0;
    auto* o = Obj<TBitmapObj>(b, OBJ_BITMAP);
    // Copies the whole image that Info describes, so Bits must hold all its rows even when only a
    // part is drawn.
    std::memcpy(dib, Bits, size_t(o->Stride) * size_t(o->Height));
    BitmapBitsChanged(b);
    HDC mem = CreateCompatibleDC(DC);
    HGDIOBJ old = SelectObject(mem, b);
    // Source coordinates count from the bottom-left for bottom-up DIBs.
    const int64_t ys = o->TopDown ? YSrc : int64_t(o->Height) - YSrc - SrcHeight;
    BOOL ok = ys < INT32_MIN || ys > INT32_MAX
                  ? 0
                  : StretchBlt(DC, XDest, YDest, DestWidth, DestHeight, mem, XSrc, int(ys), SrcWidth, SrcHeight, Rop);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(b);
    return ok ? (o ? std::abs(SrcHeight) : 0) : 0;
}

// Equal source and destination sizes mean no scaling. Success returns Lines as passed, not the
// number of rows drawn.
int SetDIBitsToDevice(HDC DC, int XDest, int YDest, DWORD Width, DWORD Height, int XSrc, int YSrc, UINT,
                      UINT Lines, const void* Bits, const BITMAPINFO* Info, UINT Usage) {
    if (!Info) return 0;
    int r = StretchDIBits(DC, XDest, YDest, int(Width), int(Height), XSrc, YSrc, int(Width), int(Height), Bits, Info,
                          Usage, SRCCOPY);
    return r ? int(Lines) : 0;
}

// Pixels are tightly packed rows with straight alpha, and Dest is in logical coordinates. The
// filter comes from the StretchMode argument, not from the DC's own mode.
BOOL DrawArgbPixels(HDC DC, const RECT& Dest, int Width, int Height, const uint32_t* Pixels, int StretchMode) {
    TDC* d = DCOf(DC);
    if (!d || !Pixels || Width <= 0 || Height <= 0) return 0;
    RecArgb(d, Dest, Width, Height, Pixels);
    if (Dest.IsEmpty() || !Prepare(d)) return 1;
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return 0;
    }
    cairo_surface_flush(img);
    for (int y = 0; y < Height; ++y) {
        uint32_t* row = Row(img, y);
        const uint32_t* in = Pixels + size_t(y) * size_t(Width);
        for (int x = 0; x < Width; ++x) {
            // cairo wants premultiplied alpha.
            uint32_t p = in[x], a = p >> 24;
            if (a == 255) { row[x] = p; continue; }
            // Half-transparent red 0x80FF0000 becomes 255 * 128 / 255 = 128, so 0x80800000.
            // Rounding down keeps every channel at or below alpha, as premultiplied pixels
            // require.
            uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(img);
    cairo_t* cr = d->Cr;
    cairo_save(cr);
    // The padded source would otherwise fill the DC's whole clip. The restore below brings back
    // clip and matrix, so the DC's cached clip remains true.
    cairo_rectangle(cr, Dest.Left, Dest.Top, Dest.Width(), Dest.Height());
    cairo_clip(cr);
    cairo_translate(cr, Dest.Left, Dest.Top);
    cairo_scale(cr, double(Dest.Width()) / Width, double(Dest.Height()) / Height);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), StretchMode == HALFTONE ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(img);
    Drawn(d);
    return 1;
}

bool SaveDCToPng(HDC DC, const std::string& FileName) {
    TDC* d = DCOf(DC);
    if (!d || !d->Surface) return false;
    Quantize(d->S.Bitmap);
    if (d->S.Bitmap) SyncSurface(d->S.Bitmap);
    cairo_surface_flush(d->Surface);
    return cairo_surface_write_to_png(d->Surface, FileName.c_str()) == CAIRO_STATUS_SUCCESS;
}

// --- Rectangles -------------------------------------------------------------------------

BOOL IntersectRect(RECT* Dest, const RECT* A, const RECT* B) {
    if (!Dest || !A || !B) return 0;
    TRect r{std::max(A->Left, B->Left), std::max(A->Top, B->Top), std::min(A->Right, B->Right),
            std::min(A->Bottom, B->Bottom)};
    if (r.IsEmpty()) {
        *Dest = {};
        return 0;
    }
    *Dest = r;
    return 1;
}

// An empty rectangle is ignored rather than merged, so its coordinates can't stretch the result.
BOOL UnionRect(RECT* Dest, const RECT* A, const RECT* B) {
    if (!Dest || !A || !B) return 0;
    if (A->IsEmpty() && B->IsEmpty()) { *Dest = {}; return 0; }
    if (A->IsEmpty()) { *Dest = *B; return 1; }
    if (B->IsEmpty()) { *Dest = *A; return 1; }
    *Dest = {std::min(A->Left, B->Left), std::min(A->Top, B->Top), std::max(A->Right, B->Right),
             std::max(A->Bottom, B->Bottom)};
    return 1;
}

// The remainder must itself be a rectangle. Taking 60..120 at full height from 0..100 leaves
// 0..60, while a strip through the middle changes nothing. Dest may be A or B, as it is written
// last.
BOOL SubtractRect(RECT* Dest, const RECT* A, const RECT* B) {
    if (!Dest || !A || !B) return 0;
    TRect r = *A;
    if (!A->IsEmpty() && !B->IsEmpty()) {
        // Only a full-width or full-height overlap shrinks the rectangle.
        if (B->Top <= r.Top && B->Bottom >= r.Bottom) {
            // The clamp stops at the far edge: if B covers all of A, Left meets Right and the
            // result is empty.
            if (B->Left <= r.Left && B->Right > r.Left) r.Left = std::min(B->Right, r.Right);
            else if (B->Right >= r.Right && B->Left < r.Right) r.Right = std::max(B->Left, r.Left);
        } else if (B->Left <= r.Left && B->Right >= r.Right) {
            if (B->Top <= r.Top && B->Bottom > r.Top) r.Top = std::min(B->Bottom, r.Bottom);
            else if (B->Bottom >= r.Bottom && B->Top < r.Bottom) r.Bottom = std::max(B->Top, r.Top);
        }
    }
    if (r.IsEmpty()) { *Dest = {}; return 0; }
    *Dest = r;
    return 1;
}

BOOL OffsetRect(RECT* R, int DX, int DY) {
    if (!R) return 0;
    R->Left += DX; R->Right += DX; R->Top += DY; R->Bottom += DY;
    return 1;
}

// Both sides move, so the width changes by twice DX; negative amounts shrink.
BOOL InflateRect(RECT* R, int DX, int DY) {
    if (!R) return 0;
    R->Left -= DX; R->Right += DX; R->Top -= DY; R->Bottom += DY;
    return 1;
}

BOOL IsRectEmpty(const RECT* R) { return !R || R->IsEmpty(); }
BOOL PtInRect(const RECT* R, POINT P) { return R && R->Contains(P); }
BOOL SetRect(RECT* R, int L, int T, int Ri, int B) {
    if (!R) return 0;
    *R = {L, T, Ri, B};
    return 1;
}
BOOL SetRectEmpty(RECT* R) {
    if (!R) return 0;
    *R = {};
    return 1;
}
// Two null pointers do not count as equal.
BOOL EqualRect(const RECT* A, const RECT* B) { return A && B && *A == *B; }
BOOL CopyRect(RECT* Dest, const RECT* Src) {
    if (!Dest || !Src) return 0;
    *Dest = *Src;
    return 1;
}

}  // namespace tarvex
