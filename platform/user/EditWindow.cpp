// The edit window class. The text is kept here, laid out into lines (wrapped with the
// same breaking as DrawText), drawn on WM_PAINT with the selection, and changed only
// through ReplaceRange, which keeps the caret in view and tells the parent.
#include "EditWindow.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "../gdi/Gdi.h"
#include "ControlClass.h"
#include "Caret.h"
#include "Clipboard.h"
#include "Paint.h"
#include "ScrollBar.h"
#include "Selection.h"
#include "SysColors.h"
#include "User.h"

namespace tarvex {
namespace {

// Stands for "no limit" when EM_LIMITTEXT passes 0, and caps larger requests so that FLimit fits
// an int.
constexpr int kDefaultLimit = 0x7FFFFFFE;

// A character beyond 0xFFFF takes two units, a high half and then a low half. Step, IndexAt and
// ReplaceRange use these tests to keep a caret or a cut from falling between them.
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsNewline(char16_t c) { return c == u'\r' || c == u'\n'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; }
bool IsWordChar(char16_t c) {
    if (IsBlank(c) || IsNewline(c)) return false;
    if (c < 128) return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    // Everything outside ASCII except the wide space counts as a word character, surrogate halves
    // included, so a run of Chinese text is one word and a word edge never splits a pair.
    return true;
}

// Only ASCII letters change case, one unit for one, so filtering by case leaves the length as it
// was.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// One displayed line: its text runs from Start to End; Next is where the next line starts
// (after a line break, or after the blanks a wrap swallowed).
struct TLine {
    // For "ab\r\ncd" the lines are {0, 2, 4} and {4, 6, 6}: the units between End and Next belong
    // to the line but are not drawn.
    int Start = 0;
    int End = 0;
    int Next = 0;
};

// Holds the text, selection, scroll position and layout of one edit window. Positions are indexes
// of UTF-16 units in FText, from 0 to Len(). Messages come in through Proc; a change marks the
// layout stale, and the next call of Lines() builds it again before anything is measured or drawn.
class TEdit {
public:
    // The memory DC serves for measuring only. The methods that measure text select Font() into it
    // first, since WM_SETFONT can change the font between calls.
    explicit TEdit(HWND Wnd) : FWnd(Wnd) { FDC = CreateCompatibleDC(nullptr); }
    ~TEdit() {
        if (FDC) DeleteDC(FDC);
    }
    LRESULT Proc(UINT Msg, WPARAM wParam, LPARAM lParam);

private:
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(FWnd, GWL_STYLE)); }
    bool Multi() const { return (Style() & ES_MULTILINE) != 0; }
    bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
    // The styles are read from the window each time, so after a style change only the cached lines
    // have to be thrown away.
    bool Wraps() const { return Multi() && !(Style() & (ES_AUTOHSCROLL | WS_HSCROLL)); }
    int Len() const { return int(FText.size()); }
    int SelMin() const { return std::min(FAnchor, FCaret); }
    int SelMax() const { return std::max(FAnchor, FCaret); }

    HFONT Font() const { return FFont ? FFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
    int LineHeight();
    TRect FormatRect();
    std::u16string Shown(int From, int To) const;
    const std::vector<TLine>& Lines();
    int LineOf(int Index);
    std::vector<int> Bounds(const TLine& L);   // x of each boundary Start..End, from 0
    int LineWidth(const TLine& L);
    int LineLeft(const TLine& L);              // client x of the line's first character
    TPoint PosOf(int Index);
    int IndexAt(TPoint P, int* LineOut = nullptr);
    int Step(int Index, int Dir) const;       // one character, never into a pair or CR LF
    int WordStep(int Index, int Dir) const;
    int VisibleLines();

    // Only marks the lines stale. A reference got from Lines() must not be used after the next
    // Lines() call that follows, because FLines is refilled in place.
    void Relayout() { FLinesValid = false; }
    void Notify(WORD Code);
    void ScrollToCaret();
    void UpdateScrollBars();
    void UpdateCaret();
    void Redraw() { InvalidateRect(FWnd, nullptr, FALSE); }
    void SetSel(int Anchor, int Caret);
    void MoveCaret(int Index, bool Extend);
    // Replaces [From, To) by Text (filtered for case and the length limit); false when
    // nothing could be inserted and nothing was removed.
    bool ReplaceRange(int From, int To, std::u16string Text, bool Notify = true);
    bool ReplaceSel(std::u16string Text) { return ReplaceRange(SelMin(), SelMax(), std::move(Text)); }
    std::u16string Filter(std::u16string Text) const;
    // One level of undo: the text before the last change, a run of typed characters counting
    // as one change; undoing twice brings the change back.
    bool Undo();
    // After the text changed: modified, laid out again, the caret in sight, EN_UPDATE and
    // EN_CHANGE when DoNotify.
    void TextChanged(bool DoNotify);

    void KeyDown(WORD Key);
    void Char(char16_t Ch);
    void Copy();
    void Paste();
    // What the person selected becomes the desktop's selection (never a password's).
    void AnnounceSelection();
    // A middle click: the desktop's selection goes in where it was clicked.
    void PasteSelectionAt(TPoint P);
    // Into DC when given (WM_PAINT with a device context, as the class library sends it).
    void Paint(HDC Given);
    void ScrollLines(int Delta);

    HWND FWnd;
    HDC FDC = nullptr;
    HFONT FFont = nullptr;
    std::u16string FText;
    // The anchor stays put while the caret moves, so the anchor may be the larger of the two;
    // equal values mean that nothing is selected.
    int FAnchor = 0, FCaret = 0;
    std::u16string FUndoText;
    int FUndoAnchor = 0, FUndoCaret = 0;
    bool FCanUndo = false;
    bool FTyping = false;      // the change being made is one typed character
    bool FTypingRun = false;   // the last change was one, with the caret still after it
    int FLimit = kDefaultLimit;
    bool FModified = false;
    bool FFocused = false;
    bool FTracking = false;
    // Set while FRect from EM_SETRECT replaces the client area; WM_SIZE clears it.
    bool FRectSet = false;
    TRect FRect;
    int FLeftMargin = 1, FRightMargin = 1;
    // The character shown in place of the text, or 0 to show the text itself; it has no effect on
    // drawing in a multi-line window.
    char16_t FPassword = 0;
    // FScrollX counts pixels, while FTopLine is an index into Lines().
    int FScrollX = 0;
    int FTopLine = 0;
    // The client x that moves up and down try to hold, so that crossing a short line does not lose
    // the column; -1 means it is to be taken from the caret at the next such move.
    int FDesiredX = -1;
    std::vector<TLine> FLines;
    bool FLinesValid = false;
    int FLineHeight = 0;
};

int TEdit::LineHeight() {
    // The height is measured once and kept until WM_SETFONT sets it back to 0. It is at least 1,
    // because other methods divide by it.
    if (!FLineHeight) {
        SelectObject(FDC, Font());
        TEXTMETRICW tm{};
        GetTextMetricsW(FDC, &tm);
        FLineHeight = std::max<int>(1, tm.tmHeight);
    }
    return FLineHeight;
}

TRect TEdit::FormatRect() {
    TRect r;
    if (FRectSet) r = FRect;
    else GetClientRect(FWnd, r);
    r.Left += FLeftMargin;
    r.Right -= FRightMargin;
    // Margins wider than the area give a width of 0, not a negative one: a client from 0 to 1 with
    // margins 1 and 1 becomes 1 to 1.
    if (r.Right < r.Left) r.Right = r.Left;
    return r;
}

std::u16string TEdit::Shown(int From, int To) const {
    // The mask has one character for each unit of the text, so the boundaries measured from it
    // still match indexes in FText.
    if (FPassword && !Multi()) return std::u16string(size_t(std::max(0, To - From)), FPassword);
    return FText.substr(size_t(From), size_t(std::max(0, To - From)));
}

const std::vector<TLine>& TEdit::Lines() {
    if (FLinesValid) return FLines;
    FLines.clear();
    // A single-line window has exactly one line over the whole text, even when that is empty, so
    // code that looks lines up needs no case of its own for it.
    if (!Multi()) {
        FLines.push_back({0, Len(), Len()});
        FLinesValid = true;
        return FLines;
    }
    const bool wrap = Wraps();
    const int width = FormatRect().Width();
    SelectObject(FDC, Font());
    std::vector<TTextSpan> spans;
    int i = 0;
    for (;;) {
        int e = i;
        while (e < Len() && !IsNewline(FText[size_t(e)])) ++e;
        int next = e;
        // CR LF is one break and is stepped over whole; a lone CR or LF is a break too.
        if (e < Len()) next = (FText[size_t(e)] == u'\r' && e + 1 < Len() && FText[size_t(e) + 1] == u'\n') ? e + 2 : e + 1;
        if (wrap && e > i) {
            WrapParagraph(FDC, FText.data() + i, e - i, width, true, spans);
            for (size_t k = 0; k < spans.size(); ++k) {
                TLine l{i + spans[k].Start, i + spans[k].End, 0};
                // Spans count from the start of the paragraph, hence the added i. If "hello world"
                // comes back as spans 0-5 and 6-11, the lines are {0, 5, 6} and {6, 11, 11}, the
                // blank at 5 lying between End and Next.
                l.Next = k + 1 < spans.size() ? i + spans[k + 1].Start : next;
                if (k + 1 == spans.size()) l.End = e;   // trailing blanks of the paragraph stay on its last line
                FLines.push_back(l);
            }
        } else {
            FLines.push_back({i, e, next});
        }
        // Text without a final break ends here. Otherwise a break was found, so next lies beyond i
        // and the loop moves on.
        if (e >= Len()) break;
        i = next;
        if (i >= Len()) {
            FLines.push_back({Len(), Len(), Len()});   // the empty line after a final break
            break;
        }
    }
    FLinesValid = true;
    return FLines;
}

// Finds the last line whose Start is not beyond Index. An index at a wrap therefore belongs to the
// lower line, and one inside swallowed blanks to the line before them.
int TEdit::LineOf(int Index) {
    const auto& lines = Lines();
    int lo = 0, hi = int(lines.size()) - 1;
    while (lo < hi) {
        // The middle is rounded up because lo = mid must make progress: with lo 2 and hi 3,
        // rounding down would give 2 again and the loop would not end.
        int mid = (lo + hi + 1) / 2;
        if (lines[size_t(mid)].Start <= Index) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

std::vector<int> TEdit::Bounds(const TLine& L) {
    std::vector<int> xs(size_t(L.End - L.Start) + 1, 0);
    if (L.End <= L.Start) return xs;
    SelectObject(FDC, Font());
    std::u16string s = Shown(L.Start, L.End);
    std::vector<int> dx(s.size(), 0);
    SIZE sz{};
    GetTextExtentExPointW(FDC, s.data(), int(s.size()), 0, nullptr, dx.data(), &sz);
    // The extents give the right edge of each unit, so they move up one place behind the leading
    // 0: two characters 7 and 8 wide give 0, 7, 15.
    for (size_t k = 0; k < s.size(); ++k) xs[k + 1] = dx[k];
    return xs;
}

int TEdit::LineWidth(const TLine& L) {
    if (L.End <= L.Start) return 0;
    SelectObject(FDC, Font());
    std::u16string s = Shown(L.Start, L.End);
    SIZE sz{};
    GetTextExtentPoint32W(FDC, s.data(), int(s.size()), &sz);
    return sz.cx;
}

int TEdit::LineLeft(const TLine& L) {
    TRect r = FormatRect();
    const DWORD align = Style() & (ES_CENTER | ES_RIGHT);
    int x = r.Left;
    int w = align ? LineWidth(L) : 0;
    if (align && (Multi() ? Wraps() || w < r.Width() : w < r.Width())) {
        if (align & ES_CENTER) x = r.Left + (r.Width() - w) / 2;
        else x = r.Right - w;
        return x;
    }
    return x - FScrollX;
}

TPoint TEdit::PosOf(int Index) {
    Index = std::clamp(Index, 0, Len());
    int li = LineOf(Index);
    const TLine& l = Lines()[size_t(li)];
    std::vector<int> xs = Bounds(l);
    // An index among the blanks or break after End is placed at End. The result may lie outside
    // the visible area, since nothing here scrolls.
    int k = std::clamp(Index, l.Start, l.End) - l.Start;
    int x = LineLeft(l) + xs[size_t(k)];
    int y = FormatRect().Top + (li - FTopLine) * LineHeight();
    return {x, y};
}

int TEdit::IndexAt(TPoint P, int* LineOut) {
    const auto& lines = Lines();
    TRect r = FormatRect();
    int li = FTopLine + (P.Y >= r.Top ? (P.Y - r.Top) / LineHeight() : -1 - (r.Top - P.Y - 1) / LineHeight());
    li = std::clamp(li, 0, int(lines.size()) - 1);
    if (LineOut) *LineOut = li;
    const TLine& l = lines[size_t(li)];
    std::vector<int> xs = Bounds(l);
    int x = P.X - LineLeft(l);
    int best = 0;
    for (size_t k = 1; k < xs.size(); ++k)
        if (std::abs(xs[k] - x) < std::abs(xs[size_t(best)] - x)) best = int(k);
    int idx = l.Start + best;
    // A boundary inside a surrogate pair is moved back to the start of the pair.
    if (idx < Len() && IsLow(FText[size_t(idx)]) && idx > 0) --idx;
    return idx;
}

// In "a\r\n" a step back from 3 gives 1 and a step forward from 1 gives 3, so Delete and Backspace
// take a CR LF in one go.
int TEdit::Step(int Index, int Dir) const {
    if (Dir < 0) {
        if (Index <= 0) return 0;
        --Index;
        if (Index > 0 && ((IsLow(FText[size_t(Index)]) && IsHigh(FText[size_t(Index) - 1])) ||
                          (FText[size_t(Index)] == u'\n' && FText[size_t(Index) - 1] == u'\r')))
            --Index;
        return Index;
    }
    if (Index >= Len()) return Len();
    ++Index;
    if (Index < Len() && ((IsHigh(FText[size_t(Index) - 1]) && IsLow(FText[size_t(Index)])) ||
                          (FText[size_t(Index) - 1] == u'\r' && FText[size_t(Index)] == u'\n')))
        ++Index;
    return Index;
}

// Both directions land on the start of a word: in "one two", going back from 7 and going forward
// from 0 both give 4. Breaks are not word characters, so the step crosses lines.
int TEdit::WordStep(int Index, int Dir) const {
    if (Dir < 0) {
        while (Index > 0 && !IsWordChar(FText[size_t(Index) - 1])) Index = Step(Index, -1);
        while (Index > 0 && IsWordChar(FText[size_t(Index) - 1])) Index = Step(Index, -1);
        return Index;
    }
    while (Index < Len() && IsWordChar(FText[size_t(Index)])) Index = Step(Index, 1);
    while (Index < Len() && !IsWordChar(FText[size_t(Index)])) Index = Step(Index, 1);
    return Index;
}

// Counts whole lines only, and at least one, so that a page key still moves in a very low window.
int TEdit::VisibleLines() { return std::max(1, FormatRect().Height() / LineHeight()); }

void TEdit::Notify(WORD Code) {
    HWND parent = GetParent(FWnd);
    if (!parent || !(Style() & WS_CHILD)) return;
    // The message is sent, not posted: the parent's handler runs before this returns and may
    // change or destroy the window, so callers notify after their own state is in order.
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetWindowLongPtr(FWnd, GWLP_ID)), Code),
                reinterpret_cast<LPARAM>(FWnd));
}

void TEdit::ScrollToCaret() {
    const auto& lines = Lines();
    TRect r = FormatRect();
    if (Multi()) {
        int li = LineOf(FCaret);
        int vis = VisibleLines();
        if (li < FTopLine) FTopLine = li;
        else if (li >= FTopLine + vis) FTopLine = li - vis + 1;
        FTopLine = std::clamp(FTopLine, 0, std::max(0, int(lines.size()) - 1));
        // Wrapped lines have nothing to scroll sideways, so any older offset is dropped here.
        if (Wraps()) {
            FScrollX = 0;
            UpdateScrollBars();
            return;
        }
    }
    const TLine& l = lines[size_t(LineOf(FCaret))];
    std::vector<int> xs = Bounds(l);
    int cx = xs[size_t(std::clamp(FCaret, l.Start, l.End) - l.Start)];
    int w = std::max(1, r.Width());
    if (!Multi() && xs.back() < w) FScrollX = 0;
    else if (cx - FScrollX < 0) FScrollX = std::max(0, cx - w / 4);
    else if (cx - FScrollX >= w) FScrollX = cx - w + 1 + w / 4;
    // A single line is not scrolled past its end. The extra pixel is room for the caret: text 150
    // wide in 100 allows 51 at most, which puts the end at x 99.
    if (!Multi()) FScrollX = std::clamp(FScrollX, 0, std::max(0, xs.back() - w + 1));
    UpdateScrollBars();
}

void TEdit::UpdateScrollBars() {
    if (!Multi() || !(Style() & WS_VSCROLL)) return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // The range and position count lines, so the thumb position in WM_VSCROLL can be used as a
    // line number directly.
    si.nMax = std::max(0, int(Lines().size()) - 1);
    si.nPage = UINT(VisibleLines());
    si.nPos = FTopLine;
    SetScrollInfo(FWnd, SB_VERT, si, TRUE);
}

void TEdit::UpdateCaret() {
    // Another window may have made the caret its own since this one got the focus, and then it
    // must not be moved from here.
    if (!FFocused || GetCaretWindow() != FWnd) return;
    TPoint p = PosOf(FCaret);
    SetCaretPos(p.X, p.Y);
}

void TEdit::SetSel(int Anchor, int Caret) {
    Anchor = std::clamp(Anchor, 0, Len());
    Caret = std::clamp(Caret, 0, Len());
    if (Anchor == FAnchor && Caret == FCaret) return;
    FAnchor = Anchor;
    FCaret = Caret;
    // A moved caret or selection ends the run of typing, so the next typed character starts a new
    // undo step. This method neither scrolls nor places the caret; callers do that afterwards.
    FTypingRun = false;
    Redraw();
}

void TEdit::MoveCaret(int Index, bool Extend) {
    Index = std::clamp(Index, 0, Len());
    // With Extend the anchor stays and the selection grows or shrinks. FDesiredX is left alone, so
    // callers that move sideways must reset it themselves.
    SetSel(Extend ? FAnchor : Index, Index);
    ScrollToCaret();
    UpdateCaret();
}

std::u16string TEdit::Filter(std::u16string Text) const {
    const DWORD st = Style();
    if (!Multi()) {
        // A single line keeps only what comes before the first break: "ab\r\ncd" goes in as "ab".
        size_t nl = Text.find_first_of(u"\r\n");
        if (nl != std::u16string::npos) Text.resize(nl);
    }
    if (st & ES_UPPERCASE) std::transform(Text.begin(), Text.end(), Text.begin(), Upper);
    else if (st & ES_LOWERCASE) std::transform(Text.begin(), Text.end(), Text.begin(), Lower);
    return Text;
}

// The steps depend on their order: the text is filtered before it is counted against the limit,
// and the undo state is saved only once nothing can refuse the change any more. Read-only is not
// tested here but by the callers that act for the person.
bool TEdit::ReplaceRange(int From, int To, std::u16string Text, bool DoNotify) {
    From = std::clamp(From, 0, Len());
    To = std::clamp(To, From, Len());
    Text = Filter(std::move(Text));
    // What is replaced makes room: limit 10, length 8 and 3 units replaced leave room for 5. Text
    // already over the limit can make this negative, and then nothing is inserted but the range is
    // still removed.
    const int room = FLimit - (Len() - (To - From));
    if (int(Text.size()) > room) {
        size_t keep = size_t(std::max(0, room));
        // When the first unit cut off is a low half, its high half is dropped as well.
        if (keep > 0 && keep < Text.size() && IsLow(Text[keep])) --keep;
        Text.resize(keep);
        Notify(EN_MAXTEXT);
    }
    if (Text.empty() && From == To) return false;
    if (!Multi() && !(Style() & ES_AUTOHSCROLL) && !Text.empty()) {
        // Without horizontal scrolling the text must fit the line.
        std::u16string after = FText.substr(0, size_t(From)) + Text + FText.substr(size_t(To));
        // The width that counts is that of the characters shown, so a masked text is measured by
        // its mask. Pure deletions skip the whole test.
        std::u16string shown = FPassword ? std::u16string(after.size(), FPassword) : after;
        SelectObject(FDC, Font());
        SIZE sz{};
        GetTextExtentPoint32W(FDC, shown.data(), int(shown.size()), &sz);
        if (sz.cx > FormatRect().Width()) {
            MessageBeep(0);
            return false;
        }
    }
    // While typing continues at the caret the older snapshot stays, so typing "abc" after "x"
    // leaves "x" to return to. A paste, a deletion or a replaced selection takes a new one.
    if (!(FTyping && FTypingRun && From == To && From == FCaret)) {
        FUndoText = FText;
        FUndoAnchor = FAnchor;
        FUndoCaret = FCaret;
        FCanUndo = true;
    }
    FTypingRun = FTyping;
    FText.replace(size_t(From), size_t(To - From), Text);
    FAnchor = FCaret = From + int(Text.size());
    TextChanged(DoNotify);
    return true;
}

// Lines must be marked stale before scrolling measures them, and the caret is placed after
// scrolling because its position depends on FTopLine and FScrollX. The parent hears last, and
// since its EN_UPDATE handler may destroy the window, EN_CHANGE is sent only if the window still
// exists.
void TEdit::TextChanged(bool DoNotify) {
    FModified = true;
    FDesiredX = -1;
    Relayout();
    ScrollToCaret();
    Redraw();
    UpdateCaret();
    if (DoNotify) {
        Notify(EN_UPDATE);
        if (IsWindow(FWnd)) Notify(EN_CHANGE);
    }
}

// Moves the view and not the caret's index, so the caret may go out of sight. The limits let the
// last line rise to the top, and callers may pass a Delta that overshoots.
void TEdit::ScrollLines(int Delta) {
    if (!Multi()) return;
    int top = std::clamp(FTopLine + Delta, 0, std::max(0, int(Lines().size()) - 1));
    if (top == FTopLine) return;
    FTopLine = top;
    UpdateScrollBars();
    UpdateCaret();
    Redraw();
}

void TEdit::KeyDown(WORD Key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool multi = Multi();
    // An arrow without Shift on a selection goes to its edge and not one further: with 2 to 5
    // selected, Left gives 2 and Right gives 5.
    auto collapse = [&](int To) {
        MoveCaret(To, false);
        FDesiredX = -1;
    };
    auto vertical = [&](int Lines) {
        if (!multi) {
            // In a single line, up and down act as left and right.
            MoveCaret(Lines < 0 ? Step(FCaret, -1) : Step(FCaret, 1), shift);
            return;
        }
        int li = LineOf(FCaret);
        if (FDesiredX < 0) FDesiredX = PosOf(FCaret).X;
        int target = std::clamp(li + Lines, 0, int(this->Lines().size()) - 1);
        int keep = FDesiredX;
        // The point may lie above or below the visible rows; IndexAt turns it back into the same
        // target line, and MoveCaret then scrolls there.
        TPoint p{keep, FormatRect().Top + (target - FTopLine) * LineHeight()};
        int idx = IndexAt(p);
        MoveCaret(idx, shift);
        FDesiredX = keep;
    };
    switch (Key) {
        case VK_LEFT:
            if (!shift && FAnchor != FCaret && !ctrl) collapse(SelMin());
            else {
                MoveCaret(ctrl ? WordStep(FCaret, -1) : Step(FCaret, -1), shift);
                FDesiredX = -1;
            }
            break;
        case VK_RIGHT:
            if (!shift && FAnchor != FCaret && !ctrl) collapse(SelMax());
            else {
                MoveCaret(ctrl ? WordStep(FCaret, 1) : Step(FCaret, 1), shift);
                FDesiredX = -1;
            }
            break;
        case VK_HOME:
            MoveCaret(ctrl || !multi ? 0 : Lines()[size_t(LineOf(FCaret))].Start, shift);
            FDesiredX = -1;
            break;
        case VK_END:
            MoveCaret(ctrl || !multi ? Len() : Lines()[size_t(LineOf(FCaret))].End, shift);
            FDesiredX = -1;
            break;
        case VK_UP: vertical(-1); break;
        case VK_DOWN: vertical(1); break;
        case VK_PRIOR:
            if (multi) vertical(-VisibleLines());
            break;
        case VK_NEXT:
            if (multi) vertical(VisibleLines());
            break;
        case VK_DELETE:
            if (ReadOnly()) break;
            // Shift+Delete cuts. Otherwise a selection goes first, and without one the character
            // after the caret.
            if (shift && !ctrl) {
                SendMessage(FWnd, WM_CUT, 0, 0);
            } else if (FAnchor != FCaret) {
                ReplaceSel(u"");
            } else if (FCaret < Len()) {
                ReplaceRange(FCaret, Step(FCaret, 1), u"");
            }
            break;
        case VK_INSERT:
            if (ctrl && !shift) SendMessage(FWnd, WM_COPY, 0, 0);
            else if (shift && !ctrl) SendMessage(FWnd, WM_PASTE, 0, 0);
            return;
    }
    // Keys held with Shift may have changed the selection; an empty one is ignored by
    // AnnounceSelection.
    if (shift) AnnounceSelection();
}

void TEdit::Char(char16_t Ch) {
    switch (Ch) {
        case 1:   // Ctrl+A
            SetSel(0, Len());
            ScrollToCaret();
            UpdateCaret();
            AnnounceSelection();
            return;
        // Ctrl+C, Ctrl+V and Ctrl+X arrive as control codes. They are sent on as messages, so they
        // take the same path through the window procedure as requests from outside.
        case 3: SendMessage(FWnd, WM_COPY, 0, 0); return;
        case 22: SendMessage(FWnd, WM_PASTE, 0, 0); return;
        case 24: SendMessage(FWnd, WM_CUT, 0, 0); return;
        case 8:
            if (ReadOnly()) return;
            if (FAnchor != FCaret) ReplaceSel(u"");
            else if (FCaret > 0) ReplaceRange(Step(FCaret, -1), FCaret, u"");
            return;
        case 13:
            if (Multi() && !ReadOnly()) ReplaceSel(u"\r\n");
            return;
        case 9:
            if (Multi() && !ReadOnly()) ReplaceSel(u"\t");
            return;
    }
    if (Ch < 32 || Ch == 127) return;
    if (ReadOnly()) {
        MessageBeep(0);
        return;
    }
    if ((Style() & ES_NUMBER) && !(Ch >= u'0' && Ch <= u'9')) {
        MessageBeep(0);
        return;
    }
    // Set around this one call so that ReplaceRange can tell a typed character from a paste and
    // join it to the run before it.
    FTyping = true;
    ReplaceSel(std::u16string(1, Ch));
    FTyping = false;
}

bool TEdit::Undo() {
    if (!FCanUndo || ReadOnly()) return false;
    // This goes round ReplaceRange, which would overwrite the snapshot. The swap leaves the
    // present text there for the next call, and both selections travel with their texts.
    std::swap(FText, FUndoText);
    std::swap(FAnchor, FUndoAnchor);
    std::swap(FCaret, FUndoCaret);
    FAnchor = std::clamp(FAnchor, 0, Len());
    FCaret = std::clamp(FCaret, 0, Len());
    FTypingRun = false;
    TextChanged(true);
    return true;
}

void TEdit::Copy() {
    // Masked text must not reach the clipboard in the clear.
    if (FAnchor == FCaret || (FPassword && !Multi())) return;
    SetClipboardUnicodeText(FWnd, std::u16string_view(FText).substr(size_t(SelMin()), size_t(SelMax() - SelMin())));
}

void TEdit::Paste() {
    if (ReadOnly()) return;
    std::u16string s;
    if (GetClipboardUnicodeText(FWnd, s) && !s.empty()) ReplaceSel(std::move(s));
}

void TEdit::AnnounceSelection() {
    if (FAnchor == FCaret || FPassword) return;
    SetSelectionText(std::u16string_view(FText).substr(size_t(SelMin()), size_t(SelMax() - SelMin())));
}

void TEdit::PasteSelectionAt(TPoint P) {
    if (ReadOnly()) return;
    // Taking the focus makes the parent's EN_SETFOCUS handler run, and the window may be gone
    // afterwards, hence the test that follows.
    if (!FFocused && (Style() & WS_CHILD)) SetFocus(FWnd);
    if (!IsWindow(FWnd)) return;
    std::u16string s = GetSelectionText();
    MoveCaret(IndexAt(P), false);
    FDesiredX = -1;
    if (!s.empty()) ReplaceSel(std::move(s));
}

void TEdit::Paint(HDC Given) {
    PAINTSTRUCT ps;
    HDC dc = Given ? Given : BeginPaint(FWnd, ps);
    if (!dc) return;
    const int saved = SaveDC(dc);
    TRect client;
    GetClientRect(FWnd, client);
    const DWORD st = Style();
    const bool enabled = !(st & WS_DISABLED);
    HWND parent = GetParent(FWnd);
    // A read-only or disabled window asks its parent for colours as a static control does.
    const UINT ctl = (ReadOnly() || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    HBRUSH brush = nullptr;
    if (parent && (st & WS_CHILD))
        brush = reinterpret_cast<HBRUSH>(SendMessage(parent, ctl, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(FWnd)));
    if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
    FillRect(dc, &client, brush);
    COLORREF text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    TRect fr = FormatRect();
    // Keeps text that is scrolled sideways, or a last row cut by the bottom edge, out of the
    // margins.
    IntersectClipRect(dc, fr.Left, fr.Top, fr.Right, fr.Bottom);
    const auto& lines = Lines();
    const int lh = LineHeight();
    const bool showSel = FAnchor != FCaret && (FFocused || (st & ES_NOHIDESEL));
    const int s0 = SelMin(), s1 = SelMax();
    // One line more than fits whole, to fill the partly visible row at the bottom.
    const int last = std::min(int(lines.size()), FTopLine + VisibleLines() + 1);
    for (int li = FTopLine; li < last; ++li) {
        const TLine& l = lines[size_t(li)];
        const int y = fr.Top + (li - FTopLine) * lh;
        const int x = LineLeft(l);
        std::u16string s = Shown(l.Start, l.End);
        SetTextColor(dc, text);
        if (!s.empty()) TextOutW(dc, x, y, s.data(), int(s.size()));
        // Passes over lines the selection does not touch, among them a line without a break that
        // the selection only meets at its end.
        if (!showSel || s1 <= l.Start || s0 > l.Next || (s0 >= l.End && l.Next == l.End)) continue;
        std::vector<int> xs = Bounds(l);
        int a = std::clamp(s0, l.Start, l.End) - l.Start, b = std::clamp(s1, l.Start, l.End) - l.Start;
        int x0 = x + xs[size_t(a)], x1 = x + xs[size_t(b)];
        // These pixels also make an empty line inside a selection visible.
        if (s1 > l.End && li + 1 < int(lines.size())) x1 += 4;   // the line break is selected too
        if (x1 <= x0) continue;
        TRect hr{x0, y, x1, y + lh};
        FillRect(dc, &hr, GetSysColorBrush(COLOR_HIGHLIGHT));
        int saved = SaveDC(dc);
        IntersectClipRect(dc, hr.Left, hr.Top, hr.Right, hr.Bottom);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        // The whole line is drawn again from the same x and clipped to the highlight, so the
        // glyphs fall exactly on those already drawn. The inner save and restore keep this clip
        // from reaching the next line.
        if (!s.empty()) TextOutW(dc, x, y, s.data(), int(s.size()));
        RestoreDC(dc, saved);
    }
    RestoreDC(dc, saved);
    if (!Given) EndPaint(FWnd, ps);
}

LRESULT TEdit::Proc(UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
        case WM_CREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            if (cs && cs->lpszName) FText = cs->lpszName;
            if ((cs ? cs->style : 0) & ES_PASSWORD) FPassword = u'*';
            Relayout();
            return 0;
        }
        case WM_PAINT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
        // Paint fills the whole client area itself, so erasing first would only add flicker.
        case WM_ERASEBKGND: return 1;
        case WM_SIZE:
            FRectSet = false;
            Relayout();
            ScrollToCaret();
            UpdateCaret();
            Redraw();
            return 0;
        case WM_STYLECHANGED:
            Relayout();
            Redraw();
            return 0;
        case WM_ENABLE: Redraw(); return 0;
        case WM_SETFONT:
            FFont = reinterpret_cast<HFONT>(wParam);
            // A new font changes heights and widths, so both caches go. The caret's height is
            // fixed when it is created, so a focused window has to create it again.
            FLineHeight = 0;
            Relayout();
            if (FFocused) {
                CreateCaret(FWnd, nullptr, 1, LineHeight());
                UpdateCaret();
                ShowCaret(FWnd);
            }
            if (lParam) Redraw();
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(FFont);
        case WM_SETTEXT: {
            auto* t = reinterpret_cast<const char16_t*>(lParam);
            // Setting the text starts afresh: it is taken as given, without Filter or the limit,
            // and undo, selection, scrolling and the modified flag are reset.
            FText = t ? t : u"";
            FAnchor = FCaret = 0;
            FCanUndo = FTypingRun = false;
            FScrollX = 0;
            FTopLine = 0;
            FModified = false;
            FDesiredX = -1;
            Relayout();
            UpdateScrollBars();
            UpdateCaret();
            Redraw();
            if (!Multi()) {
                Notify(EN_UPDATE);
                Notify(EN_CHANGE);
            }
            return TRUE;
        }
        case WM_GETTEXT: {
            if (!wParam || !lParam) return 0;
            auto* buf = reinterpret_cast<char16_t*>(lParam);
            // The size in wParam includes the NUL: 10 allows nine characters. The count returned
            // leaves the NUL out.
            size_t n = std::min(FText.size(), size_t(wParam) - 1);
            std::copy_n(FText.data(), n, buf);
            buf[n] = 0;
            return LRESULT(n);
        }
        case WM_GETTEXTLENGTH: return Len();
        case WM_GETDLGCODE: {
            LRESULT r = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            // Without this a dialog would keep Enter and Tab for itself, and Char could not insert
            // them.
            if (Multi()) r |= DLGC_WANTALLKEYS;
            return r;
        }
        case WM_SETFOCUS:
            FFocused = true;
            CreateCaret(FWnd, nullptr, 1, LineHeight());
            UpdateCaret();
            ShowCaret(FWnd);
            Redraw();
            Notify(EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            FFocused = false;
            // If another window has already created its own caret, that one must stay.
            if (GetCaretWindow() == FWnd) DestroyCaret();
            Redraw();
            Notify(EN_KILLFOCUS);
            return 0;
        case WM_KEYDOWN:
            // The menu key is the window's to answer with its context menu.
            if (wParam == VK_APPS) break;
            KeyDown(static_cast<WORD>(wParam));
            return 0;
        case WM_CHAR: Char(static_cast<char16_t>(wParam)); return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (!FFocused && (Style() & WS_CHILD)) SetFocus(FWnd);
            if (!IsWindow(FWnd)) return 0;
            TPoint p = LParamToPoint(lParam);
            int idx = IndexAt(p);
            if (Msg == WM_LBUTTONDBLCLK) {
                // Past the end of a line the word is the last one before it, over the blanks
                // that end the line.
                if (idx == Len() || IsNewline(FText[size_t(idx)])) {
                    int k = idx;
                    while (k > 0 && IsBlank(FText[size_t(k) - 1])) --k;
                    // In "ab  " a double click at the end walks back from 4 to 2 and takes index
                    // 1, so 0 to 2 is selected.
                    if (k > 0 && IsWordChar(FText[size_t(k) - 1])) idx = k - 1;
                }
                int a = idx, b = idx;
                if (idx < Len() && IsWordChar(FText[size_t(idx)])) {
                    while (a > 0 && IsWordChar(FText[size_t(a) - 1])) --a;
                    while (b < Len() && IsWordChar(FText[size_t(b)])) ++b;
                }
                SetSel(a, b);
                ScrollToCaret();
                UpdateCaret();
                AnnounceSelection();
                return 0;
            }
            MoveCaret(idx, (wParam & MK_SHIFT) != 0);
            FDesiredX = -1;
            FTracking = true;
            // With the mouse captured the drag goes on outside the window, where IndexAt and
            // MoveCaret scroll the text along.
            SetCapture(FWnd);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (FTracking) MoveCaret(IndexAt(LParamToPoint(lParam)), true);
            return 0;
        case WM_LBUTTONUP:
            if (FTracking) {
                FTracking = false;
                if (GetCapture() == FWnd) ReleaseCapture();
                AnnounceSelection();
            }
            return 0;
        case WM_MBUTTONUP: PasteSelectionAt(LParamToPoint(lParam)); return 0;
        case WM_CAPTURECHANGED: FTracking = false; return 0;
        case WM_MOUSEWHEEL:
            if (!Multi()) break;
            // A notch is three lines, and turning away from the person moves up: a delta of 120
            // gives -3, one of -240 gives 6.
            ScrollLines(-(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA) * 3);
            return 0;
        case WM_VSCROLL: {
            if (!Multi()) return 0;
            switch (LOWORD(wParam)) {
                case SB_LINEUP: ScrollLines(-1); break;
                case SB_LINEDOWN: ScrollLines(1); break;
                case SB_PAGEUP: ScrollLines(-VisibleLines()); break;
                case SB_PAGEDOWN: ScrollLines(VisibleLines()); break;
                case SB_TOP: ScrollLines(-FTopLine); break;
                case SB_BOTTOM: ScrollLines(int(Lines().size())); break;
                case SB_THUMBTRACK:
                // The thumb gives an absolute line, while ScrollLines wants a distance.
                case SB_THUMBPOSITION: ScrollLines(int(HIWORD(wParam)) - FTopLine); break;
            }
            return 0;
        }
        case WM_CUT:
            // Copy refuses masked text, so cutting it would delete without having copied.
            if (ReadOnly() || (FPassword && !Multi())) return 0;
            Copy();
            if (FAnchor != FCaret) ReplaceSel(u"");
            return 0;
        case WM_COPY: Copy(); return 0;
        case WM_PASTE: Paste(); return 0;
        case WM_CLEAR:
            if (!ReadOnly() && FAnchor != FCaret) ReplaceSel(u"");
            return 0;
        case WM_UNDO:
        case EM_UNDO: return Undo();
        case EM_CANUNDO: return FCanUndo;
        case EM_EMPTYUNDOBUFFER:
            FCanUndo = false;
            return 0;
        case EM_GETSEL: {
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(SelMin());
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(SelMax());
            // The packed result has 16 bits for each end and stops at 0xFFFF; the pointers receive
            // the full values, 70000 for instance.
            return LRESULT(MAKELONG(static_cast<WORD>(std::min(SelMin(), 0xFFFF)), static_cast<WORD>(std::min(SelMax(), 0xFFFF))));
        }
        case EM_SETSEL: {
            int s = static_cast<int>(static_cast<intptr_t>(wParam)), e = static_cast<int>(lParam);
            // A start of -1 drops the selection at the caret. Other negative values mean the end
            // of the text, so 0 and -1 select everything, with the caret at the end.
            if (s == -1) {
                SetSel(FCaret, FCaret);
            } else {
                if (s < 0) s = Len();
                if (e < 0) e = Len();
                SetSel(std::min(s, Len()), std::min(e, Len()));
            }
            FDesiredX = -1;
            ScrollToCaret();
            UpdateCaret();
            return 0;
        }
        case EM_REPLACESEL: {
            auto* t = reinterpret_cast<const char16_t*>(lParam);
            ReplaceSel(t ? t : u"");
            return 0;
        }
        case EM_GETRECT:
            if (lParam) *reinterpret_cast<TRect*>(lParam) = FormatRect();
            return 0;
        case EM_SETRECT:
        case EM_SETRECTNP:
            if (lParam) {
                FRectSet = true;
                FRect = *reinterpret_cast<const TRect*>(lParam);
            } else {
                FRectSet = false;
            }
            Relayout();
            ScrollToCaret();
            UpdateCaret();
            // EM_SETRECTNP differs only in leaving out the redraw.
            if (Msg == EM_SETRECT) Redraw();
            return 0;
        case EM_SETMARGINS:
            if (wParam == EC_USEFONTINFO) {
                FLeftMargin = FRightMargin = 2;
            } else {
                if (wParam & EC_LEFTMARGIN) FLeftMargin = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
                if (wParam & EC_RIGHTMARGIN) FRightMargin = static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lParam)));
            }
            Relayout();
            UpdateCaret();
            Redraw();
            return 0;
        case EM_GETMARGINS: return LRESULT(MAKELONG(static_cast<WORD>(FLeftMargin), static_cast<WORD>(FRightMargin)));
        case EM_LIMITTEXT: FLimit = wParam ? int(std::min<WPARAM>(wParam, kDefaultLimit)) : kDefaultLimit; return 0;
        case EM_GETLIMITTEXT: return FLimit;
        case EM_SETREADONLY: {
            LONG_PTR st = GetWindowLongPtr(FWnd, GWL_STYLE);
            // The style bit is the only record of the read-only state; ReadOnly() reads it back
            // from the window.
            SetWindowLongPtr(FWnd, GWL_STYLE, wParam ? (st | ES_READONLY) : (st & ~LONG_PTR(ES_READONLY)));
            Redraw();
            return TRUE;
        }
        case EM_SETPASSWORDCHAR:
            if (Multi()) return 0;
            FPassword = static_cast<char16_t>(wParam);
            // The mask has other widths than the text, so scrolling and the caret must be worked
            // out again.
            Relayout();
            ScrollToCaret();
            UpdateCaret();
            Redraw();
            return 0;
        case EM_GETPASSWORDCHAR: return FPassword;
        case EM_GETMODIFY: return FModified ? TRUE : FALSE;
        case EM_SETMODIFY: FModified = wParam != 0; return 0;
        case EM_GETLINECOUNT: return LRESULT(Lines().size());
        case EM_LINEINDEX: {
            int li = static_cast<int>(static_cast<intptr_t>(wParam));
            if (li < 0) li = LineOf(FCaret);
            if (li >= int(Lines().size())) return -1;
            return Lines()[size_t(li)].Start;
        }
        case EM_LINELENGTH: {
            int idx = static_cast<int>(static_cast<intptr_t>(wParam));
            if (idx < 0) idx = FCaret;
            const TLine& l = Lines()[size_t(LineOf(std::min(idx, Len())))];
            return l.End - l.Start;
        }
        case EM_LINEFROMCHAR: {
            int idx = static_cast<int>(static_cast<intptr_t>(wParam));
            return LineOf(idx < 0 ? SelMin() : std::min(idx, Len()));
        }
        case EM_GETLINE: {
            int li = static_cast<int>(wParam);
            if (li < 0 || li >= int(Lines().size()) || !lParam) return 0;
            const TLine& l = Lines()[size_t(li)];
            auto* buf = reinterpret_cast<char16_t*>(lParam);
            // The first word of the buffer holds its size in characters and must be read before
            // the copy overwrites it. No NUL is added.
            int room = *reinterpret_cast<WORD*>(buf);
            int n = std::min(room, l.End - l.Start);
            std::copy_n(FText.data() + l.Start, n, buf);
            return n;
        }
        case EM_GETFIRSTVISIBLELINE:
            // A multi-line window answers with a line, a single-line one with the index of the
            // first character in view.
            if (Multi()) return FTopLine;
            return IndexAt({FormatRect().Left, FormatRect().Top});
        case EM_SCROLLCARET:
            ScrollToCaret();
            UpdateCaret();
            Redraw();
            return TRUE;
        case EM_LINESCROLL:
            ScrollLines(static_cast<int>(lParam));
            return Multi();
        case EM_SCROLL: {
            if (!Multi()) return FALSE;
            int before = FTopLine;
            switch (wParam) {
                case SB_LINEUP: ScrollLines(-1); break;
                case SB_LINEDOWN: ScrollLines(1); break;
                case SB_PAGEUP: ScrollLines(-VisibleLines()); break;
                case SB_PAGEDOWN: ScrollLines(VisibleLines()); break;
            }
            return LRESULT(MAKELONG(static_cast<WORD>(FTopLine - before), TRUE));
        }
        case EM_SETTABSTOPS: return TRUE;
        case EM_POSFROMCHAR: {
            int idx = static_cast<int>(static_cast<intptr_t>(wParam));
            // Len() itself is allowed, being the place after the last character.
            if (idx < 0 || idx > Len()) return -1;
            TPoint p = PosOf(idx);
            return LRESULT(MAKELONG(static_cast<WORD>(p.X), static_cast<WORD>(p.Y)));
        }
        case EM_CHARFROMPOS: {
            int line = 0;
            int idx = IndexAt(LParamToPoint(lParam), &line);
            return LRESULT(MAKELONG(static_cast<WORD>(std::min(idx, 0xFFFF)), static_cast<WORD>(line)));
        }
    }
    return DefWindowProc(FWnd, Msg, wParam, lParam);
}



}  // namespace

void RegisterEditClass() {
    static bool done = false;
    if (done) return;
    // Later calls return at once, so the class is registered a single time. CS_DBLCLKS is what
    // makes the double-click message arrive at all.
    done = true;
    wm::RegisterControlClass(WC_EDIT, wm::ControlProc<TEdit>, IDC_IBEAM, CS_DBLCLKS);
}

}  // namespace tarvex
