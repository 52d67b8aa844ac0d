// The option set's side effects and the switch between grid types.
#include "grid/GridFixture.h"

using namespace tarvex;
using namespace tarvex::test;

// Tests change one property or option on the fixture's grid and read back what else moved with it:
// title sizes, margins, panels, formula passes and repaint requests. Option tests take a copy of
// the set, include or exclude a member in the copy, and hand it back through SetOptions, where the
// side effects happen. Counters are compared with zero or with a value read just before the
// change, so a side effect that runs too often fails as surely as one that is missing.
TEST_F(GridTest, SameOptionsAgainDoNothing) {
    Grid->SetOptions(Grid->GetOptions());
    EXPECT_EQ(Grid->Invalidates, 0);
}

TEST_F(GridTest, GroupedGridDropsShowFilter) {
    Grid->GetOutline().Restore(true, -1, -1);
    TRyxGridOptions o = Grid->GetOptions();
    o.Include(agoShowFilter);
    Grid->SetOptions(o);
    EXPECT_FALSE(Grid->GetOptions().Contains(agoShowFilter));
    // The whole set is compared, so the refusal may not disturb any other option either.
    EXPECT_EQ(Grid->GetOptions().Bits(), 0x35FFC1FCu);
    // A refused option counts as no change, so no repaint is asked for.
    EXPECT_EQ(Grid->Invalidates, 0);
    Grid->GetOutline().Restore(false, -1, -1);
}

TEST_F(GridTest, ExcelTitleOptionSetsTitleSizes) {
    // 70 and 33 differ from both outcomes below, so the 0 and the 40 by 20 can only come from the
    // option. The custom sizes are not brought back.
    Grid->SetTitleWidth(70);
    Grid->SetTitleHeight(33);
    TRyxGridOptions o = Grid->GetOptions();
    o.Exclude(agoShowExcelTitle);
    Grid->SetOptions(o);
    EXPECT_EQ(Grid->GetTitleWidth(), 0);
    EXPECT_EQ(Grid->GetTitleHeight(), 0);
    o.Include(agoShowExcelTitle);
    Grid->SetOptions(o);
    EXPECT_EQ(Grid->GetTitleWidth(), 40);
    EXPECT_EQ(Grid->GetTitleHeight(), 20);
}

TEST_F(GridTest, AutoCalFormulaRecalculatesOnlyWhenSwitchedOn) {
    TRyxGridOptions o = Grid->GetOptions();
    o.Exclude(agoAutoCalFormula);
    const int before = Grid->FFormulaPasses;
    Grid->SetOptions(o);
    // Switching the option off must not calculate; only the step from off to on adds a pass.
    EXPECT_EQ(Grid->FFormulaPasses, before);
    o.Include(agoAutoCalFormula);
    Grid->SetOptions(o);
    EXPECT_EQ(Grid->FFormulaPasses, before + 1);
    EXPECT_GE(Grid->Invalidates, 1);
}

TEST_F(GridTest, NegativeTitleWidthIsZero) {
    Grid->SetTitleWidth(-5);
    EXPECT_EQ(Grid->GetTitleWidth(), 0);
}

TEST_F(GridTest, ShadowOnlyOnInvoiceGrids) {
    TRyxGridOptions o = Grid->GetOptions();
    o.Include(agoShadow);
    Grid->SetOptions(o);
    EXPECT_EQ(Grid->GetShadowWidth(), 3);
    // 303 in all: the three shadow pixels count as part of the grid's width.
    EXPECT_EQ(Grid->FGridWidth, 240 + 60 + 3);
    // The option is left alone here; the change of type by itself takes the width to 0.
    Grid->SetGridType(gtExcel);
    EXPECT_EQ(Grid->GetShadowWidth(), 0);
}

TEST_F(GridTest, GridTypeSwitchesPageLook) {
    Grid->SetGridType(gtExcel);
    EXPECT_EQ(Grid->GetBackColor(), 0xFFFFFF);
    EXPECT_EQ(Grid->GetLeftMargin(), 0);
    EXPECT_EQ(Grid->GetBottomMargin(), 0);
    EXPECT_EQ(Grid->GetPhyLeftMargin(), 0.0);
    EXPECT_EQ(Grid->GetLeftSpace(), Grid->GetTitleWidth());
    EXPECT_EQ(Grid->GetTopSpace(), Grid->GetTitleHeight());
    EXPECT_EQ(Grid->GetRightSpace(), 0);
    EXPECT_EQ(Grid->FLeftOff, 40);
    ASSERT_NE(Grid->GetLeftPanel(), nullptr);
    // One pixel wider than the 40 of the title, as the top panel is one pixel higher than its 20.
    EXPECT_EQ(Grid->GetLeftPanel()->GetWidth(), 41);
    EXPECT_EQ(Grid->GetTopPanel()->GetHeight(), 21);

    Grid->SetBackColor(clRed);
    Grid->SetGridType(gtGrid);
    EXPECT_EQ(Grid->GetBackColor(), clRed);   // kept between worksheet types
    EXPECT_EQ(Grid->GetLeftMargin(), 0);

    Grid->SetGridType(gtInvoice);
    EXPECT_EQ(Grid->GetBackColor(), clAppWorkSpace);
    EXPECT_EQ(Grid->GetLeftMargin(), 30);
    EXPECT_EQ(Grid->GetPhyTopMargin(), 30.0);
    EXPECT_EQ(Grid->GetLeftSpace(), 10);
    EXPECT_EQ(Grid->GetBottomSpace(), 10);
    // The panels outlive the switch and shrink to nothing, so pointers to them stay usable.
    EXPECT_EQ(Grid->GetLeftPanel()->GetWidth(), 0);
    EXPECT_EQ(Grid->GetTopPanel()->GetWidth(), 0);
}

TEST_F(GridTest, IncludeHiddenDataRecalculates) {
    const int before = Grid->FFormulaPasses;
    Grid->SetIncludeHiddenData(true);
    EXPECT_EQ(Grid->FFormulaPasses, before + 1);
    // Setting the value it already has must not cost another pass.
    Grid->SetIncludeHiddenData(true);
    EXPECT_EQ(Grid->FFormulaPasses, before + 1);
}
