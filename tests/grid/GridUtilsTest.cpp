/*
 * Checks the grid's text helpers by plain calls and tables of cases: column letters, cell
 * addresses, replacement, wildcard masks and temporary names. Columns count from zero, and -1
 * reports a column or row that can't be read. The tests share no state, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "grid/GridUtils.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

// Letters work as digits 1 to 26 with no zero: "ZZ" is 26 * 26 + 26 - 1 = 701, and 702 moves on to
// "AAA".
TEST(ColumnLetters, KnownColumns) {
    struct Case { Integer Col; const char* Text; } cases[] = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"},
        {701, "ZZ"}, {702, "AAA"}, {18277, "ZZZ"}, {-1, ""}, {-100, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColToColText(c.Col), c.Text) << c.Col;
        // Every negative column gives an empty text, so there is no way back to the number.
        if (c.Col >= 0) {
            EXPECT_EQ(ColTextToCol(c.Text), c.Col) << c.Text;
        }
    }
    EXPECT_EQ(ColTextToCol("aa"), 26);
    EXPECT_EQ(ColTextToCol(""), -1);
    EXPECT_EQ(ColToColText(INT32_MAX), "FXSHRXX");
    EXPECT_EQ(ColTextToCol("FXSHRXX"), INT32_MAX);
}

TEST(ColumnLetters, InverseUpToThreeLetters) {
    for (Integer c = 0; c <= 18277; ++c) ASSERT_EQ(ColTextToCol(ColToColText(c)), c);
}

TEST(ColumnLetters, OverflowIsNotFound) {
    // The value must be caught before it wraps round to a negative or a wrong column.
    EXPECT_EQ(ColTextToCol("FXSHRXY"), -1);  // one past the largest column
    EXPECT_EQ(ColTextToCol("ZZZZZZZZZZZZZZZZZZZZ"), -1);
}

// Each half fails on its own. In "A1B" the rest after the letters isn't all digits, so the row is
// -1 while column 0 stands. Rows are returned as written, columns from zero: "B12" gives 1 and 12.
TEST(ParseColRow, SplitsLettersAndDigits) {
    struct Case { const char* Text; Integer Col, Row; } cases[] = {
        {"B12", 1, 12}, {"A", 0, -1}, {"12", -1, 12}, {"A1B", 0, -1}, {"B1x", 1, -1},
        {"", -1, -1}, {"AA100", 26, 100}, {"ab12", 27, 12}, {"A-1", 0, -1},
        {"A2147483647", 0, INT32_MAX}, {"A2147483648", 0, -1},
        {"A99999999999999999999", 0, -1}, {"ZZZZZZZZZZ1", -1, 1},
    };
    for (const Case& c : cases) {
        // 99 is no expected result, so an output that was never written shows up.
        Integer col = 99, row = 99;
        ParseColRow(c.Text, col, row);
        EXPECT_EQ(col, c.Col) << c.Text;
        EXPECT_EQ(row, c.Row) << c.Text;
    }
}

TEST(TextHelpers, CharPosAndCommas) {
    // Positions count from 1 and name the first match, which leaves 0 free for not found.
    EXPECT_EQ(CharPos('b', "abcb"), 2);
    EXPECT_EQ(CharPos('x', "abc"), 0);
    EXPECT_EQ(CharPos('a', ""), 0);
    EXPECT_EQ(DeleteCommas("1,234,567.5"), "1234567.5");
    AnsiString r = "old";
    DeleteCommas(",,", r);
    EXPECT_EQ(r, "");
}

TEST(TextHelpers, ReplaceStrTakesMatchesWithoutOverlap) {
    // The search resumes after each match: the first two letters become "b" and the single "a"
    // left over no longer matches.
    EXPECT_EQ(ReplaceStr(u"aaa", u"aa", u"b"), u"ba");
    EXPECT_EQ(ReplaceStr(u"a-b-c", u"-", u""), u"abc");
    EXPECT_EQ(ReplaceStr(u"xy", u"xy", u""), u"");
    EXPECT_EQ(ReplaceStr(u"abc", u"z", u"q"), u"abc");
    EXPECT_EQ(ReplaceStr(u"abc", u"", u"q"), u"abc");
    EXPECT_EQ(ReplaceStr(u"a.b", u".", WideString(40, u'x')), u"a" + WideString(40, u'x') + u"b");
}

TEST(TextHelpers, WideCharToAnsiChar) {
    EXPECT_EQ(WideCharToAnsiChar(u'A'), 'A');
    EXPECT_EQ(WideCharToAnsiChar(0x4E2B), '+');  // low byte
    EXPECT_EQ(WideCharToAnsiChar(0xF8F5), static_cast<char>(0xF5));
    // Codes up to 0xF8F5 keep their low byte, and from 0xF8F6 the result is an asterisk.
    EXPECT_EQ(WideCharToAnsiChar(0xF8F6), '*');
    EXPECT_EQ(WideCharToAnsiChar(0xFFFF), '*');
}

// The wildcard characters are arguments of the call. An empty mask matches nothing, not even an
// empty text. In "abcbc" the star has to reach past the first "bc", and "ab*bc" fails on "abc"
// because one "b" can't serve twice.
TEST(MatchStr, Wildcards) {
    struct Case { const char* S; const char* Mask; bool Match; } cases[] = {
        {"abc", "a*c", true},  {"abc", "a?", false},  {"abc", "a?c", true},
        {"abc", "abc", true},  {"abc", "ABC", false}, {"", "", false},
        {"abc", "", false},    {"", "*", true},       {"", "**", true},
        {"", "?", false},      {"abc", "*", true},    {"abc", "*c", true},
        {"abc", "*b", false},  {"abcbc", "a*bc", true}, {"abc", "a*b*c", true},
        {"ac", "a*b*c", false}, {"abc", "ab*bc", false}, {"aXbYc", "a**b*c", true},
        {"abab", "*ab*ab", true}, {"ab", "a*?", true}, {"a", "a*?", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchStr(c.S, c.Mask, '?', '*'), c.Match) << c.S << " " << c.Mask;
}

TEST(TempFile, FolderGuidAndExtension) {
    const AnsiString a = GetTempFile("Tarvex", ".bmp"), b = GetTempFile("Tarvex", "");
    // The minimum of 38 name characters plus 4 for the extension also keeps the subtraction below
    // from wrapping.
    ASSERT_GT(a.size(), 42u);
    EXPECT_EQ(a.substr(a.size() - 4), ".bmp");
    const size_t slash = a.rfind('/');
    ASSERT_NE(slash, AnsiString::npos);
    const AnsiString name = a.substr(slash + 1);
    EXPECT_EQ(name.size(), 38u + 4u);  // "{8-4-4-4-12}" and the extension
    EXPECT_EQ(name.front(), '{');
    EXPECT_EQ(name[37], '}');
    EXPECT_EQ(b.back(), '}');
    // The extension is removed so that the names themselves must differ.
    EXPECT_NE(a.substr(0, a.size() - 4), b);
}
