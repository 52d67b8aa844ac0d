// "Cells" blocks from any bytes, placed by the full reader (with and without stepping over
// hidden lines) and the text-only reader at a position the input chooses: the read ends in a
// sound sheet with no update bracket open, never past the data; the placed texts, written as
// a block and read into a fresh grid, come back the same, number formats included.
#include <memory>
#include <string>

#include "cells/CellInfo.h"
#include "fuzz/FuzzTarget.h"
#include "grid/GridCellState.h"
#include "grid/SheetFaults.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

constexpr Integer kRows = 8, kCols = 6;

TProbeGrid* NewGrid(TForm* Form) {
    auto* g = new TProbeGrid(Form);
    g->SetParent(Form);
    g->SetRows(kRows);
    g->SetCols(kCols);
    return g;
}

void CheckSound(TProbeGrid* G) {
    const std::string fault = SheetFault(G);
    if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
    TARVEX_FUZZ_CHECK(fault.empty(), "a block left the sheet unsound");
    TARVEX_FUZZ_CHECK(G->GetUpdateCount() == 0 && !TCustomRyxGrid::TCellState(*G).GetAssigning(),
                      "a block left the grid updating");
}

}  // namespace

TARVEX_FUZZ_TARGET(cells_block) {
    fuzz::TFuzzInput in(Data, Size);
    const int how = in.Int(0, 2);
    const Integer row = in.Int(0, kRows - 1);
    const Integer col = in.Int(0, kCols - 1);
    const bool hide = in.Bool();
    const bool applySize = in.Bool();
    const std::string block = in.Rest();

    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    TProbeGrid* grid = NewGrid(form.get());
    form->Show();
    if (hide) {
        grid->SetRowVisible(row + 1 < kRows ? row + 1 : row, false);
        grid->SetColVisible(col + 1 < kCols ? col + 1 : col, false);
    }
    TMemoryStream s;
    if (!block.empty()) s.WriteBuffer(block.data(), Integer(block.size()));
    s.SetPosition(0);
    try {
        if (how == 2) grid->LoadCellsFromStream_OnlyText(&s, row, col);
        else grid->LoadCellsFromStream(&s, row, col, applySize, how == 1);
    } catch (const Exception&) {
    }
    TARVEX_FUZZ_CHECK(s.GetPosition() <= s.GetSize(), "the read passed the data");
    CheckSound(grid);

    TMemoryStream again;
    grid->SaveCellsToStream(0, 0, kRows, kCols, &again);
    TProbeGrid* copy = NewGrid(form.get());
    copy->LoadCellsFromStream(&again, 0, 0, false, false);
    CheckSound(copy);
    for (Integer r = 0; r < kRows; ++r)
        for (Integer c = 0; c < kCols; ++c) {
            TARVEX_FUZZ_CHECK(grid->Cells(r, c)->GetText() == copy->Cells(r, c)->GetText(),
                              "a placed text does not come back through a block");
            TARVEX_FUZZ_CHECK(grid->Cells(r, c)->GetNumberFormat() == copy->Cells(r, c)->GetNumberFormat(),
                              "a placed number format does not come back through a block");
        }
    form.reset();
    headless::Pump();
    return 0;
}
