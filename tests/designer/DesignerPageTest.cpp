// The designer and the printed page: page setup through the paper dialog, fitting an invoice
// to the printer page, and the page lines switched by the designer's private message.
#include <gtest/gtest.h>

#include <numeric>

#include "CellDesignerFixture.h"
#include "cells/RyxConsts.h"
#include "platform/user/Paint.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/PrintDialogs.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/ToolBar.h"
#include "print/RyxPrint.h"

namespace tarvex::testing {
namespace {

// Checks how the designer deals with the printed page: the paper dialog's results, the invoice
// sheet shrunk to the printable area, and the page lines on the grid. The fixture takes the print
// component and two inspector tabs from the designer; the tests call the command handlers directly
// and then compare print settings, grid sizes and tab rows. Dialogs are answered through the
// program-wide ModalResponder, which has to be set before the handler runs. That responder and the
// printer source outlive a test, so TearDown puts them back.
class DesignerPage : public ShownDesignerTest {
protected:
    void SetUp() override {
        ShownDesignerTest::SetUp();
        Print = Design->GetRyxPrint();
        GridTab = Design->GetInspectorForm()->GetGridInspector();
        ReportTab = Design->GetInspectorForm()->GetReportInspector();
        Design->FModified = false;
    }
    void TearDown() override {
        TCustomForm::ModalResponder() = nullptr;
        ShownDesignerTest::TearDown();
        SetPrinterSource(prBuiltIn);
        SetPrinterObject(nullptr);
    }
    // Whole millimetres, in the order left, top, right, bottom; Margins returns them in the same
    // order, so the two can be compared directly.
    void SetMargins(Integer L, Integer T, Integer R, Integer B) {
        TPageMargins* m = Print->GetPageMargins();
        m->SetLeft(L);
        m->SetTop(T);
        m->SetRight(R);
        m->SetBottom(B);
    }
    std::vector<Integer> Margins() const {
        const TPageMargins* m = Print->GetPageMargins();
        return {m->GetLeft(), m->GetTop(), m->GetRight(), m->GetBottom()};
    }
    TRyxPrint* Print = nullptr;
    TInspector* GridTab = nullptr;
    TInspector* ReportTab = nullptr;
};

// --- Page setup -------------------------------------------------------------------------------

TEST_F(DesignerPage, PageSetupTakesTheDialogsMarginsPaperAndOrientation) {
    const struct {
        const char16_t *Left, *Top, *Right, *Bottom;  // typed in millimetres; null: left as shown
        const char16_t* Paper;
        bool Landscape;
        std::vector<Integer> Margins;
        // Width and Height describe the upright sheet whatever the orientation: the landscape A4
        // case still expects 210 by 297.
        Integer Code, Width, Height;
    } cases[] = {
        // 1250 hundredths give 12 mm, 1350 give 14 (halves to even); an untouched 15 mm stays 15.
        {u"12.5", u"13.5", nullptr, u"0.4", u"A4", true, {12, 14, 15, 0}, DMPAPER_A4, 210, 297},
        {u"20", u"20", u"20", u"20", u"A3", false, {20, 20, 20, 20}, DMPAPER_A3, 297, 420},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Paper));
        SetMargins(15, 15, 15, 15);
        // Starts from the opposite orientation, so the value checked afterwards must come from the
        // dialog.
        Print->SetOrientation(c.Landscape ? poPortrait : poLandscape);
        Design->FModified = false;
        int shown = 0;
        TCustomForm::ModalResponder() = [&](TCustomForm* F) {
            auto* f = dynamic_cast<TPaperForm*>(F);
            // An ASSERT inside the lambda only leaves the lambda, not the test. The count kept in
            // shown also lets the test notice when no dialog opened or the form was not a paper
            // form.
            ASSERT_NE(f, nullptr);
            ++shown;
            // The dialog starts from the print component's margins, in hundredths of a millimetre.
            EXPECT_EQ(f->GetMargins(), Rect(1500, 1500, 1500, 1500));
            EXPECT_EQ(f->edtLeft->GetText(), u"15");
            const std::pair<TEdit*, const char16_t*> typed[] = {
                {f->edtLeft, c.Left}, {f->edtTop, c.Top}, {f->edtRight, c.Right}, {f->edtBottom, c.Bottom}};
            for (const auto& [edit, text] : typed)
                if (text) edit->SetText(text);
            f->cbPaper->SetItemIndex(f->cbPaper->GetItems()->IndexOf(c.Paper));
            (c.Landscape ? f->rbLandscape : f->rbPortrait)->SetChecked(true);
            f->btnOK->Click();
        };
        Design->menPrintSettingClick(nullptr);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(Margins(), c.Margins);
        EXPECT_EQ(Print->GetOrientation(), c.Landscape ? poLandscape : poPortrait);
        EXPECT_EQ(Print->GetPageSize(), c.Code);
        EXPECT_EQ(Print->GetPageWidth(), c.Width);
        EXPECT_EQ(Print->GetPageHeight(), c.Height);
        EXPECT_TRUE(Design->FModified);
        // The Report tab shows what was chosen.
        EXPECT_EQ(ReportTab->GetPropValueByName(u"PageWidth").AsInteger(), c.Width);
        EXPECT_EQ(ReportTab->GetPropValueByName(u"Orientation").AsInteger(), c.Landscape ? 1 : 0);
    }
}

TEST_F(DesignerPage, PageSetupCancelledOrWithoutPrinterChangesNothing) {
    SetMargins(15, 15, 15, 15);
    const WideString printer = Printer()->GetPrinters()->Get(Printer()->GetPrinterIndex());
    TCustomForm::ModalResponder() = [](TCustomForm* F) {
        auto* f = dynamic_cast<TPaperForm*>(F);
        ASSERT_NE(f, nullptr);
        f->edtLeft->SetText(u"30");
        // 1 minus the index picks the other of two printers, 0 to 1 or 1 to 0.
        f->cbPrinter->SetItemIndex(1 - f->cbPrinter->GetItemIndex());
        f->rbLandscape->SetChecked(true);
        headless::PressKey(VK_ESCAPE);
    };
    Design->menPrintSettingClick(nullptr);
    EXPECT_EQ(Margins(), std::vector<Integer>({15, 15, 15, 15}));
    EXPECT_EQ(Print->GetOrientation(), poPortrait);
    EXPECT_EQ(Printer()->GetPrinters()->Get(Printer()->GetPrinterIndex()), printer);
    EXPECT_FALSE(Design->FModified);
    EXPECT_TRUE(MessageBoxResponder().Shown().empty());

    SetPrinterSource(prNone);
    SetPrinterObject(nullptr);
    TCustomForm::ModalResponder() = [](TCustomForm*) { ADD_FAILURE() << "no dialog without a printer"; };
    Design->menPrintSettingClick(nullptr);
    // One box in total: the list was empty after the cancelled dialog and is not cleared in
    // between.
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, SNoPrinter());
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Caption, SErrorCaption());
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Flags, MB_ICONINFORMATION);
    EXPECT_EQ(Margins(), std::vector<Integer>({15, 15, 15, 15}));
    EXPECT_FALSE(Design->FModified);
}

// Where the first page's right side is drawn along row Y of the grid's window: the second run
// of the page lines' blue (the first is its left side); -1 when there is none.
int FirstPageEnd(TCustomRyxGrid* G, int Y) {
    // Redrawn and pumped first, so the pixels read show the current settings.
    G->Invalidate();
    headless::Pump();
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < G->GetClientWidth(); ++x) {
        const bool blue = (GetWindowPixel(G->GetHandle(), Point(x, Y)) & 0xFFFFFF) == COLORREF(clBlue);
        // The increment is reached only on the first pixel of a blue run, so a line several pixels
        // thick counts once. With blue at x = 10, 11 and 300 the runs start at 10 and 300, and 300
        // is returned.
        if (blue && !inside && ++runs == 2) return x;
        inside = blue;
    }
    return -1;
}

TEST_F(DesignerPage, PageSetupDrawsThePageLinesForTheNewPaper) {
    Grid->SetCols(40);
    Grid->SetRows(60);
    Grid->SetShowPagesLine(true);
    SetMargins(10, 10, 10, 10);
    Design->SetBounds(0, 0, 1600, 900);   // wide enough for a landscape page
    const int y = Grid->GetClientHeight() / 4;
    const int portrait = FirstPageEnd(Grid, y);
    ASSERT_GT(portrait, 0);
    TCustomForm::ModalResponder() = [](TCustomForm* F) {
        auto* f = dynamic_cast<TPaperForm*>(F);
        ASSERT_NE(f, nullptr);
        f->rbLandscape->SetChecked(true);
        f->btnOK->Click();
    };
    Design->menPrintSettingClick(nullptr);
    ASSERT_EQ(Print->GetOrientation(), poLandscape);
    // The lines have to stay switched on, or the second measurement would find no blue and give
    // -1.
    EXPECT_TRUE(Grid->GetShowPagesLine());
    // The paper lies on its side: the first page ends further to the right.
    EXPECT_GT(FirstPageEnd(Grid, y), portrait + 200);
}

// --- Fit to the printer page --------------------------------------------------------------------

TEST_F(DesignerPage, FitToPageNarrowsFromTheLastColumnThenFitsRowsAndRefreshesInOneGo) {
    Grid->SetGridType(gtInvoice);
    SetMargins(10, 10, 10, 10);
    const Integer pw = Print->GetPageScreenWidth(), ph = Print->GetPageScreenHeight();
    const Integer l = Grid->XmmToPixel(10), t = Grid->YmmToPixel(10);
    // The 10 mm margins are turned into screen pixels first; what is left of the page between them
    // is the size the sheet has to fit.
    const Integer targetW = pw - 2 * l, targetH = ph - 2 * t;
    // The Grid tab's margin rows are open.
    GridTab->SetItemIndex(GridTab->IndexOfName(u"Margin"));
    GridTab->ClickNote();
    // Widths (heights) from first to last whose total is the target plus Over; the last is Last.
    auto sizes = [](Integer Count, Integer Target, Integer Over, Integer Last) {
        // Integer division may leave a remainder, which goes to the first entry so that the sum is
        // exact. With Count 6, Target 702, Over 100 and Last 80, each of the first five gets 722 /
        // 5 = 144, the sum is 800, and the first grows by 2 to 146.
        std::vector<Integer> v(size_t(Count), (Target + Over - Last) / (Count - 1));
        v.back() = Last;
        v.front() += Target + Over - std::accumulate(v.begin(), v.end(), Integer(0));
        return v;
    };
    // The excess comes off the last column until it is 1 wide, then off the one before. 100 too
    // wide with a last column of 80 takes 79 from it and 21 from its neighbour; rows 30 too tall
    // with a last row of 20 lose 19 and 11.
    const struct {
        const char* Case;
        Integer Cols, OverW, LastW, Rows, OverH, LastH;
        // What the last two columns (rows) are expected to lose; -1: the sheet fits with room.
        Integer LostLastW, LostBeforeW, LostLastH, LostBeforeH;
    } cases[] = {
        {"100 too wide, 30 too tall", 6, 100, 80, 10, 30, 20, 79, 21, 19, 11},
        {"the last column alone", 6, 20, 80, 10, 5, 20, 20, 0, 5, 0},
        {"room on both sides", 6, -50, 80, 10, -40, 20, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Grid->SetCols(c.Cols);
        Grid->SetRows(c.Rows);
        const std::vector<Integer> w = sizes(c.Cols, targetW, c.OverW, c.LastW);
        const std::vector<Integer> h = sizes(c.Rows, targetH, c.OverH, c.LastH);
        for (Integer i = 0; i < c.Cols; ++i) Grid->SetColWidth(i, w[size_t(i)]);
        for (Integer i = 0; i < c.Rows; ++i) Grid->SetRowHeight(i, h[size_t(i)]);
        ASSERT_EQ(Grid->GetInnerWidth(), targetW + c.OverW);
        Design->menGetSizeFromPrinterClick(nullptr);
        EXPECT_EQ(Grid->GetLeftMargin(), l);
        EXPECT_EQ(Grid->GetTopMargin(), t);
        if (c.LostLastW < 0) {
            // The sheet keeps its size, and the spare room goes to the right and bottom margins: a
            // sheet 50 under the target width gives a right margin of l + 50.
            EXPECT_EQ(Grid->GetRightMargin(), pw - Grid->GetInnerWidth() - l);
            EXPECT_EQ(Grid->GetBottomMargin(), ph - Grid->GetInnerHeight() - t);
            EXPECT_EQ(Grid->GetColWidth(c.Cols - 1), c.LastW);
        } else {
            EXPECT_EQ(Grid->GetRightMargin(), l);
            EXPECT_EQ(Grid->GetBottomMargin(), t);
            EXPECT_EQ(Grid->GetInnerWidth(), targetW);
            EXPECT_EQ(Grid->GetInnerHeight(), targetH);
            EXPECT_EQ(Grid->GetColWidth(c.Cols - 1), w.back() - c.LostLastW);
            EXPECT_EQ(Grid->GetColWidth(c.Cols - 2), w[size_t(c.Cols - 2)] - c.LostBeforeW);
            // The first column is untouched, as the excess was used up before reaching it.
            EXPECT_EQ(Grid->GetColWidth(0), w.front());
            EXPECT_EQ(Grid->GetRowHeight(c.Rows - 1), h.back() - c.LostLastH);
            EXPECT_EQ(Grid->GetRowHeight(c.Rows - 2), h[size_t(c.Rows - 2)] - c.LostBeforeH);
        }
        // The Grid tab shows the margins the fit gave.
        EXPECT_EQ(GridTab->GetPropValueByName(u"RightMargin").AsInteger(), Grid->GetRightMargin());
        EXPECT_EQ(GridTab->GetPropValueByName(u"BottomMargin").AsInteger(), Grid->GetBottomMargin());
    }
}

TEST_F(DesignerPage, FitToPageTakesWhatIsLeftOneByOneOnceEveryColumnIsDownToOne) {
    Grid->SetGridType(gtInvoice);
    SetMargins(10, 10, 10, 10);
    const Integer l = Grid->XmmToPixel(10);
    const Integer target = Print->GetPageScreenWidth() - 2 * l;
    const Integer cols = 800;   // 2 pixels each: twice the target and more
    // Without more columns than target pixels, the columns would fit at 1 pixel each and none
    // would have to go down to 0.
    ASSERT_GT(cols, target);
    Grid->SetCols(cols);
    Grid->SetRows(2);
    for (Integer c = 0; c < cols; ++c) Grid->SetColWidth(c, 2);
    Design->menGetSizeFromPrinterClick(nullptr);
    // The 800 columns at 1 pixel each are still cols - target too wide, and that rest is taken one
    // pixel a column from the end. For a target of 700, columns 700 to 799 become 0, column 699
    // stays 1 and the sum is 700.
    const Integer zero = cols - target;   // the last ones go down to nothing
    EXPECT_EQ(Grid->GetColWidth(cols - 1), 0);
    EXPECT_EQ(Grid->GetColWidth(cols - zero), 0);
    EXPECT_EQ(Grid->GetColWidth(cols - zero - 1), 1);
    EXPECT_EQ(Grid->GetColWidth(0), 1);
    EXPECT_EQ(Grid->GetInnerWidth(), target);
}

TEST_F(DesignerPage, FitToPageRefusesAnotherGridTypeAndMarginsWithoutRoom) {
    // Left and right margins of 105 mm add up to 210, the full width of an A4 sheet, so nothing is
    // left to print on; 150 goes past that. The first two cases have the room but the wrong grid
    // type.
    const struct {
        TGridType Type;
        Integer Margin;
        WideString (*Text)();
    } cases[] = {{gtExcel, 10, SGridTypeMustBeInvoice}, {gtGrid, 10, SGridTypeMustBeInvoice},
                 {gtInvoice, 105, SPrintableAreaSmall}, {gtInvoice, 150, SPrintableAreaSmall}};
    for (const auto& c : cases) {
        Grid->SetGridType(c.Type);
        SetMargins(c.Margin, 10, c.Margin, 10);
        Grid->SetLeftMargin(3);
        // Far wider than a page, so a fit carried out in spite of the refusal would change it.
        Grid->SetColWidth(5, 5000);
        const Integer left = Grid->GetLeftMargin();
        MessageBoxResponder().Clear();
        Design->menGetSizeFromPrinterClick(nullptr);
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, c.Text());
        EXPECT_EQ(MessageBoxResponder().Shown()[0].Caption, SErrorCaption());
        EXPECT_EQ(MessageBoxResponder().Shown()[0].Flags, MB_ICONINFORMATION);
        EXPECT_EQ(Grid->GetLeftMargin(), left);
        EXPECT_EQ(Grid->GetColWidth(5), 5000);
    }
}

// --- Page lines -----------------------------------------------------------------------------------

TEST_F(DesignerPage, PageLinesSwitchOnTheDesignersMessageAndMarkNothing) {
    const struct {
        const char* How;
        bool Posted;   // through the tool button (the message posted) or the message sent straight
    } steps[] = {{"button", true}, {"button", true}, {"message", false}, {"message", false}};
    bool on = Grid->GetShowPagesLine();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.How);
        if (s.Posted) {
            // The posted message waits in the queue until Pump, so the state is still the old one
            // right after the click. SendMessage in the other branch runs the handler before it
            // returns.
            Design->btnPageLineClick(nullptr);
            EXPECT_EQ(Grid->GetShowPagesLine(), on) << "switched only once the message arrives";
            headless::Pump();
        } else {
            SendMessage(Design->GetHandle(), CM_DESIGNERPAGELINE, 0, 0);
        }
        on = !on;
        EXPECT_EQ(Grid->GetShowPagesLine(), on);
        EXPECT_EQ(Design->menPageLine->GetChecked(), on);
        EXPECT_EQ(Design->btnPageLine->GetDown(), on);
        EXPECT_EQ(GridTab->GetPropValueByName(u"ShowPagesLine").AsBoolean(), on);
        EXPECT_FALSE(Design->FModified);
    }
    // Pins the message's number, so renumbering it fails here.
    EXPECT_EQ(CM_DESIGNERPAGELINE, 1126u);
}

}  // namespace
}  // namespace tarvex::testing
