// .xlsx workbooks of any content: the reader either refuses them with ESheetError or gives a
// sound book (styles, texts and merges it names exist); a book it keeps whole writes back
// and reads again to the same cells, sizes, merges and comments.
#include <cmath>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/sheet/SheetApplication.h"
#include "platform/sheet/SheetModel.h"

using namespace tarvex;

namespace {

void CheckSound(const TSheetBook& Book) {
    for (const auto& sheet : Book.Sheets) {
        for (size_t r = 0; r < sheet->RowCount(); ++r)
            for (const TSheetCell& c : sheet->Row(int32_t(r))) {
                TARVEX_FUZZ_CHECK(c.Style < Book.StyleCount(), "a cell names a style the book lacks");
                (void)Book.Text(c.Text);
            }
        for (const auto& m : sheet->GetMerges())
            TARVEX_FUZZ_CHECK(m.Row1 <= m.Row2 && m.Col1 <= m.Col2 && m.Row2 < kSheetMaxRows && m.Col2 < kSheetMaxCols,
                              "a merged area is out of shape");
    }
}

bool SameCells(const TSheetBook& A, const TSheetBook& B) {
    if (A.Sheets.size() != B.Sheets.size()) return false;
    for (size_t s = 0; s < A.Sheets.size(); ++s) {
        const TSheetData& a = *A.Sheets[s];
        const TSheetData& b = *B.Sheets[s];
        if (a.Name != b.Name || a.GetMerges().size() != b.GetMerges().size() || a.Comments != b.Comments) return false;
        for (size_t r = 0; r < a.RowCount(); ++r) {
            const auto& row = a.Row(int32_t(r));
            for (size_t c = 0; c < row.size(); ++c) {
                const TSheetCell& x = row[c];
                if (x.Kind == skEmpty) continue;
                const TSheetCell* y = b.Peek(int32_t(r), int32_t(c));
                // Errors are written as their texts; numbers keep 16 significant digits.
                const TSheetCellKind kind = x.Kind == skError ? skString : x.Kind;
                if (!y || y->Kind != kind) return false;
                if ((x.Kind == skNumber || x.Kind == skBoolean) &&
                    std::fabs(x.Number - y->Number) > std::fabs(x.Number) * 1e-15)
                    return false;
                if (x.Kind != skNumber && x.Kind != skBoolean && A.Text(x.Text) != B.Text(y->Text)) return false;
            }
        }
    }
    return true;
}

}  // namespace

TARVEX_FUZZ_TARGET(xlsx_file) {
    std::unique_ptr<TSheetBook> book;
    try {
        book = ReadXlsxBytes(Data, Size);
    } catch (const ESheetError&) {
        return 0;
    }
    CheckSound(*book);
    // The application's reads over the start of every sheet of cells answer without failing.
    TSheetWorkbook workbook(std::move(book), u"");
    for (int32_t s = 1; s <= workbook.SheetsCount(); ++s) {
        TSheetWorksheet* sheet = workbook.Sheets(s);
        if (sheet->Data()->Type != stWorksheet) continue;   // chart, dialog and macro sheets are kept as they are
        const TSheetRange used = sheet->UsedRange();
        TARVEX_FUZZ_CHECK(used.RowsCount() >= 1 && used.ColumnsCount() >= 1, "a used range without cells");
        for (int32_t r = 1; r <= 8; ++r)
            for (int32_t c = 1; c <= 8; ++c) {
                const TSheetRange cell = sheet->Cells(r, c);
                (void)cell.GetText();
                (void)cell.GetFormula();
                (void)cell.MergeArea();
                (void)cell.Borders(xlEdgeBottom).GetLineStyle();
            }
    }
    TSheetBook* read = workbook.Book();
    if (!read->CarriesAll) return 0;
    const std::string file = fuzz::ScratchFolder() + "/fuzz.xlsx";
    try {
        WriteXlsxFile(*read, file);
    } catch (const ESheetError&) {
        return 0;   // names or texts the file format refuses
    }
    std::unique_ptr<TSheetBook> again;
    try {
        again = ReadXlsxFile(file);
    } catch (const ESheetError&) {
        TARVEX_FUZZ_CHECK(false, "a written book does not read back");
    }
    TARVEX_FUZZ_CHECK(SameCells(*read, *again), "a written book reads back with other cells");
    return 0;
}
