// The rich text control: its properties, events, versions and printing.
#include <cstdio>

#include "RichEditFixture.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"

namespace tarvex {
namespace {

using Control = test::RyxRichEditTest;

TEST_F(Control, MaxLengthZeroMeansTheLargestText) {
    // 16777215 is 2^24 - 1. The limit is asked of the window by message, so the test sees what
    // really reached it and not just a stored property.
    Edit->SetMaxLength(0);
    EXPECT_EQ(Send(EM_GETLIMITTEXT), 16777215);
    Edit->SetMaxLength(10);
    EXPECT_EQ(Send(EM_GETLIMITTEXT), 10);
}

TEST_F(Control, GetTextRangeAnswersEmptyForAnEndBeforeTheStartAndAllForMinusOne) {
    Edit->SetText(u"abcdef");
    // Positions count from 0 and the end is exclusive: 1 to 3 takes the characters at 1 and 2.
    EXPECT_EQ(Edit->GetTextRange(1, 3), u"bc");
    EXPECT_EQ(Edit->GetTextRange(4, 2), u"");
    EXPECT_EQ(Edit->GetTextRange(2, -1), u"cdef");
}

TEST_F(Control, FindTextSearchesTheWideText) {
    Edit->SetText(W("gbk 中文 and 한국어 text"));
    // Hits are counted in characters, not bytes: "gbk " fills 0 to 3, so the first hit is at 4,
    // and two ideographs plus " and " put the next at 11. The 100 reaches past the 19 characters
    // of the text without harm.
    EXPECT_EQ(Edit->FindText(W("中文"), 0, 100, {}), 4);
    EXPECT_EQ(Edit->FindText(W("한국"), 0, 100, {stSetSelection}), 11);
    EXPECT_EQ(Edit->GetSelStart(), 11);
    EXPECT_EQ(Edit->GetSelLength(), 2);
    EXPECT_EQ(Edit->FindText(u"TEXT", 0, 100, {stMatchCase}), -1);
}

TEST_F(Control, RecreatedWindowKeepsRichTextAndTheModifiedFlag) {
    Edit->SetText(u"keep me");
    Edit->SetSelection(0, 4, false);
    Edit->GetSelAttributes()->SetStyle({fsBold});
    // Set by hand after the formatting, so the check below doesn't depend on whether earlier edits
    // raised the flag.
    Edit->SetModified(true);
    Edit->SetSelectionBar(false);   // makes the window again
    EXPECT_EQ(Text(), "keep me");
    EXPECT_TRUE(Edit->GetModified());
    // Characters 1 to 2 lie inside the bold run 0 to 4, so the style read back is that of one
    // uniform stretch.
    Edit->SetSelection(1, 2, false);
    EXPECT_TRUE(Edit->GetSelAttributes()->GetStyle().Contains(fsBold));
}

TEST_F(Control, DesignStateKeepsOnlyPlainTextOverARecreation) {
    Edit->SetText(u"plain");
    Edit->SetSelection(0, 5, false);
    Edit->GetSelAttributes()->SetStyle({fsItalic});
    // The design state is entered only after the italics are applied, so their loss can come only
    // from the recreation that follows.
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
    Edit->ReplaceDialogReplace(d);
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(changes, 0);
    d->SetFindText(u"a");
    // With the caret at 0 the downward search can meet the "a" at the very start.
    Edit->SetSelection(0, 0, false);
    Edit->ReplaceDialogReplace(d);
    // Each of the four "a" becomes "eta". The new text holds an "a" itself, so the search has to
    // go on behind each replacement or it would never end.
    EXPECT_EQ(Text(), "etalpheta beteta");
    // Running out of matches after at least one replacement isn't reported as not found.
    EXPECT_EQ(notFound, 1);
    EXPECT_GE(changes, 1);
}

TEST_F(Control, LinkClicksFireOnlyForDownAndUpOnTheSameLinkWithTheSameButton) {
    Edit->SetText(u"go here or there now");
    // "here" covers 3 to 6 and "there" 11 to 15; the selection ends, 7 and 16, are exclusive. The
    // unlinked " or " keeps them two separate links.
    Edit->SetSelection(3, 7, false);
    Edit->GetSelAttributes()->SetLink(true);
    Edit->SetSelection(11, 16, false);
    Edit->GetSelAttributes()->SetLink(true);
    std::vector<std::pair<std::string, TMouseButton>> clicks;
    Edit->OnURLClick = [&](TObject*, const WideString& Text, TMouseButton B) { clicks.emplace_back(WideToUtf8(Text), B); };
    HWND h = Edit->GetHandle();
    TPoint here = Edit->GetCharPos(4), there = Edit->GetCharPos(12);
    // Moves the point down from the top edge of the character into its body, so that the click
    // hits the link text.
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
    EXPECT_EQ(clicks.size(), 1u);
    headless::Click(h, there, imbRight);
    headless::Pump();
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[1].first, "there");
    EXPECT_EQ(clicks[1].second, mbRight);
}

TEST_F(Control, TheOldLibraryHasNoRedoNoLinksAndSearchesForward) {
    SetRichEditVersion(1);
    // The version has to be set before the control is made again, as the control from the fixture
    // was created without it.
    Remake();
    Edit->SetText(u"one two one");
    EXPECT_FALSE(Edit->GetCanRedo());
    EXPECT_EQ(Edit->GetUndoName(), unUnknown);
    Edit->SetSelection(0, 3, false);
    Edit->GetSelAttributes()->SetLink(true);
    // Setting an attribute this version lacks is ignored without an error, and the getters then
    // answer false.
    Edit->GetSelAttributes()->SetHidden(true);
    EXPECT_FALSE(Edit->GetSelAttributes()->GetLink());
    EXPECT_FALSE(Edit->GetSelAttributes()->GetHidden());
    EXPECT_FALSE(Edit->GetSelAttributes()->GetDisabled());
    EXPECT_EQ(Edit->GetSelAttributes()->GetSubscriptStyle(), TRyxTextAttributes::ssNone);
    // Backward turns forward: from 5 the next "one" is at 8.
    EXPECT_EQ(Edit->FindText(u"one", 5, 10, {stBackward}), 8);
    // Only a downward search is possible here, so the dialog starts with frDown and hides the
    // choice of direction.
    TFindDialog* d = Edit->FindDialog(u"two");
    EXPECT_TRUE(d->GetOptions().Contains(frHideUpDown));
    EXPECT_TRUE(d->GetOptions().Contains(frDown));
    // Lines end in CR LF there.
    Edit->GetLines()->Add(u"next");
    // CR LF must count as one line end: two lines, and the second without a stray LF in front.
    EXPECT_EQ(Edit->GetLines()->GetCount(), 2);
    EXPECT_EQ(Edit->GetLines()->Get(1), u"next");
}

TEST_F(Control, BackwardSearchGoesTowardTheStart) {
    Edit->SetText(u"one two one two");
    // "two" stands at 4 and 12. Going back from 11 skips the later one and meets 4.
    EXPECT_EQ(Edit->FindText(u"two", 11, 12, {stBackward}), 4);
    TFindDialog* d = Edit->FindDialog(u"one");
    d->SetOptions({});   // up
    Edit->SetSelection(12, 12, false);
    Edit->FindDialogFind(d);
    // From 12 upward the nearest "one" is at 8. FindNext then repeats the same search from there
    // and reaches 0.
    EXPECT_EQ(Edit->GetSelStart(), 8);
    EXPECT_TRUE(Edit->CanFindNext());
    EXPECT_TRUE(Edit->FindNext());
    EXPECT_EQ(Edit->GetSelStart(), 0);
}

TEST_F(Control, WordAtCursorTakesTheWordUnderTheCaret) {
    Edit->SetText(W("hello world 中文输入"));
    Edit->SetSelStart(8);
    EXPECT_EQ(Edit->WordAtCursor(), u"world");
    Edit->SetSelStart(6);
    EXPECT_EQ(Edit->WordAtCursor(), u"world");
    // Position 13 is between the first two ideographs. The word ends after them although two more
    // follow without a space, so a run of ideographs isn't taken as one word.
    Edit->SetSelStart(13);
    EXPECT_EQ(WideToUtf8(Edit->WordAtCursor()), "中文");
}

struct TPages {
    // Starts at 1 because the callback runs only between pages: a one-page print never calls it.
    int Pages = 1;
    int Documents = 0;
};

TEST_F(Control, PrintingAnEmptyControlMakesOnePageAndATallLineCannotStallIt) {
    std::string file = WideToUtf8(GetTempPath()) + "tarvex-rich-print.pdf";
    TPages pages;
    // The hook captures the locals by reference, so it has to be cleared before the test ends. The
    // callbacks copy dc, since they run after the hook has returned.
    RichEditPrintTarget = [&](const WideString&) {
        HDC dc = CreatePdfDC(file, 600, 300, 600);   // one inch by half an inch
        TRichPrintJob job{dc, 600, 300, [&pages, dc] {
                              ++pages.Pages;
                              NextPdfPage(dc);
                          },
                          [&pages, dc] {
                              ++pages.Documents;
                              DeleteDC(dc);
                          }};
        return job;
    };
    Edit->Print(u"empty");
    EXPECT_EQ(pages.Pages, 1);
    EXPECT_EQ(pages.Documents, 1);
    // A line taller than the page still goes out, one per page.
    Edit->SetText(u"A\rB");
    Edit->SetSelection(0, 3, false);
    // 72 points are one inch, twice the height of the page, so the two lines need a page each.
    Edit->GetSelAttributes()->SetSize(72);
    pages = TPages{};
    Edit->Print(u"tall");
    EXPECT_EQ(pages.Pages, 2);
    std::remove(file.c_str());
    RichEditPrintTarget = nullptr;
}

}  // namespace
}  // namespace tarvex
