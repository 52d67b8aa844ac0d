// The page as the cell painter's device: print's mapping, its lines drawn with print's pens,
// its fonts sized by print.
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
    void AssignFont(TCanvas* Canvas, TFont* Font, const TCellData* Data) const override {
        FPrint->AssignFont(Canvas, Font, Data);
    }

private:
    TRyxPrint* FPrint;
};

}  // namespace tarvex
