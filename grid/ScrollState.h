// What the grid's scrolling (grid/GridScroll.cpp) keeps between one scroll message and the
// next: the bar being handled, the places of bars the grid does not show, the bookmarks of a
// view restored later, and whether a merged block reaches across the frozen rows or columns.
#pragma once

#include "../platform/rtl/Types.h"
#include "../platform/vcl/Controls.h"

namespace tarvex {

struct TScrollState {
    bool FInScroll = false;  // a scroll message is being handled
    TScrollBarKind FKind = sbHorizontal;  // the bar whose message is being handled
    bool FUpdateScroll = false;  // set while the bars' ranges follow the sheet
    Integer FOldVertBookmark = 0, FOldHorzBookmark = 0;
    // Set by the merged cells' upkeep (grid/GridMerge.cpp): a merged block reaches across the
    // frozen rows (columns), so a scroll cannot keep the frozen part's pixels.
    bool FCrossFixRow = false, FCrossFixCol = false;
    // The place and range of a bar ScrollBars leaves out (by TScrollBarKind): the view
    // scrolls without it, to the focus cell and with the wheel.
    struct THiddenBar {
        Integer Pos = 0, Range = 0;
    } FHiddenBars[2];
};

}  // namespace tarvex
