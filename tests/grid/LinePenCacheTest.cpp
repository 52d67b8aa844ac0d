/*
 * Checks that the cache returns the same pen for a repeated style, width and colour, and a fitting
 * one when any of these changes. The attributes are read back from the pen handle itself.
 */
#include <gtest/gtest.h>

#include "grid/LinePenCache.h"

namespace tarvex {
namespace {

EXTLOGPEN PenOf(HPEN Pen) {
    EXTLOGPEN p{};
    // EXPECT is used because ASSERT can't appear in a function that returns a value.
    EXPECT_NE(GetObject(Pen, sizeof p, &p), 0);
    return p;
}

TEST(LinePenCache, SameKindAnswersTheKeptPen) {
    TLinePenCache cache;
    HPEN first = cache.Get(PS_DASH, 3, RGB(1, 2, 3));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.Get(PS_DASH, 3, RGB(1, 2, 3)), first);
    const EXTLOGPEN p = PenOf(first);
    EXPECT_EQ(p.elpPenStyle, DWORD(PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_DASH));
    EXPECT_EQ(p.elpWidth, 3u);
    EXPECT_EQ(p.elpColor, RGB(1, 2, 3));
}

TEST(LinePenCache, AnotherKindGetsAPenOfItsOwn) {
    struct Case {
        DWORD Style;
        Integer Width;
        COLORREF Color;
    };
    const Case cases[] = {{PS_DOT, 2, RGB(0, 0, 0)}, {PS_SOLID, 4, RGB(0, 0, 0)}, {PS_SOLID, 2, RGB(0, 0, 255)}};
    for (const Case& c : cases) {
        // A new cache per case starts from the same solid black pen of width 2, and each case
        // changes just one attribute, so a key that ignored it would return the old pen.
        TLinePenCache cache;
        cache.Get(PS_SOLID, 2, RGB(0, 0, 0));
        const EXTLOGPEN p = PenOf(cache.Get(c.Style, c.Width, c.Color));
        EXPECT_EQ(p.elpPenStyle, DWORD(PS_GEOMETRIC | PS_ENDCAP_SQUARE | c.Style));
        EXPECT_EQ(p.elpWidth, DWORD(c.Width));
        EXPECT_EQ(p.elpColor, c.Color);
    }
}

}  // namespace
}  // namespace tarvex
