/*
 * Computes with pixel areas kept as lists of half-open rectangles and offers the results through
 * region handles. The rectangles lie in bands: those of one band share top and bottom and run left
 * to right, and the bands run downwards without overlapping. To build a region, the plane is cut
 * at the top and bottom edges of the inputs, the x intervals of each strip are worked out, and
 * AppendBand adds them in order, joining equal neighbours. Curved and polygonal shapes are first
 * drawn into a cairo mask and read back row by row. Searches that stop early depend on the band
 * order.
 */
#include "Region.h"

#include <algorithm>
#include <functional>

#include "Gdi.h"

namespace tarvex {

namespace {

using TSpans = std::vector<std::pair<int, int>>;  // sorted, disjoint, non-touching [x0, x1)

// The x intervals of a banded rectangle list that cover the rows [y0, y1), assuming that
// no band starts or ends inside that range.
TSpans SpansAt(const std::vector<TRect>& Rects, int Y) {
    TSpans s;
    for (const TRect& r : Rects) {
        // Tops never decrease along the list, so nothing after this rectangle can reach row Y.
        if (r.Top > Y) break;
        if (r.Bottom > Y) s.push_back({r.Left, r.Right});
    }
    return s;
}

// Both inputs must be sorted and disjoint. For A = [0,10) and B = [5,15) the edges are 0, 5, 10,
// 15: opXor keeps [0,5) and [10,15), opDiff keeps [0,5), and opOr keeps all three pieces and joins
// them into [0,15).
TSpans CombineSpans(const TSpans& A, const TSpans& B, TRegion::TOp Op) {
    // Sweep over all interval edges and keep x where the operation is true.
    std::vector<int> xs;
    for (auto& p : A) { xs.push_back(p.first); xs.push_back(p.second); }
    for (auto& p : B) { xs.push_back(p.first); xs.push_back(p.second); }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    TSpans out;
    // The edges ascend, so these two positions only move forward and neither list is searched
    // again from its start.
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        int x = xs[i];
        while (ia < A.size() && A[ia].second <= x) ++ia;
        while (ib < B.size() && B[ib].second <= x) ++ib;
        bool inA = ia < A.size() && A[ia].first <= x;
        bool inB = ib < B.size() && B[ib].first <= x;
        bool in = false;
        switch (Op) {
            case TRegion::opAnd: in = inA && inB; break;
            case TRegion::opOr: in = inA || inB; break;
            case TRegion::opXor: in = inA != inB; break;
            case TRegion::opDiff: in = inA && !inB; break;
        }
        if (!in) continue;
        // Pieces that touch are joined, so one set of covered pixels has just one list of
        // intervals. AppendBand needs that to recognise equal bands.
        if (!out.empty() && out.back().second == x) out.back().second = xs[i + 1];
        else out.push_back({x, xs[i + 1]});
    }
    return out;
}

// Bands must arrive from top to bottom, since only the end of Out is looked at. With the single
// interval [0,5), rows [0,2) followed by [2,6) end as one rectangle with rows [0,6).
void AppendBand(std::vector<TRect>& Out, const TSpans& S, int Y0, int Y1) {
    if (S.empty() || Y1 <= Y0) return;
    // Merge with the band just above when it touches and has the same intervals.
    size_t n = S.size();
    if (Out.size() >= n) {
        size_t first = Out.size() - n;
        // The rectangle before the last n must have another top. Otherwise the band above has more
        // than n rectangles, and stretching just its tail would leave one band with two different
        // bottoms.
        bool same = Out[first].Bottom == Y0 && (first == 0 || Out[first - 1].Top != Out[first].Top);
        for (size_t i = 0; same && i < n; ++i) {
            const TRect& r = Out[first + i];
            same = r.Top == Out[first].Top && r.Bottom == Y0 && r.Left == S[i].first &&
                   r.Right == S[i].second;
        }
        if (same) {
            for (size_t i = 0; i < n; ++i) Out[first + i].Bottom = Y1;
            return;
        }
    }
    for (auto& p : S) Out.push_back({p.first, Y0, p.second, Y1});
}

// Between two neighbouring values no rectangle of either list starts or ends, so testing the first
// row of a strip answers for all its rows.
std::vector<int> BandEdges(const std::vector<TRect>& A, const std::vector<TRect>& B) {
    std::vector<int> ys;
    for (auto& r : A) { ys.push_back(r.Top); ys.push_back(r.Bottom); }
    for (auto& r : B) { ys.push_back(r.Top); ys.push_back(r.Bottom); }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    return ys;
}

}  // namespace

TRegion::TRegion(const TRect& R) {
    // An empty rectangle is not stored, so an empty list stands for the empty region, as Bounds
    // and Kind expect.
    if (!R.IsEmpty()) FRects.push_back(R);
}

TRect TRegion::Bounds() const {
    if (FRects.empty()) return {};
    // The first rectangle already has the smallest top, so the loop widens only the other three
    // sides.
    TRect b = FRects.front();
    for (const TRect& r : FRects) {
        b.Left = std::min(b.Left, r.Left);
        b.Right = std::max(b.Right, r.Right);
        b.Bottom = std::max(b.Bottom, r.Bottom);
    }
    return b;
}

int TRegion::Kind() const {
    if (FRects.empty()) return NULLREGION;
    return FRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool TRegion::Contains(int X, int Y) const {
    for (const TRect& r : FRects) {
        if (r.Top > Y) break;
        // Right and bottom edges are outside: a rectangle from 0 to 10 holds X = 9 but not X = 10.
        if (Y < r.Bottom && X >= r.Left && X < r.Right) return true;
    }
    return false;
}

bool TRegion::Intersects(const TRect& R) const {
    if (R.IsEmpty()) return false;
    for (const TRect& r : FRects)
        if (r.Left < R.Right && R.Left < r.Right && r.Top < R.Bottom && R.Top < r.Bottom)
            return true;
    return false;
}

// Every rectangle moves by the same amount, so order and banding survive and nothing has to be
// rebuilt.
void TRegion::Offset(int DX, int DY) {
    for (TRect& r : FRects) {
        r.Left += DX; r.Right += DX; r.Top += DY; r.Bottom += DY;
    }
}

TRegion TRegion::Combine(const TRegion& A, const TRegion& B, TOp Op) {
    TRegion out;
    if (Op == opAnd && (A.IsEmpty() || B.IsEmpty())) return out;
    if (Op == opAnd && A.FRects.size() == 1 && B.FRects.size() == 1) {
        const TRect &a = A.FRects[0], &b = B.FRects[0];
        // Rectangles that do not meet give a right edge at or before the left one, or the same
        // vertically; the constructor's IsEmpty test has to turn that into an empty region.
        return TRegion(TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                             std::min(a.Bottom, b.Bottom)});
    }
    if (Op == opDiff && A.IsEmpty()) return out;
    // With nothing in B, a union, exclusive or and difference all leave A as it is.
    if (B.IsEmpty() && Op != opAnd) return A;
    if (A.IsEmpty() && (Op == opOr || Op == opXor)) return B;
    std::vector<int> ys = BandEdges(A.FRects, B.FRects);
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        // A strip that neither region covers yields no intervals and AppendBand skips it, so
        // vertical gaps stay open.
        TSpans s = CombineSpans(SpansAt(A.FRects, ys[i]), SpansAt(B.FRects, ys[i]), Op);
        AppendBand(out.FRects, s, ys[i], ys[i + 1]);
    }
    return out;
}

TRegion TRegion::Intersect(const TRect& R) const {
    if (FRects.size() == 1) {
        const TRect& a = FRects[0];
        return TRegion(TRect{std::max(a.Left, R.Left), std::max(a.Top, R.Top),
                             std::min(a.Right, R.Right), std::min(a.Bottom, R.Bottom)});
    }
    return Combine(*this, TRegion(R), opAnd);
}

// Builds the union of rectangles that may overlap and come in any order, which SpansAt could not
// take because it needs a banded list.
TRegion TRegion::FromRects(const std::vector<TRect>& Rects) {
    std::vector<TRect> src;
    for (const TRect& r : Rects)
        if (!r.IsEmpty()) src.push_back(r);
    TRegion out;
    if (src.empty()) return out;
    std::vector<int> ys;
    for (auto& r : src) { ys.push_back(r.Top); ys.push_back(r.Bottom); }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // One sweep down the bands: each band looks only at the rectangles it crosses, so a
    // path's region of a rectangle per pixel row costs its rows, not rows times rectangles.
    std::stable_sort(src.begin(), src.end(), [](const TRect& A, const TRect& B) { return A.Top < B.Top; });
    std::vector<TRect> active;
    std::vector<std::pair<int, int>> iv;
    TSpans s;
    size_t next = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const int y = ys[i];
        // Rectangles ending at or above y leave before those starting here join, so the active
        // ones cover the whole strip down to the next edge.
        active.erase(std::remove_if(active.begin(), active.end(), [y](const TRect& R) { return R.Bottom <= y; }),
                     active.end());
        while (next < src.size() && src[next].Top <= y) active.push_back(src[next++]);
        iv.clear();
        for (const TRect& r : active) iv.push_back({r.Left, r.Right});
        std::sort(iv.begin(), iv.end());
        s.clear();
        for (auto& p : iv) {
            // The maximum matters when one interval lies inside another: after [0,10), the
            // interval [2,5) must not shorten the end to 5.
            if (!s.empty() && p.first <= s.back().second) s.back().second = std::max(s.back().second, p.second);
            else s.push_back(p);
        }
        AppendBand(out.FRects, s, ys[i], ys[i + 1]);
    }
    return out;
}

}  // namespace tarvex

// --- Region handles ---------------------------------------------------------------------

#include <cairo.h>
#include <cmath>

#include "GdiInternal.h"

namespace tarvex {

using namespace gdi;

namespace {

HRGN NewRegion(TRegion R) {
    auto* o = new TRegionObj();
    o->Rgn = std::move(R);
    RegisterObject(o);
    return static_cast<HRGN>(Handle(o));
}

// Regions of curved or slanted shapes: the pixels whose centres fall inside the path.
TRegion RasterRegion(int L, int T, int R, int B, const std::function<void(cairo_t*)>& Path, int FillMode) {
    TRegion out;
    int w = R - L, h = B - T;
    // The product is taken in 64 bits because two large ints could overflow. The mask may hold up
    // to 2^26 pixels, such as 8192 by 8192; a bigger or empty box gives an empty region.
    if (w <= 0 || h <= 0 || int64_t(w) * h > (int64_t(1) << 26)) return out;
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(m);
    // Without antialiasing a pixel is fully in or fully out, so the threshold of 128 below
    // separates the two.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Lets the path callbacks draw in region coordinates although the mask starts at (0, 0).
    cairo_translate(cr, -L, -T);
    cairo_set_fill_rule(cr, FillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    Path(cr);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Drawing must be flushed before the pixels are read directly from memory.
    cairo_surface_flush(m);
    const unsigned char* data = cairo_image_surface_get_data(m);
    int stride = cairo_image_surface_get_stride(m);
    std::vector<TRect> rects;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = data + size_t(y) * size_t(stride);
        int x = 0;
        while (x < w) {
            while (x < w && row[x] < 128) ++x;
            int x0 = x;
            while (x < w && row[x] >= 128) ++x;
            // With L = 10 and pixels 3 to 6 set, x0 is 3 and x is 7, giving [13,17). FromRects
            // later joins equal rows into taller rectangles.
            if (x > x0) rects.push_back({L + x0, T + y, L + x, T + y + 1});
        }
    }
    cairo_surface_destroy(m);
    return TRegion::FromRects(rects);
}

}  // namespace

HRGN CreateRectRgn(int L, int T, int R, int B) {
    // The corners may come in any order; a box without width or height still gets a handle, to an
    // empty region.
    return NewRegion(TRegion(TRect{std::min(L, R), std::min(T, B), std::max(L, R), std::max(T, B)}));
}

HRGN CreateRectRgnIndirect(const RECT* R) {
    if (!R) return nullptr;
    return CreateRectRgn(R->Left, R->Top, R->Right, R->Bottom);
}

HRGN CreateEllipticRgn(int L, int T, int R, int B) {
    if (L > R) std::swap(L, R);
    if (T > B) std::swap(T, B);
    return NewRegion(RasterRegion(L, T, R, B, [&](cairo_t* c) {
        cairo_save(c);
        cairo_translate(c, (L + R) / 2.0, (T + B) / 2.0);
        // A unit circle is stretched to the box: 10 by 4 gives radii 5 and 2. A box without area
        // never gets here, as RasterRegion returns before calling the path, so the scale is not
        // zero.
        cairo_scale(c, (R - L) / 2.0, (B - T) / 2.0);
        cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(c);
    }, ALTERNATE));
}

HRGN CreateRoundRectRgn(int L, int T, int R, int B, int W, int H) {
    if (L > R) std::swap(L, R);
    if (T > B) std::swap(T, B);
    // W and H are the full size of the corner ellipse, so they are halved, then limited to half
    // the box to keep corners from overlapping: W = 30 on a box 20 wide gives a radius of 10.
    double rx = std::min(std::abs(W) / 2.0, (R - L) / 2.0), ry = std::min(std::abs(H) / 2.0, (B - T) / 2.0);
    return NewRegion(RasterRegion(L, T, R, B, [&](cairo_t* c) {
        // A zero radius would make the scale in corner singular, so the shape becomes a plain
        // rectangle.
        if (rx <= 0 || ry <= 0) { cairo_rectangle(c, L, T, R - L, B - T); return; }
        auto corner = [&](double cx, double cy, double a0) {
            cairo_save(c);
            cairo_translate(c, cx, cy);
            cairo_scale(c, rx, ry);
            cairo_arc(c, 0, 0, 1, a0, a0 + M_PI / 2);
            cairo_restore(c);
        };
        // The order matters: cairo_arc draws a line from the current point to the start of its
        // arc, so going clockwise from the top right creates the straight sides.
        corner(R - rx, T + ry, -M_PI / 2);
        corner(R - rx, B - ry, 0);
        corner(L + rx, B - ry, M_PI / 2);
        corner(L + rx, T + ry, M_PI);
        cairo_close_path(c);
    }, ALTERNATE));
}

HRGN CreatePolygonRgn(const POINT* Pts, int Count, int FillMode) {
    if (!Pts || Count < 2) return nullptr;
    int l = Pts[0].X, t = Pts[0].Y, r = l, b = t;
    for (int i = 1; i < Count; ++i) {
        l = std::min(l, Pts[i].X); r = std::max(r, Pts[i].X);
        t = std::min(t, Pts[i].Y); b = std::max(b, Pts[i].Y);
    }
    // The fill mode decides where edges cross: the centre of a five-pointed star drawn in one
    // stroke is filled with WINDING and left open with ALTERNATE.
    return NewRegion(RasterRegion(l, t, r, b, [&](cairo_t* c) {
        cairo_move_to(c, Pts[0].X, Pts[0].Y);
        for (int i = 1; i < Count; ++i) cairo_line_to(c, Pts[i].X, Pts[i].Y);
        cairo_close_path(c);
    }, FillMode));
}

BOOL SetRectRgn(HRGN Rgn, int L, int T, int R, int B) {
    auto* g = Obj<TRegionObj>(Rgn, OBJ_REGION);
    if (!g) return 0;
    // Replaces the area inside the existing object, so the handle stays the same.
    g->Rgn = TRegion(TRect{std::min(L, R), std::min(T, B), std::max(L, R), std::max(T, B)});
    return 1;
}

int CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int Mode) {
    auto* d = Obj<TRegionObj>(Dest, OBJ_REGION);
    auto* a = Obj<TRegionObj>(Src1, OBJ_REGION);
    if (!d || !a) return ERROR;
    // Copying is settled before Src2 is looked up, so Src2 may be null in this mode.
    if (Mode == RGN_COPY) {
        d->Rgn = a->Rgn;
        return d->Rgn.Kind();
    }
    auto* b = Obj<TRegionObj>(Src2, OBJ_REGION);
    if (!b) return ERROR;
    TRegion::TOp op;
    switch (Mode) {
        case RGN_AND: op = TRegion::opAnd; break;
        case RGN_OR: op = TRegion::opOr; break;
        case RGN_XOR: op = TRegion::opXor; break;
        case RGN_DIFF: op = TRegion::opDiff; break;
        default: return ERROR;
    }
    // Combine builds a separate result before the assignment, so Dest may also be one of the
    // sources. The error returns above leave Dest unchanged.
    d->Rgn = TRegion::Combine(a->Rgn, b->Rgn, op);
    return d->Rgn.Kind();
}

BOOL EqualRgn(HRGN A, HRGN B) {
    auto* a = Obj<TRegionObj>(A, OBJ_REGION);
    auto* b = Obj<TRegionObj>(B, OBJ_REGION);
    // Both handles must resolve; two invalid ones do not count as equal.
    return a && b && a->Rgn == b->Rgn;
}

int OffsetRgn(HRGN Rgn, int DX, int DY) {
    auto* g = Obj<TRegionObj>(Rgn, OBJ_REGION);
    if (!g) return ERROR;
    g->Rgn.Offset(DX, DY);
    return g->Rgn.Kind();
}

int GetRgnBox(HRGN Rgn, RECT* R) {
    auto* g = Obj<TRegionObj>(Rgn, OBJ_REGION);
    if (!g || !R) return ERROR;
    *R = g->Rgn.Bounds();
    return g->Rgn.Kind();
}

BOOL PtInRegion(HRGN Rgn, int X, int Y) {
    auto* g = Obj<TRegionObj>(Rgn, OBJ_REGION);
    return g && g->Rgn.Contains(X, Y);
}

BOOL RectInRegion(HRGN Rgn, const RECT* R) {
    auto* g = Obj<TRegionObj>(Rgn, OBJ_REGION);
    return g && R && g->Rgn.Intersects(*R);
}

std::vector<TRect> GetRegionRects(HRGN Rgn) {
    auto* g = Obj<TRegionObj>(Rgn, OBJ_REGION);
    // The caller gets its own copy of the list. An invalid handle gives an empty one, just as an
    // empty region does.
    return g ? g->Rgn.Rects() : std::vector<TRect>{};
}

}  // namespace tarvex
