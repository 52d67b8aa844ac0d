// Text conversions of the run-time library: code page 936 both ways, float and number
// formatting; a name looked up in an unsorted list of 1 000 (printer-like ASCII names, and
// Chinese ones), which compares it with every item.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

using namespace tarvex;

namespace {

// About 1 MB of UTF-16: ledger-like lines mixing Chinese, Latin letters and digits.
WideString MixedText() {
    const WideString pieces[] = {u"合计金额", u" Total ", u"12345.67", u"，", u"宋体", u"Item-",
                                 u"日期 2011-05-06", u"\r\n", u"人民币", u"abc"};
    std::mt19937 rng(7);
    WideString s;
    while (s.size() * sizeof(char16_t) < (1u << 20)) s += pieces[rng() % std::size(pieces)];
    return s;
}

void BM_WideToAnsi(benchmark::State& state) {
    const WideString text = MixedText();
    for (auto _ : state) benchmark::DoNotOptimize(WideToAnsi(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_WideToAnsi);

void BM_AnsiToWide(benchmark::State& state) {
    const AnsiString text = WideToAnsi(MixedText());
    for (auto _ : state) benchmark::DoNotOptimize(AnsiToWide(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_AnsiToWide);

std::vector<double> Values() {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> mantissa(-1e6, 1e6);
    std::vector<double> v(1024);
    for (auto& x : v) x = mantissa(rng) / double(1 + rng() % 1000);
    return v;
}

void BM_FloatToStr(benchmark::State& state) {
    const std::vector<double> values = Values();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(FloatToStr(values[i++ & 1023]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloatToStr);

void BM_FormatNumber(benchmark::State& state) {
    const std::vector<double> values = Values();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Format(u"%.*n", {2, values[i++ & 1023]}));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumber);

void BM_FormatMixed(benchmark::State& state) {
    const WideString unit = u"mm";
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Format(u"%s%d %s (%.2f)", {u"宽", i++, unit, 2.5}));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatMixed);

void BM_StrToFloat(benchmark::State& state) {
    std::vector<WideString> texts;
    for (double v : Values()) texts.push_back(FloatToStr(v));
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(StrToFloat(texts[i++ & 1023]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrToFloat);

// Argument 0: ASCII names; 1: Chinese names. The name looked for is the last, in other case.
void BM_ListIndexOf(benchmark::State& state) {
    const bool chinese = state.range(0) == 1;
    TStringList list;
    for (int i = 0; i < 1000; ++i) list.Add((chinese ? u"打印机 " : u"Printer ") + IntToStr(i));
    const WideString name = chinese ? u"打印机 999" : u"PRINTER 999";
    for (auto _ : state)
        if (list.IndexOf(name) != 999) state.SkipWithError("the name was not found");
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_ListIndexOf)->Arg(0)->Arg(1);

}  // namespace
