// The chart stream: one chart with all its settings, series and points as a sequence of
// values in a fixed order, no names, no version. The grid file wraps it in its chart
// frame and the chart object saves and loads through it.
#pragma once

#include "../platform/rtl/Types.h"

namespace tarvex {

class TCustomChart;
class TStream;

// The header's first word, and the whole header the writer puts.
constexpr uint16_t kChartStreamMagic = 0x3060;
constexpr uint32_t kChartStreamHeader = 0x01203060;

// Writes the whole stream at Stream's position.
void SaveTeeChartToStream(TCustomChart* Chart, TStream* Stream);
// Reads a chart stream from Stream's position into Chart. An empty stream or a header
// whose low word is not the magic loads nothing (false); otherwise the chart's series
// are freed first and true is answered. A block or text that runs past the data raises
// EReadError; what was read before it stays applied.
bool LoadTeeChartFromStream(TCustomChart* Chart, TStream* Stream);
// Whether the four bytes at Stream's position open a chart stream; the position is kept.
bool IsChartStream(TStream* Stream);
void SaveTeeChartToFile(TCustomChart* Chart, const WideString& FileName);
bool LoadTeeChartFromFile(TCustomChart* Chart, const WideString& FileName);

}  // namespace tarvex
