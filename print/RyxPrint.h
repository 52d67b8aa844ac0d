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

enum TPrintPages : uint8_t { pgAll, pgOdd, pgEven };

/// The band text kinds handed to OnDrawTextBand.
enum TBandType : uint8_t {
    btReportTitle, btPageHeader, btPageHeaderLeft, btPageHeaderMiddle, btPageHeaderRight, btFooterLeft,
    btFooterMiddle, btFooterRight, btSummaryLeft, btSummaryMiddle, btSummaryRight, btPageFooterLeft,
    btPageFooterMiddle, btPageFooterRight
};

/// The type under which print code passes cell-attribute overrides.
class TPrintCellData : public TCellData {};

using TPrintPageEvent = std::function<void(TObject* Sender, Integer PageNo, Integer PageCount)>;
using TPrintTextEvent = std::function<void(TObject* Sender, Integer PageNo, WideString& Text)>;
using TDrawTextBandEvent = std::function<void(TObject* Sender, TBandType BandType, TCanvas* Canvas,
                                              const WideString& Text, const TRect& Rect, bool& Handled)>;
using TPrintCellEvent = std::function<void(TObject* Sender, const TRect& CellArea)>;
using TPrintUserControlEvent = std::function<void(TObject* Sender, TWinControl* AControl, bool& NeedPrint)>;
using TGetRecordCountEvent = std::function<void(TObject* Sender, Integer& RecordCount)>;
using TPrintRecordEvent = std::function<void(TObject* Sender, Integer RecordIndex)>;

/// Where a sheet of the document lies in record mode.
struct TPageRecordEntry {
    Integer RecordIndex = 0;   ///< from 0
    Integer PageInRecord = 0;  ///< from 1
    Integer RecordPages = 0;
};

/// The private messages of the print components' windows.
constexpr UINT WM_PRINTREPORT = 0x0400 + 1;
constexpr UINT WM_SHOWREPORT = 0x0400 + 2;

/// How a print job shows itself: the document's name in the print queue, the progress window,
/// a modal or modeless preview, and whether the preview may print. One report and several
/// printed as one (TRyxCompositePrint) have them alike.
class TPrintJobOptions {
public:
    const WideString& GetDocumentName() const { return FDocumentName; }
    void SetDocumentName(const WideString& Value) { FDocumentName = Value; }
    bool GetShowProgress() const { return FShowProgress; }
    void SetShowProgress(bool Value) { FShowProgress = Value; }
    bool GetModalPreview() const { return FModalPreview; }
    void SetModalPreview(bool Value) { FModalPreview = Value; }
    bool GetDisablePrint() const { return FDisablePrint; }
    void SetDisablePrint(bool Value) { FDisablePrint = Value; }

protected:
    WideString FDocumentName;
    bool FShowProgress = true, FModalPreview = true, FDisablePrint = false;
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
class TRyxPrint : public TGridPrintLink, public TPrintJobOptions {
public:
    explicit TRyxPrint(TComponent* AOwner);
    ~TRyxPrint() override;

    // --- The job (PrintJob.cpp) --------------------------------------------------------
    /// Prints now; EPrinter when the printer is busy with another document.
    virtual void PrintReport();
    /// Prints on a later turn of the message loop (after any job that is running).
    virtual void AsyncPrintReport();
    virtual void ShowReport();
    /// The page loop; false when an exception stopped it.
    bool InternalPrint(bool Repaginate);
    void PrintPage(Integer PageNo, bool NewPage);
    void BeforeModal(TObject* Sender);
    void TerminateShow();
    HWND GetWindowHandle() const;

    // --- Printer settings and paper ------------------------------------------------------
    void GetSettings();
    void SettingPrinter();
    void PrepareReport();
    void SetPrinter(Integer Index);
    void Init() { First = true; }
    Integer GetPageScreenWidth();
    Integer GetPageScreenHeight();
    double Line_Scale(double Value) const;
    void AssignFont(TCanvas* Canvas, TFont* Font, const TCellData* Data);

    // --- Pagination (Pagination.cpp) -----------------------------------------------------
    Integer GetPageCount();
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

    // --- Page composition (PageComposition.cpp) ------------------------------------------
    void DrawPage(Integer Page, TCanvas* Canvas, const TRect& Rect);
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
    /// Note the order: the owner's page count comes before its page number.
    WideString ReplaceText(const WideString& Text, Integer PageNo, Integer OwnerPageCount, Integer OwnerPageNo);

    // --- The "PrnD" record (PrintSettings.cpp) -------------------------------------------
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;
    /// Through a temporary file beside it, so a failed save keeps the old file.
    void SaveToFile(const WideString& FileName);
    void LoadFromFile(const WideString& FileName);
    /// The record as the "PrintSettings" property of a form stream.
    void DefineProperties(TFiler* Filer) override;
    void SetVersion(Integer Version) override;
    Integer GetVersion() const { return FVersion; }

    // --- Properties ----------------------------------------------------------------------
    TCustomRyxGrid* GetRyxGrid() const { return FRyxGrid; }
    void SetRyxGrid(TCustomRyxGrid* Value);
    Integer GetPageSize() const { return FpgSize; }
    void SetPageSize(Integer Value) { FpgSize = Value; First = true; }
    Integer GetPageWidth() const { return FpgWidth; }
    void SetPageWidth(Integer Value) { FpgWidth = Value; First = true; }
    Integer GetPageHeight() const { return FpgHeight; }
    void SetPageHeight(Integer Value) { FpgHeight = Value; First = true; }
    SmallInt GetBin() const { return FBin; }
    void SetBin(SmallInt Value) { FBin = Value; First = true; }
    TPageMargins* GetPageMargins() const { return FPageMargins.get(); }
    void SetPageMargins(TPageMargins* Value);
    TPrinterOrientation GetOrientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation Value) { FOrientation = Value; First = true; }
    TTitleParams* GetReportTitle() const { return FTitle.get(); }
    void SetTitle(TTitleParams* Value);
    TPageHeaderParams* GetPageHeader() const { return FPageHeader.get(); }
    void SetPageHeader(TPageHeaderParams* Value);
    TFooterParams* GetPageFooter() const { return FPageFooter.get(); }
    void SetPageFooter(TFooterParams* Value);
    TFooterParams* GetFooter() const { return FFooter.get(); }
    void SetFooter(TFooterParams* Value);
    TFooterParams* GetSummary() const { return FSummary.get(); }
    void SetSummary(TFooterParams* Value);
    Integer GetTitleRows() const { return FTitleRows; }
    void SetTitleRows(Integer Value) { FTitleRows = Value; First = true; }
    Integer GetFooterRows() const { return FFooterRows; }
    void SetFooterRows(Integer Value) { FFooterRows = Value; First = true; }
    Integer GetTitleColumns() const { return FTitleColumns; }
    void SetTitleColumns(Integer Value) { FTitleColumns = Value; First = true; }
    Integer GetFooterColumns() const { return FFooterColumns; }
    void SetFooterColumns(Integer Value) { FFooterColumns = Value; First = true; }
    bool GetHorzAutoCenter() const { return FHorzAutoCenter; }
    void SetHorzAutoCenter(bool Value) { FHorzAutoCenter = Value; }
    bool GetVertAutoCenter() const { return FVertAutoCenter; }
    void SetVertAutoCenter(bool Value) { FVertAutoCenter = Value; }
    bool GetColorPrinter() const { return FColorPrinter; }
    void SetColorPrinter(bool Value) { FColorPrinter = Value; }
    Integer GetVertSpaceToBreak() const { return FVertSpaceToBreak; }
    void SetVertSpaceToBreak(Integer Value) { FVertSpaceToBreak = Value; First = true; }
    Integer GetHorzSpaceToBreak() const { return FHorzSpaceToBreak; }
    void SetHorzSpaceToBreak(Integer Value) { FHorzSpaceToBreak = Value; First = true; }
    Integer GetPageColumns() const { return FPageColumns; }
    void SetPageColumns(Integer Value) { FPageColumns = Value; First = true; }
    bool GetDirectToPrinter() const { return FDirectToPrinter; }
    void SetDirectToPrinter(bool Value) { FDirectToPrinter = Value; }
    Integer GetPrintZoom() const { return FPrintZoom; }
    /// 10 to 1000 percent; another value keeps the zoom. The bound grid takes it too.
    void SetPrintZoom(Integer Value);
    bool GetPrintGridLine() const { return FDrawGridLine; }
    void SetPrintGridLine(bool Value) { FDrawGridLine = Value; }
    bool GetAutoFillPageFooter() const { return FAutoFillPageFooter; }
    void SetAutoFillPageFooter(bool Value) { FAutoFillPageFooter = Value; }
    Integer GetCopies() const { return FCopies; }
    void SetCopies(Integer Value) { FCopies = Value; }
    bool GetCollate() const { return FCollate; }
    void SetCollate(bool Value) { FCollate = Value; }
    const WideString& GetPageNumbers() const { return FPageNumbers; }
    void SetPageNumbers(const WideString& Value) { FPageNumbers = Value; }
    TPrintPages GetPrintPages() const { return FPrintPages; }
    void SetPrintPages(TPrintPages Value) { FPrintPages = Value; }
    const TRect& GetCopyToRect() const { return FCopyToRect; }
    const TRect& GetPrintCellArea() const { return FPrintCellArea; }
    TBitmap* GetBackBmp() const { return FBackBmp.get(); }

    TPrintTextEvent OnPrintText;
    TPrintUserControlEvent OnPrintUserControl;
    TPrintPageEvent OnBeforePrintPage;
    TPrintPageEvent OnAfterPrintPage;
    TPrintCellEvent OnPrintCell;
    TGetRecordCountEvent OnGetRecordCount;
    TPrintRecordEvent OnPrintRecord;
    TNotifyEvent OnPrintFinish;
    TDrawTextBandEvent OnDrawTextBand;
    TNotifyEvent OnPrintReport;

    /// State shared with the preview, the progress window and the composite print.
    bool First = true;                     ///< pagination is stale
    std::vector<TRect> PageList;           ///< page rectangles, row band outer
    Integer HorzPages = 0, VertPages = 0;
    std::vector<TRect> TitleList, FooterList, TitleColumnList, FooterColumnList;
    std::vector<TPageRecordEntry> PageRecordInfo;  ///< sheet n at n - 1; empty outside record mode
    bool Printing = false;
    bool Terminated = false;
    double ScaleX = 1.0, ScaleY = 1.0;
    Integer SaveZoom = 100;
    Integer PrinterIndex = -1;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void InternalPrintReport();
    void InternalShowReport();
    void WndProc(UINT Msg);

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
};

}  // namespace tarvex
