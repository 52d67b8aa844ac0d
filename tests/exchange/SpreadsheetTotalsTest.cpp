// Totals exported to .xlsx, computed again from the formulas alone as another program does:
// group footers, grand totals and sums over hidden or left-out rows give the grid's figures.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "SpreadsheetFixture.h"
#include "cells/CellInfo.h"
#include "cells/CellReference.h"
#include "columns/RyxColumn.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"
#include "platform/sheet/SheetModel.h"

namespace tarvex::test {
namespace {

// Computes every formula of the first sheet from the sheet's values and formulas, never from
// the values stored with them: SUM, MIN, MAX and COUNT over cells and rectangles, at most
// 255 arguments a call, ROWS, COLUMNS and IF, the four operations and "<" between. Writes
// "<cell><TAB><value>" lines.
constexpr const char* kRecalc = R"py(
import sys, re, openpyxl
ws = openpyxl.load_workbook(sys.argv[2]).worksheets[0]
class Block(list): pass
def value(ref):
    v = ws[ref].value
    return compute(v[1:]) if isinstance(v, str) and v.startswith("=") else v
def cells(a, b):
    rows = ws[a + ":" + b]
    block = Block(value(c.coordinate) for row in rows for c in row)
    block.rows, block.cols = len(rows), len(rows[0])
    return block
def ROWS(b): return b.rows
def COLUMNS(b): return b.cols
def IF(c, a, b): return a if c else b
def numbers(args):
    out = []
    for a in args:
        for x in (a if isinstance(a, list) else [a]):
            if isinstance(x, (int, float)) and not isinstance(x, bool): out.append(x)
    return out
def call(args):
    if len(args) > 255: raise ValueError("a call of %d arguments" % len(args))
    return numbers(args)
def SUM(*a): return sum(call(a))
def MIN(*a): n = call(a); return min(n) if n else 0
def MAX(*a): n = call(a); return max(n) if n else 0
def COUNT(*a): return len(call(a))
def compute(f):
    if len(f) > 8191: raise ValueError("a formula of %d characters" % len(f))
    s = re.sub(r'(?<![A-Za-z"])([A-Z]+[0-9]+):([A-Z]+[0-9]+)(?![0-9"])', r'cells("\1","\2")', f)
    s = re.sub(r'(?<![A-Za-z"])([A-Z]+[0-9]+)(?![0-9"(])', r'value("\1")', s)
    s = re.sub(r'\b(sum|min|max|count|rows|columns|if)\(', lambda m: m.group(1).upper() + "(", s, flags=re.I)
    return eval(s)
with open(sys.argv[1] + "/recalc.txt", "w") as out:
    for row in ws.iter_rows():
        for c in row:
            if isinstance(c.value, str) and c.value.startswith("="):
                out.write("%s\t%r\n" % (c.coordinate, compute(c.value[1:])))
)py";

// Shares one build-and-compare path among the cases: Fill lays out the rows, a case groups, hides
// or adds formulas, and ExpectSameFigures exports the grid and compares it with the recalculated
// sheet.
class SpreadsheetTotals : public SpreadsheetTest {
protected:
    // Column 0 gets a label, 1 the group key, 2 the amount and 3 twice the amount. It overwrites
    // the cells of all Rows, so a case sets its own formulas and keys after this call.
    void Fill(Integer Rows, const std::function<WideString(Integer)>& Key, const std::function<double(Integer)>& Amount) {
        Grid->SetRows(Rows);
        Grid->SetCols(4);
        for (Integer r = 0; r < Rows; ++r) {
            Cell(r, 0)->SetText(u"n" + IntToStr(r));
            Cell(r, 1)->SetText(Key(r));
            Cell(r, 2)->SetText(FloatToStr(Amount(r)));
            Cell(r, 3)->SetText(FloatToStr(Amount(r) * 2));
        }
        // Two kinds of total, so that one case checks adding up and picking the largest, each over
        // its own column.
        Column(2)->SetFormulaType(ftSum);
        Column(3)->SetFormulaType(ftMax);
    }

    // The export with a title row, computed again: each formula cell's figure against the
    // one the grid shows for the cell written there. Values: how many formulas no sheet
    // formula computes alike, written as their figures.
    void ExpectSameFigures(const char* Case, int Values) {
        // The title takes the sheet's first row, so grid references must move down one on export:
        // C1 in the grid is C2 in the sheet. A failed ASSERT here leaves only this helper, and the
        // caller's loop goes on to the next case.
        const std::string file = File("totals.xlsx");
        ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), u"Report", nullptr, false, nullptr, false, 0, u""))
            << WideToUtf8(Grid->GetLastExchangeError());
        // The script gets the workbook as its second argument and writes recalc.txt anew on each
        // run, so no figures of an earlier case remain.
        ASSERT_TRUE(Python(kRecalc, file)) << Case;
        std::map<std::string, double> computed;
        std::istringstream in(ReadAll(File("recalc.txt")));
        // Splits each line at its tab. std::stod throws on text, so the formulas of a case have to
        // come out as numbers.
        for (std::string line; std::getline(in, line);)
            computed[line.substr(0, line.find('\t'))] = std::stod(line.substr(line.find('\t') + 1));
        // Counts sheet rows from 1, the title's row. The first exported grid row raises it to 2,
        // and the label is asked for with one less.
        int32_t sheetRow = 1;
        int checked = 0, values = 0;
        for (Integer r = 0; r < Grid->GetRows(); ++r) {
            // A row left out of the export takes no sheet row, so it must be skipped before the
            // count goes up. With grid row 1 left out, rows 0 and 2 stand in sheet rows 2 and 3.
            if (!Grid->GetExportHiddenRow() && !Grid->GetRowVisible(r)) continue;
            ++sheetRow;
            for (Integer c = 0; c < Grid->GetCols(); ++c) {
                TCellInfo* cell = Peek(r, c);
                if (!cell || !IsFormulaText(cell->GetText())) continue;
                const std::string at = SheetCellLabel(sheetRow - 1, c);
                const double want = cell->GetFormulaValue().AsDouble();
                // The count test comes first because [] on a map adds an absent key, which the
                // tally below would then take for a computed formula. EXPECT_DOUBLE_EQ allows a
                // few last-bit steps, as a total added in parts may round differently.
                if (computed.count(at)) EXPECT_DOUBLE_EQ(computed[at], want) << Case << " " << at;
                else EXPECT_EQ(Dump(file)["Sheet1!" + at + ".value"], WideToUtf8(FloatToStr(want))) << Case << " " << at;
                // A cell without a recalculated figure left as a plain value.
                values += computed.count(at) ? 0 : 1;
                ++checked;
            }
        }
        // Without this, a case that produced no formulas would pass with nothing compared.
        EXPECT_GT(checked, 0) << Case;
        // A formula that begins to leave as its figure would still match in value; only this count
        // shows the change.
        EXPECT_EQ(values, Values) << Case;
    }
};

TEST_F(SpreadsheetTotals, RecomputedExportsShowTheGridsFigures) {
    const struct {
        const char* Name;
        int Values;
        std::function<void()> Make;
    } cases[] = {
        {"three groups with footers and a grand total", 0,
         [this] {
             // Equal keys are not adjacent before grouping. Group a holds 10.25 and 41, together
             // 51.25, and all six amounts add up to 215.25.
             Fill(6, [](Integer r) { return WideString(r % 3 == 0 ? u"a" : r % 3 == 1 ? u"b" : u"c"); },
                    [](Integer r) { return 10.25 * (r + 1); });
             ASSERT_TRUE(Grid->Group(u"1", -1, true));
         }},
        {"groups within groups", 0,
         [this] {
             Fill(12, [](Integer r) { return WideString(r % 2 == 0 ? u"x" : u"y"); },
                    [](Integer r) { return 3.0 * r - 7; });
             // Replaces the labels Fill wrote, so that column 0 can serve as the outer key: east
             // adds up to 3, west to 111.
             for (Integer r = 0; r < 12; ++r) Cell(r, 0)->SetText(r < 6 ? u"east" : u"west");
             ASSERT_TRUE(Grid->Group(u"0;1", -1, true));
         }},
        {"three hundred groups: the grand total in parts of at most 255", 0,
         [this] {
             // Two rows share a key: rows 0 and 1 are k000, rows 598 and 599 are k299.
             Fill(600, [](Integer r) { return Format(u"k%.3d", {r / 2}); }, [](Integer r) { return double(r % 7); });
             ASSERT_TRUE(Grid->Group(u"1", -1, true));
         }},
        {"hidden rows the grid leaves out of its sums", 0,
         [this] {
             Fill(6, [](Integer) { return WideString(u"k"); }, [](Integer r) { return double(r + 1); });
             // The row is hidden but still exported, so a plain SUM in the sheet would count its
             // 3. The grid's sum is 1+2+4+5 = 12, and the formula beside it gives 12-2+10 = 20.
             Grid->SetRowVisible(2, false);
             Cell(5, 2)->SetText(u"=Sum(C1:C5)");
             Cell(5, 3)->SetText(u"=C6-C2+Max(D1:D5)");
         }},
        {"rows not exported", 0,
         [this] {
             Fill(6, [](Integer) { return WideString(u"k"); }, [](Integer r) { return double(r + 1); });
             Grid->SetExportHiddenRow(false);
             Grid->SetRowVisible(1, false);
             // Without row 1 the sum is 1+3+4+5 = 13, times 4 is 52. The title moves C4 down one
             // and the left-out row moves it back up, so it stays in sheet row 4.
             Cell(5, 2)->SetText(u"=Sum(C1:C5)*C4");
         }},
        {"running totals across a row left out", 0,
         [this] {
             Fill(8, [](Integer) { return WideString(u"k"); }, [](Integer r) { return double(r + 1); });
             Grid->SetExportHiddenRow(false);
             Grid->SetRowVisible(3, false);
             // Ranges ending after row 3 span the gap: row 4 gives 1+2+3+5 = 11 and row 7 gives
             // 32.
             for (Integer r = 0; r < 8; ++r) Cell(r, 3)->SetText(u"=Sum(C1:C" + IntToStr(r + 1) + u")");
         }},
        {"a formula naming a group footer, which the grid reads as empty", 1,
         [this] {
             Fill(4, [](Integer r) { return WideString(r < 2 ? u"a" : u"b"); }, [](Integer r) { return r + 0.5; });
             ASSERT_TRUE(Grid->Group(u"1", -1, true));
             // The row count is read after Group, so this is the last row of the grouped grid. A
             // sheet formula would read the footer's figure at that place, hence one value is
             // expected.
             Cell(Grid->GetRows() - 1, 0)->SetText(u"=C4+1");
         }},
    };
    for (const auto& c : cases) {
        // The cases share one grid, so grouping and the export setting, which two cases turn off,
        // are put back before the next is built.
        if (Grid->GetGrouped()) Grid->CancelGroup();
        Grid->Clear();
        Grid->SetExportHiddenRow(true);
        c.Make();
        // Computes the formulas after the whole setup, since the comparison takes the grid's
        // current figures as the ones wanted.
        Grid->RefreshFormula();
        ExpectSameFigures(c.Name, c.Values);
    }
}

}  // namespace
}  // namespace tarvex::test

namespace tarvex::test {
namespace {

// Every function of the grid leaves under the form a spreadsheet computes alike: its own
// name where the sheet's function computes the same, another where the grid's differs, its
// figure where no sheet formula computes it.
TEST_F(SpreadsheetTotals, FunctionsLeaveUnderAFormASpreadsheetComputesAlike) {
    // Entry r of the table goes to cell B(r+1), both in the grid and in the sheet.
    const struct {
        const char16_t* Grid;
        const char* Sheet;   // the formula written, or the figure in its place
    } cases[] = {
        {u"=SUM(A1:A5)", "=SUM(A1:A5)"},
        {u"=Avg(A1:A5)", "=(SUM(A1:A5)/5)"},
        {u"=AVG(A1,A5,3)", "=(SUM(A1,A5,3)/3)"},
        {u"=Max(A1:A5)", "=MAX(A1:A5,IF(COUNT(A1:A5)<5,0,-1E+308))"},
        {u"=MIN(A1,A5,7)", "=MIN(A1,A5,7,IF(COUNT(A1,A5)<2,0,1E+308))"},
        {u"=MAX(1,2)", "=MAX(1,2)"},
        {u"=ROUND(A1)", "=ROUND(A1,0)"},
        {u"=round(A1,1)", "=ROUND(A1,1)"},
        {u"=TRUNC(A1)+TRUNC(A1,1)", "=TRUNC(A1)+TRUNC(A1,1)"},
        {u"=INT(A2/3)", "=TRUNC(A2/3)"},
        {u"=FRAC(A1)", "=((A1)-TRUNC(A1))"},
        {u"=MOD(A5,A1)", "=(TRUNC(A5)-TRUNC(A1)*TRUNC(TRUNC(A5)/TRUNC(A1)))"},
        {u"=PI()*2+PI", "=PI()*2+PI()"},
        {u"=ATAN2(A1,A5)", "=ATAN2(A5,A1)"},
        {u"=CEILING(A1)-FLOOR(A1)", "=CEILING(A1,1)-FLOOR(A1,1)"},
        {u"=SQR(A1)", "=POWER(A1,2)"},
        {u"=LOG10(A5)+LOG(A5,3)+LN(A5)", "=LOG10(A5)+LOG(A5,3)+LN(A5)"},
        {u"=POS(\"b\",A4)", "=IFERROR(FIND(\"b\",A4),0)"},
        {u"=Search(\"B\",A4,1)", "=IFERROR(SEARCH(\"B\",A4,1),0)"},
        {u"=LENGTH(A4)+LEN(A4)", "=LEN(A4)+LEN(A4)"},
        {u"=Copy(A4,2,1)", "=MID(A4,2,1)"},
        {u"=StrToFloat(\"1.5\")", "=VALUE(\"1.5\")"},
        {u"=RAND(0)", "=RANDBETWEEN(0,0)"},
        {u"=RANDBETWEEN(3,3)", "=RANDBETWEEN(TRUNC(MIN(3,3)),TRUNC(MAX(3,3)))"},
        // The grid's own conversions and operators, and names no sheet knows: their figures.
        {u"=TEXT(A1)", "2.5"},
        {u"=IntToStr(A5)", "9"},
        {u"=STRTOINT(\"12\")", "12"},
        {u"=3!", "6"},
        {u"=FOO(1)", "#NAME?"},
        {u"=ABS(1,2)", "#VALUE!"},
    };
    Grid->SetRows(Integer(std::size(cases)));
    Grid->SetCols(2);
    // The empty A3 and the text A4 tell the functions apart: Avg divides 7.5 by 5 cells, not by 3
    // numbers, and COUNT gives 3, below 5, so Max takes 0 in as well. The negative A2 does so for
    // INT: -4/3 is cut to -1, where a sheet's INT gives -2.
    const char16_t* values[] = {u"2.5", u"-4", u"", u"abc", u"9"};
    for (Integer r = 0; r < 5; ++r) Cell(r, 0)->SetText(values[r]);
    for (Integer r = 0; r < Grid->GetRows(); ++r) {
        // Entering a formula that fails can throw. The test goes on, because the export of such
        // rows is checked too, as with #NAME? for FOO.
        try {
            Cell(r, 1)->SetText(cases[r].Grid);
        } catch (const Exception&) {
        }
    }
    const std::string file = File("functions.xlsx");
    // No title this time, so rows do not move and A1:A5 is expected in the sheet just as typed.
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), u"", nullptr, false, nullptr, false, 0, u""))
        << WideToUtf8(Grid->GetLastExchangeError());
    auto sheet = Dump(file);
    // Compares the text stored in the cell, not a computed result: the formula itself, or the
    // figure or error written in its place.
    for (Integer r = 0; r < Grid->GetRows(); ++r)
        EXPECT_EQ(sheet["Sheet1!B" + std::to_string(r + 1) + ".value"], cases[r].Sheet) << WideToUtf8(cases[r].Grid);
}

}  // namespace
}  // namespace tarvex::test
