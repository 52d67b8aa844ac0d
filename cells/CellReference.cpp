#include "cells/CellReference.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "grid/GridUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

namespace tarvex {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool InSet(WideChar c, std::initializer_list<AnsiChar> chars) {
    AnsiChar a = WideCharToAnsiChar(c);
    return std::find(chars.begin(), chars.end(), a) != chars.end();
}

bool IsShiftSeparator(WideChar c) {
    return InSet(c, {'!', '%', '&', '(', ')', '*', '+', ',', '-', '/', '^', ':'});
}

}  // namespace

int TextPos(std::u16string_view SubText, std::u16string_view Text, int Offset) {
    return PosFrom(UpperCopy(SubText), UpperCopy(Text), Offset);
}

int FindCharForward(std::u16string_view Text, std::initializer_list<AnsiChar> Chars, int Start) {
    if (Start < 1) Start = 1;
    if (Text.empty() || static_cast<size_t>(Start) > Text.size()) return 0;
    for (size_t i = Start - 1; i < Text.size(); ++i)
        if (InSet(Text[i], Chars)) return static_cast<int>(i) + 1;
    return 0;
}

int FindCharBack(std::u16string_view Text, std::initializer_list<AnsiChar> Chars, int Start) {
    if (Start < 1) Start = 1;
    if (Text.empty() || static_cast<size_t>(Start) > Text.size()) return 0;
    for (int i = Start; i >= 1; --i)
        if (InSet(Text[i - 1], Chars)) return i;
    return 0;
}

bool IsCellReference(std::string_view Text) {
    if (Text.empty()) return true;
    if (!IsLetter(Text.front()) || !IsDigit(Text.back())) return false;
    return std::all_of(Text.begin(), Text.end(), [](char c) { return IsLetter(c) || IsDigit(c); });
}

void ParseString(std::u16string_view Text, std::u16string_view Delimiter, TStrings* List) {
    List->Clear();
    if (Delimiter.empty()) {
        if (!Text.empty()) List->Add(WideString(Text));
        return;
    }
    size_t from = 0;
    for (;;) {
        size_t p = Text.find(Delimiter, from);
        if (p == std::u16string_view::npos) break;
        List->Add(WideString(Text.substr(from, p - from)));
        from = p + Delimiter.size();
    }
    if (from < Text.size()) List->Add(WideString(Text.substr(from)));
}

bool IsFormulaText(std::u16string_view Text) {
    return Text.size() >= 2 && Text[0] == u'=' && Text[1] != u'=';
}

WideString ConvertCellText(std::u16string_view Text) {
    if (Text.size() < 2) return WideString(Text);
    if (Text.size() == 2) return Text == u"'=" ? WideString(u"=") : WideString(Text);
    if (Text[0] != u'\'') return WideString(Text);
    size_t i = 1;
    while (i < Text.size() && Text[i] == u'\'') ++i;
    if (i == Text.size() || Text[i] != u'=') return WideString(Text);
    WideString r(Text);
    r.erase(i - 1, 1);
    return r;
}

WideString CellLabel(Integer ARow, Integer ACol) {
    if (ARow < 0 || ACol < 0) return WideString();
    return AnsiToWide(ColToColText(ACol) + std::to_string(static_cast<int64_t>(ARow) + 1));
}

WideString IncFormulaRow(std::u16string_view Formula, Integer Delta) {
    if (!IsFormulaText(Formula)) return WideString(Formula);
    std::u16string_view body = Formula.substr(1);
    WideString r(u"=");
    auto emit = [&](std::u16string_view token) {
        const AnsiString a = WideToAnsi(token);
        Integer col, row;
        if (!token.empty() && IsCellReference(a)) {
            ParseColRow(a, col, row);
            if (col >= 0 && row >= 0) {
                // The new label's row number must itself read back within 32 bits.
                int64_t moved = static_cast<int64_t>(row) - 1 + Delta;
                r += moved >= 0 && moved < INT32_MAX
                         ? CellLabel(static_cast<Integer>(moved), col)
                         : WideString();
                return;
            }
        }
        r += token;
    };
    size_t from = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        if (!IsShiftSeparator(body[i])) continue;
        emit(body.substr(from, i - from));
        r += body[i];
        from = i + 1;
    }
    emit(body.substr(from));
    return r;
}

}  // namespace tarvex
