#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

TEST(Encodings, Utf8RoundTripKeepsEveryPlane) {
    std::string s = "宋体 Latin 123 ✓ 😀";
    EXPECT_EQ(WideToUtf8(Utf8ToWide(s)), s);
    EXPECT_EQ(Utf8ToWide("😀").size(), 2u);
}

TEST(Encodings, MalformedUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(Utf8ToWide("a\xFF" "b"), WideString(u"a\uFFFDb"));
    EXPECT_EQ(Utf8ToWide("\xE4\xB8"), WideString(u"\uFFFD\uFFFD"));  // truncated sequence
    EXPECT_EQ(Utf8ToWide("\xC0\x80"), WideString(u"\uFFFD\uFFFD"));  // overlong
}

TEST(Encodings, GbkBothWays) {
    AnsiString a = WideToAnsi(u"宋体");
    EXPECT_EQ(a, std::string("\xCB\xCE\xCC\xE5"));
    EXPECT_EQ(AnsiToWide(a), WideString(u"宋体"));
    EXPECT_EQ(WideToAnsi(u"€"), std::string("\x80"));
}

TEST(Encodings, UnmappableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(WideToAnsi(u"a😀b"), "a?b");        // a surrogate pair is one character
    EXPECT_EQ(WideToAnsi(u"x\xD800y"), "x?y");    // a lone surrogate too
    EXPECT_EQ(AnsiToWide("a\xCB"), WideString(u"a\uFFFD"));  // lead byte at the end
}

TEST(Casing, ThreeRulesStayApart) {
    EXPECT_EQ(UpperCase(u"abc ä ｆ"), WideString(u"ABC ä ｆ"));
    EXPECT_EQ(AnsiUpperCase(u"abc ä ｆ"), WideString(u"ABC Ä Ｆ"));
    EXPECT_EQ(UpperCopy(u"straße"), WideString(u"STRAßE"));  // length never changes
    EXPECT_EQ(AnsiUpperCase(std::string("ab\xCB\xCE")), std::string("AB\xCB\xCE"));
}

TEST(Casing, NarrowGbkTextKeepsItsByteLength) {
    // Pinyin letters whose other case GBK does not hold stay as they are, both ways.
    const WideString pinyin = W("āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜüńňɑɡ");
    const AnsiString narrow = WideToAnsi(pinyin);
    ASSERT_EQ(narrow.size(), pinyin.size() * 2);
    EXPECT_EQ(AnsiUpperCase(narrow), narrow);
    EXPECT_EQ(AnsiLowerCase(narrow), narrow);
    // Letters whose partner GBK holds are mapped, ASCII among them.
    struct Case { const char* Lower; const char* Upper; } cases[] = {
        {"éx 中", "éX 中"}, {"αβω", "ΑΒΩ"}, {"абя", "АБЯ"}, {"ａｚ", "ＡＺ"}, {"ⅰⅹ", "ⅠⅩ"},
    };
    for (const Case& c : cases) {
        const AnsiString lo = WideToAnsi(W(c.Lower)), up = WideToAnsi(W(c.Upper));
        EXPECT_EQ(AnsiToWide(AnsiUpperCase(lo)), W(c.Upper)) << c.Lower;
        EXPECT_EQ(AnsiToWide(AnsiLowerCase(up)), W(c.Lower)) << c.Upper;
        EXPECT_EQ(AnsiUpperCase(lo).size(), lo.size()) << c.Lower;
    }
    // Bytes that are no GBK character are kept, not replaced.
    for (const std::string& bad : {std::string("a\x81"), std::string("\x80" "b\xFF"), std::string("\xA8\x7Fz")})
        EXPECT_EQ(AnsiUpperCase(bad), UpperCase(bad)) << bad;
}

TEST(Comparison, OrdinalAndCollated) {
    EXPECT_EQ(CompareText(u"abc", u"ABC"), 0);
    EXPECT_LT(CompareText(u"ab", u"abc"), 0);
    EXPECT_GT(CompareStr(u"b", u"B"), 0);
    // Pinyin order: 阿 (a) < 北 (bei) < 中 (zhong), although code points order them otherwise.
    EXPECT_LT(AnsiCompareStr(u"阿", u"北"), 0);
    EXPECT_LT(AnsiCompareStr(u"北", u"中"), 0);
    EXPECT_LT(AnsiCompareStr(u"Zebra", u"阿"), 0);  // Latin before Chinese
    EXPECT_LT(AnsiCompareStr(u"123", u"abc"), 0);
    EXPECT_EQ(AnsiCompareText(u"Abc", u"aBC"), 0);
    EXPECT_NE(AnsiCompareStr(u"Abc", u"aBC"), 0);
}

// Sort keys order every pair exactly as the collated comparison does, ties included.
TEST(Comparison, SortKeysOrderAsTheCollation) {
    const std::u16string words[] = {u"",      u"a",     u"A",     u"ab",   u"Ab",  u"abc", u"b",   u"10",
                                    u"9",     u"北京",  u"广州",  u"上海", u"阿",  u"中",  u"中国", u"Zebra",
                                    u"a b",   u"a\tb", u"é",     u"e",    u"E",   u"\u00a0"};
    auto sign = [](int V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); };
    for (const auto& x : words)
        for (const auto& y : words)
            EXPECT_EQ(sign(CompareAnsiSortKeys(AnsiSortKey(x), AnsiSortKey(y))), sign(AnsiCompareStr(x, y)))
                << WideToUtf8(x) << " / " << WideToUtf8(y);
    EXPECT_LT(CompareAnsiSortKeys(AnsiSortKey(u"北京"), AnsiSortKey(u"广州")), 0);
    EXPECT_LT(CompareAnsiSortKeys(AnsiSortKey(u"广州"), AnsiSortKey(u"上海")), 0);
}

// The equality that lists look names up with answers as the collated comparison does, for every
// pair of printable ASCII characters, texts of them and texts the collation alone can judge.
TEST(Comparison, TextEqualityAnswersAsTheCollation) {
    std::vector<std::u16string> texts = {u"",     u"abc",  u"ABC",   u"a b", u"ab",   u"a-b", u"a\tb", u"\x01a",
                                         u"a",    u"中",   u"中国",  u"é",   u"e",    u"E",   u"\u00a0", u"Printer 1",
                                         u"PRINTER 1", u"printer  1"};
    for (char16_t c = 0x20; c < 0x7F; ++c) texts.push_back(std::u16string(1, c));
    for (const auto& x : texts)
        for (const auto& y : texts)
            EXPECT_EQ(AnsiTextEqual(x, y), AnsiCompareText(x, y) == 0) << WideToUtf8(x) << " / " << WideToUtf8(y);
}

// Latin texts (and Latin against Chinese) are ordered without the collator; they must order as
// the collator does: case-blind, so each pair is checked against the case-sensitive collated
// comparison of the texts in one case, and against Chinese led texts directly.
TEST(Comparison, LatinTextsOrderAsTheCollation) {
    std::vector<std::u16string> texts = {u"",         u"abc",     u"ABC",      u"a b",         u"ab",
                                         u"a-b",      u"a_b",     u"Ab1",      u"ab10",        u"ab9",
                                         u"AR PL UMing CN", u"Arial", u"DejaVu Sans", u"DejaVu Sans Mono",
                                         u"MS Sans Serif", u"Nimbus Sans", u"Nimbus Sans Narrow", u"Z003",
                                         u"~x",       u"$5",      u"(a)",      u"a.b",         u"a,b"};
    for (char16_t c = 0x20; c < 0x7F; ++c) texts.push_back(std::u16string(1, c));
    for (char16_t c = 0x20; c < 0x7F; c += 7) texts.push_back(std::u16string(1, c) + u"m");
    auto sign = [](int V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); };
    for (const auto& x : texts)
        for (const auto& y : texts)
            ASSERT_EQ(sign(AnsiCompareText(x, y)), sign(AnsiCompareStr(LowerCase(x), LowerCase(y))))
                << WideToUtf8(x) << " / " << WideToUtf8(y);
    const std::u16string chinese[] = {u"中", u"黑体", u"宋体", u"新宋体", u"阿", u"一", u"\u9FA5", u"中a"};
    for (const auto& x : texts)
        for (const auto& h : chinese) {
            EXPECT_LT(AnsiCompareText(x, h), 0) << WideToUtf8(x) << " / " << WideToUtf8(h);
            EXPECT_GT(AnsiCompareText(h, x), 0) << WideToUtf8(h) << " / " << WideToUtf8(x);
            EXPECT_LT(AnsiCompareStr(x, h), 0) << WideToUtf8(x) << " / " << WideToUtf8(h);
        }
    // Texts the collator alone can judge still take it: pinyin order.
    EXPECT_LT(AnsiCompareText(u"黑体", u"宋体"), 0);
    EXPECT_LT(AnsiCompareText(u"宋体", u"新宋体"), 0);
}

TEST(Resources, FoundByTypeAndNameInAnyCase) {
    static const uint8_t data[] = {1, 2, 3};
    RegisterResource(u"BITMAP", u"Sample", data, sizeof data);
    const uint8_t* p = nullptr;
    size_t n = 0;
    ASSERT_TRUE(FindResourceData(u"bitmap", u"SAMPLE", p, n));
    EXPECT_EQ(p, data);
    EXPECT_EQ(n, 3u);
    EXPECT_FALSE(FindResourceData(u"BITMAP", u"Other", p, n));
    EXPECT_FALSE(FindResourceData(u"ICON", u"Sample", p, n));
}

TEST(Editing, OneBasedAndClamped) {
    EXPECT_EQ(Trim(u"\t a b \r\n"), WideString(u"a b"));
    EXPECT_EQ(Pos(u"b", u"abcb"), 2);
    EXPECT_EQ(Pos(u"", u"abc"), 0);
    EXPECT_EQ(PosFrom(u"b", u"abcb", 3), 4);
    EXPECT_EQ(PosFrom(u"b", u"abcb", 99), 0);
    EXPECT_EQ(Copy(u"abcdef", 2, 3), WideString(u"bcd"));
    EXPECT_EQ(Copy(u"abcdef", 0, 2), WideString(u"ab"));
    EXPECT_EQ(Copy(u"abcdef", 5, 100), WideString(u"ef"));
    EXPECT_EQ(Copy(u"abcdef", 7, 1), WideString());
    WideString s = u"abcdef";
    Delete(s, 2, 2);
    EXPECT_EQ(s, WideString(u"adef"));
    Delete(s, 0, 2);
    EXPECT_EQ(s, WideString(u"adef"));
    Insert(u"XY", s, 2);
    EXPECT_EQ(s, WideString(u"aXYdef"));
    Insert(u"!", s, 100);
    EXPECT_EQ(s, WideString(u"aXYdef!"));
}

TEST(Editing, StringReplaceFlags) {
    EXPECT_EQ(StringReplace(u"aXbxc", u"x", u"-", {}), WideString(u"aXb-c"));
    EXPECT_EQ(StringReplace(u"aXbxc", u"x", u"-", {rfReplaceAll, rfIgnoreCase}),
              WideString(u"a-b-c"));
    EXPECT_EQ(StringReplace(u"abc", u"", u"-", {rfReplaceAll}), WideString(u"abc"));
}
