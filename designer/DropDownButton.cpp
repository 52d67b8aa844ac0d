/*
 * Draws the split tool bar buttons and turns mouse messages into their looks and events. A press
 * sets FDowned and FDownPoint, and until EndPress clears FDowned the hover messages leave the look
 * alone; state changes go through SetState, which repaints. The colour button adds a palette
 * window that outlives the press which opened it: FListVisible tells that it is open, and the
 * palette answers with messages handled in Dispatch. Closing the palette and ending the press
 * therefore belong together, whichever of the two sides starts it.
 */
#include "DropDownButton.h"

#include "ColorPalette.h"
#include "PropertyGrid.h"
#include "../platform/gdi/Gdi.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

void DrawGlyphTransparent(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap, TColor TransparentColor) {
    TBitmap copy;
    // Works on a copy, so the transparency settings of the caller's bitmap are not altered.
    copy.Assign(Bitmap);
    copy.SetTransparentColor(TransparentColor);
    copy.SetTransparent(true);
    Canvas->Draw(X, Y, &copy);
}

void PaintParentImage(TControl* Control, TCanvas* Canvas) {
    TWinControl* parent = Control->GetParent();
    if (!parent) return;
    HDC dc = Canvas->GetHandle();
    const int saved = SaveDC(dc);
    TPoint old;
    // Moves the origin so that the parent, drawing in its own coordinates, hits the right spot:
    // for a control at (40, 5) the parent's point (40, 5) lands on the canvas at (0, 0).
    SetViewportOrgEx(dc, -Control->GetLeft(), -Control->GetTop(), &old);
    const TRect pc = parent->GetClientRect();
    IntersectClipRect(dc, pc.Left, pc.Top, pc.Right, pc.Bottom);
    auto copying = [](TControl* C, bool On) {
        TControlState s = C->GetControlState();
        if (On) s.Include(csPaintCopy);
        else s.Exclude(csPaintCopy);
        C->SetControlState(s);
    };
    // Marks the parent as painting into a foreign device context for the two messages that follow,
    // both of which carry dc instead of a window's own.
    copying(parent, true);
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    copying(parent, false);
    RestoreDC(dc, saved);
    // The parent's painting and RestoreDC changed what is selected in dc behind the canvas's back,
    // so the canvas must select its own tools again.
    Canvas->Refresh();
}

// --- TDropDownButton ------------------------------------------------------------------------------

TDropDownButton::TDropDownButton(TComponent* AOwner)
    : TCustomControl(AOwner), FGraphic(std::make_unique<TBitmap>()), FDownBmp(std::make_unique<TBitmap>()) {
    // At 34 pixels wide the main part covers columns 0 to 22, a square of 23 by 23, and the
    // drop-down part columns 24 to 33.
    SetBounds(FLeft, FTop, 34, 23);
    SetColor(clBtnFace);
    LoadDesignerBitmap(FDownBmp.get(), u"Down");
}

TDropDownButton::~TDropDownButton() = default;

void TDropDownButton::SetGraphic(TBitmap* Value) {
    FGraphic->Assign(Value);
    Invalidate();
}

void TDropDownButton::SetState(TBtnState Value) {
    if (FState == Value) return;
    FState = Value;
    Invalidate();
}

void TDropDownButton::SetTransparent(bool Value) {
    if (FTransparent == Value) return;
    FTransparent = Value;
    Invalidate();
}

// The order matters: the background covers everything, then come glyph and arrow, and the frames
// go on top. The parent shows through only in the normal state; the other states fill the button
// with its own colour.
void TDropDownButton::PaintButton(const TRect& GlyphArea) {
    TCanvas* c = GetCanvas();
    if (FState == bsNormal && FTransparent) {
        PaintParentImage(this, c);
    } else {
        c->GetBrush()->SetColor(GetColor());
        c->FillRect(GetClientRect());
    }
    if (!FGraphic->GetEmpty()) {
        const int x = GlyphArea.Left + (GlyphArea.Width() - FGraphic->GetWidth()) / 2;
        const int y = GlyphArea.Top + (GlyphArea.Height() - FGraphic->GetHeight()) / 2;
        // The glyph's top left pixel names its transparent colour; for the arrow below it is the
        // bottom left one.
        DrawGlyphTransparent(c, x, y, FGraphic.get(), FGraphic->GetCanvas()->GetPixel(0, 0));
    }
    const TRect drop = DropRect();
    if (!FDownBmp->GetEmpty()) {
        const int x = drop.Left + (drop.Width() - FDownBmp->GetWidth()) / 2;
        const int y = drop.Top + (drop.Height() - FDownBmp->GetHeight()) / 2;
        DrawGlyphTransparent(c, x, y, FDownBmp.get(), FDownBmp->GetCanvas()->GetPixel(0, FDownBmp->GetHeight() - 1));
    }
    // Left and top edges get the first colour, bottom and right the second; swapping them turns
    // raised into sunken. The main part's right edge falls in the free column beside it (23 of
    // 34), but the drop part's would fall outside the button at 34, so its inset of 1 brings it to
    // 33.
    auto frame = [c](const TRect& R, int RightInset, bool Raised) {
        const TColor first = Raised ? clBtnHighlight : clBtnShadow, second = Raised ? clBtnShadow : clBtnHighlight;
        const int r = R.Right - RightInset;
        c->GetPen()->SetColor(first);
        c->MoveTo(R.Left, R.Bottom - 2);
        c->LineTo(R.Left, R.Top);
        c->LineTo(R.Right, R.Top);
        c->GetPen()->SetColor(second);
        c->MoveTo(R.Left, R.Bottom - 1);
        c->LineTo(r, R.Bottom - 1);
        c->LineTo(r, R.Top);
    };
    switch (FState) {
        case bsFocus:
            frame(MainRect(), 0, true);
            frame(drop, 1, true);
            break;
        case bsDown:
            frame(MainRect(), 0, false);
            frame(drop, 1, true);
            break;
        case bsDropDown:
            frame(MainRect(), 0, true);
            frame(drop, 1, false);
            break;
        case bsNormal: break;
    }
}

void TDropDownButton::Paint() { PaintButton(MainRect()); }

void TDropDownButton::CMMouseEnter(TMessage& Message) {
    TCustomControl::CMMouseEnter(Message);
    // A non-zero LParam means the message was passed up from a child control. During a press the
    // pressed look has to stay.
    if (Message.LParam != 0 || FDowned) return;
    SetState(bsFocus);
    if (OnMouseEnter) OnMouseEnter(this);
}

void TDropDownButton::CMMouseLeave(TMessage& Message) {
    TCustomControl::CMMouseLeave(Message);
    if (Message.LParam != 0 || FDowned) return;
    SetState(bsNormal);
    if (OnMouseLeave) OnMouseLeave(this);
}

void TDropDownButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FDowned = true;
    FDownPoint = {X, Y};
    if (InDropPart(X)) {
        SetState(bsDropDown);
        if (OnInitData) OnInitData(this);
        if (OnDropMouseDown) OnDropMouseDown(this, Button, Shift, X, Y);
    } else {
        SetState(bsDown);
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

// Relies on FDowned, so it must run before MouseUp ends the press. The place of the press decides,
// not that of the release.
void TDropDownButton::Click() {
    if (FDowned && !InDropPart(FDownPoint.X)) TCustomControl::Click();
}

void TDropDownButton::EndPress(TBtnState State) {
    FDowned = false;
    SetState(State);
}

void TDropDownButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TPoint p;
    GetCursorPos(p);
    // The cursor is read afresh: released over the button it keeps the hover look, elsewhere it
    // goes flat.
    EndPress(GetClientRect().Contains(ScreenToClient(p)) ? bsFocus : bsNormal);
    if (InDropPart(X) && OnDropMouseUp) OnDropMouseUp(this, Button, Shift, X, Y);
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// --- TColorButton ---------------------------------------------------------------------------------

TColorButton::TColorButton(TComponent* AOwner) : TDropDownButton(AOwner) {
    FColorForm = new TfrmColor(this);
    SetTabStop(true);
    TBitmap brush;
    LoadDesignerBitmap(&brush, u"Brush");
    // SetGraphic copies the picture, so the local bitmap may end with the constructor.
    SetGraphic(&brush);
}

TColorButton::~TColorButton() = default;

// Raises OnSetColor for a change made by code as well, but not when the colour is already
// selected.
void TColorButton::SetSelected(TColor Value) {
    if (FSelected == Value) return;
    FSelected = Value;
    Invalidate();
    if (OnSetColor) OnSetColor(this);
}

void TColorButton::SetDefaultColor(TColor Value) {
    if (FDefaultColor == Value) return;
    FDefaultColor = Value;
    Invalidate();
}

void TColorButton::Paint() {
    TRect glyphArea = MainRect();
    // Lifts the centred glyph to make room for the colour bar, which at a height of 23 fills rows
    // 17 to 19.
    glyphArea.Bottom -= 3;
    PaintButton(glyphArea);
    const TRect main = MainRect();
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(FSelected);
    c->FillRect(TRect{main.Left + 3, main.Bottom - 6, main.Right - 3, main.Bottom - 3});
}

void TColorButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TDropDownButton::MouseDown(Button, Shift, X, Y);
    // A second press while the palette is open only marks it; MouseUp sees the tag and closes it.
    if (FListVisible) {
        FColorForm->SetTag(1);   // closed when this press ends
        return;
    }
    if (!InDropPart(X)) return;
    // Lines up the right edges, 2 pixels below the button: with a button 34 wide and a palette 150
    // wide, x is -116 in the button's coordinates.
    const TPoint p = ClientToScreen(TPoint{GetWidth() - FColorForm->GetWidth(), GetHeight() + 2});
    FColorForm->SetBounds(p.X, p.Y, FColorForm->GetWidth(), FColorForm->GetHeight());
    FColorForm->ShowDefaultColor(FDefaultColor);
    FColorForm->Show();
    // The palette takes the keyboard, so Esc and a click elsewhere reach it.
    FColorForm->SetFocus();
    // Set last, so a focus message arriving while the palette is being shown finds it false and
    // closes nothing.
    FListVisible = true;
}

void TColorButton::ClosePalette() {
    // Cleared before hiding, so a focus loss caused by Hide is ignored in Dispatch.
    FListVisible = false;
    FColorForm->Hide();
    Application()->ProcessMessages();
}

void TColorButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FListVisible && FColorForm->GetTag() == 1) {
        FColorForm->SetTag(0);
        ClosePalette();
    }
    // While the palette is open the button keeps its pressed look.
    if (!FListVisible) TDropDownButton::MouseUp(Button, Shift, X, Y);
}

void TColorButton::Click() {
    // The base Click makes the same test but returns silently; without it here the two events
    // below would still be raised.
    if (!FDowned || InDropPart(FDownPoint.X)) return;
    TDropDownButton::Click();
    if (OnInitData) OnInitData(this);
    if (OnSetColor) OnSetColor(this);
}

void TColorButton::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_COLORCHOSEN:
            // Written directly rather than through SetSelected: the event then comes once, after
            // the palette has closed, and also when the same colour is picked again.
            FSelected = TColor(Message.LParam);
            if (FListVisible) {
                ClosePalette();
                EndPress(bsNormal);
                if (OnSetColor) OnSetColor(this);
            }
            return;
        case WM_COLORCANCEL:
            if (FListVisible) {
                ClosePalette();
                EndPress(bsFocus);
            }
            return;
        case WM_COLORDEACTIVE:
            if (FListVisible) {
                TPoint p;
                GetCursorPos(p);
                // With the cursor over the button the palette stays open, since that press is
                // dealt with by MouseDown and MouseUp; closing it here would let the same press
                // open it again.
                if (reinterpret_cast<TfrmColor*>(Message.WParam) == FColorForm &&
                    !GetClientRect().Contains(ScreenToClient(p))) {
                    FColorForm->SetVisible(false);
                    FListVisible = false;
                    Application()->ProcessMessages();
                    FDowned = false;
                }
                SetState(bsNormal);
            }
            return;
        default: TDropDownButton::Dispatch(Message);
    }
}

}  // namespace tarvex
