// The typed-key filter of cell editors and the plain-number test.
#pragma once

#include <string_view>

#include "ValueTypes.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

// Clears Key (sets it to 0) when the value type does not allow it at the caret. SelStart is
// the 0-based caret, SelLength the selection, Digits the decimals allowed (0: no limit).
// AllowLeadingPoint lets a pasted "." start a number.
void MxFormatKeyPress(std::u16string_view Text, int SelStart, int SelLength, WideChar& Key,
                      TValueType ValueType, int Digits, bool AllowLeadingPoint);

// Whether Text could be typed key by key into an empty editor of the value type (a paste's
// leading point allowed); a line end or other control character is no number's.
bool MxFormatAccepts(std::u16string_view Text, TValueType ValueType, int Digits);

// Whether a cell of the value type holds the number Value: a word 0 to 65 535, an integer of
// 32 bits (not above 0 for vtNegInt), vtPosFloat nothing below 0 and vtNegFloat nothing above,
// vtCurrency and the Chinese amounts the currency's range, the others any finite number. A
// value outside it shows that it does not fit (NotShownFigure), and is not typed.
bool ValueTypeHolds(TValueType ValueType, double Value);
// Whether Text, as typed into a cell of the value type, is no number or one the type holds.
bool TypedTextFits(std::u16string_view Text, TValueType ValueType);

// An optional leading sign, digits and at most one point; no blanks, no exponent.
bool IsNumber(std::string_view S);

}  // namespace tarvex
