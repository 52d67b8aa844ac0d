// The grid's own drop-downs of a cell with no editor open. The lists and the calendar are
// components the grid owns: they go with it.
#include <algorithm>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/RyxStrings.h"
#include "../columns/RyxColumn.h"
#include "CellDropDowns.h"
#include "DropDownLists.h"
#include "GridCellState.h"
#include "GridEditorSupport.h"
#include "GridUtils.h"
#include "PopupEditListbox.h"
#include "PopupMonthCalendar.h"
#include "RyxGrid.h"
#include "TextOutput.h"
#include "../platform/db/DBLookupList.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/DataSource.h"
#include "../platform/db/Field.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

// Opens, fills and closes the grid's own pick list, lookup list and calendar, and writes a chosen
// list value back to its cell. InitPopupList comes first: it ties the pick list to a row and
// column and settles FActiveList, which DropDownPopupList then fills and shows. Mouse and keys
// both end in CloseUp, which hides the list and, when accepted, passes its value on. The pick list
// holds the row and column for the lookup list as well, so a lookup drop-down needs it too. The
// popups are created on first use and kept for later openings.
void TCellDropDowns::CreatePopupCalendar() {
    if (!FPopupCalendar) FPopupCalendar = MakeCalendar(&FGrid, &FGrid);
}

void TCellDropDowns::DropDownCalendar(Integer ARow, Integer ACol, const TRect& Client) {
    CreatePopupCalendar();
    FPopupCalendar->SetCell(ARow, ACol);
    // A position without a cell object counts as empty text, and CalendarDate decides which date
    // that opens on.
    const WideString text = FGrid.PeekCell(ARow, ACol) ? FGrid.PeekCell(ARow, ACol)->GetText() : WideString();
    FPopupCalendar->SetDate(CalendarDate(text));
    const TPoint p = FGrid.ClientToScreen({Client.Left, Client.Top});
    ShowDropDown(FPopupCalendar, Bounds(p.X, p.Y, Client.Width(), Client.Height()));
    FPopupCalendarVisible = true;
}

void TCellDropDowns::HideCalendar() {
    if (FPopupCalendarVisible && FPopupCalendar) {
        // The flag is cleared before the popup is hidden, so a call that comes back in during
        // HidePopup finds nothing left to do.
        FPopupCalendarVisible = false;
        FPopupCalendar->HidePopup();
    }
}

TPopupEditListbox* TCellDropDowns::GetPickList(Integer ARow, Integer ACol) {
    if (!FPickList)
        // The grid is the parent: the editor is replaced when editing moves between spin
        // cells and others, and a child goes with its parent.
        FPickList = MakePickList(&FGrid, &FGrid, [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
            ListMouseUp(S, B, Sh, X, Y);
        });
    // Set on each call, not just at creation: one list serves all cells, and CloseUp later writes
    // to the row and column stored here.
    FPickList->SetOwners(&FGrid, nullptr, ARow, ACol);
    if (!FLookupSource) FLookupSource = new TDataSource(&FGrid);
    return FPickList;
}

TEditStyle TCellDropDowns::GetSelfEditStyle(Integer ACol, Integer ARow) {
    if (FGrid.ErrorRowCol(ARow, ACol)) return esSimple;
    return FGrid.EditorSupport().EditStyleOf(ACol, ARow, FUseDataList);
}

void TCellDropDowns::InitPopupList(Integer ARow, Integer ACol) {
    FGrid.GetRealRowCol(ARow, ACol);
    GetPickList(ARow, ACol);
    TCellInfo* cell = FGrid.Cells(ARow, ACol);
    // A cell's own items win over its column's; the column's list is used only when the cell has
    // none.
    TRyxStrings* items = cell->PeekItems() ? cell->GetItems() : FGrid.Columns(ACol)->GetItems();
    if (items) FGrid.EditorSupport().LoadPickList(FPickList, items, FGrid.Columns(ACol)->GetComboItemHeight());
    // Cleared first so that a cell with neither combo items nor a data list leaves it null, and
    // DropDownPopupList then returns at once. The data list is tested last and so wins over the
    // pick list.
    FActiveList = nullptr;
    FEditStyle = GetSelfEditStyle(ACol, ARow);
    if (FGrid.EditorSupport().ComboItemsOf(cell)) FActiveList = FPickList;
    if (FUseDataList) {
        if (!FDataList)
            FDataList = MakeDataList(&FGrid, &FGrid, [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
                ListMouseUp(S, B, Sh, X, Y);
            });
        FActiveList = FDataList;
    }
}

void TCellDropDowns::DropDownPopupList() {
    if (!FActiveList || !FPickList) return;
    const Integer r = FPickList->GetRow(), c = FPickList->GetCol();
    TCellInfo* cell = FGrid.PeekCell(r, c);
    const Integer rows = FGrid.EditorSupport().DropDownRowCount(r, c, 7);
    if (FListVisible || !cell) return;
    TColor color = cell->GetBackColor();
    Integer state = 0, group = 0;
    // The list takes the cell's shown colour: the cell's own, then OnDrawCellColor for rows of
    // type 0, then a back colour assigned in OnGetCellData, which has the last word.
    if (FGrid.OnDrawCellColor && FGrid.RowType(r, state, group) == 0) FGrid.OnDrawCellColor(&FGrid, r, c, color);
    if (FGrid.OnGetCellData) {
        TCellData* data = TCustomRyxGrid::TCellState(FGrid).GetTempCellData();
        data->InitData();
        FGrid.OnGetCellData(&FGrid, r, c, data);
        if (data->TestSet(cdBackColor)) color = data->GetBackColor();
    }
    TFont* font = cell->ShownFont();
    const TRect rect = cell->GetRect();
    if (FActiveList == FDataList) {
        TField* field = FGrid.MasterDBField(r, c);
        if (!field) field = FGrid.Columns(c)->GetField();
        // Without a field there is nothing to look up. Leaving before FListVisible is set keeps
        // CloseUp from acting on a list that was not shown.
        if (!field) return;
        FillLookupList(FDataList, FLookupSource, field, color, font, rows);
    } else {
        FillPickList(FPickList, rect.Width(), color, font, rows, cell->GetText(), FGrid.EditorSupport().GetDrawCanvas(),
                     FGrid.GetFont());
    }
    const TPoint p = FGrid.ClientToScreen({rect.Left, rect.Top});
    ShowDropDown(FActiveList, Bounds(p.X, p.Y, rect.Width(), rect.Height()));
    FListVisible = true;
}

void TCellDropDowns::CloseUp(bool Accept) {
    // Past this test FActiveList is one of the two lists, so when it is not the pick list
    // FDataList cannot be null.
    if (!FListVisible || !FActiveList || (FActiveList != FPickList && FActiveList != FDataList)) return;
    // Whatever window holds the mouse is told to let go before the list disappears under it.
    if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
    const bool fromPick = FActiveList == FPickList;
    const Integer index = fromPick ? FPickList->GetItemIndex() : -1;
    // The choice is read while the list is still filled; further down the lookup list loses its
    // source. No selected item (index -1) gives an empty value, which is not written to the cell.
    const WideString value = fromPick ? (index >= 0 ? FPickList->GetItems()->Get(index) : WideString())
                                      : VarToStr(FDataList->GetKeyValue());
    SetWindowPos(FActiveList->GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    // Cleared before the value is written, so a CloseUp called again from the cell's change does
    // nothing.
    FListVisible = false;
    if (FDataList) FDataList->SetListSource(nullptr);
    if (FLookupSource) FLookupSource->SetDataSet(nullptr);
    FGrid.Invalidate();
    if (!Accept) return;
    if (!fromPick) UpdateDataList(value);
    // The rows may have shrunk under the shown list: a cell no longer there takes nothing.
    else if (TCellInfo* cell = index >= 0 ? FGrid.Cells(FPickList->GetRow(), FPickList->GetCol()) : nullptr)
        cell->SetText(value);
}

void TCellDropDowns::UpdateDataList(const WideString& KeyValue) {
    const Integer r = FPickList ? FPickList->GetRow() : FGrid.CurrentRow(),
                  c = FPickList ? FPickList->GetCol() : FGrid.CurrentCol();
    // The master-data field of the position comes first, the column's field second. With neither,
    // cell stays null and nothing is written.
    TField* field = FGrid.MasterDBField(r, c);
    const bool master = field != nullptr;
    if (!field && FGrid.Columns(c)) field = FGrid.Columns(c)->GetField();
    TCellInfo* cell = field ? FGrid.Cells(r, c) : nullptr;
    if (!cell) return;
    cell->SetText(KeyValue);
    FGrid.EditorSupport().WriteLookupKey(field, master, KeyValue);
}

void TCellDropDowns::ListMouseUp(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
    if (Button != mbLeft || !FActiveList) return;
    // X and Y are tested against the list's client area: a left release inside accepts the choice,
    // one outside closes the list without writing.
    CloseUp(FActiveList->GetClientRect().Contains({X, Y}));
}

void TCellDropDowns::DoDropDownKeys(WORD& Key, TShiftState Shift) {
    // With Alt held, or with no list down, Key keeps its value and remains the caller's to handle.
    if ((Key != VK_RETURN && Key != VK_ESCAPE) || !FListVisible || Shift.Contains(ssAlt)) return;
    CloseUp(Key == VK_RETURN);
    // The Enter character that follows does not move the focus.
    if (Key == VK_RETURN) FDoKeyExit = true;
    // Zero marks the key as used; PassKey tests for it before forwarding to the list.
    Key = 0;
}

bool TCellDropDowns::TakeKeyExit() {
    // Reading clears the flag, so one Enter suppresses one character and later ones pass.
    const bool exit = FDoKeyExit;
    FDoKeyExit = false;
    return exit;
}

void TCellDropDowns::DoPopupListKeyDown(WORD& Key, TShiftState Shift) {
    if (!FPickList) return;
    const Integer r = FPickList->GetRow(), c = FPickList->GetCol();
    TCellInfo* cell = FGrid.PeekCell(r, c);
    if (!cell) return;
    TRyxStrings* items = FGrid.EditorSupport().ComboItemsOf(cell);
    const TCellType t = cell->GetCellType();
    // Shift is compared as a whole set: Ctrl+Enter matches, Ctrl+Shift+Enter does not.
    if (Key == VK_RETURN && Shift == TShiftState{ssCtrl} && (t == ctButton || (t == ctCombo && !items))) {
        DropPendingChar(FGrid.HandleAllocated() ? FGrid.GetHandle() : nullptr);
        return;
    }
    // Up and Down step the cell's text through the items whether or not the list is down, as
    // FListVisible is not asked. A negative result from Step leaves the text alone.
    if ((Key == VK_UP || Key == VK_DOWN) && items && FActiveList == FPickList && !FGrid.CellReadOnly(cell) &&
        FPickList->GetCount() > 0) {
        const Integer next = FPickList->Step(cell->GetText(), Key == VK_UP);
        if (next >= 0) cell->SetText(FPickList->GetItems()->Get(next));
    }
}

void TCellDropDowns::PassKey(TMessage& Message) {
    if (FEditStyle != esPickList || !FListVisible) return;
    WORD key = static_cast<WORD>(Message.WParam);
    // The arrows are not forwarded to the list; DoPopupListKeyDown is what answers them here.
    if (key == VK_DOWN || key == VK_UP) return;
    DoDropDownKeys(key, KeyDataToShiftState(LONG(Message.LParam)));
    // FListVisible is asked again because DoDropDownKeys may just have closed the list.
    if (key != 0 && FListVisible && FActiveList && FActiveList->HandleAllocated())
        SendMessage(FActiveList->GetHandle(), Message.Msg, key, Message.LParam);
}

}  // namespace tarvex
