// The formula component: evaluates one expression text and resolves the names it meets,
// from its built-in functions, its user-defined functions and its OnEvaluate event.
#pragma once

#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Expression.h"
#include "../platform/vcl/Component.h"

namespace tarvex {

class TStrings;
class TStringList;
class TFunction;
class TExpProgram;
struct TExpHoleValues;

enum TEvaluateOrder : uint8_t { eoInternalFirst, eoEventFirst };

// Name is a name nothing resolved; the handler may raise to fail the evaluation.
using TOnUnknownName = std::function<void(TObject* Sender, const WideString& Name)>;

// A component: its owner (the grid) frees it.
class TFatExpression : public TComponent, public TExpOwner {
public:
    explicit TFatExpression(TComponent* AOwner = nullptr);
    ~TFatExpression() override;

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
    // Whether calls follow a spreadsheet's rules rather than the component's own (off by
    // default; the grid's component has them on): a user function of Functions called with
    // more or fewer arguments than its parameters fails, and so does a built-in unless
    // OnEvaluate answers the call; an argument outside a function's domain, a text where it
    // reads numbers and a result beyond the doubles raise EFunctionDomain instead of giving 0;
    // ROUND and TRUNC take a count of digits. A name nothing resolves goes to OnUnknownName
    // either way.
    bool GetSheetRules() const { return FSheetRules; }
    void SetSheetRules(bool Value) { FSheetRules = Value; }

    // Calculates the text; a text is compiled once and its program kept. A failure raises
    // and leaves the last value in place.
    Variant GetValue();
    void Compile();
    // Runs a compiled program with this component resolving its calls, as one evaluation.
    Variant Run(const TExpProgram& Program, const TExpHoleValues* Holes);
    // Resolves one call: built-ins, user functions and OnEvaluate in the configured order.
    // A name none of them resolves (OnEvaluate leaves Done unset) goes to OnUnknownName and
    // gives the integer 0, or what OnEvaluate left in Value.
    void Evaluate(const AnsiString& Name, const TVariantArray& Args, Variant& Value);
    // The first definition line whose name matches without regard to case; every line up
    // to it is parsed again, so a malformed one fails the lookup. Nil when none matches.
    std::unique_ptr<TFunction> FindFunction(const AnsiString& Name);
    // The same answer from the definitions as they were read at the start of the outermost
    // evaluation running: each line is parsed once, not once per call. The function stays
    // owned by the component.
    TFunction* LookupFunction(const AnsiString& Name);

    TOnEvaluate OnEvaluate;
    TOnVariable OnVariable;  // published for compatibility; a bracketed name is its own value
    TOnUnknownName OnUnknownName;

    // How deeply user functions may call each other before the evaluation stops.
    static constexpr int MaxFunctionNesting = 256;
    // How many user function calls one evaluation may make (nested evaluations included)
    // before it stops: functions defined in layers, each calling the next twice, would
    // otherwise double the work with every layer.
    static constexpr int MaxFunctionCalls = 200000;

    bool BuiltInsFirst() const override { return !(FEvaluateOrder == eoEventFirst && OnEvaluate); }
    bool SheetRules() const override { return FSheetRules; }
    TArgumentUse ArgumentUse(const AnsiString& Name) override;

private:
    void EvaluateName(TExpNode* Node, const AnsiString& Name, const TVariantArray& Args,
                      Variant& Value) override;
    // Counts the evaluations running; the outermost one reads the definitions afresh.
    class TEvaluation;
    void ReadFunctionLines();
    // The line defining Name once the lines are read, SIZE_MAX when none does.
    size_t FunctionLine(const AnsiString& Name);

    struct TFunctionLine {
        AnsiString Text;
        std::unique_ptr<TFunction> Function;   // nil for a blank line or one that failed
        WideString Error;                      // why the line failed
        bool Failed = false;
        bool Read = false;
    };

    AnsiString FInfo;
    AnsiString FText;
    TEvaluateOrder FEvaluateOrder = eoInternalFirst;
    bool FSheetRules = false;
    Variant FValue;
    std::unique_ptr<TStringList> FFunctions;
    int FFunctionNesting = 0;
    int FFunctionCalls = 0;
    int FEvaluations = 0;
    bool FLinesRead = false;
    std::vector<TFunctionLine> FLines;
    std::unordered_map<std::string, size_t> FLineOfName;   // upper-cased name: first line defining it
    size_t FFirstFailedLine = SIZE_MAX;
    std::unordered_map<std::string, std::shared_ptr<const TExpProgram>> FPrograms;
};

// Resolves Name among the built-in functions (ASCII case ignored). False when there is no
// such built-in or it got fewer arguments than it needs, or under SheetRules more than it
// takes.
bool EvaluateBuiltIn(const AnsiString& Name, const TVariantArray& Args, Variant& Value, bool SheetRules = false);
// The same in steps, for compiled calls: the built-in's index (-1 when there is none), the
// arguments it needs at least and takes at most (UINT_MAX: any number), what kind of
// aggregate it is, and the call itself.
int FindBuiltIn(std::string_view Name);
unsigned BuiltInMinArgs(int Index);
unsigned BuiltInMaxArgs(int Index);
enum TBuiltInKind : uint8_t;
TBuiltInKind BuiltInKind(int Index);
// Under SheetRules an argument outside the function's domain, a text where it reads numbers
// and a result beyond the doubles raise EFunctionDomain (cells/FormulaErrors.h).
void CallBuiltIn(int Index, const TVariantArray& Args, Variant& Value, bool SheetRules = false);
// How the built-in reads a long list of arguments, and how many copies of Item in a row give
// its result what a longer run of it gives (SIZE_MAX: every copy counts).
TArgumentUse BuiltInArgumentUse(int Index);
size_t BuiltInRunCopies(int Index, const Variant& Item);

}  // namespace tarvex
