// Playing a metafile: every record becomes the drawing call it was made from, with its
// coordinates carried from the picture's frame onto the target rectangle. Lengths scale
// with the picture, except that cosmetic pens stay one pixel and text is drawn in the scaled
// font with each character at its recorded advance, scaled (so it covers what it covered when
// recorded). The metafile's own clipping is kept inside the clip the target had.
#include <algorithm>
#include <cmath>

#include "MetafileInternal.h"
#include "TextLayout.h"
#include "../rtl/CodePages.h"
#include "../rtl/Strings.h"

namespace tarvex {

using namespace gdi;

namespace {

constexpr int64_t kMaxPixels = int64_t(1) << 26;

// An affine map, applied to a point as x' = x M11 + y M21 + Dx, y' = x M12 + y M22 + Dy.
struct TXform {
    double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
    // This map, then B.
    TXform Then(const TXform& B) const {
        return {M11 * B.M11 + M12 * B.M21, M11 * B.M12 + M12 * B.M22, M21 * B.M11 + M22 * B.M21,
                M21 * B.M12 + M22 * B.M22, Dx * B.M11 + Dy * B.M21 + B.Dx, Dx * B.M12 + Dy * B.M22 + B.Dy};
    }
};

// What SaveDC keeps of the picture's own coordinate system, and the logical pen and font
// selected (drawn at the scale the coordinates have when they draw).
struct TPlayState {
    int MapMode = MM_TEXT;
    TPoint Vp, Win;
    double WinExtX = 1, WinExtY = 1, VpExtX = 1, VpExtY = 1;
    TXform World;
    uint32_t ArcDir = AD_COUNTERCLOCKWISE;
    uint32_t Pen = 0, Font = 0;  // object table slots; 0: none of the table's
    uint8_t Charset = DEFAULT_CHARSET;  // of the font selected, which 8-bit text is read in
};

// A pen or a font as the metafile creates it, in its logical units.
struct TLogObject {
    enum { None, Pen, ExtPen, Font } Kind = None;
    uint32_t Style = 0, Width = 0, BrushStyle = 0;
    COLORREF Color = 0;
    std::vector<DWORD> Dashes;
    LOGFONTW Log{};
};

class TPlayer {
public:
    TPlayer(HDC DC, const ENHMETAHEADER& H, const RECT& Dest) : DC(DC) {
        const double mmx = std::max<int32_t>(H.szlMillimeters.cx, 1) * 100.0;
        const double mmy = std::max<int32_t>(H.szlMillimeters.cy, 1) * 100.0;
        const double px = H.szlDevice.cx / mmx, py = H.szlDevice.cy / mmy;
        DevMmX = std::max<int32_t>(H.szlMillimeters.cx, 1);
        DevMmY = std::max<int32_t>(H.szlMillimeters.cy, 1);
        DevPxX = std::max<int32_t>(H.szlDevice.cx, 1);
        DevPxY = std::max<int32_t>(H.szlDevice.cy, 1);
        FrameL = H.rclFrame.left * px;
        FrameT = H.rclFrame.top * py;
        // Corners anywhere in 32 bits: their difference is taken in doubles.
        const double fw = (double(H.rclFrame.right) - H.rclFrame.left) * px;
        const double fh = (double(H.rclFrame.bottom) - H.rclFrame.top) * py;
        Sx = fw > 0 ? (double(Dest.Right) - Dest.Left) / fw : 1.0;
        Sy = fh > 0 ? (double(Dest.Bottom) - Dest.Top) / fh : 1.0;
        DestL = Dest.Left;
        DestT = Dest.Top;
        POINT vp{}, win{};
        GetViewportOrgEx(DC, &vp);
        GetWindowOrgEx(DC, &win);
        TargetOff = {vp.X - win.X, vp.Y - win.Y};
        Objects.assign(std::max<size_t>(H.nHandles, 1), nullptr);
        Logical.resize(Objects.size());
        Remap();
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
        for (HRGN r : SavedBase)
            if (r) DeleteObject(r);
    }

    void Play(const TRecordReader& R, uint32_t Type);

private:
    static HRGN CopyRegion(HRGN From) {
        if (!From) return nullptr;
        HRGN r = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(r, From, nullptr, RGN_COPY);
        return r;
    }
    // Coordinates a file holds can be anything: they are worked out in doubles and kept within
    // a range where adding the destination's offsets cannot overflow.
    static int Round(double V) {
        constexpr double kLimit = 1 << 29;
        return V >= -kLimit && V <= kLimit ? int(std::floor(V + 0.5)) : V > 0 ? int(kLimit) : -int(kLimit);
    }
    // The picture's logical units to the target's: world transform, window to viewport
    // (the reference device's pixels), the frame onto the destination.
    void Remap() {
        double sx = S.VpExtX / S.WinExtX, sy = S.VpExtY / S.WinExtY;
        if (S.MapMode == MM_ISOTROPIC) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        const TXform page{sx, 0, 0, sy, S.Vp.X - S.Win.X * sx, S.Vp.Y - S.Win.Y * sy};
        const TXform dest{Sx, 0, 0, Sy, DestL - FrameL * Sx, DestT - FrameT * Sy};
        A = S.World.Then(page).Then(dest);
        Axis = A.M12 == 0 && A.M21 == 0;
    }
    // The extents a map mode fixes, from the reference device's size.
    void FixedExtents() {
        const double per = FixedUnitsPerMm(S.MapMode);
        if (per == 0) {
            S.WinExtX = S.WinExtY = S.VpExtX = S.VpExtY = 1;
            return;
        }
        S.WinExtX = DevMmX * per;
        S.WinExtY = DevMmY * per;
        S.VpExtX = DevPxX;
        S.VpExtY = -DevPxY;
    }
    bool ScalableMode() const { return S.MapMode == MM_ISOTROPIC || S.MapMode == MM_ANISOTROPIC; }

    double TX(double X, double Y) const { return X * A.M11 + Y * A.M21 + A.Dx; }
    double TY(double X, double Y) const { return X * A.M12 + Y * A.M22 + A.Dy; }
    TPoint MP(double X, double Y) const { return {Round(TX(X, Y)), Round(TY(X, Y))}; }
    TPoint MP(TPoint P) const { return MP(P.X, P.Y); }
    // Recorded device units (origins already applied) to the target's device units.
    int DX(int X) const { return DestL + Round((double(X) - FrameL) * Sx) + TargetOff.X; }
    int DY(int Y) const { return DestT + Round((double(Y) - FrameT) * Sy) + TargetOff.Y; }
    // A logical rectangle in the target: the box around its corners when the map turns it.
    TRect MR(double L, double T, double R, double B) const {
        const TPoint a = MP(L, T), b = MP(R, B);
        if (Axis) return {a.X, a.Y, b.X, b.Y};
        const TPoint c = MP(R, T), d = MP(L, B);
        return {std::min({a.X, b.X, c.X, d.X}), std::min({a.Y, b.Y, c.Y, d.Y}), std::max({a.X, b.X, c.X, d.X}),
                std::max({a.Y, b.Y, c.Y, d.Y})};
    }
    TRect MR(const TRect& R) const { return MR(R.Left, R.Top, R.Right, R.Bottom); }
    // A rectangle given by its corner and extent; the far corner may lie past 32 bits.
    TRect MRExt(int X, int Y, int Cx, int Cy) const { return MR(X, Y, double(X) + Cx, double(Y) + Cy); }
    // Lengths along x and y; a pen's width is a length along x.
    int LX(double W) const { return Round(W * std::hypot(A.M11, A.M12)); }
    int LY(double H) const { return Round(H * std::hypot(A.M21, A.M22)); }
    int LPen(double W) const { return LX(W); }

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
        Logical[Ix] = {};
    }
    void StoreLogical(uint32_t Ix, TLogObject O) {
        if (Ix == 0 || Ix >= Objects.size()) return;
        if (Objects[Ix]) DeleteObject(Objects[Ix]);
        Objects[Ix] = nullptr;
        Logical[Ix] = std::move(O);
    }
    // A logical pen or font made for the present scale and selected; the DC frees it when
    // it lets it go.
    bool SelectLogical(uint32_t Ix);
    // The scale changed: the pen and font are made again for it.
    void Rescaled() {
        Remap();
        if (S.Pen) SelectLogical(S.Pen);
        if (S.Font) SelectLogical(S.Font);
    }
    // Points of a record, 32-bit or 16-bit, mapped to the target.
    bool Points(const TRecordReader& R, size_t At, uint32_t N, bool Small, std::vector<POINT>& Out) const {
        const size_t each = Small ? 4 : 8;
        if (N == 0 || N > (R.Size() - std::min(R.Size(), At)) / each) return false;
        Out.resize(N);
        for (uint32_t i = 0; i < N; ++i)
            Out[i] = Small ? MP(int16_t(R.U16(At + 4 * i)), int16_t(R.U16(At + 4 * i + 2))) : MP(R.Point(At + 8 * i));
        return true;
    }
    // The points of cubic Bézier pieces from From through Pts (three each), flattened in the
    // target (a straight line a few pixels long at most per step), From left out.
    static void Flatten(TPoint From, const POINT* Pts, size_t Pieces, std::vector<POINT>& Out);
    // An arc of the ellipse in Box from the ray through Start to the ray through End, in the
    // picture's arc direction, as target points (Pie: from the centre; Closed: back to the
    // start). Used where the map turns or shears the picture, and by ARCTO.
    std::vector<POINT> ArcPoints(const TRect& Box, TPoint Start, TPoint End, bool FromCentre) const;
    void Shape(const TRecordReader& R, uint32_t Type);
    void Poly(const TRecordReader& R, uint32_t Type);
    // The DIB of a record, checked against the record's size.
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
    void Text(const TRecordReader& R, bool Ansi);
    void SmallText(const TRecordReader& R);

    HDC DC;
    double Sx = 1, Sy = 1, FrameL = 0, FrameT = 0;
    double DevMmX = 1, DevMmY = 1, DevPxX = 1, DevPxY = 1;
    int DestL = 0, DestT = 0;
    TPoint TargetOff;
    TPlayState S;
    TXform A;           // logical units to the target's, from S
    bool Axis = true;   // A keeps rectangles upright
    std::vector<TPlayState> Saved;
    std::vector<HGDIOBJ> Objects;
    std::vector<TLogObject> Logical;
    // A text record's characters and scaled advances, kept from record to record.
    std::u16string TextChars;
    std::vector<int> TextDx;
    // The clip in force when playing began, narrowed by each meta region the picture sets;
    // no clip the picture selects reaches outside it. Saved and restored with the DC.
    HRGN Base = nullptr;
    std::vector<HRGN> SavedBase;
    int SaveLevel = 0;
    int Saves = 0;  // SaveDC calls of the metafile not yet undone
};

bool TPlayer::SelectLogical(uint32_t Ix) {
    if (Ix == 0 || Ix >= Logical.size()) return false;
    const TLogObject& o = Logical[Ix];
    HGDIOBJ made = nullptr;
    if (o.Kind == TLogObject::Pen) {
        const int w = int(std::min<uint32_t>(o.Width, 1u << 20));
        made = CreatePen(int(o.Style), w <= 1 ? w : std::max(1, LPen(w)), o.Color);
        S.Pen = Ix;
    } else if (o.Kind == TLogObject::ExtPen) {
        const bool geometric = (o.Style & PS_TYPE_MASK) == PS_GEOMETRIC;
        std::vector<DWORD> entries(o.Dashes);
        if (geometric)
            for (DWORD& e : entries) e = DWORD(std::max(1, LPen(std::min<DWORD>(e, 1u << 20))));
        LOGBRUSH lb{o.BrushStyle == BS_NULL ? UINT(BS_NULL) : UINT(BS_SOLID), o.Color, 0};
        DWORD w = geometric ? DWORD(std::max(1, LPen(std::min<uint32_t>(o.Width, 100000)))) : 1;
        made = ExtCreatePen(o.Style, w, &lb, DWORD(entries.size()), entries.empty() ? nullptr : entries.data());
        S.Pen = Ix;
    } else if (o.Kind == TLogObject::Font) {
        LOGFONTW lf = o.Log;
        // Heights and widths in doubles: any 32-bit value, the lowest included, has a size.
        if (lf.lfHeight) {
            const int h = std::max(1, std::min(LY(std::abs(double(lf.lfHeight))), 1 << 16));
            lf.lfHeight = lf.lfHeight < 0 ? -h : h;
        }
        if (lf.lfWidth) lf.lfWidth = std::max(1, std::min(LX(std::abs(double(lf.lfWidth))), 1 << 16));
        // A map that turns the picture turns its text with it: the font's own escapement plus
        // the angle the logical x axis makes on the target (counter-clockwise, y downwards).
        if (!Axis) {
            const double turn = std::atan2(-A.M12, A.M11) * 1800 / M_PI;
            if (std::isfinite(turn)) {
                const int esc = int((int64_t(lf.lfEscapement) % 3600 + int64_t(std::lround(turn))) % 3600);
                lf.lfEscapement = esc;
            }
        }
        made = CreateFontIndirectW(&lf);
        S.Font = Ix;
        S.Charset = o.Log.lfCharSet;
    }
    if (!made) return false;
    SelectObject(DC, made);
    DeleteObject(made);  // freed when the DC lets it go
    return true;
}

void TPlayer::Flatten(TPoint From, const POINT* Pts, size_t Pieces, std::vector<POINT>& Out) {
    double x0 = From.X, y0 = From.Y;
    for (size_t k = 0; k < Pieces; ++k) {
        const POINT& c1 = Pts[3 * k];
        const POINT& c2 = Pts[3 * k + 1];
        const POINT& e = Pts[3 * k + 2];
        const double len = std::hypot(c1.X - x0, c1.Y - y0) + std::hypot(double(c2.X) - c1.X, double(c2.Y) - c1.Y) +
                           std::hypot(double(e.X) - c2.X, double(e.Y) - c2.Y);
        const int steps = std::clamp(int(len / 4) + 1, 1, 24);
        for (int i = 1; i < steps; ++i) {
            const double t = double(i) / steps, u = 1 - t;
            const double x = u * u * u * x0 + 3 * u * u * t * c1.X + 3 * u * t * t * c2.X + t * t * t * e.X;
            const double y = u * u * u * y0 + 3 * u * u * t * c1.Y + 3 * u * t * t * c2.Y + t * t * t * e.Y;
            Out.push_back({Round(x), Round(y)});
        }
        Out.push_back(e);
        x0 = e.X;
        y0 = e.Y;
    }
}

std::vector<POINT> TPlayer::ArcPoints(const TRect& Box, TPoint Start, TPoint End, bool FromCentre) const {
    const double l = std::min(Box.Left, Box.Right), r = std::max(Box.Left, Box.Right);
    const double t = std::min(Box.Top, Box.Bottom), b = std::max(Box.Top, Box.Bottom);
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::max((r - l) / 2, 1e-9), ry = std::max((b - t) / 2, 1e-9);
    const double a0 = std::atan2((Start.Y - cy) / ry, (Start.X - cx) / rx);
    double a1 = std::atan2((End.Y - cy) / ry, (End.X - cx) / rx);
    // Counter-clockwise on the target: angles fall (y grows downwards), unless the map
    // mirrors the picture.
    const bool mirrored = A.M11 * A.M22 - A.M12 * A.M21 < 0;
    const bool falling = (S.ArcDir == AD_COUNTERCLOCKWISE) != mirrored;
    if (falling && a1 >= a0) a1 -= 2 * M_PI;
    if (!falling && a1 <= a0) a1 += 2 * M_PI;
    // Steps of a few target pixels, within a bound whatever the size.
    const double size = std::max(std::abs(LX(rx)), std::abs(LY(ry)));
    const int steps = std::clamp(int(std::abs(a1 - a0) * size / 4) + 2, 4, 128);
    std::vector<POINT> pts;
    if (FromCentre) pts.push_back(MP(cx, cy));
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + (a1 - a0) * i / steps;
        pts.push_back(MP(cx + rx * std::cos(a), cy + ry * std::sin(a)));
    }
    return pts;
}

// Rectangles, ellipses, rounded rectangles, arcs, chords and pies: the DC's own shapes
// where the map keeps them upright, else polygons of their outlines.
void TPlayer::Shape(const TRecordReader& R, uint32_t Type) {
    if (R.Short || !R.Has(8, 16)) return;
    const TRect box = R.Rect(8);
    const bool arc = Type == EMR_ARC || Type == EMR_CHORD || Type == EMR_PIE;
    if (arc && !R.Has(24, 16)) return;
    TPoint s = arc ? R.Point(24) : TPoint{}, e = arc ? R.Point(32) : TPoint{};
    if (S.ArcDir == AD_CLOCKWISE) std::swap(s, e);  // the same curve, the other way round
    if (Axis) {
        const TRect r = MR(box);
        switch (Type) {
            case EMR_RECTANGLE: Rectangle(DC, r.Left, r.Top, r.Right, r.Bottom); break;
            case EMR_ELLIPSE: Ellipse(DC, r.Left, r.Top, r.Right, r.Bottom); break;
            case EMR_ROUNDRECT: {
                RoundRect(DC, r.Left, r.Top, r.Right, r.Bottom, LX(R.I32(24)), LY(R.I32(28)));
                break;
            }
            default: {
                const TPoint a = MP(s), b = MP(e);
                auto fn = Type == EMR_ARC ? Arc : Type == EMR_CHORD ? Chord : Pie;
                fn(DC, r.Left, r.Top, r.Right, r.Bottom, a.X, a.Y, b.X, b.Y);
            }
        }
        return;
    }
    std::vector<POINT> pts;
    const double cy = (double(box.Top) + box.Bottom) / 2;
    if (Type == EMR_RECTANGLE || Type == EMR_ROUNDRECT) {
        for (auto [x, y] : {std::pair{box.Left, box.Top}, {box.Right, box.Top}, {box.Right, box.Bottom}, {box.Left, box.Bottom}})
            pts.push_back(MP(x, y));
    } else if (Type == EMR_ELLIPSE) {
        pts = ArcPoints(box, {box.Right, int(cy)}, {box.Right, int(cy)}, false);
    } else {
        pts = ArcPoints(box, s, e, Type == EMR_PIE);
    }
    if (Type == EMR_ARC) Polyline(DC, pts.data(), int(pts.size()));
    else Polygon(DC, pts.data(), int(pts.size()));
}

void TPlayer::Poly(const TRecordReader& R, uint32_t Type) {
    const bool small = Type >= EMR_POLYBEZIER16 && Type <= EMR_POLYPOLYGON16;
    std::vector<POINT> pts;
    switch (Type) {
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYGON:
        case EMR_POLYPOLYLINE16:
        case EMR_POLYPOLYGON16: {
            const uint32_t polys = R.U32(24), total = R.U32(28);
            if (R.Short || polys == 0 || polys > R.Size() / 4 || !R.Has(32, size_t(polys) * 4)) return;
            std::vector<DWORD> counts(polys);
            uint64_t sum = 0;
            for (uint32_t i = 0; i < polys; ++i) sum += (counts[i] = R.U32(32 + 4 * i));
            if (sum != total || !Points(R, 32 + size_t(polys) * 4, total, small, pts)) return;
            if (Type == EMR_POLYPOLYLINE || Type == EMR_POLYPOLYLINE16) {
                PolyPolyline(DC, pts.data(), counts.data(), polys);
            } else {
                std::vector<int> c(counts.begin(), counts.end());
                PolyPolygon(DC, pts.data(), c.data(), int(polys));
            }
            return;
        }
        default: break;
    }
    if (!Points(R, 28, R.U32(24), small, pts)) return;
    switch (Type) {
        case EMR_POLYGON:
        case EMR_POLYGON16: Polygon(DC, pts.data(), int(pts.size())); break;
        case EMR_POLYLINE:
        case EMR_POLYLINE16: Polyline(DC, pts.data(), int(pts.size())); break;
        case EMR_POLYLINETO:
        case EMR_POLYLINETO16: PolylineTo(DC, pts.data(), DWORD(pts.size())); break;
        case EMR_POLYBEZIER:
        case EMR_POLYBEZIER16: {
            std::vector<POINT> flat{pts[0]};
            Flatten(pts[0], pts.data() + 1, (pts.size() - 1) / 3, flat);
            Polyline(DC, flat.data(), int(flat.size()));
            break;
        }
        case EMR_POLYBEZIERTO:
        case EMR_POLYBEZIERTO16: {
            POINT from{};
            GetCurrentPositionEx(DC, &from);
            std::vector<POINT> flat;
            Flatten(from, pts.data(), pts.size() / 3, flat);
            if (!flat.empty()) PolylineTo(DC, flat.data(), DWORD(flat.size()));
            break;
        }
        default: break;
    }
}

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
        const TRect d = MRExt(at.X, at.Y, cx, cy);
        StretchDIBits(DC, d.Left, d.Top, d.Width(), d.Height(), xs, ys, cx, cy, bits, info, R.U32(64), SRCCOPY);
        return;
    }
    if (Type == EMR_STRETCHDIBITS) {
        const int xd = R.I32(24), yd = R.I32(28), xs = R.I32(32), ys = R.I32(36), cxs = R.I32(40), cys = R.I32(44);
        const uint32_t usage = R.U32(64), rop = R.U32(68);
        const int cxd = R.I32(72), cyd = R.I32(76);
        const BITMAPINFO* info = nullptr;
        const uint8_t* bits = nullptr;
        if (!Dib(R, R.U32(48), R.U32(52), R.U32(56), R.U32(60), info, bits)) return;
        const TRect d = MRExt(xd, yd, cxd, cyd);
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
    const TRect d = MRExt(xd, yd, cxd, cyd);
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

void TPlayer::Text(const TRecordReader& R, bool Ansi) {
    const TPoint ref = R.Point(36);
    const uint32_t options = R.U32(52);
    const TRect rc = R.Rect(56);
    const uint32_t offDx = R.U32(72);
    if (R.Short) return;
    if (Ansi) {
        // Bytes in the code page of the font's character set, the system's for the default
        // set; advances stay with them while each byte is one character.
        const uint32_t n = R.U32(44), off = R.U32(48);
        if (n > (1u << 20) || !R.Has(off, n)) return;
        TextChars = MetafileAnsiText(S.Charset, std::string_view(reinterpret_cast<const char*>(R.Ptr(off, n)), n));
        if (TextChars.size() != n) {
            TextDx.clear();
            const TPoint p = MP(ref);
            const TRect r = MR(rc);
            const bool withRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
            ExtTextOutW(DC, p.X, p.Y, options, withRect ? &r : nullptr, TextChars.data(), UINT(TextChars.size()),
                        nullptr);
            return;
        }
    } else if (!ReadExtTextChars(R, 1u << 20, TextChars)) {
        return;
    }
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
            int pos = MP(double(ref.X) + double(acc), ref.Y).X - p.X;
            TextDx[i] = pos - last;
            last = pos;
        }
    }
    const TRect r = MR(rc);
    const bool withRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    ExtTextOutW(DC, p.X, p.Y, options, withRect ? &r : nullptr, TextChars.data(), n,
                TextDx.empty() ? nullptr : TextDx.data());
}

// The short text record: a reference point, options, then the clip rectangle unless the
// options leave it out, then characters of one byte (each the low half of a UTF-16 unit)
// or of two; no advances.
void TPlayer::SmallText(const TRecordReader& R) {
    constexpr uint32_t kNoRect = 0x100, kSmallChars = 0x200;
    const TPoint ref = R.Point(8);
    const uint32_t n = R.U32(16), options = R.U32(20);
    if (R.Short) return;
    const bool withRect = !(options & kNoRect);
    const size_t off = withRect ? 52 : 36, each = (options & kSmallChars) ? 1 : 2;
    if (n > (1u << 20) || !R.Has(off, n * each)) return;
    const TRect rc = withRect ? R.Rect(36) : TRect{};
    TextChars.resize(n);
    for (uint32_t i = 0; i < n; ++i) TextChars[i] = each == 1 ? char16_t(*R.Ptr(off + i, 1)) : char16_t(R.U16(off + 2 * i));
    const uint32_t shown = options & ~(kNoRect | kSmallChars);
    const TPoint p = MP(ref);
    const TRect r = MR(rc);
    ExtTextOutW(DC, p.X, p.Y, shown, withRect && (shown & (ETO_OPAQUE | ETO_CLIPPED)) ? &r : nullptr,
                TextChars.data(), n, nullptr);
}

void TPlayer::Play(const TRecordReader& R, uint32_t Type) {
    switch (Type) {
        case EMR_SETWINDOWORGEX:
            S.Win = R.Point(8);
            Remap();
            break;
        case EMR_SETVIEWPORTORGEX:
            S.Vp = R.Point(8);
            Remap();
            break;
        case EMR_SETMAPMODE: {
            const int mode = int(R.U32(8));
            if (mode < MM_TEXT || mode > MM_ANISOTROPIC || mode == S.MapMode) break;
            const int old = S.MapMode;
            S.MapMode = mode;
            // The anisotropic mode keeps the extents it finds; the isotropic one starts from
            // those of MM_LOMETRIC unless it follows the anisotropic mode.
            if (mode != MM_ANISOTROPIC && !(mode == MM_ISOTROPIC && old == MM_ANISOTROPIC)) FixedExtents();
            Rescaled();
            break;
        }
        case EMR_SETWINDOWEXTEX:
        case EMR_SETVIEWPORTEXTEX: {
            const TPoint e = R.Point(8);
            if (R.Short || !ScalableMode() || e.X == 0 || e.Y == 0) break;
            (Type == EMR_SETWINDOWEXTEX ? S.WinExtX : S.VpExtX) = e.X;
            (Type == EMR_SETWINDOWEXTEX ? S.WinExtY : S.VpExtY) = e.Y;
            Rescaled();
            break;
        }
        case EMR_SCALEWINDOWEXTEX:
        case EMR_SCALEVIEWPORTEXTEX: {
            const int xn = R.I32(8), xd = R.I32(12), yn = R.I32(16), yd = R.I32(20);
            if (R.Short || !ScalableMode() || xn == 0 || xd == 0 || yn == 0 || yd == 0) break;
            double& ex = Type == EMR_SCALEWINDOWEXTEX ? S.WinExtX : S.VpExtX;
            double& ey = Type == EMR_SCALEWINDOWEXTEX ? S.WinExtY : S.VpExtY;
            const double nx = ex * xn / xd, ny = ey * yn / yd;
            if (!(std::abs(nx) >= 1e-9 && std::abs(nx) <= 1e12 && std::abs(ny) >= 1e-9 && std::abs(ny) <= 1e12)) break;
            ex = nx;
            ey = ny;
            Rescaled();
            break;
        }
        case EMR_SETWORLDTRANSFORM:
        case EMR_MODIFYWORLDTRANSFORM: {
            const TXform x{R.F32(8), R.F32(12), R.F32(16), R.F32(20), R.F32(24), R.F32(28)};
            const uint32_t mode = Type == EMR_SETWORLDTRANSFORM ? MWT_SET : R.U32(32);
            if (R.Short) break;
            // A map that loses a dimension or reaches past any picture is no transform.
            const double det = double(x.M11) * x.M22 - double(x.M12) * x.M21;
            bool sane = std::isfinite(det) && std::abs(det) > 1e-12;
            for (double v : {x.M11, x.M12, x.M21, x.M22, x.Dx, x.Dy}) sane = sane && std::abs(v) < 1e9;
            if (mode == MWT_IDENTITY) S.World = {};
            else if (!sane) break;
            else if (mode == MWT_SET) S.World = x;
            else if (mode == MWT_LEFTMULTIPLY) S.World = x.Then(S.World);
            else if (mode == MWT_RIGHTMULTIPLY) S.World = S.World.Then(x);
            else break;
            Rescaled();
            break;
        }
        case EMR_SETARCDIRECTION: {
            const uint32_t d = R.U32(8);
            if (d == AD_COUNTERCLOCKWISE || d == AD_CLOCKWISE) S.ArcDir = d;
            break;
        }
        case EMR_SETBRUSHORGEX: {
            TPoint p = R.Point(8);
            SetBrushOrgEx(DC, DX(p.X), DY(p.Y), nullptr);
            break;
        }
        case EMR_SETPIXELV: {
            TPoint p = R.Point(8);
            TRect r = MRExt(p.X, p.Y, 1, 1);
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
            OffsetClipRgn(DC, Round(p.X * A.M11 + p.Y * A.M21), Round(p.X * A.M12 + p.Y * A.M22));
            if (Base) ExtSelectClipRgn(DC, Base, RGN_AND);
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
        case EMR_ARCTO: {
            if (R.Short || !R.Has(8, 32)) break;
            std::vector<POINT> pts = ArcPoints(R.Rect(8), R.Point(24), R.Point(32), false);
            // A line to where the arc starts, the arc, and the position at its end.
            PolylineTo(DC, pts.data(), DWORD(pts.size()));
            break;
        }
        case EMR_ANGLEARC: {
            if (!R.Has(8, 20)) break;
            const TPoint c = R.Point(8);
            const double r = R.U32(16);
            const double a0 = R.F32(20), sweep = R.F32(24);
            if (!std::isfinite(a0) || !std::isfinite(sweep) || r > 1e9) break;
            // Angles in degrees from the x axis, positive turning from it towards the logical y
            // axis's upper side, whatever the arc direction; a sweep past a full turn goes on
            // round the same circle, so one turn of points is enough.
            const double s0 = a0 * M_PI / 180, sw = std::clamp(sweep, -360.0, 360.0) * M_PI / 180;
            const double size = std::max(std::abs(LX(r)), std::abs(LY(r)));
            const int steps = std::clamp(int(std::abs(sw) * size / 4) + 2, 2, 128);
            std::vector<POINT> pts;
            for (int i = 0; i <= steps; ++i) {
                const double a = s0 + sw * i / steps;
                pts.push_back(MP(c.X + r * std::cos(a), c.Y - r * std::sin(a)));
            }
            PolylineTo(DC, pts.data(), DWORD(pts.size()));
            break;
        }
        case EMR_POLYDRAW:
        case EMR_POLYDRAW16: {
            const uint32_t n = R.U32(24);
            const bool small = Type == EMR_POLYDRAW16;
            std::vector<POINT> pts;
            if (!Points(R, 28, n, small, pts) || !R.Has(28 + size_t(n) * (small ? 4 : 8), n)) break;
            const uint8_t* kinds = R.Ptr(28 + size_t(n) * (small ? 4 : 8), n);
            POINT start{};
            GetCurrentPositionEx(DC, &start);
            for (uint32_t i = 0; i < n; ++i) {
                const uint8_t k = kinds[i] & ~PT_CLOSEFIGURE;
                if (k == PT_MOVETO) {
                    MoveToEx(DC, pts[i].X, pts[i].Y, nullptr);
                    start = pts[i];
                } else if (k == PT_LINETO) {
                    LineTo(DC, pts[i].X, pts[i].Y);
                } else if (k == PT_BEZIERTO && i + 2 < n) {
                    POINT from{};
                    GetCurrentPositionEx(DC, &from);
                    std::vector<POINT> flat;
                    Flatten(from, pts.data() + i, 1, flat);
                    PolylineTo(DC, flat.data(), DWORD(flat.size()));
                    i += 2;
                } else {
                    continue;
                }
                if (kinds[i] & PT_CLOSEFIGURE) {
                    if (!CloseFigure(DC)) LineTo(DC, start.X, start.Y);
                }
            }
            break;
        }
        case EMR_EXCLUDECLIPRECT:
        case EMR_INTERSECTCLIPRECT: {
            TRect r = MR(R.Rect(8));
            if (Type == EMR_INTERSECTCLIPRECT) IntersectClipRect(DC, r.Left, r.Top, r.Right, r.Bottom);
            else ExcludeClipRect(DC, r.Left, r.Top, r.Right, r.Bottom);
            break;
        }
        case EMR_SELECTCLIPPATH: {
            HRGN rgn = PathToRegion(DC);
            if (!rgn) break;
            ExtSelectClipRgn(DC, rgn, int(R.U32(8)));
            if (Base) ExtSelectClipRgn(DC, Base, RGN_AND);
            DeleteObject(rgn);
            break;
        }
        case EMR_SETMETARGN: {
            // The meta region becomes its intersection with the clip, which is already within
            // it; the clip is then the whole meta region, as it is now.
            HRGN now = CreateRectRgn(0, 0, 0, 0);
            if (GetClipRgn(DC, now) == 1) {
                if (Base) DeleteObject(Base);
                Base = now;
            } else {
                DeleteObject(now);
            }
            break;
        }
        case EMR_SAVEDC:
            SaveDC(DC);
            Saved.push_back(S);
            SavedBase.push_back(CopyRegion(Base));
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
            if (Base) DeleteObject(Base);
            Base = SavedBase[SavedBase.size() - size_t(-rel)];
            for (size_t i = SavedBase.size() - size_t(-rel) + 1; i < SavedBase.size(); ++i)
                if (SavedBase[i]) DeleteObject(SavedBase[i]);
            SavedBase.resize(SavedBase.size() - size_t(-rel));
            Remap();
            break;
        }
        case EMR_SELECTOBJECT:
        case EMR_SELECTPALETTE: {
            const uint32_t ix = R.U32(8);
            if (Type == EMR_SELECTOBJECT && SelectLogical(ix)) break;
            HGDIOBJ o = ObjectAt(ix);
            if (!o) break;
            if (Type == EMR_SELECTPALETTE) {
                SelectPalette(DC, static_cast<HPALETTE>(o), 1);
                break;
            }
            SelectObject(DC, o);
            const int kind = GetObjectType(o);
            if (kind == OBJ_PEN || kind == OBJ_EXTPEN) S.Pen = 0;
            else if (kind == OBJ_FONT) {
                S.Font = 0;
                S.Charset = DEFAULT_CHARSET;
            }
            break;
        }
        case EMR_REALIZEPALETTE: RealizePalette(DC); break;
        case EMR_DELETEOBJECT: {
            uint32_t ix = R.U32(8);
            if (ix < Objects.size() && Objects[ix]) {
                DeleteObject(Objects[ix]);  // kept until the DC lets it go
                Objects[ix] = nullptr;
            }
            if (ix < Logical.size()) Logical[ix] = {};
            // The DC keeps what it has selected; a slot used again is another object.
            if (ix == S.Pen) S.Pen = 0;
            if (ix == S.Font) S.Font = 0;
            break;
        }
        case EMR_CREATEPEN: {
            TLogObject o;
            o.Kind = TLogObject::Pen;
            o.Style = R.U32(12);
            o.Width = uint32_t(std::max(0, R.I32(16)));
            o.Color = R.U32(24);
            if (R.Short) break;
            StoreLogical(R.U32(8), std::move(o));
            break;
        }
        case EMR_EXTCREATEPEN: {
            TLogObject o;
            o.Kind = TLogObject::ExtPen;
            o.Style = R.U32(28);
            o.Width = R.U32(32);
            o.BrushStyle = R.U32(36);
            o.Color = R.U32(40);
            const uint32_t n = R.U32(48);
            if (R.Short || n > 16 || !R.Has(52, size_t(n) * 4)) break;
            for (uint32_t i = 0; i < n; ++i) o.Dashes.push_back(R.U32(52 + 4 * i));
            StoreLogical(R.U32(8), std::move(o));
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
            TLogObject o;
            o.Kind = TLogObject::Font;
            std::memcpy(&o.Log, R.Ptr(12, sizeof o.Log), sizeof o.Log);
            o.Log.lfFaceName[LF_FACESIZE - 1] = 0;
            StoreLogical(R.U32(8), std::move(o));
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
        case EMR_RECTANGLE:
        case EMR_ROUNDRECT:
        case EMR_ARC:
        case EMR_CHORD:
        case EMR_PIE: Shape(R, Type); break;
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
        case EMR_POLYGON:
        case EMR_POLYLINE:
        case EMR_POLYLINETO:
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYGON:
        case EMR_POLYBEZIER:
        case EMR_POLYBEZIERTO:
        case EMR_POLYBEZIER16:
        case EMR_POLYGON16:
        case EMR_POLYLINE16:
        case EMR_POLYBEZIERTO16:
        case EMR_POLYLINETO16:
        case EMR_POLYPOLYLINE16:
        case EMR_POLYPOLYGON16: Poly(R, Type); break;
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
        case EMR_EXTTEXTOUTW:
        case EMR_EXTTEXTOUTA: Text(R, Type == EMR_EXTTEXTOUTA); break;
        case EMR_SMALLTEXTOUT: SmallText(R); break;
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

WideString gdi::MetafileAnsiText(uint8_t Charset, std::string_view Bytes) {
    return CodePageToWide(CharsetToCodePage(Charset, 936), Bytes);
}

std::string gdi::MetafileAnsiBytes(uint8_t Charset, std::u16string_view Text) {
    const int page = CharsetToCodePage(Charset, 936);
    auto high = [&](size_t At) { return (Text[At] & 0xFC00) == 0xD800; };
    std::string out;
    // In pieces, so that text with many characters the page lacks costs no more than other text.
    constexpr size_t kPiece = 256;
    for (size_t at = 0; at < Text.size();) {
        size_t n = std::min(kPiece, Text.size() - at);
        if (at + n < Text.size() && high(at + n - 1)) --n;
        const size_t done = EncodeInCodePage(page, Text.substr(at, n), out);
        at += done;
        if (done == n) continue;
        out.push_back('?');
        at += high(at) && at + 1 < Text.size() && (Text[at + 1] & 0xFC00) == 0xDC00 ? 2 : 1;
    }
    return out;
}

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
