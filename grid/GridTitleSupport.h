// What the title panels read of the grid and hand on to it: the end of the fixed area and the
// sort bitmaps they draw, the point their hit test found, the presses, moves and releases they do
// not take themselves, sizing from the titles and fitting a column at its border
// (columns/TitlePanelSupport.cpp, GridMouse.cpp). Made on the spot over the grid
// (TitleSupport()), holding nothing of its own; its callers are the title panels
// (columns/TitlePanelMouse.cpp, columns/TitlePanelPaint.cpp) and the grid's mouse handlers.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TCustomRyxGrid::TTitleSupport {
public:
    explicit TTitleSupport(TCustomRyxGrid& Grid) : G(Grid) {}

    TRowCol GetFixRightBottom() const { return G.FFixRightBottom; }
    TBitmap* GetSortUpBmp() const { return G.FSortUpBmp.get(); }
    TBitmap* GetSortDownBmp() const { return G.FSortDownBmp.get(); }
    void SetHitTest(TPoint P) { G.FMouse.FHitTest = P; }
    /// Presses, moves and releases of the title panels that go on to the grid, in grid
    /// client coordinates.
    void TitleMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void TitleMouseMove(TShiftState Shift, Integer X, Integer Y);
    void TitleMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    /// A left press on a sizing border of the titles starts sizing; true when it did.
    bool TitleSizingDown(const TPoint& GP);
    /// A release ends a sizing started on the titles, applying the size.
    void TitleSizingUp(TMouseButton Button, const TPoint& GP);
    /// A double click on a column's sizing border (P in grid client coordinates) fits the
    /// column; true when it did.
    bool AutoWidthAtBorder(const TPoint& P);
    void HideSizeHint();

private:
    TCustomRyxGrid& G;
};

inline TCustomRyxGrid::TTitleSupport TCustomRyxGrid::TitleSupport() { return TTitleSupport(*this); }

}  // namespace tarvex
