/*
 * Checks a fixed-point money type that holds an amount as a 64-bit count of ten-thousandths, so
 * 2.5 is 25000. Raw and FromRaw expose that count, which lets cases state exact results.
 * Conversion, multiplication and division round to the nearest unit, and results out of range
 * raise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"

using namespace tarvex;

TEST(Currency, FromDoubleRoundsHalfToEvenAtTheFourthDecimal) {
    // 0.03125 and 0.09375 are exact binary values that are ties at the fourth decimal.
    EXPECT_EQ(Currency(0.03125).Raw(), 312);
    // Scaled by 10000 this is 937.5, which goes up to the even 938, while the 312.5 above goes
    // down to 312.
    EXPECT_EQ(Currency(0.09375).Raw(), 938);
    EXPECT_EQ(Currency(-0.03125).Raw(), -312);
    EXPECT_EQ(Currency(2.5).Raw(), 25000);
    EXPECT_EQ(Currency(1234.56789).Raw(), 12345679);
    EXPECT_DOUBLE_EQ(Currency::FromRaw(12345).ToDouble(), 1.2345);
    EXPECT_THROW(Currency(1e20), EOverflow);
    EXPECT_THROW(Currency(std::nan("")), EInvalidOp);
    EXPECT_THROW(Currency(Int64(1) << 60), EOverflow);
    EXPECT_EQ(Currency(Int64(5)).Raw(), 50000);
}

TEST(Currency, ExactArithmetic) {
    EXPECT_EQ((Currency(1) / Currency(3)).Raw(), 3333);
    EXPECT_EQ((Currency(2) / Currency(3)).Raw(), 6667);
    EXPECT_EQ((Currency::FromRaw(5) * Currency::FromRaw(5000)).Raw(), 2);       // 2.5 -> 2
    EXPECT_EQ((Currency::FromRaw(15000) * Currency::FromRaw(5)).Raw(), 8);      // 7.5 -> 8
    EXPECT_EQ((Currency::FromRaw(-15000) * Currency::FromRaw(5)).Raw(), -8);
    EXPECT_EQ(Currency(7) + 3, Currency(10));
    EXPECT_EQ(-Currency(7), Currency(-7));
    Currency c = Currency::FromRaw(1);
    c *= 3;
    c -= Currency::FromRaw(1);
    EXPECT_EQ(c.Raw(), 2);
    EXPECT_LT(Currency(1), Currency::FromRaw(10001));
    EXPECT_GE(Currency(2), Currency(2));
}

TEST(Currency, OverflowAndDivisionByZeroRaise) {
    const Currency max = Currency::FromRaw(std::numeric_limits<Int64>::max());
    const Currency min = Currency::FromRaw(std::numeric_limits<Int64>::min());
    EXPECT_THROW(max + Currency::FromRaw(1), EOverflow);
    EXPECT_THROW(min - Currency::FromRaw(1), EOverflow);
    EXPECT_THROW(max * Currency(2), EOverflow);
    // The negative range reaches one unit further than the positive, so min has no opposite.
    EXPECT_THROW(-min, EOverflow);
    EXPECT_THROW(Currency(1) / Currency(), EZeroDivide);
    // The raw product, max times 10000, exceeds 64 bits although the final result fits, so only
    // the result may be range-checked.
    EXPECT_EQ((max * Currency(1)).Raw(), max.Raw());
}
