// The graphic content of a printed position: a check box, radio items, or a picture from the
// cell, its column, the bound data field or the grid's image list. The grid's cell painter
// places, stretches and tiles it on the page through the paper device, by paper's rules.
#include "../cells/CellInfo.h"
#include "../cells/RyxStrings.h"
#include "../grid/CellPainter.h"
#include "../grid/RyxGrid.h"
#include "PaperCellDevice.h"
#include "RyxPrint.h"

namespace tarvex {

void TRyxPrint::DrawCheckBox(HDC DC, const TRect& Rect, Integer State, bool Enabled, bool Flat, bool Down,
                             bool FaceFrame) {
    TCustomRyxGrid::DrawCheckFrame(DC, Rect, State, Enabled, Flat, Down, FaceFrame);
}

void TRyxPrint::DrawRadioButton(TCanvas* Canvas, const TRect& R, TRyxStrings* Items, Integer ItemIndex,
                                double AScaleX, double AScaleY) {
    if (!Canvas || !Items || Items->GetCount() == 0) return;
    TCustomRyxGrid::DrawRadioButton(Canvas, R, Items, ItemIndex,
                                    TPaperCellDevice(this, 0, 0, AScaleX, AScaleY, FPrintZoom));
}

bool TRyxPrint::DrawGraphic(TCanvas* Canvas, TCellInfo* Cell, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                            double AScaleX, double AScaleY) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas || !Cell) return false;
    TRect r = Cell->GetPrintRect();
    if (r.IsEmpty()) return false;
    r = {r.Left - SrcX, r.Top - SrcY, r.Right - SrcX, r.Bottom - SrcY};
    TRect drawn;
    return PaperPainter(DstX, DstY, AScaleX, AScaleY)
        ->PaintCellPicture(Canvas, PrintLook(Cell->GetRow(), Cell->GetCol(), FCellData.get()), r, drawn);
}

TCellType TRyxPrint::DrawEmptyCellGraphic(TCanvas* Canvas, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY,
                                          Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool& Replaced) {
    Replaced = false;
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas) return ctEdit;
    const TCellType kind = g->GetCellType(ARow, ACol);
    if (!g->Columns(ACol)) return kind;
    TRect r = g->GetCellPrintRect(ARow, ACol);
    r = {r.Left - SrcX, r.Top - SrcY, r.Right - SrcX, r.Bottom - SrcY};
    TRect drawn;
    Replaced = PaperPainter(DstX, DstY, AScaleX, AScaleY)
                   ->PaintCellPicture(Canvas, PrintLook(ARow, ACol, FCellData.get()), r, drawn);
    return kind;
}

}  // namespace tarvex
