// The focus cell and the block selection: moving the focus from code with the cell events
// in their fixed order, keeping the focus off hidden rows and covered cells, selecting
// blocks widened over merged areas, and dropping the selection.
#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "GridExchangePart.h"
#include "GridKeySteps.h"
#include "GridRepaintRequests.h"
#include "GridSelecting.h"
#include "RyxGrid.h"
#include "../platform/rtl/OwnedList.h"
#include "../platform/rtl/Restore.h"
#include "../platform/user/Paint.h"

namespace tarvex {

// --- Blocks ----------------------------------------------------------------------------------------

TCellArea TCustomRyxGrid::InternalGetSelection(Integer ARow1, Integer ACol1, Integer ARow2, Integer ACol2) const {
    // The corners may come in any order: (5, 3) and (2, 7) give rows 2 to 5 and columns 3 to 7,
    // and Widen then extends that block over the merged areas it touches.
    TCellArea a = FMergeCells->Widen({std::min(ARow1, ARow2), std::min(ACol1, ACol2), std::max(ARow1, ARow2),
                                      std::max(ACol1, ACol2)});
    // The columns are replaced after the widening, so the rows a merged area added stay in. While
    // Assigning is set, the block keeps its own columns.
    if (FOptions.Contains(agoRowSelect) && !Assigning) {
        a.Col1 = 0;
        a.Col2 = FCols - 1;
    }
    return a;
}

// Both ends are inclusive, and the test relies on the begin corner lying above and left of the
// end, as InternalGetSelection orders them. The check for -1 keeps a query for (-1, -1) from
// matching an empty selection.
bool TCustomRyxGrid::Selected(Integer ARow, Integer ACol) const {
    return FMultiSelBegin.Row != -1 && ARow >= FMultiSelBegin.Row && ARow <= FMultiSelEnd.Row &&
           ACol >= FMultiSelBegin.Col && ACol <= FMultiSelEnd.Col;
}

void TCustomRyxGrid::ClearSelection() {
    if (FMultiSelBegin == RowCol(-1, -1) && FMultiSelEnd == RowCol(-1, -1)) return;
    // Taken while the corners still name the block; after the reset the area to repaint would be
    // lost.
    const TRect r = GetSelRect();
    MinMoveSelRowCol = MaxMoveSelRowCol = RowCol(-1, -1);
    FMultiSelBegin = FMultiSelEnd = RowCol(-1, -1);
    State = gsNormal;
    InvalidateRect(r, false);
}

void TCustomRyxGrid::TSelecting::InternalClearSelection(TCustomRyxGrid& G) { G.ClearSelection(); }

// Only the marks are corrected here: State stays as it is and nothing is repainted. In a sheet cut
// to 6 rows, a block over rows 3 to 9 ends at row 5, and one over rows 8 to 9 becomes row 5 alone.
void TCustomRyxGrid::TSelecting::ClampSelection(TCustomRyxGrid& G) {
    const TRowCol b = G.FMultiSelBegin, e = G.FMultiSelEnd;
    if (b == RowCol(-1, -1) && e == RowCol(-1, -1)) return;
    // Must come before the clamping: with no rows or columns the upper bound would be -1, below
    // the lower bound 0, which std::clamp does not allow.
    if (G.FRows <= 0 || G.FCols <= 0) {
        G.ClearSelection();
        return;
    }
    auto inside = [&G](TRowCol P) {
        return RowCol(std::clamp(P.Row, 0, G.FRows - 1), std::clamp(P.Col, 0, G.FCols - 1));
    };
    if (inside(b) == b && inside(e) == e) return;
    const TRowCol nb = inside(b), ne = inside(e);
    const TCellArea a = G.InternalGetSelection(nb.Row, nb.Col, ne.Row, ne.Col);
    // The running marks and their old copies take the same corners, so that none of them still
    // names a row or column that is gone.
    G.FMultiSelBegin = G.MinMoveSelRowCol = G.OldMinMoveSelRowCol = RowCol(a.Row1, a.Col1);
    G.FMultiSelEnd = G.MaxMoveSelRowCol = G.OldMaxMoveSelRowCol = RowCol(a.Row2, a.Col2);
}

/// \details The current cell moves to the block's top-left corner when it lies outside. Nothing when a corner is out of
/// range.
void TCustomRyxGrid::SelectCells(Integer ARow1, Integer ACol1, Integer ARow2, Integer ACol2) {
    if (ErrorRowCol(ARow1, ACol1) || ErrorRowCol(ARow2, ACol2)) return;
    const TCellArea a = InternalGetSelection(ARow1, ACol1, ARow2, ACol2);
    // The comparison is made after the widening, so asking for the same block by other corners, or
    // by a part of its merged area, changes and repaints nothing.
    if (FMultiSelBegin == RowCol(a.Row1, a.Col1) && FMultiSelEnd == RowCol(a.Row2, a.Col2)) return;
    // Keeps the corners as the caller gave them, neither sorted nor widened.
    FOldSelectionArea = {ARow1, ACol1, ARow2, ACol2};
    // Has to run before FRow and FCol change below, while they still name the cell being left.
    RestoreFocus();
    ClearSelection();
    // A current cell inside the block stays: (3, 2) is kept for rows 2 to 4 and columns 1 to 3.
    // Otherwise the corner is taken directly, without calling the leave, before-enter or
    // after-enter handlers here.
    if (FRow < a.Row1 || FRow > a.Row2 || FCol < a.Col1 || FCol > a.Col2) {
        FRow = a.Row1;
        FCol = a.Col1;
        FFocusIndex = FRow * FCols + FCol;
        if (!IsMasterDBCell(FRow, FCol) && InDBBody(FRow, FCol)) SetActiveRecNo(GetActiveRow(FRow));
    }
    FMultiSelBegin = RowCol(a.Row1, a.Col1);
    FMultiSelEnd = RowCol(a.Row2, a.Col2);
    OldMinMoveSelRowCol = FMultiSelBegin;
    OldMaxMoveSelRowCol = FMultiSelEnd;
    OldMoveSelRowCol = OldMinMoveSelRowCol;
    State = gsSelection;
    // Without a window the selection is fully recorded all the same; only the repainting is left
    // out.
    if (!HandleAllocated()) return;
    const TRect s = GetSelRect();
    const TRect r = Rect(s.Left - 2, s.Top - 2, s.Right + 2, s.Bottom + 2);
    TRepaintRequests::InternalUpdate(*this, FHandle, &r, false);
}

bool TCustomRyxGrid::IsSelectionActive() const {
    if (!HandleAllocated()) return false;
    const HWND focus = GetFocus();
    if (!focus) return false;
    if (focus == FHandle) return true;
    // The in-place editors are the grid's only child windows that take the focus.
    if (tarvex::GetParent(focus) != FHandle) return false;
    // The two panels are child windows of the grid as well, so the focus in one of them must be
    // ruled out by handle.
    return !((FLeftPanel && FLeftPanel->HandleAllocated() && focus == FLeftPanel->GetHandle()) ||
             (FTopPanel && FTopPanel->HandleAllocated() && focus == FTopPanel->GetHandle()));
}

// --- Whether a cell can take the focus ---------------------------------------------------------------

/// \details It can when it is in range and at least 2 x 2 pixels; with DoEvent, OnBeforeEnterCell may still refuse it.
bool TCustomRyxGrid::CellCanSetFocus(Integer Index, bool DoEvent) {
    const Integer r = GetRowByIndex(Index), c = GetColByIndex(Index);
    if (ErrorRowCol(r, c)) return false;
    // An existing cell gives its own rectangle, which can differ from that of its row and column;
    // an empty slot is measured by position without creating a cell.
    const TCellInfo* cell = PeekCell(r, c);
    const TRect rect = cell ? cell->GetRect() : GetCellRect(r, c);
    bool result = rect.Width() >= 2 && rect.Height() >= 2;
    // The handler is asked only about a cell that is large enough, so it can refuse one but cannot
    // admit one that is too small.
    if (result && DoEvent && FOnBeforeSelectCell) FOnBeforeSelectCell(this, r, c, result);
    return result;
}

void TCustomRyxGrid::TSelecting::GetNearSelectCell(TCustomRyxGrid& G, bool SetIndex) {
    if (G.FRow < 0 || G.FCol < 0 || G.ErrorRowCol(G.FRow, G.FCol)) return;
    const TRect r = G.GetCellRect(G.FRow, G.FCol);
    bool moved = false;
    if ((r.Width() <= 0 || r.Height() <= 0) && G.CellCanSetFocus(G.FRow * G.FCols + G.FCol, true)) {
        if (r.Height() <= 0) {
            for (Integer i = G.FRow + 1; i < G.FRows; ++i)
                if (G.FRowHeights[static_cast<size_t>(i)].Height != 0) {
                    G.FRow = i;
                    moved = true;
                    break;
                }
        } else {
            for (Integer i = G.FCol + 1; i < G.FCols; ++i)
                if (G.Columns(i)->FWidth != 0) {
                    G.FCol = i;
                    moved = true;
                    break;
                }
        }
    }
    if (moved) {
        TCellInfo* cell = G.PeekCell(G.FRow, G.FCol);
        // A cell that is not drawn itself lies under a merged area; the focus goes to the cell
        // that area names, provided that position is inside the sheet.
        if (cell && !cell->GetNeedDraw() && !G.ErrorRowCol(cell->GetMergeRow(), cell->GetMergeCol())) {
            const Integer mr = cell->GetMergeRow(), mc = cell->GetMergeCol();
            G.FRow = mr;
            G.FCol = mc;
        }
    }
    // With SetIndex false the caller must compute the index itself, as SetRow does, because the
    // row or column may have changed here.
    if (SetIndex) G.FFocusIndex = G.FRow * G.FCols + G.FCol;
}

// --- Moving the focus ---------------------------------------------------------------------------------

bool TCustomRyxGrid::TKeySteps::FocusFrameOnly(Integer ARow, Integer ACol) {
    // True for cells that show only the focus frame even under agoAlwaysShowEditor: read-only
    // ones, check boxes and radio buttons. An empty slot that can be written counts as editable.
    if (G.GetCellReadOnly(ARow, ACol)) return true;
    if (TCellInfo* c = G.PeekCell(ARow, ACol)) {
        const TCellType t = c->GetCellType();
        return t == ctCheckBox || t == ctRadioButton;
    }
    return false;
}

// The common end of a focus move: the after-enter event comes first, so its handler runs before
// the editor opens. SetRow also arrives here after dropping the focus, and then nothing happens.
void TCustomRyxGrid::TKeySteps::EnterTail() {
    if (G.FRow < 0 || G.FCol < 0) return;
    if (G.FOnAfterSelectCell) G.FOnAfterSelectCell(&G, G.FRow, G.FCol);
    if (G.FOptions.Contains(agoAlwaysShowEditor) && !G.GetCellReadOnly(G.FRow, G.FCol)) {
        G.RestoreFocus();
        G.ShowEditor();
    }
    G.ExchangePart().ShowBlob();
}

/// \details OnLeaveCell fires for the cell left, then OnBeforeEnterCell (its refusal leaves the focus where it was),
/// then OnAfterEnterCell. Nothing out of range.
void TCustomRyxGrid::SetFocusCell(Integer ARow, Integer ACol) {
    if (FRows <= 0 || ErrorRowCol(ARow, ACol)) return;
    // A stored index outside the sheet counts as -1: RestoreFocus is then skipped for it, and the
    // new cell is sure to count as a change.
    const bool oldValid = FFocusIndex >= 0 && FFocusIndex < GetCellCount();
    const Integer oldIndex = oldValid ? FFocusIndex : -1;
    const Integer oldRow = GetRowByIndex(oldIndex), oldCol = GetColByIndex(oldIndex);
    // Indexes run row by row: with 10 columns, row 3 and column 2 give 32.
    const Integer newIndex = ARow * FCols + ACol;
    // Fires before the new cell is asked for, so a handler may see a leave event although the move
    // is then refused or the target is the current cell.
    if (oldRow >= 0 && oldCol >= 0 && FOnUnSelectCell) FOnUnSelectCell(this, oldRow, oldCol);
    if (FOnBeforeSelectCell) {
        bool can = true;
        FOnBeforeSelectCell(this, ARow, ACol, can);
        if (!can) return;
    }
    ClearSelection();
    if (oldIndex >= 0) RestoreFocus();
    // The dataset moves only when the row changes; a step within one row leaves the active record
    // alone.
    if (ARow != oldRow && !IsMasterDBCell(ARow, ACol) && InDBBody(ARow, ACol)) SetActiveRecNo(GetActiveRow(ARow));
    if (newIndex != oldIndex) HideEditor();
    FFocusIndex = newIndex;
    FRow = ARow;
    FCol = ACol;
    TSelecting::SelectRow(*this);
    RestoreFocus();
    TSelecting::GetNearSelectCell(*this, true);
    // Uses FRow and FCol rather than the arguments, since GetNearSelectCell may have settled on
    // another cell.
    ShowCell(FRow, FCol);
    if (HandleAllocated()) {
        if (!FOptions.Contains(agoAlwaysShowEditor) || TKeySteps(*this).FocusFrameOnly(FRow, FCol))
            DrawFocusRect(GetCanvas());
        // A right edge that reaches the client width brings one step to the right: at a width of
        // 400, an edge at 400 scrolls and one at 399 does not. SendMessage returns only after the
        // scroll is handled, so EnterTail finds the view in place.
        if (GetCellRect(FRow, FCol).Right >= GetClientWidth()) SendMessage(FHandle, WM_HSCROLL, SB_LINERIGHT, 0);
    }
    // Choosing the current cell again redraws and shows it, but fires no after-enter event and
    // opens no editor.
    if (FFocusIndex == oldIndex) return;
    TKeySteps(*this).EnterTail();
}

/// \details The move fires the events of SetFocusCell; nothing moves when there is no such cell.
void TCustomRyxGrid::SelectNext() { TSelecting::InternalSelectNext(*this, false); }

// The unnamed flag has no effect. At the last cell, or when no further cell is found, the current
// one is still shown and framed, without any event.
void TCustomRyxGrid::TSelecting::InternalSelectNext(TCustomRyxGrid& G, bool) {
    if (G.FRows <= 0 || G.ErrorRowCol(G.FRow, G.FCol)) return;
    const Integer oldIndex = G.FFocusIndex;
    const Integer oldRow = G.FRow, oldCol = G.FCol;
    if (G.FFocusIndex < G.GetCellCount() - 1) {
        Integer r = G.FRow, c = G.FCol;
        // The search changes r and c in place, which is why the old position was saved first. Only
        // a cell that was found leads to the leave event.
        if (G.FindRightEnterCell(r, c)) {
            if (G.FOnUnSelectCell) G.FOnUnSelectCell(&G, oldRow, oldCol);
            bool can = true;
            if (G.FOnBeforeSelectCell) G.FOnBeforeSelectCell(&G, r, c, can);
            if (!can) return;
            InternalClearSelection(G);
            G.RestoreFocus();
            if (r != oldRow && !G.IsMasterDBCell(r, c) && G.InDBBody(r, c)) G.SetActiveRecNo(G.GetActiveRow(r));
            if (r * G.FCols + c != oldIndex) G.HideEditor();
            G.FFocusIndex = r * G.FCols + c;
            G.FRow = r;
            G.FCol = c;
            SelectRow(G);
        }
        G.RestoreFocus();
        GetNearSelectCell(G, true);
    }
    G.ShowCell(G.FRow, G.FCol);
    if (G.HandleAllocated()) {
        if (!G.FOptions.Contains(agoAlwaysShowEditor) || TKeySteps(G).FocusFrameOnly(G.FRow, G.FCol))
            G.DrawFocusRect(G.GetCanvas());
        // Pending painting of the grid and its panels is done at once, before the scroll message
        // below moves the view.
        UpdateWindow(G.FHandle);
        if (G.FLeftPanel && G.FLeftPanel->HandleAllocated()) UpdateWindow(G.FLeftPanel->GetHandle());
        if (G.FTopPanel && G.FTopPanel->HandleAllocated()) UpdateWindow(G.FTopPanel->GetHandle());
        if (G.GetCellRect(G.FRow, G.FCol).Right >= G.GetClientWidth())
            SendMessage(G.FHandle, WM_HSCROLL, SB_LINERIGHT, 0);
    }
    if (G.FFocusIndex == oldIndex) return;
    TKeySteps(G).EnterTail();
}

// The focus index names a cell only when both the row and the column do.
static Integer FocusIndexOf(Integer ARow, Integer ACol, Integer Cols) {
    // Without the check, row 2 and column -1 of 10 columns would give 19, the last cell of row 1.
    return ARow >= 0 && ACol >= 0 ? ARow * Cols + ACol : -1;
}

void TCustomRyxGrid::SetCol(Integer Value) {
    // Any negative column means no focus.
    if (Value < -1) Value = -1;
    if (FRows <= 0 || FCols <= 0 || Value > FCols - 1 || Value == FCol) return;
    // Marks the change for the whole move, including the early return on a refusal.
    TFlagScope changing(FChangingCell);
    // The editor closes before the handlers are asked, so it stays closed even when the move is
    // refused; SetFocusCell closes it only after consent.
    HideEditor();
    if (FRow >= 0 && FCol >= 0 && FOnUnSelectCell) FOnUnSelectCell(this, FRow, FCol);
    if (FRow >= 0 && Value >= 0 && FOnBeforeSelectCell) {
        bool can = true;
        FOnBeforeSelectCell(this, FRow, Value, can);
        if (!can) return;
    }
    FCol = Value;
    FFocusIndex = FocusIndexOf(FRow, FCol, FCols);
    ClearSelection();
    if (FFocusIndex >= 0) RestoreFocus();
    if (FCol == -1) FRow = FFocusIndex = -1;
    // With no current row only the column is stored: the index stays -1, and neither the frame nor
    // the after-enter event follows.
    if (FRow != -1) {
        FFocusIndex = FocusIndexOf(FRow, FCol, FCols);
        FCol = GetCol();
        FRow = GetRow();
        TSelecting::GetNearSelectCell(*this, true);
        TSelecting::SelectRow(*this);
        FSaveIndex = -1;
        if (HandleAllocated()) DrawFocusRect(GetCanvas());
        TKeySteps(*this).EnterTail();
    }
}

/// \details -1 (any negative value) leaves no current cell. Nothing beyond the last row.
void TCustomRyxGrid::SetRow(Integer Value) {
    if (Value < -1) Value = -1;
    if (FRows <= 0 || FCols <= 0 || Value > FRows - 1 || Value == FRow) return;
    TFlagScope changing(FChangingCell);
    HideEditor();
    if (FRow >= 0 && FCol >= 0 && FOnUnSelectCell) FOnUnSelectCell(this, FRow, FCol);
    if (Value >= 0 && FCol >= 0 && FOnBeforeSelectCell) {
        bool can = true;
        FOnBeforeSelectCell(this, Value, FCol, can);
        if (!can) return;
    }
    // Done before FRow changes, and only for a real cell of the bound rows; dropping the focus
    // leaves the active record where it is.
    if (Value != FRow && Value >= 0 && FCol >= 0 && !IsMasterDBCell(Value, FCol) && InDBBody(Value, FCol))
        SetActiveRecNo(GetActiveRow(Value));
    ClearSelection();
    FRow = Value;
    FFocusIndex = FocusIndexOf(FRow, FCol, FCols);
    TSelecting::GetNearSelectCell(*this, false);
    // Computed again because GetNearSelectCell may have moved the row or column, and through
    // FocusIndexOf because the column may be -1.
    FFocusIndex = FocusIndexOf(FRow, FCol, FCols);
    // A dropped row takes the column with it, as SetCol does the other way round, so no half
    // position remains.
    if (FRow == -1) FCol = FFocusIndex = -1;
    TSelecting::SelectRow(*this);
    TSelecting::InternalSetRow(*this, true);
    TKeySteps(*this).EnterTail();
}

}  // namespace tarvex
