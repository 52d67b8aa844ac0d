// Copying one cell onto another, and repainting inside an update bracket.
#include "grid/GridFixture.h"

using namespace tarvex;
using namespace tarvex::test;

// Between cells without attributes only the text moves; the target gets neither a record nor a
// font.
TEST_F(GridTest, LightCopyBetweenPlainCells) {
    TCellInfo* src = Cell(0, 0);
    src->SetText(u"hello");
    TCellInfo* dst = Cell(1, 3);
    dst->Assign(src);
    EXPECT_EQ(dst->GetText(), u"hello");
    EXPECT_EQ(dst->GetData(), nullptr);
    EXPECT_FALSE(dst->PeekFont());
}

TEST_F(GridTest, FullCopyCarriesAttributesSpanAndBorders) {
    TCellInfo* src = Cell(0, 0);
    src->SetText(u"x");
    src->SetBackColor(clYellow);
    src->SetDigits(4);
    src->SetCols(2);
    src->SetLeftFrame(true);
    src->GetFont()->SetName(u"Arial");
    TCellInfo* dst = Cell(2, 2);
    dst->Assign(src);
    EXPECT_EQ(dst->GetText(), u"x");
    EXPECT_EQ(dst->GetBackColor(), clYellow);
    EXPECT_EQ(dst->GetDigits(), 4);
    EXPECT_EQ(dst->GetCols(), 2);
    EXPECT_TRUE(dst->GetLeftFrame());
    ASSERT_NE(Peek(2, 1), nullptr);
    EXPECT_TRUE(Peek(2, 1)->GetRightFrame());   // the neighbour took the shared side
    ASSERT_TRUE(dst->PeekFont());
    EXPECT_EQ(dst->GetFont()->GetName(), u"Arial");
    // Whatever update bracket the copy opens must be closed again, or the grid would stay locked.
    EXPECT_EQ(Grid->GetUpdateCount(), 0);
}

// Name and object belong to one cell, so Assign leaves the target's own, here empty and null.
TEST_F(GridTest, NameAndObjectAreNotCopied) {
    TObject token;
    TCellInfo* src = Cell(0, 0);
    src->SetName(u"Src");
    src->SetObj(&token);
    TCellInfo* dst = Cell(1, 1);
    dst->Assign(src);
    EXPECT_EQ(dst->GetName(), u"");
    EXPECT_EQ(dst->GetObj(), nullptr);
}

// Unlike Assign, InternalAssign leaves the target's span at 1 although the source spans 3 columns.
// The target still gets a record for the other attributes.
TEST_F(GridTest, InternalAssignNeverCopiesTheSpan) {
    TCellInfo* src = Cell(0, 0);
    src->SetCols(3);
    TCellInfo* dst = Cell(2, 0);
    dst->InternalAssign(src);
    EXPECT_EQ(dst->GetCols(), 1);
    EXPECT_NE(dst->GetData(), nullptr);
}

// A source without attributes clears those of the target, which then answers its own column's
// colour, not the source's.
TEST_F(GridTest, InternalAssignFromPlainCellResetsTheFormat) {
    TCellInfo* dst = Cell(1, 1);
    dst->SetBackColor(clRed);
    dst->SetReadOnly(true);
    dst->SetName(u"Was");
    TCellInfo* src = Cell(0, 1);
    src->SetText(u"plain");
    dst->InternalAssign(src);
    EXPECT_EQ(dst->GetBackColor(), Column(1)->GetBackColor());
    EXPECT_FALSE(dst->GetReadOnly());
    EXPECT_EQ(dst->GetText(), u"plain");
    EXPECT_EQ(Grid->CellByName(u"Was"), nullptr);   // the reset name left the table too
}

TEST_F(GridTest, FullCopyWhenSourceDiffersFromTheDefaults) {
    // Copying the text alone would lose these 3 digits, because the target sits in column 1. The
    // difference between the columns forces a full copy, and the target stores the value itself.
    Column(0)->SetDigits(3);
    TCellInfo* src = Cell(0, 0);   // no record, but its column differs
    TCellInfo* dst = Cell(1, 1);
    dst->Assign(src);
    EXPECT_NE(dst->GetData(), nullptr);
    EXPECT_EQ(dst->GetDigits(), 3);
}

// Neither a cell assigned to itself nor a null source may clear the text.
TEST_F(GridTest, SelfAssignIsHarmless) {
    TCellInfo* c = Cell(0, 0);
    c->SetText(u"same");
    c->Assign(c);
    c->InternalAssign(nullptr);
    EXPECT_EQ(c->GetText(), u"same");
}

TEST_F(GridTest, SelectedStateFollowsTheBlock) {
    TCellInfo* c = Cell(1, 1);
    EXPECT_FALSE(c->GetSelected());
    // The block's corners are written directly and both count as inside: (2, 2) is selected, (3,
    // 2) is one row too far.
    Grid->FMultiSelBegin = RowCol(0, 0);
    Grid->FMultiSelEnd = RowCol(2, 2);
    EXPECT_TRUE(c->GetSelected());
    EXPECT_TRUE(Grid->Selected(2, 2));
    EXPECT_FALSE(Grid->Selected(3, 2));
    Grid->ClearSelection();
    EXPECT_FALSE(c->GetSelected());
}
