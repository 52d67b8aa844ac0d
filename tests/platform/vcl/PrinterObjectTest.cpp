// The printer object: choosing printers and their device modes, the DC and canvas at the
// printer's resolution, documents, aborting, and messages answered between pages.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "PdfTools.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Strings.h"
#include "platform/user/GlobalMemory.h"
#include "platform/user/User.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

// Drives the global printer object through Printer() and judges the result from its device
// context, its errors and the files found on disk. SetUp points printing at an empty folder and
// drops the current printer object, so a title, output name or device mode set by one test does
// not reach the next. A document runs from BeginDoc over NewPage to EndDoc or Abort, and its file
// is looked for only after that. Two small file helpers and a window procedure that cancels the
// job serve the later tests.
class PrinterObject : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the path, which is why it is cleared before it is made.
        Folder = fs::temp_directory_path() / ("tarvex-printer-object-" + std::to_string(getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        SetPrinterSource(prBuiltIn);
        SetPrintFolder(Folder.string());
        SetPrinterObject(nullptr);
    }
    void TearDown() override {
        // The printer object goes first, so nothing it may still hold is in use when the folder is
        // removed.
        SetPrinterObject(nullptr);
        fs::remove_all(Folder);
    }
    fs::path Folder;
};

TEST_F(PrinterObject, ListsPrintersAndStartsWithTheDefault) {
    TPrinter* p = Printer();
    ASSERT_EQ(p->GetPrinters()->GetCount(), 2);
    EXPECT_EQ(p->GetPrinterIndex(), 0);
    WideString device, driver, port;
    HGLOBAL mode = nullptr;
    p->GetPrinter(device, driver, port, mode);
    EXPECT_EQ(device, u"Tarvex PDF");
    EXPECT_EQ(driver, u"PDF");
    ASSERT_NE(mode, nullptr);
    // The device mode comes back as a global memory handle; it has to be locked to be read as a
    // DEVMODEW and unlocked again afterwards.
    auto* m = static_cast<DEVMODEW*>(GlobalLock(mode));
    EXPECT_EQ(m->dmPaperSize, DMPAPER_A4);
    GlobalUnlock(mode);
    p->SetPrinterIndex(1);
    p->GetPrinter(device, driver, port, mode);
    EXPECT_EQ(device, u"Tarvex PostScript");
    // Two printers make 0 and 1 the valid indexes, so 2 is the first one refused.
    EXPECT_THROW(p->SetPrinterIndex(2), EPrinter);
}

TEST_F(PrinterObject, NoPrinterNoDefault) {
    SetPrinterSource(prNone);
    SetPrinterObject(nullptr);
    EXPECT_EQ(Printer()->GetPrinters()->GetCount(), 0);
    // An empty printer list is answered quietly with index -1; the error comes only when a DC is
    // asked for.
    EXPECT_EQ(Printer()->GetPrinterIndex(), -1);
    try {
        Printer()->GetHandle();
        FAIL();
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.GetMessage(), SNoDefaultPrinter());
    }
}

TEST_F(PrinterObject, ADeviceModeChangedInPlaceReachesTheDC) {
    TPrinter* p = Printer();
    WideString device, driver, port;
    HGLOBAL mode = nullptr;
    p->GetPrinter(device, driver, port, mode);
    auto* m = static_cast<DEVMODEW*>(GlobalLock(mode));
    m->dmOrientation = DMORIENT_LANDSCAPE;
    // The dmFields bit marks the orientation member as one that counts; writing dmOrientation
    // alone would not be enough.
    m->dmFields |= DM_ORIENTATION;
    ResetDCW(p->GetHandle(), m);
    GlobalUnlock(mode);
    // A4 on its side is 297 mm wide: 297 / 25.4 * 600 dots per inch gives 7016. Upright it is 210
    // mm, which gives 4961.
    EXPECT_EQ(GetDeviceCaps(p->GetHandle(), PHYSICALWIDTH), 7016);
    EXPECT_EQ(p->GetOrientation(), poLandscape);
    p->SetOrientation(poPortrait);
    EXPECT_EQ(GetDeviceCaps(p->GetHandle(), PHYSICALWIDTH), 4961);
    // A new printer without a device mode starts from its defaults again.
    p->SetPrinter(u"Tarvex PDF", u"", u"", nullptr);
    EXPECT_EQ(p->GetOrientation(), poPortrait);
}

TEST_F(PrinterObject, CanvasFontsFollowThePrintersResolution) {
    TCanvas* c = Printer()->GetCanvas();
    c->GetFont()->SetSize(9);
    // Nine points at 600 dots per inch are 9 * 600 / 72 = 75 pixels; the minus sign marks a
    // character height rather than a cell height.
    EXPECT_EQ(c->GetFont()->GetHeight(), -75);
    TFont screen;
    screen.SetSize(9);
    // Assigning must carry the size in points, not the pixel height. At 96 dots per inch the
    // screen font would be only 12 pixels high, far too small on paper.
    c->GetFont()->Assign(&screen);
    EXPECT_EQ(c->GetFont()->GetHeight(), -75);
}

TEST_F(PrinterObject, DocumentsPagesAndTheBusyError) {
    TPrinter* p = Printer();
    p->SetTitle(u"two pages");
    p->BeginDoc();
    EXPECT_TRUE(p->GetPrinting());
    try {
        // The refused call must leave the first document running, because the pages below are
        // still drawn into it.
        p->BeginDoc();
        FAIL() << "a second document started";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.GetMessage(), SPrinting());
    }
    p->GetCanvas()->TextOut(600, 600, u"first");
    p->NewPage();
    EXPECT_EQ(p->GetPageNumber(), 2);
    p->GetCanvas()->TextOut(600, 600, u"second");
    p->EndDoc();
    EXPECT_FALSE(p->GetPrinting());
    EXPECT_THROW(p->NewPage(), EPrinter);
    // Without an output file the title gives the file name inside the print folder.
    const std::string file = (Folder / "two pages.pdf").string();
    ASSERT_TRUE(fs::exists(file));
    // Only the checks that read the PDF need the outside tools, so the skip comes after all the
    // others.
    if (!test::HavePoppler()) GTEST_SKIP();
    EXPECT_EQ(test::PdfPageCount(file), 2);
    EXPECT_NE(test::PdfText(file, 2).find("second"), std::string::npos);
}

// A file that cannot be opened reads as an empty string, which lets a caller expect "" for a file
// that must not be there yet.
std::string ReadAll(const fs::path& File) {
    std::string data;
    FILE* f = fopen(File.c_str(), "rb");
    if (!f) return data;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    fclose(f);
    return data;
}

// The ASSERT ends only this helper, not the test that called it.
void WriteAll(const fs::path& File, const std::string& Data) {
    FILE* f = fopen(File.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(Data.data(), 1, Data.size(), f);
    fclose(f);
}

// A document given an output file goes there and nowhere else; a file of that name is
// replaced only when the document ends, keeping its permissions; a new one gets those of a
// new file. The next document goes to the print folder again.
TEST_F(PrinterObject, ANamedOutputFileIsReplacedWhenTheDocumentEnds) {
    // The mask can be read only by setting it, so it is set to 0 and put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    // With a mask of 022 a new file gets 0666 & ~022 = 0644, which differs from the 0640 of the
    // file that was there before.
    const struct {
        const char* What;
        bool Exists;
        mode_t Mode;
    } cases[] = {{"a file there before", true, 0640}, {"a new file", false, 0666 & ~mask}};
    for (const auto& c : cases) {
        fs::remove_all(Folder);
        fs::create_directories(Folder / "out");
        const fs::path out = Folder / "out" / "report.pdf";
        if (c.Exists) {
            WriteAll(out, "old");
            // Unlike the mode given when a file is created, chmod is not cut down by the mask.
            chmod(out.c_str(), c.Mode);
        }
        TPrinter* p = Printer();
        p->SetTitle(u"named");
        p->SetOutputFile(Utf8ToWide(out.string()));
        p->BeginDoc();
        // BeginDoc takes the name over and clears it, so it cannot reach a second document.
        EXPECT_TRUE(p->GetOutputFile().empty()) << c.What;
        p->GetCanvas()->TextOut(600, 600, u"fresh");
        EXPECT_EQ(ReadAll(out), c.Exists ? "old" : "") << c.What;
        p->EndDoc();
        EXPECT_EQ(ReadAll(out).substr(0, 4), "%PDF") << c.What;
        struct stat st{};
        ASSERT_EQ(stat(out.c_str(), &st), 0);
        // 07777 keeps the permission bits and drops the file type that st_mode also holds.
        EXPECT_EQ(st.st_mode & 07777, c.Mode) << c.What;
        // One entry means that no working file is left beside the report.
        EXPECT_EQ(std::distance(fs::directory_iterator(Folder / "out"), fs::directory_iterator()), 1) << c.What;
        EXPECT_FALSE(fs::exists(Folder / "named.pdf")) << c.What;
        // The name served one document.
        p->BeginDoc();
        p->EndDoc();
        EXPECT_TRUE(fs::exists(Folder / "named.pdf")) << c.What;
    }
}

// The print folder set after the printer was chosen (and its DC made) is where the next
// document goes.
TEST_F(PrinterObject, ThePrintFolderTakesEffectAfterThePrinterWasChosen) {
    TPrinter* p = Printer();
    p->SetTitle(u"moved");
    ASSERT_NE(p->GetHandle(), nullptr);
    const fs::path later = Folder / "later";
    // Nothing here creates this folder; the document has to make it.
    SetPrintFolder(later.string());
    p->BeginDoc();
    p->EndDoc();
    EXPECT_TRUE(fs::exists(later / "moved.pdf"));
    EXPECT_FALSE(fs::exists(Folder / "moved.pdf"));
}

// A folder the document cannot be written to ends the job before it starts, with an error
// that names the folder and gives the system's reason; nothing is left behind.
TEST_F(PrinterObject, AFolderThatCannotBeWrittenNamesItselfAndTheReason) {
    WriteAll(Folder / "plain", "not a folder");
    // Output is empty where the print folder is to be used. Named is the folder the message must
    // quote, and Error the errno value behind its reason.
    struct TCase {
        const char* What;
        fs::path PrintFolder, Output, Named;
        int Error;
    };
    std::vector<TCase> cases = {
        {"a print folder under a file", Folder / "plain" / "sub", {}, Folder / "plain" / "sub", EEXIST},
        {"a print folder that is a file", Folder / "plain", {}, Folder / "plain", EEXIST},
        {"an output file in no folder", Folder, Folder / "missing" / "x.pdf", Folder / "missing", ENOENT},
    };
    // Root may write in spite of the permission bits, so this case is added for other users only.
    if (geteuid() != 0) {
        fs::create_directories(Folder / "locked");
        chmod((Folder / "locked").c_str(), 0555);
        cases.push_back({"a folder without write permission", Folder / "locked", {}, Folder / "locked", EACCES});
    }
    TPrinter* p = Printer();
    for (const auto& c : cases) {
        SetPrintFolder(c.PrintFolder.string());
        p->SetTitle(u"job");
        // A failed start must use up the name as well: the locked folder comes after this case,
        // sets no output file and expects its own path in the message.
        if (!c.Output.empty()) p->SetOutputFile(Utf8ToWide(c.Output.string()));
        try {
            p->BeginDoc();
            ADD_FAILURE() << c.What << ": the document started";
            p->Abort();
        } catch (const EPrinter& e) {
            EXPECT_EQ(e.GetMessage(), Format(SPrintWriteError(), {u"\"" + Utf8ToWide(c.Named.string()) + u"\""}) +
                                          u". " + Utf8ToWide(std::strerror(c.Error)))
                << c.What;
        }
        EXPECT_FALSE(p->GetPrinting()) << c.What;
    }
    chmod((Folder / "locked").c_str(), 0755);
    // Left over are "plain" and, unless run as root, "locked". A folder "missing" or a
    // half-written job would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), geteuid() != 0 ? 2 : 1);
}

bool CancelSeen = false;

LRESULT CancelProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    if (Msg == WM_USER + 7) {
        CancelSeen = true;
        // This runs inside NewPage, so the job ends while the call that ended the page is still on
        // the stack.
        Printer()->Abort();  // what a Cancel button does
        return 0;
    }
    return DefWindowProc(Wnd, Msg, W, L);
}

TEST_F(PrinterObject, MessagesAreAnsweredBetweenPagesAndAbortLeavesNothing) {
    TPrinter* p = Printer();
    p->SetTitle(u"cancelled");
    p->BeginDoc();
    HWND w = AllocateHWnd(CancelProc);
    // Posted, not sent: the message waits in the queue until NewPage runs it, so clearing
    // CancelSeen afterwards loses nothing.
    PostMessage(w, WM_USER + 7, 0, 0);
    CancelSeen = false;
    p->NewPage();  // the queue runs while the page ends
    EXPECT_TRUE(CancelSeen);
    EXPECT_FALSE(p->GetPrinting());
    // The abort is complete by now, and the flag does not outlast the job.
    EXPECT_FALSE(p->GetAborted());
    EXPECT_TRUE(fs::is_empty(Folder));
    DeallocateHWnd(w);
}

}  // namespace
}  // namespace tarvex
