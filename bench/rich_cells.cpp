// 10 000 rich text cells (1 000 rows by 10 columns, each a bold number and a plain sentence,
// about 80 characters) in a grid whose client area is 1920 x 1080: the full repaint of a view,
// and paging from the top to the bottom with every page painted. Counters give the cells a
// view shows and the time per cell.
#include <benchmark/benchmark.h>

#include "bench/Viewport.h"
#include "grid/GridRichCells.h"
#include "platform/user/Messages.h"
#include "platform/user/ScrollBar.h"
#include "richtext/RichEditPool.h"

using namespace tarvex;
using namespace tarvex::bench;

namespace {

constexpr Integer kRows = 1000, kCols = 10;

struct TRichSheet {
    std::unique_ptr<TForm> Form;
    TRyxGrid* Grid;
    TRichSheet() {
        Grid = ViewGrid(Form);
        Grid->SetCols(kCols);
        Grid->SetRows(kRows);
        for (Integer c = 0; c < kCols; ++c) Grid->SetColWidth(c, 190);
        Grid->BeginUpdate();
        TRichEditLoan e(TCustomRyxGrid::TRichCells(*Grid).GetTempRichList(), 3);
        const WideString sentence = u" 客户已于本月付清货款，余额转入下期结算。Paid in full this month, balance carried.";
        for (Integer r = 0; r < kRows; ++r)
            for (Integer c = 0; c < kCols; ++c) {
                const WideString number = u"第" + TViewport::IntToWide(r * kCols + c) + u"号";
                e->SetText(number + sentence);
                e->SetSelection(0, Integer(number.size()), false);
                e->GetSelAttributes()->SetStyle(TFontStyles{fsBold});
                e->GetSelAttributes()->SetColor(clNavy);
                TCellInfo* cell = Grid->Cells(r, c);
                cell->SetCellType(ctRichEdit);
                cell->AssignRich(e.Get());
            }
        Grid->EndUpdate();
        headless::Pump();
    }
    Integer VisibleCells() const {
        return (Grid->GetBottomRow() - Grid->GetTopRow() + 1) * (Grid->GetRightCol() - Grid->GetLeftCol() + 1);
    }
    void PaintNow() { UpdateWindow(Grid->GetHandle()); }
};

// Never destroyed: the form would outlive the windowing layer's own statics at exit.
TRichSheet& Sheet() {
    static TRichSheet* s = new TRichSheet;
    return *s;
}

void RichCellsRepaint(benchmark::State& State) {
    TRichSheet& s = Sheet();
    s.Grid->SetTopRow(kRows / 2);
    s.PaintNow();
    for (auto _ : State) {
        s.Grid->Invalidate();
        s.PaintNow();
    }
    State.counters["cells"] = double(s.VisibleCells());
    State.counters["us_per_cell"] =
        benchmark::Counter(double(s.VisibleCells()) * double(State.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(RichCellsRepaint)->Unit(benchmark::kMillisecond);

// Every page from the top to the bottom, each painted; one iteration pages through all 1 000
// rows.
void RichCellsPaging(benchmark::State& State) {
    TRichSheet& s = Sheet();
    const HWND h = s.Grid->GetHandle();
    Integer pages = 0, cells = 0;
    for (auto _ : State) {
        s.Grid->SetTopRow(0);
        s.PaintNow();
        pages = 1;
        cells = s.VisibleCells();
        while (s.Grid->GetBottomRow() < kRows - 1) {
            SendMessage(h, WM_VSCROLL, SB_PAGEDOWN, 0);
            s.PaintNow();
            ++pages;
            cells += s.VisibleCells();
        }
    }
    State.counters["pages"] = double(pages);
    State.counters["ms_per_view"] = benchmark::Counter(double(pages) * double(State.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::kIs1000);
    State.counters["us_per_cell"] =
        benchmark::Counter(double(cells) * double(State.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(RichCellsPaging)->Unit(benchmark::kMillisecond);

}  // namespace
