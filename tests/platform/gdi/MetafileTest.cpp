// Metafiles: a metafile DC records, the header is byte-exact, playback draws what was
// recorded at any scale, bad bytes are refused, and Windows metafiles convert both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/Metafile.h"

namespace tarvex {
namespace {

using test::kBlack;
using test::kBlue;
using test::kRed;
using test::kWhite;
using test::TCanvasDC;

// M played over the whole of C.
void PlayOver(TCanvasDC& C, HENHMETAFILE M) {
    const RECT all{0, 0, C.Width(), C.Height()};
    PlayEnhMetaFile(C.DC, M, &all);
}

// 100 x 80 screen pixels as a frame in hundredths of a millimetre.
RECT FrameOf(int W, int H) {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    RECT f{0, 0, W * GetDeviceCaps(dc, HORZSIZE) * 100 / GetDeviceCaps(dc, HORZRES),
           H * GetDeviceCaps(dc, VERTSIZE) * 100 / GetDeviceCaps(dc, VERTRES)};
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    return f;
}

void RedBlock(HDC DC) {
    HBRUSH red = CreateSolidBrush(kRed);
    RECT block{10, 10, 30, 20};
    FillRect(DC, &block, red);
    DeleteObject(red);
}

// A red block, a blue cosmetic line, a thick black pen's line and some text.
HENHMETAFILE Sample(const WCHAR* Description = nullptr) {
    RECT frame = FrameOf(100, 80);
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, Description);
    RedBlock(dc);
    HPEN blue = CreatePen(PS_SOLID, 1, kBlue);
    HGDIOBJ old = SelectObject(dc, blue);
    MoveToEx(dc, 0, 40, nullptr);
    LineTo(dc, 100, 40);
    HPEN thick = CreatePen(PS_SOLID, 4, kBlack);
    SelectObject(dc, thick);
    MoveToEx(dc, 50, 50, nullptr);
    LineTo(dc, 50, 70);
    SelectObject(dc, old);
    DeleteObject(blue);
    DeleteObject(thick);
    return CloseEnhMetaFile(dc);
}

std::vector<uint8_t> BitsOf(HENHMETAFILE H) {
    std::vector<uint8_t> b(GetEnhMetaFileBits(H, 0, nullptr));
    GetEnhMetaFileBits(H, UINT(b.size()), b.data());
    return b;
}

uint32_t U32(const std::vector<uint8_t>& B, size_t At) {
    uint32_t v;
    std::memcpy(&v, B.data() + At, 4);
    return v;
}

TEST(Metafile, HeaderIsBuiltFromItsFields) {
    HENHMETAFILE mf = Sample(u"Tarvex\0Sheet\0");
    std::vector<uint8_t> b = BitsOf(mf);
    RECT frame = FrameOf(100, 80);
    // The header as the format lays it out, field by field.
    std::vector<uint8_t> want;
    auto put = [&](uint32_t v) { want.insert(want.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    const std::u16string desc(u"Tarvex\0Sheet\0\0", 14);
    put(1);                                     // EMR_HEADER
    put(108 + 28);                              // header and description (26 bytes, padded)
    put(0); put(10); put(100); put(70);         // bounds: block, line and pen, inclusive
    put(uint32_t(frame.Left)); put(uint32_t(frame.Top)); put(uint32_t(frame.Right)); put(uint32_t(frame.Bottom));
    put(0x464D4520);
    put(0x10000);
    put(uint32_t(b.size()));
    put(U32(b, 52));                            // records, checked below
    put(U32(b, 56));                            // handles and reserved, checked below
    put(14);
    put(108);
    put(0);
    put(1920); put(1080);
    put(508); put(286);
    put(0); put(0); put(0);
    put(508000); put(286000);
    ASSERT_GE(b.size(), want.size());
    for (size_t i = 0; i < 108; i += 4) EXPECT_EQ(U32(b, i), U32(want, i)) << "at byte " << i;
    EXPECT_EQ(std::memcmp(b.data() + 108, desc.data(), 28), 0);
    ENHMETAHEADER h{};
    EXPECT_EQ(GetEnhMetaFileHeader(mf, sizeof h, &h), 108u);
    EXPECT_EQ(h.nHandles, 3);  // slot 0 and the two pens (the brush's slot is used again)
    // Records: header, the brush and its select around the fill, the fill, the brush's
    // delete, select back, pen, select, move, line, pen, select, move, line, select back,
    // two deletes, EOF.
    size_t n = 0;
    uint32_t last = 0;
    for (size_t at = U32(b, 4); at < b.size(); at += U32(b, at + 4)) {
        ++n;
        last = U32(b, at);
    }
    EXPECT_EQ(h.nRecords, n + 1);
    EXPECT_EQ(last, 14u);  // EMR_EOF
    WCHAR d[32] = {};
    EXPECT_EQ(GetEnhMetaFileDescriptionW(mf, 32, d), 14u);
    EXPECT_EQ(std::u16string(d, 14), desc);
    DeleteEnhMetaFile(mf);
}

TEST(Metafile, PlaysBackAsDrawnAtItsOwnSize) {
    HENHMETAFILE mf = Sample();
    TCanvasDC direct(100, 80), played(100, 80);
    RECT all{0, 0, 100, 80};
    ASSERT_TRUE(PlayEnhMetaFile(played.DC, mf, &all));
    // The same calls made directly.
    HBRUSH red = CreateSolidBrush(kRed);
    RECT block{10, 10, 30, 20};
    FillRect(direct.DC, &block, red);
    DeleteObject(red);
    HPEN blue = CreatePen(PS_SOLID, 1, kBlue), thick = CreatePen(PS_SOLID, 4, kBlack);
    HGDIOBJ old = SelectObject(direct.DC, blue);
    MoveToEx(direct.DC, 0, 40, nullptr);
    LineTo(direct.DC, 100, 40);
    SelectObject(direct.DC, thick);
    MoveToEx(direct.DC, 50, 50, nullptr);
    LineTo(direct.DC, 50, 70);
    SelectObject(direct.DC, old);
    DeleteObject(blue);
    DeleteObject(thick);
    EXPECT_EQ(played.Snapshot(), direct.Snapshot());
    DeleteEnhMetaFile(mf);
}

TEST(Metafile, ScaledPlaybackKeepsCosmeticPensThin) {
    HENHMETAFILE mf = Sample();
    TCanvasDC c(300, 240);
    PlayOver(c, mf);
    // The block scales by three: 30..90 across, 30..60 down.
    EXPECT_EQ(c.At(30, 30), kRed);
    EXPECT_EQ(c.At(89, 59), kRed);
    EXPECT_EQ(c.At(90, 45), kWhite);
    EXPECT_EQ(c.At(29, 45), kWhite);
    // The cosmetic line stays one pixel high at y = 120.
    EXPECT_EQ(c.At(200, 120), kBlue);
    EXPECT_EQ(c.At(200, 119), kWhite);
    EXPECT_EQ(c.At(200, 121), kWhite);
    // The 4-pixel pen becomes 12 pixels wide around x = 150.
    EXPECT_EQ(c.Count(kBlack, {130, 180, 170, 181}), 12);
    DeleteEnhMetaFile(mf);
}

TEST(Metafile, TextIsLaidOutAgainAtTheScaledFont) {
    RECT frame = FrameOf(200, 40);
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    LOGFONTW lf{};
    lf.lfHeight = -12;
    std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT f = CreateFontIndirectW(&lf);
    SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SIZE small{};
    GetTextExtentPoint32W(dc, u"Ledger total", 12, &small);
    TextOutW(dc, 4, 4, u"Ledger total", 12);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    TCanvasDC c(800, 160);
    PlayOver(c, mf);
    // At four times the size the ink reaches about four times as far.
    int right = 0;
    for (int x = 0; x < 800; ++x)
        for (int y = 0; y < 160; ++y)
            if (c.At(x, y) != kWhite) right = x;
    EXPECT_GT(right, 16 + 4 * small.cx - 24);
    EXPECT_LT(right, 16 + 4 * small.cx + 8);
    DeleteEnhMetaFile(mf);
}

TEST(Metafile, ClipsOfTheRecordingStayInsideTheTargetsClip) {
    RECT frame = FrameOf(40, 40);
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    IntersectClipRect(dc, 10, 0, 40, 40);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT all40{0, 0, 40, 40};
    FillRect(dc, &all40, red);
    SelectClipRgn(dc, nullptr);  // back to the whole picture
    RECT strip{0, 0, 40, 5};
    FillRect(dc, &strip, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DeleteObject(red);
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    TCanvasDC c(40, 40);
    IntersectClipRect(c.DC, 0, 0, 30, 40);
    PlayEnhMetaFile(c.DC, mf, &all40);
    // The target's clip is as it was afterwards.
    RECT box{};
    GetClipBox(c.DC, &box);
    EXPECT_EQ(box, (RECT{0, 0, 30, 40}));
    SelectClipRgn(c.DC, nullptr);
    EXPECT_EQ(c.At(5, 20), kWhite);   // clipped by the recording
    EXPECT_EQ(c.At(15, 20), kRed);
    EXPECT_EQ(c.At(35, 20), kWhite);  // clipped by the target
    EXPECT_EQ(c.At(2, 2), kBlack);    // the recording's clip was removed, the target's kept
    EXPECT_EQ(c.At(35, 2), kWhite);
    DeleteEnhMetaFile(mf);
}

TEST(Metafile, TransparentCopiesAndPixelsRecord) {
    // A 4 x 4 blue picture whose mask keeps its left half only.
    TCanvasDC src(4, 4);
    src.Clear(kBlue);
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ om = SelectObject(mdc, mask);
    PatBlt(mdc, 0, 0, 4, 4, BLACKNESS);
    PatBlt(mdc, 2, 0, 2, 4, WHITENESS);
    SelectObject(mdc, om);
    DeleteDC(mdc);
    RECT frame = FrameOf(8, 4);
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    MaskBlt(dc, 0, 0, 4, 4, src.DC, 0, 0, mask, 0, 0, MAKEROP4(0x00AA0029, SRCCOPY));
    SetPixelV(dc, 6, 1, kRed);
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    DeleteObject(mask);
    TCanvasDC c(8, 4);
    c.Clear(RGB(0, 128, 0));
    RECT all{0, 0, 8, 4};
    PlayEnhMetaFile(c.DC, mf, &all);
    EXPECT_EQ(c.At(1, 1), kBlue);
    EXPECT_EQ(c.At(3, 1), RGB(0, 128, 0));
    EXPECT_EQ(c.At(6, 1), kRed);
    DeleteEnhMetaFile(mf);
}

TEST(Metafile, PlayingIntoARecordingRecordsAgain) {
    HENHMETAFILE inner = Sample();
    RECT frame = FrameOf(200, 160);
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    RECT place{0, 0, 200, 160};
    PlayEnhMetaFile(dc, inner, &place);
    HENHMETAFILE outer = CloseEnhMetaFile(dc);
    TCanvasDC c(200, 160);
    PlayEnhMetaFile(c.DC, outer, &place);
    EXPECT_EQ(c.At(20, 20), kRed);
    EXPECT_EQ(c.At(150, 80), kBlue);
    EXPECT_EQ(c.At(150, 81), kWhite);
    DeleteEnhMetaFile(inner);
    DeleteEnhMetaFile(outer);
}

TEST(Metafile, BadBytesAreRefused) {
    HENHMETAFILE mf = Sample();
    const std::vector<uint8_t> good = BitsOf(mf);
    DeleteEnhMetaFile(mf);
    HENHMETAFILE back = SetEnhMetaFileBits(UINT(good.size()), good.data());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(BitsOf(back), good);
    DeleteEnhMetaFile(back);
    struct Case {
        const char* What;
        size_t At;
        uint32_t Value;
        size_t Size;
    } cases[] = {
        {"shorter than a header", 0, 1, 60},
        {"wrong record type", 0, 2, 0},
        {"wrong signature", 40, 0x464D4521, 0},
        {"total past the data", 48, uint32_t(good.size() + 4), 0},
        {"header size below its fields", 4, 80, 0},
        {"header size past the total", 4, uint32_t(good.size() + 8), 0},
        {"record of size zero", 108 + 4, 0, 0},
        {"record size not a multiple of four", 108 + 4, 14, 0},
        {"record past the end", 108 + 4, 0x10000, 0},
        {"cut in the last record", 48, uint32_t(good.size() - 8), good.size() - 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + c.At, &c.Value, 4);
        if (c.Size) b.resize(c.Size);
        EXPECT_EQ(SetEnhMetaFileBits(UINT(b.size()), b.data()), nullptr);
    }
}

TEST(Metafile, TextsAreReadBackAndCanBeLeftOut) {
    RECT frame = FrameOf(100, 80);
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    RedBlock(dc);
    TextOutW(dc, 4, 30, u"Ledger", 6);
    TextOutW(dc, 4, 50, u"total", 5);
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    EXPECT_EQ(GetEnhMetaFileTexts(mf), (std::vector<WideString>{u"Ledger", u"total"}));

    HENHMETAFILE bare = CopyEnhMetaFileWithoutText(mf);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(GetEnhMetaFileTexts(bare).empty());
    const std::vector<uint8_t> all = BitsOf(mf), kept = BitsOf(bare);
    HENHMETAFILE reread = SetEnhMetaFileBits(UINT(kept.size()), kept.data());   // still well formed
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(U32(kept, 48), kept.size());
    EXPECT_EQ(U32(kept, 52), U32(all, 52) - 2);
    TCanvasDC c(100, 80);
    PlayOver(c, reread);
    EXPECT_EQ(GetPixel(c.DC, 20, 15) & 0xFFFFFF, kRed);   // the drawing stays

    // A text record whose string lies past its end is left out; the next one is still read.
    std::vector<uint8_t> bad = all;
    size_t at = U32(bad, 4);
    while (U32(bad, at) != 84) at += U32(bad, at + 4);
    const uint32_t past = U32(bad, at + 4);
    std::memcpy(bad.data() + at + 48, &past, 4);
    HENHMETAFILE damaged = SetEnhMetaFileBits(UINT(bad.size()), bad.data());
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(GetEnhMetaFileTexts(damaged), (std::vector<WideString>{u"total"}));
    for (HENHMETAFILE h : {mf, bare, reread, damaged}) DeleteEnhMetaFile(h);
}

TEST(Metafile, RecordsOfOtherWritersAreSkipped) {
    HENHMETAFILE mf = Sample();
    std::vector<uint8_t> b = BitsOf(mf);
    DeleteEnhMetaFile(mf);
    // A comment and a record type nobody knows, in front of the drawing.
    const uint32_t header = U32(b, 4);
    std::vector<uint8_t> extra = {70, 0, 0, 0, 16, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c', 'd',
                                  0x77, 0x77, 0, 0, 12, 0, 0, 0, 1, 2, 3, 4};
    b.insert(b.begin() + header, extra.begin(), extra.end());
    uint32_t total = uint32_t(b.size()), records = U32(b, 52) + 2;
    std::memcpy(b.data() + 48, &total, 4);
    std::memcpy(b.data() + 52, &records, 4);
    HENHMETAFILE m2 = SetEnhMetaFileBits(UINT(b.size()), b.data());
    ASSERT_NE(m2, nullptr);
    TCanvasDC c(100, 80);
    PlayOver(c, m2);
    EXPECT_EQ(c.At(15, 15), kRed);
    EXPECT_EQ(c.At(60, 40), kBlue);
    DeleteEnhMetaFile(m2);
}

TEST(Metafile, WindowsMetafileRoundTrip) {
    HENHMETAFILE mf = Sample();
    const UINT n = GetWinMetaFileBits(mf, 0, nullptr, MM_ANISOTROPIC, nullptr);
    ASSERT_GT(n, 18u);
    std::vector<uint8_t> wmf(n);
    ASSERT_EQ(GetWinMetaFileBits(mf, n, wmf.data(), MM_ANISOTROPIC, nullptr), n);
    // The 18-byte header: memory metafile, 9 words of header, version 3.0, size in words.
    EXPECT_EQ(wmf[0], 1);
    EXPECT_EQ(wmf[2], 9);
    EXPECT_EQ(wmf[5], 3);
    EXPECT_EQ(U32(wmf, 6), n / 2);
    METAFILEPICT pict{MM_ANISOTROPIC, 0, 0, nullptr};
    HENHMETAFILE back = SetWinMetaFileBits(n, wmf.data(), nullptr, &pict);
    ASSERT_NE(back, nullptr);
    TCanvasDC c(100, 80);
    RECT all{0, 0, 100, 80};
    PlayEnhMetaFile(c.DC, back, &all);
    EXPECT_EQ(c.At(15, 15), kRed);
    EXPECT_EQ(c.At(29, 19), kRed);
    EXPECT_EQ(c.At(30, 15), kWhite);
    EXPECT_EQ(c.At(60, 40), kBlue);
    EXPECT_EQ(c.At(50, 60), kBlack);
    DeleteEnhMetaFile(back);
    // Something that is not one.
    uint8_t junk[40] = {7};
    EXPECT_EQ(SetWinMetaFileBits(40, junk, nullptr, &pict), nullptr);
    DeleteEnhMetaFile(mf);
}

// Text written into a Windows metafile goes out in the code page of its font's character set
// (the system's for the default set and the stock font) and reads back as the same characters.
TEST(Metafile, WindowsMetafileTextKeepsItsCharacterSet) {
    struct TRun {
        int Charset;  // -1: the stock font
        std::u16string Text;
        std::string Bytes;  // as the file holds them
        std::u16string Read;  // as read back
    };
    const TRun runs[] = {
        {ANSI_CHARSET, u"caf\u00E9 25\u00B0C", "caf\xE9 25\xB0" "C", u"caf\u00E9 25\u00B0C"},
        {204, u"\u0410\u0411", "\xC0\xC1", u"\u0410\u0411"},
        {DEFAULT_CHARSET, u"\u4F60\u597D", "\xC4\xE3\xBA\xC3", u"\u4F60\u597D"},
        {-1, u"\u4F60", "\xC4\xE3", u"\u4F60"},
        // Characters the font's code page lacks become '?', one each.
        {ANSI_CHARSET, u"a\u4F60b", "a?b", u"a?b"},
    };
    RECT frame = FrameOf(100, 80);
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    int y = 0;
    for (const TRun& r : runs) {
        HGDIOBJ font = GetStockObject(SYSTEM_FONT);
        if (r.Charset >= 0) font = CreateFontW(-12, 0, 0, 0, 400, 0, 0, 0, DWORD(r.Charset), 0, 0, 0, 0, u"Arial");
        HGDIOBJ old = SelectObject(dc, font);
        TextOutW(dc, 4, y += 10, r.Text.c_str(), int(r.Text.size()));
        SelectObject(dc, old);
        if (r.Charset >= 0) DeleteObject(font);
    }
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    const UINT n = GetWinMetaFileBits(mf, 0, nullptr, MM_ANISOTROPIC, nullptr);
    std::vector<uint8_t> wmf(n);
    ASSERT_EQ(GetWinMetaFileBits(mf, n, wmf.data(), MM_ANISOTROPIC, nullptr), n);
    const std::string file(wmf.begin(), wmf.end());
    for (const TRun& r : runs) EXPECT_NE(file.find(r.Bytes), std::string::npos) << r.Bytes;
    METAFILEPICT pict{MM_ANISOTROPIC, 0, 0, nullptr};
    HENHMETAFILE back = SetWinMetaFileBits(n, wmf.data(), nullptr, &pict);
    ASSERT_NE(back, nullptr);
    std::vector<WideString> expected;
    for (const TRun& r : runs) expected.push_back(r.Read);
    EXPECT_EQ(GetEnhMetaFileTexts(back), expected);
    DeleteEnhMetaFile(back);
    DeleteEnhMetaFile(mf);
}

// A Windows metafile of 8 x 8 units holding one 2 x 2 bit-field DIB drawn over all of it,
// its masks after the header as such DIBs keep them.
TEST(Metafile, WindowsMetafileBitFieldPicturesPlayWithTheirMasks) {
    std::vector<uint16_t> w;
    auto u32 = [&](uint32_t V) { w.push_back(uint16_t(V)); w.push_back(uint16_t(V >> 16)); };
    w = {1, 9, 0x0300, 0, 0, 0, 0, 0, 0};
    w.insert(w.end(), {5, 0, 0x020C, 8, 8});   // window extent 8 x 8
    const size_t rec = w.size();
    u32(0);
    w.push_back(0x0F43);
    u32(0x00CC0020);   // SRCCOPY
    w.insert(w.end(), {0, 2, 2, 0, 0, 8, 8, 0, 0});
    u32(40); u32(2); u32(2);
    w.insert(w.end(), {1, 32});
    u32(3); u32(16); u32(0); u32(0); u32(0); u32(0);   // BI_BITFIELDS
    u32(0x00FF0000); u32(0x0000FF00); u32(0x000000FF);
    for (int i = 0; i < 4; ++i) u32(0x00FF0000);       // red in every pixel
    w[rec] = uint16_t(w.size() - rec);
    w.insert(w.end(), {3, 0, 0});   // end of file
    // The words as a file (its size in words in the header), played over a 40 x 40 canvas.
    auto played = [&w](TCanvasDC& C) {
        w[6] = uint16_t(w.size());
        std::vector<uint8_t> bytes(w.size() * 2);
        std::memcpy(bytes.data(), w.data(), bytes.size());
        const METAFILEPICT pict{MM_ANISOTROPIC, 0, 0, nullptr};
        HENHMETAFILE mf = SetWinMetaFileBits(UINT(bytes.size()), bytes.data(), nullptr, &pict);
        if (!mf) return false;
        PlayOver(C, mf);
        DeleteEnhMetaFile(mf);
        return true;
    };
    TCanvasDC c(40, 40);
    ASSERT_TRUE(played(c));
    EXPECT_EQ(c.At(10, 10), kRed);
    EXPECT_EQ(c.At(30, 30), kRed);
    // Without room for the masks the picture is left out, not read past its record.
    w.erase(w.begin() + long(rec) + 14 + 20, w.begin() + long(rec) + 14 + 20 + 10);
    w[rec] = uint16_t(w[rec] - 10);
    TCanvasDC blank(40, 40);
    ASSERT_TRUE(played(blank));
    EXPECT_EQ(blank.At(10, 10), kWhite);
}

// An 8 x 8 picture of distinct colours, as a DC and as top-down DIB bits.
struct TSourcePicture {
    TSourcePicture() : DC(8, 8) {
        Info.bmiHeader = {40, 8, -8, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const COLORREF c = RGB(20 + x * 30, 20 + y * 30, 200);
                SetPixelV(DC.DC, x, y, c);
                Bits[y * 8 + x] = uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
            }
        Mask = CreateBitmap(8, 8, 1, 1, nullptr);
        HDC m = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(m, Mask);
        PatBlt(m, 0, 0, 8, 8, BLACKNESS);
        PatBlt(m, 4, 0, 4, 8, WHITENESS);
        SelectObject(m, old);
        DeleteDC(m);
    }
    ~TSourcePicture() { DeleteObject(Mask); }
    TCanvasDC DC;
    BITMAPINFO Info{};
    uint32_t Bits[64];
    HBITMAP Mask;
};

// Each kind of copy, with rectangles far larger than its 8 x 8 source, records what it
// shows: played back it draws what the call draws directly, and the picture holds no more
// than its source's pixels.
TEST(Metafile, CopiesRecordOnlyThePixelsTheirSourceHas) {
    TSourcePicture src;
    struct TCase {
        const char* Name;
        std::function<void(HDC)> Draw;
    };
    const std::vector<TCase> cases = {
        {"plain copy", [&](HDC D) { BitBlt(D, 4, 4, 8, 8, src.DC.DC, 0, 0, SRCCOPY); }},
        {"copy far past its source", [&](HDC D) { BitBlt(D, 0, 0, 4000, 4000, src.DC.DC, -3, -2, SRCCOPY); }},
        {"doubled", [&](HDC D) { StretchBlt(D, 0, 0, 16, 16, src.DC.DC, 0, 0, 8, 8, SRCCOPY); }},
        {"mirrored", [&](HDC D) { StretchBlt(D, 16, 0, -16, 16, src.DC.DC, 0, 0, 8, 8, SRCCOPY); }},
        {"source turned", [&](HDC D) { StretchBlt(D, 0, 0, 16, 16, src.DC.DC, 8, 8, -8, -8, SRCCOPY); }},
        {"negative source far larger",
         [&](HDC D) { StretchBlt(D, 60, 60, -2828, -2828, src.DC.DC, 8, 8, -2828, -2828, SRCCOPY); }},
        {"doubled from a source far larger",
         [&](HDC D) { StretchBlt(D, -3000, -3000, 6000, 6000, src.DC.DC, -1500, -1500, 3000, 3000, SRCCOPY); }},
        {"bits far larger", [&](HDC D) {
             StretchDIBits(D, 0, 0, 3000, 3000, -2, -1, 3000, 3000, src.Bits, &src.Info, DIB_RGB_COLORS, SRCCOPY);
         }},
        {"bits to the device", [&](HDC D) {
             SetDIBitsToDevice(D, 10, 10, 3000, 3000, 0, 0, 0, 3000, src.Bits, &src.Info, DIB_RGB_COLORS);
         }},
        {"masked copy far larger", [&](HDC D) {
             MaskBlt(D, 0, 0, 3000, 3000, src.DC.DC, -5, -5, src.Mask, -5, -5, MAKEROP4(0x00AA0029, SRCCOPY));
         }},
        {"masked copy without a mask",
         [&](HDC D) { MaskBlt(D, 0, 0, 3000, 3000, src.DC.DC, -5, -5, nullptr, 0, 0, SRCCOPY); }},
    };
    const RECT frame = FrameOf(64, 64), all{0, 0, 64, 64};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCanvasDC direct(64, 64), played(64, 64);
        c.Draw(direct.DC);
        HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
        c.Draw(dc);
        HENHMETAFILE mf = CloseEnhMetaFile(dc);
        ENHMETAHEADER h{};
        ASSERT_GT(GetEnhMetaFileHeader(mf, sizeof h, &h), 0u);
        EXPECT_LE(h.nBytes, 64u * 4 + 1024);
        PlayEnhMetaFile(played.DC, mf, &all);
        EXPECT_NE(direct.Count(kWhite), 64 * 64);
        EXPECT_EQ(played.Snapshot(), direct.Snapshot());
        DeleteEnhMetaFile(mf);
    }
}

// A Windows metafile of 64 x 64 units with one stretched DIB record (a 2-colour DIB of
// BW x BH pixels, stripes of red and blue) and the arguments given, as StretchDIBits takes them.
std::vector<uint8_t> WmfWithStretchedDib(int BW, int BH, int XSrc, int YSrc, int SW, int SH, int X, int Y, int W, int H) {
    std::vector<uint16_t> w = {1, 9, 0x0300, 0, 0, 0, 0, 0, 0};
    auto u32 = [&](uint32_t V) { w.push_back(uint16_t(V)); w.push_back(uint16_t(V >> 16)); };
    w.insert(w.end(), {5, 0, 0x020C, 64, 64});   // window extent
    const size_t rec = w.size();
    u32(0);
    w.push_back(0x0B41);   // stretched DIB copy
    u32(0x00CC0020);
    for (int v : {SH, SW, YSrc, XSrc, H, W, Y, X}) w.push_back(uint16_t(v));
    u32(40); u32(uint32_t(BW)); u32(uint32_t(BH));
    w.insert(w.end(), {1, 1});
    for (int i = 0; i < 6; ++i) u32(0);
    u32(0x000000FF); u32(0x00FF0000);   // red, blue
    const int stride = (BW + 31) / 32 * 4;
    for (int y = 0; y < BH; ++y)
        for (int i = 0; i < stride / 2; ++i) w.push_back(y % 4 < 2 ? 0x5555 : 0xAAAA);
    w[rec] = uint16_t(w.size() - rec);
    w.insert(w.end(), {3, 0, 0});
    w[6] = uint16_t(w.size());
    std::vector<uint8_t> bytes(w.size() * 2);
    std::memcpy(bytes.data(), w.data(), bytes.size());
    return bytes;
}

TEST(Metafile, WindowsMetafileDibCopiesCostWhatTheirBitmapHolds) {
    struct TCase {
        int BW, BH, XSrc, YSrc, SW, SH, X, Y, W, H;
    };
    // Sources reaching far past their bitmaps, turned round or not, place the bitmap at the
    // canvas's top-left and bottom-right corners.
    for (const TCase& c : {TCase{16, 40, 16, 2828, -2828, -2828, 0, 0, 2828, 2828},
                           TCase{1, 1, 1, 8192, -8192, -8192, 63, 63, -8192, -8192},
                           TCase{16, 40, 0, 0, 16, 40, 20, 10, 32, 40}}) {
        SCOPED_TRACE(c.SW);
        const std::vector<uint8_t> wmf = WmfWithStretchedDib(c.BW, c.BH, c.XSrc, c.YSrc, c.SW, c.SH, c.X, c.Y, c.W, c.H);
        const METAFILEPICT pict{MM_ANISOTROPIC, 0, 0, nullptr};
        HENHMETAFILE mf = SetWinMetaFileBits(UINT(wmf.size()), wmf.data(), nullptr, &pict);
        ASSERT_NE(mf, nullptr);
        ENHMETAHEADER h{};
        ASSERT_GT(GetEnhMetaFileHeader(mf, sizeof h, &h), 0u);
        EXPECT_LE(h.nBytes, uint32_t(c.BW * c.BH * 4 + 2048));
        // Played, it shows what the call shows when made directly.
        TCanvasDC direct(64, 64), played(64, 64);
        const uint8_t* dib = wmf.data() + 18 + 10 + 6 + 20;
        std::vector<uint32_t> info(12);
        std::memcpy(info.data(), dib, 48);
        StretchDIBits(direct.DC, c.X, c.Y, c.W, c.H, c.XSrc, c.YSrc, c.SW, c.SH, dib + 48,
                      reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
        PlayOver(played, mf);
        EXPECT_NE(direct.Count(kWhite), 64 * 64);
        EXPECT_EQ(played.Snapshot(), direct.Snapshot());
        DeleteEnhMetaFile(mf);
    }
}

TEST(Metafile, DeletedObjectsLeaveTheTable) {
    RECT frame = FrameOf(10, 10);
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    for (int i = 0; i < 50; ++i) {
        HPEN p = CreatePen(PS_SOLID, 1, RGB(i, 0, 0));
        HGDIOBJ old = SelectObject(dc, p);
        MoveToEx(dc, 0, i % 10, nullptr);
        LineTo(dc, 10, i % 10);
        SelectObject(dc, old);
        DeleteObject(p);
    }
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(mf, sizeof h, &h);
    EXPECT_EQ(h.nHandles, 2);  // one slot, used again for each pen
    DeleteEnhMetaFile(mf);
}

TEST(Metafile, ARecordingDCMeasuresAndClipsLikeItsReference) {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_METAFILE);
    IntersectClipRect(dc, 5, 5, 20, 20);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{5, 5, 20, 20}));
    EXPECT_TRUE(RectVisible(dc, &box));
    SIZE s{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, u"abc", 3, &s));
    EXPECT_GT(s.cx, 0);
    // A frame taken from what was drawn.
    Rectangle(dc, 10, 10, 50, 30);
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(mf, sizeof h, &h);
    EXPECT_EQ(h.rclBounds.left, 10);
    EXPECT_EQ(h.rclBounds.right, 49);
    EXPECT_GT(h.rclFrame.right, h.rclFrame.left);
    DeleteEnhMetaFile(mf);
}

// A number drawn into a cell just wide enough for it, recorded and played into a cell scaled
// by Scale at (10, 10): the played text must take the places it had when recorded, whatever
// the face it is drawn in at that size measures.
struct TPlayedCell {
    TCanvasDC C{400, 120};
    RECT Cell{};
    int TextWidth = 0;  // as recorded
};

void PlayCell(TPlayedCell& P, const char16_t* Text, UINT Align, double Scale, double Room = 1.0) {
    const int w = 60, h = 18;
    RECT frame = FrameOf(w, h);
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    LOGFONTW lf{};
    lf.lfHeight = -12;
    std::u16string face = u"宋体";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT f = CreateFontIndirectW(&lf);
    SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    const int n = int(std::char_traits<char16_t>::length(Text));
    SIZE size{};
    GetTextExtentPoint32W(dc, Text, n, &size);
    P.TextWidth = size.cx;
    // The cell is Room times the text's width (at 1, nothing to spare). Drawn unclipped, so
    // that text wider than its place shows past the cell.
    RECT cell{w - int(std::lround(size.cx * Room)), 0, w, h};
    DrawTextW(dc, Text, n, &cell, Align | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    RECT dest{10, 10, 10 + int(std::lround(w * Scale)), 10 + int(std::lround(h * Scale))};
    P.Cell = {dest.Left + int(std::lround(cell.Left * Scale)), dest.Top, dest.Right, dest.Bottom};
    PlayEnhMetaFile(P.C.DC, mf, &dest);
    DeleteEnhMetaFile(mf);
}

// Columns holding ink (anything not white) between X0 and X1 over the cell's height.
std::vector<int> InkColumns(const TPlayedCell& P, int X0, int X1) {
    std::vector<int> xs;
    for (int x = X0; x < X1; ++x)
        for (int y = P.Cell.Top; y < P.Cell.Bottom; ++y)
            if (P.C.At(x, y) != kWhite) {
                xs.push_back(x);
                break;
            }
    return xs;
}

TEST(Metafile, TextRecordsKeepEachCharactersAdvance) {
    RECT frame = FrameOf(200, 40);
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    LOGFONTW lf{};
    lf.lfHeight = -12;
    std::u16string face = u"宋体";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT f = CreateFontIndirectW(&lf);
    SelectObject(dc, f);
    // A text output and a text box line, each with characters of different widths.
    const std::u16string texts[] = {u"1,899.00", u"合计 12.5"};
    std::vector<int> widths;
    for (const std::u16string& t : texts) {
        SIZE size{};
        GetTextExtentPoint32W(dc, t.c_str(), int(t.size()), &size);
        widths.push_back(size.cx);
    }
    TextOutW(dc, 0, 0, texts[0].c_str(), int(texts[0].size()));
    RECT box{0, 20, 200, 40};
    DrawTextW(dc, texts[1].c_str(), int(texts[1].size()), &box, DT_RIGHT | DT_SINGLELINE);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    const std::vector<uint8_t> b = BitsOf(mf);
    size_t found = 0;
    for (size_t at = 0; at + 8 <= b.size() && U32(b, at + 4) >= 8; at += U32(b, at + 4)) {
        if (U32(b, at) != 84) continue;  // a text record
        ASSERT_LT(found, widths.size());
        const uint32_t n = U32(b, at + 44), offDx = U32(b, at + 72);
        ASSERT_EQ(n, texts[found].size());
        ASSERT_NE(offDx, 0u);
        int sum = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const int dx = int(U32(b, at + offDx + 4 * i));
            EXPECT_GE(dx, 0);
            sum += dx;
        }
        EXPECT_EQ(sum, widths[found]);  // the advances add up to the text's width
        ++found;
    }
    EXPECT_EQ(found, widths.size());
    DeleteEnhMetaFile(mf);
}

TEST(Metafile, PlayedTextKeepsItsRecordedPlacesAtEveryScale) {
    // Preview zooms from a quarter to double, and a fit-to-width in between.
    for (double scale : {0.25, 0.5, 0.75, 0.83, 1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        {
            TPlayedCell p;
            PlayCell(p, u"1,899.00", DT_RIGHT, scale);
            // No ink right of the cell, and the last digit is there: ink in its last quarter.
            // (At a quarter, glyphs three pixels high smear their edge a pixel past their advance.)
            const int slack = scale < 0.5 ? 1 : 0;
            EXPECT_TRUE(InkColumns(p, p.Cell.Right + slack, p.Cell.Right + 40).empty());
            const int digit = std::max(1, int(std::lround(p.TextWidth * scale / 8)));
            EXPECT_FALSE(InkColumns(p, p.Cell.Right - digit, p.Cell.Right).empty());
            // And the first digit where it was: the text is not squeezed to the left.
            const std::vector<int> ink = InkColumns(p, 0, 400);
            ASSERT_FALSE(ink.empty());
            EXPECT_GE(ink.front(), p.Cell.Left - 1);
            EXPECT_LE(ink.front(), p.Cell.Left + digit);
        }
        {
            // Centred in a cell half as wide again: as much room on either side.
            TPlayedCell p;
            PlayCell(p, u"688.50", DT_CENTER, scale, 1.5);
            const std::vector<int> ink = InkColumns(p, 0, 400);
            ASSERT_FALSE(ink.empty());
            EXPECT_GE(ink.front(), p.Cell.Left);
            EXPECT_LT(ink.back(), p.Cell.Right);
            const int left = ink.front() - p.Cell.Left, right = p.Cell.Right - 1 - ink.back();
            EXPECT_LE(std::abs(left - right), 2 + int(scale * 2));
        }
    }
}

}  // namespace
}  // namespace tarvex
