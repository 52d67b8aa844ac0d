// A cell's picture, check box or radio items on the grid's side (GridCellPictures.cpp): drawn
// from a resolved look, rendered into a bitmap for export, and the font attributes of an
// override record. Made on the spot over the grid, holding nothing of its own; the painter,
// the print engine, the column widths and the workbook export ask it too.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TCustomRyxGrid::TCellPictures {
public:
    explicit TCellPictures(TCustomRyxGrid& Grid) : G(Grid) {}

    /// The picture, check box or radio items of a cell object from its look.
    bool DrawCellGraphic(TCanvas* Canvas, const TCellLook& L, const TRect& Rect, TRect& PictureRect);
    /// The picture of a cell as drawn over Background (clNone: over what Scratch held), cut to
    /// its drawn area, Scratch kept from call to call: Place gets the picture's offset in the
    /// cell in Left and Top and the cell's width and height in Right and Bottom. The override
    /// record is filled afresh for the cell.
    bool GetCellPictureBitmap(Integer ARow, Integer ACol, TBitmap* Scratch, TColor Background, TBitmap* Bmp,
                              TRect& Place);
    /// The font attributes an OnGetCellData handler assigned.
    static void ApplyCellDataFont(TFont* Font, const TCellData* Data, bool WithCharset);

private:
    TCustomRyxGrid& G;
};

}  // namespace tarvex
