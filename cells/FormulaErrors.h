// How a failed formula shows its failure: it keeps an error value, the text a spreadsheet
// shows for that kind of failure ("#DIV/0!"), in place of a number. A formula that reads a
// failed one fails with the same error, so a failure is seen in every cell it reaches and
// nowhere else.
#pragma once

#include <exception>

#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Variant.h"

namespace tarvex {

enum TFormulaErrorKind : uint8_t { fekNone, fekDivision, fekCircular, fekValue, fekName, fekNum };
// "#REF!" stands for every reference that cannot be read: a circular one, or one to a cell
// that was deleted.
constexpr TFormulaErrorKind fekReference = fekCircular;

// "#DIV/0!", "#REF!" (circular reference, deleted cell), "#VALUE!", "#NAME?" (a name nothing resolves),
// "#NUM!" (a number outside what a function takes or gives); empty for fekNone.
const char16_t* FormulaErrorText(TFormulaErrorKind Kind);
Variant FormulaErrorValue(TFormulaErrorKind Kind);
// The kind of a stored formula value: fekNone unless it is one of the error texts.
TFormulaErrorKind FormulaErrorOf(const Variant& Value);
// The kind of failure an evaluation's exception stands for.
TFormulaErrorKind FormulaErrorKindOf(const std::exception& E);

// Reading a formula that failed: its error passes on to the formula reading it.
class EFormulaError : public Exception {
public:
    explicit EFormulaError(TFormulaErrorKind Kind) : Exception(FormulaErrorText(Kind)), FKind(Kind) {}
    TFormulaErrorKind GetKind() const { return FKind; }

private:
    TFormulaErrorKind FKind;
};

// A name in a formula that neither the formula component, nor its owner, nor an OnEvaluate
// handler resolves.
class EUnknownName : public Exception {
public:
    explicit EUnknownName(const WideString& Name)
        : Exception(u"Unknown function or name \"" + Name + u"\"."), FName(Name) {}
    const WideString& GetName() const { return FName; }

private:
    WideString FName;
};

// A formula naming a cell that was deleted: its text holds "#REF!" where the reference was.
class EGoneReference : public Exception {
public:
    EGoneReference() : Exception(u"The formula names a cell that was deleted (#REF!).") {}
};

// A function given an argument outside what it takes (SQRT(-4), LN(0), MID("ab", 0, 1)), or
// whose result leaves the numbers (EXP(1000)): it fails as a spreadsheet shows it, with Kind
// fekNum, fekValue or fekDivision.
class EFunctionDomain : public Exception {
public:
    EFunctionDomain(TFormulaErrorKind Kind, const WideString& Message) : Exception(Message), FKind(Kind) {}
    TFormulaErrorKind GetKind() const { return FKind; }

private:
    TFormulaErrorKind FKind;
};

// Raises EFormulaError when Value is an error value.
inline void CheckFormulaError(const Variant& Value) {
    if (const TFormulaErrorKind k = FormulaErrorOf(Value); k != fekNone) throw EFormulaError(k);
}

}  // namespace tarvex
