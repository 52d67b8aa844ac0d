// The title panel's window.
#include "columns/InnerPanel.h"

#include "grid/RyxGrid.h"

namespace tarvex {

TInnerPanel::TInnerPanel(TCustomRyxGrid* AGrid, int AType) : TCustomControl(AGrid), FGrid(AGrid), FType(AType) {}

void TInnerPanel::Paint() {}
void TInnerPanel::DrawLeftTopCorner() {}
void TInnerPanel::DrawLeftCell(int) {}
void TInnerPanel::DrawTopCell(int) {}
void TInnerPanel::DrawLastCol(bool) {}
void TInnerPanel::DrawLastRow() {}
void TInnerPanel::DrawTopButtonDown() {}
void TInnerPanel::DrawLeftButtonDown() {}

}  // namespace tarvex
