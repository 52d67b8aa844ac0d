// Database layer speed: opening a 100 000-row table into memory and walking it, alone and
// through a data link whose window holds every record.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/LedgerTable.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSource.h"
#include "platform/db/SQLiteDataSet.h"

using namespace tarvex;

namespace {

constexpr int Rows = bench::LedgerRows;
using bench::Ledger;

std::unique_ptr<TSQLiteQuery> LedgerQuery() {
    auto q = std::make_unique<TSQLiteQuery>(nullptr);
    q->SetDatabase(Ledger());
    q->GetSQL()->SetText(u"SELECT * FROM Ledger ORDER BY ID");
    return q;
}

void BM_OpenLedger(benchmark::State& State) {
    auto q = LedgerQuery();
    for (auto _ : State) {
        q->Open();
        benchmark::DoNotOptimize(q->GetRecordCount());
        q->Close();
    }
    State.SetItemsProcessed(State.iterations() * Rows);
}
BENCHMARK(BM_OpenLedger)->Unit(benchmark::kMillisecond);

void BM_WalkLedger(benchmark::State& State) {
    auto q = LedgerQuery();
    q->Open();
    TField* amount = q->FieldByName(u"Amount");
    for (auto _ : State) {
        Currency sum;
        for (q->First(); !q->GetEof(); q->Next()) sum += amount->GetAsCurrency();
        benchmark::DoNotOptimize(sum);
    }
    State.SetItemsProcessed(State.iterations() * Rows);
}
BENCHMARK(BM_WalkLedger)->Unit(benchmark::kMillisecond);

// What a bound grid does: a window over every record, each read by moving the active slot.
void BM_ReadLedgerThroughAFullWindow(benchmark::State& State) {
    auto q = LedgerQuery();
    TDataSource source(nullptr);
    source.SetDataSet(q.get());
    TDataLink link;
    link.SetDataSource(&source);
    q->Open();
    link.SetBufferCount(Rows);
    TField* memo = q->FieldByName(u"Memo");
    for (auto _ : State) {
        size_t chars = 0;
        for (int i = 0; i < link.GetRecordCount(); ++i) {
            link.SetActiveRecord(i);
            chars += memo->GetAsString().size();
        }
        link.SetActiveRecord(0);
        benchmark::DoNotOptimize(chars);
    }
    link.SetDataSource(nullptr);
    State.SetItemsProcessed(State.iterations() * Rows);
}
BENCHMARK(BM_ReadLedgerThroughAFullWindow)->Unit(benchmark::kMillisecond);

}  // namespace
