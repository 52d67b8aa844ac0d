// Export of the grid to .xlsx and import back, each checked against openpyxl: values and
// formulas, formats, sizes, merges, comments and frames, damaged files and the run itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FileModes.h"
#include "SpreadsheetFixture.h"
#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "grid/GridExchangePart.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumberText.h"
#include "platform/sheet/SheetModel.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Pictures.h"
#include "platform/vcl/ProgressBar.h"

namespace tarvex::test {
namespace {

class SpreadsheetExchange : public SpreadsheetTest {
protected:
    void Sheet(Integer Rows, Integer Cols) {
        Grid->SetRows(Rows);
        Grid->SetCols(Cols);
    }
    void Put(Integer R, Integer C, const WideString& T) { Grid->Cells(R, C)->SetText(T); }
    WideString Text(Integer R, Integer C) { return Grid->GetCellText(R, C); }
};

TEST_F(SpreadsheetExchange, ValuesAndFormulasReachTheSheet) {
    Sheet(3, 3);
    Put(0, 0, u"名称");
    Put(0, 1, u"42");
    Put(0, 2, u"-3.25");
    Put(1, 0, u"1234567890123456");   // 16 digits: text
    Put(1, 1, u"123456789012345");    // 15 digits: a number
    Put(2, 1, u"=B1+B2");
    const std::string file = File("values.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), nullptr));
    auto m = Dump(file);
    EXPECT_EQ(m["sheets"], "Sheet1");
    EXPECT_EQ(m["Sheet1!A1.value"], "名称");
    EXPECT_EQ(m["Sheet1!A1.type"], "s");
    EXPECT_EQ(m["Sheet1!A1.fmt"], "@");
    EXPECT_EQ(m["Sheet1!B1.value"], "42");
    EXPECT_EQ(m["Sheet1!B1.type"], "n");
    EXPECT_EQ(m["Sheet1!B1.fmt"], "General");   // a number typed in a text cell shows as typed
    EXPECT_EQ(m["Sheet1!C1.value"], "-3.25");
    EXPECT_EQ(m["Sheet1!C1.type"], "n");
    EXPECT_EQ(m["Sheet1!A2.value"], "1234567890123456");
    EXPECT_EQ(m["Sheet1!A2.type"], "s");
    EXPECT_EQ(m["Sheet1!A2.fmt"], "@");
    EXPECT_EQ(m["Sheet1!B2.type"], "n");
    EXPECT_EQ(m["Sheet1!B2.value"], "123456789012345");
    EXPECT_EQ(m["Sheet1!B3.value"], "=B1+B2");
    EXPECT_EQ(m["Sheet1!B3.type"], "f");
}

// A formula that failed goes out with its error as an error, not as a text that reads alike.
TEST_F(SpreadsheetExchange, AFailedFormulaKeepsItsErrorKind) {
    Sheet(1, 3);
    Put(0, 0, u"0");
    EXPECT_THROW(Put(0, 1, u"=5/A1"), Exception);   // the entry says it failed; the cell keeps the error
    Put(0, 2, u"=A1+1");
    const std::string file = File("failed.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), nullptr));
    auto m = Dump(file);
    EXPECT_EQ(m["Sheet1!B1.cached"], "#DIV/0!");
    EXPECT_EQ(m["Sheet1!B1.cachedtype"], "e");
    EXPECT_EQ(m["Sheet1!C1.cached"], "1");
    EXPECT_EQ(m["Sheet1!C1.cachedtype"], "n");
}

TEST_F(SpreadsheetExchange, TitleAndColumnTitlesShiftRowsAndFormulas) {
    Sheet(2, 2);
    Grid->SetGridType(gtGrid);
    Grid->Columns(0)->GetTitle()->SetCaption(u"Item");
    Put(0, 0, u"7");
    Put(1, 0, u"=A1*2");
    const std::string file = File("titled.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), u"Report", nullptr, false, nullptr, false, 0, u"Data"));
    auto m = Dump(file);
    EXPECT_EQ(m["sheets"], "Data");
    EXPECT_EQ(m["Data!A1.value"], "Report");
    EXPECT_EQ(m["Data!merges"], "A1:B1");
    EXPECT_EQ(m["Data!A2.value"], "Item");
    EXPECT_EQ(m["Data!A3.value"], "7");
    EXPECT_EQ(m["Data!A4.value"], "=A3*2");
}

TEST_F(SpreadsheetExchange, ImportReadsTheUsedAreaFromTheFirstRowAndColumn) {
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
ws["B2"] = "x"; ws["D5"] = 2.5; ws["C3"] = "=B2&\"y\""; ws["C4"] = 17
wb.save(sys.argv[1] + "/used.xlsx")
)py"));
    Sheet(2, 2);
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("used.xlsx"), nullptr));
    EXPECT_EQ(Grid->GetRows(), 5);
    EXPECT_EQ(Grid->GetCols(), 4);
    EXPECT_EQ(Text(0, 0), u"");
    EXPECT_EQ(Text(1, 1), u"x");
    EXPECT_EQ(Text(4, 3), u"2.5");
    EXPECT_EQ(Text(2, 2), u"=B2&\"y\"");
    EXPECT_EQ(Text(3, 2), u"17");
}

TEST_F(SpreadsheetExchange, FromRowBeyondTheUsedAreaIsPulledBack) {
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
for r in range(1, 4):
    for c in range(1, 3): ws.cell(r, c, r * 10 + c)
wb.save(sys.argv[1] + "/area.xlsx")
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("area.xlsx"), 9, 1, -1, -1, 0, nullptr));
    EXPECT_EQ(Grid->GetRows(), 1);
    EXPECT_EQ(Grid->GetCols(), 1);
    EXPECT_EQ(Text(0, 0), u"32");
}

TEST_F(SpreadsheetExchange, AnExportedGridImportsBack) {
    Sheet(3, 2);
    Put(0, 0, u"abc");
    Put(0, 1, u"12");
    Put(2, 1, u"=B1*3");
    ASSERT_TRUE(Grid->ExportToExcel(WFile("back.xlsx"), nullptr));
    Grid->Clear();
    Sheet(1, 1);
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("back.xlsx"), nullptr));
    EXPECT_EQ(Grid->GetRows(), 3);
    EXPECT_EQ(Grid->GetCols(), 2);
    EXPECT_EQ(Text(0, 0), u"abc");
    EXPECT_EQ(Text(0, 1), u"12");
    EXPECT_EQ(Text(2, 1), u"=B1*3");
    // A grid without a window yet measures on the screen.
    TRyxGrid loose(nullptr);
    ASSERT_TRUE(loose.ImportFromExcel(WFile("back.xlsx"), nullptr));
    EXPECT_EQ(loose.GetCellText(0, 0), u"abc");
}

// A workbook's totals sized ahead of its data leave as written: a range or a reference past
// the filled cells keeps its reach, so that rows added later in the spreadsheet are counted.
TEST_F(SpreadsheetExchange, FormulasReachingPastTheDataLeaveAsWritten) {
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
for r, v in enumerate([10, 20, 30], 1): ws.cell(r, 1, v)
ws["B1"] = "=SUM(A1:A100)"; ws["B2"] = "=A1+C1"; ws["B3"] = "=SUM(A1:D1)"; ws["B4"] = "=MIN(A2:CI2)"
wb.save(sys.argv[1] + "/presized.xlsx")
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("presized.xlsx"), nullptr));
    ASSERT_EQ(Grid->GetCols(), 2);
    ASSERT_TRUE(Grid->ExportToExcel(WFile("again.xlsx"), nullptr));
    auto m = Dump(File("again.xlsx"));
    EXPECT_EQ(m["Sheet1!B1.value"], "=SUM(A1:A100)");
    EXPECT_EQ(m["Sheet1!B2.value"], "=A1+C1");
    EXPECT_EQ(m["Sheet1!B3.value"], "=SUM(A1:D1)");
    // The grid reads the two columns it has; a blank among them counts 0, as the grid counts it.
    EXPECT_EQ(m["Sheet1!B4.value"], "=MIN(A2:CI2,IF(COUNT(A2:CI2)<2,0,1E+308))");
    EXPECT_EQ(m["Sheet1!B1.cached"], "60");

    // The grid's own rows: past them the sheet goes on where the written rows end, below the
    // title and without the rows left out.
    Grid->Clear();
    Sheet(4, 2);
    for (Integer r = 0; r < 4; ++r) Put(r, 0, IntToStr(r + 1));
    Put(0, 1, u"=SUM(A1:A100)");
    Put(2, 1, u"=SUM(A7:C9)+A12");
    Grid->SetRowVisible(1, false);
    Grid->SetExportHiddenRow(false);
    ASSERT_TRUE(Grid->ExportToExcel(WFile("titled.xlsx"), u"Report", nullptr, false, nullptr, false, 0, u""));
    m = Dump(File("titled.xlsx"));
    // Grid rows 1, 3 and 4 are sheet rows 2 to 4; row 7 of the grid would be sheet row 7.
    EXPECT_EQ(m["Sheet1!B2.value"], "=SUM(A2:A100)");
    EXPECT_EQ(m["Sheet1!B3.value"], "=SUM(A7:C9)+A12");
    Grid->SetRowVisible(1, true);
    ASSERT_TRUE(Grid->ExportToExcel(WFile("titled.xlsx"), u"Report", nullptr, false, nullptr, false, 0, u""));
    m = Dump(File("titled.xlsx"));
    EXPECT_EQ(m["Sheet1!B2.value"], "=SUM(A2:A101)");
    EXPECT_EQ(m["Sheet1!B4.value"], "=SUM(A8:C10)+A13");
}

// Numbers come back as numbers the grid computes with, whatever pads their formats add, and
// formulas carry the values the grid computed for readers that do not compute.
TEST_F(SpreadsheetExchange, ARoundTripKeepsNumbersAndComputedValues) {
    Sheet(2, 4);
    for (Integer c = 0; c < 4; ++c) {
        Column(c)->SetValueType(vtFloat);
        Column(c)->SetDigits(2);
    }
    Put(1, 0, u"Price");
    Put(1, 1, u"1.75");
    Put(1, 2, u"1234.5");
    Put(1, 3, u"=B2*C2");
    Put(0, 3, u"=D2&\"元\"");
    Grid->RefreshFormula();
    ASSERT_EQ(Cell(1, 3)->GetFormulaValue().AsDouble(), 2160.375);
    ASSERT_TRUE(Grid->ExportToExcel(WFile("trip.xlsx"), nullptr));
    auto m = Dump(File("trip.xlsx"));
    EXPECT_EQ(m["Sheet1!B2.fmt"], "#,##0.00_ ");
    EXPECT_EQ(m["Sheet1!D2.cached"], "2160.375");
    EXPECT_EQ(m["Sheet1!D1.cached"], "2160.375元");

    Grid->Clear();
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("trip.xlsx"), nullptr));
    EXPECT_EQ(Text(1, 1), u"1.75");
    EXPECT_EQ(Text(1, 2), u"1234.5");
    EXPECT_EQ(Cell(1, 2)->GetDisplayText(), u"1,234.50");
    EXPECT_EQ(Text(1, 3), u"=B2*C2");
    Grid->RefreshFormula();
    EXPECT_EQ(Cell(1, 3)->GetFormulaValue().AsDouble(), 2160.375);
}

// Another program's formats: a number imports as its whole value, shown through the grid's
// number types as the format shows it.
TEST_F(SpreadsheetExchange, NumbersOfAnyFormatImportAsNumbers) {
    struct {
        const char* Format;
        double Value;
        const char16_t* Text;
        const char16_t* Shown;
    } cases[] = {
        {"#,##0.00_ ", 1.75, u"1.75", u"1.75"},
        {"0_ ", 12, u"12", u"12"},
        {"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)", 1234.5, u"1234.5", u"1,234.50"},
        // A negative number in brackets: the workbook's code shows it.
        {"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)", -2.5, u"-2.5", u" (2.50)"},
        {"0%", 0.25, u"0.25", u"25%"},
        {"[$¥-804]#,##0.00", 8, u"8", u"¥8.00"},   // a currency shows its symbol
        {"General", 2.5, u"2.5", u"2.5"},
        {"0.00", 15.4289, u"15.4289", u"15.43"},
    };
    std::string script = "import sys, openpyxl\nwb = openpyxl.Workbook(); ws = wb.active\n";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string cell = "ws.cell(1, " + std::to_string(i + 1) + ")";
        script += cell + ".value = " + std::to_string(cases[i].Value) + "\n";
        script += cell + ".number_format = " + "'" + cases[i].Format + "'\n";
    }
    script += "ws.cell(2, 1).value = '=SUM(A1:" + SheetColumnLetters(int32_t(std::size(cases) - 1)) + "1)'\n";
    script += "wb.save(sys.argv[1] + '/formats.xlsx')\n";
    ASSERT_TRUE(Python(script));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("formats.xlsx"), nullptr));
    double sum = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Text(0, Integer(i)), cases[i].Text) << cases[i].Format;
        EXPECT_EQ(Cell(0, Integer(i))->GetDisplayText(), cases[i].Shown) << cases[i].Format;
        sum += cases[i].Value;
    }
    Grid->RefreshFormula();
    EXPECT_DOUBLE_EQ(Cell(1, 0)->GetFormulaValue().AsDouble(), sum);
}

TEST_F(SpreadsheetExchange, CellLooksReachTheSheet) {
    Sheet(3, 3);
    TCellInfo* a = Cell(0, 0);
    a->SetText(u"styled");
    a->GetFont()->SetName(u"Arial");
    a->GetFont()->SetSize(14);
    a->GetFont()->SetColor(clRed);
    a->GetFont()->SetStyle(TFontStyles().Include(fsBold).Include(fsItalic).Include(fsUnderline).Include(fsStrikeOut));
    a->SetAlignment(taRightJustify);
    a->SetVerAlignment(vtaTop);
    a->SetWordWrap(true);
    Cell(0, 1)->SetShrinkToFit(true);
    Cell(0, 1)->SetBackColor(clYellow);
    Cell(0, 2)->SetBackColor(clBtnFace);
    Cell(2, 2)->SetBackColor(clInfoBk);   // a system colour, written as it shows
    Cell(1, 0)->SetCols(2);
    Cell(1, 0)->SetRows(2);
    Cell(1, 2)->SetHint(u"a note");
    TCellInfo* f = Cell(2, 2);
    f->SetLeftFrame(true), f->SetLeftFrameWidth(2), f->SetLeftFrameStyle(psDash), f->SetLeftFrameColor(clBlue);
    f->SetTopFrame(true), f->SetTopFrameStyle(psDot), f->SetTopFrameColor(clBlack);
    f->SetRightFrame(true), f->SetRightFrameWidth(3), f->SetRightFrameColor(clGreen);
    const std::string file = File("looks.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), nullptr));
    auto m = Dump(file);
    EXPECT_EQ(m["Sheet1!A1.font"], "Arial|14|FF0000|1|1|1|single");
    EXPECT_EQ(m["Sheet1!A1.align"], "right|top");
    EXPECT_EQ(m["Sheet1!A1.wrap"], "True");
    EXPECT_EQ(m["Sheet1!B1.shrink"], "True");
    EXPECT_EQ(m["Sheet1!B1.fill"], "FFFF00");
    EXPECT_EQ(m["Sheet1!C1.fill"], "C0C0C0");
    EXPECT_EQ(m["Sheet1!C3.fill"], "FFFFE1");
    EXPECT_EQ(m["Sheet1!A1.fill"], "none");
    EXPECT_EQ(m["Sheet1!merges"], "A2:B3");
    EXPECT_EQ(m["Sheet1!C2.comment"], "a note");
    EXPECT_EQ(m.count("Sheet1!C1.comment"), 0u);
    EXPECT_EQ(m["Sheet1!C3.border"], "mediumDashed:0000FF,dotted:000000,thick:008000,None:-");
}

// Cells of one look end in the same formats; a cell that differs from the look before it in
// one attribute alone keeps that difference.
TEST_F(SpreadsheetExchange, EachCellKeepsItsLookAmongCellsOfOneLook) {
    using TChange = void (*)(TCellInfo*, bool Other);
    const struct {
        const char* Key;
        TChange Change;
    } looks[] = {
        {"font", [](TCellInfo* C, bool O) { C->GetFont()->SetSize(O ? 16 : 14); }},
        {"font", [](TCellInfo* C, bool O) { C->GetFont()->SetStyle(O ? TFontStyles() : TFontStyles().Include(fsBold)); }},
        {"fill", [](TCellInfo* C, bool O) { C->SetBackColor(O ? clRed : clYellow); }},
        {"align", [](TCellInfo* C, bool O) { C->SetAlignment(O ? taLeftJustify : taRightJustify); }},
        {"wrap", [](TCellInfo* C, bool O) { C->SetWordWrap(!O); }},
        // Last, as a cell's frame shows on the cell it touches too.
        {"border", [](TCellInfo* C, bool O) {
             C->SetBottomFrame(true), C->SetBottomFrameWidth(2), C->SetBottomFrameColor(O ? clGreen : clBlue);
         }},
    };
    const auto n = Integer(std::size(looks));
    Sheet(n, 4);
    for (Integer r = 0; r < n; ++r)
        for (Integer c = 0; c < 4; ++c) {
            Cell(r, c)->SetText(u"x");
            looks[r].Change(Cell(r, c), c == 2);
        }
    const std::string file = File("same.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), nullptr));
    auto m = Dump(file);
    for (Integer r = 0; r < n; ++r) {
        const std::string row = std::to_string(r + 1), key = std::string(".") + looks[r].Key;
        const std::string first = m["Sheet1!A" + row + key];
        EXPECT_FALSE(first.empty()) << key;
        EXPECT_EQ(m["Sheet1!B" + row + key], first) << key;
        EXPECT_NE(m["Sheet1!C" + row + key], first) << key;
        EXPECT_EQ(m["Sheet1!D" + row + key], first) << key;
    }
    EXPECT_EQ(m["Sheet1!C1.font"].substr(0, 10), "Tahoma|16|");
    EXPECT_EQ(m["Sheet1!C6.border"], "None:-,None:-,None:-,medium:008000");
}

TEST_F(SpreadsheetExchange, GridLinesBecomeThinEdgesOnRequest) {
    Sheet(1, 2);
    Cell(0, 1)->SetLeftLine(false);
    Cell(0, 1)->SetRightLine(false);
    const std::string file = File("lines.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), u"", nullptr, true, nullptr, false, 0, u""));
    auto m = Dump(file);
    // Black where the grid shows a line, no colour where it does not (A1's right is B1's left).
    EXPECT_EQ(m["Sheet1!A1.border"], "thin:000000,thin:000000,thin:autoTrue,thin:000000");
    EXPECT_EQ(m["Sheet1!B1.border"], "thin:autoTrue,thin:000000,thin:autoTrue,thin:000000");
}

// Widths count 7 pixels a character after 5 pixels of padding; heights are whole points up
// to 400; hidden rows and columns are kept at size 0 or left out.
TEST_F(SpreadsheetExchange, SizesAndHiddenRowsAndColumns) {
    Sheet(4, 3);
    Grid->SetColWidth(0, 100);
    Grid->SetRowHeight(0, 30);
    Grid->SetRowHeight(2, 700);
    Grid->SetColVisible(1, false);
    Grid->SetRowVisible(1, false);
    Put(3, 2, u"last");
    Cell(0, 0)->SetCols(3);   // over the hidden column
    std::string file = File("sizes.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), nullptr));
    auto m = Dump(file);
    EXPECT_NEAR(std::stod(m["Sheet1!col.A"]) * 7, 100, 0.5);
    EXPECT_EQ(m["Sheet1!col.B"], "0 1");
    EXPECT_EQ(m["Sheet1!row.1"], "23 0");   // 30 px = 22.5 pt, rounded
    EXPECT_EQ(m["Sheet1!row.2"].back(), '1');   // hidden
    EXPECT_EQ(m["Sheet1!row.3"], "400 0");
    EXPECT_EQ(m["Sheet1!C4.value"], "last");
    EXPECT_EQ(m["Sheet1!merges"], "A1:C1");

    Grid->SetExportHiddenRow(false);
    Grid->SetExportHiddenCol(false);
    file = File("skipped.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), nullptr));
    m = Dump(file);
    EXPECT_EQ(m["Sheet1!B3.value"], "last");
    EXPECT_EQ(m["Sheet1!merges"], "A1:B1");   // only over the columns written
    EXPECT_EQ(m["Sheet1!row.2"], "400 0");
}

TEST_F(SpreadsheetExchange, NumberFormatsFollowValueTypeDigitsAndSeparators) {
    Grid->SetCurrencySymbol(u"¥");
    struct {
        TValueType Type;
        Integer Digits;
        bool Separators, TrimZero;
        const char16_t* Text;
        const char* Format;
    } cases[] = {
        {vtFloat, 2, true, false, u"1234.5", "#,##0.00_ "},
        {vtCurrency, 2, true, false, u"12.5", "[$¥]#,##0.00;[$¥]-#,##0.00"},
        {vtInteger, 0, false, false, u"42", "0_ "},
        {vtString, 0, false, false, u"3.14159", "General"},
        {vtFloat, 4, false, true, u"2.50", "0.0_ "},
        {vtFloat, 0, true, false, u"7", "#,##0_ "},
        {vtString, 0, false, false, u"abc", "@"},
        {vtString, 0, false, false, u"", "@"},
    };
    Sheet(1, Integer(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        TCellInfo* c = Cell(0, Integer(i));
        c->SetValueType(cases[i].Type);
        c->SetDigits(cases[i].Digits);
        c->SetThousandSeparators(cases[i].Separators);
        c->SetTrimZero(cases[i].TrimZero);
        c->SetText(cases[i].Text);
    }
    const std::string file = File("formats.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), nullptr));
    auto m = Dump(file);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(m["Sheet1!" + SheetColumnLetters(int32_t(i)) + "1.fmt"], cases[i].Format) << i;
}

TEST_F(SpreadsheetExchange, OnExportCellMakesANumberText) {
    Sheet(1, 2);
    Put(0, 0, u"12");
    Put(0, 1, u"13");
    Grid->OnExportCell = [](TObject*, Integer, Integer Col, bool& IsString) { IsString = Col == 1; };
    const std::string file = File("strings.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), nullptr));
    auto m = Dump(file);
    EXPECT_EQ(m["Sheet1!A1.type"], "n");
    EXPECT_EQ(m["Sheet1!B1.type"], "s");
    EXPECT_EQ(m["Sheet1!B1.fmt"], "@");
}

// Into an existing workbook: the sheet at the index is replaced under its name, or sheets
// are appended until the index exists; the other sheets stay as they were.
TEST_F(SpreadsheetExchange, ExistingWorkbooksKeepTheirOtherSheets) {
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl
wb = openpyxl.Workbook(); wb.active.title = "First"; wb.active["A1"] = "one"
wb.create_sheet("Second")["A1"] = "two"
wb.create_sheet("Third")["B2"] = 3
wb.save(sys.argv[1] + "/book.xlsx")
)py"));
    Sheet(1, 1);
    Put(0, 0, u"grid");
    const std::string file = File("book.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), u"", nullptr, false, nullptr, false, 1, u""));
    auto m = Dump(file);
    EXPECT_EQ(m["sheets"], "First,Second,Third");
    EXPECT_EQ(m["First!A1.value"], "one");
    EXPECT_EQ(m["Second!A1.value"], "grid");
    EXPECT_EQ(m["Third!B2.value"], "3");

    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), u"", nullptr, false, nullptr, false, 4, u"Fifth"));
    m = Dump(file);
    EXPECT_EQ(m["sheets"], "First,Second,Third,Sheet4,Fifth");
    EXPECT_EQ(m["Fifth!A1.value"], "grid");
    EXPECT_EQ(m["Third!B2.value"], "3");
}

// A new workbook gets the mode any new file gets; one replaced keeps its mode, and a link
// keeps naming the workbook it names.
TEST_F(SpreadsheetExchange, WorkbooksTakeTheModeOfNewOrReplacedFiles) {
    Sheet(1, 1);
    Put(0, 0, u"x");
    const struct {
        const char* Name;
        mode_t Mask, Old, Mode;   // Old 0: no file before
    } cases[] = {
        {"new022.xlsx", 022, 0, 0644},
        {"new027.xlsx", 027, 0, 0640},
        {"old0640.xlsx", 022, 0640, 0640},
        {"old0664.xlsx", 077, 0664, 0664},
    };
    for (const auto& c : cases) {
        const test::TUmaskScope mask(c.Mask);
        if (c.Old) {
            ASSERT_TRUE(Grid->ExportToExcel(WFile(c.Name), nullptr)) << c.Name;
            ASSERT_EQ(::chmod(File(c.Name).c_str(), c.Old), 0);
        }
        ASSERT_TRUE(Grid->ExportToExcel(WFile(c.Name), nullptr)) << c.Name;
        EXPECT_EQ(test::FileMode(File(c.Name)), c.Mode) << c.Name;
    }
    std::filesystem::create_directory(Dir / "real");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide((Dir / "real" / "book.xlsx").string()), nullptr));
    std::filesystem::create_symlink(Dir / "real" / "book.xlsx", Dir / "link.xlsx");
    Put(0, 0, u"through the link");
    ASSERT_TRUE(Grid->ExportToExcel(WFile("link.xlsx"), nullptr));
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "link.xlsx"));
    EXPECT_EQ(Dump((Dir / "real" / "book.xlsx").string())["Sheet1!A1.value"], "through the link");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir / "real"), std::filesystem::directory_iterator()), 1);
}

TEST_F(SpreadsheetExchange, AWorkbookWithPartsTheSheetCannotKeepIsLeftAlone) {
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook(); wb.active["A1"] = 5
wb.defined_names.append(DefinedName("Total", attr_text="Sheet!$A$1"))
wb.save(sys.argv[1] + "/named.xlsx")
)py"));
    const std::string file = File("named.xlsx");
    const std::string before = ReadAll(file);
    Sheet(1, 1);
    Put(0, 0, u"x");
    EXPECT_FALSE(Grid->ExportToExcel(Utf8ToWide(file), nullptr));
    EXPECT_EQ(ReadAll(file), before);
    // Nothing half-written stays beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 2);
}

TEST_F(SpreadsheetExchange, ImportTakesMergesFramesFillsAndFonts) {
    const COLORREF line = ColorToRGB(Grid->GetLineColor());
    char lineHex[8];
    std::snprintf(lineHex, sizeof lineHex, "%02X%02X%02X", unsigned(line & 0xFF), unsigned(line >> 8 & 0xFF),
                  unsigned(line >> 16 & 0xFF));
    ASSERT_TRUE(Python(std::string(R"py(
import sys, openpyxl
from openpyxl.styles import Font, PatternFill, Border, Side, Alignment
from openpyxl.comments import Comment
wb = openpyxl.Workbook(); ws = wb.active
ws["A1"] = "top"
ws.merge_cells("B2:C3"); ws["B2"] = "merged"
ws["A5"].border = Border(left=Side("thin", color=sys.argv[2]))
ws["B5"].border = Border(top=Side("mediumDashed", color="FF0000"), left=Side("dotted", color="0000FF"),
                         right=Side("thick", color="00FF00"), bottom=Side("dashDotDot", color="112233"))
ws["D2"].fill = PatternFill("solid", fgColor="FFFF00")
ws["D4"] = "font"
ws["D4"].font = Font(name="Arial", size=16, bold=True, underline="single", color="0000FF")
ws["D4"].alignment = Alignment(horizontal="right", vertical="top", wrap_text=True)
ws["C5"] = 1.5
ws["C5"].comment = Comment("remark", "me")
ws.column_dimensions["A"].width = 20
ws.row_dimensions[1].height = 30
wb.save(sys.argv[1] + "/looks.xlsx")
)py"), lineHex));
    std::vector<std::pair<Integer, Integer>> imported;
    Grid->OnImportCell = [&](TObject*, Integer Row, Integer Col, WideString& Value, bool& Handled) {
        imported.emplace_back(Row, Col);
        if (Row == 4 && Col == 2) Value = u"handled", Handled = true;
    };
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("looks.xlsx"), nullptr));
    ASSERT_EQ(Grid->GetRows(), 5);
    ASSERT_EQ(Grid->GetCols(), 4);
    EXPECT_EQ(Grid->GetColWidth(0), 143);   // 20 characters: 140 pixels, and 3
    EXPECT_EQ(Grid->GetRowHeight(0), 43);   // 30 points: 40 pixels, and 3
    TCellInfo* m = Cell(1, 1);
    EXPECT_EQ(m->GetText(), u"merged");
    EXPECT_EQ(m->GetCols(), 2);
    EXPECT_EQ(m->GetRows(), 2);
    EXPECT_FALSE(Cell(2, 2)->GetNeedDraw());
    EXPECT_EQ(imported.size(), 20u - 3u);   // the covered cells are not read
    EXPECT_FALSE(Cell(4, 0)->GetLeftFrame());   // a border in the line colour is no frame
    TCellInfo* b = Cell(4, 1);
    EXPECT_TRUE(b->GetTopFrame());
    EXPECT_EQ(b->GetTopFrameWidth(), 2);
    EXPECT_EQ(b->GetTopFrameStyle(), psDash);
    EXPECT_EQ(b->GetTopFrameColor(), clRed);
    EXPECT_EQ(b->GetLeftFrameWidth(), 1);
    EXPECT_EQ(b->GetLeftFrameStyle(), psDot);
    EXPECT_EQ(b->GetRightFrameWidth(), 3);
    EXPECT_EQ(b->GetRightFrameStyle(), psSolid);
    EXPECT_EQ(b->GetBottomFrameStyle(), psDashDotDot);
    EXPECT_EQ(b->GetBottomFrameColor(), TColor(0x332211));
    TCellInfo* fill = Cell(1, 3);
    EXPECT_EQ(fill->GetBackColor(), clYellow);
    EXPECT_FALSE(fill->GetLeftLine());
    EXPECT_FALSE(fill->GetTopLine());
    EXPECT_FALSE(fill->GetRightLine());
    EXPECT_FALSE(fill->GetBottomLine());
    EXPECT_TRUE(Cell(0, 0)->GetLeftLine());
    TCellInfo* f = Cell(3, 3);
    EXPECT_EQ(f->GetFont()->GetName(), u"Arial");
    EXPECT_EQ(f->GetFont()->GetSize(), 16);
    EXPECT_EQ(f->GetFont()->GetColor(), clBlue);
    EXPECT_TRUE(f->GetFont()->GetStyle().Contains(fsBold));
    EXPECT_TRUE(f->GetFont()->GetStyle().Contains(fsUnderline));
    EXPECT_FALSE(f->GetFont()->GetStyle().Contains(fsItalic));
    EXPECT_EQ(f->GetAlignment(), taRightJustify);
    EXPECT_EQ(f->GetVerAlignment(), vtaTop);
    EXPECT_TRUE(f->GetWordWrap());
    TCellInfo* h = Cell(4, 2);
    EXPECT_EQ(h->GetText(), u"handled");
    EXPECT_EQ(h->GetHint(), u"remark");
}

// Cells of one look share one font, made once for the import, and each still takes a font of
// its own when it is changed.
TEST_F(SpreadsheetExchange, ImportedCellsOfOneLookShareAFont) {
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl
from openpyxl.styles import Font
wb = openpyxl.Workbook(); ws = wb.active
for r in range(1, 4):
    ws.cell(r, 1, "big").font = Font(name="Arial", size=16, bold=True)
    ws.cell(r, 2, "plain")
wb.save(sys.argv[1] + "/shared.xlsx")
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("shared.xlsx"), nullptr));
    ASSERT_EQ(Grid->GetRows(), 3);
    TFont* big = Cell(0, 0)->ShownFont();
    EXPECT_EQ(big->GetName(), u"Arial");
    EXPECT_EQ(big->GetSize(), 16);
    EXPECT_TRUE(big->GetStyle().Contains(fsBold));
    EXPECT_EQ(Cell(1, 0)->ShownFont(), big);
    EXPECT_EQ(Cell(2, 0)->ShownFont(), big);
    EXPECT_EQ(Cell(0, 1)->ShownFont(), Cell(2, 1)->ShownFont());
    EXPECT_NE(Cell(0, 1)->ShownFont(), big);
    Cell(1, 0)->GetFont()->SetSize(8);
    EXPECT_EQ(Cell(1, 0)->ShownFont()->GetSize(), 8);
    EXPECT_EQ(Cell(0, 0)->ShownFont()->GetSize(), 16);
    EXPECT_EQ(Cell(2, 0)->ShownFont()->GetSize(), 16);
}

// A merged area that reaches past the imported rectangle is cut at the grid's edge.
TEST_F(SpreadsheetExchange, MergesAreClippedToTheGrid) {
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
ws.merge_cells("B2:D6"); ws["B2"] = "big"; ws["E7"] = 1
wb.save(sys.argv[1] + "/wide.xlsx")
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("wide.xlsx"), 0, 0, 2, 2, 0, nullptr));
    EXPECT_EQ(Cell(1, 1)->GetCols(), 2);
    EXPECT_EQ(Cell(1, 1)->GetRows(), 2);
}

TEST_F(SpreadsheetExchange, AnEmptySheetImportsAsOneCell) {
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl
openpyxl.Workbook().save(sys.argv[1] + "/empty.xlsx")
)py"));
    Sheet(3, 3);
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("empty.xlsx"), nullptr));
    EXPECT_EQ(Grid->GetRows(), 1);
    EXPECT_EQ(Grid->GetCols(), 1);
}

// While a run goes on the grid takes no input and no second run; the bar shows for the run
// and the last progress event reports the whole.
TEST_F(SpreadsheetExchange, TheRunShowsProgressAndKeepsTheGridBusy) {
    Sheet(2, 3);
    TProgressBar bar(Form);
    bar.SetParent(Form);
    bar.Hide();
    std::vector<Integer> positions;
    std::vector<bool> visible;
    bool enabled = true, second = true;
    Integer count = 0;
    Grid->OnImportExportProgress = [&](TObject*, Integer Count, Integer Pos) {
        count = Count;
        positions.push_back(Pos);
        visible.push_back(bar.GetVisible());
        enabled = enabled && Grid->GetEnabled();
        second = second && Grid->ExportToExcel(WFile("second.xlsx"), nullptr);
    };
    ASSERT_TRUE(Grid->ExportToExcel(WFile("run.xlsx"), &bar));
    EXPECT_EQ(count, 3 + 2 + 6);
    ASSERT_EQ(positions.size(), 12u);
    EXPECT_EQ(positions[10], 11);
    EXPECT_EQ(positions.back(), 11);
    // Shown for every step; the closing event comes after the bar is hidden again.
    EXPECT_EQ(std::count(visible.begin(), visible.end() - 1, true), 11);
    EXPECT_FALSE(visible.back());
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(second);
    EXPECT_FALSE(bar.GetVisible());
    EXPECT_EQ(bar.GetPosition(), bar.GetMax());
    EXPECT_TRUE(Grid->GetEnabled());
    EXPECT_FALSE(Grid->ExchangePart().GetExchanging());
    EXPECT_FALSE(FileExists(WFile("second.xlsx")));
}

// Files that are missing, cut short or damaged: False, and the grid keeps its cells.
TEST_F(SpreadsheetExchange, UnreadableFilesLeaveTheGridAsItWas) {
    Sheet(2, 2);
    Put(0, 0, u"keep");
    ASSERT_TRUE(Grid->ExportToExcel(WFile("good.xlsx"), nullptr));
    const std::string good = ReadAll(File("good.xlsx"));
    struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"truncated.xlsx", good.substr(0, good.size() / 2)},
        {"tail-cut.xlsx", good.substr(0, good.size() - 30)},
        {"empty.xlsx", ""},
        {"text.xlsx", "this is no workbook"},
        {"flipped.xlsx", [&] {
             std::string b = good;
             for (size_t i = 40; i < b.size() / 2; i += 7) b[i] = char(b[i] ^ 0x5A);
             return b;
         }()},
    };
    for (const auto& c : cases) {
        std::ofstream(File(c.Name), std::ios::binary) << c.Bytes;
        Put(0, 0, u"keep");
        EXPECT_FALSE(Grid->ImportFromExcel(WFile(c.Name), nullptr)) << c.Name;
        EXPECT_EQ(Grid->GetRows(), 2) << c.Name;
        EXPECT_EQ(Text(0, 0), u"keep") << c.Name;
    }
    EXPECT_FALSE(Grid->ImportFromExcel(WFile("missing.xlsx"), nullptr));
    EXPECT_EQ(Text(0, 0), u"keep");
    // Two cells at the sheet's far corners: the grid would need billions of cells.
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
ws["A1"] = 1; ws["XFD1048576"] = 2
wb.save(sys.argv[1] + "/corners.xlsx")
)py"));
    EXPECT_FALSE(Grid->ImportFromExcel(WFile("corners.xlsx"), nullptr));
    EXPECT_EQ(Grid->GetRows(), 2);
    EXPECT_EQ(Text(0, 0), u"keep");
}

// Cell pictures reach the sheet over the cell's background, at their place in the cell; a
// cell without one and an export without pictures add none.
TEST_F(SpreadsheetExchange, CellPicturesArePlacedOverTheirCells) {
    Sheet(3, 3);
    TBitmap red;
    red.SetSize(20, 10);
    red.GetCanvas()->GetBrush()->SetColor(clRed);
    red.GetCanvas()->FillRect(TRect{0, 0, 20, 10});
    Cell(1, 1)->GetGraphic()->SetGraphic(&red);
    Cell(1, 1)->SetBackColor(clYellow);
    Cell(2, 0)->SetText(u"no picture");
    TBitmap expected;
    double xr = 0, yr = 0;
    ASSERT_TRUE(Grid->GetDrawBmpOfCell(1, 1, &expected, xr, yr));
    const TRect rect = Cell(1, 1)->GetRect();
    const long x = std::lround(xr * rect.Width()), y = std::lround(yr * rect.Height());
    ASSERT_TRUE(Grid->ExportToExcel(WFile("pictures.xlsx"), WideString(), nullptr, false, nullptr, true, 1, u"P"));
    ASSERT_TRUE(Grid->ExportToExcel(WFile("none.xlsx"), WideString(), nullptr, false, nullptr, false, 0, u"P"));
    // The book read back keeps its pictures: its other sheet is replaced beside them.
    ASSERT_TRUE(Grid->ExportToExcel(WFile("pictures.xlsx"), WideString(), nullptr, false, nullptr, false, 0, u"Q"));
    ASSERT_TRUE(Python(R"py(
import sys, io, openpyxl
from PIL import Image
with open(sys.argv[1] + "/images.txt", "w") as o:
    for name in ("pictures.xlsx", "none.xlsx"):
        ws = openpyxl.load_workbook(sys.argv[1] + "/" + name)["P"]
        o.write("%s %d %s\n" % (name, len(ws._images), ",".join(ws.parent.sheetnames)))
        for img in ws._images:
            f = img.anchor._from
            pil = Image.open(io.BytesIO(img._data())).convert("RGB")
            o.write("%d %d %d %d %dx%d %02X%02X%02X\n" % ((f.col, f.row, f.colOff // 9525, f.rowOff // 9525, pil.width, pil.height) + pil.getpixel((0, 0))))
)py"));
    std::ifstream in(File("images.txt"));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "pictures.xlsx 1 Q,P");
    std::getline(in, line);
    EXPECT_EQ(line, "1 1 " + std::to_string(x) + " " + std::to_string(y) + " 20x10 FF0000");
    std::getline(in, line);
    EXPECT_EQ(line, "none.xlsx 0 P");
}

}  // namespace
}  // namespace tarvex::test
