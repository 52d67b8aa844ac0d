// The text stage of a grid position without a cell object: from the override record, its
// column and the grid, without creating a cell object.
#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "../columns/RyxColumn.h"
#include "../grid/RyxGrid.h"
#include "../grid/TextOutput.h"
#include "RyxPrint.h"

namespace tarvex {

void TRyxPrint::DrawEmptyCellText(TCanvas* Canvas, Integer ARow, Integer ACol, TPrintCellData* Data, const TRect& P,
                                  const TRect& Q, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                                  double AScaleX, double AScaleY) {
    TCustomRyxGrid* g = FRyxGrid;
    TRyxColumn* column = g->Columns(ACol);
    const TRect inner{Q.Left + 1, Q.Top + 1, Q.Right - 1, Q.Bottom - 1};
    TBrush* brush = Canvas->GetBrush();
    // The text: none where grouping hides it; a bound check box shows its box instead.
    const bool checkField = g->IsBodyDBCell(ARow, ACol) && (g->GetCellType(ARow, ACol) == ctCheckBox ||
                                                            column->GetValueChecked() != column->GetValueUnChecked());
    const TCellLook& look = PrintLook(ARow, ACol, Data);
    const WideString text = g->ShownText(look, PrintedText(checkField));
    const bool number = ShowsNumber(look.ValueType, look.IsNumber, text);
    AssignFont(Canvas, g->GetFont(), Data);
    const bool ledger = (column->GetValueType() == vtCurrency && CellShowCurrencyLine(ARow, ACol, Data)) ||
                        column->GetValueType() == vtChineseCurrency;
    TAlignment h;
    TVerAlignment v;
    Integer space;
    g->TextAlignment(PrintLook(ARow, ACol, Data), PaperRules(), false, h, v, space);
    TRect t{Q.Left + Integer(ZoomValue(CellTextLMargin(ARow, ACol, Data))),
            Q.Top + Integer(ZoomValue(CellTextTMargin(ARow, ACol, Data))),
            Q.Right - Integer(ZoomValue(CellTextRMargin(ARow, ACol, Data))),
            Q.Bottom - Integer(ZoomValue(CellTextBMargin(ARow, ACol, Data)))};
    const bool printLines = CellPrintCurrencyLine(ARow, ACol, Data);
    const TCellPaintRules rules = PaperRules();
    if (text.empty()) {
        if (!ledger || !printLines || !rules.EmptyLedgerSlotRuled) return;
        if (t.Right - t.Left <= 1 || t.Bottom - t.Top <= 1) return;
        DrawLineText(Canvas, WideString(), t, h, v, 0, false, true, printLines, inner, 0,
                     column->GetValueType() == vtChineseCurrency, false, DstX, DstY, AScaleX, AScaleY);
        return;
    }
    brush->SetStyle(bsClear);
    TCustomRyxGrid::ApplyTextInk(Canvas->GetFont(), column->GetCellType(), rules);
    const bool shrink = CellShrinkToFit(ARow, ACol, Data), vertical = CellVerticalText(ARow, ACol, Data);
    Integer angle = column->GetFontAngle();
    if (Data->TestSet(cdFontAngle)) angle = Data->GetFontAngle();
    if (!shrink && CellFontAngle(ARow, ACol, Data) % 360 == 0 && !ledger &&
        ((column->GetAutoHeight() && !vertical) || CellWordWrap(ARow, ACol, Data))) {
        DrawEmptyCellAutoText(Canvas, ARow, ACol, column, text, P, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY);
        return;
    }
    if (t.Right - t.Left <= 1 || t.Bottom - t.Top <= 1) return;
    if (vertical && !shrink) {
        DrawEmptyCellVerticalText(CellVerticalTextSpace(ARow, ACol, Data), Canvas, t, text, h, v, DstX, DstY,
                                  AScaleX, AScaleY);
        return;
    }
    DrawLineText(Canvas, text, t, h, v, angle, shrink, ledger, printLines, inner, column->GetPasswordChar(),
                 column->GetValueType() == vtChineseCurrency, number, DstX, DstY, AScaleX, AScaleY);
}

}  // namespace tarvex
