// The focus cell and the block selection: event order around every move, refusals,
// dropping the focus, blocks widened over merged areas, and moving to the next cell.
#include <string>

#include "grid/SheetInvariants.h"

#include "platform/backend/Headless.h"
#include "platform/user/User.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// A 6 x 5 grid that writes every cell event into a log.
class FocusTest : public GridTest {
protected:
    // The base set-up comes first because it makes the grid. The handlers are attached after
    // sizing, so the log starts empty for each test.
    void SetUp() override {
        GridTest::SetUp();
        Grid->SetRows(6);
        Grid->SetCols(5);
        Grid->OnLeaveCell = [this](TObject*, Integer R, Integer C) { Log += "leave " + Pos(R, C) + ";"; };
        Grid->OnBeforeEnterCell = [this](TObject*, Integer R, Integer C, bool& Can) {
            // Logged before the refusal, so a refused cell still shows up as "before" with no
            // "after" behind it.
            Log += "before " + Pos(R, C) + ";";
            if (Refuse) Can = false;
        };
        Grid->OnAfterEnterCell = [this](TObject*, Integer R, Integer C) { Log += "after " + Pos(R, C) + ";"; };
    }
    static std::string Pos(Integer R, Integer C) { return std::to_string(R) + "," + std::to_string(C); }
    TCellArea Block() const { return Grid->GetSelectionArea(); }
    std::string Log;
    bool Refuse = false;
};

}  // namespace

TEST_F(FocusTest, SetFocusCellFiresLeaveBeforeAfterInOrder) {
    Grid->SetFocusCell(1, 1);
    // The grid starts without a focus cell, so there is nothing to leave.
    EXPECT_EQ(Log, "before 1,1;after 1,1;");
    Log.clear();
    Grid->SetFocusCell(2, 3);
    EXPECT_EQ(Log, "leave 1,1;before 2,3;after 2,3;");
    EXPECT_EQ(Grid->FRow, 2);
    EXPECT_EQ(Grid->FCol, 3);
    // The index counts cells row by row: row 2 of 5 columns, column 3, gives 13.
    EXPECT_EQ(Grid->FFocusIndex, 2 * 5 + 3);
    ASSERT_TRUE(SheetIsSound(Grid));
}

TEST_F(FocusTest, SetFocusCellOnTheSameCellDoesNotEnterAgain) {
    Grid->SetFocusCell(1, 1);
    Log.clear();
    Grid->SetFocusCell(1, 1);
    // Leaving and asking still happen for the same cell; only the "after" event is left out.
    EXPECT_EQ(Log, "leave 1,1;before 1,1;");
}

TEST_F(FocusTest, ARefusalKeepsFocusAndBlockButLeaveHasFired) {
    Grid->SetFocusCell(1, 1);
    Grid->SelectCells(1, 1, 2, 2);
    Log.clear();
    Refuse = true;
    Grid->SetFocusCell(4, 4);
    EXPECT_EQ(Log, "leave 1,1;before 4,4;");
    EXPECT_EQ(Grid->FRow, 1);
    EXPECT_EQ(Grid->FCol, 1);
    EXPECT_EQ(Block(), (TCellArea{1, 1, 2, 2}));
    Log.clear();
    Grid->SetRow(3);
    Grid->SetCol(3);
    // SetRow keeps the column and SetCol keeps the row, so the cells asked for are 3,1 and 1,3,
    // each time from 1,1.
    EXPECT_EQ(Log, "leave 1,1;before 3,1;leave 1,1;before 1,3;");
    EXPECT_EQ(Grid->FRow, 1);
    EXPECT_EQ(Grid->FCol, 1);
    // A refusal must also clear this flag, not just a completed move.
    EXPECT_FALSE(Grid->FChangingCell);
}

TEST_F(FocusTest, InvalidTargetsAreIgnored) {
    Grid->SetFocusCell(1, 1);
    Log.clear();
    Grid->SetFocusCell(6, 0);
    // SetFocusCell ignores a negative column, whereas SetCol with a negative value drops the
    // focus.
    Grid->SetFocusCell(0, -1);
    Grid->SetRow(6);
    Grid->SetCol(5);
    // A block reaching past the sheet is refused as a whole and not cut down to fit.
    Grid->SelectCells(0, 0, 9, 9);
    EXPECT_EQ(Log, "");
    EXPECT_EQ(Grid->FFocusIndex, 6);
}

TEST_F(FocusTest, RowAndColumnSettersMoveWithEvents) {
    Grid->SetFocusCell(1, 1);
    Log.clear();
    Grid->SetRow(4);
    EXPECT_EQ(Log, "leave 1,1;before 4,1;after 4,1;");
    Log.clear();
    Grid->SetCol(2);
    EXPECT_EQ(Log, "leave 4,1;before 4,2;after 4,2;");
    EXPECT_EQ(Grid->GetRow(), 4);
    EXPECT_EQ(Grid->GetCol(), 2);
    ASSERT_TRUE(SheetIsSound(Grid));
}

TEST_F(FocusTest, NegativeRowOrColumnDropsTheFocusWithoutEntering) {
    // Any negative value counts, not just -1, down to the smallest integer. Whichever setter gets
    // it, row, column and index all become -1, so no half of the old focus is left.
    for (Integer value : {-1, -5, INT32_MIN}) {
        Grid->SetFocusCell(2, 2);
        Log.clear();
        Grid->SetCol(value);
        EXPECT_EQ(Log, "leave 2,2;") << value;
        EXPECT_EQ(Grid->FRow, -1);
        EXPECT_EQ(Grid->FCol, -1);
        EXPECT_EQ(Grid->FFocusIndex, -1);
        Grid->SetFocusCell(2, 2);
        Grid->SetRow(value);
        EXPECT_EQ(Grid->FRow, -1) << value;
        EXPECT_EQ(Grid->FCol, -1);
        EXPECT_EQ(Grid->FFocusIndex, -1);
        ASSERT_TRUE(SheetIsSound(Grid));
    }
}

TEST_F(FocusTest, ARowWithoutAColumnNamesNoCell) {
    Grid->SetRow(3);
    // The row is remembered while the column is still -1. The index has to stay -1 until both are
    // known; setting column 2 then makes it 17.
    EXPECT_EQ(Grid->FRow, 3);
    EXPECT_EQ(Grid->FFocusIndex, -1);
    ASSERT_TRUE(SheetIsSound(Grid));
    Grid->SetCol(2);
    EXPECT_EQ(Grid->FFocusIndex, 3 * 5 + 2);
}

TEST_F(FocusTest, AnEmptyGridIgnoresEveryMove) {
    // With no rows even 0 is out of range, so each of these calls must return without an event.
    Grid->SetRows(0);
    Grid->SetFocusCell(0, 0);
    Grid->SetRow(0);
    Grid->SetCol(0);
    Grid->SelectNext();
    EXPECT_EQ(Log, "");
    EXPECT_EQ(Grid->FFocusIndex, -1);
}

TEST_F(FocusTest, AFocusOnAHiddenRowMovesOnlyForAMergedArea) {
    Grid->MergeCells(1, 1, 3, 2);
    Grid->SetRowHeight(2, 0);
    // Covered cells stand for their area, so the focus goes to the top left cell, 1,1, although
    // row 2 is hidden.
    Grid->SetFocusCell(2, 2);   // a covered cell of the area, on the hidden row
    EXPECT_EQ(Grid->FRow, 1);   // the next visible row holds the area's master
    EXPECT_EQ(Grid->FCol, 1);
    Grid->SetRowHeight(4, 0);
    Grid->SetFocusCell(4, 4);   // a plain cell of a hidden row
    EXPECT_EQ(Grid->FRow, 4);
    EXPECT_EQ(Grid->FCol, 4);
    ASSERT_TRUE(SheetIsSound(Grid));
}

// --- Blocks --------------------------------------------------------------------------------------------

TEST_F(FocusTest, SelectCellsOrdersCornersAndMovesAFocusOutside) {
    Grid->SetFocusCell(5, 4);
    Log.clear();
    Grid->SelectCells(2, 2, 0, 0);
    EXPECT_EQ(Block(), (TCellArea{0, 0, 2, 2}));
    // The old area keeps the corners in the order they were given, while the selection area is
    // sorted.
    EXPECT_EQ(Grid->FOldSelectionArea, (TCellArea{2, 2, 0, 0}));
    // The focus at 5,4 lies outside the new block and moves to its top left cell.
    EXPECT_EQ(Grid->FRow, 0);
    EXPECT_EQ(Grid->FCol, 0);
    EXPECT_EQ(Log, "");   // no cell event
    EXPECT_EQ(Grid->State, gsSelection);
    EXPECT_TRUE(Grid->Selected(1, 2));
    EXPECT_FALSE(Grid->Selected(3, 2));
    ASSERT_TRUE(SheetIsSound(Grid));
    Grid->SetFocusCell(1, 1);   // a move drops the block
    EXPECT_EQ(Grid->FMultiSelBegin, RowCol(-1, -1));
    EXPECT_FALSE(Grid->Selected(1, 1));
}

TEST_F(FocusTest, BlocksWidenOverMergedAreasToAFixedPoint) {
    Grid->MergeCells(1, 1, 2, 2);   // B2:C3
    Grid->SelectCells(0, 1, 1, 1);  // B1:B2
    // B2:C3 touches the block, which grows to rows 0 to 2 and columns 1 to 2.
    EXPECT_EQ(Block(), (TCellArea{0, 1, 2, 2}));
    Grid->MergeCells(0, 2, 0, 3);   // C1:D1 meets the widened block only
    Grid->MergeCells(2, 3, 4, 3);   // D3:D5 meets the block widened by that one
    Grid->MergeCells(4, 0, 4, 1);   // A5:B5 meets the next
    Grid->ClearSelection();
    Grid->SelectCells(0, 1, 1, 1);
    // Each area brings in the next: C1:D1 widens the block to column 3, D3:D5 then to row 4, and
    // A5:B5 then to column 0. Widening has to go on until no merged area crosses the edge.
    EXPECT_EQ(Block(), (TCellArea{0, 0, 4, 3}));
}

TEST_F(FocusTest, RowSelectSpansWholeRows) {
    Grid->SetOptions(Grid->GetOptions().Include(agoRowSelect));
    Grid->SelectCells(1, 1, 1, 1);
    // The columns asked for are replaced by the full width, 0 to 4. Moving the focus selects its
    // whole row in the same way.
    EXPECT_EQ(Block(), (TCellArea{1, 0, 1, 4}));
    Grid->SetFocusCell(3, 2);
    EXPECT_EQ(Block(), (TCellArea{3, 0, 3, 4}));
}

TEST_F(FocusTest, MergeSelectionMovesAFocusOutsideTheBlock) {
    Grid->SetFocusCell(5, 4);
    Grid->SelectCells(1, 1, 3, 2);
    Grid->SetFocusCell(5, 4);
    Grid->SelectCells(1, 1, 3, 2);
    // Selecting has already moved the focus inside, so the fields are written directly to put it
    // outside while the block stays. All three have to agree: 5 * 5 + 4 = 29.
    Grid->FRow = 5;   // a focus left outside by a drag
    Grid->FCol = 4;
    Grid->FFocusIndex = 29;
    Grid->MergeSelection();
    EXPECT_EQ(Grid->FRow, 1);
    EXPECT_EQ(Grid->FCol, 1);
    EXPECT_EQ(Cell(1, 1)->GetRows(), 3);
    EXPECT_EQ(Cell(1, 1)->GetCols(), 2);
    // A covered cell points to its area's first row and is not drawn itself.
    EXPECT_EQ(Cell(3, 2)->GetMergeRow(), 1);
    EXPECT_FALSE(Cell(2, 1)->GetNeedDraw());
    ASSERT_TRUE(SheetIsSound(Grid));

    Grid->SelectCells(4, 3, 5, 4);
    // The first selection moved the focus to 4,3. Setting it to 5,4 drops the block, so the block
    // is selected again, this time with the focus already inside.
    Grid->SetFocusCell(5, 4);
    Grid->SelectCells(4, 3, 5, 4);
    Grid->MergeSelection();
    EXPECT_EQ(Grid->FRow, 5);   // inside: stays
    EXPECT_EQ(Grid->FCol, 4);
}

TEST_F(FocusTest, MergeCellsIgnoresSingleAndReversedBlocks) {
    Grid->MergeCells(3, 3, 3, 3);
    // Reversed corners are not put in order here, unlike in SelectCells. The third call reaches
    // row 9 of a sheet that ends at row 5.
    Grid->MergeCells(3, 3, 1, 1);
    Grid->MergeCells(0, 0, 9, 1);
    EXPECT_EQ(Grid->GetMergeCount(), 0);
}

// --- Next cell -------------------------------------------------------------------------------------------

TEST_F(FocusTest, SelectNextStepsRightOverMergedAreasAndWraps) {
    Grid->SetOptions(Grid->GetOptions().Exclude(agoAutoNextRowCol));
    Grid->MergeCells(1, 1, 1, 2);
    Grid->SetFocusCell(1, 0);
    Log.clear();
    Grid->SelectNext();
    EXPECT_EQ(Grid->FCol, 1);
    Grid->SelectNext();   // over the rest of the area
    EXPECT_EQ(Grid->FCol, 3);
    // Each step asks "before" twice: once while looking for a cell that accepts the focus, and
    // again in the move itself.
    EXPECT_EQ(Log, "before 1,1;leave 1,0;before 1,1;after 1,1;before 1,3;leave 1,1;before 1,3;after 1,3;");
    Grid->SetFocusCell(1, 4);
    Grid->SelectNext();   // no wrap without agoAutoNextRowCol
    EXPECT_EQ(Grid->FRow, 1);
    EXPECT_EQ(Grid->FCol, 4);
    Grid->SetOptions(Grid->GetOptions().Include(agoAutoNextRowCol));
    // From the last column the focus goes on to the first column of the next row.
    Grid->SelectNext();
    EXPECT_EQ(Grid->FRow, 2);
    EXPECT_EQ(Grid->FCol, 0);
    ASSERT_TRUE(SheetIsSound(Grid));
}

TEST_F(FocusTest, SelectNextSkipsFixedAndRefusedCells) {
    Cell(0, 1)->SetFixCell(true);
    // This replaces the logging handler and refuses column 2. Column 1 is fixed, so from column 0
    // the first cell left is in column 3.
    Grid->OnBeforeEnterCell = [](TObject*, Integer, Integer C, bool& Can) { Can = C != 2; };
    Grid->SetFocusCell(0, 0);
    Grid->SelectNext();
    EXPECT_EQ(Grid->FCol, 3);
}

TEST_F(FocusTest, TheSelectionIsActiveWhileTheGridHasTheKeyboard) {
    Grid->SetFocus();
    headless::Pump();
    EXPECT_TRUE(Grid->IsSelectionActive());
    // The global function, not the grid's method: with null, no window has the keyboard focus any
    // more.
    SetFocus(nullptr);
    EXPECT_FALSE(Grid->IsSelectionActive());
}
