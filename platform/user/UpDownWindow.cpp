// The up-down window class.
#include "UpDownWindow.h"

#include <algorithm>
#include <string>

#include "../gdi/Gdi.h"
#include "ControlClass.h"
#include "../rtl/NumberText.h"
#include "../rtl/Strings.h"
#include "Paint.h"
#include "SysColors.h"
#include "User.h"

namespace tarvex {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;
// A held button steps at once, again after 400 ms and then every 100 ms.
constexpr UINT kFirstDelay = 400;
constexpr UINT kRepeatDelay = 100;
// Properties on the buddy window: the up-down that took over its arrow keys, and the window
// procedure to go back to.
constexpr const char16_t* kBuddyProp = u"TarvexUpDownBuddy";
constexpr const char16_t* kBuddyProc = u"TarvexUpDownBuddyProc";

LRESULT BuddyProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// One up-down window. The buddy's text can change without a message to this object, so Step and
// the position queries read it afresh through ReadBuddy, and WriteBuddy puts each new FPos back as
// text.
class TUpDown {
public:
    explicit TUpDown(HWND Wnd) : FWnd(Wnd) {}
    LRESULT Proc(UINT Msg, WPARAM wParam, LPARAM lParam);
    // One step in the direction of the up (right) button when Up; false when refused.
    bool Step(bool Up);
    void EndScroll();

private:
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(FWnd, GWL_STYLE)); }
    bool Horz() const { return (Style() & UDS_HORZ) != 0; }
    TRect Half(bool Up) const;
    int ReadBuddy(bool& Error) const;
    void WriteBuddy() const;
    void SetBuddy(HWND Buddy);
    void Place();
    // Into DC when given (WM_PAINT with a device context, as the class library sends it).
    void Paint(HDC Given);

    HWND FWnd;
    int FMin = 0, FMax = 100, FPos = 0, FBase = 10;
    HWND FBuddy = nullptr;
    int FPressed = 0;   // 1 up, -1 down
};

TRect TUpDown::Half(bool Up) const {
    TRect c;
    GetClientRect(FWnd, c);
    if (Horz()) {
        const int mid = c.Width() / 2;
        return Up ? TRect{mid, 0, c.Right, c.Bottom} : TRect{0, 0, mid, c.Bottom};
    }
    const int mid = c.Height() / 2;
    return Up ? TRect{0, 0, c.Right, mid} : TRect{0, mid, c.Right, c.Bottom};
}

// Without a buddy, or without UDS_SETBUDDYINT, FPos is the answer and no error. With them the text
// counts, less its commas: 1,234 gives 1234. Text that is no number sets Error and gives FPos.
int TUpDown::ReadBuddy(bool& Error) const {
    Error = false;
    if (!FBuddy || !(Style() & UDS_SETBUDDYINT)) return FPos;
    WideString t = GetWindowText(FBuddy);
    t.erase(std::remove(t.begin(), t.end(), u','), t.end());
    Integer v = 0;
    if (!TryStrToInt(t, v)) {
        Error = true;
        return FPos;
    }
    return v;
}

void TUpDown::WriteBuddy() const {
    if (!FBuddy || !(Style() & UDS_SETBUDDYINT)) return;
    // Widened before abs, because the lowest int has no positive int counterpart.
    std::string digits = std::to_string(std::abs(static_cast<long long>(FPos)));
    std::u16string s;
    if (FBase == 16) {
        char buf[32];
        // Hexadecimal shows the bit pattern, so -1 becomes 0xFFFFFFFF.
        std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(FPos));
        s = Utf8ToWide(buf);
    } else {
        for (size_t i = 0; i < digits.size(); ++i) {
            // A comma goes in where a multiple of three digits remains: 1234567 gets one with 6
            // and one with 3 left, 1,234,567. Testing i keeps 123 from starting with one.
            if (i > 0 && (digits.size() - i) % 3 == 0 && !(Style() & UDS_NOTHOUSANDS)) s.push_back(u',');
            s.push_back(char16_t(digits[i]));
        }
        if (FPos < 0) s.insert(s.begin(), u'-');
    }
    SetWindowText(FBuddy, s);
}

// Asks the parent with UDN_DELTAPOS, moves the position, writes the buddy and then reports the
// move as a scroll message, so the handler finds the new position and text in place.
bool TUpDown::Step(bool Up) {
    bool error = false;
    int pos = ReadBuddy(error);
    const int lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
    // Up adds 1 when FMax is at or above FMin and subtracts 1 when it is below: with FMin 100 and
    // FMax 0, up goes from 50 to 49.
    int delta = (Up == (FMax >= FMin)) ? 1 : -1;
    HWND parent = GetParent(FWnd);
    if (parent) {
        NMUPDOWN nm;
        nm.hdr.hwndFrom = FWnd;
        nm.hdr.idFrom = static_cast<UINT_PTR>(GetWindowLongPtr(FWnd, GWLP_ID));
        nm.hdr.code = UDN_DELTAPOS;
        nm.iPos = pos;
        nm.iDelta = delta;
        // A nonzero answer refuses the step; otherwise the parent may have changed iDelta, which
        // is read back below.
        if (SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm))) return false;
        if (!IsWindow(FWnd)) return false;
        delta = nm.iDelta;
    }
    int next = pos + delta;
    // Past an end the position lands on an end, with nothing carried over: in 0 to 100, 98 plus 5
    // gives 0 with UDS_WRAP and 100 without.
    if (next > hi) next = (Style() & UDS_WRAP) ? lo : hi;
    else if (next < lo) next = (Style() & UDS_WRAP) ? hi : lo;
    if (next == FPos && !error) return false;
    FPos = next;
    WriteBuddy();
    // The message has room for the low 16 bits only: 70000 arrives as 4464, and UDM_GETPOS32 gives
    // the whole position.
    if (parent)
        SendMessage(parent, Horz() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(FPos)),
                    reinterpret_cast<LPARAM>(FWnd));
    return true;
}

void TUpDown::EndScroll() {
    if (HWND parent = GetParent(FWnd))
        SendMessage(parent, Horz() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(FPos)),
                    reinterpret_cast<LPARAM>(FWnd));
}

// The up-down sits at the buddy's edge, and the buddy gives up that much width.
void TUpDown::Place() {
    if (!FBuddy || !(Style() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
    HWND parent = GetParent(FWnd);
    TRect b;
    GetWindowRect(FBuddy, b);
    // GetWindowRect answers in screen coordinates, while SetWindowPos places a child within its
    // parent.
    if (parent) MapWindowRect(nullptr, parent, b);
    TRect me;
    GetWindowRect(FWnd, me);
    const int w = me.Width() > 0 ? me.Width() : GetSystemMetrics(SM_CXVSCROLL);
    if (Style() & UDS_ALIGNRIGHT) {
        // With w 17 and a buddy from 10 to 110, the buddy shrinks to 10 to 93 and the up-down
        // takes 93 to 110; b still holds the edges measured before.
        SetWindowPos(FBuddy, nullptr, 0, 0, b.Width() - w, b.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(FWnd, nullptr, b.Right - w, b.Top, w, b.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(FBuddy, nullptr, b.Left + w, b.Top, b.Width() - w, b.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(FWnd, nullptr, b.Left, b.Top, w, b.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TUpDown::SetBuddy(HWND Buddy) {
    // The old buddy gets its procedure back only while its property still names this window;
    // another up-down may have taken it over since.
    if (FBuddy && IsWindow(FBuddy) && GetProp(FBuddy, kBuddyProp) == FWnd) {
        if (auto old = reinterpret_cast<WNDPROC>(RemoveProp(FBuddy, kBuddyProc)))
            SetWindowLongPtr(FBuddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        RemoveProp(FBuddy, kBuddyProp);
    }
    FBuddy = Buddy && IsWindow(Buddy) ? Buddy : nullptr;
    if (!FBuddy) return;
    if (Style() & UDS_ARROWKEYS) {
        SetProp(FBuddy, kBuddyProp, FWnd);
        LONG_PTR old = SetWindowLongPtr(FBuddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BuddyProc));
        SetProp(FBuddy, kBuddyProc, reinterpret_cast<HANDLE>(old));
    }
    Place();
    WriteBuddy();
}

void TUpDown::Paint(HDC Given) {
    PAINTSTRUCT ps;
    HDC dc = Given ? Given : BeginPaint(FWnd, ps);
    if (!dc) return;
    const int saved = SaveDC(dc);
    for (bool up : {true, false}) {
        TRect r = Half(up);
        UINT state = Horz() ? (up ? DFCS_SCROLLRIGHT : DFCS_SCROLLLEFT) : (up ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
        if (FPressed == (up ? 1 : -1)) state |= DFCS_PUSHED;
        if (GetWindowLongPtr(FWnd, GWL_STYLE) & WS_DISABLED) state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &r, DFC_SCROLL, state);
    }
    RestoreDC(dc, saved);
    if (!Given) EndPaint(FWnd, ps);
}

LRESULT TUpDown::Proc(UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
        case WM_CREATE:
            if (Style() & UDS_AUTOBUDDY) {
                HWND prev = GetWindow(FWnd, GW_HWNDNEXT);
                if (prev) SetBuddy(prev);
            }
            return 0;
        case WM_PAINT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const TPoint p = LParamToPoint(lParam);
            const bool up = Half(true).Contains(p);
            if (!up && !Half(false).Contains(p)) return 0;
            FPressed = up ? 1 : -1;
            InvalidateRect(FWnd, nullptr, FALSE);
            // The capture brings the button's release here even when the pointer has left the
            // window.
            SetCapture(FWnd);
            Step(up);
            SetTimer(FWnd, kRepeatTimer, kFirstDelay, nullptr);
            return 0;
        }
        case WM_TIMER:
            if (wParam != kRepeatTimer) break;
            // Setting the same timer again replaces the first delay with the shorter repeat delay.
            SetTimer(FWnd, kRepeatTimer, kRepeatDelay, nullptr);
            if (FPressed) Step(FPressed > 0);
            return 0;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            if (!FPressed) return 0;
            // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED comes back to this case and
            // must find nothing pressed, or SB_ENDSCROLL would go out twice.
            FPressed = 0;
            KillTimer(FWnd, kRepeatTimer);
            InvalidateRect(FWnd, nullptr, FALSE);
            if (Msg == WM_LBUTTONUP && GetCapture() == FWnd) ReleaseCapture();
            EndScroll();
            return 0;
        case WM_KEYDOWN:
            if ((Style() & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
                Step(wParam == VK_UP);
                return 0;
            }
            break;
        // Gives the buddy its own procedure back while this window is being destroyed.
        case WM_NCDESTROY: SetBuddy(nullptr); break;
        case UDM_SETRANGE:
            // The low word is the maximum and the high word the minimum, each signed: 0xFFFF is
            // -1. FPos stays as it is, even outside the new range.
            FMax = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
            FMin = static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lParam)));
            return 0;
        case UDM_GETRANGE: return LRESULT(MAKELONG(static_cast<WORD>(FMax), static_cast<WORD>(FMin)));
        case UDM_SETRANGE32:
            FMin = static_cast<int>(static_cast<intptr_t>(wParam));
            FMax = static_cast<int>(lParam);
            return 0;
        case UDM_GETRANGE32:
            if (wParam) *reinterpret_cast<int*>(wParam) = FMin;
            if (lParam) *reinterpret_cast<int*>(lParam) = FMax;
            return 0;
        case UDM_SETPOS:
        case UDM_SETPOS32: {
            int old = FPos;
            int v = Msg == UDM_SETPOS ? static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam))) : static_cast<int>(lParam);
            // clamp needs its limits in rising order, hence min and max for a reversed range.
            // Unlike Step, this sends the parent neither the question nor the scroll message.
            FPos = std::clamp(v, std::min(FMin, FMax), std::max(FMin, FMax));
            WriteBuddy();
            return old;
        }
        case UDM_GETPOS: {
            bool error = false;
            int v = ReadBuddy(error);
            // A number typed into the buddy becomes the position here; with unreadable text the
            // last position stays and the high word is 1.
            if (!error) FPos = v;
            return LRESULT(MAKELONG(static_cast<WORD>(FPos), error ? 1 : 0));
        }
        case UDM_GETPOS32: {
            bool error = false;
            int v = ReadBuddy(error);
            if (!error) FPos = v;
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
            return FPos;
        }
        case UDM_SETBUDDY: {
            HWND old = FBuddy;
            SetBuddy(reinterpret_cast<HWND>(wParam));
            return reinterpret_cast<LRESULT>(old);
        }
        case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(FBuddy);
        case UDM_SETBASE: {
            int old = FBase;
            if (wParam == 10 || wParam == 16) FBase = static_cast<int>(wParam);
            return old;
        }
        case UDM_GETBASE: return FBase;
    }
    return DefWindowProc(FWnd, Msg, wParam, lParam);
}

TUpDown* StateOf(HWND Wnd) { return reinterpret_cast<TUpDown*>(GetWindowLongPtr(Wnd, 0)); }

// The buddy's arrow keys step the up-down (UDS_ARROWKEYS).
LRESULT BuddyProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto old = reinterpret_cast<WNDPROC>(GetProp(Wnd, kBuddyProc));
    HWND updown = static_cast<HWND>(GetProp(Wnd, kBuddyProp));
    // Once the up-down is gone, the arrow keys reach the buddy's own procedure again.
    if (updown && IsWindow(updown)) {
        if (Msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
            if (TUpDown* u = StateOf(updown)) u->Step(wParam == VK_UP);
            return 0;
        }
        if (Msg == WM_KEYUP && (wParam == VK_UP || wParam == VK_DOWN)) {
            if (TUpDown* u = StateOf(updown)) u->EndScroll();
            return 0;
        }
    }
    return old ? CallWindowProc(old, Wnd, Msg, wParam, lParam) : DefWindowProc(Wnd, Msg, wParam, lParam);
}


}  // namespace

void RegisterUpDownClass() {
    static bool done = false;
    if (done) return;
    done = true;
    wm::RegisterControlClass(UPDOWN_CLASS, wm::ControlProc<TUpDown>, IDC_ARROW, 0);
}

}  // namespace tarvex
