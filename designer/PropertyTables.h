// The rows of the designer's four inspector tabs: name, kind, the value shown until the
// first refresh, the default (values that differ are drawn bold), the enumeration and the
// editor of each row, in display order.
#pragma once

#include <functional>
#include <string_view>

#include "designer/CompositeRows.h"
#include "designer/DesignLists.h"

namespace tarvex {

using TEditorResolver = std::function<TNotifyEvent(std::u16string_view EditorName)>;

// Adds the tab's rows to Inspector with AddProperty. GridColor is the design grid's Color,
// the Cell and Column tabs' BackColor; Editor gives each editor row its routine by name.
void AddPropertyRows(TInspector* Inspector, TDesignTab Tab, const TDesignLists& Lists, TColor GridColor,
                     const TEditorResolver& Editor);

}  // namespace tarvex
