// What the grid does for its title panels: their presses, moves and releases taken on by
// its own mouse handling, and the sizing of columns and rows from the titles.
#include "../grid/GridMouseSteps.h"
#include "../grid/GridTitleSupport.h"
#include "RyxColumn.h"
#include "../grid/RyxGrid.h"

namespace tarvex {

void TCustomRyxGrid::TTitleSupport::TitleMouseMove(TShiftState Shift, Integer X, Integer Y) {
    G.MouseMove(Shift, X, Y);
}

void TCustomRyxGrid::TTitleSupport::TitleMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    G.MouseUp(Button, Shift, X, Y);
}

bool TCustomRyxGrid::TTitleSupport::TitleSizingDown(const TPoint& GP) {
    Integer index = -1;
    const bool cols = G.FOptions.Contains(agoColSizing) && G.ToMoveCol(GP, index);
    if (!cols && !(G.FOptions.Contains(agoRowSizing) && G.ToMoveRow(GP, index))) return false;
    G.FMouse.FMouseDowned = true;
    TMouseSteps(G).StartSizing(cols, index, GP.X, GP.Y);
    return true;
}

void TCustomRyxGrid::TTitleSupport::TitleSizingUp(TMouseButton Button, const TPoint& GP) {
    if (G.State == gsRowSizing || G.State == gsColSizing) {
        G.FMouse.FMouseDowned = false;
        TMouseSteps(G).EndSizing(GP.X, GP.Y);
    }
    if (G.State == gsSelecting || Button != mbLeft) return;
    G.FMouse.FMovingCol = G.FMouse.FMovingRow = -1;
    G.OldMaxMoveSelRowCol = G.OldMinMoveSelRowCol = G.OldMoveSelRowCol;
    G.FMouse.FDownPoint = G.FMouse.OldPoint = {-1, -1};
    G.State = gsNormal;
}

}  // namespace tarvex
