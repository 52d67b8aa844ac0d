/*
 * Converts between column letters, cell labels and zero-based positions, and offers the text
 * helpers that cell formulas need. Labels count rows from 1, and ParseColRow returns that number
 * unchanged, whereas CellLabel takes a zero-based row and adds 1. IncFormulaRow joins the pieces:
 * it cuts a formula at separators, tests each token with IsCellReference, parses it, moves the row
 * and writes a new label. The functions share no state, and failure is reported through the
 * result: -1 for a column or row, 0 for a character search, an empty text for a label.
 */
#include "CellReference.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "../platform/rtl/StringList.h"
#include "../platform/rtl/Strings.h"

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

AnsiString ColToColText(Integer ACol) {
    AnsiString r;
    int64_t n = ACol;
    while (n >= 0) {
        // Letters are digits without a zero, hence the minus 1 after each division. For 26, the
        // remainder 0 gives A, then 26 / 26 - 1 = 0 gives another A, so the text is AA. A negative
        // column yields an empty text.
        r.insert(r.begin(), static_cast<char>('A' + n % 26));
        n = n / 26 - 1;
    }
    return r;
}

Integer ColTextToCol(std::string_view S) {
    int64_t n = 0;
    for (char ch : S) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        // A counts as 1 and Z as 26: AA gives 1, then 1 * 26 + 1 = 27, and the result is 26. An
        // empty text gives -1.
        n = n * 26 + (static_cast<int64_t>(c) - 64);
        // n - 1 is the result; past 32 bits the letters name no column.
        if (n - 1 > INT32_MAX || n - 1 < INT32_MIN) return -1;
    }
    return static_cast<Integer>(n - 1);
}

void ParseColRow(std::string_view S, Integer& ACol, Integer& ARow) {
    ACol = -1;
    ARow = -1;
    size_t i = 0;
    while (i < S.size() && IsLetter(S[i])) ++i;
    // Letters alone still set the column: B gives column 1 and row -1.
    if (i > 0) ACol = ColTextToCol(S.substr(0, i));
    std::string_view rest = S.substr(i);
    if (rest.empty()) return;
    int64_t row = 0;
    for (char c : rest) {
        // Any other character after the digits voids the row but keeps the column, so A1B2 gives
        // column 0 and row -1.
        if (!IsDigit(c)) return;
        row = row * 10 + (c - '0');
        if (row > INT32_MAX) return;
    }
    ARow = static_cast<Integer>(row);
}

void DeleteCommas(std::string_view S, AnsiString& Result) {
    // Result is emptied before S is read, so S must not view Result's own characters.
    Result.clear();
    Result.reserve(S.size());
    for (char c : S)
        if (c != ',') Result.push_back(c);
}

AnsiString DeleteCommas(std::string_view S) {
    AnsiString r;
    DeleteCommas(S, r);
    return r;
}

int TextPos(std::u16string_view SubText, std::u16string_view Text, int Offset) {
    return PosFrom(UpperCopy(SubText), UpperCopy(Text), Offset);
}

int FindCharForward(std::u16string_view Text, std::initializer_list<AnsiChar> Chars, int Start) {
    // Positions are 1-based, which leaves 0 free to mean not found.
    if (Start < 1) Start = 1;
    if (Text.empty() || static_cast<size_t>(Start) > Text.size()) return 0;
    for (size_t i = Start - 1; i < Text.size(); ++i)
        if (InSet(Text[i], Chars)) return static_cast<int>(i) + 1;
    return 0;
}

int FindCharBack(std::u16string_view Text, std::initializer_list<AnsiChar> Chars, int Start) {
    if (Start < 1) Start = 1;
    // A start past the end finds nothing; it is not pulled back to the last character.
    if (Text.empty() || static_cast<size_t>(Start) > Text.size()) return 0;
    for (int i = Start; i >= 1; --i)
        if (InSet(Text[i - 1], Chars)) return i;
    return 0;
}

bool IsCellReference(std::string_view Text) {
    // Empty text passes, so a caller that needs a real label must test for it, as IncFormulaRow
    // does.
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
    // A trailing delimiter adds no empty item, though one in the middle does: a,,b, split at
    // commas gives a, an empty item and b.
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
    // Drops one apostrophe from the run before the equals sign: '=A1 becomes =A1, and ''=A1
    // becomes '=A1.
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
                // The row is zero-based here. With Delta -1, =A1+B2 becomes =+B1: A1 would move to
                // row -1 and is dropped, B2 moves to 0.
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
    // The text after the last separator has none to close it, so it is emitted here.
    emit(body.substr(from));
    return r;
}

}  // namespace tarvex
