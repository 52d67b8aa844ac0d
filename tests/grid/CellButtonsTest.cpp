// Buttons and marks drawn inside cells, and the hit tests that press them.
#include "grid/CellButtons.h"
#include "tests/grid/CellPiecesFixture.h"

namespace tarvex::test {

namespace {

constexpr TColor Face = 0xC0C0C0;     // clBtnFace and the light edge
constexpr TColor Shadow = 0x808080;   // clBtnShadow
// The right and bottom coordinates are exclusive: the cell's own pixels end at x 109 and y 29, and
// the grid lines run at x 110 and y 30.
const TRect CellR{10, 10, 110, 30};

}  // namespace

TEST_F(CellPiecesTest, ButtonIsScrollBarWide) { EXPECT_EQ(Grid->CellButtons().GetButtonWidth(), 17); }

TEST_F(CellPiecesTest, SimpleStyleDrawsNoButton) {
    Grid->CellButtons().PaintButton(Canvas(), CellR, esSimple, false);
    EXPECT_FALSE(Any(TRect{0, 0, 120, 40}, Face));
}

TEST_F(CellPiecesTest, RaisedButtonSitsInsideTheCellLines) {
    // Button rectangle (94, 11, 110, 30); its face (95, 11, 109, 29).
    Grid->CellButtons().PaintButton(Canvas(), CellR, esPickList, false);
    EXPECT_EQ(Pixel(95, 20), Face);      // light left edge
    EXPECT_EQ(Pixel(100, 11), Face);     // light top edge
    EXPECT_EQ(Pixel(109, 20), Shadow);   // dark right edge
    EXPECT_EQ(Pixel(100, 29), Shadow);   // dark bottom edge
    // One pixel beyond the edges the paper still shows. Column 94 belongs to the button rectangle
    // (110 - 17 + 1) but not to its face.
    EXPECT_EQ(Pixel(94, 20), clWhite);
    EXPECT_EQ(Pixel(110, 20), clWhite);
    EXPECT_EQ(Pixel(100, 10), clWhite);
    EXPECT_EQ(Pixel(100, 30), clWhite);
}

TEST_F(CellPiecesTest, PressedButtonSwapsItsEdges) {
    Grid->CellButtons().PaintButton(Canvas(), CellR, esEllipsis, true);
    EXPECT_EQ(Pixel(95, 20), Shadow);
    EXPECT_EQ(Pixel(100, 11), Shadow);
    EXPECT_EQ(Pixel(109, 20), Face);
    EXPECT_EQ(Pixel(100, 29), Face);
}

TEST_F(CellPiecesTest, PickListArrowIsCentredAndMovesWhenPressed) {
    // Face 14 x 18 at (95, 11): the 7 x 4 arrow box at (99, 19).
    Grid->CellButtons().PaintButton(Canvas(), CellR, esPickList, false);
    // Centring rounded down would give (95 + 3, 11 + 7) = (98, 18); the expected box is one
    // further right and down. Its top row spans x 99 to 105, and the tip is three rows lower at x
    // 102.
    EXPECT_EQ(Pixel(99, 19), clBlack);
    EXPECT_EQ(Pixel(105, 19), clBlack);
    EXPECT_EQ(Pixel(102, 22), clBlack);   // the tip
    EXPECT_EQ(Pixel(99, 22), Face);       // the transparent colour shows the face
    EXPECT_EQ(Pixel(98, 19), Face);
    EXPECT_FALSE(Any(TRect{95, 11, 109, 29}, clFuchsia));
    // Blank paper again, so no black pixel below is left over from the raised arrow. Pressing
    // moves the tip from (102, 22) to (103, 23).
    Clear(clWhite);
    Grid->CellButtons().PaintButton(Canvas(), CellR, esPickList, true);
    EXPECT_EQ(Pixel(99, 19), Face);
    EXPECT_EQ(Pixel(100, 20), clBlack);
    EXPECT_EQ(Pixel(103, 23), clBlack);
}

TEST_F(CellPiecesTest, EllipsisOfSeventeenPixelButtonHasTwoPixelDots) {
    // Centre (101, 19); dots of 2 at x 97, 101 and 105.
    Grid->CellButtons().PaintButton(Canvas(), CellR, esEllipsis, false);
    // Each dot covers its x and the next one on rows 19 and 20; a step of 4 leaves two pixels of
    // face between dots.
    for (Integer x : {97, 98, 101, 102, 105, 106}) {
        EXPECT_EQ(Pixel(x, 19), clBlack) << x;
        EXPECT_EQ(Pixel(x, 20), clBlack) << x;
    }
    for (Integer x : {96, 99, 100, 103, 104, 107}) EXPECT_EQ(Pixel(x, 19), Face) << x;
    EXPECT_EQ(Pixel(101, 18), Face);
    EXPECT_EQ(Pixel(101, 21), Face);
    Clear(clWhite);
    Grid->CellButtons().PaintButton(Canvas(), CellR, esEllipsis, true);
    EXPECT_EQ(Pixel(97, 19), Face);
    EXPECT_EQ(Pixel(98, 20), clBlack);
    EXPECT_EQ(Pixel(103, 21), clBlack);
}

TEST_F(CellPiecesTest, NarrowButtonKeepsOnePixelDots) {
    Grid->CellButtons().SetButtonWidth(7);
    Grid->CellButtons().PaintButton(Canvas(), CellR, esEllipsis, false);
    // Face (105, 11, 109, 29): centre (106, 19), dots of 1 at 104, 106 and 108.
    EXPECT_EQ(Pixel(106, 19), clBlack);
    EXPECT_EQ(Pixel(107, 19), Face);
    EXPECT_EQ(Pixel(106, 20), Face);
}

TEST_F(CellPiecesTest, RightToLeftGridPutsButtonsAtTheLeftEdge) {
    // Mirrored, the rectangle starts at the cell's own left edge and ends 17 pixels later at 27.
    // The hit tests have to mirror as well: x 100 would hit in a left-to-right grid.
    Grid->SetBiDiMode(bdRightToLeft);
    // Button rectangle (10, 11, 27, 30); its face (11, 11, 26, 29).
    Grid->CellButtons().PaintButton(Canvas(), CellR, esPickList, false);
    EXPECT_EQ(Pixel(11, 20), Face);
    EXPECT_EQ(Pixel(26, 20), Shadow);
    EXPECT_EQ(Pixel(10, 20), clWhite);
    EXPECT_FALSE(Any(TRect{90, 10, 120, 31}, Shadow));
    EXPECT_TRUE(Grid->CellButtons().OverCellButton(CellR, TPoint{15, 20}));
    EXPECT_FALSE(Grid->CellButtons().OverCellButton(CellR, TPoint{100, 20}));
    bool down = false, up = false;
    Grid->CellButtons().OverCellSpinButton(CellR, TPoint{15, 25}, down, up);
    EXPECT_TRUE(down);
    EXPECT_FALSE(up);
}

// Left and top count as inside, right and bottom as outside, so x 93 to 110 and y 10 to 30 hit.
// The pairs in the table step over each edge by one pixel.
TEST_F(CellPiecesTest, ButtonHitTestGrowsByOnePixel) {
    // Button rectangle (94, 11, 110, 30), tested as (93, 10, 111, 31).
    const struct {
        TPoint P;
        bool Over;
    } cases[] = {
        {{93, 20}, true}, {{92, 20}, false}, {{110, 20}, true}, {{111, 20}, false},
        {{100, 10}, true}, {{100, 9}, false}, {{100, 30}, true}, {{100, 31}, false},
        {{50, 20}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Grid->CellButtons().OverCellButton(CellR, c.P), c.Over) << c.P.X << "," << c.P.Y;
}

// The spin rectangle is one pixel wider than the plain button's: 110 - 17 = 93. Its middle line is
// 11 + 19 / 2 = 20, rounded down.
TEST_F(CellPiecesTest, SpinHitTestSplitsAtTheMiddleLine) {
    // Spin rectangle (93, 11, 110, 30): middle line 20; tested grown by a pixel.
    const struct {
        TPoint P;
        bool Up, Down;
    } cases[] = {
        {{100, 20}, true, false},   // on the middle line: up
        {{100, 21}, false, true},   {{100, 11}, true, false}, {{100, 10}, true, false},
        {{100, 30}, false, true},   {{100, 31}, false, false}, {{92, 15}, true, false},
        {{91, 15}, false, false},   {{110, 25}, false, true}, {{111, 25}, false, false},
        {{50, 15}, false, false},
    };
    for (const auto& c : cases) {
        // Both start as true, so a miss passes only if the call itself sets them to false.
        bool down = true, up = true;
        // The call takes down before up, the reverse of the table's order.
        Grid->CellButtons().OverCellSpinButton(CellR, c.P, down, up);
        EXPECT_EQ(up, c.Up) << c.P.X << "," << c.P.Y;
        EXPECT_EQ(down, c.Down) << c.P.X << "," << c.P.Y;
    }
}

// The flags are up first, then down, the opposite order to OverCellSpinButton: the first call
// presses the upper half, the second the lower.
TEST_F(CellPiecesTest, SpinButtonDrawsTwoHalvesWithTriangles) {
    // Upper half (93, 11, 110, 20), lower half (93, 20, 110, 29).
    Grid->CellButtons().PaintSpinButton(Canvas(), CellR, true, false);
    EXPECT_EQ(Pixel(101, 15), clBlack);   // up triangle around (101, 15)
    EXPECT_EQ(Pixel(101, 14), clBlack);
    EXPECT_EQ(Pixel(101, 24), clBlack);   // down triangle around (101, 24)
    EXPECT_EQ(Pixel(101, 25), clBlack);
    EXPECT_EQ(Pixel(94, 15), Shadow);     // pressed upper half: dark left edge
    EXPECT_EQ(Pixel(108, 15), Face);
    EXPECT_EQ(Pixel(94, 24), Face);       // raised lower half
    EXPECT_EQ(Pixel(109, 24), Shadow);
    // The hit test counts this column as part of the spin button, yet nothing is drawn in it.
    EXPECT_EQ(Pixel(92, 15), clWhite);
    Clear(clWhite);
    Grid->CellButtons().PaintSpinButton(Canvas(), CellR, false, true);
    EXPECT_EQ(Pixel(94, 15), Face);
    EXPECT_EQ(Pixel(94, 24), Shadow);
}

TEST_F(CellPiecesTest, ButtonFaceIsLightTopLeftAndDarkOnTheLines) {
    // Pen and brush get colours that the face does not use, so finding them again at the end shows
    // that the call puts both back.
    Canvas()->GetPen()->SetColor(clLime);
    Canvas()->GetBrush()->SetColor(clAqua);
    const TRect r{10, 10, 50, 30};
    Grid->CellButtons().DrawButtonFace(Canvas(), r, clYellow);
    EXPECT_EQ(Pixel(30, 20), clYellow);
    EXPECT_EQ(Pixel(10, 20), clWhite);
    EXPECT_EQ(Pixel(30, 10), clWhite);
    EXPECT_EQ(Pixel(50, 20), clGray);   // the right grid line
    EXPECT_EQ(Pixel(30, 30), clGray);   // the bottom grid line
    EXPECT_EQ(Pixel(10, 30), clGray);
    EXPECT_EQ(Pixel(9, 30), clWhite);   // the line's end pixel is left out
    EXPECT_EQ(Canvas()->GetPen()->GetColor(), clLime);
    EXPECT_EQ(Canvas()->GetBrush()->GetColor(), clAqua);
}

// Red points have x - y of 35 or more, white ones beyond the diagonal 33 or less: (46, 11) gives
// 35, (44, 11) gives 33. Row 10 and column 50 stay white because the triangle keeps off the cell's
// top row and right line.
TEST_F(CellPiecesTest, HintTriangleCoversTheTopRightCorner) {
    const TRect r{10, 10, 50, 30};
    Grid->CellButtons().DrawHintSymbol(Canvas(), r);
    EXPECT_EQ(Pixel(48, 12), clRed);
    EXPECT_EQ(Pixel(46, 11), clRed);
    EXPECT_EQ(Pixel(49, 14), clRed);
    EXPECT_EQ(Pixel(46, 14), clWhite);   // below the diagonal
    EXPECT_EQ(Pixel(44, 11), clWhite);
    EXPECT_EQ(Pixel(49, 16), clWhite);
    EXPECT_EQ(Pixel(48, 10), clWhite);
    EXPECT_EQ(Pixel(50, 12), clWhite);
}

}  // namespace tarvex::test
