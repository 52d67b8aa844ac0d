// The border lines of printed cells, the second pass of a region: entries to the grid's frame
// step on the page, print's scaled line, and the joint rules at print's scale.
#include <algorithm>
#include <cmath>

#include "../cells/CellInfo.h"
#include "../grid/CellPainter.h"
#include "../grid/RyxGrid.h"
#include "PaperCellDevice.h"
#include "RyxPrint.h"

namespace tarvex {

namespace {

// Cuts toward zero, so 2.9 becomes 2 and -2.9 becomes -2; page coordinates and pen widths both go
// through it, which keeps their rounding alike.
Integer Trunc(double V) { return Integer(std::trunc(V)); }

// Folds a line's two switches and its width into the one number the joint rules compare. A missing
// line gives -1, except that a width of -2 stays -2; a line without a frame gives 0; a framed line
// gives its width. So (true, true, 3) is 3, (true, false, 3) is 0 and (false, true, 3) is -1.
Integer Weight(bool Line, bool Frame, Integer Width) {
    if (!Line) return Width == -2 ? -2 : -1;
    return Frame ? Width : 0;
}

}  // namespace

// --- Joints ---------------------------------------------------------------------------------

Integer TRyxPrint::DominantArm(Integer West, Integer North, Integer East, Integer South) {
    // The arms must stay in the order west, north, east, south, since four plain integers can be
    // swapped without the compiler noticing.
    return TCellPainter::DominantArm(West, North, East, South);
}

// Defines one Cross_ method: the four lines become weights in argument order, and Drawn, counted
// from 1, tells the shared rule which of them is being drawn. The joint macro further down counts
// its sides from 0 instead.
#define TARVEX_PRINT_CROSS(Name, Drawn, ScaleField)                                                                   \
    Integer TRyxPrint::Name(bool L1, bool F1, Integer W1, bool L2, bool F2, Integer W2, bool L3, bool F3, Integer W3, \
                            bool L4, bool F4, Integer W4) {                                                           \
        const Integer w[4] = {Weight(L1, F1, W1), Weight(L2, F2, W2), Weight(L3, F3, W3), Weight(L4, F4, W4)};        \
        return TCellPainter::ScaledCrossOff(Drawn, w, Line_Scale(ScaleField));                                        \
    }
TARVEX_PRINT_CROSS(Cross_LeftOff, 1, ScaleX)
TARVEX_PRINT_CROSS(Cross_TopOff, 2, ScaleY)
TARVEX_PRINT_CROSS(Cross_RightOff, 3, ScaleX)
TARVEX_PRINT_CROSS(Cross_BottomOff, 4, ScaleY)
#undef TARVEX_PRINT_CROSS

// Side 0..3 the line whose end Index (into the joints' order) is asked for.
#define TARVEX_PRINT_JOINT(Name, Side, Index)                                                   \
    Integer TRyxPrint::Name(Integer R, Integer C, TPrintCellData* CellData) {                   \
        if (!FRyxGrid) return 0;                                                                \
        bool sides[4] = {};                                                                     \
        sides[Side] = true;                                                                     \
        Integer off[8];                                                                         \
        TPaperCellDevice(this, 0, 0, ScaleX, ScaleY, FPrintZoom).Joints(FRyxGrid, R, C, CellData, sides, off); \
        return off[Index];                                                                      \
    }
TARVEX_PRINT_JOINT(LeftLine_TopOff, 0, 0)
TARVEX_PRINT_JOINT(LeftLine_BottomOff, 0, 1)
TARVEX_PRINT_JOINT(TopLine_LeftOff, 1, 2)
TARVEX_PRINT_JOINT(TopLine_RightOff, 1, 3)
TARVEX_PRINT_JOINT(RightLine_TopOff, 2, 4)
TARVEX_PRINT_JOINT(RightLine_BottomOff, 2, 5)
TARVEX_PRINT_JOINT(BottomLine_LeftOff, 3, 6)
TARVEX_PRINT_JOINT(BottomLine_RightOff, 3, 7)
#undef TARVEX_PRINT_JOINT

// --- The line ---------------------------------------------------------------------------------

void TRyxPrint::LineTo(TCanvas* Canvas, TPoint P1, TPoint P2, Integer Kind, Integer DstX, Integer DstY,
                       double AScaleX, double AScaleY, Integer dX1, Integer dY1, Integer dX2, Integer dY2) {
    // PageLine takes neither the destination nor the scales as arguments but reads them from the
    // device, so PaperPainter has to be called with them first, and a null painter ends the call.
    if (!Canvas || !PaperPainter(DstX, DstY, AScaleX, AScaleY)) return;
    FPaperDevice->PageLine(Canvas, P1, P2, Kind, dX1, dY1, dX2, dY2);
}

// Maps both ends from grid to page. A point is scaled, then moved by the destination and by its
// joint offset, which is therefore already in page pixels. The sum is cut once at the end: X 11 at
// scale 2.5 with destination 100 and offset -1 is 126.5, so 126.
void TPaperCellDevice::PageLine(TCanvas* Canvas, TPoint P1, TPoint P2, Integer Side, Integer dX1, Integer dY1,
                                Integer dX2, Integer dY2) const {
    if (!Canvas) return;
    TPen* pen = Canvas->GetPen();
    const bool vertical = Side == 1 || Side == 3;
    // The pen's width follows the line scale, not the cell scale, and is cut as well: width 1 at
    // 2.6 gives 2, and at 0.8 it gives 0.
    const Integer w = Trunc(pen->GetWidth() * (vertical ? FLineScaleY : FLineScaleX));
    const TPoint a{Trunc(P1.X * FScaleX + FDstX + dX1), Trunc(P1.Y * FScaleY + FDstY + dY1)};
    const TPoint b{Trunc(P2.X * FScaleX + FDstX + dX2), Trunc(P2.Y * FScaleY + FDstY + dY2)};
    // Colour and style are read from the canvas pen, so a caller sets the pen before asking for
    // the line.
    Stroke(Canvas, a, b, Side, w, pen->GetColor(), pen->GetStyle());
}

// Off holds two ends per side, in the order left, top, right, bottom: side 2 answers in Off[4] and
// Off[5]. The line scales come from print's current ScaleX and ScaleY, not from this device's own
// cell scale, so those two must be set for the page beforehand.
void TPaperCellDevice::Joints(TCustomRyxGrid* Grid, Integer Row, Integer Col, TCellData* Data,
                              const bool (&Sides)[4], Integer (&Off)[8]) const {
    TCellPainter::ScaledJoints(*this, Grid, Row, Col, Data, Sides, FPrint->GetPrintCellArea(),
                               FPrint->Line_Scale(FPrint->ScaleX), FPrint->Line_Scale(FPrint->ScaleY), Off);
}

// The cast is unchecked: a record of another class passed as Data would be misread.
const TCellLook& TPaperCellDevice::Look(TCustomRyxGrid*, Integer Row, Integer Col, TCellData* Data) const {
    // Print's own records are the only ones handed to the painter on paper.
    return FPrint->PrintLook(Row, Col, static_cast<TPrintCellData*>(Data));
}

// --- Cells ------------------------------------------------------------------------------------

void TRyxPrint::Rectangle(TCanvas* Canvas, const TRect& Rect, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY,
                          Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool Mono) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas) return;
    TCellInfo* cell = g->Cells(ARow, ACol);
    if (!cell) return;
    TCellPainter::TCellFrame f;
    f.Rect = Rect;
    // Rect becomes relative to the source corner, and Origin carries that corner along: a left
    // edge of 120 with SrcX 100 becomes 20.
    f.Rect.Offset(-SrcX, -SrcY);
    f.Origin = TPoint{SrcX, SrcY};
    // Position comes from the cell the grid returned, which need not be the one asked for.
    f.Row = cell->GetRow();
    f.Col = cell->GetCol();
    f.Monochrome = Mono;
    // The shared override record goes along as last filled, so FillCellData must have run for this
    // cell before.
    f.Data = FCellData.get();
    PaperPainter(DstX, DstY, AScaleX, AScaleY)->PaintCellFrame(Canvas, f);
}

// The counterpart for a position without a cell object: no cell is looked up, the given row and
// column are used as they are, and Slot tells the painter so. TopLine and BottomLine travel on as
// the frame's keep flags.
void TRyxPrint::RectangleEmptyCell(TCanvas* Canvas, const TRect& Rect, Integer ARow, Integer ACol, Integer SrcX,
                                   Integer SrcY, Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool Mono,
                                   bool TopLine, bool BottomLine) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas) return;
    TCellPainter::TCellFrame f;
    f.Rect = Rect;
    f.Rect.Offset(-SrcX, -SrcY);
    f.Origin = TPoint{SrcX, SrcY};
    f.Row = ARow;
    f.Col = ACol;
    f.Slot = true;
    f.KeepTop = TopLine;
    f.KeepBottom = BottomLine;
    f.Monochrome = Mono;
    f.Data = FCellData.get();
    PaperPainter(DstX, DstY, AScaleX, AScaleY)->PaintCellFrame(Canvas, f);
}

void TRyxPrint::DrawCellFrame(TCanvas* Canvas, TCellInfo* Cell, Integer SrcX, Integer SrcY, Integer DstX,
                              Integer DstY, double AScaleX, double AScaleY, bool Mono) {
    // A null result from BeginCellDraw draws nothing; otherwise the returned cell, not the one
    // passed in, sets the position.
    if (TCellInfo* m = BeginCellDraw(Canvas, Cell))
        PaintCellLines(Canvas, m, m->GetRow(), m->GetCol(), SrcX, SrcY, DstX, DstY, AScaleX, AScaleY, Mono);
}

void TRyxPrint::DrawEmptyCellFrame(TCanvas* Canvas, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY,
                                   Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool Mono) {
    if (!FRyxGrid || !Canvas) return;
    // Until this call the shared record still holds the values of the position handled before.
    FillCellData(ARow, ACol);
    PaintCellLines(Canvas, nullptr, ARow, ACol, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY, Mono);
}

// Both frame entries end here; a null Master stands for a position without a cell object.
void TRyxPrint::PaintCellLines(TCanvas* Canvas, TCellInfo* Master, Integer ARow, Integer ACol, Integer SrcX,
                               Integer SrcY, Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool Mono) {
    TCellPainter* painter = PaperPainter(DstX, DstY, AScaleX, AScaleY);
    if (!painter) return;
    TCellPaint p = PaperCell(Canvas, Master, ARow, ACol, SrcX, SrcY, Mono);
    painter->PaintCellLines(p);
}

}  // namespace tarvex
