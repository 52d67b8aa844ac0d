// The grid's side of its rows bound to records (GridBinding.cpp): what its key handler and its
// loading hand on to the binding, and the focus and the sort state the binding sets as it builds
// rows from records, and a data component that goes let go of. Made on the spot over the grid,
// holding nothing of its own; its callers are grid/GridBinding.cpp, grid/GridKeyboard.cpp,
// grid/GridStoredCells.cpp, grid/GridDesignCells.cpp and grid/GridCreate.cpp.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TCustomRyxGrid::TRecordSteps {
public:
    explicit TRecordSteps(TCustomRyxGrid& Grid) : G(Grid) {}

    /// Down on the last record row: an untouched inserted record is left alone, else a new
    /// record is appended when the grid may; true when the key is done.
    bool DownOnLastRecord();
    /// Before a new record is inserted: the record being edited or inserted is stored, or the
    /// user is told which column it still needs and the key ends (EAbort).
    void PostPendingRecord();
    /// Before an arrow key moves to another record: an inserted record nobody changed goes
    /// (Up: only when the link is unchanged and at the end).
    void DropUntouchedInsert(bool Up);
    /// The body source set aside while loading (which refuses while rows come from records)
    /// without unlinking it; answers the one it held.
    TDataSource* ExchangeDataSource(TDataSource* Value);
    /// The focus put on a cell as it is, without selecting it or telling anyone.
    void PlaceFocus(Integer ARow, Integer ACol) {
        G.FRow = ARow;
        G.FCol = ACol;
        G.FFocusIndex = ARow * G.FCols + (ACol > 0 ? ACol : 0);
    }
    /// Rows rebuilt from the records are in record order again.
    void ClearSorted() { G.FSort.FSorted = false; }
    /// A data component goes: binding and columns let go of it (GridDataFields.cpp).
    void ForgetDataComponent(TComponent* AComponent);

private:
    TCustomRyxGrid& G;
};

}  // namespace tarvex
