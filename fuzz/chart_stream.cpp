// Chart streams: any bytes read into a chart. A broken stream ends with EReadError and
// never reads past its data or allocates more than it holds; what loads, saved, read and
// saved again, gives the same bytes, and draws on a small canvas whatever sizes, counts and
// settings it holds.
#include <string>

#include "embedded/ChartStream.h"
#include "embedded/RyxChart.h"
#include "fuzz/FuzzTarget.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"

using namespace tarvex;

namespace {
std::string Saved(TCustomChart* C) {
    TMemoryStream m;
    SaveTeeChartToStream(C, &m);
    return std::string(static_cast<const char*>(m.Memory()), size_t(m.GetSize()));
}
}  // namespace

TARVEX_FUZZ_TARGET(chart_stream) {
    TMemoryStream in;
    in.WriteBuffer(Data, Integer(Size));
    in.SetPosition(0);
    TNewChart chart(nullptr);
    try {
        if (!LoadTeeChartFromStream(&chart, &in)) return 0;
    } catch (const EReadError&) {
        return 0;
    }
    TARVEX_FUZZ_CHECK(in.GetPosition() <= in.GetSize(), "the reader went past its data");
    {
        TBitmap canvas;
        canvas.SetSize(96, 64);
        chart.DrawTo(canvas.GetCanvas(), {0, 0, 96, 64});
    }
    const std::string once = Saved(&chart);
    TMemoryStream again;
    again.WriteBuffer(once.data(), Integer(once.size()));
    again.SetPosition(0);
    TNewChart back(nullptr);
    TARVEX_FUZZ_CHECK(LoadTeeChartFromStream(&back, &again), "a saved chart stream was not taken back");
    TARVEX_FUZZ_CHECK(again.GetPosition() == again.GetSize(), "a saved chart stream was not read to its end");
    TARVEX_FUZZ_CHECK(Saved(&back) == once, "a saved chart stream read back saves other bytes");
    return 0;
}
