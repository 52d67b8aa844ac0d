// Immediate repaints on the grid's own canvas: the cells whose selected state changes while
// a block is dragged, the focus look moving from cell to cell, the selection's rectangle,
// the grid's line routine with wide and broken pens, and the XOR feedback line.
#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/ObjList.h"
#include "CellPainter.h"
#include "GridPaintSteps.h"
#include "RyxGrid.h"
#include "../platform/user/User.h"
#include "../platform/user/VirtualKeys.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

namespace {

// A Min.Row of -1 marks "no block" and holds no cell; both corners count as inside.
bool InBlock(const TRowCol& Min, const TRowCol& Max, Integer ARow, Integer ACol) {
    return Min.Row != -1 && ARow >= Min.Row && ARow <= Max.Row && ACol >= Min.Col && ACol <= Max.Col;
}

// The far corner of a cell's merged span; the position itself without a cell object.
TRowCol FarCorner(TCellInfo* Cell, Integer ARow, Integer ACol) {
    // A cell at row 2 spanning 3 rows ends at 2 + 3 - 1 = row 4.
    if (!Cell) return RowCol(ARow, ACol);
    return RowCol(Cell->GetRow() + Cell->GetRows() - 1, Cell->GetCol() + Cell->GetCols() - 1);
}

}  // namespace

// Stretches the dragged block from the anchor to the hovered cell and repaints the cells that left
// it, then those that joined. A position outside the grid changes nothing, so the block keeps its
// last valid extent.
void TCustomRyxGrid::DrawSelection(TCellInfo* Cell, Integer ARow, Integer ACol) {
    if (ErrorRowCol(ARow, ACol)) return;
    // Without an anchor no drag is under way.
    if (ErrorRowCol(OldMoveSelRowCol.Row, OldMoveSelRowCol.Col)) return;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    FOldSelectionArea.Row2 = ARow;
    FOldSelectionArea.Col2 = ACol;

    const TRowCol hovered = FarCorner(Cell, ARow, ACol);
    const TRowCol anchor = FarCorner(PeekCell(OldMoveSelRowCol.Row, OldMoveSelRowCol.Col), OldMoveSelRowCol.Row,
                                     OldMoveSelRowCol.Col);
    // The block must cover the anchor's whole merged span, so the anchor enters with both its own
    // position and its far corner. Anchor (5,5) merged 2 by 2 has far corner (6,6); with a plain
    // cell hovered at (2,7), rows 2 to 5 first grow to 2 to 6, and columns become 5 to 7.
    TRowCol lo = RowCol(std::min(hovered.Row, OldMoveSelRowCol.Row), std::min(hovered.Col, OldMoveSelRowCol.Col));
    TRowCol hi = RowCol(std::max(hovered.Row, OldMoveSelRowCol.Row), std::max(hovered.Col, OldMoveSelRowCol.Col));
    lo = RowCol(std::min(lo.Row, anchor.Row), std::min(lo.Col, anchor.Col));
    hi = RowCol(std::max(hi.Row, anchor.Row), std::max(hi.Col, anchor.Col));
    const TCellArea a = InternalGetSelection(lo.Row, lo.Col, hi.Row, hi.Col);
    MinMoveSelRowCol = RowCol(a.Row1, a.Col1);
    MaxMoveSelRowCol = RowCol(a.Row2, a.Col2);
    FMultiSelBegin = MinMoveSelRowCol;
    FMultiSelEnd = MaxMoveSelRowCol;

    // The passes below still compare with the previous block, so the new one may replace it only
    // on leaving. A destructor does this on each return from here on, also without a window handle
    // or when painting stops early; the next move then starts from the right block.
    struct TRemember {
        TCustomRyxGrid* G;
        ~TRemember() {
            G->OldMinMoveSelRowCol = G->MinMoveSelRowCol;
            G->OldMaxMoveSelRowCol = G->MaxMoveSelRowCol;
        }
    } remember{this};
    if (!HandleAllocated()) return;

    // Region by region, the same split as the full paint, so frozen parts stay in place.
    const bool fixRows = CheckFixRowCount(), fixCols = CheckFixColCount();
    const TCellArea corner{0, 0, FFixRightBottom.Row, FFixRightBottom.Col};
    const TCellArea rows{0, FLeftTop.Col, FFixRightBottom.Row, FRightBottom.Col};
    const TCellArea cols{FLeftTop.Row, 0, FRightBottom.Row, FFixRightBottom.Col};
    const TCellArea body{FLeftTop.Row, FLeftTop.Col, FRightBottom.Row, FRightBottom.Col};
    TPaintSteps steps(*this);
    // Leaving cells go first, then entering ones. Shrinking rows 2-5 to 2-4 repaints row 5
    // unselected in the first pass. With an unchanged block the first pass has nothing to do, but
    // the second still runs for the focus cell and, with Ctrl held, the body.
    for (const bool leaving : {true, false}) {
        if (leaving && OldMinMoveSelRowCol == MinMoveSelRowCol && OldMaxMoveSelRowCol == MaxMoveSelRowCol) continue;
        if (fixRows && fixCols && !steps.RepaintSelectionRegion(corner, leaving, ctrl, false)) return;
        if (fixRows && !steps.RepaintSelectionRegion(rows, leaving, ctrl, false)) return;
        if (fixCols && !steps.RepaintSelectionRegion(cols, leaving, ctrl, false)) return;
        if (!steps.RepaintSelectionRegion(body, leaving, ctrl, true)) return;
    }
}

// Paints the part of the old block (Leaving) or the new one that lies in Region. False means a
// cell's drawing asked to stop, and DrawSelection then gives up the remaining regions and passes
// too.
bool TCustomRyxGrid::TPaintSteps::RepaintSelectionRegion(const TCellArea& Region, bool Leaving, bool Ctrl, bool Body) {
    const TRowCol& from = Leaving ? G.OldMinMoveSelRowCol : G.MinMoveSelRowCol;
    const TRowCol& to = Leaving ? G.OldMaxMoveSelRowCol : G.MaxMoveSelRowCol;
    if (from.Row == -1 || to.Row == -1) return true;
    // Block, region and grid are intersected: block rows 1-9 in a region of rows 4-7 give 4-7.
    // Without overlap r1 exceeds r2 and the loops do not run.
    const Integer r1 = std::max({from.Row, Region.Row1, 0}), r2 = std::min({to.Row, Region.Row2, G.FRows - 1});
    const Integer c1 = std::max({from.Col, Region.Col1, 0}), c2 = std::min({to.Col, Region.Col2, G.FCols - 1});
    TCanvas* canvas = G.GetCanvas();
    for (Integer r = r1; r <= r2; ++r)
        for (Integer c = c1; c <= c2; ++c) {
            // Cells in both blocks keep their look and are skipped, which keeps a drag from
            // repainting the whole block at each move. The entering pass makes two exceptions: the
            // focus cell, and the body's cells while Ctrl is down.
            if (Leaving) {
                if (InBlock(G.MinMoveSelRowCol, G.MaxMoveSelRowCol, r, c)) continue;
            } else if (!(r == G.FRow && c == G.FCol) && !(Ctrl && Body) &&
                       InBlock(G.OldMinMoveSelRowCol, G.OldMaxMoveSelRowCol, r, c)) {
                continue;
            }
            const bool selected = !Leaving;
            TCellInfo* cell = G.PeekCell(r, c);
            const bool stop = cell ? G.DrawFocusSelectCell(canvas, cell, selected, 0, 0)
                                   : G.DrawEmptyCell(canvas, r, c, 0, 0, selected, false);
            if (stop) return false;
        }
    return true;
}

// Takes the focus look off the cell that had it last, then draws it on the current one if nothing
// rules that out. FSaveIndex carries the drawn cell from one call to the next, -1 for none.
void TCustomRyxGrid::DrawFocusRect(TCanvas* Canvas) {
    if (!HandleAllocated() || !Canvas) return;
    if (FSaveIndex != -1 && FCols > 0) {
        // The index is row * FCols + column: with 10 columns, 37 is row 3, column 7. FCols above 0
        // also guards the division.
        const Integer r = FSaveIndex / FCols, c = FSaveIndex % FCols;
        if (!(r == FRow && c == FCol) && !ErrorRowCol(r, c)) {
            if (TCellInfo* cell = PeekCell(r, c)) UpdateCell(Canvas, cell, 0, 0, false, false);
            else UpdateEmptyCell(Canvas, r, c, 0, 0, false, false);
        }
    }
    // Cleared before the checks below, so that when one of them returns, no cell is remembered as
    // bearing the focus look.
    FSaveIndex = -1;
    if (FRow < 0 || FCol < 0 || ErrorRowCol(FRow, FCol)) return;
    if (FOptions.Contains(agoRowSelect) || FUpdateCount > 0 || InUpdate || GetEditorMode()) return;
    if (!CellCanSetFocus(FRow * FCols + FCol, false)) return;

    TCellInfo* cell = PeekCell(FRow, FCol);
    // A cell covered by a merge does not draw itself; the visibility tests below need the span of
    // the merge's master cell instead.
    TCellInfo* master = cell && !cell->GetNeedDraw() ? PeekCell(cell->GetMergeRow(), cell->GetMergeCol()) : cell;
    const Integer r1 = master ? master->GetRow() : FRow, c1 = master ? master->GetCol() : FCol;
    const TRowCol far = FarCorner(master, FRow, FCol);
    // Skips a focus cell scrolled wholly under the frozen rows, which would otherwise be painted
    // over them. With 2 frozen rows and row 10 the first scrolled one, a span of rows 7-9 is
    // skipped, while 8-10 still shows its last row.
    if (CheckFixRowCount() && r1 > FFixRowCount - 1 && far.Row < FLeftTop.Row) return;
    if (!FInvalidating && CheckFixColCount() && c1 > FFixColCount - 1 && far.Col < FLeftTop.Col) return;

    // An open in-place editor holds the focus and draws the cell itself.
    if (TCustomForm* form = GetTopParentForm(this))
        if (TWinControl* active = form->GetActiveControl(); active && active->GetParent() == this) return;

    if (cell) UpdateCell(Canvas, cell, 0, 0, false, false);
    else UpdateEmptyCell(Canvas, FRow, FCol, 0, 0, true, false);
    FSaveIndex = FRow * FCols + FCol;
    DrawPagesLine(Canvas);
}

// The rectangle of the selected block, or of the focus cell when there is no block; empty when the
// focus lies outside the grid.
TRect TCustomRyxGrid::GetSelRect() {
    TCellArea b;
    if (FMultiSelBegin.Row != -1) {
        b = {FMultiSelBegin.Row, FMultiSelBegin.Col, FMultiSelEnd.Row, FMultiSelEnd.Col};
    } else {
        if (ErrorRowCol(FRow, FCol)) return TRect{};
        b = {FRow, FCol, FRow, FCol};
    }
    // The part scrolled away under the frozen lines is not on screen.
    if (CheckFixRowCount() && b.Row1 >= FFixRowCount) b.Row1 = std::max(b.Row1, FLeftTop.Row);
    // With 1 frozen column and column 6 the first scrolled one, a block from column 3 starts at 6,
    // but one from column 0 keeps its start because frozen columns stay in view.
    if (CheckFixColCount() && b.Col1 >= FFixColCount) b.Col1 = std::max(b.Col1, FLeftTop.Col);
    return RegionRect(b.Row1, b.Col1, b.Row2, b.Col2);
}

// Only the pen's width, colour and style are read; the painter's device does the stroke, with Side
// passed on to it.
void TCustomRyxGrid::LineTo(TCanvas* Canvas, TPoint P1, TPoint P2, Integer Side) {
    if (!Canvas) return;
    TPen* pen = Canvas->GetPen();
    TPaintSteps(*this).Painter().Device().Stroke(Canvas, P1, P2, Side, pen->GetWidth(), pen->GetColor(),
                                                 pen->GetStyle());
}

// XOR undoes itself: a second call with the same points and brush colour restores the pixels, so a
// moving line is erased by drawing it again before it is drawn elsewhere.
void TCustomRyxGrid::DrawMovingLine(const TPoint& P1, const TPoint& P2) {
    if (!HandleAllocated()) return;
    TCanvas* canvas = GetCanvas();
    // XOR with black leaves a pixel unchanged, so the line shows through the gaps between the
    // dots, which are filled with the brush colour only while the brush is solid.
    canvas->GetBrush()->SetStyle(bsSolid);
    TPen keep;
    keep.Assign(canvas->GetPen());
    TPen* pen = canvas->GetPen();
    pen->SetStyle(psDot);
    pen->SetMode(pmXor);
    pen->SetWidth(1);
    pen->SetColor(clBlack);
    canvas->MoveTo(P1.X, P1.Y);
    canvas->LineTo(P2.X, P2.Y);
    // The canvas's pen is shared with the other drawing, which would go on in dotted XOR without
    // this.
    pen->Assign(&keep);
}

}  // namespace tarvex
