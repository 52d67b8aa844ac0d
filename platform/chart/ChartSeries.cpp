// Series: points and their value lists, colours and labels, marks texts, sample values,
// extents, and the class order of the eleven kinds.
#include "ChartSeries.h"

#include <algorithm>
#include <cmath>

#include "Chart.h"
#include "../rtl/FloatText.h"

namespace tarvex {

// --- Value lists ------------------------------------------------------------------------
double TChartValueList::GetValue(int Index) const {
    // An index out of range reads as 0, which lets MarkText and the GetExtent methods ask without
    // checking first.
    return Index >= 0 && Index < Count() ? FValues[size_t(Index)] : 0.0;
}

void TChartValueList::SetValue(int Index, double Value) {
    if (Index >= 0 && Index < Count()) FValues[size_t(Index)] = Value;
}

void TChartValueList::Delete(int Index) {
    if (Index >= 0 && Index < Count()) FValues.erase(FValues.begin() + Index);
}

double TChartValueList::First() const { return FValues.empty() ? 0.0 : FValues.front(); }
double TChartValueList::Last() const { return FValues.empty() ? 0.0 : FValues.back(); }

double TChartValueList::GetMaxValue() const {
    // The test for an empty list must come first, because max_element then returns the end
    // iterator, which must not be dereferenced.
    return FValues.empty() ? 0.0 : *std::max_element(FValues.begin(), FValues.end());
}

double TChartValueList::GetMinValue() const {
    return FValues.empty() ? 0.0 : *std::min_element(FValues.begin(), FValues.end());
}

double TChartValueList::GetTotal() const {
    double t = 0;
    for (double v : FValues) t += v;
    return t;
}

int TChartValueList::Locate(double Value) const {
    // The comparison is exact and the first match wins, so a value that differs by a rounding
    // error gives -1, and a NaN is never found.
    auto it = std::find(FValues.begin(), FValues.end(), Value);
    return it == FValues.end() ? -1 : int(it - FValues.begin());
}

TSeriesMarks::TSeriesMarks() {
    SetVisible(false);
    SetColor(TColor(0x80FFFF));  // pale yellow boxes
}

// --- Series -----------------------------------------------------------------------------
TChartSeries::TChartSeries(TCustomChart* AOwner) : FParentChart(AOwner) {
    // X and Y hold places 0 and 1 here, and AddXY counts on it: it fills these two by name and the
    // others from place 2. The entries point into the series itself.
    FValuesLists = {&FXValues, &FYValues};
}

TChartSeries::~TChartSeries() = default;

// Call this before the series has points, as the constructors below do: points already there get
// no entry in the new list, and the lists would no longer match by index.
TChartValueList* TChartSeries::AddValueList(const WideString& Name) {
    // Each list is allocated on its own, so the raw pointers in FValuesLists, and those kept by
    // callers such as FEndX, stay valid when FOwnLists grows.
    FOwnLists.push_back(std::make_unique<TChartValueList>(this, Name));
    FValuesLists.push_back(FOwnLists.back().get());
    return FOwnLists.back().get();
}

int TChartSeries::AddXY(double X, double Y, const WideString& Label, TColor Color) {
    FXValues.GetValues().push_back(X);
    FYValues.GetValues().push_back(Y);
    // Each further list takes the value left in its TempValue, so that all lists stay equally
    // long. AddArrow, AddGantt and AddBubble set it just before they call this method.
    for (size_t i = 2; i < FValuesLists.size(); ++i)
        FValuesLists[i]->GetValues().push_back(FValuesLists[i]->GetTempValue());
    FColors.push_back(Color);
    FLabels.push_back(Label);
    return Count() - 1;
}

int TChartSeries::Add(double Value, const WideString& Label, TColor Color) {
    double index = Count();
    // The value goes to the mandatory list and the point's index to the other: the third Add of a
    // vertical series stores X = 2, while a horizontal bar stores Y = 2.
    return FYMandatory ? AddXY(index, Value, Label, Color) : AddXY(Value, index, Label, Color);
}

bool TChartSeries::HasOwnPositions() const {
    const std::vector<double>& other = GetNotMandatoryValueList().GetValues();
    for (size_t i = 0; i < other.size(); ++i)
        if (other[i] != double(i)) return true;
    return false;
}

// A null point is a real point with value 0 and colour clNone, so it still takes an index and
// still counts in GetExtent.
int TChartSeries::AddNull(const WideString& Label) { return Add(0, Label, clNone); }

void TChartSeries::Clear() {
    // Only the contents go; the lists stay registered, and points can be added again at once.
    for (TChartValueList* l : FValuesLists) l->GetValues().clear();
    FColors.clear();
    FLabels.clear();
    FMarks.GetPositions().clear();
}

void TChartSeries::Delete(int Index) {
    if (Index < 0 || Index >= Count()) return;
    // The value lists, colours and labels run parallel by index, so the point must leave all of
    // them together; later points move down by one.
    for (TChartValueList* l : FValuesLists) l->Delete(Index);
    FColors.erase(FColors.begin() + Index);
    FLabels.erase(FLabels.begin() + Index);
    auto& pos = FMarks.GetPositions();
    // The mark positions may be fewer than the points, hence the check of their own size.
    if (Index < int(pos.size())) pos.erase(pos.begin() + Index);
}

TColor TChartSeries::GetPointColor(int Index) const {
    return Index >= 0 && Index < Count() ? FColors[size_t(Index)] : clTeeColor;
}

void TChartSeries::SetPointColor(int Index, TColor Value) {
    if (Index >= 0 && Index < Count()) FColors[size_t(Index)] = Value;
}

const WideString& TChartSeries::GetXLabel(int Index) const {
    // The result is a reference, so the empty label for a bad index needs to outlive the call.
    static const WideString empty;
    return Index >= 0 && Index < Count() ? FLabels[size_t(Index)] : empty;
}

void TChartSeries::SetXLabel(int Index, const WideString& Value) {
    if (Index >= 0 && Index < Count()) FLabels[size_t(Index)] = Value;
}

TColor TChartSeries::ValueColor(int Index) const {
    TColor c = GetPointColor(Index);
    // A bad index also ends here with the series colour, because GetPointColor answers clTeeColor
    // for it.
    return c == clTeeColor ? FSeriesColor : c;
}

WideString TChartSeries::FormatValue(double Value) const {
    return FormatFloat(u"#,##0.###", Value);
}

WideString TChartSeries::MarkText(int Index) const {
    const TChartValueList& main = GetMandatoryValueList();
    double v = main.GetValue(Index);
    double total = main.GetTotal();
    WideString value = FormatValue(v);
    // The share is taken of the signed sum of the list: 30 in a total of 120 gives 25. A total of
    // 0 gives 0 instead of a division by zero.
    WideString percent = FormatFloat(FPercentFormat, total == 0 ? 0 : v * 100 / total);
    WideString label = GetXLabel(Index);
    WideString totalText = FormatValue(total);
    // There is no default case: a stored style outside the enumeration leaves the switch and gets
    // the plain value below.
    switch (FMarks.GetStyle()) {
        case smsValue: return value;
        case smsPercent: return percent;
        case smsLabel: return label.empty() ? value : label;
        case smsLabelPercent: return label.empty() ? percent : label + u" " + percent;
        case smsLabelValue: return label.empty() ? value : label + u" " + value;
        case smsLegend: return label.empty() ? value : label;
        case smsPercentTotal: return percent + u" of " + totalText;
        case smsLabelPercentTotal: return label + u" " + percent + u" of " + totalText;
        // This is the point's position, from the list that does not hold the main value: Y for a
        // horizontal bar.
        case smsXValue: return FormatValue(GetNotMandatoryValueList().GetValue(Index));
    }
    return value;
}

TChartSeries::TExtent TChartSeries::GetExtent(int First, int Last) const {
    TExtent e;
    const auto& xs = FXValues.GetValues();
    const auto& ys = FYValues.GetValues();
    // The range may reach past both ends of the series; only indices that exist are visited.
    for (int i = std::max(First, 0); i <= Last && i < Count(); ++i) {
        double x = xs[size_t(i)], y = ys[size_t(i)];
        // One bad coordinate drops the whole point, since a NaN or an infinity would spoil the
        // scale of the axis.
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        // The first usable point starts the box, so values of 5 to 9 are not stretched to some
        // preset bound. If no point is usable, Any stays false and callers must test it.
        if (!e.Any) {
            e = {x, x, y, y, true};
        } else {
            e.MinX = std::min(e.MinX, x);
            e.MaxX = std::max(e.MaxX, x);
            e.MinY = std::min(e.MinY, y);
            e.MaxY = std::max(e.MaxY, y);
        }
    }
    return e;
}

double TChartSeries::XScreenToValue(int ScreenPos) const {
    if (!FParentChart) return 0;
    const TChartAxis& a = FHorizAxis == aTopAxis ? FParentChart->GetTopAxis() : FParentChart->GetBottomAxis();
    // The answer rests on the axis scale of the last layout, so it is only as current as that.
    return a.CalcPosPoint(ScreenPos);
}

double TChartSeries::YScreenToValue(int ScreenPos) const {
    if (!FParentChart) return 0;
    const TChartAxis& a = FVertAxis == aRightAxis ? FParentChart->GetRightAxis() : FParentChart->GetLeftAxis();
    return a.CalcPosPoint(ScreenPos);
}

namespace {
// Sample values are the same on every run: a small linear congruential walk.
struct TSampleWalk {
    uint32_t State;
    // Unsigned arithmetic wraps modulo 2 to the 32nd, so the same seed gives the same walk on
    // every platform.
    explicit TSampleWalk(uint32_t Seed) : State(Seed * 2654435761u + 12345u) {}
    double Next(double Range) {
        State = State * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after short periods, so they are shifted out.
        // The result runs from 0 up to, but not including, a positive Range, in steps of Range /
        // 10000.
        return double((State >> 8) % 10000u) / 10000.0 * Range;
    }
};
}  // namespace

void TChartSeries::AddSampleWalk(int NumValues) {
    Clear();
    // The colour is part of the seed, so series of different colours in one chart get different
    // curves for the same count.
    TSampleWalk w(uint32_t(NumValues) + uint32_t(FSeriesColor));
    double v = 200 + w.Next(800);
    for (int i = 0; i < NumValues; ++i) {
        // Each step moves the value by -100 to just under 100 and stops at zero: from 50, a draw
        // of 20 would give -30 and yields 0.
        v = std::max(0.0, v + w.Next(200) - 100);
        Add(std::round(v));
    }
}

void TChartSeries::FillSampleValues(int NumValues) { AddSampleWalk(NumValues); }

// --- The kinds ---------------------------------------------------------------------------
static TChartSeries::TExtent WithZero(TChartSeries::TExtent E, bool OnY) {
    // An extent without points must stay empty, or zero would enter the scale as if it were data.
    if (!E.Any) return E;
    if (OnY) {
        // Zero is only added to the range: 5 to 9 becomes 0 to 9, and -4 to -1 becomes -4 to 0.
        E.MinY = std::min(E.MinY, 0.0);
        E.MaxY = std::max(E.MaxY, 0.0);
    } else {
        E.MinX = std::min(E.MinX, 0.0);
        E.MaxX = std::max(E.MaxX, 0.0);
    }
    return E;
}

TChartSeries::TExtent TAreaSeries::GetExtent(int First, int Last) const {
    return WithZero(TChartSeries::GetExtent(First, Last), true);
}

// Bars stand on zero and take half a step on each side of their first and last point.
TChartSeries::TExtent TBarSeries::GetExtent(int First, int Last) const {
    TExtent e = WithZero(TChartSeries::GetExtent(First, Last), true);
    if (e.Any) {
        // Points at 0 to 4 give -0.5 to 4.5, so the outer bars are not cut in half.
        e.MinX -= 0.5;
        e.MaxX += 0.5;
    }
    return e;
}

// This makes Add store values in X and indices in Y, which is why GetExtent below takes zero into
// X and the half steps into Y.
THorizBarSeries::THorizBarSeries(TCustomChart* AOwner) : TChartSeries(AOwner) { SetYMandatory(false); }

TChartSeries::TExtent THorizBarSeries::GetExtent(int First, int Last) const {
    TExtent e = WithZero(TChartSeries::GetExtent(First, Last), false);
    if (e.Any) {
        e.MinY -= 0.5;
        e.MaxY += 0.5;
    }
    return e;
}

// The remainder keeps the sign of a negative sum, so 360 is added and the remainder taken again:
// 10 turned by -30 is -20 and becomes 340. The result lies in 0 to 359.
void TCircledSeries::Rotate(int Angle) { FRotationAngle = ((FRotationAngle + Angle) % 360 + 360) % 360; }

TPieSeries::TPieSeries(TCustomChart* AOwner) : TCircledSeries(AOwner) {
    // The list is replaced in place, so the pointer to it in FValuesLists remains right.
    FYValues = TChartValueList(this, u"Pie");
    GetMarks().SetVisible(true);
    GetMarks().SetStyle(smsLabelPercent);
}

TColor TPieSeries::ValueColor(int Index) const {
    TColor c = GetPointColor(Index);
    // A slice without its own colour takes the palette colour of its index instead of the series
    // colour, which would make all slices alike.
    return c == clTeeColor ? SeriesPaletteColor(Index) : c;
}

void TPieSeries::FillSampleValues(int NumValues) {
    Clear();
    static const char16_t* const names[] = {u"Cars", u"Phones", u"Tables", u"Monitors", u"Lamps",
                                            u"Keyboards", u"Bikes", u"Chairs"};
    TSampleWalk w(uint32_t(NumValues) + 7u);
    for (int i = 0; i < NumValues; ++i) Add(std::round(100 + w.Next(900)), names[i % 8]);
}

TChartShape::TChartShape(TCustomChart* AOwner) : TChartSeries(AOwner) {
    FBrush.SetColor(clWhite);
    FPen.SetColor(clBlack);
    // A shape is held as two points, its opposite corners at index 0 and 1, which Corner and
    // SetCorner read and write.
    AddXY(0, 0);
    AddXY(1, 1);
}

double TChartShape::Corner(int Index, bool X) const {
    return X ? FXValues.GetValue(Index) : FYValues.GetValue(Index);
}

// Missing points are first added at (0, 0), because SetValue ignores an index past the end; a
// corner can therefore be set even after Clear.
void TChartShape::SetCorner(int Index, bool X, double Value) {
    while (Count() <= Index) AddXY(0, 0);
    (X ? FXValues : FYValues).SetValue(Index, Value);
}

void TChartShape::FillSampleValues(int NumValues) {
    // A shape gets its two corners whatever NumValues says.
    Clear();
    AddXY(10, 10);
    AddXY(90, 90);
}

TArrowSeries::TArrowSeries(TCustomChart* AOwner) : TChartSeries(AOwner) {
    FEndX = AddValueList(u"EndX");
    FEndY = AddValueList(u"EndY");
}

int TArrowSeries::AddArrow(double X0, double Y0, double X1, double Y1, const WideString& Label, TColor Color) {
    // The end point has to be set before AddXY, which copies it into the end lists along with the
    // start point.
    FEndX->SetTempValue(X1);
    FEndY->SetTempValue(Y1);
    return AddXY(X0, Y0, Label, Color);
}

void TArrowSeries::FillSampleValues(int NumValues) {
    Clear();
    TSampleWalk w(uint32_t(NumValues) + 3u);
    for (int i = 0; i < NumValues; ++i) {
        double x = w.Next(1000), y = w.Next(1000);
        AddArrow(x, y, x + w.Next(300) - 150, y + w.Next(300) - 150);
    }
}

TChartSeries::TExtent TArrowSeries::GetExtent(int First, int Last) const {
    // The base method covers the start points; the loop widens the box by the heads, so that
    // arrows pointing outwards still fit.
    TExtent e = TChartSeries::GetExtent(First, Last);
    for (int i = std::max(First, 0); i <= Last && i < Count(); ++i) {
        double x = FEndX->GetValue(i), y = FEndY->GetValue(i);
        // Without a usable start point there is no box to widen, and the extent stays empty.
        if (!e.Any || !std::isfinite(x) || !std::isfinite(y)) continue;
        e.MinX = std::min(e.MinX, x);
        e.MaxX = std::max(e.MaxX, x);
        e.MinY = std::min(e.MinY, y);
        e.MaxY = std::max(e.MaxY, y);
    }
    return e;
}

TGanttSeries::TGanttSeries(TCustomChart* AOwner) : TChartSeries(AOwner) { FEnd = AddValueList(u"End"); }

int TGanttSeries::AddGantt(double Start, double End, double Y, const WideString& Label) {
    FEnd->SetTempValue(End);
    return AddXY(Start, Y, Label);
}

void TGanttSeries::FillSampleValues(int NumValues) {
    Clear();
    TSampleWalk w(uint32_t(NumValues) + 5u);
    double start = 0;
    for (int i = 0; i < NumValues; ++i) {
        double len = 5 + w.Next(20);
        AddGantt(start, start + len, i % 8);
        // The step is shorter than the bar just added, so the next one starts before this one
        // ends. Rows repeat after eight bars.
        start += w.Next(len);
    }
}

TChartSeries::TExtent TGanttSeries::GetExtent(int First, int Last) const {
    TExtent e = TChartSeries::GetExtent(First, Last);
    for (int i = std::max(First, 0); i <= Last && i < Count(); ++i) {
        double x = FEnd->GetValue(i);
        if (!e.Any || !std::isfinite(x)) continue;
        e.MinX = std::min(e.MinX, x);
        e.MaxX = std::max(e.MaxX, x);
    }
    if (e.Any) {
        // Each bar lies around its row, so the outer rows need half a row more: rows 0 to 7 give
        // -0.5 to 7.5.
        e.MinY -= 0.5;
        e.MaxY += 0.5;
    }
    return e;
}

TBubbleSeries::TBubbleSeries(TCustomChart* AOwner) : TChartSeries(AOwner) { FRadius = AddValueList(u"Radius"); }

int TBubbleSeries::AddBubble(double X, double Y, double Radius, const WideString& Label, TColor Color) {
    FRadius->SetTempValue(Radius);
    return AddXY(X, Y, Label, Color);
}

void TBubbleSeries::FillSampleValues(int NumValues) {
    Clear();
    TSampleWalk w(uint32_t(NumValues) + 11u);
    for (int i = 0; i < NumValues; ++i) AddBubble(i, std::round(w.Next(1000)), std::round(20 + w.Next(80)));
}

TChartSeries::TExtent TBubbleSeries::GetExtent(int First, int Last) const {
    TExtent e = TChartSeries::GetExtent(First, Last);
    for (int i = std::max(First, 0); i <= Last && i < Count(); ++i) {
        // A negative radius counts by its size. It is measured in units of Y: a bubble at 50 with
        // radius 20 takes 30 to 70, while X gains only a fixed half step below.
        double r = std::abs(FRadius->GetValue(i)), y = FYValues.GetValue(i);
        if (!e.Any || !std::isfinite(r) || !std::isfinite(y)) continue;
        e.MinY = std::min(e.MinY, y - r);
        e.MaxY = std::max(e.MaxY, y + r);
    }
    if (e.Any) {
        e.MinX -= 0.5;
        e.MaxX += 0.5;
    }
    return e;
}

TColor SeriesPaletteColor(int Index) {
    static const TColor palette[] = {clRed,  clGreen, clYellow, clBlue,   clWhite, clGray,   clFuchsia, clTeal,
                                     clNavy, clMaroon, clLime,  clOlive,  clPurple, clSilver, clAqua,    clBlack};
    // The conversion to an unsigned type keeps even a negative index inside the table: -1 gives
    // place 15. Index 16 starts again at clRed.
    return palette[size_t(Index) % 16];
}

// --- Classes -----------------------------------------------------------------------------
int SeriesClassIndex(const TChartSeries* S) {
    // These numbers must match the cases of CreateSeriesOfKind. A cast also succeeds for derived
    // classes, so a class derived from another one in this list has to be tested before its base.
    // Null and unlisted classes give 11, for which CreateSeriesOfKind returns null.
    if (dynamic_cast<const TLineSeries*>(S)) return 0;
    if (dynamic_cast<const TAreaSeries*>(S)) return 1;
    if (dynamic_cast<const TPointSeries*>(S)) return 2;
    if (dynamic_cast<const TBarSeries*>(S)) return 3;
    if (dynamic_cast<const THorizBarSeries*>(S)) return 4;
    if (dynamic_cast<const TPieSeries*>(S)) return 5;
    if (dynamic_cast<const TChartShape*>(S)) return 6;
    if (dynamic_cast<const TFastLineSeries*>(S)) return 7;
    if (dynamic_cast<const TArrowSeries*>(S)) return 8;
    if (dynamic_cast<const TGanttSeries*>(S)) return 9;
    if (dynamic_cast<const TBubbleSeries*>(S)) return 10;
    return 11;
}

std::unique_ptr<TChartSeries> CreateSeriesOfKind(int Kind, TCustomChart* Chart) {
    std::unique_ptr<TChartSeries> s;
    switch (Kind) {
        case 0: s = std::make_unique<TLineSeries>(Chart); break;
        case 1: s = std::make_unique<TAreaSeries>(Chart); break;
        case 2: s = std::make_unique<TPointSeries>(Chart); break;
        case 3: s = std::make_unique<TBarSeries>(Chart); break;
        case 4: s = std::make_unique<THorizBarSeries>(Chart); break;
        case 5: s = std::make_unique<TPieSeries>(Chart); break;
        case 6: s = std::make_unique<TChartShape>(Chart); break;
        case 7: s = std::make_unique<TFastLineSeries>(Chart); break;
        case 8: s = std::make_unique<TArrowSeries>(Chart); break;
        case 9: s = std::make_unique<TGanttSeries>(Chart); break;
        case 10: s = std::make_unique<TBubbleSeries>(Chart); break;
        default: return nullptr;
    }
    // The colour follows the number of series already in the chart: the first gets clRed, the
    // second clGreen. Without a chart it is clRed. The caller owns the result, and this function
    // does not add it to the chart.
    s->SetSeriesColor(SeriesPaletteColor(Chart ? Chart->SeriesCount() : 0));
    return s;
}

}  // namespace tarvex
