/*
 * Answers message box requests in one of two ways. When the display is headless or the responder's
 * flag is set, the request is recorded and answered at once from a queue of prepared answers, or
 * with the default button when the queue is empty. Otherwise a modal window is laid out around its
 * measured text and runs its own message loop. The window procedure and that loop share one TBox
 * on the loop's stack: input handling writes a nonzero Result into it, and the loop sees this and
 * takes the window down.
 */
#include "MessageBox.h"

#include <algorithm>
#include <cstring>

#include "../rtl/Strings.h"
#include "Display.h"
#include "Paint.h"
#include "SysColors.h"
#include "User.h"

namespace tarvex {

// The order here is the order on screen from left to right and also what the default-button index
// counts. The list is never empty, since unknown types fall back to a lone OK; callers subtract 1
// from its size and rely on that.
std::vector<int> MessageBoxButtons(UINT Type) {
    switch (Type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

// The shift turns the default-button field into a zero-based index, which is capped at the last
// button. With MB_YESNO an index of 2 becomes min(2, 1) = 1, so the answer is IDNO.
int MessageBoxDefault(UINT Type) {
    auto b = MessageBoxButtons(Type);
    size_t i = (Type & MB_DEFMASK) >> 8;
    return b[std::min(i, b.size() - 1)];
}

// Each call uses up one queued answer, oldest first. A queued answer is not checked against the
// buttons the box would have had.
int TMessageBoxResponder::Answer(TMessageBoxRecord Record) {
    int a = MessageBoxDefault(Record.Flags);
    if (!FAnswers.empty()) {
        a = FAnswers.front();
        FAnswers.erase(FAnswers.begin());
    }
    Record.Answer = a;
    FShown.push_back(std::move(Record));
    return a;
}

TMessageBoxResponder& MessageBoxResponder() {
    // Created on first use and never deleted, so it stays valid even for calls made while other
    // statics are being destroyed.
    static TMessageBoxResponder* r = new TMessageBoxResponder;
    return *r;
}

namespace {

const char16_t* ButtonText(int Id) {
    switch (Id) {
        case IDOK: return u"确定";
        case IDCANCEL: return u"取消";
        case IDABORT: return u"中止";
        case IDRETRY: return u"重试";
        case IDIGNORE: return u"忽略";
        case IDYES: return u"是";
        case IDNO: return u"否";
    }
    return u"";
}

// State of one open box. Buttons and ButtonRects run in parallel, and Focus and Pressed are
// indexes into them, with -1 in Pressed while no button is held. A Result of 0 means the box is
// still waiting.
struct TBox {
    WideString Text;
    UINT Type = 0;
    std::vector<int> Buttons;
    std::vector<TRect> ButtonRects;
    TRect IconRect;   // empty for a box without an icon
    TRect TextRect;
    int Focus = 0;
    int Pressed = -1;
    int Result = 0;
    HFONT Font = nullptr;
};

constexpr int kButtonW = 75, kButtonH = 23, kMargin = 12;
constexpr int kIconSize = 32, kIconGap = 12;

// The caller owns the font and must delete it. A negative height asks for the character height
// rather than the cell height.
HFONT SignFont() {
    LOGFONTW lf{};
    lf.lfHeight = -24;
    lf.lfWeight = 700;
    std::memcpy(lf.lfFaceName, u"Arial", 6 * sizeof(char16_t));
    return CreateFontIndirectW(&lf);
}

// Fills and outlines a shape drawn by Shape with the DC's pen and brush.
template <class F>
void WithPenAndBrush(HDC DC, COLORREF Line, COLORREF Fill, int Width, F Shape) {
    HPEN pen = CreatePen(PS_SOLID, Width, Line);
    HBRUSH brush = CreateSolidBrush(Fill);
    HGDIOBJ oldPen = SelectObject(DC, pen), oldBrush = SelectObject(DC, brush);
    Shape();
    // The old pen and brush go back first, because GDI objects must not be deleted while selected
    // into a DC.
    SelectObject(DC, oldPen);
    SelectObject(DC, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// The box's sign, drawn from plain shapes: a red disc with a white cross (error), a blue disc
// with a white question mark or a white "i" (question, information), a yellow triangle with a
// black exclamation mark (warning).
void DrawIcon(HDC DC, const TRect& R, UINT Type) {
    const UINT icon = Type & MB_ICONMASK;
    if (icon == 0 || R.IsEmpty()) return;
    const int l = R.Left, t = R.Top, cx = l + kIconSize / 2;
    const COLORREF white = RGB(255, 255, 255);
    if (icon == MB_ICONEXCLAMATION) {
        // For a sign at (12, 12) the corners are (28, 13), (43, 41) and (13, 41).
        const POINT corners[3] = {{cx, t + 1}, {l + kIconSize - 1, t + kIconSize - 3}, {l + 1, t + kIconSize - 3}};
        WithPenAndBrush(DC, RGB(160, 110, 0), RGB(252, 200, 24), 1, [&] { Polygon(DC, corners, 3); });
        WithPenAndBrush(DC, RGB(0, 0, 0), RGB(0, 0, 0), 1, [&] {
            Rectangle(DC, cx - 2, t + 10, cx + 2, t + 21);
            Rectangle(DC, cx - 2, t + 23, cx + 2, t + 27);
        });
        return;
    }
    const bool error = icon == MB_ICONHAND;
    WithPenAndBrush(DC, error ? RGB(150, 20, 20) : RGB(20, 60, 150), error ? RGB(215, 45, 40) : RGB(40, 100, 210), 1,
                    [&] { Ellipse(DC, l, t, l + kIconSize, t + kIconSize); });
    const int cy = t + kIconSize / 2;
    if (error) {
        HPEN pen = CreatePen(PS_SOLID, 4, white);
        HGDIOBJ old = SelectObject(DC, pen);
        MoveToEx(DC, cx - 7, cy - 7, nullptr);
        LineTo(DC, cx + 7, cy + 7);
        MoveToEx(DC, cx + 7, cy - 7, nullptr);
        LineTo(DC, cx - 7, cy + 7);
        SelectObject(DC, old);
        DeleteObject(pen);
    } else if (icon == MB_ICONASTERISK) {
        WithPenAndBrush(DC, white, white, 1, [&] {
            Ellipse(DC, cx - 2, t + 6, cx + 3, t + 11);
            Rectangle(DC, cx - 2, t + 13, cx + 3, t + 26);
        });
    } else {
        // Reached by every nonzero icon value not handled above, not only by the question sign.
        HFONT font = SignFont();
        HGDIOBJ old = SelectObject(DC, font);
        SetBkMode(DC, TRANSPARENT);
        const COLORREF ink = SetTextColor(DC, white);
        TRect r = R;
        DrawTextW(DC, u"?", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetTextColor(DC, ink);
        SelectObject(DC, old);
        DeleteObject(font);
    }
}

// ShowBoxWindow measures with this font and BoxProc paints with the same handle, so the wrapped
// lines match the measured rectangle.
HFONT BoxFont() {
    LOGFONTW lf{};
    lf.lfHeight = -12;
    lf.lfWeight = 400;
    lf.lfCharSet = 134;
    std::memcpy(lf.lfFaceName, u"宋体", 3 * sizeof(char16_t));
    return CreateFontIndirectW(&lf);
}

LRESULT BoxProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<TBox*>(GetWindowLongPtr(Wnd, GWLP_USERDATA));
    // Messages sent during creation arrive before the pointer is stored, and those sent during
    // destruction after it is cleared; both get default handling.
    if (!box) return DefWindowProc(Wnd, Msg, wParam, lParam);
    switch (Msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(Wnd, ps);
            TRect c;
            GetClientRect(Wnd, c);
            FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
            DrawIcon(dc, box->IconRect, box->Type);
            HGDIOBJ old = SelectObject(dc, box->Font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            TRect tr = box->TextRect;
            DrawTextW(dc, box->Text.c_str(), static_cast<int>(box->Text.size()), &tr, DT_WORDBREAK | DT_NOPREFIX);
            for (size_t i = 0; i < box->Buttons.size(); ++i) {
                TRect b = box->ButtonRects[i];
                // The focused button gets a one-pixel frame and is drawn inside it, so its face
                // shrinks from 75 by 23 to 73 by 21.
                if (static_cast<int>(i) == box->Focus) {
                    FrameRect(dc, &b, GetSysColorBrush(COLOR_WINDOWFRAME));
                    InflateRect(&b, -1, -1);
                }
                DrawFrameControl(dc, &b, DFC_BUTTON, DFCS_BUTTONPUSH | (box->Pressed == static_cast<int>(i) ? DFCS_PUSHED : 0));
                const char16_t* t = ButtonText(box->Buttons[i]);
                TRect tb = b;
                DrawTextW(dc, t, -1, &tb, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
            SelectObject(dc, old);
            EndPaint(Wnd, ps);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            TPoint p = LParamToPoint(lParam);
            for (size_t i = 0; i < box->ButtonRects.size(); ++i)
                if (box->ButtonRects[i].Contains(p)) {
                    box->Pressed = static_cast<int>(i);
                    box->Focus = static_cast<int>(i);
                    // With the capture held, the release reaches this window even when the mouse
                    // has left it, so Pressed is always cleared.
                    SetCapture(Wnd);
                    InvalidateRect(Wnd, nullptr, FALSE);
                }
            return 0;
        }
        case WM_LBUTTONUP: {
            TPoint p = LParamToPoint(lParam);
            int pressed = box->Pressed;
            box->Pressed = -1;
            if (GetCapture() == Wnd) ReleaseCapture();
            InvalidateRect(Wnd, nullptr, FALSE);
            // A button counts only when the release lands on the one that was pressed; sliding off
            // before letting go cancels the click.
            if (pressed >= 0 && box->ButtonRects[static_cast<size_t>(pressed)].Contains(p))
                box->Result = box->Buttons[static_cast<size_t>(pressed)];
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_SPACE) box->Result = box->Buttons[static_cast<size_t>(box->Focus)];
            else if (wParam == VK_ESCAPE) {
                // Esc picks Cancel, or the only button of a one-button box. With Yes/No or
                // Abort/Retry/Ignore it does nothing, so the user has to choose.
                auto& b = box->Buttons;
                if (std::find(b.begin(), b.end(), IDCANCEL) != b.end()) box->Result = IDCANCEL;
                else if (b.size() == 1) box->Result = b[0];
            } else if (wParam == VK_TAB || wParam == VK_RIGHT || wParam == VK_LEFT) {
                int n = static_cast<int>(box->Buttons.size());
                bool back = wParam == VK_LEFT || (GetKeyState(VK_SHIFT) & 0x8000);
                // Adding n - 1 steps back without going negative: with three buttons, going back
                // from 0 gives (0 + 2) % 3 = 2.
                box->Focus = (box->Focus + (back ? n - 1 : 1)) % n;
                InvalidateRect(Wnd, nullptr, FALSE);
            }
            return 0;
        // Follows the same rule as Esc. Returning 0 keeps default handling from destroying the
        // window, which is left to ShowBoxWindow.
        case WM_CLOSE: {
            auto& b = box->Buttons;
            if (std::find(b.begin(), b.end(), IDCANCEL) != b.end()) box->Result = IDCANCEL;
            else if (b.size() == 1) box->Result = b[0];
            return 0;
        }
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    }
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

// Blocks until the box is answered. Returns 0 only when the window could not be created.
int ShowBoxWindow(HWND Owner, std::u16string_view Text, std::u16string_view Caption, UINT Type) {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc;
        wc.lpfnWndProc = BoxProc;
        wc.lpszClassName = u"#32770";
        wc.hbrBackground = COLOR_BTNFACE + 1;
        RegisterClass(wc);
        registered = true;
    }
    TBox box;
    box.Text = WideString(Text);
    box.Type = Type;
    box.Buttons = MessageBoxButtons(Type);
    box.Focus = static_cast<int>(std::min<size_t>((Type & MB_DEFMASK) >> 8, box.Buttons.size() - 1));
    box.Font = BoxFont();
    // Measure the text on a scratch surface.
    TRect tr{0, 0, 360, 0};
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mdc, box.Font);
    DrawTextW(mdc, box.Text.c_str(), static_cast<int>(box.Text.size()), &tr, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    SelectObject(mdc, old);
    DeleteDC(mdc);
    int n = static_cast<int>(box.Buttons.size());
    int buttonsW = n * kButtonW + (n - 1) * 6;
    // The sign stands left of the text; a text lower than the sign is centred beside it.
    const bool icon = (Type & MB_ICONMASK) != 0;
    const int textLeft = icon ? kMargin + kIconSize + kIconGap : kMargin;
    const int bodyH = std::max(tr.Height(), icon ? kIconSize : 12);
    // Wide enough for the text or the button row, whichever is wider. With a sign and text of 100
    // by 12, the width is 56 + 100 + 12 = 168, the height 12 + 32 + 12 + 23 + 12 = 91, and the
    // text starts at y = 12 + 10 = 22.
    int clientW = std::max(textLeft + tr.Width() + kMargin, buttonsW + 2 * kMargin);
    clientW = std::max(clientW, 160);
    int clientH = kMargin + bodyH + kMargin + kButtonH + kMargin;
    if (icon) box.IconRect = Bounds(kMargin, kMargin, kIconSize, kIconSize);
    box.TextRect = Bounds(textLeft, kMargin + (bodyH - tr.Height()) / 2, clientW - textLeft - kMargin, tr.Height());
    int bx = (clientW - buttonsW) / 2, by = clientH - kMargin - kButtonH;
    for (int i = 0; i < n; ++i) box.ButtonRects.push_back(Bounds(bx + i * (kButtonW + 6), by, kButtonW, kButtonH));
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The size of 100 by 100 is provisional: the window stays hidden while the difference between
    // it and its client area gives the frame size to add.
    HWND w = CreateWindowEx(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, u"#32770", Caption, style, 0, 0, 100, 100,
                            Owner, nullptr, nullptr, nullptr);
    if (!w) return 0;
    TRect c = GetClientOffsetRect(w);
    int fw = 100 - c.Width() + clientW, fh = 100 - c.Height() + clientH;
    const TRect scr = GetWorkArea();
    // Must come before the window is shown, or BoxProc would paint and take input without its
    // state.
    SetWindowLongPtr(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&box));
    // The box comes up over the window it is about, the middle of the two on one point, and
    // whole inside the work area; one that no shown window owns, a third down the work area.
    int x = scr.Left + (scr.Width() - fw) / 2, y = scr.Top + (scr.Height() - fh) / 3;
    TRect over;
    if (HWND o = GetWindow(w, GW_OWNER); o && IsWindowVisible(o) && !IsIconic(o) && GetWindowRect(o, over)) {
        // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
        // requires; a box wider than the work area is put at its left edge.
        x = std::clamp(over.Left + (over.Width() - fw) / 2, scr.Left, std::max(scr.Left, scr.Right - fw));
        y = std::clamp(over.Top + (over.Height() - fh) / 2, scr.Top, std::max(scr.Top, scr.Bottom - fh));
    }
    SetWindowPos(w, nullptr, x, y, fw, fh, SWP_NOZORDER | SWP_NOACTIVATE);
    TTaskWindowList* disabled = DisableTaskWindows(w);
    ShowWindow(w, SW_SHOW);
    SetFocus(w);
    MSG m;
    // IsWindow also ends the loop when something else destroys the window before a button is
    // chosen.
    while (!box.Result && IsWindow(w)) {
        if (!GetMessage(m, nullptr, 0, 0)) {
            // WM_QUIT was meant for an outer loop, so it is posted again with its exit code, and
            // the box ends with its default button.
            PostQuitMessage(static_cast<int>(m.wParam));
            if (!box.Result) box.Result = MessageBoxDefault(Type);
            break;
        }
        TranslateMessage(m);
        DispatchMessage(m);
    }
    // The other windows are enabled before the box is destroyed, so that activation can return to
    // the owner rather than skip a disabled window.
    EnableTaskWindows(disabled);
    if (IsWindow(w)) {
        // Clears the pointer to the local TBox, so messages sent by DestroyWindow no longer reach
        // it.
        SetWindowLongPtr(w, GWLP_USERDATA, 0);
        DestroyWindow(w);
    }
    DeleteObject(box.Font);
    // The owner may have been destroyed while the loop ran, so it is checked again.
    if (Owner && IsWindow(Owner)) SetActiveWindow(GetAncestorRoot(Owner));
    // A box destroyed without a choice counts as cancelled, even if it had no Cancel button.
    return box.Result ? box.Result : IDCANCEL;
}

}  // namespace

int MessageBox(HWND Owner, std::u16string_view Text, std::u16string_view Caption, UINT Type) {
    TMessageBoxResponder& r = MessageBoxResponder();
    if (r.AnswerOnScreen || GetDisplay().IsHeadless()) {
        TMessageBoxRecord rec;
        rec.Owner = Owner;
        rec.Text = WideString(Text);
        rec.Caption = WideString(Caption);
        rec.Flags = Type;
        return r.Answer(std::move(rec));
    }
    return ShowBoxWindow(Owner, Text, Caption, Type);
}

int MessageBoxA(HWND Owner, std::string_view Text, std::string_view Caption, UINT Type) {
    return MessageBox(Owner, AnsiToWide(Text), AnsiToWide(Caption), Type);
}

}  // namespace tarvex
