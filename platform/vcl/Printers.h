// The class library's printer object (Printer()): the list of printers, the one chosen
// with its device mode in movable memory, its DC and canvas, and the document calls. The
// page calls let the message queue run, so a Cancel button is heard while a job prints.
#pragma once

#include <memory>

#include "../gdi/Printers.h"
#include "../rtl/StringList.h"
#include "../user/UserTypes.h"
#include "Graphics.h"

namespace tarvex {

/// Which way the paper is printed on.
enum TPrinterOrientation : uint8_t {
    poPortrait,   ///< upright: the short side at the top
    poLandscape   ///< turned: the long side at the top
};

class TPrinter;

/// \cond INTERNAL
// The canvas of the printer's DC; fonts are measured at the printer's resolution.
class TPrinterCanvas : public TCanvas {
public:
    explicit TPrinterCanvas(TPrinter* APrinter) : FPrinter(APrinter) {}
    void Forget();  // the DC went away

protected:
    void CreateHandle() override;

private:
    TPrinter* FPrinter;
};
/// \endcond

/// The printer a program prints on, reached through Printer(): the list of printers, the one
/// chosen with its paper settings, and a document drawn page by page on its canvas at 600
/// dots per inch. Which printers exist is set by SetPrinterSource(); a built-in printer writes
/// a PDF file. The print component (TRyxPrint) and the rich edit print through it.
/// Every call that changes the printer or its settings raises EPrinter ("Printing in
/// progress") while a document is open; the calls that need the chosen printer raise EPrinter
/// when there is no printer at all.
class TPrinter : public TObject {
public:
    /// Reads the list of printers; the default one is chosen on first use.
    TPrinter();
    /// Aborts a document still open.
    ~TPrinter() override;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    /// The names of the printers, as GetPrinterList() has them; the list stays the printer's.
    TStrings* GetPrinters();
    /// Reads the list of printers again; a chosen printer that is gone is chosen afresh (the
    /// default) on next use.
    void Refresh();
    /// The chosen printer's index in GetPrinters(), choosing the default printer first when
    /// none is chosen; -1 when there are no printers.
    int GetPrinterIndex();
    /// Chooses the printer of that index with its default settings; -1 chooses the default.
    /// \throws EPrinter for an index out of range, -1 without printers, or while printing.
    void SetPrinterIndex(int Value);

    /// The chosen printer's name, driver ("PDF", "PostScript" or "Queue"), port (its folder or
    /// queue) and device mode, choosing the default printer first when none is chosen. The
    /// device mode handle stays the printer's: a caller may lock it, change it and hand it to
    /// ResetDC on the printer's handle.
    /// \throws EPrinter when there is no printer.
    void GetPrinter(WideString& Device, WideString& Driver, WideString& Port, HGLOBAL& DeviceMode);
    /// Chooses the printer named Device. Empty Driver or Port take the printer's own.
    /// \param Device the printer's name, as in GetPrinters()
    /// \param Driver the driver, empty for the printer's own
    /// \param Port the port, empty for the printer's own
    /// \param DeviceMode settings to use, taken over by the printer; null for the printer's
    ///        defaults (A4 portrait, one copy)
    /// \throws EPrinter for a name the list lacks, a device mode too small, or while printing.
    void SetPrinter(const WideString& Device, const WideString& Driver, const WideString& Port, HGLOBAL DeviceMode);

    /// The chosen printer's device context, made on first use and kept until the printer or
    /// its settings change. \throws EPrinter when there is no printer.
    HDC GetHandle();
    /// The canvas that draws on the current page, in printer pixels (600 per inch); its font
    /// sizes are measured at that resolution. \throws EPrinter when there is no printer.
    TCanvas* GetCanvas();
    /// The chosen printer's orientation (poPortrait without a printer setting).
    TPrinterOrientation GetOrientation();
    /// Sets the orientation of the chosen printer's paper (see GetOrientation()).
    void SetOrientation(TPrinterOrientation Value);
    /// The number of copies each document prints (1 unless set).
    int GetCopies();
    /// Sets the number of copies, kept within 1 to 999.
    void SetCopies(int Value);
    /// The printable width of the page, in printer pixels (600 per inch).
    int GetPageWidth();
    /// The printable height of the page, in printer pixels (600 per inch).
    int GetPageHeight();
    /// The page being drawn, 1-based; 0 outside a document.
    int GetPageNumber() const { return FPageNumber; }
    /// A document is open (between BeginDoc() and EndDoc()).
    bool GetPrinting() const { return FPrinting; }
    /// The open document was aborted (Abort()).
    bool GetAborted() const { return FAborted; }
    /// The title of the documents; a built-in printer names its file after it ("<title>.pdf").
    const WideString& GetTitle() const { return FTitle; }
    /// Sets the title of the documents (see GetTitle()).
    void SetTitle(const WideString& Value) { FTitle = Value; }
    /// The file the next document is written to in place of the printer's own destination;
    /// empty when none is set.
    const WideString& GetOutputFile() const { return FOutputFile; }
    /// Sets the file the next document is written to; the finished document replaces a file
    /// of that name. BeginDoc() takes it: the document after goes to the printer's destination
    /// again.
    void SetOutputFile(const WideString& Value) { FOutputFile = Value; }

    /// Starts a document and its first page. Between pages the application's messages run, so
    /// a Cancel button can call Abort().
    /// \throws EPrinter when a document is open already, when there is no printer, or when the
    /// document cannot start (a file that cannot be written: its folder and the system's reason).
    void BeginDoc();
    /// Ends the page and starts the next. \throws EPrinter outside a document.
    void NewPage();
    /// Ends the page and the document; the file takes its name only now.
    /// \throws EPrinter outside a document, or naming the folder and the system's reason when
    /// the finished document cannot be written; the printer is out of the document either way.
    void EndDoc();
    /// Ends the document without writing it: nothing is left behind.
    /// \throws EPrinter outside a document.
    void Abort();

private:
    void CheckPrinting(bool Value);
    void SetToDefaultPrinter();
    void FreeDC();
    DEVMODEW* LockMode();
    void UnlockMode();
    std::unique_ptr<TStringList> FPrinters;
    std::unique_ptr<TPrinterCanvas> FCanvas;
    int FPrinterIndex = -1;
    WideString FDevice, FDriver, FPort;
    HGLOBAL FDeviceMode = nullptr;
    HDC FDC = nullptr;
    WideString FTitle, FOutputFile;
    bool FPrinting = false;
    bool FAborted = false;
    int FPageNumber = 0;
};

/// The process's printer object, made on first use; it stays the process's.
TPrinter* Printer();
/// Replaces the printer object (the old one is freed); null drops it, and the next Printer()
/// makes a fresh one that reads the printer list again. \param Value a printer made with
/// new, taken over, or null.
void SetPrinterObject(TPrinter* Value);

}  // namespace tarvex
