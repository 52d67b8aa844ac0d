#include "cells/UserFunctions.h"

#include "cells/ExpressionValues.h"
#include "cells/FatExpression.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

namespace tarvex {

namespace {

[[noreturn]] void InvalidHeader(const AnsiString& Head) {
    throw Exception(u"Function header \"" + AnsiToWide(Head) + u"\" is not valid.");
}

}  // namespace

TFunction::TFunction(TFatExpression* AOwner)
    : FOwner(AOwner), FArgs(std::make_unique<TStringList>()) {}

TFunction::~TFunction() = default;

void TFunction::SetAsString(std::string_view Value) {
    FArgs->Clear();
    FArgCount = 0;
    FAsString = AnsiString(Value);
    FName.clear();
    FFunction.clear();

    const size_t eq = Value.find('=');
    if (eq == std::string_view::npos) return;
    const AnsiString head(Value.substr(0, eq));
    FFunction = AnsiString(Value.substr(eq + 1));

    TExpParser parser;
    parser.SetExpression(head);
    for (TExpToken* t = parser.ReadFirstToken(); t; t = parser.ReadNextToken()) {
    }
    TExpToken* first = parser.GetToken(0);
    if (!first || first->GetTokenType() != ttString)
        throw Exception(u"Function \"" + AnsiToWide(FAsString) + u"\" is not valid.");
    FName = first->GetText();

    int i = 1;
    bool parenthesized = false;
    if (TExpToken* second = parser.GetToken(1)) {
        if (second->GetTokenType() == ttParenthesis) {
            if (second->GetText() == ")") InvalidHeader(head);
            parenthesized = true;
        }
        i = 2;  // any other second token is passed over
    }
    bool expectDelimiter = false;
    for (; i < parser.TokenCount(); ++i) {
        TExpToken* t = parser.GetToken(i);
        const TTokenType type = t->GetTokenType();
        if (expectDelimiter) {
            if (type == ttParamDelimitor) {
                expectDelimiter = false;
                continue;
            }
            if (type != ttParenthesis)
                throw Exception("Function parse error: delimitor \";\" expected between arguments.");
            expectDelimiter = false;
        }
        if (type == ttString) {
            FArgs->Add(AnsiToWide(t->GetText()));
            FArgCount = FArgs->GetCount();
            expectDelimiter = true;
        } else if (type == ttParenthesis) {
            if (parenthesized && t->GetText() == ")") return;  // the rest of the head is ignored
            InvalidHeader(head);
        }
    }
    if (parenthesized) InvalidHeader(head);
}

long double TFunction::Call(const TVariantArray& Args) {
    FValues.clear();
    FValues.reserve(Args.size());
    for (const Variant& a : Args) FValues.push_back(NumberOf(a));
    return NumberOf(CalculateExpression(this, FFunction));
}

void TFunction::EvalArgs(TExpNode* Node, const AnsiString& Name, const TVariantArray& Args,
                         Variant& Value) {
    const WideString name = AnsiToWide(Name);
    for (int i = 0; i < FArgCount; ++i) {
        if (!SameText(FArgs->Get(i), name)) continue;
        Value = static_cast<size_t>(i) < FValues.size() ? FloatValue(FValues[i]) : FloatValue(0.0);
        return;
    }
    FOwner->Evaluate(Name, Args, Value);
}

std::unique_ptr<TFunction> TFatExpression::FindFunction(const AnsiString& Name) {
    for (int i = 0; i < FFunctions->GetCount(); ++i) {
        const AnsiString line = WideToAnsi(FFunctions->Get(i));
        if (Trim(line).empty()) continue;
        auto f = std::make_unique<TFunction>(this);
        f->SetAsString(line);
        if (SameText(f->GetName(), Name)) return f;
    }
    return nullptr;
}

}  // namespace tarvex
