#include <gtest/gtest.h>

#include "platform/user/SysColors.h"

using namespace tarvex;

TEST(SysColors, ClassicSchemeAndOwnedBrushes) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(99), 0u);
    HBRUSH b = GetSysColorBrush(COLOR_BTNFACE);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), b);
    DeleteObject(b);
    LOGBRUSH lb{};
    EXPECT_GT(GetObjectW(b, sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
}

TEST(SysColors, MetricsOfTheClassicLook) {
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
}

TEST(SysColors, SunkenEdgeUsesShadowThenDarkShadowOnTheTopLeft) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(20, 20, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT r{0, 0, 20, 20};
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE);
    EXPECT_EQ(GetPixel(dc, 0, 5), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(dc, 1, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(dc, 19, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, 18, 5), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(GetPixel(dc, 10, 10), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(r, (RECT{2, 2, 18, 18}));
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}
