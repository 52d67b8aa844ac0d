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
#include "GridKeySteps.h"
#include "GridMouseSteps.h"
#include "GridRecordSteps.h"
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

/// \details The keys it takes: moving, selecting, editing, clipboard and record keys. Key is set to 0 when the grid
/// took it.
void TCustomRyxGrid::KeyDown(WORD& Key, TShiftState Shift) {
    // While the popup list shows, the key goes to it alone: neither the inherited handler nor the
    // key table runs, so the focus stays where it is.
    if (DropDowns().GetListVisible()) {
        DropDowns().DoPopupListKeyDown(Key, Shift);
        return;
    }
    TCustomControl::KeyDown(Key, Shift);
    // The two guards are built after the inherited call, so they cover DoKeyDown and not what the
    // inherited handler does.
    TRestore<bool> fired(FKeyFired, true);
    TRestore<bool> changing(FChangingCell, true);
    DoKeyDown(Key, Shift, false);
}

void TCustomRyxGrid::KeyUp(WORD& Key, TShiftState Shift) {
    if (DropDowns().GetListVisible()) DropDowns().DoPopupListKeyUp(Key, Shift);
    else TCustomControl::KeyUp(Key, Shift);
}

TPoint TCustomRyxGrid::TKeySteps::KeyboardMenuPoint() {
    // Without a valid focus cell there is no rectangle to ask for, so the menu opens at the client
    // origin.
    if (G.ErrorRowCol(G.FRow, G.FCol)) return G.ClientToScreen(TPoint{0, 0});
    // The cell's lower left corner, kept within the part of the grid that shows.
    const TRect r = G.GetCellRect(G.FRow, G.FCol);
    // The lower limit of 0 keeps the bounds in order, which std::clamp requires: an empty client
    // area would otherwise give -1. With a client width of 300, w is 299, and a cell whose left
    // edge is at 350 opens the menu at 299.
    const int w = std::max(G.GetClientWidth() - 1, 0), h = std::max(G.GetClientHeight() - 1, 0);
    return G.ClientToScreen(TPoint{std::clamp<int>(r.Left, 0, w), std::clamp<int>(r.Bottom, 0, h)});
}

// KeyDown calls this for real keys and KeyPress for Enter turned into an arrow. EnterFlag marks
// the second case; MoveFocus then skips radio item picking, the last-record step and row
// appending.
void TCustomRyxGrid::DoKeyDown(WORD& Key, TShiftState Shift, bool EnterFlag) {
    // Shift+Tab turns into a plain Left before the modifiers are read below, so it counts as a
    // move and not as a block extension. Key is a reference, so the caller sees VK_LEFT too.
    if (Key == VK_TAB && Shift == TShiftState{ssShift}) {
        Key = VK_LEFT;
        Shift = {};
    }
    const bool focus = !ErrorRowCol(FRow, FCol);
    // The whole set is compared, so Ctrl together with Shift does not count as Ctrl.
    const bool ctrl = Shift == TShiftState{ssCtrl};
    // With agoAlwaysShowEditor the extension is off, and Shift with an arrow goes on as an
    // ordinary move.
    const bool extend = Shift == TShiftState{ssShift} && FOptions.Contains(agoMultiSelect) &&
                        !FOptions.Contains(agoAlwaysShowEditor);
    // Paging, Home and End go through the grid's own WM_VSCROLL handling and do not set FRow or
    // FCol here. Without a window handle they do nothing.
    auto scroll = [this](WORD Code) {
        if (HandleAllocated()) SendMessage(FHandle, WM_VSCROLL, MAKEWPARAM(Code, 0), 0);
    };
    switch (Key) {
        case VK_TAB:
            // The cell's own Tab target comes first; SelectNext runs only when that target is
            // missing or refused.
            if (focus && !TKeySteps(*this).MoveToTabTarget()) SelectNext();
            break;
        case VK_ESCAPE: TKeySteps(*this).CancelKey(); break;
        case VK_PRIOR: scroll(SB_PAGEUP); break;
        case VK_NEXT: scroll(SB_PAGEDOWN); break;
        case VK_END: scroll(SB_BOTTOM); break;
        case VK_HOME: scroll(SB_TOP); break;
        case VK_LEFT:
        case VK_UP:
        case VK_DOWN:
        case VK_RIGHT:
            if (!focus) break;
            // Extension is tested first. Right then goes to SelectNext, so MoveFocus receives just
            // Left, Up and Down, and it treats whatever is neither Left nor Up as a downward
            // search.
            if (extend) TKeySteps(*this).ExtendBlock(Key);
            else if (Key == VK_RIGHT) SelectNext();
            else TKeySteps(*this).MoveFocus(Key, EnterFlag);
            break;
        case VK_INSERT:
            // One of the two options is enough here; InsertKey decides between inserting and
            // appending.
            if ((FOptions.Contains(agoCanInsert) || FOptions.Contains(agoCanAppend)) && focus &&
                FOptions.Contains(agoEditing))
                TKeySteps(*this).InsertKey();
            break;
        case VK_DELETE:
            // Ctrl+Delete removes the row or record, plain Delete works on the selection, and
            // Delete with other modifiers does nothing.
            if (ctrl) {
                if (FOptions.Contains(agoCanDelete) && FOptions.Contains(agoEditing) && focus)
                    TKeySteps(*this).DeleteRowKey();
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
                // Pasting is refused only when the focus row is in the body and the dataset has
                // records but cannot be modified. With 10 rows, 1 title row and 1 footer row the
                // body is rows 1 to 8, so row 0 still takes a paste.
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

// Tab and Enter both ask this first. Each false leaves the focus alone and lets the caller go on
// with its ordinary move.
bool TCustomRyxGrid::TKeySteps::MoveToTabTarget() {
    TCellInfo* cell = G.PeekCell(G.FRow, G.FCol);
    if (!cell) return false;
    const Integer r = cell->GetTabNextRow(), c = cell->GetTabNextCol();
    // A -1 in either half means the cell has no target; a target outside the grid is treated the
    // same way.
    if (r == -1 || c == -1 || G.ErrorRowCol(r, c)) return false;
    if (TCellInfo* t = G.PeekCell(r, c); t && t->GetFixCell()) return false;
    // Cells are passed as one index, row * columns + column: in a grid of 5 columns, row 2 and
    // column 3 give 13. A target in the focus cell's own area would be no move, so it is refused.
    if (TSelecting::EqualCellRect(G, G.FRow * G.FCols + G.FCol, r * G.FCols + c)) return false;
    if (!G.CellCanSetFocus(r * G.FCols + c, true)) return false;
    G.SetFocusCell(r, c);
    return true;
}

// The early returns come first, for a combo, a radio cell, the last record and an appended row.
// Then a target is searched, the events are asked, the record and the focus change, and scrolling,
// painting and the enter tail follow.
void TCustomRyxGrid::TKeySteps::MoveFocus(WORD Key, bool EnterFlag) {
    if (Key == VK_UP || Key == VK_DOWN) {
        if (G.FEditors.TakeInCombo()) return;
        TCellInfo* cell = G.PeekCell(G.FRow, G.FCol);
        if (!EnterFlag && cell && cell->GetCellType() == ctRadioButton && cell->PeekItems() &&
            cell->GetItems()->GetCount() >= 1) {
            // The key picks the item; a read-only cell keeps its choice but takes the key.
            if (!G.CellReadOnly(cell)) {
                const Integer n = cell->GetItems()->GetCount(), i = cell->GetItemIndex();
                // The choice stops at the ends instead of wrapping. With 3 items, Down on index 2
                // changes nothing and Up on 0 stays at 0; with no choice yet (-1), either key
                // gives 0.
                if (Key == VK_DOWN && i < n - 1) cell->SetItemIndex(i + 1);
                if (Key == VK_UP) cell->SetItemIndex(i > 0 ? i - 1 : 0);
            }
            return;
        }
    }
    const bool inBody = G.InDBBody(G.FRow, G.FCol) && !G.IsMasterDBCell(G.FRow, G.FCol);
    // This is the last body row: with 10 rows and 2 footer rows it is row 7. If DownOnLastRecord
    // answers false, the ordinary search below still runs.
    if (Key == VK_DOWN && !EnterFlag && inBody && G.FRow == G.FRows - G.FFooterRows - 1) {
        if (TRecordSteps(G).DownOnLastRecord()) return;
    } else if (Key == VK_DOWN && !EnterFlag && G.FRow == G.FRows - 1 && G.FOptions.Contains(agoCanAppend) &&
               G.FOptions.Contains(agoEditing) && !inBody) {
        G.AppendRow();
        // FRows is read after AppendRow, so the focus goes to the last row as the grid stands
        // then.
        G.SetRow(G.FRows - 1);
        return;
    }
    // The search works on copies because it may overwrite its arguments even when it finds
    // nothing; FRow and FCol must stay intact in that case.
    Integer r = G.FRow, c = G.FCol;
    const bool found = Key == VK_LEFT ? G.FindLeftEnterCell(r, c) : Key == VK_UP ? G.FindTopEnterCell(r, c)
                                                                             : G.FindBottomEnterCell(r, c);
    const Integer oldIndex = G.FRow * G.FCols + G.FCol;
    if (found) {
        if (G.FRow >= 0 && G.FCol >= 0 && G.FOnUnSelectCell) G.FOnUnSelectCell(&G, G.FRow, G.FCol);
        if (G.FOnBeforeSelectCell && r >= 0 && c >= 0) {
            bool can = true;
            G.FOnBeforeSelectCell(&G, r, c, can);
            // A refusal leaves before the record, the editor, the selection or the focus has been
            // touched.
            if (!can) return;
        }
        // The active record follows only when the row changes inside the body. Left can get here
        // too, by wrapping to the row before, but only Up and Down drop an untouched insert.
        // GetActiveRow is asked after that drop, so it answers for the rows as they then stand.
        if (r != G.FRow && !G.IsMasterDBCell(r, c) && G.InDBBody(r, c)) {
            if (Key == VK_UP || Key == VK_DOWN) TRecordSteps(G).DropUntouchedInsert(Key == VK_UP);
            G.SetActiveRecNo(G.GetActiveRow(r));
        }
        // The editor closes while FRow and FCol still name the cell it belongs to.
        if (r * G.FCols + c != oldIndex) G.HideEditor();
        TSelecting::InternalClearSelection(G);
        G.FRow = r;
        G.FCol = c;
    }
    // These two run even when nothing was found. The comparison with oldIndex after them tells
    // whether the focus really changed, and without a change there is nothing to scroll or paint.
    TSelecting::GetNearSelectCell(G, false);
    TSelecting::SelectRow(G);
    if (G.FRow * G.FCols + G.FCol == oldIndex) return;
    G.ShowCell(G.FRow, G.FCol);
    TSelecting::InternalSetRow(G, true);
    if (G.HandleAllocated()) {
        if (!G.FOptions.Contains(agoAlwaysShowEditor) || FocusFrameOnly(G.FRow, G.FCol)) G.DrawFocusRect(G.GetCanvas());
        // UpdateWindow paints pending areas at once instead of leaving them until the message
        // queue is empty, so the grid and both panels keep pace with a held key.
        UpdateWindow(G.FHandle);
        if (G.FLeftPanel && G.FLeftPanel->HandleAllocated()) UpdateWindow(G.FLeftPanel->GetHandle());
        if (G.FTopPanel && G.FTopPanel->HandleAllocated()) UpdateWindow(G.FTopPanel->GetHandle());
        // One more step when the cell still lies under the frozen area or past the window.
        const TRect cell = G.CellRect(G.FRow, G.FCol);
        // A right edge at or before the frozen width means the cell is wholly covered: with 120
        // pixels frozen and a right edge at 100, one more line is scrolled. Frozen columns are
        // left out, as they lie in that area by nature.
        if (Key == VK_LEFT && G.FCol >= G.FFixColCount && cell.Right <= TScrolling::GetLeftFixSpace(G))
            SendMessage(G.FHandle, WM_HSCROLL, SB_LINELEFT, 0);
        if (Key == VK_UP && cell.Bottom <= TScrolling::GetTopFixSpace(G))
            SendMessage(G.FHandle, WM_VSCROLL, SB_LINEUP, 0);
        if (Key == VK_DOWN && cell.Bottom >= G.GetClientHeight()) SendMessage(G.FHandle, WM_VSCROLL, SB_LINEDOWN, 0);
    }
    if (!found || G.ErrorRowCol(G.FRow, G.FCol)) return;
    EnterTail();
}

// The focus cell stays as the fixed corner of the block, and a is the corner that moves. It is
// kept in FOldSelectionArea between key presses.
void TCustomRyxGrid::TKeySteps::ExtendBlock(WORD Key) {
    TRowCol a{G.FRow, G.FCol};
    // A begin row of -1 means there is no block yet, so the moving corner starts at the focus
    // cell.
    if (G.FMultiSelBegin.Row != -1) {
        a = {G.FOldSelectionArea.Row2, G.FOldSelectionArea.Col2};
        if (a.Row == -1) a.Row = G.FRow;
        if (a.Col == -1) a.Col = G.FCol;
    }
    if (TCellInfo* cell = G.PeekCell(a.Row, a.Col)) {
        // The corner first jumps to the edge of a merged area, so that the step leaves it. For a
        // master at row 2 with 3 rows, Down sets row 4 and the loop goes on to row 5.
        const bool master = cell->GetNeedDraw();
        if (Key == VK_DOWN && master) a.Row = cell->GetRow() + cell->GetRows() - 1;
        if (Key == VK_RIGHT && master) a.Col = cell->GetCol() + cell->GetCols() - 1;
        if (Key == VK_LEFT && !master) a.Col = cell->GetMergeCol();
        if (Key == VK_UP && !master) a.Row = cell->GetMergeRow();
    }
    auto atEdge = [&] {
        switch (Key) {
            case VK_DOWN: return a.Row >= G.FRows - 1;
            case VK_UP: return a.Row < 1;
            case VK_RIGHT: return a.Col >= G.FCols - 1;
            default: return a.Col < 1;
        }
    };
    if (atEdge()) return;
    const TCellArea current = G.FMultiSelBegin.Row != -1 ? TCellArea{G.FMultiSelBegin.Row, G.FMultiSelBegin.Col,
                                                                     G.FMultiSelEnd.Row, G.FMultiSelEnd.Col}
                                                         : G.InternalGetSelection(G.FRow, G.FCol, G.FRow, G.FCol);
    TCellArea block;
    // One step may land in a merged area the block already takes in, which gives the same block
    // again. The loop goes on until the block differs or the edge is reached, so a key press does
    // not seem to be lost.
    do {
        switch (Key) {
            case VK_DOWN: ++a.Row; break;
            case VK_UP: --a.Row; break;
            case VK_RIGHT: ++a.Col; break;
            default: --a.Col; break;
        }
        block = G.InternalGetSelection(G.FRow, G.FCol, a.Row, a.Col);
    } while (block == current && !atEdge());
    TSelecting::InternalClearSelection(G);
    G.SelectCells(block.Row1, block.Col1, block.Row2, block.Col2);
    // The stepped cell is stored rather than the block's corner, which merged areas may have
    // pushed further out. The next key press goes on from here.
    G.FOldSelectionArea.Row2 = a.Row;
    G.FOldSelectionArea.Col2 = a.Col;
}

// The pending change of the dataset a cell is bound to goes.
static void CancelBound(TCustomRyxGrid* G, Integer ARow, Integer ACol, bool AnyOther) {
    // The dataset of a master field on the cell wins, then that of the body column's field. The
    // grid's own data source is used only with AnyOther and when neither of those applies.
    TDataSet* ds = nullptr;
    if (TField* f = G->MasterDBField(ARow, ACol)) ds = f->GetDataSet();
    else if (G->IsBodyDBCell(ARow, ACol) && G->Columns(ACol)->GetField()) ds = G->Columns(ACol)->GetField()->GetDataSet();
    else if (AnyOther && G->GetDataSource()) ds = G->GetDataSource()->GetDataSet();
    // Cancel is called only in the edit and insert states, so Escape leaves a browsing dataset
    // alone.
    if (ds && (ds->GetState() == dsEdit || ds->GetState() == dsInsert)) ds->Cancel();
}

void TCustomRyxGrid::TKeySteps::CancelKey() {
    // With an editor open, Escape reaches only the dataset the cell is bound to. Without one, it
    // may also cancel the pending record of the grid's data source.
    if (G.GetEditorMode()) {
        G.Cancel();
        CancelBound(&G, G.FRow, G.FCol, false);
    } else {
        CancelBound(&G, G.FRow, G.FCol, true);
    }
    // Only a row or column being resized needs CancelMode; in the other states the focus cell is
    // brought into view and the key is done.
    if (G.State != gsRowSizing && G.State != gsColSizing) {
        G.ShowCell(G.FRow, G.FCol);
        return;
    }
    TMouseSteps(G).CancelMode();
}

void TCustomRyxGrid::TKeySteps::InsertKey() {
    if (TDataSet* ds = G.ActiveBodyDataSet()) {
        // On title and footer rows, or with a dataset that cannot be modified, the key ends here
        // and does not fall through to inserting a plain grid row.
        if (G.FRow < G.FTitleRows || G.FRow >= G.FRows - G.FFooterRows || !ds->GetCanModify()) return;
        TRecordSteps(G).PostPendingRecord();
        // agoCanInsert wins when both options are set. DoKeyDown has checked that at least one is,
        // so the other branch means that only appending is allowed.
        if (G.FOptions.Contains(agoCanInsert)) ds->Insert();
        else ds->Append();
        return;
    }
    if (G.FOptions.Contains(agoCanInsert)) {
        G.InsertRow(G.FRow, 1, true);
    } else {
        G.AppendRow();
        G.SetRow(G.FRows - 1);
    }
}

void TCustomRyxGrid::TKeySteps::DeleteRowKey() {
    auto agreed = [this] {
        if (!G.FOptions.Contains(agoConfirmDelete)) return true;
        return G.MessageBox(SDeleteRecordQuestion(), SErrorCaption(), MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
    };
    TDataSet* ds = G.ActiveBodyDataSet();
    // A dataset without records does not count here, and the key then deletes the grid row itself.
    if (ds && DataSetRecordCount(ds)) {
        // The question stands last in the condition, so the user is not asked about a deletion
        // that the row or the dataset rules out.
        if (G.FRow >= G.FTitleRows && G.FRow < G.FRows - G.FFooterRows && ds->GetCanModify() && agreed()) ds->Delete();
        return;
    }
    if (agreed()) G.DeleteRow(G.FRow);
}

/// \details Enter stores an open edit and moves the focus as GetMoveDirEnter() says.
void TCustomRyxGrid::KeyPress(WideChar& Key) {
    // When TakeKeyExit answers true the character is dropped, before the inherited handler or the
    // grid acts on it.
    if (DropDowns().TakeKeyExit()) {
        Key = 0;
        return;
    }
    TCustomControl::KeyPress(Key);
    TRestore<bool> fired(FKeyFired, true);
    if (Key == u' ' && !GetEditorMode() && !ErrorRowCol(FRow, FCol)) {
        // Space acts on a focused check box as a click on it does.
        Integer r = FRow, c = FCol;
        // On a covered cell this moves to the master, whose type and state are the ones that
        // count.
        GetRealRowCol(r, c);
        if (GetCellType(r, c) == ctCheckBox) {
            if (!InternalCellReadOnly(r, c))
                TMouseSteps(*this).ToggleOnPress(r, c, PeekCell(r, c), ctCheckBox, {}, {}, false);
            // The space is used up on a read-only check box as well, although nothing toggles.
            Key = 0;
            return;
        }
    }
    if (Key != 13) return;
    // The cell's own target comes before the grid's direction, so it works even with mdNone.
    if (TKeySteps(*this).MoveToTabTarget()) return;
    TCellInfo* cell = PeekCell(FRow, FCol);
    const bool lines = cell && (cell->GetCellType() == ctRichEdit || cell->GetCellType() == ctMemo);
    // With mdNone Enter does not move the focus: it closes an open editor, except in memo and rich
    // edit cells, or opens one on a cell that is not fixed.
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
        // Memo and rich edit cells keep their editor and Key stays 13, since Enter belongs to the
        // text there.
        if (lines) return;
        HideEditor();
    }
    if (ErrorRowCol(FRow, FCol)) return;
    TRestore<bool> changing(FChangingCell, true);
    // Any direction other than left, top or right means down. The arrow goes into a local, so Key
    // itself is not rewritten.
    WORD k = FMoveDirEnter == mdLeft ? VK_LEFT : FMoveDirEnter == mdTop ? VK_UP : FMoveDirEnter == mdRight ? VK_RIGHT
                                                                                                      : VK_DOWN;
    DoKeyDown(k, {}, true);
}

// --- The searches ---------------------------------------------------------------------------------------

bool TCustomRyxGrid::CellFixed(TCellInfo* Cell) const {
    if (!Cell) return false;
    // A covered cell answers for its master; its own flag counts only when no master is found.
    if (!Cell->GetNeedDraw())
        if (TCellInfo* m = PeekCell(Cell->GetMergeRow(), Cell->GetMergeCol())) return m->GetFixCell();
    return Cell->GetFixCell();
}

// One search: along the line first (Horz: the row), then wrapping to the next lines with
// agoAutoNextRowCol. Covered cells of a merged area that starts on the start's line are
// stepped over while wrapping.
static bool FindEnterCell(TCustomRyxGrid* G, Integer& ARow, Integer& ACol, bool Horz, bool Forward) {
    // ARow and ACol are both the start and the result. The wrapping part overwrites them as it
    // goes, so after false they no longer name the start.
    if (G->ErrorRowCol(ARow, ACol)) return false;
    const Integer rows = G->GetRows(), cols = G->GetCols();
    // The start index is taken now, because later comparisons need it after ARow or ACol has
    // changed.
    const Integer start = ARow * cols + ACol;
    TCellInfo* own = G->PeekCell(ARow, ACol);
    const bool covered = own && !own->GetNeedDraw();
    const Integer mergeLine = Horz ? (covered ? own->GetMergeRow() : ARow) : (covered ? own->GetMergeCol() : ACol);
    auto fits = [&](Integer r, Integer c) {
        TCellInfo* cell = G->PeekCell(r, c);
        const Integer index = r * cols + c;
        // CellCanSetFocus comes last, so it is asked only about cells that passed the cheaper
        // tests.
        return (!cell || !G->CellFixed(cell)) && !TCustomRyxGrid::TSelecting::EqualCellRect(*G, start, index) &&
               G->CellCanSetFocus(index, true);
    };
    const Integer step = Forward ? 1 : -1;
    const Integer lineLen = Horz ? cols : rows;
    const Integer lines = Horz ? rows : cols;
    Integer line = Horz ? ARow : ACol;
    // The start cell itself is skipped: from column 2 of 5, a forward search tries 3 and 4, a
    // backward one 1 and 0.
    for (Integer k = (Horz ? ACol : ARow) + step; k >= 0 && k < lineLen; k += step) {
        const Integer r = Horz ? ARow : k, c = Horz ? k : ACol;
        if (fits(r, c)) {
            (Horz ? ACol : ARow) = k;
            return true;
        }
    }
    if (!G->HasOption(agoAutoNextRowCol)) return false;
    // Down a column, the next column goes on below its title rows (the dataset's and the fixed
    // ones): those hold headings, not what the user types.
    const Integer first = Horz || !Forward ? 0 : std::min(std::max(G->GetTitleRows(), G->GetFixRowCount()), lineLen);
    // Wrapping ends at the last or first line and does not start over at the other side.
    while (Forward ? line < lines - 1 : line > 0) {
        line += step;
        (Horz ? ARow : ACol) = line;
        for (Integer n = first; n < lineLen; ++n) {
            // Backward the line is read from its end: with 5 cells, k runs 4, 3, 2, 1, 0.
            const Integer k = Forward ? n : lineLen - 1 - n;
            const Integer r = Horz ? line : k, c = Horz ? k : line;
            TCellInfo* cell = G->PeekCell(r, c);
            // From a cell merged over rows 2 to 4, a search along the rows that wraps into row 3
            // would meet the covered cells of areas starting in row 2. Their merge row equals
            // mergeLine, so they are passed over.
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
/// \details It steps over hidden and fixed cells, the start's own merged area and cells OnBeforeEnterCell refuses,
/// wrapping to the row before with agoAutoNextRowCol. False when there is none (ARow and ACol then mean nothing).
bool TCustomRyxGrid::FindLeftEnterCell(Integer& ARow, Integer& ACol) { return FindEnterCell(this, ARow, ACol, true, false); }
bool TCustomRyxGrid::FindBottomEnterCell(Integer& ARow, Integer& ACol) {
    return FindEnterCell(this, ARow, ACol, false, true);
}
bool TCustomRyxGrid::FindTopEnterCell(Integer& ARow, Integer& ACol) { return FindEnterCell(this, ARow, ACol, false, false); }

// The parameters are copies, so moving them to the master cell does not affect the caller.
bool TCustomRyxGrid::IsLastTabCell(Integer ARow, Integer ACol) {
    if (ErrorRowCol(ARow, ACol)) return false;
    GetRealRowCol(ARow, ACol);
    TCellInfo* master = PeekCell(ARow, ACol);
    // A cell with its own Tab target leads somewhere, so it is not the last one.
    if (master && master->GetTabNextRow() != -1 && master->GetTabNextCol() != -1) return false;
    // This is the first column right of the cell's area: a master at column 3 spanning 2 columns
    // gives 5, which is past the end in a grid of 5 columns.
    const Integer next = ACol + (master ? master->GetCols() : 1);
    if (ARow == FRows - 1 && next == FCols) return true;
    // Rows of zero height do not count, so a cell above nothing but hidden rows can still be the
    // last. The columns to the right are judged by their width in the same way.
    for (Integer r = ARow + 1; r < FRows; ++r)
        if (GetRowHeight(r) > 0) return false;
    if (next > FCols - 1) return true;
    for (Integer c = next; c < FCols; ++c)
        if (GetColWidth(c) > 0) return false;
    return true;
}

}  // namespace tarvex
