// The print attributes of a grid position, read from the grid's look of it (the
// application's OnGetCellData override for this print first, then the cell object, then its
// column) with print's own rules on top; the colour a position is filled with; whether the
// cell before one is 3-D; and the neighbour lookups of the border drawing, none of which
// creates a cell object.
#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "../columns/RyxColumn.h"
#include "../grid/CellPainter.h"
#include "../grid/GridPaintSteps.h"
#include "../grid/RyxGrid.h"
#include "PaperCellDevice.h"
#include "RyxPrint.h"

namespace tarvex {

// Refills the one shared override record. Init runs first because a handler may set just a few
// fields, and the rest must not carry over from the previous position. The returned pointer
// belongs to print and its contents change with the next call, so it is not to be kept. Without a
// handler the record stays as Init left it.
TPrintCellData* TRyxPrint::FillCellData(Integer ARow, Integer ACol) {
    TPrintCellData* d = FCellData.get();
    d->Init();
    // X holds the column and Y the row. FindPrintLook reads this to tell for which position
    // FCellData was filled, which can differ from the position whose look is wanted.
    FCellDataAt = TPoint{ACol, ARow};
    if (FRyxGrid && FRyxGrid->OnGetCellData) FRyxGrid->OnGetCellData(FRyxGrid, ARow, ACol, d);
    return d;
}

// Answers from a store of kept looks with two slots per set, or resolves the look anew. When
// keeping is off, there is no grid, or the caller brings its own record, the result lands in the
// scratch look FLook, which the next such call overwrites. A reference into the store lasts until
// its slot is reused, so copy what must survive further lookups. A hit is not compared with the
// grid again, so changes made to a cell while looks are kept do not show.
const TCellLook& TRyxPrint::FindPrintLook(Integer ARow, Integer ACol, TPrintCellData* Data) {
    TCustomRyxGrid* g = FRyxGrid;
    TCellLook* kept = nullptr;
    if (FKeepLooks && g) {
        // The override record a look depends on: none, one filled for the position itself,
        // or FCellData as filled for its position.
        TLookKey key{ARow, ACol, ARow, ACol};
        // Example: with FCellData filled for row 5, column 2, a look at row 5, column 3 gets the
        // key 5, 3, 5, 2 and stays apart from that position's own 5, 3, 5, 3. A null Data keeps
        // the position's own key, so it shares a slot with FCellData filled for that same
        // position; this relies on the handler answering alike both times.
        if (g->OnGetCellData && Data == FCellData.get()) {
            key.DataRow = FCellDataAt.Y;
            key.DataCol = FCellDataAt.X;
        } else if (g->OnGetCellData && Data) {
            // Such a record can hold anything, and a position could not tell two of them apart.
            key.Row = -1;  // a record of the caller's: not kept
        }
        // A requested row of -1 bypasses the store in the same way.
        if (key.Row != -1) {
            auto same = [&key](const TLookKey& K) {
                return K.Row == key.Row && K.Col == key.Col && K.DataRow == key.DataRow && K.DataCol == key.DataCol;
            };
            // The low bits of row and column choose the set, which needs LookSetRows and
            // LookSetCols to be powers of two. Were they 64 and 16, row 70, column 18 would give 6
            // * 16 + 2 = 98. Adjacent positions thus fall into different sets, while rows a full
            // LookSetRows apart compete for the same one.
            const size_t set = size_t(ARow & Integer(LookSetRows - 1)) * LookSetCols + size_t(ACol & Integer(LookSetCols - 1));
            // 0 or 1 names the matching slot of the set; 2 means neither matches.
            const size_t way = same(FLookKeys[2 * set]) ? 0 : same(FLookKeys[2 * set + 1]) ? 1 : 2;
            // These fields, FLastSlot and FLastLook describe one and the same answer, on a hit as
            // on a miss, and have to change together. An answer that is not kept leaves them
            // alone.
            FLastLookData = Data;
            FLastLookDataAt = FCellDataAt;
            if (way < 2) {
                // The slot just used becomes the younger one: a hit in slot 1 marks slot 0 as next
                // to be replaced.
                FLookOlder[set] = uint8_t(1 - way);
                FLastSlot = 2 * set + way;
                FLastLook = &FKeptLooks[FLastSlot];
                return FKeptLooks[FLastSlot];
            }
            // A miss takes the older slot, and the flip below makes the other one the next to go.
            // For set 98 with older 0, slot 196 is overwritten and older becomes 1.
            FLastSlot = 2 * set + FLookOlder[set];
            FLookOlder[set] ^= 1;
            FLookKeys[FLastSlot] = key;
            kept = &FKeptLooks[FLastSlot];
            FLastLook = kept;
        }
    }
    // The look is built in place, in its slot or in the scratch look, without a copy afterwards.
    TCellLook& L = kept ? *kept : *FLook;
    // Without a grid nothing was kept above, so this fills the scratch look with defaults on
    // white.
    if (!g) {
        L = TCellLook();
        L.BackColor = clWhite;
        L.ThousandSeparators = false;
        return L;
    }
    TCellInfo* cell = g->PeekCell(ARow, ACol);
    // A record handed in counts only where the grid has a handler to fill it.
    const TCellData* over = nullptr;
    if (g->OnGetCellData) {
        if (!Data) {
            // A second record is used here because FCellData may be in use for the cell being
            // drawn and would lose its values.
            Data = FCellDataGet.get();
            Data->Init();
            g->OnGetCellData(g, ARow, ACol, Data);
        }
        over = Data;
    }
    L.Resolve(g, cell, ARow, ACol, over);
    // Paper's rules go on last, since they adjust values that Resolve has just written. A kept
    // look is therefore already settled, and a later change of FDrawGridLine or FColorPrinter does
    // not reach it.
    TCellPainter::SettleLook(PaperRules(), g, L);
    return L;
}

// Builds the rules afresh on each call, so they follow the current switches. The same set settles
// the looks and equips the painter in PaperPreceding3D; a rule changed here acts on both.
TCellPaintRules TRyxPrint::PaperRules() const {
    TCellPaintRules r;
    r.BeyondColumnsWhite = true;
    r.MergedLinesOnOutline = true;
    // The grid line switch is applied twice, here and to SlotLines below, so that cells and
    // positions without a cell object agree.
    r.CellLines = FDrawGridLine;
    r.FramesFromLook = true;
    r.PrintGeometry = true;
    r.TitlesReplaceTopLine = true;
    r.OffSideInOwnColor = true;
    r.NeighbourSlotOverride = true;
    r.SlotLineSwitchesHide = true;
    r.MonoOffSidesWhite = true;
    r.HiddenGroupLineKeepsPen = true;
    r.EmptyLedgerSlotRuled = true;
    r.NegIntAsTyped = true;
    r.WrappedCheckNeedsBothFields = true;
    r.SlotFlowsLikeCell = true;
    r.SlotEventAfterOverride = true;
    // Set to false outright, unlike its neighbours.
    r.EventOnDataRowsOnly = false;
    r.Slot3DNeedsGridLines = true;
    r.SlotLines = FDrawGridLine;
    // A printer without colour turns black text on here and cell pictures off at the end of the
    // list.
    r.BlackText = !FColorPrinter;
    r.SlotBiasColor = clBlack;
    r.AlignmentEventWins = true;
    r.ShrinkTowardZero = true;
    r.LedgerFromFrameRight = true;
    r.LedgerLinesSwitch = true;
    r.CornerTextsByCellRoom = true;
    r.FaceBeforeEvent = true;
    r.HonourPrintable = true;
    r.FillWholeCell = true;
    r.MonoHidesFace = true;
    r.NeighbourFaceAtMaster = true;
    r.CellPictures = FColorPrinter;
    return r;
}

// Each attribute is one read of the position's print look.
TAlignment TRyxPrint::CellHorAlignment(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).ResolvedAlignment();
}
TVerAlignment TRyxPrint::CellVerAlignment(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).ResolvedVerAlignment();
}
// Background and alignments go through the look's Resolved methods; most attributes below are
// plain fields.
TColor TRyxPrint::CellBackColor(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).ResolvedBackColor();
}
bool TRyxPrint::CellWordWrap(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).WordWrap;
}
TColor TRyxPrint::CellBiasColor(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).BiasColor;
}
Integer TRyxPrint::CellDigits(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Digits;
}
bool TRyxPrint::CellThousandSeparators(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).ThousandSeparators;
}
// Sides are indexed left 0, top 1, right 2, bottom 3. Lines, Frames and the frame widths, colours
// and styles share this order, so an index changed in one group has to change in the others too.
bool TRyxPrint::CellLeftLine(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Lines[0];
}
bool TRyxPrint::CellTopLine(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Lines[1];
}
bool TRyxPrint::CellRightLine(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Lines[2];
}
bool TRyxPrint::CellBottomLine(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Lines[3];
}
// Whether a side has a line and whether that line is a frame are separate answers; a width alone
// shows neither.
bool TRyxPrint::CellLeftFrame(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Frames[0];
}
bool TRyxPrint::CellTopFrame(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Frames[1];
}
bool TRyxPrint::CellRightFrame(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Frames[2];
}
bool TRyxPrint::CellBottomFrame(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Frames[3];
}
Integer TRyxPrint::CellLeftFrameWidth(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).FrameWidths[0];
}
Integer TRyxPrint::CellTopFrameWidth(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).FrameWidths[1];
}
Integer TRyxPrint::CellRightFrameWidth(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).FrameWidths[2];
}
Integer TRyxPrint::CellBottomFrameWidth(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).FrameWidths[3];
}
TColor TRyxPrint::CellLeftFrameColor(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).FrameColors[0];
}
TColor TRyxPrint::CellTopFrameColor(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).FrameColors[1];
}
TColor TRyxPrint::CellRightFrameColor(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).FrameColors[2];
}
TColor TRyxPrint::CellBottomFrameColor(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).FrameColors[3];
}
TPenStyle TRyxPrint::CellLeftFrameStyle(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).FrameStyles[0];
}
TPenStyle TRyxPrint::CellTopFrameStyle(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).FrameStyles[1];
}
TPenStyle TRyxPrint::CellRightFrameStyle(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).FrameStyles[2];
}
TPenStyle TRyxPrint::CellBottomFrameStyle(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).FrameStyles[3];
}
// Picture settings sit in a nested part of the look, apart from the text settings of similar name.
bool TRyxPrint::CellTileGraphic(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Picture.Tile;
}
bool TRyxPrint::CellStretch(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Picture.Stretch;
}
bool TRyxPrint::CellStretchFine(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Picture.StretchFine;
}
bool TRyxPrint::CellVerticalText(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).VerticalText;
}
TBiasDirection TRyxPrint::CellBiasDirection(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).BiasDirection;
}
Integer TRyxPrint::CellBiasWidth(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).BiasWidth;
}
TPenStyle TRyxPrint::CellBiasStyle(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).BiasStyle;
}
TColor TRyxPrint::CellTransparentColor(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Picture.TransparentColor;
}
bool TRyxPrint::CellTransparent(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Picture.Transparent;
}
// Text margins use the same left, top, right, bottom order as the lines.
Word TRyxPrint::CellTextLMargin(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).TextMargins[0];
}
Word TRyxPrint::CellTextTMargin(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).TextMargins[1];
}
Word TRyxPrint::CellTextRMargin(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).TextMargins[2];
}
Word TRyxPrint::CellTextBMargin(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).TextMargins[3];
}
TAlignment TRyxPrint::CellGraphicHorAlign(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Picture.HorAlign;
}
TVerAlignment TRyxPrint::CellGraphicVerAlign(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Picture.VerAlign;
}
// Picture margins are named fields rather than an indexed array, and are independent of the text
// margins.
Word TRyxPrint::CellGraphicLMargin(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Picture.LMargin;
}
Word TRyxPrint::CellGraphicTMargin(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Picture.TMargin;
}
Word TRyxPrint::CellGraphicRMargin(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Picture.RMargin;
}
Word TRyxPrint::CellGraphicBMargin(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Picture.BMargin;
}
bool TRyxPrint::CellCtl3D(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Ctl3D;
}
TBrushStyle TRyxPrint::CellBrushStyle(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).BrushStyle;
}
bool TRyxPrint::CellTrimZero(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).TrimZero;
}
Integer TRyxPrint::CellFontAngle(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).FontAngle;
}
bool TRyxPrint::CellShrinkToFit(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).ShrinkToFit;
}
bool TRyxPrint::CellPrintable(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).Printable;
}
bool TRyxPrint::CellPrintCurrencyLine(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).PrintCurrencyLine;
}
Integer TRyxPrint::CellVerticalTextSpace(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).ResolvedVerticalTextSpace();
}
bool TRyxPrint::CellShowCurrencyLine(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return PrintLook(ARow, ACol, Data).ShowCurrencyLine;
}

// Asks the grid's paint steps for the colour instead of reading the print look, so it can differ
// from CellBackColor. White without a grid.
TColor TRyxPrint::GetCellDrawColor(Integer ARow, Integer ACol, TPrintCellData* Data) {
    return FRyxGrid ? TCustomRyxGrid::TPaintSteps(*FRyxGrid).PositionDrawColor(ARow, ACol, Data) : clWhite;
}

// A painter of its own: the page's painter may be placed for a region being drawn.
bool TRyxPrint::PaperPreceding3D(Integer ARow, Integer ACol, bool Down) {
    // Placed at the page corner with print's current scale. The grid is not checked here; both
    // callers test it first.
    const TPaperCellDevice device(this, 0, 0, ScaleX, ScaleY, FPrintZoom);
    return TCellPainter(FRyxGrid, device, PaperRules()).Preceding3D(ARow, ACol, Down);
}

// Down false looks at the column before, true at the row before.
bool TRyxPrint::PrecedingCol3D(Integer ARow, Integer ACol) { return FRyxGrid && PaperPreceding3D(ARow, ACol, false); }

bool TRyxPrint::PrecedingRow3D(Integer ARow, Integer ACol) { return FRyxGrid && PaperPreceding3D(ARow, ACol, true); }

// --- Neighbours -----------------------------------------------------------------------------

Integer TRyxPrint::GetRowByIndex(Integer Index) const {
    // Positions are numbered row by row: with 5 columns, index 13 is row 2, column 3. A grid
    // without columns gives -1, which also avoids dividing by zero. The row is not checked against
    // the grid's row count; GetCell does that itself.
    const Integer cols = FRyxGrid ? FRyxGrid->GetCols() : 0;
    return Index < 0 || cols == 0 ? -1 : Index / cols;
}

Integer TRyxPrint::GetColByIndex(Integer Index) const {
    const Integer cols = FRyxGrid ? FRyxGrid->GetCols() : 0;
    return Index < 0 || cols == 0 ? -1 : Index % cols;
}

TCellInfo* TRyxPrint::GetCell(Integer Index) const {
    if (!FRyxGrid || Index < 0) return nullptr;
    // Widened before multiplying, because 70000 rows by 70000 columns exceed a 32-bit count. An
    // empty grid gives 0 and so refuses any index.
    const Int64 n = Int64(FRyxGrid->GetRows()) * FRyxGrid->GetCols();
    if (Index >= n) return nullptr;
    return FRyxGrid->PeekCell(GetRowByIndex(Index), GetColByIndex(Index));
}

TCellInfo* TRyxPrint::GetLeftCell(Integer ARow, Integer ACol) const {
    // The check is made on the neighbour's position, not on the one passed in.
    if (!FRyxGrid || ACol <= 0 || ErrorRowCol(ARow, ACol - 1)) return nullptr;
    return FRyxGrid->PeekCell(ARow, ACol - 1);
}

TCellInfo* TRyxPrint::GetLeftCell(TCellInfo* Cell) const {
    // A cell's own row and column are its first ones, so the left neighbour needs no allowance for
    // merged columns.
    return Cell ? GetLeftCell(Cell->GetRow(), Cell->GetCol()) : nullptr;
}

TCellInfo* TRyxPrint::GetRightCell(Integer ARow, Integer ACol) const {
    // A negative column is refused explicitly, as -1 would otherwise pass for column 0.
    if (!FRyxGrid || ACol + 1 >= FRyxGrid->GetCols() || ErrorRow(ARow) || ACol < 0) return nullptr;
    return FRyxGrid->PeekCell(ARow, ACol + 1);
}

TCellInfo* TRyxPrint::GetRightCell(TCellInfo* Cell) const {
    if (!Cell || !FRyxGrid) return nullptr;
    // Steps over the whole merged width: a cell at column 2 spanning 3 has its right neighbour at
    // column 5. The version taking a position moves by a single column.
    const Integer c = Cell->GetCol() + Cell->GetCols();
    if (c >= FRyxGrid->GetCols() || ErrorRow(Cell->GetRow())) return nullptr;
    return FRyxGrid->PeekCell(Cell->GetRow(), c);
}

TCellInfo* TRyxPrint::GetTopCell(Integer ARow, Integer ACol) const {
    // Row 0 asks about row -1 and so ends as null.
    if (!FRyxGrid || ErrorRowCol(ARow - 1, ACol)) return nullptr;
    return FRyxGrid->PeekCell(ARow - 1, ACol);
}

TCellInfo* TRyxPrint::GetTopCell(TCellInfo* Cell) const {
    return Cell ? GetTopCell(Cell->GetRow(), Cell->GetCol()) : nullptr;
}

TCellInfo* TRyxPrint::GetBottomCell(Integer ARow, Integer ACol) const {
    if (!FRyxGrid || ErrorRowCol(ARow + 1, ACol)) return nullptr;
    return FRyxGrid->PeekCell(ARow + 1, ACol);
}

TCellInfo* TRyxPrint::GetBottomCell(TCellInfo* Cell) const {
    if (!Cell || !FRyxGrid) return nullptr;
    // As with the right side, the merged height is skipped: row 4 spanning 2 rows leads to row 6,
    // looked up in the cell's first column.
    const Integer r = Cell->GetRow() + Cell->GetRows();
    if (ErrorRowCol(r, Cell->GetCol())) return nullptr;
    return FRyxGrid->PeekCell(r, Cell->GetCol());
}

namespace {

// The inverse of GetRowByIndex and GetColByIndex. The bounds are checked before the sum, since
// with 5 columns the position row 2, column 5 would come out as 15, which is row 3, column 0.
Integer IndexOf(const TCustomRyxGrid* G, Integer ARow, Integer ACol) {
    if (!G || ARow < 0 || ACol < 0 || ARow >= G->GetRows() || ACol >= G->GetCols()) return -1;
    return ARow * G->GetCols() + ACol;
}

}  // namespace

// These four step by one position whatever the merging, and give -1 past the grid's edge.
Integer TRyxPrint::LeftCellIndex(Integer ARow, Integer ACol) const { return IndexOf(FRyxGrid, ARow, ACol - 1); }
Integer TRyxPrint::RightCellIndex(Integer ARow, Integer ACol) const { return IndexOf(FRyxGrid, ARow, ACol + 1); }
Integer TRyxPrint::TopCellIndex(Integer ARow, Integer ACol) const { return IndexOf(FRyxGrid, ARow - 1, ACol); }
Integer TRyxPrint::BottomCellIndex(Integer ARow, Integer ACol) const { return IndexOf(FRyxGrid, ARow + 1, ACol); }

// True means the row cannot be used. A grid without rows or columns makes any row an error, so
// callers need no separate test for an empty grid.
bool TRyxPrint::ErrorRow(Integer ARow) const {
    return !FRyxGrid || FRyxGrid->GetRows() <= 0 || FRyxGrid->GetCols() <= 0 || ARow < 0 || ARow >= FRyxGrid->GetRows();
}

bool TRyxPrint::ErrorCol(Integer ACol) const {
    return !FRyxGrid || FRyxGrid->GetRows() <= 0 || FRyxGrid->GetCols() <= 0 || ACol < 0 || ACol >= FRyxGrid->GetCols();
}

}  // namespace tarvex
