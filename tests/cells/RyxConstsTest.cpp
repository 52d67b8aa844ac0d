/*
 * Pins the literal texts, font names and font sizes returned by the constant functions, calling
 * them directly without a form or grid. The filter lists are single strings with semicolons
 * between their items, so Split takes them apart before the items are compared. Font sizes come
 * back as text and pass through SizeOf to be compared as numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/RyxConsts.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

// Empty items are kept: "a;b" gives two items, "a;" gives "a" and an empty one, and an empty text
// gives one empty item. A stray separator therefore changes the count that a test sees.
std::vector<WideString> Split(const WideString& s) {
    std::vector<WideString> out;
    size_t p = 0;
    for (;;) {
        size_t e = s.find(u';', p);
        out.push_back(s.substr(p, e == WideString::npos ? WideString::npos : e - p));
        if (e == WideString::npos) return out;
        p = e + 1;
    }
}

// stoi throws on a text that does not begin with a number, which fails the test.
int SizeOf(const WideString& s) { return std::stoi(WideToUtf8(s)); }

}  // namespace

TEST(RyxConsts, ListEntriesSplitIntoTheirItems) {
    auto conditions = Split(SCustomFilterCondition());
    ASSERT_EQ(conditions.size(), 12u);
    EXPECT_EQ(conditions.front(), u"等于");
    EXPECT_EQ(conditions.back(), u"不包含");
    EXPECT_EQ(Split(STop10FilterRanges()), (std::vector<WideString>{u"最大", u"最小"}));
    EXPECT_EQ(Split(STop10FilterOptions()), (std::vector<WideString>{u"项", u"百分比"}));
}

TEST(RyxConsts, PageNumberKeepsItsTrailingBlank) {
    WideString s = SPageNo();
    EXPECT_EQ(s, u"页 %d/%d ");
    size_t a = s.find(u"%d");
    s.replace(a, 2, u"2");
    // The first %d is already gone, so the same search now finds the second: "页 2/%d " becomes "页
    // 2/5 ".
    s.replace(s.find(u"%d"), 2, u"5");
    EXPECT_EQ(s, u"页 2/5 ");
    EXPECT_EQ(SWidthLabel(), u"宽度: ");
}

TEST(RyxConsts, DialogFonts) {
    // Named after the point size; the array holds ten functions.
    WideString (*nine[])() = {SDesignFormFontSize,   SInsertCountDlgFontSize, SPicFormFontSize,
                              STableRCFontSize,      STop10FilterFontSize,    SCustomFilterFontSize,
                              SPreviewFormFontSize,  SPrintFormFontSize,      SPreparFormFontSize,
                              SEntityStyleFormFontSize};
    for (auto f : nine) EXPECT_EQ(SizeOf(f()), 9);
    EXPECT_EQ(SizeOf(SInspectorFormFontSize()), 8);
    EXPECT_EQ(SizeOf(SStringsFormFontSize()), 8);
    WideString (*song[])() = {SDesignFormFontName, SInsertCountDlgFontName, SPicFormFontName,
                              STableRCFontName,    STop10FilterFontName,    SCustomFilterFontName,
                              SPreviewFormFontName, SPrintFormFontName,     SPreparFormFontName,
                              SEntityStyleFormFontName};
    for (auto f : song) EXPECT_EQ(f(), u"宋体");
    EXPECT_EQ(SInspectorFormFontName(), u"Tahoma");
    EXPECT_EQ(SStringsFormFontName(), u"Tahoma");
}

TEST(RyxConsts, TextsAsTheUsersShowThem) {
    EXPECT_EQ(SErrorCaption(), u"提示");
    EXPECT_EQ(SDuplicateCellName(), u"名为 %s 的单元格已经存在");
    EXPECT_EQ(SFileAlreadyExist(), u"文件 “%s”已经存在，是否要覆盖它？");
    EXPECT_EQ(SFileNew(), u"新建(&N)");
    EXPECT_EQ(SCellType_RichEdit(), u"RTF编辑框");
    EXPECT_EQ(SEmptyContainer(), u"不能在空的OLE对象上执行该操作");
}
