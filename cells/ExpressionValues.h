// The four kinds of value the formula engine works with (32-bit integers, doubles, narrow
// and wide text) over the run-time Variant, and the argument conversions of its functions.
#pragma once

#include "../platform/rtl/Types.h"
#include "../platform/rtl/Variant.h"

namespace tarvex {

inline Variant IntValue(Integer V) { return Variant(static_cast<int>(V)); }
inline Variant FloatValue(double V) { return Variant(V); }
// Results computed in extended precision are stored as doubles; one that is finite but
// beyond the double range raises EOverflow, as the variant arithmetic does.
Variant FloatValue(long double V);
inline Variant NarrowValue(AnsiString V) { return Variant(std::move(V)); }
inline Variant WideValue(WideString V) { return Variant(std::move(V)); }

// "Text" in the operator rules means narrow text only; wide text takes the numeric path.
inline bool IsNarrow(const Variant& V) { return V.Type() == varString; }

inline AnsiString NarrowOf(const Variant& V) { return V.AsAnsiString(); }
inline WideString WideOf(const Variant& V) { return V.AsWideString(); }
// The variant conversion: EVariantError for a text that spells no number.
inline long double NumberOf(const Variant& V) { return V.AsDouble(); }

// A numeric argument of a built-in: read through its narrow text, 0 when that is no number.
double ArgumentNumber(const Variant& V);
inline Integer ArgumentInteger(const Variant& V) { return V.AsInteger(); }
inline Int64 ArgumentInt64(const Variant& V) { return V.AsInt64(); }

}  // namespace tarvex
