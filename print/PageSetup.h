// The page-setup dialog run for a print component, shared by the preview and the Cell
// Designer: the component's margins go in, the printer chosen becomes the application's,
// and the margins, orientation, paper and bin chosen come back, ready to be written into
// one print component or several.
#pragma once

#include "../platform/user/UserTypes.h"
#include "../platform/vcl/Printers.h"

namespace tarvex {

class TRyxPrint;

struct TPageSetupChoice {
    WideString Device, Driver, Port;                 // the printer chosen
    Integer Left = 0, Top = 0, Right = 0, Bottom = 0;  // margins, whole millimetres
    TPrinterOrientation Orientation = poPortrait;
    Integer PageSize = 0;                            // the paper's code (256: a size of one's own)
    Integer PageWidth = 0, PageHeight = 0;           // millimetres
    SmallInt Bin = 0;

    // Writes the margins, orientation, paper and bin into Print; its pages are laid out
    // anew at the next count.
    void ApplyTo(TRyxPrint* Print) const;
};

// Runs the dialog over Owner from Print's margins (the dialog works in hundredths of a
// millimetre; they come back rounded to whole millimetres, halves to even). On OK the
// application's printer is switched to the chosen one and Choice filled; false when the
// dialog was cancelled or no printer is installed, with nothing changed.
bool ExecutePageSetup(HWND Owner, const TRyxPrint* Print, TPageSetupChoice& Choice);

}  // namespace tarvex
