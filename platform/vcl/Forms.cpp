/*
 * Runs the windowed side of an application: one application object pumps messages, one screen
 * object lists the forms and holds the cursors, and forms turn window messages into events. Run
 * repeats HandleMessage, which takes one message or goes idle; a dispatched message reaches a form
 * through its Dispatch, while the application's own hidden window serves the window hooks and the
 * hint timers. ShowModal runs the same HandleMessage in a nested loop until the form has a modal
 * result. Forms enter themselves in the screen's list when built and leave it when destroyed, so
 * the screen has to outlive the application, which may own forms.
 */
#include "Forms.h"

#include <algorithm>

#include "../backend/Backend.h"
#include "../rtl/RtlConsts.h"
#include "../user/Cursors.h"
#include "../user/Dialogs.h"
#include "../user/Display.h"
#include "../user/MessageBox.h"
#include "../user/Paint.h"
#include "HintWindow.h"

namespace tarvex {
namespace {

// Both objects are made on first use and live until DoneApplication. Destructors test these
// pointers directly, because going through Application() or Screen() during shutdown would make a
// new object.
TApplication* GApplication = nullptr;
TScreen* GScreen = nullptr;

}  // namespace

TApplication* Application() {
    if (!GApplication) GApplication = new TApplication(nullptr);
    return GApplication;
}

// Gives null when no application exists yet, where Application() would make one.
TApplication* PeekApplication() { return GApplication; }

TScreen* Screen() {
    if (!GScreen) GScreen = new TScreen(nullptr);
    return GScreen;
}

// The application goes first: its destructor destroys the components it owns, and a form among
// them still has to remove itself from the screen's list. Each pointer is cleared only after its
// delete, so a call to Application() made during the destruction finds the old object and does not
// start a second one.
void DoneApplication() {
    delete GApplication;
    GApplication = nullptr;
    delete GScreen;
    GScreen = nullptr;
}

// --- TCustomForm ----------------------------------------------------------------------------

std::function<void(TCustomForm*)>& TCustomForm::ModalResponder() {
    // The caller assigns through the returned reference. ShowModal calls the function once the
    // form is shown, and only without a screen, so that code can answer a modal form no user can
    // see.
    static std::function<void(TCustomForm*)> r;
    return r;
}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    FVisible = false;
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FWidth = 320;
    FHeight = 240;
    FParentColor = false;
    // Makes the screen object if this is the first form. The list keeps creation order, and the
    // destructor takes the form out again.
    Screen()->FForms.push_back(this);
}

TCustomForm::~TCustomForm() {
    Destroying();
    // The window of the control whose object is active in place goes first, and the object
    // leaves with it through the frame it was given while that frame still stands.
    if (FActiveOleControl && FActiveOleControl->HandleAllocated()) FActiveOleControl->DestroyHandle();
    FOleForm.reset();
    if (OnDestroy) {
        // A destructor must not let an exception out, since that would end the program, so
        // whatever the handler throws is dropped and the teardown goes on.
        try {
            OnDestroy(this);
        } catch (...) {
        }
    }
    if (GScreen) {
        auto& v = GScreen->FForms;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    if (GApplication && GApplication->GetMainForm() == this) GApplication->SetMainForm(nullptr);
    // Children go while the form is still a form, then the window.
    while (!FControls.empty()) {
        TControl* c = FControls.back();
        // Taking the child out of the list before deleting it shortens the list on each pass,
        // which is what ends the loop.
        RemoveControl(c);
        delete c;
    }
    DestroyHandle();
}

void TCustomForm::AfterConstruction() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    // The border style becomes window styles only in CreateParams, so an existing window has to be
    // made anew to show the change.
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
    if (FFormStyle == Value) return;
    FFormStyle = Value;
    // A live window can be moved in or out of the topmost group without being remade. A form with
    // no window yet gets the setting from CreateParams and CreateWnd.
    if (HandleAllocated())
        SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The client lies inside the form's caption and borders, which its window knows, and a
// window manager's frame goes round the window: a form given its client size before it was
// ever shown is made first, and the frame is the one known now, whatever frame was known
// when the form took its bounds.
TPoint TCustomForm::AroundClient() {
    if (GetParent()) return TWinControl::AroundClient();
    HandleNeeded();
    TRect window, client;
    ::tarvex::GetWindowRect(FHandle, window);
    ::tarvex::GetClientRect(FHandle, client);
    const TRect frame = GetWindowFrameExtents(FHandle);
    // The result is what must be added to a client size to get the outer size. With a window 328
    // wide, a client 320 wide and a frame of 1 on each side, the width to add is 8 + 1 + 1 = 10.
    return {window.Width() - client.Width() + frame.Left + frame.Right,
            window.Height() - client.Height() + frame.Top + frame.Bottom};
}

void TCustomForm::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    // This assignment drops the styles the inherited method chose, so the disabled and child
    // styles have to be added again below. The extended style starts from zero in the same way.
    Params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    Params.ExStyle = 0;
    switch (FBorderStyle) {
        case bsNone: Params.Style |= WS_POPUP; break;
        case bsSingle: Params.Style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
        case bsSizeable: Params.Style |= WS_OVERLAPPEDWINDOW; break;
        case bsDialog:
            Params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
            Params.ExStyle |= WS_EX_DLGMODALFRAME;
            break;
        case bsToolWindow:
            Params.Style |= WS_CAPTION | WS_SYSMENU;
            Params.ExStyle |= WS_EX_TOOLWINDOW;
            break;
        case bsSizeToolWin:
            Params.Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
            Params.ExStyle |= WS_EX_TOOLWINDOW;
            break;
    }
    if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
    if (!FEnabled) Params.Style |= WS_DISABLED;
    Params.WndParent = FParent ? FParent->GetHandle() : FParentWindow;
    // A form placed inside another control becomes a child window whatever its border style. The
    // popup style has to go, because a window cannot be popup and child at once.
    if (FParent) Params.Style = (Params.Style & ~WS_POPUP) | WS_CHILD;
    Params.WindowClass.style = CS_DBLCLKS;
}

void TCustomForm::CreateWnd() {
    TWinControl::CreateWnd();
    if (FFormStyle == fsStayOnTop)
        SetWindowPos(FHandle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
    // The form itself and controls outside it are refused without an error; null is accepted and
    // clears the active control.
    if (Control && (Control == this || !ContainsControl(Control))) return;
    FActiveControl = Control;
    // While the form is inactive the control is only remembered, and WMActivate gives it the focus
    // later.
    if (Control && FActive && Control->CanFocus()) ::tarvex::SetFocus(Control->GetHandle());
}

void TCustomForm::FocusControl(TWinControl* Control) {
    FActiveControl = Control;
    if (!Control) return;
    HWND h = Control->GetHandle();
    if (h && FShowing) ::tarvex::SetFocus(h);
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
    SetFocusedControlFromWindow(Control);
    return true;
}

void TCustomForm::SetActiveOleControl(TWinControl* Control) {
    TWinControl* before = FActiveOleControl;
    // The old control is told to deactivate while the field still names it. Setting null or the
    // same control again sends nothing.
    if (before && Control && before != Control) before->Perform(CM_UIDEACTIVATE, 0, 0);
    FActiveOleControl = Control;
}

TOleForm* TCustomForm::GetOleForm() {
    if (!FOleForm) FOleForm = std::make_unique<TOleForm>(this);
    return FOleForm.get();
}

void TCustomForm::DefocusControl(TControl* Control) {
    // Parents only: the control may be half destroyed, but its place in the tree is kept.
    auto inside = [Control](TControl* C) {
        // Walks from the remembered control up through its parents, so removing a panel also
        // clears an active edit that lies inside it. No CM_EXIT is sent, because the control may
        // already be partly destroyed.
        for (; C; C = C->GetParent())
            if (C == Control) return true;
        return false;
    };
    if (inside(FActiveControl)) FActiveControl = nullptr;
    if (inside(FFocusedControl)) FFocusedControl = nullptr;
    if (inside(FActiveOleControl)) FActiveOleControl = nullptr;
}

void TCustomForm::SetFocusedControlFromWindow(TWinControl* Control) {
    // When the focus lands on the form's own window, the last active control stays remembered, so
    // the next activation can return to it.
    if (Control != this) FActiveControl = Control;
    if (FFocusedControl == Control) return;
    TWinControl* old = FFocusedControl;
    // The field changes before the messages go out, so a handler of CM_EXIT or CM_ENTER already
    // sees the new focused control, and a repeated call for the same control returns early.
    FFocusedControl = Control;
    if (old && ContainsControl(old)) old->Perform(CM_EXIT, 0, 0);
    if (Control && Control != this) Control->Perform(CM_ENTER, 0, 0);
}

bool TCustomForm::CloseQuery() {
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

void TCustomForm::DoClose(TCloseAction& Action) {
    if (OnClose) OnClose(this, Action);
}

void TCustomForm::Close() {
    if (FModal) {
        // A modal form is not closed here. Setting the result makes the ShowModal loop ask
        // CloseQuery and DoClose itself, so the questions are not asked twice.
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // Closing the main form ends the application whatever action the handler chose, except caNone,
    // which has already returned.
    if (GApplication && GApplication->GetMainForm() == this) GApplication->Terminate();
    else if (action == caHide || action == caMinimize) Hide();
    else Release();
}

void TCustomForm::Release() {
    // The deletion is posted so that the handler calling Release can finish before its form
    // disappears. Without a window there is nothing to post to, and the object is deleted at once:
    // the caller must not touch it afterwards.
    if (HandleAllocated()) PostMessage(FHandle, CM_RELEASE, 0, 0);
    else delete this;
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

TModalResult TCustomForm::ShowModal() {
    // The form must be hidden, enabled, not already modal and not an MDI child; otherwise this
    // throws before any state has changed.
    if (FVisible || !FEnabled || FModal || FFormStyle == fsMDIChild) throw EInvalidOperation(SCannotShowModal());
    FModal = true;
    FModalResult = mrNone;
    HWND before = GetActiveWindow();
    // The list has to be handed back to EnableTaskWindows on both ways out, normal and exception,
    // or the other windows would stay disabled.
    TTaskWindowList* disabled = DisableTaskWindows(nullptr);
    TModalResult result = mrCancel;
    TCloseAction closing = caHide;
    try {
        Show();
        HWND h = GetHandle();
        ::tarvex::SetActiveWindow(h);
        if (GetDisplay().IsHeadless() && ModalResponder()) ModalResponder()(this);
        while (FModalResult == mrNone || (FModalResult != mrNone && false)) {
            if (Application()->GetTerminated()) {
                // This way out, like the one without a screen, skips CloseQuery and DoClose, so
                // the form cannot refuse, and the closing action stays what it was.
                FModalResult = mrCancel;
                break;
            }
            // Without a screen nothing can answer a form that waits for input.
            if (GetDisplay().IsHeadless() && !MessageCanArrive()) {
                FModalResult = mrCancel;
                break;
            }
            Application()->HandleMessage();
            // A message handler ends the form by setting a result, which still has to be
            // confirmed. If a button sets mrOk but CloseQuery says no, the action stays caNone,
            // the result goes back to mrNone and the loop continues.
            if (FModalResult != mrNone) {
                TCloseAction action = caNone;
                if (CloseQuery()) {
                    action = caHide;
                    DoClose(action);
                }
                if (action == caNone) FModalResult = mrNone;
                closing = action;
            }
        }
        result = FModalResult;
    } catch (...) {
        // HandleMessage already deals with an Exception thrown by a message handler, so what
        // arrives here comes mostly from showing the form, the responder or the closing events.
        FModal = false;
        EnableTaskWindows(disabled);
        throw;
    }
    Hide();
    FModal = false;
    EnableTaskWindows(disabled);
    if (before && IsWindow(before)) ::tarvex::SetActiveWindow(before);
    // A form that frees itself on closing goes once the caller has its result.
    if (closing == caFree) Release();
    return result;
}

void TCustomForm::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_ACTIVATE: { TWMActivate m(Message); WMActivate(m); return; }
        case WM_CLOSE: WMClose(Message); return;
        case CM_RELEASE: CMRelease(Message); return;
    }
    TWinControl::Dispatch(Message);
}

void TCustomForm::WMActivate(TWMActivate& Message) {
    // Any activation state other than inactive counts as active, whether it came by mouse or
    // otherwise. The flag is set before the focus moves and the events run, so they see the new
    // state.
    bool active = Message.Active() != WA_INACTIVE;
    FActive = active;
    if (active) {
        if (FActiveControl && ContainsControl(FActiveControl) && FActiveControl->HandleAllocated() &&
            IsWindowVisible(FActiveControl->GetHandle()))
            ::tarvex::SetFocus(FActiveControl->GetHandle());
        else
            DefaultHandler(Message.Message);
        if (OnActivate) OnActivate(this);
    } else if (OnDeactivate) {
        OnDeactivate(this);
    }
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::CMDialogKey(TMessage& Message) {
    if (!(GetKeyState(VK_MENU) & 0x8000)) {
        switch (Message.WParam) {
            case VK_TAB:
                // Ctrl+Tab is left to the inherited handling; plain Tab goes forward and Shift+Tab
                // backward.
                if (GetKeyState(VK_CONTROL) & 0x8000) break;
                SelectNext(FActiveControl, !(GetKeyState(VK_SHIFT) & 0x8000), true);
                Message.Result = 1;
                return;
            case VK_LEFT:
            case VK_RIGHT:
            case VK_UP:
            case VK_DOWN:
                if (FActiveControl && FActiveControl->GetParent()) {
                    // The arrow keys start from the active control's parent, not the form, so they
                    // stay among the controls of that group. Right and Down go forward, Left and
                    // Up backward.
                    FActiveControl->GetParent()->SelectNext(FActiveControl,
                                                            Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
                    Message.Result = 1;
                }
                return;
        }
    }
    TWinControl::CMDialogKey(Message);
}

// Nothing may use the form after this; Dispatch returns straight away without touching a member.
void TCustomForm::CMRelease(TMessage&) { delete this; }

void TCustomForm::CMVisibleChanged(TMessage& Message) {
    if (FVisible && !FPlaced && !FParent) {
        // Centring happens only at the first showing, so a form the user has moved stays where it
        // was when shown again. A form inside a parent is never centred.
        FPlaced = true;
        if (FPosition == poScreenCenter || FPosition == poDesktopCenter || FPosition == poMainFormCenter ||
            FPosition == poOwnerFormCenter) {
            TRect wa = GetWorkArea();
            // All four centred positions use the work area. With a work area of 1920 by 1040 at
            // the origin and a form of 320 by 240, the corner is at 800, 400.
            SetBounds(wa.Left + (wa.Width() - FWidth) / 2, wa.Top + (wa.Height() - FHeight) / 2, FWidth, FHeight);
        }
    }
    TWinControl::CMVisibleChanged(Message);
}

void TCustomForm::CMShowingChanged(TMessage&) {
    if (FShowing) {
        // OnShow runs before the window appears, so changes it makes are not seen happening.
        // Hiding goes the other way round: the window first, then OnHide.
        DoShow();
        HWND h = GetHandle();
        ShowWindow(h, SW_SHOW);
    } else {
        if (FHandle) ShowWindow(FHandle, SW_HIDE);
        DoHide();
    }
}

void TCustomForm::WMNCDestroy(TMessage& Message) {
    FActive = false;
    TWinControl::WMNCDestroy(Message);
}

// --- TApplication ----------------------------------------------------------------------------

namespace {
constexpr UINT_PTR kHintShowTimer = 1, kHintHideTimer = 2;

LRESULT AppWndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // The two hint timers are answered before the hooks run, so no hook sees them.
    if (Msg == WM_TIMER && (wParam == kHintShowTimer || wParam == kHintHideTimer)) {
        Application()->HintTimerExpired(wParam);
        return 0;
    }
    TMessage m{Msg, wParam, lParam, 0};
    if (Application()->RunWindowHooks(m)) return m.Result;
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}
}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
    Destroying();
    // Owned components go while the application's window still exists and while Notification can
    // still clear the pointers to the main form and the hint window.
    DestroyComponents();
    if (FHandle) DeallocateHWnd(FHandle);
    FreeDeviceContexts();
}

void TApplication::Initialize(bool WantScreen) {
    FScreenBackend = StartBackend(WantScreen) == bkSdl;
    GetHandle();
}

HWND TApplication::GetHandle() {
    if (!FHandle) FHandle = AllocateHWnd(AppWndProc);
    return FHandle;
}

bool TApplication::HelpContext(int Context) {
    bool callHelp = true;
    return OnHelp && OnHelp(HELP_CONTEXT, Context, callHelp);
}

void TApplication::HookMainWindow(TWindowHook* Hook) { FWindowHooks.push_back(Hook); }

void TApplication::UnhookMainWindow(TWindowHook* Hook) {
    std::erase(FWindowHooks, Hook);
}

bool TApplication::RunWindowHooks(TMessage& Message) {
    // A hook may unhook itself or another while it runs.
    const std::vector<TWindowHook*> hooks(FWindowHooks.rbegin(), FWindowHooks.rend());
    // The copy runs from the newest hook to the oldest, and each is looked up in the live list
    // before its call. If hook B, added after A, unhooks A, then A is skipped; a hook added
    // meanwhile waits for the next message.
    for (TWindowHook* h : hooks)
        if (std::find(FWindowHooks.begin(), FWindowHooks.end(), h) != FWindowHooks.end() && (*h)(Message)) return true;
    return false;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // Without this the pointer would outlive the component; Run relies on it becoming null to end
    // its loop.
    if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
    if (Operation == opRemove && AComponent == FHintWindow) FHintWindow = nullptr;
}

// --- Hints ---------------------------------------------------------------------------------------

void TApplication::SetShowHint(bool Value) {
    if (FShowHint == Value) return;
    FShowHint = Value;
    CancelHint();
    delete FHintWindow;
    FHintWindow = Value ? HintWindowClass()(this) : nullptr;
}

THintWindow* TApplication::GetHintWindow() {
    if (FShowHint && !FHintWindow) FHintWindow = HintWindowClass()(this);
    return FHintWindow;
}

void TApplication::HintMouseMessage(TControl* Control, const TMessage& Message) {
    // Messages of the hint window itself are ignored, otherwise the hint would cancel itself when
    // the mouse touched it.
    if (!Control || dynamic_cast<THintWindow*>(Control)) return;
    if (Message.Msg != WM_MOUSEMOVE) {
        CancelHint();
        return;
    }
    // CancelHint keeps the remembered control, so after a click has cancelled the hint, moving on
    // over the same control does not bring it back; the mouse has to reach another control first.
    if (Control == FHintControl) return;
    // Must be read before CancelHint clears it: going straight from a control with a visible hint
    // to the next one uses the short pause.
    const bool wasShown = FHintShown;
    CancelHint();
    FHintControl = Control;
    if (FShowHint && Control->GetShowHint() && !Control->GetHint().empty())
        SetTimer(GetHandle(), kHintShowTimer, UINT(wasShown ? FHintShortPause : FHintPause), nullptr);
}

void TApplication::CancelHint() {
    if (FHandle) {
        KillTimer(FHandle, kHintShowTimer);
        KillTimer(FHandle, kHintHideTimer);
    }
    if (FHintShown && FHintWindow && FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->GetHandle(), SW_HIDE);
    FHintShown = false;
}

void TApplication::ForgetHintControl(TControl* Control) {
    // Clears the pointer the show timer would otherwise use once the control is gone.
    if (Control != FHintControl) return;
    CancelHint();
    FHintControl = nullptr;
}

void TApplication::HintTimerExpired(UINT_PTR Id) {
    // A window timer repeats until it is killed, and each of these is meant to fire once.
    KillTimer(GetHandle(), Id);
    if (Id == kHintHideTimer) {
        CancelHint();
        return;
    }
    TControl* c = FHintControl;
    THintWindow* window = GetHintWindow();
    if (!c || !window || !c->GetShowHint()) return;
    // The control may answer the hint itself (the grid shows its cells' hints its own way).
    if (c->Perform(CM_HINTSHOW, 0, 0) != 0) return;
    // The text before a "|" is the hint; what follows is for a status line.
    WideString hint = c->GetHint();
    // "Save|Saves the file" shows "Save". Text that begins with the bar leaves nothing, and no
    // hint is shown.
    if (const size_t bar = hint.find(u'|'); bar != WideString::npos) hint.resize(bar);
    if (hint.empty()) return;
    TPoint p;
    GetCursorPos(p);
    TRect r = window->CalcHintRect(Screen()->GetWidth(), hint);
    OffsetRect(&r, p.X, p.Y + 20);
    window->ActivateHint(r, hint);
    FHintShown = true;
    // With a pause of zero or less the hint stays until something cancels it.
    if (FHintHidePause > 0) SetTimer(GetHandle(), kHintHideTimer, UINT(FHintHidePause), nullptr);
}

namespace {

// A key the form's menu takes as a shortcut is not translated: a character of it would reach
// the control as well (an edit would paste Ctrl+V's text after the menu's paste). Keys sent
// to a control directly still meet the menu in the control's key handling.
bool TakenByMenu(const MSG& M) {
    if (M.message != WM_KEYDOWN && M.message != WM_SYSKEYDOWN) return false;
    auto* c = dynamic_cast<TWinControl*>(FindControl(M.hwnd));
    if (!c) return false;
    TMessage key{M.message, M.wParam, M.lParam, 0};
    TWMKey view(key);
    return c->IsMenuKey(view);
}

}  // namespace

bool TApplication::ProcessMessage() {
    MSG m;
    // False means only that the queue was empty, which is the caller's sign to go idle; a message
    // swallowed by the dialog or the menu still counts as processed.
    if (!PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) return false;
    if (m.message == WM_QUIT) {
        FTerminated = true;
        return true;
    }
    // The handle may name a window that has been destroyed since. The dialog gets its keys before
    // the menu shortcuts and the normal dispatch.
    if (FDialogHandle && !IsWindow(FDialogHandle)) FDialogHandle = nullptr;
    if (FDialogHandle && IsDialogMessage(FDialogHandle, m)) return true;
    if (TakenByMenu(m)) return true;
    TranslateMessage(m);
    DispatchMessage(m);
    return true;
}

void TApplication::ProcessMessages() {
    while (ProcessMessage()) {
    }
    // Called by a host's loop, not from inside a handler, the queue has gone idle as in Run:
    // the canvases let their device contexts go, or each later call would present again all
    // that such a context might have drawn.
    if (DispatchDepth() == 0) FreeDeviceContexts();
    PresentWindows();
}

int TApplication::GetWaitTimeout() const { return MessageWaitTime(); }

void TApplication::Idle() {
    FreeDeviceContexts();
    PresentWindows();
    // A handler that sets this to false keeps the loop from waiting, so OnIdle is called again as
    // soon as the queue is empty.
    bool done = true;
    if (OnIdle) {
        try {
            OnIdle(this, done);
        } catch (const Exception& e) {
            HandleException(this, e);
        }
    }
    // Waiting after the quit message has been taken could block with nothing left to wake the
    // loop.
    if (done && !FTerminated) WaitMessage();
}

void TApplication::HandleMessage() {
    try {
        if (!ProcessMessage()) Idle();
    } catch (const Exception& e) {
        HandleException(this, e);
    }
}

void TApplication::Run() {
    if (FMainForm) FMainForm->Show();
    while (!FTerminated) {
        HandleMessage();
        // A hidden main form does not end the loop, only a missing one does. With no main form
        // from the start, the loop ends after one round.
        if (!FMainForm || !FMainForm->GetVisible()) {
            if (!FMainForm) break;
        }
    }
}

// FTerminated is not set here but when ProcessMessage takes the quit message, so the current
// handler runs on to its end.
void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::HandleException(TObject* Sender, const Exception& E) {
    // EAbort is the silent exception: it breaks off the work without any message or event.
    if (dynamic_cast<const EAbort*>(&E)) return;
    if (OnException) OnException(Sender, E);
    else ShowException(E);
}

void TApplication::ShowException(const Exception& E) {
    // "Disk full" gains a stop because its last letter sorts after the full stop. Text ending in a
    // full stop, an exclamation mark or a closing bracket is left alone, as those codes are not
    // above it.
    WideString msg = E.GetMessage();
    // A message ends with a full stop; one that ends with a Chinese full stop (or question or
    // exclamation mark) has its own.
    if (!msg.empty() && msg.back() > u'.' && std::u16string_view(u"。！？").find(msg.back()) == std::u16string_view::npos)
        msg += u'.';
    MessageBox(msg, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const WideString& Text, const WideString& Caption, UINT Flags) {
    HWND active = GetActiveWindow();
    // Disabling the windows takes the keyboard from the control that had it: it gets it back,
    // so that typing goes on where it was once the box is answered.
    HWND focused = GetFocus();
    TTaskWindowList* list = DisableTaskWindows(nullptr);
    int r = 0;
    try {
        // With no active window, the application's hidden window owns the box.
        r = ::tarvex::MessageBox(active ? active : GetHandle(), Text, Caption, Flags);
    } catch (...) {
        EnableTaskWindows(list);
        throw;
    }
    EnableTaskWindows(list);
    if (active && IsWindow(active)) ::tarvex::SetActiveWindow(active);
    // The control may have been destroyed or disabled while the box was open, and activating its
    // window may already have given it the focus.
    if (focused && IsWindow(focused) && IsWindowEnabled(focused) && GetFocus() != focused) ::tarvex::SetFocus(focused);
    return r;
}

// --- TScreen ----------------------------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {
    const std::pair<TCursor, WORD> table[] = {
        {crDefault, IDC_ARROW}, {crArrow, IDC_ARROW}, {crCross, IDC_CROSS}, {crIBeam, IDC_IBEAM},
        {crSizeNESW, IDC_SIZENESW}, {crSizeNS, IDC_SIZENS}, {crSizeNWSE, IDC_SIZENWSE},
        {crSizeWE, IDC_SIZEWE}, {crUpArrow, IDC_UPARROW}, {crHourGlass, IDC_WAIT}, {crDrag, IDC_DRAG},
        {crNoDrop, IDC_NODROP}, {crHSplit, IDC_HSPLIT}, {crVSplit, IDC_VSPLIT},
        {crMultiDrag, IDC_MULTIDRAG}, {crSQLWait, IDC_SQLWAIT}, {crNo, IDC_NO},
        {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP}, {crHandPoint, IDC_HAND}, {crSizeAll, IDC_SIZEALL}};
    for (auto& [c, id] : table) FCursors[c] = LoadCursor(nullptr, id);
    // An entry holding null means no cursor at all, which GetCursors tells apart from an index it
    // does not know.
    FCursors[crNone] = nullptr;
}

TScreen::~TScreen() {
    for (auto& [c, h] : FCursors) DestroyCursor(h);   // system cursors are not destroyed
}

HCURSOR TScreen::GetCursors(TCursor Index) {
    auto it = FCursors.find(Index);
    if (it == FCursors.end()) return FCursors[crDefault];
    // A null entry falls back to the default cursor, except for crNone, where null is the proper
    // answer.
    return it->second ? it->second : (Index == crNone ? nullptr : FCursors[crDefault]);
}

void TScreen::SetCursors(TCursor Index, HCURSOR Cursor) {
    auto it = FCursors.find(Index);
    // The table owns its cursors, so the one being replaced is destroyed and the caller gives up
    // the new handle. Setting the same handle again must not destroy it.
    if (it != FCursors.end() && it->second != Cursor) DestroyCursor(it->second);
    FCursors[Index] = Cursor ? Cursor : LoadCursor(nullptr, IDC_ARROW);
}

void TScreen::SetCursor(TCursor Value) {
    if (FCursor == Value) return;
    FCursor = Value;
    ::tarvex::SetCursor(GetCursors(Value == crDefault ? crArrow : Value));
}

int TScreen::GetWidth() const { return GetScreenRect().Width(); }
int TScreen::GetHeight() const { return GetScreenRect().Height(); }
TRect TScreen::GetWorkAreaRect() const { return GetWorkArea(); }

TCustomForm* TScreen::GetActiveForm() const {
    HWND a = GetActiveWindow();
    for (TCustomForm* f : FForms)
        if (f->HandleAllocated() && f->GetHandle() == a) return f;
    return nullptr;
}

// Gives null when the focused window does not belong to a windowed control.
TWinControl* TScreen::GetActiveControl() const { return dynamic_cast<TWinControl*>(FindControl(GetFocus())); }

}  // namespace tarvex
