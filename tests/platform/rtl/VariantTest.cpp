/*
 * Pins down which type tag a Variant gets, how it converts to text, numbers, booleans and dates,
 * and how it computes, compares and holds arrays. The checks pair VarType, for the tag, with the
 * As... accessors, for the content, because an operation may give the right value under the wrong
 * tag. Conversions that cannot succeed are expected to raise EVariantError, while bad divisions
 * and floating-point overflow raise exception types of their own. Only the text test changes
 * formatting settings, and it holds a SettingsGuard while it does.
 */
#include <gtest/gtest.h>

#include <limits>

#include "SettingsGuard.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"

using namespace tarvex;

TEST(Variant, Kinds) {
    EXPECT_EQ(VarType(Variant()), varEmpty);
    EXPECT_TRUE(VarIsEmpty(Unassigned()));
    EXPECT_TRUE(VarIsNull(Null()));
    EXPECT_EQ(VarType(Variant(5)), varInteger);
    // The tag follows the C++ type and not the size of the value: a Byte widens to varInteger,
    // while an Int64 of 5 stays varInt64.
    EXPECT_EQ(VarType(Variant(Byte(5))), varInteger);
    EXPECT_EQ(VarType(Variant(Int64(5))), varInt64);
    EXPECT_EQ(VarType(Variant(2.5)), varDouble);
    EXPECT_EQ(VarType(Variant(true)), varBoolean);
    EXPECT_EQ(VarType(Variant(Currency(2))), varCurrency);
    EXPECT_EQ(VarType(Variant(u"x")), varOleStr);
    EXPECT_EQ(VarType(Variant(WideString(u"x"))), varOleStr);
    EXPECT_EQ(VarType(Variant("x")), varString);
    EXPECT_EQ(VarType(Variant(AnsiString("x"))), varString);
    EXPECT_EQ(VarType(VarFromDateTime(40669.0)), varDate);
    EXPECT_TRUE(VarIsStr(Variant("x")) && VarIsStr(Variant(u"x")) && !VarIsStr(Variant(1)));
}

TEST(Variant, ToTextFollowsTheClassLibrary) {
    // Constructed before the first settings change, so that it covers both the date format and the
    // decimal separator set further down.
    SettingsGuard guard;
    UseGridDateFormat();
    EXPECT_EQ(VarToStr(Variant(true)), u"True");
    EXPECT_EQ(VarToStr(Variant(false)), u"False");
    EXPECT_EQ(VarToStr(Null()), u"");
    EXPECT_EQ(VarToStr(Variant()), u"");
    EXPECT_EQ(VarToStr(Variant(-12)), u"-12");
    EXPECT_EQ(VarToStr(Variant(2.5)), u"2.5");
    EXPECT_EQ(VarToStr(Variant(1e20)), u"1E20");
    // FromRaw counts ten-thousandths, so 25000 is 2.5.
    EXPECT_EQ(VarToStr(Variant(Currency::FromRaw(25000))), u"2.5");
    EXPECT_EQ(VarToStr(VarFromDateTime(EncodeDate(2011, 5, 6))), u"2011-05-06");
    EXPECT_EQ(Variant(WideToAnsi(u"中文")).AsWideString(), u"中文");
    EXPECT_EQ(Variant(u"中文").AsAnsiString(), WideToAnsi(u"中文"));
    // The separator governs both directions: the number is written with a comma, and text with a
    // comma is parsed back.
    DecimalSeparator = u',';
    EXPECT_EQ(VarToStr(Variant(2.5)), u"2,5");
    EXPECT_EQ(Variant(u"2,5").AsDouble(), 2.5);
}

TEST(Variant, ToNumbers) {
    EXPECT_EQ(Variant(u"12").AsInteger(), 12);
    EXPECT_EQ(Variant(u"2.5").AsInteger(), 2);  // halves to even
    EXPECT_EQ(Variant(u"3.5").AsInteger(), 4);
    // A leading dollar sign marks hexadecimal: 1 * 16 + 10 = 26.
    EXPECT_EQ(Variant(u"$1A").AsInteger(), 26);
    EXPECT_EQ(Variant(u" 7 ").AsInteger(), 7);
    EXPECT_EQ(Variant("1e3").AsInt64(), 1000);
    EXPECT_EQ(Variant(2.5).AsInteger(), 2);
    EXPECT_EQ(Variant(-2.5).AsInt64(), -2);
    EXPECT_EQ(Variant(Currency::FromRaw(35000)).AsInteger(), 4);
    // True counts as -1, not 1, which is also why true + 1 gives 0 in the arithmetic test.
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant().AsDouble(), 0.0);
    EXPECT_EQ(Variant(3e9).AsInt64(), 3000000000LL);
    // Currency keeps four decimals: 1.23456 is 12345.6 ten-thousandths, which rounds to 12346.
    EXPECT_EQ(Variant(u"1.23456").AsCurrency(), Currency::FromRaw(12346));
    EXPECT_EQ(Variant(7).AsCurrency(), Currency(7));
    EXPECT_EQ(Variant(1.5).AsCurrency(), Currency::FromRaw(15000));
    EXPECT_EQ(Variant(u"2011-05-06").AsDateTime(), EncodeDate(2011, 5, 6));
}

TEST(Variant, ToBoolean) {
    EXPECT_TRUE(Variant(u"true").AsBoolean());
    EXPECT_FALSE(Variant(u"FALSE").AsBoolean());
    EXPECT_FALSE(Variant(u"0").AsBoolean());
    // Text other than the words true and false is read as a number, and any non-zero number is
    // true; text that is neither, like x below, throws.
    EXPECT_TRUE(Variant(u"2").AsBoolean());
    EXPECT_TRUE(Variant(-1).AsBoolean());
    EXPECT_FALSE(Variant().AsBoolean());
    EXPECT_THROW(Variant(u"x").AsBoolean(), EVariantError);
}

TEST(Variant, FailedConversionsRaiseVariantErrors) {
    try {
        Variant(u"abc").AsDouble();
        // Reached only if the conversion did not throw; the handler then checks the exact message,
        // which names both the source and the target type.
        FAIL();
    } catch (const EVariantError& e) {
        EXPECT_EQ(e.GetMessage(), u"Could not convert variant of type (OleStr) into type (Double)");
    }
    EXPECT_THROW(Variant("abc").AsInteger(), EVariantError);
    // Empty text is not zero, although an unassigned Variant does convert to 0.0.
    EXPECT_THROW(Variant(u"").AsDouble(), EVariantError);
    EXPECT_THROW(Null().AsInteger(), EVariantError);
    EXPECT_THROW(Null().AsDouble(), EVariantError);
    // 3e9 is above the 32-bit maximum of 2147483647, so it raises instead of being cut down;
    // AsInt64 accepts the same value.
    EXPECT_THROW(Variant(3e9).AsInteger(), EVariantError);
    EXPECT_THROW(Variant(Int64(1) << 40).AsInteger(), EVariantError);
    EXPECT_THROW(Variant(1e300).AsInt64(), EVariantError);
    EXPECT_THROW(Variant(1e300).AsCurrency(), EVariantError);
    EXPECT_THROW(Variant(u"x").AsCurrency(), EVariantError);
    EXPECT_THROW(Variant(u"x").AsDateTime(), EVariantError);
    EXPECT_THROW(VarFromDateTime(1e300).AsWideString(), EVariantError);
    EXPECT_THROW(VarArrayOf({1}).AsWideString(), EVariantError);
}

TEST(Variant, Arithmetic) {
    Variant r = Variant(u"a") + Variant(u"b");
    EXPECT_EQ(VarType(r), varOleStr);
    EXPECT_EQ(r.AsWideString(), u"ab");
    r = Variant("a") + Variant("b");
    EXPECT_EQ(VarType(r), varString);
    EXPECT_EQ(r.AsAnsiString(), "ab");
    EXPECT_EQ(VarType(Variant("a") + Variant(u"b")), varOleStr);
    // An unassigned operand adapts to its partner: empty text beside text here, zero beside a
    // number further down.
    EXPECT_EQ((Variant() + Variant(u"b")).AsWideString(), u"b");

    // Two texts are joined, but text beside a number is parsed, so this is 3.0 as a Double and not
    // "12".
    r = Variant(u"1") + 2;
    EXPECT_EQ(VarType(r), varDouble);
    EXPECT_EQ(r.AsDouble(), 3.0);
    EXPECT_EQ((Variant(u"5") - Variant(u"2")).AsDouble(), 3.0);
    EXPECT_EQ((Variant(u"2.5") * 2).AsDouble(), 5.0);
    EXPECT_THROW(Variant(u"x") - 1, EVariantError);
    EXPECT_THROW(Variant(u"x") * Variant(u"y"), EVariantError);
    EXPECT_THROW(Variant(u"x") + 1, EVariantError);

    r = Variant(5) + Variant(3);
    EXPECT_EQ(VarType(r), varInteger);
    EXPECT_EQ(r.AsInteger(), 8);
    r = Variant(2147483647) + 1;  // overflow promotes to Double
    EXPECT_EQ(VarType(r), varDouble);
    EXPECT_EQ(r.AsDouble(), 2147483648.0);
    // The product is 4294967296, which would fit an Int64, yet an overflowing integer result goes
    // straight to Double.
    EXPECT_EQ(VarType(Variant(65536) * Variant(65536)), varDouble);
    EXPECT_EQ(VarType(Variant(std::numeric_limits<Int64>::max()) + 1), varDouble);
    EXPECT_EQ(VarType(Variant(Int64(2)) * 3), varInt64);
    // The lowest 32-bit integer has no positive counterpart, so negating it promotes too. It is
    // written as a subtraction because the literal 2147483648 does not fit an int and would select
    // another constructor.
    EXPECT_EQ(VarType(-Variant(-2147483647 - 1)), varDouble);
    EXPECT_EQ((-Variant(u"4")).AsDouble(), -4.0);

    r = Variant(7) / Variant(2);
    EXPECT_EQ(VarType(r), varDouble);
    EXPECT_EQ(r.AsDouble(), 3.5);
    EXPECT_THROW(Variant(1) / Variant(0), EZeroDivide);
    // Zero divided by zero is an invalid operation, distinct from dividing a non-zero number by
    // zero.
    EXPECT_THROW(Variant(0.0) / Variant(0), EInvalidOp);
    EXPECT_THROW(Variant(1e300) * Variant(1e300), EOverflow);

    EXPECT_TRUE(VarIsNull(Null() + 1));
    // Null wins before the text is converted; with a number in its place, x would raise
    // EVariantError.
    EXPECT_TRUE(VarIsNull(Variant(u"x") * Null()));
    EXPECT_EQ((Variant() + 1).AsInteger(), 1);
    EXPECT_EQ((Variant(true) + 1).AsInteger(), 0);

    r = Variant(Currency::FromRaw(15000)) + 1;
    EXPECT_EQ(VarType(r), varCurrency);
    EXPECT_EQ(r.AsCurrency(), Currency::FromRaw(25000));
    EXPECT_EQ(VarType(Variant(Currency(1)) * 2.5), varDouble);
    // One third is cut to four decimals, 0.3333, hence raw 3333.
    EXPECT_EQ((Variant(Currency(1)) / Variant(Currency(3))).AsCurrency(), Currency::FromRaw(3333));

    r = VarFromDateTime(40669.0) + 1;
    EXPECT_EQ(VarType(r), varDate);
    // A date plus a number stays a date, but the difference of two dates is a plain count of days.
    EXPECT_EQ(VarType(VarFromDateTime(3.0) - VarFromDateTime(1.0)), varDouble);
    Variant acc = 0;
    acc += 2.5;
    acc -= 1;
    EXPECT_EQ(acc.AsDouble(), 1.5);
}

TEST(Variant, Comparison) {
    EXPECT_TRUE(Variant(1) == Variant(1.0));
    EXPECT_TRUE(Variant(u"10") == Variant(10));
    EXPECT_TRUE(Variant(u"abc") == Variant("abc"));
    EXPECT_FALSE(Variant(u"abc") == Variant(u"ABC"));
    EXPECT_TRUE(Variant(u"a") < Variant(u"b"));
    EXPECT_TRUE(Variant(2) < Variant(2.5));
    EXPECT_TRUE(Variant(Currency(2)) == Variant(2));
    // Scaling the Int64 maximum to ten-thousandths would overflow 64 bits and could wrap to a
    // negative number, so the comparison must not depend on that.
    EXPECT_TRUE(Variant(std::numeric_limits<Int64>::max()) > Variant(Currency(1)));
    EXPECT_TRUE(Null() == Null());
    EXPECT_TRUE(Null() != Variant(0));
    // Null takes part in comparisons as an ordinary value that sorts below numbers, instead of
    // making the result Null as arithmetic does.
    EXPECT_TRUE(Null() < Variant(-1000));
    EXPECT_TRUE(Variant() == Variant(0));
    EXPECT_TRUE(Variant() == Variant(u""));
    EXPECT_TRUE(Variant(true) == Variant(-1));
    EXPECT_TRUE(Variant(u"True") == Variant(true));
    EXPECT_TRUE(Variant(5) >= 5 && Variant(5) <= 5 && !(Variant(5) > 5));
    EXPECT_THROW((void)(Variant(u"x") == Variant(1)), EVariantError);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(Variant(nan) == Variant(nan));
    EXPECT_FALSE(Variant(nan) < Variant(1.0));
}

TEST(Variant, Arrays) {
    Variant a = VarArrayOf({1, u"a", 2.5});
    EXPECT_TRUE(VarIsArray(a));
    EXPECT_EQ(VarArrayDimCount(a), 1);
    EXPECT_EQ(VarArrayLowBound(a), 0);
    EXPECT_EQ(VarArrayHighBound(a), 2);
    EXPECT_EQ(a[1].AsWideString(), u"a");

    Variant b = a;  // a deep copy
    b[1] = u"changed";
    EXPECT_EQ(a[1].AsWideString(), u"a");
    Variant c = std::move(b);
    EXPECT_EQ(c[1].AsWideString(), u"changed");
    // Self-assignment must not release the elements before copying them.
    a = a;
    EXPECT_EQ(a[2].AsDouble(), 2.5);

    Variant d = VarArrayCreate(1, 3);
    EXPECT_EQ(VarArrayLowBound(d), 1);
    EXPECT_EQ(VarArrayHighBound(d), 3);
    EXPECT_TRUE(VarIsEmpty(d[1]));
    EXPECT_THROW(d[0], EVariantError);
    EXPECT_THROW(d[4], EVariantError);
    // A high bound one below the low bound makes a valid empty array; anything lower, such as 5 to
    // 3, is refused.
    EXPECT_EQ(VarArrayHighBound(VarArrayCreate(0, -1)), -1);
    EXPECT_THROW(VarArrayCreate(5, 3), EVariantError);
    // Both bounds are inclusive, so this asks for 2147483648 elements, one more than a signed
    // 32-bit count can hold.
    EXPECT_THROW(VarArrayCreate(0, 2147483647), EVariantError);
    EXPECT_THROW(VarArrayHighBound(Variant(5)), EVariantError);
    EXPECT_THROW(Variant(5)[0], EVariantError);
    EXPECT_THROW(a + 1, EVariantError);
    EXPECT_THROW((void)(a == a), EVariantError);

    Variant nested = VarArrayOf({VarArrayOf({1, 2}), u"x"});
    EXPECT_EQ(VarArrayHighBound(nested[0]), 1);
    nested = 0;  // releasing by assignment
    EXPECT_EQ(VarType(nested), varInteger);
}

TEST(Variant, CopiesAndMovesKeepTheirText) {
    Variant s = u"long enough to live on the heap, not in the small buffer";
    Variant t = s;
    Variant u = std::move(s);
    // A moved-from Variant is guaranteed to be empty, not merely left in some valid state.
    EXPECT_TRUE(VarIsEmpty(s));
    EXPECT_EQ(t.AsWideString(), u.AsWideString());
    // Replaces wide text with narrow text, so the tag and the stored string must change together
    // before the self-assignment is tried.
    t = Variant("narrow");
    t = t;
    EXPECT_EQ(t.AsAnsiString(), "narrow");
    u = 5;
    EXPECT_EQ(u.AsInteger(), 5);
}
