// Keys typed on the grid: the moves with their exact shift states, gates and wraps, fixed
// cells and refused cells, Enter in each direction, appended rows, block extension, the
// radio and check keys, Delete, Insert and Ctrl+Delete.
#include "grid/GridInputFixture.h"

#include <functional>
#include <memory>
#include <utility>

#include "cells/RyxConsts.h"
#include "cells/RyxStrings.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Menus.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

using namespace tarvex::headless;

// One row of the key table: the key and shift state sent at From and the cell that must hold the
// focus afterwards. To equal to From means that the key must leave the focus where it is, as at an
// edge without wrapping.
struct TMoveCase {
    const char* Name;
    WORD Key;
    UINT Mods;
    bool AutoNext;   // agoAutoNextRowCol
    TRowCol From, To;
};

// Rows run from 0 to 39 and columns from 0 to 11, so {5, 11} and {39, 3} lie on an edge. With
// AutoNext a move off the end of a row goes on in the next row ({5, 11} to {6, 0}), and a move off
// the foot of a column goes on at the top of the next column ({39, 3} to {0, 4}). A new row needs
// its own Name, since the names become test names.
const TMoveCase kMoves[] = {
    {"Down", VK_DOWN, 0, true, {5, 3}, {6, 3}},
    {"Up", VK_UP, 0, true, {5, 3}, {4, 3}},
    {"Left", VK_LEFT, 0, true, {5, 3}, {5, 2}},
    {"Right", VK_RIGHT, 0, true, {5, 3}, {5, 4}},
    {"CtrlDownStillMoves", VK_DOWN, kmCtrl, true, {5, 3}, {6, 3}},
    {"Tab", VK_TAB, 0, true, {5, 3}, {5, 4}},
    {"CtrlTabIsTab", VK_TAB, kmCtrl, true, {5, 3}, {5, 4}},
    {"ShiftTabIsLeft", VK_TAB, kmShift, true, {5, 3}, {5, 2}},
    {"RightWrapsToTheNextRow", VK_RIGHT, 0, true, {5, 11}, {6, 0}},
    {"RightStopsWithoutWrap", VK_RIGHT, 0, false, {5, 11}, {5, 11}},
    {"ShiftTabWrapsToThePreviousRow", VK_TAB, kmShift, true, {5, 0}, {4, 11}},
    {"LeftStopsWithoutWrap", VK_LEFT, 0, false, {5, 0}, {5, 0}},
    {"DownWrapsToTheNextColumn", VK_DOWN, 0, true, {39, 3}, {0, 4}},
    {"UpWrapsToThePreviousColumn", VK_UP, 0, true, {0, 3}, {39, 2}},
    {"UpStopsWithoutWrap", VK_UP, 0, false, {0, 3}, {0, 3}},
    {"PageDownKeepsTheFocus", VK_NEXT, 0, true, {0, 0}, {0, 0}},
    {"HomeKeepsTheFocus", VK_HOME, 0, true, {5, 3}, {5, 3}},
    {"AltDownStillMoves", VK_DOWN, kmAlt, true, {5, 3}, {6, 3}},
};

class KeyMoveTest : public GridInputTest, public ::testing::WithParamInterface<TMoveCase> {};

}  // namespace

// Sends one key from the table to a fresh grid and compares row and column separately, so a
// failure shows which axis went wrong. The editor must stay closed, because a move key is not
// input for the cell.
TEST_P(KeyMoveTest, MovesTheFocus) {
    const TMoveCase& m = GetParam();
    if (!m.AutoNext) RemoveOption(agoAutoNextRowCol);
    // With appending allowed, Down on row 39 would add row 40 instead of wrapping to {0, 4}, so
    // the wrap cases need this option off.
    RemoveOption(agoCanAppend);
    Focus(m.From.Row, m.From.Col);
    Key(m.Key, m.Mods);
    EXPECT_EQ(Grid->GetRow(), m.To.Row);
    EXPECT_EQ(Grid->GetCol(), m.To.Col);
    EXPECT_FALSE(Grid->GetEditorMode());
}

// GoogleTest accepts only letters, digits and underscores in a generated name and refuses
// duplicates, hence the run-together words in Name.
INSTANTIATE_TEST_SUITE_P(Keys, KeyMoveTest, ::testing::ValuesIn(kMoves),
                         [](const auto& I) { return std::string(I.param.Name); });

// The paging keys act on the view here: the top row changes while the focus stays on row 0, so the
// test reads GetTopRow rather than GetRow.
TEST_F(GridInputTest, PageDownScrollsTheViewAndEndAndHomeGoToTheEnds) {
    Focus(0, 0);
    Key(VK_NEXT);
    EXPECT_GT(Grid->GetTopRow(), 0);
    EXPECT_EQ(Grid->GetRow(), 0);
    Key(VK_END);
    // The last top row depends on the window height, so it is only bounded from below and then
    // serves as the mark that Page Up has to go above.
    const Integer bottom = Grid->GetTopRow();
    EXPECT_GT(bottom, 10);
    Key(VK_PRIOR);
    EXPECT_LT(Grid->GetTopRow(), bottom);
    Key(VK_HOME);
    EXPECT_EQ(Grid->GetTopRow(), 0);
}

// Three neighbours of (5, 3) are fixed, and a move has to land on the first free cell beyond:
// Right goes from column 3 over 4 to 5, Down from row 5 over 6 to 7, Left from column 3 over 2 to
// 1. The focus is set back before each key because the one before has moved it.
TEST_F(GridInputTest, FixedCellsAreSkippedByEveryMoveAndAreNoTabTarget) {
    Grid->Cells(5, 4)->SetFixCell(true);
    Grid->Cells(6, 3)->SetFixCell(true);
    Grid->Cells(5, 2)->SetFixCell(true);
    Focus(5, 3);
    Key(VK_RIGHT);
    EXPECT_EQ(Grid->GetCol(), 5);
    Focus(5, 3);
    Key(VK_DOWN);
    EXPECT_EQ(Grid->GetRow(), 7);
    Focus(5, 3);
    Key(VK_LEFT);
    EXPECT_EQ(Grid->GetCol(), 1);
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetTabNextRow(5);
    c->SetTabNextCol(4);   // fixed: no target, Tab moves right as usual
    Focus(5, 3);
    Key(VK_TAB);
    EXPECT_EQ(Grid->GetCol(), 5);
}

// A target stored in the cell replaces the normal step for both keys: from (2, 2) Tab would
// otherwise go to (2, 3), but both must reach (8, 6). The focus returns to (2, 2) in each round,
// since the target cell has no target of its own.
TEST_F(GridInputTest, TabAndEnterGoToTheCellsOwnTarget) {
    TCellInfo* c = Grid->Cells(2, 2);
    c->SetTabNextRow(8);
    c->SetTabNextCol(6);
    for (WORD k : {WORD(VK_TAB), WORD(VK_RETURN)}) {
        Focus(2, 2);
        Key(k);
        EXPECT_EQ(Grid->GetRow(), 8);
        EXPECT_EQ(Grid->GetCol(), 6);
    }
}

// Down from (5, 3) tries (6, 3), is refused and goes on to (7, 3). That cell is asked about twice,
// once by the search and once on entering, so the list holds three entries. A handler that counts
// or has side effects must therefore expect the repeated question. The leave event comes once, for
// the old cell only.
TEST_F(GridInputTest, ARefusedCandidateMakesTheSearchGoOnAndTheEnteredCellIsAskedAgain) {
    std::vector<TRowCol> asked;
    std::vector<TRowCol> left;
    Grid->OnBeforeEnterCell = [&](TObject*, Integer R, Integer C, bool& Can) {
        asked.push_back({R, C});
        Can = !(R == 6 && C == 3);
    };
    Grid->OnLeaveCell = [&](TObject*, Integer R, Integer C) { left.push_back({R, C}); };
    Focus(5, 3);
    // Setting the start focus may itself raise both events, so the lists are emptied to hold only
    // what the key causes.
    asked.clear();
    left.clear();
    Key(VK_DOWN);
    EXPECT_EQ(Grid->GetRow(), 7);
    EXPECT_EQ(asked, (std::vector<TRowCol>{{6, 3}, {7, 3}, {7, 3}}));
    EXPECT_EQ(left, (std::vector<TRowCol>{{5, 3}}));
}

// Entering a cell takes two questions, and the leave event falls before the second one. A refusal
// there keeps row 5 although OnLeaveCell has already run once, so a leave handler can't take the
// event as proof that the focus goes away. Both handlers are set after Focus, otherwise its
// questions would use up the one permitted call.
TEST_F(GridInputTest, ARefusalOfTheEnteredCellKeepsTheFocusAfterTheLeaveEvent) {
    Focus(5, 3);
    int calls = 0, leaves = 0;
    // The search's question passes; the final one is refused.
    Grid->OnBeforeEnterCell = [&](TObject*, Integer, Integer, bool& Can) { Can = ++calls == 1; };
    Grid->OnLeaveCell = [&](TObject*, Integer, Integer) { ++leaves; };
    Key(VK_UP);
    EXPECT_EQ(Grid->GetRow(), 5);
    EXPECT_EQ(leaves, 1);
}

// A direction for Enter and the cell it leads to from (5, 3). The mdNone row expects the same cell
// back.
struct TEnterCase {
    const char* Name;
    TMoveDirectory Dir;
    TRowCol To;
};

class EnterMoveTest : public GridInputTest, public ::testing::WithParamInterface<TEnterCase> {};

// Enter does two things in order here: it stores the typed text and closes the editor, then it
// moves. The text is read from (5, 3) and not from the new focus cell, and the mdNone case shows
// that the commit doesn't depend on a move.
TEST_P(EnterMoveTest, EnterCommitsAndMovesByMoveDirEnter) {
    Grid->SetMoveDirEnter(GetParam().Dir);
    Focus(5, 3);
    Type(u"42");
    // Without an open editor Enter would only move, and the commit would go untested.
    ASSERT_TRUE(Grid->GetEditorMode());
    Key(VK_RETURN);
    EXPECT_EQ(Text(5, 3), u"42");
    EXPECT_FALSE(Grid->GetEditorMode());
    EXPECT_EQ(Grid->GetRow(), GetParam().To.Row);
    EXPECT_EQ(Grid->GetCol(), GetParam().To.Col);
}

INSTANTIATE_TEST_SUITE_P(Keys, EnterMoveTest,
                         ::testing::Values(TEnterCase{"Bottom", mdBottom, {6, 3}}, TEnterCase{"Top", mdTop, {4, 3}},
                                           TEnterCase{"Left", mdLeft, {5, 2}}, TEnterCase{"Right", mdRight, {5, 4}},
                                           TEnterCase{"None", mdNone, {5, 3}}),
                         [](const auto& I) { return std::string(I.param.Name); });

// With no direction set, Enter has no move to make and works on the cell itself: the first press
// opens the editor and the second closes it. On a check box the same two presses tick and clear
// it.
TEST_F(GridInputTest, EnterWithoutDirectionOpensAndClosesTheEditorAndTogglesACheckBox) {
    Grid->SetMoveDirEnter(mdNone);
    Focus(5, 3);
    Key(VK_RETURN);
    EXPECT_TRUE(Grid->GetEditorMode());
    Key(VK_RETURN);
    EXPECT_FALSE(Grid->GetEditorMode());
    TCellInfo* box = Grid->Cells(6, 3);
    box->SetCellType(ctCheckBox);
    Focus(6, 3);
    Key(VK_RETURN);
    EXPECT_TRUE(box->GetChecked());
    Key(VK_RETURN);
    EXPECT_FALSE(box->GetChecked());
    // The box is unchecked at this point, so a key that got through the read-only state would show
    // as a tick.
    box->SetReadOnly(true);
    Key(VK_RETURN);
    EXPECT_FALSE(box->GetChecked());
}

// Space ticks and clears a focused check box as a click does; a read-only one keeps its
// state, and on any other cell Space is typed into the editor.
TEST_F(GridInputTest, SpaceTogglesAFocusedCheckBox) {
    TCellInfo* box = Grid->Cells(6, 3);
    box->SetCellType(ctCheckBox);
    Focus(6, 3);
    Type(u" ");
    EXPECT_TRUE(box->GetChecked());
    EXPECT_FALSE(Grid->GetEditorMode());
    Type(u" ");
    EXPECT_FALSE(box->GetChecked());
    box->SetReadOnly(true);
    Type(u" ");
    EXPECT_FALSE(box->GetChecked());
    // An ordinary cell for contrast: the blank that opens the editor must also arrive in it as the
    // first character and not be used up by the opening.
    Focus(5, 3);
    Type(u" ");
    EXPECT_TRUE(Grid->GetEditorMode());
    EXPECT_EQ(EditorText(), u" ");
}

// A memo keeps Enter for itself, so the editor stays open, the focus stays on row 5 and the text
// gets a CR LF pair between the two letters.
TEST_F(GridInputTest, EnterInAMemoIsALineBreak) {
    Grid->Cells(5, 3)->SetCellType(ctMemo);
    Focus(5, 3);
    Type(u"a");
    ASSERT_TRUE(Grid->GetEditorMode());
    // Only the memo editor takes Enter as text, so the test stops here if another kind was opened.
    ASSERT_EQ(Grid->Editors().GetEditType(), ectMemo);
    Key(VK_RETURN);
    Type(u"b");
    EXPECT_TRUE(Grid->GetEditorMode());
    EXPECT_EQ(Grid->GetRow(), 5);
    EXPECT_EQ(EditorText(), u"a\r\nb");
}

// Appending belongs to Down and needs agoEditing. From row 39 Down makes 41 rows and puts the
// focus on the new row 40; with editing off, the same key on that last row leaves the count at 41.
// Enter on the last row leaves it at 40.
TEST_F(GridInputTest, DownOnTheLastRowAppendsARowButEnterDoesNot) {
    Focus(39, 2);
    Key(VK_RETURN);
    EXPECT_EQ(Grid->GetRows(), 40);
    Focus(39, 2);
    Key(VK_DOWN);
    EXPECT_EQ(Grid->GetRows(), 41);
    EXPECT_EQ(Grid->GetRow(), 40);
    RemoveOption(agoEditing);
    Key(VK_DOWN);
    EXPECT_EQ(Grid->GetRows(), 41);
}

// Typing down a column and pressing Enter on its last row goes on in the next column at the
// first row a user types in, below its title rows.
TEST_F(GridInputTest, EnterOnTheLastRowGoesOnBelowTheNextColumnsTitleRows) {
    // Want is the larger of the two counts. Rows count from 0, so the first row below n title rows
    // has the index n: 3 fixed and 1 title row give row 3.
    const struct {
        const char* What;
        Integer FixRows, TitleRows;
        Integer Want;
    } cases[] = {
        {"no title rows", 0, 0, 0},
        {"a fixed title row", 1, 0, 1},
        {"two title rows", 0, 2, 2},
        {"both, the larger counts", 3, 1, 3},
    };
    // The cases share one grid. Each sets both counts anew, so no setting carries over from the
    // case before.
    for (const auto& c : cases) {
        Grid->SetFixRowCount(c.FixRows);
        Grid->SetTitleRows(c.TitleRows);
        Focus(39, 2);
        TypeText(u"7");
        Key(VK_RETURN);
        EXPECT_EQ(Grid->GetCellText(39, 2), u"7") << c.What;
        EXPECT_EQ(Grid->GetRow(), c.Want) << c.What;
        EXPECT_EQ(Grid->GetCol(), 3) << c.What;
        EXPECT_EQ(Grid->GetRows(), 40) << c.What;
    }
}

// The focus cell is the anchor and the opposite corner follows the keys. From (5, 3) two Downs and
// a Right give rows 5 to 7 and columns 3 to 4, and Up takes one row back. Two Lefts carry the
// corner from column 4 past the anchor to 2, and the area still reads lower column first: 2 to 3.
TEST_F(GridInputTest, ShiftArrowsExtendTheBlockAndKeepTheFocus) {
    Focus(5, 3);
    Key(VK_DOWN, kmShift);
    Key(VK_DOWN, kmShift);
    Key(VK_RIGHT, kmShift);
    EXPECT_EQ(Grid->GetSelectionArea(), (TCellArea{5, 3, 7, 4}));
    EXPECT_EQ(Grid->GetRow(), 5);
    Key(VK_UP, kmShift);
    EXPECT_EQ(Grid->GetSelectionArea(), (TCellArea{5, 3, 6, 4}));
    Key(VK_LEFT, kmShift);
    Key(VK_LEFT, kmShift);
    EXPECT_EQ(Grid->GetSelectionArea(), (TCellArea{5, 2, 6, 3}));
    // Ctrl+Shift is no Shift: the focus moves.
    Key(VK_DOWN, kmShift | kmCtrl);
    EXPECT_EQ(Grid->GetRow(), 6);
}

// The merged area covers rows 6 and 7, and a block can't cut through it. One step down from row 5
// must therefore end at row 7, not 6.
TEST_F(GridInputTest, ShiftDownSwallowsAMergedAreaInOneStep) {
    Grid->MergeCells(6, 3, 7, 3);
    Focus(5, 3);
    Key(VK_DOWN, kmShift);
    EXPECT_EQ(Grid->GetSelectionArea(), (TCellArea{5, 3, 7, 3}));
}

// Blocks are off either when agoMultiSelect is missing or when agoAlwaysShowEditor is set.
// Shift+Down then acts as a plain Down, from row 5 to 6.
TEST_F(GridInputTest, ShiftMovesWhenBlocksAreOff) {
    for (TRyxGridOption o : {agoMultiSelect, agoAlwaysShowEditor}) {
        SCOPED_TRACE(int(o));
        // Each round starts from the default options; otherwise the second would run without
        // agoMultiSelect and say nothing about agoAlwaysShowEditor.
        Grid->SetOptions(TRyxGridOptions::FromBits(DefaultGridOptions));
        if (o == agoMultiSelect) RemoveOption(o);
        else AddOption(o);
        Focus(5, 3);
        Key(VK_DOWN, kmShift);
        EXPECT_EQ(Grid->GetRow(), 6);
        Focus(5, 3);
    }
}

// Up and Down change the picked item and are held at the ends: index 2 is the last of three, so
// Down leaves it there, and Up gives 1. With nothing picked (-1) Up picks item 0. The focus stays
// on row 5 throughout, even where the index can't change.
TEST_F(GridInputTest, RadioKeysPickTheItemAndStayOnTheCell) {
    TCellInfo* r = Grid->Cells(5, 3);
    r->SetCellType(ctRadioButton);
    r->GetItems()->SetText(u"a\r\nb\r\nc");
    r->SetItemIndex(2);
    Focus(5, 3);
    Key(VK_DOWN);
    EXPECT_EQ(r->GetItemIndex(), 2);
    EXPECT_EQ(Grid->GetRow(), 5);
    Key(VK_UP);
    EXPECT_EQ(r->GetItemIndex(), 1);
    r->SetItemIndex(-1);
    Key(VK_UP);
    EXPECT_EQ(r->GetItemIndex(), 0);
    // From index 0 a Down that got through would give 1. The read-only cell must still take the
    // key, or the focus would go to row 6.
    r->SetReadOnly(true);
    Key(VK_DOWN);
    EXPECT_EQ(r->GetItemIndex(), 0);
    EXPECT_EQ(Grid->GetRow(), 5);
    // Enter is no radio key: it moves.
    Key(VK_RETURN);
    EXPECT_EQ(Grid->GetRow(), 6);
}

// Row1 is -1 while there is no selection, which is how a shortcut that did nothing shows.
// Ctrl+Shift+A must not count as Ctrl+A, and Ctrl+A itself depends on agoCanSelectAll.
TEST_F(GridInputTest, CtrlKeysNeedExactlyCtrl) {
    Focus(5, 3);
    Key('A', kmCtrl | kmShift);
    EXPECT_EQ(Grid->GetSelectionArea().Row1, -1);
    Key('A', kmCtrl);
    EXPECT_EQ(Grid->GetSelectionArea(), (TCellArea{0, 0, 39, 11}));
    RemoveOption(agoCanSelectAll);
    // The block from the Ctrl+A before would otherwise still be there and look like the result of
    // the next one.
    Grid->ClearSelection();
    Key('A', kmCtrl);
    EXPECT_EQ(Grid->GetSelectionArea().Row1, -1);
}

// Delete works on the whole block, skips the read-only cell and raises OnChange once for each cell
// it empties. It clears text only, so the row count stays at 40.
TEST_F(GridInputTest, DeleteEmptiesTheSelectionButNotReadOnlyCells) {
    for (Integer r = 2; r <= 4; ++r)
        for (Integer c = 1; c <= 2; ++c) Grid->Cells(r, c)->SetText(u"x");
    Grid->Cells(3, 2)->SetReadOnly(true);
    std::vector<TRowCol> changed;
    // Set after the cells are filled, so the list holds only the changes made by the keys.
    Grid->OnChange = [&](TObject*, Integer R, Integer C) { changed.push_back({R, C}); };
    Focus(2, 1);
    Key(VK_DOWN, kmShift);
    Key(VK_DOWN, kmShift);
    Key(VK_RIGHT, kmShift);
    // Ctrl+Delete without the row gate does nothing (it is no Delete of the selection).
    RemoveOption(agoCanDelete);
    Key(VK_DELETE, kmCtrl);
    EXPECT_EQ(Text(2, 1), u"x");
    Key(VK_DELETE, kmShift);
    EXPECT_EQ(Text(2, 1), u"x");
    Key(VK_DELETE);
    EXPECT_EQ(Text(2, 1), u"");
    EXPECT_EQ(Text(4, 2), u"");
    EXPECT_EQ(Text(3, 2), u"x");
    // Rows 2 to 4 by columns 1 to 2 make six cells, less the read-only (3, 2).
    EXPECT_EQ(changed.size(), 5u);
    EXPECT_EQ(Grid->GetRows(), 40);
}

// Cancel keeps the 40 rows and OK removes one. The texts show which: "six" moves up from row 6 to
// row 5, so the focused row is the one that went. The reply has to be queued before the key that
// raises the box.
TEST_F(GridInputTest, CtrlDeleteAsksAndDeletesTheRow) {
    Grid->Cells(5, 0)->SetText(u"five");
    Grid->Cells(6, 0)->SetText(u"six");
    Focus(5, 0);
    MessageBoxResponder().Queue(IDCANCEL);
    Key(VK_DELETE, kmCtrl);
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, SDeleteRecordQuestion());
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Caption, SErrorCaption());
    EXPECT_EQ(Grid->GetRows(), 40);
    MessageBoxResponder().Queue(IDOK);
    Key(VK_DELETE, kmCtrl);
    EXPECT_EQ(Grid->GetRows(), 39);
    EXPECT_EQ(Text(5, 0), u"six");
    RemoveOption(agoConfirmDelete);
    Key(VK_DELETE, kmCtrl);
    EXPECT_EQ(Grid->GetRows(), 38);
    // The third Ctrl+Delete ran without agoConfirmDelete, so the count of boxes stays at two
    // although a row went.
    EXPECT_EQ(MessageBoxResponder().Shown().size(), 2u);
}

// The focus is first moved to another control, since with the grid focused from the start the last
// check would pass without any work by MessageBox. The box must also name the grid's window as its
// owner.
TEST_F(GridInputTest, TheGridsMessageBoxGivesTheKeysBackToTheGrid) {
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    other->SetBounds(0, 560, 100, 24);
    headless::Pump();
    other->SetFocus();
    headless::Pump();
    ASSERT_EQ(GetFocus(), other->GetHandle());
    MessageBoxResponder().Queue(IDOK);
    EXPECT_EQ(Grid->MessageBox(u"text", u"caption", MB_OKCANCEL), IDOK);
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Owner, H());
    EXPECT_EQ(GetFocus(), H());
}

// What Insert does depends on two options. With agoCanInsert a new row goes in at the focus and
// pushes "five" from row 5 to 6. Without it the row is added at the end and gets the focus, index
// 41 of 42 rows. Without agoEditing nothing is added.
TEST_F(GridInputTest, InsertPutsARowAtTheFocusOrAppendsOne) {
    Grid->Cells(5, 0)->SetText(u"five");
    Focus(5, 0);
    Key(VK_INSERT);
    EXPECT_EQ(Grid->GetRows(), 41);
    EXPECT_EQ(Text(6, 0), u"five");
    RemoveOption(agoCanInsert);
    Key(VK_INSERT);
    EXPECT_EQ(Grid->GetRows(), 42);
    EXPECT_EQ(Grid->GetRow(), 41);
    RemoveOption(agoEditing);
    Key(VK_INSERT);
    EXPECT_EQ(Grid->GetRows(), 42);
}

// Typing reaches the cell at once, so Escape can't just close the editor: it has to put back the
// text the cell had when the edit began.
TEST_F(GridInputTest, EscapeUndoesTheEdit) {
    Grid->Cells(5, 3)->SetText(u"old");
    Focus(5, 3);
    // F2 puts the caret under the mouse: here past the end of the text.
    const TRect r = Grid->GetCellRect(5, 3);
    Move({r.Right - 3, (r.Top + r.Bottom) / 2});
    Key(VK_F2);
    ASSERT_TRUE(Grid->GetEditorMode());
    EXPECT_EQ(EditorText(), u"old");
    Type(u"new");
    EXPECT_EQ(Text(5, 3), u"oldnew");   // stored live
    Key(VK_ESCAPE);
    EXPECT_FALSE(Grid->GetEditorMode());
    EXPECT_EQ(Text(5, 3), u"old");
}

// Row -1 stands for no focus cell. A move that simply counted on from it would land on row 0, so
// the row must still be -1 after the keys.
TEST_F(GridInputTest, KeysWithoutAFocusCellDoNothing) {
    Grid->SetRow(-1);
    headless::Pump();
    ASSERT_EQ(Grid->GetRow(), -1);
    for (WORD k : {WORD(VK_DOWN), WORD(VK_RIGHT), WORD(VK_TAB), WORD(VK_F2)}) Key(k);
    EXPECT_EQ(Grid->GetRow(), -1);
    EXPECT_FALSE(Grid->GetEditorMode());
    Key('A', kmCtrl);   // needs no focus cell
    EXPECT_EQ(Grid->GetSelectionArea(), (TCellArea{0, 0, 39, 11}));
}

// The focus cell stays in view as the keys move it, whichever scroll bars the grid shows,
// and the wheel scrolls a grid with more than it shows, bars or none.
TEST_F(GridInputTest, TheFocusCellStaysInViewWhateverTheScrollBars) {
    // One grid goes through the four styles, so each round sets the focus and both scroll
    // positions back to the origin before it starts.
    for (TScrollStyle bars : {ssNone, ssVertical, ssHorizontal, ssBoth}) {
        SCOPED_TRACE(int(bars));
        Grid->SetScrollBars(bars);
        Grid->SetFocus();
        Focus(0, 0);
        Grid->SetTopRow(0);
        Grid->SetLeftCol(0);
        headless::Pump();
        // Requires the whole cell rectangle to lie in the client area; a cell cut off at an edge
        // counts as out of view.
        auto inView = [this] {
            const TRect r = Grid->GetCellRect(Grid->GetRow(), Grid->GetCol());
            return r.Left >= 0 && r.Top >= 0 && r.Right <= Grid->GetClientWidth() && r.Bottom <= Grid->GetClientHeight();
        };
        // Exactly 39 and 11 steps lead from the origin to the last row and column. One Down more
        // would leave the last row by appending or wrapping.
        for (int i = 0; i < 39; ++i) Key(VK_DOWN);
        for (int i = 0; i < 11; ++i) Key(VK_RIGHT);
        EXPECT_EQ(Grid->GetRow(), 39);
        EXPECT_EQ(Grid->GetCol(), 11);
        EXPECT_TRUE(inView()) << "the view did not follow the focus";
        for (int i = 0; i < 39; ++i) Key(VK_UP);
        for (int i = 0; i < 11; ++i) Key(VK_LEFT);
        EXPECT_TRUE(inView());
        EXPECT_EQ(Grid->GetTopRow(), 0);
        // A negative delta scrolls down, and the top row was just checked to be 0, so any
        // scrolling shows as a value above it.
        headless::MouseWheel(H(), Mid(2, 2), -WHEEL_DELTA);
        headless::Pump();
        EXPECT_GT(Grid->GetTopRow(), 0) << "the wheel did not scroll";
    }
}

// The menu key and Shift+F10 open the grid's menu under the focus cell, while a cell is
// being edited too; other keys with F10 open nothing.
TEST_F(GridInputTest, TheMenuKeyAndShiftF10OpenTheMenuAtTheFocusCell) {
    TPopupMenu menu(nullptr);
    auto item = std::make_unique<TMenuItem>(nullptr);
    item->SetCaption(u"Format");
    menu.GetItems()->Add(std::move(item));
    Grid->SetPopupMenu(&menu);
    AddOption(agoEditing);
    Focus(3, 2);
    // Taken once for the five cases, since none of them moves the focus or scrolls. The menu
    // belongs at the lower left corner of the cell, and popup points are in screen coordinates.
    const TRect cell = Grid->GetCellRect(3, 2);
    const TPoint under = Grid->ClientToScreen(TPoint{cell.Left, cell.Bottom});
    struct TCase {
        const char* Name;
        WORD Key;
        UINT Mods;
        bool Editing;
        int Opens;
    };
    const TCase cases[] = {
        {"menu key", VK_APPS, 0, false, 1},
        {"Shift+F10", VK_F10, kmShift, false, 1},
        {"menu key while editing", VK_APPS, 0, true, 1},
        {"Shift+F10 while editing", VK_F10, kmShift, true, 1},
        {"Ctrl+Shift+F10", VK_F10, kmShift | kmCtrl, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Editing) {
            Key(VK_F2);
            ASSERT_TRUE(Grid->GetEditorMode());
        }
        // The popup count runs on over the cases, so each one compares the difference.
        const int before = menu.GetPopupCount();
        Key(c.Key, c.Mods);
        EXPECT_EQ(menu.GetPopupCount() - before, c.Opens);
        // After a case that opens nothing, the popup point would still be that of an earlier menu.
        if (c.Opens) {
            EXPECT_EQ(menu.GetPopupPoint(), under);
        }
        EXPECT_EQ(Grid->GetEditorMode(), c.Editing) << "the editor closed under the menu";
        // Closes the editor again so that the next case starts without one.
        if (Grid->GetEditorMode()) Key(VK_ESCAPE);
    }
    // The menu is a local object and goes away before the fixture does, so the grid must let go of
    // it first.
    Grid->SetPopupMenu(nullptr);
}
