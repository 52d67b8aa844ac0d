// Rich text cells on the grid's side (GridRichText.cpp): the hidden rich edits its two pools
// lend, a cell's rich text drawn on any canvas and its height measured. Made on the spot over
// the grid, holding nothing of its own; the cell painter and the automatic row heights ask it,
// and the cells borrow from its pool for converting and measuring.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TCustomRyxGrid::TRichCells {
public:
    explicit TRichCells(TCustomRyxGrid& Grid) : G(Grid) {}

    /// A hidden rich edit for the pools, on the grid's window or, before it has one, on the
    /// application's.
    std::unique_ptr<TPooledRichEdit> MakePooledRichEdit();
    /// The grid's pool of hidden rich edits for converting and measuring rich text.
    TRichEditList& GetTempRichList();
    /// The cell's rich text laid out at Width and clipped to TextRect, at the canvas's pixels
    /// per inch (cell painting, and printing through a screen-sized recording).
    void PaintRichText(TCanvas* Canvas, TCellInfo* Cell, Integer Width, const TRect& TextRect, bool Wrap, TColor Color);
    /// The height a rich text cell needs at Width; DefaultRowHeight at least.
    Integer MeasureRichHeight(TCellInfo* Cell, Integer Width);

private:
    TCustomRyxGrid& G;
};

}  // namespace tarvex
