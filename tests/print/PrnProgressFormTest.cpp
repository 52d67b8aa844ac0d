// The progress window: the job runs inside its modal loop, it counts the pages, Cancel and
// Escape abort the document, and each job gets a window of its own.
#include "PrintFixture.h"

#include "cells/RyxConsts.h"
#include "platform/user/User.h"
#include "platform/user/VirtualKeys.h"
#include "print/CompositePrint.h"
#include "print/PrnProgressForm.h"

namespace tarvex::test {
namespace {

class ProgressTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        Sheet(5, 2, 100, 900);  // one row per page: five pages
        Print->SetDocumentName(u"job");
        Print->OnBeforePrintPage = [this](TObject*, Integer Page, Integer) {
            Order.push_back(Page);
            TfrmPrnProgress* f = PrnProgressForm();
            Windows.push_back(f);
            if (f) Captions.push_back(f->lblProgress->GetCaption());
            Modal.push_back(f && f->IsModal() && IsWindowVisible(f->GetHandle()));
        };
    }
    std::filesystem::path File() const { return Folder / "job.pdf"; }
    std::vector<Integer> Order;
    std::vector<TfrmPrnProgress*> Windows;
    std::vector<WideString> Captions;
    std::vector<bool> Modal;
};

TEST_F(ProgressTest, TheJobRunsInsideTheWindowWhichCountsThePages) {
    Print->SetCopies(2);
    Print->SetCollate(true);
    Print->PrintReport();
    ASSERT_EQ(Order.size(), 10u);
    EXPECT_EQ(Modal, std::vector<bool>(10, true));
    // Collated, the count goes on through the copies; it is shown before the page is drawn.
    EXPECT_EQ(Captions.front(), SPrintingReport() + u" 1/5");
    EXPECT_EQ(Captions.back(), SPrintingReport() + u" 10/5");
    EXPECT_EQ(Windows.front()->GetCaption(), SPrepareReport());
    EXPECT_EQ(Windows.front()->btnCancel->GetCaption(), SCancel());
    EXPECT_EQ(Windows.front()->GetClientWidth(), 278);
    EXPECT_TRUE(std::filesystem::exists(File()));
    // Closed, the window is no longer the open one, and goes on the next turn of the loop.
    EXPECT_EQ(PrnProgressForm(), nullptr);
    const int forms = Screen()->GetFormCount();
    headless::Pump();
    EXPECT_EQ(Screen()->GetFormCount(), forms - 1);
    EXPECT_FALSE(Printer()->GetPrinting());
    EXPECT_FALSE(Print->Terminated);
}

TEST_F(ProgressTest, CancelAndEscapeAbortTheDocument) {
    for (bool escape : {false, true}) {
        Order.clear();
        std::vector<std::string> events;
        Print->OnPrintFinish = [&](TObject*) { events.push_back("finish"); };
        Print->OnAfterPrintPage = [&](TObject*, Integer Page, Integer) {
            if (Page != 2) return;
            // The next page call hears the user.
            TfrmPrnProgress* f = PrnProgressForm();
            if (escape) headless::PressKey(VK_ESCAPE);
            else headless::Click(f->btnCancel->GetHandle(), {30, 12});
        };
        Print->PrintReport();
        EXPECT_LT(Order.size(), 5u) << escape;
        EXPECT_EQ(events, std::vector<std::string>{"finish"});
        EXPECT_FALSE(std::filesystem::exists(File())) << escape;
        EXPECT_FALSE(Printer()->GetPrinting());
        EXPECT_FALSE(Print->Terminated);
        EXPECT_EQ(PrnProgressForm(), nullptr);
        headless::Pump();
    }
}

TEST_F(ProgressTest, EachJobHasAWindowOfItsOwn) {
    Print->PrintReport();
    headless::Pump();  // the first one is gone
    Windows.clear();
    Print->PrintReport();
    ASSERT_EQ(Windows.size(), 5u);
    EXPECT_NE(Windows.front(), nullptr);
    EXPECT_EQ(Captions.back(), SPrintingReport() + u" 5/5");  // counted from 1 again
}

TEST_F(ProgressTest, TheSamePageTwiceLeavesTheLabelAlone) {
    TfrmPrnProgress* f = NeedPrnProgressForm(Form);
    EXPECT_EQ(NeedPrnProgressForm(Form), f);  // one at a time
    f->SetPosition(1);
    f->lblProgress->SetCaption(u"kept");
    f->SetPosition(1);
    EXPECT_EQ(f->lblProgress->GetCaption(), u"kept");
    delete f;
    EXPECT_EQ(PrnProgressForm(), nullptr);
}

TEST_F(ProgressTest, ACompositeJobRunsInOneWindow) {
    TRyxPrint second(Form);
    second.SetRyxGrid(Grid);
    TRyxCompositePrint composite(Form);
    composite.SetDocumentName(u"both");
    composite.AddReport(Print);
    composite.AddReport(&second);
    second.OnBeforePrintPage = Print->OnBeforePrintPage;
    composite.PrintReport();
    ASSERT_EQ(Order.size(), 10u);
    EXPECT_EQ(Modal, std::vector<bool>(10, true));
    EXPECT_EQ(Windows.front(), Windows.back());
    EXPECT_EQ(Captions.back(), SPrintingReport() + u" 10/10");
    EXPECT_TRUE(std::filesystem::exists(Folder / "both.pdf"));
    EXPECT_EQ(PrnProgressForm(), nullptr);
    headless::Pump();
}

}  // namespace
}  // namespace tarvex::test
