// The designer's bitmaps are in the module: each at its size, with the pixels its users key on.
#include <gtest/gtest.h>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/ModuleBitmaps.h"

using namespace tarvex;

namespace {

// Loads the module's bitmaps by resource name and compares their sizes and chosen pixels with
// fixed expectations. A probe is one such pixel, and a picture carries as many as are needed to
// pin down its shape or its background. Both tests register the bitmaps themselves, so either can
// run alone. The second test goes through the cursor names in upper case and checks only the size
// and the corner pixel.
struct TProbe {
    int X, Y;
    TColor Color;
};

struct TPicture {
    const char16_t* Name;
    int Width, Height;
    std::vector<TProbe> Probes;
};

TEST(DesignerBitmaps, EachHasItsSizeAndKeyPixels) {
    RegisterModuleBitmaps();
    // In each of these colours red, green and blue are equal, so the byte order of a TColor cannot
    // affect the comparison.
    const TColor silver = 0xC0C0C0, black = 0, white = 0xFFFFFF, grey = 0x808080;
    // Expand and Close share the border and the horizontal bar; the pixel at 4,2 tells them apart,
    // white in Expand and black in Close.
    const TPicture pictures[] = {
        {u"Dot", 10, 4, {{0, 0, silver}, {1, 1, black}, {2, 2, black}, {4, 1, black}, {7, 2, black}, {3, 1, silver}, {9, 3, silver}}},
        {u"DropDownArrow", 10, 10, {{0, 0, silver}, {1, 3, black}, {7, 3, black}, {8, 3, silver}, {2, 4, black}, {1, 4, silver},
                                    {3, 5, black}, {5, 5, black}, {4, 6, black}, {3, 6, silver}, {4, 7, silver}}},
        {u"Line", 90, 1, {{0, 0, grey}, {1, 0, silver}, {88, 0, grey}, {89, 0, silver}}},
        {u"Expand", 9, 9, {{0, 0, black}, {8, 8, black}, {1, 1, white}, {2, 4, black}, {6, 4, black}, {4, 2, white}, {7, 4, white}}},
        {u"Close", 9, 9, {{0, 0, black}, {2, 4, black}, {6, 4, black}, {4, 2, black}, {4, 6, black}, {3, 3, white}}},
        {u"Down", 5, 3, {{0, 0, black}, {4, 0, black}, {0, 1, silver}, {2, 2, black}, {1, 2, silver}}},
        {u"Brush", 15, 13, {{0, 0, silver}}},
        {u"BDDOWN", 20, 20, {{3, 2, white}}},
        {u"BDUP", 20, 20, {{3, 2, white}}},
        {u"PSSOLID", 48, 12, {{0, 0, white}}},
        {u"PSINSIDEFRAME", 48, 12, {{0, 0, white}}},
        {u"BSSOLID", 28, 14, {{1, 0, white}}},
        {u"BSDIAGCROSS", 28, 14, {{1, 0, white}}},
    };
    for (const TPicture& p : pictures) {
        TBitmap b;
        // A missing bitmap ends the test here, since the size and pixel checks after it would mean
        // nothing.
        ASSERT_NO_THROW(b.LoadFromResourceName(nullptr, p.Name)) << "missing";
        EXPECT_EQ(b.GetWidth(), p.Width);
        EXPECT_EQ(b.GetHeight(), p.Height);
        // The mask drops the top byte of the pixel, so only the three colour bytes are compared.
        for (const TProbe& q : p.Probes)
            EXPECT_EQ(b.GetCanvas()->GetPixel(q.X, q.Y) & 0xFFFFFF, q.Color) << "at " << q.X << "," << q.Y;
    }
}

// Every cursor of the inspector's list has a picture whose key pixel is its background.
TEST(DesignerBitmaps, EveryCursorHasAPictureOnWhite) {
    RegisterModuleBitmaps();
    for (const char16_t* n :
         {u"crDefault", u"crNone", u"crArrow", u"crCross", u"crIBeam", u"crSize", u"crSizeNESW", u"crSizeNS",
          u"crSizeNWSE", u"crSizeWE", u"crUpArrow", u"crHourGlass", u"crDrag", u"crNoDrop", u"crHSplit", u"crVSplit",
          u"crMultiDrag", u"crSQLWait", u"crNo", u"crAppStart", u"crHelp", u"crHandPoint", u"crSizeAll"}) {
        TBitmap b;
        WideString upper(n);
        // Moves only a to z, by the 32 between the ASCII cases: crSizeNS becomes CRSIZENS.
        for (auto& c : upper) c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
        ASSERT_NO_THROW(b.LoadFromResourceName(nullptr, upper));
        EXPECT_EQ(b.GetWidth(), 28);
        // The width is the same for all cursors, while the height may vary up to 32.
        EXPECT_LE(b.GetHeight(), 32);
        EXPECT_EQ(b.GetCanvas()->GetPixel(0, 0) & 0xFFFFFF, 0xFFFFFF);
    }
}

}  // namespace
