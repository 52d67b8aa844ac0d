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
