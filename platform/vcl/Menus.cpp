/*
 * Holds the menu item tree, the menus built on it and the coding of shortcuts. Items report
 * changes up to the root, which knows its menu; a main menu passes them on to its bar. To show
 * items, BuildMenuHandle makes a system menu and a list of commands in step with its identifiers,
 * and the identifier chosen leads back to the item to click. Key messages reach a form's main menu
 * through IsFormMenuKey and either open the bar or click the item with that shortcut. A map from
 * form to menu keeps one main menu to a form.
 */
#include "Menus.h"

#include <algorithm>
#include <map>

#include "../rtl/Exceptions.h"
#include "../rtl/NumberText.h"
#include "../user/Menu.h"
#include "../user/User.h"
#include "Forms.h"
#include "ImgList.h"
#include "MenuBar.h"

namespace tarvex {

// --- Shortcuts ----------------------------------------------------------------------------------

TShortCut ShortCut(WORD Key, TShiftState Shift) {
    // The key takes the low byte and the modifiers are bits above it, so a larger key code would
    // be mistaken for modifiers and gives scNone.
    if (Key & 0xFF00) return scNone;
    TShortCut s = Key;
    if (Shift.Contains(ssShift)) s |= scShift;
    if (Shift.Contains(ssCtrl)) s |= scCtrl;
    if (Shift.Contains(ssAlt)) s |= scAlt;
    return s;
}

// Takes apart what ShortCut puts together: Ctrl+S comes back as the key code of S and a set
// holding ssCtrl.
void ShortCutToKey(TShortCut Value, WORD& Key, TShiftState& Shift) {
    Key = Value & 0xFF;
    Shift = TShiftState();
    if (Value & scShift) Shift.Include(ssShift);
    if (Value & scCtrl) Shift.Include(ssCtrl);
    if (Value & scAlt) Shift.Include(ssAlt);
}

namespace {

WideString KeyName(WORD Key) {
    // Digits and capital letters have virtual key codes equal to their characters.
    if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return WideString(1, char16_t(Key));
    // Covers F1 to F24: VK_F1 + 4 gives "F5".
    if (Key >= VK_F1 && Key < VK_F1 + 24) return u"F" + IntToStr(Key - VK_F1 + 1);
    switch (Key) {
        case VK_BACK: return u"BkSp";
        case VK_TAB: return u"Tab";
        case VK_RETURN: return u"Enter";
        case VK_ESCAPE: return u"Esc";
        case VK_SPACE: return u"Space";
        case VK_PRIOR: return u"PgUp";
        case VK_NEXT: return u"PgDn";
        case VK_END: return u"End";
        case VK_HOME: return u"Home";
        case VK_LEFT: return u"Left";
        case VK_UP: return u"Up";
        case VK_RIGHT: return u"Right";
        case VK_DOWN: return u"Down";
        case VK_INSERT: return u"Ins";
        case VK_DELETE: return u"Del";
    }
    return WideString();
}

}  // namespace

WideString ShortCutToText(TShortCut Value) {
    const WideString name = KeyName(Value & 0xFF);
    // A key without a name gives no text at all, even with modifiers, so no caption ends in a bare
    // "Ctrl+".
    if (name.empty()) return WideString();
    WideString s;
    if (Value & scShift) s += u"Shift+";
    if (Value & scCtrl) s += u"Ctrl+";
    if (Value & scAlt) s += u"Alt+";
    return s + name;
}

// Submenus are built by recursion with the same Commands list, so identifiers are unique over the
// whole tree. For Open, a submenu with A and B, and Exit, the identifiers are 1, 2, 3 and 4; the
// submenu itself gets none. The caller destroys the returned handle, which takes the submenus with
// it.
HMENU BuildMenuHandle(TMenuItem* Parent, std::vector<TMenuItem*>& Commands) {
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < Parent->GetCount(); ++i) {
        TMenuItem* m = Parent->GetItem(i);
        if (!m->GetVisible()) continue;
        if (m->IsLine()) {
            AppendMenu(menu, MF_SEPARATOR, 0, u"");
            continue;
        }
        UINT flags = MF_STRING;
        if (m->GetChecked()) flags |= MF_CHECKED;
        if (m->GetRadioItem()) flags |= MFT_RADIOCHECK;
        if (!m->GetEnabled()) flags |= MF_GRAYED;
        if (m->GetDefault()) flags |= MF_DEFAULT;
        WideString text = m->GetCaption();
        // The tab puts the shortcut in a column of its own, to the right of the captions.
        if (const WideString key = ShortCutToText(m->GetShortCut()); !key.empty()) text += u"\t" + key;
        if (m->GetCount() > 0) {
            AppendMenu(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(BuildMenuHandle(m, Commands)), text);
            continue;
        }
        Commands.push_back(m);
        // The item has just been added, so the size of the list is its position plus one; 0 stays
        // free for "nothing chosen".
        AppendMenu(menu, flags, Commands.size(), text);
    }
    return menu;
}

// --- TMenuItem ----------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    // Leaves the parent's list first, so that the parent keeps no pointer to a destroyed item.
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

// Only the root's FMenu is read, so this walks up the parents; the result is null for items that
// are in no menu.
TMenu* TMenuItem::GetMenu() const {
    const TMenuItem* root = this;
    while (root->FParentItem) root = root->FParentItem;
    return root->FMenu;
}

void TMenuItem::Changed() {
    if (TMenu* m = GetMenu()) m->ItemsChanged();
}

void TMenuItem::SetCaption(const WideString& Value) {
    if (FCaption == Value) return;
    FCaption = Value;
    Changed();
}

void TMenuItem::SetShortCut(TShortCut Value) {
    if (FShortCut == Value) return;
    FShortCut = Value;
    Changed();
}

void TMenuItem::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    Changed();
}

void TMenuItem::SetVisible(bool Value) {
    if (FVisible == Value) return;
    FVisible = Value;
    Changed();
}

// Searches depth first below this item, which is not tested itself. A hidden or disabled item
// shuts out its whole branch, and an item with children is searched but does not match by its own
// shortcut.
TMenuItem* TMenuItem::FindShortCut(TShortCut Value) {
    if (Value == scNone) return nullptr;
    for (TMenuItem* c : FItems) {
        if (!c->FVisible || !c->FEnabled) continue;
        if (c->FShortCut == Value && c->FItems.empty()) return c;
        if (TMenuItem* d = c->FindShortCut(Value)) return d;
    }
    return nullptr;
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
    // An item has one parent at a time: it must be removed from the old one before it is inserted
    // elsewhere.
    if (!Item || Item->FParentItem) throw EInvalidOperation(u"Menu inserted twice");
    // An index out of range is moved to the nearest end: with 3 items, -1 becomes 0 and 10 becomes
    // 3.
    Index = std::clamp(Index, 0, GetCount());
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParentItem = this;
    Changed();
}

// Takes the item out without freeing it; an item that is not a child here is ignored.
void TMenuItem::Remove(TMenuItem* Item) {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    Item->FParentItem = nullptr;
    Changed();
}

void TMenuItem::Delete(int Index) { Remove(GetItem(Index)); }

// Children that a component owns are freed by their owner; the others go with the item.
void TMenuItem::Clear() {
    while (!FItems.empty()) {
        TMenuItem* c = FItems.back();
        // Remove shortens the list, which ends the loop, and clears the child's parent, so the
        // child's destructor does not come back to this list.
        Remove(c);
        if (!c->GetOwner()) delete c;
    }
}

void TMenuItem::SetChecked(bool Value) {
    if (FChecked == Value) return;
    FChecked = Value;
    Changed();
    // Checking a radio item unchecks the radio siblings with its group index; those of other
    // groups keep their state. Unchecking touches no sibling, so a group can have none checked.
    if (!Value || !FRadioItem || !FParentItem) return;
    for (TMenuItem* s : FParentItem->FItems)
        if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex) s->FChecked = false;
}

void TMenuItem::Click() {
    if (!FEnabled) return;
    // A radio item is checked before OnClick runs, so the handler finds the new state.
    if (FRadioItem && !FChecked) SetChecked(true);
    if (OnClick) OnClick(this);
}

// --- TMenu --------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
    FItems->SetRootOf(this);
}

// The root is cut off from the menu before it is destroyed; otherwise removing its children would
// report changes to a menu already being destroyed.
TMenu::~TMenu() { FItems->SetRootOf(nullptr); }

void TMenu::SetImages(TCustomImageList* Value) {
    // The menu does not own the image list. It asks to be told when the list is freed, and
    // Notification then clears the pointer.
    if (FImages) RemoveFreeNotification(FImages);
    FImages = Value;
    if (Value) FreeNotification(Value);
    MenuChanged();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

bool TMenu::IsShortCut(TShortCut Value) {
    TMenuItem* m = FItems->FindShortCut(Value);
    if (!m) return false;
    m->Click();
    return true;
}

// --- TPopupMenu ---------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int X, int Y) {
    FPopupPoint = TPoint{X, Y};
    ++FPopupCount;
    // OnPopup runs before the menu is built, so items it adds or changes appear in this popup.
    if (OnPopup) OnPopup(this);
    std::vector<TMenuItem*> commands;
    HMENU menu = BuildMenuHandle(GetItems(), commands);
    // TPM_RETURNCMD makes the call return the chosen identifier, or 0, instead of sending a
    // command message.
    const UINT_PTR chosen = UINT_PTR(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, X, Y, 0,
                                                    Application()->GetHandle(), nullptr));
    DestroyMenu(menu);
    if (chosen >= 1 && chosen <= commands.size()) commands[chosen - 1]->Click();
}

// --- TMainMenu ----------------------------------------------------------------------------------

namespace {

std::map<TCustomForm*, TMainMenu*>& FormMenus() {
    // The map is never destroyed, so a menu that goes late, at program exit, can still erase its
    // entry.
    static auto* m = new std::map<TCustomForm*, TMainMenu*>;
    return *m;
}

}  // namespace

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

TMainMenu::~TMainMenu() { AttachTo(nullptr); }

TMainMenu* TMainMenu::OfForm(TCustomForm* Form) {
    auto it = FormMenus().find(Form);
    return it == FormMenus().end() ? nullptr : it->second;
}

bool IsFormMenuKey(TCustomForm* Form, TWMKey& Message) {
    TMainMenu* m = Form ? TMainMenu::OfForm(Form) : nullptr;
    return m && m->IsMenuKey(Message);
}

// Null only detaches. For a form, the old bar and map entry go first, then any other menu on that
// form is detached, and a new bar is made, owned by the menu and with the form as its parent.
void TMainMenu::AttachTo(TCustomForm* Form) {
    // The bar goes first: its going takes the menu off its form.
    delete FBar;
    FBar = nullptr;
    if (FForm) FormMenus().erase(FForm);
    FForm = nullptr;
    if (!Form) return;
    if (TMainMenu* other = OfForm(Form)) other->AttachTo(nullptr);
    FForm = Form;
    FormMenus()[Form] = this;
    FBar = new TMenuBar(this);
    FBar->SetParent(Form);
    // The bar stands above every other control aligned to the top.
    FBar->SendToBack();
    FBar->SetAlign(alTop);
}

void TMainMenu::MenuChanged() {
    if (FBar) FBar->ItemsChanged();
}

void TMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TMenu::Notification(AComponent, Operation);
    // The bar goes with its form.
    if (Operation == opRemove && AComponent == FBar) {
        FBar = nullptr;
        // The key is the form's address, which must not stay in the map once the form is gone.
        if (FForm) FormMenus().erase(FForm);
        FForm = nullptr;
    }
}

// True means the key was used. Alt pressed and released alone enters the bar: the press sets
// FAltAlone and the release finds it still set. With Alt+F the F clears it, the WM_SYSCHAR that
// follows drops the matching item down, and the release of Alt does nothing.
bool TMainMenu::IsMenuKey(TWMKey& Message) {
    if (!FBar || !FBar->GetEnabled()) return false;
    const WORD key = Message.CharCode();
    switch (Message.Msg()) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            if (key == VK_MENU) {
                FAltAlone = true;
                return false;
            }
            FAltAlone = false;
            // Shift and Ctrl by themselves are no shortcut, but they have already ended a lone
            // Alt.
            if (key == VK_SHIFT || key == VK_CONTROL) return false;
            const TShiftState shift = KeyDataToShiftState(Message.KeyData());
            // With Shift or Ctrl, F10 does not open the bar and is looked up as a shortcut like
            // other keys.
            if (key == VK_F10 && !shift.Contains(ssShift) && !shift.Contains(ssCtrl)) {
                FBar->Track(0, false, true);
                return true;
            }
            return IsShortCut(ShortCut(key, shift));
        }
        case WM_SYSKEYUP:
            if (key != VK_MENU || !FAltAlone) return false;
            // Cleared before Track, which runs its own message loop and returns only when the mode
            // is over.
            FAltAlone = false;
            FBar->Track(0, false, true);
            return true;
        case WM_SYSCHAR: {
            const int i = FBar->FindMnemonic(WideChar(key));
            if (i < 0) return false;
            FBar->Track(i, true, true);
            return true;
        }
    }
    return false;
}

}  // namespace tarvex
