// Our own paper dialogs: the printer settings dialog that DocumentProperties shows (paper,
// source, orientation) and the page-setup dialog (printer, paper, source, orientation and
// margins). Both are one form; the printer object installs the first on its creation.
#pragma once

#include "../gdi/Printers.h"
#include "../user/UserTypes.h"
#include "Edit.h"
#include "Forms.h"
#include "StdCtrls.h"

namespace tarvex {

// The names block of a printer: offsets, in characters from the block's start, of the
// driver, device and port texts that follow it.
struct DEVNAMES {
    uint16_t wDriverOffset;
    uint16_t wDeviceOffset;
    uint16_t wOutputOffset;
    uint16_t wDefault;
};

constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;

struct PAGESETUPDLGW {
    DWORD lStructSize = sizeof(PAGESETUPDLGW);
    HWND hwndOwner = nullptr;
    HGLOBAL hDevMode = nullptr;   // in: the printer to start from; out: a new block, the caller's
    HGLOBAL hDevNames = nullptr;  // in: ignored; out: a new block, the caller's
    DWORD Flags = 0;
    TPoint ptPaperSize{};         // out: the paper's size in the margins' unit
    TRect rtMinMargin{};
    TRect rtMargin{};             // in (PSD_MARGINS) and out; left, top, right, bottom
};

// The form of both dialogs; without Margins it has neither the printer list nor the margins.
class TPaperForm : public TForm {
public:
    TPaperForm(TComponent* AOwner, const WideString& Device, const DEVMODEW& Mode, const TRect* Margins);
    // The choices, as a device mode of the chosen printer and margins in hundredths of mm.
    WideString GetDevice() const;
    DEVMODEW GetMode() const;
    TRect GetMargins() const;

    TComboBox *cbPrinter = nullptr, *cbPaper = nullptr, *cbSource = nullptr;
    TRadioButton *rbPortrait = nullptr, *rbLandscape = nullptr;
    TEdit *edtLeft = nullptr, *edtTop = nullptr, *edtRight = nullptr, *edtBottom = nullptr;
    TButton *btnOK = nullptr, *btnCancel = nullptr;

private:
    WideString FDevice;
    DEVMODEW FMode;
    TRect FMargins{};
};

// The page-setup dialog. True when the user confirmed: hDevMode and hDevNames are then new
// blocks of the chosen printer. False when cancelled or without printers; Data stays as it was.
BOOL PageSetupDlgW(PAGESETUPDLGW* Data);

// The printer settings dialog for Device: edits Mode's paper, source and orientation.
bool ExecutePrinterSettings(HWND Owner, const WideString& Device, DEVMODEW& Mode);

// The texts of a DEVNAMES block.
void ReadDevNames(HGLOBAL Names, WideString& Driver, WideString& Device, WideString& Port);

}  // namespace tarvex
