// Where a new top-level window goes so that it covers nothing of another window the user
// works in, and stays within the screen's work area.
#pragma once

#include <vector>

#include "../rtl/Types.h"

namespace tarvex {

// Wanted, moved into Work (kept whole when it fits; a window larger than Work keeps its
// top-left corner on it).
TRect KeepInWorkArea(const TRect& Wanted, const TRect& Work);

// Wanted kept in Work and clear of Avoid. When the kept rectangle overlaps Avoid, it is
// moved beside Avoid: to its right, its left, below it or above it (each kept in Work), and
// of those that clear Avoid the one nearest Wanted is taken (the first of equals, in that
// order). When none clears it, the one covering the least of Avoid is taken.
TRect PlaceClearOf(const TRect& Wanted, const TRect& Avoid, const TRect& Work);

// A place for a window of Width x Height beside the windows already Placed: right of one of
// them (level with its top) or below one (level with its left), Gap apart and kept in Work.
// Of those, the one covering the least of the others; of equals, the highest, then the
// leftmost. Where the screen has room, it covers none.
TRect PlaceBesideOthers(Integer Width, Integer Height, const std::vector<TRect>& Placed, const TRect& Work, Integer Gap);

}  // namespace tarvex
