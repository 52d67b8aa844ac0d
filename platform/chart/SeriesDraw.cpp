// Each kind of series drawn on the chart's layout: lines, areas, points, bars, pies,
// shapes, arrows, Gantt bars and bubbles, with their marks.
#include <algorithm>
#include <cmath>

#include "ChartLayout.h"

namespace tarvex {

namespace {
// A null point keeps its values in the lists and is known only by the colour clNone, so a drawing
// loop that must leave it out has to test each index here.
bool IsNull(const TChartSeries& S, int I) { return S.GetPointColor(I) == clNone; }

// Colour, style and width are all set, because the canvas has one pen and earlier drawing may have
// left it dashed or wide.
void SolidPen(TCanvas* C, TColor Color, int Width = 1) {
    C->GetPen()->SetColor(Color);
    C->GetPen()->SetStyle(psSolid);
    C->GetPen()->SetWidth(Width);
}

// Many points on few pixels: the 3D sides and per-point frames add nothing one can see.
bool Crowded(const TChartLayout& L, int N) { return N > std::max(1, L.Plot.Width()); }
}  // namespace

// Draws the mark above the anchor, with the bottom of its box ArrowLength pixels higher whether or
// not the arrow shows. Canvas font and brush stay changed afterwards, and so may the pen.
void TChartSeries::DrawMark(TChartLayout& L, int Index, int X, int Y) {
    if (!FMarks.GetVisible()) return;
    TCanvas* c = L.Canvas;
    WideString text = MarkText(Index);
    if (text.empty()) return;
    // The font has to be on the canvas before the text is measured, or the box would be sized for
    // another font.
    FMarks.GetFont().AssignTo(c->GetFont());
    int tw = c->TextWidth(text), th = c->TextHeight(text);
    int len = std::clamp(FMarks.GetArrowLength(), 0, 200);
    if (FMarks.GetArrow().GetVisible() && len > 0) {
        L.UsePen(FMarks.GetArrow());
        c->MoveTo(X, Y);
        c->LineTo(X, Y - len);
    }
    // For text 30 by 12 at anchor (100, 80) with length 8, the box is 83, 58, 118, 72 and the text
    // starts at (85, 59).
    TRect box{X - tw / 2 - 2, Y - len - th - 2, X - tw / 2 + tw + 3, Y - len};
    if (!FMarks.GetTransparent()) {
        L.UseBrush(FMarks.GetColor(), FMarks.GetFrame());
        c->Rectangle(box);
    }
    FMarks.GetFont().AssignTo(c->GetFont());
    // A clear brush lets the text go over the box, or over the chart when the marks are
    // transparent, without painting its own background.
    c->GetBrush()->SetStyle(bsClear);
    c->TextOut(box.Left + 2, box.Top + 1, text);
}

// --- Lines, areas and points ------------------------------------------------------------------
void TLineSeries::Draw(TChartLayout& L, int First, int Last) {
    TCanvas* c = L.Canvas;
    const bool sides = (L.DX || L.DY) && !Crowded(L, Last - First + 1);
    std::vector<TPoint> run;
    // Draws the points gathered since the last null and empties the run. A run of a single point
    // has no segment, so it draws nothing.
    auto flush = [&] {
        if (run.size() > 1) {
            if (sides) {
                SolidPen(c, clBlack);
                c->GetBrush()->SetStyle(bsSolid);
                c->GetBrush()->SetColor(GetSeriesColor());
                // In 3D each segment becomes a parallelogram between its front edge and the same
                // edge moved by (DX, -DY). They go in point order, so a later segment covers an
                // earlier one.
                for (size_t k = 0; k + 1 < run.size(); ++k) {
                    TPoint a = run[k], b = run[k + 1];
                    c->Polygon({a, b, {b.X + L.DX, b.Y - L.DY}, {a.X + L.DX, a.Y - L.DY}});
                }
            } else {
                SolidPen(c, GetSeriesColor());
                c->Polyline(run);
            }
        }
        run.clear();
    };
    for (int i = First; i <= Last; ++i) {
        if (IsNull(*this, i)) {
            // A null point breaks the line: with point 2 null among 0 to 4, points 0-1 and 3-4 are
            // two separate strokes.
            flush();
            continue;
        }
        run.push_back({L.XPos(*this, FXValues.GetValue(i)), L.YPos(*this, FYValues.GetValue(i))});
    }
    // The last run has no null point after it to end it, so it is drawn here.
    flush();
    // Marks wait for a second pass so that no segment is drawn over them.
    for (int i = First; i <= Last && GetMarks().GetVisible(); ++i)
        if (!IsNull(*this, i)) DrawMark(L, i, L.XPos(*this, FXValues.GetValue(i)), L.YPos(*this, FYValues.GetValue(i)));
}

// Thins the points while gathering them, then draws a single polyline. The lists are indexed
// directly, without the range check of GetValue, so First to Last must lie within them.
void TFastLineSeries::Draw(TChartLayout& L, int First, int Last) {
    if (Last - First < 1) return;
    std::vector<TPoint> pts;
    pts.reserve(size_t(Last - First + 1));
    const auto& xs = FXValues.GetValues();
    const auto& ys = FYValues.GetValues();
    for (int i = First; i <= Last; ++i) {
        TPoint p{L.XPos(*this, xs[size_t(i)]), L.YPos(*this, ys[size_t(i)])};
        // Points on the pixel column of the last one only matter at its ends.
        if (pts.size() >= 2 && p.X == pts.back().X && p.X == pts[pts.size() - 2].X) {
            // A product of 0 or more means the line keeps its direction within the column, so the
            // new point replaces the last. Heights 10, 20, 35 shrink to 10, 35; a following 30
            // gives -5 * 25, below 0, and is kept as a turn.
            if ((p.Y - pts.back().Y) * (pts.back().Y - pts[pts.size() - 2].Y) >= 0) {
                pts.back() = p;
                continue;
            }
        }
        pts.push_back(p);
    }
    SolidPen(L.Canvas, GetSeriesColor());
    L.Canvas->Polyline(pts);
}

void TAreaSeries::Draw(TChartLayout& L, int First, int Last) {
    // With no points, the front and back taken below to close the outline would not exist.
    if (Last < First) return;
    TCanvas* c = L.Canvas;
    const TChartAxis& v = L.VertAxisOf(*this);
    // The area stands on zero, or on the nearest end of the scale when zero is outside it: 20 for
    // a scale of 20 to 80, -10 for -50 to -10.
    double base = std::clamp(0.0, v.GetScale().Min, v.GetScale().Max);
    // Zero has no logarithm, so on a logarithmic axis the area stands on the scale's minimum.
    int y0 = L.YPos(*this, v.GetScale().Log ? v.GetScale().Min : base);
    std::vector<TPoint> pts;
    pts.reserve(size_t(Last - First + 3));
    for (int i = First; i <= Last; ++i)
        pts.push_back({L.XPos(*this, FXValues.GetValue(i)), L.YPos(*this, FYValues.GetValue(i))});
    // The ribbon along the top edge goes first, so the front face drawn afterwards covers what
    // lies behind it.
    if ((L.DX || L.DY) && !Crowded(L, Last - First + 1)) {
        SolidPen(c, clBlack);
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(DarkerColor(GetSeriesColor(), 25));
        for (size_t k = 0; k + 1 < pts.size(); ++k) {
            TPoint a = pts[k], b = pts[k + 1];
            c->Polygon({a, b, {b.X + L.DX, b.Y - L.DY}, {a.X + L.DX, a.Y - L.DY}});
        }
    }
    // Two corners on the base line close the outline. They are added after the ribbon, which would
    // otherwise run down the side and along the base as well.
    pts.push_back({pts.back().X, y0});
    pts.push_back({pts.front().X, y0});
    // When crowded, the outline takes the series colour, since black edges a pixel apart would
    // hide the fill.
    SolidPen(c, Crowded(L, Last - First + 1) ? GetSeriesColor() : clBlack);
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(GetSeriesColor());
    c->Polygon(pts);
    // The two closing corners are at the end of pts, so point i is still found at i - First.
    for (int i = First; i <= Last && GetMarks().GetVisible(); ++i)
        DrawMark(L, i, pts[size_t(i - First)].X, pts[size_t(i - First)].Y);
}

void TPointSeries::Draw(TChartLayout& L, int First, int Last) {
    TCanvas* c = L.Canvas;
    SolidPen(c, clBlack);
    c->GetBrush()->SetStyle(bsSolid);
    const int h = 4;
    for (int i = First; i <= Last; ++i) {
        if (IsNull(*this, i)) continue;
        int x = L.XPos(*this, FXValues.GetValue(i)), y = L.YPos(*this, FYValues.GetValue(i));
        c->GetBrush()->SetColor(ValueColor(i));
        // The right and bottom edges are exclusive, so the extra 1 makes a square of 9 pixels
        // centred on the point.
        c->Rectangle(x - h, y - h, x + h + 1, y + h + 1);
        DrawMark(L, i, x, y - h);
    }
}

// --- Bars -------------------------------------------------------------------------------------
namespace {
// The slot of one bar across a step of Step pixels, among its sister series.
std::pair<int, int> BarSlot(const TChartLayout& L, double Step) {
    // The bars at one position share 70% of a step, centred on it. With Step 41, BarCount 3 and
    // BarIndex 1, whole is 28, each is 9 and the slot is -5 to 4. The step's sign is dropped, as
    // an axis may run either way. BarCount must not be 0, being a divisor.
    int whole = std::max(1, int(std::abs(Step) * 0.7));
    // Each bar keeps at least one pixel, even if the slots together then exceed the shared width.
    int each = std::max(1, whole / L.BarCount);
    int from = -whole / 2 + each * L.BarIndex;
    return {from, from + each};
}
}  // namespace

void TBarSeries::Draw(TChartLayout& L, int First, int Last) {
    const TChartAxis& v = L.VertAxisOf(*this);
    int y0 = L.YPos(*this, v.GetScale().Log ? v.GetScale().Min : std::clamp(0.0, v.GetScale().Min, v.GetScale().Max));
    // The pixels between axis values 0 and 1 set the bar width, so bars narrow as the axis covers
    // more values.
    double step = L.HorizAxisOf(*this).CalcPosValue(1) - L.HorizAxisOf(*this).CalcPosValue(0);
    auto [from, to] = BarSlot(L, step);
    // The depth is cleared on a copy, so the caller's layout keeps its DX and DY for whatever is
    // drawn next.
    TChartLayout flat = L;
    if (Crowded(L, Last - First + 1)) flat.DX = flat.DY = 0;
    for (int i = First; i <= Last; ++i) {
        if (IsNull(*this, i)) continue;
        int x = L.XPos(*this, FXValues.GetValue(i)), y = L.YPos(*this, FYValues.GetValue(i));
        // Values on either side of the base give an upright rectangle: with y0 at 200, y 120 spans
        // 120 to 201 and y 240 spans 200 to 241. A bar of zero height still covers one pixel.
        TRect r{x + from, std::min(y, y0), x + to, std::max(y, y0) + 1};
        flat.Box3D(r, ValueColor(i));
        DrawMark(L, i, (r.Left + r.Right) / 2, y);
    }
}

void THorizBarSeries::Draw(TChartLayout& L, int First, int Last) {
    const TChartAxis& h = L.HorizAxisOf(*this);
    // The same base rule as for upright bars, taken on the horizontal axis that carries the values
    // here.
    int x0 = L.XPos(*this, h.GetScale().Log ? h.GetScale().Min : std::clamp(0.0, h.GetScale().Min, h.GetScale().Max));
    double step = L.VertAxisOf(*this).CalcPosValue(1) - L.VertAxisOf(*this).CalcPosValue(0);
    auto [from, to] = BarSlot(L, step);
    TChartLayout flat = L;
    if (Crowded(L, Last - First + 1)) flat.DX = flat.DY = 0;
    for (int i = First; i <= Last; ++i) {
        if (IsNull(*this, i)) continue;
        int x = L.XPos(*this, FXValues.GetValue(i)), y = L.YPos(*this, FYValues.GetValue(i));
        TRect r{std::min(x, x0), y + from, std::max(x, x0) + 1, y + to};
        flat.Box3D(r, ValueColor(i));
        // The anchor is the value's end of the bar at mid height, and the mark still rises above
        // it.
        DrawMark(L, i, x, (r.Top + r.Bottom) / 2);
    }
}

// --- Pie ----------------------------------------------------------------------------------------
void TPieSeries::Draw(TChartLayout& L, int First, int Last) {
    TCanvas* c = L.Canvas;
    const auto& vs = FYValues.GetValues();
    // Slices are shares of the sum of absolute values, so a negative value takes a slice of its
    // size. Null and non-finite points count as nothing, here and in the sweep below.
    double total = 0;
    for (int i = First; i <= Last; ++i)
        if (!IsNull(*this, i) && std::isfinite(vs[size_t(i)])) total += std::abs(vs[size_t(i)]);
    if (total <= 0) return;
    c->GetFont()->SetSize(std::clamp(GetMarks().GetFont().GetSize(), 1, 200));
    // The margin round the pie holds a mark's text, its arrow and a small gap: text 13 high with
    // an arrow of 8 takes 25 pixels.
    int room = GetMarks().GetVisible() ? c->TextHeight(u"Wg") + std::clamp(GetMarks().GetArrowLength(), 0, 200) + 4 : 4;
    const TRect& p = L.Plot;
    // A plot of 300 by 200 with DY 20 and room 25 gives rx = 180 / 2 - 25 = 65, and ry = 43 for
    // the tilted look.
    int rx = std::max(1, std::min(p.Width(), p.Height() - L.DY) / 2 - room);
    int ry = L.DY > 0 ? std::max(1, rx * 2 / 3) : rx;
    int cx = (p.Left + p.Right) / 2, cy = (p.Top + p.Bottom - L.DY) / 2;
    TRect box{cx - rx, cy - ry, cx + rx + 1, cy + ry + 1};
    HDC dc = c->GetHandle();
    // GDI's Pie uses only the direction of these points from the centre. Four radii out, rounding
    // to whole pixels shifts the angle less. Y is subtracted because screen rows count downwards.
    auto at = [&](double Deg, int DY) {
        double a = Deg * M_PI / 180;
        return TPoint{cx + int(std::lround(rx * 4 * std::cos(a))), cy + DY - int(std::lround(ry * 4 * std::sin(a)))};
    };
    // Angles of each slice, counter-clockwise from the rotation angle.
    std::vector<std::pair<double, double>> slices(size_t(std::max(0, Last - First + 1)), {0.0, 0.0});
    // Angles run on past 360 without wrapping. Values 1 and 3 from rotation 90 give 90 to 180 and
    // 180 to 450.
    double a = GetRotationAngle();
    for (int i = First; i <= Last; ++i) {
        double v = IsNull(*this, i) || !std::isfinite(vs[size_t(i)]) ? 0 : std::abs(vs[size_t(i)]);
        double sweep = v * 360 / total;
        slices[size_t(i - First)] = {a, a + sweep};
        a += sweep;
    }
    if (L.DY > 0) {
        // The side: each slice's part of the front half, between its top and bottom arcs.
        SolidPen(c, clBlack);
        c->GetBrush()->SetStyle(bsSolid);
        for (int i = First; i <= Last; ++i) {
            auto [s, e] = slices[size_t(i - First)];
            if (e - s <= 0) continue;
            // The front half is 180 to 360 in every turn, so a slice past 360 is tested against
            // each turn it touches. One from 350 to 550 shows two bands, 350 to 360 and 540 to
            // 550.
            for (double k = std::floor(s / 360) * 360; k < e; k += 360) {
                double lo = std::max(s, k + 180), hi = std::min(e, k + 360);
                if (hi <= lo) continue;
                std::vector<TPoint> band;
                // One step for about 4 degrees, and at least 2 so that a narrow band still has an
                // arc.
                int steps = std::max(2, int((hi - lo) / 4));
                for (int j = 0; j <= steps; ++j) {
                    double d = (lo + (hi - lo) * j / steps) * M_PI / 180;
                    band.push_back({cx + int(std::lround(rx * std::cos(d))), cy - int(std::lround(ry * std::sin(d)))});
                }
                // Walks back over the top arc, adding the same points DY lower, which closes the
                // band. The point is copied first because push_back may move the vector's storage.
                for (int j = steps; j >= 0; --j) {
                    TPoint q = band[size_t(j)];
                    band.push_back({q.X, q.Y + L.DY});
                }
                c->GetBrush()->SetColor(DarkerColor(ValueColor(i), 30));
                c->Polygon(band);
            }
        }
    }
    SolidPen(c, clBlack);
    c->GetBrush()->SetStyle(bsSolid);
    // With many narrow slices, black outlines would cover the colours, so each slice is outlined
    // in its own.
    const bool thin = Crowded(L, (Last - First + 1) * 4);
    for (int i = First; i <= Last; ++i) {
        auto [s, e] = slices[size_t(i - First)];
        if (e - s <= 0) continue;
        c->GetBrush()->SetColor(ValueColor(i));
        if (thin) c->GetPen()->SetColor(ValueColor(i));
        // Pie goes straight to the device context, so the canvas must first select its current pen
        // and brush there. This has to follow the colour changes.
        c->RequiredState(csAllValid);
        TPoint p0 = at(s, 0), p1 = at(e, 0);
        // Equal end points make GDI draw the whole ellipse. A single slice of 360 degrees gets
        // them exactly, without relying on rounding.
        if (e - s >= 360) p1 = p0;
        Pie(dc, box.Left, box.Top, box.Right, box.Bottom, p0.X, p0.Y, p1.X, p1.Y);
    }
    // Marks follow once all slices are drawn, so no slice covers one; each stands at the middle of
    // its slice's arc.
    for (int i = First; i <= Last && GetMarks().GetVisible(); ++i) {
        auto [s, e] = slices[size_t(i - First)];
        if (e - s <= 0) continue;
        double mid = (s + e) / 2 * M_PI / 180;
        int mx = cx + int(std::lround(rx * std::cos(mid))), my = cy - int(std::lround(ry * std::sin(mid)));
        DrawMark(L, i, mx, my);
    }
}

// --- Shape, arrows, Gantt, bubbles ----------------------------------------------------------------
void TChartShape::Draw(TChartLayout& L, int First, int Last) {
    // The figure needs both corners, points 0 and 1. It is drawn whole from them, whatever First
    // and Last are.
    if (Count() < 2) return;
    TCanvas* c = L.Canvas;
    int x0 = L.XPos(*this, GetX0()), x1 = L.XPos(*this, GetX1());
    int y0 = L.YPos(*this, GetY0()), y1 = L.YPos(*this, GetY1());
    // The corners may be given in any order, so the rectangle is sorted; the 1 brings the
    // exclusive right and bottom edges onto the corner pixels.
    TRect r{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
    L.UsePen(FPen);
    c->GetBrush()->SetColor(FBrush.GetColor());
    c->GetBrush()->SetStyle(FBrush.GetStyle() <= bsDiagCross ? FBrush.GetStyle() : bsSolid);
    int mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
    switch (GetStyle()) {
        case chasCircle: c->Ellipse(r); break;
        case chasVertLine: c->MoveTo(mx, r.Top); c->LineTo(mx, r.Bottom); break;
        case chasHorizLine: c->MoveTo(r.Left, my); c->LineTo(r.Right, my); break;
        case chasTriangle: c->Polygon({{mx, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}}); break;
        case chasInvertTriangle: c->Polygon({{r.Left, r.Top}, {r.Right - 1, r.Top}, {mx, r.Bottom - 1}}); break;
        // The line uses the corners as given, since the sorted rectangle no longer tells which way
        // it slopes.
        case chasLine: c->MoveTo(x0, y0); c->LineTo(x1, y1); break;
        case chasDiamond: c->Polygon({{mx, r.Top}, {r.Right - 1, my}, {mx, r.Bottom - 1}, {r.Left, my}}); break;
        // Besides the rectangle, this takes any style value outside the enumeration.
        default: c->Rectangle(r); break;
    }
    if (!GetTitle().empty()) {
        c->GetBrush()->SetStyle(bsClear);
        GetMarks().GetFont().AssignTo(c->GetFont());
        c->TextOut(mx - c->TextWidth(GetTitle()) / 2, my - c->TextHeight(GetTitle()) / 2, GetTitle());
    }
}

void TArrowSeries::Draw(TChartLayout& L, int First, int Last) {
    TCanvas* c = L.Canvas;
    for (int i = First; i <= Last; ++i) {
        if (IsNull(*this, i)) continue;
        TPoint a{L.XPos(*this, FXValues.GetValue(i)), L.YPos(*this, FYValues.GetValue(i))};
        TPoint b{L.XPos(*this, FEndX->GetValue(i)), L.YPos(*this, FEndY->GetValue(i))};
        TColor col = ValueColor(i);
        SolidPen(c, col);
        c->MoveTo(a.X, a.Y);
        c->LineTo(b.X, b.Y);
        double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
        // An arrow shorter than a pixel has no direction to divide out, so it gets neither head
        // nor mark.
        if (len < 1) continue;
        dx /= len;
        dy /= len;
        const double head = 8, half = 4;
        // The head reaches 8 pixels back from the tip and 4 to each side. For an arrow from (0,
        // 50) to (100, 50) the base is (92, 50) and its corners are (92, 54) and (92, 46).
        TPoint base{int(std::lround(b.X - dx * head)), int(std::lround(b.Y - dy * head))};
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(col);
        c->Polygon({b, {base.X + int(std::lround(-dy * half)), base.Y + int(std::lround(dx * half))},
                    {base.X - int(std::lround(-dy * half)), base.Y - int(std::lround(dx * half))}});
        DrawMark(L, i, b.X, b.Y);
    }
}

void TGanttSeries::Draw(TChartLayout& L, int First, int Last) {
    double step = std::abs(L.VertAxisOf(*this).CalcPosValue(1) - L.VertAxisOf(*this).CalcPosValue(0));
    // Half the bar's height is 30% of a vertical step, kept within 2 to 40: a step of 52 pixels
    // gives 15, and one of 200 gives 40.
    int half = std::clamp(int(step * 0.3), 2, 40);
    TChartLayout flat = L;
    if (Crowded(L, Last - First + 1)) flat.DX = flat.DY = 0;
    for (int i = First; i <= Last; ++i) {
        if (IsNull(*this, i)) continue;
        int x0 = L.XPos(*this, FXValues.GetValue(i)), x1 = L.XPos(*this, FEnd->GetValue(i));
        int y = L.YPos(*this, FYValues.GetValue(i));
        // Sorting the ends lets a bar whose end lies before its start draw the same way.
        TRect r{std::min(x0, x1), y - half, std::max(x0, x1) + 1, y + half};
        flat.Box3D(r, ValueColor(i));
        DrawMark(L, i, (r.Left + r.Right) / 2, r.Top);
    }
}

void TBubbleSeries::Draw(TChartLayout& L, int First, int Last) {
    TCanvas* c = L.Canvas;
    SolidPen(c, clBlack);
    c->GetBrush()->SetStyle(bsSolid);
    for (int i = First; i <= Last; ++i) {
        if (IsNull(*this, i)) continue;
        double y = FYValues.GetValue(i), rad = std::abs(FRadius->GetValue(i));
        int x = L.XPos(*this, FXValues.GetValue(i)), py = L.YPos(*this, y);
        // The radius is measured as a distance on the vertical axis and used both ways, so the
        // bubble stays round whatever the horizontal scale. At 4 pixels a unit, radius 5 gives 20.
        // The lower limit keeps a zero radius visible.
        int r = std::clamp(std::abs(L.YPos(*this, y + rad) - py), 1, 100000);
        c->GetBrush()->SetColor(ValueColor(i));
        c->Ellipse(x - r, py - r, x + r + 1, py + r + 1);
        // The anchor is the top of the circle, so the mark stands clear of the bubble.
        DrawMark(L, i, x, py - r);
    }
}

}  // namespace tarvex
