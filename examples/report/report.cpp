// A sales report made in code: item rows with a formula column and a total, number formats,
// a bold title row. It is saved as a grid file and loaded back into a second grid, which is
// printed to a PDF (its title row on every page, page numbers in the header), exported to a
// workbook and rendered to a PNG picture.
//   report [FOLDER]   writes report.tvd, report.pdf, report.xlsx and report.png into FOLDER
//                     (default: the current folder)
#include <cstdio>
#include <filesystem>
#include <string>

#include <tarvex/cells/CellInfo.h>
#include <tarvex/columns/RyxColumn.h>
#include <tarvex/grid/RyxGrid.h>
#include <tarvex/platform/gdi/Printers.h>
#include <tarvex/platform/rtl/Exceptions.h>
#include <tarvex/platform/rtl/Format.h>
#include <tarvex/platform/rtl/NumberText.h>
#include <tarvex/platform/rtl/Strings.h>
#include <tarvex/platform/user/Paint.h>
#include <tarvex/platform/vcl/Forms.h>
#include <tarvex/platform/vcl/Printers.h>
#include <tarvex/print/RyxPrint.h>

using namespace tarvex;

namespace {

constexpr Integer Items = 120;                  // rows of items: the report runs over several pages
constexpr Integer TotalRow = Items + 1;         // under the items
enum { ColNo, ColItem, ColQuantity, ColPrice, ColAmount, ColCount };

void BuildReport(TRyxGrid* Grid) {
    Grid->BeginUpdate();   // one recalculation and one repaint for all of it
    Grid->SetRows(Items + 2);
    Grid->SetCols(ColCount);
    // A column's settings reach its cells: set them before the cells that differ.
    for (Integer c : {ColQuantity, ColPrice, ColAmount}) Grid->Columns(c)->SetAlignment(taRightJustify);
    const char16_t* titles[ColCount] = {u"No.", u"Item", u"Quantity", u"Unit price", u"Amount"};
    const Integer widths[ColCount] = {50, 200, 80, 100, 120};
    for (Integer c = 0; c < ColCount; ++c) {
        Grid->SetColWidth(c, widths[c]);
        TCellInfo* title = Grid->Cells(0, c);
        title->SetText(titles[c]);
        title->SetAlignment(taCenter);
        title->SetBackColor(TColor(0xF0E0C0));   // a colour is 0x00BBGGRR
        title->GetFont()->SetStyle(TFontStyles{fsBold});
    }
    for (Integer r = 1; r <= Items; ++r) {
        Grid->Cells(r, ColNo)->SetText(IntToStr(r));
        Grid->Cells(r, ColItem)->SetText(u"Item " + IntToStr(r));
        TCellInfo* quantity = Grid->Cells(r, ColQuantity);
        quantity->SetText(IntToStr(r % 7 + 1));
        quantity->SetValueType(vtInteger);
        TCellInfo* price = Grid->Cells(r, ColPrice);
        price->SetText(Format(u"%.2f", {12.5 + (r % 5) * 3.25}));
        price->SetValueType(vtFloat);
        price->SetDigits(2);
        // The amount is a formula over the row: cells are named as in a spreadsheet.
        TCellInfo* amount = Grid->Cells(r, ColAmount);
        amount->SetText(Format(u"=C%d*D%d", {r + 1, r + 1}));
        amount->SetValueType(vtFloat);
        amount->SetDigits(2);
        amount->SetThousandSeparators(true);
    }
    Grid->Cells(TotalRow, ColItem)->SetText(u"Total");
    TCellInfo* total = Grid->Cells(TotalRow, ColAmount);
    total->SetText(Format(u"=SUM(E2:E%d)", {Items + 1}));
    total->SetValueType(vtFloat);
    total->SetDigits(2);
    total->SetThousandSeparators(true);
    total->GetFont()->SetStyle(TFontStyles{fsBold});
    Grid->EndUpdate();
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::create_directories(argc > 1 ? argv[1] : ".");
    const std::filesystem::path folder = std::filesystem::canonical(argc > 1 ? argv[1] : ".");
    const auto file = [&folder](const char* Name) { return (folder / Name).string(); };

    // Headless: windows paint into memory. Application()->Initialize(true) would open a
    // screen when there is one.
    Application()->Initialize(false);
    int status = 0;
    try {
        // The application owns the form, the form its grid and print component.
        auto* form = new TForm(Application());
        form->SetText(u"Sales report");
        form->SetBounds(0, 0, 620, 420);
        auto* grid = new TRyxGrid(form);
        grid->SetParent(form);
        grid->SetAlign(alClient);
        BuildReport(grid);
        std::printf("total: %s\n", WideToUtf8(grid->Cells(TotalRow, ColAmount)->GetDisplayText()).c_str());
        grid->SaveToFile(Utf8ToWide(file("report.tvd")), true);

        // A second grid reads the file back: everything below works on what the file kept.
        auto* copy = new TRyxGrid(form);
        copy->SetParent(form);
        copy->SetAlign(alClient);
        copy->LoadFromFile(Utf8ToWide(file("report.tvd")));
        delete grid;   // a component may be freed early; its owner then forgets it
        std::printf("loaded back: %d rows, total %s\n", int(copy->GetRows()),
                    WideToUtf8(copy->Cells(TotalRow, ColAmount)->GetDisplayText()).c_str());

        SetPrinterSource(prBuiltIn);   // the built-in printers only; the PDF one is the default
        auto* print = new TRyxPrint(form);
        print->SetRyxGrid(copy);
        print->SetDocumentName(u"report");
        print->SetShowProgress(false);
        print->SetTitleRows(1);                                        // on every page
        print->GetReportTitle()->SetText(u"Sales report");
        print->GetPageHeader()->SetMiddleText(u"[PAGE#]/[TOTALPAGES]");   // page numbers
        // The printer writes its next document to the file named here, replacing an older one.
        Printer()->SetOutputFile(Utf8ToWide(file("report.pdf")));
        print->PrintReport();
        std::printf("printed: %s\n", file("report.pdf").c_str());

        // ExportToExcel answers false when it cannot write; GetLastExchangeError says why.
        if (!copy->ExportToExcel(Utf8ToWide(file("report.xlsx")), nullptr)) {
            std::fprintf(stderr, "report: %s\n", WideToUtf8(copy->GetLastExchangeError()).c_str());
            status = 1;
        } else {
            std::printf("exported: %s\n", file("report.xlsx").c_str());
        }

        form->Show();
        Application()->ProcessMessages();   // the form paints
        if (SaveWindowToPng(form->GetHandle(), file("report.png"))) {
            std::printf("rendered: %s\n", file("report.png").c_str());
        } else {
            std::fprintf(stderr, "report: could not write %s\n", file("report.png").c_str());
            status = 1;
        }
    } catch (const Exception& e) {
        // Tarvex reports errors as exceptions derived from Exception.
        std::fprintf(stderr, "report: %s\n", e.what());
        status = 1;
    }
    DoneApplication();   // frees the application, its forms and everything they own
    return status;
}
