/*
 * Does fixed-point arithmetic on Int64 counts of ten-thousandths. Products and scaled dividends
 * are formed in 128 bits, rounded half to even there and only then narrowed, so an intermediate
 * beyond Int64 is fine as long as the final result fits. Sums, differences and negation need no
 * rounding and are checked for overflow directly.
 */
#include "Currency.h"

#include <cmath>
#include <limits>

#include "Exceptions.h"

namespace tarvex {

namespace {

[[noreturn]] void CurrencyOverflow() { throw EOverflow("Currency value out of range"); }

// Quotient of N / D rounded half to even; D != 0.
__int128 DivRoundEven(__int128 N, __int128 D) {
    __int128 q = N / D, r = N % D;
    if (r == 0) return q;
    __int128 twice = r < 0 ? -2 * r : 2 * r;
    __int128 absD = D < 0 ? -D : D;
    bool negative = (N < 0) != (D < 0);
    // Comparing twice the remainder with the divisor keeps the test in integers. With D = 10000, N
    // = 25000 gives q = 2 and a tie, and the even 2 stays; N = 35000 moves from 3 to 4.
    if (twice > absD || (twice == absD && (q & 1) != 0)) q += negative ? -1 : 1;
    return q;
}

Int64 Narrow(__int128 v) {
    if (v > std::numeric_limits<Int64>::max() || v < std::numeric_limits<Int64>::min())
        CurrencyOverflow();
    return static_cast<Int64>(v);
}

}  // namespace

Currency::Currency(Int64 Value) {
    FValue = Narrow(static_cast<__int128>(Value) * Scale);
}

Currency::Currency(double Value) {
    if (std::isnan(Value)) throw EInvalidOp("Invalid floating point operation");
    // The wider product keeps a tie such as 0.00005 a tie; nearbyint rounds half to even
    // in the default rounding mode.
    long double scaled = std::nearbyint(static_cast<long double>(Value) * Scale);
    // The upper bound is exclusive because 2^63 itself does not fit; infinities fail this test
    // too.
    if (!(scaled >= -9223372036854775808.0L && scaled < 9223372036854775808.0L))
        CurrencyOverflow();
    FValue = static_cast<Int64>(scaled);
}

Currency operator+(Currency A, Currency B) {
    Int64 r;
    if (__builtin_add_overflow(A.FValue, B.FValue, &r)) CurrencyOverflow();
    return Currency::FromRaw(r);
}

Currency operator-(Currency A, Currency B) {
    Int64 r;
    if (__builtin_sub_overflow(A.FValue, B.FValue, &r)) CurrencyOverflow();
    return Currency::FromRaw(r);
}

Currency operator*(Currency A, Currency B) {
    __int128 p = static_cast<__int128>(A.FValue) * B.FValue;
    return Currency::FromRaw(Narrow(DivRoundEven(p, Currency::Scale)));
}

Currency operator/(Currency A, Currency B) {
    if (B.FValue == 0) throw EZeroDivide("Floating point division by zero");
    __int128 n = static_cast<__int128>(A.FValue) * Currency::Scale;
    return Currency::FromRaw(Narrow(DivRoundEven(n, B.FValue)));
}

Currency Currency::operator-() const {
    if (FValue == std::numeric_limits<Int64>::min()) CurrencyOverflow();
    return FromRaw(-FValue);
}

}  // namespace tarvex
