// Import of older binary workbooks (.xls), written in the test by python3-xlwt: texts and
// numbers of any sheet, the kind of file told by its bytes, damaged files refused.
#include <gtest/gtest.h>

#include <fstream>

#include "SpreadsheetFixture.h"
#include "cells/CellInfo.h"
#include "platform/sheet/SheetModel.h"

namespace tarvex::test {
namespace {

class SpreadsheetXls : public SpreadsheetTest {
protected:
    void SetUp() override {
        SpreadsheetTest::SetUp();
        // Used area B2:D4 on the first sheet; a second sheet of one text.
        ASSERT_TRUE(Python(R"py(
import sys, datetime, xlwt
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Ledger")
ws.write(1, 1, "Item"); ws.write(1, 2, "Qty"); ws.write(1, 3, "Price")
ws.write(2, 1, "茶叶"); ws.write(2, 2, 12); ws.write(2, 3, 3.25)
ws.write(3, 1, "rice"); ws.write(3, 2, -4); ws.write(3, 3, 1e-3)
other = wb.add_sheet("Other")
other.write(0, 0, "second sheet")
wb.save(sys.argv[1] + "/book.xls")
)py"));
        Good = ReadAll(File("book.xls"));
        ASSERT_GT(Good.size(), 512u);
    }
    WideString Text(Integer R, Integer C) { return Grid->GetCellText(R, C); }
    std::string Good;
};

TEST_F(SpreadsheetXls, TextsAndNumbersOfTheUsedAreaArrive) {
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("book.xls"), nullptr));
    // The used area counts from A1, as for any workbook.
    EXPECT_EQ(Grid->GetRows(), 4);
    EXPECT_EQ(Grid->GetCols(), 4);
    const struct {
        Integer Row, Col;
        const char16_t* Text;
    } cells[] = {{0, 0, u""},     {1, 1, u"Item"}, {2, 1, u"茶叶"}, {2, 2, u"12"},
                 {2, 3, u"3.25"}, {3, 2, u"-4"},   {3, 3, u"0.001"}};
    for (const auto& c : cells) EXPECT_EQ(Text(c.Row, c.Col), c.Text) << c.Row << "," << c.Col;
}

TEST_F(SpreadsheetXls, AnySheetAndRectangle) {
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("book.xls"), 0, 0, -1, -1, 1, nullptr));
    EXPECT_EQ(Grid->GetRows(), 1);
    EXPECT_EQ(Text(0, 0), u"second sheet");
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("book.xls"), 2, 2, 3, 3, 0, nullptr));
    EXPECT_EQ(Grid->GetRows(), 2);
    EXPECT_EQ(Grid->GetCols(), 2);
    EXPECT_EQ(Text(0, 0), u"12");
    EXPECT_EQ(Text(1, 1), u"0.001");
}

TEST_F(SpreadsheetXls, TheKindOfWorkbookIsToldByItsBytesNotItsName) {
    std::ofstream(File("named-wrongly.xlsx"), std::ios::binary) << Good;
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("named-wrongly.xlsx"), nullptr));
    EXPECT_EQ(Text(2, 1), u"茶叶");
    Grid->SetRows(1);
    Grid->SetCols(1);
    Grid->Cells(0, 0)->SetText(u"xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(WFile("real.xlsx"), nullptr));
    std::filesystem::rename(File("real.xlsx"), File("real.xls"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("real.xls"), nullptr));
    EXPECT_EQ(Text(0, 0), u"xlsx");
}

// The book read from an .xls does not carry its formats: an export into it is refused and
// the file stays as it was.
TEST_F(SpreadsheetXls, AnExportIntoAnXlsLeavesItAlone) {
    Grid->SetRows(1);
    Grid->SetCols(1);
    Grid->Cells(0, 0)->SetText(u"x");
    EXPECT_FALSE(Grid->ExportToExcel(WFile("book.xls"), nullptr));
    EXPECT_EQ(ReadAll(File("book.xls")), Good);
}

TEST_F(SpreadsheetXls, DamagedFilesAreRefusedAndTheGridKept) {
    auto flipped = [&](size_t From, size_t Step) {
        std::string b = Good;
        for (size_t i = From; i < b.size(); i += Step) b[i] = char(b[i] ^ 0xA5);
        return b;
    };
    struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"signature-only.xls", Good.substr(0, 8)},
        {"header-only.xls", Good.substr(0, 512)},
        {"half.xls", Good.substr(0, Good.size() / 2)},
        {"tail-cut.xls", Good.substr(0, Good.size() - 100)},
        {"header-damaged.xls", flipped(8, 13)},
    };
    Grid->SetRows(2);
    Grid->SetCols(2);
    for (const auto& c : cases) {
        std::ofstream(File(c.Name), std::ios::binary) << c.Bytes;
        Grid->Cells(0, 0)->SetText(u"keep");
        EXPECT_FALSE(Grid->ImportFromExcel(WFile(c.Name), nullptr)) << c.Name;
        EXPECT_EQ(Grid->GetRows(), 2) << c.Name;
        EXPECT_EQ(Text(0, 0), u"keep") << c.Name;
        EXPECT_THROW(ReadXlsBytes(c.Bytes.data(), c.Bytes.size()), ESheetError) << c.Name;
    }
    // Damage inside the cells' records either fails cleanly or gives a book whose cells are sound.
    for (size_t from = 512; from < Good.size(); from += 97) {
        const std::string b = flipped(from, 211);
        try {
            auto book = ReadXlsBytes(b.data(), b.size());
            for (const auto& s : book->Sheets)
                for (size_t r = 0; r < s->RowCount(); ++r)
                    for (const TSheetCell& cell : s->Row(int32_t(r))) EXPECT_LT(cell.Style, book->StyleCount());
        } catch (const ESheetError&) {
        }
    }
}

// A formula cell arrives as its formula, as from an .xlsx; the date it reads shows as a date.
TEST_F(SpreadsheetXls, FormulaCellsArriveAsTheirFormulas) {
    const std::string file = std::string(TARVEX_SOURCE_DIR) + "/tests/platform/sheet/workbooks/formula-date-format.xls";
    ASSERT_TRUE(Grid->ImportFromExcel(Utf8ToWide(file), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    EXPECT_EQ(Grid->GetRows(), 2);
    EXPECT_EQ(Text(0, 0), u"27/02/2017");   // a date of the 1904 system
    EXPECT_EQ(Text(1, 0), u"=A1+1");        // formatted d/mm/yyyy; its stored result 28/02/2017
    EXPECT_TRUE(Grid->GetLastExchangeError().empty()) << WideToUtf8(Grid->GetLastExchangeError());
}

// The same cells in the same formats show alike from either kind of workbook: numbers keep
// their value in the grid's number types, dates and times show as the workbook shows them,
// built-in formats named by their ids alone included.
TEST_F(SpreadsheetXls, NumbersShowAsTheSameCellsOfAnXlsxShow) {
    ASSERT_TRUE(Python(R"py(
import sys, datetime, xlwt, openpyxl
cells = [  # value, format as xlwt names it, format as openpyxl names it
    (datetime.datetime(2021, 1, 1), "M/D/YY", "mm-dd-yy"),                     # built-in 14
    (datetime.datetime(2013, 2, 28, 12, 0), "D-MMM-YY", "d-mmm-yy"),            # 15
    (datetime.time(13, 45), "h:mm", "h:mm"),                                    # 20
    (8.64 / 86400, "mm:ss.0", "mmss.0"),                                        # 47
    (datetime.datetime(2021, 3, 15, 9, 5), "yyyy-mm-dd hh:mm", "yyyy-mm-dd hh:mm"),
    (1234.5, "#,##0.00", "#,##0.00"),                                           # 4
    (0.125, "0.0%", "0.0%"),
    (15.4289, "0.00", "0.00"),                                                  # 2
    (-7, "0", "0"),                                                             # 1
    (3.5, "General", "General"),
]
wb = xlwt.Workbook()
ws = wb.add_sheet("S")
x = openpyxl.Workbook()
xs = x.active
for r, (v, xf, of) in enumerate(cells):
    ws.write(r, 0, v, xlwt.easyxf(num_format_str=xf))
    c = xs.cell(row=r + 1, column=1, value=v)
    c.number_format = of
wb.save(sys.argv[1] + "/formats.xls")
x.save(sys.argv[1] + "/formats.xlsx")
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("formats.xlsx"), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    std::vector<std::pair<WideString, WideString>> xlsx;
    for (Integer r = 0; r < Grid->GetRows(); ++r) xlsx.push_back({Text(r, 0), Grid->Cells(r, 0)->GetDisplayText()});
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("formats.xls"), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    ASSERT_EQ(size_t(Grid->GetRows()), xlsx.size());
    for (Integer r = 0; r < Grid->GetRows(); ++r) {
        EXPECT_EQ(Text(r, 0), xlsx[size_t(r)].first) << r;
        EXPECT_EQ(Grid->Cells(r, 0)->GetDisplayText(), xlsx[size_t(r)].second) << r;
    }
    const char16_t* shown[] = {u"1/1/2021", u"28-Feb-13", u"13:45", u"00:08.6", u"2021-03-15 09:05",
                               u"1,234.50", u"12.5%",    u"15.43", u"-7",      u"3.5"};
    for (Integer r = 0; r < Grid->GetRows(); ++r) EXPECT_EQ(Grid->Cells(r, 0)->GetDisplayText(), shown[r]) << r;
    EXPECT_EQ(Text(7, 0), u"15.4289");   // the value, shown with two digits
}

// Workbooks other readers read: an older format's book, a stream named in capitals.
TEST_F(SpreadsheetXls, WorkbooksOtherReadersReadAreRead) {
    const std::string biff5 = std::string(TARVEX_SOURCE_DIR) + "/tests/platform/sheet/workbooks/issue_643_biff5_formula.xls";
    ASSERT_TRUE(Grid->ImportFromExcel(Utf8ToWide(biff5), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    EXPECT_EQ(Text(2, 0), u"foo");
    EXPECT_EQ(Text(0, 2), u"3");
    EXPECT_EQ(Text(1, 3), u"sheetjs");

    std::string capitals = Good;
    const std::string name("W\0o\0r\0k\0b\0o\0o\0k\0", 16), upper("W\0O\0R\0K\0B\0O\0O\0K\0", 16);
    const size_t at = capitals.find(name);
    ASSERT_NE(at, std::string::npos);
    capitals.replace(at, upper.size(), upper);
    std::ofstream(File("capitals.xls"), std::ios::binary) << capitals;
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("capitals.xls"), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    EXPECT_EQ(Text(1, 1), u"Item");
}

// A chart drawn in a sheet keeps its own records, numbers included, between the sheet's: they
// are no cells of the sheet, and the sheet's cells after the chart still arrive.
TEST_F(SpreadsheetXls, AChartInASheetLeavesItsCellsAlone) {
    const std::string file = std::string(TARVEX_SOURCE_DIR) + "/tests/platform/sheet/workbooks/xls_cross_sheet_chart.xls";
    ASSERT_TRUE(Grid->ImportFromExcel(Utf8ToWide(file), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    EXPECT_EQ(Grid->GetRows(), 8);
    EXPECT_EQ(Grid->GetCols(), 3);
    const struct {
        Integer Row, Col;
        const char16_t* Text;
    } cells[] = {{0, 0, u"HEADER TEXT A1"}, {0, 1, u""},         {1, 0, u""},         {5, 0, u"LABEL A6"},
                 {5, 2, u"VALUE C6"},       {7, 0, u"LABEL A8"}, {7, 2, u"VALUE C8"}};
    for (const auto& c : cells) EXPECT_EQ(Text(c.Row, c.Col), c.Text) << c.Row << "," << c.Col;
    // The chart's data sheet, the second.
    ASSERT_TRUE(Grid->ImportFromExcel(Utf8ToWide(file), 0, 0, -1, -1, 1, nullptr));
    EXPECT_EQ(Text(0, 1), u"1.75");
    EXPECT_EQ(Text(7, 4), u"24");
}

// A file may end inside its last sector, after the last byte its workbook stream needs: the
// stream is whole, and the workbook is read.
TEST_F(SpreadsheetXls, AFileEndingInsideItsLastSectorIsRead) {
    // The book's stream laid out last in a compound file of its own, 100 bytes into its last
    // sector, and the file cut there.
    ASSERT_TRUE(Python(R"py(
import sys, struct
from xlrd import compdoc
data = open(sys.argv[1] + "/book.xls", "rb").read()
stream = compdoc.CompDoc(data, logfile=open("/dev/null", "w")).get_named_stream("Workbook") + bytes(100)
sectors = (len(stream) + 511) // 512
END, FREE, FATSECT, NONE = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
fat = [FATSECT, END] + [3 + i for i in range(sectors - 1)] + [END]
fat += [FREE] * (128 - len(fat))
header = bytes.fromhex("D0CF11E0A1B11AE1") + bytes(16) + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6)
header += bytes(6) + struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, END, 0, END, 0)
header = header[:0x4C] + struct.pack("<I", 0) + struct.pack("<I", FREE) * 108
assert len(header) == 512, len(header)
def entry(name, kind, child, start, size):
    n = name.encode("utf-16-le") + bytes(2)
    return n + bytes(64 - len(n)) + struct.pack("<HBBIII", len(n), kind, 1, NONE, NONE, child) + bytes(36) \
        + struct.pack("<III", start, size, 0)
directory = entry("Root Entry", 5, 1, END, 0) + entry("Workbook", 2, NONE, 2, len(stream)) + bytes(256)
body = header + struct.pack("<128I", *fat) + directory + stream
open(sys.argv[1] + "/last-sector.xls", "wb").write(body)
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("last-sector.xls"), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    EXPECT_EQ(Text(2, 1), u"茶叶");
    EXPECT_EQ(Text(3, 3), u"0.001");
}

// An encrypted workbook is refused as encrypted.
TEST_F(SpreadsheetXls, AnEncryptedWorkbookIsNamedSo) {
    // The code page record of the book's part, made the record that says the rest is encrypted.
    std::string locked = Good;
    const size_t at = locked.find(std::string("\x42\0\x02\0", 4));
    ASSERT_NE(at, std::string::npos);
    locked[at] = '\x2F';
    std::ofstream(File("locked.xls"), std::ios::binary) << locked;
    EXPECT_FALSE(Grid->ImportFromExcel(WFile("locked.xls"), nullptr));
    EXPECT_NE(Grid->GetLastExchangeError().find(u"encrypted"), WideString::npos) << WideToUtf8(Grid->GetLastExchangeError());
}

std::string Fixture(const char* Name) { return std::string(TARVEX_SOURCE_DIR) + "/tests/platform/sheet/workbooks/" + Name; }

// Booleans and errors arrive as what they are, not as the numbers 1 and 0.
TEST_F(SpreadsheetXls, BooleansAndErrorsArriveAsWhatTheyAre) {
    ASSERT_TRUE(Python(R"py(
import sys, xlwt
wb = xlwt.Workbook()
ws = wb.add_sheet("S")
ws.write(0, 0, True)
ws.write(0, 1, False)
ws.row(0).set_cell_error(2, "#DIV/0!")
ws.row(0).set_cell_error(3, 0x2A)
wb.save(sys.argv[1] + "/kinds.xls")
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("kinds.xls"), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    const std::pair<Integer, bool> flags[] = {{0, true}, {1, false}};
    for (const auto& [col, on] : flags) {
        const TCellInfo* cell = Grid->PeekCell(0, col);
        ASSERT_TRUE(cell) << col;
        const bool box = cell->GetCellType() == ctCheckBox && cell->GetChecked() == on;
        EXPECT_TRUE(box || Text(0, col) == (on ? u"TRUE" : u"FALSE")) << col << " " << WideToUtf8(Text(0, col));
    }
    EXPECT_EQ(Text(0, 2), u"#DIV/0!");
    EXPECT_EQ(Text(0, 3), u"#N/A");
}

// A shared formula gives each cell of its range its own formula.
TEST_F(SpreadsheetXls, SharedFormulasArriveAsEachCellsFormula) {
    ASSERT_TRUE(Grid->ImportFromExcel(Utf8ToWide(Fixture("shared-formulas.xls")), nullptr))
        << WideToUtf8(Grid->GetLastExchangeError());
    for (Integer r = 1; r <= 3; ++r) EXPECT_EQ(Text(r, 0).substr(0, 1), u"=") << r;
    EXPECT_NE(Text(1, 0), Text(2, 0));
}

// A damaged cell costs that cell: the rest arrives, and the import says which was left out.
TEST_F(SpreadsheetXls, ACellThatCannotBeReadIsLeftOutWithAWarning) {
    ASSERT_TRUE(Grid->ImportFromExcel(Utf8ToWide(Fixture("format-code-cut-short.xls")), nullptr))
        << WideToUtf8(Grid->GetLastExchangeError());
    EXPECT_NE(Text(5, 0).find(u"DURING THE 12 MONTH PERIOD"), WideString::npos);
    const WideString why = Grid->GetLastExchangeError();
    EXPECT_NE(why.find(u"with warnings"), WideString::npos) << WideToUtf8(why);
    EXPECT_NE(why.find(u"cut short"), WideString::npos) << WideToUtf8(why);
}

// A worksheet of the formats before 1994 arrives, its numbers through their formats.
TEST_F(SpreadsheetXls, AnOlderWorksheetArrives) {
    ASSERT_TRUE(Grid->ImportFromExcel(Utf8ToWide(Fixture("biff3-worksheet.xls")), nullptr))
        << WideToUtf8(Grid->GetLastExchangeError());
    EXPECT_EQ(Text(1, 2), u"California");
    EXPECT_EQ(Text(5, 0), u"1977/78");
    EXPECT_EQ(Text(5, 2), u"376.2");
    EXPECT_EQ(Text(32, 9), u"489");
}

// A workbook of several sheets of the formats before 1994 is refused for what it is, not as a
// damaged file.
TEST_F(SpreadsheetXls, AnOlderFormatIsNamedAsSuch) {
    Grid->Cells(0, 0)->SetText(u"keep");
    const std::string bof{0x09, 0x04, 6, 0, 0, 4, 0, 1, 0, 0};
    std::ofstream(File("biff4-workbook.xls"), std::ios::binary) << bof + std::string{0x0A, 0, 0, 0};
    EXPECT_FALSE(Grid->ImportFromExcel(WFile("biff4-workbook.xls"), nullptr));
    EXPECT_NE(Grid->GetLastExchangeError().find(u"BIFF4 workbook of several sheets"), WideString::npos)
        << WideToUtf8(Grid->GetLastExchangeError());
    EXPECT_EQ(Text(0, 0), u"keep");
}

}  // namespace
}  // namespace tarvex::test
