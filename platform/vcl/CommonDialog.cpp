// The base of the dialog components: binding the platform's dialog window to its component
// while it is open.
#include "Dialogs.h"

#include "../rtl/Exceptions.h"
#include "../rtl/Restore.h"
#include "../user/User.h"
#include "Forms.h"

namespace tarvex {

namespace {

// Ties a platform dialog to its component by replacing the dialog's window procedure.
// CreationControl names the waiting component; DialogHook picks it up at WM_INITDIALOG, stores it
// as a window property and installs ObjectWndProc. Messages then go through MainWndProc and
// WndProc to DefaultHandler, which calls the procedure that was there before. WM_NCDESTROY undoes
// the tie.
constexpr const char16_t* kComponentProp = u"TarvexDialogComponent";
// The dialog whose window is being made; its hook takes it at WM_INITDIALOG.
TCommonDialog* CreationControl = nullptr;

}  // namespace

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

TCommonDialog::~TCommonDialog() {
    // The window can outlive the component, so its old procedure goes back and later messages do
    // not reach a freed object.
    if (FHandle && IsWindow(FHandle)) {
        RemoveProp(FHandle, kComponentProp);
        SetWindowLongPtr(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefWndProc));
    }
    if (CreationControl == this) CreationControl = nullptr;
}

UINT TCommonDialog::HelpMsg() {
    static const UINT m = RegisterWindowMessage(HELPMSGSTRING);
    return m;
}

HWND TCommonDialog::OwnerWindow() const {
    if (auto* w = dynamic_cast<TWinControl*>(GetOwner()); w && w->HandleAllocated()) return w->GetHandle();
    return Application()->GetHandle();
}

LRESULT TCommonDialog::ObjectWndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto* d = static_cast<TCommonDialog*>(GetProp(Wnd, kComponentProp));
    if (!d) return DefWindowProc(Wnd, Msg, wParam, lParam);
    TMessage m{Msg, wParam, lParam, 0};
    d->MainWndProc(m);
    return m.Result;
}

void TCommonDialog::MainWndProc(TMessage& Message) {
    try {
        WndProc(Message);
    } catch (const Exception& E) {
        // Stopped here so that the exception does not unwind through the platform code that called
        // the window procedure.
        Application()->HandleException(this, E);
    }
}

void TCommonDialog::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_INITDIALOG:
            DoShow();
            Message.Result = 0;
            return;
        case WM_DESTROY:
            DefaultHandler(Message);
            DoClose();
            return;
        case WM_NCDESTROY: {
            // Forwarded first, because DefaultHandler needs the handle and procedure cleared
            // below.
            DefaultHandler(Message);
            if (FHandle && IsWindow(FHandle)) RemoveProp(FHandle, kComponentProp);
            FHandle = nullptr;
            FDefWndProc = nullptr;
            return;
        }
    }
    DefaultHandler(Message);
}

void TCommonDialog::DefaultHandler(TMessage& Message) {
    if (FHandle && FDefWndProc)
        Message.Result = CallWindowProc(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
}

bool TCommonDialog::MessageHook(TMessage& Msg) {
    // With no help context the message is left for others.
    if (Msg.Msg != HelpMsg() || FHelpContext == 0) return false;
    Application()->HelpContext(FHelpContext);
    return true;
}

void TCommonDialog::DoShow() {
    if (OnShow) OnShow(this);
}

void TCommonDialog::DoClose() {
    if (OnClose) OnClose(this);
}

UINT_PTR TCommonDialog::DialogHook(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg != WM_INITDIALOG || !CreationControl) return 0;
    TCommonDialog* d = CreationControl;
    // Cleared at once, so a dialog opened from OnShow does not bind to this component.
    CreationControl = nullptr;
    d->FHandle = Wnd;
    d->FDefWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Wnd, GWLP_WNDPROC));
    // Must precede the new procedure, which finds the component through this property.
    SetProp(Wnd, kComponentProp, d);
    SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ObjectWndProc));
    TMessage m{WM_INITDIALOG, wParam, lParam, 0};
    d->MainWndProc(m);
    return 0;
}

void TCommonDialog::BindNextDialog() { CreationControl = this; }

bool TCommonDialog::TaskModalDialog(const std::function<BOOL()>& DialogFunc) {
    HWND active = GetActiveWindow();
    // Declared before unhook, so it is still alive when unhook passes its address.
    TWindowHook hook = [this](TMessage& M) { return MessageHook(M); };
    Application()->HookMainWindow(&hook);
    TOnExit unhook([&hook, active] {
        Application()->UnhookMainWindow(&hook);
        if (active && IsWindow(active)) SetActiveWindow(active);
    });
    // Must be set before DialogFunc runs, as the dialog is made inside that call.
    TRestore<TCommonDialog*> creating(CreationControl, this);
    return DialogFunc() != 0;
}

}  // namespace tarvex
