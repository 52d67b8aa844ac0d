// Merged areas and frozen parts of the sheet: merging a block, the list of merge masters
// and its repair, splitting the areas that rows or columns being deleted or moved cut
// through, re-applying a cell's borders to its neighbours, the fixed rows and columns with
// the part of them on screen, the title and footer row counts and the two resize anchors.
#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "GridScrolling.h"
#include "GridStructureSteps.h"
#include "GridUpdateHold.h"
#include "RyxGrid.h"
#include "../platform/rtl/OwnedList.h"
#include "../platform/user/Paint.h"

namespace tarvex {

// --- Merging -----------------------------------------------------------------------------------

/// \details A selection is widened over the merged cell. An invalid, reversed or 1 x 1 block is left alone. A master's
/// TCellInfo::SetRows(1) and SetCols(1) undo it.
void TCustomRyxGrid::MergeCells(Integer ARow1, Integer ACol1, Integer ARow2, Integer ACol2) {
    if (FRows <= 0 || FCols <= 0 || ARow1 > ARow2 || ACol1 > ACol2) return;
    if (ErrorRowCol(ARow1, ACol1) || ErrorRowCol(ARow2, ACol2)) return;
    if (ARow1 == ARow2 && ACol1 == ACol2) return;
    TCellInfo* master = Cells(ARow1, ACol1);
    master->SetRows(ARow2 - ARow1 + 1);
    master->SetCols(ACol2 - ACol1 + 1);
    if (FMultiSelBegin.Row == -1) return;
    const TCellArea a = InternalGetSelection(FMultiSelBegin.Row, FMultiSelBegin.Col, FMultiSelEnd.Row, FMultiSelEnd.Col);
    if (FRow < a.Row1 || FRow > a.Row2 || FCol < a.Col1 || FCol > a.Col2) {
        FRow = a.Row1;
        FCol = a.Col1;
        FFocusIndex = FRow * FCols + FCol;
    }
    FMultiSelBegin = RowCol(a.Row1, a.Col1);
    FMultiSelEnd = RowCol(a.Row2, a.Col2);
    MinMoveSelRowCol = FMultiSelBegin;
    MaxMoveSelRowCol = FMultiSelEnd;
    State = gsSelection;
    if (FUpdateCount == 0 && GetVisible() && HandleAllocated()) {
        SendMessage(FHandle, WM_SETREDRAW, 1, 0);
        Invalidate();
    }
}

void TCustomRyxGrid::MergeSelection() {
    if (FMultiSelBegin.Row == -1 || FMultiSelBegin.Col == -1 || FMultiSelEnd.Row == -1 || FMultiSelEnd.Col == -1)
        return;
    MergeCells(FMultiSelBegin.Row, FMultiSelBegin.Col, FMultiSelEnd.Row, FMultiSelEnd.Col);
}

// --- The merge list --------------------------------------------------------------------------------

void TCustomRyxGrid::AddMergeCell(TCellInfo* Cell) { FMergeCells->Add(Cell); }

void TCustomRyxGrid::DeleteMergeCell(TCellInfo* Cell) {
    if (FMergeCells) FMergeCells->Remove(Cell);
}

void TCustomRyxGrid::CalMergeCell() {
    for (Integer i = FMergeCells->GetCount() - 1; i >= 0; --i) {
        if (i >= FMergeCells->GetCount()) continue;
        auto* m = FMergeCells->Get(i);
        if (!m || (m->GetRows() < 2 && m->GetCols() < 2)) {
            FMergeCells->Delete(i);
            continue;
        }
        m->SetCols(m->GetCols());
        m->SetRows(m->GetRows());
    }
}

Integer TCustomRyxGrid::GetMergeCount() const { return FMergeCells ? FMergeCells->GetCount() : 0; }

/// \details Index is the area's place in the list of masters.
TCellInfo* TCustomRyxGrid::GetMergeCell(Integer Index) const { return FMergeCells ? FMergeCells->Get(Index) : nullptr; }

// --- Areas cut by rows or columns that go -------------------------------------------------------------

// Makes the cell at (R, C) the master of a Rows x Cols part of a cut area, written into the
// records directly: the merge list repair re-marks everything once afterwards.
void TCustomRyxGrid::TStructureSteps::MakePartMaster(Integer R, Integer C, Integer Rows, Integer Cols) {
    TCellInfo* master = G.Cells(R, C);
    if (!master) return;
    G.FMergeCells->Forget();
    master->CheckNil();
    TCellRec& m = *master->GetData();
    m.FRows = static_cast<uint32_t>(Rows);
    m.FCols = static_cast<uint32_t>(Cols);
    m.SetBool(cbNeedDraw, true);
    m.FMergeRow = m.FMergeCol = -1;
    if (Rows > 1 || Cols > 1) G.AddMergeCell(master);
    for (Integer j = 0; j < Rows; ++j)
        for (Integer k = 0; k < Cols; ++k) {
            if ((j == 0 && k == 0) || G.ErrorRowCol(R + j, C + k)) continue;
            TCellInfo* cell = G.Cells(R + j, C + k);
            cell->CheckNil();
            TCellRec& d = *cell->GetData();
            d.SetBool(cbNeedDraw, false);
            d.FMergeRow = R;
            d.FMergeCol = C;
        }
}

void TCustomRyxGrid::DelRowOfMergeCell(Integer ARow, Integer Count) {
    if (!FMergeCells || Count < 1 || ErrorRow(ARow)) return;
    FMergeCells->Forget();
    Count = std::min(Count, FRows - ARow);
    const Integer after = ARow + Count;   // the first row past the range
    for (Integer i = FMergeCells->GetCount() - 1; i >= 0; --i) {
        auto* m = FMergeCells->Get(i);
        if (!m || !m->GetData() || m->GetRows() < 2) continue;
        const Integer mr = m->GetRow(), mc = m->GetCol(), old = m->GetRows(), cols = m->GetCols();
        if (mr < ARow) {
            if (mr + old - 1 < ARow) continue;
            // The master stays above: the area closes over the gap, or ends where it begins.
            const Integer kept = mr + old >= after ? old - Count : ARow - mr;
            m->GetData()->FRows = static_cast<uint32_t>(kept);
            TStructureSteps(*this).MakePartMaster(ARow, mc, old - kept, cols);
        } else if (mr < after && mr + old > after) {
            // The master goes: the part below the range gets a master of its own.
            TStructureSteps(*this).MakePartMaster(after, mc, mr + old - after, cols);
            m->GetData()->FRows = static_cast<uint32_t>(after - mr);
        }
    }
}

void TCustomRyxGrid::DelColOfMergeCell(Integer ACol, Integer Count) {
    if (!FMergeCells || Count < 1 || ErrorCol(ACol)) return;
    FMergeCells->Forget();
    Count = std::min(Count, FCols - ACol);
    const Integer after = ACol + Count;
    for (Integer i = FMergeCells->GetCount() - 1; i >= 0; --i) {
        auto* m = FMergeCells->Get(i);
        if (!m || !m->GetData() || m->GetCols() < 2) continue;
        const Integer mr = m->GetRow(), mc = m->GetCol(), old = m->GetCols(), rows = m->GetRows();
        if (mc < ACol) {
            if (mc + old - 1 < ACol) continue;
            const Integer kept = mc + old >= after ? old - Count : ACol - mc;
            m->GetData()->FCols = static_cast<uint32_t>(kept);
            TStructureSteps(*this).MakePartMaster(mr, ACol, rows, old - kept);
        } else if (mc < after && mc + old > after) {
            TStructureSteps(*this).MakePartMaster(mr, after, rows, mc + old - after);
            m->GetData()->FCols = static_cast<uint32_t>(after - mc);
        }
    }
}

// A block lands before line ACol (ARow): the areas it would fall into are cut there, and
// wholly, whatever the block's size (ACount).
void TCustomRyxGrid::ResetColOfMergeCell(Integer ACol, Integer /*ACount*/) {
    TStructureSteps(*this).CutMergedAreas(false, ACol);
}
void TCustomRyxGrid::ResetRowOfMergeCell(Integer ARow, Integer /*ACount*/) {
    TStructureSteps(*this).CutMergedAreas(true, ARow);
}

// Each area that crosses the boundary before line Index is cut in two there: its master
// keeps the lines before, the cell at the boundary in its first row (column) becomes the
// master of the rest.
void TCustomRyxGrid::TStructureSteps::CutMergedAreas(bool Rows, Integer Index) {
    G.FMergeCells->Forget();
    for (Integer i = G.FMergeCells->GetCount() - 1; i >= 0; --i) {
        auto* m = G.FMergeCells->Get(i);
        if (!m || !m->GetData()) continue;
        const Integer start = Rows ? m->GetRow() : m->GetCol(), span = Rows ? m->GetRows() : m->GetCols();
        if (!(start < Index && Index < start + span)) continue;
        if (Rows) {
            m->GetData()->FRows = uint32_t(Index - start);
            MakePartMaster(Index, m->GetCol(), start + span - Index, m->GetCols());
        } else {
            m->GetData()->FCols = uint32_t(Index - start);
            MakePartMaster(m->GetRow(), Index, m->GetRows(), start + span - Index);
        }
    }
}

// --- Borders ----------------------------------------------------------------------------------------

void TCustomRyxGrid::ResetCellFrame(TCellInfo* Cell) {
    if (!Cell) return;
    TUpdateHold hold(this);
    if (!Cell->GetTopLine()) { Cell->SetTopLine(true); Cell->SetTopLine(false); }
    if (!Cell->GetLeftLine()) { Cell->SetLeftLine(true); Cell->SetLeftLine(false); }
    if (!Cell->GetBottomLine()) { Cell->SetBottomLine(true); Cell->SetBottomLine(false); }
    if (!Cell->GetRightLine()) { Cell->SetRightLine(true); Cell->SetRightLine(false); }
    if (Cell->GetTopFrame()) { Cell->SetTopFrame(false); Cell->SetTopFrame(true); }
    if (Cell->GetLeftFrame()) { Cell->SetLeftFrame(false); Cell->SetLeftFrame(true); }
    if (Cell->GetRightFrame()) { Cell->SetRightFrame(false); Cell->SetRightFrame(true); }
    if (Cell->GetBottomFrame()) { Cell->SetBottomFrame(false); Cell->SetBottomFrame(true); }
}

// --- Repaint starts -----------------------------------------------------------------------------------

Integer TCustomRyxGrid::GetMinRowsH(Integer ARow) const {
    Integer top = ARow;
    auto scan = [&](Integer From, Integer To) {
        for (Integer c = From; c <= To; ++c) {
            TCellInfo* cell = PeekCell(ARow, c);
            if (cell && !cell->GetNeedDraw() && cell->GetMergeRow() < top) top = cell->GetMergeRow();
        }
    };
    scan(FFixLeftTop.Col, FFixRightBottom.Col);
    scan(FLeftTop.Col, FRightBottom.Col);
    return GetRowsH(top - 1);
}

Integer TCustomRyxGrid::GetMinColsW(Integer ACol) const {
    Integer left = ACol;
    auto scan = [&](Integer From, Integer To) {
        for (Integer r = From; r <= To; ++r) {
            TCellInfo* cell = PeekCell(r, ACol);
            if (cell && !cell->GetNeedDraw() && cell->GetMergeCol() < left) left = cell->GetMergeCol();
        }
    };
    scan(FFixLeftTop.Row, FFixRightBottom.Row);
    scan(FLeftTop.Row, FRightBottom.Row);
    return GetColsW(left - 1);
}

// --- Fixed rows and columns ------------------------------------------------------------------------------

bool TCustomRyxGrid::CheckFixRowCount() const { return FGridType != gtInvoice && FFixRowCount > 0; }
bool TCustomRyxGrid::CheckFixColCount() const { return FGridType != gtInvoice && FFixColCount > 0; }

/// \details Frozen rows are the leading rows that stay in place while the rest scrolls; they freeze in gtExcel and
/// gtGrid only.
void TCustomRyxGrid::SetFixRowCount(Integer Value) {
    if (Value < 0 || Value == FFixRowCount) return;
    FFixRowCount = Value;
    if (FGridType == gtInvoice) return;
    SetPosition(0, sbHorizontal);
    SetPosition(0, sbVertical);
    FLeftOff = FLeftSpace;
    FTopOff = FTopSpace;
    CalViewRegion();
    Invalidate();
    UpdateControlPos();
}

/// \details Frozen columns are the leading columns that stay in place while the rest scrolls; they freeze in gtExcel
/// and gtGrid only.
void TCustomRyxGrid::SetFixColCount(Integer Value) {
    if (Value < 0 || Value == FFixColCount) return;
    FFixColCount = Value;
    if (FGridType == gtInvoice) return;
    SetPosition(0, sbHorizontal);
    SetPosition(0, sbVertical);
    FLeftOff = FLeftSpace;
    FTopOff = FTopSpace;
    CalViewRegion();
    Invalidate();
    UpdateControlPos();
}

void TCustomRyxGrid::TScrolling::CalFixViewRegion(TCustomRyxGrid& G) {
    const bool fixRows = G.CheckFixRowCount(), fixCols = G.CheckFixColCount();
    if (!fixRows && !fixCols) return;
    G.FFixLeftTop = G.FFixRightBottom = RowCol(0, 0);
    // Counts larger than the sheet are kept as given; the part shown stays inside it.
    auto find = [](Integer Last, Integer Extent, auto Span, Integer& First, Integer& LastShown) {
        Integer lo = 0, hi = Last;
        First = 0;
        while (lo <= hi) {
            const Integer mid = lo + (hi - lo) / 2;
            const auto [a, b] = Span(mid);
            if (a < 1 && b > 0) {
                First = mid;
                break;
            }
            if (a < 1 && b == 0) {
                First = std::min(mid + 1, Last);
                break;
            }
            if (b < 0) lo = mid + 1;
            else hi = mid - 1;
        }
        LastShown = Last;
        for (Integer i = First; i <= Last; ++i) {
            const auto [a, b] = Span(i);
            if (a < Extent && b >= Extent) {
                LastShown = i;
                break;
            }
        }
    };
    if (fixRows && G.FRows > 0 && G.FCols > 0)
        find(
            std::min(G.FFixRowCount, G.FRows) - 1, G.GetClientHeight(),
            [&G](Integer I) {
                const TRect r = G.GetCellRect(I, 0);
                return std::pair{r.Top, r.Bottom};
            },
            G.FFixLeftTop.Row, G.FFixRightBottom.Row);
    if (fixCols && G.FRows > 0 && G.FCols > 0)
        find(
            std::min(G.FFixColCount, G.FCols) - 1, G.GetClientWidth(),
            [&G](Integer I) {
                const TRect r = G.GetCellRect(0, I);
                return std::pair{r.Left, r.Right};
            },
            G.FFixLeftTop.Col, G.FFixRightBottom.Col);
}

void TCustomRyxGrid::UpdateCrossFlag() {
    FScrollState.FCrossFixRow = FScrollState.FCrossFixCol = false;
    if (FGridType == gtInvoice || (FFixRowCount <= 0 && FFixColCount <= 0)) return;
    for (Integer i = 0; i < FMergeCells->GetCount(); ++i) {
        auto* m = FMergeCells->Get(i);
        if (!m) continue;
        if (FFixRowCount > 0 && m->GetRow() + m->GetRows() - 1 > FFixRowCount - 1) FScrollState.FCrossFixRow = true;
        if (FFixColCount > 0 && m->GetCol() + m->GetCols() - 1 > FFixColCount - 1) FScrollState.FCrossFixCol = true;
        if ((FScrollState.FCrossFixRow || FFixRowCount <= 0) && (FScrollState.FCrossFixCol || FFixColCount <= 0)) break;
    }
}

// --- Title and footer rows, resize anchors -----------------------------------------------------------------

/// \details The count is kept between 0 and the rows not taken by footer rows. A bound grid lays its records out again.
void TCustomRyxGrid::SetTitleRows(Integer Value) {
    FTitleRows = std::clamp(Value, 0, std::max(FRows - FFooterRows, 0));
    if (ActiveBodyDataSet()) InternalDataChanged(nullptr, FTitleRows, FFooterRows);
    FColumnUserDefined = FColumnUserDefined || FTitleRows >= 1;
}

void TCustomRyxGrid::SetFooterRows(Integer Value) {
    FFooterRows = std::clamp(Value, 0, std::max(FRows - FTitleRows, 0));
    if (ActiveBodyDataSet()) InternalDataChanged(nullptr, FTitleRows, FFooterRows);
    FColumnUserDefined = FColumnUserDefined || FFooterRows >= 1;
}

void TCustomRyxGrid::SetMovingOnRow(Integer Value) {
    if (Value != FMovingOnRow) FMovingOnRow = std::max(Value, 0);
}

void TCustomRyxGrid::SetMovingOnCol(Integer Value) {
    if (Value != FMovingOnCol) FMovingOnCol = std::max(Value, 0);
}

}  // namespace tarvex
