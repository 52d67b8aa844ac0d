// The print job: paper and title for the printer, one document with the selected pages,
// copies and collation, inside the progress window or directly, and the preview.
#include <algorithm>
#include <vector>

#include "../grid/RyxGrid.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/StringList.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/User.h"
#include "MessageWindow.h"
#include "PaperCellDevice.h"
#include "PrnProgressForm.h"
#include "RyxPreview.h"
#include "RyxPrint.h"

namespace tarvex {

namespace {

struct TScaleReset {
    TRyxPrint* P;
    ~TScaleReset() { P->ScaleX = P->ScaleY = 1.0; }
};

}  // namespace

// The pages a page list and the odd/even filter let through, 1 .. Count.
std::vector<bool> SelectedPages(const WideString& PageNumbers, TPrintPages Filter, Integer Count) {
    std::vector<bool> take(size_t(std::max(Count, 0)) + 1, false);
    const bool listed = !Trim(PageNumbers).empty();
    if (listed) {
        TStringList list;
        ParsePageNumbers(PageNumbers, &list, Count);
        for (Integer i = 0; i < list.GetCount(); ++i) take[size_t(StrToInt(list.Get(i)))] = true;
    } else {
        std::fill(take.begin() + 1, take.end(), true);
    }
    for (Integer p = 1; p <= Count; ++p) {
        const bool keep = Filter == pgAll || (Filter == pgOdd && p % 2 == 1) || (Filter == pgEven && p % 2 == 0);
        if (!keep) take[size_t(p)] = false;
    }
    return take;
}

void TRyxPrint::PrintReport() { InternalPrintReport(); }

void TRyxPrint::AsyncPrintReport() { PostMessage(GetWindowHandle(), WM_PRINTREPORT, 0, 0); }

void TRyxPrint::ShowReport() { InternalShowReport(); }

void TRyxPrint::WndProc(UINT Msg) {
    // A request that arrives while a job runs waits for it.
    if (PrintJobRunning()) {
        DeferPrintMessage(GetWindowHandle(), Msg);
        return;
    }
    if (Msg == WM_PRINTREPORT) InternalPrintReport();
    else if (Msg == WM_SHOWREPORT) InternalShowReport();
}

void TRyxPrint::InternalPrintReport() {
    // The printer is not touched while another document is open on it.
    if (Printer()->GetPrinting()) throw EPrinter(SPrinting());
    if (FRyxGrid) FRyxGrid->SetPrintZoom(FPrintZoom);
    First = true;
    if (FCopies < 1) FCopies = 1;
    // A page list that is no list stops the job before it begins.
    {
        TStringList check;
        ParsePageNumbers(FPageNumbers, &check, 0);
    }
    const Integer code = FOrientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (FpgSize == DMPAPER_USER) SetPrinterCustomPaper(Word(FBin), code, FpgWidth, FpgHeight);
    else SetPrinterPaper(Word(FpgSize), Word(FBin), code);
    Printer()->SetTitle(FDocumentName.empty() ? NewGuidString() : FDocumentName);
    Terminated = false;
    TPrintJobGuard job;
    Printer()->BeginDoc();
    if (FShowProgress) {
        // The pages go out from inside the window's modal loop, so Cancel is heard.
        TfrmPrnProgress* progress = NeedPrnProgressForm(this);
        progress->OnBeforeModal = [this](TObject* Sender) { BeforeModal(Sender); };
        Printing = true;
        const Integer count = GetPageCount();
        progress->Show_Modal(this, nullptr, count);
    } else {
        // Paginated first, as under the window: a grid that cannot be paginated stops the job
        // with its reason, never as a document dropped without a word.
        GetPageCount();
        const bool ok = InternalPrint(false);
        if (!ok || Terminated) Printer()->Abort();
        else Printer()->EndDoc();
    }
    Terminated = false;
}

void TRyxPrint::BeforeModal(TObject*) {
    // The window closes however the document ends, also when it cannot be written.
    TOnExit close([this] {
        TfrmPrnProgress* progress = PrnProgressForm();
        if (progress && progress->GetOwner() == this) progress->SetModalResult(Terminated ? mrCancel : mrOk);
    });
    const bool ok = InternalPrint(false);
    if (Printer()->GetPrinting()) {
        if (!ok || Terminated) Printer()->Abort();
        else Printer()->EndDoc();
    }
}

// The component keeps no progress window of its own: the shared one closes itself.
void TRyxPrint::TerminateShow() {}

bool TRyxPrint::InternalPrint(bool Repaginate) {
    First = Repaginate;
    Printing = true;
    bool result = true;
    try {
        const Integer count = GetPageCount();
        if (FCopies < 1) FCopies = 1;
        const std::vector<bool> take = SelectedPages(FPageNumbers, FPrintPages, count);
        bool firstPage = true;
        auto print = [&](Integer Page) {
            if (!take[size_t(Page)]) return;
            PrintPage(Page, !firstPage);
            firstPage = false;
        };
        auto advance = [] {
            if (TfrmPrnProgress* progress = PrnProgressForm()) progress->SetPosition(progress->GetProgress() + 1);
        };
        if (FCollate) {
            for (Integer copy = 1; copy <= FCopies && !Terminated; ++copy)
                for (Integer page = 1; page <= count && !Terminated; ++page) {
                    advance();
                    print(page);
                }
        } else {
            for (Integer page = 1; page <= count && !Terminated; ++page) {
                advance();
                for (Integer copy = 1; copy <= FCopies && !Terminated; ++copy) print(page);
            }
        }
    } catch (const std::exception&) {
        result = false;
    }
    Printing = false;
    if (FPaperDevice) FPaperDevice->ForgetFonts();
    if (OnPrintFinish) OnPrintFinish(this);
    if (OnPrintReport) OnPrintReport(this);
    return result;
}

void TRyxPrint::PrintPage(Integer PageNo, bool NewPage) {
    if (PageNo < 1 || PageNo > GetPageCount()) return;
    HDC dc = ConvertDC();
    ScaleX = ScalX(dc);
    ScaleY = ScalY(dc);
    TScaleReset reset{this};
    const Integer ox = PrinterOffsetX(), oy = PrinterOffsetY();
    // The margins measured from the paper's edge; the DC counts from the printable corner.
    TRect r{std::max(PrinterXmmToPixel(FPageMargins->GetLeft()), ox),
            std::max(PrinterYmmToPixel(FPageMargins->GetTop()), oy),
            PrinterWidth() - std::max(PrinterXmmToPixel(FPageMargins->GetRight()), ox),
            PrinterHeight() - std::max(PrinterYmmToPixel(FPageMargins->GetBottom()), oy)};
    r = {r.Left - ox, r.Top - oy, r.Right - ox, r.Bottom - oy};
    if (NewPage) Printer()->NewPage();
    DrawPage(PageNo, Printer()->GetCanvas(), r);
}

void TRyxPrint::InternalShowReport() {
    if (FRyxGrid) FRyxGrid->SetPrintZoom(FPrintZoom);
    auto* preview = new TfrmRyxPreview(this);
    preview->btnPrint->SetEnabled(!FDisablePrint);
    Terminated = false;
    First = true;
    Printing = false;
    ScaleX = ScaleY = 1.0;
    preview->SetReport(this);
    if (!FModalPreview) {
        preview->Show();
        return;
    }
    preview->ShowModal();
    Terminated = false;
}

}  // namespace tarvex
