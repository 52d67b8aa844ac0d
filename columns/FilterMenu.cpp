// The filter drop-down of a column title: five kinds of filter, two of them asking for their
// settings in a dialog, stored in the column and applied at once.
#include <algorithm>
#include <memory>

#include "../cells/RyxConsts.h"
#include "FilterDialogs.h"
#include "InnerPanel.h"
#include "RyxColumn.h"
#include "../grid/RyxGrid.h"
#include "../platform/user/Paint.h"
#include "../platform/vcl/Edit.h"
#include "../platform/vcl/Menus.h"
#include "../platform/vcl/StdCtrls.h"
#include "../platform/vcl/UpDown.h"

namespace tarvex {

// Returns at once when the menu exists, so it may be called again freely. One menu serves the
// columns in turn: the index of the column in question travels in the menu's Tag, which ClickMenu
// reads and which has to be set before an item is clicked.
void TInnerPanel::CreateMenus() {
    if (FPopupMenu) return;
    FPopupMenu = new TPopupMenu(this);
    FPopupMenu->SetAutoHotkeys(maManual);
    FPopupMenu->SetAutoLineReduction(maManual);
    // The position in this array becomes the item's Tag and is later cast to TFilterType, so the
    // order must match that enumeration; 1 is the Top 10 filter and 2 the custom one.
    const WideString captions[] = {SFilterAll(), SFilterTop10(), SFilterCustom(), SFilterEmpty(), SFilterNoEmpty()};
    for (int i = 0; i < 5; ++i) {
        auto* item = new TMenuItem(FPopupMenu);
        item->SetCaption(captions[i]);
        // One group index with RadioItem makes the five items exclusive: checking one clears the
        // others.
        item->SetGroupIndex(1);
        item->SetRadioItem(true);
        item->SetTag(i);
        item->OnClick = [this](TObject* Sender) { ClickMenu(Sender); };
        FPopupMenu->GetItems()->Add(item);
    }
}

void TInnerPanel::ClickMenu(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    TRyxColumn* column = FPopupMenu ? FOwner->Columns(Integer(FPopupMenu->GetTag())) : nullptr;
    if (!item || !column) return;
    const TFilterType old = column->FilterType;
    const auto kind = static_cast<int>(item->GetTag());
    // Cancelling the dialog leaves here before FilterType changes, so the old filter stays in
    // force.
    if ((kind == 1 || kind == 2) && !GetCustomFilter(column, kind)) return;
    column->FilterType = TFilterType(kind);
    // Only a change of type calls for repainting the title; the strip covers the column's width
    // and the panel's full height.
    if (column->FilterType != old && HandleAllocated()) {
        TRect r = FOwner->GetCellRect(0, column->GetIndex());
        r.Top = 0;
        r.Bottom = GetHeight();
        ::tarvex::InvalidateRect(GetHandle(), &r, FALSE);
    }
    // Runs even when the type is the same, because the dialog may have changed the settings, say
    // Top 10 from 10 items to 5.
    FOwner->DoFilter();
}

bool TInnerPanel::GetCustomFilter(TRyxColumn* Column, int Kind) {
    if (!Column) return false;
    if (Kind == 2) {
        auto dlg = std::make_unique<TfrmCustomFilter>(this);
        TCustomFilter& f = Column->CustomFilter;
        // Stored settings are shown only if this kind of filter is in force; otherwise the dialog
        // keeps its constructor's defaults.
        if (Column->FilterType == ftCustom) {
            dlg->cbbOption1->SetItemIndex(f.Condition1);
            dlg->cbbOption2->SetItemIndex(f.Condition2);
            dlg->edtValue1->SetText(f.Value1);
            dlg->edtValue2->SetText(f.Value2);
            dlg->rdbAnd->SetChecked(f.And2);
            dlg->rdbOR->SetChecked(!f.And2);
            dlg->chbNumber->SetChecked(f.IsNumber);
        }
        // f refers to the column's own settings, so nothing is written to it until the user has
        // confirmed.
        if (dlg->ShowModal() != mrOk) return false;
        // A list without a selection stands for no condition.
        auto condition = [](TComboBox* C) {
            const int i = C->GetItemIndex();
            return TFilterCondition(i >= 0 && i <= fcDoesNotContain ? i : fcNone);
        };
        f.Condition1 = condition(dlg->cbbOption1);
        f.Condition2 = condition(dlg->cbbOption2);
        f.Value1 = dlg->edtValue1->GetText();
        f.Value2 = dlg->edtValue2->GetText();
        f.And2 = dlg->rdbAnd->GetChecked();
        f.IsNumber = dlg->chbNumber->GetChecked();
        return true;
    }
    if (Kind == 1) {
        auto dlg = std::make_unique<TfrmFilterTop10>(this);
        TTop10Filter& t = Column->Top10Filter;
        if (Column->FilterType == ftTop10) {
            dlg->cbbOption->SetItemIndex(t.MaxTop ? 0 : 1);
            dlg->udValue->SetPosition(t.Value);
            dlg->cbbRange->SetItemIndex(t.Item ? 0 : 1);
        }
        if (dlg->ShowModal() != mrOk) return false;
        t.MaxTop = dlg->cbbOption->GetItemIndex() == 0;
        // The position is forced into the up-down's own range: with a minimum of 0, a position of
        // -3 would be stored as 0.
        t.Value = std::clamp(dlg->udValue->GetPosition(), dlg->udValue->GetMin(), dlg->udValue->GetMax());
        t.Item = dlg->cbbRange->GetItemIndex() == 0;
        return true;
    }
    return false;
}

}  // namespace tarvex
