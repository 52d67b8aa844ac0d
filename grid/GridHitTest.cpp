// From a client point to a cell: the hit tests of the mouse, the cursor and hints, the
// title panels, and the master of a covered cell. Right and bottom edges belong to the
// next cell; frozen rows and columns are looked through first.
#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/ObjList.h"
#include "GridScrolling.h"
#include "RyxGrid.h"

namespace tarvex {

namespace {

// The row and column under P: among the frozen ones first, then among all.
void FindRowCol(const TCustomRyxGrid* G, const TPoint& P, Integer& ARow, Integer& ACol) {
    ARow = -1;
    if (G->CheckFixRowCount())
        ARow = TCustomRyxGrid::TScrolling::GetFirstCell(*G, P.Y, false, 0, G->GetFixRowCount() - 1);
    if (ARow < 0) ARow = TCustomRyxGrid::TScrolling::GetFirstCell(*G, P.Y, false, -1, -1);
    ACol = -1;
    if (G->CheckFixColCount())
        ACol = TCustomRyxGrid::TScrolling::GetFirstCell(*G, P.X, true, 0, G->GetFixColCount() - 1);
    if (ACol < 0) ACol = TCustomRyxGrid::TScrolling::GetFirstCell(*G, P.X, true, -1, -1);
}

}  // namespace

// The rectangle of a slot: its cell's area when the cell exists.
static TRect SlotRect(const TCustomRyxGrid* G, Integer ARow, Integer ACol) { return G->AnchorRect(ARow, ACol); }

// Clamps P into the sheet when Clamp; answers the first slot's position when P lies in its
// rectangle, else finds the row and column. False when nothing is under P.
static bool LocatePoint(const TCustomRyxGrid* G, TPoint P, bool Clamp, Integer& ARow, Integer& ACol) {
    ARow = ACol = -1;
    if (G->GetCellCount() <= 0 || G->GetRows() <= 0 || G->GetCols() <= 0) return false;
    const TRect r0 = SlotRect(G, 0, 0);
    if (Clamp) {
        P.X = std::max(P.X, r0.Left);
        P.Y = std::max(P.Y, r0.Top);
    }
    if (r0.Contains(P)) {
        ARow = ACol = 0;
        return true;
    }
    if (Clamp) {
        const TRect rn = SlotRect(G, G->GetRows() - 1, G->GetCols() - 1);
        P.X = std::min(P.X, rn.Right);
        P.Y = std::min(P.Y, rn.Bottom);
    }
    Integer r, c;
    FindRowCol(G, P, r, c);
    if (r < 0 || c < 0) return false;
    ARow = r;
    ACol = c;
    return true;
}

/// \details A point off the sheet counts as its nearest cell; the position found lands in ARow and ACol; nil for an
/// untouched position.
TCellInfo* TCustomRyxGrid::InternalCellFromPoint(const TPoint& P, Integer& ARow, Integer& ACol) {
    if (!LocatePoint(this, P, true, ARow, ACol)) return nullptr;
    TCellInfo* cell = PeekCell(ARow, ACol);
    if (cell && !cell->GetNeedDraw() && !ErrorRowCol(cell->GetMergeRow(), cell->GetMergeCol())) {
        ARow = cell->GetMergeRow();
        ACol = cell->GetMergeCol();
        cell = PeekCell(ARow, ACol);
    }
    return cell;
}

/// \details A covered cell answers its master. Nil when the grid has no cells.
TCellInfo* TCustomRyxGrid::CellFromPoint(const TPoint& P) {
    Integer r, c;
    if (!LocatePoint(this, P, true, r, c)) return nullptr;
    TCellInfo* cell = Cells(r, c);
    if (cell && !cell->GetNeedDraw() && !ErrorRowCol(cell->GetMergeRow(), cell->GetMergeCol()))
        cell = Cells(cell->GetMergeRow(), cell->GetMergeCol());
    return cell;
}

TCellInfo* TCustomRyxGrid::TScrolling::HintCellFromPoint(TCustomRyxGrid& G, const TPoint& P, Integer& ARow,
                                                         Integer& ACol) {
    if (!LocatePoint(&G, P, false, ARow, ACol)) return nullptr;
    TCellInfo* cell = G.PeekCell(ARow, ACol);
    if (cell && !cell->GetNeedDraw() && !G.ErrorRowCol(cell->GetMergeRow(), cell->GetMergeCol())) {
        ARow = cell->GetMergeRow();
        ACol = cell->GetMergeCol();
        cell = G.PeekCell(ARow, ACol);
    }
    return cell;
}

bool TCustomRyxGrid::PeekCell(const TPoint& P) {
    Integer r, c;
    return InternalCellFromPoint(P, r, c) != nullptr;
}

/// \details Other positions stay.
void TCustomRyxGrid::GetRealRowCol(Integer& ARow, Integer& ACol) const {
    TCellInfo* cell = PeekCell(ARow, ACol);
    if (!cell || cell->GetNeedDraw() || ErrorRowCol(cell->GetMergeRow(), cell->GetMergeCol())) return;
    const Integer r = cell->GetMergeRow(), c = cell->GetMergeCol();
    ARow = r;
    ACol = c;
}

/// \details ARow and ACol are (-1, -1) when the grid has no cells.
void TCustomRyxGrid::RealCellFromPoint(const TPoint& Point, Integer& ARow, Integer& ACol) {
    ARow = ACol = -1;
    if (GetCellCount() <= 0 || FRows <= 0 || FCols <= 0) return;
    const TRect r0 = SlotRect(this, 0, 0), rn = SlotRect(this, FRows - 1, FCols - 1);
    const TPoint p{std::clamp(Point.X, r0.Left, std::max(r0.Left, rn.Right)),
                   std::clamp(Point.Y, r0.Top, std::max(r0.Top, rn.Bottom))};
    Integer r, c;
    FindRowCol(this, p, r, c);
    if (r >= 0 && c >= 0) {
        ARow = r;
        ACol = c;
    }
}

}  // namespace tarvex
