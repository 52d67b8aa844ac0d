// What a workbook's cells show once imported: the display text is the text the cell shows on
// screen and on paper, a currency's symbol included.
#include <gtest/gtest.h>

#include "SpreadsheetFixture.h"
#include "cells/CellInfo.h"
#include "grid/GridCellTexts.h"
#include "grid/GridExchangePart.h"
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

}  // namespace
}  // namespace tarvex::test
