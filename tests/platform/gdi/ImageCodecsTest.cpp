// Picture codecs: layouts built from the documented fields, round trips, and truncated,
// oversized and corrupt input.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/gdi/ImageCodecs.h"
#include "platform/rtl/Exceptions.h"

using namespace tarvex;

namespace {

using TBytes = std::vector<uint8_t>;

// Both helpers append the low byte first, the byte order of BMP and ICO fields: P16(v, 0x4D42)
// gives 0x42, 0x4D, the letters "BM". A negative number must come in through an unsigned cast,
// which keeps its two's complement bits.
void P16(TBytes& v, uint16_t x) { v.push_back(uint8_t(x)); v.push_back(uint8_t(x >> 8)); }
void P32(TBytes& v, uint32_t x) { for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i))); }

// A BMP file from its fields; Bits already laid out (bottom-up unless Height < 0).
TBytes Bmp(int W, int H, int Bpp, uint32_t Compression, const std::vector<uint32_t>& Palette, const TBytes& Bits,
           uint32_t ClrUsed = 0) {
    TBytes v;
    // The pixels start after the 14-byte file header, the 40-byte info header and 4 bytes per
    // colour, so three colours put them at 14 + 40 + 12 = 66. Bits is appended as given, so the
    // caller supplies the row padding.
    uint32_t off = 14 + 40 + uint32_t(Palette.size()) * 4;
    P16(v, 0x4D42);
    P32(v, off + uint32_t(Bits.size()));
    P32(v, 0);
    P32(v, off);
    P32(v, 40);
    P32(v, uint32_t(W));
    P32(v, uint32_t(H));
    P16(v, 1);
    P16(v, uint16_t(Bpp));
    P32(v, Compression);
    P32(v, uint32_t(Bits.size()));
    P32(v, 0);
    P32(v, 0);
    P32(v, ClrUsed);
    P32(v, 0);
    for (uint32_t c : Palette) P32(v, c);  // 0x00RRGGBB is B, G, R, 0 in the file
    v.insert(v.end(), Bits.begin(), Bits.end());
    return v;
}

// The colour of a DIB pixel (top-down coordinates) as 0xRRGGBB.
uint32_t Px(const TDib& D, int X, int Y) {
    // Rows are stored bottom-up, so Y = 0 is the last one in Bits: with a height of 3 it is row 2.
    const uint8_t* row = D.Bits.data() + size_t(D.Height() - 1 - Y) * size_t(D.Stride());
    auto pal = [&](int i) {
        // A pixel index past the colour table makes at() throw, which fails the test instead of
        // reading beyond the table.
        const RGBQUAD& q = D.Colors.at(size_t(i));
        return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
    };
    switch (D.Header.biBitCount) {
        // The leftmost pixel sits in the highest bit. In 0xA5 (10100101) X = 0 shifts by 7 and
        // gives 1, X = 1 shifts by 6 and gives 0.
        case 1: return pal((row[X / 8] >> (7 - X % 8)) & 1);
        // An even X is the high nibble, an odd X the low one: 0x3C holds index 3, then 12.
        case 4: return pal((row[X / 2] >> (X % 2 ? 0 : 4)) & 15);
        case 8: return pal(row[X]);
        case 24: return (uint32_t(row[3 * X + 2]) << 16) | (uint32_t(row[3 * X + 1]) << 8) | row[3 * X];
        // What is left is read as four bytes per pixel, so a 16-bit DIB must not be passed in; the
        // round-trip test compares that depth through the raw Bits.
        default: return (uint32_t(row[4 * X + 2]) << 16) | (uint32_t(row[4 * X + 1]) << 8) | row[4 * X];
    }
}

// Every proper prefix fails cleanly; byte damage either decodes or fails cleanly.
void Torture(const TBytes& Good, const std::function<void(const uint8_t*, size_t)>& Decode, size_t MinPrefixes = 0) {
    // Prefixes shorter than MinPrefixes are not tried; the damage loop further down starts at byte
    // 0 whatever its value.
    for (size_t n = MinPrefixes; n < Good.size(); ++n) {
        // The prefix is copied to a vector of its own, so the rest of the good file does not lie
        // behind the cut where an overrun would read plausible data.
        TBytes cut(Good.begin(), Good.begin() + long(n));
        EXPECT_THROW(Decode(cut.data(), cut.size()), EInvalidGraphic) << "prefix " << n;
    }
    for (size_t i = 0; i < Good.size(); ++i)
        for (uint8_t v : {uint8_t(0x00), uint8_t(0xFF), uint8_t(Good[i] ^ 0x5A)}) {
            // The exclusive-or with 0x5A differs from the original byte in each case, while 0x00
            // or 0xFF may equal it and leave the file intact. That is one reason a successful
            // decode is accepted here.
            TBytes bad = Good;
            bad[i] = v;
            // Only EInvalidGraphic is swallowed. Another exception type escapes and fails the
            // test, so decoders must turn their internal errors into this one.
            try {
                Decode(bad.data(), bad.size());
            } catch (const EInvalidGraphic&) {
            }
        }
}

}  // namespace

TEST(BmpCodec, ReadsEachDepthFromTheDocumentedLayout) {
    // 2 x 2, bottom row first; rows padded to 4 bytes.
    TDib d24 = DecodeBmp(Bmp(2, 2, 24, BI_RGB, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}).data(), 70);
    // The first three file bytes 0, 0, 255 are B, G, R of the bottom left pixel, hence red at (0,
    // 1) in top-down coordinates.
    EXPECT_EQ(Px(d24, 0, 1), 0xFF0000u);
    EXPECT_EQ(Px(d24, 1, 1), 0x00FF00u);
    EXPECT_EQ(Px(d24, 0, 0), 0x0000FFu);
    EXPECT_EQ(Px(d24, 1, 0), 0xFFFFFFu);

    // Three indices and one padding byte make the row. The colour count of 3 has to be in the
    // header, because 0 stands for the full 256 entries at this depth.
    TBytes b8 = Bmp(3, 1, 8, BI_RGB, {0x000000, 0x112233, 0xABCDEF}, {2, 1, 0, 0}, 3);
    TDib d8 = DecodeBmp(b8.data(), b8.size());
    EXPECT_EQ(d8.Colors.size(), 3u);
    EXPECT_EQ(Px(d8, 0, 0), 0xABCDEFu);
    EXPECT_EQ(Px(d8, 1, 0), 0x112233u);

    // Nine pixels need a second byte: the ninth is the top bit of 0x80, and two more bytes pad the
    // row to four.
    TBytes b1 = Bmp(9, 1, 1, BI_RGB, {0x000000, 0xFFFFFF}, {0xA5, 0x80, 0, 0});
    TDib d1 = DecodeBmp(b1.data(), b1.size());
    EXPECT_EQ(Px(d1, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(Px(d1, 1, 0), 0u);
    EXPECT_EQ(Px(d1, 8, 0), 0xFFFFFFu);

    std::vector<uint32_t> pal16(16, 0);
    pal16[3] = 0x030303;
    pal16[12] = 0xC0C0C0;
    TBytes b4 = Bmp(3, 1, 4, BI_RGB, pal16, {0x3C, 0x30, 0, 0});
    TDib d4 = DecodeBmp(b4.data(), b4.size());
    EXPECT_EQ(Px(d4, 0, 0), 0x030303u);
    EXPECT_EQ(Px(d4, 1, 0), 0xC0C0C0u);
    EXPECT_EQ(Px(d4, 2, 0), 0x030303u);

    // Top-down rows come back bottom-up.
    TBytes td = Bmp(1, -2, 32, BI_RGB, {}, {1, 2, 3, 0, 4, 5, 6, 0});
    TDib dtd = DecodeBmp(td.data(), td.size());
    // The stored height of -2 comes back as 2, so callers need not handle the sign; the first row
    // of the file is now the last one in Bits.
    EXPECT_EQ(dtd.Height(), 2);
    EXPECT_EQ(Px(dtd, 0, 0), 0x030201u);
    EXPECT_EQ(Px(dtd, 0, 1), 0x060504u);
}

TEST(BmpCodec, RunLengthEncodings) {
    // RLE8, 4 x 3: a run, an absolute run, a delta, and end of bitmap.
    TBytes rle8{3, 1,  0, 0,                 // bottom row: 1 1 1, end of line
                0, 3, 2, 2, 1, 0,  0, 0,     // middle row: absolute 2 2 1 (padded), end of line
                0, 2, 1, 0,                  // delta one to the right
                2, 1, 0, 1};                 // 1 1, end of bitmap
    TBytes f8 = Bmp(4, 3, 8, BI_RLE8, {0x000000, 0xFF0000, 0x00FF00}, rle8, 3);
    TDib d8 = DecodeBmp(f8.data(), f8.size());
    // The result holds plain unpacked rows, so its header must no longer claim run lengths.
    EXPECT_EQ(d8.Header.biCompression, uint32_t(BI_RGB));
    EXPECT_EQ(Px(d8, 0, 2), 0xFF0000u);
    // Pixels that no run reaches take index 0: the end of the bottom row here, and below the one
    // the delta skips at (0, 0) and the one after the last run at (3, 0).
    EXPECT_EQ(Px(d8, 3, 2), 0u);
    EXPECT_EQ(Px(d8, 0, 1), 0x00FF00u);
    EXPECT_EQ(Px(d8, 2, 1), 0xFF0000u);
    EXPECT_EQ(Px(d8, 0, 0), 0u);
    EXPECT_EQ(Px(d8, 1, 0), 0xFF0000u);
    EXPECT_EQ(Px(d8, 2, 0), 0xFF0000u);
    EXPECT_EQ(Px(d8, 3, 0), 0u);
    // RLE4: a run alternates its two nibbles.
    std::vector<uint32_t> pal(16, 0);
    pal[1] = 0x111111;
    pal[2] = 0x222222;
    // Five pixels from the byte 0x12 read 1, 2, 1, 2, 1, so the odd count ends on the high nibble.
    TBytes f4 = Bmp(5, 1, 4, BI_RLE4, pal, {5, 0x12, 0, 1}, 16);
    TDib d4 = DecodeBmp(f4.data(), f4.size());
    EXPECT_EQ(Px(d4, 0, 0), 0x111111u);
    EXPECT_EQ(Px(d4, 1, 0), 0x222222u);
    EXPECT_EQ(Px(d4, 4, 0), 0x111111u);
}

TEST(BmpCodec, RoundTripsEveryDepth) {
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        TDib d;
        d.Header.biSize = 40;
        d.Header.biWidth = 13;
        d.Header.biHeight = 7;
        d.Header.biPlanes = 1;
        d.Header.biBitCount = uint16_t(bpp);
        if (bpp <= 8)
            for (int i = 0; i < (1 << bpp); ++i) d.Colors.push_back({uint8_t(i * 7), uint8_t(i * 3), uint8_t(255 - i), 0});
        // A width of 13 leaves padding in the rows of all these depths but 32 bits: 13 bytes
        // become 16 at 8 bits, 39 become 40 at 24.
        d.Bits.resize(size_t(d.Stride()) * 7);
        // The pattern fills the padding too, and Bits is compared whole, so encoder and decoder
        // must carry padding bytes through unchanged.
        for (size_t i = 0; i < d.Bits.size(); ++i) d.Bits[i] = uint8_t(i * 37 + 11);
        TBytes file = EncodeBmp(d);
        size_t used = 0;
        TDib back = DecodeBmp(file.data(), file.size(), &used);
        // The decoder reports how many bytes it consumed, which for a file with nothing after the
        // picture is its full length.
        EXPECT_EQ(used, file.size());
        EXPECT_EQ(back.Header.biBitCount, bpp);
        EXPECT_EQ(back.Width(), 13);
        EXPECT_EQ(back.Height(), 7);
        EXPECT_EQ(back.Colors.size(), d.Colors.size());
        EXPECT_EQ(back.Bits, d.Bits) << bpp;
        EXPECT_EQ(EncodeBmp(back), file);
        // The header fields as written.
        uint32_t off;
        // The pixel offset is the 32-bit field at byte 10, and the depth sits at 28, 14 bytes into
        // the info header. With 256 colours the offset is 14 + 40 + 1024 = 1078.
        std::memcpy(&off, &file[10], 4);
        EXPECT_EQ(off, 14 + 40 + d.Colors.size() * 4);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[28], bpp);
    }
}

TEST(BmpCodec, TruncatedCorruptAndOversizedDataRaise) {
    // The last byte is only row padding, yet the prefix without it must raise as well: rows count
    // as complete with their padding.
    TBytes good = Bmp(3, 2, 8, BI_RGB, {0, 0xFFFFFF}, {0, 1, 0, 0, 1, 0, 1, 0}, 2);
    Torture(good, [](const uint8_t* p, size_t n) { DecodeBmp(p, n); });
    TBytes rle = Bmp(4, 3, 8, BI_RLE8, {0, 0xFFFFFF}, {3, 1, 0, 0, 0, 3, 1, 1, 1, 0, 0, 1}, 2);
    // The prefixes start at 63 bytes: both headers, two colours and the first byte of run data.
    Torture(rle, [](const uint8_t* p, size_t n) { DecodeBmp(p, n); }, 14 + 40 + 8 + 1);
    // Huge dimensions with a few bytes of data.
    TBytes huge = Bmp(60000, 60000, 24, BI_RGB, {}, {1, 2, 3, 4});
    EXPECT_THROW(DecodeBmp(huge.data(), huge.size()), EInvalidGraphic);
    // An end of bitmap straight away is valid run data for a picture of any size, so the length of
    // the data cannot expose this one; the dimensions themselves must be refused.
    TBytes hugeRle = Bmp(60000, 60000, 8, BI_RLE8, {0, 0}, {0, 1}, 2);
    EXPECT_THROW(DecodeBmp(hugeRle.data(), hugeRle.size()), EInvalidGraphic);
    TBytes badDepth = Bmp(1, 1, 7, BI_RGB, {}, {0, 0, 0, 0});
    EXPECT_THROW(DecodeBmp(badDepth.data(), badDepth.size()), EInvalidGraphic);
    EXPECT_THROW(DecodeBmp(nullptr, 0), EInvalidGraphic);
}

namespace {

// Builds rows top-down in B, G, R order. The quarters are red, magenta, black and blue, so a
// flipped picture or swapped channels show up at the corners.
TBytes SampleJpeg(int W, int H) {
    std::vector<uint8_t> rows(size_t(W) * size_t(H) * 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = &rows[(size_t(y) * size_t(W) + size_t(x)) * 3];
            p[0] = x < W / 2 ? 0 : 255;  // blue right half
            p[1] = 0;
            p[2] = y < H / 2 ? 255 : 0;  // red top half
        }
    return EncodeJpeg(W, H, rows, 95, false);
}

}  // namespace

TEST(JpegCodec, DecodesWhatItEncodes) {
    TBytes j = SampleJpeg(32, 16);
    ASSERT_TRUE(IsJpegData(j.data(), j.size()));
    TDib d = DecodeJpeg(j.data(), j.size());
    EXPECT_EQ(d.Width(), 32);
    EXPECT_EQ(d.Height(), 16);
    EXPECT_EQ(d.Header.biBitCount, 24);
    // JPEG is lossy, so the samples lie well away from the colour edges at x = 16 and y = 8 and
    // are held to thresholds instead of exact values.
    uint32_t tl = Px(d, 2, 2), br = Px(d, 29, 13);
    EXPECT_GT(tl >> 16, 200u);         // red
    EXPECT_LT(tl & 0xFF, 60u);
    EXPECT_GT(br & 0xFF, 200u);        // blue
    EXPECT_LT(br >> 16, 60u);
}

TEST(JpegCodec, TruncatedAndCorruptDataRaiseWithoutEndingTheProcess) {
    TBytes j = SampleJpeg(16, 16);
    // A prefix one byte short must raise too, so a partly filled picture does not count as a
    // result.
    Torture(j, [](const uint8_t* p, size_t n) { DecodeJpeg(p, n); });
    // A header that claims a giant image.
    TBytes big = SampleJpeg(8, 8);
    for (size_t i = 0; i + 8 < big.size(); ++i)
        if (big[i] == 0xFF && big[i + 1] == 0xC0) {  // SOF0: height and width at +5 and +7
            // Both sizes are big-endian and become 0xFFF0 = 65520. Were no such marker found, the
            // file would stay valid and the expectation below would fail.
            big[i + 5] = 0xFF; big[i + 6] = 0xF0; big[i + 7] = 0xFF; big[i + 8] = 0xF0;
            break;
        }
    EXPECT_THROW(DecodeJpeg(big.data(), big.size()), EInvalidGraphic);
}

TEST(PngCodec, RoundTripIsExactWithAndWithoutAlpha) {
    for (bool alpha : {false, true}) {
        TArgbImage img;
        img.Width = 5;
        img.Height = 3;
        img.HasAlpha = alpha;
        // Alpha runs from 0 to 238 in steps of 17, and pixel 1 is 0x11010203. Its faint colour
        // must return exactly, which rules out storing colours multiplied by alpha.
        for (int i = 0; i < 15; ++i) img.Pixels.push_back((alpha ? uint32_t(i * 17) << 24 : 0xFF000000u) | uint32_t(i * 0x010203));
        TBytes png = EncodePng(img);
        TArgbImage back = DecodePng(png.data(), png.size());
        EXPECT_EQ(back.Width, 5);
        EXPECT_EQ(back.Height, 3);
        EXPECT_EQ(back.HasAlpha, alpha);
        EXPECT_EQ(back.Pixels, img.Pixels);
    }
}

TEST(PngCodec, TruncatedCorruptAndOversizedDataRaise) {
    TArgbImage img;
    img.Width = img.Height = 4;
    img.Pixels.assign(16, 0xFF336699);
    TBytes png = EncodePng(img);
    Torture(png, [](const uint8_t* p, size_t n) { DecodePng(p, n); });
    // IHDR claiming 50000 x 50000 (the CRC is checked after the size, so fix it too).
    TBytes big = png;
    // PNG numbers are big-endian: 0xC350 is 50000. The width starts at byte 16, after the 8-byte
    // signature and the chunk's length and type.
    big[16] = 0; big[17] = 0; big[18] = 0xC3; big[19] = 0x50;
    big[20] = 0; big[21] = 0; big[22] = 0xC3; big[23] = 0x50;
    EXPECT_THROW(DecodePng(big.data(), big.size()), EInvalidGraphic);
}

namespace {

// An icon file with a 4-bit 16x16 image and a 32-bit 2x2 image with an alpha channel.
TBytes SampleIco() {
    TBytes small;  // 2x2, 32 bits: DIB header (height doubled), pixels, AND mask
    P32(small, 40); P32(small, 2); P32(small, 4); P16(small, 1); P16(small, 32); P32(small, 0);
    P32(small, 0); P32(small, 0); P32(small, 0); P32(small, 0); P32(small, 0);
    // Written low byte first, 0xAARRGGBB lands as B, G, R, A.
    for (uint32_t px : {0x80FF0000u, 0xFF00FF00u, 0x00000000u, 0xFF0000FFu}) P32(small, px);
    for (int i = 0; i < 8; ++i) small.push_back(0);
    TBytes big;  // 16x16, 4 bits, everything index 1 (green), mask clear except the first column
    P32(big, 40); P32(big, 16); P32(big, 32); P16(big, 1); P16(big, 4); P32(big, 0);
    P32(big, 0); P32(big, 0); P32(big, 0); P32(big, 16); P32(big, 0);
    for (int i = 0; i < 16; ++i) P32(big, i == 1 ? 0x00FF00 : 0);
    for (int i = 0; i < 16 * 8; ++i) big.push_back(0x11);
    // A mask row of 16 bits is padded to four bytes; the top bit of 0x80 masks column 0.
    for (int y = 0; y < 16; ++y) { big.push_back(0x80); big.push_back(0); big.push_back(0); big.push_back(0); }
    TBytes v;
    P16(v, 0); P16(v, 1); P16(v, 2);
    // Image data follows the 6-byte header and two 16-byte entries: the small image, 64 bytes
    // long, at 38 and the big one at 102.
    uint32_t off = 6 + 32;
    // The small image goes first and has the greater depth, so a decoder that took the first entry
    // or the deepest one would fail the test.
    for (auto* img : {&small, &big}) {
        bool isBig = img == &big;
        v.push_back(isBig ? 16 : 2); v.push_back(isBig ? 16 : 2); v.push_back(isBig ? 16 : 0); v.push_back(0);
        P16(v, 1); P16(v, isBig ? 4 : 32); P32(v, uint32_t(img->size())); P32(v, off);
        off += uint32_t(img->size());
    }
    v.insert(v.end(), small.begin(), small.end());
    v.insert(v.end(), big.begin(), big.end());
    return v;
}

}  // namespace

TEST(IcoCodec, PicksTheLargestImageAndHonoursItsMask) {
    TBytes ico = SampleIco();
    ASSERT_TRUE(IsIcoData(ico.data(), ico.size()));
    TArgbImage img = DecodeIco(ico.data(), ico.size());
    EXPECT_EQ(img.Width, 16);
    EXPECT_EQ(img.Height, 16);
    // A 4-bit image has no alpha of its own, so opaque green here comes from the clear mask bit.
    EXPECT_EQ(img.Pixels[1], 0xFF00FF00u);
    EXPECT_EQ(img.Pixels[0] >> 24, 0u);  // masked out
    // The chosen image is last in the file, so a cut anywhere damages it or something before it.
    Torture(ico, [](const uint8_t* p, size_t n) { DecodeIco(p, n); });
}

TEST(Signatures, RecogniseEachFormat) {
    TBytes bmp = Bmp(1, 1, 24, BI_RGB, {}, {0, 0, 0, 0});
    TBytes jpg = SampleJpeg(8, 8);
    EXPECT_TRUE(IsBmpData(bmp.data(), bmp.size()));
    EXPECT_FALSE(IsJpegData(bmp.data(), bmp.size()));
    EXPECT_TRUE(IsJpegData(jpg.data(), jpg.size()));
    const uint8_t gif[] = "GIF89a\x01\x00\x01\x00";
    EXPECT_TRUE(IsGifData(gif, sizeof gif));
    EXPECT_FALSE(IsIcoData(gif, sizeof gif));
}
