// The parts of a cell that few cells have, kept in one block made on the first write of one
// of them, so that a cell with only a text and a record carries one pointer for all of them.
#pragma once

#include <memory>

#include "CellInfo.h"
#include "RyxStrings.h"
#include "../platform/rtl/Streams.h"
#include "../platform/vcl/Graphics.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

// A cell's own font, cut from a pool: a sheet formatted cell by cell has one in every cell.
struct TCellFont final : TFont, TPooled<TCellFont> {};

struct TCellParts {
    TObject* Object = nullptr;   // never freed by the cell
    std::shared_ptr<ICellAdapter> Adapter;
    std::unique_ptr<TFont> Font;
    std::unique_ptr<TRyxStrings> Items;
    std::unique_ptr<TPicture> Graphic;
    std::unique_ptr<TMemoryStream> RichStream;
};

}  // namespace tarvex
