// The four borders of a cell or merged block. A side is a frame, a plain grid line, or
// nothing, in which case it is painted over in a background colour so that the grid line
// underneath disappears. The junction lookups shift each end so that the widest line at a
// crossing runs through it and the others stop short.
#include <cstdlib>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "RyxGrid.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

namespace {

enum TSideCode : uint8_t { scLeft = 1, scTop = 2, scRight = 3, scBottom = 4 };

struct TSideLook {
    bool Line = true;
    bool Frame = false;
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    Integer Width = 1;
};

// Where each side's attributes live, in the cell and in the override record.
struct TSideAccess {
    bool (TCellInfo::*Line)() const;
    bool (TCellInfo::*Frame)() const;
    TColor (TCellInfo::*Color)() const;
    TPenStyle (TCellInfo::*Style)() const;
    Integer (TCellInfo::*Width)() const;
    bool (TCellData::*DLine)() const;
    bool (TCellData::*DFrame)() const;
    TColor (TCellData::*DColor)() const;
    TPenStyle (TCellData::*DStyle)() const;
    Integer (TCellData::*DWidth)() const;
    TCellDataAttr LineBit, FrameBit, ColorBit, StyleBit, WidthBit;
};

#define TARVEX_SIDE(S)                                                                                    \
    TSideAccess {                                                                                         \
        &TCellInfo::Get##S##Line, &TCellInfo::Get##S##Frame, &TCellInfo::Get##S##FrameColor,              \
            &TCellInfo::Get##S##FrameStyle, &TCellInfo::Get##S##FrameWidth, &TCellData::Get##S##Line,     \
            &TCellData::Get##S##Frame, &TCellData::Get##S##FrameColor, &TCellData::Get##S##FrameStyle,    \
            &TCellData::Get##S##FrameWidth, cd##S##Line, cd##S##Frame, cd##S##FrameColor,                 \
            cd##S##FrameStyle, cd##S##FrameWidth                                                          \
    }
// Indexed by side code - 1.
const TSideAccess SideAccess[4] = {TARVEX_SIDE(Left), TARVEX_SIDE(Top), TARVEX_SIDE(Right), TARVEX_SIDE(Bottom)};
#undef TARVEX_SIDE

// One side of a slot: an override first, else the slot's cell, else the defaults.
TSideLook SideOf(const TCellData* D, const TCellInfo* Slot, TSideCode Side) {
    const TSideAccess& a = SideAccess[Side - 1];
    TSideLook s;
    if (Slot) s = {(Slot->*a.Line)(), (Slot->*a.Frame)(), (Slot->*a.Color)(), (Slot->*a.Style)(), (Slot->*a.Width)()};
    if (D->TestSet(a.LineBit)) s.Line = (D->*a.DLine)();
    if (D->TestSet(a.FrameBit)) s.Frame = (D->*a.DFrame)();
    if (D->TestSet(a.ColorBit)) s.Color = (D->*a.DColor)();
    if (D->TestSet(a.StyleBit)) s.Style = (D->*a.DStyle)();
    if (D->TestSet(a.WidthBit)) s.Width = (D->*a.DWidth)();
    s.Frame = s.Line && s.Frame;
    return s;
}

struct TKeptPen {
    TColor Color;
    TPenMode Mode;
    TPenStyle Style;
    Integer Width;
    explicit TKeptPen(TPen* P) : Color(P->GetColor()), Mode(P->GetMode()), Style(P->GetStyle()), Width(P->GetWidth()) {}
    void Restore(TPen* P) const {
        P->SetColor(Color);
        P->SetMode(Mode);
        P->SetStyle(Style);
        P->SetWidth(Width);
    }
};

Integer Clamp(Integer V, Integer Lo, Integer Hi) { return V < Lo ? Lo : V > Hi ? Hi : V; }

// Copies the corner pixel one step inward where two thick frames meet at it.
void TouchCorner(TCanvas* Canvas, Integer X, Integer Y, Integer DX, Integer DY, Integer Off1, Integer Off2) {
    if (std::abs(Off1) < 2 || std::abs(Off2) < 2) return;
    Canvas->SetPixel(X + DX, Y + DY, Canvas->GetPixel(X, Y));
}

}  // namespace

TColor TCustomRyxGrid::NeighbourDrawColor(Integer ARow, Integer ACol, bool& Valid) {
    Valid = !ErrorRowCol(ARow, ACol);
    if (!Valid) return clNone;
    if (TCellInfo* c = PeekCell(ARow, ACol)) {
        TCellInfo* m = c->GetNeedDraw() ? c : PeekCell(c->GetMergeRow(), c->GetMergeCol());
        return GetCellDrawColor(m ? m : c);
    }
    TColor color = GetCellBackColor(ARow, ACol);
    const TRowInfo* r = GetRowInfo(ARow);
    if (OnDrawCellColor && r && r->RowType == 0) OnDrawCellColor(this, ARow, ACol, color);
    return color;
}

void TCustomRyxGrid::Rectangle(TCanvas* Canvas, const TRect& R, Integer CellIndex, Integer X, Integer Y, bool,
                               bool Monochrome, bool Selected, bool Focused, TColor BackColor) {
    if (!Canvas || R.IsEmpty()) return;
    TCellInfo* master = GetCellByIndex(CellIndex);
    if (!master) return;
    const Integer row = master->GetRow(), col = master->GetCol();
    const Integer rows = master->GetRows(), cols = master->GetCols();
    const bool onScreen = Canvas == FCanvas.get();
    TPen* pen = Canvas->GetPen();
    const TKeptPen kept(pen);
    TCellData* d = FCellData.get();

    for (Integer r = 0; r < rows; ++r)
        for (Integer c = 0; c < cols; ++c) {
            if (r > 0 || c > 0) kept.Restore(pen);
            const Integer sr = row + r, sc = col + c;
            TCellInfo* slot = PeekCell(sr, sc);
            TRect s = slot ? slot->GetFR() : GetCellRect(sr, sc);
            const Integer dx = X + (onScreen ? 0 : FLeftMargin), dy = Y + (onScreen ? 0 : FTopMargin);
            s = {Clamp(s.Left - dx, R.Left, R.Right), Clamp(s.Top - dy, R.Top, R.Bottom),
                 Clamp(s.Right - dx, R.Left, R.Right), Clamp(s.Bottom - dy, R.Top, R.Bottom)};
            const bool onLeft = c == 0, onTop = r == 0, onRight = c == cols - 1, onBottom = r == rows - 1;
            if (!onLeft && !onTop && !onRight && !onBottom) continue;
            TCellData* lookData = r == 0 && c == 0 ? d : nullptr;

            auto draw = [&](TSideCode Side, TPoint From, TPoint To) {
                const TSideLook look = SideOf(d, slot, Side);
                if (look.Frame) {
                    if (!Monochrome) pen->SetColor(Selected ? GetTransColor(look.Color) : look.Color);
                    pen->SetStyle(look.Style);
                    pen->SetWidth(look.Width);
                    if (look.Style == psClear) {
                        pen->SetStyle(psSolid);
                        pen->SetColor(FLineColor);
                    }
                } else if (!look.Line) {
                    pen->SetWidth(1);
                    TColor color = Canvas->GetBrush()->GetColor();
                    if (Selected || Focused) {
                        color = BackColor;
                    } else if (Side == scLeft || Side == scTop) {
                        bool valid = false;
                        color = Side == scLeft ? NeighbourDrawColor(sr, sc - 1, valid)
                                               : NeighbourDrawColor(sr - 1, sc, valid);
                        if (!valid) color = GetCellDrawColor(slot ? slot : master);
                    }
                    pen->SetColor(color);
                }
                if (look.Line && Monochrome) pen->SetColor(clBlack);
                LineTo(Canvas, From, To, Side);
                pen->SetColor(kept.Color);
                pen->SetWidth(kept.Width);
                pen->SetStyle(kept.Style);
            };

            Integer lt = 0, lb = 0, tl = 0, tr = 0, rt = 0, rb = 0, bl = 0, br = 0;
            if (onLeft && onTop && onRight && onBottom) {
                // A single cell: its eight ends in one pass.
                Integer off[8];
                CellLineOffsets(sr, sc, lookData, off);
                lt = off[0], lb = off[1], tl = off[2], tr = off[3], rt = off[4], rb = off[5], bl = off[6], br = off[7];
            } else {
                if (onLeft) lt = LeftLine_TopOff(sr, sc, lookData), lb = LeftLine_BottomOff(sr, sc, lookData);
                if (onTop) tl = TopLine_LeftOff(sr, sc, lookData), tr = TopLine_RightOff(sr, sc, lookData);
                if (onRight) rt = RightLine_TopOff(sr, sc, lookData), rb = RightLine_BottomOff(sr, sc, lookData);
                if (onBottom) bl = BottomLine_LeftOff(sr, sc, lookData), br = BottomLine_RightOff(sr, sc, lookData);
            }
            if (onLeft) draw(scLeft, TPoint{s.Left, s.Top + lt}, TPoint{s.Left, s.Bottom + lb});
            if (onTop) draw(scTop, TPoint{s.Left + tl, s.Top}, TPoint{s.Right + tr, s.Top});
            if (onRight) draw(scRight, TPoint{s.Right, s.Top + rt}, TPoint{s.Right, s.Bottom + rb});
            if (onBottom) draw(scBottom, TPoint{s.Left + bl, s.Bottom}, TPoint{s.Right + br, s.Bottom});
            if (onLeft && onTop) TouchCorner(Canvas, s.Left, s.Top, 1, 1, lt, tl);
            if (onRight && onTop) TouchCorner(Canvas, s.Right, s.Top, -1, 1, tr, rt);
            if (onRight && onBottom) TouchCorner(Canvas, s.Right, s.Bottom, -1, -1, rb, br);
            if (onLeft && onBottom) TouchCorner(Canvas, s.Left, s.Bottom, 1, -1, lb, bl);
        }
    kept.Restore(pen);
}

void TCustomRyxGrid::RectangleEmptyCell(TCanvas* Canvas, const TRect& R, Integer ARow, Integer ACol,
                                        bool KeepBottom, bool KeepTop, Integer, Integer, bool, bool Monochrome,
                                        bool Selected, bool, TColor) {
    if (!Canvas || R.IsEmpty()) return;
    TPen* pen = Canvas->GetPen();
    const TKeptPen kept(pen);
    TCellData* d = FCellData.get();
    bool rightTookNeighbour = false;

    auto draw = [&](TSideCode Side, TPoint From, TPoint To, bool Keep) {
        const TSideLook look = SideOf(d, nullptr, Side);
        if (look.Frame) {
            if (!Monochrome) pen->SetColor(Selected ? GetTransColor(look.Color) : look.Color);
            pen->SetStyle(look.Style);
            pen->SetWidth(look.Width);
            if (look.Style == psClear) {
                pen->SetStyle(psSolid);
                pen->SetColor(FLineColor);
            }
        } else if (!look.Line) {
            pen->SetWidth(1);
            TColor color = Canvas->GetBrush()->GetColor();
            if (!Selected) {
                bool valid = false;
                switch (Side) {
                    case scLeft:
                        color = d->TestSet(cdBackColor) ? d->GetBackColor() : GetCellDrawColor(nullptr);
                        break;
                    case scTop: color = GetCellDrawColor(nullptr); break;
                    case scRight:
                        color = NeighbourDrawColor(ARow, ACol + 1, valid);
                        if (!valid) color = GetCellDrawColor(nullptr);
                        rightTookNeighbour = true;
                        break;
                    case scBottom:
                        color = NeighbourDrawColor(ARow + 1, ACol, valid);
                        if (!valid) color = GetCellDrawColor(nullptr);
                        break;
                }
            }
            pen->SetColor(color);
        }
        if (look.Line && !Keep) {
            // Grouping hides the line between member rows.
            pen->SetWidth(1);
            pen->SetStyle(psSolid);
            pen->SetColor(Canvas->GetBrush()->GetColor());
        } else if (look.Line && Monochrome) {
            pen->SetColor(clBlack);
        }
        LineTo(Canvas, From, To, Side);
        pen->SetColor(kept.Color);
        pen->SetWidth(kept.Width);
        pen->SetStyle(kept.Style);
    };

    const Integer lt = LeftLine_TopOff(ARow, ACol, d), lb = LeftLine_BottomOff(ARow, ACol, d);
    const Integer tl = TopLine_LeftOff(ARow, ACol, d), tr = TopLine_RightOff(ARow, ACol, d);
    const Integer rt = RightLine_TopOff(ARow, ACol, d), rb = RightLine_BottomOff(ARow, ACol, d);
    const Integer bl = BottomLine_LeftOff(ARow, ACol, d);
    Integer br = BottomLine_RightOff(ARow, ACol, d);
    draw(scLeft, TPoint{R.Left, R.Top + lt}, TPoint{R.Left, R.Bottom + lb}, true);
    draw(scTop, TPoint{R.Left + tl, R.Top}, TPoint{R.Right + tr, R.Top}, KeepTop);
    draw(scRight, TPoint{R.Right, R.Top + rt}, TPoint{R.Right, R.Bottom + rb}, true);
    if (rightTookNeighbour) br -= 1;
    draw(scBottom, TPoint{R.Left + bl, R.Bottom}, TPoint{R.Right + br, R.Bottom}, KeepBottom);
    TouchCorner(Canvas, R.Left, R.Top, 1, 1, lt, tl);
    TouchCorner(Canvas, R.Right, R.Top, -1, 1, tr, rt);
    TouchCorner(Canvas, R.Right, R.Bottom, -1, -1, rb, br);
    TouchCorner(Canvas, R.Left, R.Bottom, 1, -1, lb, bl);
    kept.Restore(pen);
}

}  // namespace tarvex
