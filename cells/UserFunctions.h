// A user-defined function: one definition line "name(params) = body" of a formula
// component's Functions list, parsed on demand and called with calculated arguments.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Expression.h"

namespace tarvex {

class TFatExpression;
class TStringList;
class TExpProgram;

class TFunction : public TObject, public TExpOwner {
public:
    explicit TFunction(TFatExpression* AOwner);
    ~TFunction() override;

    // Parses a definition line; a line without "=" defines nothing. Raises on a malformed
    // header.
    void SetAsString(std::string_view Value);
    const AnsiString& GetAsString() const { return FAsString; }
    const AnsiString& GetName() const { return FName; }
    const AnsiString& GetFunction() const { return FFunction; }  // the body
    int GetArgCount() const { return FArgCount; }
    TStringList* GetArgs() const { return FArgs.get(); }

    // Calculates the body with the arguments bound to the parameters in order. A parameter
    // without an argument counts as 0. The body is compiled on the first call; calls may
    // nest (a function calling itself through others), each with its own arguments.
    long double Call(const TVariantArray& Args);
    // Resolves a name met in the body: a parameter first, then the owner's names.
    void EvalArgs(TExpNode* Node, const AnsiString& Name, const TVariantArray& Args,
                  Variant& Value);

    bool BuiltInsFirst() const override;
    bool SheetRules() const override;
    void ParameterValue(int Index, Variant& Value) override;

private:
    void EvaluateName(TExpNode* Node, const AnsiString& Name, const TVariantArray& Args,
                      Variant& Value) override {
        EvalArgs(Node, Name, Args, Value);
    }

    AnsiString FAsString;
    AnsiString FName;
    AnsiString FFunction;
    TFatExpression* FOwner;
    int FArgCount = 0;
    std::unique_ptr<TStringList> FArgs;
    // The argument values of the calls in progress, innermost last; FFrames holds where each
    // call's values start.
    std::vector<long double> FValues;
    std::vector<size_t> FFrames;
    std::shared_ptr<const TExpProgram> FProgram;
};

}  // namespace tarvex
