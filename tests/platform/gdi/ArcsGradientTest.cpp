// Pies, chords and arcs of an ellipse, colour blends, and the masking pattern copy: drawn,
// and recorded by a metafile that plays them back the same.
#include <gtest/gtest.h>

#include <cstdint>

#include "GdiTestUtil.h"
#include "platform/gdi/Metafile.h"

namespace tarvex {
namespace {

using test::TCanvasDC;
using test::kBlack;
using test::kBlue;
using test::kRed;
using test::kWhite;

// A red pie of the box (10,10)-(90,90) from three o'clock to twelve, black outline.
void QuarterPie(HDC DC, BOOL (*Shape)(HDC, int, int, int, int, int, int, int, int)) {
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(DC, red);
    HGDIOBJ oldPen = SelectObject(DC, GetStockObject(BLACK_PEN));
    Shape(DC, 10, 10, 90, 90, 90, 50, 50, 10);
    SelectObject(DC, oldBrush);
    SelectObject(DC, oldPen);
    DeleteObject(red);
}

TEST(Arcs, APieFillsItsSliceCounterClockwise) {
    TCanvasDC c(100, 100);
    QuarterPie(c.DC, Pie);
    EXPECT_EQ(c.At(65, 35), kRed);    // inside the upper-right quarter
    EXPECT_EQ(c.At(35, 35), kWhite);  // the other quarters stay
    EXPECT_EQ(c.At(65, 65), kWhite);
    EXPECT_GT(c.Count(kBlack, {48, 30, 52, 31}), 0);  // the vertical radius
}

TEST(Arcs, AChordCutsAlongItsLineAndAnArcOnlyStrokes) {
    TCanvasDC c(100, 100);
    QuarterPie(c.DC, Chord);
    EXPECT_EQ(c.At(75, 25), kRed);    // between the curve and the chord
    EXPECT_EQ(c.At(60, 40), kWhite);  // inside the chord line: not filled
    TCanvasDC a(100, 100);
    QuarterPie(a.DC, Arc);
    EXPECT_EQ(a.Count(kRed), 0);
    EXPECT_GT(a.Count(kBlack), 50);
    EXPECT_EQ(a.At(50, 10), kBlack);
}

// Shapes whose box reaches the ends of 32-bit coordinates, over a 200 x 200 bitmap: what
// shows is the piece of the curve that crosses the bitmap, and the fill on the right side
// of it (the whole curve is never traced at that size).
TEST(Arcs, ShapesOfHugeBoxesDrawTheirVisiblePiece) {
    const int lo = INT32_MIN, hi = INT32_MAX;
    struct TCase {
        BOOL (*Shape)(HDC, int, int, int, int, int, int, int, int);
        int L, T, R, B, XS, YS, XE, YE;
        COLORREF Centre;  // at (100, 100)
    };
    const TCase cases[] = {
        // A chord round three quarters of a circle centred at (0, 0): the centre side is filled.
        {Chord, -1000000000, -1000000000, 1000000000, 1000000000, 0, -1000000000, 1000000000, 0, kRed},
        // Its other quarter: the centre lies outside it.
        {Chord, -1000000000, -1000000000, 1000000000, 1000000000, 1000000000, 0, 0, -1000000000, kWhite},
        {Pie, lo, lo, hi, hi, 0, lo, hi, 0, kRed},
        // A circle whose edge crosses the bitmap at x = 150: the left of it is inside.
        {Pie, 150 - 2000000000, -1000000000, 150, 1000000000, 0, -1000000000, 0, 1000000000, kWhite},
    };
    for (const TCase& t : cases) {
        TCanvasDC c(200, 200);
        HBRUSH red = CreateSolidBrush(kRed);
        HGDIOBJ oldBrush = SelectObject(c.DC, red);
        HGDIOBJ oldPen = SelectObject(c.DC, GetStockObject(NULL_PEN));
        t.Shape(c.DC, t.L, t.T, t.R, t.B, t.XS, t.YS, t.XE, t.YE);
        SelectObject(c.DC, oldBrush);
        SelectObject(c.DC, oldPen);
        DeleteObject(red);
        EXPECT_EQ(c.At(100, 100), t.Centre) << t.L << " " << t.XS;
    }
    // The circle's edge at x = 150: filled left of it (the pie's half towards its centre).
    TCanvasDC c(200, 200);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(c.DC, red);
    HGDIOBJ oldPen = SelectObject(c.DC, GetStockObject(NULL_PEN));
    Ellipse(c.DC, 150 - 2000000000, -1000000000, 150, 1000000000);
    SelectObject(c.DC, oldBrush);
    SelectObject(c.DC, oldPen);
    DeleteObject(red);
    EXPECT_EQ(c.At(140, 100), kRed);
    EXPECT_EQ(c.At(160, 100), kWhite);
}

// Polygons with corners far past any surface fill what shows of them: the half below
// y = 50 and a wedge, with and without a wide pen.
TEST(Arcs, PolygonsWithFarCornersFillWhatShows) {
    const int far = 1000000000;
    for (int pen : {0, 5}) {
        TCanvasDC c(100, 100);
        HBRUSH red = CreateSolidBrush(kRed);
        HPEN blue = CreatePen(PS_SOLID, pen, kBlue);
        HGDIOBJ oldBrush = SelectObject(c.DC, red);
        HGDIOBJ oldPen = SelectObject(c.DC, pen ? static_cast<HGDIOBJ>(blue) : GetStockObject(NULL_PEN));
        const POINT half[] = {{-far, 50}, {far, 50}, {far, far}, {-far, far}};
        Polygon(c.DC, half, 4);
        SelectObject(c.DC, oldBrush);
        SelectObject(c.DC, oldPen);
        DeleteObject(red);
        DeleteObject(blue);
        EXPECT_EQ(c.At(50, 70), kRed) << pen;
        EXPECT_EQ(c.At(5, 95), kRed) << pen;
        EXPECT_EQ(c.At(50, 30), kWhite) << pen;
    }
}

TEST(Gradient, RectanglesBlendFromTheFirstVertexToTheSecond) {
    TCanvasDC c(100, 20);
    TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {100, 20, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(c.DC, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_GT(GetRValue(c.At(2, 10)), 240);
    EXPECT_GT(GetBValue(c.At(97, 10)), 240);
    COLORREF mid = c.At(50, 10);
    EXPECT_NEAR(GetRValue(mid), 128, 12);
    EXPECT_NEAR(GetBValue(mid), 128, 12);
    GRADIENT_RECT bad{0, 2};
    EXPECT_FALSE(GradientFill(c.DC, v, 2, &bad, 1, GRADIENT_FILL_RECT_V));
}

TEST(Gradient, TrianglesShadeBetweenTheirCorners) {
    TCanvasDC c(100, 100);
    TRIVERTEX v[3] = {{0, 0, 0xFF00, 0, 0, 0}, {99, 0, 0xFF00, 0, 0, 0}, {0, 99, 0xFF00, 0, 0, 0}};
    GRADIENT_TRIANGLE t{0, 1, 2};
    ASSERT_TRUE(GradientFill(c.DC, v, 3, &t, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_EQ(c.At(10, 10), kRed);
    EXPECT_EQ(c.At(90, 90), kWhite);
}

TEST(Arcs, AMetafileRecordsAndPlaysTheShapes) {
    HDC m = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    QuarterPie(m, Pie);
    TRIVERTEX v[2] = {{0, 95, 0, 0, 0xFF00, 0}, {100, 100, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT r{0, 1};
    GradientFill(m, v, 2, &r, 1, GRADIENT_FILL_RECT_V);
    // The pattern copy that keeps only where the pattern is set (DPa).
    HBRUSH black = CreateSolidBrush(kBlack);
    HGDIOBJ old = SelectObject(m, black);
    PatBlt(m, 0, 0, 5, 5, 0x00A000C9);
    SelectObject(m, old);
    DeleteObject(black);
    HENHMETAFILE h = CloseEnhMetaFile(m);
    ASSERT_TRUE(h);
    TCanvasDC c(100, 100);
    ENHMETAHEADER head{};
    GetEnhMetaFileHeader(h, sizeof head, &head);
    RECT bounds{head.rclBounds.left, head.rclBounds.top, head.rclBounds.right + 1, head.rclBounds.bottom + 1};
    PlayEnhMetaFile(c.DC, h, &bounds);
    EXPECT_EQ(c.At(65, 35), kRed);
    EXPECT_EQ(c.At(35, 35), kWhite);
    EXPECT_EQ(c.At(50, 97), kBlue);
    EXPECT_EQ(c.At(2, 2), kBlack);
    DeleteEnhMetaFile(h);
}

}  // namespace
}  // namespace tarvex
