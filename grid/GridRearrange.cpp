// What sorting and grouping ask of the grid's rows: the sort and filter ranges, the flag and
// busy cursor of a long rearrangement, the rows exchanged in place by a sorted list, the
// check for merged areas that forbid it, and what follows once the rows stand in new places.
#include <algorithm>
#include <cstdint>
#include <numeric>

#include "../cells/CellInfo.h"
#include "../cells/LineMap.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "../columns/SortData.h"
#include "GridCellTexts.h"
#include "GridRearrange.h"
#include "GridStructureSteps.h"
#include "RyxGrid.h"
#include "../platform/rtl/DateTime.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/OwnedList.h"
#include "../platform/rtl/Strings.h"
#include "../platform/sheet/NumberFormat.h"
#include "../platform/sheet/SheetDates.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

bool KeyDay(const WideString& Text, const TDateKey& How, double& Day) {
    if (!How.Date) return false;
    double serial = 0;
    if (How.Code && ReadDateText(Text, WideToUtf8(*How.Code), serial) && DateTimeOfSheetSerial(serial, Day)) return true;
    return TryStrToDateTime(Text, Day);
}

void TakeSortNumber(const WideString& Text, double& Value, bool& Numeric, const TDateKey& Date) {
    if (!Numeric) return;
    if (Text.empty()) {
        Value = 0;
        return;
    }
    double v = 0;
    if (KeyDay(Text, Date, v) || TextToFloat(Text, v) || ReadTypedNumber(Trim(Text), v)) Value = v;
    else Numeric = false;
}

TCustomRyxGrid::TSortingScope::TSortingScope(TCustomRyxGrid* G) : FGrid(G), FCursor(Screen()->GetCursor()) {
    FGrid->FSort.FSortting = true;
    Screen()->SetCursor(crAppStart);
}

TCustomRyxGrid::TSortingScope::~TSortingScope() {
    FGrid->FSort.FSortting = false;
    Screen()->SetCursor(FCursor);
}

bool TCustomRyxGrid::TRearrange::NumberBoundRows() {
    const bool bound = DataSetRecordCount(G.ActiveBodyDataSet());
    if (bound) TStructureSteps(G).NumberDataRows();
    return bound;
}

void TCustomRyxGrid::TRearrange::FinishRearrange(bool Bound) {
    if (Bound && !G.ErrorRow(G.FRow)) G.SetActiveRecNo(G.FRowHeights[size_t(G.FRow)].DBRecNo);
    if (G.FShowPagesLine) G.GetPages();
    G.FSort.FSorted = true;
}

void TCustomRyxGrid::TRearrange::AnnounceSorted(Integer ACol, bool Asc) {
    if (G.FTopPanel) G.FTopPanel->SortCol(ACol, Asc);
    SetSortMark(ACol, Asc);
    if (G.OnSorted) G.OnSorted(&G, ACol);
}

/// \details Sorting and grouping rearrange the rows of the sort range.
void TCustomRyxGrid::SetSortBeginRow(Integer Value) {
    if (Value == FSort.FSortBeginRow) return;
    FSort.FSortBeginRow = std::clamp(Value, 0, std::max(FRows - 1, 0));
}

/// \details -1 stands for the last row of the grid.
void TCustomRyxGrid::SetSortEndRow(Integer Value) {
    if (Value == FSort.FSortEndRow) return;
    FSort.FSortEndRow = Value < 0 ? -1 : std::min(Value, FRows - 1);
}

namespace {

// A range Begin..End of the rows as they were (End -1: to the last row) over where they went.
void FollowRange(Integer& Begin, Integer& End, const TLineMap& Rows, Integer RowCount) {
    const bool open = End == -1;
    const Int64 first = std::max(Begin, 0), last = End;
    Int64 low = first, high = last;
    bool whole = false;
    if (!open && last < first) {
        // A range of no rows has none to follow.
    } else if (open || !Rows.Span(first, last, low, high, whole)) {
        // An open end, or rows that all went: the range starts (and a closed one ends) at the
        // first row from Begin on that remains; past the sheet there is always one.
        Rows.Span(first, INT32_MAX, low, high, whole);
        high = low;
    }
    const Int64 top = std::max(RowCount - 1, 0);
    Begin = Integer(std::clamp<Int64>(low, 0, top));
    if (!open) End = Integer(std::clamp<Int64>(high, 0, top));
}

}  // namespace

void TSortState::FollowRows(const TLineMap& Rows, Integer RowCount) {
    if (Rows.Stays()) return;
    FollowRange(FSortBeginRow, FSortEndRow, Rows, RowCount);
    FollowRange(FFilterBeginRow, FFilterEndRow, Rows, RowCount);
}

void TSortState::TakeInRowsAfter(Integer Last, Integer Count) {
    if (Last < 0 || Count < 1) return;
    if (FSortEndRow == Last) FSortEndRow += Count;
    if (FFilterEndRow == Last) FFilterEndRow += Count;
}

void TCustomRyxGrid::TRearrange::SortRange(Integer& First, Integer& Last) {
    First = G.FSort.FSortBeginRow;
    Last = G.FSort.FSortEndRow == -1 ? G.FRows - 1 : G.FSort.FSortEndRow;
    if (DataSetRecordCount(G.ActiveBodyDataSet())) {
        First = std::max(First, G.FTitleRows);
        if (Last > G.FRows - G.FFooterRows - 1) Last = G.FRows - G.FFooterRows - 1;
    }
    // Rows taken away after the range was set leave it reaching past the sheet.
    First = std::max(First, 0);
    Last = std::min(Last, G.FRows - 1);
}

WideString TCustomRyxGrid::TRearrange::SortKeyText(Integer ARow, Integer ACol) {
    // A formula ranks by the figure it shows, as a spreadsheet ranks it, not by its text.
    if (TCellInfo* cell = G.PeekCell(ARow, ACol))
        return cell->TextIsFormula() ? TCellTexts::CellValueText(cell) : cell->GetText();
    if (G.IsBodyDBCell(ARow, ACol)) return G.GetCellText(ARow, ACol);
    WideString text;
    if (G.OnGetText) G.OnGetText(&G, ARow, ACol, text);
    return text;
}

TDateKey TCustomRyxGrid::TRearrange::DateKey(Integer ARow, Integer ACol) {
    TDateKey key;
    const TCellInfo* cell = G.PeekCell(ARow, ACol);
    if (cell && !cell->GetNumberFormat().empty()) {
        const TSheetDateParts parts = SheetDateParts(WideToUtf8(cell->GetNumberFormat()));
        if (parts.Day || parts.Time) key.Code = &cell->GetNumberFormat();
    }
    key.Date = key.Code || G.GetCellType(ARow, ACol) == ctDate ||
               (cell ? cell->GetValueType() : G.Columns(ACol)->GetValueType()) == vtChineseDate;
    return key;
}

bool TCustomRyxGrid::TRearrange::FindErrorMerge() {
    Integer first = 0, last = 0;
    SortRange(first, last);
    // Group header rows span all columns; they never stand in the way.
    auto headerSpan = [this](Integer ARow, TCellInfo* Cell) {
        return G.FRowHeights[size_t(ARow)].RowType == 1 && Cell && (!Cell->GetNeedDraw() || Cell->GetCols() > 1);
    };
    for (Integer i = 0; i < G.FMergeCells->GetCount(); ++i) {
        auto* m = G.FMergeCells->Get(i);
        if (!m) continue;
        const Integer mr = m->GetRow(), mc = m->GetCol(), rs = m->GetRows(), cs = m->GetCols();
        if (G.ErrorRowCol(mr, mc)) continue;
        // A group header spans the columns of its own row only; an area that also spans rows
        // from a header row is checked like any other.
        if (cs > 1 && rs == 1 && G.FRowHeights[size_t(mr)].RowType == 1) continue;
        if (rs > 1 && ((mr < first && mr + rs - 1 >= first) || (mr >= first && mr <= last && mr + rs - 1 > last)))
            return true;
        if (mr < first || mr > last || (rs < 2 && cs < 2)) continue;
        for (Integer r = first; r <= last; ++r) {
            TCellInfo* c = G.PeekCell(r, mc);
            if (headerSpan(r, c)) continue;
            if (!c) return true;
            if (c->GetNeedDraw() && ((cs > 1 && c->GetCols() != cs) || (rs > 1 && c->GetRows() != rs))) return true;
        }
        if (rs > 1)
            for (Integer col = 0; col < G.FCols; ++col) {
                TCellInfo* c = G.PeekCell(mr, col);
                if (headerSpan(mr, c)) continue;
                if (!c) return true;
                if (c->GetNeedDraw() && c->GetRows() != rs) return true;
            }
    }
    return false;
}

void TCustomRyxGrid::TRearrange::ExchangeRows(Integer A, Integer B) {
    std::swap(G.FRowHeights[size_t(A)], G.FRowHeights[size_t(B)]);
    void** slots = G.FCellList->GetList();
    // Cells change rows: what the merge list knows of its areas' places is learnt again.
    G.FMergeCells->Forget();
    for (Integer c = 0; c < G.FCols; ++c) {
        const size_t ia = size_t(A) * size_t(G.FCols) + size_t(c), ib = size_t(B) * size_t(G.FCols) + size_t(c);
        std::swap(slots[ia], slots[ib]);
        if (auto* cell = static_cast<TCellInfo*>(slots[ia])) {
            cell->SetRow(A);
            G.ResetCellFrame(cell);
        }
        if (auto* cell = static_cast<TCellInfo*>(slots[ib])) {
            cell->SetRow(B);
            G.ResetCellFrame(cell);
        }
    }
}

std::vector<Integer> TCustomRyxGrid::TRearrange::RearrangeRows(const std::vector<TSortData>& List, Integer First,
                                                               Integer Block) {
    // CurRow: where the row that stood at an index before now stands; SavedRow: which row
    // from before stands at an index now.
    std::vector<Integer> curRow(static_cast<size_t>(G.FRows), 0), savedRow(static_cast<size_t>(G.FRows), 0);
    std::iota(curRow.begin(), curRow.end(), 0);
    std::iota(savedRow.begin(), savedRow.end(), 0);
    for (size_t i = 0; i < List.size(); ++i) {
        const Integer target = First + Integer(i) * Block;
        const Integer source = curRow[size_t(List[i].Row)];
        if (target == source) continue;
        for (Integer k = 0; k < Block; ++k) {
            const Integer a = target + k, b = source + k;
            if (G.ErrorRow(a) || G.ErrorRow(b)) continue;
            ExchangeRows(a, b);
            curRow[size_t(savedRow[size_t(a)])] = b;
            curRow[size_t(savedRow[size_t(b)])] = a;
            std::swap(savedRow[size_t(a)], savedRow[size_t(b)]);
        }
    }
    return curRow;
}

/// \details The rows of the filter range are the ones the auto-filter hides and shows.
void TCustomRyxGrid::SetFilterBeginRow(Integer Value) {
    if (Value == FSort.FFilterBeginRow) return;
    FSort.FFilterBeginRow = std::clamp(Value, 0, std::max(FRows - 1, 0));
}

/// \details -1 stands for the last row of the grid.
void TCustomRyxGrid::SetFilterEndRow(Integer Value) {
    if (Value == FSort.FFilterEndRow) return;
    FSort.FFilterEndRow = Value < 0 ? -1 : std::min(Value, FRows - 1);
}

// The columns lo..hi turned so that pivot comes first, cells and column objects alike.
void TCustomRyxGrid::TRearrange::RotateCols(Integer lo, Integer pivot, Integer hi) {
    void** slots = G.FCellList->GetList();
    for (Integer r = 0; r < G.FRows; ++r) {
        void** row = slots + size_t(r) * size_t(G.FCols);
        std::rotate(row + lo, row + pivot, row + hi + 1);
        for (Integer c = lo; c <= hi; ++c)
            if (auto* cell = static_cast<TCellInfo*>(row[c])) cell->SetCol(c);
    }
    G.FMergeCells->Forget();
    G.FColumns->Rotate(lo, pivot, hi + 1);
    for (Integer c = lo; c <= hi; ++c) G.Columns(c)->FIndex = c;
}

// The rows lo..hi turned so that pivot comes first, cells and row records alike.
void TCustomRyxGrid::TRearrange::RotateRows(Integer lo, Integer pivot, Integer hi) {
    void** slots = G.FCellList->GetList();
    const size_t w = size_t(G.FCols);
    std::rotate(slots + size_t(lo) * w, slots + size_t(pivot) * w, slots + size_t(hi + 1) * w);
    std::rotate(G.FRowHeights.begin() + lo, G.FRowHeights.begin() + pivot, G.FRowHeights.begin() + hi + 1);
    for (Integer r = lo; r <= hi; ++r)
        for (Integer c = 0; c < G.FCols; ++c)
            if (auto* cell = static_cast<TCellInfo*>(slots[size_t(r) * w + size_t(c)])) cell->SetRow(r);
    G.FMergeCells->Forget();
}

void TCustomRyxGrid::TRearrange::TakeTitleFooterRows(Integer AFrom, Integer ATo) {
    if (AFrom < G.FTitleRows || ATo < G.FTitleRows) G.FTitleRows = 0;
    if (AFrom >= G.FRows - G.FFooterRows || ATo >= G.FRows - G.FFooterRows) G.FFooterRows = 0;
}

TRowInfo* TCustomRyxGrid::TRearrange::EditRowInfo(Integer ARow) {
    if (ARow < 0 || ARow >= static_cast<Integer>(G.FRowHeights.size())) return nullptr;
    return &G.FRowHeights[static_cast<size_t>(ARow)];
}

}  // namespace tarvex
