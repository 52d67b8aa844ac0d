// The text a cell shows for its stored value: every value type with and without thousand
// separators, digits and trimmed zeros, the Chinese forms, formulas, password masks,
// overrides from OnGetCellData, the empty-cell twins from the column, group blanking.
#include <iterator>

#include "cells/ChineseMoney.h"
#include "grid/GridTextFixture.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// The tests follow a value from storage to the screen: the stored text or formula result passes
// through OnGetText, is formatted by type, digits and separators, and is masked last if a password
// character is set. OnGetCellData can override the format on the way. Where a slot has no cell,
// the column supplies the format instead. Values outside the range of their type show as ###, and
// the process-wide separators govern both reading and writing, so tests that change them alter
// what every later step sees.
struct TValueCase {
    TValueType Type;
    const char16_t* Text;
    bool Separators;
    Integer Digits;
    bool TrimZero;
    const char16_t* Shown;
};

// For percentages Digits counts the decimals of the stored fraction, two of which are used up by
// the factor of 100: 0.5 with 3 digits shows 50.0%, and with 0 digits it still shows 50%. Currency
// ends a little above 922 trillion, so 1e15 overflows there but fits a float. Text that is no
// number counts as zero in a float cell, whereas a date cell shows it as typed.
const TValueCase ValueCases[] = {
    {vtString, u"1234.5", true, 2, false, u"1234.5"},
    {vtInteger, u"1234567", true, 2, false, u"1,234,567"},
    {vtInteger, u"1234567", false, 2, false, u"1234567"},
    {vtInteger, u"-1234", true, 2, false, u"-1,234"},
    {vtNegInt, u"-1234567", true, 2, false, u"-1,234,567"},
    // A word is 16 bits: 70000 shows that it does not fit, never a wrapped 4,464.
    {vtWord, u"70000", true, 2, false, u"###"},
    {vtWord, u"70000", false, 2, false, u"###"},
    {vtWord, u"65535", true, 2, false, u"65,535"},
    {vtWord, u"65536", true, 2, false, u"###"},
    {vtWord, u"-1", true, 2, false, u"###"},
    {vtWord, u"12.5", true, 2, false, u"12"},
    // Every type holds its own range; the stored text is kept.
    {vtInteger, u"2147483647", true, 2, false, u"2,147,483,647"},
    {vtInteger, u"2147483648", true, 2, false, u"###"},
    {vtInteger, u"-2147483649", false, 2, false, u"###"},
    {vtNegInt, u"12", true, 2, false, u"###"},
    {vtNegInt, u"0", true, 2, false, u"0"},
    {vtPosFloat, u"-0.5", true, 2, false, u"###"},
    {vtNegFloat, u"0.5", false, 2, false, u"###"},
    {vtCurrency, u"1e15", true, 2, false, u"###"},
    {vtChineseShortCurr, u"1e15", true, 2, false, u"###"},
    {vtFloat, u"-1e15", true, 0, false, u"-1,000,000,000,000,000"},
    {vtFloat, u"1234.5", true, 2, false, u"1,234.50"},
    {vtFloat, u"1234.5", false, 2, false, u"1234.50"},
    {vtFloat, u"1234.567", true, 2, false, u"1,234.57"},
    {vtFloat, u"2.5", true, 3, true, u"2.5"},
    {vtFloat, u"2", true, 3, true, u"2"},
    {vtFloat, u"12.5", false, 2, true, u"12.5"},
    {vtFloat, u"1200", true, 2, true, u"1,200"},
    {vtFloat, u"0", false, 0, false, u"0"},
    {vtFloat, u"x", true, 2, false, u"0.00"},
    {vtPosFloat, u"1234567.891", true, 1, false, u"1,234,567.9"},
    {vtNegFloat, u"-0.25", false, 4, false, u"-0.2500"},
    {vtCurrency, u"1234.5", true, 2, false, u"1,234.50"},
    {vtPercent, u"0.1234", true, 4, false, u"12.34%"},
    {vtPercent, u"0.1234", true, 2, false, u"12%"},
    {vtPercent, u"1", true, 2, true, u"100%"},
    {vtPercent, u"0.5", false, 3, false, u"50.0%"},
    {vtPercent, u"0.5", false, 3, true, u"50%"},
    {vtPercent, u"0.5", true, 0, false, u"50%"},
    {vtPercent, u"12.5", true, 2, false, u"1,250%"},
    {vtChineseCurrency, u"105", true, 2, false, u"105"},
    {vtChineseShortCurr, u"1005", true, 2, false, u"壹仟零伍元整"},
    {vtChineseShortCurr, u"x", true, 2, false, u"零元"},
    {vtChineseLongCurr, u"10", false, 2, false, u"壹拾零元零角零分"},
    {vtChineseDate, u"2011-05-23", true, 2, false, u"二○一一年五月二十三日"},
    {vtChineseDate, u"2000-10-01", true, 2, false, u"二○○○年十月一日"},
    {vtChineseDate, u"2019-12-31", true, 2, false, u"二○一九年十二月三十一日"},
    // Not a date: shown as typed, never as a date nobody entered.
    {vtChineseDate, u"soon", true, 2, false, u"soon"},
    {vtChineseDate, u"2024-02-30", true, 2, false, u"2024-02-30"},
    {vtChineseDate, u"hello", true, 2, false, u"hello"},
    {vtChineseDate, u"45000", true, 2, false, u"45000"},
    {vtChineseDate, u"2024-02-29", true, 2, false, u"二○二四年二月二十九日"},
};

}  // namespace

TEST_F(TextGridTest, DisplayTextOfEveryValueType) {
    Grid->SetRows(Integer(std::size(ValueCases)));
    Integer row = 0;
    for (const TValueCase& c : ValueCases) {
        // Each case has a row of its own, so the settings of one case cannot carry over to the
        // next.
        TCellInfo* cell = Cell(row, 0);
        cell->SetValueType(c.Type);
        cell->SetThousandSeparators(c.Separators);
        cell->SetDigits(c.Digits);
        cell->SetTrimZero(c.TrimZero);
        cell->SetText(c.Text);
        EXPECT_EQ(Grid->CellDisplayText(row, 0), WideString(c.Shown)) << "type " << int(c.Type) << " text "
                                                                       << WideToUtf8(c.Text);
        // The cell must give the same text as the grid does for its position.
        EXPECT_EQ(cell->GetDisplayText(), WideString(c.Shown));
        ++row;
    }
}

TEST_F(TextGridTest, EmptyTextStaysEmptyForEveryValueType) {
    // The type's number doubles as the row number, so the sheet needs one row more than the
    // highest value. The loop relies on the types being numbered without gaps.
    Grid->SetRows(vtChineseDate + 1);
    for (Integer t = vtString; t <= vtChineseDate; ++t) {
        TCellInfo* cell = Cell(t, 1);
        cell->SetValueType(TValueType(t));
        cell->SetTrimZero(true);
        EXPECT_EQ(Grid->CellDisplayText(t, 1), u"") << "type " << t;
        // Column 2 gets no cells, so this goes through the column's format, while column 1 goes
        // through a real cell.
        Column(2)->SetValueType(TValueType(t));
        EXPECT_EQ(Grid->CellDisplayText(t, 2), u"") << "type " << t;
    }
}

// A figure shown with fewer decimals than it has is rounded, halves away from zero, never cut:
// a figure set as a number and one a formula computes alike.
TEST_F(TextGridTest, NumberTextIsRoundedToItsDigits) {
    // A null Typed selects SetAsFloat. Digits is an upper limit here, not a padding: 2.5 with 4
    // digits stays 2.5. A number that had to be rounded keeps all its places, as 9.996 gives
    // 10.00, and with 0 digits the decimal point remains. 1/8 is 0.125 and gives 0.13, where
    // rounding to even would give 0.12. A small negative that rounds to zero loses its sign.
    const struct {
        const char16_t* Typed;   // a formula, or a number set with SetAsFloat
        double Number;
        Integer Digits;
        const char16_t* Shown;
    } cases[] = {
        {nullptr, 3.14159, 2, u"3.14"},
        {nullptr, 3.14159, 4, u"3.1416"},
        {nullptr, 3.64159, 0, u"4."},
        {nullptr, 2.5, 4, u"2.5"},
        {u"=22/3", 0, 2, u"7.33"},
        {u"=1/8", 0, 2, u"0.13"},
        {u"=1/2000", 0, 2, u"0.00"},
        {u"=4018.99999998843", 0, 2, u"4019.00"},
        {u"=1023*0.175", 0, 2, u"179.03"},
        {u"=-1/8", 0, 2, u"-0.13"},
        {u"=-1/2000", 0, 2, u"0.00"},
        {u"=9.996", 0, 2, u"10.00"},
    };
    TCellInfo* cell = Cell(0, 0);
    for (const auto& c : cases) {
        if (c.Typed) cell->SetText(c.Typed);
        else cell->SetAsFloat(c.Number);
        cell->SetDigits(c.Digits);
        EXPECT_EQ(Grid->CellDisplayText(0, 0), c.Shown) << WideToUtf8(c.Typed ? c.Typed : u"") << " " << c.Number;
    }
    // Text typed in is no number and keeps every digit.
    cell->SetText(u"2.71828");
    // Digits is still 2 from the last case, so the limit is in force and yet must not touch typed
    // text.
    EXPECT_EQ(Grid->CellDisplayText(0, 0), u"2.71828");
}

TEST_F(TextGridTest, CutAndTrimFollowTheProcessDecimalSeparator) {
    DecimalSeparator = u',';
    ThousandSeparator = u'.';
    // With the point as thousands separator, 1.234 in a word cell reads as 1234, not as one and a
    // fraction. The comma then marks the decimals: 1234,5 with two digits becomes 1.234,50, and
    // trimming takes it back to 1.234,5.
    const struct {
        TValueType Type;
        const char16_t* Text;
        bool TrimZero;
        const char16_t* Shown;
    } cases[] = {
        {vtInteger, u"1234567", false, u"1.234.567"},
        {vtWord, u"1234", false, u"1.234"},
        {vtWord, u"1.234", false, u"1.234"},
        {vtInteger, u"1.234.567", false, u"1.234.567"},
        {vtFloat, u"1234,5", false, u"1.234,50"},
        {vtFloat, u"1234,5", true, u"1.234,5"},
        {vtFloat, u"1200", true, u"1.200"},
        {vtPercent, u"0,5", true, u"50%"},
    };
    // The extra row is for the number set with SetAsFloat after the loop.
    Grid->SetRows(Integer(std::size(cases)) + 1);
    Integer row = 0;
    for (const auto& c : cases) {
        TCellInfo* cell = Cell(row, 0);
        cell->SetValueType(c.Type);
        cell->SetDigits(2);
        cell->SetTrimZero(c.TrimZero);
        cell->SetText(c.Text);
        EXPECT_EQ(Grid->CellDisplayText(row, 0), WideString(c.Shown)) << WideToUtf8(c.Text);
        ++row;
    }
    TCellInfo* cell = Cell(row, 0);
    cell->SetAsFloat(3.14159);
    cell->SetDigits(2);
    EXPECT_EQ(Grid->CellDisplayText(row, 0), u"3,14");
}

// The amounts in words read the amount with the separators in force: grouped as typed, they
// say what the plain amount says.
TEST_F(TextGridTest, ChineseAmountsReadTheSeparatorsInForce) {
    // Read with the wrong separators, 1.005 would be about one instead of one thousand and five.
    // The long form writes out the empty hundreds and tens and ends in jiao and fen, while the
    // short form joins the gap into a single zero and closes with the mark for a whole amount.
    const struct {
        WideChar Decimal, Thousand;
        TValueType Type;
        const char16_t* Typed;
        const char16_t* Shown;
    } cases[] = {
        {u'.', u',', vtChineseShortCurr, u"1,005", u"壹仟零伍元整"},
        {u'.', u',', vtChineseLongCurr, u"1,005.5", u"壹仟零佰零拾伍元伍角零分"},
        {u',', u'.', vtChineseShortCurr, u"1.005", u"壹仟零伍元整"},
        {u',', u'.', vtChineseLongCurr, u"1.005,5", u"壹仟零佰零拾伍元伍角零分"},
        {u',', u'.', vtChineseShortCurr, u"1005", u"壹仟零伍元整"},
    };
    for (const auto& c : cases) {
        // The guard has to be taken before the separators change. It ends with each pass, so the
        // next case starts from the original settings.
        const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
        DecimalSeparator = c.Decimal;
        ThousandSeparator = c.Thousand;
        TCellInfo* cell = Cell(0, 0);
        cell->SetValueType(c.Type);
        cell->SetText(c.Typed);
        EXPECT_EQ(WideToUtf8(Grid->CellDisplayText(0, 0)), WideToUtf8(c.Shown)) << WideToUtf8(c.Typed);
    }
}

TEST_F(TextGridTest, FormulaShowsItsValueWhichOnGetTextSeesFirst) {
    TCellInfo* cell = Cell(2, 1);
    cell->SetValueType(vtFloat);
    cell->SetDigits(2);
    cell->SetText(u"=A1*2");
    // The result is put in directly. A1 is empty, so 1234.5 can come from nowhere else.
    cell->SetFormulaValue(Variant(1234.5));
    WideString seen;
    Grid->OnGetText = [&](TObject*, Integer R, Integer C, WideString& Text) {
        EXPECT_EQ(R, 2);
        EXPECT_EQ(C, 1);
        seen = Text;
    };
    // The event receives the bare value 1234.5. Grouping and digits are applied to whatever it
    // leaves behind, which is why the replacement 99 further down shows as 99.00.
    EXPECT_EQ(Grid->CellDisplayText(2, 1), u"1,234.50");
    EXPECT_EQ(seen, u"1234.5");
    Grid->OnGetText = [](TObject*, Integer, Integer, WideString& Text) { Text = u"99"; };
    EXPECT_EQ(Grid->CellDisplayText(2, 1), u"99.00");
    Grid->OnGetText = nullptr;
    cell->SetValueType(vtString);
    cell->SetNumber(false);  // as an evaluation to a text leaves it: no decimals cut
    cell->SetFormulaValue(Variant(WideString(u"文字")));
    EXPECT_EQ(Grid->CellDisplayText(2, 1), u"文字");
    cell->SetFormulaValue(Variant(1.0 / 3));
    // The digits are still 2, but the cell is no longer marked as a number, so the value shows
    // with 15 decimals and is not cut to 0.33.
    EXPECT_EQ(Grid->CellDisplayText(2, 1), u"0.333333333333333");
}

TEST_F(TextGridTest, EscapedEqualsSignIsShownAsText) {
    // The apostrophe keeps the equals sign from starting a formula, and it is dropped from the
    // shown text.
    Cell(0, 0)->SetText(u"'=A1");
    EXPECT_EQ(Grid->CellDisplayText(0, 0), u"=A1");
}

TEST_F(TextGridTest, PasswordMasksTheFormattedText) {
    TCellInfo* cell = Cell(0, 0);
    cell->SetValueType(vtFloat);
    cell->SetDigits(2);
    cell->SetText(u"1234");
    cell->SetPasswordChar('*');
    // The mask covers the formatted text and not the stored one: 1234 becomes 1,234.00, which has
    // eight characters. An empty text stays empty and gets no mask.
    EXPECT_EQ(Grid->CellDisplayText(0, 0), u"********");
    cell->SetText(u"");
    EXPECT_EQ(Grid->CellDisplayText(0, 0), u"");
    WideString t = u"中文ab";
    Grid->AddPassWord('#', t);
    // One mask character replaces each character, Chinese or Latin alike.
    EXPECT_EQ(t, u"####");
}

TEST_F(TextGridTest, OverridesFromOnGetCellDataWinOncePerText) {
    TCellInfo* cell = Cell(1, 0);
    cell->SetValueType(vtFloat);
    cell->SetDigits(2);
    cell->SetText(u"1234.50");
    int calls = 0;
    // The counter shows that a single text asks the event once, although three settings are
    // overridden.
    Grid->OnGetCellData = [&](TObject*, Integer R, Integer C, TCellData* D) {
        ++calls;
        EXPECT_EQ(R, 1);
        EXPECT_EQ(C, 0);
        D->SetThousandSeparators(false);
        D->SetDigits(3);
        D->SetTrimZero(true);
    };
    // Three digits give 1234.500, the trimming leaves 1234.5, and the grouping is switched off.
    EXPECT_EQ(Grid->CellDisplayText(1, 0), u"1234.5");
    EXPECT_EQ(calls, 1);

    // A record handed in is used as it is, without asking the event.
    TCellData data;
    data.SetDigits(1);
    WideString t = u"2.25";
    // The record asks for one digit, so 2.25 rounds up to 2.3. Had the event been asked, its three
    // digits would have left 2.25 and the counter would read 2.
    Grid->AddThousandSept(cell, t, &data);
    EXPECT_EQ(t, u"2.3");
    EXPECT_EQ(calls, 1);
}

TEST_F(TextGridTest, EmptyCellTwinTakesTheColumnsFormat) {
    TRyxColumn* column = Column(1);
    column->SetValueType(vtFloat);
    column->SetDigits(1);
    column->SetThousandSeparators(true);
    // Nothing is stored in column 1, so the text comes from the event, and for row 0 alone. Row 1
    // stays empty and serves as the counterexample.
    Grid->OnGetText = [](TObject*, Integer R, Integer, WideString& Text) {
        if (R == 0) Text = u"9876.54";
    };
    EXPECT_EQ(Grid->CellDisplayText(0, 1), u"9,876.5");
    // Asking for the text must not create a cell, or the later checks would use that cell's format
    // instead of the column's.
    EXPECT_EQ(Grid->PeekCell(0, 1), nullptr);
    column->SetTrimZero(true);
    column->SetDigits(4);
    EXPECT_EQ(Grid->CellDisplayText(0, 1), u"9,876.54");
    column->SetPasswordChar('*');
    // The eight marks stand for 9,876.54, the text after grouping and trimming.
    EXPECT_EQ(Grid->CellDisplayText(0, 1), u"********");
    EXPECT_EQ(Grid->CellDisplayText(1, 1), u"");

    // The twin's override record is asked with its own position.
    column->SetPasswordChar(0);
    Grid->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
        if (R == 0 && C == 1) D->SetThousandSeparators(false);
    };
    EXPECT_EQ(Grid->CellDisplayText(0, 1), u"9876.54");

    // Ledger columns draw the raw digits themselves.
    column->SetValueType(vtCurrency);
    column->SetShowCurrencyLine(true);
    EXPECT_EQ(Grid->CellDisplayText(0, 1), u"9876.54");

    column->SetValueType(vtChineseShortCurr);
    // The expected words come from the same converter, so this checks that the right conversion is
    // chosen and not the wording itself. ShowCurrencyLine is still on and must not hold back the
    // words.
    EXPECT_EQ(Grid->CellDisplayText(0, 1), ChineseMoney(StrToCurr(u"9876.54")));
}

TEST_F(TextGridTest, EmptyCellTwinFormatsWord) {
    Column(0)->SetValueType(vtWord);
    WideString t = u"65535";
    // The text is changed in place, which is why it is set again before each call.
    Grid->AddEmptyCellThousandSept(0, 0, Column(0), t, nullptr);
    EXPECT_EQ(t, u"65,535");
    t = u"70000";
    Column(0)->SetThousandSeparators(false);
    Grid->AddEmptyCellThousandSept(0, 0, Column(0), t, nullptr);
    EXPECT_EQ(t, u"###");
    t = u"70000";
    // Without a column there is no format to apply, so the text comes back untouched.
    Grid->AddEmptyCellThousandSept(0, 0, nullptr, t, nullptr);
    EXPECT_EQ(t, u"70000");
    // A slot of a column of amounts in words beyond the currency shows so too.
    Column(0)->SetValueType(vtChineseLongCurr);
    t = u"1e15";
    Grid->AddEmptyCellThousandSept(0, 0, Column(0), t, nullptr);
    EXPECT_EQ(t, u"###");
}

TEST_F(TextGridTest, GroupRowsBlankTheirGroupedColumns) {
    Grid->SetRows(6);
    // Every cell holds a text, so an empty answer below can only come from the blanking.
    for (Integer r = 0; r < 6; ++r)
        for (Integer c = 0; c < 4; ++c) Cell(r, c)->SetText(u"t");
    Column(0)->FColGrouped = true;
    // Rows 1 to 4 form the group: row 1 is its header, rows 2 and 3 are members and row 4 is the
    // footer. Rows 0 and 5 lie outside and keep their text even in the grouped column.
    Grid->GetOutline().Restore(false, 1, 4);
    Grid->FRowHeights[1].RowType = 1;
    Grid->FRowHeights[4].RowType = 2;
    Grid->FRowHeights[4].GroupedCol = 2;
    EXPECT_EQ(Grid->CellDisplayText(2, 0), u"");   // member row, grouped column
    EXPECT_EQ(Grid->CellDisplayText(2, 1), u"t");
    EXPECT_EQ(Grid->CellDisplayText(1, 0), u"t");  // the header shows its group
    EXPECT_EQ(Grid->CellDisplayText(5, 0), u"t");  // outside the grouped rows
    EXPECT_EQ(Grid->CellDisplayText(4, 0), u"");   // footer, left of its level
    // Column 1 is not grouped itself. It is blank because it lies left of the footer's GroupedCol,
    // 2, and that column is the first to show its text.
    EXPECT_EQ(Grid->CellDisplayText(4, 1), u"");
    EXPECT_EQ(Grid->CellDisplayText(4, 2), u"t");
    EXPECT_EQ(Grid->CellDisplayText(3, 0), u"");
    Grid->Cells(3, 0);
    // Positions outside the sheet answer with an empty text.
    EXPECT_EQ(Grid->CellDisplayText(-1, 0), u"");
    EXPECT_EQ(Grid->CellDisplayText(0, 99), u"");
}

TEST_F(TextGridTest, EditorTextLosesTheSeparators) {
    TCellInfo* cell = Cell(0, 0);
    cell->SetValueType(vtFloat);
    WideString t = u"1,234,567.50";
    Grid->DeleteThousandSept(cell, t);
    EXPECT_EQ(t, u"1234567.50");
    // The next three calls each lack one condition for the removal: the separators are off, the
    // type is text, or there is no cell. In each case the comma must survive, since it may be part
    // of what was typed.
    cell->SetThousandSeparators(false);
    t = u"1,234";
    Grid->DeleteThousandSept(cell, t);
    EXPECT_EQ(t, u"1,234");
    cell->SetThousandSeparators(true);
    cell->SetValueType(vtString);
    Grid->DeleteThousandSept(cell, t);
    EXPECT_EQ(t, u"1,234");
    Grid->DeleteThousandSept(nullptr, t);
    EXPECT_EQ(t, u"1,234");

    // With a point for thousands the decimal comma stays.
    DecimalSeparator = u',';
    ThousandSeparator = u'.';
    // The type goes back to a number first, because a text cell would leave the points in place.
    cell->SetValueType(vtFloat);
    t = u"1.234,50";
    Grid->DeleteThousandSept(cell, t);
    EXPECT_EQ(t, u"1234,50");
}

TEST_F(TextGridTest, CurrencySymbolGoesBeforeAnAmountOnlyForWrappedText) {
    TCellInfo* cell = Cell(0, 0);
    cell->SetValueType(vtCurrency);
    cell->SetDigits(2);
    cell->SetText(u"12.5");
    Grid->SetCurrencySymbol(u"¥");
    // The last argument asks for the symbol, which is put before the formatted amount. The
    // ordinary display text leaves it out, and an empty cell does not show a lone symbol.
    EXPECT_EQ(Grid->FormatCellText(cell, nullptr, true), u"¥12.50");
    EXPECT_EQ(Grid->CellDisplayText(0, 0), u"12.50");
    cell->SetText(u"");
    EXPECT_EQ(Grid->FormatCellText(cell, nullptr, true), u"");
}
