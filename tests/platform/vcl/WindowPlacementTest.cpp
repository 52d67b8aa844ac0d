// A new window kept on the work area and clear of the window the user works in: beside it
// where there is room, else where it covers the least of it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/WindowPlacement.h"

using namespace tarvex;

namespace {

TEST(WindowPlacement, KeptOnTheWorkArea) {
    const TRect work = Rect(0, 0, 1600, 860);
    struct TCase {
        TRect Wanted, Want;
    };
    const TCase cases[] = {
        {Bounds(100, 100, 200, 300), Bounds(100, 100, 200, 300)},
        {Bounds(-50, -20, 200, 300), Bounds(0, 0, 200, 300)},
        {Bounds(1500, 700, 200, 300), Bounds(1400, 560, 200, 300)},
        {Bounds(300, 200, 2000, 1000), Bounds(0, 0, 2000, 1000)},   // larger than the area: its corner on it
        {Bounds(-5000, 90000, 10, 10), Bounds(0, 850, 10, 10)},
    };
    for (const TCase& c : cases) EXPECT_EQ(KeepInWorkArea(c.Wanted, work), c.Want) << c.Wanted.Left << "," << c.Wanted.Top;
}

TEST(WindowPlacement, ClearOfTheOtherWindowNearestWhereItWasWanted) {
    const TRect work = Rect(0, 0, 1600, 860);
    const TRect designer = Bounds(410, 160, 780, 540);
    struct TCase {
        const char* What;
        TRect Wanted, Avoid, Want;
    };
    const TCase cases[] = {
        {"already clear", Bounds(1190, 210, 235, 370), designer, Bounds(1190, 210, 235, 370)},
        {"over its left part: moved to its left", Bounds(485, 100, 235, 370), designer, Bounds(175, 100, 235, 370)},
        {"over its right part: moved to its right", Bounds(1000, 100, 235, 370), designer, Bounds(1190, 100, 235, 370)},
        {"past the screen: back on it, beside", Bounds(1500, 210, 235, 370), Bounds(800, 160, 780, 540),
         Bounds(565, 210, 235, 370)},
        {"no room beside: below", Bounds(100, 100, 300, 200), Bounds(0, 0, 1500, 500), Bounds(100, 500, 300, 200)},
        {"no room beside or below: above", Bounds(100, 700, 300, 200), Bounds(0, 400, 1500, 460),
         Bounds(100, 200, 300, 200)},
        // The ledger's corner under the viewer at the bottom right: the nearer way out.
        {"a corner under it: the shorter move", Bounds(600, 300, 736, 574), Bounds(1315, 661, 285, 199),
         Bounds(579, 286, 736, 574)},
        // No place clears it: the screen's right edge, covering the least.
        {"nowhere clear", Bounds(1500, 100, 235, 370), Bounds(0, 0, 1500, 860), Bounds(1365, 100, 235, 370)},
    };
    for (const TCase& c : cases) EXPECT_EQ(PlaceClearOf(c.Wanted, c.Avoid, work), c.Want) << c.What;
}

// Beside the windows already placed: where the work area has room, overlapping none (the
// highest free place right of or under one of them, then the leftmost); else covering the
// least of them.
TEST(WindowPlacement, BesideTheOthersWhereTheScreenHasRoom) {
    const TRect invoice = Bounds(20, 20, 700, 500), viewer = Bounds(1000, 800, 280, 224);
    struct TCase {
        const char* What;
        TRect Work;
        std::vector<TRect> Placed;
        Integer Width, Height;
        TRect Want;
    };
    const TCase cases[] = {
        {"right of it", Rect(0, 0, 1600, 900), {invoice}, 600, 400, Bounds(732, 20, 600, 400)},
        {"too wide for beside: under it", Rect(0, 0, 1280, 1024), {invoice}, 600, 400, Bounds(20, 532, 600, 400)},
        {"the third beside the second", Rect(0, 0, 1280, 1024), {invoice, Bounds(20, 532, 500, 400)}, 600, 300,
         Bounds(532, 532, 600, 300)},
        {"clear of a window in the corner", Rect(0, 0, 1280, 1024), {invoice, viewer}, 400, 450, Bounds(732, 20, 400, 450)},
        // No room: against the screen's right edge, over the least of the other.
        {"nowhere free", Rect(0, 0, 1280, 1024), {Bounds(20, 20, 775, 740)}, 768, 461, Bounds(512, 20, 768, 461)},
    };
    for (const TCase& c : cases) EXPECT_EQ(PlaceBesideOthers(c.Width, c.Height, c.Placed, c.Work, 12), c.Want) << c.What;
}

}  // namespace
