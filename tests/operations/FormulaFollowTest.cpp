// What rearranging rows does to formulas: sorting, grouping, regrouping and taking the
// grouping away leave every formula reading the cells it read, at their new places, and
// totals over the rearranged rows keep covering them.
#include "columns/ColumnsFixture.h"

#include <functional>
#include <string>

#include "cells/CellInfo.h"
#include "cells/CellReference.h"
#include "cells/FormulaErrors.h"
#include "cells/RyxConsts.h"
#include "columns/RyxColumn.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class FormulaFollowTest : public ColumnsTest {
protected:
    void Row(Integer R, std::initializer_list<WideString> Texts) {
        Integer c = 0;
        for (const WideString& t : Texts) Grid->Cells(R, c++)->SetText(t);
    }
    Variant Value(Integer R, Integer C) { return Grid->Cells(R, C)->GetFormulaValue(); }
    double Number(Integer R, Integer C) { return Value(R, C).AsDouble(); }
    double Typed(Integer R, Integer C) { return StrToFloat(Grid->GetCellText(R, C)); }
    WideString Text(Integer R, Integer C) { return Grid->Cells(R, C)->GetText(); }
    static WideString N(Integer R) { return IntToStr(R + 1); }

    // A timesheet as a user types it: titles, a line per entry with its pay, the totals below
    // and Spare empty rows under them; the sort range is the entries.
    void Timesheet(std::initializer_list<std::initializer_list<WideString>> Entries, Integer Spare) {
        const Integer n = Integer(Entries.size());
        Sheet(n + 2 + Spare, 4);
        Row(0, {u"Name", u"Hours", u"Rate", u"Pay"});
        Integer r = 1;
        for (const auto& e : Entries) {
            Row(r, e);
            Grid->Cells(r, 3)->SetText(u"=B" + N(r) + u"*C" + N(r));
            ++r;
        }
        Row(r, {u"Total", u"=SUM(B2:B" + N(n) + u")", u"", u"=SUM(D2:D" + N(n) + u")"});
        Grid->SetSortBeginRow(1);
        Grid->SetSortEndRow(n);
    }
    // Every entry's pay is its own hours by its own rate, read from its own row; Count entries.
    void ExpectOwnPays(const std::string& Where, Integer Count) {
        Integer seen = 0;
        for (Integer r = 1; r < Grid->GetRows(); ++r) {
            const WideString name = Text(r, 0);
            if (Grid->GetRowInfo(r)->RowType != 0 || name.empty() || name == u"Total" || IsFormulaText(name)) continue;
            ++seen;
            EXPECT_EQ(Text(r, 3), u"=B" + N(r) + u"*C" + N(r)) << Where << " row " << r;
            EXPECT_DOUBLE_EQ(Number(r, 3), Typed(r, 1) * Typed(r, 2)) << Where << " row " << r;
        }
        EXPECT_EQ(seen, Count) << Where;
    }
    Integer RowOf(const WideString& Name) {
        for (Integer r = 0; r < Grid->GetRows(); ++r)
            if (Grid->GetRowInfo(r)->RowType == 0 && Text(r, 0) == Name) return r;
        return -1;
    }
};

// Name/Hours/Rate/Pay, sorted by each column both ways: every pay line reads its own row, the
// totals keep covering the entries, and a formula elsewhere reading a moved cell reads it at
// its new place.
TEST_F(FormulaFollowTest, SortedRowsKeepTheirOwnFormulas) {
    const struct {
        Integer Col;
        bool Asc;
    } sorts[] = {{1, true}, {1, false}, {0, false}, {2, true}, {3, false}};
    for (const auto& s : sorts) {
        Timesheet({{u"a", u"3", u"10"}, {u"b", u"1", u"20"}, {u"c", u"2.5", u"12"}}, 1);
        Grid->Cells(5, 0)->SetText(u"=D2");   // a's pay
        ASSERT_TRUE(Grid->Sort(s.Col, s.Asc));
        const std::string where = "sort " + std::to_string(s.Col) + (s.Asc ? " asc" : " desc");
        ExpectOwnPays(where, 3);
        EXPECT_EQ(Text(4, 1), u"=SUM(B2:B4)") << where;
        EXPECT_DOUBLE_EQ(Number(4, 1), 6.5) << where;
        EXPECT_DOUBLE_EQ(Number(4, 3), 30 + 20 + 30) << where;
        EXPECT_EQ(Text(5, 0), u"=D" + N(RowOf(u"a"))) << where;
        EXPECT_DOUBLE_EQ(Number(5, 0), 30) << where;
    }
}

// A pay column ranks rows by the pay each formula shows, never by its formula text: sorted
// both ways, filtered by Top 10 and by custom conditions, and grouped by pay. The pays 30,
// 100, 30 and 9 stand in another order than the texts "=B2*C2" ... "=B5*C5".
TEST_F(FormulaFollowTest, APayColumnRanksRowsByTheFigureEachFormulaShows) {
    auto ledger = [&] {
        // The rows an earlier case filtered out come back first.
        if (Grid->GetCols() > 3) {
            Grid->Columns(3)->FilterType = ftAll;
            Grid->DoFilter();
        }
        Timesheet({{u"a", u"3", u"10"}, {u"b", u"1", u"100"}, {u"c", u"2.5", u"12"}, {u"d", u"9", u"1"}}, 0);
        Grid->SetFilterBeginRow(1);
        Grid->SetFilterEndRow(4);
    };
    auto names = [&](bool VisibleOnly) {
        WideString s;
        for (Integer r = 1; r < Grid->GetRows(); ++r)
            if (Grid->GetRowInfo(r)->RowType == 0 && (!VisibleOnly || Grid->GetRowInfo(r)->Visible) &&
                Text(r, 0) != u"Total")
                s += Text(r, 0);
        return s;
    };
    const struct {
        bool Asc;
        const char16_t* Names;
    } sorts[] = {{true, u"dacb"}, {false, u"bacd"}};
    for (const auto& s : sorts) {
        ledger();
        ASSERT_TRUE(Grid->Sort(3, s.Asc));
        const std::string where = s.Asc ? "pay ascending" : "pay descending";
        EXPECT_EQ(names(false), s.Names) << where;
        ExpectOwnPays(where, 4);
        EXPECT_DOUBLE_EQ(Number(5, 3), 169) << where;
    }
    const struct {
        const char* Name;
        std::function<void(TRyxColumn*)> Set;
        const char16_t* Kept;
    } filters[] = {
        {"top 2", [](TRyxColumn* C) { C->FilterType = ftTop10; C->SetTop10Filter(true, 2, true); }, u"abc"},
        {"bottom 1", [](TRyxColumn* C) { C->FilterType = ftTop10; C->SetTop10Filter(false, 1, true); }, u"d"},
        {"greater than 20", [](TRyxColumn* C) { C->FilterType = ftCustom; C->SetCustomFilter(fcIsGreaterThan, u"20", true); }, u"abc"},
        {"less than 20", [](TRyxColumn* C) { C->FilterType = ftCustom; C->SetCustomFilter(fcIsLessThan, u"20", true); }, u"d"},
        {"equal to 30", [](TRyxColumn* C) { C->FilterType = ftCustom; C->SetCustomFilter(fcEquals, u"30", true); }, u"ac"},
    };
    for (const auto& f : filters) {
        ledger();
        f.Set(Grid->Columns(3));
        Grid->DoFilter();
        EXPECT_EQ(names(true), f.Kept) << f.Name;
    }
    // Grouped by pay: 9, then the two of 30 in their order, then 100, each under a header
    // showing its pay. The key column moves to the front: Pay, Name, Hours, Rate.
    ledger();
    ASSERT_TRUE(Grid->Group(u"3", -1, true));
    WideString grouped, headers;
    for (Integer r = 1; r < Grid->GetRows(); ++r) {
        const Integer type = Grid->GetRowInfo(r)->RowType;
        if (type == 1) headers += Grid->CellDisplayText(r, 0) + u" ";
        if (type != 0 || Text(r, 1).empty() || Text(r, 1) == u"Total") continue;
        grouped += Text(r, 1);
        EXPECT_EQ(Text(r, 0), u"=C" + N(r) + u"*D" + N(r)) << "row " << r;
        EXPECT_DOUBLE_EQ(Number(r, 0), Typed(r, 2) * Typed(r, 3)) << "row " << r;
    }
    EXPECT_EQ(grouped, u"dacb");
    EXPECT_EQ(headers, u"9 30 100 ");
}

// Kind/Amount x 1, y 2, x 4 with a total below: grouping inserts group rows inside the
// range, which grows over them; group rows never count, so the total is the grid's own
// grand total, whatever footers the grouping has.
TEST_F(FormulaFollowTest, ATotalOverGroupedRowsIsTheGrandTotal) {
    const struct {
        const char16_t* Keys;
        bool GrandTotal;
    } cases[] = {{u"0", true}, {u"0:DESC", true}, {u"0:ASC:False", true}, {u"0", false}};
    for (const auto& c : cases) {
        Sheet(5, 2);
        Row(0, {u"Kind", u"Amount"});
        Row(1, {u"x", u"1"});
        Row(2, {u"y", u"2"});
        Row(3, {u"x", u"4"});
        Row(4, {u"Total", u"=SUM(B2:B4)"});
        Grid->Columns(1)->SetFormulaType(ftSum);
        Grid->SetShowGroupFooter(c.GrandTotal);
        Grid->SetSortBeginRow(1);
        Grid->SetSortEndRow(3);
        const std::string where = WideToUtf8(c.Keys) + (c.GrandTotal ? " with grand total" : "");
        ASSERT_TRUE(Grid->Group(c.Keys, -1, true)) << where;
        const Integer total = Grid->GetRows() - 1;
        ASSERT_EQ(Text(total, 0), u"Total") << where;
        EXPECT_DOUBLE_EQ(Number(total, 1), 7) << where << " " << WideToUtf8(Text(total, 1));
        if (c.GrandTotal) {
            const Integer grand = total - 1;
            ASSERT_EQ(Grid->GetRowInfo(grand)->RowType, 3) << where;
            EXPECT_DOUBLE_EQ(Number(grand, 1), 7) << where;
        }
        // Opening and closing groups changes nothing a formula reads.
        Grid->ExpandAllNode();
        EXPECT_DOUBLE_EQ(Number(total, 1), 7) << where;
        Grid->CloseAllNode();
        EXPECT_DOUBLE_EQ(Number(total, 1), 7) << where;
        // Without the group rows the range closes up on the entries again.
        Grid->CancelGroup();
        EXPECT_EQ(Text(4, 1), u"=SUM(B2:B4)") << where;
        EXPECT_DOUBLE_EQ(Number(4, 1), 7) << where;
    }
}

// The timesheet grouped by name with footers and a grand total, sorted again while grouped,
// and the grouping taken away: every pay line reads its own row, each footer sums its group,
// the total equals the grand total, and formulas reading a group's footer or the grand total
// follow them to their new places.
TEST_F(FormulaFollowTest, GroupedTimesheetKeepsEveryPayAndTotal) {
    Timesheet({{u"bo", u"8", u"12.5"},
               {u"al", u"7.5", u"20"},
               {u"bo", u"4", u"12.5"},
               {u"cy", u"6", u"15"},
               {u"al", u"2", u"20"},
               {u"cy", u"3.25", u"15"}},
              2);
    const double pays = 100 + 150 + 50 + 90 + 40 + 48.75;
    Grid->Columns(3)->SetFormulaType(ftSum);
    ASSERT_TRUE(Grid->Group(u"0", -1, true));
    // al, bo, cy: a header, two entries and a footer each, then the grand total.
    const Integer total = Grid->GetRows() - 3, grand = total - 1;
    ASSERT_EQ(Grid->GetRowInfo(grand)->RowType, 3);
    ExpectOwnPays("grouped", 6);
    EXPECT_DOUBLE_EQ(Number(grand, 3), pays);
    EXPECT_DOUBLE_EQ(Number(total, 3), pays);
    EXPECT_DOUBLE_EQ(Number(total, 1), 30.75);
    // Footers: al (150 + 40) first.
    EXPECT_EQ(Grid->GetRowInfo(4)->RowType, 2);
    EXPECT_DOUBLE_EQ(Number(4, 3), 190);
    Grid->Cells(total + 1, 3)->SetText(u"=D" + N(grand) + u"*0.1");   // tax on the grand total
    Grid->Cells(total + 2, 3)->SetText(u"=D5");                       // al's subtotal
    // A second sort of a grouped grid groups again, al last now: the formulas naming group
    // rows name the same group's rows.
    ASSERT_TRUE(Grid->Sort(0, false));
    ExpectOwnPays("regrouped", 6);
    EXPECT_DOUBLE_EQ(Number(total, 3), pays);
    EXPECT_EQ(Text(total + 1, 3), u"=D" + N(grand) + u"*0.1");
    ASSERT_EQ(Grid->GetRowInfo(12)->RowType, 2);
    EXPECT_DOUBLE_EQ(Number(12, 3), 190);
    EXPECT_EQ(Text(total + 2, 3), u"=D13");
    // Without the grouping the entries close up; what read group rows fails visibly.
    Grid->CancelGroup();
    ExpectOwnPays("cancelled", 6);
    EXPECT_EQ(Text(7, 3), u"=SUM(D2:D7)");
    EXPECT_DOUBLE_EQ(Number(7, 3), pays);
    EXPECT_EQ(Text(8, 3), u"=#REF!*0.1");
    EXPECT_EQ(FormulaErrorOf(Value(8, 3)), fekReference);
    EXPECT_EQ(FormulaErrorOf(Value(9, 3)), fekReference);
}

}  // namespace
