// What the grid does for its title panels: their presses, moves and releases taken on by
// its own mouse handling, and the sizing of columns and rows from the titles.
#include "../grid/GridMouseSteps.h"
#include "RyxColumn.h"
#include "../grid/RyxGrid.h"

namespace tarvex {

void TCustomRyxGrid::TitleMouseMove(TShiftState Shift, Integer X, Integer Y) { MouseMove(Shift, X, Y); }

void TCustomRyxGrid::TitleMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    MouseUp(Button, Shift, X, Y);
}

bool TCustomRyxGrid::TitleSizingDown(const TPoint& GP) {
    Integer index = -1;
    const bool cols = FOptions.Contains(agoColSizing) && ToMoveCol(GP, index);
    if (!cols && !(FOptions.Contains(agoRowSizing) && ToMoveRow(GP, index))) return false;
    FMouse.FMouseDowned = true;
    TMouseSteps(*this).StartSizing(cols, index, GP.X, GP.Y);
    return true;
}

void TCustomRyxGrid::TitleSizingUp(TMouseButton Button, const TPoint& GP) {
    if (State == gsRowSizing || State == gsColSizing) {
        FMouse.FMouseDowned = false;
        TMouseSteps(*this).EndSizing(GP.X, GP.Y);
    }
    if (State == gsSelecting || Button != mbLeft) return;
    FMouse.FMovingCol = FMouse.FMovingRow = -1;
    OldMaxMoveSelRowCol = OldMinMoveSelRowCol = OldMoveSelRowCol;
    FMouse.FDownPoint = FMouse.OldPoint = {-1, -1};
    State = gsNormal;
}

}  // namespace tarvex
