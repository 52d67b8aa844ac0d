// A price list printed to a PDF without any window on screen: a grid made in code, grouped by
// the kind of article with a subtotal under each kind and a grand total, its groups open, and
// printed by a print component to the file named on the command line.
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
        const char16_t* const kinds[] = {u"Tools", u"Garden", u"Kitchen"};
        grid->SetRows(items + 1);
        grid->SetCols(4);
        grid->SetColWidth(1, 200);
        grid->Cells(0, 0)->SetText(u"No.");
        grid->Cells(0, 1)->SetText(u"Article");
        grid->Cells(0, 2)->SetText(u"Kind");
        grid->Cells(0, 3)->SetText(u"Price");
        for (Integer c = 0; c < 4; ++c) grid->Cells(0, c)->GetFont()->SetStyle(TFontStyles{fsBold});
        for (Integer r = 1; r <= items; ++r) {
            grid->Cells(r, 0)->SetText(IntToStr(r));
            grid->Cells(r, 1)->SetText(u"Article " + IntToStr(r));
            grid->Cells(r, 2)->SetText(kinds[r % 3]);
            grid->Cells(r, 3)->SetText(Format(u"%.2f", {r * 1.75}));
        }
        // The price column's total: the group footers and the grand total sum it.
        TRyxColumn* price = grid->Columns(3);
        price->SetAlignment(taRightJustify);
        price->SetFormulaType(ftSum);

        // Grouping sorts the rows from the sort begin row down: the heading row stays out. The
        // key column (Kind) moves to the front, and the groups open closed: opened here, every
        // article prints. A grid without a window groups as one on screen does.
        grid->SetSortBeginRow(1);
        if (!grid->Group(u"2", -1, true)) throw Exception(grid->GetLastGroupError());
        grid->ExpandAllNode();
        for (Integer r = 1; r < grid->GetRows(); ++r) {   // prices, subtotals and total, below the heading
            grid->Cells(r, 3)->SetValueType(vtFloat);
            grid->Cells(r, 3)->SetDigits(2);
        }
        const Integer totalRow = grid->GetGroupFooterRow() + 1;   // the grand-total row
        grid->Cells(totalRow, 2)->SetText(u"Total");
        TCellInfo* total = grid->Cells(totalRow, 3);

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
