// The column a cell falls back to, read on nearly every attribute of a cell without its own
// record: defined here so that the cell's getters take it inline.
#pragma once

#include "CellInfo.h"
#include "../grid/RyxGrid.h"

namespace tarvex {

// Answers defaults for a cell outside the column list (never in a consistent grid).
TRyxColumn* FallbackColumn();

inline TRyxColumn* TCellInfo::DefaultsColumn() const {
    if (TRyxColumn* c = FOwner->Columns(FCol)) [[likely]]
        return c;
    return FallbackColumn();
}

}  // namespace tarvex
