// What a workbook's cells show once imported: the display text is the text the cell shows on
// screen and on paper, a currency's symbol included, and a number under a date code that is no
// day a calendar has fails visibly on screen, on paper and in the clipboard.
#include <gtest/gtest.h>

#include "SpreadsheetFixture.h"
#include "cells/CellInfo.h"
#include "grid/GridCellTexts.h"
#include "grid/GridExchangePart.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/Strings.h"

namespace tarvex::test {
namespace {

using SpreadsheetShown = SpreadsheetTest;

TEST_F(SpreadsheetShown, AnAmountsDisplayTextIsTheTextItShows) {
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
ws.append(["Rent", 1000]); ws.append(["Gas", 100])
for r in (1, 2): ws.cell(r, 2).number_format = "\\$#,##0"
wb.save(sys.argv[1] + "/costs.xlsx")
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("costs.xlsx"), nullptr));
    EXPECT_EQ(Grid->CellDisplayText(0, 1), u"$1,000");
    EXPECT_EQ(Cell(1, 1)->GetDisplayText(), u"$100");
    TCustomRyxGrid::TCellTexts texts(*Grid);
    EXPECT_EQ(texts.FormatCellText(Cell(0, 1), nullptr, true), Grid->CellDisplayText(0, 1));
}

// A column of amounts without ledger boxes shows the grid's symbol in every cell and slot, as
// the cells of an imported currency do.
TEST_F(SpreadsheetShown, AMoneyColumnShowsItsSymbolInEveryCell) {
    Grid->SetRows(3);
    Grid->SetCols(2);
    Grid->SetCurrencySymbol(u"$");
    Grid->Columns(1)->SetValueType(vtCurrency);
    Grid->Columns(1)->SetShowCurrencyLine(false);
    Grid->Cells(0, 1)->SetText(u"22.75");
    Grid->OnGetText = [](TObject*, Integer R, Integer C, WideString& T) {
        if (R == 2 && C == 1) T = u"5";
    };
    EXPECT_EQ(Grid->CellDisplayText(0, 1), u"$22.75");
    EXPECT_EQ(Grid->CellDisplayText(2, 1), u"$5.00");
    // With ledger boxes the symbol has a box of its own: the digits stay as they are.
    Grid->Columns(1)->SetShowCurrencyLine(true);
    Grid->Cells(0, 1)->SetShowCurrencyLine(true);
    EXPECT_EQ(Grid->CellDisplayText(0, 1), u"22.75");
    EXPECT_EQ(Grid->CellDisplayText(2, 1), u"5");
}

TEST_F(SpreadsheetShown, ANumberThatIsNoDayShowsThatItIsNone) {
    ASSERT_TRUE(Python(R"py(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
for v, f in [(-1, "yyyy-mm-dd"), (-25.78, "m/d/yyyy h:mm"), (0.256, "mm/dd/yyyy"), (3000000, "yyyy-mm-dd"),
             (45356, "yyyy-mm-dd"), (0.256, "h:mm")]:
    ws.append([v]); ws.cell(ws.max_row, 1).number_format = f
wb.save(sys.argv[1] + "/days.xlsx")
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("days.xlsx"), nullptr));
    const char16_t* const shown[] = {u"###", u"###", u"###", u"###", u"2024-03-05", u"6:08"};
    WideString copied;
    for (Integer r = 0; r < Integer(std::size(shown)); ++r) {
        EXPECT_EQ(Grid->CellDisplayText(r, 0), shown[r]) << r;
        copied += WideString(shown[r]) + u"\r\n";
    }
    Grid->SelectCells(0, 0, Integer(std::size(shown)) - 1, 0);
    Grid->CopyToClipBoard();
    EXPECT_EQ(Grid->ExchangePart().ReadClipboardText(), copied);
}

// Under a comma point with '.' between thousands, an imported date its code does not show in
// full ("mmm-yy") is kept as the process writes it ("15.03.2023"), which is no number of 15
// million: it shows as its code says.
TEST_F(SpreadsheetShown, ADateKeptInTheProcessFormatShowsThroughItsCode) {
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    DecimalSeparator = u',';
    ThousandSeparator = u'.';
    ShortDateFormat = u"dd.mm.yyyy";
    DateSeparator = u'.';
    ASSERT_TRUE(Python(R"py(
import sys, datetime, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
ws.append([datetime.datetime(2023, 3, 15)]); ws.cell(1, 1).number_format = "mmm-yy"
wb.save(sys.argv[1] + "/month.xlsx")
)py"));
    ASSERT_TRUE(Grid->ImportFromExcel(WFile("month.xlsx"), nullptr));
    EXPECT_EQ(Grid->CellDisplayText(0, 0), u"Mar-23") << WideToUtf8(Grid->GetCellText(0, 0));
}

}  // namespace
}  // namespace tarvex::test
