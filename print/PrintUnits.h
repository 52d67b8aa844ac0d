// The print unit's routines: its rounding, conversions between screen pixels, millimetres,
// inches and printer dots, the printer's paper in its device mode, page lists, and the
// text helpers printing shares with cell painting.
#pragma once

#include "../cells/Rounding.h"
#include "../grid/TextOutput.h"
#include "../platform/gdi/Gdi.h"
#include "../platform/rtl/Currency.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

class TCanvas;
class TFont;
class TStrings;

// The print unit rounds as the formulas' ROUND does (RoundHalfAway of cells/Rounding.h):
// half away from zero, decided on X first rounded to four decimals (half to even).

// The screen's conversions (PixelToXmm, XmmToPixel and the rest) are the grid's, in
// grid/RyxGrid.h.

// The printer ("no printer": the printer list is empty, and 96 dpi, A4, offsets 0 stand in).
bool PrinterInstalled();
Integer HPointsPerInch(HDC DC);
Integer VPointsPerInch(HDC DC);
double ScalX(HDC DC);                  // printer dots per screen pixel, across
double ScalY(HDC DC);
HDC ConvertDC();                       // the printer's DC; null without a printer
Integer PrinterWidth();                // PHYSICALWIDTH; 793 without a printer
Integer PrinterHeight();               // PHYSICALHEIGHT; 1122 without a printer
Integer PrinterOffsetX();
Integer PrinterOffsetY();
Integer PrinterXPixelsPer100mm();      // 378 without a printer
Integer PrinterYPixelsPer100mm();
Integer PrinterXmmToPixel(double Mm);  // the dots per 100 mm are rounded first
Integer PrinterYmmToPixel(double Mm);

// The device mode's paper: the code (9 at first) and the size in tenths of a millimetre;
// (2100, 2970) without a printer, (0, 0) when the device mode cannot be had.
Integer GetPrinterPaperSize(TPoint& Size);
TPoint GetPhicalPaperMM();
// Write a standard or a user-defined paper into the printer's device mode and reset its
// DC; Bin $FFFF and Orientation -1 leave those alone. Nothing without a printer. A custom
// size is held in tenths of a millimetre up to 3276.7 mm; a longer one is clamped to that.
void SetPrinterPaper(Word PaperSize, Word Bin, Integer Orientation);
void SetPrinterCustomPaper(Word Bin, Integer Orientation, double Width, double Height);

// Appends the pages of a list such as "1,3,5-12" (spaces ignored, "7-" to the last page) to
// List as decimal texts, in the order written and within 1..PageCount; a range beyond the
// count gives what lies within it. EConvertError for a piece that is not a number.
void ParsePageNumbers(const WideString& Text, TStrings* List, Integer PageCount);

Currency StrToCurrDefault(const AnsiString& Text, Currency Default);
// A new GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": the title of an untitled job.
WideString NewGuidString();

// A grid print coordinate (region origin already taken off) on the device: scaled, rounded
// half away from zero, offset.
inline Integer PrintMap(Integer V, Integer Dst, double Scale) { return Integer(RoundHalfAway(V * Scale)) + Dst; }
inline TRect PrintMapRect(const TRect& R, Integer DstX, Integer DstY, double ScaleX, double ScaleY) {
    return TRect{PrintMap(R.Left, DstX, ScaleX), PrintMap(R.Top, DstY, ScaleY), PrintMap(R.Right, DstX, ScaleX),
                 PrintMap(R.Bottom, DstY, ScaleY)};
}

// A new font like Font at Zoom percent of its height; the caller owns it.
HFONT CreateZoomFont(TCanvas* Canvas, TFont* Font, Integer Zoom);

// The text helpers of cell painting, with the print unit's rounding where they round.
void PrintTextRect(TCanvas* Canvas, const TRect& R, Integer X, Integer Y, const WideString& Text);
HFONT CreatePrintAngleFont(TFont* Font, Integer Angle);
void CalcPrintRotatedExtent(Integer& Width, Integer& Height, Integer Angle, Integer& DX, Integer& DY);
void GetPrintRotatedExtent(Integer Width, Integer Height, Integer Angle, Integer& DX, Integer& DY);

}  // namespace tarvex
