// The bar a main menu stands in on its form: the visible items of the menu side by side
// along the top, each dropping its own items down (see TMainMenu).
#pragma once

#include "Controls.h"

namespace tarvex {

class TMainMenu;
class TMenuItem;

class TMenuBar : public TCustomControl {
public:
    // Owned by the menu; the form it is put on is its parent.
    explicit TMenuBar(TMainMenu* AMenu);
    ~TMenuBar() override;

    // The bar's items (the menu's visible items) and where they stand on it.
    int GetItemCount();
    TMenuItem* GetBarItem(int Index);
    TRect GetItemRect(int Index);
    // The item at a client point; -1 for none.
    int ItemAtPos(TPoint P);
    // The item shown hot (keyboard mode or dropped down); -1 when the bar is idle.
    int GetHotIndex() const { return FHot; }
    bool GetDroppedDown() const { return FDropped; }
    // The item whose "&" letter is C, or -1.
    int FindMnemonic(WideChar C);
    // Runs the bar's menu mode from item Index, dropped down at once or in keyboard mode,
    // until an item is chosen (it is clicked once the mode has ended) or the mode is left.
    void Track(int Index, bool Drop, bool Keyboard);
    // The menu's items changed: measure again and repaint.
    void ItemsChanged();

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TMainMenu* Menu() const;
    void Measure();
    void SetHot(int Index, bool Dropped);
    TMenuItem* RunMode(int Index, bool Drop, bool Keyboard);
    // Drops item FHot down; the item chosen, or nil with Next/Escaped in the link.
    TMenuItem* DropDown(bool Keyboard, int& Next, bool& Pointed, bool& Escaped);
    std::vector<TMenuItem*> FItems;   // the visible items, as last measured
    std::vector<TRect> FRects;
    int FHot = -1;
    bool FDropped = false;
    bool FTracking = false;
};

}  // namespace tarvex
