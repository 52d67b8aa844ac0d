// What the in-place editors and the grid's drop-downs ask of the grid: the edit style of a
// position, the repaint of a committed cell and of the current one, the canvas texts are
// measured on, a lookup key written, the data links' edit state, the items and rows of a pick
// list, and the value type typed keys are checked against (GridEditors.cpp, GridDropDown.cpp,
// GridEditText.cpp). Made on the spot over the grid (EditorSupport()), holding nothing of its
// own; its callers are grid/GridEditors.cpp, grid/GridRichText.cpp, grid/CellDropDowns.cpp,
// grid/InplaceEditorList.cpp, grid/InplaceState.cpp, grid/InplaceEditor.cpp and the paste
// (exchange/ClipboardExchange.cpp).
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TCustomRyxGrid::TEditorSupport {
public:
    explicit TEditorSupport(TCustomRyxGrid& Grid) : G(Grid) {}

    /// The style decided for the bound lookup field, else by the cell's type; UseDataList says
    /// the lookup list serves the cell.
    TEditStyle EditStyleOf(Integer ACol, Integer ARow, bool& UseDataList);
    /// A committed cell and the neighbours its thick frames touch are repainted.
    void UpdateRoundCell(TCanvas* Canvas, Integer ARow, Integer ACol);
    /// Repaints the current cell at once (the cell under an editor).
    void DrawCurrentCell();
    /// The off-screen canvas that texts are measured on.
    TCanvas* GetDrawCanvas();
    /// A lookup choice: the key field of the cell's bound field takes the value.
    void WriteLookupKey(TField* Field, bool Master, const WideString& KeyValue);
    /// The item list of a combo cell (its own, else its column's) when it holds items.
    TRyxStrings* ComboItemsOf(TCellInfo* Cell);
    /// A pick list takes Items, the grid's owner-drawing events and the item height.
    void LoadPickList(TPopupEditListbox* List, TRyxStrings* Items, Integer ItemHeight);
    /// The rows a drop-down shows for the cell: OnGetCellData's count, the cell's, Default.
    Integer DropDownRowCount(Integer ARow, Integer ACol, Integer Default);
    /// The data links' edit state: the dataset of the master (body) link put in edit state,
    /// true when it is; whether a link's dataset may be changed.
    bool EditLinkedDataSet(bool Master);
    bool MasterLinkWritable() const;
    bool BodyLinkWritable() const;
    /// The value type the keys typed into a cell (and a pasted text) are checked against
    /// (GridEditText.cpp).
    TValueType TypedValueType(Integer ARow, Integer ACol);

private:
    TCustomRyxGrid& G;
};

inline TCustomRyxGrid::TEditorSupport TCustomRyxGrid::EditorSupport() { return TEditorSupport(*this); }

}  // namespace tarvex
