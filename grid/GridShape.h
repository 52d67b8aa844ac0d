// The grid's own steps of changing its shape (GridCounts.cpp, GridStructure.cpp): the row and
// column counts set without checks, the cells and columns freed, a slot taken out, the rows
// an outline's groups drop taken out at once. Only the grid's files use them.
#pragma once

#include <vector>

#include "RyxGrid.h"

namespace tarvex {

struct TCustomRyxGrid::TShape {
    /// SetRows without the bound-dataset refusal (the binding rebuilds rows with it).
    static void InterSetRows(TCustomRyxGrid& G, Integer Value);
    /// The grid-file loader's setters: no checks and no clearing of cells.
    static void InternalSetRows(TCustomRyxGrid& G, Integer Value);
    static void InternalSetCols(TCustomRyxGrid& G, Integer Value);
    /// The row (column) half of Clear, used while the shape is being rebuilt.
    static void ClearRow(TCustomRyxGrid& G);
    static void ClearCol(TCustomRyxGrid& G);
    static void ResetView(TCustomRyxGrid& G);
    static void ResetMarks(TCustomRyxGrid& G);
    /// Frees every cell object, leaving empty slots.
    static void ClearItem(TCustomRyxGrid& G);
    static void ClearColumnObj(TCustomRyxGrid& G);
    /// Frees the cell of a slot and removes the slot; DeleteItem2 leaves the slot empty.
    static void DeleteItem(TCustomRyxGrid& G, Integer Index);
    static void DeleteItem2(TCustomRyxGrid& G, Integer Index);
    /// Takes out every row marked in Gone (a flag per row) in one pass: merged areas that
    /// reach into them keep the rows that stay, closed up; the current cell, the selection
    /// and the formulas follow.
    static void DeleteMarkedRows(TCustomRyxGrid& G, const std::vector<bool>& Gone);
};

}  // namespace tarvex
