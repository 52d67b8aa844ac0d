// Immediate repaints: the cells a drag selection changes, the focus look moving, the
// selection rectangle under frozen rows, the line routine and the XOR feedback line.
#include "grid/GridPaintFixture.h"

#include <algorithm>

#include "platform/user/VirtualKeys.h"
#include "platform/vcl/Graphics.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Plays a drag without the mouse. The Old fields hold the anchor and the block of the last move;
// DrawSelection compares the new block with them, repaints what differs and stores the new one.
// The probe grid logs the repaints in FocusSelect, with Flag telling whether a cell was drawn as
// selected.
class DragSelectionTest : public GridPaintTest {
protected:
    void SetUp() override {
        GridPaintTest::SetUp();
        FillCells(30, 10);
        Grid->SetFocusCell(1, 1);
        // What a press on (1, 1) leaves for the drag.
        Grid->OldMoveSelRowCol = Grid->OldMinMoveSelRowCol = Grid->OldMaxMoveSelRowCol = RowCol(1, 1);
        Grid->Clear();
    }
    void DragTo(Integer R, Integer C) {
        // The log is emptied first, so the counts after a call belong to that one move, while the
        // remembered block carries over from move to move.
        Grid->Clear();
        Grid->DrawSelection(Grid->PeekCell(R, C), R, C);
    }
    Integer Count(bool Selected) const {
        return Integer(std::count_if(Grid->FocusSelect.begin(), Grid->FocusSelect.end(),
                                     [&](const TDrawCall& D) { return D.Flag == Selected; }));
    }
};

}  // namespace

TEST_F(DragSelectionTest, GrowingRepaintsTheNewCellsAndTheFocusedOne) {
    DragTo(3, 3);
    EXPECT_EQ(Grid->GetSelectionArea(), (TCellArea{1, 1, 3, 3}));
    EXPECT_EQ(Count(false), 0);
    // Rows and columns 1 to 3 make nine cells.
    EXPECT_EQ(Count(true), 9);   // eight new cells and the focused one
    // The block just drawn is remembered, as the next move is compared with it.
    EXPECT_EQ(Grid->OldMinMoveSelRowCol, RowCol(1, 1));
    EXPECT_EQ(Grid->OldMaxMoveSelRowCol, RowCol(3, 3));
    for (const TDrawCall& d : Grid->FocusSelect) {
        EXPECT_EQ(d.X, 0);
        EXPECT_EQ(d.Y, 0);
    }
}

TEST_F(DragSelectionTest, ShrinkingRepaintsOnlyTheCellsThatDropOut) {
    DragTo(3, 3);
    DragTo(2, 2);
    // The block goes from 3 x 3 to 2 x 2 cells, so 9 - 4 = 5 drop out and are drawn unselected.
    // The cells that stay are not drawn again, apart from the focused one.
    EXPECT_EQ(Count(false), 5);
    EXPECT_EQ(Count(true), 1);
    for (const TDrawCall& d : Grid->FocusSelect)
        if (!d.Flag) EXPECT_TRUE(d.Row == 3 || d.Col == 3);
        else EXPECT_EQ(std::make_pair(d.Row, d.Col), std::make_pair(1, 1));
}

TEST_F(DragSelectionTest, DraggingOverTheSameCellRepaintsOnlyTheFocusedCell) {
    DragTo(2, 2);
    DragTo(2, 2);
    // The block did not change, but the focused cell is still drawn once on every move.
    ASSERT_EQ(Grid->FocusSelect.size(), 1u);
    EXPECT_EQ(Grid->FocusSelect[0].Row, 1);
    EXPECT_EQ(Grid->FocusSelect[0].Col, 1);
    EXPECT_TRUE(Grid->FocusSelect[0].Flag);
}

TEST_F(DragSelectionTest, CtrlRepaintsTheWholeBlockInTheBody) {
    DragTo(2, 2);
    headless::KeyDown(VK_CONTROL);
    headless::Pump();
    // The high bit of the key state means the key is down. A backend that does not track it cannot
    // run this case.
    if (!(GetKeyState(VK_CONTROL) & 0x8000)) GTEST_SKIP() << "no key state in this backend";
    DragTo(2, 2);
    headless::KeyUp(VK_CONTROL);
    headless::Pump();
    // The block is the same as before, so without Ctrl this would be the focused cell alone. With
    // it, the four cells of the 2 x 2 block are drawn.
    EXPECT_EQ(Count(true), 4);
}

TEST_F(DragSelectionTest, OntoAMergedSlotSelectsTheWholeBlock) {
    Grid->MergeCells(3, 3, 5, 4);
    // The anchor is put back to (1, 1) after the merge.
    Grid->OldMoveSelRowCol = Grid->OldMinMoveSelRowCol = Grid->OldMaxMoveSelRowCol = RowCol(1, 1);
    DragTo(4, 4);
    EXPECT_EQ(Grid->MinMoveSelRowCol, RowCol(1, 1));
    // The pointer is over (4, 4), inside the merged block from (3, 3) to (5, 4), so the selection
    // grows to the block's far corner.
    EXPECT_EQ(Grid->MaxMoveSelRowCol, RowCol(5, 4));
}

TEST_F(DragSelectionTest, OutOfRangeOrWithoutAnAnchorPaintsNothing) {
    // Row 99 is beyond the thirty rows filled by the fixture.
    DragTo(99, 2);
    EXPECT_TRUE(Grid->FocusSelect.empty());
    // (-1, -1) is the state with no anchor, where a move has nothing to extend.
    Grid->OldMoveSelRowCol = RowCol(-1, -1);
    DragTo(2, 2);
    EXPECT_TRUE(Grid->FocusSelect.empty());
}

TEST_F(DragSelectionTest, BlockUnderTheFrozenRowsIsRepaintedOnlyWhereItShows) {
    Grid->SetGridType(gtExcel);
    FillCells(200, 10);
    Grid->SetFixRowCount(2);
    Grid->SetTopRow(50);
    // The first body row is read back from the grid instead of being taken as 50.
    const Integer top = Grid->FLeftTop.Row;
    Grid->SetFocusCell(0, 1);
    Grid->OldMoveSelRowCol = Grid->OldMinMoveSelRowCol = Grid->OldMaxMoveSelRowCol = RowCol(0, 1);
    // The block runs from frozen row 0 to the second visible body row. The rows between the frozen
    // ones and the first visible one belong to it but are not on the screen, so they must not be
    // painted.
    DragTo(top + 1, 1);
    for (const TDrawCall& d : Grid->FocusSelect) EXPECT_TRUE(d.Row <= 1 || d.Row >= top) << d.Row;
    EXPECT_EQ(Count(true), 2 + 2);   // both frozen rows, two rows of the body
}

TEST_F(GridPaintTest, FocusMoveRepaintsTheOldAndTheNewCell) {
    FillCells(20, 5);
    Grid->SetFocusCell(2, 2);
    Repaint();
    // The focused cell is remembered as row times column count plus column: with five columns (2,
    // 2) is 12, and (4, 3) further down is 23.
    ASSERT_EQ(Grid->FSaveIndex, 2 * 5 + 2);
    Grid->Clear();
    // The fields are set directly, so the repaints logged below come from DrawFocusRect and from
    // no other part of a focus change.
    Grid->FRow = 4;
    Grid->FCol = 3;
    Grid->DrawFocusRect(Grid->GetCanvas());
    ASSERT_EQ(Grid->Drawn.size(), 2u);
    EXPECT_EQ(Grid->Drawn[0].Row, 2);
    EXPECT_EQ(Grid->Drawn[1].Row, 4);
    EXPECT_EQ(Grid->FSaveIndex, 4 * 5 + 3);
}

// A cell drawn just before leaves its text colour in the canvas; the frame that follows on
// its own (a press, a key) looks as it does in a full paint.
TEST_F(GridPaintTest, TheFocusFrameIsTheSameWhateverTextColourTheCanvasHolds) {
    FillCells(20, 5);
    Grid->SetFocusCell(2, 2);
    Repaint();
    const TRect cell = Grid->CellRect(2, 2);
    auto pixels = [&] {
        std::vector<TColor> v;
        for (Integer y = cell.Top; y < cell.Bottom; ++y)
            for (Integer x = cell.Left; x < cell.Right; ++x) v.push_back(Pixel(x, y));
        return v;
    };
    // The reference is the cell as a full paint leaves it.
    const std::vector<TColor> painted = pixels();
    auto differ = [&] {
        const std::vector<TColor> now = pixels();
        Integer n = 0;
        for (size_t i = 0; i < now.size(); ++i) n += now[i] != painted[i];
        return n;
    };
    for (const COLORREF left : {COLORREF(RGB(20, 50, 120)), COLORREF(RGB(255, 0, 0)), COLORREF(RGB(0, 0, 0))}) {
        SCOPED_TRACE(left);
        SetTextColor(Grid->GetCanvas()->GetHandle(), left);
        // With -1 there is no earlier cell to clear, so the call draws the focused one even though
        // it has not moved.
        Grid->FSaveIndex = -1;
        Grid->DrawFocusRect(Grid->GetCanvas());
        EXPECT_EQ(differ(), 0);
    }
    // A full paint among cells of another text colour frames it the same way.
    for (Integer r = 0; r < 20; ++r)
        for (Integer c = 0; c < 5; ++c)
            if (r != 2 || c != 2) Grid->Cells(r, c)->GetFont()->SetColor(clRed);
    Repaint();
    EXPECT_EQ(differ(), 0);
}

TEST_F(GridPaintTest, RowSelectShowsNoFocusCellButClearsTheOldOne) {
    FillCells(20, 5);
    Grid->SetFocusCell(2, 2);
    Repaint();
    AddOption(agoRowSelect);
    Grid->Clear();
    Grid->FRow = 3;
    Grid->DrawFocusRect(Grid->GetCanvas());
    // The old cell is redrawn without its frame. The new one gets none, as the whole row is
    // marked, and the remembered index goes back to -1.
    ASSERT_EQ(Grid->Drawn.size(), 1u);
    EXPECT_EQ(Grid->Drawn[0].Row, 2);
    EXPECT_EQ(Grid->FSaveIndex, -1);
}

TEST_F(GridPaintTest, SelectionRectangleStartsAtTheFirstVisibleBodyRow) {
    Grid->SetGridType(gtExcel);
    Grid->SetRows(200);
    Grid->SetFixRowCount(2);
    Grid->SelectCells(5, 0, 80, 1);
    Grid->SetTopRow(50);
    const TRect r = Grid->GetSelRect();
    // Rows 5 up to the first visible one are scrolled under the frozen rows, so the rectangle
    // starts where the body does and not at the block's own first row.
    EXPECT_EQ(r.Top, Grid->GetCellRect(Grid->FLeftTop.Row, 0).Top);
    EXPECT_EQ(r.Bottom, Grid->GetCellRect(80, 0).Bottom);
    Grid->SelectCells(0, 0, 80, 1);   // a block from a frozen row keeps its top
    EXPECT_EQ(Grid->GetSelRect().Top, Grid->GetCellRect(0, 0).Top);
}

TEST_F(GridPaintTest, MovingLineDrawnTwiceLeavesTheCanvasAsItWas) {
    Repaint();
    const TPoint a = Point(20, 30), b = Point(20, 200);
    std::vector<TColor> before;
    // The samples reach five pixels beyond both ends of the line, so a line drawn too long would
    // show as well.
    for (Integer y = 25; y < 205; ++y) before.push_back(Pixel(20, y));
    TPen* pen = Grid->GetCanvas()->GetPen();
    pen->SetColor(clRed);
    pen->SetWidth(3);
    Grid->DrawMovingLine(a, b);
    Integer changed = 0;
    for (Integer y = 25; y < 205; ++y) changed += Pixel(20, y) != before[size_t(y - 25)];
    EXPECT_GT(changed, 50);   // dotted: about every other pixel
    EXPECT_LT(changed, 170);
    // Drawing the same line again inverts the same pixels back, which is how the feedback line is
    // removed without a repaint.
    Grid->DrawMovingLine(a, b);
    for (Integer y = 25; y < 205; ++y) EXPECT_EQ(Pixel(20, y), before[size_t(y - 25)]) << y;
    // The pen is fetched again and must still have the colour, width and mode it had before; a
    // leftover XOR mode would spoil later drawing.
    pen = Grid->GetCanvas()->GetPen();
    EXPECT_EQ(pen->GetColor(), clRed);
    EXPECT_EQ(pen->GetWidth(), 3);
    EXPECT_EQ(pen->GetMode(), pmCopy);
}

namespace {

// The grid's line routine on a white bitmap.
class LineToTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bmp.SetSize(60, 60);
        Canvas()->GetBrush()->SetColor(clWhite);
        Canvas()->FillRect(Rect(0, 0, 60, 60));
        // The grid has no parent and no window; only its line routine is used. The owner form
        // frees it.
        Grid = new TRyxGrid(&Owner);
    }
    TCanvas* Canvas() { return Bmp.GetCanvas(); }
    // The mask drops the top byte, so that the result compares equal to plain colour constants.
    TColor At(Integer X, Integer Y) { return Canvas()->GetPixel(X, Y) & 0xFFFFFF; }
    // The first and last painted pixel along a row (Horz) or a column.
    std::pair<Integer, Integer> Extent(bool Horz, Integer At_) {
        // The pair stays (-1, -1) when no pixel is black.
        Integer lo = -1, hi = -1;
        for (Integer i = 0; i < 60; ++i)
            if ((Horz ? At(i, At_) : At(At_, i)) == clBlack) {
                if (lo < 0) lo = i;
                hi = i;
            }
        return {lo, hi};
    }
    TForm Owner{nullptr};
    TRyxGrid* Grid = nullptr;
    TBitmap Bmp;
};

}  // namespace

TEST_F(LineToTest, WideEdgesStayBetweenTheirEndPoints) {
    struct Case {
        Integer Width, Side;
        bool Horz;
    };
    for (const Case& c : {Case{2, 2, true}, Case{3, 4, true}, Case{4, 2, true}, Case{3, 1, false},
                          Case{4, 3, false}, Case{5, 1, false}}) {
        // Each case needs a white bitmap again. The call also makes another grid, which the owner
        // frees along with the first.
        SetUp();
        Canvas()->GetPen()->SetColor(clBlack);
        Canvas()->GetPen()->SetWidth(c.Width);
        const TPoint p1 = c.Horz ? Point(10, 30) : Point(30, 10), p2 = c.Horz ? Point(40, 30) : Point(30, 40);
        Grid->LineTo(Canvas(), p1, p2, c.Side);
        const auto [lo, hi] = Extent(c.Horz, 30);
        // The start must be exact, while the end may be pixel 39 or 40, depending on whether the
        // last point is drawn.
        EXPECT_EQ(lo, 10) << c.Width << " side " << c.Side;
        EXPECT_LE(hi, 40) << c.Width << " side " << c.Side;
        EXPECT_GE(hi, 39) << c.Width << " side " << c.Side;
        // The width lies across the line.
        Integer across = 0;
        // Counts the black pixels on a cut across the line, well away from its ends.
        for (Integer i = 20; i < 40; ++i) across += (c.Horz ? At(25, i) : At(i, 25)) == clBlack;
        EXPECT_EQ(across, c.Width);
    }
}

TEST_F(LineToTest, AFreeLineKeepsItsSquareEnds) {
    Canvas()->GetPen()->SetColor(clBlack);
    Canvas()->GetPen()->SetWidth(5);
    Grid->LineTo(Canvas(), Point(10, 30), Point(40, 30), 0);
    // With side 0 the wide pen is not trimmed and reaches out before the starting point, by about
    // half its width.
    EXPECT_LT(Extent(true, 30).first, 10);
}

TEST_F(LineToTest, BrokenLinesShowWhiteGaps) {
    // On a red ground a gap that was merely left out would stay red, so white proves that the line
    // paints its gaps.
    Canvas()->GetBrush()->SetColor(clRed);
    Canvas()->FillRect(Rect(0, 0, 60, 60));
    for (TPenStyle s : {psDash, psDot, psDashDot, psDashDotDot}) {
        Canvas()->GetPen()->SetColor(clBlack);
        Canvas()->GetPen()->SetWidth(1);
        Canvas()->GetPen()->SetStyle(s);
        // Every style gets a row of its own, ten pixels from the next.
        const Integer y = 5 + 10 * Integer(s);
        Grid->LineTo(Canvas(), Point(5, y), Point(55, y), 2);
        Integer black = 0, white = 0;
        for (Integer x = 5; x < 55; ++x) {
            const TColor c = At(x, y);
            EXPECT_TRUE(c == clBlack || c == clWhite) << int(s) << " at " << x;
            black += c == clBlack;
            white += c == clWhite;
        }
        EXPECT_GT(black, 0) << int(s);
        EXPECT_GT(white, 0) << int(s);
        EXPECT_EQ(Canvas()->GetPen()->GetColor(), clBlack);
    }
}

TEST_F(LineToTest, SolidLineLeavesTheBackgroundAround) {
    Canvas()->GetBrush()->SetColor(clRed);
    Canvas()->FillRect(Rect(0, 0, 60, 60));
    Canvas()->GetPen()->SetColor(clBlue);
    Canvas()->GetPen()->SetWidth(1);
    Grid->LineTo(Canvas(), Point(5, 20), Point(55, 20), 4);
    EXPECT_EQ(At(5, 20), clBlue);
    // The end point itself is not painted, so the last blue pixel is at 54.
    EXPECT_EQ(At(54, 20), clBlue);
    // The rows above and below stay red: a solid line one pixel wide paints nothing beside itself.
    EXPECT_EQ(At(5, 19), clRed);
    EXPECT_EQ(At(5, 21), clRed);
}
