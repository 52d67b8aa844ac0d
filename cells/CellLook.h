// The look of one cell position as painting, measuring, display text and printing read it:
// every attribute resolved once, the override record of OnGetCellData first, then the cell's
// attribute record, then its column, then the grid. A slot without a cell object resolves
// from its column and the grid alone.
#pragma once

#include "CellTypes.h"
#include "ValueTypes.h"
#include "../platform/vcl/Controls.h"

namespace tarvex {

class TCellData;
class TCellInfo;
class TCustomRyxGrid;
class TFont;
class TRyxColumn;

// The attributes a picture is placed by.
struct TPictureLook {
    Word LMargin = 4, TMargin = 2, RMargin = 4, BMargin = 2;
    TAlignment HorAlign = taCenter;
    TVerAlignment VerAlign = vtaCenter;
    bool Stretch = false, StretchFine = false, Tile = false, Transparent = false;
    TColor TransparentColor = 0;
};

struct TCellLook {
    // Resolves the look of (ARow, ACol); Cell is the position's cell object or nil, Data the
    // override record the handler filled (nil: none).
    void Resolve(TCustomRyxGrid* Grid, TCellInfo* Cell, Integer ARow, Integer ACol, const TCellData* Data);

    // A ledger cell draws its digits in ruled columns instead of its text.
    bool CurrencyLines() const { return (ValueType == vtCurrency && ShowCurrencyLine) || ValueType == vtChineseCurrency; }
    // The attributes an override keeps apart, as they stand before the events.
    TColor ResolvedBackColor() const { return BackOver ? OverBackColor : BackColor; }
    TAlignment ResolvedAlignment() const { return HorzOver ? OverAlignment : Alignment; }
    TVerAlignment ResolvedVerAlignment() const { return VertOver ? OverVerAlignment : VerAlignment; }
    Integer ResolvedVerticalTextSpace() const { return SpaceOver ? OverVerticalTextSpace : VerticalTextSpace; }

    TCellInfo* Cell = nullptr;
    TRyxColumn* Column = nullptr;
    const TCellData* Data = nullptr;
    Integer Row = -1, Col = -1;
    // The cell's own font or the grid's; the override font attributes are applied to the
    // canvas font that takes it.
    TFont* Font = nullptr;
    TCellType CellType = ctEdit;
    TValueType ValueType = vtString;
    // The back colour before OnDrawCellColor; an override (BackOver) wins over the event.
    TColor BackColor = 0;
    bool BackOver = false;
    TColor OverBackColor = 0;
    TColor BiasColor = 0;
    TBrushStyle BrushStyle = bsSolid;
    TBiasDirection BiasDirection = bdDown;
    TPenStyle BiasStyle = psSolid;
    Integer BiasWidth = 1;
    // Left, top, right, bottom. Lines follow grouping; a slot's lines are drawn from its
    // column and the group rows instead.
    bool Lines[4] = {true, true, true, true};
    bool Frames[4] = {false, false, false, false};
    Integer FrameWidths[4] = {1, 1, 1, 1};
    TColor FrameColors[4] = {0, 0, 0, 0};
    TPenStyle FrameStyles[4] = {psSolid, psSolid, psSolid, psSolid};
    bool Ctl3D = false;
    bool HasHint = false;
    Word TextMargins[4] = {3, 2, 4, 2};
    // The alignments before OnGetAlignment. An override of each (HorzOver, VertOver,
    // SpaceOver) wins over the event, so it is kept apart and applied after it.
    TAlignment Alignment = taLeftJustify;
    TVerAlignment VerAlignment = vtaCenter;
    Integer VerticalTextSpace = 3;
    bool HorzOver = false, VertOver = false, SpaceOver = false;
    TAlignment OverAlignment = taLeftJustify;
    TVerAlignment OverVerAlignment = vtaCenter;
    Integer OverVerticalTextSpace = 0;
    bool ShrinkToFit = false, VerticalText = false, WordWrap = false, AutoHeight = false;
    bool ShowCurrencyLine = true, ThousandSeparators = true, TrimZero = false, IsNumber = false;
    Integer FontAngle = 0, Digits = 2;
    AnsiChar PasswordChar = 0;
    // Whether printing draws the cell, and a ledger cell's digit lines.
    bool Printable = true, PrintCurrencyLine = true;
    TPictureLook Picture;
};

}  // namespace tarvex
