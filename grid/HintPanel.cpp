/*
 * Measures a short text, sizes the panel to it and paints it in a thin frame on the hint colour.
 * The panel starts hidden, and ShowMsgHint sets the text before it shows the window.
 */
#include "HintPanel.h"

#include "TextOutput.h"

namespace tarvex {

THintPanel::THintPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle.Exclude(csAcceptsControls);
    GetFont()->SetName(u"Tahoma");
    FParentFont = false;
    FVisible = false;
}

void THintPanel::SetHintPanelText(const WideString& Text) {
    FHint = Text;
    TCanvas* c = GetCanvas();
    // The canvas must have the panel's font before the text is measured, or the size would not fit
    // what Paint draws.
    c->GetFont()->Assign(GetFont());
    SetBounds(FLeft, FTop, CanvasTextWidth(c, FHint) + 20, CanvasTextHeight(c, FHint) + 4);
    if (HandleAllocated() && IsWindowVisible(FHandle)) Invalidate();
}

void THintPanel::ShowMsgHint(const WideString& Text, TPoint P) {
    if (!Text.empty()) SetHintPanelText(Text);
    // A panel already on screen stays where it is; only its text and size change.
    if (HandleAllocated() && IsWindowVisible(FHandle)) return;
    SetWindowPos(GetHandle(), HWND_TOP, P.X, P.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void THintPanel::Paint() {
    TCanvas* c = GetCanvas();
    const TRect r = GetClientRect();
    c->GetBrush()->SetColor(clInfoBk);
    c->GetBrush()->SetStyle(bsSolid);
    c->FillRect(r);
    c->GetPen()->SetStyle(psSolid);
    c->GetPen()->SetColor(TColor(0xC8D0D4));
    c->MoveTo(r.Left, r.Bottom - 1);
    c->LineTo(r.Left, r.Top);
    c->LineTo(r.Right - 1, r.Top);
    c->GetPen()->SetColor(clBlack);
    // LineTo leaves out its end point, so each stroke begins at the pixel the last one stopped at.
    c->LineTo(r.Right - 1, r.Bottom - 1);
    c->LineTo(r.Left, r.Bottom - 1);
    c->GetBrush()->SetStyle(bsClear);
    c->GetFont()->Assign(GetFont());
    CanvasTextRect(c, r, r.Left + 10, r.Top + 2, FHint);
}

}  // namespace tarvex
