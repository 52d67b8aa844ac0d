// The application's hints: a rest on a control shows its hint after the pause, for the hide
// pause; another control's hint follows at the short pause; input ends a hint; ShowHint off
// frees the window and on makes one of the class the program names.
#include <gtest/gtest.h>

#include "platform/backend/Headless.h"
#include "platform/user/Clock.h"
#include "platform/user/User.h"
#include "platform/vcl/Containers.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HintWindow.h"

using namespace tarvex;

namespace {

// Both panels hang on one form under a manual clock, so a pause passes only when a test calls
// Wait. A test moves the mouse, waits, and then looks at the application's hint window through
// Shown and Text. The application outlives each test, so a hint still up has to be ended in
// TearDown.
class ApplicationHints : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 320, 200);
        // The text before the bar is the hint and the rest is for elsewhere, so the window must
        // show only the first part.
        A = AddPanel(10, u"第一个提示|状态栏的话");
        B = AddPanel(150, u"second");
        Form->Show();
        headless::Pump();
    }
    void TearDown() override {
        // Comes before the form goes, because the hint may still belong to one of its panels.
        Application()->CancelHint();
        delete Form;
        headless::Pump();
        SetManualClock(false);
    }
    TPanel* AddPanel(int Left, const WideString& Hint) {
        auto* p = new TPanel(Form);
        p->SetParent(Form);
        p->SetBounds(Left, 10, 100, 60);
        p->SetHint(Hint);
        p->SetShowHint(true);
        return p;
    }
    // Advancing the clock only makes timers due; the pump delivers them. Wait(0) moves no time and
    // just runs what is queued.
    static void Wait(int Ms) {
        AdvanceClock(Ms);
        headless::Pump();
    }
    static bool Shown() {
        THintWindow* w = Application()->GetHintWindow();
        return w && w->HandleAllocated() && IsWindowVisible(w->GetHandle());
    }
    // Valid only while hints are on, since GetHintWindow is null otherwise; the tests assert Shown
    // first.
    static WideString Text() { return Application()->GetHintWindow()->GetText(); }
    TForm* Form = nullptr;
    TPanel* A = nullptr;
    TPanel* B = nullptr;
};

TEST_F(ApplicationHints, ARestShowsTheHintAfterThePauseForTheHidePause) {
    headless::MouseMove(A->GetHandle(), TPoint{20, 20});
    headless::Pump();
    // 499 and then 1 bracket the pause at exactly 500 ms; 2499 and 1 below do the same for the
    // 2500 ms hide pause.
    Wait(499);
    EXPECT_FALSE(Shown());
    Wait(1);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Text(), u"第一个提示") << "what follows the bar is not the hint";
    TRect r;
    GetWindowRect(Application()->GetHintWindow()->GetHandle(), r);
    const TPoint cursor = headless::ClientToScreenPoint(A->GetHandle(), TPoint{20, 20});
    EXPECT_EQ(r.Left, cursor.X);
    EXPECT_GT(r.Top, cursor.Y) << "below the cursor";
    Wait(2499);
    EXPECT_TRUE(Shown());
    Wait(1);
    EXPECT_FALSE(Shown());
}

TEST_F(ApplicationHints, TheNextControlsHintFollowsAtTheShortPauseAndInputEndsIt) {
    headless::MouseMove(A->GetHandle(), TPoint{20, 20});
    // Handles the move first, so that the pause is counted from here.
    Wait(0);
    Wait(500);
    ASSERT_TRUE(Shown());
    headless::MouseMove(B->GetHandle(), TPoint{20, 20});
    headless::Pump();
    EXPECT_FALSE(Shown()) << "leaving the control ends its hint";
    // A tenth of the first pause is enough, because a hint was up just before.
    Wait(50);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Text(), u"second");
    headless::MouseDown(B->GetHandle(), TPoint{20, 20});
    headless::MouseUp(B->GetHandle(), TPoint{20, 20});
    headless::Pump();
    EXPECT_FALSE(Shown()) << "a press ends it";
    Wait(3000);
    EXPECT_FALSE(Shown()) << "and it does not come back on the same control";
}

TEST_F(ApplicationHints, ShowHintOffFreesTheWindowAndOnMakesOneOfTheNamedClass) {
    // Adds nothing but its own type, which dynamic_cast can then tell from the plain window.
    struct TMarkedHint : THintWindow {
        using THintWindow::THintWindow;
    };
    const THintWindowClass plain = HintWindowClass();
    HintWindowClass() = [](TComponent* Owner) -> THintWindow* { return new TMarkedHint(Owner); };
    // The window is made when hints go on, so a new class takes effect only after switching off
    // and on.
    Application()->SetShowHint(false);
    EXPECT_EQ(Application()->GetHintWindow(), nullptr);
    headless::MouseMove(A->GetHandle(), TPoint{20, 20});
    Wait(0);
    Wait(1000);
    EXPECT_FALSE(Shown());
    Application()->SetShowHint(true);
    EXPECT_NE(dynamic_cast<TMarkedHint*>(Application()->GetHintWindow()), nullptr);
    HintWindowClass() = plain;
    // Leaves the shared application with a window of the plain class for the tests that follow.
    Application()->SetShowHint(false);
    Application()->SetShowHint(true);
    EXPECT_EQ(dynamic_cast<TMarkedHint*>(Application()->GetHintWindow()), nullptr);
}

}  // namespace
