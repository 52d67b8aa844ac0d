// Rounding and integer helpers with the run-time library's rules. Conversions that cannot
// give a result (NaN, out of range) raise instead of invoking undefined behaviour.
#pragma once

#include "Types.h"

namespace tarvex {

// Nearest integer, halves to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2.
// EInvalidOp for NaN, infinities and values outside Int64.
Int64 Round(double X);
// Toward zero, with the same errors as Round.
Int64 Trunc(double X);
// Integer part (toward zero) and fractional part, as floating point; Int(x) + Frac(x) == x.
double Int(double X);
double Frac(double X);
// Smallest integer not below X / largest not above X. EInvalidOp outside Integer.
Integer Ceil(double X);
Integer Floor(double X);

// Base raised to Exponent. 0^0 = 1. EInvalidOp for a negative base with a fractional
// exponent, EZeroDivide for 0 raised to a negative power, EOverflow when the result is
// too large for a double.
double Power(double Base, double Exponent);
double IntPower(double Base, int Exponent);

// Number * Numerator / Denominator computed in 64 bits and rounded half away from zero;
// -1 when Denominator is 0 or the result does not fit, as the window system does.
Integer MulDiv(Integer Number, Integer Numerator, Integer Denominator);

// Integer division and remainder truncating toward zero (MOD(-7, 3) = -1). EDivByZero on a
// zero divisor and EIntOverflow for the one quotient that does not fit (min / -1).
Integer IntDiv(Integer A, Integer B);
Integer IntMod(Integer A, Integer B);
Int64 IntDiv(Int64 A, Int64 B);
Int64 IntMod(Int64 A, Int64 B);

template <class T>
constexpr T Min(T A, T B) { return B < A ? B : A; }
template <class T>
constexpr T Max(T A, T B) { return A < B ? B : A; }

}  // namespace tarvex
