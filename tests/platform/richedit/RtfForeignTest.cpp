// Rich text other programs write: a document LibreOffice (7.4) saved from
// fixtures/libreoffice.html reads with its text, character and paragraph formats, lists, link
// and table.
#include <filesystem>
#include <fstream>

#include "RichTestUtil.h"

namespace tarvex {
namespace {

// Reads a stored document from the source tree and checks what the reader makes of it, then writes
// the result and reads it once more to show that nothing is lost. The file is taken in binary,
// byte for byte. A file that cannot be opened gives an empty string, hence an empty document, and
// the test stops at its paragraph count.
std::string Fixture(const char* Name) {
    std::ifstream in(std::filesystem::path(TARVEX_SOURCE_DIR) / "tests/platform/richedit/fixtures" / Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(RtfForeign, ALibreOfficeDocumentReadsWithItsFormats) {
    const TRichDocument d = test::ReadDoc(Fixture("libreoffice.rtf"));
    const std::u16string& t = d.Text();
    // Gives the first occurrence, or -1 when there is none, so each word looked up has to appear
    // first in the run whose format is meant.
    auto at = [&](std::u16string_view S) { return int(t.find(S)); };
    // An assertion that ends the test, as the checks below index paragraphs up to 9.
    ASSERT_EQ(d.ParagraphCount(), 10);
    EXPECT_EQ(WideToUtf8(t.substr(0, size_t(d.ParagraphEnd(0)))), "Plain 中文 text, bold, italic, underlined, red, up and down.");
    EXPECT_TRUE(d.FormatAt(at(u"bold")).Effects & CFE_BOLD);
    EXPECT_FALSE(d.FormatAt(at(u"Plain")).Effects & CFE_BOLD);
    EXPECT_TRUE(d.FormatAt(at(u"italic")).Effects & CFE_ITALIC);
    EXPECT_TRUE(d.FormatAt(at(u"underlined")).Effects & CFE_UNDERLINE);
    EXPECT_EQ(d.FormatAt(at(u"red")).TextColor, RGB(255, 0, 0));
    EXPECT_GT(d.FormatAt(at(u"up")).Offset, 0);
    EXPECT_LT(d.FormatAt(at(u"down")).Offset, 0);
    EXPECT_EQ(d.ParaFormat(1).Alignment, PFA_CENTER);
    EXPECT_EQ(WideToUtf8(t.substr(size_t(d.ParagraphStart(3)), 3)), "第二项");
    for (int p : {2, 3}) {
        EXPECT_EQ(d.ParaFormat(p).Numbering, PFN_BULLET);
        // The first line starts 283 twips to the left of the item's text at 709, which is 426; the
        // Offset of 283 leads the following lines back to 709.
        EXPECT_EQ(d.ParaFormat(p).StartIndent, 709 - 283);
        EXPECT_EQ(d.ParaFormat(p).Offset, 283);
    }
    EXPECT_EQ(d.ParaFormat(4).Numbering, PFN_ARABIC);
    EXPECT_EQ(d.ParaFormat(4).NumberingStyle, PFNS_PERIOD);
    // Paragraph 5 is the second item, so its label has to be counted on from paragraph 4.
    EXPECT_EQ(ParagraphLabel(d, 5), u"2.");
    const int link = at(u"link here");
    EXPECT_TRUE(d.FormatAt(link).Link());
    EXPECT_FALSE(d.FormatAt(link).Hidden());
    // The field's instruction stays in the text as hidden characters before the visible result.
    EXPECT_TRUE(d.FormatAt(at(u"HYPERLINK")).Hidden());
    EXPECT_FALSE(d.FormatAt(at(u" ends")).Link());
    for (int p : {7, 8}) {
        EXPECT_TRUE(d.ParaFormat(p).IsTableRow());
        ASSERT_EQ(d.ParaFormat(p).TabCount, 2);
        // The mask leaves the position and drops the alignment and leader bits.
        EXPECT_EQ(d.ParaFormat(p).Tabs[1] & 0xFFFFFF, 737);
    }
    EXPECT_EQ(WideToUtf8(t.substr(size_t(d.ParagraphStart(8)), 5)), "a2\tb2");
    EXPECT_EQ(d.ParaFormat(9).StartIndent, 1440);
    EXPECT_EQ(WideToUtf8(t.substr(size_t(d.ParagraphStart(9)))), "Indented €5 café");
    // Written and read again, it is the same document.
    EXPECT_TRUE(test::SameDocument(test::ReadDoc(test::WriteDoc(d)), d));
}

}  // namespace
}  // namespace tarvex
