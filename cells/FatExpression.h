// The formula component: evaluates one expression text and resolves the names it meets,
// from its built-in functions, its user-defined functions and its OnEvaluate event.
#pragma once

#include <memory>
#include <string_view>

#include "cells/Expression.h"

namespace tarvex {

class TStrings;
class TStringList;
class TFunction;

enum TEvaluateOrder : uint8_t { eoInternalFirst, eoEventFirst };

class TFatExpression : public TObject, public TExpOwner {
public:
    // The owner is kept, not owned; the component will take its place among the owner's
    // components once it is one.
    explicit TFatExpression(TObject* AOwner = nullptr);
    ~TFatExpression() override;

    TObject* GetOwner() const { return FOwner; }

    // The first "%" becomes "/100" ("50%" is stored as "50/100").
    const AnsiString& GetText() const { return FText; }
    void SetText(std::string_view Value);
    const AnsiString& GetInfo() const { return FInfo; }
    void SetInfo(const AnsiString&) {}  // the description is fixed
    // One definition per line: "f(a, b) = a * 2 + b". Setting copies the lines.
    TStrings* GetFunctions() const;
    void SetFunctions(const TStrings* Value);
    TEvaluateOrder GetEvaluateOrder() const { return FEvaluateOrder; }
    void SetEvaluateOrder(TEvaluateOrder Value) { FEvaluateOrder = Value; }

    // Compiles and calculates the text again on every call. A failure raises and leaves the
    // last value in place.
    Variant GetValue();
    void Compile();
    // Resolves one call: built-ins, user functions and OnEvaluate in the configured order.
    // An unknown name gives the integer 0.
    void Evaluate(const AnsiString& Name, const TVariantArray& Args, Variant& Value);
    // The first definition line whose name matches without regard to case; every line up
    // to it is parsed again, so a malformed one fails the lookup. Nil when none matches.
    std::unique_ptr<TFunction> FindFunction(const AnsiString& Name);

    TOnEvaluate OnEvaluate;
    TOnVariable OnVariable;  // published for compatibility; a bracketed name is its own value

    // How deeply user functions may call each other before the evaluation stops.
    static constexpr int MaxFunctionNesting = 256;

private:
    void EvaluateName(TExpNode* Node, const AnsiString& Name, const TVariantArray& Args,
                      Variant& Value) override;

    TObject* FOwner;
    AnsiString FInfo;
    AnsiString FText;
    TEvaluateOrder FEvaluateOrder = eoInternalFirst;
    Variant FValue;
    std::unique_ptr<TStringList> FFunctions;
    int FFunctionNesting = 0;
};

// Resolves Name among the built-in functions (ASCII case ignored). False when there is no
// such built-in or it got fewer arguments than it needs.
bool EvaluateBuiltIn(const AnsiString& Name, const TVariantArray& Args, Variant& Value);

}  // namespace tarvex
