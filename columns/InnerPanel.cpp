// The title panel's window.
#include "columns/InnerPanel.h"

#include "grid/RyxGrid.h"

namespace tarvex {

TInnerPanel::TInnerPanel(TCustomRyxGrid* AGrid, int AType) : TCustomControl(AGrid), FGrid(AGrid), FType(AType) {}

// Until the titles are drawn, a panel of a sheet without rows or columns shows the grid's
// back colour, and any other shows its own background.
void TInnerPanel::Paint() {
    if (FGrid->GetGridType() == gtInvoice) return;
    if (FGrid->GetRows() >= 1 && FGrid->GetCols() >= 1) return;
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(FGrid->GetBackColor());
    const TRect r = GetClientRect();
    canvas->FillRect(r);
    FGrid->CopyTitleDrawing(this, canvas, r);
}
void TInnerPanel::WMNCHitTest(TWMNCHitTest& Message) { Message.Result = HTTRANSPARENT; }

void TInnerPanel::DrawLeftTopCorner() {}
void TInnerPanel::DrawLeftCell(int) {}
void TInnerPanel::DrawTopCell(int) {}
void TInnerPanel::DrawLastCol(bool) {}
void TInnerPanel::DrawLastRow() {}
void TInnerPanel::DrawTopButtonDown() {}
void TInnerPanel::DrawLeftButtonDown() {}

}  // namespace tarvex
