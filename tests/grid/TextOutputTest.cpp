// The wide and ANSI text routines: both paths draw and measure the same text; clipping,
// opaque rectangles and the pen position.
#include "grid/GridTextFixture.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Runs Draw once on the wide path and once on the ANSI path.
template <class F>
void BothPaths(TTextBitmap& Wide, TTextBitmap& Ansi, F Draw) {
    // The flag is global, so a value left behind would change the path every later test takes.
    const bool saved = Win32PlatformIsUnicode;
    Win32PlatformIsUnicode = true;
    Draw(Wide);
    Win32PlatformIsUnicode = false;
    Draw(Ansi);
    Win32PlatformIsUnicode = saved;
}

// Chinese characters take more than one byte in an ANSI code page, so this mix shows up any
// confusion of bytes with characters.
const WideString Sample = u"宋体 中文 Latin 123";

}  // namespace

TEST(TextOutput, WideAndAnsiDrawTextDrawTheSame) {
    TTextBitmap wide(240, 60), ansi(240, 60);
    BothPaths(wide, ansi, [](TTextBitmap& B) {
        // Built anew in each run, because the routine takes the rectangle by reference and may
        // change it.
        TRect r{4, 4, 236, 56};
        RyxDrawText(B.Canvas()->GetHandle(), Sample.c_str(), -1, r, DT_LEFT | DT_NOPREFIX);
    });
    EXPECT_TRUE(Inside(wide.InkBox(), TRect{4, 4, 236, 56}));
    // Two blank bitmaps would also have the same pixels, so some ink is required before the
    // comparison means anything.
    EXPECT_FALSE(wide.InkBox().IsEmpty());
    EXPECT_TRUE(wide.SamePixels(ansi));
}

// The count is in characters on both paths. In a Chinese ANSI code page the first two characters
// are four bytes, so a 2 passed on as a byte count would draw only the first of them. The
// reference bitmap draws just those two with -1, which means up to the terminating null.
TEST(TextOutput, DrawTextCountTakesThatManyCharacters) {
    for (bool unicode : {true, false}) {
        const bool saved = Win32PlatformIsUnicode;
        Win32PlatformIsUnicode = unicode;
        TTextBitmap part(120, 30), whole(120, 30);
        TRect r{2, 2, 118, 28}, r2 = r;
        RyxDrawText(part.Canvas()->GetHandle(), Sample.c_str(), 2, r, DT_LEFT);
        RyxDrawText(whole.Canvas()->GetHandle(), u"宋体", -1, r2, DT_LEFT);
        Win32PlatformIsUnicode = saved;
        EXPECT_TRUE(part.SamePixels(whole)) << unicode;
    }
}

TEST(TextOutput, DrawTextMeasuresOnBothPaths) {
    TTextBitmap wide(10, 10), ansi(10, 10);
    // The width of 40 forces line breaks, while the bottom starts at 0 and is filled in by
    // DT_CALCRECT.
    TRect a{0, 0, 40, 0}, b = a;
    int ha = 0, hb = 0;
    BothPaths(wide, ansi, [&](TTextBitmap& B) {
        // The bitmap's address tells which path is running and so where its rectangle and height
        // are kept.
        TRect& r = &B == &wide ? a : b;
        int& h = &B == &wide ? ha : hb;
        h = RyxDrawText(B.Canvas()->GetHandle(), Sample.c_str(), -1, r, DT_CALCRECT | DT_WORDBREAK);
    });
    EXPECT_EQ(a, b);
    EXPECT_EQ(ha, hb);
    EXPECT_GT(ha, wide.Canvas()->TextHeight(Sample));   // wrapped to several lines
    EXPECT_EQ(ha, a.Bottom - a.Top);
}

TEST(TextOutput, ExtentsAgreeWithTheCanvasOnBothPaths) {
    TTextBitmap b(10, 10);
    const TSize canvas = b.Canvas()->TextExtent(Sample);
    for (bool unicode : {true, false}) {
        const bool saved = Win32PlatformIsUnicode;
        Win32PlatformIsUnicode = unicode;
        TSize s;
        CanvasTextExtent(b.Canvas(), Sample, s);
        EXPECT_EQ(s, canvas);
        EXPECT_EQ(CanvasTextWidth(b.Canvas(), Sample), canvas.cx);
        EXPECT_EQ(CanvasTextHeight(b.Canvas(), Sample), canvas.cy);
        // The size still holds the sample's extent here, so a routine that returned early without
        // writing it would fail the check for 0.
        CanvasTextExtent(b.Canvas(), u"", s);
        EXPECT_EQ(s.cx, 0);
        Win32PlatformIsUnicode = saved;
    }
}

TEST(TextOutput, TextOutDrawsAlikeAndMovesThePen) {
    TTextBitmap wide(240, 40), ansi(240, 40);
    BothPaths(wide, ansi, [](TTextBitmap& B) { CanvasTextOut(B.Canvas(), 5, 6, Sample); });
    EXPECT_TRUE(wide.SamePixels(ansi));
    const Integer w = wide.Canvas()->TextWidth(Sample);
    // The pen moves right by the text's width and keeps its height: from (5, 6) to (5 + w, 6).
    EXPECT_EQ(wide.Canvas()->GetPenPos(), (TPoint{5 + w, 6}));
    EXPECT_EQ(ansi.Canvas()->GetPenPos(), (TPoint{5 + w, 6}));
    const TRect ink = wide.InkBox();
    EXPECT_GE(ink.Left, 5);
    EXPECT_LE(ink.Right, 5 + w);
    EXPECT_GE(ink.Top, 6);
}

TEST(TextOutput, TextRectClipsAndFillsOnlyWithAnOpaqueBrush) {
    TTextBitmap wide(200, 40), ansi(200, 40);
    const TRect clip{10, 10, 40, 30};
    BothPaths(wide, ansi, [&](TTextBitmap& B) { CanvasTextRect(B.Canvas(), clip, 12, 12, Sample); });
    EXPECT_TRUE(wide.SamePixels(ansi));
    EXPECT_TRUE(Inside(wide.InkBox(), clip));
    EXPECT_FALSE(wide.InkBox().IsEmpty());
    // Clear brush: only glyphs, the rectangle's corner keeps its white.
    EXPECT_FALSE(wide.Inked(clip.Right - 1, clip.Bottom - 1));

    TTextBitmap solid(200, 40);
    solid.Canvas()->GetBrush()->SetStyle(bsSolid);
    solid.Canvas()->GetBrush()->SetColor(TColor(0x00FF00));
    CanvasTextRect(solid.Canvas(), clip, 12, 12, Sample);
    // Right and bottom are exclusive: (39, 29) is the last filled pixel and (40, 30) stays white.
    // The mask leaves only the three colour bytes to compare.
    EXPECT_EQ(solid.Canvas()->GetPixel(clip.Right - 1, clip.Bottom - 1) & 0xFFFFFF, 0x00FF00);
    EXPECT_EQ(solid.Canvas()->GetPixel(clip.Left, clip.Top) & 0xFFFFFF, 0x00FF00);
    EXPECT_EQ(solid.Canvas()->GetPixel(clip.Right, clip.Bottom) & 0xFFFFFF, 0xFFFFFF);
    EXPECT_TRUE(Inside(solid.InkBox(), clip));
}
