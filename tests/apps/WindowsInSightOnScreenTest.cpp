// Windows as a person meets them on a screen of 1280 x 1024, with no window manager and under
// twm (whose keyboard follows the pointer): which window is in front, the sizes a person gives
// them, and where the demo's windows open.
#include <map>
#include <memory>

#include "ScreenSession.h"
#include "exchange/ViewBlobForm.h"
#include "grid/RyxGrid.h"

namespace tarvex::test {
namespace {

using samples::TSampleForm;

class WindowsInSight : public TScreenSession<1280, 1024> {
protected:
    void TearDown() override {
        Forms.clear();
        TScreenSession::TearDown();
    }
    TForm* NewForm(const char16_t* Caption, int X, int Y, int W, int H) {
        Forms.push_back(std::make_unique<TForm>(nullptr));
        TForm* f = Forms.back().get();
        f->SetPosition(poDesigned);
        f->SetCaption(Caption);
        f->SetBounds(X, Y, W, H);
        return f;
    }
    // The window of ours the person sees at each point of the screen, worked out once from the
    // stacking order of the shown windows.
    std::map<TXId, int> PointsInSight(const std::vector<TPoint>& Points) {
        const std::vector<TXId> shown = Server.ShownClients();   // bottom first
        std::vector<std::vector<int>> bounds;
        for (TXId w : shown) bounds.push_back(Server.OuterBounds(w));
        std::map<TXId, int> seen;
        for (const TPoint& p : Points)
            for (size_t k = shown.size(); k-- > 0;) {
                const std::vector<int>& b = bounds[k];
                if (p.X >= b[0] && p.X < b[0] + b[2] && p.Y >= b[1] && p.Y < b[1] + b[3]) {
                    ++seen[shown[k]];
                    break;
                }
            }
        return seen;
    }
    // Every 8th pixel of the window's rectangle on the screen.
    static std::vector<TPoint> Raster(const std::vector<int>& B) {
        std::vector<TPoint> v;
        for (int y = B[1]; y < B[1] + B[3]; y += 8)
            for (int x = B[0]; x < B[0] + B[2]; x += 8) v.push_back({x, y});
        return v;
    }
    // The demo's windows, each framed (under twm) and all of them where they stay.
    void WaitForDemoWindows(const std::vector<TCustomForm*>& Shown) {
        std::vector<std::vector<int>> last;
        for (int i = 0, still = 0; i < 4000 && still < 40; ++i) {
            Settle();
            std::vector<std::vector<int>> now;
            bool all = true;
            for (TCustomForm* f : Shown) {
                TRect r;
                GetWindowRect(f->GetHandle(), r);
                TXId x = 0;
                for (TXId w : Server.ShownClients())
                    if (Server.Bounds(w) == std::vector<int>{r.Left, r.Top, r.Width(), r.Height()}) x = w;
                all = all && x && (GetParam() == wmNone || Server.Framed(x));
                now.push_back(x ? Server.OuterBounds(x) : std::vector<int>{});
            }
            still = all && now == last ? still + 1 : 0;
            last = now;
            SDL_Delay(5);
        }
    }
    std::vector<std::unique_ptr<TForm>> Forms;
};

// A window comes to the front when the person clicks it or the program shows it, never because
// the keyboard went to it: the pointer crossing a window under a window manager whose keyboard
// follows it (twm's) makes that window active and leaves the one over it in front.
TEST_P(WindowsInSight, AWindowRisesWhenClickedOrShownNotWhenTheKeyboardFollowsThePointer) {
    if (GetParam() == wmTwm) {
        WindowManager = Server.StartWindowManager();
        ASSERT_GT(WindowManager, 0) << Server.Problem();
    }
    TForm* lower = NewForm(u"lower", 40, 40, 520, 420);
    TForm* upper = NewForm(u"upper", 360, 300, 520, 420);
    lower->Show();
    upper->Show();
    Settle();
    const TXId xl = XWindowOf(lower), xu = XWindowOf(upper);
    ASSERT_NE(xl, 0u);
    ASSERT_NE(xu, 0u);
    const TPoint both{450, 400}, lowerOnly{120, 200}, upperOnly{800, 650};
    ClickAt(lowerOnly);
    ASSERT_TRUE(KeyboardSettlesOn(xl));
    EXPECT_EQ(Server.ClientAt(both.X, both.Y), xl) << "the window clicked did not come to the front";

    // The pointer goes over the other window; the keyboard follows it there (without a window
    // manager the test hands it over as such a window manager does).
    Xdo({"mousemove", std::to_string(upperOnly.X), std::to_string(upperOnly.Y)});
    if (GetParam() == wmNone) Server.SetFocus(xu);
    ASSERT_TRUE(KeyboardSettlesOn(xu));
    EXPECT_EQ(GetActiveWindow(), upper->GetHandle());
    for (int i = 0; i < 40; ++i) {
        Settle();
        SDL_Delay(5);
    }
    EXPECT_EQ(Server.ClientAt(both.X, both.Y), xl) << "the window the keyboard went to came to the front";

    // A click on it brings it to the front.
    ClickAt(upperOnly);
    EXPECT_EQ(Server.ClientAt(both.X, both.Y), xu) << "the window clicked did not come to the front";

    // A window the program shows comes up over the others.
    TForm* shown = NewForm(u"shown", 300, 250, 300, 200);
    shown->Show();
    const TXId xs = XWindowOf(shown);
    ASSERT_NE(xs, 0u);
    EXPECT_EQ(Server.ClientAt(450, 400), xs);
}

// The size the person or the window manager gives one of the demo's windows stays, also the
// first one given after a window manager started late (as after a login) framed them.
TEST_P(WindowsInSight, AGivenSizeWinsOverTheSizeTheDemoAskedAtItsStart) {
    const samples::TDemoWindows w = OpenDemo();
    WaitForDemoWindows({w.Invoice, w.Worksheet, w.Ledger});
    const TXId x = XWindowOf(w.Invoice);
    ASSERT_NE(x, 0u);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first size" : "second size");
        const int width = run == 0 ? 400 : 520, height = run == 0 ? 300 : 360;
        Xdo({"windowsize", std::to_string(x), std::to_string(width), std::to_string(height)});
        std::vector<int> b;
        for (int i = 0; i < 200; ++i) {
            Settle();
            SDL_Delay(5);
            b = Server.Bounds(x);
        }
        EXPECT_EQ(b[2], width) << "the window went back to " << b[2] << "x" << b[3];
        EXPECT_EQ(b[3], height);
        TRect r;
        GetWindowRect(w.Invoice->GetHandle(), r);
        EXPECT_EQ(r.Width(), width) << "the form is not as large as its window";
        EXPECT_EQ(r.Height(), height);
    }
    CloseDemo(w);
}

// Where the demo's windows cannot all stand side by side, none of them starts wholly hidden:
// the photo viewer of the ledger's focused record shows whole, and the invoice shown over the
// others leaves their captions, the worksheet's buttons and the ledger's first columns in sight.
TEST_P(WindowsInSight, NoWindowOfTheDemoStartsHidden) {
    if (GetParam() == wmTwm) {
        WindowManager = Server.StartWindowManager();
        ASSERT_GT(WindowManager, 0) << Server.Problem();
    }
    delete frmViewBlob;   // the viewer opens afresh with the ledger, as in a run of the demo
    const samples::TDemoWindows w = OpenDemo();
    ASSERT_NE(frmViewBlob, nullptr);
    WaitForDemoWindows({w.Invoice, w.Worksheet, w.Ledger, frmViewBlob});
    const std::vector<std::pair<TCustomForm*, const char*>> forms = {
        {w.Invoice, "invoice"}, {w.Worksheet, "worksheet"}, {w.Ledger, "ledger"}, {frmViewBlob, "viewer"}};
    for (const auto& [form, name] : forms) {
        const TXId x = XWindowOf(form);
        ASSERT_NE(x, 0u) << name;
        const std::vector<TPoint> points = Raster(Server.OuterBounds(x));
        const int seen = PointsInSight(points)[x];
        EXPECT_GT(seen, 0) << "the " << name << " is wholly hidden";
        if (form == frmViewBlob) {
            EXPECT_EQ(seen, int(points.size())) << "the viewer is partly hidden";
        }
    }
    // What a person reaches for first.
    const TXId sheet = XWindowOf(w.Worksheet), ledger = XWindowOf(w.Ledger);
    for (TButton* b : w.Worksheet->GroupButtons) {
        TRect r;
        GetWindowRect(b->GetHandle(), r);
        EXPECT_EQ(Server.ClientAt(Centre(r).X, Centre(r).Y), sheet) << ToUtf8(b->GetCaption()) << " is hidden";
    }
    for (Integer c = 0; c < 2; ++c) {
        const TRect title = CellOnScreen(w.Ledger->Grid, 0, c);
        EXPECT_EQ(Server.ClientAt(Centre(title).X, Centre(title).Y), ledger) << "the ledger's column " << c << " is hidden";
    }
    CloseDemo(w);
}

// A grid's message box comes up over the grid's window, in the middle of it and in front of
// every window (one shown later over that window too), wherever the window is on the screen;
// Enter answers it.
TEST_P(WindowsInSight, AMessageBoxComesUpOverTheWindowItIsAbout) {
    if (GetParam() == wmTwm) {
        WindowManager = Server.StartWindowManager();
        ASSERT_GT(WindowManager, 0) << Server.Problem();
    }
    TForm* owner = NewForm(u"单元格设计器", 60, 60, 520, 420);
    auto* grid = new TRyxGrid(owner);
    grid->SetParent(owner);
    grid->SetBounds(0, 0, 400, 300);
    owner->Show();
    Settle();
    TForm* other = NewForm(u"other", 300, 200, 640, 520);
    other->Show();
    const TXId x = XWindowOf(owner);
    ASSERT_NE(XWindowOf(other), 0u);
    ASSERT_NE(x, 0u);
    // Near the screen's top left, then near its bottom right.
    for (const TPoint at : {TPoint{60, 60}, TPoint{700, 540}}) {
        SCOPED_TRACE(::testing::Message() << "the window at " << at.X << "," << at.Y);
        owner->SetBounds(at.X, at.Y, 520, 420);
        for (int i = 0; i < 100; ++i) {
            Settle();
            SDL_Delay(5);
        }
        const std::vector<int> o = Server.OuterBounds(x);
        const std::vector<TXId> before = Server.ShownClients();
        int answer = 0;
        WhileOpen([&] { answer = grid->MessageBox(u"无效的数据格式", u"提示", MB_ICONINFORMATION); },
                  [&](TXServer& View) {
                      const TXId box = NewWindow(View, before);
                      ASSERT_NE(box, 0u) << "no message box came up";
                      std::vector<int> b;
                      for (int i = 0; i < 400; ++i) {   // a window manager frames it in its own time
                          b = View.OuterBounds(box);
                          if (GetParam() == wmNone || View.Framed(box)) break;
                          std::this_thread::sleep_for(std::chrono::milliseconds(5));
                      }
                      const TPoint middle{b[0] + b[2] / 2, b[1] + b[3] / 2};
                      EXPECT_NEAR(middle.X, o[0] + o[2] / 2, 2) << "the box is not in the middle of its window";
                      EXPECT_NEAR(middle.Y, o[1] + o[3] / 2, 2) << "the box is not in the middle of its window";
                      EXPECT_EQ(View.ClientAt(middle.X, middle.Y), box) << "the box is under another window";
                      View.Run({"xdotool", "mousemove", std::to_string(middle.X), std::to_string(middle.Y)});
                      for (int i = 0; i < 400 && View.Focus() != box && View.Focus() != 1; ++i)
                          std::this_thread::sleep_for(std::chrono::milliseconds(5));
                      View.Run({"xdotool", "key", "Return"});
                  });
        EXPECT_EQ(answer, IDOK);
        Server.MovePointer(ScreenWidth - 1, ScreenHeight - 1);
        Settle();
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowsInSight, ::testing::Values(wmNone, wmTwm), WindowManagerName);

}  // namespace
}  // namespace tarvex::test
