// The border lookups of one side of one cell (line, frame, frame width), an override of
// OnGetCellData winning over the cell, and the junction offsets that lengthen or shorten
// each border segment where four of them meet, so that a thin line never paints over a
// thick one and no gap is left.
#include "CellData.h"
#include "CellInfo.h"
#include "ObjList.h"
#include "../grid/GridCellState.h"
#include "../grid/RyxGrid.h"
#include "../grid/GridPaintSteps.h"

namespace tarvex {

namespace {

enum TSide : uint8_t { sLeft, sTop, sRight, sBottom };
enum TValue : uint8_t { vLine, vFrame, vWidth };

// Attribute numbers of the override record, by value and side.
constexpr uint8_t OverrideBit[3][4] = {
    {cdLeftLine, cdTopLine, cdRightLine, cdBottomLine},
    {cdLeftFrame, cdTopFrame, cdRightFrame, cdBottomFrame},
    {cdLeftFrameWidth, cdTopFrameWidth, cdRightFrameWidth, cdBottomFrameWidth},
};

Integer OverrideValue(const TCellData* D, TValue V, TSide S) {
    switch (V) {
        case vLine:
            return S == sLeft ? D->GetLeftLine() : S == sTop ? D->GetTopLine() : S == sRight ? D->GetRightLine() : D->GetBottomLine();
        case vFrame:
            return S == sLeft ? D->GetLeftFrame() : S == sTop ? D->GetTopFrame() : S == sRight ? D->GetRightFrame() : D->GetBottomFrame();
        default:
            return S == sLeft ? D->GetLeftFrameWidth() : S == sTop ? D->GetTopFrameWidth()
                 : S == sRight ? D->GetRightFrameWidth() : D->GetBottomFrameWidth();
    }
}

Integer CellValue(const TCellInfo* C, TValue V, TSide S) {
    switch (V) {
        case vLine:
            return S == sLeft ? C->GetLeftLine() : S == sTop ? C->GetTopLine() : S == sRight ? C->GetRightLine() : C->GetBottomLine();
        case vFrame:
            return S == sLeft ? C->GetLeftFrame() : S == sTop ? C->GetTopFrame() : S == sRight ? C->GetRightFrame() : C->GetBottomFrame();
        default:
            return S == sLeft ? C->GetLeftFrameWidth() : S == sTop ? C->GetTopFrameWidth()
                 : S == sRight ? C->GetRightFrameWidth() : C->GetBottomFrameWidth();
    }
}

struct TArm {
    bool Line;
    bool Frame;
    Integer Width;
};

constexpr TArm Absent{false, false, -2};

Integer Weight(const TArm& A) {
    if (A.Line) return A.Frame ? A.Width : 0;
    return A.Width == -2 ? -2 : -1;
}

// Arms in the order left, top, right, bottom; Which names the arm whose end is asked for.
Integer CrossOff(const TArm (&Arms)[4], int Which) {
    Integer w[4];
    for (int i = 0; i < 4; ++i) w[i] = Weight(Arms[i]);
    int dominant = 0;
    for (int i = 1; i < 4; ++i)
        if (w[i] > w[dominant]) dominant = i;
    // The crossing arms of a horizontal arm are the vertical ones, and the reverse.
    const Integer c1 = (Which == 0 || Which == 2) ? w[1] : w[0];
    const Integer c2 = (Which == 0 || Which == 2) ? w[3] : w[2];
    const bool cross3 = c1 == 3 || c2 == 3;
    const bool cross2 = c1 >= 2 || c2 >= 2;
    if (Which == 0 || Which == 1) {   // the segment ends at the junction
        if (Which == dominant) return cross3 ? 1 : 0;
        return cross2 ? -2 : -1;
    }
    if (Which == dominant) return cross2 ? -1 : 0;   // the segment starts at the junction
    return cross3 ? 2 : 1;
}

TArm ArmsFrom(bool L, bool F, Integer W) { return {L, F, W}; }

}  // namespace

// One value of one side of (Row, Col): an override first, then the cell, then the default.
static Integer Lookup(TCustomRyxGrid* G, Integer Row, Integer Col, TCellData* CellData, TValue V, TSide S,
                      TCellData* Scratch, const TGetCellDataEvent& Event) {
    TCellInfo* cell = G->PeekCell(Row, Col);
    if (V == vLine && cell) {
        // A side inside a merged area has no line.
        TCellInfo* master = cell->GetNeedDraw() ? cell : G->PeekCell(cell->GetMergeRow(), cell->GetMergeCol());
        if (!master) master = cell;
        const Integer mr = master->GetRow(), mc = master->GetCol();
        switch (S) {
            case sTop: if (mr != Row) return false; break;
            case sLeft: if (mc != Col) return false; break;
            case sBottom: if (mr + master->GetRows() - 1 != Row) return false; break;
            case sRight: if (mc + master->GetCols() - 1 != Col) return false; break;
        }
    }
    if (Event) {
        TCellData* d = CellData;
        if (!d) {
            d = Scratch;
            d->Init();
            Event(G, Row, Col, d);
        }
        if (d->TestSet(OverrideBit[V][S])) return OverrideValue(d, V, S);
    }
    if (cell) return CellValue(cell, V, S);
    return V == vLine ? 1 : V == vFrame ? 0 : 1;
}

// All three values of one side of (Row, Col) at once, with one look at the cell and one
// override record: what Lookup answers for the line, the frame and the width.
// Cell is what PeekCell(Row, Col) answers, looked up once by a caller reading several sides.
static TArm ArmOf(TCustomRyxGrid* G, TCellInfo* cell, Integer Row, Integer Col, TCellData* CellData, TSide S,
                  TCellData* Scratch, const TGetCellDataEvent& Event) {
    bool inside = false;   // a side inside a merged area has no line
    if (cell) {
        TCellInfo* master = cell->GetNeedDraw() ? cell : G->PeekCell(cell->GetMergeRow(), cell->GetMergeCol());
        if (!master) master = cell;
        const Integer mr = master->GetRow(), mc = master->GetCol();
        switch (S) {
            case sTop: inside = mr != Row; break;
            case sLeft: inside = mc != Col; break;
            case sBottom: inside = mr + master->GetRows() - 1 != Row; break;
            case sRight: inside = mc + master->GetCols() - 1 != Col; break;
        }
    }
    TArm a{true, false, 1};
    if (cell) a = {CellValue(cell, vLine, S) != 0, CellValue(cell, vFrame, S) != 0, CellValue(cell, vWidth, S)};
    if (Event) {
        TCellData* d = CellData;
        if (!d) {
            d = Scratch;
            d->Init();
            Event(G, Row, Col, d);
        }
        if (d->TestSet(OverrideBit[vLine][S])) a.Line = OverrideValue(d, vLine, S) != 0;
        if (d->TestSet(OverrideBit[vFrame][S])) a.Frame = OverrideValue(d, vFrame, S) != 0;
        if (d->TestSet(OverrideBit[vWidth][S])) a.Width = OverrideValue(d, vWidth, S);
    }
    if (inside) a.Line = false;
    return a;
}

static TArm ArmOf(TCustomRyxGrid* G, Integer Row, Integer Col, TCellData* CellData, TSide S, TCellData* Scratch,
                  const TGetCellDataEvent& Event) {
    return ArmOf(G, G->PeekCell(Row, Col), Row, Col, CellData, S, Scratch, Event);
}

#define TARVEX_FRAME_LOOKUP(Type, Name, V, S)                                                   \
    Type TCustomRyxGrid::Name(Integer Row, Integer Col, TCellData* CellData) {                  \
        return static_cast<Type>(Lookup(this, Row, Col, CellData, V, S, FCellDataGet.get(), OnGetCellData)); \
    }

TARVEX_FRAME_LOOKUP(bool, CellTopLine, vLine, sTop)
TARVEX_FRAME_LOOKUP(bool, CellLeftLine, vLine, sLeft)
TARVEX_FRAME_LOOKUP(bool, CellRightLine, vLine, sRight)
TARVEX_FRAME_LOOKUP(bool, CellBottomLine, vLine, sBottom)
TARVEX_FRAME_LOOKUP(bool, CellTopFrame, vFrame, sTop)
TARVEX_FRAME_LOOKUP(bool, CellLeftFrame, vFrame, sLeft)
TARVEX_FRAME_LOOKUP(bool, CellRightFrame, vFrame, sRight)
TARVEX_FRAME_LOOKUP(bool, CellBottomFrame, vFrame, sBottom)
TARVEX_FRAME_LOOKUP(Integer, CellTopFrameWidth, vWidth, sTop)
TARVEX_FRAME_LOOKUP(Integer, CellLeftFrameWidth, vWidth, sLeft)
TARVEX_FRAME_LOOKUP(Integer, CellRightFrameWidth, vWidth, sRight)
TARVEX_FRAME_LOOKUP(Integer, CellBottomFrameWidth, vWidth, sBottom)

#undef TARVEX_FRAME_LOOKUP

// --- Junction rules ------------------------------------------------------------------------------

#define TARVEX_CROSS(Name, Which)                                                                  \
    Integer TCustomRyxGrid::Name(bool L1, bool F1, Integer W1, bool L2, bool F2, Integer W2, bool L3, \
                                 bool F3, Integer W3, bool L4, bool F4, Integer W4) {              \
        const TArm arms[4] = {ArmsFrom(L1, F1, W1), ArmsFrom(L2, F2, W2), ArmsFrom(L3, F3, W3),     \
                              ArmsFrom(L4, F4, W4)};                                               \
        return CrossOff(arms, Which);                                                              \
    }

TARVEX_CROSS(Cross_LeftOff, 0)
TARVEX_CROSS(Cross_TopOff, 1)
TARVEX_CROSS(Cross_RightOff, 2)
TARVEX_CROSS(Cross_BottomOff, 3)

#undef TARVEX_CROSS

// --- Junction offsets ----------------------------------------------------------------------------

namespace {

struct TArmRef {
    Integer Row;
    Integer Col;
    TSide Side;
    bool Own;       // an arm of the cell itself, read with the caller's record
    bool Present;
};

}  // namespace

static Integer JunctionOffset(TCustomRyxGrid* G, const TArmRef (&Refs)[4], TCellData* CellData, int Which) {
    TArm arms[4];
    TCellData* scratch = TCustomRyxGrid::TCellState(*G).GetCellDataGet();
    for (int i = 0; i < 4; ++i) {
        const TArmRef& a = Refs[i];
        if (!a.Present) {
            arms[i] = Absent;
            continue;
        }
        arms[i] = ArmOf(G, a.Row, a.Col, a.Own ? CellData : nullptr, a.Side, scratch, G->OnGetCellData);
    }
    return CrossOff(arms, Which);
}

namespace {

// The four arms of the bottom-right, bottom-left, top-left and top-right junctions.
void BottomRight(const TCustomRyxGrid* G, Integer R, Integer C, TArmRef (&A)[4]) {
    A[0] = {R, C, sBottom, true, true};
    A[1] = {R, C, sRight, true, true};
    A[2] = {R, C + 1, sBottom, false, C < G->GetCols() - 1};
    A[3] = {R + 1, C, sRight, false, R < G->GetRows() - 1};
}
void BottomLeft(const TCustomRyxGrid* G, Integer R, Integer C, TArmRef (&A)[4]) {
    A[0] = {R, C - 1, sBottom, false, C >= 1};
    A[1] = {R, C, sLeft, true, true};
    A[2] = {R, C, sBottom, true, true};
    A[3] = {R + 1, C, sLeft, false, R < G->GetRows() - 1};
}
void TopLeft(const TCustomRyxGrid*, Integer R, Integer C, TArmRef (&A)[4]) {
    A[0] = {R, C - 1, sTop, false, C >= 1};
    A[1] = {R - 1, C, sLeft, false, R >= 1};
    A[2] = {R, C, sTop, true, true};
    A[3] = {R, C, sLeft, true, true};
}
void TopRight(const TCustomRyxGrid* G, Integer R, Integer C, TArmRef (&A)[4]) {
    A[0] = {R, C, sTop, true, true};
    A[1] = {R - 1, C, sRight, false, R >= 1};
    A[2] = {R, C + 1, sTop, false, C < G->GetCols() - 1};
    A[3] = {R, C, sRight, true, true};
}

}  // namespace

#define TARVEX_JUNCTION(Name, Arms, Which)                                              \
    Integer TCustomRyxGrid::Name(Integer Row, Integer Col, TCellData* CellData) {       \
        TArmRef refs[4];                                                                \
        Arms(this, Row, Col, refs);                                                     \
        return JunctionOffset(this, refs, CellData, Which);                             \
    }

TARVEX_JUNCTION(BottomLine_RightOff, BottomRight, 0)
TARVEX_JUNCTION(RightLine_BottomOff, BottomRight, 1)
TARVEX_JUNCTION(BottomLine_LeftOff, BottomLeft, 2)
TARVEX_JUNCTION(LeftLine_BottomOff, BottomLeft, 1)
TARVEX_JUNCTION(TopLine_LeftOff, TopLeft, 2)
TARVEX_JUNCTION(LeftLine_TopOff, TopLeft, 3)
TARVEX_JUNCTION(TopLine_RightOff, TopRight, 0)
TARVEX_JUNCTION(RightLine_TopOff, TopRight, 3)

#undef TARVEX_JUNCTION

// The eight junction offsets of a single cell with one look at each of the twelve sides
// that meet at its corners: the four of the cell and two of each neighbour.
void TCustomRyxGrid::TPaintSteps::CellLineOffsets(Integer Row, Integer Col, TCellData* CellData, Integer (&Off)[8]) {
    TCellData* scratch = TCustomRyxGrid::TCellState(G).GetCellDataGet();
    const bool left = Col >= 1, up = Row >= 1, right = Col < G.GetCols() - 1, down = Row < G.GetRows() - 1;
    // Five cells meet the twelve sides: each is looked up once.
    TCellInfo* const self = G.PeekCell(Row, Col);
    TCellInfo* const before = left ? G.PeekCell(Row, Col - 1) : nullptr;
    TCellInfo* const above = up ? G.PeekCell(Row - 1, Col) : nullptr;
    TCellInfo* const after = right ? G.PeekCell(Row, Col + 1) : nullptr;
    TCellInfo* const below = down ? G.PeekCell(Row + 1, Col) : nullptr;
    auto arm = [&](Integer R, Integer C, TSide S, bool Own, bool Present) {
        if (!Present) return Absent;
        TCellInfo* cell = R == Row ? (C == Col ? self : C < Col ? before : after) : R < Row ? above : below;
        return ArmOf(&G, cell, R, C, Own ? CellData : nullptr, S, scratch, G.OnGetCellData);
    };
    const TArm l = arm(Row, Col, sLeft, true, true), t = arm(Row, Col, sTop, true, true),
               r = arm(Row, Col, sRight, true, true), b = arm(Row, Col, sBottom, true, true);
    const TArm topLeft[4] = {arm(Row, Col - 1, sTop, false, left), arm(Row - 1, Col, sLeft, false, up), t, l};
    const TArm topRight[4] = {t, arm(Row - 1, Col, sRight, false, up), arm(Row, Col + 1, sTop, false, right), r};
    const TArm bottomLeft[4] = {arm(Row, Col - 1, sBottom, false, left), l, b, arm(Row + 1, Col, sLeft, false, down)};
    const TArm bottomRight[4] = {b, r, arm(Row, Col + 1, sBottom, false, right), arm(Row + 1, Col, sRight, false, down)};
    Off[0] = CrossOff(topLeft, 3);       // left line, top end
    Off[1] = CrossOff(bottomLeft, 1);    // left line, bottom end
    Off[2] = CrossOff(topLeft, 2);       // top line, left end
    Off[3] = CrossOff(topRight, 0);      // top line, right end
    Off[4] = CrossOff(topRight, 3);      // right line, top end
    Off[5] = CrossOff(bottomRight, 1);   // right line, bottom end
    Off[6] = CrossOff(bottomLeft, 2);    // bottom line, left end
    Off[7] = CrossOff(bottomRight, 0);   // bottom line, right end
}

}  // namespace tarvex
