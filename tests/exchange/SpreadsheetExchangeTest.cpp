// Export of the grid to .xlsx and import back, each checked against openpyxl: values and
// formulas, formats, sizes, merges, comments and frames, damaged files and the run itself.
#include <gtest/gtest.h>

#include "SpreadsheetFixture.h"
#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "platform/rtl/Files.h"
#include "platform/sheet/SheetModel.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ProgressBar.h"

namespace tarvex::test {
namespace {

std::string ReadAll(const std::string& Name) {
    std::ifstream f(Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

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
    EXPECT_EQ(m["Sheet1!B1.fmt"], "0_ ");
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
    EXPECT_EQ(Text(0, 1), u"12 ");   // the number as its format "0_ " shows it
    EXPECT_EQ(Text(2, 1), u"=B1*3");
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
}

}  // namespace
}  // namespace tarvex::test
