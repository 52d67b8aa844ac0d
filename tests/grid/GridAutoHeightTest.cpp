// Rows that fit their text: the measured height of one cell (lines, margins, merged areas,
// stacked vertical text), whole-sheet and one-column passes, the tallest cell of a row, and
// rows that grow when painted or edited.
#include "grid/GridFixture.h"

#include "platform/backend/Headless.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class RowAutoHeightTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        Grid->SetRows(20);
        Grid->SetCols(6);
        Grid->SetDefaultRowHeight(5);   // small, so that measured heights show
        headless::Pump();
    }
    // The height of one line of text in a plain cell: its measure less the margins.
    Integer Line() { return Grid->GetRowAutoHeight(10, 1, u"A") - 4; }
};

}  // namespace

TEST_F(RowAutoHeightTest, AnEmptyTextGetsTheDefaultHeight) {
    Grid->SetDefaultRowHeight(18);
    Cell(2, 1)->SetAutoHeight(true);
    EXPECT_EQ(Grid->GetRowAutoHeight(2, 1, u""), 18);
    EXPECT_EQ(Grid->GetRowAutoHeight(-1, 1, u"x"), 18);
}

TEST_F(RowAutoHeightTest, LinesAddUpWithTheMargins) {
    const Integer line = Line();
    ASSERT_GT(line, 5);
    EXPECT_EQ(Grid->GetRowAutoHeight(2, 1, u"a\r\nb\r\nc"), 3 * line + 4);
    Cell(2, 1)->SetTextTMargin(10);
    EXPECT_EQ(Grid->GetRowAutoHeight(2, 1, u"a"), line + 12);
    // Long text wraps at the cell's width whatever its WordWrap.
    Grid->SetColWidth(1, 60);
    EXPECT_GT(Grid->GetRowAutoHeight(3, 1, u"one two three four five six seven"), 2 * line + 4);
}

TEST_F(RowAutoHeightTest, AMergeMasterAsksOnlyWhatItsOtherRowsLack) {
    const Integer line = Line();
    Grid->MergeCells(2, 1, 4, 1);
    Cell(2, 1)->SetAutoHeight(true);
    Grid->SetRowHeight(3, 10);
    Grid->SetRowHeight(4, 10);
    EXPECT_EQ(Grid->GetRowAutoHeight(2, 1, u"a\r\nb\r\nc"), 3 * line + 4 - 20);
    Grid->SetRowHeight(3, 100);
    EXPECT_EQ(Grid->GetRowAutoHeight(2, 1, u"a\r\nb\r\nc"), 5);
}

TEST_F(RowAutoHeightTest, VerticalTextStacksItsCharacters) {
    const Integer line = Line();
    TCellInfo* c = Cell(2, 1);
    c->SetVerticalText(true);
    c->SetVerticalTextSpace(2);
    EXPECT_EQ(Grid->GetRowAutoHeight(2, 1, u"AB C"), 4 + 3 * line + 7);
    c->SetShrinkToFit(true);   // shrunk text lies flat
    EXPECT_EQ(Grid->GetRowAutoHeight(2, 1, u"AB C"), line + 4);
}

TEST_F(RowAutoHeightTest, APassFitsEveryRowAndAColumnPassOnlyItsColumn) {
    const Integer line = Line();
    Cell(2, 1)->SetAutoHeight(true);
    Cell(2, 1)->SetText(u"a\r\nb");
    Cell(2, 3)->SetAutoHeight(true);
    Cell(2, 3)->SetText(u"a\r\nb\r\nc\r\nd");
    Cell(5, 3)->SetAutoHeight(true);
    Cell(5, 3)->SetText(u"x");
    Grid->SetRowHeight(5, 100);
    Grid->CalAutoHeight();
    EXPECT_EQ(Grid->GetRowHeight(2), 4 * line + 4);
    EXPECT_EQ(Grid->GetRowHeight(5), line + 4);
    // Column 1 alone: row 2 shrinks to what that column needs.
    EXPECT_TRUE(Grid->CalAutoHeight_Col(1));
    EXPECT_EQ(Grid->GetRowHeight(2), 2 * line + 4);
    EXPECT_FALSE(Grid->CalAutoHeight_Col(1));
    // The whole row again.
    EXPECT_TRUE(Grid->CalAutoHeight_Row(2));
    EXPECT_EQ(Grid->GetRowHeight(2), 4 * line + 4);
    EXPECT_FALSE(Grid->CalAutoHeight_Row(2));
}

TEST_F(RowAutoHeightTest, ARowThatFitsItsTextFollowsANewDefaultHeightAtOnce) {
    Grid->SetDefaultRowHeight(42);
    Cell(2, 1)->SetAutoHeight(true);
    Cell(2, 1)->SetText(u"A");
    headless::Pump();
    EXPECT_EQ(Grid->GetRowHeight(2), 42);   // the text needs less than the default
    Grid->SetDefaultRowHeight(1);
    const Integer fits = Grid->GetRowAutoHeight(2, 1, u"A");
    ASSERT_GT(fits, 1);
    ASSERT_LT(fits, 42);
    EXPECT_EQ(Grid->GetRowHeight(2), fits);
    EXPECT_EQ(Grid->GetRowHeight(3), 1);
    // And back up: the default is the least a fitted row gets.
    Grid->SetDefaultRowHeight(30);
    EXPECT_EQ(Grid->GetRowHeight(2), 30);
}

TEST_F(RowAutoHeightTest, AColumnWithAutoHeightTakesPartWithoutCells) {
    Column(2)->SetAutoHeight(true);
    Grid->SetRowHeight(7, 60);
    EXPECT_TRUE(Grid->CalAutoHeight_Row(7));
    EXPECT_EQ(Grid->GetRowHeight(7), 5);   // no text: the default height
    Grid->SetRowHeight(8, 0);
    EXPECT_FALSE(Grid->CalAutoHeight_Row(8));   // a hidden row stays hidden
    EXPECT_EQ(Grid->GetRowHeight(8), 0);
}

TEST_F(RowAutoHeightTest, TheTallestCellIsTheLeftOneOnATie) {
    Cell(2, 2)->SetAutoHeight(true);
    Cell(2, 2)->SetText(u"a\r\nb");
    Cell(2, 4)->SetAutoHeight(true);
    Cell(2, 4)->SetText(u"c\r\nd");
    EXPECT_EQ(Grid->GetMaxRowAutoHeightIndex(2), 2);
    Cell(2, 4)->SetText(u"c\r\nd\r\ne");
    EXPECT_EQ(Grid->GetMaxRowAutoHeightIndex(2), 4);
    EXPECT_EQ(Grid->GetMaxRowAutoHeightIndex(9), -1);   // no cells and no auto-height column
}

TEST_F(RowAutoHeightTest, PaintingGrowsARow) {
    const Integer line = Line();
    TCellInfo* c = Cell(3, 1);
    c->SetAutoHeight(true);
    c->SetText(u"a\r\nb\r\nc");
    Grid->Invalidate();
    headless::Pump();
    EXPECT_EQ(Grid->GetRowHeight(3), 3 * line + 4);
}

TEST_F(RowAutoHeightTest, FormatSettingsOfPositionsOutsideTheGridDoNothing) {
    Grid->CellSetting(-1, 2);
    Grid->CellSetting(2, 99);
    Grid->ColumnSetting(-3);
    Grid->ColumnSetting(6);
    EXPECT_EQ(Grid->GetCols(), 6);
}
