// The formula language: the tokenizer and the expression tree that splits a token list at
// its weakest operator, recognises calls and computes every node's value. Names met in a
// tree (calls and bare identifiers) are resolved by the tree's owner.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "../platform/rtl/Types.h"
#include "../platform/rtl/Variant.h"
#include "ExpressionEvents.h"
#include "Rounding.h"

namespace tarvex {

enum TTokenType : uint8_t {
    ttNone,
    ttNumeric,
    ttParenthesis,
    ttOperation,
    ttString,
    ttParamDelimitor,
    ttVariable
};

class TExpToken : public TObject {
public:
    TExpToken(AnsiString AText, TTokenType ATokenType)
        : FText(std::move(AText)), FTokenType(ATokenType) {}
    const AnsiString& GetText() const { return FText; }
    TTokenType GetTokenType() const { return FTokenType; }

private:
    AnsiString FText;  // for a variable, the text between the brackets
    TTokenType FTokenType;
};

class TExpParser : public TObject {
public:
    TExpParser() = default;
    ~TExpParser() override;

    // Stored with leading and trailing blanks removed.
    void SetExpression(std::string_view Value);
    const AnsiString& GetExpression() const { return FExpression; }

    // Both answer nil at the end of the text; every token read stays in the list.
    TExpToken* ReadFirstToken();
    TExpToken* ReadNextToken();
    int TokenCount() const { return static_cast<int>(FTokens.size()); }
    TExpToken* GetToken(int Index);  // nil outside the list
    void Clear();
    // The 1-based position of the next character to read; after a character the tokenizer
    // refused, that character's.
    int GetPosition() const { return FPos; }

private:
    AnsiString FExpression;
    std::deque<TExpToken> FTokens;  // a deque keeps token addresses stable for the nodes
    int FPos = 1;                   // 1-based position of the next character
};

class TExpNode;

// How a callee reads a long list of arguments, so that a range reaching far past the sheet is
// handed over as what the sheet holds: the first Read arguments one by one; the rest not at
// all, or, when RestConverted, each converted in turn (one of a run of equal values then
// tells how the whole run converts).
struct TArgumentUse {
    size_t Read = SIZE_MAX;
    bool RestConverted = false;
};

// What a tree asks when it meets a name: the formula component or a user function.
class TExpOwner {
public:
    virtual void EvaluateName(TExpNode* Node, const AnsiString& Name, const TVariantArray& Args,
                              Variant& Value) = 0;
    // Whether a call reaches the built-in functions before anything else (no event is asked
    // first), so that a compiled program may call them directly.
    virtual bool BuiltInsFirst() const { return false; }
    // Whether calls follow a spreadsheet's rules (TFatExpression::GetSheetRules).
    virtual bool SheetRules() const { return false; }
    // The value of the parameter at Index of the body being calculated (user functions).
    virtual void ParameterValue(int /*Index*/, Variant& Value) { Value = Variant(0); }
    // How a call of Name that is not to a built-in reads its arguments.
    virtual TArgumentUse ArgumentUse(const AnsiString& /*Name*/) { return {}; }

protected:
    ~TExpOwner() = default;
};

class TExpNode : public TObject {
public:
    // The tokens are references into a parser, which must outlive the tree.
    TExpNode(TExpOwner* AOwner, TExpNode* AParent, std::vector<TExpToken*> ATokens);
    ~TExpNode() override;

    void Build();
    void Calculate(Variant& Value);
    void Evaluate(Variant& Value);
    void Variable(Variant& Value);

    TExpNode* GetChildren(int Index) const;
    int ChildCount() const { return static_cast<int>(FChildren.size()); }
    TExpToken* GetToken(int Index) const;
    int TokenCount() const { return FHi - FLo; }
    TExpToken* GetExpToken() const { return FToken; }
    TExpNode* GetParent() const { return FParent; }
    int GetLevel() const { return FLevel; }

    // The steps of Build.
    void RemoveSorroundingParenthesis();
    int FindLSOTI();  // index of the operator to split at, -1 when none
    void SplitToChildren(int Index);
    bool ParseFunction();
    bool ParseVariable();

    // Kept for callers that walk a tree; the engine never fires them.
    TOnEvaluate OnEvaluate;
    TOnVariable OnVariable;

private:
    struct TTokenTable;
    TExpNode(TExpNode* AParent, int ALo, int AHi);
    TExpToken* At(int Absolute) const;
    void AddChild(int ALo, int AHi);
    void Split(int Index);  // SplitToChildren without building the children
    bool IsOperation() const;

    TExpOwner* FOwner;
    TExpNode* FParent;
    std::vector<TExpNode*> FChildren;  // owned through the tree's table
    // The node's tokens are the range [FLo, FHi) of the tree's token table, which the root
    // owns; the table also pairs the parentheses once for the whole tree, so that no step of
    // Build has to rescan what lies inside them.
    std::unique_ptr<TTokenTable> FOwnTable;
    TTokenTable* FTable;
    int FLo, FHi;
    int FLevel;
    TExpToken* FToken = nullptr;
    // Where a left child splits when its parent already knows: the parent's next operator
    // of the same rank. -1 when the node has to scan.
    int FSplitHint = -1;
    int FFound = -1;  // the operator FindLSOTI answered, as a position in the table
};

// Tokenizes Text, builds a tree with Owner and calculates it: the tree path, which the
// compiled programs (cells/ExpressionProgram.h) stand in for where they can.
Variant CalculateExpression(TExpOwner* Owner, std::string_view Text);

// Whether the tokenizer, having read Text after a point where it stood inside brackets or
// not (Inside), stands inside brackets: every bracket outside a double-byte character opens
// or closes a bracketed name. Meaningful for a text the tokenizer reads without error.
bool InsideBrackets(std::string_view Text, bool Inside = false);

// Where the tokenizer refuses Text: the 1-based position of the first character it does not
// read (0 when it reads the whole text), with that character; and the message it raises.
Int64 RefusedCharacter(std::string_view Text, AnsiString& Character);
WideString RefusedCharacterMessage(std::string_view Character, Int64 Position);

// Combines two operand values by one of "+-*/^!"; the result replaces L.
void CalculateOperator(char Op, Variant& L, Variant& R);

// How deeply trees are built and calculated on this thread, nested evaluations included.
// Hostile input such as thousands of nested parentheses stops at the bound with an error
// instead of exhausting the stack.
constexpr int MaxExpressionNesting = 2000;
// A nested evaluation (a user function's body, a formula evaluated from OnEvaluate) counts
// this much on top of the levels of its tree.
constexpr int ExpressionEvaluationWeight = 4;
int ExpressionNesting();
// The deepest level reached since the last reset; compiling measures a build with it.
int ExpressionNestingPeak();
void ResetExpressionNestingPeak();

// Holds Weight levels for its lifetime; raises Message when they would pass the bound.
class TExpressionNesting {
public:
    explicit TExpressionNesting(const char* Message, int Weight = 1);
    ~TExpressionNesting();
    TExpressionNesting(const TExpressionNesting&) = delete;
    TExpressionNesting& operator=(const TExpressionNesting&) = delete;

private:
    int FWeight;
};

// Sets the level to Level for its lifetime (the level of a call inside a compiled program).
class TExpressionLevel {
public:
    explicit TExpressionLevel(int Level);
    ~TExpressionLevel();
    TExpressionLevel(const TExpressionLevel&) = delete;
    TExpressionLevel& operator=(const TExpressionLevel&) = delete;

private:
    int FSaved;
};

// n! in floating point: 1 for n <= 1, +Inf past 170.
double FactorialOf(double N);

}  // namespace tarvex
