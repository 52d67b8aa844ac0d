// The GIF stream as bytes: header rules, frames, extensions and what is kept, checked
// against layouts built here from the format's fields.
#include <gtest/gtest.h>

#include "gif/GIFImage.h"
#include "gif/GIFFixture.h"

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// A picture of one W x H frame whose local or global table has the given colours.
std::unique_ptr<TGIFImage> OneFrame(int W, int H, int Colors, bool Local = false) {
    auto img = std::make_unique<TGIFImage>();
    auto f = std::make_unique<TGIFSubImage>(img.get());
    f->SetWidth(W);
    f->SetHeight(H);
    TGIFColorMap* map = Local ? f->GetColorMap() : img->GetColorMap();
    for (int i = 0; i < Colors; ++i) map->Add(TColor(i * 0x010203));
    img->Add(std::move(f));
    return img;
}

TEST(GIFLayout, OneByOneFrameIsClearPixelEndInOneSubBlock) {
    auto img = OneFrame(1, 1, 2);
    img->GetImages()->GetImage(0)->GetData()[0] = 1;
    const Bytes b = SaveBytes(*img);
    Bytes want = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0x80, 0, 0};
    Append(want, {0, 0, 0, 3, 2, 1});   // entry i is TColor(i * 0x010203): red 3i
    Append(want, {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0});
    // Code size 2 (never 1): clear 4, pixel 1, end 5, three bits each: 100 001 101.
    Append(want, {2, 2, 0x4C, 0x01, 0});
    want.push_back(0x3B);
    EXPECT_EQ(b, want);
}

TEST(GIFLayout, GlobalTableIsPaddedToAPowerOfTwo) {
    auto img = OneFrame(1, 1, 3);
    const Bytes b = SaveBytes(*img);
    EXPECT_EQ(b[10] & 0x87, 0x81);   // table present, size code 1
    EXPECT_EQ(Bytes(b.begin() + 13, b.begin() + 25), (Bytes{0, 0, 0, 3, 2, 1, 6, 4, 2, 0, 0, 0}));
    EXPECT_EQ(b[25], 0x2C);
}

TEST(GIFLayout, EmptyGlobalTableIsNotWritten) {
    auto img = OneFrame(2, 1, 4, true);
    const Bytes b = SaveBytes(*img);
    EXPECT_EQ(b[10] & 0x80, 0);
    EXPECT_EQ(b[13], 0x2C);
    EXPECT_EQ(b[22], 0x81);   // the frame's own table of 4
}

TEST(GIFLayout, SizeCodeFollowsTheGlobalTableNotTheLocalOne) {
    auto img = OneFrame(1, 1, 256, true);
    for (int i = 0; i < 16; ++i) img->GetColorMap()->Add(TColor(i));
    const Bytes b = SaveBytes(*img);
    EXPECT_EQ(b[10] & 0x87, 0x83);
    EXPECT_EQ((b[10] >> 4) & 7, 7);   // the highest resolution of all tables
}

TEST(GIFLayout, VersionIs89aOnlyWithAnExtension) {
    auto img = OneFrame(1, 1, 2);
    EXPECT_EQ(SaveBytes(*img)[4], '7');
    TGIFSubImage* f = img->GetImages()->GetImage(0);
    f->GetExtensions()->Add(std::make_unique<TGIFGraphicControlExtension>(f));
    const Bytes b = SaveBytes(*img);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF89a");
    // The extension comes before its frame's descriptor.
    EXPECT_EQ(Bytes(b.begin() + 19, b.begin() + 27), (Bytes{0x21, 0xF9, 4, 0, 0, 0, 0, 0}));
    EXPECT_EQ(b[27], 0x2C);
}

TEST(GIFLayout, LoopBlockLayout) {
    auto img = OneFrame(1, 1, 2);
    TGIFSubImage* f = img->GetImages()->GetImage(0);
    f->GetExtensions()->Add(std::make_unique<TGIFAppExtNSLoop>(f));
    const Bytes b = SaveBytes(*img);
    const Bytes loop = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    EXPECT_EQ(Bytes(b.begin() + 19, b.begin() + 19 + std::ptrdiff_t(loop.size())), loop);
    TGIFImage back;
    LoadBytes(back, b);
    auto* l = dynamic_cast<TGIFAppExtNSLoop*>(back.GetImages()->GetImage(0)->GetExtensions()->GetExtension(0));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetLoops(), 0);
}

TEST(GIFLayout, ReadingAcceptsPrefixAnyCaseAndZeroesBetweenBlocks) {
    auto img = OneFrame(3, 2, 4);
    Bytes b = SaveBytes(*img);
    b[0] = 'g';
    b[2] = 'f';
    b[3] = 'x';   // version characters are not examined
    b.insert(b.end() - 1, {0, 0, 0});
    b.pop_back();   // and no trailer: no warning either
    const Bytes prefixed = [&] {
        Bytes p = {1, 2, 3, 4};
        Append(p, b);
        return p;
    }();
    for (const Bytes& data : {b, prefixed}) {
        TGIFImage back;
        TWarnings w(back);
        LoadBytes(back, data);
        ASSERT_EQ(back.GetImages()->Count(), 1);
        EXPECT_EQ(back.GetWidth(), 3);
        EXPECT_TRUE(w.Messages.empty());
    }
}

TEST(GIFLayout, BadSignatureIsAnErrorAndTheStreamIsBack) {
    TGIFImage img;
    TMemoryStream ms;
    const char junk[] = "NOTAGIFATALL";
    ms.Write(junk, 12);
    ms.SetPosition(2);
    try {
        img.LoadFromStream(&ms);
        FAIL();
    } catch (const GIFException& E) {
        EXPECT_EQ(E.GetMessage(), u"Invalid GIF signature");
    }
    EXPECT_EQ(ms.GetPosition(), 2);
}

TEST(GIFLayout, CommentLinesAreCutInto255ByteSubBlocks) {
    auto img = OneFrame(1, 1, 2);
    TGIFSubImage* f = img->GetImages()->GetImage(0);
    auto c = std::make_unique<TGIFCommentExtension>(f);
    c->Text().push_back(std::string(300, 'x'));
    f->GetExtensions()->Add(std::move(c));
    const Bytes b = SaveBytes(*img);
    ASSERT_EQ(b[19], 0x21);
    EXPECT_EQ(b[20], 0xFE);
    EXPECT_EQ(b[21], 255);
    EXPECT_EQ(b[21 + 256], 45);
    EXPECT_EQ(b[21 + 256 + 46], 0);
    TGIFImage back;
    LoadBytes(back, b);
    auto* rc = dynamic_cast<TGIFCommentExtension*>(back.GetImages()->GetImage(0)->GetExtensions()->GetExtension(0));
    ASSERT_NE(rc, nullptr);
    ASSERT_EQ(rc->Text().size(), 2u);
    EXPECT_EQ(rc->Text()[0].size(), 255u);
    EXPECT_EQ(rc->Text()[1].size(), 45u);
}

TEST(GIFLayout, IdentifierAndAuthenticationAreFixedWidthAndIndependent) {
    TGIFAppExtNSLoop e(nullptr);
    e.SetIdentifier("AB");
    EXPECT_EQ(e.GetIdentifier(), "AB      ");
    EXPECT_EQ(e.GetAuthentication(), "2.0");
    e.SetIdentifier("ABCDEFGHIJ");
    EXPECT_EQ(e.GetIdentifier(), "ABCDEFGH");
    e.SetAuthentication("X");
    EXPECT_EQ(e.GetAuthentication(), "X  ");
    EXPECT_EQ(e.GetIdentifier(), "ABCDEFGH");
}

TEST(GIFLayout, GraphicControlOfAnotherSizeIsReadAsSixBytesAndWrittenBack) {
    Bytes b = GifHeader(1, 1, {0, 0xFFFFFF});
    Append(b, {0x21, 0xF9, 7, 0x14 /* disposal 5 */, 10, 0, 0, 0});
    Append(b, OnePixelFrame(1));
    b.push_back(0x3B);
    TGIFImage img;
    LoadBytes(img, b);
    TGIFGraphicControlExtension* g = img.GetImages()->GetImage(0)->GetGraphicControlExtension();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(int(g->GetDisposal()), 5);
    EXPECT_EQ(g->GetDelay(), 10);
    EXPECT_EQ(g->Record().BlockSize, 7);
    const Bytes out = SaveBytes(img);
    EXPECT_EQ(Bytes(out.begin() + 19, out.begin() + 27), (Bytes{0x21, 0xF9, 7, 0x14, 10, 0, 0, 0}));
}

// A plain text block's introduction is as long as its size byte says, as decoders read it:
// the frame after a short or long one is read, and the fields come from the bytes there are.
TEST(GIFLayout, PlainTextIntroductionIsAsLongAsItsSizeByteSays) {
    struct TCase {
        const char* Name;
        Bytes Block;
        int Left, ForegroundIndex;
    };
    const std::vector<TCase> cases = {
        {"one byte", {0x21, 0x01, 1, 7, 0}, 7, 0},
        {"twelve bytes", {0x21, 0x01, 12, 5, 0, 0, 0, 8, 0, 8, 0, 8, 8, 1, 0, 2, 'h', 'i', 0}, 5, 1},
        {"fourteen bytes", {0x21, 0x01, 14, 5, 0, 0, 0, 8, 0, 8, 0, 8, 8, 1, 0, 9, 9, 0}, 5, 1},
    };
    for (const TCase& c : cases) {
        Bytes b = GifHeader(1, 1, {0, 0xFFFFFF});
        Append(b, c.Block);
        Append(b, OnePixelFrame(1));
        b.push_back(0x3B);
        TGIFImage img;
        TWarnings warnings(img);
        LoadBytes(img, b);
        ASSERT_EQ(img.GetImages()->Count(), 1) << c.Name;
        TGIFSubImage* f = img.GetImages()->GetImage(0);
        ASSERT_FALSE(f->GetEmpty()) << c.Name;
        EXPECT_EQ(f->GetPixel(0, 0), 1) << c.Name;
        auto* text = dynamic_cast<TGIFTextExtension*>(f->GetExtensions()->GetExtension(0));
        ASSERT_NE(text, nullptr) << c.Name;
        EXPECT_EQ(text->GetLeft(), c.Left) << c.Name;
        EXPECT_EQ(text->GetForegroundColorIndex(), c.ForegroundIndex) << c.Name;
        EXPECT_TRUE(warnings.Messages.empty()) << c.Name;
    }
}

// A graphic control block with more sub-blocks after its record is read to its terminator,
// as decoders read it; the frame after it is read and the block is written back as a record.
TEST(GIFLayout, GraphicControlGoingOnPastItsRecordIsReadToItsEnd) {
    Bytes b = GifHeader(1, 1, {0, 0xFFFFFF, 0xFF0000, 0x00FF00});
    Append(b, {0x21, 0xF9, 4, 0x01, 10, 0, 2, 3, 0xAA, 0xBB, 0xCC, 1, 0xDD, 0});
    Append(b, OnePixelFrame(1));
    b.push_back(0x3B);
    TGIFImage img;
    TWarnings warnings(img);
    LoadBytes(img, b);
    ASSERT_EQ(img.GetImages()->Count(), 1);
    TGIFSubImage* f = img.GetImages()->GetImage(0);
    ASSERT_FALSE(f->GetEmpty());
    EXPECT_EQ(f->GetPixel(0, 0), 1);
    ASSERT_NE(f->GetGraphicControlExtension(), nullptr);
    EXPECT_EQ(f->GetGraphicControlExtension()->GetDelay(), 10);
    EXPECT_EQ(f->GetGraphicControlExtension()->GetTransparentColorIndex(), 2);
    EXPECT_TRUE(f->GetTransparent());
    EXPECT_TRUE(warnings.Messages.empty());
    const Bytes out = SaveBytes(img);
    EXPECT_EQ(Bytes(out.begin() + 25, out.begin() + 33), (Bytes{0x21, 0xF9, 4, 0x01, 10, 0, 2, 0}));
}

TEST(GIFLayout, UnknownApplicationAndUnknownLabelAreKeptByteForByte) {
    // A ten-byte identifier block whose data begins with 48 (the character '0'): written as
    // eleven bytes it would read back as the loop block's identifier.
    Bytes shortIdent = {0x21, 0xFF, 10, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', 48};
    for (int i = 0; i < 48; ++i) shortIdent.push_back(uint8_t(i + 1));
    shortIdent.push_back(0);
    const std::vector<Bytes> apps = {
        {0x21, 0xFF, 11, 'X', 'Y', 'Z', 'A', 'P', 'P', 'L', 'E', '1', '.', '0', 2, 7, 8, 1, 9, 0}, shortIdent};
    for (const Bytes& app : apps) {
        const Bytes odd = {0x21, 0x99, 3, 'a', 'b', 'c', 0};
        Bytes b = GifHeader(1, 1, {0, 0xFFFFFF});
        Append(b, app);
        Append(b, odd);
        Append(b, OnePixelFrame(0));
        b.push_back(0x3B);
        TGIFImage img;
        TWarnings warnings(img);
        LoadBytes(img, b);
        ASSERT_EQ(img.GetImages()->Count(), 1);
        EXPECT_TRUE(warnings.Has(sUnknownExtension));
        TGIFExtensionList* list = img.GetImages()->GetImage(0)->GetExtensions();
        ASSERT_EQ(list->Count(), 2);
        EXPECT_NE(dynamic_cast<TGIFUnknownAppExtension*>(list->GetExtension(0)), nullptr);
        EXPECT_NE(dynamic_cast<TGIFUnknownExtension*>(list->GetExtension(1)), nullptr);
        const Bytes saved = SaveBytes(img);
        EXPECT_EQ(saved, b) << int(app[2]) << "-byte identifier";
        TGIFImage again;
        LoadBytes(again, saved);
        ASSERT_EQ(again.GetImages()->Count(), 1);
        EXPECT_NE(dynamic_cast<TGIFUnknownAppExtension*>(again.GetImages()->GetImage(0)->GetExtensions()->GetExtension(0)),
                  nullptr);
    }
}

TEST(GIFLayout, ExtensionsWithoutImageSurviveALoadAndSave) {
    auto img = OneFrame(1, 1, 2);
    Bytes b = SaveBytes(*img);
    b.pop_back();
    Append(b, {0x21, 0xFE, 3, 'e', 'n', 'd', 0, 0x3B});
    b[4] = '9';
    TGIFImage back;
    LoadBytes(back, b);
    ASSERT_EQ(back.GetImages()->Count(), 2);
    EXPECT_TRUE(back.GetImages()->GetImage(1)->GetEmpty());
    EXPECT_EQ(SaveBytes(back), b);
}

TEST(GIFLayout, LoopSubBlockTooShortIsInvalidData) {
    Bytes b = GifHeader(1, 1, {0, 0xFFFFFF});
    Append(b, {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 2, 1, 0, 0});
    b.push_back(0x3B);
    TGIFImage img;
    EXPECT_THROW(LoadBytes(img, b), GIFException);
}

TEST(GIFLayout, RegisteringAnotherCommentClassTakesOver) {
    class TMyComment : public TGIFCommentExtension {
    public:
        using TGIFCommentExtension::TGIFCommentExtension;
        static TGIFExtensionClass Class() {
            static const TGIFExtensionClassInfo info{
                "TMyComment", TGIFCommentExtension::Class(),
                [](TGIFSubImage* S) -> std::unique_ptr<TGIFExtension> { return std::make_unique<TMyComment>(S); },
                [](TGIFExtensionClass Self, TStream*) { return Self; }};
            return &info;
        }
        TGIFExtensionClass ClassType() const override { return Class(); }
    };
    TGIFExtension::RegisterExtension(0xFE, TMyComment::Class());
    Bytes b = GifHeader(1, 1, {0, 0xFFFFFF});
    Append(b, {0x21, 0xFE, 1, 'c', 0, 0x3B});
    TGIFImage img;
    LoadBytes(img, b);
    TGIFExtension::UnregisterExtension(TMyComment::Class());
    ASSERT_EQ(img.GetImages()->Count(), 1);
    EXPECT_NE(dynamic_cast<TMyComment*>(img.GetImages()->GetImage(0)->GetExtensions()->GetExtension(0)), nullptr);
    TGIFImage again;
    LoadBytes(again, b);
    EXPECT_EQ(dynamic_cast<TMyComment*>(again.GetImages()->GetImage(0)->GetExtensions()->GetExtension(0)), nullptr);
}

// Without a class for application blocks, a whole one is kept as it came and the frames after
// it load.
TEST(GIFLayout, WithoutTheApplicationClassItsBlocksAreKeptAndTheFramesAfterThemLoad) {
    Bytes b = GifHeader(1, 1, {0, 0xFFFFFF});
    Append(b, {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    Append(b, {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0, 0x3B});
    TGIFExtension::UnregisterExtension(TGIFApplicationExtension::Class());
    TGIFImage img;
    LoadBytes(img, b);
    TGIFExtension::RegisterExtension(0xFF, TGIFApplicationExtension::Class());
    ASSERT_EQ(img.GetImages()->Count(), 1);
    EXPECT_FALSE(img.GetImages()->GetImage(0)->GetEmpty());
    EXPECT_EQ(img.GetImages()->GetImage(0)->GetExtensions()->Count(), 1);
}

TEST(GIFLayout, ColorTableIndexOfAndOptimize) {
    TGIFImage img;
    TGIFColorMap* m = img.GetColorMap();
    m->Add(clRed);
    m->Add(clBlue);
    m->Add(clRed);
    EXPECT_EQ(m->IndexOf(clRed), 2);
    m->SetOptimized(true);
    EXPECT_EQ(m->IndexOf(clRed), 0);
    EXPECT_THROW(m->Delete(5), GIFException);
    for (int i = 3; i < 256; ++i) m->Add(TColor(i));
    EXPECT_THROW(m->Add(clWhite), GIFException);
}

TEST(GIFLayout, OptimizingATableAlreadyInUseOrderKeepsItsTail) {
    auto img = OneFrame(4, 1, 4);
    uint8_t* p = img->GetImages()->GetImage(0)->GetData();
    p[0] = p[1] = p[2] = 0;
    p[3] = 1;
    EXPECT_TRUE(img->GetColorMap()->Optimize());
    EXPECT_EQ(img->GetColorMap()->GetCount(), 4);
    p[0] = 2;
    p[1] = 2;
    EXPECT_TRUE(img->GetColorMap()->Optimize());
    // By use: 2, then 0 and 1 once each; the unused entry is dropped.
    EXPECT_EQ(img->GetColorMap()->GetCount(), 3);
    EXPECT_EQ(img->GetColorMap()->Entry(0), (TGIFColor{6, 4, 2}));
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[3], 2);
}

TEST(GIFLayout, OptimizingKeepsTheBackgroundEntryAndFollowsIt) {
    auto img = OneFrame(2, 1, 4);
    img->SetBackgroundColorIndex(3);
    uint8_t* p = img->GetImages()->GetImage(0)->GetData();
    p[0] = 1;
    p[1] = 1;
    img->GetColorMap()->Optimize();
    ASSERT_EQ(img->GetColorMap()->GetCount(), 2);
    EXPECT_EQ(img->GetBackgroundColorIndex(), 1);
    EXPECT_EQ(img->GetBackgroundColor(), TColor(3 * 0x010203));
}

TEST(GIFLayout, BoundsRectEdgesAreExclusiveBothWays) {
    auto img = OneFrame(4, 3, 2);
    TGIFSubImage* f = img->GetImages()->GetImage(0);
    f->SetBoundsRect(f->GetBoundsRect());
    EXPECT_EQ(f->GetWidth(), 4);
    EXPECT_EQ(f->GetHeight(), 3);
    f->GetData()[0] = 1;
    f->SetWidth(5);
    EXPECT_EQ(f->GetDataSize(), 15);
    EXPECT_EQ(f->GetData()[0], 0);
}

TEST(GIFLayout, FramePastTheScreenEnlargesItWithWarnings) {
    auto img = OneFrame(4, 4, 2);
    TWarnings w(*img);
    img->GetImages()->GetImage(0)->SetBoundsRect(TRect{2, 0, 8, 4});
    EXPECT_EQ(img->GetWidth(), 8);
    EXPECT_TRUE(w.Has(sBadWidth));
    EXPECT_TRUE(w.Has(sScreenSizeExceeded));
    // The same on reading: a descriptor past the logical screen.
    Bytes b = GifHeader(2, 2, {0, 0xFFFFFF});
    Append(b, OnePixelFrame(1, 3, 1));
    b.push_back(0x3B);
    TGIFImage back;
    TWarnings wb(back);
    LoadBytes(back, b);
    EXPECT_EQ(back.GetWidth(), 4);
    EXPECT_EQ(back.GetHeight(), 2);
    EXPECT_TRUE(wb.Has(sScreenSizeExceeded));
}

// A stray byte after a looping record ends a frame of that record alone; it holds no image, so
// the image after it is still the first and makes the screen larger, as a decoder shows it and
// as the saved picture, which writes the record with the image, reads back.
TEST(GIFLayout, TheFirstImageAfterALoopingRecordEnlargesTheScreen) {
    Bytes b = GifHeader(2, 2, {0, 0xFFFFFF});
    Append(b, Bytes{0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0, 0});
    Append(b, OnePixelFrame(1, 3, 1));
    b.push_back(0x3B);
    TGIFImage img;
    LoadBytes(img, b);
    ASSERT_EQ(img.GetImages()->Count(), 2);
    EXPECT_EQ(img.GetWidth(), 4);
    EXPECT_EQ(img.GetHeight(), 2);
    TGIFImage back;
    LoadBytes(back, SaveBytes(img));
    EXPECT_EQ(back.GetWidth(), 4);
    EXPECT_EQ(back.GetHeight(), 2);
    ASSERT_EQ(back.GetImages()->Count(), 1);
    EXPECT_EQ(back.GetImages()->GetImage(0)->GetBoundsRect(), (TRect{3, 1, 4, 2}));
}

// Only the first frame makes the screen larger on reading, as decoders show it; a later
// frame past the screen keeps its place and pixels, the screen stays as the file names it and
// the frame is cut by it when drawn.
TEST(GIFLayout, ALaterFramePastTheScreenLeavesTheScreenAsItIs) {
    Bytes b = GifHeader(4, 4, {0xFF0000, 0x0000FF});
    for (int left : {0, 2}) {
        TCodeWriter cw;
        for (int i = 0; i < 16; ++i) {
            cw.Put(4, 3);
            cw.Put(left ? 1 : 0, 3);
        }
        cw.Put(5, 3);
        Append(b, GifFrame(left, left, 4, 4, 2, cw.Finish()));
    }
    b.push_back(0x3B);
    TGIFImage img;
    TWarnings w(img);
    LoadBytes(img, b);
    EXPECT_EQ(img.GetWidth(), 4);
    EXPECT_EQ(img.GetHeight(), 4);
    EXPECT_TRUE(w.Has(sScreenSizeExceeded));
    ASSERT_EQ(img.GetImages()->Count(), 2);
    EXPECT_EQ(img.GetImages()->GetImage(1)->GetBoundsRect(), (TRect{2, 2, 6, 6}));
    EXPECT_EQ(img.GetImages()->GetImage(1)->GetPixel(3, 3), 1);
    TBitmap paper;
    paper.SetPixelFormat(pf24bit);
    paper.SetSize(8, 8);
    img.SetDrawOptions({goAnimate});
    ASSERT_NO_THROW(img.Draw(paper.GetCanvas(), TRect{0, 0, 8, 8}));
    EXPECT_EQ(paper.GetCanvas()->GetPixel(1, 1) & 0xFFFFFF, TColor(RGB(255, 0, 0)));
    EXPECT_EQ(paper.GetCanvas()->GetPixel(6, 6) & 0xFFFFFF, TColor(RGB(0, 0, 255)));
    // The screen's size can be set again, and one side changed, with that frame still past the
    // other side; a side that would cut a frame is refused.
    EXPECT_NO_THROW(img.SetWidth(4));
    EXPECT_NO_THROW(img.SetHeight(6));
    EXPECT_EQ(img.GetHeight(), 6);
    EXPECT_THROW(img.SetWidth(5), GIFException);
    EXPECT_EQ(img.GetWidth(), 4);
}

TEST(GIFLayout, PixelsOutsideTheTableAreRefusedBeforeAnythingIsWritten) {
    auto img = OneFrame(2, 1, 2);
    img->GetImages()->GetImage(0)->GetData()[1] = 7;
    TMemoryStream ms;
    EXPECT_THROW(img->SaveToStream(&ms), GIFException);
    EXPECT_EQ(ms.GetSize(), 0);
}

TEST(GIFLayout, SavingWithoutFramesIsAnUnsupportedVersion) {
    TGIFImage img;
    TMemoryStream ms;
    EXPECT_THROW(img.SaveToStream(&ms), GIFException);
}

TEST(GIFLayout, DescriptorIsOnlyReadAtAnImageSeparator) {
    Bytes b = GifHeader(1, 1, {0, 0xFFFFFF});
    Append(b, {0x21, 0xFE, 1, 'c', 0});
    Append(b, {0x77, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    TGIFImage img;
    TWarnings w(img);
    LoadBytes(img, b);
    ASSERT_EQ(img.GetImages()->Count(), 1);
    EXPECT_TRUE(img.GetImages()->GetImage(0)->GetEmpty());
    EXPECT_TRUE(w.Has(sBadExtensionLabel));
}

}  // namespace
