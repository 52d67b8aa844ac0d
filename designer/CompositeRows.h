// Composite rows of the designer's inspectors: a row of type dtSets stands for a group of
// related properties (the four frame flags of a cell, the grid options, a report band) and
// opens into indented sub-rows below it, each filled from the object the tab edits.
#pragma once

#include <functional>
#include <string_view>

#include "PropertyGrid.h"
#include "../grid/GridTypes.h"

namespace tarvex {

class TStringList;

enum TDesignTab : uint8_t { tabCell, tabColumn, tabGrid, tabReport };

struct TCompositeContext {
    TStringList* AlignList = nullptr;
    TStringList* LineStyleList = nullptr;
    // The grid's measuring unit: the physical margins' defaults are 30 pixels in it.
    TUnitType UnitType = utPixel;
    // The editor of a font sub-row by its routine's name; none leaves the row without one.
    std::function<TNotifyEvent(std::u16string_view EditorName)> Editor;
    // The current value of a sub-row's property by the row's trimmed name (the Report tab's
    // "Footer_RightText" and the like); absent (or answering false) leaves the inserted values.
    std::function<bool(const WideString& Field, Variant& Value)> Source;
};

// The number of sub-rows of a tab's composite (by its name ignoring case), 0 when the name
// is none of the tab's composites.
int CompositeRowCount(TDesignTab Tab, const WideString& Name);

// The ordinal of the grid option named Name ("agoSorting", any case); -1 for no option.
int GridOptionIndex(const WideString& Name);
// The option row of an option: "ago" and its name ("agoShadow").
WideString GridOptionName(TRyxGridOption Option);

// Opens a closed composite row at Index (its sub-rows inserted directly below it and filled
// from Context.Source) or closes an open one (only its own sub-rows removed); CurrState
// becomes the new state. A Caption that names none of the tab's composites changes nothing.
void ToggleComposite(TInspector* Inspector, TDesignTab Tab, int Index, const WideString& Caption,
                     TSetsState& CurrState, const TCompositeContext& Context);

}  // namespace tarvex
