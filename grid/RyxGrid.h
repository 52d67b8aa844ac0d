// The grid control. TCustomRyxGrid does the work; TRyxGrid publishes it. The class is
// declared here in sections by concern, and its members are defined by concern in the
// files named at each section.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../cells/CellTypes.h"
#include "../cells/LargeMemory.h"
#include "../cells/ExpressionEvents.h"
#include "../cells/ValueTypes.h"
#include "GridEditorsPart.h"
#include "GridOutline.h"
#include "GridTypes.h"
#include "InplaceState.h"
#include "MergeList.h"
#include "MouseState.h"
#include "PlainLines.h"
#include "ScrollState.h"
#include "SortState.h"
#include "../platform/rtl/Variant.h"
#include "../platform/vcl/Controls.h"
#include "../platform/vcl/Graphics.h"

#include "../platform/rtl/XMacrosOff.h"

namespace tarvex {

struct TVerticalLayout;

class TCellInfo;
class TCellList;
class TCellData;
class TObjList;
class TNameList;
class TRyxColumn;
class TFatExpression;
class TFormulaEngine;
class TFormulaTexts;
class TTimer;
class TPicture;
class TCustomImageList;
class TChangeLink;
struct TPictureLook;
class TInnerPanel;
class TProgressBar;
struct TCellLook;
struct TSortData;
/// Classes of the objects the grid keeps in the fields below; each is made when it is first
/// needed and stays nil until then.
class TCariHint;
class TRyxFindDialog;
class TWScroll;
class TInplaceEditorList;
class TInplaceSpinEditor;
class TInplaceMemo;
class TPooledRichEdit;
class TRichEditList;
class TPopupEditListbox;
class TCellButtons;
class TCellDropDowns;
class TInplaceRichEdit;
class THintPanel;
class TGridBinding;
class TDataSource;
class TDataSet;
class TDataLink;
class TField;
class TGridPrintLink;
class TFiler;
class TRecordReader;
struct TCellRecordValues;
class TGridExchangePart;
class TCustomEdit;
class TRyxOleContainer;
class TRyxChart;
struct TObjectAnchor;
class TGridObjectsLink;
struct TCellPaint;
class TCellPainter;
class TCellDevice;
class TGridCellDevice;
class TGridOperationsPart;
/// Named here and declared by the streams, the string lists and the owning lists, which a
/// program that includes the grid need not parse.
class TStream;
class TMemoryStream;
class TFileStream;
class TStrings;
class TRyxStrings;
template <class T>
class TOwnedList;
template <class T>
class TRefList;

/// The grid control: a sheet of cells with texts, typed values, formulas, frames, pictures
/// and fonts of their own, title rows and columns, merged areas, editors in the cells, sorting,
/// filtering and grouping, data binding, grid files and workbooks.
///
/// A program makes a TRyxGrid (the published class) with an owner and a parent. `Cells(r, c)`
/// answers the TCellInfo of a cell, made on first use and owned by the grid; `Columns(c)` the
/// TRyxColumn whose settings a cell follows until it has its own. `SetGridType(gtExcel)` gives
/// the spreadsheet look (letters over the columns, numbers beside the rows). A formula cell
/// keeps its text; `TCellInfo::GetFormulaValue()` answers its computed value (docs/formulas.md).
/// Changes inside `BeginUpdate()` / `EndUpdate()` recalculate and repaint once at the end.
///
/// Grid files: `SaveToFile` / `LoadFromFile`; workbooks: `ExportToExcel` / `ImportFromExcel`,
/// which answer false and leave the reason in `GetLastExchangeError()`. Printing goes through
/// a TRyxPrint bound to the grid. The grid, like every control, is used from the thread that
/// made it. Its types and event signatures are in grid/GridTypes.h; docs/guide.md tells the
/// events' order.
class TCustomRyxGrid : public TCustomControl {
public:
    // ===== Construction and destruction (GridCreate.cpp) ==================================
    /// Makes an empty grid of 4 x 4 cells owned by AOwner, which frees it.
    explicit TCustomRyxGrid(TComponent* AOwner);
    ~TCustomRyxGrid() override;  ///< Frees the cells, columns, editors and placed objects the grid owns.
    void Init();  ///< Resets the current cell and the mouse state.
    AnsiString GetVersion() const { return "7.2"; }  ///< The component's version text, "7.2".
    void SetVersion(const AnsiString&) {}  ///< Does nothing: the version is read-only (kept so stored forms load).
    const AnsiString& GetAbout() const { return FAbout; }  ///< The component's about text.
    void SetAbout(const AnsiString&) {}  ///< Does nothing: the about text is read-only (kept so stored forms load).
    bool IsActiveControl();  ///< True when the grid is its form's active control or, without a form, holds the focus.
    /// The form at the top of Control's parent chain; nil when there is none or Control is nil.
    static TCustomForm* GetTopParentForm(TControl* Control);
    /// Whether Control could take the focus now: it and its form are visible and enabled.
    static bool CanFocusControl(TControl* Control);
    bool GetDestroying() const { return FDestroying; }  ///< True while the grid is being destroyed.
    bool GetCreating() const { return FCreating; }  ///< True while the constructor runs.

    // ===== What cells, columns and title panels ask of the grid (the bracket: GridCellSupport.cpp; parts below) ==
    /// An update bracket for a scope: BeginUpdate now, EndUpdate on the way out.
    class TUpdateBracket {
    public:
        explicit TUpdateBracket(TCustomRyxGrid* G);  ///< Calls G->BeginUpdate().
        /// Calls EndUpdate(); its failure propagates unless another exception is leaving.
        ~TUpdateBracket() noexcept(false);
        TUpdateBracket(const TUpdateBracket&) = delete;
        TUpdateBracket& operator=(const TUpdateBracket&) = delete;

    private:
        TCustomRyxGrid* FGrid;
        int FExceptions;
    };
    /// \cond INTERNAL
    class TCellState;    // grid/GridCellState.h: the update state, editor, group rows, selection, sheet edges
    class TCellSupport;  // grid/GridCellSupport.h: sort mark, formulas, names, merged areas, column widths
    class TBoundFields;  // grid/GridBoundFields.h: the bound fields the cells read and write
    class TUpdateHold;   // grid/GridUpdateHold.h: the update count held up for a scope that repaints once
    /// \endcond

    // ===== Options and grid type (GridOptions.cpp; the layout following the title sizes:
    //       grid/GridSizing.h) ===============================================================
    /// The set of agoXXX switches (editing, sizing, moving, clipboard, sorting, ...). A grid
    /// made in code starts with DefaultGridOptions: every switch but agoShadow,
    /// agoAlwaysShowEditor, agoRowMoving, agoColMoving, agoSorting, agoShowFilter,
    /// agoRowSelect, agoSelAllOnEdit, agoQuickShowHint, agoAutoMerge and agoAlwaysShowButton,
    /// so editing, sizing, the clipboard keys and the row keys (Insert, Ctrl+Delete, Down on the
    /// last row) are on. Change a switch on the set and give it back (see TSet):
    /// \code
    /// TRyxGridOptions o = grid->GetOptions();
    /// o.Include(agoRowSelect);
    /// o.Exclude(agoCanDelete);
    /// grid->SetOptions(o);
    /// \endcode
    TRyxGridOptions GetOptions() const { return FOptions; }
    void SetOptions(TRyxGridOptions Value);  ///< Sets the switches (see GetOptions); closes an open editor first.
    bool HasOption(TRyxGridOption O) const { return FOptions.Contains(O); }  ///< True when the switch O is on.
    /// The look (TGridType): gtInvoice (a form sheet on a page with margins, the default), gtExcel or gtGrid.
    TGridType GetGridType() const { return FGridType; }
    void SetGridType(TGridType Value);  ///< Sets the look (see GetGridType); scrolls to the top left.
    /// The width of the page's shadow in pixels: 3 for gtInvoice with agoShadow, else 0.
    Integer GetShadowWidth() const;
    /// The height of the column-title panel in pixels (gtExcel, gtGrid; 20).
    Integer GetTitleHeight() const { return FTitleHeight; }
    /// Sets the column-title panel's height in pixels; a negative value counts as 0.
    void SetTitleHeight(Integer Value);
    /// The width of the row-title panel in pixels (gtExcel, gtGrid; 40).
    Integer GetTitleWidth() const { return FTitleWidth; }
    void SetTitleWidth(Integer Value);  ///< Sets the row-title panel's width in pixels; a negative value counts as 0.
    /// The colour of the lines between title cells (grey).
    TColor GetTitleLineColor() const { return FTitleLineColor; }
    void SetTitleLineColor(TColor Value);  ///< Sets the colour of the lines between title cells.
    /// The colour around the sheet (gtInvoice: the desk the page lies on; clAppWorkSpace).
    TColor GetBackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);  ///< Sets the colour around the sheet; repaints.
    /// bsSingle (a sunken border, the default) or bsNone.
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);  ///< Sets the border (see GetBorderStyle); the window is made again.
    /// Which scroll bars show (ssBoth by default); a view without a bar still scrolls.
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    /// Sets the scroll bars shown; scrolls to the top and makes the window again.
    void SetScrollBars(TScrollStyle Value);
    /// The image list whose pictures cells show by index; nil for none.
    TCustomImageList* GetImages() const { return FImages; }
    /// Sets the image list (not owned: the grid lets go of it when it is freed); repaints.
    void SetImages(TCustomImageList* Value);
    /// \cond INTERNAL
    void ImageListChange(TObject* Sender);  ///< The image list's change notice: repaints.
    /// \endcond
    /// Whether formulas read hidden rows and columns (false, the default: they count as absent).
    bool GetIncludeHiddenData() const { return FIncludeHiddenData; }
    void SetIncludeHiddenData(bool Value);  ///< Sets whether formulas read hidden rows and columns; recalculates them.
    /// The page's left margin in pixels (gtInvoice; 0 for the other types).
    Integer GetLeftMargin() const { return FLeftMargin; }
    Integer GetTopMargin() const { return FTopMargin; }  ///< The page's top margin in pixels (see GetLeftMargin).
    Integer GetRightMargin() const { return FRightMargin; }  ///< The page's right margin in pixels (see GetLeftMargin).
    /// The page's bottom margin in pixels (see GetLeftMargin).
    Integer GetBottomMargin() const { return FBottomMargin; }
    /// The space in pixels from the page's left margin to the first column (gtInvoice); else the row-title width.
    Integer GetLeftSpace() const { return FLeftSpace; }
    Integer GetTopSpace() const { return FTopSpace; }  ///< The space in pixels above the first row (see GetLeftSpace).
    /// The space in pixels right of the last column (gtInvoice; 0 otherwise).
    Integer GetRightSpace() const { return FRightSpace; }
    /// The space in pixels below the last row (gtInvoice; 0 otherwise).
    Integer GetBottomSpace() const { return FBottomSpace; }

    // ===== Update bracket and repaint requests (GridUpdate.cpp; the grid's own requests:
    //       grid/GridRepaintRequests.h) ====================================================
    void BeginUpdate();  ///< Opens an update bracket: the window stops redrawing until the matching EndUpdate.
    void EndUpdate();  ///< Closes a bracket; the outermost one brings the grid up to date once.
    void EndUpdate(const TRect& R);  ///< As EndUpdate(), repainting only R (client pixels; empty: all).
    bool GetLocking() const { return FUpdateCount > 0; }  ///< True inside an update bracket.
    Integer GetUpdateCount() const { return FUpdateCount; }  ///< How many update brackets are open.
    /// Asks for a repaint of R (client pixels; empty: the whole client area).
    void InvalidateRect(const TRect& R, bool Erase);
    /// Redraws the cell at (ARow, ACol) at once; does nothing out of range or without a window.
    void RefreshCell(Integer ARow, Integer ACol);
    void RefreshCell(TCellInfo* Cell);  ///< Redraws Cell at once; does nothing for nil or without a window.
    /// \cond INTERNAL
    void InternalEndUpdate();  ///< Closes a bracket without the formula and merge-flag updates.
    void DecUpdateCount();  ///< Lowers the count; at 0 the formulas are updated.
    void ResetUpdate() { FUpdateCount = 0; }  ///< Drops every open bracket without their end work (recovery paths).
    void UpdateTitlePanelSize();
    // Focus-frame restoring and single-cell redraws of the grid's own code.
    void RestoreFocus();
    void UpdateCell(TCanvas* Canvas, TCellInfo* Cell, Integer A, Integer B, bool F1, bool F2);
    void UpdateEmptyCell(TCanvas* Canvas, Integer ARow, Integer ACol, Integer A, Integer B, bool F1, bool F2);
    struct TRepaintRequests;  ///< Repaint requests of a part of the client area, the title panels, the selection.
    /// \endcond

    // ===== Window messages (GridMessages.cpp) ================================================
    /// Shows a modal message box owned by the grid (MB_XXX Flags).
    Integer MessageBox(const WideString& Text, const WideString& Caption, Integer Flags);
    /// Says that a character typed into the editor of cell (ARow, ACol) was refused (its value
    /// type or digits take no such character there): a beep, and the grid's message for data it
    /// cannot take in a balloon under the cell for a moment.
    void RefuseTyped(Integer ARow, Integer ACol);

    // ===== Cells, rows and columns (GridAccessors.cpp, GridCounts.cpp; setting the counts
    //       without checks, freeing cells and slots: grid/GridShape.h; the selection's own
    //       steps: grid/GridSelecting.h) ===============================================
    Integer GetRows() const { return FRows; }  ///< The number of rows, title and footer rows included.
    void SetRows(Integer Value);  ///< Makes the grid Value rows high, every cell emptied.
    Integer GetCols() const { return FCols; }  ///< The number of columns.
    void SetCols(Integer Value);  ///< Makes the grid Value columns wide, every cell emptied.
    void Clear();  ///< Takes every row, column and cell away: the grid is 0 x 0 with no current cell.
    /// The cell object at (ARow, ACol), 0-based, made on first access; nil out of range.
    TCellInfo* Cells(Integer ARow, Integer ACol);
    /// The cell object when one exists; never makes one (nil for an untouched position or out of range).
    TCellInfo* PeekCell(Integer ARow, Integer ACol) const;
    /// The cell object of slot Index (row x GetCols() + column), nil when none was made.
    TCellInfo* GetCellByIndex(Integer Index) const;
    Integer GetCellCount() const;  ///< The number of slots, rows x columns.
    TRyxColumn* Columns(Integer Index) const;  ///< The column object of column Index (0-based); nil out of range.
    bool ErrorRow(Integer ARow) const;  ///< True when ARow is no row of the grid (or the grid has no cells).
    bool ErrorCol(Integer ACol) const;  ///< True when ACol is no column of the grid (or the grid has no cells).
    /// True when (ARow, ACol) is no position of the grid.
    bool ErrorRowCol(Integer ARow, Integer ACol) const { return ErrorRow(ARow) || ErrorCol(ACol); }
    /// The row's record (height, visibility, group row type, bound record number); nil out of range.
    const TRowInfo* GetRowInfo(Integer ARow) const;
    /// Whether the row is shown (not hidden by SetRowVisible); true out of range.
    bool GetRowVisible(Integer ARow) const;
    void SetRowVisible(Integer ARow, bool Value);  ///< Hides or shows a row; a shown row gets back the height it had.
    bool GetColVisible(Integer ACol) const;  ///< Whether the column is shown; true out of range.
    /// Hides or shows a column (TRyxColumn::SetVisible); nothing out of range.
    void SetColVisible(Integer ACol, bool Value);
    Integer RowType(Integer ARow, Integer& State, Integer& GroupCol) const;  ///< What a row is in a grouped grid.
    /// ARow when it is shown, else the next shown row below it (ARow itself when none).
    Integer GetNextVisibleRow(Integer ARow) const;
    /// ACol when it is shown, else the next shown column right of it (ACol when none).
    Integer GetNextVisibleCol(Integer ACol) const;
    /// The row of slot Index; -1 for a negative Index or a grid without columns.
    Integer GetRowByIndex(Integer Index) const;
    Integer GetColByIndex(Integer Index) const;  ///< The column of slot Index; -1 as GetRowByIndex.
    Integer GetRow();  ///< The current (focus) row; -1 when there is no current cell.
    Integer GetCol();  ///< The current (focus) column; -1 when there is no current cell.
    Integer GetRealRow();  ///< The current row as the focus was last placed; -1 when none or out of range.
    Integer GetRealCol();  ///< The current column as the focus was last placed; -1 when none or out of range.
    /// The cell object of the current cell, made when needed; nil when there is no current cell.
    TCellInfo* GetSelCell();
    /// The spreadsheet name of a position ("B3" for (2, 1)); empty for a negative row or column.
    WideString GetCellLabel(Integer ARow, Integer ACol) const;
    /// The selected block (widened over the merged areas it touches); (-1, -1, -1, -1) when none.
    TCellArea GetSelectionArea() const;
    /// ACol when it is shown, else the nearest shown column left of it (ACol when none).
    Integer GetPriorVisibleCol(Integer ACol) const;
    /// ARow when it is shown, else the nearest shown row above it (ARow when none).
    Integer GetPriorVisibleRow(Integer ARow) const;
    /// The column's width in pixels (a hidden column: the width it shows again at); 0 out of range.
    Integer GetColWidth(Integer ACol) const;
    /// The row's height in pixels (a hidden row: the height it shows again at); 0 out of range.
    Integer GetRowHeight(Integer ARow) const;
    double GetPhyColWidth(Integer ACol) const;  ///< The column's width in the unit of GetUnitType(); 0 out of range.
    double GetPhyRowHeight(Integer ARow) const;  ///< The row's height in the unit of GetUnitType(); 0 out of range.
    /// The right edge of column ACol from the sheet's left edge in pixels; 0 out of range.
    Integer GetColsW(Integer ACol) const;
    /// The bottom edge of row ARow from the sheet's top in pixels; 0 out of range.
    Integer GetRowsH(Integer ARow) const;
    Integer GetGridWidth() const;  ///< The sheet's whole width in pixels: the columns, the page margins and the shadow.
    Integer GetGridHeight() const;  ///< The sheet's whole height in pixels: the rows, the page margins and the shadow.
    bool GetCellReadOnly(Integer ARow, Integer ACol);  ///< Whether the user may not edit the position.
    /// The type of a position: the cell's, or for an empty slot its column's.
    TCellType GetCellType(Integer ARow, Integer ACol) const;
    /// The back colour of a position: the cell's, else its column's; the control's colour out of range.
    TColor GetCellBackColor(Integer ARow, Integer ACol) const;
    Integer RealRows() const;  ///< The number of data rows: all rows, or while grouped only the rows of records.
    /// The rich text editor while it is open on the current cell; nil otherwise.
    TInplaceRichEdit* GetRichEdit() const { return FEditors.GetRichEdit(); }
    /// \cond INTERNAL
    struct TShape;  ///< The counts set without checks, the cells, columns and slots freed.
    // Print-zoom geometry and drawing helpers of the painter and the print engine.
    TRect GetCellPrintRect(Integer ARow, Integer ACol) const;
    static TRect GetDrawRect(const TRect& R, Integer W, Integer H, TAlignment Align, TVerAlignment VerAlign);
    bool CellIsReadOnly(Integer ARow, Integer ACol) const;
    TAlignment GetDefaultAlignment(Integer ARow, Integer ACol) const;
    TCellType GetDefaultCellType(Integer ARow, Integer ACol) const;
    /// Whether the top (bottom) grid line of a cell is drawn, grouped rows and overrides included.
    bool GetCellTopLine(Integer ARow, Integer ACol);
    bool GetCellBottomLine(Integer ARow, Integer ACol);
    static bool IsStringValue(const Variant& V);
    // Colours, 3-D neighbours, focus placing and re-layout steps of the painter and editors.
    TColor GetCellDrawColor(TCellInfo* Cell);
    /// The selection tint: 0.4 of Color and 0.6 of the focus colour per channel.
    TColor GetTransColor(TColor Color) const;
    bool PrecedingCol3D(Integer ARow, Integer ACol);
    bool PrecedingRow3D(Integer ARow, Integer ACol);
    struct TSelecting;  ///< The focus placed and a row selected whole.
    void UpdateFields();
    /// \endcond

    // ===== Sizes, units, margins and spaces (GridSizes.cpp; ShowCell: GridScroll.cpp; sizes set
    //       without checks, the spaces, runs of hidden lines: grid/GridSizing.h) ===========
    /// The unit of the Phy sizes and margins: utPixel (the default), utMillimeter or utInch.
    TUnitType GetUnitType() const { return FUnitType; }
    /// Sets the unit (see GetUnitType); the sizes kept in the unit are converted, the pixel sizes stay.
    void SetUnitType(TUnitType Value);
    double PixelToPhyWidth(Integer Pixels) const;  ///< A width of Pixels screen pixels in the current unit.
    /// A height of Pixels screen pixels in the current unit (millimetres rounded to whole ones).
    double PixelToPhyHeight(Integer Pixels) const;
    Integer PhyToPixelWidth(double Value) const;  ///< A width in the current unit in screen pixels, rounded.
    Integer PhyToPixelHeight(double Value) const;  ///< A height in the current unit in screen pixels, rounded.
    /// Sets the row's height in pixels (0 hides it; a positive height shows a hidden row).
    void SetRowHeight(Integer ARow, Integer Value);
    /// Sets the row's height in the current unit (negative counts as 0); as SetRowHeight.
    void SetPhyRowHeight(Integer ARow, double Value);
    /// Sets the column's width in pixels (TRyxColumn::SetWidth); nothing out of range.
    void SetColWidth(Integer ACol, Integer Value);
    /// Sets the column's width in the current unit (TRyxColumn::SetPhyWidth); nothing out of range.
    void SetPhyColWidth(Integer ACol, double Value);
    /// The width in pixels of a new column (60 by default).
    Integer GetDefaultColWidth() const { return FDefaultColWidth; }
    /// Sets the default column width in pixels; columns at the old default take the new one.
    void SetDefaultColWidth(Integer Value);
    /// The height in pixels of a new row, and the least height of a row fitted to its text.
    Integer GetDefaultRowHeight() const { return FDefaultRowHeight; }
    /// Sets the default row height in pixels; rows at the old default take the new one.
    void SetDefaultRowHeight(Integer Value);
    /// Sets the page's left margin in pixels (gtInvoice only; negative values are ignored).
    void SetLeftMargin(Integer Value);
    void SetTopMargin(Integer Value);  ///< Sets the page's top margin in pixels (as SetLeftMargin).
    void SetRightMargin(Integer Value);  ///< Sets the page's right margin in pixels (as SetLeftMargin).
    void SetBottomMargin(Integer Value);  ///< Sets the page's bottom margin in pixels (as SetLeftMargin).
    double GetPhyLeftMargin() const { return FPhyLeftMargin; }  ///< The page's left margin in the current unit.
    double GetPhyTopMargin() const { return FPhyTopMargin; }  ///< The page's top margin in the current unit.
    double GetPhyRightMargin() const { return FPhyRightMargin; }  ///< The page's right margin in the current unit.
    double GetPhyBottomMargin() const { return FPhyBottomMargin; }  ///< The page's bottom margin in the current unit.
    /// Sets the page's left margin in the current unit (gtInvoice only; negative values are ignored).
    void SetPhyLeftMargin(double Value);
    void SetPhyTopMargin(double Value);  ///< Sets the page's top margin in the current unit (as SetPhyLeftMargin).
    void SetPhyRightMargin(double Value);  ///< Sets the page's right margin in the current unit (as SetPhyLeftMargin).
    /// Sets the page's bottom margin in the current unit (as SetPhyLeftMargin).
    void SetPhyBottomMargin(double Value);
    /// Sets the space in pixels left of the first column (gtInvoice only; negative values are ignored).
    void SetLeftSpace(Integer Value);
    void SetTopSpace(Integer Value);  ///< Sets the space in pixels above the first row (as SetLeftSpace).
    void SetRightSpace(Integer Value);  ///< Sets the space in pixels right of the last column (as SetLeftSpace).
    void SetBottomSpace(Integer Value);  ///< Sets the space in pixels below the last row (as SetLeftSpace).
    Integer GetInnerWidth() const;  ///< The width of all columns in pixels.
    Integer GetInnerHeight() const;  ///< The height of all rows in pixels.
    /// The rectangle of the slot (ARow, ACol) in client pixels as the view is scrolled now.
    TRect GetCellRect(Integer ARow, Integer ACol) const;
    /// The client rectangle from the top-left of (Row1, Col1) to the bottom-right of (Row2, Col2).
    TRect RegionRect(Integer Row1, Integer Col1, Integer Row2, Integer Col2) const;
    bool ShowCell(Integer ARow, Integer ACol);  ///< Scrolls the view so that the cell is in sight.
    TColor GetLineColor() const { return FLineColor; }  ///< The colour of the grid lines between cells (silver).
    void SetLineColor(TColor Value);  ///< Sets the colour of the grid lines; repaints.
    /// The extra spacing between lines of rich text, in millimetres.
    double GetRTFLineSpace() const { return FRTFLineSpace; }
    void SetRTFLineSpace(double Value);  ///< Sets the rich-text line spacing in millimetres (see GetRTFLineSpace).
    Integer GetLineSpace() const { return FLineSpace; }  ///< The rich-text line spacing in twips.
    /// Pixels across in millimetres at the screen's resolution.
    double PixelToXmm(Integer Pixels) const { return tarvex::PixelToXmm(Pixels); }
    /// Pixels down in millimetres at the screen's resolution, rounded to whole millimetres.
    double PixelToYmm(Integer Pixels) const { return tarvex::PixelToYmm(Pixels); }
    double PixelToXInch(Integer Pixels) const { return tarvex::PixelToXInch(Pixels); }  ///< Pixels across in inches.
    double PixelToYInch(Integer Pixels) const { return tarvex::PixelToYInch(Pixels); }  ///< Pixels down in inches.
    /// Millimetres across in screen pixels, rounded.
    Integer XmmToPixel(double Value) const { return tarvex::XmmToPixel(Value); }
    /// Millimetres down in screen pixels, rounded.
    Integer YmmToPixel(double Value) const { return tarvex::YmmToPixel(Value); }
    /// Inches across in screen pixels, rounded.
    Integer XInchToPixel(double Value) const { return tarvex::XInchToPixel(Value); }
    /// Inches down in screen pixels, rounded.
    Integer YInchToPixel(double Value) const { return tarvex::YInchToPixel(Value); }
    /// \cond INTERNAL
    void CalTotalWH(Integer Kind, Integer From);  ///< The running totals of the sizes from line From on.
    struct TSizing;  ///< Sizes set without checks, the spaces beside the frozen lines, runs of hidden lines.
    Integer GetInnerPrintWidth() const;
    Integer GetInnerPrintHeight() const;
    void UpdatePanelRect(TTitlePanelType Panel, const TRect& Rect);
    /// \endcond

    /// \cond INTERNAL
    // ===== Frame and line lookups (cells/CellFrames.cpp) ======================================
    // What the painter and the print engine ask of a cell's lines and frames.
    bool CellTopLine(Integer Row, Integer Col, TCellData* CellData);
    bool CellLeftLine(Integer Row, Integer Col, TCellData* CellData);
    bool CellRightLine(Integer Row, Integer Col, TCellData* CellData);
    bool CellBottomLine(Integer Row, Integer Col, TCellData* CellData);
    bool CellTopFrame(Integer Row, Integer Col, TCellData* CellData);
    bool CellLeftFrame(Integer Row, Integer Col, TCellData* CellData);
    bool CellRightFrame(Integer Row, Integer Col, TCellData* CellData);
    bool CellBottomFrame(Integer Row, Integer Col, TCellData* CellData);
    Integer CellTopFrameWidth(Integer Row, Integer Col, TCellData* CellData);
    Integer CellLeftFrameWidth(Integer Row, Integer Col, TCellData* CellData);
    Integer CellRightFrameWidth(Integer Row, Integer Col, TCellData* CellData);
    Integer CellBottomFrameWidth(Integer Row, Integer Col, TCellData* CellData);
    Integer TopLine_LeftOff(Integer Row, Integer Col, TCellData* CellData);
    Integer TopLine_RightOff(Integer Row, Integer Col, TCellData* CellData);
    Integer BottomLine_LeftOff(Integer Row, Integer Col, TCellData* CellData);
    Integer BottomLine_RightOff(Integer Row, Integer Col, TCellData* CellData);
    Integer LeftLine_TopOff(Integer Row, Integer Col, TCellData* CellData);
    Integer LeftLine_BottomOff(Integer Row, Integer Col, TCellData* CellData);
    Integer RightLine_TopOff(Integer Row, Integer Col, TCellData* CellData);
    Integer RightLine_BottomOff(Integer Row, Integer Col, TCellData* CellData);
    static Integer Cross_LeftOff(bool L1, bool F1, Integer W1, bool L2, bool F2, Integer W2, bool L3,
                                 bool F3, Integer W3, bool L4, bool F4, Integer W4);
    static Integer Cross_TopOff(bool L1, bool F1, Integer W1, bool L2, bool F2, Integer W2, bool L3,
                                bool F3, Integer W3, bool L4, bool F4, Integer W4);
    static Integer Cross_RightOff(bool L1, bool F1, Integer W1, bool L2, bool F2, Integer W2, bool L3,
                                  bool F3, Integer W3, bool L4, bool F4, Integer W4);
    static Integer Cross_BottomOff(bool L1, bool F1, Integer W1, bool L2, bool F2, Integer W2, bool L3,
                                   bool F3, Integer W3, bool L4, bool F4, Integer W4);
    /// \endcond

    /// \cond INTERNAL
    // ===== Cell texts: display text, layout, vertical text (GridDisplayText.cpp, GridText.cpp,
    // VerticalText.cpp; the text of a position as shown, painted, measured: grid/GridCellTexts.h) =
    class TCellTexts;
    /// Formats Text for the cell's value type; a nil CellData asks OnGetCellData afresh.
    void AddThousandSept(TCellInfo* Cell, WideString& Text, TCellData* CellData);
    void AddEmptyCellThousandSept(Integer ARow, Integer ACol, TRyxColumn* Column, WideString& Text,
                                  TCellData* CellData);
    /// The editor's text: the thousand separators taken out again.
    void DeleteThousandSept(TCellInfo* Cell, WideString& Text);
    void AddPassWord(AnsiChar Ch, WideString& Text);
    void AddEmptyCellPassWord(TRyxColumn* Column, WideString& Text);
    /// Word-wrapped text inside Rect.
    bool DrawAutoText(TCanvas* Canvas, TCellInfo* Cell, TRect& Rect);
    bool DrawEmptyCellAutoText(TCanvas* Canvas, Integer ARow, Integer ACol, TRyxColumn* Column,
                               const WideString& Text, TRect& Rect, TAlignment Alignment);
    TRect GetTextRect(TCanvas* Canvas, const WideString& Text, const TRect& Rect, TAlignment Alignment,
                      TVerAlignment VerAlignment, Integer Angle);
    /// Makes the canvas font smaller until Text fits the width of Rect; never below 1 pixel.
    void ShrinkFontToFit(TCanvas* Canvas, const WideString& Text, const TRect& Rect);
    void DrawBoldText() {}
    void DrawVerticalText(Integer Space, TCanvas* Canvas, const TRect& Rect, const WideString& Text,
                          TAlignment Alignment, TVerAlignment VerAlignment);
    /// \endcond

    // ===== Automatic row height (GridAutoHeight.cpp; the measuring: grid/GridAutoHeights.h) ==========
    /// The height in pixels Text needs, word-wrapped, in the cell at (ARow, ACol).
    Integer GetRowAutoHeight(Integer ARow, Integer ACol, const WideString& Text);
    /// \cond INTERNAL
    class TAutoHeights;
    Integer GetMaxRowAutoHeightIndex(Integer ARow);
    /// \endcond
    /// Fits the row's height to the cells in it that fit their row to their text.
    bool CalAutoHeight_Row(Integer ARow);
    /// Fits every row that has such cells, with one re-layout and repaint at the end.
    void CalAutoHeight();
    /// As CalAutoHeight(), measuring only the cells of column ACol.
    bool CalAutoHeight_Col(Integer ACol);
    /// Opens the cell format dialog on the cell (fonts, frames, value type, ...).
    void CellSetting(Integer ARow, Integer ACol);
    /// Opens the format dialog on column ACol's settings; does nothing out of range.
    void ColumnSetting(Integer ACol);

    // ===== Appearance and other published properties (GridProperties.cpp, GridAppearance.cpp;
    //       the sort and filter ranges: GridRearrange.cpp; data sources: GridBinding.cpp;
    //       the BLOB field: BlobPictures.cpp) ====================================================
    /// The colour the focus frame and the selection tint are taken from (clHighlight).
    TColor GetFocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor Value);  ///< Sets the focus and selection colour (see GetFocusColor); repaints.
    TColor GetTitleColor() const { return FTitleColor; }  ///< The face colour of the title cells (clBtnFace).
    void SetTitleColor(TColor Value);  ///< Sets the title cells' face colour, every column's title included; repaints.
    TColor GetShadowColor() const { return FShadowColor; }  ///< The page's shadow colour (gtInvoice with agoShadow).
    void SetShadowColor(TColor Value);  ///< Sets the shadow's colour; repaints.
    /// The picture under the cells (owned by the grid; empty for none).
    TPicture* GetBackGround() const { return FBackGround.get(); }
    void SetBackGround(TPicture* Value);  ///< Copies Value into the background picture.
    /// Whether the background picture is repeated to cover the sheet (false: drawn once).
    bool GetTileBackGround() const { return FTileBackGround; }
    void SetTileBackGround(bool Value);  ///< Sets whether the background picture is tiled; repaints.
    /// Whether the background stays in place under the title panels while the cells scroll.
    bool GetLockBackGround() const { return FLockBackGround; }
    void SetLockBackGround(bool Value);  ///< Sets whether the background stays in place (see GetLockBackGround).
    /// The glyph strip of the skinned scroll bars' 16-pixel parts (owned by the grid).
    TPicture* GetScroll16Bitmap() const { return FScroll16Bitmap.get(); }
    void SetScroll16Bitmap(TPicture* Value);  ///< Copies Value into the 16-pixel glyph strip (see GetScroll16Bitmap).
    /// The glyph strip of the skinned scroll bars' 18-pixel parts (see GetScroll16Bitmap).
    TPicture* GetScroll18Bitmap() const { return FScroll18Bitmap.get(); }
    void SetScroll18Bitmap(TPicture* Value);  ///< Copies Value into the 18-pixel glyph strip.
    TFont* GetColumnTitleFont() const { return FColumnTitleFont.get(); }  ///< The column titles' font (the grid's own).
    void SetColumnTitleFont(TFont* Value);  ///< Copies Value into the column-title font.
    TFont* SharedFont(TFont* Like);  ///< A font equal to Like, kept for many cells to share (TCellInfo::ShareFont).
    TRyxStrings* GetColumnTitles();  ///< The columns' title captions, one line a column; empty when no column has one.
    void SetColumnTitles(TStrings* Value);  ///< Takes Value's lines as the column titles; repaints the title panel.
    TAlignment GetColumnTitleAlign() const { return FColumnTitleAlign; }  ///< The column titles' alignment (taCenter).
    void SetColumnTitleAlign(TAlignment Value);  ///< Sets the alignment of the column titles.
    Integer GetPrintZoom() const { return FPrintZoom; }  ///< The print scale in percent (100: as on screen).
    void SetPrintZoom(Integer Value) { SetZoom(Value); }  ///< Sets the print scale in percent (SetZoom).
    void SetZoom(Integer Value);  ///< Sets the print scale in percent and works out the scaled row and column sizes.
    Integer GetPrintTitleHeight() const;  ///< The column-title height at the print scale, in pixels.
    Integer GetPrintTitleWidth() const;  ///< The row-title width at the print scale, in pixels.
    /// The symbol shown before amounts of currency-ruled (ledger) cells.
    const WideString& GetCurrencySymbol() const { return FCurrencySymbol; }
    void SetCurrencySymbol(const WideString& Value);  ///< Sets the ledger cells' currency symbol; repaints.
    /// The colour of the ledger cells' rule at the decimal point (red).
    TColor GetCurrencyDecimalSeparatorColor() const { return FDecimalSeparatorColor; }
    void SetDecimalSeparatorColor(TColor Value);  ///< Sets the colour of the rule at the decimal point; repaints.
    /// The colour of the ledger cells' rules between thousands (green).
    TColor GetCurrencyThousandSeparatorColor() const { return FThousandSeparatorColor; }
    void SetThousandSeparatorColor(TColor Value);  ///< Sets the colour of the rules between thousands; repaints.
    /// The colour of the other rules between a ledger cell's digit columns (silver).
    TColor GetCurrencySeparatorColor() const { return FCurrencySeparatorColor; }
    void SetCurrencySeparatorColor(TColor Value);  ///< Sets the colour of the other digit rules; repaints.
    /// The width of one digit column of a ledger cell, in pixels (12).
    Integer GetCurrencyCellWidth() const { return FCurrencyCellWidth; }
    void SetCurrencyCellWidth(Integer Value);  ///< Sets the digit column width in pixels; 1 at least.
    /// The number of decimals of a ledger cell's digit columns (2).
    Integer GetCurrencyDigits() const { return FCurrencyDigits; }
    void SetCurrencyDigits(Integer Value);  ///< Sets the ledger cells' number of decimals; repaints.
    /// Where Enter moves the focus: mdBottom (the default), mdRight, mdTop, mdLeft, or mdNone
    /// (Enter opens and closes the editor and the focus stays).
    TMoveDirectory GetMoveDirEnter() const { return FMoveDirEnter; }
    /// Sets where Enter moves the focus (see GetMoveDirEnter).
    void SetMoveDirEnter(TMoveDirectory Value) { FMoveDirEnter = Value; }
    bool GetShowGroupFooter() const { return FShowGroupFooter; }  ///< Whether grouping adds a grand-total row (true).
    void SetShowGroupFooter(bool Value);  ///< Sets whether grouping adds the grand-total row; a grouped grid regroups.
    /// Whether the BLOB viewer opens by itself on a cell bound to a BLOB field (false).
    bool GetAutoShowBlobField() const { return FAutoShowBlobField; }
    void SetAutoShowBlobField(bool Value);  ///< Sets whether the BLOB viewer follows the current cell; false hides it.
    /// Whether a workbook export writes hidden rows (true).
    bool GetExportHiddenRow() const { return FExportHiddenRow; }
    /// Sets whether a workbook export writes hidden rows.
    void SetExportHiddenRow(bool Value) { FExportHiddenRow = Value; }
    /// Whether a workbook export writes hidden columns (true).
    bool GetExportHiddenCol() const { return FExportHiddenCol; }
    /// Sets whether a workbook export writes hidden columns.
    void SetExportHiddenCol(bool Value) { FExportHiddenCol = Value; }
    /// Whether placing a cells block writes into read-only cells too (true; a paste turns it
    /// off while it runs, so read-only cells keep their content).
    bool GetPasteReadOnly() const { return FPasteReadOnly; }
    /// Sets whether a placed cells block writes into read-only cells.
    void SetPasteReadOnly(bool Value) { FPasteReadOnly = Value; }
    Integer GetSortBeginRow() const { return FSort.FSortBeginRow; }  ///< The sort range's first row (0).
    void SetSortBeginRow(Integer Value);  ///< Sets the first row of the sort range, kept inside the grid.
    Integer GetSortEndRow() const { return FSort.FSortEndRow; }  ///< The sort range's last row (-1 by default).
    void SetSortEndRow(Integer Value);  ///< Sets the sort range's last row (negative: -1; kept inside the grid).
    Integer GetFilterBeginRow() const { return FSort.FFilterBeginRow; }  ///< The filter range's first row (0).
    void SetFilterBeginRow(Integer Value);  ///< Sets the first row of the filter range, kept inside the grid.
    Integer GetFilterEndRow() const { return FSort.FFilterEndRow; }  ///< The filter range's last row (-1 by default).
    void SetFilterEndRow(Integer Value);  ///< Sets the filter range's last row (negative: -1; kept inside the grid).
    TDataSource* GetDataSource() const;  ///< The data source whose records fill the body rows; nil when unbound.
    void SetDataSource(TDataSource* Value);  ///< Binds the body rows to a data source's records (nil unbinds).
    TDataSource* GetMasterDataSource() const;  ///< The data source of the master record; nil for none.
    void SetMasterDataSource(TDataSource* Value);  ///< Binds the master cells to a data source (nil unbinds).

    // ===== Merged cells and fixed areas (GridMerge.cpp; the frozen view region: grid/GridScrolling.h) ==
    /// Merges the block with corners (ARow1, ACol1) and (ARow2, ACol2) into one cell, its master the top-left cell.
    void MergeCells(Integer ARow1, Integer ACol1, Integer ARow2, Integer ACol2);
    void MergeSelection();  ///< Merges the selected block (MergeCells); nothing without a selection.
    Integer GetFixRowCount() const { return FFixRowCount; }  ///< The number of frozen rows (gtExcel and gtGrid).
    void SetFixRowCount(Integer Value);  ///< Sets the number of frozen rows; negative values are ignored.
    Integer GetFixColCount() const { return FFixColCount; }  ///< The number of frozen columns (gtExcel and gtGrid).
    void SetFixColCount(Integer Value);  ///< Sets the number of frozen columns; negative values are ignored.
    bool CheckFixRowCount() const;  ///< True when rows are frozen in effect: not gtInvoice and a count above 0.
    bool CheckFixColCount() const;  ///< True when columns are frozen in effect (see CheckFixRowCount).
    /// The number of rows above the bound records (the form's head); 0 by default.
    Integer GetTitleRows() const { return FTitleRows; }
    void SetTitleRows(Integer Value);  ///< Sets the number of title rows.
    /// The number of rows below the bound records (the form's foot); 0 by default.
    Integer GetFooterRows() const { return FFooterRows; }
    void SetFooterRows(Integer Value);  ///< Sets the number of footer rows (as SetTitleRows).
    /// The row whose column borders size the columns when there are no column titles (0).
    Integer GetMovingOnRow() const { return FMovingOnRow; }
    void SetMovingOnRow(Integer Value);  ///< Sets the row that carries the column-sizing borders; negative counts as 0.
    /// The column whose row borders size the rows when there are no row titles (0).
    Integer GetMovingOnCol() const { return FMovingOnCol; }
    void SetMovingOnCol(Integer Value);  ///< Sets the column that carries the row-sizing borders; negative counts as 0.
    /// \cond INTERNAL
    // Upkeep of the list of merged masters as cells merge, split, move and go.
    void AddMergeCell(TCellInfo* Cell);
    void DeleteMergeCell(TCellInfo* Cell);
    void CalMergeCell();
    void DelRowOfMergeCell(Integer ARow, Integer Count);
    void DelColOfMergeCell(Integer ACol, Integer Count);
    void ResetCellFrame(TCellInfo* Cell);
    Integer GetMinRowsH(Integer ARow) const;
    Integer GetMinColsW(Integer ACol) const;
    void UpdateCrossFlag();
    /// \endcond
    Integer GetMergeCount() const;  ///< The number of merged areas.
    TCellInfo* GetMergeCell(Integer Index) const;  ///< The master of merged area Index; nil outside the list.

    // ===== Scrolling and view region (GridScroll.cpp; the scroll steps: grid/GridScrolling.h) ===
    Integer Position(TScrollBarKind Kind) const;  ///< The scroll position of a bar in pixels; 0 without a window.
    Integer GetRang(TScrollBarKind Kind) const;  ///< The scroll range of a bar in pixels; 0 without a window.
    /// \cond INTERNAL
    /// Moves the thumb only; callers re-place the view with the scroll code 255.
    void SetPosition(Integer Value, TScrollBarKind Kind);
    void CalViewRegion();
    void UpdateScrollRange();
    bool ScrollMessage(TWMScroll& Msg);  ///< Applies a scroll code to the bar being handled; false: the view stays.
    struct TScrolling;  ///< Ranges, scroll handling, steps by a line, the line under a pixel.
    TCellArea CalPrintViewRegion(Integer Width, Integer Height, Integer OffsetX, Integer OffsetY) const;
    /// \endcond
    Integer GetLeftCol() const { return FLeftTop.Col; }  ///< The first column in view (right of the frozen columns).
    Integer GetTopRow() const { return FLeftTop.Row; }  ///< The first row in view (below the frozen rows).
    Integer GetRightCol() const { return FRightBottom.Col; }  ///< The last column in view, even partly.
    Integer GetBottomRow() const { return FRightBottom.Row; }  ///< The last row in view, even partly.
    void SetLeftCol(Integer Value);  ///< Scrolls so that column Value is the first in view; nothing out of range.
    void SetTopRow(Integer Value);  ///< Scrolls so that row Value is the first in view; nothing out of range.
    void SaveBookmark();  ///< Keeps both scroll positions, for RestoreBookmark after the rows are filled again.
    void RestoreBookmark();  ///< Scrolls back to the positions SaveBookmark kept; nothing without a window.

    // ===== Selection and focus (GridSelection.cpp; its own steps: grid/GridSelecting.h) =========
    /// The block spanned by two corners (in any order), widened over every merged area it touches.
    TCellArea InternalGetSelection(Integer ARow1, Integer ACol1, Integer ARow2, Integer ACol2) const;
    bool Selected(Integer ARow, Integer ACol) const;  ///< True when the position lies in the selected block.
    void ClearSelection();  ///< Removes the selection (the current cell stays); repaints what was selected.
    void SetFocusCell(Integer ARow, Integer ACol);  ///< Makes (ARow, ACol) the current cell and scrolls it into view.
    void SelectNext();  ///< Moves the focus to the next cell right that a user may enter (FindRightEnterCell).
    void SetRow(Integer Value);  ///< Makes row Value current in the current column, with the events of SetFocusCell.
    void SetCol(Integer Value);  ///< Makes column Value current in the current row (as SetRow).
    bool CellCanSetFocus(Integer Index, bool DoEvent);  ///< Whether the cell of slot Index can take the focus.
    /// Selects the block spanned by two corners (widened over merged areas).
    void SelectCells(Integer ARow1, Integer ACol1, Integer ARow2, Integer ACol2);
    bool IsSelectionActive() const;  ///< True when the grid or one of its editors has the keyboard focus.

    // ===== Row and column structure (GridStructure.cpp; a slot or marked rows taken out: grid/GridShape.h) =====
    // A grid without a window (a report's, never shown) changes as one on the screen does.
    void AppendRow() { AppendRow(1, false); }  ///< Adds one empty row at the bottom (AppendRow(1, false)).
    void AppendRow(Integer Count, bool CopyFormat);  ///< Adds Count rows at the bottom at the last row's height.
    void AppendCol() { AppendCol(1, false); }  ///< Adds one empty column at the right (AppendCol(1, false)).
    void AppendCol(Integer Count, bool CopyFormat);  ///< Adds Count columns at the right.
    void InsertRow(Integer ARow, Integer Count, bool CopyFormat);  ///< Inserts Count rows before row ARow.
    void InsertCol(Integer ACol, Integer Count);  ///< Inserts Count columns before column ACol (kept inside the grid).
    void DeleteRow(Integer ARow);  ///< Deletes row ARow (kept inside the grid) with its cells.
    void DeleteCol(Integer ACol);  ///< Deletes column ACol (kept inside the grid) with its cells.

    // ===== Hit testing (GridHitTest.cpp; the hint's cell under a point: grid/GridScrolling.h) ===
    /// The cell under client point P, a covered cell answered by its master; never makes a cell object.
    TCellInfo* InternalCellFromPoint(const TPoint& P, Integer& ARow, Integer& ACol);
    TCellInfo* CellFromPoint(const TPoint& P);  ///< The cell object under client point P, made when needed.
    bool PeekCell(const TPoint& P);  ///< True when a cell object exists under client point P.
    void GetRealRowCol(Integer& ARow, Integer& ACol) const;  ///< Turns a covered position into its master's, in place.
    /// The position under client point P as itself, a covered cell not mapped to its master.
    void RealCellFromPoint(const TPoint& Point, Integer& ARow, Integer& ACol);

    // ===== Formulas (GridFormulas.cpp; the engine behind them: grid/FormulaEngine.h; its
    //       steps: grid/GridFormulaSteps.h) =====================================================
    void UpdateFormula(bool Force);  ///< Recalculates every formula cell when agoAutoCalFormula or Force allows it.
    void RefreshFormula() { UpdateFormula(true); }  ///< Recalculates every formula cell, agoAutoCalFormula or not.
    Variant Evaluate(const WideString& Expression);  ///< Computes a free expression over this grid's cells.
    /// \cond INTERNAL
    // The formula engine's registers of formula cells and the cells they read.
    void AddFormulaCell(TCellInfo* Cell);
    void DeleteFormulaCell(TCellInfo* Cell);
    /// The positions Formula references as seen from Cell, in the order met; nothing at all
    /// for a malformed formula.
    void GetFormulaCellList(TCellInfo* Cell, const WideString& Formula, std::vector<TFormulaRef>& List);
    void AddFormulaCellList(Integer ARow, Integer ACol, const WideString& Formula);
    void DeleteFormulaCellList(Integer ARow, Integer ACol, const WideString& Formula, bool Purge);
    void ResetFormula(Integer Index, Integer Count, Integer Kind, bool Clamp, bool Recalc);
    class TFormulaSteps;  ///< The engine's steps: entered formulas, rebuilt dependencies, unknown names.
    // The formula component's hook for functions it does not know: hands them to OnEvaluate.
    void DoEvaluate(TObject* Sender, const WideString& Eval, const TVariantArray& Args, Integer ArgCount,
                    Variant& Value, bool& Done);
    /// \endcond
    TCellInfo* CellByName(const WideString& Name) const;  ///< The cell named Name (TCellInfo::SetName) or nil.
    TRyxColumn* ColumnByName(const WideString& Name) const;  ///< The column named Name (TRyxColumn::SetName) or nil.
    Integer GetFormulaCount() const;  ///< The number of formula cells.
    /// True when Text is a formula: "=" followed by anything but a second "=".
    static bool IsFormulaText(std::u16string_view Text);
    WideString ColToText(Integer ACol) const;  ///< The letters of a column ("A" for 0, "AA" for 26).
    Integer TextToCol(const WideString& Text) const;  ///< The column of letters ("A" is 0); -1 past the largest column.

    /// \cond INTERNAL
    // ===== Pieces drawn inside cells: tint, pictures, glyphs, ledger, buttons (GridTint.cpp,
    //       GridCellPictures.cpp, BlobPictures.cpp, GridGlyphs.cpp, GridLedger.cpp; grid/CellButtons.h;
    //       a cell's picture drawn from its look or for export: grid/GridCellPictures.h) ============
    class TCellPictures;
    // The painter's pieces, on screen, on a printer page or in a recording; print and designer call them too.
    /// The fill of a cell: selected cells blend towards the focus colour.
    TColor BrushColor(TColor Color, bool Selected);
    /// Per channel the mean of the two colours taken 60 % of the way to 225.
    static TColor LightenColor(TColor Color, TColor Other, bool Contrast);
    /// Blends every pixel of a 24-bit bitmap in place: 0.4 of its own, 0.6 of the focus colour.
    void AlphaBlendColor(TBitmap* Bitmap);
    /// The part of the background picture (the tinted copy when Selected) under R, into Clip.
    void CopyBackGround(TCanvas* Canvas, const TRect& R, const TRect& Clip, bool Selected);
    /// R covered with copies of Graphic stretched to the tile size, from the top-left corner.
    static void DrawGraphicTiles(TCanvas* Canvas, TGraphic* Graphic, const TRect& R, Integer TileWidth,
                                 Integer TileHeight);
    /// The buttons, faces and hint triangle drawn over cells (grid/CellButtons.h).
    TCellButtons& CellButtons() { return *FCellButtons; }
    /// The cell's picture, check box or radio items inside its graphic margins.
    bool DrawGraphic(TCanvas* Canvas, TCellInfo* Cell, const TRect& Rect, TRect& PictureRect, Integer X, Integer Y);
    /// The same for a slot without a cell object, from its column.
    TCellType DrawEmptyCellGraphic(TCanvas* Canvas, Integer ARow, Integer ACol, const TRect& Rect, bool& DBPicture,
                                   TRect& PictureRect);
    /// The picture of a cell as drawn, cut to its drawn area; the ratios place it in the cell.
    bool GetDrawBmpOfCell(Integer ARow, Integer ACol, TBitmap* Bmp, double& XRatio, double& YRatio);
    /// Bmp at its own size, without the pixels of TransColor.
    static void DrawBitmapTransparent(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Bmp, TColor TransColor);
    /// The picture in the bound BLOB field of the cell's record, read by content.
    std::unique_ptr<TGraphic> GetDBCellGraphic(Integer ARow, Integer ACol);
    /// True for a BLOB field whose content starts with the 8-byte graphic header.
    static bool IsParadoxGraphic(TField* Field);
    /// The picture in a BLOB field by its content.
    static bool IsGraphiField(TField* Field, std::unique_ptr<TGraphic>& Graphic);
    /// A check box in State 0 unchecked, 1 checked, 2 grayed.
    static void DrawCheckFrame(HDC DC, const TRect& Rect, Integer State, bool Enabled, bool Flat, bool Pushed,
                               bool FaceFrame);
    /// All items in one row when they fit, else in columns; the width of the drawn items.
    static Integer DrawRadioButton(TCanvas* Canvas, const TRect& Rect, TRyxStrings* Items, Integer ItemIndex);
    /// The same with Rect on the device and the glyphs and gaps at the device's size.
    static Integer DrawRadioButton(TCanvas* Canvas, const TRect& Rect, TRyxStrings* Items, Integer ItemIndex,
                                   const TCellDevice& Device);
    /// The radio item drawn under a client point, -1 for none.
    Integer GetRadioButton(Integer ARow, Integer ACol, const TPoint& P);
    /// Digit columns ruled right to left inside TextRect, lines from LineRect's top to bottom.
    void DrawCurrenyCell(TCanvas* Canvas, const TRect& LineRect, const TRect& TextRect, Integer Y,
                         TColor DecimalColor, TColor ThousandColor, const AnsiString& Symbol, const WideString& Text,
                         double Value, AnsiChar MaskChar, bool Chinese);

    // ===== Cell painting and borders (GridPaintCell.cpp, GridBorders.cpp, GridDisplayText.cpp; the
    //       paint passes' steps, the painter and the frames' colours: grid/GridPaintSteps.h) ========
    /// Each answers true when an automatic row height changed instead; the caller stops its pass.
    virtual bool DrawCell(TCanvas* Canvas, TCellInfo* Cell, Integer X, Integer Y, bool Monochrome, bool Unused);
    virtual bool DrawFocusSelectCell(TCanvas* Canvas, TCellInfo* Cell, bool Selected, Integer X, Integer Y);
    bool DrawEmptyCell(TCanvas* Canvas, Integer ARow, Integer ACol, Integer X, Integer Y, bool Selected,
                       bool Monochrome);
    /// The outline of the block whose master sits at CellIndex; R is the block as drawn.
    void Rectangle(TCanvas* Canvas, const TRect& R, Integer CellIndex, Integer X, Integer Y, bool Unused,
                   bool Monochrome, bool Selected, bool Focused, TColor BackColor);
    void RectangleEmptyCell(TCanvas* Canvas, const TRect& R, Integer ARow, Integer ACol, bool KeepBottom,
                            bool KeepTop, Integer X, Integer Y, bool Unused, bool Monochrome, bool Selected,
                            bool Focused, TColor BackColor);
    class TPaintSteps;

    // ===== Rich text cells (grid/GridRichCells.h: GridRichText.cpp) ==============================
    class TRichCells;
    /// \endcond

    // ===== Painting and editing (GridFocusPaint.cpp, GridPages.cpp, GridAppearance.cpp,
    //       GridDisplayText.cpp, GridAccessors.cpp) ==================================================
    /// The text the cell shows on screen and on paper: OnGetText, the value type's format, a
    /// formula's value, the currency symbol before an amount without ledger boxes; "###" for a
    /// number its value type does not hold (70000 in a vtWord cell), whose text is kept.
    WideString CellDisplayText(Integer ARow, Integer ACol);
    /// True while an in-place editor is open on the current cell.
    bool GetEditorMode() const { return FEditors.GetEditorMode(); }
    /// Whether the user may not edit Cell (as GetCellReadOnly); true for nil.
    bool CellReadOnly(TCellInfo* Cell);
    /// \cond INTERNAL
    void DrawFocusRect(TCanvas* Canvas);
    void DrawPagesLine(TCanvas* Canvas);
    /// The page outlines from the bound print component; none without one.
    void GetPages();
    void ClearPagesList();
    /// The print component bound to the grid (it sets itself here), or nil.
    TGridPrintLink* GetPrintControl() const { return FPrintControl; }
    void SetPrintControl(TGridPrintLink* Value);
    void LineTo(TCanvas* Canvas, TPoint P1, TPoint P2, Integer Side);
    TRect GetSelRect();
    // Change notices of the grid's pictures and fonts.
    void BackGroundChange(TObject* Sender);
    void ColumnTitleFontChange(TObject* Sender);
    void Scroll16BitmapChange(TObject* Sender);
    void Scroll18BitmapChange(TObject* Sender);
    /// \endcond

    // ===== In-place editors (grid/GridEditorsPart.h); the grid's side: GridEditors.cpp, GridEditText.cpp;
    //       what the editors ask of it: grid/GridEditorSupport.h, GridEditors.cpp, GridDropDown.cpp ===========
    void Edit();  ///< Opens the editor on the current cell and gives the grid the focus.
    /// Opens the editor as a typed Key does and types it over the cell's text.
    void ShowEditorChar(WideChar Key) { FEditors.ShowEditorChar(Key); }
    void ShowEditor();  ///< Opens the editor on the current cell without the checks of Edit().
    /// The client rectangle of the cell (a merged area whole); empty out of range.
    TRect CellRect(Integer ARow, Integer ACol);
    /// True when an editor could open on the position (its master in a merged area).
    bool CellCanEdit(Integer ARow, Integer ACol);
    void HideEditor();  ///< Closes the open editor, storing its text; does nothing when none is open.
    /// Empties the selected cells as the Delete key does; read-only cells keep their text.
    void DeleteSelection();
    /// \cond INTERNAL
    /// The in-place editors: opening, placing, storing, closing, and what the cells ask of them.
    TGridEditors& Editors() { return FEditors; }
    const TGridEditors& Editors() const { return FEditors; }
    /// What the editors and the drop-downs ask of the grid, made on the spot over it (grid/GridEditorSupport.h).
    class TEditorSupport;
    TEditorSupport EditorSupport();
    bool InternalCellReadOnly(Integer ARow, Integer ACol);
    void UpdateBoldText() {}
    /// \endcond

    // ===== Keyboard (GridKeyboard.cpp) ============================================================
    /// The grid's key handler (the in-place editors hand it their keys).
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;  ///< The grid's key-release handler.
    void KeyPress(WideChar& Key) override;  ///< A typed character: Space toggles a check-box cell.
    /// The next cell left of (ARow, ACol) that the user may enter; ARow and ACol are set to it.
    bool FindLeftEnterCell(Integer& ARow, Integer& ACol);
    /// As FindLeftEnterCell, to the right (wrapping to the next row).
    bool FindRightEnterCell(Integer& ARow, Integer& ACol);
    /// As FindLeftEnterCell, upwards (wrapping to the column before).
    bool FindTopEnterCell(Integer& ARow, Integer& ACol);
    /// As FindLeftEnterCell, downwards (wrapping to the next column).
    bool FindBottomEnterCell(Integer& ARow, Integer& ACol);
    /// Undoes the edit in the open editor and closes it, the cell keeping its text.
    void Cancel();
    /// \cond INTERNAL
    void DoKeyDown(WORD& Key, TShiftState Shift, bool EnterFlag);
    bool CellFixed(TCellInfo* Cell) const;
    bool IsLastTabCell(Integer ARow, Integer ACol);
    /// \endcond

    // ===== Mouse (GridMouse.cpp) ===================================================================
    /// The grid's mouse handlers, in client coordinates; the title panels hand them what they do not take themselves.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;  ///< \copydoc MouseDown
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;  ///< \copydoc MouseDown
    /// A click: OnClick, then a click on a group header's expand box opens or closes the group.
    void Click() override;
    void DblClick() override;  ///< A double click: OnDblClick, then a column fitted or a group opened or closed.
    /// The mouse wheel, as the control handles it (OnMouseWheel); true when handled.
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    /// A wheel step down: OnMouseWheelDown, else the view scrolls one line down; true when handled.
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;  ///< A wheel step up (as DoMouseWheelDown).
    /// \cond INTERNAL
    /// One tick of the auto-scroll of a drag selection.
    void Timer(TObject* Sender);
    THintPanel* GetHintPanel() const { return FHintPanel; }
    WideString WidthInfo(Integer AWidth) const;
    WideString HeightInfo(Integer AHeight) const;
    TState GetState() const { return State; }
    /// \endcond

    /// \cond INTERNAL
    // ===== Sizing borders (GridSizingHitTest.cpp; its steps: grid/GridMouseSteps.h) ==================
    /// The column (row) whose border lies under P; OnBeforeColumnWidthChange may refuse.
    bool ToMoveCol(const TPoint& P, Integer& ACol);
    bool ToMoveRow(const TPoint& P, Integer& ARow);
    /// \endcond

    // ===== The grid's own drop-downs (grid/CellDropDowns.h) and spin buttons (GridDropDown.cpp) =====
    /// Cell's text read as a number, as the spin buttons step it.
    long double GetCellValue(TCellInfo* Cell);
    void SetCellValue(TCellInfo* Cell, long double Value);  ///< Writes Value into Cell as text.
    /// Steps Cell's number up by its increment (TCellInfo::GetIncrement), as the spin button.
    void IncCellText(TCellInfo* Cell);
    void DecCellText(TCellInfo* Cell);  ///< Steps Cell's number down by its increment, as the spin button.
    /// \cond INTERNAL
    TCellDropDowns& DropDowns();  ///< The drop-downs of a cell's button while no editor is open, made on first need.
    void OnSpinTimer(TObject* Sender);
    /// \endcond

    // ===== "Cells" blocks and cells files (GridExchangeForwards.cpp; exchange/CellBlocks.cpp) ==
    /// Writes the cells of the RowCount x ColCount rectangle at (ARow, ACol) as a cells block to Stream.
    void SaveCellsToStream(Integer ARow, Integer ACol, Integer RowCount, Integer ColCount, TStream* Stream);
    /// Writes the selected block (else the current cell) as SaveCellsToStream does.
    void SaveSelectionToStream(TStream* Stream);
    /// Places the block at the stream's position with its first entry at (ARow, ACol).
    void LoadCellsFromStream(TStream* Stream, Integer ARow, Integer ACol, bool ApplySize, bool SkipHidden);
    /// As LoadCellsFromStream, placing only the texts: the cells keep their formats.
    void LoadCellsFromStream_OnlyText(TStream* Stream, Integer ARow, Integer ACol);
    /// SaveCellsToStream into the file FileName (created or replaced).
    void SaveCellsToFile(Integer ARow, Integer ACol, Integer RowCount, Integer ColCount, const WideString& FileName);
    /// SaveSelectionToStream into the file FileName (created or replaced).
    void SaveSelectionToFile(const WideString& FileName);
    /// Places the cells block of the file FileName at (ARow, ACol), as LoadCellsFromStream; the editor closes first.
    void LoadCellsFromFile(const WideString& FileName, Integer ARow, Integer ACol, bool ApplySize);

    // ===== Clipboard exchange (GridExchangeForwards.cpp; exchange/ClipboardExchange.cpp) =====================
    void CopyToClipBoard();  ///< Copies the selection (else the current cell) to the clipboard.
    /// As CopyToClipBoard; the cells move when pasted back into this grid with the clipboard unchanged since.
    void CutToClipBoard();
    void PasteFromClipBoard(bool OnlyText);  ///< Pastes at the current cell; with an editor open, into the editor.

    // ===== Title panels (the titles' change handler: GridProperties.cpp; what the panels read and
    //       hand on: grid/GridTitleSupport.h, columns/TitlePanelSupport.cpp, GridMouse.cpp) ======
    /// \cond INTERNAL
    void TitleChange(TObject* Sender);
    /// What the title panels read of the grid and hand on to it, made on the spot over it.
    class TTitleSupport;
    TTitleSupport TitleSupport();
    /// \endcond
    /// The row-title panel (gtExcel, gtGrid); nil before the grid first had one.
    TInnerPanel* GetLeftPanel() const { return FLeftPanel; }
    /// The column-title panel (gtExcel, gtGrid); nil before the grid first had one.
    TInnerPanel* GetTopPanel() const { return FTopPanel; }

    // ===== Sorting (GridOperationsForwards.cpp, forwarded to operations/GridSort.cpp; the rows'
    //       side: grid/GridRearrange.h; the state: grid/SortState.h) ====================================
    /// Sorts the rows of the sort range by the texts of column ACol, ascending when Asc.
    bool Sort(Integer ACol, bool Asc);
    /// The column the rows were last sorted by (the sort mark's): -1 for none, or once a text in it was edited.
    Integer GetSortingColIndex() const { return FSort.FSortCol; }
    bool GetSortingColASC() const { return FSort.FSortASC; }  ///< Whether the last sort was ascending.
    /// True once the rows were sorted or grouped; SetRows and rows rebuilt from records clear it.
    bool GetSorted() const { return FSort.FSorted; }
    bool GetSortting() const { return FSort.FSortting; }  ///< True while a sort or grouping rearranges the rows.
    /// \cond INTERNAL
    /// The part that sorts, filters, moves and finds, made by the installed maker on first need (grid/GridParts.h).
    TGridOperationsPart& OperationsPart() const;
    /// What sorting, grouping and moving ask of the rows, and the sorting flag (grid/GridRearrange.h).
    class TRearrange;
    TRearrange Rearrange();
    class TSortingScope;
    /// \endcond

    // ===== Auto-filter (GridOperationsForwards.cpp, forwarded to operations/GridFilter.cpp) ========
    /// Applies the columns' filters (TRyxColumn::FilterType and its values) to the data rows of the filter range.
    void DoFilter();
    bool ResetFilter();  ///< Every column's filter kind back to ftAll; true when one had another.

    // ===== Grouping and the outline (grid/GridOutline.h: grid/GridGroup.cpp, grid/GridOutline.cpp) ==
    /// Groups the rows of the sort range into an outline by the columns Keys names.
    bool Group(const WideString& Keys, Integer SortCol, bool Asc);
    /// Why the last Group() answered false; empty after one that grouped.
    const WideString& GetLastGroupError() const { return FOutline.GetLastGroupError(); }
    void ReGroup();  ///< Groups again by the present grouping columns (after their data changed).
    /// True while the rows are grouped.
    bool GetGrouped() const { return FOutline.GetGrouped(); }
    /// The first row of the grouped area (while GetGrouped()).
    Integer GetGroupHeaderRow() const { return FOutline.GetGroupHeaderRow(); }
    /// The last row of the grouped area (the grand-total row follows it; while GetGrouped()).
    Integer GetGroupFooterRow() const { return FOutline.GetGroupFooterRow(); }
    /// True when the group header at ARow is open (see RowType()); false for other rows.
    bool Expanded(Integer ARow) const { return FOutline.Expanded(ARow); }
    /// Opens the group header at ARow when closed, closes it when open; nothing for another row.
    void ClickGroupHeader(Integer ARow) { FOutline.ClickGroupHeader(ARow); }
    /// Opens the group header at ARow, showing its rows (inner groups as they were left).
    void ExpandNode(Integer ARow);
    /// Closes the group header at ARow, hiding its rows; nothing unless ARow is an open header.
    void CloseNode(Integer ARow) { FOutline.CloseNode(ARow); }
    void ExpandAllNode() { FOutline.ExpandAllNode(); }  ///< Opens every group.
    void CloseAllNode() { FOutline.CloseAllNode(); }  ///< Closes every group.
    void CancelGroup();  ///< Takes the grouping away: the header, footer and total rows go, every data row shows again.
    /// \cond INTERNAL
    /// The grid's outline object holds the grouping and does its work; these members hand on.
    TGridOutline& GetOutline() { return FOutline; }
    // The running totals SetFooterFormula writes into a footer cell.
    using TFooterFormulaData = TGridOutline::TFooterFormulaData;
    // Forgets the grouping columns without touching the rows (the grid file and the shape setters).
    void SetGroupedFalse() { FOutline.SetGroupedFalse(); }
    void SetFooterFormula(Integer ARow, Integer ACol, Integer FromRow, Integer ToRow, const TFooterFormulaData& Data);
    void SetRowState(Integer ARow, bool Value) { FOutline.SetRowState(ARow, Value); }
    /// Shows (or only measures) the rows of a group; the number of rows below its header.
    Integer InternalExpandNode(Integer ARow, bool Expand) { return FOutline.InternalExpandNode(ARow, Expand); }
    /// The outline markers of a group afresh; the same count.
    Integer SetExpandNode(Integer ARow) { return FOutline.SetExpandNode(ARow); }
    /// Whether the printed cell shows its text (grouping columns only in their headers).
    bool CellTextCanDraw(Integer ARow, Integer ACol) const { return FOutline.CellTextCanDraw(ARow, ACol); }
    /// \endcond

    // ===== Moving columns and rows (GridOperationsForwards.cpp, forwarded to operations/GridMove.cpp;
    //       grid/GridMerge.cpp) ================================================================
    /// Moves the ACount columns from AFrom with their cells, widths and formats; OnColMoved fires.
    bool MoveCol(Integer AFrom, Integer ACount, Integer ATo);
    /// Moves ACount rows as MoveCol moves columns (OnRowMoved fires; the sort mark goes).
    bool MoveRow(Integer AFrom, Integer ACount, Integer ATo);
    /// Where column ACol stands after MoveCol(AFrom, ACount, ATo); ACol is updated.
    void GetToNewCol(Integer AFrom, Integer ACount, Integer& ACol, Integer ATo) const;
    /// Where row ARow stands after MoveRow(AFrom, ACount, ATo); ARow is updated.
    void GetToNewRow(Integer AFrom, Integer ACount, Integer& ARow, Integer ATo) const;
    /// \cond INTERNAL
    void ResetColOfMergeCell(Integer ACol, Integer ACount);
    void ResetRowOfMergeCell(Integer ARow, Integer ACount);
    /// \endcond

    // ===== Find (GridOperationsForwards.cpp, forwarded to operations/GridFind.cpp) ==================
    void ShowFindDialog();  ///< Opens the grid's find dialog, which searches the current column from the current cell.
    TRyxFindDialog* GetFindDialog() const { return FFindDialog; }  ///< The grid's find dialog (made with the grid).

    // ===== Objects placed on the grid (grid/GridObjectForwards.cpp, GridCreate.cpp; what they ask
    //       of the grid: grid/GridObjectHost.h, GridObjectAnchors.cpp) ===============================
    // Every object is anchored to a cell (or a client point) and moves with it as the view scrolls and the sizes
    // change; FixPosSize (Fix) keeps the user from moving or sizing it with the mouse.
    /// Inserts an OLE object anchored at the cell's top-left corner, named AName (empty: no name).
    TRyxOleContainer* InsertOleObject(Integer ARow, Integer ACol, const WideString& AName, bool ShowDialog);
    /// As InsertOleObject, at client point (X, Y).
    TRyxOleContainer* InsertOleObjectByPos(Integer X, Integer Y, const WideString& AName, bool ShowDialog);
    TRyxOleContainer* GetOleObject(Integer Index) const;  ///< The OLE object at Index (0-based); nil out of range.
    /// The OLE object named AName (case does not matter); nil when none.
    TRyxOleContainer* GetOleObject(const WideString& AName) const;
    Integer GetOleObjectCount() const;  ///< The number of OLE objects.
    void DeleteOleObject(Integer Index);  ///< Deletes and frees the OLE object at Index; nothing out of range.
    /// Deletes and frees the OLE object named AName; nothing when none.
    void DeleteOleObject(const WideString& AName);
    void ClearOleObject();  ///< Deletes and frees every OLE object.
    /// The index of AControl among the OLE objects; -1 when it is none of them.
    Integer FindOleObject(TControl* AControl) const;
    TRyxOleContainer* ActivedOleObject() const;  ///< The OLE object that has the focus; nil when none.
    Integer ActivedOleObject2() const;  ///< The index of the OLE object that has the focus; -1 when none.
    void UpdateOle();  ///< Repaints the OLE objects over the current cell.
    void EndUpdateOle();  ///< Lets every OLE object draw again and repaints it (after an update bracket).
    /// Places AControl (any windowed control; not owned) on the grid anchored at the cell's top-left corner.
    void InsertUserControl(TWinControl* AControl, Integer ARow, Integer ACol, bool FixPosSize);
    /// As InsertUserControl, at client point (X, Y).
    void InsertUserControlByPos(TWinControl* AControl, Integer X, Integer Y, bool FixPosSize);
    /// Places AControl at its own left and top (InsertUserControlByPos); charts are left out.
    void AddControl(TWinControl* AControl);
    /// Moves a placed control to client point (X, Y), anchoring it to the cell there.
    void SetUserControlPos(TWinControl* AControl, Integer X, Integer Y);
    /// Stops anchoring AControl (the control itself stays the program's); nothing when it is not placed.
    void RemoveUserControl(TWinControl* AControl);
    /// The index of AControl among the placed controls; -1 when it is none of them.
    Integer FindUserControl(TControl* AControl) const;
    TWinControl* GetUserControl(Integer Index) const;  ///< The placed control at Index; nil out of range.
    Integer GetUserControlCount() const;  ///< The number of placed controls.
    /// Sets whether the user may move and size the placed control (Fix: not).
    void FixUserControl(TWinControl* AControl, bool Fix);
    void FixUserControl(Integer Index, bool Fix);  ///< As FixUserControl, by index; nothing out of range.
    void ClearUserControl();  ///< Stops anchoring every placed control.
    TWinControl* ActivedUserControl() const;  ///< The placed control that has the focus; nil when none.
    Integer ActivedUserControl2() const;  ///< The index of the placed control that has the focus; -1 when none.
    void UpdateUserControl();  ///< Repaints the placed controls over the current cell.
    void EndUpdateUserControl();  ///< Lets every placed control draw again and repaints it (after an update bracket).
    /// Inserts a chart anchored at the cell's top-left corner, named AName (empty: no name).
    TRyxChart* InsertChart(const WideString& AName, Integer ARow, Integer ACol, bool FixPosSize);
    /// As InsertChart, at client point (X, Y).
    TRyxChart* InsertChartByPos(const WideString& AName, Integer X, Integer Y, bool FixPosSize);
    TRyxChart* GetChart(Integer Index) const;  ///< The chart at Index; nil out of range.
    TRyxChart* GetChart(const WideString& AName) const;  ///< The chart named AName; nil when none.
    Integer GetRyxChartCount() const;  ///< The number of charts.
    Integer FindChart(const TRyxChart* AChart) const;  ///< The index of AChart; -1 when it is not the grid's.
    Integer FindChart(const WideString& AName) const;  ///< The index of the chart named AName; -1 when none.
    /// The index of the chart whose control is AControl; -1 when none.
    Integer FindRyxChart(const TControl* AControl) const;
    /// Moves AChart to client point (X, Y), anchoring it to the cell there; nothing when it is not the grid's.
    void SetChartPos(const TRyxChart* AChart, Integer X, Integer Y);
    void SetChartPos(Integer Index, Integer X, Integer Y);  ///< As SetChartPos, by index.
    void SetChartPos(const WideString& AName, Integer X, Integer Y);  ///< As SetChartPos, by name.
    /// Sets whether the user may move and size the chart (Fix: not).
    void FixChart(const TRyxChart* AChart, bool Fix);
    void FixChart(Integer Index, bool Fix);  ///< As FixChart, by index.
    void FixChart(const WideString& AName, bool Fix);  ///< As FixChart, by name.
    void DeleteChart(Integer Index);  ///< Deletes and frees the chart at Index; nothing out of range.
    void DeleteChart(const TRyxChart* AChart);  ///< Deletes and frees AChart; nothing when it is not the grid's.
    void DeleteChart(const WideString& AName);  ///< Deletes and frees the chart named AName; nothing when none.
    void ClearChart();  ///< Deletes and frees every chart.
    TRyxChart* ActivedChart() const;  ///< The chart that has the focus; nil when none.
    Integer ActivedChart2() const;  ///< The index of the chart that has the focus; -1 when none.
    void UpdateChart();  ///< Repaints the charts over the current cell.
    void EndUpdateChart();  ///< Lets every chart draw again and repaints it (after an update bracket).
    void UpdateControlPos();  ///< Puts every placed object back at its anchor cell plus its offset.
    /// The client rectangle of the cell (a merged area whole) that objects anchored at (ARow, ACol) are placed against.
    TRect AnchorRect(Integer ARow, Integer ACol) const;
    /// \cond INTERNAL
    /// The grid's placed objects, for what the members above do not offer (their frames of the grid file).
    TGridObjectsLink& GetPlacedObjects() const;
    /// What placed objects ask of the grid, made on the spot over it (grid/GridObjectHost.h).
    class TObjectHost;
    TObjectHost ObjectHost();
    /// \endcond

    // ===== Rows and cells bound to records (grid/GridBinding.cpp) ===============================
    // The binding's state and work are the grid's TGridBinding (grid/GridBinding.h), made with the first source;
    // each member here hands its work to it, and an unbound grid answers without one.
    /// \cond INTERNAL
    TGridBinding* GetBinding() const { return FBinding.get(); }   // nil until a source is given
    TGridBinding& Binding();  ///< The binding, made here on first need (the data links hand it their notices).
    /// \endcond
    /// The grid row showing a slot of the body link's window; -1 when none does.
    Integer GetRowByActiveRecord(Integer ActiveRecord) const;
    /// True when the position shows a bound field: a master cell or a record's cell.
    bool IsDBCell(Integer ARow, Integer ACol) const;
    bool MasterDataSetActive() const;  ///< True when the master data source's dataset is open.
    /// The body dataset's field named FieldName; nil when none or unbound.
    TField* FindField(const WideString& FieldName) const;
    TField* GetSelectedField() const;  ///< The body field of the current column; nil when none.
    void SetSelectedField(TField* Field);  ///< Makes the column bound to Field current; nil leaves no current column.
    /// Sets the text of a position: the cell object's text (TCellInfo::SetText) when there is one.
    void SetCellText(Integer ARow, Integer ACol, const WideString& Text);
    /// The check state of a position: the cell object's, else its bound Boolean field's; false otherwise.
    bool GetCellChecked(Integer ARow, Integer ACol);
    /// The horizontal alignment of a position's text: its cell object's, else its column's.
    TAlignment GetCellAlignment(Integer ARow, Integer ACol) const;
    /// Posts the body dataset's pending record, keeping the link's window in its order; nothing when unbound.
    void PostDataSet();
    TDataLink* GetDataLink() const;  ///< The data link of the body data source; nil when unbound.
    TDataLink* GetMasterDataLink() const;  ///< The data link of the master data source; nil when none.

    // ===== Database binding (grid/GridBinding.cpp, as above; the grid's side: grid/GridRecordSteps.h) ==
    /// The master field bound to a title or footer position; nil when none.
    TField* MasterDBField(Integer ARow, Integer ACol) const;
    bool IsMasterDBCell(Integer ARow, Integer ACol) const;  ///< True when the position shows a master field.
    /// True when the position lies in the record rows and its column is bound to a field.
    bool IsBodyDBCell(Integer ARow, Integer ACol) const;
    bool InDBBody(Integer ARow, Integer ACol) const;  ///< True when the row shows a record of the open body dataset.
    /// The 0-based record (slot of the link's window) the position shows; -1 when it shows no bound field.
    Integer GetDBNo(Integer ARow, Integer ACol) const;
    /// True when the position's bound field cannot be edited in place (a lookup or BLOB field).
    bool DataCellReadOnly(Integer ARow, Integer ACol) const;
    /// The text of Field as the grid shows it: its OnGetText's or its value as text; a number or
    /// money field gives its number, which the column's look formats.
    WideString GetFieldText(TField* Field) const;
    /// Writes Text into Field of the current record as the grid does; nothing for nil.
    void SetFieldText(TField* Field, const WideString& Text);
    /// The text of a position: the cell object's text when there is one, else its bound field's text.
    WideString GetCellText(Integer ARow, Integer ACol);
    TDataSet* ActiveBodyDataSet() const;  ///< The bound dataset when it is open; nil otherwise.
    /// True when DataSet holds records or is inserting one; false for nil.
    static bool DataSetRecordCount(TDataSet* DataSet);
    /// The 1-based record number the row shows (after a sort: the record it was given).
    Integer GetActiveRow(Integer ARow) const;
    /// Makes record RecNo (1-based) the dataset's current one; nothing when unbound or RecNo < 1.
    void SetActiveRecNo(Integer RecNo);
    /// \cond INTERNAL
    /// The grid's side of its rows bound to records (grid/GridRecordSteps.h).
    class TRecordSteps;
    /// Row heights of bound columns follow their records: nothing to do while body cells keep the default height.
    void UpdateDBColumnAutoHeight() {}
    void InternalDataChanged(TDataLink* DataLink, Integer ATitleRows, Integer AFooterRows);
    /// What the binding reads of the grid besides the operations above.
    Integer CurrentRow() const { return FRow; }
    Integer CurrentCol() const { return FCol; }
    /// \endcond

    // ===== Paint pipeline, selection and focus painting, page lines, appearance ==================
    // (grid/GridPaint.cpp, grid/GridFocusPaint.cpp, grid/GridPages.cpp, grid/GridAppearance.cpp;
    // the passes' steps and the placed objects drawn: grid/GridPaintSteps.h)
    /// Draws the grid's cells (frozen regions and body) on Canvas as the screen shows them.
    void DrawTo(TCanvas* Canvas, Integer X, Integer Y, bool Monochrome);
    /// Whether the bound print component's page breaks show over the sheet as dotted lines (false).
    bool GetShowPagesLine() const { return FShowPagesLine; }
    /// Sets whether the page breaks show (see GetShowPagesLine); repaints.
    void SetShowPagesLine(bool Value);
    /// \cond INTERNAL
    /// Fills Rect minus ExcludeRect with the canvas brush; the column at ExcludeRect.Right stays.
    void FillExcludeRect(TCanvas* Canvas, const TRect& Rect, const TRect& ExcludeRect);
    /// The drag selection has reached (ARow, ACol): repaints the cells that change state.
    void DrawSelection(TCellInfo* Cell, Integer ARow, Integer ACol);
    /// The dotted XOR line of sizing and moving; drawn twice it is gone.
    void DrawMovingLine(const TPoint& P1, const TPoint& P2);
    /// Draws the sheet region at sheet pixel (X, Y), Width x Height, with its corner at (0, 0).
    void DrawPrn(TCanvas* Canvas, Integer Width, Integer Height, Integer X, Integer Y, bool Monochrome);
    struct TPlacedObjectsDrawing;
    /// \endcond

    // ===== Grid files (GridExchangeForwards.cpp, grid/GridSheetFile.h, grid/GridCellRecords.h,
    //       CellSave.cpp, GridStoredCells.cpp, PictureFormats.cpp, ColumnLayout.cpp,
    //       GridDesignCells.cpp; exchange/GridFile.cpp) ==========================================
    /// The grid file, packed or plain, as the whole content of Stream.
    void SaveToStream(TStream* Stream, bool Compress, bool SaveAllRows);
    /// Structure, settings, cells and kept objects from the grid file that fills Stream.
    void LoadFromStream(TStream* Stream);
    /// Saves the grid as a packed grid file (SaveToStream) named FileName.
    void SaveToFile(const WideString& FileName, bool SaveAllRows);
    /// Reads the grid file FileName (as LoadFromStream); true when it was read.
    bool LoadFromFile(const WideString& FileName);
    /// Opens the Cell Designer (registered with RegisterCellDesigner) on this grid's cells.
    bool DesignCells(bool InternalDesign, const WideString& AFileName);
    bool GetDesigning() const { return FDesigning; }  ///< True for the Cell Designer's own grid (see SetDesigning).
    /// Marks the grid as the Cell Designer's own: fixed cells are edited like any other.
    void SetDesigning(bool Value) { FDesigning = Value; }
    /// \cond INTERNAL
    /// Whether the grid file keeps the position (Cell nil: no cell object there).
    bool CellChanged(TCellInfo* Cell, Integer ARow, Integer ACol);
    /// The cell record of a position (grid/GridCellRecords.h) as the whole of Stream.
    void SaveCellToStream(Integer ARow, Integer ACol, TStream* Stream);
    class TCellRecords;
    /// The form-stream property "GridCells": a packed grid file, kept by the sheet file when read, applied in Loaded.
    void DefineProperties(TFiler* Filer) override;
    void WriteBinaryData(TStream* Stream);
    void ReadBinaryData(TStream* Stream);
    /// The grid's share of its grid file, for exchange/'s reader and writer (grid/GridSheetFile.h); made on first use.
    class TSheetFile;
    TSheetFile& SheetFile();
    /// The part that does the grid's exchange work, made on first use (GridParts.h).
    TGridExchangePart& ExchangePart();
    /// \endcond
    /// True when Stream holds a BMP picture; read from the stream's start, where the stream is left.
    static bool IsBitmap(TStream* Stream);
    static bool IsJpegImage(TStream* Stream);  ///< True when Stream holds a JPEG picture (as IsBitmap).
    static bool IsGifImage(TStream* Stream);  ///< True when Stream holds a GIF picture (as IsBitmap).
    /// True when Stream holds an enhanced metafile from its position, which is kept.
    static bool IsEmfImage(TStream* Stream);
    static bool IsWmfImage(TStream* Stream);  ///< True when Stream holds a placeable Windows metafile (as IsEmfImage).
    static bool IsIconImage(TStream* Stream);  ///< True when Stream holds an icon (as IsBitmap).
    /// Writes every column's width in pixels into Section of an ini file or of the registry store.
    void SaveLayout(const WideString& FileOrKey, const WideString& Section, TLocation Location);
    /// Gives the columns the widths SaveLayout wrote; missing or impossible values leave a column as it is.
    void LoadLayout(const WideString& FileOrKey, const WideString& Section, TLocation Location);

    // ===== Spreadsheet files (GridExchangeForwards.cpp; exchange/Spreadsheet*.cpp) ===============
    /// The grid into one sheet of an .xlsx workbook, through the spreadsheet application.
    bool ExportToExcel(const WideString& FileName, const WideString& Title, TFont* TitleFont, bool ExportGridLine,
                       TProgressBar* ProgressBar, bool ExportPicture, Integer SheetIndex, const WideString& SheetName);
    /// The grid into the first sheet of FileName with its pictures, no title and no grid lines.
    bool ExportToExcel(const WideString& FileName, TProgressBar* ProgressBar);
    /// The grid rebuilt from a rectangle of one sheet.
    bool ImportFromExcel(const WideString& FileName, Integer FromRow, Integer FromCol, Integer ToRow, Integer ToCol,
                         Integer SheetIndex, TProgressBar* ProgressBar);
    /// The whole used range of the first sheet of FileName, the open editor closed first.
    bool ImportFromExcel(const WideString& FileName, TProgressBar* ProgressBar);
    /// Why the last export or import answered False: the file's name and what went wrong.
    const WideString& GetLastExchangeError() const;

    // ===== Structure copy (grid/GridStructureCopy.cpp) ===========================================
    /// Gives the block at (DestRow, DestCol) the formats of the block at (SrcRow, SrcCol).
    void CopyStructure(Integer SrcRow, Integer SrcCol, Integer RowCount, Integer ColCount, Integer DestRow,
                       Integer DestCol, bool WithText);

    // ===== Events (their types: grid/GridTypes.h) =================================================
    /// \name Events
    /// Each is a std::function called with the grid as Sender (an empty one is skipped); Row and Col name the cell
    /// concerned (absolute sheet positions); the guide (docs/guide.md) tells in which order they come.
    ///@{
    TGridEvent OnUpdateData,  ///< An edit was stored in the cell (after OnSetText), before OnAfterEdit.
        OnButtonClick,        ///< The button of an ellipsis cell was pressed.
        OnAfterEdit,          ///< An edit was stored and the formulas recalculated (last of a commit).
        OnChange,             ///< The open editor's text changed, or Delete emptied the cell.
        OnShowEditor;         ///< An editor opened on the cell.
    /// \cond INTERNAL
    TGridEvent FOnAfterSelectCell;    // OnAfterEnterCell
    TGridBeforeEvent FOnBeforeSelectCell;   // OnBeforeEnterCell
    TGridEvent FOnUnSelectCell;       // OnLeaveCell
    /// \endcond
    TTextEvent OnGetText,  ///< Text may change the text shown (and printed, exported) for the cell.
        OnSetText,         ///< Text may change the edited text before the cell stores it.
        OnEditText;        ///< Text may change the text an editor opens with.
    TSaveProgressEvent OnSaveProgress,  ///< A grid file save reached cell slot Pos of Count.
        OnImportExportProgress;         ///< A workbook export or import did step Pos of Count.
    /// Decides the order of two sort keys of column Col: Result arrives as the grid's
    /// ascending comparison (below 0, 0, above 0) and may be changed.
    TOnCompareFunc OnSortCompareFunc;
    TChangeEvent OnRowVisibleChanged,  ///< Row Index was hidden or shown.
        OnColVisibleChanged,           ///< Column Index was hidden or shown.
        OnRowHeightChanged,            ///< Row Index changed its height.
        OnColWidthChanged,             ///< Column Index changed its width.
        OnRowMoved,                    ///< Rows moved from Index (MoveRow, or a drag).
        OnColMoved,                    ///< Columns moved from Index (MoveCol, or a drag).
        OnSorted;                      ///< The rows were sorted by column Index.
    TSizeChangeEvent OnBeforeColumnWidthChange,  ///< The user is about to size column Index; CanChange false refuses.
        OnBeforeRowHeightChange;                 ///< The user is about to size row Index; CanChange false refuses.
    TNotifyEvent OnFiltered,        ///< DoFilter applied the filters.
        OnLeftTopChange,            ///< The first row or column in view changed (scrolling).
        OnRichEditSelectionChange;  ///< The selection in the open rich text editor changed.
    TFilterEvent OnBeforeFilter;    ///< DoFilter is about to run; CanFilter false refuses.
    TDrawItemEvent OnDrawComboItem;  ///< Draws an item of a combo cell's drop-down list (owner drawing).
    /// Measures an item of a combo cell's drop-down list (with OnDrawComboItem).
    TMeasureItemEvent OnMeasureComboItem;
    /// Draws the cell on Canvas inside R instead of the grid; setting Handled true leaves the
    /// grid's own drawing of the body out.
    TDrawCellEvent OnDrawCell;
    TDrawCellColorEvent OnDrawCellColor;  ///< BKColor may change the fill of a data row's cell.
    /// The mouse is over the cell at client point (X, Y); ACursor may change the cursor shown.
    TSetCursorEvent OnSetCursor;
    /// Computes a function a formula uses that the grid does not know, or a built-in's name called with
    /// a count of arguments it does not take: set Value and Done. See docs/formulas.md.
    TOnEvaluate OnEvaluate;
    TRowTitleEvent OnClickRowTitle;        ///< The title of row Row was clicked.
    TColumnTitleEvent OnClickColumnTitle;  ///< The title of column Col was clicked.
    TGetPageBreakEvent OnGetPageBreak;     ///< Printing: ToBreak true starts a new page at row Row.
    /// HorzAlign and VertAlign may change the alignment of the cell's text as it is drawn.
    TGetAlignmentEvent OnGetAlignment;
    TGetReadOnlyEvent OnGetReadOnly;  ///< ReadOnly may change whether the user may edit the cell.
    /// Fills CellData with looks (colours, font, frames, hint, cursor, ...) that override the
    /// cell's own for drawing and printing; the cell itself is not changed.
    TGetCellDataEvent OnGetCellData;
    /// A workbook import is about to take sheet cell (Row, Col), 0-based; Value holds its
    /// formula or value text; Handled true stores Value as it is.
    TImportCellEvent OnImportCell;
    TExportCellEvent OnExportCell;  ///< A workbook export writes the cell; IsString true writes it as text.
    TDrawGridRectEvent OnDrawGridBackground,  ///< Draws on Canvas under the cells (Rect: the client area).
        OnDrawGridForeground,                 ///< Draws on Canvas over the cells (Rect: the sheet).
        OnDrawTitle;                          ///< Draws behind the title panels (Rect: in grid client pixels).
    TGridEvent& OnAfterEnterCell = FOnAfterSelectCell;  ///< Fires once the focus has moved to the cell (Row, Col).
    /// Fires before the focus moves to the cell (Row, Col); CanSelect false keeps it where it was.
    TGridBeforeEvent& OnBeforeEnterCell = FOnBeforeSelectCell;
    TGridEvent& OnLeaveCell = FOnUnSelectCell;  ///< Fires for the cell (Row, Col) the focus is leaving.
    ///@}

    // ===== Scroll-bar tracking and clipboard formats (the formats: GridCreate.cpp) ===============
    bool HorzScrollTracking = false;  ///< The view follows the horizontal thumb while it is dragged.
    bool VertScrollTracking = false;  ///< The view follows the vertical thumb while it is dragged.

    static UINT ClipFormat;  ///< The registered clipboard format of the grid's cells block ("RyxGridFormat").
    static UINT CF_CSV;  ///< The registered clipboard format "CSV".

protected:
    /// \cond INTERNAL
    // ===== Control overrides and window messages (GridMessages.cpp; the life cycle: GridCreate.cpp,
    //       Loaded: GridStoredCells.cpp, Paint: GridPaint.cpp, the scroll bars: GridScroll.cpp,
    //       CMControlChange: GridObjectAnchors.cpp) ==================================================

    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CMControlChange(TMessage& Message) override;   // GridObjectAnchors.cpp
    void Loaded() override;
    void Paint() override;
    void WMPaint(TWMPaint& Message) override;
    void CMShowingChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;
    void CMCtl3DChanged(TMessage& Message) override;
    void CMHintShow(TMessage& Message) override;
    void WMSize(TWMSize& Message) override;
    void WMHScroll(TWMScroll& Message) override;
    void WMVScroll(TWMScroll& Message) override;
    /// Window messages of the input layer (GridMessages.cpp).
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void WMKillFocus(TWMKillFocus& Message) override;
    void WMSetFocus(TWMSetFocus& Message) override;
    void WMGetDlgCode(TWMGetDlgCode& Message) override;
    void WMChar(TWMChar& Message) override;
    void WMNCHitTest(TWMNCHitTest& Message) override;
    void WMLButtonDown(TWMMouse& Message) override;
    void WMSetCursor(TWMSetCursor& Message) override;
    void WMTimer(TWMTimer& Message) override;
    void WMCancelMode(TWMCancelMode& Message) override;
    void CMCancelMode(TMessage& Message) override;
    void WMCommand(TWMCommand& Message) override;
    void WMWindowPosChanged(TWMWindowPosMsg& Message) override;

    // ===== Keyboard steps and entering a cell (grid/GridKeySteps.h: GridKeyboard.cpp,
    //       GridSelection.cpp) =======================================================
    class TKeySteps;

    // ===== Mouse steps, the cells' hint, border hit tests (grid/GridMouseSteps.h: GridMouse.cpp,
    //       GridCellHint.cpp, GridSizingHitTest.cpp) ================================================
    class TMouseSteps;

    // ===== Structure helpers (grid/GridStructureSteps.h: GridCreate.cpp, GridStructure.cpp,
    //       GridUpdate.cpp, GridMerge.cpp) ============================================================
    class TStructureSteps;

    // ===== Owned objects (made in GridCreate.cpp) ===================================================
    /// First, so that it outlives every cell sharing its texts.
    std::unique_ptr<TFormulaTexts> FFormulaTexts;
    TTimer* FSpinTimer = nullptr;   ///< owned as a component
    std::unique_ptr<TFormulaEngine> FFormulas;
    TInnerPanel* FLeftPanel = nullptr;
    TInnerPanel* FTopPanel = nullptr;
    TCariHint* FRyxHint = nullptr;
    std::unique_ptr<TBitmap> FDrawBmp, FBackFocusBmp, FBackBmp, FTitleBack, FSortDownBmp,
        FSortUpBmp;
    std::unique_ptr<TCellData> FCellDataGet, FCellData, FTempCellData;
    std::unique_ptr<TNameList> FColumnNameList, FNameList;
    TRyxFindDialog* FFindDialog = nullptr;
    std::unique_ptr<TPicture> FBackGround, FScroll16Bitmap, FScroll18Bitmap;
    TWScroll* FWScroll = nullptr;
    std::unique_ptr<TMergeList> FMergeCells;
    std::unique_ptr<TObjList> FAutoHeightRows;
    /// OLE objects, user controls and charts: none until the first is asked for.
    mutable std::unique_ptr<TGridObjectsLink> FObjects;
    /// Sorting, filtering, moving and finding: made the first time one is asked for.
    mutable std::unique_ptr<TGridOperationsPart> FOperationsPart;
    /// Hidden rich edits lent to draw rich text cells (five kept) and for other work (three).
    std::unique_ptr<TRichEditList> FDrawRichList, FTempRichList;
    std::unique_ptr<TOwnedList<TRyxColumn>> FColumns;
    std::unique_ptr<TOwnedList<TRect>> FPagesList;   ///< page outlines in sheet pixels
    std::unique_ptr<TCellList> FCellList;
    std::unique_ptr<TFont> FColumnTitleFont;
    std::vector<std::unique_ptr<TFont>> FSharedFonts;
    std::unique_ptr<TRyxStrings> FColumnTitles;
    std::unique_ptr<TChangeLink> FImageChangeLink;
    TFatExpression* FFatExp = nullptr;   ///< owned as a component
    std::unique_ptr<TPen> FSavePen;
    TPlainLines FPlainLines{*this};   ///< grid/PlainLines.h
    std::unique_ptr<TCellButtons> FCellButtons;   ///< grid/CellButtons.h
    /// The cell painter of the grid's own pixels and its device (Painter()).
    std::unique_ptr<TGridCellDevice> FPaintDevice;
    std::unique_ptr<TCellPainter> FPainter;
    std::unique_ptr<TBrush> FSaveBrush;
    HCURSOR FCursorHandle = nullptr;     ///< the screen's cursor table owns it
    /// In large runs, kept from one sheet to the next: a large sheet's row table made afresh
    /// faults in and clears every page.
    std::vector<TRowInfo, TLargeAllocator<TRowInfo>> FRowHeights;
    std::vector<TRowInfo> FPrintRowHeights;
    std::vector<TPrintColWidth> FPrintColWidths;
    std::vector<uint8_t> FCustomRows;   ///< rows with a height of their own while assigning
    std::unique_ptr<TGridBinding> FBinding;
    /// Files, blocks, the clipboard, workbooks and the BLOB viewer: ExchangePart().
    std::unique_ptr<TGridExchangePart> FExchangePart;
    std::unique_ptr<TSheetFile> FSheetFile;   ///< grid/GridSheetFile.h
    THintPanel* FHintPanel = nullptr;
    bool FOwnerHintPanel = false;
    TCustomImageList* FImages = nullptr;

    // ===== Size and shape ===========================================================================
    Integer FRows = 4, FCols = 4, FDefaultRowHeight = 18, FDefaultColWidth = 60, FFixRowCount = 0, FFixColCount = 0;
    Integer FTitleRows = 0, FFooterRows = 0;
    TGridType FGridType = gtInvoice;
    TUnitType FUnitType = utPixel;

    // ===== Page geometry (pixels, and the margins in the current unit) ====================================
    Integer FLeftMargin = 30, FTopMargin = 30, FRightMargin = 30, FBottomMargin = 30;
    double FPhyLeftMargin = 30, FPhyTopMargin = 30, FPhyRightMargin = 30, FPhyBottomMargin = 30;
    Integer FLeftSpace = 10, FTopSpace = 10, FRightSpace = 10, FBottomSpace = 10, FLeftOff = 10, FTopOff = 10;
    Integer FTitleHeight = 20, FTitleWidth = 40, FGridWidth = 0, FGridHeight = 0;

    // ===== Options, colours and looks ====================================================================
    TRyxGridOptions FOptions = TRyxGridOptions::FromBits(DefaultGridOptions);
    TColor FBackColor = clAppWorkSpace, FLineColor = 0xC0C0C0, FTitleLineColor = 0x808080, FTitleColor = clBtnFace;
    TColor FShadowColor = 0, FFocusColor = clHighlight;
    Byte FRValue = 0, FGValue = 0, FBValue = 0;
    TColor FGroupHeaderColor = 0xFFFFFF, FGroupFooterColor = 0xFFFFFF, FCurrencySeparatorColor = 0xC0C0C0;
    TColor FDecimalSeparatorColor = 0xFF, FThousandSeparatorColor = 0x8000;
    Integer FCurrencyDigits = 2, FCurrencyCellWidth = 12;
    WideString FCurrencySymbol;
    TFormBorderStyle FBorderStyle = bsSingle;
    TScrollStyle FScrollBars = ssBoth;
    AnsiString FAbout;
    double FRTFLineSpace = 0.0;
    Integer FLineSpace = 0;
    bool FShowPagesLine = false;
    TGridPrintLink* FPrintControl = nullptr;

    // ===== Printing and export =========================================================================
    Integer FPrintZoom = 100;
    bool FExportHiddenRow = true, FExportHiddenCol = true, FIncludeHiddenData = false, FPasteReadOnly = true;

    // ===== Background =====================================================================================
    bool FTileBackGround = false, FLockBackGround = true;

    // ===== Sorting, filtering, grouping, titles (grid/SortState.h, grid/GridOutline.h) ======================
    TSortState FSort;   ///< grid/SortState.h
    bool FShowGroupFooter = true;
    TGridOutline FOutline{this};   ///< the grouped rows, and the work of grouping
    TAlignment FColumnTitleAlign = taCenter;
    bool FColumnUserDefined = false;

    // ===== Editing and moving ==============================================================================
    TMoveDirectory FMoveDirEnter = mdBottom;
    TGridEditors FEditors{*this};   ///< grid/GridEditorsPart.h
    bool FChangingCell = false, FInserting = false, FKeyFired = false, FRestoreFocused = false;
    std::unique_ptr<TCellDropDowns> FDropDowns;   ///< grid/CellDropDowns.h

    // ===== Current cell, selection and mouse state ============================================================
    Integer FRow = -1, FCol = -1, FFocusIndex = -1, FSaveIndex = -1;
    TState State = gsNormal;
    bool InUpdate = false;
    Integer FMovingOnRow = 0, FMovingOnCol = 0;
    TRowCol FMultiSelBegin, FMultiSelEnd;
    TCellArea FOldSelectionArea;
    TRowCol MinMoveSelRowCol, MaxMoveSelRowCol, OldMoveSelRowCol, OldMaxMoveSelRowCol, OldMinMoveSelRowCol;
    TMouseState FMouse;   ///< grid/MouseState.h

    // ===== View region (the scrolling's own state: grid/ScrollState.h) ======================================
    TRowCol FLeftTop{0, 0}, FRightBottom{0, 0}, FFixLeftTop{0, 0}, FFixRightBottom{0, 0};
    bool FPainting = false;   ///< set by painting while it paints
    TScrollState FScrollState;

    // ===== Update and life cycle ============================================================================
    Integer FUpdateCount = 0;
    bool FInvalidating = false, FPrinting = false, FCreating = true, FDestroying = false, FNeedReCalHeight = false;
    bool FDesigning = false, TimerUpdate = false, FUpdateShowCell = false;
    bool FShowCelling = false, FShowH = false, FShowW = false, FAutoHeightUpdating = false, FAutoShowBlobField = false;
    bool Assigning = false;
    Integer FFormulaPasses = 0;   ///< full recalculation passes run, for tests and benchmarks
    /// \endcond
};

/// The published grid: the properties and events of TCustomRyxGrid.
class TRyxGrid : public TCustomRyxGrid {
public:
    /// Makes an empty grid owned by AOwner (see TCustomRyxGrid::TCustomRyxGrid).
    explicit TRyxGrid(TComponent* AOwner) : TCustomRyxGrid(AOwner) {}
};

}  // namespace tarvex

/// \cond INTERNAL
#ifndef TARVEX_BUILDING_LIBRARY
// The grid's parts (workbooks and files, sorting and finding, placed objects) install their
// makers as the program starts, from a file of their own static library that nothing else
// names: this reference, in every program that includes the grid's header, links that file
// in whatever the program's link line holds.
extern "C" const bool tarvex_grid_parts_installed;
namespace tarvex::detail {
[[gnu::used]] static const bool* const GridPartsInstalled = &tarvex_grid_parts_installed;
}  // namespace tarvex::detail
#endif
/// \endcond

#include "../platform/rtl/XMacrosOn.h"
