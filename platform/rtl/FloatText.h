// Floating-point and currency values written as text, with the class library's formats and
// the process settings (DecimalSeparator, ThousandSeparator, CurrencyString ...).
//
// Digits are those of the value correctly rounded to 18 significant digits, then rounded
// half away from zero to what the format asks for (0.125 with two decimals is "0.13").
// NaN and infinities are written "NAN", "INF" and "-INF". A result that rounds to zero never
// carries a minus sign.
#pragma once

#include <string_view>

#include "Currency.h"
#include "Types.h"

namespace tarvex {

enum TFloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// General format with 15 significant digits, the shortest form: fixed notation while the
// value has at most 15 integer digits and is at least 0.00001 in magnitude, otherwise
// exponent form without a plus sign ("1E20", "1.5E-6", "1.23456789012346E17").
WideString FloatToStr(double Value);
// FloatToStr with '.' as the decimal point whatever the settings: the form formulas read.
WideString FloatToStrPoint(double Value);

// Format    Precision (1..18)            Digits
// ffGeneral significant digits           minimum exponent digits (0..4)
// ffExponent digits of the mantissa      minimum exponent digits, sign always shown ("1.0E+03")
// ffFixed   significant digits kept      decimals (0..18); more integer digits than
//                                         Precision switch to ffExponent
// ffNumber  as ffFixed, with thousand separators
// ffCurrency as ffNumber, placed with CurrencyString by CurrencyFormat / NegCurrFormat
WideString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits);

// Format strings of sections "positive;negative;zero" with the placeholders 0 and #, the
// first '.' as decimal point, ',' anywhere for thousand separators, E+ E- e+ e- for
// exponent form, and quoted literals. An empty negative or zero section falls back to the
// first section (a negative value then gets a leading '-'); an empty format gives FloatToStr.
WideString FormatFloat(std::u16string_view Format, double Value);

// Plain decimal, no trailing zeros, at most four decimals: "1234.5", "-0.0001".
WideString CurrToStr(Currency Value);
// As FloatToStrF, with the exact digits of the amount (ffGeneral gives CurrToStr's text).
WideString CurrToStrF(Currency Value, TFloatFormat Format, int Digits);

}  // namespace tarvex
