// The edit window: typing, selection by keys and mouse, the clipboard, the EM_ messages,
// refusals, wrapping as DrawText wraps, and the caret.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UserControlFixture.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Caret.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Display.h"
#include "platform/user/EditWindow.h"
#include "platform/user/GlobalMemory.h"
#include "platform/user/Selection.h"
#include "platform/user/SysColors.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Drives edit controls with injected keys, mouse presses and window messages, then checks their
// text, selection and notifications. A fixture test usually makes a focused control with Edit,
// acts on it, and reads the outcome back through Sel, PosOf and Clip, which ask by the same
// messages a program would send. Clipboard, desktop selection, focus and caret are shared by all
// windows, so tests that need one put it into a known state first. The two Caret tests do without
// the fixture and register window classes of their own.
class EditTest : public ControlTest {
protected:
    // Typed keys go to the focused window, so the control takes the focus here. The notes are
    // cleared last, so that a later Count leaves out whatever creation and focusing sent. A
    // control made with Make instead does not get the focus.
    HWND Edit(DWORD Style = ES_AUTOHSCROLL, const char16_t* Text = u"", int W = 200, int H = 24) {
        HWND h = Make(WC_EDIT, Style, 10, 10, W, H, Text);
        SetFocus(h);
        ProcessPendingMessages();
        Notes().clear();
        return h;
    }
    // The ends come back in order, start before end, whichever end the caret is on.
    static std::pair<int, int> Sel(HWND E) {
        DWORD s = 0, e = 0;
        SendMessage(E, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        return {int(s), int(e)};
    }
    // The answer packs x in the low word and y in the high word. Each goes through SHORT to keep
    // its sign: a character scrolled out to the left has a negative x, which would otherwise read
    // as a large positive one.
    static TPoint PosOf(HWND E, int Index) {
        LRESULT r = SendMessage(E, EM_POSFROMCHAR, WPARAM(Index), 0);
        return {static_cast<SHORT>(LOWORD(uintptr_t(r))), static_cast<SHORT>(HIWORD(uintptr_t(r)))};
    }
    // An empty result can also mean that the clipboard did not open or holds no Unicode text. The
    // text is copied out before the unlock and the close, and the handle is not freed because it
    // belongs to the clipboard.
    static std::u16string Clip() {
        std::u16string s;
        if (!OpenClipboard(nullptr)) return s;
        if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
            auto* p = static_cast<const char16_t*>(GlobalLock(static_cast<HGLOBAL>(h)));
            if (p) s = p;
            GlobalUnlock(static_cast<HGLOBAL>(h));
        }
        CloseClipboard();
        return s;
    }
    static void SetClip(std::u16string_view S) {
        OpenClipboard(nullptr);
        EmptyClipboard();
        std::u16string t(S);
        // The size is in bytes and includes the closing zero: "copied" has 6 characters and takes
        // (6 + 1) * 2 = 14 bytes.
        SetClipboardData(CF_UNICODETEXT, GlobalAllocCopy(t.c_str(), (t.size() + 1) * 2));
        CloseClipboard();
    }
};

TEST_F(EditTest, TypingInsertsAtTheCaretAndNotifiesEachChange) {
    HWND e = Edit();
    Type(u"ab中");
    EXPECT_EQ(GetWindowText(e), u"ab中");
    EXPECT_EQ(Sel(e), std::make_pair(3, 3));
    EXPECT_EQ(Count(e, WM_COMMAND, EN_CHANGE), 3);
    Key(VK_LEFT);
    Key(VK_LEFT);
    // Two steps left from 3 put the caret at 1, between a and b.
    Type(u"X");
    EXPECT_EQ(GetWindowText(e), u"aXb中");
    Key(VK_BACK);   // a control key types its character through the queue
    EXPECT_EQ(GetWindowText(e), u"ab中");
    // Backspace left the caret at 1, so Delete takes the b behind it and not the a before it.
    Key(VK_DELETE);
    EXPECT_EQ(GetWindowText(e), u"a中");
}

TEST_F(EditTest, KeysMoveAndExtendTheSelection) {
    struct TCase {
        const char* Name;
        std::vector<std::tuple<WORD, bool, bool>> Keys;   // key, shift, ctrl
        std::pair<int, int> Want;
    };
    // The text has 11 characters and "world" starts at 6, so each case begins with the caret at
    // the very end. Left with 6 to 11 selected goes to 6, not one character further.
    const std::vector<TCase> cases = {
        {"shift+home selects to the start", {{VK_HOME, true, false}}, {0, 11}},
        {"home, then two shift+right", {{VK_HOME, false, false}, {VK_RIGHT, true, false}, {VK_RIGHT, true, false}}, {0, 2}},
        {"ctrl+left goes to the word start", {{VK_LEFT, false, true}}, {6, 6}},
        {"ctrl+shift+left selects the word", {{VK_LEFT, true, true}}, {6, 11}},
        {"left collapses a selection to its start", {{VK_LEFT, true, true}, {VK_LEFT, false, false}}, {6, 6}},
        {"single-line up acts as left", {{VK_UP, false, false}}, {10, 10}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        HWND e = Edit(ES_AUTOHSCROLL, u"hello world");
        SendMessage(e, EM_SETSEL, 11, 11);
        for (auto [k, s, ctrl] : c.Keys) Key(k, s, ctrl);
        std::pair<int, int> got = Sel(e);
        EXPECT_EQ(got, c.Want);
        // Each case gets a control of its own, so no selection or caret is carried over.
        DestroyWindow(e);
    }
}

TEST_F(EditTest, DraggingTheMouseSelectsAndADoubleClickTakesAWord) {
    HWND e = Edit(ES_AUTOHSCROLL, u"hello world");
    TPoint a = PosOf(e, 1), b = PosOf(e, 4);
    // The 3 added to y puts the pointer inside the line of text instead of on its top edge.
    Down(e, {a.X, a.Y + 3});
    Move(e, {b.X, b.Y + 3});
    Up(e, {b.X, b.Y + 3});
    EXPECT_EQ(Sel(e), std::make_pair(1, 4));
    // The control must let go of the mouse at the release, or later mouse input would still go to
    // it.
    EXPECT_EQ(GetCapture(), nullptr);
    // Moves past the double-click time, so that the next press is not paired with the one that
    // began the drag.
    AdvanceClock(1000);
    TPoint w = PosOf(e, 8);
    Click(e, {w.X, w.Y + 3});
    InputMouseButton(imbLeft, true, Screen(e, {w.X, w.Y + 3}));
    InputMouseButton(imbLeft, false, Screen(e, {w.X, w.Y + 3}));
    InputMouseButton(imbLeft, true, Screen(e, {w.X, w.Y + 3}));
    InputMouseButton(imbLeft, false, Screen(e, {w.X, w.Y + 3}));
    ProcessPendingMessages();
    EXPECT_EQ(Sel(e), std::make_pair(6, 11));
}

// A double click past the end of a line takes the line's last word, as a double click on it
// does, over the blanks that end the line; one on a word takes that word.
TEST_F(EditTest, ADoubleClickPastTheEndOfALineTakesItsLastWord) {
    struct TCase {
        DWORD Style;
        const char16_t* Text;
        int At;   // the character whose place is clicked; its line's end when Past
        bool Past;
        std::pair<int, int> Selected;
    };
    // Blanks at the end of a line are left out: the second text is 14 characters long, yet the
    // selection ends at 11. In the two-line text the CR LF takes places 7 and 8, so "three" runs
    // from 9 to 14.
    const TCase cases[] = {
        {ES_AUTOHSCROLL, u"hello world", 11, true, {6, 11}},
        {ES_AUTOHSCROLL, u"hello world   ", 14, true, {6, 11}},
        {ES_AUTOHSCROLL, u"合计 金额", 5, true, {3, 5}},
        {ES_AUTOHSCROLL, u"hello world", 2, false, {0, 5}},
        {ES_AUTOHSCROLL, u"", 0, true, {0, 0}},
        {ES_MULTILINE, u"one two\r\nthree", 7, true, {4, 7}},
        {ES_MULTILINE, u"one two\r\nthree", 14, true, {9, 14}},
    };
    for (const TCase& k : cases) {
        // The multi-line cases need the greater height to show their second line.
        HWND e = Edit(k.Style, k.Text, 200, k.Style & ES_MULTILINE ? 60 : 24);
        TPoint p = PosOf(e, k.At);
        // For a click past the end only y is used from here, so the last character of the line
        // serves to find its row. The empty text has no such character and keeps place 0.
        if (k.At > 0 && k.Past) p = PosOf(e, k.At - 1);
        // Well past the end of the line, on its middle.
        const TPoint at{k.Past ? 180 : p.X + 2, p.Y + 3};
        // Without this the first press could pair with the last press of the case before.
        AdvanceClock(1000);
        for (int i = 0; i < 2; ++i) {
            InputMouseButton(imbLeft, true, Screen(e, at));
            InputMouseButton(imbLeft, false, Screen(e, at));
        }
        ProcessPendingMessages();
        EXPECT_EQ(Sel(e), k.Selected) << WideToUtf8(k.Text);
        DestroyWindow(e);
    }
}

// What a person selects, by the mouse or the keys, becomes the desktop's selection, and a
// middle click pastes it where it is clicked; the clipboard stays as it was.
TEST_F(EditTest, ASelectionMadeIsTheOneAMiddleClickPastes) {
    // A known text on the clipboard lets the end of the test show that neither selecting nor the
    // middle click touched it.
    SetClip(u"copied");
    HWND from = Edit(ES_AUTOHSCROLL, u"hello world");
    TPoint a = PosOf(from, 0), b = PosOf(from, 5);
    Down(from, {a.X, a.Y + 3});
    Move(from, {b.X, b.Y + 3});
    Up(from, {b.X, b.Y + 3});
    EXPECT_EQ(GetSelectionText(), u"hello");
    Key(VK_END);
    Key(VK_LEFT, true);
    EXPECT_EQ(GetSelectionText(), u"d");
    SendMessage(from, WM_CHAR, 1, 0);   // Ctrl+A
    EXPECT_EQ(GetSelectionText(), u"hello world");

    // Make leaves the focus where it is, so the middle click lands on a control that was not
    // focused before.
    HWND to = Make(WC_EDIT, ES_AUTOHSCROLL, 10, 50, 200, 24, u"ab");
    const TPoint mid = PosOf(to, 1);
    InputMouseButton(imbMiddle, true, Screen(to, {mid.X, mid.Y + 3}));
    InputMouseButton(imbMiddle, false, Screen(to, {mid.X, mid.Y + 3}));
    ProcessPendingMessages();
    // The text goes in at the clicked place, between a and b, not at the end or at an earlier
    // caret.
    EXPECT_EQ(GetWindowText(to), u"ahello worldb");
    EXPECT_EQ(Clip(), u"copied");

    HWND fixed = Make(WC_EDIT, ES_AUTOHSCROLL | ES_READONLY, 10, 90, 200, 24, u"ab");
    // The point measured in the other control serves here too, as both have the same text and
    // size. A read-only control must ignore the paste.
    InputMouseButton(imbMiddle, true, Screen(fixed, {mid.X, mid.Y + 3}));
    InputMouseButton(imbMiddle, false, Screen(fixed, {mid.X, mid.Y + 3}));
    ProcessPendingMessages();
    EXPECT_EQ(GetWindowText(fixed), u"ab");
}

TEST_F(EditTest, APasswordIsNeverTheDesktopsSelection) {
    SetSelectionText(u"before");
    HWND e = Edit(ES_AUTOHSCROLL | ES_PASSWORD, u"secret");
    // Character 1 selects everything, which in the test above did replace the desktop's selection;
    // with the password style the earlier text must stay.
    SendMessage(e, WM_CHAR, 1, 0);
    EXPECT_EQ(GetSelectionText(), u"before");
}

TEST_F(EditTest, SetSelClampsAndMinusOneMeansTheEnd) {
    HWND e = Edit(ES_AUTOHSCROLL, u"abcdef");
    // The start lies far beyond the 6 characters and is cut back to 6, which makes this a common
    // way to put the caret at the end.
    SendMessage(e, EM_SETSEL, 0x7FFFFFFF, -1);
    EXPECT_EQ(Sel(e), std::make_pair(6, 6));
    SendMessage(e, EM_SETSEL, 0, -1);
    EXPECT_EQ(Sel(e), std::make_pair(0, 6));
    // Given backwards, the ends are read back in order, but the caret stands at 2, the end given
    // last. The next step depends on that.
    SendMessage(e, EM_SETSEL, 4, 2);
    EXPECT_EQ(Sel(e), std::make_pair(2, 4));
    SendMessage(e, EM_SETSEL, WPARAM(-1), 0);
    EXPECT_EQ(Sel(e), std::make_pair(2, 2));   // the caret (the end given last) stays
    SendMessage(e, EM_SETSEL, 1, 3);
    // The selected "bc" is replaced and the caret lands behind the new text, at 1 + 3 = 4.
    SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"XYZ"));
    EXPECT_EQ(GetWindowText(e), u"aXYZdef");
    EXPECT_EQ(Sel(e), std::make_pair(4, 4));
    // Only the replacement changed the text; the selection messages before it must not report a
    // change.
    EXPECT_EQ(Count(e, WM_COMMAND, EN_CHANGE), 1);
}

TEST_F(EditTest, CharFromPosAnswersThePositionPosFromCharGave) {
    HWND e = Edit(ES_AUTOHSCROLL, u"a中b c文d");
    // The text has 7 characters, and 7 itself is included because the place behind the last one
    // must be found too.
    for (int i = 0; i <= 7; ++i) {
        TPoint p = PosOf(e, i);
        LRESULT r = SendMessage(e, EM_CHARFROMPOS, 0, MAKELPARAM(WORD(p.X), WORD(p.Y + 2)));
        // The low word is the character index and the high word the line, which is 0 in a
        // single-line control.
        EXPECT_EQ(LOWORD(uintptr_t(r)), i) << i;
        EXPECT_EQ(HIWORD(uintptr_t(r)), 0);
    }
    EXPECT_LT(PosOf(e, 0).X, PosOf(e, 1).X);
    EXPECT_LT(PosOf(e, 1).X, PosOf(e, 2).X);
}

TEST_F(EditTest, ClipboardMessagesCutCopyPasteAndClear) {
    HWND e = Edit(ES_AUTOHSCROLL, u"hello");
    SendMessage(e, EM_SETSEL, 1, 4);
    SendMessage(e, WM_COPY, 0, 0);
    EXPECT_EQ(Clip(), u"ell");
    SendMessage(e, WM_CUT, 0, 0);
    EXPECT_EQ(GetWindowText(e), u"ho");
    // The cut text is still on the clipboard, so pasting at the end of "ho" gives "hoell".
    SendMessage(e, EM_SETSEL, 2, 2);
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowText(e), u"hoell");
    SetClip(u"x\r\ny");   // a single line takes the text up to its first line break
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowText(e), u"hoellx");
    SendMessage(e, EM_SETSEL, 0, 2);
    SendMessage(e, WM_CLEAR, 0, 0);
    EXPECT_EQ(GetWindowText(e), u"ellx");
    Key('V', false, true);   // Ctrl+V
    // Clearing removed the first two characters without touching the clipboard, and it left the
    // caret at 0. The paste therefore puts the x of the clipboard's first line at the front.
    EXPECT_EQ(GetWindowText(e), u"xellx");
}

TEST_F(EditTest, StylesAndLimitsRefuseWhatTheyMust) {
    struct TCase {
        const char* Name;
        DWORD Style;
        int Limit;
        std::u16string Typed, Want;
    };
    // With a limit of 7 and the 5 characters of "start" in place, just two of the six typed ones
    // fit.
    const std::vector<TCase> cases = {
        {"read-only takes nothing", ES_READONLY, 0, u"abc", u"start"},
        {"numbers only", ES_NUMBER, 0, u"1a2b", u"start12"},
        {"upper case", ES_UPPERCASE, 0, u"aBc", u"STARTABC"},
        {"lower case", ES_LOWERCASE, 0, u"XyZ", u"startxyz"},
        {"a limit of 7", 0, 7, u"abcdef", u"startab"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        HWND e = Edit(ES_AUTOHSCROLL | c.Style);
        // Setting the text from the program works even on the read-only control, whose refusal
        // concerns typing. The start text is already in the right case, so the result depends on
        // the typed letters alone.
        SetWindowText(e, (c.Style & ES_UPPERCASE) ? u"START" : u"start");
        SendMessage(e, EM_SETSEL, 0x7FFFFFFF, -1);
        if (c.Limit) SendMessage(e, EM_LIMITTEXT, WPARAM(c.Limit), 0);
        // Setting the text sends notifications of its own, which must not be counted with those
        // from typing.
        Notes().clear();
        Type(c.Typed);
        EXPECT_EQ(GetWindowText(e), c.Want);
        if (c.Limit) {
            // At least one notice is asked for; how many the refused characters cause is left
            // open.
            EXPECT_GT(Count(e, WM_COMMAND, EN_MAXTEXT), 0);
        }
        DestroyWindow(e);
    }
}

TEST_F(EditTest, APasswordEditShowsItsCharacterAndCopiesNothing) {
    HWND e = Edit(ES_AUTOHSCROLL | ES_PASSWORD, u"secret");
    EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), u'*');
    SetClip(u"before");
    SendMessage(e, EM_SETSEL, 0, -1);
    SendMessage(e, WM_COPY, 0, 0);
    // The copy must leave the clipboard alone altogether, neither emptying it nor writing the mask
    // characters to it.
    EXPECT_EQ(Clip(), u"before");
    SendMessage(e, EM_SETPASSWORDCHAR, u'#', 0);
    EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), u'#');
    // The password character affects only what is shown; a program still reads the real text.
    EXPECT_EQ(GetWindowText(e), u"secret");
}

TEST_F(EditTest, SetTextNotifiesASingleLineEditOnly) {
    HWND single = Edit(ES_AUTOHSCROLL);
    // Made without taking the focus, so the character typed further down goes to the single-line
    // control.
    HWND multi = Make(WC_EDIT, ES_MULTILINE, 10, 50, 200, 80);
    Notes().clear();
    SetWindowText(single, u"one");
    SetWindowText(multi, u"two");
    EXPECT_EQ(Count(single, WM_COMMAND, EN_CHANGE), 1);
    EXPECT_EQ(Count(multi, WM_COMMAND, EN_CHANGE), 0);
    // The change notice and the modified flag are separate: setting the text sends the notice but
    // leaves the flag clear, and only typing sets it.
    EXPECT_EQ(SendMessage(single, EM_GETMODIFY, 0, 0), FALSE);
    Type(u"x");
    EXPECT_EQ(SendMessage(single, EM_GETMODIFY, 0, 0), TRUE);
}

TEST_F(EditTest, AMultiLineEditWrapsWhereDrawTextWraps) {
    const std::u16string text = u"The quick brown fox jumps over the lazy dog 中文字符也要折行 and averyveryverylongwordthatmustbreak";
    const int width = 120;
    HWND e = Edit(ES_MULTILINE, text.c_str(), width, 200);
    // Without margins the text gets nearly the whole width, and the rectangle is asked for
    // afterwards because margins alter it.
    SendMessage(e, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    TRect fr;
    SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
    HDC dc = CreateCompatibleDC(nullptr);
    // The lines are measured in a separate device context, so it needs the font the control draws
    // with; another font would break lines elsewhere.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    std::vector<TTextSpan> spans;
    WrapParagraph(dc, text.c_str(), int(text.size()), fr.Width(), true, spans);
    RECT r{0, 0, fr.Width(), 0};
    // The call only measures: it returns the height of the wrapped text, which divided by the
    // height of one line gives the number of lines.
    const int h = DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    DeleteDC(dc);
    // Makes sure the text really wraps several times, since a text that fits on one line would
    // prove nothing.
    ASSERT_GT(spans.size(), 3u);
    EXPECT_EQ(int(spans.size()), h / tm.tmHeight);
    // The counts must agree before the line starts are compared one by one; equal starts show that
    // every break falls on the same character.
    ASSERT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), LRESULT(spans.size()));
    for (size_t i = 0; i < spans.size(); ++i) EXPECT_EQ(SendMessage(e, EM_LINEINDEX, i, 0), spans[i].Start) << i;
}

TEST_F(EditTest, MultiLineKeysWorkOnLines) {
    HWND e = Edit(ES_MULTILINE | ES_AUTOHSCROLL, u"", 200, 100);
    Type(u"abc");
    Key(VK_RETURN);
    Type(u"defgh");
    EXPECT_EQ(GetWindowText(e), u"abc\r\ndefgh");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
    Key(VK_HOME);
    // Enter put in CR LF, which takes two places, so the second line starts at 3 + 2 = 5.
    EXPECT_EQ(Sel(e), std::make_pair(5, 5));
    Key(VK_END);
    Key(VK_UP);
    // An index of -1 asks for the line the caret is on.
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, WPARAM(-1), 0), 0);
    EXPECT_EQ(Sel(e), std::make_pair(3, 3));   // the first line is shorter: its end
    Key(VK_RIGHT);   // steps over the line break in one
    EXPECT_EQ(Sel(e), std::make_pair(5, 5));
    Key(VK_BACK);
    // Backspace at the start of a line removes CR and LF together; taking one alone would leave
    // half a line end in the text.
    EXPECT_EQ(GetWindowText(e), u"abcdefgh");
}

TEST_F(EditTest, TheCaretFollowsTheCaretIndexAndIsDrawnInverted) {
    HWND e = Edit(ES_AUTOHSCROLL, u"hello");
    SendMessage(e, EM_SETSEL, 2, 2);
    ProcessPendingMessages();
    EXPECT_EQ(GetCaretWindow(), e);
    TPoint caret;
    ASSERT_TRUE(GetCaretPos(caret));
    // Caret and character positions are both in the control's client coordinates, so they can be
    // compared directly.
    EXPECT_EQ(caret, PosOf(e, 2));
    // Black on the white background where the caret stands; white beside it.
    EXPECT_EQ(GetWindowPixel(e, {caret.X, caret.Y + 2}), RGB(0, 0, 0));
    // The left margin is the low word. The right one is not named in the flags and so stays as it
    // is.
    SendMessage(e, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(7, 0));
    EXPECT_EQ(PosOf(e, 0).X, 7);
    SetFocus(Host);
    ProcessPendingMessages();
    // The caret goes with the focus, and the pixel it had inverted must return to the background
    // colour.
    EXPECT_EQ(GetCaretWindow(), nullptr);
    EXPECT_EQ(GetWindowPixel(e, {caret.X, caret.Y + 2}), GetSysColor(COLOR_WINDOW));
}

TEST(Caret, CountsItsHidesAndGoesWithItsWindow) {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"CaretOwner";
    RegisterClass(wc);
    HWND h = CreateWindowEx(0, u"CaretOwner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_TRUE(CreateCaret(h, nullptr, 2, 12));
    EXPECT_TRUE(SetCaretPos(5, 6));
    TPoint p;
    EXPECT_TRUE(GetCaretPos(p));
    EXPECT_EQ(p, (TPoint{5, 6}));
    EXPECT_TRUE(ShowCaret(h));
    // Hides add up: after one show and two hides, a single show is not enough to bring the caret
    // back. The calls still succeed while it is hidden.
    EXPECT_TRUE(HideCaret(h));
    EXPECT_TRUE(HideCaret(h));
    EXPECT_TRUE(ShowCaret(h));   // still hidden once
    DestroyWindow(h);
    // Nobody destroys the caret explicitly; it has to go with its window, or later calls would
    // work on a window that is gone.
    EXPECT_EQ(GetCaretWindow(), nullptr);
    EXPECT_FALSE(GetCaretPos(p));
}

// The input method's candidate window is placed at the caret of the focused window, in the
// coordinates of its top-level window; a caret of a window without the focus places nothing.
TEST(Caret, TheInputMethodWindowFollowsTheCaretOfTheFocus) {
    // Behaves as the in-memory display except that it notes each text input rectangle. The list
    // belongs to the test, because the display itself is handed over to SetDisplay.
    struct TRecordingDisplay : TMemoryDisplay {
        std::vector<std::pair<HWND, TRect>>* Seen = nullptr;
        void SetTextInputRect(HWND Wnd, const TRect& Rect) override { Seen->push_back({Wnd, Rect}); }
    };
    std::vector<std::pair<HWND, TRect>> seen;
    auto display = std::make_unique<TRecordingDisplay>();
    display->Seen = &seen;
    SetDisplay(std::move(display));
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"CaretRoot";
    RegisterClass(wc);
    HWND top = CreateWindowEx(0, u"CaretRoot", u"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr, nullptr,
                              nullptr, nullptr);
    HWND child = CreateWindowEx(0, u"CaretRoot", u"", WS_CHILD | WS_VISIBLE, 20, 30, 100, 40, top, nullptr, nullptr,
                                nullptr);
    SetFocus(top);
    ASSERT_TRUE(CreateCaret(child, nullptr, 2, 12));
    SetCaretPos(5, 6);
    // The caret belongs to the child while its parent has the focus, so moving it must not report
    // a place.
    EXPECT_TRUE(seen.empty());
    SetFocus(child);
    ShowCaret(child);
    SetCaretPos(7, 8);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().first, top);
    // The child lies at 20, 30 in its parent and the caret at 7, 8 in the child, which gives 27,
    // 38. The parent's own place on the screen, 100, 100, is not added.
    EXPECT_EQ(seen.back().second, Bounds(27, 38, 2, 12));
    DestroyWindow(top);
    // Takes the recording display out of use while the list it points to still exists.
    SetDisplay(nullptr);
}

}  // namespace

namespace {

TEST_F(EditTest, UndoTakesBackTheLastChangeATypedRunAsOne) {
    HWND e = Edit(ES_AUTOHSCROLL, u"42");
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));   // setting the text leaves nothing to undo
    // With everything selected, the first typed character also deletes "42", and that deletion
    // belongs to the same undo step.
    SendMessage(e, EM_SETSEL, 0, -1);
    Type(u"77");
    EXPECT_EQ(GetWindowText(e), u"77");
    EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
    // One undo removes both typed characters and restores what they replaced, not just the last
    // character.
    EXPECT_EQ(GetWindowText(e), u"42");
    SendMessage(e, WM_UNDO, 0, 0);   // undoing the undo brings the change back
    EXPECT_EQ(GetWindowText(e), u"77");
    SendMessage(e, EM_SETSEL, 2, 2);
    Type(u"5");
    SendMessage(e, EM_UNDO, 0, 0);
    // The 5 is a change of its own, so undoing it stops at "77" and does not reach back to "42".
    EXPECT_EQ(GetWindowText(e), u"77");
    SendMessage(e, EM_EMPTYUNDOBUFFER, 0, 0);
    // With nothing recorded the undo reports failure and leaves the text alone.
    EXPECT_FALSE(SendMessage(e, EM_UNDO, 0, 0));
    EXPECT_EQ(GetWindowText(e), u"77");
}

}  // namespace
