// Painting a 1920 x 1080 view of a 100 000 x 30 grid with a text in every cell: the full
// repaint, the repaint after one line of scrolling, and the repaint after one cell changed.
// TARVEX_BENCH_PAINT_PNG names a file for the view after the full repaint, to compare the
// pictures of two builds.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/Viewport.h"
#include "platform/user/Messages.h"
#include "platform/user/ScrollBar.h"

using namespace tarvex;
using namespace tarvex::bench;

namespace {

void FullRepaint(benchmark::State& State) {
    TViewport& v = Viewport();
    for (auto _ : State) {
        v.Grid->Invalidate();
        v.PaintNow();
    }
    if (const char* png = std::getenv("TARVEX_BENCH_PAINT_PNG")) headless::SaveScreenshot(v.Grid->GetHandle(), png);
    State.counters["cells"] = double((v.Grid->GetBottomRow() - v.Grid->GetTopRow() + 1) *
                                     (v.Grid->GetRightCol() - v.Grid->GetLeftCol() + 1));
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond);

void ScrollOneLine(benchmark::State& State) {
    TViewport& v = Viewport();
    const HWND h = v.Grid->GetHandle();
    v.PaintNow();
    bool down = true;
    for (auto _ : State) {
        SendMessage(h, WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
        v.PaintNow();
        down = !down;
    }
}
BENCHMARK(ScrollOneLine)->Unit(benchmark::kMillisecond);

void ChangeOneCell(benchmark::State& State) {
    TViewport& v = Viewport();
    v.PaintNow();
    const Integer r = v.Grid->GetTopRow() + 10;
    Integer n = 0;
    for (auto _ : State) {
        v.Grid->Cells(r, 3)->SetText(n++ % 2 ? u"甲" : u"乙");
        v.PaintNow();
    }
}
BENCHMARK(ChangeOneCell)->Unit(benchmark::kMillisecond);

}  // namespace
