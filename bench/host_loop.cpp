// A program with an event loop of its own that gives Tarvex its turn from a 10 ms timer
// (examples/hostloop): what the turns cost while nothing happens. A form with a grid is shown
// on the screen display (SDL's dummy driver, so that what is presented is copied as on a real
// screen, without one), its cells set from the program's code as such a program does; then:
//   BM_IdleTicks               12 s of 10 ms ticks calling ProcessMessages, the process's CPU
//                              seconds over them (counter cpu_s) and per call (cpu_us_per_tick)
//   BM_IdleProcessMessages     one call with nothing to do, back to back
// SDL_VIDEODRIVER=x11 with a DISPLAY measures on an X server instead. Without SDL the headless
// display is used; the label says which.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "cells/CellInfo.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Backend.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

double CpuSeconds() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The host's window: a 1000 x 700 form with a grid of amounts and their total, shown, painted,
// and then given new amounts by the program's code as its loop receives them.
struct THost {
    THost() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("TARVEX_BACKEND", "sdl", 0);
        Application()->Initialize(true);
        Form = Application()->CreateForm<TForm>();
        Form->SetClientWidth(1000);
        Form->SetClientHeight(700);
        Grid = new TRyxGrid(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        Grid->SetRows(40);
        Grid->SetCols(8);
        Grid->Cells(39, 0)->SetText(u"=SUM(A1:A38)");
        Form->Show();
        Turns(20);
        for (Integer r = 0; r < 5; ++r) Grid->Cells(r, 0)->SetText(u"12.5");
        Turns(20);
    }
    ~THost() { DoneApplication(); }
    static void Turns(int N) {
        for (int i = 0; i < N; ++i) {
            Application()->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    static std::string Display() {
        if (CurrentBackend() != bkSdl) return "headless display";
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        return std::string("SDL display, driver ") + (driver ? driver : "of SDL's choice");
    }
    TForm* Form;
    TRyxGrid* Grid;
};

THost& Host() {
    static THost host;
    return host;
}

void BM_IdleTicks(benchmark::State& State) {
    Host();
    constexpr int kTicks = 1200;   // 12 s of 10 ms ticks
    for (auto _ : State) {
        const double before = CpuSeconds();
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < kTicks; ++i) {
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
            Application()->ProcessMessages();
        }
        const double cpu = CpuSeconds() - before;
        State.counters["cpu_s"] = cpu;
        State.counters["cpu_us_per_tick"] = cpu * 1e6 / kTicks;
    }
    State.SetLabel(THost::Display());
}
BENCHMARK(BM_IdleTicks)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_IdleProcessMessages(benchmark::State& State) {
    Host();
    for (auto _ : State) Application()->ProcessMessages();
    State.SetLabel(THost::Display());
}
BENCHMARK(BM_IdleProcessMessages)->Unit(benchmark::kMicrosecond);

}  // namespace
