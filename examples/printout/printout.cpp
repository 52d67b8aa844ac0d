// A price list printed to a PDF without any window on screen: a grid made in code, printed
// by a print component to the file named on the command line.
//   printout [FILE.pdf]   (default: printout.pdf in the current folder)
#include <cstdio>

#include <tarvex/cells/CellInfo.h>
#include <tarvex/columns/RyxColumn.h>
#include <tarvex/grid/RyxGrid.h>
#include <tarvex/platform/gdi/Printers.h>
#include <tarvex/platform/rtl/Exceptions.h>
#include <tarvex/platform/rtl/Format.h>
#include <tarvex/platform/rtl/NumberText.h>
#include <tarvex/platform/rtl/Strings.h>
#include <tarvex/platform/vcl/Forms.h>
#include <tarvex/platform/vcl/Printers.h>
#include <tarvex/print/RyxPrint.h>

using namespace tarvex;

int main(int argc, char** argv) {
    const char* file = argc > 1 ? argv[1] : "printout.pdf";
    Application()->Initialize(false);   // no screen: windows paint into memory
    int status = 0;
    try {
        auto* form = new TForm(Application());   // the application owns the form
        auto* grid = new TRyxGrid(form);         // the form owns the grid
        grid->SetParent(form);
        const Integer items = 40;
        grid->SetRows(items + 2);
        grid->SetCols(3);
        grid->SetColWidth(1, 200);
        grid->Columns(2)->SetAlignment(taRightJustify);
        grid->Cells(0, 0)->SetText(u"No.");
        grid->Cells(0, 1)->SetText(u"Article");
        grid->Cells(0, 2)->SetText(u"Price");
        for (Integer c = 0; c < 3; ++c) grid->Cells(0, c)->GetFont()->SetStyle(TFontStyles{fsBold});
        for (Integer r = 1; r <= items; ++r) {
            grid->Cells(r, 0)->SetText(IntToStr(r));
            grid->Cells(r, 1)->SetText(u"Article " + IntToStr(r));
            TCellInfo* price = grid->Cells(r, 2);
            price->SetText(Format(u"%.2f", {r * 1.75}));
            price->SetValueType(vtFloat);
            price->SetDigits(2);
        }
        grid->Cells(items + 1, 1)->SetText(u"Total");
        TCellInfo* total = grid->Cells(items + 1, 2);
        total->SetText(Format(u"=SUM(C2:C%d)", {items + 1}));
        total->SetValueType(vtFloat);
        total->SetDigits(2);

        SetPrinterSource(prBuiltIn);   // the built-in PDF printer, whatever the machine has
        auto* print = new TRyxPrint(form);
        print->SetRyxGrid(grid);
        print->SetShowProgress(false);
        print->SetTitleRows(1);
        print->GetReportTitle()->SetText(u"Price list");
        Printer()->SetOutputFile(Utf8ToWide(file));
        print->PrintReport();
        std::printf("printed: %s (total %s)\n", file, WideToUtf8(total->GetDisplayText()).c_str());
    } catch (const Exception& e) {
        std::fprintf(stderr, "printout: %s\n", e.what());
        status = 1;
    }
    DoneApplication();
    return status;
}
