/*
 * Pins the edge cases of the rounding, power and integer division helpers: ties, the limits of the
 * 32-bit and 64-bit results, NaN, infinity and zero divisors. Input without a valid result raises
 * a specific exception type, except in MulDiv, which answers -1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlMath.h"

using namespace tarvex;

TEST(Round, HalvesGoToEven) {
    // 0.49999999999999994 is the double just below one half; adding 0.5 and cutting would round it
    // up to 1. 4503599627370495.5 is just under 2^52, where doubles are still half a unit apart,
    // so it is a real tie and goes to the even neighbour.
    const struct {
        double X;
        Int64 R;
    } cases[] = {
        {0.5, 0},   {1.5, 2},   {2.5, 2},   {-2.5, -2},  {-0.5, 0},  {3.5, 4},
        {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {0.49999999999999994, 0},
        {4503599627370495.5, 4503599627370496}, {1e18, 1000000000000000000},
    };
    for (const auto& c : cases) EXPECT_EQ(Round(c.X), c.R) << c.X;
    EXPECT_EQ(Round(250.0 / 100), 2);  // a print zoom quotient
    EXPECT_EQ(Round(1050.0 / 100), 10);
}

TEST(Round, ImpossibleValuesRaise) {
    // The last value is 2^63, one more than Int64 can hold, while -2^63 fits and Trunc accepts it
    // below.
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(), 1e19, -1e19,
                          9223372036854775808.0};
    for (double x : bad) {
        EXPECT_THROW(Round(x), EInvalidOp) << x;
        EXPECT_THROW(Trunc(x), EInvalidOp) << x;
    }
    EXPECT_EQ(Trunc(-9223372036854775808.0), std::numeric_limits<Int64>::min());
}

TEST(RtlMath, TruncIntFracCeilFloor) {
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Trunc(2.7), 2);
    EXPECT_EQ(Int(-2.7), -2.0);
    EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
    EXPECT_EQ(Int(-2.7) + Frac(-2.7), -2.7);
    EXPECT_EQ(Ceil(1.2), 2);
    EXPECT_EQ(Ceil(-1.2), -1);
    EXPECT_EQ(Floor(-1.2), -2);
    EXPECT_EQ(Floor(2147483647.5), 2147483647);
    EXPECT_THROW(Ceil(2147483647.5), EInvalidOp);
    EXPECT_THROW(Floor(-3e9), EInvalidOp);
    EXPECT_THROW(Floor(std::nan("")), EInvalidOp);
}

TEST(RtlMath, Power) {
    EXPECT_EQ(Power(2, 10), 1024);
    EXPECT_EQ(Power(0, 0), 1);
    EXPECT_EQ(Power(-2, 3), -8);
    EXPECT_EQ(IntPower(2, -2), 0.25);
    EXPECT_DOUBLE_EQ(Power(8, 1.0 / 3), 2.0);
    EXPECT_THROW(Power(-8, 1.0 / 3), EInvalidOp);
    EXPECT_THROW(Power(0, -1), EZeroDivide);
    EXPECT_THROW(Power(10, 400), EOverflow);
}

TEST(RtlMath, MulDivRoundsAndReportsFailureAsMinusOne) {
    EXPECT_EQ(MulDiv(10, 3, 4), 8);    // 7.5 goes away from zero
    EXPECT_EQ(MulDiv(-10, 3, 4), -8);
    EXPECT_EQ(MulDiv(10, -3, -4), 8);
    EXPECT_EQ(MulDiv(1, 1, 3), 0);
    // 50 * 600 / 96 is 312.5, which rounds to 313.
    EXPECT_EQ(MulDiv(50, 600, 96), 313);
    EXPECT_EQ(MulDiv(5, 3, 0), -1);
    EXPECT_EQ(MulDiv(2147483647, 2, 1), -1);
    EXPECT_EQ(MulDiv(-2147483647 - 1, 1, 1), -2147483647 - 1);
    // The product needs 62 bits, so it must be formed wider than the 32-bit arguments; just the
    // quotient has to fit.
    EXPECT_EQ(MulDiv(2147483647, 2147483647, 2147483647), 2147483647);
}

TEST(RtlMath, DivAndModTruncateTowardZero) {
    EXPECT_EQ(IntDiv(-7, 2), -3);
    EXPECT_EQ(IntMod(-7, 3), -1);
    EXPECT_EQ(IntMod(7, -3), 1);
    EXPECT_EQ(IntDiv(Int64(-7), Int64(2)), -3);
    // Plain % is undefined in C++ here because the matching quotient overflows, so IntMod has to
    // come to 0 another way.
    EXPECT_EQ(IntMod(std::numeric_limits<Int64>::min(), Int64(-1)), 0);
    EXPECT_EQ(IntMod(-2147483647 - 1, -1), 0);
    EXPECT_THROW(IntDiv(1, 0), EDivByZero);
    EXPECT_THROW(IntMod(1, 0), EDivByZero);
    EXPECT_THROW(IntDiv(Int64(1), Int64(0)), EDivByZero);
    EXPECT_THROW(IntDiv(-2147483647 - 1, -1), EIntOverflow);
    EXPECT_THROW(IntDiv(std::numeric_limits<Int64>::min(), Int64(-1)), EIntOverflow);
    EXPECT_EQ(Min(3, 4), 3);
    EXPECT_EQ(Max(2.5, -1.0), 2.5);
}
