// Workbooks saved by other programs, read as they mean them: small files in workbooks/, each
// showing one way such a file is written.
#include <gtest/gtest.h>

#include <string>

#include "platform/sheet/SheetApplication.h"
#include "platform/sheet/SheetModel.h"

namespace tarvex {
namespace {

std::string Workbook(const char* Name) {
    return std::string(TARVEX_SOURCE_DIR) + "/tests/platform/sheet/workbooks/" + Name;
}

std::string TextAt(const TSheetBook& Book, const TSheetData& Sheet, int32_t Row, int32_t Col) {
    const TSheetCell* c = Sheet.Peek(Row, Col);
    return c && (c->Kind == skString || c->Kind == skFormula) ? Book.Text(c->Text) : std::string();
}

// The shared strings part stored as "xl/SharedStrings.xml" while the relationship names
// "sharedStrings.xml": part names ignore case.
TEST(XlsxRead, PartNamesIgnoreCase) {
    const auto book = ReadXlsxFile(Workbook("sst_part_name_case.xlsx"));
    const TSheetData& sheet = *book->Sheets[0];
    const TSheetCell* a1 = sheet.Peek(0, 0);
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->Kind, skString);
    EXPECT_FALSE(book->Text(a1->Text).empty());
}

// One empty value element is an empty cell, the cells beside it read as they are.
TEST(XlsxRead, EmptyValueIsAnEmptyCell) {
    const auto book = ReadXlsxFile(Workbook("sst_empty_v.xlsx"));
    const TSheetData& sheet = *book->Sheets[0];
    EXPECT_EQ(sheet.Peek(0, 0)->Kind, skString);
    const TSheetCell* b1 = sheet.Peek(0, 1);
    EXPECT_TRUE(!b1 || b1->Kind == skEmpty);
    EXPECT_EQ(sheet.Peek(0, 2)->Kind, skString);
    EXPECT_NE(book->Text(sheet.Peek(0, 0)->Text), book->Text(sheet.Peek(0, 2)->Text));
}

// A formula filled down: every cell of it has its own formula, its references moved.
TEST(XlsxRead, SharedFormulaGivesEachCellItsFormula) {
    const auto book = ReadXlsxFile(Workbook("shared_formula.xlsx"));
    const TSheetData& sheet = *book->Sheets[0];
    EXPECT_EQ(TextAt(*book, sheet, 0, 1), "A1*2");
    EXPECT_EQ(TextAt(*book, sheet, 1, 1), "A2*2");
    EXPECT_EQ(TextAt(*book, sheet, 2, 1), "A3*2");
    EXPECT_EQ(sheet.Peek(1, 1)->Kind, skFormula);
    EXPECT_EQ(sheet.Peek(2, 1)->ResultKind, skNumber);
    EXPECT_EQ(sheet.Peek(2, 1)->Number, 6);
    EXPECT_TRUE(book->CarriesAll);
}

TEST(SheetFormulaShift, ReferencesMoveAsTheWorkbookMeansThem) {
    struct {
        const char* Formula;
        int32_t Rows, Cols;
        const char* Moved;
    } cases[] = {
        {"A1*2", 1, 0, "A2*2"},
        {"SUM(A1:B2)+$C$3", 2, 1, "SUM(B3:C4)+$C$3"},
        {"$A1+A$1", 3, 2, "$A4+C$1"},
        {"Sheet2!B2*'My Sheet'!C3", 1, 1, "Sheet2!C3*'My Sheet'!D4"},
        {"\"A1\"&A1", 1, 0, "\"A1\"&A2"},
        {"LOG10(A1)+ATAN2(B1,C1)", 1, 0, "LOG10(A2)+ATAN2(B2,C2)"},
        {"SUM(A:A)+SUM(2:3)", 1, 1, "SUM(B:B)+SUM(3:4)"},
        {"A1-1.5E+3", 0, 1, "B1-1.5E+3"},
        {"A1", -1, 0, "#REF!"},
        {"Table1[Amount]*A1", 1, 0, "Table1[Amount]*A2"},
        {"'It''s A1'!A1", 1, 0, "'It''s A1'!A2"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShiftSheetFormula(c.Formula, c.Rows, c.Cols), c.Moved) << c.Formula;
}

}  // namespace
}  // namespace tarvex
