// The text stage of a grid position without a cell object: from the override record, its
// column and the grid, without creating a cell object.
#include "../grid/CellPainter.h"
#include "../grid/RyxGrid.h"
#include "PaperCellDevice.h"
#include "RyxPrint.h"

namespace tarvex {

void TRyxPrint::DrawEmptyCellText(TCanvas* Canvas, Integer ARow, Integer ACol, TPrintCellData*, const TRect&,
                                  const TRect&, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                                  double AScaleX, double AScaleY) {
    TCellPainter* painter = PaperPainter(DstX, DstY, AScaleX, AScaleY);
    if (!painter) return;
    TCellPaint p = PaperCell(Canvas, nullptr, ARow, ACol, SrcX, SrcY, false);
    painter->PaintCellTexts(p);
}

}  // namespace tarvex
