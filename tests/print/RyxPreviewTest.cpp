// The preview window: pages set up and turned, the sheet placed on the panel, the view
// scale and magnifier, the print zoom box, and what closing gives back to the report.
#include "PrintFixture.h"

#include "cells/RyxConsts.h"
#include "platform/user/Paint.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/SysColors.h"
#include "platform/user/User.h"
#include "platform/user/VirtualKeys.h"
#include "platform/user/Cursors.h"
#include "platform/rtl/Restore.h"
#include "platform/user/Clock.h"
#include "print/PreviewPictures.h"
#include "platform/vcl/Menus.h"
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

// A program opens its own preview at a page of its choice: the page set before the window
// shows is the one it shows, and one beyond the document falls back to page 1.
TEST_F(PreviewTest, APageSetBeforeTheWindowShowsIsShownWhenItDoes) {
    for (auto [asked, shown] : {std::pair{3, 3}, {9, 1}}) {
        auto* own = new TfrmRyxPreview(Print);
        own->SetReport(Print);
        own->SetPageNo(asked);
        own->Show();
        headless::Pump();
        EXPECT_EQ(own->GetPageNo(), shown) << asked;
        EXPECT_EQ(own->lblPage->GetCaption(), u"页 " + IntToStr(shown) + u"/5 ") << asked;
        own->Close();
        headless::Pump();
    }
}

TEST_F(PreviewTest, TheSheetIsCentredOrScrolled) {
    TPagePaint* p = Preview->FPaintBox;
    const int w = p->GetClientWidth();
    ASSERT_GT(w - 20, p->FViewWidth);
    EXPECT_EQ(p->FViewWidth, Print->GetPageScreenWidth());
    TRect sheet = p->SheetRect();
    EXPECT_EQ(sheet.Left, (w - 20 - p->FViewWidth) / 2 + 10);
    EXPECT_FALSE(Preview->HScrollBar->GetEnabled());
    // Grey around the sheet, white paper, the page's text drawn on it.
    EXPECT_EQ(Pixel(3, 3), TColor(0x808080));
    EXPECT_EQ(Pixel(sheet.Left + 5, sheet.Top + 5), clWhite);
    headless::SaveScreenshot(Preview->GetHandle(), (Folder.parent_path() / "tarvex-preview-page1.png").string());
    // At 200 % the sheet is wider than the panel: it starts 10 pixels in and scrolls.
    Preview->ApplyScale(200);
    EXPECT_EQ(Preview->Scale, 2.0);
    sheet = p->SheetRect();
    EXPECT_EQ(sheet.Left, 10);
    EXPECT_TRUE(Preview->HScrollBar->GetEnabled());
    EXPECT_EQ(Preview->HScrollBar->GetMax(), p->FViewWidth + 20 - w);
    Preview->SetHPosition(1 << 20);  // clamped
    EXPECT_EQ(Preview->HScrollBar->GetPosition(), Preview->HScrollBar->GetMax());
    EXPECT_EQ(p->SheetRect().Left, 10 - Preview->HScrollBar->GetMax());
    // The keys move the page.
    p->SetFocus();
    headless::PressKey(VK_END);
    headless::Pump();
    EXPECT_EQ(Preview->VScrollBar->GetPosition(), Preview->VScrollBar->GetMax());
    headless::PressKey(VK_HOME);
    headless::Pump();
    EXPECT_EQ(Preview->VScrollBar->GetPosition(), 0);
    // The whole page fits the panel's height.
    Preview->ApplyScale(2);
    EXPECT_LE(p->FViewHeight, p->GetClientHeight() - 20 + 1);
    EXPECT_FALSE(Preview->VScrollBar->GetEnabled());
}

TEST_F(PreviewTest, TheBarsAndPageButtonsStandBesideThePage) {
    TPagePaint* p = Preview->FPaintBox;
    TScrollBar *h = Preview->HScrollBar, *v = Preview->VScrollBar;
    const int w = Preview->GetClientWidth(), bottom = Preview->GetClientHeight() - 18;
    // The right strip: the bar, then "page up" and "page down" at its foot; the bottom strip:
    // the framed page label, then the bar.
    EXPECT_EQ(v->GetLeft(), p->GetLeft() + p->GetWidth());
    const int strip = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(v->GetWidth(), strip);
    EXPECT_EQ(Preview->PgDown->GetTop(), bottom - 16);
    EXPECT_EQ(Preview->PgUp->GetTop(), bottom - 32);
    EXPECT_EQ(v->GetTop() + v->GetHeight(), Preview->PgUp->GetTop());
    EXPECT_EQ(h->GetTop(), bottom);
    EXPECT_EQ(h->GetLeft(), Preview->Bevel1->GetLeft() + Preview->Bevel1->GetWidth());
    EXPECT_EQ(h->GetLeft() + h->GetWidth(), w - strip);
    // Both bars show: at 100 % the page is taller than the panel, not wider.
    SCROLLBARINFO info;
    ASSERT_TRUE(GetScrollBarInfo(v->GetHandle(), OBJID_VSCROLL, info));
    EXPECT_EQ(info.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0u);
    EXPECT_GT(info.xyThumbBottom, info.xyThumbTop);
    EXPECT_TRUE(v->GetEnabled());
    EXPECT_FALSE(h->GetEnabled());
    EXPECT_FALSE(h->GetTabStop());
    EXPECT_EQ(Preview->PgUp->GetHint(), SPriorPageHint());
    EXPECT_EQ(Preview->PgDown->GetHint(), SNextPageHint());
    // The page buttons turn the pages.
    headless::Click(Preview->GetHandle(), {Preview->PgDown->GetLeft() + 8, Preview->PgDown->GetTop() + 8});
    headless::Pump();
    EXPECT_EQ(Preview->GetPageNo(), 2);
    headless::Click(Preview->GetHandle(), {Preview->PgUp->GetLeft() + 8, Preview->PgUp->GetTop() + 8});
    headless::Pump();
    EXPECT_EQ(Preview->GetPageNo(), 1);
    // At 200 % both bars scroll: an arrow of the bar moves the page by SmallChange, the keys
    // by their multiples of it.
    Preview->ApplyScale(200);
    ASSERT_TRUE(h->GetEnabled());
    ASSERT_TRUE(v->GetEnabled());
    const int left = p->SheetRect().Left;
    const TPoint arrow = headless::WindowToScreenPoint(h->GetHandle(), {h->GetWidth() - 4, 8});
    headless::MouseButtonScreen(arrow, imbLeft, true);
    headless::MouseButtonScreen(arrow, imbLeft, false);
    headless::Pump();
    EXPECT_EQ(h->GetPosition(), 10);
    EXPECT_EQ(p->SheetRect().Left, left - 10);
    p->SetFocus();
    for (auto [key, want] : {std::pair{VK_NEXT, 160}, {VK_DOWN, 190}, {VK_PRIOR, 30}, {VK_UP, 0}, {VK_RIGHT, 40}}) {
        headless::PressKey(key);
        headless::Pump();
        EXPECT_EQ(key == VK_RIGHT ? h->GetPosition() : v->GetPosition(), want) << key;
    }
    EXPECT_EQ(p->GetOffY(), 0);
    EXPECT_EQ(p->GetOffX(), 40);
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

TEST_F(PreviewTest, TheButtonsShowTheirPicturesAndTheMagnifierItsCursors) {
    HWND form = Preview->GetHandle();
    HDC dc = GetDC(form);
    auto at = [&](TControl* C, int X, int Y) { return TColor(GetPixel(dc, C->GetLeft() + X, C->GetTop() + Y)); };
    auto count = [&](TControl* C, TColor Colour) {
        int n = 0;
        for (int y = 0; y < C->GetHeight(); ++y)
            for (int x = 0; x < C->GetWidth(); ++x) n += at(C, x, y) == Colour;
        return n;
    };
    // The printer's grey body and white paper in the middle of the print button; no teal shows.
    EXPECT_GT(count(Preview->btnPrint, TColor(0xC0C0C0)), 20);
    EXPECT_GT(count(Preview->btnPrint, clWhite), 10);
    EXPECT_EQ(count(Preview->btnPrint, TColor(0x008080)), 0);
    // On page 1 "first" is disabled: embossed, no black; "next" shows its black arrow.
    ASSERT_FALSE(Preview->btnFirst->GetEnabled());
    EXPECT_EQ(count(Preview->btnFirst, clBlack), 0);
    EXPECT_GT(count(Preview->btnFirst, ColorToRGB(clBtnShadow)), 10);
    EXPECT_GT(count(Preview->btnNext, clBlack), 10);
    const int mid = Preview->btnNext->GetHeight() / 2;
    EXPECT_EQ(at(Preview->btnNext, Preview->btnNext->GetWidth() / 2, mid), clBlack);
    ReleaseDC(form, dc);
    // The cursors: a lens around the hot spot, with a plus for zooming in and a minus for out.
    for (TCursor id : {TCursor(100), TCursor(101)}) {
        TCursorInfo info;
        ASSERT_TRUE(GetCursorInfo(Screen()->GetCursors(id), info)) << id;
        ASSERT_NE(info.Pixels, nullptr);
        EXPECT_EQ(info.HotX, ZoomCursorLensX);
        EXPECT_EQ(info.HotY, ZoomCursorLensY);
        auto px = [&](int X, int Y) { return info.Pixels[Y * info.Width + X]; };
        EXPECT_EQ(px(info.HotX + 3, info.HotY), 0xFF000000u) << id;   // the bar of the sign
        EXPECT_EQ(px(info.HotX + 3, info.HotY + 3), 0xFFFFFFFFu) << id;  // glass
        EXPECT_EQ(px(info.HotX, info.HotY - 3), id == 100 ? 0xFF000000u : 0xFFFFFFFFu) << id;
        EXPECT_EQ(px(0, 31), 0u);  // transparent outside
    }
    headless::SaveScreenshot(form, (Folder.parent_path() / "tarvex-preview-toolbar.png").string());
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

TEST_F(PreviewTest, TheZoomBoxListsTheZoomsAndTakesTypedOnes) {
    TComboBox* z = Preview->FZoomCombo;
    std::vector<WideString> items;
    for (int i = 0; i < z->GetItems()->GetCount(); ++i) items.push_back(z->GetItems()->Get(i));
    EXPECT_EQ(items, (std::vector<WideString>{u"500%", u"200%", u"150%", u"100%", u"90%", u"80%", u"70%", u"60%",
                                              u"50%", u"25%", u"10%"}));
    // The shown zoom is the list's item; dropped, five steps down and Enter choose "50%".
    EXPECT_EQ(z->GetItemIndex(), 3);
    z->SetFocus();
    headless::PressKey(VK_F4);
    headless::Pump();
    ASSERT_TRUE(z->GetDroppedDown());
    for (int i = 0; i < 5; ++i) headless::PressKey(VK_DOWN);
    headless::PressKey(VK_RETURN);
    headless::Pump();
    EXPECT_FALSE(z->GetDroppedDown());
    EXPECT_EQ(z->GetText(), u"50%");
    EXPECT_EQ(Print->GetPrintZoom(), 50);
    EXPECT_EQ(FindControl(GetFocus()), Preview->FPaintBox);  // the page takes the focus back
    // Typed into the field: the whole text is replaced, Enter appends "%" and applies it.
    z->SetFocus();
    headless::TypeText(u"75\r");
    headless::Pump();
    EXPECT_EQ(z->GetText(), u"75%");
    EXPECT_EQ(Print->GetPrintZoom(), 75);
    z->SetFocus();
    headless::PressKey(VK_END);
    headless::PressKey(VK_BACK);
    headless::PressKey(VK_BACK);
    headless::TypeText(u"x\r");  // "7x": no zoom, the report's comes back
    headless::Pump();
    EXPECT_EQ(z->GetText(), u"75%");
    EXPECT_EQ(Print->GetPrintZoom(), 75);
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

// Esc closes the preview from the page and from the boxes of its tool bar.
TEST_F(PreviewTest, EscClosesThePreview) {
    auto open = [] {
        for (int i = 0; i < Screen()->GetFormCount(); ++i)
            if (dynamic_cast<TfrmRyxPreview*>(Screen()->GetForm(i))) return true;
        return false;
    };
    for (int from = 0; from < 2; ++from) {
        SCOPED_TRACE(from == 0 ? "page" : "page box");
        if (from == 1) {
            Print->ShowReport();
            for (int i = 0; i < Screen()->GetFormCount(); ++i)
                if (auto* f = dynamic_cast<TfrmRyxPreview*>(Screen()->GetForm(i))) Preview = f;
            headless::Pump();
        }
        TWinControl* focus = from == 0 ? static_cast<TWinControl*>(Preview->FPaintBox) : Preview->FedtPage;
        focus->SetFocus();
        headless::Pump();
        ASSERT_EQ(GetFocus(), focus->GetHandle());
        headless::PressKey(VK_ESCAPE);
        headless::Pump();
        EXPECT_FALSE(open());
    }
}

// A right click on the page shows the scale menu once and leaves the view where it was.
TEST_F(PreviewTest, ARightClickOnThePageShowsTheScaleMenuOnce) {
    TPagePaint* p = Preview->FPaintBox;
    const int before = Preview->ScaleMenu->GetPopupCount();
    const double scale = Preview->Scale;
    const int page = Preview->GetPageNo();
    for (int i = 1; i <= 2; ++i) {
        headless::Click(p->GetHandle(), {p->GetWidth() / 2 + i * 5, p->GetHeight() / 2}, imbRight);
        headless::Pump();
        EXPECT_EQ(Preview->ScaleMenu->GetPopupCount(), before + i);
    }
    EXPECT_EQ(Preview->Scale, scale);
    EXPECT_EQ(Preview->GetPageNo(), page);
}

TEST_F(PreviewTest, TheWheelTurnsThePageAtTheBottom) {
    // The pause after a turn is timed: a loaded machine must not end it between the two notches.
    SetManualClock(true);
    TOnExit realClock([] { SetManualClock(false); });
    Preview->ApplyScale(200);
    TPagePaint* p = Preview->FPaintBox;
    const TPoint inside = headless::ClientToScreenPoint(p->GetHandle(), {40, 40});
    Preview->SetVPosition(Preview->VScrollBar->GetMax());
    headless::MouseWheel(p->GetHandle(), {40, 40}, -120);
    headless::Pump();
    EXPECT_EQ(Preview->GetPageNo(), 2);
    EXPECT_EQ(Preview->VScrollBar->GetPosition(), 0);
    EXPECT_TRUE(Preview->FWheeled);
    headless::MouseWheel(p->GetHandle(), {40, 40}, -120);  // does not scroll the new page yet
    headless::Pump();
    EXPECT_EQ(Preview->VScrollBar->GetPosition(), 0);
    (void)inside;
}

}  // namespace
TEST_F(PreviewTest, TheZoomAndPageBoxesAreFlat) {
    EXPECT_TRUE(Preview->FedtPage->GetFlat());
    EXPECT_NE(dynamic_cast<TRyxFlatCustomComboBox*>(static_cast<TComboBox*>(Preview->FZoomCombo)), nullptr);
    EXPECT_EQ(Preview->FZoomCombo->GetItems()->GetCount(), 11);
}

}  // namespace tarvex::test
