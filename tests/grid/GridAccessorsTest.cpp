// Index, size and state queries of the grid, and the selection tint.
#include "grid/GridFixture.h"
#include "grid/GridSelecting.h"
#include "grid/GridShape.h"

using namespace tarvex;
using namespace tarvex::test;

// These tests take their numbers from the fixture's fresh sheet of 4 rows and 4 columns, each cell
// 60 wide and 18 high, with cells numbered row by row as Row * 4 + Col. Column letters count in
// base 26 from zero, so column 27 is AB, and row labels start at 1. Settings and event handlers
// stay in force within a test, so its later expectations build on the earlier steps.
TEST_F(GridTest, CellLabels) {
    EXPECT_EQ(Grid->GetCellLabel(0, 27), u"AB1");
    EXPECT_EQ(Grid->GetCellLabel(4, 0), u"A5");
    EXPECT_EQ(Grid->GetCellLabel(-1, 0), u"");
}

// Hiding keeps the set width of 80 in the grid while the column itself answers 0. The running sum
// over columns 0 and 1 is therefore 60 + 0.
TEST_F(GridTest, HiddenColumnAnswersItsKeptWidth) {
    Grid->SetColWidth(1, 80);
    Grid->SetColVisible(1, false);
    EXPECT_EQ(Grid->GetColWidth(1), 80);
    EXPECT_EQ(Column(1)->GetWidth(), 0);
    EXPECT_EQ(Grid->GetColsW(1), 60);
    EXPECT_EQ(Grid->GetPriorVisibleCol(1), 0);
    EXPECT_EQ(Grid->GetNextVisibleCol(1), 2);
}

TEST_F(GridTest, IndexConversions) {
    // Index 9 is 2 * 4 + 1, hence row 2 and column 1.
    EXPECT_EQ(Grid->GetRowByIndex(9), 2);
    EXPECT_EQ(Grid->GetColByIndex(9), 1);
    EXPECT_EQ(Grid->GetRowByIndex(-1), -1);
    Grid->SetFocusCell(3, 1);
    EXPECT_EQ(Grid->GetRow(), 3);
    EXPECT_EQ(Grid->GetCol(), 1);
}

TEST_F(GridTest, SelCellOfMergedAreaIsItsMaster) {
    TCellInfo* master = Cell(1, 1);
    master->SetCols(2);
    master->SetRows(2);
    // The focus goes to a covered slot, not to the master. The area's corners are the flat indexes
    // 5 and 10, which EqualCellRect must recognise.
    Grid->SetFocusCell(2, 2);
    EXPECT_EQ(Grid->GetSelCell(), master);
    EXPECT_TRUE(TCustomRyxGrid::TSelecting::EqualCellRect(*Grid, 1 * 4 + 1, 2 * 4 + 2));
    EXPECT_FALSE(TCustomRyxGrid::TSelecting::EqualCellRect(*Grid, 0, 1));
}

TEST_F(GridTest, DrawRectNeverStartsLeftOfTheRectangle) {
    const TRect r = Rect(10, 10, 30, 30);
    // Centring a width of 30 in 20 would start at 5, so the left edge is held at 10 and the right
    // runs over to 40. Vertically (20 - 5) / 2 gives 7, hence 17 to 22.
    EXPECT_EQ(TCustomRyxGrid::GetDrawRect(r, 30, 5, taCenter, vtaCenter), Rect(10, 17, 40, 22));
    EXPECT_EQ(TCustomRyxGrid::GetDrawRect(r, 6, 6, taRightJustify, vtaBottom), Rect(24, 24, 30, 30));
    EXPECT_EQ(TCustomRyxGrid::GetDrawRect(r, 6, 6, taLeftJustify, vtaTop), Rect(10, 10, 16, 16));
}

TEST_F(GridTest, SelectionTintOfPlainColours) {
    Grid->SetFocusColor(0xFF0000);
    // Each channel is 0.4 of the given colour plus 0.6 of the focus colour: 102 + 153 = 255, and
    // 102 (0x66) where the focus channel is 0. Over black 153 (0x99) remains.
    EXPECT_EQ(Grid->GetTransColor(clWhite), 0xFF6666);
    EXPECT_EQ(Grid->GetTransColor(clBlack), 0x990000);
}

TEST_F(GridTest, SelectionTintOfTheDefaultHighlightIsNotBlack) {
    // A system colour holds an index instead of channels, so it has to be resolved before it is
    // split into red, green and blue.
    const COLORREF hl = ColorToRGB(clHighlight);
    EXPECT_EQ(Grid->FRValue, hl & 0xFF);
    EXPECT_EQ(Grid->FGValue, (hl >> 8) & 0xFF);
    EXPECT_EQ(Grid->FBValue, (hl >> 16) & 0xFF);
    const TColor tint = Grid->GetTransColor(clWhite);
    auto channel = [](uint32_t c, int s) { return (c >> s) & 0xFF; };
    for (int s : {0, 8, 16})
        EXPECT_NEAR(channel(static_cast<uint32_t>(tint), s), 0.4 * 255 + 0.6 * channel(hl, s), 0.5001) << s;
    // A system colour as the blended colour counts by its RGB too.
    Grid->SetFocusColor(0xFF0000);
    EXPECT_EQ(Grid->GetTransColor(clWindow), Grid->GetTransColor(static_cast<TColor>(ColorToRGB(clWindow))));
}

TEST_F(GridTest, ReadOnlyRules) {
    EXPECT_TRUE(Grid->GetCellReadOnly(-1, 0));
    EXPECT_FALSE(Grid->GetCellReadOnly(0, 0));
    Grid->FRowHeights[2].RowType = 1;
    EXPECT_TRUE(Grid->CellIsReadOnly(2, 0));
    EXPECT_TRUE(Grid->GetCellReadOnly(2, 0));
    Cell(1, 1)->SetReadOnly(true);
    EXPECT_TRUE(Grid->GetCellReadOnly(1, 1));
    // The event is asked after the cell's own flag and can lift it.
    Grid->OnGetReadOnly = [](TObject*, Integer R, Integer C, bool& ReadOnly) {
        if (R == 1 && C == 1) ReadOnly = false;
    };
    EXPECT_FALSE(Grid->GetCellReadOnly(1, 1));
    TRyxGridOptions o = Grid->GetOptions();
    o.Exclude(agoEditing);
    Grid->SetOptions(o);
    EXPECT_TRUE(Grid->GetCellReadOnly(0, 0));
}

TEST_F(GridTest, CellDrawColorHonoursEventsInOrder) {
    TCellInfo* c = Cell(1, 1);
    c->SetBackColor(clYellow);
    EXPECT_EQ(Grid->GetCellDrawColor(c), clYellow);
    Grid->OnDrawCellColor = [](TObject*, Integer, Integer, TColor& Color) { Color = clLime; };
    EXPECT_EQ(Grid->GetCellDrawColor(c), clLime);
    // OnDrawCellColor is still installed here, so aqua shows that OnGetCellData has the last word.
    Grid->OnGetCellData = [](TObject*, Integer, Integer, TCellData* D) { D->SetBackColor(clAqua); };
    EXPECT_EQ(Grid->GetCellDrawColor(c), clAqua);
}

TEST_F(GridTest, PrintRectAtZoom) {
    EXPECT_EQ(Grid->GetCellPrintRect(1, 1), Rect(60, 18, 120, 36));
    Grid->SetZoom(50);
    EXPECT_EQ(Grid->GetCellPrintRect(1, 1), Rect(30, 9, 60, 18));
    EXPECT_EQ(Grid->GetInnerPrintWidth(), 120);
    Grid->SetRowHeight(0, 25);
    Grid->SetRowHeight(1, 27);
    Grid->SetZoom(50);
    // At half size 27 gives 13.5 and 25 gives 12.5. The results 14 and 12 are halves rounded to
    // the even number.
    EXPECT_EQ(Grid->GetCellPrintRect(1, 0).Height(), 14);
    EXPECT_EQ(Grid->GetCellPrintRect(0, 0).Height(), 12);
    Grid->SetZoom(150);
    EXPECT_EQ(Grid->GetPrintTitleHeight(), 30);
}

TEST_F(GridTest, NoCellIsMadeWhereTheListHasNoSlot) {
    TCustomRyxGrid::TShape::ClearItem(*Grid);  // empties the cell list but keeps the shape
    // Cells normally makes a missing cell on request. With no slot to keep it in, it has to answer
    // null like PeekCell.
    EXPECT_EQ(Grid->Cells(0, 0), nullptr);
    EXPECT_EQ(Grid->PeekCell(0, 0), nullptr);
}
