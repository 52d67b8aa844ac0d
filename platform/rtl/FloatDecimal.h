// Internal to the run-time library: a value as decimal digits, shared by the float and
// currency formatting routines. Not part of the public headers.
#pragma once

#include "Types.h"

namespace tarvex::detail {

struct TDecimal {
    enum TKind : uint8_t { dkFinite, dkNaN, dkPosInf, dkNegInf };
    TKind Kind = dkFinite;
    bool Negative = false;
    // value = 0.D1 D2 ... Dn * 10^Exponent; no trailing zeros; Count 0 is zero.
    int Exponent = 0;
    int Count = 0;
    char Digits[24] = {};

    bool IsZero() const { return Kind == dkFinite && Count == 0; }
};

// Digits of a double, correctly rounded to 18 significant digits.
TDecimal DecimalFromDouble(double Value);
// The exact digits of a currency amount (Raw ten-thousandths).
TDecimal DecimalFromCurrency(Int64 Raw);

// Keeps Keep significant digits, rounding half away from zero on the digits (Keep <= 0
// rounds to a power of ten or to zero). A zero result loses its sign.
void RoundDecimal(TDecimal& D, int Keep);

// Rounds to Decimals places after the point, and to at most MaxDigits significant digits.
inline void RoundDecimalPlaces(TDecimal& D, int Decimals, int MaxDigits) {
    int keep = D.Exponent + Decimals;
    RoundDecimal(D, keep < MaxDigits ? keep : MaxDigits);
}

}  // namespace tarvex::detail
