// The outline of a cell: each side a frame, a plain grid line, or switched off and painted
// over in a background colour so that the grid line underneath disappears, its ends moved
// where it meets the lines around so that the heaviest line at a corner runs through it. One
// step for the grid's own canvas and for paper; the device places the lines and their ends,
// the paint rules name what paper does differently.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "CellPainter.h"
#include "GridCellState.h"
#include "GridPaintSteps.h"
#include "LinePenCache.h"
#include "RyxGrid.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

namespace {

// The code minus one is the index into SideAccess, looked, sides and keep, and twice that index is
// where a side's pair of offsets starts in the arrays of eight. So scRight (3) uses entry 2 and
// offsets 4 and 5. Renumbering a side breaks all of these, and also the bare 1 to 4 tests in
// Stroke.
enum TSideCode : uint8_t { scLeft = 1, scTop = 2, scRight = 3, scBottom = 4 };

// The initial values are what an empty slot without overrides gets: a plain line and no frame.
struct TSideLook {
    bool Line = true;
    bool Frame = false;
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    Integer Width = 1;
};

// Where each side's attributes live, in the cell and in the override record.
struct TSideAccess {
    // SideAccess fills these members by position, so their order must match the list in
    // TARVEX_SIDE. The pointers of one kind share a type, and swapping two of them would still
    // compile.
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

// The side's name is pasted into getters and attribute bits alike: Left yields GetLeftLine,
// GetLeftFrameColor and cdLeftFrameColor. A new attribute needs a member in TSideAccess and an
// entry here at the same place.
#define TARVEX_SIDE(S)                                                                                       \
    TSideAccess {                                                                                            \
        &TCellInfo::Get##S##Line, &TCellInfo::Get##S##Frame, &TCellInfo::Get##S##FrameColor,                 \
            &TCellInfo::Get##S##FrameStyle, &TCellInfo::Get##S##FrameWidth, &TCellData::Get##S##Line,        \
            &TCellData::Get##S##Frame, &TCellData::Get##S##FrameColor, &TCellData::Get##S##FrameStyle,       \
            &TCellData::Get##S##FrameWidth, cd##S##Line, cd##S##Frame, cd##S##FrameColor, cd##S##FrameStyle, \
            cd##S##FrameWidth                                                                                \
    }
// Indexed by side code - 1.
const TSideAccess SideAccess[4] = {TARVEX_SIDE(Left), TARVEX_SIDE(Top), TARVEX_SIDE(Right), TARVEX_SIDE(Bottom)};
#undef TARVEX_SIDE

// One side of a slot: an override first, else the slot's cell, else the defaults.
TSideLook SideOf(const TCellData* D, const TCellInfo* Slot, TSideCode Side) {
    // Side must be 1 to 4, since nothing checks the index. Slot may be null, but D is dereferenced
    // below and must point to a record.
    const TSideAccess& a = SideAccess[Side - 1];
    TSideLook s;
    if (Slot) s = {(Slot->*a.Line)(), (Slot->*a.Frame)(), (Slot->*a.Color)(), (Slot->*a.Style)(), (Slot->*a.Width)()};
    // Each attribute is tested by its own bit, so a record that sets just the width still takes
    // colour and style from the slot's cell.
    if (D->TestSet(a.LineBit)) s.Line = (D->*a.DLine)();
    if (D->TestSet(a.FrameBit)) s.Frame = (D->*a.DFrame)();
    if (D->TestSet(a.ColorBit)) s.Color = (D->*a.DColor)();
    if (D->TestSet(a.StyleBit)) s.Style = (D->*a.DStyle)();
    if (D->TestSet(a.WidthBit)) s.Width = (D->*a.DWidth)();
    // A frame needs its line. With Line false and Frame true the side comes out as switched off,
    // which lets draw() in PaintCellFrame test Frame first and treat what remains as plain or off.
    s.Frame = s.Line && s.Frame;
    return s;
}

// Holds the pen's values, not the pen, so Restore can be called any number of times.
// PaintCellFrame takes it before its first change to the pen.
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

// The lower bound is tested first, so it wins for a value below both bounds. PaintCellFrame uses
// this to keep the rectangle of a block's position inside the rectangle it was asked to paint.
Integer Clamp(Integer V, Integer Lo, Integer Hi) { return V < Lo ? Lo : V > Hi ? Hi : V; }

// Copies the corner pixel one step inward where two thick frames meet at it.
void TouchCorner(TCanvas* Canvas, Integer X, Integer Y, Integer DX, Integer DY, Integer Off1, Integer Off2) {
    // Both offsets must be at least 2 in size, in either direction. Thin lines shift their ends by
    // less, and for them the pixel further in belongs to the cell's content.
    if (std::abs(Off1) < 2 || std::abs(Off2) < 2) return;
    Canvas->SetPixel(X + DX, Y + DY, Canvas->GetPixel(X, Y));
}

}  // namespace

// --- Where the lines land ----------------------------------------------------------------------

const TCellLook& TCellDevice::Look(TCustomRyxGrid* Grid, Integer Row, Integer Col, TCellData* Data) const {
    // One look object is made on first use and refilled by each call, so the returned reference
    // holds good until the next call. A caller that needs two looks must copy the values of the
    // first one before asking again.
    if (!FLook) FLook = std::make_shared<TCellLook>();
    // The event is raised here just when the caller brings no record. The grid's own record is
    // then reset with Init first, so nothing set for an earlier position carries over.
    if (Grid->OnGetCellData && !Data) {
        Data = TCustomRyxGrid::TCellState(*Grid).GetCellDataGet();
        Data->Init();
        Grid->OnGetCellData(Grid, Row, Col, Data);
    }
    // Without an event handler the record is dropped even if the caller passed one, and the look
    // comes from the cell and the grid alone.
    FLook->Resolve(Grid, Grid->PeekCell(Row, Col), Row, Col, Grid->OnGetCellData ? Data : nullptr);
    return *FLook;
}

// The offsets move the ends along the line and not across it: with Off1 = -2 a left side starts
// two units higher, and a top side two units further left.
void TCellDevice::FrameLine(TCanvas* Canvas, TPoint A, TPoint B, Integer Side, Integer Off1, Integer Off2) const {
    if (Side == scLeft || Side == scRight) {
        A.Y += Off1;
        B.Y += Off2;
    } else {
        A.X += Off1;
        B.X += Off2;
    }
    Line(Canvas, A, B, Side);
}

void TCellDevice::Joints(TCustomRyxGrid* Grid, Integer Row, Integer Col, TCellData* Data, const bool (&Sides)[4],
                         Integer (&Off)[8]) const {
    // When all four sides are wanted, one call delivers the eight offsets. A position that lacks a
    // side asks side by side instead, and the sides not asked for keep 0. The order is left (top,
    // bottom), top (left, right), right (top, bottom), bottom (left, right).
    if (Sides[0] && Sides[1] && Sides[2] && Sides[3]) {
        TCustomRyxGrid::TPaintSteps(*Grid).CellLineOffsets(Row, Col, Data, Off);
        return;
    }
    std::fill(std::begin(Off), std::end(Off), 0);
    if (Sides[0]) Off[0] = Grid->LeftLine_TopOff(Row, Col, Data), Off[1] = Grid->LeftLine_BottomOff(Row, Col, Data);
    if (Sides[1]) Off[2] = Grid->TopLine_LeftOff(Row, Col, Data), Off[3] = Grid->TopLine_RightOff(Row, Col, Data);
    if (Sides[2]) Off[4] = Grid->RightLine_TopOff(Row, Col, Data), Off[5] = Grid->RightLine_BottomOff(Row, Col, Data);
    if (Sides[3]) Off[6] = Grid->BottomLine_LeftOff(Row, Col, Data), Off[7] = Grid->BottomLine_RightOff(Row, Col, Data);
}

HPEN TCellDevice::LinePen(DWORD Style, Integer Width, COLORREF Color) const {
    // The cache is made with the first pen. Stroke selects the pens it gets from here and puts the
    // old one back, but never deletes them.
    if (!FPen) FPen = std::make_shared<TLinePenCache>();
    return FPen->Get(Style, Width, Color);
}

void TCellDevice::Stroke(TCanvas* Canvas, TPoint P1, TPoint P2, Integer Side, Integer Width, TColor Color,
                         TPenStyle Style) const {
    if (!Canvas) return;
    // The style goes to the system as a number further down, so values beyond the last known style
    // become solid.
    if (Style > psAlternate) Style = psSolid;
    if (Width > 1) {
        // The square ends reach half the width past the end points: pull them back in.
        const Integer head = Width / 2, tail = Width % 2 ? Width / 2 : Width / 2 - 1;
        // Sides 2 and 4 run horizontally, 1 and 3 vertically. Width 3 moves the ends in by 1 and
        // 1, width 4 by 2 and 1, because an even width has no middle pixel. A side code outside 1
        // to 4 leaves the ends where they are.
        if (Side == 2 || Side == 4) {
            P1.X += head;
            P2.X -= tail;
        } else if (Side == 1 || Side == 3) {
            P1.Y += head;
            P2.Y -= tail;
        }
    }
    HDC dc = Canvas->GetHandle();
    // A geometric pen with square ends covers both end points, so line ends meet at the
    // junctions.
    const auto draw = [&](DWORD PenStyle, TColor PenColor) {
        // A width of 0 or less is drawn as 1.
        HPEN geometric = LinePen(PenStyle, std::max(Width, 1), ColorToRGB(PenColor));
        // A style the system cannot make geometric is drawn with the canvas pen as it is.
        HGDIOBJ old = geometric ? SelectObject(dc, geometric) : nullptr;
        MoveToEx(dc, P1.X, P1.Y, nullptr);
        ::tarvex::LineTo(dc, P2.X, P2.Y);
        // The earlier pen goes back into the device context, so the cached pen is not left
        // selected after the stroke.
        if (geometric) SelectObject(dc, old);
    };
    // The solid white line goes first and the broken one over it, so the gaps show white and not
    // what was painted before. Solid and inside-frame lines have no gaps to fill, and a clear line
    // must leave no mark.
    if (FRendering.BrokenLinesOverWhite && Style != psSolid && Style != psClear && Style != psInsideFrame)
        draw(PS_SOLID, clWhite);
    draw(DWORD(Style), Color);
}

// --- Joints at a device scale -------------------------------------------------------------------

Integer TCellPainter::DominantArm(Integer West, Integer North, Integer East, Integer South) {
    // Ties go to the earlier arm in the order west, north, east, south. Weights 1, 3, 3, 0 give 2
    // (north), and four equal weights give 1, so exactly one arm runs through the corner.
    if (West >= North && West >= East && West >= South) return 1;
    if (North > West && North >= East && North >= South) return 2;
    if (East > West && East > North && East >= South) return 3;
    return 4;
}

// W holds the weights of west, north, east and south as ScaledJoints builds them: -2 beyond the
// area, -1 switched off, 0 a plain line, above 0 a frame's width. The result moves the drawn arm's
// end at this corner, with negative values going left or up.
Integer TCellPainter::ScaledCrossOff(Integer Drawn, const Integer (&W)[4], double Scale) {
    const Integer d = DominantArm(W[0], W[1], W[2], W[3]);
    const bool horizontal = Drawn == 1 || Drawn == 3;
    // The arms crossing the drawn one; a plain line counts one pixel.
    Integer a = horizontal ? W[1] : W[0], b = horizontal ? W[3] : W[2];
    // Just the crossing arms are raised from 0 to 1, and after the dominant arm has been chosen,
    // so a plain line still loses to a frame of width 1 there.
    if (a == 0) a = 1;
    if (b == 0) b = 1;
    const bool dominant = d == Drawn;
    const bool ends = Drawn == 1 || Drawn == 2;  // the arm ends at the corner (west, north)
    // Nothing crosses here, as both weights are negative. A dominant arm stays on the corner, and
    // any other stops one unit short of it.
    if (a <= 0 && b <= 0) return ends ? (dominant ? 0 : -1) : (dominant ? 0 : 1);
    // The heavier crossing arm decides, and the scaled width is cut to whole units. With weights
    // 1, 3, 1, 0 and scale 2, h is 6: the west arm is not dominant and gets -(6 / 2) - 1 = -4, so
    // it stops before the thick north arm.
    const Integer h = Integer(std::trunc(std::max(a, b) * Scale));
    if (ends) return dominant ? (h + 1) / 2 - 1 : -(h / 2) - 1;
    // East and south start at the corner, so the signs are turned round. For h = 6 a dominant arm
    // starts at -3 and so reaches across the crossing line, while a lesser one starts at 3.
    return dominant ? -(h / 2) : (h + 1) / 2;
}

void TCellPainter::ScaledJoints(const TCellDevice& Device, TCustomRyxGrid* Grid, Integer R, Integer C, TCellData* Data,
                                const bool (&Sides)[4], const TRect& Area, double ScaleX, double ScaleY,
                                Integer (&Off)[8]) {
    // Area is a range of cells and not of pixels: Left and Right hold the first and last row, Top
    // and Bottom the first and last column.
    const Integer Row1 = Area.Left, Col1 = Area.Top, Row2 = Area.Right, Col2 = Area.Bottom;
    // The weight of side S (0..3: left, top, right, bottom) of (Row, Col); Own reads it with Data.
    auto arm = [&](Integer Row, Integer Col, int S, bool Own, bool Absent) -> Integer {
        // Absent is tested before the look is taken, so no cell outside the range is asked for its
        // look.
        if (Absent) return -2;
        // The look is shared with the next call, so the lambda returns a plain number and keeps no
        // reference. Neighbours are read without Data, since that record belongs to the cell
        // itself.
        const TCellLook& l = Device.Look(Grid, Row, Col, Own ? Data : nullptr);
        if (!l.Lines[S]) return -1;
        return l.Frames[S] ? l.FrameWidths[S] : 0;
    };
    std::fill(std::begin(Off), std::end(Off), 0);
    // Top left corner. The arms are the left neighbour's top side, the upper neighbour's left
    // side, and the cell's own top and left sides. From here the left side runs south (4) and the
    // top side east (3). One set of weights serves both, so they agree on which line passes
    // through.
    if (Sides[0] || Sides[1]) {
        const Integer w[4] = {arm(R, C - 1, 1, false, C <= Col1), arm(R - 1, C, 0, false, R <= Row1),
                              arm(R, C, 1, true, false), arm(R, C, 0, true, false)};
        if (Sides[0]) Off[0] = ScaledCrossOff(4, w, ScaleY);
        if (Sides[1]) Off[2] = ScaledCrossOff(3, w, ScaleX);
    }
    // Bottom left corner. The left side now arrives from the north (2), and the bottom side leaves
    // to the east (3).
    if (Sides[0] || Sides[3]) {
        const Integer w[4] = {arm(R, C - 1, 3, false, C <= Col1), arm(R, C, 0, true, false), arm(R, C, 3, true, false),
                              arm(R + 1, C, 0, false, R >= Row2)};
        if (Sides[0]) Off[1] = ScaledCrossOff(2, w, ScaleY);
        if (Sides[3]) Off[6] = ScaledCrossOff(3, w, ScaleX);
    }
    // Top right corner. The right side leaves to the south (4), and the top side arrives from the
    // west (1).
    if (Sides[1] || Sides[2]) {
        const Integer w[4] = {arm(R, C, 1, true, false), arm(R - 1, C, 2, false, R <= Row1),
                              arm(R, C + 1, 1, false, C >= Col2), arm(R, C, 2, true, false)};
        if (Sides[2]) Off[4] = ScaledCrossOff(4, w, ScaleY);
        if (Sides[1]) Off[3] = ScaledCrossOff(1, w, ScaleX);
    }
    // Bottom right corner. Both sides end here: the right one from the north (2), the bottom one
    // from the west (1).
    if (Sides[2] || Sides[3]) {
        const Integer w[4] = {arm(R, C, 3, true, false), arm(R, C, 2, true, false), arm(R, C + 1, 3, false, C >= Col2),
                              arm(R + 1, C, 2, false, R >= Row2)};
        if (Sides[2]) Off[5] = ScaledCrossOff(2, w, ScaleY);
        if (Sides[3]) Off[7] = ScaledCrossOff(1, w, ScaleX);
    }
}

// --- The outline ------------------------------------------------------------------------------------

void TCellPainter::PaintCellFrame(TCanvas* Canvas, const TCellFrame& F) {
    const TCellDevice& Device = *FDevice;
    const TCellPaintRules& Rules = FRules;
    TCustomRyxGrid* g = FGrid;
    TCustomRyxGrid::TPaintSteps steps(*g);
    const TRect& R = F.Rect;
    if (!Canvas || R.IsEmpty()) return;
    TCellInfo* master = F.Slot ? nullptr : g->PeekCell(F.Row, F.Col);
    // A slot is painted if the rules want slot lines. Anything else needs both an existing cell
    // and the rule for cell lines.
    if (F.Slot ? !Rules.SlotLines : !master || !Rules.CellLines) return;
    // A slot counts as a single position, and a cell that reports no rows or columns is taken as
    // one by one.
    const Integer rows = master ? std::max(master->GetRows(), 1) : 1;
    const Integer cols = master ? std::max(master->GetCols(), 1) : 1;
    TPen* pen = Canvas->GetPen();
    const TKeptPen kept(pen);
    TCellData* d = F.Data;
    const bool titles = Rules.TitlesReplaceTopLine && g->GetGridType() == gtGrid && g->GetTitleHeight() != 0;

    // The master of the position's block, or the position.
    auto masterAt = [g](Integer ARow, Integer ACol) {
        TCellInfo* c = g->PeekCell(ARow, ACol);
        // A cell that is drawn itself is its own master. Otherwise the merge position leads to the
        // master, and if no cell is found there the position stands for itself. The points carry
        // the column in X and the row in Y.
        if (!c || c->GetNeedDraw()) return TPoint{ACol, ARow};
        TCellInfo* m = g->PeekCell(c->GetMergeRow(), c->GetMergeCol());
        return m ? TPoint{m->GetCol(), m->GetRow()} : TPoint{ACol, ARow};
    };
    // The colour of a neighbour position behind a switched-off side; Valid false beyond the grid.
    auto neighbour = [&](Integer ARow, Integer ACol, bool& Valid) {
        // Without the override rule the paint steps choose the colour and set Valid themselves.
        // With it, the colour is that of the neighbour's master, so a merged neighbour shows one
        // colour along its whole edge.
        if (!Rules.NeighbourSlotOverride) return steps.NeighbourDrawColor(ARow, ACol, Valid);
        Valid = !g->ErrorRowCol(ARow, ACol);
        if (!Valid) return TColor(clNone);
        const TPoint m = masterAt(ARow, ACol);
        return steps.PositionDrawColor(m.Y, m.X, nullptr);
    };

    for (Integer r = 0; r < rows; ++r)
        for (Integer c = 0; c < cols; ++c) {
            // Each further position starts from the pen as it was found, whatever the one before
            // did to it.
            if (r > 0 || c > 0) kept.Restore(pen);
            const Integer sr = F.Row + r, sc = F.Col + c;
            TCellInfo* slot = F.Slot ? nullptr : g->PeekCell(sr, sc);
            TRect s = R;
            if (!F.Slot) {
                s = Rules.PrintGeometry ? g->GetCellPrintRect(sr, sc) : slot ? slot->GetFR() : g->GetCellRect(sr, sc);
                // The rectangle is moved by the frame's origin and then held inside R, so a
                // position that reaches out of the painted rectangle ends at its edge.
                s = {Clamp(s.Left - F.Origin.X, R.Left, R.Right), Clamp(s.Top - F.Origin.Y, R.Top, R.Bottom),
                     Clamp(s.Right - F.Origin.X, R.Left, R.Right), Clamp(s.Bottom - F.Origin.Y, R.Top, R.Bottom)};
            }
            // Just the outer edge of a block is painted. In a block of 2 by 2 the position at r =
            // 0, c = 1 has a top and a right side, and the centre of a 3 by 3 block has none and
            // is skipped.
            bool sides[4] = {c == 0, r == 0, c == cols - 1, r == rows - 1};
            if (!sides[0] && !sides[1] && !sides[2] && !sides[3]) continue;
            if (titles && sr == 0) sides[1] = false;

            // The looks of the position's sides: lines with the block's record, frames with its own.
            TSideLook looked[4];
            if (Rules.FramesFromLook) {
                // The block's record is the master's own: there one look gives both.
                const TCellLook& frames = Device.Look(g, sr, sc, r == 0 && c == 0 ? d : nullptr);
                for (int i = 0; i < 4; ++i)
                    looked[i] = {false, frames.Frames[i], frames.FrameColors[i], frames.FrameStyles[i],
                                 frames.FrameWidths[i]};
                const TCellLook& lines = Device.Look(g, sr, sc, d);
                for (int i = 0; i < 4; ++i) {
                    // The line flag comes from the look with the block's record, which can thus
                    // switch a line off along the whole block. The frame then falls with it.
                    looked[i].Line = lines.Lines[i];
                    looked[i].Frame = looked[i].Line && looked[i].Frame;
                }
            }
            auto look = [&](TSideCode Side) { return Rules.FramesFromLook ? looked[Side - 1] : SideOf(d, slot, Side); };
            // The position whose colour shows behind a switched-off side of its own.
            auto ownColor = [&](TSideCode Side, bool Fallback) {
                if (Rules.OffSideInOwnColor) {
                    if (F.Slot) return steps.PositionDrawColor(sr, sc, Side == scLeft ? d : nullptr);
                    if (Fallback) return steps.PositionDrawColor(sr, sc, nullptr);
                    const TPoint m = masterAt(sr, sc);
                    return steps.PositionDrawColor(m.Y, m.X, nullptr);
                }
                if (F.Slot) {
                    // For a slot the record's back colour counts on the left side alone; its other
                    // sides get the colour of an empty cell.
                    if (Side == scLeft && d->TestSet(cdBackColor)) return d->GetBackColor();
                    return g->GetCellDrawColor(nullptr);
                }
                return Fallback ? g->GetCellDrawColor(slot ? slot : master) : Canvas->GetBrush()->GetColor();
            };
            // Set while the right side is drawn and read before the bottom one, so the right side
            // has to come first.
            bool rightTookNeighbour = false;

            // The pen is set up in layers, and the later ones win: frame or switched-off side,
            // then monochrome black, then the hidden group line. Afterwards the kept colour, width
            // and style return, so one side's pen does not reach the next.
            auto draw = [&](TSideCode Side, TPoint From, TPoint To, Integer Off1, Integer Off2, bool Keep) {
                const TSideLook l = look(Side);
                if (l.Frame) {
                    if (!F.Monochrome) pen->SetColor(F.Selected ? g->GetTransColor(l.Color) : l.Color);
                    pen->SetStyle(l.Style);
                    pen->SetWidth(l.Width);
                    // A clear frame shows as a solid line in the grid's line colour, at the
                    // frame's width.
                    if (l.Style == psClear) {
                        pen->SetStyle(psSolid);
                        pen->SetColor(g->GetLineColor());
                    }
                } else if (!l.Line) {
                    pen->SetWidth(1);
                    TColor color = Canvas->GetBrush()->GetColor();
                    // Two neighbours share an edge, and this settles whose colour covers it: slots
                    // look right and down, cells look left and up.
                    const bool fromNeighbour =
                        F.Slot ? Side == scRight || Side == scBottom : Side == scLeft || Side == scTop;
                    // A selected or focused cell uses its own background on all four sides. A
                    // selected slot matches neither branch and keeps the brush colour.
                    if (!F.Slot && (F.Selected || F.Focused)) {
                        color = F.BackColor;
                    } else if (!F.Slot || !F.Selected) {
                        if (fromNeighbour) {
                            // One step across the side: for the top of row 5 that is row 4 in the
                            // same column.
                            const Integer nr = Side == scTop ? sr - 1 : Side == scBottom ? sr + 1 : sr;
                            const Integer nc = Side == scLeft ? sc - 1 : Side == scRight ? sc + 1 : sc;
                            bool valid = false;
                            color = neighbour(nr, nc, valid);
                            if (!valid) color = ownColor(Side, true);
                            if (Side == scRight) rightTookNeighbour = true;
                        } else {
                            color = ownColor(Side, false);
                        }
                    }
                    if (F.Monochrome && Rules.MonoOffSidesWhite) color = clWhite;
                    pen->SetColor(color);
                }
                // Covers frames and plain lines alike, and comes after the frame's setup so that
                // the line colour of a clear frame also gives way to black.
                if (l.Line && F.Monochrome) pen->SetColor(clBlack);
                if (!Keep) {
                    // Grouping hides the line between member rows.
                    if (Rules.HiddenGroupLineKeepsPen) {
                        pen->SetColor(Canvas->GetBrush()->GetColor());
                    } else if (l.Line) {
                        pen->SetWidth(1);
                        pen->SetStyle(psSolid);
                        pen->SetColor(Canvas->GetBrush()->GetColor());
                    }
                }
                Device.FrameLine(Canvas, From, To, Side, Off1, Off2);
                pen->SetColor(kept.Color);
                pen->SetWidth(kept.Width);
                pen->SetStyle(kept.Style);
            };

            Integer off[8] = {};
            if (steps.PlainLines().GetGathering())
                steps.PlainLines().GatherJoints(Device, sr, sc, r == 0 && c == 0 ? d : nullptr, sides, off);
            else Device.Joints(g, sr, sc, r == 0 && c == 0 ? d : nullptr, sides, off);
            const Integer lt = off[0], lb = off[1], tl = off[2], tr = off[3], rt = off[4], rb = off[5], bl = off[6];
            // Not constant, unlike the other offsets: the bottom side's right end may still be
            // shortened once the right side is drawn.
            Integer br = off[7];
            if (steps.PlainLines().GetGathering()) {
                // Plain lines in the canvas pen, with no corner to touch up, go to the screen
                // pass; anything else is drawn now, after the lines it gathered so far.
                bool plain = rows == 1 && cols == 1 && !F.Monochrome;
                for (int i = 0; i < 8 && plain; ++i) plain = std::abs(off[i]) < 2;
                const bool keep[4] = {true, F.KeepTop, true, F.KeepBottom};
                // Without overrides, a position known to be plain needs no look at its sides,
                // which saves the work in the loop below.
                const bool known = (!d || !d->AnySet()) && steps.PlainLines().PlainPosition(sr, sc);
                for (int i = 0; i < 4 && plain; ++i) {
                    if (!sides[i]) continue;
                    if (!keep[i]) plain = false;
                    if (known || !plain) continue;
                    const TSideLook l = look(TSideCode(i + 1));
                    plain = l.Line && !l.Frame;
                }
                // Two ends for each side in the order of off, with the offsets added before the
                // device maps the point.
                const TPoint ends[8] = {
                    {Device.X(s.Left), Device.Y(s.Top + lt)},    {Device.X(s.Left), Device.Y(s.Bottom + lb)},
                    {Device.X(s.Left + tl), Device.Y(s.Top)},    {Device.X(s.Right + tr), Device.Y(s.Top)},
                    {Device.X(s.Right), Device.Y(s.Top + rt)},   {Device.X(s.Right), Device.Y(s.Bottom + rb)},
                    {Device.X(s.Left + bl), Device.Y(s.Bottom)}, {Device.X(s.Right + br), Device.Y(s.Bottom)}};
                if (plain && steps.PlainLines().GatherPlainSides(Canvas, sides, ends)) continue;
                steps.PlainLines().Flush();
            }
            if (sides[0]) draw(scLeft, TPoint{s.Left, s.Top}, TPoint{s.Left, s.Bottom}, lt, lb, true);
            if (sides[1]) draw(scTop, TPoint{s.Left, s.Top}, TPoint{s.Right, s.Top}, tl, tr, F.KeepTop);
            if (sides[2]) draw(scRight, TPoint{s.Right, s.Top}, TPoint{s.Right, s.Bottom}, rt, rb, true);
            // Example: br = 0 becomes -1, so the bottom side ends one unit earlier and leaves the
            // last pixel of the right side as it was painted. The corner test below sees the
            // shortened value.
            if (F.Slot && rightTookNeighbour && Device.Rendering().TouchUpCorners) br -= 1;
            if (sides[3]) draw(scBottom, TPoint{s.Left, s.Bottom}, TPoint{s.Right, s.Bottom}, bl, br, F.KeepBottom);
            if (!Device.Rendering().TouchUpCorners) continue;
            // Runs after all sides are drawn, since it copies a pixel they have painted. Each
            // corner passes the two offsets that meet there and the step that leads inward.
            if (sides[0] && sides[1]) TouchCorner(Canvas, s.Left, s.Top, 1, 1, lt, tl);
            if (sides[2] && sides[1]) TouchCorner(Canvas, s.Right, s.Top, -1, 1, tr, rt);
            if (sides[2] && sides[3]) TouchCorner(Canvas, s.Right, s.Bottom, -1, -1, rb, br);
            if (sides[0] && sides[3]) TouchCorner(Canvas, s.Left, s.Bottom, 1, -1, lb, bl);
        }
    // Gives the caller its pen back, mode included, also when the last position left the loop
    // early.
    kept.Restore(pen);
}

}  // namespace tarvex
