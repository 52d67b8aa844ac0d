/*
 * Parses an edit mask and converts between a plain value and the text shown under the mask. The
 * helpers at the top find the optional trailing fields, which say whether literals are saved and
 * which character marks a blank. The TMaskFormat constructor turns the rest into one FPositions
 * entry for each shown character, so an index into the shown text is also an index into the mask.
 * Format and Strip are the two directions of the conversion, and the remaining queries serve caret
 * movement and validation.
 */
#include "MaskUtils.h"

#include <algorithm>

#include "../rtl/FormatSettings.h"

namespace tarvex {
namespace {

bool IsSurrogate(WideChar C) { return C >= 0xD800 && C <= 0xDFFF; }
bool IsDigit(WideChar C) { return C >= u'0' && C <= u'9'; }
// Letters: the ASCII ones and every character beyond ASCII that is not a blank or a digit.
bool IsLetter(WideChar C) {
    if (C < 128) return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z');
    return C != 0x3000 && !(C >= 0xFF10 && C <= 0xFF19);
}
// Only ASCII letters change case; other characters come back as they are.
WideChar Upper(WideChar C) { return C >= u'a' && C <= u'z' ? WideChar(C - 32) : C; }
WideChar Lower(WideChar C) { return C >= u'A' && C <= u'Z' ? WideChar(C + 32) : C; }

// The mask proper: everything before the save-literals field.
std::u16string_view MaskProper(std::u16string_view S) {
    int p = MaskSaveSeparator(S);
    return p > 0 ? S.substr(0, size_t(p) - 1) : S;
}

}  // namespace

// P counts from 1. The semicolon must be among the last four characters and not escaped: a single
// backslash before it makes it a literal, but two backslashes are an escaped backslash and leave
// it a separator.
bool IsMaskFieldSeparator(std::u16string_view S, int P) {
    const int L = int(S.size());
    if (P < 1 || P > L || IsSurrogate(S[size_t(P) - 1])) return false;
    if (P > 1 && S[size_t(P) - 2] == u'\\' && !IsSurrogate(S[size_t(P) - 2])) {
        if (P < 3 || S[size_t(P) - 3] != u'\\' || IsSurrogate(S[size_t(P) - 3])) return false;
    }
    return S[size_t(P) - 1] == u';' && L >= 4 && P > L - 4;
}

// Scans back from the end and returns the second separator it meets, or the only one. In "00;1;_"
// it meets 5, then returns 3. As the result counts from 1, it is also the zero-based index of the
// character after the separator.
int MaskSaveSeparator(std::u16string_view S) {
    const int L = int(S.size());
    if (L < 4) return -1;
    int first = -1;
    for (int p = L; p >= L - 4 && p >= 1; --p) {
        if (!IsMaskFieldSeparator(S, p)) continue;
        if (first < 0) first = p;
        else return p;
    }
    return first;
}

int MaskBlankSeparator(std::u16string_view S) {
    const int L = int(S.size());
    // The blank field counts only when a save field precedes it, so "00;0" has no blank field and
    // gets the default.
    if (L >= 4 && IsMaskFieldSeparator(S, L - 1) && (IsMaskFieldSeparator(S, L - 2) || IsMaskFieldSeparator(S, L - 3)))
        return L - 1;
    return -1;
}

bool MaskGetMaskSave(std::u16string_view EditMask) {
    int p = MaskSaveSeparator(EditMask);
    if (p < 0 || p >= int(EditMask.size())) return true;
    // Only "0" turns saving off; a missing field or another character leaves it on.
    return EditMask[size_t(p)] != u'0';
}

WideChar MaskGetMaskBlank(std::u16string_view EditMask) {
    int p = MaskBlankSeparator(EditMask);
    if (p < 0 || p >= int(EditMask.size())) return DefaultBlank;
    return EditMask[size_t(p)];
}

TMaskFormat::TMaskFormat(std::u16string_view EditMask) {
    FSave = MaskGetMaskSave(EditMask);
    FBlank = MaskGetMaskBlank(EditMask);
    const std::u16string_view m = MaskProper(EditMask);
    // 0 leaves the case alone, 1 makes upper case, 2 lower case; it holds for the data positions
    // that follow until changed.
    uint8_t casing = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        const WideChar c = m[i];
        TPosition p;
        switch (c) {
            // The directives continue the loop and so add no position, which keeps Length equal to
            // the length of the shown text.
            case u'!': FReverse = true; continue;
            case u'>':
                // Either pair, "><" or "<>", ends the case conversion, and the second character is
                // consumed here so that it does not start a new one.
                if (i + 1 < m.size() && m[i + 1] == u'<') {
                    casing = 0;
                    ++i;
                } else {
                    casing = 1;
                }
                continue;
            case u'<':
                if (i + 1 < m.size() && m[i + 1] == u'>') {
                    casing = 0;
                    ++i;
                } else {
                    casing = 2;
                }
                continue;
            case u'\\':
                // A backslash at the very end has nothing to escape and is dropped.
                if (i + 1 >= m.size()) continue;
                p.Literal = m[++i];
                break;
            case u'0': case u'9': case u'#': case u'L': case u'l': case u'A': case u'a': case u'C': case u'c':
                p.Kind = c;
                p.Case = casing;
                break;
            // The separators are read when the mask is parsed, so a later change of the settings
            // does not reach an existing TMaskFormat.
            case u':': p.Literal = TimeSeparator; break;
            case u'/': p.Literal = DateSeparator; break;
            case u'_': p.Literal = u' '; break;
            default: p.Literal = c; break;
        }
        FPositions.push_back(p);
    }
}

bool TMaskFormat::IsLiteral(int Index) const {
    // Indexes out of range count as literals, which lets Required, Accepts and Format skip them
    // without a bounds check of their own.
    return Index < 0 || Index >= Length() || FPositions[size_t(Index)].Kind == 0;
}

bool TMaskFormat::Required(int Index) const {
    if (IsLiteral(Index)) return false;
    const WideChar k = FPositions[size_t(Index)].Kind;
    return k == u'0' || k == u'L' || k == u'A' || k == u'C';
}

// Changes Ch to the position's case before testing it, so the caller stores the converted
// character: "a" after ">" comes back as "A".
bool TMaskFormat::Accepts(int Index, WideChar& Ch) const {
    if (IsLiteral(Index)) return false;
    const TPosition& p = FPositions[size_t(Index)];
    if (p.Case == 1) Ch = Upper(Ch);
    else if (p.Case == 2) Ch = Lower(Ch);
    const bool blank = Ch == u' ';
    switch (p.Kind) {
        case u'0': return IsDigit(Ch);
        case u'9': return IsDigit(Ch) || blank;
        case u'#': return IsDigit(Ch) || Ch == u'+' || Ch == u'-' || blank;
        case u'L': return IsLetter(Ch);
        case u'l': return IsLetter(Ch) || blank;
        case u'A': return IsLetter(Ch) || IsDigit(Ch);
        case u'a': return IsLetter(Ch) || IsDigit(Ch) || blank;
        case u'C': return Ch >= 32;
        // Takes the same characters as C; the two differ only in Required.
        case u'c': return Ch >= 32;
    }
    return false;
}

WideString TMaskFormat::EmptyText() const {
    WideString s;
    for (const TPosition& p : FPositions) s.push_back(p.Kind ? FBlank : p.Literal);
    return s;
}

// Lays Value over the empty text. Spaces and refused characters use up their position but leave it
// blank: "1x34" under "00-00;0;_" gives "1_-34".
WideString TMaskFormat::Format(std::u16string_view Value) const {
    WideString out = EmptyText();
    const int n = Length();
    auto place = [&](int I, WideChar C) {
        if (IsLiteral(I)) return;
        if (C == u' ' || !Accepts(I, C)) return;
        out[size_t(I)] = C;
    };
    if (!FReverse) {
        size_t v = 0;
        for (int i = 0; i < n && v < Value.size(); ++i) {
            if (IsLiteral(i)) {
                // A saved value contains the literals, so one character is skipped for each;
                // otherwise "1234" fills "12-34" directly.
                if (FSave) ++v;
                continue;
            }
            place(i, Value[v++]);
        }
    } else {
        // A reversed mask fills from the right, so a short value leaves its blanks on the left:
        // "234" under "!00-00;0;_" gives "_2-34".
        int v = int(Value.size()) - 1;
        for (int i = n - 1; i >= 0 && v >= 0; --i) {
            if (IsLiteral(i)) {
                if (FSave) --v;
                continue;
            }
            place(i, Value[size_t(v--)]);
        }
    }
    return out;
}

WideString TMaskFormat::Strip(std::u16string_view EditText) const {
    WideString out;
    for (int i = 0; i < Length(); ++i) {
        if (IsLiteral(i)) {
            if (FSave) out.push_back(FPositions[size_t(i)].Literal);
            continue;
        }
        WideChar c = size_t(i) < EditText.size() ? EditText[size_t(i)] : FBlank;
        // Inner blanks become spaces to hold their places: "1_-34" without saved literals gives "1
        // 34", which Format turns back into "1_-34". Trailing spaces are trimmed below.
        out.push_back(c == FBlank ? u' ' : c);
    }
    while (!out.empty() && out.back() == u' ') out.pop_back();
    return out;
}

// The first data position at or after Index, or Length when there is none.
int TMaskFormat::NextData(int Index) const {
    if (Index < 0) Index = 0;
    while (Index < Length() && IsLiteral(Index)) ++Index;
    return std::min(Index, Length());
}

// The last data position strictly before Index, or -1 when there is none.
int TMaskFormat::PriorData(int Index) const {
    Index = std::min(Index, Length()) - 1;
    while (Index >= 0 && IsLiteral(Index)) --Index;
    return std::max(Index, -1);
}

// A required position counts as missing when the text is too short to reach it, or holds the blank
// character or a space there.
int TMaskFormat::FirstMissing(std::u16string_view EditText) const {
    for (int i = 0; i < Length(); ++i)
        if (Required(i) && (size_t(i) >= EditText.size() || EditText[size_t(i)] == FBlank || EditText[size_t(i)] == u' '))
            return i;
    return -1;
}

WideString FormatMaskText(std::u16string_view EditMask, std::u16string_view Value) {
    TMaskFormat m(EditMask);
    // An empty mask returns the value unchanged; Format would give an empty text.
    return m.Empty() ? WideString(Value) : m.Format(Value);
}

}  // namespace tarvex
