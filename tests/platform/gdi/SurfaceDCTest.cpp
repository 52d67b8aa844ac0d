// DCs over a window's backing surface: device origin, system clip and object lifetimes.
#include <cairo.h>

#include "GdiTestUtil.h"

using namespace tarvex;
using namespace tarvex::test;

// Painting goes through the DC, but the checks read the surface's own memory, so they show where
// device point (0, 0) really lands and what the clip holds back.
TEST(SurfaceDC, ChildDrawsAtItsOriginInsideItsClip) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 80);
    // A child window at (30, 20), 40 x 30, on the top-level surface.
    HDC dc = CreateSurfaceDC(s, {30, 20}, {0, 0, 40, 30});
    HBRUSH red = CreateSolidBrush(kRed);
    // Overshoots the 40 x 30 child on all four sides, so only the clip can bound the fill.
    RECT all{-100, -100, 200, 200};
    FillRect(dc, &all, red);
    EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 40, 30}));
    // Cairo allows direct reads of the image bytes only after a flush; without it, pending drawing
    // could be missed.
    cairo_surface_flush(s);
    // Takes surface coordinates, not DC ones. The mask drops the top byte, which RGB24 leaves
    // unused.
    auto px = [&](int x, int y) {
        auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        return row[x] & 0xFFFFFF;
    };
    // The child covers columns 30 to 69 and rows 20 to 49, so 30 + 40 = 70 is the first column
    // outside. RGB24 keeps red in the high colour byte, unlike COLORREF, hence literals instead of
    // kRed.
    EXPECT_EQ(px(30, 20), 0xFF0000u);
    EXPECT_EQ(px(69, 49), 0xFF0000u);
    EXPECT_EQ(px(70, 49), 0u);
    EXPECT_EQ(px(29, 20), 0u);
    // An update region narrows the clip further (BeginPaint).
    HRGN upd = CreateRectRgn(0, 0, 5, 5);
    // The region is in child coordinates: its 5 x 5 pixels are surface columns 30 to 34 and rows
    // 20 to 24, so (35, 24) keeps the earlier red.
    SetSurfaceDCClip(dc, {30, 20}, {0, 0, 40, 30}, upd);
    HBRUSH blue = CreateSolidBrush(kBlue);
    FillRect(dc, &all, blue);
    cairo_surface_flush(s);
    EXPECT_EQ(px(34, 24), 0x0000FFu);
    EXPECT_EQ(px(35, 24), 0xFF0000u);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
    DeleteObject(upd);
    DeleteObject(red);
    DeleteObject(blue);
    DeleteDC(dc);
    cairo_surface_destroy(s);
}

TEST(GdiObjects, SelectedObjectsOutliveDeleteObjectUntilDeselected) {
    TCanvasDC c(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(c.DC, pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);  // still selected, still usable
    MoveToEx(c.DC, 0, 0, nullptr);
    LineTo(c.DC, 5, 0);
    // LineTo leaves out its end point, so x = 4 is the last pixel drawn.
    EXPECT_EQ(c.At(4, 0), kRed);
    // Putting the old pen back releases the last hold, and the delete asked for earlier takes
    // effect here.
    SelectObject(c.DC, old);
    EXPECT_EQ(GetObjectType(pen), 0);
    EXPECT_EQ(SelectObject(c.DC, pen), nullptr);  // a stale handle is refused
    EXPECT_FALSE(DeleteObject(pen));
}

TEST(GdiObjects, RestoreDCBringsBackObjectsAndAttributes) {
    TCanvasDC c(10, 10);
    HGDIOBJ pen0 = GetCurrentObject(c.DC, OBJ_PEN);
    int level = SaveDC(c.DC);
    HPEN pen = CreatePen(PS_DOT, 1, kRed);
    SelectObject(c.DC, pen);
    // The current state still holds the pen, so it lives until RestoreDC replaces that state.
    DeleteObject(pen);
    SetTextColor(c.DC, kBlue);
    SetBkMode(c.DC, TRANSPARENT);
    SetROP2(c.DC, R2_XORPEN);
    SetViewportOrgEx(c.DC, 3, 4, nullptr);
    EXPECT_TRUE(RestoreDC(c.DC, level));
    EXPECT_EQ(GetCurrentObject(c.DC, OBJ_PEN), pen0);
    EXPECT_EQ(GetObjectType(pen), 0);  // freed once no state holds it
    EXPECT_EQ(GetTextColor(c.DC), kBlack);
    EXPECT_EQ(GetBkMode(c.DC), OPAQUE);
    EXPECT_EQ(GetROP2(c.DC), R2_COPYPEN);
    POINT p;
    GetViewportOrgEx(c.DC, &p);
    EXPECT_EQ(p, (POINT{0, 0}));
    // The restore above used up the only saved level, so level 5 does not exist and the next
    // SaveDC counts from 1 again.
    EXPECT_FALSE(RestoreDC(c.DC, 5));
    EXPECT_EQ(SaveDC(c.DC), 1);
    EXPECT_EQ(SaveDC(c.DC), 2);
    // A negative level counts back from the newest: -2 undoes both saves, which leaves nothing for
    // the -1 that follows.
    EXPECT_TRUE(RestoreDC(c.DC, -2));
    EXPECT_FALSE(RestoreDC(c.DC, -1));
}

TEST(GdiObjects, StockObjectsSurviveDeleteObject) {
    HGDIOBJ b = GetStockObject(WHITE_BRUSH);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(GetObjectType(b), OBJ_BRUSH);
    LOGBRUSH lb{};
    GetObjectW(GetStockObject(NULL_BRUSH), sizeof lb, &lb);
    // BS_NULL is not zero, so the zeroed structure cannot pass unless GetObjectW fills it.
    EXPECT_EQ(lb.lbStyle, UINT(BS_NULL));
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"宋体");
    EXPECT_EQ(lf.lfHeight, -12);
}
