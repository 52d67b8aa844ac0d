// Where the cell painter's drawing lands. The grid paints in its own pixels; paper maps each
// coordinate on its own (scaled, rounded half away from zero, then offset), so that cells
// that meet in the grid meet on the page, and draws its lines with its own pens.
#pragma once

#include "../cells/Expression.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

class TCanvas;
class TCellData;
class TFont;

class TCellDevice {
public:
    TCellDevice() = default;
    TCellDevice(Integer DstX, Integer DstY, double ScaleX, double ScaleY, Integer Zoom)
        : FDstX(DstX), FDstY(DstY), FScaleX(ScaleX), FScaleY(ScaleY), FZoom(Zoom) {}
    virtual ~TCellDevice() = default;

    // A length across and down on the device.
    Integer Width(Integer V) const { return Integer(RoundHalfAway(V * FScaleX)); }
    Integer Height(Integer V) const { return Integer(RoundHalfAway(V * FScaleY)); }
    Integer X(Integer V) const { return Width(V) + FDstX; }
    Integer Y(Integer V) const { return Height(V) + FDstY; }
    TRect Map(const TRect& R) const { return TRect{X(R.Left), Y(R.Top), X(R.Right), Y(R.Bottom)}; }
    // A width measured on the device, in the painter's pixels.
    Integer Unscaled(Integer Width) const { return Integer(RoundHalfAway(Width / FScaleX)); }
    // A length of the grid's own (a ledger column) at the zoom the cell rectangles are laid out at.
    Integer Zoomed(Integer Length) const { return Integer(RoundHalfAway(FZoom * Length / 100.0)); }
    // The same cut toward zero: a picture's margins and sizes.
    Integer ZoomedCut(Integer Length) const { return FZoom == 100 ? Length : Integer(Int64(Length) * FZoom / 100); }
    // A glyph's length of the grid's own (a radio item's box and gaps) zoomed and scaled onto
    // the device in one step, across and down.
    Integer GlyphWidth(Integer V) const { return Integer(RoundHalfAway(FZoom * V * FScaleX / 100.0)); }
    Integer GlyphHeight(Integer V) const { return Integer(RoundHalfAway(FZoom * V * FScaleY / 100.0)); }

    // A cell line from A to B in the canvas pen's look; Side 1..4 as the grid's LineTo.
    virtual void Line(TCanvas* Canvas, TPoint A, TPoint B, Integer Side) const = 0;
    // A one-pixel rule between a ledger cell's digit columns.
    virtual void Rule(TCanvas* Canvas, TPoint A, TPoint B) const = 0;
    // The canvas font for a cell's glyph captions: Font with the override record's attributes,
    // at the device's size.
    virtual void AssignFont(TCanvas* Canvas, TFont* Font, const TCellData* Data) const = 0;

protected:
    Integer FDstX = 0, FDstY = 0;
    double FScaleX = 1, FScaleY = 1;
    Integer FZoom = 100;
};

class TCustomRyxGrid;

// The grid's own pixels, on its window or a printer or metafile canvas through DrawPrn.
class TGridCellDevice : public TCellDevice {
public:
    explicit TGridCellDevice(TCustomRyxGrid* Grid) : FGrid(Grid) {}
    void Line(TCanvas* Canvas, TPoint A, TPoint B, Integer Side) const override;
    void Rule(TCanvas* Canvas, TPoint A, TPoint B) const override;
    void AssignFont(TCanvas* Canvas, TFont* Font, const TCellData* Data) const override;

private:
    TCustomRyxGrid* FGrid;
};

}  // namespace tarvex
