// The grid unit's routine that moves the rows of a formula's references, as the exporters
// call it with the grid they export.
#pragma once

#include <exception>
#include <string_view>
#include <unordered_map>

#include "grid/RyxGrid.h"
#include "platform/rtl/Types.h"

namespace tarvex {

// Counts beside FFormulaList and FRefList: the lists are scanned linearly, and a sheet of
// many formulas would otherwise pay a scan for every formula entered or evaluated.
struct TCustomRyxGrid::TFormulaIndex {
    std::unordered_map<const TCellInfo*, Integer> Listed;      // occurrences in FFormulaList
    std::unordered_map<const TCellInfo*, Integer> Evaluating;  // occurrences in FRefList
    // During a full pass: the formulas whose evaluation failed, with the error.
    bool InPass = false;
    std::unordered_map<const TCellInfo*, std::exception_ptr> Failed;
};

// Formula with every row reference moved by Delta (labels as the grid writes them); a
// reference moved above the first row becomes the empty text.
WideString IncFormulaRow(const TCustomRyxGrid* Grid, std::u16string_view Formula, Integer Delta);

}  // namespace tarvex
