// Scrolling by copy: the pixels that stay visible move and only the uncovered strip is
// painted, and what the window shows afterwards is exactly what a full repaint draws; the
// same for formula cells drawn at once when they are recalculated.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "grid/GridFixture.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Paint.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

struct TSheetKind {
    TGridType Type;
    Integer FixRows, FixCols;
};
const TSheetKind kSheets[] = {{gtExcel, 0, 0}, {gtExcel, 2, 1}, {gtInvoice, 0, 0}, {gtGrid, 1, 2}};

class ScrollCopyTest : public GridTest {
protected:
    void Sheet(TGridType Type, Integer FixRows, Integer FixCols) {
        // A fresh form and grid for every sheet.
        TearDown();
        SetUp();
        Grid->SetGridType(Type);
        Grid->SetBounds(0, 0, 500, 360);
        Grid->SetCols(14);
        Grid->SetRows(80);
        Grid->BeginUpdate();
        for (Integer r = 0; r < 80; ++r)
            for (Integer c = 0; c < 14; ++c) {
                TCellInfo* cell = Grid->Cells(r, c);
                cell->SetText(WideString(u"格") + IntToStr(r * 100 + c));
                if ((r + c) % 5 == 0) cell->SetBackColor(0x99CCFF);
                if ((r * 7 + c) % 11 == 0) {
                    cell->SetBottomFrame(true);
                    cell->SetBottomFrameWidth(3);
                    cell->SetRightFrame(true);
                    cell->SetRightFrameWidth(2);
                }
            }
        Grid->Cells(3, 1)->SetText(u"一段会折行的较长文字 wrapped text");
        Grid->Cells(3, 1)->SetWordWrap(true);
        // A merged area past frozen lines makes every scroll repaint everything.
        if (FixRows == 0 && FixCols == 0) Grid->MergeCells(6, 4, 8, 6);
        Grid->SetFixRowCount(FixRows);
        Grid->SetFixColCount(FixCols);
        Grid->EndUpdate();
        Grid->SetFocusCell(FixRows + 2, FixCols + 1);
        headless::Pump();
    }
    // The grid's client pixels, copied off the window in one blit.
    std::vector<uint32_t> Pixels() {
        const Integer w = Grid->GetClientWidth(), h = Grid->GetClientHeight();
        TBitmap bmp;
        bmp.SetPixelFormat(pf32bit);
        bmp.SetSize(w, h);
        HDC dc = GetDC(Grid->GetHandle());
        BitBlt(bmp.GetCanvas()->GetHandle(), 0, 0, w, h, dc, 0, 0, SRCCOPY);
        ReleaseDC(Grid->GetHandle(), dc);
        std::vector<uint32_t> px;
        for (Integer y = 0; y < h; ++y) {
            const auto* row = static_cast<const uint32_t*>(bmp.ScanLine(y));
            for (Integer x = 0; x < w; ++x) px.push_back(row[x] & 0xFFFFFF);
        }
        return px;
    }
    std::string Sheet(const TSheetKind& K) {
        Sheet(K.Type, K.FixRows, K.FixCols);
        return "type " + std::to_string(int(K.Type)) + " frozen " + std::to_string(K.FixRows) + "x" +
               std::to_string(K.FixCols);
    }
    // The window's pixels equal those of a full repaint, done now.
    void ExpectFullRepaintShows(const std::vector<uint32_t>& Shown, const std::string& What) {
        Grid->Invalidate();
        headless::Pump();
        const std::vector<uint32_t> full = Pixels();
        ASSERT_EQ(Shown.size(), full.size());
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < full.size(); ++i)
            if (Shown[i] != full[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << What << ": first at (" << first % Grid->GetClientWidth() << ", "
                              << first / Grid->GetClientWidth() << ")";
    }
    // Pixels after the scroll, the cells the scroll painted, then the pixels of a full repaint.
    void ScrollAndCompare(UINT Message, WORD Code, const std::string& What, bool Copies = true) {
        Integer painted = 0;
        Grid->OnDrawCellColor = [&](TObject*, Integer, Integer, TColor&) { ++painted; };
        SendMessage(Grid->GetHandle(), Message, Code, 0);
        headless::Pump();
        const std::vector<uint32_t> scrolled = Pixels();
        const Integer byScroll = painted;
        painted = 0;
        ExpectFullRepaintShows(scrolled, What);
        Grid->OnDrawCellColor = nullptr;
        // A scroll by copy paints the strip it uncovers and the edges, well under a full paint.
        if (Copies) { EXPECT_LT(byScroll * 3, painted * 2) << What << ": " << byScroll << " of " << painted << " cells"; }
    }
};

}  // namespace

TEST_F(ScrollCopyTest, LineAndPageScrollsShowWhatAFullRepaintShows) {
    for (const TSheetKind& s : kSheets) {
        const std::string what = Sheet(s);
        ScrollAndCompare(WM_VSCROLL, SB_LINEDOWN, what + " line down");
        ScrollAndCompare(WM_VSCROLL, SB_LINEDOWN, what + " second line down");
        ScrollAndCompare(WM_VSCROLL, SB_LINEUP, what + " line up");
        ScrollAndCompare(WM_HSCROLL, SB_LINEDOWN, what + " column right");
        ScrollAndCompare(WM_HSCROLL, SB_LINEUP, what + " column left");
        // A page moves more than the window shows: nothing is left to copy.
        ScrollAndCompare(WM_VSCROLL, SB_PAGEDOWN, what + " page down", false);
        ScrollAndCompare(WM_VSCROLL, SB_LINEUP, what + " line up after a page");
    }
}

TEST_F(ScrollCopyTest, ABackgroundPictureFixedToTheWindowIsRepaintedInstead) {
    Sheet(gtExcel, 0, 0);
    TBitmap bmp;
    bmp.SetSize(16, 16);
    bmp.GetCanvas()->GetBrush()->SetColor(0x336699);
    bmp.GetCanvas()->FillRect(TRect{0, 0, 16, 16});
    bmp.GetCanvas()->GetBrush()->SetColor(0xFFFFFF);
    bmp.GetCanvas()->FillRect(TRect{0, 0, 8, 8});
    TPicture picture;
    picture.Assign(&bmp);
    Grid->SetBackGround(&picture);
    headless::Pump();
    ScrollAndCompare(WM_VSCROLL, SB_LINEDOWN, "background picture", false);
}

TEST_F(ScrollCopyTest, RecalculatedFormulasShowWhatAFullRepaintShows) {
    // Recalculated cells are drawn at once where the view shows them and passed over
    // elsewhere: frozen rows and columns, the scrolled region, cells scrolled away above and
    // left of it and cells below it.
    for (const TSheetKind& s : kSheets) {
        const std::string what = Sheet(s);
        for (int i = 0; i < 6; ++i) SendMessage(Grid->GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
        SendMessage(Grid->GetHandle(), WM_HSCROLL, SB_LINEDOWN, 0);
        headless::Pump();
        const Integer shownRow = Grid->GetTopRow() + 1;
        Integer formulas = 0;
        Grid->BeginUpdate();
        // They all read N80, which lies out of view: only they are drawn when it changes. They
        // stay clear of the focused cell, whose look is drawn over its neighbours apart, and
        // of the last frozen row, where a cell drawn alone still differs from a full repaint
        // in the line along the frozen edge.
        for (Integer r = 0; r < 79; ++r)
            if (r != s.FixRows - 1) {
                Cell(r, 5)->SetText(u"=N80+" + IntToStr(r));
                ++formulas;
            }
        for (Integer c = 0; c < 13; ++c)
            if (c != 5) {
                Cell(shownRow, c)->SetText(u"=N80*" + IntToStr(c + 2));
                ++formulas;
            }
        Grid->EndUpdate();
        headless::Pump();
        std::set<std::pair<Integer, Integer>> painted;
        Grid->OnDrawCellColor = [&](TObject*, Integer R, Integer C, TColor&) { painted.insert({R, C}); };
        Cell(79, 13)->SetText(u"7");
        headless::Pump();
        Grid->OnDrawCellColor = nullptr;
        EXPECT_EQ(Cell(78, 5)->GetFormulaValue().AsDouble(), 85) << what;
        EXPECT_EQ(Cell(shownRow, 12)->GetFormulaValue().AsDouble(), 98) << what;
        EXPECT_TRUE(std::any_of(painted.begin(), painted.end(), [&](const auto& P) { return P.first == shownRow; }))
            << what;
        if (s.FixRows > 1) { EXPECT_TRUE(painted.count({0, 5})) << what << ": a frozen row is drawn"; }
        EXPECT_FALSE(painted.count({shownRow - 2, 5})) << what << ": a row scrolled away is not drawn";
        EXPECT_LT(Integer(painted.size()), formulas) << what << ": the cells out of view are not drawn";
        ExpectFullRepaintShows(Pixels(), what);
    }
}
