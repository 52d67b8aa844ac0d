// The print dialog: the printer list drawn with its icon, choosing a printer and taking it
// back on Cancel, the page range, copies and collation; and the preview printing through it.
#include "PrintFixture.h"

#include <fstream>

#include "cells/RyxConsts.h"
#include "platform/user/GlobalMemory.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/PrintDialogs.h"
#include "print/PrintSetting.h"
#include "print/RyxPreview.h"

namespace tarvex::test {
namespace {

class PrintSettingTest : public PrintTest {
protected:
    void TearDown() override {
        TCustomForm::ModalResponder() = nullptr;
        PrintTest::TearDown();
    }
    // Shows the dialog modally; Answer runs inside its loop.
    TModalResult Run(TfrmPrintSetting* Dialog, std::function<void(TfrmPrintSetting*)> Answer) {
        TCustomForm::ModalResponder() = [Dialog, Answer](TCustomForm*) {
            headless::Pump();
            Answer(Dialog);
            headless::Pump();
        };
        return Dialog->ShowModal();
    }
    static TColor Pixel(HWND Wnd, int X, int Y) {
        HDC dc = GetDC(Wnd);
        const TColor c = TColor(GetPixel(dc, X, Y));
        ReleaseDC(Wnd, dc);
        return c;
    }
    static void ClickOn(TControl* C, int X = 2, int Y = 2) {
        headless::Click(C->GetParent()->GetHandle(), {C->GetLeft() + X, C->GetTop() + Y});
        headless::Pump();
    }
};

TEST_F(PrintSettingTest, ChoosingAPrinterTakesEffectAtOnceAndCancelTakesItBack) {
    TPrinter* p = Printer();
    ASSERT_GE(p->GetPrinters()->GetCount(), 2);
    const int first = p->GetPrinterIndex();
    // The first printer carries settings of its own, which a Cancel gives back as its defaults.
    p->SetOrientation(poLandscape);
    for (bool ok : {false, true}) {
        std::unique_ptr<TfrmPrintSetting> d(new TfrmPrintSetting(Form));
        EXPECT_EQ(d->GetCaption(), SPrintCaption());
        EXPECT_EQ(d->GetClientWidth(), 485);
        EXPECT_EQ(d->CB1->GetItems()->GetCount(), p->GetPrinters()->GetCount());
        EXPECT_EQ(d->CB1->GetItemIndex(), first);
        int during = -1;
        const TModalResult r = Run(d.get(), [&](TfrmPrintSetting* D) {
            D->CB1->SetFocus();
            headless::PressKey(VK_DOWN);
            headless::Pump();
            during = Printer()->GetPrinterIndex();
            headless::PressKey(ok ? VK_RETURN : VK_ESCAPE);
        });
        EXPECT_EQ(r, ok ? mrOk : mrCancel);
        EXPECT_EQ(during, first + 1);
        EXPECT_EQ(p->GetPrinterIndex(), ok ? first + 1 : first) << ok;
        if (!ok) {
            EXPECT_EQ(p->GetOrientation(), poPortrait);
        }
        p->SetPrinterIndex(first);
    }
}

TEST_F(PrintSettingTest, ThePrinterListShowsTheIconBeforeEachName) {
    std::unique_ptr<TfrmPrintSetting> d(new TfrmPrintSetting(Form));
    d->Show();
    headless::Pump();
    // The field draws the chosen item: the icon's grey body 2 pixels in, the name from 24 on.
    HWND cb = d->CB1->GetHandle();
    bool body = false, ink = false;
    for (int y = 0; y < d->CB1->GetHeight(); ++y) {
        for (int x = 3; x < 22; ++x) body |= Pixel(cb, x, y) == TColor(0xC0C0C0);
        for (int x = 28; x < 80; ++x) ink |= Pixel(cb, x, y) == clBlack;
    }
    EXPECT_TRUE(body);
    EXPECT_TRUE(ink);
    // The dropped list asks for its items the same way.
    d->CB1->SetDroppedDown(true);
    headless::Pump();
    EXPECT_TRUE(d->CB1->GetDroppedDown());
    headless::SaveScreenshot(d->GetHandle(), (Folder.parent_path() / "tarvex-print-dialog.png").string());
    d->CB1->SetDroppedDown(false);
}

TEST_F(PrintSettingTest, TheCollateTextTogglesTheBoxAndThePicture) {
    std::unique_ptr<TfrmPrintSetting> d(new TfrmPrintSetting(Form));
    d->Show();
    headless::Pump();
    HWND box = d->GroupBox3->GetHandle();
    // Collated, the picture starts 8 pixels in; not collated, the first sheet lies at the left edge.
    const TPoint probe{d->PB1->GetLeft() + 3, d->PB1->GetTop() + 20};
    EXPECT_TRUE(d->CollateCB->GetChecked());
    EXPECT_EQ(Pixel(box, probe.X, probe.Y), ColorToRGB(clBtnFace));
    // Each press on the text toggles, as on the box itself: a double click toggles twice.
    ClickOn(d->Label3, 3, 3);
    EXPECT_FALSE(d->CollateCB->GetChecked());
    EXPECT_EQ(Pixel(box, probe.X, probe.Y), clWhite);
    headless::DoubleClick(box, {d->Label3->GetLeft() + 3, d->Label3->GetTop() + 3});
    headless::Pump();
    EXPECT_FALSE(d->CollateCB->GetChecked());
    ClickOn(d->Label3, 3, 3);
    EXPECT_TRUE(d->CollateCB->GetChecked());
    EXPECT_EQ(Pixel(box, probe.X, probe.Y), ColorToRGB(clBtnFace));
}

TEST_F(PrintSettingTest, TheRangeEditChoosesTheRangeAndCopiesStayAboveZero) {
    std::unique_ptr<TfrmPrintSetting> d(new TfrmPrintSetting(Form));
    // Before the dialog shows, choosing the range leaves the focus alone.
    d->RB3->SetChecked(true);
    d->RB3->OnClick(d->RB3);
    EXPECT_NE(FindControl(GetFocus()), d->E2);
    d->RB1->SetChecked(true);
    Run(d.get(), [](TfrmPrintSetting* D) {
        D->E2->SetFocus();
        headless::Pump();
        EXPECT_TRUE(D->RB3->GetChecked());
        D->RB2->SetChecked(true);
        ClickOn(D->RB3, 6, 8);  // shown, the range takes the focus
        EXPECT_TRUE(D->RB3->GetChecked());
        EXPECT_EQ(FindControl(GetFocus()), D->E2);
        D->E1->SetFocus();
        for (int i = 0; i < 3; ++i) headless::PressKey(VK_DOWN);
        headless::Pump();
        EXPECT_EQ(D->UpDown1->GetPosition(), 1);
        EXPECT_EQ(D->E1->GetText(), u"1");
        headless::PressKey(VK_UP);
        headless::Pump();
        EXPECT_EQ(D->E1->GetText(), u"2");
        headless::PressKey(VK_ESCAPE);
    });
}

class PreviewPrintTest : public PrintSettingTest {
protected:
    void SetUp() override {
        PrintSettingTest::SetUp();
        Sheet(5, 2, 100, 900, true);  // one row per page: five pages
        Print->SetShowProgress(false);
        Print->SetModalPreview(false);
        Print->OnBeforePrintPage = [this](TObject*, Integer Page, Integer) { Printed.push_back(Page); };
        Print->ShowReport();
        for (int i = 0; i < Screen()->GetFormCount(); ++i)
            if (auto* f = dynamic_cast<TfrmRyxPreview*>(Screen()->GetForm(i))) Preview = f;
        ASSERT_NE(Preview, nullptr);
        headless::Pump();
        // On the PDF printer the document goes where the printer proposes.
        TOpenDialog::Responder() = [this](TOpenDialog* D) {
            Proposed.push_back(D->GetFileName());
            return true;
        };
    }
    void TearDown() override {
        TOpenDialog::Responder() = nullptr;
        PrintSettingTest::TearDown();
    }
    // Presses the print button; Answer fills the dialog.
    void PrintThrough(std::function<void(TfrmPrintSetting*)> Answer) {
        TCustomForm::ModalResponder() = [Answer](TCustomForm* F) {
            headless::Pump();
            Answer(static_cast<TfrmPrintSetting*>(F));
            headless::Pump();
        };
        Preview->btnPrint->Click();
        headless::Pump();
        TCustomForm::ModalResponder() = nullptr;
    }
    TfrmRyxPreview* Preview = nullptr;
    std::vector<Integer> Printed;
    std::vector<WideString> Proposed;
};

TEST_F(PreviewPrintTest, ThePrintButtonPrintsWhatTheDialogSays) {
    Print->SetCopies(3);
    Print->SetCollate(false);
    Print->SetPageNumbers(u"2-3");
    Preview->SetPageNo(4);
    struct {
        const char* What;
        std::function<void(TfrmPrintSetting*)> Answer;
        std::vector<Integer> Pages;
        Integer Copies;
        const char16_t* Numbers;
    } cases[] = {
        {"preset from the report, cancelled",
         [](TfrmPrintSetting* D) {
             EXPECT_EQ(D->UpDown1->GetPosition(), 3);
             EXPECT_FALSE(D->CollateCB->GetChecked());
             EXPECT_TRUE(D->RB3->GetChecked());
             EXPECT_EQ(D->E2->GetText(), u"2-3");
             headless::PressKey(VK_ESCAPE);
         },
         {}, 3, u"2-3"},
        {"the page on show, once",
         [](TfrmPrintSetting* D) {
             D->RB2->SetChecked(true);
             D->E1->SetText(u"1");
             headless::PressKey(VK_RETURN);
         },
         {4}, 1, u"4"},
        {"all, odd pages, two copies collated",
         [](TfrmPrintSetting* D) {
             D->RB1->SetChecked(true);
             D->E1->SetText(u"2");
             D->CollateCB->SetChecked(true);
             D->CB2->SetItemIndex(1);
             D->Button1->Click();
         },
         {1, 3, 5, 1, 3, 5}, 2, u""},
    };
    for (auto& c : cases) {
        Printed.clear();
        PrintThrough(c.Answer);
        EXPECT_EQ(Printed, c.Pages) << c.What;
        EXPECT_EQ(Print->GetCopies(), c.Copies) << c.What;
        EXPECT_EQ(Print->GetPageNumbers(), c.Numbers) << c.What;
    }
    EXPECT_EQ(Print->GetPrintPages(), pgOdd);
    // The dialog went with each press; the preview still shows its page.
    for (int i = 0; i < Screen()->GetFormCount(); ++i)
        EXPECT_EQ(dynamic_cast<TfrmPrintSetting*>(Screen()->GetForm(i)), nullptr);
    EXPECT_EQ(Preview->PageCount, 5);
}

// On the built-in PDF printer, with no output file from the program, the user learns where
// the document goes and chooses: the save dialog starts at the name the printer would give
// it in the print folder; a file is replaced only once the user said so; a cancel prints
// nothing. A file the program named is taken without a question.
TEST_F(PreviewPrintTest, OnThePdfPrinterTheUserChoosesTheFileAndIsAskedBeforeReplacingOne) {
    Print->SetDocumentName(u"worksheet");
    const std::filesystem::path mine = Folder / "worksheet.pdf";
    std::ofstream(mine) << "mine";
    auto contents = [](const std::filesystem::path& P) {
        std::ifstream f(P, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    };
    auto pressOk = [](TfrmPrintSetting* D) { D->Button1->Click(); };
    const WideString wmine = Utf8ToWide(mine.string());
    struct {
        const char* What;
        std::vector<int> Answers;   // to the question before replacing
        bool Typed, Chosen;         // the existing name typed; OK in the save dialog
        bool Printed;
    } cases[] = {
        {"the proposed name", {}, false, true, true},
        {"cancelled", {}, false, false, false},
        {"the existing file, not replaced", {IDNO}, true, true, false},
        {"the existing file, replaced", {IDYES}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Printed.clear();
        Proposed.clear();
        int asked = 0;
        TOpenDialog::Responder() = [&](TOpenDialog* D) {
            EXPECT_EQ(D->GetTitle(), u"打印到文件");
            Proposed.push_back(D->GetFileName());
            // A No to the question sends the user back, who then gives up.
            if (asked++ > 0) return false;
            if (c.Typed) D->SetFileName(wmine);
            return c.Chosen;
        };
        MessageBoxResponder().Clear();
        for (int a : c.Answers) MessageBoxResponder().Queue(a);
        PrintThrough(pressOk);
        ASSERT_FALSE(Proposed.empty());
        EXPECT_EQ(Proposed[0], Utf8ToWide((Folder / "worksheet (2).pdf").string()));
        EXPECT_EQ(MessageBoxResponder().Shown().size(), c.Answers.size());
        EXPECT_EQ(Printed.empty(), !c.Printed);
        EXPECT_EQ(contents(mine).substr(0, 4), c.Typed && c.Printed ? "%PDF" : "mine");
        if (!c.Typed) {
            EXPECT_EQ(std::filesystem::exists(Folder / "worksheet (2).pdf"), c.Printed);
        }
        std::filesystem::remove(Folder / "worksheet (2).pdf");
        std::ofstream(mine) << "mine";
    }
    Proposed.clear();
    Printer()->SetOutputFile(Utf8ToWide((Folder / "named.pdf").string()));
    PrintThrough(pressOk);
    EXPECT_TRUE(Proposed.empty());
    EXPECT_EQ(contents(Folder / "named.pdf").substr(0, 4), "%PDF");
}

TEST_F(PreviewPrintTest, WithoutAPrinterThePrintButtonOnlySaysSo) {
    NoPrinter();
    Printed.clear();
    PrintThrough([](TfrmPrintSetting*) { ADD_FAILURE() << "no dialog without a printer"; });
    const auto& shown = MessageBoxResponder().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, SNoPrinter());
    EXPECT_EQ(shown[0].Caption, SErrorCaption());
    EXPECT_EQ(shown[0].Flags & MB_ICONINFORMATION, UINT(MB_ICONINFORMATION));
    EXPECT_TRUE(Printed.empty());
}

TEST_F(PrintSettingTest, ThePropertiesButtonEditsTheChosenPrintersOwnSettings) {
    TPrinter* p = Printer();
    auto orientation = [] {
        WideString device, driver, port;
        HGLOBAL mode = nullptr;
        Printer()->GetPrinter(device, driver, port, mode);
        const auto* m = static_cast<const DEVMODEW*>(GlobalLock(mode));
        const int16_t o = m->dmOrientation;
        GlobalUnlock(mode);
        return o;
    };
    std::unique_ptr<TfrmPrintSetting> d(new TfrmPrintSetting(Form));
    for (bool ok : {false, true}) {
        TCustomForm::ModalResponder() = [ok](TCustomForm* F) {
            auto* f = dynamic_cast<TPaperForm*>(F);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->cbPrinter, nullptr);  // the printer's own settings: no printer list, no margins
            f->rbLandscape->SetChecked(true);
            f->SetModalResult(ok ? mrOk : mrCancel);
        };
        d->PropButton->Click();
        EXPECT_EQ(orientation(), ok ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT) << ok;
    }
    EXPECT_EQ(p->GetOrientation(), poLandscape);
}

TEST_F(PreviewPrintTest, PageSetupGivesTheReportsPaperMarginsAndPrinter) {
    TPrinter* p = Printer();
    const WideString before = p->GetPrinters()->Get(p->GetPrinterIndex());
    Preview->SetPageNo(3);
    const Integer pages = Preview->PageCount;
    // Cancelled, nothing changes.
    TCustomForm::ModalResponder() = [](TCustomForm* F) {
        auto* f = dynamic_cast<TPaperForm*>(F);
        ASSERT_NE(f, nullptr);
        f->rbLandscape->SetChecked(true);
        headless::PressKey(VK_ESCAPE);
    };
    Preview->btnPageSetup->Click();
    EXPECT_EQ(Preview->GetPageNo(), 3);
    EXPECT_EQ(Print->GetOrientation(), poPortrait);
    EXPECT_EQ(Print->GetPageMargins()->GetLeft(), 15);
    // Confirmed: margins shown in millimetres, another printer, Letter landscape from the lower tray.
    TCustomForm::ModalResponder() = [](TCustomForm* F) {
        auto* f = dynamic_cast<TPaperForm*>(F);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->edtLeft->GetText(), u"15");
        EXPECT_EQ(f->cbPrinter->GetText(), Printer()->GetPrinters()->Get(Printer()->GetPrinterIndex()));
        f->cbPrinter->SetItemIndex(1 - f->cbPrinter->GetItemIndex());
        f->cbPaper->SetItemIndex(f->cbPaper->GetItems()->IndexOf(u"Letter"));
        f->cbSource->SetItemIndex(2);
        f->rbLandscape->SetChecked(true);
        f->edtLeft->SetText(u"20.4");
        f->edtTop->SetText(u"abc");  // no length: the margin stays
        f->edtBottom->SetText(u"7.5");
        f->btnOK->Click();
    };
    Preview->btnPageSetup->Click();
    TCustomForm::ModalResponder() = nullptr;
    EXPECT_NE(p->GetPrinters()->Get(p->GetPrinterIndex()), before);
    EXPECT_EQ(p->GetOrientation(), poLandscape);
    EXPECT_EQ(Print->GetOrientation(), poLandscape);
    EXPECT_EQ(Print->GetPageSize(), DMPAPER_LETTER);
    EXPECT_EQ(Print->GetPageWidth(), 216);  // as the printer reports it, rounded
    EXPECT_EQ(Print->GetPageHeight(), 279);
    EXPECT_EQ(Print->GetBin(), DMBIN_LOWER);
    TPageMargins* m = Print->GetPageMargins();
    EXPECT_EQ(std::vector<Integer>({m->GetLeft(), m->GetTop(), m->GetRight(), m->GetBottom()}),
              std::vector<Integer>({20, 15, 15, 8}));  // 7.5 rounds half to even
    EXPECT_EQ(Preview->GetPageNo(), 1);
    EXPECT_EQ(Preview->PageCount, Print->GetPageCount());
    EXPECT_GT(Preview->FPaintBox->FViewWidth, Preview->FPaintBox->FViewHeight);  // the sheet lies on its side
    (void)pages;
}

// The view's scale belongs to the drawing of the view: after page setup or a print from the
// preview the report stands at scale 1, and the next print paginates as the page count does.
TEST_F(PreviewPrintTest, AfterPageSetupAtAZoomThePrintPaginatesAtScaleOne) {
    Sheet(108, 1, 64, 20, true);
    Print->GetPageHeader()->SetMiddleText(u"[PAGE#]/[TOTALPAGES]");
    const Integer count = Print->GetPageCount();
    const std::vector<TRect> counted = Print->PageList;
    Preview->ApplyScale(200);
    TCustomForm::ModalResponder() = [](TCustomForm* F) { static_cast<TPaperForm*>(F)->btnOK->Click(); };
    Preview->btnPageSetup->Click();
    TCustomForm::ModalResponder() = nullptr;
    EXPECT_EQ(Print->ScaleX, 1.0);
    EXPECT_EQ(Print->ScaleY, 1.0);
    std::vector<std::vector<TRect>> drawn;
    Print->OnBeforePrintPage = [&](TObject*, Integer, Integer) { drawn.push_back(Print->PageList); };
    PrintThrough([](TfrmPrintSetting*) { headless::PressKey(VK_RETURN); });
    EXPECT_EQ(Print->GetPageCount(), count);
    EXPECT_EQ(Print->PageList, counted);
    EXPECT_EQ(drawn.size(), size_t(count));
    EXPECT_EQ(Print->ScaleX, 1.0);
    EXPECT_EQ(Print->ScaleY, 1.0);
}

TEST(PageSetupDialog, AnswersInTheCallersUnitAndRefusesWithoutPrinters) {
    SetPrinterSource(prBuiltIn);
    PAGESETUPDLGW psd;
    psd.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
    psd.rtMargin = Rect(1000, 500, 1000, 500);  // inches / 1000
    TCustomForm::ModalResponder() = [](TCustomForm* F) {
        auto* f = static_cast<TPaperForm*>(F);
        EXPECT_EQ(f->edtLeft->GetText(), u"25.4");
        f->btnOK->Click();
    };
    ASSERT_TRUE(PageSetupDlgW(&psd));
    EXPECT_EQ(psd.rtMargin, Rect(1000, 500, 1000, 500));
    EXPECT_EQ(psd.ptPaperSize.X, 8268);  // A4 in thousandths of an inch
    WideString driver, device, port;
    ReadDevNames(psd.hDevNames, driver, device, port);
    TPrinterInfo info;
    EXPECT_TRUE(FindPrinter(device, info));
    EXPECT_EQ(driver, info.Driver);
    GlobalFree(psd.hDevNames);
    GlobalFree(psd.hDevMode);
    SetPrinterSource(prNone);
    PAGESETUPDLGW none;
    TCustomForm::ModalResponder() = [](TCustomForm*) { ADD_FAILURE() << "no dialog without printers"; };
    EXPECT_FALSE(PageSetupDlgW(&none));
    EXPECT_EQ(none.hDevMode, nullptr);
    TCustomForm::ModalResponder() = nullptr;
    SetPrinterSource(prBuiltIn);
}

}  // namespace
}  // namespace tarvex::test
