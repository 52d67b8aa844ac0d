// Imports the workbooks named on the command line into a grid and prints each one's first row.
// It is built with a compiler line of its own, which names Tarvex's static libraries and
// nothing else of Tarvex's (no CMake package, no pkg-config file):
//   g++ -std=c++20 import.cpp -I/opt/tarvex/include -L/opt/tarvex/lib -ltarvex_designer ... -ltarvex_rtl
//       (and the Debian libraries they use)
//   ./import book.xlsx book.xls
#include <cstdio>
#include <memory>

#include <tarvex/grid/RyxGrid.h>
#include <tarvex/platform/rtl/Strings.h>
#include <tarvex/platform/vcl/Forms.h>

using namespace tarvex;

int main(int argc, char** argv) {
    Application()->Initialize(false);
    int status = 0;
    {
        std::unique_ptr<TForm> form(new TForm(nullptr));
        auto* grid = new TRyxGrid(form.get());   // the form owns the grid
        grid->SetParent(form.get());
        for (int i = 1; i < argc; ++i) {
            if (!grid->ImportFromExcel(Utf8ToWide(argv[i]), nullptr)) {
                std::printf("%s: not imported: %s\n", argv[i], WideToUtf8(grid->GetLastExchangeError()).c_str());
                status = 1;
                continue;
            }
            std::printf("%s: %d rows;", argv[i], int(grid->GetRows()));
            for (Integer c = 0; c < grid->GetCols(); ++c) std::printf(" %s", WideToUtf8(grid->GetCellText(0, c)).c_str());
            std::printf("\n");
        }
    }
    DoneApplication();
    return status;
}
