// The measuring behind the automatic row heights (GridAutoHeight.cpp): the height a text needs
// in a position with its look, the height of a position's painted text, and whether a row has
// positions that fit it to their text. Made on the spot over the grid, holding nothing of its
// own; the screen pass's plain lines ask it too (PlainLines.cpp).
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TCustomRyxGrid::TAutoHeights {
public:
    explicit TAutoHeights(TCustomRyxGrid& Grid) : G(Grid) {}

    /// The height Text needs in a position with its look.
    Integer MeasureAutoHeight(const TCellLook& L, const WideString& Text);
    /// The height the text of a position needs as it is painted.
    Integer AutoHeightOf(Integer ARow, Integer ACol);
    /// True when a position of the row fits the row's height to its text.
    bool RowHasAutoHeight(Integer ARow);

private:
    TCustomRyxGrid& G;
};

}  // namespace tarvex
