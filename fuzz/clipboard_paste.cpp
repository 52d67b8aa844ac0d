// Pastes of any clipboard content: the grid's block with its flag byte, "CSV" with its text,
// or text alone from another program, at a focus the input chooses. Every paste ends in a
// sound sheet with no update bracket open and read-only cells protected again; the splitting
// of a text into lines and fields never invents characters.
#include <memory>
#include <string>

#include "exchange/ClipboardText.h"
#include "fuzz/FuzzTarget.h"
#include "grid/SheetFaults.h"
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

size_t Characters(const std::vector<WideString>& Parts) {
    size_t n = 0;
    for (const WideString& p : Parts) n += p.size();
    return n;
}

}  // namespace

TARVEX_FUZZ_TARGET(clipboard_paste) {
    fuzz::TFuzzInput in(Data, Size);
    const int kind = in.Int(0, 3);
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

    switch (kind) {
        case 0: Put(TCustomRyxGrid::ClipFormat, bytes); break;
        case 1: Put(TCustomRyxGrid::CF_CSV, bytes); [[fallthrough]];
        case 2: Put(CF_UNICODETEXT, bytes); break;
        default: Put(CF_TEXT, bytes); break;
    }
    try {
        grid->PasteFromClipBoard(onlyText);
    } catch (const Exception&) {
    }
    const std::string fault = SheetFault(grid);
    if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
    TARVEX_FUZZ_CHECK(fault.empty(), "a paste left the sheet unsound");
    TARVEX_FUZZ_CHECK(grid->GetUpdateCount() == 0 && !grid->GetAssigning(), "a paste left the grid updating");
    TARVEX_FUZZ_CHECK(grid->GetPasteReadOnly(), "a paste left read-only cells open");

    const WideString text = grid->ReadClipboardText();
    const std::vector<WideString> lines = SplitClipboardLines(text);
    TARVEX_FUZZ_CHECK(Characters(lines) <= text.size(), "lines hold more than the text");
    for (const WideString& line : lines)
        TARVEX_FUZZ_CHECK(Characters(SplitClipboardFields(line, u'\t')) <= line.size(), "fields hold more than the line");

    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    form.reset();
    headless::Pump();
    return 0;
}
