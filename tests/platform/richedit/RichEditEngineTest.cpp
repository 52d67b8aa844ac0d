// The rich edit window driven by messages and input.
#include <cstring>

#include "RichEditFixture.h"
#include "platform/user/Caret.h"
#include "platform/user/Selection.h"

namespace tarvex {
namespace {

using test::HostLog;
using Engine = test::RichEditTest;

// The input mixes CRLF and LF, and the text comes back with CRLF throughout, yet inside the
// control a break counts as one position. The first line takes 0 to 2 and its break 3, so the
// second line starts at 4.
TEST_F(Engine, TextGoesInAndComesBackWithCrLf) {
    SetText("第一行\r\nline two\nthree");
    EXPECT_EQ(Utf8(), "第一行\r\nline two\r\nthree");
    EXPECT_EQ(Send(EM_GETLINECOUNT), 3);
    EXPECT_EQ(Send(EM_LINEINDEX, 1), 4);
    EXPECT_EQ(Send(EM_LINELENGTH, 4), 8);
    GETTEXTLENGTHEX g{GTL_DEFAULT, 1200};
    // The default length counts a break once: 3 + 1 + 8 + 1 + 5 = 18, though the text read back
    // holds 20 characters.
    EXPECT_EQ(Send(EM_GETTEXTLENGTHEX, WPARAM(&g)), 3 + 1 + 8 + 1 + 5);
}

TEST_F(Engine, EmptyControlHasOneLine) {
    EXPECT_EQ(Send(EM_GETLINECOUNT), 1);
    EXPECT_EQ(Send(EM_LINEINDEX, 0), 0);
    EXPECT_EQ(Send(EM_LINEINDEX, 1), -1);
    // A break at the very end opens another, empty line, so one letter and a break make two lines.
    SetText("a\r");
    EXPECT_EQ(Send(EM_GETLINECOUNT), 2);
}

// Latin and Chinese characters typed in a row share one undo step, so a single undo empties the
// edit. The step keeps its name when it moves to the redo side.
TEST_F(Engine, TypingGroupsIntoOneUndoStepNamedTyping) {
    Focus();
    Type("abc中文");
    EXPECT_EQ(Utf8(), "abc中文");
    EXPECT_EQ(Send(EM_GETUNDONAME), UID_TYPING);
    EXPECT_TRUE(Send(EM_CANUNDO));
    Send(EM_UNDO);
    EXPECT_EQ(Utf8(), "");
    EXPECT_EQ(Send(EM_GETREDONAME), UID_TYPING);
    Send(EM_REDO);
    EXPECT_EQ(Utf8(), "abc中文");
}

TEST_F(Engine, UndoNamesFollowTheAction) {
    Focus();
    Type("hello world");
    Key(VK_BACK);
    EXPECT_EQ(Send(EM_GETUNDONAME), UID_DELETE);
    // The backspace left "hello worl". Cutting 0 to 5 leaves " worl" with the caret at 0, so the
    // paste restores the same text there.
    Select(0, 5);
    Send(WM_CUT);
    EXPECT_EQ(Send(EM_GETUNDONAME), UID_CUT);
    Send(WM_PASTE);
    EXPECT_EQ(Send(EM_GETUNDONAME), UID_PASTE);
    EXPECT_EQ(Utf8(), "hello worl");
    // The first undo removes the pasted word and the second puts the cut word back, which is why
    // the text equals the one before both. The third undo reverts the backspace and brings back
    // the d.
    Send(EM_UNDO);
    Send(EM_UNDO);
    EXPECT_EQ(Utf8(), "hello worl");
    Send(EM_UNDO);
    EXPECT_EQ(Utf8(), "hello world");
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

using test::HostLog;
using Engine = test::RichEditTest;

TEST_F(Engine, MasksTellWhichAttributesAreUniformOverAMixedSelection) {
    SetText("bold plain");
    Select(0, 4);
    // The helper leaves the colour field at zero, so this sets the four letters to an explicit
    // black; the message below then turns them red.
    SetCharFormat(CFM_BOLD | CFM_COLOR, CFE_BOLD);
    CHARFORMAT2W red{};
    red.cbSize = sizeof(red);
    red.dwMask = CFM_COLOR;
    red.crTextColor = RGB(255, 0, 0);
    Send(EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&red));
    // The range now spans bold red and default text. An attribute that differs within the range
    // loses its mask bit, while italic, face and size are the same throughout and keep theirs.
    Select(0, 10);
    CHARFORMAT2W cf = CharFormat();
    EXPECT_FALSE(cf.dwMask & CFM_BOLD);
    EXPECT_FALSE(cf.dwMask & CFM_COLOR);
    EXPECT_TRUE(cf.dwMask & CFM_ITALIC);
    EXPECT_TRUE(cf.dwMask & CFM_FACE);
    EXPECT_TRUE(cf.dwMask & CFM_SIZE);
    Select(0, 4);
    cf = CharFormat();
    EXPECT_TRUE(cf.dwMask & CFM_BOLD);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    EXPECT_EQ(cf.crTextColor, RGB(255, 0, 0));
    // Setting a colour without the automatic flag turns automatic colour off for the run.
    EXPECT_FALSE(cf.dwEffects & CFE_AUTOCOLOR);
}

TEST_F(Engine, ParagraphMasksOverMixedParagraphs) {
    SetText("one\rtwo\rthree");
    // An empty selection is enough for a paragraph format: it applies to the whole paragraph
    // holding the caret.
    Select(0, 0);
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof(pf);
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_CENTER;
    Send(EM_SETPARAFORMAT, 0, LPARAM(&pf));
    // The second paragraph starts at 4, so a selection up to 6 reaches into it. Its alignment
    // differs from the centred first one, and the mask bit is dropped.
    Select(0, 6);
    PARAFORMAT2 got{};
    got.cbSize = sizeof(got);
    Send(EM_GETPARAFORMAT, 0, LPARAM(&got));
    EXPECT_FALSE(got.dwMask & PFM_ALIGNMENT);
    EXPECT_TRUE(got.dwMask & PFM_STARTINDENT);
    Select(0, 4);   // up to the start of the second paragraph: only the first
    Send(EM_GETPARAFORMAT, 0, LPARAM(&got));
    EXPECT_TRUE(got.dwMask & PFM_ALIGNMENT);
    EXPECT_EQ(got.wAlignment, PFA_CENTER);
}

TEST_F(Engine, ProtectedTextAsksTheHostAndKeepsItsTextWhenRefused) {
    SetText("keep this");
    Select(0, 4);
    SetCharFormat(CFM_PROTECTED, CFE_PROTECTED);
    Focus();
    // The caret stands inside the protected word, between k and e, so typing there needs the
    // host's consent.
    Select(1, 1);
    // The log is cleared so that the count of one below covers this keystroke alone.
    HostLog().Clear();
    Type("x");
    EXPECT_EQ(Utf8(), "keep this");
    ASSERT_EQ(HostLog().Count(EN_PROTECTED), 1);
    // The notification carries the message that caused the change, which lets a host tell typing
    // from other edits.
    EXPECT_EQ(HostLog().Notes.back().Msg, UINT(WM_CHAR));
    EXPECT_EQ(HostLog().Notes.back().Range.cpMin, 1);
    HostLog().ProtectedAnswer = 0;   // allowed now
    Type("x");
    EXPECT_EQ(Utf8(), "kxeep this");
    // At the edge of the protected run nothing is asked.
    HostLog().Clear();
    Select(9, 9);
    Type("!");
    EXPECT_EQ(HostLog().Count(EN_PROTECTED), 0);
    // Taking the protection away never asks.
    Select(0, 5);
    SetCharFormat(CFM_PROTECTED, 0);
    EXPECT_EQ(HostLog().Count(EN_PROTECTED), 0);
}

TEST_F(Engine, ProtectedTextRefusesReplaceAndFormatsWhenTheHostSaysNo) {
    SetText("abcdef");
    Select(2, 4);
    SetCharFormat(CFM_PROTECTED, CFE_PROTECTED);
    // The range holds one free character, b, and one protected, c. The refusal covers the whole
    // replacement, so b stays as well.
    Select(1, 3);
    Send(EM_REPLACESEL, 1, LPARAM(u"Z"));
    EXPECT_EQ(Utf8(), "abcdef");
    SetCharFormat(CFM_BOLD, CFE_BOLD);
    Select(2, 2);
    EXPECT_FALSE(CharFormat().dwEffects & CFE_BOLD);
    // One question for the replacement and one for the formatting. The log is not cleared after
    // the setup, so the count also shows that protecting plain text asks nothing.
    EXPECT_EQ(HostLog().Count(EN_PROTECTED), 2);
}

TEST_F(Engine, ChineseFindAndWholeWords) {
    SetText("输入法中文输入，中文字体 and words");
    FINDTEXTEXW f{};
    // An end of -1 means to the end of the text. Each Chinese character is one position, so the
    // first hit is 3 to 5.
    f.chrg = CHARRANGE{0, -1};
    f.lpstrText = u"中文";
    EXPECT_EQ(Send(EM_FINDTEXTEXW, FR_DOWN, LPARAM(&f)), 3);
    EXPECT_EQ(f.chrgText.cpMin, 3);
    EXPECT_EQ(f.chrgText.cpMax, 5);
    // Starting at 4 lies inside the first hit, which can no longer match as a whole; the next one
    // begins at 8.
    f.chrg = CHARRANGE{4, -1};
    EXPECT_EQ(Send(EM_FINDTEXTEXW, FR_DOWN, LPARAM(&f)), 8);
    // Backward from a position toward the start.
    f.chrg = CHARRANGE{8, 0};
    // Without FR_DOWN the range is read from its higher end to its lower. The hit at 8 begins
    // where the search starts and is not taken, so the one at 3 is found.
    EXPECT_EQ(Send(EM_FINDTEXTEXW, 0, LPARAM(&f)), 3);
    f.lpstrText = u"WORDS";
    f.chrg = CHARRANGE{0, -1};
    EXPECT_EQ(Send(EM_FINDTEXTEXW, FR_DOWN, LPARAM(&f)), 17);
    EXPECT_EQ(Send(EM_FINDTEXTEXW, FR_DOWN | FR_MATCHCASE, LPARAM(&f)), -1);
    // The text holds only "words", so "word" matches as a part but not as a whole word.
    f.lpstrText = u"word";
    EXPECT_EQ(Send(EM_FINDTEXTEXW, FR_DOWN | FR_WHOLEWORD, LPARAM(&f)), -1);
    EXPECT_EQ(Send(EM_FINDTEXTEXW, FR_DOWN, LPARAM(&f)), 17);
    // The narrow form finds what code page 936 can say.
    FINDTEXTEXA a{};
    std::string gbk = WideToAnsi(u"字体");
    a.chrg = CHARRANGE{0, -1};
    a.lpstrText = gbk.c_str();
    // The pattern is given in bytes, two for each of these characters, but the answer is still a
    // character position.
    EXPECT_EQ(Send(EM_FINDTEXTEX, FR_DOWN, LPARAM(&a)), 10);
}

TEST_F(Engine, ChineseWordsBreakByDictionary) {
    SetText("我们使用中文输入法 hello, world");
    // "中文" is a word of its own: a double click on 文 selects it.
    int wl = int(Send(EM_FINDWORDBREAK, WB_LEFT, 5));
    int wr = int(Send(EM_FINDWORDBREAK, WB_RIGHTBREAK, 5));
    EXPECT_EQ(wl, 4);
    EXPECT_EQ(wr, 6);
    EXPECT_FALSE(Send(EM_FINDWORDBREAK, WB_ISDELIMITER, 5));
    EXPECT_TRUE(Send(EM_FINDWORDBREAK, WB_ISDELIMITER, 9));
    // The word "hello" spans 10 to 15, so moving right from its start stops at the comma and not
    // at the space after it.
    EXPECT_EQ(Send(EM_FINDWORDBREAK, WB_MOVEWORDRIGHT, 10), 15);
    // From 4 the move goes back over the word 使用 to 2; from 6 it goes back over 中文 to 4.
    EXPECT_EQ(Send(EM_FINDWORDBREAK, WB_MOVEWORDLEFT, 4), 2);
    EXPECT_EQ(Send(EM_FINDWORDBREAK, WB_MOVEWORDLEFT, 6), 4);
    Focus();
    // Halfway between the positions 5 and 6 is the middle of 文, so the click is clear of both
    // neighbours; three pixels down puts it inside the line.
    TPoint a = PosOf(5), b = PosOf(6);
    Click(TPoint{(a.X + b.X) / 2, a.Y + 3}, true);
    CHARRANGE r = Selection();
    EXPECT_EQ(r.cpMin, 4);
    EXPECT_EQ(r.cpMax, 6);
}

// A word taken by a double click, or text taken by the keys, is the desktop's selection; a
// middle click pastes it where it is clicked, and nothing into a read-only edit.
TEST_F(Engine, ASelectionMadeIsTheOneAMiddleClickPastes) {
    SetText("alpha beta");
    Focus();
    TPoint a = PosOf(1), b = PosOf(2);
    // The double click takes the space after the word along with it, hence "alpha " below.
    Click(TPoint{(a.X + b.X) / 2, a.Y + 3}, true);
    EXPECT_EQ(GetSelectionText(), u"alpha ");
    // Ctrl+End puts the caret behind the last letter, and two Shift+Left steps extend back over
    // "ta". This newer selection replaces the word as the one to be pasted.
    Key(VK_END, {VK_CONTROL});
    Key(VK_LEFT, {VK_SHIFT});
    Key(VK_LEFT, {VK_SHIFT});
    EXPECT_EQ(GetSelectionText(), u"ta");
    // The point is taken once, before the paste. Position 0 stays where it is when text goes in
    // there, so the same point serves the read-only try below.
    const TPoint at = Screen(PosOf(0));
    InputMouseButton(imbMiddle, true, {at.X, at.Y + 3});
    InputMouseButton(imbMiddle, false, {at.X, at.Y + 3});
    ProcessPendingMessages();
    EXPECT_EQ(Utf8(), "taalpha beta");
    Send(EM_SETREADONLY, TRUE);
    InputMouseButton(imbMiddle, true, {at.X, at.Y + 3});
    InputMouseButton(imbMiddle, false, {at.X, at.Y + 3});
    ProcessPendingMessages();
    EXPECT_EQ(Utf8(), "taalpha beta");
}

// A link keeps its instruction as hidden text before what it shows: the whole text holds it,
// the text as shown does not, in either code page, and with the selection alone.
TEST_F(Engine, TheShownTextLeavesALinksHiddenInstructionOut) {
    // The instruction takes 4 to 27, closing quote included, and "here" takes 27 to 31. The whole
    // text has 35 characters, of which 23 are hidden, leaving 12.
    SetText("see HYPERLINK \"http://x.cn\"here now");
    Select(4, 27);
    SetCharFormat(CFM_LINK | CFM_HIDDEN, CFE_LINK | CFE_HIDDEN);
    Select(27, 31);
    SetCharFormat(CFM_LINK, CFE_LINK);
    EXPECT_EQ(Utf8(), "see HYPERLINK \"http://x.cn\"here now");
    char16_t wide[64] = {};
    // The size is given in bytes, so the 64-character buffer counts as 128.
    GETTEXTEX g{sizeof wide, GT_NOHIDDENTEXT, 1200, nullptr, nullptr};
    EXPECT_EQ(Send(EM_GETTEXTEX, WPARAM(&g), LPARAM(wide)), 12);
    EXPECT_EQ(std::u16string(wide), u"see here now");
    char ansi[64] = {};
    g = GETTEXTEX{sizeof ansi, GT_NOHIDDENTEXT, 936, nullptr, nullptr};
    EXPECT_EQ(Send(EM_GETTEXTEX, WPARAM(&g), LPARAM(ansi)), 12);
    EXPECT_STREQ(ansi, "see here now");
    g = GETTEXTEX{sizeof wide, GT_DEFAULT, 1200, nullptr, nullptr};
    EXPECT_EQ(Send(EM_GETTEXTEX, WPARAM(&g), LPARAM(wide)), 35);
    Select(0, 31);
    // Eight bytes hold four UTF-16 units, one of them the terminator, so three characters of the
    // shown "see here" fit.
    g = GETTEXTEX{8, GT_SELECTION | GT_NOHIDDENTEXT, 1200, nullptr, nullptr};
    EXPECT_EQ(Send(EM_GETTEXTEX, WPARAM(&g), LPARAM(wide)), 3);   // as much as the buffer holds
    EXPECT_EQ(std::u16string(wide), u"see");
}

// Bytes come in the code page asked for, whole characters only where the buffer ends, and a
// character the page lacks becomes the default character the caller gave.
TEST_F(Engine, TextComesInTheCodePageAskedFor) {
    SetText("\xe4\xb8\xad\xe6\x96\x87 caf\xc3\xa9");   // 中文 café
    struct Case {
        UINT CodePage;
        DWORD Size;
        const char* Default;
        std::string Bytes;
        BOOL UsedDefault;
    };
    // Size includes the terminator. In 936 a size of 4 leaves 3 bytes: the first character takes
    // two and the second would need two more. In 65001 a size of 6 leaves 5, enough for one
    // character of three bytes. Page 1252 has é but neither Chinese character, so both are
    // replaced and the flag is set.
    const Case cases[] = {
        {65001, 64, nullptr, "\xe4\xb8\xad\xe6\x96\x87 caf\xc3\xa9", FALSE},
        {936, 64, nullptr, "\xd6\xd0\xce\xc4 caf\xa8\xa6", FALSE},
        {0, 64, nullptr, "\xd6\xd0\xce\xc4 caf\xa8\xa6", FALSE},
        {1252, 64, nullptr, "?? caf\xe9", TRUE},
        {1252, 64, "#", "## caf\xe9", TRUE},
        {936, 4, nullptr, "\xd6\xd0", FALSE},      // 3 bytes of room: the second character does not fit
        {65001, 6, nullptr, "\xe4\xb8\xad", FALSE},
    };
    for (const Case& c : cases) {
        char out[64];
        // Filling the buffer makes a missing terminator show, since the string would then run on
        // into the filler.
        std::memset(out, 'x', sizeof out);
        // 2 is neither TRUE nor FALSE, so a flag that is not written fails the comparison in
        // either case.
        BOOL used = 2;
        GETTEXTEX g{c.Size, GT_DEFAULT, c.CodePage, c.Default, &used};
        EXPECT_EQ(Send(EM_GETTEXTEX, WPARAM(&g), LPARAM(out)), LRESULT(c.Bytes.size())) << c.CodePage << " " << c.Size;
        EXPECT_EQ(std::string(out), c.Bytes) << c.CodePage << " " << c.Size;
        EXPECT_EQ(used, c.UsedDefault) << c.CodePage << " " << c.Size;
        // The length query is not told a buffer size, so its answer can only match the rows whose
        // text fits completely.
        if (c.Size == 64) {
            GETTEXTLENGTHEX l{GTL_NUMBYTES, c.CodePage};
            EXPECT_EQ(Send(EM_GETTEXTLENGTHEX, WPARAM(&l), 0), LRESULT(c.Bytes.size())) << c.CodePage;
        }
    }
}

TEST_F(Engine, LinkClicksReachTheHostWithTheLinkRange) {
    SetText("see HYPERLINK \"http://x.cn\"here now");
    Select(4, 27);
    SetCharFormat(CFM_LINK | CFM_HIDDEN, CFE_LINK | CFE_HIDDEN);
    Select(27, 31);
    SetCharFormat(CFM_LINK, CFE_LINK);
    HostLog().Clear();
    TPoint a = PosOf(28);
    Click(TPoint{a.X + 1, a.Y + 3});
    std::vector<UINT> msgs;
    // Moving the pointer to the link raises hover notifications before the press; they are left
    // out because only the press and the release are checked.
    for (auto& n : HostLog().Notes)
        if (n.Code == EN_LINK && n.Msg != WM_SETCURSOR && n.Msg != WM_MOUSEMOVE) {
            msgs.push_back(n.Msg);
            // The range is that of the shown word alone, although the hidden instruction before it
            // carries the link attribute too.
            EXPECT_EQ(n.Range.cpMin, 27);
            EXPECT_EQ(n.Range.cpMax, 31);
        }
    EXPECT_EQ(msgs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // Plain text is no link.
    HostLog().Clear();
    TPoint p = PosOf(1);
    Click(TPoint{p.X + 1, p.Y + 3});
    EXPECT_EQ(HostLog().Count(EN_LINK), 0);
}

TEST_F(Engine, SelectionChangesAreNotified) {
    SetText("abcdef");
    HostLog().Clear();
    Select(1, 3);
    ASSERT_GE(HostLog().Count(EN_SELCHANGE), 1);
    EXPECT_EQ(HostLog().Notes.back().Range.cpMin, 1);
    EXPECT_EQ(HostLog().Notes.back().Range.cpMax, 3);
    HostLog().Clear();
    // Setting the range already selected changes nothing, so it must not notify again; a host that
    // reacts by selecting would otherwise loop.
    Select(1, 3);
    EXPECT_EQ(HostLog().Count(EN_SELCHANGE), 0);
}

TEST_F(Engine, LimitTextCutsWhatDoesNotFit) {
    Send(EM_EXLIMITTEXT, 0, 5);
    EXPECT_EQ(Send(EM_GETLIMITTEXT), 5);
    Focus();
    // Eight characters are typed against a limit of five: the first five go in and the rest are
    // dropped.
    Type("abcdefgh");
    EXPECT_EQ(Utf8(), "abcde");
    Send(EM_EXLIMITTEXT, 0, 0x00FFFFFF);
    EXPECT_EQ(Send(EM_GETLIMITTEXT), 16777215);
}

TEST_F(Engine, ReadOnlyRefusesTypingButNotMessages) {
    SetText("fixed");
    Send(EM_SETREADONLY, 1);
    Focus();
    Type("x");
    EXPECT_EQ(Utf8(), "fixed");
    Select(0, 0);
    // Read-only stops the user's typing, while a replacement sent by the program still goes
    // through.
    Send(EM_REPLACESEL, 0, LPARAM(u">"));
    EXPECT_EQ(Utf8(), ">fixed");
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

using Engine = test::RichEditTest;

// The caret is the window system's: made on focus, standing where the engine puts the
// insertion point, gone with the focus.
TEST_F(Engine, TheCaretFollowsTheInsertionPoint) {
    SetText("abc\r\n第二行");
    Focus();
    ASSERT_EQ(GetCaretWindow(), FEdit);
    // The three letters take 0 to 2 and the break 3, so position 6 is the last character of the
    // second line.
    Select(6, 6);
    TPoint at{};
    // This form writes the point through wParam. It is in client coordinates like the caret's
    // position, so the two compare directly.
    Send(EM_POSFROMCHAR, WPARAM(&at), 6);
    TPoint caret;
    ASSERT_TRUE(GetCaretPos(caret));
    EXPECT_EQ(caret.X, at.X);
    EXPECT_EQ(caret.Y, at.Y);
    EXPECT_GT(caret.Y, 0);   // on the second line
    // Losing the focus must destroy the caret, so that no window owns one afterwards.
    SetFocus(FHost);
    ProcessPendingMessages();
    EXPECT_EQ(GetCaretWindow(), nullptr);
}

}  // namespace
}  // namespace tarvex
