// Windows that place themselves, on an X server of the test's own, with no window manager and
// under twm (started before they show, as on a desktop): a form's bounds are its outer bounds,
// the window manager's frame included, so that a place read and saved is the place restored,
// and a form asking for the work area keeps its frame inside it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "OwnRegistryStore.h"
#include "XServer.h"
#include "ScopedEnvironment.h"
#include "designer/PropertyWindow.h"
#include "platform/backend/Backend.h"
#include "platform/user/Display.h"
#include "platform/user/User.h"
#include "platform/vcl/Forms.h"

namespace tarvex::test {
namespace {

constexpr int ScreenWidth = 1024, ScreenHeight = 768;

enum TWindowManager { wmNone, wmTwm };

class WindowFramesOnScreen : public ::testing::TestWithParam<TWindowManager> {
protected:
    void SetUp() override {
        if (!Server.Running()) GTEST_SKIP() << "no X server for the screen test: " << Server.Problem();
        Server.MovePointer(ScreenWidth - 1, ScreenHeight - 1);
        Kept.emplace(std::initializer_list<const char*>{"DISPLAY", "SDL_VIDEODRIVER"});
        setenv("DISPLAY", Server.DisplayName().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (GetParam() == wmTwm) {
            ASSERT_TRUE(Installed("twm")) << "twm is not installed (tools/setup.sh installs it)";
            WindowManager = Server.StartWindowManager();
            ASSERT_GT(WindowManager, 0) << Server.Problem();
        }
        ASSERT_TRUE(StartSdlDisplay()) << SDL_GetError();
    }
    void TearDown() override {
        Forms.clear();
        Server.Stop(WindowManager);
        SetDisplay(nullptr);
        Kept.reset();   // the other tests find the environment as it was
    }

    void Settle() {
        for (int i = 0; i < 3; ++i) {
            SyncSdlWithServer();
            Application()->ProcessMessages();
        }
    }
    TForm* NewForm() {
        Forms.push_back(std::make_unique<TForm>(nullptr));
        TForm* f = Forms.back().get();
        f->SetPosition(poDesigned);
        f->SetCaption(u"frame " + std::u16string(1, char16_t(u'0' + Forms.size())));
        return f;
    }
    // The form shows, and the window manager (if one runs) has framed it.
    TXId Shown(TForm* Form) {
        Form->Show();
        for (int i = 0; i < 4000; ++i) {
            Settle();
            TRect r;
            GetWindowRect(Form->GetHandle(), r);
            for (TXId x : Server.ShownClients())
                if (Server.Bounds(x) == std::vector<int>{r.Left, r.Top, r.Width(), r.Height()} &&
                    (GetParam() == wmNone || Server.Framed(x)))
                    return x;
            SDL_Delay(5);
        }
        return 0;
    }
    static std::vector<int> BoundsOf(TForm* Form) {
        return {Form->GetLeft(), Form->GetTop(), Form->GetWidth(), Form->GetHeight()};
    }

    TXServer Server{ScreenWidth, ScreenHeight};
    TOwnRegistryStore Store;
    pid_t WindowManager = 0;
    std::vector<std::unique_ptr<TForm>> Forms;
    std::optional<TScopedEnvironment> Kept;
};

// The place a form is given is where its frame shows, what it reads back, and, saved and
// given to a form of the next run, where that one shows: nothing creeps.
TEST_P(WindowFramesOnScreen, APlaceReadAndSavedIsThePlaceRestored) {
    TForm* first = NewForm();
    first->SetBounds(40, 30, 420, 300);
    ASSERT_NE(Shown(first), 0u);
    TForm* form = NewForm();
    form->SetBounds(500, 127, 300, 400);
    const TXId x = Shown(form);
    ASSERT_NE(x, 0u) << "the form did not show";
    EXPECT_EQ(BoundsOf(form), (std::vector<int>{500, 127, 300, 400}));
    EXPECT_EQ(Server.OuterBounds(x), (std::vector<int>{500, 127, 300, 400})) << "the frame is not where the form is";
    if (GetParam() == wmTwm) {
        TRect r;
        GetWindowRect(form->GetHandle(), r);
        EXPECT_GT(r.Top, 127) << "twm put no title bar above the window";
    }
    const std::vector<int> saved = BoundsOf(form);
    // Hidden and shown again, and given to the next run's form.
    form->Hide();
    Settle();
    EXPECT_EQ(BoundsOf(form), saved);
    ASSERT_NE(Shown(form), 0u);
    EXPECT_EQ(BoundsOf(form), saved) << "shown again, the form moved";
    Forms.pop_back();
    Settle();
    TForm* next = NewForm();
    next->SetBounds(saved[0], saved[1], saved[2], saved[3]);
    const TXId y = Shown(next);
    ASSERT_NE(y, 0u);
    EXPECT_EQ(BoundsOf(next), saved) << "the restored form is not where the saved one was";
    EXPECT_EQ(Server.OuterBounds(y), saved);
}

// A form moved before the window manager has carried the move out goes where it was sent:
// X still has it at its old place for that moment and says so when the form is exposed, and
// that old place never takes the form back (it would be saved there when it closes).
TEST_P(WindowFramesOnScreen, AFormMovedStaysWhereItWasSentWhileTheMoveIsCarriedOut) {
    TForm* first = NewForm();
    first->SetBounds(40, 30, 420, 300);
    ASSERT_NE(Shown(first), 0u);
    TForm* form = NewForm();
    form->SetBounds(300, 90, 235, 370);
    ASSERT_NE(Shown(form), 0u);
    const std::vector<int> sent{520, 127, 235, 370};
    if (WindowManager) kill(WindowManager, SIGSTOP);   // the move waits for the window manager
    form->SetBounds(sent[0], sent[1], sent[2], sent[3]);
    Server.Cover(250, 60, 300, 420);
    Settle();
    const std::vector<int> meanwhile = BoundsOf(form);
    if (WindowManager) kill(WindowManager, SIGCONT);
    EXPECT_EQ(meanwhile, sent) << "the form went back to where X still had it";
    TXId x = 0;
    for (int i = 0; i < 4000 && !x; ++i) {
        Settle();
        TRect r;
        GetWindowRect(form->GetHandle(), r);
        for (TXId w : Server.ShownClients())
            if (Server.Bounds(w) == std::vector<int>{r.Left, r.Top, r.Width(), r.Height()} &&
                (GetParam() == wmNone || Server.Framed(w)))
                x = w;
        if (!x) SDL_Delay(5);
    }
    ASSERT_NE(x, 0u) << "the frame never reached the place sent to";
    EXPECT_EQ(BoundsOf(form), sent);
    EXPECT_EQ(Server.OuterBounds(x), sent);
}

// A form moved as soon as it is shown reads back the place it was sent to: the window manager
// carries the move out while the form works out its frame, and the frame read half before and
// half after the move would put the form back where it was shown (and save it there).
TEST_P(WindowFramesOnScreen, AFormMovedAsSoonAsShownNeverGoesBackWhereItWasShown) {
    const std::vector<int> shownAt{400, 100, 235, 370}, sent{500, 127, 235, 370};
    for (int run = 0; run < 12; ++run) {
        TForm* form = NewForm();
        const std::string caption = "moved " + std::to_string(run);
        form->SetCaption(std::u16string(caption.begin(), caption.end()));
        form->SetBounds(shownAt[0], shownAt[1], shownAt[2], shownAt[3]);
        form->Show();
        Settle();
        form->SetBounds(sent[0], sent[1], sent[2], sent[3]);
        std::vector<std::vector<int>> seen;
        TXId x = 0;
        for (int i = 0; i < 4000 && !x; ++i) {
            Settle();
            seen.push_back(BoundsOf(form));
            for (TXId w : Server.ShownClients())
                if (Server.WmName(w) == caption && Server.OuterBounds(w) == sent &&
                    (GetParam() == wmNone || Server.Framed(w)))
                    x = w;
            if (!x) SDL_Delay(2);
        }
        ASSERT_NE(x, 0u) << "run " << run << ": the frame never reached the place sent to";
        for (int i = 0; i < 20; ++i) {
            Settle();
            seen.push_back(BoundsOf(form));
            SDL_Delay(2);
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), shownAt), 0) << "run " << run;
        EXPECT_EQ(BoundsOf(form), sent) << "run " << run;
        Forms.pop_back();
        Settle();
    }
}

// A form given its client size before it ever showed has that client inside its caption and
// borders, and once a window manager has framed it too; asked for the same client again, it
// stays as it is.
TEST_P(WindowFramesOnScreen, AClientSizeAskedBeforeFramingIsTheClientShown) {
    TForm* form = NewForm();
    form->SetBounds(60, 50, 300, 200);
    form->SetClientWidth(720);
    form->SetClientHeight(540);
    const TXId x = Shown(form);
    ASSERT_NE(x, 0u);
    EXPECT_EQ(form->GetClientWidth(), 720);
    EXPECT_EQ(form->GetClientHeight(), 540);
    EXPECT_EQ(Server.OuterBounds(x), BoundsOf(form)) << "the form's bounds are not its frame's";
    form->SetClientWidth(720);
    form->SetClientHeight(540);
    Settle();
    EXPECT_EQ(form->GetClientWidth(), 720);
    EXPECT_EQ(form->GetClientHeight(), 540);
    for (int i = 0; i < 4000 && Server.OuterBounds(x) != BoundsOf(form); ++i) {
        Settle();
        SDL_Delay(5);
    }
    EXPECT_EQ(Server.OuterBounds(x), BoundsOf(form));
}

// The designer's inspector keeps its place from one run to the next: shown, moved by the
// person, closed (it saves its layout) and shown in the next run, it is where it was.
TEST_P(WindowFramesOnScreen, TheInspectorOpensWhereItWasClosed) {
    TForm* host = NewForm();
    host->SetBounds(20, 20, 600, 500);
    ASSERT_NE(Shown(host), 0u);
    std::vector<int> closed;
    for (int run = 0; run < 3; ++run) {
        auto inspector = std::make_unique<TfrmInspForm>(nullptr, host->GetHandle());
        inspector->SetBounds(400, 100, 235, 370);
        inspector->Show();
        Settle();
        if (run == 0) inspector->SetBounds(500, 127, 235, 370);
        const TXId x = [&] {
            for (int i = 0; i < 4000; ++i) {
                Settle();
                TRect r;
                GetWindowRect(inspector->GetHandle(), r);
                for (TXId w : Server.ShownClients())
                    if (Server.Bounds(w) == std::vector<int>{r.Left, r.Top, r.Width(), r.Height()} &&
                        (GetParam() == wmNone || Server.Framed(w)))
                        return w;
                SDL_Delay(5);
            }
            return TXId(0);
        }();
        ASSERT_NE(x, 0u) << "run " << run;
        const std::vector<int> shown{inspector->GetLeft(), inspector->GetTop(), inspector->GetWidth(),
                                     inspector->GetHeight()};
        if (run == 0) EXPECT_EQ(shown, (std::vector<int>{500, 127, 235, 370}));
        else EXPECT_EQ(shown, closed) << "run " << run << " opened elsewhere than the last closed";
        EXPECT_EQ(Server.OuterBounds(x), shown) << "run " << run;
        inspector->Close();
        Settle();
        closed = shown;
    }
}

// A form given the whole work area (the print preview) or placed in its corner (the photo
// viewer) has its frame on the screen, its last row of pixels included.
TEST_P(WindowFramesOnScreen, AFormGivenTheWorkAreaKeepsItsFrameInIt) {
    TForm* first = NewForm();
    first->SetBounds(40, 30, 420, 300);
    ASSERT_NE(Shown(first), 0u);
    const TRect wa = Screen()->GetWorkAreaRect();
    TForm* whole = NewForm();
    whole->SetBounds(wa.Left, wa.Top, wa.Width(), wa.Height());
    const TXId x = Shown(whole);
    ASSERT_NE(x, 0u);
    EXPECT_EQ(Server.OuterBounds(x), (std::vector<int>{wa.Left, wa.Top, wa.Width(), wa.Height()}));
    const std::vector<int> client = Server.Bounds(x);
    EXPECT_LE(client[1] + client[3], wa.Bottom) << "the window's bottom is off the screen";
    EXPECT_LE(client[0] + client[2], wa.Right) << "the window's right edge is off the screen";
    whole->Hide();

    TForm* corner = NewForm();
    corner->SetBounds(wa.Right - 320, wa.Bottom - 240, 320, 240);
    const TXId c = Shown(corner);
    ASSERT_NE(c, 0u);
    const std::vector<int> outer = Server.OuterBounds(c);
    EXPECT_EQ(outer, (std::vector<int>{wa.Right - 320, wa.Bottom - 240, 320, 240}));
    const std::vector<int> inner = Server.Bounds(c);
    EXPECT_LE(inner[1] + inner[3], wa.Bottom);
    EXPECT_LE(inner[0] + inner[2], wa.Right);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowFramesOnScreen, ::testing::Values(wmNone, wmTwm),
                         [](const ::testing::TestParamInfo<TWindowManager>& I) {
                             return I.param == wmNone ? std::string("NoWindowManager") : std::string("Twm");
                         });

}  // namespace
}  // namespace tarvex::test
