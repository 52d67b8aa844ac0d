// Pagination: the printable area, breaks across and down, forced breaks, repeated rows
// and columns, several pages on a sheet, record mode and the page-break display.
#include "PrintFixture.h"

#include <functional>

#include "PdfTools.h"

#include "cells/ObjList.h"
#include "cells/RyxConsts.h"
#include "platform/rtl/OwnedList.h"
#include "platform/rtl/Exceptions.h"

namespace tarvex::test {
namespace {

std::vector<Integer> Lefts(const std::vector<TRect>& Pages) {
    std::vector<Integer> v;
    for (const TRect& p : Pages) v.push_back(p.Left);
    return v;
}

class PaginationTest : public PrintTest {
protected:
    // Pages of an area of W x H grid print pixels.
    std::vector<TRect> PagesOf(Integer W, Integer H) {
        std::vector<TRect> pages;
        Print->GetRyxGridPages(pages, {0, 0, W, H});
        return pages;
    }
};

TEST_F(PaginationTest, AreaOfAnA4PageWithAndWithoutPrinter) {
    // 680 x 1009 screen pixels either way: 600-dpi dots scaled down, or 96 dpi itself.
    Sheet(1, 1);
    Grid->SetGridType(gtExcel);
    std::vector<TRect> pages;
    Sheet(200, 1, 700, 10);
    Print->GetPageCount();
    ASSERT_GE(Print->PageList.size(), 2u);
    EXPECT_EQ(Print->PageList[0], (TRect{0, 0, 680, 1000}));  // 100 rows of 10 fit 1009
    NoPrinter();
    Print->Init();
    Print->GetPageCount();
    EXPECT_EQ(Print->PageList[0], (TRect{0, 0, 680, 1000}));
    EXPECT_EQ(Print->HorzPages, 2);
}

TEST_F(PaginationTest, MarginsThatLeaveNoRoomForACellAreRefusedNotPaginated) {
    Sheet(23, 3, 64, 20);
    struct Case {
        Integer Left, Top, Right, Bottom;
        bool Refused;
    };
    const Case cases[] = {
        {214, 15, 15, 15, true},    // past the paper's width
        {214, 275, -5, -5, true},   // past it, with margins reaching beyond the paper's edges
        {200, 15, 9, 15, true},     // 1 mm across: narrower than every column
        {15, 290, 15, 6, true},     // 1 mm down: lower than every row
        {150, 15, 15, 15, false},   // one column across at a time
        {15, 15, 15, 15, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.Left) + " " + std::to_string(k.Top));
        TPageMargins* m = Print->GetPageMargins();
        m->SetLeft(k.Left);
        m->SetTop(k.Top);
        m->SetRight(k.Right);
        m->SetBottom(k.Bottom);
        Print->Init();
        bool refused = false;
        Integer pages = 0;
        try {
            pages = Print->GetPageCount();
        } catch (const Exception& e) {
            refused = e.GetMessage() == SPrintableAreaSmall();
        }
        EXPECT_EQ(refused, k.Refused);
        if (!k.Refused) {
            EXPECT_LE(pages, 3);
        }
    }
}

TEST_F(PaginationTest, AMarginBelowZeroIsThePapersEdge) {
    Sheet(200, 20, 64, 20);
    TPageMargins* m = Print->GetPageMargins();
    auto pagesWith = [&](Integer Margin) {
        m->SetLeft(Margin);
        m->SetTop(Margin);
        m->SetRight(Margin);
        m->SetBottom(Margin);
        Print->Init();
        const Integer n = Print->GetPageCount();
        return std::make_pair(n, Print->PageList.empty() ? TRect{} : Print->PageList[0]);
    };
    EXPECT_EQ(pagesWith(-20), pagesWith(0));
}

TEST_F(PaginationTest, SmallGridIsOnePageOfItsOwnSize) {
    Sheet(3, 2, 50, 20);
    auto pages = PagesOf(680, 1009);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (TRect{0, 0, 100, 60}));
    EXPECT_EQ(Print->HorzPages, 1);
    EXPECT_EQ(Print->VertPages, 1);
}

TEST_F(PaginationTest, ColumnBreakExamples) {
    Sheet(1, 3, 100, 20);
    Grid->SetColWidth(1, 150);
    Grid->SetColWidth(2, 150);
    struct { Integer Space; std::vector<Integer> Lefts; Integer SecondRight; } cases[] = {
        {200, {0, 250}, 400},  // the third column moves to the next page
        {40, {0, 300}, 400},   // 50 > 40: the column is cut at the page edge
    };
    for (auto c : cases) {
        Print->SetHorzSpaceToBreak(c.Space);
        auto pages = PagesOf(300, 500);
        EXPECT_EQ(Lefts(pages), c.Lefts) << c.Space;
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[1].Right, c.SecondRight);
    }
}

TEST_F(PaginationTest, AColumnWiderThanAPageNeverStalls) {
    Sheet(1, 3, 100, 20);
    Grid->SetColWidth(1, 700);
    Print->SetHorzSpaceToBreak(5000);  // no page ever ends before a column
    auto pages = PagesOf(300, 500);
    EXPECT_EQ(Lefts(pages), (std::vector<Integer>{0, 100, 400, 700}));
    EXPECT_EQ(pages.back().Right, 900);
}

TEST_F(PaginationTest, RowsBreakSliceAndForce) {
    Sheet(10, 1, 50, 100);
    // A first row taller than two pages is sliced; the rest follows.
    Grid->SetRowHeight(0, 650);
    auto pages = PagesOf(100, 300);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[0], (TRect{0, 0, 50, 300}));
    EXPECT_EQ(pages[1], (TRect{0, 300, 50, 600}));
    EXPECT_EQ(pages[2].Top, 600);
    Grid->SetRowHeight(0, 100);
    // A forced break at row 5 ends a page at row 4's bottom although row 5 fits.
    Grid->OnGetPageBreak = [](TObject*, Integer Row, bool& Brk) { Brk = Row == 5; };
    pages = PagesOf(100, 900);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Bottom, 500);
    EXPECT_EQ(pages[1].Top, 500);
    // A forced break where a page ends anyway makes no empty page.
    Grid->OnGetPageBreak = [](TObject*, Integer Row, bool& Brk) { Brk = Row == 3; };
    pages = PagesOf(100, 300);
    for (const TRect& p : pages) EXPECT_GT(p.Height(), 0);
    Grid->OnGetPageBreak = nullptr;
}

TEST_F(PaginationTest, TitleRowsShortenLaterPages) {
    Sheet(30, 1, 50, 20);
    Print->SetTitleRows(2);
    auto pages = PagesOf(100, 200);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[0], (TRect{0, 0, 50, 200}));
    EXPECT_EQ(pages[1], (TRect{0, 200, 50, 360}));  // 200 less the two title rows
    // Too high, too long, too small.
    Print->SetTitleRows(10);
    EXPECT_THROW(PagesOf(100, 200), Exception);
    Print->SetTitleRows(0);
    Print->SetFooterColumns(1);
    EXPECT_THROW(PagesOf(40, 200), Exception);
    Print->SetFooterColumns(0);
    EXPECT_THROW(PagesOf(0, 200), Exception);
}

TEST_F(PaginationTest, RepeatedListsAndClamps) {
    Sheet(60, 8, 100, 20);
    Print->SetTitleRows(99);  // lowered to the grid's rows first
    Print->SetTitleRows(2);
    Print->SetFooterRows(1);
    Print->SetTitleColumns(1);
    Print->SetFooterColumns(1);
    const Integer sheets = Print->GetPageCount();
    EXPECT_EQ(Integer(Print->PageList.size()), Print->HorzPages * Print->VertPages);
    EXPECT_EQ(sheets, Integer(Print->PageList.size()));
    ASSERT_EQ(Integer(Print->TitleList.size()), Print->HorzPages);
    ASSERT_EQ(Integer(Print->FooterList.size()), Print->HorzPages);
    ASSERT_EQ(Integer(Print->TitleColumnList.size()), Print->VertPages);
    ASSERT_EQ(Integer(Print->FooterColumnList.size()), Print->VertPages);
    EXPECT_EQ(Print->TitleList[0].Height(), 40);
    EXPECT_EQ(Print->FooterList[0], (TRect{0, 1180, Print->PageList[0].Right, 1200}));
    EXPECT_EQ(Print->TitleColumnList[0].Width(), 100);
    EXPECT_EQ(Print->FooterColumnList[0].Left, 700);
    // More repeated rows than the grid has are lowered to its rows.
    Print->SetTitleRows(99);
    Print->SetFooterRows(0);
    Print->SetTitleColumns(0);
    Print->SetFooterColumns(0);
    Sheet(3, 2, 50, 20);
    Print->SetTitleRows(99);
    EXPECT_THROW(Print->GetPageCount(), Exception);  // all three rows repeated fill the page
    EXPECT_EQ(Print->GetTitleRows(), 3);
}

TEST_F(PaginationTest, PageColumnsMakeSheets) {
    Sheet(100, 1, 50, 20);
    Print->SetPageColumns(2);
    const Integer sheets = Print->GetPageCount();
    const Integer pages = Integer(Print->PageList.size());
    EXPECT_EQ(sheets, (pages + 1) / 2);
    // 5 pages on sheets of 2: 3 sheets.
    Sheet(5, 1, 50, 900);
    Print->SetPageColumns(2);
    EXPECT_EQ(Print->GetPageCount(), 3);
    Print->SetPageColumns(0);
    Print->GetPageCount();
    EXPECT_EQ(Print->GetPageColumns(), 1);
}

TEST_F(PaginationTest, RecordModeNumbersSheetsThroughTheRecords) {
    const Integer pagesOf[] = {2, 1, 4};
    std::vector<Integer> loaded;
    Print->OnGetRecordCount = [](TObject*, Integer& N) { N = 3; };
    Print->OnPrintRecord = [&](TObject*, Integer R) {
        loaded.push_back(R);
        Sheet(pagesOf[R], 1, 50, 900);  // one row per page
    };
    EXPECT_EQ(Print->GetPageCount(), 7);
    EXPECT_EQ(loaded, (std::vector<Integer>{0, 1, 2}));
    ASSERT_EQ(Print->PageRecordInfo.size(), 7u);
    const TPageRecordEntry e = Print->PageRecordInfo[3];
    EXPECT_EQ(e.RecordIndex, 2);
    EXPECT_EQ(e.PageInRecord, 1);
    EXPECT_EQ(e.RecordPages, 4);
    // Drawing a sheet brings its record back, once for consecutive sheets of a record.
    loaded.clear();
    Integer page = 4, count = 7;
    Print->InitRecord(page, count);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(count, 4);
    page = 5;
    count = 7;
    Print->InitRecord(page, count);
    EXPECT_EQ(page, 2);
    page = 1;
    count = 7;
    Print->InitRecord(page, count);
    EXPECT_EQ(loaded, (std::vector<Integer>{2, 0}));
    // Beyond the document: nothing changes.
    page = 9;
    count = 7;
    Print->InitRecord(page, count);
    EXPECT_EQ(page, 9);
    EXPECT_EQ(loaded.size(), 2u);
}

// A record's sheets are drawn from the pages the page count made of it, on paper and in the
// preview at any view scale: the bands are measured at scale 1 whoever paginates.
TEST_F(PaginationTest, ARecordIsDrawnFromThePagesItWasCountedWith) {
    Sheet(108, 1, 64, 18);
    for (Integer r = 0; r < 108; ++r) Grid->Cells(r, 0)->SetText(u"r" + IntToStr(r) + u"c0");
    Print->GetPageHeader()->SetMiddleText(u"[PAGE#]/[TOTALPAGES]");
    Print->SetShowProgress(false);
    Print->SetDocumentName(u"records");
    const Integer count = Print->GetPageCount();
    const std::vector<TRect> counted = Print->PageList;
    ASSERT_EQ(count, 2);
    Print->OnGetRecordCount = [](TObject*, Integer& N) { N = 1; };
    Print->OnPrintRecord = [](TObject*, Integer) {};
    std::vector<std::vector<TRect>> drawn;
    Print->OnBeforePrintPage = [&](TObject*, Integer, Integer) { drawn.push_back(Print->PageList); };
    const struct {
        const char* Where;
        std::function<void()> Draw;
    } cases[] = {
        {"on paper", [&] { Print->PrintReport(); }},
        {"in the preview at 250 %",
         [&] {
             for (Integer p = 1; p <= count; ++p) Record(p, 2.5);
         }},
    };
    for (const auto& c : cases) {
        Print->Init();
        EXPECT_EQ(Print->GetPageCount(), count) << c.Where;
        EXPECT_EQ(Print->PageList, counted) << c.Where;
        drawn.clear();
        c.Draw();
        ASSERT_EQ(drawn.size(), size_t(count)) << c.Where;
        for (const auto& pages : drawn) EXPECT_EQ(pages, counted) << c.Where;
        EXPECT_EQ(Print->ScaleX, 1.0) << c.Where;
    }
    if (!HavePoppler()) return;
    // Every row reaches the paper.
    const std::string text = PdfText((Folder / "records.pdf").string());
    for (Integer r = 0; r < 108; ++r)
        EXPECT_NE(text.find("r" + std::to_string(r) + "c0"), std::string::npos) << "row " << r;
}

TEST_F(PaginationTest, RecordModeNeedsBothEventsAndMayBeEmpty) {
    Sheet(5, 1, 50, 20);
    bool called = false;
    Print->OnPrintRecord = [&](TObject*, Integer) { called = true; };
    EXPECT_EQ(Print->GetPageCount(), 1);
    EXPECT_FALSE(called);
    EXPECT_TRUE(Print->PageRecordInfo.empty());
    Print->OnGetRecordCount = [](TObject*, Integer& N) { N = 0; };
    Print->Init();
    EXPECT_EQ(Print->GetPageCount(), 0);
}

TEST_F(PaginationTest, RecordRefillsClampTheRepeatedRows) {
    Print->OnGetRecordCount = [](TObject*, Integer& N) { N = 2; };
    Print->OnPrintRecord = [&](TObject*, Integer R) { Sheet(R == 0 ? 40 : 2, 1, 50, 30); };
    Sheet(40, 1, 50, 30);
    Print->SetTitleRows(3);
    // The second record has two rows: three title rows would be past its end. They are
    // lowered to its two rows, which fill the whole page: a clear error, not a read past
    // the grid.
    try {
        Print->GetPageCount();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetMessage(), u"The total row height specified by the \"TitleRows\" property is too High");
    }
    EXPECT_EQ(Print->GetTitleRows(), 2);
}

TEST_F(PaginationTest, CancelStopsAndMarksStale) {
    Sheet(50, 1, 50, 100);
    Print->Terminated = true;
    std::vector<TRect> pages;
    EXPECT_EQ(Print->GetRyxGridPages(pages, {0, 0, 100, 300}), 0);
    EXPECT_TRUE(Print->First);
    Print->Terminated = false;
}

TEST_F(PaginationTest, PageBreakDisplayOfTheGrid) {
    Sheet(200, 2, 100, 20);
    Grid->SetShowPagesLine(true);
    // The grid's own list holds the pages, at the zoomed title height as pagination does.
    EXPECT_EQ(Print->GetPagesRect(nullptr), 1);
    TOwnedList<TRect> list;
    list.Add(new TRect{1, 2, 3, 4});  // emptied first
    EXPECT_EQ(Print->GetPagesRect(&list), 1);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(*list.Get(0), (TRect{0, 0, 200, 1000}));
    EXPECT_TRUE(Print->First);  // the display does not settle pagination
}

TEST_F(PaginationTest, RegionOfAWindow) {
    Sheet(10, 5, 50, 20);
    TCellArea a = Print->CalPrintViewRegion(1000, 1000, 0, 0);
    EXPECT_EQ(a, (TCellArea{0, 0, 9, 4}));
    // A top edge on a row boundary starts at the row below it.
    a = Print->CalPrintViewRegion(60, 30, 50, 40);
    EXPECT_EQ(a.Row1, 2);
    EXPECT_EQ(a.Col1, 1);
    EXPECT_EQ(a.Row2, 3);
    EXPECT_EQ(a.Col2, 2);
}

TEST_F(PaginationTest, BindingFollowsTheGrid) {
    TRyxGrid* other = new TRyxGrid(Form);
    Print->GetPageCount();
    Print->SetRyxGrid(other);
    EXPECT_EQ(Grid->GetPrintControl(), nullptr);
    EXPECT_EQ(other->GetPrintControl(), Print);
    EXPECT_TRUE(Print->First);
    delete other;
    EXPECT_EQ(Print->GetRyxGrid(), nullptr);
    Print->SetRyxGrid(Grid);
    Print->SetPrintZoom(150);
    EXPECT_EQ(Grid->GetPrintZoom(), 150);
    Print->SetPrintZoom(5);
    Print->SetPrintZoom(5000);
    EXPECT_EQ(Print->GetPrintZoom(), 150);
    EXPECT_EQ(Print->ZoomValue(10), 15);
    Print->SetPrintZoom(75);
    EXPECT_EQ(Print->ZoomValue(10), 7);
    EXPECT_EQ(TRyxPrint::Delta(0.5), 1);
    EXPECT_EQ(TRyxPrint::Delta(4.17), 4);
    EXPECT_EQ(TRyxPrint::Delta(2.5), 3);
    // A component freed while bound leaves the grid unbound.
    delete Print;
    Print = nullptr;
    EXPECT_EQ(Grid->GetPrintControl(), nullptr);
}

}  // namespace
}  // namespace tarvex::test
