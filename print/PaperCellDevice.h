// The page as the grid's cell painter sees it: print's mapping, its lines cut to whole device
// pixels in pens at print's line scale, their ends moved by print's joint rules in device
// pixels, its fonts sized for the page. The sizes are taken from print as the device is placed.
#pragma once

#include <memory>
#include <unordered_map>

#include "../grid/CellDevice.h"
#include "RyxPrint.h"

namespace tarvex {

class TPaperCellDevice : public TCellDevice {
public:
    TPaperCellDevice(TRyxPrint* Print, Integer DstX, Integer DstY, double ScaleX, double ScaleY, Integer Zoom)
        : TCellDevice(DstX, DstY, ScaleX, ScaleY, Zoom), FPrint(Print) {
        FRendering.BrokenLinesOverWhite = false;
        FRendering.TouchUpCorners = false;
        FRendering.TurnRoundsHalfAway = true;
        FRendering.RichTextRecorded = true;
        FRendering.DrawCellRecorded = true;
        FRendering.TilesOnDevice = true;
        FRendering.WhiteLeftToPaper = true;
        FRendering.TransparentOnWhite = true;
        FRendering.FaceRisesUnderPanels = false;
        FRendering.FocusedRadioWhite = false;
        FRendering.CellButtons = false;
        FRendering.TitleOutlineClosed = true;
        TakeSizes();
    }
    // Placed for another region, print's line and font sizes taken afresh.
    void Place(Integer DstX, Integer DstY, double ScaleX, double ScaleY, Integer Zoom) {
        TCellDevice::Place(DstX, DstY, ScaleX, ScaleY, Zoom);
        TakeSizes();
    }
    void Line(TCanvas* Canvas, TPoint A, TPoint B, Integer Side) const override {
        PageLine(Canvas, A, B, Side, 0, 0, 0, 0);
    }
    void Rule(TCanvas* Canvas, TPoint A, TPoint B) const override { Line(Canvas, A, B, 1); }
    void FrameLine(TCanvas* Canvas, TPoint A, TPoint B, Integer Side, Integer Off1, Integer Off2) const override {
        const bool vertical = Side == 1 || Side == 3;
        PageLine(Canvas, A, B, Side, vertical ? 0 : Off1, vertical ? Off1 : 0, vertical ? 0 : Off2,
                 vertical ? Off2 : 0);
    }
    // A line from P1 to P2 (the painter's pixels) cut toward zero onto the page, its ends then
    // moved by (dX1, dY1) and (dX2, dY2) device pixels, in the canvas pen's look with its width
    // at print's line scale; Side 1..4 as Line.
    void PageLine(TCanvas* Canvas, TPoint P1, TPoint P2, Integer Side, Integer dX1, Integer dY1, Integer dX2,
                  Integer dY2) const;
    // Print's joints: arms beyond the region being printed are absent, widths scaled by
    // print's own scale.
    void Joints(TCustomRyxGrid* Grid, Integer Row, Integer Col, TCellData* Data, const bool (&Sides)[4],
                Integer (&Off)[8]) const override;
    // Print's look, kept while a region prints.
    const TCellLook& Look(TCustomRyxGrid*, Integer Row, Integer Col, TCellData* Data) const override;
    // Print's prepared background bitmap, scaled with the page.
    void BackGround(TCustomRyxGrid*, TCanvas* Canvas, const TRect& Area, TPoint Origin, bool) const override {
        FPrint->DrawCellBackGround(
            Canvas, TRect{Area.Left + Origin.X, Area.Top + Origin.Y, Area.Right + Origin.X, Area.Bottom + Origin.Y},
            Map(Area));
    }
    // Font with the override record's attributes, sized for the page: the preview and
    // measuring scale it themselves, a printer canvas sizes it; then at the grid's print zoom.
    void AssignFont(TCanvas* Canvas, TFont* Font, const TCellData* Data) const override;
    // The zoomed fonts made for the job go; the next job makes its own.
    void ForgetFonts() { FZoomed.clear(); }
    // Measured in grid print pixels, with Font at the print zoom, so that the columns are
    // placed on the page as they stand in the grid.
    void LayoutVertical(TCanvas* Canvas, TFont* Font, const WideString& Text, Integer Space, Integer Height,
                        TVerticalLayout& Layout) const override;

private:
    void TakeSizes();
    // The zoomed font of Font's look, made on its first cell: a page's cells have few looks,
    // and a zoomed handle of its own for every cell cost a face and a look each.
    const TFont* ZoomedFont(TCanvas* Canvas, const TFont* Font) const;

    struct TZoomed {
        TFont Plain;    // holds the look the entry is found by
        TFont Zoomed;
    };

    TRyxPrint* FPrint;
    double FLineScaleX = 1, FLineScaleY = 1;  // a pen's width across and down
    bool FSizeFonts = true;  // fonts get their height here (not printing)
    double FFontScale = 1;  // print's scale down, for the font height
    Integer FFontZoom = 100;  // the grid's print zoom
    mutable std::unordered_map<const TFontLook*, std::unique_ptr<TZoomed>> FZoomed;
};

}  // namespace tarvex
