// The grid's chart: TRyxChart owns one chart control (a TNewChart, with its one-pixel frame)
// and offers a small flat surface over it: size, colour, 3D, grid lines, gradient, legend,
// title and foot, and its series wrapped in TRyxSeries, whose value lists are wrapped in
// TRyxChartValueList. Adapters can be attached to each wrapper.
#pragma once

#include <memory>

#include "../platform/rtl/OwnedList.h"
#include "../platform/chart/Chart.h"

#include "../platform/rtl/XMacrosOff.h"

namespace tarvex {

class TRyxChart;
class TRyxSeries;
class TRyxChartTitle;
class TRyxChartValueList;

// The chart control every grid chart is: the chart library's control with a black
// one-pixel frame of its own when it has no bevel and no border.
class TNewChart : public TChart {
public:
    explicit TNewChart(TComponent* AOwner);
    ~TNewChart() override;
    bool GetDrawFrame() const { return FDrawFrame; }
    void SetDrawFrame(bool Value) { FDrawFrame = Value; }
    // Draws the chart and its frame laid out to fill Rect of Canvas.
    void DrawTo(TCanvas* Canvas, const TRect& Rect);
    // The chart object the control belongs to (set by the grid when it places it).
    TRyxChart* RyxChart = nullptr;
    // The chart object left its grid with this control: it lives as long as the control.
    void KeepChart(std::unique_ptr<TRyxChart> Chart);

protected:
    void Paint() override;

private:
    bool FDrawFrame = true;
    std::unique_ptr<TRyxChart> FKeptChart;
};

// Adapters: counted interfaces told when they are attached to a wrapper and released.
class IChartAdapterBase {
public:
    virtual ~IChartAdapterBase() = default;
    virtual void Attach(TObject* Wrapper) = 0;
    virtual void Release() = 0;
};
class IChartAdapter : public IChartAdapterBase {};
class ISeriesAdapter : public IChartAdapterBase {};
class IChartTitleAdapter : public IChartAdapterBase {};
class IValueListAdapter : public IChartAdapterBase {};

enum TSeriesType : uint8_t {
    stLine, stArea, stPoint, stVertBar, stHorzBar, stPie, stShape, stFastLine, stArrows, stGantt, stBubble
};
enum TMarkStyle : uint8_t {
    msValue, msPercent, msLabel, msLabelPercent, msLabelValue, msLegend, msPercentTotal, msLabelPercentTotal,
    msXValue
};
enum TShapeStyle : uint8_t {
    ssRectangle, ssCircle, ssVertLine, ssHorizLine, ssTriangle, ssInvertTriangle, ssLine, ssDiamond
};
enum TRyxGradientDirection : uint8_t {
    agdTopBottom, agdBottomTop, agdLeftRight, agdRightLeft, agdFromCenter, agdFromTopLeft, agdFromBottomLeft,
    agdRadial, agdDiagonalUp, agdDiagonalDown
};

// One title of the chart (its title or its foot) with a font of its own: every change to
// that font reaches the chart's title at once.
class TRyxChartTitle : public TObject {
public:
    TRyxChartTitle();
    ~TRyxChartTitle() override;
    void Bind(TChartTitle* Title) { FTitle = Title; }
    TChartTitle* GetChartTitle() const { return FTitle; }
    bool GetAdjustFrame() const;
    void SetAdjustFrame(bool Value);
    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment Value);
    TColor GetBrushColor() const;
    void SetBrushColor(TColor Value);
    TBrushStyle GetBrushStyle() const;
    void SetBrushStyle(TBrushStyle Value);
    WideString GetText() const;
    void SetText(const WideString& Value);
    bool GetVisible() const;
    void SetVisible(bool Value);
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value);
    TColor GetDefColor() const { return FDefColor; }
    void SetDefColor(TColor Value) { FDefColor = Value; }
    void SetChartTitleAdapter(std::shared_ptr<IChartTitleAdapter> Value);

private:
    void FontChange(TObject* Sender);
    std::shared_ptr<IChartTitleAdapter> FChartTitleAdapter;
    TChartTitle* FTitle = nullptr;
    std::unique_ptr<TFont> FFont;
    TColor FDefColor = clBtnFace;
};

// One value list of a series; unbound it answers as an empty list.
class TRyxChartValueList : public TObject {
public:
    void Bind(TChartValueList* List) { FValueList = List; }
    TChartValueList* GetValueList() const { return FValueList; }
    int Count() const;
    // Outside 0 to Count - 1 Value answers 0 and SetValue does nothing.
    double Value(int Index) const;
    void SetValue(int Index, double Value);
    void Delete(int Index);
    double First() const;
    double Last() const;
    double GetMaxValue() const;
    double GetMinValue() const;
    double GetTotalValue() const;
    int Locate(double Value) const;
    void SetValueListAdapter(std::shared_ptr<IValueListAdapter> Value);

private:
    TChartValueList* FValueList = nullptr;
    std::shared_ptr<IValueListAdapter> FValueListAdapter;
};

class TRyxSeries : public TObject {
public:
    TRyxSeries(TChartSeries* ASeries, TSeriesType AType);
    ~TRyxSeries() override;
    TChartSeries* GetSeries() const { return FSeries; }
    TSeriesType GetSeriesType() const { return FSeriesType; }
    // Binds the value-list wrappers to the series' lists, as the kind has them.
    void BindValueLists();

    int Add(double Value, const WideString& Label = WideString(), TColor Color = clTeeColor);
    int AddXY(double X, double Y, const WideString& Label = WideString(), TColor Color = clTeeColor);
    int AddNull(const WideString& Label = WideString());
    void AddArrow(double StartX, double StartY, double EndX, double EndY, const WideString& Label = WideString(),
                  TColor Color = clTeeColor);
    void AddBubble(double X, double Y, double Radius, const WideString& Label = WideString(),
                   TColor Color = clTeeColor);
    void AddGantt(double Start, double End, double Y, const WideString& Label = WideString());
    void Clear();
    int Count() const;
    void Delete(int Index);
    void FillSampleValues(int Count);
    void Rotate(int Angle);
    double XScreenToValue(int ScreenPos) const;
    double YScreenToValue(int ScreenPos) const;
    TMarkStyle GetMarkStyle() const;
    void SetMarkStyle(TMarkStyle Value);
    bool GetMarkVisible() const;
    void SetMarkVisible(bool Value);
    WideString GetTitle() const;
    void SetTitle(const WideString& Value);
    TColor GetShapeColor() const;
    void SetShapeColor(TColor Value);
    TColor GetShapeFrameColor() const;
    void SetShapeFrameColor(TColor Value);
    double GetShapeX0() const;
    double GetShapeX1() const;
    double GetShapeY0() const;
    double GetShapeY1() const;
    void SetShapeX0(double Value);
    void SetShapeX1(double Value);
    void SetShapeY0(double Value);
    void SetShapeY1(double Value);
    TShapeStyle GetStyle() const;
    void SetStyle(TShapeStyle Value);
    void SetSeriesAdapter(std::shared_ptr<ISeriesAdapter> Value);

    TRyxChartValueList* GetXValueList() const { return FXValueList.get(); }
    TRyxChartValueList* GetYValueList() const { return FYValueList.get(); }
    TRyxChartValueList* GetStartXValueList() const { return FStartXValueList.get(); }
    TRyxChartValueList* GetStartYValueList() const { return FStartYValueList.get(); }
    TRyxChartValueList* GetEndXValueList() const { return FEndXValueList.get(); }
    TRyxChartValueList* GetEndYValueList() const { return FEndYValueList.get(); }
    TRyxChartValueList* GetStartValueList() const { return FStartValueList.get(); }
    TRyxChartValueList* GetEndValueList() const { return FEndValueList.get(); }
    TRyxChartValueList* GetRadiusValueList() const { return FRadiusValueList.get(); }
    TRyxChartValueList* GetPieValues() const { return FPieValues.get(); }

private:
    TChartShape* Shape() const { return dynamic_cast<TChartShape*>(FSeries); }
    void Changed() const;
    std::unique_ptr<TRyxChartValueList> FXValueList, FYValueList, FStartXValueList, FStartYValueList,
        FEndXValueList, FEndYValueList, FStartValueList, FEndValueList, FRadiusValueList, FPieValues;
    TChartSeries* FSeries;
    TSeriesType FSeriesType;
    std::shared_ptr<ISeriesAdapter> FSeriesAdapter;
};

class TRyxChart : public TObject {
public:
    TRyxChart();
    ~TRyxChart() override;
    TRyxChart(const TRyxChart&) = delete;
    TRyxChart& operator=(const TRyxChart&) = delete;

    TNewChart* GetChart() const { return FChart.get(); }
    void InitChart();
    TRyxSeries* AddSeries(TSeriesType Type);
    TRyxSeries* Series(int Index) const { return FSeriesList.Get(Index); }
    int SeriesCount() const { return FSeriesList.GetCount(); }
    void DeleteSeries(int Index);
    void DeleteItems();
    void SaveToStream(TStream* Stream);
    // Loads the chart stream at Stream's position; a stream that is not a chart stream
    // changes nothing (the series stay).
    void LoadFromStream(TStream* Stream);
    // After the control was loaded behind the wrappers' back (the grid file): one series
    // wrapper for each series of the control.
    void WrapSeries();
    // The chart control was destroyed elsewhere: the chart no longer frees it.
    void ControlGone();
    void SetChartAdapter(std::shared_ptr<IChartAdapter> Value);

    bool GetAxisVisible() const;
    void SetAxisVisible(bool Value);
    bool GetBorderVisible() const;
    void SetBorderVisible(bool Value);
    int GetChart3DPercent() const;
    void SetChart3DPercent(int Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    bool GetEnable() const;
    void SetEnable(bool Value);
    TRyxGradientDirection GetGradientDirection() const;
    void SetGradientDirection(TRyxGradientDirection Value);
    TColor GetGradientEndColor() const;
    void SetGradientEndColor(TColor Value);
    TColor GetGradientStartColor() const;
    void SetGradientStartColor(TColor Value);
    bool GetGradientVisible() const;
    void SetGradientVisible(bool Value);
    int GetLeft() const;
    void SetLeft(int Value);
    int GetTop() const;
    void SetTop(int Value);
    int GetWidth() const;
    void SetWidth(int Value);
    int GetHeight() const;
    void SetHeight(int Value);
    bool GetHorzGridLine() const;
    void SetHorzGridLine(bool Value);
    TColor GetHorzGridLineColor() const;
    void SetHorzGridLineColor(TColor Value);
    TPenStyle GetHorzGridLineStyle() const;
    void SetHorzGridLineStyle(TPenStyle Value);
    int GetHorzGridLineWidth() const;
    void SetHorzGridLineWidth(int Value);
    bool GetVertGridLine() const;
    void SetVertGridLine(bool Value);
    TColor GetVertGridLineColor() const;
    void SetVertGridLineColor(TColor Value);
    TPenStyle GetVertGridLineStyle() const;
    void SetVertGridLineStyle(TPenStyle Value);
    int GetVertGridLineWidth() const;
    void SetVertGridLineWidth(int Value);
    bool GetLegendVisible() const;
    void SetLegendVisible(bool Value);
    bool GetView3D() const;
    void SetView3D(bool Value);
    bool GetVisible() const;
    void SetVisible(bool Value);
    TRyxChartTitle* GetTitle() const { return FTitle.get(); }
    void SetTitle(TRyxChartTitle* Value);
    TRyxChartTitle* GetFoot() const { return FFoot.get(); }
    void SetFoot(TRyxChartTitle* Value);

private:
    void CopyTitle(TRyxChartTitle* Source, TRyxChartTitle* Own);
    std::unique_ptr<TNewChart> FChart;
    std::unique_ptr<TRyxChartTitle> FFoot, FTitle;
    TOwnedList<TRyxSeries> FSeriesList;
    std::shared_ptr<IChartAdapter> FChartAdapter;
};

}  // namespace tarvex

#include "../platform/rtl/XMacrosOn.h"
