// The print unit's routines.
#include "PrintUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "../grid/RotatedText.h"
#include "../grid/TextOutput.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Files.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/StringList.h"
#include "../platform/user/GlobalMemory.h"
#include "../platform/user/Paint.h"
#include "../platform/vcl/Printers.h"

namespace tarvex {

namespace {

Integer ScreenCaps(int Index) {
    HDC dc = GetDC(nullptr);
    const Integer v = GetDeviceCaps(dc, Index);
    ReleaseDC(nullptr, dc);
    // The fallback also keeps ScalX and ScalY from dividing by zero.
    return v > 0 ? v : 96;
}

Integer RoundAway(double V) { return Integer(RoundHalfAway(V)); }

// The printer's device mode, locked while Body runs; nothing without a printer or mode.
template <class F> bool WithDeviceMode(F Body) {
    if (!PrinterInstalled()) return false;
    WideString device, driver, port;
    HGLOBAL mode = nullptr;
    Printer()->GetPrinter(device, driver, port, mode);
    // A printer without a device mode is treated like no printer: Body does not run and the result
    // is false.
    if (!mode) return false;
    auto* m = static_cast<DEVMODEW*>(GlobalLock(mode));
    if (!m) return false;
    // Unlocks on every way out, including an exception from Body.
    struct TUnlock {
        HGLOBAL H;
        ~TUnlock() { GlobalUnlock(H); }
    } unlock{mode};
    // Body works on the printer's own memory, so its changes take hold without being handed back.
    Body(*m);
    return true;
}

// A paper length in the device mode's tenths of a millimetre: its 16-bit field holds at most
// 3276.7 mm, which is also the largest paper a printer takes; longer is clamped to it, and
// what is no length (negative, not a number) to 0, which the printer reads as no size.
int16_t PaperTenths(double Mm) {
    // 210 mm gives 2100; 5000 mm gives 50000 and is cut to 32767. The limit is applied while the
    // value is still a double, since converting one out of range to int16_t is undefined. A value
    // that is not a number fails t > 0 and gives 0.
    const double t = RoundHalfAway(Mm * 10);
    return int16_t(t > 0 ? std::min(t, 32767.0) : 0);
}

void ApplyBinAndOrientation(DEVMODEW& M, Word Bin, Integer Orientation) {
    if (Bin != 0xFFFF) {
        M.dmDefaultSource = int16_t(Bin);
        // The driver honours a member only when its bit in dmFields is set, so value and bit go
        // together.
        M.dmFields |= DM_DEFAULTSOURCE;
    }
    if (Orientation != -1) {
        M.dmOrientation = int16_t(Orientation);
        M.dmFields |= DM_ORIENTATION;
    }
}

}  // namespace

// --- Printer ----------------------------------------------------------------------------

bool PrinterInstalled() { return Printer()->GetPrinters()->GetCount() > 0; }

// Without a printer DC is not looked at, so the null from ConvertDC may be passed.
Integer HPointsPerInch(HDC DC) { return PrinterInstalled() ? GetDeviceCaps(DC, LOGPIXELSX) : 96; }
Integer VPointsPerInch(HDC DC) { return PrinterInstalled() ? GetDeviceCaps(DC, LOGPIXELSY) : 96; }
// A 600 dpi printer and a 96 dpi screen give 600 / 96 = 6.25.
double ScalX(HDC DC) { return HPointsPerInch(DC) / double(ScreenCaps(LOGPIXELSX)); }
double ScalY(HDC DC) { return VPointsPerInch(DC) / double(ScreenCaps(LOGPIXELSY)); }
HDC ConvertDC() { return PrinterInstalled() ? Printer()->GetHandle() : nullptr; }

Integer PrinterWidth() { return PrinterInstalled() ? GetDeviceCaps(ConvertDC(), PHYSICALWIDTH) : 793; }
Integer PrinterHeight() { return PrinterInstalled() ? GetDeviceCaps(ConvertDC(), PHYSICALHEIGHT) : 1122; }
Integer PrinterOffsetX() { return PrinterInstalled() ? GetDeviceCaps(ConvertDC(), PHYSICALOFFSETX) : 0; }
Integer PrinterOffsetY() { return PrinterInstalled() ? GetDeviceCaps(ConvertDC(), PHYSICALOFFSETY) : 0; }

Integer PrinterXPixelsPer100mm() {
    // 378 is what the formula gives for 96 dpi: 96 * 100 / 25.4 = 377.95. At 600 dpi it gives
    // 2362.
    return PrinterInstalled() ? Integer(RoundHalfAway(HPointsPerInch(ConvertDC()) * 100 / 25.4)) : 378;
}
Integer PrinterYPixelsPer100mm() {
    return PrinterInstalled() ? Integer(RoundHalfAway(VPointsPerInch(ConvertDC()) * 100 / 25.4)) : 378;
}
// Rounding the factor first shows on long distances: at 600 dpi 1000 mm becomes 23620 dots, where
// the exact factor would give 23622.
Integer PrinterXmmToPixel(double Mm) { return Integer(RoundHalfAway(PrinterXPixelsPer100mm() * Mm / 100)); }
Integer PrinterYmmToPixel(double Mm) { return Integer(RoundHalfAway(PrinterYPixelsPer100mm() * Mm / 100)); }

Integer GetPrinterPaperSize(TPoint& Size) {
    Integer code = 9;
    if (!PrinterInstalled()) {
        Size = {2100, 2970};
        return code;
    }
    // Stays (0, 0) if the device mode cannot be had, while the code stays 9, so only the size
    // tells that case apart.
    Size = {0, 0};
    WithDeviceMode([&](DEVMODEW& M) {
        code = M.dmPaperSize;
        Size = {M.dmPaperWidth, M.dmPaperLength};
    });
    return code;
}

TPoint GetPhicalPaperMM() {
    TPoint s;
    GetPrinterPaperSize(s);
    // Integer division drops the tenths: 2159 becomes 215 mm.
    return {s.X / 10, s.Y / 10};
}

void SetPrinterPaper(Word PaperSize, Word Bin, Integer Orientation) {
    WithDeviceMode([&](DEVMODEW& M) {
        M.dmPaperSize = int16_t(PaperSize);
        // An explicit length or width would override the paper code, so bits left from an earlier
        // custom paper are cleared.
        M.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
        ApplyBinAndOrientation(M, Bin, Orientation);
        M.dmFields |= DM_PAPERSIZE;
        // The printer's DC keeps its old paper until it is reset with the changed mode.
        ResetDCW(Printer()->GetHandle(), &M);
    });
}

void SetPrinterCustomPaper(Word Bin, Integer Orientation, double Width, double Height) {
    WithDeviceMode([&](DEVMODEW& M) {
        M.dmPaperSize = DMPAPER_USER;
        M.dmPaperLength = PaperTenths(Height);
        M.dmPaperWidth = PaperTenths(Width);
        ApplyBinAndOrientation(M, Bin, Orientation);
        // All three bits are needed: the user-defined code says nothing without its two lengths.
        M.dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
        ResetDCW(Printer()->GetHandle(), &M);
    });
}

// --- Page lists -------------------------------------------------------------------------

void ParsePageNumbers(const WideString& Text, TStrings* List, Integer PageCount) {
    WideString s;
    for (WideChar c : Text)
        if (c != u' ') s.push_back(c);
    if (s.empty() || !List) return;
    // An open end is completed only at the end of the text: "7-" with 12 pages becomes "7-12".
    if (s.back() == u'-') s += IntToStr(PageCount);
    // The closing comma lets the loop finish the last piece like all the others.
    s.push_back(u',');
    size_t start = 0;
    Integer from = 1;
    bool inRange = false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'-') {
            inRange = true;
            // An empty piece, as in "-5" or "1,,3", is no number and raises the conversion error;
            // pages added before it stay in List.
            from = StrToInt(std::u16string_view(s).substr(start, i - start));
            start = i + 1;
        } else if (s[i] == u',') {
            const Integer to = StrToInt(std::u16string_view(s).substr(start, i - start));
            start = i + 1;
            // Only pages the report has: a range far beyond it adds nothing.
            if (!inRange) {
                if (to >= 1 && to <= PageCount) List->Add(IntToStr(to));
            } else {
                // With 8 pages "5-12" adds 5 to 8 and "0-3" adds 1 to 3; a reversed range such as
                // "8-5" adds nothing. Pages named twice are added twice.
                for (Integer p = std::max(from, 1); p <= std::min(to, PageCount); ++p) List->Add(IntToStr(p));
            }
            // Cleared after each piece, or a single page following a range would be read as a
            // range too.
            inRange = false;
        }
    }
}

// --- Text -------------------------------------------------------------------------------

Currency StrToCurrDefault(const AnsiString& Text, Currency Default) { return StrToCurrDef(Text, Default); }

WideString NewGuidString() {
    TGUID g;
    CreateGUID(g);
    return GUIDToString(g);
}

void PrintTextRect(TCanvas* Canvas, const TRect& R, Integer X, Integer Y, const WideString& Text) {
    CanvasTextRect(Canvas, R, X, Y, Text);
}

HFONT CreatePrintAngleFont(TFont* Font, Integer Angle) { return CreateAngleFont(Font, Angle); }

void CalcPrintRotatedExtent(Integer& Width, Integer& Height, Integer Angle, Integer& DX, Integer& DY) {
    // RoundAway is handed in so that the shared calculation rounds as the rest of printing does.
    // Width and Height are references here and may come back changed.
    CalcRotatedExtent(Width, Height, Angle, DX, DY, RoundAway);
}

void GetPrintRotatedExtent(Integer Width, Integer Height, Integer Angle, Integer& DX, Integer& DY) {
    // Width and Height are this function's own copies, so the caller gets back only DX and DY.
    CalcPrintRotatedExtent(Width, Height, Angle, DX, DY);
}

}  // namespace tarvex
