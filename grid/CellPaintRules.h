// What painting a cell does differently on screen and on paper, in one place. The grid's
// own drawing (its window, and printer or metafile canvases through DrawPrn) paints with the
// defaults; the print component fills in its own from its settings.
#pragma once

#include "../platform/vcl/Graphics.h"

namespace tarvex {

struct TCellPaintRules {
    // A position without a cell object takes OnDrawCellColor after the override record's back
    // colour (paper); otherwise the override wins over the event, as it does for a cell object.
    bool SlotEventAfterOverride = false;
    // OnDrawCellColor is asked for data rows only, not for the header and total rows of a group.
    bool EventOnDataRowsOnly = true;
    // A slot's 3-D face is drawn only while the grid lines are (paper's line switch).
    bool Slot3DNeedsGridLines = false;
    // Whether the grid lines of slots are drawn at all.
    bool SlotLines = true;
    // The text colour of a hyperlink cell.
    TColor HyperLinkColor = clBlue;
    // Every cell text in black (a printer without colour).
    bool BlackText = false;
    // The hatch colour of a slot; clNone: its own bias colour.
    TColor SlotBiasColor = clNone;
};

}  // namespace tarvex
