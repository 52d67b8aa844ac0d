/*
 * Draws the button row and the content window of an object that is being edited inside its
 * container. A press on the tool bar is matched against the same computed rectangles that painting
 * uses, then runs that tool's callback. The view leaves painting, Esc and loss of focus to
 * callbacks set by its owner. Leaving takes two steps: losing the focus posts a message to the
 * view, and the check of where the focus went runs when that message arrives.
 */
#include "OleInPlaceView.h"

#include "../user/Paint.h"
#include "../user/User.h"
#include "../user/VirtualKeys.h"
#include "../vcl/Graphics.h"

namespace tarvex {

namespace {
// Posted to the view when it loses the focus: the window that took it is known only once
// the focus change is complete.
constexpr UINT WM_INPLACE_LEAVE = WM_USER + 0x3A0;
constexpr int kToolPadding = 12;
}  // namespace

// --- Tool bar ------------------------------------------------------------------------------------
TOleToolBar::TOleToolBar(std::vector<TOleTool> Tools) : TCustomControl(nullptr), FTools(std::move(Tools)) {
    FControlStyle = TControlStyle{csOpaque, csClickEvents};
    SetHeight(OleToolBarHeight);
}

// Walks the captions from the left, since each button's place depends on the widths before it.
// With captions 30 and 40 pixels wide, the first button spans 2 to 44 (30 plus 12 of padding) and
// the second 46 to 98. An index that matches no button gives an empty rectangle, which no point
// can hit.
TRect TOleToolBar::ToolRect(int Index) {
    TCanvas* c = GetCanvas();
    int x = 2;
    for (int i = 0; i < int(FTools.size()); ++i) {
        const int w = c->TextWidth(FTools[size_t(i)].Caption) + kToolPadding;
        if (i == Index) return Rect(x, 1, x + w, OleToolBarHeight - 1);
        x += w + 2;
    }
    return Rect(0, 0, 0, 0);
}

int TOleToolBar::ToolAt(TPoint P) {
    for (int i = 0; i < int(FTools.size()); ++i)
    {
        const TRect r = ToolRect(i);
        if (PtInRect(&r, P)) return i;
    }
    return -1;
}

void TOleToolBar::Paint() {
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(clBtnFace);
    c->FillRect(GetClientRect());
    c->GetBrush()->SetStyle(bsClear);
    for (int i = 0; i < int(FTools.size()); ++i) {
        TRect r = ToolRect(i);
        const TOleTool& t = FTools[size_t(i)];
        // Asked afresh at each paint, so the pressed look follows the object's state without a
        // copy kept here; a tool without the callback is drawn raised.
        const bool down = t.Down && t.Down();
        DrawEdge(c->GetHandle(), &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
        // DrawEdge worked on the raw handle, so the canvas has to renew its own state before it
        // draws the text.
        c->Refresh();
        const int h = c->TextHeight(t.Caption);
        c->TextOut(r.Left + (r.Width() - c->TextWidth(t.Caption)) / 2 + (down ? 1 : 0),
                   r.Top + (r.Height() - h) / 2 + (down ? 1 : 0), t.Caption);
    }
    c->GetBrush()->SetStyle(bsSolid);
}

void TOleToolBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    const int i = ToolAt(Point(X, Y));
    if (i < 0) return;
    if (FTools[size_t(i)].Run) FTools[size_t(i)].Run();
    // The whole bar is repainted, as running one tool may change the pressed state of others.
    Invalidate();
}

// --- View ----------------------------------------------------------------------------------------
TOleInPlaceView::TOleInPlaceView(std::function<void(HDC, const RECT&)> Draw)
    : TCustomControl(nullptr), FDraw(std::move(Draw)) {
    FControlStyle = TControlStyle{csOpaque, csClickEvents, csDoubleClicks, csAcceptsControls};
    SetTabStop(true);
    SetColor(clWindow);
}

TRect TOleInPlaceView::ContentRect() {
    TRect r = GetClientRect();
    for (int i = 0; i < GetControlCount(); ++i) {
        TControl* c = GetControl(i);
        // The lowest bottom edge wins, so stacked bars are all left out of the content, while a
        // hidden bar takes no space.
        if (c->GetVisible() && c->GetAlign() == alTop) r.Top = std::max(r.Top, c->GetTop() + c->GetHeight());
    }
    return r;
}

void TOleInPlaceView::SetCutEdges(const TRect& Edges) {
    if (Edges == FCut) return;
    FCut = Edges;
    Invalidate();
}

void TOleInPlaceView::Paint() {
    TCanvas* c = GetCanvas();
    const TRect r = ContentRect();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(r);
    HDC dc = c->GetHandle();
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    // With 10 pixels cut off at the left and content starting at 0, the object draws from -10, so
    // the visible part keeps its scale and place. The clip set above keeps the overhang off the
    // tool bar.
    if (FDraw) FDraw(dc, TRect{r.Left - FCut.Left, r.Top - FCut.Top, r.Right + FCut.Right, r.Bottom + FCut.Bottom});
    RestoreDC(dc, saved);
    c->Refresh();
}

void TOleInPlaceView::KeyDown(WORD& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    if (Key == VK_ESCAPE && OnEscape) {
        Key = 0;
        OnEscape();
    } else if ((Key == VK_PRIOR || Key == VK_NEXT) && Shift.Empty() && GetParentWindow()) {
        // The content has no pages: the page keys scroll the document under the site, as
        // the wheel does.
        SendMessage(GetParentWindow(), WM_VSCROLL, Key == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0);
        Key = 0;
    }
}

void TOleInPlaceView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && !Focused()) SetFocus();
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TOleInPlaceView::WMGetDlgCode(TWMGetDlgCode& Message) {
    // Esc belongs to the object, not to the form's cancel button.
    Message.Message.Result = DLGC_WANTALLKEYS | DLGC_WANTARROWS;
}

void TOleInPlaceView::WMKillFocus(TWMKillFocus& Message) {
    TCustomControl::WMKillFocus(Message);
    if (HandleAllocated()) PostMessage(GetHandle(), WM_INPLACE_LEAVE, 0, 0);
}

void TOleInPlaceView::WndProc(TMessage& Message) {
    if (Message.Msg == WM_INPLACE_LEAVE) {
        // A null focus means that no window of this thread has it, as when another application is
        // in front; for a visible view that counts as having left.
        HWND focus = GetFocus();
        // The focus came back, or went to a window of the view's (its tool bar): still here.
        if (!GetVisible() || focus == GetHandle() || (focus && IsChild(GetHandle(), focus))) return;
        if (OnLeave) OnLeave();
        return;
    }
    TCustomControl::WndProc(Message);
}

}  // namespace tarvex
