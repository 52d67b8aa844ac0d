// The grouping and the outline of one grid: which rows the grouping holds, and the work of
// grouping, opening and closing groups and taking the grouping away. It changes the grid
// only through the grid's public operations. The work is defined in grid/GridGroup.cpp and
// grid/GridOutline.cpp.
#pragma once

#include "../platform/rtl/Types.h"

namespace tarvex {

class TCustomRyxGrid;

class TGridOutline {
public:
    explicit TGridOutline(TCustomRyxGrid* AGrid) : FGrid(AGrid) {}
    TGridOutline(const TGridOutline&) = delete;
    TGridOutline& operator=(const TGridOutline&) = delete;

    bool GetGrouped() const { return FGrouped; }
    Integer GetGroupHeaderRow() const { return FGroupHeaderRow; }
    Integer GetGroupFooterRow() const { return FGroupFooterRow; }
    bool InGroupRows(Integer ARow) const { return ARow >= FGroupHeaderRow && ARow <= FGroupFooterRow; }
    // The state as a grid file keeps it, taken as it is: nothing is grouped again.
    void Restore(bool Grouped, Integer HeaderRow, Integer FooterRow) {
        FGrouped = Grouped;
        FGroupHeaderRow = HeaderRow;
        FGroupFooterRow = FooterRow;
    }

    bool Group(const WideString& Keys, Integer SortCol, bool Asc);
    // Why the last Group answered false; empty after one that grouped.
    const WideString& GetLastGroupError() const { return FLastGroupError; }
    void ReGroup();
    void SetGroupedFalse();
    // The running totals a footer or the grand total shows.
    struct TFooterFormulaData {
        Integer Count = 0;
        double Sum = 0;
    };
    void SetFooterFormula(Integer ARow, Integer ACol, Integer FromRow, Integer ToRow, const TFooterFormulaData& Data);
    // The grouping text ("col:ASC|DESC:True|False;...") of the leading grouped columns.
    WideString GroupKeys(Integer SortCol, bool Asc) const;

    bool Expanded(Integer ARow) const;
    void SetRowState(Integer ARow, bool Value);
    void ClickGroupHeader(Integer ARow);
    // Whether ACol is the grouped column of the group header at ARow: the cell whose box and
    // double click open and close the group.
    bool IsHeaderCell(Integer ARow, Integer ACol) const;
    // A character typed on a group header row: '+' opens the group, '-' closes it, a space
    // opens or closes it. False when ARow is no header or the character none of these.
    bool HeaderKey(WideChar Key, Integer ARow);
    void ExpandNode(Integer ARow);
    void CloseNode(Integer ARow);
    void ExpandAllNode() { SetAllNodes(true); }
    void CloseAllNode() { SetAllNodes(false); }
    void CancelGroup();
    Integer InternalExpandNode(Integer ARow, bool Expand);
    Integer SetExpandNode(Integer ARow);
    bool CellTextCanDraw(Integer ARow, Integer ACol) const;

private:
    // A group row's cells emptied for reuse.
    void ClearGroupRow(Integer ARow);
    // The header cell's outline picture.
    void SetHeaderPicture(Integer ARow, bool Open);
    void SetAllNodes(bool Open);
    // The nearest outermost header at or above ARow.
    Integer OutermostHeader(Integer ARow) const;

    TCustomRyxGrid* FGrid;
    bool FGrouped = false;
    Integer FGroupHeaderRow = -1, FGroupFooterRow = -1;
    WideString FLastGroupError;
};

}  // namespace tarvex
