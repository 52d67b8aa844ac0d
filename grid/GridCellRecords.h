// The cell record a position is kept as in the grid file (CellSave.cpp): its values, built from
// its column and the grid when it has no cell object, the record's bytes, and whether a cell's
// own record holds just what a fresh cell there shows. Made on the spot over the grid, holding
// nothing of its own; its callers are grid/CellSave.cpp and the file's writer in exchange/
// (exchange/GridFile.cpp).
#pragma once

#include <string>

#include "RyxGrid.h"

namespace tarvex {

class TCustomRyxGrid::TCellRecords {
public:
    explicit TCellRecords(TCustomRyxGrid& Grid) : G(Grid) {}

    /// Whether Cell's record holds exactly what a fresh cell at (ARow, ACol) shows, whether the
    /// cell has a record of its own or not.
    bool RecordAsFresh(TCellInfo* Cell, Integer ARow, Integer ACol);
    /// The cell record of a position, built from its column and the grid when it has no cell
    /// object, appended to Out.
    void SaveCellRecord(Integer ARow, Integer ACol, std::string& Out);
    /// The values of that record, every field set; false (V untouched) for a position
    /// without column, which has no record.
    bool GetCellRecordValues(Integer ARow, Integer ACol, TCellRecordValues& V);

private:
    TCustomRyxGrid& G;
};

}  // namespace tarvex
