// Menus: items with captions, tags and click events, in a tree. The pop-up menu keeps its
// items and where it was last asked to pop up; drawing and tracking it on screen come with
// the menu window.
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/Component.h"

namespace tarvex {

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const WideString& GetCaption() const { return FCaption; }
    void SetCaption(const WideString& Value) { FCaption = Value; }
    int GetTag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value) { FDefault = Value; }
    bool IsLine() const { return FCaption == u"-"; }
    // A checked radio item unchecks the other radio items of its group under the same parent.
    bool GetChecked() const { return FChecked; }
    void SetChecked(bool Value);
    bool GetRadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value) { FRadioItem = Value; }
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    TMenuItem* GetParent() const { return FParent; }

    // Child items, owned by this item.
    int GetCount() const { return int(FItems.size()); }
    TMenuItem* GetItem(int Index) const { return FItems.at(size_t(Index)).get(); }
    void Add(std::unique_ptr<TMenuItem> Item);
    void Insert(int Index, std::unique_ptr<TMenuItem> Item);
    void Clear() { FItems.clear(); }
    // Runs OnClick when the item is enabled.
    virtual void Click();

    TNotifyEvent OnClick;

private:
    WideString FCaption;
    int FTag = 0;
    bool FEnabled = true;
    bool FDefault = false;
    bool FChecked = false, FRadioItem = false;
    int FGroupIndex = 0;
    TMenuItem* FParent = nullptr;
    std::vector<std::unique_ptr<TMenuItem>> FItems;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    TMenuItem* GetItems() const { return FItems.get(); }
    // Remembers the point (screen coordinates) and runs OnPopup.
    virtual void Popup(int X, int Y);
    TPoint GetPopupPoint() const { return FPopupPoint; }
    int GetPopupCount() const { return FPopupCount; }

    TNotifyEvent OnPopup;

private:
    std::unique_ptr<TMenuItem> FItems;
    TPoint FPopupPoint;
    int FPopupCount = 0;
};

}  // namespace tarvex
