/*
 * Runs the drop-down half of the cell editor. FActiveList is the state most of it turns on:
 * UpdateContents and ChooseListForPress pick the list, DropDown fills and shows it, and CloseUp
 * reads the choice back. A picked text or date reaches the cell through Commit, a lookup key
 * through UpdateDataList, and both hand it to StorePickedText. Keyboard focus stays in the edit
 * window while a list is open, so WndProc passes the keys on to the list. FTracking and FPressed
 * follow the button from MouseDown to StopTracking.
 */
#include "GridEditorSupport.h"
#include "InplaceEditorList.h"

#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/RyxStrings.h"
#include "../columns/RyxColumn.h"
#include "CellButtons.h"
#include "DropDownLists.h"
#include "GridUtils.h"
#include "PopupEditListbox.h"
#include "PopupMonthCalendar.h"
#include "RyxGrid.h"
#include "TextOutput.h"
#include "../platform/db/DBLookupList.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/DataSource.h"
#include "../platform/db/Field.h"
#include "../platform/rtl/DateTime.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/Cursors.h"
#include "../platform/user/EditWindow.h"
#include "../platform/user/Paint.h"
#include "../platform/user/SysColors.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

namespace {

// The lookup field behind a cell: its master field, else its column's.
TField* CellField(TCustomRyxGrid* G, Integer ARow, Integer ACol, bool& Master) {
    Master = false;
    // A master field wins over the column's own. Master tells the two apart for UpdateDataList,
    // which passes it to WriteLookupKey; it stays false when no field is found.
    if (TField* f = G->MasterDBField(ARow, ACol)) {
        Master = true;
        return f;
    }
    TRyxColumn* c = G->Columns(ACol);
    return c ? c->GetField() : nullptr;
}

}  // namespace

TInplaceEditorList::TInplaceEditorList(TComponent* AOwner) : TInplaceEditor(AOwner) {
    FButtonWidth = GetSystemMetrics(SM_CXVSCROLL);
    FLookupSource = new TDataSource(this);
}

// Both popups are made on first use. The calendar is made here as well, so a caller that needs
// only the calendar still has to call this.
TCustomListBox* TInplaceEditorList::GetPickList() {
    if (!FPickList) {
        FPickList = MakePickList(this, this, [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
            ListMouseUp(S, B, Sh, X, Y);
        });
        FPickList->SetOwners(FGrid, this, FRow, FCol);
    }
    if (!FMonthCalendar) FMonthCalendar = MakeCalendar(this, this);
    return FPickList;
}

TRyxStrings* TInplaceEditorList::CellItems() const {
    return FGrid ? FGrid->EditorSupport().ComboItemsOf(FGrid->PeekCell(FRow, FCol)) : nullptr;
}

void TInplaceEditorList::UpdateContents() {
    TCellInfo* cell = EditedCell();
    if (!cell) return;
    // Cleared first, so a cell without a list does not keep the one of the cell edited before.
    FActiveList = nullptr;
    FEditStyle = FGrid->Editors().GetEditStyle(FGrid->GetCol(), FGrid->GetRow());
    if (CellItems()) FActiveList = GetPickList();
    else if (cell->GetCellType() == ctDate) FActiveList = FMonthCalendar;
    TInplaceEditor::UpdateContents();
    // Comes after the choice above and overrides it: with FUseDataList set, the lookup list is
    // active even for a cell that has items or a date.
    if (FUseDataList) {
        if (!FDataList)
            FDataList = MakeDataList(this, this, [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
                ListMouseUp(S, B, Sh, X, Y);
            });
        FActiveList = FDataList;
    }
}

// Leaves a gap of two pixels left, top and right, then makes room for the button and the margins.
// With a width of 100, a button of 17 and no margins, the text runs from 2 to 81, or from 17 to 98
// when the grid is right to left.
void TInplaceEditorList::SetTextRect(bool WithButton) {
    TRect r{2, 2, GetWidth() - 2, GetHeight()};
    if (WithButton) {
        if (FGrid && FGrid->UseRightToLeftAlignment()) r.Left += FButtonWidth - 2;
        else r.Right -= FButtonWidth;
    }
    r.Right -= FRightMargin;
    r.Left += FLeftMargin;
    SendMessage(GetHandle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
    SendMessage(GetHandle(), WM_USER + 49, 0, 0);
}

void TInplaceEditorList::BoundsChanged() {
    SetTextRect(FEditStyle != esSimple);
    // An open list follows the editor when the editor is moved or resized.
    if (FListVisible) PlaceList();
}

void TInplaceEditorList::PlaceList() {
    if (!FActiveList) return;
    // The editor's corner is turned into screen coordinates, because the list is placed on the
    // screen and not inside the grid.
    const TPoint p = ClientToScreen({0, 0});
    ShowDropDown(FActiveList, Bounds(p.X, p.Y, GetWidth(), GetHeight()));
}

void TInplaceEditorList::DropDown() {
    TCellInfo* cell = FGrid->PeekCell(FRow, FCol);
    const Integer rows = FGrid->EditorSupport().DropDownRowCount(FRow, FCol, FDropDownRows);
    // A list that is already open is not filled a second time, and a cell without a list has
    // nothing to drop.
    if (FListVisible || !FActiveList) return;
    bool master = false;
    TField* field = CellField(FGrid, FRow, FCol, master);
    if (FActiveList == FDataList && field) {
        FillLookupList(FDataList, FLookupSource, field, GetColor(), GetFont(), rows);
    } else if (FActiveList == FPickList) {
        // The hook runs before the filling, so an override can still act on what the list is about
        // to show.
        DoGetPickListItems();
        FillPickList(FPickList, GetWidth(), GetColor(), GetFont(), rows, GetEditText(),
                     FGrid->EditorSupport().GetDrawCanvas(), GetFont());
    } else if (FActiveList == FMonthCalendar) {
        const WideString text = GetEditText();
        FMonthCalendar->SetDate(CalendarDate(text));
    }
    (void)cell;
    // The list is placed only after it is filled. FListVisible is set after that, and CloseUp does
    // nothing until it is. The focus then goes to the edit window, whose loss of focus is what
    // closes the list again.
    PlaceList();
    FListVisible = true;
    Invalidate();
    ::tarvex::SetFocus(GetHandle());
}

// Closes the list and, with Accept, writes the choice. A second call returns at once, so the
// several messages that can end a drop-down need not know about each other.
void TInplaceEditorList::CloseUp(bool Accept) {
    if (!FListVisible) return;
    auto hide = [this] {
        // Whatever window holds the mouse is told to let it go before the list disappears; if that
        // is this editor, Dispatch ends the button press.
        if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
        SetWindowPos(FActiveList->GetHandle(), nullptr, 0, 0, 0, 0,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        FListVisible = false;
    };
    if (FActiveList && (FActiveList == FPickList || FActiveList == FDataList)) {
        const bool fromPick = FActiveList == FPickList;
        WideString value;
        bool chosen = true;
        if (fromPick) {
            const int i = FPickList->GetItemIndex();
            // An index of -1 means that nothing is selected; the list then closes without writing,
            // even with Accept.
            chosen = i >= 0;
            if (chosen) value = FPickList->GetItems()->Get(i);
        } else {
            value = VarToStr(FDataList->GetKeyValue());
        }
        // The choice has been read by now. The order matters for the lookup list, whose key is
        // fetched before its list source and data set are taken away below.
        hide();
        if (FDataList) FDataList->SetListSource(nullptr);
        FLookupSource->SetDataSet(nullptr);
        Invalidate();
        if (!Accept) return;
        // A lookup key is written without comparing it to the old text, while a picked item equal
        // to the text already shown is skipped and causes no change in the cell.
        if (!fromPick) UpdateDataList(value);
        else if (chosen && value != GetEditText()) Commit(value, true);
        return;
    }
    if (FActiveList && FActiveList == FMonthCalendar) {
        const WideString text = DateToStr(FMonthCalendar->GetDate());
        hide();
        Invalidate();
        if (Accept && text != GetEditText()) Commit(text, true);
    }
}

// Puts the text into the editor first and then into the cell. MarkModified chooses between setting
// the window text directly with the modify flag and going through SetEditText.
void TInplaceEditorList::Commit(const WideString& Text, bool MarkModified) {
    if (MarkModified) {
        SetWindowText(GetHandle(), Text);
        // Raised after the text is set, because replacing the text of an edit control resets this
        // flag.
        SendMessage(GetHandle(), EM_SETMODIFY, TRUE, 0);
    } else {
        SetEditText(Text);
    }
    // The column comes before the row here, the reverse of PeekCell and CellField.
    FGrid->Editors().StorePickedText(FCol, FRow, Text, pfAskSetText | pfForce);
}

// Shows the key, stores it as the cell's text and then writes it to the lookup field. Without a
// field nothing is touched, not even the editor.
void TInplaceEditorList::UpdateDataList(const WideString& KeyValue) {
    bool master = false;
    TField* field = CellField(FGrid, FRow, FCol, master);
    if (!field) return;
    SetWindowText(GetHandle(), KeyValue);
    SendMessage(GetHandle(), EM_SETMODIFY, TRUE, 0);
    FGrid->Editors().StorePickedText(FCol, FRow, KeyValue, pfAskSetText | pfKeepAsBefore);
    FGrid->EditorSupport().WriteLookupKey(field, master, KeyValue);
}

void TInplaceEditorList::DoDropDownKeys(WORD& Key, TShiftState Shift) {
    // Return accepts and Escape cancels, but only while a list is open and Alt is up. The key is
    // set to 0 so that WndProc does not send it on to the list just closed.
    if ((Key == VK_RETURN || Key == VK_ESCAPE) && FListVisible && !Shift.Contains(ssAlt)) {
        CloseUp(Key == VK_RETURN);
        Key = 0;
    }
}

void TInplaceEditorList::DoEditButtonClick() {
    if (FGrid && FGrid->OnButtonClick) FGrid->OnButtonClick(FGrid, FRow, FCol);
}

TRect TInplaceEditorList::ButtonRect() {
    if (FGrid && FGrid->UseRightToLeftAlignment()) return {0, 0, FButtonWidth, GetHeight()};
    // With a width of 100 and a button of 17 this spans 84 to 100.
    return {GetWidth() - FButtonWidth + 1, 0, GetWidth(), GetHeight()};
}

bool TInplaceEditorList::OverButton(TPoint P) { return PtInCellRect(ButtonRect(), P); }

void TInplaceEditorList::PressLook(bool& Pressed, bool Now) {
    // Mouse moves call this constantly, so only a real change of look repaints, and then only the
    // button.
    if (Now == Pressed) return;
    Pressed = Now;
    TRect r = ButtonRect();
    if (HandleAllocated()) InvalidateRect(FHandle, &r, FALSE);
}

void TInplaceEditorList::EndPress(bool& Tracking, bool& Pressed) {
    // Without a running press the mouse capture is left alone, since it may belong to something
    // else. The flags come in by reference, which lets the spin editor use the same code with its
    // own pair.
    if (!Tracking) return;
    PressLook(Pressed, false);
    Tracking = false;
    SetMouseCapture(false);
}

void TInplaceEditorList::TrackButton(int X, int Y) { PressLook(FPressed, OverButton({X, Y})); }

void TInplaceEditorList::StopTracking() { EndPress(FTracking, FPressed); }

void TInplaceEditorList::ListMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft || !FActiveList) return;
    // X and Y are in the list's client area: a release inside it accepts the selection, one
    // outside it cancels.
    CloseUp(FActiveList->GetClientRect().Contains({X, Y}));
}

void TInplaceEditorList::RestoreContents() {
    Reset();
    if (FGrid) FGrid->Editors().UpdateText();
}

void TInplaceEditorList::WndProc(TMessage& Message) {
    TInplaceEditor::WndProc(Message);
    if (Message.Msg != WM_KEYDOWN && Message.Msg != WM_CHAR && Message.Msg != WM_SYSKEYDOWN) return;
    if (FEditStyle != esPickList) return;
    WORD key = static_cast<WORD>(Message.WParam);
    if (key == VK_UP || key == VK_DOWN) return;
    // WM_CHAR carries a character and not a virtual key, so only the key-down messages may close
    // the list. A key used up there comes back as 0 and is not forwarded.
    if (Message.Msg != WM_CHAR) DoDropDownKeys(key, KeyDataToShiftState(LONG(Message.LParam)));
    if (key != 0 && FListVisible && FActiveList && FActiveList->HandleAllocated())
        SendMessage(FActiveList->GetHandle(), Message.Msg, key, Message.LParam);
}

void TInplaceEditorList::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case CM_CANCELMODE: {
            auto* from = reinterpret_cast<TControl*>(Message.LParam);
            // A press on the editor or on its open list must not close the list; one on any other
            // control does.
            if (from != this && from != FActiveList) CloseUp(false);
            break;
        }
        case WM_CANCELMODE: StopTracking(); break;
        case WM_KILLFOCUS:
            // The base handles the loss of focus first, and the return keeps it from seeing the
            // message twice.
            TInplaceEditor::Dispatch(Message);
            CloseUp(false);
            return;
        case WM_LBUTTONDBLCLK:
            // Remembers whether the double click missed the button; DblClick ignores one that hit
            // it, as the two presses have already worked the button.
            FNextToItem = FEditStyle == esSimple || !OverButton(LParamToPoint(Message.LParam));
            break;
        case WM_SETCURSOR: {
            TPoint p;
            GetCursorPos(p);
            if (FEditStyle != esSimple && OverButton(ScreenToClient(p))) {
                ::tarvex::SetCursor(LoadCursor(nullptr, IDC_ARROW));
                // A result of 1 ends the cursor handling, otherwise the edit control would put its
                // text cursor over the button.
                Message.Result = 1;
                return;
            }
            break;
        }
    }
    TInplaceEditor::Dispatch(Message);
}

void TInplaceEditorList::PaintWindow(HDC DC) {
    if (FEditStyle != esSimple && FGrid) {
        TCanvas canvas;
        canvas.SetHandle(DC);
        FGrid->CellButtons().PaintButtonFace(&canvas, ButtonRect(), FEditStyle, FPressed);
        // The device context belongs to the caller, so the canvas gives it up before it is
        // destroyed.
        canvas.SetHandle(nullptr);
        TRect r = ButtonRect();
        InflateRect(&r, -1, -1);
        r.Top -= 1;
        // Keeps the base from painting over the button. A button of 84, 0, 100, 20 excludes 85, 0,
        // 99, 19, which leaves its side and bottom edges to the base.
        ExcludeClipRect(DC, r.Left, r.Top, r.Right, r.Bottom);
    }
    TInplaceEditor::PaintWindow(DC);
}

void TInplaceEditorList::KeyDown(WORD& Key, TShiftState Shift) {
    // A row or column of -1 means that no cell is being edited.
    if (FRow == -1 || FCol == -1) {
        Hide();
        return;
    }
    // KeyUp compares against this to see whether the key changed the text.
    FOldText = GetEditText();
    TCellInfo* cell = EditedCell();
    const TCellType type = cell->GetCellType();
    TRyxStrings* items = CellItems();
    if (Key == VK_RETURN && Shift == TShiftState{ssCtrl} && (type == ctButton || (type == ctCombo && !items))) {
        DoEditButtonClick();
        DropPendingChar(GetHandle());
        Key = 0;
        return;
    }
    if ((Key == VK_UP || Key == VK_DOWN) && items && FActiveList && FActiveList == FPickList &&
        !FGrid->CellReadOnly(cell) && FPickList->GetCount() > 0) {
        // Steps from the text in the editor, not from the list's selection, so it also works while
        // the list is closed. A negative result leaves the text alone.
        const Integer next = FPickList->Step(GetEditText(), Key == VK_UP);
        if (next >= 0) Commit(FPickList->GetItems()->Get(next), false);
        FGrid->Editors().SetInCombo(true);
    }
    TInplaceEditor::KeyDown(Key, Shift);
}

void TInplaceEditorList::KeyPress(WideChar& Key) {
    // Kept because the base may change or clear Key, while the list still has to get the character
    // as typed.
    const WideChar typed = Key;
    TInplaceEditor::KeyPress(Key);
    TCellInfo* cell = FGrid ? FGrid->PeekCell(FRow, FCol) : nullptr;
    if (cell && !cell->GetDirectInput() && FEditStyle == esPickList && FActiveList)
        if (auto* list = dynamic_cast<TPopupEditListbox*>(FActiveList)) {
            WideChar k = typed;
            list->KeyPress(k);
        }
}

// Completes typed text from the first item that holds it.
void TInplaceEditorList::KeyUp(WORD& Key, TShiftState Shift) {
    const WORD key = Key;
    TInplaceEditor::KeyUp(Key, Shift);
    // Completing after Delete or Backspace would bring back the text just removed.
    if (!FGrid || FGrid->ErrorRowCol(FRow, FCol) || key == VK_DELETE || key == VK_BACK) return;
    const WideString typed = GetEditText();
    if (typed.empty() || typed == FOldText) return;
    TRyxStrings* items = CellItems();
    if (!items) return;
    WideString candidate;
    bool found = false;
    for (Integer i = 0; i < items->GetCount(); ++i) {
        const WideString item = items->Get(i);
        // An exact match anywhere in the list ends the search, even when an earlier item already
        // contains the text.
        if (item == typed) return;
        if (!found && item.find(typed) != WideString::npos) {
            candidate = item;
            found = true;
        }
    }
    if (!found) return;
    SetEditText(candidate);
    // Selects the added part so that further typing replaces it: "Ber" completed to "Berlin"
    // selects from 3 to 6.
    SendMessage(GetHandle(), EM_SETSEL, WPARAM(typed.size()), LPARAM(candidate.size()));
}

void TInplaceEditorList::ChooseListForPress(bool& ComboWithItems) {
    TCellInfo* cell = EditedCell();
    bool master = false;
    TField* field = CellField(FGrid, FRow, FCol, master);
    ComboWithItems = CellItems() != nullptr;
    // A lookup field takes precedence over the cell's items. ComboWithItems is set for it too,
    // since MouseDown opens a list only when this flag or a date cell asks for one.
    if (field && field->GetFieldKind() == fkLookup) {
        ComboWithItems = true;
        FActiveList = FDataList;
    } else if (ComboWithItems) {
        FActiveList = GetPickList();
    } else if (cell->GetCellType() == ctDate) {
        // Called only so that the calendar exists; the pick list it returns is not needed.
        GetPickList();
        FActiveList = FMonthCalendar;
    }
}

void TInplaceEditorList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FRow == -1 || FCol == -1) {
        Hide();
        return;
    }
    bool combo = false;
    ChooseListForPress(combo);
    const TCellType type = EditedCell()->GetCellType();
    if (Button == mbLeft && FEditStyle != esSimple && OverButton({X, Y})) {
        if (FListVisible) {
            CloseUp(false);
        } else {
            // With the capture the editor still gets moves and the release outside the button.
            // StopTracking gives it back.
            SetMouseCapture(true);
            FTracking = true;
            TrackButton(X, Y);
            if ((combo && FActiveList) || type == ctDate) DropDown();
        }
    }
    TInplaceEditor::MouseDown(Button, Shift, X, Y);
}

void TInplaceEditorList::MouseMove(TShiftState Shift, int X, int Y) {
    if (FTracking) {
        TrackButton(X, Y);
        if (FListVisible && FActiveList) {
            const TPoint p = FActiveList->ScreenToClient(ClientToScreen({X, Y}));
            if (FActiveList->GetClientRect().Contains(p)) {
                // Dragging from the button into the open list hands the press over: the capture is
                // released first, then the list gets a button-down at the same point in its own
                // coordinates and can track the mouse itself.
                StopTracking();
                SendMessage(FActiveList->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
                return;
            }
        }
    }
    TInplaceEditor::MouseMove(Shift, X, Y);
}

void TInplaceEditorList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FRow != -1 && FCol != -1) {
        TCellInfo* cell = EditedCell();
        // Read before StopTracking clears it. It is false when the mouse was dragged off the
        // button, so such a release does not count as a click.
        const bool pressed = FPressed;
        StopTracking();
        const TCellType type = cell->GetCellType();
        if (Button == mbLeft && pressed && (type == ctButton || (type == ctCombo && !CellItems()))) DoEditButtonClick();
    }
    TInplaceEditor::MouseUp(Button, Shift, X, Y);
}

void TInplaceEditorList::DblClick() {
    if (!FNextToItem) return;
    FNextToItem = true;
    if (FEditStyle == esSimple || (FGrid && FGrid->OnDblClick)) {
        TInplaceEditor::DblClick();
        return;
    }
    TCellInfo* cell = EditedCell();
    if (CellItems() && FActiveList && FActiveList == FPickList) {
        DoGetPickListItems();
        const int count = FPickList->GetCount();
        if (count == 0) return;
        // Moves on to the next item and wraps around: with three items, 2 goes to 0, and no
        // selection (-1) also goes to 0.
        int i = FPickList->GetItemIndex() + 1;
        if (i >= count) i = 0;
        FPickList->SetItemIndex(i);
        Commit(FPickList->GetItems()->Get(i), true);
        SendMessage(GetHandle(), EM_SETSEL, 0, -1);
        return;
    }
    const TCellType type = cell->GetCellType();
    if (type == ctButton || (type == ctCombo && !CellItems())) DoEditButtonClick();
}

}  // namespace tarvex
