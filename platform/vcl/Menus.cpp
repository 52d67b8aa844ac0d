#include "platform/vcl/Menus.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/user/Menu.h"
#include "platform/vcl/Forms.h"

namespace tarvex {

// --- TMenuItem ----------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    if (FParentItem) FParentItem->Remove(this);
    Clear();
}

TMenuItem* TMenuItem::GetItem(int Index) const {
    if (Index < 0 || Index >= GetCount()) throw EListError(u"Menu index out of range");
    return FItems[size_t(Index)];
}

int TMenuItem::GetMenuIndex() const {
    if (!FParentItem) return -1;
    const auto& v = FParentItem->FItems;
    return int(std::find(v.begin(), v.end(), this) - v.begin());
}

void TMenuItem::Add(TMenuItem* Item) { Insert(GetCount(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
    if (!Item || Item->FParentItem) throw EInvalidOperation(u"Menu inserted twice");
    Index = std::clamp(Index, 0, GetCount());
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParentItem = this;
}

void TMenuItem::Remove(TMenuItem* Item) {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    Item->FParentItem = nullptr;
}

void TMenuItem::Delete(int Index) { Remove(GetItem(Index)); }

// Children that a component owns are freed by their owner; the others go with the item.
void TMenuItem::Clear() {
    while (!FItems.empty()) {
        TMenuItem* c = FItems.back();
        Remove(c);
        if (!c->GetOwner()) delete c;
    }
}

void TMenuItem::SetChecked(bool Value) {
    if (FChecked == Value) return;
    FChecked = Value;
    if (!Value || !FRadioItem || !FParentItem) return;
    for (TMenuItem* s : FParentItem->FItems)
        if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex) s->FChecked = false;
}

void TMenuItem::Click() {
    if (!FEnabled) return;
    if (FRadioItem && !FChecked) SetChecked(true);
    if (OnClick) OnClick(this);
}

// --- TPopupMenu ---------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int X, int Y) {
    FPopupPoint = TPoint{X, Y};
    ++FPopupCount;
    if (OnPopup) OnPopup(this);
    HMENU menu = CreatePopupMenu();
    std::vector<TMenuItem*> shown;
    for (int i = 0; i < FItems->GetCount(); ++i) {
        TMenuItem* m = FItems->GetItem(i);
        if (!m->GetVisible()) continue;
        shown.push_back(m);
        if (m->IsLine()) {
            AppendMenu(menu, MF_SEPARATOR, 0, u"");
            continue;
        }
        UINT flags = MF_STRING;
        if (m->GetChecked()) flags |= MF_CHECKED;
        if (m->GetRadioItem()) flags |= MFT_RADIOCHECK;
        if (!m->GetEnabled()) flags |= MF_GRAYED;
        if (m->GetDefault()) flags |= MF_DEFAULT;
        AppendMenu(menu, flags, shown.size(), m->GetCaption());
    }
    const UINT_PTR chosen = UINT_PTR(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, X, Y, 0,
                                                    Application()->GetHandle(), nullptr));
    DestroyMenu(menu);
    if (chosen >= 1 && chosen <= shown.size()) shown[chosen - 1]->Click();
}

}  // namespace tarvex
