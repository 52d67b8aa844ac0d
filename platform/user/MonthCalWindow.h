// The month calendar window class "SysMonthCal32": one month of days with the month's
// title and arrows, the weekday row and today's date, Monday first as the Chinese locale
// has it. A day picked by the mouse is announced with MCN_SELECT; every change of the
// selected day with MCN_SELCHANGE. Notifications go to the window the calendar was
// created under, also after it has been given another parent. As a top-level window (a
// drop-down) it never takes the focus or activation.
#pragma once

#include "UserTypes.h"

namespace tarvex {

inline constexpr const char16_t* MONTHCAL_CLASS = u"SysMonthCal32";

constexpr UINT MCM_FIRST = 0x1000;
constexpr UINT MCM_GETCURSEL = MCM_FIRST + 1;        // lParam: SYSTEMTIME*
constexpr UINT MCM_SETCURSEL = MCM_FIRST + 2;        // lParam: const SYSTEMTIME*
constexpr UINT MCM_GETMINREQRECT = MCM_FIRST + 9;    // lParam: TRect*, the size one month needs
constexpr UINT MCM_SETTODAY = MCM_FIRST + 12;
constexpr UINT MCM_HITTEST = MCM_FIRST + 14;         // lParam: MCHITTESTINFO*; its uHit        // lParam: const SYSTEMTIME* (null: the clock's)
constexpr UINT MCM_GETTODAY = MCM_FIRST + 13;
constexpr UINT MCM_SETFIRSTDAYOFWEEK = MCM_FIRST + 15;   // 0 Monday .. 6 Sunday
constexpr UINT MCM_GETFIRSTDAYOFWEEK = MCM_FIRST + 16;

constexpr UINT MCN_SELCHANGE = static_cast<UINT>(-749);
constexpr UINT MCN_SELECT = static_cast<UINT>(-746);

constexpr DWORD MCS_NOTODAY = 0x0010;

constexpr UINT MCHT_NOWHERE = 0x00000000;
constexpr UINT MCHT_TITLEBTNNEXT = 0x01010003;
constexpr UINT MCHT_TITLEBTNPREV = 0x02010003;
constexpr UINT MCHT_CALENDARDATE = 0x00020001;
constexpr UINT MCHT_CALENDARDATENEXT = 0x01020001;
constexpr UINT MCHT_CALENDARDATEPREV = 0x02020001;
constexpr UINT MCHT_TODAYLINK = 0x00030000;

struct MCHITTESTINFO {
    UINT cbSize = sizeof(MCHITTESTINFO);
    TPoint pt;
    UINT uHit = 0;
    SYSTEMTIME st;   // the day under a date hit
};

struct NMSELCHANGE {
    NMHDR nmhdr;
    SYSTEMTIME stSelStart;
    SYSTEMTIME stSelEnd;
};
using NMSELECT = NMSELCHANGE;

void RegisterMonthCalClass();

}  // namespace tarvex
