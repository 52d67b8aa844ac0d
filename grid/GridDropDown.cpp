// What the drop-downs of cells share with the grid (the items of a combo cell, a pick list
// filled, a picked date stored) and the spin buttons, which step a cell's number. The grid's
// own drop-downs are grid/CellDropDowns.cpp.
#include <algorithm>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/RyxStrings.h"
#include "../columns/RyxColumn.h"
#include "CellDropDowns.h"
#include "DropDownLists.h"
#include "GridEditorSupport.h"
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

TCellDropDowns& TCustomRyxGrid::DropDowns() {
    if (!FDropDowns) FDropDowns = std::make_unique<TCellDropDowns>(*this);
    return *FDropDowns;
}

TRyxStrings* TCustomRyxGrid::TEditorSupport::ComboItemsOf(TCellInfo* Cell) {
    if (!Cell || Cell->GetCellType() != ctCombo) return nullptr;
    TRyxStrings* items = Cell->PeekItems() ? Cell->GetItems() : nullptr;
    if (!items && G.Columns(Cell->GetCol())) items = G.Columns(Cell->GetCol())->GetItems();
    return items && items->GetCount() > 0 ? items : nullptr;
}

void TCustomRyxGrid::TEditorSupport::LoadPickList(TPopupEditListbox* List, TRyxStrings* Items, Integer ItemHeight) {
    List->GetItems()->Assign(Items);
    if (G.OnDrawComboItem) {
        List->OnDrawItem = G.OnDrawComboItem;
        if (G.OnMeasureComboItem) {
            List->SetStyle(lbOwnerDrawVariable);
            List->OnMeasureItem = G.OnMeasureComboItem;
        } else {
            List->SetStyle(lbOwnerDrawFixed);
        }
    } else {
        List->SetStyle(lbStandard);
    }
    List->SetItemHeight(ItemHeight);
}

// --- Spin buttons ----------------------------------------------------------------------------------------

/// \details A whole number for an integer value type, separators typed in force accepted; 0 for a text that is no
/// number (a formula's text included: its value is TCellInfo::GetFormulaValue()).
long double TCustomRyxGrid::GetCellValue(TCellInfo* Cell) {
    return SpinValue(IntegerValueType(Cell->GetValueType()), Cell->GetText());
}

/// \details Rounded to a whole number for an integer value type (kept inside the 64-bit range), else as it is; nothing
/// for NaN in a whole-number cell.
void TCustomRyxGrid::SetCellValue(TCellInfo* Cell, long double Value) {
    WideString text;
    if (SpinText(IntegerValueType(Cell->GetValueType()), Value, text)) Cell->SetText(text);
}

void TCustomRyxGrid::IncCellText(TCellInfo* Cell) { SetCellValue(Cell, GetCellValue(Cell) + Cell->GetIncrement()); }
void TCustomRyxGrid::DecCellText(TCellInfo* Cell) { SetCellValue(Cell, GetCellValue(Cell) - Cell->GetIncrement()); }

void TCustomRyxGrid::OnSpinTimer(TObject*) {
    if (!FMouse.FCellButtonPress) return;
    TCellInfo* cell = Cells(FMouse.FCellPressRow, FMouse.FCellPressCol);
    if (!cell) return;
    if (FMouse.FCellPressUp) IncCellText(cell);
    else DecCellText(cell);
}

}  // namespace tarvex
