// Block transfers: raster operations, stretching, monochrome conversions and DIB sections.
#include <cstring>

#include "GdiTestUtil.h"

using namespace tarvex;
using namespace tarvex::test;

TEST(Blit, RasterOperationsCombineSourceAndDestination) {
    TCanvasDC src(4, 1), dst(4, 1);
    const COLORREF s = RGB(0x0F, 0xF0, 0x55), d = RGB(0x33, 0x33, 0xAA);
    struct Case {
        DWORD Rop;
        COLORREF Want;
    } cases[] = {
        {SRCCOPY, s},        {SRCAND, s & d},        {SRCPAINT, s | d},  {SRCINVERT, s ^ d},
        {NOTSRCCOPY, ~s & 0xFFFFFF}, {SRCERASE, s & ~d & 0xFFFFFF}, {DSTINVERT, ~d & 0xFFFFFF},
        {BLACKNESS, 0},      {WHITENESS, 0xFFFFFF},
    };
    src.Clear(s);
    for (const Case& k : cases) {
        dst.Clear(d);
        EXPECT_TRUE(BitBlt(dst.DC, 1, 0, 2, 1, src.DC, 0, 0, k.Rop));
        EXPECT_EQ(dst.At(1, 0), k.Want) << std::hex << k.Rop;
        EXPECT_EQ(dst.At(0, 0), d);
        EXPECT_EQ(dst.At(3, 0), d);
    }
}

TEST(Blit, StretchAndMirror) {
    TCanvasDC src(2, 1), dst(8, 2);
    SetPixel(src.DC, 0, 0, kRed);
    SetPixel(src.DC, 1, 0, kBlue);
    SetStretchBltMode(dst.DC, COLORONCOLOR);
    StretchBlt(dst.DC, 0, 0, 4, 1, src.DC, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), kRed);
    EXPECT_EQ(dst.At(1, 0), kRed);
    EXPECT_EQ(dst.At(2, 0), kBlue);
    EXPECT_EQ(dst.At(3, 0), kBlue);
    // A negative destination width mirrors.
    StretchBlt(dst.DC, 8, 1, -4, 1, src.DC, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.At(4, 1), kBlue);
    EXPECT_EQ(dst.At(7, 1), kRed);
}

// A transfer far larger than the target is worked out for the part that shows only; what
// shows is where the whole stretch puts it, mirrored or not, with or without smoothing.
TEST(Blit, AStretchMostlyOutsideTheTargetShowsItsVisiblePart) {
    TCanvasDC src(2, 2), dst(10, 10);
    SetPixel(src.DC, 0, 0, kRed);
    SetPixel(src.DC, 1, 0, kBlue);
    SetPixel(src.DC, 0, 1, kGreen);
    SetPixel(src.DC, 1, 1, kWhite);
    SetStretchBltMode(dst.DC, COLORONCOLOR);
    // Each source pixel covers 100 000 x 100 000 target pixels; the target's 10 x 10 lie
    // across the middle of the four.
    StretchBlt(dst.DC, -99995, -99995, 200000, 200000, src.DC, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), kRed);
    EXPECT_EQ(dst.At(9, 0), kBlue);
    EXPECT_EQ(dst.At(0, 9), kGreen);
    EXPECT_EQ(dst.At(9, 9), kWhite);
    StretchBlt(dst.DC, 100005, -99995, -200000, 200000, src.DC, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), kBlue);
    EXPECT_EQ(dst.At(9, 9), kGreen);
    // Smoothed: the target lies over the middle of the blue pixel.
    SetStretchBltMode(dst.DC, HALFTONE);
    StretchBlt(dst.DC, -149995, -49995, 200000, 200000, src.DC, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), kBlue);
    EXPECT_EQ(dst.At(9, 9), kBlue);
}

TEST(Blit, MonochromeConversionsUseTheDCColours) {
    TCanvasDC colour(4, 1);
    SetPixel(colour.DC, 0, 0, kRed);
    SetPixel(colour.DC, 1, 0, kBlue);
    // Colour to monochrome: the source's background colour becomes white, the rest black.
    HDC maskDC = CreateCompatibleDC(nullptr);
    HBITMAP mask = CreateBitmap(4, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(maskDC, mask);
    SetBkColor(colour.DC, kRed);
    BitBlt(maskDC, 0, 0, 4, 1, colour.DC, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(maskDC, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(maskDC, 1, 0), kBlack);
    EXPECT_EQ(GetPixel(maskDC, 2, 0), kBlack);
    uint16_t bits = 0;
    EXPECT_EQ(GetBitmapBits(mask, 2, &bits), 2);
    EXPECT_EQ(bits & 0xFF, 0x80);  // MSB first, 1 = white
    // Monochrome to colour: 0 bits take the text colour, 1 bits the background colour.
    TCanvasDC out(4, 1);
    SetTextColor(out.DC, kGreen);
    SetBkColor(out.DC, kBlue);
    BitBlt(out.DC, 0, 0, 4, 1, maskDC, 0, 0, SRCCOPY);
    EXPECT_EQ(out.At(0, 0), kBlue);
    EXPECT_EQ(out.At(1, 0), kGreen);
    // Drawing on a monochrome bitmap keeps it black and white.
    HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
    RECT r{0, 0, 4, 1};
    FillRect(maskDC, &r, grey);
    EXPECT_EQ(GetPixel(maskDC, 3, 0), kWhite);
    DeleteObject(grey);
    SelectObject(maskDC, old);
    DeleteObject(mask);
    DeleteDC(maskDC);
}

TEST(Blit, MaskBltKeepsTheDestinationWhereAsked) {
    TCanvasDC src(3, 1), dst(3, 1);
    src.Clear(kRed);
    dst.Clear(kBlue);
    const uint8_t rows[2] = {0x40, 0};  // middle pixel set
    HBITMAP mask = CreateBitmap(3, 1, 1, 1, rows);
    MaskBlt(dst.DC, 0, 0, 3, 1, src.DC, 0, 0, mask, 0, 0, MAKEROP4(0x00AA0029, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), kRed);
    EXPECT_EQ(dst.At(1, 0), kBlue);
    EXPECT_EQ(dst.At(2, 0), kRed);
    DeleteObject(mask);
}

TEST(DibSections, BitsAndDrawingStayCoherent) {
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } bi{};
    bi.h.biSize = 40;
    bi.h.biWidth = 4;
    bi.h.biHeight = 2;  // bottom-up
    bi.h.biPlanes = 1;
    bi.h.biBitCount = 8;
    bi.colors[1] = {0, 0, 255, 0};  // red
    bi.colors[2] = {255, 0, 0, 0};  // blue
    void* bits = nullptr;
    HBITMAP h = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(h, nullptr);
    auto* b = static_cast<uint8_t*>(bits);
    b[0] = 1;      // bottom row, first pixel
    b[4 + 3] = 2;  // top row, last pixel
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, h);
    EXPECT_EQ(GetPixel(dc, 0, 1), kRed);
    EXPECT_EQ(GetPixel(dc, 3, 0), kBlue);
    // Drawing picks the nearest palette colour and shows in the bits after GdiFlush.
    HBRUSH nearlyBlue = CreateSolidBrush(RGB(10, 0, 240));
    RECT r{0, 0, 2, 1};
    FillRect(dc, &r, nearlyBlue);
    EXPECT_EQ(GetPixel(dc, 0, 0), kBlue);
    GdiFlush();
    EXPECT_EQ(b[4], 2);
    DIBSECTION ds{};
    EXPECT_EQ(GetObjectW(h, sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
    EXPECT_EQ(ds.dsBmih.biHeight, 2);
    DeleteObject(nearlyBlue);
    SelectObject(dc, old);
    DeleteObject(h);
    DeleteDC(dc);
    // Absurd or invalid headers are refused.
    bi.h.biWidth = 1 << 20;
    bi.h.biHeight = 1 << 20;
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    bi.h.biWidth = 4;
    bi.h.biHeight = 2;
    bi.h.biBitCount = 7;
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(DibSections, PatternBrushFollowsTheBrushOrigin) {
    const uint8_t rows[4] = {0x80, 0, 0x40, 0};  // 2 x 2, rows of 16 bits: set at (0,0) and (1,1)
    HBITMAP pat = CreateBitmap(2, 2, 1, 1, rows);
    HBRUSH b = CreatePatternBrush(pat);
    DeleteObject(pat);  // the brush keeps its own copy
    TCanvasDC c(6, 6);
    SetTextColor(c.DC, kBlack);  // 0 bits
    SetBkColor(c.DC, kRed);      // 1 bits
    RECT r{0, 0, 6, 6};
    FillRect(c.DC, &r, b);
    EXPECT_EQ(c.At(0, 0), kRed);
    EXPECT_EQ(c.At(1, 0), kBlack);
    EXPECT_EQ(c.At(3, 3), kRed);
    SetBrushOrgEx(c.DC, 1, 0, nullptr);
    FillRect(c.DC, &r, b);
    EXPECT_EQ(c.At(0, 0), kBlack);
    EXPECT_EQ(c.At(1, 0), kRed);
    DeleteObject(b);
}

TEST(Pens, WideRectangleFramesGrowOutwardOrStayInside) {
    TCanvasDC c(40, 40);
    HPEN wide = CreatePen(PS_SOLID, 3, kRed);
    HGDIOBJ op = SelectObject(c.DC, wide);
    SelectObject(c.DC, GetStockObject(NULL_BRUSH));
    Rectangle(c.DC, 10, 10, 20, 20);
    // Centred on the one-pixel frame of x = 10 .. 19.
    EXPECT_EQ(c.At(9, 15), kRed);
    EXPECT_EQ(c.At(11, 15), kRed);
    EXPECT_EQ(c.At(12, 15), kWhite);
    EXPECT_EQ(c.At(20, 15), kRed);
    EXPECT_EQ(c.At(21, 15), kWhite);
    c.Clear(kWhite);
    HPEN inside = CreatePen(PS_INSIDEFRAME, 3, kBlue);
    SelectObject(c.DC, inside);
    Rectangle(c.DC, 10, 10, 20, 20);
    EXPECT_EQ(c.At(9, 15), kWhite);
    EXPECT_EQ(c.At(10, 15), kBlue);
    EXPECT_EQ(c.At(12, 15), kBlue);
    EXPECT_EQ(c.At(13, 15), kWhite);
    EXPECT_EQ(c.At(19, 15), kBlue);
    EXPECT_EQ(c.At(20, 15), kWhite);
    SelectObject(c.DC, op);
    DeleteObject(wide);
    DeleteObject(inside);
}
