// The button window class.
#include "ButtonWindow.h"

#include <algorithm>

#include "../gdi/Gdi.h"
#include "ControlClass.h"
#include "Dialogs.h"
#include "Paint.h"
#include "SysColors.h"
#include "User.h"

namespace tarvex {
namespace {

constexpr int kBox = 13;   // check box and radio glyph

// One TButton keeps the state of one button window. The type and other style bits are read from
// the window each time, so BM_SETSTYLE leaves nothing to refresh here. FPushed is the pressed
// look; FTracking and FSpace say which input holds the press, because with the mouse still down
// the button can look released.
class TButton {
public:
    explicit TButton(HWND Wnd) : FWnd(Wnd) {}
    LRESULT Proc(UINT Msg, WPARAM wParam, LPARAM lParam);

private:
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(FWnd, GWL_STYLE)); }
    DWORD Type() const { return Style() & BS_TYPEMASK; }
    bool Push() const { return Type() == BS_PUSHBUTTON || Type() == BS_DEFPUSHBUTTON; }
    bool Radio() const { return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON; }
    bool Check() const { return Type() >= BS_CHECKBOX && Type() <= BS_AUTO3STATE && !Radio(); }
    HFONT Font() const { return FFont ? FFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
    void SetPushed(bool Value);
    void Clicked();
    void Notify(WORD Code);
    // The other automatic radio buttons of the group go unchecked.
    void ClearGroup();
    void Paint(HDC Given);

    HWND FWnd;
    HFONT FFont = nullptr;
    WPARAM FCheck = BST_UNCHECKED;
    bool FPushed = false;
    bool FFocused = false;
    bool FTracking = false;   // the mouse went down on the button
    bool FSpace = false;      // Space is held
};

void TButton::SetPushed(bool Value) {
    // WM_MOUSEMOVE calls this repeatedly during a press, so an unchanged state returns before it
    // causes a repaint.
    if (FPushed == Value) return;
    FPushed = Value;
    InvalidateRect(FWnd, nullptr, FALSE);
}

void TButton::Notify(WORD Code) {
    HWND parent = GetParent(FWnd);
    if (!parent) return;
    // The id fills the low word of wParam and the code the high word: id 5 with BN_CLICKED (0)
    // gives 5.
    const auto id = static_cast<WORD>(GetWindowLongPtr(FWnd, GWLP_ID));
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, Code), reinterpret_cast<LPARAM>(FWnd));
}

void TButton::ClearGroup() {
    HWND parent = GetParent(FWnd);
    if (!parent) return;
    // The class name is compared because the low style bits of another control class mean
    // something else. The message goes to the sibling's own procedure, which stores the state and
    // repaints.
    for (HWND h : GetDlgGroupItems(parent, FWnd))
        if (h != FWnd && GetClassName(h) == WideString(WC_BUTTON) &&
            (GetWindowLongPtr(h, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
}

void TButton::Clicked() {
    switch (Type()) {
        // An indeterminate box (2) is not BST_CHECKED, so a click checks it.
        case BS_AUTOCHECKBOX: SendMessage(FWnd, BM_SETCHECK, FCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0); break;
        // Cycles 0, 1, 2, 0: unchecked, checked, indeterminate and back to unchecked.
        case BS_AUTO3STATE: SendMessage(FWnd, BM_SETCHECK, (FCheck + 1) % 3, 0); break;
        case BS_AUTORADIOBUTTON:
            SendMessage(FWnd, BM_SETCHECK, BST_CHECKED, 0);
            ClearGroup();
            break;
    }
    // Comes last, so a parent that asks for the check state in its handler gets the new one. The
    // plain check and radio types match no case above: the parent has to change their state
    // itself.
    Notify(BN_CLICKED);
}

void TButton::Paint(HDC Given) {
    PAINTSTRUCT ps;
    // A DC passed in wParam is painted on directly; BeginPaint and EndPaint are then both skipped,
    // since they must stay paired.
    HDC dc = Given ? Given : BeginPaint(FWnd, ps);
    if (!dc) return;
    const int saved = SaveDC(dc);
    TRect c;
    GetClientRect(FWnd, c);
    const bool enabled = !(Style() & WS_DISABLED);
    HBRUSH back = wm::ParentBrush(FWnd, dc, Push() ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    // Read after ParentBrush has had the dc, so a text colour set on it during the WM_CTLCOLOR
    // exchange is kept. A disabled button uses the gray system colour instead.
    const COLORREF ink = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    const WideString text = GetWindowText(FWnd);

    if (Push()) {
        TRect b = c;
        FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
        // The dark rim takes one pixel on each side, and shrinking b keeps the frame, text and
        // focus rectangle drawn later inside it.
        if (Type() == BS_DEFPUSHBUTTON || FFocused) {
            FrameRect(dc, &b, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&b, -1, -1);
        }
        if (FPushed) {
            FrameRect(dc, &b, GetSysColorBrush(COLOR_BTNSHADOW));
        } else {
            TRect e = b;
            DrawFrameControl(dc, &e, DFC_BUTTON, DFCS_BUTTONPUSH);
        }
        TRect t = b;
        if (FPushed) OffsetRect(&t, 1, 1);
        SetTextColor(dc, ink);
        DrawTextW(dc, text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (FFocused) {
            TRect f = b;
            InflateRect(&f, -3, -3);
            DrawFocusRect(dc, &f);
        }
    } else if (Type() == BS_GROUPBOX) {
        FillRect(dc, &c, back);
        SIZE sz{};
        GetTextExtentPoint32W(dc, u"Wg", 2, &sz);
        // The frame's top edge runs through the middle of the caption line: with text 16 pixels
        // high it starts 8 below the top.
        TRect frame{c.Left, c.Top + sz.cy / 2, c.Right, c.Bottom};
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (!text.empty()) {
            TRect t{c.Left + 8, c.Top, c.Right - 8, c.Top + sz.cy};
            DrawTextW(dc, text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_CALCRECT);
            // DT_CALCRECT has shrunk t to the text. Widening it by 4 and then moving the left edge
            // by 2 erases the frame for 2 pixels on both sides of the caption.
            t.Right += 4;
            FillRect(dc, &t, back);
            t.Left += 2;
            SetTextColor(dc, ink);
            DrawTextW(dc, text.c_str(), int(text.size()), &t, DT_SINGLELINE);
        }
    } else {
        FillRect(dc, &c, back);
        const bool left = (Style() & BS_LEFTTEXT) != 0;
        // Centres the glyph vertically: a client height of 21 gives (21 - 13) / 2 = 4 pixels above
        // it.
        const int top = c.Top + (c.Height() - kBox) / 2;
        TRect box = left ? TRect{c.Right - kBox, top, c.Right, top + kBox} : TRect{c.Left, top, c.Left + kBox, top + kBox};
        UINT state = Radio() ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
        if (FCheck == BST_CHECKED) state |= DFCS_CHECKED;
        if (FCheck == BST_INDETERMINATE) state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
        if (FPushed) state |= DFCS_PUSHED;
        if (!enabled) state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &box, DFC_BUTTON, state);
        TRect t = left ? TRect{c.Left, c.Top, c.Right - kBox - 4, c.Bottom} : TRect{c.Left + kBox + 4, c.Top, c.Right, c.Bottom};
        SetTextColor(dc, ink);
        DrawTextW(dc, text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (FFocused && !text.empty()) {
            TRect f = t;
            DrawTextW(dc, text.c_str(), int(text.size()), &f, DT_SINGLELINE | DT_CALCRECT);
            const int h = f.Height();
            // DT_CALCRECT measures from the top of the rectangle while the text is drawn centred,
            // so the measured height is centred again. With heights 21 and 15 the focus rectangle
            // starts 3 down, before it grows by one pixel and is clipped to the client area.
            f.Top = t.Top + (t.Height() - h) / 2;
            f.Bottom = f.Top + h;
            InflateRect(&f, 1, 1);
            IntersectRect(&f, &f, &c);
            DrawFocusRect(dc, &f);
        }
    }
    RestoreDC(dc, saved);
    if (!Given) EndPaint(FWnd, ps);
}

LRESULT TButton::Proc(UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (LRESULT r = 0; wm::CommonControlMessage(FWnd, FFont, Msg, wParam, lParam, r)) return r;
    switch (Msg) {
        case WM_PAINT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
        case WM_GETDLGCODE:
            if (Type() == BS_GROUPBOX) return DLGC_STATIC;
            if (Radio()) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (Type() == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (Type() == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            return DLGC_BUTTON;
        // A mouse press also arrives here, through SetFocus in WM_LBUTTONDOWN. The left button
        // test below keeps that press from clicking the radio button now and again on release.
        case WM_SETFOCUS:
            FFocused = true;
            InvalidateRect(FWnd, nullptr, FALSE);
            // Keyboard navigation onto a radio button clicks it.
            if (Radio() && FCheck != BST_CHECKED && !(GetKeyState(VK_LBUTTON) & 0x8000)) Clicked();
            return 0;
        case WM_KILLFOCUS:
            FFocused = false;
            FSpace = false;
            // Losing the focus abandons a Space press, and with FSpace cleared the later key
            // release does not click. A mouse press goes on, as the capture decides its end.
            if (FPushed && !FTracking) SetPushed(false);
            InvalidateRect(FWnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
        // The class has CS_DBLCLKS, so the second of two quick presses comes as this message and
        // must press the button like the first.
        case WM_LBUTTONDBLCLK:
            if (Type() == BS_GROUPBOX) return 0;
            if (GetFocus() != FWnd) SetFocus(FWnd);
            FTracking = true;
            // With the capture, moves and the release arrive even outside the window, which lets
            // the button pop up when the mouse leaves and go down again when it returns.
            SetCapture(FWnd);
            SetPushed(true);
            return 0;
        case WM_MOUSEMOVE:
            if (FTracking) {
                TRect c;
                GetClientRect(FWnd, c);
                SetPushed(c.Contains(LParamToPoint(lParam)));
            }
            return 0;
        case WM_LBUTTONUP: {
            if (!FTracking) return 0;
            // Cleared before ReleaseCapture, so that the resulting WM_CAPTURECHANGED finds no
            // press to cancel. FPushed is copied before SetPushed resets it, and tells whether the
            // mouse was inside at the last move.
            FTracking = false;
            const bool click = FPushed;
            SetPushed(false);
            if (GetCapture() == FWnd) ReleaseCapture();
            if (click) Clicked();
            return 0;
        }
        // Reached with FTracking set when the capture is lost in mid-press: the press ends without
        // a click.
        case WM_CAPTURECHANGED:
            if (FTracking) {
                FTracking = false;
                SetPushed(false);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && Type() != BS_GROUPBOX) {
                FSpace = true;
                SetPushed(true);
                return 0;
            }
            break;
        case WM_KEYUP:
            if (wParam == VK_SPACE && FSpace) {
                FSpace = false;
                SetPushed(false);
                Clicked();
                return 0;
            }
            break;
        case WM_CHAR:
            // Space is handled by key down and key up; its character message is swallowed here
            // instead of going to DefWindowProc.
            if (wParam == u' ') return 0;
            break;
        case BM_GETCHECK: return LRESULT(FCheck);
        case BM_SETCHECK:
            if (wParam > BST_INDETERMINATE) wParam = BST_CHECKED;
            if (FCheck != wParam) {
                FCheck = wParam;
                InvalidateRect(FWnd, nullptr, FALSE);
            }
            return 0;
        // The check state uses the two low bits, so the flags combine freely: checked, pushed and
        // focused give 1 + 4 + 8 = 13.
        case BM_GETSTATE: return LRESULT(FCheck) | (FPushed ? BST_PUSHED : 0) | (FFocused ? BST_FOCUS : 0);
        case BM_SETSTATE: SetPushed(wParam != 0); return 0;
        case BM_SETSTYLE: {
            LONG_PTR s = GetWindowLongPtr(FWnd, GWL_STYLE);
            // Replaces the low 16 bits, which hold the button styles, and keeps the high ones such
            // as WS_DISABLED and WS_GROUP.
            SetWindowLongPtr(FWnd, GWL_STYLE, (s & ~LONG_PTR(0xFFFF)) | LONG_PTR(wParam & 0xFFFF));
            if (lParam) InvalidateRect(FWnd, nullptr, FALSE);
            return 0;
        }
        case BM_CLICK:
            if (!(Style() & WS_DISABLED) && Type() != BS_GROUPBOX) Clicked();
            return 0;
    }
    return DefWindowProc(FWnd, Msg, wParam, lParam);
}

}  // namespace

void RegisterButtonClass() {
    static bool done = false;
    if (done) return;
    done = true;
    wm::RegisterControlClass(WC_BUTTON, wm::ControlProc<TButton>, IDC_ARROW, CS_DBLCLKS);
}

}  // namespace tarvex
