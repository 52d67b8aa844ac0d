/*
 * Pins down the exact text that numbers turn into, through the general form, the chosen formats of
 * FloatToStrF, the picture strings of FormatFloat, and Currency. Most tests are tables of a value
 * and its expected text, compared in one loop. Separators and currency signs come from settings
 * shared by the whole process, so tests that change them first declare a SettingsGuard. Rounding
 * happens before the form is chosen, which several rows depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SettingsGuard.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

struct FloatCase {
    double Value;
    const char16_t* Text;
};

}  // namespace

TEST(FloatToStr, GeneralFormatSwitchesToExponentWhereDocumented) {
    const double inf = std::numeric_limits<double>::infinity();
    const FloatCase cases[] = {
        {0.0, u"0"},
        {-0.0, u"0"},
        {100.0, u"100"},
        {-2.5, u"-2.5"},
        {1234.5, u"1234.5"},
        {0.1 + 0.2, u"0.3"},
        {1.0 / 3.0, u"0.333333333333333"},
        {2.0 / 3.0, u"0.666666666666667"},
        {1e20, u"1E20"},
        {1.5e-6, u"1.5E-6"},
        {0.0001, u"0.0001"},
        {0.00001, u"0.00001"},     // still fixed: at least 0.00001
        {0.000015, u"0.000015"},
        {0.0000099, u"9.9E-6"},
        {123456789012345678.0, u"1.23456789012346E17"},
        {999999999999999.0, u"999999999999999"},   // 15 integer digits stay fixed
        {1e15, u"1E15"},                            // 16 do not
        {999999999999999.9, u"1E15"},               // rounding decides the form
        {12345678901234.5, u"12345678901234.5"},
        {-1.25e-300, u"-1.25E-300"},
        {5e-324, u"4.94065645841247E-324"},
        {std::numeric_limits<double>::max(), u"1.79769313486232E308"},
        {std::nan(""), u"NAN"},
        {inf, u"INF"},
        {-inf, u"-INF"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.Value), WideString(c.Text)) << c.Value;
}

TEST(FloatToStr, UsesTheProcessDecimalSeparator) {
    SettingsGuard guard;
    DecimalSeparator = u',';
    EXPECT_EQ(FloatToStr(1.5), u"1,5");
    // The separator also applies to the mantissa of the exponent form.
    EXPECT_EQ(FloatToStr(1.5e-6), u"1,5E-6");
}

TEST(FloatToStrF, EveryFormat) {
    struct Case {
        double Value;
        TFloatFormat Format;
        int Precision, Digits;
        const char16_t* Text;
    };
    // Precision is applied before Digits: 1234.56 at 4 digits is 1235, and two decimals then show
    // as "1235.00". In the exponent forms Digits is the least number of exponent digits instead,
    // so 1E20 with 3 gives "1E020". The rows 0.125 and 2.5 are exact halves in binary, so they
    // tell rounding away from zero from rounding to even, which would give 0.12 and 2.
    const Case cases[] = {
        // Fixed keeps Precision significant digits and shows Digits decimals.
        {1234.56, ffFixed, 4, 2, u"1235.00"},
        {12.5, ffFixed, 4, 2, u"12.50"},
        {1.0 / 3.0, ffFixed, 4, 2, u"0.33"},
        {12345.6, ffFixed, 4, 2, u"1.235E+04"},   // more integer digits than Precision
        {0.125, ffFixed, 15, 2, u"0.13"},         // halves go away from zero
        {2.5, ffFixed, 15, 0, u"3"},
        {-0.001, ffFixed, 15, 2, u"0.00"},        // no "-0.00"
        {-1234.5, ffNumber, 15, 0, u"-1,235"},
        {1234567.891, ffNumber, 18, 2, u"1,234,567.89"},
        {999.999, ffNumber, 15, 2, u"1,000.00"},
        {1.0, ffExponent, 4, 2, u"1.000E+00"},
        {-0.00012345, ffExponent, 3, 0, u"-1.23E-4"},
        {0.0, ffExponent, 3, 3, u"0.00E+000"},
        {1e20, ffGeneral, 15, 3, u"1E020"},
        {1234.5, ffGeneral, 3, 0, u"1.23E3"},
        {1234.5, ffCurrency, 15, 2, u"￥1,234.50"},
        {-1234.5, ffCurrency, 15, 2, u"￥-1,234.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits), WideString(c.Text))
            << c.Value << " format " << int(c.Format);
}

TEST(FloatToStrF, CurrencyPatternsFollowTheSettings) {
    SettingsGuard guard;
    CurrencyString = u"$";
    // Pattern 3 puts the sign after the amount and a space. Negative amounts follow NegCurrFormat
    // alone, so pattern 0 moves the sign to the front again, inside parentheses.
    CurrencyFormat = 3;
    NegCurrFormat = 0;
    EXPECT_EQ(FloatToStrF(5, ffCurrency, 15, 2), u"5.00 $");
    EXPECT_EQ(FloatToStrF(-5, ffCurrency, 15, 2), u"($5.00)");
    NegCurrFormat = 15;
    EXPECT_EQ(FloatToStrF(-5, ffCurrency, 15, 1), u"(5.0 $)");
    // A zero separator turns grouping off; no null character may end up in the text.
    ThousandSeparator = 0;
    EXPECT_EQ(FloatToStrF(1234567, ffNumber, 15, 0), u"1234567");
}

TEST(FormatFloat, PlaceholdersSectionsAndLiterals) {
    // A 0 always prints a digit, a # only one that is needed, so 0.5 is "0.50" under "0.00" but
    // ".5" under "#.##". Sections stand for positive, negative and zero; a negative section
    // supplies its own marks, so no minus is added. E+ always shows the exponent's sign, E- only a
    // minus. Quoted text is copied, even a #.
    const struct {
        const char16_t* Format;
        double Value;
        const char16_t* Text;
    } cases[] = {
        {u"#,##0.00", 1234567.891, u"1,234,567.89"},
        {u"#,##0.00", 0.5, u"0.50"},
        {u"0.00", 0.125, u"0.13"},
        {u"0.##", 1.5, u"1.5"},
        {u"0.##", 1.0, u"1"},
        {u"#.##", 0.5, u".5"},
        {u"000", 7, u"007"},
        {u"0", 12345, u"12345"},
        {u"#,##0", 1234567, u"1,234,567"},
        {u"0.00", -1.5, u"-1.50"},
        {u"0.00;(0.00)", -1.5, u"(1.50)"},
        {u"0.00;(0.00);'zero'", 0, u"zero"},
        {u"0.00;;'zero'", 0.001, u"zero"},      // rounds to zero: the zero section
        {u"0.00", -0.001, u"0.00"},
        {u"'Total: '0.0' kg'", 12.34, u"Total: 12.3 kg"},
        {u"\"#\"0", 5, u"#5"},
        {u"0.00E+00", 12345, u"1.23E+04"},
        {u"0.00E-00", 12345, u"1.23E04"},
        {u"0.0e+0", 0.000123, u"1.2e-4"},
        {u"", 1.5, u"1.5"},
        {u"0", 1e25, u"1E25"},                  // beyond 18 digits: general format
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.Format, c.Value), WideString(c.Text)) << WideToUtf8(c.Format);
}

TEST(FormatFloat, SeparatorsComeFromTheSettings) {
    SettingsGuard guard;
    DecimalSeparator = u',';
    ThousandSeparator = u'.';
    // In the picture a comma and a point keep their fixed meaning whatever the settings are; only
    // the output changes.
    EXPECT_EQ(FormatFloat(u"#,##0.00", 1234.5), u"1.234,50");
}

TEST(CurrToStr, PlainDecimalWithoutTrailingZeros) {
    // A raw value counts ten-thousandths, so 12345000 is 1234.5 and 1 is the smallest step,
    // 0.0001.
    EXPECT_EQ(CurrToStr(Currency::FromRaw(12345000)), u"1234.5");
    EXPECT_EQ(CurrToStr(Currency::FromRaw(1)), u"0.0001");
    EXPECT_EQ(CurrToStr(Currency::FromRaw(-1)), u"-0.0001");
    EXPECT_EQ(CurrToStr(Currency()), u"0");
    EXPECT_EQ(CurrToStr(Currency(100)), u"100");
    EXPECT_EQ(CurrToStr(Currency::FromRaw(std::numeric_limits<Int64>::max())), u"922337203685477.5807");
    // The lowest raw value has no positive counterpart in 64 bits, so simply negating it before
    // printing would overflow. Its 19 digits are also more than a double could carry.
    EXPECT_EQ(CurrToStr(Currency::FromRaw(std::numeric_limits<Int64>::min())), u"-922337203685477.5808");
}

TEST(CurrToStrF, ExactDigits) {
    // Two decimals round 1234.5678 to 1234.57 and six pad it with zeros, while the general form
    // takes no notice of the digits asked for.
    Currency c = Currency::FromRaw(12345678);  // 1234.5678
    EXPECT_EQ(CurrToStrF(c, ffNumber, 2), u"1,234.57");
    EXPECT_EQ(CurrToStrF(c, ffFixed, 4), u"1234.5678");
    EXPECT_EQ(CurrToStrF(c, ffFixed, 6), u"1234.567800");
    EXPECT_EQ(CurrToStrF(c, ffCurrency, 2), u"￥1,234.57");
    EXPECT_EQ(CurrToStrF(c, ffGeneral, 0), u"1234.5678");
}
