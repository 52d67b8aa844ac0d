// The grid's shape and view: inserting 1 000 rows one by one into a 10 000 x 20 grid whose
// every cell holds a text, deleting them again, scrolling a 100 000-row grid from top to
// bottom by pages, and finding the cell under a point.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "cells/CellInfo.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

// Times structural edits, page scrolling and hit testing on grids that sit on a form shown without
// a screen. TGridOnForm builds the form and its grid, and the static instances keep them alive
// between calls, since the library may call a benchmark function several times while it settles
// the iteration count. The insert and delete benchmarks share one grid through TextGrid(), so each
// undoes its 1 000 rows with the timer paused and hands the grid on with 10 000 rows. The variable
// below sets the backend during static initialization, before main; the 0 keeps a value already in
// the environment.
const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

// A shown form with one grid: structural changes need the grid's window.
struct TGridOnForm {
    std::unique_ptr<TForm> Form;
    TRyxGrid* Grid;
    // The form is shown and its events pumped before the grid gets its size and texts, so these
    // changes already run against a live window. The last pump drains what they queued, keeping
    // that work out of the first timed iteration.
    TGridOnForm(Integer Rows, Integer Cols, bool Texts) {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 1024, 768);
        Grid = new TRyxGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetGridType(gtExcel);
        Grid->SetBounds(0, 0, 1000, 740);
        Form->Show();
        headless::Pump();
        Grid->SetCols(Cols);
        Grid->SetRows(Rows);
        if (Texts) {
            Grid->BeginUpdate();
            for (Integer r = 0; r < Rows; ++r)
                for (Integer c = 0; c < Cols; ++c) Grid->Cells(r, c)->SetText(u"item");
            Grid->EndUpdate();
        }
        headless::Pump();
    }
};

TGridOnForm& TextGrid() {
    static TGridOnForm g(10000, 20, true);
    return g;
}

void InsertRowsOneByOne(benchmark::State& State) {
    TRyxGrid* grid = TextGrid().Grid;
    std::mt19937 rng(7);
    for (auto _ : State) {
        // The upper bound is read again for each row because the grid grows from 10 000 to 11 000
        // rows and the distribution includes both its ends. The fixed seed repeats the same
        // positions on another run.
        for (int i = 0; i < 1000; ++i)
            grid->InsertRow(std::uniform_int_distribution<Integer>(0, grid->GetRows() - 1)(rng), 1, false);
        State.PauseTiming();
        // Untimed: takes the count back to 10 000. The deleted index drifts from 5500 (11 000 / 2)
        // down to 5000 (10 001 / 2).
        for (int i = 0; i < 1000; ++i) grid->DeleteRow(grid->GetRows() / 2);
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * 1000);
}
BENCHMARK(InsertRowsOneByOne)->Unit(benchmark::kMillisecond);

void DeleteRowsOneByOne(benchmark::State& State) {
    TRyxGrid* grid = TextGrid().Grid;
    std::mt19937 rng(11);
    for (auto _ : State) {
        State.PauseTiming();
        for (int i = 0; i < 1000; ++i) grid->InsertRow(grid->GetRows() / 2, 1, false);
        State.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
            grid->DeleteRow(std::uniform_int_distribution<Integer>(0, grid->GetRows() - 1)(rng));
    }
    State.SetItemsProcessed(State.iterations() * 1000);
}
BENCHMARK(DeleteRowsOneByOne)->Unit(benchmark::kMillisecond);

void ScrollByPagesToTheBottom(benchmark::State& State) {
    static TGridOnForm g(100000, 20, false);
    const HWND h = g.Grid->GetHandle();
    int64_t pages = 0;
    for (auto _ : State) {
        SendMessage(h, WM_VSCROLL, SB_TOP, 0);
        // -1 makes the first comparison differ, so at least one page is sent. The loop stops when
        // a page down leaves the position unchanged, and that last, motionless page is counted
        // too.
        Integer last = -1;
        while (g.Grid->Position(sbVertical) != last) {
            last = g.Grid->Position(sbVertical);
            SendMessage(h, WM_VSCROLL, SB_PAGEDOWN, 0);
            ++pages;
        }
    }
    State.counters["pages"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(ScrollByPagesToTheBottom)->Unit(benchmark::kMillisecond);

void CellFromPointThroughput(benchmark::State& State) {
    static TGridOnForm g(100000, 30, false);
    g.Grid->SetFixRowCount(2);
    g.Grid->SetFixColCount(1);
    g.Grid->SetTopRow(50000);
    g.Grid->SetLeftCol(10);
    std::mt19937 rng(3);
    // The ranges reach 20 pixels beyond the 1000 x 740 grid on each side, so some points miss it.
    std::uniform_int_distribution<Integer> x(-20, 1020), y(-20, 760);
    int64_t sum = 0;
    for (auto _ : State) {
        Integer r, c;
        g.Grid->InternalCellFromPoint(TPoint{x(rng), y(rng)}, r, c);
        sum += r + c;
    }
    benchmark::DoNotOptimize(sum);
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(CellFromPointThroughput);

}  // namespace
