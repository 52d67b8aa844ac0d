// The ledger workload of the database benchmarks: a 100 000-row table in an in-memory
// SQLite database, made once per process.
#pragma once

#include <memory>

#include "platform/db/SQLiteDataSet.h"
#include "platform/db/SampleDatabase.h"

namespace tarvex::bench {

constexpr int LedgerRows = 100000;

inline TSQLiteDatabase* Ledger() {
    static std::unique_ptr<TSQLiteDatabase> db = [] {
        auto d = std::make_unique<TSQLiteDatabase>(nullptr);
        d->SetFileName(u":memory:");
        CreateLedgerTable(d.get(), u"Ledger", LedgerRows);
        return d;
    }();
    return db.get();
}

}  // namespace tarvex::bench
