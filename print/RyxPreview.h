// The print preview: one page of a report or of a composite report at a chosen view scale,
// with page turning, the view-scale menu and magnifier, the reports' print zoom, and
// printing. Each page is composed by the report into a metafile and played from there.
#pragma once

#include "../controls/RyxFlatCombo.h"
#include "../controls/RyxFlatEdit.h"
#include "../platform/vcl/Edit.h"
#include "../platform/vcl/ExtCtrls.h"
#include "../platform/vcl/ScrollBars.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/Menus.h"
#include "../platform/vcl/StdCtrls.h"
#include "../platform/vcl/Timer.h"

namespace tarvex {

class TRyxPrint;
class TRyxCompositePrint;
class TfrmRyxPreview;

/// \cond INTERNAL
// The preview's own control; programs drive the preview through TfrmRyxPreview.
/// The page of the preview: one page of the report at the preview's view scale.
class TPagePaint : public TCustomControl {
public:
    explicit TPagePaint(TComponent* AOwner);
    Integer GetPageNo() const { return FPageNo; }
    /// Stores the page and, unless the form is still being shown, paints at once.
    void SetPageNo(Integer Value);
    Integer GetOffX() const { return FOffx; }
    Integer GetOffY() const { return FOffy; }
    /// Moves the pixels already shown by the difference and paints only the uncovered strip.
    void SetOffX(Integer Value);
    void SetOffY(Integer Value);
    /// Where the sheet lies on the panel now.
    TRect SheetRect();

    TfrmRyxPreview* FPreview = nullptr;
    Integer FViewWidth = 0, FViewHeight = 0;
    bool FCanPaint = true;
    bool FShowing = true;

protected:
    void Paint() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMGetDlgCode(TWMGetDlgCode& Message) override;

private:
    Integer FOffx = 0, FOffy = 0;
    Integer FPageNo = 1;
    bool FDown = false;
    TPoint FDownPoint{}, FDownPos{};
};
/// \endcond

/// The print preview window that `TRyxPrint::ShowReport()` and `TRyxCompositePrint` open: page
/// turning, view scale, magnifier, print zoom, page setup and printing, with the system's
/// Chinese captions. Modal unless the report says otherwise (`SetModalPreview(false)`); the
/// report it shows stays the program's.
///
/// Pages count from 1 through the document. On the page, the arrow keys, Page Up, Page Down,
/// Home and End scroll it, the mouse drags it and the wheel scrolls it and turns pages at its
/// ends; with the magnifier down a click switches between 100 % and the whole page. Esc
/// closes the window, which frees itself when closed.
class TfrmRyxPreview : public TForm {
public:
    /// Creates the window owned by AOwner, showing nothing until SetReport() or
    /// SetCompositeReport() binds a report.
    explicit TfrmRyxPreview(TComponent* AOwner);
    /// Runs each report's TRyxPrint::OnPrintFinish and gives it back the print zoom it had when
    /// bound: a zoom chosen in the preview lasts while the preview is open.
    ~TfrmRyxPreview() override;

    /// Shows Report (nil: nothing) in place of any composite report, from page 1; its print
    /// zoom goes into the zoom box. Does nothing when Report is already shown.
    void SetReport(TRyxPrint* Report);
    /// The report shown; nil when none, or when a composite report is shown.
    TRyxPrint* GetReport() const { return FReport; }
    /// Shows the document of Report (nil: nothing) in place of any single report, from page 1.
    /// Does nothing when Report is already shown.
    void SetCompositeReport(TRyxCompositePrint* Report);
    /// The composite report shown; nil when none, or when a single report is shown.
    TRyxCompositePrint* GetCompositeReport() const { return FCompositeReport; }
    /// The report that holds the page: the bound one, or the composite's member.
    /// Page counts from 1; nil when nothing is bound or no member holds the page.
    TRyxPrint* GetPrint(Integer Page);
    /// The document's page count, paginating again where it is stale; 0 with nothing bound.
    /// \throws Exception when a grid cannot be paginated (see TRyxPrint::GetPageCount()).
    Integer GetPageCount();
    /// Sets a page up and shows it; pages out of range are ignored. The range is 1 to the page
    /// count as last counted by the window (when it was shown, a zoom or page setup was
    /// chosen, or it printed). Before the window shows, the page is kept and shown when it
    /// does (page 1 when the document has fewer pages then).
    void SetPageNo(Integer Page);
    /// The page shown, from 1; before the window shows, the page it will show first.
    Integer GetPageNo() const { return FPaintBox->GetPageNo(); }

    /// Sets the view scale (a percentage such as 50, 100 or 200; 1 fits the page's width and
    /// 2 the whole page in the window) and shows the page again from its top. Does nothing
    /// when no report holds the page shown.
    void ApplyScale(Integer Tag);
    /// \cond INTERNAL
    // The handler of the tool bar's zoom box.
    /// The print zoom of the zoom box's text, on Enter or a choice.
    void ZoomSelect();
    /// \endcond
    /// Shows page 1; does nothing while a page is being set up or when there is no page.
    void FirstPage();
    /// Shows the page before the one shown; does nothing on page 1 (see FirstPage()).
    void PriorPage();
    /// Shows the page after the one shown; does nothing on the last (see FirstPage()).
    void NextPage();
    /// Shows the last page; does nothing while a page is being set up or when there is no page.
    void LastPage();
    /// \cond INTERNAL
    // The handler of the tool bar's page box.
    /// The page typed in the page box.
    void GoPage();
    /// \endcond
    /// Opens the print dialog (copies, collation, all, current or listed pages, odd or even)
    /// and on OK gives its choices to every report shown and prints them through
    /// TRyxPrint::PrintReport() or TRyxCompositePrint::PrintReport(), after asking for a file
    /// name when the printer writes files and none is set. Without a printer it says so in a
    /// message box. Errors are those of TRyxPrint::PrintReport() and
    /// TRyxCompositePrint::PrintReport().
    void PrintClick();
    /// Opens the page-setup dialog for the report of the page shown; on OK the printer chosen
    /// becomes the current one, every report shown takes the margins, paper, bin and
    /// orientation chosen, and the preview starts again at page 1. Without a printer it says
    /// so in a message box.
    void PageSetupClick();
    /// \cond INTERNAL
    // The handler of the tool bar's magnifier button.
    void MagnifierClick();
    /// \endcond

    /// Scrolls the page across to Value pixels from its left edge, clamped to the scroll
    /// bar's range.
    void SetHPosition(int Value) { HScrollBar->SetPosition(Value); }
    /// Scrolls the page down to Value pixels from its top edge, clamped to the scroll bar's
    /// range.
    void SetVPosition(int Value) { VScrollBar->SetPosition(Value); }

    /// \cond INTERNAL
    // The window's controls and view state.
    TSpeedButton *btnZoom = nullptr, *btnZoomFlag = nullptr, *btnPrint = nullptr, *btnPageSetup = nullptr,
                 *btnFirst = nullptr, *btnPrior = nullptr, *btnNext = nullptr, *btnLast = nullptr, *btnGo = nullptr,
                 *btnExit = nullptr;
    TRyxFlatComboBox* FZoomCombo = nullptr;  ///< the print zoom: typed, or chosen from its list
    TRyxFlatEdit* FedtPage = nullptr;
    TLabel* lblPage = nullptr;
    TBevel* Bevel1 = nullptr;  ///< frames the page label
    /// Right of the page the vertical bar with the page-turning buttons under it; under the
    /// page the page label and the horizontal bar.
    TScrollBar *HScrollBar = nullptr, *VScrollBar = nullptr;
    TSpeedButton *PgUp = nullptr, *PgDown = nullptr;
    TPopupMenu* ScaleMenu = nullptr;
    TTimer* WheelTimer = nullptr;
    TPagePaint* FPaintBox = nullptr;
    HCURSOR ZoomInHandle = nullptr, ZoomOutHandle = nullptr;  ///< the screen's cursors 100 and 101
    double Scale = 1.0;
    bool Updating = false;
    Integer PageCount = 0;
    bool FWheeled = false;
    /// \endcond

protected:
    /// \cond INTERNAL
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void Resize() override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    /// Esc closes the preview, as its exit button does.
    void CMDialogKey(TMessage& Message) override;
    /// The tool bar's commands from the keyboard: Ctrl+P prints, Ctrl+Shift+P sets up the
    /// page, Ctrl+Home, Ctrl+PgUp, Ctrl+PgDn and Ctrl+End show the first, the prior, the next
    /// and the last page.
    void KeyDown(WORD& Key, TShiftState Shift) override;
    /// \endcond

private:
    TMenuItem* ScaleItem(Integer Tag) const;
    /// The bound report, or each member of the composite one.
    void ForEachReport(const std::function<void(TRyxPrint*)>& Action);
    /// The scroll ranges of the page at the panel's present size.
    void SetRanges();
    void ZoomKeyPress(TObject* Sender, WideChar& Key);
    void PageKeyPress(TObject* Sender, WideChar& Key);
    TRyxCompositePrint* FCompositeReport = nullptr;
    bool FShown = false;   // the pages were counted: the window has shown
    TRyxPrint* FReport = nullptr;
};

}  // namespace tarvex
