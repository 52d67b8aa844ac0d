// What the rich edit window shows, probed where the engine itself places the characters.
#include "RichEditFixture.h"

namespace tarvex {
namespace {

using Paint = test::RichEditTest;

// The margins accept slightly blended pixels, but an even mix of red and white, about (255, 128,
// 128), is not counted.
bool IsRed(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 110 && GetBValue(c) < 110; }
bool IsDark(COLORREF c) { return GetRValue(c) < 110 && GetGValue(c) < 110 && GetBValue(c) < 110; }

// Counts the matching pixels; the right and bottom edges are excluded, so neighbouring rectangles
// share no pixel.
int CountIn(HWND W, TRect R, bool (*Pred)(COLORREF)) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) n += Pred(GetWindowPixel(W, TPoint{x, y}));
    return n;
}

TEST_F(Paint, ARedRunShowsRedBetweenItsCharacterPositions) {
    SetText("plain RED plain");
    Select(6, 9);
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_COLOR | CFM_SIZE;
    cf.crTextColor = RGB(255, 0, 0);
    // In twips: 360 is 18 points, or 24 pixels at 96 dpi, the height of the band probed below.
    cf.yHeight = 360;
    Send(EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
    // Moves the selection off the run, since a highlighted run would not show its own colours.
    Select(0, 0);
    ProcessPendingMessages();
    TPoint a = PosOf(6), b = PosOf(9), next = PosOf(10);
    TPoint line2 = PosOf(0);
    int h = 24;
    EXPECT_GT(CountIn(FEdit, TRect{a.X, a.Y, b.X, a.Y + h}, IsRed), 20);
    // The left band stops a pixel short of the run, and the right one starts after the following
    // space, leaving room for glyph edges that spill over.
    EXPECT_EQ(CountIn(FEdit, TRect{line2.X, a.Y, a.X - 1, a.Y + h}, IsRed), 0);
    EXPECT_EQ(CountIn(FEdit, TRect{next.X, a.Y, next.X + 60, a.Y + h}, IsRed), 0);
}

TEST_F(Paint, HighlightFillsBehindItsRun) {
    SetText("no yes no");
    Select(3, 6);
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_BACKCOLOR;
    cf.crBackColor = RGB(255, 255, 0);
    Send(EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
    Select(0, 0);
    ProcessPendingMessages();
    TPoint a = PosOf(3), b = PosOf(6);
    // One pixel below the top of the line is above the small letters, so the probe meets the
    // background and not a glyph.
    EXPECT_EQ(GetWindowPixel(FEdit, TPoint{(a.X + b.X) / 2, a.Y + 1}), RGB(255, 255, 0));
    TPoint z = PosOf(1);
    EXPECT_EQ(GetWindowPixel(FEdit, TPoint{z.X, z.Y + 1}), RGB(255, 255, 255));
}

TEST_F(Paint, ABulletIsDrawnInTheIndent) {
    SetText("first\rsecond");
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof(pf);
    pf.dwMask = PFM_NUMBERING | PFM_OFFSET;
    pf.wNumbering = PFN_BULLET;
    pf.dxOffset = 360;   // 24 pixels
    // Only the first paragraph gets the bullet; the second stays at the margin and serves as the
    // reference for the indent.
    Select(0, 0);
    Send(EM_SETPARAFORMAT, 0, LPARAM(&pf));
    ProcessPendingMessages();
    TPoint text = PosOf(0), other = PosOf(6);
    // 360 twips at 15 to the pixel give the 24 pixels by which the first line is moved in.
    EXPECT_EQ(text.X - other.X, 24);
    // The bullet is in the indent; between it and the text there is nothing.
    EXPECT_GT(CountIn(FEdit, TRect{other.X, text.Y, other.X + 12, text.Y + 14}, IsDark), 3);
    EXPECT_EQ(CountIn(FEdit, TRect{other.X + 13, text.Y, text.X - 1, text.Y + 14}, IsDark), 0);
}

TEST_F(Paint, ASelectionShowsInvertedWhileFocused) {
    SetText("select me");
    Focus();
    Select(0, 6);
    ProcessPendingMessages();
    TPoint a = PosOf(0), b = PosOf(6);
    // The band is 12 rows high, so width times 6 is half its area. A highlight makes more than
    // half dark, while letters on white stay below that.
    EXPECT_GT(CountIn(FEdit, TRect{a.X, a.Y, b.X, a.Y + 12}, IsDark), (b.X - a.X) * 6);
    // With the focus gone the highlight must go too, although the selection was not changed.
    SetFocus(FHost);
    ProcessPendingMessages();
    EXPECT_LT(CountIn(FEdit, TRect{a.X, a.Y, b.X, a.Y + 12}, IsDark), (b.X - a.X) * 6);
}

}  // namespace
}  // namespace tarvex
