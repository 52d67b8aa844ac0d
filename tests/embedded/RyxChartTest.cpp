// The chart object: its defaults, series and their value-list bindings, wrappers freed
// apart from their series, titles with fonts of their own, adapters, the chart control's
// frame and the interface the object class of charts uses.
#include <gtest/gtest.h>

#include "embedded/ChartObject.h"
#include "embedded/ChartStream.h"
#include "embedded/RyxChart.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace tarvex {
namespace {

// Compares the three colour bytes only, so a value whose high byte is set still matches:
// 0x020000FF equals 0x000000FF.
bool IsColour(TColor Got, TColor Want) { return (Got & 0xFFFFFF) == (Want & 0xFFFFFF); }

TEST(RyxChart, ANewChartIsSmallWhiteAndEmpty) {
    TRyxChart c;
    EXPECT_EQ(c.GetWidth(), 185);
    EXPECT_EQ(c.GetHeight(), 105);
    EXPECT_EQ(c.GetColor(), clWhite);
    EXPECT_EQ(c.GetChart()->GetBevelOuter(), bvNone);
    EXPECT_FALSE(c.GetChart()->GetBackWall().GetPen().GetVisible());
    EXPECT_EQ(c.SeriesCount(), 0);
    // An index past the end gives null, which later tests use to see that the wrappers are gone.
    EXPECT_EQ(c.Series(0), nullptr);
    EXPECT_TRUE(c.GetBorderVisible());
    // The title wrappers show the control's title and foot.
    EXPECT_EQ(c.GetTitle()->GetChartTitle(), &c.GetChart()->GetTitle());
    EXPECT_EQ(c.GetFoot()->GetChartTitle(), &c.GetChart()->GetFoot());
    // The wrapper stands on the control's own title, as the pointer check shows, so its font and
    // default colour must agree with that title from the start.
    EXPECT_EQ(c.GetTitle()->GetFont()->GetColor(), c.GetChart()->GetTitle().GetFont().GetColor());
    EXPECT_EQ(c.GetTitle()->GetDefColor(), c.GetChart()->GetTitle().GetBrush().GetColor());
}

TEST(RyxChart, AddSeriesBindsTheListsOfItsKind) {
    TRyxChart c;
    // Every series offers all ten wrappers, but its kind decides how many have a list behind them.
    // A line binds two and arrows bind six.
    struct TCase {
        TSeriesType Type;
        int Bound;  // of the ten wrappers
    } cases[] = {{stLine, 2}, {stPie, 3}, {stArrows, 6}, {stGantt, 4}, {stBubble, 3}, {stHorzBar, 2}};
    for (const TCase& k : cases) {
        TRyxSeries* s = c.AddSeries(k.Type);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->GetSeriesType(), k.Type);
        // A wrapper without a list still exists and answers null from GetValueList, so it adds 0
        // to the count. A pie has to reach 3.
        int bound = 0;
        for (TRyxChartValueList* l :
             {s->GetXValueList(), s->GetYValueList(), s->GetStartXValueList(), s->GetStartYValueList(),
              s->GetEndXValueList(), s->GetEndYValueList(), s->GetStartValueList(), s->GetEndValueList(),
              s->GetRadiusValueList(), s->GetPieValues()})
            bound += l->GetValueList() != nullptr;
        EXPECT_EQ(bound, k.Bound) << int(k.Type);
    }
    // A value that is not a known kind gives null and adds nothing, so the count stays at the six
    // made by the cases.
    EXPECT_EQ(c.AddSeries(TSeriesType(11)), nullptr);
    EXPECT_EQ(c.SeriesCount(), 6);
}

TEST(RyxChart, ValueListsOutsideTheirRangeAnswerZero) {
    TRyxChart c;
    TRyxSeries* s = c.AddSeries(stLine);
    // With one point only index 0 is valid, so reads at 1 and -5 give 0.
    s->Add(4);
    TRyxChartValueList* y = s->GetYValueList();
    EXPECT_EQ(y->Value(0), 4.0);
    EXPECT_EQ(y->Value(1), 0.0);
    EXPECT_EQ(y->Value(-5), 0.0);
    // A write past the end is dropped and does not lengthen the list, so the count stays at 1.
    y->SetValue(7, 9);
    EXPECT_EQ(y->Count(), 1);
    y->SetValue(0, 6);
    // Read from the series itself, to show that the wrapper writes through and keeps no copy.
    EXPECT_EQ(s->GetSeries()->GetYValues().GetValue(0), 6.0);
    // An unbound wrapper is an empty list.
    TRyxChartValueList* unbound = s->GetRadiusValueList();
    EXPECT_EQ(unbound->Count(), 0);
    EXPECT_EQ(unbound->Locate(1), -1);
    EXPECT_EQ(unbound->GetTotalValue(), 0.0);
    EXPECT_EQ(unbound->Value(0), 0.0);
}

TEST(RyxChart, DeleteItemsKeepsTheSeriesOnTheChart) {
    TRyxChart c;
    c.AddSeries(stVertBar)->Add(1);
    c.AddSeries(stLine)->Add(2);
    // Drops the wrappers only. The control keeps its two series, so they can be wrapped again.
    c.DeleteItems();
    EXPECT_EQ(c.Series(0), nullptr);
    EXPECT_EQ(c.GetChart()->SeriesCount(), 2);
    // Builds new wrappers in the control's order, so the bar series comes first again.
    c.WrapSeries();
    ASSERT_EQ(c.SeriesCount(), 2);
    EXPECT_EQ(c.Series(0)->GetSeriesType(), stVertBar);
    // Unlike DeleteItems, this removes the series from the control together with its wrapper.
    c.DeleteSeries(0);
    EXPECT_EQ(c.GetChart()->SeriesCount(), 1);
    c.DeleteSeries(5);  // nothing
    EXPECT_EQ(c.SeriesCount(), 1);
}

TEST(RyxChart, RotateTurnsOnlyAPie) {
    TRyxChart c;
    TRyxSeries* pie = c.AddSeries(stPie);
    TRyxSeries* line = c.AddSeries(stLine);
    pie->Rotate(90);
    line->Rotate(90);
    // The cast holds because this series was made as stPie. The same call on the line has nothing
    // to turn.
    EXPECT_EQ(static_cast<TPieSeries*>(pie->GetSeries())->GetRotationAngle(), 90);
    // Shape properties of another kind answer their defaults.
    EXPECT_EQ(line->GetShapeColor(), clWhite);
    EXPECT_EQ(line->GetShapeFrameColor(), clBlack);
    EXPECT_EQ(line->GetStyle(), ssRectangle);
    EXPECT_EQ(line->GetShapeX1(), 0.0);
    // Adding a point of another kind is ignored, so the line stays empty.
    line->AddArrow(1, 2, 3, 4);
    EXPECT_EQ(line->Count(), 0);
}

TEST(RyxChart, ShapeCornersAndColours) {
    TRyxChart c;
    TRyxSeries* s = c.AddSeries(stShape);
    // One coordinate from each of two corners, with different values, so mixed-up corners would
    // show.
    s->SetShapeX0(1);
    s->SetShapeY1(9);
    s->SetShapeColor(clRed);
    s->SetStyle(ssCircle);
    EXPECT_EQ(s->GetShapeX0(), 1.0);
    EXPECT_EQ(s->GetShapeY1(), 9.0);
    EXPECT_EQ(s->GetShapeColor(), clRed);
    EXPECT_EQ(s->GetStyle(), ssCircle);
}

TEST(RyxChart, GridLinePropertiesAreTheAxesGridPens) {
    TRyxChart c;
    // Horizontal grid lines belong to the left axis and vertical ones to the bottom axis. Hiding
    // the horizontal lines must therefore leave the bottom grid visible.
    c.SetHorzGridLine(false);
    c.SetVertGridLineColor(clRed);
    c.SetHorzGridLineWidth(3);
    EXPECT_FALSE(c.GetChart()->GetLeftAxis().GetGrid().GetVisible());
    EXPECT_TRUE(c.GetChart()->GetBottomAxis().GetGrid().GetVisible());
    EXPECT_EQ(c.GetChart()->GetBottomAxis().GetGrid().GetColor(), clRed);
    EXPECT_EQ(c.GetHorzGridLineWidth(), 3);
}

TEST(RyxChart, ATitlesOwnFontReachesTheChartAtOnce) {
    TRyxChart c;
    // Only the font object is changed and nothing is assigned back to the title, so the change has
    // to reach the chart by itself.
    c.GetTitle()->GetFont()->SetStyle({fsBold});
    EXPECT_TRUE(c.GetChart()->GetTitle().GetFont().GetStyle().Contains(fsBold));
    TRyxChartTitle other;
    TChartTitle t;
    // Bound to a title outside the chart, so its text and alignment can reach the chart only
    // through SetTitle.
    other.Bind(&t);
    other.SetText(u"Totals\r\n2026");
    other.SetAlignment(taLeftJustify);
    c.SetTitle(&other);
    // The line break splits the text, so "Totals" and "2026" arrive as two lines.
    EXPECT_EQ(c.GetChart()->GetTitle().GetLines().size(), 2u);
    EXPECT_EQ(c.GetTitle()->GetAlignment(), taLeftJustify);
}

TEST(RyxChart, AdaptersAreAttachedAndReleased) {
    // Records who attached it and counts its releases. The test keeps its own shared pointers, so
    // the counters can still be read once the chart has let go.
    struct TCounting : IChartAdapter {
        TObject* Attached = nullptr;
        int Released = 0;
        void Attach(TObject* W) override { Attached = W; }
        void Release() override { ++Released; }
    };
    TRyxChart c;
    auto a = std::make_shared<TCounting>();
    auto b = std::make_shared<TCounting>();
    c.SetChartAdapter(a);
    EXPECT_EQ(a->Attached, &c);
    // Setting another adapter releases the one before it exactly once, and setting null does the
    // same without a successor.
    c.SetChartAdapter(b);
    EXPECT_EQ(a->Released, 1);
    c.SetChartAdapter(nullptr);
    EXPECT_EQ(b->Released, 1);
}

TEST(RyxChart, SaveThenLoadGivesOneWrapperPerSeries) {
    TRyxChart c;
    c.AddSeries(stArrows)->AddArrow(0, 0, 1, 1);
    // The third argument is the radius, and the 3 is looked up again after loading.
    c.AddSeries(stBubble)->AddBubble(1, 2, 3);
    c.AddSeries(stFastLine)->Add(5);
    TMemoryStream m;
    c.SaveToStream(&m);
    // Saving leaves the position at the end, so loading has to start from 0 again.
    m.SetPosition(0);
    TRyxChart back;
    back.LoadFromStream(&m);
    ASSERT_EQ(back.SeriesCount(), 3);
    EXPECT_EQ(back.Series(0)->GetSeriesType(), stArrows);
    EXPECT_EQ(back.Series(1)->GetSeriesType(), stBubble);
    EXPECT_EQ(back.Series(2)->GetSeriesType(), stFastLine);
    // Loaded wrappers answer their lists.
    EXPECT_EQ(back.Series(1)->GetRadiusValueList()->Value(0), 3.0);
}

// Draws the chart straight into a bitmap, without a form. The bitmap and the rectangle are both
// 185 by 105, so the outermost pixels are columns 0 and 184 and rows 0 and 104.
class NewChartFrame : public ::testing::Test {
protected:
    void SetUp() override {
        Bmp.SetPixelFormat(pf24bit);
        Bmp.SetSize(185, 105);
        Chart.SetColor(clWhite);
        Chart.SetBevelOuter(bvNone);
    }
    void Draw() { Chart.DrawTo(Bmp.GetCanvas(), {0, 0, 185, 105}); }
    TColor Px(int X, int Y) { return Bmp.GetCanvas()->GetPixel(X, Y); }
    TBitmap Bmp;
    TNewChart Chart{nullptr};
};

TEST_F(NewChartFrame, AOnePixelBlackFrameOnAllFourSides) {
    Draw();
    for (auto [x, y] : {std::pair{0, 50}, {184, 50}, {90, 0}, {90, 104}}) EXPECT_TRUE(IsColour(Px(x, y), clBlack)) << x << "," << y;
    // One pixel further in is already the background, so the frame is a single pixel wide.
    EXPECT_TRUE(IsColour(Px(1, 50), clWhite));
}

TEST_F(NewChartFrame, ABevelOrBorderTakesTheFramesPlace) {
    // Each round turns on one thing alone: the outer bevel, then the inner bevel, then the border.
    for (int k = 0; k < 3; ++k) {
        Chart.SetBevelOuter(k == 0 ? bvRaised : bvNone);
        Chart.SetBevelInner(k == 1 ? bvLowered : bvNone);
        Chart.SetBorderStyle(k == 2 ? cbsSingle : cbsNone);
        Draw();
        // The setting itself stays on; the frame is only left out of the drawing.
        EXPECT_TRUE(Chart.GetDrawFrame());
        // The edge pixel is not checked in the border round, so the test makes no claim about the
        // border's colour.
        if (k != 2) { EXPECT_FALSE(IsColour(Px(0, 50), clBlack)) << k; }
    }
}

TEST(ChartObject, MadeFromAStreamSavedAndDrawn) {
    TRyxChart c;
    c.AddSeries(stVertBar)->Add(10, u"", clBlue);
    // Without depth and legend the single bar lies flat in the plot, so a fixed point can be
    // expected to hit it.
    c.SetView3D(false);
    c.SetLegendVisible(false);
    TMemoryStream m;
    SaveChartToStream(&c, &m);
    m.SetPosition(0);
    std::unique_ptr<TRyxChart> back = CreateChartFromStream(&m);
    ASSERT_EQ(back->SeriesCount(), 1);
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(300, 200);
    // The rectangle spans 50 to 250 across, so x = 50 is its left edge and x = 150 its middle,
    // where the only bar stands.
    DrawChart(back.get(), bmp.GetCanvas(), {50, 40, 250, 160});
    TCanvas* cv = bmp.GetCanvas();
    EXPECT_TRUE(IsColour(cv->GetPixel(50, 100), clBlack));   // the frame, at the rectangle
    EXPECT_TRUE(IsColour(cv->GetPixel(150, 130), clBlue));   // the bar in its middle
    EXPECT_TRUE(IsColour(cv->GetPixel(20, 20), clWhite));    // nothing outside it
    TMemoryStream bad;
    // Four bytes that do not form a chart must raise a read error instead of giving back an empty
    // chart.
    bad.WriteBuffer("nope", 4);
    bad.SetPosition(0);
    EXPECT_THROW(CreateChartFromStream(&bad), EReadError);
}

}  // namespace
}  // namespace tarvex
