// Pastes of any clipboard content: the grid's block with its flag byte, "CSV" with its text
// or alone, or text alone from another program, at a focus the input chooses. Every paste
// ends in a sound sheet with no update bracket open and read-only cells protected again; the
// splitting of a text into rows and fields never invents characters. A table written as
// programs write tab text (quoted where a field needs it), or as our "CSV", pastes cell for
// cell.
#include <memory>
#include <string>

#include "exchange/ClipboardText.h"
#include "fuzz/FuzzTarget.h"
#include "grid/GridCellState.h"
#include "grid/GridExchangePart.h"
#include "grid/SheetFaults.h"
#include "platform/rtl/Strings.h"
#include "platform/user/DesktopFormats.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/user/Clipboard.h"
#include "platform/user/GlobalMemory.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

constexpr Integer kRows = 8, kCols = 6;

void Put(UINT Format, const std::string& Bytes) {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    SetClipboardData(Format, GlobalAllocCopy(Bytes.data(), Bytes.size()));
    CloseClipboard();
}

using TRows = std::vector<std::vector<WideString>>;

size_t Characters(const TRows& Rows) {
    size_t n = 0;
    for (const auto& r : Rows)
        for (const WideString& p : r) n += p.size();
    return n;
}

// The cells of a table made from the input, as they fit from the focus on: no nulls (text ends
// at one), no formulas.
TRows TableOf(const std::string& Bytes, Integer Row, Integer Col) {
    TRows rows = ReadCsvRows(Utf8ToWide(Bytes));
    if (rows.size() > size_t(kRows - Row)) rows.resize(size_t(kRows - Row));
    for (auto& r : rows) {
        if (r.size() > size_t(kCols - Col)) r.resize(size_t(kCols - Col));
        for (WideString& f : r) {
            std::erase(f, u'\0');
            if (!f.empty() && f[0] == u'=') f[0] = u'-';
        }
    }
    return rows;
}

// Tab text as spreadsheets write it: a field holding a TAB or a line end, or starting with a
// quote, is quoted with its quotes doubled.
WideString SpreadsheetText(const TRows& Rows) {
    WideString t;
    for (const auto& r : Rows) {
        for (size_t i = 0; i < r.size(); ++i) {
            const WideString& f = r[i];
            if (i) t += u'\t';
            if (f.find_first_of(u"\t\r\n") == WideString::npos && (f.empty() || f[0] != u'"')) {
                t += f;
                continue;
            }
            t += u'"';
            for (char16_t c : f) t += c == u'"' ? u"\"\"" : WideString(1, c);
            t += u'"';
        }
        t += u"\r\n";
    }
    return t;
}

}  // namespace

TARVEX_FUZZ_TARGET(clipboard_paste) {
    fuzz::TFuzzInput in(Data, Size);
    const int kind = in.Int(0, 5);
    const Integer row = in.Int(0, kRows - 1);
    const Integer col = in.Int(0, kCols - 1);
    const bool onlyText = in.Bool();
    const bool readOnly = in.Bool();
    const std::string bytes = in.Rest();

    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    auto* grid = new TProbeGrid(form.get());
    grid->SetParent(form.get());
    grid->SetRows(kRows);
    grid->SetCols(kCols);
    form->Show();
    if (readOnly) grid->Cells(row, col)->SetReadOnly(true);
    grid->SetFocusCell(row, col);

    // A table the paste must place cell for cell.
    TRows table;
    WideString whole;   // or the one text the focus cell takes
    switch (kind) {
        case 0: Put(TCustomRyxGrid::ClipFormat, bytes); break;
        case 1: Put(TCustomRyxGrid::CF_CSV, bytes); [[fallthrough]];
        case 2: Put(CF_UNICODETEXT, bytes); break;
        case 3: Put(CF_TEXT, bytes); break;
        case 4: {
            table = TableOf(bytes, row, col);
            const WideString csv = CsvOf(table);
            Put(TCustomRyxGrid::CF_CSV, std::string(reinterpret_cast<const char*>(csv.data()), csv.size() * 2));
            break;
        }
        default: {
            table = TableOf(bytes, row, col);
            const WideString text = SpreadsheetText(table);
            Put(CF_UNICODETEXT, std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2));
            if (text.find(u'\t') == WideString::npos) {
                table.clear();
                whole = text;
            }
            break;
        }
    }
    try {
        grid->PasteFromClipBoard(onlyText);
    } catch (const Exception&) {
    }
    const std::string fault = SheetFault(grid);
    if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
    TARVEX_FUZZ_CHECK(fault.empty(), "a paste left the sheet unsound");
    TARVEX_FUZZ_CHECK(grid->GetUpdateCount() == 0 && !TCustomRyxGrid::TCellState(*grid).GetAssigning(),
                      "a paste left the grid updating");
    TARVEX_FUZZ_CHECK(grid->GetPasteReadOnly(), "a paste left read-only cells open");

    if (!readOnly) {
        for (size_t i = 0; i < table.size(); ++i)
            for (size_t j = 0; j < table[i].size(); ++j)
                TARVEX_FUZZ_CHECK(grid->Cells(row + Integer(i), col + Integer(j))->GetText() == table[i][j],
                                  "a table's cell pasted otherwise");
        if (kind == 5 && table.empty())
            TARVEX_FUZZ_CHECK(grid->Cells(row, col)->GetText() == whole, "a text pasted otherwise");
    }

    const WideString text = grid->ExchangePart().ReadClipboardText();
    TARVEX_FUZZ_CHECK(Characters(SplitClipboardText(text)) <= text.size(), "fields hold more than the text");

    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    form.reset();
    headless::Pump();
    return 0;
}
