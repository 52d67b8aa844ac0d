// Menu items and pop-up menus. A pop-up menu shows the visible items of its Items at a
// screen point (the window system's menu loop) and calls the chosen item's Click after the
// loop has ended. A checked radio item clears the other radio items of its GroupIndex. The
// menu remembers where it was last asked to pop up and how often.
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/Component.h"
#include "platform/vcl/Controls.h"

namespace tarvex {

enum TMenuAutoFlag : uint8_t { maAutomatic, maManual, maParent };

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const WideString& GetCaption() const { return FCaption; }
    void SetCaption(const WideString& Value) { FCaption = Value; }
    int GetTag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    bool GetChecked() const { return FChecked; }
    void SetChecked(bool Value);
    bool GetRadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value) { FRadioItem = Value; }
    Byte GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Byte Value) { FGroupIndex = Value; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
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

    // OnClick; the item checks itself first when it is a radio item that was not checked.
    virtual void Click();

    TNotifyEvent OnClick;

private:
    WideString FCaption;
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

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    TMenuItem* GetItems() const { return FItems.get(); }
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
    std::unique_ptr<TMenuItem> FItems;
    TPoint FPopupPoint;
    int FPopupCount = 0;
    TMenuAutoFlag FAutoHotkeys = maAutomatic;
    TMenuAutoFlag FAutoLineReduction = maAutomatic;
    TComponent* FPopupComponent = nullptr;
};

}  // namespace tarvex
