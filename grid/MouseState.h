// What the grid's mouse handling (grid/GridMouse.cpp, and the title panels' presses in
// columns/TitlePanelSupport.cpp) keeps from one mouse message to the next: the press and
// where it was, a sizing or moving under way, a drag selection's start, a link or cell
// button held down, and the cell whose hint shows.
#pragma once

#include "GridTypes.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

struct TMouseState {
    // The cell pressed on as its slot, and whether the release is still inside it.
    bool FPtInRect = false;
    Integer FPtIndex = -1;
    // The column (row) being sized, and the press and last point of the sizing line.
    Integer FMovingCol = -1, FMovingRow = -1;
    TPoint FDownPoint{-1, -1}, OldPoint{-1, -1};
    // The cell of a hyperlink pressed (row in X, column in Y), followed on the release.
    TPoint FLinkDownPoint{-1, -1};
    // The cell whose hint shows, and the screen point of the last hit test.
    TRowCol FHintCell;
    TPoint FHitTest;
    // The press: where, on the grid itself or handed on by a title panel, and the scroll
    // positions then.
    TPoint FMouseDownPoint;
    bool FMouseDowned = false;
    bool FSelfMouseDowned = false;
    Integer FDownHorzPosition = 0, FDownVertPosition = 0;
    // A drag selection: the cell and point it started at, and the point last reached.
    TRowCol MoveDownRowCol;
    TPoint MoveDownPoint{-1, -1}, OldMovingPoint{-1, -1};
    // A cell's button or spin button held down (the spin timer repeats it).
    bool FCellButtonPress = false;
    Integer FCellPressRow = -1, FCellPressCol = -1;
    bool FCellPressUp = false, FCellPressDown = false;
};

}  // namespace tarvex
