// The print component: construction, the bound grid, the printer's paper in both
// directions, fonts for print canvases and the print zoom.
#include <cmath>

#include "../cells/CellLook.h"
#include "../grid/CellPainter.h"
#include "../grid/GridSheetFile.h"
#include "../grid/RyxGrid.h"
#include "../platform/metafile/MetafileEn.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/user/GlobalMemory.h"
#include "../platform/vcl/Forms.h"
#include "MessageWindow.h"
#include "PaperCellDevice.h"
#include "RyxPrint.h"

namespace tarvex {

// The helper objects and bands are created before the printer is asked, and GetSettings comes last
// because it reads the device mode that SetPrinter has just set up.
TRyxPrint::TRyxPrint(TComponent* AOwner) : TGridPrintLink(AOwner) {
    StartMetafileUnit();
    // A record the program saves and loads itself is of the current version: every setting
    // comes back, DirectToPrinter with them.
    FVersion = CurrentGridFileVersion;
    // The window's messages come back to this object through the captured pointer, and the window
    // belongs to FHandle, so it does not outlive the component.
    FHandle = std::make_unique<TPrintMessageWindow>([this](UINT Msg) { WndProc(Msg); });
    FCellData = std::make_unique<TPrintCellData>();
    FTempCellData = std::make_unique<TPrintCellData>();
    FCellDataGet = std::make_unique<TPrintCellData>();
    FLook = std::make_unique<TCellLook>();
    FKeptLooks.resize(KeptLooks);
    FBackBmp = std::make_unique<TBitmap>();
    FBackGround = std::make_unique<TBitmap>();
    // Held as a plain pointer: the form is owned by this component, which frees it.
    FRichParent = new TForm(this);
    FRichParent->SetVisible(false);
    FPageMargins = std::make_unique<TPageMargins>();
    FTitle = std::make_unique<TTitleParams>();
    FTitle->GetFont()->SetStyle(TFontStyles{fsBold});
    FPageHeader = std::make_unique<TPageHeaderParams>();
    FPageFooter = std::make_unique<TFooterParams>();
    FSummary = std::make_unique<TFooterParams>();
    FFooter = std::make_unique<TFooterParams>();
    // The paper comes from the default printer, started from its driver's defaults; without
    // a printer the page stays 0 x 0 of paper 9.
    if (PrinterInstalled() && !Printer()->GetPrinting()) {
        Printer()->SetPrinterIndex(-1);
        HGLOBAL mode = nullptr;
        Printer()->GetPrinter(FDevice, FDriver, FPort, mode);
        Printer()->SetPrinter(FDevice, FDriver, FPort, nullptr);
        PrinterIndex = Printer()->GetPrinterIndex();
        GetSettings();
    }
}

// Unties the grid, so that it keeps no pointer to a component that is gone. A grid destroyed
// earlier has already been forgotten in Notification.
TRyxPrint::~TRyxPrint() {
    Destroying();
    if (FRyxGrid) {
        FRyxGrid->SetPrintControl(nullptr);
        FRyxGrid->RemoveFreeNotification(this);
    }
}

HWND TRyxPrint::GetWindowHandle() const { return FHandle ? FHandle->GetHandle() : nullptr; }

void TRyxPrint::SetRyxGrid(TCustomRyxGrid* Value) {
    // Setting the same grid again changes nothing and does not raise First.
    if (Value == FRyxGrid) return;
    if (FRyxGrid) {
        // The old grid may have been given another print control in the meantime; that link is
        // left alone.
        if (FRyxGrid->GetPrintControl() == this) FRyxGrid->SetPrintControl(nullptr);
        FRyxGrid->RemoveFreeNotification(this);
    }
    FRyxGrid = Value;
    if (FRyxGrid) {
        FRyxGrid->FreeNotification(this);
        FRyxGrid->SetPrintControl(this);
        // The component's zoom wins over the one the grid had, so the two agree from here on.
        FRyxGrid->SetPrintZoom(FPrintZoom);
    }
    First = true;
}

// Relies on the FreeNotification asked for in SetRyxGrid, without which FRyxGrid could dangle
// after the grid's destruction.
void TRyxPrint::Notification(TComponent* AComponent, TOperation Operation) {
    TGridPrintLink::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FRyxGrid) {
        // The grid is going: forget it without touching it again.
        FRyxGrid = nullptr;
        First = true;
    }
}

// --- Bands ------------------------------------------------------------------------------

void TRyxPrint::SetPageMargins(TPageMargins* Value) {
    // The settings are assigned into the component's own object, so Value stays the caller's.
    // First is raised after this as after each change to a band.
    FPageMargins->Assign(Value);
    First = true;
}
void TRyxPrint::SetTitle(TTitleParams* Value) {
    FTitle->Assign(Value);
    First = true;
}
void TRyxPrint::SetPageHeader(TPageHeaderParams* Value) {
    FPageHeader->Assign(Value);
    First = true;
}
void TRyxPrint::SetPageFooter(TFooterParams* Value) {
    FPageFooter->Assign(Value);
    First = true;
}
void TRyxPrint::SetFooter(TFooterParams* Value) {
    FFooter->Assign(Value);
    First = true;
}
void TRyxPrint::SetSummary(TFooterParams* Value) {
    FSummary->Assign(Value);
    First = true;
}

// --- Zoom -------------------------------------------------------------------------------

void TRyxPrint::SetPrintZoom(Integer Value) {
    // A zoom outside 10 to 1000 is ignored without an error and the old one stays; both limits are
    // allowed.
    if (Value < 10 || Value > 1000) return;
    FPrintZoom = Value;
    // The grid holds its own copy, and that is what ZoomValue and the font code read, so the two
    // have to change together.
    if (FRyxGrid) FRyxGrid->SetPrintZoom(Value);
}

// Never less than 1, so a small scale still gives a visible step: 0.3 gives 1 and 2.5 gives 3.
Integer TRyxPrint::Delta(double Scale) { return Scale <= 1.0 ? 1 : Integer(RoundHalfAway(Scale)); }

Int64 TRyxPrint::ZoomValue(Integer Value) const {
    const Integer zoom = FRyxGrid ? FRyxGrid->GetPrintZoom() : 100;
    // Multiplied in 64 bits so that large coordinates do not overflow. The division cuts towards
    // zero: 15 at 150 gives 22, and -15 gives -22.
    return zoom == 100 ? Value : Int64(Value) * zoom / 100;
}

// --- Printer settings and paper ---------------------------------------------------------

void TRyxPrint::GetSettings() {
    HGLOBAL mode = nullptr;
    Printer()->GetPrinter(FDevice, FDriver, FPort, mode);
    // Asked a second time when the first call brought no device mode.
    if (!mode) Printer()->GetPrinter(FDevice, FDriver, FPort, mode);
    auto* m = static_cast<DEVMODEW*>(GlobalLock(mode));
    // Unlocks on every way out, the early return and an exception included.
    struct TUnlock {
        HGLOBAL H;
        ~TUnlock() { GlobalUnlock(H); }
    } unlock{mode};
    if (!m) return;
    try {
        FpgSize = m->dmPaperSize;
        if (!PrinterInstalled()) {
            FpgWidth = 210;
            FpgHeight = 297;
        } else {
            HDC dc = Printer()->GetHandle();
            // Pixels over dots per inch give inches, and 25.4 turns them into millimetres: 4961
            // pixels at 600 dpi come to 210.
            FpgWidth = Integer(RoundHalfAway(GetDeviceCaps(dc, PHYSICALWIDTH) / double(GetDeviceCaps(dc, LOGPIXELSX)) * 25.4));
            FpgHeight =
                Integer(RoundHalfAway(GetDeviceCaps(dc, PHYSICALHEIGHT) / double(GetDeviceCaps(dc, LOGPIXELSY)) * 25.4));
            // The paper's own width and length, not the page turned: the size written back
            // for a user-defined paper must be the size read.
            if (m->dmOrientation != DMORIENT_PORTRAIT) std::swap(FpgWidth, FpgHeight);
        }
        FBin = m->dmDefaultSource;
        // Anything but portrait counts as landscape.
        FOrientation = m->dmOrientation == DMORIENT_PORTRAIT ? poPortrait : poLandscape;
    } catch (const Exception&) {
        // What was read stays; the device mode is let go either way.
    }
}

void TRyxPrint::SettingPrinter() {
    // The paper is not changed in the middle of a print job.
    if (Printer()->GetPrinting() || !PrinterInstalled()) return;
    const Integer code = FOrientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // Only a user-defined paper needs its width and height passed; every other one is known by its
    // code.
    if (FpgSize == DMPAPER_USER) SetPrinterCustomPaper(Word(FBin), code, FpgWidth, FpgHeight);
    else SetPrinterPaper(Word(FpgSize), Word(FBin), code);
}

void TRyxPrint::PrepareReport() {
    // Raised before the return below, so it takes effect even while a job is running.
    First = true;
    if (Printer()->GetPrinting()) return;
    const Integer code = FOrientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (FpgSize == DMPAPER_USER) SetPrinterCustomPaper(Word(FBin), code, FpgWidth, FpgHeight);
    else SetPrinterPaper(Word(FpgSize), Word(FBin), code);
}

// Selects the printer and, by passing no device mode, has it start from its driver's defaults. The
// paper, bin and orientation held here are not read anew; SettingPrinter and PrepareReport apply
// them to the new printer.
void TRyxPrint::SetPrinter(Integer Index) {
    Printer()->SetPrinterIndex(Index);
    HGLOBAL mode = nullptr;
    Printer()->GetPrinter(FDevice, FDriver, FPort, mode);
    Printer()->SetPrinter(FDevice, FDriver, FPort, nullptr);
    PrinterIndex = Printer()->GetPrinterIndex();
}

Integer TRyxPrint::GetPageScreenWidth() {
    // The stored paper and orientation must reach the printer first, since the width is read from
    // it. A width of 4800 at a scale of 6.25 gives 768.
    SettingPrinter();
    return Integer(RoundHalfAway(PrinterWidth() / ScalX(ConvertDC())));
}

Integer TRyxPrint::GetPageScreenHeight() {
    SettingPrinter();
    return Integer(RoundHalfAway(PrinterHeight() / ScalY(ConvertDC())));
}

// Scales lines down only in a direct print job and only above 4: 8 becomes 2, while exactly 4
// stays 4. TakeSizes uses it for both directions.
double TRyxPrint::Line_Scale(double Value) const { return FDirectToPrinter && Printing && Value > 4.0 ? Value / 4.0 : Value; }

}  // namespace tarvex
