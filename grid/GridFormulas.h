// The grid unit's routine that moves the rows of a formula's references, as the exporters
// call it with the grid they export.
#pragma once

#include <string_view>

#include "../platform/rtl/Types.h"

namespace tarvex {

class TCustomRyxGrid;

// Formula with every row reference moved by Delta (labels as the grid writes them); a
// reference moved above the first row becomes the empty text.
WideString IncFormulaRow(const TCustomRyxGrid* Grid, std::u16string_view Formula, Integer Delta);

// Whether formulas read the cells of a row: a data row, shown or counted while hidden; group
// headers, footers and totals read as empty cells.
bool FormulaReadsRow(const TCustomRyxGrid* Grid, Integer ARow);
// Whether a formula reads the position's value: a row read, a column inside the grid, shown
// or counted while hidden.
bool FormulaReads(const TCustomRyxGrid* Grid, Integer ARow, Integer ACol);

}  // namespace tarvex
