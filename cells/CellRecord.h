// The cell record: the stream form of one cell, tagged "Cell" when the cell has its own
// attribute record and "Cel_" when it has none, with 103 fields in a fixed order. The
// writer takes the values from this structure, filled from a cell object or, for a
// position without one, from its column and the grid; the layout is written in one place.
#pragma once

#include <string>
#include <string_view>

#include "CellTypes.h"
#include "StreamText.h"
#include "ValueTypes.h"
#include "../platform/vcl/Controls.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

// The count that stands for a cell's own item list with no line in it.
constexpr Integer EmptyOwnItems = -1;

struct TCellRecordValues {
    bool HasRecord = false;   // tag "Cell", else "Cel_"
    WideString Text, LeftText, RightText, Name, Tag, Mask;
    bool HasItems = false;    // an item list of its own that counts, written as its text (EmptyOwnItems when empty)
    WideString Items;
    std::string Picture;      // the graphic as it saves itself; empty for none
    TFontRecord Font;         // the name empty for a cell without a font of its own
    bool ReadOnly = false;
    TAlignment HorAlignment = taLeftJustify;
    TVerAlignment VerAlignment = vtaCenter;
    TColor BackColor = 0;
    Integer Rows = 1, Cols = 1;
    bool FixCell = false, WordWrap = false, AutoHeight = false;
    TCellType CellType = ctEdit;
    TAlignment GraphicHorAlign = taCenter;
    TColor BiasColor = 0;
    bool Checked = false;
    bool TopLine = true, LeftLine = true, RightLine = true, BottomLine = true;
    TValueType ValueType = vtString;
    Integer Digits = 2;
    bool ThousandSeparators = true;
    AnsiChar PasswordChar = 0;
    Integer MaxLength = 0;
    bool DirectInput = true;
    bool LeftFrame = false, TopFrame = false, RightFrame = false, BottomFrame = false;
    bool TileGraphic = false, Stretch = false, StretchFine = false, VerticalText = false;
    Integer LeftFrameWidth = 1, TopFrameWidth = 1, RightFrameWidth = 1, BottomFrameWidth = 1;
    TColor LeftFrameColor = 0, RightFrameColor = 0, TopFrameColor = 0, BottomFrameColor = 0;
    TPenStyle LeftFrameStyle = psSolid, TopFrameStyle = psSolid, RightFrameStyle = psSolid,
              BottomFrameStyle = psSolid;
    TBiasDirection BiasDirection = bdDown;
    Integer BiasWidth = 1;
    TPenStyle BiasStyle = psSolid;
    TColor TransparentColor = 0;
    bool Transparent = false;
    Integer ColWidth = 0, RowHeight = 0;
    Integer ComboItemHeight = 13;
    TVerAlignment GraphicVerAlign = vtaCenter;
    Word GraphicLMargin = 4, GraphicTMargin = 2, GraphicRMargin = 4, GraphicBMargin = 2;
    Word TextLMargin = 3, TextTMargin = 2, TextRMargin = 4, TextBMargin = 2;
    Integer ImageIndex = -1;
    bool Ctl3D = false;
    TCursor Cursor = 0;
    WideString Hint;
    Integer ItemIndex = -1;
    double Increment = 1.0;
    std::string_view RichText;   // the bytes as they are; empty for none
    double FormulaValue = 0;
    TBrushStyle BrushStyle = bsSolid;
    bool IsNumber = false;
    WideString ValueChecked, ValueUnChecked, FieldName;
    bool TrimZero = false;
    Integer FontAngle = 0;
    bool ShrinkToFit = false, Printable = true, PrintCurrencyLine = true;
    Integer VerticalTextSpace = 3;
    double PhyColWidth = 0, PhyRowHeight = 0;
    Integer TabNextRow = -1, TabNextCol = -1;
    bool ShowCurrencyLine = true;
    Integer DropDownCount = 7;
    TEditCharCase CharCase = ecNormal;

    bool operator==(const TCellRecordValues&) const = default;
};

// The frame of a cell's workbook number format: the tag, then the code as a stream text. A
// grid file gives it a frame of its own after the cell's; a cell block's entry holds it after
// the record, where a reader of the record alone has stopped.
constexpr std::string_view NumberFormatTag = "NumF";
// Longer codes are none a workbook holds.
constexpr size_t MaxNumberFormat = 255;

class TRecordReader;
class TRecordWriter;
void WriteNumberFormatFrame(TRecordWriter& W, const WideString& Code);
// Reads the code that follows the tag; false, and Code untouched, when it is damaged or too long.
bool ReadNumberFormatCode(TRecordReader& R, Integer Version, WideString& Code);

// Appends the record of V to Out.
void WriteCellRecord(const TCellRecordValues& V, std::string& Out);
// The bytes WriteCellRecord appends for V.
size_t CellRecordSize(const TCellRecordValues& V);

// The records of one column's bare cells, each from the column's bare values with the
// cell's own fields written over them (TCellInfo::GetBareRecordValues). Past their texts
// these records differ only where a cell's row or its own values differ, so that part is
// made once and copied while they stay the same.
class TBareRecordWriter {
public:
    void Write(const TCellRecordValues& V, std::string& Out);
    // The same behind Index and the record's length, as a frame of the grid file holds it.
    void WriteFrame(Integer Index, const TCellRecordValues& V, std::string& Out);
    // Of V only the head's texts need be the cell's own (TCellInfo::GetBareRecordTexts).
    size_t Size(const TCellRecordValues& V);

private:
    // The fields after the texts that a bare cell fills in itself.
    struct TOwnFields {
        TAlignment HorAlignment;
        TCellType CellType;
        bool Checked;
        Integer RowHeight;
        double PhyRowHeight;
        bool operator==(const TOwnFields&) const = default;
    };
    const std::string& Tail(const TCellRecordValues& V);
    // Buffer's first Used bytes, then V's head of Head bytes and the tail (made first), appended.
    using TPlaced = char[512];
    void Place(const TCellRecordValues& V, size_t Head, TPlaced& Buffer, size_t Used, std::string& Out);
    std::string FTail;
    TOwnFields FTailOf{};
    bool FHasTail = false;
};

// A record whose attribute fields are all empty: the fixed fields with the tag, and a
// count for each of the twelve texts and two blobs.
constexpr size_t EmptyCellRecordSize = 289;
// Fields 18 to 65, and 68 to 80, as the short reading of the grid file skips them.
constexpr size_t CellAttributeBytes = 96;
constexpr size_t CellLayoutBytes = 44;

}  // namespace tarvex
