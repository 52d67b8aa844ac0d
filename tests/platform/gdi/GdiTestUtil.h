// A white 32-bit memory DC to draw on and probe.
#pragma once

#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"

namespace tarvex::test {

// Gives a test a bitmap to draw on through DC and reads the result back pixel by pixel. The
// constructor selects the bitmap into a memory DC and paints it white; the destructor puts the old
// bitmap back first, because a bitmap still selected must not be deleted. Clear, At, Count and
// Snapshot all go through that DC, so a clip or origin left set changes what they paint or read.
class TCanvasDC {
public:
    TCanvasDC(int W = 64, int H = 64) : FW(W), FH(H) {
        DC = CreateCompatibleDC(nullptr);
        Bmp = CreateBitmap(W, H, 1, 32, nullptr);
        Old = SelectObject(DC, Bmp);
        Clear(RGB(255, 255, 255));
    }
    ~TCanvasDC() {
        SelectObject(DC, Old);
        DeleteObject(Bmp);
        DeleteDC(DC);
    }
    void Clear(COLORREF C) {
        HBRUSH b = CreateSolidBrush(C);
        RECT r{0, 0, FW, FH};
        FillRect(DC, &r, b);
        DeleteObject(b);
    }
    COLORREF At(int X, int Y) const { return GetPixel(DC, X, Y); }
    // Pixels of one colour in a rectangle.
    int Count(COLORREF C, RECT R) const {
        // Right and bottom are excluded, as in FillRect, so an empty rectangle counts 0.
        int n = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x) n += At(x, y) == C;
        return n;
    }
    int Width() const { return FW; }
    int Height() const { return FH; }
    int Count(COLORREF C) const { return Count(C, {0, 0, FW, FH}); }
    std::vector<COLORREF> Snapshot() const {
        std::vector<COLORREF> v;
        for (int y = 0; y < FH; ++y)
            for (int x = 0; x < FW; ++x) v.push_back(At(x, y));
        return v;
    }
    HDC DC;
    HBITMAP Bmp;
    HGDIOBJ Old;
    int FW, FH;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

}  // namespace tarvex::test
