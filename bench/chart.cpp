// Charts: drawing 10 000 points of each kind on a 1920 x 1080 bitmap (2D and 3D), a
// 100 000-point fast line and a 1 000-slice pie, and the chart stream of 10 series x
// 10 000 points saved and loaded.
#include <benchmark/benchmark.h>

#include "embedded/ChartObject.h"
#include "embedded/ChartStream.h"
#include "embedded/RyxChart.h"
#include "platform/rtl/Streams.h"

using namespace tarvex;

namespace {

struct TScreenBitmap {
    TScreenBitmap() {
        Bmp.SetPixelFormat(pf24bit);
        Bmp.SetSize(1920, 1080);
    }
    TBitmap Bmp;
};

void DrawKind(benchmark::State& State) {
    const int kind = int(State.range(0));
    const bool view3D = State.range(1) != 0;
    const int points = int(State.range(2));
    TScreenBitmap screen;
    TRyxChart chart;
    chart.SetView3D(view3D);
    chart.AddSeries(TSeriesType(kind))->FillSampleValues(points);
    for (auto _ : State) DrawChart(&chart, screen.Bmp.GetCanvas(), {0, 0, 1920, 1080});
    State.SetLabel(std::string(view3D ? "3D" : "2D"));
}

TRyxChart* TenSeries() {
    static TRyxChart* chart = [] {
        auto* c = new TRyxChart;
        for (int k = 0; k < 10; ++k) {
            TRyxSeries* s = c->AddSeries(TSeriesType(k));
            s->FillSampleValues(10000);
        }
        return c;
    }();
    return chart;
}

void SaveStream(benchmark::State& State) {
    TRyxChart* c = TenSeries();
    TMemoryStream m;
    for (auto _ : State) {
        m.Clear();
        c->SaveToStream(&m);
    }
    State.SetBytesProcessed(State.iterations() * m.GetSize());
}

void LoadStream(benchmark::State& State) {
    TMemoryStream m;
    TenSeries()->SaveToStream(&m);
    TRyxChart into;
    for (auto _ : State) {
        m.SetPosition(0);
        into.LoadFromStream(&m);
    }
    State.SetBytesProcessed(State.iterations() * m.GetSize());
}

}  // namespace

// Kinds 0 to 10 (line ... bubble), 2D and 3D, 10 000 points.
BENCHMARK(DrawKind)->ArgsProduct({benchmark::CreateDenseRange(0, 10, 1), {0, 1}, {10000}})->Unit(benchmark::kMillisecond);
// A 100 000-point fast line and a 1 000-slice pie.
BENCHMARK(DrawKind)->Args({7, 0, 100000})->Args({5, 0, 1000})->Args({5, 1, 1000})->Unit(benchmark::kMillisecond);
BENCHMARK(SaveStream)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadStream)->Unit(benchmark::kMillisecond);
