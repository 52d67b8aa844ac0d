// The border lines of printed cells: the second pass of a region draws every cell's four
// sides, on the outline of merged areas only, as grid lines, frames or (switched off) in a
// background colour; each end is lengthened or shortened where it meets the lines of the
// neighbouring cells, so that the heaviest line at a corner runs through it at any scale.
#include <algorithm>
#include <cmath>

#include "../cells/CellInfo.h"
#include "../grid/RyxGrid.h"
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

// The mid-points of a side, as the arm tables name them.
enum TSide : uint8_t { sLeft, sTop, sRight, sBottom };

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
    if (!Canvas) return;
    TPen* pen = Canvas->GetPen();
    const bool vertical = Kind == 1 || Kind == 3;
    const Integer w = Trunc(pen->GetWidth() * Line_Scale(vertical ? AScaleY : AScaleX));
    const COLORREF color = ColorToRGB(pen->GetColor());
    const TPenStyle style = pen->GetStyle() <= psAlternate ? pen->GetStyle() : psSolid;
    const DWORD penStyle = PS_GEOMETRIC | PS_ENDCAP_SQUARE | DWORD(style), penWidth = DWORD(std::max(w, 1));
    // The pen of the last line serves while lines keep its look.
    if (!FLinePen || FLinePenStyle != penStyle || FLinePenWidth != penWidth || FLinePenColor != color) {
        if (FLinePen) DeleteObject(FLinePen);
        LOGBRUSH lb{};
        lb.lbStyle = BS_SOLID;
        lb.lbColor = color;
        FLinePen = ExtCreatePen(penStyle, penWidth, &lb, 0, nullptr);
        FLinePenStyle = penStyle;
        FLinePenWidth = penWidth;
        FLinePenColor = color;
    }
    HDC dc = Canvas->GetHandle();
    HGDIOBJ old = SelectObject(dc, FLinePen);
    TPoint a{Trunc(P1.X * AScaleX + DstX + dX1), Trunc(P1.Y * AScaleY + DstY + dY1)};
    TPoint b{Trunc(P2.X * AScaleX + DstX + dX2), Trunc(P2.Y * AScaleY + DstY + dY2)};
    // Square caps reach half the width beyond each end: taken back along the line.
    if (w > 1) {
        const Integer back = w % 2 ? w / 2 : w / 2 - 1;
        if (vertical) {
            a.Y += w / 2;
            b.Y -= back;
        } else {
            a.X += w / 2;
            b.X -= back;
        }
    }
    MoveToEx(dc, a.X, a.Y, nullptr);
    tarvex::LineTo(dc, b.X, b.Y);
    SelectObject(dc, old);
}

// --- Colours of switched-off lines -----------------------------------------------------------

namespace {

// The print colour of a neighbour position without a cell object.
TColor NeighbourColor(TCustomRyxGrid* G, TPrintCellData* Temp, Integer ARow, Integer ACol) {
    TColor c = G->GetCellBackColor(ARow, ACol);
    const TRowInfo* row = G->GetRowInfo(ARow);
    if (G->OnDrawCellColor && row && row->RowType == 0) G->OnDrawCellColor(G, ARow, ACol, c);
    if (G->OnGetCellData) {
        Temp->Init();
        G->OnGetCellData(G, ARow, ACol, Temp);
        if (Temp->TestSet(cdBackColor)) c = Temp->GetBackColor();
    }
    return c;
}

TCellInfo* MasterOf(TCustomRyxGrid* G, TCellInfo* Cell) {
    if (!Cell || Cell->GetNeedDraw()) return Cell;
    TCellInfo* m = G->PeekCell(Cell->GetMergeRow(), Cell->GetMergeCol());
    return m ? m : Cell;
}

}  // namespace

// --- Cells ------------------------------------------------------------------------------------

void TRyxPrint::Rectangle(TCanvas* Canvas, const TRect& Rect, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY,
                          Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool Mono) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas || !FDrawGridLine || Rect.IsEmpty()) return;
    TRect clip = Rect;
    Shift(clip, -SrcX, -SrcY);
    TCellInfo* cell = g->Cells(ARow, ACol);
    if (!cell) return;
    const Integer row0 = cell->GetRow(), col0 = cell->GetCol();
    const Integer rows = std::max(cell->GetRows(), 1), cols = std::max(cell->GetCols(), 1);
    TPen* pen = Canvas->GetPen();
    TPen kept;
    kept.Assign(pen);
    const TColor lineColor = g->GetLineColor();
    const bool titleRow = g->GetGridType() == gtGrid && g->GetTitleHeight() != 0;
    for (Integer i = 0; i < rows; ++i)
        for (Integer j = 0; j < cols; ++j) {
            pen->Assign(&kept);
            TCellInfo* sub = g->Cells(row0 + i, col0 + j);
            if (!sub) continue;
            const Integer r = sub->GetRow(), c = sub->GetCol();
            TRect sr = g->GetCellPrintRect(r, c);
            Shift(sr, -SrcX, -SrcY);
            sr.Left = std::clamp(sr.Left, clip.Left, std::max(clip.Left, clip.Right));
            sr.Right = std::clamp(sr.Right, clip.Left, std::max(clip.Left, clip.Right));
            sr.Top = std::clamp(sr.Top, clip.Top, std::max(clip.Top, clip.Bottom));
            sr.Bottom = std::clamp(sr.Bottom, clip.Top, std::max(clip.Top, clip.Bottom));
            TPrintCellData* joint = i == 0 && j == 0 ? FCellData.get() : nullptr;
            // A neighbour's colour: its cell object's (merge master's), else its position's.
            auto neighbour = [&](TCellInfo* N, Integer Index) {
                if (N) {
                    N = MasterOf(g, N);
                    return GetCellDrawColor(N->GetRow(), N->GetCol(), nullptr);
                }
                pen->SetWidth(1);
                if (Index != -1)
                    return NeighbourColor(g, FTempCellData.get(), GetRowByIndex(Index), GetColByIndex(Index));
                return GetCellDrawColor(r, c, nullptr);
            };
            auto side = [&](TSide S, bool Edge, bool Framed, TColor FrameColor, TPenStyle FrameStyle, Integer FrameWidth,
                            TPoint P1, TPoint P2, Integer Kind, Integer D1, Integer D2) {
                const Integer width = pen->GetWidth();
                if (Framed) {
                    if (!Mono) pen->SetColor(FrameColor);
                    pen->SetStyle(FrameStyle);
                    pen->SetWidth(FrameWidth);
                    if (FrameStyle == psClear) {
                        pen->SetStyle(psSolid);
                        pen->SetColor(Mono ? clBlack : lineColor);
                    }
                } else if (!Edge) {
                    TColor off = clWhite;
                    switch (S) {
                        case sLeft: off = neighbour(GetLeftCell(sub), LeftCellIndex(r, c)); break;
                        case sTop:
                            pen->SetWidth(1);
                            off = neighbour(GetTopCell(sub), TopCellIndex(r, c));
                            break;
                        default: {
                            pen->SetWidth(1);
                            TCellInfo* m = MasterOf(g, sub);
                            off = GetCellDrawColor(m->GetRow(), m->GetCol(), nullptr);
                            break;
                        }
                    }
                    pen->SetColor(Mono ? clWhite : off);
                } else if (Mono) {
                    pen->SetColor(clBlack);
                }
                const bool vertical = Kind == 1 || Kind == 3;
                LineTo(Canvas, P1, P2, Kind, DstX, DstY, AScaleX, AScaleY, vertical ? 0 : D1, vertical ? D1 : 0,
                       vertical ? 0 : D2, vertical ? D2 : 0);
                pen->SetColor(kept.GetColor());
                pen->SetStyle(kept.GetStyle());
                pen->SetWidth(width);
            };
            if (c == col0) {
                const bool edge = CellLeftLine(r, c, FCellData.get());
                side(sLeft, edge, edge && CellLeftFrame(r, c, nullptr), CellLeftFrameColor(r, c, nullptr),
                     CellLeftFrameStyle(r, c, nullptr), CellLeftFrameWidth(r, c, nullptr), {clip.Left, sr.Top},
                     {clip.Left, sr.Bottom}, 1, LeftLine_TopOff(r, c, joint), LeftLine_BottomOff(r, c, joint));
            }
            if (r == row0 && !(titleRow && r == 0)) {
                const bool edge = CellTopLine(r, c, FCellData.get());
                side(sTop, edge, edge && CellTopFrame(r, c, nullptr), CellTopFrameColor(r, c, nullptr),
                     CellTopFrameStyle(r, c, nullptr), CellTopFrameWidth(r, c, nullptr), {sr.Left, clip.Top},
                     {sr.Right, clip.Top}, 2, TopLine_LeftOff(r, c, joint), TopLine_RightOff(r, c, joint));
            }
            if (c == col0 + cols - 1) {
                const bool edge = CellRightLine(r, c, FCellData.get());
                side(sRight, edge, edge && CellRightFrame(r, c, nullptr), CellRightFrameColor(r, c, nullptr),
                     CellRightFrameStyle(r, c, nullptr), CellRightFrameWidth(r, c, nullptr), {clip.Right, sr.Top},
                     {clip.Right, sr.Bottom}, 3, RightLine_TopOff(r, c, joint), RightLine_BottomOff(r, c, joint));
            }
            if (r == row0 + rows - 1) {
                const bool edge = CellBottomLine(r, c, FCellData.get());
                side(sBottom, edge, edge && CellBottomFrame(r, c, nullptr), CellBottomFrameColor(r, c, nullptr),
                     CellBottomFrameStyle(r, c, nullptr), CellBottomFrameWidth(r, c, nullptr), {sr.Left, clip.Bottom},
                     {sr.Right, clip.Bottom}, 4, BottomLine_LeftOff(r, c, joint), BottomLine_RightOff(r, c, joint));
            }
        }
    pen->Assign(&kept);
}

void TRyxPrint::RectangleEmptyCell(TCanvas* Canvas, const TRect& Rect, Integer ARow, Integer ACol, Integer SrcX,
                                   Integer SrcY, Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool Mono,
                                   bool TopLine, bool BottomLine) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas || !FDrawGridLine || Rect.IsEmpty()) return;
    TRect clip = Rect;
    Shift(clip, -SrcX, -SrcY);
    TRect sr = g->GetCellPrintRect(ARow, ACol);
    Shift(sr, -SrcX, -SrcY);
    TPen* pen = Canvas->GetPen();
    TPen kept;
    kept.Assign(pen);
    const TColor lineColor = g->GetLineColor();
    TPrintCellData* data = FCellData.get();
    auto neighbour = [&](TCellInfo* N, Integer Index) {
        if (N) {
            N = MasterOf(g, N);
            return GetCellDrawColor(N->GetRow(), N->GetCol(), nullptr);
        }
        if (Index != -1) return NeighbourColor(g, FTempCellData.get(), GetRowByIndex(Index), GetColByIndex(Index));
        return GetCellDrawColor(ARow, ACol, nullptr);
    };
    auto side = [&](TSide S, bool Edge, bool Framed, TColor FrameColor, TPenStyle FrameStyle, Integer FrameWidth,
                    TPoint P1, TPoint P2, Integer Kind, Integer D1, Integer D2, bool Keep) {
        const Integer width = pen->GetWidth();
        if (Framed) {
            if (!Mono) pen->SetColor(FrameColor);
            pen->SetStyle(FrameStyle);
            pen->SetWidth(FrameWidth);
            if (FrameStyle == psClear) {
                pen->SetStyle(psSolid);
                pen->SetColor(Mono ? clBlack : lineColor);
            }
        } else if (!Edge) {
            TColor off;
            switch (S) {
                case sLeft: off = GetCellDrawColor(ARow, ACol, data); break;
                case sTop: off = GetCellDrawColor(ARow, ACol, nullptr); break;
                case sRight: off = neighbour(GetRightCell(ARow, ACol), RightCellIndex(ARow, ACol)); break;
                default: off = neighbour(GetBottomCell(ARow, ACol), BottomCellIndex(ARow, ACol)); break;
            }
            pen->SetColor(Mono ? clWhite : off);
        } else if (Mono) {
            pen->SetColor(clBlack);
        }
        // A grouped column hides the line between member rows in the brush colour.
        if (!Keep) pen->SetColor(Canvas->GetBrush()->GetColor());
        const bool vertical = Kind == 1 || Kind == 3;
        LineTo(Canvas, P1, P2, Kind, DstX, DstY, AScaleX, AScaleY, vertical ? 0 : D1, vertical ? D1 : 0,
               vertical ? 0 : D2, vertical ? D2 : 0);
        pen->SetColor(kept.GetColor());
        pen->SetStyle(kept.GetStyle());
        pen->SetWidth(width);
    };
    const Integer r = ARow, c = ACol;
    bool edge = CellLeftLine(r, c, data);
    side(sLeft, edge, edge && CellLeftFrame(r, c, nullptr), CellLeftFrameColor(r, c, nullptr),
         CellLeftFrameStyle(r, c, nullptr), CellLeftFrameWidth(r, c, nullptr), {clip.Left, sr.Top},
         {clip.Left, sr.Bottom}, 1, LeftLine_TopOff(r, c, data), LeftLine_BottomOff(r, c, data), true);
    if (!(g->GetGridType() == gtGrid && g->GetTitleHeight() != 0 && r == 0)) {
        edge = CellTopLine(r, c, data);
        side(sTop, edge, edge && CellTopFrame(r, c, nullptr), CellTopFrameColor(r, c, nullptr),
             CellTopFrameStyle(r, c, nullptr), CellTopFrameWidth(r, c, nullptr), {sr.Left, clip.Top},
             {sr.Right, clip.Top}, 2, TopLine_LeftOff(r, c, data), TopLine_RightOff(r, c, data), TopLine);
    }
    edge = CellRightLine(r, c, data);
    side(sRight, edge, edge && CellRightFrame(r, c, nullptr), CellRightFrameColor(r, c, nullptr),
         CellRightFrameStyle(r, c, nullptr), CellRightFrameWidth(r, c, nullptr), {sr.Right, sr.Top},
         {sr.Right, sr.Bottom}, 3, RightLine_TopOff(r, c, nullptr), RightLine_BottomOff(r, c, nullptr), true);
    edge = CellBottomLine(r, c, data);
    side(sBottom, edge, edge && CellBottomFrame(r, c, nullptr), CellBottomFrameColor(r, c, nullptr),
         CellBottomFrameStyle(r, c, nullptr), CellBottomFrameWidth(r, c, nullptr), {sr.Left, sr.Bottom},
         {sr.Right, sr.Bottom}, 4, BottomLine_LeftOff(r, c, nullptr), BottomLine_RightOff(r, c, nullptr),
         BottomLine);
    pen->Assign(&kept);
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
    if (FDrawGridLine)
        RectangleEmptyCell(Canvas, p, ARow, ACol, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY, Mono, top, bottom);
}

}  // namespace tarvex
