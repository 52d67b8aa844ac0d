// The class library's message record, its views of the common messages, and the
// component messages (CM_, CN_) with their classic numbers.
#pragma once

#include "../user/User.h"

namespace tarvex {

// A handler answers by writing Result; the fields start at zero, so an unanswered message holds 0
// there. The Lo and Hi readers split a parameter into 16-bit halves: an LParam of 0x00500064 gives
// 100 and 80. LParam is signed and is made unsigned before it is split.
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
    WORD WParamLo() const { return LOWORD(WParam); }
    WORD WParamHi() const { return HIWORD(WParam); }
    WORD LParamLo() const { return LOWORD(static_cast<uintptr_t>(LParam)); }
    WORD LParamHi() const { return HIWORD(static_cast<uintptr_t>(LParam)); }
};

// Views of a message: they read the fields the handlers use and write through to it.
struct TMessageView {
    // Binds references and copies nothing, so a handler's write to Result lands in M itself. The
    // view must not outlive M, and its reference members let it be copied but not assigned.
    explicit TMessageView(TMessage& M) : Message(M), Result(M.Result) {}
    TMessage& Message;
    LRESULT& Result;
    UINT Msg() const { return Message.Msg; }
};

struct TWMKey : TMessageView {
    using TMessageView::TMessageView;
    WORD CharCode() const { return LOWORD(Message.WParam); }
    // Replaces the whole WParam, so its upper bits are cleared, and code that handles the same
    // message afterwards reads the new key.
    void SetCharCode(WORD Value) { Message.WParam = Value; }
    // LPARAM is wider than LONG on 64-bit Windows; the key flags lie in the low 32 bits, which the
    // cast keeps.
    LONG KeyData() const { return static_cast<LONG>(Message.LParam); }
};
using TWMChar = TWMKey;
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;

struct TWMMouse : TMessageView {
    using TMessageView::TMessageView;
    WPARAM Keys() const { return Message.WParam; }
    // Signed, because a captured mouse can be left of or above the client area: a low word of
    // 0xFFFB means -5, where a WORD would read 65531.
    SHORT XPos() const { return static_cast<SHORT>(Message.LParamLo()); }
    SHORT YPos() const { return static_cast<SHORT>(Message.LParamHi()); }
    TPoint Pos() const { return {XPos(), YPos()}; }
};

struct TWMMouseWheel : TMessageView {
    using TMessageView::TMessageView;
    WORD Keys() const { return Message.WParamLo(); }
    // Signed as well: a high word of 0xFF88 is -120, a turn towards the user.
    SHORT WheelDelta() const { return static_cast<SHORT>(Message.WParamHi()); }
    // Convert these before comparing them with the positions of TWMMouse, which are relative to
    // the client area.
    SHORT XPos() const { return static_cast<SHORT>(Message.LParamLo()); }   // screen
    SHORT YPos() const { return static_cast<SHORT>(Message.LParamHi()); }
};

struct TWMScroll : TMessageView {
    using TMessageView::TMessageView;
    SHORT ScrollCode() const { return static_cast<SHORT>(Message.WParamLo()); }
    // Only 16 bits travel in the message, so a position above 32767 turns negative: 40000 arrives
    // as -25536.
    SHORT Pos() const { return static_cast<SHORT>(Message.WParamHi()); }
    // Null when the window's own scroll bar sent the message and not a scroll bar control.
    HWND ScrollBar() const { return reinterpret_cast<HWND>(Message.LParam); }
};

struct TWMSize : TMessageView {
    using TMessageView::TMessageView;
    WPARAM SizeType() const { return Message.WParam; }
    WORD Width() const { return Message.LParamLo(); }
    WORD Height() const { return Message.LParamHi(); }
};

struct TWMMove : TMessageView {
    using TMessageView::TMessageView;
    // Signed, since a window can lie left of or above its parent's origin, while the sizes in
    // TWMSize stay unsigned.
    SHORT XPos() const { return static_cast<SHORT>(Message.LParamLo()); }
    SHORT YPos() const { return static_cast<SHORT>(Message.LParamHi()); }
};

// WM_SETFOCUS: the window that lost the focus; WM_KILLFOCUS: the one receiving it.
struct TWMFocus : TMessageView {
    using TMessageView::TMessageView;
    // May be null, when no window lost the focus or none receives it.
    HWND FocusedWnd() const { return reinterpret_cast<HWND>(Message.WParam); }
};
using TWMSetFocus = TWMFocus;
using TWMKillFocus = TWMFocus;

struct TWMSetCursor : TMessageView {
    using TMessageView::TMessageView;
    HWND CursorWnd() const { return reinterpret_cast<HWND>(Message.WParam); }
    // Signed because some hit codes are below zero, such as HTTRANSPARENT at -1.
    SHORT HitTest() const { return static_cast<SHORT>(Message.LParamLo()); }
    WORD MouseMsg() const { return Message.LParamHi(); }
};

struct TWMNCHitTest : TMessageView {
    using TMessageView::TMessageView;
    SHORT XPos() const { return static_cast<SHORT>(Message.LParamLo()); }
    SHORT YPos() const { return static_cast<SHORT>(Message.LParamHi()); }
    // In screen coordinates; a monitor left of the primary one gives negative values.
    TPoint Pos() const { return {XPos(), YPos()}; }
};

struct TWMTimer : TMessageView {
    using TMessageView::TMessageView;
    UINT_PTR TimerID() const { return Message.WParam; }
};

struct TWMCommand : TMessageView {
    using TMessageView::TMessageView;
    WORD ItemID() const { return Message.WParamLo(); }
    WORD NotifyCode() const { return Message.WParamHi(); }
    // Null when the command comes from a menu or an accelerator and not from a control.
    HWND Ctl() const { return reinterpret_cast<HWND>(Message.LParam); }
};

struct TWMPaint : TMessageView {
    using TMessageView::TMessageView;
    void* DC() const { return reinterpret_cast<void*>(Message.WParam); }
};

struct TWMWindowPosMsg : TMessageView {
    using TMessageView::TMessageView;
    // Points at the sender's structure, so it is valid only while the message is handled; during
    // WM_WINDOWPOSCHANGING a write through it alters the move.
    WINDOWPOS* WindowPos() const { return reinterpret_cast<WINDOWPOS*>(Message.LParam); }
};

struct TWMActivate : TMessageView {
    using TMessageView::TMessageView;
    // The high word, which tells whether the window is minimized, is left out, so the value
    // compares directly with the WA_ constants.
    WORD Active() const { return Message.WParamLo(); }
    HWND ActiveWindow() const { return reinterpret_cast<HWND>(Message.LParam); }
};

using TWMNoParams = TMessageView;
using TWMGetDlgCode = TMessageView;
using TWMCancelMode = TMessageView;

// The block lies above WM_APP (0x8000) and below 0xC000, where registered window messages begin.
// Each number is a fixed offset, so a new message needs an offset of its own and must not shift
// the others.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_GOTFOCUS = CM_BASE + 2;
constexpr UINT CM_LOSTFOCUS = CM_BASE + 3;
constexpr UINT CM_CANCELMODE = CM_BASE + 4;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
// One letter away from CM_FONTCHANGE, which is a different message: this one is 0xB00E, the other
// 0xB026.
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_CTL3DCHANGED = CM_BASE + 16;
constexpr UINT CM_PARENTCTL3DCHANGED = CM_BASE + 17;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_MENUCHANGED = CM_BASE + 21;
constexpr UINT CM_APPKEYDOWN = CM_BASE + 22;
constexpr UINT CM_APPSYSCOMMAND = CM_BASE + 23;
constexpr UINT CM_BUTTONPRESSED = CM_BASE + 24;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_DESIGNHITTEST = CM_BASE + 28;
constexpr UINT CM_ICONCHANGED = CM_BASE + 29;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr UINT CM_INVOKEHELP = CM_BASE + 31;
constexpr UINT CM_WINDOWHOOK = CM_BASE + 32;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 36;
constexpr UINT CM_WININICHANGE = CM_BASE + 37;
constexpr UINT CM_FONTCHANGE = CM_BASE + 38;
constexpr UINT CM_TIMECHANGE = CM_BASE + 39;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr UINT CM_UIACTIVATE = CM_BASE + 41;
constexpr UINT CM_UIDEACTIVATE = CM_BASE + 42;
constexpr UINT CM_DOCWINDOWACTIVATE = CM_BASE + 43;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr UINT CM_GETDATALINK = CM_BASE + 45;
constexpr UINT CM_CHILDKEY = CM_BASE + 46;
constexpr UINT CM_DRAG = CM_BASE + 47;
constexpr UINT CM_HINTSHOW = CM_BASE + 48;
constexpr UINT CM_DIALOGHANDLE = CM_BASE + 49;
// A control answers with a nonzero Result to count as a tool control; TOleForm asks this before it
// hides one.
constexpr UINT CM_ISTOOLCONTROL = CM_BASE + 50;
constexpr UINT CM_RECREATEWND = CM_BASE + 51;
constexpr UINT CM_INVALIDATE = CM_BASE + 52;
constexpr UINT CM_SYSFONTCHANGED = CM_BASE + 53;
constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;
constexpr UINT CM_CHANGED = CM_BASE + 55;
// The offsets jump here from 55 to 60, and further down from 61 to 67; the numbers are fixed, so
// the gaps must not be closed up.
constexpr UINT CM_BIDIMODECHANGED = CM_BASE + 60;
constexpr UINT CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
constexpr UINT CM_MOUSEWHEEL = CM_BASE + 67;

// Adding the window message's own number keeps the two convertible: WM_COMMAND is 0x0111, so
// CN_COMMAND is 0xBD11. The base lies above the last CM_ number, 0xB043, so the ranges do not
// meet.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;

}  // namespace tarvex
