// Paths: figures recorded between BeginPath and EndPath, turned into a region or painted.
#include <algorithm>
#include <cmath>

#include "MetafileInternal.h"

namespace tarvex {

using namespace gdi;

namespace gdi {

// False means that no path is being recorded and nothing was stored. Each move starts a new
// figure; two moves in a row leave one with a single point, which AddFigures passes over.
bool PathMoveTo(TDC* D, TPoint P) {
    if (!D->PathOpen) return false;
    D->Figures.push_back({P});
    D->FigureOpen = true;
    return true;
}

// From is used only when no figure is open, as after CloseFigure or PathFigure; otherwise the line
// goes on from the last recorded point.
bool PathLineTo(TDC* D, TPoint From, TPoint To) {
    if (!D->PathOpen) return false;
    if (!D->FigureOpen || D->Figures.empty()) {
        D->Figures.push_back({From});
        D->FigureOpen = true;
    }
    D->Figures.back().push_back(To);
    return true;
}

// The outline is complete in itself, so a following PathLineTo begins a figure of its own.
bool PathFigure(TDC* D, const std::vector<TPoint>& Closed) {
    if (!D->PathOpen) return false;
    D->Figures.push_back(Closed);
    D->FigureOpen = false;
    return true;
}

}  // namespace gdi

namespace {

// The path as cairo figures (all closed), in the coordinates the caller's matrix sets.
void AddFigures(cairo_t* C, const TDC* D, double Shift) {
    for (const auto& f : D->Figures) {
        if (f.size() < 2) continue;
        cairo_move_to(C, f[0].X + Shift, f[0].Y + Shift);
        for (size_t i = 1; i < f.size(); ++i) cairo_line_to(C, f[i].X + Shift, f[i].Y + Shift);
        cairo_close_path(C);
    }
}

// Accepts a null DC, so callers can pass on what DCOf returned without a check.
bool Finished(TDC* D) { return D && D->PathDone && !D->PathOpen; }

void Clear(TDC* D) {
    D->Figures.clear();
    D->PathOpen = D->PathDone = D->FigureOpen = false;
}

}  // namespace

// Discards any earlier path, finished or still being recorded.
BOOL BeginPath(HDC DC) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    RecSimple(d, EMR_BEGINPATH);
    Clear(d);
    d->PathOpen = true;
    return 1;
}

// Keeps the figures: they wait for PathToRegion or one of the painting calls, which use them up.
BOOL EndPath(HDC DC) {
    TDC* d = DCOf(DC);
    if (!d || !d->PathOpen) return 0;
    RecSimple(d, EMR_ENDPATH);
    d->PathOpen = false;
    d->PathDone = true;
    d->FigureOpen = false;
    return 1;
}

BOOL AbortPath(HDC DC) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    RecSimple(d, EMR_ABORTPATH);
    Clear(d);
    return 1;
}

BOOL CloseFigure(HDC DC) {
    TDC* d = DCOf(DC);
    if (!d || !d->PathOpen || !d->FigureOpen) return 0;
    RecSimple(d, EMR_CLOSEFIGURE);
    // Stores no closing line, because AddFigures closes each figure anyway. Clearing the flag just
    // makes the next line start a new one.
    d->FigureOpen = false;
    return 1;
}

// Fills the figures into a one-byte mask and reads it back as rectangles. The path is used up, and
// an empty or oversized one yields an empty region, not a null handle.
HRGN PathToRegion(HDC DC) {
    TDC* d = DCOf(DC);
    if (!Finished(d)) return nullptr;
    // Rasterise at pixel centres, figure corners on pixel corners: a figure from (x, y0) to
    // (x + 1, y1) covers column x, rows y0 .. y1 - 1.
    int l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    for (const auto& f : d->Figures)
        for (const TPoint& p : f) {
            l = std::min(l, p.X); t = std::min(t, p.Y);
            r = std::max(r, p.X); b = std::max(b, p.Y);
        }
    std::vector<TRect> rects;
    // Region coordinates are device ones: with a viewport origin of 10 and a window origin of 4, a
    // figure corner at 20 lands at 26.
    int dx = d->S.ViewportOrg.X - d->S.WindowOrg.X, dy = d->S.ViewportOrg.Y - d->S.WindowOrg.Y;
    // Within the sizes an image surface takes, and bounded in area.
    const int64_t w = int64_t(r) - l, h = int64_t(b) - t;
    // With no points the bounds keep their starting values and the 64-bit width is negative, so
    // nothing is rasterised. The area limit is 67108864 pixels, for example 8192 by 8192.
    if (w > 0 && h > 0 && w <= 32767 && h <= 32767 && w * h <= (int64_t(1) << 26)) {
        cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, r - l, b - t);
        cairo_t* cr = cairo_create(m);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(cr, d->S.PolyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_translate(cr, -l, -t);
        AddFigures(cr, d, 0);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(m);
        const unsigned char* data = cairo_image_surface_get_data(m);
        int stride = cairo_image_surface_get_stride(m);
        for (int y = 0; data && y < b - t; ++y) {
            const unsigned char* row = data + size_t(y) * size_t(stride);
            // Turns each run of set pixels into a rectangle one row high: 0, 255, 255, 0 gives one
            // from x = 1 up to, not including, 3.
            for (int x = 0; x < r - l;) {
                while (x < r - l && row[x] < 128) ++x;
                int x0 = x;
                while (x < r - l && row[x] >= 128) ++x;
                if (x > x0) rects.push_back({l + x0 + dx, t + y + dy, l + x + dx, t + y + 1 + dy});
            }
        }
        cairo_surface_destroy(m);
    }
    Clear(d);
    auto* o = new TRegionObj();
    o->Rgn = TRegion::FromRects(rects);
    RegisterObject(o);
    return static_cast<HRGN>(Handle(o));
}

// The path is recorded and used up even when Prepare fails, and the call still returns 1. Fill
// goes first so that the outline lies on top of it.
static BOOL PaintPath(HDC DC, bool Fill, bool Stroke) {
    TDC* d = DCOf(DC);
    if (!Finished(d)) return 0;
    RecPathDraw(d, Fill && Stroke ? EMR_STROKEANDFILLPATH : Fill ? EMR_FILLPATH : EMR_STROKEPATH);
    if (Prepare(d)) {
        cairo_t* cr = d->Cr;
        cairo_save(cr);
        if (IsRaster(d)) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        if (Fill) {
            if (cairo_pattern_t* p = BrushPattern(d, d->S.Brush, true)) {
                cairo_new_path(cr);
                AddFigures(cr, d, 0);
                cairo_set_fill_rule(cr, d->S.PolyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
                cairo_set_source(cr, p);
                cairo_fill(cr);
                cairo_pattern_destroy(p);
            }
        }
        if (Stroke && d->S.Pen && d->S.Pen->DashStyle() != PS_NULL) {
            cairo_new_path(cr);
            // Half a pixel centres a line of width 1 on a pixel: an edge at 10 is stroked around
            // 10.5 and covers exactly column 10.
            AddFigures(cr, d, 0.5);
            // A pen that is not geometric is drawn one unit wide, whatever width it holds.
            cairo_set_line_width(cr, d->S.Pen->Geometric ? d->S.Pen->Width : 1);
            SetSourceColor(cr, MapForTarget(d, d->S.Pen->Color));
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        Drawn(d);
    }
    Clear(d);
    return 1;
}

BOOL FillPath(HDC DC) { return PaintPath(DC, true, false); }
BOOL StrokePath(HDC DC) { return PaintPath(DC, false, true); }
BOOL StrokeAndFillPath(HDC DC) { return PaintPath(DC, true, true); }

}  // namespace tarvex
