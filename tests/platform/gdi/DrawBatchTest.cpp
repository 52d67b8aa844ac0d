// A printer's page holds like drawing back and hands it to the document as one path or one
// glyph run: checked by counting the operators of the page's content stream, and by reading
// the page back with pdftoppm to see that order and clipping are as drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "PdfTools.h"
#include "platform/gdi/Gdi.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

constexpr int Dpi = 600, PageW = 1200, PageH = 1200;  // two inches square
constexpr COLORREF Black = 0x000000, White = 0xFFFFFF, Red = 0x0000FF;

class PrinterPage : public ::testing::Test {
protected:
    void SetUp() override {
        File = (fs::temp_directory_path() /
                ("tarvex-batch-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pdf"))
                   .string();
        DC = CreatePdfDC(File, PageW, PageH, Dpi);
        ASSERT_NE(DC, nullptr);
        SetBkMode(DC, TRANSPARENT);
    }
    void TearDown() override {
        for (HGDIOBJ o : Made) DeleteObject(o);
        fs::remove(File);
    }
    // Finishes the document and reads the page back at the device's own resolution.
    test::TPdfRaster Finish() {
        DeleteDC(DC);
        DC = nullptr;
        return test::PdfRaster(File, 1, Dpi);
    }
    void Pen(COLORREF Color, int Width, DWORD Dash = PS_SOLID) {
        LOGBRUSH lb{BS_SOLID, Color, 0};
        HPEN p = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE | Dash, DWORD(Width), &lb, 0, nullptr);
        Made.push_back(p);
        SelectObject(DC, p);
    }
    void Line(int X1, int Y1, int X2, int Y2) {
        MoveToEx(DC, X1, Y1, nullptr);
        LineTo(DC, X2, Y2);
    }
    void Fill(const TRect& R, COLORREF Color) {
        HBRUSH b = CreateSolidBrush(Color);
        FillRect(DC, &R, b);
        DeleteObject(b);
    }
    static bool Dark(uint32_t Pixel) { return (Pixel & 0xFF) < 96 && ((Pixel >> 8) & 0xFF) < 96; }
    static bool Light(uint32_t Pixel) { return (Pixel & 0xFF) > 224 && ((Pixel >> 8) & 0xFF) > 224; }
    std::string File;
    HDC DC = nullptr;
    std::vector<HGDIOBJ> Made;
};

TEST_F(PrinterPage, CellBordersOfOnePenAreOnePath) {
    if (!test::HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    // Ten by ten cells, every cell drawing its four sides as a printed grid does.
    Pen(Black, 6);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            const int l = 100 + c * 100, t = 100 + r * 100;
            Line(l, t, l, t + 100);
            Line(l, t, l + 100, t);
            Line(l + 100, t, l + 100, t + 100);
            Line(l, t + 100, l + 100, t + 100);
        }
    const std::string file = File;
    const test::TPdfRaster page = Finish();
    const std::string s = test::PdfStreams(file);
    EXPECT_EQ(test::PdfOperatorCount(s, "S"), 1);
    // Eleven lines each way, each one segment.
    EXPECT_EQ(test::PdfOperatorCount(s, "m"), 22);
    ASSERT_EQ(page.Width, PageW);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_TRUE(Dark(page.At(100 + i * 100, 550))) << i;
        EXPECT_TRUE(Dark(page.At(550, 100 + i * 100))) << i;
    }
    EXPECT_TRUE(Light(page.At(150, 150)));
    EXPECT_TRUE(Light(page.At(1150, 1150)));
}

TEST_F(PrinterPage, LinesStoppingShortOfACoveringCrossLineAreOneSegment) {
    if (!test::HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    // A printed grid's columns stop short of the row lines they meet, whose width fills the
    // gap; a line at the right broken where no row line reaches keeps its gap.
    Pen(Black, 6);
    for (int r = 0; r <= 10; ++r) Line(100, 100 + r * 100, 1100, 100 + r * 100);
    for (int c = 0; c <= 10; ++c)
        for (int r = 0; r < 10; ++r) Line(100 + c * 100, 100 + r * 100 + 6, 100 + c * 100, 100 + r * 100 + 94);
    Line(1150, 100, 1150, 600);
    Line(1150, 700, 1150, 1100);
    const std::string file = File;
    const test::TPdfRaster page = Finish();
    const std::string s = test::PdfStreams(file);
    EXPECT_EQ(test::PdfOperatorCount(s, "S"), 1);
    EXPECT_EQ(test::PdfOperatorCount(s, "m"), 11 + 11 + 2);
    ASSERT_EQ(page.Width, PageW);
    // Each column dark through every crossing and between them.
    for (int c = 0; c <= 10; ++c)
        for (int r = 1; r < 10; ++r)
            for (int y : {100 + r * 100 - 4, 100 + r * 100, 100 + r * 100 + 4, 150 + r * 100})
                EXPECT_TRUE(Dark(page.At(100 + c * 100, y))) << c << "," << y;
    EXPECT_TRUE(Dark(page.At(1150, 300)));
    EXPECT_TRUE(Dark(page.At(1150, 900)));
    EXPECT_TRUE(Light(page.At(1150, 650)));
    EXPECT_TRUE(Light(page.At(150, 150)));
}

TEST_F(PrinterPage, DrawingInBetweenKeepsTheOrderDrawn) {
    if (!test::HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    Pen(Black, 20);
    Line(100, 200, 1100, 200);
    Fill({500, 150, 700, 250}, White);  // over the line: the fill covers it
    Line(100, 400, 1100, 400);
    Pen(Red, 20);                        // another pen over the black line wins
    Line(600, 300, 600, 500);
    Pen(Black, 20);
    Line(100, 600, 1100, 600);
    const test::TPdfRaster page = Finish();
    ASSERT_EQ(page.Width, PageW);
    struct {
        int X, Y;
        uint32_t Want;
    } const cases[] = {
        {300, 200, 0x000000}, {600, 200, 0xFFFFFF}, {900, 200, 0x000000},
        {300, 400, 0x000000}, {600, 400, 0xFF0000}, {600, 600, 0x000000},
    };
    for (const auto& c : cases) EXPECT_EQ(page.At(c.X, c.Y), c.Want) << c.X << "," << c.Y;
}

TEST_F(PrinterPage, AChangedClipAppliesToWhatFollowsOnly) {
    if (!test::HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    Pen(Black, 20);
    HRGN left = CreateRectRgn(0, 0, 600, PageH), right = CreateRectRgn(600, 0, PageW, PageH);
    SelectClipRgn(DC, left);
    Line(100, 300, 1100, 300);
    SelectClipRgn(DC, right);
    Line(100, 600, 1100, 600);
    SelectClipRgn(DC, nullptr);
    DeleteObject(left);
    DeleteObject(right);
    const test::TPdfRaster page = Finish();
    ASSERT_EQ(page.Width, PageW);
    EXPECT_TRUE(Dark(page.At(300, 300)));
    EXPECT_TRUE(Light(page.At(900, 300)));
    EXPECT_TRUE(Light(page.At(300, 600)));
    EXPECT_TRUE(Dark(page.At(900, 600)));
}

TEST_F(PrinterPage, TextsOfOneFontAreOneRunAndStayInsideTheirClip) {
    if (!test::HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    LOGFONTW lf{};
    lf.lfHeight = -60;
    std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    Made.push_back(font);
    SelectObject(DC, font);
    SetTextColor(DC, Black);
    // Twenty cells of text, each clipped to a box it fits in.
    for (int i = 0; i < 20; ++i) {
        const TRect box{100 + (i % 4) * 250, 100 + (i / 4) * 100, 340 + (i % 4) * 250, 190 + (i / 4) * 100};
        ExtTextOutW(DC, box.Left + 5, box.Top + 5, ETO_CLIPPED, &box, u"HHHH", 4, nullptr);
    }
    // A text wider than its box is cut at the box's edge.
    const TRect narrow{100, 800, 200, 900};
    ExtTextOutW(DC, 105, 805, ETO_CLIPPED, &narrow, u"HHHHHHHHHH", 10, nullptr);
    const std::string file = File;
    const test::TPdfRaster page = Finish();
    const std::string s = test::PdfStreams(file);
    EXPECT_LE(test::PdfOperatorCount(s, "BT"), 2);
    ASSERT_EQ(page.Width, PageW);
    int inside = 0, beyond = 0;
    for (int y = 800; y < 900; ++y) {
        for (int x = 100; x < 200; ++x) inside += Dark(page.At(x, y));
        for (int x = 200; x < 700; ++x) beyond += !Light(page.At(x, y));
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(beyond, 0);
    int first = 0;
    for (int y = 100; y < 190; ++y)
        for (int x = 100; x < 340; ++x) first += Dark(page.At(x, y));
    EXPECT_GT(first, 0);
}

TEST_F(PrinterPage, TextsWiderThanTheirBoxesInOneColumnShareOneClip) {
    if (!test::HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    LOGFONTW lf{};
    lf.lfHeight = -40;
    std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    Made.push_back(font);
    SelectObject(DC, font);
    SetTextColor(DC, Black);
    // Ten rows of three cells, as a ledger prints them: the middle text is wider than its
    // column and is cut at the column's sides; the last row's middle box is lower than its text.
    const int rows = 10, rowH = 80;
    auto box = [&](int Row, int Col) {
        const int l = Col == 0 ? 100 : Col == 1 ? 300 : 800, t = 100 + Row * rowH;
        return TRect{l, t, l + (Col == 1 ? 150 : 200), t + (Row == rows - 1 && Col == 1 ? 20 : rowH - 10)};
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c) {
            const TRect b = box(r, c);
            const std::u16string text = c == 1 ? u"HHHHHHHHHH" : u"HH";
            ExtTextOutW(DC, b.Left + 5, b.Top + 5, ETO_CLIPPED, &b, text.c_str(), UINT(text.size()), nullptr);
        }
    const std::string file = File;
    const test::TPdfRaster page = Finish();
    const std::string s = test::PdfStreams(file);
    // The page's own clip, the column's, the low box's.
    EXPECT_LE(test::PdfOperatorCount(s, "W"), 3);
    EXPECT_LE(test::PdfOperatorCount(s, "BT"), 4);
    ASSERT_EQ(page.Width, PageW);
    auto dark = [&](const TRect& R) {
        int n = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x) n += Dark(page.At(x, y));
        return n;
    };
    auto clean = [&](const TRect& R) {
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x)
                if (!Light(page.At(x, y))) return false;
        return true;
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_GT(dark(box(r, c)), 0) << r << "," << c;
        const TRect b = box(r, 1);
        EXPECT_TRUE(clean({b.Right, b.Top, box(r, 2).Left, b.Top + rowH})) << "beyond the column, row " << r;
    }
    const TRect low = box(rows - 1, 1);
    EXPECT_TRUE(clean({low.Left, low.Bottom, low.Right, low.Top + rowH})) << "below the low box";
}

}  // namespace
}  // namespace tarvex
