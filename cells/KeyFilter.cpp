/*
 * Decides which typed characters a cell of a given value type takes, and whether a finished text
 * or value suits that type. A key passes first through the rules for formulas and text types, then
 * through the characters the type allows, then through the rules for sign, point and decimals, and
 * last through a range check on the text it would produce. Checking a whole text replays it
 * through the same key rules, so typing and pasting cannot drift apart.
 */
#include "KeyFilter.h"

#include <algorithm>
#include <cmath>

#include "../platform/rtl/FormatSettings.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

bool IsDigit(WideChar c) { return c >= '0' && c <= '9'; }

// Types whose text is a decimal amount with a single point.
bool IsDecimalType(TValueType t) {
    // The range test leans on the declaration order of the enumerators: a type inserted between
    // these two becomes a decimal type as well.
    return t == vtFloat || (t >= vtCurrency && t <= vtChineseShortCurr);
}

bool AllowedByType(TValueType t, WideChar k, bool emptyText, WideChar point) {
    bool sign = k == '+' || k == '-';
    switch (t) {
        case vtWord: return IsDigit(k);
        case vtInteger: return sign || IsDigit(k);
        // In an empty text only the minus is taken, so a negative number has to begin with its
        // sign.
        case vtNegInt: return emptyText ? k == '-' : (k == '-' || IsDigit(k));
        case vtPosFloat: return k == '+' || k == point || IsDigit(k);
        case vtNegFloat: return emptyText ? k == '-' : (k == '-' || k == point || IsDigit(k));
        default: return sign || k == point || IsDigit(k);  // the decimal types
    }
}

}  // namespace

// NaN fails every comparison here, so each type listed by name refuses it; a type not listed holds
// any value.
bool ValueTypeHolds(TValueType ValueType, double Value) {
    constexpr double integers = 2147483648.0, amounts = 922337203685477.5;
    switch (ValueType) {
        case vtWord: return Value >= 0 && Value < 65536;
        case vtInteger: return Value >= -integers && Value < integers;
        case vtNegInt: return Value >= -integers && Value <= 0;
        case vtPosFloat: return Value >= 0 && std::isfinite(Value);
        case vtNegFloat: return Value <= 0 && std::isfinite(Value);
        case vtCurrency:
        case vtChineseCurrency:
        case vtChineseLongCurr:
        case vtChineseShortCurr: return std::fabs(Value) < amounts;
        case vtFloat:
        case vtPercent: return std::isfinite(Value);
        default: return true;
    }
}

// A text that does not read as a number counts as fitting, which leaves half-typed input to the
// other rules.
bool TypedTextFits(std::u16string_view Text, TValueType ValueType) {
    double v = 0;
    return !ReadTypedNumber(Text, v) || ValueTypeHolds(ValueType, v);
}

// Key is set to 0 to refuse it and left unchanged to accept it. Control characters pass, so
// editing keys such as Backspace keep working.
void MxFormatKeyPress(std::u16string_view Text, int SelStart, int SelLength, WideChar& Key,
                      TValueType ValueType, int Digits, bool AllowLeadingPoint) {
    const WideChar k = Key;
    if (k < 32) return;
    if (k == '=' && Text.empty()) return;
    const bool startsEq = !Text.empty() && Text[0] == '=';
    // After "=A1" any key but another "=" is accepted unchecked; a second "=" goes on to the
    // type's rules, and the numeric types refuse it.
    const bool formula = startsEq && !(Text.size() >= 2 && Text[1] == '=');
    if (formula && k != '=') return;
    if (ValueType == vtString || ValueType == vtChineseDate) return;

    // The decimal point is the one in force, as the typed number is read with it.
    const WideChar point = DecimalSeparator;
    // Typing "=" in front of "5" turns the number into a formula, so it is let through.
    const bool startsFormula = k == '=' && SelStart == 0 && !startsEq;
    if (!AllowedByType(ValueType, k, Text.empty(), point)) {
        if (!startsFormula) Key = 0;
        return;
    }

    // The searches run on the ANSI form; numeric texts are ASCII, so positions agree.
    const AnsiString s = WideToAnsi(Text);
    if (k == '+' || k == '-') {
        bool hasSign = s.find_first_of("+-") != AnsiString::npos;
        // With "-5" a second sign is accepted only at the start and over a selection.
        if ((hasSign && SelLength == 0) || SelStart > 0) {
            Key = 0;
            return;
        }
    }
    const bool limitsDecimals =
        IsDecimalType(ValueType) || ValueType == vtPosFloat || ValueType == vtNegFloat;
    if (k == point && limitsDecimals) {
        // A text with two points converts to no number. A leading point is refused by the
        // decimal types only.
        if (Text.find(point) != std::u16string_view::npos ||
            (IsDecimalType(ValueType) && SelStart == 0 && !AllowLeadingPoint)) {
            Key = 0;
            return;
        }
    }
    if (limitsDecimals && Digits > 0) {
        const size_t at = Text.find(point);
        const int p = at == std::u16string_view::npos ? 0 : static_cast<int>(at) + 1;
        // p counts from 1: in "1.25" it is 2, leaving 4 - 2 = 2 decimals, so with Digits 2 a key
        // after the point is refused, while one before it or over a selection passes.
        if (p > 0 && p <= SelStart && SelLength <= 0 && static_cast<int>(Text.size()) - p >= Digits) {
            Key = 0;
            return;
        }
    }
    // A key that would make the number one the type does not hold (70000 in a word) is refused.
    if (startsEq) return;
    // Both ends are clamped to the text, since substr throws on a start past the end.
    const size_t from = std::min(size_t(std::max(SelStart, 0)), Text.size());
    const size_t to = std::min(from + size_t(std::max(SelLength, 0)), Text.size());
    WideString typed;
    typed.reserve(Text.size() + 1);
    typed.append(Text.substr(0, from)).append(1, k).append(Text.substr(to));
    if (!TypedTextFits(typed, ValueType)) Key = 0;
}

// With Digits 2, "12.345" fails at the "5", when "12.34" already has its two decimals. An empty
// text is accepted.
bool MxFormatAccepts(std::u16string_view Text, TValueType ValueType, int Digits) {
    const bool text = ValueType == vtString || ValueType == vtChineseDate;
    for (size_t i = 0; i < Text.size(); ++i) {
        WideChar key = Text[i];
        if (key < 32 && !text) return false;
        MxFormatKeyPress(Text.substr(0, i), int(i), 0, key, ValueType, Digits, true);
        if (key == 0) return false;
    }
    return true;
}

// Takes "." as the point whatever separator is in force, and a sign only in front of something
// else.
bool IsNumber(std::string_view S) {
    if (S.empty()) return false;
    int points = 0;
    for (size_t i = 0; i < S.size(); ++i) {
        char c = S[i];
        if (c == '+' || c == '-') {
            if (i != 0 || i == S.size() - 1) return false;
        } else if (c == '.') {
            if (++points > 1) return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace tarvex
