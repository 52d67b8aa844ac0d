// Menu items, pop-up menus and the main menu. A pop-up menu shows the visible items of its
// Items at a screen point (the window system's menu loop; items with items of their own open
// submenus) and calls the chosen item's Click after the loop has ended. A checked radio item
// clears the other radio items of its GroupIndex. The pop-up menu remembers where it was
// last asked to pop up and how often. The main menu is a form's menu bar: see TMainMenu.
#pragma once

#include <memory>
#include <vector>

#include "Component.h"
#include "Controls.h"

namespace tarvex {

enum TMenuAutoFlag : uint8_t { maAutomatic, maManual, maParent };

// A key with its modifiers, as a menu item's ShortCut holds it: the virtual key in the low
// byte, scShift, scCtrl and scAlt above it; 0 for none.
using TShortCut = WORD;
constexpr TShortCut scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCut(WORD Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, WORD& Key, TShiftState& Shift);
// "Ctrl+S", "Shift+Ctrl+F2", "Del"; empty for none.
WideString ShortCutToText(TShortCut ShortCut);

class TMenu;
class TCustomImageList;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const WideString& GetCaption() const { return FCaption; }
    void SetCaption(const WideString& Value);
    const WideString& GetHint() const { return FHint; }
    void SetHint(const WideString& Value) { FHint = Value; }
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { FImageIndex = Value; }
    int GetTag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    bool GetChecked() const { return FChecked; }
    void SetChecked(bool Value);
    bool GetRadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value) { FRadioItem = Value; }
    Byte GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Byte Value) { FGroupIndex = Value; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value) { FDefault = Value; }
    // A caption of "-" makes a separator.
    bool IsLine() const { return FCaption == u"-"; }

    int GetCount() const { return int(FItems.size()); }
    TMenuItem* GetItem(int Index) const;
    TMenuItem* GetParent() const { return FParentItem; }
    int GetMenuIndex() const;
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    void Add(std::unique_ptr<TMenuItem> Item) { Add(Item.release()); }
    void Insert(int Index, std::unique_ptr<TMenuItem> Item) { Insert(Index, Item.release()); }
    // Takes the item out without freeing it.
    void Remove(TMenuItem* Item);
    void Delete(int Index);
    void Clear();

    // The visible and enabled item, here or further down, that answers to the shortcut;
    // nil when none does.
    TMenuItem* FindShortCut(TShortCut Value);
    // The menu whose Items this item is, or lies within; nil for a free item.
    TMenu* GetMenu() const;

    // OnClick; the item checks itself first when it is a radio item that was not checked.
    // An item with items of its own is clicked as its submenu opens.
    virtual void Click();

    TNotifyEvent OnClick;

    // Makes this item the root of the menu (nil: of none); the menu calls it on its own items.
    void SetRootOf(TMenu* Menu) { FMenu = Menu; }

private:
    // Tells the menu that something it shows changed.
    void Changed();
    TMenu* FMenu = nullptr;   // set on a menu's root item only
    WideString FCaption;
    WideString FHint;
    TShortCut FShortCut = 0;
    int FImageIndex = -1;
    int FTag = 0;
    bool FChecked = false;
    bool FRadioItem = false;
    Byte FGroupIndex = 0;
    bool FEnabled = true;
    bool FVisible = true;
    bool FDefault = false;
    TMenuItem* FParentItem = nullptr;
    std::vector<TMenuItem*> FItems;   // children, freed with the item unless removed
};

// What pop-up and main menus share: the root item holding the menu's items, and the images
// its items refer to.
class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    TMenuItem* GetItems() const { return FItems.get(); }
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    // The item the shortcut chooses, clicked; false when none answers to it.
    bool IsShortCut(TShortCut Value);
    // Something one of its items shows changed.
    void ItemsChanged() { MenuChanged(); }

protected:
    virtual void MenuChanged() {}
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::unique_ptr<TMenuItem> FItems;
    TCustomImageList* FImages = nullptr;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    TMenuAutoFlag GetAutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuAutoFlag Value) { FAutoHotkeys = Value; }
    TMenuAutoFlag GetAutoLineReduction() const { return FAutoLineReduction; }
    void SetAutoLineReduction(TMenuAutoFlag Value) { FAutoLineReduction = Value; }
    TComponent* GetPopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
    // Shows the menu with its top-left at the screen point and runs it; OnPopup first.
    virtual void Popup(int X, int Y);
    TPoint GetPopupPoint() const { return FPopupPoint; }
    int GetPopupCount() const { return FPopupCount; }

    TNotifyEvent OnPopup;

private:
    TPoint FPopupPoint;
    int FPopupCount = 0;
    TMenuAutoFlag FAutoHotkeys = maAutomatic;
    TMenuAutoFlag FAutoLineReduction = maAutomatic;
    TComponent* FPopupComponent = nullptr;
};

// The window system's menu of Parent's visible items, submenus included; a command's
// identifier is its place in Commands plus one. The caller destroys the menu.
HMENU BuildMenuHandle(TMenuItem* Parent, std::vector<TMenuItem*>& Commands);

class TMenuBar;
class TCustomForm;
struct TWMKey;

// A form's menu bar (AttachTo puts it on the form): its visible items stand in a bar along
// the top of the form, and each opens its items as a drop-down. The mouse opens
// them; Alt alone or F10 puts the bar into keyboard mode (Left and Right move along it, Down,
// Up or Enter drop the item down, Esc leaves); Alt with an item's "&" letter drops that item
// down; a shortcut anywhere on the form clicks its item.
class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;
    // The bar on the form; nil while the menu is on no form.
    TMenuBar* GetBar() const { return FBar; }
    // Makes the menu the form's menu: the bar goes onto it (nil takes the menu off its form).
    // A form has one menu; attaching another takes the first one off.
    void AttachTo(TCustomForm* Form);
    TCustomForm* GetForm() const { return FForm; }
    // The menu attached to the form; nil for none.
    static TMainMenu* OfForm(TCustomForm* Form);
    // A key on the form, offered before its controls see it; true when the menu took it.
    bool IsMenuKey(TWMKey& Message);

protected:
    void MenuChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TMenuBar* FBar = nullptr;
    TCustomForm* FForm = nullptr;
    bool FAltAlone = false;   // Alt went down and nothing else since
};

// Offers a key of a control on Form to the form's menu before the control sees it; true when
// the menu took it (the controls call it for their key messages).
bool IsFormMenuKey(TCustomForm* Form, TWMKey& Message);

}  // namespace tarvex
