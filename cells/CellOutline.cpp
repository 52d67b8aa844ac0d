// Repainting what a removed thick frame left outside the cell: the strip outside the
// sheet at the grid's edge, the neighbours across each marked side and the diagonal
// neighbours at the corners.
#include "CellInfo.h"
#include "ObjList.h"
#include "../grid/RyxGrid.h"

namespace tarvex {

void TCellInfo::RepaintPosition(Integer ARow, Integer ACol) {
    TCustomRyxGrid* g = FOwner;
    if (g->ErrorRowCol(ARow, ACol)) return;
    TCanvas* canvas = g->GetCanvas();
    if (TCellInfo* c = g->PeekCell(ARow, ACol)) g->UpdateCell(canvas, c, 0, 0, false, false);
    else g->UpdateEmptyCell(canvas, ARow, ACol, 0, 0, g->Selected(ARow, ACol), false);
}

void TCellInfo::DrawOutCell() {
    TCustomRyxGrid* g = FOwner;
    if (!FData || !g->HandleAllocated()) return;
    static constexpr TCellBits marks[4] = {cbLeftLineR, cbTopLineR, cbRightLineR, cbBottomLineR};
    const Integer lastRow = g->GetRows() - 1, lastCol = g->GetCols() - 1;
    const bool onEdge[4] = {FCol == 0, FRow == 0, FCol == lastCol, FRow == lastRow};

    // Outer edges: the strip just outside the sheet, then the cells along that edge.
    for (int side = 0; side < 4; ++side) {
        if (!FData->GetBool(marks[side]) || !onEdge[side]) continue;
        auto corner = [&](Integer r, Integer c) {
            TCellInfo* cell = g->PeekCell(r, c);
            return cell ? cell->GetRect() : g->GetCellRect(r, c);
        };
        const TRect tl = corner(0, 0), tr = corner(0, lastCol), bl = corner(lastRow, 0), br = corner(lastRow, lastCol);
        TCanvas* canvas = g->GetCanvas();
        canvas->GetPen()->SetColor(g->GetColor());
        canvas->GetPen()->SetWidth(3);
        switch (side) {
            case 0: g->LineTo(canvas, Point(tl.Left - 2, tl.Top - 2), Point(bl.Left - 2, bl.Bottom + 2), 1); break;
            case 1: g->LineTo(canvas, Point(tl.Left - 2, tl.Top - 2), Point(tr.Right + 2, tr.Top - 2), 2); break;
            case 2: g->LineTo(canvas, Point(tr.Right + 2, tr.Top - 2), Point(br.Right + 2, br.Bottom + 2), 3); break;
            default: g->LineTo(canvas, Point(bl.Left - 2, bl.Bottom + 2), Point(br.Right + 2, br.Bottom + 2), 4); break;
        }
        if (side == 0 || side == 2)
            for (Integer r = g->GetTopRow(); r <= g->GetBottomRow(); ++r) RepaintPosition(r, FCol);
        else
            for (Integer c = g->GetLeftCol(); c <= g->GetRightCol(); ++c) RepaintPosition(FRow, c);
    }

    bool any = false;
    for (const TCellBits& m : marks) any = any || FData->GetBool(m);
    if (!any) return;

    // The neighbour across Side of the cell at Index (stepping over a merged neighbour).
    auto across = [&](Integer Index, int Side) -> Integer {
        if (Index < 0) return -1;
        if (TCellInfo* c = g->GetCellByIndex(Index)) {
            switch (Side) {
                case 0: return c->LeftCell();
                case 1: return c->TopCell();
                case 2: return c->RightCell();
                default: return c->BottomCell();
            }
        }
        switch (Side) {
            case 0: return LeftCellByIndex(Index);
            case 1: return TopCellByIndex(Index);
            case 2: return RightCellByIndex(Index);
            default: return BottomCellByIndex(Index);
        }
    };
    auto repaintIndex = [&](Integer Index) {
        if (Index >= 0) RepaintPosition(g->GetRowByIndex(Index), g->GetColByIndex(Index));
    };

    // Diagonal neighbours: above the left one, right of the upper one, below the right one,
    // left of the lower one.
    repaintIndex(across(LeftCell(), 1));
    repaintIndex(across(TopCell(), 2));
    repaintIndex(across(RightCell(), 3));
    repaintIndex(across(BottomCell(), 0));

    const Integer rows = GetRows(), cols = GetCols();
    for (int side = 0; side < 4; ++side) {
        if (!FData->GetBool(marks[side])) continue;
        const Integer count = (side == 0 || side == 2) ? rows : cols;
        for (Integer i = 0; i < count; ++i) {
            Integer r, c;
            switch (side) {
                case 0: r = FRow + i; c = FCol; break;
                case 1: r = FRow; c = FCol + i; break;
                case 2: r = FRow + i; c = FCol + cols - 1; break;
                default: r = FRow + rows - 1; c = FCol + i; break;
            }
            if (g->ErrorRowCol(r, c)) continue;
            repaintIndex(across(r * g->GetCols() + c, side));
        }
        FData->SetBool(marks[side], false);
    }
}

}  // namespace tarvex
