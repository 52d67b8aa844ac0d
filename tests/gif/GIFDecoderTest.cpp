// The LZW decoder on code streams made here: no leading clear, a deferred clear, a code
// equal to the next free one, interlaced rows, cut data and codes the table cannot have.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "gif/GIFCoding.h"
#include "gif/GIFFixture.h"
#include "gif/GIFImage.h"
#include "gif/GiflibFixture.h"

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Codes written at the widths a decoder reads them, following its table as it grows.
class TLzwStream {
public:
    // Starting in the reset state without writing a clear code lets a test send data that has no
    // leading clear.
    explicit TLzwStream(int CodeSize) : FCodeSize(CodeSize) { Reset(); }
    void Clear() {
        // The clear code goes out at the width reached so far, because the decoder is still
        // reading at that width. Resetting first would write it too narrow.
        Put(1 << FCodeSize);
        Reset();
    }
    void Code(int C) {
        Put(C);
        if (FFresh) {
            // No entry yet, but a next free code that no longer fits (code size 1: 4 after
            // two-bit codes) widens the codes that follow.
            FFresh = false;
            // Code size 2 starts with 6 as the next free code and three-bit codes, so nothing
            // widens here. Only a start value that already overflows the width does.
            if (FNext >= (1 << FWidth)) ++FWidth;
            return;
        }
        // The decoder adds one entry for each code after the first, and the width grows once the
        // next free code no longer fits. With code size 2, next free going from 7 to 8 moves from
        // three bits to four. At 4096 the table is full: the count stops there and the width stays
        // at 12.
        if (FNext <= 4095 && ++FNext >= (1 << FWidth) && FWidth < 12) ++FWidth;
    }
    void End() { Put((1 << FCodeSize) + 1); }
    Bytes Finish() { return FOut.Finish(); }
    // The number the decoder gives its next entry, or 4096 once the table is full.
    int Next() const { return FNext; }

private:
    void Put(int C) { FOut.Put(C, FWidth); }
    void Reset() {
        FWidth = FCodeSize + 1;
        // The clear code and the end code take the two numbers after the roots, so entries start
        // two above the clear code.
        FNext = (1 << FCodeSize) + 2;
        FFresh = true;
    }
    TCodeWriter FOut;
    int FCodeSize, FWidth = 0, FNext = 0;
    bool FFresh = true;
};

// Pixels compressed with a plain LZW dictionary at the widths TLzwStream follows.
Bytes Compressed(const Bytes& Pixels, int CodeSize) {
    // Each pixel must be below 1 << CodeSize, since it is written as a root code. Pixels 0, 0, 0
    // at code size 1 become clear, 0, 4, end: writing the first 0 records the pair (0, 0) as 4,
    // and the other two pixels then match it.
    TLzwStream s(CodeSize);
    std::map<std::pair<int, int>, int> table;
    s.Clear();
    // -1 means no string is pending, so empty input gives just a clear and an end code.
    int prefix = -1;
    for (uint8_t c : Pixels) {
        if (prefix < 0) {
            prefix = c;
            continue;
        }
        const auto hit = table.find({prefix, c});
        if (hit != table.end()) {
            prefix = hit->second;
            continue;
        }
        s.Code(prefix);
        table[{prefix, c}] = s.Next();   // the entry the decoder makes of this code and the next
        // Both tables are dropped together, before the decoder's can fill up. The pending string
        // becomes the single pixel c just below, a root, so it is still valid after the clear.
        if (s.Next() >= 4094) {
            s.Clear();
            table.clear();
        }
        prefix = c;
    }
    // The string still being matched when the pixels run out has not been written yet.
    if (prefix >= 0) s.Code(prefix);
    s.End();
    return s.Finish();
}

// One W x H frame on a 256-grey screen from the given code size and data.
Bytes OneFrameFile(int W, int H, int CodeSize, const Bytes& Lzw, bool Interlaced = false) {
    Bytes b = GifHeader(W, H, GreyRamp(256));
    Append(b, GifFrame(0, 0, W, H, CodeSize, Lzw, Interlaced));
    b.push_back(0x3B);
    return b;
}

Bytes Pixels(TGIFImage& Img, int Frame = 0) {
    TGIFSubImage* f = Img.GetImages()->GetImage(Frame);
    return Bytes(f->GetData(), f->GetData() + f->GetDataSize());
}

TEST(GIFDecoder, DataWithoutALeadingClearDecodes) {
    TLzwStream s(2);
    s.Code(1);
    s.Code(2);
    s.Code(6);   // 1, 2 from the table
    s.End();
    TGIFImage img;
    LoadBytes(img, OneFrameFile(4, 1, 2, s.Finish()));
    EXPECT_EQ(Pixels(img), (Bytes{1, 2, 1, 2}));
}

// After the 3 the next free code is 6, so 6 stands for the last string plus its own first pixel.
// The three codes give 1 + 2 + 3 = 6 pixels.
TEST(GIFDecoder, CodeEqualToTheNextFreeOneIsTheLastStringAndItsFirstPixel) {
    TLzwStream s(2);
    s.Clear();
    s.Code(3);
    s.Code(6);   // not yet in the table: 3, 3
    s.Code(7);   // again: 3, 3, 3
    s.End();
    TGIFImage img;
    LoadBytes(img, OneFrameFile(6, 1, 2, s.Finish()));
    EXPECT_EQ(Pixels(img), Bytes(6, 3));
}

TEST(GIFDecoder, FullTableGoesOnAtTwelveBitsUntilALaterClear) {
    TLzwStream s(2);
    s.Clear();
    Bytes want;
    int value = 0;
    // Roots only: every code after the first adds an entry, until the table is full.
    while (s.Next() < 4096) {
        s.Code(value);
        want.push_back(uint8_t(value));
        value = (value + 1) % 4;
    }
    // Twelve-bit codes with the full table: roots and an old entry (6 is 0, 1).
    for (int c : {2, 3, 6}) {
        s.Code(c);
        if (c == 6) Append(want, {0, 1});
        else want.push_back(uint8_t(c));
    }
    // This clear is still twelve bits wide. The 1 after it is back at three bits, so a decoder
    // that kept the old width would misread it.
    s.Clear();
    s.Code(1);
    s.Code(1);
    Append(want, {1, 1});
    s.End();
    TGIFImage img;
    // Collecting has to start before the load. A full table is legal, so no message may come.
    TWarnings w(img);
    LoadBytes(img, OneFrameFile(int(want.size()), 1, 2, s.Finish()));
    EXPECT_EQ(Pixels(img), want);
    EXPECT_TRUE(w.Messages.empty());
}

// Heights 1 to 9 cover each way the passes can be empty or short: row 1 needs height 2, row 2
// height 3, row 4 height 5, and row 8, the second row of the first pass, height 9.
TEST(GIFDecoder, InterlacedFramesOfEveryHeightRoundTrip) {
    for (int h = 1; h <= 9; ++h) {
        TGIFImage img;
        for (int i = 0; i < 16; ++i) img.GetColorMap()->Add(TColor(i * 0x101010));
        auto f = std::make_unique<TGIFSubImage>(&img);
        f->SetWidth(3);
        f->SetHeight(h);
        f->SetInterlaced(true);
        // Each pixel holds its row number, so a row put in the wrong place shows up.
        for (int i = 0; i < f->GetDataSize(); ++i) f->GetData()[i] = uint8_t((i / 3) % 16);
        // Copied before the frame is moved into the picture.
        const Bytes want(f->GetData(), f->GetData() + f->GetDataSize());
        img.Add(std::move(f));
        const Bytes data = SaveBytes(img);
        TGIFImage back;
        LoadBytes(back, data);
        EXPECT_TRUE(back.GetImages()->GetImage(0)->GetInterlaced()) << h;
        EXPECT_EQ(Pixels(back), want) << "height " << h;
    }
}

// The round trip above would also pass if encoder and decoder shared the same wrong row order.
// Here the order is fixed by hand.
TEST(GIFDecoder, InterlacedDataComesPassByPass) {
    // Rows 0, 2, 1, 3 of a 1 x 4 frame hold 10, 12, 11, 13.
    TLzwStream s(4);
    s.Clear();
    for (int c : {10, 12, 11, 13}) s.Code(c);
    s.End();
    TGIFImage img;
    LoadBytes(img, OneFrameFile(1, 4, 4, s.Finish(), true));
    EXPECT_EQ(Pixels(img), (Bytes{10, 11, 12, 13}));
}

TEST(GIFDecoder, DataCutInASubBlockKeepsWhatCame) {
    TLzwStream s(8);
    s.Clear();
    // Values run from 1 to 7, so a 0 in the result can only be fill. The last pixel would have
    // been 199 % 7 + 1 = 4.
    for (int i = 0; i < 200; ++i) s.Code(i % 7 + 1);
    s.End();
    Bytes file = OneFrameFile(20, 10, 8, s.Finish());
    // The 202 nine-bit codes take 228 bytes, which fit in one sub-block. The cut therefore leaves
    // a sub-block shorter than its length byte says, with roughly 150 of the 200 pixels present.
    file.resize(file.size() - 60);   // into the data
    TGIFImage img;
    TWarnings w(img);
    LoadBytes(img, file);
    ASSERT_EQ(img.GetImages()->Count(), 1);
    EXPECT_TRUE(w.Has(sOutOfData));
    const Bytes p = Pixels(img);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[6], 7);
    EXPECT_EQ(p.back(), 0);   // never came: the fill
}

// A code equal to the next free one is valid only when there is a previous string to extend. That
// is why 6 is an error right after a clear, and 7 is an error while 6 is the next free code.
TEST(GIFDecoder, CodesTheTableCannotHaveEndTheFrameAndReadingGoesOn) {
    struct TCase {
        const char* Name;
        std::function<void(TLzwStream&)> Codes;
        Bytes Want;
    };
    const std::vector<TCase> cases = {
        {"code above the next free one",
         [](TLzwStream& s) {
             s.Clear();
             s.Code(1);
             s.Code(7);   // next free is 6
         },
         {1, 0, 0, 0}},
        {"a table code right after a clear",
         [](TLzwStream& s) {
             s.Clear();
             s.Code(1);
             s.Clear();
             s.Code(6);
         },
         {1, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        TLzwStream s(2);
        c.Codes(s);
        s.End();
        Bytes file = GifHeader(4, 1, GreyRamp(4));
        Append(file, GifFrame(0, 0, 4, 1, 2, s.Finish()));
        TLzwStream good(2);
        good.Clear();
        good.Code(3);
        good.End();
        // The second frame proves that the rest of the bad frame's data is skipped and reading
        // resumes at the next block.
        Append(file, GifFrame(0, 0, 1, 1, 2, good.Finish()));
        file.push_back(0x3B);
        TGIFImage img;
        TWarnings w(img);
        LoadBytes(img, file);
        // Stops the test here if a frame is missing, since the checks below read frame 1.
        ASSERT_EQ(img.GetImages()->Count(), 2) << c.Name;
        EXPECT_TRUE(w.Has(sInvalidData)) << c.Name;
        EXPECT_EQ(Pixels(img), c.Want) << c.Name;
        EXPECT_EQ(Pixels(img, 1), Bytes{3}) << c.Name;
    }
}

// An explicit end code before the frame is full is not an error: the pixels stay at the fill value
// and no warning is given, unlike data that is cut off.
TEST(GIFDecoder, EndCodeRightAfterAClearEndsTheData) {
    TLzwStream s(2);
    s.Clear();
    s.End();
    TGIFImage img;
    TWarnings w(img);
    LoadBytes(img, OneFrameFile(2, 2, 2, s.Finish()));
    EXPECT_EQ(Pixels(img), Bytes(4, 0));
    EXPECT_TRUE(w.Messages.empty());
}

TEST(GIFDecoder, CodeSizeAboveElevenIsInvalidData) {
    // Code size 11 already starts at twelve bits, the widest an LZW code in a GIF can be, so 12 is
    // the first size with no valid width.
    for (int size : {12, 13, 255}) {
        TGIFImage img;
        try {
            LoadBytes(img, OneFrameFile(1, 1, size, Bytes{0, 0}));
            ADD_FAILURE() << size;
        } catch (const GIFException& E) {
            // 781 is 6 signature bytes, 7 of screen descriptor and 256 * 3 of colour table, so the
            // message points at the start of the frame, not at its code size byte.
            EXPECT_EQ(E.GetMessage(), u"Invalid GIF data (frame 1, at byte 781)") << size;
        }
    }
}

// Code size 0: clear code 1, end code 2, codes one bit wide until the table grows; decoders
// read such frames rather than refuse them.
TEST(GIFDecoder, CodeSizeZeroDecodesAsTheReferenceDecoderDoes) {
    TCodeWriter w;
    // Clear, then pixel 0 in one bit. The next free code 3 needs two bits, so the second 0 has
    // two. It adds entry 3 (0, 0) and makes 4 the next free code, hence three bits for the 3 and
    // the end code. That gives 1 + 1 + 2 = 4 pixels.
    w.Put(1, 1);
    w.Put(0, 1);
    w.Put(0, 2);
    w.Put(3, 3);
    w.Put(2, 3);
    Bytes file = GifHeader(4, 1, {0x102030, 0xFFFFFF});
    Append(file, GifFrame(0, 0, 4, 1, 0, w.Finish()));
    file.push_back(0x3B);
    TPlainPicture reference;
    ASSERT_TRUE(GiflibDecode(file, reference));
    ASSERT_EQ(reference.Frames.size(), 1u);
    TGIFImage img;
    TWarnings warnings(img);
    LoadBytes(img, file);
    EXPECT_EQ(Pixels(img), reference.Frames[0].Pixels);
    // Checked against fixed values too, so the test does not rest on the reference decoder alone.
    EXPECT_EQ(Pixels(img), Bytes(4, 0));
    EXPECT_TRUE(warnings.Messages.empty());
}

// Code sizes 9 to 11 (written by some encoders for 256-colour frames) are decoded: codes
// start one bit wider than the code size, literals are the pixels.
TEST(GIFDecoder, CodeSizesNineToElevenDecode) {
    for (int size : {9, 10, 11}) {
        const int clear = 1 << size, width = size + 1;
        TCodeWriter w;
        w.Put(clear, width);
        w.Put(5, width);
        w.Put(200, width);
        // The first free code, which by now holds 5, 200. So few entries are added that the width
        // stays the same throughout, even at size 11, where it starts at its limit of twelve bits.
        w.Put(clear + 2, width);
        w.Put(clear + 1, width);
        TGIFImage img;
        TWarnings warnings(img);
        ASSERT_NO_THROW(LoadBytes(img, OneFrameFile(4, 1, size, w.Finish()))) << size;
        EXPECT_EQ(Pixels(img), (Bytes{5, 200, 5, 200})) << size;
        EXPECT_TRUE(warnings.Messages.empty()) << size;
    }
}

TEST(GIFDecoder, CodeSizeOneDecodesAsTheReferenceDecoderDoes) {
    struct TCase {
        const char* Name;
        int Width, Height;
        std::function<uint8_t(int X, int Y)> Pixel;
    };
    // A fixed seed keeps the noise the same from run to run.
    std::mt19937 rng(11);
    const std::vector<TCase> cases = {
        {"one pixel", 1, 1, [](int, int) { return uint8_t(1); }},
        {"two pixels", 2, 1, [](int X, int) { return uint8_t(X); }},
        {"checker", 8, 8, [](int X, int Y) { return uint8_t((X + Y) & 1); }},
        {"stripes", 33, 7, [](int X, int) { return uint8_t(X / 5 % 2); }},
        {"noise", 64, 64, [&](int, int) { return uint8_t(rng() & 1); }},
        {"one colour", 100, 50, [](int, int) { return uint8_t(0); }},
    };
    for (const TCase& c : cases) {
        // The pixels are generated once and kept, because the noise case returns new values on
        // each call.
        Bytes want;
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x) want.push_back(c.Pixel(x, y));
        Bytes file = GifHeader(c.Width, c.Height, {0x000000, 0xFFFFFF});
        Append(file, GifFrame(0, 0, c.Width, c.Height, 1, Compressed(want, 1)));
        file.push_back(0x3B);
        TPlainPicture reference;
        ASSERT_TRUE(GiflibDecode(file, reference)) << c.Name;
        ASSERT_EQ(reference.Frames.size(), 1u) << c.Name;
        // If the reference decoder does not give back the input, the fault lies in Compressed or
        // the file built here, not in the decoder under test.
        ASSERT_EQ(reference.Frames[0].Pixels, want) << c.Name << ": the fixture itself";
        TGIFImage img;
        TWarnings w(img);
        LoadBytes(img, file);
        EXPECT_EQ(Pixels(img), reference.Frames[0].Pixels) << c.Name;
        EXPECT_TRUE(w.Messages.empty()) << c.Name;
    }
}

TEST(GIFDecoder, TransparentFramesAreFilledWithTheTransparentIndex) {
    TLzwStream s(2);
    s.Clear();
    s.Code(1);
    s.End();
    Bytes file = GifHeader(3, 1, GreyRamp(4));
    // The graphic control block must come before the frame it applies to. It marks index 2 as
    // transparent, so the two pixels that have no data become 2 instead of 0.
    Append(file, {0x21, 0xF9, 4, 0x01, 0, 0, 2, 0});
    Append(file, GifFrame(0, 0, 3, 1, 2, s.Finish()));
    file.push_back(0x3B);
    TGIFImage img;
    LoadBytes(img, file);
    EXPECT_EQ(Pixels(img), (Bytes{1, 2, 2}));
}

TEST(GIFDecoder, BothEncodersRoundTripRandomRuns) {
    std::mt19937 rng(7);
    for (TGIFCompression c : {gcLZW, gcRLE})
        for (int colours : {2, 4, 16, 256}) {
            TGIFImage img;
            img.SetCompression(c);
            for (int i = 0; i < colours; ++i) img.GetColorMap()->Add(TColor(i));
            auto f = std::make_unique<TGIFSubImage>(&img);
            f->SetWidth(97);
            f->SetHeight(61);
            uint8_t* p = f->GetData();
            for (int i = 0; i < f->GetDataSize();) {
                // Runs of 1 to 300 pixels cross the 97-pixel rows, and the values stay below the
                // colour count so that each index is in the table.
                const int run = 1 + int(rng() % 300), v = int(rng() % uint32_t(colours));
                for (int k = 0; k < run && i < f->GetDataSize(); ++k) p[i++] = uint8_t(v);
            }
            const Bytes want(p, p + f->GetDataSize());
            img.Add(std::move(f));
            TGIFImage back;
            TWarnings w(back);
            LoadBytes(back, SaveBytes(img));
            EXPECT_EQ(Pixels(back), want) << int(c) << " " << colours;
            EXPECT_TRUE(w.Messages.empty());
        }
}

// A stream that refuses one chosen write and takes every other.
class TOneFailingWrite : public TMemoryStream {
public:
    explicit TOneFailingWrite(int FailingCall) : FFailingCall(FailingCall) {}
    Integer Write(const void* Buffer, Integer Count) override {
        // Calls are counted from 0, refused ones included, so -1 refuses none and the object
        // merely counts.
        if (FCalls++ == FFailingCall) return 0;
        return TMemoryStream::Write(Buffer, Count);
    }
    int Calls() const { return FCalls; }

private:
    int FFailingCall;
    int FCalls = 0;
};

TEST(GIFEncoder, AFrameWhoseLastBlockCannotBeWrittenFailsItsSave) {
    // 40 pixels of 4 colours: one short data block, written just before the terminator.
    std::vector<uint8_t> pixels(40);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 4);
    // The first run counts the writes. The same input gives the same sequence again, so calls - 2
    // is the write just before the terminator, which is the data block. The terminator after it
    // would succeed, so the error has to come from the block's own write.
    TOneFailingWrite counting(-1);
    TLZWEncoder().Compress(&counting, 2, 8, 5, false, pixels.data(), 4);
    const int calls = counting.Calls();
    ASSERT_GE(calls, 3);   // code size, the block, the terminator
    TOneFailingWrite failing(calls - 2);
    EXPECT_THROW(TLZWEncoder().Compress(&failing, 2, 8, 5, false, pixels.data(), 4), EWriteError);
}

TEST(GIFDecoder, RunCodeCostAndIntegerSqrt) {
    EXPECT_EQ(TRLEEncoder::IntegerSqrt(0), 0);
    EXPECT_EQ(TRLEEncoder::IntegerSqrt(1), 1);
    // The root is rounded down.
    EXPECT_EQ(TRLEEncoder::IntegerSqrt(15), 3);
    EXPECT_EQ(TRLEEncoder::IntegerSqrt(16), 4);
    EXPECT_EQ(TRLEEncoder::IntegerSqrt(1000000), 1000);
    // Runs of 1, 2, 3 ... cost one code each: 10 pixels in 4 codes.
    EXPECT_EQ(TRLEEncoder::RunCodeCost(10, 100), 4);
    // 1 + 2 + 3 + 4 covers only 10 pixels, so the eleventh needs a fifth code. Likewise 6 = 1 + 2
    // + 3 takes three codes and 7 takes a fourth.
    EXPECT_EQ(TRLEEncoder::RunCodeCost(11, 100), 5);
    EXPECT_EQ(TRLEEncoder::RunCodeCost(6, 3), 3);
    EXPECT_EQ(TRLEEncoder::RunCodeCost(7, 3), 4);
}

}  // namespace
