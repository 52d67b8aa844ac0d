// Where an object placed on the grid sits: the grid places it by this anchor, and the
// objects (embedded/PlacedObjects.h) keep one each.
#pragma once

#include "../platform/rtl/Types.h"

namespace tarvex {

// Where an object sits: its anchor cell, its offset, whether the mouse may move it, and
// whether it is placing itself (its own window-position messages are then ignored).
struct TObjectAnchor {
    Integer Row = -1, Col = -1;
    Integer X = 0, Y = 0;
    bool FixPosSize = false;
    bool Updating = false;
};

}  // namespace tarvex
