// The helpers of the grid's row and column structure: fresh columns and rows (GridCreate.cpp),
// the slots of the cell list, counts changed, rows and columns inserted and deleted
// (GridStructure.cpp), the close of an update bracket (GridUpdate.cpp) and a merged area cut into
// parts (GridMerge.cpp). Made on the spot over the grid, holding nothing of its own.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TLineMap;

class TCustomRyxGrid::TStructureSteps {
public:
    explicit TStructureSteps(TCustomRyxGrid& Grid) : G(Grid) {}

    /// Fresh columns and rows (GridCreate.cpp).
    TRyxColumn* NewColumn(Integer Index, Integer Width);
    void FreshRow(TRowInfo& R, Integer Index) const;
    /// Helpers of the row and column structure (GridStructure.cpp).
    void CheckSheetSize(Int64 Rows, Int64 Cols) const;
    void GrowCellList(Int64 Count);
    void InsertColumnSlots(Integer At, Integer Count);
    void RemoveColumnSlot(Integer At);
    void FreeSlot(Integer Index);
    /// Closing an update bracket (GridUpdate.cpp).
    void CloseUpdate(const TRect& R);
    /// The row totals a grid without a window left waiting inside an update bracket.
    void SettleRowTotals();
    void RowCountChanged();
    /// After rows were inserted or deleted (not merely rearranged): the formulas' references
    /// and the sort and filter ranges follow them as the map says (cells/LineMap.h). True when
    /// a recalculation is due. (GridFormulas.cpp)
    bool FollowRows(const TLineMap& Rows);
    void RenameCoveredCells(bool Rows, Integer From);
    void MakePartMaster(Integer R, Integer C, Integer Rows, Integer Cols);   // GridMerge.cpp
    void CutMergedAreas(bool Rows, Integer Index);                           // GridMerge.cpp
    void FinishDelete(bool Rows, Integer Index, bool Announce, bool Recalc);
    void ColCountChanged();
    void RepaintFrom(TTitlePanelType Panel, Integer Index);
    void CopyFormats(bool Rows, Integer Source, Integer First, Integer Count);
    void NumberDataRows();
    void EditorAfterStructure();
    void FillEmptyRows(Integer Count);
    void FillEmptyCols(Integer Count);

private:
    TCustomRyxGrid& G;
};

}  // namespace tarvex
