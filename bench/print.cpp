// Printing the 100 000 x 10 grid of the grid-file benchmark on A4: its pagination, the whole
// report printed to a PDF file (pages per second, file size, peak resident memory), and the
// preview turning to its first and to its middle page.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GridFileWorkload.h"
#include "platform/gdi/Printers.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"
#include "print/RyxPreview.h"
#include "print/RyxPrint.h"

using namespace tarvex;
using namespace tarvex::bench;

namespace {

const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

struct TReport {
    TForm* Form = nullptr;
    TRyxGrid* Grid = nullptr;
    TRyxPrint* Print = nullptr;
    std::filesystem::path Folder;
};

// One report for the whole run: the grid on a form, a print component without progress
// window, the built-in PDF printer writing into a folder of its own. With
// TARVEX_BENCH_PRINT_XLSX set, the same cells are also exported there as .xlsx, so that
// another program can print the same report.
TReport& Report() {
    static TReport r = [] {
        TReport n;
        n.Folder = std::filesystem::temp_directory_path() / ("tarvex-bench-print-" + std::to_string(::getpid()));
        std::filesystem::create_directories(n.Folder);
        SetPrinterSource(prBuiltIn);
        SetPrintFolder(n.Folder.string());
        n.Form = new TForm(nullptr);
        n.Form->SetBounds(0, 0, 1000, 760);
        n.Grid = MakeGrid(false).release();
        if (const char* xlsx = std::getenv("TARVEX_BENCH_PRINT_XLSX"))
            if (!n.Grid->ExportToExcel(Utf8ToWide(xlsx), nullptr)) std::fprintf(stderr, "cannot write %s\n", xlsx);
        n.Grid->SetParent(n.Form);
        n.Print = new TRyxPrint(n.Form);
        n.Print->SetRyxGrid(n.Grid);
        n.Print->SetShowProgress(false);
        n.Print->SetDocumentName(u"bench");
        n.Print->SetTitleRows(1);
        n.Print->GetPageHeader()->SetMiddleText(u"[PAGE#]/[TOTALPAGES]");
        return n;
    }();
    return r;
}

void Paginate(benchmark::State& state) {
    TRyxPrint* p = Report().Print;
    Integer pages = 0;
    for (auto _ : state) {
        p->Init();
        pages = p->GetPageCount();
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(Paginate)->Unit(benchmark::kMillisecond);

void PrintToPdf(benchmark::State& state) {
    TReport& r = Report();
    const std::filesystem::path file = r.Folder / "bench.pdf";
    Integer pages = 0;
    for (auto _ : state) {
        r.Print->PrintReport();
        pages = r.Print->GetPageCount();
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["pages"] = double(pages);
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["MB"] = double(std::filesystem::file_size(file)) / (1 << 20);
    state.counters["peak RSS MB"] = double(u.ru_maxrss) / 1024;
}
BENCHMARK(PrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The preview turning to page 1 (from page 2) or to the middle page (from the one before),
// each turn setting the page up and painting it.
void PreviewTurn(benchmark::State& state) {
    TReport& r = Report();
    static TfrmRyxPreview* preview = [&] {
        auto* f = new TfrmRyxPreview(r.Print);
        f->SetReport(r.Print);
        f->Show();
        f->SetBounds(0, 0, 1000, 760);
        Application()->ProcessMessages();
        return f;
    }();
    const Integer target = state.range(0) == 0 ? 1 : preview->PageCount / 2;
    for (auto _ : state) {
        preview->SetPageNo(target == 1 ? 2 : target - 1);
        preview->SetPageNo(target);
    }
    state.counters["page"] = double(target);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(PreviewTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
