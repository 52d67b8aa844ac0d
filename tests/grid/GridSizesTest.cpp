// Lengths in pixels, millimetres and inches; row heights and column widths; margins and
// spaces; cell rectangles.
#include <functional>

#include "grid/GridFixture.h"
#include "grid/GridUpdateHold.h"
#include "grid/SheetInvariants.h"

using namespace tarvex;
using namespace tarvex::test;

// At 96 dpi a millimetre is 96 / 25.4 = 3.78 pixels, so 18 pixels are 4.7625 mm across, while the
// vertical conversion gives 5.0. Heights therefore do not survive a round trip: 18 pixels become
// 5.0 mm, and 5 mm become 18.9, rounded to 19 pixels.
TEST(GridUnits, ConversionsAtNinetySixDpi) {
    EXPECT_DOUBLE_EQ(PixelToYmm(18), 5.0);
    EXPECT_DOUBLE_EQ(PixelToXmm(18), 4.7625);
    EXPECT_EQ(YmmToPixel(5), 19);
    EXPECT_EQ(XmmToPixel(25.4), 96);
    EXPECT_DOUBLE_EQ(PixelToXInch(48), 0.5);
    EXPECT_EQ(XInchToPixel(1.0), 96);
    EXPECT_EQ(YInchToPixel(0.5), 48);
}

// Changing the unit converts the physical sizes from the pixel sizes and leaves the pixels alone:
// column 0 stays at 60 pixels and reads 60 / 96 = 0.625 inch. Setting a physical height works the
// other way and derives the pixels from it.
TEST_F(GridTest, UnitTypeRecomputesPhysicalSizesOnly) {
    Grid->SetUnitType(utMillimeter);
    EXPECT_DOUBLE_EQ(Grid->GetPhyColWidth(0), PixelToXmm(60));
    EXPECT_DOUBLE_EQ(Grid->GetPhyRowHeight(0), 5.0);
    EXPECT_DOUBLE_EQ(Grid->GetPhyLeftMargin(), PixelToXmm(30));
    EXPECT_EQ(Grid->GetColWidth(0), 60);
    Grid->SetPhyRowHeight(1, 10.0);
    EXPECT_EQ(Grid->GetRowHeight(1), YmmToPixel(10.0));
    Grid->SetUnitType(utInch);
    EXPECT_DOUBLE_EQ(Grid->GetPhyColWidth(0), 60.0 / 96.0);
}

// A hidden row or column is shown again at its size after the grid's unit changed,
// whichever unit it was hidden in.
TEST_F(GridTest, HiddenLinesKeepTheirSizeThroughUnitChanges) {
    struct Case {
        const char* Name;
        TUnitType HiddenIn, Then;
    } cases[] = {{"pixels to millimetres", utPixel, utMillimeter},
                 {"millimetres to inches", utMillimeter, utInch},
                 {"millimetres to pixels", utMillimeter, utPixel},
                 {"inches to millimetres", utInch, utMillimeter}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // The cases share one grid, so each first goes back to pixels; otherwise the unit the
        // previous case ended in would still apply while the sizes are set.
        Grid->SetUnitType(utPixel);
        Grid->SetColWidth(1, 75);
        Grid->SetRowHeight(2, 30);
        Grid->SetUnitType(k.HiddenIn);
        // The unit changes while both lines are hidden, so their kept sizes have to be converted
        // as well, not only those of the lines in view.
        Column(1)->SetVisible(false);
        Grid->SetRowVisible(2, false);
        Grid->SetUnitType(k.Then);
        Column(1)->SetVisible(true);
        Grid->SetRowVisible(2, true);
        EXPECT_EQ(Grid->GetColWidth(1), 75);
        EXPECT_EQ(Grid->GetRowHeight(2), 30);
        // The pixel size coming back is not enough: the physical size must be in the new unit too.
        // 75 pixels must read 19.84375 after a change to millimetres, not the value kept when the
        // column was hidden.
        EXPECT_DOUBLE_EQ(Grid->GetPhyColWidth(1), Grid->PixelToPhyWidth(75));
        EXPECT_DOUBLE_EQ(Grid->GetPhyRowHeight(2), Grid->PixelToPhyHeight(30));
    }
}

// Height and visibility are separate states. Height 0 takes the row out of the totals but leaves
// it marked visible, while hiding keeps the height for later. With row 1 at 0, rows 0 to 3 add up
// to 18 + 0 + 18 + 18 = 54.
TEST_F(GridTest, RowHeightZeroHidesBySizeOnly) {
    Grid->SetRowHeight(1, 0);
    EXPECT_EQ(Grid->GetRowHeight(1), 0);
    EXPECT_TRUE(Grid->GetRowVisible(1));
    EXPECT_EQ(Grid->GetRowsH(3), 54);
    Grid->SetRowVisible(2, false);
    EXPECT_FALSE(Grid->GetRowVisible(2));
    EXPECT_EQ(Grid->GetRowHeight(2), 18);   // the kept height
    // Giving a hidden row a height above zero also shows it, so the total becomes 18 + 0 + 10 + 18
    // = 46.
    Grid->SetRowHeight(2, 10);
    EXPECT_TRUE(Grid->GetRowVisible(2));
    EXPECT_EQ(Grid->GetRowHeight(2), 10);
    EXPECT_EQ(Grid->GetRowsH(3), 46);
}

TEST_F(GridTest, RowHeightEventFires) {
    std::vector<Integer> rows;
    Grid->OnRowHeightChanged = [&](TObject*, Integer Index) { rows.push_back(Index); };
    Grid->SetRowHeight(3, 30);
    Grid->SetRowHeight(9, 30);   // no such row
    EXPECT_EQ(rows, std::vector<Integer>{3});
}

// A negative margin is ignored and the former value stays. After the change to gtExcel the left
// margin reads 0 whatever is set, and the left space reads as the title width instead of the 5
// given.
TEST_F(GridTest, MarginsExistOnlyOnInvoiceGrids) {
    Grid->SetLeftMargin(10);
    EXPECT_EQ(Grid->GetLeftMargin(), 10);
    EXPECT_EQ(Grid->FGridWidth, 240 + 10 + 30);
    Grid->SetLeftMargin(-1);
    EXPECT_EQ(Grid->GetLeftMargin(), 10);
    Grid->SetGridType(gtExcel);
    Grid->SetLeftMargin(10);
    EXPECT_EQ(Grid->GetLeftMargin(), 0);
    Grid->SetLeftSpace(5);
    EXPECT_EQ(Grid->GetLeftSpace(), Grid->GetTitleWidth());
}

// Rows still at the old default of 18 follow the new one, and a row with its own height, like row
// 1 at 30, does not. The hidden row follows through its kept height but adds 0 to the total of 78.
// A default width of 0 is ignored.
TEST_F(GridTest, DefaultRowHeightChangesRowsAtTheOldDefault) {
    Grid->SetRowHeight(1, 30);
    Grid->SetRowVisible(2, false);
    Grid->SetDefaultRowHeight(24);
    EXPECT_EQ(Grid->GetDefaultRowHeight(), 24);
    EXPECT_EQ(Grid->GetRowHeight(0), 24);
    EXPECT_EQ(Grid->GetRowHeight(1), 30);
    EXPECT_EQ(Grid->GetRowHeight(2), 24);   // the kept height of the hidden row
    EXPECT_FALSE(Grid->GetRowVisible(2));
    EXPECT_EQ(Grid->GetRowsH(3), 24 + 30 + 0 + 24);
    Grid->SetDefaultColWidth(0);
    EXPECT_EQ(Grid->GetDefaultColWidth(), 60);
    Grid->SetDefaultColWidth(50);
    EXPECT_EQ(Grid->GetColWidth(3), 50);
    EXPECT_EQ(Grid->GetColsW(3), 200);
}

// Five millimetres are 5 / 25.4 * 1440 = 283.46 twips, which is kept as 283.
TEST_F(GridTest, LineSpaceInTwips) {
    Grid->SetRTFLineSpace(5);
    EXPECT_EQ(Grid->GetLineSpace(), 283);
}

// GetColsW and GetRowsH add up the sizes through the given index, that line included, and return 0
// for an index outside the sheet. Cell (1, 2) thus starts at 40 + 2 * 60 = 160 across and 40 + 18
// = 58 down.
TEST_F(GridTest, EdgesAndRectangles) {
    EXPECT_EQ(Grid->GetColsW(-1), 0);
    EXPECT_EQ(Grid->GetRowsH(-1), 0);
    EXPECT_EQ(Grid->GetColsW(4), 0);
    // Page margin 30 and inner space 10 before the first cell.
    EXPECT_EQ(Grid->GetCellRect(0, 0), Rect(40, 40, 100, 58));
    EXPECT_EQ(Grid->GetCellRect(1, 2), Rect(160, 58, 220, 76));
    EXPECT_EQ(Grid->RegionRect(0, 0, 1, 1), Rect(40, 40, 160, 76));
    EXPECT_EQ(Grid->RegionRect(-1, 0, 1, 1), TRect{});
}

// A changed count drops every cell but keeps a slot for each position, so GetCellCount gives 10 *
// 4 = 40 although Peek finds no cell at (1, 1). With no columns, Cells returns null even for (0,
// 0).
TEST_F(GridTest, CountsRebuildTheSheetEmpty) {
    Cell(1, 1)->SetText(u"gone");
    Grid->SetRows(10);
    EXPECT_EQ(Grid->GetRows(), 10);
    EXPECT_EQ(Grid->GetCellCount(), 40);
    EXPECT_EQ(Peek(1, 1), nullptr);
    EXPECT_EQ(Grid->GetRowsH(9), 180);
    Grid->SetCols(3);
    EXPECT_EQ(Grid->GetCellCount(), 30);
    EXPECT_EQ(Grid->GetColsW(2), 180);
    Grid->SetRows(10);   // unchanged: nothing happens
    EXPECT_EQ(Grid->GetCellCount(), 30);
    EXPECT_EQ(Grid->Cells(-1, 0), nullptr);
    Grid->SetCols(0);
    EXPECT_EQ(Grid->Cells(0, 0), nullptr);
}

// Without a window the heights and their totals are stored as usual, but OnRowHeightChanged stays
// silent, and none of these calls may create the window handle.
TEST(GridWithoutWindow, RowHeightsAreKeptBeforeTheWindow) {
    TRyxGrid grid(nullptr);
    int events = 0;
    grid.OnRowHeightChanged = [&](TObject*, Integer) { ++events; };
    grid.SetRowHeight(1, 30);
    grid.SetPhyRowHeight(2, 0);
    EXPECT_EQ(grid.GetRowHeight(1), 30);
    EXPECT_DOUBLE_EQ(grid.GetPhyRowHeight(1), 30.0);
    EXPECT_EQ(grid.GetRowHeight(2), 0);
    EXPECT_EQ(grid.GetRowsH(3), 18 + 30 + 0 + 18);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(grid.HandleAllocated());
}

// Heights set inside an update bracket on a grid without a window: the totals wait for the
// bracket, and every way of closing it brings them right.
TEST(GridWithoutWindow, RowTotalsSettleWhenTheBracketCloses) {
    struct TCase {
        const char* Name;
        std::function<void(TProbeGrid&)> Open, Close;
    };
    const TCase cases[] = {
        {"EndUpdate", [](TProbeGrid& g) { g.BeginUpdate(); }, [](TProbeGrid& g) { g.EndUpdate(); }},
        {"EndUpdate(R)", [](TProbeGrid& g) { g.BeginUpdate(); }, [](TProbeGrid& g) { g.EndUpdate(Rect(0, 0, 5, 5)); }},
        {"InternalEndUpdate", [](TProbeGrid& g) { g.BeginUpdate(); }, [](TProbeGrid& g) { g.InternalEndUpdate(); }},
        {"DecUpdateCount", [](TProbeGrid& g) { TCustomRyxGrid::TUpdateHold::IncUpdateCount(g); },
         [](TProbeGrid& g) { g.DecUpdateCount(); }},
        {"nested", [](TProbeGrid& g) { g.BeginUpdate(), TCustomRyxGrid::TUpdateHold::IncUpdateCount(g); },
         [](TProbeGrid& g) { g.DecUpdateCount(), g.EndUpdate(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProbeGrid grid(nullptr);
        grid.SetRows(1000);
        // All 1000 rows are at 18 here, so this is 18000. Reading it before the bracket opens
        // means a total left over from before would show up in the checks below.
        const Integer before = grid.GetRowsH(999);
        c.Open(grid);
        for (Integer r = 0; r < 1000; r += 2) grid.SetRowHeight(r, 30);
        grid.SetRowHeight(999, 0);
        c.Close(grid);
        // The 500 even rows gain 12 pixels each, and row 999, an odd one that was still at 18,
        // loses all of its height: 18000 + 6000 - 18 = 23982.
        EXPECT_EQ(grid.GetRowsH(999), before + 500 * 12 - 18);
        EXPECT_EQ(grid.GetRowsH(0), 30);
        EXPECT_EQ(grid.GetRowsH(1), 48);
        EXPECT_EQ(grid.FGridHeight, grid.GetGridHeight());
        EXPECT_FALSE(grid.HandleAllocated());
    }
}

// A report grid that is only printed: hiding a row recalculates the totals that read it, as
// on screen.
TEST(GridWithoutWindow, HidingARowRecalculatesWhatReadsIt) {
    TProbeGrid grid(nullptr);
    grid.SetRows(4);
    grid.SetCols(1);
    grid.Cells(0, 0)->SetText(u"1");
    grid.Cells(1, 0)->SetText(u"2");
    grid.Cells(2, 0)->SetText(u"4");
    grid.Cells(3, 0)->SetText(u"=SUM(A1:A3)");
    // Reading the sum before the height changes gives the formula a result that must then be
    // replaced. SUM leaves out a row of height 0, so 1 + 2 + 4 = 7 becomes 5 and returns to 7 with
    // the row.
    EXPECT_DOUBLE_EQ(grid.Cells(3, 0)->GetFormulaValue().AsDouble(), 7);
    grid.SetRowHeight(1, 0);
    EXPECT_DOUBLE_EQ(grid.Cells(3, 0)->GetFormulaValue().AsDouble(), 5);
    grid.SetRowHeight(1, 18);
    EXPECT_DOUBLE_EQ(grid.Cells(3, 0)->GetFormulaValue().AsDouble(), 7);
    EXPECT_FALSE(grid.HandleAllocated());
}

// Sizes as large as an Integer holds: the sheet's totals stop growing instead of wrapping
// round into negative positions.
TEST_F(GridTest, HugeSizesKeepTheTotalsPositive) {
    // Two such sizes already overflow a 32-bit Integer. The running total is held at 1 << 30,
    // which leaves room to add margins and spaces and still stay positive.
    for (Integer c = 0; c < Grid->GetCols(); ++c) Grid->SetColWidth(c, 0x7fff0000);
    for (Integer r = 0; r < Grid->GetRows(); ++r) Grid->SetRowHeight(r, 0x7fff0000);
    EXPECT_EQ(Grid->GetColsW(Grid->GetCols() - 1), 1 << 30);
    EXPECT_EQ(Grid->GetRowsH(Grid->GetRows() - 1), 1 << 30);
    EXPECT_GT(Grid->GetGridWidth(), 0);
    EXPECT_GT(Grid->GetGridHeight(), 0);
    // The limit applies to the total and does not stick: once the first two columns are small
    // again, their sum is exact, though the columns after them are still huge.
    Grid->SetColWidth(0, 10);
    Grid->SetColWidth(1, 20);
    EXPECT_EQ(Grid->GetColsW(1), 30);
}

// Rows and columns inserted, appended or deleted beside such sizes keep the totals as a
// fresh sum keeps them, at the same limit.
TEST_F(GridTest, StructureBesideHugeSizesKeepsTheTotals) {
    // 0x20000000 is half of the limit, so the second such line reaches 1 << 30 exactly and a third
    // would pass it. Totals that were shifted by a difference instead of summed afresh would go
    // wrong here.
    for (Integer c = 0; c < Grid->GetCols(); ++c) Grid->SetColWidth(c, 0x20000000);
    for (Integer r = 0; r < Grid->GetRows(); ++r) Grid->SetRowHeight(r, 0x20000000);
    Grid->SetColWidth(0, -50);
    const struct {
        const char* What;
        std::function<void()> Change;
    } steps[] = {
        {"InsertRow", [&] { Grid->InsertRow(1, 2, false); }},
        {"AppendRow", [&] { Grid->AppendRow(3, false); }},
        {"DeleteRow", [&] { Grid->DeleteRow(0); }},
        {"InsertCol", [&] { Grid->InsertCol(1, 2); }},
        {"AppendCol", [&] { Grid->AppendCol(2, false); }},
        {"DeleteCol", [&] { Grid->DeleteCol(1); }},
    };
    // The steps build on one another, each changing the sheet the last one left, so the check runs
    // after every step to name the one that breaks it.
    for (const auto& step : steps) {
        step.Change();
        EXPECT_TRUE(SheetIsSound(Grid)) << step.What;
    }
    EXPECT_EQ(Grid->GetRowsH(Grid->GetRows() - 1), 1 << 30);
}
