// The sort and filter ranges follow rows inserted and deleted as a formula's range over the
// same rows does, so that a sort, a grouping or the filter still takes in every entry.
#include "columns/ColumnsFixture.h"

#include <functional>
#include <string>

#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "grid/SheetInvariants.h"
#include "platform/rtl/NumberText.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class SortRangesTest : public ColumnsTest {
protected:
    // A timesheet: titles in row 0, eight entries in rows 1..8 (name, day, hours, pay), the
    // total of the pays in row 9 and one empty row below.
    void Timesheet() {
        Sheet(11, 4);
        Grid->SetOptions(Grid->GetOptions().Include(agoAutoCalFormula));
        Column(0, {u"Name", u"Wang", u"Lee", u"Zhao", u"Lee", u"Wang", u"Zhao", u"Lee", u"Wang", u"Total"});
        Column(1, {u"Day", u"Mon", u"Mon", u"Tue", u"Tue", u"Wed", u"Wed", u"Thu", u"Thu"});
        Column(2, {u"Hours", u"8", u"6", u"7", u"8", u"5", u"8", u"4", u"6"});
        Column(3, {u"Pay", u"800", u"600", u"700", u"800", u"500", u"800", u"400", u"600", u"=SUM(D2:D9)"});
    }
    // The row whose first cell reads Text; -1 when none does.
    Integer RowOf(const WideString& Text) {
        for (Integer r = 0; r < Grid->GetRows(); ++r)
            if (Grid->GetCellText(r, 0) == Text) return r;
        return -1;
    }
    double Pay(Integer ARow) {
        const TCellInfo* cell = Grid->PeekCell(ARow, 3);
        if (cell && cell->TextIsFormula()) return cell->GetFormulaValue().AsDouble();
        double v = -1;
        return TryStrToFloat(Grid->GetCellText(ARow, 3), v) ? v : -1;
    }
};

// Rows inserted and deleted around a range closed at row 8 and an open one from row 2 on:
// the closed range moves and grows or shrinks exactly as the total's =SUM(D2:D9) does, and
// the open one keeps its -1 end.
TEST_F(SortRangesTest, TheRangesFollowRowsAsTheTotalsRangeDoes) {
    struct TCase {
        const char* Name;
        std::function<void(TRyxGrid*)> Change;
        Integer Begin, End;   // the closed range after
        Integer OpenBegin;    // the open range's first row after
        const char16_t* Total;   // the total's formula after; null: it failed with the rows
    };
    const TCase cases[] = {
        {"insert inside", [](TRyxGrid* G) { G->InsertRow(3, 1, true); }, 1, 9, 2, u"=SUM(D2:D10)"},
        {"insert two at the last row", [](TRyxGrid* G) { G->InsertRow(8, 2, true); }, 1, 10, 2, u"=SUM(D2:D11)"},
        {"insert at the first row", [](TRyxGrid* G) { G->InsertRow(1, 1, true); }, 2, 9, 3, u"=SUM(D3:D10)"},
        {"insert above", [](TRyxGrid* G) { G->InsertRow(0, 2, true); }, 3, 10, 4, u"=SUM(D4:D11)"},
        {"insert below the last row", [](TRyxGrid* G) { G->InsertRow(9, 1, true); }, 1, 8, 2, u"=SUM(D2:D9)"},
        {"append", [](TRyxGrid* G) { G->AppendRow(2, true); }, 1, 8, 2, u"=SUM(D2:D9)"},
        {"delete inside", [](TRyxGrid* G) { G->DeleteRow(4); }, 1, 7, 2, u"=SUM(D2:D8)"},
        {"delete the first row", [](TRyxGrid* G) { G->DeleteRow(1); }, 1, 7, 1, u"=SUM(D2:D8)"},
        {"delete above", [](TRyxGrid* G) { G->DeleteRow(0); }, 0, 7, 1, u"=SUM(D1:D8)"},
        {"delete the last row", [](TRyxGrid* G) { G->DeleteRow(8); }, 1, 7, 2, u"=SUM(D2:D8)"},
        {"delete below", [](TRyxGrid* G) { G->DeleteRow(10); }, 1, 8, 2, u"=SUM(D2:D9)"},
        {"delete every entry",
         [](TRyxGrid* G) {
             for (int i = 0; i < 8; ++i) G->DeleteRow(1);
         },
         1, 1, 1, nullptr},
    };
    for (bool sortClosed : {true, false}) {
        for (const TCase& c : cases) {
            const std::string name = std::string(c.Name) + (sortClosed ? " (sort closed)" : " (filter closed)");
            Grid->SetRows(0);
            Timesheet();
            Grid->SetSortBeginRow(sortClosed ? 1 : 2);
            Grid->SetSortEndRow(sortClosed ? 8 : -1);
            Grid->SetFilterBeginRow(sortClosed ? 2 : 1);
            Grid->SetFilterEndRow(sortClosed ? -1 : 8);
            c.Change(Grid);
            const Integer begin = sortClosed ? Grid->GetSortBeginRow() : Grid->GetFilterBeginRow();
            const Integer end = sortClosed ? Grid->GetSortEndRow() : Grid->GetFilterEndRow();
            EXPECT_EQ(begin, c.Begin) << name;
            EXPECT_EQ(end, c.End) << name;
            EXPECT_EQ(sortClosed ? Grid->GetFilterBeginRow() : Grid->GetSortBeginRow(), c.OpenBegin) << name;
            EXPECT_EQ(sortClosed ? Grid->GetFilterEndRow() : Grid->GetSortEndRow(), -1) << name;
            const Integer total = RowOf(u"Total");
            ASSERT_GE(total, 0) << name;
            if (c.Total) {
                EXPECT_EQ(Grid->Cells(total, 3)->GetText(), c.Total) << name;
            }
        }
    }
}

// A range whose rows all go at the bottom of the sheet keeps inside it.
TEST_F(SortRangesTest, ARangeWhoseRowsAllWentStaysInsideTheSheet) {
    Sheet(5, 1);
    Column(0, {u"a", u"b", u"c", u"d", u"e"});
    Grid->SetSortBeginRow(3);
    Grid->SetSortEndRow(4);
    Grid->SetFilterBeginRow(4);
    Grid->DeleteRow(4);
    EXPECT_EQ(Grid->GetSortBeginRow(), 3);
    EXPECT_EQ(Grid->GetSortEndRow(), 3);
    EXPECT_EQ(Grid->GetFilterBeginRow(), 3);
    Grid->DeleteRow(3);
    EXPECT_EQ(Grid->GetSortBeginRow(), 2);
    EXPECT_EQ(Grid->GetSortEndRow(), 2);
    EXPECT_EQ(Grid->GetFilterBeginRow(), 2);
    EXPECT_EQ(Grid->GetFilterEndRow(), -1);
    ASSERT_TRUE(Grid->Sort(0, false));
    EXPECT_EQ(Texts(0), W({"a", "b", "c"}));
}

// The timesheet with an entry inserted inside its range: a sort orders all nine entries
// above the total, and a grouping puts every one of them inside a group, the grand total
// summing all their pays; taking the grouping away gives the ranges back.
TEST_F(SortRangesTest, AnEntryInsertedInsideTheRangeIsSortedAndGrouped) {
    for (bool group : {false, true}) {
        const char* name = group ? "group" : "sort";
        Grid->SetRows(0);
        Timesheet();
        Grid->Columns(3)->SetFormulaType(ftSum);
        Grid->SetSortBeginRow(1);
        Grid->SetSortEndRow(8);
        Grid->SetFilterBeginRow(1);
        Grid->SetFilterEndRow(8);
        Grid->InsertRow(3, 1, true);
        Grid->Cells(3, 0)->SetText(u"Chen");
        Grid->Cells(3, 1)->SetText(u"Mon");
        Grid->Cells(3, 2)->SetText(u"3");
        Grid->Cells(3, 3)->SetText(u"300");
        const double all = 800 + 600 + 300 + 700 + 800 + 500 + 800 + 400 + 600;
        ASSERT_EQ(Grid->Cells(10, 3)->GetText(), u"=SUM(D2:D10)");
        ASSERT_DOUBLE_EQ(Pay(10), all);
        if (!group) {
            ASSERT_TRUE(Grid->Sort(3, true));
            std::vector<double> pays;
            for (Integer r = 1; r <= 9; ++r) pays.push_back(Pay(r));
            EXPECT_EQ(pays, (std::vector<double>{300, 400, 500, 600, 600, 700, 800, 800, 800}));
            EXPECT_EQ(RowOf(u"Total"), 10);
            EXPECT_DOUBLE_EQ(Pay(10), all);
            continue;
        }
        ASSERT_TRUE(Grid->Group(u"0", 3, true)) << name;
        Grid->ExpandAllNode();
        Integer grand = -1, entries = 0, firstHeader = -1;
        for (Integer r = 0; r < Grid->GetRows(); ++r) {
            const Integer type = Grid->GetRowInfo(r)->RowType;
            if (type == 1 && firstHeader < 0) firstHeader = r;
            if (type == 3) grand = r;
            const WideString text = Grid->GetCellText(r, 1);
            if (type != 0 || r == 0 || Grid->GetCellText(r, 0) == u"Total" || text.empty()) continue;
            ++entries;
            // Every entry stands between the first group header and the grand total.
            EXPECT_GT(r, firstHeader) << WideToUtf8(Grid->GetCellText(r, 0));
            EXPECT_TRUE(grand < 0) << WideToUtf8(Grid->GetCellText(r, 0)) << " below the grand total";
        }
        EXPECT_EQ(entries, 9);
        ASSERT_GE(grand, 0);
        EXPECT_DOUBLE_EQ(Pay(grand), all);
        EXPECT_EQ(RowOf(u"Total"), grand + 1);
        EXPECT_DOUBLE_EQ(Pay(grand + 1), all);
        EXPECT_EQ(Grid->GetSortEndRow(), grand);
        EXPECT_EQ(Grid->GetFilterEndRow(), grand);
        EXPECT_TRUE(SheetIsSound(Grid));
        Grid->CancelGroup();
        EXPECT_EQ(Grid->GetRows(), 12);
        EXPECT_EQ(Grid->GetSortBeginRow(), 1);
        EXPECT_EQ(Grid->GetSortEndRow(), 9);
        EXPECT_EQ(Grid->GetFilterBeginRow(), 1);
        EXPECT_EQ(Grid->GetFilterEndRow(), 9);
        EXPECT_EQ(RowOf(u"Total"), 10);
    }
}

// The filter tests the entry inserted inside its range.
TEST_F(SortRangesTest, TheFilterTestsAnEntryInsertedInsideItsRange) {
    Timesheet();
    Grid->SetFilterBeginRow(1);
    Grid->SetFilterEndRow(8);
    Grid->InsertRow(5, 1, true);
    Grid->Cells(5, 0)->SetText(u"Chen");
    Grid->Columns(0)->SetCustomFilter(fcEquals, u"Lee", false);
    Grid->Columns(0)->FilterType = ftCustom;
    Grid->DoFilter();
    EXPECT_EQ(VisibleRows(), (std::vector<Integer>{0, 2, 4, 8, 10, 11}));
}

// A grid file keeps the sort range as it stands when it is saved.
TEST_F(SortRangesTest, AGridFileKeepsTheSortRangeAsItStands) {
    Timesheet();
    Grid->SetSortBeginRow(1);
    Grid->SetSortEndRow(8);
    Grid->InsertRow(0, 1, true);
    Grid->InsertRow(4, 1, true);
    EXPECT_EQ(SaveLoadFault(Grid, false), "");
    EXPECT_EQ(Grid->GetSortBeginRow(), 2);
    EXPECT_EQ(Grid->GetSortEndRow(), 10);
}

}  // namespace
