// An expression kept in compiled form: the tree the parser builds for a text (the same
// tokens, the same splits, the same calls), flattened once into steps that run over a value
// stack. Running a program calculates what the tree would, in the same order, with the same
// names resolved and the same errors raised, without tokenizing, building or allocating
// again. A program may have holes: operands whose values are put in when it runs (the cells
// a grid formula refers to).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Expression.h"

namespace tarvex {

class TStrings;

// One value a hole takes: a number, a narrow text, or a blank (an empty referenced cell,
// read as the number 0 or as an empty text), repeated Count times.
// A long range's values are a million of them: 16 bytes each.
struct TExpItem {
    enum TKind : uint8_t { ikNumber, ikText, ikBlank };
    TKind Kind = ikNumber;
    uint32_t Count = 1;
    union {
        double Number = 0;   // of a number
        uint32_t Text;       // of a text: its index into the texts
    };
};
static_assert(sizeof(TExpItem) == 16);

// The values of the holes for one run: hole H takes Items[Begin[H]] .. Items[Begin[H + 1] - 1].
// A single hole has one item of count 1; a splice hole (a range spread over a call's
// arguments) has any number.
struct TExpHoleValues {
    const TExpItem* Items = nullptr;
    const uint32_t* Begin = nullptr;
    const AnsiString* Texts = nullptr;
    bool BlankIsText = false;
};

// A piece of a template: text, or a hole standing where a value goes.
struct TExpPiece {
    std::string_view Text;
    int Hole = -1;        // the hole's number when this piece is one
    bool Splice = false;  // a range: its values become separate arguments of the call around it
};

struct TExpStep {
    enum TKind : uint8_t { skConst, skHole, skEmpty, skOperator, skCall, skFail };
    TKind Kind = skConst;
    char Op = 0;
    uint32_t Index = 0;
};

struct TExpCallArg {
    bool Splice = false;
    uint32_t Hole = 0;
};

struct TExpCallSite {
    AnsiString Name;
    int Level = 0;                 // nesting level of the call's node below the program's start
    int BuiltIn = -1;              // the built-in of that name, -1 when none
    int Parameter = -1;            // the body's parameter of that name, -1 when none
    uint32_t StackArgs = 0;        // arguments calculated by the steps before the call
    std::vector<TExpCallArg> Args; // in order, when a splice is among them; empty otherwise
};

class TExpProgram {
public:
    std::vector<TExpStep> Steps;
    std::vector<Variant> Consts;
    std::vector<TExpCallSite> Calls;
    std::vector<WideString> Messages;
    // Nesting levels the tree took to build and to calculate (before nested evaluations).
    int BuildDepth = 0;
    int CalcDepth = 0;
};

// The program of a text as the formula component holds it. A text that fails to tokenize
// or to build gives a program that raises the same error. Parameters names a user
// function's parameters, which calls in its body resolve to first.
std::shared_ptr<const TExpProgram> CompileExpression(std::string_view Text, const TStrings* Parameters = nullptr);

// The program of a template whose holes may hold numbers, texts or blanks. Nil when the
// shape of the tree could depend on what the holes hold, or the text would fail in the
// tokenizer (whose messages give positions that depend on the values): such templates are
// calculated from their text.
std::shared_ptr<const TExpProgram> CompileTemplate(const std::vector<TExpPiece>& Pieces);

// Whether the program can run at the current nesting level exactly as the tree would; when
// not, the tree path must be taken (it raises the nesting error where the tree does).
bool CanRunExpression(const TExpProgram& Program);

// Raises what calculating a text that fails to compile with Message raises: Message, or the
// nesting error first where the evaluation would not begin.
[[noreturn]] void RaiseCompileFailure(const WideString& Message);

// Runs the program for Owner, which resolves the names of calls.
Variant RunExpression(const TExpProgram& Program, TExpOwner* Owner, const TExpHoleValues* Holes = nullptr);

}  // namespace tarvex
