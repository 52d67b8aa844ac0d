/*
 * Turns definition lines such as "Area(a;b) = a*b" into callable functions and finds them by name
 * for a formula component. SetAsString splits a line into name, parameters and body. Call pushes
 * the argument numbers on a stack shared by the calls in progress, then runs the compiled body, or
 * calculates it from its text when the program cannot run. Names in the body are tried as
 * parameters first and then go to the owner. The lookup keeps parsed lines in FLines, so an
 * unchanged line keeps its TFunction and compiled program.
 */
#include "UserFunctions.h"

#include "ExpressionProgram.h"
#include "ExpressionValues.h"
#include "FatExpression.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/StringList.h"
#include "../platform/rtl/Strings.h"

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
    // The compiled program belongs to the old body; Call compiles again when it finds none.
    FProgram.reset();

    // Only the first "=" splits the line, so a body may hold more: "F(x) = x=1" gives the body "
    // x=1".
    const size_t eq = Value.find('=');
    if (eq == std::string_view::npos) return;
    const AnsiString head(Value.substr(0, eq));
    FFunction = AnsiString(Value.substr(eq + 1));

    TExpParser parser;
    parser.SetExpression(head);
    // The empty loop has a purpose: it makes the parser read the whole head, so that the code
    // below can take tokens by index.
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
            // A parenthesis in place of ";" goes on to the test below, where ")" closes the list
            // and "(" is an error.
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
    // Marks where this call's values start and drops them on leaving, also when an argument or the
    // body raises, so the outer call finds its own values on top again.
    class TFrame {
    public:
        explicit TFrame(TFunction& F) : FF(F), FBase(F.FValues.size()) { FF.FFrames.push_back(FBase); }
        ~TFrame() {
            FF.FValues.resize(FBase);
            FF.FFrames.pop_back();
        }
        TFrame(const TFrame&) = delete;
        TFrame& operator=(const TFrame&) = delete;

    private:
        TFunction& FF;
        size_t FBase;
    } frame(*this);
    for (const Variant& a : Args) FValues.push_back(NumberOf(a));
    if (!FProgram) FProgram = CompileExpression(FFunction, FArgs.get());
    if (!CanRunExpression(*FProgram)) return NumberOf(CalculateExpression(this, FFunction));
    return NumberOf(RunExpression(*FProgram, this));
}

bool TFunction::BuiltInsFirst() const { return FOwner->BuiltInsFirst(); }
bool TFunction::SheetRules() const { return FOwner->SheetRules(); }

void TFunction::ParameterValue(int Index, Variant& Value) {
    // With an outer call of two arguments the nested call starts at 2, so its parameter 0 is
    // FValues[2]. An index past the pushed values reads 0.
    const size_t base = FFrames.empty() ? 0 : FFrames.back();
    const size_t i = base + static_cast<size_t>(Index);
    Value = i < FValues.size() ? FloatValue(FValues[i]) : FloatValue(0.0);
}

void TFunction::EvalArgs(TExpNode* Node, const AnsiString& Name, const TVariantArray& Args,
                         Variant& Value) {
    const WideString name = AnsiToWide(Name);
    for (int i = 0; i < FArgCount; ++i) {
        if (!SameText(FArgs->Get(i), name)) continue;
        ParameterValue(i, Value);
        return;
    }
    FOwner->Evaluate(Name, Args, Value);
}

// Parses the lines afresh up to the first match and hands the function to the caller. A malformed
// line before the match raises; one after it is not reached.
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

void TFatExpression::ReadFunctionLines() {
    const Integer count = FFunctions->GetCount();
    FLines.resize(static_cast<size_t>(count));
    for (Integer i = 0; i < count; ++i) {
        TFunctionLine& line = FLines[static_cast<size_t>(i)];
        AnsiString text = WideToAnsi(FFunctions->Get(i));
        if (line.Read && line.Text == text) continue;  // parsed before, unchanged
        line = TFunctionLine();
        line.Text = std::move(text);
        line.Read = true;
        if (Trim(line.Text).empty()) continue;
        auto f = std::make_unique<TFunction>(this);
        try {
            f->SetAsString(line.Text);
            line.Function = std::move(f);
        } catch (const Exception& e) {
            line.Error = e.GetMessage();
            line.Failed = true;
        }
    }
    FLineOfName.clear();
    FFirstFailedLine = SIZE_MAX;
    for (size_t i = 0; i < FLines.size(); ++i) {
        const TFunctionLine& line = FLines[i];
        if (line.Failed) {
            if (FFirstFailedLine == SIZE_MAX) FFirstFailedLine = i;
        } else if (line.Function && !line.Function->GetName().empty()) {
            // emplace keeps the entry already there, so the first of several lines with the same
            // name wins.
            FLineOfName.emplace(UpperCase(std::string_view(line.Function->GetName())), i);
        }
    }
    FLinesRead = true;
}

size_t TFatExpression::FunctionLine(const AnsiString& Name) {
    if (!FLinesRead) ReadFunctionLines();
    const auto it = FLineOfName.find(UpperCase(std::string_view(Name)));
    return it == FLineOfName.end() ? SIZE_MAX : it->second;
}

TFunction* TFatExpression::LookupFunction(const AnsiString& Name) {
    const size_t at = FunctionLine(Name);
    if (FFirstFailedLine < at) throw Exception(FLines[FFirstFailedLine].Error);
    return at == SIZE_MAX ? nullptr : FLines[at].Function.get();
}

}  // namespace tarvex
