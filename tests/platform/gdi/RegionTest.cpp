// Regions as rectangle lists: combining, hit tests and comparisons.
#include <algorithm>

#include "GdiTestUtil.h"
#include "platform/gdi/Region.h"

using namespace tarvex;
using namespace tarvex::test;

TEST(Regions, CombineModes) {
    // The squares of 100 pixels share a 5 x 5 corner, which gives the areas: 25 for AND, 100 + 100
    // - 25 = 175 for OR, 150 for XOR, 75 for DIFF. The empty d is needed because CombineRgn writes
    // into an existing region.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int Mode, Kind, Area;
        POINT In, Out;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, 25, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, 175, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, 150, {2, 2}, {7, 7}},
        {RGN_DIFF, COMPLEXREGION, 75, {2, 7}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, 100, {9, 9}, {10, 10}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(CombineRgn(d, a, b, k.Mode), k.Kind) << k.Mode;
        int area = 0;
        // Adding up the areas works only if the rectangles of a region do not overlap, so the sum
        // checks that as well.
        for (const TRect& r : GetRegionRects(d)) area += r.Width() * r.Height();
        EXPECT_EQ(area, k.Area) << k.Mode;
        EXPECT_TRUE(PtInRegion(d, k.In.X, k.In.Y)) << k.Mode;
        // Right and bottom edges lie outside: the copy of a holds (9, 9) but not (10, 10).
        EXPECT_FALSE(PtInRegion(d, k.Out.X, k.Out.Y)) << k.Mode;
    }
    EXPECT_EQ(CombineRgn(d, a, a, RGN_DIFF), NULLREGION);
    // A missing second source is an error for AND; RGN_COPY is the mode that needs just the first.
    EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_AND), ERROR);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
}

TEST(Regions, EqualityIgnoresHowTheAreaWasBuilt) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN left = CreateRectRgn(0, 0, 5, 10), right = CreateRectRgn(5, 0, 10, 10), u = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(u, left, right, RGN_OR);
    EXPECT_TRUE(EqualRgn(a, u));
    // The two halves touch at x = 5 and must be merged into one rectangle, not kept as two.
    EXPECT_EQ(GetRegionRects(u).size(), 1u);
    RECT box;
    EXPECT_EQ(OffsetRgn(u, 3, -2), SIMPLEREGION);
    EXPECT_EQ(GetRgnBox(u, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{3, -2, 13, 8}));
    EXPECT_FALSE(EqualRgn(a, u));
    // The box ends before x = 13 and y = 8, so the probe shares the single pixel (12, 7) with it.
    RECT probe{12, 7, 20, 20};
    EXPECT_TRUE(RectInRegion(u, &probe));
    // Swapped corners are normalised.
    HRGN sw = CreateRectRgn(10, 10, 0, 0);
    EXPECT_TRUE(EqualRgn(a, sw));
    for (HRGN r : {a, left, right, u, sw}) DeleteObject(r);
}

// Rectangles in any order, overlapping or apart, make the region of their union.
TEST(Regions, RectangleListsMakeTheirUnion) {
    std::vector<TRect> rects;
    // A fixed seed gives the same list on each run, so a failure can be repeated. The product
    // wraps modulo 2^32 by design, and the upper bits are used because the low ones of such a
    // generator repeat quickly.
    uint32_t seed = 7;
    auto next = [&seed](int N) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(N));
    };
    for (int i = 0; i < 80; ++i) {
        const int l = next(60), t = next(60);
        // The added 1 keeps sides between 1 and 20, so no random rectangle is empty.
        rects.push_back({l, t, l + 1 + next(20), t + 1 + next(20)});
    }
    rects.push_back({5, 5, 5, 30});   // empty: adds nothing
    // The reference result is built one rectangle at a time; FromRects has to match it in the
    // given order and reversed.
    TRegion u;
    for (const TRect& r : rects)
        if (!r.IsEmpty()) u = TRegion::Combine(u, TRegion(r), TRegion::opOr);
    EXPECT_TRUE(TRegion::FromRects(rects) == u);
    std::reverse(rects.begin(), rects.end());
    EXPECT_TRUE(TRegion::FromRects(rects) == u);
}

TEST(Regions, EllipseAndPolygonRegions) {
    HRGN e = CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_TRUE(PtInRegion(e, 10, 5));
    EXPECT_FALSE(PtInRegion(e, 0, 0));
    // (19, 9) is the last pixel inside the bounding box, yet the curve cuts that corner off too.
    EXPECT_FALSE(PtInRegion(e, 19, 9));
    POINT tri[3] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN p = CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(p, 1, 1));
    // The slanted side runs along x + y = 10, and 8 + 8 is beyond it.
    EXPECT_FALSE(PtInRegion(p, 8, 8));
    DeleteObject(e);
    DeleteObject(p);
}

TEST(Regions, FillFrameAndPaint) {
    TCanvasDC c(20, 20);
    HRGN r = CreateRectRgn(2, 2, 12, 12);
    HBRUSH red = CreateSolidBrush(kRed);
    FillRgn(c.DC, r, red);
    EXPECT_EQ(c.Count(kRed), 100);
    c.Clear(kWhite);
    // The width 2 applies to the upright edges, columns 2 and 3, and the height 1 to the level
    // ones, row 2 alone.
    FrameRgn(c.DC, r, red, 2, 1);
    EXPECT_EQ(c.At(2, 5), kRed);
    EXPECT_EQ(c.At(3, 5), kRed);
    EXPECT_EQ(c.At(4, 5), kWhite);
    EXPECT_EQ(c.At(5, 2), kRed);
    EXPECT_EQ(c.At(5, 3), kWhite);
    InvertRgn(c.DC, r);
    // The inside of the frame was still white, so inverting turns it black.
    EXPECT_EQ(c.At(5, 5), kBlack);
    DeleteObject(r);
    DeleteObject(red);
}

TEST(Paths, ColumnRunsBecomeARegion) {
    TCanvasDC c(10, 10);
    BeginPath(c.DC);
    // Column 2, rows 1 .. 4, as a closed figure of lines; column 3 rows 2 .. 5 as a rectangle.
    MoveToEx(c.DC, 2, 1, nullptr);
    LineTo(c.DC, 2, 5);
    LineTo(c.DC, 3, 5);
    LineTo(c.DC, 3, 1);
    CloseFigure(c.DC);
    Rectangle(c.DC, 3, 2, 4, 6);
    EndPath(c.DC);
    EXPECT_EQ(c.Count(kBlack), 0);  // nothing was drawn
    HRGN r = PathToRegion(c.DC);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(PtInRegion(r, 2, 1));
    EXPECT_TRUE(PtInRegion(r, 2, 4));
    EXPECT_FALSE(PtInRegion(r, 2, 5));
    EXPECT_TRUE(PtInRegion(r, 3, 5));
    EXPECT_FALSE(PtInRegion(r, 3, 1));
    EXPECT_FALSE(PtInRegion(r, 4, 3));
    int area = 0;
    for (const TRect& x : GetRegionRects(r)) area += x.Width() * x.Height();
    // Four pixels in column 2 and four in column 3; the figures touch without overlapping.
    EXPECT_EQ(area, 8);
    DeleteObject(r);
    EXPECT_EQ(PathToRegion(c.DC), nullptr);  // the path is used up
    // After the path, drawing draws again.
    MoveToEx(c.DC, 0, 0, nullptr);
    LineTo(c.DC, 5, 0);
    // LineTo leaves out its end point, so x = 0 to 4 are drawn.
    EXPECT_EQ(c.Count(kBlack), 5);
}
