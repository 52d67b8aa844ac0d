// Number formats across .xlsx: dates and times leave as a sheet's dates with the codes that
// show them alike, currencies with their symbol, numbers typed as text as General shows them,
// and a workbook's currencies and dates come in as the grid's own; checked with openpyxl.
#include <gtest/gtest.h>

#include <sstream>

#include "SpreadsheetFixture.h"
#include "cells/CellInfo.h"
#include "platform/rtl/Strings.h"
#include "platform/sheet/SheetModel.h"

namespace tarvex::test {
namespace {

class SpreadsheetFormats : public SpreadsheetTest {
protected:
    WideString Shown(Integer R, Integer C) { return Grid->FormatCellText(Cell(R, C), nullptr, true); }
    // What openpyxl makes of each cell of the first row: its Python value and its code.
    std::map<std::string, std::string> Values(const std::string& Xlsx) {
        EXPECT_TRUE(Python(R"py(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[2]).worksheets[0]
with open(sys.argv[1] + "/values.txt", "w", encoding="utf-8") as out:
    for c in ws[1]:
        out.write("%s\t%r\t%s\n" % (c.coordinate, c.value, c.number_format))
)py",
                           Xlsx));
        std::map<std::string, std::string> m;
        std::istringstream in(ReadAll(File("values.txt")));
        for (std::string line; std::getline(in, line);) m[line.substr(0, line.find('\t'))] = line.substr(line.find('\t') + 1);
        return m;
    }
};

// Each cell leaves as a sheet shows it alike, and comes back as it was: the same text,
// shown the same.
TEST_F(SpreadsheetFormats, DatesCurrenciesAndGeneralNumbersLeaveAsTheyShow) {
    Grid->SetCurrencySymbol(u"$");
    const struct {
        TCellType CellType;
        TValueType ValueType;
        Integer Digits;
        const char16_t* Text;
        const char* Sheet;   // openpyxl's value and code
        bool Back;           // the same cell after the import
    } cases[] = {
        {ctDate, vtString, 2, u"2013-01-13", "datetime.datetime(2013, 1, 13, 0, 0)\tyyyy-mm-dd", true},
        {ctDate, vtString, 2, u"January 13 2013", "datetime.datetime(2013, 1, 13, 0, 0)\tmmmm d yyyy", true},
        {ctDate, vtString, 2, u"255:10:10", "datetime.timedelta(days=10, seconds=54610)\t[h]:mm:ss", true},
        {ctDate, vtString, 2, u"3:30 PM", "datetime.time(15, 30)\th:mm AM/PM", true},
        {ctDate, vtString, 2, u"2013-01-13 9:05:00", "datetime.datetime(2013, 1, 13, 9, 5)\tyyyy-mm-dd h:mm:ss", true},
        {ctDate, vtString, 2, u"2013年1月13日", "datetime.datetime(2013, 1, 13, 0, 0)\tyyyy\"年\"m\"月\"d\"日\"", true},
        {ctEdit, vtChineseDate, 2, u"2013-01-13", "datetime.datetime(2013, 1, 13, 0, 0)\tyyyy\"年\"m\"月\"d\"日\"", false},
        {ctDate, vtString, 2, u"someday", "'someday'\t@", true},
        {ctEdit, vtString, 2, u"2013-01-13", "'2013-01-13'\t@", true},
        {ctEdit, vtString, 2, u"2.5", "2.5\tGeneral", true},
        {ctEdit, vtString, 2, u"=J1+1", "'=J1+1'\tGeneral", true},
        {ctEdit, vtCurrency, 0, u"1000", "1000\t[$$]#,##0;[$$]-#,##0", true},
        {ctEdit, vtPercent, 3, u"0.125", "0.125\t#,##0.0%", true},
    };
    const auto n = Integer(std::size(cases));
    Grid->SetRows(1);
    Grid->SetCols(n);
    std::vector<WideString> shown;
    for (Integer i = 0; i < n; ++i) {
        TCellInfo* c = Cell(0, i);
        c->SetCellType(cases[i].CellType);
        c->SetValueType(cases[i].ValueType);
        c->SetDigits(cases[i].Digits);
        c->SetShowCurrencyLine(false);
        c->SetText(cases[i].Text);
    }
    Grid->RefreshFormula();
    for (Integer i = 0; i < n; ++i) shown.push_back(Shown(0, i));
    const std::string file = File("formats.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    auto m = Values(file);
    for (Integer i = 0; i < n; ++i)
        EXPECT_EQ(m[SheetCellLabel(0, i)], cases[i].Sheet) << WideToUtf8(cases[i].Text);

    Grid->Clear();
    Grid->SetCurrencySymbol(u"");
    ASSERT_TRUE(Grid->ImportFromExcel(Utf8ToWide(file), nullptr));
    Grid->RefreshFormula();
    for (Integer i = 0; i < n; ++i) {
        if (!cases[i].Back) continue;
        EXPECT_EQ(Grid->GetCellText(0, i), cases[i].Text) << i;
        EXPECT_EQ(Shown(0, i), shown[size_t(i)]) << WideToUtf8(cases[i].Text);
        EXPECT_EQ(Cell(0, i)->GetValueType(), cases[i].ValueType) << WideToUtf8(cases[i].Text);
    }
}

// A number typed into a text cell shows as typed, and leaves so: a number under a code that
// shows its decimals and grouping as typed, a text where no code would (leading zeros).
TEST_F(SpreadsheetFormats, ANumberTypedInATextCellLeavesAsItShows) {
    const struct {
        const char16_t* Typed;
        const char* Sheet;   // openpyxl's value and code
    } cases[] = {
        {u"1.50", "1.5\t0.00"},         {u"1,234.50", "1234.5\t#,##0.00"}, {u"-0.10", "-0.1\t0.00"},
        {u"2.5", "2.5\tGeneral"},       {u"1200", "1200\tGeneral"},        {u"007", "'007'\t@"},
    };
    const auto n = Integer(std::size(cases));
    Grid->SetRows(1);
    Grid->SetCols(n);
    for (Integer i = 0; i < n; ++i) Cell(0, i)->SetText(cases[i].Typed);
    const std::string file = File("typed.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    auto m = Values(file);
    for (Integer i = 0; i < n; ++i) EXPECT_EQ(m[SheetCellLabel(0, i)], cases[i].Sheet) << WideToUtf8(cases[i].Typed);
    Grid->Clear();
    ASSERT_TRUE(Grid->ImportFromExcel(Utf8ToWide(file), nullptr));
    for (Integer i = 0; i < n; ++i) EXPECT_EQ(Grid->CellDisplayText(0, i), cases[i].Typed);
}

// An empty cell leaves with the number format a number typed into it would show through, so
// that the spreadsheet takes such a number as a number; others stay text cells.
TEST_F(SpreadsheetFormats, EmptyCellsLeaveWithTheirNumberLook) {
    Grid->SetCurrencySymbol(u"$");
    const struct {
        const char* Name;
        const char16_t* Code;   // the workbook number format
        TValueType ValueType;
        Integer Digits;
        bool Thousands;
        const char* Sheet;      // openpyxl's value and code
    } cases[] = {
        {"nothing", u"", vtString, 2, false, "None\t@"},
        {"a workbook's format", u"yyyy-mm-dd", vtString, 2, false, "None\tyyyy-mm-dd"},
        {"a currency", u"", vtCurrency, 2, false, "None\t[$$]0.00;[$$]-0.00"},
        {"decimals with separators", u"", vtFloat, 3, true, "None\t#,##0.000_ "},
        {"whole numbers", u"", vtInteger, 2, false, "None\t0_ "},
        {"a percentage", u"", vtPercent, 3, false, "None\t0.0%"},
    };
    const auto n = Integer(std::size(cases));
    Grid->SetRows(1);
    Grid->SetCols(n);
    for (Integer i = 0; i < n; ++i) {
        TCellInfo* c = Cell(0, i);
        c->SetNumberFormat(cases[i].Code);
        c->SetValueType(cases[i].ValueType);
        c->SetDigits(cases[i].Digits);
        c->SetThousandSeparators(cases[i].Thousands);
        c->SetShowCurrencyLine(false);
    }
    const std::string file = File("empty.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
    auto m = Values(file);
    for (Integer i = 0; i < n; ++i) EXPECT_EQ(m[SheetCellLabel(0, i)], cases[i].Sheet) << cases[i].Name;

    // And they come back so.
    Grid->Clear();
    Grid->SetCurrencySymbol(u"");
    ASSERT_TRUE(Grid->ImportFromExcel(Utf8ToWide(file), nullptr));
    for (Integer i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(Grid->GetCellText(0, i), u"");
        EXPECT_EQ(Cell(0, i)->GetNumberFormat(), cases[i].Code);
        EXPECT_EQ(Cell(0, i)->GetValueType(), cases[i].ValueType == vtInteger ? vtFloat : cases[i].ValueType);
    }
    EXPECT_EQ(Grid->GetCurrencySymbol(), u"$");
}

// A workbook's money column: a currency with its symbol and grouping, not ledger boxes; the
// total's formula shows through its own cell's format; dates stay dates when written again.
TEST_F(SpreadsheetFormats, AWorkbookCurrencyImportsWithItsSymbol) {
    ASSERT_TRUE(Python(R"py(
import sys, datetime, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
ws.append(["Item", "Date", "Cost"])
for name, day, cost in [("Rent", 13, 1000), ("Gas", 14, 100), ("Food", 16, 300), ("Gym", 20, 50)]:
    ws.append([name, datetime.datetime(2013, 1, day), cost])
ws.append(["Total", None, "=SUM(C2:C5)"])
for r in range(2, 6): ws.cell(r, 2).number_format = "mmmm\\ d\\ yyyy"
for r in range(2, 7): ws.cell(r, 3).number_format = "\\$#,##0"
wb.save(sys.argv[1] + "/expenses.xlsx")
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("expenses.xlsx"), nullptr));
    Grid->RefreshFormula();
    EXPECT_EQ(Grid->GetCurrencySymbol(), u"$");
    EXPECT_EQ(Grid->GetCellText(1, 2), u"1000");
    EXPECT_EQ(Shown(1, 2), u"$1,000");
    EXPECT_EQ(Shown(5, 2), u"$1,450");
    for (const Integer r : {1, 5}) {
        EXPECT_EQ(Cell(r, 2)->GetValueType(), vtCurrency);
        EXPECT_FALSE(Cell(r, 2)->GetShowCurrencyLine());
    }
    EXPECT_EQ(Grid->GetCellText(1, 1), u"January 13 2013");
    EXPECT_EQ(Grid->GetCellType(1, 1), ctDate);

    const std::string file = File("again.xlsx");
    ASSERT_TRUE(Grid->ExportToExcel(Utf8ToWide(file), nullptr));
    auto m = Dump(file);
    EXPECT_EQ(m["Sheet1!C2.value"], "1000");
    EXPECT_EQ(m["Sheet1!C2.fmt"], "[$$]#,##0;[$$]-#,##0");
    EXPECT_EQ(m["Sheet1!C6.value"], "=SUM(C2:C5)");
    EXPECT_EQ(m["Sheet1!C6.fmt"], "[$$]#,##0;[$$]-#,##0");
    EXPECT_EQ(m["Sheet1!B2.value"], "2013-01-13 00:00:00");
    EXPECT_EQ(m["Sheet1!B2.fmt"], "mmmm\\ d\\ yyyy");
}

// A workbook's date or time keeps its serial and its code: it shows through the code, and
// leaves as the same serial under the same code, whatever the code leaves out of the day (the
// day of a month, the seconds, the date of a time), in either date system.
TEST_F(SpreadsheetFormats, AWorkbookDateLeavesAsTheSameSerialUnderItsCode) {
    const char* script = R"py(
import sys, datetime, openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904
day, moment = datetime.datetime(2023, 3, 15), datetime.datetime(2023, 3, 15, 12, 34, 56)
cells = [(day, "mmm-yy"), (datetime.time(12, 34, 56), "h:mm"), (1, "hh:mm;@"), (day, "dd/mm/yy"),
         (day, "d mmm yyyy"), (day, "mmmm yyyy"), (day, "dddd"), (day, "[$-409]mmmm d, yyyy"),
         (datetime.datetime(1910, 12, 31, 23, 59, 59, 999000), "mm/dd/yyyy hh:mm:ss.000"), (moment, "yyyy-mm-dd h:mm:ss")]
for name, epoch, iso in (("dates.xlsx", None, False), ("dates1904.xlsx", CALENDAR_MAC_1904, False), ("iso.xlsx", None, True)):
    wb = openpyxl.Workbook(); ws = wb.active
    if epoch: wb.epoch = epoch
    wb.iso_dates = iso
    for c, (v, code) in enumerate(cells if not iso else cells[-1:], 1):
        ws.cell(1, c, v).number_format = code
    wb.save(sys.argv[1] + "/" + name)
)py";
    ASSERT_TRUE(Python(script));
    const char16_t* shown[] = {u"Mar-23", u"12:34", u"00:00", u"15/03/23", u"15 Mar 2023", u"March 2023", u"Wednesday",
                               u"March 15, 2023", u"12/31/1910 23:59:59.999", u"2023-03-15 12:34:56"};
    for (const char* name : {"dates.xlsx", "dates1904.xlsx", "iso.xlsx"}) {
        SCOPED_TRACE(name);
        const bool iso = std::string(name) == "iso.xlsx";
        ASSERT_TRUE(Grid->ImportFromExcel(WFile(name), nullptr)) << WideToUtf8(Grid->GetLastExchangeError());
        for (Integer c = 0; c < Grid->GetCols(); ++c) {
            EXPECT_EQ(Grid->CellDisplayText(0, c), shown[iso ? 9 : c]) << WideToUtf8(Grid->GetCellText(0, c));
            EXPECT_EQ(Grid->GetCellType(0, c), ctDate) << c;
        }
        ASSERT_TRUE(Grid->ExportToExcel(WFile("again.xlsx"), nullptr));
        auto before = Values(File(name)), after = Values(File("again.xlsx"));
        for (Integer c = 0; c < Grid->GetCols(); ++c) {
            const std::string label = SheetCellLabel(0, c);
            // openpyxl reads a workbook's ISO date and the sheet date written for it alike.
            EXPECT_EQ(after[label], before[label]) << label;
        }
    }
}

}  // namespace
}  // namespace tarvex::test
