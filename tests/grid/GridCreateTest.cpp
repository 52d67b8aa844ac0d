// A new grid's defaults, its window parameters, destruction, the process-wide start-up and a
// grid with no maker of its parts.
#include "grid/GridFixture.h"

#include <string>

#include "grid/GridParts.h"
#include "platform/rtl/DateTime.h"
#include "platform/user/Cursors.h"
#include "platform/user/User.h"
#include "platform/user/WindowStyles.h"

using namespace tarvex;
using namespace tarvex::test;

// The fixture tests look at a grid that sits on a form and has a window, while the GridLife tests
// make their own grids with no owner to check construction and destruction. What ties the latter
// together is state shared by the whole process: the screen's cursors, the date format and the
// table of part makers. A test that changes the maker table has to put it back before its grid is
// destroyed.
TEST_F(GridTest, NewGridHasItsDefaults) {
    EXPECT_EQ(Grid->GetRows(), 4);
    EXPECT_EQ(Grid->GetCols(), 4);
    EXPECT_EQ(Grid->GetWidth(), 324);
    EXPECT_EQ(Grid->GetHeight(), 172);
    EXPECT_EQ(Grid->GetOptions().Bits(), 0x35FFC1FCu);
    EXPECT_EQ(Grid->GetGridType(), gtInvoice);
    EXPECT_EQ(Grid->GetShadowWidth(), 0);
    EXPECT_EQ(Grid->GetUnitType(), utPixel);
    for (Integer r = 0; r < 4; ++r) EXPECT_EQ(Grid->GetRowHeight(r), 18);
    for (Integer c = 0; c < 4; ++c) EXPECT_EQ(Grid->GetColWidth(c), 60);
    // The index is included in the sum: rows 0 to 3 make 4 * 18 = 72, and columns 0 to 3 make 4 *
    // 60 = 240.
    EXPECT_EQ(Grid->GetRowsH(3), 72);
    EXPECT_EQ(Grid->GetColsW(3), 240);
    EXPECT_EQ(Grid->FGridWidth, 240 + 60);
    EXPECT_EQ(Grid->FGridHeight, 72 + 60);
    EXPECT_EQ(Grid->GetLeftMargin(), 30);
    EXPECT_EQ(Grid->GetLeftSpace(), 10);
    EXPECT_EQ(Grid->GetTitleWidth(), 40);
    EXPECT_EQ(Grid->GetTitleHeight(), 20);
    EXPECT_EQ(Grid->GetColor(), clWhite);
    EXPECT_EQ(Grid->GetBackColor(), clAppWorkSpace);
    EXPECT_EQ(Grid->GetLineColor(), 0xC0C0C0);
    EXPECT_EQ(Grid->GetFocusColor(), clHighlight);
    EXPECT_EQ(Grid->GetMoveDirEnter(), mdBottom);
    EXPECT_EQ(Grid->GetFont()->GetName(), u"Tahoma");
    EXPECT_TRUE(Grid->GetTabStop());
    EXPECT_TRUE(Grid->GetShowHint());
}

TEST_F(GridTest, NewGridHasNoCurrentCellAndSixteenEmptySlots) {
    EXPECT_EQ(Grid->FRow, -1);
    EXPECT_EQ(Grid->FCol, -1);
    EXPECT_EQ(Grid->FFocusIndex, -1);
    EXPECT_EQ(Grid->GetRealRow(), -1);
    EXPECT_EQ(Grid->GetSelCell(), nullptr);
    // The list has a slot for each of the 4 * 4 positions from the start, but a slot stays null
    // until its cell is asked for through Cells.
    ASSERT_EQ(Grid->GetCellCount(), 16);
    for (Integer i = 0; i < 16; ++i) EXPECT_EQ(Grid->GetCellByIndex(i), nullptr);
}

TEST_F(GridTest, VersionIsFixed) {
    EXPECT_EQ(Grid->GetVersion(), "7.2");
    // The setter accepts a value and drops it, so the version read back is unchanged.
    Grid->SetVersion("9.9");
    EXPECT_EQ(Grid->GetVersion(), "7.2");
}

TEST_F(GridTest, InitResetsCurrentCellAndMouseState) {
    Grid->SetFocusCell(1, 2);
    // Without this check the reset below could pass on a grid that had no current cell to lose.
    ASSERT_EQ(Grid->FRow, 1);
    Grid->State = gsSelecting;
    Grid->Init();
    EXPECT_EQ(Grid->FRow, -1);
    EXPECT_EQ(Grid->FCol, -1);
    EXPECT_EQ(Grid->FFocusIndex, -1);
    EXPECT_EQ(Grid->State, gsNormal);
}

TEST_F(GridTest, ScrollBarsDecideTheWindowStyle) {
    struct Case {
        TScrollStyle Bars;
        bool V, H;
    } cases[] = {{ssNone, false, false}, {ssHorizontal, false, true}, {ssVertical, true, false}, {ssBoth, true, true}};
    // A sheet larger than the window in both directions: a bar shows only where it can scroll.
    Grid->SetRows(100);
    // With too few columns or rows a bar would be missing for lack of anything to scroll, and the
    // style would say nothing about the setting.
    Grid->SetCols(30);
    for (const Case& c : cases) {
        Grid->SetScrollBars(c.Bars);
        // The handle is asked for again after each change, so the check does not lean on a handle
        // from an earlier setting.
        const DWORD style = static_cast<DWORD>(GetWindowLong(Grid->GetHandle(), GWL_STYLE));
        EXPECT_EQ((style & WS_VSCROLL) != 0, c.V) << int(c.Bars);
        EXPECT_EQ((style & WS_HSCROLL) != 0, c.H) << int(c.Bars);
        EXPECT_NE(style & WS_TABSTOP, 0u);
    }
}

// Text, a name and a merged area each leave something for the destructor to release. The
// HandleAllocated check makes sure that none of these edits created a window on the way.
TEST(GridLife, GridWithoutWindowIsFreedCleanly) {
    auto* grid = new TRyxGrid(nullptr);
    grid->Cells(1, 1)->SetText(u"x");
    grid->Cells(2, 2)->SetName(u"Total");
    grid->Cells(0, 0)->SetCols(2);
    EXPECT_FALSE(grid->HandleAllocated());
    delete grid;
}

TEST(GridLife, DefaultDateFormatIsIsoLikeAfterStartUp) {
    // The grid is not used further: making it ensures that the start-up has run before the date is
    // formatted.
    TRyxGrid grid(nullptr);
    EXPECT_EQ(DateToStr(EncodeDate(2011, 5, 6)), u"2011-05-06");
}

TEST(GridLife, CrossCursorOutlivesTheGridThatInstalledIt) {
    HCURSOR first;
    {
        // The inner block ends the life of this grid before the cursor is checked, while the
        // handle is kept outside it. The second grid must then find the same handle and not
        // install another.
        TRyxGrid a(nullptr);
        first = Screen()->GetCursors(crCross);
    }
    TCursorInfo info;
    EXPECT_TRUE(GetCursorInfo(first, info)) << "freeing a grid destroyed the screen's cross cursor";
    TRyxGrid b(nullptr);
    EXPECT_EQ(Screen()->GetCursors(crCross), first);
    EXPECT_TRUE(GetCursorInfo(Screen()->GetCursors(crCross), info));
}

TEST(GridLife, GridWithNoMakerOfItsObjectsSaysWhatWasAsked) {
    // A bare grid with no maker of its placed objects installed. Freeing a grid clears its
    // objects: the makers installed as the program started are put back before it goes.
    TCustomRyxGrid grid(nullptr);
    // Locals are destroyed in reverse order, so this guard must be declared after the grid: its
    // destructor then restores the makers before the grid's destructor needs them. It also runs if
    // a check leaves the test early.
    struct TReinstall {
        TGridPartMakers Installed = GridPartMakers();
        ~TReinstall() { GridPartMakers() = Installed; }
    } reinstall;
    GridPartMakers().Objects = nullptr;
    try {
        grid.GetOleObjectCount();
        // FAIL returns from the test and does not throw, so the handler below cannot swallow it.
        FAIL() << "a grid with no maker answered for its objects";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("placed objects"), std::string::npos) << e.what();
    }
    // The failed request must leave the grid usable.
    EXPECT_EQ(grid.GetRows(), 4);
}

TEST_F(GridTest, BorderStyleDecidesTheFrame) {
    // Both helpers ask for the handle on each call, so they read the window as it is after the
    // latest change of border.
    auto style = [&] { return static_cast<DWORD>(GetWindowLong(Grid->GetHandle(), GWL_STYLE)); };
    auto exStyle = [&] { return static_cast<DWORD>(GetWindowLong(Grid->GetHandle(), GWL_EXSTYLE)); };
    EXPECT_NE(exStyle() & WS_EX_CLIENTEDGE, 0u);
    EXPECT_EQ(style() & WS_BORDER, 0u);
    // The frame takes one of three forms: a sunken client edge with Ctl3D, a plain border without
    // it, and neither for bsNone. The two styles must not be set together.
    Grid->SetCtl3D(false);
    EXPECT_NE(style() & WS_BORDER, 0u);
    EXPECT_EQ(exStyle() & WS_EX_CLIENTEDGE, 0u);
    Grid->SetBorderStyle(bsNone);
    EXPECT_EQ(style() & WS_BORDER, 0u);
    EXPECT_EQ(exStyle() & WS_EX_CLIENTEDGE, 0u);
}

TEST_F(GridTest, FormAndFocusQueries) {
    EXPECT_EQ(TCustomRyxGrid::GetTopParentForm(Grid), Form);
    EXPECT_TRUE(TCustomRyxGrid::CanFocusControl(Grid));
    EXPECT_FALSE(TCustomRyxGrid::CanFocusControl(Form));
    Form->SetActiveControl(Grid);
    EXPECT_TRUE(Grid->IsActiveControl());
    // A grid with no parent has no form to find, so it can neither take the focus nor be an active
    // control.
    TRyxGrid loose(nullptr);
    EXPECT_EQ(TCustomRyxGrid::GetTopParentForm(&loose), nullptr);
    EXPECT_FALSE(TCustomRyxGrid::CanFocusControl(&loose));
    EXPECT_FALSE(loose.IsActiveControl());
}
