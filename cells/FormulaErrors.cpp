/*
 * Turns failures into error values and back: an exception is sorted into a kind, the kind picks a
 * text from one table, and a stored text is matched against that same table to recover the kind.
 */
#include "FormulaErrors.h"

#include <string_view>

#include "RyxConsts.h"

namespace tarvex {

namespace {

// Indexed by TFormulaErrorKind, so the order must follow the enum: fekCircular is 2 and gives
// "#REF!".
constexpr const char16_t* kTexts[] = {u"", u"#DIV/0!", u"#REF!", u"#VALUE!", u"#NAME?", u"#NUM!"};

}  // namespace

const char16_t* FormulaErrorText(TFormulaErrorKind Kind) {
    return Kind <= fekNum ? kTexts[Kind] : kTexts[fekValue];
}

Variant FormulaErrorValue(TFormulaErrorKind Kind) { return Variant(FormulaErrorText(Kind)); }

TFormulaErrorKind FormulaErrorOf(const Variant& Value) {
    // Only wide text counts: a narrow "#REF!" is an ordinary value.
    if (Value.Type() != varOleStr) return fekNone;
    const WideString text = Value.AsWideString();
    if (text.size() < 5 || text[0] != u'#') return fekNone;
    for (int k = fekDivision; k <= fekNum; ++k)
        if (text == kTexts[k]) return static_cast<TFormulaErrorKind>(k);
    return fekNone;
}

TFormulaErrorKind FormulaErrorKindOf(const std::exception& E) {
    if (const auto* f = dynamic_cast<const EFormulaError*>(&E)) return f->GetKind();
    if (dynamic_cast<const EUnknownName*>(&E)) return fekName;
    if (dynamic_cast<const EGoneReference*>(&E)) return fekReference;
    if (const auto* d = dynamic_cast<const EFunctionDomain*>(&E)) return d->GetKind();
    if (dynamic_cast<const EDivByZero*>(&E) || dynamic_cast<const EZeroDivide*>(&E)) return fekDivision;
    if (const auto* e = dynamic_cast<const Exception*>(&E)) {
        const std::u16string_view m = e->GetMessage();
        // A circular reference is recognized by its message alone; raised with other wording it
        // would show as "#VALUE!".
        if (m == SCircularReference()) return fekCircular;
        if (m.starts_with(u"Floating point division by zero")) return fekDivision;
    }
    return fekValue;
}

}  // namespace tarvex
