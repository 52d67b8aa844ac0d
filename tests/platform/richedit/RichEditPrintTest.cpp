// Pages on a 600-dpi PDF, read back as text by pdftotext.
#include <cstdio>
#include <string>

#include "RichEditFixture.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Files.h"

namespace tarvex {
namespace {

using Print = test::RichEditTest;

// Has pdftotext write to standard output and collects it through a pipe. A command that cannot be
// started gives an empty string.
std::string PdfText(const std::string& File) {
    std::string cmd = "pdftotext -enc UTF-8 '" + File + "' - 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {};
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// The exit status is zero only if the tool could be run, so a machine without it skips the test.
bool HavePdfToText() { return std::system("pdftotext -v > /dev/null 2>&1") == 0; }

TEST_F(Print, PagesOnA600DpiPdfCarryTheTextWithoutItsHiddenRuns) {
    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    std::u16string text;
    // Forty lines are more than one page of this size holds, so the loop below has to break pages.
    for (int i = 1; i <= 40; ++i) text += W("第" + std::to_string(i) + "行 line number " + std::to_string(i) + "\r");
    text += u"visible SECRET end";
    SetWindowText(FEdit, text);
    GETTEXTLENGTHEX g{GTL_DEFAULT, 1200};
    // The length counts the word hidden later as well, and it marks the end of the text for the
    // page loop.
    int len = int(Send(EM_GETTEXTLENGTHEX, WPARAM(&g)));
    FINDTEXTEXW f{};
    f.chrg = CHARRANGE{0, -1};
    f.lpstrText = u"SECRET";
    int at = int(Send(EM_FINDTEXTEXW, FR_DOWN, LPARAM(&f)));
    Select(at, at + 6);
    SetCharFormat(CFM_HIDDEN, CFE_HIDDEN);
    std::string file = WideToUtf8(GetTempPath()) + "tarvex-rich-600dpi.pdf";
    // A5-like pages of 3 x 4 inches at 600 dpi with half-inch margins.
    HDC dc = CreatePdfDC(file, 1800, 2400, 600);
    ASSERT_NE(dc, nullptr);
    FORMATRANGE fr{};
    fr.hdc = fr.hdcTarget = dc;
    // Measured in twips, 1440 to the inch, whatever the resolution of the device. 720 to 3600 by
    // 720 to 5040 leaves a text area of 2 by 3 inches.
    fr.rc = fr.rcPage = TRect{720, 720, 3 * 1440 - 720, 4 * 1440 - 720};
    fr.chrg = CHARRANGE{0, -1};
    int pages = 0;
    LONG last = 0;
    for (;;) {
        // Each call prints one page and returns the position where the next begins. The loop ends
        // at the end of the text, or when a call makes no progress, which would otherwise repeat
        // forever. A new page is started only if text remains, so no blank page follows.
        fr.chrg.cpMin = last;
        LONG next = LONG(Send(EM_FORMATRANGE, 1, LPARAM(&fr)));
        ++pages;
        if (next >= len || next <= last) break;
        NextPdfPage(dc);
        last = next;
    }
    // A null range makes the control drop what it cached for formatting, which is done while the
    // device context still exists.
    Send(EM_FORMATRANGE, 0, 0);
    DeleteDC(dc);
    EXPECT_GE(pages, 2);
    std::string got = PdfText(file);
    std::remove(file.c_str());
    EXPECT_NE(got.find("第1行 line number 1"), std::string::npos) << got;
    EXPECT_NE(got.find("第40行 line number 40"), std::string::npos) << got;
    EXPECT_NE(got.find("visible"), std::string::npos);
    EXPECT_EQ(got.find("SECRET"), std::string::npos);
    // One form feed ends each page.
    int feeds = 0;
    for (char c : got) feeds += c == '\f';
    EXPECT_EQ(feeds, pages);
}

}  // namespace
}  // namespace tarvex
