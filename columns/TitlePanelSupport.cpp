// What the grid does for its title panels: their presses, moves and releases taken on by
// its own mouse handling, and the sizing of columns and rows from the titles.
#include "columns/RyxColumn.h"
#include "grid/RyxGrid.h"

namespace tarvex {

void TCustomRyxGrid::TitleMouseMove(TShiftState Shift, Integer X, Integer Y) { MouseMove(Shift, X, Y); }

void TCustomRyxGrid::TitleMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    MouseUp(Button, Shift, X, Y);
}

// The border hit tests and the sizing state come with the grid's own mouse handling.
bool TCustomRyxGrid::TitleSizingDown(const TPoint&) { return false; }
void TCustomRyxGrid::TitleSizingUp(TMouseButton, const TPoint&) {}
bool TCustomRyxGrid::TitleBorderDblClick(const TPoint&) { return false; }
void TCustomRyxGrid::HideSizeHint() {}

}  // namespace tarvex
