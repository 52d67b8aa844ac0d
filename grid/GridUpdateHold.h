// A scope that holds the grid's update count up (GridCellSupport.cpp): what cells, columns and
// the grid's own steps use for a change of many parts that repaints once when it is done.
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

private:
    TCustomRyxGrid* FGrid;
    bool FSettle;
    int FExceptions;
};

}  // namespace tarvex
