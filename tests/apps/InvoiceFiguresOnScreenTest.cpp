// The demo's invoice changed as a person changes it, with no window manager and under twm: the
// texts and the chart that show a figure of the sheet follow it.
#include "ScreenSession.h"
#include "cells/CellInfo.h"
#include "embedded/RyxChart.h"
#include "grid/GridRichCells.h"
#include "richtext/RichEditPool.h"
#include "platform/vcl/Pictures.h"

namespace tarvex::test {
namespace {

using samples::TSampleForm;

class InvoiceFigures : public TScreenSession<1600, 900> {
protected:
    // The remark's plain text.
    static std::string Remark(TCustomRyxGrid* G) {
        TRichEditLoan e(TCustomRyxGrid::TRichCells(*G).GetTempRichList(), 3);
        G->Cells(samples::invoice::RemarksRow, 1)->SaveRichTextToRichEdit(e.Get());
        return ToUtf8(e->GetTextRange(0, -1));
    }
};

// The first item's quantity 2 → 3: the amount, the total and the total in words follow, and so
// do the amount due in the remark (keeping its red) and the first bar of the chart.
TEST_P(InvoiceFigures, TheRemarkAndTheChartFollowTheSheet) {
    using namespace samples::invoice;
    const samples::TDemoWindows w = OpenDemo();
    TSampleForm* invoice = w.Invoice;
    TRyxGrid* g = invoice->Grid;
    const TXId x = XWindowOf(invoice);
    ASSERT_NE(x, 0u);
    ASSERT_NE(Remark(g).find("￥19807.20"), std::string::npos) << Remark(g);
    TRyxChart* chart = g->GetChart(u"AmountChart");
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->SeriesCount(), 1);
    EXPECT_DOUBLE_EQ(chart->Series(0)->GetYValueList()->Value(0), 2 * 1899.0);
    const TRect remarkCell = CellOnScreen(g, RemarksRow, 1), chartRow = CellOnScreen(g, ChartRow, 1);
    const TPixels remarkBefore = ScreenAt(remarkCell), chartBefore = ScreenAt(chartRow);

    ClickAt(Centre(CellOnScreen(g, FirstItemRow, QtyCol)));
    ASSERT_TRUE(KeyboardSettlesOn(x));
    Type("3");
    Keys({"Return"});
    ASSERT_EQ(ToUtf8(g->GetCellText(FirstItemRow, QtyCol)), "3");
    const double total = samples::InvoiceTotal() + 1899.0;
    EXPECT_NEAR(g->Cells(TotalRow, AmountCol)->GetFormulaValue().AsDouble(), total, 1e-6);
    const std::string remark = Remark(g);
    EXPECT_NE(remark.find("￥21706.20"), std::string::npos) << "the remark says " << remark;
    EXPECT_EQ(remark.find("￥19807.20"), std::string::npos) << "the remark still says the old amount";
    EXPECT_DOUBLE_EQ(chart->Series(0)->GetYValueList()->Value(0), 3 * 1899.0) << "the first bar did not follow";
    EXPECT_DOUBLE_EQ(chart->Series(0)->GetYValueList()->Value(1), 6 * 688.5);
    for (int i = 0; i < 20; ++i) Settle();
    EXPECT_NE(ScreenAt(remarkCell), remarkBefore) << "the screen shows the old remark";
    EXPECT_NE(ScreenAt(chartRow), chartBefore) << "the screen shows the old chart";
    // The new amount is as red as the old one was.
    {
        TRichEditLoan e(TCustomRyxGrid::TRichCells(*g).GetTempRichList(), 3);
        g->Cells(RemarksRow, 1)->SaveRichTextToRichEdit(e.Get());
        const size_t at = e->GetTextRange(0, -1).find(u"￥21706.20");
        ASSERT_NE(at, WideString::npos);
        e->SetSelection(int(at) + 3, int(at) + 5, false);
        EXPECT_NE(e->GetSelAttributes()->GetColor(), clBlack);
        EXPECT_TRUE(e->GetSelAttributes()->GetStyle().Contains(fsBold));
    }

    CloseDemo(w);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, InvoiceFigures, ::testing::Values(wmNone, wmTwm), WindowManagerName);

}  // namespace
}  // namespace tarvex::test
