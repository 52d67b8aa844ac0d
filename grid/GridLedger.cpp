// Ledger-style currency cells: one column per digit, ruled right to left, with coloured
// lines at the decimal point and between groups of three integer digits.
#include <algorithm>

#include "CellPainter.h"
#include "GridPaintSteps.h"
#include "RyxGrid.h"
#include "TextOutput.h"
#include "../platform/rtl/FormatSettings.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

// Lays a currency figure out in equal columns from the right edge leftwards, one character to a
// column. The cell method hands its rectangles to the painter, which counts the columns that fit,
// then writes the figure, or a row of # marks if it is too long. One shared step moves the column
// position, counts towards the next coloured line and rules it, so text and lines stay aligned. A
// zero value leaves the columns ruled but empty.
constexpr char16_t ChineseDigits[] = u"零壹贰叁肆伍陆柒捌玖";

}  // namespace

void TCustomRyxGrid::DrawCurrenyCell(TCanvas* Canvas, const TRect& LineRect, const TRect& TextRect, Integer Y,
                                     TColor DecimalColor, TColor ThousandColor, const AnsiString& Symbol,
                                     const WideString& Text, double Value, AnsiChar MaskChar, bool Chinese) {
    // Columns start two units right of the text clip, so the first digit's box reaches slightly
    // past it.
    TPaintSteps(*this).Painter().PaintLedger(
        Canvas, true, TRect{TextRect.Left, LineRect.Top, TextRect.Right + 2, LineRect.Bottom}, TextRect, Y,
        DecimalColor, ThousandColor, Symbol, Text, Value, MaskChar, Chinese);
}

void TCellPainter::PaintLedger(TCanvas* Canvas, bool Lines, const TRect& Columns, const TRect& Clip, Integer TextY,
                               TColor DecimalColor, TColor ThousandColor, const AnsiString& Symbol,
                               const WideString& Text, double Value, AnsiChar MaskChar, bool Chinese) const {
    const TCellDevice& Device = *FDevice;
    if (!Canvas) return;
    // A column narrower than a pixel would never reach the left edge.
    const Integer cw = std::max<Integer>(Device.Zoomed(FGrid->GetCurrencyCellWidth()), 1);
    const Integer glyph = Device.Unscaled(CanvasTextWidth(Canvas, Chinese ? WideString(u"壹") : WideString(u"9")));
    const Integer offset = (cw - glyph) / 2 + 1;
    Integer x = Columns.Right;
    Integer group = FGrid->GetCurrencyDigits(), k = 0;
    TColor pending = DecimalColor;
    // Must run before a column's text is drawn, since x then becomes that column's left edge. With
    // two currency digits, the second step rules in DecimalColor, and the fifth, eighth and so on
    // in ThousandColor.
    auto step = [&] {
        ++k;
        x -= cw;
        if (k == group) {
            Canvas->GetPen()->SetColor(pending);
            group = 3;
            k = 0;
            pending = ThousandColor;
        } else {
            Canvas->GetPen()->SetColor(FGrid->GetCurrencySeparatorColor());
        }
        if (Lines && Clip.Left <= Device.X(x)) Device.Rule(Canvas, TPoint{x, Columns.Top}, TPoint{x, Columns.Bottom});
    };

    // The boxes wholly inside the clip, and those the figure takes: its digits and its sign.
    const WideChar point = DecimalSeparator, comma = ThousandSeparator;
    Integer boxes = 0;
    while (Clip.Left <= Device.X(Columns.Right - (boxes + 1) * cw)) ++boxes;
    Integer figures = 0;
    // Separators take no box: -1,234.50 needs seven, six digits and the sign.
    for (const WideChar c : Text) figures += c != point && c != comma ? 1 : 0;

    if (Value != 0 && figures > boxes) {
        // A figure cut to its last digits would read as another: every box says it does not fit.
        const WideString mark = u"#";
        const Integer at = (cw - Device.Unscaled(CanvasTextWidth(Canvas, mark))) / 2 + 1;
        for (Integer i = 0; i < boxes; ++i) {
            step();
            CanvasTextRect(Canvas, Clip, Device.X(x + at), TextY, mark);
        }
    } else if (Value != 0) {
        const WideString mask = MaskChar != 0 ? AnsiToWide(AnsiString(1, MaskChar)) : WideString();
        for (size_t i = Text.size(); i-- > 0;) {
            const WideChar c = Text[i];
            if (c == point) {
                // The point takes no column. Unruled, it is drawn on the boundary x already stands
                // at; ruled, the coloured line replaces it.
                if (!Lines) CanvasTextRect(Canvas, Clip, Device.X(x - 1), TextY, MaskChar != 0 ? mask : WideString(1, c));
                continue;
            }
            if (c == comma) continue;
            step();
            WideString shown;
            // The mask wins over Chinese digits and hides the sign too.
            if (MaskChar != 0) shown = mask;
            else if (Chinese && c >= u'0' && c <= u'9') shown = WideString(1, ChineseDigits[c - u'0']);
            else shown = WideString(1, c);
            CanvasTextRect(Canvas, Clip, Device.X(x + offset), TextY, shown);
        }
        // The symbol needs a spare box left of the leading character; a figure that fills every
        // box is shown without it.
        if (!Symbol.empty() && figures < boxes) {
            step();
            const WideString symbol = AnsiToWide(Symbol);
            const Integer sw = Device.Unscaled(CanvasTextWidth(Canvas, symbol));
            CanvasTextRect(Canvas, Clip, Device.X(x + (cw - sw) / 2 + 1), TextY, symbol);
        }
    }
    // Carries on from the last column used, so the line colours keep their rhythm across the empty
    // boxes.
    if (Lines)
        while (Clip.Left < Device.X(x)) step();
}

}  // namespace tarvex
