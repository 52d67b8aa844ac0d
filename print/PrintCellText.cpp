// The text of a printed position: the two corner texts of a diagonal line, word-wrapped
// text, and single-line text (plain, shrunk, turned, vertical, or the digit columns of a
// ledger cell). Display texts, number formats and text boxes are the screen's routines; what
// differs here is the mapping from grid print pixels onto the device.
#include <algorithm>
#include <memory>

#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "../columns/RyxColumn.h"
#include "../grid/RyxGrid.h"
#include "../grid/TextOutput.h"
#include "../grid/VerticalLayout.h"
#include "../platform/metafile/MetafileEn.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/FormatSettings.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/ClipGuard.h"
#include "../platform/vcl/Graphics.h"
#include "PaperCellDevice.h"
#include "RyxPrint.h"

namespace tarvex {

// --- Value texts ----------------------------------------------------------------------------

TShownTextOptions TRyxPrint::PrintedText(bool CheckMark) {
    TShownTextOptions o;
    o.KeepNegInt = true;
    o.CheckMark = CheckMark ? cmDrop : cmKeep;
    return o;
}

void TRyxPrint::AddThousandSept(TCellInfo* Cell, WideString& Text) {
    if (!Cell) return;
    const Integer r = Cell->GetRow(), c = Cell->GetCol();
    TPrintCellData* d = FCellData.get();
    TCustomRyxGrid::FormatValueText(Cell->GetValueType(), CellThousandSeparators(r, c, d), CellDigits(r, c, d),
                                    CellTrimZero(r, c, d), Text, true);
}

void TRyxPrint::AddPassWord(TCellInfo* Cell, WideString& Text) {
    if (Cell && Cell->GetPasswordChar() != 0 && FRyxGrid) FRyxGrid->AddPassWord(Cell->GetPasswordChar(), Text);
}

void TRyxPrint::AddEmptyCellThousandSept(Integer ARow, Integer ACol, TRyxColumn* Column, WideString& Text) {
    if (!Column) return;
    TPrintCellData* d = FCellData.get();
    TCustomRyxGrid::FormatValueText(Column->GetValueType(), CellThousandSeparators(ARow, ACol, d),
                                    CellDigits(ARow, ACol, d), CellTrimZero(ARow, ACol, d), Text, true);
}

void TRyxPrint::AddEmptyCellPassWord(TRyxColumn* Column, WideString& Text) {
    if (Column && FRyxGrid) FRyxGrid->AddEmptyCellPassWord(Column, Text);
}

TRect TRyxPrint::GetTextRect(TCanvas* Canvas, const WideString& Text, const TRect& R, TAlignment HAlign,
                             TVerAlignment VAlign, Integer Angle) {
    return FRyxGrid ? FRyxGrid->GetTextRect(Canvas, Text, R, HAlign, VAlign, Angle) : TRect{R.Left, R.Top, R.Left, R.Top};
}

TRect TRyxPrint::GetDrawRect(const TRect& Rect, Integer Width, Integer Height, TAlignment Align,
                             TVerAlignment VerAlign) {
    return TCustomRyxGrid::GetDrawRect(Rect, Width, Height, Align, VerAlign);
}

// --- Cell objects ---------------------------------------------------------------------------

void TRyxPrint::DrawCellText(TCanvas* Canvas, TCellInfo* Master, const TRect& P, const TRect& R, const TRect& I,
                             TColor B, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY, double AScaleX,
                             double AScaleY) {
    TCustomRyxGrid* g = FRyxGrid;
    TPrintCellData* d = FCellData.get();
    const Integer row = Master->GetRow(), col = Master->GetCol();
    TFont* font = Master->ShownFont();
    const WideString leftText = Master->GetLeftText(), rightText = Master->GetRightText();
    const Integer lm = Integer(ZoomValue(CellTextLMargin(row, col, d))), tm = Integer(ZoomValue(CellTextTMargin(row, col, d)));
    const Integer rm = Integer(ZoomValue(CellTextRMargin(row, col, d))), bm = Integer(ZoomValue(CellTextBMargin(row, col, d)));

    if (!leftText.empty() || !rightText.empty()) {
        AssignFont(Canvas, font, d);
        g->PaintCornerTexts(Canvas, PrintLook(row, col, d), {P.Left - SrcX, P.Top - SrcY, P.Right - SrcX, P.Bottom - SrcY},
                            leftText, rightText, TRect{lm, tm, rm, bm},
                            TPaperCellDevice(this, DstX, DstY, AScaleX, AScaleY, FPrintZoom), PaperRules());
        return;
    }

    const TRect t{P.Left - SrcX + lm, P.Top - SrcY + tm, P.Right - SrcX - rm, P.Bottom - SrcY - bm};
    if (Master->GetCellType() == ctRichEdit && g->CellTextCanDraw(row, col)) {
        // Laid out at the sheet's own size into a recording that is played into the page:
        // the recording keeps the paragraphs, which play lays out again at the page's scale,
        // on paper as in the preview and at any print zoom.
        const TRect q = PrintMapRect(t, DstX, DstY, AScaleX, AScaleY);
        if (q.Right > q.Left && q.Bottom > q.Top && t.Width() > 0 && t.Height() > 0) {
            TMetafileEn picture;
            picture.SetWidth(t.Width());
            picture.SetHeight(t.Height());
            {
                TMetafileCanvasEn recording(&picture, nullptr);
                g->PaintRichText(&recording, Master, Master->GetRect().Width(), TRect{0, 0, t.Width(), t.Height()},
                                 Master->GetAutoHeight() || CellWordWrap(row, col, d), B);
            }
            Canvas->StretchDraw(q, &picture);
        }
        Canvas->GetFont()->SetColor(clBlack);
        return;
    }
    AssignFont(Canvas, font, d);
    const TCellPaintRules rules = PaperRules();
    TCustomRyxGrid::ApplyTextInk(Canvas->GetFont(), Master->GetCellType(), rules);
    TRyxColumn* column = g->Columns(col);
    const TValueType vt = Master->GetValueType();
    const bool ledger = (vt == vtCurrency && CellShowCurrencyLine(row, col, d)) || vt == vtChineseCurrency;
    const bool shrink = CellShrinkToFit(row, col, d), vertical = CellVerticalText(row, col, d);
    const Integer angle = CellFontAngle(row, col, d);
    // Bound check-mark cells: M for a master-data field, D for a body-data field.
    TField* masterField = g->MasterDBField(row, col);
    const bool m = masterField && (g->FieldIsBoolean(masterField) ||
                                   Master->GetValueChecked() != Master->GetValueUnChecked());
    const bool dField = column && g->IsBodyDBCell(row, col) &&
                        (g->FieldIsBoolean(column->GetField()) ||
                         column->GetValueChecked() != column->GetValueUnChecked());
    const bool wrapped = (Master->GetAutoHeight() && !vertical) || CellWordWrap(row, col, d);
    if (!shrink && angle % 360 == 0 && !ledger && wrapped) {
        if (!(m && dField)) DrawAutoText(Canvas, Master, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY);
        return;
    }

    const TCellLook& look = PrintLook(row, col, d);
    const WideString text = g->ShownText(look, PrintedText(m || dField));
    const bool number = ShowsNumber(look.ValueType, look.IsNumber, text);
    if (t.Right - t.Left - 1 <= 0 || t.Bottom - t.Top - 1 <= 0) return;
    TAlignment h;
    TVerAlignment v;
    Integer space;
    g->TextAlignment(look, rules, false, h, v, space);
    if (vertical && !shrink) {
        DrawVerticalText(space, Canvas, Master, t, text, h, v, DstX, DstY, AScaleX, AScaleY);
        return;
    }
    TRect inner = I;
    inner.Left -= SrcX;
    inner.Right -= SrcX;
    inner.Top -= SrcY;
    inner.Bottom -= SrcY;
    DrawLineText(Canvas, text, t, h, v, angle, shrink, ledger, CellPrintCurrencyLine(row, col, d), inner,
                 Master->GetPasswordChar(), vt == vtChineseCurrency, number, DstX, DstY, AScaleX, AScaleY);
}

void TRyxPrint::DrawLineText(TCanvas* Canvas, WideString Text, TRect T, TAlignment HAlign, TVerAlignment VAlign,
                             Integer Angle, bool Shrink, bool Ledger, bool PrintLines, TRect Inner,
                             AnsiChar PasswordChar, bool Capital, bool Number, Integer DstX, Integer DstY,
                             double AScaleX, double AScaleY) {
    TCustomRyxGrid::TLineText t;
    t.Text = std::move(Text);
    t.TextRect = T;
    t.FrameRect = Inner;
    t.Horz = HAlign;
    t.Vert = VAlign;
    t.Angle = Angle;
    t.Shrink = Shrink;
    t.Ledger = Ledger;
    t.LedgerLines = PrintLines;
    t.Number = Number;
    t.Capital = Capital;
    t.PasswordChar = PasswordChar;
    FRyxGrid->PaintLineText(Canvas, t, TPaperCellDevice(this, DstX, DstY, AScaleX, AScaleY, FPrintZoom), PaperRules());
}

// --- Word-wrapped text ----------------------------------------------------------------------

void TRyxPrint::DrawWrappedText(TCanvas* Canvas, const WideString& Text, const TRect& A, TAlignment HAlign,
                                TVerAlignment VAlign, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                                double AScaleX, double AScaleY) {
    FRyxGrid->PaintWrappedText(Canvas, Text, {A.Left - SrcX, A.Top - SrcY, A.Right - SrcX, A.Bottom - SrcY}, HAlign,
                               VAlign, TPaperCellDevice(this, DstX, DstY, AScaleX, AScaleY, FPrintZoom));
}

void TRyxPrint::DrawAutoText(TCanvas* Canvas, TCellInfo* Cell, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                             double AScaleX, double AScaleY) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas || !Cell) return;
    TPrintCellData* d = FCellData.get();
    const Integer row = Cell->GetRow(), col = Cell->GetCol();
    const WideString text = g->ShownText(PrintLook(row, col, d), PrintedText(false));
    const TRect p = Cell->GetPrintRect();
    const TRect a{p.Left + Integer(ZoomValue(CellTextLMargin(row, col, d))), p.Top + Integer(ZoomValue(CellTextTMargin(row, col, d))),
                  p.Right - Integer(ZoomValue(CellTextRMargin(row, col, d))),
                  p.Bottom - Integer(ZoomValue(CellTextBMargin(row, col, d)))};
    if (!Cell->GetAutoHeight() && !CellWordWrap(row, col, d)) return;
    TAlignment h;
    TVerAlignment v;
    Integer space;
    g->TextAlignment(PrintLook(row, col, d), PaperRules(), true, h, v, space);
    DrawWrappedText(Canvas, text, a, h, v, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY);
}

void TRyxPrint::DrawEmptyCellAutoText(TCanvas* Canvas, Integer ARow, Integer ACol, TRyxColumn* Column,
                                      const WideString& Text, const TRect& P, Integer SrcX, Integer SrcY, Integer DstX,
                                      Integer DstY, double AScaleX, double AScaleY) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas || !Column) return;
    TPrintCellData* d = FCellData.get();
    const TRect a{P.Left + Integer(ZoomValue(CellTextLMargin(ARow, ACol, d))),
                  P.Top + Integer(ZoomValue(CellTextTMargin(ARow, ACol, d))),
                  P.Right - Integer(ZoomValue(CellTextRMargin(ARow, ACol, d))),
                  P.Bottom - Integer(ZoomValue(CellTextBMargin(ARow, ACol, d)))};
    if (!Column->GetAutoHeight() && !CellWordWrap(ARow, ACol, d)) return;
    TAlignment h;
    TVerAlignment v;
    Integer space;
    g->TextAlignment(PrintLook(ARow, ACol, d), PaperRules(), true, h, v, space);
    DrawWrappedText(Canvas, Text, a, h, v, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY);
}

// --- Ledger cells ---------------------------------------------------------------------------

void TRyxPrint::DrawCurrenyCell(bool PrintLines, TCanvas* Canvas, Integer DstX, Integer DstY, double AScaleX,
                                double AScaleY, const TRect& Rect, const TRect& ClipRect, Integer TextY,
                                TColor DecimalColor, TColor ThousandColor, const AnsiString& Symbol,
                                const WideString& Text, double Value, AnsiChar PasswordChar, bool Capital) {
    if (!FRyxGrid) return;
    FRyxGrid->PaintLedger(Canvas, TPaperCellDevice(this, DstX, DstY, AScaleX, AScaleY, FPrintZoom), PrintLines,
                          TRect{Rect.Left, Rect.Top - 1, Rect.Right, Rect.Bottom}, ClipRect, TextY, DecimalColor,
                          ThousandColor, Symbol, Text, Value, PasswordChar, Capital);
}

// --- Vertical text --------------------------------------------------------------------------

void TRyxPrint::DrawVerticalLayout(TCanvas* Canvas, TFont* Measure, Integer Spacing, const TRect& Rect,
                                   const WideString& Text, TAlignment Align, TVerAlignment VerAlign, Integer DstX,
                                   Integer DstY, double AScaleX, double AScaleY) {
    if (!Canvas || Text.empty() || !FRyxGrid) return;
    TBitmap scratch;
    scratch.SetSize(1, 1);
    TCanvas* mc = scratch.GetCanvas();
    mc->GetFont()->Assign(Measure);
    mc->GetFont()->SetHandle(CreateZoomFont(mc, mc->GetFont(), FRyxGrid->GetPrintZoom()));
    FRyxGrid->PaintVerticalLayout(Canvas, LayoutVerticalText(mc, Text, Spacing, Rect.Bottom - Rect.Top), Spacing, Rect,
                                  Align, VerAlign, TPaperCellDevice(this, DstX, DstY, AScaleX, AScaleY, FPrintZoom));
}

void TRyxPrint::DrawVerticalText(Integer Spacing, TCanvas* Canvas, TCellInfo* Cell, const TRect& Rect,
                                 const WideString& Text, TAlignment Align, TVerAlignment VerAlign, Integer DstX,
                                 Integer DstY, double AScaleX, double AScaleY) {
    if (!FRyxGrid) return;
    TFont* font = Cell ? Cell->ShownFont() : FRyxGrid->GetFont();
    DrawVerticalLayout(Canvas, font, Spacing, Rect, Text, Align, VerAlign, DstX, DstY, AScaleX, AScaleY);
}

void TRyxPrint::DrawEmptyCellVerticalText(Integer Space, TCanvas* Canvas, const TRect& T, const WideString& Text,
                                          TAlignment HAlign, TVerAlignment VAlign, Integer DstX, Integer DstY,
                                          double AScaleX, double AScaleY) {
    if (!FRyxGrid) return;
    DrawVerticalLayout(Canvas, FRyxGrid->GetFont(), Space, T, Text, HAlign, VAlign, DstX, DstY, AScaleX, AScaleY);
}

}  // namespace tarvex
