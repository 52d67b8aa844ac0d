/*
 * Loads a memo cell's text into its multi-line editor, by way of the grid's GetEditText, and sets
 * up the plain memo underneath.
 */
#include "InplaceMemo.h"

#include "../cells/CellInfo.h"
#include "RyxGrid.h"

namespace tarvex {

TBaseMemo::TBaseMemo(TComponent* AOwner) : TCustomMemo(AOwner) {
    FCtl3D = false;
    FTabStop = false;
}

void TInplaceMemo::BoundsChanged() { SendMessage(GetHandle(), WM_USER + 49, 0, 0); }

void TInplaceMemo::UpdateContents() {
    TCellInfo* cell = EditedCell();
    if (!cell) return;
    GetLines()->SetText(FGrid->Editors().GetEditText(cell, cell->GetText()));
}

}  // namespace tarvex
