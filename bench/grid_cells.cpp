// The grid's sheet and cell model: making a 10 000 x 50 grid, reading one attribute of
// every cell of a 1 000 x 100 grid (empty slots, cell objects without a record, cells with
// one), and the memory an empty slot, a cell object, a cell with a record and a formatted
// cell take.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/prctl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cells/CellInfo.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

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

long StatusKb(const char* Field);

// Bytes per formatted cell, measured on 100 000 cells of one text, a fill and two looks (bold
// Arial 12 in red on the even rows, plain Arial 12 on the odd ones), formatted either way a
// program or the designer does it: through each cell's GetFont, or by handing every cell the
// grid's shared font of its look. The message queue runs once after the formatting, as it
// would between a user's edits. Counted from the heap, and from the resident size in pages
// of 4 KB (huge pages refused), which holds the cell blocks as well; run it alone
// (--benchmark_filter=MemoryPerFormattedCell/shared:N) so that no freed memory is reused.
void MemoryPerFormattedCell(benchmark::State& state) {
    const bool throughGetFont = state.range(0) == 0;
    prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    double perCell = 0, residentPerCell = 0;
    for (auto _ : state) {
        TForm form(nullptr);
        form.SetBounds(0, 0, 800, 600);
        auto* shown = new TRyxGrid(&form);
        shown->SetParent(&form);
        form.Show();
        headless::Pump();
        TRyxGrid& grid = *shown;
        grid.SetCols(100);
        const size_t before = HeapInUse();
        const long rssBefore = StatusKb("VmRSS:");
        grid.SetRows(1000);
        TFont bold, plain;
        for (TFont* f : {&bold, &plain}) {
            f->Assign(grid.GetFont());
            f->SetName(u"Arial");
            f->SetSize(12);
        }
        bold.SetStyle(TFontStyles{fsBold});
        bold.SetColor(clRed);
        grid.BeginUpdate();
        for (Integer r = 0; r < 1000; ++r)
            for (Integer c = 0; c < 100; ++c) {
                TCellInfo* cell = grid.Cells(r, c);
                cell->SetText(u"item");
                cell->SetBackColor(clYellow);
                TFont* look = r % 2 ? &plain : &bold;
                if (!throughGetFont) {
                    cell->ShareFont(grid.SharedFont(look));
                    continue;
                }
                TFont* own = cell->GetFont();
                own->SetName(look->GetName());
                own->SetSize(look->GetSize());
                own->SetStyle(look->GetStyle());
                own->SetColor(look->GetColor());
            }
        grid.EndUpdate();
        headless::Pump();
        const size_t rows = 1000 * sizeof(TRowInfo);
        perCell = (static_cast<double>(HeapInUse() - before) - rows) / 100000.0;
        // Pages the heap holds free (what the formatting used for a while) go back first.
        malloc_trim(0);
        residentPerCell = (static_cast<double>(StatusKb("VmRSS:") - rssBefore) * 1024.0 - rows) / 100000.0;
    }
    state.counters["heap_bytes_per_cell"] = perCell;
    state.counters["resident_bytes_per_cell"] = residentPerCell;
}
BENCHMARK(MemoryPerFormattedCell)->Arg(0)->Arg(1)->ArgNames({"shared"})->Iterations(1)->Unit(benchmark::kMillisecond);

// A field of /proc/self/status in kB.
long StatusKb(const char* Field) {
    FILE* f = fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    const size_t n = strlen(Field);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, Field, n) == 0) kb = atol(line + n + 1);
    fclose(f);
    return kb;
}

// A 100 000 x 10 grid whose every cell has a text ("item" and a number, too long to sit
// inside the string) and an attribute record: everything the grid holds for them, per cell,
// from the heap's count and from the process's peak resident size. Run it alone
// (--benchmark_filter=MemoryTextAndRecord) so that the peak is its own.
void MemoryTextAndRecord(benchmark::State& state) {
    double heap = 0, rss = 0;
    for (auto _ : state) {
        const long rssBefore = StatusKb("VmRSS:");
        const size_t before = HeapInUse();
        {
            TRyxGrid grid(nullptr);
            grid.SetCols(10);
            grid.SetRows(100000);
            grid.BeginUpdate();
            for (Integer r = 0; r < 100000; ++r)
                for (Integer c = 0; c < 10; ++c) {
                    TCellInfo* cell = grid.Cells(r, c);
                    const std::string t = "item" + std::to_string(r * 10 + c + 1000000);
                    if (state.range(0) & 1) cell->SetText(WideString(t.begin(), t.end()));
                    if (state.range(0) & 2) cell->SetBackColor(clYellow);
                }
            grid.ResetUpdate();
            heap = static_cast<double>(HeapInUse() - before) / 1e6;
            rss = static_cast<double>(StatusKb("VmHWM:") - rssBefore) * 1024.0 / 1e6;
        }
    }
    state.counters["heap_bytes_per_cell"] = heap;
    state.counters["peak_rss_bytes_per_cell"] = rss;
}
BENCHMARK(MemoryTextAndRecord)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
