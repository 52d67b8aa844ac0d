// The grid's own selection steps (GridSelection.cpp, GridAccessors.cpp): the focus placed on
// the nearest cell that takes it, a row selected whole, a selection kept inside the sheet.
// Only the grid's files use them.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

struct TCustomRyxGrid::TSelecting {
    static void InternalClearSelection(TCustomRyxGrid& G);
    static void InternalSelectNext(TCustomRyxGrid& G, bool AFlag);
    static void GetNearSelectCell(TCustomRyxGrid& G, bool SetIndex);
    /// A selection left past the last row or column by rows or columns that went is pulled
    /// back inside the sheet and widened over the merged areas it then touches.
    static void ClampSelection(TCustomRyxGrid& G);
    static void InternalSetRow(TCustomRyxGrid& G, bool Flag);
    static void SelectRow(TCustomRyxGrid& G);
    static bool EqualCellRect(TCustomRyxGrid& G, Integer Index1, Integer Index2);
};

}  // namespace tarvex
