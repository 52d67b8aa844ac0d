// The full paint: the area around the sheet, margins, shadow, the update bracket, the empty
// grid, and which cells the region loops hand to the cell drawing.
#include "grid/GridPaintFixture.h"

#include <set>

#include "platform/vcl/Graphics.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {
// Checks the full paint in two ways: by probing window pixels for the sheet, its margins and its
// shadow, and by reading the recorded DrawCell calls for which cells were drawn, how often and in
// what order. The three colours are distinct so that a probed pixel tells which layer painted it
// last. Most tests set the grid up first, call Repaint, and only then read offsets, the visible
// range and pixels, since scrolling and options change them.
constexpr TColor Back = 0x00FF00, Sheet = 0xFFFFFF, Shadow = 0x0000FF;
}

TEST_F(GridPaintTest, BackColorAroundTheSheetAndColorInItsMargins) {
    Grid->SetBackColor(Back);
    Grid->SetColor(Sheet);
    Repaint();
    const Integer l = Grid->FLeftOff, t = Grid->FTopOff;
    // r and b are the first pixels past the sheet, so r - 1 and b - 1 are its last ones.
    const Integer r = l + Grid->FGridWidth, b = t + Grid->FGridHeight;
    EXPECT_EQ(Pixel(l - 1, t + 5), Back);
    EXPECT_EQ(Pixel(l + 5, t - 1), Back);
    EXPECT_EQ(Pixel(r, t + 5), Back);
    EXPECT_EQ(Pixel(l + 5, b), Back);
    // Margins: left of, above, right of and below the cells.
    const TRect first = Grid->GetCellRect(0, 0), last = Grid->GetCellRect(Grid->GetRows() - 1, Grid->GetCols() - 1);
    EXPECT_EQ(Pixel(l, t), Sheet);
    EXPECT_EQ(Pixel(first.Left - 1, first.Top + 2), Sheet);
    EXPECT_EQ(Pixel(first.Left + 2, first.Top - 1), Sheet);
    EXPECT_EQ(Pixel(last.Right + 1, last.Top + 2), Sheet);
    EXPECT_EQ(Pixel(last.Left + 2, last.Bottom + 1), Sheet);   // the cells' own bottom line is at Bottom
    EXPECT_EQ(Pixel(r - 1, b - 1), Sheet);
}

TEST_F(GridPaintTest, InvoiceShadowTakesThreePixelsStartingThreeIn) {
    Grid->SetBackColor(Back);
    Grid->SetColor(Sheet);
    Grid->SetShadowColor(Shadow);
    AddOption(agoShadow);
    Repaint();
    const Integer l = Grid->FLeftOff, t = Grid->FTopOff;
    const Integer r = l + Grid->FGridWidth, b = t + Grid->FGridHeight;
    struct Probe {
        Integer X, Y;
        TColor Want;
    };
    // The shadow lies inside the grid's size: columns r - 3 to r - 1 and rows b - 3 to b - 1, with
    // the sheet ending at r - 4 and b - 4. Each strip starts three pixels in, so (r - 1, t + 2)
    // still shows the back colour and (r - 1, t + 3) the shadow.
    const Probe probes[] = {
        {r - 1, b - 1, Shadow}, {r - 3, b - 1, Shadow}, {r - 4, b - 4, Sheet},   // corner
        {r - 1, t + 2, Back},   {r - 1, t + 3, Shadow}, {r - 3, t + 20, Shadow}, // right strip
        {r - 4, t + 20, Sheet}, {l + 2, b - 1, Back},   {l + 3, b - 1, Shadow},  // bottom strip
        {l + 20, b - 3, Shadow}, {l + 20, b - 4, Sheet},
    };
    // A failure prints the probe's offset from the sheet's corner, which tells the probes apart.
    for (const Probe& p : probes) EXPECT_EQ(Pixel(p.X, p.Y), p.Want) << p.X - l << "," << p.Y - t;
}

TEST_F(GridPaintTest, ExcelAndGridTypesHaveNoShadow) {
    for (TGridType type : {gtExcel, gtGrid}) {
        Grid->SetGridType(type);
        Grid->SetColor(Sheet);
        Grid->SetShadowColor(Shadow);
        AddOption(agoShadow);
        Repaint();
        const Integer r = Grid->FLeftOff + Grid->FGridWidth, b = Grid->FTopOff + Grid->FGridHeight;
        // The corner can only be probed while it is inside the window; the width check after it
        // holds either way.
        if (r - 1 < Grid->GetClientWidth() && b - 1 < Grid->GetClientHeight()) {
            EXPECT_NE(Pixel(r - 1, b - 1), Shadow);
        }
        EXPECT_EQ(Grid->GetShadowWidth(), 0);
    }
}

TEST(FillExcludeRect, FillsTheBandsAroundTheInnerRectangle) {
    TBitmap bmp;
    bmp.SetSize(20, 20);
    TCanvas* c = bmp.GetCanvas();
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, 20, 20));
    TForm form(nullptr);
    // Freed by the form, which is never shown: the drawing goes to the bitmap alone.
    auto* grid = new TRyxGrid(&form);
    c->GetBrush()->SetColor(clRed);
    // The top and bottom bands run the full width, the side bands only beside the inner rectangle.
    // That is why column 15 is white at y 10 yet red at y 15, where the bottom band crosses it.
    grid->FillExcludeRect(c, Rect(0, 0, 20, 20), Rect(5, 5, 15, 15));
    auto at = [&](int X, int Y) { return c->GetPixel(X, Y) & 0xFFFFFF; };
    EXPECT_EQ(at(10, 4), clRed);    // top band
    EXPECT_EQ(at(4, 10), clRed);    // left band
    EXPECT_EQ(at(5, 10), clWhite);  // inside
    EXPECT_EQ(at(14, 10), clWhite);
    EXPECT_EQ(at(15, 10), clWhite); // the right band starts one pixel right
    EXPECT_EQ(at(16, 10), clRed);
    EXPECT_EQ(at(10, 15), clRed);   // bottom band
    EXPECT_EQ(at(15, 15), clRed);
}

TEST(FillExcludeRect, EqualRectanglesFillNothingAndAnEmptyInnerFillsAll) {
    TBitmap bmp;
    bmp.SetSize(10, 10);
    TCanvas* c = bmp.GetCanvas();
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, 10, 10));
    TForm form(nullptr);
    auto* grid = new TRyxGrid(&form);
    c->GetBrush()->SetColor(clRed);
    grid->FillExcludeRect(c, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10));
    EXPECT_EQ(c->GetPixel(0, 0) & 0xFFFFFF, clWhite);
    EXPECT_EQ(c->GetPixel(9, 9) & 0xFFFFFF, clWhite);
    // An inner rectangle of zeros encloses no pixel, so all of the outer one counts as outside.
    grid->FillExcludeRect(c, Rect(0, 0, 10, 10), TRect{});
    EXPECT_EQ(c->GetPixel(0, 0) & 0xFFFFFF, clRed);
    EXPECT_EQ(c->GetPixel(9, 9) & 0xFFFFFF, clRed);
}

TEST_F(GridPaintTest, UpdateBracketPaintsNothingOfTheSheet) {
    FillCells(4, 4);
    Grid->SetBackColor(Back);
    Repaint();
    // Makes sure (2, 2) lies outside the sheet and shows the old colour, or the checks below would
    // prove nothing.
    ASSERT_EQ(Pixel(2, 2), Back);
    Grid->BeginUpdate();
    Grid->SetBackColor(Shadow);
    Grid->Clear();
    // Called directly rather than through a message, so the bracket itself has to stop it.
    Grid->Paint();
    EXPECT_EQ(Pixel(2, 2), Back);
    EXPECT_TRUE(Grid->Drawn.empty());
    // The flag must be down even after a paint that did nothing.
    EXPECT_FALSE(Grid->FPainting);
    Grid->EndUpdate();
    // Closing the bracket asks for the repaint that was held back; the pump carries it out, and
    // the new colour appears.
    headless::Pump();
    EXPECT_EQ(Pixel(2, 2), Shadow);
}

TEST_F(GridPaintTest, PaintingFlagIsClearedWhenTheApplicationThrows) {
    // The exception leaves from the middle of the paint, so the flag has to be lowered on the way
    // out too.
    Grid->OnDrawGridBackground = [](TObject*, TCanvas*, const TRect&) { throw Exception(u"drawn"); };
    EXPECT_THROW(Grid->Paint(), Exception);
    EXPECT_FALSE(Grid->FPainting);
    // Without this, a later paint, such as one pumped in TearDown, would throw outside the
    // EXPECT_THROW.
    Grid->OnDrawGridBackground = nullptr;
}

TEST_F(GridPaintTest, EmptyGridPaintsTheBackgroundOnly) {
    Grid->SetCols(0);
    // Zero columns must really be accepted; a grid raised to one column would have a sheet to
    // paint.
    ASSERT_EQ(Grid->GetCols(), 0);
    Grid->SetBackColor(Back);
    int background = 0, foreground = 0;
    TRect seen;
    Grid->OnDrawGridBackground = [&](TObject*, TCanvas*, const TRect& R) {
        ++background;
        seen = R;
    };
    Grid->OnDrawGridForeground = [&](TObject*, TCanvas*, const TRect&) { ++foreground; };
    Repaint();
    // SetCols and SetBackColor may ask for repaints as well, but they must all merge into the one
    // paint that is pumped.
    EXPECT_EQ(background, 1);
    EXPECT_EQ(foreground, 0);
    // With no sheet to go around, the event gets the whole client area.
    EXPECT_EQ(seen, Rect(0, 0, Grid->GetClientWidth(), Grid->GetClientHeight()));
    // This point would lie on a sheet if there were one.
    EXPECT_EQ(Pixel(Grid->FLeftOff + 5, Grid->FTopOff + 5), Back);
}

TEST_F(GridPaintTest, ForegroundEventGetsTheSheetAfterItsMargins) {
    Grid->SetColor(Sheet);
    TRect seen;
    TColor under = 0;
    Grid->OnDrawGridForeground = [&](TObject*, TCanvas* C, const TRect& R) {
        seen = R;
        // Read while the event runs: the sheet's corner belongs to its margin and must already
        // have its colour.
        under = C->GetPixel(R.Left, R.Top) & 0xFFFFFF;
    };
    Repaint();
    EXPECT_EQ(seen, Rect(Grid->FLeftOff, Grid->FTopOff, Grid->FLeftOff + Grid->FGridWidth,
                         Grid->FTopOff + Grid->FGridHeight));
    EXPECT_EQ(under, Sheet);
}

TEST_F(GridPaintTest, OnlyTheCellsInViewAreDrawnEachOnce) {
    FillCells(500, 40);
    Grid->SetTopRow(100);
    Grid->SetLeftCol(5);
    Repaint();
    const TRowCol lt = Grid->FLeftTop, rb = Grid->FRightBottom;
    ASSERT_GT(rb.Row, lt.Row);
    ASSERT_GT(rb.Col, lt.Col);
    std::set<std::pair<Integer, Integer>> seen;
    for (const TDrawCall& d : Grid->Drawn) {
        EXPECT_TRUE(d.Row >= lt.Row && d.Row <= rb.Row && d.Col >= lt.Col && d.Col <= rb.Col) << d.Row << "," << d.Col;
        // insert answers false for a cell seen before, so a second draw of the same cell fails
        // here.
        EXPECT_TRUE(seen.insert({d.Row, d.Col}).second) << d.Row << "," << d.Col;
        // A screen paint passes no offset and no monochrome flag, unlike DrawTo.
        EXPECT_EQ(d.X, 0);
        EXPECT_EQ(d.Y, 0);
        EXPECT_FALSE(d.Flag);
    }
    // Both ends of the view are inclusive, hence the + 1: rows 100 to 104 by columns 5 to 7 would
    // be 5 * 3 = 15. With the range and duplicate checks above, the count proves that no visible
    // cell was missed.
    EXPECT_EQ(Integer(seen.size()), (rb.Row - lt.Row + 1) * (rb.Col - lt.Col + 1));
}

TEST_F(GridPaintTest, ASmallInvalidRectangleDrawsOnlyTheCellsItMeets) {
    FillCells(40, 10);
    Repaint();
    Grid->Clear();
    const TRect cell = Grid->GetCellRect(3, 2);
    // Two pixels in from each side keeps clear of the lines shared with the neighbours, which
    // would bring those cells into the paint.
    const TRect r = Rect(cell.Left + 2, cell.Top + 2, cell.Right - 2, cell.Bottom - 2);
    tarvex::InvalidateRect(Grid->GetHandle(), &r, FALSE);
    headless::Pump();
    ASSERT_EQ(Grid->Drawn.size(), 1u);
    EXPECT_EQ(Grid->Drawn[0].Row, 3);
    EXPECT_EQ(Grid->Drawn[0].Col, 2);
}

TEST_F(GridPaintTest, MergedBlockIsDrawnOncePerRegion) {
    FillCells(60, 8);
    Grid->MergeCells(2, 1, 4, 3);
    Repaint();
    Integer inBlock = 0;
    for (const TDrawCall& d : Grid->Drawn) inBlock += d.Row >= 2 && d.Row <= 4 && d.Col >= 1 && d.Col <= 3;
    // Nine slots but a single call, made for the top left one.
    EXPECT_EQ(inBlock, 1);
    EXPECT_EQ(Grid->DrawnAt(2, 1), 1);
}

TEST_F(GridPaintTest, MergeAboveTheFirstVisibleRowIsDrawnFromItsFirstVisibleSlot) {
    FillCells(200, 8);
    Grid->MergeCells(10, 1, 14, 2);
    // Scrolls rows 10 and 11 away, and the block's master (10, 1) with them. The one draw must
    // then come from (12, 1), the first slot still in view.
    Grid->SetTopRow(12);
    ASSERT_EQ(Grid->FLeftTop.Row, 12);
    Repaint();
    Integer inBlock = 0;
    for (const TDrawCall& d : Grid->Drawn) inBlock += d.Row >= 10 && d.Row <= 14 && d.Col >= 1 && d.Col <= 2;
    EXPECT_EQ(inBlock, 1);
    EXPECT_EQ(Grid->DrawnAt(12, 1), 1);
}

TEST_F(GridPaintTest, MergeAcrossTheFrozenRowsIsDrawnOnceInEachRegion) {
    Grid->SetGridType(gtExcel);
    FillCells(60, 8);
    Grid->SetFixRowCount(3);
    Grid->MergeCells(1, 1, 5, 2);
    Repaint();
    Integer inBlock = 0;
    for (const TDrawCall& d : Grid->Drawn) inBlock += d.Row >= 1 && d.Row <= 5 && d.Col >= 1 && d.Col <= 2;
    // Rows 0 to 2 are frozen, so the block of rows 1 to 5 is split: rows 1 and 2 above, the rest
    // in the body. Each region draws it once for its own part.
    EXPECT_EQ(inBlock, 2);
    EXPECT_EQ(Grid->DrawnAt(1, 1), 1);                  // frozen rows: the master
    EXPECT_EQ(Grid->DrawnAt(Grid->FLeftTop.Row, 1), 1); // body: its first slot there
}

TEST_F(GridPaintTest, FrozenRowsAndColumnsAreDrawnOnceBesideTheBody) {
    Grid->SetGridType(gtExcel);
    FillCells(300, 30);
    Grid->SetFixRowCount(2);
    Grid->SetFixColCount(1);
    Grid->SetTopRow(100);
    Grid->SetLeftCol(10);
    Repaint();
    const TRowCol lt = Grid->FLeftTop, rb = Grid->FRightBottom;
    std::set<std::pair<Integer, Integer>> seen;
    for (const TDrawCall& d : Grid->Drawn) {
        // Rows 0 and 1 and column 0 are frozen and stay in view; any other cell must come from the
        // scrolled body.
        const bool rowOk = d.Row <= 1 || (d.Row >= lt.Row && d.Row <= rb.Row);
        const bool colOk = d.Col == 0 || (d.Col >= lt.Col && d.Col <= rb.Col);
        EXPECT_TRUE(rowOk && colOk) << d.Row << "," << d.Col;
        EXPECT_TRUE(seen.insert({d.Row, d.Col}).second) << d.Row << "," << d.Col;
    }
    // The frozen rows and columns add to the body on each axis: 2 more rows and 1 more column.
    EXPECT_EQ(Integer(seen.size()), (2 + rb.Row - lt.Row + 1) * (1 + rb.Col - lt.Col + 1));
    // The frozen columns of a body row come after its body cells, over anything reaching under them.
    for (size_t i = 1; i < Grid->Drawn.size(); ++i)
        if (Grid->Drawn[i].Col == 0 && Grid->Drawn[i].Row >= lt.Row) {
            // With one frozen column, the call just before it must be the last body cell of the
            // same row.
            EXPECT_EQ(Grid->Drawn[i - 1].Row, Grid->Drawn[i].Row);
            EXPECT_EQ(Grid->Drawn[i - 1].Col, rb.Col);
        }
}

TEST_F(GridPaintTest, GrownRowStopsThePass) {
    FillCells(40, 5);
    Grid->StopAfter = 3;
    Repaint();
    // Calls 0 to 3 were made and the last reported a grown row. Neither the remaining cells nor
    // the focus look may add a call after that.
    EXPECT_EQ(Grid->Drawn.size(), 4u);
    Grid->StopAfter = -1;
}

TEST_F(GridPaintTest, FullPaintPutsTheFocusLookOnTheFocusedCell) {
    FillCells(40, 5);
    Grid->SetFocusCell(3, 2);
    Repaint();
    // The index is row times column count plus column, here 3 * 5 + 2 = 17.
    EXPECT_EQ(Grid->FSaveIndex, 3 * 5 + 2);
    EXPECT_EQ(Grid->DrawnAt(3, 2), 2);   // the cell pass and the focus look
}

TEST_F(GridPaintTest, FocusFrameIsSkippedUnderTheFrozenRows) {
    Grid->SetGridType(gtExcel);
    FillCells(200, 5);
    Grid->SetFixRowCount(2);
    Grid->SetFocusCell(5, 1);
    // Row 5 is now above the first body row and isn't one of the two frozen rows, so it is nowhere
    // on screen.
    Grid->SetTopRow(60);
    ASSERT_GT(Grid->FLeftTop.Row, 5);
    Repaint();
    // -1 means that no cell carries the focus look.
    EXPECT_EQ(Grid->FSaveIndex, -1);
    EXPECT_EQ(Grid->DrawnAt(5, 1), 0);
    // The body now starts right below frozen rows 0 and 1, so the focused cell is back in view and
    // gets index 26.
    Grid->SetTopRow(2);
    Repaint();
    EXPECT_EQ(Grid->FSaveIndex, 5 * 5 + 1);
}

TEST_F(GridPaintTest, DrawToAnotherCanvasDrawsTheViewWhateverItsClip) {
    FillCells(30, 6);
    TBitmap bmp;
    bmp.SetSize(5, 5);   // far smaller than the view
    Grid->Clear();
    Grid->DrawTo(bmp.GetCanvas(), 7, 9, true);
    const TRowCol lt = Grid->FLeftTop, rb = Grid->FRightBottom;
    // Going by the bitmap's 5 by 5 pixels would leave out nearly every cell; all cells of the
    // grid's view are drawn all the same.
    EXPECT_EQ(Integer(Grid->Drawn.size()), (rb.Row - lt.Row + 1) * (rb.Col - lt.Col + 1));
    for (const TDrawCall& d : Grid->Drawn) {
        // The offset is handed on to each cell's drawing, and so is the monochrome flag.
        EXPECT_EQ(d.X, 7);
        EXPECT_EQ(d.Y, 9);
        EXPECT_TRUE(d.Flag);
    }
}
