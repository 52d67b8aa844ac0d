// The chart as an object class: made new, loaded from a storage holding a chart stream,
// drawn, saved back, and edited beside the sheet of its points.
#include <gtest/gtest.h>

#include <functional>

#include "cells/CellInfo.h"
#include "embedded/ChartObject.h"
#include "embedded/OleContainer.h"
#include "embedded/RyxChart.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/ole/OleTestUtil.h"
#include "platform/ole/OleObject.h"
#include "platform/ole/OleStorage.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace tarvex::test {
namespace {

// Registers the chart class before each test and offers helpers that turn charts into objects and
// back, and that find the editor an object opens.
class ChartObjectClass : public ::testing::Test {
protected:
    void SetUp() override { RegisterChartObjectClass(); }
    // Lets the messages of closed editors run out, so that the next test does not meet them.
    void TearDown() override { headless::Pump(); }
    // A storage of the chart class holding a bar chart of Values, and the object loaded from it.
    std::shared_ptr<IOleObject> BarObject(std::initializer_list<double> Values, TColor Color) {
        TRyxChart chart;
        chart.GetChart()->SetBounds(0, 0, 200, 120);
        // Flat bars without a legend leave plain areas of Color, which the drawing test counts by
        // exact pixel value.
        chart.SetView3D(false);
        chart.SetLegendVisible(false);
        TRyxSeries* bars = chart.AddSeries(stVertBar);
        for (double v : Values) bars->Add(v, u"", Color);
        TMemoryStream s;
        chart.SaveToStream(&s);
        const auto* p = static_cast<const uint8_t*>(s.GetMemory());
        auto storage = std::make_shared<IStorage>();
        // The class travels on the storage, since OleLoad is given nothing else that tells which
        // kind of object to make.
        storage->SetClass(CLSID_RyxChart);
        // The vector copies the bytes, so the storage does not depend on the memory stream that
        // ends with this function.
        storage->WriteStream(u"Contents", std::vector<uint8_t>(p, p + s.GetSize()));
        std::shared_ptr<IOleObject> object;
        // A failed load is reported here, but the function still returns, so the caller may get a
        // null object.
        EXPECT_EQ(OleLoad(storage, nullptr, object), S_OK);
        return object;
    }
    // The object of the chart class holding Chart's stream.
    static std::shared_ptr<IOleObject> ObjectOf(TRyxChart& Chart) {
        // Packs the chart as BarObject does, but takes one the caller has built. The object works
        // from the saved bytes, so later changes to Chart do not reach it.
        TMemoryStream s;
        Chart.SaveToStream(&s);
        const auto* p = static_cast<const uint8_t*>(s.GetMemory());
        auto storage = std::make_shared<IStorage>();
        storage->SetClass(CLSID_RyxChart);
        storage->WriteStream(u"Contents", std::vector<uint8_t>(p, p + s.GetSize()));
        std::shared_ptr<IOleObject> object;
        EXPECT_EQ(OleLoad(storage, nullptr, object), S_OK);
        return object;
    }
    // The chart the object saves, read back.
    static std::unique_ptr<TRyxChart> Reloaded(IOleObject* Object) {
        // Takes the whole way through saved bytes and reads the Contents stream from the new
        // storage, instead of asking the object. This shows what was really stored.
        std::vector<uint8_t> bytes;
        EXPECT_EQ(OleSaveToBytes(Object, bytes), S_OK);
        std::shared_ptr<IStorage> storage;
        std::shared_ptr<IOleObject> back;
        EXPECT_EQ(OleLoadFromBytes(bytes, nullptr, storage, back), S_OK);
        std::vector<uint8_t> data;
        EXPECT_EQ(storage->OpenStream(u"Contents", data), S_OK);
        TMemoryStream s;
        s.WriteBuffer(data.data(), Integer(data.size()));
        // Writing leaves the position at the end, where the reader would find nothing.
        s.SetPosition(0);
        return CreateChartFromStream(&s);
    }
    // The sheet of the editor the Edit verb opened.
    static TRyxGrid* Sheet() {
        // Answers the first grid among the editor's controls, or null when no editor is open or it
        // holds no grid.
        TCustomForm* editor = EditorForm();
        if (!editor) return nullptr;
        for (int i = 0; i < editor->GetControlCount(); ++i)
            if (auto* g = dynamic_cast<TRyxGrid*>(editor->GetControl(i))) return g;
        return nullptr;
    }
    // The form the Edit verb opened, if any.
    static TCustomForm* EditorForm() {
        // The caption is the only mark of an editor. The search runs from the end of the list, so
        // of several such forms the last one is taken.
        for (int i = Screen()->GetFormCount() - 1; i >= 0; --i)
            if (Screen()->GetForm(i)->GetCaption() == u"Chart") return Screen()->GetForm(i);
        return nullptr;
    }
};

TEST_F(ChartObjectClass, IsRegisteredAndMadeNewByItsName) {
    TGUID clsid;
    ASSERT_EQ(ProgIDToCLSID(u"Tarvex.Chart", clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_RyxChart);
    auto form = std::make_unique<TForm>(nullptr);
    // The form owns the container and frees it, hence the plain pointer.
    auto* ole = new TCustomOleContainer(form.get());
    ole->SetParent(form.get());
    ole->CreateObject(u"Tarvex.Chart", false);
    EXPECT_EQ(ole->GetOleClassName(), u"Tarvex.Chart");
    EXPECT_EQ(ole->GetObjectVerbs()->GetCount(), 1);
    TMemoryStream s;
    ole->SaveToStream(&s);
    // The same container is loaded from its own stream, so the class name checked afterwards has
    // come through the saved form.
    s.SetPosition(0);
    ole->LoadFromStream(&s);
    EXPECT_EQ(ole->GetOleClassName(), u"Tarvex.Chart");
}

TEST_F(ChartObjectClass, DrawsItsBarsAndSavesItsStreamBack) {
    std::shared_ptr<IOleObject> object = BarObject({5, 5, 5}, 0x0000FF);
    TBitmap bmp;
    bmp.SetSize(200, 120);
    // On a white ground, a pixel counted as red below must have been drawn by the object.
    bmp.GetCanvas()->GetBrush()->SetColor(clWhite);
    bmp.GetCanvas()->FillRect({0, 0, 200, 120});
    ASSERT_EQ(object->Draw(DVASPECT_CONTENT, -1, bmp.GetCanvas()->GetHandle(), RECT{0, 0, 200, 120}), S_OK);
    int red = 0;
    // A TColor holds red in its lowest byte, so 0x0000FF is the bars' red. The mask drops the high
    // byte before comparing along row 80.
    for (int x = 0; x < 200; ++x) red += (bmp.GetCanvas()->GetPixel(x, 80) & 0xFFFFFF) == 0x0000FF;
    EXPECT_GT(red, 20);   // three bars cross the line
    std::vector<uint8_t> bytes;
    ASSERT_EQ(OleSaveToBytes(object.get(), bytes), S_OK);
    EXPECT_EQ(oletest::ClassOfObjectBytes(bytes), CLSID_RyxChart);
}

TEST_F(ChartObjectClass, AStorageWithoutAChartStreamIsRefused) {
    auto storage = std::make_shared<IStorage>();
    storage->SetClass(CLSID_RyxChart);
    // Class and stream name are right here, so the three bytes of content must be what makes the
    // load fail.
    storage->WriteStream(u"Contents", {1, 2, 3});
    std::shared_ptr<IOleObject> object;
    EXPECT_TRUE(FAILED(OleLoad(storage, nullptr, object)));
}

TEST_F(ChartObjectClass, EditShowsTheChartBesideASheetOfItsPointsAndTakesTypedValues) {
    std::shared_ptr<IOleObject> object = BarObject({1, 2, 3}, 0x00FF00);
    // Verb 0 is the primary verb, which for this class opens the editor.
    ASSERT_EQ(object->DoVerb(0, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
    headless::Pump();
    TCustomForm* editor = EditorForm();
    ASSERT_NE(editor, nullptr);
    TRyxGrid* sheet = nullptr;
    for (int i = 0; i < editor->GetControlCount(); ++i)
        if (auto* g = dynamic_cast<TRyxGrid*>(editor->GetControl(i))) sheet = g;
    ASSERT_NE(sheet, nullptr);
    // One heading row and three points. Cells takes the row first, so Cells(3, 1) is the value of
    // the third point.
    EXPECT_EQ(sheet->GetRows(), 4);
    EXPECT_EQ(sheet->Cells(3, 1)->GetText(), u"3");
    sheet->Cells(2, 1)->SetText(u"7.5");
    // SetText alone is not an edit by the user, so the test raises the event the grid would send
    // after one.
    sheet->OnAfterEdit(sheet, 2, 1);
    // IsDirty answers S_OK for a changed object and S_FALSE for an unchanged one.
    EXPECT_EQ(object->IsDirty(), S_OK);
    // Closing without saving does not undo the edit: the chart took the value when it was typed,
    // and the later save must hold it.
    object->Close(OLECLOSE_NOSAVE);
    headless::Pump();
    EXPECT_EQ(EditorForm(), nullptr);
    // The typed value is in the saved chart.
    std::vector<uint8_t> bytes;
    ASSERT_EQ(OleSaveToBytes(object.get(), bytes), S_OK);
    std::shared_ptr<IStorage> storage;
    std::shared_ptr<IOleObject> back;
    ASSERT_EQ(OleLoadFromBytes(bytes, nullptr, storage, back), S_OK);
    std::vector<uint8_t> data;
    ASSERT_EQ(storage->OpenStream(u"Contents", data), S_OK);
    TMemoryStream s;
    s.WriteBuffer(data.data(), Integer(data.size()));
    s.SetPosition(0);
    std::unique_ptr<TRyxChart> chart = CreateChartFromStream(&s);
    // Sheet row 2 is the second point, which has index 1 in the value list.
    EXPECT_EQ(chart->Series(0)->GetYValueList()->Value(1), 7.5);
}

// A chart object of one series titled "S" of the kind, filled by Fill, with its editor open.
struct TEditCase {
    const char* What;
    TSeriesType Kind;
    std::function<void(TRyxSeries*)> Fill;
    std::vector<const char16_t*> Heads;   // the sheet's column heads after the labels
    std::vector<const char16_t*> Row1;    // the first point's cells after its label
};

TEST_F(ChartObjectClass, TheSheetEditsXWhereThePointsHaveItAndTheChartKeepsIt) {
    // Row1 follows the sheet's columns, not the order of the arguments. AddGantt(2, 5, 1) takes
    // start, end and Y, and the sheet shows 2, 1, 5.
    const TEditCase cases[] = {
        {"line", stLine, [](TRyxSeries* S) { S->Add(3, u"a"); }, {u"S"}, {u"3"}},
        {"horizontal bar: its values lie along X", stHorzBar, [](TRyxSeries* S) { S->Add(5, u"a"); S->Add(7, u"b"); },
         {u"S"}, {u"5"}},
        {"XY points", stPoint, [](TRyxSeries* S) { S->AddXY(10, 1, u"a"); S->AddXY(20, 2, u"b"); }, {u"S X", u"S"},
         {u"10", u"1"}},
        {"arrow", stArrows, [](TRyxSeries* S) { S->AddArrow(1, 2, 3, 4, u"a"); },
         {u"S X", u"S", u"S EndX", u"S EndY"}, {u"1", u"2", u"3", u"4"}},
        {"Gantt", stGantt, [](TRyxSeries* S) { S->AddGantt(2, 5, 1, u"a"); }, {u"S X", u"S", u"S End"},
         {u"2", u"1", u"5"}},
        {"bubble", stBubble, [](TRyxSeries* S) { S->AddBubble(1, 2, 0.5, u"a"); }, {u"S X", u"S", u"S Radius"},
         {u"1", u"2", u"0.5"}},
    };
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(c.What);
        TRyxChart chart;
        TRyxSeries* series = chart.AddSeries(c.Kind);
        series->SetTitle(u"S");
        c.Fill(series);
        // Kept to show later that typing an X leaves the main value alone.
        const double mainBefore = series->GetSeries()->GetMandatoryValueList().GetValue(0);
        std::shared_ptr<IOleObject> object = ObjectOf(chart);
        ASSERT_EQ(object->DoVerb(0, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
        headless::Pump();
        TRyxGrid* sheet = Sheet();
        ASSERT_NE(sheet, nullptr);
        // One column more than the heads, for the labels in column 0.
        ASSERT_EQ(sheet->GetCols(), Integer(c.Heads.size()) + 1);
        EXPECT_EQ(sheet->Cells(1, 0)->GetText(), u"a");
        for (size_t k = 0; k < c.Heads.size(); ++k) {
            EXPECT_EQ(sheet->Cells(0, Integer(k) + 1)->GetText(), c.Heads[k]);
            EXPECT_EQ(sheet->Cells(1, Integer(k) + 1)->GetText(), c.Row1[k]);
        }
        // The first column after the labels takes a typed value, the label column a label.
        sheet->Cells(1, 1)->SetText(u"42");
        sheet->OnAfterEdit(sheet, 1, 1);
        sheet->Cells(1, 0)->SetText(u"first");
        sheet->OnAfterEdit(sheet, 1, 0);
        // The sheet is looked up again, so the check does not rely on the earlier grid still being
        // the one shown.
        EXPECT_EQ(Sheet()->Cells(1, 1)->GetText(), u"42");
        object->Close(OLECLOSE_NOSAVE);
        headless::Pump();
        std::unique_ptr<TRyxChart> back = Reloaded(object.get());
        ASSERT_EQ(back->SeriesCount(), 1);
        TChartSeries* s = back->Series(0)->GetSeries();
        // More than one head means the kind shows an X column, and it comes first, so the typed 42
        // belongs to the X list. With one head it is the main value, which for the horizontal bar
        // lies along X.
        const bool ownX = c.Heads.size() > 1;
        EXPECT_EQ(ownX ? s->GetNotMandatoryValueList().GetValue(0) : s->GetMandatoryValueList().GetValue(0), 42);
        EXPECT_EQ(s->GetXLabel(0), u"first");
        if (ownX) {
            EXPECT_EQ(s->GetMandatoryValueList().GetValue(0), mainBefore);
        }
    }
}

}  // namespace
}  // namespace tarvex::test
