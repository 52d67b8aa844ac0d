#include "FormulaScan.h"

#include <algorithm>
#include <cstdint>

#include "CellReference.h"

namespace tarvex {

size_t FindAbove(std::u16string_view S, size_t From) {
    // Only the ASCII letters upper-case to "ABOVE", so an ASCII search without regard to case
    // finds what an upper-cased search would, at the positions of S itself.
    static constexpr std::u16string_view kUpper = u"ABOVE";
    for (size_t i = From; i + kUpper.size() <= S.size(); ++i) {
        if ((S[i] | 0x20) != u'a') continue;
        size_t k = 0;
        for (; k < kUpper.size(); ++k) {
            char16_t c = S[i + k];
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
            if (c != kUpper[k]) break;
        }
        if (k == kUpper.size()) return i;
    }
    return std::u16string_view::npos;
}

void ReplaceAbove(WideString& S, Integer ARow, Integer ACol, Integer TitleRows) {
    constexpr size_t kLength = 5;
    size_t from = 0;
    for (;;) {
        const size_t at = FindAbove(S, from);
        if (at == std::u16string_view::npos) return;
        const char16_t before = at == 0 ? u' ' : S[at - 1];
        const size_t after = at + kLength;
        const char16_t next = after >= S.size() ? u' ' : S[after];
        const bool standsAlone = (before == u' ' || before == u'(' || before == u')' || before == u',') &&
                                 (next == u' ' || next == u'"' || next == u')' || next == u',');
        if (!standsAlone) {
            from = at + 1;
            continue;
        }
        WideString range;
        if (ARow <= 0) range = u"0";
        else range = CellLabel(ARow > TitleRows ? TitleRows : 0, ACol) + u":" + CellLabel(ARow - 1, ACol);
        S.replace(at, kLength, range);
        from = at + range.size();
    }
}

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

size_t FindRangeColon(std::u16string_view S) {
    // Double quotes pair from the left; a colon between a pair is text.
    bool quoted = false;
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] == u'"') quoted = !quoted;
        else if (S[i] == u':' && !quoted) return i;
    }
    return std::u16string_view::npos;
}

TRangeFind FindFormulaRange(std::u16string_view S, TFormulaRange& Range) {
    const size_t colon = FindRangeColon(S);
    if (colon == std::u16string_view::npos) return rfNone;
    const int back = FindCharBack(S, {'(', ')', ','}, static_cast<int>(colon) + 1);
    const int forward = FindCharForward(S, {'(', ')', ','}, static_cast<int>(colon) + 1);
    // A range without its delimiters reaches to the start or the end of the text.
    Range.From = static_cast<size_t>(back);
    Range.Length = (forward == 0 ? S.size() : static_cast<size_t>(forward - 1)) - Range.From;
    // Blanks between a separator and the range ("SUM(A1, B1:B3)") and around its colons
    // ("A1 : A3") are how people type; they are left outside the references.
    while (Range.Length > 0 && S[Range.From] <= u' ') ++Range.From, --Range.Length;
    while (Range.Length > 0 && S[Range.From + Range.Length - 1] <= u' ') --Range.Length;
    if (back == 0 || forward == 0) return rfMalformed;
    // A range ends before a delimiter: a name followed by "(" is a call.
    if (S[static_cast<size_t>(forward - 1)] == u'(') return rfMalformed;
    const std::u16string_view text = S.substr(Range.From, Range.Length);
    for (char16_t c : text)
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u':' && c != u' ') return rfMalformed;
    // The pieces between the colons: every one kept but an empty last one.
    bool any = false;
    size_t from = 0;
    for (;;) {
        const size_t p = text.find(u':', from);
        const bool last = p == std::u16string_view::npos;
        const std::u16string_view part = TrimView(text.substr(from, last ? std::u16string_view::npos : p - from));
        if (last && part.empty()) break;
        Integer row, col;
        if (!ParseFormulaReference(part, row, col) || col < 0 || row < -1) return rfMalformed;
        if (!any) {
            Range.Top = Range.Bottom = row;
            Range.Left = Range.Right = col;
            any = true;
        } else {
            Range.Top = std::min(Range.Top, row);
            Range.Bottom = std::max(Range.Bottom, row);
            Range.Left = std::min(Range.Left, col);
            Range.Right = std::max(Range.Right, col);
        }
        if (last) break;
        from = p + 1;
    }
    return any ? rfFound : rfMalformed;
}

WideString MalformedFormula(std::u16string_view S) {
    // Double quotes pair from the left: an odd one opens a text that runs to the end.
    const size_t quotes = static_cast<size_t>(std::count(S.begin(), S.end(), u'"'));
    if (quotes % 2 != 0)
        return u"Compile error: text \"" + WideString(S.substr(S.rfind(u'"') + 1)) +
               u"\" has no closing double quote.";
    if (FindRangeColon(S) == std::u16string_view::npos) return WideString();
    // Each range found stands as one character in the rest of the scan, as evaluation
    // puts its values there.
    WideString s(S);
    for (;;) {
        TFormulaRange r;
        const TRangeFind found = FindFormulaRange(s, r);
        if (found == rfNone) return WideString();
        if (found == rfMalformed) return u"Compile error: malformed range \"" + s.substr(r.From, r.Length) + u"\".";
        s.replace(r.From, r.Length, 1, u'0');
    }
}

void SplitFormulaTokens(std::u16string_view S, bool WithColon, std::vector<TTokenSpan>& Tokens) {
    Tokens.clear();
    uint32_t from = 0;
    bool quoted = false;
    for (uint32_t i = 0; i < S.size(); ++i) {
        if (S[i] == u'"') quoted = !quoted;
        if (quoted || !IsFormulaSeparator(S[i], WithColon)) continue;
        Tokens.emplace_back(from, i - from);
        Tokens.emplace_back(i, 1);
        from = i + 1;
    }
    Tokens.emplace_back(from, static_cast<uint32_t>(S.size()) - from);
}

bool BracketQuotedTexts(WideString& S) {
    if (S.find(u'"') == WideString::npos) return false;
    // Written over in place: a doubled quote gives one character, so the text only shrinks.
    size_t out = 0;
    bool quoted = false;
    for (size_t i = 0; i < S.size(); ++i) {
        char16_t c = S[i];
        if (c == u'"') {
            if (quoted && i + 1 < S.size() && S[i + 1] == u'"') {
                ++i;   // one quote of the text
            } else {
                c = quoted ? u']' : u'[';
                quoted = !quoted;
            }
        } else if (c == u'&' && !quoted) {
            c = u'+';
        }
        S[out++] = c;
    }
    S.resize(out);
    return true;
}

void AppendQuoted(std::u16string_view Text, WideString& Out) {
    Out += u'"';
    for (char16_t c : Text) {
        if (c == u'"') Out += u'"';
        Out += c;
    }
    Out += u'"';
}

bool ParseFormulaReference(std::u16string_view Token, Integer& ARow, Integer& ACol) {
    // Letters, then digits, nothing else; read as ParseColRow reads the token's ANSI form,
    // with a column or row beyond 32 bits naming nothing.
    if (Token.empty() || !IsAsciiLetter(Token.front()) || !IsAsciiDigit(Token.back())) return false;
    size_t i = 0;
    int64_t col = 0;
    for (; i < Token.size() && IsAsciiLetter(Token[i]); ++i) {
        if (i == kMaxColumnLetters) return false;   // a name ("Rate2024", "Global1")
        const char16_t c = Token[i] >= u'a' ? static_cast<char16_t>(Token[i] - 32) : Token[i];
        col = col * 26 + (c - 64);
        if (col - 1 > INT32_MAX) return false;
    }
    int64_t row = 0;
    for (; i < Token.size(); ++i) {
        if (!IsAsciiDigit(Token[i])) return false;
        row = row * 10 + (Token[i] - u'0');
        if (row > INT32_MAX) return false;
    }
    // Rows count from 1: "A0" names no cell but a name, which nothing resolves (#NAME?).
    if (row == 0) return false;
    ARow = static_cast<Integer>(row - 1);
    ACol = static_cast<Integer>(col - 1);
    return true;
}

bool IsCallName(std::u16string_view S, size_t End) {
    while (End < S.size() && S[End] == u' ') ++End;
    return End < S.size() && S[End] == u'(';
}

std::u16string_view TrimView(std::u16string_view S) {
    size_t a = 0, b = S.size();
    while (a < b && S[a] <= u' ') ++a;
    while (b > a && S[b - 1] <= u' ') --b;
    return S.substr(a, b - a);
}

}  // namespace tarvex
