// The auto-filter: every ordinary row of the filter range stays visible only when each
// filtered column accepts its cell text. Group header and footer rows keep their state.
#include <algorithm>
#include <vector>

#include "../cells/CellInfo.h"
#include "../columns/RyxColumn.h"
#include "../columns/SortData.h"
#include "../grid/GridCellSupport.h"
#include "../grid/GridRearrange.h"
#include "../grid/GridSizing.h"
#include "../grid/GridUpdateHold.h"
#include "../grid/RyxGrid.h"
#include "GridOperations.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

namespace {

// Cell texts and filter values are numbers as users type them: with the separators in force.
// A day compares with a value that is a day as the days they mean, however written.
bool Condition(TFilterCondition C, const WideString& T, const WideString& V, bool IsNumber, const TDateKey& Date) {
    // An absent or unknown condition accepts every text. The range tests here rely on the order of
    // the enum: the comparisons run up to fcIsLessThanOrEqual and the text conditions follow, up
    // to fcDoesNotContain.
    if (C == fcNone || C > fcDoesNotContain) return true;
    double day = 0, value = 0;
    // Both sides must be days; if either is not, the comparison falls through to numbers or text.
    if (C <= fcIsLessThanOrEqual && KeyDay(T, Date, day) && KeyDay(V, Date, value)) {
        switch (C) {
            case fcEquals: return day == value;
            case fcDoesNotEqual: return day != value;
            case fcIsGreaterThan: return day > value;
            case fcIsGreaterThanOrEqual: return day >= value;
            case fcIsLessThan: return day < value;
            default: return day <= value;
        }
    }
    if (IsNumber && C <= fcIsLessThanOrEqual) {
        // An unreadable cell text counts as 0, and the default for V differs by condition so that
        // 0 then fails against an unreadable value: 0 == -1, 0 != 0, 0 > 1 and 0 < -1 are all
        // false.
        const double x = ReadTypedNumberDef(T, 0.0);
        switch (C) {
            case fcEquals: return x == ReadTypedNumberDef(V, -1.0);
            case fcDoesNotEqual: return x != ReadTypedNumberDef(V, 0.0);
            case fcIsGreaterThan: return x > ReadTypedNumberDef(V, 1.0);
            case fcIsGreaterThanOrEqual: return x >= ReadTypedNumberDef(V, 1.0);
            case fcIsLessThan: return x < ReadTypedNumberDef(V, -1.0);
            default: return x <= ReadTypedNumberDef(V, -1.0);
        }
    }
    const int n = Length(V), t = Length(T);
    switch (C) {
        case fcEquals: return SameText(T, V);
        case fcDoesNotEqual: return !SameText(T, V);
        case fcIsGreaterThan: return CompareText(T, V) > 0;
        case fcIsGreaterThanOrEqual: return CompareText(T, V) >= 0;
        case fcIsLessThan: return CompareText(T, V) < 0;
        case fcIsLessThanOrEqual: return CompareText(T, V) <= 0;
        // Copy counts from 1 and stops at the end of T, so a T shorter than V is compared whole.
        case fcBeginsWith: return CompareText(Copy(T, 1, n), V) == 0;
        case fcDoesNotBeginWith: return CompareText(Copy(T, 1, n), V) != 0;
        // For T "abcde" and V "de" the copy starts at 5 - 2 + 1 = 4 and gives "de". A V longer
        // than T is compared with all of T, which keeps the start from falling below 1.
        case fcEndsWith: return CompareText(n > t ? T : Copy(T, t - n + 1, n), V) == 0;
        case fcDoesNotEndWith: return CompareText(n > t ? T : Copy(T, t - n + 1, n), V) != 0;
        // Pos minds upper and lower case, unlike the CompareText conditions above.
        case fcContains: return Pos(V, T) > 0;
        default: return Pos(V, T) == 0;
    }
}

}  // namespace

bool TRyxColumn::Filter(const WideString& Text, bool AllDigits) const { return Filter(Text, AllDigits, TDateKey()); }

// Decides for one cell of this column. AllDigits matters only to ftTop10, and Date only to ftTop10
// and ftCustom.
bool TRyxColumn::Filter(const WideString& Text, bool AllDigits, const TDateKey& Date) const {
    switch (FilterType) {
        case ftAll: return true;
        case ftBlanks: return Text.empty();
        case ftNonBlanks: return !Text.empty();
        case ftTop10: {
            // The ranked list exists only while DoFilter runs; without it the top filter lets
            // every text pass.
            if (!FSortDataList) return true;
            Integer n = Top10Filter.Value;
            if (!Top10Filter.Item) {
                const Integer first = FGrid ? FGrid->GetFilterBeginRow() : 0;
                const Integer last = !FGrid ? 0 : FGrid->GetFilterEndRow() == -1 ? FGrid->GetRows() - 1 : FGrid->GetFilterEndRow();
                // Value is a percentage of the rows in the range: 10 percent of 50 rows keeps 5
                // places, while 10 percent of 4 rows is 0.4 and rounds to none. Int64 keeps the
                // product from overflowing.
                n = Integer(Round(double(Int64(last - first + 1) * Top10Filter.Value) / 100.0));
            }
            // With fewer entries than places, the last entry becomes the threshold and the index
            // below stays in range.
            n = std::min<Integer>(n, Integer(FSortDataList->size()));
            // Without a place to keep there is no threshold: no row passes.
            if (n <= 0) return false;
            const TSortData& key = (*FSortDataList)[size_t(n - 1)];
            // The text ranked as its key was: a day by its day, a number by its number.
            auto value = [&](double Default) {
                double day = 0;
                return KeyDay(Text, Date, day) ? day : ReadTypedNumberDef(Text, Default);
            };
            // The list must be ranked best first, as DoFilter requests it. For keys 9, 7, 7, 5 and
            // three places the threshold is 7; ties with it pass too, so more rows than places can
            // stay.
            if (Top10Filter.MaxTop) {
                if (AllDigits) return value(-1.0) >= key.Value;
                return AnsiCompareStr(Text, key.Text) >= 0;
            }
            if (AllDigits) return value(1.0) <= key.Value;
            return AnsiCompareStr(Text, key.Text) <= 0;
        }
        case ftCustom: {
            const TCustomFilter& f = CustomFilter;
            // An absent condition is left out, not combined: Condition returns true for fcNone,
            // and an "or" with it would accept every row.
            if (f.Condition1 == fcNone) return Condition(f.Condition2, Text, f.Value2, f.IsNumber, Date);
            const bool first = Condition(f.Condition1, Text, f.Value1, f.IsNumber, Date);
            if (f.Condition2 == fcNone) return first;
            const bool second = Condition(f.Condition2, Text, f.Value2, f.IsNumber, Date);
            return f.And2 ? first && second : first || second;
        }
    }
    return true;
}

// Changes only the filter types and tells whether any was set. The rows keep their state until
// DoFilter runs, which with no filtered column shows every ordinary row of the range.
bool TGridOperations::ResetFilter() {
    bool any = false;
    for (Integer c = 0; c < FGrid.GetCols(); ++c)
        if (TRyxColumn* col = FGrid.Columns(c); col && col->FilterType != ftAll) {
            col->FilterType = ftAll;
            any = true;
        }
    return any;
}

void TGridOperations::DoFilter() {
    if (FGrid.GetGrouped()) return;
    bool can = true;
    // The handler can veto the run through can; nothing has been changed yet that would need
    // restoring.
    if (FGrid.OnBeforeFilter) FGrid.OnBeforeFilter(&FGrid, can);
    if (!can) return;

    // Cursor, key lists and the update count come back however the run ends.
    struct TFilterRun {
        TCustomRyxGrid* Grid;
        TCursor Cursor;
        std::vector<TRyxColumn*> Columns;
        bool Held = false;
        // Runs once, whether called directly or by the destructor. Redraw comes back only when the
        // count reaches 0, so an outer hold stays in force; the Invalidate is needed because
        // WM_SETREDRAW alone paints nothing.
        void Release() {
            if (!Held) return;
            Held = false;
            if (TCustomRyxGrid::TUpdateHold::LowerUpdateCount(*Grid) == 0 && Grid->GetVisible() &&
                Grid->HandleAllocated()) {
                SendMessage(Grid->GetHandle(), WM_SETREDRAW, 1, 0);
                Grid->Invalidate();
            }
        }
        ~TFilterRun() {
            for (TRyxColumn* c : Columns) c->FSortDataList.reset();
            Release();
            Screen()->SetCursor(Cursor);
        }
    } run{&FGrid, Screen()->GetCursor(), {}};
    Screen()->SetCursor(crHourGlass);

    // The range is clamped to the existing rows, an end of -1 meaning the last row. In a grid
    // without rows last is -1 and the loop does not run.
    const Integer first = std::max(FGrid.GetFilterBeginRow(), 0);
    const Integer last = std::min(FGrid.GetFilterEndRow() == -1 ? FGrid.GetRows() - 1 : FGrid.GetFilterEndRow(),
                                  FGrid.GetRows() - 1);
    for (Integer c = 0; c < FGrid.GetCols(); ++c) {
        TRyxColumn* col = FGrid.Columns(c);
        if (!col || col->FilterType == ftAll) continue;
        // Recorded before its list is made, so the destructor drops the list even if GetSortData
        // throws.
        run.Columns.push_back(col);
        if (col->FilterType == ftTop10) {
            col->FSortDataList = std::make_unique<std::vector<TSortData>>();
            // Descending for the top values, ascending for the bottom ones. The lists are complete
            // before the first row is hidden, so every row meets the same threshold.
            col->FIsAllDigits = GetSortData(c, !col->Top10Filter.MaxTop, *col->FSortDataList);
        }
    }
    TCustomRyxGrid::TUpdateHold::IncUpdateCount(FGrid);
    // Set only after the count was raised, so that an exception earlier on does not lower a count
    // this run never took.
    run.Held = true;

    // The rows hidden or shown: what formulas read of them changed.
    std::vector<Integer> changed;
    for (Integer r = first; r <= last; ++r) {
        TRowInfo& row = *FGrid.Rearrange().EditRowInfo(r);
        if (row.RowType != 0) continue;
        bool pass = true;
        for (TRyxColumn* col : run.Columns) {
            const Integer c = col->GetIndex();
            WideString text;
            const TCellInfo* cell = FGrid.PeekCell(r, c);
            // An existing cell whose GetNeedDraw is false is not read: it counts as empty text, so
            // ftBlanks accepts it.
            if (!cell || cell->GetNeedDraw()) text = FGrid.Rearrange().SortKeyText(r, c);
            if (!col->Filter(text, col->FIsAllDigits, FGrid.Rearrange().DateKey(r, c))) {
                pass = false;
                break;
            }
        }
        if (row.Visible == pass) continue;
        // Tested before Height is overwritten: a row is listed when it is shown from height 0 or
        // hidden from a height above it. A row already at height 0 that gets hidden is not listed.
        if ((row.Height == 0) == pass) changed.push_back(r);
        row.Visible = pass;
        // CloneHeight is left alone when a row is hidden, so a later run can give the row its
        // height back.
        row.Height = pass ? row.CloneHeight : 0;
        row.PhyHeight = pass ? row.PhyCloneHeight : 0;
    }

    // Totals come first, because the sheet size, view region and pages that follow depend on the
    // new row heights. All of it happens while the update hold is on.
    FGrid.CalTotalWH(1, 0);
    TCustomRyxGrid::TSizing::ResizeSheet(FGrid, false, true);
    FGrid.CalViewRegion();
    FGrid.UpdateControlPos();
    if (FGrid.GetShowPagesLine()) FGrid.GetPages();
    // Ends the hold before the notifications below, so OnFiltered runs with this run's hold gone.
    // The ranked lists and the hourglass cursor last until run leaves scope.
    run.Release();
    TCustomRyxGrid::TCellSupport(FGrid).LinesVisibilityChanged(true, changed);
    if (FGrid.OnFiltered) FGrid.OnFiltered(&FGrid);
}

}  // namespace tarvex
