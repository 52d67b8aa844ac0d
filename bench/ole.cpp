// OLE objects: a compound file of 10 MB (ten streams of 1 MB) read and committed; a 5 MB
// picture object through its compound file (saved into a container's object stream and
// loaded back, MB/s of the stream); a grid with 100 picture objects and 100 charts saved to
// and loaded from a grid file, and paged at 1080p.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "embedded/PlacedObjects.h"
#include "embedded/RyxChart.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/gdi/ImageCodecs.h"
#include "platform/ole/OleStorage.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

// A BMP file of about Bytes bytes (24 bits, square), a gradient so it is not uniform.
WideString PictureFile(size_t Bytes) {
    const int side = int(std::sqrt(double(Bytes) / 3));
    TDib dib;
    dib.Header.biSize = 40;
    dib.Header.biWidth = dib.Header.biHeight = side;
    dib.Header.biPlanes = 1;
    dib.Header.biBitCount = 24;
    dib.Bits.resize(size_t(dib.Stride()) * side);
    for (size_t i = 0; i < dib.Bits.size(); ++i) dib.Bits[i] = uint8_t(i * 7 + i / 4096);
    const std::vector<uint8_t> bytes = EncodeBmp(dib);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tarvex-bench-ole-" + std::to_string(getpid()) + "-" +
                                                   std::to_string(Bytes) + ".bmp")).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return WideString(path.begin(), path.end());
}

void CompoundFile10MB(benchmark::State& state) {
    IStorage tree;
    for (int i = 0; i < 10; ++i) {
        std::vector<uint8_t> data(1 << 20);
        for (size_t k = 0; k < data.size(); ++k) data[k] = uint8_t(k * 13 + i);
        tree.WriteStream(u"Stream" + WideString(1, char16_t(u'0' + i)), data);
    }
    std::vector<uint8_t> file = tree.ToCompoundFile();
    for (auto _ : state) {
        IStorage read;
        read.FromCompoundFile(file.data(), file.size());
        file = read.ToCompoundFile();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["MB/s"] = benchmark::Counter(double(file.size()) * 2, benchmark::Counter::kIsIterationInvariantRate,
                                                benchmark::Counter::kIs1024);
}
BENCHMARK(CompoundFile10MB)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void PictureObject5MB(benchmark::State& state) {
    auto form = std::make_unique<TForm>(nullptr);
    auto* ole = new TCustomOleContainer(form.get());
    ole->SetParent(form.get());
    ole->CreateObjectFromFile(PictureFile(5 << 20), false);
    double bytes = 0;
    for (auto _ : state) {
        TMemoryStream s;
        ole->SaveToStream(&s);
        bytes = double(s.GetSize());
        s.SetPosition(0);
        ole->LoadFromStream(&s);
    }
    state.counters["MB/s"] = benchmark::Counter(bytes * 2, benchmark::Counter::kIsIterationInvariantRate,
                                                benchmark::Counter::kIs1024);
}
BENCHMARK(PictureObject5MB)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// 100 pictures and 100 charts over 400 rows of a grid on a 1080p form.
struct TObjectSheet {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TRyxGrid* Grid;
    TObjectSheet() {
        Form->SetBounds(0, 0, 1920, 1080);
        Grid = new TRyxGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 1900, 1060);
        Grid->SetRows(400);
        Grid->SetCols(10);
        const WideString picture = PictureFile(30000);
        for (int i = 0; i < 100; ++i) {
            Grid->InsertOleObject(i * 4, i % 10, WideString(), false)->CreateObjectFromFile(picture, false);
            TRyxChart* chart = Grid->InsertChart(WideString(), i * 4 + 2, (i + 5) % 10, false);
            chart->SetWidth(160);
            chart->SetHeight(100);
            TRyxSeries* bars = chart->AddSeries(stVertBar);
            for (int k = 0; k < 6; ++k) bars->Add(1 + (i * 7 + k * 3) % 10);
        }
        Form->Show();
        headless::Pump();
    }
};

void GridWith100Objects(benchmark::State& state) {
    const bool load = state.range(0) != 0;
    TObjectSheet sheet;
    TMemoryStream file;
    sheet.Grid->SaveToStream(&file, false, true);
    auto* other = new TRyxGrid(sheet.Form.get());
    other->SetParent(sheet.Form.get());
    for (auto _ : state) {
        if (load) {
            file.SetPosition(0);
            other->LoadFromStream(&file);
        } else {
            TMemoryStream s;
            sheet.Grid->SaveToStream(&s, false, true);
        }
    }
    state.counters["file KB"] = double(file.GetSize()) / 1024;
    state.counters["objects"] = double(other->GetOleObjectCount() + other->GetRyxChartCount());
}
BENCHMARK(GridWith100Objects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Paging that grid a screen at a time: every object put back at its cell and the window
// painted, per step.
void GridObjectsPaging(benchmark::State& state) {
    TObjectSheet sheet;
    Integer top = 0;
    for (auto _ : state) {
        top = (top + 40) % 360;
        sheet.Grid->SetTopRow(top);
        headless::Pump();
    }
}
BENCHMARK(GridObjectsPaging)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
