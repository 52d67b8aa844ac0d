// Moving columns and rows: the cells and column objects, the formulas rewritten to follow
// the moved cells, refusals, the sort mark, the events, and merged areas cut.
#include "columns/ColumnsFixture.h"

#include <utility>

#include "grid/SheetInvariants.h"
#include "platform/rtl/NumberText.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

using MoveTest = ColumnsTest;

TEST_F(MoveTest, ColumnsMoveWithTheirCellsAndObjects) {
    Sheet(2, 4);
    for (Integer c = 0; c < 4; ++c) Grid->Cells(0, c)->SetText(WideString(1, char16_t(u'A' + c)));
    TRyxColumn* a = Grid->Columns(0);
    Grid->SetColWidth(0, 33);
    ASSERT_TRUE(Grid->MoveCol(0, 1, 2));
    std::vector<WideString> row;
    for (Integer c = 0; c < 4; ++c) row.push_back(Grid->GetCellText(0, c));
    EXPECT_EQ(row, W({"B", "C", "A", "D"}));
    EXPECT_EQ(Grid->Columns(2), a);
    EXPECT_EQ(a->GetIndex(), 2);
    EXPECT_EQ(Grid->GetColWidth(2), 33);
    EXPECT_EQ(Grid->PeekCell(0, 2)->GetCol(), 2);
    // Back to the left: the block lands with its first column at the target.
    ASSERT_TRUE(Grid->MoveCol(2, 1, 0));
    row.clear();
    for (Integer c = 0; c < 4; ++c) row.push_back(Grid->GetCellText(0, c));
    EXPECT_EQ(row, W({"A", "B", "C", "D"}));
    // Two columns at once.
    ASSERT_TRUE(Grid->MoveCol(0, 2, 3));
    row.clear();
    for (Integer c = 0; c < 4; ++c) row.push_back(Grid->GetCellText(0, c));
    EXPECT_EQ(row, W({"C", "D", "A", "B"}));
}

TEST_F(MoveTest, RefusedMovesChangeNothing) {
    Sheet(1, 4);
    Grid->Cells(0, 0)->SetText(u"A");
    struct TCase {
        Integer From, Count, To;
        bool Result;
    };
    const TCase cases[] = {{2, 1, 2, true}, {0, 0, 2, false}, {0, 2, 1, false}, {0, 1, 4, false},
                           {-1, 1, 2, false}, {3, 2, 0, false}, {1, 1, -1, false}};
    for (const TCase& c : cases) {
        EXPECT_EQ(Grid->MoveCol(c.From, c.Count, c.To), c.Result) << c.From << "," << c.Count << "," << c.To;
        EXPECT_EQ(Grid->GetCellText(0, 0), u"A");
        EXPECT_EQ(Grid->MoveRow(c.From, c.Count, c.To), c.Result) << "rows";
    }
}

// References follow the cells they name; "$" references, quoted texts and the other ends
// of a range that would turn inside out stay.
TEST_F(MoveTest, FormulasFollowTheMovedColumns) {
    Sheet(3, 4);
    Column(0, {u"1", u"", u""});
    Grid->Cells(0, 1)->SetText(u"2");
    Grid->Cells(0, 2)->SetText(u"3");
    struct TCase {
        const char16_t* Before;
        const char16_t* After;
    };
    const TCase cases[] = {
        {u"=A1+C1", u"=C1+B1"},
        {u"=SUM(A1:B1)", u"=SUM(A1:A1)"},
        {u"=IF(A1>0,B1,0)", u"=IF(C1>0,A1,0)"},
        {u"=A1&\"A1\"", u"=C1&\"A1\""},
        {u"=\"A1\"", u"=\"A1\""},
        {u"=$A$1", u"=$A$1"},
        {u"=A1 + B1", u"=C1 + A1"},
        {u"=A1<=C1", u"=C1<=B1"},
        {u"=SUM(B1:C1)", u"=SUM(A1:B1)"},
    };
    for (const TCase& c : cases) {
        Sheet(3, 4);
        Grid->Cells(0, 0)->SetText(u"1");
        Grid->Cells(0, 1)->SetText(u"2");
        Grid->Cells(0, 2)->SetText(u"3");
        // Stored as the formula it is, without an evaluation: the engine knows no comparisons.
        TCellInfo* f = Grid->Cells(2, 3);
        f->InternalSetText(c.Before);
        Grid->AddFormulaCell(f);
        ASSERT_TRUE(Grid->MoveCol(0, 1, 2));
        EXPECT_EQ(Grid->GetCellText(2, 3), c.After) << WideToUtf8(c.Before);
    }
    // The value follows too: =A1+C1 was 1 + 3 and is still.
    Sheet(3, 4);
    Grid->Cells(0, 0)->SetText(u"1");
    Grid->Cells(0, 2)->SetText(u"3");
    Grid->Cells(2, 3)->SetText(u"=A1+C1");
    Grid->MoveCol(0, 1, 2);
    EXPECT_EQ(Grid->CellDisplayText(2, 3), u"4");
    Grid->Cells(0, 2)->SetText(u"10");   // the moved A column's cell
    EXPECT_EQ(Grid->CellDisplayText(2, 3), u"13");
}

// A formula that moves onto the cell it names, or two that land naming each other, keep
// their values and stay in the formula list: the texts are rewritten before anything
// recalculates (read with their old texts at the new places they would be circular).
TEST_F(MoveTest, FormulasLandingOnWhatTheyNamedStayListed) {
    struct TSet {
        Integer Row, Col;
        const char16_t* Text;
    };
    struct TCase {
        const char* Name;
        std::vector<TSet> Before;
        bool Cols;
        Integer From, To;
        std::vector<TSet> After;
        std::vector<const char16_t*> Shown;   // what the After cells show
    };
    const TCase cases[] = {
        {"column onto itself", {{0, 1, u"7"}, {0, 0, u"=B1*2"}}, true, 1, 0, {{0, 1, u"=A1*2"}}, {u"14"}},
        {"columns into a cycle", {{0, 1, u"3"}, {1, 1, u"4"}, {0, 0, u"=B2"}, {1, 0, u"=B1"}}, true, 1, 0,
         {{0, 1, u"=A2"}, {1, 1, u"=A1"}}, {u"4", u"3"}},
        {"row onto itself", {{1, 0, u"7"}, {0, 0, u"=A2*2"}}, false, 1, 0, {{1, 0, u"=A1*2"}}, {u"14"}},
        {"rows into a cycle", {{1, 0, u"3"}, {1, 1, u"4"}, {0, 0, u"=B2"}, {0, 1, u"=A2"}}, false, 1, 0,
         {{1, 0, u"=B1"}, {1, 1, u"=A1"}}, {u"4", u"3"}},
    };
    for (const TCase& c : cases) {
        Sheet(3, 3);
        for (const TSet& x : c.Before) Grid->Cells(x.Row, x.Col)->SetText(x.Text);
        const Integer formulas = Grid->GetFormulaCount();
        ASSERT_TRUE(c.Cols ? Grid->MoveCol(c.From, 1, c.To) : Grid->MoveRow(c.From, 1, c.To)) << c.Name;
        for (size_t i = 0; i < c.After.size(); ++i) {
            const TSet& x = c.After[i];
            EXPECT_EQ(Grid->GetCellText(x.Row, x.Col), x.Text) << c.Name;
            EXPECT_EQ(Grid->CellDisplayText(x.Row, x.Col), c.Shown[i]) << c.Name;
        }
        EXPECT_EQ(Grid->GetFormulaCount(), formulas) << c.Name;
        // A full recalculation keeps them too.
        Grid->RefreshFormula();
        EXPECT_EQ(Grid->GetFormulaCount(), formulas) << c.Name;
        EXPECT_EQ(Grid->CellDisplayText(c.After[0].Row, c.After[0].Col), c.Shown[0]) << c.Name;
    }
}

TEST_F(MoveTest, RowsMoveAndTheirFormulasFollow) {
    Sheet(4, 2);
    Column(0, {u"1", u"2", u"3", u"=A1*10"});
    ASSERT_TRUE(Grid->MoveRow(0, 1, 2));
    EXPECT_EQ(Texts(0), W({"2", "3", "1", "=A3*10"}));
    EXPECT_EQ(Grid->CellDisplayText(3, 0), u"10");
    ASSERT_TRUE(Grid->MoveRow(3, 1, 0));
    EXPECT_EQ(Texts(0), W({"=A4*10", "2", "3", "1"}));
    EXPECT_EQ(Grid->PeekCell(3, 0)->GetRow(), 3);
}

TEST_F(MoveTest, TheSortMarkFollowsAColumnAndARowMoveEndsIt) {
    Sheet(3, 3);
    Column(1, {u"2", u"1", u"3"});
    Grid->Sort(1, false);
    Grid->MoveCol(1, 1, 2);
    EXPECT_EQ(Grid->GetSortingColIndex(), 2);
    EXPECT_FALSE(Grid->GetSortingColASC());
    Grid->MoveCol(0, 1, 1);
    EXPECT_EQ(Grid->GetSortingColIndex(), 2);
    Grid->MoveRow(0, 1, 1);
    EXPECT_EQ(Grid->GetSortingColIndex(), -1);
}

TEST_F(MoveTest, EventsReportWhereTheBlockStarted) {
    Sheet(3, 3);
    std::vector<Integer> cols, rows;
    Grid->OnColMoved = [&cols](TObject*, Integer I) { cols.push_back(I); };
    Grid->OnRowMoved = [&rows](TObject*, Integer I) { rows.push_back(I); };
    Grid->MoveCol(2, 1, 0);
    Grid->MoveRow(0, 1, 2);
    Grid->MoveCol(1, 1, 1);   // no move, no event
    EXPECT_EQ(cols, std::vector<Integer>{2});
    EXPECT_EQ(rows, std::vector<Integer>{0});
    Integer to = 1;
    Grid->GetToNewCol(2, 1, to, 0);
    EXPECT_EQ(to, 2);
    Integer from = 2;
    Grid->GetToNewRow(2, 1, from, 0);
    EXPECT_EQ(from, 0);
}

// A merged area the block leaves keeps its other part; one it lands in is cut at the
// landing place.
TEST_F(MoveTest, MergedAreasAreCutWhereTheBlockLeavesAndLands) {
    Sheet(2, 5);
    Grid->MergeCells(0, 0, 0, 2);   // A1:C1
    Grid->Cells(0, 0)->SetText(u"merged");
    ASSERT_TRUE(Grid->MoveCol(1, 1, 4));
    // The area lost its moved column: it spans A1:B1 now, and the moved part stands alone.
    EXPECT_EQ(Grid->PeekCell(0, 0)->GetCols(), 2);
    EXPECT_EQ(Grid->GetCellText(0, 0), u"merged");
    TCellInfo* moved = Grid->PeekCell(0, 4);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->GetNeedDraw());
    EXPECT_EQ(Grid->GetMergeCount(), 1);

    // A column dropped inside an area B1:D1 cuts it where the column lands.
    Sheet(2, 5);
    Grid->MergeCells(0, 1, 0, 3);
    ASSERT_TRUE(Grid->MoveCol(0, 1, 2));
    for (Integer c = 0; c < 5; ++c)
        if (TCellInfo* cell = Grid->PeekCell(0, c); cell && !cell->GetNeedDraw()) {
            EXPECT_TRUE(Grid->PeekCell(cell->GetMergeRow(), cell->GetMergeCol())) << c;
        }
}

// A block that lands inside a merged area cuts it there, moving either way and as rows or
// columns: no cell that showed before the move is covered after it, and each part keeps the
// lines that stand side by side. An area the block stays inside keeps its master's part.
TEST_F(MoveTest, ABlockLandingInsideAnAreaCutsItThere) {
    struct TCase {
        Integer First, Last;   // the merged lines
        Integer From, Count, To;
        std::vector<std::pair<Integer, Integer>> Areas;   // first line and span after the move
    };
    const TCase cases[] = {
        {1, 3, 0, 1, 2, {{0, 2}}},                  // lands inside from before it
        {0, 2, 3, 1, 1, {{2, 2}}},                  // lands inside from after it
        {0, 4, 1, 1, 3, {{0, 3}}},                  // leaves the area and lands in it again
        {0, 5, 1, 2, 3, {{0, 2}, {2, 2}, {4, 2}}},  // a block of two inside an area of all lines
        {2, 4, 0, 2, 3, {{0, 2}}},                  // a block of two landing inside
        {0, 2, 1, 1, 4, {{0, 2}}},                  // leaves only
    };
    for (bool rows : {false, true}) {
        for (const TCase& c : cases) {
            const std::string what = (rows ? "rows " : "cols ") + std::to_string(c.First) + ".." +
                                     std::to_string(c.Last) + " move " + std::to_string(c.From) + "," +
                                     std::to_string(c.Count) + "," + std::to_string(c.To);
            Grid->SetRows(0);
            Sheet(rows ? 6 : 2, rows ? 2 : 6);
            auto at = [&](Integer Line) { return rows ? Grid->Cells(Line, 0) : Grid->Cells(0, Line); };
            for (Integer k = 0; k < 6; ++k) at(k)->SetText(u"L" + IntToStr(k));
            if (rows) Grid->MergeCells(c.First, 0, c.Last, 0);
            else Grid->MergeCells(0, c.First, 0, c.Last);
            std::vector<TCellInfo*> shown;
            for (Integer k = 0; k < 6; ++k)
                if (at(k)->GetNeedDraw()) shown.push_back(at(k));
            ASSERT_TRUE(rows ? Grid->MoveRow(c.From, c.Count, c.To) : Grid->MoveCol(c.From, c.Count, c.To)) << what;
            EXPECT_TRUE(SheetIsSound(Grid)) << what;
            for (TCellInfo* cell : shown) EXPECT_TRUE(cell->GetNeedDraw()) << what << ": " << WideToUtf8(cell->GetText());
            std::vector<std::pair<Integer, Integer>> areas;
            for (Integer k = 0; k < 6; ++k)
                if (const Integer span = rows ? at(k)->GetRows() : at(k)->GetCols(); span > 1 && at(k)->GetNeedDraw())
                    areas.emplace_back(k, span);
            EXPECT_EQ(areas, c.Areas) << what;
        }
    }
}

}  // namespace
