// tarvex: the demo and command-line tool.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "apps/tarvex/Samples.h"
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

// Without one: both samples as pictures in Dir.
int RenderFiles(const std::filesystem::path& Dir) {
    const std::filesystem::path files[2] = {Dir / "invoice.png", Dir / "worksheet.png"};
    const TSampleForm::TSample kinds[2] = {TSampleForm::smInvoice, TSampleForm::smWorksheet};
    int failed = 0;
    for (int i = 0; i < 2; ++i) {
        auto* form = new TSampleForm(Application(), kinds[i]);
        if (!RenderToPng(form, files[i].string())) {
            std::fprintf(stderr, "tarvex: could not write %s\n", files[i].string().c_str());
            ++failed;
        }
        delete form;
    }
    DoneApplication();
    if (failed) return 1;
    std::printf("No screen: the demo sheets were written to\n  %s\n  %s\n", files[0].string().c_str(),
                files[1].string().c_str());
    return 0;
}

int RunDemo(int argc, char** argv) {
    std::filesystem::path dir = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::path("out") / "demo";
    dir = std::filesystem::absolute(dir);
    Application()->Initialize(true);
    return Application()->GetScreenBackend() ? RunOnScreen() : RenderFiles(dir);
}

}  // namespace

int main(int argc, char** argv) {
    const char* cmd = argc > 1 ? argv[1] : "demo";
    if (std::strcmp(cmd, "demo") != 0 || argc > 3) {
        std::fprintf(stderr, "usage: tarvex demo [folder for the pictures when there is no screen]\n");
        return 2;
    }
    return RunDemo(argc, argv);
}
