// From client points to cells: every edge of a cell, points outside the sheet, merged
// areas, frozen rows while scrolled, and which tests make cell objects.
#include "grid/GridScrolling.h"
#include "grid/SheetInvariants.h"

#include "platform/backend/Headless.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// A worksheet grid: rows of 30 pixels below the 20-pixel column titles, columns of 60
// right of the 40-pixel row titles.
class HitTest : public GridTest {
protected:
    // With these sizes cell (r, c) starts at x = 40 + 60c and y = 20 + 30r, and the points in the
    // tests are worked out from that. Changing a size or the grid type here shifts all those
    // expectations. The pump comes last so that pending messages are handled before a test asks
    // for geometry.
    void SetUp() override {
        GridTest::SetUp();
        Grid->SetGridType(gtExcel);
        Grid->SetBounds(0, 0, 400, 300);
        Grid->SetDefaultRowHeight(30);
        Grid->SetCols(10);
        Grid->SetRows(50);
        headless::Pump();
    }
    // Keeps only the coordinates; tests that care about the returned cell pointer call
    // InternalCellFromPoint themselves.
    TRowCol Hit(TPoint P) {
        Integer r, c;
        Grid->InternalCellFromPoint(P, r, c);
        return RowCol(r, c);
    }
    // The strict lookup: off the cells it gives (-1, -1) where the other two helpers clamp to the
    // nearest cell.
    TRowCol HintHit(TPoint P) {
        Integer r, c;
        TCustomRyxGrid::TScrolling::HintCellFromPoint(*Grid, P, r, c);
        return RowCol(r, c);
    }
    // Gives the cell geometrically under the point, even when a merged area covers it.
    TRowCol RealHit(TPoint P) {
        Integer r, c;
        Grid->RealCellFromPoint(P, r, c);
        return RowCol(r, c);
    }
    // Counts only slots that hold an object, since a cell index can answer null.
    Integer Objects() {
        Integer n = 0;
        for (Integer i = 0; i < Grid->GetCellCount(); ++i) n += Grid->GetCellByIndex(i) != nullptr;
        return n;
    }
};

}  // namespace

// Cell rectangles are half open: left and top belong to the cell, right and bottom to its
// neighbour.
TEST_F(HitTest, RightAndBottomEdgesBelongToTheNextCell) {
    // Cell (2, 3) spans x 220..280 and y 80..110.
    ASSERT_EQ(Grid->GetCellRect(2, 3), Rect(220, 80, 280, 110));
    // For (279, 109), (279 - 40) / 60 gives column 3 and (109 - 20) / 30 gives row 2; one pixel
    // further right, 240 / 60 is already column 4.
    struct Case {
        TPoint P;
        TRowCol Expected;
    } cases[] = {
        {{220, 80}, RowCol(2, 3)},  {{279, 109}, RowCol(2, 3)}, {{280, 80}, RowCol(2, 4)},
        {{220, 110}, RowCol(3, 3)}, {{280, 110}, RowCol(3, 4)}, {{219, 79}, RowCol(1, 2)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hit(c.P), c.Expected) << c.P.X << "," << c.P.Y;
        EXPECT_EQ(HintHit(c.P), c.Expected) << c.P.X << "," << c.P.Y;
        EXPECT_EQ(RealHit(c.P), c.Expected) << c.P.X << "," << c.P.Y;
    }
}

// Row and column are clamped separately, so a point beside the cells keeps its true row and takes
// the nearest column.
TEST_F(HitTest, PointsOutsideTheSheetAreClampedOrMissed) {
    EXPECT_EQ(Hit({0, 0}), RowCol(0, 0));   // on the title panels: above and left of the sheet
    EXPECT_EQ(HintHit({0, 0}), RowCol(-1, -1));
    EXPECT_EQ(RealHit({-500, -500}), RowCol(0, 0));
    EXPECT_EQ(Hit({5, 20 + 30 * 5 + 3}), RowCol(5, 0));   // the margin beside row 5
    EXPECT_EQ(HintHit({5, 20 + 30 * 5 + 3}), RowCol(-1, -1));
    // The sheet now ends at x = 40 + 2 * 60 = 160 and y = 20 + 3 * 30 = 110, well inside the
    // client area, which leaves empty space to hit.
    Grid->SetRows(3);
    Grid->SetCols(2);
    EXPECT_EQ(Hit({390, 290}), RowCol(2, 1));   // beyond the last cell
    EXPECT_EQ(Hit({40 + 120, 20 + 90}), RowCol(2, 1));   // its very corner
    EXPECT_EQ(RealHit({390, 290}), RowCol(2, 1));
    EXPECT_EQ(HintHit({390, 290}), RowCol(-1, -1));
    Integer r = 0, c = 0;
    EXPECT_EQ(TCustomRyxGrid::TScrolling::HintCellFromPoint(*Grid, {390, 290}, r, c), nullptr);
}

TEST_F(HitTest, MergedAreasAnswerTheirMasterExceptForTheRealCell) {
    Grid->MergeCells(1, 1, 3, 2);
    TCellInfo* master = Peek(1, 1);
    // This is (165, 115), which falls in row 3 and column 2, the corner of the area opposite its
    // master.
    const TPoint inCovered{40 + 60 * 2 + 5, 20 + 30 * 3 + 5};   // cell (3, 2)
    Integer r, c;
    EXPECT_EQ(Grid->InternalCellFromPoint(inCovered, r, c), master);
    EXPECT_EQ(RowCol(r, c), RowCol(1, 1));
    EXPECT_EQ(TCustomRyxGrid::TScrolling::HintCellFromPoint(*Grid, inCovered, r, c), master);
    EXPECT_EQ(Grid->CellFromPoint(inCovered), master);
    EXPECT_EQ(RealHit(inCovered), RowCol(3, 2));
    // GetRealRowCol rewrites its arguments in place and maps towards the master, the opposite of
    // what RealCellFromPoint reports. The three inputs are a covered cell, the master itself and a
    // cell outside the area.
    r = 3;
    c = 2;
    Grid->GetRealRowCol(r, c);
    EXPECT_EQ(RowCol(r, c), RowCol(1, 1));
    r = 1;
    c = 1;
    Grid->GetRealRowCol(r, c);
    EXPECT_EQ(RowCol(r, c), RowCol(1, 1));
    r = 7;
    c = 7;
    Grid->GetRealRowCol(r, c);
    EXPECT_EQ(RowCol(r, c), RowCol(7, 7));
}

// The order matters: the lookups that must not create anything run while the object count is still
// 0, before CellFromPoint makes the first one.
TEST_F(HitTest, OnlyCellFromPointMakesCellObjects) {
    const TPoint p{40 + 60 * 4 + 1, 20 + 30 * 4 + 1};
    EXPECT_FALSE(Grid->PeekCell(p));
    Integer r, c;
    EXPECT_EQ(Grid->InternalCellFromPoint(p, r, c), nullptr);
    EXPECT_EQ(Objects(), 0);
    TCellInfo* made = Grid->CellFromPoint(p);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Objects(), 1);
    EXPECT_EQ(Grid->CellFromPoint(p), made);
    EXPECT_EQ(Objects(), 1);
    EXPECT_TRUE(Grid->PeekCell(p));
    EXPECT_EQ(made->GetRow(), 4);
    EXPECT_EQ(made->GetCol(), 4);
}

TEST_F(HitTest, FrozenRowsAreFoundWhileTheRestIsScrolled) {
    Grid->SetFixRowCount(2);
    Grid->SetFixColCount(1);
    Grid->SetTopRow(20);
    Grid->SetLeftCol(4);
    // The expectations below build on row 20 being on top, so the test stops here if the grid did
    // not accept it.
    ASSERT_EQ(Grid->GetTopRow(), 20);
    EXPECT_EQ(Hit({45, 25}), RowCol(0, 0));
    EXPECT_EQ(Hit({45, 20 + 30 + 29}), RowCol(1, 0));
    EXPECT_EQ(Hit({45, 20 + 60}), RowCol(20, 0));   // the frozen edge starts the scrolled rows
    // The frozen column ends at x = 100, where column 4 starts; y = 115 is 35 pixels below the
    // frozen edge at 80, hence the second scrolled row, 21.
    EXPECT_EQ(Hit({100, 20 + 60 + 35}), RowCol(21, 4));
    EXPECT_EQ(RealHit({100, 25}), RowCol(0, 4));
}

TEST_F(HitTest, AnEmptyGridHasNoCellUnderAnyPoint) {
    Grid->SetCols(0);
    // Starting from 5 shows that the lookup writes -1 itself; without columns there is no cell to
    // clamp to, although rows remain.
    Integer r = 5, c = 5;
    EXPECT_EQ(Grid->InternalCellFromPoint({50, 50}, r, c), nullptr);
    EXPECT_EQ(RowCol(r, c), RowCol(-1, -1));
    EXPECT_EQ(Grid->CellFromPoint({50, 50}), nullptr);
    Grid->RealCellFromPoint({50, 50}, r, c);
    EXPECT_EQ(RowCol(r, c), RowCol(-1, -1));
}
