// The standard control classes: edit, masked edit with its mask format, memo, list box,
// month calendar and up-down, driven by injected input on a headless form.
#include <gtest/gtest.h>

#include "platform/backend/Headless.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Clock.h"
#include "platform/user/EditWindow.h"
#include "platform/user/ListBoxWindow.h"
#include "platform/user/MonthCalWindow.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/Memo.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/MonthCalendar.h"
#include "platform/vcl/UpDown.h"

using namespace tarvex;

namespace {

// Puts real control classes on a form, feeds them injected keys and clicks, and compares their
// properties, events and window styles with what a user would have caused. Input takes effect when
// the queue is pumped, so each test acts, pumps and then checks. The clock is manual, and time
// passes only where a test moves it. The mask format functions are also tested directly, without a
// form or window.
class StdControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is switched before the form exists, so that no timing of the form starts on
        // the real clock.
        SetManualClock(true);
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 500, 400);
        Form->Show();
        headless::Pump();
    }
    void TearDown() override {
        // The form owns the controls, so deleting it frees them too. The pump then clears what is
        // still queued while the clock is still manual.
        delete Form;
        headless::Pump();
        SetManualClock(false);
    }
    // Makes a control owned by the form, so a test must not delete it itself. The parent is set
    // before the bounds, and the pump lets the control settle before it is used.
    template <class T>
    T* Add(int X, int Y, int W, int H) {
        T* c = new T(Form);
        c->SetParent(Form);
        c->SetBounds(X, Y, W, H);
        headless::Pump();
        return c;
    }
    // Typed keys go to the control with the focus, so this comes before any TypeText or PressKey.
    void Focus(TWinControl* C) {
        C->SetFocus();
        headless::Pump();
    }
    TForm* Form = nullptr;
};

// --- The mask format ---------------------------------------------------------------------------------

TEST(MaskFormat, FieldsAreReadFromTheEnd) {
    // The separator positions count from 1, and -1 means the field is absent. In "!99999;1;_" the
    // "!" is 1, the digits are 2 to 6, and the separators stand at 7 and 9.
    struct TCase {
        const char16_t* Mask;
        bool Save;
        WideChar Blank;
        int SaveSep, BlankSep;
    };
    // A mask without fields saves its literals and uses "_" for blanks. Escaping backslashes count
    // as positions, which puts the separators of the last mask at 14 and 16.
    const TCase cases[] = {
        {u"!99999;1;_", true, u'_', 7, 9},
        {u"9999;0;_", false, u'_', 5, 7},
        {u"00000;1;#", true, u'#', 6, 8},
        {u"9999", true, u'_', -1, -1},
        {u"99\\;9;0", false, u'_', 6, -1},   // the escaped ";" is no separator
        {u"000\\-00\\-0000;1;_", true, u'_', 14, 16},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(MaskGetMaskSave(c.Mask), c.Save) << WideToUtf8(c.Mask);
        EXPECT_EQ(MaskGetMaskBlank(c.Mask), c.Blank) << WideToUtf8(c.Mask);
        EXPECT_EQ(MaskSaveSeparator(c.Mask), c.SaveSep) << WideToUtf8(c.Mask);
        EXPECT_EQ(MaskBlankSeparator(c.Mask), c.BlankSep) << WideToUtf8(c.Mask);
    }
}

// Positions asked for outside the mask answer the mask's own ends.
TEST(MaskFormat, DataPositionsStayInsideTheMask) {
    // Positions count from 0 here: the brackets are at 0 and 3, the data at 1, 2 and 4.
    const TMaskFormat m(u"(99)9");
    EXPECT_EQ(m.Length(), 5);
    EXPECT_EQ(m.NextData(-3), 1);
    EXPECT_EQ(m.NextData(2), 2);
    // NextData includes the position asked for: 2 answers itself, while 3 is a bracket and moves
    // on to 4. Past the last data position it answers the length, 5.
    EXPECT_EQ(m.NextData(3), 4);
    EXPECT_EQ(m.NextData(5), 5);
    EXPECT_EQ(m.NextData(95), 5);
    EXPECT_EQ(m.PriorData(95), 4);
    // PriorData looks strictly before the position, so 4 gives 2, and -1 means that no data
    // position comes earlier.
    EXPECT_EQ(m.PriorData(4), 2);
    EXPECT_EQ(m.PriorData(1), -1);
    EXPECT_EQ(m.PriorData(-3), -1);
}

// The designer's nine sample masks, typed as their examples.
TEST_F(StdControlTest, TheSampleMasksTakeTheirExamples) {
    // A "/" in a mask is shown as the date separator, so the date example reads 2005-05-26 only
    // with this setting.
    DateSeparator = u'-';
    // Shown is the edit text with literals and blanks; Text is the value, which holds the literals
    // only if the mask saves them.
    struct TCase {
        const char16_t* Mask;
        const char16_t* Typed;
        const char16_t* Shown;
        const char16_t* Text;
    };
    // Typed holds no literals; the caret steps over them. In the time mask ">" turns the letters
    // after it into capitals, so "pm" becomes "PM".
    const TCase cases[] = {
        {u"!\\(9999\\)000-00000;1;_", u"075512345678", u"(0755)123-45678", u"(0755)123-45678"},
        {u"00000000000;1;_", u"13512345678", u"13512345678", u"13512345678"},
        {u"!99999;1;_", u"15450", u"15450", u"15450"},
        {u"000\\-00\\-0000;1;_", u"555555555", u"555-55-5555", u"555-55-5555"},
        {u"00000;1;_", u"90504", u"90504", u"90504"},
        {u"00000\\-9999;1;_", u"905040000", u"90504-0000", u"90504-0000"},
        {u"!9999/99/00;1;_", u"20050526", u"2005-05-26", u"2005-05-26"},
        {u"!90:00:00>LL;1;_", u"090515pm", u"09:05:15PM", u"09:05:15PM"},
        {u"9999;0;_", u"1345", u"1345", u"1345"},
    };
    auto* e = Add<TMaskEdit>(10, 10, 200, 22);
    for (const TCase& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Mask));
        e->SetEditMask(c.Mask);
        // One control serves all the masks, so the value of the last example is cleared before the
        // next is typed.
        e->SetText(u"");
        Focus(e);
        e->SetSelStart(0);
        headless::TypeText(c.Typed);
        headless::Pump();
        EXPECT_EQ(e->GetEditText(), c.Shown);
        EXPECT_EQ(e->GetText(), c.Text);
        // Throws if a required position is still blank; a complete example must pass.
        e->ValidateEdit();
    }
}

TEST_F(StdControlTest, AMaskRefusesWhatAPositionDoesNotTakeAndBlanksOnBackspace) {
    auto* e = Add<TMaskEdit>(10, 10, 200, 22);
    e->SetEditMask(u"!\\(9999\\)000-00000;1;_");
    EXPECT_EQ(e->GetEditText(), u"(____)___-_____");
    Focus(e);
    e->SetSelStart(0);
    headless::TypeText(u"07a5");   // the letter is refused
    headless::Pump();
    // The refused letter does not move the caret, so the 5 lands in the third position.
    EXPECT_EQ(e->GetEditText(), u"(075_)___-_____");
    headless::PressKey(VK_BACK);
    headless::Pump();
    EXPECT_EQ(e->GetEditText(), u"(07__)___-_____");
    // The caret stood at 4, behind the 5 at position 3. Backspace blanks that position and stays
    // in front of it.
    EXPECT_EQ(e->GetSelStart(), 3);
    // The "0" positions after the bracket are required and still blank; the "9" positions inside
    // it may stay empty.
    EXPECT_THROW(e->ValidateEdit(), EDBEditError);
    e->SetText(u"(0755)123-45678");
    EXPECT_EQ(e->GetEditText(), u"(0755)123-45678");
    // Without save literals a value goes in without them.
    e->SetEditMask(u"000\\-00;0;_");
    e->SetText(u"12345");
    EXPECT_EQ(e->GetEditText(), u"123-45");
    // Reading drops the literal again, so the value comes back just as it was set.
    EXPECT_EQ(e->GetText(), u"12345");
}

// --- Edit and memo -------------------------------------------------------------------------------------

TEST_F(StdControlTest, AnEditReportsChangesAndItsSelection) {
    auto* e = Add<TEdit>(10, 10, 150, 22);
    int changes = 0;
    e->OnChange = [&](TObject*) { ++changes; };
    Focus(e);
    headless::TypeText(u"hello");
    headless::Pump();
    // One change is reported for each character typed, not one for the whole word.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(e->GetText(), u"hello");
    e->SetSelStart(1);
    e->SetSelLength(3);
    // The selection starts from 0: one character is skipped and the next three of "hello" are
    // taken.
    EXPECT_EQ(e->GetSelText(), u"ell");
    e->SetSelText(u"EL");
    EXPECT_EQ(e->GetText(), u"hELo");
    e->SetMaxLength(5);
    e->SelectAll();
    headless::TypeText(u"abcdefg");
    headless::Pump();
    // The typed text replaces the selection and stops at the limit of five; "f" and "g" are
    // refused.
    EXPECT_EQ(e->GetText(), u"abcde");
    e->SetCharCase(ecUpperCase);   // re-creates the window and keeps the text
    // The new style does not change text that is already there.
    EXPECT_EQ(e->GetText(), u"abcde");
    EXPECT_TRUE(GetWindowLongPtr(e->GetHandle(), GWL_STYLE) & ES_UPPERCASE);
}

TEST_F(StdControlTest, AMemoKeepsItsLines) {
    auto* m = Add<TMemo>(10, 10, 200, 100);
    m->GetLines()->SetText(u"one\r\ntwo\r\nthree\r\n");
    // The last line break ends the third line and does not open an empty fourth one.
    EXPECT_EQ(m->GetText(), u"one\r\ntwo\r\nthree");
    EXPECT_EQ(m->GetLines()->GetCount(), 3);
    EXPECT_EQ(m->GetLines()->Get(1), u"two");
    m->GetLines()->Add(u"four");
    EXPECT_EQ(m->GetLines()->GetCount(), 4);
    Focus(m);
    // Position 3 is right behind "one", so Return adds an empty line and four lines become five.
    m->SetSelStart(3);
    headless::PressKey(VK_RETURN);   // a line break stays in the memo
    headless::Pump();
    EXPECT_EQ(m->GetLines()->GetCount(), 5);
    EXPECT_TRUE(GetWindowLongPtr(m->GetHandle(), GWL_STYLE) & ES_MULTILINE);
    m->SetWordWrap(false);
    EXPECT_TRUE(GetWindowLongPtr(m->GetHandle(), GWL_STYLE) & ES_AUTOHSCROLL);
    EXPECT_EQ(m->GetLines()->GetCount(), 5);
}

// --- List box --------------------------------------------------------------------------------------------

TEST_F(StdControlTest, AListBoxKeepsItsItemsOverItsWindowAndDrawsOwnerItems) {
    // Made by hand instead of with Add, because the items and the index must be set before the
    // list box has a parent and a window.
    auto* l = new TListBox(Form);
    l->GetItems()->Add(u"alpha");
    l->GetItems()->Add(u"beta");
    l->SetItemIndex(1);
    l->SetParent(Form);
    l->SetBounds(10, 10, 120, 100);
    headless::Pump();
    EXPECT_EQ(l->GetCount(), 2);
    EXPECT_EQ(l->GetItemIndex(), 1);
    // Asks the window itself, to show that the items kept by the object have reached it.
    EXPECT_EQ(SendMessage(l->GetHandle(), LB_GETCOUNT, 0, 0), 2);
    std::vector<int> drawn;
    l->OnDrawItem = [&](TWinControl*, int Index, TRect, TOwnerDrawState) { drawn.push_back(Index); };
    // Set before the style changes, so that the new window can ask for heights. Item 0 is 14 high
    // and item 1 is 15, so item 1 covers 14 to 29.
    l->OnMeasureItem = [&](TWinControl*, int Index, int& H) { H = 14 + Index; };
    l->SetStyle(lbOwnerDrawVariable);   // a new window: the items move over
    headless::Pump();
    EXPECT_EQ(l->GetItems()->Get(0), u"alpha");
    EXPECT_EQ(l->GetItemIndex(), 1);
    EXPECT_EQ(drawn, (std::vector<int>{0, 1}));
    EXPECT_EQ(l->ItemRect(1).Top, 14);
    EXPECT_EQ(l->ItemAtPos({5, 16}, true), 1);
    // A point below the last item gives -1 if an existing item is required, otherwise the position
    // after the last one, 2.
    EXPECT_EQ(l->ItemAtPos({5, 80}, true), -1);
    EXPECT_EQ(l->ItemAtPos({5, 80}, false), 2);
    int clicks = 0;
    l->OnClick = [&](TObject*) { ++clicks; };
    headless::Click(l->GetHandle(), {5, 3});
    headless::Pump();
    EXPECT_EQ(l->GetItemIndex(), 0);
    EXPECT_EQ(clicks, 1);
}

// --- Month calendar and up-down ---------------------------------------------------------------------------

TEST_F(StdControlTest, AMonthCalendarSizesItselfAndReportsTheDay) {
    auto* c = Add<TMonthCalendar>(10, 10, 50, 50);
    c->SetDate(EncodeDate(2023, 12, 30));
    c->SetAutoSize(true);
    TRect need;
    // The expected size comes from the control, so the test does not depend on font measurements.
    SendMessage(c->GetHandle(), MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
    EXPECT_EQ(c->GetClientRect().Width(), need.Width());
    EXPECT_EQ(c->GetClientRect().Height(), need.Height());
    int changes = 0;
    c->OnChange = [&](TObject*) { ++changes; };
    Focus(c);
    headless::PressKey(VK_RIGHT);
    headless::PressKey(VK_RIGHT);
    headless::Pump();
    // Two days on from 30 December crosses both the month and the year.
    EXPECT_EQ(c->GetDate(), EncodeDate(2024, 1, 1));
    EXPECT_EQ(changes, 2);
}

TEST_F(StdControlTest, AnUpDownMovesItsAssociateByItsIncrement) {
    auto* e = Add<TEdit>(10, 10, 80, 22);
    // Made by hand so that range, step and position are in place before the control gets its
    // parent.
    auto* u = new TUpDown(Form);
    u->SetMin(0);
    u->SetMax(100);
    u->SetIncrement(5);
    u->SetPosition(10);
    u->SetParent(Form);
    u->SetAssociate(e);
    headless::Pump();
    EXPECT_EQ(e->GetText(), u"10");
    std::vector<TUDBtnType> clicks;
    u->OnClick = [&](TObject*, TUDBtnType B) { clicks.push_back(B); };
    const TRect c = u->GetClientRect();
    // Two pixels from the top hits the up button; the later click, two pixels from the bottom,
    // hits the down button.
    headless::Click(u->GetHandle(), {c.Width() / 2, 2});
    headless::Pump();
    EXPECT_EQ(u->GetPosition(), 15);
    EXPECT_EQ(e->GetText(), u"15");
    // The manual clock stands still, so without this both clicks would fall at the same moment.
    AdvanceClock(1000);
    headless::Click(u->GetHandle(), {c.Width() / 2, c.Height() - 2});
    headless::Pump();
    EXPECT_EQ(u->GetPosition(), 10);
    EXPECT_EQ(clicks, (std::vector<TUDBtnType>{btNext, btPrev}));
}

}  // namespace

// One press and release of the mouse is one click, for each kind of button.
TEST_F(StdControlTest, AMouseClickOnAButtonIsOneClick) {
    TButton* b = Add<TButton>(10, 10, 80, 25);
    TCheckBox* c = Add<TCheckBox>(10, 50, 90, 17);
    TRadioButton* r = Add<TRadioButton>(10, 80, 90, 17);
    int buttons = 0, checks = 0, radios = 0;
    b->OnClick = [&](TObject*) { ++buttons; };
    c->OnClick = [&](TObject*) { ++checks; };
    r->OnClick = [&](TObject*) { ++radios; };
    // The points are in each control's own client area.
    headless::Click(b->GetHandle(), {10, 10});
    headless::Click(c->GetHandle(), {5, 8});
    headless::Click(r->GetHandle(), {5, 8});
    headless::Pump();
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(checks, 1);
    // A click counted twice would have taken the check mark away again.
    EXPECT_TRUE(c->GetChecked());
    EXPECT_EQ(radios, 1);
    EXPECT_TRUE(r->GetChecked());
}
