// The layout of one drawing of a chart: where its plot lies on the canvas, its depth, and
// the pixel of a value on a series' axes. Only the files of platform/chart include this.
#pragma once

#include <cmath>

#include "Chart.h"

namespace tarvex {

struct TChartLayout {
    TCustomChart* Chart = nullptr;
    TCanvas* Canvas = nullptr;
    TRect Plot;         // the front face of the plot area
    int DX = 0, DY = 0; // depth of the 3D view: to the right and up
    int BarIndex = 0, BarCount = 1;  // place of the bar series being drawn among its sisters
    int PointsInView = 1;            // points of the page along the category axis

    TChartAxis& HorizAxisOf(const TChartSeries& S) const {
        return S.GetHorizAxis() == aTopAxis ? Chart->GetTopAxis() : Chart->GetBottomAxis();
    }
    TChartAxis& VertAxisOf(const TChartSeries& S) const {
        return S.GetVertAxis() == aRightAxis ? Chart->GetRightAxis() : Chart->GetLeftAxis();
    }
    int XPos(const TChartSeries& S, double X) const { return Pixel(HorizAxisOf(S).CalcPosValue(X)); }
    int YPos(const TChartSeries& S, double Y) const { return Pixel(VertAxisOf(S).CalcPosValue(Y)); }
    static int Pixel(double P) {
        if (!std::isfinite(P)) return 0;
        return int(std::lround(std::fmax(-1e7, std::fmin(1e7, P))));
    }
    // Pens and brushes on the canvas.
    void UsePen(const TChartPen& Pen) const;
    void UseSolid(TColor Color) const;      // solid pen-less fill
    void UseBrush(TColor Color, const TChartPen& Frame) const;
    // A box with a front face R and, in 3D, its top and right sides.
    void Box3D(const TRect& R, TColor Color) const;
};

// Colour arithmetic of the 3D sides.
TColor DarkerColor(TColor Color, int Percent);

}  // namespace tarvex
