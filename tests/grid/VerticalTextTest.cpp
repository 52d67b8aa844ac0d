// Turned text boxes, the font that writes at an angle, and text in vertical columns: where
// the columns break and where the characters land.
#include "grid/GridTextFixture.h"
#include "grid/RotatedText.h"

using namespace tarvex;
using namespace tarvex::test;

// Each case gives a text's size and angle, then the size of the box around the turned text and
// where in that box the text's origin lies. At 45 degrees, 100 by 20 gives (100 + 20) * 0.7071 =
// 84.9, so 85 both ways, and the origin lies 100 * 0.7071 = 70.7, so 71, below the top. Angles of
// -90 and 270 must agree, as must 360 and 0.
TEST(RotatedText, TurnedBoxAndOrigin) {
    const struct {
        Integer W, H, Angle, Width, Height, OffsetX, OffsetY;
    } cases[] = {
        {100, 20, 0, 100, 20, 0, 0},    {100, 20, 90, 20, 100, 0, 100}, {100, 20, 180, 100, 20, 100, 20},
        {100, 20, 270, 20, 100, 20, 0}, {100, 20, -90, 20, 100, 20, 0}, {100, 20, 360, 100, 20, 0, 0},
        {100, 20, 45, 85, 85, 0, 71},   {12, 13, 270, 13, 12, 13, 0},
    };
    for (const auto& c : cases) {
        // The offsets start at -1 so that an expected 0 has to be written by the call.
        Integer w = c.W, h = c.H, ox = -1, oy = -1;
        CalcRotatedExtent(w, h, c.Angle, ox, oy);
        EXPECT_EQ(w, c.Width) << c.Angle;
        EXPECT_EQ(h, c.Height) << c.Angle;
        EXPECT_EQ(ox, c.OffsetX) << c.Angle;
        EXPECT_EQ(oy, c.OffsetY) << c.Angle;
        ox = oy = -1;
        GetRotatedExtent(c.W, c.H, c.Angle, ox, oy);
        EXPECT_EQ(ox, c.OffsetX);
        EXPECT_EQ(oy, c.OffsetY);
    }
    // With no width nothing is turned: the size is not swapped to 20 by 0, and the offsets keep
    // the values passed in.
    Integer w = 0, h = 20, ox = 7, oy = 8;
    CalcRotatedExtent(w, h, 90, ox, oy);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(ox, 7);
    EXPECT_EQ(oy, 8);
}

TEST(RotatedText, AngleFontCarriesTheFontsLook) {
    TFont font;
    // This name is replaced by the one from DefFontName(), as the face name check below shows; a
    // real face name is kept.
    font.SetName(u"Default");
    font.SetHeight(-15);
    font.SetStyle(TFontStyles{fsBold, fsItalic, fsStrikeOut});
    font.SetCharset(GB2312_CHARSET);
    font.SetPitch(fpFixed);
    HFONT h = CreateAngleFont(&font, 270);
    ASSERT_NE(h, nullptr);
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(h, sizeof(lf), &lf), int(sizeof(lf)));
    EXPECT_EQ(lf.lfHeight, -15);
    EXPECT_EQ(lf.lfWidth, 0);
    // Windows takes the escapement in tenths of a degree, so 270 becomes 2700.
    EXPECT_EQ(lf.lfEscapement, 2700);
    EXPECT_EQ(lf.lfOrientation, 0);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(lf.lfPitchAndFamily, FIXED_PITCH);
    EXPECT_EQ(WideString(lf.lfFaceName), DefFontName());
    // The handle belongs to the caller, who has to delete it.
    DeleteObject(h);

    font.SetName(u"宋体");
    font.SetStyle(TFontStyles{});
    h = CreateAngleFont(&font, 45);
    GetObjectW(h, sizeof(lf), &lf);
    EXPECT_EQ(lf.lfEscapement, 450);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(WideString(lf.lfFaceName), u"宋体");
    DeleteObject(h);
}

TEST(RotatedText, TurnedTextLandsInItsBox) {
    for (Integer angle : {90, 180, 270, 45, 300}) {
        TTextBitmap b(240, 240);
        TCanvas* c = b.Canvas();
        const WideString text = u"Turn 转";
        Integer w = c->TextWidth(text), h = c->TextHeight(text), ox = 0, oy = 0;
        // From here on w and h are the turned box's size, no longer the text's, and the box and
        // the fill checks below rely on that.
        CalcRotatedExtent(w, h, angle, ox, oy);
        const TRect box{60, 60, 60 + w, 60 + h};
        HFONT font = CreateAngleFont(c->GetFont(), angle);
        HGDIOBJ old = SelectObject(c->GetHandle(), font);
        // The text starts at its origin inside the box, not at the box's corner: at 180 degrees
        // that is the lower right corner.
        CanvasTextOut(c, box.Left + ox, box.Top + oy, text);
        // The old font goes back first, since a font must not be deleted while it is selected into
        // a device context.
        SelectObject(c->GetHandle(), old);
        DeleteObject(font);
        const TRect ink = b.InkBox();
        EXPECT_FALSE(ink.IsEmpty()) << angle;
        // One pixel of slack for antialiasing at odd angles.
        EXPECT_TRUE(Inside(ink, TRect{box.Left - 1, box.Top - 1, box.Right + 1, box.Bottom + 1}))
            << angle << ": " << ink.Left << "," << ink.Top << "," << ink.Right << "," << ink.Bottom;
        // The box is filled, not just touched.
        EXPECT_GT(ink.Width(), w * 2 / 3) << angle;
        EXPECT_GT(ink.Height(), h * 2 / 3) << angle;
    }
}

// Measures one Chinese character in the bitmap's own font, so that the tests can state column
// breaks and positions in character widths and heights instead of fixed pixels.
class VerticalTextTest : public TextGridTest {
protected:
    void SetUp() override {
        TextGridTest::SetUp();
        CW = Bitmap.Canvas()->TextWidth(u"中");
        CH = Bitmap.Canvas()->TextHeight(u"中");
    }
    void Draw(const WideString& Text, const TRect& R, Integer Space, TAlignment H = taLeftJustify,
              TVerAlignment V = vtaTop) {
        Grid->DrawVerticalText(Space, Bitmap.Canvas(), R, Text, H, V);
    }
    // Looks at a vertical strip over the bitmap's full height, which lets a test examine one
    // column by itself.
    TRect Ink(Integer Left, Integer Right) { return Bitmap.InkBox(TRect{Left, 0, Right, 240}); }
    TTextBitmap Bitmap{240, 240};
    Integer CW = 0, CH = 0;
};

TEST_F(VerticalTextTest, ExactlyFillingTheHeightKeepsOneColumn) {
    const TRect r{10, 10, 150, 10 + 3 * CH};
    Draw(u"中文字", r, 0);
    EXPECT_TRUE(Inside(Bitmap.InkBox(), TRect{10, 10, 10 + CW, r.Bottom}));
    // With only two characters the ink would end no lower than r.Bottom - CH.
    EXPECT_GT(Ink(10, 10 + CW).Bottom, r.Bottom - CH);   // the third character is there
}

// The height holds three characters exactly, so the gaps of 1 push the third into a new column.
TEST_F(VerticalTextTest, OneMorePixelOfSpacingStartsASecondColumn) {
    const TRect r{10, 10, 150, 10 + 3 * CH};
    Draw(u"中文字", r, 1);
    // Two columns of CW with 2 pixels between; the box is as tall as the first column
    // including its trailing gap, and the short last column stands in its middle.
    const Integer tallest = CH + (CH + 1);
    // With a CH of 16 the first column is 33 tall, and the last one starts at 10 + (33 - 16) / 2 =
    // 18.
    const Integer lastTop = 10 + (tallest - CH) / 2;
    EXPECT_TRUE(Inside(Ink(10, 10 + CW), TRect{10, 10, 10 + CW, 10 + tallest}));
    const TRect second = Ink(10 + CW, 240);
    EXPECT_FALSE(second.IsEmpty());
    EXPECT_TRUE(Inside(second, TRect{10 + CW + 2, lastTop, 10 + 2 * CW + 2, lastTop + CH}));
    // The few pixels allow for the blank space above the glyph within its character height.
    EXPECT_LT(second.Top, lastTop + 4);
}

// No character fits the height, yet none is dropped: each gets a column of its own, the second one
// 2 pixels after the first.
TEST_F(VerticalTextTest, CharacterTallerThanTheCellStandsAlone) {
    const TRect r{10, 10, 150, 10 + CH - 5};
    Draw(u"中文", r, 0);
    EXPECT_FALSE(Ink(10, 10 + CW).IsEmpty());
    EXPECT_FALSE(Ink(10 + CW + 2, 10 + 2 * CW + 2).IsEmpty());
    EXPECT_TRUE(Inside(Bitmap.InkBox(), r));   // clipped to the cell
}

TEST_F(VerticalTextTest, BracketsAndColonsLieOnTheirSide) {
    TTextBitmap upright(60, 60);
    CanvasTextOut(upright.Canvas(), 10, 10, u"(");
    const TRect standing = upright.InkBox();
    // The turned bracket is recognised by being wider than tall, which proves something only if
    // the upright one is taller than wide.
    ASSERT_GT(standing.Height(), standing.Width());

    Draw(u"(", TRect{10, 10, 100, 100}, 0);
    const TRect lying = Bitmap.InkBox();
    EXPECT_GT(lying.Width(), lying.Height());
    // Lying down, the bracket swaps its measures: the box is CH wide and as tall as the bracket's
    // normal width.
    EXPECT_TRUE(Inside(lying, TRect{10, 10, 10 + CH, 10 + Bitmap.Canvas()->TextWidth(u"(")}));

    for (const char16_t* text : {u":", u"\uFF1A", u"<"}) {
        TTextBitmap b(60, 60);
        TTextBitmap o(60, 60);
        Grid->DrawVerticalText(0, b.Canvas(), TRect{5, 5, 55, 55}, text, taLeftJustify, vtaTop);
        CanvasTextOut(o.Canvas(), 5, 5, text);
        EXPECT_FALSE(b.InkBox().IsEmpty());
        EXPECT_FALSE(b.SamePixels(o));   // not drawn upright
    }
    // Letters and Chinese characters stand upright.
    TTextBitmap b(60, 60), o(60, 60);
    Grid->DrawVerticalText(0, b.Canvas(), TRect{5, 5, 55, 55}, u"中", taLeftJustify, vtaTop);
    CanvasTextOut(o.Canvas(), 5, 5, u"中");
    // Identical pixels also show that an upright character starts exactly at the cell's corner.
    EXPECT_TRUE(b.SamePixels(o));
}

TEST_F(VerticalTextTest, SpacesTakeSpacePlusOnePixel) {
    const TRect r{10, 10, 100, 230};
    Draw(u"AA", r, 2);
    // The search starts below the first letter's height, so the top found is that of the second
    // letter.
    const Integer packed = Bitmap.InkBox(TRect{0, 10 + CH, 240, 240}).Top;
    TTextBitmap spaced(240, 240);
    Grid->DrawVerticalText(2, spaced.Canvas(), r, u"A A", taLeftJustify, vtaTop);
    const Integer apart = spaced.InkBox(TRect{0, 10 + CH, 240, 240}).Top;
    // With a spacing of 2 the blank adds 2 + 1 = 3 pixels. The second letter thus moves from CH +
    // 2 to CH + 5 below the top, which makes the whole column 2 * CH + 5 tall.
    EXPECT_EQ(apart - packed, 3);
    EXPECT_TRUE(Inside(spaced.InkBox(), TRect{10, 10, 10 + Bitmap.Canvas()->TextWidth(u"A"), 10 + 2 * CH + 5}));
}

TEST_F(VerticalTextTest, BoxIsPlacedByTheAlignments) {
    const TRect r{20, 20, 220, 220};
    Draw(u"中文", r, 0, taCenter, vtaCenter);
    // The two characters form one box, CW wide and 2 * CH tall, and the alignments place that box
    // as a whole.
    const TRect box = TCustomRyxGrid::GetDrawRect(r, CW, 2 * CH, taCenter, vtaCenter);
    EXPECT_TRUE(Inside(Bitmap.InkBox(), box));
    // Ink taller than one character shows that both were drawn, one below the other.
    EXPECT_GT(Bitmap.InkBox().Height(), CH);

    TTextBitmap b(240, 240);
    Grid->DrawVerticalText(0, b.Canvas(), r, u"中文", taRightJustify, vtaBottom);
    EXPECT_TRUE(Inside(b.InkBox(), TRect{220 - CW, 220 - 2 * CH, 220, 220}));

    TTextBitmap empty(240, 240);
    // An empty text has no columns to measure or place, and must leave the bitmap untouched.
    Grid->DrawVerticalText(0, empty.Canvas(), r, u"", taLeftJustify, vtaTop);
    EXPECT_TRUE(empty.InkBox().IsEmpty());
}
