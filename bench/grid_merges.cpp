// A ledger whose every row merges columns C..E: the grid of the grid-file benchmarks (10
// columns) with one merged area per row, at 10 000 and 100 000 rows. Its grid file loaded,
// the areas merged in code inside one update bracket, merged one by one without a bracket
// and undone one by one, and rows inserted and deleted near the top of the sheet on a window,
// one by one. CPU time; per_M_rows is the time per million rows, flat where the work grows
// linearly.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GridFileWorkload.h"
#include "cells/CellInfo.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;
using namespace tarvex::bench;

namespace {

const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

constexpr Integer MergeCol1 = 2, MergeCol2 = 4;

void MergeEveryRow(TRyxGrid* G) {
    G->BeginUpdate();
    for (Integer r = 0; r < G->GetRows(); ++r) G->MergeCells(r, MergeCol1, r, MergeCol2);
    G->EndUpdate();
}

void PerRow(benchmark::State& State, Integer Rows) {
    State.counters["rows"] = double(Rows);
    State.counters["per_M_rows"] = benchmark::Counter(
        double(Rows) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void LoadMerged(benchmark::State& State) {
    const Integer rows = Integer(State.range(0));
    const std::string file =
        (std::filesystem::temp_directory_path() / ("tarvex-bench-merges-" + std::to_string(::getpid()) + ".tvd"))
            .string();
    {
        auto grid = MakeGrid(false, rows);
        MergeEveryRow(grid.get());
        grid->SaveToFile(Utf8ToWide(file), true);
    }
    for (auto _ : State) {
        State.PauseTiming();
        auto grid = std::make_unique<TRyxGrid>(nullptr);
        State.ResumeTiming();
        grid->LoadFromFile(Utf8ToWide(file));
        State.PauseTiming();
        if (grid->GetMergeCount() != rows) State.SkipWithError("merged areas lost");
        grid.reset();
        State.ResumeTiming();
    }
    PerRow(State, rows);
    std::filesystem::remove(file);
}
BENCHMARK(LoadMerged)->Arg(10000)->Arg(100000)->ArgNames({"rows"})->Unit(benchmark::kMillisecond)->Iterations(3);

void MergeInCode(benchmark::State& State) {
    const Integer rows = Integer(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        auto grid = MakeGrid(false, rows);
        State.ResumeTiming();
        MergeEveryRow(grid.get());
        State.PauseTiming();
        if (grid->GetMergeCount() != rows) State.SkipWithError("merged areas lost");
        grid.reset();
        State.ResumeTiming();
    }
    PerRow(State, rows);
}
BENCHMARK(MergeInCode)->Arg(10000)->Arg(100000)->ArgNames({"rows"})->Unit(benchmark::kMillisecond)->Iterations(3);

// Each merge and each undo outside a bracket, as a user merging by hand does: the cross
// flags and the repaint follow every one.
void MergeAndUndoOneByOne(benchmark::State& State) {
    const Integer rows = Integer(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        auto grid = MakeGrid(false, rows);
        State.ResumeTiming();
        for (Integer r = 0; r < rows; ++r) grid->MergeCells(r, MergeCol1, r, MergeCol2);
        for (Integer r = 0; r < rows; ++r) grid->Cells(r, MergeCol1)->SetCols(1);
        State.PauseTiming();
        if (grid->GetMergeCount() != 0) State.SkipWithError("merged areas left");
        grid.reset();
        State.ResumeTiming();
    }
    PerRow(State, rows);
}
BENCHMARK(MergeAndUndoOneByOne)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgNames({"rows"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A shown form with the merged grid: rows are inserted and deleted through its window.
void InsertDeleteRows(benchmark::State& State) {
    const Integer rows = Integer(State.range(0));
    constexpr int Steps = 10;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 1024, 768);
    auto* grid = new TRyxGrid(form.get());
    grid->SetParent(form.get());
    grid->SetGridType(gtExcel);
    grid->SetBounds(0, 0, 1000, 740);
    form->Show();
    headless::Pump();
    {
        auto source = MakeGrid(false, rows);
        MergeEveryRow(source.get());
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("tarvex-bench-merges-rows-" + std::to_string(::getpid()) + ".tvd"))
                                     .string();
        source->SaveToFile(Utf8ToWide(file), true);
        grid->LoadFromFile(Utf8ToWide(file));
        std::filesystem::remove(file);
    }
    headless::Pump();
    for (auto _ : State) {
        for (int i = 0; i < Steps; ++i) grid->InsertRow(1, 1, false);
        for (int i = 0; i < Steps; ++i) grid->DeleteRow(1);
    }
    if (grid->GetMergeCount() != rows) State.SkipWithError("merged areas lost");
    State.counters["rows"] = double(rows);
    State.counters["per_op"] =
        benchmark::Counter(2 * Steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(InsertDeleteRows)->Arg(10000)->Arg(100000)->ArgNames({"rows"})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
