// The border lines of printed cells: the second pass of a region draws every cell's four
// sides, on the outline of merged areas only, as grid lines, frames or (switched off) in a
// background colour; each end is lengthened or shortened where it meets the lines of the
// neighbouring cells, so that the heaviest line at a corner runs through it at any scale.
#include <algorithm>
#include <cmath>

#include "../cells/CellInfo.h"
#include "../grid/RyxGrid.h"
#include "PaperCellDevice.h"
#include "RyxPrint.h"

namespace tarvex {

namespace {

Integer Trunc(double V) { return Integer(std::trunc(V)); }

void Shift(TRect& R, Integer DX, Integer DY) {
    R.Left += DX;
    R.Right += DX;
    R.Top += DY;
    R.Bottom += DY;
}

// One arm at a corner: its line, frame and frame width; width -2 marks an arm beyond the
// region.
struct TArm {
    bool Line = false, Frame = false;
    Integer Width = -2;
};

Integer Weight(const TArm& A) {
    if (!A.Line) return A.Width == -2 ? -2 : -1;
    return A.Frame ? A.Width : 0;
}

}  // namespace

// --- Joints ---------------------------------------------------------------------------------

Integer TRyxPrint::DominantArm(Integer West, Integer North, Integer East, Integer South) {
    if (West >= North && West >= East && West >= South) return 1;
    if (North > West && North >= East && North >= South) return 2;
    if (East > West && East > North && East >= South) return 3;
    return 4;
}

namespace {

// Drawn: 1..4 the arm whose end moves; Ends: true for an arm ending at the corner (west,
// north), false for one starting there (east, south).
Integer CrossOff(Integer Drawn, const Integer (&W)[4], double Scale) {
    const Integer d = TRyxPrint::DominantArm(W[0], W[1], W[2], W[3]);
    const bool horizontal = Drawn == 1 || Drawn == 3;
    Integer a = horizontal ? W[1] : W[0], b = horizontal ? W[3] : W[2];
    if (a == 0) a = 1;
    if (b == 0) b = 1;
    const bool dominant = d == Drawn;
    const bool ends = Drawn == 1 || Drawn == 2;
    if (a <= 0 && b <= 0) return ends ? (dominant ? 0 : -1) : (dominant ? 0 : 1);
    const Integer t = Trunc(std::max(a, b) * Scale);
    const Integer h = horizontal ? TRyxPrint::CalPenWidth(t) : TRyxPrint::CalPenHeight(t);
    if (ends) return dominant ? (h + 1) / 2 - 1 : -(h / 2) - 1;
    return dominant ? -(h / 2) : (h + 1) / 2;
}

}  // namespace

#define TARVEX_PRINT_CROSS(Name, Drawn, ScaleField)                                                         \
    Integer TRyxPrint::Name(bool L1, bool F1, Integer W1, bool L2, bool F2, Integer W2, bool L3, bool F3,     \
                            Integer W3, bool L4, bool F4, Integer W4) {                                     \
        const Integer w[4] = {Weight({L1, F1, W1}), Weight({L2, F2, W2}), Weight({L3, F3, W3}),             \
                              Weight({L4, F4, W4})};                                                        \
        return CrossOff(Drawn, w, Line_Scale(ScaleField));                                                  \
    }
TARVEX_PRINT_CROSS(Cross_LeftOff, 1, ScaleX)
TARVEX_PRINT_CROSS(Cross_TopOff, 2, ScaleY)
TARVEX_PRINT_CROSS(Cross_RightOff, 3, ScaleX)
TARVEX_PRINT_CROSS(Cross_BottomOff, 4, ScaleY)
#undef TARVEX_PRINT_CROSS

// The arm of one side of (ARow, ACol); Absent when the position lies beyond the region.
#define TARVEX_PRINT_ARM(Side)                                                                   \
    [this](Integer R, Integer C, TPrintCellData* D, bool Absent) {                               \
        if (Absent) return TArm{};                                                               \
        return TArm{Cell##Side##Line(R, C, D), Cell##Side##Frame(R, C, D), Cell##Side##FrameWidth(R, C, D)}; \
    }

// Row1, Col1, Row2, Col2 of the region: the block is kept rows across, columns down.
#define TARVEX_PRINT_AREA                                        \
    const Integer Row1 = FPrintCellArea.Left, Col1 = FPrintCellArea.Top, \
                  Row2 = FPrintCellArea.Right, Col2 = FPrintCellArea.Bottom; \
    (void)Row1; (void)Col1; (void)Row2; (void)Col2;              \
    auto left = TARVEX_PRINT_ARM(Left);                          \
    auto top = TARVEX_PRINT_ARM(Top);                            \
    auto right = TARVEX_PRINT_ARM(Right);                        \
    auto bottom = TARVEX_PRINT_ARM(Bottom);                      \
    (void)left; (void)top; (void)right; (void)bottom;

#define TARVEX_PRINT_JOINT(Name, Cross, West, North, East, South)                               \
    Integer TRyxPrint::Name(Integer R, Integer C, TPrintCellData* CellData) {                   \
        TARVEX_PRINT_AREA                                                                       \
        const TArm w = West, n = North, e = East, s = South;                                    \
        return Cross(w.Line, w.Frame, w.Width, n.Line, n.Frame, n.Width, e.Line, e.Frame, e.Width, s.Line, \
                     s.Frame, s.Width);                                                         \
    }

// Top-left corner.
TARVEX_PRINT_JOINT(LeftLine_TopOff, Cross_BottomOff, top(R, C - 1, nullptr, C <= Col1),
                   left(R - 1, C, nullptr, R <= Row1), top(R, C, CellData, false), left(R, C, CellData, false))
TARVEX_PRINT_JOINT(TopLine_LeftOff, Cross_RightOff, top(R, C - 1, nullptr, C <= Col1),
                   left(R - 1, C, nullptr, R <= Row1), top(R, C, CellData, false), left(R, C, CellData, false))
// Top-right corner.
TARVEX_PRINT_JOINT(RightLine_TopOff, Cross_BottomOff, top(R, C, CellData, false), right(R - 1, C, nullptr, R <= Row1),
                   top(R, C + 1, nullptr, C >= Col2), right(R, C, CellData, false))
TARVEX_PRINT_JOINT(TopLine_RightOff, Cross_LeftOff, top(R, C, CellData, false), right(R - 1, C, nullptr, R <= Row1),
                   top(R, C + 1, nullptr, C >= Col2), right(R, C, CellData, false))
// Bottom-left corner.
TARVEX_PRINT_JOINT(LeftLine_BottomOff, Cross_TopOff, bottom(R, C - 1, nullptr, C <= Col1),
                   left(R, C, CellData, false), bottom(R, C, CellData, false), left(R + 1, C, nullptr, R >= Row2))
TARVEX_PRINT_JOINT(BottomLine_LeftOff, Cross_RightOff, bottom(R, C - 1, nullptr, C <= Col1),
                   left(R, C, CellData, false), bottom(R, C, CellData, false), left(R + 1, C, nullptr, R >= Row2))
// Bottom-right corner.
TARVEX_PRINT_JOINT(RightLine_BottomOff, Cross_TopOff, bottom(R, C, CellData, false), right(R, C, CellData, false),
                   bottom(R, C + 1, nullptr, C >= Col2), right(R + 1, C, nullptr, R >= Row2))
TARVEX_PRINT_JOINT(BottomLine_RightOff, Cross_LeftOff, bottom(R, C, CellData, false), right(R, C, CellData, false),
                   bottom(R, C + 1, nullptr, C >= Col2), right(R + 1, C, nullptr, R >= Row2))

#undef TARVEX_PRINT_JOINT
#undef TARVEX_PRINT_AREA
#undef TARVEX_PRINT_ARM

// --- The line ---------------------------------------------------------------------------------

void TRyxPrint::LineTo(TCanvas* Canvas, TPoint P1, TPoint P2, Integer Kind, Integer DstX, Integer DstY,
                       double AScaleX, double AScaleY, Integer dX1, Integer dY1, Integer dX2, Integer dY2) {
    if (!Canvas || !FRyxGrid) return;
    TPen* pen = Canvas->GetPen();
    const bool vertical = Kind == 1 || Kind == 3;
    const Integer w = Trunc(pen->GetWidth() * Line_Scale(vertical ? AScaleY : AScaleX));
    const TPoint a{Trunc(P1.X * AScaleX + DstX + dX1), Trunc(P1.Y * AScaleY + DstY + dY1)};
    const TPoint b{Trunc(P2.X * AScaleX + DstX + dX2), Trunc(P2.Y * AScaleY + DstY + dY2)};
    FRyxGrid->PaintCellLine(Canvas, a, b, Kind, w, pen->GetColor(), pen->GetStyle(), PaperRules());
}

void TPaperCellDevice::Joints(TCustomRyxGrid*, Integer Row, Integer Col, TCellData* Data, const bool (&Sides)[4],
                              Integer (&Off)[8]) const {
    // Print's own records are the only ones handed to the painter on paper.
    TPrintCellData* d = static_cast<TPrintCellData*>(Data);
    std::fill(std::begin(Off), std::end(Off), 0);
    if (Sides[0]) Off[0] = FPrint->LeftLine_TopOff(Row, Col, d), Off[1] = FPrint->LeftLine_BottomOff(Row, Col, d);
    if (Sides[1]) Off[2] = FPrint->TopLine_LeftOff(Row, Col, d), Off[3] = FPrint->TopLine_RightOff(Row, Col, d);
    if (Sides[2]) Off[4] = FPrint->RightLine_TopOff(Row, Col, d), Off[5] = FPrint->RightLine_BottomOff(Row, Col, d);
    if (Sides[3]) Off[6] = FPrint->BottomLine_LeftOff(Row, Col, d), Off[7] = FPrint->BottomLine_RightOff(Row, Col, d);
}

// --- Cells ------------------------------------------------------------------------------------

void TRyxPrint::Rectangle(TCanvas* Canvas, const TRect& Rect, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY,
                          Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool Mono) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas) return;
    TCellInfo* cell = g->Cells(ARow, ACol);
    if (!cell) return;
    TCustomRyxGrid::TCellFrame f;
    f.Rect = Rect;
    Shift(f.Rect, -SrcX, -SrcY);
    f.Origin = TPoint{SrcX, SrcY};
    f.Row = cell->GetRow();
    f.Col = cell->GetCol();
    f.Monochrome = Mono;
    f.Data = FCellData.get();
    g->PaintCellFrame(Canvas, f, TPaperCellDevice(this, DstX, DstY, AScaleX, AScaleY, FPrintZoom), PaperRules());
}

void TRyxPrint::RectangleEmptyCell(TCanvas* Canvas, const TRect& Rect, Integer ARow, Integer ACol, Integer SrcX,
                                   Integer SrcY, Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool Mono,
                                   bool TopLine, bool BottomLine) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas) return;
    TCustomRyxGrid::TCellFrame f;
    f.Rect = Rect;
    Shift(f.Rect, -SrcX, -SrcY);
    f.Origin = TPoint{SrcX, SrcY};
    f.Row = ARow;
    f.Col = ACol;
    f.Slot = true;
    f.KeepTop = TopLine;
    f.KeepBottom = BottomLine;
    f.Monochrome = Mono;
    f.Data = FCellData.get();
    g->PaintCellFrame(Canvas, f, TPaperCellDevice(this, DstX, DstY, AScaleX, AScaleY, FPrintZoom), PaperRules());
}

void TRyxPrint::DrawCellFrame(TCanvas* Canvas, TCellInfo* Cell, Integer SrcX, Integer SrcY, Integer DstX,
                              Integer DstY, double AScaleX, double AScaleY, bool Mono) {
    TCellInfo* m = BeginCellDraw(Canvas, Cell, Mono);
    if (!m) return;
    const Integer row = m->GetRow(), col = m->GetCol();
    if (CellCtl3D(row, col, FCellData.get()) && !Mono && CellPrintable(row, col, FCellData.get())) return;
    Rectangle(Canvas, m->GetPrintRect(), row, col, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY, Mono);
}

void TRyxPrint::DrawEmptyCellFrame(TCanvas* Canvas, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY,
                                   Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool Mono) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas) return;
    FillCellData(ARow, ACol);
    const TRect p = g->GetCellPrintRect(ARow, ACol);
    g->PrepareCellCanvas(Canvas, PrintLook(ARow, ACol, FCellData.get()), PaperRules(), Mono);
    const bool top = g->GetCellTopLine(ARow, ACol), bottom = g->GetCellBottomLine(ARow, ACol);
    if (CellCtl3D(ARow, ACol, FCellData.get()) && !Mono && CellPrintable(ARow, ACol, FCellData.get())) return;
    RectangleEmptyCell(Canvas, p, ARow, ACol, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY, Mono, top, bottom);
}

}  // namespace tarvex
