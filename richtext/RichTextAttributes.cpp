// Character and paragraph format objects: each getter asks the window for the current
// format, each setter sends a record whose mask names only what changes.
#include <algorithm>
#include <cstring>

#include "RyxRichEdit.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

// --- Character formats --------------------------------------------------------------------

TRyxTextAttributes::TRyxTextAttributes(TRyxCustomRichEdit* AOwner, TRxAttributeType AttributeType)
    : RichEdit(AOwner), FType(AttributeType) {}

// The scope is passed for reads and writes alike. SCF_WORD widens a write to the word around the
// caret when nothing is selected; it has to be combined with SCF_SELECTION.
WPARAM TRyxTextAttributes::Scf() const {
    switch (FType) {
        case atDefaultText: return SCF_DEFAULT;
        case atSelected: return SCF_SELECTION;
        default: return SCF_WORD | SCF_SELECTION;
    }
}

// Zeroing leaves dwMask empty and all effects off, so a setter has to name its mask after this
// call, and an effect it masks but does not set is switched off.
void TRyxTextAttributes::InitFormat(CHARFORMAT2A& Format) const {
    std::memset(&Format, 0, sizeof(Format));
    // The old library's record is the short one: a longer size would write past it.
    Format.cbSize = RichEditVersion >= 2 ? sizeof(CHARFORMAT2A) : sizeof(CHARFORMATA);
}

// Does not create a window. Without one the record stays zeroed, and the getters built on it
// answer from zeros: size 0, an empty face name, no styles.
void TRyxTextAttributes::GetAttributes(CHARFORMAT2A& Format) const {
    InitFormat(Format);
    if (RichEdit->HandleAllocated()) SendMessage(RichEdit->GetHandle(), EM_GETCHARFORMAT, Scf(), LPARAM(&Format));
}

// Without a window the change is dropped, not stored for later. The paragraph counterpart differs:
// it creates the window first.
void TRyxTextAttributes::SetAttributes(CHARFORMAT2A& Format) {
    if (RichEdit->HandleAllocated()) SendMessage(RichEdit->GetHandle(), EM_SETCHARFORMAT, Scf(), LPARAM(&Format));
}

BYTE TRyxTextAttributes::GetCharset() {
    CHARFORMAT2A f;
    GetAttributes(f);
    return f.bCharSet;
}

void TRyxTextAttributes::SetCharset(BYTE Value) {
    CHARFORMAT2A f;
    InitFormat(f);
    f.dwMask = CFM_CHARSET;
    f.bCharSet = Value;
    SetAttributes(f);
}

TColor TRyxTextAttributes::GetColor() {
    CHARFORMAT2A f;
    GetAttributes(f);
    // An automatic colour comes back as an effect bit and not as an RGB value, so the bit has to
    // be tested before crTextColor is used.
    return (f.dwEffects & CFE_AUTOCOLOR) ? clWindowText : TColor(f.crTextColor);
}

void TRyxTextAttributes::SetColor(TColor Value) {
    CHARFORMAT2A f;
    InitFormat(f);
    f.dwMask = CFM_COLOR;
    // Both names for the default colour become the automatic effect, so the text follows the
    // system setting. In the other branch dwEffects stays 0 under CFM_COLOR, which ends the
    // automatic colour, and ColorToRGB turns system colour codes into plain RGB.
    if (Value == clWindowText || Value == clDefault) f.dwEffects = CFE_AUTOCOLOR;
    else f.crTextColor = ColorToRGB(Value);
    SetAttributes(f);
}

TColor TRyxTextAttributes::GetBackColor() {
    // The short record used before version 2 has no background field, so the window colour is the
    // answer there.
    if (RichEditVersion < 2) return clWindow;
    CHARFORMAT2A f;
    GetAttributes(f);
    return (f.dwEffects & CFE_AUTOBACKCOLOR) ? clWindow : TColor(f.crBackColor);
}

void TRyxTextAttributes::SetBackColor(TColor Value) {
    if (RichEditVersion < 2) return;
    CHARFORMAT2A f;
    InitFormat(f);
    f.dwMask = CFM_BACKCOLOR;
    if (Value == clWindow || Value == clDefault) f.dwEffects = CFE_AUTOBACKCOLOR;
    else f.crBackColor = ColorToRGB(Value);
    SetAttributes(f);
}

WideString TRyxTextAttributes::GetName() {
    CHARFORMAT2A f;
    GetAttributes(f);
    // The length is bounded because a name that fills the whole field need not end in a NUL.
    return AnsiToWide(std::string_view(f.szFaceName, strnlen(f.szFaceName, LF_FACESIZE)));
}

namespace {

// A face name as ANSI in at most 31 bytes and a NUL, never cutting a double-byte character.
void PutFaceName(char* Out, const WideString& Name) {
    std::u16string n = Name;
    std::string a = WideToAnsi(n);
    // Whole UTF-16 units are dropped and the rest converted again, so the cut falls between
    // characters. Twenty double-byte characters make 40 bytes; five are dropped, leaving 15
    // characters in 30 bytes.
    while (a.size() > LF_FACESIZE - 1 && !n.empty()) {
        n.pop_back();
        a = WideToAnsi(n);
    }
    // At most 31 of the 32 bytes are copied afterwards, so the last one stays as the NUL.
    std::memset(Out, 0, LF_FACESIZE);
    std::memcpy(Out, a.data(), a.size());
}

}  // namespace

void TRyxTextAttributes::SetName(const WideString& Value) {
    CHARFORMAT2A f;
    InitFormat(f);
    f.dwMask = CFM_FACE;
    PutFaceName(f.szFaceName, Value);
    SetAttributes(f);
}

// The control keeps heights in twips, 20 to a point. The division drops fractions: 210 twips, or
// 10.5 points, reads as 10.
int TRyxTextAttributes::GetSize() {
    CHARFORMAT2A f;
    GetAttributes(f);
    return f.yHeight / 20;
}

void TRyxTextAttributes::SetSize(int Value) {
    CHARFORMAT2A f;
    InitFormat(f);
    f.dwMask = CFM_SIZE;
    f.yHeight = Value * 20;
    SetAttributes(f);
}

// Pixels are derived from whole points, so at 96 pixels per inch 12 points give 16. The way back
// rounds too: a height of 15 becomes 11 points (11.25 rounded) and then reads as 15 again.
int TRyxTextAttributes::GetHeight() { return MulDiv(GetSize(), RichEdit->GetScreenLogPixels(), 72); }
void TRyxTextAttributes::SetHeight(int Value) { SetSize(MulDiv(Value, 72, RichEdit->GetScreenLogPixels())); }

int TRyxTextAttributes::GetOffset() {
    CHARFORMAT2A f;
    GetAttributes(f);
    return f.yOffset / 20;
}

// The offset is in points from the baseline: positive raises the text, negative lowers it.
void TRyxTextAttributes::SetOffset(int Value) {
    CHARFORMAT2A f;
    InitFormat(f);
    f.dwMask = CFM_OFFSET;
    f.yOffset = Value * 20;
    SetAttributes(f);
}

// The mask is not looked at, so for a selection of mixed styles this alone cannot tell set from
// partly set; GetConsistentAttributes can.
TFontStyles TRyxTextAttributes::GetStyle() {
    CHARFORMAT2A f;
    GetAttributes(f);
    TFontStyles s;
    if (f.dwEffects & CFE_BOLD) s.Include(fsBold);
    if (f.dwEffects & CFE_ITALIC) s.Include(fsItalic);
    if (f.dwEffects & CFE_UNDERLINE) s.Include(fsUnderline);
    if (f.dwEffects & CFE_STRIKEOUT) s.Include(fsStrikeOut);
    return s;
}

void TRyxTextAttributes::SetStyle(TFontStyles Value) {
    CHARFORMAT2A f;
    InitFormat(f);
    // All four styles are masked whatever Value holds, so those absent from it are cleared:
    // passing only fsBold also removes italic, underline and strikeout.
    f.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    if (Value.Contains(fsBold)) f.dwEffects |= CFE_BOLD;
    if (Value.Contains(fsItalic)) f.dwEffects |= CFE_ITALIC;
    if (Value.Contains(fsUnderline)) f.dwEffects |= CFE_UNDERLINE;
    if (Value.Contains(fsStrikeOut)) f.dwEffects |= CFE_STRIKEOUT;
    SetAttributes(f);
}

TFontPitch TRyxTextAttributes::GetPitch() {
    CHARFORMAT2A f;
    GetAttributes(f);
    // The low two bits hold the pitch; the bits above them hold the font family and must be masked
    // off.
    switch (f.bPitchAndFamily & 3) {
        case FIXED_PITCH: return fpFixed;
        case VARIABLE_PITCH: return fpVariable;
        default: return fpDefault;
    }
}

void TRyxTextAttributes::SetPitch(TFontPitch Value) {
    // The pitch travels with the face name (AssignFont): a mask of its own does not exist.
    CHARFORMAT2A f;
    InitFormat(f);
    f.bPitchAndFamily = Value == fpVariable ? VARIABLE_PITCH : Value == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
    SetAttributes(f);
}

// Switching off sends the same mask with no effect bits, which is how the control is told to clear
// an attribute. Below MinVersion nothing is sent, since the old control does not know the
// attribute.
void TRyxTextAttributes::SetEffect(DWORD Mask, DWORD Effect, bool On, int MinVersion) {
    if (RichEditVersion < MinVersion) return;
    CHARFORMAT2A f;
    InitFormat(f);
    f.dwMask = Mask;
    f.dwEffects = On ? Effect : 0;
    SetAttributes(f);
}

bool TRyxTextAttributes::GetProtected() {
    CHARFORMAT2A f;
    GetAttributes(f);
    return f.dwEffects & CFE_PROTECTED;
}
void TRyxTextAttributes::SetProtected(bool Value) { SetEffect(CFM_PROTECTED, CFE_PROTECTED, Value, 1); }

bool TRyxTextAttributes::GetLink() {
    if (RichEditVersion < 2) return false;
    CHARFORMAT2A f;
    GetAttributes(f);
    return f.dwEffects & CFE_LINK;
}
void TRyxTextAttributes::SetLink(bool Value) { SetEffect(CFM_LINK, CFE_LINK, Value, 2); }

bool TRyxTextAttributes::GetHidden() {
    if (RichEditVersion < 2) return false;
    CHARFORMAT2A f;
    GetAttributes(f);
    return f.dwEffects & CFE_HIDDEN;
}
void TRyxTextAttributes::SetHidden(bool Value) { SetEffect(CFM_HIDDEN, CFE_HIDDEN, Value, 2); }

bool TRyxTextAttributes::GetDisabled() {
    if (RichEditVersion < 2) return false;
    CHARFORMAT2A f;
    GetAttributes(f);
    return f.dwEffects & CFE_DISABLED;
}
void TRyxTextAttributes::SetDisabled(bool Value) { SetEffect(CFM_DISABLED, CFE_DISABLED, Value, 2); }

BYTE TRyxTextAttributes::GetRevAuthorIndex() {
    CHARFORMAT2A f;
    GetAttributes(f);
    return f.bRevAuthor;
}

void TRyxTextAttributes::SetRevAuthorIndex(BYTE Value) {
    if (RichEditVersion < 2) return;
    CHARFORMAT2A f;
    InitFormat(f);
    f.dwMask = CFM_REVAUTHOR;
    f.bRevAuthor = Value;
    SetAttributes(f);
}

TSubscriptStyle TRyxTextAttributes::GetSubscriptStyle() {
    if (RichEditVersion < 2) return ssNone;
    CHARFORMAT2A f;
    GetAttributes(f);
    if (f.dwEffects & CFE_SUBSCRIPT) return ssSubscript;
    if (f.dwEffects & CFE_SUPERSCRIPT) return ssSuperscript;
    return ssNone;
}

// Both bits are masked, so choosing one position clears the other, and ssNone clears both.
void TRyxTextAttributes::SetSubscriptStyle(TSubscriptStyle Value) {
    if (RichEditVersion < 2) return;
    CHARFORMAT2A f;
    InitFormat(f);
    f.dwMask = CFM_SUBSCRIPT | CFM_SUPERSCRIPT;
    f.dwEffects = Value == ssSubscript ? CFE_SUBSCRIPT : Value == ssSuperscript ? CFE_SUPERSCRIPT : 0;
    SetAttributes(f);
}

TUnderlineType TRyxTextAttributes::GetUnderlineType() {
    if (RichEditVersion < 2) return utNone;
    CHARFORMAT2A f;
    GetAttributes(f);
    // The type counts only when the text is underlined and the control reported the type as valid.
    // Kinds beyond the last enum value are reported as utWave, so the cast stays in range.
    if ((f.dwEffects & CFE_UNDERLINE) && (f.dwMask & CFM_UNDERLINETYPE))
        return TUnderlineType(std::min<int>(f.bUnderlineType, utWave));
    return utNone;
}

void TRyxTextAttributes::SetUnderlineType(TUnderlineType Value) {
    if (RichEditVersion < 2) return;
    CHARFORMAT2A f;
    InitFormat(f);
    // The type and the plain underline effect are sent together: utNone leaves the effect bit at 0
    // and so removes the underline, and any other type switches it on.
    f.dwMask = CFM_UNDERLINETYPE | CFM_UNDERLINE;
    f.bUnderlineType = BYTE(Value);
    if (Value != utNone) f.dwEffects |= CFE_UNDERLINE;
    SetAttributes(f);
}

// Relies on the control clearing a bit in the returned mask when the attribute varies within the
// selection. The default format has no selection to compare, so it gives the empty set, as does a
// control without a window.
TRxConsistentAttributes TRyxTextAttributes::GetConsistentAttributes() {
    TRxConsistentAttributes r;
    if (!RichEdit->HandleAllocated() || FType == atDefaultText) return r;
    CHARFORMAT2A f;
    GetAttributes(f);
    DWORD m = f.dwMask;
    static const std::pair<DWORD, TRxConsistentAttribute> v1[] = {
        {CFM_BOLD, caBold}, {CFM_COLOR, caColor}, {CFM_FACE, caFace}, {CFM_ITALIC, caItalic}, {CFM_SIZE, caSize},
        {CFM_STRIKEOUT, caStrikeOut}, {CFM_UNDERLINE, caUnderline}, {CFM_PROTECTED, caProtected},
        {CFM_OFFSET, caOffset}, {CFM_HIDDEN, caHidden}};
    // These attributes are reported only from version 2 on. For the subscript pair one of the two
    // bits is enough.
    static const std::pair<DWORD, TRxConsistentAttribute> v2[] = {
        {CFM_LINK, caLink}, {CFM_BACKCOLOR, caBackColor}, {CFM_DISABLED, caDisabled}, {CFM_WEIGHT, caWeight},
        {CFM_SUBSCRIPT | CFM_SUPERSCRIPT, caSubscript}, {CFM_REVAUTHOR, caRevAuthor}};
    for (auto [bit, a] : v1)
        if (m & bit) r.Include(a);
    if (RichEditVersion >= 2)
        for (auto [bit, a] : v2)
            if (m & bit) r.Include(a);
    return r;
}

// Everything goes into one record and one message, so the text changes in a single step. Size,
// colour and styles follow the same conversions as the separate setters.
void TRyxTextAttributes::AssignFont(TFont* Font) {
    CHARFORMAT2A f;
    InitFormat(f);
    f.bPitchAndFamily = Font->GetPitch() == fpVariable ? VARIABLE_PITCH : Font->GetPitch() == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
    f.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    f.yHeight = Font->GetSize() * 20;
    TFontStyles s = Font->GetStyle();
    if (s.Contains(fsBold)) f.dwEffects |= CFE_BOLD;
    if (s.Contains(fsItalic)) f.dwEffects |= CFE_ITALIC;
    if (s.Contains(fsUnderline)) f.dwEffects |= CFE_UNDERLINE;
    if (s.Contains(fsStrikeOut)) f.dwEffects |= CFE_STRIKEOUT;
    PutFaceName(f.szFaceName, Font->GetName());
    TColor c = Font->GetColor();
    if (c == clWindowText || c == clDefault) f.dwEffects |= CFE_AUTOCOLOR;
    else f.crTextColor = ColorToRGB(c);
    f.dwMask |= CFM_CHARSET;
    f.bCharSet = Font->GetCharset();
    LOGFONTW lf{};
    // The weight exists only in the long record, and is sent only when the font handle yields a
    // complete LOGFONTW. Otherwise the bold effect alone decides how heavy the text is.
    if (f.cbSize == sizeof(CHARFORMAT2A) && GetObject(Font->GetHandle(), sizeof(lf), &lf) == sizeof(lf)) {
        f.dwMask |= CFM_WEIGHT;
        f.wWeight = WORD(lf.lfWeight);
    }
    SetAttributes(f);
}

void TRyxTextAttributes::Assign(TPersistent* Source) {
    if (auto* font = dynamic_cast<TFont*>(Source)) {
        AssignFont(font);
        return;
    }
    if (auto* other = dynamic_cast<TRyxTextAttributes*>(Source)) {
        CHARFORMAT2A f;
        // The record goes over with the mask the read returned, so attributes that vary in the
        // source selection are left alone in the target. A source without a window gives an empty
        // mask, and nothing changes.
        other->GetAttributes(f);
        SetAttributes(f);
        return;
    }
    TPersistent::Assign(Source);
}

// The font is filled through the getters, so it receives whole points, and an automatic colour
// arrives as clWindowText. Other destinations go to the base class.
void TRyxTextAttributes::AssignTo(TPersistent* Dest) {
    if (auto* font = dynamic_cast<TFont*>(Dest)) {
        font->SetColor(GetColor());
        font->SetName(GetName());
        font->SetCharset(GetCharset());
        font->SetStyle(GetStyle());
        font->SetSize(GetSize());
        font->SetPitch(GetPitch());
        return;
    }
    TPersistent::AssignTo(Dest);
}

// --- Paragraph formats --------------------------------------------------------------------------

TRyxParaAttributes::TRyxParaAttributes(TRyxCustomRichEdit* AOwner) : RichEdit(AOwner) {}

// As with characters, the size tells the control which record it gets, and the zeroed rest means
// that fields it does not fill read as 0.
void TRyxParaAttributes::InitPara(PARAFORMAT2& Paragraph) const {
    std::memset(&Paragraph, 0, sizeof(Paragraph));
    Paragraph.cbSize = RichEditVersion >= 2 ? sizeof(PARAFORMAT2) : sizeof(PARAFORMAT);
}

void TRyxParaAttributes::GetAttributes(PARAFORMAT2& Paragraph) const {
    InitPara(Paragraph);
    if (RichEdit->HandleAllocated()) SendMessage(RichEdit->GetHandle(), EM_GETPARAFORMAT, 0, LPARAM(&Paragraph));
}

void TRyxParaAttributes::SetAttributes(PARAFORMAT2& Paragraph) {
    // The window is created here if need be, so a paragraph setting made early is not lost.
    RichEdit->HandleNeeded();
    // In a right-to-left control left and right change places, so PFA_LEFT is sent as PFA_RIGHT;
    // centred and justified pass unchanged.
    if (RichEdit->UseRightToLeftAlignment()) {
        if (Paragraph.wAlignment == PFA_LEFT) Paragraph.wAlignment = PFA_RIGHT;
        else if (Paragraph.wAlignment == PFA_RIGHT) Paragraph.wAlignment = PFA_LEFT;
    }
    SendMessage(RichEdit->GetHandle(), EM_SETPARAFORMAT, 0, LPARAM(&Paragraph));
}

// The shared path of the paragraph setters. ReadFirst is needed when one mask bit covers several
// fields: the control takes them all, so those Fill does not touch must hold their current values.
// The mask is set after the read, replacing the one the control returned.
void TRyxParaAttributes::SetOne(DWORD Mask, const std::function<void(PARAFORMAT2&)>& Fill, int MinVersion, bool ReadFirst) {
    if (RichEditVersion < MinVersion) return;
    PARAFORMAT2 p;
    if (ReadFirst) GetAttributes(p);
    else InitPara(p);
    p.dwMask = Mask;
    Fill(p);
    SetAttributes(p);
}

TParaAlignment TRyxParaAttributes::GetAlignment() {
    PARAFORMAT2 p;
    GetAttributes(p);
    // The control counts alignments from 1 and the enum from 0: PFA_LEFT, 1, becomes 0. The clamp
    // also turns the 0 of an unfilled record into the first value.
    return TParaAlignment(std::clamp(int(p.wAlignment) - 1, 0, 3));
}
void TRyxParaAttributes::SetAlignment(TParaAlignment Value) {
    SetOne(PFM_ALIGNMENT, [&](PARAFORMAT2& p) { p.wAlignment = WORD(Value + 1); }, 1);
}

// Paragraph distances are twips as well: 720 in the record reads as 36 points.
int TRyxParaAttributes::GetFirstIndent() {
    PARAFORMAT2 p;
    GetAttributes(p);
    return p.dxStartIndent / 20;
}
void TRyxParaAttributes::SetFirstIndent(int Value) {
    SetOne(PFM_STARTINDENT, [&](PARAFORMAT2& p) { p.dxStartIndent = Value * 20; }, 1);
}

// PFM_OFFSET concerns the second and later lines and is measured from the first line's indent, so
// this is a hanging indent and not a distance from the margin.
int TRyxParaAttributes::GetLeftIndent() {
    PARAFORMAT2 p;
    GetAttributes(p);
    return p.dxOffset / 20;
}
void TRyxParaAttributes::SetLeftIndent(int Value) {
    SetOne(PFM_OFFSET, [&](PARAFORMAT2& p) { p.dxOffset = Value * 20; }, 1);
}

int TRyxParaAttributes::GetRightIndent() {
    PARAFORMAT2 p;
    GetAttributes(p);
    return p.dxRightIndent / 20;
}
void TRyxParaAttributes::SetRightIndent(int Value) {
    SetOne(PFM_RIGHTINDENT, [&](PARAFORMAT2& p) { p.dxRightIndent = Value * 20; }, 1);
}

TRxNumbering TRyxParaAttributes::GetNumbering() {
    PARAFORMAT2 p;
    GetAttributes(p);
    // The old control knows only bullets, so any numbering it reports counts as one.
    if (RichEditVersion < 2 && p.wNumbering != 0) return nsBullet;
    return TRxNumbering(std::min<int>(p.wNumbering, nsUpCaseRoman));
}

void TRyxParaAttributes::SetNumbering(TRxNumbering Value) {
    if (RichEditVersion < 2 && Value != nsNone) Value = nsBullet;
    // The indent makes room for the bullet or number and is set before it. An indent of 4 points
    // is raised to 10, one of 24 is kept, and nsNone takes it back to 0 whatever it was.
    if (Value == nsNone) SetLeftIndent(0);
    else if (GetLeftIndent() < 10) SetLeftIndent(10);
    SetOne(PFM_NUMBERING, [&](PARAFORMAT2& p) { p.wNumbering = WORD(Value); }, 1);
}

TRxNumberingStyle TRyxParaAttributes::GetNumberingStyle() {
    if (RichEditVersion < 2) return nsSimple;
    PARAFORMAT2 p;
    GetAttributes(p);
    // The style sits in the high byte, so the low byte is masked off before comparing.
    switch (p.wNumberingStyle & 0xFF00) {
        case PFNS_PAREN: return nsParenthesis;
        case PFNS_PERIOD: return nsPeriod;
        case PFNS_PARENS: return nsEnclosed;
        default: return nsSimple;
    }
}

void TRyxParaAttributes::SetNumberingStyle(TRxNumberingStyle Value) {
    // Indexed by the enum value, so the order must follow its declaration; a new style needs an
    // entry here and a case in the getter.
    static const WORD codes[] = {PFNS_PAREN, PFNS_PERIOD, PFNS_PARENS, PFNS_PLAIN};
    SetOne(PFM_NUMBERINGSTYLE, [&](PARAFORMAT2& p) { p.wNumberingStyle = codes[Value]; }, 2);
}

// The short record ends before this field, so with the old control it keeps its zero and the
// result is 0. The same goes for the spacing getters below.
int TRyxParaAttributes::GetNumberingTab() {
    PARAFORMAT2 p;
    GetAttributes(p);
    return p.wNumberingTab / 20;
}
void TRyxParaAttributes::SetNumberingTab(int Value) {
    // The field has 16 bits, so the largest tab it can hold is 3276 points, or 65520 twips.
    SetOne(PFM_NUMBERINGTAB, [&](PARAFORMAT2& p) { p.wNumberingTab = WORD(Value * 20); }, 2);
}

int TRyxParaAttributes::GetSpaceBefore() {
    PARAFORMAT2 p;
    GetAttributes(p);
    return p.dySpaceBefore / 20;
}
void TRyxParaAttributes::SetSpaceBefore(int Value) {
    SetOne(PFM_SPACEBEFORE, [&](PARAFORMAT2& p) { p.dySpaceBefore = Value * 20; }, 2);
}

int TRyxParaAttributes::GetSpaceAfter() {
    PARAFORMAT2 p;
    GetAttributes(p);
    return p.dySpaceAfter / 20;
}
void TRyxParaAttributes::SetSpaceAfter(int Value) {
    SetOne(PFM_SPACEAFTER, [&](PARAFORMAT2& p) { p.dySpaceAfter = Value * 20; }, 2);
}

// Under the multiple-line rule the control counts twentieths of a line instead of twips, so a
// stored 40 reads as 2 lines.
int TRyxParaAttributes::GetLineSpacing() {
    PARAFORMAT2 p;
    GetAttributes(p);
    return p.dyLineSpacing / 20;
}
void TRyxParaAttributes::SetLineSpacing(int Value) {
    // One mask bit covers both the distance and its rule. Reading first keeps the rule here, and
    // keeps the distance in SetLineSpacingRule.
    SetOne(PFM_LINESPACING, [&](PARAFORMAT2& p) { p.dyLineSpacing = Value * 20; }, 2, true);
}

TLineSpacingRule TRyxParaAttributes::GetLineSpacingRule() {
    PARAFORMAT2 p;
    GetAttributes(p);
    return TLineSpacingRule(std::min<int>(p.bLineSpacingRule, lsMultiple));
}
void TRyxParaAttributes::SetLineSpacingRule(TLineSpacingRule Value) {
    SetOne(PFM_LINESPACING, [&](PARAFORMAT2& p) { p.bLineSpacingRule = BYTE(Value); }, 2, true);
}

THeadingStyle TRyxParaAttributes::GetHeadingStyle() {
    // Styles need version 3; older controls answer 0, and the setter sends them nothing.
    if (RichEditVersion < 3) return 0;
    PARAFORMAT2 p;
    GetAttributes(p);
    return p.sStyle;
}
void TRyxParaAttributes::SetHeadingStyle(THeadingStyle Value) {
    SetOne(PFM_STYLE, [&](PARAFORMAT2& p) { p.sStyle = SHORT(Value); }, 3);
}

int TRyxParaAttributes::GetTab(int Index) {
    if (Index < 0 || Index >= MAX_TAB_STOPS) return 0;
    PARAFORMAT2 p;
    GetAttributes(p);
    return p.rgxTabs[Index] / 20;
}

void TRyxParaAttributes::SetTab(int Index, int Value) {
    if (Index < 0 || Index >= MAX_TAB_STOPS) return;
    // The stops travel as one table with its count, so the others are read first and sent back.
    // Writing index 4 when the count is 2 raises the count to 5, and entries 2 and 3 go along as
    // the read left them.
    SetOne(PFM_TABSTOPS,
           [&](PARAFORMAT2& p) {
               p.rgxTabs[Index] = Value * 20;
               if (Index >= p.cTabCount) p.cTabCount = SHORT(Index + 1);
           },
           1, true);
}

int TRyxParaAttributes::GetTabCount() {
    PARAFORMAT2 p;
    GetAttributes(p);
    return p.cTabCount;
}
void TRyxParaAttributes::SetTabCount(int Value) {
    // The stops are read first so that those within the new count survive. Lowering the count
    // drops the last ones, and the clamp keeps it within the record's array.
    SetOne(PFM_TABSTOPS, [&](PARAFORMAT2& p) { p.cTabCount = SHORT(std::clamp(Value, 0, MAX_TAB_STOPS)); }, 1, true);
}

TParaTableStyle TRyxParaAttributes::GetTableStyle() {
    if (RichEditVersion < 2) return tsNone;
    PARAFORMAT2 p;
    GetAttributes(p);
    // Two effect bits encode the table part: both mean a row, the high one alone a cell end, the
    // low one alone a cell.
    bool a = p.wEffects & 0x8000, b = p.wEffects & 0x4000;
    if (a && b) return tsTableRow;
    if (a) return tsTableCellEnd;
    if (b) return tsTableCell;
    return tsNone;
}

void TRyxParaAttributes::SetTableStyle(TParaTableStyle Value) {
    // Indexed by the enum value and the reverse of the getter's decoding. The mask is the same two
    // bits moved to the upper word, so both are rewritten and tsNone clears them.
    static const WORD effects[] = {0, 0xC000, 0x8000, 0x4000};
    SetOne(0xC0000000, [&](PARAFORMAT2& p) { p.wEffects = effects[Value]; }, 2);
}

void TRyxParaAttributes::Assign(TPersistent* Source) {
    if (auto* other = dynamic_cast<TRyxParaAttributes*>(Source)) {
        PARAFORMAT2 p;
        // The returned mask goes along, so formats that vary among the source's selected
        // paragraphs do not overwrite the target's. The target's window is created even when the
        // source has none and the mask is empty.
        other->GetAttributes(p);
        SetAttributes(p);
        return;
    }
    TPersistent::Assign(Source);
}

}  // namespace tarvex
