#include "platform/vcl/Menus.h"

#include <algorithm>

namespace tarvex {

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}
TMenuItem::~TMenuItem() = default;

void TMenuItem::Add(std::unique_ptr<TMenuItem> Item) {
    Item->FParent = this;
    FItems.push_back(std::move(Item));
}

void TMenuItem::Insert(int Index, std::unique_ptr<TMenuItem> Item) {
    Index = std::clamp(Index, 0, GetCount());
    Item->FParent = this;
    FItems.insert(FItems.begin() + Index, std::move(Item));
}

void TMenuItem::SetChecked(bool Value) {
    FChecked = Value;
    if (!Value || !FRadioItem || !FParent) return;
    for (const auto& item : FParent->FItems)
        if (item.get() != this && item->FRadioItem && item->FGroupIndex == FGroupIndex) item->FChecked = false;
}

void TMenuItem::Click() {
    if (FEnabled && OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {}
TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int X, int Y) {
    FPopupPoint = TPoint{X, Y};
    ++FPopupCount;
    if (OnPopup) OnPopup(this);
}

}  // namespace tarvex
