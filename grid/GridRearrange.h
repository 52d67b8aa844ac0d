// What sorting, grouping and moving ask of the grid's rows (GridRearrange.cpp): the rows they
// work on, the sort keys, the rows exchanged in place by a sorted list or turned about a
// pivot, the check for merged areas that forbid it, and what follows once the rows stand in
// new places, the sort mark, and a row's record changed in place (hidden, shown, grouped).
// Made on the spot over the grid (Rearrange()), holding nothing of its own; its callers are
// the outline (grid/GridGroup.cpp, grid/GridOutline.cpp), the operations in operations/
// (GridSort.cpp, GridFilter.cpp, GridMove.cpp) and the column titles' sorting
// (columns/TitlePanelMouse.cpp).
#pragma once

#include <vector>

#include "RyxGrid.h"

namespace tarvex {

/// The sorting flag and the busy cursor for a long row operation, both taken back on every
/// way out.
class TCustomRyxGrid::TSortingScope {
public:
    explicit TSortingScope(TCustomRyxGrid* G);
    ~TSortingScope();
    TSortingScope(const TSortingScope&) = delete;
    TSortingScope& operator=(const TSortingScope&) = delete;

private:
    TCustomRyxGrid* FGrid;
    TCursor FCursor;
};

class TCustomRyxGrid::TRearrange {
public:
    explicit TRearrange(TCustomRyxGrid& Grid) : G(Grid) {}

    /// True when merged cells of unequal sizes forbid sorting the sort range.
    bool FindErrorMerge();
    /// The first and last rows that sorting and grouping rearrange.
    void SortRange(Integer& First, Integer& Last);
    /// The key text of a slot: its cell's text (a formula's: the figure it shows), the bound
    /// record's, or OnGetText's.
    WideString SortKeyText(Integer ARow, Integer ACol);
    /// How the key of a slot reads as a day: a date cell's (ctDate, a date field's, one shown
    /// as a date in Chinese, one shown through a workbook's date code, which reads it first).
    TDateKey DateKey(Integer ARow, Integer ACol);
    /// Puts the entries' rows at First + i x Block in list order by exchanging rows; answers
    /// where each row of before now stands, for the formulas to follow.
    std::vector<Integer> RearrangeRows(const std::vector<TSortData>& List, Integer First, Integer Block);
    void ExchangeRows(Integer A, Integer B);
    /// True when the rows show a bound dataset's records; they are numbered by record
    /// before the first rearrangement so that each keeps its record.
    bool NumberBoundRows();
    /// After rows were rearranged: a bound dataset follows the current row, the page lines
    /// follow, and the rows count as sorted.
    void FinishRearrange(bool Bound);
    /// The sort mark on ACol (the title panel's too), then OnSorted.
    void AnnounceSorted(Integer ACol, bool Asc);
    /// The sort mark's column and direction, without repainting or sorting.
    void SetSortMark(Integer ACol, bool Asc) {
        G.FSort.FSortCol = ACol;
        G.FSort.FSortASC = Asc;
    }
    /// Count rows added right after row Last join the sort and filter ranges that end at Last
    /// (a grouping's group rows join the rows it groups).
    void TakeInRowsAfter(Integer Last, Integer Count) { G.FSort.TakeInRowsAfter(Last, Count); }
    /// The cells and row records of rows lo..hi (columns lo..hi: cells and column objects)
    /// turned so that pivot comes first.
    void RotateRows(Integer lo, Integer pivot, Integer hi);
    void RotateCols(Integer lo, Integer pivot, Integer hi);
    /// On a bound grid, title or footer rows that a move from AFrom to ATo touches become
    /// data rows.
    void TakeTitleFooterRows(Integer AFrom, Integer ATo);
    /// The row's record to change in place; nil out of range. The sheet's sizes follow only with CalTotalWH.
    TRowInfo* EditRowInfo(Integer ARow);

private:
    TCustomRyxGrid& G;
};

inline TCustomRyxGrid::TRearrange TCustomRyxGrid::Rearrange() { return TRearrange(*this); }

}  // namespace tarvex
