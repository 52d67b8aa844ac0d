// What sorting and the auto-filter keep on the grid between one call and the next: the sort
// mark the title panel shows, whether the rows were sorted or are being rearranged, and the
// rows that sorting, grouping and the filter work on (grid/GridRearrange.cpp; the sort and
// the filter themselves: operations/GridSort.cpp, operations/GridFilter.cpp).
#pragma once

#include "../platform/rtl/Types.h"

namespace tarvex {

struct TSortState {
    // The sort mark: the column the rows were last sorted by (-1 for none) and its direction.
    Integer FSortCol = -1;
    bool FSortASC = true;
    bool FSortting = false;   // a sort or grouping is rearranging the rows
    bool FSorted = false;     // the rows were sorted or grouped since they were last rebuilt
    // The sort and filter ranges; an end of -1 is the grid's last row.
    Integer FSortBeginRow = 0, FSortEndRow = -1;
    Integer FFilterBeginRow = 0, FFilterEndRow = -1;
};

}  // namespace tarvex
