// The grid's entries to the outline of a cell or merged block, on its own canvas or a
// printer or metafile canvas through DrawPrn.
#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "CellPainter.h"
#include "GridPaintSteps.h"
#include "RyxGrid.h"

namespace tarvex {

// The outline is painted from the cell that CellIndex resolves to, so the row and column come from
// that cell and not from the caller. A null canvas or an index without a cell draws nothing.
void TCustomRyxGrid::Rectangle(TCanvas* Canvas, const TRect& R, Integer CellIndex, Integer X, Integer Y, bool,
                               bool Monochrome, bool Selected, bool Focused, TColor BackColor) {
    TCellInfo* master = GetCellByIndex(CellIndex);
    if (!Canvas || !master) return;
    const bool onScreen = Canvas == FCanvas.get();
    TCellPainter::TCellFrame f;
    f.Rect = R;
    // Only a canvas other than the grid's own is shifted by the margins: X = 10 with FLeftMargin =
    // 20 gives 30 there, but stays 10 on screen.
    f.Origin = TPoint{X + (onScreen ? 0 : FLeftMargin), Y + (onScreen ? 0 : FTopMargin)};
    f.Row = master->GetRow();
    f.Col = master->GetCol();
    f.Monochrome = Monochrome;
    f.Selected = Selected;
    f.Focused = Focused;
    f.BackColor = BackColor;
    f.Data = FCellData.get();
    TPaintSteps(*this).Painter().PaintCellFrame(Canvas, f);
}

// Outlines a position that has no cell record: the caller names the row and column, and Slot marks
// the frame as such.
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
    TPaintSteps(*this).Painter().PaintCellFrame(Canvas, f);
}

// --- Colours behind switched-off sides ------------------------------------------------------------

TColor TCustomRyxGrid::TPaintSteps::NeighbourDrawColor(Integer ARow, Integer ACol, bool& Valid) {
    // Outside the grid the answer is clNone with Valid false, so callers must test Valid before
    // using the colour.
    Valid = !G.ErrorRowCol(ARow, ACol);
    if (!Valid) return clNone;
    if (TCellInfo* c = G.PeekCell(ARow, ACol)) {
        // A cell covered by a merge takes the colour of the block's master, or its own when no
        // master is found.
        TCellInfo* m = c->GetNeedDraw() ? c : G.PeekCell(c->GetMergeRow(), c->GetMergeCol());
        return G.GetCellDrawColor(m ? m : c);
    }
    TColor color = G.GetCellBackColor(ARow, ACol);
    const TRowInfo* r = G.GetRowInfo(ARow);
    if (G.OnDrawCellColor && r && r->RowType == 0) G.OnDrawCellColor(&G, ARow, ACol, color);
    return color;
}

TColor TCustomRyxGrid::TPaintSteps::PositionDrawColor(Integer ARow, Integer ACol, const TCellData* Data) {
    if (!Data && G.OnGetCellData) {
        // The record is shared between calls, so it is cleared first; otherwise attributes set for
        // an earlier position would carry over.
        G.FTempCellData->Init();
        G.OnGetCellData(&G, ARow, ACol, G.FTempCellData.get());
        Data = G.FTempCellData.get();
    }
    // An override's back colour wins outright: OnDrawCellColor is not asked.
    if (Data && Data->TestSet(cdBackColor)) return Data->GetBackColor();
    const TCellInfo* cell = G.PeekCell(ARow, ACol);
    TColor color = cell ? cell->GetBackColor() : G.GetCellBackColor(ARow, ACol);
    const TRowInfo* row = G.GetRowInfo(ARow);
    if (G.OnDrawCellColor && row && row->RowType == 0) G.OnDrawCellColor(&G, ARow, ACol, color);
    return color;
}

}  // namespace tarvex
