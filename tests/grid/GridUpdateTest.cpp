// The update bracket: deferred layout, one repaint and one formula pass at the outermost
// close, and the rectangles added to the update region.
#include "grid/GridCellState.h"
#include "grid/GridFixture.h"
#include "grid/GridUpdateHold.h"

#include <stdexcept>

#include "platform/user/Paint.h"

using namespace tarvex;
using namespace tarvex::test;

TEST_F(GridTest, NestedBracketsRepaintAndRecalculateOnce) {
    // Passes are compared with a starting value, since building the grid may already have run
    // some.
    const int passes = Grid->FFormulaPasses;
    for (int i = 0; i < 3; ++i) Grid->BeginUpdate();
    EXPECT_EQ(Grid->GetUpdateCount(), 3);
    EXPECT_TRUE(Grid->GetLocking());
    Grid->EndUpdate();
    Grid->EndUpdate();
    // Two of three brackets are closed here and one is still open, so neither the repaint nor the
    // formula pass may have happened yet.
    EXPECT_EQ(Grid->Invalidates, 0);
    EXPECT_EQ(Grid->FFormulaPasses, passes);
    Grid->EndUpdate();
    EXPECT_EQ(Grid->Invalidates, 1);
    EXPECT_EQ(Grid->FFormulaPasses, passes + 1);
    EXPECT_EQ(Grid->GetUpdateCount(), 0);
}

// A close without an opening acts like an outermost one: it does the full work, and the count
// stops at 0 instead of going to -1, which would upset the next bracket.
TEST_F(GridTest, UnbalancedCloseStillRepaintsAndStaysAtZero) {
    const int passes = Grid->FFormulaPasses;
    Grid->EndUpdate();
    EXPECT_EQ(Grid->GetUpdateCount(), 0);
    EXPECT_EQ(Grid->Invalidates, 1);
    EXPECT_EQ(Grid->FFormulaPasses, passes + 1);
}

TEST_F(GridTest, InvisibleGridCountsWithoutRepainting) {
    Grid->SetVisible(false);
    // Hiding the grid may itself invalidate, so the counter is cleared to measure the bracket
    // alone.
    Grid->Invalidates = 0;
    Grid->BeginUpdate();
    EXPECT_EQ(Grid->GetUpdateCount(), 1);
    Grid->EndUpdate();
    EXPECT_EQ(Grid->Invalidates, 0);
}

TEST_F(GridTest, ResetUpdateDropsEveryBracket) {
    Grid->BeginUpdate();
    Grid->BeginUpdate();
    // Unlike EndUpdate, this drops from 2 straight to 0 without a repaint.
    Grid->ResetUpdate();
    EXPECT_EQ(Grid->GetUpdateCount(), 0);
    EXPECT_EQ(Grid->Invalidates, 0);
}

TEST_F(GridTest, InvalidateRectGrowsByTwoAndClipsToClient) {
    // Pending painting is flushed first, otherwise the update region would hold more than the
    // rectangle under test.
    headless::Pump();
    TRect r;
    Grid->InvalidateRect(Rect(10, 10, 20, 20), false);
    ASSERT_TRUE(GetUpdateRect(Grid->GetHandle(), &r, FALSE));
    EXPECT_EQ(r, Rect(8, 8, 22, 22));
    headless::Pump();
    // Grown by two this ends at -8, still outside the client area, so nothing is added. An empty
    // rectangle, as used next, stands for the whole client area.
    Grid->InvalidateRect(Rect(-50, -50, -10, -10), false);
    EXPECT_FALSE(GetUpdateRect(Grid->GetHandle(), &r, FALSE));
    Grid->InvalidateRect(TRect{}, false);
    ASSERT_TRUE(GetUpdateRect(Grid->GetHandle(), &r, FALSE));
    EXPECT_EQ(r, Rect(0, 0, Grid->GetClientWidth(), Grid->GetClientHeight()));
}

TEST_F(GridTest, RowHeightsInsideBracketRecalculateTotalsAtClose) {
    Grid->SetRows(100);
    Grid->BeginUpdate();
    for (Integer r = 0; r < 100; ++r) Grid->SetRowHeight(r, 20);
    EXPECT_TRUE(Grid->FNeedReCalHeight);
    // The sum over rows 0 to 99 still uses the old height of 18, giving 1800. The close makes it
    // 2000, and the grid height adds a further 60.
    EXPECT_EQ(Grid->GetRowsH(99), 100 * 18);   // totals wait for the close
    Grid->EndUpdate();
    EXPECT_EQ(Grid->GetRowsH(99), 100 * 20);
    EXPECT_EQ(Grid->FGridHeight, 100 * 20 + 60);
}

TEST_F(GridTest, RestoreFocusDoesNothingWithRowSelect) {
    TRyxGridOptions o = Grid->GetOptions();
    o.Include(agoRowSelect);
    Grid->SetOptions(o);
    Grid->FSaveIndex = 5;
    Grid->RestoreFocus();   // must not touch the cell at index 5
    EXPECT_EQ(Grid->GetCellByIndex(5), nullptr);
}

// A change of many parts that fails half-way leaves no bracket open behind it.
TEST_F(GridTest, UpdateGuardsCloseOnEveryWayOut) {
    const int passes = Grid->FFormulaPasses;
    try {
        // Locals are destroyed in reverse order, so the hold ends before the bracket and the
        // bracket's close is the one that reaches zero.
        TCustomRyxGrid::TUpdateBracket bracket(Grid);
        TCustomRyxGrid::TUpdateHold hold(Grid, true);
        EXPECT_EQ(Grid->GetUpdateCount(), 2);
        throw std::runtime_error("half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(TCustomRyxGrid::TCellState(*Grid).IsUpdating());
    EXPECT_EQ(Grid->Invalidates, 1);   // the bracket's close still repaints
    {
        TCustomRyxGrid::TUpdateHold hold(Grid, true);
        EXPECT_TRUE(TCustomRyxGrid::TCellState(*Grid).IsUpdating());
    }
    EXPECT_FALSE(TCustomRyxGrid::TCellState(*Grid).IsUpdating());
    // The hold ended by the exception added no pass of its own. The one that left its scope
    // normally did.
    EXPECT_EQ(Grid->FFormulaPasses, passes + 2);   // the bracket's close and the settled hold
}
