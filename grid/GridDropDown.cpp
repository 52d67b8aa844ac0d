// The drop-down list, calendar and spin buttons of cells when no editor is open: a cell's
// button (with agoAlwaysShowButton) drops the grid's own pick list, lookup list or calendar,
// which write their choice straight into the cell; the spin buttons step its number.
#include <algorithm>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/RyxStrings.h"
#include "../columns/RyxColumn.h"
#include "DropDownLists.h"
#include "GridUtils.h"
#include "InplaceEditorList.h"
#include "PopupEditListbox.h"
#include "PopupMonthCalendar.h"
#include "RyxGrid.h"
#include "TextOutput.h"
#include "../platform/db/DBLookupList.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/DataSource.h"
#include "../platform/db/Field.h"
#include "../platform/rtl/Strings.h"
#include "../platform/rtl/Restore.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

void TCustomRyxGrid::CreatePopupCalendar() {
    if (!FPopupCalendar) FPopupCalendar = MakeCalendar(this, this);
}

TRyxStrings* TCustomRyxGrid::ComboItemsOf(TCellInfo* Cell) {
    if (!Cell || Cell->GetCellType() != ctCombo) return nullptr;
    TRyxStrings* items = Cell->PeekItems() ? Cell->GetItems() : nullptr;
    if (!items && Columns(Cell->GetCol())) items = Columns(Cell->GetCol())->GetItems();
    return items && items->GetCount() > 0 ? items : nullptr;
}

void TCustomRyxGrid::LoadPickList(TPopupEditListbox* List, TRyxStrings* Items, Integer ItemHeight) {
    List->GetItems()->Assign(Items);
    if (OnDrawComboItem) {
        List->OnDrawItem = OnDrawComboItem;
        if (OnMeasureComboItem) {
            List->SetStyle(lbOwnerDrawVariable);
            List->OnMeasureItem = OnMeasureComboItem;
        } else {
            List->SetStyle(lbOwnerDrawFixed);
        }
    } else {
        List->SetStyle(lbStandard);
    }
    List->SetItemHeight(ItemHeight);
}

TPopupEditListbox* TCustomRyxGrid::GetPickList(Integer ARow, Integer ACol) {
    if (!FPickList)
        // The grid is the parent: the editor is replaced when editing moves between spin
        // cells and others, and a child goes with its parent.
        FPickList = MakePickList(this, this, [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
            ListMouseUp(S, B, Sh, X, Y);
        });
    FPickList->SetOwners(this, nullptr, ARow, ACol);
    if (!FLookupSource) FLookupSource = new TDataSource(this);
    return FPickList;
}

void TCustomRyxGrid::InitPopupList(Integer ARow, Integer ACol) {
    GetRealRowCol(ARow, ACol);
    GetPickList(ARow, ACol);
    TCellInfo* cell = Cells(ARow, ACol);
    TRyxStrings* items = cell->PeekItems() ? cell->GetItems() : Columns(ACol)->GetItems();
    if (items) LoadPickList(FPickList, items, Columns(ACol)->GetComboItemHeight());
    FActiveList = nullptr;
    FEditStyle = GetSelfEditStyle(ACol, ARow);
    if (ComboItemsOf(cell)) FActiveList = FPickList;
    if (FUseDataList) {
        if (!FDataList)
            FDataList = MakeDataList(this, this, [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
                ListMouseUp(S, B, Sh, X, Y);
            });
        FActiveList = FDataList;
    }
}

void TCustomRyxGrid::DropDownPopupList() {
    if (!FActiveList || !FPickList) return;
    const Integer r = FPickList->GetRow(), c = FPickList->GetCol();
    TCellInfo* cell = PeekCell(r, c);
    const Integer rows = DropDownRowCount(r, c, 7);
    if (FListVisible || !cell) return;
    TColor color = cell->GetBackColor();
    Integer state = 0, group = 0;
    if (OnDrawCellColor && RowType(r, state, group) == 0) OnDrawCellColor(this, r, c, color);
    if (OnGetCellData) {
        FTempCellData->InitData();
        OnGetCellData(this, r, c, FTempCellData.get());
        if (FTempCellData->TestSet(cdBackColor)) color = FTempCellData->GetBackColor();
    }
    TFont* font = cell->ShownFont();
    const TRect rect = cell->GetRect();
    if (FActiveList == FDataList) {
        TField* field = MasterDBField(r, c);
        if (!field) field = Columns(c)->GetField();
        if (!field) return;
        FillLookupList(FDataList, FLookupSource, field, color, font, rows);
    } else {
        FillPickList(FPickList, rect.Width(), color, font, rows, cell->GetText(), GetDrawCanvas(), GetFont());
    }
    const TPoint p = ClientToScreen({rect.Left, rect.Top});
    ShowDropDown(FActiveList, Bounds(p.X, p.Y, rect.Width(), rect.Height()));
    FListVisible = true;
}

void TCustomRyxGrid::CloseUp(bool Accept) {
    if (!FListVisible || !FActiveList || (FActiveList != FPickList && FActiveList != FDataList)) return;
    if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
    const bool fromPick = FActiveList == FPickList;
    const Integer index = fromPick ? FPickList->GetItemIndex() : -1;
    const WideString value = fromPick ? (index >= 0 ? FPickList->GetItems()->Get(index) : WideString())
                                      : VarToStr(FDataList->GetKeyValue());
    SetWindowPos(FActiveList->GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    FListVisible = false;
    if (FDataList) FDataList->SetListSource(nullptr);
    if (FLookupSource) FLookupSource->SetDataSet(nullptr);
    Invalidate();
    if (!Accept) return;
    if (!fromPick) UpdateDataList(value);
    // The rows may have shrunk under the shown list: a cell no longer there takes nothing.
    else if (TCellInfo* cell = index >= 0 ? Cells(FPickList->GetRow(), FPickList->GetCol()) : nullptr)
        cell->SetText(value);
}

void TCustomRyxGrid::UpdateDataList(const WideString& KeyValue) {
    const Integer r = FPickList ? FPickList->GetRow() : FRow, c = FPickList ? FPickList->GetCol() : FCol;
    TField* field = MasterDBField(r, c);
    const bool master = field != nullptr;
    if (!field && Columns(c)) field = Columns(c)->GetField();
    TCellInfo* cell = field ? Cells(r, c) : nullptr;
    if (!cell) return;
    cell->SetText(KeyValue);
    WriteLookupKey(field, master, KeyValue);
}

void TCustomRyxGrid::ListMouseUp(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
    if (Button != mbLeft || !FActiveList) return;
    CloseUp(FActiveList->GetClientRect().Contains({X, Y}));
}

void TCustomRyxGrid::DoDropDownKeys(WORD& Key, TShiftState Shift) {
    if ((Key != VK_RETURN && Key != VK_ESCAPE) || !FListVisible || Shift.Contains(ssAlt)) return;
    CloseUp(Key == VK_RETURN);
    // The Enter character that follows does not move the focus.
    if (Key == VK_RETURN) FDoKeyExit = true;
    Key = 0;
}

void TCustomRyxGrid::DoPopupListKeyDown(WORD& Key, TShiftState Shift) {
    if (!FPickList) return;
    const Integer r = FPickList->GetRow(), c = FPickList->GetCol();
    TCellInfo* cell = PeekCell(r, c);
    if (!cell) return;
    TRyxStrings* items = ComboItemsOf(cell);
    const TCellType t = cell->GetCellType();
    if (Key == VK_RETURN && Shift == TShiftState{ssCtrl} && (t == ctButton || (t == ctCombo && !items))) {
        DropPendingChar(FHandle);
        return;
    }
    if ((Key == VK_UP || Key == VK_DOWN) && items && FActiveList == FPickList && !CellReadOnly(cell) &&
        FPickList->GetCount() > 0) {
        const Integer next = FPickList->Step(cell->GetText(), Key == VK_UP);
        if (next >= 0) cell->SetText(FPickList->GetItems()->Get(next));
    }
}

void TCustomRyxGrid::StoreCalendarDate(Integer ARow, Integer ACol, const WideString& Text) {
    TCellInfo* cell = Cells(ARow, ACol);
    if (!cell || Text == cell->GetText()) return;
    TRestore<bool> changing(FChanging, true);
    SetEditText(ACol, ARow, Text, true);
    RefreshCell(ARow, ACol);
    if (OnUpdateData) OnUpdateData(this, ARow, ACol);
}

// --- Spin buttons ----------------------------------------------------------------------------------------

long double TCustomRyxGrid::GetCellValue(TCellInfo* Cell) {
    return SpinValue(IntegerValueType(Cell->GetValueType()), Cell->GetText());
}

void TCustomRyxGrid::SetCellValue(TCellInfo* Cell, long double Value) {
    WideString text;
    if (SpinText(IntegerValueType(Cell->GetValueType()), Value, text)) Cell->SetText(text);
}

void TCustomRyxGrid::IncCellText(TCellInfo* Cell) { SetCellValue(Cell, GetCellValue(Cell) + Cell->GetIncrement()); }
void TCustomRyxGrid::DecCellText(TCellInfo* Cell) { SetCellValue(Cell, GetCellValue(Cell) - Cell->GetIncrement()); }

void TCustomRyxGrid::OnSpinTimer(TObject*) {
    if (!FCellButtonPress) return;
    TCellInfo* cell = Cells(FCellPressRow, FCellPressCol);
    if (!cell) return;
    if (FCellPressUp) IncCellText(cell);
    else DecCellText(cell);
}

}  // namespace tarvex
