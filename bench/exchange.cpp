// Exchange with other programs: the cells of the 100 000 x 10 grid-file workload exported to
// .xlsx and imported back (time, file bytes, peak resident memory), beside python3-openpyxl
// writing (write-only) and reading (read-only) the same cells in the same run; and copy and
// paste of 10 000 x 10 cells through the clipboard.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "GridFileWorkload.h"
#include "cells/CellInfo.h"
#include "grid/RyxGrid.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Clipboard.h"

using namespace tarvex;
using namespace tarvex::bench;

namespace {

const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

std::string TempName(const char* Stem, const char* Ext) {
    return (std::filesystem::temp_directory_path() / (std::string(Stem) + std::to_string(::getpid()) + Ext)).string();
}

// The process's peak resident set since the last reset, in MB (the C libraries underneath
// allocate with malloc, so the heap is measured as the system sees it).
// The heap an earlier benchmark freed goes back to the system first: resident but free, it
// would hide the growth of the next.
void ResetPeakRss() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}
// A size line of /proc/self/status ("VmHWM:", "VmRSS:") in MB.
double StatusMb(const char* Key) {
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind(Key, 0) == 0) return std::stod(line.substr(std::strlen(Key))) / 1024;
    return 0;
}
double PeakRssMb() { return StatusMb("VmHWM:"); }
size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}
double RssMb() { return StatusMb("VmRSS:"); }

// The workbook the import reads: at TARVEX_BENCH_XLSX_FILE when that is set, and kept there for
// the peers to read the same file (bench/peers/run.sh); otherwise a temporary file, removed at exit.
const std::string& ExportedFile() {
    struct TExported {
        std::string Name;
        bool Keep;
        TExported() {
            const char* kept = std::getenv("TARVEX_BENCH_XLSX_FILE");
            Keep = kept && *kept;
            Name = Keep ? std::string(kept) : TempName("tarvex-bench-xlsx-", ".xlsx");
            std::filesystem::remove(Name);
            auto grid = MakeGrid(false);
            if (!grid->ExportToExcel(Utf8ToWide(Name), nullptr)) std::fprintf(stderr, "cannot write %s\n", Name.c_str());
        }
        ~TExported() {
            if (!Keep) std::filesystem::remove(Name);
        }
    };
    static const TExported file;
    return file.Name;
}

void XlsxExport(benchmark::State& state) {
    auto grid = MakeGrid(false);
    const std::string file = TempName("tarvex-bench-export-", ".xlsx");
    double peak = 0;
    for (auto _ : state) {
        std::filesystem::remove(file);
        ResetPeakRss();
        const double before = RssMb();
        if (!grid->ExportToExcel(Utf8ToWide(file), nullptr)) state.SkipWithError("export failed");
        peak = std::max(peak, PeakRssMb() - before);
    }
    state.counters["file_bytes"] = double(std::filesystem::file_size(file));
    state.counters["peak_MB"] = peak;
    std::filesystem::remove(file);
}
BENCHMARK(XlsxExport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void XlsxImport(benchmark::State& state) {
    const std::string& file = ExportedFile();
    double peak = 0, perCell = 0, records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<TRyxGrid>(nullptr);
        ResetPeakRss();
        const double before = RssMb();
        const size_t heapBefore = HeapInUse();
        state.ResumeTiming();
        const bool ok = grid->ImportFromExcel(Utf8ToWide(file), nullptr);
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError("import failed");
            break;
        }
        peak = std::max(peak, PeakRssMb() - before);
        // What the imported grid keeps on the heap per cell (the cell blocks lie outside it),
        // and how many of its cells carry an attribute record.
        const double cells = double(grid->GetRows()) * grid->GetCols();
        perCell = (double(HeapInUse()) - double(heapBefore)) / cells;
        size_t withRecord = 0;
        for (Integer r = 0; r < grid->GetRows(); ++r)
            for (Integer c = 0; c < grid->GetCols(); ++c)
                if (const TCellInfo* cell = grid->PeekCell(r, c); cell && cell->GetData()) ++withRecord;
        records = double(withRecord);
        benchmark::DoNotOptimize(grid->GetCellCount());
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(std::filesystem::file_size(file));
    state.counters["peak_MB"] = peak;
    state.counters["heap_bytes_per_cell"] = perCell;
    state.counters["cells_with_record"] = records;
}
BENCHMARK(XlsxImport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The peer in its own process (bench/peers/xlsx-openpyxl.py, the script the interleaved peer
// run uses): the same cells (numbers where the export writes numbers), timed inside Python
// (wall and CPU time: on a shared machine the CPU times compare); its own peak resident memory.
// Its one JSON line gives "wall_ms", "cpu_ms" and "rss_mb".
double JsonNumber(const std::string& Line, const char* Key) {
    std::string key = "\"";
    key.append(Key).append("\":");
    const size_t at = Line.find(key);
    return at == std::string::npos ? -1 : std::atof(Line.c_str() + at + key.size());
}

bool RunPeer(const char* Mode, const std::string& File, double& Seconds, double& CpuSeconds, double& PeakMb) {
    const std::string cmd = std::string("/usr/bin/python3 ") + TARVEX_OPENPYXL_PEER + " " + Mode + " " + File;
    std::string line;
    bool ok = false;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) line += buf;
        ok = pclose(p) == 0;
    }
    Seconds = JsonNumber(line, "wall_ms") / 1e3;
    CpuSeconds = JsonNumber(line, "cpu_ms") / 1e3;
    PeakMb = JsonNumber(line, "rss_mb");
    return ok && Seconds >= 0 && CpuSeconds >= 0 && PeakMb >= 0;
}

void PeerWrite(benchmark::State& state) {
    const std::string file = TempName("tarvex-bench-peer-", ".xlsx");
    double peak = 0, cpu = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!RunPeer("write", file, seconds, cpu, peak)) state.SkipWithError("python3-openpyxl failed");
        state.SetIterationTime(seconds);
    }
    state.counters["cpu_s"] = cpu;
    state.counters["file_bytes"] = double(std::filesystem::file_size(file));
    state.counters["peak_MB"] = peak;
    std::filesystem::remove(file);
}
BENCHMARK(PeerWrite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

void PeerRead(benchmark::State& state) {
    const std::string& file = ExportedFile();
    double peak = 0, cpu = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!RunPeer("read", file, seconds, cpu, peak)) state.SkipWithError("python3-openpyxl failed");
        state.SetIterationTime(seconds);
    }
    state.counters["cpu_s"] = cpu;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(PeerRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

// 10 000 x 10 cells copied to the clipboard (the three formats), and pasted from it into
// another grid and into another place of their own grid. Each paste is checked, so that a
// paste refused (no focused cell, editing off) fails the benchmark instead of timing nothing.
constexpr Integer kBlockRows = 10000, kBlockCols = 10;

WideString BlockText(Integer R, Integer C) { return C % 2 ? IntToStr(R * C) : u"t" + IntToStr(R); }

std::unique_ptr<TRyxGrid> BlockGrid(Integer Rows) {
    auto grid = std::make_unique<TRyxGrid>(nullptr);
    grid->SetCols(kBlockCols);
    grid->SetRows(Rows);
    for (Integer r = 0; r < kBlockRows; ++r)
        for (Integer c = 0; c < kBlockCols; ++c) grid->Cells(r, c)->SetText(BlockText(r, c));
    return grid;
}

// The block copied from the top left of Source.
void CopyBlock(TRyxGrid* Source) {
    Source->SelectCells(0, 0, kBlockRows - 1, kBlockCols - 1);
    Source->CopyToClipBoard();
}

// The block pasted at (Row, 0) of Target; false when it did not arrive.
bool PasteBlock(TRyxGrid* Target, Integer Row) {
    Target->SetFocusCell(Row, 0);
    Target->PasteFromClipBoard(false);
    const Integer r = kBlockRows - 1, c = kBlockCols - 1;
    const TCellInfo* last = Target->PeekCell(Row + r, c);
    return last && last->GetText() == BlockText(r, c);
}

void CopyCells(benchmark::State& state) {
    auto grid = BlockGrid(kBlockRows);
    for (auto _ : state) CopyBlock(grid.get());
    Clipboard()->Clear();
}
BENCHMARK(CopyCells)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

// Times the paste of the clipboard's block at (Row, 0) of the grid Prepare makes untimed.
template <class TPrepare>
void TimePaste(benchmark::State& state, TPrepare Prepare, Integer Row) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TRyxGrid> target = Prepare();
        state.ResumeTiming();
        const bool pasted = PasteBlock(target.get(), Row);
        state.PauseTiming();
        if (!pasted) state.SkipWithError("the block was not pasted");
        target.reset();
        state.ResumeTiming();
    }
    Clipboard()->Clear();
}

void PasteCellsIntoAnotherGrid(benchmark::State& state) {
    auto source = BlockGrid(kBlockRows);
    CopyBlock(source.get());
    TimePaste(
        state,
        [] {
            auto target = std::make_unique<TRyxGrid>(nullptr);
            target->SetCols(kBlockCols);
            target->SetRows(kBlockRows);
            return target;
        },
        0);
}
BENCHMARK(PasteCellsIntoAnotherGrid)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

void PasteCellsBelow(benchmark::State& state) {
    TimePaste(
        state,
        [] {
            auto grid = BlockGrid(2 * kBlockRows);
            CopyBlock(grid.get());
            return grid;
        },
        kBlockRows);
}
BENCHMARK(PasteCellsBelow)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace
