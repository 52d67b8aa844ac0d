// The printer object: choosing printers and their device modes, the DC and canvas at the
// printer's resolution, documents, aborting, and messages answered between pages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "PdfTools.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/user/GlobalMemory.h"
#include "platform/user/User.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

class PrinterObject : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = fs::temp_directory_path() / ("tarvex-printer-object-" + std::to_string(getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        SetPrinterSource(prBuiltIn);
        SetPrintFolder(Folder.string());
        SetPrinterObject(nullptr);
    }
    void TearDown() override {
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
    auto* m = static_cast<DEVMODEW*>(GlobalLock(mode));
    EXPECT_EQ(m->dmPaperSize, DMPAPER_A4);
    GlobalUnlock(mode);
    p->SetPrinterIndex(1);
    p->GetPrinter(device, driver, port, mode);
    EXPECT_EQ(device, u"Tarvex PostScript");
    EXPECT_THROW(p->SetPrinterIndex(2), EPrinter);
}

TEST_F(PrinterObject, NoPrinterNoDefault) {
    SetPrinterSource(prNone);
    SetPrinterObject(nullptr);
    EXPECT_EQ(Printer()->GetPrinters()->GetCount(), 0);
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
    m->dmFields |= DM_ORIENTATION;
    ResetDCW(p->GetHandle(), m);
    GlobalUnlock(mode);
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
    EXPECT_EQ(c->GetFont()->GetHeight(), -75);
    TFont screen;
    screen.SetSize(9);
    c->GetFont()->Assign(&screen);
    EXPECT_EQ(c->GetFont()->GetHeight(), -75);
}

TEST_F(PrinterObject, DocumentsPagesAndTheBusyError) {
    TPrinter* p = Printer();
    p->SetTitle(u"two pages");
    p->BeginDoc();
    EXPECT_TRUE(p->GetPrinting());
    try {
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
    const std::string file = (Folder / "two pages.pdf").string();
    ASSERT_TRUE(fs::exists(file));
    if (!test::HavePoppler()) GTEST_SKIP();
    EXPECT_EQ(test::PdfPageCount(file), 2);
    EXPECT_NE(test::PdfText(file, 2).find("second"), std::string::npos);
}

bool CancelSeen = false;

LRESULT CancelProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    if (Msg == WM_USER + 7) {
        CancelSeen = true;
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
    PostMessage(w, WM_USER + 7, 0, 0);
    CancelSeen = false;
    p->NewPage();  // the queue runs while the page ends
    EXPECT_TRUE(CancelSeen);
    EXPECT_FALSE(p->GetPrinting());
    EXPECT_FALSE(p->GetAborted());
    EXPECT_TRUE(fs::is_empty(Folder));
    DeallocateHWnd(w);
}

}  // namespace
}  // namespace tarvex
