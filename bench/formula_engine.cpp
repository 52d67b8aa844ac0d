// The formula engine alone: parsing and calculating expressions, a long SUM, and the
// spelling of amounts in Chinese numerals.
#include <benchmark/benchmark.h>

#include <string>

#include "cells/ChineseMoney.h"
#include "cells/FatExpression.h"

using namespace tarvex;

// A ten-term arithmetic expression, compiled and calculated from its text each time, as the
// grid does for every formula it recalculates.
static void BM_ParseAndEvaluateTenTerms(benchmark::State& state) {
    TFatExpression e;
    e.SetText("12.5+3*4-7/2+(8-3)*2.25+100/8-6^2+9*3-1.5+42");
    for (auto _ : state) benchmark::DoNotOptimize(e.GetValue());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseAndEvaluateTenTerms)->Iterations(1000000)->Unit(benchmark::kMillisecond);

// SUM over 1 000 literal values, the text a range of 1 000 cells becomes.
static void BM_SumOfThousandValues(benchmark::State& state) {
    std::string text = "SUM(";
    for (int i = 1; i <= 1000; ++i) text += std::to_string(i * 1.25) + (i < 1000 ? "," : ")");
    TFatExpression e;
    e.SetText(text);
    for (auto _ : state) benchmark::DoNotOptimize(e.GetValue());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SumOfThousandValues)->Unit(benchmark::kMicrosecond);

// The same SUM over whole numbers, the common case of counts and quantities.
static void BM_SumOfThousandWholeValues(benchmark::State& state) {
    std::string text = "SUM(";
    for (int i = 1; i <= 1000; ++i) text += std::to_string(i) + (i < 1000 ? "," : ")");
    TFatExpression e;
    e.SetText(text);
    for (auto _ : state) benchmark::DoNotOptimize(e.GetValue());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SumOfThousandWholeValues)->Unit(benchmark::kMicrosecond);

static void BM_ChineseFullMoney(benchmark::State& state) {
    Int64 raw = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChineseFullMoney(Currency::FromRaw(raw)));
        raw = raw * 7 + 12345;
        if (raw > 9000000000000000000LL / 8) raw = 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChineseFullMoney);

static void BM_ChineseMoney(benchmark::State& state) {
    Int64 raw = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChineseMoney(Currency::FromRaw(raw)));
        raw = raw * 7 + 12345;
        if (raw > 9000000000000000000LL / 8) raw = 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChineseMoney);
