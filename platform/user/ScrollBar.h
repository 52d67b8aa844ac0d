// The standard scroll bars of a window (WS_HSCROLL, WS_VSCROLL), drawn in its frame. A bar
// shows itself when its range allows scrolling and hides (or, with SIF_DISABLENOSCROLL,
// disables itself) when it does not; the client area and WM_SIZE follow at once. Clicks
// send WM_HSCROLL/WM_VSCROLL with every request code, repeating while the button is held;
// while the thumb is dragged, GetScrollInfo(SIF_TRACKPOS) answers the 32-bit position that
// the message's 16-bit word cannot carry.
#pragma once

#include "User.h"

namespace tarvex {

// SetScrollInfo, GetScrollInfo, SetScrollPos and the four flat ones go through their entries
// of EntryPoints.h.
int SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, BOOL Redraw);
BOOL GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info);
int SetScrollPos(HWND Wnd, int Bar, int Pos, BOOL Redraw);
int GetScrollPos(HWND Wnd, int Bar);
BOOL SetScrollRange(HWND Wnd, int Bar, int Min, int Max, BOOL Redraw);
BOOL GetScrollRange(HWND Wnd, int Bar, int* Min, int* Max);
BOOL ShowScrollBar(HWND Wnd, int Bar, BOOL Show);
BOOL EnableScrollBar(HWND Wnd, UINT Bar, UINT Arrows);
BOOL GetScrollBarInfo(HWND Wnd, LONG IdObject, SCROLLBARINFO& Info);
// The same with the thumb where the position Pos puts it, not the bar's own: a skin that paints
// over the bar draws a dragged thumb with the window system's own geometry.
BOOL GetScrollBarInfoAt(HWND Wnd, LONG IdObject, int Pos, SCROLLBARINFO& Info);

// The class library's flat scroll-bar entry points; plain bars here.
int FlatSB_SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, BOOL Redraw);
BOOL FlatSB_GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info);
int FlatSB_SetScrollPos(HWND Wnd, int Bar, int Pos, BOOL Redraw);
int FlatSB_GetScrollPos(HWND Wnd, int Bar);

}  // namespace tarvex
