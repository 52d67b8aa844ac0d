// A scope that holds the grid's update count up (GridCellSupport.cpp): what cells, columns and
// the grid's own steps use for a change of many parts that repaints once when it is done; and
// the count raised and lowered alone, for the steps that hold it by hand.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

/// Holds the update count up for a scope: a change of many parts that repaints once when it is
/// done. The count comes down on every way out; with Settle, a normal way out that brings it
/// to 0 updates the formulas as DecUpdateCount does.
class TCustomRyxGrid::TUpdateHold {
public:
    explicit TUpdateHold(TCustomRyxGrid* G, bool Settle = false);
    ~TUpdateHold() noexcept(false);
    TUpdateHold(const TUpdateHold&) = delete;
    TUpdateHold& operator=(const TUpdateHold&) = delete;

    /// Raises the count without switching the window's redrawing off (the cell readers).
    static void IncUpdateCount(TCustomRyxGrid& G) { ++G.FUpdateCount; }
    /// Lowers the count alone, for a hold that repaints by itself; the count left.
    static Integer LowerUpdateCount(TCustomRyxGrid& G) { return --G.FUpdateCount; }

private:
    TCustomRyxGrid* FGrid;
    bool FSettle;
    int FExceptions;
};

}  // namespace tarvex
