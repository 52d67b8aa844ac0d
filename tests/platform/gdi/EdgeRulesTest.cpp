// The pixel conventions callers draw by: excluded right/bottom edges and end pixels, styled
// pens and their gaps, hatch alignment, self-inverting XOR, clipping and origins.
#include "GdiTestUtil.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {


}  // namespace

// Draws lines, rectangles, hatches and regions on a small white canvas and checks the exact pixels
// that result, by probing single points and by counting a colour. A count over the whole canvas
// also catches stray pixels that no probe looks at. Canvases start white with a DC of their own,
// so no test depends on another. Pixels are read through the same DC that draws, so its origin and
// clip affect the reading too, and the tests put them back before counting the whole canvas.
// Selected pens and brushes are swapped out of the DC before they are deleted.
TEST(EdgeRules, FillRectExcludesRightAndBottomAndSkipsEmptyOnes) {
    TCanvasDC c;
    HBRUSH red = CreateSolidBrush(kRed);
    RECT r{10, 10, 20, 15};
    FillRect(c.DC, &r, red);
    EXPECT_EQ(c.At(10, 10), kRed);
    EXPECT_EQ(c.At(19, 14), kRed);
    EXPECT_EQ(c.At(20, 14), kWhite);
    EXPECT_EQ(c.At(19, 15), kWhite);
    EXPECT_EQ(c.Count(kRed), 50);
    // Left beyond right, top beyond bottom, and zero width. FillRect does not swap reversed edges,
    // which would paint a second block and raise the count above 50.
    for (RECT bad : {RECT{30, 30, 20, 40}, RECT{30, 30, 40, 20}, RECT{30, 30, 30, 40}}) {
        FillRect(c.DC, &bad, red);
        EXPECT_EQ(c.Count(kRed), 50);
    }
    DeleteObject(red);
}

TEST(EdgeRules, RectangleBorderStopsOnePixelShortOfRightAndBottom) {
    TCanvasDC c;
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = CreateSolidBrush(kBlue);
    HGDIOBJ op = SelectObject(c.DC, pen), ob = SelectObject(c.DC, brush);
    Rectangle(c.DC, 10, 10, 20, 16);
    for (int x = 10; x < 20; ++x) {
        EXPECT_EQ(c.At(x, 10), kRed) << x;
        EXPECT_EQ(c.At(x, 15), kRed) << x;
    }
    for (int y = 10; y < 16; ++y) {
        EXPECT_EQ(c.At(10, y), kRed) << y;
        EXPECT_EQ(c.At(19, y), kRed) << y;
    }
    EXPECT_EQ(c.At(20, 12), kWhite);
    EXPECT_EQ(c.At(12, 16), kWhite);
    // The border takes columns 10 and 19 and rows 10 and 15, which leaves columns 11 to 18 and
    // rows 11 to 14 for the brush.
    EXPECT_EQ(c.Count(kBlue), 8 * 4);
    // Without a pen the fill covers one pixel less on the right and at the bottom.
    c.Clear(kWhite);
    SelectObject(c.DC, GetStockObject(NULL_PEN));
    Rectangle(c.DC, 10, 10, 20, 16);
    EXPECT_EQ(c.Count(kBlue), 9 * 5);
    EXPECT_EQ(c.At(18, 14), kBlue);
    EXPECT_EQ(c.At(19, 14), kWhite);
    SelectObject(c.DC, op);
    SelectObject(c.DC, ob);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(EdgeRules, LineToDrawsItsStartAndNeverItsEndInEveryDirection) {
    const int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (auto& d : dirs) {
        // A new canvas for each direction, so the count of 10 below belongs to one line alone.
        TCanvasDC c;
        HPEN pen = CreatePen(PS_SOLID, 0, kBlack);
        HGDIOBJ old = SelectObject(c.DC, pen);
        MoveToEx(c.DC, 32, 32, nullptr);
        LineTo(c.DC, 32 + 10 * d[0], 32 + 10 * d[1]);
        EXPECT_EQ(c.At(32, 32), kBlack) << d[0] << "," << d[1];
        EXPECT_EQ(c.At(32 + 9 * d[0], 32 + 9 * d[1]), kBlack) << d[0] << "," << d[1];
        EXPECT_EQ(c.At(32 + 10 * d[0], 32 + 10 * d[1]), kWhite) << d[0] << "," << d[1];
        EXPECT_EQ(c.Count(kBlack), 10);
        POINT p;
        GetCurrentPositionEx(c.DC, &p);
        // The position moves to the end point although that pixel stays unpainted. A following
        // LineTo starts there and paints it, so joined lines neither miss a pixel nor draw one
        // twice.
        EXPECT_EQ(p, (POINT{32 + 10 * d[0], 32 + 10 * d[1]}));
        SelectObject(c.DC, old);
        DeleteObject(pen);
    }
}

TEST(EdgeRules, BrokenCosmeticPensFillGapsOnlyWhenOpaque) {
    // The offsets sit at the ends of the runs. PS_DASH is 18 on and 6 off, so 17 is the last pixel
    // of the first dash, 23 the last of its gap and 24 starts the next period. PS_DOT is 3 on and
    // 3 off; the other two styles repeat every 24 pixels.
    struct Case {
        int Style;
        std::vector<int> On;   // pixel offsets that carry the pen colour
        std::vector<int> Off;  // and the gaps
    } cases[] = {
        {PS_DASH, {0, 17, 24, 41}, {18, 23, 42}},
        {PS_DOT, {0, 2, 6, 8}, {3, 5, 9}},
        {PS_DASHDOT, {0, 8, 15, 17, 24}, {9, 14, 18, 23}},
        {PS_DASHDOTDOT, {0, 8, 12, 14, 18, 20, 24}, {9, 11, 15, 17, 21, 23}},
    };
    for (const Case& k : cases) {
        for (int mode : {OPAQUE, TRANSPARENT}) {
            TCanvasDC c(64, 8);
            HPEN pen = CreatePen(k.Style, 1, kRed);
            HGDIOBJ old = SelectObject(c.DC, pen);
            // Set in both modes, so a white gap under TRANSPARENT shows that the mode, not the
            // colour, decides.
            SetBkColor(c.DC, kBlue);
            SetBkMode(c.DC, mode);
            MoveToEx(c.DC, 0, 3, nullptr);
            LineTo(c.DC, 60, 3);
            for (int x : k.On) EXPECT_EQ(c.At(x, 3), kRed) << k.Style << " x=" << x;
            for (int x : k.Off) EXPECT_EQ(c.At(x, 3), mode == OPAQUE ? kBlue : kWhite) << k.Style << " x=" << x;
            // For PS_DOT, offset 60 starts a new period and would be red if the end pixel were
            // drawn; white shows that it is left out.
            EXPECT_EQ(c.At(60, 3), kWhite);
            SelectObject(c.DC, old);
            DeleteObject(pen);
        }
    }
}

TEST(EdgeRules, LinesFarLongerThanTheViewDrawWhatShowsWithTheirPatternInStep) {
    TCanvasDC c(64, 64);
    HPEN solid = CreatePen(PS_SOLID, 0, kBlack);
    HGDIOBJ old = SelectObject(c.DC, solid);
    // The line runs along x = y, so exactly the 64 diagonal pixels of the view lie on it. Each
    // axis spans 2,000,000,000, which just fits a 32-bit int, but products of such lengths do not.
    MoveToEx(c.DC, -1000000000, -1000000000, nullptr);
    LineTo(c.DC, 1000000000, 1000000000);
    EXPECT_EQ(c.At(0, 0), kBlack);
    EXPECT_EQ(c.At(10, 10), kBlack);
    EXPECT_EQ(c.At(63, 63), kBlack);
    EXPECT_EQ(c.At(10, 11), kWhite);
    EXPECT_EQ(c.Count(kBlack), 64);
    MoveToEx(c.DC, -2000000000, 5, nullptr);  // nowhere near the view
    LineTo(c.DC, -1000000000, 2000000000);
    EXPECT_EQ(c.Count(kBlack), 64);
    HPEN dot = CreatePen(PS_DOT, 1, kRed);
    SelectObject(c.DC, dot);
    // The dot period is 6 pixels and 600,000,000 / 6 leaves no remainder, so x = 0 begins a dot.
    // Starting the pattern where the line enters the view would go unnoticed here only because the
    // two phases agree.
    MoveToEx(c.DC, -600000000, 40, nullptr);  // a whole number of dot periods before x = 0
    LineTo(c.DC, 60, 40);
    for (int x : {0, 2, 6, 8}) EXPECT_EQ(c.At(x, 40), kRed) << x;
    for (int x : {3, 5, 9}) EXPECT_EQ(c.At(x, 40), kWhite) << x;
    EXPECT_EQ(c.At(60, 40), kWhite);
    SelectObject(c.DC, old);
    DeleteObject(solid);
    DeleteObject(dot);
}

TEST(EdgeRules, HatchesAlignToTheDeviceOrigin) {
    // Set tells for a device pixel whether the hatch colours it; the patterns repeat every 8
    // pixels both ways.
    struct Case {
        int Hatch;
        bool (*Set)(int, int);
    } cases[] = {
        {HS_BDIAGONAL, [](int x, int y) { return (x + y) % 8 == 7; }},
        {HS_CROSS, [](int x, int y) { return x % 8 == 4 || y % 8 == 3; }},
        {HS_FDIAGONAL, [](int x, int y) { return (x - y + 64) % 8 == 0; }},
        {HS_HORIZONTAL, [](int, int y) { return y % 8 == 3; }},
        {HS_VERTICAL, [](int x, int) { return x % 8 == 4; }},
    };
    for (const Case& k : cases) {
        TCanvasDC c(40, 40);
        HBRUSH b = CreateHatchBrush(k.Hatch, kBlack);
        SetBkMode(c.DC, TRANSPARENT);
        // Origins move the drawing but not the pattern.
        SetViewportOrgEx(c.DC, 3, 5, nullptr);
        // With the origin at (3, 5) this covers device columns 1 to 32 and rows 2 to 34, the range
        // the loops below read.
        RECT r{-3 + 1, -5 + 2, 30, 30};
        FillRect(c.DC, &r, b);
        // Back to zero so that At takes device coordinates, which the Set functions expect.
        SetViewportOrgEx(c.DC, 0, 0, nullptr);
        for (int y = 2; y < 35; ++y)
            for (int x = 1; x < 33; ++x) {
                // ASSERT ends the test at the first wrong pixel; a shifted pattern would otherwise
                // report hundreds of them.
                ASSERT_EQ(c.At(x, y) == kBlack, k.Set(x, y)) << k.Hatch << " at " << x << "," << y;
            }
        DeleteObject(b);
    }
}

TEST(EdgeRules, OpaqueHatchFillsItsGapsWithTheBackgroundColour) {
    TCanvasDC c(16, 16);
    HBRUSH b = CreateHatchBrush(HS_CROSS, kBlack);
    SetBkColor(c.DC, kBlue);
    RECT r{0, 0, 16, 16};
    FillRect(c.DC, &r, b);
    // Column 4 is the vertical stroke of the cross, while (0, 0) lies on neither stroke. The
    // background mode is left at its default, OPAQUE.
    EXPECT_EQ(c.At(4, 0), kBlack);
    EXPECT_EQ(c.At(0, 0), kBlue);
    EXPECT_EQ(c.Count(kWhite), 0);
    DeleteObject(b);
}

TEST(EdgeRules, XorDrawnTwiceRestoresThePixels) {
    TCanvasDC c;
    HBRUSH b1 = CreateSolidBrush(RGB(12, 200, 77)), b2 = CreateSolidBrush(RGB(250, 3, 99));
    RECT r1{0, 0, 40, 64}, r2{20, 10, 64, 50};
    FillRect(c.DC, &r1, b1);
    FillRect(c.DC, &r2, b2);
    // The line drawn below crosses both fills and the bare white, so the restoring is tried on
    // several colours.
    auto before = c.Snapshot();
    struct Pen { int Style, Width; COLORREF Color; } pens[] = {
        {PS_SOLID, 1, RGB(123, 45, 67)}, {PS_DOT, 1, kBlack}, {PS_SOLID, 3, RGB(1, 2, 3)}};
    for (auto& p : pens) {
        HPEN pen = CreatePen(p.Style, p.Width, p.Color);
        HGDIOBJ old = SelectObject(c.DC, pen);
        SetROP2(c.DC, R2_XORPEN);
        // A pixel a combined with pen colour p twice gives a ^ p ^ p = a, provided both passes
        // touch the same pixels.
        for (int pass = 0; pass < 2; ++pass) {
            MoveToEx(c.DC, 3, 60, nullptr);
            LineTo(c.DC, 60, 7);
            if (pass == 0) {
                // Without this check a pen that drew nothing would pass as well.
                EXPECT_NE(c.Snapshot(), before);
            }
        }
        EXPECT_EQ(c.Snapshot(), before) << p.Style << "/" << p.Width;
        SetROP2(c.DC, R2_COPYPEN);
        SelectObject(c.DC, old);
        DeleteObject(pen);
    }
    // R2_NOT with a rectangle (no brush) as well.
    SetROP2(c.DC, R2_NOT);
    SelectObject(c.DC, GetStockObject(NULL_BRUSH));
    Rectangle(c.DC, 5, 5, 50, 40);
    // (5, 5) lies in the first fill only, so 12, 200, 77 turns into 243, 55, 178.
    EXPECT_EQ(c.At(5, 5), RGB(255 - 12, 255 - 200, 255 - 77));
    Rectangle(c.DC, 5, 5, 50, 40);
    EXPECT_EQ(c.Snapshot(), before);
    DeleteObject(b1);
    DeleteObject(b2);
}

TEST(EdgeRules, FocusRectangleIsADottedFrameThatTwiceRestores) {
    TCanvasDC c(40, 40);
    auto before = c.Snapshot();
    RECT r{5, 5, 25, 15};
    DrawFocusRect(c.DC, &r);
    // Every other pixel of the one-pixel frame is inverted; the inside is untouched.
    int frame = 2 * 20 + 2 * 8;
    // Two rows of 20 and two columns of 8 between them make 56 pixels, so 28 turn black.
    EXPECT_EQ(c.Count(kBlack), frame / 2);
    // Neighbours must differ, but either of them may be the inverted one.
    EXPECT_NE(c.At(5, 5), c.At(6, 5));
    EXPECT_EQ(c.Count(kBlack, {6, 6, 24, 14}), 0);
    EXPECT_EQ(c.Count(kBlack, {25, 0, 40, 40}), 0);
    DrawFocusRect(c.DC, &r);
    EXPECT_EQ(c.Snapshot(), before);
}

TEST(EdgeRules, ClipSurvivesSaveAndRestoreAndIntersects) {
    TCanvasDC c(40, 40);
    HBRUSH red = CreateSolidBrush(kRed), blue = CreateSolidBrush(kBlue);
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 0 when no clip is set and 1 when it has copied one into the probe.
    EXPECT_EQ(GetClipRgn(c.DC, probe), 0);
    int level = SaveDC(c.DC);
    EXPECT_EQ(IntersectClipRect(c.DC, 10, 10, 20, 20), SIMPLEREGION);
    EXPECT_EQ(IntersectClipRect(c.DC, 15, 0, 40, 40), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(c.DC, probe), 1);
    RECT box;
    GetRgnBox(probe, &box);
    EXPECT_EQ(box, (RECT{15, 10, 20, 20}));
    RECT all{0, 0, 40, 40};
    FillRect(c.DC, &all, red);
    EXPECT_EQ(c.At(14, 10), CLR_INVALID);  // reading outside the clip fails, as it should
    // The clip has to go before counting, since pixels outside it read as CLR_INVALID. The two
    // rectangles met in columns 15 to 19 and rows 10 to 19, hence 5 * 10 below.
    RestoreDC(c.DC, level);
    EXPECT_EQ(GetClipRgn(c.DC, probe), 0);
    EXPECT_EQ(c.Count(kRed), 5 * 10);
    EXPECT_EQ(c.At(15, 10), kRed);
    EXPECT_EQ(c.At(14, 10), kWhite);
    // Painting all of it blue removes the earlier red, so the next red count is of the new clip
    // alone.
    FillRect(c.DC, &all, blue);
    EXPECT_EQ(c.Count(kBlue), 40 * 40);
    // Select a region, exclude a hole, then remove the clip again.
    HRGN rgn = CreateRectRgn(0, 0, 20, 20);
    SelectClipRgn(c.DC, rgn);
    DeleteObject(rgn);  // the DC keeps its own copy
    ExcludeClipRect(c.DC, 5, 5, 10, 10);
    FillRect(c.DC, &all, red);
    SelectClipRgn(c.DC, nullptr);
    EXPECT_EQ(c.Count(kRed), 400 - 25);
    EXPECT_EQ(c.At(7, 7), kBlue);
    FillRect(c.DC, &all, red);
    EXPECT_EQ(c.Count(kRed), 1600);
    DeleteObject(probe);
    DeleteObject(red);
    DeleteObject(blue);
}

TEST(EdgeRules, OriginsMoveDrawingButNotTheClip) {
    TCanvasDC c(40, 40);
    HBRUSH red = CreateSolidBrush(kRed);
    SetViewportOrgEx(c.DC, 10, 5, nullptr);
    RECT r{0, 0, 2, 2};
    FillRect(c.DC, &r, red);
    EXPECT_EQ(c.At(1, 1), kRed);  // GetPixel is logical too
    SetViewportOrgEx(c.DC, 0, 0, nullptr);
    EXPECT_EQ(c.At(10, 5), kRed);
    EXPECT_EQ(c.At(11, 6), kRed);
    EXPECT_EQ(c.Count(kRed), 4);
    SetWindowOrgEx(c.DC, -3, -3, nullptr);
    // A window origin of -3 adds 3 to logical coordinates, so (7, 2) reads device pixel (10, 5).
    EXPECT_EQ(c.At(7, 2), kRed);
    SetWindowOrgEx(c.DC, 0, 0, nullptr);
    // The clip stays where it was selected, in device units.
    IntersectClipRect(c.DC, 0, 0, 5, 5);
    SetViewportOrgEx(c.DC, 20, 20, nullptr);
    // In device units this is 0 to 40 both ways, the whole canvas; the clip still limits it to the
    // 5 by 5 corner.
    RECT big{-20, -20, 20, 20};
    FillRect(c.DC, &big, red);
    SetViewportOrgEx(c.DC, 0, 0, nullptr);
    EXPECT_EQ(c.Count(kRed, {0, 0, 5, 5}), 25);
    RECT clip;
    SetViewportOrgEx(c.DC, 2, 0, nullptr);
    GetClipBox(c.DC, &clip);
    // The box comes back in logical units: device columns 0 to 5 less the origin of 2 give -2 to
    // 3.
    EXPECT_EQ(clip, (RECT{-2, 0, 3, 5}));
    DeleteObject(red);
}

TEST(EdgeRules, GeometricSquareCapsReachHalfTheWidthPastBothEnds) {
    for (int w : {1, 2, 3, 4}) {
        TCanvasDC c(40, 40);
        LOGBRUSH lb{BS_SOLID, kBlack, 0};
        HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_SOLID, DWORD(w), &lb, 0, nullptr);
        HGDIOBJ old = SelectObject(c.DC, pen);
        MoveToEx(c.DC, 10, 20, nullptr);
        LineTo(c.DC, 20, 20);
        // Odd widths are centred, even ones lean up and left.
        int x0 = 10 - w / 2, x1 = 20 - w / 2 + w, y0 = 20 - w / 2, y1 = y0 + w;
        // For width 3 the line covers columns 9 to 21 and rows 19 to 21, 13 * 3 = 39 pixels. The
        // same number for the canvas and for the box means none lie outside the box.
        EXPECT_EQ(c.Count(kBlack), (x1 - x0) * w) << w;
        EXPECT_EQ(c.Count(kBlack, {x0, y0, x1, y1}), (x1 - x0) * w) << w;
        // A vertical one the same way.
        c.Clear(kWhite);
        MoveToEx(c.DC, 5, 30, nullptr);
        LineTo(c.DC, 5, 10);
        EXPECT_EQ(c.Count(kBlack, {5 - w / 2, 10 - w / 2, 5 - w / 2 + w, 30 - w / 2 + w}), w * (20 + w)) << w;
        SelectObject(c.DC, old);
        DeleteObject(pen);
    }
}

TEST(EdgeRules, GeometricDashesLeaveTheirGapsAlone) {
    TCanvasDC c(64, 8);
    LOGBRUSH lb{BS_SOLID, kBlack, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH, 2, &lb, 0, nullptr);
    HGDIOBJ old = SelectObject(c.DC, pen);
    SetBkColor(c.DC, kBlue);
    MoveToEx(c.DC, 0, 4, nullptr);
    LineTo(c.DC, 40, 4);
    // Dash 3 widths, gap 1 width.
    EXPECT_EQ(c.At(0, 4), kBlack);
    // At width 2 a dash is 6 pixels and a gap 2, so 5 ends the first dash and 8 begins the second.
    EXPECT_EQ(c.At(5, 3), kBlack);
    EXPECT_EQ(c.At(6, 4), kWhite);
    EXPECT_EQ(c.At(7, 4), kWhite);
    EXPECT_EQ(c.At(8, 4), kBlack);
    // The background mode is still OPAQUE here, yet a geometric pen leaves its gaps unpainted,
    // unlike the cosmetic pens above.
    EXPECT_EQ(c.Count(kBlue), 0);
    SelectObject(c.DC, old);
    DeleteObject(pen);
}

TEST(EdgeRules, PolygonFillAndOutlineCoverTheVertices) {
    TCanvasDC c(20, 20);
    HBRUSH b = CreateSolidBrush(kRed);
    HGDIOBJ ob = SelectObject(c.DC, b);
    POINT tri[3] = {{2, 2}, {8, 2}, {2, 8}};
    Polygon(c.DC, tri, 3);
    EXPECT_EQ(c.At(2, 2), kBlack);
    EXPECT_EQ(c.At(8, 2), kBlack);
    EXPECT_EQ(c.At(2, 8), kBlack);
    EXPECT_EQ(c.At(3, 3), kRed);
    EXPECT_EQ(c.At(9, 2), kWhite);
    // The slanted side runs along x + y = 10; (7, 7) lies beyond it and (3, 3) within. Polygon
    // closes the figure itself, so no vertex is lost as an end pixel.
    EXPECT_EQ(c.At(7, 7), kWhite);
    SelectObject(c.DC, ob);
    DeleteObject(b);
}

TEST(EdgeRules, EllipseStaysInsideItsBox) {
    TCanvasDC c(40, 40);
    HBRUSH b = CreateSolidBrush(kRed);
    HGDIOBJ ob = SelectObject(c.DC, b);
    Ellipse(c.DC, 10, 10, 30, 20);
    EXPECT_EQ(c.At(20, 15), kRed);
    EXPECT_EQ(c.At(10, 15), kBlack);
    EXPECT_EQ(c.At(29, 15), kBlack);
    // The three strips lie above, right of and below the box; full white counts prove nothing
    // spilled over its excluded edges.
    EXPECT_EQ(c.Count(kWhite, {0, 0, 40, 10}), 400);
    EXPECT_EQ(c.Count(kWhite, {30, 0, 40, 40}), 400);
    EXPECT_EQ(c.Count(kWhite, {0, 20, 40, 40}), 800);
    EXPECT_EQ(c.At(10, 10), kWhite);
    SelectObject(c.DC, ob);
    DeleteObject(b);
}

TEST(EdgeRules, InvertRectAndPatBltRasterOperations) {
    TCanvasDC c(10, 10);
    RECT r{0, 0, 5, 5};
    InvertRect(c.DC, &r);
    EXPECT_EQ(c.At(4, 4), kBlack);
    EXPECT_EQ(c.At(5, 4), kWhite);
    PatBlt(c.DC, 0, 0, 10, 10, DSTINVERT);
    EXPECT_EQ(c.At(4, 4), kWhite);
    EXPECT_EQ(c.At(5, 4), kBlack);
    PatBlt(c.DC, 2, 2, 2, 2, WHITENESS);
    EXPECT_EQ(c.At(3, 3), kWhite);
    HBRUSH b = CreateSolidBrush(RGB(0, 255, 0));
    HGDIOBJ ob = SelectObject(c.DC, b);
    PatBlt(c.DC, 0, 0, 10, 10, PATINVERT);
    // This pixel was white and (9, 9) was black, so the XOR with green gives magenta here and
    // plain green there.
    EXPECT_EQ(c.At(0, 0), RGB(255, 0, 255));
    EXPECT_EQ(c.At(9, 9), RGB(0, 255, 0));
    // The block runs from 5 back to 0 and covers pixels 0 to 4, so (5, 5) keeps its green.
    PatBlt(c.DC, 5, 5, -5, -5, BLACKNESS);  // negative extents are normalised
    EXPECT_EQ(c.At(0, 0), kBlack);
    EXPECT_EQ(c.At(5, 5), RGB(0, 255, 0));
    SelectObject(c.DC, ob);
    DeleteObject(b);
}
