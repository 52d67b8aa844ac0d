// The cell record a position is kept as in the grid file (CellSave.cpp): its values, built from
// its column and the grid when it has no cell object, the record's bytes, and whether a cell's
// own record holds just what a fresh cell there shows; and the bytes a picture of a cell, a
// column or the background is stored as (PictureFormats.cpp). Made on the spot over the grid,
// holding nothing of its own; its callers are grid/CellSave.cpp, the file's writer in exchange/
// (exchange/GridFile.cpp), and for the pictures cells/CellStream.cpp, columns/ColumnStream.cpp
// and grid/GridSheetFile.cpp.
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
    /// Loads stored picture bytes into Picture as the kind IsBitmap, IsJpegImage, ... find; a picture that cannot be
    /// loaded leaves Picture as it was.
    static void LoadStoredPicture(TPicture* Picture, const void* Data, size_t Size);
    /// The bytes a stored picture is kept as: its graphic in its own format; none for an empty picture or one without
    /// width or height.
    static std::string StoredPictureBytes(TPicture* Picture);

private:
    TCustomRyxGrid& G;
};

}  // namespace tarvex
