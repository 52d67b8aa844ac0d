// The print job on the built-in PDF printer: page order with copies and collation, page
// lists and filters, cancelling, the busy printer, deferred requests, failures, and the
// document read back with pdfinfo and pdftotext.
#include "PrintFixture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "PdfTools.h"
#include "cells/CellInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/user/User.h"
#include "print/PrnProgressForm.h"

namespace tarvex::test {
namespace {

class PrintJobTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        Sheet(3, 2, 100, 900);  // one row per page: three pages
        Print->SetShowProgress(false);
        Print->SetDocumentName(u"job");
        Print->OnBeforePrintPage = [this](TObject*, Integer Page, Integer) { Order.push_back(Page); };
        Print->OnPrintFinish = [this](TObject*) { Events.push_back("finish"); };
        Print->OnPrintReport = [this](TObject*) { Events.push_back("report"); };
    }
    std::string File() const { return (Folder / "job.pdf").string(); }
    int FilePages() const { return std::filesystem::exists(File()) ? PdfPageCount(File()) : 0; }
    std::vector<Integer> Order;
    std::vector<std::string> Events;
};

TEST_F(PrintJobTest, CopiesCollatedOrNot) {
    struct { bool Collate; Integer Copies; std::vector<Integer> Want; } cases[] = {
        {true, 2, {1, 2, 3, 1, 2, 3}}, {false, 2, {1, 1, 2, 2, 3, 3}}, {true, 0, {1, 2, 3}}};
    for (const auto& c : cases) {
        Order.clear();
        std::filesystem::remove(File());
        Print->SetCollate(c.Collate);
        Print->SetCopies(c.Copies);
        Print->PrintReport();
        EXPECT_EQ(Order, c.Want);
        if (HavePoppler()) { EXPECT_EQ(FilePages(), int(c.Want.size())); }
    }
    EXPECT_EQ(Print->GetCopies(), 1);  // 0 copies print one
}

TEST_F(PrintJobTest, PageListsAndFilters) {
    Sheet(5, 2, 100, 900);
    struct { const char16_t* List; TPrintPages Filter; std::vector<Integer> Want; } cases[] = {
        {u"2-", pgEven, {2, 4}},
        {u"1,3,5", pgAll, {1, 3, 5}},
        {u"", pgOdd, {1, 3, 5}},
        {u"9,12-14", pgAll, {}},  // pages beyond the count print nothing, not everything
    };
    for (const auto& c : cases) {
        Order.clear();
        Events.clear();
        Print->SetPageNumbers(c.List);
        Print->SetPrintPages(c.Filter);
        Print->PrintReport();
        EXPECT_EQ(Order, c.Want) << WideToUtf8(c.List);
        EXPECT_EQ(Events, (std::vector<std::string>{"finish", "report"}));
    }
}

TEST_F(PrintJobTest, ABadPageListStopsBeforeTheDocument) {
    Print->SetPageNumbers(u"1,x");
    EXPECT_THROW(Print->PrintReport(), EConvertError);
    EXPECT_FALSE(Printer()->GetPrinting());
    EXPECT_TRUE(Events.empty());
    EXPECT_TRUE(std::filesystem::is_empty(Folder));
}

TEST_F(PrintJobTest, CancelAfterPageThreeAbortsTheDocument) {
    Sheet(10, 2, 100, 900);
    Print->OnAfterPrintPage = [this](TObject*, Integer Page, Integer) {
        if (Page == 3) Print->Terminated = true;
    };
    Print->PrintReport();
    EXPECT_EQ(Order, (std::vector<Integer>{1, 2, 3}));
    EXPECT_EQ(Events, (std::vector<std::string>{"finish", "report"}));
    EXPECT_FALSE(Print->Terminated);
    EXPECT_FALSE(Printer()->GetPrinting());
    EXPECT_TRUE(std::filesystem::is_empty(Folder));
}

TEST_F(PrintJobTest, FailuresInsideAndAfterThePageLoop) {
    // Inside the loop: caught, the document aborted, the finish events still fired.
    Print->OnBeforePrintPage = [](TObject*, Integer Page, Integer) {
        if (Page == 2) throw Exception(u"drawing failed");
    };
    EXPECT_NO_THROW(Print->PrintReport());
    EXPECT_EQ(Events, (std::vector<std::string>{"finish", "report"}));
    EXPECT_TRUE(std::filesystem::is_empty(Folder));
    // After the loop: the document is aborted and the exception goes on.
    Print->OnBeforePrintPage = nullptr;
    Print->OnPrintReport = [](TObject*) { throw Exception(u"report handler failed"); };
    EXPECT_THROW(Print->PrintReport(), Exception);
    EXPECT_FALSE(Printer()->GetPrinting());
    EXPECT_TRUE(std::filesystem::is_empty(Folder));
}

// A grid that cannot be paginated (its repeated title rows fill the page) stops the job with
// the reason, with the progress window and without it: no document is dropped in silence.
TEST_F(PrintJobTest, AGridThatCannotBePaginatedRaisesWithOrWithoutTheWindow) {
    Print->SetTitleRows(3);   // every row repeats: no room is left for the body
    for (const bool progress : {false, true}) {
        Order.clear();
        Events.clear();
        Print->SetShowProgress(progress);
        WideString raised;
        try {
            Print->PrintReport();
        } catch (const Exception& e) {
            raised = e.GetMessage();
        }
        headless::Pump();
        EXPECT_FALSE(raised.empty()) << "progress " << progress;
        EXPECT_TRUE(Order.empty()) << "progress " << progress;
        EXPECT_FALSE(Printer()->GetPrinting()) << "progress " << progress;
        EXPECT_TRUE(std::filesystem::is_empty(Folder)) << "progress " << progress;
    }
}

TEST_F(PrintJobTest, UntitledJobsGetAGuid) {
    Print->SetDocumentName(u"");
    Print->PrintReport();
    Print->PrintReport();
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(Folder)) names.push_back(e.path().filename().string());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]);
    EXPECT_EQ(names[0].size(), 38u + 4u);
    EXPECT_EQ(names[0][0], '{');
}

TEST_F(PrintJobTest, ABusyPrinterRefusesADirectJobAndDefersAPostedOne) {
    Printer()->SetTitle(u"other");
    Printer()->BeginDoc();
    try {
        Print->PrintReport();
        FAIL() << "a job started inside another document";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.GetMessage(), SPrinting());
    }
    Printer()->EndDoc();
    // A job posted while another runs prints after it.
    TRyxPrint second(Form);
    second.SetRyxGrid(Grid);
    second.SetShowProgress(false);
    second.SetDocumentName(u"second");
    std::vector<std::string> order;
    second.OnPrintReport = [&](TObject*) { order.push_back("second"); };
    Print->OnAfterPrintPage = [&](TObject*, Integer Page, Integer) {
        if (Page == 1) {
            second.AsyncPrintReport();
            Application()->ProcessMessages();  // it arrives while this job runs
        }
    };
    Print->OnPrintReport = [&](TObject*) { order.push_back("first"); };
    Print->PrintReport();
    Application()->ProcessMessages();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(std::filesystem::exists(Folder / "second.pdf"));
    second.SetRyxGrid(nullptr);
}

TEST_F(PrintJobTest, ThePdfReadsBack) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    Sheet(3, 2, 100, 900, true);
    Print->GetReportTitle()->SetText(u"季度报表");
    Print->GetPageHeader()->SetRightText(u"[PAGE#]/[TOTALPAGES]");
    Print->PrintReport();
    auto info = PdfInfo(File());
    EXPECT_EQ(info["Pages"], "3");
    EXPECT_EQ(info["Title"], "job");
    const std::string p1 = PdfText(File(), 1), p2 = PdfText(File(), 2);
    EXPECT_NE(p1.find("季度报表"), std::string::npos) << p1;
    EXPECT_NE(p1.find("1/3"), std::string::npos) << p1;
    EXPECT_NE(p2.find("2/3"), std::string::npos) << p2;
    EXPECT_NE(p2.find("2,2"), std::string::npos) << p2;
    EXPECT_EQ(p2.find("季度报表"), std::string::npos);  // the title is on the first sheet only
}

// A number under a workbook's number format prints as the grid shows it, not as its digits.
TEST_F(PrintJobTest, ANumberInAWorkbookFormatPrintsAsItShows) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    Sheet(2, 1, 300, 20);
    Grid->Cells(0, 0)->SetText(u"0.79");
    Grid->Cells(0, 0)->SetNumberFormat(u"0.00E+00");
    Grid->Cells(1, 0)->SetText(u"19.99");
    Grid->Cells(1, 0)->SetNumberFormat(u"0\\ \"dollars and\"\\ .00\\ \"cents\"");
    Print->Init();
    Print->PrintReport();
    const std::string text = PdfText(File(), 1);
    EXPECT_NE(text.find("7.90E-01"), std::string::npos) << text;
    EXPECT_NE(text.find("19 dollars and .99 cents"), std::string::npos) << text;
    EXPECT_EQ(text.find("0.79"), std::string::npos) << text;
}

// A formula's figure prints as the screen shows it: under General in full, cut to the cell's
// decimals rounded.
TEST_F(PrintJobTest, AFormulasFigurePrintsRoundedOrInFull) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    Sheet(2, 1, 300, 20);
    Grid->Cells(0, 0)->SetText(u"=4018.99999998843");
    Grid->Cells(1, 0)->SetText(u"=22/3");
    Grid->Cells(1, 0)->SetNumberFormat(u"General");
    Print->Init();
    Print->PrintReport();
    const std::string text = PdfText(File(), 1);
    EXPECT_NE(text.find("4019.00"), std::string::npos) << text;
    EXPECT_NE(text.find("7.33333333333333"), std::string::npos) << text;
}

// On paper as on screen, a number wider than its column shows as a row of hash marks, never
// as the digits that fit.
TEST_F(PrintJobTest, ANumberTooWideForItsColumnPrintsAsHashMarks) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    Sheet(4, 2, 60, 20);
    const struct {
        TValueType Type;
        Integer Digits;
        const char16_t* Text;
    } cells[] = {{vtInteger, 0, u"1234567890"}, {vtFloat, 0, u"11234566192"}, {vtPercent, 1, u"10300"}};
    for (Integer r = 0; r < 3; ++r) {
        TCellInfo* c = Grid->Cells(r, 0);
        c->SetValueType(cells[r].Type);
        c->SetDigits(cells[r].Digits);
        c->SetThousandSeparators(true);
        c->SetAlignment(taRightJustify);
        c->SetText(cells[r].Text);
    }
    Grid->Cells(3, 0)->SetValueType(vtInteger);
    Grid->Cells(3, 0)->SetText(u"42");   // one that fits prints itself
    Print->Init();
    Print->PrintReport();
    const std::string text = PdfText(File(), 1);
    for (const char* cut : {"567", "566", "300"}) EXPECT_EQ(text.find(cut), std::string::npos) << cut << "\n" << text;
    size_t rows = 0;
    for (size_t at = text.find("###"); at != std::string::npos; at = text.find('\n', at), at = text.find("###", at)) ++rows;
    EXPECT_EQ(rows, 3u) << text;
    EXPECT_NE(text.find("42"), std::string::npos) << text;
}

// A ledger amount with more digits than its boxes prints a hash mark in each box, never its
// last digits; one that fits prints its digits.
TEST_F(PrintJobTest, ALedgerAmountTooWideForItsBoxesPrintsHashMarks) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    Sheet(2, 1, 60, 20);
    Grid->SetCurrencyCellWidth(12);
    const char16_t* amounts[] = {u"1000", u"35"};   // 100000 and 3500 in boxes of cents
    for (Integer r = 0; r < 2; ++r) {
        TCellInfo* c = Grid->Cells(r, 0);
        c->SetValueType(vtCurrency);
        c->SetShowCurrencyLine(true);
        c->SetText(amounts[r]);
    }
    Print->Init();
    Print->PrintReport();
    const std::string text = PdfText(File(), 1);
    EXPECT_GE(std::count(text.begin(), text.end(), '#'), 3) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '0'), 2) << text;   // those of 3500 only
    EXPECT_EQ(text.find('1'), std::string::npos) << text;
    EXPECT_NE(text.find('3'), std::string::npos) << text;
}

// A page of cells reaches the document as a few paths and glyph runs, not as four lines and
// a text per cell.
TEST_F(PrintJobTest, APageOfCellsIsAFewDrawingOperations) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    Sheet(30, 6, 64, 20, true);
    Print->PrintReport();
    ASSERT_EQ(FilePages(), 1);
    const std::string s = PdfStreams(File());
    EXPECT_LE(PdfOperatorCount(s, "S"), 2);
    EXPECT_LE(PdfOperatorCount(s, "BT"), 2);
    EXPECT_NE(PdfText(File(), 1).find("29,5"), std::string::npos);
}

// A program names the PDF it prints on the printer; printing again under that name
// replaces the file, so a reader never finds a stale or numbered one.
TEST_F(PrintJobTest, ANamedOutputFileIsReplacedByTheNextPrint) {
    const std::filesystem::path out = Folder / "out" / "report.pdf";
    std::filesystem::create_directories(out.parent_path());
    for (const char16_t* text : {u"one", u"two"}) {
        Grid->Cells(0, 0)->SetText(text);
        Printer()->SetOutputFile(Utf8ToWide(out.string()));
        Print->PrintReport();
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.parent_path()),
                                std::filesystem::directory_iterator()),
                  1);
        if (HavePoppler()) { EXPECT_NE(PdfText(out.string(), 1).find(WideToUtf8(text)), std::string::npos); }
    }
    EXPECT_FALSE(std::filesystem::exists(File()));
}

// A document that cannot be written ends the job with an error naming the folder and the
// system's reason: raised to the caller, or shown when the pages went out from the progress
// window, which closes.
TEST_F(PrintJobTest, ADocumentThatCannotBeWrittenEndsTheJobWithTheReason) {
    std::filesystem::create_directories(Folder / "taken" / "report.pdf");  // a folder in the file's place
    {
        std::FILE* f = std::fopen((Folder / "plain").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    const WideString exists = Utf8ToWide(std::strerror(EEXIST)), isDir = Utf8ToWide(std::strerror(EISDIR));
    const struct {
        const char* What;
        bool Progress;
        std::filesystem::path PrintFolder, Output, Named;
        WideString Reason;
        bool Shown;
    } cases[] = {
        {"a print folder that is a file", false, Folder / "plain", {}, Folder / "plain", exists, false},
        {"the same with the progress window", true, Folder / "plain", {}, Folder / "plain", exists, false},
        {"an output file that is a folder", false, Folder, Folder / "taken" / "report.pdf", Folder / "taken", isDir,
         false},
        {"the same with the progress window", true, Folder, Folder / "taken" / "report.pdf", Folder / "taken", isDir,
         true},
    };
    for (const auto& c : cases) {
        MessageBoxResponder().Clear();
        SetPrintFolder(c.PrintFolder.string());
        Print->SetShowProgress(c.Progress);
        if (!c.Output.empty()) Printer()->SetOutputFile(Utf8ToWide(c.Output.string()));
        const WideString message =
            Format(SPrintWriteError(), {u"\"" + Utf8ToWide(c.Named.string()) + u"\""}) + u". " + c.Reason;
        WideString raised;
        try {
            Print->PrintReport();
        } catch (const EPrinter& e) {
            raised = e.GetMessage();
        }
        headless::Pump();
        EXPECT_EQ(raised, c.Shown ? WideString() : message) << c.What;
        const auto& shown = MessageBoxResponder().Shown();
        if (c.Shown) {
            ASSERT_EQ(shown.size(), 1u) << c.What;
            EXPECT_EQ(shown[0].Text, message + u".") << c.What;
        } else {
            EXPECT_TRUE(shown.empty()) << c.What;
        }
        EXPECT_FALSE(Printer()->GetPrinting()) << c.What;
        EXPECT_EQ(PrnProgressForm(), nullptr) << c.What;
    }
    // Nothing is left behind but what the test made.
    EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(Folder),
                            std::filesystem::recursive_directory_iterator()),
              3);
}

TEST_F(PrintJobTest, LandscapeCustomPaperReachesThePdf) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    Print->SetPageSize(256);
    Print->SetPageWidth(100);
    Print->SetPageHeight(150);
    Print->SetOrientation(poLandscape);
    Print->SetPageNumbers(u"1");
    Print->PrintReport();
    auto info = PdfInfo(File(), 1, 1);
    EXPECT_EQ(info["Page    1 size"].substr(0, 16), "425.16 x 283.44 ") << info["Page    1 size"];
}

}  // namespace
}  // namespace tarvex::test
