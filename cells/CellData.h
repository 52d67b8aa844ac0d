// The per-cell override record: a handler of the grid's OnGetCellData assigns the
// attributes it wants to change for one cell, and every consumer (painting, measuring,
// printing, export, the border lookups) takes an assigned attribute from here before the
// cell's own value. An assignment lasts until the consumer's next Init.
#pragma once

#include <memory>

#include "CellTypes.h"
#include "../platform/vcl/Controls.h"

namespace tarvex {

// Attribute numbers, as consumers test them with TestSet.
enum TCellDataAttr : uint8_t {
    // Numbers run from 0 in declaration order and double as bit positions in the marks: this row
    // is 0 to 5. An entry inserted in the middle renumbers all that follow and can push one across
    // the 64 boundary, which changes what InitData and InitData2 clear.
    cdHorAlignment, cdVerAlignment, cdBackColor, cdFontSize, cdFontBold, cdFontItalic,
    cdFontStrikethrough, cdFontUnderline, cdFontCharset, cdFontName, cdWordWrap, cdBiasColor,
    // The lines are numbered top, left, right, bottom (12 to 15), while the frames below run left,
    // top, right, bottom (18 to 21). Code that goes from a side to an attribute therefore needs a
    // table, as OverrideBit in CellFrames.cpp, and not an offset from the first one.
    cdTopLine, cdLeftLine, cdRightLine, cdBottomLine, cdDigits, cdThousandSeparators,
    cdLeftFrame, cdTopFrame, cdRightFrame, cdBottomFrame, cdTileGraphic, cdStretch,
    cdStretchFine, cdVerticalText, cdLeftFrameWidth, cdTopFrameWidth, cdRightFrameWidth,
    cdBottomFrameWidth, cdLeftFrameColor, cdTopFrameColor, cdRightFrameColor,
    cdBottomFrameColor, cdLeftFrameStyle, cdTopFrameStyle, cdRightFrameStyle,
    cdBottomFrameStyle, cdBiasDirection, cdBiasWidth, cdBiasStyle, cdTransparentColor,
    cdTransparent, cdTextLMargin, cdTextTMargin, cdTextRMargin, cdTextBMargin,
    cdGraphicHorAlign, cdGraphicVerAlign, cdGraphicLMargin, cdGraphicTMargin,
    cdGraphicRMargin, cdGraphicBMargin, cdCtl3D, cdCursor, cdHint, cdBrushStyle, cdTrimZero,
    cdFontColor, cdFontAngle, cdShrinkToFit, cdPrintable, cdPrintCurrencyLine,
    // The word boundary falls inside this row: cdVerticalTextSpace is 63, the last bit of FData,
    // while cdShowCurrencyLine is 64 and cdDropDownCount 65, bits 0 and 1 of FData2.
    cdVerticalTextSpace, cdShowCurrencyLine, cdDropDownCount
};
// One more than the last attribute number, 65. It is a separate literal, so a new enumerator has
// to be matched here by hand.
constexpr int CellDataAttrCount = 66;

// A property's reader answers the field whatever its mark says; its writer marks the
// attribute assigned first and stores without comparing.
#define TARVEX_CELLDATA_PROPERTY(Type, Name, Field, Attr) \
    Type Get##Name() const { return Field; }             \
    void Set##Name(Type Value) {                           \
        Mark(Attr);                                        \
        Field = Value;                                     \
    }

// Holds a value and a mark for each attribute. The value alone says nothing about an override,
// since it may be a default or a leftover from an earlier cell; a consumer asks TestSet first and
// reads the getter when that answers true. The border lookups reuse one record this way: Init,
// then the handler, then TestSet. A record handed in by their caller is read as it stands, without
// another Init or event.
class TCellData : public TObject {
public:
    // A new record has no marks and no adapter, and its values come from the member initialisers
    // below.
    TCellData();
    ~TCellData() override;
    // A copy would share the adapter, which was attached to the address of the source record.
    // Deleting the copy operations also leaves the class without implicit moves, so a record keeps
    // its address for life.
    TCellData(const TCellData&) = delete;
    TCellData& operator=(const TCellData&) = delete;

    // Clears every assignment mark; the values stay.
    void Init() {
        // Both words have to go: a mark left over from the previous cell would make its value win
        // over the next cell's own attribute.
        FData = 0;
        FData2 = 0;
    }
    // The marks of attributes 0 to 63 only, or of 64 and up only.
    void InitData() { FData = 0; }
    // With today's numbering this forgets cdShowCurrencyLine and cdDropDownCount and leaves the
    // other marks alone.
    void InitData2() { FData2 = 0; }
    // Selects the word by range and then the bit within it: cdFontName is 9 and reads bit 9 of
    // FData, cdDropDownCount is 65 and reads bit 65 - 64 = 1 of FData2.
    bool TestSet(Byte Bit) const {
        // The range test comes before the shift because shifting a 64-bit value by 64 or more is
        // undefined.
        if (Bit < 64) return (FData >> Bit) & 1u;
        if (Bit < 128) return (FData2 >> (Bit - 64)) & 1u;
        // Numbers from 128 up have no bit in either word and count as not assigned.
        return false;
    }
    // Whether the handler assigned anything at all.
    bool AnySet() const { return FData != 0 || FData2 != 0; }

    // Detach on the old adapter, then Attach on the new one with this record.
    void SetCellDataAdapter(std::shared_ptr<ICellDataAdapter> Value);

    // Assigning a value equal to the stored one still marks the attribute, so SetTopLine(true) on
    // a new record is a real override although FTopLine is true already. A new attribute needs an
    // enumerator, a field and a line here that pairs the two; a wrong pairing compiles when the
    // types agree, and consumers would then test one attribute and read another.
    TARVEX_CELLDATA_PROPERTY(TAlignment, HorAlignment, FAlignment, cdHorAlignment)
    TARVEX_CELLDATA_PROPERTY(TVerAlignment, VerAlignment, FVerAlignment, cdVerAlignment)
    TARVEX_CELLDATA_PROPERTY(TColor, BackColor, FBackColor, cdBackColor)
    TARVEX_CELLDATA_PROPERTY(Integer, FontSize, FFontSize, cdFontSize)
    TARVEX_CELLDATA_PROPERTY(bool, FontBold, FFontBold, cdFontBold)
    TARVEX_CELLDATA_PROPERTY(bool, FontItalic, FFontItalic, cdFontItalic)
    TARVEX_CELLDATA_PROPERTY(bool, FontStrikethrough, FFontStrikethrough, cdFontStrikethrough)
    TARVEX_CELLDATA_PROPERTY(bool, FontUnderline, FFontUnderline, cdFontUnderline)
    TARVEX_CELLDATA_PROPERTY(TFontCharset, FontCharset, FFontCharset, cdFontCharset)
    TARVEX_CELLDATA_PROPERTY(AnsiString, FontName, FFontName, cdFontName)
    TARVEX_CELLDATA_PROPERTY(bool, WordWrap, FWordWrap, cdWordWrap)
    TARVEX_CELLDATA_PROPERTY(TColor, BiasColor, FBiasColor, cdBiasColor)
    TARVEX_CELLDATA_PROPERTY(bool, TopLine, FTopLine, cdTopLine)
    TARVEX_CELLDATA_PROPERTY(bool, LeftLine, FLeftLine, cdLeftLine)
    TARVEX_CELLDATA_PROPERTY(bool, RightLine, FRightLine, cdRightLine)
    TARVEX_CELLDATA_PROPERTY(bool, BottomLine, FBottomLine, cdBottomLine)
    TARVEX_CELLDATA_PROPERTY(Integer, Digits, FDigits, cdDigits)
    TARVEX_CELLDATA_PROPERTY(bool, ThousandSeparators, FThousandSeparators, cdThousandSeparators)
    TARVEX_CELLDATA_PROPERTY(bool, LeftFrame, FLeftFrame, cdLeftFrame)
    TARVEX_CELLDATA_PROPERTY(bool, TopFrame, FTopFrame, cdTopFrame)
    TARVEX_CELLDATA_PROPERTY(bool, RightFrame, FRightFrame, cdRightFrame)
    TARVEX_CELLDATA_PROPERTY(bool, BottomFrame, FBottomFrame, cdBottomFrame)
    TARVEX_CELLDATA_PROPERTY(bool, TileGraphic, FTileGraphic, cdTileGraphic)
    TARVEX_CELLDATA_PROPERTY(bool, Stretch, FStretch, cdStretch)
    TARVEX_CELLDATA_PROPERTY(bool, StretchFine, FStretchFine, cdStretchFine)
    TARVEX_CELLDATA_PROPERTY(bool, VerticalText, FVerticalText, cdVerticalText)
    TARVEX_CELLDATA_PROPERTY(Integer, LeftFrameWidth, FLeftFrameWidth, cdLeftFrameWidth)
    TARVEX_CELLDATA_PROPERTY(Integer, TopFrameWidth, FTopFrameWidth, cdTopFrameWidth)
    TARVEX_CELLDATA_PROPERTY(Integer, RightFrameWidth, FRightFrameWidth, cdRightFrameWidth)
    TARVEX_CELLDATA_PROPERTY(Integer, BottomFrameWidth, FBottomFrameWidth, cdBottomFrameWidth)
    TARVEX_CELLDATA_PROPERTY(TColor, LeftFrameColor, FLeftFrameColor, cdLeftFrameColor)
    TARVEX_CELLDATA_PROPERTY(TColor, TopFrameColor, FTopFrameColor, cdTopFrameColor)
    TARVEX_CELLDATA_PROPERTY(TColor, RightFrameColor, FRightFrameColor, cdRightFrameColor)
    TARVEX_CELLDATA_PROPERTY(TColor, BottomFrameColor, FBottomFrameColor, cdBottomFrameColor)
    TARVEX_CELLDATA_PROPERTY(TPenStyle, LeftFrameStyle, FLeftFrameStyle, cdLeftFrameStyle)
    TARVEX_CELLDATA_PROPERTY(TPenStyle, TopFrameStyle, FTopFrameStyle, cdTopFrameStyle)
    TARVEX_CELLDATA_PROPERTY(TPenStyle, RightFrameStyle, FRightFrameStyle, cdRightFrameStyle)
    TARVEX_CELLDATA_PROPERTY(TPenStyle, BottomFrameStyle, FBottomFrameStyle, cdBottomFrameStyle)
    TARVEX_CELLDATA_PROPERTY(TBiasDirection, BiasDirection, FBiasDirection, cdBiasDirection)
    TARVEX_CELLDATA_PROPERTY(Integer, BiasWidth, FBiasWidth, cdBiasWidth)
    TARVEX_CELLDATA_PROPERTY(TPenStyle, BiasStyle, FBiasStyle, cdBiasStyle)
    TARVEX_CELLDATA_PROPERTY(TColor, TransparentColor, FTransparentColor, cdTransparentColor)
    TARVEX_CELLDATA_PROPERTY(bool, Transparent, FTransparent, cdTransparent)
    TARVEX_CELLDATA_PROPERTY(Word, TextLMargin, FTextLMargin, cdTextLMargin)
    TARVEX_CELLDATA_PROPERTY(Word, TextTMargin, FTextTMargin, cdTextTMargin)
    TARVEX_CELLDATA_PROPERTY(Word, TextRMargin, FTextRMargin, cdTextRMargin)
    TARVEX_CELLDATA_PROPERTY(Word, TextBMargin, FTextBMargin, cdTextBMargin)
    TARVEX_CELLDATA_PROPERTY(TAlignment, GraphicHorAlign, FGraphicHorAlignment, cdGraphicHorAlign)
    TARVEX_CELLDATA_PROPERTY(TVerAlignment, GraphicVerAlign, FGraphicVerAlignment, cdGraphicVerAlign)
    TARVEX_CELLDATA_PROPERTY(Word, GraphicLMargin, FGraphicLMargin, cdGraphicLMargin)
    TARVEX_CELLDATA_PROPERTY(Word, GraphicTMargin, FGraphicTMargin, cdGraphicTMargin)
    TARVEX_CELLDATA_PROPERTY(Word, GraphicRMargin, FGraphicRMargin, cdGraphicRMargin)
    TARVEX_CELLDATA_PROPERTY(Word, GraphicBMargin, FGraphicBMargin, cdGraphicBMargin)
    TARVEX_CELLDATA_PROPERTY(bool, Ctl3D, FCtl3D, cdCtl3D)
    TARVEX_CELLDATA_PROPERTY(TCursor, Cursor, FCursor, cdCursor)
    TARVEX_CELLDATA_PROPERTY(WideString, Hint, FHint, cdHint)
    TARVEX_CELLDATA_PROPERTY(TBrushStyle, BrushStyle, FBrushStyle, cdBrushStyle)
    TARVEX_CELLDATA_PROPERTY(bool, TrimZero, FTrimZero, cdTrimZero)
    TARVEX_CELLDATA_PROPERTY(TColor, FontColor, FFontColor, cdFontColor)
    TARVEX_CELLDATA_PROPERTY(Integer, FontAngle, FFontAngle, cdFontAngle)
    TARVEX_CELLDATA_PROPERTY(bool, ShrinkToFit, FShrinkToFit, cdShrinkToFit)
    TARVEX_CELLDATA_PROPERTY(bool, Printable, FPrintable, cdPrintable)
    TARVEX_CELLDATA_PROPERTY(bool, PrintCurrencyLine, FPrintCurrencyLine, cdPrintCurrencyLine)
    TARVEX_CELLDATA_PROPERTY(Integer, VerticalTextSpace, FVerticalTextSpace, cdVerticalTextSpace)
    TARVEX_CELLDATA_PROPERTY(bool, ShowCurrencyLine, FShowCurrencyLine, cdShowCurrencyLine)
    TARVEX_CELLDATA_PROPERTY(Integer, DropDownCount, FDropDownCount, cdDropDownCount)

protected:
    // Sets the bit that TestSet reads, with the same split at 64. Unlike TestSet it has no upper
    // check, so Bit must be below 128; the setters pass enumerators, which end at 65.
    void Mark(Byte Bit) {
        // The one is widened before the shift, since a plain int could not reach the upper bits of
        // the word.
        if (Bit < 64) FData |= uint64_t(1) << Bit;
        else FData2 |= uint64_t(1) << (Bit - 64);
    }

private:
    // InitData clears this word alone, so marks in FData2 survive it.
    uint64_t FData = 0;    // marks of attributes 0..63
    uint64_t FData2 = 0;   // marks of attributes 64 and 65
    // The four lines start true and the four frames false, the same answers the border lookups
    // give for a position without a cell.
    bool FFontBold = false, FThousandSeparators = false, FCtl3D = false, FRightLine = true,
         FTopFrame = false, FRightFrame = false, FFontItalic = false, FBottomLine = true,
         FLeftLine = true, FTopLine = true, FFontUnderline = false, FTrimZero = false,
         FLeftFrame = false, FVerticalText = false, FFontStrikethrough = false,
         FBottomFrame = false, FTileGraphic = false, FTransparent = false, FWordWrap = false,
         FStretch = false, FStretchFine = false;
    // Frame widths start at 1, again what the border lookups use where there is no cell. A width
    // carries weight at a junction when both the line and the frame of that side are on.
    Integer FRightFrameWidth = 1, FDigits = 2, FTopFrameWidth = 1, FBottomFrameWidth = 1,
            FBiasWidth = 1, FFontSize = 8, FLeftFrameWidth = 1;
    AnsiString FFontName = "MS Sans Serif";
    // Text starts at the left and a graphic in the centre; the fields are named FAlignment and
    // FGraphicHorAlignment, the properties HorAlignment and GraphicHorAlign.
    TAlignment FGraphicHorAlignment = taCenter, FAlignment = taLeftJustify;
    TBiasDirection FBiasDirection = bdDown;
    TBrushStyle FBrushStyle = bsSolid;
    // The background starts white, with all three colour bytes full, and the other colours here
    // start at 0, black.
    TColor FBiasColor = 0, FRightFrameColor = 0, FLeftFrameColor = 0, FBottomFrameColor = 0,
           FBackColor = 0xFFFFFF, FTransparentColor = 0, FTopFrameColor = 0;
    TCursor FCursor = crDefault;
    TFontCharset FFontCharset = 1;
    TPenStyle FTopFrameStyle = psSolid, FBiasStyle = psSolid, FBottomFrameStyle = psSolid,
              FRightFrameStyle = psSolid, FLeftFrameStyle = psSolid;
    TVerAlignment FGraphicVerAlignment = vtaCenter, FVerAlignment = vtaCenter;
    WideString FHint;
    // Word is unsigned, so a negative margin does not survive assignment: -1 would be stored as
    // 65535.
    Word FGraphicBMargin = 2, FGraphicLMargin = 4, FGraphicTMargin = 2, FTextBMargin = 2,
         FTextLMargin = 3, FTextRMargin = 4, FTextTMargin = 2, FGraphicRMargin = 4;
    // Shared with whoever else holds the adapter, and null until one is set. Init does not touch
    // it, so an adapter stays attached while the record is reused from cell to cell. Setting the
    // same adapter again still detaches and reattaches it.
    std::shared_ptr<ICellDataAdapter> FAdapter;
    TColor FFontColor = 0;
    Integer FFontAngle = 0;
    // False here is a starting value, not an instruction: an unmarked FPrintable does not mean
    // that the cell is kept from printing.
    bool FShrinkToFit = false, FPrintable = false, FPrintCurrencyLine = false;
    Integer FVerticalTextSpace = 0;
    // This attribute and FDropDownCount have their marks in FData2, so InitData leaves them
    // assigned.
    bool FShowCurrencyLine = false;
    Integer FDropDownCount = 0;
};

#undef TARVEX_CELLDATA_PROPERTY

}  // namespace tarvex
