// Pieces drawn over a cell's content: the drop-down and ellipsis button, the spin button
// with its two halves, the raised face of a 3D cell and the red hint triangle, and the hit
// tests the mouse handling presses the buttons with.
#include <algorithm>

#include "CellButtons.h"
#include "GridUtils.h"
#include "../platform/vcl/Controls.h"

namespace tarvex {

namespace {

// A button's face inside R (a pixel in, one up): filled with the face colour and lit at its top
// and left, or at its bottom and right when Pressed. Answers the face's rectangle.
TRect PaintRaisedFace(TCanvas* Canvas, TRect R, bool Pressed) {
    // InflateRect alone would also lower the top by one, so the next line takes that back: an R of
    // (0, 0, 20, 16) gives a face of (1, 0, 19, 15). FillRect stops short of the right and bottom
    // edges, and the lines drawn there close the face while still lying inside R.
    InflateRect(&R, -1, -1);
    R.Top -= 1;
    const TColor light = clSilver, dark = clBtnShadow;
    Canvas->GetBrush()->SetColor(clBtnFace);
    Canvas->FillRect(R);
    // One pen path runs round the face from the bottom-left corner, and the colour changes at the
    // top-right one. LineTo leaves out its end pixel, so that corner takes the second colour and
    // the bottom-left keeps the first.
    Canvas->GetPen()->SetColor(Pressed ? dark : light);
    Canvas->MoveTo(R.Left, R.Bottom);
    Canvas->LineTo(R.Left, R.Top);
    Canvas->LineTo(R.Right, R.Top);
    Canvas->GetPen()->SetColor(Pressed ? light : dark);
    Canvas->LineTo(R.Right, R.Bottom);
    Canvas->LineTo(R.Left, R.Bottom);
    return R;
}

}  // namespace

// The control is held by reference and must outlive this object. The bitmap starts empty, which is
// what makes DownArrowGlyph draw its own arrow.
TCellButtons::TCellButtons(const TControl& Control) : FControl(Control), FDownArrowBmp(std::make_unique<TBitmap>()) {}

TCellButtons::~TCellButtons() = default;

bool TCellButtons::UseRightToLeftAlignment() const { return FControl.UseRightToLeftAlignment(); }

// With a button width of 16, a cell from 0 to 100 has its button at 85 to 100, or at 0 to 16 right
// to left. Painting and hit test both take the rectangle from here, so they stay in step.
TRect TCellButtons::CellButtonRect(const TRect& R) const {
    if (UseRightToLeftAlignment()) return TRect{R.Left, R.Top + 1, R.Left + FButtonWidth, R.Bottom};
    return TRect{R.Right - FButtonWidth + 1, R.Top + 1, R.Right, R.Bottom};
}

TRect TCellButtons::CellSpinRect(const TRect& R) const {
    if (UseRightToLeftAlignment()) return TRect{R.Left, R.Top + 1, R.Left + FButtonWidth, R.Bottom};
    return TRect{R.Right - FButtonWidth, R.Top + 1, R.Right, R.Bottom};
}

void TCellButtons::PaintButton(TCanvas* Canvas, const TRect& R, TEditStyle EditStyle, bool Pressed) {
    PaintButtonFace(Canvas, CellButtonRect(R), EditStyle, Pressed);
}

void TCellButtons::PaintButtonFace(TCanvas* Canvas, TRect B, TEditStyle EditStyle, bool Pressed) {
    if (!Canvas || EditStyle == esSimple) return;
    const TRect b = PaintRaisedFace(Canvas, B, Pressed);

    if (EditStyle == esPickList) {
        TBitmap* arrow = DownArrowGlyph();
        // Centres the 7 by 4 glyph on the face: a face of (86, 1, 99, 19) puts it at x = 90, y =
        // 9, and one pixel further right and down when pressed.
        Integer x = (b.Width() - 7) / 2 + b.Left + 1, y = (b.Height() - 4) / 2 + b.Top + 1;
        if (Pressed) {
            ++x;
            ++y;
        }
        // BrushCopy puts the brush's colour in place of fuchsia. The brush still holds the face
        // colour from PaintRaisedFace, so the face must be painted first.
        Canvas->BrushCopy(TRect{x, y, x + 7, y + 4}, arrow, TRect{0, 0, arrow->GetWidth(), arrow->GetHeight()},
                          clFuchsia);
    } else {
        Integer x = b.Width() / 2 + b.Left - 1, y = b.Height() / 2 + b.Top - 1;
        if (Pressed) {
            ++x;
            ++y;
        }
        // The dots are squares of side d, set 2 * d apart: a button width of 16 gives d = 2, and
        // narrow buttons keep at least one pixel. The size follows FButtonWidth even when the
        // caller passes a rectangle of its own.
        const Integer d = std::max<Integer>(FButtonWidth / 8, 1);
        HDC dc = Canvas->GetHandle();
        PatBlt(dc, x - 2 * d, y, d, d, BLACKNESS);
        PatBlt(dc, x, y, d, d, BLACKNESS);
        PatBlt(dc, x + 2 * d, y, d, d, BLACKNESS);
    }
}

TBitmap* TCellButtons::DownArrowGlyph() {
    if (FDownArrowBmp->GetEmpty()) {
        // Without a loaded glyph the arrow is drawn here: a black triangle 7 wide and 4 high
        // on the transparent colour.
        FDownArrowBmp->SetSize(7, 4);
        TCanvas* c = FDownArrowBmp->GetCanvas();
        c->GetBrush()->SetColor(clFuchsia);
        c->FillRect(TRect{0, 0, 7, 4});
        c->GetBrush()->SetColor(clBlack);
        // Each row loses a pixel at both ends, giving widths of 7, 5, 3 and 1.
        for (Integer i = 0; i < 4; ++i) c->FillRect(TRect{i, i, 7 - i, i + 1});
    }
    // The bitmap stays owned by this object; callers must not free it.
    return FDownArrowBmp.get();
}

bool TCellButtons::OverCellButton(const TRect& R, const TPoint& P) const {
    return PtInCellRect(CellButtonRect(R), P);
}

void TCellButtons::DrawSpinButtonFace(TCanvas* Canvas, bool Up, const TRect& R, bool Pressed) {
    if (!Canvas) return;
    Canvas->GetBrush()->SetStyle(bsSolid);
    PaintRaisedFace(Canvas, R, Pressed);

    // The triangle is centred on R and, unlike the drop-down arrow, does not shift when pressed;
    // only the edge colours swap.
    const Integer cx = R.Left + (R.Right - R.Left) / 2, cy = R.Top + (R.Bottom - R.Top) / 2;
    Canvas->GetPen()->SetColor(clBlack);
    Canvas->GetBrush()->SetColor(clBlack);
    if (Up) Canvas->Polygon({TPoint{cx, cy - 1}, TPoint{cx + 2, cy + 1}, TPoint{cx - 2, cy + 1}});
    else Canvas->Polygon({TPoint{cx, cy + 1}, TPoint{cx + 2, cy - 1}, TPoint{cx - 2, cy - 1}});
}

void TCellButtons::PaintSpinButton(TCanvas* Canvas, const TRect& R, bool UpPressed, bool DownPressed) {
    if (!Canvas) return;
    const TRect s = CellSpinRect(R);
    // Both halves get the height h, so an odd height leaves the last pixel row outside them: 19
    // rows split into 9 and 9.
    const Integer mid = (s.Bottom - s.Top) / 2 + s.Top, h = mid - s.Top;
    DrawSpinButtonFace(Canvas, true, TRect{s.Left, s.Top, s.Right, mid}, UpPressed);
    DrawSpinButtonFace(Canvas, false, TRect{s.Left, mid, s.Right, mid + h}, DownPressed);
}

void TCellButtons::OverCellSpinButton(const TRect& R, const TPoint& P, bool& Down, bool& Up) const {
    Down = false;
    Up = false;
    const TRect s = CellSpinRect(R);
    if (!PtInCellRect(s, P)) return;
    // Must split the rectangle as PaintSpinButton does, or presses would land on the wrong half.
    const Integer mid = (s.Bottom - s.Top) / 2 + s.Top;
    Up = P.Y <= mid;
    Down = !Up;
}

void TCellButtons::DrawButtonFace(TCanvas* Canvas, const TRect& R, TColor Color) {
    if (!Canvas) return;
    // Copies of the pen and brush are put back at the end, so the caller's drawing goes on
    // unchanged.
    TPen savePen;
    TBrush saveBrush;
    savePen.Assign(Canvas->GetPen());
    saveBrush.Assign(Canvas->GetBrush());
    Canvas->GetPen()->SetWidth(1);
    Canvas->GetBrush()->SetColor(Color);
    Canvas->FillRect(R);
    Canvas->GetPen()->SetColor(clWhite);
    Canvas->MoveTo(R.Left, R.Bottom);
    Canvas->LineTo(R.Left, R.Top);
    Canvas->LineTo(R.Right, R.Top);
    Canvas->GetPen()->SetColor(clGray);
    Canvas->LineTo(R.Right, R.Bottom);
    // Going one pixel past the left edge makes the line cover the bottom-left corner, since LineTo
    // omits its end point.
    Canvas->LineTo(R.Left - 1, R.Bottom);
    Canvas->SetPen(&savePen);
    Canvas->SetBrush(&saveBrush);
}

void TCellButtons::DrawHintSymbol(TCanvas* Canvas, const TRect& R) {
    if (!Canvas) return;
    Canvas->GetPen()->SetColor(clRed);
    Canvas->GetBrush()->SetColor(clRed);
    // The right angle sits in the cell's top-right corner, a pixel inside: a right edge of 100 and
    // a top of 0 give (95, 1), (99, 1) and (99, 5). The pen and brush stay red afterwards.
    Canvas->Polygon({TPoint{R.Right - 5, R.Top + 1}, TPoint{R.Right - 1, R.Top + 1}, TPoint{R.Right - 1, R.Top + 5}});
}

}  // namespace tarvex
