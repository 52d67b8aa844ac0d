// The standard combo box window class "COMBOBOX" in its drop-down list form: a field that
// shows the selected item with a button beside it, and a list that drops down under it (a
// top-level list box window that never takes the focus). Closed, the arrow keys, Home,
// End, Page Up, Page Down and typed first letters change the selection; F4 or Alt+Down
// drops the list. Dropped, the combo box holds the mouse: moving over the list selects,
// releasing on an item takes it, a press elsewhere closes the list without a change;
// Enter takes the selected item and Esc keeps the old one. Changes reach the parent as
// WM_COMMAND with CBN_SELCHANGE; dropping and closing send CBN_DROPDOWN and CBN_CLOSEUP.
// With CBS_DROPDOWN the field edits a text of its own (WM_GETTEXT, WM_SETTEXT; typing sends
// CBN_EDITCHANGE, and a text equal to an item selects it; CB_GETEDITSEL tells its selection);
// the list then drops from the button.
// When the list is made, the combo box's window gets WM_PARENTNOTIFY (WM_CREATE, the list).
// Owner-drawn (CBS_OWNERDRAWFIXED), the parent draws the field's item and the list's items
// on WM_DRAWITEM (ODT_COMBOBOX, hwndItem the combo box; ODS_COMBOBOXEDIT for the field).
#pragma once

#include "Messages.h"
#include "UserTypes.h"

namespace tarvex {

inline constexpr const char16_t* WC_COMBOBOX = u"COMBOBOX";

constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;

constexpr UINT CB_GETEDITSEL = 0x0140;       // wParam, lParam: DWORD* for start and end (or 0); MAKELONG(start, end)
constexpr UINT CB_ADDSTRING = 0x0143;        // lParam text; the index
constexpr UINT CB_DELETESTRING = 0x0144;     // the count left
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;        // wParam index, lParam buffer; the length
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;     // wParam index (-1: the end)
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;       // wParam: search after this index; the first item beginning with the text
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;        // -1: none; CB_ERR for -1 and indexes outside
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;   // lParam TRect*, screen coordinates
constexpr UINT CB_SETITEMHEIGHT = 0x0153;
constexpr UINT CB_GETITEMHEIGHT = 0x0154;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT CB_SETMINVISIBLE = 0x1701;    // the items the dropped list shows at most
constexpr UINT CB_GETMINVISIBLE = 0x1702;
constexpr LRESULT CB_ERR = -1;

constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;

void RegisterComboBoxClass();

}  // namespace tarvex
