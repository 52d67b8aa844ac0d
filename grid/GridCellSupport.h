// What the grid's cells, columns and title panels tell the grid (GridCellSupport.cpp): the sort
// mark, the formulas that follow a changed cell or line, the name tables, the merged-area
// list, a column's width reaching the layout, and the drawing under a title panel. Made on the
// spot over the grid, holding nothing of its own.
#pragma once

#include <vector>

#include "RyxGrid.h"

namespace tarvex {

class TCustomRyxGrid::TCellSupport {
public:
    explicit TCellSupport(TCustomRyxGrid& Grid) : G(Grid) {}

    /// A cell of the sorted column changed: the sort mark goes.
    void SortBroken(Integer ACol);
    /// The text at (ARow, ACol) changed: the formulas that read it follow, unless a bracket
    /// is open (its end recalculates them all). Inline: every text a cell takes passes here.
    void FormulaTextChanged(Integer ARow, Integer ACol) {
        if (G.FUpdateCount == 0) RecalcDependants(ARow, ACol);
    }
    /// The formulas that read (ARow, ACol) are recalculated now.
    void RecalcDependants(Integer ARow, Integer ACol);
    /// A row (Rows) or column was hidden or shown: the formulas that read it follow.
    void LineVisibilityChanged(bool Rows, Integer Index) { LinesVisibilityChanged(Rows, {Index}); }
    /// Rows (Rows) or columns hidden or shown together (a filter): the formulas that read any
    /// of them follow, each recalculated once. Nothing while hidden lines count as any other
    /// (a grouped grid, IncludeHiddenData).
    void LinesVisibilityChanged(bool Rows, const std::vector<Integer>& Indexes);
    /// The name tables: an entry is added, or removed (only when Holder holds it, if given).
    void AddCellName(const WideString& Name, TCellInfo* Cell);
    void RemoveCellName(const WideString& Name, TCellInfo* Holder);
    void AddColumnName(const WideString& Name, TRyxColumn* Column);
    void RemoveColumnName(const WideString& Name, TRyxColumn* Holder);
    /// Whether the columns are the program's (a field named, a column moved in the designer):
    /// a bound dataset's layout then leaves them as they are.
    bool GetColumnUserDefined() const { return G.FColumnUserDefined; }
    void SetColumnUserDefined(bool Value) { G.FColumnUserDefined = Value; }
    /// Set while another grid, a grid file or a block is copied in (TCellState::GetAssigning).
    void SetAssigning(bool Value) { G.Assigning = Value; }
    /// The merged areas a grown area swallowed are covered now: they leave the list of masters.
    void DropSwallowedMasters(TCellInfo* Grown);
    /// A column's width or visibility changed: sizes, automatic heights, formulas, events and
    /// repaint follow.
    void ColWidthChanged(Integer ACol, bool WasZero, bool Visibility);
    /// The part of the OnDrawTitle drawing under R of a title panel, copied onto Canvas.
    void CopyTitleDrawing(TControl* Panel, TCanvas* Canvas, const TRect& R);

private:
    TCustomRyxGrid& G;
};

}  // namespace tarvex
