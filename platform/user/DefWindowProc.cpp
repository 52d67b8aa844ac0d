// The default window procedure: what a window does with a message it leaves alone.
#include <algorithm>
#include <cstring>

#include "Cursors.h"
#include "Paint.h"
#include "WindowManager.h"

namespace tarvex {

using namespace wm;

// Messages sent from here run the window's own code, which may destroy the window and leave w
// dangling. A case that needs w after such a call must fetch it again with Live and stop when the
// answer is null. A window that is already gone, or a message without a case, gets 0.
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    TWnd* w = Live(Wnd);
    if (!w) return 0;
    switch (Msg) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // The title is stored directly, without a WM_SETTEXT. The TRUE below lets the creation
            // go on.
            if (cs && cs->lpszName) w->Text = cs->lpszName;
            return TRUE;
        }
        case WM_NCCALCSIZE: {
            auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            if (!p) return 0;
            TRect c;
            // The frame is computed for the proposed rectangle in rgrc[0].
            TRect saved = w->Rect;
            // ComputeClient works from w->Rect, so the proposed rectangle stands in for it during
            // the call and the real one is put back afterwards.
            w->Rect = p->rgrc[0];
            ComputeClient(w, c);
            w->Rect = saved;
            // The client area comes back relative to the window's corner: a proposed Left of 100
            // and a client Left of 4 give 104. The new rectangle is built in full before it is
            // assigned, so all four sums still read the proposed corner.
            p->rgrc[0] = {p->rgrc[0].Left + c.Left, p->rgrc[0].Top + c.Top, p->rgrc[0].Left + c.Right,
                          p->rgrc[0].Top + c.Bottom};
            return 0;
        }
        case WM_NCHITTEST: return DefaultHitTest(w, LParamToPoint(lParam));
        case WM_NCPAINT: PaintNonClient(w); return 0;
        case WM_NCACTIVATE:
            // WS_CAPTION is made of two bits, one of which is also the plain border style, so the
            // whole mask is compared.
            if (!w->Parent && (w->Style & WS_CAPTION) == WS_CAPTION) {
                w->NcDirty = true;
            }
            return TRUE;
        // The empty pair of calls still validates the update region; without it WM_PAINT would
        // keep coming.
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(Wnd, ps);
            EndPaint(Wnd, ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            // The 0 tells the sender that the background has not been erased.
            if (!w->Class || !w->Class->Background || !wParam) return 0;
            TRect r;
            GetClientRect(Wnd, r);
            FillRectWithClassBrush(reinterpret_cast<HDC>(wParam), r, w->Class->Background);
            return 1;
        }
        case WM_SETTEXT: {
            auto* text = reinterpret_cast<const WideChar*>(lParam);
            w->Text = text ? WideString(text) : WideString();
            if (!w->Parent && !w->MessageOnly) {
                GetDisplay().WindowTextChanged(Wnd, w->Text);
                if ((w->Style & WS_CAPTION) == WS_CAPTION) InvalidateWhole(w, true);
            }
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buf = reinterpret_cast<WideChar*>(lParam);
            if (!buf || wParam == 0) return 0;
            // wParam counts the terminating zero: with a text of 10 characters and a wParam of 5,
            // four are copied and 4 is returned.
            size_t n = std::min<size_t>(w->Text.size(), wParam - 1);
            std::memcpy(buf, w->Text.data(), n * sizeof(WideChar));
            buf[n] = 0;
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->Text.size());
        // A window that wants to ask first or refuse must handle WM_CLOSE itself, as the default
        // destroys it at once.
        case WM_CLOSE: DestroyWindow(Wnd); return 0;
        case WM_WINDOWPOSCHANGED: {
            auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (!wp) return 0;
            // WM_MOVE and WM_SIZE come from this case alone, so a window that handles
            // WM_WINDOWPOSCHANGED without passing it on gets neither from here. The position sent
            // is that of the client area's corner, not the window's.
            if (!(wp->flags & 0x1000 /*SWP_NOCLIENTMOVE*/))
                SendMessage(Wnd, WM_MOVE, 0,
                            MAKELPARAM(static_cast<WORD>(w->Rect.Left + w->Client.Left),
                                       static_cast<WORD>(w->Rect.Top + w->Client.Top)));
            // The WM_MOVE handler may have destroyed the window.
            if (!(w = Live(Wnd))) return 0;
            if (!(wp->flags & 0x0800 /*SWP_NOCLIENTSIZE*/))
                SendMessage(Wnd, WM_SIZE, (w->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                            MAKELPARAM(static_cast<WORD>(w->Client.Width()),
                                       static_cast<WORD>(w->Client.Height())));
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                TWnd* f = Find(GetFocus());
                // Focus that is already inside this window stays on the control that has it.
                if (!f || !IsDescendant(w, f)) SetFocus(Wnd);
            }
            return 0;
        case WM_MOUSEACTIVATE:
            if (w->Parent) {
                // The parent is asked first and its nonzero answer wins. As parents do the same by
                // default, the question climbs to the top before a window decides for itself.
                LRESULT r = SendMessage(w->Parent->Handle, WM_MOUSEACTIVATE, wParam, lParam);
                if (r) return r;
            }
            return (Root(w)->ExStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
        case WM_SETCURSOR: {
            if (w->Parent && (w->Style & WS_CHILD)) {
                if (SendMessage(w->Parent->Handle, WM_SETCURSOR, wParam, lParam)) return TRUE;
                // The parent's handler may have destroyed this window; TRUE then ends the search
                // for a cursor.
                if (!(w = Live(Wnd))) return TRUE;
            }
            // Hit codes can be negative, so the word is widened with its sign: 0xFFFE becomes -2
            // and not 65534.
            LRESULT hit = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
            switch (hit) {
                case HTCLIENT:
                    if (w->Class && w->Class->Cursor) { SetCursor(w->Class->Cursor); return TRUE; }
                    return FALSE;
                case HTLEFT: case HTRIGHT: SetCursor(LoadCursor(nullptr, IDC_SIZEWE)); return TRUE;
                case HTTOP: case HTBOTTOM: SetCursor(LoadCursor(nullptr, IDC_SIZENS)); return TRUE;
                case HTTOPLEFT: case HTBOTTOMRIGHT: SetCursor(LoadCursor(nullptr, IDC_SIZENWSE)); return TRUE;
                case HTTOPRIGHT: case HTBOTTOMLEFT: SetCursor(LoadCursor(nullptr, IDC_SIZENESW)); return TRUE;
                case HTERROR: MessageBeep(0); return FALSE;
                default: SetCursor(LoadCursor(nullptr, IDC_ARROW)); return TRUE;
            }
        }
        case WM_RBUTTONUP: {
            // A right button released asks the window for its context menu at the pointer.
            TPoint at = LParamToPoint(lParam);
            // WM_RBUTTONUP carries client coordinates, WM_CONTEXTMENU screen coordinates.
            ClientToScreen(Wnd, at);
            SendMessage(Wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Wnd), PointToLParam(at));
            return 0;
        }
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
        case WM_CONTEXTMENU:
            // What a child leaves alone climbs from parent to parent until one handles it or a
            // window without WS_CHILD is reached.
            if (w->Parent && (w->Style & WS_CHILD)) return SendMessage(w->Parent->Handle, Msg, wParam, lParam);
            return 0;
        case WM_NCLBUTTONDOWN:
            switch (static_cast<LRESULT>(wParam)) {
                case HTVSCROLL:
                case HTHSCROLL:
                    // The hit code travels in the low four bits of the command, which
                    // WM_SYSCOMMAND masks off before it compares.
                    SendMessage(Wnd, WM_SYSCOMMAND, (wParam == static_cast<WPARAM>(HTVSCROLL) ? SC_VSCROLL : SC_HSCROLL) |
                                static_cast<WPARAM>(wParam), lParam);
                    return 0;
                // Posted rather than sent, so that the window is not destroyed while it is still
                // handling this click.
                case HTCLOSE: PostMessage(Wnd, WM_SYSCOMMAND, SC_CLOSE, lParam); return 0;
                case HTCAPTION:
                    if (!w->Parent) SetActiveWindow(Wnd);
                    else MoveSizeTrackStart(w, HTCAPTION, LParamToPoint(lParam));
                    return 0;
            }
            // A child window that names a border moves or sizes with the mouse.
            if (w->Parent && IsMoveSizeHit(static_cast<LRESULT>(wParam)))
                MoveSizeTrackStart(w, static_cast<LRESULT>(wParam), LParamToPoint(lParam));
            return 0;
        case WM_NCLBUTTONDBLCLK:
            // The second of two quick presses arrives as a double click; treating it as a press
            // keeps fast clicks on a scroll bar from being lost.
            if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL))
                return DefWindowProc(Wnd, WM_NCLBUTTONDOWN, wParam, lParam);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits may hold extra information: 0xF077 is compared as 0xF070.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // WM_CLOSE is sent instead of destroying the window here, so its own handler
                    // can still refuse.
                    if (!(w->Class && (w->Class->Style & CS_NOCLOSE))) SendMessage(Wnd, WM_CLOSE, 0, 0);
                    return 0;
                case SC_VSCROLL:
                    ScrollTrackStart(w, SB_VERT, LParamToPoint(lParam));
                    return 0;
                case SC_HSCROLL:
                    ScrollTrackStart(w, SB_HORZ, LParamToPoint(lParam));
                    return 0;
            }
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Bit 29 of lParam says that Alt is held down. The command goes to the root window, so
            // Alt+F4 pressed in a child closes the whole top-level window.
            if (Msg == WM_SYSKEYDOWN && wParam == VK_F4 && (lParam & (LPARAM(1) << 29)))
                SendMessage(Root(w)->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            // The menu key and Shift+F10 ask for the context menu from the keyboard: at no
            // point, for the window to place it where its focus is.
            else if (wParam == VK_APPS || (wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000) &&
                                           !(GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000)))
                SendMessage(Wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Wnd), PointToLParam({-1, -1}));
            return 0;
        case WM_CANCELMODE:
            if (GetCapture() == Wnd) ReleaseCapture();
            return 0;
        case WM_SETREDRAW:
            // Only the flag changes; turning redrawing on again does not repaint, so the caller
            // has to invalidate the window.
            w->RedrawOff = wParam == 0;
            return 0;
        case WM_PRINT: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            if ((lParam & PRF_CHECKVISIBLE) && !IsWindowVisible(Wnd)) return 0;
            if (lParam & PRF_NONCLIENT) PaintNonClientTo(Wnd, dc);
            if (lParam & PRF_CLIENT) {
                TRect c = GetClientOffsetRect(Wnd);
                POINT old;
                // Client handlers draw from (0, 0), so the origin is moved by the client offset:
                // with an offset of (4, 24), their first pixel lands on (4, 24). The frame is
                // drawn before this because it uses window coordinates. The background must come
                // before the contents, and the caller gets its old origin back at the end.
                OffsetViewportOrgEx(dc, c.Left, c.Top, &old);
                if (lParam & PRF_ERASEBKGND) SendMessage(Wnd, WM_ERASEBKGND, wParam, 0);
                SendMessage(Wnd, WM_PRINTCLIENT, wParam, lParam);
                SetViewportOrgEx(dc, old.X, old.Y, nullptr);
            }
            return 0;
        }
        case WM_GETDLGCODE:
        case WM_GETFONT:
        case WM_SETFONT:
            return 0;
        case WM_QUIT:
            return 0;
    }
    return 0;
}

}  // namespace tarvex
