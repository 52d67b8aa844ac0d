// The grid's entries to the outline of a cell or merged block, on its own canvas or a
// printer or metafile canvas through DrawPrn.
#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "CellPainter.h"
#include "RyxGrid.h"

namespace tarvex {

void TCustomRyxGrid::Rectangle(TCanvas* Canvas, const TRect& R, Integer CellIndex, Integer X, Integer Y, bool,
                               bool Monochrome, bool Selected, bool Focused, TColor BackColor) {
    TCellInfo* master = GetCellByIndex(CellIndex);
    if (!Canvas || !master) return;
    const bool onScreen = Canvas == FCanvas.get();
    TCellPainter::TCellFrame f;
    f.Rect = R;
    f.Origin = TPoint{X + (onScreen ? 0 : FLeftMargin), Y + (onScreen ? 0 : FTopMargin)};
    f.Row = master->GetRow();
    f.Col = master->GetCol();
    f.Monochrome = Monochrome;
    f.Selected = Selected;
    f.Focused = Focused;
    f.BackColor = BackColor;
    f.Data = FCellData.get();
    Painter().PaintCellFrame(Canvas, f);
}

void TCustomRyxGrid::RectangleEmptyCell(TCanvas* Canvas, const TRect& R, Integer ARow, Integer ACol,
                                        bool KeepBottom, bool KeepTop, Integer, Integer, bool, bool Monochrome,
                                        bool Selected, bool, TColor) {
    TCellPainter::TCellFrame f;
    f.Rect = R;
    f.Row = ARow;
    f.Col = ACol;
    f.Slot = true;
    f.KeepTop = KeepTop;
    f.KeepBottom = KeepBottom;
    f.Monochrome = Monochrome;
    f.Selected = Selected;
    f.Data = FCellData.get();
    Painter().PaintCellFrame(Canvas, f);
}

// --- Colours behind switched-off sides ------------------------------------------------------------

TColor TCustomRyxGrid::NeighbourDrawColor(Integer ARow, Integer ACol, bool& Valid) {
    Valid = !ErrorRowCol(ARow, ACol);
    if (!Valid) return clNone;
    if (TCellInfo* c = PeekCell(ARow, ACol)) {
        TCellInfo* m = c->GetNeedDraw() ? c : PeekCell(c->GetMergeRow(), c->GetMergeCol());
        return GetCellDrawColor(m ? m : c);
    }
    TColor color = GetCellBackColor(ARow, ACol);
    const TRowInfo* r = GetRowInfo(ARow);
    if (OnDrawCellColor && r && r->RowType == 0) OnDrawCellColor(this, ARow, ACol, color);
    return color;
}

TColor TCustomRyxGrid::PositionDrawColor(Integer ARow, Integer ACol, const TCellData* Data) {
    if (!Data && OnGetCellData) {
        FTempCellData->Init();
        OnGetCellData(this, ARow, ACol, FTempCellData.get());
        Data = FTempCellData.get();
    }
    if (Data && Data->TestSet(cdBackColor)) return Data->GetBackColor();
    const TCellInfo* cell = PeekCell(ARow, ACol);
    TColor color = cell ? cell->GetBackColor() : GetCellBackColor(ARow, ACol);
    const TRowInfo* row = GetRowInfo(ARow);
    if (OnDrawCellColor && row && row->RowType == 0) OnDrawCellColor(this, ARow, ACol, color);
    return color;
}

}  // namespace tarvex
