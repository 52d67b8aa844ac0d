#include <gtest/gtest.h>

#include "cells/KeyFilter.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Restore.h"

using namespace tarvex;

namespace {

struct KeyCase {
    const char16_t* Text;
    int SelStart, SelLength;
    char16_t Key;
    TValueType Type;
    int Digits;
    bool LeadingPoint;
    bool Passes;
};

}  // namespace

TEST(KeyFilter, Table) {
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
        // free types and control keys
        {u"abc", 1, 0, 'x', vtString, 0, false, true},
        {u"abc", 1, 0, u'中', vtChineseDate, 0, false, true},
        {u"1.23", 4, 0, 8, vtCurrency, 2, false, true},
        {u"12", 2, 0, 13, vtWord, 0, false, true},
    };
    for (const KeyCase& c : cases) {
        WideChar key = c.Key;
        MxFormatKeyPress(c.Text, c.SelStart, c.SelLength, key, c.Type, c.Digits, c.LeadingPoint);
        EXPECT_EQ(key, c.Passes ? c.Key : 0)
            << "text '" << std::string(c.Text, c.Text + std::char_traits<char16_t>::length(c.Text))
            << "' caret " << c.SelStart << " key " << char(c.Key) << " type " << int(c.Type);
    }
}

TEST(KeyFilter, TheDecimalSeparatorInForceIsThePoint) {
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    DecimalSeparator = u',';
    ThousandSeparator = u'.';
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

TEST(IsNumber, PlainDecimals) {
    struct Case { const char* S; bool Number; } cases[] = {
        {"12", true}, {"-12", true}, {"+1.5", true}, {".", true}, {"-.", true}, {"5.", true},
        {".5", true}, {"", false}, {"-", false}, {"+", false}, {"1-", false}, {"1.2.3", false},
        {"1e5", false}, {" 1", false}, {"1,000", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsNumber(c.S), c.Number) << c.S;
}
