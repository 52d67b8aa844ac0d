// The page outlines of the linked print component over the sheet, and any region of the
// sheet drawn onto another canvas (printer, metafile, bitmap) at a given offset.
#include "../cells/CellInfo.h"
#include "../cells/ObjList.h"
#include "GridPaintSteps.h"
#include "PrintLink.h"
#include "RyxGrid.h"
#include "../platform/rtl/OwnedList.h"

namespace tarvex {

void TCustomRyxGrid::SetShowPagesLine(bool Value) {
    FShowPagesLine = Value;
    if (Value) GetPages();
    Invalidate();
}

void TCustomRyxGrid::GetPages() {
    if (FPrintControl) FPrintControl->GetPagesRect(FPagesList.get());
    else ClearPagesList();
}

void TCustomRyxGrid::SetPrintControl(TGridPrintLink* Value) {
    if (FPrintControl == Value) return;
    if (FPrintControl) FPrintControl->RemoveFreeNotification(this);
    FPrintControl = Value;
    if (FPrintControl) FPrintControl->FreeNotification(this);
}

void TCustomRyxGrid::ClearPagesList() {
    if (FPagesList) FPagesList->Clear();
}

void TCustomRyxGrid::DrawPagesLine(TCanvas* Canvas) {
    if (!Canvas || !FShowPagesLine || !FPagesList || FPagesList->GetCount() == 0) return;
    TPen* pen = Canvas->GetPen();
    pen->SetColor(clBlue);
    pen->SetWidth(2);
    const Integer dx = FLeftOff + FLeftMargin, dy = FTopOff + FTopMargin;
    for (Integer i = 0; i < FPagesList->GetCount(); ++i) {
        const TRect* page = FPagesList->Get(i);
        if (!page) continue;
        const TRect r = Rect(page->Left + dx, page->Top + dy, page->Right + dx, page->Bottom + dy);
        Canvas->MoveTo(r.Left, r.Top);
        Canvas->LineTo(r.Left, r.Bottom);
        Canvas->LineTo(r.Right, r.Bottom);
        Canvas->LineTo(r.Right, r.Top);
        Canvas->LineTo(r.Left, r.Top);
    }
}

// The objects placed over it are included.
void TCustomRyxGrid::DrawPrn(TCanvas* Canvas, Integer Width, Integer Height, Integer X, Integer Y, bool Monochrome) {
    if (!Canvas) return;
    if (FUpdateCount > 0 && Canvas == FCanvas.get()) return;
    if (FRows <= 0 || FCols <= 0) return;
    const Integer xo = X + FLeftOff, yo = Y + FTopOff;
    Canvas->GetPen()->SetMode(pmCopy);
    const TCellArea block = CalPrintViewRegion(Width, Height, xo + FLeftMargin, yo + FTopMargin);
    const TRect target = Rect(0, 0, Width, Height);
    for (Integer r = block.Row1; r <= block.Row2; ++r)
        for (Integer c = block.Col1; c <= block.Col2; ++c) {
            TCellInfo* cell = PeekCell(r, c);
            TRect rc = cell ? cell->GetRect() : GetCellRect(r, c);
            rc = Rect(rc.Left - xo - FLeftMargin, rc.Top - yo - FTopMargin, rc.Right - xo - FLeftMargin,
                      rc.Bottom - yo - FTopMargin);
            TRect meet;
            if (!IntersectRect(&meet, &rc, &target)) continue;
            Canvas->GetBrush()->SetStyle(bsSolid);
            Canvas->GetPen()->SetColor(FLineColor);
            Canvas->GetPen()->SetWidth(1);
            // Covered slots draw their master's block again; a grown row does not stop a page.
            if (cell) DrawCell(Canvas, cell, xo, yo, Monochrome, false);
            else DrawEmptyCell(Canvas, r, c, xo, yo, false, Monochrome);
        }
    // The objects go over the cells, shifted as the cells are.
    TPaintSteps(*this).DrawPlacedObjects(
        Canvas, TPlacedObjectsDrawing{target, TPoint{xo + FLeftMargin, yo + FTopMargin}, nullptr, nullptr, nullptr});
}

}  // namespace tarvex
