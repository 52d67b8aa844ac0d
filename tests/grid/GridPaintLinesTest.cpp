// The grid lines of a screen paint: a line between two plain cells is laid once for both,
// and whatever a cell draws over the lines of its neighbours still lands on top of them.
#include <algorithm>
#include <iterator>

#include "GridPaintFixture.h"

namespace tarvex::test {

namespace {

class GridPaintLines : public GridPaintTest {
protected:
    // A sheet of plain cells with a text each, the probed cell (3, 2) in the middle of the view.
    void SetUp() override {
        GridPaintTest::SetUp();
        FillCells(30, 8);
        Grid->SetLineColor(TColor(0x808080));
    }
    TRect CellRect(Integer R, Integer C) { return Grid->GetCellRect(R, C); }
};

}  // namespace

TEST_F(GridPaintLines, ALineBetweenPlainCellsRunsWholeAlongBothCells) {
    Repaint();
    const TRect a = CellRect(3, 1), b = CellRect(3, 2);
    ASSERT_EQ(a.Right, b.Left);
    // The shared vertical line from corner to corner, and the horizontal lines above and
    // below across both cells.
    for (Integer y = b.Top; y <= b.Bottom; ++y) EXPECT_EQ(Pixel(b.Left, y), TColor(0x808080)) << y;
    for (Integer x = a.Left; x <= b.Right; ++x) {
        EXPECT_EQ(Pixel(x, b.Top), TColor(0x808080)) << x;
        EXPECT_EQ(Pixel(x, b.Bottom), TColor(0x808080)) << x;
    }
    // Inside the lines the cells keep their fill.
    EXPECT_EQ(Pixel(b.Left + 1, b.Top + 1), clWhite);
    EXPECT_EQ(Pixel(b.Left - 1, b.Bottom - 1), clWhite);
}

// A cell that draws over the line it shares with its neighbour before it draws anything of
// its own: the neighbour's line is laid first, as when every cell laid its own lines.
TEST_F(GridPaintLines, WhatACellDrawsOverItsNeighboursLineStaysOnTop) {
    struct TCase {
        const char* Name;
        void (*Set)(TCellInfo* Cell);
        TColor Shown;   // at the middle of the cell's left edge
    };
    const TCase cases[] = {
        {"left side switched off", [](TCellInfo* C) { C->SetLeftLine(false); }, clWhite},
        {"left side switched off after a blue cell",
         [](TCellInfo* C) {
             C->SetLeftLine(false);
             C->GetOwner()->Cells(C->GetRow(), C->GetCol() - 1)->SetBackColor(clBlue);
         },
         clBlue},
        {"red left frame", [](TCellInfo* C) {
             C->SetLeftFrame(true);
             C->SetLeftFrameColor(clRed);
         },
         clRed},
        {"raised face", [](TCellInfo* C) { C->SetCtl3D(true); }, clWhite},
    };
    // One cell of each kind, on rows of their own among plain ones.
    for (size_t i = 0; i < std::size(cases); ++i) cases[i].Set(Grid->Cells(Integer(3 + 4 * i), 2));
    Repaint();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name);
        const Integer row = Integer(3 + 4 * i);
        const TRect b = CellRect(row, 2);
        EXPECT_EQ(Pixel(b.Left, (b.Top + b.Bottom) / 2), cases[i].Shown);
        // The plain cells after it keep their line.
        EXPECT_EQ(Pixel(CellRect(row, 4).Left, (b.Top + b.Bottom) / 2), TColor(0x808080));
    }
}

TEST_F(GridPaintLines, APaintOfPartOfTheViewKeepsTheLinesOfTheCellsItMeets) {
    Repaint();
    Grid->Clear();
    const TRect b = CellRect(3, 2);
    const TRect part = Rect(b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom - 2);
    tarvex::InvalidateRect(Grid->GetHandle(), &part, FALSE);
    headless::Pump();
    ASSERT_EQ(Grid->Drawn.size(), 1u);
    for (Integer y = b.Top; y <= b.Bottom; ++y) {
        EXPECT_EQ(Pixel(b.Left, y), TColor(0x808080)) << y;
        EXPECT_EQ(Pixel(b.Right, y), TColor(0x808080)) << y;
    }
}

// A pass that stops for a grown row leaves the lines of the cells it painted on the screen.
TEST_F(GridPaintLines, APassThatStopsLeavesTheLinesOfItsCells) {
    Grid->SetTopRow(3);
    Grid->Invalidate();
    headless::Pump();
    // The view is painted over in green, then a pass stops after two cells.
    const HDC dc = GetDC(Grid->GetHandle());
    const TRect all = Rect(0, 0, Grid->GetClientWidth(), Grid->GetClientHeight());
    const HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &all, green);
    DeleteObject(green);
    ReleaseDC(Grid->GetHandle(), dc);
    Grid->Clear();
    Grid->StopAfter = 1;
    Grid->Paint();
    Grid->StopAfter = -1;
    ASSERT_EQ(Grid->Drawn.size(), 2u);
    const TRect first = CellRect(Grid->Drawn[0].Row, Grid->Drawn[0].Col);
    for (Integer y = std::max(first.Top + 1, 0); y < first.Bottom; ++y)
        EXPECT_EQ(Pixel(first.Right, y), TColor(0x808080)) << y;
}

}  // namespace tarvex::test
