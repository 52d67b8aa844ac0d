// The title strips of a worksheet grid: where they stand beside the scroll bars, and what
// they show before any title is drawn on them.
#include "grid/GridPaintFixture.h"

#include <cairo.h>

#include "columns/InnerPanel.h"
#include "platform/user/SysColors.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

constexpr TColor Back = 0x00FF00, Face = 0xFFE0C0, Drawn = 0x0000FF;

class TitleStripTest : public GridPaintTest {
protected:
    void SetUp() override {
        GridPaintTest::SetUp();
        Grid->SetGridType(gtExcel);
        Grid->SetBackColor(Back);
        Grid->SetColor(Face);
        FillCells(60, 30);   // more than the window shows: both scroll bars stand
        headless::Pump();
    }
    TInnerPanel* Panel(int Type) {
        for (HWND h = GetWindow(Grid->GetHandle(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            if (auto* p = dynamic_cast<TInnerPanel*>(FindControl(h)); p && p->GetPanelType() == Type) return p;
        return nullptr;
    }
    // A pixel of the grid's window, frame and scroll bars included.
    COLORREF WindowPixel(int X, int Y) {
        cairo_surface_t* s = GetWindowSurface(Grid->GetHandle());
        cairo_surface_flush(s);
        TRect r;
        GetWindowRect(Grid->GetHandle(), r);
        TRect f;
        GetWindowRect(Form->GetHandle(), f);
        const int x = r.Left - f.Left + X, y = r.Top - f.Top + Y;
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                            y * cairo_image_surface_get_stride(s));
        const uint32_t p = row[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

TEST_F(TitleStripTest, StripsReachPastTheClientAreaButNotOverTheScrollBars) {
    TInnerPanel* top = Panel(0);
    TInnerPanel* left = Panel(1);
    ASSERT_TRUE(top && left);
    EXPECT_EQ(top->GetBoundsRect(), Rect(0, 0, Grid->GetClientWidth() + 3, 21));
    EXPECT_EQ(left->GetBoundsRect(), Rect(0, 20, 41, Grid->GetClientHeight() + 3));
    // The arrow buttons next to the strips keep their light outer edge.
    const TRect client = GetClientOffsetRect(Grid->GetHandle());
    for (int y = client.Top + 1; y < client.Top + 15; ++y)
        EXPECT_EQ(WindowPixel(client.Right, y), GetSysColor(COLOR_3DLIGHT)) << "up arrow, row " << y;
    for (int x = client.Left + 1; x < client.Left + 15; ++x)
        EXPECT_EQ(WindowPixel(x, client.Bottom), GetSysColor(COLOR_3DLIGHT)) << "left arrow, column " << x;
}

// Titles show the title colour; a grid without rows or columns has strips in its back
// colour.
TEST_F(TitleStripTest, StripsShowTitlesOrTheBackColour) {
    TInnerPanel* top = Panel(0);
    TInnerPanel* left = Panel(1);
    ASSERT_TRUE(top && left);
    const TRect col = Grid->GetCellRect(0, 1), row = Grid->GetCellRect(3, 0);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(GetWindowPixel(top->GetHandle(), {col.Right - 4, 3}), face);
    EXPECT_EQ(GetWindowPixel(left->GetHandle(), {4, row.Top + 3 - Grid->GetTitleHeight()}), face);

    Grid->SetCols(0);
    headless::Pump();
    EXPECT_EQ(GetWindowPixel(top->GetHandle(), {100, 10}), COLORREF(Back));
    EXPECT_EQ(GetWindowPixel(left->GetHandle(), {20, 100}), COLORREF(Back));

    // The application's title background goes over the back colour.
    TRect asked;
    Grid->OnDrawTitle = [&](TObject*, TCanvas* Canvas, const TRect& R) {
        asked = R;
        Canvas->GetBrush()->SetColor(Drawn);
        Canvas->FillRect(R);
    };
    top->Invalidate();
    headless::Pump();
    EXPECT_EQ(GetWindowPixel(top->GetHandle(), {100, 10}), COLORREF(Drawn));
    EXPECT_EQ(asked, top->GetBoundsRect());
}

}  // namespace
