// The chart as the data of an embedded object: the few operations the object class of
// charts needs, so that it never reaches into the chart's parts. The data is the chart
// stream (ChartStream.h); drawing goes through the chart library on any canvas.
#pragma once

#include <memory>

#include "../platform/rtl/Files.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

class TCanvas;
class TStream;
class TRyxChart;

// A new chart read from the chart stream at Stream's position. A stream the reader cannot
// take raises EReadError (a block that runs past the data, or a header that is not a chart
// stream's); nothing is kept of it.
std::unique_ptr<TRyxChart> CreateChartFromStream(TStream* Stream);
// Writes the chart's stream at Stream's position (the bytes CreateChartFromStream reads).
void SaveChartToStream(TRyxChart* Chart, TStream* Stream);
// Draws the chart laid out to fill Rect of Canvas: titles, axes, series and legend are
// placed for Rect's size, so the picture stays sharp at any zoom.
void DrawChart(TRyxChart* Chart, TCanvas* Canvas, const TRect& Rect);

// The chart as an object class of its own ("Tarvex.Chart"): its data the chart stream, its
// Edit verb a window with the chart beside a sheet of its points. Registered on first call.
extern const TGUID CLSID_RyxChart;
void RegisterChartObjectClass();

}  // namespace tarvex
