// The caret. Every change invalidates where the caret was and where it goes; EndPaint of
// the owner inverts the caret's pixels, so it always sits over freshly painted content and
// needs no undrawing. An input method's candidate window follows the caret of the focus.
#include "Caret.h"

#include "Paint.h"
#include "WindowManager.h"

namespace tarvex {
namespace {

struct TCaret {
    HWND Owner = nullptr;
    int Width = 1;
    int Height = 0;
    TPoint Pos;
    int HideCount = 1;   // shown at 0
};

TCaret& Caret() {
    static TCaret c;
    return c;
}

TRect CaretRect(const TCaret& C) { return Bounds(C.Pos.X, C.Pos.Y, C.Width, C.Height); }

void InvalidateCaret() {
    const TCaret& c = Caret();
    if (!c.Owner || !IsWindow(c.Owner)) return;
    TRect r = CaretRect(c);
    InvalidateRect(c.Owner, &r, FALSE);
}

// The input method places its candidate window at the caret of the focused window.
void TellDisplay() {
    const TCaret& c = Caret();
    if (!c.Owner || c.Owner != GetFocus()) return;
    wm::TWnd* w = wm::Live(c.Owner);
    if (!w) return;
    TRect client = wm::ClientRectInRoot(w);
    TRect r = CaretRect(c);
    r = Bounds(r.Left + client.Left, r.Top + client.Top, r.Width(), r.Height());
    GetDisplay().SetTextInputRect(wm::Root(w)->Handle, r);
}

}  // namespace

namespace wm {

void CaretWindowGoingAway(TWnd* W) {
    TCaret& c = Caret();
    if (c.Owner && IsDescendant(W, Find(c.Owner))) c = TCaret{};
}

void PaintCaret(HWND Wnd, HDC DC) {
    const TCaret& c = Caret();
    if (c.Owner != Wnd || c.HideCount > 0 || !DC) return;
    TRect r = CaretRect(c);
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    InvertRect(DC, &rc);
}

}  // namespace wm

BOOL CreateCaret(HWND Wnd, HBITMAP, int Width, int Height) {
    if (!wm::Live(Wnd)) return FALSE;
    DestroyCaret();
    TCaret& c = Caret();
    c.Owner = Wnd;
    c.Width = Width > 0 ? Width : 1;
    c.Height = Height > 0 ? Height : 16;
    c.Pos = {0, 0};
    c.HideCount = 1;
    return TRUE;
}

BOOL DestroyCaret() {
    TCaret& c = Caret();
    if (!c.Owner) return FALSE;
    if (c.HideCount == 0) InvalidateCaret();
    c = TCaret{};
    return TRUE;
}

BOOL ShowCaret(HWND Wnd) {
    TCaret& c = Caret();
    if (!c.Owner || (Wnd && Wnd != c.Owner)) return FALSE;
    if (c.HideCount == 0) return TRUE;
    if (--c.HideCount == 0) {
        InvalidateCaret();
        TellDisplay();
    }
    return TRUE;
}

BOOL HideCaret(HWND Wnd) {
    TCaret& c = Caret();
    if (!c.Owner || (Wnd && Wnd != c.Owner)) return FALSE;
    if (c.HideCount++ == 0) InvalidateCaret();
    return TRUE;
}

BOOL SetCaretPos(int X, int Y) {
    TCaret& c = Caret();
    if (!c.Owner) return FALSE;
    if (c.Pos.X == X && c.Pos.Y == Y) return TRUE;
    if (c.HideCount == 0) InvalidateCaret();
    c.Pos = {X, Y};
    if (c.HideCount == 0) InvalidateCaret();
    TellDisplay();
    return TRUE;
}

BOOL GetCaretPos(TPoint& Point) {
    const TCaret& c = Caret();
    if (!c.Owner) return FALSE;
    Point = c.Pos;
    return TRUE;
}

UINT GetCaretBlinkTime() { return 530; }

HWND GetCaretWindow() { return Caret().Owner; }

}  // namespace tarvex
