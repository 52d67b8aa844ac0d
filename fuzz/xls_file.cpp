// Older binary workbooks (.xls) of any content: the reader either refuses them with
// ESheetError or gives a sound book that it marks as not to be written back, whose cells (a
// number or a formula in its number format, shown through it; a formula's text no longer than
// a cell's formula may be) the application reads without failing.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/sheet/SheetApplication.h"
#include "platform/sheet/SheetModel.h"

using namespace tarvex;

TARVEX_FUZZ_TARGET(xls_file) {
    std::unique_ptr<TSheetBook> book;
    try {
        book = ReadXlsBytes(Data, Size);
    } catch (const ESheetError&) {
        return 0;
    }
    TARVEX_FUZZ_CHECK(!book->CarriesAll, "a book read from an .xls claims to carry all of it");
    TARVEX_FUZZ_CHECK(!book->Sheets.empty(), "a book without sheets");
    size_t cells = 0;
    for (const auto& sheet : book->Sheets)
        for (size_t r = 0; r < sheet->RowCount(); ++r)
            for (const TSheetCell& c : sheet->Row(int32_t(r))) {
                TARVEX_FUZZ_CHECK(c.Style < book->StyleCount(), "an .xls cell names a style the book lacks");
                TARVEX_FUZZ_CHECK(c.Style == 0 || c.Kind == skNumber || c.Kind == skFormula,
                                  "an .xls cell other than a number or a formula with a style");
                if (c.Kind == skString || c.Kind == skError || c.Kind == skFormula)
                    TARVEX_FUZZ_CHECK(c.Text < book->TextCount(), "an .xls cell names a text the book lacks");
                if (c.Kind == skFormula) {
                    TARVEX_FUZZ_CHECK(!book->Text(c.Text).empty() && book->Text(c.Text).size() <= 8192,
                                      "an .xls formula of no text or of too long a text");
                    if (c.ResultKind == skString || c.ResultKind == skError)
                        TARVEX_FUZZ_CHECK(c.Result < book->TextCount(), "an .xls result names a text the book lacks");
                }
                ++cells;
            }
    for (const auto& sheet : book->Sheets)
        for (const std::string& w : sheet->Warnings) TARVEX_FUZZ_CHECK(!w.empty(), "an empty warning");
    TSheetWorkbook workbook(std::move(book), u"");
    for (int32_t s = 1; s <= workbook.SheetsCount(); ++s) {
        TSheetWorksheet* sheet = workbook.Sheets(s);
        const TSheetRange used = sheet->UsedRange();
        TARVEX_FUZZ_CHECK(used.RowsCount() >= 1 && used.ColumnsCount() >= 1, "a used range without cells");
        for (int32_t r = 1; r <= 4; ++r)
            for (int32_t c = 1; c <= 4; ++c) {
                (void)sheet->Cells(r, c).GetText();
                (void)sheet->Cells(r, c).GetFormula();
            }
    }
    (void)cells;
    return 0;
}
