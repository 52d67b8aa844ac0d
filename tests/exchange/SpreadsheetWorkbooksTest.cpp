// Workbooks saved by other programs through the grid's export and import: the sheets beside
// the grid's, what cells show and what they hold, check boxes and separators, each read back
// with openpyxl.
#include <gtest/gtest.h>

#include <filesystem>

#include "SpreadsheetFixture.h"
#include "cells/CellInfo.h"
#include "cells/FormulaErrors.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/FormatSettings.h"

namespace tarvex::test {
namespace {

class SpreadsheetWorkbooks : public SpreadsheetTest {
protected:
    // A copy of a workbook of tests/platform/sheet/workbooks/ in the test's folder.
    std::string Copy(const char* Name) {
        const std::string to = File(Name);
        std::filesystem::copy_file(std::string(TARVEX_SOURCE_DIR) + "/tests/platform/sheet/workbooks/" + Name, to);
        std::filesystem::permissions(to, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        return to;
    }
    // One line of openpyxl's answer to Code, run with the workbook as "wb".
    std::string Ask(const std::string& Xlsx, const std::string& Code) {
        const auto out = Dir / "answer.txt";
        EXPECT_TRUE(Python("import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[2])\nopen(sys.argv[1] + "
                           "'/answer.txt', 'w').write(str(" + Code + "))\n",
                           Xlsx));
        return ReadAll(out.string());
    }
    WideString Text(Integer R, Integer C) { return Grid->GetCellText(R, C); }
    // A workbook of one sheet "S" written by hand, as other programs write one: Rows the
    // sheet's <row> elements, Names the book's <definedName> elements.
    bool Workbook(const char* Name, const std::string& Rows, const std::string& Names = "") {
        return Python(R"py(
import sys, zipfile
ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
names = sys.argv[4] if len(sys.argv) > 4 else ""
with zipfile.ZipFile(sys.argv[1] + "/" + sys.argv[2], "w") as z:
    z.writestr("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
               '<Default Extension="xml" ContentType="application/xml"/>'
               '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
               '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>')
    z.writestr("_rels/.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="' + rel + 'officeDocument" Target="xl/workbook.xml"/></Relationships>')
    z.writestr("xl/workbook.xml", '<workbook ' + ns + '><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets>' +
               ('<definedNames>' + names + '</definedNames>' if names else '') + '</workbook>')
    z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="' + rel + 'worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
    z.writestr("xl/worksheets/sheet1.xml", '<worksheet ' + ns + '><sheetData>' + sys.argv[3] + '</sheetData></worksheet>')
)py",
                      std::string(Name) + " '" + Rows + "' '" + Names + "'");
    }
};

// A chart sheet beside the worksheet: the worksheet imports, the chart sheet is no sheet of
// cells, and an export into the workbook keeps the chart sheet as it was.
TEST_F(SpreadsheetWorkbooks, AChartSheetBesideTheWorksheetStaysAndIsNoObstacle) {
    const std::string file = Copy("chartsheet_second.xlsx");
    ASSERT_TRUE(Grid->ImportFromExcel(Utf8ToWide(file), 0, 0, -1, -1, 0, nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    EXPECT_EQ(Text(0, 0), u"item 1");
    EXPECT_EQ(Text(2, 1), u"30");
    EXPECT_FALSE(Grid->ImportFromExcel(Utf8ToWide(file), 0, 0, -1, -1, 1, nullptr));
    EXPECT_NE(Grid->GetLastExchangeError().find(u"chart sheet"), WideString::npos);

    Grid->SetRows(1);
    Grid->SetCols(1);
    Grid->Cells(0, 0)->SetText(u"from the grid");
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), u"", nullptr, false, nullptr, false, 0, u""))
            << WideToUtf8(Grid->GetLastExchangeError());
        EXPECT_EQ(Ask(file, "[(s.title, type(s).__name__) for s in wb._sheets]"),
                  "[('Data', 'Worksheet'), ('Chart1', 'Chartsheet')]");
        EXPECT_EQ(Ask(file, "wb['Data']['A1'].value"), "from the grid");
        EXPECT_EQ(Ask(file, "[type(c).__name__ for c in wb['Chart1']._charts]"), "['BarChart']");
    }
    // The chart sheet's place taken by the grid: a worksheet of its name.
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), u"", nullptr, false, nullptr, false, 1, u""));
    EXPECT_EQ(Ask(file, "[(s.title, type(s).__name__) for s in wb._sheets]"),
              "[('Data', 'Worksheet'), ('Chart1', 'Worksheet')]");
    EXPECT_EQ(Ask(file, "wb['Chart1']['A1'].value"), "from the grid");
}

// A chart sheet in first place gives way to the first worksheet, with a warning, as a macro
// sheet does; a picture the workbook only links to is left out with a warning, the cells read.
TEST_F(SpreadsheetWorkbooks, AChartSheetFirstOrALinkedPictureLeavesTheCells) {
    ASSERT_TRUE(Python(R"py(
import sys, zipfile, openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.drawing.image import Image
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
for row in [("item 1", 10), ("item 2", 20)]:
    ws.append(row)
chart = BarChart()
chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=2))
wb.create_chartsheet("Chart1", 0).add_chart(chart)
wb.save(sys.argv[1] + "/chartfirst.xlsx")
# A picture whose blip links to an address in place of a part of the workbook.
del wb["Chart1"]
wb.save(sys.argv[1] + "/plain.xlsx")
src = zipfile.ZipFile(sys.argv[1] + "/plain.xlsx")
out = zipfile.ZipFile(sys.argv[1] + "/linked.xlsx", "w")
ns = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
for item in src.infolist():
    data = src.read(item.filename)
    if item.filename == "xl/worksheets/sheet1.xml":
        data = data.replace(b"</worksheet>", b'<drawing r:id="rIdD"/></worksheet>')
    if item.filename == "[Content_Types].xml":
        data = data.replace(b"</Types>", b'<Override PartName="/xl/drawings/drawing1.xml" ContentType='
                            b'"application/vnd.openxmlformats-officedocument.drawing+xml"/></Types>')
    out.writestr(item, data)
out.writestr("xl/worksheets/_rels/sheet1.xml.rels",
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rIdD" Type="' + rel + 'drawing" Target="../drawings/drawing1.xml"/></Relationships>')
out.writestr("xl/drawings/drawing1.xml",
    '<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" ' + ns + '><xdr:oneCellAnchor>'
    '<xdr:from><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff>'
    '</xdr:from><xdr:ext cx="9525" cy="9525"/><xdr:pic><xdr:blipFill><a:blip r:link="rIdP"/></xdr:blipFill>'
    '<xdr:spPr/></xdr:pic><xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>')
out.writestr("xl/drawings/_rels/drawing1.xml.rels",
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rIdP" Type="' + rel + 'image" Target="https://example.com/a.png" TargetMode="External"/>'
    '</Relationships>')
out.close()
)py"));
    const struct {
        const char* File;
        const char16_t* Warning;
    } cases[] = {
        {"chartfirst.xlsx", u"The sheet \"Chart1\" is a chart sheet: the worksheet \"Data\" is imported in its place"},
        {"linked.xlsx", u"C1: the picture is linked to a file outside the workbook; it is left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        Grid->Clear();
        ASSERT_TRUE(Grid->ImportFromExcel(WFile(c.File), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
        EXPECT_EQ(Text(0, 0), u"item 1");
        EXPECT_EQ(Text(1, 1), u"20");
        EXPECT_NE(Grid->GetLastExchangeError().find(c.Warning), WideString::npos)
            << WideToUtf8(Grid->GetLastExchangeError());
    }
}

// A number keeps its whole value through the workbook and shows with the digits it showed.
TEST_F(SpreadsheetWorkbooks, ANumberKeepsItsValueAndShowsItsDigits) {
    Grid->SetRows(1);
    Grid->SetCols(1);
    TCellInfo* cell = Grid->Cells(0, 0);
    cell->SetValueType(vtPosFloat);
    cell->SetDigits(2);
    cell->SetText(u"15.4289");
    ASSERT_EQ(cell->GetDisplayText(), u"15.43");
    ASSERT_TRUE(Grid->ExportToExcel(WFile("digits.xlsx"), nullptr));
    EXPECT_EQ(Ask(File("digits.xlsx"), "wb.active['A1'].value"), "15.4289");
    Grid->Clear();
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("digits.xlsx"), nullptr));
    EXPECT_EQ(Text(0, 0), u"15.4289");
    EXPECT_EQ(Grid->Cells(0, 0)->GetDisplayText(), u"15.43");
}

// A General number of 16 or 17 significant digits (a sum's rounding error) arrives with the 15
// General shows: a longer text would leave as a text (identifiers keep every digit that way),
// where the 15 digits stay a number that computes, through any number of round trips.
TEST_F(SpreadsheetWorkbooks, AGeneralNumberArrivesWithTheDigitsGeneralShows) {
    // xlwt writes a number's every bit (openpyxl writes 16 digits).
    ASSERT_TRUE(Python(R"py(
import sys, xlwt
wb = xlwt.Workbook()
ws = wb.add_sheet("S")
for r, v in enumerate([3.9299999999999997, 0.1 + 0.2, -1.1949999999999998, 123.0]):
    ws.write(r, 0, v)
wb.save(sys.argv[1] + "/sums.xls")
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("sums.xls"), nullptr));
    const struct {
        const char16_t *Text, *Shown;
    } cells[] = {{u"3.93", u"3.93"}, {u"0.3", u"0.3"}, {u"-1.195", u"-1.195"}, {u"123", u"123"}};
    for (Integer r = 0; r < 4; ++r) {
        EXPECT_EQ(Text(r, 0), cells[r].Text) << r;
        EXPECT_EQ(Grid->Cells(r, 0)->GetDisplayText(), cells[r].Shown) << r;
    }
    ASSERT_TRUE(Grid->ExportToExcel(WFile("back.xlsx"), nullptr));
    EXPECT_EQ(Ask(File("back.xlsx"), "[c.value for c in wb.active['A']]"),
              "[3.93, 0.3, -1.195, 123]");
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("back.xlsx"), nullptr));
    for (Integer r = 0; r < 4; ++r) EXPECT_EQ(Text(r, 0), cells[r].Text) << r;
}

// A formula's figure shows as its cell's format says, as a number typed there would: General
// as General shows it, a text format as General, a date code as the date, fewer decimals
// rounded; never cut to two decimals.
TEST_F(SpreadsheetWorkbooks, AFormulasFigureShowsAsItsFormatSays) {
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
ws["A1"] = 1; ws["A2"] = 1234.567; ws["A3"] = 1023
cells = [("=22/3", "General"), ("=A1/8", "General"), ("=A1/2000", "General"), ("=4018.99999998843", "General"),
         ("=A3*0.175", "General"), ("=A2", "General"), ("=A1/8", "0.00"), ("=A1/3", "@"), ("=44999+A1", "D"),
         ("=A1/24*13", "H")]
for r, (f, code) in enumerate(cells, 1):
    ws.cell(r, 2, f).number_format = code
wb.save(sys.argv[1] + "/figures.xlsx")
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("figures.xlsx"), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    Grid->RefreshFormula();
    const char16_t* shown[] = {u"7.33333333333333", u"0.125", u"0.0005", u"4018.99999998843", u"179.025", u"1234.567",
                               u"0.13", u"0.333333333333333", u"15", u"13"};
    for (Integer r = 0; r < Integer(std::size(shown)); ++r)
        EXPECT_EQ(Grid->CellDisplayText(r, 1), shown[r]) << WideToUtf8(Text(r, 1));
    // The constant that formula reads shows alike.
    EXPECT_EQ(Grid->CellDisplayText(1, 0), u"1234.567");
}

// A negative number's own section shows it as the workbook does: in brackets, or without its
// sign, where the grid's number types would write a minus; a section that writes the minus
// is the grid's look.
TEST_F(SpreadsheetWorkbooks, ANegativeNumbersOwnSectionShowsAsTheWorkbookShowsIt) {
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
cells = [(-5, "0.0;(0.0)"), (5, "0.0;(0.0)"), (-1234.5, "#,##0.00_);[Red](#,##0.00)"), (-5, "0.0;0.0"),
         (-5, "0.0;-0.0"), ("=A1*2", "0.0;(0.0)")]
for r, (v, code) in enumerate(cells, 1):
    ws.cell(r, 1, v).number_format = code
wb.save(sys.argv[1] + "/negative.xlsx")
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("negative.xlsx"), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    Grid->RefreshFormula();
    const char16_t* shown[] = {u"(5.0)", u"5.0", u"(1,234.50)", u"5.0", u"-5.0", u"(10.0)"};
    for (Integer r = 0; r < Integer(std::size(shown)); ++r)
        EXPECT_EQ(Grid->CellDisplayText(r, 0), shown[r]) << WideToUtf8(Text(r, 0));
    EXPECT_EQ(Grid->Cells(4, 0)->GetValueType(), vtFloat);
    ASSERT_TRUE(Grid->ExportToExcel(WFile("back.xlsx"), nullptr));
    EXPECT_EQ(Ask(File("back.xlsx"), "[(c.value, c.number_format) for c in wb.active['A']][:4]"),
              "[(-5, '0.0;(0.0)'), (5, '0.0_ '), (-1234.5, '#,##0.00_);[Red](#,##0.00)'), (-5, '0.0;0.0')]");
}

// Dates and times show as the workbook shows them, in either date system.
TEST_F(SpreadsheetWorkbooks, DatesArriveAsTheWorkbookShowsThem) {
    for (const char* name : {"dates_1900.xlsx", "dates_1904.xlsx"}) {
        ASSERT_TRUE(Grid->ImportFromExcel(Utf8ToWide(Copy(name)), nullptr)) << name;
        EXPECT_EQ(Text(0, 0), u"2021-01-01") << name;
        EXPECT_EQ(Text(0, 1), u"2021-01-01 as text") << name;
        EXPECT_EQ(Text(1, 0), u"1/1/2021") << name;   // the built-in short date, 14
    }
}

// A number under a format no number type of the grid shows (exponents, fractions, texts
// between or beside the digits, conditions and scaling commas, no digit before the point)
// arrives as the number, from either kind of workbook, and shows as the workbook shows it: it
// computes in formulas and leaves again as a number in its format.
TEST_F(SpreadsheetWorkbooks, NumbersUnderFormatsTheGridCannotShowStayNumbers) {
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl, xlwt
cells = [(198356388, "0.00E+00"), (-1.05, "# ?/?"), (2.5, "# ??/??"), (12345, "##0.0E+0"),
         (4227200558, "00000\\-00000"), (1021021.02, '[>999999]#,,"M";[>999]#,"K";#'),
         (19.99, '0\\ "dollars and"\\ .00\\ "cents"'), (0.5, ".00"), (12.5, '0.0 "kg"')]
x = openpyxl.Workbook()
xs = x.active
b = xlwt.Workbook()
bs = b.add_sheet("S")
for r, (v, f) in enumerate(cells):
    c = xs.cell(row=r + 1, column=1, value=v)
    c.number_format = f
    bs.write(r, 0, v, xlwt.easyxf(num_format_str=f))
xs.cell(row=len(cells) + 1, column=1, value="=SUM(A1:A%d)" % len(cells))
# A formula under such a format shows what it computes through it.
xs.cell(row=len(cells) + 2, column=1, value="=A1").number_format = "0.00E+00"
bs.write(len(cells) + 1, 0, xlwt.Formula("A1"), xlwt.easyxf(num_format_str="0.00E+00"))
x.save(sys.argv[1] + "/kept.xlsx")
b.save(sys.argv[1] + "/kept.xls")
)py"));
    const char16_t* numbers[] = {u"198356388", u"-1.05",  u"2.5", u"12345", u"4227200558",
                                 u"1021021.02", u"19.99", u"0.5", u"12.5"};
    const char16_t* shown[] = {u"1.98E+08", u"-1    ", u"2  1/2 ", u"12.3E+3", u"42272-00558",
                               u"1M", u"19 dollars and .99 cents", u".50", u"12.5 kg"};
    for (const char* name : {"kept.xls", "kept.xlsx"}) {
        ASSERT_TRUE(Grid->ImportFromExcel(WFile(name), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
        for (Integer r = 0; r < Integer(std::size(numbers)); ++r) {
            EXPECT_EQ(Text(r, 0), numbers[r]) << name << " " << r;
            EXPECT_EQ(Grid->Cells(r, 0)->GetDisplayText(), shown[r]) << name << " " << r;
        }
        Grid->RefreshFormula();
        EXPECT_EQ(Text(10, 0), u"=A1") << name;
        EXPECT_EQ(Grid->Cells(10, 0)->GetDisplayText(), u"1.98E+08") << name;
    }
    Grid->RefreshFormula();
    EXPECT_DOUBLE_EQ(Grid->Cells(9, 0)->GetFormulaValue().AsDouble(),
                     198356388 - 1.05 + 2.5 + 12345 + 4227200558 + 1021021.02 + 19.99 + 0.5 + 12.5);
    ASSERT_TRUE(Grid->ExportToExcel(WFile("back.xlsx"), nullptr));
    EXPECT_EQ(Ask(File("back.xlsx"), "[c.value for c in wb.active['A']][:9]"),
              "[198356388, -1.05, 2.5, 12345, 4227200558, 1021021.02, 19.99, 0.5, 12.5]");
    EXPECT_EQ(Ask(File("back.xlsx"), "[c.number_format for c in wb.active['A']][:9]"),
              R"(['0.00E+00', '# ?/?', '# ??/??', '##0.0E+0', '00000\\-00000', '[>999999]#,,"M";[>999]#,"K";#', )"
              R"('0\\ "dollars and"\\ .00\\ "cents"', '.00', '0.0 "kg"'])");
    // The grid file keeps the formats: loaded again, the cells show as before.
    Grid->SaveToFile(WFile("kept.grd"), true);
    Grid->Clear();
    Grid->LoadFromFile(WFile("kept.grd"));
    for (Integer r = 0; r < Integer(std::size(numbers)); ++r) EXPECT_EQ(Grid->Cells(r, 0)->GetDisplayText(), shown[r]) << r;
}

// A check box leaves as TRUE or FALSE, or as its column's own texts, and TRUE and FALSE come
// back as the check box's state.
TEST_F(SpreadsheetWorkbooks, ACheckBoxLeavesAndReturnsAsItsState) {
    Grid->SetRows(3);
    Grid->SetCols(2);
    for (Integer r = 0; r < 3; ++r) {
        TCellInfo* paid = Grid->Cells(r, 0);
        paid->SetCellType(ctCheckBox);
        paid->SetChecked(r != 1);
    }
    TCellInfo* own = Grid->Cells(0, 1);
    own->SetCellType(ctCheckBox);
    own->SetValueChecked(u"是");
    own->SetValueUnChecked(u"否");
    own->SetChecked(true);
    ASSERT_TRUE(Grid->ExportToExcel(WFile("paid.xlsx"), nullptr));
    EXPECT_EQ(Ask(File("paid.xlsx"), "[c.value for c in wb.active['A']]"), "[True, False, True]");
    EXPECT_EQ(Ask(File("paid.xlsx"), "wb.active['B1'].value"), "是");
    // Marked by a cell style of their own, which readers show as they show any style.
    EXPECT_EQ(Ask(File("paid.xlsx"), "[c.style for c in wb.active['A']] + [wb.active['B1'].style]"),
              "['Tarvex Check Box', 'Tarvex Check Box', 'Tarvex Check Box', 'Normal']");
    Grid->Clear();
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("paid.xlsx"), nullptr));
    for (Integer r = 0; r < 3; ++r) {
        EXPECT_EQ(Grid->Cells(r, 0)->GetCellType(), ctCheckBox) << r;
        EXPECT_EQ(Grid->Cells(r, 0)->GetChecked(), r != 1) << r;
    }
    EXPECT_EQ(Text(0, 1), u"是");
}

// TRUE and FALSE of another program's workbook show as it shows them, in a column of texts;
// only a cell of the grid's check box style comes back as a check box.
TEST_F(SpreadsheetWorkbooks, TrueAndFalseShowAsTheWorkbookShowsThem) {
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl
from openpyxl.styles import NamedStyle, Font
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"], ws["A2"], ws["A3"], ws["A4"] = True, False, True, False
wb.add_named_style(NamedStyle(name="Tarvex Check Box"))
wb.add_named_style(NamedStyle(name="Flags", font=Font(bold=True)))
ws["A3"].style = "Tarvex Check Box"
ws["A4"].style = "Flags"
wb.save(sys.argv[1] + "/flags.xlsx")
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("flags.xlsx"), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    const struct {
        const char16_t* Text;
        TCellType Type;
        bool Checked;
    } cells[] = {{u"TRUE", ctEdit, false}, {u"FALSE", ctEdit, false}, {u"", ctCheckBox, true}, {u"FALSE", ctEdit, false}};
    for (Integer r = 0; r < Integer(std::size(cells)); ++r) {
        EXPECT_EQ(Text(r, 0), cells[r].Text) << r;
        EXPECT_EQ(Grid->Cells(r, 0)->GetCellType(), cells[r].Type) << r;
        EXPECT_EQ(Grid->GetCellChecked(r, 0), cells[r].Checked) << r;
    }
    EXPECT_TRUE(Grid->GetLastExchangeError().empty());
}

// A formula the grid computes an error for where the workbook stored a result (a function the
// grid lacks) shows that stored result and the import says so; a formula reading it keeps its
// formula and computes from it; a formula that fails as the workbook's did (a reference the
// workbook had already lost, a division by zero), or whose workbook stored nothing, stays; a
// function the program answers through OnEvaluate is computed.
TEST_F(SpreadsheetWorkbooks, FormulasTheGridCannotComputeShowTheirStoredResults) {
    ASSERT_TRUE(Workbook("stored.xlsx", "<row r=\"1\">"
                                        "<c r=\"A1\"><v>2</v></c>"
                                        "<c r=\"B1\" t=\"b\"><f>ISODD(A1)</f><v>0</v></c>"
                                        "<c r=\"C1\" t=\"str\"><f>B1</f><v>FALSE</v></c>"
                                        "<c r=\"D1\" t=\"e\"><f>#REF!*2</f><v>#REF!</v></c>"
                                        "<c r=\"E1\"><f>MROUND(A1,3)*10</f><v>30</v></c>"
                                        "<c r=\"F1\"><f>E1+1</f><v>31</v></c>"
                                        "<c r=\"G1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
                                        "<c r=\"H1\"><f>SUM(A1,A1)</f><v>4</v></c>"
                                        "<c r=\"I1\"><f>FOO(1)</f></c></row>"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("stored.xlsx"), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    const struct {
        const char16_t* Text;    // what the cell holds
        const char16_t* Shown;
    } cells[] = {{u"2", u"2"},
                 {u"FALSE", u"FALSE"},
                 {u"=B1", u"FALSE"},
                 {u"=#REF!*2", u"#REF!"},   // the grid fails it alike
                 {u"30", u"30"},
                 {u"=E1+1", u"31"},
                 {u"=1/0", u"#DIV/0!"},
                 {u"=SUM(A1,A1)", u"4"},
                 {u"=FOO(1)", u"#NAME?"}};
    for (Integer c = 0; c < Integer(std::size(cells)); ++c) {
        EXPECT_EQ(Text(0, c), cells[c].Text) << c;
        EXPECT_EQ(Grid->CellDisplayText(0, c), cells[c].Shown) << c;
    }
    const std::string warnings = WideToUtf8(Grid->GetLastExchangeError());
    EXPECT_NE(warnings.find("B1: the grid computes #NAME? for =ISODD(A1); its stored result stands in for it"),
              std::string::npos) << warnings;
    for (const char* cell : {"E1: "}) EXPECT_NE(warnings.find(cell), std::string::npos) << cell;
    for (const char* cell : {"C1: ", "D1: ", "F1: ", "G1: ", "H1: ", "I1: "})
        EXPECT_EQ(warnings.find(cell), std::string::npos) << cell;

    // A function the program computes itself is no failure.
    Grid->OnEvaluate = [](TObject*, const WideString& Name, const TVariantArray& Args, Integer, Variant& Value,
                          bool& Done) {
        if (UpperCase(Name) != u"ISODD" || Args.empty()) return;
        Value = Variant(Args[0].AsInteger() % 2 ? u"TRUE" : u"FALSE");
        Done = true;
    };
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("stored.xlsx"), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    EXPECT_EQ(Text(0, 1), u"=ISODD(A1)");
    EXPECT_EQ(Grid->CellDisplayText(0, 1), u"FALSE");
}

// Functions the grid lacks, calls of its own functions that a workbook writes otherwise and
// names the workbook defines: each formula shows the workbook's stored result and the import
// names it; what the grid computes alike computes, and what fails as the workbook's did stays.
TEST_F(SpreadsheetWorkbooks, CallsAndNamesTheGridCannotComputeShowTheirStoredResults) {
    ASSERT_TRUE(Workbook("calls.xlsx",
                         "<row r=\"1\"><c r=\"A1\"><v>108.0625</v></c>"
                         "<c r=\"B1\"><f>TODAY()</f><v>45000</v></c>"
                         "<c r=\"C1\"><f>RAND()*100</f><v>42.5</v></c>"
                         "<c r=\"D1\"><f>ROUND(A1,2)</f><v>108.06</v></c>"
                         "<c r=\"E1\"><f>CODE(A2)</f><v>65</v></c>"
                         "<c r=\"F1\"><f>LEN(A2)</f><v>1</v></c>"
                         "<c r=\"G1\"><f>TYPE(A1)</f><v>1</v></c>"
                         "<c r=\"H1\"><f>SUM(Global3)</f><v>109.0625</v></c>"
                         "<c r=\"I1\"><f>Global1</f><v>108.0625</v></c>"
                         "<c r=\"J1\" t=\"str\"><f>TEXT(A1,&quot;0.0&quot;)</f><v>108.1</v></c>"
                         "<c r=\"K1\" t=\"e\"><f>SQRT(-4)</f><v>#NUM!</v></c>"
                         "<c r=\"L1\"><f>LOG10(100)</f><v>2</v></c>"
                         "<c r=\"M1\"><f>ROUND(PI(),2)</f><v>3.14</v></c>"
                         "<c r=\"N1\"><f>ERROR.TYPE(K1)</f><v>6</v></c></row>"
                         "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>A</t></is></c></row>",
                         "<definedName name=\"Global1\">S!$A$1</definedName>"
                         "<definedName name=\"Global3\">S!$A$1:$A$4</definedName>"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("calls.xlsx"), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    const std::string warnings = WideToUtf8(Grid->GetLastExchangeError());
    const struct {
        const char* Cell;
        const char16_t* Shown;
        const char* Computes;   // the error the import names; nil: no warning, the cell keeps its formula
    } cells[] = {
        {"B1", u"45000", "#NAME? for =TODAY()"},
        {"C1", u"42.5", "#VALUE! for =RAND()*100"},
        {"D1", u"108.06", nullptr},
        {"E1", u"65", "#NAME? for =CODE(A2)"},
        {"F1", u"1", nullptr},
        {"G1", u"1", "#NAME? for =TYPE(A1)"},
        {"H1", u"109.0625", "#NAME? for =SUM(Global3)"},
        {"I1", u"108.0625", "#NAME? for =Global1"},
        {"J1", u"108.1", "#VALUE! for =TEXT(A1,\"0.0\")"},
        {"K1", u"#NUM!", nullptr},
        {"L1", u"2", nullptr},
        {"M1", u"3.14", nullptr},
        {"N1", u"6", "#NUM! for =ERROR.TYPE(K1)"},
    };
    for (Integer c = 1; c <= Integer(std::size(cells)); ++c) {
        const auto& want = cells[c - 1];
        SCOPED_TRACE(want.Cell);
        EXPECT_EQ(Grid->CellDisplayText(0, c), want.Shown);
        const std::string named = std::string(want.Cell) + ": the grid computes ";
        if (want.Computes) {
            EXPECT_NE(warnings.find(named + want.Computes + "; its stored result stands in for it"), std::string::npos)
                << warnings;
            EXPECT_FALSE(TCustomRyxGrid::IsFormulaText(Text(0, c)));
        } else {
            EXPECT_EQ(warnings.find(named), std::string::npos) << warnings;
            EXPECT_TRUE(TCustomRyxGrid::IsFormulaText(Text(0, c)));
        }
    }
}

// A sheet the workbook lacks, and a macro sheet before the worksheet: the worksheet imports,
// and the import says what it left out or took instead.
TEST_F(SpreadsheetWorkbooks, ASheetThatCannotBeReadIsNamedAndTheOthersImport) {
    ASSERT_TRUE(Python(R"py(
import sys, zipfile, openpyxl
wb = openpyxl.Workbook()
wb.active.title = "Data"
wb.active["A1"] = "kept"
wb.create_sheet("Module")["A1"] = 1
wb.save(sys.argv[1] + "/base.xlsx")
macro = ('<xm:macrosheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
         'xmlns:xm="http://schemas.microsoft.com/office/excel/2006/main"><sheetData><row r="1">'
         '<c r="A1" t="str"><f>RETURN()</f><v></v></c></row></sheetData></xm:macrosheet>')
def rezip(name, change, extra={}):
    src = zipfile.ZipFile(sys.argv[1] + "/base.xlsx")
    with zipfile.ZipFile(sys.argv[1] + "/" + name, "w") as out:
        for i in src.infolist():
            out.writestr(i, change(i.filename, src.read(i).decode()))
        for n, t in extra.items():
            out.writestr(n, t)
rezip("lacking.xlsx", lambda n, t: t.replace('r:id="rId2"', 'r:id=""') if n == "xl/workbook.xml" else t)
def with_macro(n, t):
    if n == "xl/workbook.xml":
        return t.replace("<sheets>", '<sheets><sheet xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/'
                         'relationships" name="Macro1" sheetId="9" r:id="rIdM"/>')
    if n == "xl/_rels/workbook.xml.rels":
        return t.replace("</Relationships>", '<Relationship Id="rIdM" Type="http://schemas.microsoft.com/office/'
                         '2006/relationships/xlMacrosheet" Target="macrosheets/sheet1.xml"/></Relationships>')
    if n == "[Content_Types].xml":
        return t.replace("</Types>", '<Override PartName="/xl/macrosheets/sheet1.xml" '
                         'ContentType="application/vnd.ms-excel.macrosheet+xml"/></Types>')
    return t
rezip("macro.xlsx", with_macro, {"xl/macrosheets/sheet1.xml": macro})
)py"));
    const struct {
        const char* File;
        const char16_t* Warning;
    } books[] = {
        {"lacking.xlsx", u"The sheet \"Module\" is left out: the workbook lacks its part"},
        {"macro.xlsx", u"The sheet \"Macro1\" is a macro sheet: the worksheet \"Data\" is imported in its place"},
    };
    for (const auto& b : books) {
        Grid->Clear();
        ASSERT_TRUE(Grid->ImportFromExcel(WFile(b.File), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
        EXPECT_EQ(Text(0, 0), u"kept") << b.File;
        const WideString error = Grid->GetLastExchangeError();
        EXPECT_NE(error.find(WFile(b.File)), WideString::npos) << WideToUtf8(error);
        EXPECT_NE(error.find(b.Warning), WideString::npos) << WideToUtf8(error);
    }
    // The book short of a sheet is not written back over its file.
    EXPECT_FALSE(Grid->ExportToExcel(WFile("lacking.xlsx"), nullptr));
}

// Numbers typed with a comma as decimal separator leave as numbers.
TEST_F(SpreadsheetWorkbooks, NumbersInTheSeparatorsInForceLeaveAsNumbers) {
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.ThousandSeparator = u'.';
    Grid->SetRows(2);
    Grid->SetCols(1);
    Grid->Cells(0, 0)->SetText(u"1234,5");
    Grid->Cells(1, 0)->SetText(u"2,25");
    const bool exported = Grid->ExportToExcel(WFile("comma.xlsx"), nullptr);
    if (exported) {
        Grid->Clear();
        Grid->ImportFromExcel(WFile("comma.xlsx"), nullptr);
    }
    const WideString back = Text(0, 0);
    FormatSettings = saved;
    ASSERT_TRUE(exported);
    EXPECT_EQ(Ask(File("comma.xlsx"), "[(c.value, c.data_type) for c in wb.active['A']]"),
              "[(1234.5, 'n'), (2.25, 'n')]");
    EXPECT_EQ(back, u"1234,5");
}

// A sheet with a failing formula, numbers in comma separators and check boxes goes to a
// workbook and back keeping every figure: numbers as numbers, formulas as formulas, states
// as states.
TEST_F(SpreadsheetWorkbooks, AFailingFormulaCommaSeparatorsAndCheckBoxesKeepEveryFigure) {
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    DecimalSeparator = u',';
    ThousandSeparator = u'.';
    Grid->SetRows(6);
    Grid->SetCols(2);
    const char16_t* texts[] = {u"3,5", u"1.234,5", u"=1/0", u"=B2+B3", u"=SUM(B2:B5)"};
    for (Integer r = 1; r <= 5; ++r) {
        TCellInfo* paid = Grid->Cells(r, 0);
        paid->SetCellType(ctCheckBox);
        paid->SetChecked(r % 2 == 1);
        try {
            Grid->Cells(r, 1)->SetText(texts[r - 1]);
        } catch (const Exception&) {
            // the division, reported by its entry
        }
    }
    ASSERT_TRUE(Grid->ExportToExcel(WFile("figures.xlsx"), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    EXPECT_EQ(Ask(File("figures.xlsx"), "[c.value for c in wb.active['B'][1:]]"),
              "[3.5, 1234.5, '=1/0', '=B2+B3', '=SUM(B2:B5)']");
    EXPECT_EQ(Ask(File("figures.xlsx"), "[c.value for c in wb.active['A'][1:]]"), "[True, False, True, False, True]");
    Grid->Clear();
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("figures.xlsx"), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    for (Integer r = 1; r <= 5; ++r) {
        EXPECT_EQ(Grid->Cells(r, 0)->GetCellType(), ctCheckBox) << r;
        EXPECT_EQ(Grid->Cells(r, 0)->GetChecked(), r % 2 == 1) << r;
    }
    EXPECT_EQ(ReadTypedNumberDef(Text(1, 1), -1), 3.5);
    EXPECT_EQ(ReadTypedNumberDef(Text(2, 1), -1), 1234.5);
    for (Integer r = 3; r <= 5; ++r) EXPECT_EQ(Text(r, 1), texts[r - 1]) << r;
    EXPECT_EQ(FormulaErrorOf(Grid->Cells(3, 1)->GetFormulaValue()), fekDivision);
    EXPECT_EQ(FormulaErrorOf(Grid->Cells(5, 1)->GetFormulaValue()), fekDivision);
    EXPECT_EQ(Grid->Cells(4, 1)->GetFormulaValue().AsDouble(), 1238);
    // Mended, the total follows.
    Grid->Cells(3, 1)->SetText(u"");
    EXPECT_EQ(Grid->Cells(5, 1)->GetFormulaValue().AsDouble(), 2476);
}

}  // namespace
}  // namespace tarvex::test
