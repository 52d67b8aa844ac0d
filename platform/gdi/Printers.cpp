// Printers: the paper table, the printer list, device modes, printer DCs with their
// documents, and the spooler calls.
#include "Printers.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "GdiInternal.h"
#include "SystemQueues.h"
#include "../rtl/Files.h"
#include "../rtl/Strings.h"

namespace tarvex {

using namespace gdi;

namespace {

// Dots, ApplyMode and the device scale in StartDocW all build on this value, so pixels and page
// sizes in points stay in step.
constexpr int kPrinterDpi = 600;
const char16_t kPdfName[] = u"Tarvex PDF";
const char16_t kPsName[] = u"Tarvex PostScript";

// One instance serves the whole process. ListValid tells whether List and DefaultIndex can be
// used; the setters clear it and the next reader calls BuildList.
struct TPrinterState {
    bool SourceSet = false;
    TPrinterSource Source = prSystem;
    bool FolderSet = false;
    std::string Folder;
    bool ListValid = false;
    std::vector<TPrinterInfo> List;
    int DefaultIndex = -1;
};

// Allocated on first use and never deleted, so it can still be reached from code that runs while
// the program exits.
TPrinterState& State() {
    static auto* s = new TPrinterState();
    return *s;
}

// Cuts the name to Size - 1 characters and fills the rest with zeros, so the result is always
// terminated: with Size 64, a name of 70 characters keeps 63. Size must be at least 1.
void CopyName(WCHAR* Dest, int Size, std::u16string_view Name) {
    int n = std::min<int>(int(Name.size()), Size - 1);
    std::fill_n(Dest, Size, WCHAR(0));
    std::copy_n(Name.begin(), n, Dest);
}

// The two file printers come first and the PDF one is the default unless a system queue claims to
// be. With prNone the list stays empty and the default index -1, yet it counts as valid and is not
// built again.
void BuildList() {
    TPrinterState& s = State();
    s.List.clear();
    s.DefaultIndex = -1;
    s.ListValid = true;
    TPrinterSource src = GetPrinterSource();
    if (src == prNone) return;
    WideString folder = Utf8ToWide(GetPrintFolder());
    s.List.push_back({kPdfName, u"PDF", folder});
    s.List.push_back({kPsName, u"PostScript", folder});
    s.DefaultIndex = 0;
    if (src != prSystem) return;
    for (const TSystemQueue& q : ListSystemQueues()) {
        // A queue's name doubles as its port, and EndDoc submits the document to the port.
        s.List.push_back({Utf8ToWide(q.Name), u"Queue", Utf8ToWide(q.Name)});
        if (q.Default) s.DefaultIndex = int(s.List.size()) - 1;
    }
}

// Device pixels of a length in tenths of a millimetre.
int Dots(int Tenths) { return int((int64_t(Tenths) * kPrinterDpi + 127) / 254); }

}  // namespace

// --- Papers -----------------------------------------------------------------------------

const std::vector<TPaperInfo>& PaperTable() {
    // Sizes are in tenths of a millimetre, portrait. DeviceCapabilitiesW hands out codes, names
    // and sizes in separate calls, and callers match them by position, so all of them have to
    // follow this one order.
    static const std::vector<TPaperInfo> t = {
        {DMPAPER_A4, u"A4", 2100, 2970},     {DMPAPER_A3, u"A3", 2970, 4200},
        {DMPAPER_A5, u"A5", 1480, 2100},     {DMPAPER_B5, u"B5 (JIS)", 1820, 2570},
        {DMPAPER_LETTER, u"Letter", 2159, 2794}, {DMPAPER_LEGAL, u"Legal", 2159, 3556},
    };
    return t;
}

// Leaves Width and Length alone when the code is unknown; ApplyMode counts on that to keep its
// defaults.
bool PaperSizeOf(int Code, int& Width, int& Length) {
    for (const TPaperInfo& p : PaperTable())
        if (p.Code == Code) {
            Width = p.Width;
            Length = p.Length;
            return true;
        }
    return false;
}

// --- The printer list -------------------------------------------------------------------

void SetPrinterSource(TPrinterSource Source) {
    // A source set here wins over the environment variable, which GetPrinterSource consults only
    // while SourceSet is false.
    State().Source = Source;
    State().SourceSet = true;
    State().ListValid = false;
}

TPrinterSource GetPrinterSource() {
    TPrinterState& s = State();
    if (!s.SourceSet) {
        s.SourceSet = true;
        const char* env = getenv("TARVEX_PRINTERS");
        std::string v = env ? env : "";
        // The environment is read once and the answer kept. A missing or unrecognised value means
        // the system's printers.
        s.Source = v == "none" ? prNone : v == "builtin" ? prBuiltIn : prSystem;
    }
    return s.Source;
}

void SetPrintFolder(const std::string& Folder) {
    State().Folder = Folder;
    State().FolderSet = true;
    State().ListValid = false;
}

std::string GetPrintFolder() {
    TPrinterState& s = State();
    if (!s.FolderSet) {
        const char* env = getenv("TARVEX_PRINT_FOLDER");
        // An empty variable counts as unset. Neither this value nor the working directory is
        // stored, so both are looked up anew until SetPrintFolder is called.
        if (env && *env) return env;
        char buf[4096];
        return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
    }
    return s.Folder;
}

std::vector<TPrinterInfo> GetPrinterList() {
    if (!State().ListValid) BuildList();
    return State().List;
}

int GetDefaultPrinterIndex() {
    if (!State().ListValid) BuildList();
    return State().DefaultIndex;
}

// The name must match exactly, case included. Info is written only when a printer is found.
bool FindPrinter(const WideString& Device, TPrinterInfo& Info) {
    if (!State().ListValid) BuildList();
    for (const TPrinterInfo& p : State().List)
        if (p.Name == Device) {
            Info = p;
            return true;
        }
    return false;
}

bool SystemQueuesAvailable() { return SystemQueuesBuiltIn(); }

// --- Device modes -----------------------------------------------------------------------

bool GetDefaultDevMode(const WideString& Device, DEVMODEW& M) {
    TPrinterInfo info;
    if (!FindPrinter(Device, info)) return false;
    M = {};
    CopyName(M.dmDeviceName, CCHDEVICENAME, Device);
    M.dmSpecVersion = 0x401;
    M.dmDriverVersion = 0x100;
    M.dmSize = sizeof(DEVMODEW);
    // DM_PAPERWIDTH and DM_PAPERLENGTH are left out although both sizes are filled in below.
    // ApplyMode lets flagged sizes override the paper code, so with them set a later change of
    // dmPaperSize would have no effect.
    M.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR |
                 DM_YRESOLUTION | DM_COLLATE | DM_FORMNAME;
    M.dmOrientation = DMORIENT_PORTRAIT;
    M.dmPaperSize = DMPAPER_A4;
    M.dmPaperWidth = 2100;
    M.dmPaperLength = 2970;
    M.dmScale = 100;
    M.dmCopies = 1;
    M.dmDefaultSource = DMBIN_AUTO;
    M.dmPrintQuality = kPrinterDpi;
    M.dmYResolution = kPrinterDpi;
    M.dmColor = DMCOLOR_COLOR;
    M.dmCollate = 1;
    CopyName(M.dmFormName, CCHFORMNAME, u"A4");
    return true;
}

// Copies into B just the fields that M flags as given. Resolution is not among them, so a caller's
// dmPrintQuality or dmYResolution is ignored and the device keeps kPrinterDpi.
void MergeDevMode(DEVMODEW& B, const DEVMODEW& M) {
    const DWORD f = M.dmFields;
    if (f & DM_ORIENTATION) B.dmOrientation = M.dmOrientation;
    if (f & DM_PAPERSIZE) B.dmPaperSize = M.dmPaperSize;
    if (f & DM_PAPERLENGTH) B.dmPaperLength = M.dmPaperLength;
    if (f & DM_PAPERWIDTH) B.dmPaperWidth = M.dmPaperWidth;
    if (f & DM_SCALE) B.dmScale = M.dmScale;
    if (f & DM_COPIES) B.dmCopies = M.dmCopies;
    if (f & DM_DEFAULTSOURCE) B.dmDefaultSource = M.dmDefaultSource;
    if (f & DM_COLOR) B.dmColor = M.dmColor;
    if (f & DM_COLLATE) B.dmCollate = M.dmCollate;
    if (f & DM_FORMNAME) std::copy_n(M.dmFormName, CCHFORMNAME, B.dmFormName);
    // A standard paper clears the size of a custom one unless that is given again.
    if ((f & DM_PAPERSIZE) && !(f & (DM_PAPERLENGTH | DM_PAPERWIDTH)))
        B.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
    // Adds flags only for fields copied above, so dmFields never claims a value that was not taken
    // over.
    B.dmFields |= f & (DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES |
                       DM_DEFAULTSOURCE | DM_COLOR | DM_COLLATE | DM_FORMNAME);
}

// --- Printer devices --------------------------------------------------------------------

namespace gdi {

// The printer side of a DC. TempFile is the file being written and FinalFile the name it gets at
// the end; an empty FinalFile means that the document goes to a system queue. PageOpen is set only
// while DocOpen is.
struct TPrinterDevice {
    TPrinterInfo Info;
    DEVMODEW Mode{};
    ABORTPROC Abort;
    bool DocOpen = false, PageOpen = false;
    std::string TempFile, FinalFile, Title;
    TDocumentError Failure;
    int JobId = 0;
    double PointsW = 0, PointsH = 0;  // the page size for the next page
};

// A document still open is thrown away, not finished. The file is removed last, because destroying
// the surface may still write to it.
void DestroyPrinterDevice(TDC* D) {
    TPrinterDevice* p = D->Printer;
    if (!p) return;
    if (p->DocOpen) {
        DropBatch(D);
        if (D->Cr) cairo_destroy(D->Cr);
        D->Cr = nullptr;
        if (D->Surface) cairo_surface_destroy(D->Surface);
        D->Surface = nullptr;
        unlink(p->TempFile.c_str());
    }
    delete p;
    D->Printer = nullptr;
}

}  // namespace gdi

namespace {

// Compares with the driver name that BuildList gives the PostScript printer, so the two strings
// must stay the same.
bool IsPostScript(const TPrinterDevice* P) { return P->Info.Driver == u"PostScript"; }

// Paper, orientation and offsets of the device mode into the DC.
void ApplyMode(TDC* D) {
    TPrinterDevice* p = D->Printer;
    const DEVMODEW& m = p->Mode;
    // The starting values are A4, kept when the paper code is unknown and the mode carries no
    // usable size.
    int w = 2100, l = 2970;
    if (!PaperSizeOf(m.dmPaperSize, w, l) && m.dmPaperWidth > 0 && m.dmPaperLength > 0) {
        w = m.dmPaperWidth;
        l = m.dmPaperLength;
    }
    // Flagged sizes win even over a known paper code: A4 with DM_PAPERLENGTH and a length of 1000
    // becomes 2100 by 1000.
    if ((m.dmFields & DM_PAPERWIDTH) && m.dmPaperWidth > 0) w = m.dmPaperWidth;
    if ((m.dmFields & DM_PAPERLENGTH) && m.dmPaperLength > 0) l = m.dmPaperLength;
    // The same limits that DeviceCapabilitiesW reports as the smallest and largest paper.
    w = std::clamp(w, 100, 32767);
    l = std::clamp(l, 100, 32767);
    bool landscape = m.dmOrientation == DMORIENT_LANDSCAPE;
    // Dots adds half its divisor in order to round: 2100 tenths of a millimetre give (2100 * 600 +
    // 127) / 254 = 4961 pixels, and 2970 give 7016.
    int dw = Dots(w), dh = Dots(l);
    // The PostScript device cannot print to the paper's edge; its DC starts at the
    // printable corner.
    int ox = IsPostScript(p) ? 100 : 0, oy = IsPostScript(p) ? 150 : 0;
    // The unprintable margins turn with the sheet: for A4 on the PostScript device, 4961 by 7016
    // with offsets 100, 150 becomes 7016 by 4961 with offsets 150, 100.
    if (landscape) {
        std::swap(dw, dh);
        std::swap(ox, oy);
    }
    D->DpiX = D->DpiY = kPrinterDpi;
    D->PageWidth = dw;
    D->PageHeight = dh;
    D->OffsetX = ox;
    D->OffsetY = oy;
    D->DcOrg = {ox, oy};
    // Only remembered here; StartDocW and StartPage pass it to cairo. A width of 4961 pixels is
    // 595.32 points.
    p->PointsW = dw * 72.0 / kPrinterDpi;
    p->PointsH = dh * 72.0 / kPrinterDpi;
    // The origin and page size have just changed, so a clip worked out earlier no longer fits.
    D->EffValid = false;
}

// Null for a DC that is no printer, which lets the calls below reject it with one test. Out is
// written only on success.
TPrinterDevice* PrinterOf(HDC DC, TDC** Out = nullptr) {
    TDC* d = DCOf(DC);
    if (!d || d->Kind != dkPrinter || !d->Printer) return nullptr;
    if (Out) *Out = d;
    return d->Printer;
}

// Makes a title usable as a single file name: separators and control characters become
// underscores, so "a/b" turns into "a_b" and cannot lead into another folder. The names "." and
// ".." stand for folders and are replaced altogether.
std::string SafeTitle(const WideString& Title) {
    WideString t = Title.empty() ? WideString(u"document") : Title;
    for (auto& c : t)
        if (c == u'/' || c == u'\\' || c < 0x20) c = u'_';
    if (t == u"." || t == u"..") t = u"document";
    return WideToUtf8(t);
}

// A document never replaces another: a second one of the same title is numbered.
std::string NumberedDocumentFile(const WideString& Folder, const WideString& Title, const char* Ext) {
    // If Report.pdf exists the next name tried is Report (2).pdf, then Report (3).pdf. The name is
    // only chosen here, not reserved.
    const std::string stem = WideToUtf8(IncludeTrailingPathDelimiter(Folder)) + SafeTitle(Title);
    std::string file = stem + Ext;
    for (int n = 2; access(file.c_str(), F_OK) == 0 && n < 100000; ++n) file = stem + " (" + std::to_string(n) + ")" + Ext;
    return file;
}

// True means go on, which is also the answer when no procedure is set. The procedure may call back
// into this DC and even abort the document, so callers have to look at DocOpen again afterwards.
bool CallAbort(TDC* D, TPrinterDevice* P) {
    if (!P->Abort) return true;
    ABORTPROC proc = P->Abort;  // the procedure may replace itself
    return proc(HandleOf(D), 0) != 0;
}

// Finishes the document's file; false when it could not all be written (errno then says
// why when the system told).
bool CloseSurface(TDC* D) {
    // Batched drawing still needs the context, so it is flushed before the context goes.
    FlushBatch(D);
    if (D->Cr) cairo_destroy(D->Cr);
    D->Cr = nullptr;
    bool ok = true;
    if (D->Surface) {
        // Cleared first so that an error left by some earlier call is not taken for the reason of
        // this one. If cairo fails and the system gave no reason, EIO is reported.
        errno = 0;
        cairo_surface_finish(D->Surface);
        ok = cairo_surface_status(D->Surface) == CAIRO_STATUS_SUCCESS;
        if (!ok && errno == 0) errno = EIO;
        // Destroying the surface may change errno, so the value is carried across for the caller.
        const int err = errno;
        cairo_surface_destroy(D->Surface);
        errno = err;
    }
    D->Surface = nullptr;
    D->OwnsSurface = false;
    D->EffValid = false;
    D->CairoClipValid = false;
    return ok;
}

// The folder a file is written in, as the user would look for it.
std::string FolderOf(const std::string& File) {
    const WideString path = ExtractFilePath(Utf8ToWide(File));
    // A bare file name has no folder part; the file is then in the working directory, and that is
    // reported instead.
    if (!path.empty()) return WideToUtf8(ExcludeTrailingPathDelimiter(path));
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// Stores the reason for GetDocumentError and returns SP_ERROR, so a caller can return its result
// directly. Callers copy errno before they build the folder's name, since that work could change
// it.
int Failed(TPrinterDevice* P, const std::string& Folder, int Error) {
    P->Failure = {Folder, Error ? Error : EIO};
    return SP_ERROR;
}

}  // namespace

// Device alone picks the printer; Driver and Port are not looked at. An unknown name gives a null
// DC.
HDC CreateDCW(const WCHAR* Driver, const WCHAR* Device, const WCHAR* Port, const DEVMODEW* Mode) {
    if (!Device) return nullptr;
    WideString name(Device);
    TPrinterInfo info;
    if (!FindPrinter(name, info)) return nullptr;
    auto* p = new TPrinterDevice();
    p->Info = info;
    // Starting from the full defaults lets Mode be partial: only the fields it flags replace them.
    GetDefaultDevMode(name, p->Mode);
    if (Mode) MergeDevMode(p->Mode, *Mode);
    HDC dc = NewPrinterDC(p);
    ApplyMode(DCOf(dc));
    return dc;
}

HDC ResetDCW(HDC DC, const DEVMODEW* Mode) {
    TDC* d = nullptr;
    TPrinterDevice* p = PrinterOf(DC, &d);
    // Refused inside a page, whose size is already fixed. Between pages it is allowed, and the
    // next StartPage picks up the new size.
    if (!p || p->PageOpen) return nullptr;
    if (Mode) {
        // Merges into the defaults, not into the current mode, so settings from an earlier reset
        // that Mode does not repeat are lost. A null Mode applies the current one again.
        DEVMODEW m;
        GetDefaultDevMode(p->Info.Name, m);
        MergeDevMode(m, *Mode);
        p->Mode = m;
    }
    ApplyMode(d);
    return DC;
}

int SetAbortProc(HDC DC, ABORTPROC Proc) {
    TPrinterDevice* p = PrinterOf(DC);
    if (!p) return SP_ERROR;
    p->Abort = std::move(Proc);
    return 1;
}

// Opens a temporary file, puts a cairo surface on it and attaches that to the DC. Until the
// surface is known to be good the DC is left as it was, so each failure needs only to remove the
// file, if there is one, and record the reason. Success returns a positive job number.
int StartDocW(HDC DC, const DOCINFOW* Info) {
    TDC* d = nullptr;
    TPrinterDevice* p = PrinterOf(DC, &d);
    if (!p || p->DocOpen) return SP_ERROR;
    p->Failure = {};
    WideString title = Info && Info->lpszDocName ? WideString(Info->lpszDocName) : WideString();
    const bool queue = p->Info.Driver == u"Queue";
    const char* ext = IsPostScript(p) ? ".ps" : ".pdf";
    // A file printer's folder is the print folder as it is when the document starts.
    TPrinterInfo now;
    if (!queue && FindPrinter(p->Info.Name, now)) p->Info.Port = now.Port;
    // An explicit output file applies to a queue as well: FinalFile is then set, and EndDoc puts
    // the document there instead of submitting it.
    if (Info && Info->lpszOutput && *Info->lpszOutput) {
        p->FinalFile = WideToUtf8(Info->lpszOutput);
    } else if (queue) {
        p->FinalFile.clear();
    } else {
        WideString folder = p->Info.Port.empty() ? WideString(u".") : p->Info.Port;
        if (!DirectoryExists(folder) && !ForceDirectories(folder)) {
            const int err = errno;
            return Failed(p, WideToUtf8(folder), err);
        }
        p->FinalFile = NumberedDocumentFile(folder, title, ext);
    }
    static std::atomic<int> serial{0};
    // The temporary file sits beside the final one, so finishing the document is a replacement
    // within one folder. A queue's document has no final file and uses the temporary folder.
    std::string base = p->FinalFile.empty() ? WideToUtf8(GetTempPath()) + "tarvex-job" : p->FinalFile;
    // The process number separates programs and the serial separates documents within one. The job
    // number below comes from the same counter, so the first document gets a file ending in -1 and
    // job 2.
    p->TempFile = base + ".part" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    // Made here rather than by cairo, so that a folder that cannot be written says why; it
    // gets the permissions of a new file.
    const int fd = open(p->TempFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        return Failed(p, FolderOf(p->TempFile), err);
    }
    // The file only had to be created; cairo opens it again by name.
    close(fd);
    cairo_surface_t* s = IsPostScript(p) ? cairo_ps_surface_create(p->TempFile.c_str(), p->PointsW, p->PointsH)
                                         : cairo_pdf_surface_create(p->TempFile.c_str(), p->PointsW, p->PointsH);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        unlink(p->TempFile.c_str());
        return Failed(p, FolderOf(p->TempFile), EIO);
    }
    // Drawing is in printer pixels while the surface measures in points: the scale is 0.12, so 600
    // pixels make 72 points, one inch.
    cairo_surface_set_device_scale(s, 72.0 / kPrinterDpi, 72.0 / kPrinterDpi);
    if (!IsPostScript(p))
        cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, WideToUtf8(title).c_str());
    d->Surface = s;
    d->OwnsSurface = true;
    d->Cr = cairo_create(s);
    d->EffValid = false;
    d->CairoClipValid = false;
    p->Title = WideToUtf8(title);
    p->DocOpen = true;
    p->PageOpen = false;
    p->JobId = ++serial;
    return p->JobId;
}

int StartPage(HDC DC) {
    TDC* d = nullptr;
    TPrinterDevice* p = PrinterOf(DC, &d);
    if (!p || !p->DocOpen || p->PageOpen) return SP_ERROR;
    // When the procedure says stop, no page is started, but the document stays open until AbortDoc
    // or EndDoc.
    if (!CallAbort(d, p)) return SP_APPABORT;
    if (!p->DocOpen) return SP_ERROR;  // aborted meanwhile
    // A page takes the size the device mode gives when it starts.
    if (cairo_surface_get_type(d->Surface) == CAIRO_SURFACE_TYPE_PS)
        cairo_ps_surface_set_size(d->Surface, p->PointsW, p->PointsH);
    else
        cairo_pdf_surface_set_size(d->Surface, p->PointsW, p->PointsH);
    // Every page starts from the DC's state, as a fresh context.
    FlushBatch(d);
    // The new context carries no clip, matrix or source from the page before. The flags cleared
    // below make the DC's clip be worked out and set again.
    cairo_destroy(d->Cr);
    d->Cr = cairo_create(d->Surface);
    d->EffValid = false;
    d->CairoClipValid = false;
    p->PageOpen = true;
    return 1;
}

int EndPage(HDC DC) {
    TDC* d = nullptr;
    TPrinterDevice* p = PrinterOf(DC, &d);
    if (!p || !p->DocOpen || !p->PageOpen) return SP_ERROR;
    // Drawing still in the batch belongs to this page and must come out before the page is shown.
    FlushBatch(d);
    cairo_show_page(d->Cr);
    // Cleared before the procedure runs, so that from inside it the page already counts as
    // finished.
    p->PageOpen = false;
    if (!CallAbort(d, p)) return SP_APPABORT;
    // The procedure may have aborted the document while asking to continue; that is reported as an
    // error.
    return p->DocOpen ? 1 : SP_ERROR;
}

// Finishes a page left open, without asking the abort procedure, then closes the file and delivers
// it: to the system queue when FinalFile is empty, otherwise under its final name. Whatever the
// outcome, the document is closed and the temporary file does not stay behind under its own name.
int EndDoc(HDC DC) {
    TDC* d = nullptr;
    TPrinterDevice* p = PrinterOf(DC, &d);
    if (!p || !p->DocOpen) return SP_ERROR;
    if (p->PageOpen) {
        FlushBatch(d);
        cairo_show_page(d->Cr);
        p->PageOpen = false;
    }
    p->Failure = {};
    // The surface has to be finished first, as only then is the file complete and can be handed
    // on.
    const bool written = CloseSurface(d);
    p->DocOpen = false;
    bool ok = written;
    if (!written) {
        const int err = errno;
        Failed(p, FolderOf(p->TempFile), err);
        unlink(p->TempFile.c_str());
    } else if (p->FinalFile.empty()) {
        // The file is removed as soon as this returns, whether or not the queue accepted it.
        ok = SubmitToSystemQueue(WideToUtf8(p->Info.Port), p->TempFile, p->Title);
        unlink(p->TempFile.c_str());
    } else if (!ReplaceFile(Utf8ToWide(p->TempFile), Utf8ToWide(p->FinalFile))) {
        // A file of that name is replaced whole, keeping its permissions, or not at all.
        const int err = errno;
        Failed(p, FolderOf(p->FinalFile), err);
        unlink(p->TempFile.c_str());
        ok = false;
    }
    p->TempFile.clear();
    return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC DC) {
    TDC* d = nullptr;
    TPrinterDevice* p = PrinterOf(DC, &d);
    if (!p || !p->DocOpen) return SP_ERROR;
    // Drops the batched drawing where EndDoc would flush it, as nobody will see the result.
    DropBatch(d);
    if (d->Cr) cairo_destroy(d->Cr);
    d->Cr = nullptr;
    if (d->Surface) cairo_surface_destroy(d->Surface);  // nothing more is written
    d->Surface = nullptr;
    d->OwnsSurface = false;
    d->EffValid = false;
    // Comes after the surface is destroyed, since that may still write to the file.
    unlink(p->TempFile.c_str());
    p->TempFile.clear();
    p->DocOpen = p->PageOpen = false;
    return 1;
}

// Tells in advance which name StartDocW would choose, by the same numbering. The answer holds only
// until a file of that name appears, and it is empty for an unknown printer or a queue, which
// leaves no file.
std::string DocumentFileName(const WideString& Device, const WideString& Title, const WideString& Folder) {
    TPrinterInfo info;
    if (!FindPrinter(Device, info) || info.Driver == u"Queue") return std::string();
    return NumberedDocumentFile(!Folder.empty() ? Folder : info.Port.empty() ? WideString(u".") : info.Port, Title,
                                info.Driver == u"PostScript" ? ".ps" : ".pdf");
}

// This is the temporary file, and only while the document is open; the final name is not given
// here.
std::string GetDocumentFile(HDC DC) {
    TPrinterDevice* p = PrinterOf(DC);
    return p && p->DocOpen ? p->TempFile : std::string();
}

TDocumentError GetDocumentError(HDC DC) {
    TPrinterDevice* p = PrinterOf(DC);
    return p ? p->Failure : TDocumentError{};
}

// --- Spooler ----------------------------------------------------------------------------

int DeviceCapabilitiesW(const WCHAR* Device, const WCHAR*, uint16_t Cap, void* Out, const DEVMODEW*) {
    // For the list queries a null Out returns just the number of entries, so a caller can ask
    // first and size its buffer. An unknown printer or query gives -1.
    TPrinterInfo info;
    if (!Device || !FindPrinter(WideString(Device), info)) return -1;
    const auto& papers = PaperTable();
    const int n = int(papers.size());
    switch (Cap) {
        case DC_FIELDS:
            return int(DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_DEFAULTSOURCE |
                       DM_COLLATE | DM_COLOR);
        case DC_PAPERS:
            if (Out)
                for (int i = 0; i < n; ++i) static_cast<uint16_t*>(Out)[i] = uint16_t(papers[size_t(i)].Code);
            return n;
        // Names sit in fixed cells of 64 characters, so the third begins at character 128. Bin
        // names below use cells of 24.
        case DC_PAPERNAMES:
            if (Out)
                for (int i = 0; i < n; ++i) CopyName(static_cast<WCHAR*>(Out) + 64 * i, 64, papers[size_t(i)].Name);
            return n;
        case DC_PAPERSIZE:
            if (Out)
                for (int i = 0; i < n; ++i)
                    static_cast<POINT*>(Out)[i] = {papers[size_t(i)].Width, papers[size_t(i)].Length};
            return n;
        case DC_BINS:
            if (Out) {
                static_cast<uint16_t*>(Out)[0] = DMBIN_AUTO;
                static_cast<uint16_t*>(Out)[1] = DMBIN_MANUAL;
            }
            return 2;
        case DC_BINNAMES:
            if (Out) {
                CopyName(static_cast<WCHAR*>(Out), 24, u"自动选择");
                CopyName(static_cast<WCHAR*>(Out) + 24, 24, u"手动进纸");
            }
            return 2;
        case DC_MINEXTENT:
        case DC_MAXEXTENT:
            if (Out) *static_cast<POINT*>(Out) = Cap == DC_MINEXTENT ? POINT{100, 100} : POINT{32767, 32767};
            return 1;
        case DC_ENUMRESOLUTIONS:
            if (Out) {
                static_cast<LONG*>(Out)[0] = kPrinterDpi;
                static_cast<LONG*>(Out)[1] = kPrinterDpi;
            }
            return 1;
        case DC_SIZE: return int(sizeof(DEVMODEW));
        case DC_EXTRA: return 0;
        case DC_VERSION: return 0x401;
        case DC_DRIVER: return 0x100;
        case DC_ORIENTATION: return 90;
        case DC_COPIES: return 999;
        case DC_COLLATE: return 1;
        case DC_DUPLEX: return 0;
        case DC_TRUETYPE: return 1;
        case DC_COLORDEVICE: return 1;
        default: return -1;
    }
}

// A printer handle holds no more than the name; DocumentPropertiesW falls back on it when no
// device is given.
struct HPRINTER__ {
    WideString Name;
};

// The handle is nulled before the lookup, so a failed call never leaves an old value in it.
// ClosePrinter frees it.
BOOL OpenPrinterW(const WCHAR* Name, HPRINTER* Printer, const void*) {
    if (!Printer) return 0;
    *Printer = nullptr;
    TPrinterInfo info;
    if (!Name || !FindPrinter(WideString(Name), info)) return 0;
    *Printer = new HPRINTER__{info.Name};
    return 1;
}

BOOL ClosePrinter(HPRINTER Printer) {
    if (!Printer) return 0;
    delete Printer;
    return 1;
}

// Returned by reference so that a program can install its own dialog by assigning to it.
TPrinterPrompt& PrinterPropertiesPrompt() {
    static auto* p = new TPrinterPrompt();
    return *p;
}

// Builds the mode in three steps, in this order: the printer's defaults, then the caller's input
// merged in, then the user's changes. Device takes precedence over the handle's name.
LONG DocumentPropertiesW(HWND__* Owner, HPRINTER Printer, const WCHAR* Device, DEVMODEW* Out, const DEVMODEW* In,
                         DWORD Mode) {
    WideString name = Device ? WideString(Device) : Printer ? Printer->Name : WideString();
    DEVMODEW m;
    if (!GetDefaultDevMode(name, m)) return -1;
    // A zero Mode asks for the size of the buffer only, and neither In nor Out is touched.
    if (Mode == 0) return LONG(sizeof(DEVMODEW));
    if ((Mode & DM_IN_BUFFER) && In) MergeDevMode(m, *In);
    if (Mode & DM_IN_PROMPT) {
        TPrinterPrompt& prompt = PrinterPropertiesPrompt();
        // A refusal in the dialog returns before Out is written. With no dialog installed the step
        // is passed over and the mode counts as accepted.
        if (prompt && !prompt(Owner, name, m)) return 2;
    }
    if (Mode & DM_OUT_BUFFER) {
        if (!Out) return -1;
        *Out = m;
    }
    return 1;
}

}  // namespace tarvex
