// The grid's value types, the layouts its files store byte for byte, its event signatures,
// and the unit conversions and process-wide flags its files and drawing share. Code that
// only names these needs no grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "../cells/CellTypes.h"
#include "../cells/ValueTypes.h"
#include "../platform/rtl/Variant.h"
#include "../platform/vcl/Controls.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

class TCellData;

// --- Types --------------------------------------------------------------------------------

/// The kind of grid (TCustomRyxGrid::SetGridType): what its title panels show.
enum TGridType : uint8_t {
    gtExcel,     ///< a spreadsheet: column letters and row numbers in the title panels, frozen rows and columns
    gtInvoice,   ///< a form (the default): the sheet alone on the work space, no title panels, a shadow with agoShadow
    gtGrid       ///< a list: the column titles' captions (TRyxColumnTitle) and row numbers, frozen rows and columns
};
/// The grid's two title panels: the one a panel is made as (TInnerPanel), the one a repaint
/// (UpdatePanelRect) or a title's bold test (TInnerPanel::BoldText) is for.
enum TTitlePanelType : int {
    ptColumnTitles = 0,   ///< the panel along the top, with the column titles
    ptRowTitles = 1       ///< the panel along the left, with the row titles
};
/// Where a column-width layout is kept (TCustomRyxGrid::SaveLayout, LoadLayout).
enum TLocation : uint8_t {
    slRegistry,   ///< under a key of the library's registry store (a file of its own)
    slIniFile     ///< in an ini file of that name
};
/// The unit of a grid's physical sizes (TCustomRyxGrid::SetUnitType, TRyxColumn::GetPhyWidth,
/// TRowInfo::PhyHeight), converted at the screen's resolution.
enum TUnitType : uint8_t {
    utPixel,        ///< screen pixels (the default)
    utMillimeter,   ///< millimetres
    utInch          ///< inches
};

/// One option of a grid (TCustomRyxGrid::SetOptions). The key commands named are those of
/// the grid's keyboard handling.
enum TRyxGridOption : uint8_t {
    agoShadow,             ///< a gtInvoice grid has a 3-pixel shadow on the right and bottom of its sheet
    agoAlwaysShowEditor,   ///< the editor opens again on every cell the focus moves to
    agoRowSizing,          ///< rows can be resized with the mouse at their borders
    agoColSizing,          ///< columns can be resized with the mouse at their borders
    agoHiddenSizing,       ///< the border of a hidden row or column can be grabbed for sizing (else the grab takes the visible one before)
    agoMultiSelect,        ///< blocks can be selected by dragging, with Shift and the arrow keys, and over the title panels
    agoShowColIndex,       ///< each column title also shows its column number, from 1, in a small font
    agoShowExcelTitle,     ///< title panels 40 pixels wide and 20 high (cleared: none)
    agoEditing,            ///< cells can be edited at all; without it every cell is read-only
    agoRowMoving,          ///< rows can be dragged to a new place by their titles
    agoColMoving,          ///< columns can be dragged to a new place by their titles
    agoSorting,            ///< a click on a column title sorts by that column
    agoShowFilter,         ///< column titles show the filter button (not while the grid is grouped)
    agoRowSelect,          ///< the whole current row is the selection
    agoCanCopy,            ///< Ctrl+C copies the selection
    agoCanPaste,           ///< Ctrl+V pastes (with agoEditing)
    agoCanSelectAll,       ///< Ctrl+A selects every cell
    agoCanInsert,          ///< Insert inserts a row (with agoEditing)
    agoCanAppend,          ///< Insert (without agoCanInsert) and Down on the last row append a row (with agoEditing)
    agoCanDelete,          ///< Ctrl+Delete deletes the current row (with agoEditing)
    agoConfirmDelete,      ///< Ctrl+Delete asks before it deletes
    agoCanCut,             ///< Ctrl+X cuts the selection
    agoAutoCalFormula,     ///< formulas are recalculated when the cells they read change
    agoAutoSelectRow,      ///< a click or drag on the row titles selects whole rows
    agoAutoSelectCol,      ///< a click or drag on the column titles selects whole columns
    agoSelAllOnEdit,       ///< the editor's text is wholly selected when it opens
    agoShowHintSymbol,     ///< a cell with a hint shows a mark in its top right corner; the hint shows over the mark
    agoQuickShowHint,      ///< with agoShowHintSymbol, the hint shows over the whole cell
    agoShowSizeInfo,       ///< the size is shown while a row or column is resized
    /// Enter at the end of a row or column goes on at the next one (down a column: at the next
    /// column's first row below its title and fixed rows)
    agoAutoNextRowCol,
    agoAutoMerge,          ///< equal neighbouring cells merge when the rows are rebuilt from the bound dataset
    agoAlwaysShowButton    ///< cell buttons are drawn on every cell that has one, not only the current cell
};
/// A set of grid options (TCustomRyxGrid::GetOptions).
using TRyxGridOptions = TSet<TRyxGridOption, uint32_t>;
/// The options (as bits of TRyxGridOptions) a grid made in code starts with: all but
/// agoShadow, agoAlwaysShowEditor, agoRowMoving, agoColMoving, agoSorting, agoShowFilter,
/// agoRowSelect, agoSelAllOnEdit, agoQuickShowHint, agoAutoMerge and agoAlwaysShowButton.
constexpr uint32_t DefaultGridOptions = 0x35FFC1FC;
/// The default options a form stream leaves out: DefaultGridOptions without
/// agoAutoNextRowCol.
constexpr uint32_t PublishedGridOptions = 0x15FFC1FC;

/// A cell position, row then column, both from 0; (-1, -1) is none.
struct TRowCol {
    Integer Row = -1;   ///< the row, from 0; -1 for none
    Integer Col = -1;   ///< the column, from 0; -1 for none
    /// Equal when both row and column are.
    constexpr bool operator==(const TRowCol&) const = default;
};
/// The position (Row, Col).
constexpr TRowCol RowCol(Integer Row, Integer Col) { return {Row, Col}; }

/// A block of cells: top row, left column, bottom row, right column, all from 0 and
/// inclusive; -1 for none.
struct TCellArea {
    Integer Row1 = -1;   ///< the top row
    Integer Col1 = -1;   ///< the left column
    Integer Row2 = -1;   ///< the bottom row
    Integer Col2 = -1;   ///< the right column
    /// Equal when all four corners are.
    constexpr bool operator==(const TCellArea&) const = default;
};

/// \cond INTERNAL
// How the grid's painting and measuring ask for a cell's shown text.
/// Whether a shown text leaves a bound check-mark cell's value out: as its look says, never,
/// or always.
enum TCheckMarkText : uint8_t { cmByLook, cmKeep, cmDrop };
struct TShownTextOptions {
    bool Painted = true;
    bool WithSymbol = true;
    bool KeepNegInt = false;
    TCheckMarkText CheckMark = cmByLook;
};
/// \endcond

/// What the grid's mouse handling is doing (TCustomRyxGrid::GetState).
enum TState : uint8_t {
    gsNormal,      ///< nothing under way
    gsRowSizing,   ///< a row is being resized
    gsColSizing,   ///< a column is being resized
    gsSelecting,   ///< a press on a cell may drag out a block
    gsSelection    ///< a block is selected
};
/// Where Enter moves the focus (TCustomRyxGrid::SetMoveDirEnter).
enum TMoveDirectory : uint8_t {
    mdNone,    ///< nowhere: Enter opens the editor, or closes it
    mdLeft,    ///< to the cell on the left
    mdTop,     ///< to the cell above
    mdRight,   ///< to the cell on the right
    mdBottom   ///< to the cell below (the default)
};
/// The grid's three in-place editor controls.
enum TEditControlType : uint8_t {
    ectEdit,       ///< the one-line edit (with its button, list or spin)
    ectRichEdit,   ///< the rich text editor of ctRichEdit cells
    ectMemo        ///< the memo of ctMemo cells
};
/// \cond INTERNAL
/// How a value picked in a drop-down or stepped by a spin button is stored: through
/// OnSetText, writing the bound field at once, and as the text the editor started with.
enum : unsigned { pfAskSetText = 1, pfForce = 2, pfKeepAsBefore = 4 };
/// \endcond

/// One row's sizes, visibility, bound record and grouping (TCustomRyxGrid::GetRowInfo). The
/// grid file stores it byte for byte, so its layout is fixed.
struct TRowInfo {
    Integer Height = 0;        ///< the height in pixels; 0 for a hidden row
    Integer TotalHeight = 0;   ///< bottom edge: the sum of the heights up to this row, in pixels
    Integer CloneHeight = 0;   ///< the height to show the row at again, kept while it is hidden
    bool Visible = false;      ///< whether the row is shown
    uint8_t Pad1[3] = {};      ///< padding of the stored layout
    Integer DBRecNo = 0;       ///< dataset record shown, from 1; 0 none
    Integer RowType = 0;       ///< 0 an ordinary row, 1 a group header, 2 a group footer, 3 the total
    Integer GroupedCol = 0;    ///< for a group row, the grouped column + 1
    Integer State = 0;         ///< a group header's state: bit 0 set while it is expanded
    Integer Reserved = 0;      ///< set by grouping
    Integer Pad2 = 0;          ///< padding of the stored layout
    double PhyHeight = 0;      ///< Height in the grid's unit (TUnitType)
    double PhyCloneHeight = 0; ///< CloneHeight in the grid's unit
};
static_assert(sizeof(TRowInfo) == 56);
static_assert(offsetof(TRowInfo, Height) == 0 && offsetof(TRowInfo, TotalHeight) == 4 &&
              offsetof(TRowInfo, CloneHeight) == 8 && offsetof(TRowInfo, Visible) == 12 &&
              offsetof(TRowInfo, DBRecNo) == 16 && offsetof(TRowInfo, RowType) == 20 &&
              offsetof(TRowInfo, GroupedCol) == 24 && offsetof(TRowInfo, State) == 28 &&
              offsetof(TRowInfo, Reserved) == 32 && offsetof(TRowInfo, PhyHeight) == 40 &&
              offsetof(TRowInfo, PhyCloneHeight) == 48);

/// \cond INTERNAL
/// One dependant of a referenced position in the formula dependency table.
struct TFormulaRef {
    Integer Row = 0;
    Integer Col = 0;
};

/// A column at the print zoom; the second field is the cumulative right edge.
struct TPrintColWidth {
    Integer Width = 0;
    Integer TotalWidth = 0;
    Integer Reserved1 = 0;
    Integer Reserved2 = 0;
};
static_assert(sizeof(TPrintColWidth) == 16);
/// \endcond

// --- Events ---------------------------------------------------------------------------------

/// An event about one cell (OnChange, OnUpdateData, OnButtonClick, OnAfterEdit, OnShowEditor,
/// OnAfterEnterCell, OnLeaveCell): the grid, the cell's row and column.
using TGridEvent = std::function<void(TObject* Sender, Integer Row, Integer Col)>;
/// OnBeforeEnterCell: the focus is about to move to (Row, Col); set CanSelect false to keep
/// it where it is.
using TGridBeforeEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, bool& CanSelect)>;
/// A cell's text on its way (OnGetText, OnSetText, OnEditText); the handler may change Text.
using TTextEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, WideString& Text)>;
/// A click on a row title (OnClickRowTitle): the row, from 0.
using TRowTitleEvent = std::function<void(TObject* Sender, Integer Row)>;
/// A click on a column title (OnClickColumnTitle): the column, from 0.
using TColumnTitleEvent = std::function<void(TObject* Sender, Integer Col)>;
/// OnDrawCell: once the background is filled, the handler may paint the cell's content on
/// Canvas inside R (clipped to it); set Handled true and the grid paints no picture or text
/// of its own, only the lines, the hint mark and the buttons.
using TDrawCellEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, TCanvas* Canvas,
                                          TRect R, bool& Handled)>;
/// OnDrawCellColor: the background colour an ordinary row's cell is painted in; the handler
/// may change BKColor.
using TDrawCellColorEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, TColor& BKColor)>;
/// OnSetCursor: the mouse is at (X, Y) over the cell of rectangle R, both in the grid's
/// client pixels; the handler may change ACursor, the cursor shown.
using TSetCursorEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, TRect R, Integer X,
                                           Integer Y, TCursor& ACursor)>;
/// OnGetCellData: before a cell is painted, the handler may set attributes in CellData that
/// replace the cell's own for this painting.
using TGetCellDataEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, TCellData* CellData)>;
/// OnGetAlignment: the handler may change the alignments the cell is shown with.
using TGetAlignmentEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, TAlignment& HorzAlign,
                                              TVerAlignment& VertAlign)>;
/// OnGetReadOnly: the handler may make the cell read-only (or editable) by setting ReadOnly.
using TGetReadOnlyEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, bool& ReadOnly)>;
/// Painting around the cells (OnDrawGridBackground, OnDrawGridForeground, OnDrawTitle): the
/// handler paints on Canvas inside Rect.
using TDrawGridRectEvent = std::function<void(TObject* Sender, TCanvas* Canvas, const TRect& Rect)>;
/// Progress of a long save, import or export (OnSaveProgress, OnImportExportProgress): Pos
/// of Count done.
using TSaveProgressEvent = std::function<void(TObject* Sender, Integer Count, Integer Pos)>;
/// OnImportCell: a workbook cell is being imported (Row and Col from 0 in the sheet), Value
/// holding its formula; set Handled true and the grid cell's text is Value as the handler
/// leaves it, in place of what the grid reads from the workbook cell.
using TImportCellEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, WideString& Value,
                                            bool& Handled)>;
/// OnExportCell: a cell whose text is a number, a formula or a date is being exported to a
/// workbook; set IsString true to export its text as text.
using TExportCellEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, bool& IsString)>;
/// OnBeforeFilter: the grid is about to filter; set CanFilter false to stop it.
using TFilterEvent = std::function<void(TObject* Sender, bool& CanFilter)>;
/// OnGetPageBreak: while pages are laid out; set ToBreak true to start a new page at Row.
using TGetPageBreakEvent = std::function<void(TObject* Sender, Integer Row, bool& ToBreak)>;
/// A row or column changed: its index, from 0 (OnRowHeightChanged, OnColWidthChanged,
/// OnRowVisibleChanged, OnColVisibleChanged; OnRowMoved and OnColMoved give the index it
/// moved from, OnSorted the column sorted by).
using TChangeEvent = std::function<void(TObject* Sender, Integer Index)>;
/// The mouse is on a row's or column's border (OnBeforeRowHeightChange,
/// OnBeforeColumnWidthChange): its index, from 0; set CanChange false and it cannot be
/// resized there.
using TSizeChangeEvent = std::function<void(TObject* Sender, Integer Index, bool& CanChange)>;
/// OnSortCompareFunc: compares two texts of column Col while sorting; Result holds the
/// grid's answer (below 0, 0, above 0 for Data1 before, equal to, after Data2 ascending) and
/// the handler may change it.
using TOnCompareFunc = std::function<void(TObject* Sender, Integer Col, const WideString& Data1,
                                          const WideString& Data2, Integer& Result)>;

/// Horizontal screen pixels in millimetres, at the screen's LOGPIXELSX and 25.4 millimetres
/// to the inch.
double PixelToXmm(Integer Pixels);
/// Vertical screen pixels in millimetres, rounded to whole millimetres.
double PixelToYmm(Integer Pixels);
/// Horizontal screen pixels in inches.
double PixelToXInch(Integer Pixels);
/// Vertical screen pixels in inches.
double PixelToYInch(Integer Pixels);
/// Millimetres in horizontal screen pixels, rounded half to even.
Integer XmmToPixel(double Value);
/// Millimetres in vertical screen pixels, rounded half to even.
Integer YmmToPixel(double Value);
/// Inches in horizontal screen pixels, rounded half to even.
Integer XInchToPixel(double Value);
/// Inches in vertical screen pixels, rounded half to even.
Integer YInchToPixel(double Value);

/// The process-wide file-format version every writer writes (14); a reader sets it to the
/// version of the file it reads, and gives the former one back when it ends.
extern Integer GridFileVersion;
/// \cond INTERNAL
/// Platform flags the grid unit's start-up sets once: wide text calls, and the window
/// features of the later system versions, are always available here.
extern bool Win32PlatformIsUnicode;
extern bool Win32PlatformIsXP;
extern bool Win32PlatformIs2003;
/// \endcond

}  // namespace tarvex
