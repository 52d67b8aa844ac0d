// Printers: the list, device modes, printer DCs with their pages, documents written to the
// printer's folder (read back with pdfinfo) and the spooler calls.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "PdfTools.h"
#include "platform/gdi/Printers.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

// A fresh folder for the built-in printers, removed afterwards.
class PrinterFolder : public ::testing::Test {
protected:
    // Source and folder are process-wide settings, so they are set before each test body opens a
    // DC; a test that switches the source, as SourcesDecideWhichPrintersExist does, cannot affect
    // the next one.
    void SetUp() override {
        // Process id and test name together keep test processes running side by side out of each
        // other's files.
        Folder = fs::temp_directory_path() / ("tarvex-printers-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a folder of the same name, and Files()
        // counts whatever lies there.
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        SetPrinterSource(prBuiltIn);
        SetPrintFolder(Folder.string());
    }
    void TearDown() override { fs::remove_all(Folder); }
    // Names come back sorted because directory_iterator gives no fixed order, so a result can be
    // compared with a literal list.
    std::vector<std::string> Files() const {
        std::vector<std::string> v;
        for (auto& e : fs::directory_iterator(Folder)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    // The caller owns the DC and frees it with DeleteDC. Without a Mode the printer's own defaults
    // apply, which for the PDF printer give a portrait A4 page 4961 pixels wide.
    HDC Printer(const char16_t* Name, const DEVMODEW* Mode = nullptr) { return CreateDCW(nullptr, Name, nullptr, Mode); }
    fs::path Folder;
};

TEST_F(PrinterFolder, SourcesDecideWhichPrintersExist) {
    SetPrinterSource(prNone);
    EXPECT_TRUE(GetPrinterList().empty());
    EXPECT_EQ(GetDefaultPrinterIndex(), -1);
    EXPECT_EQ(CreateDCW(nullptr, u"Tarvex PDF", nullptr, nullptr), nullptr);
    SetPrinterSource(prBuiltIn);
    auto list = GetPrinterList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, u"Tarvex PDF");
    EXPECT_EQ(list[1].Driver, u"PostScript");
    EXPECT_EQ(GetDefaultPrinterIndex(), 0);
}

TEST_F(PrinterFolder, PaperTableAndCapabilities) {
    // With no output buffer the call just returns the number of papers, which then sizes the three
    // arrays. The ASSERT also guards the loop below, as want has exactly six rows.
    const int n = DeviceCapabilitiesW(u"Tarvex PDF", nullptr, DC_PAPERS, nullptr, nullptr);
    ASSERT_EQ(n, 6);
    std::vector<uint16_t> codes(static_cast<size_t>(n));
    // Paper names come in fixed slots of 64 characters, so name i starts at 64 * i and is read up
    // to its terminating zero.
    std::vector<WCHAR> names(static_cast<size_t>(n) * 64);
    std::vector<POINT> sizes(static_cast<size_t>(n));
    DeviceCapabilitiesW(u"Tarvex PDF", nullptr, DC_PAPERS, codes.data(), nullptr);
    DeviceCapabilitiesW(u"Tarvex PDF", nullptr, DC_PAPERNAMES, names.data(), nullptr);
    DeviceCapabilitiesW(u"Tarvex PDF", nullptr, DC_PAPERSIZE, sizes.data(), nullptr);
    // W and L are in tenths of a millimetre: A4 is 2100 x 2970. The order matters too, since the
    // three queries must describe the same paper at the same index.
    struct { uint16_t Code; std::u16string Name; int W, L; } want[] = {
        {9, u"A4", 2100, 2970}, {8, u"A3", 2970, 4200}, {11, u"A5", 1480, 2100},
        {13, u"B5 (JIS)", 1820, 2570}, {1, u"Letter", 2159, 2794}, {5, u"Legal", 2159, 3556}};
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(codes[size_t(i)], want[i].Code);
        EXPECT_EQ(std::u16string(names.data() + 64 * i), want[i].Name);
        EXPECT_EQ(sizes[size_t(i)].X, want[i].W);
        EXPECT_EQ(sizes[size_t(i)].Y, want[i].L);
    }
    EXPECT_EQ(DeviceCapabilitiesW(u"Tarvex PDF", nullptr, DC_BINS, nullptr, nullptr), 2);
    EXPECT_EQ(DeviceCapabilitiesW(u"no such printer", nullptr, DC_PAPERS, nullptr, nullptr), -1);
}

TEST_F(PrinterFolder, DeviceModeGivesPageAndOffsets) {
    // W and L are tenths of a millimetre, the last four fields pixels at 600 dpi: tenths * 600 /
    // 254, rounded. A4's 2100 gives 4960.6, so 4961; the custom 1000 gives 2362. Landscape swaps
    // the two sides, and on the PostScript printer the offsets 100 and 150 as well.
    struct Case {
        const char16_t* Printer;
        int16_t Paper, Orient, W, L;
        DWORD Fields;
        int PW, PH, OX, OY;
    } cases[] = {
        {u"Tarvex PDF", DMPAPER_A4, DMORIENT_PORTRAIT, 0, 0, DM_PAPERSIZE | DM_ORIENTATION, 4961, 7016, 0, 0},
        {u"Tarvex PDF", DMPAPER_A4, DMORIENT_LANDSCAPE, 0, 0, DM_PAPERSIZE | DM_ORIENTATION, 7016, 4961, 0, 0},
        {u"Tarvex PDF", DMPAPER_LETTER, DMORIENT_PORTRAIT, 0, 0, DM_PAPERSIZE, 5100, 6600, 0, 0},
        {u"Tarvex PDF", DMPAPER_USER, DMORIENT_PORTRAIT, 1000, 1500, DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, 2362,
         3543, 0, 0},
        {u"Tarvex PostScript", DMPAPER_A5, DMORIENT_PORTRAIT, 0, 0, DM_PAPERSIZE, 3496, 4961, 100, 150},
        {u"Tarvex PostScript", DMPAPER_A5, DMORIENT_LANDSCAPE, 0, 0, DM_PAPERSIZE | DM_ORIENTATION, 4961, 3496, 150, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.PW);
        DEVMODEW m{};
        // dmFields says which members count. The Letter row leaves DM_ORIENTATION out and so
        // relies on the default being portrait.
        m.dmFields = c.Fields;
        m.dmPaperSize = c.Paper;
        m.dmOrientation = c.Orient;
        m.dmPaperWidth = c.W;
        m.dmPaperLength = c.L;
        HDC dc = Printer(c.Printer, &m);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.PW);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.PH);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), c.OX);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), c.OY);
        // The printable width loses the offset on both sides: A5 portrait on the PostScript
        // printer has 3496 - 2 * 100 = 3296 pixels.
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.PW - 2 * c.OX);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        DeleteDC(dc);
    }
}

TEST_F(PrinterFolder, ResetDCComputesThePageAgain) {
    HDC dc = Printer(u"Tarvex PDF");
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4961);
    DEVMODEW m{};
    m.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    m.dmOrientation = DMORIENT_LANDSCAPE;
    m.dmPaperSize = DMPAPER_A3;
    // The same handle comes back, so callers keep using dc, now with A3 lying on its side: 4200
    // tenths make 9921 pixels across and 2970 make 7016 down.
    EXPECT_EQ(ResetDCW(dc, &m), dc);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 9921);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 7016);
    DeleteDC(dc);
}

TEST_F(PrinterFolder, DocumentTakesItsTitleOnlyWhenItEnds) {
    HDC dc = Printer(u"Tarvex PDF");
    int pages = 0;
    // A nonzero result lets the job go on. The lambda holds pages by reference, so the counter has
    // to outlive the printing.
    SetAbortProc(dc, [&](HDC, int) { ++pages; return 1; });
    DOCINFOW di{sizeof(DOCINFOW), u"报表 one", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    for (int p = 0; p < 2; ++p) {
        ASSERT_EQ(StartPage(dc), 1);
        EXPECT_EQ(Files().size(), 1u);  // the temporary file only
        EXPECT_NE(Files()[0], "报表 one.pdf");
        RECT r{600, 600, 1200, 1200};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        TextOutW(dc, 600, 1400, u"Page", 4);
        if (p == 1) {
            // The second page is landscape.
            DEVMODEW m{};
            m.dmFields = DM_ORIENTATION;
            m.dmOrientation = DMORIENT_LANDSCAPE;
            // The refused call must leave the job as it was: EndPage still succeeds afterwards and
            // the document still ends with two pages.
            EXPECT_EQ(ResetDCW(dc, &m), nullptr);  // not inside a page
        }
        ASSERT_EQ(EndPage(dc), 1);
    }
    ASSERT_EQ(EndDoc(dc), 1);
    EXPECT_EQ(pages, 4);  // asked at the start and end of each page
    // The final name is there as soon as EndDoc returns, while the DC still exists, and the
    // temporary file is gone, or the list would have two entries.
    ASSERT_EQ(Files(), std::vector<std::string>{"报表 one.pdf"});
    DeleteDC(dc);
    // The skip comes after the checks that need no outside tool, so those still run where poppler
    // is missing.
    if (!test::HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    auto info = test::PdfInfo((Folder / "报表 one.pdf").string());
    EXPECT_EQ(info["Pages"], "2");
    EXPECT_EQ(info["Title"], "报表 one");
    // PDF sizes are in points, 72 to the inch: 4961 * 72 / 600 = 595.32 and 7016 * 72 / 600 =
    // 841.92. The first 15 characters hold just the two numbers, without the unit that follows.
    EXPECT_EQ(info["Page size"].substr(0, 15), "595.32 x 841.92") << info["Page size"];
    EXPECT_NE(test::PdfText((Folder / "报表 one.pdf").string(), 1).find("Page"), std::string::npos);
}

TEST_F(PrinterFolder, PagesChangeSizeAfterResetBetweenThem) {
    HDC dc = Printer(u"Tarvex PDF");
    DOCINFOW di{sizeof(DOCINFOW), u"sizes", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    StartPage(dc);
    EndPage(dc);
    DEVMODEW m{};
    m.dmFields = DM_ORIENTATION;
    m.dmOrientation = DMORIENT_LANDSCAPE;
    // Between EndPage and StartPage the reset is accepted and returns dc; inside a page the same
    // call gives null. It must not disturb the open document, whose first page keeps its size.
    EXPECT_EQ(ResetDCW(dc, &m), dc);
    StartPage(dc);
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
    if (!test::HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    // Asking for pages 1 to 2 makes pdfinfo report a size per page, under keys with the page
    // number padded to four places; hence the run of spaces in "Page    1 size".
    auto info = test::PdfInfo((Folder / "sizes.pdf").string(), 1, 2);
    EXPECT_EQ(info["Page    1 size"].substr(0, 15), "595.32 x 841.92") << info["Page    1 size"];
    EXPECT_EQ(info["Page    2 size"].substr(0, 15), "841.92 x 595.32") << info["Page    2 size"];
}

TEST_F(PrinterFolder, AbortLeavesNothingBehind) {
    // Two ways to give up a job: the first round aborts after a finished page, the second has an
    // abort procedure that returns 0, so StartPage itself fails.
    for (bool byProc : {false, true}) {
        HDC dc = Printer(byProc ? u"Tarvex PostScript" : u"Tarvex PDF");
        if (byProc) SetAbortProc(dc, [](HDC, int) { return 0; });
        DOCINFOW di{sizeof(DOCINFOW), u"gone", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(dc, &di), 0);
        if (byProc) {
            EXPECT_EQ(StartPage(dc), SP_APPABORT);  // the job is asked to stop
        } else {
            StartPage(dc);
            EndPage(dc);
        }
        // AbortDoc must still succeed after the abort procedure has stopped the page, and it
        // removes the temporary file that StartDocW made.
        EXPECT_EQ(AbortDoc(dc), 1);
        EXPECT_TRUE(Files().empty());
        EXPECT_EQ(EndDoc(dc), SP_ERROR);  // no document is open any more
        DeleteDC(dc);
    }
    // A DC freed inside a document aborts it too.
    HDC dc = Printer(u"Tarvex PDF");
    // Here neither EndPage, EndDoc nor AbortDoc is called; DeleteDC alone has to drop the open
    // page and its file.
    DOCINFOW di{sizeof(DOCINFOW), u"dropped", nullptr, nullptr, 0};
    StartDocW(dc, &di);
    StartPage(dc);
    DeleteDC(dc);
    EXPECT_TRUE(Files().empty());
}

// A dashed, dotted or dash-dot geometric pen keeps its gaps on paper: the caps of the pen
// belong to the ends of the line, not to every dash. Read back at the printer's 600 dpi.
TEST_F(PrinterFolder, StyledGeometricLinesKeepTheirGapsOnPaper) {
    // A period is one full repeat of dashes and gaps. A dot is 1 on and 1 off, a dash 3 on and 1
    // off, a dash-dot 3 on, 1 off, 1 on, 1 off, which makes 2, 4 and 6 pen widths.
    const struct {
        DWORD Style, Cap;
        bool Vertical;
        int Period;  // in pen widths
    } cases[] = {
        {PS_DOT, PS_ENDCAP_SQUARE, false, 2},    {PS_DOT, PS_ENDCAP_SQUARE, true, 2},
        {PS_DASH, PS_ENDCAP_SQUARE, false, 4},   {PS_DASHDOT, PS_ENDCAP_SQUARE, false, 6},
        {PS_DOT, PS_ENDCAP_ROUND, false, 2},     {PS_DASH, PS_ENDCAP_ROUND, true, 4},
        {PS_DOT, PS_ENDCAP_FLAT, false, 2},
    };
    constexpr int W = 6, From = 600, To = 1400;
    HDC dc = Printer(u"Tarvex PDF");
    DOCINFOW di{sizeof(DOCINFOW), u"styled", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    ASSERT_EQ(StartPage(dc), 1);
    LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    // Horizontal lines one under another, vertical ones side by side to their right.
    auto at = [&](size_t I) { return (cases[I].Vertical ? 1500 : 700) + 60 * int(I); };
    // Position depends on the index in the whole table, so horizontals lie at y = 700 + 60 * i and
    // verticals at x = 1500 + 60 * i. Horizontals end at x = 1400, short of the first vertical,
    // and no two lines cross.
    for (size_t i = 0; i < std::size(cases); ++i) {
        HPEN pen = ExtCreatePen(PS_GEOMETRIC | cases[i].Cap | cases[i].Style, W, &lb, 0, nullptr);
        HGDIOBJ old = SelectObject(dc, pen);
        if (cases[i].Vertical) {
            MoveToEx(dc, at(i), From, nullptr);
            LineTo(dc, at(i), To);
        } else {
            MoveToEx(dc, From, at(i), nullptr);
            LineTo(dc, To, at(i));
        }
        // The old pen goes back first, because a pen must not be deleted while it is selected into
        // a DC.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    ASSERT_EQ(EndPage(dc), 1);
    ASSERT_EQ(EndDoc(dc), 1);
    DeleteDC(dc);
    if (!test::HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    constexpr int Left = 500, Top = 500;
    // Rendering at the printer's own 600 dpi makes one raster pixel one device pixel. The window
    // starts at (500, 500), so Left and Top are subtracted from drawing coordinates; its 1500 x
    // 1000 pixels hold all the lines.
    const test::TPdfRaster page = test::PdfRaster((Folder / "styled.pdf").string(), 1, 600, Left, Top, 1500, 1000);
    ASSERT_GT(page.Width, 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Dark and light pixels along the middle of the line, inside its ends.
        int dark = 0, gaps = 0;
        bool inGap = false;
        // One pen width is left out at both ends, where the caps of the line itself would add ink.
        for (int t = From + W; t < To - W; ++t) {
            const uint32_t px = c.Vertical ? page.At(at(i) - Left, t - Top) : page.At(t - Left, at(i) - Top);
            const bool ink = (px & 0xFF) < 0x80;
            dark += ink;
            // A gap is counted at its first light pixel; inGap keeps the rest of it from counting
            // again.
            if (!ink && !inGap) ++gaps;
            inGap = !ink;
        }
        // The span is 1400 - 600 - 12 = 788 pixels. A dot period of 12 pixels fits 65 times, so at
        // least 64 gaps are wanted; one is allowed to fall on the cut ends.
        const int span = To - From - 2 * W, periods = span / (c.Period * W);
        EXPECT_GE(gaps, periods - 1) << "case " << i;
        // Half the period is ink for dots, three quarters for dashes, two thirds for dash-dot.
        const double share = c.Style == PS_DOT ? 0.5 : c.Style == PS_DASH ? 0.75 : 4.0 / 6;
        // Square caps on each dot would add half a pen width at both sides and close the gap of
        // one width: the share would be near 1 instead of 0.5, well outside the tolerance.
        EXPECT_NEAR(double(dark) / span, share, 0.1) << "case " << i;
    }
}

TEST_F(PrinterFolder, PostScriptPrinterWritesPostScript) {
    HDC dc = Printer(u"Tarvex PostScript");
    DOCINFOW di{sizeof(DOCINFOW), u"ps/job", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    StartPage(dc);
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
    // The slash in the title becomes an underscore in the file name, so the title cannot point
    // into a subfolder.
    ASSERT_EQ(Files(), std::vector<std::string>{"ps_job.ps"});
    std::string head(4, '\0');
    FILE* f = fopen((Folder / "ps_job.ps").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fread(head.data(), 1, 4, f), 4u);
    fclose(f);
    EXPECT_EQ(head, "%!PS");
}

TEST_F(PrinterFolder, DocumentPropertiesMergesAndPrompts) {
    // With mode 0 nothing is read or written; the result is the buffer size a caller has to
    // provide.
    EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, u"Tarvex PDF", nullptr, nullptr, 0), LONG(sizeof(DEVMODEW)));
    HPRINTER h = nullptr;
    ASSERT_TRUE(OpenPrinterW(u"Tarvex PDF", &h, nullptr));
    DEVMODEW in{}, out{};
    in.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    in.dmPaperSize = DMPAPER_A3;
    in.dmOrientation = DMORIENT_LANDSCAPE;
    // The printer is named by its handle here. Paper and orientation come from in; dmCopies is not
    // among its dmFields, so the printer's default of 1 shows up rather than the zero stored
    // there.
    EXPECT_EQ(DocumentPropertiesW(nullptr, h, nullptr, &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.dmCopies, 1);
    EXPECT_EQ(std::u16string(out.dmDeviceName), u"Tarvex PDF");
    // The prompt edits the mode; cancelling leaves Out alone.
    PrinterPropertiesPrompt() = [](HWND__*, const WideString&, DEVMODEW& M) {
        // The hook gets the merged mode, changes it, and accepts it if the paper is A3. The first
        // call passes in with A3 and returns 1; the second passes no input, so the default paper
        // makes the hook refuse and the call returns 2.
        M.dmCopies = 3;
        return M.dmPaperSize == DMPAPER_A3;
    };
    DEVMODEW prompted{};
    EXPECT_EQ(DocumentPropertiesW(nullptr, h, nullptr, &prompted, &in, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER), 1);
    EXPECT_EQ(prompted.dmCopies, 3);
    DEVMODEW untouched{};
    untouched.dmCopies = 7;
    EXPECT_EQ(DocumentPropertiesW(nullptr, h, nullptr, &untouched, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), 2);
    // The hook had already set 3 copies before it refused, so the 7 shows that it worked on a
    // separate mode.
    EXPECT_EQ(untouched.dmCopies, 7);
    // The hook is global and would otherwise still answer prompts in later tests.
    PrinterPropertiesPrompt() = nullptr;
    ClosePrinter(h);
    EXPECT_FALSE(OpenPrinterW(u"nobody", &h, nullptr));
}

TEST(DevMode, StandardPaperDropsTheCustomSize) {
    DEVMODEW base{};
    base.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    base.dmPaperSize = DMPAPER_USER;
    base.dmPaperWidth = 1000;
    base.dmPaperLength = 1500;
    DEVMODEW a4{};
    a4.dmFields = DM_PAPERSIZE | DM_DEFAULTSOURCE;
    a4.dmPaperSize = DMPAPER_A4;
    a4.dmDefaultSource = DMBIN_MANUAL;
    // Fields flagged in the second mode overwrite the first. A standard paper also clears the
    // width and length flags, or the old 1000 x 1500 would still count as the size of the page now
    // called A4.
    MergeDevMode(base, a4);
    EXPECT_EQ(base.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(base.dmDefaultSource, DMBIN_MANUAL);
    EXPECT_EQ(base.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), 0u);
}

}  // namespace
}  // namespace tarvex
