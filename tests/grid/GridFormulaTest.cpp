// Formulas in the grid: evaluation of references, ranges and "Above", circular references,
// the dependency table and propagation, full passes, the update bracket and the rewrite of
// references when rows and columns are inserted or deleted.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "grid/GridFixture.h"

#include "cells/CellReference.h"
#include "cells/FatExpression.h"
#include "cells/FormulaErrors.h"
#include "cells/NameList.h"
#include "cells/RyxConsts.h"
#include "grid/FormulaEngine.h"
#include "grid/GridFormulas.h"
#include "grid/GridFormulaSteps.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class TFormulaProbe : public TRyxGrid {
public:
    using TRyxGrid::TRyxGrid;
    TFormulaEngine* GetFormulaEngine() const { return FFormulas.get(); }
};

// A headless 10 x 5 grid; formulas may call TICK(n), which records n when it is calculated
// and adds nothing.
class FormulaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        Grid = new TFormulaProbe(Form);
        Grid->SetParent(Form);
        Form->Show();
        headless::Pump();
        Grid->SetCols(5);
        Grid->SetRows(10);
        Grid->OnEvaluate = [this](TObject*, const WideString& Name, const TVariantArray& Args, Integer,
                                  Variant& Value, bool& Done) {
            if (Name != u"TICK" || Args.empty()) return;
            Ticks.push_back(Args[0].AsInteger());
            Value = 0;
            Done = true;
        };
    }
    void TearDown() override {
        delete Form;
        Form = nullptr;
        headless::Pump();
    }
    TCellInfo* Cell(Integer R, Integer C) { return Grid->Cells(R, C); }
    void Set(Integer R, Integer C, const char16_t* Text) { Cell(R, C)->SetText(Text); }
    Variant Value(Integer R, Integer C) { return Cell(R, C)->GetFormulaValue(); }
    double Number(Integer R, Integer C) { return Value(R, C).AsDouble(); }
    // Dependants recorded under a position, as (row, col) pairs, oldest first.
    std::vector<std::pair<Integer, Integer>> Dependants(Integer R, Integer C) {
        std::vector<TFormulaRef> list;
        Grid->GetFormulaEngine()->GetDependants(R, C, list);
        std::vector<std::pair<Integer, Integer>> out;
        for (const TFormulaRef& d : list) out.emplace_back(d.Row, d.Col);
        return out;
    }
    // The lists are sound: no evaluation or propagation is left in progress, nothing is
    // marked as recalculated, and every listed formula cell is a formula, once.
    void ExpectSoundLists() {
        EXPECT_TRUE(Grid->GetFormulaEngine()->Idle());
        std::vector<TCellInfo*> cells;
        Grid->GetFormulaEngine()->GetFormulaCells(cells);
        EXPECT_EQ(static_cast<Integer>(cells.size()), Grid->GetFormulaCount());
        std::set<void*> seen;
        for (TCellInfo* c : cells) {
            ASSERT_NE(c, nullptr);
            ASSERT_TRUE(IsFormulaText(c->GetText()));
            ASSERT_TRUE(seen.insert(c).second);
        }
    }

    TForm* Form = nullptr;
    TFormulaProbe* Grid = nullptr;
    std::vector<Integer> Ticks;
};

}  // namespace

TEST_F(FormulaTest, ReferencesRangesAndNumbers) {
    Set(0, 0, u"1");
    Set(1, 0, u"2");
    Set(2, 0, u"3");
    struct Case {
        const char16_t* Formula;
        double Value;
    } cases[] = {
        {u"=SUM(A1:A3)", 6},      {u"=A1+A2*A3", 7},       {u"=a1+1", 2},
        {u"=SUM(A3:A1)", 6},      {u"=SUM(A1:A2:A3)", 6},  {u"=SUM( A1 , A2 )", 3},
        {u"=MAX(A1:A3)*2", 6},    {u"=SUM(A1, A2:A3)", 6}, {u"=SUM( A1:A3 )", 6},
        // Empty arguments count nothing, as in spreadsheets.
        {u"=SUM(A1,,)", 1},       {u"=SUM(A1, ,A3)", 4},
        // An exponent's sign belongs to the number; a minus after its digits subtracts.
        {u"=1E-3*2", 0.002},      {u"=2.5E-2+1", 1.025},   {u"=1E3-2", 998},
        {u"=1E-3-1", -0.999},     {u"=1.5E+3", 1500},      {u"=2e-1*A3", 0.6},
    };
    for (const Case& c : cases) {
        Set(0, 3, c.Formula);
        EXPECT_DOUBLE_EQ(Number(0, 3), c.Value) << WideToUtf8(c.Formula);
        EXPECT_TRUE(Cell(0, 3)->GetIsNumber());
    }
    Set(0, 0, u"-2");
    Set(0, 3, u"=10-A1");
    EXPECT_DOUBLE_EQ(Number(0, 3), 12);
    Set(0, 0, u"1,234.5");
    Set(0, 3, u"=A1*2");
    EXPECT_DOUBLE_EQ(Number(0, 3), 2469);
}

// A sheet of formulas makes no attribute record per cell: each formula cell answers its value,
// number mark and shown text without one, is saved as a cell with its own values (so that the
// value comes back with the file), and reads back the same.
TEST_F(FormulaTest, FormulaCellsKeepTheirValuesWithoutAttributeRecords) {
    Set(0, 0, u"2");
    Set(1, 0, u"=A1*3");
    Set(2, 0, u"=A2/4");
    Set(3, 0, u"=\"x\"&A1");
    struct TCase {
        Integer Row;
        Variant Value;
        bool Number;
        const char16_t* Shown;
    } cases[] = {{1, Variant(6.0), true, u"6"}, {2, Variant(1.5), true, u"1.5"}, {3, Variant(u"x2"), false, u"x2"}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Row);
        TCellInfo* c = Cell(k.Row, 0);
        EXPECT_EQ(c->GetData(), nullptr);
        EXPECT_EQ(c->GetFormulaValue().AsWideString(), k.Value.AsWideString());
        EXPECT_EQ(c->GetIsNumber(), k.Number);
        EXPECT_EQ(c->GetDisplayText(), k.Shown);
        EXPECT_TRUE(Grid->CellChanged(c, k.Row, 0));
        TMemoryStream s;
        c->SaveToStream(&s);
        ASSERT_EQ(std::string(static_cast<const char*>(s.GetMemory()), 4), "Cell");
        // Read back with nothing recalculated: the values are the file's.
        const TRyxGridOptions o = Grid->GetOptions();
        Grid->SetOptions(o - TRyxGridOptions{agoAutoCalFormula});
        Grid->BeginUpdate();
        TCellInfo* copy = Cell(k.Row, 2);
        copy->InternalLoadFromStream2(&s, false);
        EXPECT_EQ(copy->GetFormulaValue().AsDouble(), k.Number ? k.Value.AsDouble() : 0.0);
        EXPECT_EQ(copy->GetIsNumber(), k.Number);
        Grid->EndUpdate();
        Grid->SetOptions(o);
    }
    // The value follows a change of the cell it reads, still without a record.
    Set(0, 0, u"4");
    EXPECT_EQ(Value(1, 0), Variant(12.0));
    EXPECT_EQ(Value(2, 0), Variant(3.0));
    EXPECT_EQ(Cell(1, 0)->GetData(), nullptr);
}

TEST_F(FormulaTest, EmptyCellsAndTexts) {
    Set(0, 0, u"5");
    Set(0, 3, u"=A1+A2");
    EXPECT_DOUBLE_EQ(Number(0, 3), 5);
    // Texts among the references are handed over as literals; "&" joins them.
    Set(2, 0, u"abc");
    Set(3, 0, u"def");
    Set(0, 3, u"=A3&A4");
    EXPECT_TRUE(TCustomRyxGrid::IsStringValue(Value(0, 3)));
    EXPECT_EQ(Value(0, 3).AsWideString(), u"abcdef");
    EXPECT_FALSE(Cell(0, 3)->GetIsNumber());
    // A number plus a text is the formula component's error: the entry reports it.
    EXPECT_THROW(Set(0, 3, u"=A1+A2+A3"), Exception);
    EXPECT_EQ(Grid->CellDisplayText(0, 3), u"#VALUE!");
    // An error met while the dependants of a change are recalculated shows in the dependant.
    Set(1, 0, u"2");
    Set(0, 3, u"=1/A2");
    EXPECT_DOUBLE_EQ(Number(0, 3), 0.5);
    EXPECT_NO_THROW(Set(1, 0, u"0"));
    EXPECT_EQ(Grid->CellDisplayText(0, 3), u"#DIV/0!");
    Set(0, 3, u"0");
    Set(1, 0, u"");
    // A text with a colon inside a range is a text like any other.
    Set(2, 0, u"12:30");
    Set(0, 3, u"=SUM(A1:A3)");
    EXPECT_DOUBLE_EQ(Number(0, 3), 5);
    // An empty range leaves an empty call, which counts as 0.
    Grid->SetRowHeight(1, 0);
    Set(1, 1, u"=SUM(A2:A2)");
    EXPECT_EQ(Value(1, 1), Variant(0));
}

TEST_F(FormulaTest, AboveSumsTheBodyOfTheColumn) {
    Grid->SetTitleRows(1);
    Set(0, 0, u"100");  // title row: left out
    for (Integer r = 1; r <= 4; ++r) Set(r, 0, std::u16string(1, char16_t(u'0' + r)).c_str());
    Set(5, 0, u"=SUM(Above)");
    EXPECT_DOUBLE_EQ(Number(5, 0), 10);
    Set(5, 0, u"=sum(above)*2");
    EXPECT_DOUBLE_EQ(Number(5, 0), 20);
    Set(5, 0, u"=SUM( Above )");  // blanks around the range it becomes are outside it
    EXPECT_DOUBLE_EQ(Number(5, 0), 10);
    // In the first row the keyword is 0; followed by an operator it is no keyword at all.
    Set(0, 1, u"=SUM(Above)");
    EXPECT_DOUBLE_EQ(Number(0, 1), 0);
    Set(5, 1, u"=Above+1");
    EXPECT_DOUBLE_EQ(Number(5, 1), 1);
    // Without title rows the range starts at the first row.
    Grid->SetTitleRows(0);
    Set(5, 0, u"=SUM(Above)");
    EXPECT_DOUBLE_EQ(Number(5, 0), 110);
}

TEST_F(FormulaTest, HiddenRowsAndColumnsAreLeftOutUnlessAsked) {
    for (Integer r = 0; r < 3; ++r) Set(r, 0, u"1");
    Set(0, 1, u"7");
    Grid->SetRowHeight(1, 0);
    Set(5, 0, u"=SUM(A1:A3)");
    EXPECT_DOUBLE_EQ(Number(5, 0), 2);
    Set(5, 2, u"=A2+B1");
    EXPECT_DOUBLE_EQ(Number(5, 2), 7);
    Grid->SetColWidth(1, 0);
    Set(5, 2, u"=A1+B1");
    EXPECT_DOUBLE_EQ(Number(5, 2), 1);
    Grid->SetIncludeHiddenData(true);
    Grid->RefreshFormula();
    EXPECT_DOUBLE_EQ(Number(5, 0), 3);
    EXPECT_DOUBLE_EQ(Number(5, 2), 8);
}

TEST_F(FormulaTest, CircularReferencesFromSetTextReachTheCaller) {
    Set(0, 0, u"=B1");
    EXPECT_EQ(Value(0, 0), Variant(0));
    try {
        Set(0, 1, u"=A1");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetMessage(), u"B1: " + SCircularReference());
    }
    EXPECT_EQ(Cell(0, 1)->GetText(), u"=A1");
    ExpectSoundLists();
    EXPECT_THROW(Set(2, 2, u"=C3+1"), Exception);
    ExpectSoundLists();
    // Breaking the cycle makes both calculable again.
    Set(0, 1, u"4");
    EXPECT_DOUBLE_EQ(Number(0, 0), 4);
}

TEST_F(FormulaTest, CircularReferencesInTheFullPassKeepTheirErrorAndTheirPlace) {
    Grid->BeginUpdate();
    Set(0, 0, u"=B1");
    Set(0, 1, u"=A1");
    Set(0, 2, u"=1+2");
    Grid->EndUpdate();
    EXPECT_EQ(Grid->GetFormulaCount(), 3);
    EXPECT_EQ(Grid->CellDisplayText(0, 0), u"#REF!");
    EXPECT_EQ(Grid->CellDisplayText(0, 1), u"#REF!");
    EXPECT_DOUBLE_EQ(Number(0, 2), 3);
    EXPECT_EQ(Dependants(0, 0).size(), 1u);
    EXPECT_EQ(Dependants(0, 1).size(), 1u);
    ExpectSoundLists();
    // Breaking the circle calculates both again.
    Set(0, 1, u"4");
    EXPECT_DOUBLE_EQ(Number(0, 0), 4);
}

TEST_F(FormulaTest, PropagationRecalculatesEachDependantOnce) {
    Set(0, 0, u"1");
    Set(0, 1, u"=A1*2+TICK(2)");
    Set(0, 2, u"=B1+1+TICK(3)");
    Set(0, 3, u"=SUM(A1:C1)+TICK(4)");
    EXPECT_EQ(Dependants(0, 0), (std::vector<std::pair<Integer, Integer>>{{0, 1}, {0, 3}}));
    EXPECT_EQ(Dependants(0, 1), (std::vector<std::pair<Integer, Integer>>{{0, 2}, {0, 3}}));
    EXPECT_EQ(Dependants(0, 2), (std::vector<std::pair<Integer, Integer>>{{0, 3}}));
    Ticks.clear();
    Set(0, 0, u"5");
    EXPECT_DOUBLE_EQ(Number(0, 1), 10);
    EXPECT_DOUBLE_EQ(Number(0, 2), 11);
    EXPECT_DOUBLE_EQ(Number(0, 3), 26);
    // The dependants of A1 are walked from the last recorded: D1 first, which needs B1 and C1
    // evaluated before it; nothing is calculated twice.
    EXPECT_EQ(Ticks, (std::vector<Integer>{2, 3, 4}));
    ExpectSoundLists();
}

TEST_F(FormulaTest, ReferencedFormulasAreEvaluatedInTheOrderMet) {
    Grid->BeginUpdate();
    Set(0, 2, u"=TICK(3)");
    Set(0, 1, u"=TICK(2)");
    Set(0, 0, u"=B1+C1+TICK(1)");
    Ticks.clear();
    Grid->EndUpdate();
    EXPECT_EQ(Ticks, (std::vector<Integer>{2, 3, 1}));
    // A chain evaluates its links first, each once.
    Grid->BeginUpdate();
    Set(3, 0, u"=A5+1+TICK(4)");
    Set(4, 0, u"=A6+1+TICK(5)");
    Set(5, 0, u"1");
    Grid->EndUpdate();
    Ticks.clear();
    Grid->GetFormulaEngine()->ClearUpdated();
    Cell(3, 0)->EvaluateFormula();
    Grid->GetFormulaEngine()->ClearUpdated();
    EXPECT_DOUBLE_EQ(Number(3, 0), 3);
    EXPECT_EQ(Ticks, (std::vector<Integer>{5, 4}));
}

TEST_F(FormulaTest, AFormulaOnAnEmptyCellFollowsIt) {
    Set(0, 1, u"=A5*2");
    EXPECT_EQ(Dependants(4, 0), (std::vector<std::pair<Integer, Integer>>{{0, 1}}));
    Set(4, 0, u"4");
    EXPECT_DOUBLE_EQ(Number(0, 1), 8);
    // A formula that stops being one leaves the list; its stale record goes on the next change.
    Set(0, 1, u"x");
    EXPECT_EQ(Grid->GetFormulaCount(), 0);
    EXPECT_TRUE(Dependants(4, 0).empty());
}

TEST_F(FormulaTest, UpdateBracketDefersAndAutoCalculationCanBeOff) {
    Set(0, 0, u"2");
    Grid->BeginUpdate();
    Grid->BeginUpdate();
    Set(0, 1, u"=A1*3");
    Set(0, 0, u"4");
    Grid->EndUpdate();
    EXPECT_EQ(Value(0, 1), Variant(0));
    Grid->EndUpdate();
    EXPECT_DOUBLE_EQ(Number(0, 1), 12);

    TRyxGridOptions o = Grid->GetOptions();
    o.Exclude(agoAutoCalFormula);
    Grid->SetOptions(o);
    Grid->BeginUpdate();
    Set(1, 1, u"=A1+1");
    Grid->EndUpdate();
    EXPECT_EQ(Value(1, 1), Variant(0));
    Grid->RefreshFormula();
    EXPECT_DOUBLE_EQ(Number(1, 1), 5);
}

TEST_F(FormulaTest, InsertedAndDeletedRowsRewriteReferences) {
    struct Case {
        const char16_t* Formula;
        bool Insert;  // InsertRow(2, 1), else DeleteRow(Row)
        Integer Row;
        const char16_t* After;
    } cases[] = {
        {u"=A5", true, 2, u"=A6"},
        {u"=A5", false, 2, u"=A4"},
        {u"=A1 +1", true, 0, u"=A2 +1"},          // blanks around a reference keep their places
        {u"=SUM(A1:A3)*B2", true, 1, u"=SUM(A1:A4)*B3"},
        {u"=A3+A4", false, 2, u"=#REF!+A3"},  // the deleted row's reference fails, never reads a neighbour
    };
    for (const Case& c : cases) {
        SetUp();
        Set(1, 4, c.Formula);
        if (c.Insert) Grid->InsertRow(c.Row, 1, false);
        else Grid->DeleteRow(c.Row);
        const Integer row = c.Row <= 1 ? (c.Insert ? 2 : 0) : 1;
        EXPECT_EQ(Cell(row, 4)->GetText(), c.After);
        ExpectSoundLists();
        TearDown();
    }
}

TEST_F(FormulaTest, DeletingTheFirstRowShrinksTheRange) {
    for (Integer r = 0; r < 3; ++r) Set(r, 0, u"1");
    Set(5, 1, u"=SUM(A1:A3)");
    EXPECT_DOUBLE_EQ(Number(5, 1), 3);
    Grid->DeleteRow(0);
    // The range keeps the rows that stay, and nothing above them.
    EXPECT_EQ(Cell(4, 1)->GetText(), u"=SUM(A1:A2)");
    EXPECT_DOUBLE_EQ(Number(4, 1), 2);
    ExpectSoundLists();
}

// Amounts 1 to 4 under a title with a total below and a formula reading one amount, then a
// row inserted or deleted as a user does it: rows inserted inside the range widen it, a
// deleted row shrinks it, and a reference to a deleted cell fails instead of reading
// another.
TEST_F(FormulaTest, RangesGrowAndShrinkWithTheirRows) {
    const struct {
        const char* Name;
        std::function<void(TRyxGrid*)> Change;
        Integer Row;   // where the totals went
        const char16_t* Total;
        double Sum;
        const char16_t* Reader;
        double Read;   // NaN: the reader fails with "#REF!"
    } cases[] = {
        {"insert inside", [](TRyxGrid* G) { G->InsertRow(3, 1, false), G->Cells(3, 0)->SetText(u"10"); }, 7,
         u"=SUM(A2:A6)", 20, u"=A3*10", 20},
        {"insert at the first row", [](TRyxGrid* G) { G->InsertRow(1, 1, false), G->Cells(1, 0)->SetText(u"10"); },
         7, u"=SUM(A3:A6)", 10, u"=A4*10", 20},
        {"insert after the last row", [](TRyxGrid* G) { G->InsertRow(5, 1, false), G->Cells(5, 0)->SetText(u"10"); },
         7, u"=SUM(A2:A5)", 10, u"=A3*10", 20},
        {"delete the first row", [](TRyxGrid* G) { G->DeleteRow(1); }, 5, u"=SUM(A2:A4)", 9, u"=A2*10", 20},
        {"delete the last row", [](TRyxGrid* G) { G->DeleteRow(4); }, 5, u"=SUM(A2:A4)", 6, u"=A3*10", 20},
        {"delete the row read", [](TRyxGrid* G) { G->DeleteRow(2); }, 5, u"=SUM(A2:A4)", 8, u"=#REF!*10", NAN},
    };
    for (const auto& c : cases) {
        SetUp();
        Set(0, 0, u"Amount");
        for (Integer r = 1; r <= 4; ++r) Set(r, 0, IntToStr(r).c_str());
        Set(6, 0, u"=SUM(A2:A5)");
        Set(6, 1, u"=A3*10");
        c.Change(Grid);
        const Integer row = c.Row;
        EXPECT_EQ(Cell(row, 0)->GetText(), c.Total) << c.Name;
        EXPECT_DOUBLE_EQ(Number(row, 0), c.Sum) << c.Name;
        EXPECT_EQ(Cell(row, 1)->GetText(), c.Reader) << c.Name;
        if (std::isnan(c.Read)) EXPECT_EQ(FormulaErrorOf(Value(row, 1)), fekReference) << c.Name;
        else EXPECT_DOUBLE_EQ(Number(row, 1), c.Read) << c.Name;
        ExpectSoundLists();
        TearDown();
    }
}

// The same across columns: amounts in a row with their total to the right.
TEST_F(FormulaTest, RangesAcrossColumnsGrowAndShrinkWithThem) {
    const struct {
        const char* Name;
        std::function<void(TRyxGrid*)> Change;
        Integer Col;
        const char16_t* Total;
        double Sum;
    } cases[] = {
        {"insert inside", [](TRyxGrid* G) { G->InsertCol(1, 1), G->Cells(0, 1)->SetText(u"10"); }, 4, u"=SUM(A1:D1)", 16},
        {"delete the first", [](TRyxGrid* G) { G->DeleteCol(0); }, 2, u"=SUM(A1:B1)", 5},
        {"delete the last", [](TRyxGrid* G) { G->DeleteCol(2); }, 2, u"=SUM(A1:B1)", 3},
        {"delete all", [](TRyxGrid* G) { G->DeleteCol(0), G->DeleteCol(0), G->DeleteCol(0); }, 0, u"=SUM(#REF!)", NAN},
    };
    for (const auto& c : cases) {
        SetUp();
        for (Integer col = 0; col < 3; ++col) Set(0, col, IntToStr(col + 1).c_str());
        Set(0, 3, u"=SUM(A1:C1)");
        c.Change(Grid);
        EXPECT_EQ(Cell(0, c.Col)->GetText(), c.Total) << c.Name;
        if (std::isnan(c.Sum)) EXPECT_EQ(FormulaErrorOf(Value(0, c.Col)), fekReference) << c.Name;
        else EXPECT_DOUBLE_EQ(Number(0, c.Col), c.Sum) << c.Name;
        ExpectSoundLists();
        TearDown();
    }
}

TEST_F(FormulaTest, RewrittenFormulasFollowTheirCells) {
    Set(4, 0, u"2");
    Set(0, 1, u"=A5*10");
    Grid->InsertRow(2, 2, false);
    EXPECT_EQ(Cell(0, 1)->GetText(), u"=A7*10");
    Set(6, 0, u"3");
    EXPECT_DOUBLE_EQ(Number(0, 1), 30);
    Grid->DeleteRow(3);
    EXPECT_EQ(Cell(0, 1)->GetText(), u"=A6*10");
    Set(5, 0, u"4");
    EXPECT_DOUBLE_EQ(Number(0, 1), 40);
    ExpectSoundLists();
}

TEST_F(FormulaTest, ColumnsInsertedAndDeletedRewriteReferences) {
    Set(0, 0, u"1");
    Set(0, 2, u"5");
    Set(3, 3, u"=C1+A1");
    Grid->InsertCol(1, 2);
    EXPECT_EQ(Cell(3, 5)->GetText(), u"=E1+A1");
    Set(0, 4, u"6");
    EXPECT_DOUBLE_EQ(Number(3, 5), 7);
    Grid->DeleteCol(1);
    EXPECT_EQ(Cell(3, 4)->GetText(), u"=D1+A1");
    Grid->DeleteCol(0);
    EXPECT_EQ(Cell(3, 3)->GetText(), u"=C1+#REF!");
    EXPECT_EQ(FormulaErrorOf(Value(3, 3)), fekReference);
    ExpectSoundLists();
}

TEST_F(FormulaTest, FreeExpressionsTakeStoredValues) {
    Set(0, 0, u"1");
    Set(1, 0, u"2");
    Set(2, 0, u"3");
    EXPECT_DOUBLE_EQ(Grid->Evaluate(u"SUM(A1:A3)*2").AsDouble(), 12);
    EXPECT_THROW(Grid->Evaluate(u"SUM(A1:A3"), Exception);
    EXPECT_THROW(Grid->Evaluate(u"\"abc"), Exception);
    Set(0, 0, u"=5");
    Cell(0, 0)->SetFormulaValue(Variant(9));  // stale on purpose
    EXPECT_DOUBLE_EQ(Grid->Evaluate(u"SUM(A1:A3)").AsDouble(), 14);
}

TEST_F(FormulaTest, NamesAreLookedUpWithoutCaseAndNotInFormulas) {
    Cell(0, 0)->SetName(u"Total");
    Set(0, 0, u"3");
    EXPECT_EQ(Grid->CellByName(u"total"), Cell(0, 0));
    EXPECT_EQ(Grid->CellByName(u"nothing"), nullptr);
    Set(0, 1, u"=Total*2");
    EXPECT_DOUBLE_EQ(Number(0, 1), 0);
    EXPECT_EQ(Grid->ColToText(27), u"AB");
    EXPECT_EQ(Grid->TextToCol(u"aa"), 26);
    EXPECT_TRUE(TCustomRyxGrid::IsFormulaText(u"=1"));
    EXPECT_EQ(IncFormulaRow(Grid, u"=SUM(A1:A3)*B2", 2), u"=SUM(A3:A5)*B4");
}

TEST_F(FormulaTest, CorruptFormulasGiveZeroOrAClearErrorAndKeepTheListsSound) {
    const char16_t* texts[] = {
        u"=SUM(A1:",      u"=SUM(:)",         u"=(((",            u"=1+",
        u"=A1:B",         u"=SUM(A1:A3",      u"=\"",             u"=SUM(A0:A2)",
        u"=SUM(A1:A999999999)", u"=A99999999999", u"=ZZZZZZZZZZZZ1", u"=1/0",
        u"=SUM(A1:1)",    u"=)A1:A2(",        u"=SUM(A1:B2:)",    u"=\"a\"&\"b\"",
        u"=SUM(Above:A1)", u"=A1\u4E00+1",    u"=SUM((A1:A2))",   u"=,:,",
    };
    Set(0, 0, u"1");
    Set(1, 0, u"2");
    for (const char16_t* t : texts) {
        try {
            Set(3, 1, t);
            const Variant v = Value(3, 1);
            EXPECT_TRUE(v.Type() != varEmpty);
        } catch (const Exception& e) {
            EXPECT_FALSE(e.GetMessage().empty());
        }
        ExpectSoundLists();
    }
    // The same texts met by a full pass: the failing ones keep their error values.
    Grid->BeginUpdate();
    for (Integer i = 0; i < Integer(std::size(texts)); ++i) Set(i % 10, 2 + i / 10, texts[i]);
    Grid->EndUpdate();
    ExpectSoundLists();
    Grid->RefreshFormula();
    ExpectSoundLists();
}

TEST_F(FormulaTest, AHundredThousandDeepChainNeedsNoDeepStack) {
    constexpr Integer kRows = 100000;
    Grid->SetCols(1);
    Grid->SetRows(kRows);
    Grid->BeginUpdate();
    Set(0, 0, u"1");
    for (Integer r = 1; r < kRows; ++r) {
        const std::string f = "=A" + std::to_string(r) + "+1";
        Cell(r, 0)->SetText(WideString(f.begin(), f.end()));
    }
    Grid->EndUpdate();  // the pass starts at the last formula, which needs the whole chain
    EXPECT_DOUBLE_EQ(Number(kRows - 1, 0), kRows);
    EXPECT_DOUBLE_EQ(Number(kRows / 2, 0), kRows / 2 + 1);
    Set(0, 0, u"2");    // and the change of its head runs down all of it
    EXPECT_DOUBLE_EQ(Number(kRows - 1, 0), kRows + 1);
    ExpectSoundLists();
}

TEST_F(FormulaTest, AChangeRecalculatesEveryDependantOnceWhateverTheShape) {
    // Chains, diamonds and dependants reached again by a second way after the walk left the
    // position that led to them first: each formula depending on A1 runs once.
    struct TCase {
        struct TFormula {
            Integer Row, Col;
            const char16_t* Text;
        };
        std::vector<TFormula> Formulas;
        std::vector<Integer> Ticks;                                           // sorted
    };
    const std::vector<TCase> cases = {
        {{{1, 0, u"=A1+1+TICK(2)"}, {2, 0, u"=A2+1+TICK(3)"}, {3, 0, u"=A3+1+TICK(4)"}}, {2, 3, 4}},
        {{{1, 0, u"=A1+TICK(2)"}, {2, 0, u"=A1+A2+TICK(3)"}, {3, 0, u"=A3+TICK(4)"}}, {2, 3, 4}},
        {{{1, 0, u"=A1+TICK(2)"}, {2, 0, u"=A2+TICK(3)"}, {0, 1, u"=A3+A1+TICK(5)"}, {1, 1, u"=B1+A2+TICK(6)"}},
         {2, 3, 5, 6}},
        {{{0, 1, u"=A3+A1+TICK(5)"}, {1, 1, u"=B1+A2+TICK(6)"}, {1, 0, u"=A1+TICK(2)"}, {2, 0, u"=A2+TICK(3)"}},
         {2, 3, 5, 6}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        Grid->BeginUpdate();
        for (Integer r = 0; r < Grid->GetRows(); ++r)
            for (Integer c = 0; c < Grid->GetCols(); ++c) Set(r, c, u"");
        Set(0, 0, u"1");
        for (const auto& f : cases[i].Formulas) Set(f.Row, f.Col, f.Text);
        Grid->EndUpdate();
        Ticks.clear();
        Set(0, 0, u"2");
        std::vector<Integer> ticks = Ticks;
        std::sort(ticks.begin(), ticks.end());
        EXPECT_EQ(ticks, cases[i].Ticks);
        ExpectSoundLists();
    }
}

TEST_F(FormulaTest, AFailureUnderALongChainFailsTheChainInOneWalk) {
    // Every link fails because the head does; each is evaluated once, not walked again from
    // every later link.
    constexpr Integer kRows = 10000;
    Grid->SetCols(1);
    Grid->SetRows(kRows);
    Grid->BeginUpdate();
    Set(0, 0, u"=1/0");
    for (Integer r = 1; r < kRows; ++r) {
        const std::string f = "=A" + std::to_string(r) + "+1+TICK(1)";
        Cell(r, 0)->SetText(WideString(f.begin(), f.end()));
    }
    Ticks.clear();
    Grid->EndUpdate();
    EXPECT_EQ(Grid->GetFormulaCount(), kRows);
    EXPECT_TRUE(Ticks.empty());
    EXPECT_EQ(Grid->CellDisplayText(kRows - 1, 0), u"#DIV/0!");
    ExpectSoundLists();
}

TEST_F(FormulaTest, ManyFormulasReadingOneCellFollowItAcrossARewrite) {
    constexpr Integer kRows = 300;
    Grid->SetRows(kRows);
    Grid->BeginUpdate();
    Set(0, 0, u"2");
    for (Integer r = 1; r < kRows; ++r) {
        const std::string f = "=A1*" + std::to_string(r) + "+A1";
        Cell(r, 1)->SetText(WideString(f.begin(), f.end()));
    }
    Grid->EndUpdate();
    EXPECT_EQ(Dependants(0, 0).size(), size_t(kRows - 1));
    Grid->InsertRow(0, 1, false);
    EXPECT_EQ(Cell(kRows, 1)->GetText(), u"=A2*299+A2");
    EXPECT_EQ(Dependants(1, 0).size(), size_t(kRows - 1));
    EXPECT_TRUE(Dependants(0, 0).empty());
    Set(1, 0, u"3");
    EXPECT_DOUBLE_EQ(Number(kRows, 1), 3 * 299 + 3);
    EXPECT_DOUBLE_EQ(Number(2, 1), 3 * 1 + 3);
    ExpectSoundLists();
}

TEST_F(FormulaTest, StructureChangesRewriteFormulasBeforeAnythingRecalculates) {
    // Each case fills cells, changes the structure, and expects the formulas rewritten to
    // name the cells they named before, with their values, still listed. Read with their old
    // texts after the move, the formulas would name themselves or each other in a cycle.
    struct TCell {
        const char* Label;
        const char16_t* Text;
    };
    struct Case {
        const char* Name;
        std::vector<TCell> Before;
        std::function<void(TRyxGrid*)> Change;
        std::vector<TCell> After;
        std::vector<std::pair<const char*, double>> Values;
    } cases[] = {
        {"column inserted, formula lands on itself", {{"B1", u"7"}, {"A1", u"=B1*2"}},
         [](TRyxGrid* G) { G->InsertCol(0, 1); }, {{"B1", u"=C1*2"}}, {{"B1", 14}}},
        {"column inserted, formulas land in a cycle", {{"B1", u"3"}, {"B2", u"4"}, {"A1", u"=B2"}, {"A2", u"=B1"}},
         [](TRyxGrid* G) { G->InsertCol(0, 1); }, {{"B1", u"=C2"}, {"B2", u"=C1"}}, {{"B1", 4}, {"B2", 3}}},
        {"row inserted, formula lands on itself", {{"A2", u"7"}, {"A1", u"=A2*2"}},
         [](TRyxGrid* G) { G->InsertRow(0, 1, false); }, {{"A2", u"=A3*2"}}, {{"A2", 14}}},
        {"row inserted, formulas land in a cycle", {{"A2", u"3"}, {"B2", u"4"}, {"A1", u"=B2"}, {"B1", u"=A2"}},
         [](TRyxGrid* G) { G->InsertRow(0, 1, false); }, {{"A2", u"=B3"}, {"B2", u"=A3"}}, {{"A2", 4}, {"B2", 3}}},
        {"row deleted, formula lands on itself", {{"A1", u"x"}, {"A2", u"5"}, {"A3", u"=A2+1"}},
         [](TRyxGrid* G) { G->DeleteRow(0); }, {{"A2", u"=A1+1"}}, {{"A2", 6}}},
        {"row deleted, formulas land in a cycle", {{"A1", u"x"}, {"A2", u"3"}, {"B2", u"4"}, {"A3", u"=B2"}, {"B3", u"=A2"}},
         [](TRyxGrid* G) { G->DeleteRow(0); }, {{"A2", u"=B1"}, {"B2", u"=A1"}}, {{"A2", 4}, {"B2", 3}}},
        {"column deleted, formula lands on itself", {{"B1", u"5"}, {"C1", u"=B1+1"}},
         [](TRyxGrid* G) { G->DeleteCol(0); }, {{"B1", u"=A1+1"}}, {{"B1", 6}}},
        {"column deleted, formulas land in a cycle", {{"B1", u"3"}, {"B2", u"4"}, {"C1", u"=B2"}, {"C2", u"=B1"}},
         [](TRyxGrid* G) { G->DeleteCol(0); }, {{"B1", u"=A2"}, {"B2", u"=A1"}}, {{"B1", 4}, {"B2", 3}}},
    };
    auto at = [&](const char* Label) {
        Integer col, row;
        ParseColRow(Label, col, row);
        return Cell(row - 1, col);
    };
    for (const Case& c : cases) {
        SetUp();
        for (const TCell& x : c.Before) at(x.Label)->SetText(x.Text);
        const Integer formulas = Grid->GetFormulaCount();
        EXPECT_NO_THROW(c.Change(Grid)) << c.Name;
        for (const TCell& x : c.After) EXPECT_EQ(at(x.Label)->GetText(), x.Text) << c.Name << " " << x.Label;
        for (const auto& [label, value] : c.Values) {
            EXPECT_DOUBLE_EQ(at(label)->GetFormulaValue().AsDouble(), value) << c.Name << " " << label;
        }
        EXPECT_EQ(Grid->GetFormulaCount(), formulas) << c.Name;
        // The formulas keep following what they read.
        at(c.Values[0].first)->GetText();
        ExpectSoundLists();
        TearDown();
    }
    // The case as first reported: a 2 x 2 grid.
    SetUp();
    Grid->SetCols(2);
    Grid->SetRows(2);
    Set(0, 1, u"7");
    Set(0, 0, u"=B1*2");
    Grid->InsertCol(0, 1);
    EXPECT_EQ(Cell(0, 1)->GetText(), u"=C1*2");
    EXPECT_DOUBLE_EQ(Number(0, 1), 14);
    Set(0, 2, u"8");
    EXPECT_DOUBLE_EQ(Number(0, 1), 16);
    EXPECT_EQ(Grid->GetFormulaCount(), 1);
}

TEST_F(FormulaTest, RowsComeAndGoOnAGridWithoutColumns) {
    Grid->SetCols(0);
    Grid->InsertRow(0, 2, false);
    EXPECT_EQ(Grid->GetRows(), 12);
    Grid->DeleteRow(0);
    Grid->DeleteRow(5);
    EXPECT_EQ(Grid->GetRows(), 10);
    EXPECT_EQ(Grid->GetCellCount(), 0);
}

TEST_F(FormulaTest, RangesReachingFarPastTheSheetCostWhatItHolds) {
    // A 5 x 6 sheet: the million rows of the range are empty positions, counted as such.
    Grid->SetCols(6);
    Grid->SetRows(5);
    for (Integer r = 0; r < 5; ++r) Set(r, 0, std::u16string(1, char16_t(u'1' + r)).c_str());
    struct Case {
        const char16_t* Formula;
        double Value;
    } cases[] = {
        {u"=SUM(A1:A1000000)", 15},
        {u"=AVG(A1:A1000000)", 15.0 / 1000000},
        {u"=MAX(A1:A1000000)", 5},
        {u"=MIN(A1:A1000000)", 0},
        {u"=SUM(A1:A1000000)+SUM(A1:A1000000)+SUM(B1:C500000)+SUM(A1000000:A1)", 45},
        {u"=SUM(A1:E200000)", 15},
    };
    for (const Case& c : cases) {
        Set(0, 5, c.Formula);
        EXPECT_DOUBLE_EQ(Number(0, 5), c.Value) << std::string(c.Formula, c.Formula + 6);
    }
    // With a text among the values the empty positions read as empty texts: still nothing.
    Set(1, 1, u"abc");
    Set(0, 5, u"=SUM(A1:B500000)");
    EXPECT_DOUBLE_EQ(Number(0, 5), 15);
    // A block larger than the sheet by more than a million positions is no range at all.
    Set(0, 5, u"=SUM(A1:B1000000)");
    EXPECT_EQ(Value(0, 5), Variant(0));
    // The formula follows changes of the cells it reads.
    Set(0, 5, u"=SUM(A1:A1000000)");
    Set(4, 0, u"10");
    EXPECT_DOUBLE_EQ(Number(0, 5), 20);
    ExpectSoundLists();
}

TEST_F(FormulaTest, CallsGivenRangesFarPastTheSheetAnswerAsTheyDid) {
    // Functions other than the aggregates, built-in and user-defined, given ranges a million
    // rows past a 5 x 6 sheet: each is handed what it reads, and answers what it answers when
    // every position is handed over one by one; a function given more arguments than it takes
    // fails at once.
    Grid->SetCols(6);
    Grid->SetRows(5);
    Grid->OnEvaluate = nullptr;
    for (Integer r = 0; r < 5; ++r) Set(r, 0, std::u16string(1, char16_t(u'1' + r)).c_str());
    Set(0, 1, u"abc");
    Set(1, 1, u"xyz");
    TStringList lines;
    lines.Add(u"F(a, b) = a * 10 + b");
    lines.Add(u"G(a) = a");
    TCustomRyxGrid::TFormulaSteps(*Grid).GetFormulaParser()->SetFunctions(&lines);
    struct Case {
        const char16_t* Formula;
        Variant Value;
        const char* Error = nullptr;
    } cases[] = {
        {u"=LEN(CONCATENATE(A1:A1000000))", Variant(1000000)},  // the blanks count as "0"
        {u"=CONCATENATE(B1:B1000000)", Variant(WideString(u"abcxyz"))},
        {u"=GCD(A1:A1000000)", Variant(1.0)},   // zeros leave a common divisor as it is
        {u"=GCD(A2:A2,A4:A4)", Variant(2.0)},
        {u"=LCM(A1:A3)", Variant(6.0)},
        {u"=LCM(A1:A1000000)", Variant(0.0)},
        {u"=ABS(A1:A1000000)", Variant(), "Function \"ABS\" takes 1 argument."},
        {u"=POWER(A2:A1000000)", Variant(), "Function \"POWER\" takes 2 arguments."},
        {u"=LOG(A1:A1000000)", Variant(), "Function \"LOG\" takes 1 or 2 arguments."},
        {u"=LEN(B2:B1000000)", Variant(), "Function \"LEN\" takes 1 argument."},
        {u"=MID(B1:B1000000)", Variant(), "Function \"MID\" takes 3 arguments."},
        {u"=POS(B1:B1000000)", Variant(), "Function \"POS\" takes 2 or 3 arguments."},
        {u"=PI(A1:A1000000)", Variant(), "Function \"PI\" takes 0 arguments."},
        {u"=F(A1:A1000000)", Variant(), "Function \"F\" takes 2 arguments."},
        {u"=F(A1:A5,A3)", Variant(), "Function \"F\" takes 2 arguments."},
        {u"=G(B1:B1000000)", Variant(), "Function \"G\" takes 1 argument."},
        {u"=F(A4:A1000000,B1)", Variant(), "Function \"F\" takes 2 arguments."},
        {u"=NOPE(A1:A1000000)", Variant(), "Unknown function or name \"NOPE\"."},
        {u"=GCD(A2:A1000000)+F(A1:A2)+LEN(CONCATENATE(B1:B1000000))", Variant(19.0)},
    };
    for (const Case& c : cases) {
        const std::string name = WideToAnsi(c.Formula);
        try {
            Set(0, 5, c.Formula);
            EXPECT_EQ(c.Error, nullptr) << name;
            const Variant v = Value(0, 5);
            EXPECT_EQ(v.Type(), c.Value.Type()) << name;
            EXPECT_EQ(v.AsWideString(), c.Value.AsWideString()) << name;
        } catch (const Exception& e) {
            ASSERT_NE(c.Error, nullptr) << name << ": " << WideToAnsi(e.GetMessage());
            EXPECT_EQ(WideToAnsi(e.GetMessage()), std::string("F1: ") + c.Error) << name;
        }
    }
    ExpectSoundLists();
}

TEST_F(FormulaTest, RefusedTextsWithRangesFarPastTheSheetFailAsWrittenOut) {
    // A formula the tokenizer refuses names the position of the character it refuses, as if
    // every empty position of its ranges were written out; it is not written out to find it.
    Grid->SetCols(6);
    Grid->SetRows(5);
    for (Integer r = 0; r < 5; ++r) Set(r, 0, std::u16string(1, char16_t(u'1' + r)).c_str());
    Set(0, 1, u"abc");
    auto failure = [&](const WideString& Formula) {
        try {
            Cell(0, 5)->SetText(Formula);
        } catch (const Exception& e) {
            // The entry's failure names its cell first.
            const std::string m = WideToAnsi(e.GetMessage());
            return m.rfind("F1: ", 0) == 0 ? m.substr(4) : "no cell named: " + m;
        }
        return std::string("no error");
    };
    // Blanks written out by hand: A1:An reads 1..5 then n - 5 empty positions.
    auto blanks = [](int N, const char16_t* Blank) {
        WideString s;
        for (int i = 0; i < N; ++i) s += WideString(u",") + Blank;
        return s;
    };
    const WideString a40 = u"1,2,3,4,5" + blanks(35, u"0"), b30 = u"0" + blanks(29, u"0");
    struct Case {
        const char16_t* Formula;
        WideString Written;   // the same formula with its ranges written out
    } cases[] = {
        {u"=SUM(A1:A40)~", u"=SUM(" + a40 + u")~"},
        {u"=~SUM(A1:A40)", u"=~SUM(" + a40 + u")"},
        {u"=SUM(A1:A40);SUM(C1:C30)", u"=SUM(" + a40 + u");SUM(" + b30 + u")"},
        {u"=SUM(A1:A40)+SUM(C1:C30)?", u"=SUM(" + a40 + u")+SUM(" + b30 + u")?"},
        {u"=SUM(A1:A40,\"x\")~", u"=SUM(" + a40 + u",\"x\")~"},
        // A text among the values: the blanks are empty texts.
        {u"=SUM(B1:B40)~", u"=SUM(\"abc\"" + blanks(39, u"\"\"") + u")~"},
        {u"=SUM(A1:A40)%;", u"=SUM(" + a40 + u")%;"},
    };
    for (const Case& c : cases) {
        const std::string written = failure(c.Written);
        ASSERT_EQ(written.rfind("Parse error: illegal character", 0), 0u) << written;
        EXPECT_EQ(failure(c.Formula), written) << WideToAnsi(c.Formula);
    }
    // A million rows: the position counts every blank, before the runs and after them.
    EXPECT_EQ(failure(u"=SUM(A1:A1000000)~"), "Parse error: illegal character \"~\" at position 2000005.");
    EXPECT_EQ(failure(u"=SUM~(A1:A1000000)"), "Parse error: illegal character \"~\" at position 4.");
    EXPECT_EQ(failure(u"=SUM(A1:A1000000,C1:C1000000)~"),
              "Parse error: illegal character \"~\" at position 4000005.");
    // The garbled formula that found the written-out text: refused before its range.
    const WideString garbled = AnsiToWide(std::string("SUM\x01\0\0\0ve)+SUM(A1:A1000000)", 27));
    EXPECT_EQ(failure(u"=" + garbled), "Parse error: illegal character \"\x01\" at position 4.");
    ExpectSoundLists();
}

// --- Formula errors ---------------------------------------------------------------------------------

namespace {

// The message an entry raised; empty when it raised nothing.
std::u16string EntryMessage(const std::function<void()>& Entry) {
    try {
        Entry();
    } catch (const Exception& e) {
        return e.GetMessage();
    }
    return {};
}

}  // namespace

TEST_F(FormulaTest, AFailingFormulaFailsInItsOwnCellAndEditingGoesOn) {
    Grid->SetRows(6);
    Grid->SetCols(2);
    Set(1, 1, u"3.5");
    Set(5, 1, u"=SUM(B2:B5)");
    EXPECT_EQ(Grid->CellDisplayText(5, 1), u"3.5");
    const std::u16string message = EntryMessage([&] { Set(3, 1, u"=1/0"); });
    EXPECT_NE(message.find(u"B4"), std::u16string::npos) << WideToUtf8(message);
    EXPECT_NE(message.find(u"division by zero"), std::u16string::npos) << WideToUtf8(message);
    EXPECT_EQ(Grid->CellDisplayText(3, 1), u"#DIV/0!");
    EXPECT_EQ(Grid->CellDisplayText(5, 1), u"#DIV/0!");
    // Unrelated edits raise nothing, and the total follows once the failing cell is fixed.
    EXPECT_EQ(EntryMessage([&] { Set(2, 1, u"4"); }), u"");
    EXPECT_EQ(EntryMessage([&] { Set(0, 0, u"x"); }), u"");
    EXPECT_EQ(Grid->CellDisplayText(5, 1), u"#DIV/0!");
    EXPECT_EQ(EntryMessage([&] { Set(3, 1, u""); }), u"");
    EXPECT_EQ(Grid->CellDisplayText(5, 1), u"7.5");
    EXPECT_DOUBLE_EQ(Number(5, 1), 7.5);
    ExpectSoundLists();
}

TEST_F(FormulaTest, EveryFormulaErrorFollowsOneRuleHoweverItArrives) {
    const struct {
        const char16_t* Formula;
        const char16_t* Shown;
        const char16_t* Says;   // what the report names after the cell
    } cases[] = {
        {u"=1/0", u"#DIV/0!", u"division by zero"},
        {u"=C3", u"#REF!", u""},   // C3 itself: a circular reference
        {u"=C3+1", u"#REF!", u""},
        // Malformed formulas: none computes a guess.
        {u"=SUM(A1:A3", u"#VALUE!", u"malformed range \"A1:A3\""},
        {u"=SUM(A1:", u"#VALUE!", u"malformed range \"A1:\""},
        {u"=A1:A3", u"#VALUE!", u"malformed range \"A1:A3\""},
        {u"=SUM(A1 A2)", u"#VALUE!", u"syntax fault"},
        {u"=\"abc", u"#VALUE!", u"text \"abc\" has no closing double quote"},
        {u"=1+*2", u"#VALUE!", u"syntax tree fault"},
        {u"=1+", u"#VALUE!", u"syntax tree fault"},
        {u"=)", u"#VALUE!", u"parenthesis mismatch"},
        {u"=1+(", u"#VALUE!", u"syntax fault"},
        {u"=2*(A1+1", u"#VALUE!", u"syntax fault"},
        // Calls the grid cannot compute, none showing a figure it guessed: names nothing
        // resolves, with or without arguments.
        {u"=TODAY()", u"#NAME?", u"Unknown function or name \"TODAY\"."},
        {u"=NOW()", u"#NAME?", u"Unknown function or name \"NOW\"."},
        {u"=FOO()", u"#NAME?", u"Unknown function or name \"FOO\"."},
        {u"=CODE(A2)", u"#NAME?", u"Unknown function or name \"CODE\"."},
        {u"=TYPE(A1)+1", u"#NAME?", u"Unknown function or name \"TYPE\"."},
        {u"=ERROR.TYPE(A1)", u"#NAME?", u"Unknown function or name \"ERROR.TYPE\"."},
        // A word of more than three letters ending in digits is a name, not a column's cell.
        {u"=Global1", u"#NAME?", u"Unknown function or name \"Global1\"."},
        {u"=SUM(Global3)", u"#NAME?", u"Unknown function or name \"Global3\"."},
        // A function called with fewer or more arguments than it takes.
        {u"=RAND()", u"#VALUE!", u"Function \"RAND\" takes 1 argument."},
        {u"=SQRT()", u"#VALUE!", u"Function \"SQRT\" takes 1 argument."},
        {u"=SUM()", u"#VALUE!", u"Function \"SUM\" takes at least 1 argument."},
        {u"=ROUND(A1,2,3)", u"#VALUE!", u"Function \"ROUND\" takes 1 or 2 arguments."},
        {u"=ABS(1,2)", u"#VALUE!", u"Function \"ABS\" takes 1 argument."},
        {u"=TEXT(A1,\"0.00\")", u"#VALUE!", u"Function \"TEXT\" takes 1 argument."},
        {u"=LEFT(A2)", u"#VALUE!", u"Function \"LEFT\" takes 2 arguments."},
        {u"=MID(A2,1,1,1)", u"#VALUE!", u"Function \"MID\" takes 3 arguments."},
        {u"=PI(1)", u"#VALUE!", u"Function \"PI\" takes 0 arguments."},
        // Parentheses around nothing.
        {u"=()", u"#VALUE!", u"Compile error: syntax fault."},
        {u"=1+()", u"#VALUE!", u"Compile error: syntax fault."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Formula));
        Set(4, 0, u"2");
        Set(4, 1, u"=C3*2");
        // Entered: the entry reports it, naming the cell; the cell and its dependant show it.
        const std::u16string message = EntryMessage([&] { Set(2, 2, c.Formula); });
        EXPECT_EQ(message.rfind(u"C3: ", 0), 0u) << WideToUtf8(message);
        EXPECT_NE(message.find(c.Says), std::u16string::npos) << WideToUtf8(message);
        EXPECT_EQ(Grid->CellDisplayText(2, 2), c.Shown);
        EXPECT_EQ(Grid->CellDisplayText(4, 1), c.Shown);
        EXPECT_EQ(EntryMessage([&] { Set(4, 0, u"3"); }), u"");
        EXPECT_EQ(EntryMessage([&] { Set(2, 2, u"5"); }), u"");
        EXPECT_DOUBLE_EQ(Number(4, 1), 10);
        // In an update bracket: nothing raises, and the cells show the same.
        Grid->BeginUpdate();
        Set(2, 2, c.Formula);
        EXPECT_NO_THROW(Grid->EndUpdate());
        EXPECT_EQ(Grid->CellDisplayText(2, 2), c.Shown);
        EXPECT_EQ(Grid->CellDisplayText(4, 1), c.Shown);
        EXPECT_EQ(Grid->GetFormulaCount(), 2);
        Set(2, 2, u"6");
        EXPECT_DOUBLE_EQ(Number(4, 1), 12);
        Set(2, 2, u"");
        ExpectSoundLists();
    }
}

TEST_F(FormulaTest, ANameNothingResolvesFailsAsNameOthersKeepTheirValues) {
    Cell(0, 4)->SetName(u"Total");   // a cell name: the grid's own, for OnEvaluate to answer
    Grid->SetTitleRows(1);
    const auto handler = Grid->OnEvaluate;
    Grid->OnEvaluate = [&](TObject* S, const WideString& Name, const TVariantArray& Args, Integer N, Variant& V,
                           bool& Done) {
        if (SameText(Name, u"RATE")) {
            V = Variant(0.25);
            Done = true;
            return;
        }
        if (SameText(Name, u"HALFDONE")) {   // sets a value but does not say it handled the name
            V = Variant(7);
            return;
        }
        handler(S, Name, Args, N, V, Done);
    };
    const struct {
        const char16_t* Formula;
        const char16_t* Shown;   // the cell's text; its dependant shows the same error or twice the value
        const char16_t* Raised;  // the start of the entry's message; nil: it raises nothing
    } cases[] = {
        {u"=FOO(1)", u"#NAME?", u"C3: Unknown function or name \"FOO\"."},
        {u"=Price*2", u"#NAME?", u"C3: Unknown function or name \"Price\"."},
        {u"=SUM(1,Bogus(2))", u"#NAME?", u"C3: Unknown function or name \"Bogus\"."},
        {u"=HALFDONE(1)", u"#NAME?", u"C3: Unknown function or name \"HALFDONE\"."},
        // Rows count from 1: "A0" is no cell but a name.
        {u"=A0+1", u"#NAME?", u"C3: Unknown function or name \"A0\"."},
        {u"=RATE(1)*8", u"2", nullptr},      // answered by the handler
        {u"=rate+1", u"1.25", nullptr},
        {u"=TICK(3)+5", u"5", nullptr},      // the fixture's handler
        {u"=Above+1", u"1", nullptr},        // the keyword where it is no range
        {u"=Total*2+3", u"3", nullptr},      // a cell's name
        {u"=SUM(Above)+1", u"1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Formula));
        Set(4, 1, u"=C3*2");
        const std::u16string message = EntryMessage([&] { Set(2, 2, c.Formula); });
        if (c.Raised) EXPECT_EQ(message, c.Raised);
        else EXPECT_EQ(message, u"");
        EXPECT_EQ(Grid->CellDisplayText(2, 2), c.Shown);
        const bool failed = FormulaErrorOf(Value(2, 2)) != fekNone;
        EXPECT_EQ(failed, c.Raised != nullptr);
        if (failed) EXPECT_EQ(Grid->CellDisplayText(4, 1), c.Shown);
        else EXPECT_DOUBLE_EQ(Number(4, 1), 2 * Number(2, 2));
        // In an update bracket: nothing raises, and the cells show the same.
        Set(2, 2, u"");
        Grid->BeginUpdate();
        Set(2, 2, c.Formula);
        EXPECT_NO_THROW(Grid->EndUpdate());
        EXPECT_EQ(Grid->CellDisplayText(2, 2), c.Shown);
        if (failed) EXPECT_EQ(Grid->CellDisplayText(4, 1), c.Shown);
        else EXPECT_DOUBLE_EQ(Number(4, 1), 2 * Number(2, 2));
        Set(2, 2, u"");
        ExpectSoundLists();
    }
}

TEST_F(FormulaTest, AFailedFormulaShowsItsErrorWhateverItsValueType) {
    Cell(0, 0)->SetValueType(vtFloat);
    Cell(0, 0)->SetDigits(2);
    EXPECT_THROW(Set(0, 0, u"=1/0"), Exception);
    EXPECT_EQ(Grid->CellDisplayText(0, 0), u"#DIV/0!");
    Set(0, 0, u"=1/4");
    EXPECT_EQ(Grid->CellDisplayText(0, 0), u"0.25");
}

TEST_F(FormulaTest, TypedNumbersAreReadWithTheSeparatorsInForce) {
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    DecimalSeparator = u',';
    ThousandSeparator = u'.';
    for (Integer r = 0; r < 4; ++r) {
        Cell(r, 0)->SetValueType(vtFloat);
        Cell(r, 0)->SetDigits(2);
    }
    Set(0, 0, u"1234,5");
    Set(1, 0, u"2,25");
    Set(2, 0, u"=A1+A2");
    EXPECT_EQ(Grid->CellDisplayText(0, 0), u"1.234,50");
    EXPECT_EQ(Grid->CellDisplayText(2, 0), u"1.236,75");
    EXPECT_DOUBLE_EQ(Number(2, 0), 1236.75);
    // A fractional formula value read by another formula, and a grouped typed number.
    Set(3, 0, u"=A3*2+SUM(A1:A2)");
    EXPECT_DOUBLE_EQ(Number(3, 0), 2473.5 + 1236.75);
    Set(0, 0, u"1.000,5");
    EXPECT_DOUBLE_EQ(Number(2, 0), 1002.75);
}

// --- What the grid computes and what it refuses ---------------------------------------------------

// A call without arguments of a function that takes none, and a handler's own function of any
// number of arguments, compute.
TEST_F(FormulaTest, CallsWithoutArgumentsAndAHandlersOwnFunctionsCompute) {
    Set(0, 0, u"65");
    Set(2, 2, u"=PI()*2");
    EXPECT_DOUBLE_EQ(Number(2, 2), 6.283185307179586);
    Grid->OnEvaluate = [](TObject*, const WideString& Name, const TVariantArray& Args, Integer, Variant& Value,
                          bool& Done) {
        if (Name == u"TODAY" || Name == u"TEXT") {
            Value = Variant(45000.0 + static_cast<double>(Args.size()));
            Done = true;
        }
    };
    Set(2, 2, u"=TODAY()");
    EXPECT_DOUBLE_EQ(Number(2, 2), 45000);
    Set(2, 2, u"=TEXT(A1,\"0.00\")");
    EXPECT_DOUBLE_EQ(Number(2, 2), 45002);
}

TEST_F(FormulaTest, FunctionsComputeAsSpreadsheetsDoOrFailAsTheyShowIt) {
    Set(0, 0, u"1000");
    Set(1, 0, u"-4");
    Set(2, 0, u"abc");
    Set(3, 0, u"2.567");
    Set(4, 0, u"R&D");
    Set(5, 0, u"say \"hi\"");
    const struct {
        const char16_t* Formula;
        const char16_t* Shown;   // the figure as General shows it, or the error
    } cases[] = {
        // Digits taken, not dropped.
        {u"=ROUND(108.0625,2)", u"108.06"},
        {u"=ROUND(1234.5678,-2)", u"1200"},
        {u"=ROUND(2.675,2)", u"2.68"},
        {u"=ROUND(-2.5)", u"-3"},
        {u"=ROUND(2.49996)", u"2"},
        {u"=TRUNC(2.567,2)", u"2.56"},
        {u"=TRUNC(A4,1)", u"2.5"},
        {u"=TRUNC(-2.7)", u"-2"},
        // A name followed by "(" is a call, whatever its letters and digits.
        {u"=LOG10(100)", u"2"},
        {u"=LOG10(A1)+ATAN2(0,1)", u"3"},
        {u"=LOG10 (A1)", u"3"},
        // Results past 32 bits, and common divisors and multiples with a zero.
        {u"=CEILING(3000000000.5)", u"3000000001"},
        {u"=FLOOR(-2.5)", u"-3"},
        {u"=GCD(0,5)", u"5"},
        {u"=LCM(4,0)", u"0"},
        {u"=COMBIN(5,2)", u"10"},
        {u"=MOD(-7,3)", u"-1"},
        // Arguments outside a function's domain.
        {u"=SQRT(-4)", u"#NUM!"},
        {u"=SQRT(A2)", u"#NUM!"},
        {u"=LN(0)", u"#NUM!"},
        {u"=LOG(-1)", u"#NUM!"},
        {u"=LOG10(0)", u"#NUM!"},
        {u"=LOG(8,-2)", u"#NUM!"},
        {u"=LOG(8,1)", u"#DIV/0!"},
        {u"=ACOS(2)", u"#NUM!"},
        {u"=ASIN(-1.5)", u"#NUM!"},
        {u"=ACOSH(0.5)", u"#NUM!"},
        {u"=ATANH(1)", u"#NUM!"},
        {u"=ATAN2(0,0)", u"#DIV/0!"},
        {u"=EXP(1000)", u"#NUM!"},
        {u"=SINH(1000)", u"#NUM!"},
        {u"=FACT(-1)", u"#NUM!"},
        {u"=FACT(171)", u"#NUM!"},
        {u"=COMBIN(2,5)", u"#NUM!"},
        {u"=GCD(-2,4)", u"#NUM!"},
        {u"=POWER(-8,1/3)", u"#NUM!"},
        {u"=POWER(0,-1)", u"#DIV/0!"},
        {u"=RAND(-1)", u"#NUM!"},
        {u"=MOD(5,0)", u"#DIV/0!"},
        {u"=MID(\"abc\",0,1)", u"#VALUE!"},
        {u"=LEFT(\"abc\",-1)", u"#VALUE!"},
        {u"=VALUE(A3)", u"#VALUE!"},
        {u"=ABS(A3)", u"#VALUE!"},
        {u"=SQRT(\"x\")", u"#VALUE!"},
        // Texts read by the text functions, from cells and literals.
        {u"=LEN(A3)", u"3"},
        {u"=UPPER(A3)", u"ABC"},
        {u"=LEN(\"abcd\")", u"4"},
        {u"=CONCATENATE(A3,\"-\",A2)", u"abc--4"},
        {u"=VALUE(A1)+ABS(A2)", u"1004"},
        // A quoted text keeps its characters: "&" in it, blanks, what reads as a reference; a
        // doubled quote in it is one quote. "&" outside quotes joins texts.
        {u"=CONCATENATE(\"'\",\"<>&\")", u"'<>&"},
        {u"=\"&\" & \"&\"", u"&&"},
        {u"=1&\"b\"", u"1b"},
        {u"=1&2", u"#VALUE!"},
        {u"=\"\"\"\"", u"\""},
        {u"=\"say \"\"hi\"\"\"&A3", u"say \"hi\"abc"},
        {u"=\"a - b\"", u"a - b"},
        {u"=\"A1+A2\"&A3", u"A1+A2abc"},
        {u"=A5&\"!\"", u"R&D!"},
        {u"=A6", u"say \"hi\""},
        {u"=LEN(A5)+LEN(A6)", u"11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Formula));
        EntryMessage([&] { Set(5, 1, c.Formula); });
        EXPECT_EQ(Grid->CellDisplayText(5, 1), c.Shown);
    }
    // The report names the cell and the argument.
    EXPECT_EQ(EntryMessage([&] { Set(5, 1, u"=SQRT(A2)"); }), u"B6: Function \"SQRT\" is not defined for -4.");
    EXPECT_EQ(EntryMessage([&] { Set(5, 1, u"=EXP(1000)"); }), u"B6: Function \"EXP\" gives a number too large to hold.");
    EXPECT_EQ(EntryMessage([&] { Set(5, 1, u"=ABS(A3)"); }), u"B6: Function \"ABS\" is not defined for the text \"abc\".");
    EXPECT_EQ(FormulaErrorOf(Value(5, 1)), fekValue);
    EntryMessage([&] { Set(5, 1, u"=SQRT(A2)"); });
    EXPECT_EQ(FormulaErrorOf(Value(5, 1)), fekNum);
    ExpectSoundLists();
}

// A date cell read by a formula counts as its day, as a spreadsheet counts it: a day later,
// the days between, shown as a date where the formula's cell is a date cell or carries a
// workbook's date code. Numbers of date cells, and texts of other cells, read as before.
TEST_F(FormulaTest, ADateCellCountsAsItsDay) {
    const TDateTime march15 = EncodeDate(2024, 3, 15), april1 = EncodeDate(2024, 4, 1);
    for (Integer r = 0; r < 3; ++r) Cell(r, 0)->SetCellType(ctDate);
    Set(0, 0, DateToStr(march15).c_str());   // as the date picker writes a day
    Set(1, 0, DateToStr(april1).c_str());
    Set(2, 0, u"45000");
    Cell(3, 0)->SetNumberFormat(u"yyyy-mm-dd");   // a workbook's date cell
    Set(3, 0, u"2024-03-15");
    Cell(4, 0)->SetText(DateToStr(march15));        // a text cell: no day
    const struct {
        const char16_t* Formula;
        bool DateCell;          // the formula's own cell is a date cell
        const char16_t* Code;   // its workbook date code, if any
        double Value;
        WideString Shown;
    } cases[] = {
        {u"=A1+1", false, nullptr, 45367, u"45367"},
        {u"=A1+1", true, nullptr, 45367, DateToStr(EncodeDate(2024, 3, 16))},
        {u"=A2-A1", false, nullptr, 17, u"17"},
        {u"=A3+1", false, nullptr, 45001, u"45001"},
        {u"=A4+1", false, u"yyyy-mm-dd", 45367, u"2024-03-16"},
        {u"=A4-A1", false, nullptr, 0, u"0"},
        {u"=SUM(A1:A2)-A2", false, nullptr, 45366, u"45366"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Formula));
        Cell(6, 1)->SetCellType(c.DateCell ? ctDate : ctEdit);
        Cell(6, 1)->SetNumberFormat(c.Code ? c.Code : u"");
        Set(6, 1, c.Formula);
        EXPECT_DOUBLE_EQ(Number(6, 1), c.Value);
        EXPECT_EQ(Grid->CellDisplayText(6, 1), c.Shown);
    }
    // A day changed counts at once in what reads it.
    Set(6, 1, u"=A2-A1");
    Set(1, 0, DateToStr(EncodeDate(2024, 3, 20)).c_str());
    EXPECT_DOUBLE_EQ(Number(6, 1), 5);
    // A text cell holding a date is a text, which a formula joins as before.
    Set(6, 2, u"=A5+1");
    EXPECT_EQ(Grid->CellDisplayText(6, 2), DateToStr(march15) + u"1");
    ExpectSoundLists();
}

TEST_F(FormulaTest, QuotedColonsAndBlanksAroundAColonAreNoMalformedRange) {
    Set(0, 0, u"1");
    Set(1, 0, u"2");
    Set(2, 0, u"3");
    Set(0, 3, u"=\"10:30\"");
    EXPECT_EQ(Grid->CellDisplayText(0, 3), u"10:30");
    Set(0, 3, u"=SUM(A1 : A3)");
    EXPECT_DOUBLE_EQ(Number(0, 3), 6);
    Set(0, 3, u"=SUM( A1:A2 , A3 :A3 )*2");
    EXPECT_DOUBLE_EQ(Number(0, 3), 12);
    Set(0, 3, u"=\"from \"&\"A1:A3\"");
    EXPECT_EQ(Grid->CellDisplayText(0, 3), u"from A1:A3");
    Set(0, 3, u"=CONCATENATE(\"a:b\",SUM(A1:A2))");
    EXPECT_EQ(Grid->CellDisplayText(0, 3), u"a:b3");
    // The range a formula reads is recorded: a change recalculates it.
    Set(0, 3, u"=SUM(A1 : A3)");
    Set(1, 0, u"20");
    EXPECT_DOUBLE_EQ(Number(0, 3), 24);
    ExpectSoundLists();
}
