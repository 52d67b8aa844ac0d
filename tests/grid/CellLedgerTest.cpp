// Ledger currency cells: the digit columns, their line colours, the glyph in each column,
// masks, signs, symbols and the smallest column width.
#include "grid/TextOutput.h"
#include "platform/rtl/Strings.h"
#include "tests/grid/CellPiecesFixture.h"

namespace tarvex::test {

namespace {

constexpr TColor Silver = 0xC0C0C0, Red = 0x0000FF, Green = 0x008000;

class LedgerTest : public CellPiecesTest {
protected:
    void SetUp() override {
        CellPiecesTest::SetUp();
        Canvas()->GetBrush()->SetStyle(bsClear);
    }
    // Draws the ledger for Text with the grid's colours on the paper.
    void Draw(const WideString& Text, double Value, AnsiChar Mask = 0, bool Chinese = false,
              const AnsiString& Symbol = AnsiString()) {
        Grid->DrawCurrenyCell(Canvas(), LineR, TextR, Y, Grid->GetCurrencyDecimalSeparatorColor(),
                              Grid->GetCurrencyThousandSeparatorColor(), Symbol, Text, Value, Mask, Chinese);
    }
    // Whether the column whose left line is at X shows Glyph drawn at X + Offset, compared
    // with the same glyph drawn alone; an empty column when Glyph is empty.
    void ExpectColumn(Integer X, Integer Offset, const WideString& Glyph) {
        TBitmap ref;
        ref.SetSize(Paper.GetWidth(), Paper.GetHeight());
        TCanvas* c = ref.GetCanvas();
        c->GetBrush()->SetColor(clWhite);
        c->FillRect(TRect{0, 0, ref.GetWidth(), ref.GetHeight()});
        c->GetFont()->Assign(Canvas()->GetFont());
        c->GetBrush()->SetStyle(bsClear);
        bool inked = false;
        if (!Glyph.empty()) CanvasTextRect(c, TextR, X + Offset, Y, Glyph);
        const Integer cw = Grid->GetCurrencyCellWidth();
        for (Integer y = TextR.Top; y < TextR.Bottom; ++y)
            for (Integer x = X + 1; x < X + cw; ++x) {
                const TColor want = c->GetPixel(x, y) & 0xFFFFFF;
                inked = inked || want != clWhite;
                ASSERT_EQ(Pixel(x, y), want) << "column " << X << " at " << x << "," << y;
            }
        EXPECT_EQ(inked, !Glyph.empty()) << "column " << X;
    }
    Integer Offset(const WideString& Reference) {
        return (Grid->GetCurrencyCellWidth() - CanvasTextWidth(Canvas(), Reference)) / 2 + 1;
    }

    TRect TextR{10, 10, 130, 30};   // ten columns of 12
    TRect LineR{9, 2, 131, 38};
    Integer Y = 12;
};

// Left edges of the ten columns, right to left, and their line colours with two decimals.
const Integer Lines[] = {120, 108, 96, 84, 72, 60, 48, 36, 24, 12};
const TColor LineColours[] = {Silver, Red, Silver, Silver, Green, Silver, Silver, Green, Silver, Silver};

}  // namespace

TEST_F(LedgerTest, DigitsStandInColumnsWithColouredLines) {
    Draw(u"1234.50", 1234.5);
    for (size_t i = 0; i < std::size(Lines); ++i) {
        EXPECT_EQ(Pixel(Lines[i], LineR.Top), LineColours[i]) << Lines[i];
        EXPECT_EQ(Pixel(Lines[i], LineR.Bottom - 1), LineColours[i]) << Lines[i];
    }
    EXPECT_EQ(Pixel(120, LineR.Bottom), clWhite);
    EXPECT_EQ(Pixel(120, LineR.Top - 1), clWhite);
    EXPECT_EQ(Pixel(132, 4), clWhite);   // no line at the right edge
    const Integer p = Offset(u"9");
    const char16_t* digits[] = {u"0", u"5", u"4", u"3", u"2", u"1"};
    for (size_t i = 0; i < 6; ++i) ExpectColumn(Lines[i], p, digits[i]);
    for (size_t i = 6; i < 9; ++i) ExpectColumn(Lines[i], p, WideString());
}

TEST_F(LedgerTest, ZeroAndEmptyAmountsDrawOnlyTheRuling) {
    for (const WideString& text : {WideString(u"0.00"), WideString()}) {
        Clear(clWhite);
        Draw(text, 0);
        for (size_t i = 0; i < std::size(Lines); ++i) EXPECT_EQ(Pixel(Lines[i], 20), LineColours[i]);
        for (size_t i = 0; i < 9; ++i) ExpectColumn(Lines[i], Offset(u"9"), WideString());
    }
}

TEST_F(LedgerTest, NegativeAmountKeepsItsSignInAColumn) {
    Draw(u"-12.30", -12.3);
    const Integer p = Offset(u"9");
    ExpectColumn(120, p, u"0");
    ExpectColumn(108, p, u"3");
    ExpectColumn(96, p, u"2");
    ExpectColumn(84, p, u"1");
    ExpectColumn(72, p, u"-");
    ExpectColumn(60, p, WideString());
}

TEST_F(LedgerTest, PasswordCharTakesEveryDigitColumn) {
    Draw(u"1234.50", 1234.5, '*');
    for (size_t i = 0; i < 6; ++i) ExpectColumn(Lines[i], Offset(u"9"), u"*");
    ExpectColumn(Lines[6], Offset(u"9"), WideString());
}

TEST_F(LedgerTest, ChineseDigitsReadLeftToRight) {
    Canvas()->GetFont()->SetName(u"宋体");
    Canvas()->GetFont()->SetSize(9);
    Grid->SetCurrencyCellWidth(16);
    TextR = TRect{10, 10, 170, 34};   // columns at 156, 140, 124, 108, 92, ...
    LineR = TRect{9, 2, 171, 38};
    Draw(u"105.00", 105, 0, true);
    const Integer p = Offset(u"壹");
    ExpectColumn(92, p, u"壹");
    ExpectColumn(108, p, u"零");
    ExpectColumn(124, p, u"伍");
    ExpectColumn(140, p, u"零");
    ExpectColumn(156, p, u"零");
    ExpectColumn(76, p, WideString());
    EXPECT_EQ(Pixel(140, 4), Red);     // left of the first decimal
    EXPECT_EQ(Pixel(92, 4), Green);    // left of the hundreds
}

TEST_F(LedgerTest, SymbolTakesTheColumnLeftOfTheHighestDigit) {
    Draw(u"1234.50", 1234.5, 0, false, "$");
    ExpectColumn(60, Offset(u"9"), u"1");
    ExpectColumn(48, (12 - CanvasTextWidth(Canvas(), u"$")) / 2 + 1, u"$");
    ExpectColumn(36, Offset(u"9"), WideString());
    // Its line follows the counting: the second of the group after the thousands line.
    EXPECT_EQ(Pixel(48, 4), Silver);
    EXPECT_EQ(Pixel(36, 4), Green);
}

TEST_F(LedgerTest, SymbolIsLeftOutForZero) {
    Draw(u"0.00", 0, 0, false, "$");
    ExpectColumn(120, Offset(u"9"), WideString());
    ExpectColumn(108, Offset(u"9"), WideString());
}

TEST_F(LedgerTest, DecimalDigitsMoveTheDecimalLine) {
    Grid->SetCurrencyDigits(3);
    Draw(u"1.250", 1.25);
    EXPECT_EQ(Pixel(120, 4), Silver);
    EXPECT_EQ(Pixel(108, 4), Silver);
    EXPECT_EQ(Pixel(96, 4), Red);
    EXPECT_EQ(Pixel(60, 4), Green);
}

// A figure takes a box per digit and one for its sign; one with more than the ten boxes is
// never cut to its last digits: every box shows a hash mark, symbol or not.
TEST_F(LedgerTest, AFigureWiderThanItsBoxesFillsThemWithHashMarks) {
    const struct {
        const char16_t* Text;
        double Value;
        const char16_t* Shown;   // the boxes right to left; "#" when it does not fit
    } cases[] = {
        {u"12345678.90", 12345678.9, u"0987654321"},
        {u"-1234567.89", -1234567.89, u"987654321-"},
        {u"123456789.00", 123456789, u"#"},
        {u"-12345678.90", -12345678.9, u"#"},
        {u"100000000000.00", 1e11, u"#"},
    };
    for (const auto& c : cases) {
        for (const AnsiString& symbol : {AnsiString(), AnsiString("$")}) {
            SCOPED_TRACE(WideToUtf8(c.Text) + " " + symbol);
            Clear(clWhite);
            Canvas()->GetBrush()->SetStyle(bsClear);
            Draw(c.Text, c.Value, 0, false, symbol);
            const std::u16string_view shown(c.Shown);
            for (size_t i = 0; i < std::size(Lines); ++i) {
                const WideString glyph(1, shown.size() == 1 ? shown[0] : shown[i]);
                ExpectColumn(Lines[i], Offset(glyph == u"#" ? glyph : u"9"), glyph);
            }
            EXPECT_EQ(Pixel(Lines[9], 4), LineColours[9]);   // the ruling stays
        }
    }
}

TEST_F(LedgerTest, ColumnWidthBelowOneCountsAsOne) {
    Grid->SetCurrencyCellWidth(0);
    EXPECT_EQ(Grid->GetCurrencyCellWidth(), 1);
    Grid->SetCurrencyCellWidth(-5);
    EXPECT_EQ(Grid->GetCurrencyCellWidth(), 1);
    // Even a width written past the setter ends the ruling at the left edge.
    for (Integer w : {0, -3}) {
        Grid->FCurrencyCellWidth = w;
        Clear(clWhite);
        Draw(u"12.00", 12);
        EXPECT_NE(Pixel(50, 4), clWhite);
        EXPECT_EQ(Pixel(9, 4), clWhite);
    }
}

TEST_F(LedgerTest, SettersStoreTheirValues) {
    Grid->SetCurrencySymbol(u"¥");
    Grid->SetDecimalSeparatorColor(clBlue);
    Grid->SetThousandSeparatorColor(clYellow);
    Grid->SetCurrencySeparatorColor(clBlack);
    Grid->SetCurrencyDigits(4);
    EXPECT_EQ(Grid->GetCurrencySymbol(), u"¥");
    EXPECT_EQ(Grid->GetCurrencyDecimalSeparatorColor(), clBlue);
    EXPECT_EQ(Grid->GetCurrencyThousandSeparatorColor(), clYellow);
    EXPECT_EQ(Grid->GetCurrencySeparatorColor(), clBlack);
    EXPECT_EQ(Grid->GetCurrencyDigits(), 4);
}

}  // namespace tarvex::test
