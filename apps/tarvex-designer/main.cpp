// tarvex-designer: the design host. With a grid file (or none) it opens the Cell Designer
// on it; with --form it designs a form stream's components through their editors.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "apps/tarvex-designer/DesignHost.h"
#include "apps/tarvex-designer/GridFileDesign.h"
#include "designer/CellDesigner.h"
#include "designer/DesignTimeRegistration.h"
#include "gif/GIFTypes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: tarvex-designer [FILE.tvd]   designs a grid file (a new sheet without one)\n"
                 "       tarvex-designer --shots DIR [FILE.tvd]   a scripted run writing its pictures into DIR\n"
                 "                                    (what it does without a screen, into out/designer)\n"
                 "       tarvex-designer --form FILE  lists a form stream's components by palette page\n"
                 "       tarvex-designer --form FILE --verb COMPONENT VERB   runs a verb (its number or text)\n"
                 "       tarvex-designer --form FILE --values COMPONENT PROPERTY   lists a property's values\n"
                 "       tarvex-designer --form FILE --set COMPONENT PROPERTY VALUE\n");
    return 2;
}

WideString Arg(const char* S) { return Utf8ToWide(S); }

// The form stream's design: listing, a verb or a property; a change is offered for saving.
int DesignForm(int argc, char** argv) {
    TDesignHost host(Arg(argv[2]));
    if (argc == 3) {
        for (const std::string& line : host.Describe()) std::printf("%s\n", line.c_str());
        return 0;
    }
    const std::string what = argv[3];
    if (what == "--verb" && argc == 6) {
        if (!host.RunVerb(Arg(argv[4]), Arg(argv[5]))) {
            std::fprintf(stderr, "tarvex-designer: %s has no verb %s\n", argv[4], argv[5]);
            return 1;
        }
    } else if ((what == "--values" && argc == 6) || (what == "--set" && argc == 7)) {
        auto editor = host.PropertyEditor(Arg(argv[4]), argv[5]);
        if (!editor) {
            std::fprintf(stderr, "tarvex-designer: %s has no editor for %s\n", argv[4], argv[5]);
            return 1;
        }
        if (what == "--set") editor->SetValue(Arg(argv[6]));
        std::printf("%s = %s\n", argv[5], WideToUtf8(editor->GetValue()).c_str());
        if (what == "--values") editor->GetValues([](const WideString& V) { std::printf("  %s\n", WideToUtf8(V).c_str()); });
    } else {
        return Usage();
    }
    if (host.GetModified() && host.OfferToSave()) std::printf("saved %s\n", argv[2]);
    return 0;
}

// The designer on a grid data file, which it saves itself; without a file, on a new sheet.
// Without a screen (or with --shots) a script works it and writes its pictures into Dir.
int DesignFile(const WideString& File, const std::filesystem::path* Dir) {
    if (Dir == nullptr && Application()->GetScreenBackend()) {
        DesignGridFile(File);
        return 0;
    }
    const std::filesystem::path dir = std::filesystem::absolute(Dir ? *Dir : std::filesystem::path("out") / "designer");
    const TDesignerTourResult tour = RunDesignerTour(File, dir);
    std::printf("No screen: the Cell Designer on %s was written to\n", File.empty() ? "a new sheet" : WideToUtf8(File).c_str());
    for (const std::string& f : tour.Written) std::printf("  %s\n", f.c_str());
    std::printf("(the designer and its property window, the cell format dialog, the page setup, the preview and\n"
                " a recoloured block, then saved with Ctrl+S)\n");
    for (const std::string& f : tour.Missing) std::fprintf(stderr, "tarvex-designer: %s did not show\n", f.c_str());
    return tour.Missing.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool form = argc >= 3 && std::strcmp(argv[1], "--form") == 0;
    // --shots DIR: the scripted run even with a screen.
    std::optional<std::filesystem::path> shots;
    if (!form && argc >= 3 && std::strcmp(argv[1], "--shots") == 0) {
        shots = argv[2];
        argv += 2;
        argc -= 2;
        setenv("TARVEX_BACKEND", "headless", 1);
    }
    if (!form && (argc > 2 || (argc == 2 && argv[1][0] == '-'))) return Usage();
    Application()->Initialize(true);
    RegisterGridComponents();
    InstallCellDesigner();
    Register();   // the picture codec's design-time settings
    int rc = 1;
    try {
        rc = form ? DesignForm(argc, argv) : DesignFile(argc == 2 ? Arg(argv[1]) : WideString(), shots ? &*shots : nullptr);
    } catch (const Exception& e) {
        std::fprintf(stderr, "tarvex-designer: %s\n", WideToUtf8(e.GetMessage()).c_str());
        rc = 1;
    }
    DoneApplication();
    return rc;
}
