/*
 * Converts character and paragraph formats between the editor's own structs and the sized records
 * that rich edit messages carry. The size of a record decides which mask bits count and how far it
 * is read or written, and for character formats the control's level narrows this further. The
 * apply functions merge only the masked fields into a format and bring values into range; the
 * store functions write a whole format back out. The difference functions answer in the same mask
 * bits, naming the properties in which two formats disagree. The hashes and the numbering label
 * work from a finished format alone.
 */
#include "RichFormats.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "../rtl/Strings.h"

namespace tarvex {

namespace {

// Folds one value into the running hash. The shifts of H make the result depend on the order of
// the calls, so two fields that swap their values normally give a different hash.
template <class T>
void Mix(size_t& H, const T& V) {
    H ^= std::hash<T>()(V) + 0x9E3779B97F4A7C15ull + (H << 6) + (H >> 2);
}

// These masks are applied to the record's mask and to its effects alike, which works because an
// effect has the same bit in both. The automatic colour flags lie outside them, since each is
// governed by the mask bit of its colour.
constexpr DWORD kEffectBits1 = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_PROTECTED;
constexpr DWORD kEffectBits2 = 0x00037FFF;

}  // namespace

// Equal formats hash alike only if every field mixed in here is equal, including colours that an
// automatic flag makes irrelevant. ApplyCharFormat therefore sets such colours to 0.
size_t TRichCharFormat::Hash() const {
    size_t h = 0;
    Mix(h, Effects);
    Mix(h, Height);
    Mix(h, Offset);
    Mix(h, TextColor);
    Mix(h, BackColor);
    Mix(h, CharSet);
    Mix(h, PitchAndFamily);
    Mix(h, Face);
    Mix(h, Weight);
    Mix(h, Spacing);
    Mix(h, Lcid);
    Mix(h, Style);
    Mix(h, Kerning);
    Mix(h, UnderlineType);
    Mix(h, Animation);
    Mix(h, RevAuthor);
    return h;
}

size_t TRichParaFormat::Hash() const {
    size_t h = 0;
    Mix(h, Numbering);
    Mix(h, Effects);
    Mix(h, StartIndent);
    Mix(h, RightIndent);
    Mix(h, Offset);
    Mix(h, Alignment);
    Mix(h, TabCount);
    // Only the tabs in use count, and the second bound keeps the loop inside the array whatever
    // TabCount holds.
    for (int i = 0; i < TabCount && i < MAX_TAB_STOPS; ++i) Mix(h, Tabs[i]);
    Mix(h, SpaceBefore);
    Mix(h, SpaceAfter);
    Mix(h, LineSpacing);
    Mix(h, Style);
    Mix(h, LineSpacingRule);
    Mix(h, OutlineLevel);
    Mix(h, ShadingWeight);
    Mix(h, ShadingStyle);
    Mix(h, NumberingStart);
    Mix(h, NumberingStyle);
    Mix(h, NumberingTab);
    Mix(h, BorderSpace);
    Mix(h, BorderWidth);
    Mix(h, Borders);
    return h;
}

// The four record types have different sizes, so cbSize alone tells which one the caller passed.
// On an unknown size the answer is false and Kind stays unset.
bool CharFormatKind(UINT CbSize, TCharFormatKind& Kind) {
    switch (CbSize) {
        case sizeof(CHARFORMATA): Kind = cfkAnsi; return true;
        case sizeof(CHARFORMATW): Kind = cfkWide; return true;
        case sizeof(CHARFORMAT2A): Kind = cfkAnsi2; return true;
        case sizeof(CHARFORMAT2W): Kind = cfkWide2; return true;
        default: return false;
    }
}

// The mask bits a record of this size can answer for at this level; 0 for an unknown size.
DWORD CharFormatMaskFor(UINT CbSize, int Level) {
    TCharFormatKind k;
    if (!CharFormatKind(CbSize, k)) return 0;
    // Below level 2 the larger records are accepted too, but only for this basic set of
    // properties.
    if (Level < 2) return CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_SIZE |
                          CFM_FACE | CFM_OFFSET | CFM_CHARSET | CFM_COLOR;
    return (k == cfkAnsi2 || k == cfkWide2) ? CFM_ALL2 : CFM_ALL;
}

// Merges the masked fields of Record into F and then makes dependent fields agree. The caller must
// have set cbSize; with an unknown size F stays as it was.
void ApplyCharFormat(TRichCharFormat& F, const void* Record, DWORD Mask, int Level) {
    // The ANSI and wide records, short and long, begin with the same fields up to the face name,
    // so those can be read through the smallest type.
    const auto* base = static_cast<const CHARFORMATA*>(Record);
    TCharFormatKind kind;
    if (!CharFormatKind(base->cbSize, kind)) return;
    // Cutting the mask first drops bits for properties that this record or level does not have.
    Mask &= CharFormatMaskFor(base->cbSize, Level);
    DWORD effects = Mask & (Level < 2 ? kEffectBits1 : kEffectBits2);
    // Bits outside the mask survive. With bold and italic set in F, a mask of CFM_BOLD and no
    // effects in the record, bold goes and italic stays.
    F.Effects = (F.Effects & ~effects) | (base->dwEffects & effects);
    if (Mask & CFM_COLOR) {
        if (base->dwEffects & CFE_AUTOCOLOR) {
            F.Effects |= CFE_AUTOCOLOR;
            // A fixed value under the automatic flag keeps formats that look the same equal in the
            // hash as well.
            F.TextColor = 0;
        } else {
            F.Effects &= ~CFE_AUTOCOLOR;
            F.TextColor = base->crTextColor & 0xFFFFFF;
        }
    }
    // Heights are in twips, 20 to a point, so this allows 1 to 1638 points.
    if (Mask & CFM_SIZE) F.Height = std::clamp<LONG>(base->yHeight, 20, 32760);
    if (Mask & CFM_OFFSET) F.Offset = std::clamp<LONG>(base->yOffset, -32760, 32760);
    if (Mask & CFM_CHARSET) F.CharSet = base->bCharSet;
    if (Mask & CFM_FACE) {
        // Family (1 to 5) and pitch: what a font table can say about a face.
        BYTE family = base->bPitchAndFamily >> 4;
        // A family above 5 becomes 0 while the pitch bits stay: 0x22 is kept as it is, 0x62
        // becomes 0x02.
        F.PitchAndFamily = BYTE((family <= 5 ? family << 4 : 0) | (base->bPitchAndFamily & 3));
        std::u16string face;
        if (kind == cfkWide || kind == cfkWide2) {
            const auto* w = static_cast<const CHARFORMATW*>(Record);
            // The name may fill the whole array without a terminating NUL, so the length is
            // bounded here and in the ANSI branch.
            for (int i = 0; i < LF_FACESIZE && w->szFaceName[i]; ++i) face.push_back(w->szFaceName[i]);
        } else {
            size_t n = strnlen(base->szFaceName, LF_FACESIZE);
            face = AnsiToWide(std::string_view(base->szFaceName, n));
        }
        F.Face = face;
    }
    if (Level >= 2 && (kind == cfkAnsi2 || kind == cfkWide2)) {
        WORD weight;
        SHORT spacing, style;
        COLORREF back;
        DWORD lcid;
        WORD kerning;
        BYTE ul, anim, rev;
        if (kind == cfkAnsi2) {
            const auto* c = static_cast<const CHARFORMAT2A*>(Record);
            weight = c->wWeight; spacing = c->sSpacing; back = c->crBackColor; lcid = c->lcid; style = c->sStyle;
            kerning = c->wKerning; ul = c->bUnderlineType; anim = c->bAnimation; rev = c->bRevAuthor;
        } else {
            const auto* c = static_cast<const CHARFORMAT2W*>(Record);
            weight = c->wWeight; spacing = c->sSpacing; back = c->crBackColor; lcid = c->lcid; style = c->sStyle;
            kerning = c->wKerning; ul = c->bUnderlineType; anim = c->bAnimation; rev = c->bRevAuthor;
        }
        // An explicit bold bit outranks the weight. Otherwise the weight only decides bold on or
        // off, and the number itself is not kept: 650 ends as FW_BOLD, 500 as FW_NORMAL.
        if ((Mask & CFM_WEIGHT) && !(Mask & CFM_BOLD)) {
            if (weight >= FW_SEMIBOLD) F.Effects |= CFE_BOLD;
            else F.Effects &= ~CFE_BOLD;
        }
        if (Mask & CFM_SPACING) F.Spacing = spacing;
        if (Mask & CFM_BACKCOLOR) {
            if (base->dwEffects & CFE_AUTOBACKCOLOR) {
                F.Effects |= CFE_AUTOBACKCOLOR;
                F.BackColor = 0;
            } else {
                F.Effects &= ~CFE_AUTOBACKCOLOR;
                F.BackColor = back & 0xFFFFFF;
            }
        }
        if (Mask & CFM_LCID) F.Lcid = lcid;
        if (Mask & CFM_STYLE) F.Style = style;
        if (Mask & CFM_KERNING) F.Kerning = kerning;
        if (Mask & CFM_UNDERLINETYPE) {
            // Types beyond the wave become the wave. A real type turns underlining on even if the
            // record's effects left it off, while type none turns it off only when CFM_UNDERLINE
            // did not already decide.
            F.UnderlineType = std::min<BYTE>(ul, CFU_UNDERLINEWAVE);
            if (F.UnderlineType != CFU_UNDERLINENONE) F.Effects |= CFE_UNDERLINE;
            else if (!(Mask & CFM_UNDERLINE)) F.Effects &= ~CFE_UNDERLINE;
        }
        if (Mask & CFM_ANIMATION) F.Animation = anim;
        if (Mask & CFM_REVAUTHOR) F.RevAuthor = rev;
    }
    // One spelling for each look: underline goes with its type, bold with its weight, and
    // only one of sub- and superscript.
    if (F.Effects & CFE_UNDERLINE) {
        // A record can switch underlining on without naming a type; it then gets the single line,
        // unless F already had another type.
        if (F.UnderlineType == CFU_UNDERLINENONE) F.UnderlineType = CFU_UNDERLINE;
    } else {
        F.UnderlineType = CFU_UNDERLINENONE;
    }
    F.Weight = (F.Effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    // Subscript wins when both are set.
    if ((F.Effects & CFE_SUBSCRIPT) && (F.Effects & CFE_SUPERSCRIPT)) F.Effects &= ~CFE_SUPERSCRIPT;
}

// Fills the record according to the cbSize the caller has set. The mask is not written, so the
// caller has to supply it.
void StoreCharFormat(const TRichCharFormat& F, void* Record) {
    auto* base = static_cast<CHARFORMATA*>(Record);
    TCharFormatKind kind;
    if (!CharFormatKind(base->cbSize, kind)) return;
    base->dwEffects = F.Effects;
    base->yHeight = F.Height;
    base->yOffset = F.Offset;
    base->crTextColor = F.TextColor;
    base->bCharSet = F.CharSet;
    base->bPitchAndFamily = F.PitchAndFamily;
    if (kind == cfkWide || kind == cfkWide2) {
        auto* w = static_cast<CHARFORMATW*>(Record);
        std::memset(w->szFaceName, 0, sizeof(w->szFaceName));
        // Stopping one short of the array leaves the last zero from the memset as terminator.
        for (size_t i = 0; i < F.Face.size() && i < LF_FACESIZE - 1; ++i) w->szFaceName[i] = F.Face[i];
    } else {
        std::memset(base->szFaceName, 0, sizeof(base->szFaceName));
        // At most 31 bytes, never half a double-byte character.
        std::u16string face = F.Face;
        std::string a = WideToAnsi(face);
        // Shortening the wide text and converting again cuts between characters, not bytes. Twenty
        // double-byte characters make 40 bytes; the loop drops five and ends at 30, as sixteen
        // would still need 32.
        while (a.size() > LF_FACESIZE - 1 && !face.empty()) {
            face.pop_back();
            a = WideToAnsi(face);
        }
        std::memcpy(base->szFaceName, a.data(), a.size());
    }
    // Generic because the ANSI and wide records name these fields alike but hold them at different
    // offsets.
    auto fill2 = [&](auto* c) {
        c->wWeight = F.Weight;
        c->sSpacing = F.Spacing;
        c->crBackColor = F.BackColor;
        c->lcid = F.Lcid;
        c->dwReserved = 0;
        c->sStyle = F.Style;
        c->wKerning = F.Kerning;
        c->bUnderlineType = F.UnderlineType;
        c->bAnimation = F.Animation;
        c->bRevAuthor = F.RevAuthor;
    };
    if (kind == cfkAnsi2) fill2(static_cast<CHARFORMAT2A*>(Record));
    if (kind == cfkWide2) fill2(static_cast<CHARFORMAT2W*>(Record));
}

// The mask bits of the properties in which A and B differ, 0 when there are none. For effects the
// differing bits are themselves the mask bits.
DWORD CharFormatDifferences(const TRichCharFormat& A, const TRichCharFormat& B) {
    DWORD m = (A.Effects ^ B.Effects) & kEffectBits2;
    // Colours are compared only when neither side is automatic; two automatic formats agree
    // whatever values they hold.
    if (((A.Effects ^ B.Effects) & CFE_AUTOCOLOR) || (!(A.Effects & CFE_AUTOCOLOR) && A.TextColor != B.TextColor))
        m |= CFM_COLOR;
    if (((A.Effects ^ B.Effects) & CFE_AUTOBACKCOLOR) ||
        (!(A.Effects & CFE_AUTOBACKCOLOR) && A.BackColor != B.BackColor))
        m |= CFM_BACKCOLOR;
    if (A.Height != B.Height) m |= CFM_SIZE;
    if (A.Offset != B.Offset) m |= CFM_OFFSET;
    if (A.CharSet != B.CharSet) m |= CFM_CHARSET;
    if (A.Face != B.Face || A.PitchAndFamily != B.PitchAndFamily) m |= CFM_FACE;
    if (A.Weight != B.Weight) m |= CFM_WEIGHT;
    if (A.Spacing != B.Spacing) m |= CFM_SPACING;
    if (A.Lcid != B.Lcid) m |= CFM_LCID;
    if (A.Style != B.Style) m |= CFM_STYLE;
    if (A.Kerning != B.Kerning) m |= CFM_KERNING;
    if (A.UnderlineType != B.UnderlineType) m |= CFM_UNDERLINETYPE;
    if (A.Animation != B.Animation) m |= CFM_ANIMATION;
    if (A.RevAuthor != B.RevAuthor) m |= CFM_REVAUTHOR;
    return m;
}

bool ParaFormatSizeKnown(UINT CbSize) { return CbSize == sizeof(PARAFORMAT) || CbSize == sizeof(PARAFORMAT2); }

DWORD ParaFormatMaskFor(UINT CbSize) {
    // PFM_OFFSETINDENT is a way of changing the start indent, not a property of a paragraph, so it
    // is left out of what a record can report.
    if (CbSize == sizeof(PARAFORMAT2)) return PFM_ALL2 & ~PFM_OFFSETINDENT;
    if (CbSize == sizeof(PARAFORMAT)) return PFM_ALL & ~PFM_OFFSETINDENT;
    return 0;
}

// Merges the masked fields of R into F. CbSize is the size of the caller's real record; fields
// past a plain PARAFORMAT are read only when it is a PARAFORMAT2.
void ApplyParaFormat(TRichParaFormat& F, const PARAFORMAT2& R, DWORD Mask, UINT CbSize) {
    if (!ParaFormatSizeKnown(CbSize)) return;
    // An absolute indent wins over a relative one. Relative, an indent of 720 with dxStartIndent
    // of -360 becomes 360.
    if (Mask & PFM_STARTINDENT) F.StartIndent = std::clamp<LONG>(R.dxStartIndent, -0x7FFFFF, 0x7FFFFF);
    else if (Mask & PFM_OFFSETINDENT) F.StartIndent = std::clamp<LONG>(F.StartIndent + R.dxStartIndent, -0x7FFFFF, 0x7FFFFF);
    if (Mask & PFM_RIGHTINDENT) F.RightIndent = std::clamp<LONG>(R.dxRightIndent, -0x7FFFFF, 0x7FFFFF);
    if (Mask & PFM_OFFSET) F.Offset = std::clamp<LONG>(R.dxOffset, -0x7FFFFF, 0x7FFFFF);
    // An alignment or numbering out of range is ignored and the old value stays, unlike the
    // measures, which are clamped.
    if ((Mask & PFM_ALIGNMENT) && R.wAlignment >= PFA_LEFT && R.wAlignment <= PFA_JUSTIFY) F.Alignment = R.wAlignment;
    if (Mask & PFM_TABSTOPS) {
        F.TabCount = std::clamp<SHORT>(R.cTabCount, 0, MAX_TAB_STOPS);
        // Clearing the unused slots matters because ParaFormatDifferences compares the whole
        // array, so leftovers would show up as a difference in tabs.
        for (int i = 0; i < MAX_TAB_STOPS; ++i) F.Tabs[i] = i < F.TabCount ? R.rgxTabs[i] : 0;
    }
    if ((Mask & PFM_NUMBERING) && R.wNumbering <= PFN_UCROMAN) F.Numbering = R.wNumbering;
    // The table row flag is the one effect taken from the record; F's other effect bits stay.
    if (Mask & PFM_TABLE) F.Effects = WORD((F.Effects & ~PFE_TABLEROW) | (R.wEffects & PFE_TABLEROW));
    if (CbSize < sizeof(PARAFORMAT2)) return;
    if (Mask & PFM_SPACEBEFORE) F.SpaceBefore = std::clamp<LONG>(R.dySpaceBefore, 0, 0x7FFFFF);
    if (Mask & PFM_SPACEAFTER) F.SpaceAfter = std::clamp<LONG>(R.dySpaceAfter, 0, 0x7FFFFF);
    if (Mask & PFM_LINESPACING) {
        // The value and its rule share one mask bit and change together, since the rule decides
        // how the value is read.
        F.LineSpacing = std::clamp<LONG>(R.dyLineSpacing, 0, 0x7FFFFF);
        F.LineSpacingRule = std::min<BYTE>(R.bLineSpacingRule, 5);
    }
    if (Mask & PFM_STYLE) F.Style = R.sStyle;
    if (Mask & PFM_OUTLINELEVEL) F.OutlineLevel = R.bOutlineLevel;
    if (Mask & PFM_SHADING) {
        F.ShadingWeight = R.wShadingWeight;
        F.ShadingStyle = R.wShadingStyle;
    }
    if (Mask & PFM_NUMBERINGSTYLE) F.NumberingStyle = R.wNumberingStyle;
    if (Mask & PFM_NUMBERINGTAB) F.NumberingTab = R.wNumberingTab;
    if (Mask & PFM_NUMBERINGSTART) F.NumberingStart = R.wNumberingStart;
    if (Mask & PFM_BORDER) {
        F.BorderSpace = R.wBorderSpace;
        F.BorderWidth = R.wBorderWidth;
        F.Borders = R.wBorders;
    }
}

// Writes F out as far as CbSize reaches. Neither the size nor the mask field of R is touched.
void StoreParaFormat(const TRichParaFormat& F, PARAFORMAT2& R, UINT CbSize) {
    if (!ParaFormatSizeKnown(CbSize)) return;
    R.wNumbering = F.Numbering;
    R.wEffects = F.Effects;
    R.dxStartIndent = F.StartIndent;
    R.dxRightIndent = F.RightIndent;
    R.dxOffset = F.Offset;
    R.wAlignment = F.Alignment;
    R.cTabCount = F.TabCount;
    std::memcpy(R.rgxTabs, F.Tabs, sizeof(R.rgxTabs));
    if (CbSize < sizeof(PARAFORMAT2)) return;
    R.dySpaceBefore = F.SpaceBefore;
    R.dySpaceAfter = F.SpaceAfter;
    R.dyLineSpacing = F.LineSpacing;
    R.sStyle = F.Style;
    R.bLineSpacingRule = F.LineSpacingRule;
    R.bOutlineLevel = F.OutlineLevel;
    R.wShadingWeight = F.ShadingWeight;
    R.wShadingStyle = F.ShadingStyle;
    R.wNumberingStart = F.NumberingStart;
    R.wNumberingStyle = F.NumberingStyle;
    R.wNumberingTab = F.NumberingTab;
    R.wBorderSpace = F.BorderSpace;
    R.wBorderWidth = F.BorderWidth;
    R.wBorders = F.Borders;
}

// Fields that share a mask bit, such as the three of a border, are compared together, so a change
// in one reports the whole group.
DWORD ParaFormatDifferences(const TRichParaFormat& A, const TRichParaFormat& B) {
    DWORD m = 0;
    if (A.StartIndent != B.StartIndent) m |= PFM_STARTINDENT;
    if (A.RightIndent != B.RightIndent) m |= PFM_RIGHTINDENT;
    if (A.Offset != B.Offset) m |= PFM_OFFSET;
    if (A.Alignment != B.Alignment) m |= PFM_ALIGNMENT;
    if (A.TabCount != B.TabCount || !std::equal(A.Tabs, A.Tabs + MAX_TAB_STOPS, B.Tabs)) m |= PFM_TABSTOPS;
    if (A.Numbering != B.Numbering) m |= PFM_NUMBERING;
    if ((A.Effects ^ B.Effects) & PFE_TABLEROW) m |= PFM_TABLEROW;
    if (A.SpaceBefore != B.SpaceBefore) m |= PFM_SPACEBEFORE;
    if (A.SpaceAfter != B.SpaceAfter) m |= PFM_SPACEAFTER;
    if (A.LineSpacing != B.LineSpacing || A.LineSpacingRule != B.LineSpacingRule) m |= PFM_LINESPACING;
    if (A.Style != B.Style) m |= PFM_STYLE;
    if (A.OutlineLevel != B.OutlineLevel) m |= PFM_OUTLINELEVEL;
    if (A.ShadingWeight != B.ShadingWeight || A.ShadingStyle != B.ShadingStyle) m |= PFM_SHADING;
    if (A.NumberingStart != B.NumberingStart) m |= PFM_NUMBERINGSTART;
    if (A.NumberingStyle != B.NumberingStyle) m |= PFM_NUMBERINGSTYLE;
    if (A.NumberingTab != B.NumberingTab) m |= PFM_NUMBERINGTAB;
    if (A.BorderSpace != B.BorderSpace || A.BorderWidth != B.BorderWidth || A.Borders != B.Borders) m |= PFM_BORDER;
    return m;
}

namespace {

// Takes the largest value that still fits, over and over, so the table must stay in descending
// order with digits in step. 1994 gives m, cm, xc, iv. Numbers outside 1 to 3999 become a question
// mark.
std::u16string Roman(int N, bool Upper) {
    static const int values[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
    static const char* digits[] = {"m", "cm", "d", "cd", "c", "xc", "l", "xl", "x", "ix", "v", "iv", "i"};
    if (N <= 0 || N > 3999) return u"?";
    std::u16string s;
    for (int i = 0; i < 13; ++i)
        while (N >= values[i]) {
            for (const char* p = digits[i]; *p; ++p) s.push_back(char16_t(Upper ? *p - 'a' + 'A' : *p));
            N -= values[i];
        }
    return s;
}

// After z the letter is repeated rather than combined: 26 is z, 27 is aa, 28 is bb, 53 is aaa. The
// length stops at 64 letters.
std::u16string Letters(int N, bool Upper) {
    if (N <= 0) return u"?";
    char16_t c = char16_t((Upper ? u'A' : u'a') + (N - 1) % 26);
    return std::u16string(size_t(std::min((N - 1) / 26 + 1, 64)), c);
}

}  // namespace

// N is the number to show; NumberingStart is not added here. An empty result means no label.
std::u16string NumberingLabel(const TRichParaFormat& F, int N) {
    std::u16string body;
    switch (F.Numbering) {
        case 0: return {};
        // A bullet returns at once, so the numbering style has no effect on it.
        case PFN_BULLET: return u"\u2022";
        case PFN_ARABIC: {
            std::string d = std::to_string(N);
            body.assign(d.begin(), d.end());
            break;
        }
        case PFN_LCLETTER: body = Letters(N, false); break;
        case PFN_UCLETTER: body = Letters(N, true); break;
        case PFN_LCROMAN: body = Roman(N, false); break;
        case PFN_UCROMAN: body = Roman(N, true); break;
        default: return {};
    }
    // Only the high byte selects the punctuation. Number 4 in lower-case Roman gives (iv) with
    // PFNS_PARENS and iv. with PFNS_PERIOD; a style not listed gives iv) instead.
    switch (F.NumberingStyle & 0xFF00) {
        case PFNS_PARENS: return u"(" + body + u")";
        case PFNS_PERIOD: return body + u".";
        case PFNS_PLAIN: return body;
        case PFNS_NONUMBER: return {};
        default: return body + u")";
    }
}

}  // namespace tarvex
