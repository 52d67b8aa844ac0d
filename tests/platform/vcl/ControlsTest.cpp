// Components, and messages reaching the control methods.
#include <gtest/gtest.h>

#include "platform/backend/Headless.h"
#include "platform/user/Clock.h"
#include "platform/user/Paint.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"

using namespace tarvex;

namespace {

// Shared by the probes and kept outside them, because it has to record their destruction. It
// outlives each test, so a test clears it before it counts.
std::vector<std::string> Events;

class TProbe : public TComponent {
public:
    TProbe(TComponent* Owner, std::string Name) : TComponent(Owner), FName(std::move(Name)) {}
    // Runs before the base destructor, so "free" is logged ahead of what other components note
    // about the removal.
    ~TProbe() override { Events.push_back("free " + FName); }
    TComponent* Watched = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        // Only the address is compared: the component is already being destroyed, so its derived
        // part must not be used. Clearing Watched keeps the probe from holding a dead pointer.
        if (Operation == opRemove && AComponent == Watched) {
            Events.push_back(FName + " saw removal");
            Watched = nullptr;
        }
    }

private:
    std::string FName;
};

TEST(Component, OwnerFreesOwnedInReverseOrder) {
    Events.clear();
    auto* owner = new TComponent(nullptr);
    new TProbe(owner, "a");
    auto* b = new TProbe(owner, "b");
    new TProbe(owner, "c");
    EXPECT_EQ(owner->GetComponentCount(), 3);
    // A component freed on its own has to leave its owner's list, or the owner would free it
    // again; that is why "b" is missing from the list expected below.
    delete b;   // freeing one leaves its owner
    EXPECT_EQ(owner->GetComponentCount(), 2);
    Events.clear();
    delete owner;
    EXPECT_EQ(Events, (std::vector<std::string>{"free c", "free a"}));
}

TEST(Component, FreeNotificationReachesTheOtherSide) {
    Events.clear();
    auto* watcher = new TProbe(nullptr, "w");
    auto* target = new TProbe(nullptr, "t");
    watcher->Watched = target;
    // The two share no owner, so this request is what makes the target tell the watcher that it is
    // going.
    target->FreeNotification(watcher);
    delete target;
    EXPECT_EQ(watcher->Watched, nullptr);
    EXPECT_EQ(Events, (std::vector<std::string>{"free t", "w saw removal"}));
    delete watcher;
}

TEST(Component, NamesAreUniqueWithinAnOwner) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    a->SetName(u"Grid1");
    auto* b = new TComponent(&owner);
    // Names are compared without regard to case, so "grid1" clashes with "Grid1" and GRID1 finds
    // it below.
    EXPECT_THROW(b->SetName(u"grid1"), EComponentError);
    EXPECT_EQ(owner.FindComponent(u"GRID1"), a);
}

// Logs the handlers it overrides, so that a test can compare the exact sequence of calls a message
// leads to. Most handlers log first and then go on to the base, which keeps its normal behaviour.
class TTestControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::string> Log;
    int Paints = 0;

protected:
    void KeyDown(WORD& Key, TShiftState Shift) override {
        Log.push_back("KeyDown " + std::to_string(Key) + (Shift.Contains(ssCtrl) ? " ctrl" : ""));
        // A zero key tells the caller that the key has been dealt with. It is logged before this,
        // so F2 still appears as 113.
        if (Key == VK_F2) Key = 0;
        TCustomControl::KeyDown(Key, Shift);
    }
    void KeyPress(WideChar& Key) override {
        Log.push_back("KeyPress " + std::to_string(static_cast<int>(Key)));
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        Log.push_back("MouseDown " + std::to_string(X) + "," + std::to_string(Y) + (Shift.Contains(ssDouble) ? " double" : ""));
        TCustomControl::MouseDown(Button, Shift, X, Y);
    }
    void Click() override {
        Log.push_back("Click");
        TCustomControl::Click();
    }
    void Paint() override {
        ++Paints;
        HDC dc = GetCanvasHandle();
        TRect r = GetClientRect();
        HBRUSH b = CreateSolidBrush(RGB(0, 128, 0));
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // Takes one private message for itself and returns without the base; the others have to be
    // passed on, or the control would lose its ordinary handling.
    void Dispatch(TMessage& Message) override {
        if (Message.Msg == WM_USER + 111) {
            Log.push_back("private");
            return;
        }
        TCustomControl::Dispatch(Message);
    }
};

// Shows a form with one focused control at 10,10, 100 by 80, under a manual clock. Tests put input
// in the queue and pump it, then compare the control's log.
class VclTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        // Drops input an earlier test may have left, which would reach this form.
        ClearInput();
        Form = new TForm(nullptr);
        Form->SetBounds(50, 50, 300, 200);
        Ctl = new TTestControl(Form);
        Ctl->SetParent(Form);
        Ctl->SetBounds(10, 10, 100, 80);
        Form->Show();
        Form->SetActiveControl(Ctl);
        Ctl->SetFocus();
        headless::Pump();
        // Showing and focusing the form can log calls too, so the log starts empty only after the
        // pump.
        Ctl->Log.clear();
    }
    void TearDown() override {
        delete Form;
        headless::Pump();
        SetManualClock(false);
    }
    TForm* Form = nullptr;
    TTestControl* Ctl = nullptr;
};

TEST_F(VclTest, KeysReachKeyDownAndKeyPress) {
    ASSERT_TRUE(Ctl->Focused());
    headless::PressKey('A');
    headless::PressKey('C', headless::kmCtrl);
    headless::PressKey(VK_F2);   // consumed by KeyDown
    headless::Pump();
    // The A key without Shift gives key 65 and character 97, a small a. With Ctrl, the Ctrl key
    // itself comes first as 17, and C then gives key 67 and the control character 3. F2 gives no
    // character.
    EXPECT_EQ(Ctl->Log, (std::vector<std::string>{"KeyDown 65", "KeyPress 97", "KeyDown 17 ctrl", "KeyDown 67 ctrl",
                                                  "KeyPress 3", "KeyDown 113"}));
}

TEST_F(VclTest, KeyPreviewLetsTheFormSeeKeysFirst) {
    std::vector<WORD> seen;
    Form->SetKeyPreview(true);
    Form->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
        seen.push_back(Key);
        // Zeroing the key here keeps KeyDown from the control, but the character message still
        // arrives: the log has KeyPress 120 for X and no KeyDown 88.
        if (Key == 'X') Key = 0;
    };
    headless::PressKey('X');
    headless::PressKey('Y');
    headless::Pump();
    EXPECT_EQ(seen, (std::vector<WORD>{'X', 'Y'}));
    EXPECT_EQ(Ctl->Log, (std::vector<std::string>{"KeyPress 120", "KeyDown 89", "KeyPress 121"}));
}

TEST_F(VclTest, MouseReachesMouseDownAndClick) {
    headless::Click(Ctl->GetHandle(), {5, 6});
    headless::Pump();
    EXPECT_EQ(Ctl->Log, (std::vector<std::string>{"MouseDown 5,6", "Click"}));
    EXPECT_EQ(GetCapture(), nullptr);
    Ctl->Log.clear();
    // The manual clock has not moved and the point is the same, so this press counts as the second
    // half of a double click.
    headless::Click(Ctl->GetHandle(), {5, 6});
    headless::Pump();
    EXPECT_EQ(Ctl->Log, (std::vector<std::string>{"MouseDown 5,6 double"}));   // no second Click
}

// A control keeps the mouse only while its window keeps the capture. A menu's tracking takes the
// capture from the control that pressed it and lets it go at the end: the next click goes to
// what lies under the mouse, a button drawn on a form (a dialog the menu opened) among them, and
// the control captures again when it asks.
TEST_F(VclTest, AControlWhoseWindowLostTheCaptureNoLongerHasTheMouse) {
    // A speed button has no window of its own; it is drawn by the form and gets its mouse messages
    // through it. The click below therefore goes to the form's handle, at 160,20, inside the
    // button's 150 to 190 by 10 to 40.
    auto* button = new TSpeedButton(Form);
    button->SetParent(Form);
    button->SetBounds(150, 10, 40, 30);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    headless::Pump();
    Ctl->SetMouseCapture(true);
    ASSERT_EQ(GetCapture(), Ctl->GetHandle());
    // Releases the window's capture directly, not through the control, so GetMouseCapture has to
    // go by the window's state and not by a remembered request.
    ReleaseCapture();   // as a menu's tracking ends
    EXPECT_FALSE(Ctl->GetMouseCapture());
    headless::Click(Form->GetHandle(), {160, 20});
    headless::Pump();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(GetCapture(), nullptr);
    Ctl->SetMouseCapture(true);
    EXPECT_EQ(GetCapture(), Ctl->GetHandle());
    Ctl->SetMouseCapture(false);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(VclTest, PrivateMessagesReachAnOverriddenDispatch) {
    PostMessage(Ctl->GetHandle(), WM_USER + 111, 0, 0);
    headless::Pump();
    EXPECT_EQ(Ctl->Log, (std::vector<std::string>{"private"}));
    // One number higher is not the message Dispatch takes, so it passes to the base and comes back
    // as 0.
    EXPECT_EQ(Ctl->Perform(WM_USER + 112, 0, 0), 0);
}

TEST_F(VclTest, InvalidatePaintsOnceWithTheControlsPaint) {
    int before = Ctl->Paints;
    Ctl->Invalidate();
    // Invalid areas are merged until the paint message is delivered, so two calls in a row lead to
    // one Paint.
    Ctl->Invalidate();
    headless::Pump();
    EXPECT_EQ(Ctl->Paints, before + 1);
    EXPECT_EQ(GetWindowPixel(Ctl->GetHandle(), {50, 40}), RGB(0, 128, 0));
    // The canvas works outside WM_PAINT too.
    HDC dc = Ctl->GetCanvasHandle();
    TRect r{0, 0, 10, 10};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Outside a paint message nothing else hands the canvas's device context back, so it is
    // released before the pixel is read.
    FreeDeviceContexts();
    EXPECT_EQ(GetWindowPixel(Ctl->GetHandle(), {5, 5}), RGB(0, 0, 0));
}

// Paints its left half only.
class THalfControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Opens the protected style to the test. Opaque is a promise that the control covers its whole
    // area itself, so no background is filled before Paint.
    void SetOpaque() { FControlStyle.Include(csOpaque); }

protected:
    void Paint() override {
        TRect r = GetClientRect();
        // Of a client width of 100, columns 0 to 49 are painted; the tests read column 10 for the
        // painted half and column 90 for what lies behind it.
        r.Right /= 2;
        HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(GetCanvasHandle(), &r, b);
        DeleteObject(b);
    }
};

// What a control does not paint shows its colour, which follows its parent's; a control that
// paints all of itself is not filled first.
TEST_F(VclTest, ControlsAreFilledWithTheirColourUnlessOpaque) {
    auto* half = new THalfControl(Form);
    half->SetParent(Form);
    half->SetBounds(120, 10, 100, 80);
    // Only the form's colour is set; the red at column 90 of the control shows that it follows its
    // parent.
    Form->SetColor(TColor(RGB(255, 0, 0)));
    headless::Pump();
    EXPECT_EQ(GetWindowPixel(half->GetHandle(), {10, 40}), RGB(0, 0, 255));
    EXPECT_EQ(GetWindowPixel(half->GetHandle(), {90, 40}), RGB(255, 0, 0));
    EXPECT_EQ(GetWindowPixel(Form->GetHandle(), {250, 150}), RGB(255, 0, 0));
    // A colour of its own ends the following: the right half turns green while the form stays red.
    half->SetColor(TColor(RGB(0, 255, 0)));
    headless::Pump();
    EXPECT_EQ(GetWindowPixel(half->GetHandle(), {90, 40}), RGB(0, 255, 0));

    half->SetOpaque();
    // Blackens the control directly before the repaint. Were the background still filled, column
    // 90 would come out green; black there shows that nothing but Paint drew.
    HDC dc = GetDC(half->GetHandle());
    TRect all = half->GetClientRect();
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(half->GetHandle(), dc);
    half->Invalidate();
    headless::Pump();
    EXPECT_EQ(GetWindowPixel(half->GetHandle(), {10, 40}), RGB(0, 0, 255));
    EXPECT_EQ(GetWindowPixel(half->GetHandle(), {90, 40}), RGB(0, 0, 0));
}

TEST_F(VclTest, FocusMovesBetweenControlsWithEnterAndExit) {
    auto* other = new TTestControl(Form);
    other->SetParent(Form);
    other->SetBounds(150, 10, 50, 50);
    std::vector<std::string> seen;
    Ctl->OnExit = [&](TObject*) { seen.push_back("exit"); };
    other->OnEnter = [&](TObject*) { seen.push_back("enter"); };
    other->SetFocus();
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(Form->GetActiveControl(), other);
    // The old control hears of its loss before the new one hears of its gain, and both happen
    // within SetFocus.
    EXPECT_EQ(seen, (std::vector<std::string>{"exit", "enter"}));
}

TEST_F(VclTest, AControlThatLeavesTheFormIsNoLongerItsActiveControl) {
    // Destroyed while active and focused, inside a panel, or moved to another form.
    ASSERT_EQ(Form->GetActiveControl(), Ctl);
    delete Ctl;
    // The control has already left the form that owned it, so TearDown's delete of the form does
    // not free it a second time.
    Ctl = nullptr;
    EXPECT_EQ(Form->GetActiveControl(), nullptr);
    auto* panel = new TTestControl(Form);
    panel->SetParent(Form);
    auto* inner = new TTestControl(Form);
    inner->SetParent(panel);
    Form->SetActiveControl(inner);
    inner->SetFocus();
    ASSERT_EQ(Form->GetActiveControl(), inner);
    // The active control is not the one deleted but a child inside it, which goes along with its
    // parent; the form has to forget it all the same.
    delete panel;
    EXPECT_EQ(Form->GetActiveControl(), nullptr);
    auto* moving = new TTestControl(nullptr);  // freed with the form it moves to
    moving->SetParent(Form);
    moving->SetFocus();
    ASSERT_EQ(Form->GetActiveControl(), moving);
    TForm other(nullptr);
    // The control lives on here under another parent, so it is leaving the form, not being
    // destroyed, that must clear the active control.
    moving->SetParent(&other);
    EXPECT_EQ(Form->GetActiveControl(), nullptr);
    // The focus can move on without anything left behind.
    auto* next = new TTestControl(Form);
    next->SetParent(Form);
    next->SetFocus();
    EXPECT_EQ(Form->GetActiveControl(), next);
}

TEST_F(VclTest, ShowModalWithoutAScreenIsAnsweredByTheResponder) {
    auto* dialog = new TForm(nullptr);
    // Stands in for the user: it is given the form and sets the result that ShowModal then
    // returns. It is shared by all forms, so it is taken away again right after use.
    TCustomForm::ModalResponder() = [](TCustomForm* F) { F->SetModalResult(mrOk); };
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    TCustomForm::ModalResponder() = nullptr;
    // With nothing that could answer it, the form is cancelled instead of hanging.
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_FALSE(dialog->GetVisible());
    delete dialog;
}

TEST_F(VclTest, TimerFiresOnTheClock) {
    int n = 0;
    auto* t = new TTimer(Form);
    t->SetInterval(100);
    t->SetOnTimer([&](TObject*) { ++n; });
    AdvanceClock(100);
    headless::Pump();
    EXPECT_EQ(n, 1);
    t->SetEnabled(false);
    // Five intervals pass without a tick, so disabling stops the timer itself and does not just
    // skip one call.
    AdvanceClock(500);
    headless::Pump();
    EXPECT_EQ(n, 1);
}

// Events are plain members: a handler assigned directly starts the timer when it is enabled.
TEST_F(VclTest, TimerWithADirectlyAssignedHandlerStartsWhenEnabled) {
    int n = 0;
    auto* t = new TTimer(Form);
    t->SetInterval(100);
    t->OnTimer = [&](TObject*) { ++n; };
    // Assigning the member tells the timer nothing, so this call is what makes it notice the
    // handler and start counting.
    t->SetEnabled(true);
    AdvanceClock(100);
    headless::Pump();
    EXPECT_EQ(n, 1);
}

TEST(ClipboardObject, TextRoundTrip) {
    Clipboard()->SetAsText(u"剪贴板 text");
    // Text set once is offered in the narrow format as well as the wide one, so programs asking
    // for either find it.
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard()->GetAsText(), u"剪贴板 text");
    Clipboard()->Clear();
    EXPECT_FALSE(Clipboard()->HasFormat(CF_UNICODETEXT));
}

}  // namespace
