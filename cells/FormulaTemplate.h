// A cell formula compiled: the positions it reads, in the order evaluation meets them (the
// ranges left to right, then the single references left to right), and the shape of the
// rest of its text as a program whose holes take the values of those positions. Formulas
// that differ only in the cells they name (a column of "=A{n-1}+1") share one shape.
//
// The text rewrite that defines a formula's value (references and ranges replaced by the
// values as text, the result handed to the formula component) is followed exactly; where
// the values could change how the rewritten text reads (a text holding quotes or brackets,
// a range that turns out empty in an argument list, a number written with a decimal comma)
// the evaluation takes the rewrite itself instead, and a shape that cannot be compiled at
// all (literal texts, variables, characters the tokenizer rejects) always does.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "../platform/rtl/Types.h"

namespace tarvex {

class TExpProgram;

// A referenced block: one position (a single reference) or a range as written, kept
// relative to the formula's own cell so that formulas copied down a column share one code.
struct TFormulaHole {
    bool Range = false;
    Int64 Top = 0, Left = 0, Bottom = 0, Right = 0;
    bool operator==(const TFormulaHole&) const = default;
};

struct TFormulaShape {
    // Nil when the formula is calculated from its rewritten text every time.
    std::shared_ptr<const TExpProgram> Program;
    // The text holds "&", which reads as "+" only when some value is a text.
    bool Ampersand = false;
    // Per hole: it stands alone between "(" and ")", so that a range without values leaves a
    // call without arguments, which counts 0; and (for ranges) it follows "(" and precedes
    // ",", where an empty range leaves an empty argument.
    std::vector<uint8_t> BetweenParens;
    std::vector<uint8_t> OpensArguments;
};

struct TFormulaCode {
    std::shared_ptr<const TFormulaShape> Shape;
    std::u16string Template;   // the text around the holes
    std::vector<TFormulaHole> Holes;
    // A malformed formula: evaluating it reads nothing and raises the Template, which then
    // says what is malformed.
    bool Quits = false;
    // It quits because it names a cell that was deleted.
    bool Gone = false;
    Integer Ranges = 0;   // the first Ranges holes are ranges
};
using PFormulaCode = std::shared_ptr<const TFormulaCode>;

// Compiles formulas, keeping one shape for all formulas that share it.
class TFormulaCompiler {
public:
    // Text (a formula, "=" first) as the cell at (ARow, ACol) with TitleRows title rows reads
    // it ("Above" names the cells above it).
    PFormulaCode Compile(std::u16string_view Text, Integer ARow, Integer ACol, Integer TitleRows);
    void Clear();

private:
    std::shared_ptr<const TFormulaShape> ShapeOf(const std::u16string& Template);
    std::unordered_map<std::u16string, std::shared_ptr<const TFormulaShape>> FShapes;
    // The codes by template, quits mark and holes; looked up with a view of the three.
    struct TCodeKey {
        std::u16string_view Template;
        bool Quits;
        const TFormulaHole* Holes;
        size_t Count;
    };
    struct TCodeHash {
        using is_transparent = void;
        size_t operator()(const TCodeKey& K) const;
        size_t operator()(const PFormulaCode& C) const;
    };
    struct TCodeEqual {
        using is_transparent = void;
        bool operator()(const TCodeKey& A, const PFormulaCode& B) const;
        bool operator()(const PFormulaCode& A, const TCodeKey& B) const { return (*this)(B, A); }
        bool operator()(const PFormulaCode& A, const PFormulaCode& B) const { return A == B; }
    };
    std::unordered_set<PFormulaCode, TCodeHash, TCodeEqual> FCodes;
    // Kept between calls so that a formula of a known shape compiles without allocating.
    std::u16string FTemplate;
    std::vector<TFormulaHole> FHoles;
};

}  // namespace tarvex
