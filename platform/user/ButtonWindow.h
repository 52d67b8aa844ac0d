// The standard button window class "BUTTON": push buttons (the default one with a dark
// rim), check boxes and radio buttons, plain or automatic, and group boxes. A click (mouse
// released inside, or Space released) is reported to the parent as WM_COMMAND with
// BN_CLICKED; an automatic check box toggles itself and an automatic radio button checks
// itself and clears the other radio buttons of its group (the siblings up to the next
// WS_GROUP). A radio button that gets the focus from the keyboard is clicked.
#pragma once

#include "Messages.h"
#include "UserTypes.h"

namespace tarvex {

inline constexpr const char16_t* WC_BUTTON = u"BUTTON";

constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_3STATE = 0x0005;
constexpr DWORD BS_AUTO3STATE = 0x0006;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr DWORD BS_LEFTTEXT = 0x0020;
constexpr DWORD BS_MULTILINE = 0x2000;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;   // wParam the new style, lParam redraw
constexpr UINT BM_CLICK = 0x00F5;

constexpr WPARAM BST_UNCHECKED = 0x0000;
constexpr WPARAM BST_CHECKED = 0x0001;
constexpr WPARAM BST_INDETERMINATE = 0x0002;
constexpr LRESULT BST_PUSHED = 0x0004;
constexpr LRESULT BST_FOCUS = 0x0008;

constexpr WORD BN_CLICKED = 0;

void RegisterButtonClass();

}  // namespace tarvex
