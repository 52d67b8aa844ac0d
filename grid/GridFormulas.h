// What the formula engines read and write of their grid, through its operations, and the grid
// unit's routine that moves the rows of a formula's references, as the exporters call it with
// the grid they export (GridFormulas.cpp).
#pragma once

#include <string_view>

#include "../platform/rtl/Types.h"

namespace tarvex {

class TCellInfo;
class TCustomRyxGrid;

// Formula with every row reference moved by Delta (labels as the grid writes them); a
// reference moved above the first row becomes the empty text.
WideString IncFormulaRow(const TCustomRyxGrid* Grid, std::u16string_view Formula, Integer Delta);

// Hidden rows and columns are left out of formulas unless grouped or asked to include them.
bool FormulaHiddenRow(const TCustomRyxGrid* Grid, Integer ARow);
bool FormulaHiddenCol(const TCustomRyxGrid* Grid, Integer ACol);
// Whether a range block is small enough to be read: positions beyond the sheet count as empty
// cells, and a block reaching far beyond it would only spell out millions of them.
bool FormulaBlockFits(const TCustomRyxGrid* Grid, Integer Top, Integer Left, Integer Bottom, Integer Right);
// Paints a cell whose formula value changed at once (nothing while the grid goes).
void RepaintFormulaCell(TCustomRyxGrid* Grid, TCellInfo* Cell);

// Whether formulas read the cells of a row: a data row, shown or counted while hidden; group
// headers, footers and totals read as empty cells.
bool FormulaReadsRow(const TCustomRyxGrid* Grid, Integer ARow);
// Whether a formula reads the position's value: a row read, a column inside the grid, shown
// or counted while hidden.
bool FormulaReads(const TCustomRyxGrid* Grid, Integer ARow, Integer ACol);

}  // namespace tarvex
