// The grid's sheet and cell model: making a 10 000 x 50 grid, reading one attribute of
// every cell of a 1 000 x 100 grid (empty slots, cell objects without a record, cells with
// one), and the memory an empty slot, a cell object and a cell with a record take.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>

#include "cells/CellInfo.h"
#include "grid/RyxGrid.h"

using namespace tarvex;

namespace {

const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

void MakeGrid(benchmark::State& state) {
    for (auto _ : state) {
        TRyxGrid grid(nullptr);
        grid.SetCols(50);
        grid.SetRows(10000);
        benchmark::DoNotOptimize(grid.GetCellCount());
    }
    state.SetItemsProcessed(state.iterations() * 10000 * 50);
}
BENCHMARK(MakeGrid)->Unit(benchmark::kMillisecond);

enum TFill { fEmpty, fObjects, fRecords };

std::unique_ptr<TRyxGrid> FilledGrid(TFill Fill) {
    auto grid = std::make_unique<TRyxGrid>(nullptr);
    grid->SetCols(100);
    grid->SetRows(1000);
    grid->BeginUpdate();
    for (Integer r = 0; r < 1000 && Fill != fEmpty; ++r)
        for (Integer c = 0; c < 100; ++c) {
            TCellInfo* cell = grid->Cells(r, c);
            if (Fill == fRecords) cell->SetBackColor(static_cast<TColor>(r * 100 + c));
        }
    grid->ResetUpdate();
    return grid;
}

void ReadBackColor(benchmark::State& state) {
    auto grid = FilledGrid(static_cast<TFill>(state.range(0)));
    for (auto _ : state) {
        int64_t sum = 0;
        for (Integer r = 0; r < 1000; ++r)
            for (Integer c = 0; c < 100; ++c) sum += grid->GetCellBackColor(r, c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(ReadBackColor)->Arg(fEmpty)->Arg(fObjects)->Arg(fRecords)->ArgNames({"fill"})->Unit(benchmark::kMillisecond);

void ReadDigitsOfCellObjects(benchmark::State& state) {
    auto grid = FilledGrid(static_cast<TFill>(state.range(0)));
    for (auto _ : state) {
        int64_t sum = 0;
        for (Integer r = 0; r < 1000; ++r)
            for (Integer c = 0; c < 100; ++c) sum += grid->PeekCell(r, c)->GetDigits();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(ReadDigitsOfCellObjects)->Arg(fObjects)->Arg(fRecords)->ArgNames({"fill"})->Unit(benchmark::kMillisecond);

size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Bytes per cell, measured on 100 000 cells: the heap the grid holds for them, divided.
void MemoryPerCell(benchmark::State& state) {
    const TFill fill = static_cast<TFill>(state.range(0));
    double perCell = 0;
    for (auto _ : state) {
        TRyxGrid grid(nullptr);
        grid.SetCols(100);
        const size_t before = HeapInUse();
        grid.SetRows(1000);
        grid.BeginUpdate();
        for (Integer r = 0; r < 1000 && fill != fEmpty; ++r)
            for (Integer c = 0; c < 100; ++c) {
                TCellInfo* cell = grid.Cells(r, c);
                if (fill == fRecords) cell->SetBackColor(clRed);
            }
        grid.ResetUpdate();
        // The row records are the same for every fill; count the cells alone.
        const size_t rows = 1000 * sizeof(TRowInfo);
        perCell = (static_cast<double>(HeapInUse() - before) - rows) / 100000.0;
    }
    state.counters["bytes_per_cell"] = perCell;
    state.counters["sizeof_TCellInfo"] = sizeof(TCellInfo);
    state.counters["sizeof_TCellRec"] = sizeof(TCellRec);
}
BENCHMARK(MemoryPerCell)->Arg(fEmpty)->Arg(fObjects)->Arg(fRecords)->ArgNames({"fill"})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
