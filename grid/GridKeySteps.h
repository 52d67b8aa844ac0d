// The steps of the grid's key handler (GridKeyboard.cpp) and the tail of entering a cell
// (GridSelection.cpp): what DoKeyDown and the focus setters hand on. Made on the spot over
// the grid, holding nothing of its own.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TCustomRyxGrid::TKeySteps {
public:
    explicit TKeySteps(TCustomRyxGrid& Grid) : G(Grid) {}

    /// Where a context menu asked for from the keyboard opens: under the focus cell.
    TPoint KeyboardMenuPoint();
    /// The move keys of DoKeyDown.
    void MoveFocus(WORD Key, bool EnterFlag);
    void ExtendBlock(WORD Key);
    void InsertKey();
    void DeleteRowKey();
    void CancelKey();
    /// The Tab target of the focus cell: true when the focus moved there.
    bool MoveToTabTarget();
    /// The enter tail of a focus move: OnAfterEnterCell, the editor, the BLOB viewer.
    void EnterTail();
    /// Only the focus frame shows on the cell (no editor opens there with agoAlwaysShowEditor).
    bool FocusFrameOnly(Integer ARow, Integer ACol);

private:
    TCustomRyxGrid& G;
};

}  // namespace tarvex
