// The preview window: pages set up and turned, the sheet placed on the panel, the view
// scale and magnifier, the print zoom box, and what closing gives back to the report.
#include "PrintFixture.h"

#include "cells/RyxConsts.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"
#include "platform/user/VirtualKeys.h"
#include "print/RyxPreview.h"

namespace tarvex::test {
namespace {

class PreviewTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        Sheet(5, 2, 100, 900, true);  // one row per page: five pages
        Print->GetPageHeader()->SetMiddleText(u"[PAGE#]/[TOTALPAGES]");
        Print->SetModalPreview(false);
        Print->ShowReport();
        for (int i = 0; i < Screen()->GetFormCount(); ++i)
            if (auto* f = dynamic_cast<TfrmRyxPreview*>(Screen()->GetForm(i))) Preview = f;
        ASSERT_NE(Preview, nullptr);
        Preview->SetBounds(0, 0, 1000, 700);  // shown maximized; a known size here
        headless::Pump();
    }
    TColor Pixel(int X, int Y) {
        HDC dc = GetDC(Preview->FPaintBox->GetHandle());
        const TColor c = TColor(GetPixel(dc, X, Y));
        ReleaseDC(Preview->FPaintBox->GetHandle(), dc);
        return c;
    }
    TfrmRyxPreview* Preview = nullptr;
};

TEST_F(PreviewTest, PagesAreTurnedWithinTheDocument) {
    EXPECT_EQ(Preview->PageCount, 5);
    EXPECT_EQ(Preview->GetPageNo(), 1);
    EXPECT_EQ(Preview->lblPage->GetCaption(), u"页 1/5 ");
    EXPECT_FALSE(Preview->btnFirst->GetEnabled());
    EXPECT_TRUE(Preview->btnNext->GetEnabled());
    Preview->NextPage();
    EXPECT_EQ(Preview->GetPageNo(), 2);
    Preview->LastPage();
    EXPECT_EQ(Preview->GetPageNo(), 5);
    EXPECT_FALSE(Preview->btnNext->GetEnabled());
    EXPECT_FALSE(Preview->btnLast->GetEnabled());
    Preview->NextPage();  // nothing beyond the last
    EXPECT_EQ(Preview->GetPageNo(), 5);
    for (auto [text, want] : {std::pair{u"9", 5}, {u"3", 3}, {u"0", 3}}) {
        Preview->FedtPage->SetText(text);
        Preview->GoPage();
        EXPECT_EQ(Preview->GetPageNo(), want) << WideToUtf8(text);
    }
    // The page box takes digits only; Enter goes.
    Preview->FedtPage->SetText(u"");
    Preview->FedtPage->SetFocus();
    headless::TypeText(u"x4\r");
    headless::Pump();
    EXPECT_EQ(Preview->GetPageNo(), 4);
}

TEST_F(PreviewTest, TheSheetIsCentredOrScrolled) {
    TPagePaint* p = Preview->FPaintBox;
    const int w = p->GetClientWidth();
    ASSERT_GT(w - 20, p->FViewWidth);
    EXPECT_EQ(p->FViewWidth, Print->GetPageScreenWidth());
    TRect sheet = p->SheetRect();
    EXPECT_EQ(sheet.Left, (w - 20 - p->FViewWidth) / 2 + 10);
    EXPECT_FALSE(Preview->GetHBar().Enabled);
    // Grey around the sheet, white paper, the page's text drawn on it.
    EXPECT_EQ(Pixel(3, 3), TColor(0x808080));
    EXPECT_EQ(Pixel(sheet.Left + 5, sheet.Top + 5), clWhite);
    headless::SaveScreenshot(Preview->GetHandle(), (Folder.parent_path() / "tarvex-preview-page1.png").string());
    // At 200 % the sheet is wider than the panel: it starts 10 pixels in and scrolls.
    Preview->ApplyScale(200);
    EXPECT_EQ(Preview->Scale, 2.0);
    sheet = p->SheetRect();
    EXPECT_EQ(sheet.Left, 10);
    EXPECT_TRUE(Preview->GetHBar().Enabled);
    EXPECT_EQ(Preview->GetHBar().Max, p->FViewWidth + 20 - w);
    Preview->SetHPosition(1 << 20);  // clamped
    EXPECT_EQ(Preview->GetHBar().Position, Preview->GetHBar().Max);
    EXPECT_EQ(p->SheetRect().Left, 10 - Preview->GetHBar().Max);
    // The keys move the page.
    p->SetFocus();
    headless::PressKey(VK_END);
    headless::Pump();
    EXPECT_EQ(Preview->GetVBar().Position, Preview->GetVBar().Max);
    headless::PressKey(VK_HOME);
    headless::Pump();
    EXPECT_EQ(Preview->GetVBar().Position, 0);
    // The whole page fits the panel's height.
    Preview->ApplyScale(2);
    EXPECT_LE(p->FViewHeight, p->GetClientHeight() - 20 + 1);
    EXPECT_FALSE(Preview->GetVBar().Enabled);
}

TEST_F(PreviewTest, TheMagnifierSwitchesBetweenTheWholePageAndActualSize) {
    TPagePaint* p = Preview->FPaintBox;
    EXPECT_TRUE(Preview->btnZoomFlag->GetDown());
    EXPECT_EQ(p->GetCursor(), TCursor(101));
    headless::Click(p->GetHandle(), {50, 50});
    headless::Pump();
    EXPECT_EQ(p->GetCursor(), TCursor(100));
    EXPECT_LT(Preview->Scale, 1.0);
    headless::Click(p->GetHandle(), {50, 50});
    headless::Pump();
    EXPECT_EQ(Preview->Scale, 1.0);
    Preview->btnZoomFlag->Click();  // let up: a plain pointer, and a press drags the page
    EXPECT_EQ(p->GetCursor(), crDefault);
}

TEST_F(PreviewTest, TheZoomBoxSetsThePrintZoom) {
    EXPECT_EQ(Preview->FZoomCombo->GetText(), u"100%");
    struct { const char16_t* Typed; const char16_t* Shown; Integer Zoom; } cases[] = {
        {u"75", u"75%", 75}, {u"abc", u"75%", 75}, {u"0%", u"75%", 75}, {u"abc%", u"75%", 75}, {u"200%", u"200%", 200}};
    for (const auto& c : cases) {
        Preview->FZoomCombo->SetText(c.Typed);
        Preview->ZoomSelect();
        EXPECT_EQ(Preview->FZoomCombo->GetText(), c.Shown) << WideToUtf8(c.Typed);
        EXPECT_EQ(Print->GetPrintZoom(), c.Zoom) << WideToUtf8(c.Typed);
    }
    EXPECT_EQ(Preview->GetPageNo(), 1);
}

TEST_F(PreviewTest, ClosingGivesTheZoomBackAndTellsTheReport) {
    int finished = 0;
    Print->OnPrintFinish = [&](TObject*) { ++finished; };
    Preview->FZoomCombo->SetText(u"150%");
    Preview->ZoomSelect();
    EXPECT_EQ(Print->GetPrintZoom(), 150);
    Preview->Close();
    EXPECT_TRUE(Print->Terminated);
    headless::Pump();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Print->GetPrintZoom(), 100);
    for (int i = 0; i < Screen()->GetFormCount(); ++i)
        EXPECT_EQ(dynamic_cast<TfrmRyxPreview*>(Screen()->GetForm(i)), nullptr);
}

TEST_F(PreviewTest, TheWheelTurnsThePageAtTheBottom) {
    Preview->ApplyScale(200);
    TPagePaint* p = Preview->FPaintBox;
    const TPoint inside = headless::ClientToScreenPoint(p->GetHandle(), {40, 40});
    Preview->SetVPosition(Preview->GetVBar().Max);
    headless::MouseWheel(p->GetHandle(), {40, 40}, -120);
    headless::Pump();
    EXPECT_EQ(Preview->GetPageNo(), 2);
    EXPECT_EQ(Preview->GetVBar().Position, 0);
    EXPECT_TRUE(Preview->FWheeled);
    headless::MouseWheel(p->GetHandle(), {40, 40}, -120);  // does not scroll the new page yet
    headless::Pump();
    EXPECT_EQ(Preview->GetVBar().Position, 0);
    (void)inside;
}

}  // namespace
}  // namespace tarvex::test
