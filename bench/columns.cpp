// Sorting, grouping and filtering a shuffled 100 000 x 10 grid: column A the row number, B a
// float with two decimals, C "item" and the row number, D the row number modulo 1 000, E a
// Chinese name, F to J alternating integers and short texts. Every timed step checks what it
// produced; a wrong result ends the run with an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

// The initializer runs before main, so the variable is set before a benchmark builds its form. The
// last argument 0 keeps a value already present in the environment, so another backend can still
// be chosen from outside.
const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

// The expected counts below rest on this number being 100 000: 100 records per value of D, 10 000
// rows in the custom and top filters, and the 123301.0 limit on B.
constexpr Integer Rows = 100000;
constexpr Integer Cols = 10;

// Works like a mixed-radix counter: N picks one of 20 family names, N / 20 one of 26 given
// characters, and N / 520 a second one unless N is a multiple of 3. N = 1 gives 李伟伟, N = 3 gives
// 刘伟. The pattern repeats every 40 560 records, so column E holds duplicates.
WideString ChineseName(Integer N) {
    static const char16_t Family[] = u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗";
    static const char16_t Given[] = u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰";
    // The - 1 leaves out the terminating null, which would otherwise be picked as a character.
    constexpr size_t families = std::size(Family) - 1, given = std::size(Given) - 1;
    WideString s(1, Family[N % families]);
    s += Given[(N / families) % given];
    if (N % 3) s += Given[(N / (families * given)) % given];
    return s;
}

// The texts of record N (1-based).
WideString Field(Integer N, Integer Col) {
    switch (Col) {
    case 0: return IntToStr(N);
    // Strictly increasing in N, as the modulo term adds at most 0.06 against a step of 1.37;
    // FilterTop10 depends on that. N = 1 gives 1.38.
    case 1: return FormatFloat(u"0.00", N * 1.37 + (N % 7) * 0.01);
    case 2: return u"item" + IntToStr(N);
    // Gives 0 to 999 with 100 records each; key 0 comes from 1000, 2000, up to 100000.
    case 3: return IntToStr(N % 1000);
    case 4: return ChineseName(N);
    // Odd columns get integers, even ones texts starting with "t". The largest product, 100000 *
    // 7919 = 791 900 000, still fits a signed 32-bit integer.
    default: return Col % 2 ? IntToStr((N * 7919) % 100003) : u"t" + IntToStr((N * 31) % 9973);
    }
}

// A shown form with one grid holding the records in a shuffled order; with Formulas, column
// J holds "=A{n}+B{n}" in every row n instead.
struct TSheet {
    std::unique_ptr<TForm> Form;
    // Created with Form as its owner and not deleted here, so the pointer must not be used once
    // Form is gone.
    TRyxGrid* Grid;
    explicit TSheet(bool Formulas = false) {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 1024, 768);
        Grid = new TRyxGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetGridType(gtExcel);
        Grid->SetBounds(0, 0, 1000, 740);
        Form->Show();
        headless::Pump();
        Grid->SetCols(Cols);
        Grid->SetRows(Rows);
        std::vector<Integer> order(Rows);
        std::iota(order.begin(), order.end(), 1);
        // The fixed seed gives each sheet of a run the same order, so iterations sort equal input.
        // order is a permutation of 1 to Rows: each record appears exactly once, which the checks
        // on column A need.
        std::shuffle(order.begin(), order.end(), std::mt19937(20240601));
        // Brackets the million SetText calls that follow, so they count as one update.
        Grid->BeginUpdate();
        // Data comes from the shuffled record order[r], but a formula names the sheet row r + 1:
        // row 0 holds "=A1+B1" whichever record landed there.
        for (Integer r = 0; r < Rows; ++r)
            for (Integer c = 0; c < Cols; ++c)
                Grid->Cells(r, c)->SetText(Formulas && c == Cols - 1
                                               ? u"=A" + IntToStr(r + 1) + u"+B" + IntToStr(r + 1)
                                               : Field(order[r], c));
        Grid->EndUpdate();
        headless::Pump();
    }
    // Only for columns whose text is a plain integer, such as A and D.
    Integer Number(Integer Row, Integer Col) const { return StrToInt(Grid->GetCellText(Row, Col)); }
    // Walks the grid's current row count, not Rows, so group headers, footers and the total are
    // counted once the grid is grouped.
    Integer VisibleRows() const {
        Integer n = 0;
        for (Integer r = 0; r < Grid->GetRows(); ++r) n += Grid->GetRowInfo(r)->Visible ? 1 : 0;
        return n;
    }
};

// A fresh sheet per iteration, made while the clock stands.
std::unique_ptr<TSheet> FreshSheet(benchmark::State& State) {
    // Must be called with the clock running, and hands it back running, so the caller's next
    // statement is the first one timed.
    State.PauseTiming();
    auto sheet = std::make_unique<TSheet>();
    State.ResumeTiming();
    return sheet;
}

// SkipWithError does not leave the benchmark loop by itself, hence callers write "return
// Fail(...)".
void Fail(benchmark::State& State, const char* What) { State.SkipWithError(What); }

void SortNumbers(benchmark::State& State) {
    for (auto _ : State) {
        auto s = FreshSheet(State);
        s->Grid->Sort(0, true);
        State.PauseTiming();
        // Column A is a permutation of 1 to 100000, so a numeric sort must put r + 1 in row r.
        // Sorting it as text would put 10 right after 1 and fail here.
        for (Integer r = 0; r < Rows; ++r)
            if (s->Number(r, 0) != r + 1) return Fail(State, "rows not in number order");
        // Destroys the sheet while the clock stands; left to the end of the scope, its destruction
        // would be timed. The clock must then run again, because the next FreshSheet begins by
        // pausing it.
        s.reset();
        State.ResumeTiming();
    }
}
// The count is fixed because the library otherwise picks it from measured time, which leaves out
// the costly building and checking of a sheet in each iteration.
BENCHMARK(SortNumbers)->Unit(benchmark::kMillisecond)->Iterations(3);

void SortTexts(benchmark::State& State) {
    for (auto _ : State) {
        auto s = FreshSheet(State);
        s->Grid->Sort(2, true);
        State.PauseTiming();
        // Comparing neighbours is enough to prove the whole column ordered; equal keys pass.
        for (Integer r = 1; r < Rows; ++r)
            if (CompareAnsiSortKeys(AnsiSortKey(s->Grid->GetCellText(r - 1, 2)),
                                    AnsiSortKey(s->Grid->GetCellText(r, 2))) > 0)
                return Fail(State, "texts out of order");
        s.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(SortTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

void SortChinese(benchmark::State& State) {
    for (auto _ : State) {
        auto s = FreshSheet(State);
        // Sorts descending, so the check below rejects a rise between neighbours instead of a
        // fall. Equal neighbours are expected, since names repeat.
        s->Grid->Sort(4, false);
        State.PauseTiming();
        for (Integer r = 1; r < Rows; ++r)
            if (CompareAnsiSortKeys(AnsiSortKey(s->Grid->GetCellText(r - 1, 4)),
                                    AnsiSortKey(s->Grid->GetCellText(r, 4))) < 0)
                return Fail(State, "names out of order");
        s.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(SortChinese)->Unit(benchmark::kMillisecond)->Iterations(3);

// Three keys, D then G then A, as three stable sorts from the last key to the first.
void SortThreeKeys(benchmark::State& State) {
    for (auto _ : State) {
        auto s = FreshSheet(State);
        s->Grid->Sort(0, true);
        s->Grid->Sort(6, true);
        s->Grid->Sort(3, true);
        State.PauseTiming();
        for (Integer r = 1; r < Rows; ++r) {
            const Integer d0 = s->Number(r - 1, 3), d1 = s->Number(r, 3);
            if (d0 > d1) return Fail(State, "first key out of order");
            // A rise in D settles the pair: G and A may fall across that border, as from D = 4 to
            // D = 5. They are compared only while the earlier keys tie.
            if (d0 < d1) continue;
            const int g = CompareAnsiSortKeys(AnsiSortKey(s->Grid->GetCellText(r - 1, 6)),
                                              AnsiSortKey(s->Grid->GetCellText(r, 6)));
            if (g > 0) return Fail(State, "second key out of order");
            if (g == 0 && s->Number(r - 1, 0) > s->Number(r, 0)) return Fail(State, "third key out of order");
        }
        s.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(SortThreeKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every row's formula reads its own row: after the sort each still does, wherever it went.
void SortFormulas(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        // Built here because FreshSheet makes sheets without formulas.
        auto s = std::make_unique<TSheet>(true);
        State.ResumeTiming();
        s->Grid->Sort(0, true);
        State.PauseTiming();
        // The formula text must follow the move: a record that goes from row 501 to row 1 has to
        // change from "=A501+B501" to "=A1+B1".
        for (Integer r = 0; r < Rows; ++r) {
            if (s->Number(r, 0) != r + 1) return Fail(State, "rows not in number order");
            if (s->Grid->Cells(r, Cols - 1)->GetText() != u"=A" + IntToStr(r + 1) + u"+B" + IntToStr(r + 1))
                return Fail(State, "a formula does not read its own row");
        }
        s.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(SortFormulas)->Unit(benchmark::kMillisecond)->Iterations(3);

// D grouped into 1 000 groups: B summed, F counted, H averaged, and the grand total.
void Prepare(TSheet& S) {
    // Callers set these before Group, while B, F and H still have their original indexes; grouping
    // moves D to the front and shifts A to C by one.
    S.Grid->Columns(1)->SetFormulaType(ftSum);
    S.Grid->Columns(5)->SetFormulaType(ftCount);
    S.Grid->Columns(7)->SetFormulaType(ftAvg);
}

std::unique_ptr<TSheet> GroupedSheet(benchmark::State& State) {
    State.PauseTiming();
    auto s = std::make_unique<TSheet>();
    Prepare(*s);
    // The text "3" is the zero-based index of D. The sheet comes back collapsed, showing just the
    // headers and the total.
    s->Grid->Group(u"3", -1, true);
    State.ResumeTiming();
    return s;
}

// Data rows, 1 000 headers, 1 000 footers and one grand total: 102 001.
constexpr Integer GroupedRows = Rows + 1000 + 1000 + 1;

void Group(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        auto s = std::make_unique<TSheet>();
        Prepare(*s);
        State.ResumeTiming();
        if (!s->Grid->Group(u"3", -1, true)) return Fail(State, "grouping refused");
        State.PauseTiming();
        if (s->Grid->GetRows() != GroupedRows) return Fail(State, "wrong number of rows");
        // The first group is key 0: its 100 members, then its footer counting them.
        if (s->Grid->GetCellText(0, 0) != u"0") return Fail(State, "first header");
        // Row 0 is the header, rows 1 to 100 the members, row 101 the footer. F is still column 5,
        // because moving D to the front shifts only the columns that stood before it.
        if (s->Grid->CellDisplayText(101, 5) != u"100") return Fail(State, "first footer's count");
        // 1 000 headers plus the grand total; members and footers stay hidden while the groups are
        // closed.
        if (s->VisibleRows() != 1001) return Fail(State, "headers and the total should show");
        s.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(Group)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same grouping with a formula on every row, each reading its own row after it.
void GroupFormulas(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        auto s = std::make_unique<TSheet>(true);
        Prepare(*s);
        State.ResumeTiming();
        if (!s->Grid->Group(u"3", -1, true)) return Fail(State, "grouping refused");
        State.PauseTiming();
        if (s->Grid->GetRows() != GroupedRows) return Fail(State, "wrong number of rows");
        for (Integer r = 0; r < GroupedRows; ++r) {
            // Only rows of type 0 carry a record's formula. Row numbers now include the group
            // rows, so the first record, at index 1, must read "=B2+C2".
            if (s->Grid->GetRowInfo(r)->RowType != 0) continue;
            // Column D went to the front: A and B are B and C now.
            if (s->Grid->Cells(r, Cols - 1)->GetText() != u"=B" + IntToStr(r + 1) + u"+C" + IntToStr(r + 1))
                return Fail(State, "a formula does not read its own row");
        }
        s.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(GroupFormulas)->Unit(benchmark::kMillisecond)->Iterations(3);

void ExpandAll(benchmark::State& State) {
    for (auto _ : State) {
        auto s = GroupedSheet(State);
        s->Grid->ExpandAllNode();
        State.PauseTiming();
        // Footers count too, so the number to reach is 102 001, up from 1 001 before the call.
        if (s->VisibleRows() != GroupedRows) return Fail(State, "every row should show");
        s.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(ExpandAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void CloseAll(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        auto s = std::make_unique<TSheet>();
        Prepare(*s);
        s->Grid->Group(u"3", -1, true);
        // Expanding is setup here and must stay off the clock, so GroupedSheet, which restarts the
        // clock after grouping, does not fit.
        s->Grid->ExpandAllNode();
        State.ResumeTiming();
        s->Grid->CloseAllNode();
        State.PauseTiming();
        if (s->VisibleRows() != 1001) return Fail(State, "headers and the total should show");
        s.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(CloseAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void CancelGroup(benchmark::State& State) {
    for (auto _ : State) {
        auto s = GroupedSheet(State);
        s->Grid->CancelGroup();
        State.PauseTiming();
        if (s->Grid->GetRows() != Rows || s->Grid->GetGrouped()) return Fail(State, "group rows left");
        // The groups were closed before the call, so cancelling must also bring back the hidden
        // data rows, not just remove the group rows.
        if (s->VisibleRows() != Rows) return Fail(State, "every data row should show");
        s.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(CancelGroup)->Unit(benchmark::kMillisecond)->Iterations(3);

// The filters run on one sheet; each iteration first shows every row again, off the clock.
TSheet& FilterSheet() {
    // Built on the first call, which each filter benchmark makes before its loop and so outside
    // the timing. The sheet is shared, so each of them has to leave it unfiltered for the next.
    static TSheet s;
    return s;
}

void FilterCustom(benchmark::State& State) {
    TSheet& s = FilterSheet();
    TRyxColumn* col = s.Grid->Columns(3);
    for (auto _ : State) {
        State.PauseTiming();
        // Both bounds must hold: D from 100 to 199 is 100 values of 100 records, 10 000 rows. If
        // either bound sufficed, all rows would stay.
        col->SetCustomFilter(fcIsGreaterThanOrEqual, u"100", true, fcIsLessThan, u"200", true);
        col->FilterType = ftCustom;
        State.ResumeTiming();
        s.Grid->DoFilter();
        State.PauseTiming();
        const Integer shown = s.VisibleRows();
        // The filter is cleared before the result is judged, so even a failed run leaves the
        // shared sheet with no filter set.
        col->FilterType = ftAll;
        s.Grid->ResetFilter();
        State.ResumeTiming();
        if (shown != 10000) return Fail(State, "D in [100, 200) should leave 10 000 rows");
    }
}
BENCHMARK(FilterCustom)->Unit(benchmark::kMillisecond)->Iterations(5);

void FilterTop10(benchmark::State& State) {
    TSheet& s = FilterSheet();
    TRyxColumn* col = s.Grid->Columns(1);
    for (auto _ : State) {
        State.PauseTiming();
        // The 10 is a percentage here: 10 000 of the 100 000 rows are expected, not ten.
        col->SetTop10Filter(true, 10, false);
        col->FilterType = ftTop10;
        State.ResumeTiming();
        s.Grid->DoFilter();
        State.PauseTiming();
        const Integer shown = s.VisibleRows();
        bool largest = true;
        // The limit lies between record 90000, whose B is 123300.01, and record 90001 with
        // 123301.39, so exactly the 10 000 largest pass. The loop stops at the first visible row
        // below it.
        for (Integer r = 0; r < Rows && largest; ++r)
            if (s.Grid->GetRowInfo(r)->Visible) largest = StrToFloat(s.Grid->GetCellText(r, 1)) > 123301.0;
        col->FilterType = ftAll;
        s.Grid->ResetFilter();
        State.ResumeTiming();
        if (shown != 10000 || !largest) return Fail(State, "the largest 10 % of B should show");
    }
}
BENCHMARK(FilterTop10)->Unit(benchmark::kMillisecond)->Iterations(5);

// Column G has no blank cell: the filter hides every row.
void FilterBlanks(benchmark::State& State) {
    TSheet& s = FilterSheet();
    TRyxColumn* col = s.Grid->Columns(6);
    for (auto _ : State) {
        State.PauseTiming();
        col->FilterType = ftBlanks;
        State.ResumeTiming();
        s.Grid->DoFilter();
        State.PauseTiming();
        // Every text in G starts with "t", so a count above 0 means a filled cell was taken for
        // blank.
        const Integer shown = s.VisibleRows();
        col->FilterType = ftAll;
        s.Grid->ResetFilter();
        State.ResumeTiming();
        if (shown != 0) return Fail(State, "no row of G is blank");
    }
}
BENCHMARK(FilterBlanks)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
