// The print attributes of a grid position: the application's OnGetCellData override for
// this print first, then the cell object, then its column or a fixed value; the colour a
// position is filled with; whether the cell before one is 3-D; and the neighbour lookups of
// the border drawing, none of which creates a cell object.
#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "grid/RyxGrid.h"
#include "print/RyxPrint.h"

namespace tarvex {

namespace {

// The cell object of a position, and the override record the resolvers read: Data, or the
// component's lookup record filled now; nil when the grid has no OnGetCellData handler.
struct TSource {
    TCellInfo* Cell = nullptr;
    TRyxColumn* Column = nullptr;
    TPrintCellData* Data = nullptr;
};

}  // namespace

#define TARVEX_PRINT_SOURCE                                                                       \
    TSource s;                                                                                    \
    TCustomRyxGrid* g = FRyxGrid;                                                                 \
    if (g) {                                                                                      \
        s.Cell = g->PeekCell(ARow, ACol);                                                         \
        s.Column = g->Columns(ACol);                                                              \
        if (g->OnGetCellData) {                                                                   \
            if (!Data) {                                                                          \
                Data = FCellDataGet.get();                                                        \
                Data->Init();                                                                     \
                g->OnGetCellData(g, ARow, ACol, Data);                                            \
            }                                                                                     \
            s.Data = Data;                                                                        \
        }                                                                                         \
    }

// Override bit, then the cell's getter, then the column's getter or Default.
#define TARVEX_PRINT_RESOLVER(Type, Name, Bit, DataGet, CellGet, ColumnGet, Default)               \
    Type TRyxPrint::Cell##Name(Integer ARow, Integer ACol, TPrintCellData* Data) {               \
        TARVEX_PRINT_SOURCE                                                                       \
        if (s.Data && s.Data->TestSet(Bit)) return Type(s.Data->DataGet());                      \
        if (s.Cell) return Type(s.Cell->CellGet());                                               \
        return s.Column ? Type(s.Column->ColumnGet()) : Type(Default);                            \
    }
// The same with a fixed value where there is no cell object.
#define TARVEX_PRINT_FIXED(Type, Name, Bit, Getter, Default)                                      \
    Type TRyxPrint::Cell##Name(Integer ARow, Integer ACol, TPrintCellData* Data) {               \
        TARVEX_PRINT_SOURCE                                                                       \
        if (s.Data && s.Data->TestSet(Bit)) return Type(s.Data->Get##Getter());                  \
        if (s.Cell) return Type(s.Cell->Get##Getter());                                           \
        return Type(Default);                                                                     \
    }
#define TARVEX_PRINT_SAME(Type, Name, Default) \
    TARVEX_PRINT_RESOLVER(Type, Name, cd##Name, Get##Name, Get##Name, Get##Name, Default)

TARVEX_PRINT_RESOLVER(TAlignment, HorAlignment, cdHorAlignment, GetHorAlignment, GetHorAlignment, GetAlignment,
                      taLeftJustify)
TARVEX_PRINT_SAME(TVerAlignment, VerAlignment, vtaCenter)
TARVEX_PRINT_SAME(TColor, BackColor, clWhite)
TARVEX_PRINT_SAME(bool, WordWrap, false)
TARVEX_PRINT_SAME(TColor, BiasColor, clBlack)
TARVEX_PRINT_SAME(Integer, Digits, 2)
TARVEX_PRINT_SAME(bool, ThousandSeparators, false)
TARVEX_PRINT_FIXED(bool, LeftFrame, cdLeftFrame, LeftFrame, false)
TARVEX_PRINT_FIXED(bool, TopFrame, cdTopFrame, TopFrame, false)
TARVEX_PRINT_FIXED(bool, RightFrame, cdRightFrame, RightFrame, false)
TARVEX_PRINT_FIXED(bool, BottomFrame, cdBottomFrame, BottomFrame, false)
TARVEX_PRINT_SAME(bool, TileGraphic, false)
TARVEX_PRINT_SAME(bool, Stretch, false)
TARVEX_PRINT_SAME(bool, StretchFine, false)
TARVEX_PRINT_SAME(bool, VerticalText, false)
TARVEX_PRINT_FIXED(Integer, LeftFrameWidth, cdLeftFrameWidth, LeftFrameWidth, 1)
TARVEX_PRINT_FIXED(Integer, TopFrameWidth, cdTopFrameWidth, TopFrameWidth, 1)
TARVEX_PRINT_FIXED(Integer, RightFrameWidth, cdRightFrameWidth, RightFrameWidth, 1)
TARVEX_PRINT_FIXED(Integer, BottomFrameWidth, cdBottomFrameWidth, BottomFrameWidth, 1)
TARVEX_PRINT_FIXED(TColor, LeftFrameColor, cdLeftFrameColor, LeftFrameColor, clBlack)
TARVEX_PRINT_FIXED(TColor, TopFrameColor, cdTopFrameColor, TopFrameColor, clBlack)
TARVEX_PRINT_FIXED(TColor, RightFrameColor, cdRightFrameColor, RightFrameColor, clBlack)
TARVEX_PRINT_FIXED(TColor, BottomFrameColor, cdBottomFrameColor, BottomFrameColor, clBlack)
TARVEX_PRINT_FIXED(TPenStyle, LeftFrameStyle, cdLeftFrameStyle, LeftFrameStyle, psSolid)
TARVEX_PRINT_FIXED(TPenStyle, TopFrameStyle, cdTopFrameStyle, TopFrameStyle, psSolid)
TARVEX_PRINT_FIXED(TPenStyle, RightFrameStyle, cdRightFrameStyle, RightFrameStyle, psSolid)
TARVEX_PRINT_FIXED(TPenStyle, BottomFrameStyle, cdBottomFrameStyle, BottomFrameStyle, psSolid)
TARVEX_PRINT_SAME(TBiasDirection, BiasDirection, bdDown)
TARVEX_PRINT_SAME(Integer, BiasWidth, 1)
TARVEX_PRINT_SAME(TPenStyle, BiasStyle, psSolid)
TARVEX_PRINT_SAME(TColor, TransparentColor, clBlack)
TARVEX_PRINT_SAME(bool, Transparent, false)
TARVEX_PRINT_SAME(Word, TextLMargin, 3)
TARVEX_PRINT_SAME(Word, TextTMargin, 2)
TARVEX_PRINT_SAME(Word, TextRMargin, 4)
TARVEX_PRINT_SAME(Word, TextBMargin, 2)
TARVEX_PRINT_RESOLVER(TAlignment, GraphicHorAlign, cdGraphicHorAlign, GetGraphicHorAlign, GetGraphicHorAlignment,
                      GetGraphicHorAlignment, taCenter)
TARVEX_PRINT_RESOLVER(TVerAlignment, GraphicVerAlign, cdGraphicVerAlign, GetGraphicVerAlign, GetGraphicVerAlignment,
                      GetGraphicVerAlignment, vtaCenter)
TARVEX_PRINT_SAME(Word, GraphicLMargin, 4)
TARVEX_PRINT_SAME(Word, GraphicTMargin, 2)
TARVEX_PRINT_SAME(Word, GraphicRMargin, 4)
TARVEX_PRINT_SAME(Word, GraphicBMargin, 2)
TARVEX_PRINT_FIXED(bool, Ctl3D, cdCtl3D, Ctl3D, false)
TARVEX_PRINT_SAME(TBrushStyle, BrushStyle, bsSolid)
TARVEX_PRINT_SAME(bool, TrimZero, false)
TARVEX_PRINT_SAME(Integer, FontAngle, 0)
TARVEX_PRINT_SAME(bool, ShrinkToFit, false)
TARVEX_PRINT_SAME(bool, Printable, true)
TARVEX_PRINT_SAME(bool, PrintCurrencyLine, true)
TARVEX_PRINT_SAME(Integer, VerticalTextSpace, 3)
TARVEX_PRINT_SAME(bool, ShowCurrencyLine, true)

// The four line resolvers: the merge rule first, then the override, the cell, true.
#define TARVEX_PRINT_LINE(Side, Edge)                                                              \
    bool TRyxPrint::Cell##Side##Line(Integer ARow, Integer ACol, TPrintCellData* Data) {           \
        TARVEX_PRINT_SOURCE                                                                       \
        if (s.Cell) {                                                                             \
            TCellInfo* m = s.Cell->GetNeedDraw() ? s.Cell : g->PeekCell(s.Cell->GetMergeRow(),     \
                                                                         s.Cell->GetMergeCol());  \
            if (m && !(Edge)) return false;                                                       \
        }                                                                                         \
        if (s.Data && s.Data->TestSet(cd##Side##Line)) return s.Data->Get##Side##Line();          \
        return s.Cell ? s.Cell->Get##Side##Line() : true;                                         \
    }
TARVEX_PRINT_LINE(Left, ACol == m->GetCol())
TARVEX_PRINT_LINE(Top, ARow == m->GetRow())
TARVEX_PRINT_LINE(Right, ACol == m->GetCol() + m->GetCols() - 1)
TARVEX_PRINT_LINE(Bottom, ARow == m->GetRow() + m->GetRows() - 1)

#undef TARVEX_PRINT_LINE
#undef TARVEX_PRINT_SAME
#undef TARVEX_PRINT_FIXED
#undef TARVEX_PRINT_RESOLVER

TColor TRyxPrint::GetCellDrawColor(Integer ARow, Integer ACol, TPrintCellData* Data) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g) return clWhite;
    if (!Data) {
        Data = FTempCellData.get();
        Data->Init();
        if (g->OnGetCellData) g->OnGetCellData(g, ARow, ACol, Data);
    }
    if (Data->TestSet(cdBackColor)) return Data->GetBackColor();
    if (TCellInfo* cell = g->PeekCell(ARow, ACol)) {
        TColor c = cell->GetBackColor();
        const TRowInfo* row = g->GetRowInfo(ARow);
        if (g->OnDrawCellColor && row && row->RowType == 0) g->OnDrawCellColor(g, ARow, ACol, c);
        return c;
    }
    // An empty position answers its own print colour (the grid canvas's brush would be
    // whatever its last painting left there).
    TColor c = g->GetCellBackColor(ARow, ACol);
    const TRowInfo* row = g->GetRowInfo(ARow);
    if (g->OnDrawCellColor && row && row->RowType == 0) g->OnDrawCellColor(g, ARow, ACol, c);
    return c;
}

namespace {

// Whether the position before (ARow, ACol) is 3-D, Row or column wise.
bool Preceding3D(TCustomRyxGrid* G, TPrintCellData* Temp, Integer ARow, Integer ACol) {
    bool result = false;
    Integer r = ARow, c = ACol;
    if (TCellInfo* cell = G->PeekCell(ARow, ACol)) {
        TCellInfo* m = cell->GetNeedDraw() ? cell : G->PeekCell(cell->GetMergeRow(), cell->GetMergeCol());
        if (!m) m = cell;
        result = m->GetCtl3D();
        if (!G->OnGetCellData) return result;
        r = m->GetRow();
        c = m->GetCol();
    } else if (!G->OnGetCellData) {
        return false;
    }
    Temp->Init();
    G->OnGetCellData(G, r, c, Temp);
    if (Temp->TestSet(cdCtl3D)) result = Temp->GetCtl3D();
    return result;
}

}  // namespace

bool TRyxPrint::PrecedingCol3D(Integer ARow, Integer ACol) {
    if (!FRyxGrid || ACol <= 0) return false;
    return Preceding3D(FRyxGrid, FTempCellData.get(), ARow, ACol - 1);
}

bool TRyxPrint::PrecedingRow3D(Integer ARow, Integer ACol) {
    if (!FRyxGrid || ARow <= 0) return false;
    return Preceding3D(FRyxGrid, FTempCellData.get(), ARow - 1, ACol);
}

// --- Neighbours -----------------------------------------------------------------------------

Integer TRyxPrint::GetRowByIndex(Integer Index) const {
    const Integer cols = FRyxGrid ? FRyxGrid->GetCols() : 0;
    return Index < 0 || cols == 0 ? -1 : Index / cols;
}

Integer TRyxPrint::GetColByIndex(Integer Index) const {
    const Integer cols = FRyxGrid ? FRyxGrid->GetCols() : 0;
    return Index < 0 || cols == 0 ? -1 : Index % cols;
}

TCellInfo* TRyxPrint::GetCell(Integer Index) const {
    if (!FRyxGrid || Index < 0) return nullptr;
    const Int64 n = Int64(FRyxGrid->GetRows()) * FRyxGrid->GetCols();
    if (Index >= n) return nullptr;
    return FRyxGrid->PeekCell(GetRowByIndex(Index), GetColByIndex(Index));
}

TCellInfo* TRyxPrint::GetLeftCell(Integer ARow, Integer ACol) const {
    if (!FRyxGrid || ACol <= 0 || ErrorRowCol(ARow, ACol - 1)) return nullptr;
    return FRyxGrid->PeekCell(ARow, ACol - 1);
}

TCellInfo* TRyxPrint::GetLeftCell(TCellInfo* Cell) const {
    return Cell ? GetLeftCell(Cell->GetRow(), Cell->GetCol()) : nullptr;
}

TCellInfo* TRyxPrint::GetRightCell(Integer ARow, Integer ACol) const {
    if (!FRyxGrid || ACol + 1 >= FRyxGrid->GetCols() || ErrorRow(ARow) || ACol < 0) return nullptr;
    return FRyxGrid->PeekCell(ARow, ACol + 1);
}

TCellInfo* TRyxPrint::GetRightCell(TCellInfo* Cell) const {
    if (!Cell || !FRyxGrid) return nullptr;
    const Integer c = Cell->GetCol() + Cell->GetCols();
    if (c >= FRyxGrid->GetCols() || ErrorRow(Cell->GetRow())) return nullptr;
    return FRyxGrid->PeekCell(Cell->GetRow(), c);
}

TCellInfo* TRyxPrint::GetTopCell(Integer ARow, Integer ACol) const {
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
    const Integer r = Cell->GetRow() + Cell->GetRows();
    if (ErrorRowCol(r, Cell->GetCol())) return nullptr;
    return FRyxGrid->PeekCell(r, Cell->GetCol());
}

namespace {

Integer IndexOf(const TCustomRyxGrid* G, Integer ARow, Integer ACol) {
    if (!G || ARow < 0 || ACol < 0 || ARow >= G->GetRows() || ACol >= G->GetCols()) return -1;
    return ARow * G->GetCols() + ACol;
}

}  // namespace

Integer TRyxPrint::LeftCellIndex(Integer ARow, Integer ACol) const { return IndexOf(FRyxGrid, ARow, ACol - 1); }
Integer TRyxPrint::RightCellIndex(Integer ARow, Integer ACol) const { return IndexOf(FRyxGrid, ARow, ACol + 1); }
Integer TRyxPrint::TopCellIndex(Integer ARow, Integer ACol) const { return IndexOf(FRyxGrid, ARow - 1, ACol); }
Integer TRyxPrint::BottomCellIndex(Integer ARow, Integer ACol) const { return IndexOf(FRyxGrid, ARow + 1, ACol); }

bool TRyxPrint::ErrorRow(Integer ARow) const {
    return !FRyxGrid || FRyxGrid->GetRows() <= 0 || FRyxGrid->GetCols() <= 0 || ARow < 0 || ARow >= FRyxGrid->GetRows();
}

bool TRyxPrint::ErrorCol(Integer ACol) const {
    return !FRyxGrid || FRyxGrid->GetRows() <= 0 || FRyxGrid->GetCols() <= 0 || ACol < 0 || ACol >= FRyxGrid->GetCols();
}

}  // namespace tarvex
