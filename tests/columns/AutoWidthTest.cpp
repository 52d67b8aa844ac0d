// A column fitted to its widest displayed text: plain, word-wrapped and multi-line texts,
// vertical and angled text, merged cells, the handler's overrides and the title.
#include <algorithm>

#include "ColumnsFixture.h"

#include "cells/CellData.h"
#include "grid/TextOutput.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class AutoWidthTest : public ColumnsTest {
protected:
    // The width the grid's font gives Text, measured as the column measures it.
    Integer TextWidth(const WideString& Text) {
        TBitmap b;
        b.GetCanvas()->GetFont()->Assign(Grid->GetFont());
        return CanvasTextWidth(b.GetCanvas(), Text);
    }
    static constexpr Integer Margins = 3 + 4;   // left and right text margins
};

TEST_F(AutoWidthTest, TheWidestTextOrTheTitleDecides) {
    Sheet(3, 2);
    Grid->SetGridType(gtGrid);
    Column(0, {u"a", u"a much longer text", u""});
    Grid->Columns(0)->AutoWidth();
    EXPECT_EQ(Grid->GetColWidth(0), TextWidth(u"a much longer text") + Margins);
    // All empty: the margins alone, or the title when it is wider.
    Grid->Columns(1)->AutoWidth();
    EXPECT_EQ(Grid->GetColWidth(1), Margins);
    Grid->Columns(1)->GetTitle()->SetCaption(u"A wide title caption");
    Grid->Columns(1)->AutoWidth();
    TBitmap b;
    b.GetCanvas()->GetFont()->Assign(Grid->Columns(1)->GetTitle()->GetFont());
    EXPECT_EQ(Grid->GetColWidth(1), CanvasTextWidth(b.GetCanvas(), u"A wide title caption") + 4);
    // A worksheet counts the column's number instead of the caption.
    Grid->SetGridType(gtExcel);
    Grid->Columns(1)->AutoWidth();
    EXPECT_EQ(Grid->GetColWidth(1), std::max(Margins, CanvasTextWidth(b.GetCanvas(), u"1") + 4));
}

TEST_F(AutoWidthTest, LinesVerticalTextAngleAndMerges) {
    Sheet(4, 2);
    Grid->Cells(0, 0)->SetText(u"short\r\na longer second line");
    Grid->Columns(0)->AutoWidth();
    EXPECT_EQ(Grid->GetColWidth(0), TextWidth(u"a longer second line") + Margins);
    // A vertical text needs the width of "W1", whatever it says.
    Sheet(4, 2);
    Grid->Cells(0, 0)->SetText(u"");
    Grid->Cells(1, 0)->SetText(u"竖排文字很长很长");
    Grid->Cells(1, 0)->SetVerticalText(true);
    Grid->Cells(0, 0)->SetText(u"");
    Grid->Columns(0)->AutoWidth();
    EXPECT_EQ(Grid->GetColWidth(0), TextWidth(u"W1") + Margins);
    // A cell merged over this and the next column does not widen it.
    Grid->Cells(1, 0)->SetText(u"");
    Grid->Cells(2, 0)->SetText(u"spanning two columns, very long");
    Grid->MergeCells(2, 0, 2, 1);
    Grid->Columns(0)->AutoWidth();
    EXPECT_EQ(Grid->GetColWidth(0), TextWidth(u"W1") + Margins);
}

TEST_F(AutoWidthTest, WrappedTextsWidenUntilTheyFitOrStandOnOneLine) {
    Sheet(2, 1);
    Grid->SetColWidth(0, 40);
    TCellInfo* c = Grid->Cells(0, 0);
    c->SetWordWrap(true);
    c->SetText(u"one two three four");
    Grid->Columns(0)->AutoWidth();
    // Wide enough for the text within the row's height.
    const Integer w = Grid->GetColWidth(0);
    EXPECT_GT(w, 40);
    EXPECT_LE(w, TextWidth(u"one two three four") + Margins + 3);
    // A text that already fits keeps the width: auto width never narrows for it.
    c->SetText(u"a");
    Grid->SetColWidth(0, 120);
    Grid->Columns(0)->AutoWidth();
    EXPECT_EQ(Grid->GetColWidth(0), 120);
    // A line taller than its row never fits: the widening ends once it stands on one line.
    Grid->SetRowHeight(0, 5);
    Grid->SetColWidth(0, 10);
    c->SetText(u"tall");
    Grid->Columns(0)->AutoWidth();
    EXPECT_GE(Grid->GetColWidth(0), TextWidth(u"tall") + Margins);
    EXPECT_LE(Grid->GetColWidth(0), TextWidth(u"tall") + Margins + 3);
}

TEST_F(AutoWidthTest, TheHandlersFontAndMarginsCount) {
    Sheet(2, 1);
    Grid->Cells(0, 0)->SetText(u"text");
    Grid->OnGetCellData = [](TObject*, Integer, Integer, TCellData* D) {
        D->SetTextLMargin(20);
        D->SetFontSize(20);
    };
    Grid->Columns(0)->AutoWidth();
    TBitmap b;
    b.GetCanvas()->GetFont()->Assign(Grid->GetFont());
    b.GetCanvas()->GetFont()->SetSize(20);
    EXPECT_EQ(Grid->GetColWidth(0), CanvasTextWidth(b.GetCanvas(), u"text") + 20 + 4);
}

}  // namespace
