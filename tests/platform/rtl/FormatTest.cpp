/*
 * Checks Format, which fills a template's % specifiers from a list of typed arguments. The tests
 * go by kind of specifier: integers, floats, text, then argument indexes and the narrow-string
 * form. Flags, width and precision are read before the type letter, and a star takes its number
 * from the argument list. The last test holds the rule that an argument of the wrong kind, or a
 * broken specifier, raises EConvertError and is never converted quietly.
 */
#include <gtest/gtest.h>

#include "SettingsGuard.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

TEST(Format, TheComponentsTemplates) {
    WideString unit = u"mm";
    EXPECT_EQ(Format(u"%d-%d", {3, 4}), u"3-4");
    EXPECT_EQ(Format(u"%s%d %s", {u"宽", 5, unit}), u"宽5 mm");
    EXPECT_EQ(Format(u"%s%.2f %s (%d %s)", {u"A4 ", 210.0, unit, 794, u"px"}), u"A4 210.00 mm (794 px)");
    EXPECT_EQ(Format(u"页 %d/%d ", {1, 3}), u"页 1/3 ");
    EXPECT_EQ(Format(u"=Sum(%s:%s)", {u"A1", u"A9"}), u"=Sum(A1:A9)");
    EXPECT_EQ(Format(u"Cells(%d,%d)", {2, 3}), u"Cells(2,3)");
    // Precision pads hex with zeros, so both numbers fill eight digits and the joined name has a
    // fixed length.
    EXPECT_EQ(Format(u"WndProcPtr%.8X%.8X", {0x1234, 255}), u"WndProcPtr00001234000000FF");
    EXPECT_EQ(Format(u"%s\r\n", {u"x"}), u"x\r\n");
}

TEST(Format, IntegerSpecifiers) {
    // The width of the argument decides how a negative number reads as unsigned: -1 gives eight F
    // digits as a 32-bit integer and sixteen as Int64. Precision counts digits without the sign,
    // so -5 at 4 is "-0005", and it never cuts a longer number.
    const struct {
        const char16_t* Fmt;
        TVarRec Arg;
        const char16_t* Text;
    } cases[] = {
        {u"%.4d", 5, u"0005"},
        {u"%.4d", -5, u"-0005"},
        {u"%.4d", 123456, u"123456"},
        {u"%d", Int64(-9223372036854775807LL - 1), u"-9223372036854775808"},
        {u"%u", -1, u"4294967295"},
        {u"%u", Int64(-1), u"18446744073709551615"},
        {u"%x", 255, u"FF"},
        {u"%.6x", 0xC08080, u"C08080"},
        {u"%.6x", 15, u"00000F"},
        {u"%X", -1, u"FFFFFFFF"},
        {u"%x", Int64(-1), u"FFFFFFFFFFFFFFFF"},
        {u"%5d|", 42, u"   42|"},
        {u"%-5d|", 42, u"42   |"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.Fmt, {c.Arg}), WideString(c.Text)) << WideToUtf8(c.Fmt);
}

TEST(Format, FloatSpecifiers) {
    // Without a precision %f shows two decimals.
    EXPECT_EQ(Format(u"%f", {1.0}), u"1.00");
    EXPECT_EQ(Format(u"%.f", {2.5}), u"3");  // no digits after the point: no decimals
    EXPECT_EQ(Format(u"%.0f", {1234.4}), u"1234");
    // The star consumes an argument before the value does: 1 is the precision, and 2.25 then
    // rounds to 2.3.
    EXPECT_EQ(Format(u"%.*f", {1, 2.25}), u"2.3");
    EXPECT_EQ(Format(u"%.*f", {3, -0.0004}), u"0.000");
    EXPECT_EQ(Format(u"%n", {1234567.891}), u"1,234,567.89");
    EXPECT_EQ(Format(u"%n", {-1234.0}), u"-1,234.00");
    EXPECT_EQ(Format(u"%.*n", {3, 1234.5}), u"1,234.500");
    EXPECT_EQ(Format(u"%.*n", {0, 999.5}), u"1,000");
    // For %e the precision counts all significant digits, 15 by default, so %.3e shows two after
    // the point. The exponent has at least three digits.
    EXPECT_EQ(Format(u"%e", {1234.5}), u"1.23450000000000E+003");
    EXPECT_EQ(Format(u"%.3e", {-0.000123}), u"-1.23E-004");
    EXPECT_EQ(Format(u"%g", {1234.5}), u"1234.5");
    EXPECT_EQ(Format(u"%g", {1e20}), u"1E020");
    EXPECT_EQ(Format(u"%m", {1234.5}), u"￥1,234.50");
    // The raw value 123450 is 12.345, a half that goes away from zero.
    EXPECT_EQ(Format(u"%.2f", {Currency::FromRaw(123450)}), u"12.35");
    EXPECT_EQ(Format(u"%n", {Currency(1000000)}), u"1,000,000.00");
    EXPECT_EQ(Format(u"%8.2f|", {3.14159}), u"    3.14|");
}

TEST(Format, FloatsFollowTheSettings) {
    SettingsGuard guard;
    DecimalSeparator = u',';
    ThousandSeparator = u' ';
    EXPECT_EQ(Format(u"%n", {1234.5}), u"1 234,50");
    EXPECT_EQ(Format(u"%.1f", {0.25}), u"0,3");
}

TEST(Format, TextSpecifiers) {
    std::string narrow = "ansi";
    EXPECT_EQ(Format(u"%s", {"abc"}), u"abc");
    EXPECT_EQ(Format(u"%s", {narrow}), u"ansi");
    EXPECT_EQ(Format(u"%s", {WideToAnsi(u"中文")}), u"中文");  // narrow text is code page 936
    EXPECT_EQ(Format(u"%s%s", {u'x', 'y'}), u"xy");
    // For text the precision is a maximum length.
    EXPECT_EQ(Format(u"%.2s", {u"abc"}), u"ab");
    EXPECT_EQ(Format(u"[%10s]", {u"ab"}), u"[        ab]");
    EXPECT_EQ(Format(u"[%-10s]", {u"ab"}), u"[ab        ]");
    EXPECT_EQ(Format(u"[%*s]", {4, u"ab"}), u"[  ab]");
    // A negative width from the list means the same as the - flag: align left.
    EXPECT_EQ(Format(u"[%*s]", {-4, u"ab"}), u"[ab  ]");
    EXPECT_EQ(Format(u"100%%", {}), u"100%");
}

TEST(Format, IndexesRestartTheArguments) {
    // An index also moves the position for what follows: after the second %0:s the plain %s takes
    // argument 1.
    EXPECT_EQ(Format(u"%0:s %0:s %s", {u"a", u"b"}), u"a a b");
    EXPECT_EQ(Format(u"%1:s %0:s", {u"a", u"b"}), u"b a");
    EXPECT_EQ(Format(u"%1:-4s|", {u"a", u"b"}), u"b   |");
}

TEST(Format, NarrowForm) {
    EXPECT_EQ(Format("%s=%d", {"width", 5}), "width=5");
    EXPECT_EQ(Format(WideToAnsi(u"页 %d"), {2}), WideToAnsi(u"页 2"));
}

TEST(Format, WrongArgumentsRaiseConvertErrors) {
    // True only for an EConvertError whose message contains the template. No exception gives
    // false, and one of another type passes through and fails the test.
    auto raises = [](std::u16string_view fmt, std::initializer_list<TVarRec> args) {
        try {
            Format(fmt, args);
        } catch (const EConvertError& e) {
            return e.GetMessage().find(fmt) != WideString::npos;  // the message names the format
        }
        return false;
    };
    // Kinds are not converted into each other, not even an integer for %f.
    EXPECT_TRUE(raises(u"%d", {1.5}));
    EXPECT_TRUE(raises(u"%f", {1}));
    EXPECT_TRUE(raises(u"%n", {Int64(5)}));
    EXPECT_TRUE(raises(u"%s", {5}));
    EXPECT_TRUE(raises(u"%d", {true}));
    EXPECT_TRUE(raises(u"%d", {u"5"}));
    EXPECT_TRUE(raises(u"%d %d", {1}));
    EXPECT_TRUE(raises(u"%d", {}));
    EXPECT_TRUE(raises(u"%5:d", {1}));
    EXPECT_TRUE(raises(u"%q", {1}));
    EXPECT_TRUE(raises(u"%p", {1}));
    EXPECT_TRUE(raises(u"abc%", {}));
    EXPECT_TRUE(raises(u"%.", {1}));
    EXPECT_TRUE(raises(u"%*d", {u"x", 1}));
    // Widths are bounded, whether they come from an argument or are written in the template with
    // more digits than an integer holds.
    EXPECT_TRUE(raises(u"%*d", {1000000, 1}));
    EXPECT_TRUE(raises(u"%99999999999d", {1}));
}
