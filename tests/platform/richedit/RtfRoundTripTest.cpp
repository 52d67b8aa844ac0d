#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

namespace tarvex {
namespace {

// The inputs that once broke the round trip (fuzz-regressions/rtf_reader; the first byte picks
// CR LF paragraph ends and a piece instead of a document) read, write and read again to the
// same bytes.
TEST(RtfRoundTrip, InputsThatOnceBrokeItWriteTheSameBytesTwice) {
    const std::filesystem::path folder = std::filesystem::path(TARVEX_SOURCE_DIR) / "tests/platform/richedit/fuzz-regressions/rtf_reader";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (data.empty()) continue;
        SCOPED_TRACE(entry.path().filename().string());
        const int eol = (data[0] & 1) ? 2 : 1;
        TRtfContent c;
        if (!ReadRtf(std::string_view(data).substr(1), eol, (data[0] & 2) == 0, 1 << 16, c)) continue;
        TRichDocument first(eol);
        first.Replace(0, 0, c.Piece);
        first.SetParaFormat(first.ParagraphCount() - 1, c.LastPara);
        first.SetFinalFormat(first.InternChar(c.LastChar));
        const std::string once = test::WriteDoc(first);
        const TRichDocument second = test::ReadDoc(once, eol);
        EXPECT_EQ(test::WriteDoc(second), once);
        EXPECT_TRUE(test::SameDocument(test::ReadDoc(test::WriteDoc(second), eol), second));
        ++count;
    }
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace tarvex
