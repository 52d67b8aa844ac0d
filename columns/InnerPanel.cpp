// The title panel's window.
#include "columns/InnerPanel.h"

#include "grid/RyxGrid.h"

namespace tarvex {

TInnerPanel::TInnerPanel(TCustomRyxGrid* AGrid, int AType) : TCustomControl(AGrid), FGrid(AGrid), FType(AType) {}

void TInnerPanel::Paint() {}

}  // namespace tarvex
