// What the grid's cells, columns, title panels and the print engine read of the grid's state
// and the scratch looks OnGetCellData fills (the bodies short enough to stay here are read
// per cell while painting and loading; InMultiSelection: GridCellSupport.cpp). Made on the
// spot over the grid, holding nothing of its own.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TCustomRyxGrid::TCellState {
public:
    explicit TCellState(const TCustomRyxGrid& Grid) : G(Grid) {}

    /// Inside an update bracket, or a quiet change that repaints once when it is done.
    bool IsUpdating() const { return G.FUpdateCount > 0; }
    /// The editor is open on the focus cell and the focus cell is (ARow, ACol).
    bool EditingCell(Integer ARow, Integer ACol) const {
        return G.FEditors.GetEditorMode() && G.FRow == ARow && G.FCol == ACol;
    }
    /// Group rows hide the lines inside a grouped column.
    bool InGroupRows(Integer ARow) const { return G.FOutline.InGroupRows(ARow); }
    bool InMultiSelection(Integer ARow, Integer ACol) const;
    /// The grid's left (top) edge of the sheet in client pixels.
    Integer SheetLeft() const { return G.FLeftMargin + G.FLeftOff; }
    Integer SheetTop() const { return G.FTopMargin + G.FTopOff; }
    /// The scratch looks OnGetCellData fills: for the frame lookups, for drawing and measuring
    /// texts, and for the editors and drop-downs.
    TCellData* GetCellDataGet() const { return G.FCellDataGet.get(); }
    TCellData* GetCellData() const { return G.FCellData.get(); }
    TCellData* GetTempCellData() const { return G.FTempCellData.get(); }
    /// Set while another grid, a grid file or a block is copied in: size events stay silent
    /// (TCellSupport::SetAssigning).
    bool GetAssigning() const { return G.Assigning; }

private:
    const TCustomRyxGrid& G;
};

}  // namespace tarvex
