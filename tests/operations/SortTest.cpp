// Sorting by one column: number and text keys, the locale's order for Chinese, equal keys
// keeping their order, the sort range, merged cells, the compare handler and re-entry.
#include "columns/ColumnsFixture.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Restore.h"

#include "cells/RyxConsts.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

using SortTest = ColumnsTest;

TEST_F(SortTest, NumbersSortAsNumbersUntilOneKeyIsText) {
    Sheet(4, 2);
    Column(0, {u"10", u"9", u"-1.5", u""});
    Column(1, {u"a", u"b", u"c", u"d"});
    ASSERT_TRUE(Grid->Sort(0, true));
    EXPECT_EQ(Texts(0), W({"-1.5", "", "9", "10"}));
    EXPECT_EQ(Texts(1), W({"c", "d", "b", "a"}));   // the rows move whole
    EXPECT_EQ(Grid->GetSortingColIndex(), 0);
    EXPECT_TRUE(Grid->GetSortingColASC());
    ASSERT_TRUE(Grid->Sort(0, false));
    EXPECT_EQ(Texts(0), W({"10", "9", "", "-1.5"}));

    // One text makes every key a text, ordered by the locale's collation.
    Sheet(5, 1);
    Column(0, {u"10", u"9", u"-1.5", u"", u"abc"});
    ASSERT_TRUE(Grid->Sort(0, true));
    std::vector<WideString> sorted = Texts(0);
    for (size_t i = 1; i < sorted.size(); ++i) EXPECT_LE(AnsiCompareStr(sorted[i - 1], sorted[i]), 0);
    EXPECT_EQ(sorted.back(), u"abc");
}

TEST_F(SortTest, NumbersTypedWithTheSeparatorsInForceSortAsNumbers) {
    Sheet(4, 1);
    Column(0, {u"1,000", u"200", u"30.5", u"-4"});
    ASSERT_TRUE(Grid->Sort(0, true));
    EXPECT_EQ(Texts(0), W({"-4", "30.5", "200", "1,000"}));
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    DecimalSeparator = u',';
    ThousandSeparator = u'.';
    Sheet(4, 1);
    Column(0, {u"1.000", u"200,5", u"30,25", u"-4"});
    ASSERT_TRUE(Grid->Sort(0, true));
    EXPECT_EQ(Texts(0), W({"-4", "30,25", "200,5", "1.000"}));
}

// A date column, and a date cell in any column, sorts by the day its text means in the date
// format in force: German dates sorted as texts put 05.03.2024 after 01.05.2024.
TEST_F(SortTest, DatesSortByTheDayTheyMeanInAnyDateFormat) {
    struct TCase {
        const char* Name;
        const char16_t* ShortDate;
        WideChar Separator;
        bool Column;   // the column's cell type, else each cell's
        std::vector<WideString> Typed, Sorted;
    };
    const TCase cases[] = {
        {"german", u"dd.mm.yyyy", u'.', true,
         {u"01.05.2024", u"05.03.2024", u"01.01.2024", u"", u"01.02.2024"},
         {u"", u"01.01.2024", u"01.02.2024", u"05.03.2024", u"01.05.2024"}},
        {"german cells", u"dd.mm.yyyy", u'.', false,
         {u"01.05.2024", u"05.03.2024", u"01.01.2024", u"5.3.2023", u"01.02.2024"},
         {u"5.3.2023", u"01.01.2024", u"01.02.2024", u"05.03.2024", u"01.05.2024"}},
        {"us", u"m/d/yyyy", u'/', true,
         {u"5/1/2024", u"1/2/2024 9:00:00", u"12/31/2023", u"1/2/2024", u"3/5/2024"},
         {u"12/31/2023", u"1/2/2024", u"1/2/2024 9:00:00", u"3/5/2024", u"5/1/2024"}},
    };
    for (const TCase& c : cases) {
        const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
        ShortDateFormat = c.ShortDate;
        DateSeparator = c.Separator;
        Sheet(Integer(c.Typed.size()), 2);
        Grid->Columns(0)->SetCellType(c.Column ? ctDate : ctEdit);
        for (size_t r = 0; r < c.Typed.size(); ++r) {
            Grid->Cells(Integer(r), 0)->SetText(c.Typed[r]);
            if (!c.Column) Grid->Cells(Integer(r), 0)->SetCellType(ctDate);
        }
        ASSERT_TRUE(Grid->Sort(0, true)) << c.Name;
        EXPECT_EQ(Texts(0), c.Sorted) << c.Name;
        ASSERT_TRUE(Grid->Sort(0, false)) << c.Name;
        EXPECT_EQ(Texts(0), std::vector<WideString>(c.Sorted.rbegin(), c.Sorted.rend())) << c.Name;
        Grid->Columns(0)->SetCellType(ctEdit);
    }
    // A workbook's date cell sorts by the day its code reads, whatever the process's format.
    Sheet(3, 2);
    Column(0, {u"05/03/2024", u"25/12/2023", u"01/04/2024"});
    for (Integer r = 0; r < 3; ++r) Grid->Cells(r, 0)->SetNumberFormat(u"dd/mm/yyyy");
    ASSERT_TRUE(Grid->Sort(0, true));
    EXPECT_EQ(Texts(0), W({"25/12/2023", "05/03/2024", "01/04/2024"}));
    // A day shown in Chinese numerals sorts as its day too; a text column of dates as texts.
    Sheet(3, 2);
    Column(0, {u"2024-12-1", u"2024-3-5", u"2023-12-31"});
    Column(1, {u"2024-12-1", u"2024-3-5", u"2023-12-31"});
    for (Integer r = 0; r < 3; ++r) Grid->Cells(r, 0)->SetValueType(vtChineseDate);
    ASSERT_TRUE(Grid->Sort(0, true));
    EXPECT_EQ(Texts(0), W({"2023-12-31", "2024-3-5", "2024-12-1"}));
    ASSERT_TRUE(Grid->Sort(1, true));
    EXPECT_EQ(Texts(1), W({"2023-12-31", "2024-12-1", "2024-3-5"}));
}

TEST_F(SortTest, ChineseTextsSortByPinyin) {
    Sheet(3, 1);
    Column(0, {u"上海", u"北京", u"广州"});
    Grid->Sort(0, true);
    EXPECT_EQ(Texts(0), W({"北京", "广州", "上海"}));
    Grid->Sort(0, false);
    EXPECT_EQ(Texts(0), W({"上海", "广州", "北京"}));
}

// Sorting by one column and then by another orders by both: equal keys keep their order.
TEST_F(SortTest, EqualKeysKeepTheirOrderSoSuccessiveSortsCombine) {
    Sheet(40, 2);
    for (Integer r = 0; r < 40; ++r) {
        Grid->Cells(r, 0)->SetText(IntToStr((r * 7) % 5));
        Grid->Cells(r, 1)->SetText(IntToStr((r * 13) % 11));
    }
    Grid->Sort(1, true);
    Grid->Sort(0, true);
    for (Integer r = 1; r < 40; ++r) {
        const Integer a0 = StrToInt(Grid->GetCellText(r - 1, 0)), a1 = StrToInt(Grid->GetCellText(r, 0));
        ASSERT_LE(a0, a1);
        if (a0 == a1) {
            EXPECT_LE(StrToInt(Grid->GetCellText(r - 1, 1)), StrToInt(Grid->GetCellText(r, 1))) << r;
        }
    }
}

TEST_F(SortTest, TheSortRangeLimitsTheRowsThatMove) {
    Sheet(6, 1);
    Column(0, {u"6", u"5", u"4", u"3", u"2", u"1"});
    Grid->SetSortBeginRow(3);
    Grid->Sort(0, true);
    EXPECT_EQ(Texts(0), W({"6", "5", "4", "1", "2", "3"}));
    Grid->SetSortBeginRow(0);
    Grid->SetSortEndRow(1);
    Grid->Sort(0, true);
    EXPECT_EQ(Texts(0), W({"5", "6", "4", "1", "2", "3"}));
    // A range end past the last row is kept at the last row; -1 follows added rows.
    Grid->SetSortEndRow(99);
    EXPECT_EQ(Grid->GetSortEndRow(), 5);
    Grid->SetSortEndRow(-1);
    Grid->AppendRow();
    Grid->Cells(6, 0)->SetText(u"0");
    Grid->Sort(0, true);
    EXPECT_EQ(Texts(0), W({"0", "1", "2", "3", "4", "5", "6"}));
}

TEST_F(SortTest, UnequalMergedCellsAreRefusedAndEqualOnesSortAsBlocks) {
    Sheet(4, 2);
    Column(0, {u"b", u"", u"a", u"c"});
    Grid->MergeCells(0, 0, 1, 0);
    MessageBoxResponder().Clear();
    EXPECT_FALSE(Grid->Sort(0, true));
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, SNeedIdentMergeCell());
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Caption, SErrorCaption());
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Flags, UINT(0x30));
    EXPECT_EQ(Texts(0), W({"b", "", "a", "c"}));

    // Every cell of the rows two rows high: the pairs of rows sort together.
    Grid->MergeCells(2, 0, 3, 0);
    Column(1, {u"b1", u"b2", u"a1", u"a2"});
    Grid->MergeCells(0, 1, 1, 1);
    Grid->MergeCells(2, 1, 3, 1);
    ASSERT_TRUE(Grid->Sort(0, true));
    EXPECT_EQ(Grid->GetCellText(0, 1), u"a1");
    EXPECT_EQ(Grid->GetCellText(2, 1), u"b1");
    EXPECT_EQ(Grid->PeekCell(0, 0)->GetRows(), 2);
    EXPECT_EQ(Grid->PeekCell(0, 0)->GetText(), u"a");
    EXPECT_EQ(Grid->PeekCell(1, 0)->GetMergeRow(), 0);
}

// The handler sees the ascending answer whatever the direction, and may change it.
TEST_F(SortTest, TheCompareHandlerSeesAscendingSignsAndDecides) {
    Sheet(3, 1);
    Column(0, {u"b", u"a", u"c"});
    std::vector<std::pair<WideString, Integer>> seenAsc, seenDesc;
    auto* seen = &seenAsc;
    Grid->OnSortCompareFunc = [&seen](TObject*, Integer Col, const WideString& A, const WideString& B, Integer& R) {
        seen->push_back({A + u"|" + B, R < 0 ? -1 : (R > 0 ? 1 : 0)});
    };
    Grid->Sort(0, true);
    seen = &seenDesc;
    Grid->Sort(0, false);
    for (const auto& [pair, sign] : seenDesc)
        for (const auto& [p2, s2] : seenAsc)
            if (pair == p2) {
                EXPECT_EQ(sign, s2) << WideToUtf8(pair);
            }
    // Reversed by the handler: an ascending sort comes out descending.
    Grid->OnSortCompareFunc = [](TObject*, Integer, const WideString&, const WideString&, Integer& R) { R = -R; };
    Grid->Sort(0, true);
    EXPECT_EQ(Texts(0), W({"c", "b", "a"}));
}

TEST_F(SortTest, ASortFromOnSortedIsRefusedAndABadColumnChangesNothing) {
    Sheet(3, 1);
    Column(0, {u"2", u"1", u"3"});
    bool inner = true;
    Integer sortedCol = -1;
    Grid->OnSorted = [&](TObject*, Integer Col) {
        sortedCol = Col;
        inner = Grid->Sort(0, false);
    };
    EXPECT_TRUE(Grid->Sort(0, true));
    EXPECT_FALSE(inner);
    EXPECT_EQ(sortedCol, 0);
    EXPECT_EQ(Texts(0), W({"1", "2", "3"}));
    EXPECT_FALSE(Grid->GetSortting());
    Grid->OnSorted = nullptr;
    EXPECT_FALSE(Grid->Sort(5, true));
    EXPECT_FALSE(Grid->Sort(-1, true));
}

// A cell of the sort column changed by the user takes the sort mark away.
TEST_F(SortTest, EditingTheSortColumnDropsTheMark) {
    Sheet(3, 2);
    Column(0, {u"2", u"1", u"3"});
    Grid->Sort(0, true);
    Grid->Cells(1, 1)->SetText(u"x");
    EXPECT_EQ(Grid->GetSortingColIndex(), 0);
    Grid->Cells(1, 0)->SetText(u"9");
    EXPECT_EQ(Grid->GetSortingColIndex(), -1);
}

TEST_F(SortTest, FormulasFollowTheirCellsAndStayLinkedToTheirInputs) {
    Sheet(3, 3);
    Column(0, {u"3", u"1", u"2"});
    Column(1, {u"30", u"10", u"20"});
    // Each row's formula reads the cell beside it, and still does once the rows moved.
    Column(2, {u"=B1*2", u"=B2*2", u"=B3*2"});
    Grid->Sort(0, true);
    EXPECT_EQ(Texts(2), W({"=B1*2", "=B2*2", "=B3*2"}));
    EXPECT_EQ(Grid->CellDisplayText(0, 2), u"20");
    EXPECT_EQ(Grid->CellDisplayText(2, 2), u"60");
    // A later change reaches the formula that reads the changed position.
    Grid->Cells(0, 1)->SetText(u"5");
    EXPECT_EQ(Grid->CellDisplayText(0, 2), u"10");
}

}  // namespace
