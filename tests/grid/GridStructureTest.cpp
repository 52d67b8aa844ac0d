// Rows and columns appended, inserted and deleted at run time, with their cells, row
// records, columns, merged areas and the focus kept in step.
#include <climits>
#include <functional>

#include "grid/GridShape.h"
#include "grid/SheetInvariants.h"

#include "cells/RyxConsts.h"
#include "platform/db/DataSource.h"
#include "platform/db/SQLiteDataSet.h"
#include "platform/rtl/OwnedList.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// A 6 x 4 grid whose cells name their own position.
class StructureTest : public GridTest {
protected:
    // The row count is set before the texts because changing it empties the sheet. Each cell holds
    // the label of its first position, from A1 to D6, so after a change the text tells where a
    // cell came from.
    void SetUp() override {
        GridTest::SetUp();
        Grid->SetRows(6);
        for (Integer r = 0; r < 6; ++r)
            for (Integer c = 0; c < 4; ++c) Cell(r, c)->SetText(Grid->GetCellLabel(r, c));
    }
    // A slot without a cell reads as "-", which keeps it apart from a cell whose text is empty.
    WideString Text(Integer R, Integer C) {
        TCellInfo* c = Peek(R, C);
        return c ? c->GetText() : WideString(u"-");
    }
    // The merged area whose master is (R, C): rows x cols, or 0 x 0 when none is listed there.
    std::pair<Integer, Integer> Area(Integer R, Integer C) {
        // Only the master's position matches an entry of the list. A cell covered by an area gives
        // 0 x 0, just like an unmerged one, so callers must ask at the top left corner.
        for (Integer i = 0; i < Grid->GetMergeCount(); ++i) {
            auto* m = static_cast<TCellInfo*>(Grid->FMergeCells->Get(i));
            if (m->GetRow() == R && m->GetCol() == C) return {m->GetRows(), m->GetCols()};
        }
        return {0, 0};
    }
};

}  // namespace

// --- Appending --------------------------------------------------------------------------------------

TEST_F(StructureTest, AppendRowCopiesTheLastRecordWithAUsableHeight) {
    // A height of 0 is not passed on to the new rows, which get the default 18 instead, while the
    // hidden state is copied as it is.
    Grid->SetRowHeight(5, 0);
    Grid->SetRowVisible(5, false);
    Grid->AppendRow(3, false);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Grid->GetRows(), 9);
    for (Integer r = 6; r < 9; ++r) {
        const TRowInfo* info = Grid->GetRowInfo(r);
        EXPECT_EQ(info->Height, 18);
        EXPECT_EQ(info->CloneHeight, 18);
        EXPECT_FALSE(info->Visible);   // copied from the last row
        EXPECT_DOUBLE_EQ(info->PhyHeight, 18.0);
        EXPECT_EQ(Peek(r, 0), nullptr);
    }
    // The total goes by the height and not by Visible: rows 0 to 4 give 90, row 5 gives 0 and the
    // three new rows 54, together 144.
    EXPECT_EQ(Grid->GetRowsH(8), 5 * 18 + 3 * 18);
}

// The format copy takes colour and alignment but no text, and each new row gets its own copy. The
// source row keeps its text.
TEST_F(StructureTest, AppendRowWithFormatCopyTakesTheLastRowsFormats) {
    Cell(5, 1)->SetBackColor(clRed);
    Cell(5, 1)->SetAlignment(taRightJustify);
    Grid->AppendRow(2, true);
    ASSERT_TRUE(SheetIsSound(Grid));
    for (Integer r = 6; r < 8; ++r) {
        ASSERT_NE(Peek(r, 1), nullptr);
        EXPECT_EQ(Peek(r, 1)->GetBackColor(), clRed);
        EXPECT_EQ(Peek(r, 1)->GetAlignment(), taRightJustify);
        EXPECT_EQ(Peek(r, 1)->GetText(), u"");
    }
    EXPECT_EQ(Text(5, 1), u"B6");
}

// A span lying within the last row is repeated once for each appended row. An area reaching down
// into that row from above is neither extended nor repeated. That makes the two original areas and
// two copies of A6:C6, four in all.
TEST_F(StructureTest, FormatCopyRepeatsTheSourcesSpanAlongTheNewLine) {
    Grid->MergeCells(5, 0, 5, 2);    // A6:C6
    Grid->MergeCells(4, 3, 5, 3);    // D5:D6 ends with the sheet: it does not grow
    Grid->AppendRow(2, true);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Area(6, 0), std::make_pair(1, 3));
    EXPECT_EQ(Area(7, 0), std::make_pair(1, 3));
    EXPECT_EQ(Area(4, 3), std::make_pair(2, 1));
    EXPECT_EQ(Grid->GetMergeCount(), 4);
}

TEST_F(StructureTest, AppendColTakesTheLastColumnsWidth) {
    Grid->SetColWidth(3, 75);
    Grid->AppendCol(2, false);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Grid->GetCols(), 6);
    EXPECT_EQ(Grid->GetColWidth(4), 75);
    EXPECT_EQ(Grid->GetColWidth(5), 75);
    // Slots are numbered row by row, so a wider sheet renumbers them: D6 moves from slot 5 * 4 + 3
    // = 23 to 5 * 6 + 3 = 33 and must still be found at (5, 3).
    EXPECT_EQ(Text(5, 3), u"D6");
    EXPECT_EQ(Peek(5, 4), nullptr);
    Grid->SetColWidth(5, 0);
    Grid->AppendCol();
    EXPECT_EQ(Grid->GetColWidth(6), 60);   // a hidden last column gives the default
}

TEST_F(StructureTest, AppendColWithFormatCopyAndTheFocusIndexFollowingTheWidth) {
    Cell(2, 3)->SetBackColor(clBlue);
    Grid->SetFocusCell(2, 3);
    Grid->AppendCol(1, true);
    ASSERT_TRUE(SheetIsSound(Grid));
    // The focus index is row * columns + column and has to be worked out again whenever the column
    // count changes. Here it goes from 2 * 4 + 3 = 11 to 13, although the focused cell has not
    // moved.
    EXPECT_EQ(Grid->FFocusIndex, 2 * 5 + 3);
    EXPECT_EQ(Peek(2, 4)->GetBackColor(), clBlue);
}

// With no last row or column to copy from, the new ones take the default sizes, giving 2 * 18 = 36
// and 3 * 60 = 180. Asking for a format copy does no harm then.
TEST_F(StructureTest, AppendingToAnEmptyGridMakesFreshRowsAndColumns) {
    Grid->SetRows(0);
    Grid->AppendRow(2, true);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Grid->GetRows(), 2);
    EXPECT_EQ(Grid->GetRowsH(1), 36);
    Grid->SetCols(0);
    Grid->AppendCol(3, false);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Grid->GetCols(), 3);
    EXPECT_EQ(Grid->GetColsW(2), 180);
}

// A report generator builds its grid without ever showing it: every row and column operation
// changes that grid as it changes the shown one, formulas and merged areas following, and no
// window is made for it.
TEST_F(StructureTest, AGridNeverShownChangesAsTheShownOne) {
    TProbeGrid hidden(nullptr);
    hidden.SetRows(6);
    for (Integer r = 0; r < 6; ++r)
        for (Integer c = 0; c < 4; ++c) hidden.Cells(r, c)->SetText(Grid->GetCellLabel(r, c));
    for (TCustomRyxGrid* g : {static_cast<TCustomRyxGrid*>(Grid), static_cast<TCustomRyxGrid*>(&hidden)}) {
        g->Cells(5, 3)->SetText(u"=A4&B5");
        g->MergeCells(1, 1, 2, 2);
    }
    // Followed through the steps, the formula in D6 starts as =A4&B5. Inserting a row above makes
    // it =A5&B6, and deleting row 0 turns it back. Two columns inserted before B make it =A4&D5,
    // and deleting one of them leaves =A4&C5, by then in row 5, column 4.
    const struct {
        const char* What;
        std::function<void(TCustomRyxGrid&)> Change;
    } steps[] = {
        {"AppendRow(2, true)", [](TCustomRyxGrid& g) { g.AppendRow(2, true); }},
        {"InsertRow(2, 1, false)", [](TCustomRyxGrid& g) { g.InsertRow(2, 1, false); }},
        {"DeleteRow(0)", [](TCustomRyxGrid& g) { g.DeleteRow(0); }},
        {"AppendCol(1, false)", [](TCustomRyxGrid& g) { g.AppendCol(1, false); }},
        {"InsertCol(1, 2)", [](TCustomRyxGrid& g) { g.InsertCol(1, 2); }},
        {"DeleteCol(2)", [](TCustomRyxGrid& g) { g.DeleteCol(2); }},
    };
    for (const auto& step : steps) {
        step.Change(*Grid);
        step.Change(hidden);
        ASSERT_TRUE(SheetIsSound(&hidden)) << step.What;
        // The counts are asserted before the texts are compared, since the loops below take their
        // bounds from the shown grid and use them on the hidden one.
        ASSERT_EQ(hidden.GetRows(), Grid->GetRows()) << step.What;
        ASSERT_EQ(hidden.GetCols(), Grid->GetCols()) << step.What;
        EXPECT_EQ(hidden.GetMergeCount(), Grid->GetMergeCount()) << step.What;
        for (Integer r = 0; r < Grid->GetRows(); ++r)
            for (Integer c = 0; c < Grid->GetCols(); ++c)
                EXPECT_EQ(hidden.GetCellText(r, c), Grid->GetCellText(r, c)) << step.What << " at " << r << "," << c;
    }
    // The formula followed the cells it reads through all of it.
    EXPECT_EQ(hidden.Cells(5, 4)->GetText(), u"=A4&C5");
    EXPECT_FALSE(hidden.HandleAllocated());
}

// --- Inserting ----------------------------------------------------------------------------------------

TEST_F(StructureTest, InsertRowMovesCellsRecordsAndFocusDown) {
    // Two rows go in before row 2, so the rows from there on move down by two, records and focus
    // with them. The focus goes from row 3 to 5 and its index from 14 to 22, still on the same
    // cell.
    Grid->SetRowHeight(1, 30);
    Grid->SetFocusCell(3, 2);
    Grid->InsertRow(2, 2, false);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Grid->GetRows(), 8);
    EXPECT_EQ(Text(1, 0), u"A2");
    EXPECT_EQ(Peek(2, 0), nullptr);
    EXPECT_EQ(Text(4, 0), u"A3");
    EXPECT_EQ(Text(7, 3), u"D6");
    EXPECT_EQ(Grid->GetRowHeight(2), 30);   // the row above gives the height
    EXPECT_EQ(Grid->GetRowHeight(3), 30);
    EXPECT_EQ(Grid->FRow, 5);
    EXPECT_EQ(Grid->FFocusIndex, 5 * 4 + 2);
}

// There is no row above the first one, so formats come from the row that was first and now lies
// below the new one.
TEST_F(StructureTest, InsertRowAtTheTopCopiesTheOldFirstRow) {
    Cell(0, 2)->SetBackColor(clLime);
    Grid->InsertRow(0, 1, true);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Peek(0, 2)->GetBackColor(), clLime);
    EXPECT_EQ(Peek(0, 2)->GetText(), u"");
    EXPECT_EQ(Text(1, 2), u"C1");
}

TEST_F(StructureTest, InsertRowInsideAMergedAreaGrowsItOnlyWithFormatCopy) {
    Grid->MergeCells(2, 1, 4, 2);
    Grid->InsertRow(3, 1, true);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Area(2, 1), std::make_pair(4, 2));

    // The sheet has seven rows by now, so setting six is a real change and empties it, merged area
    // included, for the second half of the test.
    Grid->SetRows(6);
    Grid->MergeCells(2, 1, 4, 2);
    Grid->InsertRow(3, 1, false);
    ASSERT_TRUE(SheetIsSound(Grid));
    // Without the format copy the area keeps its three rows, 2 to 4, and takes in the new row. Its
    // old last row, now row 5, drops out, and its cells must be drawn on their own again.
    EXPECT_EQ(Area(2, 1), std::make_pair(3, 2));
    EXPECT_TRUE(Cell(5, 1)->GetNeedDraw());   // the row pushed out of the area
}

// Neighbouring cells each store their own side of a shared border. The new row has to take over
// the removed lines above and below it, so it gets a cell at (2, 1) even though no formats were
// asked for.
TEST_F(StructureTest, InsertRowWithoutFormatCopyKeepsSharedBordersInAgreement) {
    Cell(1, 1)->SetBottomLine(false);
    Cell(2, 1)->SetTopLine(false);
    Cell(2, 1)->SetBottomLine(false);
    Grid->InsertRow(2, 1, false);
    ASSERT_TRUE(SheetIsSound(Grid));
    // The new row 2 sits between the old rows 1 and 2 (now 3): both sides agree again.
    ASSERT_NE(Peek(2, 1), nullptr);
    EXPECT_EQ(Peek(2, 1)->GetTopLine(), Peek(1, 1)->GetBottomLine());
    EXPECT_EQ(Peek(2, 1)->GetBottomLine(), Peek(3, 1)->GetTopLine());
}

// InsertCol has no switch for formats and copies them from the left neighbour along with its
// width, but no text. The focus moves from column 1 to 3, and its index becomes 4 * 6 + 3 = 27.
TEST_F(StructureTest, InsertColMovesCellsAndRenumbersColumns) {
    Grid->SetColWidth(0, 90);
    Cell(4, 0)->SetBackColor(clYellow);
    Grid->SetFocusCell(4, 1);
    Grid->InsertCol(1, 2);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Grid->GetCols(), 6);
    EXPECT_EQ(Text(0, 0), u"A1");
    EXPECT_EQ(Text(0, 3), u"B1");
    EXPECT_EQ(Text(5, 5), u"D6");
    EXPECT_EQ(Grid->GetColWidth(1), 90);
    EXPECT_EQ(Grid->GetColWidth(2), 90);
    EXPECT_EQ(Peek(4, 2)->GetBackColor(), clYellow);   // formats come from the left neighbour
    EXPECT_EQ(Peek(4, 2)->GetText(), u"");
    EXPECT_EQ(Grid->FCol, 3);
    EXPECT_EQ(Grid->FFocusIndex, 4 * 6 + 3);
}

// An area of 2 x 3 takes in the new column and becomes 2 x 4. Columns have no way to insert
// without growing the area, as rows do.
TEST_F(StructureTest, InsertColInsideAMergedAreaGrowsIt) {
    Grid->MergeCells(1, 0, 2, 2);
    Grid->InsertCol(1, 1);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Area(1, 0), std::make_pair(2, 4));
}

// A count of zero or less changes nothing, while a position outside the sheet is moved to the
// nearest line. Row 99 becomes row 5, so the new row lands before A6 and pushes it to row 6.
TEST_F(StructureTest, InvalidCountsAndPositionsAreIgnoredOrClamped) {
    Grid->InsertRow(2, 0, false);
    Grid->AppendRow(-1, false);
    Grid->InsertCol(1, 0);
    EXPECT_EQ(Grid->GetRows(), 6);
    EXPECT_EQ(Grid->GetCols(), 4);
    Grid->InsertRow(99, 1, false);   // before the last row
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Text(6, 0), u"A6");
    Grid->DeleteRow(-3);             // the first row
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Text(0, 0), u"A2");
}

// The number of slots, rows times columns, would exceed what the list can hold. The exception has
// to come before anything is changed, because the sheet must still be whole and keep its texts
// afterwards.
TEST_F(StructureTest, ASheetTooLargeForTheCellListIsRefusedUnchanged) {
    EXPECT_THROW(Grid->AppendRow(INT_MAX, false), EListError);
    EXPECT_THROW(Grid->InsertCol(0, INT_MAX / 2), EListError);
    EXPECT_THROW(Grid->SetRows(INT_MAX), EListError);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Grid->GetRows(), 6);
    EXPECT_EQ(Text(5, 3), u"D6");
}

// --- Deleting --------------------------------------------------------------------------------------------

TEST_F(StructureTest, DeleteRowClosesTheGap) {
    Grid->SetRowHeight(2, 40);
    Grid->DeleteRow(2);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Grid->GetRows(), 5);
    EXPECT_EQ(Text(2, 0), u"A4");
    EXPECT_EQ(Grid->GetRowsH(4), 5 * 18);
}

TEST_F(StructureTest, DeleteColClosesTheGap) {
    Grid->SetColWidth(1, 33);
    Grid->DeleteCol(1);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Grid->GetCols(), 3);
    EXPECT_EQ(Text(3, 1), u"C4");
    EXPECT_EQ(Grid->GetColsW(2), 180);
}

TEST_F(StructureTest, TheEdgeADeletionClosesUpHasSidesThatAgree) {
    // Deleting a line brings two cells together that were not neighbours before, and their stored
    // sides of the common edge may differ. Each case sets up such a difference in lines, frames,
    // widths or styles.
    struct Case {
        const char* Name;
        std::function<void()> Make;
        bool Rows;
        Integer Index;   // the line deleted, the edge then before it
    };
    const Case cases[] = {
        {"a removed line above the row that goes",
         [this] {
             Cell(1, 0)->SetTopLine(false);
             Grid->InsertRow(1, 2, false);
         },
         true, 3},
        {"a frame below the row that goes",
         [this] {
             Cell(3, 1)->SetTopFrame(true);
             Cell(3, 1)->SetTopFrameWidth(3);
             Cell(3, 1)->SetTopFrameColor(clRed);
         },
         true, 2},
        {"a width left on a side without frame",
         [this] {
             Cell(1, 3)->SetLeftFrame(true);
             Cell(1, 3)->SetLeftFrameWidth(3);
             Cell(1, 3)->SetLeftFrame(false);
         },
         false, 2},
        {"a frame style right of the column that goes",
         [this] {
             Cell(4, 0)->SetRightFrame(true);
             Cell(4, 0)->SetRightFrameStyle(psDot);
         },
         false, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // Every case needs a fresh sheet within one test, so the fixture is taken down and set up
        // by hand. Teardown comes first, as the framework has already run SetUp once and will run
        // TearDown once more at the end.
        TearDown();
        SetUp();
        k.Make();
        if (k.Rows) Grid->DeleteRow(k.Index);
        else Grid->DeleteCol(k.Index);
        ASSERT_TRUE(SheetIsSound(Grid));
        EXPECT_EQ(EdgeDisagreement(Grid, k.Rows, k.Index), "");
    }
    // What each side shows afterwards: a removed line stays removed, a frame stays drawn.
    TearDown();
    SetUp();
    Cell(1, 0)->SetTopLine(false);
    Grid->InsertRow(1, 2, false);
    Grid->DeleteRow(3);
    // Both sides are checked: inserted row 2 took the missing line over from the old row 1, and
    // the row that closes up to it must follow although its own top line was never removed.
    EXPECT_FALSE(Peek(2, 0)->InternalBottomLine());
    EXPECT_FALSE(Peek(3, 0)->InternalTopLine());
    TearDown();
    SetUp();
    Cell(3, 1)->SetTopFrame(true);
    Cell(3, 1)->SetTopFrameWidth(3);
    Cell(3, 1)->SetTopFrameColor(clRed);
    Grid->DeleteRow(2);
    // The frame was set on row 3, which closes up to row 1 when row 2 goes. Row 1 must then show
    // the same frame on its bottom side, with width and colour.
    EXPECT_TRUE(Peek(1, 1)->GetBottomFrame());
    EXPECT_EQ(Peek(1, 1)->GetBottomFrameWidth(), 3);
    EXPECT_EQ(Peek(1, 1)->GetBottomFrameColor(), clRed);
}

namespace {

// Every border side of every position, as the sheet shows it.
std::string Borders(TProbeGrid* G) {
    std::string all;
    for (Integer r = 0; r < G->GetRows(); ++r)
        for (Integer c = 0; c < G->GetCols(); ++c) {
            // A slot without a cell is read through a temporary cell with default borders. It thus
            // gives the same text as a stored cell with those borders, and a load may differ in
            // which slots it fills without failing the comparison.
            TCellInfo blank(G, r, c);
            const TCellInfo* x = G->PeekCell(r, c);
            if (!x) x = &blank;
            all += std::to_string(r) + "," + std::to_string(c) + ":";
            // Frame widths, colours and styles are listed even where the frame is off, so a value
            // kept on an unframed side has to survive the save and load too.
            for (Integer v : {Integer(x->GetLeftLine()), Integer(x->GetLeftFrame()), x->GetLeftFrameWidth(),
                              Integer(x->GetLeftFrameColor()), Integer(x->GetLeftFrameStyle()),
                              Integer(x->InternalTopLine()), Integer(x->GetTopFrame()), x->GetTopFrameWidth(),
                              Integer(x->GetTopFrameColor()), Integer(x->GetTopFrameStyle()),
                              Integer(x->GetRightLine()), Integer(x->GetRightFrame()), x->GetRightFrameWidth(),
                              Integer(x->GetRightFrameColor()), Integer(x->GetRightFrameStyle()),
                              Integer(x->InternalBottomLine()), Integer(x->GetBottomFrame()),
                              x->GetBottomFrameWidth(), Integer(x->GetBottomFrameColor()),
                              Integer(x->GetBottomFrameStyle())})
                all += " " + std::to_string(v);
            all += "\n";
        }
    return all;
}

}  // namespace

// A merged area's edge may be framed beside some of its cells only: by a neighbour's own side,
// or by an edge a deletion closed up. A save and a load keep it so.
TEST_F(GridTest, AMergedAreaFramedOnPartOfItsEdgeKeepsItThroughASaveAndALoad) {
    struct Case {
        const char* Name;
        std::function<void()> Make;
    };
    const Case cases[] = {
        {"a neighbour's left frame beside the area's first row",
         [this] { Cell(1, 2)->SetLeftFrame(true); }},
        {"an area on the sheet's top edge, framed above its first cell only",
         [this] {
             Cell(0, 2)->SetCols(2);
             Cell(0, 2)->SetTopFrame(true);
             Cell(0, 3)->SetTopFrame(false);
         }},
        {"an area on the sheet's left edge, a dotted frame left of its first cell only",
         [this] {
             Cell(2, 0)->SetRows(2);
             Cell(2, 0)->SetLeftFrame(true);
             Cell(2, 0)->SetLeftFrameStyle(psDot);
             Cell(3, 0)->SetLeftFrame(false);
             Cell(3, 0)->SetLeftFrameStyle(psSolid);
         }},
        {"a neighbour's frame style and width beside the area's last row",
         [this] {
             Cell(2, 0)->SetRightFrame(true);
             Cell(2, 0)->SetRightFrameStyle(psDot);
             Cell(2, 0)->SetRightFrameWidth(3);
         }},
        {"a column deleted beside the area, a frame beyond it",
         [this] {
             Cell(1, 3)->SetLeftFrame(true);
             Grid->DeleteCol(2);
         }},
        {"the same, and a column inserted after the area with its formats",
         [this] {
             Cell(1, 3)->SetLeftFrame(true);
             Grid->DeleteCol(2);
             Grid->InsertCol(2, 1);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TearDown();
        GridTest::SetUp();
        // The counts come first because they empty the sheet. The area is then B2:B3, in the
        // middle of a 4 x 4 sheet, so it has neighbours on all four sides.
        Grid->SetRows(4);
        Grid->SetCols(4);
        Cell(1, 1)->SetRows(2);
        k.Make();
        ASSERT_TRUE(SheetIsSound(Grid));
        const std::string before = Borders(Grid);
        TMemoryStream s;
        Grid->SaveToStream(&s, false, true);
        // The stream stands at its end after the save and must be rewound before the same grid
        // reads it back.
        s.SetPosition(0);
        Grid->LoadFromStream(&s);
        // A load that fails with a message would leave the borders untouched and let the
        // comparison pass, so no message may have been shown.
        ASSERT_TRUE(MessageBoxResponder().Shown().empty());
        EXPECT_EQ(Borders(Grid), before);
    }
}

TEST_F(StructureTest, TheEdgesAnInsertionOpensHaveSidesThatAgree) {
    // A colour, a width and a style kept on sides without a frame, as a file keeps them.
    Cell(1, 3)->SetBottomFrameColor(clRed);
    Cell(3, 1)->SetTopFrameStyle(psDot);
    Cell(2, 2)->SetRightFrameWidth(3);
    // Two rows inserted before row 2 open two edges: one between the old row 1 and the new rows,
    // before row 2, and one below them, before row 4. The single column inserted later opens edges
    // 3 and 4 in the same way.
    Grid->InsertRow(2, 2, false);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(EdgeDisagreement(Grid, true, 2), "");
    EXPECT_EQ(EdgeDisagreement(Grid, true, 4), "");
    Grid->InsertCol(3, 1);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(EdgeDisagreement(Grid, false, 3), "");
    EXPECT_EQ(EdgeDisagreement(Grid, false, 4), "");
}

// Losing the last row does not take the columns with it, nor the reverse, so a sheet may have 0
// rows and 4 columns and still has to be sound.
TEST_F(StructureTest, DeletingTheLastRowOrColumnLeavesNoneAndKeepsTheOther) {
    Grid->SetRows(1);
    Grid->DeleteRow(0);
    EXPECT_EQ(Grid->GetRows(), 0);
    EXPECT_EQ(Grid->GetCols(), 4);
    ASSERT_TRUE(SheetIsSound(Grid));
    Grid->SetRows(3);
    Grid->SetCols(1);
    Grid->DeleteCol(0);
    EXPECT_EQ(Grid->GetCols(), 0);
    EXPECT_EQ(Grid->GetRows(), 3);
    ASSERT_TRUE(SheetIsSound(Grid));
}

TEST_F(StructureTest, DeleteRowMovesTheFocusByItsRules) {
    struct Case {
        Integer Focus, Deleted, Expected;
        bool Event;
    } cases[] = {
        {3, 2, 2, true},    // below the deleted row: up by one
        {2, 2, 2, true},    // on it: stays
        {1, 2, 1, true},    // above it: stays, announced all the same
        {5, 5, 4, true},    // the last row, focused: to the new last row
        {3, 5, 3, false},   // the last row, not focused: untouched
        {0, 0, -1, false},  // the first row, focused: the focus goes
        {4, 0, 3, true},    // the first row, focus below: up by one
    };
    for (const Case& c : cases) {
        // The case before removed a row, so setting six again rebuilds the sheet and gives every
        // case the same start.
        Grid->SetRows(6);
        Grid->SetFocusCell(c.Focus, 1);
        std::vector<Integer> entered;
        // The handler is set after the focus, so only calls made by the deletion are counted. It
        // is cleared again afterwards because it refers to a vector that ends with the loop body.
        Grid->OnAfterEnterCell = [&](TObject*, Integer R, Integer) { entered.push_back(R); };
        Grid->DeleteRow(c.Deleted);
        Grid->OnAfterEnterCell = nullptr;
        ASSERT_TRUE(SheetIsSound(Grid)) << c.Focus << " " << c.Deleted;
        EXPECT_EQ(Grid->FRow, c.Expected) << c.Focus << " " << c.Deleted;
        EXPECT_EQ(entered.size(), c.Event ? 1u : 0u) << c.Focus << " " << c.Deleted;
        if (c.Expected < 0) {
            EXPECT_EQ(Grid->FFocusIndex, -1);
        }
    }
}

TEST_F(StructureTest, DeleteColMovesTheFocusByItsRules) {
    // The rules match those for rows except in one case: with the focus in column 0 and column 1
    // deleted, nothing is announced, whereas a row above the deleted one is announced.
    struct Case {
        Integer Focus, Deleted, Expected;
        bool Event;
    } cases[] = {
        {2, 1, 1, true}, {1, 1, 1, true}, {0, 1, 0, false}, {3, 3, 2, true}, {0, 0, -1, false}, {2, 0, 1, true},
    };
    for (const Case& c : cases) {
        Grid->SetCols(4);
        Grid->SetFocusCell(2, c.Focus);
        int entered = 0;
        Grid->OnAfterEnterCell = [&](TObject*, Integer, Integer) { ++entered; };
        Grid->DeleteCol(c.Deleted);
        Grid->OnAfterEnterCell = nullptr;
        ASSERT_TRUE(SheetIsSound(Grid)) << c.Focus << " " << c.Deleted;
        EXPECT_EQ(Grid->FCol, c.Expected) << c.Focus << " " << c.Deleted;
        EXPECT_EQ(entered, c.Event ? 1 : 0) << c.Focus << " " << c.Deleted;
    }
}

TEST_F(StructureTest, DeletingInsideAndAcrossMergedAreas) {
    // The area covers rows 1 to 5 and loses one row in each case: an inner one, the master's own
    // and the last. It must stay a single area of 4 x 2 with its master at (1, 1).
    struct Case {
        Integer Deleted;
        Integer MasterRow;
        const char16_t* MasterText;
    } cases[] = {{3, 1, u"B2"}, {1, 1, u""}, {5, 1, u"B2"}};
    for (const Case& c : cases) {
        Grid->SetRows(7);
        Cell(1, 1)->SetText(u"B2");
        Cell(2, 1)->SetText(u"B3");
        Grid->MergeCells(1, 1, 5, 2);
        Grid->DeleteRow(c.Deleted);
        ASSERT_TRUE(SheetIsSound(Grid)) << c.Deleted;
        EXPECT_EQ(Area(c.MasterRow, 1), std::make_pair(4, 2)) << c.Deleted;
        EXPECT_EQ(Grid->GetMergeCount(), 1);
        // Covered cells keep their own text while merged. When the master goes, the cell below
        // takes its place and brings B3 with it.
        if (c.Deleted == 1) {  // the cell that was below the master
            EXPECT_EQ(Text(1, 1), u"B3");
        }
    }
}

// One area shrinks step by step, from 2 x 4 to 2 x 3, 2 x 2 and 2 x 1. A single column of two rows
// still counts as merged, but once it is down to one cell it must leave the list.
TEST_F(StructureTest, DeletingColumnsOfAMergedArea) {
    Grid->SetCols(6);
    Grid->MergeCells(1, 1, 2, 4);
    Grid->DeleteCol(1);   // the master's column
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Area(1, 1), std::make_pair(2, 3));
    Grid->DeleteCol(2);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Area(1, 1), std::make_pair(2, 2));
    Grid->DeleteCol(2);   // leaves 2 x 1 stacked
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Area(1, 1), std::make_pair(2, 1));
    Grid->DeleteRow(2);   // leaves 1 x 1: no longer merged
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Grid->GetMergeCount(), 0);
}

TEST_F(StructureTest, TheSplitRoutinesCutSeveralLinesAtOnce) {
    Grid->SetRows(8);
    Grid->MergeCells(1, 0, 6, 1);
    // Rows 1..2 go away (as a row move would take them): the part below keeps a master.
    Grid->DelRowOfMergeCell(1, 2);
    // The arguments are the first row and the number of rows. Cutting rows 1 and 2 from an area
    // over rows 1 to 6 leaves two areas: the upper keeps its master at row 1 with two rows, the
    // lower gets one at row 3 with four, to which the covered cells now point.
    EXPECT_EQ(Cell(3, 0)->GetRows(), 4);
    EXPECT_TRUE(Cell(3, 0)->GetNeedDraw());
    EXPECT_EQ(Cell(5, 1)->GetMergeRow(), 3);
    EXPECT_EQ(Cell(1, 0)->GetRows(), 2);
    // An area that ends with the range leaves no empty part behind.
    Grid->SetRows(8);
    Grid->MergeCells(2, 0, 3, 0);
    Grid->DelRowOfMergeCell(2, 2);
    EXPECT_EQ(Cell(4, 0)->GetRows(), 1);
    EXPECT_EQ(Cell(4, 0)->GetCols(), 1);
}

// --- Grouped grids and bound grids ---------------------------------------------------------------------------

TEST_F(StructureTest, AGroupedGridRefusesEveryInsertAndDelete) {
    // The grouped state is set directly, without building groups, and lifted again before the
    // checks. Each refused call shows exactly one message and returns with the sheet unchanged.
    Grid->GetOutline().Restore(true, -1, -1);
    Grid->InsertRow(1, 1, false);
    Grid->InsertCol(1, 1);
    Grid->DeleteRow(1);
    Grid->DeleteCol(1);
    Grid->GetOutline().Restore(false, -1, -1);
    const auto& shown = MessageBoxResponder().Shown();
    ASSERT_EQ(shown.size(), 4u);
    const char16_t* texts[] = {u"Can not insert row on a grouped grid", u"Can not insert column on a grouped grid",
                               u"Can not delete row on a grouped grid", u"Can not delete column on a grouped grid"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i].Text, texts[i]);
        EXPECT_EQ(shown[i].Caption, SErrorCaption());
        EXPECT_EQ(shown[i].Flags, MB_ICONINFORMATION);
        EXPECT_EQ(shown[i].Owner, Grid->GetHandle());
    }
    EXPECT_EQ(Grid->GetRows(), 6);
    EXPECT_EQ(Grid->GetCols(), 4);
    EXPECT_EQ(Text(1, 1), u"B2");
}

namespace {

class BoundStructureTest : public StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        Db = std::make_unique<TSQLiteDatabase>(nullptr);
        Db->SetFileName(u":memory:");
        Db->Open();
        Db->ExecSQL(u"CREATE TABLE Item (ID INTEGER PRIMARY KEY, Name VARCHAR(20))");
        // Four records: the bound grid's six rows are a title row, the records and a footer row.
        for (int i = 1; i <= 4; ++i) Db->ExecSQL(u"INSERT INTO Item (ID, Name) VALUES (?, 'a')", {Variant(i)});
        Q = std::make_unique<TSQLiteQuery>(nullptr);
        Q->SetDatabase(Db.get());
        Q->GetSQL()->SetText(u"SELECT * FROM Item");
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Q.get());
        // The query is opened before the grid is bound, so the records are there when the grid
        // connects. The title and footer rows are set last, on the six rows the sheet already has.
        Q->Open();
        Grid->SetDataSource(Source.get());
        Grid->SetTitleRows(1);
        Grid->SetFooterRows(1);
    }
    void TearDown() override {
        // The grid lets go of the source first, and then each object is freed before the one it
        // refers to: source, query, database. The base class takes the grid down last.
        Grid->SetDataSource(nullptr);
        Source.reset();
        Q.reset();
        Db.reset();
        StructureTest::TearDown();
    }
    std::unique_ptr<TSQLiteDatabase> Db;
    std::unique_ptr<TSQLiteQuery> Q;
    std::unique_ptr<TDataSource> Source;
};

}  // namespace

TEST_F(BoundStructureTest, DataRowsStayWhileTitleAndFooterRowsGo) {
    // The request is ignored without an error, since this row stands for a record. Title and
    // footer rows may go, and their counts drop along with them.
    Grid->DeleteRow(2);   // a data row of a grid never sorted
    EXPECT_EQ(Grid->GetRows(), 6);
    Grid->DeleteRow(0);
    EXPECT_EQ(Grid->GetRows(), 5);
    EXPECT_EQ(Grid->GetTitleRows(), 0);
    Grid->DeleteRow(4);
    EXPECT_EQ(Grid->GetRows(), 4);
    EXPECT_EQ(Grid->GetFooterRows(), 0);
    ASSERT_TRUE(SheetIsSound(Grid));
}

TEST_F(BoundStructureTest, AppendingNumbersTheRecordsAndOnlyRowsWithoutOneCanGo) {
    // Appending makes the grid keep a record number in each row: rows 1 to 4 get 1 to 4, and the
    // new row 6, below the footer, gets 0. That 0 is what later allows it to be deleted while row
    // 3 is refused.
    Grid->AppendRow(1, false);
    EXPECT_TRUE(Grid->GetSorted());
    EXPECT_EQ(Grid->GetRowInfo(1)->DBRecNo, 1);
    EXPECT_EQ(Grid->GetRowInfo(4)->DBRecNo, 4);
    EXPECT_EQ(Grid->GetRowInfo(6)->DBRecNo, 0);
    Grid->DeleteRow(3);   // shows a record
    EXPECT_EQ(Grid->GetRows(), 7);
    Grid->DeleteRow(6);   // the appended row shows none
    EXPECT_EQ(Grid->GetRows(), 6);
    Grid->SetRows(10);    // the dataset has records: the count stays
    EXPECT_EQ(Grid->GetRows(), 6);
}

// --- Counts, title and footer rows, fixed parts, accessors ---------------------------------------------------

TEST_F(StructureTest, SettingTheCountsRebuildsUnlessUnchanged) {
    Grid->SetRows(6);
    EXPECT_EQ(Text(2, 2), u"C3");
    Grid->SetRows(7);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Peek(2, 2), nullptr);
    EXPECT_EQ(Grid->Cells(-1, 0), nullptr);
    Grid->SetCols(0);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_EQ(Grid->Cells(0, 0), nullptr);
}

// Title and footer rows together cannot exceed the sheet. With two footer rows, ten title rows are
// cut to 6 - 2 = 4, and after that five footer rows are cut to 6 - 4 = 2. Negative values become
// 0.
TEST_F(StructureTest, TitleFooterFixedAndAnchorLimits) {
    Grid->SetFooterRows(2);
    Grid->SetTitleRows(10);
    EXPECT_EQ(Grid->GetTitleRows(), 4);
    Grid->SetFooterRows(5);
    EXPECT_EQ(Grid->GetFooterRows(), 2);
    Grid->SetMovingOnCol(-5);
    EXPECT_EQ(Grid->GetMovingOnCol(), 0);
    Grid->SetFixRowCount(2);
    EXPECT_EQ(Grid->GetFixRowCount(), 2);
    EXPECT_FALSE(Grid->CheckFixRowCount());
    Grid->SetGridType(gtExcel);
    EXPECT_TRUE(Grid->CheckFixRowCount());
    Grid->SetFixColCount(-1);
    EXPECT_EQ(Grid->GetFixColCount(), 0);
}

// The fixed counts are kept as given, even beyond the sheet, but the positions derived from them
// must stop at the last row, 5, and the last column, 3. Deleting and inserting must also work
// while the counts are too large.
TEST_F(StructureTest, FixedCountsLargerThanTheSheetKeepTheViewInside) {
    Grid->SetGridType(gtExcel);
    Grid->SetFixRowCount(50);
    Grid->SetFixColCount(9);
    EXPECT_EQ(Grid->GetFixRowCount(), 50);
    EXPECT_LE(Grid->FFixRightBottom.Row, 5);
    EXPECT_LE(Grid->FFixRightBottom.Col, 3);
    EXPECT_LE(Grid->GetTopRow(), 5);
    EXPECT_LE(Grid->GetLeftCol(), 3);
    Grid->DeleteRow(5);
    Grid->InsertCol(0, 1);
    ASSERT_TRUE(SheetIsSound(Grid));
}

TEST_F(StructureTest, CellLineAndColourLookups) {
    // Positions outside the sheet answer with defaults, the grid's own colour and a line on each
    // side, so callers need no range check.
    EXPECT_EQ(Grid->GetCellBackColor(-1, 0), Grid->GetColor());
    EXPECT_TRUE(Grid->GetCellTopLine(-1, 0));
    EXPECT_TRUE(Grid->GetCellBottomLine(9, 9));
    EXPECT_TRUE(Grid->GetCellBottomLine(4, 3));
    Cell(4, 3)->SetBottomLine(false);
    EXPECT_FALSE(Grid->GetCellBottomLine(4, 3));
    EXPECT_FALSE(Grid->GetCellTopLine(5, 3));   // the shared side
    // The handler has the last word: it turns the line on for row 4 although the cell's stored
    // value is still off.
    Grid->OnGetCellData = [](TObject*, Integer R, Integer, TCellData* D) {
        if (R == 4) D->SetBottomLine(true);
    };
    EXPECT_TRUE(Grid->GetCellBottomLine(4, 3));
    Grid->OnGetCellData = nullptr;
}

TEST_F(StructureTest, GroupRowsDecideTheirLinesFirst) {
    // The group state is written straight into the records, with rows 1 to 4 as the group range.
    // GroupedCol counts from 1, so 2 here means column 1.
    Column(1)->FColGrouped = true;
    Grid->GetOutline().Restore(false, 1, 4);
    auto& rows = Grid->FRowHeights;
    rows[1].RowType = 1;   // header of a group on column 1
    rows[1].GroupedCol = 2;
    rows[2].RowType = 0;
    rows[3].RowType = 2;   // its footer
    rows[3].GroupedCol = 2;
    EXPECT_FALSE(Grid->GetCellTopLine(2, 1));     // an ordinary row inside the group
    EXPECT_FALSE(Grid->GetCellBottomLine(2, 1));
    EXPECT_TRUE(Grid->GetCellTopLine(1, 1));      // header, on the grouped column
    EXPECT_TRUE(Grid->GetCellBottomLine(1, 1));   // collapsed header
    // State 1 marks the header as expanded. Its bottom line then disappears so that it joins the
    // rows below, while a collapsed header closes itself off with a line.
    rows[1].State = 1;
    EXPECT_FALSE(Grid->GetCellBottomLine(1, 1));  // expanded header
    EXPECT_FALSE(Grid->GetCellTopLine(3, 1));     // footer, on the grouped column
    EXPECT_TRUE(Grid->GetCellBottomLine(3, 1));
    EXPECT_TRUE(Grid->GetCellTopLine(5, 1));      // outside the group rows
    rows[2].Reserved = 1;                         // bottom border from the first column on
    EXPECT_TRUE(Grid->GetCellBottomLine(2, 1));
}

TEST_F(StructureTest, FreeingSlots) {
    TCellInfo* named = Cell(1, 1);
    named->SetName(u"Total");
    // DeleteItem2 frees the cell but keeps its slot, so the list still has 24 entries and the
    // other positions hold. The name has to go too, or CellByName would return a freed cell.
    TCustomRyxGrid::TShape::DeleteItem2(*Grid, 1 * 4 + 1);
    EXPECT_EQ(Peek(1, 1), nullptr);
    EXPECT_EQ(Grid->CellByName(u"Total"), nullptr);
    EXPECT_EQ(Grid->GetCellCount(), 24);
    // DeleteItem removes the slot itself and shortens the list, here at the last index so that
    // nothing shifts. An index beyond the end is ignored.
    TCustomRyxGrid::TShape::DeleteItem(*Grid, 23);
    EXPECT_EQ(Grid->GetCellCount(), 23);
    TCustomRyxGrid::TShape::DeleteItem(*Grid, 99);
    EXPECT_EQ(Grid->GetCellCount(), 23);
}
