// Ledger-style currency cells: one column per digit, ruled right to left, with coloured
// lines at the decimal point and between groups of three integer digits.
#include <algorithm>

#include "RyxGrid.h"
#include "TextOutput.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

constexpr char16_t ChineseDigits[] = u"零壹贰叁肆伍陆柒捌玖";

}  // namespace

void TCustomRyxGrid::DrawCurrenyCell(TCanvas* Canvas, const TRect& LineRect, const TRect& TextRect, Integer Y,
                                     TColor DecimalColor, TColor ThousandColor, const AnsiString& Symbol,
                                     const WideString& Text, double Value, AnsiChar MaskChar, bool Chinese) {
    if (!Canvas) return;
    // A column narrower than a pixel would never reach the left edge.
    const Integer cw = std::max<Integer>(FCurrencyCellWidth, 1);
    const Integer offset = (cw - CanvasTextWidth(Canvas, Chinese ? WideString(u"壹") : WideString(u"9"))) / 2 + 1;
    Integer x = TextRect.Right + 2;
    Integer group = FCurrencyDigits, k = 0;
    TColor pending = DecimalColor;
    auto step = [&] {
        ++k;
        x -= cw;
        if (k == group) {
            Canvas->GetPen()->SetColor(pending);
            group = 3;
            k = 0;
            pending = ThousandColor;
        } else {
            Canvas->GetPen()->SetColor(FCurrencySeparatorColor);
        }
        if (TextRect.Left <= x) {
            Canvas->MoveTo(x, LineRect.Top);
            Canvas->LineTo(x, LineRect.Bottom);
        }
    };

    if (Value != 0) {
        const WideString mask = MaskChar != 0 ? AnsiToWide(AnsiString(1, MaskChar)) : WideString();
        for (size_t i = Text.size(); i-- > 0;) {
            const WideChar c = Text[i];
            if (c == u'.' || c == u',') continue;
            step();
            WideString glyph;
            if (MaskChar != 0) glyph = mask;
            else if (Chinese && c >= u'0' && c <= u'9') glyph = WideString(1, ChineseDigits[c - u'0']);
            else glyph = WideString(1, c);
            CanvasTextRect(Canvas, TextRect, x + offset, Y, glyph);
        }
        if (!Symbol.empty()) {
            step();
            const WideString symbol = AnsiToWide(Symbol);
            CanvasTextRect(Canvas, TextRect, x + (cw - CanvasTextWidth(Canvas, symbol)) / 2 + 1, Y, symbol);
        }
    }
    while (TextRect.Left < x) step();
}

}  // namespace tarvex
