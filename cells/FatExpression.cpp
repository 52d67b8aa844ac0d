#include "FatExpression.h"

#include <climits>

#include "ExpressionProgram.h"
#include "ExpressionValues.h"
#include "UserFunctions.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/StringList.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

[[noreturn]] void WrongArgumentCount(const AnsiString& Name, unsigned Min, unsigned Max) {
    auto count = [](unsigned N) { return IntToStr(N) + (N == 1 ? u" argument" : u" arguments"); };
    WideString takes;
    if (Min == Max) takes = count(Min);
    else if (Max == UINT_MAX) takes = u"at least " + count(Min);
    else takes = IntToStr(Min) + (Max == Min + 1 ? u" or " : u" to ") + count(Max);
    throw Exception(u"Function \"" + AnsiToWide(Name) + u"\" takes " + takes + u".");
}

}  // namespace

TFatExpression::TFatExpression(TComponent* AOwner)
    : TComponent(AOwner),
      FInfo("Expression evaluator: arithmetic, 61 built-in functions, user-defined functions "
            "and names resolved by the OnEvaluate event."),
      FFunctions(std::make_unique<TStringList>()) {}

TFatExpression::~TFatExpression() = default;

class TFatExpression::TEvaluation {
public:
    explicit TEvaluation(TFatExpression& E) : FE(E) {
        if (FE.FEvaluations++ == 0) {
            FE.FLinesRead = false;
            FE.FFunctionCalls = 0;
        }
    }
    ~TEvaluation() { --FE.FEvaluations; }
    TEvaluation(const TEvaluation&) = delete;
    TEvaluation& operator=(const TEvaluation&) = delete;

private:
    TFatExpression& FE;
};

void TFatExpression::SetText(std::string_view Value) {
    if (Value != FText) FText = AnsiString(Value);
    const size_t p = FText.find('%');
    if (p != AnsiString::npos) FText.replace(p, 1, "/100");
}

TStrings* TFatExpression::GetFunctions() const { return FFunctions.get(); }

void TFatExpression::SetFunctions(const TStrings* Value) {
    FFunctions->Clear();
    if (Value) FFunctions->AddStrings(Value);
}

Variant TFatExpression::GetValue() {
    Compile();
    return FValue;
}

void TFatExpression::Compile() {
    TEvaluation evaluation(*this);
    std::shared_ptr<const TExpProgram> program;
    if (auto it = FPrograms.find(FText); it != FPrograms.end()) {
        program = it->second;
    } else {
        program = CompileExpression(FText);
        // The texts of one sheet's formulas repeat; a bound keeps a stream of distinct ones
        // from growing the table without end.
        if (FPrograms.size() >= 4096) FPrograms.clear();
        FPrograms.emplace(FText, program);
    }
    if (!CanRunExpression(*program)) {
        FValue = CalculateExpression(this, FText);
        return;
    }
    FValue = RunExpression(*program, this);
}

Variant TFatExpression::Run(const TExpProgram& Program, const TExpHoleValues* Holes) {
    TEvaluation evaluation(*this);
    return RunExpression(Program, this, Holes);
}

TArgumentUse TFatExpression::ArgumentUse(const AnsiString& Name) {
    // The event is handed every argument; a built-in of the name is asked first, and reaches
    // here only when given fewer arguments than it needs.
    if ((FEvaluateOrder == eoEventFirst && OnEvaluate) || FindBuiltIn(Name) >= 0) return {};
    const size_t at = FunctionLine(Name);
    if (FFirstFailedLine < at) return {0};   // the lookup fails before any argument is read
    // A user function binds its parameters and converts every argument to a number.
    if (at != SIZE_MAX) return {static_cast<size_t>(FLines[at].Function->GetArgCount()), true};
    if (OnEvaluate) return {};
    return {0};   // an unknown name answers 0 whatever it is given
}

void TFatExpression::EvaluateName(TExpNode*, const AnsiString& Name, const TVariantArray& Args,
                                  Variant& Value) {
    Evaluate(Name, Args, Value);
}

void TFatExpression::Evaluate(const AnsiString& Name, const TVariantArray& Args,
                              Variant& Value) {
    const Integer count = static_cast<Integer>(Args.size());
    bool done = false;
    if (FEvaluateOrder == eoEventFirst && OnEvaluate) {
        OnEvaluate(this, AnsiToWide(Name), Args, count, Value, done);
        if (done) return;
    } else {
        Value = IntValue(0);
    }

    if (EvaluateBuiltIn(Name, Args, Value, FSheetRules)) return;

    if (TFunction* f = LookupFunction(Name)) {
        // Arguments past the parameters are handed over as far as they tell that they are there.
        if (FSheetRules && Args.size() != static_cast<size_t>(f->GetArgCount()))
            WrongArgumentCount(Name, static_cast<unsigned>(f->GetArgCount()), static_cast<unsigned>(f->GetArgCount()));
        if (FFunctionNesting >= MaxFunctionNesting)
            throw Exception(u"Function \"" + AnsiToWide(Name) + u"\" is nested too deeply.");
        if (++FFunctionCalls > MaxFunctionCalls)
            throw Exception(u"Function \"" + AnsiToWide(Name) + u"\" is called too often in one evaluation.");
        TRestore<int> nesting(FFunctionNesting, FFunctionNesting + 1);
        Value = FloatValue(f->Call(Args));
        return;
    }

    if (FEvaluateOrder == eoInternalFirst && OnEvaluate) {
        // Whatever the handler leaves is the value, Done or not.
        OnEvaluate(this, AnsiToWide(Name), Args, count, Value, done);
    } else {
        Value = IntValue(0);
    }
    if (done) return;
    if (const int i = FSheetRules ? FindBuiltIn(Name) : -1; i >= 0)
        WrongArgumentCount(Name, BuiltInMinArgs(i), BuiltInMaxArgs(i));
    if (OnUnknownName) OnUnknownName(this, AnsiToWide(Name));
}

}  // namespace tarvex
