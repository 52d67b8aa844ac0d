// The engine's view side: paragraphs laid out for the screen, painting, scrolling, the line
// model, positions, keys, mouse, clipboard and page rendering.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "RichEditor.h"
#include "Rtf.h"
#include "../rtl/RtlMath.h"
#include "../rtl/Strings.h"
#include "../user/Caret.h"
#include "../user/Clipboard.h"
#include "../user/GlobalMemory.h"
#include "../user/Paint.h"
#include "../user/ScrollBar.h"
#include "../user/Selection.h"
#include "../user/SysColors.h"

namespace tarvex {

namespace {

// Dots per inch of the screen. The 96 set beforehand stands if the query leaves the variable
// alone, and a zero or negative answer falls back to 96 too, so the twip conversions never scale
// by zero.
int ScreenDpi() {
    int dpi = 96;
    GetScreenMetrics(nullptr, nullptr, &dpi);
    return dpi > 0 ? dpi : 96;
}

constexpr int kSelectionBar = 8;

}  // namespace

// --- Paragraph descriptions ------------------------------------------------------------------

TTextStyle TRichEditor::StyleOf(const TRichCharFormat& F) const {
    TTextStyle s;
    s.Face = F.Face;
    s.SizeTwips = F.Height;
    s.Weight = F.Weight;
    s.Italic = F.Effects & CFE_ITALIC;
    s.StrikeOut = F.Effects & CFE_STRIKEOUT;
    s.AllCaps = F.Effects & CFE_ALLCAPS;
    s.SmallCaps = F.Effects & CFE_SMALLCAPS;
    // Hidden text, links and disabled text count only from level 2 on; below that the effect bits
    // are stored but change nothing in the layout.
    s.Hidden = FLevel >= 2 && (F.Effects & CFE_HIDDEN);
    if (F.Effects & CFE_UNDERLINE) {
        static const TTextUnderline kinds[] = {tuSingle, tuSingle, tuWord, tuDouble, tuDotted, tuWave};
        // The underline type indexes the table: 0 and 1 both give a single line, 3 a double one,
        // and anything above 5 is capped to the wave so the index stays inside the array.
        s.Underline = kinds[std::min<int>(F.UnderlineType, 5)];
    }
    // CLR_INVALID marks a colour nobody chose. The link code below and in BuildParagraph tests for
    // it, so a link turns blue only if its text has no colour of its own.
    s.Color = (F.Effects & CFE_AUTOCOLOR) ? CLR_INVALID : F.TextColor;
    if (FLevel >= 2 && (F.Effects & CFE_LINK)) {
        if (s.Underline == tuNone) s.Underline = tuSingle;
        if (s.Color == CLR_INVALID) s.Color = RGB(0, 0, 255);
    }
    // This comes after the link colour on purpose: disabled text is grey even when it is a link or
    // has an explicit colour.
    if (FLevel >= 2 && (F.Effects & CFE_DISABLED)) s.Color = GetSysColor(COLOR_GRAYTEXT);
    s.BackColor = (F.Effects & CFE_AUTOBACKCOLOR) ? CLR_INVALID : F.BackColor;
    s.OffsetTwips = F.Offset;
    // If both bits are set, subscript wins.
    s.Script = (F.Effects & CFE_SUBSCRIPT) ? -1 : (F.Effects & CFE_SUPERSCRIPT) ? 1 : 0;
    s.SpacingTwips = F.Spacing;
    s.CharSet = F.CharSet;
    s.PitchAndFamily = F.PitchAndFamily;
    return s;
}

std::vector<CHARRANGE> TRichEditor::UrlRanges(int Para) const {
    std::vector<CHARRANGE> out;
    int s = FDoc.ParagraphStart(Para), e = FDoc.ParagraphEnd(Para);
    // Matching is done on an upper-case copy, which makes the prefixes case-insensitive; offsets
    // in the copy are used directly as offsets into the paragraph.
    std::u16string t = UpperCopy(std::u16string_view(FDoc.Text()).substr(size_t(s), size_t(e - s)));
    static const char16_t* prefixes[] = {u"HTTP://", u"HTTPS://", u"FTP://", u"MAILTO:", u"FILE://", u"WWW.", u"NEWS:"};
    size_t i = 0;
    while (i < t.size()) {
        size_t best = std::u16string::npos;
        // npos is the largest size_t, so taking the minimum picks the earliest prefix and leaves
        // npos only when none is found.
        for (const char16_t* p : prefixes) best = std::min(best, t.find(p, i));
        if (best == std::u16string::npos) break;
        // A prefix in the middle of a word does not start an address. Characters from 128 up are
        // replaced by 'x', both to count as letters and to keep the argument of isalnum in its
        // valid range.
        if (best > 0 && (std::isalnum(int(t[best - 1] < 128 ? t[best - 1] : 'x')) != 0)) {
            i = best + 1;
            continue;
        }
        size_t end = best;
        // The address runs up to a blank, control character, angle bracket, double quote or
        // embedded object. Characters from U+3000 up end it as well, so East Asian text written
        // directly after an address is not swallowed.
        while (end < t.size() && t[end] > u' ' && t[end] != u'<' && t[end] != u'>' && t[end] != u'"' &&
               t[end] != kObjectChar && t[end] < 0x3000)
            ++end;
        while (end > best && std::u16string_view(u".,;:!?)'").find(t[end - 1]) != std::u16string_view::npos) --end;
        if (end > best + 4) out.push_back(CHARRANGE{LONG(s + best), LONG(s + end)});
        // Going on from the end of the match keeps the ranges apart; the best + 1 guarantees
        // progress even if trimming has eaten the whole match.
        i = std::max(end, best + 1);
    }
    return out;
}

// Builds the layout's self-contained description of paragraph P: text without its end mark, runs,
// objects, indents, tabs and label. All offsets in it are relative to the paragraph start, so it
// stays valid when text before it grows or shrinks.
TTextParagraphRef TRichEditor::BuildParagraph(int P) {
    auto t = std::make_shared<TTextParagraph>();
    int s = FDoc.ParagraphStart(P), e = FDoc.ParagraphEnd(P);
    t->Text = FDoc.Text().substr(size_t(s), size_t(e - s));
    std::vector<CHARRANGE> urls;
    if (FAutoUrl && FLevel >= 2) urls = UrlRanges(P);
    // Each format run is cut wherever a detected address begins or ends. A run stores only its
    // start and lasts until the next one. With s = 10, a run from 10 to 30 and an address from 15
    // to 20, the starts pushed are 0, 5 with link style, and 10.
    FDoc.ForEachRun(s, e, [&](int a, int b, int f) {
        TTextStyle st = StyleOf(FDoc.FormatByIndex(f));
        int x = a;
        for (const CHARRANGE& u : urls) {
            // Addresses that end before the current point or begin after this run do not concern
            // it. An address that spans several format runs is handled piece by piece, keeping
            // each run's own font.
            if (u.cpMax <= x || u.cpMin >= b) continue;
            if (u.cpMin > x) t->Runs.push_back(TTextRun{x - s, st});
            TTextStyle link = st;
            if (link.Underline == tuNone) link.Underline = tuSingle;
            if (link.Color == CLR_INVALID) link.Color = RGB(0, 0, 255);
            t->Runs.push_back(TTextRun{std::max<int>(x, u.cpMin) - s, link});
            x = std::min<int>(b, u.cpMax);
        }
        if (x < b) t->Runs.push_back(TTextRun{x - s, st});
    });
    const TRichCharFormat& mark = FDoc.FormatAt(e);
    TTextStyle markStyle = StyleOf(mark);
    // The paragraph mark gets a run of its own at the end of the text. It gives an empty paragraph
    // a style, and with it a font to measure.
    t->Runs.push_back(TTextRun{e - s, markStyle});
    // The objects are sorted by position, so a binary search finds the first one in this paragraph
    // and the loop stops at the paragraph end.
    auto it = std::lower_bound(FDoc.Objects().begin(), FDoc.Objects().end(), s,
                               [](const auto& o, int v) { return o.first < v; });
    for (; it != FDoc.Objects().end() && it->first < e; ++it)
        t->Objects.push_back(TTextObject{it->first - s, it->second->WidthTwips, it->second->HeightTwips, it->second->Image()});
    const TRichParaFormat& pf = FDoc.ParaFormat(P);
    switch (pf.Alignment) {
        case PFA_RIGHT: t->Alignment = txRight; break;
        case PFA_CENTER: t->Alignment = txCenter; break;
        case PFA_JUSTIFY: t->Alignment = txJustify; break;
        default: t->Alignment = txLeft; break;
    }
    t->StartIndent = pf.StartIndent;
    t->Offset = pf.Offset;
    t->RightIndent = pf.RightIndent;
    // Only the low 24 bits of a tab stop are its position; PARAFORMAT2 keeps alignment and leader
    // in the high byte, which is dropped here. The count is also limited to MAX_TAB_STOPS so a
    // large TabCount cannot read past the array.
    for (int i = 0; i < pf.TabCount && i < MAX_TAB_STOPS; ++i) t->Tabs.push_back(pf.Tabs[i] & 0xFFFFFF);
    std::sort(t->Tabs.begin(), t->Tabs.end());
    t->SpaceBefore = pf.SpaceBefore;
    t->SpaceAfter = pf.SpaceAfter;
    t->LineSpacingRule = pf.LineSpacingRule;
    t->LineSpacing = pf.LineSpacing;
    if (pf.Numbering) {
        t->Label = ParagraphLabel(FDoc, P);
        // The label looks like the first character of the paragraph, or like the paragraph mark
        // when there is no text.
        t->LabelStyle = StyleOf(e > s ? FDoc.FormatAt(s) : mark);
        // A number or bullet stays visible even if the text it takes its style from is hidden.
        t->LabelStyle.Hidden = false;
        t->LabelTab = pf.NumberingTab;
    }
    return t;
}

// Describes the whole document afresh. Raising FVersion makes a page layout built earlier stale,
// and without a screen layout the work ends there, because Layout() calls this method once it has
// created one. It must use FLayout directly rather than Layout().
void TRichEditor::RebuildAll() {
    ++FVersion;
    FPrint.reset();
    FScrollDirty = true;
    if (!FLayout) return;
    std::vector<TTextParagraphRef> refs;
    refs.reserve(size_t(FDoc.ParagraphCount()));
    for (int p = 0; p < FDoc.ParagraphCount(); ++p) refs.push_back(BuildParagraph(p));
    FLayout->Replace(0, FLayout->GetParagraphCount(), refs);
    InvalidateView();
}

// Refreshes list labels from paragraph From onwards after something earlier has shifted the count.
// It stops at the first paragraph without numbering or with a label that is already right, so an
// edit in a long list costs only as many rebuilds as there are labels to change.
void TRichEditor::Relabel(int From) {
    if (!FLayout) return;
    for (int p = From; p < FDoc.ParagraphCount() && p < FLayout->GetParagraphCount(); ++p) {
        if (!FDoc.ParaFormat(p).Numbering) break;
        if (FLayout->GetParagraph(p)->Label == ParagraphLabel(FDoc, p)) break;
        FLayout->Replace(p, 1, {BuildParagraph(p)});
    }
}

// The area text is laid out in, in client coordinates. A rectangle set explicitly in FRect wins;
// otherwise it is the client area less a narrow margin, or less the selection bar on the left.
// Painting, hit testing and scrolling all start from it, so they agree on where the text lies.
TRect TRichEditor::FormatRect() const {
    if (FRect) return *FRect;
    TRect c;
    GetClientRect(FWnd, c);
    c.Left += HasStyle(ES_SELECTIONBAR) ? kSelectionBar : 1;
    c.Top += 1;
    // In a very small window the margins could push the right edge past the left one; the limit
    // keeps the width from becoming negative.
    c.Right = std::max(c.Left, c.Right - 1);
    c.Bottom = std::max(c.Top, c.Bottom);
    return c;
}

// FTargetWidth carries three cases: 1 means no wrapping, a larger value is a fixed line width in
// twips and therefore wraps, and anything else leaves the choice to the ES_AUTOHSCROLL style.
bool TRichEditor::WordWrap() const {
    if (FTargetWidth == 1) return false;
    if (FTargetWidth > 1) return true;
    return !HasStyle(ES_AUTOHSCROLL);
}

int TRichEditor::LineWidth() const {
    // There are 1440 twips to an inch: a target width of 7200 at 96 dpi gives lines of 480 pixels,
    // whatever the window size.
    if (FTargetWidth > 1) return MulDiv(FTargetWidth, ScreenDpi(), 1440);
    return std::max(0, FormatRect().Width());
}

// The one way to reach the screen layout. It is created on first use, and each later call compares
// width and wrapping with the current window, so a resize or style change takes effect at the next
// use without a separate notification.
TParagraphLayout& TRichEditor::Layout() {
    int w = LineWidth();
    bool wrap = WordWrap();
    if (!FLayout) {
        FLayout = std::make_unique<TParagraphLayout>(ScreenDpi(), dkDisplay, w, wrap);
        RebuildAll();
    } else if (w != FLayout->GetLineWidth() || wrap != FLayout->GetWordWrap()) {
        FLayout->SetLineWidth(w, wrap);
        FScrollDirty = true;
    }
    return *FLayout;
}

// --- Lines and positions --------------------------------------------------------------------

int TRichEditor::LineCount() { return std::max(1, Layout().TotalLines()); }

// Line numbers run through the whole document: the number of the paragraph's first line plus the
// line's place within the paragraph. LineStart and LineLength undo this by subtracting FirstLineOf
// again.
int TRichEditor::LineOf(int Pos) {
    Pos = std::clamp(Pos, 0, FDoc.Length());
    int p = FDoc.ParagraphOf(Pos);
    TParagraphLayout& l = Layout();
    return l.FirstLineOf(p) + l.LineOfChar(p, Pos - FDoc.ParagraphStart(p));
}

int TRichEditor::LineStart(int Line) {
    TParagraphLayout& l = Layout();
    int p = l.ParagraphOfLine(Line);
    return FDoc.ParagraphStart(p) + l.GetLine(p, Line - l.FirstLineOf(p)).Start;
}

int TRichEditor::LineLength(int Line) {
    TParagraphLayout& l = Layout();
    int p = l.ParagraphOfLine(Line);
    return l.GetLine(p, Line - l.FirstLineOf(p)).Length;
}

// Client coordinates of the caret position Pos, with the line height in Height if asked for. With
// the text area at 1, a scroll offset of 40, a paragraph top of 100 and the character 16 down in
// it, Y is 1 - 40 + 100 + 16 = 77. The result may lie outside the window, which ScrollCaret
// depends on.
TPoint TRichEditor::PosOf(int Pos, int* Height) {
    Pos = std::clamp(Pos, 0, FDoc.Length());
    TParagraphLayout& l = Layout();
    TRect r = FormatRect();
    int p = FDoc.ParagraphOf(Pos);
    TPoint c = l.CharPos(p, Pos - FDoc.ParagraphStart(p), Height);
    return TPoint{r.Left - FScrollX + c.X, r.Top - FScrollY + l.ParagraphTop(p) + c.Y};
}

// The reverse of PosOf: the caret position nearest to a client point. A point above the text falls
// to the first paragraph and one below it to the last.
int TRichEditor::PosAt(TPoint Client) {
    TParagraphLayout& l = Layout();
    TRect r = FormatRect();
    int x = Client.X - r.Left + FScrollX, y = Client.Y - r.Top + FScrollY;
    int n = l.GetParagraphCount();
    if (n == 0) return 0;
    // Binary search for the last paragraph whose top is not below y. The middle is rounded up
    // because lo = mid would otherwise never advance once lo and hi are neighbours: for 0 and 1 it
    // must try 1.
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (l.ParagraphTop(mid) <= y) lo = mid;
        else hi = mid - 1;
    }
    return FDoc.ParagraphStart(lo) + l.HitTest(lo, x, y - l.ParagraphTop(lo));
}

// Returns the character under the point rather than the gap between characters that PosAt gives.
// Inside tells whether the point really falls on that character's box; without it the result is
// only the nearest one and may be -1 or the document length, so callers must check the range.
int TRichEditor::CharAt(TPoint Client, bool& Inside) {
    Inside = false;
    int pos = PosAt(Client);
    int h = 0;
    TPoint at = PosOf(pos, &h);
    // The gap may be on either side of the character hit: a point left of it belongs to the
    // character before.
    int c = (Client.X >= at.X) ? pos : pos - 1;
    if (c < 0 || c >= FDoc.Length() || FDoc.IsEol(c)) return c;
    int h0 = 0;
    TPoint a = PosOf(c, &h0), b = PosOf(c + 1);
    // If the next position is on another line it says nothing about this character's width, so the
    // box is taken as one pixel wide. Minimum and maximum keep the box in order when the next
    // position lies to the left.
    int x0 = std::min(a.X, b.Y == a.Y ? b.X : a.X + 1), x1 = std::max(a.X, b.Y == a.Y ? b.X : a.X + 1);
    Inside = Client.X >= x0 && Client.X < std::max(x1, x0 + 1) && Client.Y >= a.Y && Client.Y < a.Y + h0;
    return c;
}

// Finds the link around Pos. Text formatted as a link comes first, widened in both directions over
// neighbouring visible link characters but not beyond the paragraph; only then are addresses
// detected in the text considered. Range is untouched when the result is false.
bool TRichEditor::LinkRange(int Pos, CHARRANGE& Range) {
    if (Pos < 0 || Pos >= FDoc.Length()) return false;
    const TRichCharFormat& f = FDoc.FormatAt(Pos);
    int p = FDoc.ParagraphOf(Pos);
    if (f.Link() && !f.Hidden()) {
        int a = Pos, b = Pos + 1;
        int s = FDoc.ParagraphStart(p), e = FDoc.ParagraphEnd(p);
        while (a > s && FDoc.FormatAt(a - 1).Link() && !FDoc.FormatAt(a - 1).Hidden()) --a;
        while (b < e && FDoc.FormatAt(b).Link() && !FDoc.FormatAt(b).Hidden()) ++b;
        Range = CHARRANGE{a, b};
        return true;
    }
    if (FAutoUrl)
        for (const CHARRANGE& u : UrlRanges(p))
            if (Pos >= u.cpMin && Pos < u.cpMax) {
                Range = u;
                return true;
            }
    return false;
}

// --- Painting and scrolling -----------------------------------------------------------------------

void TRichEditor::InvalidateView() { InvalidateRect(FWnd, nullptr, FALSE); }

// Into Given when the class library has begun the paint and passes its DC along.
void TRichEditor::Paint(HDC Given) {
    PAINTSTRUCT ps;
    // A DC passed in belongs to the caller, so BeginPaint and the matching EndPaint at the end are
    // used only when none was given.
    HDC dc = Given ? Given : BeginPaint(FWnd, ps);
    if (!dc) return;
    TRect client;
    GetClientRect(FWnd, client);
    COLORREF bk = FSysBackColor ? GetSysColor(COLOR_WINDOW) : FBackColor;
    HBRUSH brush = CreateSolidBrush(bk);
    // The whole client area is filled, margins included, before the clip is narrowed to the text.
    // InvalidateView asks for no background erase, so this fill is what removes the old picture.
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    TRect r = FormatRect();
    int saved = SaveDC(dc);
    IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    TParagraphLayout& l = Layout();
    int n = l.GetParagraphCount();
    int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
    bool focused = GetFocus() == FWnd;
    if (n > 0 && r.Height() > 0) {
        int y0 = FScrollY, y1 = FScrollY + r.Height();
        // Starting from the paragraph at the top edge spares a walk through everything scrolled
        // out above.
        int p = FDoc.ParagraphOf(PosAt(TPoint{r.Left, r.Top}));
        int first = -1, last = -1, firstTop = 0;
        for (int q = p; q < n; ++q) {
            int top = l.ParagraphTop(q);
            if (top >= y1) break;
            for (int k = 0; k < l.LineCount(q); ++k) {
                TTextLine li = l.GetLine(q, k);
                if (top + li.Top + li.Height <= y0) continue;
                // This leaves only the inner loop; the outer one stops by itself at the next
                // paragraph, whose top lies below the view.
                if (top + li.Top >= y1) break;
                int g = l.FirstLineOf(q) + k;
                // The drawing call below takes a range of document-wide line numbers and the place
                // of the first one, so that line's top is kept along with its number.
                if (first < 0) first = g, firstTop = top + li.Top;
                last = g;
            }
        }
        if (first >= 0) {
            COLORREF text = IsWindowEnabled(FWnd) ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
            DrawTextLayout(dc, l, r.Left - FScrollX, r.Top - FScrollY + firstTop, first, last, text);
            // The selection shows only with the focus, unless ES_NOHIDESEL asks for it to stay;
            // FForceHidden overrides both.
            bool showSel = !FForceHidden && (focused || HasStyle(ES_NOHIDESEL));
            if (showSel && a < b) {
                for (int g = first; g <= last; ++g) {
                    int q = l.ParagraphOfLine(g);
                    int k = g - l.FirstLineOf(q);
                    TTextLine li = l.GetLine(q, k);
                    int ps0 = FDoc.ParagraphStart(q);
                    int top = r.Top - FScrollY + l.ParagraphTop(q) + li.Top;
                    // A line can yield several ranges, and each is inverted separately over the
                    // text already drawn. Since inverting twice restores the original, the text
                    // must be freshly painted before this step.
                    for (auto [x0, x1] : l.LineRanges(q, k, a - ps0, b - ps0)) {
                        TRect box{r.Left - FScrollX + x0, top, r.Left - FScrollX + x1, top + li.Height};
                        InvertRect(dc, &box);
                    }
                    // A selected paragraph end shows as a small box after its line.
                    bool lastLine = k + 1 == l.LineCount(q);
                    int eol = FDoc.ParagraphEnd(q);
                    // The last paragraph has no end mark that could be selected. For the others
                    // the mark must lie within a to b; the box is a third of the line height wide,
                    // 5 pixels for a line of 15, and at least 4.
                    if (lastLine && q + 1 < FDoc.ParagraphCount() && eol >= a && eol < b) {
                        int x = r.Left - FScrollX + li.Left + li.Width;
                        TRect box{x, top, x + std::max(4, li.Height / 3), top + li.Height};
                        InvertRect(dc, &box);
                    }
                }
            }
        }
    }
    RestoreDC(dc, saved);
    if (!Given) EndPaint(FWnd, ps);
}

// Brings the system caret in line with the active end of the selection. Hiding is cumulative in
// Windows: two HideCaret calls need two ShowCaret calls. FCaretHidden therefore records whether
// our one hide is outstanding, so that calls stay paired however often this runs.
void TRichEditor::UpdateCaret() {
    if (GetCaretWindow() != FWnd) return;
    // With a range selected no caret is shown.
    if (FAnchor != FActive) {
        if (!FCaretHidden) HideCaret(FWnd);
        FCaretHidden = true;
        return;
    }
    int h = 0;
    TPoint p = PosOf(FActive, &h);
    h = std::max(1, h);
    // A caret's height is fixed when it is created, so moving to a line of another height needs a
    // new one.
    if (h != FCaretHeight) {
        // A new caret starts hidden.
        FCaretHeight = h;
        CreateCaret(FWnd, nullptr, 1, h);
        FCaretHidden = true;
    }
    SetCaretPos(p.X, p.Y);
    if (FCaretHidden) ShowCaret(FWnd);
    FCaretHidden = false;
}

void TRichEditor::UpdateScrollBars() {
    // Cleared first, because Layout() sets it again if it finds a changed width or builds the
    // layout anew.
    FScrollDirty = false;
    DWORD st = Style();
    TParagraphLayout& l = Layout();
    TRect r = FormatRect();
    int h = l.GetHeight();
    int maxY = std::max(0, h - r.Height());
    int w = WordWrap() ? r.Width() : l.GetWidth();
    int maxX = std::max(0, w - r.Width());
    // The text may have become shorter since the last scroll; the offsets are pulled back so the
    // view does not stand beyond its end.
    FScrollY = std::clamp(FScrollY, 0, maxY);
    FScrollX = std::clamp(FScrollX, 0, maxX);
    // With this flag a bar that has nothing to scroll is greyed instead of removed.
    UINT disable = (st & ES_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
    if (st & WS_VSCROLL) {
        SCROLLINFO si{};
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | disable;
        si.nMin = 0;
        si.nMax = h;
        si.nPage = UINT(std::max(0, r.Height()));
        si.nPos = FScrollY;
        SetScrollInfo(FWnd, SB_VERT, si, TRUE);
    }
    if (st & WS_HSCROLL) {
        SCROLLINFO si{};
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | disable;
        si.nMin = 0;
        si.nMax = w;
        si.nPage = UINT(std::max(0, r.Width()));
        si.nPos = FScrollX;
        SetScrollInfo(FWnd, SB_HORZ, si, TRUE);
    }
}

// All scrolling by key, bar and caret ends here. Offsets are clamped, so callers may pass values
// far out of range, and an unchanged position returns early without a repaint. The bars themselves
// are only marked as due through FScrollDirty.
void TRichEditor::ScrollTo(int X, int Y) {
    TParagraphLayout& l = Layout();
    TRect r = FormatRect();
    int maxY = std::max(0, l.GetHeight() - r.Height());
    int maxX = WordWrap() ? 0 : std::max(0, l.GetWidth() + 2 - r.Width());
    X = std::clamp(X, 0, maxX);
    Y = std::clamp(Y, 0, maxY);
    if (X == FScrollX && Y == FScrollY) return;
    FScrollX = X;
    FScrollY = Y;
    FScrollDirty = true;
    InvalidateView();
}

// Scrolls just far enough to bring the active end of the selection into view. An empty text area
// is left alone, since nothing could be made visible in it.
void TRichEditor::ScrollCaret() {
    TRect r = FormatRect();
    if (r.Height() <= 0 || r.Width() <= 0) return;
    int h = 0;
    TPoint c = PosOf(FActive, &h);
    int x = FScrollX, y = FScrollY;
    if (c.Y < r.Top) y -= r.Top - c.Y;
    else if (c.Y + h > r.Bottom) y += std::min(c.Y - r.Top, c.Y + h - r.Bottom);
    if (c.X < r.Left) x -= r.Left - c.X;
    else if (c.X >= r.Right) x += c.X - r.Right + std::max(1, r.Width() / 3);
    ScrollTo(x, y);
}

void TRichEditor::VScroll(WORD Code) {
    TRect r = FormatRect();
    int line = 16;
    switch (Code) {
        case SB_LINEUP: ScrollTo(FScrollX, FScrollY - line); break;
        case SB_LINEDOWN: ScrollTo(FScrollX, FScrollY + line); break;
        // A page is the view less one step of 16 pixels, so a little of the old text stays
        // visible: 184 for a height of 200. A view lower than 32 pixels still moves a full step.
        case SB_PAGEUP: ScrollTo(FScrollX, FScrollY - std::max(line, r.Height() - line)); break;
        case SB_PAGEDOWN: ScrollTo(FScrollX, FScrollY + std::max(line, r.Height() - line)); break;
        case SB_TOP: ScrollTo(FScrollX, 0); break;
        // ScrollTo cuts this down to the real end.
        case SB_BOTTOM: ScrollTo(FScrollX, 1 << 30); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO si{};
            // The position comes from the scroll bar itself because the scroll message carries
            // only 16 bits, too few for a long document.
            si.fMask = SIF_TRACKPOS;
            if (GetScrollInfo(FWnd, SB_VERT, si)) ScrollTo(FScrollX, si.nTrackPos);
            break;
        }
        default: break;
    }
}

void TRichEditor::HScroll(WORD Code) {
    TRect r = FormatRect();
    switch (Code) {
        case SB_LINELEFT: ScrollTo(FScrollX - 8, FScrollY); break;
        // Sideways the step is 8 pixels, and a page is the full width without overlap.
        case SB_LINERIGHT: ScrollTo(FScrollX + 8, FScrollY); break;
        case SB_PAGELEFT: ScrollTo(FScrollX - r.Width(), FScrollY); break;
        case SB_PAGERIGHT: ScrollTo(FScrollX + r.Width(), FScrollY); break;
        case SB_LEFT: ScrollTo(0, FScrollY); break;
        case SB_RIGHT: ScrollTo(1 << 30, FScrollY); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO si{};
            si.fMask = SIF_TRACKPOS;
            if (GetScrollInfo(FWnd, SB_HORZ, si)) ScrollTo(si.nTrackPos, FScrollY);
            break;
        }
        default: break;
    }
}

// --- Pages ----------------------------------------------------------------------------------------

LRESULT TRichEditor::FormatRange(WPARAM Render, FORMATRANGE* Range) {
    if (!Range) {
        FPrint.reset();
        return 0;
    }
    // Lines are broken for the target device, which may differ from the one drawn on, as in a
    // preview; without a target the drawing DC serves as both.
    HDC target = Range->hdcTarget ? Range->hdcTarget : Range->hdc;
    if (!target) return 0;
    int tx = GetDeviceCaps(target, LOGPIXELSX), ty = GetDeviceCaps(target, LOGPIXELSY);
    if (tx <= 0 || ty <= 0) return 0;
    // Twips to device pixels: 9360 twips at 600 dpi are 3900.
    int width = std::max(1, MulDiv(Range->rc.Right - Range->rc.Left, tx, 1440));
    TDeviceKind kind = GetDCKind(target);
    bool print = kind == dkPrinter || kind == dkMetafile;
    // The page layout is kept between calls, because printing asks page after page for the same
    // text. It is rebuilt when the text version, resolution, width or kind of device changes;
    // printer and metafile count as one kind here.
    if (!FPrint || FPrintVersion != FVersion || FPrint->GetDpi() != ty || FPrint->GetLineWidth() != width ||
        (FPrint->GetKind() == dkPrinter || FPrint->GetKind() == dkMetafile) != print) {
        FPrint = std::make_unique<TParagraphLayout>(ty, kind, width, true);
        std::vector<TTextParagraphRef> refs;
        refs.reserve(size_t(FDoc.ParagraphCount()));
        for (int p = 0; p < FDoc.ParagraphCount(); ++p) refs.push_back(BuildParagraph(p));
        FPrint->Replace(0, 0, refs);
        FPrintVersion = FVersion;
    }
    TParagraphLayout& l = *FPrint;
    int len = FDoc.Length();
    int from = std::clamp(Range->chrg.cpMin, 0, len);
    // A negative cpMax means up to the end of the text, and an end before the start is raised to
    // it.
    int to = Range->chrg.cpMax < 0 ? len : std::clamp(Range->chrg.cpMax, from, len);
    if (from >= len && len > 0) return len;
    int p = FDoc.ParagraphOf(from);
    int first = l.FirstLineOf(p) + l.LineOfChar(p, from - FDoc.ParagraphStart(p));
    int avail = MulDiv(Range->rc.Bottom - Range->rc.Top, ty, 1440);
    // Heights on this page are measured from the top of its first line, which may be in the middle
    // of a paragraph.
    int top0 = l.ParagraphTop(p) + l.GetLine(p, first - l.FirstLineOf(p)).Top;
    int last = first;
    int next = len;
    // Paragraph by paragraph, so that only what the page needs is laid out.
    bool full = false;
    for (int q = p, g = first; q < FDoc.ParagraphCount() && !full; ++q) {
        int top = l.ParagraphTop(q);
        // Only the first paragraph may begin part way; the following ones start at their first
        // line, while g goes on counting lines across the document.
        for (int k = q == p ? first - l.FirstLineOf(p) : 0; k < l.LineCount(q); ++k, ++g) {
            TTextLine li = l.GetLine(q, k);
            int start = FDoc.ParagraphStart(q) + li.Start;
            if (g > first && start >= to) {
                next = to;
                full = true;
                break;
            }
            // At least one line on every page: a line taller than the page is clipped.
            if (top + li.Top + li.Height - top0 > avail && g > first) {
                next = start;
                full = true;
                break;
            }
            last = g;
        }
    }
    if (Render) {
        HDC dc = Range->hdc;
        int dx = GetDeviceCaps(dc, LOGPIXELSX), dy = GetDeviceCaps(dc, LOGPIXELSY);
        TRect box{MulDiv(Range->rc.Left, dx, 1440), MulDiv(Range->rc.Top, dy, 1440), MulDiv(Range->rc.Right, dx, 1440),
                  MulDiv(Range->rc.Bottom, dy, 1440)};
        // The clip is set only for this drawing and restored, since the DC belongs to the caller.
        int saved = SaveDC(dc);
        IntersectClipRect(dc, box.Left, box.Top, box.Right, box.Bottom);
        DrawTextLayout(dc, l, box.Left, box.Top, first, last, GetSysColor(COLOR_WINDOWTEXT));
        RestoreDC(dc, saved);
    }
    return next;
}

// --- Selection and movement -----------------------------------------------------------------------

void TRichEditor::SetSelection(int Anchor, int Active, bool Scroll) {
    Anchor = FDoc.Snap(std::clamp(Anchor, 0, FDoc.Length()));
    Active = FDoc.Snap(std::clamp(Active, 0, FDoc.Length()));
    // An undo step stays open for more typing only while the caret is where that step left it. A
    // typing step that starts at 10 with 3 characters expects the caret at 13, other steps expect
    // it at their start; any other selection closes the step, and the next key begins a new one.
    if (!FUndo.empty() && FUndo.back().Open) {
        const TUndoStep& s = FUndo.back();
        int expect = s.Name == UID_TYPING ? s.Start + s.Length : s.Start;
        if (Anchor != Active || Active != expect) FUndo.back().Open = false;
    }
    if (Anchor != FAnchor || Active != FActive) {
        // A format chosen for the next typed character is dropped when the insertion point moves
        // or a range is selected. It survives a selection collapsing to its own start, as from 5
        // to 9 down to 5.
        if (std::min(Anchor, Active) != std::min(FAnchor, FActive) || Anchor != Active) FPendingFormat.reset();
        FAnchor = Anchor;
        FActive = Active;
        InvalidateView();
    }
    if (Scroll) ScrollCaret();
}

// One caret step from Pos, over a whole paragraph end or a whole surrogate pair, so the caret
// never stops inside either.
int TRichEditor::MoveChar(int Pos, bool Forward) const {
    int len = FDoc.Length();
    const std::u16string& t = FDoc.Text();
    auto step = [&](int p) {
        if (Forward) {
            if (p >= len) return len;
            if (FDoc.IsEol(p)) return p + FDoc.EolLength();
            // A high surrogate in UTF-16 is the first half of a character of two units, so both
            // are passed together; going backwards, the low half is the one met first.
            if (t[size_t(p)] >= 0xD800 && t[size_t(p)] <= 0xDBFF && p + 1 < len) return p + 2;
            return p + 1;
        }
        if (p <= 0) return 0;
        if (p >= FDoc.EolLength() && FDoc.IsEol(p - FDoc.EolLength())) return p - FDoc.EolLength();
        if (t[size_t(p) - 1] >= 0xDC00 && t[size_t(p) - 1] <= 0xDFFF && p >= 2) return p - 2;
        return p - 1;
    };
    int q = step(Pos);
    // Hidden text is stepped over as if it were not there.
    if (FLevel >= 2) {
        if (Forward)
            while (q < len && q > 0 && FDoc.FormatAt(q - 1).Hidden() && FDoc.FormatAt(q).Hidden()) q = step(q);
        else
            while (q > 0 && FDoc.FormatAt(q).Hidden() && FDoc.FormatAt(q - 1).Hidden()) q = step(q);
    }
    return q;
}

// Target position for moving up or down by Lines. Beyond the first or last line it becomes the
// start or end of the text.
int TRichEditor::LineMove(int Pos, int Lines) {
    int h = 0;
    TPoint c = PosOf(Pos, &h);
    // The column is remembered at the first vertical move, so that passing through a short line
    // does not lose it. A negative FCaretX means none is set; KeyDown, Char and MouseDown reset it
    // to that.
    if (FCaretX < 0) FCaretX = c.X;
    int line = LineOf(Pos) + Lines;
    if (line < 0) return 0;
    if (line >= LineCount()) return FDoc.Length();
    TParagraphLayout& l = Layout();
    int p = l.ParagraphOfLine(line);
    TTextLine li = l.GetLine(p, line - l.FirstLineOf(p));
    TRect r = FormatRect();
    // Aiming at the middle of the target line keeps the hit test away from the borders with its
    // neighbours, where rounding could choose the wrong line.
    int y = r.Top - FScrollY + l.ParagraphTop(p) + li.Top + li.Height / 2;
    return PosAt(TPoint{FCaretX, y});
}

void TRichEditor::KeyDown(WPARAM Key, LPARAM) {
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    int len = FDoc.Length();
    int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
    bool vertical = Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT;
    int keepX = FCaretX;
    // With Shift the anchor stays and the range grows; without it both ends go to the new place.
    auto move = [&](int to) {
        if (shift) SetSelection(FAnchor, to, true);
        else SetSelection(to, to, true);
    };
    switch (Key) {
        case VK_LEFT:
            // With a range selected, an arrow key without Shift only drops the selection at that
            // side and does not move on.
            if (!shift && a != b) move(a);
            else move(ctrl ? int(FindWordBreak(WB_MOVEWORDLEFT, FActive)) : MoveChar(FActive, false));
            break;
        case VK_RIGHT:
            if (!shift && a != b) move(b);
            else move(ctrl ? int(FindWordBreak(WB_MOVEWORDRIGHT, FActive)) : MoveChar(FActive, true));
            break;
        case VK_UP: move(LineMove(FActive, -1)); break;
        case VK_DOWN: move(LineMove(FActive, 1)); break;
        case VK_PRIOR:
        case VK_NEXT: {
            TRect r = FormatRect();
            // A page of keys is counted in lines of 16 pixels, 12 for a height of 200, and is at
            // least one line.
            int lines = std::max(1, r.Height() / 16);
            move(LineMove(FActive, Key == VK_PRIOR ? -lines : lines));
            break;
        }
        case VK_HOME: move(ctrl ? 0 : LineStart(LineOf(FActive))); break;
        case VK_END: {
            if (ctrl) {
                move(len);
                break;
            }
            int line = LineOf(FActive);
            int end = LineStart(line) + LineLength(line);
            int p = FDoc.ParagraphOf(LineStart(line));
            // A wrapped line ends before its trailing blank: that position is the next line's.
            if (end < FDoc.ParagraphEnd(p) && end > LineStart(line)) end = MoveChar(end, false);
            move(end);
            break;
        }
        case VK_DELETE:
            // Cut, paste and undo go through Dispatch as messages, so the keys take the same path
            // as a message sent from outside.
            if (shift) Dispatch(WM_CUT, 0, 0);
            else DeleteChars(true, ctrl);
            break;
        case VK_INSERT:
            if (shift) Dispatch(WM_PASTE, 0, 0);
            else if (ctrl) Copy();
            else FOvertype = !FOvertype;
            break;
        default:
            // Ctrl together with Alt is how AltGr arrives on many keyboards, where it types
            // characters; such keys must not trigger a shortcut.
            if (!ctrl || GetKeyState(VK_MENU) < 0) break;
            switch (Key) {
                case 'A': SetSelection(0, len, false); break;
                case 'C': Copy(); break;
                case 'X': Dispatch(WM_CUT, 0, 0); break;
                case 'V': Dispatch(WM_PASTE, 0, 0); break;
                case 'Z': Dispatch(EM_UNDO, 0, 0); break;
                case 'Y': Dispatch(EM_REDO, 0, 0); break;
                case 'B': ToggleEffect(CFM_BOLD, CFE_BOLD); break;
                case 'I': ToggleEffect(CFM_ITALIC, CFE_ITALIC); break;
                case 'U': ToggleEffect(CFM_UNDERLINE, CFE_UNDERLINE); break;
                case 'L': SetAlignment(PFA_LEFT); break;
                case 'E': SetAlignment(PFA_CENTER); break;
                case 'R': SetAlignment(PFA_RIGHT); break;
                case 'J': SetAlignment(PFA_JUSTIFY); break;
                // The arguments are the PARAFORMAT2 spacing rules, not multiples: 0 is single, 1
                // is one and a half, 2 is double.
                case '1': SetLineSpacing(0); break;
                case '2': SetLineSpacing(2); break;
                case '5': SetLineSpacing(1); break;
                default: break;
            }
            break;
    }
    // A vertical move keeps the column it started with, or the one LineMove has just stored if
    // there was none. Any other key forgets it.
    if (vertical) FCaretX = keepX >= 0 ? keepX : FCaretX;
    else FCaretX = -1;
    if (shift || (ctrl && Key == 'A')) AnnounceSelection();
}

// Takes typed text one UTF-16 unit at a time. A character of two units arrives as two calls, so
// the first half waits in FHighSurrogate and the pair is inserted at once.
void TRichEditor::Char(WPARAM Ch) {
    char16_t c = char16_t(Ch);
    if (c >= 0xD800 && c <= 0xDBFF) {
        FHighSurrogate = c;
        return;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
        // A second half without a first is dropped. In the same way, a waiting first half is
        // forgotten when an ordinary character follows.
        if (FHighSurrogate) {
            char16_t pair[2] = {FHighSurrogate, c};
            FHighSurrogate = 0;
            TypeChars(std::u16string_view(pair, 2));
        }
        return;
    }
    FHighSurrogate = 0;
    FCaretX = -1;
    switch (c) {
        case 0x08: DeleteChars(false, false); return;
        // Windows sends 0x7F for Ctrl+Backspace, which deletes by word.
        case 0x7F: DeleteChars(false, true); return;
        case u'\r':
        case u'\n': TypeChars(u"\r"); return;
        case u'\t': TypeChars(u"\t"); return;
        default: break;
    }
    // Remaining control characters come from Ctrl shortcuts, such as 3 for Ctrl+C, which KeyDown
    // has already handled; they must not enter the text.
    if (c < 0x20) return;
    TypeChars(std::u16string_view(&c, 1));
}

// --- Mouse -------------------------------------------------------------------------------------------

bool TRichEditor::MouseLink(UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (FLevel < 2 || !(FEventMask & ENM_LINK)) return false;
    TPoint pt;
    // The lParam of WM_SETCURSOR holds a hit code, not a point, so the cursor position is asked
    // for and converted to client coordinates.
    if (Msg == WM_SETCURSOR) {
        GetCursorPos(pt);
        ScreenToClient(FWnd, pt);
    } else {
        pt = LParamToPoint(lParam);
    }
    bool inside = false;
    int c = CharAt(pt, inside);
    CHARRANGE r;
    if (!inside || !LinkRange(c, r)) return false;
    ENLINK el{};
    el.msg = Msg;
    el.wParam = wParam;
    el.lParam = lParam;
    el.chrg = r;
    return Notify(EN_LINK, &el.nmhdr) != 0;
}

void TRichEditor::MouseDown(UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (GetFocus() != FWnd) SetFocus(FWnd);
    TPoint pt = LParamToPoint(lParam);
    TRect r = FormatRect();
    bool shift = wParam & MK_SHIFT;
    FCaretX = -1;
    // Forgets the word of an earlier double click; otherwise MouseMove would go on selecting by
    // whole words.
    FWordAnchorFrom = FWordAnchorTo = -1;
    if (pt.X < r.Left && HasStyle(ES_SELECTIONBAR)) {
        // The selection bar picks whole lines, a double click the paragraph.
        int pos = PosAt(TPoint{r.Left, pt.Y});
        int a, b;
        if (Msg == WM_LBUTTONDBLCLK) {
            int p = FDoc.ParagraphOf(pos);
            a = FDoc.ParagraphStart(p);
            b = FDoc.ParagraphLimit(p);
        } else {
            int line = LineOf(pos);
            a = LineStart(line);
            // The end is the start of the next line, so the line's own break is selected with it;
            // the last line ends with the text.
            b = line + 1 < LineCount() ? LineStart(line + 1) : FDoc.Length();
        }
        SetSelection(a, b, false);
        return;
    }
    int pos = PosAt(pt);
    // Objects are looked at before words, as the verb replaces the selection a double click would
    // otherwise make.
    if (Msg == WM_LBUTTONDBLCLK && FCallback) {
        // A double click on an object runs its primary verb.
        bool inside = false;
        const int c = CharAt(pt, inside);
        TRichObjectRef o = inside ? FDoc.ObjectAt(c) : nullptr;
        if (o && o->IsObject) {
            ObjectVerb(c, OLEIVERB_PRIMARY);
            return;
        }
    }
    if (Msg == WM_LBUTTONDBLCLK) {
        // The word under the pointer, or the one the caret touches.
        bool inside = false;
        int c = CharAt(pt, inside);
        // Beside the text, the character after the position is tried first and then the one
        // before, so a double click just behind a word still finds it.
        if (!inside) c = pos < FDoc.Length() && !IsDelimiter(pos) ? pos : pos - 1;
        int a = pos, b = pos;
        if (c >= 0 && c < FDoc.Length() && !IsDelimiter(c)) {
            a = WordStart(c);
            b = WordEnd(c);
        }
        while (b < FDoc.Length() && IsDelimiter(b) && !FDoc.IsEol(b) && FDoc.Text()[size_t(b)] != u'\t') ++b;
        SetSelection(a, b, false);
        // MouseMove uses these as the part that must stay selected while the drag goes on.
        FWordAnchorFrom = a;
        FWordAnchorTo = b;
    } else if (shift) {
        SetSelection(FAnchor, pos, false);
    } else {
        SetSelection(pos, pos, false);
    }
    FMouseSelecting = true;
    // Capture keeps mouse messages coming when the pointer leaves the window during the drag.
    SetCapture(FWnd);
}

// Publishes the selected text through SetSelectionText. An empty selection publishes nothing, so
// the previous text remains available.
void TRichEditor::AnnounceSelection() {
    const int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
    if (a != b) SetSelectionText(RangeText(a, b, true));
}

// Inserts the published selection text at the point clicked, without using the clipboard. A
// read-only editor ignores it. The TRUE passed with EM_REPLACESEL makes the insertion undoable.
void TRichEditor::PasteSelectionAt(LPARAM lParam) {
    if (HasStyle(ES_READONLY)) return;
    if (GetFocus() != FWnd) SetFocus(FWnd);
    const std::u16string text = GetSelectionText();
    const int pos = PosAt(LParamToPoint(lParam));
    SetSelection(pos, pos, false);
    FCaretX = -1;
    if (!text.empty()) Dispatch(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

// Extends the selection to the pointer. FMouseSelecting is not tested here, so it must be called
// only during a drag.
void TRichEditor::MouseMove(WPARAM, LPARAM lParam) {
    TPoint pt = LParamToPoint(lParam);
    int pos = PosAt(pt);
    if (FWordAnchorFrom >= 0) {
        // After a double click the word stays selected in either direction: dragging left anchors
        // at its end, dragging right at its start, and the moving end goes by whole words.
        if (pos < FWordAnchorFrom) SetSelection(FWordAnchorTo, pos < FDoc.Length() ? WordStart(pos) : pos, true);
        else SetSelection(FWordAnchorFrom, std::max(FWordAnchorTo, pos < FDoc.Length() && !IsDelimiter(pos) ? WordEnd(pos) : pos), true);
        return;
    }
    // Word selection sets in only when dragging forward, within one paragraph, into a word that
    // starts after the anchor. The anchor itself stays where it was, so a selection begun inside a
    // word keeps its exact start.
    if (FWordSelection && pos != FAnchor && pos < FDoc.Length() && FAnchor < FDoc.Length() &&
        FDoc.ParagraphOf(pos) == FDoc.ParagraphOf(FAnchor) && !IsDelimiter(pos) && WordStart(pos) != WordStart(FAnchor) &&
        pos > FAnchor && WordStart(pos) > FAnchor) {
        // Dragging into another word takes whole words.
        SetSelection(FAnchor, WordEnd(pos), true);
        return;
    }
    SetSelection(FAnchor, pos, true);
}

// --- Clipboard ---------------------------------------------------------------------------------------

namespace {

// The number for a registered format name does not change during a session, so it is asked for
// once and kept.
UINT RtfFormat() {
    static UINT f = RegisterClipboardFormat(CF_RTF_NAME);
    return f;
}
UINT RtfNoObjectsFormat() {
    static UINT f = RegisterClipboardFormat(CF_RTFNOOBJS_NAME);
    return f;
}

// Copies a clipboard block into a string; the clipboard must already be open. The handle belongs
// to the clipboard, so it is unlocked but not freed. GlobalSize may be larger than what was
// stored, so text callers cut the result at the first null.
std::string ClipboardBytes(UINT Format) {
    HANDLE h = GetClipboardData(Format);
    auto* g = static_cast<HGLOBAL>(h);
    if (!g) return {};
    const char* p = static_cast<const char*>(GlobalLock(g));
    if (!p) return {};
    std::string s(p, GlobalSize(g));
    GlobalUnlock(g);
    return s;
}

}  // namespace

void TRichEditor::Copy() {
    int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
    if (a == b) return;
    if (!OpenClipboard(FWnd)) return;
    // Emptying makes this window the clipboard's owner, which must come before any data is set.
    EmptyClipboard();
    std::string rtf = WriteRtf(FDoc, a, b, false, false);
    // The formats go in from richest to plainest, as programs that take the first one they know
    // expect. The block belongs to the system once it is set and must not be freed here. The extra
    // byte is the terminating null.
    SetClipboardData(RtfFormat(), GlobalAllocCopy(rtf.c_str(), rtf.size() + 1));
    std::string plain = WriteRtf(FDoc, a, b, false, true);
    SetClipboardData(RtfNoObjectsFormat(), GlobalAllocCopy(plain.c_str(), plain.size() + 1));
    std::u16string t = RangeText(a, b, true);
    // Two bytes per unit plus the terminator: five characters need 12 bytes.
    SetClipboardData(CF_UNICODETEXT, GlobalAllocCopy(t.c_str(), (t.size() + 1) * 2));
    CloseClipboard();
}

// Format 0 asks whether anything at all can be pasted. An object on the clipboard counts only in
// that case, and only if there is a callback.
bool TRichEditor::CanPaste(UINT Format) const {
    UINT formats[] = {RtfFormat(), RtfNoObjectsFormat(), CF_UNICODETEXT, CF_TEXT};
    for (UINT f : formats)
        if ((Format == 0 || Format == f) && IsClipboardFormatAvailable(f)) return true;
    if (!FCallback || Format != 0) return false;
    std::shared_ptr<IDataObject> data;
    if (FAILED(OleGetClipboard(data))) return false;
    const HRESULT q = OleQueryCreateFromData(data.get());
    // S_FALSE is a success code that means no here, so the two positive answers are compared by
    // name instead of using SUCCEEDED.
    return q == S_OK || q == OLE_S_STATIC;
}

// Reads RTF into a fragment, or returns nothing if it cannot be parsed, which lets Paste fall back
// to plain text. In plain text mode only the characters are kept.
std::optional<TRichFragment> TRichEditor::RtfPiece(std::string_view Bytes) const {
    TRtfContent c;
    if (!ReadRtf(Bytes, FDoc.EolLength(), false, size_t(FLimit), c)) return std::nullopt;
    if (FTextMode & TM_PLAINTEXT) return PlainPiece(c.Piece.Text, nullptr);
    return std::move(c.Piece);
}

TRichFragment TRichEditor::TextPiece(std::u16string Text) const {
    // Clipboard blocks are often longer than their text; everything from the first null on is
    // padding.
    if (const size_t nul = Text.find(char16_t(0)); nul != std::u16string::npos) Text.resize(nul);
    std::optional<TRichCharFormat> f;
    if (const TRichCharFormat* p = InsertionFormat()) f = *p;
    return PlainPiece(FDoc.NormalizeEols(Text), f ? &*f : nullptr);
}

// Replaces the selection with the clipboard's contents, trying RTF, RTF without objects, Unicode
// text, ANSI text and finally an object. A specific Format limits it to that one. Returns false if
// nothing was inserted.
bool TRichEditor::Paste(UINT Format, int UndoName) {
    if (!OpenClipboard(FWnd)) return false;
    std::optional<TRichFragment> piece;
    for (UINT f : {RtfFormat(), RtfNoObjectsFormat()}) {
        // The first RTF form that parses wins; a form that fails leaves piece empty, so the next
        // is tried.
        if (piece || (Format != 0 && Format != f) || !IsClipboardFormatAvailable(f)) continue;
        piece = RtfPiece(ClipboardBytes(f));
    }
    if (!piece) {
        if ((Format == 0 || Format == CF_UNICODETEXT) && IsClipboardFormatAvailable(CF_UNICODETEXT)) {
            std::string bytes = ClipboardBytes(CF_UNICODETEXT);
            // Half the byte count, so an odd last byte is ignored: 7 bytes give 3 units.
            std::u16string text(bytes.size() / 2, u'\0');
            std::memcpy(text.data(), bytes.data(), text.size() * 2);
            piece = TextPiece(std::move(text));
        } else if ((Format == 0 || Format == CF_TEXT) && IsClipboardFormatAvailable(CF_TEXT)) {
            std::string bytes = ClipboardBytes(CF_TEXT);
            bytes.resize(strnlen(bytes.c_str(), bytes.size()));
            piece = TextPiece(AnsiToWide(bytes));
        }
    }
    // Nothing returns between opening and this line, so the clipboard is not left locked to other
    // programs. All data has been copied by now.
    CloseClipboard();
    if (!piece) {
        // An object, or a picture of a bitmap, when the text takes objects.
        std::shared_ptr<IDataObject> data;
        return FCallback && Format == 0 && SUCCEEDED(OleGetClipboard(data)) &&
               SUCCEEDED(ImportDataObject(data.get(), 0, nullptr));
    }
    int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
    // Ends an open typing step, so that undo takes back the paste without the typing before it.
    CloseTyping();
    if (!Edit(a, b, *piece, UndoName, true, WM_PASTE, Format, 0)) return false;
    // The caret goes behind the new text, counted from the start of the replaced range.
    int end = a + piece->Length();
    SetSelection(end, end, true);
    return true;
}

// --- Keyboard formatting ------------------------------------------------------------------------------

void TRichEditor::ToggleEffect(DWORD Mask, DWORD Effect) {
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    GetCharFormat(SCF_SELECTION, &cf);
    bool on = (cf.dwMask & Mask) && (cf.dwEffects & Effect);
    CHARFORMAT2W set{};
    set.cbSize = sizeof(set);
    set.dwMask = Mask;
    set.dwEffects = on ? 0 : Effect;
    SetCharFormat(SCF_SELECTION, &set);
}

void TRichEditor::SetAlignment(WORD Alignment) {
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof(pf);
    // Only the field named in the mask is applied; indents, tabs and the rest keep their values.
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = Alignment;
    SetParaFormat(&pf);
}

void TRichEditor::SetLineSpacing(BYTE Rule) {
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof(pf);
    pf.dwMask = PFM_LINESPACING;
    // Rules 0 to 2 are fixed multiples and need no dyLineSpacing; a higher rule would have to set
    // that field too.
    pf.bLineSpacingRule = Rule;
    SetParaFormat(&pf);
}

}  // namespace tarvex
