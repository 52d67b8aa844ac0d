/*
 * Draws a row of tool buttons, turns mouse input on them into clicks, check states and drop-down
 * menus, and lets the bar place them and show their hints. Buttons are windowless children that
 * find their bar through FParent, so they ask it for images, the flat look and a new layout. The
 * mouse events set FHot, FPressed and FInside, and Paint draws from these flags. Hints are shared:
 * the bar holds one FHintButton, one timer and one hint window, and a button must call HintCancel
 * before it goes away or changes parent.
 */
#include "ToolBar.h"

#include <algorithm>

#include "../user/Paint.h"
#include "ButtonGlyph.h"
#include "../user/SysColors.h"
#include "../user/User.h"
#include "Forms.h"
#include "HintWindow.h"
#include "Menus.h"
#include "StdCtrls.h"

namespace tarvex {

namespace {

// Added to the bar's button width, not taken out of it: with the default of 23 a drop-down button
// is 35 wide, its arrow from x = 23 to 35.
constexpr int kArrowW = 12;         // the drop-down part of a drop-down button
constexpr int kSeparatorW = 8;
constexpr UINT_PTR kHintTimer = 1;
constexpr UINT kHintPause = 500;    // ms the mouse rests on a button before its hint shows

// Takes symbolic system colours too, as ColorToRGB resolves them. The brush lives for this one
// call.
void FillFace(HDC DC, const TRect& R, TColor Color) {
    HBRUSH b = CreateSolidBrush(ColorToRGB(Color));
    FillRect(DC, &R, b);
    DeleteObject(b);
}

}  // namespace

// --- TToolButton --------------------------------------------------------------------------------

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    // The same size as the bar's default button size. Once on a bar, Arrange sets the size
    // according to the style.
    FWidth = 23;
    FHeight = 22;
    // The button clicks itself: only its main part, only when enabled, never a separator.
    FControlStyle.Exclude(csClickEvents);
}

TToolButton::~TToolButton() {
    // The bar keeps a plain pointer to the button whose hint waits or shows. Without this the hint
    // timer could fire for a destroyed button.
    if (TToolBar* bar = GetToolBar(); bar && bar->GetHintButton() == this) bar->HintCancel();
}

// Looked up from the parent on each call, so there is no second pointer to keep in step. Callers
// must expect null.
TToolBar* TToolButton::GetToolBar() const { return dynamic_cast<TToolBar*>(FParent); }

void TToolButton::SetParent(TWinControl* AParent) {
    // Must come before the inherited call: afterwards GetToolBar would return the new parent, and
    // the old bar would keep its pointer to this button.
    if (TToolBar* bar = GetToolBar(); bar && bar->GetHintButton() == this) bar->HintCancel();
    TGraphicControl::SetParent(AParent);
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
    if (FStyle == Value) return;
    FStyle = Value;
    // Separators keep their own width in Arrange, so a sensible one is set here. Going back to
    // another style needs no such step on a bar, since Arrange then uses the bar's button width.
    if (Value == tbsSeparator || Value == tbsDivider) FWidth = kSeparatorW;
    if (TToolBar* bar = GetToolBar()) bar->ArrangeButtons();
    Invalidate();
}

void TToolButton::SetImageIndex(int Value) {
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    Invalidate();
}

// Walks both ways from this button until it meets one that is not a grouped check button. With
// grouped checks at 2, 3 and 4, a separator at 5 and a grouped check at 6, button 3 gets 2 to 4.
// Indexes count tool buttons, so another kind of control standing between two of them does not
// split a group.
std::vector<TToolButton*> TToolButton::Group() const {
    std::vector<TToolButton*> g;
    TToolBar* bar = GetToolBar();
    // A button outside a group is a group of its own, so SetDown releases no other button for it.
    if (!bar || !FGrouped || FStyle != tbsCheck) return {const_cast<TToolButton*>(this)};
    const int n = bar->GetButtonCount();
    int me = 0;
    while (me < n && bar->GetButton(me) != this) ++me;
    auto member = [&](int i) {
        TToolButton* b = bar->GetButton(i);
        return b->FGrouped && b->FStyle == tbsCheck;
    };
    int first = me, last = me;
    while (first > 0 && member(first - 1)) --first;
    while (last + 1 < n && member(last + 1)) ++last;
    for (int i = first; i <= last; ++i) g.push_back(bar->GetButton(i));
    return g;
}

void TToolButton::SetDown(bool Value) {
    if (FDown == Value) return;
    // The last one down in a group that may not be all up stays down.
    if (!Value && FGrouped && FStyle == tbsCheck && !FAllowAllUp) return;
    FDown = Value;
    Invalidate();
    if (!Value) return;
    // The others are released by writing FDown directly. SetDown(false) would refuse, because it
    // keeps a grouped button down unless all may be up.
    for (TToolButton* b : Group())
        if (b != this && b->FDown) {
            b->FDown = false;
            b->Invalidate();
        }
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
    // The menu is not owned. The notification lets Notification clear the pointer when the menu is
    // freed first.
    if (FDropdownMenu) RemoveFreeNotification(FDropdownMenu);
    FDropdownMenu = Value;
    if (Value) FreeNotification(Value);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDropdownMenu) FDropdownMenu = nullptr;
}

TRect TToolButton::GetArrowRect() const {
    if (FStyle != tbsDropDown) return TRect{0, 0, 0, 0};
    return TRect{FWidth - kArrowW, 0, FWidth, FHeight};
}

// The check state changes before the inherited Click runs, so code called from there sees the new
// state. Clicking a grouped button that is already down leaves it down unless FAllowAllUp is set,
// yet the click still goes through.
void TToolButton::Click() {
    if (FStyle == tbsCheck) {
        if (!FDown) SetDown(true);
        else if (!FGrouped || FAllowAllUp) SetDown(false);
    }
    TGraphicControl::Click();
}

void TToolButton::Paint() {
    HDC dc = GetCanvasHandle();
    if (!dc) return;
    const TRect all = GetClientRect();
    // May be null when the parent is no tool bar. The button then draws raised edges and no image.
    TToolBar* bar = GetToolBar();
    const bool flat = bar && bar->GetFlat();
    if (FStyle == tbsSeparator || FStyle == tbsDivider) {
        // Flat bars and dividers show an etched line in the middle.
        if (flat || FStyle == tbsDivider) {
            // Two pixels wide around the middle: at a width of 8 it runs from x = 3 to 5.
            TRect line{all.Width() / 2 - 1, all.Top, all.Width() / 2 + 1, all.Bottom};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        }
        return;
    }
    TRect main = all;
    const TRect arrow = GetArrowRect();
    if (FStyle == tbsDropDown) main.Right = arrow.Left;
    // Dragging the mouse off a held button makes it look released, and dragging back presses it
    // again. FPressed stays set meanwhile.
    const bool pressed = FPressed && FInside;
    const bool sunk = pressed || FDown;
    // A checked button at rest gets a grey face. The same colour goes to DrawImage below as the
    // face behind the image, so the two must be changed together.
    if (FDown && !pressed && !FHot) FillFace(dc, main, TColor(0xE0E0E0));
    if (sunk) {
        TRect e = main;
        DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
    } else if (!flat || (FHot && FEnabled)) {
        // DrawEdge may alter the rectangle it is given, so it works on a copy and main stays
        // intact for placing the image.
        TRect e = main;
        DrawEdge(dc, &e, BDR_RAISEDINNER, BF_RECT);
    }
    if (FStyle == tbsDropDown) {
        if (!flat || (FHot && FEnabled)) {
            TRect e = arrow;
            DrawEdge(dc, &e, BDR_RAISEDINNER, BF_RECT);
        }
        // Centres a triangle of 5 by 3 pixels in the arrow part. At 12 by 22 it starts 3 pixels in
        // and 9 down.
        const int ax = arrow.Left + (arrow.Width() - 5) / 2, ay = arrow.Top + (arrow.Height() - 3) / 2;
        HBRUSH ink = CreateSolidBrush(ColorToRGB(FEnabled ? clBtnText : clGrayText));
        // Each row is one pixel high and loses a pixel at both ends: 5, 3, then 1 pixel wide,
        // pointing down.
        for (int k = 0; k < 3; ++k) {
            TRect r{ax + k, ay + k, ax + 5 - k, ay + k + 1};
            FillRect(dc, &r, ink);
        }
        DeleteObject(ink);
    }
    if (bar && bar->GetImages() && FImageIndex >= 0) {
        const int iw = bar->GetImages()->GetWidth(), ih = bar->GetImages()->GetHeight();
        // The image moves one pixel right and down with a sunken edge, so it seems pressed in
        // along with it.
        const int shift = sunk ? 1 : 0;
        bar->DrawImage(dc, FImageIndex, main.Left + (main.Width() - iw) / 2 + shift,
                       main.Top + (main.Height() - ih) / 2 + shift, FEnabled,
                       FDown && !pressed && !FHot ? TColor(0xE0E0E0) : FColor);
    }
}

// Starts a press that MouseUp may turn into a click. The hint goes first, whichever button was
// pressed and even when the tool button is disabled.
void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (TToolBar* bar = GetToolBar()) bar->HintCancel();
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !FEnabled || FStyle == tbsSeparator || FStyle == tbsDivider) return;
    // The arrow opens the menu and never clicks: this branch returns with FPressed false, so the
    // later MouseUp finds no press to complete. With no menu set, the arrow does nothing.
    if (FStyle == tbsDropDown && GetArrowRect().Contains(TPoint{X, Y})) {
        if (FDropdownMenu) {
            FPressed = true;
            FInside = true;
            Invalidate();
            // Paints the pressed look at once instead of waiting for the next paint message, so it
            // is there before the menu opens.
            Update();
            const TPoint at = ClientToScreen(TPoint{0, FHeight});
            // The capture is let go before the menu opens, since the menu needs the mouse for
            // itself.
            SetMouseCapture(false);
            FDropdownMenu->SetPopupComponent(this);
            FDropdownMenu->Popup(at.X, at.Y);
            FPressed = false;
            Invalidate();
        }
        return;
    }
    FPressed = true;
    FInside = true;
    Invalidate();
}

void TToolButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FPressed) return;
    // Repaints when the mouse crosses the edge, not on every move.
    const bool inside = GetClientRect().Contains(TPoint{X, Y});
    if (inside != FInside) {
        FInside = inside;
        Invalidate();
    }
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Worked out before FPressed is cleared below. A click needs the press to have begun on this
    // button and the release to fall inside it.
    const bool click = Button == mbLeft && FPressed && GetClientRect().Contains(TPoint{X, Y});
    if (Button == mbLeft && FPressed) {
        FPressed = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    // Comes last, when the pressed state is cleared and the inherited handling done, so a handler
    // finds the button at rest.
    if (click) Click();
}

void TToolButton::CMMouseEnter(TMessage& Message) {
    TGraphicControl::CMMouseEnter(Message);
    FHot = true;
    Invalidate();
    if (TToolBar* bar = GetToolBar()) bar->HintEnter(this);
}

void TToolButton::CMMouseLeave(TMessage& Message) {
    TGraphicControl::CMMouseLeave(Message);
    FHot = false;
    Invalidate();
    // The hint may already belong to another button if that one was entered first. Then it is left
    // alone.
    if (TToolBar* bar = GetToolBar(); bar && bar->GetHintButton() == this) bar->HintCancel();
}

void TToolButton::CMVisibleChanged(TMessage& Message) {
    TGraphicControl::CMVisibleChanged(Message);
    // Arrange skips invisible controls, so hiding a button closes the gap and showing it opens one
    // again.
    if (TToolBar* bar = GetToolBar()) bar->ArrangeButtons();
}

// --- TToolBar -----------------------------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner), FImageLink(std::make_unique<TChangeLink>()) {
    // The link lets the image list report its changes, and the bar then repaints with the new
    // images.
    FImageLink->OnChange = [this](TObject*) { Invalidate(); };
    FControlStyle.Include(csAcceptsControls);
    FWidth = 150;
    FHeight = FButtonHeight + 2;
    SetAlign(alTop);
}

TToolBar::~TToolBar() {
    HintCancel();
    // The list is not owned and may outlive the bar, so it must forget the link before FImageLink
    // is destroyed.
    if (FImages) FImages->UnRegisterChanges(FImageLink.get());
}

int TToolBar::GetButtonCount() const {
    int n = 0;
    for (TControl* c : FControls) n += dynamic_cast<TToolButton*>(c) != nullptr;
    return n;
}

// Index counts tool buttons alone, as the decrement is reached for them only. An index past the
// end or a negative one gives null.
TToolButton* TToolBar::GetButton(int Index) const {
    for (TControl* c : FControls)
        if (auto* b = dynamic_cast<TToolButton*>(c); b && Index-- == 0) return b;
    return nullptr;
}

void TToolBar::SetImages(TCustomImageList* Value) {
    // The old list is released fully before the new one is taken: both the change link and the
    // free notification go. Null leaves the bar without images.
    if (FImages) {
        FImages->UnRegisterChanges(FImageLink.get());
        RemoveFreeNotification(FImages);
    }
    FImages = Value;
    if (Value) {
        Value->RegisterChanges(FImageLink.get());
        FreeNotification(Value);
    }
    Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TToolBar::SetFlat(bool Value) {
    FFlat = Value;
    Invalidate();
}

void TToolBar::SetButtonWidth(int Value) {
    // Values below 1 become 1, so a button never gets an empty or negative size from here.
    FButtonWidth = std::max(Value, 1);
    ArrangeButtons();
}

void TToolBar::SetButtonHeight(int Value) {
    FButtonHeight = std::max(Value, 1);
    ArrangeButtons();
}

void TToolBar::ArrangeButtons() { Arrange(nullptr); }

void TToolBar::Arrange(TControl* Going) {
    // SetBounds can lead back here through the controls it moves. The flag makes such a nested
    // call return at once.
    if (FArranging) return;
    FArranging = true;
    int x = 0;
    // Loops over a copy, so a change to FControls during SetBounds cannot upset the iteration.
    for (TControl* c : std::vector<TControl*>(FControls)) {
        if (!c->GetVisible() || c == Going) continue;
        auto* b = dynamic_cast<TToolButton*>(c);
        int w = c->GetWidth(), h = c->GetHeight();
        if (b) {
            h = FButtonHeight;
            switch (b->GetStyle()) {
                case tbsButton:
                case tbsCheck: w = FButtonWidth; break;
                case tbsDropDown: w = FButtonWidth + kArrowW; break;
                // Separators, dividers and controls that are no tool buttons keep their own width.
                // A button of 23, a drop-down of 35 and a separator of 8 start at 0, 23 and 58,
                // and the next control at 66.
                default: break;
            }
        }
        c->SetBounds(x, 0, w, h);
        x += w;
    }
    FArranging = false;
    Invalidate();
}

void TToolBar::CMControlChange(TMessage& Message) {
    TCustomControl::CMControlChange(Message);
    auto* c = reinterpret_cast<TControl*>(Message.WParam);
    // A non-zero LParam means the control was added, zero that it is leaving.
    if (Message.LParam) {
        ArrangeButtons();
        return;
    }
    // Going: the others close up.
    if (FHintButton == c) HintCancel();
    // The leaving control is named because it may still be in FControls at this point and would
    // otherwise keep its place in the row.
    Arrange(c);
}

void TToolBar::Paint() {
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(FColor);
    c->FillRect(GetClientRect());
}

void TToolBar::DrawImage(HDC DC, int Index, int X, int Y, bool Enabled, TColor Face) {
    // A missing list, a null bitmap and an empty one all end in drawing nothing.
    TBitmap* b = FImages ? FImages->GetBitmap(Index) : nullptr;
    if (!b || b->GetEmpty()) return;
    DrawButtonGlyph(DC, b, X, Y, Enabled, Face);
}

THintWindow* TToolBar::GetShownHint() const {
    return FHint && FHint->HandleAllocated() && IsWindowVisible(FHint->GetHandle()) ? FHint.get() : nullptr;
}

void TToolBar::HintEnter(TToolButton* Button) {
    // Whatever hint was waiting or showing goes first, even if this button turns out to have none.
    HintCancel();
    // A button that follows its parent shows hints when the bar does.
    const bool show = Button->GetParentShowHint() ? GetShowHint() : Button->GetShowHint();
    if (!show || Button->GetHint().empty() || !HandleAllocated()) return;
    if (!Application()->GetShowHint()) return;
    FHintButton = Button;
    // The wait starts when the mouse enters; WMTimer shows the hint when it ends.
    SetTimer(GetHandle(), kHintTimer, kHintPause, nullptr);
}

// Harmless to call when nothing waits or shows. The hint window is hidden, not destroyed, so the
// next hint can use it again.
void TToolBar::HintCancel() {
    if (HandleAllocated()) KillTimer(FHandle, kHintTimer);
    FHintButton = nullptr;
    if (FHint && FHint->HandleAllocated()) ShowWindow(FHint->GetHandle(), SW_HIDE);
}

void TToolBar::WMTimer(TWMTimer& Message) {
    if (Message.TimerID() != kHintTimer) {
        TCustomControl::WMTimer(Message);
        return;
    }
    // A window timer repeats until killed, and the hint is to show once per wait.
    KillTimer(FHandle, kHintTimer);
    if (!FHintButton) return;
    // Made on the first hint, without an owner: FHint alone frees it.
    if (!FHint) FHint = std::make_unique<THintWindow>(nullptr);
    const WideString text = FHintButton->GetHint();
    TCanvas* c = FHint->GetCanvas();
    // The canvas must have the window's font before measuring, or the size would not fit the text
    // drawn.
    c->GetFont()->Assign(FHint->GetFont());
    const int w = c->TextWidth(text) + 6, h = c->TextHeight(text) + 4;
    FreeDeviceContexts();
    TPoint p;
    GetCursorPos(p);
    // Placed 20 pixels below the mouse position so the pointer does not cover the text.
    FHint->ActivateHint(Bounds(p.X, p.Y + 20, w, h), text);
}

}  // namespace tarvex
