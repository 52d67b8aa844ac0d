// The chart control: its defaults, the series it owns and its paging.
#include "Chart.h"

#include <algorithm>

namespace tarvex {

TCustomTeePanel::TCustomTeePanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 400, 250);
}

TCustomChart::TCustomChart(TComponent* AOwner) : TCustomTeePanel(AOwner) {
    FTitle.SetColor(clBtnFace);
    FTitle.SetTransparent(true);
    FTitle.GetFrame().SetVisible(false);
    FTitle.GetFont() = TChartFont(u"Arial", 8, clBlue);
    FFoot.SetColor(clBtnFace);
    FFoot.SetTransparent(true);
    FFoot.GetFrame().SetVisible(false);
    FFoot.GetFont() = TChartFont(u"Arial", 8, clRed, {fsItalic});
    FBackWall.SetTransparent(true);
    FBottomWall.SetColor(clWhite);
    FLeftWall.SetColor(TColor(0x80FFFF));
    FDepthAxis.SetVisible(false);
}

TCustomChart::~TCustomChart() = default;

void TCustomChart::AddSeries(TChartSeries* Series) {
    // A null pointer or a series already in the list is ignored, so one series never gets two
    // owning pointers and is not deleted twice.
    if (!Series || SeriesIndexOf(Series) >= 0) return;
    Series->SetParentChart(this);
    FSeries.emplace_back(Series);
    Invalidate();
}

int TCustomChart::SeriesIndexOf(const TChartSeries* Series) const {
    for (size_t i = 0; i < FSeries.size(); ++i)
        if (FSeries[i].get() == Series) return int(i);
    return -1;
}

void TCustomChart::FreeSeries(TChartSeries* Series) {
    int i = SeriesIndexOf(Series);
    if (i < 0) return;
    // The pointer leaves the list before its slot is erased, and the series dies only when the
    // function returns. Its destructor therefore runs when the list no longer holds it. A series
    // the chart does not hold is not deleted.
    std::unique_ptr<TChartSeries> gone = std::move(FSeries[size_t(i)]);
    FSeries.erase(FSeries.begin() + i);
    Invalidate();
}

void TCustomChart::FreeAllSeries() {
    while (!FSeries.empty()) {
        // As in FreeSeries, each series is off the list before it is destroyed.
        std::unique_ptr<TChartSeries> gone = std::move(FSeries.back());
        FSeries.pop_back();
    }
    Invalidate();
}

int TCustomChart::NumPages() const {
    if (GetMaxPointsPerPage() <= 0) return 1;
    int most = 0;
    for (const auto& s : FSeries)
        if (s->GetActive()) most = std::max(most, s->Count());
    // Rounds up in 64 bits, so the sum cannot overflow: 25 points at 10 per page give 34 / 10 = 3
    // pages. With no active points the result is still 1.
    const int64_t per = GetMaxPointsPerPage();
    return int(std::max<int64_t>(1, (most + per - 1) / per));
}

void TCustomChart::Paint() { Draw(GetCanvas(), GetClientRect()); }

}  // namespace tarvex
