// Keys: the key table (moves, block extension, scrolling, cancel, clipboard, insert and
// delete, select all, find, edit), Enter by the cell's own next-cell target or the grid's
// direction, and the searches for the cell a move may enter.
#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/RyxConsts.h"
#include "../cells/RyxStrings.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "CellDropDowns.h"
#include "InplaceEditorList.h"
#include "InplaceMemo.h"
#include "GridScrolling.h"
#include "GridSelecting.h"
#include "RyxGrid.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/DataSource.h"
#include "../platform/db/Field.h"
#include "../platform/rtl/Restore.h"
#include "../platform/user/MessageBox.h"
#include "../platform/user/Paint.h"

namespace tarvex {

/// \details Key is set to 0 when the grid took it.
void TCustomRyxGrid::KeyDown(WORD& Key, TShiftState Shift) {
    if (DropDowns().GetListVisible()) {
        DropDowns().DoPopupListKeyDown(Key, Shift);
        return;
    }
    TCustomControl::KeyDown(Key, Shift);
    TRestore<bool> fired(FKeyFired, true);
    TRestore<bool> changing(FChangingCell, true);
    DoKeyDown(Key, Shift, false);
}

void TCustomRyxGrid::KeyUp(WORD& Key, TShiftState Shift) {
    if (DropDowns().GetListVisible()) DropDowns().DoPopupListKeyUp(Key, Shift);
    else TCustomControl::KeyUp(Key, Shift);
}

TPoint TCustomRyxGrid::KeyboardMenuPoint() {
    if (ErrorRowCol(FRow, FCol)) return ClientToScreen(TPoint{0, 0});
    // The cell's lower left corner, kept within the part of the grid that shows.
    const TRect r = GetCellRect(FRow, FCol);
    const int w = std::max(GetClientWidth() - 1, 0), h = std::max(GetClientHeight() - 1, 0);
    return ClientToScreen(TPoint{std::clamp<int>(r.Left, 0, w), std::clamp<int>(r.Bottom, 0, h)});
}

void TCustomRyxGrid::DoKeyDown(WORD& Key, TShiftState Shift, bool EnterFlag) {
    if (Key == VK_TAB && Shift == TShiftState{ssShift}) {
        Key = VK_LEFT;
        Shift = {};
    }
    const bool focus = !ErrorRowCol(FRow, FCol);
    const bool ctrl = Shift == TShiftState{ssCtrl};
    const bool extend = Shift == TShiftState{ssShift} && FOptions.Contains(agoMultiSelect) &&
                        !FOptions.Contains(agoAlwaysShowEditor);
    auto scroll = [this](WORD Code) {
        if (HandleAllocated()) SendMessage(FHandle, WM_VSCROLL, MAKEWPARAM(Code, 0), 0);
    };
    switch (Key) {
        case VK_TAB:
            if (focus && !MoveToTabTarget()) SelectNext();
            break;
        case VK_ESCAPE: CancelKey(); break;
        case VK_PRIOR: scroll(SB_PAGEUP); break;
        case VK_NEXT: scroll(SB_PAGEDOWN); break;
        case VK_END: scroll(SB_BOTTOM); break;
        case VK_HOME: scroll(SB_TOP); break;
        case VK_LEFT:
        case VK_UP:
        case VK_DOWN:
        case VK_RIGHT:
            if (!focus) break;
            if (extend) ExtendBlock(Key);
            else if (Key == VK_RIGHT) SelectNext();
            else MoveFocus(Key, EnterFlag);
            break;
        case VK_INSERT:
            if ((FOptions.Contains(agoCanInsert) || FOptions.Contains(agoCanAppend)) && focus &&
                FOptions.Contains(agoEditing))
                InsertKey();
            break;
        case VK_DELETE:
            if (ctrl) {
                if (FOptions.Contains(agoCanDelete) && FOptions.Contains(agoEditing) && focus) DeleteRowKey();
            } else if (Shift.Empty()) {
                DeleteSelection();
            }
            break;
        case 'A':
            if (ctrl && FOptions.Contains(agoCanSelectAll)) SelectCells(0, 0, FRows - 1, FCols - 1);
            break;
        case 'C':
            if (ctrl && FOptions.Contains(agoCanCopy)) CopyToClipBoard();
            break;
        case 'F':
            if (ctrl && focus) ShowFindDialog();
            break;
        case 'V':
            if (ctrl && FOptions.Contains(agoCanPaste) && FOptions.Contains(agoEditing)) {
                TDataSet* ds = ActiveBodyDataSet();
                const bool body = FRow >= FTitleRows && FRow < FRows - FFooterRows;
                if (!(ds && DataSetRecordCount(ds) && body && !ds->GetCanModify())) PasteFromClipBoard(false);
            }
            break;
        case 'X':
            if (ctrl && FOptions.Contains(agoCanCut)) CutToClipBoard();
            break;
        case VK_F2:
            if (focus && !GetEditorMode()) Edit();
            break;
    }
}

bool TCustomRyxGrid::MoveToTabTarget() {
    TCellInfo* cell = PeekCell(FRow, FCol);
    if (!cell) return false;
    const Integer r = cell->GetTabNextRow(), c = cell->GetTabNextCol();
    if (r == -1 || c == -1 || ErrorRowCol(r, c)) return false;
    if (TCellInfo* t = PeekCell(r, c); t && t->GetFixCell()) return false;
    if (TSelecting::EqualCellRect(*this, FRow * FCols + FCol, r * FCols + c)) return false;
    if (!CellCanSetFocus(r * FCols + c, true)) return false;
    SetFocusCell(r, c);
    return true;
}

void TCustomRyxGrid::MoveFocus(WORD Key, bool EnterFlag) {
    if (Key == VK_UP || Key == VK_DOWN) {
        if (FEditors.TakeInCombo()) return;
        TCellInfo* cell = PeekCell(FRow, FCol);
        if (!EnterFlag && cell && cell->GetCellType() == ctRadioButton && cell->PeekItems() &&
            cell->GetItems()->GetCount() >= 1) {
            // The key picks the item; a read-only cell keeps its choice but takes the key.
            if (!CellReadOnly(cell)) {
                const Integer n = cell->GetItems()->GetCount(), i = cell->GetItemIndex();
                if (Key == VK_DOWN && i < n - 1) cell->SetItemIndex(i + 1);
                if (Key == VK_UP) cell->SetItemIndex(i > 0 ? i - 1 : 0);
            }
            return;
        }
    }
    const bool inBody = InDBBody(FRow, FCol) && !IsMasterDBCell(FRow, FCol);
    if (Key == VK_DOWN && !EnterFlag && inBody && FRow == FRows - FFooterRows - 1) {
        if (DownOnLastRecord()) return;
    } else if (Key == VK_DOWN && !EnterFlag && FRow == FRows - 1 && FOptions.Contains(agoCanAppend) &&
               FOptions.Contains(agoEditing) && !inBody) {
        AppendRow();
        SetRow(FRows - 1);
        return;
    }
    Integer r = FRow, c = FCol;
    const bool found = Key == VK_LEFT ? FindLeftEnterCell(r, c) : Key == VK_UP ? FindTopEnterCell(r, c)
                                                                             : FindBottomEnterCell(r, c);
    const Integer oldIndex = FRow * FCols + FCol;
    if (found) {
        if (FRow >= 0 && FCol >= 0 && FOnUnSelectCell) FOnUnSelectCell(this, FRow, FCol);
        if (FOnBeforeSelectCell && r >= 0 && c >= 0) {
            bool can = true;
            FOnBeforeSelectCell(this, r, c, can);
            if (!can) return;
        }
        if (r != FRow && !IsMasterDBCell(r, c) && InDBBody(r, c)) {
            if (Key == VK_UP || Key == VK_DOWN) DropUntouchedInsert(Key == VK_UP);
            SetActiveRecNo(GetActiveRow(r));
        }
        if (r * FCols + c != oldIndex) HideEditor();
        TSelecting::InternalClearSelection(*this);
        FRow = r;
        FCol = c;
    }
    TSelecting::GetNearSelectCell(*this, false);
    TSelecting::SelectRow(*this);
    if (FRow * FCols + FCol == oldIndex) return;
    ShowCell(FRow, FCol);
    TSelecting::InternalSetRow(*this, true);
    if (HandleAllocated()) {
        if (!FOptions.Contains(agoAlwaysShowEditor) || FocusFrameOnly(FRow, FCol)) DrawFocusRect(GetCanvas());
        UpdateWindow(FHandle);
        if (FLeftPanel && FLeftPanel->HandleAllocated()) UpdateWindow(FLeftPanel->GetHandle());
        if (FTopPanel && FTopPanel->HandleAllocated()) UpdateWindow(FTopPanel->GetHandle());
        // One more step when the cell still lies under the frozen area or past the window.
        const TRect cell = CellRect(FRow, FCol);
        if (Key == VK_LEFT && FCol >= FFixColCount && cell.Right <= TScrolling::GetLeftFixSpace(*this))
            SendMessage(FHandle, WM_HSCROLL, SB_LINELEFT, 0);
        if (Key == VK_UP && cell.Bottom <= TScrolling::GetTopFixSpace(*this))
            SendMessage(FHandle, WM_VSCROLL, SB_LINEUP, 0);
        if (Key == VK_DOWN && cell.Bottom >= GetClientHeight()) SendMessage(FHandle, WM_VSCROLL, SB_LINEDOWN, 0);
    }
    if (!found || ErrorRowCol(FRow, FCol)) return;
    EnterTail();
}

void TCustomRyxGrid::ExtendBlock(WORD Key) {
    TRowCol a{FRow, FCol};
    if (FMultiSelBegin.Row != -1) {
        a = {FOldSelectionArea.Row2, FOldSelectionArea.Col2};
        if (a.Row == -1) a.Row = FRow;
        if (a.Col == -1) a.Col = FCol;
    }
    if (TCellInfo* cell = PeekCell(a.Row, a.Col)) {
        const bool master = cell->GetNeedDraw();
        if (Key == VK_DOWN && master) a.Row = cell->GetRow() + cell->GetRows() - 1;
        if (Key == VK_RIGHT && master) a.Col = cell->GetCol() + cell->GetCols() - 1;
        if (Key == VK_LEFT && !master) a.Col = cell->GetMergeCol();
        if (Key == VK_UP && !master) a.Row = cell->GetMergeRow();
    }
    auto atEdge = [&] {
        switch (Key) {
            case VK_DOWN: return a.Row >= FRows - 1;
            case VK_UP: return a.Row < 1;
            case VK_RIGHT: return a.Col >= FCols - 1;
            default: return a.Col < 1;
        }
    };
    if (atEdge()) return;
    const TCellArea current = FMultiSelBegin.Row != -1
                                  ? TCellArea{FMultiSelBegin.Row, FMultiSelBegin.Col, FMultiSelEnd.Row, FMultiSelEnd.Col}
                                  : InternalGetSelection(FRow, FCol, FRow, FCol);
    TCellArea block;
    do {
        switch (Key) {
            case VK_DOWN: ++a.Row; break;
            case VK_UP: --a.Row; break;
            case VK_RIGHT: ++a.Col; break;
            default: --a.Col; break;
        }
        block = InternalGetSelection(FRow, FCol, a.Row, a.Col);
    } while (block == current && !atEdge());
    TSelecting::InternalClearSelection(*this);
    SelectCells(block.Row1, block.Col1, block.Row2, block.Col2);
    FOldSelectionArea.Row2 = a.Row;
    FOldSelectionArea.Col2 = a.Col;
}

// The pending change of the dataset a cell is bound to goes.
static void CancelBound(TCustomRyxGrid* G, Integer ARow, Integer ACol, bool AnyOther) {
    TDataSet* ds = nullptr;
    if (TField* f = G->MasterDBField(ARow, ACol)) ds = f->GetDataSet();
    else if (G->IsBodyDBCell(ARow, ACol) && G->Columns(ACol)->GetField()) ds = G->Columns(ACol)->GetField()->GetDataSet();
    else if (AnyOther && G->GetDataSource()) ds = G->GetDataSource()->GetDataSet();
    if (ds && (ds->GetState() == dsEdit || ds->GetState() == dsInsert)) ds->Cancel();
}

void TCustomRyxGrid::CancelKey() {
    if (GetEditorMode()) {
        Cancel();
        CancelBound(this, FRow, FCol, false);
    } else {
        CancelBound(this, FRow, FCol, true);
    }
    if (State != gsRowSizing && State != gsColSizing) {
        ShowCell(FRow, FCol);
        return;
    }
    CancelMode();
}

void TCustomRyxGrid::InsertKey() {
    if (TDataSet* ds = ActiveBodyDataSet()) {
        if (FRow < FTitleRows || FRow >= FRows - FFooterRows || !ds->GetCanModify()) return;
        if (FOptions.Contains(agoCanInsert)) ds->Insert();
        else ds->Append();
        return;
    }
    if (FOptions.Contains(agoCanInsert)) {
        InsertRow(FRow, 1, true);
    } else {
        AppendRow();
        SetRow(FRows - 1);
    }
}

void TCustomRyxGrid::DeleteRowKey() {
    auto agreed = [this] {
        if (!FOptions.Contains(agoConfirmDelete)) return true;
        return MessageBox(SDeleteRecordQuestion(), SErrorCaption(), MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
    };
    TDataSet* ds = ActiveBodyDataSet();
    if (ds && DataSetRecordCount(ds)) {
        if (FRow >= FTitleRows && FRow < FRows - FFooterRows && ds->GetCanModify() && agreed()) ds->Delete();
        return;
    }
    if (agreed()) DeleteRow(FRow);
}

void TCustomRyxGrid::KeyPress(WideChar& Key) {
    if (DropDowns().TakeKeyExit()) {
        Key = 0;
        return;
    }
    TCustomControl::KeyPress(Key);
    TRestore<bool> fired(FKeyFired, true);
    if (Key == u' ' && !GetEditorMode() && !ErrorRowCol(FRow, FCol)) {
        // Space acts on a focused check box as a click on it does.
        Integer r = FRow, c = FCol;
        GetRealRowCol(r, c);
        if (GetCellType(r, c) == ctCheckBox) {
            if (!InternalCellReadOnly(r, c)) ToggleOnPress(r, c, PeekCell(r, c), ctCheckBox, {}, {}, false);
            Key = 0;
            return;
        }
    }
    if (Key != 13) return;
    if (MoveToTabTarget()) return;
    TCellInfo* cell = PeekCell(FRow, FCol);
    const bool lines = cell && (cell->GetCellType() == ctRichEdit || cell->GetCellType() == ctMemo);
    if (FMoveDirEnter == mdNone) {
        if (GetEditorMode()) {
            if (!lines) HideEditor();
        } else if (!(cell && cell->GetFixCell())) {
            Edit();
        }
        // A check box toggles; a read-only one keeps its state.
        if (cell && cell->GetCellType() == ctCheckBox && !CellReadOnly(cell)) cell->SetChecked(!cell->GetChecked());
        Key = 0;
        return;
    }
    if (GetEditorMode() && cell) {
        if (lines) return;
        HideEditor();
    }
    if (ErrorRowCol(FRow, FCol)) return;
    TRestore<bool> changing(FChangingCell, true);
    WORD k = FMoveDirEnter == mdLeft ? VK_LEFT : FMoveDirEnter == mdTop ? VK_UP : FMoveDirEnter == mdRight ? VK_RIGHT
                                                                                                      : VK_DOWN;
    DoKeyDown(k, {}, true);
}

// --- The searches ---------------------------------------------------------------------------------------

bool TCustomRyxGrid::CellFixed(TCellInfo* Cell) const {
    if (!Cell) return false;
    if (!Cell->GetNeedDraw())
        if (TCellInfo* m = PeekCell(Cell->GetMergeRow(), Cell->GetMergeCol())) return m->GetFixCell();
    return Cell->GetFixCell();
}

// One search: along the line first (Horz: the row), then wrapping to the next lines with
// agoAutoNextRowCol. Covered cells of a merged area that starts on the start's line are
// stepped over while wrapping.
static bool FindEnterCell(TCustomRyxGrid* G, Integer& ARow, Integer& ACol, bool Horz, bool Forward) {
    if (G->ErrorRowCol(ARow, ACol)) return false;
    const Integer rows = G->GetRows(), cols = G->GetCols();
    const Integer start = ARow * cols + ACol;
    TCellInfo* own = G->PeekCell(ARow, ACol);
    const bool covered = own && !own->GetNeedDraw();
    const Integer mergeLine = Horz ? (covered ? own->GetMergeRow() : ARow) : (covered ? own->GetMergeCol() : ACol);
    auto fits = [&](Integer r, Integer c) {
        TCellInfo* cell = G->PeekCell(r, c);
        const Integer index = r * cols + c;
        return (!cell || !G->CellFixed(cell)) && !TCustomRyxGrid::TSelecting::EqualCellRect(*G, start, index) &&
               G->CellCanSetFocus(index, true);
    };
    const Integer step = Forward ? 1 : -1;
    const Integer lineLen = Horz ? cols : rows;
    const Integer lines = Horz ? rows : cols;
    Integer line = Horz ? ARow : ACol;
    for (Integer k = (Horz ? ACol : ARow) + step; k >= 0 && k < lineLen; k += step) {
        const Integer r = Horz ? ARow : k, c = Horz ? k : ACol;
        if (fits(r, c)) {
            (Horz ? ACol : ARow) = k;
            return true;
        }
    }
    if (!G->HasOption(agoAutoNextRowCol)) return false;
    while (Forward ? line < lines - 1 : line > 0) {
        line += step;
        (Horz ? ARow : ACol) = line;
        for (Integer n = 0; n < lineLen; ++n) {
            const Integer k = Forward ? n : lineLen - 1 - n;
            const Integer r = Horz ? line : k, c = Horz ? k : line;
            TCellInfo* cell = G->PeekCell(r, c);
            if (cell && !cell->GetNeedDraw() && (Horz ? cell->GetMergeRow() : cell->GetMergeCol()) == mergeLine) continue;
            if (cell && G->CellFixed(cell)) continue;
            if (!TCustomRyxGrid::TSelecting::EqualCellRect(*G, start, r * cols + c) &&
                G->CellCanSetFocus(r * cols + c, true)) {
                (Horz ? ACol : ARow) = k;
                return true;
            }
        }
    }
    return false;
}

bool TCustomRyxGrid::FindRightEnterCell(Integer& ARow, Integer& ACol) { return FindEnterCell(this, ARow, ACol, true, true); }
/// \details False when there is none (ARow and ACol then mean nothing).
bool TCustomRyxGrid::FindLeftEnterCell(Integer& ARow, Integer& ACol) { return FindEnterCell(this, ARow, ACol, true, false); }
bool TCustomRyxGrid::FindBottomEnterCell(Integer& ARow, Integer& ACol) {
    return FindEnterCell(this, ARow, ACol, false, true);
}
bool TCustomRyxGrid::FindTopEnterCell(Integer& ARow, Integer& ACol) { return FindEnterCell(this, ARow, ACol, false, false); }

bool TCustomRyxGrid::IsLastTabCell(Integer ARow, Integer ACol) {
    if (ErrorRowCol(ARow, ACol)) return false;
    GetRealRowCol(ARow, ACol);
    TCellInfo* master = PeekCell(ARow, ACol);
    if (master && master->GetTabNextRow() != -1 && master->GetTabNextCol() != -1) return false;
    const Integer next = ACol + (master ? master->GetCols() : 1);
    if (ARow == FRows - 1 && next == FCols) return true;
    for (Integer r = ARow + 1; r < FRows; ++r)
        if (GetRowHeight(r) > 0) return false;
    if (next > FCols - 1) return true;
    for (Integer c = next; c < FCols; ++c)
        if (GetColWidth(c) > 0) return false;
    return true;
}

}  // namespace tarvex
