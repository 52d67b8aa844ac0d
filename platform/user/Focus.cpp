// Keyboard focus, window activation and mouse capture.
#include "WindowManager.h"

namespace tarvex {
namespace wm {

// Keeps the focus, active and capture handles of the shared state and sends the windows concerned
// their messages when one changes. A new handle is stored before the messages go out, and handles
// are looked up again afterwards, because a handler may destroy a window or move the state itself.
// SetFocus first activates the top-level window of its target, and SetActiveWindow drops a focus
// left outside the window it activated. When a window goes away or is hidden, its claims are
// released and another top-level window is sought.
void WindowGoingAway(TWnd* W) {
    auto& st = S();
    CaretWindowGoingAway(W);
    if (TWnd* f = Find(st.Focus); f && IsDescendant(W, f)) {
        HWND old = st.Focus;
        st.Focus = nullptr;
        SendMessage(old, WM_KILLFOCUS, 0, 0);
    }
    if (TWnd* c = Find(st.Capture); c && IsDescendant(W, c)) {
        // Tracking is cancelled while st.Capture still names the window, because both queries are
        // asked with that handle.
        if (ScrollTrackActive(st.Capture)) ScrollTrackCancel();
        if (MoveSizeTrackActive(st.Capture)) MoveSizeTrackCancel();
        HWND old = st.Capture;
        st.Capture = nullptr;
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
    if (TWnd* a = Find(st.Active); a && a == W) ActivateAfterHide(W);
    // A handler run by ActivateAfterHide may have made W active again, so the handle is cleared
    // here without further messages.
    if (TWnd* a = Find(st.Active); a && a == W) st.Active = nullptr;
    if (st.MouseTrackWnd == W->Handle) st.MouseTrackWnd = nullptr;
    if (st.LastClickWnd == W->Handle) st.LastClickWnd = nullptr;
}

void ActivateAfterHide(TWnd* W) {
    auto& st = S();
    auto usable = [&](TWnd* t) {
        return t && t != W && !t->Dead && !t->Destroying && !t->MessageOnly && t->Visible() &&
               !(t->Style & WS_DISABLED) && !(t->ExStyle & WS_EX_NOACTIVATE) && !(t->ExStyle & WS_EX_TOOLWINDOW);
    };
    // A usable owner wins over the z-order; otherwise the first usable entry of TopLevels, counted
    // from the front, is taken.
    TWnd* next = usable(W->Owner) ? W->Owner : nullptr;
    if (!next)
        for (TWnd* t : st.TopLevels)
            if (usable(t)) { next = t; break; }
    if (next) {
        SetActiveWindow(next->Handle);
        return;
    }
    HWND old = st.Active;
    if (!old) return;
    st.Active = nullptr;
    if (Live(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        if (Live(old)) SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    }
    // The focus is dropped only if the old window survived its messages and still contains it; a
    // handler may already have moved it elsewhere.
    if (TWnd* f = Find(st.Focus); f && Live(old) && IsDescendant(Find(old), f)) SetFocus(nullptr);
}

void MouseActivate(TWnd* Target, LRESULT, UINT) {
    TWnd* top = Root(Target);
    if (top->Handle == S().Active) return;
    SetActiveWindow(top->Handle);
}

}  // namespace wm

using namespace wm;

HWND SetFocus(HWND Wnd) {
    auto& st = S();
    HWND prev = st.Focus;
    if (!Wnd) {
        if (prev) {
            st.Focus = nullptr;
            if (Live(prev)) SendMessage(prev, WM_KILLFOCUS, 0, 0);
        }
        return prev;
    }
    TWnd* w = Live(Wnd);
    if (!w) return nullptr;
    if (Wnd == prev) return prev;
    TWnd* top = Root(w);
    if (top->Handle != st.Active && !top->MessageOnly) {
        SetActiveWindow(top->Handle);
        // Activation runs handlers that may destroy Wnd or give it the focus. It may also clear
        // the old focus, so prev is read again before anyone is told of a loss.
        if (!Live(Wnd)) return prev;
        if (st.Focus == Wnd) return prev;
        prev = st.Focus;
    }
    if (prev && Live(prev)) {
        // The focus has moved when the window losing it hears so: what it repaints at once
        // is drawn without the focus.
        st.Focus = Wnd;
        SendMessage(prev, WM_KILLFOCUS, reinterpret_cast<WPARAM>(Wnd), 0);
        if (st.Focus != Wnd) return prev;   // the handler moved the focus itself
    }
    if (!Live(Wnd)) {
        if (st.Focus == Wnd) st.Focus = nullptr;
        return prev;
    }
    st.Focus = Wnd;
    SendMessage(Wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(prev && Live(prev) ? prev : nullptr), 0);
    return prev;
}

HWND GetFocus() {
    HWND f = S().Focus;
    return Live(f) ? f : nullptr;
}

HWND SetActiveWindow(HWND Wnd) {
    auto& st = S();
    HWND old = st.Active;
    TWnd* w = Wnd ? Live(Wnd) : nullptr;
    // A dead handle is refused, while a null one goes on and deactivates the current window.
    if (Wnd && !w) return nullptr;
    if (w) w = Root(w);
    HWND target = w ? w->Handle : nullptr;
    if (target == old) return old;
    if (w && (w->MessageOnly || w->Destroying)) return old;
    st.Active = target;
    if (old && Live(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        if (Live(old)) SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(target));
    }
    // A handler has activated some other window, and that nested call sent its own messages, so
    // this one stops.
    if (st.Active != target) return old;
    if (!target) {
        SetFocus(nullptr);
        return old;
    }
    if (!Live(target)) return old;
    GetDisplay().WindowActivated(target);
    // Activation brings the window to the top of its kind.
    if (TWnd* t = Live(target)) {
        // The list runs from front to back with topmost windows first. With T topmost and B owning
        // D, activating B turns T, A, B, D into T, B, A, D here, and the owned step below then
        // makes it T, D, B, A.
        auto& list = st.TopLevels;
        if (!list.empty() && list.front() != t && !(t->ExStyle & WS_EX_TOPMOST)) {
            list.erase(std::remove(list.begin(), list.end(), t), list.end());
            auto it = list.begin();
            while (it != list.end() && ((*it)->ExStyle & WS_EX_TOPMOST)) ++it;
            list.insert(it, t);
        }
        // The windows it owns (tool windows, dialogs) stay above it.
        if (!(t->ExStyle & WS_EX_TOPMOST)) {
            std::vector<TWnd*> owned;
            for (TWnd* o : list)
                if (o->Owner == t && !(o->ExStyle & WS_EX_TOPMOST)) owned.push_back(o);
            for (TWnd* o : owned) list.erase(std::remove(list.begin(), list.end(), o), list.end());
            list.insert(std::find(list.begin(), list.end(), t), owned.begin(), owned.end());
        }
    }
    SendMessage(target, WM_NCACTIVATE, TRUE, 0);
    if (Live(target))
        SendMessage(target, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old && Live(old) ? old : nullptr));
    // Keys must not keep going to a window of the one that lost activation.
    TWnd* f = Find(st.Focus);
    TWnd* t = Live(target);
    if (f && t && st.Active == target && !IsDescendant(t, f)) SetFocus(nullptr);
    return old;
}

HWND GetActiveWindow() {
    HWND a = S().Active;
    return Live(a) ? a : nullptr;
}

BOOL SetForegroundWindow(HWND Wnd) {
    if (!Live(Wnd)) return FALSE;
    SetActiveWindow(Wnd);
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND Wnd) {
    auto& st = S();
    HWND old = st.Capture;
    if (!Live(Wnd)) return old;
    if (old == Wnd) return old;
    // Scroll tracking ends before the handle changes, so the old window is no longer tracking when
    // WM_CAPTURECHANGED reaches it.
    if (old && ScrollTrackActive(old)) ScrollTrackCancel();
    st.Capture = Wnd;
    if (old && Live(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Wnd));
    return old;
}

BOOL ReleaseCapture() {
    auto& st = S();
    HWND old = st.Capture;
    if (!old) return TRUE;
    if (ScrollTrackActive(old)) ScrollTrackCancel();
    st.Capture = nullptr;
    if (Live(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    HWND c = S().Capture;
    return Live(c) ? c : nullptr;
}

}  // namespace tarvex
