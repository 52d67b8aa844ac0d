// Currency: a fixed-point amount with four decimals, kept as an Int64 count of
// ten-thousandths, exactly as the stored formats and the money routines expect.
#pragma once

#include <compare>

#include "Types.h"

namespace tarvex {

class Currency {
public:
    static constexpr Int64 Scale = 10000;

    constexpr Currency() = default;
    // Whole amounts; an int always fits.
    constexpr Currency(int Value) : FValue(static_cast<Int64>(Value) * Scale) {}
    // Whole amounts of 64 bits; EOverflow when the amount does not fit.
    explicit Currency(Int64 Value);
    // Rounds half to even at the fourth decimal. EOverflow when out of range, EInvalidOp
    // for NaN.
    explicit Currency(double Value);

    static constexpr Currency FromRaw(Int64 Raw) {
        Currency c;
        c.FValue = Raw;
        return c;
    }
    constexpr Int64 Raw() const { return FValue; }
    double ToDouble() const { return static_cast<double>(FValue) / Scale; }

    // Exact arithmetic; products and quotients round half to even at the fourth decimal.
    // EOverflow when a result leaves the range, EZeroDivide on a zero divisor.
    friend Currency operator+(Currency A, Currency B);
    friend Currency operator-(Currency A, Currency B);
    friend Currency operator*(Currency A, Currency B);
    friend Currency operator/(Currency A, Currency B);
    Currency operator-() const;
    Currency& operator+=(Currency B) { return *this = *this + B; }
    Currency& operator-=(Currency B) { return *this = *this - B; }
    Currency& operator*=(Currency B) { return *this = *this * B; }
    Currency& operator/=(Currency B) { return *this = *this / B; }

    constexpr bool operator==(const Currency&) const = default;
    constexpr auto operator<=>(const Currency&) const = default;

private:
    Int64 FValue = 0;
};

}  // namespace tarvex
