// The enumeration lists of the Cell Designer: the names its inspectors offer in their
// drop-down lists, each name standing for the value at the same place of its value array.
#pragma once

#include <memory>

#include "../platform/rtl/StringList.h"
#include "../platform/rtl/Variant.h"

namespace tarvex {

struct TDesignLists {
    TDesignLists();
    ~TDesignLists();

    std::unique_ptr<TStringList> FormulaTypeList, AlignList, VerAlignList, ItemsList, ValueTypeList, EditTypeList,
        LineStyleList, BiasDirection, OrientationList, CursorList, BrushStyleList, BorderStyleList, GridTypeList,
        FMoveDirList, UnitTypeList, CharCaseList, PageSizeList;
    // Paper numbers parallel to PageSizeList.
    Variant PageSizeValues;
};

// The values of a list whose names stand for 0, 1, 2, ... in order.
Variant OrdinalValues(const TStringList* List);
// The cursor constants behind CursorList's names.
Variant CursorValues();

}  // namespace tarvex
