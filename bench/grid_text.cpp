// Cell texts: the display text of 100 000 numeric cells (cell objects, and empty slots that
// take their format from the column), and the word-wrapped layout and drawing of 10 000
// cells on an off-screen canvas.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "cells/CellData.h"
#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "grid/GridCellState.h"
#include "grid/RyxGrid.h"
#include "platform/rtl/NumberText.h"
#include "platform/vcl/Graphics.h"

using namespace tarvex;

namespace {

// Measures how fast cell values become display text and how fast wrapped text is laid out and
// drawn, on grids without an owner or a form. NumericGrid() fills column 0 with cell objects and
// leaves column 1 to an event handler, and the benchmark argument picks the column to read. The
// wrapping benchmark builds its own grid and draws on a bitmap. Both prepare their data before the
// timed loop, so only the reading or drawing counts.
const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

constexpr Integer NumericRows = 100000;
constexpr Integer WrapRows = 10000;

std::unique_ptr<TRyxGrid> NumericGrid() {
    auto grid = std::make_unique<TRyxGrid>(nullptr);
    grid->SetCols(2);
    grid->SetRows(NumericRows);
    grid->BeginUpdate();
    for (Integer r = 0; r < NumericRows; ++r) {
        TCellInfo* cell = grid->Cells(r, 0);
        // The three value types alternate by row so that one pass mixes their formatting: row 2,
        // for example, is a percent cell with the text 74.125 and two digits.
        cell->SetValueType(r % 3 == 0 ? vtInteger : r % 3 == 1 ? vtFloat : vtPercent);
        cell->SetDigits(2);
        cell->SetText(IntToStr(Int64(r) * 37) + u".125");
    }
    grid->Columns(1)->SetValueType(vtFloat);
    grid->Columns(1)->SetTrimZero(true);
    // Column 1 gets no cell objects here; its text is made on request, 182.5 for row 2, while the
    // type and zero trimming come from the column.
    grid->OnGetText = [](TObject*, Integer R, Integer C, WideString& Text) {
        if (C == 1) Text = IntToStr(Int64(R) * 91) + u".5";
    };
    grid->InternalEndUpdate();
    return grid;
}

void DisplayTextOfNumericCells(benchmark::State& state) {
    auto grid = NumericGrid();
    const Integer col = Integer(state.range(0));
    for (auto _ : state)
        for (Integer r = 0; r < NumericRows; ++r) benchmark::DoNotOptimize(grid->CellDisplayText(r, col));
    state.SetItemsProcessed(state.iterations() * NumericRows);
    state.SetLabel(col == 0 ? "cell objects" : "empty slots from the column");
}
BENCHMARK(DisplayTextOfNumericCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void WordWrapLayout(benchmark::State& state) {
    TRyxGrid grid(nullptr);
    grid.SetCols(1);
    grid.SetRows(WrapRows);
    grid.BeginUpdate();
    for (Integer r = 0; r < WrapRows; ++r) {
        TCellInfo* cell = grid.Cells(r, 0);
        cell->SetWordWrap(true);
        // The row number makes each text different, so no two rows ask for the same layout.
        cell->SetText(u"item " + IntToStr(r) + u" 中文 with a few more words to wrap " + IntToStr(r % 97));
    }
    grid.InternalEndUpdate();
    TCustomRyxGrid::TCellState(grid).GetCellData()->Init();
    TBitmap bitmap;
    bitmap.SetSize(120, 80);
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetFont()->SetName(u"宋体");
    canvas->GetFont()->SetSize(9);
    canvas->GetBrush()->SetStyle(bsClear);
    for (auto _ : state)
        for (Integer r = 0; r < WrapRows; ++r) {
            // A fresh rectangle per cell, so nothing the call does to it can reach the next one.
            // At 80 x 60 it fits inside the 120 x 80 bitmap.
            TRect rect{0, 0, 80, 60};
            benchmark::DoNotOptimize(grid.DrawAutoText(canvas, grid.PeekCell(r, 0), rect));
        }
    state.SetItemsProcessed(state.iterations() * WrapRows);
}
BENCHMARK(WordWrapLayout)->Unit(benchmark::kMillisecond);

}  // namespace
