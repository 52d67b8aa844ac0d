/*
 * Runs controls around one message path. The system calls MainWndProc, which finds the control
 * behind a window and runs its window procedure; WndProc sorts out the mouse, Dispatch picks the
 * handler, and DefaultHandler passes the rest to the window's original class. Property setters
 * store a value and send a CM_ message down the same path. Windows are made late, parent before
 * child, and until then the fields hold bounds and text. Controls without a window paint and
 * receive mouse input through their parent. Shared variables track the capture, the mouse and
 * borrowed DCs, and must forget a control when it dies.
 */
#include "Controls.h"

#include <algorithm>

#include "../rtl/Exceptions.h"
#include "../rtl/Strings.h"
#include "../user/Cursors.h"
#include "../user/Display.h"
#include "../user/ListBoxWindow.h"
#include "../user/Paint.h"
#include "Forms.h"
#include "Menus.h"

namespace tarvex {
namespace {

// The control whose window is being created. MainWndProc claims it on the window's first message,
// which arrives before CreateWindowEx has returned a handle.
TWinControl* CreationControl = nullptr;
// The control that last took the mouse through SetMouseCapture. It can outlast the real capture,
// so GetMouseCapture also compares the system's capture window.
TControl* CaptureControl = nullptr;
// The control that last saw a mouse move, kept so that it can be told when the mouse goes to
// another one.
TControl* MouseControl = nullptr;
std::vector<TCustomControl*> CanvasList;   // controls holding a DC from GetDC
// At most one entry per control, since GetCanvasHandle searches here before it asks for a DC. An
// entry stays until ReleaseCanvasDC, FreeDeviceContexts or the control's destructor gives the DC
// back.
std::vector<std::pair<TCustomControl*, HDC>> CanvasDcs;

// A top-level control's bounds are its outer bounds, a window manager's frame around its
// window included: the window goes inside them.
void PlaceWindow(HWND Wnd, const TRect& Outer, bool TopLevel) {
    // With outer bounds 100,100 sized 200 by 150 and a frame of 4 left, 24 top, 4 right and 4
    // bottom, the window goes to 104,124 sized 192 by 122. WMWindowPosChanged does the reverse.
    const TRect e = TopLevel ? GetWindowFrameExtents(Wnd) : TRect{};
    SetWindowPos(Wnd, nullptr, Outer.Left + e.Left, Outer.Top + e.Top, std::max(0, Outer.Width() - e.Left - e.Right),
                 std::max(0, Outer.Height() - e.Top - e.Bottom), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Clears the raw pointers to a control that is going away. PeekApplication is used so that an
// absent application object is simply skipped.
void ForgetControl(TControl* C) {
    if (CaptureControl == C) CaptureControl = nullptr;
    if (MouseControl == C) MouseControl = nullptr;
    if (TApplication* a = PeekApplication()) a->ForgetHintControl(C);
}

// The input that times or ends a hint.
bool IsHintInput(UINT Msg) {
    return Msg == WM_MOUSEMOVE || Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN || Msg == WM_MBUTTONDOWN ||
           Msg == WM_LBUTTONDBLCLK || Msg == WM_MOUSEWHEEL || Msg == WM_KEYDOWN || Msg == WM_SYSKEYDOWN;
}

}  // namespace

TShiftState KeysToShiftState(WPARAM Keys) {
    TShiftState s;
    if (Keys & MK_SHIFT) s.Include(ssShift);
    if (Keys & MK_CONTROL) s.Include(ssCtrl);
    if (Keys & MK_LBUTTON) s.Include(ssLeft);
    if (Keys & MK_RBUTTON) s.Include(ssRight);
    if (Keys & MK_MBUTTON) s.Include(ssMiddle);
    // The mouse message's key flags have no bit for Alt, so its state is asked from the keyboard.
    if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    return s;
}

TShiftState KeyDataToShiftState(LONG KeyData) {
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
    // Bit 29 of a key message's data is set while Alt is held.
    if (KeyData & (1 << 29)) s.Include(ssAlt);
    return s;
}

TControl* GetMouseControl() { return MouseControl; }

void FreeDeviceContexts() {
    // The list is emptied before the DCs are released, so anything that asks for a canvas
    // meanwhile starts a new entry and does not find a DC about to go.
    auto dcs = std::move(CanvasDcs);
    CanvasDcs.clear();
    for (auto& [c, dc] : dcs) {
        // The canvas lets go of the DC before it is released. HandleAllocated is tested because
        // GetHandle would create a window just for the release.
        if (c->FCanvas) c->FCanvas->SetHandle(nullptr);
        ReleaseDC(c->HandleAllocated() ? c->GetHandle() : nullptr, dc);
    }
}

// --- TControl ------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
    // A font change made directly ends the following of the parent's font. CMParentFontChanged
    // sets FFontFromParent around its own assignment so that inheriting a font does not count as
    // one.
    FFont->OnChange = [this](TObject*) {
        if (!FFontFromParent) FParentFont = false;
        Perform(CM_FONTCHANGED, 0, 0);
    };
}

TControl::~TControl() {
    // A windowed control has already lost its window in ~TWinControl when this runs, so
    // RemoveControl now sees a plain control and only invalidates the place it took.
    ForgetControl(this);
    if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* AParent) {
    if (FParent == AParent) return;
    // ContainsControl also answers true for the control itself and for descendants at any depth. A
    // cycle of parents would make the loops that climb FParent endless.
    if (AParent && (AParent == this || (dynamic_cast<TWinControl*>(this) &&
                                        static_cast<TWinControl*>(this)->ContainsControl(AParent))))
        throw EInvalidOperation("A control cannot have itself as its parent");
    // Leaving the old parent destroys the control's window; the new parent creates another when
    // the control is to show.
    if (FParent) FParent->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    // The old area is invalidated before the fields change, and the new area after, so both places
    // are repainted.
    InvalidateControl(GetVisible(), false);
    bool sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = std::max(0, AWidth);
    FHeight = std::max(0, AHeight);
    Invalidate();
    // An aligned control goes back to the place its alignment gives it. When the call comes from
    // AlignControls itself, the level counter in Realign stops the nested round.
    if (FParent && FAlign != alNone) FParent->Realign();
    // While the properties are being loaded the bounds are not final, so OnResize is held back.
    if (sized && !GetComponentState().Contains(csLoading)) Resize();
}

TRect TControl::GetClientRect() { return {0, 0, FWidth, FHeight}; }

// What the outer size has beyond the client area. At width 300 with a client width of 292 the
// difference is 8, so SetClientWidth(400) sets the width to 408.
TPoint TControl::AroundClient() {
    const TRect client = GetClientRect();
    return {FWidth - client.Width(), FHeight - client.Height()};
}

void TControl::SetClientWidth(int Value) { SetWidth(AroundClient().X + Value); }
void TControl::SetClientHeight(int Value) { SetHeight(AroundClient().Y + Value); }

// Adds up positions towards the root. The climb ends at the first ancestor with a window, whose
// override asks the system.
TPoint TControl::GetClientOrigin() {
    if (!FParent) return {FLeft, FTop};
    TPoint p = FParent->GetClientOrigin();
    return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint P) {
    TPoint o = GetClientOrigin();
    return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint P) {
    TPoint o = GetClientOrigin();
    return {P.X - o.X, P.Y - o.Y};
}

void TControl::SetBiDiMode(TBiDiMode Value) {
    if (Value == FBiDiMode) return;
    FBiDiMode = Value;
    Invalidate();
}

void TControl::SetVisible(bool Value) {
    if (FVisible == Value) return;
    // Passing true invalidates the area even when the control is hidden, so the place is repainted
    // in both directions of the change.
    InvalidateControl(true, false);
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
    // Hidden controls take no room in AlignControls, so the neighbours have to be laid out again.
    if (FParent && FAlign != alNone) FParent->Realign();
}

// Visible says what was asked for; showing also needs a parent that shows.
bool TControl::GetShowing() const { return FVisible && FParent && FParent->GetShowing(); }

void TControl::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    // Setting a colour ends the following of the parent's colour. This is why the code that
    // inherits a colour writes FColor directly and does not call this setter.
    FParentColor = false;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
    if (FParentFont == Value) return;
    FParentFont = Value;
    // Turning the link on takes the parent's font at once; turning it off leaves the font as it
    // is.
    if (Value && FParent) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
    if (FParentColor == Value) return;
    FParentColor = Value;
    if (Value && FParent) {
        // Written to the field, because SetColor would switch FParentColor off again.
        FColor = FParent->GetColor();
        Perform(CM_COLORCHANGED, 0, 0);
    }
}

void TControl::SetCursor(TCursor Value) {
    if (FCursor == Value) return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
    FShowHint = Value;
    // A value set here ends the following of the parent's ShowHint.
    FParentShowHint = false;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
    FParentShowHint = Value;
    if (Value && FParent) FShowHint = FParent->GetShowHint();
}

void TControl::SetPopupMenu(TComponent* Value) {
    // The old menu's notification is dropped before the new one is asked for, so setting the same
    // menu twice leaves it registered.
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (Value) Value->FreeNotification(this);
}

void TControl::SetAlign(TAlign Value) {
    if (FAlign == Value) return;
    FAlign = Value;
    if (FParent) FParent->Realign();
}

WideString TControl::GetText() { return FText; }

void TControl::SetText(const WideString& Value) {
    if (FText == Value) return;
    FText = Value;
    Perform(CM_TEXTCHANGED, 0, 0);
}

// A control has the mouse while the window it captured it through (its own, or its parent's
// for a graphic control) still has the capture: a menu's tracking takes the capture, and lets
// it go at the end.
bool TControl::GetMouseCapture() {
    if (CaptureControl != this) return false;
    TWinControl* w = dynamic_cast<TWinControl*>(this);
    if (!w) w = FParent;
    return w && w->HandleAllocated() && GetCapture() == w->GetHandle();
}

void TControl::SetMouseCapture(bool Value) {
    // When another control has the mouse, SetMouseCapture(false) ends here and leaves that capture
    // alone.
    if (GetMouseCapture() == Value) return;
    if (Value) {
        TWinControl* w = dynamic_cast<TWinControl*>(this);
        // A control without a window captures through its parent's window; IsControlMouseMsg then
        // forwards the captured input to it.
        if (!w) w = FParent;
        if (!w) return;
        CaptureControl = this;
        SetCapture(w->GetHandle());
    } else {
        CaptureControl = nullptr;
        ReleaseCapture();
    }
}

// A control without a window is a rectangle on its parent's window, so that part is invalidated in
// the parent's coordinates. An opaque control asks for no background erase. Windowed controls
// leave here, as their own Invalidate works on their window.
void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
    if (!IsVisible || !FParent || !FParent->HandleAllocated() || dynamic_cast<TWinControl*>(this)) return;
    TRect r = GetBoundsRect();
    InvalidateRect(FParent->GetHandle(), &r, !IsOpaque);
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Update() {
    if (FParent) FParent->Update();
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::BringToFront() {
    if (!FParent) return;
    // FControls runs from bottom to top: painting goes forwards through it and ControlAtPos
    // searches it backwards. For windowed controls it is also the tab order, so this moves the
    // control last there.
    auto& v = FParent->FControls;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.push_back(this);
    // The window's place among its siblings is changed as well, to agree with the list.
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        SetWindowPos(w->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

void TControl::SendToBack() {
    if (!FParent) return;
    auto& v = FParent->FControls;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // The front of the list is the bottom of the stack and the start of the tab order.
    v.insert(v.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        SetWindowPos(w->GetHandle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

// Runs the message at once, without the system's queue, and so works before a window exists. The
// handler has finished when this returns.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m;
    m.Msg = Msg;
    m.WParam = WParam;
    m.LParam = LParam;
    RunWindowProc(m);
    return m.Result;
}

TWndMethod TControl::GetWindowProc() {
    if (FWindowProc) return FWindowProc;
    // The function holds a bare pointer to the control, so it must not be kept beyond the
    // control's life.
    return [this](TMessage& M) { WndProc(M); };
}

void TControl::WndProc(TMessage& Message) {
    // The system reports no entering of a control, so a move over a control other than the last
    // one stands for it. A control under destruction must not be remembered here.
    if (Message.Msg == WM_MOUSEMOVE && MouseControl != this && !GetComponentState().Contains(csDestroying)) {
        TControl* old = MouseControl;
        // Changed before the two notifications, so a move handled inside them does not start the
        // same exchange again.
        MouseControl = this;
        if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
        Perform(CM_MOUSEENTER, 0, 0);
    }
    if (IsHintInput(Message.Msg) && !GetComponentState().Contains(csDestroying))
        Application()->HintMouseMessage(this, Message);
    Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
    // Messages without a case fall to DefaultHandler, which is virtual: a windowed control hands
    // them to its window class, while a plain one answers just the text messages.
    switch (Message.Msg) {
        case WM_LBUTTONDOWN: { TWMMouse m(Message); WMLButtonDown(m); return; }
        case WM_LBUTTONUP: { TWMMouse m(Message); WMLButtonUp(m); return; }
        case WM_LBUTTONDBLCLK: { TWMMouse m(Message); WMLButtonDblClk(m); return; }
        case WM_RBUTTONDOWN: { TWMMouse m(Message); WMRButtonDown(m); return; }
        case WM_RBUTTONUP: { TWMMouse m(Message); WMRButtonUp(m); return; }
        case WM_MBUTTONDOWN: { TWMMouse m(Message); WMMButtonDown(m); return; }
        case WM_MBUTTONUP: { TWMMouse m(Message); WMMButtonUp(m); return; }
        case WM_MOUSEMOVE: { TWMMouse m(Message); WMMouseMove(m); return; }
        case WM_MOUSEWHEEL: { TWMMouseWheel m(Message); WMMouseWheel(m); return; }
        case WM_CANCELMODE: { TWMCancelMode m(Message); WMCancelMode(m); return; }
        case WM_CONTEXTMENU: WMContextMenu(Message); return;
        case CM_ENABLEDCHANGED: CMEnabledChanged(Message); return;
        case CM_VISIBLECHANGED: CMVisibleChanged(Message); return;
        case CM_COLORCHANGED: CMColorChanged(Message); return;
        case CM_FONTCHANGED: CMFontChanged(Message); return;
        case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); return;
        case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); return;
        case CM_HINTSHOW: CMHintShow(Message); return;
        case CM_MOUSEENTER: CMMouseEnter(Message); return;
        case CM_MOUSELEAVE: CMMouseLeave(Message); return;
        case CM_TEXTCHANGED: CMTextChanged(Message); return;
        case CM_CURSORCHANGED: CMCursorChanged(Message); return;
        case CM_CANCELMODE: CMCancelMode(Message); return;
        case CM_DIALOGKEY: CMDialogKey(Message); return;
        case CM_DIALOGCHAR: CMDialogChar(Message); return;
    }
    DefaultHandler(Message);
}

void TControl::CMDialogKey(TMessage& Message) { DefaultHandler(Message); }
void TControl::CMDialogChar(TMessage& Message) { DefaultHandler(Message); }

void TControl::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
        case WM_GETTEXTLENGTH: Message.Result = static_cast<LRESULT>(FText.size()); break;
        case WM_GETTEXT: {
            auto* buf = reinterpret_cast<WideChar*>(Message.LParam);
            if (!buf || !Message.WParam) break;
            // WParam is the buffer's size with the terminator: for size 5 and the text "abcdefg",
            // four characters are copied, buf[4] becomes zero and the result is 4.
            size_t n = std::min<size_t>(FText.size(), Message.WParam - 1);
            std::copy_n(FText.data(), n, buf);
            buf[n] = 0;
            Message.Result = static_cast<LRESULT>(n);
            break;
        }
        case WM_SETTEXT: {
            auto* t = reinterpret_cast<const WideChar*>(Message.LParam);
            // A nil pointer empties the text.
            FText = t ? WideString(t) : WideString();
            Perform(CM_TEXTCHANGED, 0, 0);
            Message.Result = TRUE;
            break;
        }
    }
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    // The general wheel event comes first; the up or down event follows only when it was not
    // handled. A delta of zero calls neither.
    if (!handled) {
        if (WheelDelta < 0) handled = DoMouseWheelDown(Shift, MousePos);
        else if (WheelDelta > 0) handled = DoMouseWheelUp(Shift, MousePos);
    }
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::Loaded() {
    TComponent::Loaded();
    // The parent's colour may have been read after this control's own, so it is taken again once
    // loading is over. No CM_COLORCHANGED is sent.
    if (FParentColor && FParent) FColor = FParent->GetColor();
}

void TControl::DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift) {
    if (FControlStyle.Contains(csNoStdEvents)) return;
    // Shift brings in what the message's key flags cannot tell, such as ssDouble for a double
    // click.
    MouseDown(Button, KeysToShiftState(Message.Keys()) + Shift, Message.XPos(), Message.YPos());
}

void TControl::DoMouseUp(TWMMouse& Message, TMouseButton Button) {
    if (FControlStyle.Contains(csNoStdEvents)) return;
    MouseUp(Button, KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

// The default window procedure sees every mouse message first, so that the standard
// control classes under a control keep working.
// A standard control whose own window procedure took the mouse at the press (a combo box
// dropping its list) keeps it past the release: the capture is the control's to end.
void TControl::WMLButtonDown(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    if (FControlStyle.Contains(csCaptureMouse) && !GetCapture()) SetMouseCapture(true);
    // Remembers that the press began on this control; the release makes a click only when this is
    // set. It is set before OnMouseDown runs.
    if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
    DoMouseDown(Message, mbLeft, {});
}

void TControl::WMLButtonUp(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    // Releases the mouse only when this control still has it, as SetMouseCapture compares first.
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (FControlState.Contains(csClicked)) {
        // Cleared before Click, whose handler may run for long and handle further messages, for
        // instance by showing a dialog.
        FControlState.Exclude(csClicked);
        // Because of the capture, a release outside arrives here too; dragging off the control
        // before letting go cancels the click. OnClick comes before OnMouseUp.
        if (GetClientRect().Contains(Message.Pos())) Click();
    }
    DoMouseUp(Message, mbLeft);
}

void TControl::WMLButtonDblClk(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    if (FControlStyle.Contains(csCaptureMouse) && !GetCapture()) SetMouseCapture(true);
    // csClicked is not set here, so the release that ends a double click does not fire a second
    // OnClick.
    if (FControlStyle.Contains(csClickEvents)) DblClick();
    DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMRButtonDown(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    DoMouseDown(Message, mbRight, {});
}
void TControl::WMRButtonUp(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    DoMouseUp(Message, mbRight);
}
void TControl::WMMButtonDown(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    DoMouseDown(Message, mbMiddle, {});
}
void TControl::WMMButtonUp(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    DoMouseUp(Message, mbMiddle);
}

void TControl::WMMouseMove(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    if (!FControlStyle.Contains(csNoStdEvents)) MouseMove(KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

void TControl::WMMouseWheel(TWMMouseWheel& Message) {
    TShiftState shift = KeysToShiftState(Message.Keys());
    // A handled wheel stops here; otherwise the default handling gets it, which for a window can
    // pass it on to the parent window.
    if (DoMouseWheel(shift, Message.WheelDelta(), {Message.XPos(), Message.YPos()})) Message.Result = 1;
    else DefaultHandler(Message.Message);
}

void TControl::WMCancelMode(TWMCancelMode& Message) {
    if (GetMouseCapture()) SetMouseCapture(false);
    DefaultHandler(Message.Message);
}

void TControl::WMContextMenu(TMessage& Message) {
    // A nonzero Result means the menu was already dealt with. Controls being designed show none.
    if (Message.Result != 0 || GetComponentState().Contains(csDesigning)) return;
    auto* menu = dynamic_cast<TPopupMenu*>(FPopupMenu);
    if (!menu) {
        DefaultHandler(Message);
        return;
    }
    TPoint at = LParamToPoint(Message.LParam);
    // A menu asked for by keyboard has the position -1,-1 and opens at the control's top left
    // corner.
    if (at.X == -1 && at.Y == -1) at = ClientToScreen(TPoint{0, 0});
    menu->SetPopupComponent(this);
    menu->Popup(at.X, at.Y);
    Message.Result = 1;
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, false); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }
void TControl::CMFontChanged(TMessage&) { Invalidate(); }
void TControl::CMParentColorChanged(TMessage&) {
    // The comparison ends the spread down the tree early: a control that already has the colour
    // sends nothing to its children.
    if (FParentColor && FParent && FColor != FParent->GetColor()) {
        FColor = FParent->GetColor();
        Perform(CM_COLORCHANGED, 0, 0);
    }
}
void TControl::CMParentFontChanged(TMessage&) {
    if (!FParentFont || !FParent) return;
    // Tells the font's change handler that this assignment comes from the parent. It has to be
    // reset even after an exception, or a later change made by the user would be taken for an
    // inherited one.
    FFontFromParent = true;
    try {
        FFont->Assign(FParent->GetFont());
    } catch (...) {
        FFontFromParent = false;
        throw;
    }
    FFontFromParent = false;
}
void TControl::CMHintShow(TMessage&) {}
void TControl::CMMouseEnter(TMessage&) {
    // The parent passes it on in turn with itself in LParam, so the notice climbs to the top and
    // each level learns which direct child it came through.
    if (FParent) FParent->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(this));
}
void TControl::CMMouseLeave(TMessage&) {
    if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this));
}
void TControl::CMTextChanged(TMessage&) { Invalidate(); }
void TControl::CMCursorChanged(TMessage&) {}
void TControl::CMCancelMode(TMessage&) {}

// --- TWinControl -----------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) { FDefWndProc = DefWindowProc; }

TWinControl::~TWinControl() {
    // Marks the component as being destroyed first, so that RemoveControl sends no
    // CM_CONTROLCHANGE to a control already half taken apart.
    Destroying();
    // Child controls go with their parent, last first.
    while (!FControls.empty()) {
        // Each child is unlinked before it is deleted; its destructor then finds no parent and
        // does not touch this list.
        TControl* c = FControls.back();
        RemoveControl(c);
        delete c;
    }
    // Comes last, when the children have already given up their windows.
    DestroyHandle();
}

// Creates the window when there is none yet, and the windows above it too. Code that only wants to
// know whether one exists should ask HandleAllocated.
HWND TWinControl::GetHandle() {
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded() {
    if (FHandle) return;
    // Creating the parent's window also creates those of its visible children, so this control may
    // have its window by the time the call returns. CreateHandle checks again for that reason.
    if (FParent) FParent->HandleNeeded();
    CreateHandle();
}

void TWinControl::CreateHandle() {
    if (FHandle) return;
    CreateWnd();
    if (!FHandle) return;
    // Windowed children that show get their windows too.
    std::vector<TControl*> kids = FControls;
    // Works on a copy, because handlers run during window creation may add or remove controls.
    // Hidden children get their windows when they are first shown.
    for (TControl* c : kids)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FVisible) w->HandleNeeded();
    // The real client area is known only with a window, so alignment is done again.
    Realign();
}

void TWinControl::CreateParams(TCreateParams& Params) {
    Params = TCreateParams{};
    Params.Caption = FText;
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    // Containers leave their children's areas out when they paint, which avoids flicker, and let
    // the system's tab navigation go inside.
    if (FControlStyle.Contains(csAcceptsControls)) {
        Params.Style |= WS_CLIPCHILDREN;
        Params.ExStyle |= WS_EX_CONTROLPARENT;
    }
    if (!FEnabled) Params.Style |= WS_DISABLED;
    if (FTabStop) Params.Style |= WS_TABSTOP;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
    // GetHandle makes the parent's window if needed. FParentWindow serves a control placed in a
    // window that has no control as its parent.
    Params.WndParent = FParent ? FParent->GetHandle() : FParentWindow;
    Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    Params.WindowClass.lpfnWndProc = DefWindowProc;
    Params.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // The window class is named after the control's class, so controls of one class share a
    // registration.
    Params.WinClassName = ClassNameOf(this);
}

void TWinControl::SendFont() {
    if (HandleAllocated()) SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->GetHandle()), TRUE);
}

LRESULT TWinControl::ControlColor(HDC DC, TBrush* Brush) {
    // Sets the colours for a standard control's text and answers the background brush. The handle
    // belongs to Brush, which must stay alive while the system uses it.
    SetTextColor(DC, ColorToRGB(GetFont()->GetColor()));
    SetBkColor(DC, ColorToRGB(FColor));
    Brush->SetColor(FColor);
    return reinterpret_cast<LRESULT>(Brush->GetHandle());
}

// Starts from a standard window class, so the new window behaves like it: its window procedure
// becomes the one DefaultHandler calls. If the class is unknown, Params stays unchanged.
void TWinControl::CreateSubClass(TCreateParams& Params, const char16_t* ControlClassName) {
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, ControlClassName, wc)) return;
    // The two redraw styles come from the caller's parameters, the other style bits from the
    // standard class. Clearing both first lets a control switch off a full redraw on resize.
    const UINT keep = Params.WindowClass.style & (CS_VREDRAW | CS_HREDRAW);
    Params.WindowClass = wc;
    Params.WindowClass.style = (wc.style & ~UINT(CS_VREDRAW | CS_HREDRAW)) | keep;
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    if ((params.Style & WS_CHILD) && !params.WndParent)
        throw EInvalidOperation(u"Control '" + GetName() + u"' has no parent window");
    // The original procedure must be saved before the class is registered with MainWndProc in its
    // place, as DefaultHandler is the way back to it.
    FDefWndProc = params.WindowClass.lpfnWndProc ? params.WindowClass.lpfnWndProc : DefWindowProc;
    WNDCLASS existing;
    // A class is registered once; the next control of the same class finds it here.
    if (!GetClassInfo(nullptr, params.WinClassName, existing)) {
        WNDCLASS wc = params.WindowClass;
        wc.lpfnWndProc = MainWndProc;
        wc.lpszClassName = params.WinClassName.c_str();
        RegisterClass(wc);
    }
    // Set just around the creation. MainWndProc clears it itself on the first message, so windows
    // created by handlers of that message do not claim this control.
    CreationControl = this;
    CreateWindowHandle(params);
    CreationControl = nullptr;
    if (!FHandle) throw EOutOfResources("Error creating window");
    // The window is created without WS_VISIBLE and shown here if the control already counts as
    // showing.
    if (FShowing) SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
    HWND h = CreateWindowEx(Params.ExStyle, Params.WinClassName, Params.Caption, Params.Style, Params.X, Params.Y,
                            Params.Width, Params.Height, Params.WndParent, nullptr, nullptr, Params.Param);
    if (!h) return;
    FHandle = h;
    // A window manager's frame is known only once the window exists.
    if (!(Params.Style & WS_CHILD) && GetWindowFrameExtents(h) != TRect{})
        PlaceWindow(h, Bounds(Params.X, Params.Y, Params.Width, Params.Height), true);
}

// Children go first and one by one, although destroying the parent window would take them along:
// this way DestroyWnd saves each child's text.
void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWnd() {
    // Text typed by the user is in the window alone, so it is fetched into the field while the
    // window still exists. The next window starts with it.
    FText = GetText();
    DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
    FControlState.Include(csDestroyingHandle);
    HWND h = FHandle;
    // Messages sent during DestroyWindow still reach this control; WMNCDestroy then cuts the link
    // between window and object.
    if (h) DestroyWindow(h);
    FHandle = nullptr;
    FControlState.Exclude(csDestroyingHandle);
}

void TWinControl::RecreateWnd() {
    if (!FHandle) return;
    // Must be asked before the window is destroyed, since the new one has another handle. Only
    // this control's own focus is restored, not that of a child.
    bool focused = GetFocus() == FHandle;
    DestroyHandle();
    // Brings FShowing up to date before deciding: a child that does not show stays without a
    // window until it is needed.
    UpdateShowing();
    if (FShowing || !FParent) HandleNeeded();
    if (focused && FHandle) ::tarvex::SetFocus(FHandle);
}

void TWinControl::SetParentWindow(HWND Value) {
    // A parent control takes precedence, so the call does nothing while there is one.
    if (FParent || FParentWindow == Value) return;
    // The window is made again under the new parent window when UpdateShowing finds that the
    // control shows.
    DestroyHandle();
    FParentWindow = Value;
    UpdateShowing();
}

void TWinControl::InsertControl(TControl* AControl) {
    // The links are set first, because the messages that follow read the parent's font, colour and
    // showing state.
    AControl->FParent = this;
    FControls.push_back(AControl);
    if (AControl->FParentColor) AControl->FColor = FColor;
    if (AControl->FParentFont) AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
        // Creates the window if the parent is showing; a control without a window only needs its
        // area painted.
        w->UpdateShowing();
    } else {
        AControl->Invalidate();
    }
    if (AControl->FAlign != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* AControl) {
    auto it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it == FControls.end()) return;
    // The focus leaves the child, or a control inside it, while the child still has its window and
    // its parent.
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(AControl);
    if (!GetComponentState().Contains(csDestroying))
        Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) w->DestroyHandle();
    else AControl->InvalidateControl(AControl->FVisible, false);
    // Searched again, not erased through the earlier iterator: the calls in between run handlers
    // that can change the list.
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
    AControl->FParent = nullptr;
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) w->FShowing = false;
}

// Climbs from Control to the root. A control contains itself, which the focus checks and SetParent
// rely on; nil is contained in nothing.
bool TWinControl::ContainsControl(TControl* Control) const {
    for (TControl* c = Control; c; c = c->FParent)
        if (c == this) return true;
    return false;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) {
    // Searches from the back of the list, where the topmost control is, so the one the user sees
    // wins when controls overlap.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!AllowWinControls && dynamic_cast<TWinControl*>(c)) continue;
        if (!c->FVisible || (!c->FEnabled && !AllowDisabled)) continue;
        if (c->GetBoundsRect().Contains(Pos)) return c;
    }
    return nullptr;
}

void TWinControl::UpdateShowing() {
    // A control shows when it is visible and its parent shows, or when it is visible inside a
    // foreign parent window.
    bool show = FVisible && ((FParent && FParent->FShowing) || (!FParent && FParentWindow));
    // A form without a parent has nothing above it to wait for.
    if (auto* f = dynamic_cast<TCustomForm*>(this); f && !FParent && !FParentWindow) show = FVisible;
    if (show == FShowing) return;
    // Stored before the window is made, because CreateWnd reads it to decide whether to show the
    // window. Children look at it as well.
    FShowing = show;
    if (show) HandleNeeded();
    std::vector<TControl*> kids = FControls;
    // The change goes down the tree. A child whose state comes out the same returns at once, and
    // its own subtree is left alone.
    for (TControl* c : kids)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
    Perform(CM_SHOWINGCHANGED, 0, 0);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    if (FHandle) {
        // The fields are not written here: the system may adjust the size, and WMWindowPosChanged
        // reads back what the window really got.
        PlaceWindow(FHandle, Bounds(ALeft, ATop, std::max(0, AWidth), std::max(0, AHeight)), !FParent);
        return;   // WM_WINDOWPOSCHANGED and WM_SIZE update the fields
    }
    bool sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = std::max(0, AWidth);
    FHeight = std::max(0, AHeight);
    // Without a window no WM_SIZE will come, so alignment and the resize event are done by hand.
    if (FParent && FAlign != alNone) FParent->Realign();
    if (sized) {
        Realign();
        if (!GetComponentState().Contains(csLoading)) Resize();
    }
}

TRect TWinControl::GetClientRect() {
    if (!FHandle) return {0, 0, FWidth, FHeight};
    TRect r;
    ::tarvex::GetClientRect(FHandle, r);
    return r;
}

// The window's real position is asked for when there is one, because borders and frames are not in
// the fields.
TPoint TWinControl::GetClientOrigin() {
    if (FHandle) {
        TPoint p{0, 0};
        ::tarvex::ClientToScreen(FHandle, p);
        return p;
    }
    return TControl::GetClientOrigin();
}

void TWinControl::SetEnabled(bool Value) { TControl::SetEnabled(Value); }

WideString TWinControl::GetText() {
    if (!FHandle) return FText;
    return GetWindowText(FHandle);
}

void TWinControl::SetText(const WideString& Value) {
    if (!FHandle) {
        TControl::SetText(Value);
        return;
    }
    // Compared with the window and not with FText, which does not follow what the user types.
    if (GetWindowText(FHandle) == Value) return;
    SetWindowText(FHandle, Value);
    FText = Value;
    Perform(CM_TEXTCHANGED, 0, 0);
}

bool TWinControl::CanFocus() {
    TCustomForm* form = GetParentForm(this);
    if (!form) return false;
    // One hidden or disabled ancestor is enough to refuse the focus. The loop stops at the form,
    // whose own state is tested after it. A control outside a form cannot take the focus by this
    // test.
    for (TControl* c = this; c && c != form; c = c->FParent)
        if (!c->FVisible || !c->FEnabled) return false;
    return form->GetVisible() && form->GetEnabled();
}

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
    // Goes through the form so that the form can keep track of its active control; without a form
    // the window is focused directly.
    if (TCustomForm* form = GetParentForm(this)) form->FocusControl(this);
    else if (GetHandle()) ::tarvex::SetFocus(FHandle);
}

void TWinControl::SetTabStop(bool Value) {
    if (FTabStop == Value) return;
    FTabStop = Value;
    // An existing window has its style bit changed in place; otherwise CreateParams picks the
    // value up later.
    if (FHandle) {
        LONG_PTR s = GetWindowLongPtr(FHandle, GWL_STYLE);
        SetWindowLongPtr(FHandle, GWL_STYLE, Value ? (s | WS_TABSTOP) : (s & ~static_cast<LONG_PTR>(WS_TABSTOP)));
    }
}

// The place among the windowed siblings: in a list of edit, label, button the button has tab order
// 1, since the label has no window. The answer is -1 without a parent.
int TWinControl::GetTabOrder() const {
    if (!FParent) return -1;
    int i = 0;
    for (TControl* c : FParent->FControls) {
        if (c == this) return i;
        if (dynamic_cast<TWinControl*>(c)) ++i;
    }
    return -1;
}

void TWinControl::SetTabOrder(int Value) {
    if (!FParent) return;
    auto& v = FParent->FControls;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // The control is already out of the list when the counting starts. With A, label, B left and
    // Value 1, A is number 0 and B number 1, so it goes in before B. A value below zero or past
    // the end puts it last.
    int i = 0;
    auto it = v.begin();
    for (; it != v.end(); ++it)
        if (dynamic_cast<TWinControl*>(*it) && i++ == Value) break;
    v.insert(it, this);
}

void TWinControl::Invalidate() {
    if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
    if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

void TWinControl::PaintTo(HDC DC, int X, int Y) {
    HWND h = GetHandle();
    if (!h) return;
    int saved = SaveDC(DC);
    OffsetViewportOrgEx(DC, X, Y, nullptr);
    IntersectClipRect(DC, 0, 0, FWidth, FHeight);
    SendMessage(h, WM_PRINT, reinterpret_cast<WPARAM>(DC), PRF_NONCLIENT | PRF_CLIENT);
    TRect c = GetClientOffsetRect(h);
    for (TControl* ctl : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(ctl); w && w->FVisible)
            w->PaintTo(DC, X + c.Left + w->FLeft, Y + c.Top + w->FTop);
    RestoreDC(DC, saved);
}

LRESULT TWinControl::MainWndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto* c = static_cast<TWinControl*>(GetWindowObject(Wnd));
    // The first message of a new window: it has no object yet, so it belongs to the control being
    // created. The handle is stored now, because handlers need it before CreateWindowEx returns.
    if (!c && CreationControl) {
        c = CreationControl;
        CreationControl = nullptr;
        c->FHandle = Wnd;
        SetWindowObject(Wnd, c);
    }
    // A window with no object gets default handling, as after WMNCDestroy has cleared the link.
    if (!c) return DefWindowProc(Wnd, Msg, wParam, lParam);
    TMessage m;
    m.Msg = Msg;
    m.WParam = wParam;
    m.LParam = lParam;
    try {
        c->RunWindowProc(m);
    } catch (const Exception& e) {
        // The call came from the system, so an Exception goes to the application's handler and the
        // message loop can continue.
        if (Application()) Application()->HandleException(c, e);
        else throw;
    }
    return m.Result;
}

bool TWinControl::IsControlMouseMsg(TWMMouse& Message) {
    TControl* target = nullptr;
    // A graphic child that has the mouse gets the input wherever the pointer is. When a control
    // other than this one or its child has it, no child is looked up by position.
    TControl* holder = CaptureControl && CaptureControl->GetMouseCapture() ? CaptureControl : nullptr;
    if (holder && holder->FParent == this) target = holder;
    else if (!holder || holder == this) target = ControlAtPos(Message.Pos(), false);
    // Windowed children get their mouse messages from the system, so only those without a window
    // are served here.
    if (!target || dynamic_cast<TWinControl*>(target)) return false;
    TMessage m = Message.Message;
    // The position is made relative to the child: 50,30 in the parent is 10,10 in a child placed
    // at 40,20.
    TPoint p{Message.XPos() - target->FLeft, Message.YPos() - target->FTop};
    m.LParam = PointToLParam(p);
    target->RunWindowProc(m);
    Message.Result = m.Result;
    return true;
}

void TWinControl::WndProc(TMessage& Message) {
    // Wheel messages are left out because they carry screen coordinates, not client ones, and are
    // not aimed at a child by position.
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL &&
        Message.Msg != WM_MOUSEHWHEEL) {
        TWMMouse m(Message);
        if (IsControlMouseMsg(m)) {
            // A graphic control has no window to raise its context menu: this one does.
            if (Message.Msg == WM_RBUTTONUP && Message.Result == 0 && FHandle)
                DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
            return;
        }
    }
    TControl::WndProc(Message);
}

// Messages a standard control sends its parent about itself go back to the control's
// object as CN_ messages; true when one was found.
static bool Reflect(TWinControl* Self, HWND Child, TMessage& Message) {
    // Finds the control for the window named in the message. A message from a window without one,
    // or about this window itself, is left for the normal handling.
    TControl* c = Child ? FindControl(Child) : nullptr;
    if (!c || c == Self) return false;
    Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
    return true;
}

void TWinControl::Dispatch(TMessage& Message) {
    // Reflection comes first, and a message that found its control is not handled further here,
    // whatever the answer was.
    switch (Message.Msg) {
        case WM_NOTIFY:
            if (Message.LParam && Reflect(this, reinterpret_cast<const NMHDR*>(Message.LParam)->hwndFrom, Message))
                return;
            break;
        case WM_DRAWITEM:
            if (Message.LParam && Reflect(this, reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam)->hwndItem, Message))
                return;
            break;
        case WM_MEASUREITEM:
            if (Message.LParam && Reflect(this, reinterpret_cast<const MEASUREITEMSTRUCT*>(Message.LParam)->hwndItem, Message))
                return;
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            if (Reflect(this, reinterpret_cast<HWND>(Message.LParam), Message)) return;
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // LParam names the scroll bar control; it is zero for the window's own scroll bars,
            // which go on to WMHScroll or WMVScroll.
            if (Message.LParam && Reflect(this, reinterpret_cast<HWND>(Message.LParam), Message)) return;
            break;
    }
    switch (Message.Msg) {
        case WM_PAINT: { TWMPaint m(Message); WMPaint(m); return; }
        case WM_PRINTCLIENT:
            // Painting into a given DC (PaintTo, printing): the paint handler on that DC.
            if (Message.LParam & PRF_CLIENT) {
                // The copy keeps the DC in WParam, which makes PaintHandler draw on it without
                // BeginPaint and EndPaint.
                TMessage paint = Message;
                paint.Msg = WM_PAINT;
                TWMPaint m(paint);
                WMPaint(m);
                Message.Result = 0;
                return;
            }
            break;
        case WM_SIZE: { TWMSize m(Message); WMSize(m); return; }
        case WM_MOVE: { TWMMove m(Message); WMMove(m); return; }
        case WM_WINDOWPOSCHANGED: { TWMWindowPosMsg m(Message); WMWindowPosChanged(m); return; }
        case WM_SETFOCUS: { TWMSetFocus m(Message); WMSetFocus(m); return; }
        case WM_KILLFOCUS: { TWMKillFocus m(Message); WMKillFocus(m); return; }
        case WM_KEYDOWN: { TWMKey m(Message); WMKeyDown(m); return; }
        case WM_KEYUP: { TWMKey m(Message); WMKeyUp(m); return; }
        case WM_CHAR: { TWMKey m(Message); WMChar(m); return; }
        case WM_SYSKEYDOWN: { TWMKey m(Message); WMSysKeyDown(m); return; }
        case WM_SYSKEYUP: { TWMKey m(Message); WMSysKeyUp(m); return; }
        case WM_SYSCHAR: { TWMKey m(Message); WMSysChar(m); return; }
        case WM_SETCURSOR: { TWMSetCursor m(Message); WMSetCursor(m); return; }
        case WM_NCHITTEST: { TWMNCHitTest m(Message); WMNCHitTest(m); return; }
        case WM_NCLBUTTONDOWN: WMNCLButtonDown(Message); return;
        case WM_HSCROLL: { TWMScroll m(Message); WMHScroll(m); return; }
        case WM_VSCROLL: { TWMScroll m(Message); WMVScroll(m); return; }
        case WM_TIMER: { TWMTimer m(Message); WMTimer(m); return; }
        case WM_COMMAND: { TWMCommand m(Message); WMCommand(m); return; }
        case WM_SYSCOMMAND: WMSysCommand(Message); return;
        case WM_GETDLGCODE: { TWMGetDlgCode m(Message); WMGetDlgCode(m); return; }
        case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
        case WM_CONTEXTMENU: WMContextMenu(Message); return;
        case WM_MOUSELEAVE: WMMouseLeave(Message); return;
        case WM_DESTROY: WMDestroy(Message); return;
        case WM_NCDESTROY: WMNCDestroy(Message); return;
        case CM_SHOWINGCHANGED: CMShowingChanged(Message); return;
        case CM_DESIGNHITTEST: CMDesignHitTest(Message); return;
        case CM_CTL3DCHANGED: CMCtl3DChanged(Message); return;
        case CM_CONTROLCHANGE: CMControlChange(Message); return;
        case CM_ENTER: CMEnter(Message); return;
        case CM_EXIT: CMExit(Message); return;
    }
    TControl::Dispatch(Message);
}

void TWinControl::DefaultHandler(TMessage& Message) {
    // Messages from CM_BASE on are the controls' own and mean nothing to a window class, so they
    // stay inside. With no window, the text messages are answered from FText.
    if (FHandle && Message.Msg < CM_BASE) {
        Message.Result = CallWindowProc(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    TControl::DefaultHandler(Message);
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(WideChar& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

bool TWinControl::DoKeyDown(TWMKey& Message) {
    TCustomForm* form = GetParentForm(this);
    // With KeyPreview the form's handlers see the key first and can use it up. The test against
    // this keeps the form from asking itself.
    if (form && form != this && form->GetKeyPreview() && form->DoKeyDown(Message)) return true;
    WORD key = Message.CharCode();
    KeyDown(key, KeyDataToShiftState(Message.KeyData()));
    // The handler may change the key, and the changed one goes on to the default handling. Zero
    // means used up and makes the answer true.
    Message.SetCharCode(key);
    return key == 0;
}

bool TWinControl::DoKeyUp(TWMKey& Message) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->GetKeyPreview() && form->DoKeyUp(Message)) return true;
    WORD key = Message.CharCode();
    KeyUp(key, KeyDataToShiftState(Message.KeyData()));
    Message.SetCharCode(key);
    return key == 0;
}

bool TWinControl::DoKeyPress(TWMKey& Message) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->GetKeyPreview() && form->DoKeyPress(Message)) return true;
    WideChar key = static_cast<WideChar>(Message.CharCode());
    KeyPress(key);
    Message.SetCharCode(key);
    return key == 0;
}

void TWinControl::PaintWindow(HDC DC) {
    TMessage m;
    m.Msg = WM_PAINT;
    // A standard window class paints on the DC given in WParam. TCustomControl overrides this to
    // call Paint.
    m.WParam = reinterpret_cast<WPARAM>(DC);
    DefaultHandler(m);
}

// Draws the children that have no window, bottom first. When First is given, drawing starts with
// the control after it.
void TWinControl::PaintControls(HDC DC, TControl* First) {
    bool started = First == nullptr;
    for (TControl* c : FControls) {
        if (!started) {
            started = c == First;
            continue;
        }
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->FVisible) continue;
        TRect r = g->GetBoundsRect();
        // A child outside the area being painted is skipped.
        if (!RectVisible(DC, &r)) continue;
        int saved = SaveDC(DC);
        POINT old;
        // Moves the origin to the child's corner and clips to its size, so Paint can draw from 0,0
        // and cannot spill over its neighbours. RestoreDC undoes both.
        OffsetViewportOrgEx(DC, r.Left, r.Top, &old);
        IntersectClipRect(DC, 0, 0, r.Width(), r.Height());
        g->FPaintDC = DC;
        g->Paint();
        g->FPaintDC = nullptr;
        RestoreDC(DC, saved);
    }
}

void TWinControl::PaintHandler(TWMPaint& Message) {
    HDC dc = reinterpret_cast<HDC>(Message.Message.WParam);
    PAINTSTRUCT ps;
    // A DC passed in WParam belongs to the sender, so BeginPaint and EndPaint are called only when
    // none was given. The pair must be completed even after an exception.
    if (!dc) dc = BeginPaint(FHandle, ps);
    try {
        PaintWindow(dc);
        PaintControls(dc, nullptr);
    } catch (...) {
        if (!Message.Message.WParam) EndPaint(FHandle, ps);
        throw;
    }
    if (!Message.Message.WParam) EndPaint(FHandle, ps);
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
    // Each aligned child cuts its strip off the remaining rectangle, in this fixed order. In 200
    // by 100, a top child 20 high and a left one 50 wide leave 50,20 to 200,100 for alClient.
    // Children aligned alClient share that same rest.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : FControls) {
            if (c->FAlign != a || !c->FVisible) continue;
            int w = c->FWidth, h = c->FHeight;
            switch (a) {
                case alTop: c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), h); Rect.Top += h; break;
                case alBottom: c->SetBounds(Rect.Left, Rect.Bottom - h, Rect.Width(), h); Rect.Bottom -= h; break;
                case alLeft: c->SetBounds(Rect.Left, Rect.Top, w, Rect.Height()); Rect.Left += w; break;
                case alRight: c->SetBounds(Rect.Right - w, Rect.Top, w, Rect.Height()); Rect.Right -= w; break;
                case alClient: c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()); break;
                default: break;
            }
        }
    }
    (void)AControl;
}

void TWinControl::Realign() {
    // Moving a child asks its parent to align again; the counter turns those nested calls away. It
    // must go back down even after an exception, or alignment would stay off.
    if (FAlignLevel > 0) return;
    bool any = false;
    for (TControl* c : FControls) any = any || c->FAlign != alNone;
    if (!any) return;
    ++FAlignLevel;
    TRect r = GetClientRect();
    try {
        AlignControls(nullptr, r);
    } catch (...) {
        --FAlignLevel;
        throw;
    }
    --FAlignLevel;
}

void TWinControl::WMPaint(TWMPaint& Message) { PaintHandler(Message); }

void TWinControl::WMSize(TWMSize& Message) {
    DefaultHandler(Message.Message);
    // Children are placed before OnResize runs, so its handler finds the new layout.
    Realign();
    if (!GetComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TWMMove& Message) { DefaultHandler(Message.Message); }

void TWinControl::WMWindowPosChanged(TWMWindowPosMsg& Message) {
    // Reads the position back from the window into the fields, which SetBounds leaves to this
    // method.
    if (FHandle) {
        TRect r;
        ::tarvex::GetWindowRect(FHandle, r);
        if (FParent || GetAncestorRoot(FHandle) != FHandle) {
            HWND p = ::tarvex::GetParent(FHandle);
            // The system gives screen coordinates, while a child's position is kept relative to
            // its parent's client area.
            if (p && (GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD)) MapWindowRect(nullptr, p, r);
        } else {
            const TRect e = GetWindowFrameExtents(FHandle);
            // Adds the frame back: a window from 104,124 to 296,246 with 4, 24, 4 and 4 around it
            // gives the outer bounds 100,100 to 300,250.
            r = {r.Left - e.Left, r.Top - e.Top, r.Right + e.Right, r.Bottom + e.Bottom};
        }
        FLeft = r.Left;
        FTop = r.Top;
        FWidth = r.Width();
        FHeight = r.Height();
    }
    DefaultHandler(Message.Message);
}

void TWinControl::WMSetFocus(TWMSetFocus& Message) {
    DefaultHandler(Message.Message);
    // The focus can also move without SetFocus, for instance by a click the window class handles,
    // so the form learns of it here.
    if (TCustomForm* form = GetParentForm(this)) form->SetFocusedControlFromWindow(this);
}

void TWinControl::WMKillFocus(TWMKillFocus& Message) { DefaultHandler(Message.Message); }

bool TWinControl::DialogKey(TWMKey& Message) {
    // The code the control has to report through WM_GETDLGCODE if it wants to keep this key. Keys
    // not listed are no dialog keys.
    LRESULT mask = 0;
    switch (Message.CharCode()) {
        case VK_TAB: mask = DLGC_WANTTAB; break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: mask = DLGC_WANTARROWS; break;
        case VK_RETURN:
        case VK_EXECUTE:
        case VK_ESCAPE:
        case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
        default: return false;
    }
    TCustomForm* form = GetParentForm(this);
    if (!form || GetComponentState().Contains(csDesigning)) return false;
    // A control can keep one single key through CM_WANTSPECIALKEY, or a whole group through its
    // dialog code. Only then is the form asked, and a nonzero answer means the key was used.
    if (Perform(CM_WANTSPECIALKEY, Message.CharCode(), 0) != 0) return false;
    if (Perform(WM_GETDLGCODE, 0, 0) & mask) return false;
    return form->Perform(CM_DIALOGKEY, Message.CharCode(), Message.KeyData()) != 0;
}

bool TWinControl::DialogChar(TWMKey& Message, bool Alt) {
    TCustomForm* form = GetParentForm(this);
    if (!form || GetComponentState().Contains(csDesigning)) return false;
    // Control characters are not offered as shortcuts, nor is typing in a control that wants
    // characters. With Alt held neither limit applies, so accelerators work from an edit as well.
    if (!Alt && (Message.CharCode() < 32 || (Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS))) return false;
    return form->Perform(CM_DIALOGCHAR, Message.CharCode(), Message.KeyData()) != 0;
}

void TWinControl::CMDialogKey(TMessage& Message) {
    // Offered to every control inside, the first that takes it ends the round.
    for (size_t i = 0; i < FControls.size(); ++i)
        if ((Message.Result = FControls[i]->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam)) != 0) return;
}

void TWinControl::CMDialogChar(TMessage& Message) {
    for (size_t i = 0; i < FControls.size(); ++i)
        if ((Message.Result = FControls[i]->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam)) != 0) return;
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
    // Depth first: a container comes before the controls inside it, and those before its next
    // sibling. The order within a parent is that of FControls.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            List.push_back(w);
            w->GetTabOrderList(List);
        }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int n = int(list.size());
    auto at = std::find(list.begin(), list.end(), CurControl);
    // When CurControl is not in the list, the start is chosen so that the first step lands on an
    // end: with 4 entries, forwards starts at 3 and steps to 0, backwards starts at 0 and steps to
    // 3.
    int i = at == list.end() ? (GoForward ? n - 1 : 0) : int(at - list.begin());
    for (int k = 0; k < n; ++k) {
        i = (i + (GoForward ? 1 : n - 1)) % n;
        TWinControl* c = list[size_t(i)];
        // Back at the start, so nothing else qualified and the answer is nil.
        if (c == CurControl) break;
        if ((!CheckTabStop || c->GetTabStop()) && (!CheckParent || c->GetParent() == this) && c->CanFocus())
            return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
    // Tab navigation searches all levels for tab stops; without the tab stop test the search stays
    // among this control's direct children.
    if (TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) c->SetFocus();
}

bool TWinControl::IsMenuKey(TWMKey& Message) {
    return !GetComponentState().Contains(csDesigning) && IsFormMenuKey(GetParentForm(this), Message);
}

void TWinControl::WMKeyDown(TWMKey& Message) {
    // Menu shortcuts come before dialog keys, and both before the control's own key events. A key
    // taken at one step does not reach the next.
    if (IsMenuKey(Message)) return;
    if (DialogKey(Message)) return;
    if (!DoKeyDown(Message)) DefaultHandler(Message.Message);
}

void TWinControl::WMKeyUp(TWMKey& Message) {
    if (!DoKeyUp(Message)) DefaultHandler(Message.Message);
}

void TWinControl::WMChar(TWMChar& Message) {
    // Accelerators are tried before OnKeyPress; a character that OnKeyPress sets to zero does not
    // reach the window class.
    if (DialogChar(Message, false)) return;
    if (!DoKeyPress(Message)) DefaultHandler(Message.Message);
}

void TWinControl::WMSysKeyDown(TWMKey& Message) {
    if (IsMenuKey(Message)) return;
    if (!DoKeyDown(Message)) DefaultHandler(Message.Message);
}

void TWinControl::WMSysKeyUp(TWMKey& Message) {
    if (IsMenuKey(Message)) return;
    if (!DoKeyUp(Message)) DefaultHandler(Message.Message);
}

void TWinControl::WMSysChar(TWMKey& Message) {
    if (DialogChar(Message, true) || IsMenuKey(Message)) return;
    DefaultHandler(Message.Message);
}

void TWinControl::WMSetCursor(TWMSetCursor& Message) {
    // Outside the client area the cursor is left to the default handling, which draws the sizing
    // arrows on borders.
    if (Message.CursorWnd() == FHandle && Message.HitTest() == HTCLIENT) {
        TCursor cursor = Screen() ? Screen()->GetCursor() : crDefault;
        // A cursor set for the whole screen wins. Otherwise the child under the mouse decides,
        // since one without a window gets no WM_SETCURSOR.
        if (cursor == crDefault) {
            TPoint p;
            GetCursorPos(p);
            p = ScreenToClient(p);
            TControl* c = ControlAtPos(p, false);
            cursor = c ? c->GetCursor() : FCursor;
        }
        // With crDefault left over, the default handling picks the cursor.
        if (cursor != crDefault && Screen()) {
            ::tarvex::SetCursor(Screen()->GetCursors(cursor));
            Message.Result = 1;
            return;
        }
    }
    DefaultHandler(Message.Message);
}

void TWinControl::WMNCHitTest(TWMNCHitTest& Message) { DefaultHandler(Message.Message); }
void TWinControl::WMNCLButtonDown(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMHScroll(TWMScroll& Message) { DefaultHandler(Message.Message); }
void TWinControl::WMVScroll(TWMScroll& Message) { DefaultHandler(Message.Message); }
void TWinControl::WMTimer(TWMTimer& Message) { DefaultHandler(Message.Message); }

void TWinControl::WMCommand(TWMCommand& Message) {
    // Commands of child windows go back to the child as CN_COMMAND.
    if (TControl* c = FindControl(Message.Ctl()); c && c != this) {
        Message.Result = c->Perform(CN_COMMAND, Message.Message.WParam, Message.Message.LParam);
        // A child that answers zero has not dealt with the command, so it goes on to the default
        // handling.
        if (Message.Result) return;
    }
    DefaultHandler(Message.Message);
}

void TWinControl::WMSysCommand(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMGetDlgCode(TWMGetDlgCode& Message) { DefaultHandler(Message.Message); }

void TWinControl::WMEraseBkgnd(TMessage& Message) {
    // A control that paints every pixel itself is not filled first: that would flicker.
    if (!FControlStyle.Contains(csOpaque) && FHandle && Message.WParam) {
        TRect r;
        ::tarvex::GetClientRect(FHandle, r);
        HBRUSH brush = CreateSolidBrush(ColorToRGB(FColor));
        FillRect(reinterpret_cast<HDC>(Message.WParam), &r, brush);
        DeleteObject(brush);
    }
    // One tells the system that the background is done, also for opaque controls, so it does not
    // erase with a class brush.
    Message.Result = 1;
}

void TWinControl::WMContextMenu(TMessage& Message) {
    if (Message.Result != 0) return;
    const TPoint at = LParamToPoint(Message.LParam);
    // A click is offered to the child under it first, which may have a menu of its own. A keyboard
    // request has no position and belongs to this control.
    if (at.X != -1 || at.Y != -1)
        if (TControl* c = ControlAtPos(ScreenToClient(at), false))
            Message.Result = c->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
    if (Message.Result == 0) TControl::WMContextMenu(Message);
}

void TWinControl::WMMouseLeave(TMessage& Message) {
    // The system reports the leaving of this window only, while the control last under the mouse
    // may be a child drawn on it.
    if (MouseControl && (MouseControl == this || ContainsControl(MouseControl))) {
        TControl* old = MouseControl;
        // Cleared before the notice, so the next move counts as a new entry.
        MouseControl = nullptr;
        old->Perform(CM_MOUSELEAVE, 0, 0);
    }
    DefaultHandler(Message);
}

void TWinControl::WMDestroy(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMNCDestroy(TMessage& Message) {
    DefaultHandler(Message);
    // The last message of a window. The handle is cleared and the object unlinked, so that neither
    // side points at something gone.
    HWND h = FHandle;
    FHandle = nullptr;
    if (h) SetWindowObject(h, nullptr);
}

void TWinControl::CMShowingChanged(TMessage&) {
    if (!FHandle) return;
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMDesignHitTest(TMessage& Message) { Message.Result = 0; }
void TWinControl::CMCtl3DChanged(TMessage&) {}

void TWinControl::SetCtl3D(bool Value) {
    if (FCtl3D == Value) return;
    FCtl3D = Value;
    Perform(CM_CTL3DCHANGED, 0, 0);
}

// Children that take the parent's colour take the new one and show it.
void TWinControl::CMColorChanged(TMessage& Message) {
    TControl::CMColorChanged(Message);
    // Goes over a copy, since handlers may change the list. Children that do not follow the parent
    // ignore the message.
    for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TWinControl::CMFontChanged(TMessage& Message) {
    TControl::CMFontChanged(Message);
    for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(CM_PARENTFONTCHANGED, 0, 0);
}
void TWinControl::CMControlChange(TMessage&) {}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::CMVisibleChanged(TMessage& Message) {
    TControl::CMVisibleChanged(Message);
    // The graphic part only invalidates; this creates, shows or hides the windows, also those of
    // the controls inside.
    UpdateShowing();
}

void TWinControl::CMEnabledChanged(TMessage& Message) {
    if (FHandle) EnableWindow(FHandle, FEnabled ? TRUE : FALSE);
    TControl::CMEnabledChanged(Message);
}

// --- TCustomControl / TGraphicControl ----------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle.Include(csAcceptsControls);
}

TCustomControl::~TCustomControl() {
    // The DC has to be given back here: when ~TWinControl destroys the window later, this class's
    // WMNCDestroy no longer runs.
    if (FCanvas) FCanvas->SetHandle(nullptr);
    auto it = std::find_if(CanvasDcs.begin(), CanvasDcs.end(), [this](auto& p) { return p.first == this; });
    if (it != CanvasDcs.end()) {
        ReleaseDC(FHandle, it->second);
        CanvasDcs.erase(it);
    }
}

TCanvas* TCustomControl::GetCanvas() {
    if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
    // Attached again on each call, because the DC may be another one than last time, as inside and
    // outside of painting.
    FCanvas->SetHandle(GetCanvasHandle());
    return FCanvas.get();
}

void TCustomControl::ReleaseCanvasDC() {
    if (FCanvas) FCanvas->SetHandle(nullptr);
    auto it = std::find_if(CanvasDcs.begin(), CanvasDcs.end(), [this](auto& p) { return p.first == this; });
    if (it != CanvasDcs.end()) {
        ReleaseDC(FHandle, it->second);
        CanvasDcs.erase(it);
    }
}

HDC TCustomControl::GetCanvasHandle() {
    // While painting, the DC of the paint message is used, so drawing stays within its clipping.
    // Otherwise a DC of the window is taken once and shared by later calls.
    if (FPaintDC) return FPaintDC;
    for (auto& [c, dc] : CanvasDcs)
        if (c == this) return dc;
    HDC dc = ::tarvex::GetDC(GetHandle());
    if (dc) CanvasDcs.push_back({this, dc});
    return dc;
}

void TCustomControl::PaintWindow(HDC DC) {
    // A DC taken outside WM_PAINT would draw over what is painted now: give it back.
    ReleaseCanvasDC();
    // The earlier value is kept because painting can nest, as when a handler prints the control
    // while it is being painted.
    HDC saved = FPaintDC;
    FPaintDC = DC;
    try {
        Paint();
    } catch (...) {
        // The canvas must not keep a DC that becomes invalid when painting ends, also when Paint
        // fails.
        if (FCanvas) FCanvas->SetHandle(nullptr);
        FPaintDC = saved;
        throw;
    }
    if (FCanvas) FCanvas->SetHandle(nullptr);
    FPaintDC = saved;
}

void TCustomControl::WMNCDestroy(TMessage& Message) {
    // Comes before the inherited call, which clears FHandle; ReleaseDC needs the handle.
    ReleaseCanvasDC();
    TWinControl::WMNCDestroy(Message);
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
    FControlStyle.Include(csReplicatable);
}

// --- Free functions ---------------------------------------------------------------------------

TCustomForm* GetParentForm(TControl* Control) {
    while (Control && Control->GetParent()) Control = Control->GetParent();
    // Takes the topmost control; nil when that is no form, as for a control not yet placed on one.
    return dynamic_cast<TCustomForm*>(Control);
}

TControl* FindControl(HWND Wnd) {
    if (!Wnd || !IsWindow(Wnd)) return nullptr;
    // The object pointer is read only from windows that run MainWndProc or whose class was
    // registered with it, because another program part may keep something else there.
    if (GetWindowProc(Wnd) != TWinControl::MainWndProc) {
        // Subclassed windows keep their object; trust it only for our own classes.
        WNDCLASS wc;
        if (!GetClassInfo(nullptr, GetClassName(Wnd), wc) || wc.lpfnWndProc != TWinControl::MainWndProc)
            return nullptr;
    }
    return static_cast<TWinControl*>(GetWindowObject(Wnd));
}

void DrawOwnerItem(TWinControl* Control, TCanvas* Canvas, TColor Color, const DRAWITEMSTRUCT& Item,
                   const std::function<void(int Index, TRect Rect, TOwnerDrawState State)>& Draw) {
    // Sets the canvas up for one item and leaves the drawing itself to the callback.
    TOwnerDrawState state;
    if (Item.itemState & ODS_SELECTED) state.Include(odSelected);
    if (Item.itemState & ODS_FOCUS) state.Include(odFocused);
    if (Item.itemState & ODS_DISABLED) state.Include(odDisabled);
    if (Item.itemState & ODS_COMBOBOXEDIT) state.Include(odComboBoxEdit);
    Canvas->SetHandle(Item.hDC);
    Canvas->GetFont()->Assign(Control->GetFont());
    Canvas->GetBrush()->SetColor(Color);
    // A selected item takes the highlight colours in place of the given one. The callback can
    // still change them.
    if (state.Contains(odSelected)) {
        Canvas->GetBrush()->SetColor(clHighlight);
        Canvas->GetFont()->SetColor(clHighlightText);
    }
    Draw(int(Item.itemID), Item.rcItem, state);
    // Drawn after the callback, whose background fill would otherwise cover it.
    if (state.Contains(odFocused)) DrawFocusRect(Item.hDC, &Item.rcItem);
    // The DC belongs to the message and is not valid after it, so the canvas lets go of it.
    Canvas->SetHandle(nullptr);
}

}  // namespace tarvex
