// The chart control: a windowed control holding titles, axes, walls, legend, gradient and
// 3D settings and an ordered list of series it owns, drawn by Draw on any canvas and
// rectangle (Paint draws it on its own window).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "ChartParts.h"
#include "ChartSeries.h"
#include "../vcl/Containers.h"
#include "../vcl/Controls.h"

namespace tarvex {

// A form's border styles; the chart draws a single line for any but none.
enum TChartBorderStyle : uint8_t { cbsNone, cbsSingle, cbsSizeable, cbsDialog, cbsToolWindow, cbsSizeToolWin };

// The panel under a chart: colour, bevels, border, margins, gradient and paging settings.
class TCustomTeePanel : public TCustomControl {
public:
    explicit TCustomTeePanel(TComponent* AOwner);

    TARVEX_CHART_SETTING(TPanelBevel, BevelOuter, bvRaised)
    TARVEX_CHART_SETTING(TPanelBevel, BevelInner, bvNone)
    TARVEX_CHART_SETTING(int32_t, BevelWidth, 1)
    TARVEX_CHART_SETTING(TChartBorderStyle, BorderStyle, cbsNone)
    TARVEX_CHART_SETTING(int32_t, BorderWidth, 0)
    TARVEX_CHART_SETTING(bool, AutoSize, false)
    TARVEX_CHART_SETTING(bool, Monochrome, false)
public:
    // Margins in percent of the chart's size: 0 left, 1 top, 2 right, 3 bottom.
    int GetMargin(int Index) const { return Index >= 0 && Index < 4 ? FMargins[size_t(Index)] : 0; }
    void SetMargin(int Index, int Value) {
        if (Index >= 0 && Index < 4) FMargins[size_t(Index)] = Value;
    }
    TCustomTeeGradient& GetGradient() { return FGradient; }
    const TCustomTeeGradient& GetGradient() const { return FGradient; }

private:
    std::array<int32_t, 4> FMargins{3, 4, 3, 4};
    TCustomTeeGradient FGradient;
};

class TCustomChart : public TCustomTeePanel {
public:
    explicit TCustomChart(TComponent* AOwner);
    ~TCustomChart() override;

    // Series, in drawing order; the chart owns them.
    int SeriesCount() const { return static_cast<int>(FSeries.size()); }
    TChartSeries* GetSeries(int Index) const {
        return Index >= 0 && Index < SeriesCount() ? FSeries[size_t(Index)].get() : nullptr;
    }
    // Takes Series over (it keeps its place when already there).
    void AddSeries(TChartSeries* Series);
    void FreeSeries(TChartSeries* Series);
    void FreeAllSeries();
    int SeriesIndexOf(const TChartSeries* Series) const;

    TChartTitle& GetTitle() { return FTitle; }
    const TChartTitle& GetTitle() const { return FTitle; }
    TChartTitle& GetFoot() { return FFoot; }
    const TChartTitle& GetFoot() const { return FFoot; }
    TCustomChartLegend& GetLegend() { return FLegend; }
    const TCustomChartLegend& GetLegend() const { return FLegend; }
    TCustomChartWall& GetBackWall() { return FBackWall; }
    const TCustomChartWall& GetBackWall() const { return FBackWall; }
    TCustomChartWall& GetBottomWall() { return FBottomWall; }
    const TCustomChartWall& GetBottomWall() const { return FBottomWall; }
    TCustomChartWall& GetLeftWall() { return FLeftWall; }
    const TCustomChartWall& GetLeftWall() const { return FLeftWall; }
    TView3DOptions& GetView3DOptions() { return FView3DOptions; }
    const TView3DOptions& GetView3DOptions() const { return FView3DOptions; }
    // The frame round the plot area.
    TChartPen& GetFrame() { return FFrame; }
    const TChartPen& GetFrame() const { return FFrame; }
    TChartAxis& GetLeftAxis() { return FLeftAxis; }
    TChartAxis& GetRightAxis() { return FRightAxis; }
    TChartAxis& GetTopAxis() { return FTopAxis; }
    TChartAxis& GetBottomAxis() { return FBottomAxis; }
    TChartAxis& GetDepthAxis() { return FDepthAxis; }
    const TChartAxis& GetLeftAxis() const { return FLeftAxis; }
    const TChartAxis& GetRightAxis() const { return FRightAxis; }
    const TChartAxis& GetTopAxis() const { return FTopAxis; }
    const TChartAxis& GetBottomAxis() const { return FBottomAxis; }
    const TChartAxis& GetDepthAxis() const { return FDepthAxis; }

    TARVEX_CHART_SETTING(bool, View3D, true)
    TARVEX_CHART_SETTING(bool, View3DWalls, true)
    TARVEX_CHART_SETTING(int32_t, Chart3DPercent, 15)
    TARVEX_CHART_SETTING(bool, ClipPoints, true)
    TARVEX_CHART_SETTING(bool, AxisVisible, true)
    TARVEX_CHART_SETTING(bool, AllowZoom, true)
    TARVEX_CHART_SETTING(bool, AnimatedZoom, false)
    TARVEX_CHART_SETTING(int32_t, AnimatedZoomSteps, 8)
    TARVEX_CHART_SETTING(TColor, BackColor, clTeeColor)
    TARVEX_CHART_SETTING(int32_t, MaxPointsPerPage, 0)
    TARVEX_CHART_SETTING(int32_t, Page, 1)
    TARVEX_CHART_SETTING(bool, ScaleLastPage, true)
    // A one-byte setting kept for the stream; drawing does not use it.
    TARVEX_CHART_SETTING(uint8_t, ChartByte, 0)
public:
    // Paging: the number of pages the points fill (1 without paging).
    int NumPages() const;

    // Draws the whole chart laid out to fill Rect of Canvas.
    void Draw(TCanvas* Canvas, const TRect& Rect);

protected:
    void Paint() override;

private:
    std::vector<std::unique_ptr<TChartSeries>> FSeries;
    TChartTitle FTitle, FFoot;
    TCustomChartLegend FLegend;
    TCustomChartWall FBackWall, FBottomWall, FLeftWall;
    TView3DOptions FView3DOptions;
    TChartPen FFrame;
    TChartAxis FLeftAxis{false, false}, FRightAxis{false, true}, FTopAxis{true, true},
        FBottomAxis{true, false}, FDepthAxis{false, true};
};

class TChart : public TCustomChart {
public:
    explicit TChart(TComponent* AOwner) : TCustomChart(AOwner) {}
};

}  // namespace tarvex
