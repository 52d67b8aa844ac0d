// The face of one title cell, of a title panel or of paper's title band. An OnDrawTitle
// handler paints all titles on one grid-sized bitmap in grid coordinates; each title cell of
// a panel copies its own piece of it.
#include "CellPainter.h"
#include "GridCellSupport.h"
#include "GridPaintSteps.h"
#include "RyxGrid.h"
#include "TextOutput.h"
#include "TitleCell.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

namespace {

// Takes the place of FaceColor on a selected title, so it is also the colour SkipFillColor is
// compared with.
constexpr TColor SelectedTitleFace = 0x2D4249;

}  // namespace

// Paints from back to front: face, filter and sort marks, outline, caption. The canvas's brush,
// pen and font are not restored afterwards.
void TCellPainter::PaintTitleCell(const TTitlePaint& T) {
    TCanvas* Canvas = T.Canvas;
    if (!Canvas) return;
    const TRect& R = T.Rect;
    TBrush* brush = Canvas->GetBrush();
    TPen* pen = Canvas->GetPen();
    brush->SetStyle(bsSolid);
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
    brush->SetColor(T.Selected ? SelectedTitleFace : T.FaceColor);

    // A SkipFillColor of -1 skips nothing; otherwise a face of that very colour is not filled. The
    // handler's drawing is copied after the fill, which would cover it, and is left out together
    // with it.
    if (!T.Monochrome && (T.SkipFillColor == TColor(-1) || T.SkipFillColor != brush->GetColor())) {
        Canvas->FillRect(R);
        if (FGrid) TCustomRyxGrid::TCellSupport(*FGrid).CopyTitleDrawing(T.Panel, Canvas, R);
    }
    if (TBitmap* filter = T.FilterBmp)
        TCustomRyxGrid::DrawBitmapTransparent(Canvas, R.Right - 3 - filter->GetWidth(),
                                              R.Bottom - 3 - filter->GetHeight(), filter,
                                              filter->GetCanvas()->GetPixel(2, 2));
    if (TBitmap* sort = T.SortBmp) {
        // The filter mark owns the right corner, so the sort mark moves left when both show. In a
        // title from 0 to 80 with a filter mark 16 wide, that mark starts at 61; the sort mark
        // goes to 3 instead of 67.
        const Integer x = T.FilterBmp ? R.Left + 3 : R.Right - 13;
        TCustomRyxGrid::DrawBitmapTransparent(Canvas, x, R.Bottom - 12, sort, sort->GetCanvas()->GetPixel(0, 0));
    }

    pen->SetColor(T.Selected || T.Monochrome ? TColor(0x000000) : T.LineColor);
    const bool closed = FDevice->Rendering().TitleOutlineClosed;
    if (closed) {
        Canvas->MoveTo(R.Left, R.Bottom);
        Canvas->LineTo(R.Left, R.Top);
        Canvas->LineTo(R.Right, R.Top);
    } else {
        Canvas->MoveTo(R.Right, R.Top);
    }
    Canvas->LineTo(R.Right, R.Bottom);
    // LineTo leaves out its end point. The open outline has no left side, so it runs one pixel
    // further to colour R.Left; the closed one already coloured that corner with its first line.
    Canvas->LineTo(closed ? R.Left : R.Left - 1, R.Bottom);
    // A white line replaces the black one on the side facing the next title: the right for a
    // column title, the bottom otherwise. Both stop short of the bottom right corner, which stays
    // black.
    if (T.Selected) {
        pen->SetColor(TColor(0xFFFFFF));
        if (T.ColumnTitle) {
            Canvas->MoveTo(R.Right, R.Top);
            Canvas->LineTo(R.Right, R.Bottom);
        } else {
            Canvas->MoveTo(R.Right - 1, R.Bottom);
            Canvas->LineTo(R.Left - 1, R.Bottom);
        }
    }

    // A title without a caption still has its face, marks and outline by now.
    if (T.Caption.empty() || R.Width() <= 0 || R.Height() <= 0) return;
    brush->SetStyle(bsClear);
    // The order matters: the font is assigned first, white for a selected title goes over its
    // colour, and BlackText comes last and wins over both.
    if (T.Font) FDevice->AssignFont(Canvas, T.Font, nullptr);
    if (T.Selected) Canvas->GetFont()->SetColor(TColor(0xFFFFFF));
    if (FRules.BlackText) Canvas->GetFont()->SetColor(clBlack);
    TRect text = R;
    UINT flags = DT_SINGLELINE;
    switch (T.Alignment) {
        case taLeftJustify:
            text.Left += 2;
            flags |= DT_LEFT;
            break;
        case taRightJustify:
            text.Right -= 2;
            flags |= DT_RIGHT;
            break;
        default: flags |= DT_CENTER; break;
    }
    // Only whether TextTopOff is zero counts, not its size. Both vertical flags work only together
    // with DT_SINGLELINE.
    flags |= T.TextTopOff != 0 ? DT_BOTTOM : DT_VCENTER;
    RyxDrawText(Canvas->GetHandle(), T.Caption.c_str(), Integer(T.Caption.size()), text, flags);
}

void DrawTitleCell(TCustomRyxGrid* Grid, TControl* Panel, TCanvas* Canvas, TColor LineColor, TRect R,
                   const WideString& Caption, Integer TextTopOff, bool, TAlignment Alignment, TFont* Font,
                   TBitmap* SortBmp, TColor FaceColor, TBitmap* FilterBmp, bool Selected, bool ColumnTitle,
                   TColor SkipFillColor) {
    TTitlePaint t;
    t.Canvas = Canvas;
    t.Panel = Panel;
    t.Rect = R;
    t.Caption = Caption;
    t.TextTopOff = TextTopOff;
    t.Alignment = Alignment;
    t.Font = Font;
    t.SortBmp = SortBmp;
    t.FilterBmp = FilterBmp;
    t.FaceColor = FaceColor;
    t.LineColor = LineColor;
    t.SkipFillColor = SkipFillColor;
    t.Selected = Selected;
    t.ColumnTitle = ColumnTitle;
    if (Grid) return TCustomRyxGrid::TPaintSteps(*Grid).Painter().PaintTitleCell(t);
    // Without a grid, the grid's own pixels all the same.
    const TGridCellDevice device(nullptr);
    // Default rules and a device without a grid serve here, so the title goes through the same
    // painting steps as one with a grid.
    TCellPainter(nullptr, device, TCellPaintRules()).PaintTitleCell(t);
}

}  // namespace tarvex
