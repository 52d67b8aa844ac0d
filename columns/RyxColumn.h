// A grid column: the default attributes of its cells, its title, width and visibility,
// its dataset field, its filter and grouping settings, a unique name and a tag. A setter of
// a cell default also writes the value into every existing cell of the column that has its
// own attribute record; cells without one read the column anyway.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../cells/CellTypes.h"
#include "../cells/RyxStrings.h"
#include "../cells/ValueTypes.h"
#include "../platform/vcl/Controls.h"

namespace tarvex {

class TCustomRyxGrid;
class TRyxColumn;
class TRyxColumnTitle;
struct TCellRec;
class TObjList;
class TPicture;
class TField;
struct TSortData;
class TStream;
class TRecordReader;

enum TFilterType : uint8_t { ftAll, ftTop10, ftCustom, ftBlanks, ftNonBlanks };
enum TFilterCondition : uint8_t {
    fcNone, fcEquals, fcDoesNotEqual, fcIsGreaterThan, fcIsGreaterThanOrEqual, fcIsLessThan,
    fcIsLessThanOrEqual, fcBeginsWith, fcDoesNotBeginWith, fcEndsWith, fcDoesNotEndWith,
    fcContains, fcDoesNotContain
};
/// What a grouping column's footer shows.
enum TFormulaType : uint8_t { ftNone, ftSum, ftCount, ftMin, ftMax, ftAvg };

struct TTop10Filter {
    bool MaxTop = false;   ///< largest values, else smallest
    Integer Value = 0;     ///< a count or a percentage
    bool Item = false;     ///< Value counts rows, else it is a percentage
};

struct TCustomFilter {
    TFilterCondition Condition1 = fcNone;
    WideString Value1;
    bool And2 = false;     ///< both conditions must hold, else either
    TFilterCondition Condition2 = fcNone;
    WideString Value2;
    bool IsNumber = false;
};

/// Hooks for the application (Attach with the object, Detach when replaced).
class IColumnAdapter {
public:
    virtual ~IColumnAdapter() = default;
    virtual void Attach(TRyxColumn* Column) = 0;
    virtual void Detach() = 0;
};
class IColumnTitleAdapter {
public:
    virtual ~IColumnTitleAdapter() = default;
    virtual void Attach(TRyxColumnTitle* Title) = 0;
    virtual void Detach() = 0;
};

/// What the column title panel shows for one column.
class TRyxColumnTitle : public TObject {
public:
    explicit TRyxColumnTitle(TRyxColumn* AColumn);
    ~TRyxColumnTitle() override;
    TRyxColumnTitle(const TRyxColumnTitle&) = delete;
    TRyxColumnTitle& operator=(const TRyxColumnTitle&) = delete;

    /// Caption, colour and alignment without a repaint of their own; the font by value.
    void Assign(TRyxColumnTitle* Source);
    TRyxColumn* GetColumn() const { return FColumn; }
    const WideString& GetCaption() const { return FCaption; }
    virtual void SetCaption(const WideString& Value);
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    /// The grid's title colour reaches every title at once; the grid repaints the panels.
    void InternalSetColor(TColor Value) { FColor = Value; }
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    void SetColumnTitleAdapter(std::shared_ptr<IColumnTitleAdapter> Value);
    /// Repaints the column title panel, unless the grid is copying or updating.
    void Invalidate();

private:
    void FontChanged(TObject* Sender);

    TRyxColumn* FColumn;
    WideString FCaption;
    std::unique_ptr<TFont> FFont;
    TColor FColor;
    TAlignment FAlignment = taCenter;
    std::shared_ptr<IColumnTitleAdapter> FColumnTitleAdapter;
};

/// One column of a grid: width, alignment, colours, font, value type, number format, editor
/// kind, lists, the field it is bound to and its filter. `TCustomRyxGrid::Columns(c)` answers
/// it; the grid owns it. Every cell of the column without a setting of its own answers the
/// column's, so set a column before the cells that differ from it.
class TRyxColumn : public TObject {
public:
    /// A column with its defaults; the grid sets index, width and visibility afterwards.
    /// Without a grid the column still answers every default.
    explicit TRyxColumn(TCustomRyxGrid* AGrid);
    ~TRyxColumn() override;
    TRyxColumn(const TRyxColumn&) = delete;
    TRyxColumn& operator=(const TRyxColumn&) = delete;

    /// Resets the cell defaults; writes nothing into cells and repaints nothing.
    void SetDefault();
    void Assign(TRyxColumn* Source);
    TCustomRyxGrid* GetGrid() const { return FGrid; }

    // --- Cell defaults ------------------------------------------------------------------
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TVerAlignment GetVerAlignment() const { return FVerAlignment; }
    void SetVerAlignment(TVerAlignment Value);
    TColor GetBackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    TColor GetBiasColor() const { return FBiasColor; }
    void SetBiasColor(TColor Value);
    TBiasDirection GetBiasDirection() const { return FBiasDirection; }
    void SetBiasDirection(TBiasDirection Value);
    TPenStyle GetBiasStyle() const { return FBiasStyle; }
    void SetBiasStyle(TPenStyle Value);
    Integer GetBiasWidth() const { return FBiasWidth; }
    void SetBiasWidth(Integer Value);
    TBrushStyle GetBrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(TBrushStyle Value);
    Integer GetDigits() const { return FDigits; }
    void SetDigits(Integer Value);
    TAlignment GetGraphicHorAlignment() const { return FGraphicHorAlignment; }
    void SetGraphicHorAlignment(TAlignment Value);
    TVerAlignment GetGraphicVerAlignment() const { return FGraphicVerAlignment; }
    void SetGraphicVerAlignment(TVerAlignment Value);
    Word GetGraphicLMargin() const { return FGraphicLMargin; }
    void SetGraphicLMargin(Word Value);
    Word GetGraphicTMargin() const { return FGraphicTMargin; }
    void SetGraphicTMargin(Word Value);
    Word GetGraphicRMargin() const { return FGraphicRMargin; }
    void SetGraphicRMargin(Word Value);
    Word GetGraphicBMargin() const { return FGraphicBMargin; }
    void SetGraphicBMargin(Word Value);
    Word GetTextLMargin() const { return FTextLMargin; }
    void SetTextLMargin(Word Value);
    Word GetTextTMargin() const { return FTextTMargin; }
    void SetTextTMargin(Word Value);
    Word GetTextRMargin() const { return FTextRMargin; }
    void SetTextRMargin(Word Value);
    Word GetTextBMargin() const { return FTextBMargin; }
    void SetTextBMargin(Word Value);
    bool GetThousandSeparators() const { return FThousandSeparators; }
    void SetThousandSeparators(bool Value);
    bool GetTileGraphic() const { return FTileGraphic; }
    void SetTileGraphic(bool Value);
    bool GetStretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool GetStretchFine() const { return FStretchFine; }
    void SetStretchFine(bool Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool GetVerticalText() const { return FVerticalText; }
    void SetVerticalText(bool Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TColor GetTransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor Value);
    TValueType GetValueType() const { return FValueType; }
    void SetValueType(TValueType Value);
    const WideString& GetValueChecked() const { return FValueChecked; }
    void SetValueChecked(const WideString& Value);
    const WideString& GetValueUnChecked() const { return FValueUnChecked; }
    void SetValueUnChecked(const WideString& Value);
    bool GetTrimZero() const { return FTrimZero; }
    void SetTrimZero(bool Value);
    bool GetShrinkToFit() const { return FShrinkToFit; }
    void SetShrinkToFit(bool Value);
    bool GetShowCurrencyLine() const { return FShowCurrencyLine; }
    void SetShowCurrencyLine(bool Value);
    Integer GetFontAngle() const { return FFontAngle; }
    void SetFontAngle(Integer Value);
    Integer GetVerticalTextSpace() const { return FVerticalTextSpace; }
    void SetVerticalTextSpace(Integer Value);
    AnsiChar GetPasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(AnsiChar Value);
    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    bool GetPrintable() const { return FPrintable; }
    void SetPrintable(bool Value);
    bool GetPrintCurrencyLine() const { return FPrintCurrencyLine; }
    void SetPrintCurrencyLine(bool Value);
    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    Integer GetDropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(Integer Value);
    Integer GetComboItemHeight() const { return FComboItemHeight; }
    void SetComboItemHeight(Integer Value);
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    const WideString& GetHint() const { return FHint; }
    void SetHint(const WideString& Value);
    const WideString& GetTag() const { return FTag; }
    void SetTag(const WideString& Value);
    double GetIncrement() const { return FIncrement; }
    void SetIncrement(double Value);
    const WideString& GetMask() const { return FMask; }
    void SetMask(const WideString& Value);
    Integer GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(Integer Value);
    bool GetDirectInput() const { return FDirectInput; }
    void SetDirectInput(bool Value);
    bool GetFixCell() const { return FFixCell; }
    void SetFixCell(bool Value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TCellType GetCellType() const { return FCellType; }
    void SetCellType(TCellType Value);
    TRyxStrings* GetItems() const { return FItems.get(); }
    void SetItems(TStrings* Value);
    TPicture* GetGraphic() const { return FGraphic.get(); }
    void SetGraphic(TPicture* Value);

    // --- The column itself ----------------------------------------------------------------
    bool GetAutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool Value);
    const WideString& GetFieldName() const { return FFieldName; }
    void SetFieldName(const WideString& Value);
    TField* GetField() const { return FField; }
    TFormulaType GetFormulaType() const { return FFormulaType; }
    void SetFormulaType(TFormulaType Value);
    const WideString& GetName() const { return FName; }
    void SetName(const WideString& Value);
    TRyxColumnTitle* GetTitle() const { return FTitle.get(); }
    void SetTitle(TRyxColumnTitle* Value);
    void SetColumnAdapter(std::shared_ptr<IColumnAdapter> Value);
    Integer GetIndex() const { return FIndex; }
    bool GetColGrouped() const { return FColGrouped; }

    // --- Width and visibility ----------------------------------------------------------------
    Integer GetWidth() const { return FWidth; }
    /// Stored at once; the grid's layout, events and repaint follow once it has a window.
    void SetWidth(Integer Value);
    double GetPhyWidth() const { return FPhyWidth; }
    void SetPhyWidth(double Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    void InternalSetWidth(Integer Value);

    // --- Filters ---------------------------------------------------------------------------
    void SetCustomFilter(TFilterCondition Condition1, const WideString& Value1, bool And2,
                         TFilterCondition Condition2, const WideString& Value2, bool IsNumber);
    void SetCustomFilter(TFilterCondition Condition1, const WideString& Value1, bool IsNumber);
    void SetTop10Filter(bool MaxTop, Integer Value, bool Item);

    /// Closes the grid's editor when it is open on this column.
    void HideGridEditor();
    /// Whether one cell text passes this column's filter; AllDigits: every ranked key of a
    /// Top 10 filter is a number.
    bool Filter(const WideString& Text, bool AllDigits) const;
    /// Fits the column's width to its widest displayed text and its title.
    void AutoWidth();

    // --- Column record (ColumnStream.cpp) -----------------------------------------------------
    /// Appends the record: its byte count, then the payload beginning "_Col".
    void SaveToStream(TStream* Stream);
    void SaveToRecord(std::string& Out);
    /// Reads one record from the stream's position and moves past the whole of it; an
    /// unknown magic leaves the column as it was, a shorter record its missing fields.
    void LoadFromStream(TStream* Stream);
    /// The same over bytes in memory; answers the bytes taken.
    size_t LoadFromRecord(const void* Data, size_t Size);

    /// Fields the grid and the neighbouring subsystems keep directly.
    Integer FIndex = 0;
    Integer TotalWidth = 0;
    Integer CloneWidth = 0;
    bool FVisible = true;
    Integer FWidth = 0;
    double FPhyWidth = 0;
    double FPhyCloneWidth = 0;
    /// The ranked keys of a Top 10 filter while DoFilter runs.
    std::unique_ptr<std::vector<TSortData>> FSortDataList;
    bool FIsAllDigits = false;
    TTop10Filter Top10Filter;
    TCustomFilter CustomFilter;
    TFilterType FilterType = ftAll;
    TField* FField = nullptr;
    bool FColGrouped = false;
    bool FGroupedASC = false;
    bool FGroupHasFooter = false;
    Integer FOriGroupCol = -1;

private:
    void ReadPayload(TRecordReader& R);
    void ItemsChange(TObject* Sender);
    void PictureChange(TObject* Sender);
    /// Stores the value; then writes it into every cell of the column that has a record,
    /// inside an update bracket when Bracket.
    template <class T, class W>
    void SetCellDefault(T& Field, const T& Value, bool Bracket, W Write);
    template <class W>
    void ForEachCellRecord(W Write);
    bool GridAssigning() const;
    bool HasWindow() const;
    /// The column's width and visibility reached the grid's layout: totals, automatic row
    /// heights, formulas, events and repaint.
    void WidthChanged(bool WasZero, bool Visibility);

    TCustomRyxGrid* FGrid;
    bool FAssigning = false;
    bool FAutoHeight = false;
    bool FWordWrap = false;
    bool FVerticalText = false;
    bool FThousandSeparators = true;
    bool FDirectInput = true;
    bool FReadOnly = false;
    bool FFixCell = false;
    bool FTileGraphic = false;
    bool FStretch = false;
    bool FStretchFine = false;
    bool FTransparent = false;
    AnsiChar FPasswordChar = 0;
    double FIncrement = 1.0;
    Integer FImageIndex = -1;
    Integer FDigits = 2;
    Integer FComboItemHeight = 13;
    Integer FBiasWidth = 1;
    Integer FMaxLength = 0;
    WideString FMask;
    WideString FHint;
    TAlignment FAlignment = taLeftJustify;
    TAlignment FGraphicHorAlignment = taCenter;
    TBiasDirection FBiasDirection = bdDown;
    TBrushStyle FBrushStyle = bsSolid;
    TCellType FCellType = ctEdit;
    TColor FTransparentColor = 0;
    TColor FBackColor = 0xFFFFFF;
    TCursor FCursor = crDefault;
    TPenStyle FBiasStyle = psSolid;
    std::unique_ptr<TPicture> FGraphic;
    std::unique_ptr<TRyxStrings> FItems;
    TValueType FValueType = vtString;
    TVerAlignment FGraphicVerAlignment = vtaCenter;
    TVerAlignment FVerAlignment = vtaCenter;
    Word FGraphicLMargin = 4, FGraphicRMargin = 4;
    Word FTextBMargin = 2, FTextTMargin = 2;
    Word FGraphicTMargin = 2, FGraphicBMargin = 2;
    Word FTextLMargin = 3, FTextRMargin = 4;
    TColor FBiasColor = 0;
    std::shared_ptr<IColumnAdapter> FColumnAdapter;
    std::unique_ptr<TRyxColumnTitle> FTitle;
    WideString FFieldName;
    WideString FTag;
    TFormulaType FFormulaType = ftNone;
    WideString FValueUnChecked;
    WideString FValueChecked;
    bool FTrimZero = false;
    WideString FName;
    Integer FFontAngle = 0;
    bool FShrinkToFit = false;
    bool FPrintable = true;
    bool FPrintCurrencyLine = true;
    Integer FVerticalTextSpace = 3;
    bool FShowCurrencyLine = true;
    Integer FDropDownCount = 7;
    TEditCharCase FCharCase = ecNormal;
};

}  // namespace tarvex
