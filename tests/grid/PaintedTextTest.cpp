// The text an automatic row height is measured by is the text the cell drawing paints, for
// every value type: both come from one routine with the cell's one resolved look.
#include <string>

#include "GridFixture.h"
#include "cells/CellLook.h"
#include "grid/GridCellTexts.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"

namespace tarvex::test {

namespace {

// The tests paint cell (1, 1) under varied settings, paint the text measured for it as plain text
// in cell (1, 3), and compare the two areas pixel by pixel. TMeasureGrid supplies the measured
// text by resolving the cell's look anew on every call, so settings and handlers must be in place
// before it is asked. The fixture holds the form, the grid and a bitmap to paint on, and
// ExpectPaintedAs does the comparison for the value types, the formula and the short number. The
// hash mark test runs the same comparison in a loop of its own.
class TMeasureGrid : public TProbeGrid {
public:
    using TProbeGrid::TProbeGrid;
    WideString Measured(Integer R, Integer C) {
        TCellLook look;
        TCellTexts texts(*this);
        texts.ResolveLook(look, PeekCell(R, C), R, C, nullptr);
        return texts.AutoHeightText(look);
    }
};

// All three channels must be below 0x90, so black text counts while the white background and pale
// edge pixels do not: 0x8F8F8F is dark, 0x909090 is not.
bool Dark(TColor C) { return (C & 0xFF) < 0x90 && ((C >> 8) & 0xFF) < 0x90 && ((C >> 16) & 0xFF) < 0x90; }

struct TShownCase {
    TValueType Type;
    const char16_t* Text;
    bool Separators;
    Integer Digits;
    bool Number;           // a value stored as a number: its decimals are cut to the digits
    Integer OverDigits;    // -1: OnGetCellData assigns no digits
    AnsiChar Password;
};

// The rows hold inputs and no expected text, because the test compares measured with painted.
// Where OverDigits is set it differs from Digits, as in 4 on the cell against 1 from the handler,
// so a routine that missed the handler's digits would give another text.
const TShownCase ShownCases[] = {
    {vtString, u"1234.5", true, 2, false, -1, 0},
    {vtWord, u"70000", true, 2, false, -1, 0},
    {vtInteger, u"1234567", true, 2, false, -1, 0},
    {vtInteger, u"1234567", false, 2, false, -1, 0},
    {vtFloat, u"1234.5", true, 2, false, -1, 0},
    {vtFloat, u"1234.5678", true, 4, true, 1, 0},
    {vtNegInt, u"-1234", true, 2, false, -1, 0},
    {vtPosFloat, u"12.5", false, 3, false, 1, 0},
    {vtNegFloat, u"-0.25", true, 2, false, -1, 0},
    {vtCurrency, u"1234.5", true, 2, false, -1, 0},
    {vtCurrency, u"7.125", true, 3, true, 2, 0},
    {vtPercent, u"0.1234", true, 4, false, -1, 0},
    {vtString, u"3.14159", true, 4, true, 2, 0},
    {vtChineseShortCurr, u"1005", true, 2, false, -1, 0},
    {vtChineseLongCurr, u"10", true, 2, false, -1, 0},
    {vtChineseDate, u"2011-05-23", true, 2, false, -1, 0},
    {vtFloat, u"99.5", true, 2, false, -1, '*'},
};

}  // namespace

class PaintedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 900, 600);
        Grid = new TMeasureGrid(Form);
        Grid->SetParent(Form);
        Form->Show();
        headless::Pump();
        Grid->SetCols(4);
        // Columns 1 and 3 need equal widths: the comparison walks the inside of cell (1, 1) and
        // reads cell (1, 3) at the same offsets.
        Grid->SetColWidth(1, 220);
        Grid->SetColWidth(3, 220);
        Grid->SetCurrencySymbol(u"$");
        Bmp.SetSize(900, 200);
    }
    void TearDown() override {
        // The form owns the grid, so deleting it frees both; the pump then handles messages still
        // waiting.
        delete Form;
        headless::Pump();
    }
    TCanvas* C() { return Bmp.GetCanvas(); }
    // The mask drops the top byte, so colours compare by their three channels alone.
    TColor Px(Integer X, Integer Y) { return C()->GetPixel(X, Y) & 0xFFFFFF; }
    // Gives the cell's place on the bitmap. GetCellRect counts the grid's margins in, and DrawCell
    // called with offsets 0, 0 paints without them, so they are taken off here.
    TRect At(Integer R, Integer Col) {
        TRect r = Grid->GetCellRect(R, Col);
        const Integer dx = Grid->GetLeftMargin(), dy = Grid->GetTopMargin();
        return TRect{r.Left - dx, r.Top - dy, r.Right - dx, r.Bottom - dy};
    }
    // Cell (1, 1) painted as it is, cell (1, 3) painted as a plain text cell holding Text:
    // the same ink in both, and some ink at all.
    void ExpectPaintedAs(const WideString& Text, const std::string& What) {
        Grid->Cells(1, 3)->SetText(Text);
        C()->GetBrush()->SetStyle(bsSolid);
        C()->GetBrush()->SetColor(clWhite);
        // Wipes the whole bitmap first, or ink from the previous case would stay in the
        // comparison.
        C()->FillRect(TRect{0, 0, 900, 200});
        Grid->DrawCell(C(), Grid->Cells(1, 1), 0, 0, false, false);
        Grid->DrawCell(C(), Grid->Cells(1, 3), 0, 0, false, false);
        const TRect a = At(1, 1), b = At(1, 3);
        // Two blank cells would match as well, so "any" asks for at least one dark pixel in cell
        // (1, 1).
        bool same = true, any = false;
        // The outermost pixels are left out, which keeps the cell borders from counting as ink.
        for (Integer y = a.Top + 1; y < a.Bottom - 1; ++y)
            for (Integer x = a.Left + 1; x < a.Right - 1; ++x) {
                any = any || Dark(Px(x, y));
                // Only x is shifted, since both cells lie in row 1: with left edges at 70 and 350,
                // pixel 80 is compared with pixel 360.
                same = same && Px(x, y) == Px(x + b.Left - a.Left, y);
            }
        EXPECT_TRUE(any) << What;
        EXPECT_TRUE(same) << What << " measured as " << WideToUtf8(Text);
    }

    TForm* Form = nullptr;
    TMeasureGrid* Grid = nullptr;
    TBitmap Bmp;
};

TEST_F(PaintedTextTest, MeasuredTextIsThePaintedTextForEveryValueType) {
    Integer overDigits = -1;
    // The handler is set once and reads overDigits by reference, so each case changes its answer
    // just by assigning the variable; -1 makes it leave the digits alone.
    Grid->OnGetCellData = [&](TObject*, Integer R, Integer Col, TCellData* D) {
        if (R == 1 && Col == 1 && overDigits >= 0) D->SetDigits(overDigits);
    };
    for (const TShownCase& c : ShownCases) {
        TCellInfo* cell = Grid->Cells(1, 1);
        cell->SetPasswordChar(0);
        // Going back to an empty string cell first keeps the previous case's text from being
        // carried into the new type.
        cell->SetValueType(vtString);
        cell->SetText(WideString());
        cell->SetValueType(c.Type);
        cell->SetShowCurrencyLine(false);
        cell->SetThousandSeparators(c.Separators);
        cell->SetDigits(c.Digits);
        cell->SetText(c.Text);
        cell->SetNumber(c.Number);
        cell->SetPasswordChar(c.Password);
        // Has to be assigned before measuring and painting, as both ask the handler.
        overDigits = c.OverDigits;
        const std::string what = "type " + std::to_string(int(c.Type)) + " text " + WideToUtf8(c.Text);
        ExpectPaintedAs(Grid->Measured(1, 1), what);
    }
}

TEST_F(PaintedTextTest, MeasuredFormulaIsItsPaintedValue) {
    TCellInfo* cell = Grid->Cells(1, 1);
    cell->SetValueType(vtCurrency);
    cell->SetShowCurrencyLine(false);
    cell->SetDigits(2);
    cell->SetText(u"=A1*2");
    // The value is given directly, so the result does not depend on what A1 holds.
    cell->SetFormulaValue(Variant(1234.5));
    Grid->OnGetText = [](TObject*, Integer R, Integer Col, WideString& Text) {
        if (R == 1 && Col == 1) Text += u"1";
    };
    const WideString measured = Grid->Measured(1, 1);
    // The handler's "1" joins the value's text before formatting: 1234.5 becomes 1234.51, then
    // $1,234.51. Added after formatting it would have given $1,234.501.
    EXPECT_EQ(measured, u"$1,234.51");
    ExpectPaintedAs(measured, "formula");
}

}  // namespace tarvex::test

namespace tarvex::test {

TEST_F(PaintedTextTest, ANumberTooWideForItsColumnPaintsAsARowOfHashMarks) {
    Grid->SetColWidth(1, 60);
    Grid->SetColWidth(3, 60);
    const struct {
        TValueType Type;
        const char16_t* Text;
    } cases[] = {{vtInteger, u"1234567890"}, {vtPercent, u"10300"}, {vtFloat, u"11234566192"}};
    for (const auto& c : cases) {
        TCellInfo* cell = Grid->Cells(1, 1);
        cell->SetValueType(c.Type);
        cell->SetDigits(1);
        cell->SetText(c.Text);
        cell->SetAlignment(taRightJustify);
        // Both cells align right, so that equal rows of marks land on equal pixels.
        Grid->Cells(1, 3)->SetAlignment(taRightJustify);
        // Some row of '#' paints exactly as the number does.
        bool hashes = false;
        // The count of marks that fits depends on the font, so the loop tries 1 to 20 and stops at
        // the first picture that matches.
        for (Integer n = 1; n <= 20 && !hashes; ++n) {
            Grid->Cells(1, 3)->SetText(WideString(size_t(n), u'#'));
            C()->GetBrush()->SetStyle(bsSolid);
            C()->GetBrush()->SetColor(clWhite);
            C()->FillRect(TRect{0, 0, 900, 200});
            Grid->DrawCell(C(), cell, 0, 0, false, false);
            Grid->DrawCell(C(), Grid->Cells(1, 3), 0, 0, false, false);
            const TRect a = At(1, 1), b = At(1, 3);
            bool same = true;
            for (Integer y = a.Top + 1; y < a.Bottom - 1; ++y)
                for (Integer x = a.Left + 1; x < a.Right - 1; ++x) same = same && Px(x, y) == Px(x + b.Left - a.Left, y);
            hashes = same;
        }
        EXPECT_TRUE(hashes) << WideToUtf8(c.Text);
    }
    // A number that fits shows itself.
    Grid->Cells(1, 1)->SetText(u"12");
    // The cell still has the last case's type, vtFloat, and one digit, which is why 12 shows as
    // 12.0.
    ExpectPaintedAs(u"12.0", "a short number");
}

}  // namespace tarvex::test
