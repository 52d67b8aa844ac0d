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

enum TGridType : uint8_t { gtExcel, gtInvoice, gtGrid };
/// The grid's two title panels: the one a panel is made as (TInnerPanel), the one a repaint
/// (UpdatePanelRect) or a title's bold test (TInnerPanel::BoldText) is for.
enum TTitlePanelType : int { ptColumnTitles = 0, ptRowTitles = 1 };
/// Where a column-width layout is kept.
enum TLocation : uint8_t { slRegistry, slIniFile };
enum TUnitType : uint8_t { utPixel, utMillimeter, utInch };

enum TRyxGridOption : uint8_t {
    agoShadow, agoAlwaysShowEditor, agoRowSizing, agoColSizing, agoHiddenSizing,
    agoMultiSelect, agoShowColIndex, agoShowExcelTitle, agoEditing, agoRowMoving,
    agoColMoving, agoSorting, agoShowFilter, agoRowSelect, agoCanCopy, agoCanPaste,
    agoCanSelectAll, agoCanInsert, agoCanAppend, agoCanDelete, agoConfirmDelete, agoCanCut,
    agoAutoCalFormula, agoAutoSelectRow, agoAutoSelectCol, agoSelAllOnEdit,
    agoShowHintSymbol, agoQuickShowHint, agoShowSizeInfo, agoAutoNextRowCol, agoAutoMerge,
    agoAlwaysShowButton
};
using TRyxGridOptions = TSet<TRyxGridOption, uint32_t>;
/// What a grid made in code starts with, and the default a form stream leaves out.
constexpr uint32_t DefaultGridOptions = 0x35FFC1FC;
constexpr uint32_t PublishedGridOptions = 0x15FFC1FC;

/// A cell position, row then column; (-1, -1) is none.
struct TRowCol {
    Integer Row = -1;
    Integer Col = -1;
    constexpr bool operator==(const TRowCol&) const = default;
};
constexpr TRowCol RowCol(Integer Row, Integer Col) { return {Row, Col}; }

/// A block: top row, left column, bottom row, right column.
struct TCellArea {
    Integer Row1 = -1;
    Integer Col1 = -1;
    Integer Row2 = -1;
    Integer Col2 = -1;
    constexpr bool operator==(const TCellArea&) const = default;
};

/// Whether a shown text leaves a bound check-mark cell's value out: as its look says, never,
/// or always.
enum TCheckMarkText : uint8_t { cmByLook, cmKeep, cmDrop };
struct TShownTextOptions {
    bool Painted = true;
    bool WithSymbol = true;
    bool KeepNegInt = false;
    TCheckMarkText CheckMark = cmByLook;
};

enum TState : uint8_t { gsNormal, gsRowSizing, gsColSizing, gsSelecting, gsSelection };
enum TMoveDirectory : uint8_t { mdNone, mdLeft, mdTop, mdRight, mdBottom };
enum TEditControlType : uint8_t { ectEdit, ectRichEdit, ectMemo };
/// How a value picked in a drop-down or stepped by a spin button is stored: through
/// OnSetText, writing the bound field at once, and as the text the editor started with.
enum : unsigned { pfAskSetText = 1, pfForce = 2, pfKeepAsBefore = 4 };

/// One row. The grid file stores it byte for byte, so its layout is fixed.
struct TRowInfo {
    Integer Height = 0;        ///< 0 for a hidden row
    Integer TotalHeight = 0;   ///< bottom edge: the sum of the heights up to this row
    Integer CloneHeight = 0;   ///< kept while hidden
    bool Visible = false;
    uint8_t Pad1[3] = {};
    Integer DBRecNo = 0;       ///< dataset record shown, from 1; 0 none
    Integer RowType = 0;       ///< 0 ordinary, 1 group header, 2 group footer, 3 total
    Integer GroupedCol = 0;    ///< grouped column + 1 for a group row
    Integer State = 0;         ///< group header state
    Integer Reserved = 0;      ///< set by grouping
    Integer Pad2 = 0;
    double PhyHeight = 0;      ///< Height in the grid's unit
    double PhyCloneHeight = 0;
};
static_assert(sizeof(TRowInfo) == 56);
static_assert(offsetof(TRowInfo, Height) == 0 && offsetof(TRowInfo, TotalHeight) == 4 &&
              offsetof(TRowInfo, CloneHeight) == 8 && offsetof(TRowInfo, Visible) == 12 &&
              offsetof(TRowInfo, DBRecNo) == 16 && offsetof(TRowInfo, RowType) == 20 &&
              offsetof(TRowInfo, GroupedCol) == 24 && offsetof(TRowInfo, State) == 28 &&
              offsetof(TRowInfo, Reserved) == 32 && offsetof(TRowInfo, PhyHeight) == 40 &&
              offsetof(TRowInfo, PhyCloneHeight) == 48);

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

// --- Events ---------------------------------------------------------------------------------

using TGridEvent = std::function<void(TObject* Sender, Integer Row, Integer Col)>;
using TGridBeforeEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, bool& CanSelect)>;
using TTextEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, WideString& Text)>;
using TRowTitleEvent = std::function<void(TObject* Sender, Integer Row)>;
using TColumnTitleEvent = std::function<void(TObject* Sender, Integer Col)>;
using TDrawCellEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, TCanvas* Canvas,
                                          TRect R, bool& Handled)>;
using TDrawCellColorEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, TColor& BKColor)>;
using TSetCursorEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, TRect R, Integer X,
                                           Integer Y, TCursor& ACursor)>;
using TGetCellDataEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, TCellData* CellData)>;
using TGetAlignmentEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, TAlignment& HorzAlign,
                                              TVerAlignment& VertAlign)>;
using TGetReadOnlyEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, bool& ReadOnly)>;
using TDrawGridRectEvent = std::function<void(TObject* Sender, TCanvas* Canvas, const TRect& Rect)>;
using TSaveProgressEvent = std::function<void(TObject* Sender, Integer Count, Integer Pos)>;
using TImportCellEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, WideString& Value,
                                            bool& Handled)>;
using TExportCellEvent = std::function<void(TObject* Sender, Integer Row, Integer Col, bool& IsString)>;
using TFilterEvent = std::function<void(TObject* Sender, bool& CanFilter)>;
using TGetPageBreakEvent = std::function<void(TObject* Sender, Integer Row, bool& ToBreak)>;
using TChangeEvent = std::function<void(TObject* Sender, Integer Index)>;
using TSizeChangeEvent = std::function<void(TObject* Sender, Integer Index, bool& CanChange)>;
using TOnCompareFunc = std::function<void(TObject* Sender, Integer Col, const WideString& Data1,
                                          const WideString& Data2, Integer& Result)>;

/// Screen conversions at the screen's LOGPIXELSX/LOGPIXELSY, 25.4 millimetres to the inch.
/// PixelToYmm rounds to whole millimetres, PixelToXmm does not; pixel results are rounded
/// half to even.
double PixelToXmm(Integer Pixels);
double PixelToYmm(Integer Pixels);
double PixelToXInch(Integer Pixels);
double PixelToYInch(Integer Pixels);
Integer XmmToPixel(double Value);
Integer YmmToPixel(double Value);
Integer XInchToPixel(double Value);
Integer YInchToPixel(double Value);

/// The process-wide file-format version every writer writes; readers set it while they read.
extern Integer GridFileVersion;
/// Platform flags the grid unit's start-up sets once: wide text calls, and the window
/// features of the later system versions, are always available here.
extern bool Win32PlatformIsUnicode;
extern bool Win32PlatformIsXP;
extern bool Win32PlatformIs2003;

}  // namespace tarvex
