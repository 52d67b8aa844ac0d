// Tarvex run from a program's own loop: a turn with nothing to do presents nothing, and the
// loop learns how long it may wait before the next turn.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/Headless.h"
#include "platform/user/Clock.h"
#include "platform/user/Display.h"
#include "platform/user/User.h"
#include "platform/vcl/Containers.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"

using namespace tarvex;

namespace {

// The memory display, counting what is presented: on a screen each is a copy to it.
class TCountingDisplay : public TMemoryDisplay {
public:
    void Present(HWND, const TRect&) override { ++Presented; }
    int Presented = 0;
};

class HostLoop : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        auto display = std::make_unique<TCountingDisplay>();
        Display = display.get();
        SetDisplay(std::move(display));
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 600, 400);
        Panel = new TPanel(Form);
        Panel->SetParent(Form);
        Panel->SetAlign(alClient);
        Form->Show();
        Application()->ProcessMessages();
    }
    void TearDown() override {
        delete Form;
        Application()->ProcessMessages();
        SetDisplay(nullptr);
        SetManualClock(false);
    }
    TCountingDisplay* Display = nullptr;
    TForm* Form = nullptr;
    TPanel* Panel = nullptr;
};

}  // namespace

// The program measures a text on a control's canvas between turns, as code that fills a form
// does: once its changes are shown, the later turns of an idle loop present nothing.
TEST_F(HostLoop, AnIdleTurnPresentsNothing) {
    Panel->GetCanvas()->TextWidth(u"12.50");
    Application()->ProcessMessages();
    Display->Presented = 0;
    for (int i = 0; i < 10; ++i) Application()->ProcessMessages();
    EXPECT_EQ(Display->Presented, 0);
    // A change is still shown on the next turn.
    Panel->Invalidate();
    Application()->ProcessMessages();
    EXPECT_GT(Display->Presented, 0);
}

// How long the loop may wait: until Tarvex's next timer, at once when something waits, and
// for ever (-1) with nothing scheduled.
TEST_F(HostLoop, TheWaitLastsUntilTheNextTimerOrNothingAtAll) {
    EXPECT_EQ(Application()->GetWaitTimeout(), -1);
    auto* timer = new TTimer(Form);
    int fired = 0;
    timer->OnTimer = [&fired](TObject*) { ++fired; };
    timer->SetInterval(250);
    timer->SetEnabled(true);
    EXPECT_EQ(Application()->GetWaitTimeout(), 250);
    AdvanceClock(100);
    EXPECT_EQ(Application()->GetWaitTimeout(), 150);
    const struct {
        const char* What;
        std::function<void()> Make;
    } waiting[] = {
        {"a posted message", [this] { PostMessage(Form->GetHandle(), WM_NULL, 0, 0); }},
        {"a window to paint", [this] { Panel->Invalidate(); }},
        {"input", [] { headless::PressKey('A'); }},
        {"a timer due", [] { AdvanceClock(150); }},
    };
    for (const auto& w : waiting) {
        w.Make();
        EXPECT_EQ(Application()->GetWaitTimeout(), 0) << w.What;
        Application()->ProcessMessages();
        EXPECT_GT(Application()->GetWaitTimeout(), 0) << w.What;
    }
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Application()->GetWaitTimeout(), 250);
    timer->SetEnabled(false);
    EXPECT_EQ(Application()->GetWaitTimeout(), -1);
}
