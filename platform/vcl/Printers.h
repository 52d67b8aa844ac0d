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

enum TPrinterOrientation : uint8_t { poPortrait, poLandscape };

class TPrinter;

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

class TPrinter : public TObject {
public:
    TPrinter();
    ~TPrinter() override;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The printer names; re-read by Refresh.
    TStrings* GetPrinters();
    void Refresh();
    // -1 until a printer is chosen: the default one is used then. EPrinter when there is
    // none, or for an index out of range.
    int GetPrinterIndex();
    void SetPrinterIndex(int Value);

    // The chosen printer's names and device mode. The handle is the printer's own: a caller
    // may lock it, change it and hand it to ResetDC on the printer's DC.
    void GetPrinter(WideString& Device, WideString& Driver, WideString& Port, HGLOBAL& DeviceMode);
    // Chooses a printer by name; a DeviceMode handle is taken over, null loads the
    // printer's defaults.
    void SetPrinter(const WideString& Device, const WideString& Driver, const WideString& Port, HGLOBAL DeviceMode);

    HDC GetHandle();
    TCanvas* GetCanvas();
    TPrinterOrientation GetOrientation();
    void SetOrientation(TPrinterOrientation Value);
    int GetCopies();
    void SetCopies(int Value);
    int GetPageWidth();   // printable pixels
    int GetPageHeight();
    int GetPageNumber() const { return FPageNumber; }
    bool GetPrinting() const { return FPrinting; }
    bool GetAborted() const { return FAborted; }
    const WideString& GetTitle() const { return FTitle; }
    void SetTitle(const WideString& Value) { FTitle = Value; }
    // The file the next document is written to in place of the printer's own destination;
    // the document replaces a file of that name when it ends. BeginDoc takes it, and the
    // document after uses the printer's destination again.
    const WideString& GetOutputFile() const { return FOutputFile; }
    void SetOutputFile(const WideString& Value) { FOutputFile = Value; }

    // EPrinter (SPrinting) when a document is open already, or when it cannot start; one
    // that cannot be written names the folder and the system's reason.
    void BeginDoc();
    void NewPage();
    // EPrinter naming the folder and the reason when the finished document cannot be
    // written; the printer is out of the document either way.
    void EndDoc();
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

// The process's printer object, made on first use.
TPrinter* Printer();
// Replaces the printer object (the old one is freed); null drops it, and the next Printer()
// makes a fresh one that reads the printer list again.
void SetPrinterObject(TPrinter* Value);

}  // namespace tarvex
