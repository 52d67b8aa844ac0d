// The in-process spreadsheet: number texts through format codes, addresses, the
// application's members over a book, and .xlsx files written and read back, whole or damaged.
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "AllocationProbe.h"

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
        {6552, "GENERAL", "6552"},
        {6552, "General_)", "6552 "},
        {-5, "General", "-5"},
        {-5, "General;(General)", "(5)"},
        {2.5, "\"$\"General", "$2.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatSheetNumber(c.Value, c.Format), c.Text) << c.Format;
}

// What of a format the grid's number types show alike: General in any case and with pads, a
// currency sign written as it is or in brackets beside plain digits.
TEST(SheetNumberFormat, LooksTheGridTypesShowAlike) {
    using L = TSheetNumberLook;
    struct {
        double Value;
        const char* Format;
        L::TKind Kind;
        int Decimals;
        bool Currency;
    } cases[] = {
        {1, "GENERAL", L::nlGeneral, 0, false},
        {1, "General_)", L::nlGeneral, 0, false},
        {1, "\"No. \"General", L::nlOther, 0, false},
        {96.5425, "$#,##0.000", L::nlPlain, 3, true},
        {6.552, "\"$\"#,##0.00_);(\"$\"#,##0.00)", L::nlPlain, 2, true},
        {-6.552, "\"$\"#,##0.00_);(\"$\"#,##0.00)", L::nlOther, 0, false},   // in brackets
        {-6.552, "\"$\"#,##0.00_);-\"$\"#,##0.00", L::nlPlain, 2, true},
        {-6.552, "\"$\"#,##0.00_);(#,##0.00)", L::nlOther, 0, false},
        {12.5, "[$¥-804]#,##0.00", L::nlPlain, 2, true},
        {12.5, "0.00", L::nlPlain, 2, false},
        {12.5, "0.00 \"kg\"", L::nlOther, 0, false},
    };
    for (const auto& c : cases) {
        const TSheetNumberLook look = SheetNumberLook(c.Value, c.Format);
        EXPECT_EQ(look.Kind, c.Kind) << c.Format;
        if (look.Kind != L::nlPlain) continue;
        EXPECT_EQ(look.Decimals, c.Decimals) << c.Format;
        EXPECT_EQ(look.Currency, c.Currency) << c.Format;
    }
}

// The text to compute with: what the format shows when it is a plain number, with no pads,
// else the number itself.
TEST(SheetNumberFormat, ValueTextsReadBackAsTheNumberShown) {
    struct {
        double Value;
        const char* Format;
        const char* Text;
    } cases[] = {
        {1.75, "#,##0.00_ ", "1.75"},
        {1234.5, "#,##0.00_ ", "1,234.50"},
        {42, "0_ ", "42"},
        {-3.5, "0.00_ ", "-3.50"},
        {1234.5, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)", "1,234.50"},
        {-1234.5, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)", "-1234.5"},
        {12.5, "[$¥]#,##0.00;[$¥]-#,##0.00", "12.5"},
        {0.25, "0%", "0.25"},
        {7, "\"No. \"0", "7"},
        {3.14159, "0.000", "3.142"},
        {0.1 + 0.2, "", "0.3"},
        {1e20, "", "1E+20"},
    };
    for (const auto& c : cases) EXPECT_EQ(SheetNumberValueText(c.Value, c.Format), c.Text) << c.Format;
}

// A format shows a day, a time of day, both or neither: an m is a month unless it follows an
// hour or comes before seconds; texts, escapes, pads and colours are no parts of a date.
TEST(SheetNumberFormat, DatePartsOfFormatCodes) {
    struct {
        const char* Format;
        bool Day, Time;
    } cases[] = {
        {"", false, false},
        {"General", false, false},
        {"0.00", false, false},
        {"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)", false, false},
        {"\"days\" 0", false, false},
        {"[Red]0.00", false, false},
        {"0.00\\m", false, false},
        {"d/mm/yyyy", true, false},
        {"mmm-yy", true, false},
        {"[$-409]mmmm d, yyyy", true, false},
        {"h:mm", false, true},
        {"mm:ss", false, true},
        {"[h]:mm:ss", false, true},
        {"h AM/PM", false, true},
        {"yyyy-mm-dd hh:mm:ss", true, true},
        {"m/d/yy h:mm;@", true, true},
    };
    for (const auto& c : cases) {
        const TSheetDateParts parts = SheetDateParts(c.Format);
        EXPECT_EQ(parts.Day, c.Day) << c.Format;
        EXPECT_EQ(parts.Time, c.Time) << c.Format;
    }
}

// Formats a file names by id alone show as the application shows them: its short date and
// "mm:ss.0" where the published table differs, the simplified Chinese codes for the ids
// installations choose, morning and afternoon included; unknown ids are General.
TEST(SheetNumberFormat, BuiltInFormatsShowAsTheApplicationShowsThem) {
    const double day = 44197 + 13.5 / 24;   // 2021-01-01 13:30
    struct {
        unsigned Id;
        double Value;
        const char* Text;
    } cases[] = {
        {0, 3.25, "3.25"},
        {4, 1234.5, "1,234.50"},
        {12, 3.25, "3 1/4"},
        {14, day, "1/1/2021"},
        {22, day, "1/1/2021 13:30"},
        {27, day, "2021年1月"},
        {28, day, "1月1日"},
        {31, day, "2021年1月1日"},
        {32, day, "13时30分"},
        {34, day, "下午1时30分"},
        {35, 44197 + 9.5 / 24, "上午9时30分00秒"},
        {37, -1234, "(1,234)"},
        {47, 8.64 / 86400, "00:08.6"},
        {58, day, "1月1日"},
        {200, 3.25, "3.25"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatSheetNumber(c.Value, SheetBuiltInFormat(c.Id)), c.Text) << c.Id;
    EXPECT_TRUE(SheetDateParts(SheetBuiltInFormat(34)).Time);
    EXPECT_FALSE(SheetDateParts(SheetBuiltInFormat(34)).Day);
}

// Pictures are kept by their first bytes; their size is read from their headers, and only
// pictures the sheet shows at their own pixels (no resolution, or 96 dpi) answer one.
TEST(SheetPictures, KindAndSizeFromTheBytes) {
    auto le = [](std::string& B, size_t At, uint32_t V, int N) {
        for (int i = 0; i < N; ++i) B[At + size_t(i)] = char(V >> (8 * i) & 0xFF);
    };
    auto be = [](std::string& B, size_t At, uint32_t V, int N) {
        for (int i = 0; i < N; ++i) B[At + size_t(i)] = char(V >> (8 * (N - 1 - i)) & 0xFF);
    };
    auto bmp = [&](uint32_t Ppm) {
        std::string b(54, '\0');
        b[0] = 'B', b[1] = 'M';
        le(b, 14, 40, 4), le(b, 18, 20, 4), le(b, 22, uint32_t(-10), 4), le(b, 38, Ppm, 4), le(b, 42, Ppm, 4);
        return b;
    };
    auto png = [&](bool Phys, uint32_t Ppm) {
        std::string b("\x89PNG\r\n\x1A\n", 8);
        b += std::string(25, '\0');
        be(b, 8, 13, 4), b.replace(12, 4, "IHDR"), be(b, 16, 30, 4), be(b, 20, 40, 4);
        if (Phys) {
            std::string p(21, '\0');
            be(p, 0, 9, 4), p.replace(4, 4, "pHYs"), be(p, 8, Ppm, 4), be(p, 12, Ppm, 4), p[16] = 1;
            b += p;
        }
        return b;
    };
    auto jpeg = [&](uint16_t Dpi) {
        std::string b("\xFF\xD8", 2);
        std::string app0(18, '\0');
        app0[0] = '\xFF', app0[1] = '\xE0', be(app0, 2, 16, 2), app0.replace(4, 5, std::string("JFIF\0", 5));
        app0[11] = 1, be(app0, 12, Dpi, 2), be(app0, 14, Dpi, 2);
        std::string sof(19, '\0');
        sof[0] = '\xFF', sof[1] = '\xC0', be(sof, 2, 17, 2), sof[4] = 8, be(sof, 5, 7, 2), be(sof, 7, 9, 2);
        return b + app0 + sof;
    };
    std::string gif("GIF89a\x05\x00\x03\x00", 10);
    gif += std::string(10, '\0');
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Kind;
        int32_t W, H;   // 0: no size
    } cases[] = {
        {"bitmap without resolution", bmp(0), "bmp", 20, 10},
        {"bitmap at 96 dpi", bmp(3780), "bmp", 20, 10},
        {"bitmap at 72 dpi", bmp(2835), "bmp", 0, 0},
        {"png", png(false, 0), "png", 30, 40},
        {"png at 96 dpi", png(true, 3780), "png", 30, 40},
        {"png at 300 dpi", png(true, 11811), "png", 0, 0},
        {"jpeg at 96 dpi", jpeg(96), "jpeg", 9, 7},
        {"jpeg at 72 dpi", jpeg(72), "jpeg", 0, 0},
        {"gif", gif, "gif", 5, 3},
        {"bitmap cut short", bmp(0).substr(0, 30), "bmp", 0, 0},
        {"text", "no picture at all", "", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SheetPictureExtension(c.Bytes), c.Kind) << c.Name;
        int32_t w = 0, h = 0;
        EXPECT_EQ(SheetPictureSize(c.Bytes, w, h), c.W != 0) << c.Name;
        if (c.W) { EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.W, c.H)) << c.Name; }
    }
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

// A new merge takes the place of the merges it overlaps, however tall they are and however
// they came into the sheet, and leaves the others in their order.
TEST(SheetMerges, ANewMergeReplacesExactlyThoseItOverlaps) {
    TSheetBook book;
    TSheetData sheet(&book, "Sheet1");
    auto labels = [&] {
        std::string out;
        for (const TSheetArea& m : sheet.GetMerges())
            out += SheetCellLabel(m.Row1, m.Col1) + ":" + SheetCellLabel(m.Row2, m.Col2) + " ";
        return out;
    };
    sheet.AddMerge({0, 0, 9, 0});          // A1:A10
    sheet.AddMerge({0, 1, 0, 3});          // B1:D1
    sheet.AddMerge({20, 0, 20, 1});        // A21:B21
    sheet.AppendMerge({30, 0, 31, 0});   // A31:A32, as a reader adds merges
    struct {
        TSheetArea Add;
        const char* Left;
    } steps[] = {
        {{5, 2, 6, 2}, "A1:A10 B1:D1 A21:B21 A31:A32 C6:C7 "},
        {{8, 0, 8, 0}, "B1:D1 A21:B21 A31:A32 C6:C7 "},          // a cell low in the tall merge
        {{31, 0, 31, 5}, "B1:D1 A21:B21 C6:C7 A32:F32 "},         // the reader's merge
        {{19, 1, 21, 1}, "B1:D1 C6:C7 A32:F32 B20:B22 "},
        {{0, 4, 0, 4}, "B1:D1 C6:C7 A32:F32 B20:B22 "},           // beside, not over
        {{0, 0, 40, 9}, "A1:J41 "},
    };
    for (const auto& s : steps) {
        sheet.AddMerge(s.Add);
        EXPECT_EQ(labels(), s.Left);
    }
    sheet.Clear();
    sheet.AddMerge({2, 2, 3, 3});
    EXPECT_EQ(labels(), "C3:D4 ");
}
// A merge added after a lookup is found by the next one.
TEST(SheetMerges, AMergeAddedAfterALookupIsFound) {
    TSheetBook book;
    TSheetData sheet(&book, "Sheet1");
    sheet.AddMerge({0, 0, 1, 1});
    TSheetArea found;
    ASSERT_TRUE(sheet.MergeAt(1, 1, found));
    EXPECT_FALSE(sheet.MergeAt(5, 5, found));
    sheet.AppendMerge({4, 4, 6, 6});
    ASSERT_TRUE(sheet.MergeAt(5, 5, found));
    EXPECT_EQ(found.Row1, 4);
    EXPECT_EQ(found.Col2, 6);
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

// Cells put row by row, as an export puts them: a row takes its room at once instead of
// growing cell by cell, and writing the file costs no allocation per cell or per text.
TEST_F(SheetFiles, CellsPutRowByRowAndWrittenAllocateNothingEach) {
    constexpr int32_t kRows = 2000, kCols = 10;
    TSheetBook book;
    book.Sheets.push_back(std::make_unique<TSheetData>(&book, "Sheet1"));
    TSheetData& sheet = *book.Sheets[0];
    {
        test::TAllocationProbe watch;
        if (!watch.Works()) GTEST_SKIP() << "the build reports no allocations";
        for (int32_t r = 0; r < kRows; ++r)
            for (int32_t c = 0; c < kCols; ++c) sheet.Cell(r, c).Number = r;
        EXPECT_LT(watch.Count(), size_t(kRows) * 3 / 2);
    }
    // Every other cell a text of its own, the rest numbers.
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kCols; ++c) {
            TSheetCell& cell = sheet.Cell(r, c);
            cell.Kind = c % 2 ? skString : skNumber;
            if (c % 2) cell.Text = book.AddText("text " + std::to_string(r * kCols + c));
        }
    {
        test::TAllocationProbe watch;
        WriteXlsxFile(book, File("cells.xlsx"));
        EXPECT_LT(watch.Count(), size_t(kRows) * kCols / 8);
    }
    const auto back = ReadXlsxFile(File("cells.xlsx"));
    const TSheetCell* last = back->Sheets[0]->Peek(kRows - 1, kCols - 1);
    ASSERT_TRUE(last && last->Kind == skString);
    EXPECT_EQ(back->Text(last->Text), "text " + std::to_string(kRows * kCols - 1));
    EXPECT_EQ(back->Sheets[0]->Peek(kRows - 1, 0)->Number, kRows - 1);
}

// Values put as text: equal ones share one text of the book, whatever number of texts came
// between, and each cell reads back its own.
TEST_F(SheetFiles, EqualValuesShareOneText) {
    auto app = CreateAutomationObject(u"Excel.Application");
    TSheetWorkbook* wb = app->WorkBooks()->Add();
    TSheetWorksheet* ws = wb->Sheets(1);
    constexpr int32_t kRows = 3000;
    for (int32_t r = 1; r <= kRows; ++r) {
        ws->Cells(r, 1).SetValue(u"t" + Utf8ToWide(std::to_string(r % 7)));
        ws->Cells(r, 2).SetValue(u"own " + Utf8ToWide(std::to_string(r)));
    }
    const TSheetBook& book = *wb->Book();
    const TSheetData& sheet = *book.Sheets[0];
    EXPECT_EQ(sheet.Peek(0, 0)->Text, sheet.Peek(7, 0)->Text);
    EXPECT_EQ(sheet.Peek(kRows - 1, 0)->Text, sheet.Peek(kRows - 8, 0)->Text);
    EXPECT_NE(sheet.Peek(0, 0)->Text, sheet.Peek(1, 0)->Text);
    EXPECT_EQ(book.TextCount(), size_t(1 + 7 + kRows));
    for (int32_t r : {1, 2, 8, 1024, kRows}) {
        EXPECT_EQ(ws->Cells(r, 1).GetValue(), u"t" + Utf8ToWide(std::to_string(r % 7)));
        EXPECT_EQ(ws->Cells(r, 2).GetValue(), u"own " + Utf8ToWide(std::to_string(r)));
    }
}

// Rows of a few heights among many, hidden ones among them: another reader finds each row's
// height and state where it was put, and rows without a height have none.
TEST_F(SheetFiles, EveryRowKeepsItsHeight) {
    TSheetBook book;
    book.Sheets.push_back(std::make_unique<TSheetData>(&book, "S"));
    TSheetData& sheet = *book.Sheets[0];
    const TSheetSize kinds[] = {{20, false}, {0, true}, {33.5, false}, {20, true}};
    for (int32_t r = 2; r < 40; ++r)
        if (r % 5 != 0) sheet.RowHeights[r] = kinds[(r * 7) % 4];
    sheet.Cell(0, 0).Kind = skNumber;
    sheet.Cell(39, 2).Kind = skString;
    sheet.Cell(39, 2).Text = book.AddText("last");
    WriteXlsxFile(book, File("rows.xlsx"));
    std::string expected;
    for (int32_t r = 0; r < 40; ++r) {
        const auto it = sheet.RowHeights.find(r);
        if (it == sheet.RowHeights.end()) continue;
        const TSheetSize& h = it->second;
        char line[64];
        std::snprintf(line, sizeof line, "%d %s %s\n", r + 1, h.Size > 0 ? std::to_string(h.Size).substr(0, 4).c_str() : "None",
                      h.Hidden || h.Size <= 0 ? "True" : "False");
        expected += line;
    }
    std::string out;
    const std::string cmd = "/usr/bin/python3 -c 'import sys, openpyxl\n"
                            "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                            "for r, d in sorted(ws.row_dimensions.items()):\n"
                            "    if d.height or d.hidden: print(r, str(d.height)[:4], d.hidden)' " +
                            File("rows.xlsx") + " 2>&1";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    EXPECT_EQ(out, expected);
}

// A picture lands at the selection's first cell, moves by points, and comes back from the
// file where it was; a file that is no picture is refused.
TEST_F(SheetFiles, PicturesInsertedMovedAndReadBack) {
    std::string gif("GIF89a\x04\x00\x02\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF,\x00\x00\x00\x00\x04\x00\x02\x00"
                    "\x00\x02\x03\x84\x8F\x05\x00;", 35);
    std::ofstream(File("p.gif"), std::ios::binary) << gif;
    std::ofstream(File("p.txt"), std::ios::binary) << "no picture";
    auto app = CreateAutomationObject(u"Excel.Application");
    TSheetWorkbook* book = app->WorkBooks()->Add();
    TSheetWorksheet* sheet = book->Sheets(1);
    EXPECT_THROW(app->Selection(), ESheetError);
    sheet->Range(u"B3:C4").Select();
    sheet->Pictures().Insert(Utf8ToWide(File("p.gif"))).Select();
    TSheetShapeRange shape = app->Selection().ShapeRange();
    shape.IncrementTop(7.5);
    shape.IncrementLeft(3);
    EXPECT_THROW(sheet->Pictures().Insert(Utf8ToWide(File("p.txt"))), ESheetError);
    EXPECT_THROW(sheet->Pictures().Insert(Utf8ToWide(File("missing.gif"))), ESheetError);
    EXPECT_EQ(sheet->Pictures().Count(), 1);
    book->SaveAs(Utf8ToWide(File("p.xlsx")));
    auto read = ReadXlsxFile(File("p.xlsx"));
    EXPECT_TRUE(read->CarriesAll);
    ASSERT_EQ(read->Sheets[0]->Pictures.size(), 1u);
    const TSheetPicture& p = read->Sheets[0]->Pictures[0];
    EXPECT_EQ(p.Bytes, gif);
    EXPECT_EQ(std::make_pair(p.Row, p.Col), std::make_pair(2, 1));
    EXPECT_EQ(p.OffsetY, 10);
    EXPECT_EQ(p.OffsetX, 4);
}

// What another reader finds in a written book: each text once in the table of texts, cells
// where they were put and nothing where none was, styles, sizes, merges and comments, on
// every sheet.
TEST_F(SheetFiles, AnotherReaderFindsTheCellsWhereTheyWerePut) {
    TSheetBook book;
    book.Sheets.push_back(std::make_unique<TSheetData>(&book, "One"));
    book.Sheets.push_back(std::make_unique<TSheetData>(&book, "Two"));
    TSheetData& one = *book.Sheets[0];
    TSheetStyle bold;
    bold.Bold = true;
    const uint32_t boldStyle = book.InternStyle(bold);
    auto put = [&](TSheetData& S, const char* Label, TSheetCellKind Kind, const char* Text, double Number = 0) {
        TSheetArea at;
        ASSERT_TRUE(ParseSheetArea(Label, at));
        TSheetCell& c = S.Cell(at.Row1, at.Col1);
        c.Kind = Kind;
        c.Number = Number;
        if (Text) c.Text = book.AddText(Text);
    };
    put(one, "B2", skString, "dup");
    put(one, "C2", skString, "dup");
    put(one, "B3", skNumber, nullptr, 1.5);
    put(one, "D3", skBoolean, nullptr, 1);
    put(one, "A4", skFormula, "B3*2");
    one.Cell(3, 0).ResultKind = skNumber;
    one.Cell(3, 0).Number = 3;
    put(one, "B4", skString, "a < b & _x0041_");
    one.Cell(6, 5).Style = boldStyle;   // F7, a formatted blank
    one.Cell(1, 1).Style = boldStyle;
    one.RowHeights[0] = {30, false};
    one.RowHeights[7] = {0, true};
    one.Comments[{5, 4}] = "note";   // E6, in a row of no cells
    one.AddMerge({8, 1, 9, 2});
    put(*book.Sheets[1], "A1", skString, "x");
    put(*book.Sheets[1], "A2", skString, "dup");
    WriteXlsxFile(book, File("w.xlsx"));

    const std::string script = File("read.py");
    std::ofstream(script) << R"py(
import sys, openpyxl, zipfile, re
path = sys.argv[1]
sst = zipfile.ZipFile(path).read("xl/sharedStrings.xml").decode()
print("texts", re.search(r'count="(\d+)" uniqueCount="(\d+)"', sst).groups())
wb = openpyxl.load_workbook(path)
for ws in wb.worksheets:
    print("sheet", ws.title, ws.dimensions)
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None: print(c.coordinate, repr(c.value))
            if c.font.b: print(c.coordinate, "bold")
            if c.comment: print(c.coordinate, "comment", c.comment.text)
    for r, d in sorted(ws.row_dimensions.items()):
        if d.height or d.hidden: print("row", r, d.height, d.hidden)
    print("merged", sorted(str(m) for m in ws.merged_cells.ranges))
)py";
    std::string out;
    if (FILE* p = popen(("/usr/bin/python3 " + script + " " + File("w.xlsx") + " 2>&1").c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    EXPECT_EQ(out,
              "texts ('5', '3')\n"
              "sheet One A2:F10\n"
              "B2 'dup'\nB2 bold\nC2 'dup'\n"
              "B3 1.5\nD3 True\n"
              "A4 '=B3*2'\nB4 'a < b & _x0041_'\n"
              "E6 comment note\n"
              "F7 bold\n"
              "row 1 30.0 False\nrow 8 None True\n"
              "merged ['B9:C10']\n"
              "sheet Two A1:A2\n"
              "A1 'x'\nA2 'dup'\n"
              "merged []\n");
}

// Styles that differ only in what the file does not keep (the colour of an edge without a
// line) are one format in the file, each cell written with it.
TEST_F(SheetFiles, StylesTheFileCannotTellApartShareAFormat) {
    TSheetBook book;
    book.Sheets.push_back(std::make_unique<TSheetData>(&book, "S"));
    for (int c = 0; c < 3; ++c) {
        TSheetStyle s;
        s.Bold = true;
        s.Borders[0].Color = 0x10 << (8 * c);
        TSheetCell& cell = book.Sheets[0]->Cell(0, c);
        cell.Style = book.InternStyle(s);
        cell.Kind = skNumber;
        cell.Number = c;
    }
    WriteXlsxFile(book, File("same.xlsx"));
    auto back = ReadXlsxFile(File("same.xlsx"));
    for (int c = 0; c < 3; ++c) {
        const TSheetCell* cell = back->Sheets[0]->Peek(0, c);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Number, c);
        EXPECT_TRUE(back->Style(cell->Style).Bold);
    }
}

void WriteZip(const std::string& File, const std::vector<std::pair<std::string, std::string>>& Parts) {
    zipFile z = zipOpen(File.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : Parts) {
        ASSERT_EQ(zipOpenNewFileInZip(z, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(z, data.data(), unsigned(data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    }
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

// Named cell styles go into the file and come back by name, looks of their own or alike with
// another cell's; the default style is "Normal"; a name XML cannot carry is refused.
TEST_F(SheetFiles, NamedCellStylesReadBackByName) {
    auto app = CreateAutomationObject(u"Excel.Application");
    TSheetWorkbook* book = app->WorkBooks()->Add();
    TSheetWorksheet* sheet = book->Sheets(1);
    const struct {
        const char16_t* Name;
        bool Bold;
    } cells[] = {{u"Tarvex Check Box", false}, {u"Tarvex Check Box", true}, {u"旗 \"&<>", false},
                 {u"Normal", false}, {u"Normal", true}};
    for (int32_t r = 0; r < int32_t(std::size(cells)); ++r) {
        TSheetRange cell = sheet->Cells(r + 1, 1);
        cell.SetBooleanValue(r % 2 == 0);
        cell.SetStyleName(cells[r].Name);
        if (cells[r].Bold) cell.Font().SetBold(true);
    }
    book->SaveAs(Utf8ToWide(File("named.xlsx")));
    app->Quit();
    app = CreateAutomationObject(u"Excel.Application");
    TSheetWorksheet* s = app->WorkBooks()->Open(Utf8ToWide(File("named.xlsx")))->Sheets(1);
    for (int32_t r = 0; r < int32_t(std::size(cells)); ++r) {
        EXPECT_EQ(s->Cells(r + 1, 1).GetStyleName(), cells[r].Name) << r;
        EXPECT_EQ(s->Cells(r + 1, 1).Font().GetBold(), cells[r].Bold) << r;
        bool value = false;
        EXPECT_TRUE(s->Cells(r + 1, 1).GetBooleanValue(value) && value == (r % 2 == 0)) << r;
    }
    s->Cells(1, 2).SetStyleName(u"tab\there");
    EXPECT_THROW(app->ActiveWorkBook()->SaveAs(Utf8ToWide(File("bad.xlsx"))), ESheetError);
}

// A sheet whose part the file lacks, or whose relationship is empty or missing, is left out
// with a warning naming it; the sheets that read are there, and the book is not written back.
TEST_F(SheetFiles, ASheetTheFileLacksIsLeftOutWithAWarning) {
    const std::string ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    auto workbook = [&](const std::string& Sheets) {
        return std::vector<std::pair<std::string, std::string>>{
            {"xl/workbook.xml", "<workbook " + ns + "><sheets>" + Sheets + "</sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type=")" + rel + R"(worksheet" Target="worksheets/sheet1.xml"/>)"
             R"(<Relationship Id="rId2" Type=")" + rel + R"(worksheet" Target="worksheets/gone.xml"/>)"
             "</Relationships>"},
            {"xl/worksheets/sheet1.xml", "<worksheet " + ns + R"(><sheetData><row r="1"><c r="A1"><v>7</v></c>)"
                                         "</row></sheetData></worksheet>"}};
    };
    WriteZip(File("partial.xlsx"), workbook(R"(<sheet name="Empty id" sheetId="2" r:id=""/>)"
                                            R"(<sheet name="Data" sheetId="1" r:id="rId1"/>)"
                                            R"(<sheet name="Gone" sheetId="3" r:id="rId2"/>)"
                                            R"(<sheet name="No id" sheetId="4"/>)"));
    const auto book = ReadXlsxFile(File("partial.xlsx"));
    ASSERT_EQ(book->Sheets.size(), 1u);
    EXPECT_EQ(book->Sheets[0]->Name, "Data");
    EXPECT_EQ(book->Sheets[0]->Peek(0, 0)->Number, 7);
    EXPECT_FALSE(book->CarriesAll);
    const std::vector<std::string> warned = {
        "The sheet \"Empty id\" is left out: the workbook lacks its part",
        "The sheet \"Gone\" is left out: the workbook lacks its part",
        "The sheet \"No id\" is left out: the workbook lacks its part"};
    EXPECT_EQ(book->Warnings, warned);
    // With no sheet to read, the book is refused.
    WriteZip(File("none.xlsx"), workbook(R"(<sheet name="Gone" sheetId="3" r:id="rId2"/>)"));
    EXPECT_THROW(ReadXlsxFile(File("none.xlsx")), ESheetError);
}

const std::string kMainNs = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                              R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
const std::string kRelNs = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
const std::string kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The parts of a book of one sheet "Data", its part's text Sheet, with Extra parts.
std::vector<std::pair<std::string, std::string>> OneSheetBook(const std::string& Sheet,
                                                              std::vector<std::pair<std::string, std::string>> Extra = {}) {
    Extra.insert(Extra.begin(),
                 {{"xl/workbook.xml", std::string("<workbook ") + kMainNs +
                                          R"(><sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
                  {"xl/_rels/workbook.xml.rels", kRelNs + R"(<Relationship Id="rId1" Type=")" + kRelType +
                                                     R"(worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
                  {"xl/worksheets/sheet1.xml", Sheet}});
    return Extra;
}

// Text as UTF-16 bytes of either order, after a byte order mark or not.
std::string Utf16(const std::string& Utf8, bool Big, bool Mark) {
    std::string out;
    for (const char16_t c : (Mark ? u"\uFEFF" : u"") + Utf8ToWide(Utf8)) {
        const char hi = char(c >> 8), lo = char(c & 0xFF);
        out += Big ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// A book whose XML parts are in UTF-16 (as some programs write them, with or without the byte
// order mark, in either order) reads as one in UTF-8.
TEST_F(SheetFiles, PartsInUtf16Read) {
    auto parts = OneSheetBook(std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?><worksheet ") + kMainNs +
                              R"(><sheetData><row r="1"><c r="A1"><v>7</v></c><c r="B1" t="inlineStr"><is><t>)"
                              "caf\xC3\xA9 \xE4\xB8\xAD</t></is></c></row></sheetData></worksheet>");
    parts[0].second = Utf16(parts[0].second, true, false);
    parts[1].second = Utf16(parts[1].second, false, true);
    parts[2].second = Utf16(parts[2].second, true, true);
    WriteZip(File("wide.xlsx"), parts);
    const auto book = ReadXlsxFile(File("wide.xlsx"));
    ASSERT_EQ(book->Sheets.size(), 1u);
    EXPECT_EQ(book->Sheets[0]->Name, "Data");
    EXPECT_EQ(book->Sheets[0]->Peek(0, 0)->Number, 7);
    EXPECT_EQ(book->Text(book->Sheets[0]->Peek(0, 1)->Text), "caf\xC3\xA9 \xE4\xB8\xAD");
}

// A picture the workbook does not hold (linked to an address outside it, or its part gone)
// is left out with a warning naming its cell; the cells are read, and the book is not
// written back.
TEST_F(SheetFiles, APictureTheWorkbookDoesNotHoldIsLeftOutWithAWarning) {
    auto anchor = [](int Row, const std::string& Blip) {
        return "<xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" +
               std::to_string(Row) + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"9525\" cy=\"9525\"/>"
               "<xdr:pic><xdr:blipFill><a:blip " + Blip + "/></xdr:blipFill><xdr:spPr><a:xfrm><a:ext cx=\"9525\" "
               "cy=\"9525\"/></a:xfrm></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>";
    };
    const std::string drawing =
        R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" )"
        R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
        anchor(0, R"(r:link="rId1")") + anchor(2, R"(r:embed="rId2")") + "</xdr:wsDr>";
    const auto parts = OneSheetBook(
        std::string("<worksheet ") + kMainNs +
            R"(><sheetData><row r="1"><c r="B1"><v>7</v></c></row></sheetData><drawing r:id="rId1"/></worksheet>)",
        {{"xl/worksheets/_rels/sheet1.xml.rels", kRelNs + R"(<Relationship Id="rId1" Type=")" + kRelType +
                                                      R"(drawing" Target="../drawings/drawing1.xml"/></Relationships>)"},
         {"xl/drawings/drawing1.xml", drawing},
         {"xl/drawings/_rels/drawing1.xml.rels",
          kRelNs + R"(<Relationship Id="rId1" Type=")" + kRelType +
              R"(image" Target="https://example.com/a.png" TargetMode="External"/>)" + R"(<Relationship Id="rId2" Type=")" +
              kRelType + R"(image" Target="../media/gone.png"/></Relationships>)"}});
    WriteZip(File("linked.xlsx"), parts);
    const auto book = ReadXlsxFile(File("linked.xlsx"));
    ASSERT_EQ(book->Sheets.size(), 1u);
    EXPECT_EQ(book->Sheets[0]->Peek(0, 1)->Number, 7);
    EXPECT_TRUE(book->Sheets[0]->Pictures.empty());
    EXPECT_FALSE(book->CarriesAll);
    const std::vector<std::string> warned = {"A1: the picture is linked to a file outside the workbook; it is left out",
                                             "A3: the picture is missing from the workbook; it is left out"};
    EXPECT_EQ(book->Sheets[0]->Warnings, warned);
}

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

// Texts of every kind come back as they were: a literal "_xHHHH_" stays literal, characters
// XML cannot carry (NUL, CR, other controls, U+FFFE) survive, and texts of blanks alone stay.
TEST_F(SheetFiles, TextsComeBackAsWritten) {
    const std::string texts[] = {
        "_x0041_",
        "a_x000D_b",
        "_x005F_x0041_",
        "_x00e9_ and _X0041_",
        "_x41_ _xZZZZ_ _x0041",
        "_x0041_x0042_",
        "_x0041\r",
        "_x0041\xEF\xBF\xBE",
        "a\rb",
        "a\r\nb",
        std::string("nul\0in the middle", 17),
        std::string("\0", 1),
        "\x01\x08\x0B\x0C\x1F",
        "\xEF\xBF\xBE|\xEF\xBF\xBF",
        "tab\there\nline",
        " ",
        "\n",
        "  blanks around  ",
        "中文_x4E2D_",
    };
    TSheetBook book;
    book.Sheets.push_back(std::make_unique<TSheetData>(&book, "S"));
    TSheetData& sheet = *book.Sheets[0];
    for (int32_t r = 0; r < int32_t(std::size(texts)); ++r) {
        TSheetCell& s = sheet.Cell(r, 0);
        s.Kind = skString;
        s.Text = book.AddText(texts[r]);
        TSheetCell& f = sheet.Cell(r, 1);
        f.Kind = skFormula;
        f.Text = book.AddText("LEN(\"" + texts[r] + "\")");
        f.ResultKind = skString;
        f.Result = book.AddText(texts[r]);
        sheet.Comments[{r, 0}] = texts[r];
    }
    WriteXlsxFile(book, File("texts.xlsx"));
    const auto back = ReadXlsxFile(File("texts.xlsx"));
    const TSheetData& read = *back->Sheets[0];
    for (int32_t r = 0; r < int32_t(std::size(texts)); ++r) {
        const TSheetCell* s = read.Peek(r, 0);
        ASSERT_NE(s, nullptr) << r;
        EXPECT_EQ(s->Kind, skString) << r;
        EXPECT_EQ(back->Text(s->Text), texts[r]) << r;
        const TSheetCell* f = read.Peek(r, 1);
        ASSERT_NE(f, nullptr) << r;
        EXPECT_EQ(back->Text(f->Text), "LEN(\"" + texts[r] + "\")") << r;
        EXPECT_EQ(f->ResultKind, skString) << r;
        EXPECT_EQ(back->Text(f->Result), texts[r]) << r;
        const auto comment = read.Comments.find({r, 0});
        ASSERT_NE(comment, read.Comments.end()) << r;
        EXPECT_EQ(comment->second, texts[r]) << r;
    }
}

// A formula keeps what it computed, so that readers which do not compute see its value.
TEST_F(SheetFiles, FormulasKeepTheirComputedValues) {
    auto app = CreateAutomationObject(u"Excel.Application");
    TSheetWorkbook* book = app->WorkBooks()->Add();
    TSheetWorksheet* sheet = book->Sheets(1);
    sheet->Cells(1, 1).SetFormula(u"=2.5*3");
    sheet->Cells(1, 1).SetFormulaResult(7.5);
    sheet->Cells(1, 2).SetFormula(u"=\"a\"&\"b\"");
    sheet->Cells(1, 2).SetFormulaResult(u"ab");
    sheet->Cells(1, 3).SetFormula(u"=A1");   // nothing computed
    sheet->Cells(1, 4).SetFormula(u"=1/0");
    sheet->Cells(1, 4).SetFormulaError(u"#DIV/0!");
    // A failure no spreadsheet names (or no text at all) cannot go out as an error: it goes
    // as its text, so that the file stays readable and the text is kept.
    sheet->Cells(1, 5).SetFormula(u"=1/0");
    sheet->Cells(1, 5).SetFormulaError(u" ");
    sheet->Cells(1, 6).SetFormula(u"=1/0");
    sheet->Cells(1, 6).SetFormulaError(u"Division durch 0");
    sheet->Cells(1, 7).SetFormula(u"=SEQUENCE(2)");
    sheet->Cells(1, 7).SetFormulaError(u"#SPILL!");
    book->SaveAs(Utf8ToWide(File("results.xlsx")));
    const auto read = ReadXlsxFile(File("results.xlsx"));
    const TSheetData& s = *read->Sheets[0];
    ASSERT_TRUE(s.Peek(0, 0) && s.Peek(0, 1) && s.Peek(0, 2));
    EXPECT_EQ(s.Peek(0, 0)->Kind, skFormula);
    EXPECT_EQ(s.Peek(0, 0)->ResultKind, skNumber);
    EXPECT_EQ(s.Peek(0, 0)->Number, 7.5);
    EXPECT_EQ(s.Peek(0, 1)->ResultKind, skString);
    EXPECT_EQ(read->Text(s.Peek(0, 1)->Result), "ab");
    EXPECT_EQ(read->Text(s.Peek(0, 1)->Text), "\"a\"&\"b\"");
    EXPECT_EQ(s.Peek(0, 2)->ResultKind, skNumber);   // written as 0, as the file format has it
    ASSERT_TRUE(s.Peek(0, 3));
    EXPECT_EQ(s.Peek(0, 3)->ResultKind, skError);
    EXPECT_EQ(read->Text(s.Peek(0, 3)->Result), "#DIV/0!");
    const std::pair<TSheetCellKind, const char*> failures[] = {
        {skString, " "}, {skString, "Division durch 0"}, {skError, "#SPILL!"}};
    for (int32_t c = 4; c < 7; ++c) {
        ASSERT_TRUE(s.Peek(0, c)) << c;
        EXPECT_EQ(s.Peek(0, c)->ResultKind, failures[c - 4].first) << c;
        EXPECT_EQ(read->Text(s.Peek(0, c)->Result), failures[c - 4].second) << c;
    }
    // A value put on a cell without a formula changes nothing.
    sheet->Cells(2, 1).SetValue(u"x");
    sheet->Cells(2, 1).SetFormulaResult(3);
    EXPECT_EQ(sheet->Cells(2, 1).GetValue(), u"x");
}

// Another program's workbook: one escaped text in a shared string, an inline string, a
// plain "str" value, a formula's value and a comment reads alike everywhere; formulas keep
// the values their writer gave them.
TEST_F(SheetFiles, AnotherWritersTextsAndFormulaValuesRead) {
    const std::string ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string text = "a_x0041__x005F_x0042_&#13;_x000D_";
    const std::string meant = "aA_x0042_\r\r";
    WriteZip(File("other.xlsx"),
             {{"xl/workbook.xml", "<workbook " + ns + R"(><sheets><sheet name="S" sheetId="1" r:id="rId1"/>)"
                                      "</sheets></workbook>"},
              {"xl/_rels/workbook.xml.rels",
               R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
               R"(<Relationship Id="rId1" Type=")" + rel + R"(worksheet" Target="worksheets/sheet1.xml"/>)"
               R"(<Relationship Id="rId2" Type=")" + rel + R"(sharedStrings" Target="sharedStrings.xml"/>)"
               "</Relationships>"},
              {"xl/sharedStrings.xml", "<sst " + ns + "><si><t>" + text + "</t></si></sst>"},
              {"xl/worksheets/sheet1.xml",
               "<worksheet " + ns + "><sheetData><row r=\"1\">"
               "<c r=\"A1\" t=\"s\"><v>0</v></c>"
               "<c r=\"B1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>"
               "<c r=\"C1\" t=\"str\"><v>" + text + "</v></c>"
               "<c r=\"D1\" t=\"str\"><f>C1</f><v>" + text + "</v></c>"
               "<c r=\"E1\"><f>1+1</f><v></v></c>"
               "<c r=\"F1\" t=\"b\"><f>1=1</f><v>1</v></c>"
               "<c r=\"G1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
               "</row></sheetData></worksheet>"},
              {"xl/worksheets/_rels/sheet1.xml.rels",
               R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
               R"(<Relationship Id="rId1" Type=")" + rel + R"(comments" Target="../comments1.xml"/>)"
               "</Relationships>"},
              {"xl/comments1.xml", "<comments " + ns + "><commentList><comment ref=\"A1\"><text><r><t>" + text +
                                       "</t></r></text></comment></commentList></comments>"}});
    const auto book = ReadXlsxFile(File("other.xlsx"));
    const TSheetData& s = *book->Sheets[0];
    for (int32_t c = 0; c < 3; ++c) {
        ASSERT_NE(s.Peek(0, c), nullptr) << c;
        EXPECT_EQ(book->Text(s.Peek(0, c)->Text), meant) << c;
    }
    ASSERT_NE(s.Peek(0, 3), nullptr);
    EXPECT_EQ(book->Text(s.Peek(0, 3)->Result), meant);
    EXPECT_EQ(s.Comments.at({0, 0}), meant);
    // Formula values: none computed, a Boolean, an error.
    ASSERT_TRUE(s.Peek(0, 4) && s.Peek(0, 5) && s.Peek(0, 6));
    EXPECT_EQ(s.Peek(0, 4)->ResultKind, skEmpty);
    EXPECT_EQ(s.Peek(0, 5)->ResultKind, skBoolean);
    EXPECT_EQ(s.Peek(0, 5)->Number, 1);
    EXPECT_EQ(s.Peek(0, 6)->ResultKind, skError);
    EXPECT_EQ(book->Text(s.Peek(0, 6)->Result), "#DIV/0!");
    // Saved again, the Boolean and the error keep their kinds.
    auto app = CreateAutomationObject(u"Excel.Application");
    app->WorkBooks()->Open(Utf8ToWide(File("other.xlsx")))->SaveAs(Utf8ToWide(File("again.xlsx")));
    const auto again = ReadXlsxFile(File("again.xlsx"));
    const TSheetData& a = *again->Sheets[0];
    ASSERT_TRUE(a.Peek(0, 5) && a.Peek(0, 6));
    EXPECT_EQ(a.Peek(0, 5)->ResultKind, skBoolean);
    EXPECT_EQ(a.Peek(0, 5)->Number, 1);
    EXPECT_EQ(a.Peek(0, 6)->ResultKind, skError);
    EXPECT_EQ(again->Text(a.Peek(0, 6)->Result), "#DIV/0!");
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

