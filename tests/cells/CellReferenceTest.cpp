/*
 * Tests the free functions that label cell positions, tell references and formulas from other
 * text, shift the rows in a formula, split and search strings, and report a malformed formula.
 * Fixed inputs stand beside their expected results, and no grid is needed. ParseFormulaReference
 * is instead compared with a reading put together from IsCellReference and ParseColRow over
 * generated tokens, so a change to one side has to be matched on the other. Row and column numbers
 * count from 0, while labels and positions in a string count from 1.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cells/CellReference.h"
#include "cells/FormulaScan.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

TEST(CellReference, Labels) {
    // The row comes first: row 11, column 1 gives B12. A negative part gives an empty label.
    EXPECT_EQ(CellLabel(0, 0), u"A1");
    EXPECT_EQ(CellLabel(11, 1), u"B12");
    EXPECT_EQ(CellLabel(-1, 0), u"");
    EXPECT_EQ(CellLabel(0, -1), u"");
}

TEST(CellReference, ReferenceTokens) {
    // The empty text passes and so does a1b2, so a caller that needs a real position has to check
    // further.
    for (const char* s : {"A1", "AB12", "ab12", "a1b2", ""}) EXPECT_TRUE(IsCellReference(s)) << s;
    for (const char* s : {"A", "1A", "$A1", "A-1", "A1 ", " A1", "A$1"})
        EXPECT_FALSE(IsCellReference(s)) << s;
}

TEST(FormulaText, Recognition) {
    EXPECT_FALSE(IsFormulaText(u"="));
    EXPECT_FALSE(IsFormulaText(u"==1"));
    EXPECT_TRUE(IsFormulaText(u"=1"));
    EXPECT_TRUE(IsFormulaText(u"=A1+1"));
    EXPECT_FALSE(IsFormulaText(u" =A1"));
    EXPECT_FALSE(IsFormulaText(u""));
}

TEST(FormulaText, DisplayConversion) {
    // One leading apostrophe goes when nothing but apostrophes stands before an equals sign: ''=1
    // becomes '=1, while 'abc and ''' stay whole.
    struct Case { const char16_t* In; const char16_t* Out; } cases[] = {
        {u"", u""}, {u"'", u"'"}, {u"'=", u"="}, {u"''", u"''"}, {u"=1", u"=1"},
        {u"'=A1", u"=A1"}, {u"''=1", u"'=1"}, {u"'abc", u"'abc"}, {u"'''", u"'''"},
        {u"==x", u"==x"}, {u"a'=b", u"a'=b"},
    };
    for (const Case& c : cases) EXPECT_EQ(ConvertCellText(c.In), c.Out);
}

TEST(FormulaText, RowShift) {
    // A reference moved to row 0 or past the largest 32-bit row disappears and leaves its
    // surroundings: A1 with -1 leaves ":A2" of the range. Digits too long for a row leave the
    // token as it was.
    struct Case { const char16_t* In; int Delta; const char16_t* Out; } cases[] = {
        {u"=SUM(A1:A3)*B2", 2, u"=SUM(A3:A5)*B4"},
        {u"=SUM(A1:A3)*B2", -1, u"=SUM(:A2)*B1"},
        {u"=$A$1+1", 5, u"=$A$1+1"},
        {u"=A1 +1", 5, u"=A1 +1"},
        {u"A1+1", 5, u"A1+1"},
        {u"=a1^b2!", 1, u"=A2^B3!"},
        {u"=A0+1", 1, u"=A1+1"},
        {u"=A2147483647+1", 1, u"=+1"},
        {u"=A99999999999+1", 1, u"=A99999999999+1"},
        {u"=中文+A1", 1, u"=中文+A2"},
    };
    for (const Case& c : cases) EXPECT_EQ(IncFormulaRow(c.In, c.Delta), c.Out);
}

TEST(FormulaText, ParseString) {
    TStringList list;
    ParseString(u"A1:B3", u":", &list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Get(0), u"A1");
    EXPECT_EQ(list.Get(1), u"B3");
    // The list is emptied on every call. A separator at the end adds no empty piece, but one at
    // the start does.
    ParseString(u"A1:", u":", &list);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Get(0), u"A1");
    ParseString(u":B3", u":", &list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Get(0), u"");
    EXPECT_EQ(list.Get(1), u"B3");
    ParseString(u"a::b", u"::", &list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Get(1), u"b");
    ParseString(u"", u":", &list);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(FormulaText, SearchesByFormulaByte) {
    EXPECT_EQ(TextPos(u"above", u"=SUM(ABOVE)", 1), 6);
    EXPECT_EQ(TextPos(u"x", u"abc", 1), 0);
    EXPECT_EQ(FindCharForward(u"=A1+B2*C3", {'+', '*'}, 1), 4);
    EXPECT_EQ(FindCharForward(u"=A1+B2*C3", {'+', '*'}, 5), 7);
    EXPECT_EQ(FindCharForward(u"=A1+B2", {'+'}, 0), 4);
    EXPECT_EQ(FindCharForward(u"=A1+B2", {'+'}, 7), 0);
    EXPECT_EQ(FindCharForward(u"", {'+'}, 1), 0);
    EXPECT_EQ(FindCharBack(u"=A1+B2*C3", {'+', '*'}, 9), 7);
    EXPECT_EQ(FindCharBack(u"=A1+B2*C3", {'+', '*'}, 6), 4);
    EXPECT_EQ(FindCharBack(u"=A1+B2*C3", {'+', '*'}, 3), 0);
    // A start past the end finds nothing; it is not pulled back to the last character.
    EXPECT_EQ(FindCharBack(u"=A1+B2", {'+'}, 10), 0);
    // U+4E2B has the low byte of "+"; private-use characters above U+F8F5 count as "*".
    EXPECT_EQ(FindCharForward(u"a\u4E2Bb", {'+'}, 1), 2);
    EXPECT_EQ(FindCharForward(u"a\uF8F6b", {'*'}, 1), 2);
}

TEST(FormulaText, ReferenceTokensReadAsTheirAnsiForm) {
    // A token is a reference when IsCellReference holds, its letters are three at most and
    // ParseColRow finds both parts, the row counted from 1 ("A0" is a name).
    auto reference = [](const std::string& T, Integer& Row, Integer& Col) {
        // IsCellReference accepts the empty text, so that has to be turned away first.
        if (T.empty() || !IsCellReference(T)) return false;
        // The index of the first digit is the number of letters before it.
        if (T.find_first_of("0123456789") > kMaxColumnLetters) return false;
        ParseColRow(T, Col, Row);
        if (Col < 0 || Row < 1) return false;
        --Row;
        return true;
    };
    const char pieces[] = "aAzZbQ0123456789$-1 ";
    // The fixed seed gives the same tokens on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 200000; ++i) {
        std::string t;
        const int n = 1 + static_cast<int>(rng() % 14);
        for (int k = 0; k < n; ++k) t += pieces[rng() % (sizeof(pieces) - 1)];
        // FXSHRXW is column 2147483647, the largest 32-bit value, and X to Z go past it; seven
        // letters are too many in any case.
        if (i % 50 == 0) t = "FXSHRX" + std::string(1, "WXYZ"[rng() % 4]) + std::to_string(rng());
        // Rows 2147483640 to 2147483659 lie on both sides of the largest 32-bit integer.
        if (i % 50 == 1) t = "A" + std::to_string(2147483640 + rng() % 20);
        Integer r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        const bool want = reference(t, r1, c1);
        const bool got = ParseFormulaReference(std::u16string(t.begin(), t.end()), r2, c2);
        ASSERT_EQ(got, want) << t;
        // The outputs are compared only for accepted tokens; a refused one promises nothing about
        // them.
        if (want) {
            EXPECT_EQ(r2, r1) << t;
            EXPECT_EQ(c2, c1) << t;
        }
    }
}

TEST(FormulaText, MalformedFormulasSayWhatIsMalformed) {
    // An empty message means the formula is accepted. A range needs plain references on both sides
    // and a closed call around it.
    const struct {
        const char16_t* Text;   // a formula's own text, its "=" left off
        const char16_t* Message;
    } cases[] = {
        {u"SUM(A1:A3)+B1*2", u""},
        {u"SUM(A1:A3, C1:C2)", u""},
        {u"\"a\"&\"b\"", u""},
        {u"SUM(A1:A3", u"Compile error: malformed range \"A1:A3\"."},
        {u"SUM(A1:", u"Compile error: malformed range \"A1:\"."},
        {u"A1:A3", u"Compile error: malformed range \"A1:A3\"."},
        // Blanks around a colon are how people type; a colon in a text is no range.
        {u"SUM(A1:A3)+SUM(B1 :B2)", u""},
        {u"SUM(A1 : A3)", u""},
        {u"\"10:30\"", u""},
        {u"\"a:b\"&SUM(A1:A2)&\"c:d\"", u""},
        {u"SUM(A 1:A3)", u"Compile error: malformed range \"A 1:A3\"."},
        {u"SUM(A1:LOG10(5))", u"Compile error: malformed range \"A1:LOG10\"."},
        {u"SUM(Global1:Global3)", u"Compile error: malformed range \"Global1:Global3\"."},
        {u"SUM(A1:1)", u"Compile error: malformed range \"A1:1\"."},
        {u"\"abc", u"Compile error: text \"abc\" has no closing double quote."},
        {u"\"a\"&\"b", u"Compile error: text \"b\" has no closing double quote."},
    };
    for (const auto& c : cases) EXPECT_EQ(MalformedFormula(c.Text), c.Message) << WideToUtf8(c.Text);
}
