/*
 * Wraps the platform's edit window as a component. Settings live in fields: CreateParams and
 * CreateWnd apply them to a new window, and the setters pass a change to a live window by message
 * or, for what is a creation style, make the window again. The selection has no field and is read
 * from the window each time. The modified flag moves between window and field, so that it outlasts
 * a window that is made anew. Notifications come back through Dispatch.
 */
#include "Edit.h"

#include "../user/EditWindow.h"
#include "../user/User.h"

namespace tarvex {

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner), FBrush(std::make_unique<TBrush>()) {
    FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
    FWidth = 121;
    FHeight = 21;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, WC_EDIT);
    Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
    // An edit window hides its selection when it loses the focus, so the style is needed only for
    // the opposite wish.
    if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
    if (FReadOnly) Params.Style |= ES_READONLY;
    if (FCharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
    else if (FCharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
    if (FBorderStyle == bsSingle) {
        if (FCtl3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
        else Params.Style |= WS_BORDER;
    }
}

void TCustomEdit::CreateWnd() {
    TWinControl::CreateWnd();
    if (!FHandle) return;
    SendFont();
    // A negative length reaches the window as 0, the same as no limit; the field keeps the
    // negative value.
    SendMessage(FHandle, EM_LIMITTEXT, WPARAM(FMaxLength > 0 ? FMaxLength : 0), 0);
    if (FPasswordChar) SendMessage(FHandle, EM_SETPASSWORDCHAR, FPasswordChar, 0);
    // A new window starts unmodified, so the flag saved by DestroyWnd, or set before there was a
    // window, is put back here.
    SendMessage(FHandle, EM_SETMODIFY, FModifiedSaved ? TRUE : FALSE, 0);
}

void TCustomEdit::DestroyWnd() {
    // The flag must be read before the base class destroys the window that holds it.
    if (FHandle) FModifiedSaved = SendMessage(FHandle, EM_GETMODIFY, 0, 0) != 0;
    TWinControl::DestroyWnd();
}

void TCustomEdit::SetMaxLength(int Value) {
    FMaxLength = Value;
    if (HandleAllocated()) SendMessage(FHandle, EM_LIMITTEXT, WPARAM(Value > 0 ? Value : 0), 0);
}

void TCustomEdit::SetReadOnly(bool Value) {
    if (FReadOnly == Value) return;
    FReadOnly = Value;
    if (HandleAllocated()) SendMessage(FHandle, EM_SETREADONLY, Value ? TRUE : FALSE, 0);
}

void TCustomEdit::SetPasswordChar(WideChar Value) {
    if (FPasswordChar == Value) return;
    FPasswordChar = Value;
    if (HandleAllocated()) {
        SendMessage(FHandle, EM_SETPASSWORDCHAR, Value, 0);
        Invalidate();
    }
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
    if (FCharCase == Value) return;
    FCharCase = Value;
    // The case is a style that CreateParams reads from the field, so the field is set first and
    // the window made after it.
    RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool Value) {
    if (FHideSelection == Value) return;
    FHideSelection = Value;
    RecreateWnd();
}

void TCustomEdit::SetBorderStyle(TFormBorderStyle Value) {
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    RecreateWnd();
}

bool TCustomEdit::GetModified() {
    return HandleAllocated() ? SendMessage(FHandle, EM_GETMODIFY, 0, 0) != 0 : FModifiedSaved;
}

void TCustomEdit::SetModified(bool Value) {
    if (HandleAllocated()) SendMessage(FHandle, EM_SETMODIFY, Value ? TRUE : FALSE, 0);
    else FModifiedSaved = Value;
}

int TCustomEdit::GetSelStart() {
    DWORD s = 0, e = 0;
    SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return int(s);
}

// Start and end are the same, so this leaves a caret and no selection; set SelStart before
// SelLength.
void TCustomEdit::SetSelStart(int Value) { SendMessage(GetHandle(), EM_SETSEL, WPARAM(Value), Value); }

int TCustomEdit::GetSelLength() {
    DWORD s = 0, e = 0;
    SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return int(e - s);
}

void TCustomEdit::SetSelLength(int Value) {
    DWORD s = 0, e = 0;
    SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    // The start stays and the end moves: with 3 to 5 selected, a Value of 4 selects 3 to 7.
    SendMessage(FHandle, EM_SETSEL, s, LPARAM(s) + Value);
}

WideString TCustomEdit::GetSelText() {
    DWORD s = 0, e = 0;
    SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    // With "abcdef" and a selection from 2 to 4 this gives "cd".
    return GetText().substr(s, e - s);
}

void TCustomEdit::SetSelText(const WideString& Value) {
    // The 0 means that the replacement cannot be undone.
    SendMessage(GetHandle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomEdit::SelectAll() {
    // From 0 to -1 is the edit window's form for the whole text.
    if (HandleAllocated()) SendMessage(FHandle, EM_SETSEL, 0, -1);
}

void TCustomEdit::ClearSelection() { SendMessage(GetHandle(), WM_CLEAR, 0, 0); }
void TCustomEdit::CopyToClipboard() { SendMessage(GetHandle(), WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { SendMessage(GetHandle(), WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { SendMessage(GetHandle(), WM_PASTE, 0, 0); }

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

void TCustomEdit::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case CN_COMMAND:
            if (HIWORD(Message.WParam) == EN_CHANGE) Change();
            // Other command notifications end here too and do not reach the base class.
            return;
        case CN_CTLCOLOREDIT:
        // A read-only or disabled edit window asks for its colours with the static message, so
        // both are answered alike.
        case CN_CTLCOLORSTATIC:
            Message.Result = ControlColor(reinterpret_cast<HDC>(Message.WParam), FBrush.get());
            return;
        case CM_FONTCHANGED:
            TWinControl::Dispatch(Message);
            SendFont();
            return;
        case CM_ENTER:
            // A negative key state means the button is down: entering by a click keeps the caret
            // where the mouse puts it.
            if (FAutoSelect && !(GetKeyState(VK_LBUTTON) < 0)) SelectAll();
            break;
    }
    TWinControl::Dispatch(Message);
}

}  // namespace tarvex
