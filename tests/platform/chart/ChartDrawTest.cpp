// Charts drawn on a bitmap and probed at the pixels their values fix: bar tops, pie
// slices, grid lines, walls, legend symbols, axes and paging; and the model's own rules
// (value lists, class order, extents, screen-to-value).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/chart/Chart.h"

namespace tarvex {
namespace {

// Each test gets its own chart and a 400 by 300 bitmap. SetUp strips what would disturb a probe:
// depth, bevel and legend. Tests fill a series, call Draw, then ask the axes where a value landed
// and read the pixel there; the axes must be asked after Draw, since the drawing settles the
// scales for the current size and data.
class ChartDraw : public ::testing::Test {
protected:
    void SetUp() override {
        Bmp.SetPixelFormat(pf24bit);
        Bmp.SetSize(400, 300);
        Chart.SetView3D(false);
        Chart.SetColor(clWhite);
        Chart.SetBevelOuter(bvNone);
        Chart.GetLegend().SetVisible(false);
    }
    // release() gives up the smart pointer's ownership, so the chart holds the series and tests
    // keep a plain pointer. Kind must be 0 to 10; the factory returns an empty pointer for others.
    TChartSeries* Add(int Kind) {
        TChartSeries* s = CreateSeriesOfKind(Kind, &Chart).release();
        Chart.AddSeries(s);
        return s;
    }
    void Draw() { Chart.Draw(Bmp.GetCanvas(), {0, 0, 400, 300}); }
    TColor Px(int X, int Y) { return Bmp.GetCanvas()->GetPixel(X, Y); }
    // Saves the picture for a person to look at when TARVEX_CHART_PNG names a folder.
    void Keep(const char* Name) {
        // With the variable unset, getenv returns null and nothing is written. Otherwise "bars"
        // becomes bars.png in that folder.
        if (const char* dir = std::getenv("TARVEX_CHART_PNG")) Bmp.SaveToPngFile(std::string(dir) + "/" + Name + ".png");
    }
    TBitmap Bmp;
    // Declared after the bitmap, so the chart is destroyed before it.
    TChart Chart{nullptr};
};

// Only the low 24 bits count, so a difference in the top byte of a TColor does not fail a probe.
bool IsColour(TColor Got, TColor Want) { return (Got & 0xFFFFFF) == (Want & 0xFFFFFF); }

// The colour occurs somewhere in R.
bool Shows(TCanvas* C, const TRect& R, TColor Want) {
    // Right and Bottom are excluded, so {0, 0, 400, 300} covers the whole bitmap without reading
    // past its edge.
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            if (IsColour(C->GetPixel(x, y), Want)) return true;
    return false;
}

TEST_F(ChartDraw, BarsReachTheirValues) {
    TChartSeries* s = Add(3);
    s->SetSeriesColor(clBlue);
    for (double v : {25.0, 50.0, 100.0}) s->Add(v);
    // A fixed range keeps the bars at a quarter, a half and the full height of the axis.
    Chart.GetLeftAxis().SetMinMax(0, 100);
    Draw();
    Keep("bars");
    const TChartAxis& left = Chart.GetLeftAxis();
    const TChartAxis& bottom = Chart.GetBottomAxis();
    for (int i = 0; i < 3; ++i) {
        // Values added without an x take their index as x, so bar i is centred on i.
        int x = int(bottom.CalcPosValue(i));
        int top = int(left.CalcPosValue(s->GetYValues().GetValue(i)));
        // Screen y grows downwards: three pixels below the top is inside the bar and three above
        // is outside it. The gap leaves room for rounding and the bar's outline.
        EXPECT_TRUE(IsColour(Px(x, top + 3), clBlue)) << i;
        EXPECT_FALSE(IsColour(Px(x, top - 3), clBlue)) << i;
    }
}

TEST_F(ChartDraw, HorizontalGridLinesFollowTheLeftAxisGridPen) {
    TChartAxis& left = Chart.GetLeftAxis();
    left.SetMinMax(0, 100);
    // A step of 50 on an axis of 0 to 100 puts a line at 50, the height probed below.
    left.SetDesiredIncrement(50);
    left.GetGrid().SetColor(clRed);
    left.GetGrid().SetStyle(psSolid);
    // A vertical line through the probed pixel could hide the red one.
    Chart.GetBottomAxis().GetGrid().SetVisible(false);
    // The single point has the value 0, well away from the probe at 50.
    Add(0)->Add(0);
    Draw();
    int y = int(left.CalcPosValue(50));
    int x = int(Chart.GetBottomAxis().CalcPosValue(0)) + 20;
    EXPECT_TRUE(IsColour(Px(x, y), clRed));
    // The second drawing goes onto the same bitmap, so this also needs Draw to paint over the
    // earlier red line.
    left.GetGrid().SetVisible(false);
    Draw();
    EXPECT_FALSE(IsColour(Px(x, y), clRed));
}

TEST_F(ChartDraw, VerticalGridLinesFollowTheBottomAxisGridPen) {
    TChartAxis& bottom = Chart.GetBottomAxis();
    bottom.SetMinMax(0, 10);
    // Steps of 5 between 0 and 10 put a line at 5, halfway along the axis.
    bottom.SetDesiredIncrement(5);
    bottom.GetGrid().SetColor(clLime);
    bottom.GetGrid().SetStyle(psSolid);
    Add(0)->Add(0);
    Draw();
    int x = int(bottom.CalcPosValue(5));
    // Twenty pixels above the height of 0 keeps the probe off a horizontal line drawn at that
    // value.
    int y = int(Chart.GetLeftAxis().CalcPosValue(0)) - 20;
    EXPECT_TRUE(IsColour(Px(x, y), clLime));
}

TEST_F(ChartDraw, PieSlicesFollowTheirValuesAndRotation) {
    // The cast is unchecked and relies on kind 5 being the pie.
    auto* pie = static_cast<TPieSeries*>(Add(5));
    // Marks could cover the pixels probed below.
    pie->GetMarks().SetVisible(false);
    // Two equal values give two slices of 180 degrees each.
    pie->Add(1, u"a", clRed);
    pie->Add(1, u"b", clBlue);
    Draw();
    Keep("pie");
    // Counter-clockwise from three o'clock: the first half is the upper one.
    EXPECT_TRUE(IsColour(Px(200, 110), clRed));
    EXPECT_TRUE(IsColour(Px(200, 190), clBlue));
    // Half a turn swaps the two slices, so the same two pixels must exchange colours.
    pie->Rotate(180);
    Draw();
    EXPECT_TRUE(IsColour(Px(200, 110), clBlue));
    EXPECT_TRUE(IsColour(Px(200, 190), clRed));
}

TEST_F(ChartDraw, LegendShowsEachSeriesColour) {
    Chart.GetLegend().SetVisible(true);
    TChartSeries* a = Add(0);
    a->SetSeriesColor(clLime);
    a->SetTitle(u"first");
    a->Add(1);
    TChartSeries* b = Add(0);
    b->SetSeriesColor(clFuchsia);
    // This series has no title, yet its colour must still appear in the legend.
    b->Add(2);
    Draw();
    Keep("legend");
    // The legend sits at the right, beside the plot.
    EXPECT_TRUE(Shows(Bmp.GetCanvas(), {300, 0, 400, 300}, clLime));
    EXPECT_TRUE(Shows(Bmp.GetCanvas(), {300, 0, 400, 300}, clFuchsia));
    // The legend takes its room from the plot: the bottom axis ends before 340 with it and beyond
    // 340 once it is hidden.
    EXPECT_LT(Chart.GetBottomAxis().GetScale().EndPos, 340);
    Chart.GetLegend().SetVisible(false);
    Draw();
    EXPECT_GT(Chart.GetBottomAxis().GetScale().EndPos, 340);
}

TEST_F(ChartDraw, BackWallFillsThePlotAnd3DAddsSideWalls) {
    // The wall must be opaque for its colour to reach the bitmap.
    Chart.GetBackWall().SetTransparent(false);
    Chart.GetBackWall().SetColor(clYellow);
    Add(0)->Add(1);
    Draw();
    // Thirty pixels right of and below the point is inside the plot, clear of the axis and the
    // point itself.
    int x = int(Chart.GetBottomAxis().CalcPosValue(0)) + 30;
    int y = int(Chart.GetLeftAxis().CalcPosValue(1)) + 30;
    EXPECT_TRUE(IsColour(Px(x, y), clYellow));
    Chart.SetView3D(true);
    Chart.GetLeftWall().SetColor(clAqua);
    Draw();
    Keep("walls3d");
    // The side wall's place depends on the 3D projection, so the whole picture is searched.
    EXPECT_TRUE(Shows(Bmp.GetCanvas(), {0, 0, 400, 300}, clAqua));
}

TEST_F(ChartDraw, LogarithmicAxisSpacesDecadesEvenly) {
    TChartSeries* s = Add(0);
    for (double v : {1.0, 10.0, 100.0, 1000.0}) s->Add(v);
    Chart.GetLeftAxis().SetLogarithmic(true);
    Draw();
    const TChartAxis& a = Chart.GetLeftAxis();
    // Larger values have smaller y, so both differences are positive. Each spans one decade, 1 to
    // 10 and 10 to 100, and must be equally long.
    double d1 = a.CalcPosValue(1) - a.CalcPosValue(10), d2 = a.CalcPosValue(10) - a.CalcPosValue(100);
    EXPECT_NEAR(d1, d2, 1.0);
    // Without this, a collapsed axis with both distances at 0 would pass the comparison above.
    EXPECT_GT(d1, 10);
    EXPECT_EQ(a.GetScale().Min, 1.0);
    EXPECT_EQ(a.GetScale().Max, 1000.0);
}

TEST_F(ChartDraw, AutomaticAxesSpanThePointsAndBarsStandOnZero) {
    TChartSeries* s = Add(3);
    for (double v : {5.0, 9.0}) s->Add(v);
    Draw();
    // The smallest value is 5, but bars rise from zero, so the automatic minimum is 0 and not 5.
    EXPECT_EQ(Chart.GetLeftAxis().GetScale().Min, 0.0);
    EXPECT_EQ(Chart.GetLeftAxis().GetScale().Max, 9.0);
    // The first bar is centred on 0; half a step to its left gives it room for its width.
    EXPECT_EQ(Chart.GetBottomAxis().GetScale().Min, -0.5);
}

TEST_F(ChartDraw, PagingShowsOnePageOfPoints) {
    TChartSeries* s = Add(0);
    for (int i = 0; i < 10; ++i) s->Add(i * 10);
    Chart.SetMaxPointsPerPage(4);
    // Ten points at four a page make pages of 4, 4 and 2.
    EXPECT_EQ(Chart.NumPages(), 3);
    // Pages count from 1, so page 2 holds the points 4 to 7.
    Chart.SetPage(2);
    Draw();
    EXPECT_EQ(Chart.GetBottomAxis().GetScale().Min, 4.0);
    EXPECT_EQ(Chart.GetBottomAxis().GetScale().Max, 7.0);
    Chart.SetPage(3);
    // Page 3 holds only the points 8 and 9. Unscaled, it still spans four positions, 8 to 11.
    Chart.SetScaleLastPage(false);
    Draw();
    EXPECT_EQ(Chart.GetBottomAxis().GetScale().Max, 11.0);  // as wide as a full page
}

TEST_F(ChartDraw, ScreenPositionsGiveBackTheirValues) {
    TChartSeries* s = Add(0);
    for (int i = 0; i < 5; ++i) s->Add(i * 100);
    Draw();
    int x = int(Chart.GetBottomAxis().CalcPosValue(3));
    int y = int(Chart.GetLeftAxis().CalcPosValue(200));
    // int() drops up to one pixel, hence the tolerances. On the left axis 400 units share fewer
    // than 300 pixels, so a single pixel is worth over 1.3 units.
    EXPECT_NEAR(s->XScreenToValue(x), 3, 0.05);
    EXPECT_NEAR(s->YScreenToValue(y), 200, 3);
}

TEST_F(ChartDraw, EveryKindDrawsInItsColour) {
    for (int kind = 0; kind <= 10; ++kind) {
        // Frees the series of the previous pass; its pointer must not be used after this.
        Chart.FreeAllSeries();
        // Even kinds are drawn in 3D and odd ones flat.
        Chart.SetView3D(kind % 2 == 0);
        TChartSeries* s = Add(kind);
        s->FillSampleValues(12);
        s->SetSeriesColor(TColor(0x3050D0));
        if (auto* shape = dynamic_cast<TChartShape*>(s)) shape->GetBrush().SetColor(TColor(0x3050D0));
        Chart.GetLegend().SetVisible(true);
        Draw();
        std::string name = "kind" + std::to_string(kind);
        Keep(name.c_str());
        // A pie colours its points one by one, so the colour of its first slice is sought instead
        // of the series colour.
        TColor want = kind == 5 ? s->ValueColor(0) : TColor(0x3050D0);
        EXPECT_TRUE(Shows(Bmp.GetCanvas(), {0, 0, 400, 300}, want)) << kind;
    }
}

// --- The model ----------------------------------------------------------------------------------
TEST(ChartModel, KindsAreClassifiedInTheirOrder) {
    TChart c(nullptr);
    for (int kind = 0; kind <= 10; ++kind) {
        // The series is never added to the chart, so the smart pointer frees it at the end of each
        // pass, while its owner still exists.
        auto s = CreateSeriesOfKind(kind, &c);
        ASSERT_TRUE(s);
        EXPECT_EQ(SeriesClassIndex(s.get()), kind);
    }
    EXPECT_FALSE(CreateSeriesOfKind(11, &c));
    EXPECT_FALSE(CreateSeriesOfKind(-1, &c));
}

TEST(ChartModel, ValueListsAnswerOutsideTheirRange) {
    TChart c(nullptr);
    auto s = CreateSeriesOfKind(0, &c);
    s->Add(3);
    s->Add(7);
    TChartValueList& y = s->GetYValues();
    // Two values fill the indexes 0 and 1. Reading on either side of them gives 0 and raises
    // nothing.
    EXPECT_EQ(y.GetValue(-1), 0.0);
    EXPECT_EQ(y.GetValue(2), 0.0);
    y.SetValue(5, 1);  // nothing
    EXPECT_EQ(y.Count(), 2);
    EXPECT_EQ(y.GetTotal(), 10.0);
    EXPECT_EQ(y.Locate(7), 1);
    // A value that is not in the list gives -1, which is never a valid index.
    EXPECT_EQ(y.Locate(8), -1);
    EXPECT_EQ(y.GetMaxValue(), 7.0);
    EXPECT_EQ(y.First(), 3.0);
}

TEST(ChartModel, FurtherListsTakeTheirPendingValues) {
    TChart c(nullptr);
    TArrowSeries arrow(&c);
    arrow.AddArrow(1, 2, 3, 4);
    // The lists are X, Y and the two for the arrow's end, which take the 3 and the 4.
    EXPECT_EQ(arrow.GetValuesLists().size(), 4u);
    EXPECT_EQ(arrow.GetEndXValues().GetValue(0), 3.0);
    EXPECT_EQ(arrow.GetEndYValues().GetValue(0), 4.0);
    // Deleting a point must shorten the further lists too, or their indexes would no longer match
    // X and Y.
    arrow.Delete(0);
    EXPECT_EQ(arrow.GetEndXValues().Count(), 0);
}

TEST(ChartModel, TitleTextSplitsIntoLines) {
    TChartTitle t;
    // Both line endings split the text, but GetText joins with "\r\n", so a lone "\n" does not
    // come back unchanged.
    t.SetText(u"one\r\ntwo\nthree");
    EXPECT_EQ(t.GetLines().size(), 3u);
    EXPECT_EQ(t.GetText(), u"one\r\ntwo\r\nthree");
    // Empty text gives no lines at all, not one empty line.
    t.SetText(u"");
    EXPECT_TRUE(t.GetLines().empty());
}

}  // namespace
}  // namespace tarvex
