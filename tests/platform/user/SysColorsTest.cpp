/*
 * Checks the colour table and a few size metrics against the fixed values of the classic grey
 * look, and that a colour set at run time is read back. The table belongs to no window, so the
 * test that changes a colour puts the old one back.
 */
#include <gtest/gtest.h>

#include "platform/user/SysColors.h"

using namespace tarvex;

TEST(SysColors, ClassicScheme) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    // An unknown index reads as 0, the same value as black.
    EXPECT_EQ(GetSysColor(99), 0u);
    int e = COLOR_INFOBK;
    COLORREF yellow = RGB(255, 255, 0), old = GetSysColor(e);
    SetSysColors(1, &e, &yellow);
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), yellow);
    SetSysColors(1, &e, &old);
}

TEST(SysColors, MetricsOfTheClassicLook) {
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
}
