// Formulas in the grid: a 100 000-deep chain entered in one update bracket and recalculated
// when it closes, the change of its head recalculating every dependant, 100 000 rows x 5
// columns of eleven-reference formulas on the row above, and one SUM over a million cells.
// Each workload runs warm (repeated in one process, one repetition a run, "<name>/warm": the runs
// after the first are the warm ones) and cold (once, "<name>/cold", meant to be started in a
// fresh process each time, as bench/peers/run.sh does).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellInfo.h"
#include "cells/FatExpression.h"
#include "grid/GridFormulaSteps.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

struct TGridOnForm {
    std::unique_ptr<TForm> Form;
    TRyxGrid* Grid;
    TGridOnForm(Integer Rows, Integer Cols) {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 1024, 768);
        Grid = new TRyxGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 1000, 740);
        Form->Show();
        headless::Pump();
        Grid->SetCols(Cols);
        Grid->SetRows(Rows);
    }
};

// The minor page faults of the timed parts, and how far they grew the resident memory: a
// cold run pays a fault and a clearing for every page of fresh memory it touches, which on a
// busy machine costs more than the work on it. The growth is also given per formula entered
// (Formulas), the figure the cold runs follow.
struct TFaults {
    benchmark::State& State;
    double Formulas;
    long Total = 0, From = 0;
    long Grown = 0, RssFrom = 0;
    explicit TFaults(benchmark::State& S, double AFormulas = 0) : State(S), Formulas(AFormulas) {}
    static long Now() {
        rusage u;
        getrusage(RUSAGE_SELF, &u);
        return u.ru_minflt;
    }
    static long Resident() {
        long pages = 0, resident = 0;
        if (FILE* f = fopen("/proc/self/statm", "r")) {
            if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
            fclose(f);
        }
        return resident * sysconf(_SC_PAGESIZE);
    }
    void Start() {
        From = Now();
        RssFrom = Resident();
    }
    void Stop() {
        Total += Now() - From;
        Grown += Resident() - RssFrom;
    }
    ~TFaults() {
        State.counters["page_faults"] = benchmark::Counter(double(Total), benchmark::Counter::kAvgIterations);
        State.counters["fresh_mb"] = benchmark::Counter(double(Grown) / 1e6, benchmark::Counter::kAvgIterations);
        if (Formulas > 0)
            State.counters["fresh_bytes_per_formula"] =
                benchmark::Counter(double(Grown) / Formulas, benchmark::Counter::kAvgIterations);
    }
};

WideString W(const std::string& S) { return WideString(S.begin(), S.end()); }

constexpr Integer kChain = 100000;

// The texts of each workload are made before the timed part, as the peer's are: what is timed
// is entering them and the calculation.
std::vector<WideString> ChainTexts() {
    std::vector<WideString> texts{u"1"};
    for (Integer n = 2; n <= kChain; ++n) texts.push_back(W("=A" + std::to_string(n - 1) + "+1"));
    return texts;
}

void EnterChain(TRyxGrid* Grid, const std::vector<WideString>& Texts) {
    Grid->BeginUpdate();
    for (Integer n = 0; n < kChain; ++n) Grid->Cells(n, 0)->SetText(Texts[n]);
    Grid->EndUpdate();
}

double Value(TRyxGrid* Grid, Integer R, Integer C) { return Grid->Cells(R, C)->GetFormulaValue().AsDouble(); }

void Chain(benchmark::State& State) {
    TFaults faults(State, kChain - 1);
    const std::vector<WideString> texts = ChainTexts();
    for (auto _ : State) {
        State.PauseTiming();
        auto g = std::make_unique<TGridOnForm>(kChain, 1);
        State.ResumeTiming();
        faults.Start();
        EnterChain(g->Grid, texts);
        faults.Stop();
        State.PauseTiming();
        if (Value(g->Grid, kChain - 1, 0) != kChain) State.SkipWithError("A100000 is not 100000");
        g.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(Chain)->Name("chain/warm")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Chain)->Name("chain/cold")->Unit(benchmark::kMillisecond)->Iterations(1);

void Edit(benchmark::State& State) {
    TGridOnForm g(kChain, 1);
    EnterChain(g.Grid, ChainTexts());
    int head = 1;
    TFaults faults(State);
    for (auto _ : State) {
        ++head;
        faults.Start();
        g.Grid->Cells(0, 0)->SetText(W(std::to_string(head)));
        faults.Stop();
        State.PauseTiming();
        if (Value(g.Grid, kChain - 1, 0) != kChain - 1 + head) State.SkipWithError("A100000 is not A1 + 99999");
        State.ResumeTiming();
    }
}
BENCHMARK(Edit)->Name("edit/warm")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Edit)->Name("edit/cold")->Unit(benchmark::kMillisecond)->Iterations(1);

void Wide(benchmark::State& State) {
    TFaults faults(State, 5.0 * (kChain - 1));
    std::vector<WideString> texts;
    for (Integer c = 0; c < 5; ++c) texts.push_back(W(std::to_string(100 * (c + 1))));
    for (Integer n = 2; n <= kChain; ++n) {
        const std::string p = std::to_string(n - 1);
        const std::string A = "A" + p, B = "B" + p, C = "C" + p, D = "D" + p, E = "E" + p;
        const std::string common = "=" + D + "*" + E + "-" + D + "*(" + B + "+" + C + ")+" + C + "*(" + D + "-" + A +
                                   ")-" + C + "*" + C + "+";
        for (Integer c = 0; c < 5; ++c) texts.push_back(W(common + char('A' + c) + p));
    }
    for (auto _ : State) {
        State.PauseTiming();
        auto g = std::make_unique<TGridOnForm>(kChain, 5);
        TRyxGrid* grid = g->Grid;
        State.ResumeTiming();
        faults.Start();
        grid->BeginUpdate();
        for (Integer n = 0; n < kChain; ++n)
            for (Integer c = 0; c < 5; ++c) grid->Cells(n, c)->SetText(texts[size_t(n) * 5 + size_t(c)]);
        grid->EndUpdate();
        faults.Stop();
        State.PauseTiming();
        if (Value(grid, kChain - 1, 4) != 500 || Value(grid, 9, 0) != 100) State.SkipWithError("wrong values");
        g.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(Wide)->Name("wide/warm")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Wide)->Name("wide/cold")->Unit(benchmark::kMillisecond)->Iterations(1);

void Sum(benchmark::State& State) {
    constexpr Integer kRows = 1000000;
    TFaults faults(State);
    std::vector<WideString> texts;
    for (Integer n = 1; n <= kRows; ++n) texts.push_back(W(std::to_string(n)));
    for (auto _ : State) {
        State.PauseTiming();
        auto g = std::make_unique<TGridOnForm>(kRows, 2);
        TRyxGrid* grid = g->Grid;
        State.ResumeTiming();
        faults.Start();
        grid->BeginUpdate();
        for (Integer n = 0; n < kRows; ++n) grid->Cells(n, 0)->SetText(texts[n]);
        grid->Cells(0, 1)->SetText(u"=SUM(A1:A1000000)");
        grid->EndUpdate();
        faults.Stop();
        State.PauseTiming();
        if (Value(grid, 0, 1) != 500000500000.0) State.SkipWithError("B1 is not 500000500000");
        g.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(Sum)->Name("sum/warm")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Sum)->Name("sum/cold")->Unit(benchmark::kMillisecond)->Iterations(1);

// Formulas that go by their rewritten text (a literal text among the arguments, "&", the
// grid's Evaluate) with ranges reaching a million rows past a 5 x 5 sheet: the cost is what
// the sheet holds.
void FarText(benchmark::State& State) {
    TGridOnForm g(5, 5);
    for (Integer r = 0; r < 5; ++r) g.Grid->Cells(r, 0)->SetText(W(std::to_string(r + 1)));
    for (auto _ : State) {
        g.Grid->Cells(0, 1)->SetText(u"=SUM(A1:A1000000,\"x\")");
        g.Grid->Cells(1, 1)->SetText(u"=SUM(A1:A1000000,C1:D1000000,\"1\")&AVG(A1:E200000,\"2\")");
        benchmark::DoNotOptimize(g.Grid->Evaluate(u"MAX(A1:A1000000,\"7\")"));
        g.Grid->Cells(0, 1)->SetText(u"");
        g.Grid->Cells(1, 1)->SetText(u"");
    }
}
BENCHMARK(FarText)->Name("far-text")->Unit(benchmark::kMillisecond)->Iterations(5);

// Calls other than the aggregates (GCD and LCM folding a run), a user function
// given more arguments than it takes, and a formula the tokenizer refuses, with ranges
// reaching a million rows past a 5 x 5 sheet: the cost is what the sheet holds.
void FarCalls(benchmark::State& State) {
    TGridOnForm g(5, 5);
    for (Integer r = 0; r < 5; ++r) g.Grid->Cells(r, 0)->SetText(W(std::to_string(r + 1)));
    TStringList lines;
    lines.Add(u"F(a, b) = a * 10 + b");
    TCustomRyxGrid::TFormulaSteps(*g.Grid).GetFormulaParser()->SetFunctions(&lines);
    auto failing = [&](Integer Row, const char16_t* Text) {
        try {
            g.Grid->Cells(Row, 1)->SetText(Text);
        } catch (const Exception&) {
        }
    };
    for (auto _ : State) {
        g.Grid->Cells(0, 1)->SetText(u"=GCD(A1:A1000000)+LCM(A1:A1000000)+LEN(CONCATENATE(A1:A5))");
        failing(1, u"=F(A1:A1000000)");
        failing(2, u"=SUM(A1:A1000000)~");
        for (Integer r = 0; r < 3; ++r) g.Grid->Cells(r, 1)->SetText(u"");
    }
}
BENCHMARK(FarCalls)->Name("far-calls")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
