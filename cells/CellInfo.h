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

/// The parts block of a cell (TCellParts), or, while the cell has no part but a font, a font
/// it shares with other cells of its grid: one word either way, so that a million cells of a
/// few looks carry no font each. The shared font belongs to the grid.
class TCellPartsSlot {
public:
    TCellPartsSlot() = default;
    ~TCellPartsSlot();
    TCellPartsSlot(const TCellPartsSlot&) = delete;
    TCellPartsSlot& operator=(const TCellPartsSlot&) = delete;
    TCellParts* Parts() const { return FBits & 1 ? nullptr : reinterpret_cast<TCellParts*>(FBits); }
    TFont* Shared() const { return FBits & 1 ? reinterpret_cast<TFont*>(FBits & ~uintptr_t(1)) : nullptr; }
    /// What the slot held goes.
    void SetParts(std::unique_ptr<TCellParts> Value);
    void SetShared(TFont* Value);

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

/// One cell of a grid: its text, value type and number format, its look (colours, font,
/// frames, alignment), its editor kind and picture, its formula and computed value.
///
/// A cell is made by `TCustomRyxGrid::Cells(r, c)` on first use and belongs to the grid; the
/// pointer lives as long as the grid does. Until an attribute is written the cell answers its
/// column's setting (TRyxColumn), so a column's settings reach every cell that has none of its
/// own. `SetText` stores the text as typed; a text starting with "=" is a formula, whose value
/// `GetFormulaValue()` answers and `GetDisplayText()` shows in the cell's number format.
class TCellInfo : public TObject, public TPooled<TCellInfo> {
public:
    /// Stores grid and position; nothing else is made.
    TCellInfo(TCustomRyxGrid* AOwner, Integer ARow, Integer ACol);
    ~TCellInfo() override;
    TCellInfo(const TCellInfo&) = delete;
    TCellInfo& operator=(const TCellInfo&) = delete;

    // --- Object, position and record ------------------------------------------------
    TCustomRyxGrid* GetOwner() const { return FOwner; }
    Integer GetRow() const { return FRow; }
    Integer GetCol() const { return FCol; }
    /// The grid moves its cells when rows or columns are inserted, deleted or moved.
    void SetRow(Integer Value) { FRow = Value; }
    void SetCol(Integer Value) { FCol = Value; }
    bool GetLoading() const { return FLoading; }
    void SetLoading(bool Value) { FLoading = Value; }
    TObject* GetObj() const;
    void SetObj(TObject* Value);   ///< never freed by the cell
    void SetCellAdapter(std::shared_ptr<ICellAdapter> Value);
    /// The attribute record, nil until the first attribute write (a computed value makes none).
    TCellRec* GetData() const { return FData.get(); }
    /// The record, or a formula value or number mark kept without one.
    bool HasRecordOrValue() const { return !FData.Empty(); }
    /// Creates and fills the record when the cell has none; a formula value and number mark
    /// the cell holds go into it.
    void CheckNil();
    /// Fills the record from the column and the grid, as a new record starts, with the formula
    /// value 0 and no number mark.
    void SetDefault();

    // --- Text and values --------------------------------------------------------------
    /// An open editor's text, a bound field's text, the plain text of rich content, or the
    /// stored text.
    WideString GetText() const;
    /// The stored text when it is what GetText answers (no editor, bound field or rich content
    /// answers instead), without a copy; nil otherwise.
    const WideString* PeekText() const;
    void SetText(const WideString& Value);
    /// An editor's text stored as it stands: no formula work, no repaint, no events.
    void StoreEditedText(const WideString& Value);
    /// The stored text replaced as it stands: no bound field, formulas, events or repaint
    /// (the grid rewrites formulas after a structure change this way).
    void InternalSetText(const WideString& Value) { AssignText(FText, Value); }
    WideString GetDisplayText() const;
    bool GetAsBoolean() const;
    void SetAsBoolean(bool Value);
    Integer GetAsInteger() const;
    void SetAsInteger(Integer Value);
    double GetAsFloat() const;
    void SetAsFloat(double Value);
    Currency GetAsCurrency() const;
    void SetAsCurrency(Currency Value);
    TDateTime GetAsDateTime() const;   ///< EConvertError for a text that is no date
    void SetAsDateTime(TDateTime Value);
    bool GetIsNumber() const;
    void SetNumber(bool Value);
    /// Recalculates the formula value from the text.
    void EvaluateFormula();
    Variant GetFormulaValue() const;
    /// The value without a copy where it is kept whole, else made in Scratch.
    const Variant& PeekFormulaValue(Variant& Scratch) const { return FData.Get(Scratch); }
    void SetFormulaValue(const Variant& Value);
    bool GetChecked() const;
    void SetChecked(bool Value);
    Integer GetItemIndex() const;
    void SetItemIndex(Integer Value);
    double GetIncrement() const;
    void SetIncrement(double Value);
    WideString GetValueChecked() const;
    void SetValueChecked(const WideString& Value);
    WideString GetValueUnChecked() const;
    void SetValueUnChecked(const WideString& Value);
    WideString GetFieldName() const;
    void SetFieldName(const WideString& Value);
    /// A workbook's number format code ("0.00E+00", "# ?/?") that the cell's number shows
    /// through where no value type shows it as the workbook does; the text stays the number.
    /// Empty for none: a cell without one makes no record for it.
    const WideString& GetNumberFormat() const;
    void SetNumberFormat(const WideString& Value);
    bool GetTrimZero() const;
    void SetTrimZero(bool Value);
    TValueType GetValueType() const;
    void SetValueType(TValueType Value);
    Integer GetDigits() const;
    void SetDigits(Integer Value);
    TCellType GetCellType() const;
    void SetCellType(TCellType Value);
    WideString GetName() const;
    void SetName(const WideString& Value);
    WideString GetMask() const;
    void SetMask(const WideString& Value);
    WideString GetTag() const;
    void SetTag(const WideString& Value);
    WideString GetLeftText() const;
    void SetLeftText(const WideString& Value);
    WideString GetRightText() const;
    void SetRightText(const WideString& Value);
    WideString GetHint() const;
    void SetHint(const WideString& Value);

    // --- Rich text (RTF bytes) --------------------------------------------------------
    TMemoryStream* GetRichStream() const;
    bool HasRichText() const;
    void LoadRichTextFromStream(TStream* Stream);
    void SaveRichTextToStream(TStream* Stream) const;
    void LoadRichTextFromFile(const WideString& FileName);
    /// EFCreateError when an existing file cannot be replaced.
    void SaveRichTextToFile(const WideString& FileName) const;
    /// Plain text into rich text in the cell's font (made when missing).
    void SetRichText(const WideString& Value);
    void PasteFromClipboard();
    /// The control's content becomes the cell's rich text; no repaint, no events.
    void AssignRich(TRyxCustomRichEdit* RichEdit);
    /// As AssignRich; a rich text cell then shows it (in its open editor too) and reports the change.
    void LoadRichTextFromRichEdit(TRyxCustomRichEdit* RichEdit);
    /// The control shows the cell's rich text, or the text of the cell's open editor.
    void AssignToRich(TRyxCustomRichEdit* RichEdit);
    /// The control shows the cell's rich text as stored; empty when there is none.
    void SaveRichTextToRichEdit(TRyxCustomRichEdit* RichEdit) const;
    /// Type changes: the text becomes rich in the cell's own font (else the grid's), or the
    /// rich text's plain text becomes the text and the rich text is emptied.
    void ConvertPlainToRich();
    void ConvertRichToPlain();

    // --- Font, items, picture: made on first read ---------------------------------------
    TFont* GetFont();
    void SetFont(TFont* Value);
    TRyxStrings* GetItems();
    void SetItems(TStrings* Value);
    TPicture* GetGraphic();
    void SetGraphic(TPicture* Value);
    bool PeekFont() const { return FontPart() != nullptr; }
    /// The font the cell shows: its own (or the one it shares), else the grid's. For reading;
    /// GetFont gives the cell a font of its own to change.
    TFont* ShownFont() const;
    /// The cell takes Font, a font its grid keeps for many cells (TCustomRyxGrid::SharedFont),
    /// as its own without a copy until it is changed through GetFont. A cell with other parts
    /// takes a copy at once.
    void ShareFont(TFont* Font);
    bool PeekItems() const { return ItemsPart() != nullptr; }
    /// An item list of its own that counts: one with lines, or an empty one hiding the column's.
    bool HasOwnItems() const;
    bool PeekGraphic() const { return GraphicPart() != nullptr; }
    bool GetSetParentFont() const;
    void SetParent_Font(bool Value);

    // --- Look ---------------------------------------------------------------------------
    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment Value);
    TAlignment GetHorAlignment() const { return GetAlignment(); }
    void SetHorAlignment(TAlignment Value) { SetAlignment(Value); }
    TVerAlignment GetVerAlignment() const;
    void SetVerAlignment(TVerAlignment Value);
    TColor GetBackColor() const;
    void SetBackColor(TColor Value);
    TColor GetBiasColor() const;
    void SetBiasColor(TColor Value);
    TBiasDirection GetBiasDirection() const;
    void SetBiasDirection(TBiasDirection Value);
    TPenStyle GetBiasStyle() const;
    void SetBiasStyle(TPenStyle Value);
    Integer GetBiasWidth() const;
    void SetBiasWidth(Integer Value);
    bool GetTransparent() const;
    void SetTransparent(bool Value);
    TColor GetTransparentColor() const;
    void SetTransparentColor(TColor Value);
    bool GetReadOnly() const;
    void SetReadOnly(bool Value);
    bool GetFixCell() const;
    void SetFixCell(bool Value);
    bool GetDirectInput() const;
    void SetDirectInput(bool Value);
    bool GetStretch() const;
    void SetStretch(bool Value);
    bool GetStretchFine() const;
    void SetStretchFine(bool Value);
    bool GetTileGraphic() const;
    void SetTileGraphic(bool Value);
    bool GetThousandSeparators() const;
    void SetThousandSeparators(bool Value);
    bool GetVerticalText() const;
    void SetVerticalText(bool Value);
    bool GetWordWrap() const;
    void SetWordWrap(bool Value);
    bool GetAutoHeight() const;
    void SetAutoHeight(bool Value);
    AnsiChar GetPasswordChar() const;
    void SetPasswordChar(AnsiChar Value);
    Integer GetMaxLength() const;
    void SetMaxLength(Integer Value);
    TAlignment GetGraphicHorAlignment() const;
    void SetGraphicHorAlignment(TAlignment Value);
    TVerAlignment GetGraphicVerAlignment() const;
    void SetGraphicVerAlignment(TVerAlignment Value);
    Word GetGraphicLMargin() const;
    void SetGraphicLMargin(Word Value);
    Word GetGraphicTMargin() const;
    void SetGraphicTMargin(Word Value);
    Word GetGraphicRMargin() const;
    void SetGraphicRMargin(Word Value);
    Word GetGraphicBMargin() const;
    void SetGraphicBMargin(Word Value);
    Word GetTextLMargin() const;
    void SetTextLMargin(Word Value);
    Word GetTextTMargin() const;
    void SetTextTMargin(Word Value);
    Word GetTextRMargin() const;
    void SetTextRMargin(Word Value);
    Word GetTextBMargin() const;
    void SetTextBMargin(Word Value);
    Integer GetComboItemHeight() const;
    void SetComboItemHeight(Integer Value);
    Integer GetImageIndex() const;
    void SetImageIndex(Integer Value);
    TCursor GetCursor() const;
    void SetCursor(TCursor Value);
    TBrushStyle GetBrushStyle() const;
    void SetBrushStyle(TBrushStyle Value);
    Integer GetFontAngle() const;
    void SetFontAngle(Integer Value);
    Integer GetVerticalTextSpace() const;
    void SetVerticalTextSpace(Integer Value);
    bool GetShrinkToFit() const;
    void SetShrinkToFit(bool Value);
    bool GetShowCurrencyLine() const;
    void SetShowCurrencyLine(bool Value);
    bool GetPrintable() const;
    void SetPrintable(bool Value);
    bool GetPrintCurrencyLine() const;
    void SetPrintCurrencyLine(bool Value);
    Integer GetDropDownCount() const;
    void SetDropDownCount(Integer Value);
    TEditCharCase GetCharCase() const;
    void SetCharCase(TEditCharCase Value);
    bool GetCtl3D() const;
    void SetCtl3D(bool Value);
    Integer GetTabNextRow() const;
    void SetTabNextRow(Integer Value);
    Integer GetTabNextCol() const;
    void SetTabNextCol(Integer Value);
    bool GetAdded() const;
    void SetAdded(bool Value);

    // --- Borders: each side is shared with the neighbour across it ----------------------
    bool GetLeftLine() const;
    void SetLeftLine(bool Value);
    bool GetTopLine() const;      ///< grouping hides lines inside grouped rows
    void SetTopLine(bool Value);
    bool GetRightLine() const;
    void SetRightLine(bool Value);
    bool GetBottomLine() const;   ///< grouping hides lines inside grouped rows
    void SetBottomLine(bool Value);
    bool InternalTopLine() const;      ///< the stored line, without grouping
    bool InternalBottomLine() const;
    bool GetLeftFrame() const;
    void SetLeftFrame(bool Value);
    bool GetTopFrame() const;
    void SetTopFrame(bool Value);
    bool GetRightFrame() const;
    void SetRightFrame(bool Value);
    bool GetBottomFrame() const;
    void SetBottomFrame(bool Value);
    Integer GetLeftFrameWidth() const;
    void SetLeftFrameWidth(Integer Value);   ///< limited to 1..3
    Integer GetTopFrameWidth() const;
    void SetTopFrameWidth(Integer Value);
    Integer GetRightFrameWidth() const;
    void SetRightFrameWidth(Integer Value);
    Integer GetBottomFrameWidth() const;
    void SetBottomFrameWidth(Integer Value);
    TColor GetLeftFrameColor() const;
    void SetLeftFrameColor(TColor Value);
    TColor GetTopFrameColor() const;
    void SetTopFrameColor(TColor Value);
    TColor GetRightFrameColor() const;
    void SetRightFrameColor(TColor Value);
    TColor GetBottomFrameColor() const;
    void SetBottomFrameColor(TColor Value);
    TPenStyle GetLeftFrameStyle() const;
    void SetLeftFrameStyle(TPenStyle Value);
    TPenStyle GetTopFrameStyle() const;
    void SetTopFrameStyle(TPenStyle Value);
    TPenStyle GetRightFrameStyle() const;
    void SetRightFrameStyle(TPenStyle Value);
    TPenStyle GetBottomFrameStyle() const;
    void SetBottomFrameStyle(TPenStyle Value);
    /// Restore marks: a thick frame was taken away from that side (read by DrawOutCell).
    bool GetLeftLineR() const;
    void SetLeftLineR(bool Value);
    bool GetTopLineR() const;
    void SetTopLineR(bool Value);
    bool GetRightLineR() const;
    void SetRightLineR(bool Value);
    bool GetBottomLineR() const;
    void SetBottomLineR(bool Value);

    // --- Merged areas ---------------------------------------------------------------------
    /// This cell as master of an area of Rows x Cols cells; 1 x 1 releases it.
    Integer GetRows() const;
    void SetRows(Integer Value);
    Integer GetCols() const;
    void SetCols(Integer Value);
    Integer GetMergeRow() const;
    Integer GetMergeCol() const;
    bool GetNeedDraw() const;
    void CalNeedDraw();
    void RestoreNeedDraw();

    // --- Geometry and neighbours -----------------------------------------------------------
    TRect GetFR() const;       ///< this single cell
    TRect GetRect() const;     ///< the merged area this cell belongs to
    TRect GetPrintRect() const;
    bool GetSelected() const;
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
    TCellInfo* GetLeftCell() const;
    TCellInfo* GetTopCell() const;
    TCellInfo* GetRightCell() const;
    TCellInfo* GetBottomCell() const;

    // --- Cell record (CellStream.cpp) ------------------------------------------------------
    /// Empties Stream, writes the record and leaves the stream at 0. An empty text is
    /// written as the grid's OnGetText gives it.
    void SaveToStream(TStream* Stream);
    /// Appends the record to Out.
    void SaveToRecord(std::string& Out);
    /// The values the record of this cell holds.
    void GetRecordValues(TCellRecordValues& V);
    /// Neither an attribute record, a formula value nor parts: the cell answers its column's
    /// values in every field but those that follow its row or its text.
    bool IsBare() const { return FData.Empty() && !FParts.Parts() && !FParts.Shared(); }
    /// GetRecordValues of a bare cell, made of V, the values of a bare cell of the same
    /// column: only the fields that follow the row or the text are asked of this cell and
    /// written over V's.
    void GetBareRecordValues(TCellRecordValues& V) { GetPlacedRecordValues(V); }
    /// Read one record from the stream's position, stopping quietly where the record ends
    /// early; the grid's update count is raised meanwhile. ApplySize lets the record's
    /// column width and row height change the grid.
    void LoadFromStream(TStream* Stream, bool ApplySize);
    /// The grid file's reader: keeps the stored back colour of a 3-D cell, and reads a
    /// "Cel_" record into a cell without attribute record without making one.
    void InternalLoadFromStream2(TStream* Stream, bool ApplySize);
    /// Text, LeftText and RightText only.
    void CopyTextFromStream(TStream* Stream);
    enum TRecordKind : uint8_t { rkFull, rkGridFile, rkTexts };
    /// The readers over bytes in memory; answers the bytes taken.
    size_t LoadFromRecord(const void* Data, size_t Size, bool ApplySize, TRecordKind Kind);
    /// The cell the grid file's reader makes of a "Cel_" record (UTF-16 texts, version 9 on)
    /// in a slot still empty while a file loads, when all the record gives it is a text that
    /// is no formula: nil for any other record. Made off the grid and touching nothing of
    /// it, so that the reader's threads make cells side by side; the grid takes it into the
    /// slot, or, when the slot is taken by then, reads the record into that cell instead.
    /// Blocks, of TCellInfo's pool, holds the cells' room taken ahead by the making thread.
    static TCellInfo* FromPlainRecord(TCustomRyxGrid* AOwner, Integer ARow, Integer ACol, const void* Data,
                                      size_t Size, TBlockBatch& Blocks);
    /// Whether ACell, as its getters report it, differs from the built-in defaults (this
    /// cell gives only its grid's colour, the default back colour).
    bool notDefaultCell(const TCellInfo* ACell) const;

    // --- Copy and repaint -------------------------------------------------------------------
    void Assign(TCellInfo* Source);
    /// The grid's copy for new rows and columns: never copies the merge span.
    void InternalAssign(TCellInfo* Source);
    void DrawSelf();
    /// Repaints what a removed thick frame left outside the cell, then clears the marks.
    void DrawOutCell();
    /// Closes the grid's editor when it is open on this cell.
    void HideEditor();
    /// The column whose defaults the cell answers until it has a record.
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
    void FontChanged(TObject* Sender);
    void ItemsChange(TObject* Sender);
    void bmpChange(TObject* Sender);
    bool Bool(TCellBits B, bool Default) const { return FData ? FData->GetBool(B) : Default; }
    uint32_t Packed(TCellBits B, uint32_t Default) const { return FData ? FData->Get(B) : Default; }
    /// CheckNil, store, and repaint when asked.
    void StoreBool(TCellBits B, bool Value, bool Repaint);
    void StorePacked(TCellBits B, uint32_t Value, bool Repaint);
    void StoreText(WideString TCellTexts::*Field, const WideString& Value);
    bool EditorOnCell(int Kind) const;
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
    Integer FCol : 31;
    bool FLoading : 1 = false;
    TCellRecordSlot FData;
    TCellPartsSlot FParts;
    WideString FText;
};

}  // namespace tarvex
