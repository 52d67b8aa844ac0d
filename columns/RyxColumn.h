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
struct TDateKey;
struct TCellRec;
class TObjList;
class TPicture;
class TField;
struct TSortData;
class TStream;
class TRecordReader;

/// Which rows a column's filter keeps (TRyxColumn::FilterType); the grid's DoFilter applies
/// it.
enum TFilterType : uint8_t {
    ftAll,         ///< no filter: every row
    ftTop10,       ///< the rows with the largest or smallest values (TRyxColumn::Top10Filter)
    ftCustom,      ///< the rows whose text meets the conditions of TRyxColumn::CustomFilter
    ftBlanks,      ///< the rows whose cell text is empty
    ftNonBlanks    ///< the rows whose cell text is not empty
};
/// How a custom filter compares a cell's text with its value (TCustomFilter). Texts compare
/// without regard to letter case, but for the two "contain" conditions, which do; with
/// TCustomFilter::IsNumber the first six compare numbers.
enum TFilterCondition : uint8_t {
    fcNone,                   ///< no condition: every text passes
    fcEquals,                 ///< the text equals the value
    fcDoesNotEqual,           ///< the text differs from the value
    fcIsGreaterThan,          ///< the text sorts (the number is) after the value
    fcIsGreaterThanOrEqual,   ///< after the value, or equal to it
    fcIsLessThan,             ///< the text sorts (the number is) before the value
    fcIsLessThanOrEqual,      ///< before the value, or equal to it
    fcBeginsWith,             ///< the text begins with the value
    fcDoesNotBeginWith,       ///< the text does not begin with the value
    fcEndsWith,               ///< the text ends with the value
    fcDoesNotEndWith,         ///< the text does not end with the value
    fcContains,               ///< the text contains the value (letter case counts)
    fcDoesNotContain          ///< the text does not contain the value (letter case counts)
};
/// What a grouping column's footer shows (TRyxColumn::SetFormulaType).
enum TFormulaType : uint8_t {
    ftNone,    ///< nothing
    ftSum,     ///< the sum of the group's cells in the column (a SUM formula)
    ftCount,   ///< the number of the group's rows
    ftMin,     ///< the smallest of the group's values (a MIN formula)
    ftMax,     ///< the largest of the group's values (a MAX formula)
    ftAvg      ///< the mean of the group's values; empty for a group without rows
};

/// A Top 10 filter's settings (TRyxColumn::SetTop10Filter): the rows with the largest or
/// smallest values of the column.
struct TTop10Filter {
    bool MaxTop = false;   ///< largest values, else smallest
    Integer Value = 0;     ///< a count or a percentage
    bool Item = false;     ///< Value counts rows, else it is a percentage
};

/// A custom filter's settings (TRyxColumn::SetCustomFilter): one or two conditions on the
/// cell text.
struct TCustomFilter {
    /// The first condition; fcNone leaves only the second.
    TFilterCondition Condition1 = fcNone;
    /// The value the first condition compares with.
    WideString Value1;
    bool And2 = false;     ///< both conditions must hold, else either
    /// The second condition; fcNone for none.
    TFilterCondition Condition2 = fcNone;
    /// The value the second condition compares with.
    WideString Value2;
    /// The texts and values are read as numbers (with the separators in force) by the
    /// comparing conditions; a cell text that is no number counts 0.
    bool IsNumber = false;
};

/// A hook the application attaches to a column (TRyxColumn::SetColumnAdapter): Attach is
/// called with the column when the adapter is set, Detach when it is replaced or removed. A
/// column that goes away only lets its reference go. Nothing in the library sets one.
class IColumnAdapter {
public:
    /// Virtual destructor.
    virtual ~IColumnAdapter() = default;
    /// Called with the column when the adapter is set.
    virtual void Attach(TRyxColumn* Column) = 0;
    /// Called when the adapter is replaced or removed.
    virtual void Detach() = 0;
};
/// A hook the application attaches to a column title (TRyxColumnTitle::SetColumnTitleAdapter);
/// as IColumnAdapter.
class IColumnTitleAdapter {
public:
    /// Virtual destructor.
    virtual ~IColumnTitleAdapter() = default;
    /// Called with the title when the adapter is set.
    virtual void Attach(TRyxColumnTitle* Title) = 0;
    /// Called when the adapter is replaced or removed.
    virtual void Detach() = 0;
};

/// What the column title panel shows for one column (TRyxColumn::GetTitle): caption, font,
/// colour and alignment. The column owns it. A change repaints the column title panel,
/// unless the grid is reading a file or inside an update bracket.
class TRyxColumnTitle : public TObject {
public:
    /// \cond INTERNAL
    // Made and freed by its column.
    explicit TRyxColumnTitle(TRyxColumn* AColumn);
    ~TRyxColumnTitle() override;
    TRyxColumnTitle(const TRyxColumnTitle&) = delete;
    TRyxColumnTitle& operator=(const TRyxColumnTitle&) = delete;
    /// \endcond

    /// Copies Source's caption, colour, alignment and font; does nothing for nil or the title
    /// itself.
    void Assign(TRyxColumnTitle* Source);
    /// The column the title belongs to.
    TRyxColumn* GetColumn() const { return FColumn; }
    /// The text shown in the column title panel of a gtGrid grid; empty by default.
    const WideString& GetCaption() const { return FCaption; }
    /// Sets the caption (see GetCaption).
    virtual void SetCaption(const WideString& Value);
    /// The caption's font, made as a copy of the grid's font; a change to it repaints.
    TFont* GetFont() const { return FFont.get(); }
    /// Copies Value into the caption's font (see GetFont).
    void SetFont(TFont* Value);
    /// The title's background colour; the grid's title colour at first (clBtnFace without a
    /// grid).
    TColor GetColor() const { return FColor; }
    /// Sets the title's background colour (see GetColor).
    void SetColor(TColor Value);
    /// \cond INTERNAL
    /// The grid's title colour reaches every title at once; the grid repaints the panels.
    void InternalSetColor(TColor Value) { FColor = Value; }
    /// \endcond
    /// The caption's horizontal alignment; taCenter by default.
    TAlignment GetAlignment() const { return FAlignment; }
    /// Sets the caption's alignment (see GetAlignment).
    void SetAlignment(TAlignment Value);
    /// Attaches an application hook: the former adapter's `Detach()` is called, then the new
    /// one's `Attach(this)`; nil removes it.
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
/// kind, lists, the field it is bound to and its filter. `TCustomRyxGrid::Columns(Col)`
/// answers it (columns count from 0); the grid owns it.
///
/// Every cell of the column without a setting of its own answers the column's, so set a
/// column before the cells that differ from it. A setter of a cell default (SetAlignment to
/// SetGraphic) does nothing when the value is the column's already; otherwise it writes the
/// value into every cell of the column that has its own attribute record, and, unless said
/// otherwise, repaints the grid once. The defaults are those of a new column
/// (see SetDefault).
class TRyxColumn : public TObject {
public:
    /// \cond INTERNAL
    // Made and freed by its grid (the grid sets index, width and visibility afterwards).
    /// A column with its defaults; the grid sets index, width and visibility afterwards.
    /// Without a grid the column still answers every default.
    explicit TRyxColumn(TCustomRyxGrid* AGrid);
    ~TRyxColumn() override;
    TRyxColumn(const TRyxColumn&) = delete;
    TRyxColumn& operator=(const TRyxColumn&) = delete;
    /// \endcond

    /// Resets the cell defaults to those of a new column: left-aligned, vertically centred,
    /// vtString with 2 digits and thousand separators, ctEdit, the grid's colour as background,
    /// the default margins, and every flag off but DirectInput, Printable, ShowCurrencyLine and
    /// PrintCurrencyLine. Writes nothing into the cells and repaints nothing.
    void SetDefault();
    /// Copies Source's title, filter type, cell defaults, items, picture, width, visibility and
    /// field name onto this column and writes the defaults into the column's cells that have
    /// their own attribute record; the name and the filter settings stay. Does nothing for nil or
    /// the column itself.
    void Assign(TRyxColumn* Source);
    /// The grid the column belongs to.
    TCustomRyxGrid* GetGrid() const { return FGrid; }

    // --- Cell defaults ------------------------------------------------------------------
    /// The default horizontal alignment of the column's cells; taLeftJustify by default.
    TAlignment GetAlignment() const { return FAlignment; }
    /// Sets the cells' default horizontal alignment (see GetAlignment).
    void SetAlignment(TAlignment Value);
    /// The default vertical alignment of the column's cells; vtaCenter by default.
    TVerAlignment GetVerAlignment() const { return FVerAlignment; }
    /// Sets the cells' default vertical alignment (see GetVerAlignment).
    void SetVerAlignment(TVerAlignment Value);
    /// The default background colour of the column's cells; the grid's colour at first.
    TColor GetBackColor() const { return FBackColor; }
    /// Sets the cells' default background colour, of an open editor in the column too.
    void SetBackColor(TColor Value);
    /// The default colour of the cells' diagonal line and hatch (TCellInfo::GetBiasColor).
    TColor GetBiasColor() const { return FBiasColor; }
    /// Sets the cells' default diagonal line colour (see GetBiasColor).
    void SetBiasColor(TColor Value);
    /// The default direction of the cells' diagonal line; bdDown by default.
    TBiasDirection GetBiasDirection() const { return FBiasDirection; }
    /// Sets the cells' default diagonal line direction (see GetBiasDirection).
    void SetBiasDirection(TBiasDirection Value);
    /// The default pen style of the cells' diagonal line; psSolid by default.
    TPenStyle GetBiasStyle() const { return FBiasStyle; }
    /// Sets the cells' default diagonal line pen style (see GetBiasStyle).
    void SetBiasStyle(TPenStyle Value);
    /// The default width in pixels of the cells' diagonal line; 1 by default.
    Integer GetBiasWidth() const { return FBiasWidth; }
    /// Sets the cells' default diagonal line width in pixels; the cells take it limited to
    /// 0..3.
    void SetBiasWidth(Integer Value);
    /// The default fill of the cells' background; bsSolid by default.
    TBrushStyle GetBrushStyle() const { return FBrushStyle; }
    /// Sets the cells' default background fill (see GetBrushStyle).
    void SetBrushStyle(TBrushStyle Value);
    /// The default number of decimals of the cells' numbers (TCellInfo::GetDigits); 2 by
    /// default.
    Integer GetDigits() const { return FDigits; }
    /// Sets the cells' default number of decimals; the cells take it limited to 0..255. Their
    /// texts are not rewritten.
    void SetDigits(Integer Value);
    /// The default horizontal place of the cells' pictures; taCenter by default.
    TAlignment GetGraphicHorAlignment() const { return FGraphicHorAlignment; }
    /// Sets the pictures' default horizontal place (see GetGraphicHorAlignment).
    void SetGraphicHorAlignment(TAlignment Value);
    /// The default vertical place of the cells' pictures; vtaCenter by default.
    TVerAlignment GetGraphicVerAlignment() const { return FGraphicVerAlignment; }
    /// Sets the pictures' default vertical place (see GetGraphicVerAlignment).
    void SetGraphicVerAlignment(TVerAlignment Value);
    /// The default left margin of the cells' pictures in pixels; 4 by default.
    Word GetGraphicLMargin() const { return FGraphicLMargin; }
    /// Sets the pictures' default left margin in pixels.
    void SetGraphicLMargin(Word Value);
    /// The default top margin of the cells' pictures in pixels; 2 by default.
    Word GetGraphicTMargin() const { return FGraphicTMargin; }
    /// Sets the pictures' default top margin in pixels.
    void SetGraphicTMargin(Word Value);
    /// The default right margin of the cells' pictures in pixels; 4 by default.
    Word GetGraphicRMargin() const { return FGraphicRMargin; }
    /// Sets the pictures' default right margin in pixels.
    void SetGraphicRMargin(Word Value);
    /// The default bottom margin of the cells' pictures in pixels; 2 by default.
    Word GetGraphicBMargin() const { return FGraphicBMargin; }
    /// Sets the pictures' default bottom margin in pixels.
    void SetGraphicBMargin(Word Value);
    /// The default left margin of the cells' texts in pixels; 3 by default.
    Word GetTextLMargin() const { return FTextLMargin; }
    /// Sets the texts' default left margin in pixels.
    void SetTextLMargin(Word Value);
    /// The default top margin of the cells' texts in pixels; 2 by default.
    Word GetTextTMargin() const { return FTextTMargin; }
    /// Sets the texts' default top margin in pixels.
    void SetTextTMargin(Word Value);
    /// The default right margin of the cells' texts in pixels; 4 by default.
    Word GetTextRMargin() const { return FTextRMargin; }
    /// Sets the texts' default right margin in pixels.
    void SetTextRMargin(Word Value);
    /// The default bottom margin of the cells' texts in pixels; 2 by default.
    Word GetTextBMargin() const { return FTextBMargin; }
    /// Sets the texts' default bottom margin in pixels.
    void SetTextBMargin(Word Value);
    /// Whether the cells' numbers are shown with thousand separators by default; true at first.
    bool GetThousandSeparators() const { return FThousandSeparators; }
    /// Sets whether the cells' numbers show thousand separators (see GetThousandSeparators).
    void SetThousandSeparators(bool Value);
    /// Whether the cells' pictures are tiled by default (TCellInfo::GetTileGraphic).
    bool GetTileGraphic() const { return FTileGraphic; }
    /// Sets whether the cells' pictures are tiled (see GetTileGraphic).
    void SetTileGraphic(bool Value);
    /// Whether the cells' pictures are stretched by default (TCellInfo::GetStretch).
    bool GetStretch() const { return FStretch; }
    /// Sets whether the cells' pictures are stretched (see GetStretch).
    void SetStretch(bool Value);
    /// Whether stretched pictures keep their proportions by default (TCellInfo::GetStretchFine).
    bool GetStretchFine() const { return FStretchFine; }
    /// Sets whether stretched pictures keep their proportions (see GetStretchFine).
    void SetStretchFine(bool Value);
    /// Whether the cells' bitmap pictures leave their transparent colour out by default.
    bool GetTransparent() const { return FTransparent; }
    /// Sets whether the pictures' transparent colour is left out (see GetTransparent).
    void SetTransparent(bool Value);
    /// Whether the cells' texts are set vertically by default (TCellInfo::GetVerticalText).
    bool GetVerticalText() const { return FVerticalText; }
    /// Sets whether the cells' texts are set vertically (see GetVerticalText).
    void SetVerticalText(bool Value);
    /// Whether the cells' texts break into lines by default (TCellInfo::GetWordWrap).
    bool GetWordWrap() const { return FWordWrap; }
    /// Sets whether the cells' texts break into lines (see GetWordWrap).
    void SetWordWrap(bool Value);
    /// The default transparent colour of the cells' bitmap pictures.
    TColor GetTransparentColor() const { return FTransparentColor; }
    /// Sets the pictures' default transparent colour (see GetTransparentColor).
    void SetTransparentColor(TColor Value);
    /// The default value type of the column's cells (TValueType); vtString by default.
    TValueType GetValueType() const { return FValueType; }
    /// Sets the cells' default value type (see GetValueType); unlike TCellInfo::SetValueType it
    /// converts no text.
    void SetValueType(TValueType Value);
    /// The default text a bound field is given for a checked check box
    /// (TCellInfo::GetValueChecked).
    const WideString& GetValueChecked() const { return FValueChecked; }
    /// Sets the bound field's default text for a checked check box (see GetValueChecked).
    void SetValueChecked(const WideString& Value);
    /// The default text a bound field is given for an unchecked check box.
    const WideString& GetValueUnChecked() const { return FValueUnChecked; }
    /// Sets the bound field's default text for an unchecked check box (see GetValueUnChecked).
    void SetValueUnChecked(const WideString& Value);
    /// Whether the cells' numbers drop the trailing zeros of their decimals by default.
    bool GetTrimZero() const { return FTrimZero; }
    /// Sets whether the cells' numbers drop trailing zeros (see GetTrimZero).
    void SetTrimZero(bool Value);
    /// Whether the cells' texts shrink to fit their width by default (TCellInfo::GetShrinkToFit).
    bool GetShrinkToFit() const { return FShrinkToFit; }
    /// Sets whether the cells' texts shrink to fit (see GetShrinkToFit).
    void SetShrinkToFit(bool Value);
    /// Whether vtCurrency cells show their amounts in a ledger by default; true at first
    /// (TCellInfo::GetShowCurrencyLine).
    bool GetShowCurrencyLine() const { return FShowCurrencyLine; }
    /// Sets whether vtCurrency amounts are shown in a ledger (see GetShowCurrencyLine).
    void SetShowCurrencyLine(bool Value);
    /// The default angle of the cells' texts in degrees, counter-clockwise; 0 at first.
    Integer GetFontAngle() const { return FFontAngle; }
    /// Sets the texts' default angle in degrees (see GetFontAngle).
    void SetFontAngle(Integer Value);
    /// The default space in pixels between the characters of vertical text; 3 at first.
    Integer GetVerticalTextSpace() const { return FVerticalTextSpace; }
    /// Sets the default space between the characters of vertical text (see
    /// GetVerticalTextSpace).
    void SetVerticalTextSpace(Integer Value);
    /// The default masking character of the cells' texts; 0 shows the texts.
    AnsiChar GetPasswordChar() const { return FPasswordChar; }
    /// Sets the cells' default masking character (see GetPasswordChar), of an open editor in
    /// the column too.
    void SetPasswordChar(AnsiChar Value);
    /// The default image of the grid's image list shown in the cells, from 0; -1 for none.
    Integer GetImageIndex() const { return FImageIndex; }
    /// Sets the cells' default image (see GetImageIndex); repaints only when the grid has an
    /// image list with images.
    void SetImageIndex(Integer Value);
    /// Whether the cells' contents are printed by default; true at first (TCellInfo::GetPrintable).
    bool GetPrintable() const { return FPrintable; }
    /// Sets whether the cells' contents are printed (see GetPrintable); nothing is repainted.
    void SetPrintable(bool Value);
    /// Whether the ruled lines of the cells' ledgers are printed by default; true at first.
    bool GetPrintCurrencyLine() const { return FPrintCurrencyLine; }
    /// Sets whether the ledgers' ruled lines are printed (see GetPrintCurrencyLine); nothing is
    /// repainted.
    void SetPrintCurrencyLine(bool Value);
    /// The default letter case the editor gives typed text; ecNormal at first.
    TEditCharCase GetCharCase() const { return FCharCase; }
    /// Sets the default letter case of typed text (see GetCharCase); nothing is repainted.
    void SetCharCase(TEditCharCase Value);
    /// The default number of items a drop-down list shows at once; 7 at first.
    Integer GetDropDownCount() const { return FDropDownCount; }
    /// Sets how many items a drop-down list shows at once (see GetDropDownCount); nothing is
    /// repainted.
    void SetDropDownCount(Integer Value);
    /// The default height in pixels of a drop-down list's item; 13 at first.
    Integer GetComboItemHeight() const { return FComboItemHeight; }
    /// Sets the drop-down list's item height in pixels; the cells keep it in 16 bits (see
    /// GetComboItemHeight). Nothing is repainted.
    void SetComboItemHeight(Integer Value);
    /// The default mouse cursor over the cells; crDefault at first.
    TCursor GetCursor() const { return FCursor; }
    /// Sets the mouse cursor over the cells (see GetCursor).
    void SetCursor(TCursor Value);
    /// The default hint of the cells (TCellInfo::GetHint); a cell without a record shows it.
    const WideString& GetHint() const { return FHint; }
    /// Sets the cells' default hint (see GetHint); nothing is repainted.
    void SetHint(const WideString& Value);
    /// A text the application keeps with the column, and the cells' default TCellInfo::GetTag.
    const WideString& GetTag() const { return FTag; }
    /// Sets the application's text (see GetTag); nothing is repainted.
    void SetTag(const WideString& Value);
    /// The default step of the cells' spin editors; 1 at first.
    double GetIncrement() const { return FIncrement; }
    /// Sets the spin editors' default step (see GetIncrement).
    void SetIncrement(double Value);
    /// The default edit mask of the cells' editors; empty for none.
    const WideString& GetMask() const { return FMask; }
    /// Sets the cells' default edit mask (see GetMask), of an open editor in the column too;
    /// nothing is repainted.
    void SetMask(const WideString& Value);
    /// The most characters the cells' editors accept by default; 0 for no limit.
    Integer GetMaxLength() const { return FMaxLength; }
    /// Sets the most characters the editors accept (see GetMaxLength), in an open editor in the
    /// column too; the cells take a negative value as 0. Nothing is repainted.
    void SetMaxLength(Integer Value);
    /// Whether drop-down cells take typed text by default (TCellInfo::GetDirectInput); true at
    /// first.
    bool GetDirectInput() const { return FDirectInput; }
    /// Sets whether drop-down cells take typed text (see GetDirectInput); an open editor in the
    /// column closes. Nothing is repainted.
    void SetDirectInput(bool Value);
    /// Whether the cells are fixed cells by default (TCellInfo::GetFixCell).
    bool GetFixCell() const { return FFixCell; }
    /// Sets whether the cells are fixed (see GetFixCell); an open editor in the column closes.
    /// Nothing is repainted.
    void SetFixCell(bool Value);
    /// Whether the cells refuse editing by default (TCellInfo::GetReadOnly).
    bool GetReadOnly() const { return FReadOnly; }
    /// Sets whether the cells refuse editing (see GetReadOnly); an open editor in the column
    /// closes. Nothing is repainted.
    void SetReadOnly(bool Value);
    /// The default editor kind of the column's cells (TCellType); ctEdit at first.
    TCellType GetCellType() const { return FCellType; }
    /// Sets the editor kind of every cell of the column, an open editor in the column closing:
    /// cells that become ctRichEdit turn their text into rich text, cells that leave ctRichEdit
    /// their rich text into text (TCellInfo::SetCellType).
    void SetCellType(TCellType Value);
    /// The default item list of the column's drop-down and radio button cells; never nil.
    TRyxStrings* GetItems() const { return FItems.get(); }
    /// Copies Value into the column's item list; the cells of the column that have a list of
    /// their own take a copy of it too.
    void SetItems(TStrings* Value);
    /// The default picture of the column's cells; never nil (empty at first).
    TPicture* GetGraphic() const { return FGraphic.get(); }
    /// Copies Value into the column's picture; the cells of the column that have a picture of
    /// their own take it too.
    void SetGraphic(TPicture* Value);

    // --- The column itself ----------------------------------------------------------------
    /// The default of the cells' TCellInfo::GetAutoHeight (rows grow to show the whole text):
    /// cells without an attribute record answer it, a record made later copies it.
    bool GetAutoHeight() const { return FAutoHeight; }
    /// Sets the cells' default AutoHeight (see GetAutoHeight) and repaints the grid; unlike the
    /// other defaults it is not written into the cells that have their own record.
    void SetAutoHeight(bool Value);
    /// The name of the body dataset's field the column shows; empty for none.
    const WideString& GetFieldName() const { return FFieldName; }
    /// Binds the column to the body dataset's field of that name (GetField answers the field,
    /// nil when the dataset has none of that name), marks the grid's columns as the program's
    /// (TCustomRyxGrid::TCellSupport::GetColumnUserDefined) and repaints.
    void SetFieldName(const WideString& Value);
    /// The body dataset's field the column shows (see SetFieldName); nil for none.
    TField* GetField() const { return FField; }
    /// What the column's cell in a group footer shows when the grid is grouped; ftNone by
    /// default.
    TFormulaType GetFormulaType() const { return FFormulaType; }
    /// Sets what the column shows in group footers (see GetFormulaType); a grouped grid groups
    /// again.
    void SetFormulaType(TFormulaType Value);
    /// The column's name, unique in its grid (letter case aside); formulas may refer to the
    /// column by it. Empty for none.
    const WideString& GetName() const { return FName; }
    /// Names the column (see GetName); empty removes the name. A name another column of the grid
    /// has is refused with a message box and nothing changes (while the grid reads a file, the
    /// other column loses it instead).
    void SetName(const WideString& Value);
    /// The column's title (caption, font, colour, alignment); never nil.
    TRyxColumnTitle* GetTitle() const { return FTitle.get(); }
    /// Copies Value into the column's title (TRyxColumnTitle::Assign).
    void SetTitle(TRyxColumnTitle* Value);
    /// Attaches an application hook: the former adapter's `Detach()` is called, then the new
    /// one's `Attach(this)`; nil removes it.
    void SetColumnAdapter(std::shared_ptr<IColumnAdapter> Value);
    /// The column's position in the grid, from 0.
    Integer GetIndex() const { return FIndex; }
    /// Whether the grid is grouped by this column.
    bool GetColGrouped() const { return FColGrouped; }

    // --- Width and visibility ----------------------------------------------------------------
    /// The column's width in pixels; 0 while it is hidden.
    Integer GetWidth() const { return FWidth; }
    /// Sets the column's width in pixels (a negative value is 0) and its physical width with it;
    /// a width above 0 shows a hidden column. Stored at once; the grid's layout, events and
    /// repaint follow once it has a window.
    void SetWidth(Integer Value);
    /// The column's width in the grid's unit (TCustomRyxGrid::GetUnitType: millimetres, inches,
    /// or pixels).
    double GetPhyWidth() const { return FPhyWidth; }
    /// Sets the column's width in the grid's unit (a negative value is 0); the width in pixels
    /// follows (see SetWidth).
    void SetPhyWidth(double Value);
    /// Whether the column is shown.
    bool GetVisible() const { return FVisible; }
    /// Hides or shows the column; an open editor closes. A hidden column keeps its width to be
    /// shown at again.
    void SetVisible(bool Value);
    /// \cond INTERNAL
    // The width in pixels alone, the physical width kept (SetWidth and SetPhyWidth end here).
    void InternalSetWidth(Integer Value);
    /// \endcond

    // --- Filters ---------------------------------------------------------------------------
    /// Sets the custom filter's two conditions (CustomFilter). The filter is in force while
    /// FilterType is ftCustom, from the grid's next DoFilter.
    /// \param Condition1 the first condition; fcNone leaves only the second.
    /// \param Value1 the value the first condition compares with.
    /// \param And2 true: a row passes when both conditions hold; false: when either does.
    /// \param Condition2 the second condition; fcNone for none.
    /// \param Value2 the value the second condition compares with.
    /// \param IsNumber compare as numbers (see TCustomFilter::IsNumber).
    void SetCustomFilter(TFilterCondition Condition1, const WideString& Value1, bool And2,
                         TFilterCondition Condition2, const WideString& Value2, bool IsNumber);
    /// As the six-argument SetCustomFilter, with one condition and no second one.
    /// \param Condition1 the condition.
    /// \param Value1 the value it compares with.
    /// \param IsNumber compare as numbers (see TCustomFilter::IsNumber).
    void SetCustomFilter(TFilterCondition Condition1, const WideString& Value1, bool IsNumber);
    /// Sets the Top 10 filter (Top10Filter). The filter is in force while FilterType is ftTop10,
    /// from the grid's next DoFilter.
    /// \param MaxTop true: the largest values; false: the smallest.
    /// \param Value how many: a number of rows, or a percentage of the filter range's rows.
    /// \param Item true: Value counts rows; false: Value is a percentage.
    void SetTop10Filter(bool MaxTop, Integer Value, bool Item);

    /// \cond INTERNAL
    /// Closes the grid's editor when it is open on this column.
    void HideGridEditor();
    /// Whether one cell text passes this column's filter; AllDigits: every ranked key of a
    /// Top 10 filter is a number; Date: how the cell's text reads as a day (the key of a date
    /// cell ranks and compares as the day it means).
    bool Filter(const WideString& Text, bool AllDigits) const;
    bool Filter(const WideString& Text, bool AllDigits, const TDateKey& Date) const;
    /// \endcond
    /// Fits the column's width to its widest shown text (cells that span several columns left
    /// out) and its title; does nothing without a grid.
    void AutoWidth();

    // --- Column record (ColumnStream.cpp) -----------------------------------------------------
    /// Writes the column record (its byte count, then the payload beginning "_Col": title, cell
    /// defaults, width, field, filter) at Stream's position.
    void SaveToStream(TStream* Stream);
    /// \cond INTERNAL
    // The same record appended to bytes in memory.
    void SaveToRecord(std::string& Out);
    /// \endcond
    /// Reads one column record, as SaveToStream writes it, from Stream's position and moves
    /// past the whole of it; an unknown magic leaves the column as it was, a shorter record its
    /// missing fields. Values out of range are not applied.
    void LoadFromStream(TStream* Stream);
    /// \cond INTERNAL
    /// The same over bytes in memory; answers the bytes taken.
    size_t LoadFromRecord(const void* Data, size_t Size);
    /// \endcond

    /// \cond INTERNAL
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
    /// \endcond
    /// The Top 10 filter's settings (see SetTop10Filter).
    TTop10Filter Top10Filter;
    /// The custom filter's settings (see SetCustomFilter).
    TCustomFilter CustomFilter;
    /// The column's filter: set it, then call the grid's DoFilter; ftAll for none. The column
    /// title's filter button sets it too.
    TFilterType FilterType = ftAll;
    /// \cond INTERNAL
    // Kept by the grid: the bound field, and the grouping state.
    TField* FField = nullptr;
    bool FColGrouped = false;
    bool FGroupedASC = false;
    bool FGroupHasFooter = false;
    Integer FOriGroupCol = -1;
    /// \endcond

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
