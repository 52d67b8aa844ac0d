// Printing the 100 000 x 10 grid of the grid-file benchmark on A4: its pagination, the whole
// report printed to a PDF file (pages per second, file size, peak resident memory), and the
// preview turning to its first and to its middle page. Then the same ledger at 100 000 and at
// 1 000 000 rows, each printed whole, for the processor time a page costs in a long job.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct TReport {
    TForm* Form = nullptr;
    TRyxGrid* Grid = nullptr;
    TRyxPrint* Print = nullptr;
    std::filesystem::path Folder;
};

// A report of the grid-file cells in GridRows rows: the grid on a form, a print component
// without progress window, the built-in PDF printer writing into a folder of its own.
TReport NewReport(Integer GridRows, const char* Name) {
    TReport n;
    n.Folder = std::filesystem::temp_directory_path() /
               ("tarvex-bench-" + std::string(Name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(n.Folder);
    SetPrinterSource(prBuiltIn);
    SetPrintFolder(n.Folder.string());
    n.Form = new TForm(nullptr);
    n.Form->SetBounds(0, 0, 1000, 760);
    n.Grid = MakeGrid(false, GridRows).release();
    n.Grid->SetParent(n.Form);
    n.Print = new TRyxPrint(n.Form);
    n.Print->SetRyxGrid(n.Grid);
    n.Print->SetShowProgress(false);
    n.Print->SetDocumentName(u"bench");
    n.Print->SetTitleRows(1);
    n.Print->GetPageHeader()->SetMiddleText(u"[PAGE#]/[TOTALPAGES]");
    return n;
}

void FreeReport(TReport& R) {
    delete R.Form;  // with it the print component and the grid, its child
    std::filesystem::remove_all(R.Folder);
    R = TReport();
}

// One report of 100 000 rows for the whole run. With TARVEX_BENCH_PRINT_XLSX set, the same
// cells are also exported there as .xlsx, so that another program can print the same report.
TReport& Report() {
    static TReport r = [] {
        TReport n = NewReport(Rows, "print");
        if (const char* xlsx = std::getenv("TARVEX_BENCH_PRINT_XLSX"))
            if (!n.Grid->ExportToExcel(Utf8ToWide(xlsx), nullptr)) std::fprintf(stderr, "cannot write %s\n", xlsx);
        return n;
    }();
    SetPrintFolder(r.Folder.string());  // the ledgers print elsewhere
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

// The whole ledger of Arg rows printed to PDF, once: processor time per page over the job, and
// over its first and its last 1 000 pages (a page from the start of its drawing to the start
// of the next one's, so that its page break counts; the last page and the document's end left
// out). A job's cost should grow with its pages alone: the figures at 1 000 000 rows should be
// those at 100 000.
void PrintLedgerPerPage(benchmark::State& state) {
    constexpr size_t Window = 1000;
    TReport r = NewReport(Integer(state.range(0)), "print-ledger");
    std::vector<double> start;
    r.Print->OnBeforePrintPage = [&](TObject*, Integer, Integer) { start.push_back(ThreadCpuMs()); };
    double job = 0;
    Integer pages = 0;
    for (auto _ : state) {
        r.Print->Init();
        pages = r.Print->GetPageCount();
        start.clear();
        start.reserve(size_t(pages) + 1);
        const double t0 = ThreadCpuMs();
        r.Print->PrintReport();
        job = ThreadCpuMs() - t0;
        start.push_back(ThreadCpuMs());
    }
    const size_t n = start.empty() ? 0 : start.size() - 1, w = n >= 4 ? std::min(Window, n / 2 - 1) : 0;
    state.counters["pages"] = double(pages);
    state.counters["ms_cpu/page"] = job / double(std::max<Integer>(pages, 1));
    if (w > 0) {
        state.counters["ms_cpu/page first"] = (start[w] - start[0]) / double(w);
        state.counters["ms_cpu/page last"] = (start[n - 1] - start[n - 1 - w]) / double(w);
    }
    FreeReport(r);
}
BENCHMARK(PrintLedgerPerPage)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
