// Sheets drawn by DrawPage, recorded on a metafile as the preview draws them: bands, page
// texts and their events, placement, fill rows and the repeated pieces.
#include "PrintFixture.h"

#include <algorithm>
#include <cstdlib>

#include "columns/RyxColumn.h"
#include "platform/gdi/Gdi.h"

namespace tarvex::test {
namespace {

bool Has(const std::vector<WideString>& Texts, const WideString& T) {
    return std::find(Texts.begin(), Texts.end(), T) != Texts.end();
}

// The first row from the top whose pixel at X is not white.
Integer FirstInk(TBitmap* B, Integer X, Integer From = 0) {
    for (Integer y = From; y < B->GetHeight(); ++y)
        if (GetPixel(B->GetCanvas()->GetHandle(), X, y) != RGB(255, 255, 255)) return y;
    return -1;
}

Integer FirstInkX(TBitmap* B, Integer Y, Integer From = 0) {
    for (Integer x = From; x < B->GetWidth(); ++x)
        if (GetPixel(B->GetCanvas()->GetHandle(), x, Y) != RGB(255, 255, 255)) return x;
    return -1;
}

Integer LastInkX(TBitmap* B, Integer Y) {
    for (Integer x = B->GetWidth() - 1; x >= 0; --x)
        if (GetPixel(B->GetCanvas()->GetHandle(), x, Y) != RGB(255, 255, 255)) return x;
    return -1;
}

TEST_F(PrintTest, NothingForPagesThatAreNot) {
    Sheet(10, 3);
    Integer before = 0;
    Print->OnBeforePrintPage = [&](TObject*, Integer, Integer) { ++before; };
    for (Integer page : {0, 2, -1}) EXPECT_TRUE(Texts(Record(page).get()).empty());
    Print->SetRyxGrid(nullptr);
    EXPECT_TRUE(Texts(Record(1).get()).empty());
    EXPECT_EQ(before, 0);
}

TEST_F(PrintTest, TitleOnTheFirstSheetItsRoomOnTheTopRow) {
    Sheet(2, 30, 100, 20, true);  // three pages across
    Print->GetReportTitle()->SetText(u"Report");
    Print->GetPageHeader()->SetMiddleText(u"[PAGE#]/[TOTALPAGES]");
    EXPECT_EQ(Print->GetPageCount(), 5);
    EXPECT_EQ(Print->HorzPages, 5);
    auto p1 = Record(1), p2 = Record(2);
    EXPECT_TRUE(Has(Texts(p1.get()), u"Report"));
    EXPECT_FALSE(Has(Texts(p2.get()), u"Report"));
    EXPECT_TRUE(Has(Texts(p1.get()), u"1/5"));
    EXPECT_TRUE(Has(Texts(p2.get()), u"2/5"));
    // The grid starts at the same height on both: the title's room is kept.
    auto b1 = Picture(p1.get()), b2 = Picture(p2.get());
    EXPECT_EQ(FirstInk(b1.get(), 100, 120), FirstInk(b2.get(), 100, 120));
}

TEST_F(PrintTest, TextEventsAndBandColours) {
    Sheet(5, 3, 100, 20);
    Print->GetPageFooter()->SetLeftText(u"left");
    Print->GetPageFooter()->SetRightText(u"right");
    Print->GetPageFooter()->SetColor(clYellow);
    std::vector<TBandType> drawn;
    Print->OnPrintText = [](TObject*, Integer, WideString& T) {
        if (T == u"left") T = u"changed [PAGE#]";
    };
    Print->OnDrawTextBand = [&](TObject*, TBandType B, TCanvas*, const WideString&, const TRect&, bool& Handled) {
        drawn.push_back(B);
        Handled = B == btPageFooterRight;
    };
    auto m = Record(1);
    auto t = Texts(m.get());
    EXPECT_TRUE(Has(t, u"changed 1"));
    EXPECT_FALSE(Has(t, u"right"));  // drawn by the handler instead
    EXPECT_EQ(drawn, (std::vector<TBandType>{btPageFooterLeft, btPageFooterRight}));
    // The band is filled on a colour printer only.
    auto b = Picture(m.get());
    const Integer bottom = 1066 - 3;
    EXPECT_EQ(GetPixel(b->GetCanvas()->GetHandle(), 397, bottom), RGB(255, 255, 0));
    Print->SetColorPrinter(false);
    b = Picture(Record(1).get());
    EXPECT_EQ(GetPixel(b->GetCanvas()->GetHandle(), 397, bottom), RGB(255, 255, 255));
}

TEST_F(PrintTest, CentredAcrossOnlyWithOnePageAcross) {
    Sheet(5, 2, 100, 20);
    auto b = Picture(Record(1).get());
    const Integer y = FirstInk(b.get(), 397);
    const Integer left = FirstInkX(b.get(), y + 5), right = LastInkX(b.get(), y + 5);
    EXPECT_NEAR(left - 57, 737 - right - 1, 2);
    Print->SetHorzAutoCenter(false);
    b = Picture(Record(1).get());
    EXPECT_EQ(FirstInkX(b.get(), y + 5), 57);
}

TEST_F(PrintTest, TwoPagesOnASheetWithTheirGap) {
    Sheet(60, 2, 100, 20);
    Print->SetPageColumns(2);
    Print->SetHorzAutoCenter(false);
    auto b = Picture(Record(1).get());
    const Integer y = FirstInk(b.get(), 60);  // the top border runs along both pages
    // The first page 200 pixels wide, 5 mm (19 pixels) of nothing, then the second.
    EXPECT_EQ(FirstInkX(b.get(), y), 57);
    HDC dc = b->GetCanvas()->GetHandle();
    Integer end = 57;
    while (end < 400 && GetPixel(dc, end, y) != RGB(255, 255, 255)) ++end;
    EXPECT_NEAR(end, 57 + 200, 1);
    EXPECT_NEAR(FirstInkX(b.get(), y, end), 57 + 200 + 19, 1);
}

TEST_F(PrintTest, FillRowsRunDownToTheFooterRows) {
    Sheet(5, 2, 100, 20, true);
    Print->SetFooterRows(1);
    auto b = Picture(Record(1).get());
    const Integer top = FirstInk(b.get(), 397);
    // Without fill rows the footer row follows the body.
    EXPECT_EQ(FirstInk(b.get(), 397, top + 105), -1);
    Print->SetAutoFillPageFooter(true);
    auto m = Record(1);
    b = Picture(m.get());
    // Grid lines every 20 pixels far below the five rows, then the footer row's text.
    Integer lines = 0;
    for (Integer y = top + 100; y < 1066; ++y)
        if (GetPixel(b->GetCanvas()->GetHandle(), 300, y) != RGB(255, 255, 255)) ++lines;
    EXPECT_GT(lines, 40);
    const auto t = Texts(m.get());
    EXPECT_TRUE(Has(t, u"5,1"));
    EXPECT_EQ(std::count(t.begin(), t.end(), u"4,1"), 1);  // the fill rows are empty
}

TEST_F(PrintTest, RepeatedRowsAndColumnsOnLaterPages) {
    Sheet(120, 12, 100, 20, true);
    Print->SetTitleRows(1);
    Print->SetFooterRows(1);
    Print->SetTitleColumns(1);
    Print->SetFooterColumns(1);
    const Integer pages = Print->GetPageCount();
    ASSERT_GE(Print->HorzPages, 2);
    ASSERT_GE(Print->VertPages, 2);
    // Below the first row band and right of the first page across: every corner repeats.
    const Integer page = Print->HorzPages + 2;
    ASSERT_LE(page, pages);
    auto t = Texts(Record(page).get());
    EXPECT_TRUE(Has(t, u"1,1"));    // title rows over title columns
    EXPECT_TRUE(Has(t, u"1,12"));   // title rows over footer columns
    EXPECT_TRUE(Has(t, u"120,1"));  // footer rows over title columns
    EXPECT_TRUE(Has(t, u"120,12")); // footer rows over footer columns
    // The first page has its own top rows and the footer row.
    t = Texts(Record(1).get());
    EXPECT_TRUE(Has(t, u"1,1"));
    EXPECT_TRUE(Has(t, u"120,1"));
    EXPECT_FALSE(Has(t, u"119,1"));
}

// Each column title of a gtGrid grid stands over its column on every page across: the
// repeated title and footer columns carry their own titles, and the page's columns theirs
// after them.
TEST_F(PrintTest, ColumnTitlesStandOverTheirColumnsBesideRepeatedColumns) {
    Sheet(4, 12, 100, 20, true);
    Grid->SetGridType(gtGrid);
    Grid->SetTitleHeight(20);
    for (Integer c = 0; c < 12; ++c) {
        Grid->Columns(c)->GetTitle()->SetCaption(u"T" + IntToStr(c + 1));
        Grid->Columns(c)->GetTitle()->SetAlignment(taLeftJustify);
    }
    Print->SetTitleColumns(1);
    Print->SetFooterColumns(1);
    Print->Init();
    ASSERT_GE(Print->GetPageCount(), 2);
    ASSERT_EQ(Print->VertPages, 1);
    for (Integer page = 1; page <= Print->GetPageCount(); ++page) {
        SCOPED_TRACE(page);
        const std::vector<TLogText> log = TextLog(Record(page).get());
        Integer columns = 0;
        for (Integer c = 1; c <= 12; ++c) {
            const WideString cell = u"2," + IntToStr(c), title = u"T" + IntToStr(c);
            for (const TLogText& t : log) {
                if (t.Text != cell) continue;
                ++columns;
                const bool over = std::any_of(log.begin(), log.end(), [&](const TLogText& u) {
                    return u.Text == title && std::abs(u.X - t.X) <= 4 && u.Y < t.Y;
                });
                EXPECT_TRUE(over) << WideToUtf8(title) << " over column " << c;
            }
        }
        EXPECT_GE(columns, 3);
    }
}

}  // namespace
}  // namespace tarvex::test
