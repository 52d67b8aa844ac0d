/*
 * Free helpers for searching and matching text, temporary names, spin steps and hit tests on
 * cells. A spin step reads its start with SpinValue and turns the new number back into text with
 * SpinText, both told by Whole whether to count in 64-bit integers or floats. MatchStr cuts its
 * mask at the wildcards and has MatchAt compare the pieces.
 */
#include "GridUtils.h"

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>

#include "../platform/rtl/Files.h"
#include "../platform/rtl/FloatText.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

int CharPos(AnsiChar Ch, std::string_view S) {
    size_t p = S.find(Ch);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

WideString ReplaceStr(std::u16string_view S, std::u16string_view OldPattern,
                      std::u16string_view NewPattern) {
    // An empty pattern would be found at every position without moving on, so the loop would not
    // end.
    if (OldPattern.empty()) return WideString(S);
    WideString r;
    size_t from = 0;
    for (;;) {
        size_t p = S.find(OldPattern, from);
        if (p == std::u16string_view::npos) break;
        r.append(S.substr(from, p - from));
        r.append(NewPattern);
        // The search goes on behind the replaced piece, so inserted text is not searched again:
        // "aaa" with "aa" replaced by "b" gives "ba".
        from = p + OldPattern.size();
    }
    if (from == 0) return WideString(S);
    r.append(S.substr(from));
    return r;
}

namespace {

// Mask piece against the text at Offset, position by position.
bool MatchAt(std::string_view S, size_t Offset, std::string_view Piece, AnsiChar SingleChar) {
    // Keeps the indexing below inside S; a piece that would run past the end is simply no match.
    if (Offset + Piece.size() > S.size()) return false;
    for (size_t i = 0; i < Piece.size(); ++i)
        if (Piece[i] != SingleChar && Piece[i] != S[Offset + i]) return false;
    return true;
}

}  // namespace

// Without a MultiChar the lengths must agree, and an empty text or mask never matches. Otherwise
// the part before the first MultiChar is tied to the start, the part after the last to the end,
// and the pieces between must follow in order.
bool MatchStr(std::string_view S, std::string_view Mask, AnsiChar SingleChar, AnsiChar MultiChar) {
    size_t first = Mask.find(MultiChar);
    if (first == std::string_view::npos) {
        if (S.empty() || Mask.empty() || S.size() != Mask.size()) return false;
        return MatchAt(S, 0, Mask, SingleChar);
    }
    size_t last = Mask.rfind(MultiChar);
    std::string_view prefix = Mask.substr(0, first);
    if (!MatchAt(S, 0, prefix, SingleChar)) return false;
    size_t pos = prefix.size();

    std::string_view middle =
        last > first ? Mask.substr(first + 1, last - first - 1) : std::string_view();
    while (!middle.empty()) {
        size_t cut = middle.find(MultiChar);
        std::string_view seg = middle.substr(0, cut);
        middle = cut == std::string_view::npos ? std::string_view() : middle.substr(cut + 1);
        if (seg.empty()) continue;  // a run of MultiChar counts as one
        // Taking the leftmost fit leaves the most text for the pieces still to come, so no
        // backtracking is needed.
        size_t k = pos;
        while (k + seg.size() <= S.size() && !MatchAt(S, k, seg, SingleChar)) ++k;
        if (k + seg.size() > S.size()) return false;
        pos = k + seg.size();
    }

    std::string_view suffix = Mask.substr(last + 1);
    if (suffix.empty()) return true;
    // The suffix may not reuse matched characters: "aba" does not match "ab*ba", as only one
    // character is left after "ab".
    if (S.size() - pos < suffix.size()) return false;
    return MatchAt(S, S.size() - suffix.size(), suffix, SingleChar);
}

AnsiString GetTempFile(std::string_view Prefix, std::string_view Ext) {
    TGUID guid;
    CreateGUID(guid);
    return WideToAnsi(GetTempPath() + GUIDToString(guid)) + AnsiString(Ext);
}

AnsiString MakeTempFileName() { return GetTempFile("", ".tmp"); }

Currency AnsiStrToCurrDef(std::string_view S, Currency Default) { return StrToCurrDef(S, Default); }

bool IntegerValueType(TValueType Type) { return Type == vtWord || Type == vtInteger || Type == vtNegInt; }

long double SpinValue(bool Whole, std::u16string_view Text) {
    Int64 whole = 0;
    if (Whole && TryStrToInt64(Text, whole)) return whole;
    double v = 0;
    if (!Whole && TryStrToFloat(Text, v)) return v;
    // Typed with the separators in force ("1,234.5"): a number all the same, not 0.
    if (ReadTypedNumber(Trim(Text), v)) return Whole ? std::nearbyintl(static_cast<long double>(v)) : v;
    return 0;
}

bool SpinText(bool Whole, long double Value, WideString& Text) {
    if (!Whole) {
        Text = FloatToStr(static_cast<double>(Value));
        return true;
    }
    std::fesetround(FE_TONEAREST);
    const long double r = std::nearbyintl(Value);
    // NaN fails both comparisons below and would reach the cast, whose result would then be
    // undefined.
    if (std::isnan(r)) return false;
    constexpr long double Top = 0x1p63L;   // a power of two, so exact
    Text = IntToStr(r >= Top ? INT64_MAX : r < -Top ? INT64_MIN : static_cast<Int64>(r));
    return true;
}

// (10,10,50,30) takes X from 9 to 50 and Y from 9 to 30. A vertical line at X 10 is first widened
// to 9 and 11 and so takes X from 8 to 11.
bool PtInCellRect(const TRect& Rect, const TPoint& Pt) {
    TRect r = Rect;
    if (r.Right == r.Left) {
        --r.Left;
        ++r.Right;
    }
    if (r.Bottom == r.Top) {
        --r.Top;
        ++r.Bottom;
    }
    return Pt.X >= r.Left - 1 && Pt.X < r.Right + 1 && Pt.Y >= r.Top - 1 && Pt.Y < r.Bottom + 1;
}

}  // namespace tarvex
