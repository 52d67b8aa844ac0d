/*
 * Tells whether a text is a number under a given pair of decimal point and grouping characters,
 * rewrites such a text for another pair, and guesses which pair a run of texts was written with.
 * IsNumberText is the one judge: RetypeNumberText asks it before and after the rewrite, and
 * TSeparatorGuess::Add asks it under three pairs. Add only gathers counts, which Guess then
 * weighs, so the texts must be added before the guess is asked for.
 */
#include "NumberTexts.h"

#include "../platform/rtl/FormatSettings.h"

namespace tarvex {

namespace {

bool Digit(WideChar C) { return C >= u'0' && C <= u'9'; }

// The text without the blanks and control characters around it.
std::u16string_view Trimmed(std::u16string_view S) {
    while (!S.empty() && S.front() <= u' ') S.remove_prefix(1);
    while (!S.empty() && S.back() <= u' ') S.remove_suffix(1);
    return S;
}

// A pair that would make a text ambiguous accepts no text at all. A Group of 0 passes and means no
// grouping.
bool Usable(TNumberSeparators Sep) {
    return Sep.Point != 0 && Sep.Point != Sep.Group && !Digit(Sep.Point) && !Digit(Sep.Group);
}

}  // namespace

TNumberSeparators ProcessNumberSeparators() { return {FormatSettings.DecimalSeparator, FormatSettings.ThousandSeparator}; }

bool IsNumberText(std::u16string_view S, TNumberSeparators Sep) {
    if (!Usable(Sep)) return false;
    S = Trimmed(S);
    size_t i = 0;
    if (i < S.size() && (S[i] == u'+' || S[i] == u'-')) ++i;
    // The whole part: a first group of one to three digits when grouped, then groups of three.
    size_t whole = 0, run = 0;
    bool grouped = false;
    for (; i < S.size(); ++i) {
        if (Digit(S[i])) {
            ++whole;
            ++run;
        } else if (Sep.Group != 0 && S[i] == Sep.Group) {
            // With a comma grouping, "1,234,567" passes, while "1234,567" fails on a first run of
            // four digits and ",234" on an empty one.
            if (run == 0 || (grouped ? run != 3 : run > 3)) return false;
            grouped = true;
            run = 0;
        } else {
            break;
        }
    }
    if (grouped && run != 3) return false;
    size_t fraction = 0;
    if (i < S.size() && S[i] == Sep.Point)
        for (++i; i < S.size() && Digit(S[i]); ++i) ++fraction;
    // Digits on one side of the point are enough: "5." and ".5" pass, "-" and "." do not.
    if (whole + fraction == 0) return false;
    if (i < S.size() && (S[i] == u'e' || S[i] == u'E')) {
        ++i;
        if (i < S.size() && (S[i] == u'+' || S[i] == u'-')) ++i;
        const size_t from = i;
        while (i < S.size() && Digit(S[i])) ++i;
        if (i == from) return false;
    }
    return i == S.size();
}

bool RetypeNumberText(std::u16string_view S, TNumberSeparators From, TNumberSeparators To, WideString& Out) {
    if (From == To || !IsNumberText(S, From)) return false;
    const bool point = S.find(From.Point) != S.npos, group = From.Group != 0 && S.find(From.Group) != S.npos;
    if (!point && !group) return false;
    // The blanks around the text are kept as they are; a blank grouping lies inside it.
    const std::u16string_view inner = Trimmed(S);
    // Positions outside from and to are copied untouched, even where a blank there equals the
    // grouping character.
    const size_t from = size_t(inner.data() - S.data()), to = from + inner.size();
    WideString r;
    r.reserve(S.size());
    for (size_t i = 0; i < S.size(); ++i) {
        const WideChar c = S[i];
        if (i < from || i >= to) r += c;
        else if (c == From.Point) r += To.Point;
        else if (From.Group != 0 && c == From.Group) {
            if (To.Group != 0) r += To.Group;
        } else r += c;
    }
    // Out changes only on success. From {'.', ','} to {',', 0}, "1,234.5" becomes "1234,5".
    if (!IsNumberText(r, To)) return false;
    Out = std::move(r);
    return true;
}

void TSeparatorGuess::Add(std::u16string_view S) {
    if (S.find_first_of(u".,") == S.npos) return;
    const bool point = IsNumberText(S, {u'.', u','});
    const bool comma = IsNumberText(S, {u',', u'.'}), blank = IsNumberText(S, {u',', u' '});
    // "1.5" counts for the point and "1,5" for the comma; "1.234" reads as a number both ways and
    // counts for neither.
    if (point && !comma && !blank) {
        ++FPoint;
    } else if (!point && (comma || blank)) {
        ++FComma;
        if (comma && S.find(u'.') != S.npos) ++FPointGroups;
        else if (blank && Trimmed(S).find(u' ') != S.npos) ++FBlankGroups;
    }
}

TNumberSeparators TSeparatorGuess::Guess(TNumberSeparators Reader) const {
    // A tie, no evidence included, leaves the reader's own pair.
    if (FPoint == FComma) return Reader;
    if (FPoint > FComma) return {u'.', u','};
    // Grouping that nothing shows is the reader's where the reader takes a comma point too.
    if (FPointGroups == FBlankGroups) return {u',', Reader.Point == u',' ? Reader.Group : u'.'};
    return {u',', FPointGroups > FBlankGroups ? u'.' : u' '};
}

}  // namespace tarvex
