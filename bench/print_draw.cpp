// One dense A4 page of a grid drawn by the print component at 600 dpi (scale 6.25) onto a
// recording canvas: every position with text, fill and frames, as a printed page draws it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "cells/CellInfo.h"
#include "grid/RyxGrid.h"
#include "platform/metafile/MetafileEn.h"
#include "platform/rtl/NumberText.h"
#include "platform/vcl/Forms.h"
#include "print/RyxPrint.h"

using namespace tarvex;

namespace {

const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

// 50 rows x 10 columns, about an A4 page at 96 dpi: numbers with separators, every fifth
// row filled, a frame under every row of ten.
void DensePageDrawPrn(benchmark::State& state) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 1000, 760);
    auto* grid = new TRyxGrid(form.get());
    grid->SetParent(form.get());
    grid->SetRows(50);
    grid->SetCols(10);
    for (Integer c = 0; c < 10; ++c) grid->SetColWidth(c, 70);
    for (Integer r = 0; r < 50; ++r)
        for (Integer c = 0; c < 10; ++c) {
            TCellInfo* cell = grid->Cells(r, c);
            cell->SetValueType(c == 0 ? vtString : vtFloat);
            cell->SetThousandSeparators(true);
            cell->SetText(c == 0 ? u"Row " + IntToStr(r) : IntToStr(r * 1000 + c * 7) + u".5");
            if (r % 5 == 0) cell->SetBackColor(clYellow);
            if (r % 10 == 9) {
                cell->SetBottomFrame(true);
                cell->SetBottomFrameWidth(2);
            }
        }
    auto* print = new TRyxPrint(form.get());
    print->SetRyxGrid(grid);
    const TRect last = grid->GetCellPrintRect(49, 9);
    const double scale = 600.0 / 96.0;
    for (auto _ : state) {
        TMetafileEn page;
        page.SetWidth(Integer(last.Right * scale));
        page.SetHeight(Integer(last.Bottom * scale));
        TMetafileCanvasEn canvas(&page, nullptr);
        print->ScaleX = print->ScaleY = scale;
        print->DrawPrn(&canvas, last.Right, last.Bottom, 0, 0, 0, 0, scale, scale, false);
        print->ScaleX = print->ScaleY = 1.0;
    }
    state.counters["cells"] = 500;
}
BENCHMARK(DensePageDrawPrn)->Unit(benchmark::kMillisecond);

}  // namespace
