// Cell pictures: placement by margins and alignments, stretching and tiles, the image
// list, check boxes, transparency, export of the drawn picture and bad picture data.
#include "grid/GridCellState.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Pictures.h"
#include "tests/grid/CellPiecesFixture.h"

namespace tarvex::test {

namespace {

void SetPicture(TCellInfo* Cell, TBitmap* Bmp) { Cell->GetGraphic()->SetGraphic(Bmp); }

// The order is left, top, right, bottom, as in a TRect.
void SetMargins(TCellInfo* Cell, Word L, Word T, Word R, Word B) {
    Cell->SetGraphicLMargin(L);
    Cell->SetGraphicTMargin(T);
    Cell->SetGraphicRMargin(R);
    Cell->SetGraphicBMargin(B);
}

// No drawing reports a negative size, so finding this value afterwards proves that the rectangle
// was not written.
const TRect Sentinel{-7, -7, -7, -7};

}  // namespace

TEST_F(CellPiecesTest, PictureIsPlacedByMarginsAndAlignments) {
    TCellInfo* c = Cell(1, 1);
    auto red = SolidBitmap(20, 10, clRed);
    SetPicture(c, red.get());
    SetMargins(c, 5, 3, 7, 2);
    const TRect rect{10, 10, 110, 60};   // picture area (15, 13, 103, 58): 88 x 45
    // X and Y are canvas positions for the 20 x 10 picture. Right is 103 - 20 = 83 and bottom 58 -
    // 10 = 48. Centred gives 15 + (88 - 20) / 2 = 49 and 13 + (45 - 10) / 2 = 30, the half pixel
    // being dropped.
    const struct {
        TAlignment H;
        TVerAlignment V;
        Integer X, Y;
    } cases[] = {
        {taLeftJustify, vtaTop, 15, 13},
        {taRightJustify, vtaBottom, 83, 48},
        {taCenter, vtaCenter, 49, 30},
        {taLeftJustify, vtaBottom, 15, 48},
        {taRightJustify, vtaCenter, 83, 30},
    };
    for (const auto& k : cases) {
        Clear(clWhite);
        c->SetGraphicHorAlignment(k.H);
        c->SetGraphicVerAlignment(k.V);
        TRect pr = Sentinel;
        EXPECT_FALSE(Grid->DrawGraphic(Canvas(), c, rect, pr, 0, 0));
        // The reported TRect does not hold edges. Its first two fields are the offset from the
        // cell rectangle's corner and the last two the width and height, which is why 10 is
        // subtracted from the position and the size stands as it is.
        EXPECT_EQ(pr, (TRect{k.X - 10, k.Y - 10, 20, 10})) << k.H << "," << k.V;
        EXPECT_EQ(Pixel(k.X, k.Y), clRed);
        EXPECT_EQ(Pixel(k.X + 19, k.Y + 9), clRed);
        // The pixels just outside the left, right and bottom edges show that the picture was not
        // scaled or repeated.
        EXPECT_EQ(Pixel(k.X - 1, k.Y), clWhite);
        EXPECT_EQ(Pixel(k.X + 20, k.Y + 9), clWhite);
        EXPECT_EQ(Pixel(k.X, k.Y + 10), clWhite);
    }
}

TEST_F(CellPiecesTest, OverrideRecordMarginsWin) {
    TCellInfo* c = Cell(1, 1);
    auto red = SolidBitmap(20, 10, clRed);
    SetPicture(c, red.get());
    SetMargins(c, 5, 3, 7, 2);
    c->SetGraphicHorAlignment(taLeftJustify);
    c->SetGraphicVerAlignment(vtaTop);
    // The override record belongs to the grid and outlasts each temporary TCellState, so the
    // values set through one are seen by the next. Init first clears whatever an earlier drawing
    // left in it.
    TCustomRyxGrid::TCellState(*Grid).GetCellData()->Init();
    TCustomRyxGrid::TCellState(*Grid).GetCellData()->SetGraphicLMargin(30);
    TCustomRyxGrid::TCellState(*Grid).GetCellData()->SetGraphicVerAlign(vtaBottom);
    TRect pr = Sentinel;
    Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 110, 60}, pr, 0, 0);
    // Cleared again so that these overrides do not reach a later drawing.
    TCustomRyxGrid::TCellState(*Grid).GetCellData()->Init();
    // The left margin of 30 and the bottom alignment come from the record, the rest from the cell:
    // 60 - 2 - 10 = 48 on the canvas, which is 38 below the rectangle's top.
    EXPECT_EQ(pr, (TRect{30, 38, 20, 10}));
}

TEST_F(CellPiecesTest, StretchFillsTheAreaAndStretchFineKeepsTheAspect) {
    TCellInfo* c = Cell(1, 1);
    SetMargins(c, 0, 0, 0, 0);
    auto wide = SolidBitmap(200, 100, clRed);
    SetPicture(c, wide.get());
    c->SetStretch(true);
    TRect pr = Sentinel;
    Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 60, 60}, pr, 0, 0);
    EXPECT_EQ(pr, (TRect{0, 0, 50, 50}));
    EXPECT_EQ(Pixel(10, 10), clRed);
    EXPECT_EQ(Pixel(59, 59), clRed);
    EXPECT_EQ(Pixel(60, 30), clWhite);

    Clear(clWhite);
    // Stretch stays on, and this setting limits it to one scale for both directions. The width
    // decides: 200 becomes 50, 100 becomes 25, and the 25 rows left over put the picture 12 down,
    // on rows 22 to 46.
    c->SetStretchFine(true);
    Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 60, 60}, pr, 0, 0);
    EXPECT_EQ(pr, (TRect{0, 12, 50, 25}));   // 200 x 100 in 50 x 50, centred
    EXPECT_EQ(Pixel(30, 21), clWhite);
    EXPECT_EQ(Pixel(30, 22), clRed);
    EXPECT_EQ(Pixel(30, 46), clRed);
    EXPECT_EQ(Pixel(30, 47), clWhite);

    Clear(clWhite);
    auto tall = SolidBitmap(100, 200, clBlue);
    SetPicture(c, tall.get());
    Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 60, 60}, pr, 0, 0);
    // Here the height decides, so the offset of 12 moves to the horizontal side.
    EXPECT_EQ(pr, (TRect{12, 0, 25, 50}));
}

TEST_F(CellPiecesTest, TiledPictureIgnoresAlignmentAndReportsTheArea) {
    TCellInfo* c = Cell(1, 1);
    SetMargins(c, 2, 2, 2, 2);
    // Each quarter of the tile has its own colour, so a single pixel tells which part of a tile
    // lies there.
    auto quad = QuadBitmap(4, 4, clRed, clLime, clBlue, clYellow);
    SetPicture(c, quad.get());
    c->SetTileGraphic(true);
    c->SetGraphicHorAlignment(taRightJustify);
    TRect pr = Sentinel;
    Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 31, 21}, pr, 0, 0);   // area (12, 12, 29, 19)
    // The report covers the whole area inside the margins, 17 x 7, and not one tile. Four full
    // tiles and one column fit across, one full tile and three rows down.
    EXPECT_EQ(pr, (TRect{2, 2, 17, 7}));
    EXPECT_EQ(Pixel(12, 12), clRed);
    EXPECT_EQ(Pixel(14, 12), clLime);
    EXPECT_EQ(Pixel(16, 12), clRed);
    EXPECT_EQ(Pixel(12, 14), clBlue);
    // This pixel is 16 right and 6 down from the area's start, which is column 0 and row 2 of a
    // tile: the lower left quarter, Blue.
    EXPECT_EQ(Pixel(28, 18), clBlue);   // the last tiles, cut at both edges
    EXPECT_EQ(Pixel(29, 18), clWhite);
    EXPECT_EQ(Pixel(12, 19), clWhite);
}

TEST_F(CellPiecesTest, LargePictureIsCutAtTheArea) {
    TCellInfo* c = Cell(1, 1);
    SetMargins(c, 0, 0, 0, 0);
    auto big = SolidBitmap(60, 60, clRed);
    SetPicture(c, big.get());
    TRect pr = Sentinel;
    Grid->DrawGraphic(Canvas(), c, TRect{50, 50, 90, 70}, pr, 0, 0);
    // The offset is half the difference in each direction, (40 - 60) / 2 = -10 and (20 - 60) / 2 =
    // -20. The full picture size is reported although only 40 x 20 of it is visible.
    EXPECT_EQ(pr, (TRect{-10, -20, 60, 60}));   // centred, overhanging equally
    EXPECT_EQ(Pixel(50, 50), clRed);
    EXPECT_EQ(Pixel(89, 69), clRed);
    EXPECT_EQ(Pixel(49, 60), clWhite);
    EXPECT_EQ(Pixel(90, 60), clWhite);
    EXPECT_EQ(Pixel(70, 49), clWhite);
    EXPECT_EQ(Pixel(70, 70), clWhite);
}

TEST_F(CellPiecesTest, PictureAreaWithoutSizeDrawsNothing) {
    TCellInfo* c = Cell(1, 1);
    auto red = SolidBitmap(10, 10, clRed);
    SetPicture(c, red.get());
    // Both stretch settings are on because scaling is where an area of zero or negative size would
    // matter.
    c->SetStretch(true);
    c->SetStretchFine(true);
    SetMargins(c, 30, 0, 30, 0);   // 40 wide cell: area of -20
    TRect pr = Sentinel;
    Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 50, 30}, pr, 0, 0);
    EXPECT_EQ(pr, Sentinel);
    SetMargins(c, 0, 10, 0, 10);   // 20 high: area of 0
    Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 50, 30}, pr, 0, 0);
    // The rectangle is not reset between the three drawings, so the last check covers the tiled
    // one too.
    c->SetTileGraphic(true);
    Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 50, 30}, pr, 0, 0);
    EXPECT_EQ(pr, Sentinel);
    EXPECT_FALSE(Any(TRect{0, 0, 60, 40}, clRed));
}

TEST_F(CellPiecesTest, ImageListEntryShowsWithoutAPicture) {
    TImageList images(Form);
    images.SetWidth(16);
    images.SetHeight(8);
    auto blue = SolidBitmap(16, 8, clBlue);
    images.Add(blue.get());
    Grid->SetImages(&images);
    TCellInfo* c = Cell(1, 1);
    SetMargins(c, 0, 0, 0, 0);
    c->SetImageIndex(0);
    TRect pr = Sentinel;
    Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 50, 30}, pr, 0, 0);
    // The entry is centred by default: (40 - 16) / 2 = 12 and (20 - 8) / 2 = 6.
    EXPECT_EQ(pr, (TRect{12, 6, 16, 8}));
    EXPECT_EQ(Pixel(22, 16), clBlue);
    // An index outside the list draws nothing and leaves the rectangle alone.
    Clear(clWhite);
    // The list has one image, so index 0 alone is valid. The values cover the first index past the
    // end, a negative one and one further out.
    for (Integer index : {1, -1, 5}) {
        c->SetImageIndex(index);
        pr = Sentinel;
        Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 50, 30}, pr, 0, 0);
        EXPECT_EQ(pr, Sentinel) << index;
    }
    EXPECT_FALSE(Any(TRect{0, 0, 60, 40}, clBlue));
    // A picture wins over the image.
    c->SetImageIndex(0);
    auto red = SolidBitmap(4, 4, clRed);
    SetPicture(c, red.get());
    Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 50, 30}, pr, 0, 0);
    EXPECT_EQ(Pixel(30, 20), clRed);
    EXPECT_FALSE(Any(TRect{0, 0, 60, 40}, clBlue));
    // The list is a local object and is gone when the test body ends, while the grid lives on in
    // the fixture, so the grid must let go of it first.
    Grid->SetImages(nullptr);
}

TEST_F(CellPiecesTest, EmptyPictureOfTheCellHidesTheColumnPicture) {
    TPicture columnPicture;
    auto red = SolidBitmap(8, 8, clRed);
    columnPicture.SetGraphic(red.get());
    Column(1)->SetGraphic(&columnPicture);
    TCellInfo* c = Cell(1, 1);
    SetMargins(c, 0, 0, 0, 0);
    TRect pr = Sentinel;
    // The column's picture shows only while the cell has no picture object of its own, so this
    // check applies just in that state.
    if (!c->PeekGraphic()) {
        Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 30, 30}, pr, 0, 0);
        EXPECT_EQ(Pixel(20, 20), clRed);
    }
    Clear(clWhite);
    // The cell now has a picture object with nothing in it. That still counts as the cell's own
    // picture, so drawing does not fall back to the column.
    c->GetGraphic()->SetGraphic(nullptr);
    pr = Sentinel;
    Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 30, 30}, pr, 0, 0);
    EXPECT_EQ(pr, Sentinel);
    EXPECT_FALSE(Any(TRect{0, 0, 40, 40}, clRed));
    // A slot without a cell object shows the column's picture.
    bool db = true;
    // The flag goes in as true and must come back false. It is an output that the call changes,
    // not a setting.
    Grid->DrawEmptyCellGraphic(Canvas(), 2, 1, TRect{50, 10, 70, 30}, db, pr);
    EXPECT_FALSE(db);
    EXPECT_EQ(Pixel(60, 20), clRed);
}

TEST_F(CellPiecesTest, TransparentBitmapLeavesItsColourOut) {
    Clear(clLime);
    TCellInfo* c = Cell(1, 1);
    SetMargins(c, 0, 0, 0, 0);
    auto b = SolidBitmap(10, 10, clWhite);
    b->GetCanvas()->GetBrush()->SetColor(clRed);
    // The red block covers bitmap pixels 3 to 6. The probe at (11, 11) is bitmap pixel (1, 1),
    // white and so left out, and (15, 15) is pixel (5, 5), red and so drawn.
    b->GetCanvas()->FillRect(TRect{3, 3, 7, 7});
    SetPicture(c, b.get());
    c->SetTransparent(true);
    c->SetTransparentColor(clWhite);
    TRect pr;
    Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 20, 20}, pr, 0, 0);
    EXPECT_EQ(Pixel(11, 11), clLime);
    EXPECT_EQ(Pixel(15, 15), clRed);
    // Drawing a transparent picture must not leave the grid's assigning state switched on.
    EXPECT_FALSE(TCustomRyxGrid::TCellState(*Grid).GetAssigning());
}

TEST_F(CellPiecesTest, CheckBoxIsPlacedInTheArea) {
    TCellInfo* c = Cell(1, 1);
    c->SetCellType(ctCheckBox);
    SetMargins(c, 0, 0, 0, 0);
    c->SetGraphicHorAlignment(taCenter);
    c->SetGraphicVerAlignment(vtaCenter);
    TRect pr = Sentinel;
    // A 30 x 20 area centred both ways: the box at (+9, +4).
    EXPECT_FALSE(Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 40, 30}, pr, 0, 0));
    // The box is 11 x 11, so it is placed at (30 - 11) / 2 = 9 and (20 - 11) / 2 = 4. On the
    // canvas its frame runs from column 19 to column 29, and the inside searched for the tick
    // starts one pixel further in.
    EXPECT_EQ(pr, (TRect{9, 4, 11, 11}));
    EXPECT_EQ(Pixel(19, 19), 0x808080);   // the flat frame
    EXPECT_EQ(Pixel(29, 19), 0x808080);
    EXPECT_EQ(Pixel(18, 19), clWhite);
    EXPECT_FALSE(Any(TRect{20, 15, 29, 24}, clBlack));
    Clear(clWhite);
    c->SetChecked(true);
    Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 40, 30}, pr, 0, 0);
    EXPECT_TRUE(Any(TRect{20, 15, 29, 24}, clBlack));
    Clear(clWhite);
    c->SetGraphicHorAlignment(taRightJustify);
    c->SetGraphicVerAlignment(vtaBottom);
    Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 40, 30}, pr, 0, 0);
    // Right and bottom give 30 - 11 = 19 and 20 - 11 = 9.
    EXPECT_EQ(pr, (TRect{19, 9, 11, 11}));
}

TEST_F(CellPiecesTest, EmptyCheckBoxSlotDrawsAnUncheckedBox) {
    Column(2)->SetCellType(ctCheckBox);
    bool db = true;
    TRect pr = Sentinel;
    EXPECT_EQ(Grid->DrawEmptyCellGraphic(Canvas(), 1, 2, TRect{10, 10, 40, 30}, db, pr), ctCheckBox);
    EXPECT_FALSE(db);
    EXPECT_EQ(pr.Right, 11);
    // The position is taken from the reported rectangle, so this also checks that the report
    // agrees with what was drawn. The probe is on the left frame, halfway down.
    EXPECT_EQ(Pixel(10 + pr.Left, 10 + pr.Top + 5), 0x808080);
    EXPECT_FALSE(Any(TRect{11 + pr.Left, 11 + pr.Top, 20 + pr.Left, 20 + pr.Top}, clBlack));
    EXPECT_EQ(Grid->PeekCell(1, 2), nullptr);
}

TEST_F(CellPiecesTest, DrawnPictureIsExportedWithItsPlace) {
    TCellInfo* c = Cell(1, 1);
    auto red = SolidBitmap(20, 10, clRed);
    SetPicture(c, red.get());
    const TRect r = c->GetRect();
    // The fractions expected below are worked out for this cell size, so a different default size
    // stops the test here.
    ASSERT_EQ(r.Width(), 60);
    ASSERT_EQ(r.Height(), 18);
    TBitmap out;
    double xr = -1, yr = -1;
    ASSERT_TRUE(Grid->GetDrawBmpOfCell(1, 1, &out, xr, yr));
    // Default margins 4, 2, 4, 2 and centred: the picture at (20, 4).
    EXPECT_DOUBLE_EQ(xr, 20.0 / 60);
    EXPECT_DOUBLE_EQ(yr, 4.0 / 18);
    EXPECT_EQ(out.GetWidth(), 20);
    EXPECT_EQ(out.GetHeight(), 10);
    EXPECT_EQ(out.GetCanvas()->GetPixel(0, 0) & 0xFFFFFF, clRed);
    EXPECT_EQ(out.GetCanvas()->GetPixel(19, 9) & 0xFFFFFF, clRed);
}

// A picture larger than its cell is exported as far as the cell shows it: the bitmap never
// outgrows the cell (a damaged picture can claim a size no bitmap can have).
TEST_F(CellPiecesTest, PictureLargerThanItsCellIsExportedCutAtTheCell) {
    TCellInfo* c = Cell(1, 1);
    auto red = SolidBitmap(200, 100, clRed);
    SetPicture(c, red.get());
    TBitmap out;
    double xr = -1, yr = -1;
    ASSERT_TRUE(Grid->GetDrawBmpOfCell(1, 1, &out, xr, yr));
    // The limits are the default cell size, 60 x 18.
    EXPECT_GT(out.GetWidth(), 0);
    EXPECT_LE(out.GetWidth(), 60);
    EXPECT_GT(out.GetHeight(), 0);
    EXPECT_LE(out.GetHeight(), 18);
    // Centred, the picture would start to the left of and above the cell. The reported place must
    // be that of the visible part, so it cannot be negative.
    EXPECT_GE(xr, 0.0);
    EXPECT_GE(yr, 0.0);
    EXPECT_EQ(out.GetCanvas()->GetPixel(out.GetWidth() / 2, out.GetHeight() / 2) & 0xFFFFFF, clRed);
}

TEST_F(CellPiecesTest, CellWithoutPictureExportsNothing) {
    Cell(1, 1)->SetText(u"x");
    TBitmap out;
    // The bitmap size and both numbers start with recognisable values, to show that a call
    // returning false leaves its outputs alone.
    out.SetSize(3, 3);
    double xr = 5, yr = 5;
    EXPECT_FALSE(Grid->GetDrawBmpOfCell(1, 1, &out, xr, yr));
    EXPECT_FALSE(Grid->GetDrawBmpOfCell(2, 2, &out, xr, yr));
    EXPECT_FALSE(Grid->GetDrawBmpOfCell(99, 2, &out, xr, yr));
    EXPECT_EQ(out.GetWidth(), 3);
    EXPECT_EQ(xr, 5);
}

TEST_F(CellPiecesTest, BitmapTransparentBlit) {
    auto b = SolidBitmap(4, 4, clWhite);
    b->GetCanvas()->GetBrush()->SetColor(clBlack);
    b->GetCanvas()->FillRect(TRect{1, 1, 3, 3});
    Clear(clLime);
    // clDefault takes the transparent colour from the bitmap's bottom left pixel, so white drops
    // out and the black block stays. The calls below use clNone, which draws every pixel, and
    // clBlack, which drops the block and keeps the white rim.
    TCustomRyxGrid::DrawBitmapTransparent(Canvas(), 10, 10, b.get(), clDefault);   // bottom-left is white
    EXPECT_EQ(Pixel(10, 10), clLime);
    EXPECT_EQ(Pixel(13, 13), clLime);
    EXPECT_EQ(Pixel(11, 11), clBlack);
    EXPECT_EQ(Pixel(12, 12), clBlack);
    TCustomRyxGrid::DrawBitmapTransparent(Canvas(), 20, 10, b.get(), clNone);
    EXPECT_EQ(Pixel(20, 10), clWhite);
    EXPECT_EQ(Pixel(21, 11), clBlack);
    TCustomRyxGrid::DrawBitmapTransparent(Canvas(), 30, 10, b.get(), clBlack);
    EXPECT_EQ(Pixel(30, 10), clWhite);
    EXPECT_EQ(Pixel(31, 11), clLime);
    // The bitmap covers columns 30 to 33, so this is the first column that must stay untouched.
    EXPECT_EQ(Pixel(34, 10), clLime);
}

TEST_F(CellPiecesTest, BadPictureDataDoesNotBreakDrawing) {
    // Inputs with zero bytes are built with an explicit length, because a string made from a plain
    // literal would end at the first zero.
    const std::string inputs[] = {
        std::string("BM\x10\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00", 16),   // truncated header
        std::string("BM") + std::string(60, '\xFF'),                                     // nonsense sizes
        std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00", 15),                // truncated JPEG
        std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16),                       // truncated PNG
        std::string("garbage"),
    };
    TCellInfo* c = Cell(1, 1);
    for (const std::string& bytes : inputs) {
        TMemoryStream ms;
        ms.Write(bytes.data(), static_cast<Integer>(bytes.size()));
        ms.SetPosition(0);
        // Loading may refuse the data with an Exception, which is accepted here. The cell is drawn
        // afterwards in either case, with whatever picture the attempt left in it.
        try {
            c->GetGraphic()->LoadFromStream(&ms);
        } catch (const Exception&) {
        }
        // The first pass draws at natural size, the second with stretching and tiling both
        // switched on, so different size calculations meet the bad data.
        for (bool stretch : {false, true}) {
            c->SetStretch(stretch);
            c->SetTileGraphic(stretch);
            TRect pr = Sentinel;
            Grid->DrawGraphic(Canvas(), c, TRect{10, 10, 70, 40}, pr, 0, 0);
        }
        TBitmap out;
        double xr = 0, yr = 0;
        // The export works out sizes of its own from the picture, so it is run on each input as
        // well. Its result does not matter.
        Grid->GetDrawBmpOfCell(1, 1, &out, xr, yr);
    }
    // There is no value to compare: the test passes when each input has been drawn and exported
    // without a crash or an exception getting out.
    SUCCEED();
}

}  // namespace tarvex::test
