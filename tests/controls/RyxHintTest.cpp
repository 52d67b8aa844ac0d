// Balloon and plain hints: sizes from the measured text, the direction chosen by the room
// around the point, placement and the work-area clamp, the window's shape, the timed hide,
// and the settings of a TRyxHint on the main form.
#include <filesystem>

#include <gtest/gtest.h>

#include "controls/RyxHint.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Clock.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/vcl/Containers.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

// Shows a TCariHint with ActivateHintPos and reads the result from its placement record, window
// region, picture and visibility. The fixture switches to the manual clock, builds one hint
// without an owner and takes the centre of the work area as a point with room on all sides. A test
// that needs settings calls AddSettings before it shows the hint, because they are looked up on
// the application's main form. TearDown frees both and puts the clock back, so nothing carries
// over to the next test.
class HintTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        Hint = new TCariHint(nullptr);
        Area = Screen()->GetWorkAreaRect();
        Middle = TPoint{(Area.Left + Area.Right) / 2, (Area.Top + Area.Bottom) / 2};
    }
    void TearDown() override {
        delete Hint;
        // Main is null unless a test called AddSettings, and deleting null does nothing. A
        // TRyxHint owned by the form goes with it.
        delete Main;
        Application()->SetMainForm(nullptr);
        // Drains what the destroyed windows left in the queue while the clock is still manual.
        headless::Pump();
        SetManualClock(false);
    }
    // The extent of a text in the built-in hint font.
    static TSize Extent(const WideString& Text) {
        TBitmap b;
        // One pixel is enough: nothing is drawn, the canvas just measures text in the chosen font.
        b.SetSize(1, 1);
        TCanvas* c = b.GetCanvas();
        c->GetFont()->SetName(u"Tahoma");
        c->GetFont()->SetSize(8);
        return TSize{c->TextWidth(Text), c->TextHeight(Text)};
    }
    // Makes Main the application's main form and puts a TRyxHint on it. The form owns the
    // settings, so a test must not delete them.
    TRyxHint* AddSettings() {
        Main = new TForm(nullptr);
        Application()->SetMainForm(Main);
        return new TRyxHint(Main);
    }
    TCariHint* Hint = nullptr;
    TForm* Main = nullptr;
    TRect Area;
    TPoint Middle;
};

TEST_F(HintTest, TheBodyIsTheMeasuredTextWithItsMargins) {
    const TSize a = Extent(u"Hint text"), b = Extent(u"第二行"), one = Extent(u"x");
    struct TCase {
        const char16_t* Text;
        bool Balloon;
        int W, H;
    };
    // Plain bodies are the text plus 12 by 8. Balloon bodies add 12 by 18 and are at least 50 by
    // 35. With no style set, a line break in the text makes the balloon, and an empty text leaves
    // the bare margins of 12 by 8.
    const TCase cases[] = {
        {u"Hint text", false, a.cx + 12, a.cy + 8},
        {u"Hint text\r\n第二行", true, std::max(std::max(a.cx, b.cx) + 12, 50), std::max(a.cy + b.cy + 18, 35)},
        {u"x\r\ny", true, 50, std::max(2 * one.cy + 18, 35)},
        {u"", false, 12, 8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Text));
        Hint->ActivateHintPos(c.Text, Middle, 0);
        EXPECT_EQ(Hint->GetPlacement().Balloon, c.Balloon);
        EXPECT_EQ(Hint->GetPlacement().Body.Width(), c.W);
        EXPECT_EQ(Hint->GetPlacement().Body.Height(), c.H);
        // A balloon's window is 16 pixels taller than its body to hold the tail; a plain hint has
        // no tail and the two heights agree.
        EXPECT_EQ(Hint->GetPlacement().Window.Height(), c.H + (c.Balloon ? 16 : 0));
    }
    // With the balloon style forced, even an empty text gets the balloon's smallest body instead
    // of the plain margins.
    Hint->SetHintStyle(hsCariHint);
    Hint->ActivateHintPos(u"", Middle, 0);
    EXPECT_EQ(Hint->GetPlacement().Body.Width(), 50);
    EXPECT_EQ(Hint->GetPlacement().Body.Height(), 35);
}

TEST_F(HintTest, TheAskedDirectionStandsWhereThereIsRoomElseUpIsPreferred) {
    Hint->SetHintStyle(hsCariHint);
    Hint->ActivateHintPos(u"abc", Middle, 0);
    EXPECT_EQ(Hint->GetPlacement().Direction, hdUpLeft);   // nothing asked: the first direction
    Hint->SetDirection(hdDownRight);
    Hint->ActivateHintPos(u"abc", Middle, 0);
    EXPECT_EQ(Hint->GetPlacement().Direction, hdDownRight);
    const TPoint tip = Hint->GetPlacement().Tail[1];
    // The tail's middle point is its tip, and it keeps the column of the point that was asked for.
    EXPECT_EQ(tip.X, Middle.X);
    // Near the right edge: up and to the left when it fits above, else down and to the left.
    Hint->ActivateHintPos(u"abc", TPoint{Area.Right - 5, Middle.Y}, 0);
    // Down and right is still the direction asked for, but 5 pixels from the right edge leave no
    // room for it.
    EXPECT_EQ(Hint->GetPlacement().Direction, hdUpLeft);
    // Twelve pixels above the point cannot hold a body of at least 35, so the hint has to go down.
    Hint->ActivateHintPos(u"abc", TPoint{Area.Right - 5, Area.Top + 12}, 0);
    EXPECT_EQ(Hint->GetPlacement().Direction, hdDownLeft);
    // Pointing left, the tip sits 16 pixels inside the body's right edge.
    EXPECT_EQ(Hint->GetPlacement().Tail[1].X, Hint->GetPlacement().Body.Right - 16);
    // Whatever happens, the window stays inside the work area.
    for (TPoint p : {TPoint{Area.Left, Area.Top}, TPoint{Area.Right - 1, Area.Bottom - 1}}) {
        // The two points are the first and the last pixel of the work area; Right and Bottom lie
        // just outside it, hence the minus one. The clamp is checked on the whole window, tail
        // included.
        Hint->ActivateHintPos(u"a long hint that takes some room\r\nand two lines", p, 0);
        const TRect w = Hint->GetPlacement().Window;
        EXPECT_GE(w.Left, Area.Left);
        EXPECT_GE(w.Top, Area.Top);
        EXPECT_LE(w.Right, Area.Right);
        EXPECT_LE(w.Bottom, Area.Bottom);
    }
}

TEST_F(HintTest, SettingsComeFromTheMainFormsRyxHintAndTheTitleDoesNotMakeABalloon) {
    TRyxHint* s = AddSettings();
    s->SetHintStyle(hsAuto);
    s->SetTitle(u"标题");
    s->SetDirection(hdDownLeft);
    s->SetBackColor(0x80FFFF);
    s->GetFont()->SetName(u"Tahoma");
    s->GetFont()->SetSize(8);
    Hint->ActivateHintPos(u"one line", Middle, 0);
    EXPECT_FALSE(Hint->GetPlacement().Balloon);
    // The title is joined to the text as a first line of its own.
    EXPECT_EQ(Hint->GetCaption(), u"标题\r\none line");
    EXPECT_EQ(Hint->GetPlacement().Direction, hdDownLeft);
    const TSize t = Extent(u"标题"), l = Extent(u"one line");
    // Two lines but the plain margin of 8, not the balloon's 18: the choice of shape looks at the
    // hint's text before the title is added.
    EXPECT_EQ(Hint->GetPlacement().Body.Height(), t.cy + l.cy + 8);
    // The body is painted in the settings' colour.
    const TRect b = Hint->GetPlacement().Body;
    const TRect w = Hint->GetPlacement().Window;
    // Placement is in screen coordinates and the picture starts at the window's corner, so the
    // window's origin is subtracted. Three pixels in from the edges is past the border.
    EXPECT_EQ(Hint->GetPicture()->GetCanvas()->GetPixel(b.Left - w.Left + 3, b.Bottom - w.Top - 3) & 0xFFFFFF, 0x80FFFF);
    // The window's own direction, once set, wins over the settings.
    Hint->SetDirection(hdUpRight);
    Hint->ActivateHintPos(u"one line", Middle, 0);
    EXPECT_EQ(Hint->GetPlacement().Direction, hdUpRight);
}

TEST_F(HintTest, APlainHintIsItsWholeRectangleAndABalloonItsOutline) {
    // GetWindowRgn copies into a region that already exists, so an empty one is made first.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    Hint->ActivateHintPos(u"plain", Middle, 0);
    // ERROR would mean that the window has no region at all; the plain hint sets one too.
    ASSERT_NE(GetWindowRgn(Hint->GetHandle(), r), ERROR);
    const TRect pw = Hint->GetPlacement().Window;
    EXPECT_TRUE(PtInRegion(r, 0, 0));
    EXPECT_TRUE(PtInRegion(r, pw.Width() - 1, pw.Height() - 1));
    Hint->SetHintStyle(hsCariHint);
    Hint->SetDirection(hdDownRight);
    Hint->ActivateHintPos(u"balloon", Middle, 0);
    ASSERT_NE(GetWindowRgn(Hint->GetHandle(), r), ERROR);
    const TRect bw = Hint->GetPlacement().Window;
    const TRect body = Hint->GetPlacement().Body;
    EXPECT_FALSE(PtInRegion(r, 0, 0));                                   // beside the tail
    EXPECT_FALSE(PtInRegion(r, 0, body.Top - bw.Top));                   // the rounded corner
    // The tail takes the top 16 rows, so the body's centre is 8 rows below the window's centre.
    EXPECT_TRUE(PtInRegion(r, bw.Width() / 2, bw.Height() / 2 + 8));      // the body
    EXPECT_TRUE(PtInRegion(r, Hint->GetPlacement().Tail[1].X - bw.Left, 2));   // near the tip
    // The same text again gives the same window.
    HRGN again = CreateRectRgn(0, 0, 0, 0);
    Hint->ActivateHintPos(u"balloon", Middle, 0);
    GetWindowRgn(Hint->GetHandle(), again);
    EXPECT_TRUE(EqualRgn(r, again));
    EXPECT_EQ(Hint->GetPlacement().Window, bw);
    DeleteObject(r);
    DeleteObject(again);
}

TEST_F(HintTest, ATimedHintHidesAfterItsPauseOrAtAKeyThatStillArrives) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    form.Show();
    headless::Pump();
    int cancelled = 0, keys = 0;
    Hint->OnCancelHint = [&cancelled](TObject*) { ++cancelled; };
    form.SetKeyPreview(true);
    // With key preview on, the form sees the key before its focused control does, which makes it a
    // witness that the key was not swallowed.
    form.OnKeyDown = [&keys](TObject*, WORD&, TShiftState) { ++keys; };
    const TPoint p = headless::ClientToScreenPoint(form.GetHandle(), TPoint{50, 50});
    Hint->ActivateHintPos(u"timed", p, 500);
    EXPECT_TRUE(IsWindowVisible(Hint->GetHandle()));
    headless::Pump();   // the pause passes on the advanced clock
    EXPECT_FALSE(IsWindowVisible(Hint->GetHandle()));
    EXPECT_EQ(cancelled, 1);
    // A key during the pause ends it and still reaches the form.
    Hint->ActivateHintPos(u"timed", p, 60000);
    SetFocus(form.GetHandle());
    headless::PressKey('A');
    headless::Pump();
    EXPECT_FALSE(IsWindowVisible(Hint->GetHandle()));
    // Both ways of ending, by time and by key, raise OnCancelHint once.
    EXPECT_EQ(cancelled, 2);
    EXPECT_GE(keys, 1);
    // No pause: it stays until cancelled.
    Hint->ActivateHintPos(u"stays", p, 0);
    headless::Pump();
    EXPECT_TRUE(IsWindowVisible(Hint->GetHandle()));
    Hint->CancelHint();
    EXPECT_FALSE(IsWindowVisible(Hint->GetHandle()));
}

TEST_F(HintTest, BothShapesAreDrawnAsAPersonSeesThem) {
    const auto dir = std::filesystem::temp_directory_path() / "tarvex-hints";
    std::filesystem::create_directories(dir);
    Hint->ActivateHintPos(u"单元格提示", Middle, 0);
    headless::Pump();
    // The assertion covers the saving of the picture; the look itself is left to the eye.
    EXPECT_TRUE(headless::SaveScreenshot(Hint->GetHandle(), (dir / "plain.png").string()));
    Hint->SetDirection(hdDownRight);
    Hint->ActivateHintPos(u"气泡提示\r\n第二行文字", Middle, 0);
    headless::Pump();
    EXPECT_TRUE(headless::SaveScreenshot(Hint->GetHandle(), (dir / "balloon.png").string()));
    // The body is the info colour, bordered black.
    TCanvas* c = Hint->GetPicture()->GetCanvas();
    const TRect b = Hint->GetPlacement().Body, w = Hint->GetPlacement().Window;
    // Twenty columns in is clear of the rounded corner, and row 3 is below the black border that
    // row 0 shows.
    EXPECT_EQ(COLORREF(c->GetPixel(b.Left - w.Left + 20, b.Top - w.Top + 3)) & 0xFFFFFF, GetSysColor(COLOR_INFOBK) & 0xFFFFFF);
    EXPECT_EQ(c->GetPixel(b.Left - w.Left + 20, b.Top - w.Top), clBlack);
}

TEST_F(HintTest, ARyxHintOnTheMainFormMakesEveryControlsHintABalloon) {
    TRyxHint* settings = AddSettings();
    settings->SetHintStyle(hsCariHint);
    Main->SetBounds(0, 0, 300, 200);
    auto* panel = new TPanel(Main);
    panel->SetParent(Main);
    panel->SetBounds(20, 20, 120, 60);
    panel->SetHint(u"面板");
    panel->SetShowHint(true);
    Main->Show();
    headless::Pump();
    // The cast succeeds if the application built its hint window through the factory that now
    // yields the balloon class.
    auto* balloon = dynamic_cast<TCariHint*>(Application()->GetHintWindow());
    ASSERT_NE(balloon, nullptr) << "the application's hint window is the balloon";
    headless::MouseMove(panel->GetHandle(), TPoint{10, 10});
    headless::Pump();
    // The mouse move starts the application's hint pause; advancing the clock by that pause makes
    // it due, and the next pump shows the hint.
    AdvanceClock(Application()->GetHintPause());
    headless::Pump();
    EXPECT_EQ(balloon->GetCaption(), u"面板");
    EXPECT_TRUE(balloon->GetPlacement().Balloon);
    EXPECT_TRUE(IsWindowVisible(balloon->GetHandle()));
    Application()->CancelHint();
    EXPECT_FALSE(IsWindowVisible(balloon->GetHandle()));
    // Other tests get the plain hint window back.
    HintWindowClass() = [](TComponent* Owner) { return new THintWindow(Owner); };
    // Turning ShowHint off and on makes the application drop its hint window and build a new one
    // through the factory just restored.
    Application()->SetShowHint(false);
    Application()->SetShowHint(true);
}

}  // namespace
