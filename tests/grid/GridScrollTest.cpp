// Scrolling: ranges, line and page steps with the end rule of worksheet grids, thumb
// tracking with the 32-bit track position, the view region and its event, frozen parts,
// scrolling a cell into view and the bookmarks.
#include "grid/GridScrolling.h"
#include "grid/GridSizing.h"
#include "grid/SheetInvariants.h"

#include "platform/backend/Headless.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/SysColors.h"
#include "platform/user/User.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Tests send scroll messages to a grid of known line sizes and compare positions in pixels with
// the rows and columns shown. A position set directly moves the bar alone; V(255), a code that
// names no scroll step, then makes the grid place its view by it.
class ScrollTest : public GridTest {
protected:
    // A worksheet grid of Rows rows of 30 pixels and Cols columns of 60 in a 400 x 300 window.
    void Sheet(Integer Rows, Integer Cols, TGridType Type = gtExcel) {
        // The default height is set before the rows are made. Column width is not set here; the
        // tests count on the 60 pixels the grid already has. The method may be called again on the
        // same grid, but it does not reset the scroll position.
        Grid->SetGridType(Type);
        Grid->SetBounds(0, 0, 400, 300);
        Grid->SetDefaultRowHeight(30);
        Grid->SetCols(Cols);
        Grid->SetRows(Rows);
        headless::Pump();
    }
    HWND H() { return Grid->GetHandle(); }
    // SendMessage returns once the grid has handled the message, so positions can be checked
    // straight away.
    void V(WORD Code) { SendMessage(H(), WM_VSCROLL, Code, 0); }
    void Hz(WORD Code) { SendMessage(H(), WM_HSCROLL, Code, 0); }
    Integer VPos() { return Grid->Position(sbVertical); }
    Integer HPos() { return Grid->Position(sbHorizontal); }
    // The first scrolling row begins exactly where the scrolling part does.
    bool RowAligned() {
        // With frozen rows the scrolling part begins below them, so the top is compared with
        // GetTSpace and not with the header height alone.
        return Grid->GetCellRect(Grid->GetTopRow(), 0).Top == TCustomRyxGrid::TSizing::GetTSpace(*Grid);
    }
    // Drags the vertical thumb to the end of its track; Release lets it go there.
    void DragThumbToEnd(bool Release) {
        SCROLLBARINFO sbi;
        GetScrollBarInfo(H(), OBJID_VSCROLL, sbi);
        // The thumb's ends are measured from the top of the bar, hence the bar's screen position
        // is added. The middle of the thumb is grabbed so that the press does not land on the
        // track or a button.
        const TPoint grab{sbi.rcScrollBar.Left + 8, sbi.rcScrollBar.Top + (sbi.xyThumbTop + sbi.xyThumbBottom) / 2};
        // One pixel short of the arrow button at the bottom end, the last point of the track.
        const TPoint end{grab.X, sbi.rcScrollBar.Bottom - sbi.dxyLineButton - 1};
        headless::MouseButtonScreen(grab, imbLeft, true);
        headless::MouseMoveScreen(end);
        headless::Pump();
        // With Release false the button stays down and the drag goes on, so the test must call
        // ReleaseMouse afterwards.
        if (Release) {
            headless::MouseButtonScreen(end, imbLeft, false);
            headless::Pump();
        }
    }
    void ReleaseMouse() {
        SCROLLBARINFO sbi;
        GetScrollBarInfo(H(), OBJID_VSCROLL, sbi);
        headless::MouseButtonScreen({sbi.rcScrollBar.Left + 8, sbi.rcScrollBar.Bottom - 20}, imbLeft, false);
        headless::Pump();
    }
};

}  // namespace

// Four rows and columns need 4 * 30 + 20 = 140 by 4 * 60 + 40 = 280 pixels, which fit in 400 x
// 300. With a range of 0, every code here has to leave both positions at 0.
TEST_F(ScrollTest, ASheetThatFitsHasNothingToScroll) {
    Sheet(4, 4);
    EXPECT_EQ(TCustomRyxGrid::TScrolling::RealRange(*Grid, sbVertical), 0);
    EXPECT_EQ(TCustomRyxGrid::TScrolling::RealRange(*Grid, sbHorizontal), 0);
    for (WORD code : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_THUMBPOSITION}) {
        V(code);
        Hz(code);
    }
    EXPECT_EQ(VPos(), 0);
    EXPECT_EQ(HPos(), 0);
}

TEST_F(ScrollTest, RangesFollowTheSheetAndTheClientArea) {
    Sheet(100, 10);
    const Integer ch = Grid->GetClientHeight(), cw = Grid->GetClientWidth();
    // The range is the sheet's extent less the client area: 3000 pixels of rows and 20 of header,
    // less the client height. Across, the header takes 40 pixels.
    EXPECT_EQ(TCustomRyxGrid::TScrolling::RealRange(*Grid, sbVertical), 100 * 30 + 20 - ch);
    EXPECT_EQ(TCustomRyxGrid::TScrolling::RealRange(*Grid, sbHorizontal), 10 * 60 + 40 - cw);
    Grid->SetBounds(0, 0, 500, 400);   // WM_SIZE recomputes them
    headless::Pump();
    EXPECT_EQ(TCustomRyxGrid::TScrolling::RealRange(*Grid, sbVertical), 100 * 30 + 20 - Grid->GetClientHeight());
    Grid->AppendRow(10, false);
    // Ten more rows add 300 pixels to the range, with no resize or message pump in between.
    EXPECT_EQ(TCustomRyxGrid::TScrolling::RealRange(*Grid, sbVertical), 110 * 30 + 20 - Grid->GetClientHeight());
}

// Grown to where the sheet fits only without bars, the window drops both of them.
TEST_F(ScrollTest, BarsThatStandOnlyForEachOtherGo) {
    Sheet(12, 8);
    const DWORD both = WS_HSCROLL | WS_VSCROLL;
    ASSERT_EQ(GetWindowLong(H(), GWL_STYLE) & both, both);
    // Range plus client size gives back the sheet's full extent, 8 * 60 + 40 = 520 wide and 12 *
    // 30 + 20 = 380 high.
    const Integer sheetW = TCustomRyxGrid::TScrolling::RealRange(*Grid, sbHorizontal) + Grid->GetClientWidth();
    const Integer sheetH = TCustomRyxGrid::TScrolling::RealRange(*Grid, sbVertical) + Grid->GetClientHeight();
    const Integer fullW = Grid->GetClientWidth() + GetSystemMetrics(SM_CXVSCROLL);
    const Integer fullH = Grid->GetClientHeight() + GetSystemMetrics(SM_CYHSCROLL);
    // The window grows by just what the sheet lacks once both bars are gone. At this size either
    // bar would take room from the other direction and so call for the second one, which is the
    // case under test.
    Grid->SetBounds(0, 0, 400 + sheetW - fullW, 300 + sheetH - fullH);
    headless::Pump();
    EXPECT_EQ(GetWindowLong(H(), GWL_STYLE) & both, 0);
    EXPECT_EQ(Grid->GetClientWidth(), sheetW);
    EXPECT_EQ(Grid->GetClientHeight(), sheetH);
}

TEST_F(ScrollTest, LineStepsMoveByWholeRowsAndColumns) {
    Sheet(100, 20);
    // A first row of its own height shows that a step takes the height of the row it passes: 45
    // for row 0, then 30 for row 1, which makes 75.
    Grid->SetRowHeight(0, 45);
    V(SB_LINEDOWN);
    EXPECT_EQ(VPos(), 45);   // the first visible body row
    EXPECT_EQ(Grid->GetTopRow(), 1);
    V(SB_LINEDOWN);
    EXPECT_EQ(VPos(), 75);
    V(SB_LINEUP);
    EXPECT_EQ(VPos(), 45);
    EXPECT_TRUE(RowAligned());
    Hz(SB_LINEDOWN);
    EXPECT_EQ(HPos(), 60);
    EXPECT_EQ(Grid->GetLeftCol(), 1);
    Hz(SB_LINEUP);
    EXPECT_EQ(HPos(), 0);
}

TEST_F(ScrollTest, PageStepsAndTheEndRule) {
    Sheet(100, 4);
    V(SB_PAGEDOWN);
    // A page is 18 rows, 540 pixels, while at most 280 pixels of rows fit below the header.
    EXPECT_EQ(VPos(), 18 * 30);
    EXPECT_EQ(Grid->GetTopRow(), 18);
    V(SB_PAGEUP);
    EXPECT_EQ(VPos(), 0);
    Grid->SetRowHeight(99, 37);   // the sheet's height no longer a multiple of the rows'
    // Ten pages of 18 rows are more than the 100 rows there are, so the view is sure to arrive at
    // the end.
    for (int i = 0; i < 10; ++i) V(SB_PAGEDOWN);
    // At the end both must hold: a row starts exactly at the top, and the last row is wholly
    // visible. With the last row 37 high, the plain pixel range need not fall on a row's edge.
    EXPECT_TRUE(RowAligned());
    EXPECT_LE(Grid->GetCellRect(99, 0).Bottom, Grid->GetClientHeight());
    const Integer end = VPos();
    V(SB_PAGEDOWN);   // the last row is in view: nothing more
    V(SB_LINEDOWN);
    V(SB_BOTTOM);
    EXPECT_EQ(VPos(), end);
    V(SB_TOP);
    EXPECT_EQ(VPos(), 0);
    V(SB_BOTTOM);
    EXPECT_EQ(VPos(), end);
}

TEST_F(ScrollTest, BothBarsStepAlikeByLinesAndPages) {
    // Rows of 30 and columns of 60 pixels, the same lines hidden and frozen on both: every
    // step moves the vertical bar by as many rows as the horizontal one by columns.
    Sheet(100, 100);
    // Hidden lines lie near the start and further down, so that line steps and page steps both
    // pass over some.
    for (Integer i : {4, 25, 26}) {
        Grid->SetRowHeight(i, 0);
        Grid->SetColWidth(i, 0);
    }
    for (Integer Frozen : {0, 2}) {
        SCOPED_TRACE(Frozen);
        Grid->SetFixRowCount(Frozen);
        Grid->SetFixColCount(Frozen);
        // About nine rows but no more than six columns fit in the window, yet a page has to cover
        // the same number of lines on both bars. The three pages up outweigh the steps down, so
        // each round ends at 0 and the next one starts there.
        for (WORD code : {SB_PAGEDOWN, SB_LINEDOWN, SB_PAGEDOWN, SB_LINEUP, SB_PAGEUP, SB_LINEDOWN, SB_PAGEUP,
                          SB_PAGEUP}) {
            SCOPED_TRACE(code);
            V(code);
            Hz(code);
            // A column is twice as wide as a row is high, so equal line counts give twice the
            // pixels across.
            EXPECT_EQ(VPos() * 2, HPos());
            EXPECT_EQ(Grid->GetTopRow(), Grid->GetLeftCol());
        }
        EXPECT_EQ(VPos(), 0);
    }
}

TEST_F(ScrollTest, InvoiceGridsStepByTheNextShownRowWithoutSnapping) {
    Sheet(100, 4, gtInvoice);
    for (Integer r = 0; r < 30; ++r) Grid->SetRowHeight(r, 0);
    Grid->SetRowHeight(30, 25);
    V(SB_LINEDOWN);
    EXPECT_EQ(VPos(), 25);   // hidden rows are no step
    // Position 7 lies inside row 30. A line up from there stops at 0 and does not go below it.
    Grid->SetPosition(7, sbVertical);
    V(255);
    V(SB_LINEUP);
    EXPECT_EQ(VPos(), 0);
    V(SB_LINEDOWN);
    V(SB_LINEDOWN);
    EXPECT_EQ(VPos(), 50);   // row 30 still reaches into the view after the first step
    // Row edges lie at 25, 55 and 85, so 60 is in the middle of a row; a worksheet grid would
    // align it.
    Grid->SetPosition(60, sbVertical);
    V(255);
    EXPECT_EQ(VPos(), 60);   // pixel positions stay where they are put
}

TEST_F(ScrollTest, PositionsAreClampedNeverRefused) {
    Sheet(100, 4);
    Grid->SetPosition(-50, sbVertical);
    EXPECT_EQ(VPos(), 0);
    // Far beyond the sheet's 3020 pixels, so the position has to end at the range.
    Grid->SetPosition(1 << 30, sbVertical);
    EXPECT_EQ(VPos(), TCustomRyxGrid::TScrolling::RealRange(*Grid, sbVertical));
    // The thumb alone moved: the view follows only the grid's own re-placing code.
    EXPECT_EQ(Grid->GetTopRow(), 0);
    V(255);
    EXPECT_NE(Grid->GetTopRow(), 0);
    EXPECT_TRUE(RowAligned());
}

TEST_F(ScrollTest, ThumbTrackingOnInvoiceGridsStopsAtFiveThousandRows) {
    // The limit is tried from both sides: with 4999 rows the view follows the thumb during the
    // drag, with 5000 it stays at 0 until the button is released.
    for (Integer rows : {4999, 5000}) {
        Sheet(rows, 4, gtInvoice);
        DragThumbToEnd(false);
        if (rows < 5000) EXPECT_EQ(VPos(), TCustomRyxGrid::TScrolling::RealRange(*Grid, sbVertical)) << rows;
        else EXPECT_EQ(VPos(), 0) << rows;
        ReleaseMouse();
        EXPECT_EQ(VPos(), TCustomRyxGrid::TScrolling::RealRange(*Grid, sbVertical)) << rows;
        // The same grid serves the next round, so both the bar and the view go back to the start.
        Grid->SetPosition(0, sbVertical);
        V(255);
    }
}

TEST_F(ScrollTest, WorksheetGridsTrackTheThumbOnlyWhenAsked) {
    Sheet(3000, 4);   // 90 000 pixels: past what a 16-bit position carries
    DragThumbToEnd(false);
    EXPECT_EQ(VPos(), 0);
    ReleaseMouse();
    // The scroll message itself carries only 16 bits of position, so a value above 65535 shows
    // that the grid read the thumb's place in another way.
    EXPECT_GT(VPos(), 65535);
    EXPECT_TRUE(RowAligned());
    EXPECT_EQ(Grid->GetBottomRow(), 2999);
    V(SB_TOP);
    Grid->VertScrollTracking = true;
    DragThumbToEnd(false);
    EXPECT_GT(VPos(), 65535);
    EXPECT_EQ(Grid->GetBottomRow(), 2999);
    // Ends the drag, which would otherwise still be holding the mouse button when the test
    // finishes.
    ReleaseMouse();
}

TEST_F(ScrollTest, LeftTopChangeFiresOnlyWhenTheFirstRowOrColumnChanges) {
    Sheet(100, 4, gtInvoice);
    int changes = 0;
    Grid->OnLeftTopChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, Grid);
        ++changes;
    };
    const Integer before = Grid->GetTopRow();
    // Positions 5 and 10 both lie within the first row of 30 pixels, so the view moves but the
    // first row stays the same. Position 200 is past six whole rows and changes it, with a single
    // event.
    Grid->SetPosition(5, sbVertical);
    V(255);
    Grid->SetPosition(10, sbVertical);
    V(255);
    EXPECT_EQ(Grid->GetTopRow(), before);
    EXPECT_EQ(changes, 0);
    Grid->SetPosition(200, sbVertical);
    V(255);
    EXPECT_NE(Grid->GetTopRow(), before);
    EXPECT_EQ(changes, 1);
}

TEST_F(ScrollTest, FrozenRowsAndColumnsNeverScroll) {
    Sheet(100, 20);
    Grid->SetFixRowCount(3);
    Grid->SetFixColCount(2);
    EXPECT_EQ(Grid->GetTopRow(), 3);
    EXPECT_EQ(Grid->GetLeftCol(), 2);
    for (int i = 0; i < 3; ++i) {
        V(SB_PAGEDOWN);
        Hz(SB_LINEDOWN);
    }
    EXPECT_GE(Grid->GetTopRow(), 3);
    EXPECT_GE(Grid->GetLeftCol(), 2);
    EXPECT_EQ(Grid->GetCellRect(1, 1).Top, 20 + 30);   // frozen cells stay put
    EXPECT_EQ(Grid->GetCellRect(1, 1).Left, 40 + 60);
    EXPECT_TRUE(RowAligned());
    // The frozen corner cells are counted inclusively: three rows and two columns end at row 2,
    // column 1.
    EXPECT_EQ(Grid->FFixLeftTop, RowCol(0, 0));
    EXPECT_EQ(Grid->FFixRightBottom, RowCol(2, 1));
    // Five pages up are more than the three down; the view stops at row 3, the first that is not
    // frozen.
    for (int i = 0; i < 5; ++i) V(SB_PAGEUP);
    EXPECT_EQ(Grid->GetTopRow(), 3);
}

TEST_F(ScrollTest, ShowCellBringsACellWhollyIntoView) {
    Sheet(100, 20);
    // The result tells whether the view had to move, so asking again for a cell already shown
    // gives false, as does a cell that does not exist.
    EXPECT_TRUE(Grid->ShowCell(50, 15));
    const TRect r = Grid->GetCellRect(50, 15);
    EXPECT_LE(r.Bottom, Grid->GetClientHeight());
    EXPECT_GE(r.Top, TCustomRyxGrid::TSizing::GetTSpace(*Grid));
    EXPECT_LE(r.Right, Grid->GetClientWidth());
    EXPECT_TRUE(RowAligned());
    EXPECT_FALSE(Grid->ShowCell(50, 15));   // already there
    EXPECT_TRUE(Grid->ShowCell(2, 1));      // above and left
    // A cell above and left of the view becomes its first row and column.
    EXPECT_EQ(Grid->GetTopRow(), 2);
    EXPECT_EQ(Grid->GetLeftCol(), 1);
    EXPECT_FALSE(Grid->ShowCell(-1, -1));
}

TEST_F(ScrollTest, ShowCellOnAFrozenRowScrollsOnlyWhenItsBottomIsOutOfView) {
    Sheet(100, 4);
    Grid->SetFixRowCount(2);
    V(SB_PAGEDOWN);
    const Integer pos = VPos();
    // Row 1 is one of the two frozen rows and stays visible after the page down, so the scrolling
    // part must not be moved for it.
    EXPECT_FALSE(Grid->ShowCell(1, 0));
    EXPECT_EQ(VPos(), pos);
}

TEST_F(ScrollTest, SettingTheFirstRowAndColumnScrollsThere) {
    Sheet(100, 20);
    Grid->SetTopRow(40);
    EXPECT_EQ(Grid->GetTopRow(), 40);
    EXPECT_TRUE(RowAligned());
    Grid->SetLeftCol(5);
    EXPECT_EQ(Grid->GetLeftCol(), 5);
    // A row outside the sheet is ignored and not clamped to the last one: the view stays at 40.
    Grid->SetTopRow(500);   // no such row
    EXPECT_EQ(Grid->GetTopRow(), 40);
}

TEST_F(ScrollTest, BookmarksKeepBothPositionsAcrossARefill) {
    Sheet(100, 20);
    Grid->SetTopRow(30);
    Grid->SetLeftCol(4);
    Grid->SaveBookmark();
    const Integer v = VPos(), h = HPos();
    // Both bars are moved away first, so the restored positions can only come from the bookmark.
    V(SB_TOP);
    Hz(SB_TOP);
    Grid->RestoreBookmark();
    EXPECT_EQ(VPos(), v);
    EXPECT_EQ(HPos(), h);
    EXPECT_EQ(Grid->GetTopRow(), 30);
    EXPECT_EQ(Grid->GetLeftCol(), 4);
}

TEST_F(ScrollTest, DeletingRowsAtTheEndPullsTheViewBack) {
    Sheet(40, 4);
    V(SB_BOTTOM);
    // The sheet shrinks from 1220 to 620 pixels while the view stands at its old end, so the old
    // position no longer exists.
    for (int i = 0; i < 20; ++i) Grid->DeleteRow(Grid->GetRows() - 1);
    ASSERT_TRUE(SheetIsSound(Grid));
    EXPECT_LE(VPos(), TCustomRyxGrid::TScrolling::RealRange(*Grid, sbVertical));
    // FTopOff is where row 0 would begin: the header's 20 pixels less the scroll position. It has
    // to follow when deleting moves the position.
    EXPECT_EQ(Grid->FTopOff, 20 - VPos());
    EXPECT_LE(Grid->GetTopRow(), 19);
}

TEST_F(ScrollTest, TheGridsOwnReplacingLeavesTheKeyboardFocusAlone) {
    Sheet(100, 4);
    auto* other = new TCustomControl(Form);
    other->SetParent(Form);
    other->SetBounds(500, 0, 50, 50);
    other->SetTabStop(true);
    headless::Pump();
    other->SetFocus();
    ASSERT_EQ(GetFocus(), other->GetHandle());
    // Scrolling and deleting from code both place the view again, and neither may take the focus
    // from the other control.
    Grid->SetTopRow(20);
    Grid->DeleteRow(0);
    EXPECT_EQ(GetFocus(), other->GetHandle());
    V(SB_LINEDOWN);   // a user's scroll takes it
    EXPECT_EQ(GetFocus(), Grid->GetHandle());
}

TEST_F(ScrollTest, AnOpenEditorClosesOnlyWhenTheViewMoves) {
    Sheet(100, 4);
    Grid->Editors().SetEditorMode(true);
    Grid->SetBounds(0, 0, 420, 320);   // re-placed, not moved
    headless::Pump();
    EXPECT_TRUE(Grid->GetEditorMode());
    V(SB_LINEDOWN);
    EXPECT_FALSE(Grid->GetEditorMode());
}

TEST_F(ScrollTest, ThePrintViewRegionCoversTheGivenRectangle) {
    Sheet(100, 20);
    // The arguments are width, height, left and top. Left 170 is 10 pixels into column 2 and top
    // 170 is where row 5 begins. The right edge at 370 falls in column 5, since (370 - 40) / 60 is
    // 5.5, and the bottom at 270 in row 8, since (270 - 20) / 30 is 8.3.
    const TCellArea a = Grid->CalPrintViewRegion(200, 100, 40 + 60 * 2 + 10, 20 + 30 * 5);
    EXPECT_EQ(a, (TCellArea{5, 2, 8, 5}));
}
