// Printers: the paper table, device modes, the list of printers (built-in PDF and
// PostScript devices, and the system's print queues when the spooler is there), printer
// device contexts with their documents and pages, and the spooler calls that describe a
// printer (DeviceCapabilities, DocumentProperties).
//
// A printer prints at 600 dots per inch. A document is written to a temporary file beside
// its destination and takes its name only when it ends, so an aborted job leaves nothing.
// The destination is the output file the document names, which the finished document
// replaces, else "<title>.pdf" in the printer's folder (the print folder when the document
// starts), numbered when that exists already; a queue printer hands the finished file to
// the spooler.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Gdi.h"

namespace tarvex {

struct HWND__;

/// \cond INTERNAL
// The device modes, papers, device contexts and spooler calls that the printer object and
// the print component are built on.

// --- Device modes -----------------------------------------------------------------------
constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;

struct DEVMODEW {
    WCHAR dmDeviceName[CCHDEVICENAME];
    uint16_t dmSpecVersion;
    uint16_t dmDriverVersion;
    uint16_t dmSize;
    uint16_t dmDriverExtra;
    DWORD dmFields;
    int16_t dmOrientation;
    int16_t dmPaperSize;
    int16_t dmPaperLength;  // tenths of a millimetre
    int16_t dmPaperWidth;
    int16_t dmScale;
    int16_t dmCopies;
    int16_t dmDefaultSource;
    int16_t dmPrintQuality;
    int16_t dmColor;
    int16_t dmDuplex;
    int16_t dmYResolution;
    int16_t dmTTOption;
    int16_t dmCollate;
    WCHAR dmFormName[CCHFORMNAME];
    uint16_t dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};
static_assert(sizeof(DEVMODEW) == 220);

enum : DWORD {
    DM_ORIENTATION = 0x1, DM_PAPERSIZE = 0x2, DM_PAPERLENGTH = 0x4, DM_PAPERWIDTH = 0x8,
    DM_SCALE = 0x10, DM_COPIES = 0x100, DM_DEFAULTSOURCE = 0x200, DM_PRINTQUALITY = 0x400,
    DM_COLOR = 0x800, DM_DUPLEX = 0x1000, DM_YRESOLUTION = 0x2000, DM_COLLATE = 0x8000,
    DM_FORMNAME = 0x10000
};
enum : int16_t { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };
enum : int16_t {
    DMPAPER_LETTER = 1, DMPAPER_LEGAL = 5, DMPAPER_A3 = 8, DMPAPER_A4 = 9, DMPAPER_A5 = 11,
    DMPAPER_B5 = 13, DMPAPER_USER = 256
};
enum : int16_t { DMBIN_ONLYONE = 1, DMBIN_UPPER = 1, DMBIN_LOWER = 2, DMBIN_MANUAL = 4, DMBIN_AUTO = 7 };
enum : int16_t { DMCOLOR_MONOCHROME = 1, DMCOLOR_COLOR = 2 };

// The papers every printer offers, in tenths of a millimetre (portrait).
struct TPaperInfo {
    int16_t Code;
    const char16_t* Name;
    int Width, Length;
};
const std::vector<TPaperInfo>& PaperTable();
// The size of a paper code; false for a code the table does not hold.
bool PaperSizeOf(int Code, int& Width, int& Length);
/// \endcond

// --- The printer list -------------------------------------------------------------------
/// Which printers the process has (see SetPrinterSource()).
enum TPrinterSource : uint8_t {
    prNone,     ///< no printer at all: printing raises EPrinter
    prBuiltIn,  ///< the built-in "Tarvex PDF" (the default) and "Tarvex PostScript" printers,
                ///< which write files into the print folder
    prSystem    ///< the built-in printers and the system's print queues (when this build can
                ///< reach them); the system's default queue is the default printer
};

/// A printer of GetPrinterList().
struct TPrinterInfo {
    WideString Name;    ///< the name a program chooses it by ("Tarvex PDF")
    WideString Driver;  ///< "PDF", "PostScript" or "Queue"
    WideString Port;    ///< the folder a built-in printer writes to, or the queue's name
};

/// Sets which printers exist, for the whole process, from now on: the printer list is read
/// again. Until a program calls it, the environment variable TARVEX_PRINTERS decides ("none",
/// "builtin" or "system"), and without it prSystem. A printer object made before keeps its
/// list until TPrinter::Refresh() or SetPrinterObject(nullptr).
void SetPrinterSource(TPrinterSource Source);
/// Which printers exist (see SetPrinterSource()).
TPrinterSource GetPrinterSource();
/// Sets the folder the built-in printers write their files to, as UTF-8; a document takes
/// the folder set when it starts. The default is TARVEX_PRINT_FOLDER, else the current folder.
void SetPrintFolder(const std::string& Utf8Folder);
/// The folder the built-in printers write to (see SetPrintFolder()).
std::string GetPrintFolder();
/// The printers there are: the built-in ones first, then the system's queues; empty with
/// prNone.
std::vector<TPrinterInfo> GetPrinterList();
/// The index in GetPrinterList() of the default printer; -1 without printers.
int GetDefaultPrinterIndex();
/// Finds a printer by its name. \return false when no printer has that name.
bool FindPrinter(const WideString& Device, TPrinterInfo& Info);
/// Whether this build can reach the system's print queues (the spooler library was there).
bool SystemQueuesAvailable();

/// \cond INTERNAL
// The device mode a printer starts with (A4 portrait, automatic source, one copy).
bool GetDefaultDevMode(const WideString& Device, DEVMODEW& Mode);
// Mode's fields named by its field bits laid over Base (paper, size, source, orientation,
// copies, collation, colour); a custom size needs both size bits.
void MergeDevMode(DEVMODEW& Base, const DEVMODEW& Mode);

// --- Printer device contexts ------------------------------------------------------------
// An information and drawing context of a printer: the page and its offsets come from the
// device mode (or the printer's defaults). Drawing reaches paper only inside a page.
HDC CreateDCW(const WCHAR* Driver, const WCHAR* Device, const WCHAR* Port, const DEVMODEW* Mode);
// A new device mode for a printer DC: paper, orientation and resolution are computed again.
// Inside a document the new page size applies from the next page on.
HDC ResetDCW(HDC DC, const DEVMODEW* Mode);

struct DOCINFOW {
    int cbSize;
    const WCHAR* lpszDocName;
    const WCHAR* lpszOutput;  // a file to write instead of the printer's destination
    const WCHAR* lpszDatatype;
    DWORD fwType;
};
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;

// Called by the page calls between pages; false asks for the job to stop.
using ABORTPROC = std::function<BOOL(HDC DC, int Error)>;
int SetAbortProc(HDC DC, ABORTPROC Proc);
// A job id above 0, or SP_ERROR.
int StartDocW(HDC DC, const DOCINFOW* Info);
int StartPage(HDC DC);
int EndPage(HDC DC);
int EndDoc(HDC DC);
int AbortDoc(HDC DC);
// Where a document of Title goes on a file printer (PDF or PostScript) that names no output
// file, were it to start now: in the print folder, numbered past the files there. Empty
// for a queue or an unknown printer. Folder, when given, stands for the print folder.
std::string DocumentFileName(const WideString& Device, const WideString& Title, const WideString& Folder = WideString());
// The file the open document is written to (its temporary name), empty outside one.
std::string GetDocumentFile(HDC DC);
// Why the last StartDocW or EndDoc on DC could not write its document: the folder and the
// system's error number (errno). An empty Folder when the call did not fail so.
struct TDocumentError {
    std::string Folder;
    int Error = 0;
};
TDocumentError GetDocumentError(HDC DC);

// --- Spooler ----------------------------------------------------------------------------
enum : uint16_t {
    DC_FIELDS = 1, DC_PAPERS = 2, DC_PAPERSIZE = 3, DC_MINEXTENT = 4, DC_MAXEXTENT = 5,
    DC_BINS = 6, DC_DUPLEX = 7, DC_SIZE = 8, DC_EXTRA = 9, DC_VERSION = 10, DC_DRIVER = 11,
    DC_BINNAMES = 12, DC_ENUMRESOLUTIONS = 13, DC_FILEDEPENDENCIES = 14, DC_TRUETYPE = 15,
    DC_PAPERNAMES = 16, DC_ORIENTATION = 17, DC_COPIES = 18, DC_COLLATE = 22, DC_COLORDEVICE = 32
};
// The number of entries (or the value) a capability has; with Output, the entries as the
// original lays them out (DC_PAPERS WORDs, DC_PAPERNAMES 64-character names, DC_PAPERSIZE
// POINTs in tenths of a millimetre, DC_BINNAMES 24-character names, DC_ENUMRESOLUTIONS
// pairs of LONGs). -1 for an unknown printer or capability.
int DeviceCapabilitiesW(const WCHAR* Device, const WCHAR* Port, uint16_t Capability, void* Output,
                        const DEVMODEW* Mode);

struct HPRINTER__;
using HPRINTER = HPRINTER__*;
BOOL OpenPrinterW(const WCHAR* Name, HPRINTER* Printer, const void* Defaults);
BOOL ClosePrinter(HPRINTER Printer);

enum : DWORD { DM_UPDATE = 1, DM_COPY = 2, DM_PROMPT = 4, DM_MODIFY = 8 };
constexpr DWORD DM_IN_BUFFER = DM_MODIFY, DM_IN_PROMPT = DM_PROMPT, DM_OUT_BUFFER = DM_COPY;
// Mode 0: the size of the printer's device mode. DM_OUT_BUFFER: the printer's device mode
// (with In laid over it for DM_IN_BUFFER) into Out; DM_IN_PROMPT first lets the user edit
// it in the printer settings dialog. Answers 1 (OK), 2 (cancelled) or a negative error.
LONG DocumentPropertiesW(HWND__* Owner, HPRINTER Printer, const WCHAR* Device, DEVMODEW* Out,
                         const DEVMODEW* In, DWORD Mode);
// The printer settings dialog DocumentProperties shows; the class library installs it.
// It edits Mode and answers whether the user confirmed.
using TPrinterPrompt = std::function<bool(HWND__* Owner, const WideString& Device, DEVMODEW& Mode)>;
TPrinterPrompt& PrinterPropertiesPrompt();
/// \endcond

}  // namespace tarvex
