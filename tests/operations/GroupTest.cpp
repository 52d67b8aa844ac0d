// Grouping with header, footer and grand-total rows, their formulas and values, the outline
// that opens and closes groups, regrouping, and taking the grouping away again.
#include "columns/ColumnsFixture.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "cells/RyxConsts.h"
#include "grid/FormulaEngine.h"
#include "grid/SheetInvariants.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/OwnedList.h"
#include "platform/rtl/Restore.h"

#include "platform/vcl/Pictures.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class GroupTest : public ColumnsTest {
protected:
    // Six rows: a name, a key (column 1) with three values, and an amount summed, averaged
    // and counted by the footers.
    void SixRows() {
        Sheet(6, 5);
        Column(0, {u"n1", u"n2", u"n3", u"n4", u"n5", u"n6"});
        Column(1, {u"b", u"a", u"c", u"a", u"b", u"c"});
        for (Integer c = 2; c <= 4; ++c) Column(c, {u"1", u"2", u"3", u"4", u"5", u"6"});
        Grid->Columns(2)->SetFormulaType(ftSum);
        Grid->Columns(3)->SetFormulaType(ftAvg);
        Grid->Columns(4)->SetFormulaType(ftCount);
    }
};

TEST_F(GroupTest, GroupingTextsParseOrAreRefused) {
    struct TCase {
        const char16_t* Keys;
        bool Ok;
        bool Asc;
        bool Footers;
        const char16_t* Reason = u"";   // what GetLastGroupError says of a refusal
    };
    const TCase cases[] = {{u"1", true, true, true},
                           {u"1:desc", true, false, true},
                           {u"1:ASC:false", true, true, false},
                           {u"1:asc:TRUE", true, true, true},
                           {u"1;1", false, false, false, u"The grouping names column 1 twice."},
                           {u"x", false, false, false, u"The grouping item \"x\" names no column of the grid (0 to 4)."},
                           {u"", false, false, false, u"The grouping names no column."},
                           {u"9", false, false, false, u"The grouping item \"9\" names no column of the grid (0 to 4)."},
                           {u"1;", true, true, true}};
    for (const TCase& c : cases) {
        SixRows();
        if (Grid->GetGrouped()) Grid->CancelGroup();
        const Integer rows = Grid->GetRows();
        EXPECT_EQ(Grid->Group(c.Keys, -1, true), c.Ok) << WideToUtf8(c.Keys);
        EXPECT_EQ(Grid->GetLastGroupError(), c.Reason) << WideToUtf8(c.Keys);
        if (!c.Ok) {
            EXPECT_EQ(Grid->GetRows(), rows);
            EXPECT_FALSE(Grid->GetGrouped());
            continue;
        }
        EXPECT_TRUE(Grid->Columns(0)->GetColGrouped());
        EXPECT_EQ(Grid->Columns(0)->FGroupedASC, c.Asc) << WideToUtf8(c.Keys);
        EXPECT_EQ(Grid->Columns(0)->FGroupHasFooter, c.Footers) << WideToUtf8(c.Keys);
        Grid->CancelGroup();
    }
}

// A report that is only printed never shows its grid: without a window the grid groups, opens
// its groups and totals them exactly as one on screen does.
TEST_F(GroupTest, AGridWithoutAWindowGroupsAsOneOnScreen) {
    struct TOutcome {
        std::vector<Integer> Types, Visible;
        std::vector<std::vector<WideString>> Shown;
        bool operator==(const TOutcome&) const = default;
    };
    auto group = [&](TProbeGrid* G) {
        TProbeGrid* const kept = Grid;
        Grid = G;
        SixRows();
        TOutcome o;
        EXPECT_TRUE(Grid->Group(u"1", -1, true)) << WideToUtf8(Grid->GetLastGroupError());
        EXPECT_EQ(Grid->GetLastGroupError(), u"");
        Grid->ExpandAllNode();
        o.Types = RowTypes();
        o.Visible = VisibleRows();
        for (Integer r = 0; r < Grid->GetRows(); ++r) {
            o.Shown.emplace_back();
            for (Integer c = 0; c < Grid->GetCols(); ++c) o.Shown.back().push_back(Grid->CellDisplayText(r, c));
        }
        Grid = kept;
        return o;
    };
    const TOutcome onScreen = group(Grid);
    ASSERT_EQ(onScreen.Visible.size(), 13u);   // every group open
    EXPECT_EQ(onScreen.Shown[12][2], u"21");   // the grand total
    // A form never shown, and a grid with no parent at all.
    auto* hidden = new TForm(nullptr);
    auto* inForm = new TProbeGrid(hidden);
    inForm->SetParent(hidden);
    auto* alone = new TProbeGrid(nullptr);
    for (TProbeGrid* g : {inForm, alone}) {
        ASSERT_FALSE(g->HandleAllocated());
        EXPECT_EQ(group(g), onScreen);
        EXPECT_FALSE(g->HandleAllocated());
    }
    delete alone;
    delete hidden;
}

// A grouping that cannot be made says why, and changes nothing.
TEST_F(GroupTest, ARefusedGroupingSaysWhy) {
    Sheet(1, 3);
    EXPECT_FALSE(Grid->Group(u"0", -1, true));
    EXPECT_EQ(Grid->GetLastGroupError(), u"The sort range (rows 0 to 0 of 1) holds fewer than two rows to group.");
    SixRows();
    Grid->SetSortBeginRow(5);
    EXPECT_FALSE(Grid->Group(u"1", -1, true));
    EXPECT_EQ(Grid->GetLastGroupError(), u"The sort range (rows 5 to 5 of 6) holds fewer than two rows to group.");
    Grid->SetSortBeginRow(0);
    Grid->MergeCells(0, 0, 1, 0);
    EXPECT_FALSE(Grid->Group(u"1", -1, true));
    EXPECT_EQ(Grid->GetLastGroupError(), SNeedIdentMergeCell());
    Grid->SetRows(0);
    SixRows();
    EXPECT_TRUE(Grid->Group(u"1", -1, true));
    EXPECT_EQ(Grid->GetLastGroupError(), u"");
}

// Three groups with footers and the grand total: 3 headers, 3 footers and 1 total row are
// added, and the headers and the total are what shows.
TEST_F(GroupTest, ThreeGroupsAddSevenRowsAndShowFour) {
    SixRows();
    AddOption(agoShowFilter);
    ASSERT_TRUE(Grid->Group(u"1", -1, true));
    EXPECT_EQ(Grid->GetRows(), 13);
    EXPECT_EQ(RowTypes(), (std::vector<Integer>{1, 0, 0, 2, 1, 0, 0, 2, 1, 0, 0, 2, 3}));
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 4, 8, 12}));
    // The key column went to the front; each header shows its key, merged over the row,
    // with the closed outline picture.
    EXPECT_EQ(Grid->GetCellText(0, 0), u"a");
    EXPECT_EQ(Grid->GetCellText(4, 0), u"b");
    EXPECT_EQ(Grid->GetCellText(8, 0), u"c");
    TCellInfo* head = Grid->PeekCell(0, 0);
    EXPECT_EQ(head->GetCols(), 5);
    EXPECT_EQ(head->GetTextLMargin(), 18);
    EXPECT_EQ(head->GetGraphicHorAlignment(), taLeftJustify);
    EXPECT_EQ(head->GetGraphic()->GetWidth(), 9);
    EXPECT_EQ(Texts(1), W({"", "n2", "n4", "", "", "n1", "n5", "", "", "n3", "n6", "", ""}));
    // Footers: a sum formula, the mean and the count of the group; nothing in the key column.
    EXPECT_EQ(Grid->GetCellText(3, 2), u"=Sum(C2:C3)");
    EXPECT_EQ(Grid->CellDisplayText(3, 2), u"6");
    EXPECT_EQ(Grid->GetCellText(3, 3), u"3");
    EXPECT_EQ(Grid->GetCellText(3, 4), u"2");
    EXPECT_EQ(Grid->GetCellText(3, 0), u"");
    EXPECT_EQ(Grid->GetCellText(12, 2), u"=Sum(C1:C12)");
    EXPECT_EQ(Grid->CellDisplayText(12, 2), u"21");
    EXPECT_EQ(Grid->GetCellText(12, 3), u"3.5");
    EXPECT_EQ(Grid->GetCellText(12, 4), u"6");
    EXPECT_EQ(Grid->GetGroupHeaderRow(), 0);
    EXPECT_EQ(Grid->GetGroupFooterRow(), 11);
    EXPECT_FALSE(Grid->HasOption(agoShowFilter));
    EXPECT_TRUE(Grid->GetSorted());

    // Regrouping uses the group rows again: the same rows, the same layout.
    Grid->ReGroup();
    EXPECT_EQ(Grid->GetRows(), 13);
    EXPECT_EQ(RowTypes(), (std::vector<Integer>{1, 0, 0, 2, 1, 0, 0, 2, 1, 0, 0, 2, 3}));
    EXPECT_EQ(Grid->GetCellText(3, 2), u"=Sum(C2:C3)");
}

TEST_F(GroupTest, DescendingGroupsAndNoFooters) {
    SixRows();
    ASSERT_TRUE(Grid->Group(u"1:desc:false", -1, true));
    EXPECT_EQ(RowTypes(), (std::vector<Integer>{1, 0, 0, 1, 0, 0, 1, 0, 0, 3}));
    EXPECT_EQ(Grid->GetCellText(0, 0), u"c");
    // Without the grand total the grouped area ends at its last row and no total is written.
    Grid->SetShowGroupFooter(false);
    EXPECT_EQ(Grid->GetRows(), 9);
    EXPECT_EQ(Grid->GetGroupFooterRow(), 8);
    EXPECT_EQ(Grid->GetCellText(8, 2), u"4");   // the last data row keeps its own value
    // The outline of the last group reaches the last grouped row.
    Grid->ExpandNode(6);
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 3, 6, 7, 8}));
    Grid->CloseNode(6);
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 3, 6}));
    Grid->CancelGroup();
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 1, 2, 3, 4, 5}));
}

// Group breaks compare the key texts exactly: 1 and 1.0 sort as equal numbers but head
// groups of their own.
TEST_F(GroupTest, EqualNumbersWithOtherTextsHeadGroupsOfTheirOwn) {
    Sheet(3, 2);
    Column(0, {u"1", u"1.0", u"1"});
    ASSERT_TRUE(Grid->Group(u"0:ASC:False", -1, true));
    EXPECT_EQ(RowTypes(), (std::vector<Integer>{1, 0, 1, 0, 1, 0, 3}));
    EXPECT_EQ(Grid->GetCellText(2, 0), u"1.0");
}

// Keys typed with the separators in force order their groups as the numbers they are.
TEST_F(GroupTest, KeysTypedWithTheSeparatorsInForceOrderAsNumbers) {
    struct TCase {
        WideChar Decimal, Thousand;
        std::vector<WideString> Keys, Heads;
    };
    const TCase cases[] = {
        {u'.', u',', {u"1,000", u"200.5", u"30", u"-4", u"200.5"}, {u"-4", u"30", u"200.5", u"1,000"}},
        {u',', u'.', {u"1.000", u"200,5", u"30", u"-4", u"200,5"}, {u"-4", u"30", u"200,5", u"1.000"}},
    };
    for (const TCase& c : cases) {
        const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
        DecimalSeparator = c.Decimal;
        ThousandSeparator = c.Thousand;
        Sheet(Integer(c.Keys.size()), 2);
        for (size_t r = 0; r < c.Keys.size(); ++r) Grid->Cells(Integer(r), 0)->SetText(c.Keys[r]);
        ASSERT_TRUE(Grid->Group(u"0:ASC:False", -1, true));
        std::vector<WideString> heads;
        const std::vector<Integer> types = RowTypes();
        for (size_t r = 0; r < types.size(); ++r)
            if (types[r] == 1) heads.push_back(Grid->GetCellText(Integer(r), 0));
        EXPECT_EQ(heads, c.Heads) << char(c.Decimal);
        Grid->CancelGroup();
    }
}

// A date column groups by the day its texts mean, in the order of the days, however each
// day is written.
TEST_F(GroupTest, DateKeysGroupByTheirDays) {
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    ShortDateFormat = u"dd.mm.yyyy";
    DateSeparator = u'.';
    const std::vector<WideString> keys = {u"01.05.2024", u"05.03.2024", u"01.01.2024", u"5.3.2024", u"01.02.2024"};
    Sheet(Integer(keys.size()), 2);
    Grid->Columns(0)->SetCellType(ctDate);
    for (size_t r = 0; r < keys.size(); ++r) Grid->Cells(Integer(r), 0)->SetText(keys[r]);
    ASSERT_TRUE(Grid->Group(u"0:ASC:False", -1, true));
    std::vector<WideString> heads;
    const std::vector<Integer> types = RowTypes();
    for (size_t r = 0; r < types.size(); ++r)
        if (types[r] == 1) heads.push_back(Grid->GetCellText(Integer(r), 0));
    EXPECT_EQ(heads, W({"01.01.2024", "01.02.2024", "05.03.2024", "01.05.2024"}));
    EXPECT_EQ(std::count(types.begin(), types.end(), 0), 5);
}

TEST_F(GroupTest, TwoLevelsOpenAndCloseLevelByLevel) {
    Sheet(6, 3);
    Column(0, {u"x", u"x", u"x", u"y", u"y", u"y"});
    Column(1, {u"p", u"q", u"p", u"p", u"p", u"q"});
    Column(2, {u"1", u"2", u"3", u"4", u"5", u"6"});
    ASSERT_TRUE(Grid->Group(u"0;1", -1, true));
    // x: [p: 1 3] [q: 2]   y: [p: 4 5] [q: 6]
    EXPECT_EQ(RowTypes(), (std::vector<Integer>{1, 1, 0, 0, 2, 1, 0, 2, 2, 1, 1, 0, 0, 2, 1, 0, 2, 2, 3}));
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 9, 18}));
    // Opening x shows its inner headers and its footer, not the closed inner groups' rows.
    Grid->ExpandNode(0);
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 1, 5, 8, 9, 18}));
    Grid->ExpandNode(1);
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 1, 2, 3, 4, 5, 8, 9, 18}));
    EXPECT_TRUE(Grid->Expanded(1));
    // Closing x keeps the inner group open for the next opening.
    Grid->CloseNode(0);
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 9, 18}));
    EXPECT_TRUE(Grid->Expanded(1));
    Grid->ExpandNode(0);
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 1, 2, 3, 4, 5, 8, 9, 18}));
    // The outline markers: an inner group ends on its footer with its level, the outer one
    // on its own footer with level 1.
    EXPECT_EQ(Grid->GetRowInfo(4)->Reserved, 2);
    EXPECT_EQ(Grid->GetRowInfo(8)->Reserved, 1);
    // The header picture shows the state.
    EXPECT_EQ(Grid->PeekCell(0, 0)->GetGraphic()->GetBitmap()->GetCanvas()->GetPixel(4, 2), TColor(0xFFFFFF));
    EXPECT_EQ(Grid->PeekCell(9, 0)->GetGraphic()->GetBitmap()->GetCanvas()->GetPixel(4, 2), TColor(0));

    // All open, then all closed: back to the state right after grouping.
    Grid->ExpandAllNode();
    EXPECT_EQ(VisibleRows().size(), 19u);
    Grid->CloseAllNode();
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 9, 18}));
    EXPECT_FALSE(Grid->Expanded(1));
    // A click on a header toggles it.
    Grid->ClickGroupHeader(9);
    EXPECT_TRUE(Grid->Expanded(9));
    Grid->ClickGroupHeader(9);
    EXPECT_FALSE(Grid->Expanded(9));
}

// A person opens and closes one group on its heading: a click on the heading's box (also with
// the focus in another column of the heading's merged cell, or in a frozen first column), a
// double click anywhere on the heading, keypad + and -, and Space; a click beside the box only
// moves the focus.
TEST_F(GroupTest, AHeadingOpensAndClosesByItsBoxADoubleClickAndTheKeys) {
    for (const Integer fixCols : {0, 1}) {
        SCOPED_TRACE(fixCols);
        SixRows();
        Grid->SetFixColCount(fixCols);
        Grid->SetFocusCell(0, 4);
        ASSERT_TRUE(Grid->Group(u"1", -1, true));
        headless::Pump();
        const Integer h = 4;   // the heading of "b"
        ASSERT_EQ(Grid->GetRowInfo(h)->RowType, 1);
        const TRect cell = Grid->CellRect(h, 0);
        const TPoint box{cell.Left + 8, cell.Top + 8}, beside{cell.Left + 40, cell.Top + 8};
        headless::Click(Grid->GetHandle(), beside);
        headless::Pump();
        EXPECT_EQ(Grid->GetRow(), h);
        EXPECT_FALSE(Grid->Expanded(h)) << "a click beside the box toggled the group";
        headless::Click(Grid->GetHandle(), box);
        headless::Pump();
        EXPECT_TRUE(Grid->Expanded(h));
        EXPECT_TRUE(Grid->GetRowInfo(h + 1)->Visible);
        headless::Click(Grid->GetHandle(), box);
        headless::Pump();
        EXPECT_FALSE(Grid->Expanded(h));
        headless::DoubleClick(Grid->GetHandle(), beside);
        headless::Pump();
        EXPECT_TRUE(Grid->Expanded(h));
        struct TKey {
            WORD Key;
            bool Open;
        };
        for (const TKey k : {TKey{VK_SUBTRACT, false}, TKey{VK_SUBTRACT, false}, TKey{VK_ADD, true},
                             TKey{VK_SPACE, false}, TKey{VK_SPACE, true}}) {
            headless::PressKey(k.Key);
            headless::Pump();
            EXPECT_EQ(Grid->Expanded(h), k.Open) << "key " << k.Key;
            EXPECT_FALSE(Grid->GetEditorMode());
        }
        // On a data row the keys type as ever.
        Grid->SetFocusCell(h + 1, 2);
        headless::PressKey(VK_ADD);
        headless::Pump();
        EXPECT_TRUE(Grid->GetEditorMode());
        Grid->HideEditor();
        Grid->CancelGroup();
    }
}

TEST_F(GroupTest, CancelGroupRemovesTheGroupRowsAndShowsEveryRow) {
    SixRows();
    ASSERT_TRUE(Grid->Group(u"1", -1, true));
    Grid->CancelGroup();
    EXPECT_FALSE(Grid->GetGrouped());
    EXPECT_EQ(Grid->GetRows(), 6);
    EXPECT_EQ(RowTypes(), (std::vector<Integer>(6, 0)));
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 1, 2, 3, 4, 5}));
    // The rows stay in group order, the grouping column at the front.
    EXPECT_EQ(Texts(0), W({"a", "a", "b", "b", "c", "c"}));
    EXPECT_EQ(Texts(1), W({"n2", "n4", "n1", "n5", "n3", "n6"}));
    for (Integer r = 0; r < 6; ++r) EXPECT_EQ(Grid->PeekCell(r, 1)->GetRow(), r);
    EXPECT_EQ(Grid->GetMergeCount(), 0);
    // Grouping again starts from the data rows only.
    ASSERT_TRUE(Grid->Group(u"0", -1, true));
    EXPECT_EQ(Grid->GetRows(), 13);
}

TEST_F(GroupTest, SortingAGroupedGridRegroups) {
    SixRows();
    ASSERT_TRUE(Grid->Group(u"1", -1, true));
    // The key column descending: the groups turn round.
    ASSERT_TRUE(Grid->Sort(0, false));
    EXPECT_EQ(Grid->GetCellText(0, 0), u"c");
    EXPECT_EQ(Grid->GetRows(), 13);
    EXPECT_EQ(Grid->GetSortingColIndex(), 0);
    EXPECT_FALSE(Grid->GetSortingColASC());
    // Another column sorts the rows inside each group.
    ASSERT_TRUE(Grid->Sort(2, false));
    EXPECT_EQ(Texts(2)[1], u"6");
    EXPECT_EQ(Texts(2)[2], u"3");
    EXPECT_EQ(Grid->GetSortingColIndex(), 2);
    // A new footer formula type regroups with the new footers.
    Grid->Columns(4)->SetFormulaType(ftMax);
    EXPECT_EQ(Grid->GetCellText(3, 4), u"=Max(E2:E3)");
}

// A grouping column that was also the sort column keeps the mark where it went.
TEST_F(GroupTest, TheSortMarkFollowsTheGroupingColumn) {
    SixRows();
    ASSERT_TRUE(Grid->Group(u"1", 1, false));
    EXPECT_EQ(Grid->GetSortingColIndex(), 0);
    Grid->CancelGroup();
    // An extra sort column sorts inside the groups and carries the mark.
    ASSERT_TRUE(Grid->Group(u"0", 2, false));
    EXPECT_EQ(Grid->GetSortingColIndex(), 2);
    EXPECT_EQ(Texts(2)[1], u"4");
}

TEST_F(GroupTest, AGroupingStartedWhileSortingChangesNothing) {
    SixRows();
    bool inner = true;
    std::vector<WideString> before;
    Grid->OnSorted = [&](TObject*, Integer) {
        before = Texts(0);
        inner = Grid->Group(u"1", -1, true);
    };
    Grid->Sort(0, true);
    EXPECT_FALSE(inner);
    EXPECT_EQ(Grid->GetLastGroupError(), u"A sort or a grouping of the grid is under way.");
    EXPECT_EQ(Texts(0), before);
    EXPECT_FALSE(Grid->GetGrouped());
    Grid->OnSorted = nullptr;
}

TEST_F(GroupTest, FooterFormulaTypes) {
    SixRows();
    ASSERT_TRUE(Grid->Group(u"1", -1, true));
    TCustomRyxGrid::TFooterFormulaData none;
    Grid->SetFooterFormula(3, 3, 1, 2, none);
    EXPECT_EQ(Grid->GetCellText(3, 3), u"");   // the mean of no rows is nothing
    Grid->SetFooterFormula(3, 0, 1, 2, none);   // the footer's own grouping column stays empty
    EXPECT_EQ(Grid->GetCellText(3, 0), u"");
    EXPECT_FALSE(Grid->CellTextCanDraw(3, 0));
    EXPECT_FALSE(Grid->CellTextCanDraw(1, 0));
    EXPECT_TRUE(Grid->CellTextCanDraw(1, 1));
    EXPECT_TRUE(Grid->CellTextCanDraw(0, 0));
}

TEST_F(GroupTest, FooterMeansReadTheNumbersWithTheSeparatorsInForce) {
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    DecimalSeparator = u',';
    ThousandSeparator = u'.';
    SixRows();
    Column(3, {u"1.000,5", u"2,5", u"3", u"4", u" 5 ", u"6"});
    ASSERT_TRUE(Grid->Group(u"1", -1, true));
    EXPECT_EQ(Grid->GetCellText(3, 3), u"3,25");     // a: 2,5 and 4
    EXPECT_EQ(Grid->GetCellText(7, 3), u"502,75");   // b: 1.000,5 and 5
}

TEST_F(GroupTest, GroupedRowsRefuseStructureChangesAndFilters) {
    SixRows();
    ASSERT_TRUE(Grid->Group(u"1", -1, true));
    const Integer rows = Grid->GetRows();
    Grid->InsertRow(2, 1, false);
    Grid->DeleteRow(2);
    EXPECT_EQ(Grid->GetRows(), rows);
    Grid->Columns(1)->FilterType = ftBlanks;
    Grid->DoFilter();
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 4, 8, 12}));
    AddOption(agoShowFilter);
    EXPECT_FALSE(Grid->HasOption(agoShowFilter));
}

// A sort range that ends before the last row takes in the group rows added after it: every
// regrouping groups the same data rows again, with the same number of rows, and the rows
// after the range stay where they were, shown.
TEST_F(GroupTest, RegroupingWithASortEndRowKeepsTheRows) {
    struct TCase {
        const char* Name;
        std::function<void(TProbeGrid*)> Regroup;
        Integer Rows;
    };
    const TCase cases[] = {
        {"ReGroup", [](TProbeGrid* G) { G->ReGroup(); }, 15},
        {"Sort", [](TProbeGrid* G) { G->Sort(0, false); }, 15},
        {"Sort another column", [](TProbeGrid* G) { G->Sort(1, true); }, 15},
        {"ShowGroupFooter", [](TProbeGrid* G) { G->SetShowGroupFooter(false); }, 14},
        {"ShowGroupFooter twice", [](TProbeGrid* G) { G->SetShowGroupFooter(false); G->SetShowGroupFooter(true); }, 15},
        {"FormulaType", [](TProbeGrid* G) { G->Columns(1)->SetFormulaType(ftSum); }, 15},
    };
    for (const TCase& c : cases) {
        Grid->SetRows(0);
        Sheet(8, 2);
        Grid->SetShowGroupFooter(true);
        Column(0, {u"b", u"a", u"b", u"a", u"c", u"c", u"", u""});
        Column(1, {u"1", u"2", u"3", u"4", u"5", u"6", u"x6", u"x7"});
        Grid->SetSortEndRow(5);
        ASSERT_TRUE(Grid->Group(u"0", -1, true));
        ASSERT_EQ(Grid->GetRows(), 15);
        c.Regroup(Grid);
        EXPECT_EQ(Grid->GetRows(), c.Rows) << c.Name;
        EXPECT_EQ(Grid->GetSortEndRow(), c.Rows - 3) << c.Name;
        Grid->ExpandAllNode();
        EXPECT_EQ(VisibleRows().size(), size_t(c.Rows)) << c.Name;
        const std::vector<Integer> types = RowTypes();
        EXPECT_EQ(std::count(types.begin(), types.end(), 1), 3) << c.Name;
        EXPECT_LE(std::count(types.begin(), types.end(), 3), 1) << c.Name;
        EXPECT_EQ(Grid->GetCellText(c.Rows - 2, 1), u"x6") << c.Name;
        EXPECT_EQ(Grid->GetCellText(c.Rows - 1, 1), u"x7") << c.Name;
        EXPECT_TRUE(SheetIsSound(Grid)) << c.Name;
        // Taking the grouping away gives the range back as it was.
        Grid->CancelGroup();
        EXPECT_EQ(Grid->GetRows(), 8) << c.Name;
        EXPECT_EQ(Grid->GetSortEndRow(), 5) << c.Name;
    }
}

// Rows taken away after the sort range was set leave it past the sheet: a sort or a grouping
// takes the rows there are.
TEST_F(GroupTest, ASortRangeLeftPastTheSheetTakesTheRowsThereAre) {
    for (bool group : {false, true}) {
        Grid->SetRows(0);
        Sheet(8, 2);
        Grid->SetSortBeginRow(1);
        Grid->SetSortEndRow(7);
        Grid->SetRows(3);
        Column(0, {u"b", u"a", u"c"});
        ASSERT_TRUE(group ? Grid->Group(u"0", -1, true) : Grid->Sort(0, true));
        EXPECT_EQ(Grid->GetCellText(0, 0), u"b");
        EXPECT_TRUE(SheetIsSound(Grid));
        if (group) Grid->CancelGroup();
        EXPECT_EQ(Texts(0), W({"b", "a", "c"}));
        Grid->SetSortBeginRow(0);
        Grid->SetSortEndRow(-1);
    }
}

// A selection on rows that only the group rows made is pulled back inside the sheet.
TEST_F(GroupTest, CancelGroupPullsTheSelectionBackInsideTheSheet) {
    Sheet(4, 3);
    Column(0, {u"a", u"b", u"a", u"b"});
    ASSERT_TRUE(Grid->Group(u"0", -1, true));
    ASSERT_EQ(Grid->GetRows(), 9);
    Grid->ExpandAllNode();
    Grid->SelectCells(5, 0, 6, 1);
    Grid->CancelGroup();
    ASSERT_EQ(Grid->GetRows(), 4);
    EXPECT_EQ(Grid->GetSelectionArea(), (TCellArea{3, 0, 3, 1}));
    EXPECT_TRUE(SheetIsSound(Grid));
}

// A grouped grid edited after it was grouped (a row moved above its first header) gets
// running sums that agree with its row heights when the grouping goes.
TEST_F(GroupTest, CancelGroupRebuildsTheRowEdgesOfAnEditedGrid) {
    SixRows();
    ASSERT_TRUE(Grid->Group(u"1", -1, true));
    Grid->CloseAllNode();
    ASSERT_TRUE(Grid->MoveRow(1, 1, 0));   // a hidden data row above the first header
    Grid->CancelGroup();
    EXPECT_EQ(Grid->GetRowInfo(0)->Height, Grid->GetDefaultRowHeight());
    EXPECT_TRUE(SheetIsSound(Grid));
}

// Columns moved, inserted or deleted on a grouped grid, whose headers span every column, and
// a sort that regroups it after: every merged area stays whole.
TEST_F(GroupTest, ColumnEditsOfAGroupedGridKeepItsMergesWhole) {
    struct TCase {
        const char* Name;
        std::function<void(TProbeGrid*)> Edit;
    };
    const TCase cases[] = {
        {"moved right", [](TProbeGrid* G) { G->MoveCol(1, 2, 3); }},
        {"moved left", [](TProbeGrid* G) { G->MoveCol(4, 1, 0); }},
        {"moved twice", [](TProbeGrid* G) { G->MoveCol(1, 2, 3); G->MoveCol(4, 1, 0); }},
        {"inserted", [](TProbeGrid* G) { G->InsertCol(2, 2); }},
        {"inserted in front", [](TProbeGrid* G) { G->InsertCol(0, 1); }},
        {"appended", [](TProbeGrid* G) { G->AppendCol(1, true); }},
        {"deleted", [](TProbeGrid* G) { G->DeleteCol(2); }},
        {"the key deleted", [](TProbeGrid* G) { G->DeleteCol(0); }},
    };
    for (const TCase& c : cases) {
        Grid->SetRows(0);
        Grid->SetGridType(gtExcel);
        Sheet(10, 6);
        ASSERT_TRUE(Grid->Group(u"3:ASC:True", 1, true)) << c.Name;
        c.Edit(Grid);
        EXPECT_TRUE(SheetIsSound(Grid)) << c.Name;
        for (Integer col = 0; col < Grid->GetCols(); ++col) {
            Grid->Sort(col, col % 2 == 0);
            EXPECT_TRUE(SheetIsSound(Grid)) << c.Name << ", sorted on " << col;
        }
        if (Grid->GetGrouped()) Grid->CancelGroup();
        EXPECT_TRUE(SheetIsSound(Grid)) << c.Name;
    }
}

// The footer rows a regrouping moves and fills again keep one formula record each: the list
// names every footer formula once, and only live cells, also when the grouping goes.
TEST_F(GroupTest, RegroupingListsEveryFooterFormulaOnce) {
    auto listed = [this] {
        std::vector<TCellInfo*> cells;
        Grid->GetFormulaEngine()->GetFormulaCells(cells);
        return cells;
    };
    auto live = [this] {
        std::set<TCellInfo*> cells;
        for (Integer i = 0; i < Grid->GetCellCount(); ++i) cells.insert(Grid->GetCellByIndex(i));
        return cells;
    };
    SixRows();
    ASSERT_TRUE(Grid->Group(u"1", -1, true));
    ASSERT_TRUE(Grid->Sort(0, false));   // the groups turn round: every footer row moves
    std::vector<TCellInfo*> cells = listed();
    const std::set<TCellInfo*> once(cells.begin(), cells.end());
    EXPECT_EQ(cells.size(), once.size());
    EXPECT_EQ(cells.size(), 4u);   // three group sums and the grand total's
    std::set<TCellInfo*> sheet = live();
    for (TCellInfo* c : cells) EXPECT_TRUE(sheet.count(c));
    Grid->CancelGroup();
    sheet = live();
    for (TCellInfo* c : listed()) EXPECT_TRUE(sheet.count(c));
}

// An area that reaches from data rows into group rows keeps its data rows when the grouping
// goes, closed up; one whose master stood in a group row passes to its first data row.
TEST_F(GroupTest, CancelGroupKeepsTheDataRowsOfAreasThatReachIntoGroupRows) {
    struct TCase {
        TCellArea Merge;          // on the grouped grid: 0 header a, 1-2 data, 3 footer a, ...
        Integer Row, Col, Rows;   // the area after the grouping went
    };
    const TCase cases[] = {
        {{0, 0, 2, 0}, 0, 0, 2},   // from the header row down over both data rows
        {{1, 4, 3, 4}, 0, 4, 2},   // from a data row down over the footer row
    };
    for (const TCase& c : cases) {
        Grid->SetRows(0);
        SixRows();
        ASSERT_TRUE(Grid->Group(u"1", -1, true));
        Grid->ExpandAllNode();
        Grid->MergeCells(c.Merge.Row1, c.Merge.Col1, c.Merge.Row2, c.Merge.Col2);
        ASSERT_TRUE(SheetIsSound(Grid));
        Grid->CancelGroup();
        EXPECT_TRUE(SheetIsSound(Grid)) << c.Merge.Row1 << "," << c.Merge.Col1;
        ASSERT_EQ(Grid->GetMergeCount(), 1);
        const auto* m = static_cast<TCellInfo*>(Grid->FMergeCells->Get(0));
        EXPECT_EQ(RowCol(m->GetRow(), m->GetCol()), RowCol(c.Row, c.Col));
        EXPECT_EQ(m->GetRows(), c.Rows);
        EXPECT_EQ(m->GetCols(), 1);
    }
}

// The rows a cancelled grouping takes out close up edges between data rows that faced group
// rows before: their two sides agree, as after a deletion of one row, and a frame drawn on
// either side stays drawn.
TEST_F(GroupTest, CancelGroupClosesUpEdgesWhoseSidesAgree) {
    SixRows();
    ASSERT_TRUE(Grid->Group(u"1", -1, true));
    Grid->ExpandAllNode();
    // 0 header a, 1-2 data, 3 footer a, 4 header b, 5-6 data, 7 footer b, 8 header c, ...
    ASSERT_EQ(Grid->GetRowInfo(3)->RowType, 2);
    ASSERT_EQ(Grid->GetRowInfo(4)->RowType, 1);
    Grid->Cells(2, 2)->SetBottomFrame(true);
    Grid->Cells(2, 2)->SetBottomFrameWidth(3);
    Grid->Cells(2, 2)->SetBottomFrameColor(clRed);
    Grid->Cells(5, 4)->SetTopFrame(true);
    Grid->Cells(5, 4)->SetTopFrameStyle(psDot);
    Grid->Cells(2, 0)->SetBottomLine(false);
    Grid->CancelGroup();
    ASSERT_EQ(Grid->GetRows(), 6);
    ASSERT_TRUE(SheetIsSound(Grid));
    for (Integer edge = 1; edge < 6; ++edge) EXPECT_EQ(EdgeDisagreement(Grid, true, edge), "") << "edge " << edge;
    // Data rows 2 and 5 of the grouped grid are rows 1 and 2 now.
    EXPECT_TRUE(Grid->Cells(2, 2)->GetTopFrame());
    EXPECT_EQ(Grid->Cells(2, 2)->GetTopFrameWidth(), 3);
    EXPECT_EQ(Grid->Cells(2, 2)->GetTopFrameColor(), clRed);
    EXPECT_TRUE(Grid->Cells(1, 4)->GetBottomFrame());
    EXPECT_EQ(Grid->Cells(1, 4)->GetBottomFrameStyle(), psDot);
    EXPECT_FALSE(Grid->Cells(2, 0)->InternalTopLine());
}

// Group rows go between single rows: blocks of merged rows, and an area that reaches from a
// group header down over data rows, stop a grouping, a regrouping and a sort with the merge
// message, and leave the sheet as it was.
TEST_F(GroupTest, AreasSpanningRowsStopAGroupingOrASort) {
    struct TCase {
        const char* Name;
        std::function<void()> Prepare;
        std::function<bool(TProbeGrid*)> Run;
    };
    const TCase cases[] = {
        {"blocks of merged rows",
         [this] {
             Sheet(6, 2);
             Column(0, {u"b", u"", u"a", u"", u"b", u""});
             for (Integer r = 0; r < 6; r += 2) {
                 Grid->MergeCells(r, 0, r + 1, 0);
                 Grid->MergeCells(r, 1, r + 1, 1);
             }
         },
         [](TProbeGrid* G) { return G->Group(u"0", -1, true); }},
        {"an area from a header row, regrouped",
         [this] {
             SixRows();
             ASSERT_TRUE(Grid->Group(u"1", -1, true));
             Grid->ExpandAllNode();
             Grid->MergeCells(0, 0, 4, 2);
         },
         [](TProbeGrid* G) { return G->Sort(0, true); }},
        {"an area from a header row, sorted",
         [this] {
             SixRows();
             ASSERT_TRUE(Grid->Group(u"1", -1, true));
             Grid->ExpandAllNode();
             ASSERT_TRUE(Grid->MoveCol(0, 1, 4));   // no grouping column in front: a plain sort
             Grid->MergeCells(0, 0, 4, 2);
         },
         [](TProbeGrid* G) { return G->Sort(3, true); }},
    };
    for (const TCase& c : cases) {
        Grid->SetRows(0);
        c.Prepare();
        ASSERT_TRUE(SheetIsSound(Grid)) << c.Name;
        const Integer rows = Grid->GetRows();
        const std::vector<WideString> texts = Texts(0);
        MessageBoxResponder().Clear();
        EXPECT_FALSE(c.Run(Grid)) << c.Name;
        EXPECT_EQ(MessageBoxResponder().Shown().size(), 1u) << c.Name;
        if (!MessageBoxResponder().Shown().empty()) {
            EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, SNeedIdentMergeCell()) << c.Name;
        }
        EXPECT_EQ(Grid->GetRows(), rows) << c.Name;
        EXPECT_EQ(Texts(0), texts) << c.Name;
        EXPECT_TRUE(SheetIsSound(Grid)) << c.Name;
    }
}

// A formula that reads itself only while the grouping column passes it on the way to the
// front stays in the recalculation: the grouping evaluates once, on the grouped rows.
TEST_F(GroupTest, AFormulaReadingItselfOnlyMidwayStaysListed) {
    Sheet(4, 4);
    Column(1, {u"b", u"a", u"b", u"a"});
    TCellInfo* f = Cell(0, 0);
    f->SetText(u"=SUM(B1:C2)");
    ASSERT_TRUE(Grid->Group(u"1", -1, true));
    // The column move made it =SUM(A1:C2) in B1, its own range; the rows moved it on, and
    // its range reaches from the lowest to the highest place its rows took.
    EXPECT_EQ(f->GetText(), u"=SUM(A2:C6)");
    EXPECT_GT(f->GetRow(), 1);
    std::vector<TCellInfo*> cells;
    Grid->GetFormulaEngine()->GetFormulaCells(cells);
    EXPECT_NE(std::find(cells.begin(), cells.end(), f), cells.end());
}

// Keys that are formulas head their groups with the formula, recalculated like the rows'
// own, as the grid file read again has them: also after a regrouping reuses the headers.
TEST_F(GroupTest, FormulaKeysHeadTheirGroupsAsLiveFormulas) {
    Sheet(4, 2);
    Column(0, {u"=251", u"=7", u"=251", u"=7"});
    ASSERT_TRUE(Grid->Group(u"0", -1, true));
    for (bool regrouped : {false, true}) {
        if (regrouped) {
            ASSERT_TRUE(Grid->Sort(0, false));
        }
        std::vector<TCellInfo*> cells;
        Grid->GetFormulaEngine()->GetFormulaCells(cells);
        Integer headers = 0;
        for (Integer r = 0; r < Grid->GetRows(); ++r) {
            if (Grid->GetRowInfo(r)->RowType != 1) continue;
            ++headers;
            TCellInfo* title = Grid->PeekCell(r, 0);
            ASSERT_TRUE(title);
            EXPECT_TRUE(title->GetText() == u"=251" || title->GetText() == u"=7") << r;
            EXPECT_NE(std::find(cells.begin(), cells.end(), title), cells.end()) << r << (regrouped ? " regrouped" : "");
        }
        EXPECT_EQ(headers, 2);
    }
}

// A grouped grid, its headers merged and its footers holding formulas, written into a grid
// file and read back, packed or plain, has its texts again and stays grouped.
TEST_F(GroupTest, AGroupedGridReadBackHasItsTextsAgain) {
    for (bool compress : {false, true}) {
        Grid->SetRows(0);
        SixRows();
        ASSERT_TRUE(Grid->Group(u"1", -1, true));
        Grid->ExpandAllNode();
        EXPECT_EQ(SaveLoadFault(Grid, compress), "") << compress;
        EXPECT_TRUE(Grid->GetGrouped());
        Grid->CancelGroup();
        EXPECT_EQ(Grid->GetRows(), 6);
    }
}

// The grouping travels in the grid file: a fresh grid that reads it is grouped over the same
// rows, and its outline opens and is taken away as the first grid's would be.
TEST_F(GroupTest, AGridFileGroupsTheFreshGridThatReadsIt) {
    SixRows();
    ASSERT_TRUE(Grid->Group(u"1", -1, true));
    TMemoryStream s;
    Grid->SaveToStream(&s, false, true);
    s.SetPosition(0);
    auto* other = new TProbeGrid(Form);   // the form frees it
    other->SetParent(Form);
    headless::Pump();
    other->LoadFromStream(&s);
    EXPECT_TRUE(other->GetGrouped());
    EXPECT_EQ(other->GetGroupHeaderRow(), 0);
    EXPECT_EQ(other->GetGroupFooterRow(), 11);
    auto shown = [other] {
        Integer n = 0;
        for (Integer r = 0; r < other->GetRows(); ++r) n += other->GetRowInfo(r)->Visible;
        return n;
    };
    EXPECT_EQ(shown(), 4);
    other->ExpandAllNode();
    EXPECT_EQ(shown(), 13);
    EXPECT_TRUE(other->Expanded(4));
    other->CancelGroup();
    EXPECT_FALSE(other->GetGrouped());
    EXPECT_EQ(other->GetRows(), 6);
    EXPECT_EQ(SheetFault(other), "");
}

}  // namespace
