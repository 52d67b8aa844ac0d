// The name table with a million names: inserting them into a fresh table (which grows
// from its starting size as the grid's tables do) and looking every one up.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cells/NameList.h"

using namespace tarvex;

namespace {

// Times filling the name table, finding names that are in it and searching for names that are not.
// The three benchmarks share one list of names, built on the first call of Names(), and each makes
// its own table. Insertion creates a table in each iteration, so its construction and destruction
// are timed as well, while the two search benchmarks fill theirs once before the loop.
constexpr int kNames = 1000000;

const std::vector<WideString>& Names() {
    static const std::vector<WideString> names = [] {
        std::vector<WideString> v;
        v.reserve(kNames);
        for (int i = 0; i < kNames; ++i) {
            std::string s = "CELL_" + std::to_string(i);  // upper-cased cell names
            v.emplace_back(s.begin(), s.end());
        }
        return v;
    }();
    return names;
}

void NameTableInsert(benchmark::State& state) {
    const auto& names = Names();
    for (auto _ : state) {
        TNameList table(static_cast<Integer>(state.range(0)), HashKey, nullptr);
        // The stored pointer is just a number, and the + 1 keeps it from being null for name 0.
        for (int i = 0; i < kNames; ++i) table.Insert(names[static_cast<size_t>(i)], reinterpret_cast<void*>(intptr_t{i} + 1));
        benchmark::DoNotOptimize(table.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
// A start size of 1000 makes the table grow on the way to a million names; the other run starts at
// two million, twice the number of names.
BENCHMARK(NameTableInsert)->Arg(1000)->Arg(kNames * 2)->Unit(benchmark::kMillisecond);

void NameTableLookup(benchmark::State& state) {
    const auto& names = Names();
    TNameList table(1000, HashKey, nullptr);
    for (int i = 0; i < kNames; ++i) table.Insert(names[static_cast<size_t>(i)], reinterpret_cast<void*>(intptr_t{i} + 1));
    for (auto _ : state) {
        int64_t found = 0;
        void* data;
        // Summing the results and handing the sum to DoNotOptimize keeps the compiler from
        // dropping the lookups.
        for (int i = 0; i < kNames; ++i) found += table.Find(names[static_cast<size_t>(i)], data);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(NameTableLookup)->Unit(benchmark::kMillisecond);

void NameTableMiss(benchmark::State& state) {
    const auto& names = Names();
    TNameList table(1000, HashKey, nullptr);
    for (int i = 0; i < kNames; ++i) table.Insert(names[static_cast<size_t>(i)], reinterpret_cast<void*>(intptr_t{i} + 1));
    std::vector<WideString> absent;
    absent.reserve(kNames);
    // Names in the table end in a digit, so one with an X added, such as CELL_12X, cannot match
    // any of them.
    for (int i = 0; i < kNames; ++i) absent.push_back(names[static_cast<size_t>(i)] + u"X");
    for (auto _ : state) {
        int64_t found = 0;
        void* data;
        for (int i = 0; i < kNames; ++i) found += table.Find(absent[static_cast<size_t>(i)], data);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(NameTableMiss)->Unit(benchmark::kMillisecond);

}  // namespace
