// The print component: prints one grid as a paginated report with five text bands,
// repeated rows and columns, several pages on one sheet and page-number macros, on the
// printer or in the preview, with copies, collation and page lists; in record mode the grid
// is filled and paginated once per record of the application's data. Its settings are
// saved as the "PrnD" record.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "../cells/CellData.h"
#include "../grid/CellPaintRules.h"
#include "../grid/PrintLink.h"
#include "../platform/vcl/Printers.h"
#include "PrintUnits.h"
#include "ReportObj.h"

namespace tarvex {

struct TCellPaint;
class TCellPainter;
class TPaperCellDevice;

class TCustomRyxGrid;
class TBitmap;
class TForm;
class TWinControl;
class TRyxRichEdit;
class TPrintMessageWindow;
class TCellInfo;
struct TCellLook;
struct TShownTextOptions;
class TGraphic;
class TPicture;
class TRyxColumn;
class TRyxStrings;
struct TCellArea;

/// Which of the chosen pages a print job prints (TRyxPrint::SetPrintPages()); pages count from 1.
enum TPrintPages : uint8_t {
    pgAll,   ///< every page
    pgOdd,   ///< pages 1, 3, 5, ...
    pgEven   ///< pages 2, 4, 6, ...
};

/// The band text kinds handed to TRyxPrint::OnDrawTextBand: which band, and which of its texts.
enum TBandType : uint8_t {
    btReportTitle,       ///< the report title's text (TRyxPrint::GetReportTitle())
    btPageHeader,        ///< the page header's main text
    btPageHeaderLeft,    ///< the page header's left text
    btPageHeaderMiddle,  ///< the page header's middle text
    btPageHeaderRight,   ///< the page header's right text
    btFooterLeft,        ///< the footer's left text (TRyxPrint::GetFooter(), below the grid)
    btFooterMiddle,      ///< the footer's middle text
    btFooterRight,       ///< the footer's right text
    btSummaryLeft,       ///< the summary's left text (TRyxPrint::GetSummary())
    btSummaryMiddle,     ///< the summary's middle text
    btSummaryRight,      ///< the summary's right text
    btPageFooterLeft,    ///< the page footer's left text (TRyxPrint::GetPageFooter())
    btPageFooterMiddle,  ///< the page footer's middle text
    btPageFooterRight    ///< the page footer's right text
};

/// The type under which print code passes cell-attribute overrides.
class TPrintCellData : public TCellData {};

/// TRyxPrint::OnBeforePrintPage and OnAfterPrintPage: the sheet PageNo (from 1) of PageCount.
using TPrintPageEvent = std::function<void(TObject* Sender, Integer PageNo, Integer PageCount)>;
/// TRyxPrint::OnPrintText: a band text of sheet PageNo (from 1), which the handler may change.
using TPrintTextEvent = std::function<void(TObject* Sender, Integer PageNo, WideString& Text)>;
/// TRyxPrint::OnDrawTextBand: a band text about to be drawn in Rect (canvas pixels); setting
/// Handled to true leaves the drawing to the handler.
using TDrawTextBandEvent = std::function<void(TObject* Sender, TBandType BandType, TCanvas* Canvas,
                                              const WideString& Text, const TRect& Rect, bool& Handled)>;
/// TRyxPrint::OnPrintCell: the block of cells about to be drawn, as grid positions from 0
/// (Left and Right its first and last column, Top and Bottom its first and last row).
using TPrintCellEvent = std::function<void(TObject* Sender, const TRect& CellArea)>;
/// TRyxPrint::OnPrintUserControl: a control placed on the grid; NeedPrint (true when called)
/// set to false leaves it off the page.
using TPrintUserControlEvent = std::function<void(TObject* Sender, TWinControl* AControl, bool& NeedPrint)>;
/// TRyxPrint::OnGetRecordCount: the number of records to print (RecordCount is 1 when called).
using TGetRecordCountEvent = std::function<void(TObject* Sender, Integer& RecordCount)>;
/// TRyxPrint::OnPrintRecord: fill the grid with record RecordIndex (from 0).
using TPrintRecordEvent = std::function<void(TObject* Sender, Integer RecordIndex)>;

/// \cond INTERNAL
/// Where a sheet of the document lies in record mode.
struct TPageRecordEntry {
    Integer RecordIndex = 0;   ///< from 0
    Integer PageInRecord = 0;  ///< from 1
    Integer RecordPages = 0;
};

/// The private messages of the print components' windows.
constexpr UINT WM_PRINTREPORT = 0x0400 + 1;
constexpr UINT WM_SHOWREPORT = 0x0400 + 2;
/// \endcond

/// How a print job shows itself: the document's name in the print queue, the progress window,
/// a modal or modeless preview, and whether the preview may print. One report and several
/// printed as one (TRyxCompositePrint) have them alike.
class TPrintJobOptions {
public:
    /// The job's title in the printer's queue (and the name the preview offers when it asks
    /// for a file); empty at first, when a job is titled with a new GUID text.
    const WideString& GetDocumentName() const { return FDocumentName; }
    /// Sets the job's title (see GetDocumentName()).
    void SetDocumentName(const WideString& Value) { FDocumentName = Value; }
    /// Whether a print job runs under the progress window, which shows the page and offers
    /// Cancel (true at first).
    bool GetShowProgress() const { return FShowProgress; }
    /// Sets whether a print job shows the progress window (see GetShowProgress()).
    void SetShowProgress(bool Value) { FShowProgress = Value; }
    /// Whether ShowReport() waits until the preview is closed (true at first); when false it
    /// returns at once and the preview frees itself when closed.
    bool GetModalPreview() const { return FModalPreview; }
    /// Sets whether the preview is modal (see GetModalPreview()).
    void SetModalPreview(bool Value) { FModalPreview = Value; }
    /// Whether the preview's print button is disabled (false at first).
    bool GetDisablePrint() const { return FDisablePrint; }
    /// Sets whether the preview's print button is disabled (see GetDisablePrint()).
    void SetDisablePrint(bool Value) { FDisablePrint = Value; }

protected:
    /// \cond INTERNAL
    WideString FDocumentName;
    bool FShowProgress = true, FModalPreview = true, FDisablePrint = false;
    /// \endcond
};

/// Prints a grid, or shows it in the print preview: paper, margins, title rows and columns on
/// every page, report title, page header and footer texts ("[PAGE#]/[TOTALPAGES]"), zoom and
/// page breaks.
///
/// Bind it with `SetRyxGrid`; a grid that is freed first is forgotten. `PrintReport()` prints
/// through the process's printer object, `Printer()`: to print to a file of your choosing, call
/// `Printer()->SetOutputFile(name)` before it (the file is replaced when the document is
/// complete). `ShowReport()` opens the preview (TfrmRyxPreview), whose texts are Chinese.
/// Errors of the printer raise EPrinter.
///
/// Units: paper sizes and margins are whole millimetres; break distances and the rectangles
/// of the grid are grid print pixels (screen pixels at the grid's print zoom); sheets are
/// numbered from 1, grid rows and columns from 0. A setting changed through a setter takes
/// effect at the next page count, print or preview, which paginates again.
///
/// Band texts may hold the page macros `[PAGE#]`, `[TOTALPAGES]`, `[OWNERPAGE#]` and
/// `[OWNERTOTALPAGES]` (see #ReplaceText).
///
/// Record mode: with both #OnGetRecordCount and #OnPrintRecord set, the report asks for the
/// number of records, has the grid filled with each record in turn and paginates it; the
/// document is the records' pages one after another, and the report title is on the first
/// sheet of each record.
class TRyxPrint : public TGridPrintLink, public TPrintJobOptions {
public:
    /// Creates the component owned by AOwner with the default printer's paper code, size, bin
    /// and orientation (without a printer: paper 9, A4, with PageWidth and PageHeight 0).
    explicit TRyxPrint(TComponent* AOwner);
    /// Unbinds the grid, which stays; a preview the component opened goes with it.
    ~TRyxPrint() override;

    // --- The job (PrintJob.cpp) --------------------------------------------------------
    /// Prints the report now as one printer document: the sheets chosen by GetPageNumbers()
    /// and GetPrintPages(), GetCopies() times, collated or not, under the progress window when
    /// GetShowProgress() is true. The grid takes the print zoom and the printer the paper first.
    /// An error while the sheets are drawn, or a Cancel (see #Terminated), abandons the document
    /// (nothing is written) without raising; #OnPrintFinish and #OnPrintReport run when the page
    /// loop ends. An exception those two raise, or a finished document that cannot be written,
    /// abandons it too and raises; under the progress window it goes to the application's
    /// exception handler (a message box) instead.
    /// \throws EPrinter when the printer already has a document open, or the document cannot be
    ///         begun or written (a print folder or output file that cannot be made).
    /// \throws EConvertError when GetPageNumbers() holds a piece that is not a number.
    /// \throws Exception when the grid cannot be paginated (see GetPageCount()), with the
    ///         progress window or without it: the document is abandoned, nothing is written
    ///         and no page event runs.
    virtual void PrintReport();
    /// As PrintReport(), on a later turn of the message loop and after any print job that is
    /// running; returns at once. Its errors come out of the message loop that runs it
    /// (Application()->Run() hands them to the application's exception handler).
    virtual void AsyncPrintReport();
    /// Opens the print preview (TfrmRyxPreview) on this report at page 1: modal unless
    /// GetModalPreview() is false, when it returns at once; its print button is disabled when
    /// GetDisablePrint() is true. The print zoom goes to the grid first.
    /// \throws Exception when the grid cannot be paginated (see GetPageCount()).
    virtual void ShowReport();
    /// \cond INTERNAL
    // The job's steps, shared with the composite print and the progress window.
    /// The page loop; false when an exception stopped it.
    bool InternalPrint(bool Repaginate);
    void PrintPage(Integer PageNo, bool NewPage);
    void BeforeModal(TObject* Sender);
    void TerminateShow();
    HWND GetWindowHandle() const;
    /// \endcond

    // --- Printer settings and paper ------------------------------------------------------
    /// Reads the current printer's paper code, paper size, bin and orientation into
    /// GetPageSize(), GetPageWidth(), GetPageHeight(), GetBin() and GetOrientation(); call it
    /// after SetPrinter() to take the chosen printer's paper.
    /// \throws EPrinter when no printer is installed.
    void GetSettings();
    /// Writes the report's paper (the code, or for 256 its width and height), bin and
    /// orientation into the current printer's settings. Does nothing while the printer has a
    /// document open, or when no printer is installed.
    void SettingPrinter();
    /// Marks the pagination stale and, unless the printer has a document open, writes the
    /// paper to the printer as SettingPrinter() does.
    void PrepareReport();
    /// Makes printer Index of Printer()->GetPrinters() the current one (-1: the default
    /// printer), with its driver's default settings. The report's paper is left as it is:
    /// GetSettings() reads the new printer's.
    /// \throws EPrinter when Index is out of range or the printer has a document open.
    void SetPrinter(Integer Index);
    /// Marks the pagination stale: the next page count, print or preview paginates again.
    /// Call it after changing the grid.
    void Init() { First = true; }
    /// The paper's width in screen pixels, as turned by GetOrientation(); writes the paper to
    /// the printer first (see SettingPrinter()). Without a printer, A4 at 96 dpi: 793.
    Integer GetPageScreenWidth();
    /// The paper's height in screen pixels (see GetPageScreenWidth()); 1122 without a printer.
    Integer GetPageScreenHeight();
    /// \cond INTERNAL
    // Line widths and fonts for the print canvases.
    double Line_Scale(double Value) const;
    void AssignFont(TCanvas* Canvas, TFont* Font, const TCellData* Data);
    /// \endcond

    // --- Pagination (Pagination.cpp) -----------------------------------------------------
    /// The number of sheets the report prints (with GetPageColumns() grid pages to a sheet);
    /// 0 without a grid. When the pagination is stale it is made again first: the paper goes
    /// to the printer, the repeated rows and columns are cut to the grid's size, and in record
    /// mode the grid is filled with each record through #OnPrintRecord.
    /// \throws Exception when the area inside the margins and bands is smaller than one cell,
    ///         or the repeated rows or columns fill a whole page.
    Integer GetPageCount();
    /// \cond INTERNAL
    // The steps of pagination, for the grid's page-break display and the page drawing.
    /// The pages of the grid for an area of Area's size (grid print pixels) appended to Pages;
    /// sets HorzPages and VertPages and answers the pages across.
    Integer GetRyxGridPages(std::vector<TRect>& Pages, const TRect& Area);
    Integer GetPagesRect(TOwnedList<TRect>* List) override;
    void InitRecord(Integer& PageNo, Integer& PageCount);
    TCellArea CalPrintViewRegion(Integer Width, Integer Height, Integer X, Integer Y);
    void ClearPages() { PageList.clear(); }
    void ClearTitleList() { TitleList.clear(); }
    void ClearFooterList() { FooterList.clear(); }
    void ClearTitleColumnList() { TitleColumnList.clear(); }
    void ClearFooterColumnList() { FooterColumnList.clear(); }
    /// \endcond

    // --- Page composition (PageComposition.cpp) ------------------------------------------
    /// Draws sheet Page (from 1) onto Canvas inside Rect, the part of the paper within the
    /// margins in Canvas's pixels: the bands, the grid pages and the repeated rows and columns.
    /// Outside a print job and the preview one canvas pixel is one grid print pixel. Runs
    /// #OnBeforePrintPage and #OnAfterPrintPage. Does nothing for a Page below 1 or beyond
    /// GetPageCount(), or without a grid or a canvas.
    /// \throws Exception when the grid cannot be paginated (see GetPageCount()).
    void DrawPage(Integer Page, TCanvas* Canvas, const TRect& Rect);
    /// \cond INTERNAL
    // The drawing steps of a sheet: grid pieces, cells, texts, frames and bands.
    void CopyRect(TCanvas* Canvas, const TRect& Dest, const TRect& Source, Integer Index, bool ExtendBottom);
    void DrawPrn(TCanvas* Canvas, Integer Width, Integer Height, Integer SrcX, Integer SrcY, Integer DstX,
                 Integer DstY, double AScaleX, double AScaleY, bool Mono);
    void DrawColumnTitles(TCanvas* Canvas, const TRect& Rect, Integer X);
    /// The controls placed on the grid (user controls, charts, OLE objects) over a region:
    /// each recorded into a metafile at its own size and stretched onto the page.
    void DrawPlacedObjects(TCanvas* Canvas, Integer Width, Integer Height, Integer SrcX, Integer SrcY, Integer DstX,
                           Integer DstY, double AScaleX, double AScaleY);
    static Integer Delta(double Scale);
    Int64 ZoomValue(Integer Value) const;

    // --- Print attributes (PrintResolvers.cpp) --------------------------------------------
    /// The grid's look of (ARow, ACol) as print reads it: the OnGetCellData override first
    /// (Data, or a record filled now when Data is nil; without a handler Data is ignored), then
    /// the cell object, then the column; a merged area's lines on its outline only; a position
    /// beyond the columns white and without separators. Valid until the next call.
    const TCellLook& PrintLook(Integer ARow, Integer ACol, TPrintCellData* Data) {
        // Attributes are mostly asked for in runs of one position: the look last found serves
        // while its slot still holds it and the override record it depends on is the same.
        const TLookKey& k = FLookKeys[FLastSlot];
        if (FKeepLooks && ARow != -1 && k.Row == ARow && k.Col == ACol && Data == FLastLookData &&
            FCellDataAt.X == FLastLookDataAt.X && FCellDataAt.Y == FLastLookDataAt.Y)
            return *FLastLook;
        return FindPrintLook(ARow, ACol, Data);
    }
    /// Each answers one attribute of that look.
    TAlignment CellHorAlignment(Integer ARow, Integer ACol, TPrintCellData* Data);
    TVerAlignment CellVerAlignment(Integer ARow, Integer ACol, TPrintCellData* Data);
    TColor CellBackColor(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellWordWrap(Integer ARow, Integer ACol, TPrintCellData* Data);
    TColor CellBiasColor(Integer ARow, Integer ACol, TPrintCellData* Data);
    /// Only the outer edges of a merged area have lines, whatever an override says.
    bool CellTopLine(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellLeftLine(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellRightLine(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellBottomLine(Integer ARow, Integer ACol, TPrintCellData* Data);
    Integer CellDigits(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellThousandSeparators(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellLeftFrame(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellTopFrame(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellRightFrame(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellBottomFrame(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellTileGraphic(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellStretch(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellStretchFine(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellVerticalText(Integer ARow, Integer ACol, TPrintCellData* Data);
    Integer CellLeftFrameWidth(Integer ARow, Integer ACol, TPrintCellData* Data);
    Integer CellTopFrameWidth(Integer ARow, Integer ACol, TPrintCellData* Data);
    Integer CellRightFrameWidth(Integer ARow, Integer ACol, TPrintCellData* Data);
    Integer CellBottomFrameWidth(Integer ARow, Integer ACol, TPrintCellData* Data);
    TColor CellLeftFrameColor(Integer ARow, Integer ACol, TPrintCellData* Data);
    TColor CellTopFrameColor(Integer ARow, Integer ACol, TPrintCellData* Data);
    TColor CellRightFrameColor(Integer ARow, Integer ACol, TPrintCellData* Data);
    TColor CellBottomFrameColor(Integer ARow, Integer ACol, TPrintCellData* Data);
    TPenStyle CellLeftFrameStyle(Integer ARow, Integer ACol, TPrintCellData* Data);
    TPenStyle CellTopFrameStyle(Integer ARow, Integer ACol, TPrintCellData* Data);
    TPenStyle CellRightFrameStyle(Integer ARow, Integer ACol, TPrintCellData* Data);
    TPenStyle CellBottomFrameStyle(Integer ARow, Integer ACol, TPrintCellData* Data);
    TBiasDirection CellBiasDirection(Integer ARow, Integer ACol, TPrintCellData* Data);
    Integer CellBiasWidth(Integer ARow, Integer ACol, TPrintCellData* Data);
    TPenStyle CellBiasStyle(Integer ARow, Integer ACol, TPrintCellData* Data);
    TColor CellTransparentColor(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellTransparent(Integer ARow, Integer ACol, TPrintCellData* Data);
    Word CellTextLMargin(Integer ARow, Integer ACol, TPrintCellData* Data);
    Word CellTextTMargin(Integer ARow, Integer ACol, TPrintCellData* Data);
    Word CellTextRMargin(Integer ARow, Integer ACol, TPrintCellData* Data);
    Word CellTextBMargin(Integer ARow, Integer ACol, TPrintCellData* Data);
    TAlignment CellGraphicHorAlign(Integer ARow, Integer ACol, TPrintCellData* Data);
    TVerAlignment CellGraphicVerAlign(Integer ARow, Integer ACol, TPrintCellData* Data);
    Word CellGraphicLMargin(Integer ARow, Integer ACol, TPrintCellData* Data);
    Word CellGraphicTMargin(Integer ARow, Integer ACol, TPrintCellData* Data);
    Word CellGraphicRMargin(Integer ARow, Integer ACol, TPrintCellData* Data);
    Word CellGraphicBMargin(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellCtl3D(Integer ARow, Integer ACol, TPrintCellData* Data);
    TBrushStyle CellBrushStyle(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellTrimZero(Integer ARow, Integer ACol, TPrintCellData* Data);
    Integer CellFontAngle(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellShrinkToFit(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellPrintable(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellPrintCurrencyLine(Integer ARow, Integer ACol, TPrintCellData* Data);
    Integer CellVerticalTextSpace(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool CellShowCurrencyLine(Integer ARow, Integer ACol, TPrintCellData* Data);
    /// The colour a position is filled with: a Data handed in is honoured even without a
    /// handler; otherwise the position's colour through OnDrawCellColor.
    TColor GetCellDrawColor(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool PrecedingCol3D(Integer ARow, Integer ACol);
    bool PrecedingRow3D(Integer ARow, Integer ACol);
    /// Neighbour lookups by cell index (Row x ColCount + Col); they never create cell objects.
    Integer GetRowByIndex(Integer Index) const;
    Integer GetColByIndex(Integer Index) const;
    TCellInfo* GetCell(Integer Index) const;
    TCellInfo* GetLeftCell(TCellInfo* Cell) const;
    TCellInfo* GetLeftCell(Integer ARow, Integer ACol) const;
    TCellInfo* GetRightCell(TCellInfo* Cell) const;
    TCellInfo* GetRightCell(Integer ARow, Integer ACol) const;
    TCellInfo* GetTopCell(TCellInfo* Cell) const;
    TCellInfo* GetTopCell(Integer ARow, Integer ACol) const;
    TCellInfo* GetBottomCell(TCellInfo* Cell) const;
    TCellInfo* GetBottomCell(Integer ARow, Integer ACol) const;
    Integer LeftCellIndex(Integer ARow, Integer ACol) const;
    Integer RightCellIndex(Integer ARow, Integer ACol) const;
    Integer TopCellIndex(Integer ARow, Integer ACol) const;
    Integer BottomCellIndex(Integer ARow, Integer ACol) const;
    bool ErrorRow(Integer ARow) const;
    bool ErrorCol(Integer ACol) const;
    bool ErrorRowCol(Integer ARow, Integer ACol) const { return ErrorRow(ARow) || ErrorCol(ACol); }

    // --- Cell drawing (PrintCells.cpp, PrintEmptyCells.cpp) ------------------------------
    /// What paper paints differently from the screen, from this component's settings.
    TCellPaintRules PaperRules() const;
    /// A cell object's master with its override record filled; nil when there is nothing to draw.
    TCellInfo* BeginCellDraw(TCanvas* Canvas, TCellInfo* Cell);
    /// The grid painter's input for a position (Master its block's, or nil for a slot) on
    /// the page, its override record filled; device and rules left to the caller.
    TCellPaint PaperCell(TCanvas* Canvas, TCellInfo* Master, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY,
                         bool Mono);
    /// This component's cell painter on the page at (DstX, DstY) and the scale given, by
    /// paper's rules as the settings stand now; nil without a grid.
    TCellPainter* PaperPainter(Integer DstX, Integer DstY, double AScaleX, double AScaleY);
    /// Whether the position before (ARow, ACol) across (or down) is 3-D by paper's rules.
    bool PaperPreceding3D(Integer ARow, Integer ACol, bool Down);
    void DrawCell(TCanvas* Canvas, TCellInfo* Cell, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                  double AScaleX, double AScaleY, bool Mono);
    void DrawEmptyCell(TCanvas* Canvas, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY, Integer DstX,
                       Integer DstY, double AScaleX, double AScaleY, bool Mono);
    void DrawButtonFace(TCanvas* Canvas, const TRect& R, TColor Color);
    /// The background picture's part under P, drawn into R.
    void DrawCellBackGround(TCanvas* Canvas, const TRect& P, const TRect& R);
    /// The part Src (picture pixels) of a PicWidth x PicHeight picture into Dest, at the
    /// picture's size scaled by ScaleX and ScaleY; tiled or once with the brush around it.
    void DrawBackGround(bool Tile, TCanvas* Canvas, TGraphic* Picture, Integer PicWidth, Integer PicHeight,
                        const TRect& Src, const TRect& Dest);
    bool DrawGraphic(TCanvas* Canvas, TCellInfo* Cell, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                     double AScaleX, double AScaleY);
    TCellType DrawEmptyCellGraphic(TCanvas* Canvas, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY,
                                   Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool& Replaced);
    /// State 0 unchecked, 1 checked, 2 grayed.
    static void DrawCheckBox(HDC DC, const TRect& Rect, Integer State, bool Enabled, bool Flat, bool Down,
                             bool FaceFrame);
    void DrawRadioButton(TCanvas* Canvas, const TRect& R, TRyxStrings* Items, Integer ItemIndex, double AScaleX,
                         double AScaleY);

    // --- Cell text (PrintCellText.cpp) ---------------------------------------------------
    void DrawAutoText(TCanvas* Canvas, TCellInfo* Cell, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                      double AScaleX, double AScaleY);
    void DrawEmptyCellAutoText(TCanvas* Canvas, Integer ARow, Integer ACol, TRyxColumn* Column,
                               const WideString& Text, const TRect& P, Integer SrcX, Integer SrcY, Integer DstX,
                               Integer DstY, double AScaleX, double AScaleY);
    TRect GetTextRect(TCanvas* Canvas, const WideString& Text, const TRect& R, TAlignment HAlign,
                      TVerAlignment VAlign, Integer Angle);
    void AddThousandSept(TCellInfo* Cell, WideString& Text);
    void AddPassWord(TCellInfo* Cell, WideString& Text);
    void AddEmptyCellThousandSept(Integer ARow, Integer ACol, TRyxColumn* Column, WideString& Text);
    void AddEmptyCellPassWord(TRyxColumn* Column, WideString& Text);
    void DrawCurrenyCell(bool PrintLines, TCanvas* Canvas, Integer DstX, Integer DstY, double AScaleX,
                         double AScaleY, const TRect& Rect, const TRect& ClipRect, Integer TextY,
                         TColor DecimalColor, TColor ThousandColor, const AnsiString& Symbol,
                         const WideString& Text, double Value, AnsiChar PasswordChar, bool Capital);
    /// Rect is in grid print pixels with the region origin taken off; the characters are
    /// measured in grid print pixels with the cell's font (the grid's for an empty position)
    /// and placed on the device once.
    void DrawVerticalText(Integer Spacing, TCanvas* Canvas, TCellInfo* Cell, const TRect& Rect,
                          const WideString& Text, TAlignment Align, TVerAlignment VerAlign, Integer DstX,
                          Integer DstY, double AScaleX, double AScaleY);
    void DrawEmptyCellVerticalText(Integer Space, TCanvas* Canvas, const TRect& T, const WideString& Text,
                                   TAlignment HAlign, TVerAlignment VAlign, Integer DstX, Integer DstY,
                                   double AScaleX, double AScaleY);
    static TRect GetDrawRect(const TRect& Rect, Integer Width, Integer Height, TAlignment Align,
                             TVerAlignment VerAlign);

    // --- Frames and borders (PrintFrames.cpp) --------------------------------------------
    void DrawCellFrame(TCanvas* Canvas, TCellInfo* Cell, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                       double AScaleX, double AScaleY, bool Mono);
    void DrawEmptyCellFrame(TCanvas* Canvas, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY, Integer DstX,
                            Integer DstY, double AScaleX, double AScaleY, bool Mono);
    void Rectangle(TCanvas* Canvas, const TRect& Rect, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY,
                   Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool Mono);
    void RectangleEmptyCell(TCanvas* Canvas, const TRect& Rect, Integer ARow, Integer ACol, Integer SrcX,
                            Integer SrcY, Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool Mono,
                            bool TopLine, bool BottomLine);
    /// One border line of kind 1 left, 2 top, 3 right, 4 bottom in the canvas pen's colour,
    /// style and width, scaled, with square caps taken back to the ends.
    void LineTo(TCanvas* Canvas, TPoint P1, TPoint P2, Integer Kind, Integer DstX, Integer DstY, double AScaleX,
                double AScaleY, Integer dX1, Integer dY1, Integer dX2, Integer dY2);
    Integer LeftLine_TopOff(Integer ARow, Integer ACol, TPrintCellData* CellData);
    Integer LeftLine_BottomOff(Integer ARow, Integer ACol, TPrintCellData* CellData);
    Integer RightLine_TopOff(Integer ARow, Integer ACol, TPrintCellData* CellData);
    Integer RightLine_BottomOff(Integer ARow, Integer ACol, TPrintCellData* CellData);
    Integer TopLine_LeftOff(Integer ARow, Integer ACol, TPrintCellData* CellData);
    Integer TopLine_RightOff(Integer ARow, Integer ACol, TPrintCellData* CellData);
    Integer BottomLine_LeftOff(Integer ARow, Integer ACol, TPrintCellData* CellData);
    Integer BottomLine_RightOff(Integer ARow, Integer ACol, TPrintCellData* CellData);
    Integer Cross_LeftOff(bool L1, bool F1, Integer W1, bool L2, bool F2, Integer W2, bool L3, bool F3, Integer W3,
                          bool L4, bool F4, Integer W4);
    Integer Cross_RightOff(bool L1, bool F1, Integer W1, bool L2, bool F2, Integer W2, bool L3, bool F3, Integer W3,
                           bool L4, bool F4, Integer W4);
    Integer Cross_TopOff(bool L1, bool F1, Integer W1, bool L2, bool F2, Integer W2, bool L3, bool F3, Integer W3,
                         bool L4, bool F4, Integer W4);
    Integer Cross_BottomOff(bool L1, bool F1, Integer W1, bool L2, bool F2, Integer W2, bool L3, bool F3,
                            Integer W3, bool L4, bool F4, Integer W4);
    static Integer DominantArm(Integer West, Integer North, Integer East, Integer South);
    static Integer CalPenWidth(Integer Width) { return Width; }
    static Integer CalPenHeight(Integer Width) { return Width; }

    // --- Bands and page texts (PrintBands.cpp) -------------------------------------------
    Integer GetTitleHeight();
    Integer GetPageHeaderHeight();
    Integer GetFooterHeight();
    Integer GetSummayHeight();
    Integer GetPageFooterHeight();
    Integer GetTextHeight(const WideString& Text, TFont* Font);
    /// \endcond
    /// Text with its page macros replaced: `[PAGE#]` by PageNo, `[TOTALPAGES]` by
    /// GetPageCount(), `[OWNERPAGE#]` by OwnerPageNo and `[OWNERTOTALPAGES]` by OwnerPageCount.
    /// When a sheet is drawn the owner's numbers are the sheet's place within its record and
    /// that record's sheets in record mode, and the same as PageNo and GetPageCount() otherwise.
    /// Note the order: the owner's page count comes before its page number.
    WideString ReplaceText(const WideString& Text, Integer PageNo, Integer OwnerPageCount, Integer OwnerPageNo);

    // --- The "PrnD" record (PrintSettings.cpp) -------------------------------------------
    /// Writes the settings as a "PrnD" record: paper, margins, bands, repeated rows and
    /// columns, centring, the job options, break distances, page columns, zoom, grid lines and
    /// filling. Copies, collation, page list and printer are not stored.
    /// \throws EWriteError when the stream cannot take it.
    void SaveToStream(TStream* Stream) override;
    /// Reads a record written by SaveToStream() from the stream's position and marks the
    /// pagination stale. It is read as of the data version of GetVersion(), the current one
    /// unless SetVersion() says otherwise: band texts of version 8 and older are ANSI, and
    /// DirectToPrinter is read from version 14 on. A record written by SaveToStream() thus
    /// reads back whole. A stream that does not begin with "PrnD" changes nothing; a record cut
    /// short keeps the settings it does not reach.
    void LoadFromStream(TStream* Stream) override;
    /// Writes the record to FileName through a temporary file beside it, so a failed save
    /// keeps the old file.
    /// \throws EFCreateError when the file cannot be written.
    void SaveToFile(const WideString& FileName);
    /// Reads a record of the current version from FileName (see LoadFromStream()); a missing
    /// file leaves the settings as they are.
    /// \throws EFOpenError when the file cannot be opened.
    void LoadFromFile(const WideString& FileName);
    /// \cond INTERNAL
    /// The record as the "PrintSettings" property of a form stream.
    void DefineProperties(TFiler* Filer) override;
    /// \endcond
    /// Sets the data version LoadFromStream() reads (the grid file reader passes its file's;
    /// 14 is the current one). LoadFromFile() and form streams read the current one whatever
    /// it is.
    void SetVersion(Integer Version) override;
    /// The data version LoadFromStream() reads (see SetVersion()); the current one, 14, until
    /// it is set.
    Integer GetVersion() const { return FVersion; }

    // --- Properties ----------------------------------------------------------------------
    /// The grid the report prints; nil when none is bound.
    TCustomRyxGrid* GetRyxGrid() const { return FRyxGrid; }
    /// Binds the grid to print (nil: none) and gives it the report's print zoom; the grid's
    /// page-break display and its files use this report's settings. A grid freed first is
    /// forgotten. Marks the pagination stale.
    void SetRyxGrid(TCustomRyxGrid* Value);
    /// The paper code of the printer's paper table: 1 Letter, 5 Legal, 8 A3, 9 A4 (the
    /// default), 11 A5, 13 B5, or 256 for a paper of GetPageWidth() x GetPageHeight().
    Integer GetPageSize() const { return FpgSize; }
    /// Sets the paper code (see GetPageSize()); the printer takes it when the report paginates
    /// or prints.
    void SetPageSize(Integer Value) { FpgSize = Value; First = true; }
    /// The paper's own width in whole millimetres (not turned by the orientation), read from
    /// the printer; printed with only when GetPageSize() is 256.
    Integer GetPageWidth() const { return FpgWidth; }
    /// Sets the paper's width in whole millimetres (see GetPageWidth()).
    void SetPageWidth(Integer Value) { FpgWidth = Value; First = true; }
    /// The paper's own length in whole millimetres (see GetPageWidth()).
    Integer GetPageHeight() const { return FpgHeight; }
    /// Sets the paper's length in whole millimetres (see GetPageWidth()).
    void SetPageHeight(Integer Value) { FpgHeight = Value; First = true; }
    /// The paper source, the printer's bin number as read from it (0 without a printer);
    /// $FFFF (-1) leaves the printer's own source.
    SmallInt GetBin() const { return FBin; }
    /// Sets the paper source (see GetBin()).
    void SetBin(SmallInt Value) { FBin = Value; First = true; }
    /// The margins in whole millimetres from the paper's edge, 15 on each side at first; a
    /// margin inside the printer's unprintable edge prints at that edge. The object stays the
    /// report's; change the margins through it.
    TPageMargins* GetPageMargins() const { return FPageMargins.get(); }
    /// Copies Value's margins into the report's (see GetPageMargins()).
    void SetPageMargins(TPageMargins* Value);
    /// The orientation the paper is printed in (poPortrait at first, then the printer's).
    TPrinterOrientation GetOrientation() const { return FOrientation; }
    /// Sets the orientation (see GetOrientation()).
    void SetOrientation(TPrinterOrientation Value) { FOrientation = Value; First = true; }
    /// The report title band (text, alignment, bold font, fill colour), printed above the page
    /// header on the first sheet, of each record in record mode; none while its text is empty.
    /// The object stays the report's.
    TTitleParams* GetReportTitle() const { return FTitle.get(); }
    /// Copies Value into the report title band (see GetReportTitle()).
    void SetTitle(TTitleParams* Value);
    /// The page header band at the top of every sheet: a main text in its font and alignment
    /// over a left, a middle and a right text in the detail font; none while all are empty.
    TPageHeaderParams* GetPageHeader() const { return FPageHeader.get(); }
    /// Copies Value into the page header band (see GetPageHeader()).
    void SetPageHeader(TPageHeaderParams* Value);
    /// The page footer band at the bottom of every sheet: a left, a middle and a right text;
    /// none while all are empty.
    TFooterParams* GetPageFooter() const { return FPageFooter.get(); }
    /// Copies Value into the page footer band (see GetPageFooter()).
    void SetPageFooter(TFooterParams* Value);
    /// The footer band right below the grid on every sheet: a left, a middle and a right text,
    /// centred down the band; none while all are empty.
    TFooterParams* GetFooter() const { return FFooter.get(); }
    /// Copies Value into the footer band (see GetFooter()).
    void SetFooter(TFooterParams* Value);
    /// The summary band at the bottom of every sheet, above the page footer: a left, a middle
    /// and a right text; none while all are empty.
    TFooterParams* GetSummary() const { return FSummary.get(); }
    /// Copies Value into the summary band (see GetSummary()).
    void SetSummary(TFooterParams* Value);
    /// How many rows from the grid's top are repeated at the top of every page below the
    /// first row of pages (0 at first: none). Cut to the grid's rows when paginating.
    Integer GetTitleRows() const { return FTitleRows; }
    /// Sets the number of repeated top rows (see GetTitleRows()).
    void SetTitleRows(Integer Value) { FTitleRows = Value; First = true; }
    /// How many rows from the grid's bottom are printed at the bottom of every page, and
    /// only there (0 at first: none). Cut to the grid's rows when paginating.
    Integer GetFooterRows() const { return FFooterRows; }
    /// Sets the number of repeated bottom rows (see GetFooterRows()).
    void SetFooterRows(Integer Value) { FFooterRows = Value; First = true; }
    /// How many columns from the grid's left are repeated at the left of every page right of
    /// the first column of pages (0 at first: none). Cut to the grid's columns when paginating.
    Integer GetTitleColumns() const { return FTitleColumns; }
    /// Sets the number of repeated left columns (see GetTitleColumns()).
    void SetTitleColumns(Integer Value) { FTitleColumns = Value; First = true; }
    /// How many columns from the grid's right are printed at the right of every page, and
    /// only there (0 at first: none). Cut to the grid's columns when paginating.
    Integer GetFooterColumns() const { return FFooterColumns; }
    /// Sets the number of repeated right columns (see GetFooterColumns()).
    void SetFooterColumns(Integer Value) { FFooterColumns = Value; First = true; }
    /// Whether a grid one page wide is centred across the sheet, with its bands (true at first).
    bool GetHorzAutoCenter() const { return FHorzAutoCenter; }
    /// Sets whether a grid one page wide is centred across (see GetHorzAutoCenter()).
    void SetHorzAutoCenter(bool Value) { FHorzAutoCenter = Value; }
    /// Whether a grid one page tall is centred down the sheet (false at first).
    bool GetVertAutoCenter() const { return FVertAutoCenter; }
    /// Sets whether a grid one page tall is centred down (see GetVertAutoCenter()).
    void SetVertAutoCenter(bool Value) { FVertAutoCenter = Value; }
    /// Whether the report prints in colour (true at first). When false the bands and cells are
    /// not filled, cell pictures are left out and texts print black.
    bool GetColorPrinter() const { return FColorPrinter; }
    /// Sets whether the report prints in colour (see GetColorPrinter()).
    void SetColorPrinter(bool Value) { FColorPrinter = Value; }
    /// How much room, in grid print pixels, a page may leave empty at its bottom to end before
    /// a row that does not fit (200 at first); with more room left the row is cut at the
    /// page's edge instead.
    Integer GetVertSpaceToBreak() const { return FVertSpaceToBreak; }
    /// Sets the room a page may leave at its bottom (see GetVertSpaceToBreak()).
    void SetVertSpaceToBreak(Integer Value) { FVertSpaceToBreak = Value; First = true; }
    /// How much room, in grid print pixels, a page may leave empty at its right to end before a
    /// column that does not fit (200 at first); with more room left the column is cut at the
    /// page's edge instead.
    Integer GetHorzSpaceToBreak() const { return FHorzSpaceToBreak; }
    /// Sets the room a page may leave at its right (see GetHorzSpaceToBreak()).
    void SetHorzSpaceToBreak(Integer Value) { FHorzSpaceToBreak = Value; First = true; }
    /// How many grid pages are placed side by side on one sheet, 5 mm apart (1 at first; a
    /// value below 1 counts as 1 when paginating).
    Integer GetPageColumns() const { return FPageColumns; }
    /// Sets the number of grid pages to a sheet (see GetPageColumns()).
    void SetPageColumns(Integer Value) { FPageColumns = Value; First = true; }
    /// Whether wide lines are thinned on the printer (false at first): while a job prints, a
    /// line scale above 4 printer dots per grid print pixel is divided by 4. The preview is
    /// not affected.
    bool GetDirectToPrinter() const { return FDirectToPrinter; }
    /// Sets whether wide lines are thinned on the printer (see GetDirectToPrinter()).
    void SetDirectToPrinter(bool Value) { FDirectToPrinter = Value; }
    /// The size the grid prints at, in percent (100 at first).
    Integer GetPrintZoom() const { return FPrintZoom; }
    /// Sets the size the grid prints at, 10 to 1000 percent; another value keeps the zoom.
    /// The bound grid takes it too.
    void SetPrintZoom(Integer Value);
    /// Whether the grid's cell lines print (true at first).
    bool GetPrintGridLine() const { return FDrawGridLine; }
    /// Sets whether the grid's cell lines print (see GetPrintGridLine()).
    void SetPrintGridLine(bool Value) { FDrawGridLine = Value; }
    /// Whether the last sheet is filled down to its lower bands with empty rows drawn like the
    /// last body row, as many whole rows of the grid's default height as fit (false at first).
    bool GetAutoFillPageFooter() const { return FAutoFillPageFooter; }
    /// Sets whether the last sheet is filled with empty rows (see GetAutoFillPageFooter()).
    void SetAutoFillPageFooter(bool Value) { FAutoFillPageFooter = Value; }
    /// How many copies PrintReport() prints (1 at first; below 1 prints one).
    Integer GetCopies() const { return FCopies; }
    /// Sets the number of copies (see GetCopies()).
    void SetCopies(Integer Value) { FCopies = Value; }
    /// Whether copies print whole, one after another (true at first), rather than each sheet
    /// its copies in turn.
    bool GetCollate() const { return FCollate; }
    /// Sets whether copies are collated (see GetCollate()).
    void SetCollate(bool Value) { FCollate = Value; }
    /// The sheets PrintReport() prints, as a list such as "1,3,5-12" or "7-" (to the last
    /// sheet), numbered from 1, in the order written; spaces are ignored and sheets beyond the
    /// count left out. Empty (at first) for every sheet.
    const WideString& GetPageNumbers() const { return FPageNumbers; }
    /// Sets the list of sheets to print (see GetPageNumbers()); it is checked when printing.
    void SetPageNumbers(const WideString& Value) { FPageNumbers = Value; }
    /// Which of the listed sheets print: all (at first), the odd or the even ones.
    TPrintPages GetPrintPages() const { return FPrintPages; }
    /// Sets which of the listed sheets print (see GetPrintPages()).
    void SetPrintPages(TPrintPages Value) { FPrintPages = Value; }
    /// \cond INTERNAL
    // The drawing's state, for the painting steps.
    const TRect& GetCopyToRect() const { return FCopyToRect; }
    const TRect& GetPrintCellArea() const { return FPrintCellArea; }
    TBitmap* GetBackBmp() const { return FBackBmp.get(); }
    /// \endcond

    /// Called for each band text of a sheet before its macros are replaced, with the sheet
    /// (from 1); the handler may change the text.
    TPrintTextEvent OnPrintText;
    /// Called for each control placed on the grid (user controls, charts, OLE objects) over
    /// the part being drawn; NeedPrint set to false leaves it off.
    TPrintUserControlEvent OnPrintUserControl;
    /// Called before a sheet is drawn, printed or previewed, with the sheet (from 1) and the
    /// sheets of the report.
    TPrintPageEvent OnBeforePrintPage;
    /// Called after a sheet is drawn (see #OnBeforePrintPage).
    TPrintPageEvent OnAfterPrintPage;
    /// Called before each block of cells is drawn, with its first and last columns and rows
    /// (see TPrintCellEvent).
    TPrintCellEvent OnPrintCell;
    /// Record mode, with #OnPrintRecord: asked for the number of records each time the report
    /// paginates.
    TGetRecordCountEvent OnGetRecordCount;
    /// Record mode, with #OnGetRecordCount: fills the grid with a record (from 0); called for
    /// each record while paginating, and again when a sheet of another record is drawn.
    TPrintRecordEvent OnPrintRecord;
    /// Called when a print job's page loop ends, also after an error or a Cancel, and when the
    /// preview closes.
    TNotifyEvent OnPrintFinish;
    /// Called before each band text is drawn, with its kind, the canvas, the text with its
    /// macros replaced and its rectangle; Handled set to true leaves the drawing to you.
    TDrawTextBandEvent OnDrawTextBand;
    /// Called when a print job's page loop ends, after #OnPrintFinish (not for the preview).
    TNotifyEvent OnPrintReport;

    /// \cond INTERNAL
    /// State shared with the preview, the progress window and the composite print.
    bool First = true;                     ///< pagination is stale
    std::vector<TRect> PageList;           ///< page rectangles, row band outer
    Integer HorzPages = 0, VertPages = 0;
    std::vector<TRect> TitleList, FooterList, TitleColumnList, FooterColumnList;
    std::vector<TPageRecordEntry> PageRecordInfo;  ///< sheet n at n - 1; empty outside record mode
    bool Printing = false;
    /// \endcond
    /// Set to true from an event handler to stop the running print job after the sheet being
    /// drawn, as the progress window's Cancel does: the document is abandoned. Each print job
    /// and preview starts with it false.
    bool Terminated = false;
    /// \cond INTERNAL
    double ScaleX = 1.0, ScaleY = 1.0;
    Integer SaveZoom = 100;
    Integer PrinterIndex = -1;
    /// \endcond

protected:
    /// \cond INTERNAL
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void InternalPrintReport();
    void InternalShowReport();
    void WndProc(UINT Msg);
    /// \endcond

private:
    void LoadCurrentRecord(TStream* Stream);
    bool RecordMode() const { return OnGetRecordCount && OnPrintRecord; }
    /// The printable area of one page column in grid print pixels, after the bands.
    TRect PaginationArea();
    /// The repeated row and column lists from PageList; false when cancelled.
    bool BuildRepeatedLists();
    void ClampRepeated();
    Integer BandSum();
    void DrawBandText(TCanvas* Canvas, TSectionParams* Band, TFont* Font, TBandType Type, const WideString& Text,
                      const TRect& R, UINT Flags, Integer Page, Integer OwnerPage, Integer OwnerPages);
    void FillBand(TCanvas* Canvas, TSectionParams* Band, const TRect& R);
    /// Rows empty rows of the last body row's look, columns SrcLeft..SrcRight, into Out.
    void DrawFillRows(TCanvas* Canvas, const TRect& Out, Integer SrcLeft, Integer SrcRight, Integer Rows);
    void SetBackBitmap();
    /// FCellData filled for (ARow, ACol) by the grid's OnGetCellData handler, if any.
    TPrintCellData* FillCellData(Integer ARow, Integer ACol);
    /// A position's body by the grid's cell painter: with its cell object (Master, the area's
    /// master, prepared by BeginCellDraw) or without (nil: a slot of its column).
    void PaintCell(TCanvas* Canvas, TCellInfo* Master, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY,
                   Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool Mono);
    /// The same position's lines and frames, the region's second pass.
    void PaintCellLines(TCanvas* Canvas, TCellInfo* Master, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY,
                        Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool Mono);
    /// The text stage of a slot (P its print rectangle, Q that in region coordinates).
    void DrawEmptyCellText(TCanvas* Canvas, Integer ARow, Integer ACol, TPrintCellData* Data, const TRect& P,
                           const TRect& Q, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY, double AScaleX,
                           double AScaleY);
    /// The text stage of a cell object (P its print rectangle, R on the canvas, I inside its
    /// borders, B the fill colour).
    void DrawCellText(TCanvas* Canvas, TCellInfo* Master, const TRect& P, const TRect& R, const TRect& I, TColor B,
                      Integer SrcX, Integer SrcY, Integer DstX, Integer DstY, double AScaleX, double AScaleY);

    TRect FPrintCellArea{};
    bool FAutoFillPageFooter = false;
    bool FDrawGridLine = true;
    Integer FCurrRecordIndex = -1;
    Integer FPageCount = 0;
    bool FHorzAutoCenter = true, FVertAutoCenter = false;
    Integer FpgSize = 9, FpgWidth = 0, FpgHeight = 0;
    Integer FTitleRows = 0, FFooterRows = 0, FTitleColumns = 0, FFooterColumns = 0;
    TCustomRyxGrid* FRyxGrid = nullptr;
    std::unique_ptr<TFooterParams> FFooter, FPageFooter, FSummary;
    std::unique_ptr<TPageHeaderParams> FPageHeader;
    std::unique_ptr<TPageMargins> FPageMargins;
    TPrinterOrientation FOrientation = poPortrait;
    std::unique_ptr<TTitleParams> FTitle;
    bool FColorPrinter = true;
    SmallInt FBin = 0;
    WideString FDevice, FDriver, FPort;
    bool FCollate = true;
    Integer FCopies = 1;
    WideString FPageNumbers;
    TPrintPages FPrintPages = pgAll;
    TForm* FRichParent = nullptr;  ///< owned through the component owner
    TRyxRichEdit* FRichDrawEdit = nullptr;
    TRect FCopyToRect{};
    Integer FHorzSpaceToBreak = 200, FVertSpaceToBreak = 200;
    Integer FPageColumns = 1;
    std::unique_ptr<TBitmap> FBackBmp, FBackGround;
    Integer FVersion = 0;
    bool FDirectToPrinter = false;
    Integer FPrintZoom = 100;
    std::unique_ptr<TPrintCellData> FCellData, FTempCellData, FCellDataGet;
    std::unique_ptr<TCellLook> FLook;
    /// While a region is drawn, a position's look is resolved once: the border pass asks for
    /// each position and its neighbours many times over. A look is kept with the position
    /// whose override record it was resolved with, in one of two ways of the set its row and
    /// column pick, so that a position and its neighbours never push each other out.
    struct TLookKey {
        Integer Row = -1, Col = -1, DataRow = -1, DataCol = -1;
    };
    static constexpr size_t LookSetRows = 4, LookSetCols = 8, KeptLooks = 2 * LookSetRows * LookSetCols;
    TLookKey FLookKeys[KeptLooks];
    std::vector<TCellLook> FKeptLooks;
    uint8_t FLookOlder[KeptLooks / 2] = {};  ///< the way of each set that is replaced next
    size_t FLastSlot = 0;                    ///< the slot of the look last asked for, and its record
    const TCellLook* FLastLook = nullptr;
    TPrintCellData* FLastLookData = nullptr;
    TPoint FLastLookDataAt{-1, -1};
    const TCellLook& FindPrintLook(Integer ARow, Integer ACol, TPrintCellData* Data);
    bool FKeepLooks = false;
    TPoint FCellDataAt{-1, -1};  ///< the position FCellData was last filled for
    std::unique_ptr<TPrintMessageWindow> FHandle;
    /// The page's cell painter and its device, placed afresh for each entry (PaperPainter).
    std::unique_ptr<TPaperCellDevice> FPaperDevice;
    std::unique_ptr<TCellPainter> FPaperPainter;
};

}  // namespace tarvex
