// The focus cell and the block selection: moving the focus from code with the cell events
// in their fixed order, keeping the focus off hidden rows and covered cells, selecting
// blocks widened over merged areas, and dropping the selection.
#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "GridExchangePart.h"
#include "GridRepaintRequests.h"
#include "RyxGrid.h"
#include "../platform/rtl/OwnedList.h"
#include "../platform/rtl/Restore.h"
#include "../platform/user/Paint.h"

namespace tarvex {

// --- Blocks ----------------------------------------------------------------------------------------

TCellArea TCustomRyxGrid::InternalGetSelection(Integer ARow1, Integer ACol1, Integer ARow2, Integer ACol2) const {
    Integer top = std::min(ARow1, ARow2), bottom = std::max(ARow1, ARow2);
    Integer left = std::min(ACol1, ACol2), right = std::max(ACol1, ACol2);
    bool moved = true;
    while (moved) {
        moved = false;
        for (Integer i = 0; i < FMergeCells->GetCount() && !moved; ++i) {
            auto* m = FMergeCells->Get(i);
            if (!m) continue;
            const Integer r1 = m->GetRow(), c1 = m->GetCol();
            const Integer r2 = r1 + m->GetRows() - 1, c2 = c1 + m->GetCols() - 1;
            if (r2 < top || r1 > bottom || c2 < left || c1 > right) continue;
            const Integer nt = std::min(top, r1), nb = std::max(bottom, r2);
            const Integer nl = std::min(left, c1), nr = std::max(right, c2);
            if (nt != top || nb != bottom || nl != left || nr != right) {
                top = nt;
                bottom = nb;
                left = nl;
                right = nr;
                moved = true;
            }
        }
    }
    if (FOptions.Contains(agoRowSelect) && !Assigning) {
        left = 0;
        right = FCols - 1;
    }
    return {top, left, bottom, right};
}

bool TCustomRyxGrid::Selected(Integer ARow, Integer ACol) const {
    return FMultiSelBegin.Row != -1 && ARow >= FMultiSelBegin.Row && ARow <= FMultiSelEnd.Row &&
           ACol >= FMultiSelBegin.Col && ACol <= FMultiSelEnd.Col;
}

void TCustomRyxGrid::ClearSelection() {
    if (FMultiSelBegin == RowCol(-1, -1) && FMultiSelEnd == RowCol(-1, -1)) return;
    const TRect r = GetSelRect();
    MinMoveSelRowCol = MaxMoveSelRowCol = RowCol(-1, -1);
    FMultiSelBegin = FMultiSelEnd = RowCol(-1, -1);
    State = gsNormal;
    InvalidateRect(r, false);
}

void TCustomRyxGrid::InternalClearSelection() { ClearSelection(); }

void TCustomRyxGrid::ClampSelection() {
    const TRowCol b = FMultiSelBegin, e = FMultiSelEnd;
    if (b == RowCol(-1, -1) && e == RowCol(-1, -1)) return;
    if (FRows <= 0 || FCols <= 0) {
        ClearSelection();
        return;
    }
    auto inside = [this](TRowCol P) { return RowCol(std::clamp(P.Row, 0, FRows - 1), std::clamp(P.Col, 0, FCols - 1)); };
    if (inside(b) == b && inside(e) == e) return;
    const TRowCol nb = inside(b), ne = inside(e);
    const TCellArea a = InternalGetSelection(nb.Row, nb.Col, ne.Row, ne.Col);
    FMultiSelBegin = MinMoveSelRowCol = OldMinMoveSelRowCol = RowCol(a.Row1, a.Col1);
    FMultiSelEnd = MaxMoveSelRowCol = OldMaxMoveSelRowCol = RowCol(a.Row2, a.Col2);
}

/// \details Nothing when a corner is out of range.
void TCustomRyxGrid::SelectCells(Integer ARow1, Integer ACol1, Integer ARow2, Integer ACol2) {
    if (ErrorRowCol(ARow1, ACol1) || ErrorRowCol(ARow2, ACol2)) return;
    const TCellArea a = InternalGetSelection(ARow1, ACol1, ARow2, ACol2);
    if (FMultiSelBegin == RowCol(a.Row1, a.Col1) && FMultiSelEnd == RowCol(a.Row2, a.Col2)) return;
    FOldSelectionArea = {ARow1, ACol1, ARow2, ACol2};
    RestoreFocus();
    ClearSelection();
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
    return !((FLeftPanel && FLeftPanel->HandleAllocated() && focus == FLeftPanel->GetHandle()) ||
             (FTopPanel && FTopPanel->HandleAllocated() && focus == FTopPanel->GetHandle()));
}

// --- Whether a cell can take the focus ---------------------------------------------------------------

bool TCustomRyxGrid::CellCanSetFocus(Integer Index, bool DoEvent) {
    const Integer r = GetRowByIndex(Index), c = GetColByIndex(Index);
    if (ErrorRowCol(r, c)) return false;
    const TCellInfo* cell = PeekCell(r, c);
    const TRect rect = cell ? cell->GetRect() : GetCellRect(r, c);
    bool result = rect.Width() >= 2 && rect.Height() >= 2;
    if (result && DoEvent && FOnBeforeSelectCell) FOnBeforeSelectCell(this, r, c, result);
    return result;
}

void TCustomRyxGrid::GetNearSelectCell(bool SetIndex) {
    if (FRow < 0 || FCol < 0 || ErrorRowCol(FRow, FCol)) return;
    const TRect r = GetCellRect(FRow, FCol);
    bool moved = false;
    if ((r.Width() <= 0 || r.Height() <= 0) && CellCanSetFocus(FRow * FCols + FCol, true)) {
        if (r.Height() <= 0) {
            for (Integer i = FRow + 1; i < FRows; ++i)
                if (FRowHeights[static_cast<size_t>(i)].Height != 0) {
                    FRow = i;
                    moved = true;
                    break;
                }
        } else {
            for (Integer i = FCol + 1; i < FCols; ++i)
                if (Columns(i)->FWidth != 0) {
                    FCol = i;
                    moved = true;
                    break;
                }
        }
    }
    if (moved) {
        TCellInfo* cell = PeekCell(FRow, FCol);
        if (cell && !cell->GetNeedDraw() && !ErrorRowCol(cell->GetMergeRow(), cell->GetMergeCol())) {
            const Integer mr = cell->GetMergeRow(), mc = cell->GetMergeCol();
            FRow = mr;
            FCol = mc;
        }
    }
    if (SetIndex) FFocusIndex = FRow * FCols + FCol;
}

// --- Moving the focus ---------------------------------------------------------------------------------

bool TCustomRyxGrid::FocusFrameOnly(Integer ARow, Integer ACol) {
    if (GetCellReadOnly(ARow, ACol)) return true;
    if (TCellInfo* c = PeekCell(ARow, ACol)) {
        const TCellType t = c->GetCellType();
        return t == ctCheckBox || t == ctRadioButton;
    }
    return false;
}

void TCustomRyxGrid::EnterTail() {
    if (FRow < 0 || FCol < 0) return;
    if (FOnAfterSelectCell) FOnAfterSelectCell(this, FRow, FCol);
    if (FOptions.Contains(agoAlwaysShowEditor) && !GetCellReadOnly(FRow, FCol)) {
        RestoreFocus();
        ShowEditor();
    }
    ExchangePart().ShowBlob();
}

/// \details OnLeaveCell fires for the cell left, then OnBeforeEnterCell (its refusal leaves the focus where it was),
/// then OnAfterEnterCell. Nothing out of range.
void TCustomRyxGrid::SetFocusCell(Integer ARow, Integer ACol) {
    if (FRows <= 0 || ErrorRowCol(ARow, ACol)) return;
    const bool oldValid = FFocusIndex >= 0 && FFocusIndex < GetCellCount();
    const Integer oldIndex = oldValid ? FFocusIndex : -1;
    const Integer oldRow = GetRowByIndex(oldIndex), oldCol = GetColByIndex(oldIndex);
    const Integer newIndex = ARow * FCols + ACol;
    if (oldRow >= 0 && oldCol >= 0 && FOnUnSelectCell) FOnUnSelectCell(this, oldRow, oldCol);
    if (FOnBeforeSelectCell) {
        bool can = true;
        FOnBeforeSelectCell(this, ARow, ACol, can);
        if (!can) return;
    }
    ClearSelection();
    if (oldIndex >= 0) RestoreFocus();
    if (ARow != oldRow && !IsMasterDBCell(ARow, ACol) && InDBBody(ARow, ACol)) SetActiveRecNo(GetActiveRow(ARow));
    if (newIndex != oldIndex) HideEditor();
    FFocusIndex = newIndex;
    FRow = ARow;
    FCol = ACol;
    SelectRow();
    RestoreFocus();
    GetNearSelectCell(true);
    ShowCell(FRow, FCol);
    if (HandleAllocated()) {
        if (!FOptions.Contains(agoAlwaysShowEditor) || FocusFrameOnly(FRow, FCol)) DrawFocusRect(GetCanvas());
        if (GetCellRect(FRow, FCol).Right >= GetClientWidth()) SendMessage(FHandle, WM_HSCROLL, SB_LINERIGHT, 0);
    }
    if (FFocusIndex == oldIndex) return;
    EnterTail();
}

void TCustomRyxGrid::InternalSelectNext(bool) {
    if (FRows <= 0 || ErrorRowCol(FRow, FCol)) return;
    const Integer oldIndex = FFocusIndex;
    const Integer oldRow = FRow, oldCol = FCol;
    if (FFocusIndex < GetCellCount() - 1) {
        Integer r = FRow, c = FCol;
        if (FindRightEnterCell(r, c)) {
            if (FOnUnSelectCell) FOnUnSelectCell(this, oldRow, oldCol);
            bool can = true;
            if (FOnBeforeSelectCell) FOnBeforeSelectCell(this, r, c, can);
            if (!can) return;
            InternalClearSelection();
            RestoreFocus();
            if (r != oldRow && !IsMasterDBCell(r, c) && InDBBody(r, c)) SetActiveRecNo(GetActiveRow(r));
            if (r * FCols + c != oldIndex) HideEditor();
            FFocusIndex = r * FCols + c;
            FRow = r;
            FCol = c;
            SelectRow();
        }
        RestoreFocus();
        GetNearSelectCell(true);
    }
    ShowCell(FRow, FCol);
    if (HandleAllocated()) {
        if (!FOptions.Contains(agoAlwaysShowEditor) || FocusFrameOnly(FRow, FCol)) DrawFocusRect(GetCanvas());
        UpdateWindow(FHandle);
        if (FLeftPanel && FLeftPanel->HandleAllocated()) UpdateWindow(FLeftPanel->GetHandle());
        if (FTopPanel && FTopPanel->HandleAllocated()) UpdateWindow(FTopPanel->GetHandle());
        if (GetCellRect(FRow, FCol).Right >= GetClientWidth()) SendMessage(FHandle, WM_HSCROLL, SB_LINERIGHT, 0);
    }
    if (FFocusIndex == oldIndex) return;
    EnterTail();
}

// The focus index names a cell only when both the row and the column do.
static Integer FocusIndexOf(Integer ARow, Integer ACol, Integer Cols) {
    return ARow >= 0 && ACol >= 0 ? ARow * Cols + ACol : -1;
}

void TCustomRyxGrid::SetCol(Integer Value) {
    // Any negative column means no focus.
    if (Value < -1) Value = -1;
    if (FRows <= 0 || FCols <= 0 || Value > FCols - 1 || Value == FCol) return;
    TFlagScope changing(FChangingCell);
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
    if (FRow != -1) {
        FFocusIndex = FocusIndexOf(FRow, FCol, FCols);
        FCol = GetCol();
        FRow = GetRow();
        GetNearSelectCell(true);
        SelectRow();
        FSaveIndex = -1;
        if (HandleAllocated()) DrawFocusRect(GetCanvas());
        EnterTail();
    }
}

/// \details Nothing beyond the last row.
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
    if (Value != FRow && Value >= 0 && FCol >= 0 && !IsMasterDBCell(Value, FCol) && InDBBody(Value, FCol))
        SetActiveRecNo(GetActiveRow(Value));
    ClearSelection();
    FRow = Value;
    FFocusIndex = FocusIndexOf(FRow, FCol, FCols);
    GetNearSelectCell(false);
    FFocusIndex = FocusIndexOf(FRow, FCol, FCols);
    if (FRow == -1) FCol = FFocusIndex = -1;
    SelectRow();
    InternalSetRow(true);
    EnterTail();
}

}  // namespace tarvex
