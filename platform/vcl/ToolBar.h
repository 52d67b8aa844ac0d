// Tool bars: a row of tool buttons (and any other controls put on the bar) laid out from the
// left in the order they were put there. A button shows an image of the bar's image list;
// flat buttons show their edge only while the mouse is over them; a check button stays down
// until clicked again (in a group, until another of the group is clicked; with AllowAllUp
// the group may be all up); a drop-down button opens its menu from the arrow at its right.
// A button's hint shows under the mouse after it has rested there for half a second.
#pragma once

#include <memory>

#include "Controls.h"
#include "ImgList.h"

namespace tarvex {

class TToolBar;
class TPopupMenu;
class THintWindow;

enum TToolButtonStyle : uint8_t { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TGraphicControl {
public:
    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;

    TToolButtonStyle GetStyle() const { return FStyle; }
    void SetStyle(TToolButtonStyle Value);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    bool GetDown() const { return FDown; }
    void SetDown(bool Value);
    bool GetGrouped() const { return FGrouped; }
    void SetGrouped(bool Value) { FGrouped = Value; }
    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    TPopupMenu* GetDropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* Value);
    // The bar the button is on; nil when its parent is no tool bar.
    TToolBar* GetToolBar() const;
    // Where the drop-down arrow is (client coordinates); empty unless the style is tbsDropDown.
    TRect GetArrowRect() const;
    // The mouse is over it (a flat button shows its edge).
    bool GetHot() const { return FHot; }
    void Click() override;
    void SetParent(TWinControl* AParent) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The grouped check buttons next to this one, itself included.
    std::vector<TToolButton*> Group() const;
    TToolButtonStyle FStyle = tbsButton;
    int FImageIndex = -1;
    bool FDown = false, FGrouped = false, FAllowAllUp = false;
    bool FHot = false, FPressed = false, FInside = false;
    TPopupMenu* FDropdownMenu = nullptr;
};

class TToolBar : public TCustomControl {
public:
    explicit TToolBar(TComponent* AOwner);
    ~TToolBar() override;

    int GetButtonCount() const;
    TToolButton* GetButton(int Index) const;
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    int GetButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int Value);
    int GetButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int Value);
    // Lays the controls on the bar out again (done whenever one is added, removed, shown,
    // hidden or changes its style).
    void ArrangeButtons();
    // The hint window while a hint shows; nil otherwise.
    THintWindow* GetShownHint() const;
    // The button whose hint waits to show or shows.
    TToolButton* GetHintButton() const { return FHintButton; }
    // The buttons' side: the mouse entered or left a button, or pressed it (the hint waits,
    // or goes); a button's image Index drawn at X, Y, embossed when not Enabled.
    void HintEnter(TToolButton* Button);
    void HintCancel();
    void DrawImage(HDC DC, int Index, int X, int Y, bool Enabled, TColor Face);

protected:
    void Paint() override;
    void CMControlChange(TMessage& Message) override;
    void WMTimer(TWMTimer& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Lays the controls out, leaving out one that is leaving the bar.
    void Arrange(TControl* Going);
    TCustomImageList* FImages = nullptr;
    std::unique_ptr<TChangeLink> FImageLink;
    std::unique_ptr<THintWindow> FHint;
    TToolButton* FHintButton = nullptr;
    bool FFlat = false;
    bool FArranging = false;
    int FButtonWidth = 23, FButtonHeight = 22;
};

}  // namespace tarvex
