// Playing a metafile: every record becomes the drawing call it was made from, with its
// coordinates carried from the picture's frame onto the target rectangle. Lengths scale
// with the picture, except that cosmetic pens stay one pixel and text is drawn in the scaled
// font with each character at its recorded advance, scaled (so it covers what it covered when
// recorded). The metafile's own clipping is kept inside the clip the target had.
#include <algorithm>
#include <cmath>

#include "platform/gdi/MetafileInternal.h"
#include "platform/gdi/TextLayout.h"

namespace tarvex {

using namespace gdi;

namespace {

constexpr int64_t kMaxPixels = int64_t(1) << 26;

struct TPlayState {
    TPoint Vp, Win;
};

class TPlayer {
public:
    TPlayer(HDC DC, const ENHMETAHEADER& H, const RECT& Dest) : DC(DC) {
        const double mmx = std::max<int32_t>(H.szlMillimeters.cx, 1) * 100.0;
        const double mmy = std::max<int32_t>(H.szlMillimeters.cy, 1) * 100.0;
        const double px = H.szlDevice.cx / mmx, py = H.szlDevice.cy / mmy;
        FrameL = H.rclFrame.left * px;
        FrameT = H.rclFrame.top * py;
        const double fw = (H.rclFrame.right - H.rclFrame.left) * px, fh = (H.rclFrame.bottom - H.rclFrame.top) * py;
        Sx = fw > 0 ? (Dest.Right - Dest.Left) / fw : 1.0;
        Sy = fh > 0 ? (Dest.Bottom - Dest.Top) / fh : 1.0;
        DestL = Dest.Left;
        DestT = Dest.Top;
        POINT vp{}, win{};
        GetViewportOrgEx(DC, &vp);
        GetWindowOrgEx(DC, &win);
        TargetOff = {vp.X - win.X, vp.Y - win.Y};
        Objects.assign(std::max<size_t>(H.nHandles, 1), nullptr);
    }

    void Begin() {
        SaveLevel = SaveDC(DC);
        Base = CreateRectRgn(0, 0, 0, 0);
        if (GetClipRgn(DC, Base) != 1) {
            DeleteObject(Base);
            Base = nullptr;
        }
        SelectObject(DC, GetStockObject(BLACK_PEN));
        SelectObject(DC, GetStockObject(WHITE_BRUSH));
        SelectObject(DC, GetStockObject(SYSTEM_FONT));
        SetTextColor(DC, 0);
        SetBkColor(DC, 0xFFFFFF);
        SetBkMode(DC, OPAQUE);
        SetROP2(DC, R2_COPYPEN);
        SetTextAlign(DC, TA_LEFT | TA_TOP);
        SetPolyFillMode(DC, ALTERNATE);
        SetStretchBltMode(DC, BLACKONWHITE);
        SetTextCharacterExtra(DC, 0);
    }

    void End() {
        if (SaveLevel > 0) RestoreDC(DC, SaveLevel);
        for (HGDIOBJ o : Objects)
            if (o) DeleteObject(o);
        if (Base) DeleteObject(Base);
    }

    void Play(const TRecordReader& R, uint32_t Type);

private:
    // Coordinates a file holds can be anything: they are worked out in doubles and kept within
    // a range where adding the destination's offsets cannot overflow.
    static int Round(double V) {
        constexpr double kLimit = 1 << 29;
        return V >= -kLimit && V <= kLimit ? int(std::floor(V + 0.5)) : V > 0 ? int(kLimit) : -int(kLimit);
    }
    int MX(double X) const { return DestL + Round((double(X) - S.Win.X + S.Vp.X - FrameL) * Sx); }
    int MY(double Y) const { return DestT + Round((double(Y) - S.Win.Y + S.Vp.Y - FrameT) * Sy); }
    // Recorded device units (origins already applied) to the target's device units.
    int DX(int X) const { return DestL + Round((double(X) - FrameL) * Sx) + TargetOff.X; }
    int DY(int Y) const { return DestT + Round((double(Y) - FrameT) * Sy) + TargetOff.Y; }
    TPoint MP(TPoint P) const { return {MX(P.X), MY(P.Y)}; }
    TRect MR(const TRect& R) const { return {MX(R.Left), MY(R.Top), MX(R.Right), MY(R.Bottom)}; }
    // A rectangle given by its corner and extent; the far corner may lie past 32 bits.
    TRect MR(int X, int Y, int Cx, int Cy) const {
        return {MX(X), MY(Y), MX(double(X) + Cx), MY(double(Y) + Cy)};
    }
    int LX(int W) const { return Round(W * Sx); }
    int LY(int H) const { return Round(H * Sy); }

    HGDIOBJ ObjectAt(uint32_t Ix) const {
        if (Ix & kStockFlag) return GetStockObject(int(Ix & ~kStockFlag));
        return Ix < Objects.size() ? Objects[Ix] : nullptr;
    }
    void Store(uint32_t Ix, HGDIOBJ O) {
        if (Ix == 0 || Ix >= Objects.size() || (Ix & kStockFlag)) {
            if (O) DeleteObject(O);
            return;
        }
        if (Objects[Ix]) DeleteObject(Objects[Ix]);
        Objects[Ix] = O;
    }
    bool Points(const TRecordReader& R, size_t At, uint32_t N, std::vector<POINT>& Out) const {
        if (N == 0 || N > (R.Size() - std::min(R.Size(), At)) / 8) return false;
        Out.resize(N);
        for (uint32_t i = 0; i < N; ++i) Out[i] = MP(R.Point(At + 8 * i));
        return true;
    }
    // The BITMAPINFO and bits of a record, checked against the record's size.
    bool Dib(const TRecordReader& R, uint32_t OffBmi, uint32_t CbBmi, uint32_t OffBits, uint32_t CbBits,
             const BITMAPINFO*& Info, const uint8_t*& Bits) const {
        if (CbBmi < 40 || !R.Has(OffBmi, CbBmi) || !R.Has(OffBits, CbBits)) return false;
        const uint8_t* bi = R.Ptr(OffBmi, CbBmi);
        BITMAPINFOHEADER h;
        std::memcpy(&h, bi, sizeof h);
        if (h.biSize < 40 || h.biSize > CbBmi || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return false;
        const int64_t w = h.biWidth, hh = std::abs(int64_t(h.biHeight));
        if (w * hh > kMaxPixels) return false;
        const int bpp = h.biBitCount;
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
        if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
        const int64_t stride = ((w * bpp + 31) / 32) * 4;
        if (stride * hh > CbBits) return false;
        int64_t colors = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : (int64_t(1) << bpp)) : 0;
        if (bpp <= 8 && colors > (int64_t(1) << bpp)) return false;
        int64_t masks = h.biCompression == BI_BITFIELDS ? 12 : 0;
        if (h.biSize + masks + colors * 4 > CbBmi) return false;
        // An aligned copy: the record's bytes need not be aligned for the header's fields.
        InfoStore.assign((CbBmi + 3) / 4, 0);
        std::memcpy(InfoStore.data(), bi, CbBmi);
        Info = reinterpret_cast<const BITMAPINFO*>(InfoStore.data());
        Bits = R.Ptr(OffBits, CbBits);
        return true;
    }
    mutable std::vector<uint32_t> InfoStore;
    HGDIOBJ PatternBrush(const TRecordReader& R, bool Mono);
    void Clip(const TRecordReader& R);
    void Blt(const TRecordReader& R, uint32_t Type);
    void Text(const TRecordReader& R);

    HDC DC;
    double Sx = 1, Sy = 1, FrameL = 0, FrameT = 0;
    int DestL = 0, DestT = 0;
    TPoint TargetOff;
    TPlayState S;
    std::vector<TPlayState> Saved;
    std::vector<HGDIOBJ> Objects;
    // A text record's characters and scaled advances, kept from record to record.
    std::u16string TextChars;
    std::vector<int> TextDx;
    HRGN Base = nullptr;
    int SaveLevel = 0;
    int Saves = 0;  // SaveDC calls of the metafile not yet undone
};

HGDIOBJ TPlayer::PatternBrush(const TRecordReader& R, bool Mono) {
    const BITMAPINFO* info = nullptr;
    const uint8_t* bits = nullptr;
    if (!Dib(R, R.U32(16), R.U32(20), R.U32(24), R.U32(28), info, bits)) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int w = h.biWidth, hh = std::abs(h.biHeight);
    HBITMAP bmp;
    if (Mono && h.biBitCount == 1) {
        // Rows of a monochrome bitmap: top-down, 16-bit aligned.
        const int src = ((w + 31) / 32) * 4, dst = ((w + 15) / 16) * 2;
        std::vector<uint8_t> rows(size_t(dst) * size_t(hh), 0);
        for (int y = 0; y < hh; ++y) {
            int sy = h.biHeight > 0 ? hh - 1 - y : y;
            std::memcpy(rows.data() + size_t(y) * size_t(dst), bits + size_t(sy) * size_t(src), size_t(dst));
        }
        bmp = CreateBitmap(w, hh, 1, 1, rows.data());
    } else {
        HDC mem = CreateCompatibleDC(nullptr);
        BITMAPINFO bi{};
        bi.bmiHeader = {40, w, -hh, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* out = nullptr;
        bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &out, nullptr, 0);
        if (bmp) {
            HGDIOBJ old = SelectObject(mem, bmp);
            SetDIBitsToDevice(mem, 0, 0, DWORD(w), DWORD(hh), 0, 0, 0, UINT(hh), bits, info, DIB_RGB_COLORS);
            SelectObject(mem, old);
        }
        DeleteDC(mem);
    }
    if (!bmp) return nullptr;
    HBRUSH b = CreatePatternBrush(bmp);
    DeleteObject(bmp);
    return b;
}

void TPlayer::Clip(const TRecordReader& R) {
    const uint32_t cb = R.U32(8), mode = R.U32(12);
    if (cb == 0) {
        if (mode == RGN_COPY) SelectClipRgn(DC, Base);
        return;
    }
    std::vector<TRect> rects;
    if (!ReadRegionData(R, 16, cb, rects)) return;
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    for (const TRect& r : rects) {
        HRGN one = CreateRectRgn(DX(r.Left), DY(r.Top), DX(r.Right), DY(r.Bottom));
        CombineRgn(rgn, rgn, one, RGN_OR);
        DeleteObject(one);
    }
    ExtSelectClipRgn(DC, rgn, int(mode));
    if (Base) ExtSelectClipRgn(DC, Base, RGN_AND);
    DeleteObject(rgn);
}

void TPlayer::Blt(const TRecordReader& R, uint32_t Type) {
    if (Type == EMR_SETDIBITSTODEVICE) {
        const TPoint at = R.Point(24);
        const int xs = R.I32(32), ys = R.I32(36), cx = R.I32(40), cy = R.I32(44);
        const BITMAPINFO* info = nullptr;
        const uint8_t* bits = nullptr;
        if (!Dib(R, R.U32(48), R.U32(52), R.U32(56), R.U32(60), info, bits)) return;
        const TPoint p = MP(at);
        StretchDIBits(DC, p.X, p.Y, LX(cx), LY(cy), xs, ys, cx, cy, bits, info, R.U32(64), SRCCOPY);
        return;
    }
    if (Type == EMR_STRETCHDIBITS) {
        const int xd = R.I32(24), yd = R.I32(28), xs = R.I32(32), ys = R.I32(36), cxs = R.I32(40), cys = R.I32(44);
        const uint32_t usage = R.U32(64), rop = R.U32(68);
        const int cxd = R.I32(72), cyd = R.I32(76);
        const BITMAPINFO* info = nullptr;
        const uint8_t* bits = nullptr;
        if (!Dib(R, R.U32(48), R.U32(52), R.U32(56), R.U32(60), info, bits)) return;
        const TRect d = MR(xd, yd, cxd, cyd);
        StretchDIBits(DC, d.Left, d.Top, d.Width(), d.Height(), xs, ys, cxs, cys, bits, info, usage, rop);
        return;
    }
    // BITBLT, STRETCHBLT and ALPHABLEND share their first fields.
    const int xd = R.I32(24), yd = R.I32(28), cxd = R.I32(32), cyd = R.I32(36);
    const uint32_t rop = R.U32(40);
    const int xs = R.I32(44), ys = R.I32(48);
    const uint32_t offBmi = R.U32(84), cbBmi = R.U32(88), offBits = R.U32(92), cbBits = R.U32(96);
    int cxs = cxd, cys = cyd;
    if (Type != EMR_BITBLT) {
        cxs = R.I32(100);
        cys = R.I32(104);
    }
    if (R.Short) return;
    const TRect d = MR(xd, yd, cxd, cyd);
    if (cbBmi == 0) {
        if (Type == EMR_BITBLT) PatBlt(DC, d.Left, d.Top, d.Width(), d.Height(), rop);
        return;
    }
    const BITMAPINFO* info = nullptr;
    const uint8_t* bits = nullptr;
    if (!Dib(R, offBmi, cbBmi, offBits, cbBits, info, bits)) return;
    if (Type == EMR_ALPHABLEND) {
        const BITMAPINFOHEADER& h = info->bmiHeader;
        if (h.biBitCount != 32 || cxs <= 0 || cys <= 0 || xs < 0 || ys < 0 || int64_t(xs) + cxs > h.biWidth ||
            int64_t(ys) + cys > std::abs(int64_t(h.biHeight)))
            return;
        std::vector<uint32_t> px(size_t(cxs) * size_t(cys));
        const int hh = std::abs(h.biHeight);
        for (int y = 0; y < cys; ++y) {
            int sy = h.biHeight > 0 ? hh - 1 - (ys + y) : ys + y;
            const auto* row = reinterpret_cast<const uint32_t*>(bits + size_t(sy) * size_t(h.biWidth) * 4);
            for (int x = 0; x < cxs; ++x) {
                uint32_t p = 0;
                std::memcpy(&p, row + xs + x, 4);
                uint32_t a = p >> 24;
                auto un = [a](uint32_t c) { return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
                px[size_t(y) * size_t(cxs) + size_t(x)] =
                    (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
            }
        }
        DrawArgbPixels(DC, d, cxs, cys, px.data(), GetStretchBltMode(DC));
        return;
    }
    const uint32_t usage = R.U32(80);
    // Source rows are counted from the top in the record, from the bottom in StretchDIBits.
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int64_t ySrc = h.biHeight > 0 ? int64_t(h.biHeight) - ys - cys : ys;
    if (ySrc < INT32_MIN || ySrc > INT32_MAX) return;   // a source no bitmap has
    StretchDIBits(DC, d.Left, d.Top, d.Width(), d.Height(), xs, int(ySrc), cxs, cys, bits, info, usage, rop);
}

void TPlayer::Text(const TRecordReader& R) {
    const uint32_t mode = R.U32(24);
    (void)mode;
    const TPoint ref = R.Point(36);
    const uint32_t options = R.U32(52);
    const TRect rc = R.Rect(56);
    const uint32_t offDx = R.U32(72);
    if (R.Short || !ReadExtTextChars(R, 1u << 20, TextChars)) return;
    const uint32_t n = uint32_t(TextChars.size());
    const TPoint p = MP(ref);
    TextDx.clear();
    if (offDx && n && R.Has(offDx, size_t(n) * 4)) {
        // Each character's end mapped as any other coordinate: text ends where the shapes
        // recorded around it (the cell it was fitted into) end.
        TextDx.resize(n);
        long long acc = 0;
        int last = 0;
        for (uint32_t i = 0; i < n; ++i) {
            acc += R.I32(offDx + 4 * i);
            int pos = MX(double(ref.X) + double(acc)) - p.X;
            TextDx[i] = pos - last;
            last = pos;
        }
    }
    const TRect r = MR(rc);
    const bool withRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    ExtTextOutW(DC, p.X, p.Y, options, withRect ? &r : nullptr, TextChars.data(), n,
                TextDx.empty() ? nullptr : TextDx.data());
}

void TPlayer::Play(const TRecordReader& R, uint32_t Type) {
    switch (Type) {
        case EMR_SETWINDOWORGEX: S.Win = R.Point(8); break;
        case EMR_SETVIEWPORTORGEX: S.Vp = R.Point(8); break;
        case EMR_SETBRUSHORGEX: {
            TPoint p = R.Point(8);
            SetBrushOrgEx(DC, DX(p.X), DY(p.Y), nullptr);
            break;
        }
        case EMR_SETPIXELV: {
            TPoint p = R.Point(8);
            TRect r = MR(p.X, p.Y, 1, 1);
            HBRUSH b = CreateSolidBrush(R.U32(16));
            FillRect(DC, &r, b);
            DeleteObject(b);
            break;
        }
        case EMR_SETBKMODE: SetBkMode(DC, int(R.U32(8))); break;
        case EMR_SETPOLYFILLMODE: SetPolyFillMode(DC, int(R.U32(8))); break;
        case EMR_SETROP2: SetROP2(DC, int(R.U32(8))); break;
        case EMR_SETSTRETCHBLTMODE: SetStretchBltMode(DC, int(R.U32(8))); break;
        case EMR_SETTEXTALIGN: SetTextAlign(DC, R.U32(8)); break;
        case EMR_SETTEXTCOLOR: SetTextColor(DC, R.U32(8)); break;
        case EMR_SETBKCOLOR: SetBkColor(DC, R.U32(8)); break;
        case EMR_OFFSETCLIPRGN: {
            TPoint p = R.Point(8);
            OffsetClipRgn(DC, LX(p.X), LY(p.Y));
            break;
        }
        case EMR_MOVETOEX: {
            TPoint p = MP(R.Point(8));
            MoveToEx(DC, p.X, p.Y, nullptr);
            break;
        }
        case EMR_LINETO: {
            TPoint p = MP(R.Point(8));
            LineTo(DC, p.X, p.Y);
            break;
        }
        case EMR_EXCLUDECLIPRECT:
        case EMR_INTERSECTCLIPRECT: {
            TRect r = MR(R.Rect(8));
            if (Type == EMR_INTERSECTCLIPRECT) IntersectClipRect(DC, r.Left, r.Top, r.Right, r.Bottom);
            else ExcludeClipRect(DC, r.Left, r.Top, r.Right, r.Bottom);
            break;
        }
        case EMR_SAVEDC:
            SaveDC(DC);
            Saved.push_back(S);
            ++Saves;
            break;
        case EMR_RESTOREDC: {
            int rel = R.I32(8);
            // Never past the state playback began with (the lowest Integer included).
            if (rel >= 0 || -int64_t(rel) > Saves) break;
            RestoreDC(DC, rel);
            Saves += rel;
            S = Saved[Saved.size() - size_t(-rel)];
            Saved.resize(Saved.size() - size_t(-rel));
            break;
        }
        case EMR_SELECTOBJECT:
        case EMR_SELECTPALETTE: {
            HGDIOBJ o = ObjectAt(R.U32(8));
            if (!o) break;
            if (Type == EMR_SELECTPALETTE) SelectPalette(DC, static_cast<HPALETTE>(o), 1);
            else SelectObject(DC, o);
            break;
        }
        case EMR_REALIZEPALETTE: RealizePalette(DC); break;
        case EMR_DELETEOBJECT: {
            uint32_t ix = R.U32(8);
            if (ix < Objects.size() && Objects[ix]) {
                DeleteObject(Objects[ix]);  // kept until the DC lets it go
                Objects[ix] = nullptr;
            }
            break;
        }
        case EMR_CREATEPEN: {
            const uint32_t style = R.U32(12);
            const int w = R.I32(16);
            const COLORREF c = R.U32(24);
            if (R.Short) break;
            Store(R.U32(8), CreatePen(int(style), w <= 1 ? w : std::max(1, LX(w)), c));
            break;
        }
        case EMR_EXTCREATEPEN: {
            const uint32_t style = R.U32(28), width = R.U32(32), brushStyle = R.U32(36), color = R.U32(40);
            const uint32_t n = R.U32(48);
            if (R.Short || n > 16 || !R.Has(52, size_t(n) * 4)) break;
            const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
            std::vector<DWORD> entries(n);
            for (uint32_t i = 0; i < n; ++i)
                entries[i] = geometric ? DWORD(std::max(1, LX(int(R.U32(52 + 4 * i))))) : R.U32(52 + 4 * i);
            LOGBRUSH lb{brushStyle == BS_NULL ? UINT(BS_NULL) : UINT(BS_SOLID), color, 0};
            DWORD w = geometric ? DWORD(std::max(1, LX(int(std::min<uint32_t>(width, 100000))))) : 1;
            Store(R.U32(8), ExtCreatePen(style, w, &lb, n, n ? entries.data() : nullptr));
            break;
        }
        case EMR_CREATEBRUSHINDIRECT: {
            LOGBRUSH lb{R.U32(12), R.U32(16), R.U32(20)};
            if (R.Short) break;
            if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) lb.lbStyle = BS_SOLID;
            Store(R.U32(8), CreateBrushIndirect(&lb));
            break;
        }
        case EMR_CREATEMONOBRUSH:
        case EMR_CREATEDIBPATTERNBRUSHPT: Store(R.U32(8), PatternBrush(R, Type == EMR_CREATEMONOBRUSH)); break;
        case EMR_EXTCREATEFONTINDIRECTW: {
            if (!R.Has(12, sizeof(LOGFONTW))) break;
            LOGFONTW lf;
            std::memcpy(&lf, R.Ptr(12, sizeof lf), sizeof lf);
            lf.lfFaceName[LF_FACESIZE - 1] = 0;
            if (lf.lfHeight) lf.lfHeight = lf.lfHeight < 0 ? -std::max(1, LY(-lf.lfHeight)) : std::max(1, LY(lf.lfHeight));
            if (lf.lfWidth) lf.lfWidth = std::max(1, LX(std::abs(lf.lfWidth)));
            Store(R.U32(8), CreateFontIndirectW(&lf));
            break;
        }
        case EMR_CREATEPALETTE: {
            const uint32_t n = R.U16(14);
            if (R.Short || n == 0 || !R.Has(16, size_t(n) * 4)) break;
            std::vector<uint8_t> buf(4 + size_t(n) * 4);
            std::memcpy(buf.data(), R.Ptr(12, 4), 4);
            std::memcpy(buf.data() + 4, R.Ptr(16, size_t(n) * 4), size_t(n) * 4);
            Store(R.U32(8), CreatePalette(reinterpret_cast<const LOGPALETTE*>(buf.data())));
            break;
        }
        case EMR_ELLIPSE:
        case EMR_RECTANGLE: {
            TRect r = MR(R.Rect(8));
            if (Type == EMR_ELLIPSE) Ellipse(DC, r.Left, r.Top, r.Right, r.Bottom);
            else Rectangle(DC, r.Left, r.Top, r.Right, r.Bottom);
            break;
        }
        case EMR_ARC:
        case EMR_CHORD:
        case EMR_PIE: {
            if (R.Short || !R.Has(8, 32)) break;
            TRect r = MR(R.Rect(8));
            TPoint a = MP(R.Point(24)), b = MP(R.Point(32));
            auto fn = Type == EMR_ARC ? Arc : Type == EMR_CHORD ? Chord : Pie;
            fn(DC, r.Left, r.Top, r.Right, r.Bottom, a.X, a.Y, b.X, b.Y);
            break;
        }
        case EMR_GRADIENTFILL: {
            if (R.Short || !R.Has(8, 28)) break;
            const uint32_t nv = R.U32(24), nm = R.U32(28), mode = R.U32(32);
            const uint32_t words = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
            if (mode > GRADIENT_FILL_TRIANGLE || nv > 1u << 20 || nm > 1u << 20 ||
                !R.Has(36, size_t(nv) * 16 + size_t(nm) * words * 4))
                break;
            std::vector<TRIVERTEX> v(nv);
            for (uint32_t i = 0; i < nv; ++i) {
                const size_t at = 36 + size_t(i) * 16;
                TPoint p = MP(TPoint{R.I32(at), R.I32(at + 4)});
                v[i] = {p.X, p.Y, R.U16(at + 8), R.U16(at + 10), R.U16(at + 12), R.U16(at + 14)};
            }
            std::vector<uint32_t> mesh(size_t(nm) * words);
            for (size_t i = 0; i < mesh.size(); ++i) mesh[i] = R.U32(36 + size_t(nv) * 16 + i * 4);
            GradientFill(DC, v.data(), nv, mesh.data(), nm, mode);
            break;
        }
        case EMR_ROUNDRECT: {
            TRect r = MR(R.Rect(8));
            RoundRect(DC, r.Left, r.Top, r.Right, r.Bottom, LX(R.I32(24)), LY(R.I32(28)));
            break;
        }
        case EMR_POLYGON:
        case EMR_POLYLINE:
        case EMR_POLYLINETO: {
            std::vector<POINT> pts;
            if (!Points(R, 28, R.U32(24), pts)) break;
            if (Type == EMR_POLYGON) Polygon(DC, pts.data(), int(pts.size()));
            else if (Type == EMR_POLYLINE) Polyline(DC, pts.data(), int(pts.size()));
            else PolylineTo(DC, pts.data(), DWORD(pts.size()));
            break;
        }
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYGON: {
            const uint32_t polys = R.U32(24), total = R.U32(28);
            if (R.Short || polys == 0 || polys > R.Size() / 4 || !R.Has(32, size_t(polys) * 4)) break;
            std::vector<DWORD> counts(polys);
            uint64_t sum = 0;
            for (uint32_t i = 0; i < polys; ++i) sum += (counts[i] = R.U32(32 + 4 * i));
            std::vector<POINT> pts;
            if (sum != total || !Points(R, 32 + size_t(polys) * 4, total, pts)) break;
            if (Type == EMR_POLYPOLYLINE) {
                PolyPolyline(DC, pts.data(), counts.data(), polys);
            } else {
                std::vector<int> c(counts.begin(), counts.end());
                PolyPolygon(DC, pts.data(), c.data(), int(polys));
            }
            break;
        }
        case EMR_BEGINPATH: BeginPath(DC); break;
        case EMR_ENDPATH: EndPath(DC); break;
        case EMR_CLOSEFIGURE: CloseFigure(DC); break;
        case EMR_ABORTPATH: AbortPath(DC); break;
        case EMR_FILLPATH: FillPath(DC); break;
        case EMR_STROKEPATH: StrokePath(DC); break;
        case EMR_STROKEANDFILLPATH: StrokeAndFillPath(DC); break;
        case EMR_FILLRGN:
        case EMR_FRAMERGN:
        case EMR_INVERTRGN:
        case EMR_PAINTRGN: {
            const uint32_t cb = R.U32(24);
            size_t at = Type == EMR_FILLRGN ? 32 : Type == EMR_FRAMERGN ? 40 : 28;
            std::vector<TRect> rects;
            if (!ReadRegionData(R, at, cb, rects)) break;
            HRGN rgn = CreateRectRgn(0, 0, 0, 0);
            for (const TRect& r : rects) {
                TRect m = MR(r);
                HRGN one = CreateRectRgn(m.Left, m.Top, m.Right, m.Bottom);
                CombineRgn(rgn, rgn, one, RGN_OR);
                DeleteObject(one);
            }
            HGDIOBJ brush = Type == EMR_FILLRGN || Type == EMR_FRAMERGN ? ObjectAt(R.U32(28)) : nullptr;
            if (Type == EMR_FILLRGN && brush) FillRgn(DC, rgn, static_cast<HBRUSH>(brush));
            else if (Type == EMR_FRAMERGN && brush)
                FrameRgn(DC, rgn, static_cast<HBRUSH>(brush), std::max(1, LX(R.I32(32))), std::max(1, LY(R.I32(36))));
            else if (Type == EMR_INVERTRGN) InvertRgn(DC, rgn);
            else if (Type == EMR_PAINTRGN) PaintRgn(DC, rgn);
            DeleteObject(rgn);
            break;
        }
        case EMR_EXTSELECTCLIPRGN: Clip(R); break;
        case EMR_BITBLT:
        case EMR_STRETCHBLT:
        case EMR_ALPHABLEND:
        case EMR_SETDIBITSTODEVICE:
        case EMR_STRETCHDIBITS: Blt(R, Type); break;
        case EMR_EXTTEXTOUTW: Text(R); break;
        case EMR_GDICOMMENT: {
            // Our laid-out blocks; other comments are not drawings.
            const uint32_t cb = R.U32(8);
            if (R.Short || cb < 12 || !R.Has(12, cb) || R.U32(12) != kTextLayoutTag) break;
            const TPoint at = MP(R.Point(16));
            PlayTextLayoutRecord(DC, R.Ptr(24, cb - 12), cb - 12, at.X, at.Y, Sy);
            break;
        }
        default: break;  // records of other writers
    }
}

}  // namespace

BOOL PlayEnhMetaFile(HDC DC, HENHMETAFILE H, const RECT* Rect) {
    TEnhMetaObj* m = MetaOf(H);
    if (!DCOf(DC) || !m || !Rect) return 0;
    const ENHMETAHEADER& h = m->Header();
    TPlayer player(DC, h, *Rect);
    player.Begin();
    const uint8_t* data = m->Bits.data();
    for (size_t at = h.nSize; at + 8 <= h.nBytes;) {
        TRecordReader head(data + at, h.nBytes - at);
        const uint32_t type = head.U32(0), size = head.U32(4);
        if (size < 8 || size > h.nBytes - at) break;
        if (type == EMR_EOF) break;
        player.Play(TRecordReader(data + at, size), type);
        at += size;
    }
    player.End();
    return 1;
}

}  // namespace tarvex
