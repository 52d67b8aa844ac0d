// Workbooks saved by other programs, read as they mean them: small files in workbooks/, each
// showing one way such a file is written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <memory>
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

TEST(SheetDateFormat, DatesAndTimesShowAsTheWorkbookShowsThem) {
    struct {
        double Value;
        const char* Format;
        bool Date1904;
        const char* Text;
    } cases[] = {
        {44197, "yyyy-mm-dd", false, "2021-01-01"},
        {42735, "yyyy-mm-dd", true, "2021-01-01"},
        {0, "yyyy-mm-dd", true, "1904-01-01"},
        {41333.5, "dd/mm/yy hh:mm", false, "28/02/13 12:00"},
        {1, "yyyy-mm-dd", false, "1900-01-01"},
        {60, "yyyy-mm-dd", false, "1900-02-29"},
        {61, "yyyy-mm-dd", false, "1900-03-01"},
        {44197, "mm-dd-yy", false, "01-01-21"},
        {0.75, "h:mm AM/PM", false, "6:00 PM"},
        {44197.25, "mmm d, yyyy h:mm:ss", false, "Jan 1, 2021 6:00:00"},
        {1.5, "[h]:mm", false, "36:00"},
        {44197, "dddd, mmmm d", false, "Friday, January 1"},
        {0.000011574, "hh:mm:ss", false, "00:00:01"},
        {44197, "yyyy\"年\"m\"月\"d\"日\"", false, "2021年1月1日"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatSheetNumber(c.Value, c.Format, c.Date1904), c.Text) << c.Format;
}

// Dates of both date systems: the book knows its system, and a cell shows its date.
TEST(XlsxRead, DatesOfBothSystemsShowTheSameDay) {
    for (const char* name : {"dates_1900.xlsx", "dates_1904.xlsx"}) {
        TSheetWorkbook book(ReadXlsxFile(Workbook(name)), u"");
        const TSheetWorksheet* sheet = book.Sheets(1);
        EXPECT_EQ(sheet->Cells(1, 1).GetText(), u"2021-01-01") << name;
        EXPECT_EQ(sheet->Cells(2, 1).GetText(), u"1/1/2021") << name;   // the built-in short date, 14
    }
}

// A book of the 1904 system is written in it, so its numbers keep meaning the same days.
TEST(XlsxWrite, TheDateSystemIsKept) {
    auto book = ReadXlsxFile(Workbook("dates_1904.xlsx"));
    ASSERT_TRUE(book->Date1904);
    char dir[] = "/tmp/tarvex-dates-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string file = std::string(dir) + "/1904.xlsx";
    WriteXlsxFile(*book, file);
    const auto back = ReadXlsxFile(file);
    EXPECT_TRUE(back->Date1904);
    std::remove(file.c_str());
    rmdir(dir);
}

// Numbers are written as the shortest text that reads back as the same number.
TEST(XlsxWrite, NumbersKeepEveryDigit) {
    TSheetBook book;
    book.Sheets.push_back(std::make_unique<TSheetData>(&book, "Sheet1"));
    const double values[] = {0.1 + 0.2, 1.0 / 3, 123456789.12345678, -2.5e-300, 1e21};
    for (size_t i = 0; i < std::size(values); ++i) {
        TSheetCell& c = book.Sheets[0]->Cell(int32_t(i), 0);
        c.Kind = skNumber;
        c.Number = values[i];
    }
    char dir[] = "/tmp/tarvex-digits-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string file = std::string(dir) + "/digits.xlsx";
    WriteXlsxFile(book, file);
    const auto back = ReadXlsxFile(file);
    for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(back->Sheets[0]->Peek(int32_t(i), 0)->Number, values[i]);
    std::remove(file.c_str());
    rmdir(dir);
}

}  // namespace
}  // namespace tarvex
