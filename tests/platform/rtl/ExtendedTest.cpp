/*
 * Checks the conversion between a double and the ten-byte extended format in both directions. Make
 * builds an encoding from a 64-bit mantissa, whose top bit is the integer bit, and a word with the
 * sign in bit 15 above an exponent biased by 16383; Bytes spells an encoding out as it is stored.
 * Widening a double is exact and is compared byte for byte. Decoding has to drop 11 mantissa bits,
 * so it is tested for rounding, range and odd patterns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/rtl/Extended.h"

using namespace tarvex;

namespace {

// Writes no more bytes than the list holds, so callers spell out all ten.
TExtended80 Bytes(std::initializer_list<int> b) {
    TExtended80 r;
    int i = 0;
    for (int v : b) r.Bytes[i++] = static_cast<Byte>(v);
    return r;
}

TExtended80 Make(UInt64 mantissa, unsigned signExp) {
    TExtended80 r;
    for (int i = 0; i < 8; ++i) r.Bytes[i] = static_cast<Byte>(mantissa >> (8 * i));
    r.Bytes[8] = static_cast<Byte>(signExp);
    r.Bytes[9] = static_cast<Byte>(signExp >> 8);
    return r;
}

bool SameBytes(const TExtended80& a, const TExtended80& b) {
    return std::memcmp(a.Bytes, b.Bytes, ExtendedSize) == 0;
}

// Lets doubles be compared by pattern, because 0.0 == -0.0 holds and would hide a lost sign.
UInt64 Bits(double d) {
    UInt64 b;
    std::memcpy(&b, &d, 8);
    return b;
}

}  // namespace

TEST(Extended, KnownEncodings) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double Value;
        TExtended80 Bytes;
    } cases[] = {
        {1.0, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {-2.5, Bytes({0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0})},
        {0.0, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {-0.0, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80})},
        {inf, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
        {-inf, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF})},
        // 1/3 as a double: 53 bits of the pattern, the rest zero.
        {1.0 / 3.0, Bytes({0, 0xA8, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xFD, 0x3F})},
        // The smallest denormal double is a normal extended.
        {5e-324, Make(UInt64(1) << 63, 16383 - 1074)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(SameBytes(DoubleToExtended(c.Value), c.Bytes)) << c.Value;
        double back = ExtendedToDouble(c.Bytes);
        EXPECT_EQ(Bits(back), Bits(c.Value)) << c.Value;
    }
}

TEST(Extended, CoprocessorThirdDecodesToTheNearestDouble) {
    // The low 11 bits of the mantissa are 0x2AB, under the half at 0x400, so they are dropped and
    // leave the mantissa ending in A800 that the double 1/3 has.
    TExtended80 third = Bytes({0xAB, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xFD, 0x3F});
    EXPECT_EQ(ExtendedToDouble(third), 1.0 / 3.0);
}

TEST(Extended, EveryDoubleRoundTrips) {
    std::vector<double> values = {0.1, -123.456, 1e300, -1e-300, 2.2250738585072014e-308,
                                  2.225073858507201e-308, std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(), 40669.5, 3.0e-320};
    // The patterns 1, 10, 37 and so on roughly triple, from denormals up to large exponents. The
    // last step stays under 2^64, so the loop ends without wrapping.
    for (UInt64 b = 1; b < (UInt64(1) << 63); b = b * 3 + 7) {
        double d;
        std::memcpy(&d, &b, 8);
        values.push_back(d);
    }
    for (double v : values) {
        if (std::isnan(v)) continue;
        EXPECT_EQ(Bits(ExtendedToDouble(DoubleToExtended(v))), Bits(v)) << v;
        EXPECT_EQ(Bits(ExtendedToDouble(DoubleToExtended(-v))), Bits(-v)) << v;
    }
    double nan = std::nan("");
    EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(nan))));
}

TEST(Extended, DecodingRoundsToNearestEven) {
    // Bits below 0x800 do not fit a double, so 0x400 is exactly half a unit. 0xC00 is a tie above
    // an odd bit and goes up to 0x1000, two units of 2^-52; 0x401 is just past half and goes up
    // one.
    EXPECT_EQ(ExtendedToDouble(Make(0x8000000000000400ull, 16383)), 1.0);  // a tie, even is down
    EXPECT_EQ(ExtendedToDouble(Make(0x8000000000000C00ull, 16383)), 1.0 + std::ldexp(1.0, -51));
    EXPECT_EQ(ExtendedToDouble(Make(0x8000000000000401ull, 16383)), 1.0 + std::ldexp(1.0, -52));
    EXPECT_EQ(ExtendedToDouble(Make(0xFFFFFFFFFFFFFFFFull, 16383)), 2.0);  // carry into 2
    // Into the denormal range of a double, rounding once.
    EXPECT_EQ(ExtendedToDouble(Make(0xC000000000000000ull, 16383 - 1075)), std::ldexp(1.0, -1074));
    // Denormal doubles are 2^-1074 apart: 1.5 * 2^-1075 is three quarters of a step and rounds up,
    // 2^-1075 alone is half a step.
    EXPECT_EQ(ExtendedToDouble(Make(0x8000000000000000ull, 16383 - 1075)), 0.0);  // tie to even 0
    EXPECT_EQ(ExtendedToDouble(Make(0x8000000000000000ull, 16383 - 1070)), std::ldexp(1.0, -1070));
}

TEST(Extended, OutOfRangeAndOddEncodingsDecodeSafely) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ExtendedToDouble(Make(UInt64(1) << 63, 16383 + 1024)), inf);
    EXPECT_EQ(ExtendedToDouble(Make(UInt64(1) << 63, 0x8000 | 0x7FFE)), -inf);
    EXPECT_EQ(ExtendedToDouble(Make(0xFFFFFFFFFFFFFFFFull, 16383 + 1023)), inf);  // rounds over the top
    EXPECT_EQ(Bits(ExtendedToDouble(Make(1, 0x8000))), Bits(-0.0));            // extended denormal
    EXPECT_EQ(ExtendedToDouble(Make(UInt64(1) << 63, 1)), 0.0);
    // Under exponent 0x7FFF an infinity has the top mantissa bit set and the rest clear; these
    // three differ from that and decode to NaN.
    EXPECT_TRUE(std::isnan(ExtendedToDouble(Make(0, 0x7FFF))));                // pseudo-infinity
    EXPECT_TRUE(std::isnan(ExtendedToDouble(Make(0xC000000000000000ull, 0x7FFF))));
    EXPECT_TRUE(std::isnan(ExtendedToDouble(Make(0x8000000000000001ull, 0xFFFF))));
    EXPECT_EQ(ExtendedToDouble(Make(UInt64(1) << 62, 16383)), 0.5);           // unnormal: its value
    // The step 0x101 changes both bytes of the word and ends exactly on 0xFFFF, so both signs and
    // both extreme exponents are met.
    for (unsigned e = 0; e <= 0xFFFF; e += 0x101) {                            // never UB
        double d = ExtendedToDouble(Make(0x123456789ABCDEF0ull, e));
        (void)d;
    }
}
