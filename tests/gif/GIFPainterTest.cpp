// The animation painter on the manual clock: frame delays and speeds, loops, the jump of an
// OnAfterPaint handler, stopping in a long wait, synchronous play, errors, and a picture
// freed while it plays. These tests also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "gif/GIFFixture.h"
#include "gif/GIFImage.h"
#include "gif/GIFPainter.h"
#include "platform/user/Clock.h"
#include "platform/vcl/ThreadsFixture.h"

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Holds the manual clock for as long as it lives. The destructor first waits for the painter
// threads to go, while the clock is still manual, and only then gives the real clock back, so a
// thread never sees the clock change kind under it.
struct TManualClock {
    TManualClock() { SetManualClock(true); }
    ~TManualClock() {
        EXPECT_TRUE(RunUntilThreadsGone());
        SetManualClock(false);
    }
};

// Full-screen frames of one colour each, with their delays (in hundredths of a second).
std::unique_ptr<TGIFImage> Animation(const std::vector<TColor>& Colors, const std::vector<int>& Delays,
                                     int Loops = -1) {
    auto img = std::make_unique<TGIFImage>();
    // Colour i becomes entry i of the global table, and the pixels of frame i below are all set to
    // i, so each frame shows just its own colour.
    for (TColor c : Colors) img->GetColorMap()->Add(c);
    for (size_t i = 0; i < Colors.size(); ++i) {
        auto f = std::make_unique<TGIFSubImage>(img.get());
        f->SetWidth(4);
        f->SetHeight(4);
        std::fill(f->GetData(), f->GetData() + 16, uint8_t(i));
        // The loop block goes on the first frame only. With the default of -1 the picture has none
        // at all, which is not the same as a block with count 0.
        if (i == 0 && Loops >= 0) {
            auto l = std::make_unique<TGIFAppExtNSLoop>(f.get());
            l->SetLoops(Loops);
            f->GetExtensions()->Add(std::move(l));
        }
        auto g = std::make_unique<TGIFGraphicControlExtension>(f.get());
        // Delays is indexed by the colour's position, so it must have at least as many entries as
        // Colors.
        g->SetDelay(Delays[i]);
        f->GetExtensions()->Add(std::move(g));
        // The extensions were built with a pointer to this frame. Moving the unique_ptr hands over
        // ownership but leaves the frame at the same address, so those pointers stay good.
        img->Add(std::move(f));
    }
    return img;
}

class GIFPainterTest : public ::testing::Test {
protected:
    GIFPainterTest() {
        Target.SetPixelFormat(pf24bit);
        Target.SetSize(4, 4);
        Target.GetCanvas()->FillRect(TRect{0, 0, 4, 4});
    }
    // The mask keeps the three colour bytes, so the result can be compared with the cl constants
    // directly. One pixel is enough because every frame is of one colour.
    TColor Shown() { return Target.GetCanvas()->GetPixel(1, 1) & 0xFFFFFF; }
    // Starts an asynchronous painter and lets it paint its first frame.
    TGIFPainter* Play(TGIFImage& Img, TGIFDrawOptions Options = {goAsync, goAnimate, goLoop}) {
        TGIFPainter* p = Img.Paint(Target.GetCanvas(), TRect{0, 0, 4, 4}, Options);
        EXPECT_TRUE(RunUntilThreadsRest());
        return p;
    }
    // The assertion only leaves this helper: the test that called it goes on with its next line.
    void Advance(uint64_t Ms) {
        AdvanceClock(Ms);
        ASSERT_TRUE(RunUntilThreadsRest());
    }
    // Must be called before Play, as the start event comes with the first frame. An entry is the
    // event's name and the active image at that moment, such as "loop 0". The handlers keep What
    // as a bare pointer, which holds because the names are string literals.
    void Log(TGIFImage& Img) {
        auto note = [this](const char* What) {
            return [this, What](TObject* Sender) {
                Events.push_back(std::string(What) + " " +
                                 std::to_string(static_cast<TGIFPainter*>(Sender)->GetActiveImage()));
            };
        };
        Img.OnStartPaint = note("start");
        Img.OnLoop = note("loop");
        Img.OnEndPaint = note("end");
    }

    // Declared first, so the clock is manual before anything else is built, and destroyed last.
    // The pictures are locals of the test bodies and are already freed when its destructor waits
    // for the threads.
    TManualClock Clock;
    TBitmap Target;
    std::vector<std::string> Events;
};

TEST_F(GIFPainterTest, FramesChangeAfterTheirDelaysScaledBySpeed) {
    struct TCase {
        int Speed;
        uint64_t First, Second;
    };
    // A delay unit lasts 12 ms at speed 100 and scales with 100 / speed. Ten units take 120 ms at
    // 100, 60 ms at 200 and 240 ms at 50; the twenty units of the second frame take twice that.
    for (const TCase& c : {TCase{100, 120, 240}, {200, 60, 120}, {50, 240, 480}}) {
        auto img = Animation({clRed, clLime, clBlue}, {10, 20, 30});
        img->SetAnimationSpeed(c.Speed);
        Play(*img);
        EXPECT_EQ(Shown(), clRed) << c.Speed;
        // One millisecond short of the delay must change nothing and the next one must bring the
        // frame, so both a late and an early change are caught.
        Advance(c.First - 1);
        EXPECT_EQ(Shown(), clRed) << c.Speed;
        Advance(1);
        EXPECT_EQ(Shown(), clLime) << c.Speed;
        Advance(c.Second - 1);
        EXPECT_EQ(Shown(), clLime) << c.Speed;
        Advance(1);
        EXPECT_EQ(Shown(), clBlue) << c.Speed;
        // All cases draw on the same Target, so this painter has to be stopped before the next one
        // starts.
        img->PaintStop();
    }
}

TEST_F(GIFPainterTest, NoDelayIsTheDefaultAndShortDelaysAreRaised) {
    auto img = Animation({clRed, clLime, clBlue}, {0, 1, 0});
    // A delay of 0 is played like 10 units, 119 + 1 = 120 ms, and a delay of 1 is raised to 3
    // units, 35 + 1 = 36 ms.
    Play(*img);
    Advance(119);
    EXPECT_EQ(Shown(), clRed);
    Advance(1);   // 10 units of 12 ms
    EXPECT_EQ(Shown(), clLime);
    Advance(35);
    EXPECT_EQ(Shown(), clLime);
    Advance(1);   // 3 units
    EXPECT_EQ(Shown(), clBlue);
    img->PaintStop();
}

TEST_F(GIFPainterTest, LoopCountGivesThatManyPasses) {
    auto img = Animation({clRed, clLime}, {10, 10}, 3);
    Log(*img);
    Play(*img);
    // A pass of two frames takes 240 ms, so three take 720 ms and the 1200 ms given here are more
    // than enough. OnLoop comes between passes, hence twice for three of them, and at the end no
    // image is active, hence -1.
    for (int i = 0; i < 10; ++i) Advance(120);
    EXPECT_EQ(Events, (std::vector<std::string>{"start 0", "loop 0", "loop 0", "end -1"}));
    // Nobody called PaintStop: the thread has ended by itself after its last pass.
    EXPECT_EQ(RegisteredWorkers(), 0);
}

TEST_F(GIFPainterTest, WithoutLoopOptionOnePassAndContinuouslyForEver) {
    auto once = Animation({clRed, clLime}, {10, 10}, 3);
    Log(*once);
    // The file asks for three passes, but without goLoop its loop block is ignored: after 480 ms,
    // time for two passes, there has been no loop event.
    Play(*once, {goAsync, goAnimate});
    for (int i = 0; i < 4; ++i) Advance(120);
    EXPECT_EQ(Events, (std::vector<std::string>{"start 0", "end -1"}));
    Events.clear();
    auto ever = Animation({clRed, clLime}, {10, 10}, 3);
    Log(*ever);
    // Continuous looping overrides the block's count of 3. Twenty steps of 120 ms are 2400 ms, and
    // with 240 ms a pass that makes ten new passes.
    Play(*ever, {goAsync, goAnimate, goLoop, goLoopContinously});
    for (int i = 0; i < 20; ++i) Advance(120);
    // A pass starts right after the last frame of the one before: ten in 2.4 seconds.
    EXPECT_EQ(std::count(Events.begin(), Events.end(), std::string("loop 0")), 10);
    ever->PaintStop();
    // A stopped painter reports no end.
    EXPECT_EQ(Events.back(), "loop 0");
}

TEST_F(GIFPainterTest, AnAfterPaintHandlerMayJumpWithoutANewPass) {
    auto img = Animation({clRed, clLime, clBlue}, {10, 10, 10});
    Log(*img);
    std::vector<int> painted;
    img->OnAfterPaint = [&](TObject* Sender) {
        auto* p = static_cast<TGIFPainter*>(Sender);
        painted.push_back(p->GetActiveImage());
        // After the last frame the handler sends the painter back to frame 0. This is a jump and
        // no new pass, so it works without goLoop and neither a loop nor an end event is logged.
        if (p->GetActiveImage() == 2) p->SetActiveImage(0);
    };
    Play(*img, {goAsync, goAnimate});
    for (int i = 0; i < 5; ++i) Advance(120);
    // Frame 0 is painted by Play and five more by the five steps.
    EXPECT_EQ(painted, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(Events, (std::vector<std::string>{"start 0"}));
    // The handler has just jumped again, so the painter is still playing. It writes to a local
    // vector and has to be stopped before the test returns.
    img->PaintStop();
}

TEST_F(GIFPainterTest, StopEndsATenSecondWaitAtOnce) {
    // 834 units of 12 ms are 10008 ms.
    auto img = Animation({clRed, clLime}, {834, 10});
    Play(*img);
    EXPECT_EQ(RegisteredWorkers(), 1);
    img->PaintStop();
    // The clock is not advanced after the stop, so the thread can only go if the stop itself
    // breaks the wait.
    EXPECT_TRUE(RunUntilThreadsGone());
    // The list of painters is shared with their threads and is read under its lock. The lock is
    // declared after the picture and so is released before the picture is freed.
    TThreadListLock lock(img->GetPainters());
    EXPECT_TRUE(lock.Items().empty());
    EXPECT_EQ(Shown(), clRed);
}

TEST_F(GIFPainterTest, SpeedZeroWaitsUntilTheSpeedChanges) {
    auto img = Animation({clRed, clLime}, {10, 10});
    img->SetAnimationSpeed(0);
    TGIFPainter* p = Play(*img);
    // At speed 0 a frame has no end: even 100 seconds leave the first one on screen.
    Advance(100000);
    EXPECT_EQ(Shown(), clRed);
    // The speed is set on the running painter, not on the picture. The 120 ms due at speed 100
    // have long passed, so no further Advance is needed.
    p->SetAnimationSpeed(100);   // the wait ends and the frame comes at once
    ASSERT_TRUE(RunUntilThreadsRest());
    EXPECT_EQ(Shown(), clLime);
    img->PaintStop();
}

TEST_F(GIFPainterTest, SynchronousPainterPlaysInsideTheCall) {
    auto img = Animation({clRed, clLime, clBlue}, {10, 20, 5000});
    Log(*img);
    const uint64_t before = ClockMs();
    // Without goAsync the call returns only when the animation is over, and there is no painter
    // left to return. Nothing here advances the clock, so the painter's own waits must move it.
    EXPECT_EQ(img->Paint(Target.GetCanvas(), TRect{0, 0, 4, 4}, {goAnimate}), nullptr);
    EXPECT_EQ(Shown(), clBlue);
    // One unit before the first frame, then the first two delays (the last one ends it).
    EXPECT_EQ(ClockMs() - before, uint64_t(12 + 120 + 240));
    EXPECT_EQ(Events, (std::vector<std::string>{"start 0", "end -1"}));
    TThreadListLock lock(img->GetPainters());
    EXPECT_TRUE(lock.Items().empty());
}

TEST_F(GIFPainterTest, AnErrorOfThePainterReachesTheWarningHandler) {
    auto img = Animation({clRed, clLime}, {10, 10});
    Log(*img);
    std::vector<std::pair<TGIFSeverity, std::string>> warnings;
    img->OnWarning = [&](TObject*, TGIFSeverity S, const AnsiString& M) { warnings.push_back({S, M}); };
    // Thrown while a frame is painted, after the start event. The exception must not leave the
    // painter: it comes out as one warning of severity gsError with the same text, and the painter
    // ends without an end event.
    img->OnPaint = [](TObject*) { throw Exception("paint failed"); };
    Play(*img);
    // The warnings are read only once the thread has gone, so the vector needs no lock.
    ASSERT_TRUE(RunUntilThreadsGone());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].first, gsError);
    EXPECT_EQ(warnings[0].second, "paint failed");
    EXPECT_EQ(Events, (std::vector<std::string>{"start 0"}));
}

TEST_F(GIFPainterTest, FreeingThePictureLetsItsPaintersEnd) {
    auto img = Animation({clRed, clLime}, {10, 10});
    Play(*img);
    // A second painter on the same picture runs beside the first, as the two workers below show.
    Play(*img, {goAsync, goAnimate, goLoop, goLoopContinously});
    EXPECT_EQ(RegisteredWorkers(), 2);
    // No PaintStop and no further time: freeing the picture alone has to get both painters out of
    // their waits.
    img.reset();
    EXPECT_TRUE(RunUntilThreadsGone());
}

TEST_F(GIFPainterTest, APictureFreedByAHandlerDuringSynchronousPlayIsLeftAlone) {
    // Released from its unique_ptr because the window procedure below deletes it; a second owner
    // would free it twice.
    auto* img = Animation({clRed, clLime, clBlue}, {10, 10, 10}).release();
    HWND w = AllocateHWnd(nullptr);
    // Static, as a window procedure is a plain function pointer and its lambda can capture
    // nothing.
    static TGIFImage* victim = nullptr;
    victim = img;
    SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND H, UINT M, WPARAM P, LPARAM L) -> LRESULT {
                         if (M == WM_USER + 5) {
                             delete victim;
                             victim = nullptr;
                             return 0;
                         }
                         return DefWindowProc(H, M, P, L);
                     }));
    img->OnAfterPaint = [w](TObject* Sender) {
        // PostMessage only queues the message, so the picture is not deleted inside its own
        // handler but later, when the waiting painter takes messages.
        if (static_cast<TGIFPainter*>(Sender)->GetActiveImage() == 1) PostMessage(w, WM_USER + 5, 0, 0);
    };
    // The picture draws itself through its holder's canvas call; the message that frees
    // it is taken while the painter waits.
    img->SetDrawOptions({goAnimate, goTransparent});
    img->Draw(Target.GetCanvas(), TRect{0, 0, 4, 4});
    // From here img points to freed memory, so only victim may be looked at.
    EXPECT_EQ(victim, nullptr);
    DeallocateHWnd(w);
}

TEST_F(GIFPainterTest, DrawStartsOnePainterAndRepaintsFromItsBitmap) {
    auto img = Animation({clRed, clLime, clBlue}, {10, 10, 10});
    std::atomic<int> changes{0};
    img->OnChange = [&](TObject*) { ++changes; };
    img->Draw(Target.GetCanvas(), TRect{0, 0, 4, 4});
    // Draw paints the first frame itself: the threads have not been run to rest yet.
    EXPECT_EQ(Shown(), clRed);
    ASSERT_TRUE(RunUntilThreadsRest());
    ASSERT_NE(img->GetDrawPainter(), nullptr);
    TGIFPainter* first = img->GetDrawPainter();
    img->Draw(Target.GetCanvas(), TRect{0, 0, 4, 4});
    EXPECT_EQ(img->GetDrawPainter(), first);
    // Taken after the second Draw, so that only changes made while the clock advances can raise
    // the count.
    const int before = changes;
    Advance(120);
    EXPECT_GT(changes, before);   // the painter's bitmap changed: the holder repaints
    img->Draw(Target.GetCanvas(), TRect{0, 0, 4, 4});
    EXPECT_EQ(Shown(), clLime);
    img->PaintStop();
    EXPECT_EQ(img->GetDrawPainter(), nullptr);
}

TEST_F(GIFPainterTest, OneFramePictureIsNeverAnimated) {
    auto img = Animation({clRed}, {10});
    // The animation options are ignored with a single frame: it is drawn within the call, with no
    // painter and no thread.
    EXPECT_EQ(img->Paint(Target.GetCanvas(), TRect{0, 0, 4, 4}, {goAsync, goAnimate}), nullptr);
    EXPECT_EQ(Shown(), clRed);
    EXPECT_EQ(RegisteredWorkers(), 0);
}

TEST_F(GIFPainterTest, AFrameOnTheGlobalTableKeepsItsColoursAfterThePicturesBitmapWasTaken) {
    // The first frame (index 0) brings its own table (yellow), the second (index 1) is on the
    // global one (blue); taking the picture's bitmap caches the first frame's palette.
    auto made = Animation({clBlack, clBlue}, {10, 10});
    TGIFSubImage* first = made->GetImages()->GetImage(0);
    first->GetColorMap()->Add(clYellow);
    // Entry 1 is the trap. The second frame's pixels are all 1, which is blue in the global table
    // but red in this one, so a frame painted with the wrong palette shows red.
    first->GetColorMap()->Add(clRed);
    // Every case loads these bytes into a new picture, so no cached palette or bitmap carries over
    // from the case before.
    const Bytes file = SaveBytes(*made);
    struct TCase {
        const char* Name;
        std::function<void(TGIFImage&)> Show;
    };
    const std::vector<TCase> cases = {
        {"frame drawn", [&](TGIFImage& Img) {
             Img.GetImages()->GetImage(1)->Draw(Target.GetCanvas(), TRect{0, 0, 4, 4}, false, false);
         }},
        {"played", [&](TGIFImage& Img) { Img.Paint(Target.GetCanvas(), TRect{0, 0, 4, 4}, {goAnimate}); }},
    };
    for (const TCase& c : cases) {
        TGIFImage img;
        LoadBytes(img, file);
        // The two counts make sure the file kept the setting: a table of its own for the first
        // frame and none for the second.
        ASSERT_EQ(img.GetImages()->GetImage(0)->GetColorMap()->GetCount(), 2) << c.Name;
        ASSERT_EQ(img.GetImages()->GetImage(1)->GetColorMap()->GetCount(), 0) << c.Name;
        // This must come before Show, since taking the bitmap is what caches the first frame's
        // palette.
        ASSERT_NE(img.GetBitmap(), nullptr) << c.Name;
        EXPECT_EQ(img.GetBitmap()->GetCanvas()->GetPixel(1, 1) & 0xFFFFFF, clYellow) << c.Name;
        c.Show(img);
        EXPECT_EQ(Shown(), clBlue) << c.Name;
    }
}

TEST_F(GIFPainterTest, PauseHoldsThePaintersAndResumeLetsThemGoOn) {
    auto img = Animation({clRed, clLime, clBlue}, {10, 10, 10});
    Play(*img);
    img->PaintPause();
    // The clock runs on while the painter is held. The first frame's 120 ms are over by 880 ms,
    // and half of that, 440 ms, is more than the 120 ms of the second frame.
    Advance(1000);
    EXPECT_EQ(Shown(), clRed);
    img->PaintResume();
    ASSERT_TRUE(RunUntilThreadsRest());
    // The wait was long over: the next frame comes at once, and half of the time beyond
    // its wait is taken off the one after, which leaves none: the last frame follows.
    EXPECT_EQ(Shown(), clBlue);
    img->PaintStop();
}

}  // namespace
