// The invoice's seal, a picture object on the grid, double-clicked where it shows on the
// screen: the mouse goes to the window under the pointer, as a user's does, not straight to
// the object's window.
#include <gtest/gtest.h>

#include "apps/tarvex/Samples.h"
#include "embedded/PlacedObjects.h"
#include "embedded/RyxChart.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/ole/OleObject.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"
#include "platform/user/VirtualKeys.h"

namespace tarvex::test {
namespace {

TPoint CentreOf(HWND Wnd) {
    TRect r;
    GetWindowRect(Wnd, r);
    return Point(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
}

// Takes screen coordinates, so the window under the point gets the clicks. Both press and release
// pairs are sent before the single pump, so on return the double click has been handled.
void DoubleClickAt(TPoint ScreenPoint) {
    headless::MouseMoveScreen(ScreenPoint);
    for (int i = 0; i < 2; ++i) {
        headless::MouseButtonScreen(ScreenPoint, imbLeft, true);
        headless::MouseButtonScreen(ScreenPoint, imbLeft, false);
    }
    headless::Pump();
}

// Null when the container holds no object, when the object gives no in-place interface, or when
// GetWindow leaves the handle unset; the caller has to check before using it.
HWND ViewOf(TCustomOleContainer* Ole) {
    IOleInPlaceObject* o = Ole->GetOleObjectInterface() ? Ole->GetOleObjectInterface()->QueryInPlaceObject() : nullptr;
    HWND wnd = nullptr;
    if (o) o->GetWindow(wnd);
    return wnd;
}

TEST(InvoiceSealOnScreen, ADoubleClickWhereTheSealShowsWorksOnItInPlaceAndEscEndsIt) {
    auto form = std::make_unique<samples::TSampleForm>(nullptr, samples::TSampleForm::smInvoice);
    form->Show();
    form->SetBounds(20, 20, form->GetWidth(), form->GetHeight());
    headless::Pump();
    TRyxOleContainer* seal = form->Grid->GetOleObject(u"Seal");
    ASSERT_NE(seal, nullptr);
    // Taken in screen coordinates before the object is activated, as the reference for where its
    // view must lie.
    TRect site;
    GetWindowRect(seal->GetHandle(), site);
    // If another window covered the seal's centre, the double click would land there and the
    // checks below would tell nothing about the seal.
    ASSERT_EQ(WindowFromPoint(CentreOf(seal->GetHandle())), seal->GetHandle());

    DoubleClickAt(CentreOf(seal->GetHandle()));
    ASSERT_EQ(seal->GetState(), osUIActive);
    HWND view = ViewOf(seal);
    ASSERT_NE(view, nullptr);
    TRect r;
    GetWindowRect(view, r);
    const int h = OleInPlaceHatchWidth;
    // The view leaves the hatched band free on all four sides: with h at 4, a site from 100 to 200
    // across would give a view from 104 to 196.
    EXPECT_EQ(r, Rect(site.Left + h, site.Top + h, site.Right - h, site.Bottom - h));
    EXPECT_EQ(GetFocus(), view);
    // Repaints the view before its pixels are read.
    InvalidateRect(view, nullptr, TRUE);
    headless::Pump();
    // Scans one row at half the view's height; a pixel of (200, 30, 30) counts, white does not, as
    // its green and blue are too high.
    int red = 0;   // the seal's ink, drawn in the view
    for (int x = 0; x < r.Width(); ++x) {
        const COLORREF c = GetWindowPixel(view, Point(x, r.Height() / 2));
        if (GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100) ++red;
    }
    EXPECT_GT(red, 0);

    // The key relies on the focus checked above being in the view.
    headless::PressKey(VK_ESCAPE);
    headless::Pump();
    // Both states are ruled out, since an object can lose its active user interface and still be
    // in place.
    EXPECT_NE(seal->GetState(), osUIActive);
    EXPECT_NE(seal->GetState(), osInPlaceActive);
    EXPECT_FALSE(IsWindowVisible(view));
}

TEST(InvoiceSealOnScreen, ADoubleClickOnTheChartLeavesTheSealAlone) {
    auto form = std::make_unique<samples::TSampleForm>(nullptr, samples::TSampleForm::smInvoice);
    form->Show();
    form->SetBounds(20, 20, form->GetWidth(), form->GetHeight());
    headless::Pump();
    TRyxGrid* grid = form->Grid;
    ASSERT_GT(grid->GetRyxChartCount(), 0);
    TWinControl* chart = grid->GetChart(0)->GetChart();
    TRyxOleContainer* seal = grid->GetOleObject(u"Seal");
    ASSERT_NE(seal, nullptr);
    DoubleClickAt(CentreOf(chart->GetHandle()));
    EXPECT_NE(seal->GetState(), osUIActive);
    EXPECT_NE(seal->GetState(), osInPlaceActive);
    // Covers the grid's other objects too, not the seal alone.
    EXPECT_EQ(grid->ActivedOleObject(), nullptr);
    EXPECT_TRUE(chart->GetVisible());
}

}  // namespace
}  // namespace tarvex::test
