// The invoice with its chart as an object of the chart class, worked on in place over its
// cells: the chart's view over the site, the hatched band around it, the tool bar along the
// view's top. With TARVEX_PNG_DIR set, the sheet is written there as a picture for a person.
#include <gtest/gtest.h>

#include <cstdlib>

#include "apps/tarvex/Samples.h"
#include "embedded/ChartObject.h"
#include "embedded/PlacedObjects.h"
#include "embedded/RyxChart.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/ole/OleObject.h"
#include "platform/rtl/Streams.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"

namespace tarvex::test {
namespace {

TEST(InvoiceInPlace, TheChartWorkedOnInPlaceOverItsCells) {
    RegisterChartObjectClass();
    auto form = std::make_unique<samples::TSampleForm>(nullptr, samples::TSampleForm::smInvoice);
    form->Show();
    headless::Pump();
    TRyxGrid* grid = form->Grid;
    ASSERT_GT(grid->GetRyxChartCount(), 0);
    TRyxChart* chart = grid->GetChart(0);
    TWinControl* control = chart->GetChart();
    // The chart's stream as the data of a chart object, in a container over the same place.
    TMemoryStream data;
    chart->SaveToStream(&data);
    auto storage = std::make_shared<IStorage>();
    storage->SetClass(CLSID_RyxChart);
    const auto* p = static_cast<const uint8_t*>(data.GetMemory());
    storage->WriteStream(u"Contents", std::vector<uint8_t>(p, p + data.GetSize()));
    std::shared_ptr<IOleObject> object;
    ASSERT_EQ(OleLoad(storage, nullptr, object), S_OK);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(OleSaveToBytes(object.get(), bytes), S_OK);
    TMemoryStream stream;
    const int32_t header[3] = {OleStreamSignature, int32_t(DVASPECT_CONTENT), int32_t(bytes.size())};
    stream.WriteBuffer(header, 12);
    stream.WriteBuffer(bytes.data(), Integer(bytes.size()));
    stream.SetPosition(0);
    TRyxOleContainer* ole = grid->InsertOleObject(samples::invoice::ChartRow, samples::invoice::ChartCol, u"ChartObject", false);
    ASSERT_NE(ole, nullptr);
    ole->LoadFromStream(&stream);
    ole->SetBorderStyle(bsNone);
    ole->SetSizeMode(smStretch);
    const TRect place = control->GetBoundsRect();
    control->SetVisible(false);
    ole->SetBounds(place.Left - 4, place.Top - 4, place.Width() + 8, place.Height() + 8);
    headless::Pump();
    headless::DoubleClick(ole->GetHandle(), Point(place.Width() / 2, place.Height() / 2));
    headless::Pump();
    ASSERT_EQ(ole->GetState(), osUIActive);
    auto* base = dynamic_cast<TOleObjectBase*>(ole->GetOleObjectInterface());
    ASSERT_NE(base, nullptr);
    ASSERT_NE(base->GetToolBar(), nullptr);
    EXPECT_TRUE(base->GetToolBar()->GetVisible());
    int black = 0;
    for (int x = 0; x < 40; ++x)
        if ((GetWindowPixel(ole->GetHandle(), Point(x, 1)) & 0xFFFFFF) == 0) ++black;
    EXPECT_GT(black, 0);   // the hatched band
    EXPECT_LT(black, 40);
    if (const char* dir = std::getenv("TARVEX_PNG_DIR"))
        headless::SaveScreenshot(form->GetHandle(), std::string(dir) + "/invoice-chart-in-place.png");
}

}  // namespace
}  // namespace tarvex::test
