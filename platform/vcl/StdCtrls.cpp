#include "platform/vcl/StdCtrls.h"

#include "platform/user/Paint.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace tarvex {

namespace {

// The caption in the rectangle, one line, placed by the alignment and centred down.
void DrawCaption(HDC DC, TFont* Font, TColor Color, TRect R, const WideString& Text, UINT Align) {
    TCanvas c;
    c.SetHandle(DC);
    c.GetFont()->Assign(Font);
    c.GetFont()->SetColor(Color);
    c.GetBrush()->SetStyle(bsClear);
    RECT r{R.Left, R.Top, R.Right, R.Bottom};
    DrawTextW(c.GetHandle(), reinterpret_cast<const WCHAR*>(Text.c_str()), int(Text.size()), &r,
              Align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    c.SetHandle(nullptr);
}

}  // namespace

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    FWidth = 65;
    FHeight = 17;
}

void TLabel::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    Invalidate();
}

void TLabel::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    Invalidate();
}

void TLabel::Paint() {
    HDC dc = GetCanvasHandle();
    if (!dc) return;
    const TRect r = GetClientRect();
    if (!FTransparent) {
        TCanvas c;
        c.SetHandle(dc);
        c.GetBrush()->SetColor(FColor);
        c.FillRect(r);
        c.SetHandle(nullptr);
    }
    const UINT align = FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    DrawCaption(dc, GetFont(), FEnabled ? GetFont()->GetColor() : clGrayText, r, FText, align);
}

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) {
    FWidth = 75;
    FHeight = 25;
    FTabStop = true;
    FControlStyle.Exclude(csAcceptsControls);
    FControlStyle.Include(csOpaque);
}

void TButton::SetDefault(bool Value) {
    if (Value == FDefault) return;
    FDefault = Value;
    Invalidate();
}

void TButton::Click() {
    if (FModalResult != 0)
        if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    TCustomControl::Click();
}

void TButton::Paint() {
    TCanvas* c = GetCanvas();
    TRect r = GetClientRect();
    c->GetBrush()->SetColor(clBtnFace);
    c->GetBrush()->SetStyle(bsSolid);
    c->FillRect(r);
    HDC dc = c->GetHandle();
    if (FDefault || Focused()) {
        c->GetBrush()->SetColor(clWindowFrame);
        c->FrameRect(r);
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    TRect edge = r;
    DrawEdge(dc, &edge, FPressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    TRect text = r;
    if (FPressed) text = Rect(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
    DrawCaption(dc, GetFont(), FEnabled ? GetFont()->GetColor() : clGrayText, text, FText, DT_CENTER);
    if (Focused()) {
        RECT f{r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3};
        DrawFocusRect(dc, &f);
    }
}

void TButton::KeyDown(WORD& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    if (!FEnabled) return;
    if (Key == VK_RETURN || Key == VK_SPACE || (Key == VK_ESCAPE && FCancel)) {
        Key = 0;
        Click();
    }
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        if (CanFocus()) SetFocus();
        FPressed = true;
        Invalidate();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && FPressed) {
        FPressed = false;
        Invalidate();
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TButton::DoEnter() {
    Invalidate();
    TCustomControl::DoEnter();
}

void TButton::DoExit() {
    Invalidate();
    TCustomControl::DoExit();
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    FWidth = 23;
    FHeight = 22;
}

void TSpeedButton::SetDown(bool Value) {
    if (FGroupIndex == 0) Value = false;
    if (Value == FDown) return;
    if (FDown && !Value && !FAllowAllUp) return;
    FDown = Value;
    // The other buttons of the group let go.
    if (FDown && FParent)
        for (int i = 0; i < FParent->GetControlCount(); ++i)
            if (auto* b = dynamic_cast<TSpeedButton*>(FParent->GetControl(i)); b && b != this && b->FGroupIndex == FGroupIndex) {
                b->FDown = false;
                b->Invalidate();
            }
    Invalidate();
}

void TSpeedButton::Click() {
    if (FGroupIndex != 0) SetDown(!FDown);
    TGraphicControl::Click();
}

void TSpeedButton::Paint() {
    HDC dc = GetCanvasHandle();
    if (!dc) return;
    TRect r = GetClientRect();
    {
        TCanvas c;
        c.SetHandle(dc);
        c.GetBrush()->SetColor(FDown ? TColor(0xE0E0E0) : clBtnFace);
        c.FillRect(r);
        c.SetHandle(nullptr);
    }
    if (FPressed || FDown) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    else if (!FFlat) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    TRect text = GetClientRect();
    if (FPressed || FDown) text = Rect(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
    DrawCaption(dc, GetFont(), FEnabled ? GetFont()->GetColor() : clGrayText, text, FText, DT_CENTER);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && FEnabled) {
        FPressed = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && FPressed) {
        FPressed = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

}  // namespace tarvex
