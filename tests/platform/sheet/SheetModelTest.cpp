// The in-process spreadsheet: number texts through format codes, addresses, the
// application's members over a book, and .xlsx files written and read back, whole or damaged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/rtl/Strings.h"
#include "platform/sheet/SheetApplication.h"
#include "platform/sheet/SheetModel.h"

namespace tarvex {
namespace {

TEST(SheetNumberFormat, TextsThroughFormatCodes) {
    struct {
        double Value;
        const char* Format;
        const char* Text;
    } cases[] = {
        {42, "", "42"},
        {0.1 + 0.2, "General", "0.3"},
        {1e20, "", "1E+20"},
        {42, "0_ ", "42 "},
        {1234.5, "#,##0.00_ ", "1,234.50 "},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {12.5, "[$¥]#,##0.00;[$¥]-#,##0.00", "¥12.50"},
        {-12.5, "[$¥]#,##0.00;[$¥]-#,##0.00", "¥-12.50"},
        {0.25, "0%", "25%"},
        {3.14159, "0.000", "3.142"},
        {7, "\"No. \"0", "No. 7"},
        {7, "@", "7"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatSheetNumber(c.Value, c.Format), c.Text) << c.Format;
}

TEST(SheetAddress, LabelsAndAreas) {
    EXPECT_EQ(SheetCellLabel(0, 0), "A1");
    EXPECT_EQ(SheetCellLabel(9, 27), "AB10");
    EXPECT_EQ(SheetColumnLetters(16383), "XFD");
    TSheetArea a;
    ASSERT_TRUE(ParseSheetArea("b3:$C$4", a));
    EXPECT_EQ(a.Row1, 2);
    EXPECT_EQ(a.Col1, 1);
    EXPECT_EQ(a.Row2, 3);
    EXPECT_EQ(a.Col2, 2);
    for (const char* bad : {"", "A", "1", "A0", "A1:", "A1:B", "XFE1", "A1048577", "A1 ", "ABCD1"})
        EXPECT_FALSE(ParseSheetArea(bad, a)) << bad;
}

class SheetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/tarvex-sheet-XXXXXX";
        Dir = mkdtemp(name);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    std::string File(const char* Name) const { return (Dir / Name).string(); }
    std::filesystem::path Dir;
};

// Ranges put and read through the application, saved and opened again.
TEST_F(SheetFiles, WhatIsPutReadsBackFromTheFile) {
    auto app = CreateAutomationObject(u"Excel.Application");
    TSheetWorkbook* book = app->WorkBooks()->Add();
    TSheetWorksheet* sheet = book->Sheets(1);
    sheet->Cells(1, 1).SetValue(u"文字");
    sheet->Cells(1, 2).SetValue(u" 12.5 ");
    sheet->Cells(2, 1).SetNumberFormatLocal(u"@");
    sheet->Cells(2, 1).SetValue(u"007");
    sheet->Cells(2, 2).SetFormula(u"=B1*2");
    sheet->Range(u"A3:B4").Merge();
    sheet->Cells(1, 1).Font().SetBold(true);
    sheet->Cells(1, 1).Borders(xlEdgeTop).SetLineStyle(xlDash);
    sheet->Cells(1, 1).Borders(xlEdgeTop).SetWeight(xlMedium);
    sheet->Cells(1, 1).Borders(xlEdgeTop).SetColor(0x0000FF);
    sheet->Cells(1, 2).AddComment();
    sheet->Cells(1, 2).Comment()->Text(u"why");
    sheet->Columns(2).SetColumnWidth(0);
    sheet->Rows(3).SetRowHeight(33);
    book->SaveAs(Utf8ToWide(File("put.xlsx")));
    app->Quit();

    app = CreateAutomationObject(u"excel.application");
    TSheetWorksheet* s = app->WorkBooks()->Open(Utf8ToWide(File("put.xlsx")))->Sheets(1);
    EXPECT_EQ(s->Cells(1, 1).GetText(), u"文字");
    EXPECT_EQ(s->Cells(1, 2).GetValue(), u"12.5");
    EXPECT_EQ(s->Cells(2, 1).GetText(), u"007");
    EXPECT_TRUE(s->Cells(2, 2).GetHasFormula());
    EXPECT_EQ(s->Cells(2, 2).GetFormula(), u"=B1*2");
    EXPECT_EQ(s->Range(u"B4").MergeArea().RowsCount(), 2);
    EXPECT_EQ(s->Range(u"A3").MergeArea().ColumnsCount(), 2);
    EXPECT_TRUE(s->Cells(1, 1).Font().GetBold());
    EXPECT_EQ(s->Cells(1, 1).Borders(xlEdgeTop).GetLineStyle(), xlDash);
    EXPECT_EQ(s->Cells(1, 1).Borders(xlEdgeTop).GetWeight(), xlMedium);
    EXPECT_EQ(s->Cells(1, 1).Borders(xlEdgeTop).GetColor(), 0x0000FF);
    EXPECT_EQ(s->Cells(1, 1).Borders(xlEdgeLeft).GetLineStyle(), xlNone);
    EXPECT_EQ(s->Cells(1, 2).Comment()->GetText(), u"why");
    EXPECT_EQ(s->Cells(1, 1).Comment(), nullptr);
    EXPECT_EQ(s->Columns(2).GetWidth(), 0);
    EXPECT_EQ(s->Columns(3).GetWidth(), 48);   // the default 64 pixels
    EXPECT_EQ(s->Rows(3).GetRowHeight(), 33);
    const TSheetRange used = s->UsedRange();
    EXPECT_EQ(used.RowsCount(), 4);
    EXPECT_EQ(used.ColumnsCount(), 2);
}

TEST_F(SheetFiles, UnknownClassNamesAndBadPutsFail) {
    EXPECT_THROW(CreateAutomationObject(u"Word.Application"), ESheetError);
    auto app = CreateAutomationObject(u"Excel.Application");
    TSheetWorksheet* s = app->WorkBooks()->Add()->Sheets(1);
    EXPECT_THROW(s->Cells(1, 1).Interior().SetColor(-1), ESheetError);
    EXPECT_THROW(s->Columns(1).SetColumnWidth(256), ESheetError);
    EXPECT_THROW(s->Rows(1).SetRowHeight(410), ESheetError);
    EXPECT_THROW(s->Range(u"A1:"), ESheetError);
    EXPECT_THROW(s->SetName(u"a/b"), ESheetError);
    EXPECT_THROW(app->WorkBooks()->Open(Utf8ToWide(File("none.xlsx"))), ESheetError);
}

// Every cut of a good file, and bytes flipped through it, end in ESheetError or a book; the
// file written beside stays only when the write succeeds.
TEST_F(SheetFiles, DamagedFilesAreRefusedCleanly) {
    TSheetBook book;
    book.Sheets.push_back(std::make_unique<TSheetData>(&book, "S"));
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 5; ++c) {
            TSheetCell& cell = book.Sheets[0]->Cell(r, c);
            cell.Kind = (r + c) % 2 ? skNumber : skString;
            cell.Number = r * 10 + c;
            cell.Text = book.AddText("t" + std::to_string(r * 10 + c));
        }
    WriteXlsxFile(book, File("good.xlsx"));
    std::ifstream f(File("good.xlsx"), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto back = ReadXlsxBytes(good.data(), good.size());
    EXPECT_EQ(back->Sheets[0]->Peek(19, 4)->Number, 194);
    int refused = 0;
    for (size_t cut = 0; cut < good.size(); cut += 97) {
        try {
            ReadXlsxBytes(good.data(), cut);
        } catch (const ESheetError& e) {
            EXPECT_FALSE(e.GetMessage().empty());
            ++refused;
        }
    }
    EXPECT_EQ(refused, int((good.size() + 96) / 97));
    for (size_t at = 0; at < good.size(); at += 13) {
        std::string bad = good;
        bad[at] = char(bad[at] ^ 0xA5);
        try {
            ReadXlsxBytes(bad.data(), bad.size());
        } catch (const ESheetError&) {
        }
    }
    TSheetBook unnamed;
    unnamed.Sheets.push_back(std::make_unique<TSheetData>(&unnamed, "bad:name"));
    EXPECT_THROW(WriteXlsxFile(unnamed, File("good.xlsx")), ESheetError);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace tarvex
