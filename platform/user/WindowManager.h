// Internal to platform/user: the window records, the queue state and the helpers the
// window-system sources share. Nothing outside platform/user includes this.
#pragma once

#include <cairo.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "../gdi/Gdi.h"
#include "Display.h"
#include "User.h"

namespace tarvex::real {

// The real routines behind the diverted entries (EntryPoints.h). Inside them, calls of one
// another stay real, as a window system's own calls never pass through a diversion.
BOOL GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info);
int SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, BOOL Redraw);
int SetScrollPos(HWND Wnd, int Bar, int Pos, BOOL Redraw);
BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags);
BOOL FlatSB_GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info);
int FlatSB_SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, BOOL Redraw);
int FlatSB_SetScrollPos(HWND Wnd, int Bar, int Pos, BOOL Redraw);
int FlatSB_GetScrollPos(HWND Wnd, int Bar);
BOOL ShowWindow(HWND Wnd, int CmdShow);

}  // namespace tarvex::real

namespace tarvex::wm {

constexpr UINT WM_SYSTIMER = 0x0118;   // internal timers (scroll-bar repeat, caret)

struct TWndClass {
    WideString Name;
    WideString UpperName;
    UINT Style = 0;
    WNDPROC Proc = nullptr;
    int ClsExtra = 0;
    int WndExtra = 0;
    HINSTANCE Instance = nullptr;
    HCURSOR Cursor = nullptr;
    uintptr_t Background = 0;
    ATOM Atom = 0;
};

struct TScrollData {
    int Min = 0;
    int Max = 100;
    UINT Page = 0;
    int Pos = 0;
    int TrackPos = 0;
    bool Tracking = false;
    UINT Disabled = 0;   // ESB_ flags
    bool Touched = false;   // the bar was ever shown or set
};

struct TWnd {
    HWND Handle = nullptr;
    TWndClass* Class = nullptr;
    WNDPROC Proc = nullptr;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    UINT_PTR Id = 0;
    LONG_PTR UserData = 0;
    HINSTANCE Instance = nullptr;
    void* Object = nullptr;
    WideString Text;
    TWnd* Parent = nullptr;                 // WS_CHILD windows
    TWnd* Owner = nullptr;                  // top-level windows
    std::vector<TWnd*> Children;            // z-order, topmost first
    TRect Rect;                             // parent client coordinates; screen for top-level
    TRect Client;                           // client area in window coordinates
    std::map<ATOM, HANDLE> Props;
    std::vector<uint8_t> Extra;
    cairo_region_t* Update = nullptr;       // client coordinates; null when valid
    bool EraseBkgnd = false;                // the next BeginPaint sends WM_ERASEBKGND
    bool NcDirty = false;
    bool InternalPaint = false;
    bool RedrawOff = false;
    bool Destroying = false;
    bool Dead = false;
    bool MessageOnly = false;
    TScrollData Bars[2];                    // SB_HORZ, SB_VERT
    TRect Dirty;                            // top-level: window coordinates to present
    HANDLE WindowRgn = nullptr;             // region handle kept for SetWindowRgn

    ~TWnd();
    bool IsTopLevel() const { return Parent == nullptr; }
    bool Visible() const { return (Style & WS_VISIBLE) != 0; }
};

struct TTimer {
    HWND Wnd = nullptr;
    UINT_PTR Id = 0;
    UINT Elapse = 0;
    TIMERPROC Proc = nullptr;
    uint64_t Due = 0;
    bool System = false;
};

enum TRawKind : uint8_t { rkKey, rkChar, rkMove, rkButton, rkWheel };

struct TRawInput {
    TRawKind Kind = rkKey;
    WORD Key = 0;
    bool Down = false;
    bool TextFollows = false;
    WideChar Char = 0;
    TInputMouseButton Button = imbLeft;
    int Delta = 0;
    bool Horizontal = false;
    TPoint Pt;
    HWND Over = nullptr;   // the top-level window the display saw the pointer in
    DWORD Time = 0;
};

struct TState {
    std::unordered_map<uintptr_t, TWnd*> Windows;
    uintptr_t NextHandle = 0x10010;
    std::vector<std::unique_ptr<TWndClass>> Classes;
    std::vector<TWnd*> TopLevels;           // z-order, topmost first
    std::vector<std::unique_ptr<TWnd>> Graveyard;
    int DispatchDepth = 0;

    std::mutex QueueLock;                   // guards Posted and the quit state
    std::deque<MSG> Posted;
    bool QuitPosted = false;
    int QuitCode = 0;

    std::deque<TRawInput> Input;
    std::vector<TTimer> Timers;
    UINT_PTR NextTimerId = 0x7FF0;

    HWND Focus = nullptr;
    HWND Active = nullptr;
    HWND Capture = nullptr;
    BYTE KeyState[256] = {};
    BYTE AsyncKeyState[256] = {};
    TPoint CursorPos;
    DWORD LastMessageTime = 0;
    TPoint LastMessagePos;
    int InSend = 0;

    // Double-click detection
    HWND LastClickWnd = nullptr;
    UINT LastClickMsg = 0;
    DWORD LastClickTime = 0;
    TPoint LastClickPt;
    bool LastWasDouble = false;
    UINT DoubleClickTime = 500;

    HWND MouseTrackWnd = nullptr;           // TrackMouseEvent(TME_LEAVE)
    HWND LastMouseWnd = nullptr;

    std::unique_ptr<TDisplay> Display;
};

TState& S();
TWnd* Find(HWND Wnd);                       // null for invalid or destroyed handles
inline TWnd* Live(HWND Wnd) { TWnd* w = Find(Wnd); return w && !w->Dead ? w : nullptr; }
TWnd* Root(TWnd* W);
bool IsVisibleChain(const TWnd* W);         // the window and all parents visible
bool IsDescendant(const TWnd* Ancestor, const TWnd* W);   // W == Ancestor counts
TPoint WindowOrigin(const TWnd* W);         // screen position of the window's top-left
TPoint ClientOrigin(const TWnd* W);         // screen position of the client's top-left
TPoint OffsetInRoot(const TWnd* W);         // window's top-left in its top-level window
TRect WindowRectInRoot(const TWnd* W);
TRect ClientRectInRoot(const TWnd* W);
// In Over when it is a shown top-level window at Pt (the one the display saw the pointer in).
TWnd* WindowFromScreenPoint(TPoint Pt, const TWnd* Skip, HWND Over = nullptr);

LRESULT Send(TWnd* W, UINT Msg, WPARAM wParam, LPARAM lParam);
void RecalcClient(TWnd* W, bool SendSize);
void Wake();

// Painting (Paint.cpp)
// Erase marks the invalidated windows for WM_ERASEBKGND. What the window system invalidates
// itself (shown, moved, sized, uncovered) is always erased.
void InvalidateWindowRegion(TWnd* W, const cairo_region_t* ClientRgn, bool Children, bool Frame, bool Erase);
void InvalidateWhole(TWnd* W, bool Frame);
void InvalidateParentArea(TWnd* W, const TRect& RectInParentClient);
bool FindPaintWindow(HWND Filter, MSG& Msg);
void FlushPresent();
void DiscardPaintState(TWnd* W);
void MarkDirty(TWnd* W, const TRect& RectInRoot);

// Scroll bars (ScrollBar.cpp)
TRect ScrollBarRect(const TWnd* W, int Bar);   // window coordinates; empty when hidden
bool ScrollTrackActive(HWND Wnd);
void ScrollTrackStart(TWnd* W, int Bar, TPoint ScreenPt);
// Feeds a mouse event to an active scroll-bar drag; true when it was taken.
bool ScrollTrackMouse(UINT Msg, TPoint ScreenPt);
void ScrollTrackCancel();
void ScrollTrackTimer(HWND Wnd);

// Moving and sizing a child window by its hit-test code (MoveSize.cpp).
bool IsMoveSizeHit(LRESULT Hit);
bool MoveSizeTrackActive(HWND Wnd);   // null: any window
void MoveSizeTrackStart(TWnd* W, LRESULT Hit, TPoint ScreenPt);
// Feed mouse events and keys to an active move or size; true when taken.
bool MoveSizeTrackMouse(UINT Msg, TPoint ScreenPt);
bool MoveSizeTrackKey(WORD Key, bool Down);
// Ends it with the window put back.
void MoveSizeTrackCancel();
void DrawScrollBar(HDC DC, const TWnd* W, int Bar, const TRect& R);

// Non-client frame (Frame.cpp). All rectangles in window coordinates.
struct TFrameLayout {
    TRect Client;
    TRect Caption;        // empty without a caption
    TRect CloseButton;
    TRect VScroll, HScroll, SizeBox;
    int Frame = 0;        // width of the outer frame
    int Edge = 0;         // client or static edge inside it
};
TFrameLayout Layout(const TWnd* W);
void ComputeClient(const TWnd* W, TRect& ClientInWindow);
LRESULT DefaultHitTest(TWnd* W, TPoint ScreenPt);
void PaintNonClient(TWnd* W);

// Timers (MessageQueue.cpp)
UINT_PTR SetSystemTimer(HWND Wnd, UINT_PTR Id, UINT Elapse);
void KillSystemTimer(HWND Wnd, UINT_PTR Id);
void KillWindowTimers(HWND Wnd);
void DropWindowInput(HWND Wnd);

// Focus and activation (Focus.cpp)
void WindowGoingAway(TWnd* W);
void ActivateAfterHide(TWnd* W);
void MouseActivate(TWnd* Target, LRESULT HitTest, UINT Msg);

// Registers the standard control class of that (upper-case) name; false for other names
// (StdClasses.cpp).
bool RegisterStandardClass(const WideString& UpperName);

// The caret (Caret.cpp): gone with its window; drawn by the owner's EndPaint.
void CaretWindowGoingAway(TWnd* W);
void PaintCaret(HWND Wnd, HDC DC);

}  // namespace tarvex::wm
