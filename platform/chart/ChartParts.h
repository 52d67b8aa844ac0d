// The parts of a chart: pens, fonts and brushes of the chart's own kind, titles, walls, the
// gradient, the 3D view, the legend and the axes. Each is a plain record of settings that
// the chart draws from; every setting reads back exactly what was written, so that the
// chart stream can carry them unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "../vcl/Controls.h"
#include "../vcl/Graphics.h"

// A setting: a field FName with GetName/SetName. The class continues public after it.
#define TARVEX_CHART_SETTING(Type, Name, Default) \
private:                                          \
    Type F##Name = Default;                       \
                                                  \
public:                                           \
    Type Get##Name() const { return F##Name; }    \
    void Set##Name(Type Value) { F##Name = Value; }

namespace tarvex {

// A point without a colour of its own takes its series' colour.
constexpr TColor clTeeColor = TColor(0x20000000);

// A chart pen: the class library's pen settings plus a visibility of its own. Mode and
// style keep any stored ordinal; drawing clamps what it does not know.
class TChartPen {
public:
    TChartPen() = default;
    TChartPen(TColor AColor, TPenStyle AStyle, int AWidth, bool AVisible)
        : FColor(AColor), FStyle(AStyle), FVisible(AVisible), FWidth(AWidth) {}
    TARVEX_CHART_SETTING(TColor, Color, clBlack)
    TARVEX_CHART_SETTING(TPenMode, Mode, pmCopy)
    TARVEX_CHART_SETTING(TPenStyle, Style, psSolid)
    TARVEX_CHART_SETTING(bool, Visible, true)
    TARVEX_CHART_SETTING(int32_t, Width, 1)
public:
    // Puts the pen on a canvas: a pen that is not visible draws nothing.
    void AssignTo(TPen* Pen) const;
};

// A chart font: the settings of a font record. Sizes are points.
class TChartFont {
public:
    TChartFont() = default;
    TChartFont(const WideString& AName, int ASize, TColor AColor, TFontStyles AStyle = {})
        : FName(AName), FSize(ASize), FColor(AColor), FStyle(AStyle) {}
    TARVEX_CHART_SETTING(WideString, Name, u"Arial")
    TARVEX_CHART_SETTING(int32_t, Size, 8)
    TARVEX_CHART_SETTING(TFontCharset, Charset, 1)
    TARVEX_CHART_SETTING(TColor, Color, clBlack)
    TARVEX_CHART_SETTING(TFontStyles, Style, TFontStyles())
public:
    // To and from the class library's font (drawing, and the wrappers' own fonts).
    void AssignTo(TFont* Font) const;
    void Assign(const TFont* Font);
};

class TChartBrush {
public:
    TARVEX_CHART_SETTING(TColor, Color, clWhite)
    TARVEX_CHART_SETTING(TBrushStyle, Style, bsSolid)
};

// A framed box with a fill: titles, walls, marks and the legend. Its colour is its
// brush's colour.
class TTeeCustomShape {
public:
    virtual ~TTeeCustomShape() = default;
    TChartBrush& GetBrush() { return FBrush; }
    const TChartBrush& GetBrush() const { return FBrush; }
    TChartPen& GetFrame() { return FFrame; }
    const TChartPen& GetFrame() const { return FFrame; }
    TChartFont& GetFont() { return FFont; }
    const TChartFont& GetFont() const { return FFont; }
    TColor GetColor() const { return FBrush.GetColor(); }
    void SetColor(TColor Value) { FBrush.SetColor(Value); }
    TARVEX_CHART_SETTING(bool, Transparent, false)
    TARVEX_CHART_SETTING(bool, Visible, true)

private:
    TChartBrush FBrush;
    TChartPen FFrame;
    TChartFont FFont;
};

// The chart's title or foot: lines of text over the plot or under it.
class TChartTitle : public TTeeCustomShape {
public:
    TARVEX_CHART_SETTING(bool, AdjustFrame, true)
    TARVEX_CHART_SETTING(TAlignment, Alignment, taCenter)
public:
    const std::vector<WideString>& GetLines() const { return FLines; }
    void SetLines(std::vector<WideString> Value) { FLines = std::move(Value); }
    // The lines joined with CR LF, and split again at CR LF, CR or LF.
    WideString GetText() const;
    void SetText(const WideString& Value);

private:
    std::vector<WideString> FLines;
};

class TCustomChartWall : public TTeeCustomShape {
public:
    TCustomChartWall();
    TChartPen& GetPen() { return GetFrame(); }
    const TChartPen& GetPen() const { return GetFrame(); }
    TARVEX_CHART_SETTING(int32_t, Size, 0)
};

enum TGradientDirection : uint8_t {
    gdTopBottom, gdBottomTop, gdLeftRight, gdRightLeft, gdFromCenter, gdFromTopLeft, gdFromBottomLeft,
    gdRadial, gdDiagonalUp, gdDiagonalDown
};

class TCustomTeeGradient {
public:
    TARVEX_CHART_SETTING(TGradientDirection, Direction, gdTopBottom)
    TARVEX_CHART_SETTING(TColor, StartColor, clWhite)
    TARVEX_CHART_SETTING(TColor, EndColor, clYellow)
    TARVEX_CHART_SETTING(bool, Visible, false)
};

class TView3DOptions {
public:
    TARVEX_CHART_SETTING(int32_t, Elevation, 345)
    TARVEX_CHART_SETTING(int32_t, HorizOffset, 0)
    TARVEX_CHART_SETTING(bool, Orthogonal, true)
    TARVEX_CHART_SETTING(int32_t, Rotation, 345)
    TARVEX_CHART_SETTING(int32_t, Tilt, 0)
    TARVEX_CHART_SETTING(int32_t, VertOffset, 0)
    TARVEX_CHART_SETTING(int32_t, Zoom, 100)
};

enum TLegendAlignment : uint8_t { laLeft, laRight, laTop, laBottom };
enum TLegendStyle : uint8_t { lsAuto, lsSeries, lsValues, lsLastValues };
enum TLegendTextStyle : uint8_t {
    ltsPlain, ltsLeftValue, ltsRightValue, ltsLeftPercent, ltsRightPercent, ltsXValue
};

class TCustomChartLegend : public TTeeCustomShape {
public:
    TCustomChartLegend();
    // The legend's further pen: kept for the stream, not drawn.
    TChartPen& GetPen() { return FPen; }
    const TChartPen& GetPen() const { return FPen; }
    TARVEX_CHART_SETTING(TLegendAlignment, Alignment, laRight)
    TARVEX_CHART_SETTING(int32_t, SymbolWidth, 20)
    TARVEX_CHART_SETTING(int32_t, FirstValue, 0)
    TARVEX_CHART_SETTING(int32_t, HorizMargin, 0)
    TARVEX_CHART_SETTING(bool, Inverted, false)
    TARVEX_CHART_SETTING(TLegendStyle, LegendStyle, lsAuto)
    TARVEX_CHART_SETTING(bool, ResizeChart, true)
    TARVEX_CHART_SETTING(TColor, ShadowColor, clBlack)
    TARVEX_CHART_SETTING(int32_t, ShadowSize, 3)
    TARVEX_CHART_SETTING(TLegendTextStyle, TextStyle, ltsLeftValue)
    TARVEX_CHART_SETTING(int32_t, TopLeftPos, 10)
    TARVEX_CHART_SETTING(int32_t, VertMargin, 0)

private:
    TChartPen FPen;
};

enum TAxisLabelStyle : uint8_t { talAuto, talNone, talValue, talMark, talText };

class TChartAxisTitle {
public:
    TChartFont& GetFont() { return FFont; }
    const TChartFont& GetFont() const { return FFont; }
    TARVEX_CHART_SETTING(int32_t, Angle, 0)
    TARVEX_CHART_SETTING(WideString, Caption, WideString())

private:
    TChartFont FFont;
};

// One of the chart's five axes. Its scale is automatic (from the series on it) unless
// Automatic is off, when Minimum and Maximum hold; each end can be automatic alone.
class TChartAxis {
public:
    explicit TChartAxis(bool AHorizontal, bool AOtherSide);
    bool GetHorizontal() const { return FHorizontal; }
    bool GetOtherSide() const { return FOtherSide; }

    TChartPen& GetAxis() { return FAxisPen; }
    const TChartPen& GetAxis() const { return FAxisPen; }
    TChartPen& GetGrid() { return FGrid; }
    const TChartPen& GetGrid() const { return FGrid; }
    TChartPen& GetMinorTicks() { return FMinorTicks; }
    const TChartPen& GetMinorTicks() const { return FMinorTicks; }
    TChartPen& GetTicks() { return FTicks; }
    const TChartPen& GetTicks() const { return FTicks; }
    TChartPen& GetTicksInner() { return FTicksInner; }
    const TChartPen& GetTicksInner() const { return FTicksInner; }
    TChartFont& GetLabelsFont() { return FLabelsFont; }
    const TChartFont& GetLabelsFont() const { return FLabelsFont; }
    TChartAxisTitle& GetTitle() { return FTitle; }
    const TChartAxisTitle& GetTitle() const { return FTitle; }

    TARVEX_CHART_SETTING(bool, Automatic, true)
    TARVEX_CHART_SETTING(bool, AutomaticMaximum, true)
    TARVEX_CHART_SETTING(bool, AutomaticMinimum, true)
    TARVEX_CHART_SETTING(WideString, ValuesFormat, u"#,##0.###")
    TARVEX_CHART_SETTING(WideString, DateTimeFormat, WideString())
    TARVEX_CHART_SETTING(bool, ExactDateTime, true)
    TARVEX_CHART_SETTING(bool, GridCentered, false)
    TARVEX_CHART_SETTING(double, DesiredIncrement, 0.0)
    // A setting of the axis kept for the stream; drawing does not use it.
    TARVEX_CHART_SETTING(bool, AxisFlag, false)
    TARVEX_CHART_SETTING(bool, Labels, true)
    TARVEX_CHART_SETTING(int32_t, LabelsAngle, 0)
    TARVEX_CHART_SETTING(bool, LabelsMultiLine, false)
    TARVEX_CHART_SETTING(bool, LabelsOnAxis, true)
    TARVEX_CHART_SETTING(int32_t, LabelsSeparation, 10)
    TARVEX_CHART_SETTING(int32_t, LabelsSize, 0)
    TARVEX_CHART_SETTING(TAxisLabelStyle, LabelStyle, talAuto)
    TARVEX_CHART_SETTING(bool, Logarithmic, false)
    TARVEX_CHART_SETTING(double, Maximum, 0.0)
    TARVEX_CHART_SETTING(double, Minimum, 0.0)
    TARVEX_CHART_SETTING(int32_t, MinorTickCount, 3)
    TARVEX_CHART_SETTING(int32_t, MinorTickLength, 2)
    TARVEX_CHART_SETTING(bool, RoundFirstLabel, true)
    TARVEX_CHART_SETTING(int32_t, TickInnerLength, 0)
    TARVEX_CHART_SETTING(int32_t, TickLength, 4)
    TARVEX_CHART_SETTING(bool, TickOnLabelsOnly, true)
    TARVEX_CHART_SETTING(int32_t, TitleSize, 0)
    TARVEX_CHART_SETTING(bool, Visible, true)

public:
    // Sets both ends and turns the automatic scale off.
    void SetMinMax(double AMin, double AMax);

    // The scale of the last layout: the values at the two ends and the pixels they are
    // drawn at (start: left or bottom end).
    struct TScale {
        double Min = 0, Max = 1;
        int StartPos = 0, EndPos = 1;
        bool Log = false;
    };
    const TScale& GetScale() const { return FScale; }
    void SetScale(const TScale& Value) { FScale = Value; }
    // A value's pixel on the last layout, and back.
    double CalcPosValue(double Value) const;
    double CalcPosPoint(int Pos) const;

private:
    bool FHorizontal, FOtherSide;
    TChartPen FAxisPen{clBlack, psSolid, 2, true};
    TChartPen FGrid{clGray, psDot, 1, true};
    TChartPen FMinorTicks{clDkGray, psSolid, 1, true};
    TChartPen FTicks{clDkGray, psSolid, 1, true};
    TChartPen FTicksInner{clDkGray, psSolid, 1, true};
    TChartFont FLabelsFont;
    TChartAxisTitle FTitle;
    TScale FScale;
};

}  // namespace tarvex
