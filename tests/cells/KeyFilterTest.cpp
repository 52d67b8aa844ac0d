/*
 * Feeds single keystrokes to MxFormatKeyPress and checks which of them a cell editor would accept
 * for a given value type. A case holds the text, caret, selection and key; the key goes in through
 * a variable that comes back unchanged when accepted and as 0 when refused. One table runs under
 * the separators in force, another after the decimal and thousand separators have been swapped in
 * the shared FormatSettings. The last two tests cover the checks beside the filter: ValueTypeHolds
 * for the range of a type, and IsNumber for the spelling of a plain decimal.
 */
#include <gtest/gtest.h>

#include "cells/KeyFilter.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Restore.h"

using namespace tarvex;

namespace {

// State of the editor before the key, then the verdict expected. The tables fill it by position,
// so a field added or moved here shifts the meaning of every row.
struct KeyCase {
    const char16_t* Text;
    // SelStart counts the characters before the caret; a SelLength above 0 marks characters the
    // key would replace, so a rule has to judge the text without them.
    int SelStart, SelLength;
    char16_t Key;
    TValueType Type;
    // Decimals allowed after the point, with 0 for no limit: "1.23" with the caret at its end
    // takes another digit under 0 and refuses it under 2.
    int Digits;
    // Lets a vtFloat text begin with the point; the rows for an empty text differ in this flag
    // alone, and so does their verdict.
    bool LeadingPoint;
    bool Passes;
};

}  // namespace

TEST(KeyFilter, Table) {
    // The range rows judge the text the key would make. "6553" plus '6' gives 65536, past the
    // 65535 of vtWord, while '5' gives exactly 65535. "70000" wholly selected becomes "7" and
    // passes. "-0.5" with its sign selected would become "10.5", which a negative type refuses.
    const KeyCase cases[] = {
        // signs only at the start, and once unless a selection is replaced
        {u"12", 0, 0, '-', vtInteger, 0, false, true},
        {u"12", 1, 0, '-', vtInteger, 0, false, false},
        {u"-12", 0, 0, '+', vtInteger, 0, false, false},
        {u"-12", 0, 3, '+', vtInteger, 0, false, true},
        // one point for every type with decimals, a leading one refused by the decimal types only
        {u"1.5", 3, 0, '.', vtFloat, 0, false, false},
        {u"1.5", 3, 0, '.', vtPosFloat, 0, false, false},
        {u"1.5", 1, 0, '.', vtPosFloat, 3, false, false},
        {u"-1.5", 4, 0, '.', vtNegFloat, 0, false, false},
        {u"1.5", 0, 3, '.', vtPosFloat, 3, false, false},
        {u"", 0, 0, '.', vtPosFloat, 3, false, true},
        {u"12", 2, 0, '.', vtPosFloat, 3, false, true},
        {u"", 0, 0, '.', vtFloat, 0, false, false},
        {u"", 0, 0, '.', vtFloat, 0, true, true},
        {u"12", 0, 0, '.', vtCurrency, 0, false, false},
        {u"12", 2, 0, '.', vtChineseShortCurr, 0, false, true},
        // decimals
        {u"1.23", 4, 0, '5', vtCurrency, 2, false, false},
        {u"1.23", 1, 0, '5', vtCurrency, 2, false, true},
        {u"1.23", 4, 1, '5', vtCurrency, 2, false, true},
        {u"1.2", 3, 0, '5', vtCurrency, 2, false, true},
        {u"1.23", 4, 0, '5', vtCurrency, 0, false, true},
        {u"1.23", 4, 0, '5', vtPosFloat, 2, false, false},
        {u"-1.23", 5, 0, '5', vtNegFloat, 2, false, false},
        // negative-only types
        {u"", 0, 0, '5', vtNegInt, 0, false, false},
        {u"", 0, 0, '-', vtNegInt, 0, false, true},
        {u"", 0, 0, '5', vtNegFloat, 0, false, false},
        {u"", 0, 0, '-', vtNegFloat, 0, false, true},
        {u"-", 1, 0, '5', vtNegInt, 0, false, true},
        {u"-", 1, 0, '+', vtNegInt, 0, false, false},
        // classes
        {u"1", 1, 0, '-', vtWord, 0, false, false},
        {u"1", 1, 0, 'a', vtFloat, 0, false, false},
        {u"", 0, 0, '+', vtPosFloat, 0, false, true},
        {u"", 0, 0, '-', vtPosFloat, 0, false, false},
        // formulas
        {u"12", 0, 0, '=', vtWord, 0, false, true},
        {u"12", 1, 0, '=', vtWord, 0, false, false},
        {u"=A1", 3, 0, '=', vtWord, 0, false, false},
        {u"=A1", 3, 0, 'B', vtWord, 0, false, true},
        {u"==1", 3, 0, 'B', vtWord, 0, false, false},
        {u"", 0, 0, '=', vtCurrency, 0, false, true},
        {u"=A1", 3, 0, '=', vtString, 0, false, true},
        // a key that would make a number its type does not hold
        {u"6553", 4, 0, '5', vtWord, 0, false, true},
        {u"6553", 4, 0, '6', vtWord, 0, false, false},
        {u"7000", 4, 0, '0', vtWord, 0, false, false},
        {u"70000", 0, 5, '7', vtWord, 0, false, true},
        {u"214748364", 9, 0, '7', vtInteger, 0, false, true},
        {u"214748364", 9, 0, '8', vtInteger, 0, false, false},
        {u"-214748364", 10, 0, '8', vtInteger, 0, false, true},
        {u"-5", 0, 1, '7', vtNegInt, 0, false, false},
        {u"-5", 1, 1, '7', vtNegInt, 0, false, true},
        {u"-0.5", 0, 1, '1', vtNegFloat, 0, false, false},
        {u"92233720368547", 14, 0, '7', vtCurrency, 0, false, true},
        {u"922337203685477", 15, 0, '0', vtCurrency, 0, false, false},
        {u"922337203685477", 15, 0, '0', vtChineseLongCurr, 0, false, false},
        {u"922337203685477", 15, 0, '0', vtFloat, 0, false, true},
        // free types and control keys
        {u"abc", 1, 0, 'x', vtString, 0, false, true},
        {u"abc", 1, 0, u'中', vtChineseDate, 0, false, true},
        {u"1.23", 4, 0, 8, vtCurrency, 2, false, true},
        {u"12", 2, 0, 13, vtWord, 0, false, true},
    };
    for (const KeyCase& c : cases) {
        // A copy, because the filter reports a refusal by writing 0 into it; c.Key has to survive
        // for the comparison.
        WideChar key = c.Key;
        MxFormatKeyPress(c.Text, c.SelStart, c.SelLength, key, c.Type, c.Digits, c.LeadingPoint);
        EXPECT_EQ(key, c.Passes ? c.Key : 0)
            << "text '" << std::string(c.Text, c.Text + std::char_traits<char16_t>::length(c.Text))
            << "' caret " << c.SelStart << " key " << char(c.Key) << " type " << int(c.Type);
    }
}

TEST(KeyFilter, TheDecimalSeparatorInForceIsThePoint) {
    // Declared before the separators change, so that the settings it keeps are the old ones and
    // later tests don't inherit the comma.
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    DecimalSeparator = u',';
    ThousandSeparator = u'.';
    // The rules of the first table again, with the comma in the part of the point: "1,2" takes a
    // second decimal, "1,25" refuses a third, and '.' is now an ordinary refused character.
    const KeyCase cases[] = {
        {u"12", 2, 0, ',', vtFloat, 2, false, true},
        {u"12", 2, 0, '.', vtFloat, 2, false, false},
        {u"1,5", 3, 0, ',', vtPosFloat, 0, false, false},
        {u"1,25", 4, 0, '5', vtCurrency, 2, false, false},
        {u"1,2", 3, 0, '5', vtCurrency, 2, false, true},
        {u"", 0, 0, ',', vtFloat, 0, false, false},
    };
    for (const KeyCase& c : cases) {
        WideChar key = c.Key;
        MxFormatKeyPress(c.Text, c.SelStart, c.SelLength, key, c.Type, c.Digits, c.LeadingPoint);
        EXPECT_EQ(key, c.Passes ? c.Key : 0) << "key " << char(c.Key) << " type " << int(c.Type);
    }
}

// Each type's range, which the display and the key filter keep alike.
TEST(KeyFilter, EachTypeHoldsItsRange) {
    struct {
        TValueType Type;
        // A double, so that a case can name a value just outside the integer types, such as
        // 2147483648.
        double Value;
        bool Holds;
    } cases[] = {
        {vtWord, 0, true},          {vtWord, 65535, true},        {vtWord, 65536, false},
        {vtWord, -1, false},        {vtInteger, -2147483648.0, true}, {vtInteger, 2147483648.0, false},
        {vtNegInt, 0, true},        {vtNegInt, 1, false},         {vtPosFloat, -0.01, false},
        {vtNegFloat, 0.01, false},  {vtCurrency, -9.2e14, true},  {vtCurrency, 9.3e14, false},
        {vtChineseShortCurr, 1e15, false}, {vtFloat, 1e300, true}, {vtPercent, 1e300, true},
        {vtString, 1e300, true},    {vtChineseDate, -5, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueTypeHolds(c.Type, c.Value), c.Holds) << int(c.Type) << " " << c.Value;
}

// One optional sign in front, digits and at most one point. A lone "." or "-." counts as a number
// although it has no digit, whereas a lone sign doesn't; exponents, blanks and thousand separators
// are refused.
TEST(IsNumber, PlainDecimals) {
    struct Case { const char* S; bool Number; } cases[] = {
        {"12", true}, {"-12", true}, {"+1.5", true}, {".", true}, {"-.", true}, {"5.", true},
        {".5", true}, {"", false}, {"-", false}, {"+", false}, {"1-", false}, {"1.2.3", false},
        {"1e5", false}, {" 1", false}, {"1,000", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsNumber(c.S), c.Number) << c.S;
}
