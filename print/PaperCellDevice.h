// The page as the grid's cell painter sees it: print's mapping, its lines drawn with print's
// pens, their ends moved by print's joint rules in device pixels, its fonts sized by print.
#pragma once

#include "../grid/CellDevice.h"
#include "RyxPrint.h"

namespace tarvex {

class TPaperCellDevice : public TCellDevice {
public:
    TPaperCellDevice(TRyxPrint* Print, Integer DstX, Integer DstY, double ScaleX, double ScaleY, Integer Zoom)
        : TCellDevice(DstX, DstY, ScaleX, ScaleY, Zoom), FPrint(Print) {}
    void Line(TCanvas* Canvas, TPoint A, TPoint B, Integer Side) const override {
        FPrint->LineTo(Canvas, A, B, Side, FDstX, FDstY, FScaleX, FScaleY, 0, 0, 0, 0);
    }
    void Rule(TCanvas* Canvas, TPoint A, TPoint B) const override { Line(Canvas, A, B, 1); }
    void FrameLine(TCanvas* Canvas, TPoint A, TPoint B, Integer Side, Integer Off1, Integer Off2) const override {
        const bool vertical = Side == 1 || Side == 3;
        FPrint->LineTo(Canvas, A, B, Side, FDstX, FDstY, FScaleX, FScaleY, vertical ? 0 : Off1, vertical ? Off1 : 0,
                       vertical ? 0 : Off2, vertical ? Off2 : 0);
    }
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
    void AssignFont(TCanvas* Canvas, TFont* Font, const TCellData* Data) const override {
        FPrint->AssignFont(Canvas, Font, Data);
    }
    // Measured in grid print pixels, with Font at the print zoom, so that the columns are
    // placed on the page as they stand in the grid.
    void LayoutVertical(TCanvas* Canvas, TFont* Font, const WideString& Text, Integer Space, Integer Height,
                        TVerticalLayout& Layout) const override;

private:
    TRyxPrint* FPrint;
};

}  // namespace tarvex
