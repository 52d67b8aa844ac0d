// A cell drawing a picture loaded from any bytes: however damaged, loading raises or keeps
// a picture, and drawing it (placed, stretched, tiled, transparent), painting the grid and
// rendering the cell for export neither fail nor leak, paint after paint.
#include <memory>

#include "cells/CellInfo.h"
#include "fuzz/FuzzTarget.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;

TARVEX_FUZZ_TARGET(cell_picture) {
    if (Size < 1) return 0;
    const uint8_t look = Data[0];
    ++Data;
    --Size;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 320, 240);
    auto* grid = new TRyxGrid(form.get());
    grid->SetParent(form.get());
    grid->SetCols(3);
    grid->SetRows(3);
    form->Show();
    TCellInfo* cell = grid->Cells(1, 1);
    TMemoryStream bytes;
    bytes.Write(Data, static_cast<Integer>(Size));
    bytes.SetPosition(0);
    try {
        cell->GetGraphic()->LoadFromStream(&bytes);
    } catch (const Exception&) {
    }
    cell->SetStretch(look & 1);
    cell->SetTileGraphic(look & 2);
    cell->SetTransparent(look & 4);
    cell->SetGraphicHorAlignment(static_cast<TAlignment>((look >> 3) % 3));
    cell->SetGraphicVerAlignment(static_cast<TVerAlignment>((look >> 5) % 3));
    TBitmap paper;
    paper.SetSize(120, 80);
    TRect drawn{};
    grid->DrawGraphic(paper.GetCanvas(), cell, TRect{10, 10, 70, 40}, drawn, 0, 0);
    for (int paint = 0; paint < 2; ++paint) {
        grid->Invalidate();
        headless::Pump();
    }
    TBitmap out;
    double xr = 0, yr = 0;
    grid->GetDrawBmpOfCell(1, 1, &out, xr, yr);
    form.reset();
    headless::Pump();
    return 0;
}
