// The printer object.
#include "Printers.h"

#include <cstring>

#include "../rtl/Exceptions.h"
#include "../rtl/Format.h"
#include "../rtl/RtlConsts.h"
#include "../rtl/Strings.h"
#include "../user/GlobalMemory.h"
#include "Forms.h"
#include "PrintDialogs.h"

namespace tarvex {

namespace {

// The holder is allocated once and never deleted, so no printer object is destroyed during static
// teardown at exit; an object leaves the slot only through SetPrinterObject().
std::unique_ptr<TPrinter>& PrinterSlot() {
    static auto* p = new std::unique_ptr<TPrinter>();
    return *p;
}

// The error of a document call that failed on DC, with the folder and the system's reason
// when it could not write its file.
EPrinter DocumentError(HDC DC, const WideString& Otherwise) {
    const TDocumentError e = GetDocumentError(DC);
    if (e.Folder.empty()) return EPrinter(Otherwise);
    return EPrinter(Format(SPrintWriteError(), {u"\"" + Utf8ToWide(e.Folder) + u"\""}) + u". " +
                    Utf8ToWide(std::strerror(e.Error)));
}

// The block returned belongs to the caller. Null means that the printer has no default mode, which
// SetPrinter() turns into an EPrinter.
HGLOBAL DefaultModeHandle(const WideString& Device) {
    DEVMODEW m;
    if (!GetDefaultDevMode(Device, m)) return nullptr;
    return GlobalAllocCopy(&m, sizeof m);
}

}  // namespace

// --- Canvas -----------------------------------------------------------------------------

void TPrinterCanvas::CreateHandle() {
    HDC dc = FPrinter->GetHandle();
    SetHandle(dc);
    GetFont()->SetPixelsPerInch(GetDeviceCaps(dc, LOGPIXELSY));
}

// FreeDC() calls this before it deletes the DC, so the canvas never keeps a handle that is gone;
// CreateHandle() fetches a new one when the canvas next needs it.
void TPrinterCanvas::Forget() { SetHandle(nullptr); }

// --- Printer ----------------------------------------------------------------------------

TPrinter::TPrinter() : FPrinters(std::make_unique<TStringList>()), FCanvas(std::make_unique<TPrinterCanvas>(this)) {
    // The printers' own settings dialog is ours, unless a program put in another.
    if (!PrinterPropertiesPrompt()) PrinterPropertiesPrompt() = ExecutePrinterSettings;
    // No printer is chosen yet (FPrinterIndex is -1), so this only fills the list of names.
    Refresh();
}

TPrinter::~TPrinter() {
    // An open document has to be aborted while its DC still exists, hence before FreeDC().
    if (FPrinting && FDC) AbortDoc(FDC);
    FreeDC();
    if (FDeviceMode) GlobalFree(FDeviceMode);
}

TStrings* TPrinter::GetPrinters() { return FPrinters.get(); }

void TPrinter::Refresh() {
    FPrinters->Clear();
    for (const TPrinterInfo& p : GetPrinterList()) FPrinters->Add(p.Name);
    // The choice is found again by name, because its place may have moved: if the printer at index
    // 2 stays and the one at index 0 goes, the index becomes 1. If the name is gone, the index
    // becomes -1 and the DC and mode are dropped, so that the next use starts from the default
    // printer.
    if (FPrinterIndex >= 0) {
        FPrinterIndex = FPrinters->IndexOf(FDevice);
        if (FPrinterIndex < 0) {
            FreeDC();
            if (FDeviceMode) GlobalFree(FDeviceMode);
            FDeviceMode = nullptr;
        }
    }
}

void TPrinter::SetToDefaultPrinter() {
    const int ix = GetDefaultPrinterIndex();
    if (ix < 0 || ix >= FPrinters->GetCount()) throw EPrinter(SNoDefaultPrinter());
    SetPrinterIndex(ix);
}

int TPrinter::GetPrinterIndex() {
    // The count is tested first so that an empty list gives -1 here; SetToDefaultPrinter() would
    // raise instead.
    if (FPrinterIndex < 0 && FPrinters->GetCount() > 0) SetToDefaultPrinter();
    return FPrinterIndex;
}

void TPrinter::SetPrinterIndex(int Value) {
    CheckPrinting(false);
    // SetToDefaultPrinter() calls back into this method, but with an index it has checked to be 0
    // or more, so the recursion ends after one round.
    if (Value == -1) {
        SetToDefaultPrinter();
        return;
    }
    if (Value < 0 || Value >= FPrinters->GetCount()) throw EPrinter(SInvalidPrinter());
    TPrinterInfo info;
    if (!FindPrinter(FPrinters->Get(Value), info)) throw EPrinter(SInvalidPrinter());
    SetPrinter(info.Name, info.Driver, info.Port, nullptr);
}

void TPrinter::GetPrinter(WideString& Device, WideString& Driver, WideString& Port, HGLOBAL& DeviceMode) {
    if (FPrinterIndex < 0) SetToDefaultPrinter();
    Device = FDevice;
    Driver = FDriver;
    Port = FPort;
    DeviceMode = FDeviceMode;
}

void TPrinter::SetPrinter(const WideString& Device, const WideString& Driver, const WideString& Port,
                          HGLOBAL DeviceMode) {
    // Every check comes before the first change, so an exception leaves the previous printer in
    // place and a DeviceMode passed in still with the caller. After the checks the handle is the
    // printer's to free.
    CheckPrinting(false);
    const int ix = FPrinters->IndexOf(Device);
    TPrinterInfo info;
    if (ix < 0 || !FindPrinter(Device, info)) throw EPrinter(SInvalidPrinter());
    HGLOBAL mode = DeviceMode ? DeviceMode : DefaultModeHandle(Device);
    if (!mode || GlobalSize(mode) < sizeof(DEVMODEW)) throw EPrinter(SInvalidPrinter());
    FreeDC();
    // A caller may pass back the handle it got from GetPrinter(); freeing it here would destroy
    // the very block that is about to be kept.
    if (FDeviceMode && FDeviceMode != mode) GlobalFree(FDeviceMode);
    FDeviceMode = mode;
    FDevice = info.Name;
    FDriver = Driver.empty() ? info.Driver : Driver;
    FPort = Port.empty() ? info.Port : Port;
    FPrinterIndex = ix;
}

// Each successful lock needs an UnlockMode(). Choosing the default printer may raise, so callers
// get either an exception or the result of GlobalLock(), which they test for null.
DEVMODEW* TPrinter::LockMode() {
    if (FPrinterIndex < 0) SetToDefaultPrinter();
    return static_cast<DEVMODEW*>(GlobalLock(FDeviceMode));
}

void TPrinter::UnlockMode() { GlobalUnlock(FDeviceMode); }

HDC TPrinter::GetHandle() {
    if (FDC) return FDC;
    DEVMODEW* m = LockMode();
    FDC = CreateDCW(FDriver.c_str(), FDevice.c_str(), FPort.c_str(), m);
    UnlockMode();
    if (!FDC) throw EPrinter(SInvalidPrinter());
    return FDC;
}

void TPrinter::FreeDC() {
    if (!FDC) return;
    FCanvas->Forget();
    DeleteDC(FDC);
    FDC = nullptr;
}

TCanvas* TPrinter::GetCanvas() {
    // GetHandle() creates the DC if there is none yet, and the font is given the resolution on
    // each call, not just when the canvas takes up its handle.
    FCanvas->GetFont()->SetPixelsPerInch(GetDeviceCaps(GetHandle(), LOGPIXELSY));
    return FCanvas.get();
}

TPrinterOrientation TPrinter::GetOrientation() {
    DEVMODEW* m = LockMode();
    TPrinterOrientation o = m && m->dmOrientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
    UnlockMode();
    return o;
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
    CheckPrinting(false);
    DEVMODEW* m = LockMode();
    if (!m) return;
    m->dmOrientation = Value == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // The bit in dmFields marks dmOrientation as a member that is in use.
    m->dmFields |= DM_ORIENTATION;
    // An existing DC takes the new mode in place, so the canvas can keep its handle. Without a DC
    // there is nothing to do: GetHandle() passes the mode when it creates one.
    if (FDC) ResetDCW(FDC, m);
    UnlockMode();
}

int TPrinter::GetCopies() {
    DEVMODEW* m = LockMode();
    int c = m ? m->dmCopies : 1;
    UnlockMode();
    return c;
}

void TPrinter::SetCopies(int Value) {
    CheckPrinting(false);
    DEVMODEW* m = LockMode();
    if (!m) return;
    // The clamp also keeps the value within 16 bits: 0 is stored as 1, and 70000 as 999.
    m->dmCopies = int16_t(std::clamp(Value, 1, 999));
    m->dmFields |= DM_COPIES;
    UnlockMode();
}

int TPrinter::GetPageWidth() { return GetDeviceCaps(GetHandle(), HORZRES); }
int TPrinter::GetPageHeight() { return GetDeviceCaps(GetHandle(), VERTRES); }

void TPrinter::CheckPrinting(bool Value) {
    if (FPrinting != Value) throw EPrinter(Value ? SNotPrinting() : SPrinting());
}

void TPrinter::BeginDoc() {
    CheckPrinting(false);
    HDC dc = GetHandle();
    // The state is set before the document calls, because message handlers run by the abort
    // procedure may call Abort(), which raises unless FPrinting is already true.
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
    // Between pages the application answers its messages; a Cancel there aborts the job.
    SetAbortProc(dc, [this](HDC, int) {
        Application()->ProcessMessages();
        return BOOL(!FAborted);
    });
    // The file name is taken before the start is tried, so it is used up even when the start
    // fails. The local string must outlive StartDocW(), since di only points into it.
    const WideString output = std::move(FOutputFile);
    FOutputFile.clear();
    DOCINFOW di{int(sizeof(DOCINFOW)), FTitle.c_str(), output.empty() ? nullptr : output.c_str(), nullptr, 0};
    const bool started = StartDocW(dc, &di) > 0;
    if (!started || StartPage(dc) <= 0) {
        // Only a document that did start has to be aborted; it may be the first page that failed.
        // The state is then reset before the exception, so BeginDoc() can be tried again.
        if (started) AbortDoc(dc);
        FPrinting = false;
        FPageNumber = 0;
        throw DocumentError(dc, SPrintFailed());
    }
    FCanvas->Refresh();
}

void TPrinter::NewPage() {
    CheckPrinting(true);
    ::tarvex::EndPage(FDC);
    if (!FPrinting) return;  // aborted while the messages ran
    StartPage(FDC);
    ++FPageNumber;
    FCanvas->Refresh();
}

void TPrinter::EndDoc() {
    CheckPrinting(true);
    ::tarvex::EndPage(FDC);
    // The order of the tests matters. FPrinting is false if a handler aborted the job during
    // EndPage, and FAborted is true if Abort() called this method; in both cases there is no
    // document left to finish and no error to report.
    const bool written = !FPrinting || FAborted || ::tarvex::EndDoc(FDC) > 0;
    FPrinting = false;
    FAborted = false;
    FPageNumber = 0;
    if (!written) throw DocumentError(FDC, SPrintNotFinished());
}

void TPrinter::Abort() {
    CheckPrinting(true);
    AbortDoc(FDC);
    // Must be set before EndDoc(), which reads it to skip the closing call and then resets the
    // state.
    FAborted = true;
    EndDoc();
}

TPrinter* Printer() {
    auto& p = PrinterSlot();
    if (!p) p = std::make_unique<TPrinter>();
    return p.get();
}

// The slot takes ownership of Value and deletes the old object, so pointers kept from earlier
// Printer() calls must not be used afterwards.
void SetPrinterObject(TPrinter* Value) { PrinterSlot().reset(Value); }

}  // namespace tarvex
