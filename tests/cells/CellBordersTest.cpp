// Shared borders, written on both cells and on every cell along a merged edge, and merge
// spans set through a cell's Rows and Cols.
#include "grid/GridFixture.h"

using namespace tarvex;
using namespace tarvex::test;

// With 8 rows of 6 columns, the index of a slot is row * 6 + column, which the neighbour tests
// below rely on.
class BorderTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        Grid->SetRows(8);
        Grid->SetCols(6);
    }
};

// Peek looks at a slot without making a cell, so it shows whether a setter created the neighbour.
// One is made only when the shared value differs from what an empty slot answers.
TEST_F(BorderTest, TopLineIsSharedWithTheCellAbove) {
    Cell(0, 1)->SetTopLine(false);
    EXPECT_FALSE(Cell(0, 1)->GetTopLine());
    EXPECT_EQ(Peek(1, 1), nullptr);   // row 0 has nothing above

    Cell(5, 1)->SetTopLine(false);
    ASSERT_NE(Peek(4, 1), nullptr);   // made to hold the shared side
    EXPECT_FALSE(Peek(4, 1)->GetBottomLine());

    Cell(5, 3)->SetTopLine(true);     // what an empty slot answers anyway
    EXPECT_EQ(Peek(4, 3), nullptr);
}

// Setting the line back to true would make no new neighbour, but one that exists must still be
// updated, or the two cells would disagree about their common border.
TEST_F(BorderTest, ExistingNeighbourTakesTheSideEvenWhenNothingIsMade) {
    TCellInfo* above = Cell(2, 2);
    TCellInfo* c = Cell(3, 2);
    c->SetTopLine(false);
    EXPECT_FALSE(above->GetBottomLine());
    c->SetTopLine(true);
    EXPECT_TRUE(above->GetBottomLine());
}

TEST_F(BorderTest, FrameOnAMergedEdgeReachesEveryCellAndItsNeighbours) {
    TCellInfo* master = Cell(2, 2);
    // The merged left edge now runs over rows 2 to 4, so each frame setter below has to write
    // three cells in column 2 and three right sides in column 1.
    master->SetRows(3);
    master->SetLeftFrame(true);
    master->SetLeftFrameWidth(2);
    for (Integer r = 2; r <= 4; ++r) {
        ASSERT_NE(Peek(r, 2), nullptr);
        EXPECT_TRUE(Peek(r, 2)->GetLeftFrame()) << r;
        EXPECT_EQ(Peek(r, 2)->GetLeftFrameWidth(), 2) << r;
        ASSERT_NE(Peek(r, 1), nullptr) << r;
        EXPECT_TRUE(Peek(r, 1)->GetRightFrame()) << r;
        EXPECT_EQ(Peek(r, 1)->GetRightFrameWidth(), 2) << r;
    }
    // Row 5 lies just below the span and must stay untouched.
    EXPECT_EQ(Peek(5, 1), nullptr);
}

// The neighbour receives the limited value, not the raw one: 7 becomes 3 and 0 becomes 1 on both
// sides of the border.
TEST_F(BorderTest, FrameWidthIsLimitedToOneToThree) {
    TCellInfo* c = Cell(1, 1);
    c->SetLeftFrameWidth(7);
    EXPECT_EQ(c->GetLeftFrameWidth(), 3);
    EXPECT_EQ(Peek(1, 0)->GetRightFrameWidth(), 3);
    c->SetLeftFrameWidth(0);
    EXPECT_EQ(c->GetLeftFrameWidth(), 1);
    EXPECT_EQ(Peek(1, 0)->GetRightFrameWidth(), 1);
}

TEST_F(BorderTest, ColoursAndStylesAreShared) {
    Cell(1, 1)->SetRightFrameColor(clRed);
    EXPECT_EQ(Peek(1, 2)->GetLeftFrameColor(), clRed);
    Cell(1, 3)->SetBottomFrameStyle(psDot);
    EXPECT_EQ(Peek(2, 3)->GetTopFrameStyle(), psDot);
    Cell(4, 4)->SetBottomFrameColor(0);   // the empty slot's value: nothing made below
    EXPECT_EQ(Peek(5, 4), nullptr);
}

TEST_F(BorderTest, RestoreMarksFollowThickFrames) {
    TCellInfo* c = Cell(1, 1);
    // Inside a bracket the cell does not repaint, so the marks wait for DrawOutCell.
    Grid->BeginUpdate();
    c->SetLeftFrame(true);
    c->SetLeftFrameWidth(3);
    EXPECT_FALSE(c->GetLeftLineR());
    c->SetLeftFrame(false);   // a thick frame on a drawn line went away
    EXPECT_TRUE(c->GetLeftLineR());
    // The top frame was never switched on; narrowing its width from 2 to 1 is enough to set the
    // mark.
    c->SetTopFrameWidth(2);
    c->SetTopFrameWidth(1);
    EXPECT_TRUE(c->GetTopLineR());
    Grid->EndUpdate();
    c->DrawOutCell();
    EXPECT_FALSE(c->GetLeftLineR());
    EXPECT_FALSE(c->GetTopLineR());
}

TEST_F(BorderTest, SpanStopsAtTheGridEdge) {
    TCellInfo* c = Cell(1, 4);
    // Only columns 4 and 5 are left from column 4 on, so a span of 5 is cut to 2.
    c->SetCols(5);
    EXPECT_EQ(c->GetCols(), 2);
    c->SetRows(0);   // ignored
    EXPECT_EQ(c->GetRows(), 1);
}

// The area covers rows 1 to 2 and columns 1 to 3. Its five covered cells stop drawing and point
// back to the master at (1, 1).
TEST_F(BorderTest, SpansMarkTheCoveredCells) {
    TCellInfo* m = Cell(1, 1);
    m->SetCols(3);
    m->SetRows(2);
    EXPECT_EQ(Grid->GetMergeCount(), 1);
    for (auto [r, c] : {std::pair{1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}) {
        TCellInfo* covered = Peek(r, c);
        ASSERT_NE(covered, nullptr);
        EXPECT_FALSE(covered->GetNeedDraw());
        EXPECT_EQ(covered->GetMergeRow(), 1);
        EXPECT_EQ(covered->GetMergeCol(), 1);
    }
    // A covered cell answers the rectangle of the whole area, not of its own slot.
    EXPECT_EQ(Peek(2, 3)->GetRect(), m->GetRect());
    EXPECT_EQ(m->GetRect(), Rect(Grid->GetCellRect(1, 1).Left, Grid->GetCellRect(1, 1).Top,
                                 Grid->GetCellRect(2, 3).Right, Grid->GetCellRect(2, 3).Bottom));
    // RightCell steps over the span: column 1 + 3 = 4 in row 1 gives 10. RightCellByIndex(7)
    // answers 8, the next slot, without regard to the span. BottomCell goes to row 1 + 2 = 3,
    // which gives 19.
    EXPECT_EQ(m->RightCell(), 1 * 6 + 4);
    EXPECT_EQ(m->RightCellByIndex(1 * 6 + 1), 1 * 6 + 2);
    EXPECT_EQ(m->BottomCell(), 3 * 6 + 1);

    // Back at one by one, the covered cells draw again, their merge row returns to -1 and the area
    // is no longer counted.
    m->SetCols(1);
    m->SetRows(1);
    EXPECT_TRUE(Peek(2, 3)->GetNeedDraw());
    EXPECT_EQ(Peek(2, 3)->GetMergeRow(), -1);
    EXPECT_EQ(Grid->GetMergeCount(), 0);
}

// The other area holds rows 0 to 2 of column 3, and the new span wants row 1, columns 1 to 3. The
// smallest rectangle around both is rows 0 to 2, columns 1 to 3, so the master becomes (0, 1), a
// cell neither span started from, and both former masters end up covered.
TEST_F(BorderTest, GrowingOverAnotherAreaReRootsTheMerge) {
    TCellInfo* other = Cell(0, 3);
    other->SetRows(3);   // rows 0..2 of column 3
    TCellInfo* m = Cell(1, 1);
    m->SetCols(3);       // reaches column 3 inside the other area
    TCellInfo* root = Peek(0, 1);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetRows(), 3);
    EXPECT_EQ(root->GetCols(), 3);
    EXPECT_FALSE(m->GetNeedDraw());
    EXPECT_EQ(m->GetMergeRow(), 0);
    EXPECT_FALSE(other->GetNeedDraw());
    // Only the new root stays registered as a master.
    EXPECT_EQ(Grid->GetMergeCount(), 1);
}

// Here the joined rectangle, rows 1 to 2 and columns 0 to 2, begins at the outer cell itself, so
// it stays master and only gains a row.
TEST_F(BorderTest, AreaGrownOverAnotherFromItsOwnCornerAbsorbsIt) {
    TCellInfo* inner = Cell(1, 1);
    inner->SetRows(2);
    inner->SetCols(2);
    TCellInfo* outer = Cell(1, 0);
    outer->SetCols(3);   // touches the inner area: widened to rows 1..2
    EXPECT_EQ(outer->GetRows(), 2);
    EXPECT_EQ(outer->GetCols(), 3);
    EXPECT_FALSE(inner->GetNeedDraw());
    EXPECT_EQ(inner->GetMergeCol(), 0);
    EXPECT_EQ(Grid->GetMergeCount(), 1);
}

// Index lookups answer -1 where the grid ends, while GetRightCell answers the cell object and is
// null until the slot is filled.
TEST_F(BorderTest, NeighbourIndexesAtTheEdges) {
    TCellInfo* c = Cell(0, 0);
    EXPECT_EQ(c->LeftCell(), -1);
    EXPECT_EQ(c->TopCell(), -1);
    EXPECT_EQ(c->RightCell(), 1);
    EXPECT_EQ(c->BottomCell(), 6);
    EXPECT_EQ(c->GetRightCell(), nullptr);
    Cell(0, 1);
    EXPECT_EQ(c->GetRightCell(), Peek(0, 1));
}

TEST_F(BorderTest, Ctl3DRoundTripLeavesPlainCell) {
    TCellInfo* c = Cell(2, 2);
    // Set beforehand to show that switching Ctl3D off does not bring the earlier brush back: the
    // style ends as bsSolid.
    c->SetBrushStyle(bsCross);
    c->SetCtl3D(true);
    EXPECT_TRUE(c->GetTopFrame());
    EXPECT_EQ(c->GetLeftFrameColor(), 0xFFFFFF);
    EXPECT_EQ(c->GetRightFrameColor(), 0x808080);
    EXPECT_EQ(c->GetBackColor(), clBtnFace);
    EXPECT_EQ(Peek(2, 1)->GetRightFrameColor(), 0xFFFFFF);
    c->SetCtl3D(false);
    EXPECT_FALSE(c->GetLeftFrame() || c->GetTopFrame() || c->GetRightFrame() || c->GetBottomFrame());
    EXPECT_TRUE(c->GetLeftLine() && c->GetTopLine() && c->GetRightLine() && c->GetBottomLine());
    EXPECT_EQ(c->GetBackColor(), 0xFFFFFF);
    EXPECT_EQ(c->GetBrushStyle(), bsSolid);
}

TEST_F(BorderTest, RemovedThickFrameAtTheEdgeRepaintsTheStripOutsideTheSheet) {
    Grid->SetColor(clRed);
    TCellInfo* c = Cell(2, 0);
    // The bracket keeps the restore mark from being used up by a repaint before DrawOutCell is
    // called.
    Grid->BeginUpdate();
    c->SetLeftFrame(true);
    c->SetLeftFrameWidth(3);
    c->SetLeftFrame(false);
    Grid->EndUpdate();
    headless::Pump();
    TCanvas* canvas = Grid->GetCanvas();
    // Both pixels are probes outside the sheet: they stay blue unless the strip is repainted. Pump
    // has run before they are set, so that the change can be put down to DrawOutCell.
    canvas->SetPixel(38, 60, clBlue);
    canvas->SetPixel(38, 150, clBlue);
    c->DrawOutCell();
    canvas = Grid->GetCanvas();
    // The sheet starts at x 40; the strip two pixels left of it is the grid's colour over
    // the whole sheet height.
    EXPECT_EQ(canvas->GetPixel(38, 60), clRed);
    EXPECT_EQ(canvas->GetPixel(38, 150), clRed);
    EXPECT_FALSE(c->GetLeftLineR());
}
