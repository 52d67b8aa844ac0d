// The selection tint: fill colours of selected cells, the colour blends, the tinted
// background copy and picture tiles.
#include "tests/grid/CellPiecesFixture.h"

namespace tarvex::test {

namespace {

struct TLightenCase {
    TColor Color, Other;
    bool Contrast;
    TColor Expected;
};

}  // namespace

TEST(LightenColor, BlendsHalfwayThenTowards225) {
    // The expected channels fit 0.4 * mean + 0.6 * 225. White with 0x80 has the mean 191.5, and
    // 76.6 + 135 = 211.6 rounds to 212, 0xD4. With contrast the values also fit a stretch by 1.25
    // around 122: 255 with 0 gives 186, then 122 + 64 * 1.25 = 202, 0xCA.
    const TLightenCase cases[] = {
        {clWhite, 0x808080, false, 0xD4D4D4},
        {clWhite, 0xFF0000, true, 0xFFCACA},
        {clBlack, clBlack, false, 0x878787},
        {clBlack, clBlack, true, 0x8A8A8A},
        // 237 pushed to 265.75 by the contrast step stays at 255.
        {clWhite, clWhite, true, 0xFFFFFF},
        {0x0000FF, 0x808080, false, 0xA1A1D4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCustomRyxGrid::LightenColor(c.Color, c.Other, c.Contrast), c.Expected)
            << std::hex << c.Color << " " << c.Other << " " << c.Contrast;
}

TEST(LightenColor, SystemColoursBlendAsShown) {
    // clBtnFace is $C0C0C0 in the classic scheme.
    EXPECT_EQ(TCustomRyxGrid::LightenColor(clBtnFace, clBlack, false),
              TCustomRyxGrid::LightenColor(0xC0C0C0, clBlack, false));
}

TEST_F(CellPiecesTest, BrushColorOfUnselectedCellIsItsOwn) {
    // An unselected cell gets its colour back untouched; a system colour such as clWindow is not
    // even turned into its RGB value.
    EXPECT_EQ(Grid->BrushColor(0x123456, false), 0x123456);
    EXPECT_EQ(Grid->BrushColor(clWindow, false), clWindow);
}

TEST_F(CellPiecesTest, BrushColorOfFocusedCellFollowsActivity) {
    Grid->SetFocusColor(0xFF0000);
    // A begin row of -1 means that there is no multi-selection, so this test covers the single
    // focused cell only.
    ASSERT_EQ(Grid->FMultiSelBegin.Row, -1);
    ASSERT_FALSE(Grid->IsSelectionActive());
    // Without activity the focus colour plays no part: the result equals the blend of white with
    // 0x808080, the first case of the LightenColor table.
    EXPECT_EQ(Grid->BrushColor(clWhite, true), 0xD4D4D4);
    Grid->SetFocus();
    headless::Pump();
    ASSERT_TRUE(Grid->IsSelectionActive());
    EXPECT_EQ(Grid->BrushColor(clWhite, true), 0xFF0000);
    // Once active, the focus colour replaces the cell's own colour entirely, so green gives the
    // same result as white.
    EXPECT_EQ(Grid->BrushColor(0x00FF00, true), 0xFF0000);
}

TEST_F(CellPiecesTest, BrushColorOfMultiSelectionBlendsWithContrast) {
    Grid->SetFocusColor(0xFF0000);
    // Selecting a block sets FMultiSelBegin, which moves BrushColor from the plain focus colour to
    // a blend. The active result below equals LightenColor of white and the focus colour with
    // contrast, the second case of that table.
    Grid->SelectCells(0, 0, 2, 2);
    ASSERT_NE(Grid->FMultiSelBegin.Row, -1);
    EXPECT_EQ(Grid->BrushColor(clWhite, true), 0xD4D4D4);   // inactive: grey blend
    Grid->SetFocus();
    headless::Pump();
    ASSERT_TRUE(Grid->IsSelectionActive());
    EXPECT_EQ(Grid->BrushColor(clWhite, true), 0xFFCACA);
}

TEST_F(CellPiecesTest, AlphaBlendTintsEveryPixelTowardsFocus) {
    Grid->SetFocusColor(0xFF0000);
    // Each quadrant is 3 x 2 pixels, so the four corners probed below hit one colour each.
    auto b = QuadBitmap(6, 4, clWhite, clBlack, 0x0000FF, 0x808080);
    b->SetPixelFormat(pf24bit);
    Grid->AlphaBlendColor(b.get());
    TCanvas* c = b->GetCanvas();
    EXPECT_EQ(c->GetPixel(0, 0) & 0xFFFFFF, 0xFF6666);    // 0.4 * 255 = 102, 102 + 153 = 255
    EXPECT_EQ(c->GetPixel(5, 0) & 0xFFFFFF, 0x990000);    // 0.6 * 255 = 153
    // The low channel keeps 0.4 * 255 = 102 (0x66) of the original, and the focus colour adds 0.6
    // * 255 = 153 (0x99) to the high one.
    EXPECT_EQ(c->GetPixel(0, 3) & 0xFFFFFF, 0x990066);
    EXPECT_EQ(c->GetPixel(5, 3) & 0xFFFFFF, 0xCC3333);    // 51.2 -> 51, 204.2 -> 204
    // The blend of one colour is the grid's frame tint.
    EXPECT_EQ(c->GetPixel(5, 3) & 0xFFFFFF, Grid->GetTransColor(0x808080) & 0xFFFFFF);
}

TEST_F(CellPiecesTest, CopyBackGroundScrollsWithCellsInInvoiceGrid) {
    // The two pictures share no colour, so a probed pixel tells which of them was drawn. The grid
    // takes over ownership of both.
    Grid->FBackBmp = QuadBitmap(40, 40, clRed, clLime, clBlue, clYellow);
    Grid->FBackFocusBmp = QuadBitmap(40, 40, clBlack, clBlack, clBlack, clBlack);
    ASSERT_EQ(Grid->GetGridType(), gtInvoice);
    // The unlocked picture starts at cell (0, 0), not at the window's corner, so source positions
    // are measured from this rectangle. Offset 20 to 30 in a 40 x 40 picture is its yellow
    // quadrant.
    const TRect origin = Grid->GetCellRect(0, 0);
    // The square of the picture's lower right quadrant, wherever the cells stand.
    TRect r{origin.Left + 20, origin.Top + 20, origin.Left + 30, origin.Top + 30};
    TRect dest{0, 0, 10, 10};
    // R and the destination differ: the source follows R, the drawing lands in Clip.
    Grid->CopyBackGround(Canvas(), r, dest, false);
    EXPECT_EQ(Pixel(0, 0), clYellow);
    EXPECT_EQ(Pixel(9, 9), clYellow);
    EXPECT_EQ(Pixel(10, 10), clWhite);
    // The last argument picks the picture: true takes the focus bitmap, which is black all over.
    Grid->CopyBackGround(Canvas(), r, TRect{20, 0, 30, 10}, true);
    EXPECT_EQ(Pixel(25, 5), clBlack);
}

TEST_F(CellPiecesTest, CopyBackGroundLockedToControlInExcelGrid) {
    Grid->SetGridType(gtExcel);
    Grid->SetLockBackGround(true);
    Grid->FBackBmp = QuadBitmap(40, 40, clRed, clLime, clBlue, clYellow);
    const Integer tw = Grid->GetTitleWidth(), th = Grid->GetTitleHeight();
    // Locked, the picture is anchored just past the titles. The source starts at offset (21, 1)
    // from there, which is the upper right quadrant, lime.
    Grid->CopyBackGround(Canvas(), TRect{tw + 21, th + 1, tw + 29, th + 9}, TRect{0, 0, 8, 8}, false);
    EXPECT_EQ(Pixel(3, 3), clLime);
    Grid->SetLockBackGround(false);
    const TRect origin = Grid->GetCellRect(0, 0);
    // Unlocked, the anchor is cell (0, 0) again; offset (1, 21) falls in the lower left quadrant,
    // blue.
    Grid->CopyBackGround(Canvas(), TRect{origin.Left + 1, origin.Top + 21, origin.Left + 9, origin.Top + 29},
                         TRect{0, 0, 8, 8}, false);
    EXPECT_EQ(Pixel(3, 3), clBlue);
}

TEST_F(CellPiecesTest, CopyBackGroundWithoutPictureDrawsNothing) {
    Grid->CopyBackGround(Canvas(), TRect{0, 0, 10, 10}, TRect{0, 0, 10, 10}, false);
    Grid->CopyBackGround(Canvas(), TRect{0, 0, 10, 10}, TRect{0, 0, 10, 10}, true);
    EXPECT_EQ(Pixel(5, 5), clWhite);
}

TEST_F(CellPiecesTest, GraphicTilesRepeatFromTheCorner) {
    auto g = QuadBitmap(2, 2, clRed, clLime, clBlue, clYellow);
    // Tiles of 4 x 4: each picture pixel becomes 2 x 2; 10 x 6 takes 3 columns and 2 rows.
    Grid->DrawGraphicTiles(Canvas(), g.get(), TRect{10, 10, 20, 16}, 4, 4);
    EXPECT_EQ(Pixel(10, 10), clRed);
    EXPECT_EQ(Pixel(12, 10), clLime);
    EXPECT_EQ(Pixel(14, 10), clRed);
    // The third tile starts at x = 18, so only its first picture column, 18 and 19, fits before
    // the edge at 20.
    EXPECT_EQ(Pixel(19, 11), clRed);   // third tile, cut at R's right edge
    EXPECT_EQ(Pixel(11, 12), clBlue);
    EXPECT_EQ(Pixel(15, 14), clRed);  // second row of tiles
    // The right and bottom edges are exclusive: x = 20 and y = 16 must stay paper.
    EXPECT_EQ(Pixel(20, 10), clWhite);
    EXPECT_EQ(Pixel(10, 16), clWhite);
}

TEST_F(CellPiecesTest, GraphicTilesWithoutSizeDrawNothing) {
    auto g = SolidBitmap(2, 2, clRed);
    TBitmap empty;
    const TRect r{10, 10, 20, 20};
    // Each call breaks one condition: no tile width, a negative tile height, an empty target, an
    // inverted target and a picture without pixels. Each must return without drawing or looping
    // forever.
    Grid->DrawGraphicTiles(Canvas(), g.get(), r, 0, 4);
    Grid->DrawGraphicTiles(Canvas(), g.get(), r, 4, -3);
    Grid->DrawGraphicTiles(Canvas(), g.get(), TRect{10, 10, 10, 20}, 4, 4);
    Grid->DrawGraphicTiles(Canvas(), g.get(), TRect{20, 20, 10, 10}, 4, 4);
    Grid->DrawGraphicTiles(Canvas(), &empty, r, 4, 4);
    EXPECT_FALSE(Any(TRect{0, 0, 30, 30}, clRed));
}

}  // namespace tarvex::test
