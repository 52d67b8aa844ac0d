// The inspector driven as a person drives it: clicks on rows, the arrows, Enter and Esc in
// the in-place edit, double clicks that cycle values, the splitter, the wheel, composite
// boxes, editor buttons and the drop-down list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PropertyGridFixture.h"
#include "designer/DesignLists.h"
#include "designer/PopupListBox.h"
#include "designer/ValuePictures.h"
#include "platform/user/User.h"
#include "platform/user/VirtualKeys.h"

using namespace tarvex;
using tarvex::testing::InspectorTest;

namespace {

// Simulated mouse, wheel and key input goes to a live inspector window, and the results are read
// back from the inspector, its in-place edit and its list. Posted input takes effect only once
// messages are pumped, so a pump stands between an action and the checks on it. Handlers such as
// OnModify record into locals, which lets a test tell a commit from a mere change of the text in
// the edit. Positions are client pixels with rows 16 high, while the drop-down tests compare
// screen rectangles, since the list is a window of its own.
TEST_F(InspectorTest, AClickSelectsTheRowAndBelowTheLastRowTheLastRow) {
    headless::Click(Insp->GetHandle(), CaptionPoint(0));   // nothing to select: no harm
    headless::Pump();
    EXPECT_EQ(Insp->GetItemIndex(), -1);
    AddRows(5);
    headless::Click(Insp->GetHandle(), CaptionPoint(3));
    headless::Pump();
    EXPECT_EQ(Insp->GetItemIndex(), 3);
    EXPECT_TRUE(Insp->GetEdit()->GetVisible());
    EXPECT_EQ(Insp->GetEdit()->GetText(), u"3");
    // The edit starts two pixels right of the splitter position and one below the top of its row,
    // so row 3 puts it at 3 * 16 + 1 = 49.
    EXPECT_EQ(Insp->GetEdit()->GetLeft(), Insp->GetSplitterPos() + 2);
    EXPECT_EQ(Insp->GetEdit()->GetTop(), 3 * 16 + 1);
    // Five rows end at y = 80, so y = 250 is well below them and must resolve to index 4 instead
    // of clearing the selection.
    headless::Click(Insp->GetHandle(), {30, 250});
    headless::Pump();
    EXPECT_EQ(Insp->GetItemIndex(), 4);
}

TEST_F(InspectorTest, UpAndDownMoveAndStopAtTheEnds) {
    AddRows(3);
    Insp->SetItemIndex(0);
    Insp->GetEdit()->SetFocus();
    // Row 0 is already the first, so the key must neither wrap to the last row nor clear the
    // selection.
    Key(VK_UP);
    EXPECT_EQ(Insp->GetItemIndex(), 0);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(Insp->GetItemIndex(), 2);
    Key(VK_DOWN);
    EXPECT_EQ(Insp->GetItemIndex(), 2);
    Key(VK_UP);
    EXPECT_EQ(Insp->GetItemIndex(), 1);
}

TEST_F(InspectorTest, TypedTextCommitsOnEnterOrWhenMovingAndEscUndoesIt) {
    AddRows(3);
    std::vector<int> commits;
    // Records the row of each commit in order, so both a missing commit and a surplus one show up
    // in the comparisons below.
    Insp->OnModify = [&](int Item) { commits.push_back(Item); };
    Insp->SetItemIndex(1);
    Insp->GetEdit()->SetFocus();
    // Typing replaces the old text because making a row current selects all of it. Row 1 held "1"
    // and must end as "42", not "142" or "421".
    headless::TypeText(u"42");
    headless::Pump();
    Key(VK_RETURN);
    EXPECT_EQ(commits, std::vector<int>{1});
    EXPECT_EQ(Insp->GetItemValue(1), u"42");
    headless::TypeText(u"77");
    Key(VK_ESCAPE);
    // Esc returns to the last committed text, "42", and not to the "1" the row was created with.
    EXPECT_EQ(Insp->GetEdit()->GetText(), u"42");
    Key(VK_DOWN);   // nothing pending: nothing committed
    EXPECT_EQ(commits, std::vector<int>{1});
    headless::TypeText(u"5");
    Key(VK_UP);
    // The commit is reported for the row being left, 2, although the selection ends on row 1.
    // Committing after the move would write "5" into the wrong row.
    EXPECT_EQ(commits, (std::vector<int>{1, 2}));
    EXPECT_EQ(Insp->GetItemValue(2), u"5");
    EXPECT_EQ(Insp->GetItemIndex(), 1);
}

TEST_F(InspectorTest, AnEmptiedIntegerGetsItsTextBack) {
    AddRows(2);
    Insp->SetItemIndex(0);
    Insp->GetEdit()->SetFocus();
    Key(VK_DELETE);   // the whole text is selected
    EXPECT_EQ(Insp->GetEdit()->GetText(), u"");
    Key(VK_DOWN);
    // Leaving the row with an empty edit must not store the empty text, because an integer row has
    // no empty value. The old "0" stays.
    EXPECT_EQ(Insp->GetItemValue(0), u"0");
    // A text item may be emptied.
    Insp->AddProperty(u"Name", Variant(u"x"), TDataTypes{dtString}, nullptr, Null(), nullptr, Variant(u""), ssOpen,
                      u"");
    Insp->SetItemIndex(2);
    Key(VK_DELETE);
    Key(VK_UP);
    EXPECT_EQ(Insp->GetItemValue(2), u"");
}

TEST_F(InspectorTest, DoubleClicksCycleValues) {
    Add(u"Flag", Variant(false), TDataTypes{dtBoolean}, Variant(false));
    // Names and values run in parallel, so value 1 is "Right", the last entry. The double click
    // therefore has to wrap round.
    Insp->AddProperty(u"Side", Variant(1), TDataTypes{dtEnum}, Names.get(), VarArrayOf({0, 1}), nullptr, Variant(0),
                      ssOpen, u"");
    // This row has no value array, so its current entry has to be found by matching the text
    // "Right" against the names.
    Insp->AddProperty(u"Word", Variant(u"Right"), TDataTypes{dtEnum}, Names.get(), Null(), nullptr, Variant(), ssOpen,
                      u"");
    int commits = 0;
    Insp->OnModify = [&](int) { ++commits; };
    // One double click per row. The total of three commits also proves that a double click commits
    // once and not once per press.
    for (int row = 0; row < 3; ++row) {
        headless::DoubleClick(Insp->GetHandle(), ValuePoint(row));
        headless::Pump();
    }
    EXPECT_EQ(Insp->GetItemValue(0), u"True");
    EXPECT_EQ(Insp->GetItemValue(1), u"Left");   // after the last entry, the first
    EXPECT_EQ(Insp->GetItemValue(2), u"Left");
    EXPECT_EQ(commits, 3);
}

TEST_F(InspectorTest, CompositeRowsToggleByTheirBoxAndByADoubleClickOnTheRow) {
    Add(u"Top", Variant(1), TDataTypes{dtInteger});
    Add(u"Frame", Variant(u"(Frame)"), TDataTypes{dtSets}, Variant(), ssClose);
    int toggles = 0;
    // The state comes in by reference and the handler decides on the new one. The inspector takes
    // over whatever is left in S, which the checks of State below confirm.
    Insp->OnClickSetsPropEvent = [&](TObject* Sender, int Index, const WideString& Caption, TSetsState& S) {
        EXPECT_EQ(Sender, Insp);
        EXPECT_EQ(Index, 1);
        EXPECT_EQ(Caption, u"Frame");
        S = S == ssOpen ? ssClose : ssOpen;
        ++toggles;
    };
    // Row 1 covers y = 16 to 31, so 16 + 7 is near its middle, and x = 5 falls inside the box at
    // the left edge.
    headless::Click(Insp->GetHandle(), {5, 16 + 7});   // the box
    headless::Pump();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(Insp->GetProp(1)->State, ssOpen);
    EXPECT_TRUE(Insp->GetEdit()->GetReadOnly());
    EXPECT_EQ(Insp->GetEdit()->GetColor(), clBtnFace);
    // x = 40 is right of the box, so this goes through the double click on the row itself. It must
    // count as one toggle, since two would leave the row open again.
    headless::DoubleClick(Insp->GetHandle(), {40, 16 + 7});
    headless::Pump();
    EXPECT_EQ(toggles, 2);
    EXPECT_EQ(Insp->GetProp(1)->State, ssClose);
}

TEST_F(InspectorTest, EditorRowsAreReadOnlyAndEnterOpensTheirEditor) {
    int opened = 0;
    // With dtHasEditor alone the value can't be typed, so the edit is read-only. The next row adds
    // dtString and stays editable beside its button. Both count into the same variable.
    Insp->AddProperty(u"Font", Variant(u"(TFont)"), TDataTypes{dtHasEditor}, nullptr, Null(),
                      [&](TObject*) { ++opened; }, Variant(), ssOpen, u"");
    Insp->AddProperty(u"Mask", Variant(u""), TDataTypes{dtString, dtHasEditor}, nullptr, Null(),
                      [&](TObject*) { ++opened; }, Variant(), ssOpen, u"");
    Insp->SetItemIndex(0);
    EXPECT_TRUE(Insp->GetEdit()->GetReadOnly());
    EXPECT_TRUE(Insp->GetEditPanel()->GetVisible());
    // The edit gives up 15 pixels on the right to the button panel, besides the 2 pixels between
    // the splitter and its own left edge.
    EXPECT_EQ(Insp->GetEdit()->GetWidth(), Insp->GetClientWidth() - Insp->GetSplitterPos() - 2 - 15);
    Insp->GetEdit()->SetFocus();
    Key(VK_RETURN);
    EXPECT_EQ(opened, 1);
    Key(VK_DOWN);
    EXPECT_FALSE(Insp->GetEdit()->GetReadOnly());
    // The second row's editor is opened by the button this time, so the count reaches 2 only if
    // Enter and the button both work.
    headless::Click(Insp->GetEditPanel()->GetHandle(), {7, 7});
    headless::Pump();
    EXPECT_EQ(opened, 2);
}

TEST_F(InspectorTest, TheSplitterMovesWithinTheControl) {
    AddRows(3);
    const HWND h = Insp->GetHandle();
    const int s = Insp->GetSplitterPos();
    headless::MouseMove(h, {s, 40});
    headless::Pump();
    // The cursor changes on hovering alone, before a button is pressed.
    EXPECT_EQ(Insp->GetCursor(), crHSplit);
    headless::MouseDown(h, {s, 40});
    headless::MouseMove(h, {120, 40});
    headless::Pump();
    EXPECT_EQ(Insp->GetSplitterPos(), 120);
    headless::MouseMove(h, {Insp->GetClientWidth() + 50, 40});   // the value column stays in sight
    headless::Pump();
    // The position is clamped to 20 pixels short of the right edge, even though the mouse is 50
    // pixels past it.
    EXPECT_EQ(Insp->GetSplitterPos(), Insp->GetClientWidth() - 20);
    headless::MouseMove(h, {3, 40});   // too far left: ignored
    headless::Pump();
    // The two ends behave differently: too far right is clamped, while too far left leaves the
    // last accepted position as it was.
    EXPECT_EQ(Insp->GetSplitterPos(), Insp->GetClientWidth() - 20);
    headless::MouseUp(h, {3, 40});
    // With the button up the drag is over, so 60, which is a possible position, must not be taken
    // and the cursor goes back to normal.
    headless::MouseMove(h, {60, 40});
    headless::Pump();
    EXPECT_EQ(Insp->GetCursor(), crDefault);
    EXPECT_EQ(Insp->GetSplitterPos(), Insp->GetClientWidth() - 20);
}

TEST_F(InspectorTest, HiddenPropertiesIgnoreMouseAndKeys) {
    AddRows(3);
    Insp->HideProperties = true;
    // The row exists and the click would otherwise select it, so -1 shows that hiding blocks the
    // selection.
    headless::Click(Insp->GetHandle(), CaptionPoint(2));
    headless::Pump();
    EXPECT_EQ(Insp->GetItemIndex(), -1);
    EXPECT_FALSE(Insp->GetEdit()->GetVisible());
}

TEST_F(InspectorTest, TheWheelAndThePageKeysScrollWithinTheRange) {
    AddRows(100);
    const HWND h = Insp->GetHandle();
    Insp->SetFocus();
    headless::MouseWheel(h, CaptionPoint(2), -120);
    headless::Pump();
    // One wheel notch of -120 scrolls by a single row of 16 pixels. Position counts down the list
    // from 0, and the top offset is the same distance negated.
    EXPECT_EQ(Insp->Position(), 16);
    EXPECT_EQ(Insp->GetTopOff(), -16);
    const int range = Insp->GetRang();
    EXPECT_EQ(range, 100 * 16 - Insp->GetClientHeight());
    // Ten pages are more than the 1600 pixels of rows need, so the position has to stop at the
    // range and not run past it.
    for (int i = 0; i < 10; ++i) SendMessage(h, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(Insp->Position(), range);
    SendMessage(h, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(Insp->GetTopOff(), 0);
    // Making a row current scrolls it into view.
    Insp->SetItemIndex(60);
    EXPECT_GE(Insp->GetEdit()->GetTop(), 0);
    // The extra 1 allows for the edit starting one pixel below its row's top: a row flush with the
    // bottom edge gives exactly client height + 1.
    EXPECT_LE(Insp->GetEdit()->GetTop() + 16, Insp->GetClientHeight() + 1);
    // Shrinking the list to fit puts the position back to the top.
    Insp->BeginUpdate();
    while (Insp->GetCount() > 3) Insp->RemoveItem(Insp->GetCount() - 1);
    Insp->EndUpdate();
    // Three rows take 48 pixels and fit, so there is nothing left to scroll. An offset kept from
    // before would show blank space.
    EXPECT_EQ(Insp->GetRang(), 0);
    EXPECT_EQ(Insp->GetTopOff(), 0);
}

TEST_F(InspectorTest, LongListsMoveOnlyWhenTheThumbIsLetGo) {
    // 5000 rows is where the thumb stops scrolling live. The same drag is repeated below with 4999
    // rows, one short of that limit.
    AddRows(5000);
    const HWND h = Insp->GetHandle();
    // The thumb dragged down the bar (at the right edge, below the up arrow).
    TRect wr;
    GetWindowRect(h, wr);
    const int x = wr.Width() - 10;
    // The scroll bar lies outside the client area, so the drag uses window coordinates turned into
    // screen ones and not client points.
    headless::MouseMoveScreen(headless::WindowToScreenPoint(h, {x, 22}));
    headless::MouseButtonScreen(headless::WindowToScreenPoint(h, {x, 22}), imbLeft, true);
    headless::Pump();
    headless::MouseMoveScreen(headless::WindowToScreenPoint(h, {x, 150}));
    headless::Pump();
    EXPECT_EQ(Insp->GetTopOff(), 0);   // not while it moves
    headless::MouseButtonScreen(headless::WindowToScreenPoint(h, {x, 150}), imbLeft, false);
    headless::Pump();
    EXPECT_LT(Insp->GetTopOff(), -1000);
    // A shorter list follows the thumb as it moves.
    Insp->BeginUpdate();
    while (Insp->GetCount() > 4999) Insp->RemoveItem(Insp->GetCount() - 1);
    Insp->EndUpdate();
    // Back to the top first, so that the thumb is again under y = 22 where the second drag takes
    // hold of it.
    SendMessage(h, WM_VSCROLL, SB_TOP, 0);
    headless::MouseButtonScreen(headless::WindowToScreenPoint(h, {x, 22}), imbLeft, true);
    headless::MouseMoveScreen(headless::WindowToScreenPoint(h, {x, 150}));
    headless::Pump();
    // Checked while the button is still down, which is the point where the longer list had not
    // moved yet.
    EXPECT_LT(Insp->GetTopOff(), -1000);
    headless::MouseButtonScreen(headless::WindowToScreenPoint(h, {x, 150}), imbLeft, false);
    headless::Pump();
    SendMessage(h, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(-Insp->GetTopOff(), Insp->GetCount() * 16 - Insp->GetClientHeight());
    Insp->SetItemIndex(Insp->GetCount() - 1);
    Insp->GetEdit()->SetFocus();
    Key(VK_UP);
    // From the last index, 4998, the key moves to 4997, so moving by key also works at the far end
    // of a long list.
    EXPECT_EQ(Insp->GetItemIndex(), Insp->GetCount() - 2);
}

// --- the drop-down list ---------------------------------------------------------------------------

class DropDownTest : public InspectorTest {
protected:
    // Clicks the drop-down button of the current row, so a row must be made current first. The
    // button toggles: a second call closes a list that is showing.
    void Open() {
        headless::Click(Insp->GetComboPanel()->GetHandle(), {7, 7});
        headless::Pump();
    }
    TPopupListBox* List() const { return Insp->GetDropDownList(); }
    bool Shown() const { return Insp->DropDownShowing(); }
    // The list's window rectangle in screen pixels, borders included. This is why the height
    // checks take off 2 before dividing by the entry height.
    TRect ListRect() const {
        TRect r;
        GetWindowRect(List()->GetHandle(), r);
        return r;
    }
};

TEST_F(DropDownTest, TenEntriesShowEightRowsOnAWiderList) {
    TStringList ten;
    for (int i = 0; i < 10; ++i) ten.Add(u"Entry" + IntToStr(i));
    // Value 3 stands at position 3, so the list should open with entry 3 highlighted.
    Insp->AddProperty(u"Pick", Variant(3), TDataTypes{dtEnum}, &ten, VarArrayOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
                      nullptr, Variant(0), ssOpen, u"");
    Insp->SetSplitterPos(180);   // a narrow value column: the list aligns right
    Insp->SetItemIndex(0);
    Open();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(List()->GetItemIndex(), 3);
    // Ten entries exist but only eight are shown at once; the others have to be scrolled to.
    const TRect r = ListRect();
    EXPECT_EQ((r.Height() - 2) / 13, 8);   // whole entries only
    TBitmap m;
    // The widest entry has to be measured in the list's own font, or the expected width would not
    // match what the list works out.
    m.GetCanvas()->GetFont()->Assign(List()->GetFont());
    int widest = 0;
    for (int i = 0; i < 10; ++i) widest = std::max(widest, m.GetCanvas()->TextWidth(ten.Get(i)));
    EXPECT_EQ(r.Width(), widest + 8 + 16);
    const TPoint origin = Insp->ClientToScreen({0, 0});
    // Left plus width comes to client width + 2, so the list keeps its right edge at the value
    // column and grows to the left over the captions.
    EXPECT_EQ(r.Left, origin.X + Insp->GetClientWidth() - r.Width() + 2);
    // The list hangs directly from the bottom edge of the in-place edit.
    EXPECT_EQ(r.Top, Insp->ClientToScreen({0, Insp->GetEdit()->GetTop() + Insp->GetEdit()->GetHeight()}).Y);
    // The second click closes it and commits nothing.
    int commits = 0;
    Insp->OnModify = [&](int) { ++commits; };
    Open();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(commits, 0);
}

TEST_F(DropDownTest, AWideValueColumnGivesTheListItsWidth) {
    Add(u"Flag", Variant(true), TDataTypes{dtBoolean}, Variant(false));
    Insp->SetItemIndex(0);
    Open();
    ASSERT_TRUE(Shown());
    // A boolean row needs no list of names: the inspector supplies the two entries itself, with
    // "True" at index 1.
    EXPECT_EQ(List()->GetItems()->GetCount(), 2);
    EXPECT_EQ(List()->GetItemIndex(), 1);   // "True"
    const TRect r = ListRect();
    // Here the column is wider than the entries need, so it sets the width. Left (splitter + 1)
    // plus this width again gives client width + 2, the same right edge as for a narrow column.
    EXPECT_EQ(r.Width(), Insp->GetClientWidth() - Insp->GetSplitterPos() + 1);
    EXPECT_EQ(r.Left, Insp->ClientToScreen({Insp->GetSplitterPos() + 1, 0}).X);
}

TEST_F(DropDownTest, ChoosingAnEntryCommitsItsValue) {
    TStringList cursors;
    for (const char16_t* s : {u"crDefault", u"crNone", u"crArrow", u"crCross", u"crIBeam", u"crSize"}) cursors.Add(s);
    cursors.Add(u"crSizeAll");
    // "crSize" and "crSizeAll" share the value -22. Choosing either stores the same number, and
    // the row then shows the last name that has it.
    Insp->AddProperty(u"Cursor", Variant(0), TDataTypes{dtEnum}, &cursors, VarArrayOf({0, -1, -2, -3, -4, -22, -22}),
                      nullptr, Variant(0), ssOpen, u"");
    Variant stored;
    // Reading the value inside the handler shows that the new one is already in place when
    // OnModify runs.
    Insp->OnModify = [&](int Item) { stored = Insp->GetPropValue(Item); };
    Insp->SetItemIndex(0);
    Open();
    ASSERT_TRUE(Shown());
    const TRect item = List()->ItemRect(6);
    headless::MouseMove(List()->GetHandle(), {item.Left + 5, item.Top + 3});
    headless::Pump();
    EXPECT_EQ(List()->GetItemIndex(), 6);   // the highlight follows the mouse
    headless::Click(List()->GetHandle(), {item.Left + 5, item.Top + 3});
    headless::Pump();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(stored.AsInteger(), -22);
    EXPECT_EQ(Insp->GetItemValue(0), u"crSizeAll");
}

TEST_F(DropDownTest, AnEmptyEnumerationOpensNothingAndColoursGetTheirTable) {
    TStringList none;
    Insp->AddProperty(u"Nothing", Variant(u""), TDataTypes{dtEnum}, &none, Null(), nullptr, Variant(), ssOpen, u"");
    // 0xC08081 is one off a plain round value on purpose, so that it matches no entry of the
    // colour table and nothing is highlighted.
    Add(u"Color", Variant(0xC08081), TDataTypes{dtColor}, Variant(0));
    Insp->SetItemIndex(0);
    Open();
    EXPECT_FALSE(Shown());
    Insp->SetItemIndex(1);
    Open();
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(List()->ColorList);
    EXPECT_EQ(List()->GetItems()->GetCount(), InspColorCount);
    EXPECT_EQ(List()->GetItemIndex(), -1);   // a colour of no name
    // Colour entries are 18 pixels high instead of 13, and still eight of them show.
    EXPECT_EQ((ListRect().Height() - 2) / 18, 8);
}

TEST_F(DropDownTest, OwnerDrawnEntriesGetTheirPositionInTheirList) {
    TDesignLists lists;
    Insp->AddProperty(u"Cursor", Variant(-22), TDataTypes{dtEnum}, lists.CursorList.get(), CursorValues(), nullptr,
                      Variant(0), ssOpen, u"");
    std::set<int> drawn;
    // The size is asked for by property name. The height given back here becomes the entry height
    // of 32 checked below.
    Insp->OnEnumItemHeightWidth = [](TObject*, const WideString& Name, int& H, int& W) {
        GetValuePictureItemSize(Name, H, W);
    };
    // Index is the entry's position in the list, such as 22, and not its value, -22. The picture
    // is looked up by it, so the two must not be confused.
    Insp->OnDrawEnumItem = [&](TObject* Sender, TCanvas* C, const WideString& Name, TProp* P, int Index, bool Focused,
                               TRect R, int& DrawWidth) {
        EXPECT_EQ(Sender, Insp);
        EXPECT_EQ(Name, u"Cursor");
        EXPECT_EQ(P, Insp->GetProp(0));
        drawn.insert(Index);
        DrawValuePicture(lists, C, Name, Index, Focused, R, DrawWidth);
    };
    Insp->SetItemIndex(0);
    EXPECT_EQ(Insp->GetItemValue(0), u"crSizeAll");   // the last name of -22
    Open();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(List()->GetItemIndex(), 22);
    EXPECT_EQ(List()->GetItemHeight(), 32);
    // Stops the test if nothing was painted, because begin() and rbegin() of an empty set must not
    // be dereferenced below.
    ASSERT_FALSE(drawn.empty());
    // The highlighted entry was painted, so the list opened already scrolled to it.
    EXPECT_TRUE(drawn.count(22));
    EXPECT_GE(*drawn.begin(), 0);
    EXPECT_LE(*drawn.rbegin(), 22);
}

}  // namespace
