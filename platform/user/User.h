// The window system: window classes and procedures, windows and their geometry, the
// message queue, timers, focus, capture and key state. Everything runs on one thread
// (the user-interface thread); PostMessage and PostThreadMessage may also be called from
// other threads.
#pragma once

#include <string_view>

#include "Messages.h"
#include "UserTypes.h"
#include "VirtualKeys.h"
#include "WindowStyles.h"

namespace tarvex {

// --- Window classes -------------------------------------------------------------------
// Class names compare case-insensitively; GetClassName returns the registered spelling.
ATOM RegisterClass(const WNDCLASS& WndClass);
inline ATOM RegisterClassW(const WNDCLASS& WndClass) { return RegisterClass(WndClass); }
BOOL UnregisterClass(std::u16string_view ClassName, HINSTANCE Instance);
BOOL GetClassInfo(HINSTANCE Instance, std::u16string_view ClassName, WNDCLASS& Out);
WideString GetClassName(HWND Wnd);
inline WideString GetClassNameW(HWND Wnd) { return GetClassName(Wnd); }
UINT GetClassStyle(HWND Wnd);
// The class's atom as RegisterClass returned it (0 for no window): a cheap test of a
// window's class, with no name copied.
ATOM GetClassAtom(HWND Wnd);

// --- Creating and destroying ------------------------------------------------------------
// Sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then WM_SIZE and WM_MOVE, then
// WM_PARENTNOTIFY to the parent of a child; shows the window when WS_VISIBLE is set.
HWND CreateWindowEx(DWORD ExStyle, std::u16string_view ClassName, std::u16string_view WindowName,
                    DWORD Style, int X, int Y, int Width, int Height, HWND Parent, HMENU Menu,
                    HINSTANCE Instance, void* Param);
inline HWND CreateWindowExW(DWORD ExStyle, std::u16string_view ClassName,
                            std::u16string_view WindowName, DWORD Style, int X, int Y, int Width,
                            int Height, HWND Parent, HMENU Menu, HINSTANCE Instance, void* Param) {
    return CreateWindowEx(ExStyle, ClassName, WindowName, Style, X, Y, Width, Height, Parent,
                          Menu, Instance, Param);
}
// Owned windows go first; then WM_DESTROY to the window, its children destroyed one by
// one (each fully), and WM_NCDESTROY last. The handle is invalid afterwards.
BOOL DestroyWindow(HWND Wnd);
BOOL IsWindow(HWND Wnd);

// A hidden window that only receives messages (the class library's message windows).
HWND AllocateHWnd(WNDPROC Proc);
void DeallocateHWnd(HWND Wnd);
// The first window after ChildAfter (null: from the start) with that class and text (null
// matches any): among Parent's children, the top-level windows (Parent null) or the
// message-only windows (Parent HWND_MESSAGE).
HWND FindWindowEx(HWND Parent, HWND ChildAfter, const WideChar* ClassName, const WideChar* WindowName);
inline HWND FindWindow(const WideChar* ClassName, const WideChar* WindowName) {
    return FindWindowEx(nullptr, nullptr, ClassName, WindowName);
}

// --- Window procedures ------------------------------------------------------------------
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProcW(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}
LRESULT CallWindowProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT CallWindowProcW(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProc(Proc, Wnd, Msg, wParam, lParam);
}

LONG_PTR GetWindowLongPtr(HWND Wnd, int Index);
// GWLP_WNDPROC replaces the window procedure (subclassing) and returns the previous one.
// GWL_STYLE and GWL_EXSTYLE send WM_STYLECHANGING and WM_STYLECHANGED.
LONG_PTR SetWindowLongPtr(HWND Wnd, int Index, LONG_PTR Value);
inline LONG GetWindowLong(HWND Wnd, int Index) {
    return static_cast<LONG>(GetWindowLongPtr(Wnd, Index));
}
inline LONG_PTR SetWindowLong(HWND Wnd, int Index, LONG_PTR Value) {
    return SetWindowLongPtr(Wnd, Index, Value);
}
inline LONG_PTR GetWindowLongW(HWND Wnd, int Index) { return GetWindowLongPtr(Wnd, Index); }
inline LONG_PTR SetWindowLongW(HWND Wnd, int Index, LONG_PTR Value) {
    return SetWindowLongPtr(Wnd, Index, Value);
}
inline WNDPROC GetWindowProc(HWND Wnd) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtr(Wnd, GWLP_WNDPROC));
}

// The object a class library keeps behind a window (not GWLP_USERDATA, which stays the
// program's). Null when none.
void SetWindowObject(HWND Wnd, void* Object);
void* GetWindowObject(HWND Wnd);

// --- Text -------------------------------------------------------------------------------
BOOL SetWindowText(HWND Wnd, std::u16string_view Text);
inline BOOL SetWindowTextW(HWND Wnd, std::u16string_view Text) { return SetWindowText(Wnd, Text); }
BOOL SetWindowTextA(HWND Wnd, std::string_view AnsiText);
WideString GetWindowText(HWND Wnd);
int GetWindowTextLength(HWND Wnd);

// --- Relations and z-order ----------------------------------------------------------------
// GetParent answers the parent of a child window and the owner of a top-level one.
HWND GetParent(HWND Wnd);
HWND SetParent(HWND Wnd, HWND NewParent);
HWND GetAncestorRoot(HWND Wnd);   // the top-level window that holds Wnd
BOOL IsChild(HWND Parent, HWND Wnd);
HWND GetWindow(HWND Wnd, UINT Cmd);
HWND GetTopWindow(HWND Wnd);      // first child in z-order; top-level windows for null
HWND GetDesktopWindow();
BOOL BringWindowToTop(HWND Wnd);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumChildWindows(HWND Parent, WNDENUMPROC Proc, LPARAM lParam);
BOOL EnumWindows(WNDENUMPROC Proc, LPARAM lParam);
inline BOOL EnumThreadWindows(DWORD, WNDENUMPROC Proc, LPARAM lParam) {
    return EnumWindows(Proc, lParam);
}

// --- Visibility, enabling, placement --------------------------------------------------------
BOOL ShowWindow(HWND Wnd, int CmdShow);
BOOL IsWindowVisible(HWND Wnd);   // the window and all its parents are visible
BOOL EnableWindow(HWND Wnd, BOOL Enable);
BOOL IsWindowEnabled(HWND Wnd);
BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags);
BOOL MoveWindow(HWND Wnd, int X, int Y, int Width, int Height, BOOL Repaint);
BOOL GetWindowRect(HWND Wnd, TRect& Rect);   // screen coordinates
BOOL GetClientRect(HWND Wnd, TRect& Rect);   // (0, 0, width, height) of the client area
BOOL ClientToScreen(HWND Wnd, TPoint& Point);
BOOL ScreenToClient(HWND Wnd, TPoint& Point);
int MapWindowPoints(HWND From, HWND To, TPoint* Points, UINT Count);
int MapWindowRect(HWND From, HWND To, TRect& Rect);
// Window and client rectangles relative to the window's own top-left corner (non-client
// painting and hit testing).
TRect GetClientOffsetRect(HWND Wnd);
HWND WindowFromPoint(TPoint ScreenPoint);
HWND ChildWindowFromPoint(HWND Parent, TPoint ClientPoint);
HWND ChildWindowFromPointEx(HWND Parent, TPoint ClientPoint, UINT Flags);
BOOL IsIconic(HWND Wnd);
BOOL IsZoomed(HWND Wnd);

// --- Properties and atoms ---------------------------------------------------------------
BOOL SetProp(HWND Wnd, std::u16string_view Name, HANDLE Data);
BOOL SetProp(HWND Wnd, ATOM Atom, HANDLE Data);
HANDLE GetProp(HWND Wnd, std::u16string_view Name);
HANDLE GetProp(HWND Wnd, ATOM Atom);
HANDLE RemoveProp(HWND Wnd, std::u16string_view Name);
HANDLE RemoveProp(HWND Wnd, ATOM Atom);
inline BOOL SetPropW(HWND Wnd, ATOM Atom, HANDLE Data) { return SetProp(Wnd, Atom, Data); }
inline HANDLE GetPropW(HWND Wnd, ATOM Atom) { return GetProp(Wnd, Atom); }
inline HANDLE RemovePropW(HWND Wnd, ATOM Atom) { return RemoveProp(Wnd, Atom); }

// Global atoms: string atoms from 0xC000 up, reference-counted; "#123" is integer atom 123.
ATOM GlobalAddAtom(std::u16string_view Name);
inline ATOM GlobalAddAtomW(std::u16string_view Name) { return GlobalAddAtom(Name); }
ATOM GlobalFindAtom(std::u16string_view Name);
ATOM GlobalDeleteAtom(ATOM Atom);
WideString GlobalGetAtomName(ATOM Atom);
// Window messages and clipboard formats registered by name share one table: the same
// name gives the same number (0xC000..0xFFFF) for the life of the process.
UINT RegisterWindowMessage(std::u16string_view Name);
inline UINT RegisterWindowMessageW(std::u16string_view Name) { return RegisterWindowMessage(Name); }

// --- Messages -----------------------------------------------------------------------------
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessageW(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return SendMessage(Wnd, Msg, wParam, lParam);
}
// Queued. Refuses (FALSE) a system message that carries a pointer, since the pointer
// could be gone when the message is taken from the queue.
BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessageW(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return PostMessage(Wnd, Msg, wParam, lParam);
}
BOOL PostThreadMessage(DWORD ThreadId, UINT Msg, WPARAM wParam, LPARAM lParam);
inline BOOL PostThreadMessageW(DWORD ThreadId, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return PostThreadMessage(ThreadId, Msg, wParam, lParam);
}
void PostQuitMessage(int ExitCode);
DWORD GetCurrentThreadId();
DWORD MainThreadId();

// Retrieval order: posted messages, then input, then WM_QUIT (whatever the filter), then
// WM_PAINT, then WM_TIMER. A filter of 0, 0 takes every message; a window filter takes
// that window and its children.
BOOL GetMessage(MSG& Msg, HWND Wnd, UINT FilterMin, UINT FilterMax);
BOOL PeekMessage(MSG& Msg, HWND Wnd, UINT FilterMin, UINT FilterMax, UINT RemoveFlags);
inline BOOL GetMessageW(MSG& Msg, HWND Wnd, UINT Min, UINT Max) {
    return GetMessage(Msg, Wnd, Min, Max);
}
inline BOOL PeekMessageW(MSG& Msg, HWND Wnd, UINT Min, UINT Max, UINT Remove) {
    return PeekMessage(Msg, Wnd, Min, Max, Remove);
}
// WM_KEYDOWN/WM_SYSKEYDOWN → WM_CHAR/WM_SYSCHAR posted for keys that type a character.
BOOL TranslateMessage(const MSG& Msg);
LRESULT DispatchMessage(const MSG& Msg);
inline LRESULT DispatchMessageW(const MSG& Msg) { return DispatchMessage(Msg); }
// Blocks until a message is available (or wakes from another thread).
BOOL WaitMessage();
// The time and cursor position of the last message taken from the queue.
LONG GetMessageTime();
DWORD GetMessagePos();
BOOL InSendMessage();
// Runs everything that is waiting, without blocking; false once WM_QUIT was taken (it is
// posted again for the outer loop).
bool ProcessPendingMessages();
// Milliseconds until the queue has something for the message loop: 0 when something waits
// now (a posted message, input, WM_QUIT, a window to paint, a timer due), the time to the
// next timer otherwise, -1 without timers. Input the display still holds is not counted.
int MessageWaitTime();
// Depth of nested dispatching; the windows destroyed inside are freed when it returns to 0.
int DispatchDepth();

// --- Timers -------------------------------------------------------------------------------
// WM_TIMER comes when the queue is otherwise empty; expirations since the last one merge.
// SetTimer(nullptr, 0, ...) makes a window-less timer whose id is returned.
UINT_PTR SetTimer(HWND Wnd, UINT_PTR IdEvent, UINT Elapse, TIMERPROC TimerFunc);
BOOL KillTimer(HWND Wnd, UINT_PTR IdEvent);
DWORD GetTickCount();
DWORD timeGetTime();
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT Ms);

// --- Focus, activation, capture --------------------------------------------------------------
// WM_KILLFOCUS (wParam = the window receiving the focus) goes to the old window, then
// WM_SETFOCUS (wParam = the window that lost it) to the new one. Focusing a window in an
// inactive top-level window activates that window first.
HWND SetFocus(HWND Wnd);
HWND GetFocus();
HWND SetActiveWindow(HWND Wnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND Wnd);
HWND GetForegroundWindow();
// The capturing window gets every mouse message, in its client coordinates.
HWND SetCapture(HWND Wnd);
BOOL ReleaseCapture();
HWND GetCapture();

// Key state: bit 15 set when down, bit 0 toggles with every press. GetKeyState answers
// the state as of the last message taken from the queue, GetAsyncKeyState the present.
SHORT GetKeyState(int VirtKey);
SHORT GetAsyncKeyState(int VirtKey);
BOOL GetCursorPos(TPoint& Point);
BOOL SetCursorPos(int X, int Y);
BOOL TrackMouseEvent(TRACKMOUSEEVENT& Event);
void MessageBeep(UINT Type);
BOOL Beep(DWORD Freq, DWORD Duration);

// --- Screen and monitors ------------------------------------------------------------------------
TRect GetScreenRect();
TRect GetWorkArea();
BOOL SystemParametersInfo(UINT Action, UINT Param, void* Value, UINT WinIni);
HMONITOR MonitorFromWindow(HWND Wnd, DWORD Flags);
HMONITOR MonitorFromPoint(TPoint Point, DWORD Flags);
BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO& Info);
inline BOOL GetMonitorInfoW(HMONITOR Monitor, MONITORINFO& Info) { return GetMonitorInfo(Monitor, Info); }
int MonitorCount();

// Modal helpers of the class library: disable every enabled top-level window except the
// one given, and enable them again later.
struct TTaskWindowList;
TTaskWindowList* DisableTaskWindows(HWND ActiveWindow);
void EnableTaskWindows(TTaskWindowList* List);

}  // namespace tarvex
