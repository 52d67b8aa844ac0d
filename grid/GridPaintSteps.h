// The steps of the grid's paint passes (GridPaint.cpp, GridPaintCell.cpp, GridFocusPaint.cpp)
// and what the cell painter asks of the grid for the frames it draws (GridBorders.cpp,
// cells/CellFrames.cpp), with the objects placed over a drawn region. Made on the spot over the
// grid, holding nothing of its own; the painter's pieces (CellPainter*.cpp, TitleCell.cpp), the
// print engine and the placed objects (embedded/GridObjects.cpp) ask it too.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

/// How DrawPlacedObjects draws a region: View is the region in its own pixels, Offset the
/// region's corner in the grid's client coordinates, Map a rectangle of the region on the
/// canvas (none: the same). Offer, when set, decides for each user control and chart; Zoom,
/// when set, gives the rectangle of the region an object is drawn in (none is left out as
/// lying outside then).
struct TCustomRyxGrid::TPlacedObjectsDrawing {
    TRect View;
    TPoint Offset;
    std::function<TRect(const TRect& R)> Map;
    std::function<bool(TWinControl* Control)> Offer;
    std::function<TRect(TWinControl* Control, const TRect& R)> Zoom;
};

class TCustomRyxGrid::TPaintSteps {
public:
    explicit TPaintSteps(TCustomRyxGrid& Grid) : G(Grid) {}

    // ===== The passes (GridPaint.cpp, GridPaintCell.cpp, GridFocusPaint.cpp) =================
    /// The grid's cell painter: its own pixels by its own rules, made on first need
    /// (CellPainter.cpp, CellPainterFrames.cpp, CellPainterPictures.cpp).
    TCellPainter& Painter();
    /// One visit of the paint loops; true when a row height changed and the pass must stop.
    bool PaintCellStep(TCanvas* Canvas, Integer ARow, Integer ACol, const TCellArea& Bounds, Integer X, Integer Y,
                       bool Monochrome, const TRect* Clip);
    /// PaintCell on the grid's own pixels by the grid's rules, the look resolved here.
    bool PaintOwnCell(TCellPaint& P, TCellInfo* Master);
    /// One region of a selection repaint; false when a drawing pass had to stop.
    bool RepaintSelectionRegion(const TCellArea& Region, bool Leaving, bool Ctrl, bool Body);
    /// Whether a focused cell shows in the focus colour, white text on it: a single cell
    /// selected while the selection is active.
    bool FocusCellFilled() const;
    /// Whether Canvas is the grid's own window canvas.
    bool IsOwnCanvas(const TCanvas* Canvas) const { return Canvas == G.FCanvas.get(); }
    /// The plain grid lines a screen pass gathers and draws together (grid/PlainLines.h).
    TPlainLines& PlainLines() { return G.FPlainLines; }
    /// The user controls, charts and OLE objects placed over the region, each drawn as its
    /// PaintTo draws it, recorded first so that it scales with the canvas (GridCreate.cpp).
    void DrawPlacedObjects(TCanvas* Canvas, const TPlacedObjectsDrawing& How);

    // ===== Frames (GridBorders.cpp, cells/CellFrames.cpp) ====================================
    /// All eight line ends of a single cell at once: left line top and bottom end, top line
    /// left and right end, right line top and bottom end, bottom line left and right end.
    void CellLineOffsets(Integer Row, Integer Col, TCellData* CellData, Integer (&Off)[8]);
    /// The colour a missing border is painted in, from the slot at (ARow, ACol) or its master.
    TColor NeighbourDrawColor(Integer ARow, Integer ACol, bool& Valid);
    /// The colour of a position as its override record (Data, or OnGetCellData's when nil),
    /// its cell or slot and OnDrawCellColor on data rows give it, the record first.
    TColor PositionDrawColor(Integer ARow, Integer ACol, const TCellData* Data);

private:
    TCustomRyxGrid& G;
};

}  // namespace tarvex
