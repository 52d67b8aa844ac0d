// The pieces of a formula text that evaluation, dependency recording and the reference
// rewrite read alike: the "Above" keyword, ranges around a colon, tokens and
// single references.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "CellReference.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

// Replaces each "Above" standing alone (a blank, "(", ")" or "," before it; a blank, a double
// quote, ")" or "," after it) by the range from the first body row of the column to the row
// above, or by "0" in the first row.
void ReplaceAbove(WideString& S, Integer ARow, Integer ACol, Integer TitleRows);
// Where "Above", in any case, first occurs in S at or after From; npos when nowhere.
size_t FindAbove(std::u16string_view S, size_t From);

// The range around the first ":" of a text outside quoted texts: where its text starts and
// how long it is, and the block it spans (rows counted from 0).
struct TFormulaRange {
    size_t From = 0;
    size_t Length = 0;
    Integer Top = 0, Left = 0, Bottom = 0, Right = 0;
};
// A malformed range still tells where its text stands.
enum TRangeFind : uint8_t { rfNone, rfFound, rfMalformed };
TRangeFind FindFormulaRange(std::u16string_view S, TFormulaRange& Range);

// What makes a formula's own text S (its "=" left off, "Above" replaced) malformed: a double
// quote that opens a text nothing closes, or a range that is none. The message its evaluation
// raises; empty when S is well formed.
WideString MalformedFormula(std::u16string_view S);

// Whether a character separates tokens: the operator separators, and ":" when WithColon;
// characters are classified by their formula byte.
inline bool IsFormulaSeparator(char16_t C, bool WithColon) {
    switch (WideCharToAnsiChar(C)) {
        case '!': case '%': case '&': case '(': case ')': case '*': case '+': case ',': case '-':
        case '/': case '^':
            return true;
        case ':':
            return WithColon;
        default:
            return false;
    }
}

// Cuts S into tokens at the operator separators (with ":" as well when WithColon); every
// separator is a token of its own. A text between double quotes is never cut: it keeps its
// characters, and no reference is read in it. Tokens are (offset, length) pairs into S.
using TTokenSpan = std::pair<uint32_t, uint32_t>;
void SplitFormulaTokens(std::u16string_view S, bool WithColon, std::vector<TTokenSpan>& Tokens);

// A reference token as written (untrimmed): row counted from 0 and column, both found. At most
// kMaxColumnLetters letters, then digits: a longer word ending in digits ("Global1") is a name.
// A word followed by "(" is a call's name whatever it spells ("LOG10(100)"): callers that cut
// a formula into tokens pass it over (IsCallName).
constexpr size_t kMaxColumnLetters = 3;
bool ParseFormulaReference(std::u16string_view Token, Integer& ARow, Integer& ACol);
// Whether the token ending before position End of S is a call's name: the next character
// that is no blank is "(".
bool IsCallName(std::u16string_view S, size_t End);

// A formula text as the formula component reads it: each text between double quotes turned
// into a bracketed name, a doubled quote inside it one quote of the text, and "&" outside
// quotes into "+" (texts join as with "+"); the text inside quotes keeps its characters.
// False, and S unchanged, when S holds no double quote.
bool BracketQuotedTexts(WideString& S);
// Text between double quotes as a formula writes it, each quote in it doubled: a cell's text
// put into a formula's rewrite reads back as the same text.
void AppendQuoted(std::u16string_view Text, WideString& Out);

// The first ":" of S outside double-quoted text (double quotes pair from the left); npos
// when none.
size_t FindRangeColon(std::u16string_view S);

// Blanks and control characters trimmed at both ends.
std::u16string_view TrimView(std::u16string_view S);

}  // namespace tarvex
