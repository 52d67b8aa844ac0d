// Moving and sizing a child window with the mouse: a press on a border or caption hit-test
// code starts it, the mouse moves or sizes the window while the button is down, releasing
// the button ends it, and Esc puts the window back where it was.
#include "VirtualKeys.h"
#include "WindowManager.h"

namespace tarvex {
namespace wm {

namespace {

struct TMoveSize {
    bool Active = false;
    HWND Wnd = nullptr;
    LRESULT Hit = HTCLIENT;
    TPoint Start;   // screen point of the press
    TRect Rect;     // the window's rectangle then, in its parent's client coordinates
};

TMoveSize& Track() {
    static TMoveSize t;
    return t;
}

void Apply(HWND Wnd, const TRect& R) {
    SetWindowPos(Wnd, nullptr, R.Left, R.Top, R.Width(), R.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void End(bool Restore) {
    auto& t = Track();
    if (!t.Active) return;
    t.Active = false;
    const HWND h = t.Wnd;
    if (Restore && Live(h)) Apply(h, t.Rect);
    if (GetCapture() == h) ReleaseCapture();
    if (Live(h)) SendMessage(h, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace

bool IsMoveSizeHit(LRESULT Hit) { return Hit == HTCAPTION || (Hit >= HTLEFT && Hit <= HTBOTTOMRIGHT); }

bool MoveSizeTrackActive(HWND Wnd) { return Track().Active && (!Wnd || Track().Wnd == Wnd); }

void MoveSizeTrackStart(TWnd* W, LRESULT Hit, TPoint ScreenPt) {
    auto& t = Track();
    if (t.Active || !IsMoveSizeHit(Hit)) return;
    const HWND h = W->Handle;
    t.Wnd = h;
    t.Hit = Hit;
    t.Start = ScreenPt;
    t.Rect = W->Rect;
    SendMessage(h, WM_ENTERSIZEMOVE, 0, 0);
    if (!Live(h)) return;
    SetCapture(h);
    t.Active = true;
}

bool MoveSizeTrackMouse(UINT Msg, TPoint ScreenPt) {
    auto& t = Track();
    if (!t.Active) return false;
    if (!Live(t.Wnd)) {
        t.Active = false;
        return false;
    }
    if (Msg == WM_LBUTTONUP) {
        End(false);
        return true;
    }
    if (Msg != WM_MOUSEMOVE) return true;   // other buttons are swallowed meanwhile
    const int dx = ScreenPt.X - t.Start.X, dy = ScreenPt.Y - t.Start.Y;
    TRect r = t.Rect;
    switch (t.Hit) {
    case HTCAPTION: r = Bounds(r.Left + dx, r.Top + dy, r.Width(), r.Height()); break;
    case HTLEFT: r.Left += dx; break;
    case HTRIGHT: r.Right += dx; break;
    case HTTOP: r.Top += dy; break;
    case HTBOTTOM: r.Bottom += dy; break;
    case HTTOPLEFT: r.Left += dx, r.Top += dy; break;
    case HTTOPRIGHT: r.Right += dx, r.Top += dy; break;
    case HTBOTTOMLEFT: r.Left += dx, r.Bottom += dy; break;
    case HTBOTTOMRIGHT: r.Right += dx, r.Bottom += dy; break;
    default: break;
    }
    // A window is never sized below one pixel; the edge that moves stops there.
    const bool leftEdge = t.Hit == HTLEFT || t.Hit == HTTOPLEFT || t.Hit == HTBOTTOMLEFT;
    const bool topEdge = t.Hit == HTTOP || t.Hit == HTTOPLEFT || t.Hit == HTTOPRIGHT;
    if (r.Width() < 1) {
        if (leftEdge) r.Left = r.Right - 1;
        else r.Right = r.Left + 1;
    }
    if (r.Height() < 1) {
        if (topEdge) r.Top = r.Bottom - 1;
        else r.Bottom = r.Top + 1;
    }
    Apply(t.Wnd, r);
    return true;
}

bool MoveSizeTrackKey(WORD Key, bool Down) {
    if (!Track().Active) return false;
    if (Down && Key == VK_ESCAPE) End(true);
    return true;   // the keyboard belongs to the loop until it ends
}

void MoveSizeTrackCancel() { End(true); }

}  // namespace wm
}  // namespace tarvex
