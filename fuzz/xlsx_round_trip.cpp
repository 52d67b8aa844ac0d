// Workbooks built cell by cell from the input: numbers, texts of any characters ("_xHHHH_"
// among them), Booleans, errors, formulas with what they computed, comments and number
// formats and named cell styles. Written and read back, every text, number, formula, comment
// and style name is the same, and a number's text to compute with reads as a number.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/rtl/Strings.h"
#include "platform/sheet/SheetApplication.h"
#include "platform/sheet/SheetModel.h"

using namespace tarvex;

namespace {

// Bytes below 0x80 stand for themselves, so that the dictionary's tokens reach the texts as
// they are; 0xF0 and above take the next two bytes as one UTF-16 unit (a lone surrogate
// becomes U+FFFD, as in every text the application takes); the others stand for CJK
// characters.
std::string Text(fuzz::TFuzzInput& In) {
    const std::string raw = In.Bytes(48);
    std::u16string w;
    for (size_t i = 0; i < raw.size(); ++i) {
        const auto b = static_cast<uint8_t>(raw[i]);
        if (b < 0x80) {
            w += char16_t(b);
        } else if (b >= 0xF0 && i + 2 < raw.size()) {
            w += char16_t(static_cast<uint8_t>(raw[i + 1]) | static_cast<uint8_t>(raw[i + 2]) << 8);
            i += 2;
        } else {
            w += char16_t(0x4E00 + b);
        }
    }
    return WideToUtf8(w);
}

double Number(fuzz::TFuzzInput& In) {
    const uint64_t bits = In.QWord();
    double v;
    static_assert(sizeof v == sizeof bits);
    std::memcpy(&v, &bits, sizeof v);
    return std::isfinite(v) ? v : double(int64_t(bits >> 12)) / 64;
}

const char* const kFormats[] = {
    "", "0_ ", "#,##0.00_ ", "0.000", "0%", "[$¥]#,##0.00;[$¥]-#,##0.00",
    "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)", "@", "\"No. \"0", "0.00E+00",
};

const char* const kErrors[] = {"#DIV/0!", "#N/A", "#NAME?", "#REF!", "#VALUE!", "#NUM!", "#NULL!", "#SPILL!"};

// Named cell styles: none, the grid's check box mark, one with characters XML escapes.
const char* const kStyleNames[] = {"", "Tarvex Check Box", "旗 \"&<>'"};

// Numbers are written with 16 significant digits; the others come back as they were.
bool SameNumber(double A, double B) { return A == B || std::fabs(A - B) <= std::fabs(A) * 1e-15; }

// What a cell reads back as: an error value is written as a text; a formula keeps the kind of
// what it computed, and one that computed nothing carries a number. A formula's failure that
// is no spreadsheet's error value comes back as its text.
TSheetCellKind WrittenKind(TSheetCellKind K) { return K == skError ? skString : K; }
TSheetCellKind WrittenResult(const TSheetBook& Book, const TSheetCell& C) {
    if (C.ResultKind == skEmpty) return skNumber;
    if (C.ResultKind == skError && !IsSheetErrorText(Book.Text(C.Result))) return skString;
    return C.ResultKind;
}

void CheckSame(const TSheetBook& A, const TSheetBook& B) {
    TARVEX_FUZZ_CHECK(A.Sheets.size() == B.Sheets.size(), "a sheet is lost");
    for (size_t s = 0; s < A.Sheets.size(); ++s) {
        const TSheetData& a = *A.Sheets[s];
        const TSheetData& b = *B.Sheets[s];
        TARVEX_FUZZ_CHECK(a.Name == b.Name, "a sheet's name changes");
        TARVEX_FUZZ_CHECK(a.Comments == b.Comments, "a comment changes");
        for (size_t r = 0; r < a.RowCount(); ++r) {
            const auto& row = a.Row(int32_t(r));
            for (size_t c = 0; c < row.size(); ++c) {
                const TSheetCell& x = row[c];
                const TSheetCell* y = b.Peek(int32_t(r), int32_t(c));
                if (x.Kind == skEmpty || (x.Kind == skString && A.Text(x.Text).empty())) {
                    TARVEX_FUZZ_CHECK(!y || y->Kind == skEmpty, "an empty cell gains a value");
                    continue;
                }
                TARVEX_FUZZ_CHECK(y && y->Kind == WrittenKind(x.Kind), "a cell changes its kind");
                TARVEX_FUZZ_CHECK(A.Style(x.Style).Name == B.Style(y->Style).Name, "a cell's style name changes");
                switch (x.Kind) {
                    case skNumber:
                        TARVEX_FUZZ_CHECK(SameNumber(x.Number, y->Number), "a number changes");
                        break;
                    case skBoolean: TARVEX_FUZZ_CHECK(y->Number == (x.Number != 0), "a Boolean changes"); break;
                    case skFormula:
                        TARVEX_FUZZ_CHECK(A.Text(x.Text) == B.Text(y->Text), "a formula changes");
                        TARVEX_FUZZ_CHECK(y->ResultKind == WrittenResult(A, x), "a formula's value changes kind");
                        if (x.ResultKind == skString || x.ResultKind == skError)
                            TARVEX_FUZZ_CHECK(A.Text(x.Result) == B.Text(y->Result), "a formula's text changes");
                        else if (x.ResultKind == skNumber)
                            TARVEX_FUZZ_CHECK(SameNumber(x.Number, y->Number), "a formula's number changes");
                        else if (x.ResultKind == skBoolean)
                            TARVEX_FUZZ_CHECK(y->Number == (x.Number != 0), "a formula's Boolean changes");
                        break;
                    default: TARVEX_FUZZ_CHECK(A.Text(x.Text) == B.Text(y->Text), "a text changes"); break;
                }
            }
        }
    }
}

// The text a number hands to the grid: digits with thousands separators, a point, a sign or
// an exponent, read whole.
bool ReadsAsNumber(const std::u16string& Text) {
    std::string plain;
    for (char16_t ch : Text) {
        if (ch == u',') continue;
        if (ch > 0x7F) return false;
        plain += char(ch);
    }
    char* end = nullptr;
    const double v = std::strtod(plain.c_str(), &end);
    return !plain.empty() && end == plain.c_str() + plain.size() && std::isfinite(v);
}

}  // namespace

TARVEX_FUZZ_TARGET(xlsx_round_trip) {
    fuzz::TFuzzInput in(Data, Size);
    TSheetBook book;
    const int sheets = in.Int(1, 3);
    for (int s = 0; s < sheets; ++s)
        book.Sheets.push_back(std::make_unique<TSheetData>(&book, "Sheet" + std::to_string(s + 1)));
    for (int n = 0; n < 200 && !in.Empty(); ++n) {
        const int what = in.Int(0, 7);
        const int s = in.Int(0, sheets - 1);
        const int32_t row = in.Int(0, 30);
        const int32_t col = in.Int(0, 12);
        TSheetData& sheet = *book.Sheets[size_t(s)];
        if (what == 7) {
            sheet.Comments[{row, col}] = Text(in);
            continue;
        }
        TSheetCell& cell = sheet.Cell(row, col);
        cell = TSheetCell();
        switch (what) {
            case 0:
            case 1:
                cell.Kind = skNumber;
                cell.Number = Number(in);
                break;
            case 2:
            case 3:
                cell.Kind = skString;
                cell.Text = book.AddText(Text(in));
                break;
            case 4:
                cell.Kind = in.Bool() ? skBoolean : skError;
                cell.Number = in.Bool();
                cell.Text = book.AddText(cell.Kind == skError ? "#N/A" : "");
                break;
            default: {
                // A formula of any text, as a grid cell's text after its "=" may be.
                std::string formula = Text(in);
                if (formula.empty()) formula = "1";
                cell.Kind = skFormula;
                cell.Text = book.AddText(formula);
                const int result = in.Int(0, 4);
                if (result == 1 || result == 2) {
                    cell.ResultKind = result == 1 ? skNumber : skBoolean;
                    cell.Number = result == 1 ? Number(in) : in.Bool();
                } else if (result >= 3) {
                    cell.ResultKind = result == 3 ? skString : skError;
                    // A failure is mostly one of the error values, now and then any text.
                    cell.Result = book.AddText(result == 4 && in.Bool() ? kErrors[in.Int(0, int(std::size(kErrors)) - 1)]
                                                                        : Text(in));
                }
                break;
            }
        }
        // A number format for the cell now and then.
        if (in.Int(0, 3) == 0) {
            TSheetStyle style;
            const int f = in.Int(0, int(std::size(kFormats)));
            style.NumberFormat = f < int(std::size(kFormats)) ? kFormats[f] : Text(in);
            style.Name = kStyleNames[in.Int(0, int(std::size(kStyleNames)) - 1)];
            cell.Style = book.InternStyle(style);
        }
    }
    const std::string file = fuzz::ScratchFolder() + "/round-trip.xlsx";
    try {
        WriteXlsxFile(book, file);
    } catch (const ESheetError&) {
        TARVEX_FUZZ_CHECK(false, "a sound book cannot be written");
    }
    std::unique_ptr<TSheetBook> back;
    try {
        back = ReadXlsxFile(file);
    } catch (const ESheetError&) {
        TARVEX_FUZZ_CHECK(false, "a written book does not read back");
    }
    TARVEX_FUZZ_CHECK(back->CarriesAll, "a written book holds parts the book does not keep");
    CheckSame(book, *back);
    // What the import hands to the grid for each number reads as a number.
    TSheetWorkbook workbook(std::move(back), u"");
    for (int32_t s = 1; s <= workbook.SheetsCount(); ++s) {
        TSheetWorksheet* sheet = workbook.Sheets(s);
        const TSheetData& data = *sheet->Data();
        for (size_t r = 0; r < data.RowCount(); ++r)
            for (size_t c = 0; c < data.Row(int32_t(r)).size(); ++c)
                if (data.Row(int32_t(r))[c].Kind == skNumber)
                    TARVEX_FUZZ_CHECK(ReadsAsNumber(sheet->Cells(int32_t(r) + 1, int32_t(c) + 1).GetPlainText()),
                                      "a number imports as no number");
    }
    return 0;
}
