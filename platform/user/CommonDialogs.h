// The common find and replace dialogs. The find dialog is a modeless dialog with the text
// to find, "whole word" and "match case" boxes, the direction and the Find Next and Cancel
// buttons; the replace dialog has a second text, the one to put in, and the Replace and
// Replace All buttons in place of the direction (it always searches down). Each reports to
// its owner window by sending the registered message FINDMSGSTRING with the record's
// address in lParam: FR_FINDNEXT, FR_REPLACE or FR_REPLACEALL in Flags for a request (the
// texts in the record's buffers, the options in Flags), FR_DIALOGTERM when it closes. The
// text buffers hold code-page-936 bytes.
#pragma once

#include "UserTypes.h"

namespace tarvex {

inline constexpr const char16_t* FINDMSGSTRING = u"commdlg_FindReplace";
inline constexpr const char16_t* HELPMSGSTRING = u"commdlg_help";
// The window class of the find dialog.
inline constexpr const char16_t* FINDDLG_CLASS = u"TarvexFindDialog";

constexpr DWORD FR_DOWN = 0x00000001;
constexpr DWORD FR_WHOLEWORD = 0x00000002;
constexpr DWORD FR_MATCHCASE = 0x00000004;
constexpr DWORD FR_FINDNEXT = 0x00000008;
constexpr DWORD FR_REPLACE = 0x00000010;
constexpr DWORD FR_REPLACEALL = 0x00000020;
constexpr DWORD FR_DIALOGTERM = 0x00000040;
constexpr DWORD FR_SHOWHELP = 0x00000080;
constexpr DWORD FR_ENABLEHOOK = 0x00000100;
constexpr DWORD FR_ENABLETEMPLATE = 0x00000200;
constexpr DWORD FR_NOUPDOWN = 0x00000400;
constexpr DWORD FR_NOMATCHCASE = 0x00000800;
constexpr DWORD FR_NOWHOLEWORD = 0x00001000;
constexpr DWORD FR_HIDEUPDOWN = 0x00004000;
constexpr DWORD FR_HIDEMATCHCASE = 0x00008000;
constexpr DWORD FR_HIDEWHOLEWORD = 0x00010000;

// Control identifiers of the dialog.
constexpr int edt1 = 0x0480;
constexpr int edt2 = 0x0481;   // replace with
constexpr int chx1 = 0x0410;   // whole word
constexpr int chx2 = 0x0411;   // match case
constexpr int rad1 = 0x0420;   // up
constexpr int rad2 = 0x0421;   // down
constexpr int grp1 = 0x0430;
constexpr int stc1 = 0x0440;
constexpr int stc2 = 0x0441;
constexpr int psh1 = 0x0400;   // replace
constexpr int psh2 = 0x0401;   // replace all

// A hook sees every message of the dialog first (WM_INITDIALOG with the record in
// lParam); a nonzero answer keeps it from the dialog.
using LPFRHOOKPROC = UINT_PTR (*)(HWND Dlg, UINT Msg, WPARAM wParam, LPARAM lParam);

struct FINDREPLACEA {
    DWORD lStructSize = sizeof(FINDREPLACEA);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    DWORD Flags = 0;
    char* lpstrFindWhat = nullptr;
    char* lpstrReplaceWith = nullptr;
    WORD wFindWhatLen = 0;
    WORD wReplaceWithLen = 0;
    LPARAM lCustData = 0;
    LPFRHOOKPROC lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};

// Opens the dialog and returns its window at once; null when the record is unusable (no
// owner window, no buffer, a buffer length of 0). The record must stay while the dialog
// is open.
HWND FindTextA(FINDREPLACEA* Record);
// The same for the replace dialog; the record needs the replace buffer as well.
HWND ReplaceTextA(FINDREPLACEA* Record);

}  // namespace tarvex
