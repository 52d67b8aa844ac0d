// The auto-filter: every condition with the empty-value rules, blanks, Top 10 by count and
// by percentage with ties, the filter range, group rows, the events and a raising handler.
#include "columns/ColumnsFixture.h"

#include <functional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Restore.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class FilterTest : public ColumnsTest {
protected:
    // The texts of the rows the column's filter keeps.
    std::vector<WideString> Kept(Integer Col) {
        Grid->DoFilter();
        std::vector<WideString> v;
        for (Integer r = 0; r < Grid->GetRows(); ++r)
            if (Grid->GetRowInfo(r)->Visible) v.push_back(Grid->GetCellText(r, Col));
        return v;
    }
    double Total(Integer Col) { return Grid->Cells(3, Col)->GetFormulaValue().AsDouble(); }
};

TEST_F(FilterTest, CustomConditionsAsTextsAndAsNumbers) {
    Sheet(6, 1);
    Column(0, {u"apple", u"Apple pie", u"banana", u"10", u"9", u""});
    struct TCase {
        TFilterCondition C;
        const char16_t* V;
        bool Number;
        std::vector<WideString> Kept;
    };
    const TCase cases[] = {
        {fcEquals, u"APPLE", false, W({"apple"})},
        {fcDoesNotEqual, u"apple", false, W({"Apple pie", "banana", "10", "9", ""})},
        {fcIsGreaterThan, u"apple", false, W({"Apple pie", "banana"})},
        {fcIsLessThanOrEqual, u"10", false, W({"10", ""})},
        {fcBeginsWith, u"APP", false, W({"apple", "Apple pie"})},
        {fcDoesNotBeginWith, u"app", false, W({"banana", "10", "9", ""})},
        {fcEndsWith, u"PIE", false, W({"Apple pie"})},
        {fcDoesNotEndWith, u"a", false, W({"apple", "Apple pie", "10", "9", ""})},
        // Contains is case-sensitive; an empty value matches no row, its opposite every row.
        {fcContains, u"pp", false, W({"apple", "Apple pie"})},
        {fcContains, u"Pie", false, W({})},
        {fcContains, u"", false, W({})},
        {fcDoesNotContain, u"", false, W({"apple", "Apple pie", "banana", "10", "9", ""})},
        {fcBeginsWith, u"", false, W({"apple", "Apple pie", "banana", "10", "9", ""})},
        {fcEndsWith, u"", false, W({"apple", "Apple pie", "banana", "10", "9", ""})},
        // As numbers: texts that are none count as 0.
        {fcIsGreaterThan, u"9", true, W({"10"})},
        {fcIsLessThan, u"9", true, W({"apple", "Apple pie", "banana", ""})},
        {fcEquals, u"0", true, W({"apple", "Apple pie", "banana", ""})},
        {fcEquals, u"x", true, W({})},              // a value that is no number compares as -1
        {fcDoesNotEqual, u"x", true, W({"10", "9"})},   // ... or as 0
        {fcIsGreaterThanOrEqual, u"x", true, W({"10", "9"})},   // ... or as 1
    };
    for (const TCase& c : cases) {
        Column(0, {u"apple", u"Apple pie", u"banana", u"10", u"9", u""});
        Grid->Columns(0)->SetCustomFilter(c.C, c.V, c.Number);
        Grid->Columns(0)->FilterType = ftCustom;
        EXPECT_EQ(Kept(0), c.Kept) << int(c.C) << " " << WideToUtf8(c.V) << (c.Number ? " as number" : "");
    }
}

TEST_F(FilterTest, NumbersAreReadWithTheSeparatorsInForce) {
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    DecimalSeparator = u',';
    ThousandSeparator = u'.';
    const auto fill = [&] { Column(0, {u"1.234,5", u"2,25", u"999", u"10.000", u" 3,5 "}); };
    struct TCase {
        TFilterCondition C;
        const char16_t* V;
        std::vector<WideString> Kept;
    };
    const TCase cases[] = {
        {fcIsGreaterThan, u"1.000", W({"1.234,5", "10.000"})},
        {fcEquals, u"2,25", W({"2,25"})},
        {fcIsLessThanOrEqual, u"3,5", W({"2,25", " 3,5 "})},
        {fcDoesNotEqual, u"10.000", W({"1.234,5", "2,25", "999", " 3,5 "})},
    };
    Sheet(5, 1);
    for (const TCase& c : cases) {
        fill();
        Grid->Columns(0)->SetCustomFilter(c.C, c.V, true);
        Grid->Columns(0)->FilterType = ftCustom;
        EXPECT_EQ(Kept(0), c.Kept) << int(c.C) << " " << WideToUtf8(c.V);
    }
    // The largest two, ranked and compared as the same numbers.
    fill();
    Grid->Columns(0)->FilterType = ftTop10;
    Grid->Columns(0)->SetTop10Filter(true, 2, true);
    EXPECT_EQ(Kept(0), W({"1.234,5", "10.000"}));
    Grid->Columns(0)->SetTop10Filter(false, 2, true);
    EXPECT_EQ(Kept(0), W({"2,25", " 3,5 "}));
}

// A date column filters by the days its texts mean: greater and less than a day typed in the
// date format in force, with or without the number box, and Top 10 by day.
TEST_F(FilterTest, DatesFilterByTheDayTheyMean) {
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    ShortDateFormat = u"dd.mm.yyyy";
    DateSeparator = u'.';
    const auto fill = [&] { Column(0, {u"01.05.2024", u"05.03.2024", u"01.01.2024", u"01.02.2024 12:00:00"}); };
    struct TCase {
        TFilterCondition C;
        const char16_t* V;
        bool IsNumber;
        std::vector<WideString> Kept;
    };
    const TCase cases[] = {
        {fcIsGreaterThan, u"01.03.2024", false, W({"01.05.2024", "05.03.2024"})},
        {fcIsGreaterThan, u"01.03.2024", true, W({"01.05.2024", "05.03.2024"})},
        {fcIsLessThanOrEqual, u"5.3.2024", false, W({"05.03.2024", "01.01.2024", "01.02.2024 12:00:00"})},
        {fcEquals, u"5.3.2024", false, W({"05.03.2024"})},
        {fcIsLessThan, u"01.02.2024 12:00", false, W({"01.01.2024"})},
        // A value that is no day compares as before.
        {fcBeginsWith, u"01.0", false, W({"01.05.2024", "01.01.2024", "01.02.2024 12:00:00"})},
    };
    Sheet(4, 1);
    Grid->Columns(0)->SetCellType(ctDate);
    for (const TCase& c : cases) {
        fill();
        Grid->Columns(0)->SetCustomFilter(c.C, c.V, c.IsNumber);
        Grid->Columns(0)->FilterType = ftCustom;
        EXPECT_EQ(Kept(0), c.Kept) << int(c.C) << " " << WideToUtf8(c.V);
    }
    fill();
    Grid->Columns(0)->FilterType = ftTop10;
    Grid->Columns(0)->SetTop10Filter(true, 2, true);
    EXPECT_EQ(Kept(0), W({"01.05.2024", "05.03.2024"}));
    Grid->Columns(0)->SetTop10Filter(false, 2, true);
    EXPECT_EQ(Kept(0), W({"01.01.2024", "01.02.2024 12:00:00"}));
}

TEST_F(FilterTest, TwoConditionsCombineByAndOrOr) {
    Sheet(4, 1);
    Column(0, {u"1", u"5", u"9", u"12"});
    TRyxColumn* col = Grid->Columns(0);
    col->FilterType = ftCustom;
    col->SetCustomFilter(fcIsGreaterThan, u"2", true, fcIsLessThan, u"10", true);
    EXPECT_EQ(Kept(0), W({"5", "9"}));
    col->SetCustomFilter(fcIsLessThan, u"2", false, fcIsGreaterThan, u"10", true);
    EXPECT_EQ(Kept(0), W({"1", "12"}));
    // The three-value form clears the second condition and keeps the joining word.
    col->SetCustomFilter(fcEquals, u"9", true);
    EXPECT_EQ(col->CustomFilter.Condition2, fcNone);
    EXPECT_FALSE(col->CustomFilter.And2);
    EXPECT_EQ(Kept(0), W({"9"}));
    col->SetCustomFilter(fcNone, u"", true, fcNone, u"", true);
    EXPECT_EQ(Kept(0), W({"1", "5", "9", "12"}));
    // Back to all rows: the filter records stay for the dialogs.
    col->FilterType = ftAll;
    EXPECT_EQ(Kept(0), W({"1", "5", "9", "12"}));
    EXPECT_EQ(col->CustomFilter.Condition1, fcNone);
}

TEST_F(FilterTest, BlanksAndNonBlanksAndMergedCells) {
    Sheet(4, 2);
    Column(0, {u"a", u"", u"b", u""});
    Grid->Columns(0)->FilterType = ftBlanks;
    EXPECT_EQ(Kept(0), W({"", ""}));
    Grid->Columns(0)->FilterType = ftNonBlanks;
    EXPECT_EQ(Kept(0), W({"a", "b"}));
    // A cell covered by a merged area filters as an empty text.
    Grid->MergeCells(1, 0, 2, 0);
    Grid->Columns(0)->FilterType = ftBlanks;
    Grid->DoFilter();
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{1, 2, 3}));
}

TEST_F(FilterTest, TopTenKeepsTiesAndRoundsPercentagesHalfToEven) {
    Sheet(12, 1);
    Column(0, {u"1", u"2", u"2", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12"});
    TRyxColumn* col = Grid->Columns(0);
    col->FilterType = ftTop10;
    // The ten largest of twelve, with 2 at the tenth and the eleventh place: eleven rows stay.
    col->SetTop10Filter(true, 10, true);
    EXPECT_EQ(Kept(0).size(), 11u);
    col->SetTop10Filter(false, 3, true);
    EXPECT_EQ(Kept(0), W({"1", "2", "2"}));

    // Percentages of ten rows: 25 % keeps 2 (2.5 rounds to 2), 35 % keeps 4 (3.5 to 4).
    Sheet(10, 1);
    Column(0, {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"});
    col = Grid->Columns(0);
    col->FilterType = ftTop10;
    col->SetTop10Filter(true, 25, false);
    EXPECT_EQ(Kept(0), W({"9", "10"}));
    col->SetTop10Filter(true, 35, false);
    EXPECT_EQ(Kept(0), W({"7", "8", "9", "10"}));
    // No place to keep: no row passes.
    col->SetTop10Filter(true, 0, true);
    EXPECT_EQ(Kept(0), W({}));
    col->SetTop10Filter(true, 4, false);   // 0.4 rounds to 0
    EXPECT_EQ(Kept(0), W({}));
}

// Without numbers the ranking's text order decides, also at the threshold.
TEST_F(FilterTest, TopTenOfTextsUsesTheRankingOrder) {
    Sheet(4, 1);
    Column(0, {u"上海", u"北京", u"广州", u"Beijing"});
    TRyxColumn* col = Grid->Columns(0);
    col->FilterType = ftTop10;
    col->SetTop10Filter(true, 2, true);
    EXPECT_EQ(Kept(0), W({"上海", "广州"}));
    col->SetTop10Filter(false, 2, true);
    EXPECT_EQ(Kept(0), W({"北京", "Beijing"}));
}

TEST_F(FilterTest, TheRangeAndGroupRowsAreLeftAlone) {
    Sheet(5, 1);
    Column(0, {u"x", u"a", u"x", u"a", u"x"});
    Grid->SetFilterBeginRow(1);
    Grid->SetFilterEndRow(3);
    Grid->Columns(0)->SetCustomFilter(fcEquals, u"a", false);
    Grid->Columns(0)->FilterType = ftCustom;
    Grid->DoFilter();
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 1, 3, 4}));
    Grid->SetFilterEndRow(-5);
    EXPECT_EQ(Grid->GetFilterEndRow(), -1);
    Grid->SetFilterBeginRow(-3);
    EXPECT_EQ(Grid->GetFilterBeginRow(), 0);
    // Group header and footer rows keep their state.
    Grid->FRowHeights[2].RowType = 1;
    Grid->FRowHeights[2].Visible = true;
    Grid->FRowHeights[2].Height = Grid->FRowHeights[2].CloneHeight;
    Grid->DoFilter();
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{1, 2, 3}));
    Grid->Columns(0)->FilterType = ftAll;
    Grid->DoFilter();
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 1, 2, 3, 4}));
}

TEST_F(FilterTest, EventsMayCancelAndReport) {
    Sheet(3, 1);
    Column(0, {u"a", u"", u"b"});
    Grid->Columns(0)->FilterType = ftBlanks;
    int filtered = 0;
    Grid->OnFiltered = [&filtered](TObject*) { ++filtered; };
    Grid->OnBeforeFilter = [](TObject*, bool& Can) { Can = false; };
    Grid->DoFilter();
    EXPECT_EQ(VisibleRows().size(), 3u);
    EXPECT_EQ(filtered, 0);
    Grid->OnBeforeFilter = nullptr;
    Grid->DoFilter();
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{1}));
    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(Grid->FRowHeights[0].Height, 0);
    Grid->Columns(0)->FilterType = ftAll;
    Grid->DoFilter();
    EXPECT_EQ(Grid->FRowHeights[0].Height, Grid->FRowHeights[0].CloneHeight);
    EXPECT_TRUE(Grid->ResetFilter() == false);
}

// A handler that raises leaves the grid unlocked, the cursor as it was and no key lists.
TEST_F(FilterTest, ARaisingHandlerLeavesTheGridUnlocked) {
    Sheet(4, 2);
    Column(0, {u"1", u"2", u"3", u"4"});
    Grid->Columns(0)->SetTop10Filter(true, 2, true);
    Grid->Columns(0)->FilterType = ftTop10;
    Grid->Columns(1)->FilterType = ftBlanks;
    Grid->OnGetText = [](TObject*, Integer, Integer, WideString&) { throw Exception(u"handler failed"); };
    Screen()->SetCursor(crDefault);
    EXPECT_THROW(Grid->DoFilter(), Exception);
    EXPECT_EQ(Grid->GetUpdateCount(), 0);
    EXPECT_EQ(Screen()->GetCursor(), crDefault);
    EXPECT_FALSE(Grid->Columns(0)->FSortDataList);
    Grid->OnGetText = nullptr;
    Grid->DoFilter();
    EXPECT_EQ(Grid->GetUpdateCount(), 0);
}

// Filtering over 1, 2, 4 with totals below: hiding rows recalculates at once what reads
// them, clearing the filter too; with hidden rows counted nothing changes.
TEST_F(FilterTest, FilteringRecalculatesWhatReadsTheRows) {
    auto byName = [](TRyxColumn* C) {
        C->SetCustomFilter(fcDoesNotEqual, u"b", false);
        C->FilterType = ftCustom;
    };
    auto topTwo = [](TRyxColumn* C) {
        C->SetTop10Filter(true, 2, true);
        C->FilterType = ftTop10;
    };
    const struct {
        const char* Name;
        Integer Col;
        bool IncludeHidden;
        std::function<void(TRyxColumn*)> Filter;
        double Filtered;
    } cases[] = {
        {"name", 0, false, byName, 5},
        {"top 2", 1, false, topTwo, 6},
        {"name, hidden rows counted", 0, true, byName, 7},
    };
    for (const auto& c : cases) {
        Sheet(4, 3);
        Column(0, {u"a", u"b", u"c", u"Total"});
        Column(1, {u"1", u"2", u"4", u"=SUM(B1:B3)"});
        Grid->Cells(3, 2)->SetText(u"=B2*10");
        Grid->SetFilterEndRow(2);
        Grid->SetIncludeHiddenData(c.IncludeHidden);
        EXPECT_DOUBLE_EQ(Total(1), 7);
        c.Filter(Grid->Columns(c.Col));
        Grid->DoFilter();
        EXPECT_DOUBLE_EQ(Total(1), c.Filtered) << c.Name;
        Grid->ResetFilter();
        Grid->DoFilter();
        EXPECT_DOUBLE_EQ(Total(1), 7) << c.Name;
        EXPECT_DOUBLE_EQ(Total(2), 20) << c.Name;
    }
}

}  // namespace
