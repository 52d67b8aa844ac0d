// The find and replace dialog components. A small hidden popup window (the redirector) owns
// the platform's dialog and hands its notifications to the component; while the dialog is
// the active window, the application's message loop gives it the dialog keys.
#include "Dialogs.h"

#include <algorithm>
#include <cstring>

#include "../rtl/Strings.h"
#include "../user/User.h"
#include "Forms.h"

namespace tarvex {

namespace {

constexpr DWORD kOptionFlags[] = {FR_DOWN,        FR_FINDNEXT,   FR_HIDEMATCHCASE, FR_HIDEWHOLEWORD, FR_HIDEUPDOWN,
                                  FR_MATCHCASE,   FR_NOMATCHCASE, FR_NOUPDOWN,     FR_NOWHOLEWORD,   FR_REPLACE,
                                  FR_REPLACEALL,  FR_WHOLEWORD,  FR_SHOWHELP};
constexpr const char16_t* kOldProcProp = u"TarvexFindDialogProc";

UINT FindMsg() {
    static const UINT m = RegisterWindowMessage(FINDMSGSTRING);
    return m;
}

// The dialog's window procedure while it is open: it is the application's dialog window
// while it is active.
LRESULT FindReplaceWndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto old = reinterpret_cast<WNDPROC>(GetProp(Wnd, kOldProcProp));
    TApplication* app = Application();
    if (Msg == WM_NCACTIVATE && wParam && !app->GetDialogHandle()) app->SetDialogHandle(Wnd);
    if ((Msg == WM_NCACTIVATE && !wParam) || Msg == WM_DESTROY)
        if (app->GetDialogHandle() == Wnd) app->SetDialogHandle(nullptr);
    const LRESULT r = old ? CallWindowProc(old, Wnd, Msg, wParam, lParam) : DefWindowProc(Wnd, Msg, wParam, lParam);
    if (Msg == WM_NCDESTROY) RemoveProp(Wnd, kOldProcProp);
    return r;
}

AnsiString BufferText(const char (&Buffer)[256]) { return AnsiString(Buffer, ::strnlen(Buffer, sizeof Buffer)); }

// The first top-level window of the application that belongs to one of its forms.
HWND ApplicationFormWindow() {
    for (int i = 0; i < Screen()->GetFormCount(); ++i) {
        TCustomForm* f = Screen()->GetForm(i);
        if (f->HandleAllocated() && !f->GetParent() && IsWindowVisible(f->GetHandle())) return f->GetHandle();
    }
    return nullptr;
}

}  // namespace

// A hidden popup owned by the application's form, owner of the dialog. It lives as long as
// the component.
class TRedirectorWindow : public TWinControl {
public:
    TRedirectorWindow(TSearchDialog* Dialog, HWND FormHandle) : TWinControl(nullptr), FDialog(Dialog) {
        FVisible = false;
        SetParentWindow(FormHandle);
    }
    void Detach() { FDialog = nullptr; }

protected:
    void CreateParams(TCreateParams& Params) override {
        TWinControl::CreateParams(Params);
        Params.Style = WS_POPUP;
        Params.WndParent = GetParentWindow();
        Params.Width = Params.Height = 0;
    }
    void WndProc(TMessage& Message) override {
        TWinControl::WndProc(Message);
        if (Message.Result == 0 && FDialog) Message.Result = FDialog->MessageHook(Message) ? 1 : 0;
    }

private:
    TSearchDialog* FDialog;
};

// Binds the dialog to its component, then places it where it was left and gives it the
// procedure that makes it the application's dialog window while it is active.
UINT_PTR TSearchDialog::FindReplaceDialogHook(HWND Dlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    DialogHook(Dlg, Msg, wParam, lParam);
    if (Msg != WM_INITDIALOG) return 0;
    const auto* fr = reinterpret_cast<const FINDREPLACEA*>(lParam);
    if (auto* d = fr ? reinterpret_cast<TSearchDialog*>(fr->lCustData) : nullptr;
        d && (d->FPosition.X != -1 || d->FPosition.Y != -1))
        SetWindowPos(Dlg, nullptr, d->FPosition.X, d->FPosition.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const LONG_PTR old = SetWindowLongPtr(Dlg, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FindReplaceWndProc));
    SetProp(Dlg, kOldProcProp, reinterpret_cast<HANDLE>(old));
    return 1;
}

TSearchDialog::TSearchDialog(TComponent* AOwner, TFindReplaceFunc Func) : TCommonDialog(AOwner), FFindReplaceFunc(Func) {
    FFindReplace.hwndOwner = Application()->GetHandle();
    FFindReplace.lpstrFindWhat = FFindText;
    FFindReplace.wFindWhatLen = sizeof FFindText;
    FFindReplace.lpstrReplaceWith = FReplaceText;
    FFindReplace.wReplaceWithLen = sizeof FReplaceText;
    FFindReplace.lCustData = reinterpret_cast<LPARAM>(this);
    FFindReplace.lpfnHook = FindReplaceDialogHook;
}

TSearchDialog::~TSearchDialog() {
    if (FFindHandle && IsWindow(FFindHandle)) SendMessage(FFindHandle, WM_CLOSE, 0, 0);
    if (FRedirector) {
        FRedirector->Detach();
        delete FRedirector;
        FRedirector = nullptr;
    }
}

AnsiString TSearchDialog::GetFindBytes() const { return BufferText(FFindText); }
void TSearchDialog::SetFindBytes(const AnsiString& Value) { CopyAnsiToBuffer(Value, FFindText, sizeof FFindText); }
AnsiString TSearchDialog::GetReplaceBytes() const { return BufferText(FReplaceText); }
void TSearchDialog::SetReplaceBytes(const AnsiString& Value) { CopyAnsiToBuffer(Value, FReplaceText, sizeof FReplaceText); }

bool TSearchDialog::Execute() {
    if (FFindHandle && IsWindow(FFindHandle)) {
        BringWindowToTop(FFindHandle);
        return true;
    }
    FFindReplace.Flags = FR_ENABLEHOOK;
    FFindReplace.lpfnHook = FindReplaceDialogHook;
    if (!FRedirector) FRedirector = new TRedirectorWindow(this, ApplicationFormWindow());
    FFindReplace.hwndOwner = FRedirector->GetHandle();
    for (size_t i = 0; i < std::size(kOptionFlags); ++i)
        if (FOptions.Contains(TFindOption(i))) FFindReplace.Flags |= kOptionFlags[i];
    BindNextDialog();
    FFindHandle = FFindReplaceFunc(&FFindReplace);
    if (!FFindHandle) {
        FRedirector->Detach();
        delete FRedirector;
        FRedirector = nullptr;
    }
    return FFindHandle != nullptr;
}

void TSearchDialog::CloseDialog() {
    if (FFindHandle && IsWindow(FFindHandle)) PostMessage(FFindHandle, WM_CLOSE, 0, 0);
}

void TSearchDialog::Find() {
    if (OnFind) OnFind(this);
}

void TSearchDialog::Replace() {
    if (OnReplace) OnReplace(this);
}

TPoint TSearchDialog::GetPosition() const {
    if (!FFindHandle || !IsWindow(FFindHandle)) return FPosition;
    TRect r;
    GetWindowRect(FFindHandle, r);
    return TPoint{r.Left, r.Top};
}

void TSearchDialog::SetPosition(TPoint Value) {
    if (Value.X == GetPosition().X && Value.Y == GetPosition().Y) return;
    FPosition = Value;
    if (FFindHandle && IsWindow(FFindHandle))
        SetWindowPos(FFindHandle, nullptr, Value.X, Value.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TSearchDialog::MessageHook(TMessage& Msg) {
    if (TCommonDialog::MessageHook(Msg)) return true;
    if (Msg.Msg != FindMsg() || reinterpret_cast<FINDREPLACEA*>(Msg.LParam) != &FFindReplace) return false;
    FOptions = TFindOptions{};
    for (size_t i = 0; i < std::size(kOptionFlags); ++i)
        if (FFindReplace.Flags & kOptionFlags[i]) FOptions.Include(TFindOption(i));
    if (FFindReplace.Flags & FR_FINDNEXT) {
        Find();
    } else if (FFindReplace.Flags & (FR_REPLACE | FR_REPLACEALL)) {
        Replace();
    } else if (FFindReplace.Flags & FR_DIALOGTERM) {
        // The redirector stays for the next opening; it goes with the component.
        FPosition = GetPosition();
        FFindHandle = nullptr;
    }
    return true;
}

WideString TFindDialog::GetFindText() const { return AnsiToWide(GetFindBytes()); }
void TFindDialog::SetFindText(const WideString& Value) { SetFindBytes(WideToAnsi(Value)); }

WideString TReplaceDialog::GetReplaceText() const { return AnsiToWide(GetReplaceBytes()); }
void TReplaceDialog::SetReplaceText(const WideString& Value) { SetReplaceBytes(WideToAnsi(Value)); }

}  // namespace tarvex
