// The face of one title cell of a title panel. An OnDrawTitle handler paints all titles on
// one grid-sized bitmap in grid coordinates; each title cell copies its own piece of it.
#include "RyxGrid.h"
#include "TextOutput.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

namespace {

constexpr TColor SelectedTitleFace = 0x2D4249;

}  // namespace

void DrawTitleCell(TCustomRyxGrid* Grid, TControl* Panel, TCanvas* Canvas, TColor LineColor, TRect R,
                   const WideString& Caption, Integer TextTopOff, bool, TAlignment Alignment, TFont* Font,
                   TBitmap* SortBmp, TColor FaceColor, TBitmap* FilterBmp, bool Selected, bool ColumnTitle,
                   TColor SkipFillColor) {
    if (!Canvas) return;
    TBrush* brush = Canvas->GetBrush();
    TPen* pen = Canvas->GetPen();
    brush->SetStyle(bsSolid);
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
    brush->SetColor(Selected ? SelectedTitleFace : FaceColor);

    if (SkipFillColor == TColor(-1) || SkipFillColor != brush->GetColor()) {
        Canvas->FillRect(R);
        if (Grid) Grid->CopyTitleDrawing(Panel, Canvas, R);
    }
    if (FilterBmp)
        TCustomRyxGrid::DrawBitmapTransparent(Canvas, R.Right - 3 - FilterBmp->GetWidth(),
                                              R.Bottom - 3 - FilterBmp->GetHeight(), FilterBmp,
                                              FilterBmp->GetCanvas()->GetPixel(2, 2));
    if (SortBmp) {
        const Integer x = FilterBmp ? R.Left + 3 : R.Right - 13;
        TCustomRyxGrid::DrawBitmapTransparent(Canvas, x, R.Bottom - 12, SortBmp, SortBmp->GetCanvas()->GetPixel(0, 0));
    }

    pen->SetColor(Selected ? TColor(0x000000) : LineColor);
    Canvas->MoveTo(R.Right, R.Top);
    Canvas->LineTo(R.Right, R.Bottom);
    Canvas->LineTo(R.Left - 1, R.Bottom);
    if (Selected) {
        pen->SetColor(TColor(0xFFFFFF));
        if (ColumnTitle) {
            Canvas->MoveTo(R.Right, R.Top);
            Canvas->LineTo(R.Right, R.Bottom);
        } else {
            Canvas->MoveTo(R.Right - 1, R.Bottom);
            Canvas->LineTo(R.Left - 1, R.Bottom);
        }
    }

    if (Caption.empty() || R.Width() <= 0 || R.Height() <= 0) return;
    brush->SetStyle(bsClear);
    if (Font) Canvas->GetFont()->Assign(Font);
    if (Selected) Canvas->GetFont()->SetColor(TColor(0xFFFFFF));
    TRect text = R;
    UINT flags = DT_SINGLELINE;
    switch (Alignment) {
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
    flags |= TextTopOff != 0 ? DT_BOTTOM : DT_VCENTER;
    RyxDrawText(Canvas->GetHandle(), Caption.c_str(), Integer(Caption.size()), text, flags);
}

}  // namespace tarvex
