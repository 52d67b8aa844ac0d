// The page-setup dialog for a print component.
#include "PageSetup.h"

#include "../platform/rtl/RtlMath.h"
#include "../platform/user/GlobalMemory.h"
#include "../platform/vcl/PrintDialogs.h"
#include "RyxPrint.h"

namespace tarvex {

namespace {

// A margin of 1250 hundredths gives 12.5 and becomes 12, while 1350 gives 13.5 and becomes 14.
Integer HundredthsToMm(int Value) { return Integer(Round(Value / 100.0)); }

}  // namespace

bool ExecutePageSetup(HWND Owner, const TRyxPrint* Print, TPageSetupChoice& Choice) {
    WideString device, driver, port;
    HGLOBAL mode = nullptr;
    Printer()->GetPrinter(device, driver, port, mode);
    PAGESETUPDLGW psd;
    psd.hwndOwner = Owner;
    psd.hDevMode = mode;
    // PSD_MARGINS makes the dialog start from rtMargin instead of its default margins, and the
    // unit flag is why a margin of 25 mm goes in as 2500.
    psd.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
    const TPageMargins* m = Print->GetPageMargins();
    psd.rtMargin = Rect(m->GetLeft() * 100, m->GetTop() * 100, m->GetRight() * 100, m->GetBottom() * 100);
    if (!PageSetupDlgW(&psd)) return false;
    ReadDevNames(psd.hDevNames, Choice.Driver, Choice.Device, Choice.Port);
    GlobalFree(psd.hDevNames);
    // The pointer holds only until GlobalUnlock, so the fields are copied out before the handle
    // goes to SetPrinter.
    const auto* chosen = static_cast<const DEVMODEW*>(GlobalLock(psd.hDevMode));
    if (!chosen) {
        GlobalFree(psd.hDevMode);
        return false;
    }
    Choice.Orientation = chosen->dmOrientation == DMORIENT_PORTRAIT ? poPortrait : poLandscape;
    Choice.PageSize = chosen->dmPaperSize;
    // The device mode gives paper sizes in tenths of a millimetre and the division drops the
    // remainder: a width of 2159 becomes 215.
    Choice.PageWidth = chosen->dmPaperWidth / 10;
    Choice.PageHeight = chosen->dmPaperLength / 10;
    Choice.Bin = chosen->dmDefaultSource;
    GlobalUnlock(psd.hDevMode);
    Choice.Left = HundredthsToMm(psd.rtMargin.Left);
    Choice.Top = HundredthsToMm(psd.rtMargin.Top);
    Choice.Right = HundredthsToMm(psd.rtMargin.Right);
    Choice.Bottom = HundredthsToMm(psd.rtMargin.Bottom);
    // The printer takes the device mode over.
    Printer()->SetPrinter(Choice.Device, Choice.Driver, Choice.Port, psd.hDevMode);
    return true;
}

// Device, Driver and Port are left out here, since ExecutePageSetup has already given them to the
// application's printer.
void TPageSetupChoice::ApplyTo(TRyxPrint* Print) const {
    TPageMargins* pm = Print->GetPageMargins();
    pm->SetLeft(Left);
    pm->SetTop(Top);
    pm->SetRight(Right);
    pm->SetBottom(Bottom);
    Print->SetOrientation(Orientation);
    Print->SetPageSize(PageSize);
    Print->SetPageWidth(PageWidth);
    Print->SetPageHeight(PageHeight);
    Print->SetBin(Bin);
}

}  // namespace tarvex
