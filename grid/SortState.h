// What sorting and the auto-filter keep on the grid between one call and the next: the sort
// mark the title panel shows, whether the rows were sorted or are being rearranged, and the
// rows that sorting, grouping and the filter work on (grid/GridRearrange.cpp; the sort and
// the filter themselves: operations/GridSort.cpp, operations/GridFilter.cpp).
#pragma once

#include "../platform/rtl/Types.h"

namespace tarvex {

class TLineMap;

struct TSortState {
    // The sort mark: the column the rows were last sorted by (-1 for none) and its direction.
    Integer FSortCol = -1;
    bool FSortASC = true;
    bool FSortting = false;   // a sort or grouping is rearranging the rows
    bool FSorted = false;     // the rows were sorted or grouped since they were last rebuilt
    // The sort and filter ranges; an end of -1 is the grid's last row.
    Integer FSortBeginRow = 0, FSortEndRow = -1;
    Integer FFilterBeginRow = 0, FFilterEndRow = -1;

    /// After rows were inserted or deleted (Rows: where each row went, cells/LineMap.h), the
    /// sort and filter ranges cover the same rows, as a formula's range over them does: rows
    /// inserted inside a range or deleted from it make it grow or shrink, rows above move it,
    /// and a bound grid's records pull it back from its footer rows. An end of -1 stays -1. A
    /// range whose rows all went keeps to the row now at its place; every range stays inside
    /// the RowCount rows there are now.
    void FollowRows(const TLineMap& Rows, Integer RowCount);
    /// Count rows added right after row Last, which a grouping adds to the rows it groups:
    /// a range that ends at Last takes them in.
    void TakeInRowsAfter(Integer Last, Integer Count);
};

}  // namespace tarvex
