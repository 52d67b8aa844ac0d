// The drop-downs of cells: the pick list (size, placement, type-ahead on the manual clock,
// arrow steps, double-click cycling, Enter and Esc), button cells and Ctrl+Enter, the
// calendar and the lookup list writing into the cell, spin steps and their repeat timing,
// the grid's own lists and spin buttons, and popups that never take the focus.
#include "grid/GridInputFixture.h"

#include <cmath>
#include <string>

#include "cells/RyxStrings.h"
#include "columns/RyxColumn.h"
#include "grid/CellDropDowns.h"
#include "grid/InplaceSpinEditor.h"
#include "grid/PopupEditListbox.h"
#include "grid/PopupMonthCalendar.h"
#include "platform/db/DBLookupList.h"
#include "platform/db/DbTestUtil.h"
#include "platform/rtl/DateTime.h"
#include "platform/user/EditWindow.h"
#include "platform/user/ListBoxWindow.h"
#include "platform/user/MonthCalWindow.h"
#include "platform/user/SysColors.h"

using namespace tarvex;
using namespace tarvex::test;
using namespace tarvex::headless;

namespace {

// Each test drives an editor or one of the grid's own popups through real window messages on a
// manual clock. Editor() and List() ask the grid anew on every call, because the grid can swap its
// editor for another kind when the cell type changes; a pointer held across a focus move could be
// stale.
class DropDownTest : public GridInputTest {
protected:
    // The items are one text split at the line breaks, so "a\r\nb\r\nc" gives three of them. The
    // cell's own text is left alone, and a test that needs a starting value sets it afterwards.
    TCellInfo* Combo(Integer R, Integer C, const char16_t* Items) {
        TCellInfo* c = Grid->Cells(R, C);
        c->SetCellType(ctCombo);
        c->GetItems()->SetText(Items);
        return c;
    }
    TInplaceEditorList* Editor() { return Grid->Editors().GetInplaceEditor(); }
    // A click on the open editor's button.
    void PressButton() {
        // An ASSERT in a helper ends the helper and not the calling test, which runs on after the
        // recorded failure.
        ASSERT_TRUE(Grid->GetEditorMode());
        const TRect b = Editor()->ButtonRect();
        headless::Click(Editor()->GetHandle(), {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
        headless::Pump();
        // One second passes on the manual clock, so that the next click at this spot counts as a
        // new click and not as the second half of a double-click.
        AdvanceClock(1000);
    }
    // The handle check comes before GetHandle, which in the VCL creates a missing window. A null
    // pointer counts as not shown, so a popup that was never created can be passed in.
    static bool Shown(TWinControl* W) { return W && W->HandleAllocated() && IsWindowVisible(W->GetHandle()); }
    TPopupEditListbox* List() { return Editor()->PeekPickList(); }
    // Screen coordinates let the editor and a popup be compared directly, although they need not
    // share a parent window.
    static TRect ScreenRect(TWinControl* W) {
        TRect r;
        GetWindowRect(W->GetHandle(), r);
        return r;
    }
    // Two things are checked: the keyboard focus is still on the given window, and the form is
    // still the active window. A popup that activated itself when shown would fail here.
    void ExpectFocusKept(HWND Expected) {
        EXPECT_EQ(GetFocus(), Expected);
        EXPECT_EQ(GetActiveWindow(), Form->GetHandle());
    }
};

}  // namespace

// The height of the list is a number of whole rows: three items give three rows, ten items give
// seven without a count being set, and four once the cell's count is 4.
TEST_F(DropDownTest, ThePickListShowsUpToTheRowCountBelowTheCell) {
    Combo(5, 3, u"a\r\nb\r\nc");
    TCellInfo* many = Combo(6, 3, u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");
    Focus(5, 3);
    Key(VK_F2);
    PressButton();
    ASSERT_TRUE(Shown(List()));
    EXPECT_EQ(List()->GetClientHeight(), 3 * List()->GetItemHeight());
    const TRect er = ScreenRect(Editor()), lr = ScreenRect(List());
    EXPECT_EQ(lr.Left, er.Left);
    EXPECT_EQ(lr.Top, er.Bottom);
    // The list may be wider than the editor but never narrower, while its left edge and top must
    // match exactly.
    EXPECT_GE(lr.Width(), er.Width());
    ExpectFocusKept(Editor()->GetHandle());
    Key(VK_ESCAPE);
    EXPECT_FALSE(Shown(List()));
    Focus(6, 3);
    Key(VK_F2);
    PressButton();
    EXPECT_EQ(List()->GetClientHeight(), 7 * List()->GetItemHeight());
    Key(VK_ESCAPE);
    many->SetDropDownCount(4);
    // The focus goes to another cell and back, so the new count does not depend on an editor that
    // was set up before the change.
    Focus(5, 3);
    Focus(6, 3);
    Key(VK_F2);
    PressButton();
    EXPECT_EQ(List()->GetClientHeight(), 4 * List()->GetItemHeight());
}

TEST_F(DropDownTest, AListNearTheBottomOfTheScreenOpensAboveTheCell) {
    const int screen = GetSystemMetrics(SM_CYSCREEN);
    Combo(5, 3, u"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng");
    // The form so low that the cell's bottom is 40 pixels above the screen's.
    Form->SetTop(Form->GetTop() + screen - 40 - (ScreenRect(Grid).Top + Grid->GetCellRect(5, 3).Bottom));
    headless::Pump();
    Focus(5, 3);
    Key(VK_F2);
    PressButton();
    ASSERT_TRUE(Shown(List()));
    // The list touches the editor from above, the mirror of the usual place where its top meets
    // the editor's bottom.
    EXPECT_EQ(ScreenRect(List()).Bottom, ScreenRect(Editor()).Top);
}

TEST_F(DropDownTest, EnterAcceptsTheHighlightedItemAndEscWritesNothing) {
    TCellInfo* c = Combo(5, 3, u"apple\r\nbanana\r\ncherry");
    c->SetText(u"apple");
    Focus(5, 3);
    Key(VK_F2);
    PressButton();
    // The list opens with the item that equals the cell's text highlighted, here "apple" at index
    // 0.
    EXPECT_EQ(List()->GetItemIndex(), 0);
    // A move over the list highlights the item under the pointer.
    headless::MouseMove(List()->GetHandle(), {5, List()->GetItemHeight() * 2 + 3});
    headless::Pump();
    // The pointer was three pixels into the third row, at twice the row height plus 3, so the
    // index is 2. Highlighting alone writes nothing, which the Esc below relies on.
    EXPECT_EQ(List()->GetItemIndex(), 2);
    // Esc closes the list unwritten and goes on to the grid, which cancels the edit.
    Key(VK_ESCAPE);
    EXPECT_FALSE(Shown(List()));
    EXPECT_EQ(c->GetText(), u"apple");
    // Esc closed the list and cancelled the edit as well, so the editor has to be opened again
    // before its button can be pressed.
    Key(VK_F2);
    PressButton();
    headless::MouseMove(List()->GetHandle(), {5, List()->GetItemHeight() + 3});
    headless::Pump();
    // Enter takes the item; its character then moves on as usual.
    Key(VK_RETURN);
    EXPECT_FALSE(Shown(List()));
    EXPECT_EQ(c->GetText(), u"banana");
    EXPECT_EQ(Grid->GetRow(), 6);
    // A click on an item accepts it and the editor stays.
    Focus(5, 3);
    Key(VK_F2);
    PressButton();
    // Three pixels down is inside the first row, "apple", which replaces the "banana" written by
    // Enter before.
    headless::Click(List()->GetHandle(), {5, 3});
    headless::Pump();
    EXPECT_FALSE(Shown(List()));
    EXPECT_EQ(c->GetText(), u"apple");
    EXPECT_EQ(EditorText(), u"apple");
    EXPECT_TRUE(Grid->GetEditorMode());
}

TEST_F(DropDownTest, ArrowsStepThroughTheItemsWithoutMoving) {
    TCellInfo* c = Combo(5, 3, u"apple\r\nbanana\r\ncherry");
    c->SetText(u"apple");
    Focus(5, 3);
    Key(VK_F2);
    int updates = 0;
    // The counter is set after the editor has opened, so it counts just the writes that the arrow
    // keys cause.
    Grid->OnUpdateData = [&](TObject*, Integer, Integer) { ++updates; };
    Key(VK_UP);   // the first item: nothing written, no move
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(Grid->GetRow(), 5);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(c->GetText(), u"cherry");
    EXPECT_EQ(Grid->GetRow(), 5);
    Key(VK_DOWN);   // the last item: nothing
    EXPECT_EQ(c->GetText(), u"cherry");
    // Four arrow presses but two writes: apple to banana and banana to cherry. The Up on the first
    // item and the Down on the last one do not raise the event.
    EXPECT_EQ(updates, 2);
}

TEST_F(DropDownTest, DoubleClicksCycleThroughTheItems) {
    TCellInfo* c = Combo(5, 3, u"a\r\nb\r\nc");
    Focus(5, 3);
    Key(VK_F2);
    std::u16string seen;
    // Four rounds over three items: the empty cell takes a, then b, then c, and the fourth
    // double-click wraps round to a. Unlike the arrows, double-clicks do not stop at the last
    // item.
    for (int i = 0; i < 4; ++i) {
        headless::DoubleClick(Editor()->GetHandle(), {5, Editor()->GetHeight() / 2});
        headless::Pump();
        // Without the pause the next pair of clicks could run together with this one.
        AdvanceClock(1000);
        seen += c->GetText();
    }
    EXPECT_EQ(seen, u"abca");
}

TEST_F(DropDownTest, TypedTextIsCompletedFromAnItemThatContainsIt) {
    // The one item holds "bc" in its middle, so a match at the start of an item is not required.
    TCellInfo* c = Combo(5, 3, u"abc");
    Focus(5, 3);
    Key(VK_F2);
    // Both characters are in before the first key comes up.
    headless::KeyDown('B');
    headless::KeyDown('C');
    headless::KeyUp('B');
    headless::KeyUp('C');
    headless::Pump();
    EXPECT_EQ(EditorText(), u"abc");
    DWORD s = 0, e = 0;
    // EM_GETSEL writes the start and the end of the selection through the two pointers. The two
    // typed characters stay before the selection and the rest up to the length 3 is selected, so
    // further typing would replace it.
    SendMessage(Editor()->GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(s, 2u);
    EXPECT_EQ(e, 3u);
    Key(VK_ESCAPE);
    // "abc" still contains the typed "b", but the second item now equals it, and an exact match
    // keeps the editor from completing.
    c->GetItems()->SetText(u"abc\r\nb");
    Key(VK_F2);
    Key('B');   // an item equals the text: no completion
    EXPECT_EQ(EditorText(), u"b");
}

// With direct input off, typed characters build a search text for the list instead of going into
// the editor. The steps below give "b", "be", "b" again after Backspace, then a fresh "c" and at
// last "cx".
TEST_F(DropDownTest, TypeAheadWithoutDirectInputAccumulatesForTwoSeconds) {
    TCellInfo* c = Combo(5, 3, u"apple\r\nbanana\r\nberry\r\ncherry");
    c->SetDirectInput(false);
    c->SetText(u"apple");
    Focus(5, 3);
    Key(VK_F2);
    PressButton();
    Type(u"b");
    EXPECT_EQ(List()->GetItemIndex(), 1);
    // A pause of 1.5 seconds is below the limit of two, so the next character joins the "b" and
    // the search for "be" moves from banana to berry.
    AdvanceClock(1500);
    Type(u"E");   // case does not matter
    EXPECT_EQ(List()->GetItemIndex(), 2);
    Key(VK_BACK);   // the last character goes: "b"
    EXPECT_EQ(List()->GetItemIndex(), 1);
    // At 2.5 seconds the old search text has lapsed. Had it been kept, the search would be for
    // "bc", which no item matches, and the choice would stay on banana.
    AdvanceClock(2500);
    Type(u"c");   // after the pause the search starts anew
    EXPECT_EQ(List()->GetItemIndex(), 3);
    Type(u"x");   // no match: the choice stays
    EXPECT_EQ(List()->GetItemIndex(), 3);
    EXPECT_EQ(EditorText(), u"apple");   // the editor takes no typed text
    // Enter writes the highlighted item, not the text in the editor, which still reads "apple" at
    // this point.
    Key(VK_RETURN);
    EXPECT_EQ(c->GetText(), u"cherry");
}

TEST_F(DropDownTest, AnyTypedTextFollowsTheListWithDirectInput) {
    // Nothing turns direct input off here, so the typed text goes into the editor and the list
    // follows it. "b" alone would stop at banana, and the second character is what leads to berry
    // at index 2.
    Combo(5, 3, u"apple\r\nbanana\r\nberry");
    Focus(5, 3);
    Key(VK_F2);
    PressButton();
    Type(u"be");
    EXPECT_EQ(List()->GetItemIndex(), 2);
}

TEST_F(DropDownTest, ButtonCellsAndComboCellsWithoutItemsRaiseOnButtonClick) {
    int clicks = 0;
    // The handler itself checks the cell it is given, so a click reported for another cell fails
    // even when the count is right.
    Grid->OnButtonClick = [&](TObject*, Integer R, Integer C) {
        EXPECT_EQ(R, 5);
        EXPECT_EQ(C, 3);
        ++clicks;
    };
    // A combo cell whose list is empty behaves as a button cell: both raise the event and open no
    // list, so one body serves the two types.
    for (TCellType t : {ctButton, ctCombo}) {
        SCOPED_TRACE(int(t));
        clicks = 0;
        Grid->Cells(5, 3)->SetCellType(t);
        // The focus leaves the cell and returns after the type was changed, so F2 opens an editor
        // for the new type.
        Focus(1, 1);
        Focus(5, 3);
        Key(VK_F2);
        // Ctrl+Enter stands for a click on the button. A plain Enter would move the focus to the
        // next row, so the row and the edit mode are checked as well.
        Key(VK_RETURN, kmCtrl);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(Grid->GetRow(), 5);
        EXPECT_TRUE(Grid->GetEditorMode());
        PressButton();
        EXPECT_EQ(clicks, 2);
        EXPECT_FALSE(Shown(List()));
        Key(VK_ESCAPE);
    }
}

// --- The calendar --------------------------------------------------------------------------------------------

namespace {

// A point of the calendar window on the given day of the shown month.
TPoint DayPoint(HWND Cal, WORD Day) {
    TRect r;
    GetClientRect(Cal, r);
    // The calendar is probed at every second pixel with its own hit test, so the tests do not
    // depend on how the control lays out its days.
    for (int y = 0; y < r.Bottom; y += 2)
        for (int x = 0; x < r.Right; x += 2) {
            MCHITTESTINFO hi;
            hi.pt = {x, y};
            SendMessage(Cal, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi));
            // The hit code is compared as a whole. Days of the neighbouring months carry extra
            // bits in their code, so a trailing 30 of the month before is not taken for the 30th
            // of the shown one.
            if (hi.uHit == MCHT_CALENDARDATE && hi.st.wDay == Day) return {x, y};
        }
    // No probed point was on that day, for instance the 31st in a month of 30 days.
    return {-1, -1};
}

}  // namespace

TEST_F(DropDownTest, ADayPickedInTheCalendarGoesIntoTheCell) {
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctDate);
    // The text is made and later compared through DateToStr, so the test holds under any date
    // format.
    c->SetText(DateToStr(EncodeDate(2024, 2, 10)));
    Focus(5, 3);
    Key(VK_F2);
    PressButton();
    TPopupMonthCalendar* cal = Editor()->GetMonthCalendar();
    ASSERT_TRUE(Shown(cal));
    EXPECT_EQ(cal->GetDate(), EncodeDate(2024, 2, 10));
    ExpectFocusKept(Editor()->GetHandle());
    const TPoint p = DayPoint(cal->GetHandle(), 21);
    // A day that was not found gives (-1, -1), and a click there would say nothing about picking.
    ASSERT_NE(p.X, -1);
    headless::Click(cal->GetHandle(), p);
    headless::Pump();
    EXPECT_FALSE(Shown(cal));
    EXPECT_EQ(c->GetText(), DateToStr(EncodeDate(2024, 2, 21)));
    // The open editor shows the new date along with the cell, so closing it later cannot bring
    // back the old text.
    EXPECT_EQ(EditorText(), c->GetText());
}

TEST_F(DropDownTest, TheGridsOwnCalendarLeavesTheFocusWithTheGrid) {
    AddOption(agoAlwaysShowButton);
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctDate);
    // This text cannot be read as a date, and the calendar then opens on today.
    c->SetText(u"not a date");
    Focus(5, 3);
    const TRect r = Grid->GetCellRect(5, 3);
    // With the option on, the cell shows its button without an editor. Six pixels in from the
    // right edge at half height lies on it, and the click must not start an edit.
    ClickAt({r.Right - 6, (r.Top + r.Bottom) / 2});
    TPopupMonthCalendar* cal = Grid->DropDowns().GetPopupCalendar();
    ASSERT_TRUE(Shown(cal));
    EXPECT_TRUE(Grid->DropDowns().GetPopupCalendarVisible());
    EXPECT_FALSE(Grid->GetEditorMode());
    EXPECT_EQ(cal->GetDate(), Date());
    ExpectFocusKept(Grid->GetHandle());
    int updates = 0;
    Grid->OnUpdateData = [&](TObject*, Integer, Integer) { ++updates; };
    SYSTEMTIME st;
    SendMessage(cal->GetHandle(), MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    // The day picked has to differ from the selected one, or nothing would be written: it is the
    // 1st, or the 2nd when today is the 1st.
    headless::Click(cal->GetHandle(), DayPoint(cal->GetHandle(), st.wDay == 1 ? 2 : 1));
    headless::Pump();
    EXPECT_FALSE(Shown(cal));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(c->GetText(), DateToStr(cal->GetDate()));
    // Picking the day the cell already shows writes nothing.
    ClickAt({r.Right - 6, (r.Top + r.Bottom) / 2});
    ASSERT_TRUE(Shown(cal));
    // The selection is read again because the pick above changed it. Clicking that same day closes
    // no gap between cell and calendar, so the count stays at 1.
    SendMessage(cal->GetHandle(), MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    headless::Click(cal->GetHandle(), DayPoint(cal->GetHandle(), st.wDay));
    headless::Pump();
    EXPECT_EQ(updates, 1);
}

// --- The grid's own pick list ------------------------------------------------------------------------------

TEST_F(DropDownTest, TheGridsOwnListWritesTheCellAndRaisesTheButtonEvent) {
    AddOption(agoAlwaysShowButton);
    Grid->Columns(3)->SetCellType(ctCombo);
    // The items belong to the column, while the cell has the combo type and an empty list of its
    // own. So the list opens with the column's items and the button event is raised too.
    Grid->Columns(3)->GetItems()->SetText(u"north\r\nsouth\r\neast");
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctCombo);
    int clicks = 0;
    Grid->OnButtonClick = [&](TObject*, Integer, Integer) { ++clicks; };
    Focus(5, 3);
    const TRect r = Grid->GetCellRect(5, 3);
    ClickAt({r.Right - 6, (r.Top + r.Bottom) / 2});
    TPopupEditListbox* list = Grid->DropDowns().PeekPickList();
    ASSERT_TRUE(Shown(list));
    EXPECT_TRUE(Grid->DropDowns().GetListVisible());
    EXPECT_EQ(clicks, 1);   // the cell has no items of its own
    ExpectFocusKept(Grid->GetHandle());
    // The grid's own list writes at every step, without waiting for Enter: from the empty cell the
    // first Down takes "north" and the second "south".
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(c->GetText(), u"south");
    Key(VK_RETURN);
    EXPECT_FALSE(Shown(list));
    EXPECT_EQ(c->GetText(), u"south");
    EXPECT_EQ(Grid->GetRow(), 5);   // the Enter closed the list and did not move
    ClickAt({r.Right - 6, (r.Top + r.Bottom) / 2});
    ASSERT_TRUE(Shown(list));
    Key(VK_UP);
    EXPECT_EQ(c->GetText(), u"north");
    Key(VK_UP);   // the first item: nothing
    EXPECT_EQ(c->GetText(), u"north");
    // The highlight is moved to "east" from code, which writes nothing. Esc must then leave
    // "north" in the cell.
    list->SetItemIndex(2);
    Key(VK_ESCAPE);
    EXPECT_EQ(c->GetText(), u"north");
    EXPECT_FALSE(Grid->DropDowns().GetListVisible());
}

// The grid's list stays usable after the single-line editor was replaced by a spin editor and back.
TEST_F(DropDownTest, TheGridsOwnListOutlivesTheEditorsOfOtherCells) {
    AddOption(agoAlwaysShowButton);
    TCellInfo* c = Combo(5, 3, u"north\r\nsouth");
    Grid->Cells(8, 1)->SetCellType(ctSpinEdit);
    const TRect r = Grid->GetCellRect(5, 3);
    const TPoint button{r.Right - 6, (r.Top + r.Bottom) / 2};
    // An editor of the list kind is opened and closed first, so there is one to be replaced when
    // the spin cell is edited further down.
    Focus(1, 1);
    Key(VK_F2);
    Key(VK_ESCAPE);
    ClickAt(button);
    ASSERT_TRUE(Shown(Grid->DropDowns().PeekPickList()));
    Key(VK_ESCAPE);
    Focus(8, 1);
    Key(VK_F2);
    // The cast proves that the editor really was replaced. Without it the test could pass while
    // the first editor was still alive.
    ASSERT_NE(dynamic_cast<TInplaceSpinEditor*>(Editor()), nullptr);
    Key(VK_ESCAPE);
    ClickAt(button);
    TPopupEditListbox* list = Grid->DropDowns().PeekPickList();
    ASSERT_TRUE(Shown(list));
    // The list has the cell's two items once, so opening it a second time did not add them again.
    EXPECT_EQ(list->GetCount(), 2);
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_EQ(c->GetText(), u"north");
    EXPECT_FALSE(Shown(list));
}

TEST_F(DropDownTest, AChoiceForARowThatWentAwayUnderTheListWritesNothing) {
    AddOption(agoAlwaysShowButton);
    Grid->Columns(3)->SetCellType(ctCombo);
    Grid->Columns(3)->GetItems()->SetText(u"north\r\nsouth");
    Focus(38, 1);
    // The rectangle is read after the focus went to row 38, since that move may scroll the grid.
    const TRect r = Grid->GetCellRect(38, 3);
    ClickAt({r.Right - 6, (r.Top + r.Bottom) / 2});
    ASSERT_TRUE(Grid->DropDowns().GetListVisible());
    Key(VK_DOWN);
    // Row 38 disappears while its list is still open. The Enter that follows must close the list
    // without touching the missing row or bringing it back, hence the check of the row count at
    // the end.
    Grid->SetRows(10);
    Key(VK_RETURN);
    EXPECT_FALSE(Grid->DropDowns().GetListVisible());
    EXPECT_FALSE(Shown(Grid->DropDowns().PeekPickList()));
    EXPECT_EQ(Grid->GetRows(), 10);
}

// --- Spin ---------------------------------------------------------------------------------------------------------

namespace {

// One step of a spin cell: the text before, the increment, the direction and the text expected
// after. Key is pressed as an arrow in one test and picks the upper or lower half of the button in
// the other.
struct TSpinCase {
    const char* Name;
    TValueType Type;
    const char16_t* Start;
    double Step;
    WORD Key;
    const char16_t* After;
};

// Integer results are rounded with ties to even: 5 + 0.6 gives 6, but 5 - 0.5 and 4 + 0.5 are both
// 4.5 and give 4. They are held within 64 bits, so a step of 1e19 from 0 stops at the largest or
// smallest value. Text that is no number counts as 0, and a step that is not a number changes
// nothing.
const TSpinCase kSpins[] = {
    {"IntegerRoundsUp", vtInteger, u"5", 0.6, VK_UP, u"6"},
    {"IntegerTiesToEven", vtInteger, u"5", 0.5, VK_DOWN, u"4"},
    {"IntegerTiesToEvenUp", vtInteger, u"4", 0.5, VK_UP, u"4"},
    {"Float", vtFloat, u"1.5", 1, VK_UP, u"2.5"},
    {"StringIsAFloat", vtString, u"1.5", 1, VK_DOWN, u"0.5"},
    {"NoBound", vtWord, u"-1", 1, VK_DOWN, u"-2"},
    {"NotANumberIsZero", vtInteger, u"x", 3, VK_UP, u"3"},
    {"IntegerPast32Bits", vtInteger, u"3000000000", 1, VK_UP, u"3000000001"},
    {"NegIntPast32Bits", vtNegInt, u"-3000000000", 1, VK_DOWN, u"-3000000001"},
    {"WordPast32Bits", vtWord, u"4294967296", 2, VK_DOWN, u"4294967294"},
    {"IntegerStopsAtTheTop", vtInteger, u"0", 1e19, VK_UP, u"9223372036854775807"},
    {"IntegerStopsAtTheBottom", vtInteger, u"0", 1e19, VK_DOWN, u"-9223372036854775808"},
    {"IntegerAtTheTopStays", vtInteger, u"9223372036854775807", 1, VK_UP, u"9223372036854775807"},
    {"IntegerAtTheBottomStays", vtInteger, u"-9223372036854775808", 1, VK_DOWN, u"-9223372036854775808"},
    {"IntegerNotANumberStepKeepsTheText", vtInteger, u"5", std::nan(""), VK_UP, u"5"},
    // Typed with thousand separators: the number itself steps, not 0.
    {"GroupedFloatStepsItsValue", vtFloat, u"1,234.5", 1, VK_UP, u"1235.5"},
    {"GroupedIntegerStepsItsValue", vtInteger, u"1,234", 1, VK_DOWN, u"1233"},
};

class SpinStepTest : public DropDownTest, public ::testing::WithParamInterface<TSpinCase> {};

}  // namespace

TEST_P(SpinStepTest, ArrowsStepTheNumber) {
    const TSpinCase& k = GetParam();
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctSpinEdit);
    c->SetValueType(k.Type);
    c->SetIncrement(k.Step);
    c->SetText(k.Start);
    Focus(5, 3);
    Key(VK_F2);
    ASSERT_NE(dynamic_cast<TInplaceSpinEditor*>(Editor()), nullptr);
    Key(k.Key);
    // The step shows in the editor and is in the cell at once, with no Enter needed. The row check
    // below makes sure that the arrow did not also move the focus.
    EXPECT_EQ(EditorText(), k.After);
    EXPECT_EQ(c->GetText(), k.After);
    EXPECT_EQ(Grid->GetRow(), 5);
}

TEST_P(SpinStepTest, TheGridsSpinButtonsStepTheNumber) {
    const TSpinCase& k = GetParam();
    AddOption(agoAlwaysShowButton);
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctSpinEdit);
    c->SetValueType(k.Type);
    c->SetIncrement(k.Step);
    c->SetText(k.Start);
    const TRect r = Grid->GetCellRect(5, 3);
    // Three pixels from the top edge hits the up button, three from the bottom edge the down
    // button.
    const TPoint p{r.Right - 6, k.Key == VK_UP ? r.Top + 3 : r.Bottom - 3};
    Down(p);   // one step at the press
    Up(p);
    EXPECT_EQ(c->GetText(), k.After);
    EXPECT_FALSE(Grid->GetEditorMode());
}

// The names in the table become part of the test names, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Spin, SpinStepTest, ::testing::ValuesIn(kSpins),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST_F(DropDownTest, HoldingASpinButtonStepsAfter400AndThenEvery100Milliseconds) {
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctSpinEdit);
    c->SetValueType(vtInteger);
    c->SetText(u"0");
    Focus(5, 3);
    Key(VK_F2);
    const TRect b = Editor()->ButtonRect();
    // The dividing line belongs to the up button.
    const TPoint p{(b.Left + b.Right) / 2, b.Top + (b.Bottom - b.Top) / 2};
    headless::MouseDown(Editor()->GetHandle(), p);
    headless::Pump();
    EXPECT_EQ(EditorText(), u"1");
    // The clock moves in steps of 100 milliseconds with the messages handled after each. A single
    // jump of a second could merge several timer ticks into one, as pending timer messages are not
    // queued separately.
    for (int t = 0; t < 10; ++t) {
        AdvanceClock(100);
        headless::Pump();
    }
    EXPECT_EQ(EditorText(), u"8");   // at 0, 400, 500, ... 1000
    headless::MouseUp(Editor()->GetHandle(), p);
    headless::Pump();
    // Half a second would be enough for further steps if the release had not ended the repeat.
    AdvanceClock(500);
    headless::Pump();
    EXPECT_EQ(EditorText(), u"8");
    EXPECT_EQ(c->GetText(), u"8");
}

TEST_F(DropDownTest, TheGridsSpinButtonsRepeatEvery100Milliseconds) {
    AddOption(agoAlwaysShowButton);
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctSpinEdit);
    c->SetValueType(vtInteger);
    c->SetText(u"0");
    const TRect r = Grid->GetCellRect(5, 3);
    const TPoint down{r.Right - 6, r.Bottom - 3};
    Down(down);
    for (int t = 0; t < 10; ++t) {
        AdvanceClock(100);
        headless::Pump();
    }
    Up(down);
    // One step at the press and ten in the following second. The grid's buttons have no longer
    // first delay, unlike the editor's, which reach 8 in the same time.
    EXPECT_EQ(c->GetText(), u"-11");
    EXPECT_FALSE(Grid->GetEditorMode());
    c->SetReadOnly(true);
    Down(down);
    // In a writable cell this would be the step at the press and three repeats, so a value of -14.
    AdvanceClock(300);
    headless::Pump();
    Up(down);
    EXPECT_EQ(c->GetText(), u"-11");
}

// --- The lookup list ----------------------------------------------------------------------------------------

namespace {

// Binds cell (5, 3) to a lookup field over two tables in memory. People.Dept is matched with
// Depts.DeptID and DeptName shows the Title found, so a choice in the list has to write Dept and
// not the shown name.
class LookupDropDownTest : public DropDownTest {
protected:
    void SetUp() override {
        DropDownTest::SetUp();
        Db = std::make_unique<TSQLiteDatabase>(nullptr);
        Db->SetFileName(u":memory:");
        Db->Open();
        Db->ExecSQL(u"CREATE TABLE People (ID INTEGER PRIMARY KEY, Name TEXT, Dept INTEGER)");
        Db->ExecSQL(u"INSERT INTO People VALUES (1, '张三', 1)");
        Db->ExecSQL(u"CREATE TABLE Depts (DeptID INTEGER PRIMARY KEY, Title TEXT)");
        Db->ExecSQL(u"INSERT INTO Depts VALUES (1, '财务部'), (2, 'Sales'), (3, 'Empty')");
        Depts = Query(u"SELECT * FROM Depts");
        Depts->Open();
        People = Query(u"SELECT * FROM People");
        // The fields are created by hand, because a VCL dataset makes its default fields only when
        // it has none. With the lookup field added alone, ID, Name and Dept would be missing after
        // Open.
        People->GetFieldDefs()->Update();
        for (int i = 0; i < People->GetFieldDefs()->GetCount(); ++i)
            People->GetFieldDefs()->GetItem(i)->CreateField(People.get(), People.get());
        // The dataset given as owner frees the field. It must be fully set up before People is
        // opened below.
        TField* dept = new TWideStringField(People.get());
        dept->SetFieldName(u"DeptName");
        dept->SetFieldKind(fkLookup);
        dept->SetKeyFields(u"Dept");
        dept->SetLookupDataSet(Depts.get());
        dept->SetLookupKeyFields(u"DeptID");
        dept->SetLookupResultField(u"Title");
        dept->SetDataSet(People.get());
        People->Open();
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(People.get());
        Grid->SetMasterDataSource(Source.get());
        Grid->Cells(5, 3)->SetFieldName(u"DeptName");
        headless::Pump();
    }
    void TearDown() override {
        // The grid lets go of the source before the form is deleted, while the source and its
        // datasets are still alive.
        Grid->SetMasterDataSource(nullptr);
        DropDownTest::TearDown();
    }
    std::unique_ptr<TSQLiteQuery> Query(const WideString& SQL) {
        auto q = std::make_unique<TSQLiteQuery>(nullptr);
        q->SetDatabase(Db.get());
        q->GetSQL()->SetText(SQL);
        return q;
    }
    // Members are destroyed in reverse order: the source, then People, then Depts which its lookup
    // field uses, and the database last.
    std::unique_ptr<TSQLiteDatabase> Db;
    std::unique_ptr<TSQLiteQuery> Depts, People;
    std::unique_ptr<TDataSource> Source;
};

}  // namespace

TEST_F(LookupDropDownTest, AChosenRowWritesTheKeyField) {
    Focus(5, 3);
    Key(VK_F2);
    ASSERT_TRUE(Grid->GetEditorMode());
    // No cell type was set here: the lookup field alone makes the editor use a data list.
    EXPECT_TRUE(Editor()->GetUseDataList());
    PressButton();
    auto* list = dynamic_cast<TPopupDataList*>(Editor()->GetActiveList());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Shown(list));
    ExpectFocusKept(Editor()->GetHandle());
    EXPECT_EQ(list->GetKeyValue().AsInteger(), 1);
    // Two pixels below the first row is the second record, Sales, whose key is 2.
    headless::Click(list->GetHandle(), {5, list->GetRowHeight() + 2});
    headless::Pump();
    EXPECT_FALSE(Shown(list));
    EXPECT_EQ(People->FieldByName(u"Dept")->GetAsInteger(), 2);
    // The shown name follows from the key just written, through the lookup.
    EXPECT_EQ(People->FieldByName(u"DeptName")->GetAsString(), u"Sales");
}

TEST_F(LookupDropDownTest, TheGridsOwnLookupListOutlivesTheEditorsOfOtherCells) {
    AddOption(agoAlwaysShowButton);
    Grid->Cells(5, 3)->SetCellType(ctCombo);
    Grid->Cells(8, 1)->SetCellType(ctSpinEdit);
    const TRect r = Grid->GetCellRect(5, 3);
    const TPoint button{r.Right - 6, (r.Top + r.Bottom) / 2};
    Focus(1, 1);
    Key(VK_F2);
    Key(VK_ESCAPE);
    ClickAt(button);
    ASSERT_TRUE(Grid->DropDowns().GetListVisible());
    Key(VK_ESCAPE);
    Focus(8, 1);
    Key(VK_F2);
    ASSERT_NE(dynamic_cast<TInplaceSpinEditor*>(Editor()), nullptr);
    Key(VK_ESCAPE);
    Focus(5, 3);
    ClickAt(button);
    ASSERT_TRUE(Grid->DropDowns().GetListVisible());
    Key(VK_ESCAPE);
    EXPECT_FALSE(Grid->DropDowns().GetListVisible());
    // Both lists were closed with Esc, so the record keeps its key.
    EXPECT_EQ(People->FieldByName(u"Dept")->GetAsInteger(), 1);
}

TEST_F(LookupDropDownTest, ALookupChoiceForARowThatWentAwayUnderTheListWritesNothing) {
    // The fixture's single-record binding is undone, and the grid is bound as a table with one row
    // for each record instead.
    Grid->SetMasterDataSource(nullptr);
    Db->ExecSQL(u"INSERT INTO People VALUES (2, '李四', 2), (3, '王五', 3)");
    // Reopening makes the query read the two records just inserted.
    People->Close();
    People->Open();
    AddOption(agoAlwaysShowButton);
    Grid->SetDataSource(Source.get());
    ASSERT_EQ(Grid->GetRows(), 3);
    ASSERT_EQ(Grid->Columns(3)->GetFieldName(), u"DeptName");
    Grid->Columns(3)->SetCellType(ctCombo);
    Focus(2, 1);
    const TRect r = Grid->GetCellRect(2, 3);
    ClickAt({r.Right - 6, (r.Top + r.Bottom) / 2});
    ASSERT_TRUE(Grid->DropDowns().GetListVisible());
    // The dataset refilled with fewer records while the list is down.
    Db->ExecSQL(u"DELETE FROM People WHERE ID > 1");
    People->Refresh();
    // The row under the list, index 2, is gone, yet the list is still open. Enter has to close it
    // and must not write its key into the one record that is left.
    EXPECT_EQ(Grid->GetRows(), 1);
    EXPECT_TRUE(Grid->DropDowns().GetListVisible());
    Key(VK_RETURN);
    EXPECT_FALSE(Grid->DropDowns().GetListVisible());
    EXPECT_EQ(People->FieldByName(u"Dept")->GetAsInteger(), 1);
    // TearDown clears the master source alone, so this binding has to be undone here, before the
    // datasets go.
    Grid->SetDataSource(nullptr);
}

// An editor narrower than its number keeps the whole text and scrolls it as an edit does:
// the first digit at the start, the last one at the end, never a number cut at its front.
TEST_F(DropDownTest, AnEditorNarrowerThanItsTextKeepsItWholeAndScrolls) {
    const struct {
        TCellType Type;
        TValueType Value;
        const char16_t* Text;
    } cases[] = {{ctSpinEdit, vtInteger, u"1234567890"}, {ctDate, vtString, u"2024-02-29"}};
    Grid->SetColWidth(3, 60);
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.Type));
        TCellInfo* c = Grid->Cells(5, 3);
        c->SetCellType(k.Type);
        c->SetValueType(k.Value);
        c->SetAlignment(taRightJustify);
        c->SetText(k.Text);
        Focus(5, 3);
        Key(VK_F2);
        const HWND h = Editor()->GetHandle();
        EXPECT_EQ(EditorText(), k.Text);
        TRect box;
        SendMessage(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&box));
        const int n = GetWindowTextLength(h);
        // The low word is a signed x: a character scrolled out to the left has a negative
        // position, which would read as a large positive number without the cast to short.
        const auto x = [&](int Index) { return int(short(LOWORD(SendMessage(h, EM_POSFROMCHAR, WPARAM(Index), 0)))); };
        // If the text fitted into the box, Home and End would have nothing to scroll and the
        // checks below would prove nothing.
        ASSERT_GT(x(n - 1) - x(0), box.Width()) << "the text must be wider than the box";
        Key(VK_END);
        EXPECT_GE(x(n - 1), box.Left);
        EXPECT_LT(x(n - 1), box.Right);
        Key(VK_HOME);
        // After Home the first digit starts exactly at the box's left edge, even though the cell
        // is aligned to the right.
        EXPECT_EQ(x(0), box.Left);
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
    }
}
