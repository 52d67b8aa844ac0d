// tarvex-designer: the design host. With a grid file (or none) it opens the Cell Designer
// on it; with --form it designs a form stream's components through their editors.
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/tarvex-designer/DesignHost.h"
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

int DesignGridFile(int argc, char** argv) {
    std::fprintf(stderr, "tarvex-designer: the Cell Designer is not part of this build yet\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool form = argc >= 3 && std::strcmp(argv[1], "--form") == 0;
    if (!form && (argc > 2 || (argc == 2 && argv[1][0] == '-'))) return Usage();
    Application()->Initialize(true);
    RegisterGridComponents();
    Register();   // the picture codec's design-time settings
    int rc = 1;
    try {
        rc = form ? DesignForm(argc, argv) : DesignGridFile(argc, argv);
    } catch (const Exception& e) {
        std::fprintf(stderr, "tarvex-designer: %s\n", WideToUtf8(e.GetMessage()).c_str());
        rc = 1;
    }
    DoneApplication();
    return rc;
}
