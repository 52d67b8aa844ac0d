// The chart as an embedded object: its storage holds the chart stream, it draws through the
// chart library at any size, and its Edit verb opens a window with the chart beside a sheet
// of its points, where a value typed into the sheet changes the chart at once.
#include <mutex>

#include "../cells/CellInfo.h"
#include "ChartObject.h"
#include "ChartStream.h"
#include "RyxChart.h"
#include "../grid/RyxGrid.h"
#include "../platform/ole/OleObject.h"
#include "../platform/ole/OleStorage.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/FloatText.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Streams.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

const TGUID CLSID_RyxChart{0x5A3C9E10, 0x7D21, 0x4B6F, {0x9A, 0x43, 0x1E, 0x55, 0xC2, 0x08, 0x6B, 0x71}};

namespace {

const char16_t kChartContents[] = u"Contents";

// The window of the Edit verb: the chart on the left, its points on the right, one row per
// point. After the labels each series has a column of its values, led by one of its X when
// its points have their own (XY points, arrows, Gantt bars, bubbles) and followed by its
// further values (an arrow's end, a bar's end, a bubble's radius).
class TChartEditor : public TForm {
public:
    TChartEditor(TRyxChart* Chart, std::function<void()> Changed) : TForm(nullptr), FChart(Chart), FChanged(std::move(Changed)) {
        SetCaption(u"Chart");
        SetBounds(40, 40, 760, 420);
        FView = std::make_unique<TNewChart>(nullptr);
        FView->SetParent(this);
        FView->SetBounds(8, 8, 440, 370);
        FSheet = new TRyxGrid(this);
        FSheet->SetParent(this);
        FSheet->SetBounds(456, 8, 290, 370);
        FSheet->OnAfterEdit = [this](TObject*, Integer Row, Integer Col) { TakeValue(Row, Col); };
        Fill();
    }
    ~TChartEditor() override { FView.reset(); }
    TRyxGrid* Sheet() const { return FSheet; }
    // The chart and the sheet shown anew from the chart object.
    void Fill() {
        TMemoryStream s;
        FChart->SaveToStream(&s);
        s.SetPosition(0);
        FView->FreeAllSeries();
        LoadTeeChartFromStream(FView.get(), &s);
        FColumns.clear();
        int rows = 0;
        for (int i = 0; i < FChart->SeriesCount(); ++i) {
            TChartSeries* series = FChart->Series(i)->GetSeries();
            rows = std::max(rows, series->Count());
            const std::vector<TChartValueList*>& lists = series->GetValuesLists();
            if (series->HasOwnPositions() || lists.size() > 2) FColumns.push_back({i, &series->GetNotMandatoryValueList()});
            FColumns.push_back({i, &series->GetMandatoryValueList()});
            for (size_t k = 2; k < lists.size(); ++k) FColumns.push_back({i, lists[k]});
        }
        FSheet->SetRows(rows + 1);
        FSheet->SetCols(Integer(FColumns.size()) + 1);
        for (size_t c = 0; c < FColumns.size(); ++c) {
            const TColumnOf& col = FColumns[c];
            TChartSeries* series = FChart->Series(col.Series)->GetSeries();
            WideString head = series->GetTitle();
            if (col.List != &series->GetMandatoryValueList()) head += (head.empty() ? u"" : u" ") + col.List->GetName();
            FSheet->Cells(0, Integer(c) + 1)->SetText(head);
            for (int p = 0; p < col.List->Count(); ++p)
                FSheet->Cells(p + 1, Integer(c) + 1)->SetText(FloatToStr(col.List->GetValue(p)));
        }
        // A row's label is its point's in every series; the first series with the point shows it.
        for (int p = 0; p < rows; ++p)
            for (int i = 0; i < FChart->SeriesCount(); ++i)
                if (TChartSeries* series = FChart->Series(i)->GetSeries(); p < series->Count()) {
                    FSheet->Cells(p + 1, 0)->SetText(series->GetXLabel(p));
                    break;
                }
    }

private:
    struct TColumnOf {
        int Series;
        TChartValueList* List;
    };
    void TakeValue(Integer Row, Integer Col) {
        if (Row < 1 || Col < 0 || Col > Integer(FColumns.size())) return;
        const int point = Row - 1;
        if (Col == 0) {
            const WideString label = FSheet->Cells(Row, 0)->GetText();
            bool any = false;
            for (int i = 0; i < FChart->SeriesCount(); ++i)
                if (TChartSeries* series = FChart->Series(i)->GetSeries(); point < series->Count()) {
                    series->SetXLabel(point, label);
                    any = true;
                }
            if (!any) return;
        } else {
            TChartValueList* list = FColumns[size_t(Col - 1)].List;
            double v;
            if (point >= list->Count() || !TryStrToFloat(FSheet->Cells(Row, Col)->GetText(), v)) return;
            list->SetValue(point, v);
        }
        FChanged();
        Fill();
    }
    TRyxChart* FChart;
    std::function<void()> FChanged;
    std::unique_ptr<TNewChart> FView;
    TRyxGrid* FSheet;
    std::vector<TColumnOf> FColumns;   // the sheet's columns after the labels
};

class TChartObject : public TOleObjectBase {
public:
    TChartObject() : TOleObjectBase(CLSID_RyxChart), FChart(std::make_unique<TRyxChart>()) {}
    ~TChartObject() override { FEditor.reset(); }
    HRESULT Close(DWORD SaveOption) override {
        FEditor.reset();
        return TOleObjectBase::Close(SaveOption);
    }

protected:
    HRESULT LoadContent(const IStorage& Storage) override {
        std::vector<uint8_t> data;
        if (HRESULT r = Storage.OpenStream(kChartContents, data); FAILED(r)) return r;
        TMemoryStream s;
        s.WriteBuffer(data.data(), Integer(data.size()));
        s.SetPosition(0);
        try {
            FChart = CreateChartFromStream(&s);
        } catch (const EReadError&) {
            return STG_E_DOCFILECORRUPT;
        }
        return S_OK;
    }
    HRESULT SaveContent(IStorage& Storage) override {
        TMemoryStream s;
        SaveChartToStream(FChart.get(), &s);
        const auto* p = static_cast<const uint8_t*>(s.GetMemory());
        return Storage.WriteStream(kChartContents, std::vector<uint8_t>(p, p + s.GetSize()));
    }
    void DrawContent(HDC DC, const RECT& R) override {
        TCanvas canvas;
        canvas.SetHandle(DC);
        DrawChart(FChart.get(), &canvas, R);
        canvas.SetHandle(nullptr);
    }
    SIZEL NaturalExtent() override {
        TNewChart* c = FChart->GetChart();
        return {PixelsToHimetric(c->GetWidth(), OleScreenPixelsPerInchX()),
                PixelsToHimetric(c->GetHeight(), OleScreenPixelsPerInchY())};
    }
    // In place: the chart over its site, with a tool bar for its look and for the sheet of
    // its points.
    bool ActivatesInPlace() override { return true; }
    std::vector<TOleTool> InPlaceTools() override {
        return {{u"3D", [this] { return FChart->GetView3D(); },
                 [this] {
                     FChart->SetView3D(!FChart->GetView3D());
                     ContentChanged();
                 }},
                {u"Legend", [this] { return FChart->GetLegendVisible(); },
                 [this] {
                     FChart->SetLegendVisible(!FChart->GetLegendVisible());
                     ContentChanged();
                 }},
                {u"Points", nullptr, [this] { DoVerb(OLEIVERB_OPEN, nullptr, nullptr, 0, nullptr, nullptr); }}};
    }
    HRESULT Open() override {
        if (!FEditor) FEditor = std::make_unique<TChartEditor>(FChart.get(), [this] { ContentChanged(); });
        FEditor->Show();
        return TOleObjectBase::Open();
    }

private:
    std::unique_ptr<TRyxChart> FChart;
    std::unique_ptr<TChartEditor> FEditor;
};

void DrawChartGlyph(TCanvas* C, const TRect& R) {
    C->GetPen()->SetColor(clBlack);
    C->GetBrush()->SetColor(clWhite);
    C->Rectangle(R.Left + 2, R.Top + 3, R.Right - 2, R.Bottom - 3);
    const TColor colours[] = {0x3050D0, 0x30A030, 0xC07020};
    const int heights[] = {10, 18, 13};
    for (int i = 0; i < 3; ++i) {
        C->GetBrush()->SetColor(colours[i]);
        const int x = R.Left + 6 + i * 7;
        C->Rectangle(x, R.Bottom - 6 - heights[i], x + 6, R.Bottom - 6);
    }
}

}  // namespace

void RegisterChartObjectClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        TOleClassInfo c;
        c.ClassID = CLSID_RyxChart;
        c.ProgID = u"Tarvex.Chart";
        c.FullUserType = u"Chart";
        c.ShortUserType = u"Chart";
        c.AppName = u"Tarvex";
        c.Verbs = {{0, u"&Edit", 0, OLEVERBATTRIB_ONCONTAINERMENU}, {OLEIVERB_OPEN, u"&Open", 0, 0}};
        c.DrawIcon = DrawChartGlyph;
        c.Factory = [] { return std::make_shared<TChartObject>(); };
        OleRegisterClass(c);
    });
}

}  // namespace tarvex
