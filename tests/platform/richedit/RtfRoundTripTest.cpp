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
