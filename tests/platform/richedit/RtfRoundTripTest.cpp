#include <gtest/gtest.h>

#include "RichRandomDoc.h"
#include "RichTestUtil.h"

namespace tarvex {
namespace {

using test::ReadDoc;
using test::SameDocument;
using test::WriteDoc;

TEST(RtfRoundTrip, PlainDefaultTextWritesAndReadsBack) {
    TRichDocument d;
    TRichFragment f;
    f.Append(W("Hello 中文"), nullptr);
    d.Replace(0, 0, f);
    std::string rtf = WriteDoc(d);
    TRichDocument back = ReadDoc(rtf);
    EXPECT_EQ(WideToUtf8(back.Text()), "Hello 中文");
    EXPECT_EQ(back.FormatAt(0).Face, u"宋体");
    EXPECT_EQ(back.FormatAt(0).Height, 180);
    EXPECT_EQ(WriteDoc(back), rtf) << rtf;
}

// Documents as read, written and read again: the same text and character effects.
TEST(RtfRoundTrip, ReadDocumentsWriteAndReadBackTheSame) {
    struct TCase {
        const char* Name;
        const char* Rtf;
    };
    const TCase cases[] = {
        {"link with an empty result", "{\\rtf1 a{\\field{\\*\\fldinst{HYPERLINK \"u\"}}{\\fldrslt{}}}b}"},
        {"instruction over a paragraph end, empty result",
         "{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"\\\n\"}}{\\fldrslt{}}}}"},
        {"instruction over a paragraph end, with a result",
         "{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"a\\par b\"}}{\\fldrslt{x}}}}"},
        {"instruction over two paragraph ends",
         "{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"\\par\\par HYPERLINK c}}{\\fldrslt{x}}}}"},
        {"a Korean face name with a backslash read before its character set",
         "{\\rtf1{\\fonttbl{\\f1 a\\\\\\u240?b\\fcharset130;}}\\f1 x}"},
    };
    for (const TCase& c : cases)
        for (int eol : {1, 2}) {
            SCOPED_TRACE(std::string(c.Name) + (eol == 2 ? ", CR LF" : ", CR"));
            const TRichDocument first = ReadDoc(c.Rtf, eol);
            ASSERT_GT(first.Length(), 0);
            const size_t link = first.Text().find(u"HYPERLINK");
            if (link != std::u16string::npos) { EXPECT_TRUE(first.FormatAt(int(link)).Link()); }
            const std::string once = WriteDoc(first);
            EXPECT_TRUE(SameDocument(first, ReadDoc(once, eol))) << once;
        }
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

// A row whose cell end was read inside a link's group: its cells in the order read, an edge
// for each, and the same row after a write and a read.
TEST(RtfRoundTrip, ARowReadThroughAFieldKeepsItsCells) {
    const char* rtf = "{\\rtf1\\ansi\\pard {\\field{\\*\\fldinst{HYPERLINK \"a{b x\"}}{\\fldrslt{k}}}\\cell \\fldrslt\\bullet\\trowd\\row }";
    for (int eol : {1, 2}) {
        SCOPED_TRACE(eol);
        const TRichDocument first = ReadDoc(rtf, eol);
        EXPECT_EQ(WideToUtf8(first.Text().substr(0, size_t(first.ParagraphEnd(0)))), "HYPERLINK \"ab x\"k\t•");
        ASSERT_TRUE(first.ParaFormat(0).IsTableRow());
        EXPECT_EQ(first.ParaFormat(0).TabCount, 2);
        const TRichDocument second = ReadDoc(WriteDoc(first), eol);
        EXPECT_EQ(second.ParaFormat(0).TabCount, 2);
        EXPECT_TRUE(SameDocument(first, second)) << WriteDoc(first);
    }
}

// Every numbering style a paragraph holds, a bullet's too, survives a write and a read; the
// styles the number's texts say are written as those texts alone.
TEST(RtfRoundTrip, NumberingStylesSurvive) {
    struct TStyleCase {
        const char* Name;
        WORD Numbering, Style;
        const char* Written;   // what the numbering group holds after its kind
    };
    const TStyleCase cases[] = {
        {"a bullet, plain", PFN_BULLET, PFNS_PLAIN, "{\\pntxtb\\u8226?}{\\*\\pnnumstyle768}}"},
        {"a bullet, with a period", PFN_BULLET, PFNS_PERIOD, "{\\pntxtb\\u8226?}{\\*\\pnnumstyle512}}"},
        {"a bullet, the default", PFN_BULLET, PFNS_PAREN, "{\\pntxtb\\u8226?}}"},
        {"a number in parentheses", PFN_ARABIC, PFNS_PARENS, "{\\pntxtb (}{\\pntxta )}}"},
        {"a number with a period", PFN_LCROMAN, PFNS_PERIOD, "{\\pntxta .}}"},
        {"a plain number", PFN_UCLETTER, PFNS_PLAIN, "}"},
        {"a paragraph without its number", PFN_ARABIC, PFNS_NONUMBER, "{\\*\\pnnumstyle1024}}"},
    };
    for (const TStyleCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRichDocument d;
        TRichFragment f;
        f.Append(u"x", nullptr);
        d.Replace(0, 0, f);
        TRichParaFormat p;
        p.Numbering = c.Numbering;
        p.NumberingStyle = c.Style;
        d.SetParaFormat(0, p);
        const std::string rtf = WriteDoc(d);
        EXPECT_NE(rtf.find(c.Written), std::string::npos) << rtf;
        const TRichDocument back = ReadDoc(rtf);
        EXPECT_EQ(back.ParaFormat(0).Numbering, c.Numbering);
        EXPECT_EQ(back.ParaFormat(0).NumberingStyle, c.Style) << rtf;
    }
    // A bullet that kept the style of the numbering before it, as read.
    const TRichDocument read = ReadDoc("{\\rtf1\\ansi\\ansicpg1252\\deff0\\viewkind4\\uc1\\pard {\\pn}\\pn\\pnlvlblt}");
    ASSERT_EQ(read.ParaFormat(0).Numbering, PFN_BULLET);
    EXPECT_EQ(read.ParaFormat(0).NumberingStyle, PFNS_PLAIN);
    EXPECT_TRUE(SameDocument(read, ReadDoc(WriteDoc(read)))) << WriteDoc(read);
}

TEST(RtfRoundTrip, SeededRandomDocumentsReadBackAndWriteTheSameBytes) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        test::TRandomDoc gen(seed);
        TRichDocument d = gen.Document(gen.Int(1, 8));
        std::string rtf = test::WriteDoc(d);
        TRichDocument back = test::ReadDoc(rtf);
        ASSERT_TRUE(test::SameDocument(d, back)) << "seed " << seed << "\n" << rtf;
        ASSERT_EQ(test::WriteDoc(back), rtf) << "seed " << seed;
    }
}

}  // namespace
}  // namespace tarvex
