// Keys on the viewport grid: each key injected as the keyboard would send it and the queue
// pumped until idle, its repaint included. Down held for 1 000 repeats, PgDn held for 200,
// PgDn held for 200 from the top of a grid just opened, 100 characters typed into an open
// editor, and typing into closed cells with Enter after each. Each run reports the median, the
// 99th percentile and the worst time of one keystroke, by the wall and in the process's CPU time
// (on a busy machine the wall counts the other work sharing the core as well).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/Viewport.h"
#include "platform/user/Display.h"
#include "platform/user/User.h"

using namespace tarvex;
using namespace tarvex::bench;

namespace {

using TClock = std::chrono::steady_clock;

double ProcessCpuUs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// A keystroke's time by the wall and in CPU.
struct TKeyTimes {
    std::vector<double> Wall, Cpu;
    void push_back(std::pair<double, double> T) {
        Wall.push_back(T.first);
        Cpu.push_back(T.second);
    }
};

// Times one keystroke: its events queued, then everything they cause, painting included.
std::pair<double, double> Keystroke(const std::function<void()>& Inject) {
    const double c0 = ProcessCpuUs();
    const auto t0 = TClock::now();
    Inject();
    headless::Pump();
    const double wall = std::chrono::duration<double, std::micro>(TClock::now() - t0).count();
    return {wall, ProcessCpuUs() - c0};
}

void Report(benchmark::State& State, TKeyTimes& Times) {
    const auto put = [&](std::vector<double>& T, const char* Prefix) {
        std::sort(T.begin(), T.end());
        const auto at = [&](double Q) { return T[std::min(T.size() - 1, size_t(Q * double(T.size())))]; };
        const std::string p = Prefix;
        State.counters[p + "median_us"] = at(0.5);
        State.counters[p + "p99_us"] = at(0.99);
        State.counters[p + "worst_us"] = T.back();
    };
    put(Times.Wall, "");
    put(Times.Cpu, "cpu_");
    State.counters["keys"] = double(Times.Wall.size());
}

// The focus on the first column of the first row shown, no editor open.
TViewport& Start(Integer Row) {
    TViewport& v = Viewport();
    if (v.Grid->GetEditorMode()) v.Grid->HideEditor();
    v.Grid->SetFocus();
    v.Grid->SetTopRow(Row);
    v.Grid->SetFocusCell(Row, 1);
    headless::Pump();
    return v;
}

void HeldKey(benchmark::State& State, WORD Key, int Repeats) {
    TKeyTimes times;
    for (auto _ : State) {
        Start(50000);
        for (int i = 0; i < Repeats; ++i) times.push_back(Keystroke([&] { InputKey(Key, true); }));
        InputKey(Key, false);
        headless::Pump();
    }
    Report(State, times);
}

void DownHeld(benchmark::State& State) { HeldKey(State, VK_DOWN, 1000); }
BENCHMARK(DownHeld)->Unit(benchmark::kMillisecond)->Iterations(3);

void PageDownHeld(benchmark::State& State) { HeldKey(State, VK_NEXT, 200); }
BENCHMARK(PageDownHeld)->Unit(benchmark::kMillisecond)->Iterations(3);

// The pages a user meets first: a grid of its own, opened and painted at its top, then PgDn
// held. Its texts are new to every cache, so the figures hold for a fresh process only: run it
// alone (--benchmark_filter=PageDownFromTop).
void PageDownFromTop(benchmark::State& State) {
    TKeyTimes times;
    for (auto _ : State) {
        State.PauseTiming();
        TViewport v(0);
        v.Grid->SetFocus();
        v.Grid->SetFocusCell(0, 1);
        headless::Pump();
        State.ResumeTiming();
        for (int i = 0; i < 200; ++i) times.push_back(Keystroke([&] { InputKey(VK_NEXT, true); }));
        InputKey(VK_NEXT, false);
        headless::Pump();
    }
    Report(State, times);
}
BENCHMARK(PageDownFromTop)->Unit(benchmark::kMillisecond)->Iterations(1);

void TypeIntoOpenEditor(benchmark::State& State) {
    TKeyTimes times;
    for (auto _ : State) {
        TViewport& v = Start(50000);
        headless::PressKey(VK_F2);
        headless::Pump();
        for (int i = 0; i < 100; ++i) times.push_back(Keystroke([&] { InputText(i % 2 ? u"中" : u"x"); }));
        headless::PressKey(VK_ESCAPE);
        headless::Pump();
        benchmark::DoNotOptimize(v.Grid->GetEditorMode());
    }
    Report(State, times);
}
BENCHMARK(TypeIntoOpenEditor)->Unit(benchmark::kMillisecond)->Iterations(3);

// A character opens each closed cell's editor, Enter commits it and moves down.
void TypeIntoClosedCells(benchmark::State& State) {
    TKeyTimes times;
    for (auto _ : State) {
        Start(50000);
        for (int i = 0; i < 100; ++i) {
            times.push_back(Keystroke([] { InputText(u"7"); }));
            times.push_back(Keystroke([] {
                InputKey(VK_RETURN, true);
                InputKey(VK_RETURN, false);
            }));
        }
    }
    Report(State, times);
}
BENCHMARK(TypeIntoClosedCells)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
