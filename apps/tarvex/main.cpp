// tarvex: the demo and command-line tool.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/tarvex/Samples.h"
#include "exchange/ViewBlobForm.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Clock.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"

using namespace tarvex;
using namespace tarvex::samples;

namespace {

// With a screen: both samples in their own windows until the invoice window is closed.
// TARVEX_DEMO_SECONDS closes it by itself after that many seconds (for unattended runs).
int RunOnScreen() {
    TSampleForm* const invoice = OpenDemoWindows().Invoice;
    if (const char* env = std::getenv("TARVEX_DEMO_SECONDS")) {
        const int seconds = std::atoi(env);
        if (seconds > 0) {
            auto* timer = new TTimer(invoice);
            timer->SetInterval(static_cast<UINT>(seconds) * 1000);
            timer->SetOnTimer([invoice](TObject*) { invoice->Close(); });
        }
    }
    Application()->Run();
    DoneApplication();
    return 0;
}

// Without one: both samples as pictures in Dir; the invoice at three steps of its logo's
// animation, on the manual clock.
int RenderFiles(const std::filesystem::path& Dir) {
    SetManualClock(true);
    const std::vector<std::string> invoice = {(Dir / "invoice.png").string(), (Dir / "invoice-2.png").string(),
                                              (Dir / "invoice-3.png").string()};
    const std::string sheet = (Dir / "worksheet.png").string();
    const std::string grouped = (Dir / "worksheet-grouped.png").string();
    int failed = 0;
    auto* form = new TSampleForm(Application(), TSampleForm::smInvoice);
    if (!RenderStepsToPng(form, invoice, unsigned(invoice::LogoDelay * 12))) {
        std::fprintf(stderr, "tarvex: could not write %s\n", invoice[0].c_str());
        ++failed;
    }
    delete form;
    form = new TSampleForm(Application(), TSampleForm::smWorksheet);
    if (!RenderToPng(form, sheet)) {
        std::fprintf(stderr, "tarvex: could not write %s\n", sheet.c_str());
        ++failed;
    }
    // The worksheet as a spreadsheet workbook beside its picture, written afresh each run.
    const std::string workbook = (Dir / "worksheet.xlsx").string();
    std::filesystem::remove(workbook);
    if (!form->Grid->ExportToExcel(Utf8ToWide(workbook), nullptr)) {
        std::fprintf(stderr, "tarvex: could not write %s\n", workbook.c_str());
        ++failed;
    }
    // The same sheet grouped by region, as its first button does, with the groups open.
    form->Grid->SetFocusCell(worksheet::FixRows, worksheet::RegionCol);
    form->RunGroupCommand(TSampleForm::gcGroup);
    form->RunGroupCommand(TSampleForm::gcExpandAll);
    form->Grid->SetTopRow(worksheet::FixRows);
    if (!RenderToPng(form, grouped)) {
        std::fprintf(stderr, "tarvex: could not write %s\n", grouped.c_str());
        ++failed;
    }
    delete form;
    // The ledger over its records, and the BLOB viewer beside it with the focused photo.
    const std::string ledgerPng = (Dir / "ledger.png").string(), viewerPng = (Dir / "ledger-viewer.png").string();
    form = new TSampleForm(Application(), TSampleForm::smLedger);
    if (!RenderToPng(form, ledgerPng) || !frmViewBlob || !RenderToPng(frmViewBlob, viewerPng)) {
        std::fprintf(stderr, "tarvex: could not write %s\n", ledgerPng.c_str());
        ++failed;
    }
    delete form;
    const std::vector<std::string> printed = PrintSamples(Dir.string());
    DoneApplication();
    if (failed) return 1;
    std::printf("No screen: the demo sheets were written to\n");
    for (const std::string& f : invoice) std::printf("  %s\n", f.c_str());
    std::printf("(the invoice at three steps of its logo's animation)\n");
    std::printf("  %s\n  %s\n(the worksheet, then grouped by region as its first button does)\n", sheet.c_str(),
                grouped.c_str());
    std::printf("  %s\n(the worksheet as a spreadsheet workbook)\n", workbook.c_str());
    std::printf("  %s\n  %s\n(the ledger bound to its database, and the photo of its focused record)\n",
                ledgerPng.c_str(), viewerPng.c_str());
    std::printf("and printed to\n");
    for (const std::string& f : printed) std::printf("  %s\n", f.c_str());
    return 0;
}

int RunDemo(int argc, char** argv) {
    std::filesystem::path dir = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::path("out") / "demo";
    dir = std::filesystem::absolute(dir);
    Application()->Initialize(true);
    try {
        return Application()->GetScreenBackend() ? RunOnScreen() : RenderFiles(dir);
    } catch (const Exception& e) {
        std::fprintf(stderr, "tarvex: %s\n", WideToUtf8(e.GetMessage()).c_str());
        return 1;
    }
}

// Builds the samples in code and keeps them as grid files.
int RunSamples(int argc, char** argv) {
    const std::string dir = argc > 2 ? argv[2] : std::string();
    Application()->Initialize(false);
    try {
        SaveSamples(dir);
    } catch (const Exception& e) {
        std::fprintf(stderr, "tarvex: %s\n", WideToUtf8(e.GetMessage()).c_str());
        DoneApplication();
        return 1;
    }
    std::printf("Samples written to\n  %s\n  %s\n  %s\n  %s\n", SampleFile(TSampleForm::smInvoice, dir).c_str(),
                SampleFile(TSampleForm::smWorksheet, dir).c_str(), SampleFile(TSampleForm::smLedger, dir).c_str(),
                LedgerDatabaseFile(dir).c_str());
    DoneApplication();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* cmd = argc > 1 ? argv[1] : "demo";
    if (argc <= 3 && std::strcmp(cmd, "demo") == 0) return RunDemo(argc, argv);
    if (argc <= 3 && std::strcmp(cmd, "samples") == 0) return RunSamples(argc, argv);
    std::fprintf(stderr,
                 "usage: tarvex demo [folder for the pictures when there is no screen]\n"
                 "       tarvex samples [folder; the repository's samples folder when left out]\n");
    return 2;
}
