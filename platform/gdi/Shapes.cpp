// Lines, shapes, fills and single pixels, with the original's pixel conventions:
// rectangles exclude their right and bottom edge, a cosmetic LineTo excludes its end pixel,
// broken cosmetic pens fill their gaps with the background colour when it is opaque,
// brush patterns align to the device origin and binary raster operations work per pixel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "MetafileInternal.h"

namespace tarvex {

using namespace gdi;

namespace {

using TPathFn = std::function<void(cairo_t*)>;

// Stroke settings as ApplyStroke hands them to cairo. The defaults describe a solid one-pixel
// line, which CosmeticLine relies on for vector targets. Dashes holds alternating on and off
// lengths beginning with an on length, and an empty list means a solid line.
struct TStroke {
    double Width = 1;
    cairo_line_cap_t Cap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t Join = CAIRO_LINE_JOIN_MITER;
    std::vector<double> Dashes;
};

// Dash patterns in pixels: cosmetic pens as the original draws them; geometric ones in
// units of the pen width.
const std::vector<int>& CosmeticPattern(int Style) {
    // The lists are static because callers get a reference to them. Lengths alternate on and off,
    // so the dash pattern is 18 pixels drawn and 6 left out, with a period of 24.
    static const std::vector<int> none, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6},
        dashDotDot{9, 3, 3, 3, 3, 3}, alternate{1, 1};
    switch (Style) {
        case PS_DASH: return dash;
        case PS_DOT: return dot;
        case PS_DASHDOT: return dashDot;
        case PS_DASHDOTDOT: return dashDotDot;
        case PS_ALTERNATE: return alternate;
        // Every other style gets the empty list, which PatternOn and ApplyStroke take as solid.
        default: return none;
    }
}

std::vector<int> PenPattern(const TPenObj* P) {
    int s = P->DashStyle();
    if (s == PS_USERSTYLE) {
        std::vector<int> v;
        // Entries are capped at 2^20 before the cast, so a large DWORD cannot become negative and
        // the sum of a short list still fits the int period used by PatternOn.
        for (DWORD e : P->UserStyle) v.push_back(int(std::min<DWORD>(e, 1u << 20)) * (P->Geometric ? 1 : 1));
        bool any = false;
        for (int e : v) any = any || e > 0;
        // A pattern of zeros only has no length to walk along, and cairo puts a context into an
        // error state when given one, so it is turned into a solid line.
        return any ? v : std::vector<int>{};
    }
    if (!P->Geometric) return CosmeticPattern(s);
    // Lengths scale with the pen: a dashed pen of width 4 draws 12 and skips 4.
    int w = P->Width;
    switch (s) {
        case PS_DASH: return {3 * w, w};
        case PS_DOT: return {w, w};
        case PS_DASHDOT: return {3 * w, w, w, w};
        case PS_DASHDOTDOT: return {3 * w, w, w, w, w, w};
        default: return {};
    }
}

// Where along its pattern a line stands Steps pixels after Start: only the place within one
// period matters, so however long the lines drawn, the count stays small.
int PatternAfter(const std::vector<int>& Pat, int64_t Start, int64_t Steps) {
    int64_t period = 0;
    for (int e : Pat) period += e;
    // Solid lines count on as well, for a styled pen that follows them.
    if (period <= 0) period = int64_t(1) << 30;
    // Example with the pattern 18, 6: from place 5, after 100 steps, 105 % 24 gives 9. The sum is
    // taken in 64 bits because Steps can be larger than an int for far apart end points.
    int64_t p = (Start + Steps) % period;
    if (p < 0) p += period;
    return int(p);
}

// Wraps Pos into one period, then takes off entry after entry until the rest falls inside one;
// entries at even indices are drawn. With 9, 6, 3, 6 and Pos 16, 9 leaves 7 and 6 leaves 1, which
// lies in the entry of 3 at index 2, so the pixel is on.
bool PatternOn(const std::vector<int>& Pat, int Pos) {
    if (Pat.empty()) return true;
    int period = 0;
    for (int e : Pat) period += e;
    if (period <= 0) return true;
    int p = Pos % period;
    if (p < 0) p += period;
    for (size_t i = 0; i < Pat.size(); ++i) {
        if (p < Pat[i]) return i % 2 == 0;
        p -= Pat[i];
    }
    return true;
}

COLORREF PenColor(TDC* D, TPenObj* P) {
    // The stock DC pen is recognised by being the same object, and its colour comes from the
    // device context's state rather than from the pen, so each context can have its own.
    if (P == Obj<TPenObj>(GetStockObject(DC_PEN), OBJ_PEN)) return MapForTarget(D, D->S.DCPenColor);
    return MapForTarget(D, P->Color);
}

// Adds the offset between logical and surface coordinates. Only code that works on rectangles or
// pixels needs it: paths are given to D->Cr in logical coordinates.
inline TRect ToSurface(TDC* D, TRect R) {
    return {R.Left + D->Off.X, R.Top + D->Off.Y, R.Right + D->Off.X, R.Bottom + D->Off.Y};
}

// Clipped surface rectangles of a list of logical ones.
std::vector<TRect> SurfaceRects(TDC* D, std::initializer_list<TRect> Logical) {
    // Clipping can turn one rectangle into several pieces or none. The pieces are simply
    // collected, so callers pass rectangles that do not overlap; otherwise operations such as XOR
    // would hit the shared pixels twice.
    std::vector<TRect> out;
    for (const TRect& r : Logical) {
        auto c = ClipRects(D, ToSurface(D, r));
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

// Cairo caps every dash, where a pen's caps belong to the ends of its line: square caps
// leave the dashes and lengthen the line instead (answered: by how much at each end), round
// ones are allowed for in the pattern. Otherwise the caps close the gaps of a dotted pen.
double KeepCapsOffDashes(TStroke& S) {
    if (S.Dashes.empty() || S.Cap == CAIRO_LINE_CAP_BUTT) return 0;
    // The answer is half the pen width, which GeometricLine adds at both ends of its line. The
    // dashes themselves are then drawn flat, at their exact lengths.
    if (S.Cap == CAIRO_LINE_CAP_SQUARE) {
        S.Cap = CAIRO_LINE_CAP_BUTT;
        return S.Width / 2;
    }
    // An odd pattern repeats with dashes and gaps swapped: written out twice it is even.
    if (S.Dashes.size() % 2) S.Dashes.insert(S.Dashes.end(), S.Dashes.begin(), S.Dashes.end());
    for (size_t i = 0; i < S.Dashes.size(); i += 2) {
        // A round cap adds half the width at each end of a dash, so the dash is shortened by one
        // width and the gap takes it over: width 4 with 12, 4 becomes 8, 8 and still looks like 12
        // drawn, 4 free. The minimum keeps short dashes from going negative; 4, 4 becomes 0, 8,
        // where cairo draws each empty dash as a round dot.
        const double cap = std::min(S.Dashes[i], S.Width);
        S.Dashes[i] -= cap;
        S.Dashes[i + 1] += cap;
    }
    return 0;
}

void ApplyStroke(cairo_t* Cr, const TStroke& S) {
    cairo_set_line_width(Cr, S.Width);
    cairo_set_line_cap(Cr, S.Cap);
    cairo_set_line_join(Cr, S.Join);
    // The dash is set in both cases, since a pattern left on the context by earlier drawing would
    // otherwise apply to a solid line.
    if (!S.Dashes.empty()) cairo_set_dash(Cr, S.Dashes.data(), int(S.Dashes.size()), 0);
    else cairo_set_dash(Cr, nullptr, 0, 0);
}

// Fills or strokes a path given in logical coordinates, with a brush or a plain colour and
// any binary raster operation.
void RenderPath(TDC* D, const TPathFn& Path, const TStroke* St, int FillRule, TBrushObj* Brush,
                COLORREF Color, int Rop, bool HonourBk) {
    cairo_t* cr = D->Cr;
    bool raster = IsRaster(D);
    cairo_fill_rule_t rule = FillRule == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
    // Cairo can draw a plain copy itself. Other operations combine with the pixels already there
    // and take the mask route below. Vector targets have no pixels to read, so they come here
    // whatever Rop says and are painted as a copy.
    if (!raster || Rop == R2_COPYPEN) {
        cairo_pattern_t* src = Brush ? BrushPattern(D, Brush, HonourBk)
                                     : cairo_pattern_create_rgb(GetRValue(Color) / 255.0, GetGValue(Color) / 255.0,
                                                                GetBValue(Color) / 255.0);
        // Leaving before cairo_save keeps the save and restore calls paired. From here on the
        // pattern belongs to this function and is destroyed after use.
        if (!src) return;
        cairo_save(cr);
        // On an image every pixel is either painted or not, without blended edges; cairo_restore
        // brings the former setting back.
        if (raster) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_new_path(cr);
        Path(cr);
        cairo_set_source(cr, src);
        if (St) {
            ApplyStroke(cr, *St);
            cairo_stroke(cr);
        } else {
            cairo_set_fill_rule(cr, rule);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        cairo_pattern_destroy(src);
        Drawn(D);
        return;
    }
    TPaintSource src;
    if (Brush) {
        if (!BrushSource(D, Brush, src, HonourBk)) return;
    } else {
        src.Solid = ToPixel(Color);
    }
    // Rasterise into a mask first, then combine pixel by pixel.
    double x1, y1, x2, y2;
    // This pass only measures the path; nothing is painted. The stroke settings must be applied
    // first, since width, caps and joins all enlarge the extents.
    cairo_save(cr);
    cairo_new_path(cr);
    Path(cr);
    if (St) {
        ApplyStroke(cr, *St);
        cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
    } else {
        cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    }
    // The current path is not part of the state that cairo saves and restores, so it has to be
    // dropped by hand or it would become part of the next drawing.
    cairo_new_path(cr);
    cairo_restore(cr);
    if (x2 <= x1 || y2 <= y1) return;
    // Extents are logical and are moved to surface coordinates here, rounded outwards with one
    // more pixel on each side. With an offset of 10, extents from 3.2 to 7.5 give 12 to 19.
    TRect b{int(std::floor(x1)) + D->Off.X - 1, int(std::floor(y1)) + D->Off.Y - 1,
            int(std::ceil(x2)) + D->Off.X + 1, int(std::ceil(y2)) + D->Off.Y + 1};
    // Limiting the box to the clip's bounds keeps the mask no larger than the visible area,
    // however big the shape is.
    TRect clipBox = TRegion::FromRects(D->Eff).Bounds();
    b = {std::max(b.Left, clipBox.Left), std::max(b.Top, clipBox.Top), std::min(b.Right, clipBox.Right),
         std::min(b.Bottom, clipBox.Bottom)};
    if (b.IsEmpty()) return;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, b.Width(), b.Height());
    cairo_t* mc = cairo_create(mask);
    cairo_set_antialias(mc, CAIRO_ANTIALIAS_NONE);
    // Puts the box's corner at the mask's pixel (0, 0): with an offset of 10 and b.Left 12,
    // logical x 3 lands in mask column 1.
    cairo_translate(mc, D->Off.X - b.Left, D->Off.Y - b.Top);
    Path(mc);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    if (St) {
        ApplyStroke(mc, *St);
        cairo_stroke(mc);
    } else {
        cairo_set_fill_rule(mc, rule);
        cairo_fill(mc);
    }
    cairo_destroy(mc);
    // The mask tells which pixels the shape covers and b where it lies on the surface. It is only
    // needed for this call and is destroyed right after.
    Rop2Mask(D, mask, b, src, Rop);
    cairo_surface_destroy(mask);
}

// Pixels of a cosmetic line from A to B (logical), without B.
template <class F> void Bresenham(int X0, int Y0, int X1, int Y1, F Plot) {
    // Each pass moves one step along the longer axis, so exactly max(|dx|, |dy|) pixels are
    // plotted, a number CosmeticLine relies on for its pattern. From (0,0) to (4,2) these are
    // (0,0), (1,1), (2,1) and (3,2). Equal ends plot nothing.
    int dx = std::abs(X1 - X0), sx = X0 < X1 ? 1 : -1;
    int dy = -std::abs(Y1 - Y0), sy = Y0 < Y1 ? 1 : -1;
    int err = dx + dy;
    while (!(X0 == X1 && Y0 == Y1)) {
        Plot(X0, Y0);
        // Both tests use the error from before the step, so one pass can move in x and y together,
        // which gives a diagonal step.
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; X0 += sx; }
        if (e2 <= dx) { err += dx; Y0 += sy; }
    }
}

// Cuts a line of Steps pixels from A to B (logical) to the box of the visible area and a small
// margin when it is much longer than that box; false when nothing of it can show. Lines of a
// usual length are left whole, so their pixels are exactly those of the whole line.
bool CutLongLine(TDC* D, TPoint& A, TPoint& B, int64_t Steps) {
    if (D->Eff.empty()) return false;
    TRect box = D->Eff.front();
    for (const TRect& e : D->Eff) {
        box.Left = std::min(box.Left, e.Left);
        box.Top = std::min(box.Top, e.Top);
        box.Right = std::max(box.Right, e.Right);
        box.Bottom = std::max(box.Bottom, e.Bottom);
    }
    // Width plus height of the visible box, with 16 added so that a tiny box still leaves a useful
    // limit. For a view of 800 by 600 this is 1416, and lines of up to 5664 steps are left whole.
    const int64_t span = int64_t(box.Right) - box.Left + (int64_t(box.Bottom) - box.Top) + 16;
    if (Steps <= 4 * span) return true;
    // The limits are logical, as the end points are, and two pixels wider than the box, so that
    // rounding the cut ends cannot take away visible pixels at the border.
    const double left = double(box.Left) - D->Off.X - 2, right = double(box.Right) - D->Off.X + 2;
    const double top = double(box.Top) - D->Off.Y - 2, bottom = double(box.Bottom) - D->Off.Y + 2;
    const double x0 = A.X, y0 = A.Y, dx = double(B.X) - A.X, dy = double(B.Y) - A.Y;
    double t0 = 0, t1 = 1;
    // Clips the part t0 to t1 of the line against one side. A negative p means the line enters
    // across that side, a positive one that it leaves, and zero that it runs parallel, where q
    // tells whether it lies inside. A line from x 0 to 10000 with the right limit at 802 gets t1 =
    // 0.0802.
    auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!edge(-dx, x0 - left) || !edge(dx, right - x0) || !edge(-dy, y0 - top) || !edge(dy, bottom - y0))
        return false;
    const TPoint a{int(std::lround(x0 + t0 * dx)), int(std::lround(y0 + t0 * dy))};
    // An end that was not cut is taken over as it is. Only cut ends are rounded to a pixel, so the
    // slope of the shortened line can differ slightly from that of the whole one.
    const TPoint b = t1 >= 1 ? B : TPoint{int(std::lround(x0 + t1 * dx)), int(std::lround(y0 + t1 * dy))};
    A = a;
    B = b;
    return true;
}

// A one-pixel line on an image surface, pixel by pixel.
void CosmeticLine(TDC* D, TPoint A, TPoint B, TPenObj* P) {
    COLORREF color = PenColor(D, P);
    std::vector<int> pat = PenPattern(P);
    int rop = D->S.Rop2;
    bool opaque = D->S.BkMode == OPAQUE;
    if (!IsRaster(D)) {
        // Vector targets: a butt-capped stroke through pixel centres.
        TStroke st;
        for (int e : pat) st.Dashes.push_back(e);
        auto path = [&](cairo_t* c) {
            cairo_move_to(c, A.X + 0.5, A.Y + 0.5);
            cairo_line_to(c, B.X + 0.5, B.Y + 0.5);
        };
        // The solid line in the background colour goes first, so that the dashes drawn over it
        // leave that colour in their gaps.
        if (!pat.empty() && opaque) {
            TStroke solid;
            RenderPath(D, path, &solid, ALTERNATE, nullptr, MapForTarget(D, D->S.BkColor), R2_COPYPEN, false);
        }
        RenderPath(D, path, &st, ALTERNATE, nullptr, color, R2_COPYPEN, false);
        return;
    }
    if (pat.empty() && (A.X == B.X || A.Y == B.Y)) {
        // A solid horizontal or vertical line is a rectangle one pixel thick.
        TRect r;
        // Drawn leftwards, the rectangle starts one pixel after B and includes A: from x 9 to 4 it
        // covers columns 5 to 9. If A and B are equal the rectangle is empty, so nothing is drawn.
        if (A.Y == B.Y) r = A.X < B.X ? TRect{A.X, A.Y, B.X, A.Y + 1} : TRect{B.X + 1, A.Y, A.X + 1, A.Y + 1};
        else r = A.Y < B.Y ? TRect{A.X, A.Y, A.X + 1, B.Y} : TRect{A.X, B.Y + 1, A.X + 1, A.Y + 1};
        TPaintSource src;
        src.Solid = ToPixel(color);
        Rop2Clipped(D, ToSurface(D, r), src, rop);
        return;
    }
    TPaintSource on, off;
    on.Solid = ToPixel(color);
    off.Solid = ToPixel(MapForTarget(D, D->S.BkColor));
    // Pixels are collected in two lists, so that each colour is painted with one call instead of
    // one call per pixel.
    std::vector<TRect> onPix, offPix;
    const int start = D->StylePos;
    // The longer axis gives the number of pixels in the line. The differences are taken in 64 bits
    // because two int coordinates can lie further apart than an int can hold.
    const int64_t steps = std::max(std::llabs(int64_t(B.X) - A.X), std::llabs(int64_t(B.Y) - A.Y));
    // A line far longer than what it can show is cut to the visible area first, so a huge
    // coordinate costs no more than the view; the pattern goes on as along the whole line.
    TPoint from = A, to = B;
    if (!CutLongLine(D, from, to, steps)) {
        // A line that cannot show still moves the pattern on, so the next connected line begins at
        // the same place as if this one had been drawn.
        D->StylePos = PatternAfter(pat, start, steps);
        return;
    }
    // Starts the pattern as many steps in as the cut removed. With 18, 6 and 1000 steps cut off,
    // 1000 % 24 gives 16, which is still inside the dash.
    int pos = PatternAfter(pat, start, std::max(std::llabs(int64_t(from.X) - A.X), std::llabs(int64_t(from.Y) - A.Y)));
    Bresenham(from.X, from.Y, to.X, to.Y, [&](int x, int y) {
        // The position advances before the visibility test, so clipped pixels use up their share
        // of the pattern and the dashes do not shift with the clip.
        bool isOn = PatternOn(pat, pos++);
        int sx = x + D->Off.X, sy = y + D->Off.Y;
        if (!PointVisible(D, sx, sy)) return;
        if (isOn) onPix.push_back({sx, sy, sx + 1, sy + 1});
        else if (opaque) offPix.push_back({sx, sy, sx + 1, sy + 1});
    });
    // Worked out from the uncut line's length rather than from pos, which counted only the pixels
    // of the cut one.
    D->StylePos = PatternAfter(pat, start, steps);
    Rop2Rects(D, offPix, off, rop);
    Rop2Rects(D, onPix, on, rop);
}

// The pixel span a geometric pen of width W covers across a line at coordinate C.
inline std::pair<int, int> CrossSpan(int C, int W) { return {C - W / 2, C - W / 2 + W}; }

// A geometric line. Horizontal and vertical ones with square or flat caps are computed
// exactly (the frames of cells depend on it); the rest goes through cairo.
void GeometricLine(TDC* D, TPoint A, TPoint B, TPenObj* P) {
    COLORREF color = PenColor(D, P);
    int w = P->Width;
    DWORD cap = P->Cap();
    std::vector<int> pat = PenPattern(P);
    // True when exactly one coordinate is shared, that is, for a horizontal or vertical line with
    // some length.
    bool axis = (A.X == B.X) != (A.Y == B.Y);
    if (A.X == B.X && A.Y == B.Y) return;
    // Round caps on pens up to two pixels wide are treated like square ones, so such lines can
    // take the exact way too.
    if (axis && IsRaster(D) && (cap != PS_ENDCAP_ROUND || w <= 2)) {
        bool horz = A.Y == B.Y;
        int c0 = horz ? A.X : A.Y, c1 = horz ? B.X : B.Y, c = horz ? A.Y : A.X;
        int lo = std::min(c0, c1), hi = std::max(c0, c1);
        int s0, s1;
        // Flat caps cover the distance between the points only. The others reach half a width
        // further and include the end pixel: from 10 to 20 with width 5, flat covers 10 to 19 and
        // square 8 to 22.
        if (cap == PS_ENDCAP_FLAT) { s0 = lo; s1 = hi; }
        else { s0 = lo - w / 2; s1 = hi - w / 2 + w; }
        auto [x0, x1] = CrossSpan(c, w);
        TPaintSource src;
        src.Solid = ToPixel(color);
        const int rop = D->S.Rop2;
        auto add = [&](int a, int b) {
            if (b <= a) return;
            const TRect r = horz ? TRect{a, x0, b, x1} : TRect{x0, a, x1, b};
            Rop2Clipped(D, ToSurface(D, r), src, rop);
        };
        if (pat.empty()) {
            add(s0, s1);
        } else {
            // Dashes run from the start point; gaps stay untouched.
            bool forward = c1 >= c0;
            // The pattern is measured from the end where the line starts, including the part its
            // cap adds. For a line drawn towards smaller coordinates the runs are therefore
            // counted back from s1.
            int len = s1 - s0;
            int i = 0;
            while (i < len) {
                bool on = PatternOn(pat, i);
                // Finds the whole run of equal state, so each dash is painted as one rectangle.
                // With 6, 2 the first run is 0 to 6, placed at s0 going forward or ending at s1
                // going back.
                int j = i + 1;
                while (j < len && PatternOn(pat, j) == on) ++j;
                if (on) {
                    if (forward) add(s0 + i, s0 + j);
                    else add(s1 - j, s1 - i);
                }
                i = j;
            }
        }
        return;
    }
    TStroke st;
    st.Width = w;
    st.Cap = cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE : cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND;
    for (int e : pat) st.Dashes.push_back(e);
    const double grow = KeepCapsOffDashes(st);
    const double len = std::hypot(double(B.X) - A.X, double(B.Y) - A.Y);
    // Lengthens the line along its own direction at both ends by what the square caps would have
    // added. The length cannot be zero, because equal end points returned above.
    const double gx = grow * (B.X - A.X) / len, gy = grow * (B.Y - A.Y) / len;
    // When the batch takes the stroke there is nothing more to do here; otherwise the same line is
    // drawn at once below.
    if (BatchStroke(D, A.X + 0.5 - gx, A.Y + 0.5 - gy, B.X + 0.5 + gx, B.Y + 0.5 + gy, st.Width, st.Cap, st.Join,
                    st.Dashes, color))
        return;
    RenderPath(D, [&](cairo_t* c) {
        cairo_move_to(c, A.X + 0.5 - gx, A.Y + 0.5 - gy);
        cairo_line_to(c, B.X + 0.5 + gx, B.Y + 0.5 + gy);
    }, &st, ALTERNATE, nullptr, color, D->S.Rop2, false);
}

// Common way for single lines from LineTo, Polyline, Rectangle and PolyPolygon. Geometric pens may
// collect strokes in a batch, while cosmetic ones are drawn immediately.
void PenLine(TDC* D, TPoint A, TPoint B) {
    TPenObj* p = D->S.Pen;
    if (!p || p->DashStyle() == PS_NULL) return;
    if (p->Geometric) {
        GeometricLine(D, A, B, p);
        return;
    }
    // Strokes still waiting in the batch were issued earlier, so they are drawn first; otherwise
    // they would end up on top of this line.
    FlushBatch(D);
    CosmeticLine(D, A, B, p);
}

TStroke PenStroke(const TPenObj* P) {
    TStroke st;
    st.Width = P->Geometric ? P->Width : 1;
    DWORD cap = P->Cap(), join = P->Join();
    st.Cap = cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE : cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND;
    st.Join = join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER : join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_ROUND;
    // Cosmetic pens are one pixel wide and use neither caps nor joins of their own. This has to
    // happen before KeepCapsOffDashes, which leaves the pattern alone for flat caps.
    if (!P->Geometric) { st.Cap = CAIRO_LINE_CAP_BUTT; st.Join = CAIRO_LINE_JOIN_MITER; }
    for (int e : PenPattern(P)) st.Dashes.push_back(e);
    KeepCapsOffDashes(st);  // outlines have no ends; a dashed polyline loses its square end caps
    return st;
}

bool HasPen(TDC* D) { return D->S.Pen && D->S.Pen->DashStyle() != PS_NULL; }

// A closed outline of a curve through pixel centres with the current pen.
void StrokeOutline(TDC* D, const TPathFn& Path) {
    if (!HasPen(D)) return;
    TStroke st = PenStroke(D->S.Pen);
    TPenObj* p = D->S.Pen;
    // Only broken cosmetic pens fill their gaps. The outline is drawn solid in the background
    // colour first and the dashes follow on top of it.
    if (!p->Geometric && !st.Dashes.empty() && D->S.BkMode == OPAQUE) {
        TStroke solid = st;
        solid.Dashes.clear();
        RenderPath(D, Path, &solid, ALTERNATE, nullptr, MapForTarget(D, D->S.BkColor), D->S.Rop2, false);
    }
    RenderPath(D, Path, &st, ALTERNATE, nullptr, PenColor(D, p), D->S.Rop2, false);
}

void Normalize(int& L, int& T, int& R, int& B) {
    if (L > R) std::swap(L, R);
    if (T > B) std::swap(T, B);
}

// --- Curves -------------------------------------------------------------------------------
// cairo flattens a whole curve before it clips, at a cost that grows with the curve's size:
// a shape whose box lies far beyond what can show is flattened here instead, finely only
// where it passes the visible box, and cut to a box around that (which also keeps its
// coordinates within cairo's fixed-point range).

struct TBox {
    // Limits in logical coordinates. Meets compares the segment's bounding box, with touching
    // counted as meeting, so it may accept a segment that passes a corner outside but does not
    // reject one that crosses the box.
    double L, T, R, B;
    bool Meets(double X0, double Y0, double X1, double Y1) const {
        return std::max(X0, X1) >= L && std::min(X0, X1) <= R && std::max(Y0, Y1) >= T && std::min(Y0, Y1) <= B;
    }
};

// 16384 logical units past the visible area. Shapes within this distance go to cairo as real
// curves; larger ones are flattened and cut at this distance.
constexpr double kFarMargin = 1 << 14;

// The logical box that drawing on D can reach (its clip), widened by Margin.
TBox VisibleBox(TDC* D, double Margin) {
    // The effective clip is brought up to date before it is read, because the box would otherwise
    // describe an earlier one. Eff is in surface coordinates, so the offset is taken off.
    UpdateEffectiveClip(D);
    const TRect c = TRegion::FromRects(D->Eff).Bounds();
    return {double(c.Left) - D->Off.X - Margin, double(c.Top) - D->Off.Y - Margin,
            double(c.Right) - D->Off.X + Margin, double(c.Bottom) - D->Off.Y + Margin};
}

// Whether the box (L, T)-(R, B) reaches far past what D can show.
bool FarBox(TDC* D, double L, double T, double R, double B) {
    // With no offset and a view 800 wide, a shape counts as far once its right edge passes 17184.
    const TBox v = VisibleBox(D, kFarMargin);
    return L < v.L || T < v.T || R > v.R || B > v.B;
}

struct TFigure {
    // Points in drawing order, joined by straight lines. The line back to the first point is not
    // stored; EmitFar adds it for closed figures.
    std::vector<std::pair<double, double>> Pts;
    void Add(double X, double Y) { Pts.emplace_back(X, Y); }
};

// The ellipse's curve from angle A0 to A1 (radians, y down), without its first point:
// straight where a piece cannot meet Visible, else split until it lies within a fraction
// of a pixel of its chord.
void FarArcPiece(TFigure& F, double CX, double CY, double RX, double RY, double A0, double A1, const TBox& Visible,
                 int Depth) {
    const double x0 = CX + RX * std::cos(A0), y0 = CY + RY * std::sin(A0);
    const double x1 = CX + RX * std::cos(A1), y1 = CY + RY * std::sin(A1);
    // Pieces never span a quadrant's edge, so each lies within its ends' box.
    const double sag = std::max(RX, RY) * (1 - std::cos((A1 - A0) / 2));
    if (Depth >= 60 || std::abs(sag) <= 0.2 || !Visible.Meets(x0, y0, x1, y1)) {
        // Only the end is added, since the start is already there from the piece before or from
        // FarArc. The depth limit makes sure the recursion ends.
        F.Add(x1, y1);
        return;
    }
    const double m = (A0 + A1) / 2;
    // The halves are done in the direction of travel, so the points come out in order along the
    // curve.
    FarArcPiece(F, CX, CY, RX, RY, A0, m, Visible, Depth + 1);
    FarArcPiece(F, CX, CY, RX, RY, m, A1, Visible, Depth + 1);
}

void FarArc(TFigure& F, double CX, double CY, double RX, double RY, double A0, double A1, const TBox& Visible) {
    F.Add(CX + RX * std::cos(A0), CY + RY * std::sin(A0));
    const double q = M_PI / 2;
    double a = A0;
    // Falling angles, as ArcPath passes them. From 1.0 to -2.0 the curve is split at 0 and -pi/2,
    // giving three pieces that each stay within one quadrant.
    if (A1 < A0) {
        for (double k = std::ceil(A0 / q) - 1; k * q > A1; --k) {
            // The comparison skips an edge that rounding has put at or behind the current angle,
            // which would give an empty or backward piece.
            if (k * q < a) FarArcPiece(F, CX, CY, RX, RY, a, k * q, Visible, 0);
            a = std::min(a, k * q);
        }
    } else {
        // Rising angles: a full ellipse from 0 to 2 pi is split at pi/2, pi and 3 pi/2, and the
        // last quarter is added after the loop.
        for (double k = std::floor(A0 / q) + 1; k * q < A1; ++k) {
            if (k * q > a) FarArcPiece(F, CX, CY, RX, RY, a, k * q, Visible, 0);
            a = std::max(a, k * q);
        }
    }
    FarArcPiece(F, CX, CY, RX, RY, a, A1, Visible, 0);
}

// The figure cut to Box (a closed one stays closed, its inside unchanged within Box) and
// added to C's path.
void EmitFar(cairo_t* C, const TFigure& F, bool Closed, const TBox& Box) {
    using TPt = std::pair<double, double>;
    if (F.Pts.empty()) return;
    if (!Closed) {
        // Each segment clipped on its own (Liang-Barsky); what remains joins up.
        bool open = false;
        for (size_t i = 0; i + 1 < F.Pts.size(); ++i) {
            double x0 = F.Pts[i].first, y0 = F.Pts[i].second, dx = F.Pts[i + 1].first - x0,
                   dy = F.Pts[i + 1].second - y0, t0 = 0, t1 = 1;
            bool keep = true;
            // Each pair describes one side of the box, with p the speed towards it and q the
            // distance left to it. Together they narrow the segment to the part t0 to t1 inside.
            for (auto [p, q] : {TPt{-dx, x0 - Box.L}, TPt{dx, Box.R - x0}, TPt{-dy, y0 - Box.T}, TPt{dy, Box.B - y0}}) {
                if (p == 0) {
                    if (q < 0) keep = false;
                    continue;
                }
                const double r = q / p;
                if (p < 0) t0 = std::max(t0, r);
                else t1 = std::min(t1, r);
            }
            if (!keep || t0 > t1) {
                open = false;
                continue;
            }
            // A new subpath is begun only when the segment does not continue from the one before,
            // so uncut neighbours stay joined and their corners get proper joins.
            if (!open || t0 > 0) cairo_move_to(C, x0 + t0 * dx, y0 + t0 * dy);
            cairo_line_to(C, x0 + t1 * dx, y0 + t1 * dy);
            // If the end was cut off, the next segment that shows has to start anew.
            open = t1 >= 1;
        }
        return;
    }
    // Sutherland-Hodgman against each edge of the box.
    std::vector<TPt> pts = F.Pts, next;
    // Cuts the polygon along one line. Points inside are kept, and wherever an edge changes sides
    // the crossing point is added. The modulo includes the edge from the last point back to the
    // first; with no points left the loop does not run.
    auto cut = [&](auto Inside, auto Cross) {
        next.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            const TPt& a = pts[i];
            const TPt& b = pts[(i + 1) % pts.size()];
            const bool ia = Inside(a), ib = Inside(b);
            if (ia) next.push_back(a);
            if (ia != ib) next.push_back(Cross(a, b));
        }
        pts.swap(next);
    };
    // Only called for points on different sides of the line, so their x values differ and the
    // division is defined. From (0,0) to (10,20) at x 5 the result is (5,10).
    auto atX = [](const TPt& A, const TPt& B, double X) {
        return TPt{X, A.second + (B.second - A.second) * (X - A.first) / (B.first - A.first)};
    };
    auto atY = [](const TPt& A, const TPt& B, double Y) {
        return TPt{A.first + (B.first - A.first) * (Y - A.second) / (B.second - A.second), Y};
    };
    // Each cut works on what the previous one left, so after the fourth all points lie within the
    // box.
    cut([&](const TPt& P) { return P.first >= Box.L; }, [&](const TPt& A, const TPt& B) { return atX(A, B, Box.L); });
    cut([&](const TPt& P) { return P.first <= Box.R; }, [&](const TPt& A, const TPt& B) { return atX(A, B, Box.R); });
    cut([&](const TPt& P) { return P.second >= Box.T; }, [&](const TPt& A, const TPt& B) { return atY(A, B, Box.T); });
    cut([&](const TPt& P) { return P.second <= Box.B; }, [&](const TPt& A, const TPt& B) { return atY(A, B, Box.B); });
    // Fewer than three points enclose no area.
    if (pts.size() < 3) return;
    cairo_move_to(C, pts[0].first, pts[0].second);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(C, pts[i].first, pts[i].second);
    cairo_close_path(C);
}

void EllipsePath(cairo_t* C, TDC* D, double CX, double CY, double RX, double RY) {
    // An ellipse one pixel wide gives a fill radius of 0. Scaling by zero would put the cairo
    // context into an error state, so such a shape adds no path.
    if (RX <= 0 || RY <= 0) return;
    if (FarBox(D, CX - RX, CY - RY, CX + RX, CY + RY)) {
        TFigure f;
        // Two boxes are used: the curve is fine within two units of the visible area but is cut
        // much further out. Cutting adds edges along the cut box, and at that distance an outline
        // drawn along them stays far from the view.
        FarArc(f, CX, CY, RX, RY, 0, 2 * M_PI, VisibleBox(D, 2));
        EmitFar(C, f, true, VisibleBox(D, kFarMargin));
        return;
    }
    // The scale turns a unit circle into the ellipse. It is undone before the caller strokes the
    // path, because the pen would otherwise be stretched with it.
    cairo_save(C);
    cairo_translate(C, CX, CY);
    cairo_scale(C, RX, RY);
    // Without a new subpath cairo would draw a line from the last point to the start of the arc.
    cairo_new_sub_path(C);
    cairo_arc(C, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(C);
    cairo_restore(C);
}

void RoundRectPath(cairo_t* C, TDC* D, double L, double T, double R, double B, double RX, double RY) {
    // Corners take at most half of each side, so they cannot overlap: a box 20 wide with a radius
    // of 15 gets 10, and its top and bottom are all curve.
    RX = std::min(RX, (R - L) / 2);
    RY = std::min(RY, (B - T) / 2);
    const bool far = FarBox(D, L, T, R, B);
    if (RX <= 0 || RY <= 0) {
        TFigure f;
        for (auto [x, y] : {std::pair{L, T}, {R, T}, {R, B}, {L, B}}) f.Add(x, y);
        if (far) EmitFar(C, f, true, VisibleBox(D, kFarMargin));
        else cairo_rectangle(C, L, T, R - L, B - T);
        return;
    }
    if (far) {
        TFigure f;
        const TBox v = VisibleBox(D, 2);
        // Corners follow clockwise on the screen from the top right. The straight sides need no
        // points of their own, as the end of one corner and the start of the next are joined.
        FarArc(f, R - RX, T + RY, RX, RY, -M_PI / 2, 0, v);
        FarArc(f, R - RX, B - RY, RX, RY, 0, M_PI / 2, v);
        FarArc(f, L + RX, B - RY, RX, RY, M_PI / 2, M_PI, v);
        FarArc(f, L + RX, T + RY, RX, RY, M_PI, 3 * M_PI / 2, v);
        EmitFar(C, f, true, VisibleBox(D, kFarMargin));
        return;
    }
    cairo_new_sub_path(C);
    auto corner = [&](double cx, double cy, double a0) {
        cairo_save(C);
        cairo_translate(C, cx, cy);
        cairo_scale(C, RX, RY);
        // cairo_arc first draws a line from the current point to the start of its arc, which makes
        // the right, bottom and left sides. Closing the path adds the top.
        cairo_arc(C, 0, 0, 1, a0, a0 + M_PI / 2);
        cairo_restore(C);
    };
    corner(R - RX, T + RY, -M_PI / 2);
    corner(R - RX, B - RY, 0);
    corner(L + RX, B - RY, M_PI / 2);
    corner(L + RX, T + RY, M_PI);
    cairo_close_path(C);
}

// The stride is in bytes and can be larger than the width of a row, so the address is worked out
// in bytes before the cast. Y must lie within the surface; SetPixel and GetPixel test visibility
// first.
uint32_t* SurfaceRow(cairo_surface_t* S, int Y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(S) +
                                       size_t(Y) * size_t(cairo_image_surface_get_stride(S)));
}

}  // namespace

// --- Lines ------------------------------------------------------------------------------

BOOL LineTo(HDC DC, int X, int Y) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    RecLineTo(d, {X, Y});
    TPoint a = d->S.CurPos;
    // The position moves even if nothing is drawn, for example without a pen, because the next
    // line starts from it.
    d->S.CurPos = {X, Y};
    if (PathLineTo(d, a, {X, Y})) return 1;
    // Waiting batched strokes are left alone at this point, so a series of geometric lines can be
    // collected; PenLine flushes them when the pen is cosmetic.
    if (PrepareBatched(d)) PenLine(d, a, {X, Y});
    return 1;
}

BOOL Polyline(HDC DC, const POINT* Pts, int Count) {
    TDC* d = DCOf(DC);
    if (!d || !Pts || Count < 2) return 0;
    RecPoly(d, EMR_POLYLINE, Pts, Count);
    if (d->PathOpen) {
        PathMoveTo(d, Pts[0]);
        for (int i = 1; i < Count; ++i) PathLineTo(d, Pts[i - 1], Pts[i]);
        return 1;
    }
    if (!Prepare(d) || !HasPen(d)) return 1;
    TPenObj* p = d->S.Pen;
    bool allAxis = true;
    for (int i = 1; i < Count; ++i) allAxis = allAxis && (Pts[i].X == Pts[i - 1].X || Pts[i].Y == Pts[i - 1].Y);
    // Cosmetic pens, thin pens on straight horizontal or vertical lines and single segments are
    // drawn line by line. Everything else becomes one path, which gives joined corners and
    // combines pixels under overlapping segments only once.
    if (!p->Geometric || (allAxis && p->Width <= 2) || Count == 2) {
        int keep = d->StylePos;
        // The pattern starts at the first point and runs on around the corners. The old position
        // is put back afterwards, so a following LineTo continues its own pattern.
        d->StylePos = 0;
        for (int i = 1; i < Count; ++i) PenLine(d, Pts[i - 1], Pts[i]);
        d->StylePos = keep;
        return 1;
    }
    TStroke st = PenStroke(p);
    RenderPath(d, [&](cairo_t* c) {
        cairo_move_to(c, Pts[0].X + 0.5, Pts[0].Y + 0.5);
        for (int i = 1; i < Count; ++i) cairo_line_to(c, Pts[i].X + 0.5, Pts[i].Y + 0.5);
    }, &st, ALTERNATE, nullptr, PenColor(d, p), d->S.Rop2, false);
    return 1;
}

BOOL PolylineTo(HDC DC, const POINT* Pts, DWORD Count) {
    TDC* d = DCOf(DC);
    if (!d || !Pts) return 0;
    RecPoly(d, EMR_POLYLINETO, Pts, int(Count));
    if (d->PathOpen) {
        // The figure goes on from the position (a curve made of several of these is one figure).
        for (DWORD i = 0; i < Count; ++i) {
            PathLineTo(d, d->S.CurPos, Pts[i]);
            d->S.CurPos = Pts[i];
        }
        return 1;
    }
    // The call has been recorded as a whole, so recording is paused while Polyline does the
    // drawing; otherwise the same lines would be recorded twice.
    TRecordPause pause(d);
    std::vector<POINT> v;
    v.push_back(d->S.CurPos);
    v.insert(v.end(), Pts, Pts + Count);
    // Set only after the old position has been copied as the first point. With Count 0 the list
    // holds that point alone and Polyline answers 0.
    if (Count > 0) d->S.CurPos = Pts[Count - 1];
    return Polyline(DC, v.data(), int(v.size()));
}

BOOL PolyPolyline(HDC DC, const POINT* Pts, const DWORD* Counts, DWORD Polys) {
    if (!Pts || !Counts) return 0;
    // All counts are checked before recording, so a bad list leaves neither a record nor some of
    // its lines behind.
    for (DWORD i = 0; i < Polys; ++i)
        if (Counts[i] < 2) return 0;
    TDC* d = DCOf(DC);
    if (!d) return 0;
    RecPolyPoly(d, EMR_POLYPOLYLINE, Pts, Counts, int(Polys));
    TRecordPause pause(d);
    size_t at = 0;
    for (DWORD i = 0; i < Polys; ++i) {
        if (Counts[i] < 2) return 0;
        Polyline(DC, Pts + at, int(Counts[i]));
        at += Counts[i];
    }
    return 1;
}

// --- Filled shapes ----------------------------------------------------------------------

BOOL Rectangle(HDC DC, int L, int T, int R, int B) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    Normalize(L, T, R, B);
    RecBox(d, EMR_RECTANGLE, {L, T, R, B});
    if (PathFigure(d, {{L, T}, {R, T}, {R, B}, {L, B}})) return 1;
    if (R == L || B == T || !Prepare(d)) return 1;
    TPenObj* p = d->S.Pen;
    int rop = d->S.Rop2;
    if (!HasPen(d)) {
        // Without a pen the fill stops one pixel short on the right and at the bottom.
        FillSurfaceRects(d, SurfaceRects(d, {TRect{L, T, R - 1, B - 1}}), d->S.Brush, rop, true);
        return 1;
    }
    // With a width of 3 and edges from 10 to 20, the frame covers columns 9 to 11 and 18 to 20,
    // centred on the first and last column of the box. An inside frame stays within 10 to 19
    // instead.
    int w = p->Geometric ? p->Width : 1;
    bool styled = !PenPattern(p).empty();
    bool inside = p->DashStyle() == PS_INSIDEFRAME;
    bool roundJoin = p->Geometric && p->Join() == PS_JOIN_ROUND && w > 2 && !inside;
    // The frame's outer box and the hole it leaves.
    TRect outer = inside ? TRect{L, T, R, B}
                         : TRect{L - w / 2, T - w / 2, R - 1 - w / 2 + w, B - 1 - w / 2 + w};
    TRect hole = inside ? TRect{L + w, T + w, R - w, B - w}
                        : TRect{L - w / 2 + w, T - w / 2 + w, R - 1 - w / 2, B - 1 - w / 2};
    // Only the part the frame leaves free is filled, so with operations such as XOR the frame's
    // pixels are not combined with the brush as well.
    if (!hole.IsEmpty()) FillSurfaceRects(d, SurfaceRects(d, {hole}), d->S.Brush, rop, true);
    if (!p->Geometric && styled) {
        // Walk the border like connected LineTo calls.
        int keep = d->StylePos;
        d->StylePos = 0;
        if (R - L <= 1 || B - T <= 1) {
            PenLine(d, {L, T}, {R - 1 == L ? L : R - 1, B - 1 == T ? T : B - 1});
        } else {
            // Each line leaves out its end pixel and the next one starts there, so every corner is
            // drawn once and the pattern runs on around the box.
            PenLine(d, {L, T}, {R - 1, T});
            PenLine(d, {R - 1, T}, {R - 1, B - 1});
            PenLine(d, {R - 1, B - 1}, {L, B - 1});
            PenLine(d, {L, B - 1}, {L, T});
        }
        d->StylePos = keep;
        return 1;
    }
    if (styled || roundJoin || !IsRaster(d)) {
        TStroke st = PenStroke(p);
        // Places the path so that cairo covers the same pixels as the outer box above. An odd
        // width runs through pixel centres, an even one along pixel edges: from left edge 10,
        // width 3 covers 9 to 12 and width 4 covers 8 to 12.
        double inset = inside ? w / 2.0 : 0.5 - (w % 2 ? 0 : 0.5);
        RenderPath(d, [&](cairo_t* c) {
            if (inside) cairo_rectangle(c, L + inset, T + inset, R - L - 2 * inset, B - T - 2 * inset);
            else cairo_rectangle(c, L + inset, T + inset, R - L - 1, B - T - 1);
        }, &st, ALTERNATE, nullptr, PenColor(d, p), rop, false);
        return 1;
    }
    TPaintSource src;
    src.Solid = ToPixel(PenColor(d, p));
    std::vector<TRect> frame;
    // The pen is so wide that its sides meet, so the frame is one full rectangle.
    if (hole.IsEmpty()) {
        frame = SurfaceRects(d, {outer});
    } else {
        // Top and bottom strips take the full width and the sides only the rows between them. No
        // pixel belongs to two strips, which matters for operations that depend on what is already
        // there.
        frame = SurfaceRects(d, {TRect{outer.Left, outer.Top, outer.Right, hole.Top},
                                 TRect{outer.Left, hole.Bottom, outer.Right, outer.Bottom},
                                 TRect{outer.Left, hole.Top, hole.Left, hole.Bottom},
                                 TRect{hole.Right, hole.Top, outer.Right, hole.Bottom}});
    }
    Rop2Rects(d, frame, src, rop);
    return 1;
}

static std::vector<TPoint> EllipsePoints(int L, int T, int R, int B) {
    std::vector<TPoint> v;
    const double cx = (double(L) + R) / 2, cy = (double(T) + B) / 2, rx = (double(R) - L) / 2, ry = (double(B) - T) / 2;
    // An open path receives the ellipse as 64 points rounded to whole pixels, starting at the
    // right end of the horizontal axis.
    for (int i = 0; i < 64; ++i) {
        double a = 2 * M_PI * i / 64;
        v.push_back({int(std::lround(cx + rx * std::cos(a))), int(std::lround(cy + ry * std::sin(a)))});
    }
    return v;
}

BOOL Ellipse(HDC DC, int L, int T, int R, int B) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    Normalize(L, T, R, B);
    RecBox(d, EMR_ELLIPSE, {L, T, R, B});
    if (PathFigure(d, EllipsePoints(L, T, R, B))) return 1;
    // Sums and differences of coordinates near the ends of int are taken in doubles.
    const double l = L, t = T, r = R, b = B;
    if (r - l < 1 || b - t < 1 || !Prepare(d)) return 1;
    RenderPath(d, [&](cairo_t* c) {
        // The fill runs from edge to edge while the outline runs through pixel centres: for a box
        // from 0 to 10 the fill spans 0 to 9 and the outline 0.5 to 9.5.
        EllipsePath(c, d, (l + r - 1) / 2, (t + b - 1) / 2, (r - 1 - l) / 2, (b - 1 - t) / 2);
    }, nullptr, ALTERNATE, d->S.Brush, 0, d->S.Rop2, true);
    StrokeOutline(d, [&](cairo_t* c) {
        EllipsePath(c, d, (l + r) / 2, (t + b) / 2, (r - l - 1) / 2, (b - t - 1) / 2);
    });
    return 1;
}

BOOL RoundRect(HDC DC, int L, int T, int R, int B, int W, int H) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    Normalize(L, T, R, B);
    RecRoundRect(d, {L, T, R, B}, W, H);
    if (PathFigure(d, {{L, T}, {R, T}, {R, B}, {L, B}})) return 1;
    const double l = L, t = T, r = R, b = B;
    if (r - l < 1 || b - t < 1 || !Prepare(d)) return 1;
    // W and H are the full width and height of a corner's ellipse, so the radii are half of them.
    // The sign is dropped after the change to double, where even the smallest int has a positive
    // counterpart.
    double rx = std::abs(double(W)) / 2.0, ry = std::abs(double(H)) / 2.0;
    RenderPath(d, [&](cairo_t* c) { RoundRectPath(c, d, l, t, r - 1, b - 1, rx, ry); }, nullptr, ALTERNATE,
               d->S.Brush, 0, d->S.Rop2, true);
    StrokeOutline(d, [&](cairo_t* c) { RoundRectPath(c, d, l + 0.5, t + 0.5, r - 0.5, b - 0.5, rx, ry); });
    return 1;
}

BOOL PolyPolygon(HDC DC, const POINT* Pts, const int* Counts, int Polys) {
    TDC* d = DCOf(DC);
    if (!d || !Pts || !Counts || Polys <= 0) return 0;
    for (int i = 0; i < Polys; ++i)
        if (Counts[i] < 2) return 0;
    if (Polys == 1) {
        RecPoly(d, EMR_POLYGON, Pts, Counts[0]);
    } else {
        std::vector<DWORD> counts(Counts, Counts + Polys);
        RecPolyPoly(d, EMR_POLYPOLYGON, Pts, counts.data(), Polys);
    }
    if (d->PathOpen) {
        size_t at = 0;
        for (int i = 0; i < Polys; ++i) {
            PathFigure(d, std::vector<TPoint>(Pts + at, Pts + at + size_t(Counts[i])));
            at += size_t(Counts[i]);
        }
        return 1;
    }
    if (!Prepare(d)) return 1;
    // A polygon with corners far past what can show is cut to a box around it first.
    const TBox reach = VisibleBox(d, kFarMargin);
    auto polygon = [&](cairo_t* c, const POINT* Q, int N, double Shift) {
        bool far = false;
        // One corner beyond the reach is enough to send the whole polygon through EmitFar. Shift
        // is 0 for the fill and 0.5 for an outline through pixel centres.
        for (int k = 0; k < N && !far; ++k) far = Q[k].X < reach.L || Q[k].X > reach.R || Q[k].Y < reach.T || Q[k].Y > reach.B;
        if (far) {
            TFigure f;
            for (int k = 0; k < N; ++k) f.Add(Q[k].X + Shift, Q[k].Y + Shift);
            EmitFar(c, f, true, reach);
            return;
        }
        cairo_move_to(c, Q[0].X + Shift, Q[0].Y + Shift);
        for (int k = 1; k < N; ++k) cairo_line_to(c, Q[k].X + Shift, Q[k].Y + Shift);
        cairo_close_path(c);
    };
    // All polygons go into one path, because the fill mode has to see them together: with
    // ALTERNATE, a polygon inside another one leaves a hole.
    RenderPath(d, [&](cairo_t* c) {
        size_t at = 0;
        for (int i = 0; i < Polys; ++i) {
            polygon(c, Pts + at, Counts[i], 0);
            at += size_t(Counts[i]);
        }
    }, nullptr, d->S.PolyFillMode, d->S.Brush, 0, d->S.Rop2, true);
    if (!HasPen(d)) return 1;
    TPenObj* p = d->S.Pen;
    size_t at = 0;
    for (int i = 0; i < Polys; ++i) {
        const POINT* q = Pts + at;
        int n = Counts[i];
        if (!p->Geometric) {
            int keep = d->StylePos;
            d->StylePos = 0;
            // The modulo adds the closing line from the last point to the first. Each polygon
            // begins its pattern anew, and the position used by LineTo is put back afterwards.
            for (int k = 0; k < n; ++k) PenLine(d, q[k], q[(k + 1) % n]);
            d->StylePos = keep;
        } else {
            TStroke st = PenStroke(p);
            RenderPath(d, [&](cairo_t* c) { polygon(c, q, n, 0.5); }, &st, ALTERNATE, nullptr, PenColor(d, p), d->S.Rop2,
                       false);
        }
        at += size_t(n);
    }
    return 1;
}

BOOL Polygon(HDC DC, const POINT* Pts, int Count) { return PolyPolygon(DC, Pts, &Count, 1); }

// --- Rectangle fills --------------------------------------------------------------------

int FillRect(HDC DC, const RECT* Rect, HBRUSH Brush) {
    TDC* d = DCOf(DC);
    auto* b = Obj<TBrushObj>(Brush, OBJ_BRUSH);
    if (!d || !Rect || !b) return 0;
    // Recording comes before Prepare, so the record is made even when there is nothing to draw on.
    if (!Rect->IsEmpty()) RecFillRect(d, *Rect, b);
    if (Rect->IsEmpty() || !Prepare(d)) return 1;
    FillSurfaceRect(d, ToSurface(d, *Rect), b, R2_COPYPEN, true);
    return 1;
}

int FrameRect(HDC DC, const RECT* Rect, HBRUSH Brush) {
    TDC* d = DCOf(DC);
    auto* b = Obj<TBrushObj>(Brush, OBJ_BRUSH);
    if (!d || !Rect || !b) return 0;
    TRect r = *Rect;
    // The frame is recorded as ordinary fills, with the same strips that are painted below.
    if (Recording(d) && !r.IsEmpty()) {
        if (r.Width() <= 2 || r.Height() <= 2) RecFillRect(d, r, b);
        else
            for (const TRect& e : {TRect{r.Left, r.Top, r.Right, r.Top + 1}, TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom},
                                   TRect{r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1},
                                   TRect{r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1}})
                RecFillRect(d, e, b);
    }
    if (r.IsEmpty() || !Prepare(d)) return 1;
    std::vector<TRect> f;
    // A rectangle up to two pixels wide or high has no inside, so the frame is all of it.
    if (r.Width() <= 2 || r.Height() <= 2) f = SurfaceRects(d, {r});
    else
        f = SurfaceRects(d, {TRect{r.Left, r.Top, r.Right, r.Top + 1}, TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom},
                             TRect{r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1},
                             TRect{r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1}});
    FillSurfaceRects(d, f, b, R2_COPYPEN, true);
    return 1;
}

BOOL InvertRect(HDC DC, const RECT* Rect) {
    TDC* d = DCOf(DC);
    if (!d || !Rect) return 0;
    if (!Rect->IsEmpty()) RecPatBlt(d, *Rect, DSTINVERT);
    if (Rect->IsEmpty() || !Prepare(d)) return 1;
    if (!IsRaster(d)) return 1;  // inversion needs the pixels
    TPaintSource src;
    // R2_NOT only inverts what is there, so the paint source can keep its default values.
    Rop2Rects(d, SurfaceRects(d, {*Rect}), src, R2_NOT);
    return 1;
}

BOOL DrawFocusRect(HDC DC, const RECT* Rect) {
    TDC* d = DCOf(DC);
    if (!d || !Rect) return 0;
    TRect r = *Rect;
    if (r.IsEmpty() || !Prepare(d) || !IsRaster(d)) return 1;
    // Every other pixel of a one-pixel frame is XORed with the bk colour, the others with
    // the text colour (a monochrome 50% pattern brush, aligned to the brush origin).
    TPaintSource src;
    // Two rows of two pixels forming a checkerboard: background and text, then text and
    // background.
    std::vector<uint32_t> tile{ToPixel(MapForTarget(d, d->S.BkColor)), ToPixel(MapForTarget(d, d->S.TextColor)),
                               ToPixel(MapForTarget(d, d->S.TextColor)), ToPixel(MapForTarget(d, d->S.BkColor))};
    src.Tile = tile.data();
    src.TileW = src.TileH = src.TileStride = 2;
    src.OrgX = d->DcOrg.X + d->S.BrushOrg.X;
    src.OrgY = d->DcOrg.Y + d->S.BrushOrg.Y;
    std::vector<TRect> f;
    // At a height of one, the top and bottom strips would be the same row, and a second XOR would
    // undo the first.
    if (r.Height() == 1) f = SurfaceRects(d, {r});
    else if (r.Width() == 1) f = SurfaceRects(d, {r});
    else
        f = SurfaceRects(d, {TRect{r.Left, r.Top, r.Right, r.Top + 1}, TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom},
                             TRect{r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1},
                             TRect{r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1}});
    // XOR makes the frame its own eraser: drawing the same rectangle again, with the same colours
    // and brush origin, restores the pixels.
    Rop2Rects(d, f, src, R2_XORPEN);
    return 1;
}

BOOL PatBlt(HDC DC, int X, int Y, int W, int H, DWORD Rop) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    // Negative sizes extend to the left or upwards: X 10 with W -4 covers 6 to 10.
    TRect r{std::min(X, X + W), std::min(Y, Y + H), std::max(X, X + W), std::max(Y, Y + H)};
    RecPatBlt(d, r, Rop);
    if (r.IsEmpty() || !Prepare(d)) return 1;
    uint8_t code = uint8_t(Rop >> 16);
    // Pattern and destination only: map onto the matching binary operation.
    int rop2;
    // In these codes the pattern stands for 0xF0 and the destination for 0xAA, and the operation
    // is applied to those bytes. Pattern XOR destination is 0x5A, and pattern AND NOT destination
    // is 0xF0 & 0x55 = 0x50.
    switch (code) {
        case 0x00: rop2 = R2_BLACK; break;
        case 0xFF: rop2 = R2_WHITE; break;
        case 0xF0: rop2 = R2_COPYPEN; break;
        case 0x0F: rop2 = R2_NOTCOPYPEN; break;
        case 0x5A: rop2 = R2_XORPEN; break;
        case 0xA5: rop2 = R2_NOTXORPEN; break;
        case 0x55: rop2 = R2_NOT; break;
        case 0xAA: rop2 = R2_NOP; break;
        case 0xA0: rop2 = R2_MASKPEN; break;
        case 0xFA: rop2 = R2_MERGEPEN; break;
        case 0x0A: rop2 = R2_MASKNOTPEN; break;
        case 0xAF: rop2 = R2_MERGENOTPEN; break;
        case 0x50: rop2 = R2_MASKPENNOT; break;
        case 0xF5: rop2 = R2_MERGEPENNOT; break;
        case 0x05: rop2 = R2_NOTMERGEPEN; break;
        case 0x5F: rop2 = R2_NOTMASKPEN; break;
        default: return 0;  // uses a source
    }
    auto rects = SurfaceRects(d, {r});
    // The result of these four does not depend on the brush. Vector targets can show black and
    // white as a fill with a stock brush, but inversion would need the existing pixels, and a
    // no-op has nothing to draw.
    if (rop2 == R2_BLACK || rop2 == R2_WHITE || rop2 == R2_NOT || rop2 == R2_NOP) {
        if (!IsRaster(d) && rop2 != R2_BLACK && rop2 != R2_WHITE) return 1;
        TPaintSource src;
        if (IsRaster(d)) {
            Rop2Rects(d, rects, src, rop2);
        } else {
            auto* b = Obj<TBrushObj>(GetStockObject(rop2 == R2_BLACK ? BLACK_BRUSH : WHITE_BRUSH), OBJ_BRUSH);
            FillSurfaceRects(d, rects, b, R2_COPYPEN, false);
        }
        return 1;
    }
    if (!IsRaster(d) && rop2 != R2_COPYPEN) return 1;
    FillSurfaceRects(d, rects, d->S.Brush, rop2, false);
    return 1;
}

// --- Regions ----------------------------------------------------------------------------

static std::vector<TRect> RegionSurfaceRects(TDC* D, const TRegion& R) {
    std::vector<TRect> out;
    // A region's rectangles do not overlap, so each pixel is painted once, which inverting depends
    // on.
    for (const TRect& r : R.Rects()) {
        auto c = ClipRects(D, ToSurface(D, r));
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

BOOL FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush) {
    TDC* d = DCOf(DC);
    auto* g = Obj<TRegionObj>(Rgn, OBJ_REGION);
    auto* b = Obj<TBrushObj>(Brush, OBJ_BRUSH);
    if (!d || !g || !b) return 0;
    RecRegion(d, EMR_FILLRGN, g->Rgn, b, 0, 0);
    if (Prepare(d)) FillSurfaceRects(d, RegionSurfaceRects(d, g->Rgn), b, R2_COPYPEN, true);
    return 1;
}

BOOL PaintRgn(HDC DC, HRGN Rgn) {
    TDC* d = DCOf(DC);
    auto* g = Obj<TRegionObj>(Rgn, OBJ_REGION);
    if (!d || !g) return 0;
    RecRegion(d, EMR_PAINTRGN, g->Rgn, nullptr, 0, 0);
    // Unlike FillRgn, this follows the current raster operation and uses the selected brush.
    if (Prepare(d)) FillSurfaceRects(d, RegionSurfaceRects(d, g->Rgn), d->S.Brush, d->S.Rop2, true);
    return 1;
}

BOOL InvertRgn(HDC DC, HRGN Rgn) {
    TDC* d = DCOf(DC);
    auto* g = Obj<TRegionObj>(Rgn, OBJ_REGION);
    if (!d || !g) return 0;
    RecRegion(d, EMR_INVERTRGN, g->Rgn, nullptr, 0, 0);
    if (Prepare(d) && IsRaster(d)) {
        TPaintSource src;
        Rop2Rects(d, RegionSurfaceRects(d, g->Rgn), src, R2_NOT);
    }
    return 1;
}

BOOL FrameRgn(HDC DC, HRGN Rgn, HBRUSH Brush, int W, int H) {
    TDC* d = DCOf(DC);
    auto* g = Obj<TRegionObj>(Rgn, OBJ_REGION);
    auto* b = Obj<TBrushObj>(Brush, OBJ_BRUSH);
    if (!d || !g || !b || W < 0 || H < 0) return 0;
    RecRegion(d, EMR_FRAMERGN, g->Rgn, b, W, H);
    // The frame is the region minus the region shrunk by W and H.
    TRegion inner = g->Rgn;
    // The limit bounds the number of region operations in the loop below. The record above keeps
    // the sizes as given.
    W = std::min(W, 1000);
    H = std::min(H, 1000);
    // Keeps only what stays covered when the region is moved by each distance up to W and H, not
    // just by the full one, so a narrow gap is not stepped over. For a region from 0 to 10 and W
    // 2, columns 2 to 8 remain and the frame is 0 to 2 and 8 to 10.
    for (int k = 1; k <= std::max(W, H); ++k) {
        int dx = std::min(k, W), dy = std::min(k, H);
        for (auto [ox, oy] : {std::pair{dx, 0}, std::pair{-dx, 0}, std::pair{0, dy}, std::pair{0, -dy}}) {
            TRegion s = g->Rgn;
            s.Offset(ox, oy);
            inner = TRegion::Combine(inner, s, TRegion::opAnd);
        }
    }
    TRegion frame = TRegion::Combine(g->Rgn, inner, TRegion::opDiff);
    if (Prepare(d)) FillSurfaceRects(d, RegionSurfaceRects(d, frame), b, R2_COPYPEN, true);
    return 1;
}

// --- Pixels -----------------------------------------------------------------------------

COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Color) {
    TDC* d = DCOf(DC);
    if (d && Recording(d)) {
        // While recording, no pixel is set and the answer is the requested colour without its top
        // byte.
        RecSetPixel(d, {X, Y}, Color);
        return Color & 0xFFFFFF;
    }
    if (!d || !Prepare(d)) return CLR_INVALID;
    COLORREF c = MapForTarget(d, Color);
    int sx = X + d->Off.X, sy = Y + d->Off.Y;
    if (!PointVisible(d, sx, sy)) return CLR_INVALID;
    if (IsRaster(d)) {
        // Cairo has to finish its own drawing before the memory is written directly, and has to be
        // told afterwards which pixel changed.
        cairo_surface_flush(d->Surface);
        SurfaceRow(d->Surface, sy)[sx] = ToPixel(c);
        cairo_surface_mark_dirty_rectangle(d->Surface, sx, sy, 1, 1);
        Drawn(d);
    } else {
        cairo_save(d->Cr);
        SetSourceColor(d->Cr, c);
        cairo_rectangle(d->Cr, X, Y, 1, 1);
        cairo_fill(d->Cr);
        cairo_restore(d->Cr);
    }
    return c;
}

BOOL SetPixelV(HDC DC, int X, int Y, COLORREF Color) { return SetPixel(DC, X, Y, Color) != CLR_INVALID; }

COLORREF GetPixel(HDC DC, int X, int Y) {
    TDC* d = DCOf(DC);
    if (!d) return CLR_INVALID;
    Quantize(d->S.Bitmap);
    if (!Prepare(d) || !IsRaster(d)) return CLR_INVALID;
    int sx = X + d->Off.X, sy = Y + d->Off.Y;
    if (!PointVisible(d, sx, sy)) return CLR_INVALID;
    // Drawing that cairo still holds back must reach the memory before the pixel is read.
    cairo_surface_flush(d->Surface);
    return FromPixel(SurfaceRow(d->Surface, sy)[sx]);
}

}  // namespace tarvex

// --- Arcs, chords and pies -----------------------------------------------------------------
namespace tarvex {
using namespace gdi;

namespace {
// An arc stays open and is not filled, a chord is closed by a straight line between its ends, and
// a pie is closed through the centre.
enum TArcKind { akArc, akChord, akPie };

// The curve of the ellipse centred at (CX, CY) with radii RX, RY from angle A0 down to A1
// (counter-clockwise on the screen), closed as the kind says.
void ArcPath(cairo_t* C, TDC* D, double CX, double CY, double RX, double RY, double A0, double A1, TArcKind Kind) {
    if (RX <= 0 || RY <= 0) return;
    if (FarBox(D, CX - RX, CY - RY, CX + RX, CY + RY)) {
        TFigure f;
        // With the centre as first point, closing the figure gives both straight sides of the pie.
        if (Kind == akPie) f.Add(CX, CY);
        FarArc(f, CX, CY, RX, RY, A0, A1, VisibleBox(D, 2));
        EmitFar(C, f, Kind != akArc, VisibleBox(D, kFarMargin));
        return;
    }
    cairo_save(C);
    cairo_translate(C, CX, CY);
    cairo_scale(C, RX, RY);
    if (Kind == akPie) cairo_move_to(C, 0, 0);
    else cairo_new_sub_path(C);
    // Draws with falling angles, so A1 has to be below A0; ArcShape makes sure of that.
    cairo_arc_negative(C, 0, 0, 1, A0, A1);
    if (Kind != akArc) cairo_close_path(C);
    cairo_restore(C);
}

BOOL ArcShape(HDC DC, int L, int T, int R, int B, int XS, int YS, int XE, int YE, TArcKind Kind) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    Normalize(L, T, R, B);
    RecArc(d, Kind == akArc ? EMR_ARC : Kind == akChord ? EMR_CHORD : EMR_PIE, {L, T, R, B}, {XS, YS}, {XE, YE});
    // Sums and differences of coordinates near the ends of int are taken in doubles.
    const double l = L, t = T, r = R, b = B;
    // The small minimum keeps the divisions below defined for a box without width or height.
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::max((r - l) / 2, 1e-9), ry = std::max((b - t) / 2, 1e-9);
    // Dividing by the radii turns the ellipse into a circle, so the given point only sets a
    // direction and need not lie on the curve. In a box of 200 by 100, the top right corner gives
    // (1, -1) and so -pi/4, since y runs downwards.
    const double a0 = std::atan2((YS - cy) / ry, (XS - cx) / rx);
    double a1 = std::atan2((YE - cy) / ry, (XE - cx) / rx);
    // Both angles lie between -pi and pi, so one full turn is enough to bring the end below the
    // start. From 0 to pi/2 becomes 0 to -3 pi/2, three quarters of the way round.
    if (a1 >= a0) a1 -= 2 * M_PI;  // equal points: once round
    if (d->PathOpen) {
        std::vector<TPoint> pts;
        if (Kind == akPie) pts.push_back({int(std::lround(cx)), int(std::lround(cy))});
        // The open path gets the curve as 65 points, with both ends included.
        for (int i = 0; i <= 64; ++i) {
            double a = a0 + (a1 - a0) * i / 64;
            pts.push_back({int(std::lround(cx + rx * std::cos(a))), int(std::lround(cy + ry * std::sin(a)))});
        }
        PathFigure(d, pts);
        return 1;
    }
    if (r - l < 1 || b - t < 1 || !Prepare(d)) return 1;
    if (Kind != akArc)
        RenderPath(d, [&](cairo_t* c) {
            ArcPath(c, d, (l + r - 1) / 2, (t + b - 1) / 2, (r - 1 - l) / 2, (b - 1 - t) / 2, a0, a1, Kind);
        }, nullptr, ALTERNATE, d->S.Brush, 0, d->S.Rop2, true);
    StrokeOutline(d, [&](cairo_t* c) {
        ArcPath(c, d, (l + r) / 2, (t + b) / 2, (r - l - 1) / 2, (b - t - 1) / 2, a0, a1, Kind);
    });
    return 1;
}
}  // namespace

BOOL Arc(HDC DC, int L, int T, int R, int B, int XS, int YS, int XE, int YE) {
    return ArcShape(DC, L, T, R, B, XS, YS, XE, YE, akArc);
}
BOOL Chord(HDC DC, int L, int T, int R, int B, int XS, int YS, int XE, int YE) {
    return ArcShape(DC, L, T, R, B, XS, YS, XE, YE, akChord);
}
BOOL Pie(HDC DC, int L, int T, int R, int B, int XS, int YS, int XE, int YE) {
    return ArcShape(DC, L, T, R, B, XS, YS, XE, YE, akPie);
}

}  // namespace tarvex
