// The composite print: documents made of several reports, page mapping, paper changes,
// cancelling, and the list's care of its reports.
#include "PrintFixture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "PdfTools.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "print/CompositePrint.h"
#include "print/PrnProgressForm.h"

namespace tarvex::test {
namespace {

class CompositeTest : public PrintTest {
protected:
    // A report of Pages one-row pages on Paper.
    TRyxPrint* Report(Integer Pages, Integer Paper = DMPAPER_A4) {
        auto* g = new TRyxGrid(Form);
        g->SetParent(Form);
        g->SetRows(Pages);
        g->SetCols(1);
        for (Integer r = 0; r < Pages; ++r) {
            g->SetRowHeight(r, 900);
            g->Cells(r, 0)->SetText(u"r" + IntToStr(Reports.size() + 1) + u"p" + IntToStr(r + 1));
        }
        auto* p = new TRyxPrint(Form);
        p->SetRyxGrid(g);
        p->SetPageSize(Paper);
        p->SetShowProgress(false);
        Reports.push_back(p);
        return p;
    }
    std::vector<TRyxPrint*> Reports;
};

TEST_F(CompositeTest, PagesAreNumberedThroughTheReports) {
    TRyxCompositePrint c(Form);
    EXPECT_EQ(c.GetPageCount(), 0);
    TRyxPrint* a = Report(3);
    TRyxPrint* b = Report(2);
    TRyxPrint* d = Report(4);
    for (TRyxPrint* r : {a, b, d, b}) c.AddReport(r);
    EXPECT_EQ(c.GetReportCount(), 3);
    EXPECT_EQ(c.GetPrint(-1), nullptr);
    EXPECT_EQ(c.GetPrint(3), nullptr);
    EXPECT_EQ(c.GetPageCount(), 9);
    EXPECT_EQ(c.GetRyxPrints(6), d);
    EXPECT_EQ(c.GetRyxPrints(5), b);
    EXPECT_EQ(c.GetRyxPrints(10), nullptr);
    // Page 6 is the third report's first page, drawn at the scale given.
    std::vector<Integer> drawn;
    d->OnBeforePrintPage = [&](TObject*, Integer Page, Integer) { drawn.push_back(Page); };
    TMetafileEn m;
    m.SetWidth(794);
    m.SetHeight(1123);
    {
        TMetafileCanvasEn canvas(&m, nullptr);
        c.DrawPage(6, &canvas, {57, 57, 737, 1066}, 1.0);
        c.DrawPage(10, &canvas, {57, 57, 737, 1066}, 1.0);
    }
    EXPECT_EQ(drawn, (std::vector<Integer>{1}));
    auto t = Texts(&m);
    EXPECT_NE(std::find(t.begin(), t.end(), u"r3p1"), t.end());
}

TEST_F(CompositeTest, DocumentsFollowThePaperOfTheOpenOne) {
    TRyxCompositePrint c(Form);
    c.SetDocumentName(u"comp");
    c.AddReport(Report(2, DMPAPER_A4));
    c.AddReport(Report(1, DMPAPER_A3));
    c.AddReport(Report(1, DMPAPER_A4));  // compared with the A3 document open, not the first
    c.AddReport(Report(2, DMPAPER_A4));
    c.PrintReport();
    ASSERT_TRUE(std::filesystem::exists(Folder / "comp.pdf"));
    ASSERT_TRUE(std::filesystem::exists(Folder / "comp (2).pdf"));
    ASSERT_TRUE(std::filesystem::exists(Folder / "comp (3).pdf"));
    EXPECT_FALSE(Printer()->GetPrinting());
    if (!HavePoppler()) GTEST_SKIP();
    EXPECT_EQ(PdfPageCount((Folder / "comp.pdf").string()), 2);
    EXPECT_EQ(PdfPageCount((Folder / "comp (2).pdf").string()), 1);
    EXPECT_EQ(PdfPageCount((Folder / "comp (3).pdf").string()), 3);
    auto info = PdfInfo((Folder / "comp (2).pdf").string(), 1, 1);
    EXPECT_EQ(info["Page    1 size"].substr(0, 15), "841.92 x 1190.5") << info["Page    1 size"];
    EXPECT_NE(PdfText((Folder / "comp (3).pdf").string(), 3).find("r4p2"), std::string::npos);
}

// A document that cannot be written when the paper changes ends the job: the progress
// window closes and says why.
TEST_F(CompositeTest, ADocumentThatCannotBeWrittenEndsTheJobInsideTheProgressWindow) {
    std::filesystem::create_directories(Folder / "taken.pdf");  // a folder in the file's place
    TRyxCompositePrint c(Form);
    c.SetDocumentName(u"comp");
    c.AddReport(Report(1, DMPAPER_A4));
    c.AddReport(Report(1, DMPAPER_A3));
    Printer()->SetOutputFile(Utf8ToWide((Folder / "taken.pdf").string()));
    MessageBoxResponder().Clear();
    c.PrintReport();
    headless::Pump();
    const auto& shown = MessageBoxResponder().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, Format(SPrintWriteError(), {u"\"" + Utf8ToWide(Folder.string()) + u"\""}) + u". " +
                                 Utf8ToWide(std::strerror(EISDIR)) + u".");
    EXPECT_EQ(PrnProgressForm(), nullptr);
    EXPECT_FALSE(Printer()->GetPrinting());
}

// A member that cannot be paginated stops the whole job with the reason, the progress window
// shown or not; nothing is written, not even the members before it.
TEST_F(CompositeTest, AMemberThatCannotBePaginatedRaisesWithOrWithoutTheWindow) {
    TRyxCompositePrint c(Form);
    c.SetDocumentName(u"comp");
    c.AddReport(Report(2));
    TRyxPrint* full = Report(2);
    full->SetTitleRows(2);   // both rows repeat: no room is left for the body
    c.AddReport(full);
    for (const bool progress : {false, true}) {
        c.SetShowProgress(progress);
        EXPECT_THROW(c.PrintReport(), Exception) << "progress " << progress;
        headless::Pump();
        EXPECT_FALSE(Printer()->GetPrinting()) << "progress " << progress;
        EXPECT_EQ(c.PrintingReport, nullptr) << "progress " << progress;
        EXPECT_TRUE(std::filesystem::is_empty(Folder)) << "progress " << progress;
    }
}

TEST_F(CompositeTest, CancelBetweenReportsAbortsAndAnEmptyListPrintsNothing) {
    TRyxCompositePrint c(Form);
    c.PrintReport();
    EXPECT_TRUE(std::filesystem::is_empty(Folder));
    c.SetDocumentName(u"cancelled");
    TRyxPrint* a = Report(2);
    c.AddReport(a);
    c.AddReport(Report(2));
    a->OnAfterPrintPage = [&](TObject*, Integer Page, Integer) {
        if (Page == 2) c.SetTerminated(true);
    };
    std::vector<std::string> finished;
    a->OnPrintFinish = [&](TObject*) { finished.push_back("a"); };
    c.PrintReport();
    EXPECT_TRUE(a->Terminated);  // set through the composite while it printed
    EXPECT_FALSE(c.GetTerminated());
    EXPECT_EQ(finished, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(Printer()->GetPrinting());
    EXPECT_TRUE(std::filesystem::is_empty(Folder));
}

TEST_F(CompositeTest, AFreedReportLeavesTheList) {
    TRyxCompositePrint c(Form);
    TRyxPrint* a = Report(1);
    TRyxPrint* b = Report(1);
    c.AddReport(a);
    c.AddReport(b);
    delete a;
    EXPECT_EQ(c.GetReportCount(), 1);
    EXPECT_EQ(c.GetPrint(0), b);
    c.RemoveReport(b);
    EXPECT_EQ(c.GetReportCount(), 0);
    delete b;  // no longer watched
    c.ClearReport();
}

}  // namespace
}  // namespace tarvex::test
