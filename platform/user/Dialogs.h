// The dialog manager: keyboard navigation inside a dialog window whose controls are
// standard child windows, and the helpers that address those controls by identifier.
// IsDialogMessage is called by a message loop for a modeless dialog: Tab and Shift+Tab
// move among the WS_TABSTOP controls, the arrow keys among the controls of a group
// (WS_GROUP starts one), Enter presses the focused push button or else the default one,
// Esc sends IDCANCEL, and a mnemonic ("&x", with Alt or, where the focused control takes
// no characters, without) presses its button or focuses the control after its label.
// Keys a control asks for through WM_GETDLGCODE stay with it.
#pragma once

#include <string_view>
#include <vector>

#include "Messages.h"
#include "UserTypes.h"

namespace tarvex {

inline constexpr const char16_t* WC_STATIC = u"STATIC";
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_NOPREFIX = 0x0080;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// The character after the first single "&" of a caption, upper-cased ("&&" is a plain "&");
// 0 when the caption has none.
WideChar MnemonicChar(std::u16string_view Caption);

// True when the message belonged to the dialog (it has then been handled or dispatched).
BOOL IsDialogMessage(HWND Dlg, MSG& Msg);
HWND GetDlgItem(HWND Dlg, int Id);
int GetDlgCtrlID(HWND Wnd);
LRESULT SendDlgItemMessage(HWND Dlg, int Id, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND Dlg, int Id, std::u16string_view Text);
WideString GetDlgItemText(HWND Dlg, int Id);
BOOL CheckDlgButton(HWND Dlg, int Id, UINT Check);
UINT IsDlgButtonChecked(HWND Dlg, int Id);
// The next (Previous: the one before) WS_TABSTOP control that is visible and enabled,
// round the dialog's controls; Ctl itself when there is none.
HWND GetNextDlgTabItem(HWND Dlg, HWND Ctl, BOOL Previous);
// The same inside the group of Ctl.
HWND GetNextDlgGroupItem(HWND Dlg, HWND Ctl, BOOL Previous);
// Every control of the group of Ctl, in the order the controls were made.
std::vector<HWND> GetDlgGroupItems(HWND Dlg, HWND Ctl);

void RegisterStaticClass();

// The common dialogs' plumbing. A dialog window class of Name, registered once: the
// button-face background and the arrow.
void RegisterDialogClass(const char16_t* Name, WNDPROC Proc, UINT ClassStyle = 0);
// A Help button's press: tells Owner, when it is a window, by the registered help message with
// the dialog's Record.
void SendDialogHelp(HWND Owner, const void* Record);
// A control of the dialog with the dialog font.
HWND CreateDialogControl(HWND Dlg, const char16_t* Class, std::u16string_view Text, DWORD Style, int Id, TRect R,
                         DWORD ExStyle = 0);
// Sizes Dlg to a client area of ClientWidth x ClientHeight and places it in the middle of the
// work area, a third of the way down.
void PlaceDialog(HWND Dlg, int ClientWidth, int ClientHeight);
// Shows Dlg modally over the windows of its task (disabled meanwhile) with the focus on
// Focus, and runs the messages, the dialog keys included, until Result turns nonzero or the
// window goes. Without a screen, when nothing can come, and on WM_QUIT (posted again) the
// answer is IDCANCEL. The owner's top window is active again afterwards; Dlg stays.
int RunModalDialog(HWND Dlg, HWND Owner, HWND Focus, int& Result);

}  // namespace tarvex
