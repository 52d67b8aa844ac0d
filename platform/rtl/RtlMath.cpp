/*
 * Provides rounding, power and integer division helpers that turn bad operands and results out of
 * range into exceptions, where plain C++ would give undefined behaviour or a silent infinity.
 * MulDiv is the exception and answers -1 instead. The floating point conversions end in ToInt64 or
 * ToInteger, which check the range before they cast.
 */
#include "RtlMath.h"

#include <cmath>
#include <limits>

#include "Exceptions.h"

namespace tarvex {

namespace {

[[noreturn]] void InvalidOp() { throw EInvalidOp("Invalid floating point operation"); }

// 2^63 is exact in a double; the valid range is [-2^63, 2^63).
constexpr double kTwo63 = 9223372036854775808.0;

Int64 ToInt64(double X) {
    // The negated test also catches NaN, for which every comparison is false; casting such a value
    // would be undefined.
    if (!(X >= -kTwo63 && X < kTwo63)) InvalidOp();
    return static_cast<Int64>(X);
}

Integer ToInteger(double X) {
    if (!(X >= -2147483648.0 && X <= 2147483647.0)) InvalidOp();
    return static_cast<Integer>(X);
}

}  // namespace

// Ties go to the even neighbour: 2.5 has floor 2 and stays 2, 3.5 goes from 3 to 4, and -2.5 goes
// from -3 to -2.
Int64 Round(double X) {
    if (!std::isfinite(X)) InvalidOp();
    double f = std::floor(X);
    double diff = X - f;  // exact: both are doubles of the same binade or f is X
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
    return ToInt64(f);
}

Int64 Trunc(double X) {
    if (!std::isfinite(X)) InvalidOp();
    return ToInt64(std::trunc(X));
}

double Int(double X) { return std::trunc(X); }

double Frac(double X) {
    // Infinity minus infinity would be NaN. For finite input the sign is kept: -2.75 gives -0.75.
    if (std::isinf(X)) return 0.0;
    return X - std::trunc(X);
}

Integer Ceil(double X) { return ToInteger(std::ceil(X)); }

Integer Floor(double X) { return ToInteger(std::floor(X)); }

double Power(double Base, double Exponent) {
    if (Exponent == 0.0) return 1.0;
    double r = std::pow(Base, Exponent);
    // Only finite operands with a non-finite result raise: Power(-8, 0.5) is invalid, Power(0, -1)
    // divides by zero, Power(10, 400) overflows. Infinite or NaN operands pass through.
    if (std::isfinite(Base) && std::isfinite(Exponent) && !std::isfinite(r)) {
        if (std::isnan(r)) InvalidOp();
        if (Base == 0.0) throw EZeroDivide("Floating point division by zero");
        throw EOverflow("Floating point overflow");
    }
    return r;
}

double IntPower(double Base, int Exponent) { return Power(Base, static_cast<double>(Exponent)); }

Integer MulDiv(Integer Number, Integer Numerator, Integer Denominator) {
    if (Denominator == 0) return -1;
    Int64 p = static_cast<Int64>(Number) * Numerator;
    Int64 d = Denominator;
    bool negative = (p < 0) != (d < 0);
    UInt64 up = p < 0 ? 0 - static_cast<UInt64>(p) : static_cast<UInt64>(p);
    UInt64 ud = d < 0 ? 0 - static_cast<UInt64>(d) : static_cast<UInt64>(d);
    // Adding half the divisor to the magnitudes rounds halves away from zero: -7 * 1 / 2 gives (7
    // + 1) / 2 = 4, then -4.
    UInt64 q = (up + ud / 2) / ud;  // up < 2^62, no overflow
    if (q > (negative ? 2147483648ull : 2147483647ull)) return -1;
    return negative ? static_cast<Integer>(-static_cast<Int64>(q)) : static_cast<Integer>(q);
}

Integer IntDiv(Integer A, Integer B) {
    if (B == 0) throw EDivByZero("Division by zero");
    if (B == -1 && A == std::numeric_limits<Integer>::min()) throw EIntOverflow("Integer overflow");
    return A / B;
}

Integer IntMod(Integer A, Integer B) {
    if (B == 0) throw EDivByZero("Division by zero");
    // The lowest value % -1 is undefined in C++, though the remainder is always 0.
    if (B == -1) return 0;
    return A % B;
}

Int64 IntDiv(Int64 A, Int64 B) {
    if (B == 0) throw EDivByZero("Division by zero");
    // The quotient would be 2^63, one above the highest Int64.
    if (B == -1 && A == std::numeric_limits<Int64>::min()) throw EIntOverflow("Integer overflow");
    return A / B;
}

Int64 IntMod(Int64 A, Int64 B) {
    if (B == 0) throw EDivByZero("Division by zero");
    if (B == -1) return 0;
    return A % B;
}

}  // namespace tarvex
