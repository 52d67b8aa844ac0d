// The find and replace dialogs.
#include "CommonDialogs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "../gdi/Gdi.h"
#include "../rtl/Strings.h"
#include "ButtonWindow.h"
#include "Cursors.h"
#include "Dialogs.h"
#include "EditWindow.h"
#include "Paint.h"
#include "SysColors.h"
#include "User.h"

namespace tarvex {

namespace {

// Opens a find or replace dialog that stays up beside its owner and reports each request to the
// owner through the caller's FINDREPLACEA record. OpenFindDialog checks the record, attaches a
// TFindState to the window under this property name and builds the controls from the record's
// flags and texts. FindDialogProc then turns button commands into Report calls, which write the
// controls back into the record and send the owner the registered find message. The record is
// borrowed, not copied, so it must stay valid until the window is gone.
constexpr const char16_t* kStateProp = u"TarvexFindDialogState";
// The flags that Report clears and sets anew each time; others, such as FR_ENABLEHOOK, stay as the
// caller gave them.
constexpr DWORD kResultFlags = FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE | FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL |
                               FR_DIALOGTERM;

// One for each open dialog, allocated in OpenFindDialog and deleted on WM_NCDESTROY.
struct TFindState {
    FINDREPLACEA* Record = nullptr;
    UINT FindMsg = 0;
    // The control focused when the dialog was last deactivated, null before that.
    HWND LastFocus = nullptr;
    bool Replace = false;
};

// Null for messages that arrive during window creation, before the property is set, so callers
// must check it.
TFindState* StateOf(HWND Dlg) { return static_cast<TFindState*>(GetProp(Dlg, kStateProp)); }

// Fills in the record, then sends it. A find-next request with whole word ticked and direction
// down adds FR_DOWN, FR_WHOLEWORD and FR_FINDNEXT to the caller's other flags.
void Report(HWND Dlg, DWORD What) {
    TFindState* s = StateOf(Dlg);
    if (!s) return;
    FINDREPLACEA* fr = s->Record;
    DWORD flags = fr->Flags & ~kResultFlags;
    // The replace dialog has no direction buttons and searches downwards.
    if (s->Replace || IsDlgButtonChecked(Dlg, rad2) == BST_CHECKED) flags |= FR_DOWN;
    if (IsDlgButtonChecked(Dlg, chx1) == BST_CHECKED) flags |= FR_WHOLEWORD;
    if (IsDlgButtonChecked(Dlg, chx2) == BST_CHECKED) flags |= FR_MATCHCASE;
    fr->Flags = flags | What;
    CopyAnsiToBuffer(WideToAnsi(GetDlgItemText(Dlg, edt1)), fr->lpstrFindWhat, fr->wFindWhatLen);
    if (s->Replace)
        CopyAnsiToBuffer(WideToAnsi(GetDlgItemText(Dlg, edt2)), fr->lpstrReplaceWith, fr->wReplaceWithLen);
    // Sent synchronously, so the owner reads the record before this returns and may even destroy
    // the dialog in its handler.
    if (IsWindow(fr->hwndOwner)) SendMessage(fr->hwndOwner, s->FindMsg, 0, reinterpret_cast<LPARAM>(fr));
}

// A request needs a text to find.
void EnableRequests(HWND Dlg) {
    const BOOL any = GetWindowTextLength(GetDlgItem(Dlg, edt1)) > 0;
    // The find dialog has no psh1 and psh2; GetDlgItem gives null there and they are skipped.
    for (int id : {IDOK, psh1, psh2})
        if (HWND b = GetDlgItem(Dlg, id)) EnableWindow(b, any);
}

// The report comes first because it reads the controls and the state, which go with the window.
// The owner may have destroyed the dialog by then, hence the check.
void Close(HWND Dlg) {
    Report(Dlg, FR_DIALOGTERM);
    if (IsWindow(Dlg)) DestroyWindow(Dlg);
}

LRESULT FindDialogProc(HWND Dlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    TFindState* s = StateOf(Dlg);
    // The caller's hook sees messages first, and a nonzero answer ends them here. WM_NCDESTROY is
    // kept from it, so that a hook cannot stop the state from being freed.
    if (s && (s->Record->Flags & FR_ENABLEHOOK) && s->Record->lpfnHook && Msg != WM_NCDESTROY)
        if (s->Record->lpfnHook(Dlg, Msg, wParam, lParam)) return 0;
    switch (Msg) {
        case WM_COMMAND:
            if (!s) break;
            switch (LOWORD(wParam)) {
                case IDOK:
                case psh1:
                case psh2:
                    // Tests the text again, as a command can arrive without a click on an enabled
                    // button.
                    if (GetWindowTextLength(GetDlgItem(Dlg, edt1)) > 0)
                        Report(Dlg, LOWORD(wParam) == IDOK ? FR_FINDNEXT : LOWORD(wParam) == psh1 ? FR_REPLACE : FR_REPLACEALL);
                    return 0;
                case IDCANCEL: Close(Dlg); return 0;
                case edt1:
                    if (HIWORD(wParam) == EN_CHANGE) EnableRequests(Dlg);
                    return 0;
            }
            return 0;
        case WM_CLOSE:
            if (s) Close(Dlg);
            return 0;
        case WM_ACTIVATE:
            if (!s) break;
            // The dialog gives the focus back to the control that had it.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND f = GetFocus();
                // Focus outside the dialog is not remembered, so an earlier remembered control
                // stays.
                if (f && IsChild(Dlg, f)) s->LastFocus = f;
            } else {
                // Falls back to the search text when no control is remembered or the remembered
                // one is gone.
                HWND f = s->LastFocus && IsWindow(s->LastFocus) ? s->LastFocus : GetDlgItem(Dlg, edt1);
                if (f) SetFocus(f);
            }
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_NCDESTROY:
            if (s) {
                // Removed before the delete, so a later StateOf gives null rather than a dangling
                // pointer.
                RemoveProp(Dlg, kStateProp);
                delete s;
            }
            break;
    }
    return DefWindowProc(Dlg, Msg, wParam, lParam);
}

void RegisterFindDialogClass() { RegisterDialogClass(FINDDLG_CLASS, FindDialogProc); }

HWND Child(HWND Dlg, const char16_t* Class, std::u16string_view Text, DWORD Style, int Id, TRect R, DWORD ExStyle = 0) {
    return CreateDialogControl(Dlg, Class, Text, Style, Id, R, ExStyle);
}

// Stops at the zero or at Size, whichever comes first, so a full buffer of 4 holding "find"
// without a zero is read no further than its end.
WideString BufferText(const char* Buffer, WORD Size) { return AnsiToWide(std::string_view(Buffer, ::strnlen(Buffer, Size))); }

// Returns null without opening anything when the record has the wrong size, no living owner or no
// buffer for a needed text.
HWND OpenFindDialog(FINDREPLACEA* Record, bool Replace) {
    if (!Record || Record->lStructSize != sizeof(FINDREPLACEA) || !IsWindow(Record->hwndOwner) ||
        !Record->lpstrFindWhat || Record->wFindWhatLen < 1 ||
        (Replace && (!Record->lpstrReplaceWith || Record->wReplaceWithLen < 1)))
        return nullptr;
    RegisterFindDialogClass();
    // The replace dialog is 28 pixels taller for its second text row, the same step by which
    // optionsTop moves from 42 to 70.
    const int clientW = 354, clientH = Replace ? 118 : 90;
    // The size is provisional and the window is created hidden; PlaceDialog sets the real size
    // once the controls exist.
    HWND dlg = CreateWindowEx(WS_EX_DLGMODALFRAME, FINDDLG_CLASS, Replace ? u"替换" : u"查找",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 100, 100, Record->hwndOwner, nullptr, nullptr,
                              nullptr);
    if (!dlg) return nullptr;
    auto* state = new TFindState;
    state->Record = Record;
    // The owner must register the same string to get the same message number and recognise the
    // reports.
    state->FindMsg = RegisterWindowMessage(FINDMSGSTRING);
    state->Replace = Replace;
    // Set before the controls are made, so that their notices to the dialog already find the
    // state.
    SetProp(dlg, kStateProp, state);

    const DWORD f = Record->Flags;
    Child(dlg, WC_STATIC, u"查找内容(&N):", SS_LEFT, stc1, {8, 13, 82, 29});
    Child(dlg, WC_EDIT, BufferText(Record->lpstrFindWhat, Record->wFindWhatLen),
          WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, edt1, {84, 9, 258, 30}, WS_EX_CLIENTEDGE);
    if (Replace) {
        Child(dlg, WC_STATIC, u"替换为(&P):", SS_LEFT, stc2, {8, 41, 82, 57});
        Child(dlg, WC_EDIT, BufferText(Record->lpstrReplaceWith, Record->wReplaceWithLen),
              WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, edt2, {84, 37, 258, 58}, WS_EX_CLIENTEDGE);
    }
    // The option boxes stand below the texts; the find dialog's direction beside them.
    const int optionsTop = Replace ? 70 : 42;
    HWND whole = Child(dlg, WC_BUTTON, u"全字匹配(&W)", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, chx1,
                       {8, optionsTop, 112, optionsTop + 18});
    HWND match = Child(dlg, WC_BUTTON, u"区分大小写(&C)", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, chx2,
                       {8, optionsTop + 22, 112, optionsTop + 40});
    if (f & FR_HIDEWHOLEWORD) ShowWindow(whole, SW_HIDE);
    if (f & FR_HIDEMATCHCASE) ShowWindow(match, SW_HIDE);
    if (!Replace) {
        HWND group = Child(dlg, WC_BUTTON, u"方向", BS_GROUPBOX | WS_GROUP, grp1, {116, 38, 258, 82});
        HWND up = Child(dlg, WC_BUTTON, u"向上(&U)", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, rad1, {122, 56, 186, 74});
        // Has no WS_GROUP, so it shares the group begun by the up button and ticking one clears
        // the other. The WS_GROUP on the next button ends that group.
        HWND down = Child(dlg, WC_BUTTON, u"向下(&D)", BS_AUTORADIOBUTTON, rad2, {190, 56, 254, 74});
        if (f & FR_HIDEUPDOWN)
            for (HWND h : {group, up, down}) ShowWindow(h, SW_HIDE);
        // One direction is ticked from the start, up unless FR_DOWN is set, even when the buttons
        // are hidden.
        CheckDlgButton(dlg, (f & FR_DOWN) ? rad2 : rad1, BST_CHECKED);
        if (f & FR_NOUPDOWN) {
            EnableWindow(up, FALSE);
            EnableWindow(down, FALSE);
        }
    }
    Child(dlg, WC_BUTTON, u"查找下一个(&F)", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK, {266, 8, 348, 31});
    if (Replace) {
        Child(dlg, WC_BUTTON, u"替换(&R)", BS_PUSHBUTTON | WS_TABSTOP, psh1, {266, 36, 348, 59});
        Child(dlg, WC_BUTTON, u"全部替换(&A)", BS_PUSHBUTTON | WS_TABSTOP, psh2, {266, 64, 348, 87});
    }
    // Continues the column of buttons at 8, 36 and 64 in steps of 28.
    const int cancelTop = Replace ? 92 : 37;
    Child(dlg, WC_BUTTON, u"取消", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, {266, cancelTop, 348, cancelTop + 23});
    if (f & FR_WHOLEWORD) CheckDlgButton(dlg, chx1, BST_CHECKED);
    if (f & FR_MATCHCASE) CheckDlgButton(dlg, chx2, BST_CHECKED);
    if (f & FR_NOWHOLEWORD) EnableWindow(whole, FALSE);
    if (f & FR_NOMATCHCASE) EnableWindow(match, FALSE);
    // Sets the starting state, as a record with an empty text must open with its request buttons
    // disabled.
    EnableRequests(dlg);

    // Sized to its client area and placed in the middle of the screen, a third of the way
    // down; a hook may move it when it starts.
    PlaceDialog(dlg, clientW, clientH);
    // Called directly with WM_INITDIALOG, after the controls are filled and placed, so the hook
    // can change any of them before the dialog shows. Its result is not used.
    if ((f & FR_ENABLEHOOK) && Record->lpfnHook)
        Record->lpfnHook(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(GetDlgItem(dlg, edt1)),
                         reinterpret_cast<LPARAM>(Record));
    // The hook may have destroyed the dialog.
    if (!IsWindow(dlg)) return nullptr;
    ShowWindow(dlg, SW_SHOW);
    if (HWND edit = GetDlgItem(dlg, edt1)) {
        SetFocus(edit);
        // Selects the whole text, so typing replaces the previous search.
        SendMessage(edit, EM_SETSEL, 0, -1);
    }
    return dlg;
}

}  // namespace

HWND FindTextA(FINDREPLACEA* Record) { return OpenFindDialog(Record, false); }
HWND ReplaceTextA(FINDREPLACEA* Record) { return OpenFindDialog(Record, true); }

}  // namespace tarvex
