// The message queue: sent and posted messages, input turned into messages, WM_QUIT,
// WM_PAINT and WM_TIMER, message loops and timers.
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "Clock.h"
#include "Cursors.h"
#include "WindowManager.h"

namespace tarvex {
namespace wm {

namespace {

// Counts nested window and timer procedure calls and holds back the freeing of whatever sits in
// Graveyard until the outermost one has returned. SendMessage and DispatchMessage put one on the
// stack before each call, so a procedure further up the stack does not lose an object it is still
// using.
struct TDispatchGuard {
    TDispatchGuard() { ++S().DispatchDepth; }
    ~TDispatchGuard() {
        auto& st = S();
        if (--st.DispatchDepth == 0 && !st.Graveyard.empty()) {
            // Emptied into a local first, so destructors that run at the closing brace and reach
            // Graveyard again find a valid, empty container and not one being destroyed.
            auto dead = std::move(st.Graveyard);
            st.Graveyard.clear();
        }
    }
};

// 0 until MainThreadId is first called. Atomic, because posting threads read it without a lock.
std::atomic<DWORD> GMainThread{0};

// Both bounds are inclusive, and 0/0 means no filter. Min = Max = WM_MOUSEMOVE therefore lets just
// that message through.
bool InRange(UINT Msg, UINT Min, UINT Max) {
    if (Min == 0 && Max == 0) return true;
    return Msg >= Min && Msg <= Max;
}

// A window filter takes the window and its children; (HWND)-1 takes thread messages only.
bool WindowMatches(HWND MsgWnd, HWND Filter) {
    if (!Filter) return true;
    if (Filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return MsgWnd == nullptr;
    if (MsgWnd == Filter) return true;
    TWnd* f = Find(Filter);
    TWnd* m = Find(MsgWnd);
    return f && m && IsDescendant(f, m);
}

// System messages whose parameters point at memory of the sender.
bool CarriesPointer(UINT Msg) {
    // A posted message is read after the poster has moved on, when such memory may be gone.
    // PostMessage and PostThreadMessage therefore refuse these; SendMessage takes them, since it
    // runs the procedure before it returns.
    switch (Msg) {
        case WM_CREATE: case WM_NCCREATE: case WM_SETTEXT: case WM_GETTEXT:
        case WM_NCCALCSIZE: case WM_WINDOWPOSCHANGING: case WM_WINDOWPOSCHANGED:
        case WM_GETMINMAXINFO: case WM_STYLECHANGING: case WM_STYLECHANGED:
        case WM_DRAWITEM: case WM_MEASUREITEM: case WM_NOTIFY: case WM_MOVING:
        case 0x002D /*WM_DELETEITEM*/: case 0x0039 /*WM_COMPAREITEM*/: case 0x004A /*WM_COPYDATA*/:
        case 0x0214 /*WM_SIZING*/:
            return true;
    }
    return false;
}

WORD Modifiers(const BYTE* Keys) {
    WORD mk = 0;
    if (Keys[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
    if (Keys[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
    if (Keys[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
    if (Keys[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
    if (Keys[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
    return mk;
}

void SetKey(BYTE* Keys, WORD Vk, bool Down) {
    if (Down) {
        // The toggle bit flips on the change from up to down alone, so auto-repeat leaves it as it
        // is. From 0x00: press gives 0x81, a repeat keeps 0x81, release gives 0x01, the next press
        // 0x80.
        if (!(Keys[Vk] & 0x80)) Keys[Vk] ^= 0x01;
        Keys[Vk] |= 0x80;
    } else {
        Keys[Vk] &= ~0x80;
    }
}

// Left/right variants keep the generic modifier in step.
void ApplyKey(BYTE* Keys, WORD Vk, bool Down) {
    SetKey(Keys, Vk, Down);
    auto pair = [&](WORD a, WORD b, WORD generic) {
        // Runs after the key's own byte is set. With both Shift keys held, releasing the left one
        // leaves VK_SHIFT down because the right one still has 0x80.
        if (Vk == a || Vk == b) SetKey(Keys, generic, (Keys[a] & 0x80) || (Keys[b] & 0x80));
    };
    pair(VK_LSHIFT, VK_RSHIFT, VK_SHIFT);
    pair(VK_LCONTROL, VK_RCONTROL, VK_CONTROL);
    pair(VK_LMENU, VK_RMENU, VK_MENU);
}

WORD ButtonKey(TInputMouseButton b) {
    return b == imbLeft ? VK_LBUTTON : b == imbRight ? VK_RBUTTON : VK_MBUTTON;
}

UINT ButtonMessage(TInputMouseButton b, bool Down) {
    switch (b) {
        case imbLeft: return Down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case imbRight: return Down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        default: return Down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
}

// Set by Cook and read by TranslateMessage, which strips it from the character message it posts.
// It uses one of the bits that Win32 reserves in a key message's lParam.
constexpr LPARAM kTextFollows = LPARAM(1) << 25;   // private: the key's text comes as WM_CHAR

// Messages made from input but not yet removed, because they were only peeked at or did not match
// the filter. Allocated once and never deleted, so it stays usable while static objects are
// destroyed at exit.
std::deque<MSG>& Cooked() {
    static std::deque<MSG>* q = new std::deque<MSG>;
    return *q;
}

// Turns the oldest raw input event into a message; false when it made none.
bool Cook() {
    // Input must not be empty; Fetch checks that. The event is popped before anything else, since
    // the messages sent below may run a nested message loop that would otherwise meet the same
    // event again.
    auto& st = S();
    TRawInput r = st.Input.front();
    st.Input.pop_front();
    MSG m;
    m.time = r.Time;
    m.pt = st.CursorPos;
    switch (r.Kind) {
        case rkKey: {
            // Read before ApplyKey overwrites it: it becomes the "was down before" bit of lParam.
            // The key state is updated even when the event then yields no message.
            bool wasDown = (st.KeyState[r.Key] & 0x80) != 0;
            ApplyKey(st.KeyState, r.Key, r.Down);
            if (MoveSizeTrackActive(nullptr) && MoveSizeTrackKey(r.Key, r.Down)) return false;
            HWND target = st.Focus ? st.Focus : st.Active;
            if (!target || !Live(target)) return false;
            // Ctrl+Alt does not count as Alt, so AltGr combinations stay ordinary key messages.
            // Keys also go out as system keys when no window has the focus and the active window
            // gets them.
            bool alt = (st.KeyState[VK_MENU] & 0x80) && !(st.KeyState[VK_CONTROL] & 0x80);
            bool sys = alt || !st.Focus || r.Key == VK_F10 || r.Key == VK_MENU;
            m.hwnd = target;
            m.message = r.Down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
            m.wParam = r.Key;
            LPARAM lp = 1;
            if (alt) lp |= LPARAM(1) << 29;
            // Bit 30 is the previous state and bit 31 the release. Without Alt or following text,
            // a first press gives 0x00000001, a repeat 0x40000001 and a release 0xC0000001.
            if (r.Down ? wasDown : true) lp |= LPARAM(1) << 30;
            if (!r.Down) lp |= LPARAM(1) << 31;
            if (r.TextFollows) lp |= kTextFollows;
            m.lParam = lp;
            break;
        }
        case rkChar: {
            HWND target = st.Focus ? st.Focus : st.Active;
            if (!target || !Live(target)) return false;
            m.hwnd = target;
            m.message = WM_CHAR;
            m.wParam = r.Char;
            m.lParam = 1;
            break;
        }
        case rkMove:
        case rkButton:
        case rkWheel: {
            // The position moves when the event is cooked, not when it is queued, so GetCursorPos
            // agrees with the message being read. m.pt was filled from the old position above and
            // has to be set again.
            st.CursorPos = r.Pt;
            m.pt = r.Pt;
            if (r.Kind == rkButton) ApplyKey(st.KeyState, ButtonKey(r.Button), r.Down);
            UINT msg = r.Kind == rkMove ? WM_MOUSEMOVE
                       : r.Kind == rkWheel ? (r.Horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL)
                                           : ButtonMessage(r.Button, r.Down);
            // While a scroll or a move/size drag is tracked on the capture window, it sees moves
            // and buttons first and may swallow them. The button's key state has been updated by
            // then.
            if (r.Kind != rkWheel && ScrollTrackActive(st.Capture) && ScrollTrackMouse(msg, r.Pt))
                return false;
            if (r.Kind != rkWheel && MoveSizeTrackActive(st.Capture) && MoveSizeTrackMouse(msg, r.Pt))
                return false;
            if (r.Kind == rkWheel) {
                // The wheel follows the focus, not the pointer; the window under the pointer is
                // used only when nothing has the focus.
                HWND target = st.Focus ? st.Focus : nullptr;
                if (!target) {
                    TWnd* w = WindowFromScreenPoint(r.Pt, nullptr);
                    target = w ? w->Handle : nullptr;
                }
                if (!target) return false;
                m.hwnd = target;
                m.message = msg;
                // The casts keep the sign within the high word: a delta of -120 becomes 0xFF88,
                // which the receiver reads back as a SHORT.
                m.wParam = MAKEWPARAM(Modifiers(st.KeyState), static_cast<WORD>(static_cast<SHORT>(r.Delta)));
                m.lParam = PointToLParam(r.Pt);
                return Cooked().push_back(m), true;
            }
            TWnd* w = nullptr;
            LRESULT hit = HTCLIENT;
            // A capture window takes the event without a hit test or a check for disabled windows;
            // hit stays HTCLIENT.
            if (TWnd* cap = Live(st.Capture)) {
                w = cap;
            } else {
                w = WindowFromScreenPoint(r.Pt, nullptr, r.Over);
                // A window that answers HTTRANSPARENT passes the event to its parent. Each
                // WM_NCHITTEST may destroy the window, so w is looked up again through its handle,
                // and the event is dropped if it is gone.
                while (w) {
                    HWND h = w->Handle;
                    hit = SendMessage(h, WM_NCHITTEST, 0, PointToLParam(r.Pt));
                    if (!(w = Live(h))) return false;
                    if (hit != HTTRANSPARENT) break;
                    w = w->Parent;
                }
                if (!w) {
                    if (TWnd* t = Live(st.MouseTrackWnd)) {
                        st.MouseTrackWnd = nullptr;
                        PostMessage(t->Handle, WM_MOUSELEAVE, 0, 0);
                    }
                    return false;
                }
                // One disabled ancestor is enough to block the event, so the whole parent chain is
                // walked.
                for (TWnd* p = w; p; p = p->Parent)
                    if (p->Style & WS_DISABLED) {
                        if (r.Kind == rkButton && r.Down) MessageBeep(0);
                        return false;
                    }
            }
            HWND h = w->Handle;
            // The pointer has reached another window. The request is cleared before posting, so it
            // yields one WM_MOUSELEAVE. Fetch has already scanned Posted by now, so if the mouse
            // message made here matches its filter, that one is returned first.
            if (st.MouseTrackWnd && st.MouseTrackWnd != h) {
                HWND old = st.MouseTrackWnd;
                st.MouseTrackWnd = nullptr;
                if (Live(old)) PostMessage(old, WM_MOUSELEAVE, 0, 0);
            }
            bool client = st.Capture || hit == HTCLIENT;
            // A press outside the active top-level window asks the window first. MA_ACTIVATE
            // activates and goes on, MA_NOACTIVATE just goes on, and the two "eat" answers drop
            // the press. Either call may destroy the window, hence a Live check after each.
            if (r.Kind == rkButton && r.Down && !st.Capture) {
                TWnd* top = Root(w);
                if (top->Handle != st.Active && !top->MessageOnly) {
                    LRESULT ma = SendMessage(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->Handle),
                                             MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(msg)));
                    if (!Live(h)) return false;
                    if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) {
                        MouseActivate(w, hit, msg);
                        if (!Live(h)) return false;
                    }
                    if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
                }
            }
            // Capture is read again because the activation calls above may have changed it.
            // WM_SETCURSOR goes out before the mouse message is queued, and w is refreshed because
            // the procedure may have destroyed the window.
            if (!st.Capture) {
                SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h),
                            MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(msg)));
                if (!(w = Live(h))) return false;
            }
            if (r.Kind == rkButton && r.Down) {
                // In the client area the class must have CS_DBLCLKS; elsewhere it is not needed.
                // The second press must hit the same window with the same button, in time and
                // within 2 pixels on each axis. LastWasDouble stops a third press from pairing
                // with the second: four quick presses give down, double, down, double.
                bool dblAllowed = !client || (w->Class && (w->Class->Style & CS_DBLCLKS));
                bool isDouble = dblAllowed && !st.LastWasDouble && st.LastClickWnd == h &&
                                st.LastClickMsg == msg && r.Time - st.LastClickTime <= st.DoubleClickTime &&
                                std::abs(r.Pt.X - st.LastClickPt.X) <= 2 && std::abs(r.Pt.Y - st.LastClickPt.Y) <= 2;
                st.LastClickWnd = h;
                st.LastClickMsg = msg;
                st.LastClickTime = r.Time;
                st.LastClickPt = r.Pt;
                st.LastWasDouble = isDouble;
                // Changed only after LastClickMsg was stored, so that later presses compare
                // against the plain button-down message.
                if (isDouble) msg += 2;   // xBUTTONDOWN -> xBUTTONDBLCLK
            }
            m.hwnd = h;
            if (client) {
                // Client messages carry client coordinates: a point at (110,70) with the client
                // origin at (100,50) gives (10,20). Under capture they can be negative.
                TPoint co = ClientOrigin(w);
                m.message = msg;
                m.wParam = Modifiers(st.KeyState);
                m.lParam = PointToLParam({r.Pt.X - co.X, r.Pt.Y - co.Y});
            } else {
                // The non-client mouse messages run in the same order as the client ones, so
                // shifting the base is enough: WM_LBUTTONDOWN 0x201 - 0x200 + 0xA0 = 0xA1,
                // WM_NCLBUTTONDOWN. These carry the hit code and screen coordinates.
                m.message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
                m.wParam = static_cast<WPARAM>(hit);
                m.lParam = PointToLParam(r.Pt);
            }
            break;
        }
    }
    Cooked().push_back(m);
    return true;
}

bool PaintOrTimerWanted(UINT Min, UINT Max, UINT Msg) { return InRange(Msg, Min, Max); }

bool FetchTimer(MSG& Msg, HWND Filter, UINT Min, UINT Max, bool Remove) {
    auto& st = S();
    uint64_t now = ClockMs();
    // Of the due timers that pass the filter, the one waiting longest wins; on a tie, the earlier
    // entry.
    TTimer* best = nullptr;
    for (auto& t : st.Timers) {
        if (t.Due > now) continue;
        UINT m = t.System ? WM_SYSTIMER : WM_TIMER;
        if (!InRange(m, Min, Max) || !WindowMatches(t.Wnd, Filter)) continue;
        if (!best || t.Due < best->Due) best = &t;
    }
    if (!best) return false;
    Msg = MSG{};
    Msg.hwnd = best->Wnd;
    Msg.message = best->System ? WM_SYSTIMER : WM_TIMER;
    Msg.wParam = best->Id;
    Msg.lParam = reinterpret_cast<LPARAM>(best->Proc);
    Msg.time = static_cast<DWORD>(now);
    Msg.pt = st.CursorPos;
    // Counted from now, not from the old due time, so missed ticks are not made up. A 100 ms timer
    // due at 1000 but fetched at 1350 yields one message and is next due at 1450. A peek without
    // removal leaves it due.
    if (Remove) best->Due = now + best->Elapse;
    return true;
}

// Order of service: posted messages, input, WM_QUIT, WM_PAINT, timers. A later source is reached
// only when the earlier ones hold nothing that matches the filter.
bool Fetch(MSG& Msg, HWND Filter, UINT Min, UINT Max, UINT Flags) {
    auto& st = S();
    bool remove = (Flags & PM_REMOVE) != 0;
    GetDisplay().WaitEvents(0);
    {
        std::lock_guard<std::mutex> lock(st.QueueLock);
        for (auto it = st.Posted.begin(); it != st.Posted.end();) {
            // Windows may die after a message was posted, and posts from other threads were not
            // checked at all, so messages for dead windows are discarded here.
            if (it->hwnd && !Live(it->hwnd)) { it = st.Posted.erase(it); continue; }
            if (WindowMatches(it->hwnd, Filter) && InRange(it->message, Min, Max)) {
                Msg = *it;
                if (remove) st.Posted.erase(it);
                return true;
            }
            ++it;
        }
    }
    // Raw events are cooked one at a time and only while Cooked is empty, so KeyState does not run
    // ahead of the messages the program has read. QueueLock must not be held here: Cook may post
    // messages, and PostToQueue takes the same non-recursive mutex.
    for (;;) {
        auto& cooked = Cooked();
        for (auto it = cooked.begin(); it != cooked.end();) {
            if (!Live(it->hwnd)) { it = cooked.erase(it); continue; }
            if (WindowMatches(it->hwnd, Filter) && InRange(it->message, Min, Max)) {
                Msg = *it;
                if (remove) cooked.erase(it);
                return true;
            }
            ++it;
        }
        if (!cooked.empty() || st.Input.empty()) break;
        Cook();
    }
    {
        std::lock_guard<std::mutex> lock(st.QueueLock);
        // The quit request ignores the filter, so a filtered loop ends too. It is not consumed by
        // a peek without PM_REMOVE.
        if (st.QuitPosted) {
            Msg = MSG{};
            Msg.message = WM_QUIT;
            Msg.wParam = static_cast<WPARAM>(st.QuitCode);
            Msg.time = static_cast<DWORD>(ClockMs());
            if (remove) st.QuitPosted = false;
            return true;
        }
    }
    if (PaintOrTimerWanted(Min, Max, WM_PAINT) && FindPaintWindow(Filter, Msg)) return true;
    if (FetchTimer(Msg, Filter, Min, Max, remove)) return true;
    return false;
}

// Milliseconds until the next timer, or -1 without timers.
int NextTimerDelay() {
    auto& st = S();
    if (st.Timers.empty()) return -1;
    uint64_t now = ClockMs();
    uint64_t due = UINT64_MAX;
    for (auto& t : st.Timers) due = std::min(due, t.Due);
    // An overdue timer gives 0, and longer waits are capped to fit an int.
    return due <= now ? 0 : static_cast<int>(std::min<uint64_t>(due - now, 0x7FFFFFFF));
}

void WaitForSomething() {
    FlushPresent();
    int delay = NextTimerDelay();
    // With a manual clock, time is moved straight to the next timer and not slept through: a timer
    // due in 250 ms advances the clock by 250, and the caller's next Fetch finds it due. Anything
    // already queued rules out the jump, as it has to be handled at the earlier time.
    if (IsManualClock() && delay > 0) {
        bool other;
        {
            std::lock_guard<std::mutex> lock(S().QueueLock);
            other = !S().Posted.empty() || S().QuitPosted;
        }
        if (!other && S().Input.empty() && Cooked().empty()) {
            AdvanceClock(static_cast<uint64_t>(delay));
            return;
        }
    }
    GetDisplay().WaitEvents(delay);
}

}  // namespace

void Wake() { GetDisplay().Wake(); }

// Setting the same window and id again rearms the timer in place. The System mark keeps it apart
// from a program timer with the same id, which SetTimer and KillTimer handle separately.
UINT_PTR SetSystemTimer(HWND Wnd, UINT_PTR Id, UINT Elapse) {
    auto& st = S();
    for (auto& t : st.Timers)
        if (t.System && t.Wnd == Wnd && t.Id == Id) {
            t.Elapse = Elapse;
            t.Due = ClockMs() + Elapse;
            return Id;
        }
    TTimer t;
    t.Wnd = Wnd;
    t.Id = Id;
    t.Elapse = Elapse;
    t.Due = ClockMs() + Elapse;
    t.System = true;
    st.Timers.push_back(t);
    return Id;
}

void KillSystemTimer(HWND Wnd, UINT_PTR Id) {
    auto& v = S().Timers;
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](const TTimer& t) { return t.System && t.Wnd == Wnd && t.Id == Id; }),
            v.end());
}

// Removes system and program timers alike.
void KillWindowTimers(HWND Wnd) {
    auto& v = S().Timers;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const TTimer& t) { return t.Wnd == Wnd; }), v.end());
}

// Only cooked messages have a target window. Raw events get theirs in Cook, and Fetch discards
// posted messages once the window is no longer live.
void DropWindowInput(HWND Wnd) {
    auto& c = Cooked();
    c.erase(std::remove_if(c.begin(), c.end(), [&](const MSG& m) { return m.hwnd == Wnd; }), c.end());
}

}  // namespace wm

using namespace wm;

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    TWnd* w = Find(Wnd);
    if (!w || !w->Proc) return 0;
    // Copied because the procedure may replace itself or destroy the window; w is not touched
    // after the call. The count is declared after the guard, so InSend drops before the guard
    // frees anything.
    WNDPROC proc = w->Proc;
    TDispatchGuard guard;
    struct TSendCount {
        TSendCount() { ++S().InSend; }
        ~TSendCount() { --S().InSend; }
    } count;
    return proc(Wnd, Msg, wParam, lParam);
}

BOOL InSendMessage() { return S().InSend > 0 ? TRUE : FALSE; }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }

// The first thread to ask becomes the main thread for good, so the first call, direct or through a
// post or peek, has to come from the user-interface thread. If two threads race, the exchange lets
// one win and both return that id.
DWORD MainThreadId() {
    DWORD id = GMainThread.load();
    if (!id) {
        DWORD me = GetCurrentThreadId();
        GMainThread.compare_exchange_strong(id, me);
        return GMainThread.load();
    }
    return id;
}

static BOOL PostToQueue(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto& st = S();
    MSG m;
    m.hwnd = Wnd;
    m.message = Msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(ClockMs());
    // The cursor position is the user-interface thread's to read.
    const bool mainThread = GetCurrentThreadId() == MainThreadId();
    if (mainThread) m.pt = st.CursorPos;
    {
        std::lock_guard<std::mutex> lock(st.QueueLock);
        st.Posted.push_back(m);
    }
    // The main thread cannot be asleep in a wait while it is posting, so only other threads need
    // to wake it. The lock is released by then.
    if (!mainThread) Wake();
    return TRUE;
}

BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (CarriesPointer(Msg)) return FALSE;
    // Only the main thread looks the window up; for other threads Fetch makes the check when it
    // reads the message.
    if (Wnd && GetCurrentThreadId() == MainThreadId() && !Live(Wnd)) return FALSE;
    return PostToQueue(Wnd, Msg, wParam, lParam);
}

BOOL PostThreadMessage(DWORD ThreadId, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (ThreadId != MainThreadId() || CarriesPointer(Msg)) return FALSE;
    // Thread messages have no window and DispatchMessage ignores them, so the loop that reads them
    // must act on them itself.
    return PostToQueue(nullptr, Msg, wParam, lParam);
}

void PostQuitMessage(int ExitCode) {
    auto& st = S();
    std::lock_guard<std::mutex> lock(st.QueueLock);
    // A flag and not a queue entry, so messages already posted are still delivered first. A second
    // call replaces the exit code.
    st.QuitPosted = true;
    st.QuitCode = ExitCode;
}

BOOL PeekMessage(MSG& Msg, HWND Wnd, UINT FilterMin, UINT FilterMax, UINT RemoveFlags) {
    MainThreadId();
    if (!Fetch(Msg, Wnd, FilterMin, FilterMax, RemoveFlags)) return FALSE;
    // Only a removed message updates what GetMessageTime and GetMessagePos report.
    if (RemoveFlags & PM_REMOVE) {
        S().LastMessageTime = Msg.time;
        S().LastMessagePos = Msg.pt;
    }
    return TRUE;
}

BOOL GetMessage(MSG& Msg, HWND Wnd, UINT FilterMin, UINT FilterMax) {
    MainThreadId();
    for (;;) {
        // A wait may end without a matching message, hence the loop. It returns FALSE for WM_QUIT
        // alone.
        if (PeekMessage(Msg, Wnd, FilterMin, FilterMax, PM_REMOVE)) return Msg.message != WM_QUIT;
        WaitForSomething();
    }
}

BOOL WaitMessage() {
    MSG m;
    // Nothing is removed, so the caller still finds the message. After one wait this returns even
    // if nothing arrived.
    if (Fetch(m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
    WaitForSomething();
    return TRUE;
}

namespace {

// The character a key types on a US layout, 0 when none.
WideChar KeyToChar(WORD Vk, const BYTE* Keys, bool Sys) {
    bool shift = Keys[VK_SHIFT] & 0x80;
    bool ctrl = Keys[VK_CONTROL] & 0x80;
    bool alt = Keys[VK_MENU] & 0x80;
    bool caps = Keys[VK_CAPITAL] & 0x01;
    // Ctrl with a letter gives its control character: Ctrl+C is 'C' - 'A' + 1 = 3. With Alt held
    // as well, the key types as if neither were down.
    if (ctrl && !alt) {
        if (Vk >= 'A' && Vk <= 'Z') return static_cast<WideChar>(Vk - 'A' + 1);
        switch (Vk) {
            case VK_OEM_4: return 27;
            case VK_OEM_5: return 28;
            case VK_OEM_6: return 29;
            case VK_RETURN: return 10;
            case VK_BACK: return 127;
            case VK_ESCAPE: return 27;
            case VK_SPACE: return 32;
            case VK_CANCEL: return 3;
        }
        return 0;
    }
    // Shift and Caps Lock cancel each other out. Letter key codes equal the ASCII capitals, so
    // adding 32 gives the small letter: 65 becomes 97.
    if (Vk >= 'A' && Vk <= 'Z') return static_cast<WideChar>((shift != caps) ? Vk : Vk + 32);
    if (Vk >= '0' && Vk <= '9') {
        static const char shifted[] = ")!@#$%^&*(";
        return static_cast<WideChar>(shift ? shifted[Vk - '0'] : Vk);
    }
    if (Vk >= VK_NUMPAD0 && Vk <= VK_NUMPAD9) return static_cast<WideChar>('0' + Vk - VK_NUMPAD0);
    switch (Vk) {
        case VK_SPACE: return u' ';
        case VK_RETURN: return 13;
        case VK_BACK: return 8;
        case VK_TAB: return 9;
        case VK_ESCAPE: return 27;
        case VK_MULTIPLY: return u'*';
        case VK_ADD: return u'+';
        case VK_SUBTRACT: return u'-';
        case VK_DECIMAL: return u'.';
        case VK_DIVIDE: return u'/';
        case VK_OEM_1: return shift ? u':' : u';';
        case VK_OEM_PLUS: return shift ? u'+' : u'=';
        case VK_OEM_COMMA: return shift ? u'<' : u',';
        case VK_OEM_MINUS: return shift ? u'_' : u'-';
        case VK_OEM_PERIOD: return shift ? u'>' : u'.';
        case VK_OEM_2: return shift ? u'?' : u'/';
        case VK_OEM_3: return shift ? u'~' : u'`';
        case VK_OEM_4: return shift ? u'{' : u'[';
        case VK_OEM_5: return shift ? u'|' : u'\\';
        case VK_OEM_6: return shift ? u'}' : u']';
        case VK_OEM_7: return shift ? u'"' : u'\'';
    }
    (void)Sys;
    return 0;
}

}  // namespace

BOOL TranslateMessage(const MSG& Msg) {
    if (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) return FALSE;
    WideChar ch = KeyToChar(static_cast<WORD>(Msg.wParam), S().KeyState, Msg.message == WM_SYSKEYDOWN);
    if (!ch) return FALSE;
    // Keys whose text the display sends separately only make their control characters.
    if ((Msg.lParam & kTextFollows) && ch >= 32 && ch != 127) return FALSE;
    if (Msg.message == WM_SYSKEYDOWN && !(S().KeyState[VK_MENU] & 0x80)) return FALSE;
    // Posted messages are read before input, so the character arrives ahead of the next key.
    PostToQueue(Msg.hwnd, Msg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, Msg.lParam & ~kTextFollows);
    return TRUE;
}

LRESULT DispatchMessage(const MSG& Msg) {
    if (Msg.message == WM_TIMER && Msg.lParam) {
        // Only a procedure given to SetTimer for this very timer is called.
        for (auto& t : S().Timers)
            if (!t.System && t.Wnd == Msg.hwnd && t.Id == Msg.wParam &&
                reinterpret_cast<LPARAM>(t.Proc) == Msg.lParam) {
                // The procedure may set or kill timers, which changes the list being walked. It is
                // therefore copied first, and the function returns without touching the loop
                // again.
                TIMERPROC proc = t.Proc;
                TDispatchGuard guard;
                proc(Msg.hwnd, WM_TIMER, Msg.wParam, GetTickCount());
                return 0;
            }
        return 0;
    }
    // System timers drive scroll tracking and do not reach the window procedure.
    if (Msg.message == WM_SYSTIMER) {
        ScrollTrackTimer(Msg.hwnd);
        return 0;
    }
    if (!Msg.hwnd) return 0;
    TWnd* w = Live(Msg.hwnd);
    if (!w || !w->Proc) return 0;
    WNDPROC proc = w->Proc;
    TDispatchGuard guard;
    return proc(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
}

LONG GetMessageTime() { return static_cast<LONG>(S().LastMessageTime); }

DWORD GetMessagePos() {
    TPoint p = S().LastMessagePos;
    return MAKELONG(static_cast<WORD>(p.X), static_cast<WORD>(p.Y));
}

// 0 means there is work now, -1 that there is neither work nor a timer, otherwise the milliseconds
// to the next timer. It consumes nothing.
int MessageWaitTime() {
    auto& st = S();
    {
        std::lock_guard<std::mutex> lock(st.QueueLock);
        if (!st.Posted.empty() || st.QuitPosted) return 0;
    }
    MSG m;
    if (!st.Input.empty() || !Cooked().empty() || FindPaintWindow(nullptr, m)) return 0;
    return NextTimerDelay();
}

bool ProcessPendingMessages() {
    MSG m;
    while (PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // The quit flag was consumed by the peek, so it is set again for the outer message
            // loop to end as well.
            PostQuitMessage(static_cast<int>(m.wParam));
            FlushPresent();
            return false;
        }
        TranslateMessage(m);
        DispatchMessage(m);
    }
    FlushPresent();
    return true;
}

int DispatchDepth() { return S().DispatchDepth; }

// --- Timers ---------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND Wnd, UINT_PTR IdEvent, UINT Elapse, TIMERPROC TimerFunc) {
    auto& st = S();
    if (Wnd && !Live(Wnd)) return 0;
    // An interval of 1 ms becomes 10.
    Elapse = std::clamp<UINT>(Elapse, 10, 0x7FFFFFFF);
    uint64_t now = ClockMs();
    // A known window and id pair is rearmed in place, which keeps one timer per pair. Null with id
    // 0 asks for a new timer each time.
    if (Wnd || IdEvent) {
        for (auto& t : st.Timers)
            if (!t.System && t.Wnd == Wnd && t.Id == IdEvent) {
                t.Elapse = Elapse;
                t.Proc = TimerFunc;
                t.Due = now + Elapse;
                // 0 would mean failure, so a window timer with id 0 reports 1, although it stays
                // stored and is delivered as 0.
                return Wnd ? (IdEvent ? IdEvent : 1) : IdEvent;
            }
    }
    if (!Wnd) IdEvent = ++st.NextTimerId;
    TTimer t;
    t.Wnd = Wnd;
    t.Id = IdEvent;
    t.Elapse = Elapse;
    t.Proc = TimerFunc;
    t.Due = now + Elapse;
    st.Timers.push_back(t);
    return Wnd ? (IdEvent ? IdEvent : 1) : IdEvent;
}

BOOL KillTimer(HWND Wnd, UINT_PTR IdEvent) {
    auto& v = S().Timers;
    auto it = std::find_if(v.begin(), v.end(),
                           [&](const TTimer& t) { return !t.System && t.Wnd == Wnd && t.Id == IdEvent; });
    if (it == v.end()) return FALSE;
    v.erase(it);
    return TRUE;
}

// The cast wraps after about 49.7 days. Unsigned differences stay right across it: 16 - 0xFFFFFFF0
// is 32.
DWORD GetTickCount() { return static_cast<DWORD>(ClockMs()); }
DWORD timeGetTime() { return static_cast<DWORD>(ClockMs()); }
UINT GetDoubleClickTime() { return S().DoubleClickTime; }
BOOL SetDoubleClickTime(UINT Ms) {
    S().DoubleClickTime = Ms ? Ms : 500;
    return TRUE;
}

// --- Input entry points -----------------------------------------------------------------------

static void Queue(TRawInput r) {
    // Stamped on arrival, so a slow program does not stretch the time between two clicks. Input
    // has no lock, so these entry points belong on the thread that runs the message loop.
    r.Time = static_cast<DWORD>(ClockMs());
    S().Input.push_back(r);
}

void InputKey(WORD VirtKey, bool Down, bool TextFollows) {
    if (VirtKey == 0 || VirtKey > 0xFE) return;
    // AsyncKeyState changes at once, KeyState only when Cook reaches the event. That is the
    // difference between GetAsyncKeyState and GetKeyState.
    ApplyKey(S().AsyncKeyState, VirtKey, Down);
    TRawInput r;
    r.Kind = rkKey;
    r.Key = VirtKey;
    r.Down = Down;
    r.TextFollows = TextFollows;
    Queue(r);
}

void InputText(std::u16string_view Text) {
    // One event per UTF-16 unit, so a character outside the basic plane arrives as two WM_CHAR
    // messages.
    for (WideChar c : Text) {
        TRawInput r;
        r.Kind = rkChar;
        r.Char = c;
        Queue(r);
    }
}

void InputMouseMove(TPoint ScreenPoint, HWND Over) {
    TRawInput r;
    r.Kind = rkMove;
    r.Pt = ScreenPoint;
    r.Over = Over;
    Queue(r);
}

void InputMouseButton(TInputMouseButton Button, bool Down, TPoint ScreenPoint, HWND Over) {
    ApplyKey(S().AsyncKeyState, ButtonKey(Button), Down);
    TRawInput r;
    r.Kind = rkButton;
    r.Button = Button;
    r.Down = Down;
    r.Pt = ScreenPoint;
    r.Over = Over;
    Queue(r);
}

void InputMouseWheel(int Delta, TPoint ScreenPoint, bool Horizontal) {
    TRawInput r;
    r.Kind = rkWheel;
    r.Delta = Delta;
    r.Horizontal = Horizontal;
    r.Pt = ScreenPoint;
    Queue(r);
}

bool InputPending() { return !S().Input.empty() || !Cooked().empty(); }

// Drops both stages of input; posted messages and key states stay as they are.
void ClearInput() {
    S().Input.clear();
    Cooked().clear();
}

void InputCloseWindow(HWND Wnd) {
    if (Live(Wnd)) PostToQueue(Wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void InputWindowResized(HWND Wnd, int Width, int Height) {
    TWnd* w = Live(Wnd);
    if (!w || !w->IsTopLevel()) return;
    // A report of the size the window already has ends here, so a change that began in the program
    // does not set off another SetWindowPos.
    if (w->Rect.Width() == Width && w->Rect.Height() == Height) return;
    SetWindowPos(Wnd, nullptr, 0, 0, Width, Height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void InputWindowMoved(HWND Wnd, int X, int Y) {
    TWnd* w = Live(Wnd);
    if (!w || !w->IsTopLevel()) return;
    if (w->Rect.Left == X && w->Rect.Top == Y) return;
    SetWindowPos(Wnd, nullptr, X, Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SHORT GetKeyState(int VirtKey) {
    if (VirtKey < 0 || VirtKey > 255) return 0;
    BYTE b = S().KeyState[VirtKey];
    // A held key gives a negative SHORT; bit 0 is the toggle, so Caps Lock switched on and
    // released reads 1.
    return static_cast<SHORT>(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

SHORT GetAsyncKeyState(int VirtKey) {
    if (VirtKey < 0 || VirtKey > 255) return 0;
    return (S().AsyncKeyState[VirtKey] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetCursorPos(TPoint& Point) {
    Point = S().CursorPos;
    return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
    // Changes the stored position only: no mouse message is queued, and the next mouse event
    // overwrites it.
    S().CursorPos = {X, Y};
    return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT& Event) {
    auto& st = S();
    if (Event.dwFlags & TME_CANCEL) {
        if (st.MouseTrackWnd == Event.hwndTrack) st.MouseTrackWnd = nullptr;
        return TRUE;
    }
    if (!(Event.dwFlags & TME_LEAVE) || !Live(Event.hwndTrack)) return FALSE;
    // One window at a time, and for one leave only: Cook clears the request when it posts
    // WM_MOUSELEAVE, so the window must ask again.
    st.MouseTrackWnd = Event.hwndTrack;
    return TRUE;
}

void MessageBeep(UINT) {}
BOOL Beep(DWORD, DWORD) { return TRUE; }

}  // namespace tarvex
