// The body of a grid position without a cell object: from the override record, its column
// and the grid, without creating a cell object. Its border lines are in PrintFrames.cpp.
#include <algorithm>

#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "grid/ClipGuard.h"
#include "grid/RyxGrid.h"
#include "platform/vcl/Pictures.h"
#include "print/RyxPrint.h"
#include "print/metafile/MetafileEn.h"

namespace tarvex {

namespace {

Integer Rha(double V) { return Integer(RoundHalfAway(V)); }

}  // namespace

void TRyxPrint::DrawEmptyCell(TCanvas* Canvas, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY, Integer DstX,
                              Integer DstY, double AScaleX, double AScaleY, bool Mono) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas) return;
    TPrintCellData* data = FCellData.get();
    data->Init();
    if (g->OnGetCellData) g->OnGetCellData(g, ARow, ACol, data);
    TCellType kind = ctEdit;
    const TRect p = g->GetCellPrintRect(ARow, ACol);
    const TRect q{p.Left - SrcX, p.Top - SrcY, p.Right - SrcX, p.Bottom - SrcY};
    const TRect inner{q.Left + 1, q.Top + 1, q.Right - 1, q.Bottom - 1};
    TRyxColumn* column = g->Columns(ACol);
    if (!column) return;
    TBrush* brush = Canvas->GetBrush();
    TPen* pen = Canvas->GetPen();
    pen->SetMode(pmCopy);
    pen->SetStyle(psSolid);
    brush->SetStyle(bsSolid);
    TColor back = CellBackColor(ARow, ACol, data);
    if (g->OnDrawCellColor) g->OnDrawCellColor(g, ARow, ACol, back);
    pen->SetColor(Mono ? clBlack : g->GetLineColor());
    pen->SetWidth(1);
    brush->SetColor(Mono ? clWhite : back);
    const TRect r = PrintMapRect(q, DstX, DstY, AScaleX, AScaleY);
    const bool printable = CellPrintable(ARow, ACol, data);
    const bool ctl3D = CellCtl3D(ARow, ACol, data);

    if (!Mono && printable) {
        TBrushStyle style = CellBrushStyle(ARow, ACol, data);
        if (style == bsClear) style = bsSolid;
        brush->SetStyle(style);
        TPicture* bg = g->GetBackGround();
        TGraphic* bgGraphic = bg ? bg->GetGraphic() : nullptr;
        if (bgGraphic && bgGraphic->GetWidth() != 0 && bgGraphic->GetHeight() != 0) {
            DrawCellBackGround(Canvas, p, r);
        } else if (!(brush->GetColor() == clWhite && style == bsSolid)) {
            TRect f = r;
            if (ctl3D) {
                f.Left += Rha(AScaleX);
                f.Top += Rha(AScaleY);
            }
            if (style == bsSolid) {
                Canvas->FillRect(f);
            } else {
                brush->SetStyle(bsSolid);
                Canvas->FillRect(f);
                brush->SetStyle(style);
                brush->SetColor(data->TestSet(cdBiasColor) ? data->GetBiasColor() : clBlack);
                pen->SetStyle(psClear);
                Canvas->Rectangle(f);
                pen->SetStyle(psSolid);
            }
        }
    }

    if (g->OnDrawCell && printable) {
        const Integer w = std::max(p.Width(), 1), h = std::max(p.Height(), 1);
        bool handled = false;
        {
            TMetafileEn picture;
            picture.SetWidth(w);
            picture.SetHeight(h);
            {
                TMetafileCanvasEn recording(&picture, nullptr);
                if (!Mono && recording.GetBrush()->GetColor() != clWhite) recording.FillRect({0, 0, w, h});
                AssignFont(&recording, g->GetFont(), data);
                g->OnDrawCell(g, ARow, ACol, &recording, TRect{0, 0, w, h}, handled);
            }
            TClipGuard clip(Canvas, r);
            Canvas->StretchDraw(r, &picture);
        }
        if (handled) {
            if (FDrawGridLine)
                RectangleEmptyCell(Canvas, p, ARow, ACol, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY, Mono,
                                   g->GetCellTopLine(ARow, ACol), g->GetCellBottomLine(ARow, ACol));
            return;
        }
    }

    bool replaced = false;
    if (ctl3D && !Mono && printable) {
        TRect f = r;
        if (PrecedingRow3D(ARow, ACol)) f.Top += Rha(AScaleY);
        if (PrecedingCol3D(ARow, ACol)) f.Left += Rha(AScaleX);
        if (FDrawGridLine) DrawButtonFace(Canvas, f, CellBackColor(ARow, ACol, data));
        kind = DrawEmptyCellGraphic(Canvas, ARow, ACol, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY, replaced);
    } else if (printable) {
        kind = DrawEmptyCellGraphic(Canvas, ARow, ACol, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY, replaced);
    }
    if (kind == ctRadioButton || replaced || !printable) return;

    // The text: none where grouping hides it; a bound check box shows its box instead.
    WideString text;
    if (g->CellTextCanDraw(ARow, ACol)) {
        const bool checkField = g->IsBodyDBCell(ARow, ACol) &&
                                (g->GetCellType(ARow, ACol) == ctCheckBox ||
                                 column->GetValueChecked() != column->GetValueUnChecked());
        if (!checkField) text = g->GetCellText(ARow, ACol);
        if (g->OnGetText) g->OnGetText(g, ARow, ACol, text);
    }
    AssignFont(Canvas, g->GetFont(), data);
    const bool ledger = (column->GetValueType() == vtCurrency && CellShowCurrencyLine(ARow, ACol, data)) ||
                        column->GetValueType() == vtChineseCurrency;
    // The single-line alignment: the position's, then the event, then the override.
    TAlignment h = g->GetCellAlignment(ARow, ACol);
    TVerAlignment v = column->GetVerAlignment();
    if (g->OnGetAlignment) g->OnGetAlignment(g, ARow, ACol, h, v);
    if (data->TestSet(cdHorAlignment)) h = data->GetHorAlignment();
    if (data->TestSet(cdVerAlignment)) v = data->GetVerAlignment();
    TRect t{q.Left + Integer(ZoomValue(CellTextLMargin(ARow, ACol, data))),
            q.Top + Integer(ZoomValue(CellTextTMargin(ARow, ACol, data))),
            q.Right - Integer(ZoomValue(CellTextRMargin(ARow, ACol, data))),
            q.Bottom - Integer(ZoomValue(CellTextBMargin(ARow, ACol, data)))};
    const bool printLines = CellPrintCurrencyLine(ARow, ACol, data);
    if (text.empty()) {
        if (!ledger || !printLines) return;
        if (t.Right - t.Left <= 1 || t.Bottom - t.Top <= 1) return;
        DrawLineText(Canvas, WideString(), t, h, v, 0, false, true, printLines, inner, 0,
                     column->GetValueType() == vtChineseCurrency, DstX, DstY, AScaleX, AScaleY);
        return;
    }
    if (!ledger) {
        AddEmptyCellThousandSept(ARow, ACol, column, text);
        if (column->GetValueType() == vtCurrency && !text.empty()) text = g->GetCurrencySymbol() + text;
        AddEmptyCellPassWord(column, text);
    }
    brush->SetStyle(bsClear);
    if (column->GetCellType() == ctHyperLink) Canvas->GetFont()->SetColor(TColor(0xFF0000));
    if (!FColorPrinter) Canvas->GetFont()->SetColor(clBlack);
    const bool shrink = CellShrinkToFit(ARow, ACol, data), vertical = CellVerticalText(ARow, ACol, data);
    Integer angle = column->GetFontAngle();
    if (data->TestSet(cdFontAngle)) angle = data->GetFontAngle();
    if (!shrink && CellFontAngle(ARow, ACol, data) % 360 == 0 && !ledger &&
        ((column->GetAutoHeight() && !vertical) || CellWordWrap(ARow, ACol, data))) {
        DrawEmptyCellAutoText(Canvas, ARow, ACol, column, text, p, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY);
        return;
    }
    if (t.Right - t.Left <= 1 || t.Bottom - t.Top <= 1) return;
    if (vertical && !shrink) {
        DrawEmptyCellVerticalText(CellVerticalTextSpace(ARow, ACol, data), Canvas, t, text, h, v, DstX, DstY,
                                  AScaleX, AScaleY);
        return;
    }
    DrawLineText(Canvas, text, t, h, v, angle, shrink, ledger, printLines, inner, column->GetPasswordChar(),
                 column->GetValueType() == vtChineseCurrency, DstX, DstY, AScaleX, AScaleY);
}

}  // namespace tarvex
