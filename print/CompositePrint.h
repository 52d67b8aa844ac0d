// Several print components printed or previewed as one document: their pages follow one
// another in list order and are numbered through; a report on other paper than the open
// document's ends it and begins a new one. The list does not own the reports; a report
// that is freed leaves every list it is in.
#pragma once

#include <memory>
#include <vector>

#include "RyxPrint.h"

namespace tarvex {

/// Several TRyxPrint reports printed or previewed as one document, their pages numbered
/// through. The list does not own its reports.
///
/// Document pages count from 1 across the reports in list order. Each report prints with its
/// own settings: paper, bands, copies, collation, page list and odd or even pages, and its page
/// macros count its own sheets. A report on other paper than the printer's open document ends
/// that document and begins a new one.
class TRyxCompositePrint : public TComponent, public TPrintJobOptions {
public:
    /// Creates an empty composite owned by AOwner.
    explicit TRyxCompositePrint(TComponent* AOwner);
    /// Forgets the reports, which are not freed; a preview the composite opened goes with it.
    ~TRyxCompositePrint() override;

    /// Appends Report to the list; does nothing for nil or a report already in it. A report
    /// that is freed leaves the list by itself.
    void AddReport(TRyxPrint* Report);
    /// Takes Report out of the list without freeing it; does nothing when it is not there.
    void RemoveReport(TRyxPrint* Report);
    /// Empties the list; the reports are not freed.
    void ClearReport();
    /// The report at Index of the list, from 0; nil out of range.
    TRyxPrint* GetPrint(Integer Index) const;
    /// The number of reports in the list.
    Integer GetReportCount() const { return Integer(FReportList.size()); }
    /// The document's page count, the sum of the reports' sheets, each report paginated again
    /// first: every report prepared (its pagination made again), its paper going to the
    /// printer in turn (see TRyxPrint::PrepareReport()).
    /// \throws Exception when a report's grid cannot be paginated (see TRyxPrint::GetPageCount()).
    Integer GetPageCount();
    /// The report holding document page PageNo (from 1); nil beyond the last.
    TRyxPrint* GetRyxPrints(Integer PageNo);
    /// Draws document page PageNo (from 1) onto Canvas inside Rect, as its report's
    /// TRyxPrint::DrawPage() does, at Scale canvas pixels per grid print pixel (1: screen
    /// size). Does nothing when no report holds the page.
    void DrawPage(Integer PageNo, TCanvas* Canvas, const TRect& Rect, double Scale);
    /// Whether the running job has been asked to stop (the progress window's Cancel).
    bool GetTerminated() const { return FTerminated; }
    /// Asks the running job to stop (true) after the page being printed, or clears the request;
    /// the report being printed is told too.
    void SetTerminated(bool Value);

    /// Prints the reports now (see the class), under the progress window when
    /// GetShowProgress() is true. Does nothing when the list is empty. An error while a report's
    /// pages are drawn, or a Cancel, abandons the open document without raising; documents
    /// ended before it stay printed. Errors of the reports' events and of writing a document
    /// raise, or under the progress window go to the application's exception handler.
    /// \throws EPrinter when the printer already has a document open, or a document cannot be
    ///         begun or written.
    /// \throws Exception when a report's grid cannot be paginated (see
    ///         TRyxPrint::GetPageCount()), with the progress window or without it: every
    ///         report is paginated before the first document begins, so nothing is written.
    virtual void PrintReport();
    /// Opens the print preview (TfrmRyxPreview) on the document at page 1: modal unless
    /// GetModalPreview() is false, when it returns at once; its print button is disabled when
    /// GetDisablePrint() is true.
    /// \throws Exception when a report's grid cannot be paginated (see TRyxPrint::GetPageCount()).
    virtual void ShowReport();
    /// \cond INTERNAL
    // The progress window's step and the message window, for the print job.
    void BeforeModal(TObject* Sender);
    HWND GetWindowHandle() const;


    TRyxPrint* PrintingReport = nullptr;
    /// \endcond

protected:
    /// \cond INTERNAL
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void InternalPrintReport();
    void InternalShowReport();
    void WndProc(UINT Msg);
    /// \endcond

private:
    /// The loop over the reports; false when a report's page loop failed.
    bool PrintReports(bool Repaginate);
    std::vector<TRyxPrint*> FReportList;
    bool FTerminated = false;
    std::unique_ptr<TPrintMessageWindow> FHandle;
};

}  // namespace tarvex
