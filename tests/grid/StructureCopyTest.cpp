// Copying the formats of a block of cells, and its texts when asked.
#include <array>

#include "grid/GridFixture.h"

using namespace tarvex;
using namespace tarvex::test;

// The arguments are the source's top left cell, its count of rows and of columns, the target's top
// left cell, and whether texts go along.
TEST_F(GridTest, CopyStructureGivesTheBlockTheFormatsAndMovesNames) {
    Grid->SetRows(8);
    Grid->SetCols(8);
    Cell(0, 0)->SetBackColor(clYellow);
    Cell(0, 0)->SetText(u"a");
    Cell(0, 1)->SetDigits(4);
    Cell(0, 1)->SetNumberFormat(u"yyyy-mm-dd");
    Cell(1, 0)->SetName(u"Total");
    Cell(1, 1)->GetFont()->SetSize(15);
    Cell(1, 1)->SetText(u"d");
    // Rows and columns both shift by 5, so the font size set at (1, 1) is looked for at (6, 6).
    Grid->CopyStructure(0, 0, 2, 2, 5, 5, false);
    EXPECT_EQ(Peek(5, 5)->GetBackColor(), clYellow);
    EXPECT_EQ(Peek(5, 5)->GetText(), u"");
    EXPECT_EQ(Peek(5, 6)->GetDigits(), 4);
    EXPECT_EQ(Peek(5, 6)->GetNumberFormat(), u"yyyy-mm-dd");
    EXPECT_EQ(Peek(6, 6)->GetFont()->GetSize(), 15);
    EXPECT_EQ(Peek(6, 6)->GetText(), u"");
    EXPECT_EQ(Peek(6, 5)->GetName(), u"Total");
    // A name belongs to one cell, so the source must lose it and the lookup must find the target.
    EXPECT_EQ(Peek(1, 0)->GetName(), u"");
    EXPECT_EQ(Grid->CellByName(u"Total"), Peek(6, 5));
    // The source keeps its own formats and texts.
    EXPECT_EQ(Peek(0, 0)->GetText(), u"a");
    EXPECT_EQ(Grid->GetUpdateCount(), 0);
    // With the texts.
    Grid->CopyStructure(0, 0, 1, 1, 3, 3, true);
    EXPECT_EQ(Peek(3, 3)->GetText(), u"a");
}

TEST_F(GridTest, CopyStructureOutsideTheSheetDoesNothing) {
    Cell(0, 0)->SetBackColor(clYellow);
    // In turn: a target block running past the sheet, no rows, a negative source row, and five
    // columns.
    for (auto args : {std::array<Integer, 6>{0, 0, 2, 2, 3, 3}, std::array<Integer, 6>{0, 0, 0, 1, 1, 1},
                      std::array<Integer, 6>{-1, 0, 1, 1, 1, 1}, std::array<Integer, 6>{0, 0, 1, 5, 0, 0}})
        Grid->CopyStructure(args[0], args[1], args[2], args[3], args[4], args[5], true);
    // A null peek shows that not even an empty cell was created.
    EXPECT_EQ(Peek(3, 3), nullptr);
    EXPECT_EQ(Peek(1, 1), nullptr);
    EXPECT_EQ(Grid->GetUpdateCount(), 0);
}
