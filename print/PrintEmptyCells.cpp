// The text stage of a grid position without a cell object: from the override record, its
// column and the grid, without creating a cell object.
#include "../grid/RyxGrid.h"
#include "PaperCellDevice.h"
#include "RyxPrint.h"

namespace tarvex {

void TRyxPrint::DrawEmptyCellText(TCanvas* Canvas, Integer ARow, Integer ACol, TPrintCellData*, const TRect&,
                                  const TRect&, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                                  double AScaleX, double AScaleY) {
    const TPaperCellDevice device(this, DstX, DstY, AScaleX, AScaleY, FPrintZoom);
    const TCellPaintRules rules = PaperRules();
    TCellPaint p = PaperCell(Canvas, nullptr, ARow, ACol, SrcX, SrcY, false);
    p.Device = &device;
    p.Rules = &rules;
    FRyxGrid->PaintCellTexts(p);
}

}  // namespace tarvex
