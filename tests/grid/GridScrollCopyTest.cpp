// Scrolling by copy: the pixels that stay visible move and only the uncovered strip is
// painted, and what the window shows afterwards is exactly what a full repaint draws.
#include <string>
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
    // Pixels after the scroll, the cells the scroll painted, then the pixels of a full repaint.
    void ScrollAndCompare(UINT Message, WORD Code, const std::string& What, bool Copies = true) {
        Integer painted = 0;
        Grid->OnDrawCellColor = [&](TObject*, Integer, Integer, TColor&) { ++painted; };
        SendMessage(Grid->GetHandle(), Message, Code, 0);
        headless::Pump();
        const std::vector<uint32_t> scrolled = Pixels();
        const Integer byScroll = painted;
        painted = 0;
        Grid->Invalidate();
        headless::Pump();
        Grid->OnDrawCellColor = nullptr;
        const std::vector<uint32_t> full = Pixels();
        // A scroll by copy paints the strip it uncovers and the edges, well under a full paint.
        if (Copies) { EXPECT_LT(byScroll * 3, painted * 2) << What << ": " << byScroll << " of " << painted << " cells"; }
        ASSERT_EQ(scrolled.size(), full.size());
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < full.size(); ++i)
            if (scrolled[i] != full[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << What << ": first at (" << first % Grid->GetClientWidth() << ", "
                              << first / Grid->GetClientWidth() << ")";
    }
};

}  // namespace

TEST_F(ScrollCopyTest, LineAndPageScrollsShowWhatAFullRepaintShows) {
    const struct {
        TGridType Type;
        Integer FixRows, FixCols;
    } sheets[] = {{gtExcel, 0, 0}, {gtExcel, 2, 1}, {gtInvoice, 0, 0}, {gtGrid, 1, 2}};
    for (const auto& s : sheets) {
        Sheet(s.Type, s.FixRows, s.FixCols);
        const std::string what = "type " + std::to_string(int(s.Type)) + " frozen " + std::to_string(s.FixRows) +
                                 "x" + std::to_string(s.FixCols);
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
