// The composite print component.
#include "CompositePrint.h"

#include <algorithm>

#include "../grid/RyxGrid.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/user/User.h"
#include "MessageWindow.h"
#include "PrnProgressForm.h"
#include "RyxPreview.h"

namespace tarvex {

namespace {

// The paper a document is opened with.
struct TPaper {
    Integer Size, Width, Height;
    SmallInt Bin;
    TPrinterOrientation Orientation;
    explicit TPaper(const TRyxPrint* R)
        : Size(R->GetPageSize()), Width(R->GetPageWidth()), Height(R->GetPageHeight()), Bin(R->GetBin()),
          Orientation(R->GetOrientation()) {}
    // Width and height matter for a user-defined size only; for a standard size the number alone
    // settles it. Bin and orientation must match in either case.
    bool operator==(const TPaper& O) const {
        return Size == O.Size && (Size != DMPAPER_USER || (Width == O.Width && Height == O.Height)) && Bin == O.Bin &&
               Orientation == O.Orientation;
    }
};

}  // namespace

TRyxCompositePrint::TRyxCompositePrint(TComponent* AOwner) : TComponent(AOwner) {
    // The window turns posted print and show messages into calls of WndProc on this object.
    FHandle = std::make_unique<TPrintMessageWindow>([this](UINT Msg) { WndProc(Msg); });
}

TRyxCompositePrint::~TRyxCompositePrint() {
    // Reports are not owned. They are told to forget this component, so that freeing one later
    // does not notify a destroyed object.
    for (TRyxPrint* r : FReportList) r->RemoveFreeNotification(this);
}

HWND TRyxCompositePrint::GetWindowHandle() const { return FHandle->GetHandle(); }

void TRyxCompositePrint::AddReport(TRyxPrint* Report) {
    // Null and a report already listed are ignored, so a report has one place in the order and one
    // notification.
    if (!Report || std::find(FReportList.begin(), FReportList.end(), Report) != FReportList.end()) return;
    FReportList.push_back(Report);
    Report->FreeNotification(this);
}

void TRyxCompositePrint::RemoveReport(TRyxPrint* Report) {
    auto it = std::find(FReportList.begin(), FReportList.end(), Report);
    if (it == FReportList.end()) return;
    FReportList.erase(it);
    Report->RemoveFreeNotification(this);
}

void TRyxCompositePrint::ClearReport() {
    for (TRyxPrint* r : FReportList) r->RemoveFreeNotification(this);
    FReportList.clear();
}

void TRyxCompositePrint::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // A report being freed leaves the list without being touched again.
    FReportList.erase(std::remove(FReportList.begin(), FReportList.end(), AComponent), FReportList.end());
    // SetTerminated writes through this pointer, so it must not outlive the report.
    if (PrintingReport == AComponent) PrintingReport = nullptr;
}

TRyxPrint* TRyxCompositePrint::GetPrint(Integer Index) const {
    return Index >= 0 && size_t(Index) < FReportList.size() ? FReportList[size_t(Index)] : nullptr;
}

Integer TRyxCompositePrint::GetPageCount() {
    Integer total = 0;
    for (TRyxPrint* r : FReportList) {
        // Prepared first, so that the count is that of the finished pages. The page lookups below
        // take the counts as they stand.
        r->PrepareReport();
        total += r->GetPageCount();
    }
    return total;
}

// Pages are numbered from 1 through all reports. With reports of 3 and 5 pages, page 4 is past the
// first, leaves n = 1 and so falls in the second. A number past the end gives null.
TRyxPrint* TRyxCompositePrint::GetRyxPrints(Integer PageNo) {
    Integer n = PageNo;
    for (TRyxPrint* r : FReportList) {
        const Integer c = r->GetPageCount();
        if (n <= c) return r;
        n -= c;
    }
    return nullptr;
}

// Finds the report as GetRyxPrints does, but needs the rest in n as well: the page number within
// that report. A page past the end draws nothing.
void TRyxCompositePrint::DrawPage(Integer PageNo, TCanvas* Canvas, const TRect& Rect, double Scale) {
    Integer n = PageNo;
    for (TRyxPrint* r : FReportList) {
        const Integer c = r->GetPageCount();
        if (n <= c) {
            // The member draws at the view's scale; outside drawing its scale is 1.
            TRestore<double> x(r->ScaleX, Scale), y(r->ScaleY, Scale);
            r->DrawPage(n, Canvas, Rect);
            return;
        }
        n -= c;
    }
}

void TRyxCompositePrint::SetTerminated(bool Value) {
    if (Value == FTerminated) return;
    FTerminated = Value;
    // Passed on to the report being printed, so that its own loop can stop too and not just the
    // step to the next report.
    if (PrintingReport) PrintingReport->Terminated = Value;
}

void TRyxCompositePrint::PrintReport() { InternalPrintReport(); }
void TRyxCompositePrint::ShowReport() { InternalShowReport(); }

void TRyxCompositePrint::WndProc(UINT Msg) {
    // A message that arrives during a print job is put off, so no second print or preview starts
    // in the middle of it.
    if (PrintJobRunning()) {
        DeferPrintMessage(GetWindowHandle(), Msg);
        return;
    }
    if (Msg == WM_PRINTREPORT) InternalPrintReport();
    else if (Msg == WM_SHOWREPORT) InternalShowReport();
}

// Prints the reports in order, sharing a document between neighbours with equal paper. Two
// portrait reports followed by a landscape one of the same size make two documents. Returns false
// when a report fails, after aborting, and true at the end or when terminated. The last document
// is left open for the caller to end or abort.
bool TRyxCompositePrint::PrintReports(bool Repaginate) {
    // Each report is compared with the paper of the document open at the time.
    std::unique_ptr<TPaper> open;
    for (size_t i = 0; i < FReportList.size() && !FTerminated; ++i) {
        TRyxPrint* r = FReportList[i];
        r->Terminated = FTerminated;
        if (Repaginate) r->SetPrintZoom(r->GetPrintZoom());
        PrintingReport = r;
        const TPaper paper(r);
        // The printer must still be printing as well: the paper alone does not show that the
        // document is open.
        if (open && Printer()->GetPrinting() && paper == *open) {
            Printer()->NewPage();
        } else {
            if (Printer()->GetPrinting()) {
                if (FTerminated) {
                    Printer()->Abort();
                    return true;
                }
                Printer()->EndDoc();
            }
            r->PrepareReport();
            // Preparing may have led to a stop. Leaving here avoids opening a document that would
            // have no pages.
            if (FTerminated) return true;
            Printer()->BeginDoc();
            // Remembered for the next report, which is compared with the paper this document was
            // opened with.
            open = std::make_unique<TPaper>(paper);
        }
        if (!r->InternalPrint(Repaginate)) {
            // Drops the open document. Callers then find the printer idle and have nothing to end.
            Printer()->Abort();
            PrintingReport = nullptr;
            FTerminated = false;
            return false;
        }
    }
    return true;
}

void TRyxCompositePrint::InternalPrintReport() {
    if (FReportList.empty()) return;
    // Checked before any state is touched, so a running job is not disturbed by this call.
    if (Printer()->GetPrinting()) throw EPrinter(SPrinting());
    Printer()->SetTitle(FDocumentName.empty() ? NewGuidString() : FDocumentName);
    FTerminated = false;
    TPrintJobGuard job;
    // Runs on every way out, exceptions included, so a stop does not carry over to the next job.
    // The check of FTerminated at the end still comes before it.
    TOnExit done([this] {
        PrintingReport = nullptr;
        FTerminated = false;
    });
    if (FShowProgress) {
        TfrmPrnProgress* progress = NeedPrnProgressForm(this);
        // The printing itself runs from this callback, while the progress window is open.
        progress->OnBeforeModal = [this](TObject* Sender) { BeforeModal(Sender); };
        const Integer count = GetPageCount();
        progress->Show_Modal(nullptr, this, count);
    } else {
        // Every report paginated before the first document, as under the progress window: one
        // that cannot be paginated stops the job with its reason, never dropped without a word.
        GetPageCount();
        PrintReports(true);
    }
    // Ends the document PrintReports left open. After a failure, or with nothing begun, the
    // printer is not printing and this is skipped.
    if (Printer()->GetPrinting()) {
        if (FTerminated) Printer()->Abort();
        else Printer()->EndDoc();
    }
}

void TRyxCompositePrint::BeforeModal(TObject*) {
    // The last document is ended once the window has closed; the window closes also when a
    // document before it cannot be written.
    TOnExit close([this] {
        if (TfrmPrnProgress* progress = PrnProgressForm()) progress->SetModalResult(FTerminated ? mrCancel : mrOk);
    });
    if (!PrintReports(false) && Printer()->GetPrinting()) Printer()->Abort();
}

void TRyxCompositePrint::InternalShowReport() {
    // Owned by this component, which frees it if it is still there at the end.
    auto* preview = new TfrmRyxPreview(this);
    preview->btnPrint->SetEnabled(!FDisablePrint);
    FTerminated = false;
    // Resets what an earlier print or view may have left in the reports, before the preview starts
    // to use them.
    for (TRyxPrint* r : FReportList) {
        r->First = true;
        r->Printing = false;
        r->ScaleX = r->ScaleY = 1.0;
    }
    preview->SetCompositeReport(this);
    // A non-modal preview stays open after this returns and goes on using the component and its
    // reports.
    if (!FModalPreview) {
        preview->Show();
        return;
    }
    preview->ShowModal();
    // A stop made during the modal preview must not carry over into later work.
    FTerminated = false;
}

}  // namespace tarvex
