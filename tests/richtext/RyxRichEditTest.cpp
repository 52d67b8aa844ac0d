// The rich text control: its properties, events, versions and printing.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "PdfTools.h"
#include "RichEditFixture.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/user/Dialogs.h"
#include "platform/vcl/Printers.h"

namespace tarvex {
namespace {

using Control = test::RyxRichEditTest;

TEST_F(Control, MaxLengthZeroMeansTheLargestText) {
    Edit->SetMaxLength(0);
    // Zero does not reach the control as a limit of 0: it becomes 16777215, which is 2^24 - 1.
    EXPECT_EQ(Send(EM_GETLIMITTEXT), 16777215);
    Edit->SetMaxLength(10);
    EXPECT_EQ(Send(EM_GETLIMITTEXT), 10);
}

TEST_F(Control, GetTextRangeAnswersEmptyForAnEndBeforeTheStartAndAllForMinusOne) {
    Edit->SetText(u"abcdef");
    // The end is exclusive: 1 to 3 takes the characters at 1 and 2.
    EXPECT_EQ(Edit->GetTextRange(1, 3), u"bc");
    EXPECT_EQ(Edit->GetTextRange(4, 2), u"");
    EXPECT_EQ(Edit->GetTextRange(2, -1), u"cdef");
}

TEST_F(Control, FindTextSearchesTheWideText) {
    Edit->SetText(W("gbk 中文 and 한국어 text"));
    // Positions count UTF-16 units: "gbk " takes 4, so the Chinese text starts at 4, and 4 + 2 + 5
    // puts the Korean at 11. The range of 100 may reach past the end of the text.
    EXPECT_EQ(Edit->FindText(W("中文"), 0, 100, {}), 4);
    // The selection checks below rest on stSetSelection, which makes the search select its match.
    EXPECT_EQ(Edit->FindText(W("한국"), 0, 100, {stSetSelection}), 11);
    EXPECT_EQ(Edit->GetSelStart(), 11);
    EXPECT_EQ(Edit->GetSelLength(), 2);
    // The text holds "text" in small letters, so it is the case option that makes this miss.
    EXPECT_EQ(Edit->FindText(u"TEXT", 0, 100, {stMatchCase}), -1);
}

TEST_F(Control, RecreatedWindowKeepsRichTextAndTheModifiedFlag) {
    Edit->SetText(u"keep me");
    Edit->SetSelection(0, 4, false);
    Edit->GetSelAttributes()->SetStyle({fsBold});
    Edit->SetModified(true);
    Edit->SetSelectionBar(false);   // makes the window again
    EXPECT_EQ(Text(), "keep me");
    EXPECT_TRUE(Edit->GetModified());
    // A range inside the bold word shows that the formatting came over too, not just the
    // characters.
    Edit->SetSelection(1, 2, false);
    EXPECT_TRUE(Edit->GetSelAttributes()->GetStyle().Contains(fsBold));
}

TEST_F(Control, DesignStateKeepsOnlyPlainTextOverARecreation) {
    Edit->SetText(u"plain");
    Edit->SetSelection(0, 5, false);
    Edit->GetSelAttributes()->SetStyle({fsItalic});
    // The design state has to be on before the window is made again, because it decides what is
    // carried over: the characters stay and the italic is lost.
    Edit->SetDesigning(true);
    Edit->SetSelectionBar(false);
    EXPECT_EQ(Text(), "plain");
    Edit->SetSelection(1, 2, false);
    EXPECT_FALSE(Edit->GetSelAttributes()->GetStyle().Contains(fsItalic));
}

TEST_F(Control, ReplaceAllWithoutMatchReportsNotFoundOnceAndNoChange) {
    Edit->SetText(u"alpha beta");
    int notFound = 0, changes = 0;
    Edit->OnTextNotFound = [&](TObject*, const WideString&) { ++notFound; };
    Edit->OnChange = [&](TObject*) { ++changes; };
    TReplaceDialog* d = Edit->ReplaceDialog(u"zeta", u"eta");
    d->SetOptions({frDown, frReplaceAll});
    // The handler is called directly with the dialog's options, as if its button had been pressed.
    Edit->ReplaceDialogReplace(d);
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(changes, 0);
    d->SetFindText(u"a");
    Edit->SetSelection(0, 0, false);
    Edit->ReplaceDialogReplace(d);
    // The replacement "eta" holds the searched "a" itself. The search goes on after each
    // replacement, so "alpha" becomes "etalpheta"; searching the new text again would never end.
    EXPECT_EQ(Text(), "etalpheta beteta");
    // A Replace All that replaced something does not report "not found" when it runs out of
    // matches.
    EXPECT_EQ(notFound, 1);
    EXPECT_GE(changes, 1);
}

TEST_F(Control, LinkClicksFireOnlyForDownAndUpOnTheSameLinkWithTheSameButton) {
    Edit->SetText(u"go here or there now");
    // "here" covers 3 to 7 and "there" 11 to 16, with plain text between them, so they are two
    // separate links.
    Edit->SetSelection(3, 7, false);
    Edit->GetSelAttributes()->SetLink(true);
    Edit->SetSelection(11, 16, false);
    Edit->GetSelAttributes()->SetLink(true);
    std::vector<std::pair<std::string, TMouseButton>> clicks;
    Edit->OnURLClick = [&](TObject*, const WideString& Text, TMouseButton B) { clicks.emplace_back(WideToUtf8(Text), B); };
    HWND h = Edit->GetHandle();
    // Positions 4 and 12 are the second letters of the two links. The 4 pixels added below move
    // each point down from the top edge of the line into the letters.
    TPoint here = Edit->GetCharPos(4), there = Edit->GetCharPos(12);
    here.Y += 4;
    there.Y += 4;
    headless::Click(h, here);
    headless::Pump();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].first, "here");
    EXPECT_EQ(clicks[0].second, mbLeft);
    // Down on one link, up on the other: nothing.
    headless::MouseDown(h, here);
    headless::MouseUp(h, there);
    headless::Pump();
    // The count is still the 1 of the first click, although both points lie on links.
    EXPECT_EQ(clicks.size(), 1u);
    headless::Click(h, there, imbRight);
    headless::Pump();
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[1].first, "there");
    EXPECT_EQ(clicks[1].second, mbRight);
}

TEST_F(Control, TheOldLibraryHasNoRedoNoLinksAndSearchesForward) {
    SetRichEditVersion(1);
    Remake();
    Edit->SetText(u"one two one");
    EXPECT_FALSE(Edit->GetCanRedo());
    EXPECT_EQ(Edit->GetUndoName(), unUnknown);
    Edit->SetSelection(0, 3, false);
    Edit->GetSelAttributes()->SetLink(true);
    Edit->GetSelAttributes()->SetHidden(true);
    // The setters above are accepted without an error but have no effect, so the getters answer
    // false.
    EXPECT_FALSE(Edit->GetSelAttributes()->GetLink());
    EXPECT_FALSE(Edit->GetSelAttributes()->GetHidden());
    EXPECT_FALSE(Edit->GetSelAttributes()->GetDisabled());
    EXPECT_EQ(Edit->GetSelAttributes()->GetSubscriptStyle(), TRyxTextAttributes::ssNone);
    // Backward turns forward: from 5 the next "one" is at 8.
    EXPECT_EQ(Edit->FindText(u"one", 5, 10, {stBackward}), 8);
    TFindDialog* d = Edit->FindDialog(u"two");
    // Without a backward search the choice of direction makes no sense, so the dialog hides it and
    // stays on down.
    EXPECT_TRUE(d->GetOptions().Contains(frHideUpDown));
    EXPECT_TRUE(d->GetOptions().Contains(frDown));
    // Lines end in CR LF there.
    Edit->GetLines()->Add(u"next");
    EXPECT_EQ(Edit->GetLines()->GetCount(), 2);
    // The line comes back without its line end: neither the CR nor the LF may show up in the text.
    EXPECT_EQ(Edit->GetLines()->Get(1), u"next");
}

TEST_F(Control, BackwardSearchGoesTowardTheStart) {
    Edit->SetText(u"one two one two");
    // "two" stands at 4 and 12. Going back from 11, the one at 12 is out of reach and 4 is the
    // answer.
    EXPECT_EQ(Edit->FindText(u"two", 11, 12, {stBackward}), 4);
    TFindDialog* d = Edit->FindDialog(u"one");
    d->SetOptions({});   // up
    // From 12 upwards the first "one" is at 8. FindNext then repeats the dialog's text and
    // direction from that match and reaches 0.
    Edit->SetSelection(12, 12, false);
    Edit->FindDialogFind(d);
    EXPECT_EQ(Edit->GetSelStart(), 8);
    EXPECT_TRUE(Edit->CanFindNext());
    EXPECT_TRUE(Edit->FindNext());
    EXPECT_EQ(Edit->GetSelStart(), 0);
}

TEST_F(Control, WordAtCursorTakesTheWordUnderTheCaret) {
    Edit->SetText(W("hello world 中文输入"));
    Edit->SetSelStart(8);
    EXPECT_EQ(Edit->WordAtCursor(), u"world");
    // A caret right before the first letter belongs to the word that follows, not to the space
    // before it.
    Edit->SetSelStart(6);
    EXPECT_EQ(Edit->WordAtCursor(), u"world");
    // 13 lies between the two characters of the first Chinese word. No space follows that word,
    // yet the answer stops after it and leaves out the next two characters.
    Edit->SetSelStart(13);
    EXPECT_EQ(WideToUtf8(Edit->WordAtCursor()), "中文");
}

// The find dialog steps off the match it found: above it where there is room, else below.
TEST_F(Control, TheFindDialogMovesOffTheMatchItFound) {
    struct TCase {
        int FormTop;
        bool Above;
    };
    // With the form at the top of the screen there is no room above the match; at 400 there is.
    const TCase cases[] = {{0, false}, {400, true}};
    Edit->SetText(u"needle in a haystack");
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.FormTop);
        Form->SetBounds(0, k.FormTop, 640, 340);
        headless::Pump();
        Edit->SetSelection(0, 0, false);
        TFindDialog* d = Edit->FindDialog(u"needle");
        ASSERT_TRUE(d->GetHandle());
        const TPoint p1 = Edit->ClientToScreen(Edit->GetCharPos(0));
        // Puts the dialog over the match, 10 pixels left of and above its first letter, so that it
        // has a reason to move.
        d->SetPosition(TPoint{p1.X - 10, p1.Y - 10});
        Edit->FindDialogFind(d);
        ASSERT_EQ(Edit->GetSelLength(), 6);
        TRect r;
        GetWindowRect(d->GetHandle(), r);
        EXPECT_FALSE(r.Contains(p1));
        // Above, the dialog's bottom ends 20 pixels over the top of the match; below, its top
        // starts 40 pixels under it, clear of the line. Left stays as it was, so the move is only
        // vertical.
        if (k.Above) EXPECT_EQ(r.Bottom, p1.Y - 20);
        else EXPECT_EQ(r.Top, p1.Y + 40);
        EXPECT_EQ(r.Left, p1.X - 10);
        d->CloseDialog();
        headless::Pump();
    }
}

// The find and replace dialogs worked by keys through the application's loop.
TEST_F(Control, TheFindAndReplaceDialogsWorkTheTextByKeys) {
    Edit->SetText(u"one two one two");
    Edit->SetSelection(0, 0, false);
    TFindDialog* find = Edit->FindDialog(u"");
    ASSERT_TRUE(find->GetHandle());
    headless::TypeText(u"two");
    headless::PressKey(VK_RETURN);
    // The keys are handled when the application's loop runs, so the selection is checked only
    // after this call.
    Application()->ProcessMessages();
    EXPECT_EQ(Edit->GetSelStart(), 4);
    headless::PressKey(VK_RETURN);
    Application()->ProcessMessages();
    EXPECT_EQ(Edit->GetSelStart(), 12);
    EXPECT_EQ(Edit->GetSelLength(), 3);
    headless::PressKey(VK_ESCAPE);
    Application()->ProcessMessages();
    // Escape takes away the window, while the dialog object stays usable and answers a null
    // handle.
    EXPECT_EQ(find->GetHandle(), nullptr);
    // The replace dialog starts with the find dialog's text: the replacement typed, then
    // Replace All by its letter.
    Edit->SetSelection(0, 0, false);
    TReplaceDialog* replace = Edit->ReplaceDialog(u"", u"");
    ASSERT_TRUE(replace->GetHandle());
    EXPECT_EQ(GetDlgItemText(replace->GetHandle(), edt1), u"two");
    // Tab leaves the find field, already filled with "two", for the replacement field.
    headless::PressKey(VK_TAB);
    headless::TypeText(u"2");
    headless::PressKey('A', headless::kmAlt);
    Application()->ProcessMessages();
    EXPECT_EQ(Edit->GetText(), u"one 2 one 2");
    replace->CloseDialog();
    Application()->ProcessMessages();
}

// Gives each print test an empty folder and a fresh printer object that writes its files there.
class RichPrint : public test::RyxRichEditTest {
protected:
    void SetUp() override {
        test::RyxRichEditTest::SetUp();
        // The process id keeps test programs running at the same time out of each other's folders.
        Folder = std::filesystem::temp_directory_path() / ("tarvex-rich-print-" + std::to_string(getpid()));
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        SetPrinterSource(prBuiltIn);
        SetPrintFolder(Folder.string());
        // Dropped last, so that the next call of Printer() starts with the source and folder just
        // set.
        SetPrinterObject(nullptr);
    }
    void TearDown() override {
        SetPrinterObject(nullptr);
        std::filesystem::remove_all(Folder);
        test::RyxRichEditTest::TearDown();
    }
    std::filesystem::path Folder;
};

// The printer object prints the text: the printer chosen there, the caption as the title.
TEST_F(RichPrint, TheTextGoesToTheChosenPrinterUnderTheCaption) {
    struct TCase {
        int Printer;
        const char16_t* Caption;
        const char* File;
    };
    // Printer 0 writes PDF and printer 1 PostScript; the file is named after the title, with the
    // extension of its kind.
    const TCase cases[] = {{0, u"letter one", "letter one.pdf"}, {1, u"letter two", "letter two.ps"}};
    Edit->SetText(u"dear sir");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        Printer()->SetPrinterIndex(c.Printer);
        Edit->Print(c.Caption);
        EXPECT_FALSE(Printer()->GetPrinting());
        EXPECT_TRUE(std::filesystem::exists(Folder / c.File));
        // The file must go to the chosen folder and not to the system's temporary one.
        EXPECT_FALSE(std::filesystem::exists(WideToUtf8(GetTempPath()) + c.File));
    }
    // Reading the text back needs the Poppler tools. The checks above do not, so they have already
    // run when the test is skipped here.
    if (!test::HavePoppler()) GTEST_SKIP();
    EXPECT_NE(test::PdfText((Folder / "letter one.pdf").string()).find("dear sir"), std::string::npos);
}

TEST_F(RichPrint, AnEmptyControlMakesOnePageAndATallLineCannotStallIt) {
    Edit->Print(u"empty");
    // A line taller than the page (an inch by half an inch) still goes out, one per page.
    Edit->SetText(u"A\rB");
    Edit->SetSelection(0, 3, false);
    // 72 points make a line an inch high, twice the half inch of the page. Printing has to move on
    // after each such line or it would never end.
    Edit->GetSelAttributes()->SetSize(72);
    Edit->SetPageRect(TRect{0, 0, 600, 300});
    Edit->Print(u"tall");
    if (!test::HavePoppler()) GTEST_SKIP();
    EXPECT_EQ(test::PdfPageCount((Folder / "empty.pdf").string()), 1);
    // "A" and "B" are a paragraph each, so one line per page gives 2 pages.
    EXPECT_EQ(test::PdfPageCount((Folder / "tall.pdf").string()), 2);
}

}  // namespace
}  // namespace tarvex
