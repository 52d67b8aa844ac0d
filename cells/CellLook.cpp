// Resolving a cell's look in one pass: the record or the column once per attribute, then the
// overrides the handler assigned.
#include "CellLook.h"

#include "CellData.h"
#include "CellInfo.h"
#include "../columns/RyxColumn.h"
#include "../grid/RyxGrid.h"

namespace tarvex {

namespace {

// Copies every attribute the handler assigned over the resolved value.
void ApplyOverrides(TCellLook& L, const TCellData& D) {
    // An override record with nothing assigned leaves the look as resolved. BackOver, HorzOver,
    // VertOver and SpaceOver are then still false from the reset at the start of Resolve, so the
    // Resolved accessors return the plain values.
    if (!D.AnySet()) return;
    // The set bit decides, not the value, so an assigned zero or false still replaces what was
    // resolved. The getter runs before the test, as its result is passed by value, and that result
    // is dropped when the bit is clear.
    auto pick = [&D](TCellDataAttr A, auto& Field, auto Value) {
        if (D.TestSet(A)) Field = Value;
    };
    // BackColor itself is left alone, because it stands for the colour before OnDrawCellColor. The
    // override is held beside it so that it can still win after the event; ResolvedBackColor
    // chooses between the two.
    L.BackOver = D.TestSet(cdBackColor);
    // Copied without a test, so the value counts only while BackOver is true.
    L.OverBackColor = D.GetBackColor();
    pick(cdBiasColor, L.BiasColor, D.GetBiasColor());
    pick(cdBrushStyle, L.BrushStyle, D.GetBrushStyle());
    pick(cdBiasDirection, L.BiasDirection, D.GetBiasDirection());
    pick(cdBiasStyle, L.BiasStyle, D.GetBiasStyle());
    pick(cdBiasWidth, L.BiasWidth, D.GetBiasWidth());
    // Sides are indexed left 0, top 1, right 2, bottom 3, here and in the frame arrays. An
    // assigned top or bottom line also replaces the one Resolve took from the cell object, since
    // the overrides run last.
    pick(cdLeftLine, L.Lines[0], D.GetLeftLine());
    pick(cdTopLine, L.Lines[1], D.GetTopLine());
    pick(cdRightLine, L.Lines[2], D.GetRightLine());
    pick(cdBottomLine, L.Lines[3], D.GetBottomLine());
    pick(cdLeftFrame, L.Frames[0], D.GetLeftFrame());
    pick(cdTopFrame, L.Frames[1], D.GetTopFrame());
    pick(cdRightFrame, L.Frames[2], D.GetRightFrame());
    pick(cdBottomFrame, L.Frames[3], D.GetBottomFrame());
    // A frame's presence, width, colour and style are separate attributes. Assigning just a width
    // or a colour does not switch on a frame whose Frames entry is false.
    pick(cdLeftFrameWidth, L.FrameWidths[0], D.GetLeftFrameWidth());
    pick(cdTopFrameWidth, L.FrameWidths[1], D.GetTopFrameWidth());
    pick(cdRightFrameWidth, L.FrameWidths[2], D.GetRightFrameWidth());
    pick(cdBottomFrameWidth, L.FrameWidths[3], D.GetBottomFrameWidth());
    pick(cdLeftFrameColor, L.FrameColors[0], D.GetLeftFrameColor());
    pick(cdTopFrameColor, L.FrameColors[1], D.GetTopFrameColor());
    pick(cdRightFrameColor, L.FrameColors[2], D.GetRightFrameColor());
    pick(cdBottomFrameColor, L.FrameColors[3], D.GetBottomFrameColor());
    pick(cdLeftFrameStyle, L.FrameStyles[0], D.GetLeftFrameStyle());
    pick(cdTopFrameStyle, L.FrameStyles[1], D.GetTopFrameStyle());
    pick(cdRightFrameStyle, L.FrameStyles[2], D.GetRightFrameStyle());
    pick(cdBottomFrameStyle, L.FrameStyles[3], D.GetBottomFrameStyle());
    pick(cdPrintable, L.Printable, D.GetPrintable());
    pick(cdPrintCurrencyLine, L.PrintCurrencyLine, D.GetPrintCurrencyLine());
    pick(cdCtl3D, L.Ctl3D, D.GetCtl3D());
    // The look stores whether there is a hint, not its text, so this cannot go through pick. An
    // assigned empty hint turns HasHint off even if the record or column has one.
    if (D.TestSet(cdHint)) L.HasHint = !D.GetHint().empty();
    pick(cdTextLMargin, L.TextMargins[0], D.GetTextLMargin());
    pick(cdTextTMargin, L.TextMargins[1], D.GetTextTMargin());
    pick(cdTextRMargin, L.TextMargins[2], D.GetTextRMargin());
    pick(cdTextBMargin, L.TextMargins[3], D.GetTextBMargin());
    // The two alignments and the vertical text spacing follow the same scheme as the back colour:
    // the resolved values stay as they were before OnGetAlignment, and these flags let the
    // override win after it.
    L.HorzOver = D.TestSet(cdHorAlignment);
    L.VertOver = D.TestSet(cdVerAlignment);
    L.SpaceOver = D.TestSet(cdVerticalTextSpace);
    L.OverAlignment = D.GetHorAlignment();
    L.OverVerAlignment = D.GetVerAlignment();
    L.OverVerticalTextSpace = D.GetVerticalTextSpace();
    pick(cdShrinkToFit, L.ShrinkToFit, D.GetShrinkToFit());
    pick(cdVerticalText, L.VerticalText, D.GetVerticalText());
    pick(cdWordWrap, L.WordWrap, D.GetWordWrap());
    // ValueType has no override here, so this switch affects CurrencyLines just for a vtCurrency
    // cell; a vtChineseCurrency cell is ruled either way.
    pick(cdShowCurrencyLine, L.ShowCurrencyLine, D.GetShowCurrencyLine());
    pick(cdThousandSeparators, L.ThousandSeparators, D.GetThousandSeparators());
    pick(cdTrimZero, L.TrimZero, D.GetTrimZero());
    pick(cdFontAngle, L.FontAngle, D.GetFontAngle());
    pick(cdDigits, L.Digits, D.GetDigits());
    TPictureLook& p = L.Picture;
    // Margins are picked one at a time. With 4, 2, 4, 2 resolved and a left margin of 10 assigned,
    // the picture gets 10, 2, 4, 2.
    pick(cdGraphicLMargin, p.LMargin, D.GetGraphicLMargin());
    pick(cdGraphicTMargin, p.TMargin, D.GetGraphicTMargin());
    pick(cdGraphicRMargin, p.RMargin, D.GetGraphicRMargin());
    pick(cdGraphicBMargin, p.BMargin, D.GetGraphicBMargin());
    pick(cdGraphicHorAlign, p.HorAlign, D.GetGraphicHorAlign());
    pick(cdGraphicVerAlign, p.VerAlign, D.GetGraphicVerAlign());
    pick(cdStretch, p.Stretch, D.GetStretch());
    pick(cdStretchFine, p.StretchFine, D.GetStretchFine());
    pick(cdTileGraphic, p.Tile, D.GetTileGraphic());
    pick(cdTransparent, p.Transparent, D.GetTransparent());
    pick(cdTransparentColor, p.TransparentColor, D.GetTransparentColor());
}

}  // namespace

// Grid must not be null, while ACell and AData may be. The reset comes first so that a reused look
// carries nothing over from its previous position, in particular no override flags. The look keeps
// plain pointers to the cell, the column, the font and the override record and owns none of them,
// so they must outlive its use.
void TCellLook::Resolve(TCustomRyxGrid* Grid, TCellInfo* ACell, Integer ARow, Integer ACol, const TCellData* AData) {
    *this = TCellLook();
    Cell = ACell;
    Row = ARow;
    Col = ACol;
    Data = AData;
    // The column can be null; without a record either, the attributes keep the defaults declared
    // in the structure, such as ctEdit and two digits.
    Column = Grid->Columns(ACol);
    // Null both for a position without a cell object and for a cell that has no attribute record;
    // both then resolve from the column.
    const TCellRec* rec = Cell ? Cell->GetData() : nullptr;
    const TRyxColumn* c = Column;
    // The font is chosen by the cell object, not by the record, so a cell without a record still
    // supplies its own choice.
    Font = Cell ? Cell->ShownFont() : Grid->GetFont();
    if (rec) {
        // A record supplies its whole set of attributes and the column is not consulted for single
        // fields. An attribute added to the look must therefore be read in this branch and in the
        // column branch, or it keeps its default in one of them.
        const TCellRec& r = *rec;
        CellType = static_cast<TCellType>(r.Get(cbCellType));
        ValueType = static_cast<TValueType>(r.Get(cbValueType));
        BackColor = r.FBackColor;
        BiasColor = r.FBiasColor;
        BrushStyle = static_cast<TBrushStyle>(r.Get(cbBrushStyle));
        BiasDirection = static_cast<TBiasDirection>(r.Get(cbBiasDirection));
        BiasStyle = static_cast<TPenStyle>(r.Get(cbBiasStyle));
        BiasWidth = static_cast<Integer>(r.Get(cbBiasWidth));
        // Only left and right come from the record; entries 1 and 3 are filled from the cell
        // object further down.
        Lines[0] = r.GetBool(cbLeftLine);
        Lines[2] = r.GetBool(cbRightLine);
        Frames[0] = r.GetBool(cbLeftFrame);
        Frames[1] = r.GetBool(cbTopFrame);
        Frames[2] = r.GetBool(cbRightFrame);
        Frames[3] = r.GetBool(cbBottomFrame);
        FrameWidths[0] = static_cast<Integer>(r.Get(cbLeftFrameWidth));
        FrameWidths[1] = static_cast<Integer>(r.Get(cbTopFrameWidth));
        FrameWidths[2] = static_cast<Integer>(r.Get(cbRightFrameWidth));
        FrameWidths[3] = static_cast<Integer>(r.Get(cbBottomFrameWidth));
        FrameColors[0] = r.FLeftFrameColor;
        FrameColors[1] = r.FTopFrameColor;
        FrameColors[2] = r.FRightFrameColor;
        FrameColors[3] = r.FBottomFrameColor;
        FrameStyles[0] = static_cast<TPenStyle>(r.Get(cbLeftFrameStyle));
        FrameStyles[1] = static_cast<TPenStyle>(r.Get(cbTopFrameStyle));
        FrameStyles[2] = static_cast<TPenStyle>(r.Get(cbRightFrameStyle));
        FrameStyles[3] = static_cast<TPenStyle>(r.Get(cbBottomFrameStyle));
        Printable = r.GetBool(cbPrintable);
        PrintCurrencyLine = r.GetBool(cbPrintCurrencyLine);
        Ctl3D = r.GetBool(cbCtl3D);
        HasHint = !r.Text(&TCellTexts::Hint).empty();
        // Two margins share one packed field: the low part of tmData1 is left and the high part
        // top, then tmData2 holds right and bottom the same way. The order must match TextMargins.
        TextMargins[0] = TCellRec::Lo(r.tmData1);
        TextMargins[1] = TCellRec::Hi(r.tmData1);
        TextMargins[2] = TCellRec::Lo(r.tmData2);
        TextMargins[3] = TCellRec::Hi(r.tmData2);
        Alignment = static_cast<TAlignment>(r.Get(cbHorAlignment));
        VerAlignment = static_cast<TVerAlignment>(r.Get(cbVerAlignment));
        VerticalTextSpace = r.FVerticalTextSpace;
        ShrinkToFit = r.GetBool(cbShrinkToFit);
        VerticalText = r.GetBool(cbVerticalText);
        WordWrap = r.GetBool(cbWordWrap);
        AutoHeight = r.GetBool(cbAutoHeight);
        ShowCurrencyLine = r.GetBool(cbShowCurrencyLine);
        ThousandSeparators = r.GetBool(cbThousandSeparators);
        TrimZero = r.GetBool(cbTrimZero);
        FontAngle = r.FFontAngle;
        Digits = static_cast<Integer>(r.Get(cbDigits));
        PasswordChar = static_cast<AnsiChar>(r.Get(cbPasswordChar));
        // Packed like the text margins: left and top in gmData1, right and bottom in gmData2.
        Picture.LMargin = TCellRec::Lo(r.gmData1);
        Picture.TMargin = TCellRec::Hi(r.gmData1);
        Picture.RMargin = TCellRec::Lo(r.gmData2);
        Picture.BMargin = TCellRec::Hi(r.gmData2);
        Picture.HorAlign = static_cast<TAlignment>(r.Get(cbGraphicHorAlign));
        Picture.VerAlign = static_cast<TVerAlignment>(r.Get(cbGraphicVerAlign));
        Picture.Stretch = r.GetBool(cbStretch);
        Picture.StretchFine = r.GetBool(cbStretchFine);
        Picture.Tile = r.GetBool(cbTileGraphic);
        Picture.Transparent = r.GetBool(cbTransparent);
        Picture.TransparentColor = r.FTransparentColor;
    } else if (c) {
        // The type is asked of the grid by position rather than of the column, so it can depend on
        // the row as well. Frames and Ctl3D are not set in this branch: without a record there are
        // no frames, and their widths stay 1.
        CellType = Grid->GetDefaultCellType(ARow, ACol);
        ValueType = c->GetValueType();
        BackColor = c->GetBackColor();
        BiasColor = c->GetBiasColor();
        BrushStyle = c->GetBrushStyle();
        BiasDirection = c->GetBiasDirection();
        BiasStyle = c->GetBiasStyle();
        BiasWidth = c->GetBiasWidth();
        HasHint = !c->GetHint().empty();
        TextMargins[0] = c->GetTextLMargin();
        TextMargins[1] = c->GetTextTMargin();
        TextMargins[2] = c->GetTextRMargin();
        TextMargins[3] = c->GetTextBMargin();
        // Like the cell type, the horizontal alignment is the grid's default for this position,
        // while the vertical one comes straight from the column.
        Alignment = Grid->GetDefaultAlignment(ARow, ACol);
        VerAlignment = c->GetVerAlignment();
        VerticalTextSpace = c->GetVerticalTextSpace();
        ShrinkToFit = c->GetShrinkToFit();
        VerticalText = c->GetVerticalText();
        WordWrap = c->GetWordWrap();
        AutoHeight = c->GetAutoHeight();
        ShowCurrencyLine = c->GetShowCurrencyLine();
        ThousandSeparators = c->GetThousandSeparators();
        TrimZero = c->GetTrimZero();
        FontAngle = c->GetFontAngle();
        Digits = c->GetDigits();
        PasswordChar = c->GetPasswordChar();
        Printable = c->GetPrintable();
        PrintCurrencyLine = c->GetPrintCurrencyLine();
        Picture.LMargin = c->GetGraphicLMargin();
        Picture.TMargin = c->GetGraphicTMargin();
        Picture.RMargin = c->GetGraphicRMargin();
        Picture.BMargin = c->GetGraphicBMargin();
        Picture.HorAlign = c->GetGraphicHorAlignment();
        Picture.VerAlign = c->GetGraphicVerAlignment();
        Picture.Stretch = c->GetStretch();
        Picture.StretchFine = c->GetStretchFine();
        Picture.Tile = c->GetTileGraphic();
        Picture.Transparent = c->GetTransparent();
        Picture.TransparentColor = c->GetTransparentColor();
    }
    // The top and bottom lines of a cell object follow the group rows.
    if (Cell) {
        // This runs after both branches, so a cell without a record gets its top and bottom lines
        // here too, while its left and right lines keep the default true. Without a cell object
        // all four stay true and IsNumber stays false.
        Lines[1] = Cell->GetTopLine();
        Lines[3] = Cell->GetBottomLine();
        IsNumber = Cell->GetIsNumber();
    }
    // Must stay last: run earlier, the assigned lines and other attributes would be overwritten by
    // the values read above.
    if (Data) ApplyOverrides(*this, *Data);
}

}  // namespace tarvex
