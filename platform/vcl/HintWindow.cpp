/*
 * Implements a popup hint that is measured, shown and painted without taking the focus, and looks
 * up the control under a screen point. A caller sizes the text with CalcHintRect, then gives a
 * screen rectangle to ActivateHint, which stores the text that Paint draws later. A replaceable
 * factory makes the window.
 */
#include "HintWindow.h"

#include "../user/Paint.h"
#include "../user/User.h"
#include "../user/WindowStyles.h"
#include "Forms.h"
#include "Graphics.h"

namespace tarvex {

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
    FVisible = false;
    FColor = clInfoBk;
}

void THintWindow::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    // Assigned, not or-ed in, so the styles set by the base class are dropped.
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WndParent = Application()->GetHandle();
}

void THintWindow::ActivateHint(const TRect& Rect, const WideString& Hint) {
    SetText(Hint);
    SetWindowPos(GetHandle(), HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), SWP_NOACTIVATE);
    ShowWindow(GetHandle(), SW_SHOWNOACTIVATE);
    Invalidate();
}

TRect THintWindow::CalcHintRect(int MaxWidth, const WideString& Hint) {
    TBitmap measure;
    measure.SetSize(1, 1);
    measure.GetCanvas()->GetFont()->Assign(GetFont());
    TRect r{0, 0, MaxWidth, 0};
    DrawTextW(measure.GetCanvas()->GetHandle(), Hint.c_str(), int(Hint.size()), &r,
             DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // Margin around the text, which Paint offsets by 2: a 100 by 13 text gives 106 by 17.
    r.Right += 6;
    r.Bottom += 4;
    return r;
}

void THintWindow::Paint() {
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(FColor);
    c->FillRect(GetClientRect());
    c->GetFont()->Assign(GetFont());
    c->GetBrush()->SetStyle(bsClear);
    c->TextOut(2, 2, FText);
}

THintWindowClass& HintWindowClass() {
    // Returned by reference, so assigning to the result replaces the factory.
    static THintWindowClass make = [](TComponent* AOwner) { return new THintWindow(AOwner); };
    return make;
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
    auto* w = dynamic_cast<TWinControl*>(FindControl(WindowFromPoint(Pos)));
    if (!w) return nullptr;
    if (TControl* inner = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled)) return inner;
    return w;
}

}  // namespace tarvex
