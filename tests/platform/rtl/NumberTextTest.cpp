/*
 * Checks the conversions between numbers and text in both directions: integers, doubles, grouped
 * input and Currency. Most tests run a table of texts through one reader, then a table of
 * malformed ones through its three ways of failing: the Try form returns false and leaves the
 * variable alone, the Def form gives the default, the plain form raises EConvertError. The
 * process-wide DecimalSeparator and ThousandSeparator steer some of the readers, so a test that
 * changes them first sets up a SettingsGuard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "SettingsGuard.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

TEST(IntToStr, DecimalAndHexadecimal) {
    EXPECT_EQ(IntToStr(-5), u"-5");
    EXPECT_EQ(IntToStr(std::numeric_limits<Int64>::min()), u"-9223372036854775808");
    EXPECT_EQ(IntToHex(0xC08080, 6), u"C08080");
    EXPECT_EQ(IntToHex(15, 6), u"00000F");
    // The digit count is a minimum, not a limit: a negative Integer shows all eight digits of its
    // two's complement, an Int64 all sixteen.
    EXPECT_EQ(IntToHex(-1, 2), u"FFFFFFFF");
    EXPECT_EQ(IntToHex(Cardinal(0xFF00000F), 6), u"FF00000F");
    EXPECT_EQ(IntToHex(Int64(-1), 4), u"FFFFFFFFFFFFFFFF");
}

// Hexadecimal text may fill all 32 bits and is then taken as two's complement, so $FFFFFFFF is -1,
// while decimal text must lie within the signed range. Each text is read both as wide and as
// narrow characters, and both overloads must agree.
TEST(StrToInt, AcceptedForms) {
    const struct {
        const char16_t* Text;
        Integer Value;
    } cases[] = {
        {u"123", 123},      {u"  12", 12},       {u"-7", -7},          {u"+7", 7},
        {u"007", 7},        {u"$1A", 26},        {u"0x1A", 26},        {u"0X1a", 26},
        {u"-$1A", -26},     {u"$FFFFFFFF", -1},  {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToInt(c.Text), c.Value) << WideToUtf8(c.Text);
        EXPECT_EQ(StrToInt(WideToAnsi(c.Text)), c.Value) << WideToUtf8(c.Text);
    }
}

// Blanks are accepted before the number but not after it, and a tab is no blank here. A sign comes
// before the hexadecimal prefix, so -$1A is read and $-1 is not; $100000000 needs 33 bits, and
// full-width digits do not count as digits.
TEST(StrToInt, MalformedTextRaisesOrGivesTheDefault) {
    const char16_t* bad[] = {u"",    u" ",   u"12 ",        u"1.5",   u"abc", u"2147483648",
                             u"$",   u"0x",  u"$100000000", u"1e3",   u"--1", u"12a",
                             u"１２", u"- 1", u"-2147483649", u"$-1",  u"\t1"};
    for (const char16_t* s : bad) {
        Integer v = 99;
        EXPECT_FALSE(TryStrToInt(s, v)) << WideToUtf8(s);
        // A failed read must leave the caller's variable untouched, hence the preset 99.
        EXPECT_EQ(v, 99);
        EXPECT_EQ(StrToIntDef(s, 7), 7);
        EXPECT_THROW(StrToInt(s), EConvertError) << WideToUtf8(s);
    }
    try {
        StrToInt(u"abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.GetMessage(), u"'abc' is not a valid integer value");
    }
}

TEST(StrToInt64, FullRange) {
    EXPECT_EQ(StrToInt64(u"9223372036854775807"), std::numeric_limits<Int64>::max());
    EXPECT_EQ(StrToInt64(u"-9223372036854775808"), std::numeric_limits<Int64>::min());
    EXPECT_EQ(StrToInt64(u"$FFFFFFFFFFFFFFFF"), -1);
    // Eight hexadecimal digits do not fill 64 bits, so this is a positive number here, though
    // StrToInt reads the same text as -1.
    EXPECT_EQ(StrToInt64(u"$FFFFFFFF"), 4294967295LL);
    EXPECT_THROW(StrToInt64(u"9223372036854775808"), EConvertError);
    EXPECT_THROW(StrToInt64(u"$10000000000000000"), EConvertError);
    EXPECT_EQ(StrToInt64Def(u"x", -3), -3);
}

// Unlike StrToInt, the float reader takes white space on both sides, tabs and line ends included.
// A value too small for a double becomes 0, and a zero mantissa gives 0 however large the exponent
// is.
TEST(StrToFloat, AcceptedForms) {
    const struct {
        const char16_t* Text;
        double Value;
    } cases[] = {
        {u"1.5", 1.5},   {u" 1.5 ", 1.5},   {u"-1.5e3", -1500}, {u"1E-2", 0.01}, {u".5", 0.5},
        {u"5.", 5},      {u"+2", 2},        {u"0", 0},          {u"1e-400", 0},  {u"0e999999", 0},
        {u"\t7\r\n", 7}, {u"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToFloat(c.Text), c.Value) << WideToUtf8(c.Text);
        EXPECT_EQ(StrToFloat(WideToAnsi(c.Text)), c.Value) << WideToUtf8(c.Text);
    }
}

TEST(StrToFloat, RoundsEveryTextToTheNearestDouble) {
    // Short and long mantissas, exact powers of ten and the ones past them, halfway cases,
    // the edges of the range: each the double nearest the decimal value, as strtod reads it.
    const char* texts[] = {
        "0.1", "0.3", "4.35", "1234.5678", "9007199254740992", "9007199254740993", "9007199254740995",
        "90071992547409921", "123456789012345678", "1e22", "1e23", "3e22", "1.5e-22", "1e-23",
        "0.000001", "123.456e-7", "8.5e15", "1.7976931348623157e308", "2.2250738585072014e-308",
        "4.9406564584124654e-324", "1e-320", "-0.5", "-17", "1000000", "2.5000000000000000000001",
        "0.30000000000000004", "99999999999999999999e-20", "7e-1", "12345678901234567e-16",
        "123.456e-5", "0.0000000000000000000001", "1e-22", "9007199254740991e-22", "9007199254740993e-22",
        "1000000000000000000000000", "22e21", "9007199254740992e22", "000123.4500", "0.1e1",
        "123456789012345.6", "4503599627370496.5", "4503599627370497.5", "9.007199254740993e15",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203126",
        "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899",
        "0.000000000000000000000000000000000000000000001234567890123456789", "5e-324", "2e-324",
        "1.7976931348623158e308",
        "1797693134862315700000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000"};
    for (const char* t : texts) {
        const std::string text(t);
        double v = 0;
        ASSERT_TRUE(TryStrToFloat(WideString(text.begin(), text.end()), v)) << t;
        EXPECT_EQ(v, std::strtod(t, nullptr)) << t;
        int code = -1;
        // Val has to agree with TryStrToFloat bit for bit; code starts at -1 so that a call that
        // leaves it unset shows.
        Val(WideString(text.begin(), text.end()), v, code);
        EXPECT_EQ(code, 0) << t;
        EXPECT_EQ(v, std::strtod(t, nullptr)) << t;
    }
    // Mantissas of every length up to past 2^53, with the powers of ten around the exact
    // ones, both signs and a decimal point anywhere: the short ones take the quick path,
    // the rest the general one, and both must agree with the nearest double.
    uint64_t seed = 12345;
    // A fixed seed gives the same texts on every run, so a failure can be repeated. The
    // multiplication wraps modulo 2^64, and the shift keeps the upper 31 bits, as the low bits of
    // such a generator vary too regularly.
    auto next = [&seed] { return (seed = seed * 6364136223846793005u + 1442695040888963407u) >> 33; };
    for (int len = 1; len <= 19; ++len)
        for (int e = -26; e <= 26; ++e)
            for (int k = 0; k < 6; ++k) {
                std::string text = next() % 2 ? "-" : "";
                std::string digits;
                // The first digit is never 0, so that len really is the number of significant
                // digits.
                for (int i = 0; i < len; ++i) digits += char('0' + (i == 0 ? 1 + next() % 9 : next() % 10));
                const size_t point = next() % (digits.size() + 1);
                text += digits.substr(0, point) + (point < digits.size() ? "." + digits.substr(point) : "");
                // With the point before all digits the text ends in "." and the digits; the 0 goes
                // in just before the point and after any sign. For "-.123" the position is 5 - 3 -
                // 1 = 1, which gives "-0.123".
                if (point == 0) text.insert(text.size() - digits.size() - 1, "0");
                text += "e" + std::to_string(e);
                double v = 0;
                ASSERT_TRUE(TryStrToFloat(WideString(text.begin(), text.end()), v)) << text;
                EXPECT_EQ(v, std::strtod(text.c_str(), nullptr)) << text;
            }
    double v = 1;
    ASSERT_TRUE(TryStrToFloat(u"-0.000", v));
    // A comparison with 0 would not do here, since -0.0 == 0.0 holds; only the sign bit tells them
    // apart.
    EXPECT_FALSE(std::signbit(v));   // no negative zero
}

// INF, NAN and 0x10 are refused although strtod reads them. Overflow is an error, so 1e400 fails,
// whereas 1e-400 quietly reads as 0.
TEST(StrToFloat, MalformedTextRaisesOrGivesTheDefault) {
    const char16_t* bad[] = {u"",     u".",   u"-",    u"1,5",  u"1.5.1", u"1e",  u"e5",   u"1e+",
                             u"INF",  u"NAN", u"0x10", u"1 000", u"1e400", u"$10", u"1.5x", u"--1"};
    for (const char16_t* s : bad) {
        double v = 99;
        EXPECT_FALSE(TryStrToFloat(s, v)) << WideToUtf8(s);
        EXPECT_EQ(v, 99);
        EXPECT_EQ(StrToFloatDef(s, 7.5), 7.5);
        EXPECT_THROW(StrToFloat(s), EConvertError) << WideToUtf8(s);
    }
    try {
        StrToFloat(u"1,5");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.GetMessage(), u"'1,5' is not a valid floating point value");
    }
}

TEST(StrToFloat, UsesOnlyTheProcessDecimalSeparator) {
    SettingsGuard guard;
    DecimalSeparator = u',';
    double v;
    EXPECT_TRUE(TextToFloat(u"1,5", v));
    EXPECT_EQ(v, 1.5);
    // The comma replaces the point instead of joining it, so the point no longer reads.
    EXPECT_FALSE(TextToFloat(u"1.5", v));
}

// ReadGroupedNumber is strict: a text with thousand separators passes only if they cut off groups
// of three. ReadTypedNumberDef forgives: where the strict reading fails it drops the thousand
// separators and reads the rest, so with a point as separator "12.34,5" becomes 1234,5 and "1.5"
// becomes 15. The default is left for text that is no number even then.
TEST(ReadTypedNumber, GroupedNumbersOnlyWhereTheSeparatorsGroup) {
    SettingsGuard guard;
    const struct {
        WideChar Decimal, Thousand;
        const char16_t* Text;
        bool Grouped;     // ReadGroupedNumber takes it
        double Value;     // what ReadTypedNumberDef reads (default -1)
    } cases[] = {
        {u',', u'.', u"1.234,5", true, 1234.5},
        {u',', u'.', u" 1.234.567,25 ", true, 1234567.25},
        {u',', u'.', u"-12.345", true, -12345},
        {u',', u'.', u"2,25", true, 2.25},
        {u',', u'.', u"1234,5", true, 1234.5},
        {u',', u'.', u"1.5", false, 15},          // a group of one: no number, where grouping counts
        {u',', u'.', u"12.34,5", false, 1234.5},
        {u',', u'.', u"1.234,5.6", false, 1234.56},
        {u',', u'.', u"abc", false, -1},
        {u'.', u',', u"1,234.5", true, 1234.5},
        {u'.', u',', u"1,5", false, 15},
        {u'.', u',', u"1234.5", true, 1234.5},
        {u'.', u',', u",123", false, 123},
    };
    for (const auto& c : cases) {
        DecimalSeparator = c.Decimal;
        ThousandSeparator = c.Thousand;
        double v = 99;
        EXPECT_EQ(ReadGroupedNumber(c.Text, v), c.Grouped) << WideToUtf8(c.Text);
        // The value is compared only for accepted texts; nothing is asked of v after a refusal.
        if (c.Grouped) {
            EXPECT_EQ(v, c.Value) << WideToUtf8(c.Text);
        }
        EXPECT_EQ(ReadTypedNumberDef(c.Text, -1), c.Value) << WideToUtf8(c.Text);
    }
}

// The code is 0 on success, else the 1-based position where reading stopped, and the value is then
// 0. For "12a" that is 3. A text that ends too early or overflows reports one past its end: "1e"
// gives 3 and "1e999" gives 6.
TEST(Val, ReportsTheFirstBadPosition) {
    const struct {
        const char16_t* Text;
        double Value;
        int Code;
    } cases[] = {
        {u"1.5", 1.5, 0},   {u"  -2e3", -2000, 0}, {u"+.5E+1", 5, 0}, {u"1234.50", 1234.5, 0},
        {u"12a", 0, 3},     {u"", 0, 1},           {u"1e", 0, 3},     {u"1.2.3", 0, 4},
        {u".", 0, 2},       {u"1 ", 0, 2},         {u"1,5", 0, 2},    {u"abc", 0, 1},
        {u"1e999", 0, 6},   {u"-", 0, 2},
    };
    for (const auto& c : cases) {
        double v = -1;
        int code = -1;
        Val(c.Text, v, code);
        EXPECT_EQ(code, c.Code) << WideToUtf8(c.Text);
        EXPECT_EQ(v, c.Value) << WideToUtf8(c.Text);
    }
    SettingsGuard guard;
    DecimalSeparator = u',';
    double v;
    int code;
    Val(u"2.5", v, code);  // Val ignores the process settings
    EXPECT_EQ(code, 0);
    EXPECT_EQ(v, 2.5);
    Val(WideToAnsi(u"1中"), v, code);  // narrow positions count bytes
    EXPECT_EQ(code, 2);
}

TEST(StrToCurr, ExactWithHalfToEvenAtTheFourthDecimal) {
    const struct {
        const char16_t* Text;
        Int64 Raw;
    } cases[] = {
        {u"1.23455", 12346},  {u"1.23465", 12346},  {u"1.234651", 12347}, {u"-0.00005", 0},
        {u"-0.00015", -2},    {u"1e3", 10000000},   {u" 12.5 ", 125000},  {u"0.000049999", 0},
        {u"922337203685477.5807", std::numeric_limits<Int64>::max()},
        {u"-922337203685477.5808", std::numeric_limits<Int64>::min()},
        {u"0.00000000000000000000001e22", 1000},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToCurr(c.Text).Raw(), c.Raw) << WideToUtf8(c.Text);

    // The first value past the positive end is refused, though its negative counterpart is the
    // lowest valid amount.
    const char16_t* bad[] = {u"", u"abc", u"922337203685477.5808", u"1e20", u"1,5", u"1.5.", u"1e99999999"};
    for (const char16_t* s : bad) {
        EXPECT_THROW(StrToCurr(s), EConvertError) << WideToUtf8(s);
        EXPECT_EQ(StrToCurrDef(s, Currency(3)), Currency(3));
    }
}
