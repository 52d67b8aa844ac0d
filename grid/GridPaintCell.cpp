// The grid's entries to drawing one cell, on its own canvas or on a printer or metafile
// canvas: the position's override record asked for, then the grid's cell painter on the
// grid's own pixels by the grid's rules.
#include <memory>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "CellPainter.h"
#include "GridCellState.h"
#include "GridPaintSteps.h"
#include "RyxGrid.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

// Width, colour and style come from the canvas's current pen, so the caller must set the pen
// before asking for the line. A null canvas draws nothing.
void TGridCellDevice::Line(TCanvas* Canvas, TPoint A, TPoint B, Integer Side) const {
    if (!Canvas) return;
    TPen* pen = Canvas->GetPen();
    Stroke(Canvas, TPoint{X(A.X), Y(A.Y)}, TPoint{X(B.X), Y(B.Y)}, Side, pen->GetWidth(), pen->GetColor(),
           pen->GetStyle());
}

// Copies only when the mapped area overlaps the client rectangle. The comparisons are strict, so
// an area that merely touches an edge is skipped: with a client 800 wide, one starting at 800
// copies nothing.
void TCellDevice::BackGround(TCustomRyxGrid* Grid, TCanvas* Canvas, const TRect& Area, TPoint, bool Tint) const {
    const TRect r = Map(Area), client = Grid->GetClientRect();
    if (r.Left < client.Right && r.Right > client.Left && r.Top < client.Bottom && r.Bottom > client.Top)
        Grid->CopyBackGround(Canvas, r, r, Tint);
}

void TGridCellDevice::Rule(TCanvas* Canvas, TPoint A, TPoint B) const {
    Canvas->MoveTo(X(A.X), Y(A.Y));
    Canvas->LineTo(X(B.X), Y(B.Y));
}

// --- The grid's entries ----------------------------------------------------------------------------------

// X, Y are subtracted from the grid's drawing coordinates; the same holds for DrawFocusSelectCell and DrawEmptyCell.
bool TCustomRyxGrid::DrawCell(TCanvas* Canvas, TCellInfo* Cell, Integer X, Integer Y, bool Monochrome, bool) {
    if (!Canvas || !Cell) return false;
    const bool onScreen = Canvas == FCanvas.get();
    // An update bracket holds back only the grid's own canvas; a printer or metafile canvas is
    // still drawn.
    if (FUpdateCount > 0 && onScreen) return false;
    // A slot covered by a merge is replaced by its master, so whichever slot is asked for, the
    // whole block is drawn.
    TCellInfo* master = Cell->GetNeedDraw() ? Cell : PeekCell(Cell->GetMergeRow(), Cell->GetMergeCol());
    if (!master) return false;
    TCellPaint p;
    p.Canvas = Canvas;
    p.Row = master->GetRow();
    p.Col = master->GetCol();
    p.OnScreen = onScreen;
    p.Monochrome = Monochrome;
    // Focus on any slot of the block counts: a master at row 3 spanning 2 rows is focused for FRow
    // 3 or 4.
    p.Focused = onScreen && FRow >= p.Row && FRow <= p.Row + master->GetRows() - 1 && FCol >= p.Col &&
                FCol <= p.Col + master->GetCols() - 1;
    p.Selected = TCellState(*this).InMultiSelection(p.Row, p.Col) || p.Focused;
    p.Tint = p.Selected && onScreen;
    p.PaintBack = !Monochrome || onScreen;
    // One record is shared by all cells, so it is reset before the handler fills it; otherwise the
    // previous cell's overrides would carry over. Both steps must precede PaintOwnCell, which
    // resolves the look from this record.
    FCellData->Init();
    if (OnGetCellData) OnGetCellData(this, p.Row, p.Col, FCellData.get());
    p.CellRect = master->GetRect();
    p.CellRect.Offset(-X, -Y);
    // Off screen the margins are taken away too: with X 20 and a left margin of 10, a cell whose
    // left is 30 lands at 0.
    if (!onScreen) p.CellRect.Offset(-FLeftMargin, -FTopMargin);
    // An open editor follows its cell, for example while the grid scrolls.
    if (FEditors.GetEditorMode() && FEditors.EditorOnCell(FEditors.GetEditType(), p.Row, p.Col)) {
        // CellEditRect takes the column before the row, the reverse of most calls here.
        TRect r;
        FEditors.CellEditRect(p.Col, p.Row, r);
        FEditors.UpdateEditorPos(FEditors.GetEditType(), r);
    }
    // The same total shift that was taken from CellRect, 30 in that example.
    p.Origin = TPoint{X + (onScreen ? 0 : FLeftMargin), Y + (onScreen ? 0 : FTopMargin)};
    // A true result makes DrawTo abandon the rest of its pass, while DrawPrn ignores it.
    return TPaintSteps(*this).PaintOwnCell(p, master);
}

// The selected look is the caller's choice: the multi-selection is not consulted and focus does
// not add to it. Without a window handle nothing is drawn, but an update bracket does not hold
// this call back.
bool TCustomRyxGrid::DrawFocusSelectCell(TCanvas* Canvas, TCellInfo* Cell, bool Selected, Integer X, Integer Y) {
    if (!Canvas || !Cell || !HandleAllocated()) return false;
    TCellInfo* master = Cell->GetNeedDraw() ? Cell : PeekCell(Cell->GetMergeRow(), Cell->GetMergeCol());
    if (!master) return false;
    TCellPaint p;
    p.Canvas = Canvas;
    p.Row = master->GetRow();
    p.Col = master->GetCol();
    p.OnScreen = Canvas == FCanvas.get();
    p.Focused = FRow >= p.Row && FRow <= p.Row + master->GetRows() - 1 && FCol >= p.Col &&
                FCol <= p.Col + master->GetCols() - 1;
    p.Selected = Selected;
    p.Tint = Selected;
    p.HintAnywhere = true;
    FCellData->Init();
    if (OnGetCellData) OnGetCellData(this, p.Row, p.Col, FCellData.get());
    p.CellRect = master->GetRect();
    p.CellRect.Offset(-X, -Y);
    p.Origin = TPoint{X + (p.OnScreen ? 0 : FLeftMargin), Y + (p.OnScreen ? 0 : FTopMargin)};
    return TPaintSteps(*this).PaintOwnCell(p, master);
}

// Serves positions that have no cell object, so the rectangle comes from the grid and the look is
// resolved with a null master. Positions outside the grid are refused.
bool TCustomRyxGrid::DrawEmptyCell(TCanvas* Canvas, Integer ARow, Integer ACol, Integer X, Integer Y,
                                   bool Selected, bool Monochrome) {
    if (!Canvas || ErrorRowCol(ARow, ACol)) return false;
    TCellPaint p;
    p.Canvas = Canvas;
    p.Row = ARow;
    p.Col = ACol;
    p.OnScreen = Canvas == FCanvas.get();
    p.Monochrome = Monochrome;
    p.Focused = p.OnScreen && FRow == ARow && FCol == ACol;
    p.Selected = Selected || p.Focused;
    p.Tint = p.Selected && p.OnScreen;
    p.PaintBack = !Monochrome || p.OnScreen;
    FCellData->Init();
    if (OnGetCellData) OnGetCellData(this, ARow, ACol, FCellData.get());
    p.CellRect = GetCellRect(ARow, ACol);
    p.CellRect.Offset(-X, -Y);
    if (!p.OnScreen) p.CellRect.Offset(-FLeftMargin, -FTopMargin);
    return TPaintSteps(*this).PaintOwnCell(p, nullptr);
}

bool TCustomRyxGrid::TPaintSteps::PaintOwnCell(TCellPaint& P, TCellInfo* Master) {
    TCellLook look;
    look.Resolve(&G, Master, P.Row, P.Col, G.FCellData.get());
    // The look lives in this call's frame, so P.Look must not be used after the return.
    P.Look = &look;
    P.Data = G.FCellData.get();
    return Painter().PaintCell(P);
}

TCellPainter& TCustomRyxGrid::TPaintSteps::Painter() {
    if (!G.FPainter) {
        // Both objects are made at the first draw and kept. The device comes first because the
        // painter is constructed on it, and only FPainter is tested, so the two belong together.
        G.FPaintDevice = std::make_unique<TGridCellDevice>(&G);
        G.FPainter = std::make_unique<TCellPainter>(&G, *G.FPaintDevice, TCellPaintRules());
    }
    return *G.FPainter;
}

bool TCustomRyxGrid::TPaintSteps::FocusCellFilled() const {
    return G.FMultiSelBegin.Row == -1 && G.IsSelectionActive();
}

}  // namespace tarvex
