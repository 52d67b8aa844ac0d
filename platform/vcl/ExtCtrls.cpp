/*
 * Draws bevels, an area painted by an event handler, and a picture. The setters only store a
 * changed value and invalidate, and the drawing is left to Paint. A paint box lends its canvas the
 * control's device context for the length of one OnPaint call. The image listens to its picture
 * and invalidates itself on a change, while DestRect decides where the picture goes.
 */
#include "ExtCtrls.h"

#include "Graphics.h"
#include "Pictures.h"

#include "../user/Paint.h"
#include "../user/SysColors.h"

namespace tarvex {

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    FWidth = 50;
    FHeight = 50;
}

void TBevel::SetShape(TBevelShape Value) {
    if (FShape == Value) return;
    FShape = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
    if (FStyle == Value) return;
    FStyle = Value;
    Invalidate();
}

// A lowered line is the shadow colour with the highlight after it, a raised one the other
// way round; a box is four such lines, a frame a box inside a box.
void TBevel::Paint() {
    HDC dc = GetCanvasHandle();
    // A spacer takes up room in the layout but draws nothing.
    if (!dc || FShape == bsSpacer) return;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF first = FStyle == bsLowered ? shadow : light, second = FStyle == bsLowered ? light : shadow;
    auto line = [dc](int X1, int Y1, int X2, int Y2, COLORREF C) {
        HBRUSH b = CreateSolidBrush(C);
        TRect r{X1, Y1, X2, Y2};
        // FillRect leaves out the right and bottom edges, so a rectangle from 0 to 1 is one pixel
        // thick.
        FillRect(dc, &r, b);
        DeleteObject(b);
    };
    const int w = FWidth, h = FHeight;
    switch (FShape) {
        case bsTopLine:
            line(0, 0, w, 1, first);
            line(0, 1, w, 2, second);
            break;
        case bsBottomLine:
            // With a height of 50 the two lines are rows 48 and 49, the last ones inside the
            // control.
            line(0, h - 2, w, h - 1, first);
            line(0, h - 1, w, h, second);
            break;
        case bsLeftLine:
            line(0, 0, 1, h, first);
            line(1, 0, 2, h, second);
            break;
        case bsRightLine:
            line(w - 2, 0, w - 1, h, first);
            line(w - 1, 0, w, h, second);
            break;
        case bsBox: {
            TRect r{0, 0, w, h};
            DrawEdge(dc, &r, FStyle == bsLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
            break;
        }
        case bsFrame: {
            TRect r{0, 0, w, h};
            DrawEdge(dc, &r, FStyle == bsLowered ? EDGE_ETCHED : EDGE_BUMP, BF_RECT);
            break;
        }
        case bsSpacer: break;
    }
}

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {
    FWidth = 105;
    FHeight = 105;
}

void TPaintBox::Paint() {
    HDC dc = GetCanvasHandle();
    if (!dc || !OnPaint) return;
    FCanvas->SetHandle(dc);
    // Font and brush colour are set on each paint, so changes a handler made to them do not carry
    // over to the next.
    FCanvas->GetFont()->Assign(GetFont());
    FCanvas->GetBrush()->SetColor(FColor);
    struct TRelease {
        TCanvas* C;
        // A destructor does this so that the canvas lets go of the device context even when
        // OnPaint throws.
        ~TRelease() { C->SetHandle(nullptr); }
    } release{FCanvas.get()};
    OnPaint(this);
}

// --- Image -------------------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TCustomControl(AOwner), FPicture(std::make_unique<TPicture>()) {
    FWidth = 105;
    FHeight = 105;
    FPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
}

// The handler captures this, and the picture is destroyed after this body has run; clearing it
// keeps a late change from calling into a half-destroyed image.
TImage::~TImage() { FPicture->OnChange = nullptr; }

void TImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TImage::SetStretch(bool Value) {
    if (FStretch == Value) return;
    FStretch = Value;
    Invalidate();
}

void TImage::SetCenter(bool Value) {
    if (FCenter == Value) return;
    FCenter = Value;
    Invalidate();
}

TRect TImage::DestRect() const {
    const int w = FPicture->GetWidth(), h = FPicture->GetHeight();
    // Stretch wins over Center and does not keep the picture's proportions.
    if (FStretch) return TRect{0, 0, FWidth, FHeight};
    if (FCenter) {
        // In a control 105 wide, a picture 25 wide runs from 40 to 65; one 205 wide starts at -50
        // and is cut on both sides.
        const int x = (FWidth - w) / 2, y = (FHeight - h) / 2;
        return TRect{x, y, x + w, y + h};
    }
    return TRect{0, 0, w, h};
}

void TImage::PictureChanged(TObject*) {
    if (HandleAllocated()) Invalidate();
}

void TImage::Paint() {
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(FColor);
    // The background comes first, since the picture may cover only part of the area and an earlier
    // frame may still show there.
    c->FillRect(GetClientRect());
    TGraphic* g = FPicture->GetGraphic();
    if (!g || g->GetEmpty()) return;
    c->StretchDraw(DestRect(), g);
}

}  // namespace tarvex
