// One stored cell of a grid. A cell object is made only where something needs one and
// holds nothing but its grid, position, text and formula value until an attribute is
// written; then it gets the packed attribute record TCellRec, filled from its column at that
// moment. Until then, and for the font, items and picture until first read, every attribute
// answers from the column, the grid or a constant.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "BlockPool.h"
#include "CellTypes.h"
#include "RyxStrings.h"
#include "ValueTypes.h"
#include "../platform/rtl/Currency.h"
#include "../platform/rtl/DateTime.h"
#include "../platform/rtl/Variant.h"
#include "../platform/vcl/Controls.h"

#include "../platform/rtl/XMacrosOff.h"

namespace tarvex {

class TCustomRyxGrid;
class TRyxColumn;
class TFont;
class TPicture;
class TMemoryStream;
class TStream;
class TRyxCustomRichEdit;
struct TCellRecordValues;
struct TCellParts;
class TFormulaText;

/// \cond INTERNAL
// The storage behind a cell: its parts slot, the packed attribute record and its layout, and
// the formula-value slots. Only the cell and the grid's readers and writers touch them.
/// The parts block of a cell (TCellParts), or, while the cell has no part but a font, that
/// font: one it shares with other cells of its grid (the grid's), or its own. One word either
/// way, so that a million cells of a few looks carry no font each, and a cell formatted
/// through its own font no parts block.
class TCellPartsSlot {
public:
    TCellPartsSlot() = default;
    ~TCellPartsSlot();
    TCellPartsSlot(const TCellPartsSlot&) = delete;
    TCellPartsSlot& operator=(const TCellPartsSlot&) = delete;
    TCellParts* Parts() const { return FBits & 3 ? nullptr : reinterpret_cast<TCellParts*>(FBits); }
    TFont* Shared() const { return (FBits & 3) == 1 ? reinterpret_cast<TFont*>(FBits - 1) : nullptr; }
    TFont* Own() const { return (FBits & 3) == 2 ? reinterpret_cast<TFont*>(FBits - 2) : nullptr; }
    bool Empty() const { return FBits == 0; }
    /// What the slot held goes.
    void SetParts(std::unique_ptr<TCellParts> Value);
    void SetShared(TFont* Value);
    void SetOwn(std::unique_ptr<TFont> Value);
    /// The own font, which the slot then no longer holds.
    std::unique_ptr<TFont> TakeOwn();

private:
    uintptr_t FBits = 0;
};

/// Where a packed attribute lives: one of the five words of the record, its first bit and
/// its width in bits.
struct TCellBits {
    uint8_t Word;
    uint8_t Shift;
    uint8_t Width;
};

/// BoolData1
constexpr TCellBits cbReadOnly{0, 0, 1}, cbFixCell{0, 1, 1}, cbWordWrap{0, 2, 1},
    cbAutoHeight{0, 3, 1}, cbParentFont{0, 5, 1}, cbChecked{0, 7, 1}, cbBottomLine{0, 8, 1},
    cbLeftLine{0, 9, 1}, cbTopLine{0, 10, 1}, cbRightLine{0, 11, 1}, cbNeedDraw{0, 12, 1},
    cbThousandSeparators{0, 13, 1}, cbDirectInput{0, 14, 1}, cbTopFrame{0, 15, 1},
    cbBottomFrame{0, 16, 1}, cbRightFrame{0, 17, 1}, cbLeftFrame{0, 18, 1},
    cbTileGraphic{0, 19, 1}, cbStretchFine{0, 20, 1}, cbStretch{0, 21, 1}, cbAdded{0, 23, 1},
    cbVerticalText{0, 24, 1}, cbLeftLineR{0, 25, 1}, cbTopLineR{0, 26, 1},
    cbRightLineR{0, 27, 1}, cbBottomLineR{0, 28, 1}, cbTransparent{0, 29, 1},
    cbCtl3D{0, 30, 1};
/// typeData1
constexpr TCellBits cbHorAlignment{1, 0, 2}, cbVerAlignment{1, 4, 2}, cbGraphicHorAlign{1, 6, 2},
    cbGraphicVerAlign{1, 8, 2}, cbValueType{1, 10, 4}, cbCellType{1, 14, 4},
    cbTopFrameStyle{1, 18, 4}, cbLeftFrameStyle{1, 22, 4}, cbRightFrameStyle{1, 26, 4};
/// typeData2
constexpr TCellBits cbBottomFrameStyle{2, 0, 4}, cbBiasStyle{2, 4, 4}, cbBrushStyle{2, 8, 4},
    cbBiasDirection{2, 12, 2}, cbTrimZero{2, 14, 1}, cbIsNumber{2, 15, 1},
    cbShrinkToFit{2, 16, 1}, cbPrintable{2, 17, 1}, cbPrintCurrencyLine{2, 18, 1},
    cbShowCurrencyLine{2, 19, 1}, cbCharCase{2, 20, 2};
/// ByteData1 and ByteData2
constexpr TCellBits cbPasswordChar{3, 0, 8}, cbLeftFrameWidth{3, 8, 8},
    cbBottomFrameWidth{3, 16, 8}, cbRightFrameWidth{3, 24, 8}, cbTopFrameWidth{4, 0, 8},
    cbDigits{4, 8, 8}, cbBiasWidth{4, 16, 8};

/// The texts of a record, kept apart and made only when one of them is not empty: most
/// formatted cells have none.
struct TCellTexts {
    WideString LeftText, RightText, Name, Mask, Tag, Hint, ValueChecked, ValueUnChecked,
        FieldName, NumberFormat;
};

/// What few records hold, in one block made when one of it is set: the texts, the Tab
/// targets, and a formula value other than the integer 0 every record starts with.
struct TCellSide : TPooled<TCellSide> {
    Variant FormulaValue = 0;
    int32_t TabNextRow = -1;
    int32_t TabNextCol = -1;
    std::unique_ptr<TCellTexts> Texts;
    bool Empty() const;
};

/// The record's formula value; its block carries the record's other rare fields as well. A
/// value of type varDouble whose lowest bit is clear, as every whole number is, stays in the
/// slot's word while there is no block: a formatted sheet of formulas then needs no block
/// per cell.
class TCellSideSlot {
public:
    TCellSideSlot() = default;
    ~TCellSideSlot();
    TCellSideSlot(TCellSideSlot&& Other) noexcept : FBits(Other.FBits) { Other.FBits = 0; }
    TCellSideSlot& operator=(TCellSideSlot&& Other) noexcept;
    Variant Value() const;
    /// The value without a copy when it lies in the block, else made in Scratch.
    const Variant& Get(Variant& Scratch) const;
    TCellSideSlot& operator=(const Variant& Value);
    const WideString& Text(WideString TCellTexts::*Field) const;
    void SetText(WideString TCellTexts::*Field, const WideString& Value);
    int32_t GetTabNext(bool Row) const;
    void SetTabNext(bool Row, int32_t Value);

private:
    /// 0: the integer 0; the low bit set: a number held in the word; else the block.
    TCellSide* Block() const { return FBits & 1 ? nullptr : reinterpret_cast<TCellSide*>(FBits); }
    TCellSide& Side();
    void DropWhenEmpty();
    uintptr_t FBits = 0;
};

/// The attribute record. Booleans and small enumerations share five 32-bit words (see the
/// cb constants); the rest are plain fields.
struct TCellRec : TPooled<TCellRec> {
    uint32_t BoolData1 = 0;
    uint32_t typeData1 = 0;
    uint32_t typeData2 = 0;
    uint32_t ByteData1 = 0;
    uint32_t ByteData2 = 0;
    TCursor FCursor = 0;
    uint16_t FComboItemHeight = 0;
    TColor FBackColor = 0;
    TColor FBiasColor = 0;
    TColor FRightFrameColor = 0;
    TColor FLeftFrameColor = 0;
    TColor FTopFrameColor = 0;
    TColor FBottomFrameColor = 0;
    TColor FTransparentColor = 0;
    uint32_t FMaxLength = 0;
    uint32_t FRows = 0;
    uint32_t FCols = 0;
    int32_t FMergeCol = 0;
    int32_t FMergeRow = 0;
    uint32_t tmData1 = 0;   ///< TextLMargin low, TextTMargin high
    uint32_t tmData2 = 0;   ///< TextRMargin low, TextBMargin high
    uint32_t gmData1 = 0;   ///< GraphicLMargin low, GraphicTMargin high
    uint32_t gmData2 = 0;   ///< GraphicRMargin low, GraphicBMargin high
    int32_t FItemIndex = 0;
    int32_t FImageIndex = 0;
    int32_t FFontAngle = 0;
    int32_t FVerticalTextSpace = 0;
    int32_t FDropDownCount = 0;
    double FIncrement = 0;   ///< an 80-bit value in stored records
    TCellSideSlot FFormulaValue;   ///< with the texts and the Tab targets

    int32_t GetTabNext(bool Row) const { return FFormulaValue.GetTabNext(Row); }
    void SetTabNext(bool Row, int32_t Value) { FFormulaValue.SetTabNext(Row, Value); }

    uint32_t Get(TCellBits B) const {
        return (WordAt(B.Word) >> B.Shift) & Mask(B.Width);
    }
    /// A packed field is replaced as a whole: cleared, then the new value added.
    void Set(TCellBits B, uint32_t Value) {
        uint32_t& w = WordAt(B.Word);
        w = (w & ~(Mask(B.Width) << B.Shift)) | ((Value & Mask(B.Width)) << B.Shift);
    }
    bool GetBool(TCellBits B) const { return Get(B) != 0; }
    void SetBool(TCellBits B, bool Value) { Set(B, Value ? 1u : 0u); }

    static Word Lo(uint32_t W) { return static_cast<Word>(W & 0xFFFF); }
    static Word Hi(uint32_t W) { return static_cast<Word>(W >> 16); }
    static void SetLo(uint32_t& W, Word V) { W = (W & 0xFFFF0000u) | V; }
    static void SetHi(uint32_t& W, Word V) { W = (W & 0x0000FFFFu) | (uint32_t(V) << 16); }

    const WideString& Text(WideString TCellTexts::*Field) const { return FFormulaValue.Text(Field); }
    /// Stores a text; the text block is made only for a non-empty one.
    void SetText(WideString TCellTexts::*Field, const WideString& Value) { FFormulaValue.SetText(Field, Value); }

private:
    static constexpr uint32_t Mask(int Width) { return Width >= 32 ? ~0u : (1u << Width) - 1; }
    uint32_t& WordAt(int I) {
        switch (I) {
            case 0: return BoolData1;
            case 1: return typeData1;
            case 2: return typeData2;
            case 3: return ByteData1;
            default: return ByteData2;
        }
    }
    uint32_t WordAt(int I) const { return const_cast<TCellRec*>(this)->WordAt(I); }
};
using PCellRec = TCellRec*;

/// A formula value and its number mark kept by a cell without attribute record, when the value
/// is no whole number held in the record slot's word.
struct TCellValue : TPooled<TCellValue> {
    Variant Value = 0;
    bool Number = false;
};

/// The cell's attribute record, or, while it has none, the value its formula last gave and
/// whether that value is taken as a number: a computed value is no attribute, so a sheet of
/// formulas makes no record per cell. One word:
///   0                    no record; the integer 0, no number
///   lowest bits 01       no record; bit 1 the number mark; bit 2 set: the value is the double
///                        whose bits are the word's with the lowest three clear (every whole
///                        number below 2^50), else the integer 0
///   lowest bits 10       no record; a TCellValue block at the word less 2
///   else                 the record, which then keeps the value and the mark itself
/// A record made later takes the value and the mark over.
class TCellRecordSlot {
public:
    TCellRecordSlot() = default;
    ~TCellRecordSlot();
    TCellRecordSlot(const TCellRecordSlot&) = delete;
    TCellRecordSlot& operator=(const TCellRecordSlot&) = delete;

    TCellRec* get() const { return FBits & 3 ? nullptr : reinterpret_cast<TCellRec*>(FBits); }
    TCellRec* operator->() const { return get(); }
    TCellRec& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// Neither a record nor a value or mark of its own.
    bool Empty() const { return FBits == 0; }
    /// A record holding the value and mark the slot held, when there is none.
    void MakeRecord();
    /// A new record: nothing of a former record, value or mark stays.
    void Reset();

    Variant Value() const;
    /// The value without a copy where it is kept whole, else made in Scratch.
    const Variant& Get(Variant& Scratch) const;
    void SetValue(const Variant& Value);
    bool Number() const;
    void SetNumber(bool Value);

private:
    static constexpr uintptr_t kInline = 1, kBlock = 2, kNumber = 2, kDouble = 4, kTags = 7;
    TCellValue* Block() const {
        return (FBits & 3) == kBlock ? reinterpret_cast<TCellValue*>(FBits - kBlock) : nullptr;
    }
    void Hold(const Variant& Value, bool Number);
    uintptr_t FBits = 0;
};

/// \endcond

/// One cell of a grid: its text, value type and number format, its look (colours, font,
/// frames, alignment), its editor kind and picture, its formula and computed value.
///
/// A cell is made by `TCustomRyxGrid::Cells(Row, Col)` on first use and belongs to the grid;
/// the pointer lives as long as the grid does, and a program never deletes it. Rows and
/// columns are counted from 0. Until an attribute is written the cell answers its column's
/// setting (TRyxColumn), so a column's settings reach every cell that has none of its own.
/// `SetText()` stores the text as typed; a text starting with "=" (but not "==") is a formula,
/// whose value `GetFormulaValue()` answers and `GetDisplayText()` shows in the cell's number
/// format. Each setter does nothing when the value is the one the cell already has; otherwise
/// it keeps an editor open on the cell in step and repaints the cell, unless said otherwise.
class TCellInfo final : public TChangeListener, public TPooled<TCellInfo> {
public:
    /// \cond INTERNAL
    // Made and freed by the grid only (TCustomRyxGrid::Cells).
    /// Stores grid and position; nothing else is made.
    TCellInfo(TCustomRyxGrid* AOwner, Integer ARow, Integer ACol);
    ~TCellInfo() override;
    TCellInfo(const TCellInfo&) = delete;
    TCellInfo& operator=(const TCellInfo&) = delete;
    /// Frees Cell as delete does, its block going back to TCellInfo's pool with Blocks: for
    /// the grid freeing a sheet's cells in a row.
    static void Free(TCellInfo* Cell, TBlockReturns& Blocks) noexcept;
    /// \endcond

    // --- Object, position and record ------------------------------------------------
    /// The grid the cell belongs to; never nil.
    TCustomRyxGrid* GetOwner() const { return FOwner; }
    /// The cell's row, from 0.
    Integer GetRow() const { return FRow; }
    /// The cell's column, from 0.
    Integer GetCol() const { return FCol; }
    /// \cond INTERNAL
    /// The grid moves its cells when rows or columns are inserted, deleted or moved.
    void SetRow(Integer Value) { FRow = Value; }
    void SetCol(Integer Value) { FCol = Value; }
    bool GetLoading() const { return FLoading; }
    void SetLoading(bool Value) { FLoading = Value; }
    /// \endcond
    /// An object the application keeps with the cell; nil when none.
    TObject* GetObj() const;
    /// Sets the object the application keeps with the cell (see GetObj); the cell never frees it.
    void SetObj(TObject* Value);
    /// Attaches an application hook: the former adapter's `Detach()` is called, then the new
    /// one's `Attach(this)`. Nil removes the adapter. The cell holds it until it goes.
    void SetCellAdapter(std::shared_ptr<ICellAdapter> Value);
    /// \cond INTERNAL
    /// The attribute record, nil until the first attribute write (a computed value makes none).
    TCellRec* GetData() const { return FData.get(); }
    /// The record, or a formula value or number mark kept without one.
    bool HasRecordOrValue() const { return !FData.Empty(); }
    /// Creates and fills the record when the cell has none; a formula value and number mark
    /// the cell holds go into it.
    void CheckNil();
    /// Fills the record from the column and the grid, as a new record starts, with the formula
    /// value 0 and no number mark. The cell's text, its place in a merged area and the borders
    /// it shares stay; the name table is the caller's to keep in step.
    void SetDefault();
    /// \endcond

    // --- Text and values --------------------------------------------------------------
    /// The cell's text: an open editor's text, a bound field's text, the plain text of rich
    /// content, or the stored text, in that order. A formula is answered as typed ("=A1+1").
    WideString GetText() const;
    /// \cond INTERNAL
    /// The stored text when it is what GetText answers (no editor, bound field or rich content
    /// answers instead), without a copy; nil otherwise. A formula the cell shares with other
    /// cells (cells/FormulaText.h) becomes the cell's own for this, so that the text lives as
    /// long as the cell keeps it; the grid's own readers take the forms below instead.
    const WideString* PeekText() const;
    /// As PeekText, with a text the cell shares with others written out into Scratch.
    const WideString* PeekText(WideString& Scratch) const;
    /// The stored text as PeekText finds it, a shared one not written out: Text, or Shared
    /// and the place it was written at; both nil when something else answers GetText.
    struct TStoredText {
        const WideString* Text = nullptr;
        const TFormulaText* Shared = nullptr;
        Integer Row = 0, Col = 0;
        /// The text, a shared one written out into Scratch; nil as above.
        const WideString* Written(WideString& Scratch) const;
    };
    TStoredText PeekStoredText() const;
    /// Whether GetText answers a formula / an empty text; a shared one is not written out to tell.
    bool TextIsFormula() const;
    bool TextIsEmpty() const;
    /// \endcond
    /// Sets the cell's text as typed; a text starting with "=" (but not "==") is a formula.
    ///
    /// Writes a bound field first, empties LeftText and RightText when the text is not empty,
    /// updates the item index of a drop-down cell and the rich text of a rich text cell,
    /// registers and evaluates a formula (outside an update bracket) and recalculates the cells
    /// that read this one, clears the number mark (GetIsNumber), repaints, and fires the grid's
    /// OnChange and OnUpdateData. Does nothing when the text is the one the cell has.
    /// \throws Exception when the new formula cannot be calculated, after all of that is done;
    ///         the message begins with the cell's label ("B4: ..."), and the cell keeps an error
    ///         value (see GetFormulaValue).
    void SetText(const WideString& Value);
    /// \cond INTERNAL
    /// An editor's text stored as it stands: no formula work, no repaint, no events.
    void StoreEditedText(const WideString& Value);
    /// The stored text replaced as it stands: no bound field, formulas, events or repaint
    /// (the grid rewrites formulas after a structure change this way).
    void InternalSetText(const WideString& Value);
    /// \endcond
    /// The text the grid shows for the cell: the formula value, or the text formatted for the
    /// value type with thousand separators, digits, the number format and password masking. A
    /// figure set as a number or computed by a formula shows at most GetDigits() decimals,
    /// rounded (halves away from zero), unless a number format shows it.
    WideString GetDisplayText() const;
    /// The text as a Boolean: true for "True" (any case) and for a whole number other than 0;
    /// false for anything else.
    bool GetAsBoolean() const;
    /// Sets the text to "1" or "0" (as SetText).
    void SetAsBoolean(bool Value);
    /// The text as a whole number; 0 when it is none (a formula is no number: read
    /// GetFormulaValue).
    Integer GetAsInteger() const;
    /// Sets the text to the number (as SetText) and sets the number mark (GetIsNumber).
    void SetAsInteger(Integer Value);
    /// The text as a floating-point number; 0 when it is none (a formula is no number: read
    /// GetFormulaValue).
    double GetAsFloat() const;
    /// Sets the text to the number (as SetText) and sets the number mark (GetIsNumber).
    void SetAsFloat(double Value);
    /// The text as a currency amount; 0 when it is none.
    Currency GetAsCurrency() const;
    /// Sets the text to the amount (as SetText) and sets the number mark (GetIsNumber).
    void SetAsCurrency(Currency Value);
    /// The text as a date and time, read in the process's date format.
    /// \throws EConvertError when the text is no date.
    TDateTime GetAsDateTime() const;
    /// Sets the text to the date and time in the process's format (as SetText).
    void SetAsDateTime(TDateTime Value);
    /// The number mark: the text is a number written by SetAsInteger, SetAsFloat or
    /// SetAsCurrency (or by a group footer), and is shown as one. SetText clears it.
    bool GetIsNumber() const;
    /// Sets the number mark (see GetIsNumber); nothing is repainted.
    void SetNumber(bool Value);
    /// Calculates the cell's formula again and stores its value (GetFormulaValue). Does nothing
    /// for a text that is no formula and for a rich text cell.
    /// \throws Exception when the formula cannot be calculated; the cell then keeps an error
    ///         value.
    void EvaluateFormula();
    /// The value the cell's formula gave last: a number, a text or an error value (tell which
    /// with `FormulaErrorOf()` of cells/FormulaErrors.h); the integer 0 for a cell without one.
    Variant GetFormulaValue() const;
    /// \cond INTERNAL
    /// The value without a copy where it is kept whole, else made in Scratch.
    const Variant& PeekFormulaValue(Variant& Scratch) const { return FData.Get(Scratch); }
    /// \endcond
    /// Stores Value as the formula's value; nothing is calculated or repainted.
    void SetFormulaValue(const Variant& Value);
    /// Whether a check box cell is checked. A cell bound to a field answers from the field: its
    /// Boolean value, or whether its text is ValueChecked.
    bool GetChecked() const;
    /// Checks or unchecks the cell, and writes a bound field that can be changed (ValueChecked or
    /// ValueUnChecked, or the Boolean when those are equal). A check box cell repaints and the
    /// grid fires OnChange and OnUpdateData.
    void SetChecked(bool Value);
    /// The selected item of a drop-down or radio button cell, from 0; -1 for none. A drop-down
    /// cell with its own item list answers the index of its text in that list.
    Integer GetItemIndex() const;
    /// Selects an item, from 0; a negative value selects none and a value past the end the last
    /// item. A drop-down cell takes the item as its text (through the grid's OnSetText, with
    /// SetText's formula work) and writes it into a bound field, without OnChange; a radio
    /// button cell repaints and the grid fires OnChange and OnUpdateData. Does nothing when the
    /// cell's item list (GetItems, made here when missing) is empty.
    /// \throws Exception as SetText, when the item taken as text is a formula that fails.
    void SetItemIndex(Integer Value);
    /// The step by which a spin edit cell's value goes up or down; 1 by default.
    double GetIncrement() const;
    /// Sets the spin edit step (see GetIncrement).
    void SetIncrement(double Value);
    /// The text a bound field is given for a checked check box (see SetChecked).
    WideString GetValueChecked() const;
    /// Sets the bound field's text for a checked check box (see GetValueChecked).
    void SetValueChecked(const WideString& Value);
    /// The text a bound field is given for an unchecked check box (see SetChecked).
    WideString GetValueUnChecked() const;
    /// Sets the bound field's text for an unchecked check box (see GetValueUnChecked).
    void SetValueUnChecked(const WideString& Value);
    /// The name of the master dataset's field the cell is bound to; empty for none.
    WideString GetFieldName() const;
    /// Binds the cell to the master dataset's field of that name (see GetFieldName); empty
    /// unbinds it.
    void SetFieldName(const WideString& Value);
    /// A workbook's number format code ("0.00E+00", "# ?/?") that the cell's number shows
    /// through where no value type shows it as the workbook does; the text stays the number.
    /// Empty for none: a cell without one makes no record for it.
    const WideString& GetNumberFormat() const;
    /// Sets the workbook number format code (see GetNumberFormat); empty removes it.
    void SetNumberFormat(const WideString& Value);
    /// Whether the shown number drops the trailing zeros of its decimals.
    bool GetTrimZero() const;
    /// Sets whether trailing zeros are dropped (see GetTrimZero).
    void SetTrimZero(bool Value);
    /// The kind of value the cell holds: it decides the keys its editor accepts and how the text
    /// is shown (TValueType).
    TValueType GetValueType() const;
    /// Sets the value type (see GetValueType) and converts a text that is no formula: vtWord to
    /// a whole number of 0 or more (a negative one leaves the text empty), vtInteger to a whole
    /// number, vtFloat and vtCurrency to a number, vtNegInt to a whole number of 0 or less,
    /// vtPosFloat to a number of 0 or more, vtNegFloat to a number of 0 or less; what is no such
    /// number becomes 0. The other types keep the text. A text read from a stream is not
    /// converted.
    void SetValueType(TValueType Value);
    /// The number of decimals the decimal value types show, 0 to 255; vtPercent shows two fewer
    /// decimals of the percentage.
    Integer GetDigits() const;
    /// Sets the number of decimals (see GetDigits), limited to 0..255. The text of a vtFloat,
    /// vtPosFloat, vtNegFloat, vtNegInt or vtCurrency cell that is no formula is rewritten with
    /// that many decimals.
    void SetDigits(Integer Value);
    /// The cell's editor kind (TCellType).
    TCellType GetCellType() const;
    /// Sets the editor kind (see GetCellType); an open editor on the cell closes. Becoming
    /// ctRichEdit turns the text into rich text; leaving ctRichEdit turns the rich text's plain
    /// text into the text.
    void SetCellType(TCellType Value);
    /// The cell's name, unique in its grid (letter case aside); formulas may refer to the cell
    /// by it. Empty for none.
    WideString GetName() const;
    /// Names the cell (see GetName); empty removes the name. A name another cell of the grid has
    /// is refused with a message box and nothing changes (while a record is read, the other cell
    /// loses it instead).
    void SetName(const WideString& Value);
    /// The edit mask of the cell's editor; a bound cell answers its field's edit mask. Empty
    /// for none.
    WideString GetMask() const;
    /// Sets the edit mask (see GetMask); a bound cell sets its field's edit mask instead.
    void SetMask(const WideString& Value);
    /// A text the application keeps with the cell.
    WideString GetTag() const;
    /// Sets the application's text (see GetTag); nothing is repainted.
    void SetTag(const WideString& Value);
    /// The text shown in the lower left corner of a cell split by a diagonal line (the upper
    /// left one for bdUp). A cell with a LeftText or a RightText shows the diagonal line
    /// (GetBiasColor, GetBiasStyle, GetBiasWidth, GetBiasDirection) and the two corner texts in
    /// place of its text.
    WideString GetLeftText() const;
    /// Sets the corner text (see GetLeftText); a text that is not empty empties the cell's text.
    /// An open editor on the cell closes.
    void SetLeftText(const WideString& Value);
    /// The text shown in the upper right corner of a cell split by a diagonal line (the lower
    /// right one for bdUp); see GetLeftText.
    WideString GetRightText() const;
    /// Sets the corner text (see GetRightText); a text that is not empty empties the cell's
    /// text. An open editor on the cell closes.
    void SetRightText(const WideString& Value);
    /// The hint shown while the mouse rests on the cell; empty for none.
    WideString GetHint() const;
    /// Sets the hint (see GetHint); the cell repaints when the grid shows hint marks
    /// (agoShowHintSymbol).
    void SetHint(const WideString& Value);

    // --- Rich text (RTF bytes) --------------------------------------------------------
    /// The rich text (RTF bytes) of the cell, owned by the cell; nil when it never had any.
    TMemoryStream* GetRichStream() const;
    /// Whether the cell holds rich text that is not empty.
    bool HasRichText() const;
    /// Replaces the rich text with the whole content of Stream (RTF bytes). A rich text cell
    /// repaints and the grid fires OnChange and OnUpdateData. Does nothing for nil.
    void LoadRichTextFromStream(TStream* Stream);
    /// Writes the rich text (RTF bytes) at Stream's position; writes nothing when the cell has
    /// none or Stream is nil.
    void SaveRichTextToStream(TStream* Stream) const;
    /// As LoadRichTextFromStream, with an RTF file; a missing file leaves the rich text as it is.
    /// \throws EFOpenError when the file cannot be opened.
    void LoadRichTextFromFile(const WideString& FileName);
    /// Writes the rich text to an RTF file, replacing it; does nothing when the cell has none.
    /// \throws EFCreateError when an existing file cannot be replaced or the file cannot be made.
    void SaveRichTextToFile(const WideString& FileName) const;
    /// Makes plain text the cell's rich text, in the cell's font (which it then has of its own);
    /// nothing is repainted and no event fires.
    void SetRichText(const WideString& Value);
    /// Pastes the clipboard: a rich text cell takes its content as rich text and repaints (no
    /// event fires); any other cell takes its text as SetText does, and stays as it is when the
    /// clipboard holds no text.
    void PasteFromClipboard();
    /// \cond INTERNAL
    /// The control's content becomes the cell's rich text; no repaint, no events.
    void AssignRich(TRyxCustomRichEdit* RichEdit);
    /// \endcond
    /// The rich edit control's content becomes the cell's rich text; a rich text cell then shows
    /// it (in its open editor too), and the grid fires OnChange and OnUpdateData. Does nothing
    /// for nil.
    void LoadRichTextFromRichEdit(TRyxCustomRichEdit* RichEdit);
    /// \cond INTERNAL
    /// The control shows the cell's rich text, or the text of the cell's open editor.
    void AssignToRich(TRyxCustomRichEdit* RichEdit);
    /// \endcond
    /// The rich edit control shows the cell's rich text as stored; empty when there is none.
    /// Does nothing for nil.
    void SaveRichTextToRichEdit(TRyxCustomRichEdit* RichEdit) const;
    /// \cond INTERNAL
    /// Type changes: the text becomes rich in the cell's own font (else the grid's), or the
    /// rich text's plain text becomes the text and the rich text is emptied.
    void ConvertPlainToRich();
    void ConvertRichToPlain();
    /// \endcond

    // --- Font, items, picture: made on first read ---------------------------------------
    /// The cell's own font, made on the first call as a copy of the grid's font; a change to it
    /// repaints the cell. To read the font the cell shows without giving it one, use ShownFont.
    TFont* GetFont();
    /// Copies Value into the cell's own font (see GetFont) and repaints.
    void SetFont(TFont* Value);
    /// The cell's own item list for a drop-down or radio button cell, made on the first call as
    /// a copy of the column's items.
    TRyxStrings* GetItems();
    /// Copies Value into the cell's own item list (see GetItems).
    void SetItems(TStrings* Value);
    /// The cell's own picture, made on the first call as a copy of the column's; a change to it
    /// repaints the cell.
    TPicture* GetGraphic();
    /// Copies Value into the cell's own picture (see GetGraphic) and repaints.
    void SetGraphic(TPicture* Value);
    /// \cond INTERNAL
    // Whether the cell has a font of its own (or a shared one); makes none.
    bool PeekFont() const { return FontPart() != nullptr; }
    /// \endcond
    /// The font the cell shows: its own (or the one it shares), else the grid's. For reading;
    /// GetFont gives the cell a font of its own to change.
    TFont* ShownFont() const;
    /// \cond INTERNAL
    /// The cell takes Font, a font its grid keeps for many cells (TCustomRyxGrid::SharedFont),
    /// as its own without a copy until it is changed through GetFont. A cell with a font of its
    /// own or other parts takes a copy at once.
    void ShareFont(TFont* Font);
    bool PeekItems() const { return ItemsPart() != nullptr; }
    /// An item list of its own that counts: one with lines, or an empty one hiding the column's.
    bool HasOwnItems() const;
    bool PeekGraphic() const { return GraphicPart() != nullptr; }
    /// \endcond
    /// The parent-font flag: while it is set, a change of the cell's own font neither repaints
    /// the cell nor reaches its open editor.
    bool GetSetParentFont() const;
    /// Sets the parent-font flag (see GetSetParentFont).
    void SetParent_Font(bool Value);

    // --- Look ---------------------------------------------------------------------------
    /// The horizontal alignment of the text (TAlignment).
    TAlignment GetAlignment() const;
    /// Sets the horizontal alignment of the text (see GetAlignment).
    void SetAlignment(TAlignment Value);
    /// As GetAlignment.
    TAlignment GetHorAlignment() const { return GetAlignment(); }
    /// As SetAlignment.
    void SetHorAlignment(TAlignment Value) { SetAlignment(Value); }
    /// The vertical alignment of the text (TVerAlignment).
    TVerAlignment GetVerAlignment() const;
    /// Sets the vertical alignment of the text (see GetVerAlignment).
    void SetVerAlignment(TVerAlignment Value);
    /// The background colour.
    TColor GetBackColor() const;
    /// Sets the background colour, of an open editor on the cell too.
    void SetBackColor(TColor Value);
    /// The colour of the diagonal line (see GetLeftText) and of a hatched fill (GetBrushStyle).
    TColor GetBiasColor() const;
    /// Sets the diagonal line's and the hatch's colour (see GetBiasColor).
    void SetBiasColor(TColor Value);
    /// Which way the diagonal line runs (TBiasDirection).
    TBiasDirection GetBiasDirection() const;
    /// Sets which way the diagonal line runs (see GetBiasDirection).
    void SetBiasDirection(TBiasDirection Value);
    /// The pen style of the diagonal line.
    TPenStyle GetBiasStyle() const;
    /// Sets the pen style of the diagonal line.
    void SetBiasStyle(TPenStyle Value);
    /// The width of the diagonal line in pixels, 0 to 3.
    Integer GetBiasWidth() const;
    /// Sets the diagonal line's width in pixels; more than 3 is taken as 3, a negative value is
    /// ignored.
    void SetBiasWidth(Integer Value);
    /// Whether the cell's bitmap picture is drawn with its GetTransparentColor left out.
    bool GetTransparent() const;
    /// Sets whether the picture's transparent colour is left out (see GetTransparent).
    void SetTransparent(bool Value);
    /// The colour of the bitmap picture that is left out when GetTransparent is set.
    TColor GetTransparentColor() const;
    /// Sets the picture's transparent colour (see GetTransparentColor).
    void SetTransparentColor(TColor Value);
    /// Whether the cell refuses editing: no editor opens and a check box keeps its state.
    bool GetReadOnly() const;
    /// Sets whether the cell refuses editing (see GetReadOnly); an open editor on the cell
    /// closes. Nothing is repainted.
    void SetReadOnly(bool Value);
    /// Whether the cell is a fixed (title-like) cell: outside design mode it takes no editor, a
    /// click on it does not move the focus there, and it is no Enter target (GetTabNextRow).
    bool GetFixCell() const;
    /// Sets whether the cell is fixed (see GetFixCell); an open editor on the cell closes.
    void SetFixCell(bool Value);
    /// Whether a drop-down cell's text may be typed; when false it is only picked from the list.
    bool GetDirectInput() const;
    /// Sets whether a drop-down cell's text may be typed (see GetDirectInput); an open editor on
    /// the cell closes. Nothing is repainted.
    void SetDirectInput(bool Value);
    /// Whether the picture is stretched over the cell (GetStretchFine keeps its proportions).
    bool GetStretch() const;
    /// Sets whether the picture is stretched (see GetStretch).
    void SetStretch(bool Value);
    /// With GetStretch, whether the stretched picture keeps its proportions.
    bool GetStretchFine() const;
    /// Sets whether a stretched picture keeps its proportions (see GetStretchFine).
    void SetStretchFine(bool Value);
    /// Whether the picture is repeated over the whole cell.
    bool GetTileGraphic() const;
    /// Sets whether the picture is tiled (see GetTileGraphic).
    void SetTileGraphic(bool Value);
    /// Whether a number is shown with thousand separators.
    bool GetThousandSeparators() const;
    /// Sets whether a number is shown with thousand separators.
    void SetThousandSeparators(bool Value);
    /// Whether the text is set vertically: one character under the other, in columns.
    bool GetVerticalText() const;
    /// Sets whether the text is set vertically (see GetVerticalText).
    void SetVerticalText(bool Value);
    /// Whether the text breaks into lines at the cell's width.
    bool GetWordWrap() const;
    /// Sets whether the text breaks into lines, in an open memo or rich text editor too.
    void SetWordWrap(bool Value);
    /// Whether the cell's row grows to show the whole text.
    bool GetAutoHeight() const;
    /// Sets whether the row grows to the text (see GetAutoHeight); a cell covered by a merged
    /// area only stores it.
    void SetAutoHeight(bool Value);
    /// The character shown for each character of the text; 0 shows the text.
    AnsiChar GetPasswordChar() const;
    /// Sets the masking character (see GetPasswordChar), in an open editor too.
    void SetPasswordChar(AnsiChar Value);
    /// The most characters the cell's editor accepts; 0 for no limit.
    Integer GetMaxLength() const;
    /// Sets the most characters the editor accepts (see GetMaxLength), in an open editor too; a
    /// negative value is ignored. Nothing is repainted.
    void SetMaxLength(Integer Value);
    /// The horizontal place of a picture that is neither stretched nor tiled.
    TAlignment GetGraphicHorAlignment() const;
    /// Sets the picture's horizontal place (see GetGraphicHorAlignment).
    void SetGraphicHorAlignment(TAlignment Value);
    /// The vertical place of a picture that is neither stretched nor tiled.
    TVerAlignment GetGraphicVerAlignment() const;
    /// Sets the picture's vertical place (see GetGraphicVerAlignment).
    void SetGraphicVerAlignment(TVerAlignment Value);
    /// The space in pixels between the cell's left edge and its picture; 4 by default.
    Word GetGraphicLMargin() const;
    /// Sets the picture's left margin in pixels (see GetGraphicLMargin).
    void SetGraphicLMargin(Word Value);
    /// The space in pixels between the cell's top edge and its picture; 2 by default.
    Word GetGraphicTMargin() const;
    /// Sets the picture's top margin in pixels (see GetGraphicTMargin).
    void SetGraphicTMargin(Word Value);
    /// The space in pixels between the cell's right edge and its picture; 4 by default.
    Word GetGraphicRMargin() const;
    /// Sets the picture's right margin in pixels (see GetGraphicRMargin).
    void SetGraphicRMargin(Word Value);
    /// The space in pixels between the cell's bottom edge and its picture; 2 by default.
    Word GetGraphicBMargin() const;
    /// Sets the picture's bottom margin in pixels (see GetGraphicBMargin).
    void SetGraphicBMargin(Word Value);
    /// The space in pixels between the cell's left edge and its text; 3 by default.
    Word GetTextLMargin() const;
    /// Sets the text's left margin in pixels (see GetTextLMargin).
    void SetTextLMargin(Word Value);
    /// The space in pixels between the cell's top edge and its text; 2 by default.
    Word GetTextTMargin() const;
    /// Sets the text's top margin in pixels (see GetTextTMargin).
    void SetTextTMargin(Word Value);
    /// The space in pixels between the cell's right edge and its text; 4 by default.
    Word GetTextRMargin() const;
    /// Sets the text's right margin in pixels (see GetTextRMargin).
    void SetTextRMargin(Word Value);
    /// The space in pixels between the cell's bottom edge and its text; 2 by default.
    Word GetTextBMargin() const;
    /// Sets the text's bottom margin in pixels (see GetTextBMargin).
    void SetTextBMargin(Word Value);
    /// The height in pixels of an item of the drop-down list; 13 by default.
    Integer GetComboItemHeight() const;
    /// Sets the drop-down list's item height in pixels, kept in 16 bits (see
    /// GetComboItemHeight).
    void SetComboItemHeight(Integer Value);
    /// The image of the grid's image list (TCustomRyxGrid::GetImages) shown in the cell, from 0;
    /// -1 for none.
    Integer GetImageIndex() const;
    /// Sets the image shown in the cell (see GetImageIndex); repaints when the grid has an image
    /// list.
    void SetImageIndex(Integer Value);
    /// The mouse cursor over the cell (crDefault, crHandPoint, ...).
    TCursor GetCursor() const;
    /// Sets the mouse cursor over the cell (see GetCursor).
    void SetCursor(TCursor Value);
    /// The fill of the background: solid in GetBackColor, or hatched in GetBiasColor over it.
    TBrushStyle GetBrushStyle() const;
    /// Sets the background's fill (see GetBrushStyle).
    void SetBrushStyle(TBrushStyle Value);
    /// The angle of the text in whole degrees, counter-clockwise; a multiple of 360 is upright.
    Integer GetFontAngle() const;
    /// Sets the text's angle in degrees (see GetFontAngle).
    void SetFontAngle(Integer Value);
    /// The space in pixels between the characters of vertical text; 3 by default.
    Integer GetVerticalTextSpace() const;
    /// Sets the space between the characters of vertical text (see GetVerticalTextSpace).
    void SetVerticalTextSpace(Integer Value);
    /// Whether the text's font is made smaller until the text fits the cell's width.
    bool GetShrinkToFit() const;
    /// Sets whether the text shrinks to fit (see GetShrinkToFit).
    void SetShrinkToFit(bool Value);
    /// Whether a vtCurrency cell shows its amount in a ledger: one column per digit, between
    /// ruled lines.
    bool GetShowCurrencyLine() const;
    /// Sets whether a vtCurrency amount is shown in a ledger (see GetShowCurrencyLine).
    void SetShowCurrencyLine(bool Value);
    /// Whether the cell's content is printed; when false, printing leaves it out.
    bool GetPrintable() const;
    /// Sets whether the cell's content is printed (see GetPrintable); nothing is repainted.
    void SetPrintable(bool Value);
    /// Whether a ledger's ruled lines (see GetShowCurrencyLine) are printed.
    bool GetPrintCurrencyLine() const;
    /// Sets whether a ledger's ruled lines are printed; nothing is repainted.
    void SetPrintCurrencyLine(bool Value);
    /// The number of items the drop-down list shows at once; 7 by default.
    Integer GetDropDownCount() const;
    /// Sets the number of items the drop-down list shows at once (see GetDropDownCount).
    void SetDropDownCount(Integer Value);
    /// The letter case the editor gives typed text (TEditCharCase).
    TEditCharCase GetCharCase() const;
    /// Sets the letter case of typed text (see GetCharCase); an open editor on the cell closes.
    /// Nothing is repainted.
    void SetCharCase(TEditCharCase Value);
    /// Whether the cell has the raised 3-D look of a button.
    bool GetCtl3D() const;
    /// Gives the cell the raised 3-D look, or takes it away: all four lines on, a frame of
    /// 1 pixel on every side (white at the top and left, grey at the right and bottom) or none,
    /// a solid fill, and the button face colour or white as background colour.
    void SetCtl3D(bool Value);
    /// The row of the cell that Enter moves to from this cell; -1 for none. Both GetTabNextRow
    /// and GetTabNextCol must be set.
    Integer GetTabNextRow() const;
    /// Sets the row of the cell Enter moves to, from 0; -1 for none (see GetTabNextRow).
    void SetTabNextRow(Integer Value);
    /// The column of the cell that Enter moves to from this cell; -1 for none (see
    /// GetTabNextRow).
    Integer GetTabNextCol() const;
    /// Sets the column of the cell Enter moves to, from 0; -1 for none (see GetTabNextRow).
    void SetTabNextCol(Integer Value);
    /// \cond INTERNAL
    // A mark of the grid's row insertion.
    bool GetAdded() const;
    void SetAdded(bool Value);
    /// \endcond

    // --- Borders: each side is shared with the neighbour across it ----------------------
    /// Whether the grid line along the cell's left side is drawn; true by default. Each side is
    /// shared with the neighbour across it.
    bool GetLeftLine() const;
    /// Sets whether the left grid line is drawn, for the cells along the side of a merged area
    /// and for the neighbours across it too.
    void SetLeftLine(bool Value);
    /// Whether the grid line along the cell's top side is drawn; true by default. Grouping hides
    /// the lines inside grouped rows.
    bool GetTopLine() const;
    /// Sets whether the top grid line is drawn, for the neighbours across it too (see
    /// SetLeftLine).
    void SetTopLine(bool Value);
    /// Whether the grid line along the cell's right side is drawn; true by default.
    bool GetRightLine() const;
    /// Sets whether the right grid line is drawn, for the neighbours across it too (see
    /// SetLeftLine).
    void SetRightLine(bool Value);
    /// Whether the grid line along the cell's bottom side is drawn; true by default. Grouping
    /// hides the lines inside grouped rows.
    bool GetBottomLine() const;
    /// Sets whether the bottom grid line is drawn, for the neighbours across it too (see
    /// SetLeftLine).
    void SetBottomLine(bool Value);
    /// \cond INTERNAL
    bool InternalTopLine() const;      // the stored line, without grouping
    bool InternalBottomLine() const;
    /// \endcond
    /// Whether the cell has a frame on its left side, drawn in place of the grid line (only
    /// where GetLeftLine is on) with GetLeftFrameWidth, GetLeftFrameColor and
    /// GetLeftFrameStyle; false by default.
    bool GetLeftFrame() const;
    /// Sets whether the left side has a frame, for the neighbours across it too.
    void SetLeftFrame(bool Value);
    /// Whether the cell has a frame on its top side (see GetLeftFrame).
    bool GetTopFrame() const;
    /// Sets whether the top side has a frame, for the neighbours across it too.
    void SetTopFrame(bool Value);
    /// Whether the cell has a frame on its right side (see GetLeftFrame).
    bool GetRightFrame() const;
    /// Sets whether the right side has a frame, for the neighbours across it too.
    void SetRightFrame(bool Value);
    /// Whether the cell has a frame on its bottom side (see GetLeftFrame).
    bool GetBottomFrame() const;
    /// Sets whether the bottom side has a frame, for the neighbours across it too.
    void SetBottomFrame(bool Value);
    /// The width of the left frame in pixels, 1 to 3.
    Integer GetLeftFrameWidth() const;
    /// Sets the left frame's width in pixels, limited to 1..3, for the neighbours across it too.
    void SetLeftFrameWidth(Integer Value);
    /// The width of the top frame in pixels, 1 to 3.
    Integer GetTopFrameWidth() const;
    /// Sets the top frame's width in pixels, limited to 1..3, for the neighbours across it too.
    void SetTopFrameWidth(Integer Value);
    /// The width of the right frame in pixels, 1 to 3.
    Integer GetRightFrameWidth() const;
    /// Sets the right frame's width in pixels, limited to 1..3, for the neighbours across it too.
    void SetRightFrameWidth(Integer Value);
    /// The width of the bottom frame in pixels, 1 to 3.
    Integer GetBottomFrameWidth() const;
    /// Sets the bottom frame's width in pixels, limited to 1..3, for the neighbours across it
    /// too.
    void SetBottomFrameWidth(Integer Value);
    /// The colour of the left frame; black by default.
    TColor GetLeftFrameColor() const;
    /// Sets the left frame's colour, for the neighbours across it too.
    void SetLeftFrameColor(TColor Value);
    /// The colour of the top frame; black by default.
    TColor GetTopFrameColor() const;
    /// Sets the top frame's colour, for the neighbours across it too.
    void SetTopFrameColor(TColor Value);
    /// The colour of the right frame; black by default.
    TColor GetRightFrameColor() const;
    /// Sets the right frame's colour, for the neighbours across it too.
    void SetRightFrameColor(TColor Value);
    /// The colour of the bottom frame; black by default.
    TColor GetBottomFrameColor() const;
    /// Sets the bottom frame's colour, for the neighbours across it too.
    void SetBottomFrameColor(TColor Value);
    /// The pen style of the left frame; psSolid by default.
    TPenStyle GetLeftFrameStyle() const;
    /// Sets the left frame's pen style, for the neighbours across it too.
    void SetLeftFrameStyle(TPenStyle Value);
    /// The pen style of the top frame; psSolid by default.
    TPenStyle GetTopFrameStyle() const;
    /// Sets the top frame's pen style, for the neighbours across it too.
    void SetTopFrameStyle(TPenStyle Value);
    /// The pen style of the right frame; psSolid by default.
    TPenStyle GetRightFrameStyle() const;
    /// Sets the right frame's pen style, for the neighbours across it too.
    void SetRightFrameStyle(TPenStyle Value);
    /// The pen style of the bottom frame; psSolid by default.
    TPenStyle GetBottomFrameStyle() const;
    /// Sets the bottom frame's pen style, for the neighbours across it too.
    void SetBottomFrameStyle(TPenStyle Value);
    /// \cond INTERNAL
    /// Restore marks: a thick frame was taken away from that side (read by DrawOutCell).
    bool GetLeftLineR() const;
    void SetLeftLineR(bool Value);
    bool GetTopLineR() const;
    void SetTopLineR(bool Value);
    bool GetRightLineR() const;
    void SetRightLineR(bool Value);
    bool GetBottomLineR() const;
    void SetBottomLineR(bool Value);
    /// \endcond

    // --- Merged areas ---------------------------------------------------------------------
    /// The number of rows of the merged area whose top-left (master) cell this is; 1 when the
    /// cell merges nothing.
    Integer GetRows() const;
    /// Merges the cell with the cells below it into an area of Value rows (and GetCols columns),
    /// this cell its master; 1 (with GetCols 1) releases the area. The area stops at the grid's
    /// edge and takes in every merged area it touches. Does nothing for a value below 1.
    void SetRows(Integer Value);
    /// The number of columns of the merged area whose master this cell is; 1 when the cell
    /// merges nothing.
    Integer GetCols() const;
    /// Merges the cell with the cells to its right into an area of Value columns; otherwise as
    /// SetRows.
    void SetCols(Integer Value);
    /// For a cell covered by a merged area, the row of the area's master cell; -1 otherwise.
    Integer GetMergeRow() const;
    /// For a cell covered by a merged area, the column of the area's master cell; -1 otherwise.
    Integer GetMergeCol() const;
    /// Whether the cell is drawn by itself: false for a cell covered by a merged area (its
    /// master draws the area).
    bool GetNeedDraw() const;
    /// \cond INTERNAL
    // Mark and release the cells a merged area covers (the span setters call them).
    void CalNeedDraw();
    void RestoreNeedDraw();
    /// \endcond

    // --- Geometry and neighbours -----------------------------------------------------------
    /// The rectangle of this single cell in the grid's client pixels.
    TRect GetFR() const;
    /// The rectangle of the merged area the cell belongs to (of the cell alone when it is in
    /// none), in the grid's client pixels.
    TRect GetRect() const;
    /// \cond INTERNAL
    // The merged area's rectangle in the grid's print pixels, for the print component.
    TRect GetPrintRect() const;
    /// \endcond
    /// Whether the cell is in the grid's selection.
    bool GetSelected() const;
    /// \cond INTERNAL
    /// Cell-list indexes of the neighbours, -1 outside the grid; Right/Bottom step over the
    /// merged span.
    Integer LeftCell() const;
    Integer TopCell() const;
    Integer RightCell() const;
    Integer BottomCell() const;
    Integer LeftCellByIndex(Integer Index) const;
    Integer TopCellByIndex(Integer Index) const;
    Integer RightCellByIndex(Integer Index) const;
    Integer BottomCellByIndex(Integer Index) const;
    /// \endcond
    /// The cell object left of this one; nil at the grid's edge or where no cell object was
    /// made yet (none is made here).
    TCellInfo* GetLeftCell() const;
    /// The cell object above this one; nil at the grid's edge or where none was made yet.
    TCellInfo* GetTopCell() const;
    /// The cell object right of this cell's merged span; nil at the grid's edge or where none
    /// was made yet.
    TCellInfo* GetRightCell() const;
    /// The cell object below this cell's merged span; nil at the grid's edge or where none was
    /// made yet.
    TCellInfo* GetBottomCell() const;

    // --- Cell record (CellStream.cpp) ------------------------------------------------------
    /// Writes the cell record (texts, items, picture, font, every attribute, column width, row
    /// height, rich text and formula value) into Stream, which it empties first, and leaves the
    /// stream at 0. An empty text is written as the grid's OnGetText gives it.
    void SaveToStream(TStream* Stream);
    /// \cond INTERNAL
    /// Appends the record to Out.
    void SaveToRecord(std::string& Out);
    /// Appends the entry of a "Cells" block: the record, then the workbook number format's
    /// frame when the cell has one.
    void SaveToBlockEntry(std::string& Out);
    /// The values the record of this cell holds.
    void GetRecordValues(TCellRecordValues& V);
    /// Neither an attribute record, a formula value nor parts: the cell answers its column's
    /// values in every field but those that follow its row or its text.
    bool IsBare() const { return FData.Empty() && FParts.Empty(); }
    /// GetRecordValues of a bare cell, made of V, the values of a bare cell of the same
    /// column: only the fields that follow the row or the text are asked of this cell and
    /// written over V's.
    void GetBareRecordValues(TCellRecordValues& V) { GetPlacedRecordValues(V); }
    /// Of those only the texts, which alone make one bare record's size differ from another's.
    void GetBareRecordTexts(TCellRecordValues& V);
    /// \endcond
    /// Reads one cell record, as SaveToStream writes it, from Stream's position into the cell
    /// through its setters, and moves the stream past it. A record that ends early stops the
    /// read quietly, a record of another kind is not read; values out of range are not applied.
    /// \param Stream the stream, at the record.
    /// \param ApplySize true lets the record's column width and row height change the grid.
    void LoadFromStream(TStream* Stream, bool ApplySize);
    /// \cond INTERNAL
    /// The grid file's reader: keeps the stored back colour of a 3-D cell, and reads a
    /// "Cel_" record into a cell without attribute record without making one.
    void InternalLoadFromStream2(TStream* Stream, bool ApplySize);
    /// \endcond
    /// As LoadFromStream, taking only the record's Text, LeftText and RightText.
    void CopyTextFromStream(TStream* Stream);
    /// \cond INTERNAL
    // The record readers over bytes in memory, for the grid file's reader and the cell blocks.
    enum TRecordKind : uint8_t { rkFull, rkGridFile, rkTexts };
    /// The readers over bytes in memory; answers the bytes taken.
    size_t LoadFromRecord(const void* Data, size_t Size, bool ApplySize, TRecordKind Kind);
    /// Reads an entry SaveToBlockEntry wrote. Past the texts the entry decides the number
    /// format too: an entry without one (as every block of earlier builds) removes the cell's.
    void LoadFromBlockEntry(const void* Data, size_t Size, bool ApplySize, TRecordKind Kind);
    /// The cell the grid file's reader makes of a "Cel_" record (UTF-16 texts, version 9 on)
    /// in a slot still empty while a file loads, when all the record gives it is a text that
    /// is no formula: nil for any other record. Made off the grid and touching nothing of
    /// it, so that the reader's threads make cells side by side; the grid takes it into the
    /// slot, or, when the slot is taken by then, reads the record into that cell instead.
    /// Blocks, of TCellInfo's pool, holds the cells' room taken ahead by the making thread.
    static TCellInfo* FromPlainRecord(TCustomRyxGrid* AOwner, Integer ARow, Integer ACol, const void* Data,
                                      size_t Size, TBlockBatch& Blocks);
    /// Whether the grid file's reader makes of this cell's record, in an empty slot, a fresh
    /// cell holding the same text alone (FromPlainRecord): a bare cell whose stored text, its
    /// own, not empty and no formula, is what its record holds, with nothing of the column
    /// (tag, mask) or of bound fields in it. False leaves the cell to its record.
    bool CopiesPlain() const;
    /// That cell, at (ARow, ACol) of AOwner, made of Blocks, for a cell that CopiesPlain.
    TCellInfo* PlainCopy(TCustomRyxGrid* AOwner, Integer ARow, Integer ACol, TBlockBatch& Blocks) const;
    /// The same, one cell alone.
    TCellInfo* PlainCopy(TCustomRyxGrid* AOwner, Integer ARow, Integer ACol) const;
    /// A cell that CopiesPlain, taken out of its grid's slot (TSheetFile::TakeWrittenCell),
    /// leaves that grid as a freed cell does and becomes the cell PlainCopy makes at (ARow,
    /// ACol) of AOwner, its text and room kept.
    void MoveTo(TCustomRyxGrid* AOwner, Integer ARow, Integer ACol);
    /// Whether ACell, as its getters report it, differs from the built-in defaults (this
    /// cell gives only its grid's colour, the default back colour).
    bool notDefaultCell(const TCellInfo* ACell) const;
    /// \endcond

    // --- Copy and repaint -------------------------------------------------------------------
    /// Copies Source onto this cell: text, rich text, font, items, picture, every attribute,
    /// the merge span, the formula value and number mark, and the borders (which the neighbours
    /// share). Does nothing for nil or the cell itself.
    void Assign(TCellInfo* Source);
    /// \cond INTERNAL
    /// The grid's copy for new rows and columns: never copies the merge span.
    void InternalAssign(TCellInfo* Source);
    /// \endcond
    /// Repaints the cell (its merged area) now; does nothing inside an update bracket or while
    /// the grid has no window.
    void DrawSelf();
    /// \cond INTERNAL
    /// Repaints what a removed thick frame left outside the cell, then clears the marks.
    void DrawOutCell();
    /// \endcond
    /// Closes the grid's editor when it is open on this cell.
    void HideEditor();
    /// The column whose settings the cell answers while it has none of its own: its grid's
    /// TCustomRyxGrid::Columns(GetCol()). Never nil; the column stays the grid's.
    TRyxColumn* Column() const;

private:
    /// A text in a block of its own length: a plain assignment beyond the string's inline
    /// room reserves twice that room, which a million cells feel.
    static void AssignText(WideString& To, const WideString& From) {
        if (From.size() > To.capacity()) To = WideString(From);
        else To = From;
    }
    /// The record's fields from the column and the grid, but for the formula value and mark.
    void FillFromColumn();
    /// Takes the cell out of its grid's merge list, formula lists and name table, as it goes.
    void LeaveOwner();
    /// What PlainCopy copies, into Cell, fresh; Cell returned.
    TCellInfo* CopyPlainInto(TCellInfo* Cell) const;
    /// Its own font's changes (the font's OnChange holds the cell).
    void ObjectChanged(TObject* Sender) override;
    void ItemsChange(TObject* Sender);
    void bmpChange(TObject* Sender);
    /// Column(), inline for the cell's own getters (CellColumn.h).
    TRyxColumn* DefaultsColumn() const;
    bool Bool(TCellBits B, bool Default) const { return FData ? FData->GetBool(B) : Default; }
    uint32_t Packed(TCellBits B, uint32_t Default) const { return FData ? FData->Get(B) : Default; }
    /// CheckNil, store, and repaint when asked.
    void StoreBool(TCellBits B, bool Value, bool Repaint);
    void StorePacked(TCellBits B, uint32_t Value, bool Repaint);
    void StoreText(WideString TCellTexts::*Field, const WideString& Value);
    bool EditorOnCell(int Kind) const;
    /// No editor, bound field or rich content answers the text in place of the stored one.
    bool StoredTextAnswers() const;
    /// The stored text, written out when it is shared.
    WideString StoredText() const;
    /// A shared text written out into the cell, no longer shared.
    void OwnText();
    /// Lets go of a shared text; FText is then an empty text of the cell's own.
    void DropShared() noexcept;
    /// Replaces the stored text; a formula is kept shared with the grid's other cells
    /// (cells/FormulaText.h).
    void KeepText(const WideString& Value);
    /// The formula steps around a change of the stored text: the old formula's
    /// registrations go, Store runs, the new formula is registered and evaluated and the
    /// dependants are recalculated. The new formula's failure is returned, for the caller to
    /// raise once the change is complete.
    [[nodiscard]] std::exception_ptr ChangeFormulaText(const WideString& OldText, const WideString& NewText,
                                                       const std::function<void()>& Store);
    void WriteBoundText(const WideString& Value);
    /// Border setters: Side 0 left, 1 top, 2 right, 3 bottom.
    enum TBorderKind : uint8_t { bkLine, bkFrame, bkWidth, bkColor, bkStyle };
    void SetBorder(int Side, TBorderKind Kind, uint32_t Value);
    uint32_t BorderValue(int Side, TBorderKind Kind) const;
    void StoreBorder(int Side, TBorderKind Kind, uint32_t Value);
    void SetSpan(bool Columns, Integer Value);
    void CopyRich(TCellInfo* Source);
    /// Font, items and picture: the source's when it has them, else back to the defaults.
    void CopyParts(TCellInfo* Source);
    void LightCopy(TCellInfo* Source);
    void FullCopy(TCellInfo* Source, bool Internal);
    void RepaintPosition(Integer ARow, Integer ACol);
    void ReadRecordFromStream(TStream* Stream, bool ApplySize, TRecordKind Kind);
    void StoreRichText(std::string_view Bytes);
    /// The record's fields that follow the cell's row or its text.
    void GetPlacedRecordValues(TCellRecordValues& V);
    void RichFromPlain(const WideString& Text, TFont* Font);
    WideString RichPlainText();
    /// A rich text cell shows new rich text: its open editor, its drawing and the events.
    void RichContentChanged();

    /// The parts few cells have (font, items, picture, rich text, object, adapter), made on
    /// the first write of one of them: a cell with text and a record stays small. A shared
    /// font becomes the cell's own copy here.
    TCellParts& Parts();
    TFont* FontPart() const;
    TRyxStrings* ItemsPart() const;
    TPicture* GraphicPart() const;
    TMemoryStream* RichPart() const;

    TCustomRyxGrid* FOwner;
    Integer FRow;
    Integer FCol : 30;
    bool FLoading : 1 = false;
    bool FSharedText : 1 = false;   ///< the text is FShared, not FText
    TCellRecordSlot FData;
    TCellPartsSlot FParts;
    /// A formula held once for the grid, and the place its references are counted from.
    struct TSharedText {
        const TFormulaText* Text;
        Integer Row, Col;
    };
    union {
        WideString FText;      ///< the cell's own text
        TSharedText FShared;   ///< a formula kept once for the grid
    };
};

}  // namespace tarvex

#include "../platform/rtl/XMacrosOn.h"
