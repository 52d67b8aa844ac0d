// The grid's entries to the outline of a cell or merged block, on its own canvas or a
// printer or metafile canvas through DrawPrn.
#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "RyxGrid.h"

namespace tarvex {

void TCustomRyxGrid::Rectangle(TCanvas* Canvas, const TRect& R, Integer CellIndex, Integer X, Integer Y, bool,
                               bool Monochrome, bool Selected, bool Focused, TColor BackColor) {
    TCellInfo* master = GetCellByIndex(CellIndex);
    if (!Canvas || !master) return;
    const bool onScreen = Canvas == FCanvas.get();
    TCellFrame f;
    f.Rect = R;
    f.Origin = TPoint{X + (onScreen ? 0 : FLeftMargin), Y + (onScreen ? 0 : FTopMargin)};
    f.Row = master->GetRow();
    f.Col = master->GetCol();
    f.Monochrome = Monochrome;
    f.Selected = Selected;
    f.Focused = Focused;
    f.BackColor = BackColor;
    f.Data = FCellData.get();
    PaintCellFrame(Canvas, f, TGridCellDevice(this), TCellPaintRules());
}

void TCustomRyxGrid::RectangleEmptyCell(TCanvas* Canvas, const TRect& R, Integer ARow, Integer ACol,
                                        bool KeepBottom, bool KeepTop, Integer, Integer, bool, bool Monochrome,
                                        bool Selected, bool, TColor) {
    TCellFrame f;
    f.Rect = R;
    f.Row = ARow;
    f.Col = ACol;
    f.Slot = true;
    f.KeepTop = KeepTop;
    f.KeepBottom = KeepBottom;
    f.Monochrome = Monochrome;
    f.Selected = Selected;
    f.Data = FCellData.get();
    PaintCellFrame(Canvas, f, TGridCellDevice(this), TCellPaintRules());
}

}  // namespace tarvex
