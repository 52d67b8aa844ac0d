// The Cell Designer: a modal window around a grid of its own, with a main menu, two tool bars
// in a cool bar (commands above, the format strip below) and a floating property window whose
// four tabs (cell, column, grid, report) edit the grid, its current cell and column and its
// print settings. A grid opens it on a copy of itself and takes the design back on OK; a host
// may open it on a grid data file instead.
//
// Each committed inspector row reaches its tab's dispatcher, which finds the row's handler by
// the row's name (trimmed, lower case); a cell handler writes the current cell first, then
// every cell of the selected block by rows. Selecting a cell writes its attributes back into
// the Cell and Column tabs. `Updating` keeps the designer's own writes into the rows from
// being taken for edits.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "DesignLists.h"
#include "PropertyGrid.h"
#include "../grid/CellDesignerHost.h"
#include "../grid/RyxGrid.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

class TfrmInspForm;
class TRyxPrint;
class TRyxFontDialog;
class TRyxOpenDialog;
class TRyxSaveDialog;
class TRyxFlatEdit;
class TRyxFlatComboBox;
class TRyxFlatFontComboBox;
class TRyxTextAttributes;
class TColorButton;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TCoolBar;
class TToolBar;
class TToolButton;
class TSpeedButton;
class TPanel;
class TLabel;
class TImageList;
class TProgressBar;
class TCellInfo;

/// \cond INTERNAL
// The designer's private messages, posted to its own window.
constexpr UINT CM_DESIGNERLOGIN = WM_USER + 101;  // the rest of the start-up, once shown
constexpr UINT CM_DESIGNERPAGELINE = WM_USER + 102;
/// \endcond

/// The Cell Designer's window. A program does not make it itself: it calls
/// `InstallCellDesigner()` once, then `TCustomRyxGrid::DesignCells(true, u"")` opens the designer
/// on a copy of the grid's cells and takes the design back when the user confirms. Its
/// menus, tool bars and property window are in Chinese.
class TfrmDesign : public TForm, public ICellDesigner {
public:
    /// Builds the designer's window, menus, tool bars and property window, owned by AOwner
    /// (InstallCellDesigner()'s factory gives the application).
    explicit TfrmDesign(TComponent* AOwner);
    /// Frees the designer's windows and its grid.
    ~TfrmDesign() override;

    // --- What the grid and a host use ---------------------------------------------------
    /// Whether OK gives the design back to the calling grid (see SetInternalDesign()).
    bool GetInternalDesign() const { return FInternalDesign; }
    /// Apply-back mode: OK gives the design back to the caller's grid (its OK command and the
    /// separator before it are shown only then).
    void SetInternalDesign(bool Value) override;
    /// The grid file the design is saved to; empty until the user saves or opens one.
    const WideString& GetFileName() const { return FFileName; }
    /// Sets the grid file Save writes to without asking (see GetFileName()).
    void SetFileName(const WideString& Value) override { FFileName = Value; }
    /// The designer's grid, the one the user edits.
    TCustomRyxGrid* GetDesignGrid() override;
    /// Runs the designer modally. Its windows go as it closes: what follows (the grid taking
    /// the design back) needs none of them, and can use the memory they held.
    /// \return mrOk when the user confirmed (OK, or keeping the changes on leaving), mrCancel
    /// otherwise.
    TModalResult ShowDesigner() override;
    /// The design was changed since it was opened or last saved.
    bool GetModified() const { return FModified; }
    /// \cond INTERNAL
    TfrmInspForm* GetInspectorForm() const { return frmInspForm; }
    /// \endcond
    /// The designer's print component: the report settings of its Report tab, the page setup
    /// and the preview of its File menu.
    TRyxPrint* GetRyxPrint() const { return FRyxPrint; }

    /// \cond INTERNAL
    // What follows is the designer's own: its services, event handlers, commands and the
    // controls of its window.

    // --- Shared services ----------------------------------------------------------------
    /// Every question and notice of the designer: shown over the designer on the monitor of
    /// the active window; the result is the button's identifier (IDYES, IDNO, ...). The
    /// keyboard focus goes back to the grid afterwards.
    int MessageBox(const WideString& Text, const WideString& Caption, int Flags);
    /// Marks the design changed; a change made without a current cell also counts.
    void SetModifiedTrue();
    /// The grid takes the keyboard focus back and shows its selection.
    void FocusGrid();
    /// The grid has a current cell (real row and column both 0 or more).
    bool HasCurrentCell();
    /// A block is selected (its first row is not -1).
    bool HasBlock() const;

    // --- Construction and start-up ------------------------------------------------------
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void CMLogin(TMessage& Message);
    void CMPageLine(TMessage& Message);
    void GetSettings();
    void InitPopupMenu();

    // --- Refreshes ----------------------------------------------------------------------
    void RyxGrid1AfterSelectCell(TObject* Sender, Integer Row, Integer Col);
    void UpdateObject();
    void UpdateToolBarControl(TCellInfo* Cell);
    void UpdateGridProperty();
    void UpdateReportProperty();
    void OnTabChange(TObject* Sender);
    void InspectorFormHide(TObject* Sender);

    // --- Grid and inspector events ------------------------------------------------------
    void RyxGrid1KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void RyxGrid1UpdateData(TObject* Sender, Integer Row, Integer Col);
    void RichEditSelectionChange(TObject* Sender);
    void OnChangeEvent(TObject* Sender, Integer Index);
    void OnFilteredEvent(TObject* Sender);
    void OnInitData(TObject* Sender);
    void OnGetObj(TStrings* List);
    void OnClickSetsPropEvent(TObject* Sender, int Index, const WideString& Caption, TSetsState& CurrState);
    void OnGetItemHeight(TObject* Sender, const WideString& PropName, int& ItemHeight, int& ItemWidth);
    void OnDrawItem(TObject* Sender, TCanvas* Canvas, const WideString& PropName, TProp* P, int Index, bool Focused,
                    TRect Rect, int& DrawWidth);

    // --- Dispatchers of the four tabs ---------------------------------------------------
    void OnModify(int Item);
    void OnColumnModify(int Item);
    void OnGridModify(int Item);
    void OnReportModify(int Item);

    // --- Cell tab handlers ----------------------------------------------------------------
    void AlignmentChange(const Variant& Value);
    void AutoHeightChange(const Variant& Value);
    void ColorChange(const Variant& Value);
    void BiasColorChange(const Variant& Value);
    void BiasDirectionChange(const Variant& Value);
    void CheckedChange(const Variant& Value);
    void ColsChange(const Variant& Value);
    void DigitsChange(const Variant& Value);
    void DrawLeftLineChange(const Variant& Value);
    void DrawTopLineChange(const Variant& Value);
    void DrawRightLineChange(const Variant& Value);
    void DrawBottomLineChange(const Variant& Value);
    void EditTypeChange(const Variant& Value);
    void FixCellChange(const Variant& Value);
    void GraphicAlignChange(const Variant& Value);
    void GraphicVerAlignChange(const Variant& Value);
    void GraphicLMarginChange(const Variant& Value);
    void GraphicTMarginChange(const Variant& Value);
    void GraphicRMarginChange(const Variant& Value);
    void GraphicBMarginChange(const Variant& Value);
    void TextLMarginChange(const Variant& Value);
    void TextTMarginChange(const Variant& Value);
    void TextRMarginChange(const Variant& Value);
    void TextBMarginChange(const Variant& Value);
    void TextChange(const Variant& Value);
    void LeftTextChange(const Variant& Value);
    void MaskChange(const Variant& Value);
    void MaxLengthChange(const Variant& Value);
    void NameChange(const Variant& Value);
    void PasswordCharChange(const Variant& Value);
    void ReadOnlyChange(const Variant& Value);
    void RightTextChange(const Variant& Value);
    void RowsChange(const Variant& Value);
    void ThousandSeptChange(const Variant& Value);
    void WordWrapChange(const Variant& Value);
    void ValueTypeChange(const Variant& Value);
    void DirectInputChange(const Variant& Value);
    void LeftFrameChange(const Variant& Value);
    void TopFrameChange(const Variant& Value);
    void RightFrameChange(const Variant& Value);
    void BottomFrameChange(const Variant& Value);
    void TitleGraphicChange(const Variant& Value);
    void StretchChange(const Variant& Value);
    void StretchFineChange(const Variant& Value);
    void TagChange(const Variant& Value);
    void VerticalFontChange(const Variant& Value);
    void LeftFrameWidthChange(const Variant& Value);
    void TopFrameWidthChange(const Variant& Value);
    void RightFrameWidthChange(const Variant& Value);
    void BottomFrameWidthChange(const Variant& Value);
    void LeftFrameColorChange(const Variant& Value);
    void TopFrameColorChange(const Variant& Value);
    void RightFrameColorChange(const Variant& Value);
    void BottomFrameColorChange(const Variant& Value);
    void LeftFrameStyleChange(const Variant& Value);
    void TopFrameStyleChange(const Variant& Value);
    void RightFrameStyleChange(const Variant& Value);
    void BottomFrameStyleChange(const Variant& Value);
    void BiasStyleChange(const Variant& Value);
    void BiasWidthChange(const Variant& Value);
    void TransparentColorChange(const Variant& Value);
    void VerAlignMentChange(const Variant& Value);
    void TransparentChange(const Variant& Value);
    void ComboItemHeightChange(const Variant& Value);
    void ImageIndexChange(const Variant& Value);
    void Ctl3DChange(const Variant& Value);
    void CursorChange(const Variant& Value);
    void HintChange(const Variant& Value);
    void ItemIndexChange(const Variant& Value);
    void IncrementChange(const Variant& Value);
    void BrushStyleChange(const Variant& Value);
    void ValueCheckedChange(const Variant& Value);
    void ValueUnCheckedChange(const Variant& Value);
    void CellFieldNameChange(const Variant& Value);
    void TrimZeroChange(const Variant& Value);
    void FontAngleChange(const Variant& Value);
    void ShrinkToFitChange(const Variant& Value);
    void PrintableChange(const Variant& Value);
    void PrintCurrencyLineChange(const Variant& Value);
    void VerticalTextSpaceChange(const Variant& Value);
    void TabNextRowChange(const Variant& Value);
    void TabNextColChange(const Variant& Value);
    void ShowCurrencyLineChange(const Variant& Value);
    void DropDownCountChange(const Variant& Value);
    void CharCaseChange(const Variant& Value);

    // --- Column tab -----------------------------------------------------------------------
    /// Applies Apply to the current column, then to every column of the selected block from left
    /// to right (the current one twice when it lies inside); one update bracket around them when
    /// Bracketed.
    void ApplyToColumns(bool Bracketed, const std::function<void(TRyxColumn*)>& Apply);

    // --- Grid tab handlers ----------------------------------------------------------------
    void LeftMarginChange(const Variant& Value);
    void TopMarginChange(const Variant& Value);
    void RightMarginChange(const Variant& Value);
    void BottomMarginChange(const Variant& Value);
    void LeftSpaceChange(const Variant& Value);
    void TopSpaceChange(const Variant& Value);
    void RightSpaceChange(const Variant& Value);
    void BottomSpaceChange(const Variant& Value);
    void GridBackColorChange(const Variant& Value);
    void BorderStyleChange(const Variant& Value);
    void GridColorChange(const Variant& Value);
    void GridColsChange(const Variant& Value);
    void GridRowsChange(const Variant& Value);
    void ColumnTitleAlignChange(const Variant& Value);
    void GridCtl3DChange(const Variant& Value);
    void GridCursorChange(const Variant& Value);
    void FixColCountChange(const Variant& Value);
    void FixRowCountChange(const Variant& Value);
    void LineColorChange(const Variant& Value);
    void ResizeColOnRowChange(const Variant& Value);
    void ResizeRowOnColChange(const Variant& Value);
    void ShadowColorChange(const Variant& Value);
    void ShowHintChange(const Variant& Value);
    void SortBeginRowChange(const Variant& Value);
    void SortEndRowChange(const Variant& Value);
    void FilterBeginRowChange(const Variant& Value);
    void FilterEndRowChange(const Variant& Value);
    void GridTypeChange(const Variant& Value);
    void DefaultRowHeightChange(const Variant& Value);
    void DefaultColWidthChange(const Variant& Value);
    void RTFLineSpaceChange(const Variant& Value);
    void ShowGroupFooterChange(const Variant& Value);
    void ShowPagesLineChange(const Variant& Value);
    void FooterRowsChange(const Variant& Value);
    void TitleRowsChange(const Variant& Value);
    void AutoShowBlobFieldChange(const Variant& Value);
    void IncludeHiddenDataChange(const Variant& Value);
    void CurrencySymbolChange(const Variant& Value);
    void CurrencyDecimalSeparatorColorChange(const Variant& Value);
    void CurrencyThousandSeparatorColorChange(const Variant& Value);
    void CurrencyCellWidthChange(const Variant& Value);
    void CurrencyDigitsChange(const Variant& Value);
    void TitleColorChange(const Variant& Value);
    void TitleHeightChange(const Variant& Value);
    void TitleWidthChange(const Variant& Value);
    void CurrencySeparatorColorChange(const Variant& Value);
    void TileBackGroundChange(const Variant& Value);
    void FocusColorChange(const Variant& Value);
    void LockBackGroundChange(const Variant& Value);
    void VertScrollTrackingChange(const Variant& Value);
    void HorzScrollTrackingChange(const Variant& Value);
    void MoveDirEnterChange(const Variant& Value);
    void TitleLineColorChange(const Variant& Value);
    void PhyLeftMarginChange(const Variant& Value);
    void PhyTopMarginChange(const Variant& Value);
    void PhyRightMarginChange(const Variant& Value);
    void PhyBottomMarginChange(const Variant& Value);
    void UnitTypeChange(const Variant& Value);

    // --- Report tab handlers --------------------------------------------------------------
    void ColorPrinterChange(const Variant& Value);
    void DisablePrintChange(const Variant& Value);
    void DocumentNameChange(const Variant& Value);
    void Footer_RightTextChange(const Variant& Value);
    void Footer_LeftTextChange(const Variant& Value);
    void Footer_MiddleTextChange(const Variant& Value);
    void Footer_ColorChange(const Variant& Value);
    void FooterColumnsChange(const Variant& Value);
    void ReportFooterRowsChange(const Variant& Value);
    void HorzAutoCenterChange(const Variant& Value);
    void HorzSpaceToBreakChange(const Variant& Value);
    void ModalPreviewChange(const Variant& Value);
    void OrientationChange(const Variant& Value);
    void PageColumnsChange(const Variant& Value);
    void PageHeightChange(const Variant& Value);
    void PageSizeChange(const Variant& Value);
    void PageWidthChange(const Variant& Value);
    void ShowProgressChange(const Variant& Value);
    void TitleColumnsChange(const Variant& Value);
    void ReportTitleRowsChange(const Variant& Value);
    void VertAutoCenterChange(const Variant& Value);
    void VertSpaceToBreakChange(const Variant& Value);
    void PageFooter_RightTextChange(const Variant& Value);
    void PageFooter_MiddleTextChange(const Variant& Value);
    void PageFooter_LeftTextChange(const Variant& Value);
    void PageFooter_ColorChange(const Variant& Value);
    void PageHeader_RightTextChange(const Variant& Value);
    void PageHeader_MiddleTextChange(const Variant& Value);
    void PageHeader_LeftTextChange(const Variant& Value);
    void PageHeader_ColorChange(const Variant& Value);
    void PageHeader_TextChange(const Variant& Value);
    void PageHeader_AlignChange(const Variant& Value);
    void PageMargins_TopChange(const Variant& Value);
    void PageMargins_RightChange(const Variant& Value);
    void PageMargins_LeftChange(const Variant& Value);
    void PageMargins_BottomChange(const Variant& Value);
    void ReportTitle_TextChange(const Variant& Value);
    void ReportTitle_ColorChange(const Variant& Value);
    void ReportTitle_AlignChange(const Variant& Value);
    void Summary_RightTextChange(const Variant& Value);
    void Summary_LeftTextChange(const Variant& Value);
    void Summary_MiddleTextChange(const Variant& Value);
    void Summary_ColorChange(const Variant& Value);
    void DirectToPrinterChange(const Variant& Value);
    void PrintZoomChange(const Variant& Value);
    void PrintGridLineChange(const Variant& Value);

    // --- Editor buttons of the rows (Sender: the inspector's current object) -------------
    void SelFont(TObject* Sender);
    void SelGraphic(TObject* Sender);
    void SelItems(TObject* Sender);
    void SelMask(TObject* Sender);
    void SelCellFieldName(TObject* Sender);
    void SelColumnTitleFont(TObject* Sender);
    void SelColumnItems(TObject* Sender);
    void SelColumnGraphic(TObject* Sender);
    void SelColumnMask(TObject* Sender);
    void SelFieldName(TObject* Sender);
    void SelGridFont(TObject* Sender);
    void SelBackGroundGraphic(TObject* Sender);
    void SelScroll16Bitmap(TObject* Sender);
    void SelScroll18Bitmap(TObject* Sender);
    void SelReportTitleFont(TObject* Sender);
    void SelPageHeaderFont(TObject* Sender);
    void SelPageHeaderDetailFont(TObject* Sender);
    void SelPageFooterFont(TObject* Sender);
    void SelFooterFont(TObject* Sender);
    void SelSummaryFont(TObject* Sender);
    /// The routine of an editor row by its name; none for a name the designer lacks.
    TNotifyEvent EditorByName(std::u16string_view Name);

    // --- Format strip -----------------------------------------------------------------------
    void edtFontChange(TObject* Sender);
    void cbbFontSizeChange(TObject* Sender);
    void cbbFontSizeKeyPress(TObject* Sender, WideChar& Key);
    void btnBoldClick(TObject* Sender);
    void btnItalicClick(TObject* Sender);
    void btnUnderLineClick(TObject* Sender);
    void btnLeftJustifyClick(TObject* Sender);
    void SetBackColorChange(TObject* Sender);
    void SetFontColorChange(TObject* Sender);
    void edtRowHeightChange(TObject* Sender);
    void edtColWidthChange(TObject* Sender);
    void edtRowHeightKeyPress(TObject* Sender, WideChar& Key);
    void edtColWidthKeyPress(TObject* Sender, WideChar& Key);
    void btnPrintClick(TObject* Sender);
    /// The open rich editor's selection (nothing without one).
    void SetFontName(const WideString& Value);
    void SetFontSize(int Value);
    void SetFontBold(bool Value);
    void SetFontItalic(bool Value);
    void SetFontUnderLine(bool Value);
    void SetFontColor(TColor Value);
    void SetAlignment(TAlignment Value);

    // --- Commands ---------------------------------------------------------------------------
    void btnInsertRowClick(TObject* Sender);
    void btnAppendRowClick(TObject* Sender);
    void btnDelRowClick(TObject* Sender);
    void btnInsertColClick(TObject* Sender);
    void btnAppendColClick(TObject* Sender);
    void btnDelColClick(TObject* Sender);
    void btnMergeClick(TObject* Sender);
    void btnShowProClick(TObject* Sender);
    void btnAllFrameClick(TObject* Sender);
    void btnFrameClick(TObject* Sender);
    void btnNoFrameClick(TObject* Sender);
    void btnOpenClick(TObject* Sender);
    void btnSaveClick(TObject* Sender);
    void btnExportClick(TObject* Sender);
    void btnImportClick(TObject* Sender);
    void btnCopyClick(TObject* Sender);
    void btnPasteClick(TObject* Sender);
    void btnOKClick(TObject* Sender);
    void btnCancelClick(TObject* Sender);
    void btnPageLineClick(TObject* Sender);
    void menFileNewClick(TObject* Sender);
    void menSaveASClick(TObject* Sender);
    void menInsertRowsClick(TObject* Sender);
    void menAddRowsClick(TObject* Sender);
    void menInsertColsClick(TObject* Sender);
    void menAddColsClick(TObject* Sender);
    void menPrintSettingClick(TObject* Sender);
    void menGetSizeFromPrinterClick(TObject* Sender);
    void menCellStyleClick(TObject* Sender);
    void menColumnStyleClick(TObject* Sender);
    void menPrintClick(TObject* Sender);
    void menInsertGraphicClick(TObject* Sender);
    void menInsertOleClick(TObject* Sender);
    void menUnMergeClick(TObject* Sender);
    void menDeleteOleClick(TObject* Sender);
    void menPageLineClick(TObject* Sender);
    void menInspectorClick(TObject* Sender);
    void menCutClick(TObject* Sender);
    void menAboutClick(TObject* Sender);
    /// F4: the keyboard goes to the property window (shown first when hidden); F4 there
    /// brings it back to the design.
    void menGoToInspectorClick(TObject* Sender);
    /// The keys of the designer and its property window, in a message box.
    void menKeysClick(TObject* Sender);
    /// Save, or Save As without a file name: true once the design is in its file.
    bool SaveDesign();
    /// Whether to keep the changes: on leaving, apply them (apply-back mode) or save them;
    /// before another design replaces this one, save them.
    int AskToKeepChanges(bool Leaving);
    /// New and Open: true once an unsaved change was saved or given up as the user chose.
    bool MayReplaceDesign();
    /// Where the dialogs that write a file open: the design's folder, else the folder the
    /// designer was started in.
    WideString DialogFolder() const;

    // --- Fields ---------------------------------------------------------------------------
    /// The form's menus, bars and strips (built in code before FormCreate runs).
    TImageList* ImageList1 = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem *menFile = nullptr, *menFileNew = nullptr, *menOpen = nullptr, *menSave = nullptr,
              *menSaveAS = nullptr, *menImport = nullptr, *menExport = nullptr, *menPrintSetting = nullptr,
              *menGetSizeFromPrinter = nullptr, *menPrint = nullptr, *menPreview = nullptr, *menLineOK = nullptr,
              *menOK = nullptr, *menCancel = nullptr;
    TMenuItem *menEdit = nullptr, *menCopy = nullptr, *menCut = nullptr, *menPaste = nullptr,
              *menDeleteOle = nullptr, *menMerge = nullptr, *menUnMerge = nullptr, *menInsertRow = nullptr,
              *menInsertARow = nullptr, *menInsertMoreRow = nullptr, *menAppendRow = nullptr, *menAddARow = nullptr,
              *menAddMoreRow = nullptr, *menInsertCol = nullptr, *menInsertACol = nullptr,
              *menInsertMoreCol = nullptr, *menAppendCol = nullptr, *menAddACol = nullptr, *menAddMoreCol = nullptr,
              *menDeleteRow = nullptr, *menDeleteCol = nullptr, *menAllFrame = nullptr, *menOutFrame = nullptr,
              *menNonFrame = nullptr, *menCellStyle = nullptr, *menColumnStyle = nullptr;
    TMenuItem *menView = nullptr, *menInspector = nullptr, *menGoToInspector = nullptr, *menPageLine = nullptr;
    TMenuItem *menInsert = nullptr, *menInsertGraphic = nullptr, *menInsertOle = nullptr;
    TMenuItem *menHelp = nullptr, *menKeys = nullptr, *menAbout = nullptr;
    /// The drop-down menus of the insert and append buttons, and the grid's pop-up menu.
    TPopupMenu *ppmInsertRow = nullptr, *ppmAppendRow = nullptr, *ppmInsertCol = nullptr, *ppmAppendCol = nullptr;
    TMenuItem *menInsertOneRow = nullptr, *menInsertRows = nullptr, *menAddOneRow = nullptr, *menAddRows = nullptr,
              *menInsertOneCol = nullptr, *menInsertCols = nullptr, *menAddOneCol = nullptr, *menAddCols = nullptr;
    TPopupMenu* GridPopupMenu = nullptr;
    TCoolBar* CoolBar1 = nullptr;
    /// The command bar (ToolBar2) and the format strip's bar (ToolBar1).
    TToolBar *ToolBar2 = nullptr, *ToolBar1 = nullptr;
    TToolButton *btnFileNew = nullptr, *btnOpen = nullptr, *btnSave = nullptr, *btnImport = nullptr,
                *btnExport = nullptr, *btnPrint = nullptr, *btnPageLine = nullptr, *btnShowPro = nullptr,
                *btnCopy = nullptr, *btnPaste = nullptr, *btnInsertRow = nullptr, *btnAppendRow = nullptr,
                *btnDelRow = nullptr, *btnInsertCol = nullptr, *btnAppendCol = nullptr, *btnDelCol = nullptr,
                *btnMerge = nullptr, *btnAllFrame = nullptr, *btnFrame = nullptr, *btnNoFrame = nullptr,
                *btnCellStyle = nullptr, *btnColumnStyle = nullptr, *btnLineOK = nullptr, *btnOK = nullptr,
                *btnCancel = nullptr;
    TProgressBar* ProgressBar = nullptr;
    /// Panel2: the row-height and column-width boxes; Panel3: font, size, styles, alignment, colours.
    TPanel *Panel2 = nullptr, *Panel3 = nullptr;
    TLabel *lblRowHeight = nullptr, *lblColWidth = nullptr;
    TSpeedButton *btnBold = nullptr, *btnItalic = nullptr, *btnUnderLine = nullptr, *btnLeftJustify = nullptr,
                 *btnCenter = nullptr, *btnRightJustify = nullptr;

    /// Made by FormCreate.
    bool Updating = false, TextChanging = false;
    TfrmInspForm* frmInspForm = nullptr;
    /// The enumeration lists behind the rows' drop-downs (PageSizeList with PageSizeValues).
    TDesignLists Lists;
    TRyxFontDialog* FontDialog = nullptr;
    TRyxSaveDialog *ExportDialog = nullptr, *SaveGrid = nullptr;
    TRyxOpenDialog *ImportDialog = nullptr, *OpenGrid = nullptr;
    TRyxFlatEdit *edtRowHeight = nullptr, *edtColWidth = nullptr;
    TRyxFlatFontComboBox* edtFont = nullptr;
    TRyxFlatComboBox* cbbFontSize = nullptr;
    TColorButton *btnBackColor = nullptr, *btnFontColor = nullptr;
    bool FmanualClose = false, FModified = false;
    TRyxPrint* FRyxPrint = nullptr;
    bool Modifing = false, Clicking = false;
    TRyxTextAttributes* TextAttributes = nullptr;
    bool FInternalDesign = false;
    WideString FFileName;
    /// The working folder when the designer was made: where a design of no file is saved.
    WideString FStartFolder;
    /// The printer the last page setup chose.
    WideString FDevice, FDriver, FPort;
    TCustomRyxGrid* RyxGrid1 = nullptr;
    /// \endcond

protected:
    void Dispatch(TMessage& Message) override;
    void DoClose(TCloseAction& Action) override;

private:
    /// The form's own menus, bars and strips, in the order the form holds them.
    void CreateMenus();
    void CreateToolBars();
    void CreateFormatStrip();
    /// Builds the four tabs' rows.
    void BuildInspectorTables();
    /// How a cell handler reaches its cells: bracketed (the block inside one update bracket),
    /// unbracketed, the current cell only, or each step marking the design changed.
    enum TCellReach : uint8_t { crBracketed, crUnbracketed, crCurrentOnly, crMarkEach };
    /// Applies Apply to the current cell, then to every cell of the block by rows; nothing
    /// while the designer writes the rows itself.
    void ApplyToCells(TCellReach Reach, const std::function<void(TCellInfo*)>& Apply);
    void ReachCells(TCellReach Reach, const std::function<void(TCellInfo*)>& Apply);
    /// Writes Cell's attributes into the Cell tab and the current column's into the Column tab.
    void RefreshCellRows(TCellInfo* Cell);
    void RefreshColumnRows();
    void RefreshSizeBoxes();
    /// The format strip: the design marked changed, Rich on the open rich editor's selection,
    /// then Apply on the current cell and every block cell inside one update bracket.
    void FormatCells(const std::function<void()>& Rich, const std::function<void(TCellInfo*)>& Apply);
    void SetFontStyle(TFontStyle Member, bool Value);
    void StyleClick(TSpeedButton* Button, TFontStyle Member);
    /// TextAttributes while its editor is still open; nil otherwise.
    TRyxTextAttributes* OpenTextAttributes();
    /// The size box's text into the current row (column) and every row (column) of the block.
    void ResizeLines(TRyxFlatEdit* Box, bool Columns);
    void SizeKeyPress(TRyxFlatEdit* Box, bool Columns, WideChar& Key);
};

/// Makes `TCustomRyxGrid::DesignCells()` open the library's Cell Designer (TfrmDesign): call
/// it once, before the first DesignCells; without it DesignCells answers false. Replaces a
/// designer registered before (RegisterCellDesigner()).
void InstallCellDesigner();

}  // namespace tarvex
