// Series of a chart: their value lists, per-point colours and labels, marks, and the
// eleven kinds. The kinds are siblings (the pie through the circled series), each drawing
// itself on the chart's layout.
#pragma once

#include <memory>
#include <vector>

#include "ChartParts.h"

namespace tarvex {

class TCustomChart;
class TChartSeries;
struct TChartLayout;

// One list of values of a series (X, Y, or a kind's further values), one per point.
class TChartValueList {
public:
    TChartValueList(TChartSeries* AOwner, const WideString& AName) : FOwner(AOwner), FName(AName) {}
    TChartSeries* GetOwner() const { return FOwner; }
    const WideString& GetName() const { return FName; }
    int Count() const { return static_cast<int>(FValues.size()); }
    // The value at Index; 0 outside the list.
    double GetValue(int Index) const;
    // Writes the value in place (nothing outside the list); nothing is told.
    void SetValue(int Index, double Value);
    std::vector<double>& GetValues() { return FValues; }
    const std::vector<double>& GetValues() const { return FValues; }
    void Delete(int Index);
    double First() const;
    double Last() const;
    double GetMaxValue() const;
    double GetMinValue() const;
    double GetTotal() const;
    // The index of the first point holding Value; -1 when none does.
    int Locate(double Value) const;
    // The value the next point added takes for this list (a further list's own value).
    double GetTempValue() const { return FTempValue; }
    void SetTempValue(double Value) { FTempValue = Value; }

private:
    TChartSeries* FOwner;
    WideString FName;
    std::vector<double> FValues;
    double FTempValue = 0;
};

// Where a point's mark was moved to (kept for the stream; marks are drawn at their point).
struct TSeriesMarkPosition {
    TPoint ArrowFrom;
    TPoint ArrowTo;
    bool Custom = false;
    int32_t Height = 0;
    TPoint LeftTop;
    int32_t Width = 0;
};

enum TSeriesMarksStyle : uint8_t {
    smsValue, smsPercent, smsLabel, smsLabelPercent, smsLabelValue, smsLegend, smsPercentTotal,
    smsLabelPercentTotal, smsXValue
};

// The little boxes of text at the points of a series.
class TSeriesMarks : public TTeeCustomShape {
public:
    TSeriesMarks();
    TChartPen& GetArrow() { return FArrow; }
    const TChartPen& GetArrow() const { return FArrow; }
    TColor GetBackColor() const { return GetColor(); }
    void SetBackColor(TColor Value) { SetColor(Value); }
    TARVEX_CHART_SETTING(TSeriesMarksStyle, Style, smsLabel)
    TARVEX_CHART_SETTING(int32_t, ArrowLength, 8)
    TARVEX_CHART_SETTING(bool, Clip, false)
public:
    std::vector<TSeriesMarkPosition>& GetPositions() { return FPositions; }
    const std::vector<TSeriesMarkPosition>& GetPositions() const { return FPositions; }

private:
    TChartPen FArrow{clWhite, psSolid, 1, true};
    std::vector<TSeriesMarkPosition> FPositions;
};

enum TVertAxis : uint8_t { aLeftAxis, aRightAxis, aBothVertAxis };
enum THorizAxis : uint8_t { aTopAxis, aBottomAxis, aBothHorizAxis };

class TChartSeries : public TObject {
public:
    explicit TChartSeries(TCustomChart* AOwner);
    ~TChartSeries() override;
    TChartSeries(const TChartSeries&) = delete;
    TChartSeries& operator=(const TChartSeries&) = delete;

    TCustomChart* GetParentChart() const { return FParentChart; }
    void SetParentChart(TCustomChart* Value) { FParentChart = Value; }

    // Points. Add puts Value in the principal list with the point's index in the other;
    // AddXY takes both, and each further list's pending value. Both answer the index.
    int Add(double Value, const WideString& Label = WideString(), TColor Color = clTeeColor);
    int AddXY(double X, double Y, const WideString& Label = WideString(), TColor Color = clTeeColor);
    // A point that is not drawn (its colour is clNone).
    int AddNull(const WideString& Label = WideString());
    void Clear();
    int Count() const { return FXValues.Count(); }
    void Delete(int Index);
    // Count points of sample values, replacing the points there are.
    virtual void FillSampleValues(int NumValues);

    TChartValueList& GetXValues() { return FXValues; }
    const TChartValueList& GetXValues() const { return FXValues; }
    TChartValueList& GetYValues() { return FYValues; }
    const TChartValueList& GetYValues() const { return FYValues; }
    // X, Y, then the kind's further lists, in index order.
    const std::vector<TChartValueList*>& GetValuesLists() const { return FValuesLists; }
    // The list the series' main values are in: Y, unless the kind lies along X.
    TChartValueList& GetMandatoryValueList() { return FYMandatory ? FYValues : FXValues; }
    const TChartValueList& GetMandatoryValueList() const { return FYMandatory ? FYValues : FXValues; }
    bool GetYMandatory() const { return FYMandatory; }
    TChartValueList& GetNotMandatoryValueList() { return FYMandatory ? FXValues : FYValues; }
    const TChartValueList& GetNotMandatoryValueList() const { return FYMandatory ? FXValues : FYValues; }
    // Whether some point's value in the other list is not its index: the points were given
    // their X (or, along X, their Y) and not just numbered.
    bool HasOwnPositions() const;

    // A point's own colour (clTeeColor when it has none) and X label.
    TColor GetPointColor(int Index) const;
    void SetPointColor(int Index, TColor Value);
    const WideString& GetXLabel(int Index) const;
    void SetXLabel(int Index, const WideString& Value);
    // The colour a point is drawn in.
    virtual TColor ValueColor(int Index) const;
    // The text of a point's mark and of its legend line.
    WideString MarkText(int Index) const;
    WideString FormatValue(double Value) const;

    TSeriesMarks& GetMarks() { return FMarks; }
    const TSeriesMarks& GetMarks() const { return FMarks; }

    TARVEX_CHART_SETTING(TColor, SeriesColor, clRed)
    TARVEX_CHART_SETTING(bool, ShowInLegend, true)
    TARVEX_CHART_SETTING(WideString, Title, WideString())
    TARVEX_CHART_SETTING(WideString, PercentFormat, u"##0.## %")
    TARVEX_CHART_SETTING(TVertAxis, VertAxis, aLeftAxis)
    TARVEX_CHART_SETTING(THorizAxis, HorizAxis, aBottomAxis)
    TARVEX_CHART_SETTING(bool, Active, true)
    // Settings kept for the stream in their own places; drawing does not use them.
    TARVEX_CHART_SETTING(WideString, Text2, WideString())
    TARVEX_CHART_SETTING(bool, Flag1, false)
    TARVEX_CHART_SETTING(uint8_t, Byte2, 0)
    TARVEX_CHART_SETTING(bool, Flag3, false)
    TARVEX_CHART_SETTING(int16_t, Byte4, 0)

public:
    // The value range the series needs on its axes (the points of Range only).
    struct TExtent {
        double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
        bool Any = false;
    };
    virtual TExtent GetExtent(int First, int Last) const;
    // Draws the points First to Last on the layout.
    virtual void Draw(TChartLayout& Layout, int First, int Last) = 0;
    // Whether the legend lists the points of this series rather than the series itself.
    virtual bool LegendByPoints() const { return false; }
    // Screen to value through the series' axes of the last drawing.
    double XScreenToValue(int ScreenPos) const;
    double YScreenToValue(int ScreenPos) const;

protected:
    // Adds a further value list (kinds with more than X and Y).
    TChartValueList* AddValueList(const WideString& Name);
    void SetYMandatory(bool Value) { FYMandatory = Value; }
    // Sample points for the kinds with X and Y only: a walk of N values.
    void AddSampleWalk(int NumValues);
    // Marks of the drawn points at their anchors (X, Y in pixels).
    void DrawMark(TChartLayout& Layout, int Index, int X, int Y);

    TChartValueList FXValues{this, u"X"};
    TChartValueList FYValues{this, u"Y"};

private:
    TCustomChart* FParentChart;
    std::vector<TChartValueList*> FValuesLists;
    std::vector<std::unique_ptr<TChartValueList>> FOwnLists;
    std::vector<TColor> FColors;
    std::vector<WideString> FLabels;
    TSeriesMarks FMarks;
    bool FYMandatory = true;
};

class TLineSeries : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    void Draw(TChartLayout& Layout, int First, int Last) override;
};

class TAreaSeries : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    TExtent GetExtent(int First, int Last) const override;
    void Draw(TChartLayout& Layout, int First, int Last) override;
};

class TPointSeries : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    void Draw(TChartLayout& Layout, int First, int Last) override;
};

class TBarSeries : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    TExtent GetExtent(int First, int Last) const override;
    void Draw(TChartLayout& Layout, int First, int Last) override;
};

// Bars along X: the values lie on the horizontal axis, the indexes on the vertical one.
class THorizBarSeries : public TChartSeries {
public:
    explicit THorizBarSeries(TCustomChart* AOwner);
    TExtent GetExtent(int First, int Last) const override;
    void Draw(TChartLayout& Layout, int First, int Last) override;
};

// Series drawn round a centre, without axes.
class TCircledSeries : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    int GetRotationAngle() const { return FRotationAngle; }
    // Turns the series by Angle degrees (kept within 0 to 359).
    void Rotate(int Angle);
    TExtent GetExtent(int /*First*/, int /*Last*/) const override { return {}; }

private:
    int FRotationAngle = 0;
};

class TPieSeries : public TCircledSeries {
public:
    explicit TPieSeries(TCustomChart* AOwner);
    TChartValueList& GetPieValues() { return FYValues; }
    void FillSampleValues(int NumValues) override;
    void Draw(TChartLayout& Layout, int First, int Last) override;
    bool LegendByPoints() const override { return true; }
    // Slices without a colour of their own take the palette's in turn.
    TColor ValueColor(int Index) const override;
};

enum TChartShapeStyle : uint8_t {
    chasRectangle, chasCircle, chasVertLine, chasHorizLine, chasTriangle, chasInvertTriangle, chasLine,
    chasDiamond
};

// A figure between two corners given in axis values: points 0 and 1 of the series.
class TChartShape : public TChartSeries {
public:
    explicit TChartShape(TCustomChart* AOwner);
    TChartBrush& GetBrush() { return FBrush; }
    TChartPen& GetPen() { return FPen; }
    double GetX0() const { return Corner(0, true); }
    double GetX1() const { return Corner(1, true); }
    double GetY0() const { return Corner(0, false); }
    double GetY1() const { return Corner(1, false); }
    void SetX0(double Value) { SetCorner(0, true, Value); }
    void SetX1(double Value) { SetCorner(1, true, Value); }
    void SetY0(double Value) { SetCorner(0, false, Value); }
    void SetY1(double Value) { SetCorner(1, false, Value); }
    TARVEX_CHART_SETTING(TChartShapeStyle, Style, chasRectangle)
public:
    void FillSampleValues(int NumValues) override;
    void Draw(TChartLayout& Layout, int First, int Last) override;

private:
    double Corner(int Index, bool X) const;
    void SetCorner(int Index, bool X, double Value);
    TChartBrush FBrush;
    TChartPen FPen;
};

// Lines without marks or pointers, drawn in one stroke.
class TFastLineSeries : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    void Draw(TChartLayout& Layout, int First, int Last) override;
};

// Arrows from (X, Y) to (EndX, EndY).
class TArrowSeries : public TChartSeries {
public:
    explicit TArrowSeries(TCustomChart* AOwner);
    TChartValueList& GetStartXValues() { return FXValues; }
    TChartValueList& GetStartYValues() { return FYValues; }
    TChartValueList& GetEndXValues() { return *FEndX; }
    TChartValueList& GetEndYValues() { return *FEndY; }
    int AddArrow(double X0, double Y0, double X1, double Y1, const WideString& Label = WideString(),
                 TColor Color = clTeeColor);
    void FillSampleValues(int NumValues) override;
    TExtent GetExtent(int First, int Last) const override;
    void Draw(TChartLayout& Layout, int First, int Last) override;

private:
    TChartValueList* FEndX;
    TChartValueList* FEndY;
};

// Bars of time: from the start (X) to the end value at a height (Y).
class TGanttSeries : public TChartSeries {
public:
    explicit TGanttSeries(TCustomChart* AOwner);
    TChartValueList& GetStartValues() { return FXValues; }
    TChartValueList& GetEndValues() { return *FEnd; }
    int AddGantt(double Start, double End, double Y, const WideString& Label = WideString());
    void FillSampleValues(int NumValues) override;
    TExtent GetExtent(int First, int Last) const override;
    void Draw(TChartLayout& Layout, int First, int Last) override;

private:
    TChartValueList* FEnd;
};

// Circles at (X, Y) of a radius in vertical-axis values.
class TBubbleSeries : public TChartSeries {
public:
    explicit TBubbleSeries(TCustomChart* AOwner);
    TChartValueList& GetRadiusValues() { return *FRadius; }
    int AddBubble(double X, double Y, double Radius, const WideString& Label = WideString(),
                  TColor Color = clTeeColor);
    void FillSampleValues(int NumValues) override;
    TExtent GetExtent(int First, int Last) const override;
    void Draw(TChartLayout& Layout, int First, int Last) override;

private:
    TChartValueList* FRadius;
};

// The first of the eleven kinds, in the order line, area, point, bar, horizontal bar, pie,
// shape, fast line, arrow, Gantt, bubble, that Series is an instance of (0 to 10); 11 when
// it is none of them. The chart stream and the chart object both classify by this.
int SeriesClassIndex(const TChartSeries* Series);
// A new series of kind 0 to 10 (the order above) for Chart, in the colour of the next
// series there, not yet added (AddSeries takes it over); nil for any other kind.
std::unique_ptr<TChartSeries> CreateSeriesOfKind(int Kind, TCustomChart* Chart);
// The colours series and points take in turn.
TColor SeriesPaletteColor(int Index);

}  // namespace tarvex
