// The up-down window class "msctls_updown32": two arrow buttons that step a position
// within a range, wrapping or stopping at its ends, optionally beside a buddy window whose
// text shows the position. A step is offered to the parent with UDN_DELTAPOS (a nonzero
// answer refuses it), then reported with WM_VSCROLL (WM_HSCROLL for UDS_HORZ) and
// SB_THUMBPOSITION; releasing the button sends SB_ENDSCROLL. Holding a button repeats.
#pragma once

#include "Messages.h"
#include "UserTypes.h"

namespace tarvex {

inline constexpr const char16_t* UPDOWN_CLASS = u"msctls_updown32";

constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
constexpr DWORD UDS_HOTTRACK = 0x0100;

constexpr UINT UDM_SETRANGE = WM_USER + 101;     // lParam MAKELONG(max, min)
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;     // wParam: the buddy; the old one
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETBASE = WM_USER + 109;
constexpr UINT UDM_GETBASE = WM_USER + 110;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;   // wParam min, lParam max
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;   // wParam int* min, lParam int* max
constexpr UINT UDM_SETPOS32 = WM_USER + 113;     // lParam: the position; the old one
constexpr UINT UDM_GETPOS32 = WM_USER + 114;     // lParam: BOOL* error (may be null)

constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);

struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};

void RegisterUpDownClass();

}  // namespace tarvex
