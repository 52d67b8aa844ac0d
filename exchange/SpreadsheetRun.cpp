#include "SpreadsheetRun.h"

#include <exception>
#include <memory_resource>
#include <new>

#include "../cells/LargeMemory.h"
#include "../platform/gdi/Gdi.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/Paint.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/ProgressBar.h"

namespace tarvex {

namespace {

// A workbook's bulk (a million cells' rows, their texts) in large runs once its pieces are
// large: pages of huge size back them, and runs the last workbook gave back serve the next,
// so that an export or import faults in few fresh pages.
class TLargeRunMemory : public std::pmr::memory_resource {
    static constexpr size_t kRunFrom = 256 * 1024;
    void* do_allocate(size_t Bytes, size_t Align) override {
        return Bytes >= kRunFrom ? TakeLargeRun(Bytes) : ::operator new(Bytes, std::align_val_t(Align));
    }
    void do_deallocate(void* P, size_t Bytes, size_t Align) override {
        if (Bytes >= kRunFrom) GiveLargeRun(P, Bytes);
        else ::operator delete(P, std::align_val_t(Align));
    }
    bool do_is_equal(const std::pmr::memory_resource& Other) const noexcept override { return this == &Other; }
};

}  // namespace

bool TSpreadsheetRun::Begin(bool& Flag) {
    static TLargeRunMemory* const bulk = [] {
        auto* memory = new TLargeRunMemory;   // never destroyed: books may outlive any scope
        SetSheetBulkMemory(memory);
        return memory;
    }();
    (void)bulk;
    if (Flag) return false;
    Flag = true;
    FFlag = &Flag;
    FEnabled = FGrid->GetEnabled();
    FGrid->SetEnabled(false);
    return true;
}

void TSpreadsheetRun::Start(Integer Total) {
    FCursor = Screen()->GetCursor();
    Screen()->SetCursor(crAppStart);
    FTotal = Total;
    FStarted = true;
    if (FBar) {
        FBar->SetPosition(0);
        FBar->SetMin(0);
        FBar->SetMax(Total);
        FBarWasHidden = !FBar->GetVisible();
        if (FBarWasHidden) FBar->Show();
    }
}

void TSpreadsheetRun::Step() {
    if (FBar) FBar->StepBy(1);
    if (FGrid->OnImportExportProgress) FGrid->OnImportExportProgress(FGrid, FTotal, ++FCount);
    // Steps are cells, rows and columns: the queue is looked at every so many of them, often
    // enough for the screen to follow, seldom enough to cost little beside the cells.
    if (++FSinceMessages >= kStepsPerMessages) {
        FSinceMessages = 0;
        ProcessMessages();
    }
}

void TSpreadsheetRun::ProcessMessages() { Application()->ProcessMessages(); }

namespace {

WideString Lead(const WideString& What, const WideString& FileName, const WideString& Reason) {
    const WideString quoted = u"\"" + FileName + u"\"";
    if (Reason.find(quoted) != WideString::npos) return Reason;
    return Format(What, {quoted}) + u". " + Reason;
}

}  // namespace

WideString TSpreadsheetRun::FailureReason(const WideString& What, const WideString& FileName) {
    WideString reason;
    try {
        throw;
    } catch (const Exception& e) {
        reason = e.GetMessage();
    } catch (const std::exception& e) {
        reason = Utf8ToWide(e.what());
    } catch (...) {
        reason = u"An error of unknown kind";
    }
    return Lead(What, FileName, reason);
}

WideString TSpreadsheetRun::BusyReason(const WideString& What, const WideString& FileName) {
    return Lead(What, FileName, u"Another spreadsheet export or import of the grid is under way");
}

int TSpreadsheetRun::ScreenPPI(HWND Wnd) {
    HDC dc = GetDC(Wnd);
    const int ppi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(Wnd, dc);
    return ppi > 0 ? ppi : 96;
}

void TSpreadsheetRun::Finish() { Close(); }

void TSpreadsheetRun::Close() {
    if (FClosed) return;
    FClosed = true;
    if (FStarted) {
        Screen()->SetCursor(FCursor);
        if (FBar) {
            FBar->SetPosition(FBar->GetMax());
            if (FBarWasHidden) FBar->Hide();
        }
        if (FGrid->OnImportExportProgress) FGrid->OnImportExportProgress(FGrid, FTotal, FTotal);
    }
    if (FApp) {
        if (TSheetWorkbook* book = FApp->ActiveWorkBook()) {
            book->SetSaved(true);
            book->Close();
        }
        FApp->WorkBooks()->Close();
        FApp->Quit();
        FApp.reset();
    }
}

TSpreadsheetRun::~TSpreadsheetRun() {
    // A failure already leaves: an exception of the closing part ends the closing there.
    try {
        Close();
    } catch (...) {
    }
    FApp.reset();
    if (FFlag) {
        FGrid->SetEnabled(FEnabled);
        *FFlag = false;
    }
}

}  // namespace tarvex
