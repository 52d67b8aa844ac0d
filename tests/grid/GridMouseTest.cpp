// The mouse on the grid: clicks that move the focus and open editors, check boxes, drag
// selection with its 3-pixel start and auto-scroll, panning, the wheel, sizing by borders
// with its hint and moving line, cell references typed into formulas, and links.
#include "grid/GridInputFixture.h"

#include <string>

#include "cells/RyxConsts.h"
#include "columns/RyxColumn.h"
#include "grid/HintPanel.h"
#include "platform/rtl/NumberText.h"
#include "platform/user/Cursors.h"
#include "platform/user/ScrollBar.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;
using namespace tarvex::test;
using namespace tarvex::headless;

namespace {

// Adds to the key fixture what the mouse tests share: running the timer, points measured from a
// cell border, and the state of the size hint.
class MouseTest : public GridInputTest {
protected:
    // The auto-scroll timer runs every 60 ms.
    void Tick(int N = 1) {
        for (int i = 0; i < N; ++i) {
            // Pumping after each period gives a due timer its own turn; Tick(8) is eight turns
            // over 480 ms, not one long jump.
            AdvanceClock(60);
            headless::Pump();
        }
    }
    // A grid without title strips: row 0's borders size columns, column 0's size rows.
    void Untitled() {
        RemoveOption(agoShowExcelTitle);
        headless::Pump();
    }
    // A point Dx pixels from the right border of column C, half way down row 0. A negative Dx lies
    // inside the column, a positive one in its right neighbour.
    TPoint ColBorder(Integer C, int Dx) {
        const TRect r = Grid->GetCellRect(0, C);
        return {r.Right + Dx, (r.Top + r.Bottom) / 2};
    }
    // The same for the lower border of row R, half way across column 0; a positive Dy lies in the
    // row below.
    TPoint RowBorder(Integer R, int Dy) {
        const TRect r = Grid->GetCellRect(R, 0);
        return {(r.Left + r.Right) / 2, r.Bottom + Dy};
    }
    // The panel may not exist yet or may have no window. HandleAllocated comes before GetHandle
    // because in the VCL asking for the handle creates the window.
    bool HintShown() {
        THintPanel* p = Grid->GetHintPanel();
        return p && p->HandleAllocated() && IsWindowVisible(p->GetHandle());
    }
};

}  // namespace

// The first click only takes the focus; the editor opens on a click at a cell that already has it.
// That is why the click on (8, 1) closes the editor and moves, but opens no new one.
TEST_F(MouseTest, AClickMovesTheFocusAndASecondClickOpensTheEditor) {
    Grid->Cells(5, 3)->SetText(u"abc");
    ClickCell(5, 3);
    EXPECT_EQ(Grid->GetRow(), 5);
    EXPECT_EQ(Grid->GetCol(), 3);
    EXPECT_FALSE(Grid->GetEditorMode());
    ClickCell(5, 3);
    EXPECT_TRUE(Grid->GetEditorMode());
    EXPECT_EQ(EditorText(), u"abc");
    // A click elsewhere commits and moves.
    ClickCell(8, 1);
    EXPECT_FALSE(Grid->GetEditorMode());
    EXPECT_EQ(Grid->GetRow(), 8);
}

// One click on an unfocused cell is enough here, and the keyboard focus must be in the editor's
// window, not left with the grid.
TEST_F(MouseTest, AClickWithAlwaysShowEditorOpensTheEditorOnThePress) {
    AddOption(agoAlwaysShowEditor);
    ClickCell(5, 3);
    EXPECT_TRUE(Grid->GetEditorMode());
    EXPECT_EQ(GetFocus(), EditorHandle());
}

// Follows one box through its states: unchecked after the focusing click, checked after the
// second, still checked when the release falls on another cell, cleared by a press under
// agoAlwaysShowEditor, and unchanged once read-only.
TEST_F(MouseTest, CheckBoxesToggleOnThePressOrOnTheReleaseOverTheFocusedCell) {
    TCellInfo* box = Grid->Cells(5, 3);
    box->SetCellType(ctCheckBox);
    int changes = 0;
    Grid->OnChange = [&](TObject*, Integer, Integer) { ++changes; };
    ClickCell(5, 3);   // only moves the focus
    EXPECT_FALSE(box->GetChecked());
    ClickCell(5, 3);   // on the focused cell: toggles on the release
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(changes, 1);
    // Released over another cell: nothing.
    Down(Mid(5, 3));
    Up(Mid(6, 3));
    EXPECT_TRUE(box->GetChecked());
    // With agoAlwaysShowEditor a press on an unfocused check box toggles at once.
    AddOption(agoAlwaysShowEditor);
    // Moves the focus off the box, because the toggle on the press is for a box that is not
    // focused.
    Focus(8, 8);
    Down(Mid(5, 3));
    EXPECT_FALSE(box->GetChecked());
    EXPECT_EQ(Grid->GetRow(), 5);
    // The press has already toggled. If this release did so again, the box would be checked and
    // the last expectation would fail, as the read-only box keeps its state.
    Up(Mid(5, 3));
    // A read-only box keeps its state.
    box->SetReadOnly(true);
    Focus(8, 8);
    ClickCell(5, 3);
    EXPECT_FALSE(box->GetChecked());
}

// The focus cell is the anchor, so the block runs from (2, 1) to the clicked (4, 3) and the focus
// itself stays on row 2.
TEST_F(MouseTest, ShiftClickSelectsFromTheFocus) {
    Focus(2, 1);
    ClickCell(4, 3, kmShift);
    EXPECT_EQ(Grid->GetSelectionArea(), (TCellArea{2, 1, 4, 3}));
    EXPECT_EQ(Grid->GetRow(), 2);
}

TEST_F(MouseTest, DragSelectionStartsAfterThreePixels) {
    const TRect r = Grid->GetCellRect(5, 2);
    // One pixel above the lower border, so a move of 2 pixels already enters row 6. This separates
    // the distance rule from the change of cell: at 2 pixels there is no block, at 3 it covers
    // rows 5 and 6.
    const TPoint p{r.Left + 10, r.Bottom - 1};
    Down(p);
    Move({p.X, p.Y + 2});   // already in row 6, but only 2 pixels away
    // The area is read after a timer turn, so a block begun by the timer and not by the move
    // itself would be noticed too.
    Tick();
    EXPECT_EQ(Grid->GetSelectionArea().Row1, -1);
    Move({p.X, p.Y + 3});
    Tick();
    EXPECT_EQ(Grid->GetSelectionArea(), (TCellArea{5, 2, 6, 2}));
    Move(Mid(8, 4));
    Tick();
    EXPECT_EQ(Grid->GetSelectionArea(), (TCellArea{5, 2, 8, 4}));
    Up(Mid(8, 4));
    // The release ends the drag but keeps the block, and the state stays gsSelection rather than
    // going back to gsNormal.
    EXPECT_EQ(Grid->State, gsSelection);
    EXPECT_EQ(Grid->GetRow(), 5);
    EXPECT_EQ(Grid->GetSelectionArea(), (TCellArea{5, 2, 8, 4}));
}

// The pointer rests 20 pixels below the client area, and the timer alone has to scroll and extend
// the block, since no further move comes. Row1 stays 5, the row of the press, however far the view
// goes.
TEST_F(MouseTest, DraggingPastTheBottomScrollsAndGrowsTheBlock) {
    Down(Mid(5, 2));
    Move({Mid(5, 2).X, Grid->GetClientHeight() + 20});
    Tick(8);
    EXPECT_GT(Grid->GetTopRow(), 0);
    const TCellArea a = Grid->GetSelectionArea();
    EXPECT_EQ(a.Row1, 5);
    EXPECT_GT(a.Row2, Grid->GetTopRow());
    // Taken before the release, so that any scrolling by the later ticks would show.
    const Integer top = Grid->GetTopRow();
    Up({Mid(5, 2).X, Grid->GetClientHeight() + 20});
    Tick(4);   // the timer is gone with the release
    EXPECT_EQ(Grid->GetTopRow(), top);
}

// Without agoMultiSelect a drag moves the sheet with the pointer, pixel for pixel: 100 pixels up
// give the vertical position 100. No block may be left behind.
TEST_F(MouseTest, WithoutBlocksADragPansTheSheet) {
    RemoveOption(agoMultiSelect);
    const TPoint p = Mid(10, 3);
    Down(p);
    Move({p.X, p.Y - 100});
    EXPECT_EQ(Grid->Position(sbVertical), 100);
    EXPECT_GT(Grid->GetTopRow(), 0);
    Up({p.X, p.Y - 100});
    EXPECT_EQ(Grid->GetSelectionArea().Row1, -1);
}

TEST_F(MouseTest, TheWheelScrollsRowsAndOverTheHorizontalBarColumns) {
    // Makes the sheet wider than the window, so that there is something to scroll sideways.
    Grid->SetCols(40);
    headless::Pump();
    const Integer h = Grid->Position(sbHorizontal), v = Grid->Position(sbVertical);
    headless::MouseWheel(H(), Mid(5, 3), -120);
    headless::Pump();
    EXPECT_GT(Grid->Position(sbVertical), v);
    EXPECT_EQ(Grid->Position(sbHorizontal), h);
    // The bar's rectangle is in screen coordinates, unlike the cell point used above, so its
    // centre goes to InputMouseWheel without conversion.
    SCROLLBARINFO sbi;
    ASSERT_TRUE(GetScrollBarInfo(H(), OBJID_HSCROLL, sbi));
    const TPoint bar{(sbi.rcScrollBar.Left + sbi.rcScrollBar.Right) / 2,
                     (sbi.rcScrollBar.Top + sbi.rcScrollBar.Bottom) / 2};
    // Read anew because the first turn of the wheel has already moved the rows.
    const Integer v2 = Grid->Position(sbVertical);
    InputMouseWheel(-120, bar);
    headless::Pump();
    EXPECT_GT(Grid->Position(sbHorizontal), h);
    EXPECT_EQ(Grid->Position(sbVertical), v2);
}

// --- Sizing ----------------------------------------------------------------------------------------------

class BorderGripTest : public MouseTest, public ::testing::WithParamInterface<int> {};

// For offsets 1 and 2 the point already lies in the neighbouring cell, yet the border must be
// reported as that of column 2 and row 4. The index is compared only where the border is taken.
TEST_P(BorderGripTest, ABorderIsTakenWithinTwoPixels) {
    Untitled();
    const int d = GetParam();
    const bool takes = d >= -2 && d <= 2;
    Integer c = -1, r = -1;
    EXPECT_EQ(Grid->ToMoveCol(ColBorder(2, d), c), takes);
    if (takes) { EXPECT_EQ(c, 2); }
    EXPECT_EQ(Grid->ToMoveRow(RowBorder(4, d), r), takes);
    if (takes) { EXPECT_EQ(r, 4); }
}

// The end of Range is exclusive, so the offsets run from -4 to 4, with two misses on either side
// of the grip.
INSTANTIATE_TEST_SUITE_P(Sizing, BorderGripTest, ::testing::Range(-4, 5));

// The new width is the old one plus the distance from the press, not from the border: pressed 1
// pixel beside it and moved by 30, 60 becomes 90, not 91. The 5 pixels downwards don't count. The
// hint starts with the old width and goes away with the release.
TEST_F(MouseTest, DraggingAColumnBorderSizesTheColumnWithItsHint) {
    Untitled();
    Grid->SetColWidth(2, 60);
    const TPoint p = ColBorder(2, 1);
    Down(p);
    EXPECT_EQ(Grid->State, gsColSizing);
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(Grid->GetHintPanel()->GetHint(), SWidthLabel() + u"60 " + SPixelLabel());
    Move({p.X + 30, p.Y + 5});
    EXPECT_EQ(Grid->GetHintPanel()->GetHint(), SWidthLabel() + u"90 " + SPixelLabel());
    EXPECT_EQ(GetCursor(), Screen()->GetCursors(crHSplit));
    Up({p.X + 30, p.Y + 5});
    EXPECT_EQ(Grid->GetColWidth(2), 90);
    EXPECT_EQ(Grid->State, gsNormal);
    EXPECT_FALSE(HintShown());
}

// Resting on a column border, the pointer shows the sizing cursor in the Cell Designer's own
// grid as at run time; a grid on a form being designed keeps the control's own cursor.
TEST_F(MouseTest, TheSizingCursorShowsInTheCellDesignersGridButNotOnADesignedForm) {
    Untitled();
    const struct {
        const char* Case;
        bool CellDesigner, FormDesigner, Sizing;
    } cases[] = {{"run time", false, false, true}, {"cell designer", true, false, true}, {"form designer", false, true, false}};
    // Two separate flags are in play. The grid's own SetDesigning hides the one of TComponent, so
    // the latter is called by its qualified name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Grid->SetDesigning(c.CellDesigner);
        Grid->TComponent::SetDesigning(c.FormDesigner, false);
        // Leaves the border and sets the default cursor, so that a sizing cursor left from the
        // previous case can't pass for a new one.
        Move(Mid(8, 1));
        ::tarvex::SetCursor(Screen()->GetCursors(crDefault));
        Move(ColBorder(2, 0));
        EXPECT_EQ(GetCursor() == Screen()->GetCursors(crHSplit), c.Sizing);
        // Both flags are cleared again, so the next case and the fixture's teardown start from run
        // time.
        Grid->SetDesigning(false);
        Grid->TComponent::SetDesigning(false, false);
    }
}

// The hint shows the unchanged height on the press. After the move by 12 pixels down the row has h
// + 12, and the 40 pixels sideways have no effect.
TEST_F(MouseTest, DraggingARowBorderSizesTheRowAndKeepsTheRowCursor) {
    Untitled();
    const Integer h = Grid->GetRowHeight(4);
    const TPoint p = RowBorder(4, 0);
    Down(p);
    EXPECT_EQ(Grid->State, gsRowSizing);
    EXPECT_EQ(Grid->GetHintPanel()->GetHint(), SHeightLabel() + IntToStr(h) + u" " + SPixelLabel());
    Move({p.X + 40, p.Y + 12});   // away from the border: the sizing cursor stays
    EXPECT_EQ(GetCursor(), Screen()->GetCursors(crVSplit));
    Up({p.X + 40, p.Y + 12});
    EXPECT_EQ(Grid->GetRowHeight(4), h + 12);
}

TEST_F(MouseTest, TheHintInMillimetresShowsThePixelsInBrackets) {
    Grid->SetUnitType(utMillimeter);
    const WideString w = Grid->WidthInfo(60);
    // Searching backwards from position 0 can match only there, so this tests that the text begins
    // with the label.
    EXPECT_EQ(w.rfind(SWidthLabel(), 0), 0u);
    EXPECT_NE(w.find(u" " + SMillimeterLabel() + u" (60 " + SPixelLabel() + u")"), WideString::npos);
    // The first dot is taken as the decimal point, which holds only while the label in front of
    // the number has none. Two digits follow it, so the blank before the unit is at point + 3.
    const size_t point = w.find(u'.');
    ASSERT_NE(point, WideString::npos);
    EXPECT_EQ(w[point + 3], u' ');   // two decimals
}

// Compares a strip of screen pixels at the place of the moving line before, during and after the
// sizing, so it notices both a missing line and remains of one.
TEST_F(MouseTest, EscapeEndsASizingAndErasesItsLine) {
    Untitled();
    Grid->SetColWidth(2, 60);
    const TPoint p = ColBorder(2, 0);
    // The strip covers rows 3 to 12 and so keeps clear of row 0, where the pointer is.
    const Integer y0 = Grid->GetCellRect(3, 0).Top, y1 = Grid->GetCellRect(12, 0).Bottom;
    auto column = [&](Integer X) {
        std::vector<TColor> v;
        for (Integer y = y0; y < y1; ++y) v.push_back(Pixel(X, y));
        return v;
    };
    const int x = p.X + 20;
    const auto before = column(x);
    Down(p);
    Move({x, p.Y});
    const auto during = column(x);
    EXPECT_NE(during, before);
    // A repaint meanwhile keeps the line, and the next inversion still erases it.
    Grid->Invalidate();
    headless::Pump();
    EXPECT_EQ(column(x), during);
    Key(VK_ESCAPE);
    EXPECT_EQ(Grid->State, gsNormal);
    EXPECT_EQ(column(x), before);
    // The button comes up only after Escape. This late release must not size the column, which
    // would make it 80 wide.
    Up({x, p.Y});
    EXPECT_EQ(Grid->GetColWidth(2), 60);
}

// Here the title strips stay, and the presses land in them, at y 10 and x 20, not on cells. The
// grid's own State must still show the sizing, and the sizes grow by the drag: 60 + 15 = 75 and h
// + 7.
TEST_F(MouseTest, BordersInTheTitleStripsOfAWorksheetSizeThroughThePanels) {
    Grid->SetGridType(gtExcel);
    headless::Pump();
    Grid->SetColWidth(2, 60);
    const TPoint col{Grid->GetCellRect(0, 2).Right, 10};
    Down(col);
    EXPECT_EQ(Grid->State, gsColSizing);
    Up({col.X + 15, col.Y});
    EXPECT_EQ(Grid->GetColWidth(2), 75);
    const Integer h = Grid->GetRowHeight(3);
    const TPoint row{20, Grid->GetCellRect(3, 0).Bottom};
    Down(row);
    EXPECT_EQ(Grid->State, gsRowSizing);
    Up({row.X, row.Y + 7});
    EXPECT_EQ(Grid->GetRowHeight(3), h + 7);
}

// The handler is asked on the press already, so a refused column doesn't even enter gsColSizing.
TEST_F(MouseTest, ARefusedWidthChangeTakesNoBorder) {
    Untitled();
    Grid->OnBeforeColumnWidthChange = [](TObject*, Integer, bool& Can) { Can = false; };
    Down(ColBorder(2, 0));
    EXPECT_NE(Grid->State, gsColSizing);
    Up(ColBorder(2, 0));
}

// --- Formulas and links -------------------------------------------------------------------------------------

TEST_F(MouseTest, AClickWhileTypingAFormulaInsertsTheCellName) {
    // While a formula is being typed, a click puts in the name of the cell and keeps the focus and
    // the editor. Names count rows from 1, so (2, 1) is B3. It takes the place of the unfinished
    // "C"; after the operator there is nothing to replace, and (9, 0) is added as A10.
    Focus(5, 3);
    Type(u"=A1+C");
    ClickCell(2, 1);
    EXPECT_EQ(EditorText(), u"=A1+B3");
    EXPECT_EQ(Grid->GetRow(), 5);
    EXPECT_EQ(Grid->GetCol(), 3);
    Type(u"*");
    ClickCell(9, 0);
    EXPECT_EQ(EditorText(), u"=A1+B3*A10");
    Key(VK_RETURN);
    EXPECT_EQ(Text(5, 3), u"=A1+B3*A10");
}

namespace {

// A cell text and whether a click on it must open it as a link.
struct TLinkCase {
    const char* Name;
    const char16_t* Text;
    bool Opens;
};

// The texts that open have an http, https or mailto scheme, in either letter case, with something
// after it. A right scheme alone is not enough: a line break, a blank or an empty rest is refused
// as well.
const TLinkCase kLinks[] = {
    {"Http", u"http://example.com/a?b=1", true},
    {"Https", u"HTTPS://example.com", true},
    {"Mailto", u"mailto:someone@example.com", true},
    {"File", u"file:///etc/passwd", false},
    {"Script", u"javascript:alert(1)", false},
    {"CommandLine", u"calc.exe /c del *", false},
    {"NewLine", u"http://example.com/\nrm", false},
    {"Blank", u"http://example.com/a b", false},
    {"BareScheme", u"http://", false},
    {"Relative", u"example.com", false},
    {"Empty", u"", false},
};

class LinkTest : public MouseTest, public ::testing::WithParamInterface<TLinkCase> {};

}  // namespace

// The press must open nothing and the release exactly once, with the text handed on unchanged,
// capitals included. The focus starts on another cell, so a link works with the first click, and
// no editor opens even for refused texts.
TEST_P(LinkTest, OnlyWebAndMailAddressesOpenOnceOnTheRelease) {
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctHyperLink);
    c->SetText(GetParam().Text);
    Focus(1, 1);
    Down(Mid(5, 3));
    EXPECT_TRUE(Opened().empty());
    Up(Mid(5, 3));
    if (GetParam().Opens) {
        ASSERT_EQ(Opened().size(), 1u);
        EXPECT_EQ(Opened()[0], GetParam().Text);
    } else {
        EXPECT_TRUE(Opened().empty());
    }
    EXPECT_FALSE(Grid->GetEditorMode());
}

INSTANTIATE_TEST_SUITE_P(Links, LinkTest, ::testing::ValuesIn(kLinks),
                         [](const auto& I) { return std::string(I.param.Name); });

// Press and release must hit the same cell for a link to open. Ctrl+click is the way to edit,
// since a plain click opens the link even on the focused cell; the count of opened links therefore
// stays at one.
TEST_F(MouseTest, ALinkReleasedElsewhereOpensNothingAndCtrlClickEdits) {
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctHyperLink);
    c->SetText(u"http://example.com");
    Focus(1, 1);
    Down(Mid(5, 3));
    Up(Mid(6, 3));
    EXPECT_TRUE(Opened().empty());
    // On the focused link cell: a plain click opens it, Ctrl+click opens the editor.
    Focus(5, 3);
    ClickCell(5, 3);
    EXPECT_EQ(Opened().size(), 1u);
    ClickCell(5, 3, kmCtrl);
    EXPECT_EQ(Opened().size(), 1u);
    EXPECT_TRUE(Grid->GetEditorMode());
    EXPECT_EQ(EditorText(), u"http://example.com");
}

// The link type is set on the column, not on the cell, and (5, 3) has no text of its own. The
// handler puts its prefix in front of an empty text, so the opened address is the prefix alone,
// which shows that the handler's text is used and not the stored one.
TEST_F(MouseTest, OnGetTextSuppliesTheAddressOfALinkColumn) {
    Grid->Columns(3)->SetCellType(ctHyperLink);
    Grid->OnGetText = [](TObject*, Integer, Integer, WideString& T) { T = u"https://example.org/" + T; };
    Focus(1, 1);
    ClickCell(5, 3);
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0], u"https://example.org/");
}
