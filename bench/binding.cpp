// A grid bound to a 100 000-row SQLite table: from opening the query to the first paint of a
// 1280 x 800 view (one title and one footer row around the records, four bound columns), and
// a repaint of a view in the middle of the records.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/LedgerTable.h"
#include "bench/Viewport.h"
#include "columns/RyxColumn.h"
#include "platform/db/DataSource.h"
#include "platform/db/SQLiteDataSet.h"

using namespace tarvex;

namespace {

constexpr int Records = bench::LedgerRows;
using bench::Ledger;

// A form with a grid already wired to the query but not opened, so each benchmark decides when the
// records load. Grid is a plain pointer because the form, passed as its owner, frees it.
struct TBoundView {
    std::unique_ptr<TForm> Form;
    TRyxGrid* Grid;
    std::unique_ptr<TSQLiteQuery> Query;
    std::unique_ptr<TDataSource> Source;
    TBoundView() {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 1300, 840);
        Grid = new TRyxGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 1280, 800);
        Form->Show();
        headless::Pump();
        // One title, one record and one footer row; opening the query grows the sheet to its full
        // height.
        Grid->SetRows(3);
        Grid->SetCols(4);
        Grid->SetTitleRows(1);
        Grid->SetFooterRows(1);
        const char16_t* fields[] = {u"Account", u"Amount", u"Posted", u"Memo"};
        for (Integer c = 0; c < 4; ++c) {
            Grid->Columns(c)->SetFieldName(fields[c]);
            Grid->Cells(0, c)->SetText(fields[c]);
        }
        Query = std::make_unique<TSQLiteQuery>(nullptr);
        Query->SetDatabase(Ledger());
        Query->GetSQL()->SetText(u"SELECT * FROM Ledger ORDER BY ID");
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Query.get());
        Grid->SetDataSource(Source.get());
    }
    ~TBoundView() {
        // Members die in reverse order, Source and Query before Form, so the grid is unbound and
        // freed here while both still exist.
        Grid->SetDataSource(nullptr);
        Form.reset();
        headless::Pump();
    }
};

void BoundTableToFirstPaint(benchmark::State& State) {
    // Builds the shared table before the loop, so no iteration carries its one-time cost.
    Ledger();
    for (auto _ : State) {
        State.PauseTiming();
        auto v = std::make_unique<TBoundView>();
        State.ResumeTiming();
        v->Query->Open();
        // Paints at once rather than on a later pump, which keeps the first paint inside the timed
        // span.
        UpdateWindow(v->Grid->GetHandle());
        State.PauseTiming();
        // 100 000 records plus title and footer make 100 002 rows.
        if (v->Grid->GetRows() != Records + 2) State.SkipWithError("the records did not become rows");
        v.reset();
        State.ResumeTiming();
    }
    State.counters["records"] = Records;
}
BENCHMARK(BoundTableToFirstPaint)->Unit(benchmark::kMillisecond);

void BoundTableRepaintMiddle(benchmark::State& State) {
    TBoundView v;
    v.Query->Open();
    v.Grid->SetTopRow(Records / 2);
    // Settles the scroll to row 50 000 before timing starts.
    headless::Pump();
    for (auto _ : State) {
        // Without a fresh invalid area, UpdateWindow would have nothing to paint.
        v.Grid->Invalidate();
        UpdateWindow(v.Grid->GetHandle());
    }
}
BENCHMARK(BoundTableRepaintMiddle)->Unit(benchmark::kMillisecond);

}  // namespace
