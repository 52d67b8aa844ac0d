// Drawing a chart: the panel (gradient, bevels, border), titles, legend, walls, axes with
// their scales, labels, ticks and grid lines, then the series of the page on top.
#include <algorithm>
#include <cstdint>
#include <cmath>

#include "ChartLayout.h"
#include "../rtl/FloatText.h"
#include "../rtl/NumberText.h"

namespace tarvex {

// --- Canvas helpers ------------------------------------------------------------------------
void TChartLayout::UsePen(const TChartPen& Pen) const { Pen.AssignTo(Canvas->GetPen()); }

// The clear pen keeps an outline off the fill. It stays clear afterwards, so code that draws lines
// next has to set the pen style again.
void TChartLayout::UseSolid(TColor Color) const {
    Canvas->GetPen()->SetStyle(psClear);
    Canvas->GetBrush()->SetColor(Color);
    Canvas->GetBrush()->SetStyle(bsSolid);
}

void TChartLayout::UseBrush(TColor Color, const TChartPen& Frame) const {
    UsePen(Frame);
    Canvas->GetBrush()->SetColor(Color);
    Canvas->GetBrush()->SetStyle(bsSolid);
}

// System colours are first resolved to real RGB values, then each channel is scaled with integer
// division: 200 darkened by 15 percent becomes 200 * 85 / 100 = 170.
TColor DarkerColor(TColor Color, int Percent) {
    COLORREF c = ColorToRGB(Color);
    auto part = [&](int v) { return v * (100 - Percent) / 100; };
    return TColor(RGB(part(GetRValue(c)), part(GetGValue(c)), part(GetBValue(c))));
}

// Draws the top face 15 percent darker and the right face 35 percent darker, both pushed right by
// DX and up by DY, then the front in the full colour. Without depth only the front rectangle is
// drawn. Pen and brush are left changed.
void TChartLayout::Box3D(const TRect& R, TColor Color) const {
    Canvas->GetPen()->SetColor(clBlack);
    Canvas->GetPen()->SetStyle(psSolid);
    Canvas->GetPen()->SetWidth(1);
    Canvas->GetBrush()->SetStyle(bsSolid);
    if (DX > 0 || DY > 0) {
        Canvas->GetBrush()->SetColor(DarkerColor(Color, 15));
        Canvas->Polygon({{R.Left, R.Top}, {R.Left + DX, R.Top - DY}, {R.Right + DX, R.Top - DY}, {R.Right, R.Top}});
        Canvas->GetBrush()->SetColor(DarkerColor(Color, 35));
        Canvas->Polygon(
            {{R.Right, R.Top}, {R.Right + DX, R.Top - DY}, {R.Right + DX, R.Bottom - DY}, {R.Right, R.Bottom}});
    }
    Canvas->GetBrush()->SetColor(Color);
    Canvas->Rectangle(R);
}

namespace {

// Puts the clip back as it was when the guard was made.
class TClipGuard {
public:
    // GetClipRgn copies into a region that must already exist, hence the empty one made first. It
    // returns 1 only when the DC has a clip region, and FHad remembers that.
    explicit TClipGuard(HDC ADC) : FDC(ADC), FOld(CreateRectRgn(0, 0, 0, 0)) { FHad = GetClipRgn(FDC, FOld) == 1; }
    ~TClipGuard() {
        // Selecting null removes the clip, which is the right state to return to when there was
        // none. SelectClipRgn works on a copy, so the region can be deleted straight after.
        SelectClipRgn(FDC, FHad ? FOld : nullptr);
        DeleteObject(FOld);
    }
    // A copied guard would delete the same region twice.
    TClipGuard(const TClipGuard&) = delete;
    TClipGuard& operator=(const TClipGuard&) = delete;

private:
    HDC FDC;
    HRGN FOld;
    bool FHad = false;
};

// Also clears the brush, so text goes over what is already drawn without a filled background.
// Whoever fills a shape next must set the brush again.
void UseFont(TCanvas* C, const TChartFont& F) {
    F.AssignTo(C->GetFont());
    C->GetBrush()->SetStyle(bsClear);
}

// --- Panel -----------------------------------------------------------------------------------
void BevelFrame(TCanvas* C, TRect& R, TPanelBevel Bevel, int Width) {
    // R shrinks by one pixel on each side per ring, so the caller carries on inside the bevel: a
    // width of 2 turns 0..100 into 2..98. With bvNone or no width R stays as it is, while bvSpace
    // takes the room in the plain face colour.
    if (Bevel == bvNone || Width <= 0) return;
    TColor tl = Bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    TColor br = Bevel == bvLowered ? clBtnHighlight : clBtnShadow;
    if (Bevel == bvSpace) tl = br = clBtnFace;
    C->GetPen()->SetStyle(psSolid);
    C->GetPen()->SetWidth(1);
    for (int i = 0; i < Width && !R.IsEmpty(); ++i) {
        C->GetPen()->SetColor(tl);
        C->Polyline({{R.Left, R.Bottom - 1}, {R.Left, R.Top}, {R.Right - 1, R.Top}});
        C->GetPen()->SetColor(br);
        // Polyline does not draw its last point, so the path runs one pixel past the left edge to
        // get the corner pixel painted.
        C->Polyline({{R.Right - 1, R.Top}, {R.Right - 1, R.Bottom - 1}, {R.Left - 1, R.Bottom - 1}});
        R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
    }
}

TRIVERTEX Vertex(int X, int Y, TColor Color) {
    COLORREF c = ColorToRGB(Color);
    // TRIVERTEX holds 16-bit channels, so each 8-bit value goes into the high byte: 255 becomes
    // 0xFF00.
    return {X, Y, uint16_t(GetRValue(c) << 8), uint16_t(GetGValue(c) << 8), uint16_t(GetBValue(c) << 8), 0};
}

TColor MixColor(TColor A, TColor B) {
    COLORREF a = ColorToRGB(A), b = ColorToRGB(B);
    return TColor(RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
                      (GetBValue(a) + GetBValue(b)) / 2));
}

// The four straight directions need two corners and one rectangle. The others are built from five
// points, the corners and the centre, joined into four triangles.
void DrawGradient(TCanvas* C, const TRect& R, const TCustomTeeGradient& G) {
    HDC dc = C->GetHandle();
    TColor s = G.GetStartColor(), e = G.GetEndColor();
    switch (G.GetDirection()) {
        case gdTopBottom:
        case gdBottomTop:
        case gdLeftRight:
        case gdRightLeft: {
            // The two vertices are always the top left and the bottom right corner, so the
            // opposite directions are made by swapping the colours.
            bool reverse = G.GetDirection() == gdBottomTop || G.GetDirection() == gdRightLeft;
            TRIVERTEX v[2] = {Vertex(R.Left, R.Top, reverse ? e : s), Vertex(R.Right, R.Bottom, reverse ? s : e)};
            GRADIENT_RECT m{0, 1};
            bool vertical = G.GetDirection() == gdTopBottom || G.GetDirection() == gdBottomTop;
            GradientFill(dc, v, 2, &m, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
            return;
        }
        default: break;
    }
    // Corner blends: the four corners and the centre take colours by direction.
    TColor tl = s, tr = s, br = s, bl = s, mid = MixColor(s, e);
    // A blend from a corner gives that corner the start colour, the opposite one the end colour,
    // and the other two the mix. The centre blends keep the start colour at all corners and put
    // the end colour in the middle.
    switch (G.GetDirection()) {
        case gdFromCenter:
        case gdRadial: mid = e; break;
        case gdFromTopLeft: br = e; tr = bl = mid; break;
        case gdFromBottomLeft: tr = e; tl = br = mid; break;
        case gdDiagonalUp: tr = e; bl = s; tl = br = mid; break;
        default: br = e; tl = s; tr = bl = mid; break;
    }
    TRIVERTEX v[5] = {Vertex(R.Left, R.Top, tl), Vertex(R.Right, R.Top, tr), Vertex(R.Right, R.Bottom, br),
                      Vertex(R.Left, R.Bottom, bl), Vertex((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2, mid)};
    // Each triangle joins one side of the rectangle to the centre, vertex 4; {0, 1, 4} is the top
    // one. The indexes depend on the order of the vertices above.
    GRADIENT_TRIANGLE m[4] = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    GradientFill(dc, v, 5, m, 4, GRADIENT_FILL_TRIANGLE);
}

// --- Titles and legend ------------------------------------------------------------------------
// Draws a title at the top (or, for the foot, the bottom) of R and takes its room from R.
void DrawTitle(TChartLayout& L, const TChartTitle& T, TRect& R, bool Top) {
    // A hidden title or one without lines takes no room from R.
    if (!T.GetVisible() || T.GetLines().empty()) return;
    TCanvas* c = L.Canvas;
    UseFont(c, T.GetFont());
    int lh = c->TextHeight(u"Wg");
    // The font has to be set before this measuring. Two lines of 13 pixels make a box 30 high, and
    // R then loses 32, which includes a gap of 2.
    int h = lh * int(T.GetLines().size()) + 4;
    TRect box{R.Left, Top ? R.Top : R.Bottom - h, R.Right, Top ? R.Top + h : R.Bottom};
    if (!T.GetTransparent()) {
        L.UseBrush(T.GetColor(), T.GetFrame());
        c->Rectangle(box);
        // UseBrush has left a solid brush, so the font is set again to get the clear one back for
        // the text.
        UseFont(c, T.GetFont());
    }
    int y = box.Top + 2;
    for (const WideString& line : T.GetLines()) {
        int w = c->TextWidth(line);
        int x = T.GetAlignment() == taLeftJustify    ? box.Left + 4
                : T.GetAlignment() == taRightJustify ? box.Right - 4 - w
                                                     : (box.Left + box.Right - w) / 2;
        c->TextOut(x, y, line);
        y += lh;
    }
    if (Top) R.Top += h + 2;
    else R.Bottom -= h + 2;
}

struct TLegendItem {
    WideString Text;
    TColor Color;
};

// Builds the rows in one of two ways: one per point of the first shown series, or one per shown
// series. Points are used for lsValues, and for lsAuto when a single series is shown and it asks
// for that. Inactive series and those kept out of the legend do not count.
std::vector<TLegendItem> LegendItems(const TCustomChart& Chart) {
    std::vector<TLegendItem> items;
    std::vector<const TChartSeries*> shown;
    for (int i = 0; i < Chart.SeriesCount(); ++i) {
        const TChartSeries* s = Chart.GetSeries(i);
        if (s->GetActive() && s->GetShowInLegend()) shown.push_back(s);
    }
    TLegendStyle style = Chart.GetLegend().GetLegendStyle();
    bool byPoints = style == lsValues || (style == lsAuto && shown.size() == 1 && shown[0]->LegendByPoints());
    if (byPoints && !shown.empty()) {
        const TChartSeries* s = shown[0];
        const int first = std::max(0, Chart.GetLegend().GetFirstValue());
        // At most 200 rows are made, however many points there are, and a negative first value
        // starts at 0. A point without a label shows its formatted value.
        for (int i = first; i < s->Count() && items.size() < 200; ++i) {
            WideString label = s->GetXLabel(i);
            WideString value = s->FormatValue(s->GetMandatoryValueList().GetValue(i));
            items.push_back({label.empty() ? value : label, s->ValueColor(i)});
        }
    } else {
        for (const TChartSeries* s : shown) {
            WideString title = s->GetTitle();
            // The number is the place in the chart's whole list, not among the shown series. With
            // the second series hidden, an untitled third one is still called Series3.
            if (title.empty()) title = u"Series" + IntToStr(Chart.SeriesIndexOf(s) + 1);
            items.push_back({title, s->GetSeriesColor()});
        }
    }
    // Reversed after the cap, so an inverted legend holds the same rows in the other order.
    if (Chart.GetLegend().GetInverted()) std::reverse(items.begin(), items.end());
    return items;
}

// Places the legend beside R (taking its room when it resizes the chart) and, with Paint,
// draws it.
void DrawLegend(TChartLayout& L, TRect& R, bool Paint) {
    // Draw calls this twice, first only to take the legend's room from R and at the end to paint.
    // Both calls must start from the same area, or the painted box would not sit in the room that
    // was kept for it.
    const TCustomChartLegend& lg = L.Chart->GetLegend();
    if (!lg.GetVisible()) return;
    std::vector<TLegendItem> items = LegendItems(*L.Chart);
    if (items.empty()) return;
    TCanvas* c = L.Canvas;
    UseFont(c, lg.GetFont());
    int lh = c->TextHeight(u"Wg") + 2;
    int tw = 0;
    for (const auto& it : items) tw = std::max(tw, c->TextWidth(it.Text));
    const int sym = std::clamp(lg.GetSymbolWidth(), 4, 100);
    // Margins come from streams too: a damaged one may hold any number.
    int w = sym + tw + 14 + 2 * std::clamp(lg.GetHorizMargin(), 0, 1000);
    bool vertical = lg.GetAlignment() == laLeft || lg.GetAlignment() == laRight;
    // A legend at the side holds only the rows that fit: with a height of 200 and 15 pixels per
    // line, 192 / 15 = 12 rows, and of 20 items the last 8 are not drawn. At the top or bottom
    // there is a single row.
    int rows = vertical ? std::max(1, std::min(int(items.size()), (R.Height() - 8) / lh)) : 1;
    int h = rows * lh + 6 + 2 * std::clamp(lg.GetVertMargin(), 0, 1000);
    if (!vertical) w = std::min(R.Width() - 8, int(items.size()) * (sym + tw + 14));
    TRect box;
    int pos = std::clamp(lg.GetTopLeftPos(), 0, 100);
    // The position is a percentage of the height and counts only for a legend at the left or
    // right; at the top or bottom the box is centred.
    switch (lg.GetAlignment()) {
        case laLeft: box = {R.Left + 4, R.Top + R.Height() * pos / 100, R.Left + 4 + w, 0}; break;
        case laTop: box = {(R.Left + R.Right - w) / 2, R.Top + 2, 0, 0}; break;
        case laBottom: box = {(R.Left + R.Right - w) / 2, R.Bottom - h - 2, 0, 0}; break;
        default: box = {R.Right - w - 4, R.Top + R.Height() * pos / 100, R.Right - 4, 0}; break;
    }
    // Right and bottom are worked out here for every alignment, so the zeros given above never
    // reach the drawing.
    box.Right = box.Left + w;
    box.Bottom = box.Top + h;
    // Moves a box that passes the lower edge up by the excess. In an area from 0 to 200, position
    // 100 and height 60 give 200..260, which becomes 140..200.
    if (box.Bottom > R.Bottom) {
        box.Top -= box.Bottom - R.Bottom;
        box.Bottom = R.Bottom;
    }
    // When the legend does not resize the chart, R is left alone and the legend lies over whatever
    // is drawn there.
    if (lg.GetResizeChart()) {
        switch (lg.GetAlignment()) {
            case laLeft: R.Left = box.Right + 4; break;
            case laTop: R.Top = box.Bottom + 4; break;
            case laBottom: R.Bottom = box.Top - 4; break;
            default: R.Right = box.Left - 4; break;
        }
    }
    if (!Paint) return;
    int sh = std::clamp(lg.GetShadowSize(), 0, 20);
    // The shadow comes first, so the box covers all of it but the offset strip at the right and
    // bottom.
    if (sh > 0) {
        L.UseSolid(lg.GetShadowColor());
        c->FillRect({box.Left + sh, box.Top + sh, box.Right + sh, box.Bottom + sh});
    }
    L.UseBrush(lg.GetColor(), lg.GetFrame());
    c->Rectangle(box);
    int x = box.Left + 4 + std::max(0, lg.GetHorizMargin()), y = box.Top + 3 + std::max(0, lg.GetVertMargin());
    for (size_t i = 0; i < items.size(); ++i) {
        if (vertical && int(i) >= rows) break;
        // UseFont clears the brush at the end of each row, so pen and brush are set anew for every
        // symbol.
        c->GetPen()->SetStyle(psSolid);
        c->GetPen()->SetColor(clBlack);
        c->GetPen()->SetWidth(1);
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(items[i].Color);
        c->Rectangle(x, y + 2, x + sym, y + lh - 2);
        UseFont(c, lg.GetFont());
        c->TextOut(x + sym + 4, y, items[i].Text);
        if (vertical) {
            y += lh;
        } else {
            x += sym + tw + 14;
            // In a single row, drawing stops once the next item's symbol would no longer fit in
            // the box.
            if (x + sym > box.Right) break;
        }
    }
}

// --- Axes --------------------------------------------------------------------------------------
struct TAxisPlan {
    TChartAxis* Axis = nullptr;
    // True when a series is plotted against this axis, or when Draw falls back on it because the
    // opposite axis has none.
    bool Used = false;
    // Set with the first extent found. Until then Min and Max are only zeros, and that first
    // extent replaces them; otherwise data from 50 to 60 would get a range from 0.
    bool HasData = false;
    double Min = 0, Max = 0;
    std::vector<double> Ticks;
    std::vector<WideString> Texts;  // one per tick
    int LabelExtent = 0;           // room across the axis taken by its labels and title
};

WideString AxisLabel(const TChartAxis& A, double V) {
    // Rounding can leave a tiny remainder where a tick should be zero, as -0.3 + 3 * 0.1 does.
    // This prints it as plain 0.
    if (std::abs(V) < 1e-12) V = 0;
    return A.GetValuesFormat().empty() ? FloatToStr(V) : FormatFloat(A.GetValuesFormat(), V);
}

// Turns the data's range into one the axis can be drawn with. Each end can be replaced on its own
// by the axis's fixed limit; then non-finite ends become 0, reversed ends are swapped, and an
// empty range is widened.
void FixRange(TAxisPlan& P) {
    TChartAxis& a = *P.Axis;
    double lo = P.Min, hi = P.Max;
    if (!a.GetAutomatic() || !a.GetAutomaticMinimum() || !P.HasData) {
        if (!a.GetAutomatic() || !a.GetAutomaticMinimum()) lo = a.GetMinimum();
    }
    if (!a.GetAutomatic() || !a.GetAutomaticMaximum()) hi = a.GetMaximum();
    if (!std::isfinite(lo)) lo = 0;
    if (!std::isfinite(hi)) hi = 0;
    if (hi < lo) std::swap(lo, hi);
    // A logarithmic axis covers whole decades, so 3..250 becomes 1..1000. The logarithm needs
    // positive ends: a lower end of zero or less becomes 1, or a tenth of the upper end when that
    // is not above 1. A range of just 10 ends up as 10..100.
    if (a.GetLogarithmic()) {
        if (lo <= 0) lo = hi > 1 ? 1 : hi / 10;
        if (hi <= 0) hi = 10;
        if (lo <= 0) lo = 1;
        lo = std::pow(10.0, std::floor(std::log10(lo)));
        hi = std::pow(10.0, std::ceil(std::log10(hi)));
        if (hi <= lo) hi = lo * 10;
    } else if (hi == lo) {
        // Equal ends would leave no span to divide by when values become pixels; 5..5 becomes
        // 4..6.
        lo -= 1;
        hi += 1;
    }
    P.Min = lo;
    P.Max = hi;
}

// Ticks at a round increment that leaves room for the labels along Length pixels.
void PlanTicks(TAxisPlan& P, int Length, int LabelSize, const TChartSeries* Labelled) {
    // Draw calls this several times for one axis, so earlier results are cleared first. Ticks and
    // Texts are filled in pairs, since the drawing looks up both with one index.
    TChartAxis& a = *P.Axis;
    P.Ticks.clear();
    P.Texts.clear();
    if (Labelled) {
        // Category labels: one per point, those that would overlap left out.
        const auto& pos = Labelled->GetNotMandatoryValueList().GetValues();
        // Far below any pixel position, so the first point in range always keeps its label.
        double last = -1e300;
        double span = std::max(P.Max - P.Min, 1e-300);
        for (int i = 0; i < Labelled->Count(); ++i) {
            double v = pos[size_t(i)];
            if (v < P.Min || v > P.Max) continue;
            double px = (v - P.Min) / span * Length;
            // Distance is measured from the last label kept, not from the last point. With a label
            // size of 40 and points at pixels 0, 25 and 50, the ones at 0 and 50 stay. A point
            // lying before the last kept one is left out too.
            if (px - last < LabelSize) continue;
            last = px;
            P.Ticks.push_back(v);
            P.Texts.push_back(Labelled->GetXLabel(i));
        }
        return;
    }
    if (a.GetLogarithmic()) {
        // One tick per decade. The small margin lets the top decade through when repeated
        // multiplication has drifted slightly above it, and the count of 400 bounds the loop.
        for (double v = P.Min; v <= P.Max * 1.0000001 && P.Ticks.size() < 400; v *= 10) {
            P.Ticks.push_back(v);
            P.Texts.push_back(AxisLabel(a, v));
        }
        return;
    }
    // Picks the smallest step of 1, 2, 5 or 10 times a power of ten that leaves room for the
    // labels. For 0..97 over 200 pixels with labels of 30, at most 6 fit, the rough step is about
    // 16.2, the power is 10 and the step becomes 20: ticks at 0, 20, 40, 60 and 80.
    int most = std::max(1, Length / std::max(LabelSize, 4));
    double span = P.Max - P.Min;
    double rough = span / most;
    double inc = std::pow(10.0, std::floor(std::log10(rough)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (inc * f >= rough) {
            inc *= f;
            break;
        }
    double want = a.GetDesiredIncrement();
    // The wanted increment can only widen the step. A smaller one is ignored, as its labels would
    // run into each other.
    if (want > 0 && std::isfinite(want) && want > inc) inc = want;
    // Written as a negation so that NaN is refused along with zero; the axis then has no ticks.
    if (!(inc > 0) || !std::isfinite(inc)) return;
    // The first multiple of the step inside the range: from 7 with a step of 5 it is 10. The
    // tolerance keeps a minimum that is itself a multiple when the division comes out a hair too
    // high.
    double first = std::ceil(P.Min / inc - 1e-9) * inc;
    for (int k = 0; k < 1000; ++k) {
        // Computed from the index instead of adding the step each time, so rounding errors do not
        // pile up along the axis.
        double v = first + k * inc;
        if (v > P.Max + inc * 1e-9) break;
        P.Ticks.push_back(v);
        P.Texts.push_back(AxisLabel(a, v));
    }
}

}  // namespace

// --- The whole chart ------------------------------------------------------------------------
void TCustomChart::Draw(TCanvas* C, const TRect& Rect) {
    if (Rect.IsEmpty()) return;
    HDC dc = C->GetHandle();
    // Must come before the clip is narrowed, because it stores the caller's clip. It puts that
    // back on every way out, early returns included.
    TClipGuard clip(dc);
    IntersectClipRect(dc, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    TChartLayout L;
    L.Chart = this;
    L.Canvas = C;

    // The panel.
    TRect r = Rect;
    if (GetGradient().GetVisible()) {
        DrawGradient(C, r, GetGradient());
    } else {
        L.UseSolid(GetColor());
        C->FillRect(r);
    }
    // From here on r is what remains inside: bevels, border, margins, titles and legend each take
    // their share, so the order of these steps decides the layout.
    BevelFrame(C, r, GetBevelOuter(), GetBevelWidth());
    if (GetBorderStyle() != cbsNone) {
        C->GetPen()->SetColor(clBlack);
        C->GetPen()->SetStyle(psSolid);
        C->GetPen()->SetWidth(1);
        C->GetBrush()->SetStyle(bsClear);
        C->Rectangle(r);
        r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
    int bw = std::clamp(GetBorderWidth(), 0, 1000);
    r = {r.Left + bw, r.Top + bw, r.Right - bw, r.Bottom - bw};
    BevelFrame(C, r, GetBevelInner(), GetBevelWidth());
    // The size is taken once before the margins are cut, so all four are percentages of the same
    // area: 3 percent of a width of 400 is 12 pixels.
    const int W = r.Width(), H = r.Height();
    auto margin = [&](int i, int of) { return std::clamp(GetMargin(i), 0, 100) * of / 100; };
    r = {r.Left + margin(0, W), r.Top + margin(1, H), r.Right - margin(2, W), r.Bottom - margin(3, H)};
    // With no room left inside the margins, only the panel is drawn.
    if (r.IsEmpty()) return;

    DrawTitle(L, FTitle, r, true);
    DrawTitle(L, FFoot, r, false);
    // A copy from before the legend takes its room; the painting call at the end starts from it
    // and so arrives at the same box.
    TRect legendArea = r;
    // The legend takes its room now and is drawn last, over the walls' edges.
    DrawLegend(L, r, false);

    // The page of points.
    int first = 0, last = 0x7FFFFFFF;
    // Without paging, last stays at the largest int and is cut down to each series' own count
    // where it is used. With paging, the page is held within 1..NumPages: at 10 points per page,
    // page 3 covers the points 20..29. The products are made in 64 bits so that large settings do
    // not overflow.
    const int ppp = GetMaxPointsPerPage();
    const bool paged = ppp > 0;
    if (paged) {
        const int64_t page = std::clamp(GetPage(), 1, NumPages());
        first = int(std::min<int64_t>((page - 1) * ppp, 0x7FFFFFFF));
        last = int(std::min<int64_t>(int64_t(first) + ppp - 1, 0x7FFFFFFF));
    }
    std::vector<TChartSeries*> active, axisSeries, circled;
    // Splits the active series into those drawn against axes and the circled ones, which have
    // none. Both lists keep the drawing order.
    for (auto& s : FSeries) {
        if (!s->GetActive()) continue;
        active.push_back(s.get());
        (dynamic_cast<TCircledSeries*>(s.get()) ? circled : axisSeries).push_back(s.get());
    }
    // A chart without active series still shows its axes; they are left out only when all the
    // active series are circled.
    const bool withAxes = !axisSeries.empty() || circled.empty();
    L.PointsInView = 1;
    for (TChartSeries* s : active)
        L.PointsInView = std::max(L.PointsInView, std::min(s->Count(), last) - std::min(s->Count(), first));

    if (withAxes) {
        TAxisPlan plans[4];
        // This order, 0 left, 1 right, 2 top, 3 bottom, is used for plans, axes and labelled
        // throughout, so the three arrays must stay in step.
        TChartAxis* axes[4] = {&FLeftAxis, &FRightAxis, &FTopAxis, &FBottomAxis};
        for (int i = 0; i < 4; ++i) plans[i].Axis = axes[i];
        const TChartSeries* labelled[4] = {};
        for (TChartSeries* s : axisSeries) {
            TChartSeries::TExtent e = s->GetExtent(first, last);
            // When the last page must not be stretched, the range goes on to the last index of a
            // full page. With 10 per page and points 20..24, the end moves to 29. The fraction of
            // the old end is kept, so 24.5 becomes 29.5.
            if (paged && !GetScaleLastPage()) {
                // The last page keeps the scale of a full one.
                double full = first + ppp - 1;
                if (s->GetYMandatory()) e.MaxX = std::max(e.MaxX, full + (e.MaxX - std::floor(e.MaxX)));
            }
            // Any setting other than the right axis counts as left, and any other than the top one
            // as bottom.
            TAxisPlan& v = plans[s->GetVertAxis() == aRightAxis ? 1 : 0];
            TAxisPlan& h = plans[s->GetHorizAxis() == aTopAxis ? 2 : 3];
            for (TAxisPlan* p : {&v, &h}) {
                bool horiz = p == &h;
                p->Used = true;
                // The axis is marked as used even when the series has no points in view, so it is
                // still drawn.
                if (!e.Any) continue;
                double lo = horiz ? e.MinX : e.MinY, hi = horiz ? e.MaxX : e.MaxY;
                if (!p->HasData) {
                    p->Min = lo;
                    p->Max = hi;
                    p->HasData = true;
                } else {
                    p->Min = std::min(p->Min, lo);
                    p->Max = std::max(p->Max, hi);
                }
            }
            // Points with labels name the category axis (the one their indexes lie on).
            int cat = s->GetYMandatory() ? (s->GetHorizAxis() == aTopAxis ? 2 : 3)
                                         : (s->GetVertAxis() == aRightAxis ? 1 : 0);
            TAxisLabelStyle ls = axes[cat]->GetLabelStyle();
            // The first series with a non-empty label on the current page names the axis; later
            // ones do not replace it. Points outside the page are not looked at.
            if (!labelled[cat] && (ls == talAuto || ls == talText || ls == talMark) && s->Count() > 0) {
                for (int i = std::max(first, 0); i <= last && i < s->Count(); ++i)
                    if (!s->GetXLabel(i).empty()) {
                        labelled[cat] = s;
                        break;
                    }
            }
        }
        // Left stands in when neither vertical axis is used, and bottom when neither horizontal
        // one is, so there is always a pair to draw.
        plans[0].Used = plans[0].Used || !plans[1].Used;
        plans[3].Used = plans[3].Used || !plans[2].Used;
        // Unused axes are put in order as well, because all four are given a scale further down.
        for (TAxisPlan& p : plans) FixRange(p);

        // Room for labels and titles, then the plot and its depth.
        const bool showAxes = GetAxisVisible();
        TRect plot = r;
        int lineH = 0;
        // Labels and plot depend on each other: the ticks follow from the plot's length, the label
        // room from the ticks, and the plot from the label room. The first pass measures with the
        // whole area, the second with the plot the first one left.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 4; ++i) {
                TAxisPlan& p = plans[i];
                TChartAxis& a = *p.Axis;
                // Reset in each pass, so a hidden or unused axis takes no room.
                p.LabelExtent = 0;
                if (!showAxes || !p.Used || !a.GetVisible()) continue;
                UseFont(C, a.GetLabelsFont());
                lineH = C->TextHeight(u"0");
                bool horiz = a.GetHorizontal();
                int length = horiz ? plot.Width() : plot.Height();
                // The room one label needs along the axis: line height for a vertical axis, the
                // wider of the two end labels for a horizontal one, plus the separation in
                // percent. A horizontal label 30 wide with a separation of 10 needs 30 + 8 + 3 =
                // 41 pixels.
                int labelSize = horiz ? 0 : lineH + lineH * std::clamp(a.GetLabelsSeparation(), 0, 1000) / 100;
                if (horiz) {
                    for (double v : {p.Min, p.Max})
                        labelSize = std::max(labelSize, C->TextWidth(AxisLabel(a, v)));
                    labelSize += 8 + labelSize * std::clamp(a.GetLabelsSeparation(), 0, 1000) / 100;
                }
                PlanTicks(p, length, labelSize, labelled[i]);
                int ext = 0;
                if (a.GetLabels()) {
                    if (horiz) {
                        ext = lineH;
                    } else {
                        for (const WideString& t : p.Texts) ext = std::max(ext, C->TextWidth(t));
                    }
                    // A size set on the axis overrides the measured one.
                    if (a.GetLabelsSize() > 0) ext = a.GetLabelsSize();
                }
                ext += std::clamp(a.GetTickLength(), 0, 100) + 4;
                if (!a.GetTitle().GetCaption().empty()) {
                    UseFont(C, a.GetTitle().GetFont());
                    ext += (a.GetTitleSize() > 0 ? a.GetTitleSize() : C->TextHeight(u"Wg")) + 4;
                }
                p.LabelExtent = ext;
            }
            // Always cut from r, not from the previous plot, so the second pass replaces the first
            // instead of taking the room twice.
            plot = {r.Left + plans[0].LabelExtent, r.Top + plans[2].LabelExtent, r.Right - plans[1].LabelExtent,
                    r.Bottom - plans[3].LabelExtent};
            if (pass == 0 && plans[3].LabelExtent == 0 && plans[0].LabelExtent == 0) break;
        }
        if (GetView3D()) {
            // Wide: a damaged stream's label sizes can leave any extent.
            const int depth = static_cast<int>(int64_t(std::min(plot.Width(), plot.Height())) *
                                               std::clamp(GetChart3DPercent(), 0, 100) / 200);
            // Depth is half the given percentage of the plot's shorter side: 15 percent of 400 by
            // 200 gives 15 pixels. The front of the plot gives up that much at the right and the
            // top, where the back wall will show.
            L.DX = L.DY = std::max(0, depth);
            plot.Right -= L.DX;
            plot.Top += L.DY;
        }
        // At least one pixel each way is kept, so the layout goes on with a valid rectangle even
        // when the labels use up all the room.
        if (plot.Right <= plot.Left) plot.Right = plot.Left + 1;
        if (plot.Bottom <= plot.Top) plot.Bottom = plot.Top + 1;
        L.Plot = plot;
        for (int i = 0; i < 4; ++i) {
            TChartAxis::TScale s;
            s.Min = plans[i].Min;
            s.Max = plans[i].Max;
            s.Log = axes[i]->GetLogarithmic();
            // Pixel rows count downwards while values grow upwards, so a vertical scale starts at
            // the bottom. The scales have to be set before the CalcPosValue calls below.
            if (axes[i]->GetHorizontal()) {
                s.StartPos = plot.Left;
                s.EndPos = plot.Right - 1;
            } else {
                s.StartPos = plot.Bottom - 1;
                s.EndPos = plot.Top;
            }
            axes[i]->SetScale(s);
        }
        // Final ticks along the final lengths.
        for (int i = 0; i < 4; ++i) {
            TAxisPlan& p = plans[i];
            // Hidden axes are not skipped here as they were in the passes above: their grid lines
            // may still be drawn, and these need ticks.
            if (!p.Used) continue;
            TChartAxis& a = *p.Axis;
            UseFont(C, a.GetLabelsFont());
            int lh = C->TextHeight(u"0");
            int labelSize = a.GetHorizontal() ? 0 : lh + lh * std::clamp(a.GetLabelsSeparation(), 0, 1000) / 100;
            if (a.GetHorizontal()) {
                for (double v : {p.Min, p.Max}) labelSize = std::max(labelSize, C->TextWidth(AxisLabel(a, v)));
                // Category labels can be wider than the end values, so they are measured too, but
                // only the first 200, to bound the work on long series.
                if (labelled[i])
                    for (int k = 0; k < labelled[i]->Count() && k < 200; ++k)
                        labelSize = std::max(labelSize, C->TextWidth(labelled[i]->GetXLabel(k)));
                labelSize += 8 + labelSize * std::clamp(a.GetLabelsSeparation(), 0, 1000) / 100;
            }
            PlanTicks(p, a.GetHorizontal() ? plot.Width() : plot.Height(), labelSize, labelled[i]);
        }

        // Walls.
        const int dx = L.DX, dy = L.DY;
        // The back wall is the plot moved right and up by the depth. Without depth the two are the
        // same rectangle.
        TRect back{plot.Left + dx, plot.Top - dy, plot.Right + dx, plot.Bottom - dy};
        // clTeeColor stands for no colour of the chart's own, and the wall's colour is used. Any
        // other back colour is painted even when the wall is transparent.
        TColor backColor = GetBackColor() != clTeeColor ? GetBackColor() : FBackWall.GetColor();
        if (!FBackWall.GetTransparent() || GetBackColor() != clTeeColor) {
            L.UseBrush(backColor, FBackWall.GetPen());
            C->Rectangle(back);
        } else if (FBackWall.GetPen().GetVisible()) {
            L.UsePen(FBackWall.GetPen());
            C->GetBrush()->SetStyle(bsClear);
            C->Rectangle(back);
        }
        // The side walls join the plot's front edges to the back wall; without depth they would
        // have no area.
        if (GetView3D() && GetView3DWalls() && (dx > 0 || dy > 0)) {
            L.UseBrush(FLeftWall.GetColor(), FLeftWall.GetPen());
            C->Polygon({{plot.Left, plot.Top}, {plot.Left + dx, plot.Top - dy}, {plot.Left + dx, plot.Bottom - dy},
                        {plot.Left, plot.Bottom}});
            L.UseBrush(FBottomWall.GetColor(), FBottomWall.GetPen());
            C->Polygon({{plot.Left, plot.Bottom}, {plot.Left + dx, plot.Bottom - dy},
                        {plot.Right + dx, plot.Bottom - dy}, {plot.Right, plot.Bottom}});
        }

        // Grid lines on the back wall (and across the side walls in 3D).
        for (int i = 0; i < 4; ++i) {
            TAxisPlan& p = plans[i];
            TChartAxis& a = *p.Axis;
            // Visibility of the axis itself is not asked for, so a grid can be shown without its
            // axis.
            if (!p.Used || !a.GetGrid().GetVisible()) continue;
            L.UsePen(a.GetGrid());
            C->GetBrush()->SetStyle(bsClear);
            for (double v : p.Ticks) {
                int q = TChartLayout::Pixel(a.CalcPosValue(v));
                if (a.GetHorizontal()) {
                    // Lines on the plot's first or last pixel are left out, since they would fall
                    // on its edges.
                    if (q <= plot.Left || q >= plot.Right - 1) continue;
                    C->MoveTo(q + dx, back.Top);
                    C->LineTo(q + dx, back.Bottom);
                    // With depth, the line goes on from the foot of the back wall across the
                    // bottom wall to the front edge.
                    if (dx || dy) C->LineTo(q, plot.Bottom);
                } else {
                    if (q <= plot.Top || q >= plot.Bottom - 1) continue;
                    C->MoveTo(back.Right, q - dy);
                    C->LineTo(back.Left, q - dy);
                    if (dx || dy) C->LineTo(plot.Left, q);
                }
            }
        }

        // Series, clipped to the plot when asked.
        {
            // The guard ends with this block, which lifts the plot's clip before the axes are
            // drawn; their labels lie outside it and would otherwise be cut off.
            TClipGuard seriesClip(dc);
            if (GetClipPoints())
                IntersectClipRect(dc, plot.Left, plot.Top - dy, plot.Right + dx + 1, plot.Bottom + 1);
            // Bars are counted before any series is drawn, so that each bar series gets both the
            // total and its own place in it. Two bar series with another kind between them get the
            // indexes 0 and 1 out of 2.
            int bars = 0, barIndex = 0;
            for (TChartSeries* s : axisSeries)
                if (dynamic_cast<TBarSeries*>(s) || dynamic_cast<THorizBarSeries*>(s)) ++bars;
            L.BarCount = std::max(1, bars);
            for (TChartSeries* s : axisSeries) {
                L.BarIndex = barIndex;
                if (dynamic_cast<TBarSeries*>(s) || dynamic_cast<THorizBarSeries*>(s)) ++barIndex;
                // A series that ends before this page gets an empty range: with 5 points and the
                // page 10..19 it is asked for 10..4. A series without points gets an end of -1.
                s->Draw(L, std::max(first, 0), std::min(last, s->Count() - 1));
            }
        }

        // Axes: lines, ticks, labels and titles.
        if (showAxes)
            for (int i = 0; i < 4; ++i) {
                TAxisPlan& p = plans[i];
                TChartAxis& a = *p.Axis;
                if (!p.Used || !a.GetVisible()) continue;
                bool horiz = a.GetHorizontal(), other = a.GetOtherSide();
                // The line across which the axis lies. An axis on the other side belongs to the
                // back wall, so it is moved by the depth, and sx or sy shifts its ticks and labels
                // along with it.
                int at = horiz ? (other ? plot.Top - dy : plot.Bottom) : (other ? plot.Right + dx : plot.Left);
                int sx = other && horiz ? dx : 0, sy = other && !horiz ? -dy : 0;
                if (a.GetAxis().GetVisible()) {
                    L.UsePen(a.GetAxis());
                    if (horiz) {
                        C->MoveTo(plot.Left + sx, at);
                        C->LineTo(plot.Right + sx, at);
                    } else {
                        C->MoveTo(at, plot.Top + sy);
                        C->LineTo(at, plot.Bottom + sy);
                    }
                }
                // Ticks point away from the plot: dir makes them go down from the bottom axis and
                // up from the top one, and the minus sign in the vertical case sends them left
                // from the left axis and right from the right one.
                int tick = std::clamp(a.GetTickLength(), 0, 100), dir = other ? -1 : 1;
                UseFont(C, a.GetLabelsFont());
                int lh = C->TextHeight(u"0");
                for (size_t k = 0; k < p.Ticks.size(); ++k) {
                    int q = TChartLayout::Pixel(a.CalcPosValue(p.Ticks[k]));
                    if (a.GetTicks().GetVisible() && tick > 0) {
                        L.UsePen(a.GetTicks());
                        if (horiz) {
                            C->MoveTo(q + sx, at);
                            C->LineTo(q + sx, at + dir * tick);
                        } else {
                            C->MoveTo(at, q + sy);
                            C->LineTo(at - dir * tick, q + sy);
                        }
                    }
                    // Switching labels off leaves the ticks in place.
                    if (!a.GetLabels()) continue;
                    UseFont(C, a.GetLabelsFont());
                    const WideString& t = p.Texts[k];
                    int tw = C->TextWidth(t);
                    // Labels are centred on their tick and start 2 pixels beyond the tick's end,
                    // on the outer side.
                    if (horiz) C->TextOut(q + sx - tw / 2, other ? at - tick - 2 - lh : at + tick + 2, t);
                    else C->TextOut(other ? at + tick + 2 : at - tick - 2 - tw, q + sy - lh / 2, t);
                }
                // Minor ticks between labels.
                int minors = std::clamp(a.GetMinorTickCount(), 0, 100), mlen = std::clamp(a.GetMinorTickLength(), 0, 100);
                // Minor ticks divide the gap between two neighbouring ticks, so there must be at
                // least two. A logarithmic axis gets none, as equal steps in value are not equal
                // distances there.
                if (a.GetMinorTicks().GetVisible() && minors > 0 && mlen > 0 && p.Ticks.size() > 1 &&
                    !a.GetLogarithmic()) {
                    L.UsePen(a.GetMinorTicks());
                    for (size_t k = 0; k + 1 < p.Ticks.size(); ++k)
                        for (int m = 1; m <= minors; ++m) {
                            // Dividing by one more than the count leaves the main ticks themselves
                            // out: 4 minor ticks between 0 and 10 fall on 2, 4, 6 and 8.
                            double v = p.Ticks[k] + (p.Ticks[k + 1] - p.Ticks[k]) * m / (minors + 1);
                            int q = TChartLayout::Pixel(a.CalcPosValue(v));
                            if (horiz) {
                                C->MoveTo(q + sx, at);
                                C->LineTo(q + sx, at + dir * mlen);
                            } else {
                                C->MoveTo(at, q + sy);
                                C->LineTo(at - dir * mlen, q + sy);
                            }
                        }
                }
                const WideString& cap = a.GetTitle().GetCaption();
                // The title is centred along the plot but placed at the outer edge of r, in the
                // room that the passes above added to LabelExtent.
                if (!cap.empty()) {
                    UseFont(C, a.GetTitle().GetFont());
                    int tw = C->TextWidth(cap), th = C->TextHeight(cap);
                    if (horiz)
                        C->TextOut((plot.Left + plot.Right - tw) / 2,
                                   other ? r.Top : r.Bottom - th, cap);
                    else
                        C->TextOut(other ? r.Right - tw : r.Left, (plot.Top + plot.Bottom - th) / 2, cap);
                }
            }

        // The frame round the plot.
        if (FFrame.GetVisible()) {
            L.UsePen(FFrame);
            C->GetBrush()->SetStyle(bsClear);
            // In 3D the frame goes round the back wall, not the front of the plot. Rectangle
            // leaves out its right and bottom edge, hence the added pixel.
            if (dx || dy) C->Rectangle(back.Left, back.Top, back.Right + 1, back.Bottom + 1);
            else C->Rectangle(plot.Left, plot.Top, plot.Right + 1, plot.Bottom + 1);
        }
    }

    // Pies fill the space left beside the legend.
    if (!circled.empty()) {
        // Circled series take the whole area left by titles and legend, without room for axes, and
        // replace the plot the axes may have set.
        L.Plot = r;
        if (GetView3D()) {
            // Pies get depth only downwards, and less of it: at 15 percent a shorter side of 200
            // gives 200 * 15 / 300 = 10 pixels.
            L.DX = 0;
            L.DY = std::max(0, std::min(r.Width(), r.Height()) * std::clamp(GetChart3DPercent(), 0, 100) / 300);
        }
        for (TChartSeries* s : circled) s->Draw(L, std::max(first, 0), std::min(last, s->Count() - 1));
    }

    DrawLegend(L, legendArea, true);
}

}  // namespace tarvex
