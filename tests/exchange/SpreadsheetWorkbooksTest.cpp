// Workbooks saved by other programs through the grid's export and import: the sheets beside
// the grid's, what cells show and what they hold, check boxes and separators, each read back
// with openpyxl.
#include <gtest/gtest.h>

#include <filesystem>

#include "SpreadsheetFixture.h"
#include "cells/CellInfo.h"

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

}  // namespace
}  // namespace tarvex::test
