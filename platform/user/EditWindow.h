// The standard edit window class "EDIT": single-line and multi-line text with a caret,
// selection by keys and mouse, the clipboard messages and the EM_ messages, drawn by us.
// Multi-line text without ES_AUTOHSCROLL wraps exactly as DrawText with DT_WORDBREAK and
// DT_EDITCONTROL wraps it, so an editor over a cell breaks its lines where the cell does.
#pragma once

#include "UserTypes.h"

namespace tarvex {

inline constexpr const char16_t* WC_EDIT = u"EDIT";

// Styles
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

// Messages
constexpr UINT EM_GETSEL = 0x00B0;          // wParam, lParam: DWORD* start, end (may be null); MAKELONG
constexpr UINT EM_SETSEL = 0x00B1;          // start, end; start -1 drops the selection, end -1 is the end
constexpr UINT EM_GETRECT = 0x00B2;         // lParam: TRect*
constexpr UINT EM_SETRECT = 0x00B3;         // lParam: TRect* (null: the client area); repaints
constexpr UINT EM_SETRECTNP = 0x00B4;       // the same without repainting
constexpr UINT EM_SCROLL = 0x00B5;          // SB_LINEUP ...; multi-line only
constexpr UINT EM_LINESCROLL = 0x00B6;      // wParam columns, lParam lines
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;       // wParam line (-1: the caret's); the first character's index
constexpr UINT EM_LINELENGTH = 0x00C1;      // wParam: a character index of the line
constexpr UINT EM_REPLACESEL = 0x00C2;      // lParam: const char16_t*, zero-terminated
constexpr UINT EM_GETLINE = 0x00C4;         // wParam line, lParam buffer whose first WORD is its size
constexpr UINT EM_LIMITTEXT = 0x00C5;       // wParam: the most characters (0: the largest)
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;    // wParam index (-1: the caret's line)
constexpr UINT EM_SETTABSTOPS = 0x00CB;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC; // 0: the text shows
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
constexpr UINT EM_SETMARGINS = 0x00D3;      // wParam EC_ flags, lParam MAKELONG(left, right)
constexpr UINT EM_GETMARGINS = 0x00D4;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT EM_POSFROMCHAR = 0x00D6;     // MAKELONG(x, y) of the character's left edge
constexpr UINT EM_CHARFROMPOS = 0x00D7;     // lParam MAKELPARAM(x, y); MAKELONG(index, line)

constexpr WPARAM EC_LEFTMARGIN = 0x0001;
constexpr WPARAM EC_RIGHTMARGIN = 0x0002;
constexpr WPARAM EC_USEFONTINFO = 0xFFFF;

// Notifications (WM_COMMAND high word); EN_SETFOCUS, EN_KILLFOCUS, EN_CHANGE and
// EN_UPDATE are in Messages.h.
constexpr WORD EN_ERRSPACE = 0x0500;
constexpr WORD EN_MAXTEXT = 0x0501;
constexpr WORD EN_HSCROLL = 0x0601;
constexpr WORD EN_VSCROLL = 0x0602;

// Registers the class; CreateWindowEx and GetClassInfo do it on first use of the name.
void RegisterEditClass();

}  // namespace tarvex
