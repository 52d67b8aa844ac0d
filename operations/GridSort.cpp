// Sorting the rows of the sort range by one column: keys collected once per row (numbers
// when every key of the column is one, else texts in the locale's order), a stable sort
// (rows with equal keys keep their order, so sorting by one column and then another orders
// by both), and the rows exchanged in place inside one update bracket.
#include <algorithm>
#include <numeric>

#include "../cells/CellInfo.h"
#include "../cells/LineMap.h"
#include "../cells/RyxConsts.h"
#include "../columns/RyxColumn.h"
#include "../columns/SortData.h"
#include "../grid/GridFormulaSteps.h"
#include "../grid/GridRearrange.h"
#include "../grid/RyxGrid.h"
#include "GridOperations.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/MessageBox.h"

namespace tarvex {

namespace {

// Number holds for the whole column, so a number is never weighed against a text. Sort keys count
// only when both sides have one; otherwise the texts themselves are compared. Turning the sign for
// descending leaves 0 as 0, so equal rows keep their order in that direction too.
int CompareKey(const WideString& T1, double V1, const std::string& K1, const WideString& T2, double V2,
               const std::string& K2, bool Asc, bool Number) {
    int r;
    if (Number) r = V1 == V2 ? 0 : (V1 > V2 ? 1 : -1);
    else if (!K1.empty() && !K2.empty()) r = CompareAnsiSortKeys(K1, K2);
    else r = AnsiCompareStr(T1, T2);
    return Asc ? r : -r;
}

}  // namespace

Integer TGridOperations::Compare(const TSortData& Item1, const TSortData& Item2, const std::vector<bool>& IsNumber) {
    // Row types go first and ignore the direction: a row of type 0 stands before one of type 2 in
    // a descending sort as well.
    const Integer d = Item1.RowInfo.RowType - Item2.RowInfo.RowType;
    if (d != 0) return d;
    auto one = [&](const WideString& T1, double V1, const std::string& K1, const WideString& T2, double V2,
                   const std::string& K2, bool Asc, Integer Col, bool Number) {
        Integer r = CompareKey(T1, V1, K1, T2, V2, K2, Asc, Number);
        if (FGrid.OnSortCompareFunc) {
            // The handler sees the ascending answer whatever the direction.
            if (!Asc) r = -r;
            // Descending, 5 against 3 comes from CompareKey as -1; the handler is given 1, and
            // what r holds after the call is turned back.
            FGrid.OnSortCompareFunc(&FGrid, Col, T1, T2, r);
            if (!Asc) r = -r;
        }
        return r;
    };
    // Items without Values carry their single key in their own fields, as Sort and GetSortData
    // fill them. With IsNumber empty the key is compared as text.
    if (Item1.Values.empty())
        return one(Item1.Text, Item1.Value, Item1.Key, Item2.Text, Item2.Value, Item2.Key, Item1.ASC, Item1.Col,
                   !IsNumber.empty() && IsNumber[0]);
    // The first key that differs decides, each in its own direction; a later key is reached only
    // on a tie.
    for (size_t k = 0; k < Item1.Values.size() && k < Item2.Values.size(); ++k) {
        const TSortValue& a = Item1.Values[k];
        const TSortValue& b = Item2.Values[k];
        const Integer r = one(a.Text, a.Value, a.Key, b.Text, b.Value, b.Key, a.ASC, a.Col, k < IsNumber.size() && IsNumber[k]);
        if (r != 0) return r;
    }
    return 0;
}

void TGridOperations::QuickSort(std::vector<TSortData>& List, Integer L, Integer R, const std::vector<bool>& IsNumber) {
    const auto n = Integer(List.size());
    // L and R are both inclusive. An empty list arrives here with R = -1 and is left alone.
    if (L < 0 || R < 0 || L >= n || R >= n || L > R) return;
    std::stable_sort(List.begin() + L, List.begin() + R + 1,
                     [&](const TSortData& A, const TSortData& B) { return Compare(A, B, IsNumber) < 0; });
}

bool TGridOperations::Sort(Integer ACol, bool Asc) {
    if (FGrid.GetGrouped()) {
        // A grouped grid is sorted by grouping it again with these keys; only when there are none
        // does the plain sort below run.
        const WideString keys = FGrid.GetOutline().GroupKeys(ACol, Asc);
        if (!keys.empty()) return FGrid.Group(keys, ACol, Asc);
    }
    if (FGrid.ErrorCol(ACol) || FGrid.GetRows() <= 0 || FGrid.GetCols() <= 0 || FGrid.GetSortting()) return false;
    // Lives until the function returns, by whichever path, so AnnounceSorted still runs inside it.
    TCustomRyxGrid::TSortingScope sorting(&FGrid);
    if (FGrid.Rearrange().FindErrorMerge()) {
        FGrid.MessageBox(SNeedIdentMergeCell(), SErrorCaption(), MB_ICONWARNING);
        return false;
    }
    FGrid.HideEditor();
    Integer first = 0, last = 0;
    FGrid.Rearrange().SortRange(first, last);
    // Asked while the rows still stand in their old order; FinishRearrange gets the answer after
    // the move.
    const bool bound = FGrid.Rearrange().NumberBoundRows();

    std::vector<TSortData> list;
    // A range with last below first must not go negative: 5 to 3 gives -1, which as size_t would
    // be a huge reservation.
    list.reserve(size_t(std::max(last - first + 1, 0)));
    bool numeric = true;
    for (Integer r = first; r <= last; ++r) {
        TCellInfo* cell = FGrid.PeekCell(r, ACol);
        // A row whose cell here is not drawn gets no entry, so the list can be shorter than the
        // range; a row with no cell at all still gets one.
        if (cell && !cell->GetNeedDraw()) continue;
        TSortData& d = list.emplace_back();
        d.ASC = Asc;
        d.Col = ACol;
        d.Row = r;
        d.RowInfo = *FGrid.GetRowInfo(r);
        d.Text = FGrid.Rearrange().SortKeyText(r, ACol);
        TakeSortNumber(d.Text, d.Value, numeric, FGrid.Rearrange().DateKey(r, ACol));
    }
    // Known only after the last row, since a single text makes the whole column compare as text.
    if (!numeric)
        for (TSortData& d : list) d.Key = AnsiSortKey(d.Text);
    const TCellInfo* head = FGrid.ErrorRow(first) ? nullptr : FGrid.PeekCell(first, ACol);
    // The row span of the first row's cell, 1 when there is no cell: a head cell over three rows
    // gives blocks of three.
    const Integer block = head ? std::max<Integer>(head->GetRows(), 1) : 1;
    QuickSort(list, 0, Integer(list.size()) - 1, {numeric});
    {
        TCustomRyxGrid::TUpdateBracket bracket(&FGrid);
        // The formulas follow the cells: each reads what it read before, at its new place.
        TCustomRyxGrid::TFormulaSteps(FGrid).FollowLines(
            TLineMap::Moved(FGrid.Rearrange().RearrangeRows(list, first, block)), {});
        FGrid.CalTotalWH(1, 0);
        FGrid.CalMergeCell();
        FGrid.CalViewRegion();
        FGrid.Rearrange().FinishRearrange(bound);
    }
    // Comes after the update bracket has closed.
    FGrid.Rearrange().AnnounceSorted(ACol, Asc);
    return true;
}

// Lists the filter range in sorted order without moving any row of the grid; Row keeps each
// entry's place. An end row of -1 means the last row. The result tells whether the keys were
// compared as numbers.
bool TGridOperations::GetSortData(Integer ACol, bool ASC, std::vector<TSortData>& List) {
    const Integer first = FGrid.GetFilterBeginRow(),
                  last = FGrid.GetFilterEndRow() == -1 ? FGrid.GetRows() - 1 : FGrid.GetFilterEndRow();
    bool numeric = true;
    List.clear();
    List.reserve(size_t(std::max(last - first + 1, 0)));
    for (Integer r = std::max(first, 0); r <= last && r < FGrid.GetRows(); ++r) {
        TSortData& d = List.emplace_back();
        d.ASC = ASC;
        d.Col = ACol;
        d.Row = r;
        // The same type for every entry, so Compare goes by the keys alone.
        d.RowInfo.RowType = 0;
        TCellInfo* cell = FGrid.PeekCell(r, ACol);
        // Unlike in Sort, a cell that is not drawn keeps its entry, with an empty text.
        if (!(cell && !cell->GetNeedDraw())) d.Text = FGrid.Rearrange().SortKeyText(r, ACol);
        TakeSortNumber(d.Text, d.Value, numeric, FGrid.Rearrange().DateKey(r, ACol));
    }
    if (!numeric)
        for (TSortData& d : List) d.Key = AnsiSortKey(d.Text);
    QuickSort(List, 0, Integer(List.size()) - 1, {numeric});
    return numeric;
}

}  // namespace tarvex
