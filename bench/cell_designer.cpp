// The Cell Designer at work: opening it on the grid-file workload (100 000 x 10) until its
// first paint and giving the design back, beside a load of the same grid from its grid file
// in each run, with the resident sizes by stage (and what the designer adds, split into private
// memory and pages of mapped files: fonts and code touched first); arrowing down
// through 1 000 cells with the Cell and Column tabs refreshed at each step (median and p99
// of a step); the back colour committed on a 1 000 x 100 block; the format strip's bold
// pressed on a 200 x 200 block; a Column-tab commit over a 200-column block; fitting 1 000
// columns to the printer page. Each run checks its result; a wrong one ends the run with an
// error.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "GridFileWorkload.h"
#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "designer/CellDesigner.h"
#include "designer/PropertyWindow.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Strings.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/Containers.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Forms.h"
#include "print/RyxPrint.h"

using namespace tarvex;

namespace {

using TClock = std::chrono::steady_clock;

const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    SetRegistryFileName(u"/tmp/tarvex-bench-designer-store");
    return true;
}();

double Ms(TClock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

double StatusMb(const char* Key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(Key);
    while (std::getline(status, line))
        if (line.compare(0, n, Key) == 0) return std::atof(line.c_str() + n) / 1024.0;
    return 0;
}
double PeakRssMb() { return StatusMb("VmHWM:"); }

// Pages given back lazily (MADV_FREE): resident, and counted in the peak, until the system
// needs them.
double LazyFreeMb() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line))
        if (line.compare(0, 9, "LazyFree:") == 0) return std::atof(line.c_str() + 9) / 1024.0;
    return 0;
}

// The peak resident size starts again from the present one, so that each stage's peak is its own.
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The process's mappings of font files (TrueType, OpenType, collections), and how many files they are.
void CountFontMappings(int& Files, int& Mappings) {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> files;
    std::string line;
    Mappings = 0;
    while (std::getline(maps, line)) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        const size_t dot = path.rfind('.');
        if (dot == std::string::npos) continue;
        std::string ext = path.substr(dot + 1);
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext != "ttf" && ext != "otf" && ext != "ttc" && ext != "otc") continue;
        ++Mappings;
        files.insert(path);
    }
    Files = int(files.size());
}

double CpuMs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Median(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
}

// Each iteration opens the designer on the grid and gives the design back, then loads the
// same grid from its grid file into a fresh grid (what users compare with).
void DesignCells100k(benchmark::State& State) {
    InstallCellDesigner();
    // The grid goes before the form it stands on.
    TForm host(nullptr);
    const double before = StatusMb("VmRSS:");
    std::unique_ptr<TRyxGrid> grid = bench::MakeGrid(false);
    const double gridHeapMb = StatusMb("VmRSS:") - before;
    const std::string file =
        (std::filesystem::temp_directory_path() / ("tarvex-bench-design-" + std::to_string(::getpid()) + ".tvd"))
            .string();
    grid->SaveToFile(Utf8ToWide(file), true);
    malloc_trim(0);
    const double beforeShown = StatusMb("VmRSS:");
    host.SetBounds(0, 0, 800, 600);
    grid->SetParent(&host);
    grid->SetBounds(0, 0, 780, 560);
    host.Show();
    headless::Pump();
    // The grid as its user has it is shown and painted: its window is part of its share of the
    // process, which the designer's peak is weighed against.
    const double gridWindowMb = StatusMb("VmRSS:") - beforeShown;
    const double gridMb = gridHeapMb + gridWindowMb;
    std::vector<double> open, back, openCpu, backCpu, load, loadCpu;
    double atCall = 0, atPaint = 0, peakToPaint = 0, peak = 0, firstPeak = 0, atEnd = 0, lazyFree = 0;
    double anonAtCall = 0, anonAtPaint = 0, fileAtCall = 0, fileAtPaint = 0;
    int fontFiles = 0, fontMappings = 0;
    for (auto _ : State) {
        // Memory a former run left goes back to the system, so that the designer's stages
        // are measured on their own.
        malloc_trim(0);
        ResetPeakRss();
        // The stages' sizes are those of the first run, which finds no memory of a former one.
        const bool first = open.empty();
        if (first) {
            atCall = StatusMb("VmRSS:");
            anonAtCall = StatusMb("RssAnon:");
            fileAtCall = StatusMb("RssFile:");
        }
        TClock::time_point start = TClock::now(), shown{}, closed{};
        double cpuStart = CpuMs(), cpuShown = 0, cpuClosed = 0;
        TCustomForm::ModalResponder() = [&](TCustomForm* F) {
            headless::Pump();
            shown = TClock::now();
            cpuShown = CpuMs();
            lazyFree = std::max(lazyFree, LazyFreeMb());
            if (first) {
                CountFontMappings(fontFiles, fontMappings);
                atPaint = StatusMb("VmRSS:");
                peakToPaint = PeakRssMb();
                anonAtPaint = StatusMb("RssAnon:");
                fileAtPaint = StatusMb("RssFile:");
            }
            F->SetModalResult(mrOk);
            closed = TClock::now();
            cpuClosed = CpuMs();
        };
        const bool ok = grid->DesignCells(true, u"");
        const TClock::time_point end = TClock::now();
        const double cpuEnd = CpuMs();
        peak = std::max(peak, PeakRssMb());
        if (first) {
            firstPeak = PeakRssMb();
            atEnd = StatusMb("VmRSS:");
        }
        open.push_back(Ms(shown - start));
        back.push_back(Ms(end - closed));
        openCpu.push_back(cpuShown - cpuStart);
        backCpu.push_back(cpuEnd - cpuClosed);
        State.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!ok || grid->GetRows() != bench::Rows || grid->GetCellText(bench::Rows - 1, 2) != u"item100000")
            State.SkipWithError("the design did not come back whole");
        {
            const TClock::time_point t = TClock::now();
            const double c = CpuMs();
            auto loaded = std::make_unique<TRyxGrid>(nullptr);
            loaded->LoadFromFile(Utf8ToWide(file));
            load.push_back(Ms(TClock::now() - t));
            loadCpu.push_back(CpuMs() - c);
            if (loaded->GetCellText(bench::Rows - 1, 2) != u"item100000") State.SkipWithError("the load differs");
        }
    }
    TCustomForm::ModalResponder() = nullptr;
    std::filesystem::remove(file);
    State.counters["to_first_paint_ms"] = Median(open);
    State.counters["apply_back_ms"] = Median(back);
    State.counters["to_first_paint_cpu_ms"] = Median(openCpu);
    State.counters["apply_back_cpu_ms"] = Median(backCpu);
    State.counters["file_load_ms"] = Median(load);
    State.counters["file_load_cpu_ms"] = Median(loadCpu);
    // The first run alone: the opening in a fresh process, whose copy finds no cell blocks of a
    // former one, and the load after it.
    State.counters["first_to_first_paint_cpu_ms"] = openCpu.front();
    State.counters["first_apply_back_cpu_ms"] = backCpu.front();
    State.counters["first_file_load_cpu_ms"] = loadCpu.front();
    // Resident sizes of the first run: at the call, at the first paint (and the peak until
    // then), after OK; and the peak of any run.
    State.counters["rss_at_call_mb"] = atCall;
    State.counters["rss_at_paint_mb"] = atPaint;
    State.counters["peak_to_paint_mb"] = peakToPaint;
    State.counters["peak_rss_mb"] = peak;
    State.counters["rss_after_ok_mb"] = atEnd;
    State.counters["grid_mb"] = gridMb;
    State.counters["grid_heap_mb"] = gridHeapMb;
    State.counters["grid_window_mb"] = gridWindowMb;
    State.counters["peak_over_grid"] = (peak - before) / gridMb;
    // The first opening alone: the later ones reuse its cell blocks, but find beside them what
    // the runs between left (the grid-file load's lazily freed room, counted below).
    State.counters["first_peak_over_grid"] = (firstPeak - before) / gridMb;
    State.counters["lazy_free_at_paint_mb"] = lazyFree;
    // Where the first opening peaks: above zero, after the paint (the design given back and the
    // grid's cells made anew), not at the designer's first paint.
    State.counters["first_peak_after_paint_mb"] = firstPeak - peakToPaint;
    // The former measure, which left the grid's window out of the grid's share.
    State.counters["peak_over_grid_heap"] = (peak - before) / gridHeapMb;
    // What the designer adds to the process as it stood at the call, in grids.
    State.counters["growth_over_grid"] = (peak - atCall) / gridMb;
    // The same growth until the first paint as private memory (the copy, the window's tables and
    // surfaces), in the grid's heap (what the copy copies), and as pages of mapped files (fonts,
    // code), which do not grow with the grid.
    State.counters["anon_growth_over_grid_heap"] = (anonAtPaint - anonAtCall) / gridHeapMb;
    State.counters["file_growth_mb"] = fileAtPaint - fileAtCall;
    // Font files mapped at the first paint, and the mappings of them: a file mapped by several
    // faces or libraries counts its touched pages once per mapping.
    State.counters["font_files"] = fontFiles;
    State.counters["font_file_mappings"] = fontMappings;
}
BENCHMARK(DesignCells100k)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

struct TShownDesigner {
    TfrmDesign* Design;
    TShownDesigner(Integer Rows, Integer Cols) : Design(new TfrmDesign(nullptr)) {
        Design->RyxGrid1->SetRows(Rows);
        Design->RyxGrid1->SetCols(Cols);
        Design->Show();
        headless::Pump();
        Design->RyxGrid1->SetFocus();
        Design->RyxGrid1->SetRow(0);
        Design->RyxGrid1->SetCol(0);
        headless::Pump();
    }
    ~TShownDesigner() {
        delete Design;
        headless::Pump();
    }
    // Ctrl+A selects every cell: true when the block is the whole grid.
    bool SelectAll() {
        headless::PressKey('A', headless::kmCtrl);
        headless::Pump();
        TCustomRyxGrid* grid = Design->RyxGrid1;
        const TCellArea block = grid->GetSelectionArea();
        return block.Row1 == 0 && block.Col1 == 0 && block.Row2 == grid->GetRows() - 1 &&
               block.Col2 == grid->GetCols() - 1;
    }
};

void ArrowThrough1000Cells(benchmark::State& State) {
    std::vector<double> steps;
    for (auto _ : State) {
        State.PauseTiming();
        TShownDesigner d(1000, 4);
        // Every other cell holds a cell object, so both ways of filling the tabs are taken.
        for (Integer r = 0; r < 1000; r += 2) d.Design->RyxGrid1->Cells(r, 0)->SetText(u"x");
        State.ResumeTiming();
        for (int i = 0; i < 999; ++i) {
            const TClock::time_point t = TClock::now();
            headless::PressKey(VK_DOWN);
            headless::Pump();
            steps.push_back(Ms(TClock::now() - t));
        }
        State.PauseTiming();
        if (d.Design->RyxGrid1->GetRow() != 999) State.SkipWithError("did not reach the last row");
        State.ResumeTiming();
    }
    std::sort(steps.begin(), steps.end());
    State.counters["step_median_ms"] = steps[steps.size() / 2];
    State.counters["step_p99_ms"] = steps[steps.size() * 99 / 100];
}
BENCHMARK(ArrowThrough1000Cells)->Iterations(3)->Unit(benchmark::kMillisecond);

// One command timed on a fresh designer whose whole grid is selected: Prepare readies it and
// gives the command, Done tells whether it did its work.
void TimeOnWholeGrid(benchmark::State& State, Integer Rows, Integer Cols,
                     const std::function<std::function<void()>(TfrmDesign*)>& Prepare,
                     const std::function<bool(TCustomRyxGrid*)>& Done) {
    for (auto _ : State) {
        State.PauseTiming();
        TShownDesigner d(Rows, Cols);
        if (!d.SelectAll()) {
            State.SkipWithError("the whole grid was not selected");
            break;
        }
        const std::function<void()> command = Prepare(d.Design);
        State.ResumeTiming();
        command();
        headless::Pump();
        State.PauseTiming();
        if (!Done(d.Design->RyxGrid1)) State.SkipWithError("the command did not reach the last cell");
        State.ResumeTiming();
    }
}

void BackColorOnBlock(benchmark::State& State) {
    TimeOnWholeGrid(
        State, 1000, 100,
        [](TfrmDesign* D) {
            TInspector* cells = D->GetInspectorForm()->GetCellInspector();
            cells->SetItemIndex(cells->IndexOfName(u"BackColor"));
            return [cells] { cells->SetItemValue(u"$00FFFF"); };
        },
        [](TCustomRyxGrid* G) { return G->PeekCell(999, 99)->GetBackColor() == TColor(0x00FFFF); });
}
BENCHMARK(BackColorOnBlock)->Iterations(3)->Unit(benchmark::kMillisecond);

void BoldOnBlock(benchmark::State& State) {
    TimeOnWholeGrid(
        State, 200, 200,
        [](TfrmDesign* D) {
            return [D] {
                headless::Click(D->Panel3->GetHandle(), {D->btnBold->GetLeft() + 8, D->btnBold->GetTop() + 8});
            };
        },
        [](TCustomRyxGrid* G) { return G->PeekCell(199, 199)->GetFont()->GetStyle().Contains(fsBold); });
}
BENCHMARK(BoldOnBlock)->Iterations(3)->Unit(benchmark::kMillisecond);

// A Column-tab row committed with a 200-column block selected (1 000 rows, every column of the
// sheet): the value goes to each column of the block inside one update bracket.
void ColumnCommitOn200Columns(benchmark::State& State, const char16_t* Row, const char16_t* Value,
                              bool (*Done)(TCustomRyxGrid*)) {
    TimeOnWholeGrid(
        State, 1000, 200,
        [Row, Value](TfrmDesign* D) {
            TInspector* columns = D->GetInspectorForm()->GetColumnInspector();
            columns->SetItemIndex(columns->IndexOfName(Row));
            return [columns, Value] { columns->SetItemValue(Value); };
        },
        Done);
}
BENCHMARK_CAPTURE(ColumnCommitOn200Columns, BackColor, u"BackColor", u"$00FFFF",
                  [](TCustomRyxGrid* G) { return G->Columns(199)->GetBackColor() == TColor(0x00FFFF); })
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ColumnCommitOn200Columns, Width, u"Width", u"40",
                  [](TCustomRyxGrid* G) { return G->GetColWidth(199) == 40 && G->GetInnerWidth() == 8000; })
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Fit to page of an invoice of 1 000 columns whose widths are 50 pixels more than a custom
// paper 3 m wide holds between its margins: the last columns give up the 50 pixels.
void FitToPage1000Columns(benchmark::State& State) {
    TShownDesigner d(20, 1000);
    TCustomRyxGrid* g = d.Design->RyxGrid1;
    g->SetGridType(gtInvoice);
    TRyxPrint* print = d.Design->GetRyxPrint();
    print->SetPageSize(256);
    print->SetPageWidth(3000);
    print->SetPageHeight(297);
    const Integer target = print->GetPageScreenWidth() - g->XmmToPixel(print->GetPageMargins()->GetLeft()) -
                           g->XmmToPixel(print->GetPageMargins()->GetRight());
    if (target < 5000) {
        State.SkipWithError("the printer did not take the wide paper");
        return;
    }
    const Integer total = target + 50;
    for (auto _ : State) {
        State.PauseTiming();
        for (Integer c = 0; c < 1000; ++c) g->SetColWidth(c, total / 1000 + (c < total % 1000 ? 1 : 0));
        if (g->GetInnerWidth() != total) State.SkipWithError("the workload is not 50 pixels too wide");
        State.ResumeTiming();
        d.Design->menGetSizeFromPrinterClick(nullptr);
        State.PauseTiming();
        if (g->GetInnerWidth() != target) State.SkipWithError("the sheet does not fit the page");
        State.ResumeTiming();
    }
}
BENCHMARK(FitToPage1000Columns)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
