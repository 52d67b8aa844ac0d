// The objects placed on a grid on its printed pages: user controls, charts and OLE objects,
// each recorded at its own size and stretched over the cell it sits on.
#include "PrintFixture.h"

#include "embedded/PlacedObjects.h"
#include "embedded/RyxChart.h"
#include "platform/ole/OleTestUtil.h"

namespace tarvex::test {
namespace {

// A control that fills itself with its colour and counts its paintings.
class TColourControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int Painted = 0;

protected:
    void Paint() override {
        ++Painted;
        GetCanvas()->GetBrush()->SetColor(GetColor());
        GetCanvas()->FillRect({0, 0, GetWidth(), GetHeight()});
    }
};

class PrintObjectsTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        Sheet(12, 6, 80, 24);
    }
    // A picture object of one colour on cell (Row, Col), W x H pixels.
    TRyxOleContainer* Picture(Integer Row, Integer Col, TColor Color, Integer W, Integer H) {
        TRyxOleContainer* ole = Grid->InsertOleObject(Row, Col, u"", false);
        ole->CreateObjectFromFile(oletest::SolidBmpScratchFile("pic.bmp", W, H, Color), false);
        ole->SetBorderStyle(bsNone);
        ole->SetSizeMode(smStretch);
        ole->SetBounds(ole->GetLeft(), ole->GetTop(), W, H);
        return ole;
    }
    // The sheet drawn as one region at Scale, played into a bitmap.
    std::unique_ptr<TBitmap> Region(double Scale) {
        const TRect last = Grid->GetCellPrintRect(Grid->GetRows() - 1, Grid->GetCols() - 1);
        TMetafileEn m;
        m.SetWidth(Integer((last.Right + 10) * Scale));
        m.SetHeight(Integer((last.Bottom + 10) * Scale));
        {
            TMetafileCanvasEn c(&m, nullptr);
            Print->DrawPrn(&c, last.Right, last.Bottom, 0, 0, 0, 0, Scale, Scale, false);
        }
        return PrintTest::Picture(&m);
    }
    static TColor At(TBitmap* B, Integer X, Integer Y) { return B->GetCanvas()->GetPixel(X, Y) & 0xFFFFFF; }
};

TEST_F(PrintObjectsTest, EachKindPrintsOverItsCellAtAnyScale) {
    Picture(2, 1, 0x0000FF, 60, 40);
    TRyxChart* chart = Grid->InsertChart(u"", 6, 3, false);
    chart->SetColor(0x00FF00);   // a green panel: the chart's back
    chart->GetChart()->SetBounds(chart->GetChart()->GetLeft(), chart->GetChart()->GetTop(), 120, 80);
    auto* panel = new TColourControl(Form);
    panel->SetColor(0xFF0000);
    Grid->InsertUserControl(panel, 9, 0, false);
    panel->SetBounds(panel->GetLeft(), panel->GetTop(), 50, 30);
    Grid->UpdateControlPos();
    headless::Pump();
    for (double scale : {1.0, 2.5}) {
        std::unique_ptr<TBitmap> page = Region(scale);
        auto inside = [&](Integer Row, Integer Col, Integer DX, Integer DY) {
            const TRect p = Grid->GetCellPrintRect(Row, Col);
            return At(page.get(), Integer((p.Left + DX) * scale), Integer((p.Top + DY) * scale));
        };
        EXPECT_EQ(inside(2, 1, 30, 20), 0x0000FFu) << scale;
        EXPECT_EQ(inside(6, 3, 100, 40), 0x00FF00u) << scale;   // past the cell, still the chart
        EXPECT_EQ(inside(9, 0, 25, 15), 0xFF0000u) << scale;
        EXPECT_NE(inside(2, 1, 70, 10), 0x0000FFu) << scale;     // beside the picture: the cell
    }
}

TEST_F(PrintObjectsTest, TheHandlerLeavesControlsAndChartsOutButNotOleObjects) {
    Picture(1, 1, 0x0000FF, 40, 20);
    TRyxChart* chart = Grid->InsertChart(u"", 4, 1, false);
    chart->SetColor(0x00FF00);
    std::vector<TWinControl*> offered;
    Print->OnPrintUserControl = [&](TObject*, TWinControl* C, bool& Need) {
        offered.push_back(C);
        Need = false;
    };
    std::unique_ptr<TBitmap> page = Region(1.0);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], chart->GetChart());
    const TRect c = Grid->GetCellPrintRect(4, 1), o = Grid->GetCellPrintRect(1, 1);
    EXPECT_NE(At(page.get(), c.Left + 20, c.Top + 10), 0x00FF00u);
    EXPECT_EQ(At(page.get(), o.Left + 20, o.Top + 10), 0x0000FFu);
}

TEST_F(PrintObjectsTest, AtFullZoomAControlOutsideTheRegionIsNotRecorded) {
    auto* far = new TColourControl(Form);
    far->SetBounds(0, 0, 30, 20);
    Grid->InsertUserControl(far, 11, 5, false);
    auto* near = new TColourControl(Form);
    near->SetBounds(0, 0, 30, 20);
    Grid->InsertUserControl(near, 0, 0, false);
    headless::Pump();
    far->Painted = near->Painted = 0;
    const TRect first = Grid->GetCellPrintRect(1, 1);
    TMetafileEn m;
    m.SetWidth(first.Right);
    m.SetHeight(first.Bottom);
    {
        TMetafileCanvasEn c(&m, nullptr);
        Print->DrawPrn(&c, first.Right, first.Bottom, 0, 0, 0, 0, 1.0, 1.0, false);
    }
    EXPECT_EQ(far->Painted, 0);
    EXPECT_EQ(near->Painted, 1);
}

}  // namespace
}  // namespace tarvex::test
