// Typing into the grid: what a typed character opens and keeps per cell type, input-method
// text, the keys an open editor keeps or hands to the grid, the value-type filter of typed
// and pasted text, and the events of live changes and commits.
#include "grid/GridInputFixture.h"

#include <functional>
#include <stdexcept>
#include <string>

#include "cells/RyxConsts.h"
#include "controls/RyxHint.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Caret.h"
#include "platform/user/EditWindow.h"
#include "platform/user/Selection.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Clipboard.h"

using namespace tarvex;
using namespace tarvex::test;
using namespace tarvex::headless;

namespace {

struct TTypeCase {
    const char* Name;
    std::function<void(TCellInfo*)> Setup;
    bool Opens;               // an editor is open after the first character
    const char16_t* Stored;   // the cell's text after the key and Enter
    const char16_t* Typed = u"7";
};

const TTypeCase kTyped[] = {
    {"EditReplaces", [](TCellInfo*) {}, true, u"7"},
    {"MemoAppends", [](TCellInfo* C) { C->SetCellType(ctMemo); }, true, u"old7\r\n"},
    {"ComboWithoutDirectInputSwallows",
     [](TCellInfo* C) {
         C->SetCellType(ctCombo);
         C->SetDirectInput(false);
     },
     true, u"old"},
    {"ComboWithDirectInputReplaces", [](TCellInfo* C) { C->SetCellType(ctCombo); }, true, u"7"},
    {"EllipsisReplaces", [](TCellInfo* C) { C->SetCellType(ctButton); }, true, u"7"},
    {"HyperLinkReplaces", [](TCellInfo* C) { C->SetCellType(ctHyperLink); }, true, u"7"},
    {"CheckBoxOpensNothing", [](TCellInfo* C) { C->SetCellType(ctCheckBox); }, false, u"old"},
    {"RadioOpensNothing", [](TCellInfo* C) { C->SetCellType(ctRadioButton); }, false, u"old"},
    {"RichTextAppends", [](TCellInfo* C) { C->SetCellType(ctRichEdit); }, true, u"old7\r\n"},
    {"ReadOnlyOpensNothing", [](TCellInfo* C) { C->SetReadOnly(true); }, false, u"old"},
    {"FixedOpensNothing", [](TCellInfo* C) { C->SetFixCell(true); }, false, u"old"},
    // A number cell types a digit over its value; a key it refuses leaves the value whole.
    {"IntegerTakesADigit",
     [](TCellInfo* C) {
         C->SetValueType(vtInteger);
         C->SetText(u"6");
     },
     true, u"7"},
    {"IntegerRefusingAKeyKeepsItsValue",
     [](TCellInfo* C) {
         C->SetValueType(vtInteger);
         C->SetText(u"6");
     },
     true, u"6", u"北"},
};

class TypedCharTest : public GridInputTest, public ::testing::WithParamInterface<TTypeCase> {};

}  // namespace

TEST_P(TypedCharTest, TheFirstCharacterOpensTheEditorItsTypeCallsFor) {
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetText(u"old");
    GetParam().Setup(c);
    Grid->SetMoveDirEnter(mdBottom);
    Focus(5, 3);
    Type(GetParam().Typed);
    EXPECT_EQ(Grid->GetEditorMode(), GetParam().Opens);
    Key(VK_RETURN);
    if (Grid->GetEditorMode()) Key(VK_TAB);   // a memo keeps Enter: Tab leaves it
    EXPECT_EQ(Text(5, 3), GetParam().Stored);
}

INSTANTIATE_TEST_SUITE_P(Typing, TypedCharTest, ::testing::ValuesIn(kTyped),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST_F(GridInputTest, InputMethodTextIntoAClosedCellArrivesOnceAndInOrder) {
    Focus(5, 3);
    // One commit of the input method: both characters are queued before the editor opens.
    headless::TypeText(u"中文字");
    headless::Pump();
    ASSERT_TRUE(Grid->GetEditorMode());
    EXPECT_EQ(EditorText(), u"中文字");
    Key(VK_RETURN);
    EXPECT_EQ(Text(5, 3), u"中文字");
    EXPECT_EQ(Grid->GetRow(), 6);
}

TEST_F(GridInputTest, TypedTextIntoAMemoFollowsItsOldText) {
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctMemo);
    c->SetText(u"ab");
    Focus(5, 3);
    Type(u"中文");
    EXPECT_EQ(EditorText(), u"ab中文");
}

// --- The editor's keys ------------------------------------------------------------------------------------

namespace {

enum TOpen : uint8_t { opTyped, opClicked };

struct TRouteCase {
    const char* Name;
    bool AlwaysShow;   // agoAlwaysShowEditor
    TOpen Open;
    int Caret;         // caret index in "abcd" (typed editors hold "abcd" too)
    WORD Key;
    UINT Mods;
    TRowCol To;        // where the focus is afterwards (from (5, 3))
};

const TRouteCase kRoutes[] = {
    {"TypedRightMoves", false, opTyped, 4, VK_RIGHT, 0, {5, 4}},
    {"TypedLeftMoves", false, opTyped, 2, VK_LEFT, 0, {5, 2}},
    {"TypedUpMoves", false, opTyped, 2, VK_UP, 0, {4, 3}},
    {"TypedDownMoves", false, opTyped, 2, VK_DOWN, 0, {6, 3}},
    {"ClickedLeftMovesTheCaret", false, opClicked, 2, VK_LEFT, 0, {5, 3}},
    {"ClickedRightAtTheEndStays", false, opClicked, 4, VK_RIGHT, 0, {5, 3}},
    {"ClickedDownStays", false, opClicked, 2, VK_DOWN, 0, {5, 3}},
    {"ClickedHomeStays", false, opClicked, 2, VK_HOME, 0, {5, 3}},
    {"AlwaysRightAtTheEndMoves", true, opClicked, 4, VK_RIGHT, 0, {5, 4}},
    {"AlwaysRightInTheMiddleStays", true, opClicked, 2, VK_RIGHT, 0, {5, 3}},
    {"AlwaysCtrlRightMovesFromAnywhere", true, opClicked, 2, VK_RIGHT, kmCtrl, {5, 4}},
    {"AlwaysLeftAtTheStartMoves", true, opClicked, 0, VK_LEFT, 0, {5, 2}},
    {"AlwaysLeftInTheMiddleStays", true, opClicked, 2, VK_LEFT, 0, {5, 3}},
    {"AlwaysDownMoves", true, opClicked, 2, VK_DOWN, 0, {6, 3}},
    {"AlwaysUpMoves", true, opClicked, 2, VK_UP, 0, {4, 3}},
    {"AlwaysTypedLeftInTheMiddleMoves", true, opTyped, 2, VK_LEFT, 0, {5, 2}},
    {"TabMoves", false, opClicked, 2, VK_TAB, 0, {5, 4}},
    {"ShiftTabMovesBack", false, opClicked, 2, VK_TAB, kmShift, {5, 2}},
};

class EditorRouteTest : public GridInputTest, public ::testing::WithParamInterface<TRouteCase> {};

}  // namespace

TEST_P(EditorRouteTest, TheEditorKeepsOrHandsOnTheKey) {
    const TRouteCase& k = GetParam();
    if (k.AlwaysShow) AddOption(agoAlwaysShowEditor);
    Grid->Cells(5, 3)->SetText(u"abcd");
    Focus(5, 3);
    if (k.Open == opTyped) {
        if (Grid->GetEditorMode()) Key(VK_ESCAPE);   // the open editor closes; typing opens it anew
        Type(u"abcd");
    } else {
        if (!Grid->GetEditorMode()) Key(VK_F2);
        ASSERT_TRUE(Grid->GetEditorMode());
        ClickAt(Mid(5, 3));   // a click into the editor: caret mode
    }
    ASSERT_TRUE(Grid->GetEditorMode());
    ASSERT_EQ(EditorText(), u"abcd");
    SendMessage(EditorHandle(), EM_SETSEL, WPARAM(k.Caret), k.Caret);
    Key(k.Key, k.Mods);
    EXPECT_EQ(Grid->GetRow(), k.To.Row);
    EXPECT_EQ(Grid->GetCol(), k.To.Col);
    EXPECT_EQ(Text(5, 3), u"abcd");
    if (k.To == TRowCol{5, 3}) { EXPECT_TRUE(Grid->GetEditorMode()); }
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorRouteTest, ::testing::ValuesIn(kRoutes),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST_F(GridInputTest, UpAndDownStayInAWrappedCellWithALineBreak) {
    AddOption(agoAlwaysShowEditor);
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetWordWrap(true);
    c->SetText(u"ab\r\ncd");
    Focus(5, 3);
    ASSERT_TRUE(Grid->GetEditorMode());
    Key(VK_DOWN);
    EXPECT_EQ(Grid->GetRow(), 5);
    c->SetText(u"abcd");
    Key(VK_ESCAPE);
    Focus(6, 3);
    Focus(5, 3);
    Key(VK_DOWN);
    EXPECT_EQ(Grid->GetRow(), 6);
}

// --- Value types and paste ----------------------------------------------------------------------------------

namespace {

struct TFilterCase {
    const char* Name;
    TValueType Type;
    const char16_t* Typed;
    const char16_t* Kept;
};

const TFilterCase kFilters[] = {
    {"IntegerDropsLetters", vtInteger, u"1a2b", u"12"},
    {"IntegerTakesALeadingMinus", vtInteger, u"-12", u"-12"},
    {"StringTakesEverything", vtString, u"1a-", u"1a-"},
    {"FloatTakesOnePoint", vtFloat, u"1.2.3", u"1.23"},
};

class ValueFilterTest : public GridInputTest, public ::testing::WithParamInterface<TFilterCase> {};

}  // namespace

TEST_P(ValueFilterTest, TypedCharactersPassTheValueType) {
    Grid->Cells(5, 3)->SetValueType(GetParam().Type);
    Grid->Cells(5, 3)->SetDigits(4);
    Focus(5, 3);
    Key(VK_F2);
    Type(GetParam().Typed);
    EXPECT_EQ(EditorText(), GetParam().Kept);
}

INSTANTIATE_TEST_SUITE_P(Typing, ValueFilterTest, ::testing::ValuesIn(kFilters),
                         [](const auto& I) { return std::string(I.param.Name); });

// A character the value type or the digits refuse is refused in sight: a balloon under the
// cell says the grid's word for data it cannot take, the keyboard staying in the editor.
TEST_F(GridInputTest, ARefusedCharacterIsSaidUnderTheCell) {
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetValueType(vtFloat);
    c->SetDigits(1);
    Focus(5, 3);
    Type(u"7.2");
    auto balloon = [this]() -> TCariHint* {
        for (int i = 0; i < Grid->GetComponentCount(); ++i)
            if (auto* h = dynamic_cast<TCariHint*>(Grid->GetComponent(i)); h && h->HandleAllocated() && IsWindowVisible(h->GetHandle()))
                return h;
        return nullptr;
    };
    EXPECT_EQ(balloon(), nullptr);
    Type(u"5");
    EXPECT_EQ(EditorText(), u"7.2");
    TCariHint* h = balloon();
    ASSERT_NE(h, nullptr) << "the refused 5 was refused silently";
    EXPECT_EQ(h->GetCaption(), SInvalidDataType());
    TRect shown, cell = Grid->CellRect(5, 3);
    GetWindowRect(h->GetHandle(), shown);
    const TPoint corner = Grid->ClientToScreen(TPoint{cell.Left, cell.Bottom});
    EXPECT_GE(shown.Top, corner.Y - 2);
    EXPECT_TRUE(MessageBoxResponder().Shown().empty());
    EXPECT_EQ(GetFocus(), EditorHandle());
}

// A paste into the open editor takes the whole text or nothing, and a refused one names the text
// and the cell.
TEST_F(GridInputTest, PasteIsAllOrNothingByTheValueType) {
    Grid->Cells(5, 3)->SetValueType(vtInteger);
    Focus(5, 3);
    Key(VK_F2);
    Clipboard()->SetAsText(u"12a");
    Key('V', kmCtrl);
    EXPECT_EQ(EditorText(), u"");
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(WideToUtf8(MessageBoxResponder().Shown()[0].Text), "无效的数据格式：单元格 D6 不能接受“12a”。");
    Clipboard()->SetAsText(u"123");
    Key('V', kmCtrl);
    EXPECT_EQ(EditorText(), u"123");
    // A cell without direct input takes no paste.
    Key(VK_ESCAPE);
    Grid->Cells(5, 3)->SetDirectInput(false);
    Key(VK_F2);
    SendMessage(EditorHandle(), WM_PASTE, 0, 0);
    EXPECT_EQ(EditorText(), u"");
}

// A figure the cell's type does not hold is not typed, nor pasted: 70000 into a word cell
// stops at 7000, where it was shown as the 16-bit 4,464.
TEST_F(GridInputTest, AFigureTheTypeDoesNotHoldIsRefused) {
    Grid->Cells(5, 3)->SetValueType(vtWord);
    Focus(5, 3);
    Key(VK_F2);
    Type(u"70000");
    EXPECT_EQ(EditorText(), u"7000");
    Key(VK_RETURN);
    EXPECT_EQ(Grid->Cells(5, 3)->GetText(), u"7000");
    EXPECT_EQ(Grid->CellDisplayText(5, 3), u"7,000");
    Focus(5, 3);
    Key(VK_F2);
    SendMessage(EditorHandle(), EM_SETSEL, 0, -1);
    MessageBoxResponder().Clear();
    Clipboard()->SetAsText(u"65536");
    Key('V', kmCtrl);
    EXPECT_EQ(EditorText(), u"7000");
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(WideToUtf8(MessageBoxResponder().Shown()[0].Text), "无效的数据格式：单元格 D6 不能接受“65536”。");
    Key(VK_ESCAPE);
    // A text set by the program is kept, and shows that it does not fit.
    Grid->Cells(5, 3)->SetText(u"70000");
    EXPECT_EQ(Grid->Cells(5, 3)->GetText(), u"70000");
    EXPECT_EQ(Grid->CellDisplayText(5, 3), u"###");
}

TEST_F(GridInputTest, ANegativeMaxLengthRefusesEveryChange) {
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetText(u"ab");
    Focus(5, 3);
    Key(VK_F2);
    ASSERT_TRUE(Grid->GetEditorMode());
    Grid->Editors().GetInplaceEditor()->SetMaxLength(-1);
    SendMessage(EditorHandle(), EM_SETSEL, 2, 2);
    Type(u"x\uF900");
    Key(VK_BACK);
    Key(VK_DELETE);
    SendMessage(EditorHandle(), EM_SETSEL, 0, 0);
    Key(VK_DELETE);
    EXPECT_EQ(EditorText(), u"ab");
}

// Text selected in the cell's editor is the desktop's selection, and a middle click in the
// editor pastes the desktop's selection where it is clicked.
TEST_F(GridInputTest, TheEditorsSelectionIsTheOneAMiddleClickPastes) {
    Grid->Cells(5, 3)->SetText(u"ledger");
    Focus(5, 3);
    Key(VK_F2);
    ASSERT_TRUE(Grid->GetEditorMode());
    SendMessage(EditorHandle(), EM_SETSEL, 6, 6);
    Key(VK_LEFT, headless::kmShift);
    Key(VK_LEFT, headless::kmShift);
    EXPECT_EQ(GetSelectionText(), u"er");
    SetSelectionText(u"ma");
    const LRESULT at = SendMessage(EditorHandle(), EM_POSFROMCHAR, 0, 0);
    TPoint p{static_cast<SHORT>(LOWORD(uintptr_t(at))) + 1, static_cast<SHORT>(HIWORD(uintptr_t(at))) + 3};
    ClientToScreen(EditorHandle(), p);
    InputMouseButton(imbMiddle, true, p);
    InputMouseButton(imbMiddle, false, p);
    ProcessPendingMessages();
    EXPECT_EQ(EditorText(), u"maledger");
}

// A double click in the open editor past the end of its text takes the last word, as one on
// the word does.
TEST_F(GridInputTest, ADoubleClickPastTheEditorsTextTakesTheLastWord) {
    Grid->SetColWidth(3, 200);
    Grid->Cells(5, 3)->SetText(u"north ledger");
    Focus(5, 3);
    Key(VK_F2);
    ASSERT_TRUE(Grid->GetEditorMode());
    const HWND e = EditorHandle();
    TRect client;
    GetClientRect(e, client);
    TPoint p{client.Right - 4, client.Height() / 2};
    ClientToScreen(e, p);
    AdvanceClock(1000);
    for (int i = 0; i < 2; ++i) {
        InputMouseButton(imbLeft, true, p);
        InputMouseButton(imbLeft, false, p);
    }
    ProcessPendingMessages();
    ASSERT_TRUE(Grid->GetEditorMode());
    DWORD from = 0, to = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 6u);
    EXPECT_EQ(to, 12u);
}

// --- Events ----------------------------------------------------------------------------------------------------

TEST_F(GridInputTest, LiveChangesAndTheCommitFireTheirEventsInOrder) {
    std::vector<std::string> log;
    auto at = [](const char* What, Integer R, Integer C) {
        return std::string(What) + " " + std::to_string(R) + "," + std::to_string(C);
    };
    Grid->OnChange = [&](TObject*, Integer R, Integer C) { log.push_back(at("change", R, C)); };
    Grid->OnSetText = [&](TObject*, Integer R, Integer C, WideString& T) {
        log.push_back(at("settext", R, C));
        T += u"!";
    };
    Grid->OnUpdateData = [&](TObject*, Integer R, Integer C) { log.push_back(at("update", R, C)); };
    Grid->OnAfterEdit = [&](TObject*, Integer R, Integer C) { log.push_back(at("after", R, C)); };
    Focus(5, 3);
    Type(u"a");
    Type(u"b");
    EXPECT_EQ(Text(5, 3), u"ab");   // stored live, without OnSetText
    Key(VK_RETURN);
    EXPECT_EQ(Text(5, 3), u"ab!");
    EXPECT_EQ(log, (std::vector<std::string>{"change 5,3", "change 5,3", "change 5,3", "settext 5,3", "update 5,3",
                                             "after 5,3"}));
}

TEST_F(GridInputTest, AnUnchangedPlainTextCommitsWithoutEventsButAFormulaRecalculates) {
    Grid->Cells(5, 3)->SetText(u"plain");
    Grid->Cells(5, 4)->SetText(u"=1+2");
    int updates = 0;
    Grid->OnUpdateData = [&](TObject*, Integer, Integer) { ++updates; };
    Focus(5, 3);
    Key(VK_F2);
    Key(VK_RETURN);
    EXPECT_EQ(updates, 0);
    Focus(5, 4);
    Key(VK_F2);
    Key(VK_RETURN);
    EXPECT_EQ(updates, 1);
}

TEST_F(GridInputTest, ACommitIntoACellThatTurnedReadOnlyOnlyRepaints) {
    Grid->Cells(5, 3)->SetText(u"old");
    int events = 0;
    Grid->OnSetText = [&](TObject*, Integer, Integer, WideString&) { ++events; };
    Grid->OnUpdateData = [&](TObject*, Integer, Integer) { ++events; };
    Grid->OnAfterEdit = [&](TObject*, Integer, Integer) { ++events; };
    Focus(5, 3);
    Type(u"new");
    bool readOnly = false;
    Grid->OnGetReadOnly = [&](TObject*, Integer, Integer, bool& R) { R = readOnly; };
    readOnly = true;
    Key(VK_RETURN);
    EXPECT_FALSE(Grid->GetEditorMode());
    EXPECT_EQ(events, 0);
}

TEST_F(GridInputTest, ARaisingCommitStillLeavesTheEditorClosedAndClean) {
    Grid->Cells(5, 3)->SetText(u"old");
    Focus(5, 3);
    Type(u"new");
    Grid->OnSetText = [](TObject*, Integer, Integer, WideString&) { throw std::runtime_error("refused"); };
    EXPECT_THROW(Grid->HideEditor(), std::runtime_error);
    EXPECT_FALSE(Grid->GetEditorMode());
    Grid->OnSetText = nullptr;
    // A later edit of another cell starts from that cell's own text.
    Grid->Cells(6, 3)->SetText(u"six");
    Focus(6, 3);
    Type(u"x");
    Key(VK_ESCAPE);
    EXPECT_EQ(Text(6, 3), u"six");
}

// Typing after a refused commit goes to the newly focused cell, through the usual commit.
TEST_F(GridInputTest, ARaisingCommitHidesTheEditorAndGivesTheKeyboardBack) {
    for (TCellType t : {ctEdit, ctSpinEdit, ctMemo}) {
        SCOPED_TRACE(int(t));
        Grid->Cells(2, 2)->SetCellType(t);
        Grid->Cells(2, 2)->SetText(u"old");
        Grid->Cells(3, 2)->SetText(WideString());
        Focus(2, 2);
        Key(VK_F2);
        ASSERT_TRUE(Grid->GetEditorMode());
        const HWND editor = EditorHandle();
        Grid->OnSetText = [](TObject*, Integer, Integer, WideString&) { throw std::runtime_error("refused"); };
        EXPECT_THROW(Grid->HideEditor(), std::runtime_error);
        EXPECT_FALSE(Grid->GetEditorMode());
        EXPECT_FALSE(IsWindowVisible(editor));
        EXPECT_EQ(GetFocus(), H());
        int commits = 0;
        Grid->OnSetText = [&](TObject*, Integer R, Integer C, WideString&) {
            EXPECT_EQ(R, 3);
            EXPECT_EQ(C, 2);
            ++commits;
        };
        Focus(3, 2);
        Type(u"ok");
        Key(VK_RETURN);
        EXPECT_EQ(Text(2, 2), u"old");
        EXPECT_EQ(Text(3, 2), u"ok");
        EXPECT_EQ(commits, 1);
        Grid->OnSetText = nullptr;
    }
}

TEST_F(GridInputTest, TheCaretOfTheOpenEditorFollowsTheText) {
    Focus(5, 3);
    Type(u"ab");
    ASSERT_EQ(GetCaretWindow(), EditorHandle());
    TPoint p1, p2;
    ASSERT_TRUE(GetCaretPos(p1));
    Type(u"cd");
    GetCaretPos(p2);
    EXPECT_GT(p2.X, p1.X);
}

TEST_F(GridInputTest, TheCellDesignersGridTakesTypedTextAFormDesignersDoesNot) {
    // The Cell Designer's own grid (Designing) edits its fixed cells too; a grid placed on a
    // form being designed (csDesigning) opens no editor.
    const struct {
        const char* Case;
        bool CellDesigner, FormDesigner, Fixed;
        const char16_t* Stored;
    } cases[] = {{"cell designer", true, false, false, u"7"},
                 {"cell designer, fixed cell", true, false, true, u"7"},
                 {"form designer", false, true, false, u"old"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TCellInfo* cell = Grid->Cells(5, 3);
        cell->SetText(u"old");
        cell->SetFixCell(c.Fixed);
        Grid->SetDesigning(c.CellDesigner);
        Grid->TComponent::SetDesigning(c.FormDesigner, false);
        Focus(5, 3);
        Type(u"7");
        Key(VK_RETURN);
        if (Grid->GetEditorMode()) Grid->HideEditor();
        EXPECT_EQ(Text(5, 3), c.Stored);
        Grid->SetDesigning(false);
        Grid->TComponent::SetDesigning(false, false);
    }
}

TEST_F(GridInputTest, ATypedFailingFormulaIsReportedOnceAndEditingGoesOn) {
    const struct {
        Integer Row, Col;
        const char16_t* Typed;
        const char16_t* Label;
        const char16_t* Shown;
    } cases[] = {
        {3, 1, u"=1/0", u"B4: ", u"#DIV/0!"},
        {20, 2, u"=C21", u"C21: ", u"#REF!"},
        {7, 3, u"=FOO(1)", u"D8: ", u"#NAME?"},
    };
    Grid->SetMoveDirEnter(mdBottom);
    std::vector<std::pair<Integer, Integer>> edited;
    Grid->OnAfterEdit = [&](TObject*, Integer R, Integer C) { edited.emplace_back(R, C); };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Typed));
        MessageBoxResponder().Clear();
        edited.clear();
        Focus(c.Row, c.Col);
        Type(c.Typed);
        Key(VK_RETURN);
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        EXPECT_EQ(MessageBoxResponder().Shown()[0].Text.rfind(c.Label, 0), 0u)
            << WideToUtf8(MessageBoxResponder().Shown()[0].Text);
        EXPECT_EQ(Grid->CellDisplayText(c.Row, c.Col), c.Shown);
        EXPECT_EQ(edited, (std::vector<std::pair<Integer, Integer>>{{c.Row, c.Col}}));
        // The next entry, anywhere, goes through without a word.
        MessageBoxResponder().Clear();
        edited.clear();
        Grid->Cells(30, 5)->SetText(u"");   // so that each round's entry changes the cell
        Focus(30, 5);
        Type(u"4");
        Key(VK_RETURN);
        EXPECT_TRUE(MessageBoxResponder().Shown().empty());
        EXPECT_EQ(edited, (std::vector<std::pair<Integer, Integer>>{{30, 5}}));
    }
}
