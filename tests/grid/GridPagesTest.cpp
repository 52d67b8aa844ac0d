// Page outlines over the sheet, region drawing onto another canvas, and the background
// picture with its focus-tinted copy.
#include "grid/GridPaintFixture.h"

#include <memory>
#include <set>

#include "platform/rtl/OwnedList.h"
#include "platform/vcl/Containers.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class PagesTest : public GridPaintTest {
protected:
    void AddPage(const TRect& R) { Grid->FPagesList->Add(new TRect(R)); }
    // Whether a blue pixel lies within one pixel of (X, Y) across a line.
    bool BlueNear(Integer X, Integer Y, bool Vertical) {
        for (Integer d = -1; d <= 1; ++d)
            if (Pixel(Vertical ? X + d : X, Vertical ? Y : Y + d) == clBlue) return true;
        return false;
    }
};

}  // namespace

TEST_F(PagesTest, OutlinesFollowTheSheetAndGoWhenSwitchedOff) {
    Grid->SetRows(30);
    Grid->SetShowPagesLine(true);
    EXPECT_EQ(Grid->FPagesList->GetCount(), 0);   // nothing paginates the grid yet
    AddPage(Rect(0, 0, 100, 80));
    AddPage(Rect(0, 80, 100, 160));
    Repaint();
    const Integer x0 = Grid->FLeftOff + Grid->GetLeftMargin(), y0 = Grid->FTopOff + Grid->GetTopMargin();
    EXPECT_TRUE(BlueNear(x0, y0 + 40, true));
    EXPECT_TRUE(BlueNear(x0 + 100, y0 + 40, true));
    EXPECT_TRUE(BlueNear(x0 + 50, y0 + 80, false));
    EXPECT_TRUE(BlueNear(x0 + 50, y0 + 160, false));
    EXPECT_FALSE(BlueNear(x0 + 50, y0 + 40, true));

    // An outline out in the margin shows the switch: the margins are painted afresh.
    AddPage(Rect(-20, 0, 100, 80));
    Repaint();
    ASSERT_TRUE(BlueNear(x0 - 20, y0 + 40, true));
    Grid->SetShowPagesLine(false);
    AddPage(Rect(-20, 0, 100, 80));
    Repaint();
    EXPECT_FALSE(BlueNear(x0 - 20, y0 + 40, true));
}

TEST_F(PagesTest, AFocusMoveDrawsTheOutlinesAgain) {
    FillCells(20, 5);
    Grid->SetShowPagesLine(true);
    const TRect cell = Grid->GetCellRect(2, 1);
    const Integer x0 = Grid->FLeftOff + Grid->GetLeftMargin();
    AddPage(Rect(cell.Left - x0 + 10, 0, 300, 200));   // its left edge runs through cell (2, 1)
    Grid->SetFocusCell(0, 0);
    Repaint();
    // Paint over the outline where the cell is, as a cell's repaint would.
    TCanvas* c = Grid->GetCanvas();
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(cell);
    ASSERT_FALSE(BlueNear(cell.Left + 10, cell.Top + 5, true));
    Grid->FRow = 2;
    Grid->FCol = 1;
    Grid->DrawFocusRect(Grid->GetCanvas());
    EXPECT_TRUE(BlueNear(cell.Left + 10, cell.Top + 5, true));
}

TEST_F(PagesTest, ClearingFreesEveryRectangle) {
    AddPage(Rect(0, 0, 10, 10));
    AddPage(Rect(0, 10, 10, 20));
    Grid->FPagesList->Add(nullptr);
    Grid->ClearPagesList();
    EXPECT_EQ(Grid->FPagesList->GetCount(), 0);
    AddPage(Rect(0, 0, 10, 10));   // freed with the grid (the leak checker watches)
}

TEST_F(GridPaintTest, DrawPrnDrawsTheCellsOfTheRegionWithItsOffset) {
    FillCells(20, 10);
    TBitmap bmp;
    bmp.SetSize(120, 36);
    Grid->Clear();
    // Default cells are 60 x 18: the region at (60, 18) holds rows 1-2 and columns 1-2.
    Grid->DrawPrn(bmp.GetCanvas(), 120, 36, 60, 18, true);
    std::set<std::pair<Integer, Integer>> seen;
    for (const TDrawCall& d : Grid->Drawn) {
        seen.insert({d.Row, d.Col});
        EXPECT_EQ(d.X, 60 + Grid->FLeftOff);
        EXPECT_EQ(d.Y, 18 + Grid->FTopOff);
        EXPECT_TRUE(d.Flag);
    }
    const std::set<std::pair<Integer, Integer>> want{{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    EXPECT_EQ(seen, want);
}

// A control placed over the region comes out over its cells, as its own painting shows it.
TEST_F(GridPaintTest, DrawPrnDrawsTheObjectsPlacedOverTheRegion) {
    FillCells(20, 10);
    auto* panel = new TPanel(Form);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clRed);
    panel->SetBounds(0, 0, 40, 12);
    Grid->InsertUserControl(panel, 1, 1, true);
    headless::Pump();
    TBitmap bmp;
    bmp.SetSize(120, 36);
    // The region at (60, 18): cell (1, 1) at its corner, the panel over the cell's corner.
    Grid->DrawPrn(bmp.GetCanvas(), 120, 36, 60, 18, false);
    EXPECT_EQ(bmp.GetCanvas()->GetPixel(20, 6), clRed);
    EXPECT_NE(bmp.GetCanvas()->GetPixel(50, 6), clRed);
    EXPECT_NE(bmp.GetCanvas()->GetPixel(20, 15), clRed);
}

TEST_F(GridPaintTest, DrawPrnDoesNotDependOnScrolling) {
    FillCells(200, 10);
    TBitmap bmp;
    bmp.SetSize(60, 18);
    Grid->SetTopRow(100);
    Grid->Clear();
    Grid->DrawPrn(bmp.GetCanvas(), 60, 18, 120, 180, false);
    ASSERT_EQ(Grid->Drawn.size(), 1u);
    EXPECT_EQ(Grid->Drawn[0].Row, 10);
    EXPECT_EQ(Grid->Drawn[0].Col, 2);
}

TEST_F(GridPaintTest, DrawPrnDrawsACoveredSlotsBlockAgain) {
    FillCells(20, 10);
    Grid->MergeCells(1, 1, 2, 2);
    TBitmap bmp;
    bmp.SetSize(120, 36);
    Grid->Clear();
    Grid->DrawPrn(bmp.GetCanvas(), 120, 36, 60, 18, false);
    EXPECT_EQ(Grid->Drawn.size(), 4u);
}

TEST_F(GridPaintTest, DrawPrnOnTheGridCanvasWaitsForTheBracket) {
    FillCells(20, 10);
    Grid->BeginUpdate();
    Grid->Clear();
    Grid->DrawPrn(Grid->GetCanvas(), 120, 36, 0, 0, false);
    EXPECT_TRUE(Grid->Drawn.empty());
    Grid->EndUpdate();
}

namespace {

std::unique_ptr<TPicture> SolidPicture(Integer W, Integer H, TColor Color) {
    TBitmap bmp;
    bmp.SetSize(W, H);
    bmp.GetCanvas()->GetBrush()->SetColor(Color);
    bmp.GetCanvas()->FillRect(Rect(0, 0, W, H));
    auto pic = std::make_unique<TPicture>();
    pic->SetBitmap(&bmp);
    return pic;
}

}  // namespace

TEST_F(GridPaintTest, BackgroundPictureIsCopiedAndTintedWithTheFocusColour) {
    Grid->SetFocusColor(clBlue);
    auto pic = SolidPicture(7, 5, 0x000080);
    Grid->SetBackGround(pic.get());
    EXPECT_EQ(Grid->FBackBmp->GetWidth(), 7);
    EXPECT_EQ(Grid->FBackBmp->GetHeight(), 5);
    EXPECT_EQ(Grid->FBackBmp->GetCanvas()->GetPixel(3, 2) & 0xFFFFFF, 0x000080);
    EXPECT_EQ(Grid->FBackFocusBmp->GetPixelFormat(), pf24bit);
    // Red 0x80 * 0.4 = 51.2 -> 51; blue 255 * 0.6 = 153.
    EXPECT_EQ(Grid->FBackFocusBmp->GetCanvas()->GetPixel(6, 4) & 0xFFFFFF, (153 << 16) | 51);
    EXPECT_EQ(Grid->GetTransColor(0x000080), (153 << 16) | 51);

    Grid->SetFocusColor(clLime);   // the tint follows the focus colour
    EXPECT_EQ(Grid->FBackFocusBmp->GetCanvas()->GetPixel(0, 0) & 0xFFFFFF, (153 << 8) | 51);
    EXPECT_EQ(Grid->FBackBmp->GetCanvas()->GetPixel(0, 0) & 0xFFFFFF, 0x000080);
}

TEST_F(GridPaintTest, ClearingThePictureKeepsTheLastBitmap) {
    auto pic = SolidPicture(4, 4, 0x00FF00);
    Grid->SetBackGround(pic.get());
    TPicture empty;
    Grid->SetBackGround(&empty);
    EXPECT_EQ(Grid->GetBackGround()->GetGraphic(), nullptr);
    EXPECT_EQ(Grid->FBackBmp->GetWidth(), 4);
}

TEST_F(GridPaintTest, FocusColourRepaintsOnlyTheCurrentCellWithoutABlock) {
    FillCells(10, 5);
    Grid->SetFocusCell(2, 2);
    Repaint();
    Grid->Clear();
    Grid->SetFocusColor(clRed);
    const Integer once = Grid->DrawnAt(2, 2);
    EXPECT_GE(once, 1);
    Grid->SetFocusColor(clRed);   // the same again still repaints
    headless::Pump();
    EXPECT_EQ(Grid->DrawnAt(2, 2), 2 * once);
    for (const TDrawCall& d : Grid->Drawn) EXPECT_TRUE(d.Row == 2 && d.Col == 2);
}
