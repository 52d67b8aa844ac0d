// Check-box and radio glyphs, the radio layout and the hit test that repeats it.
#include <algorithm>
#include <vector>

#include "grid/GridCellState.h"
#include "grid/TextOutput.h"
#include "tests/grid/CellPiecesFixture.h"

namespace tarvex::test {

namespace {

constexpr TColor Shadow = 0x808080;

// The caller owns the list. The tests hold it in a local to their end, since cells are handed the
// bare pointer.
std::unique_ptr<TRyxStrings> ItemsOf(std::initializer_list<const char16_t*> Texts) {
    auto s = std::make_unique<TRyxStrings>();
    for (const char16_t* t : Texts) s->Add(t);
    return s;
}

// The glyph corners the layout rules give, measured with the canvas's font.
struct TExpectedRadio {
    std::vector<TPoint> Glyphs;
    std::vector<Integer> Widths;
    Integer TH = 0;
};

// Works out the one-row layout without asking the grid: a 12 pixel glyph, a gap of 3, the caption,
// then 3 more before the next glyph. After a caption of 20 the next glyph starts 38 further right.
// A change to the grid's spacing has to be repeated here.
TExpectedRadio OneRow(TCanvas* Canvas, const TRect& R, TRyxStrings* Items) {
    TExpectedRadio e;
    e.TH = CanvasTextHeight(Canvas, u"Wg");
    Integer x = R.Left;
    for (Integer i = 0; i < Items->GetCount(); ++i) {
        const Integer w = CanvasTextWidth(Canvas, Items->Get(i));
        e.Glyphs.push_back(TPoint{x, R.Top});
        e.Widths.push_back(w);
        x += 15 + w + 3;
    }
    return e;
}

// The width that decides between one row and stacked items: one row is expected when the rectangle
// is at least this wide. Captions of 10 and 20 give -6 + 28 + 38 = 60. It is a threshold, not the
// drawn extent, which would be 63.
Integer Estimate(TCanvas* Canvas, TRyxStrings* Items) {
    Integer e = -6;
    for (Integer i = 0; i < Items->GetCount(); ++i) e += CanvasTextWidth(Canvas, Items->Get(i)) + 18;
    return e;
}

}  // namespace

// The side is the shorter of width and height, and half of the rest, rounded down, goes before the
// box: 10 + (20 - 11) / 2 = 14, so it covers 14 to 24. The second rectangle repeats this with x
// and y exchanged.
TEST_F(CellPiecesTest, CheckFrameIsMadeSquareAndCentred) {
    // 20 x 11: the box is 11 x 11 at x 14.
    TCustomRyxGrid::DrawCheckFrame(Canvas()->GetHandle(), TRect{10, 10, 30, 21}, 0, true, true, false, false);
    EXPECT_EQ(Pixel(14, 15), Shadow);
    EXPECT_EQ(Pixel(24, 15), Shadow);
    EXPECT_EQ(Pixel(19, 10), Shadow);
    EXPECT_EQ(Pixel(19, 20), Shadow);
    EXPECT_EQ(Pixel(13, 15), clWhite);
    EXPECT_EQ(Pixel(25, 15), clWhite);
    EXPECT_EQ(Pixel(15, 11), clWhite);
    Clear(clWhite);
    // 11 x 20: centred vertically at y 14.
    TCustomRyxGrid::DrawCheckFrame(Canvas()->GetHandle(), TRect{10, 10, 21, 30}, 0, true, true, false, false);
    EXPECT_EQ(Pixel(15, 14), Shadow);
    EXPECT_EQ(Pixel(15, 24), Shadow);
    EXPECT_EQ(Pixel(15, 13), clWhite);
}

TEST_F(CellPiecesTest, CheckFrameStates) {
    const TRect box{10, 10, 21, 21};
    // Leaves out the one-pixel frame, so that its colour is not taken for a mark. The box is
    // square already, so centring shifts nothing.
    const TRect inside{11, 11, 20, 20};
    TCustomRyxGrid::DrawCheckFrame(Canvas()->GetHandle(), box, 0, true, true, false, false);
    EXPECT_FALSE(Any(inside, clBlack));
    Clear(clWhite);
    TCustomRyxGrid::DrawCheckFrame(Canvas()->GetHandle(), box, 1, true, true, false, false);
    EXPECT_TRUE(Any(inside, clBlack));
    EXPECT_EQ(Pixel(11, 11), clWhite);
    Clear(clWhite);
    // Grayed: a grey mark on the face colour.
    TCustomRyxGrid::DrawCheckFrame(Canvas()->GetHandle(), box, 2, true, true, false, false);
    EXPECT_FALSE(Any(inside, clBlack));
    EXPECT_TRUE(Any(inside, Shadow));
    EXPECT_EQ(Pixel(11, 11), 0xC0C0C0);
    Clear(clWhite);
    // Disabled: no black mark either.
    TCustomRyxGrid::DrawCheckFrame(Canvas()->GetHandle(), box, 1, false, true, false, false);
    EXPECT_FALSE(Any(inside, clBlack));
    Clear(clWhite);
    TCustomRyxGrid::DrawCheckFrame(Canvas()->GetHandle(), box, 0, true, true, false, true);
    EXPECT_EQ(Pixel(10, 15), 0xC0C0C0);   // face-coloured frame
    Clear(clWhite);
    // Not flat: the sunken edge lies on the box itself.
    TCustomRyxGrid::DrawCheckFrame(Canvas()->GetHandle(), box, 0, true, false, false, false);
    EXPECT_EQ(Pixel(10, 15), Shadow);
    // Column 11 is painted too, so the sunken edge takes a second ring that the flat frame leaves
    // to the fill.
    EXPECT_NE(Pixel(11, 15), clWhite);
}

TEST_F(CellPiecesTest, RadioItemsFitInOneRow) {
    auto items = ItemsOf({u"甲", u"乙乙", u"Wide one"});
    const TRect r{10, 10, 290, 40};
    // Text widths depend on the font, so the test stops here if the captions do not fit, rather
    // than compare with the wrong layout.
    ASSERT_GE(r.Width(), Estimate(Canvas(), items.get()));
    const TExpectedRadio e = OneRow(Canvas(), r, items.get());
    const Integer width = TCustomRyxGrid::DrawRadioButton(Canvas(), r, items.get(), 1);
    // The result covers the glyph, gap and caption of one item, not the length of the row; here
    // that item is the last.
    EXPECT_EQ(width, 15 + e.Widths[2]);
    for (size_t i = 0; i < e.Glyphs.size(); ++i) {
        const TPoint g = e.Glyphs[i];
        EXPECT_EQ(Pixel(g.X, g.Y + 6), Shadow) << i;        // the glyph's left edge
        EXPECT_NE(Pixel(g.X - 1, g.Y + 6), Shadow) << i;
        EXPECT_EQ(Pixel(g.X + 5, g.Y + 5), i == 1 ? clBlack : clWhite) << i;   // the mark
        // The glyph is round: its corners keep the background, its bottom right is lit.
        EXPECT_EQ(Pixel(g.X, g.Y), Pixel(g.X - 1, g.Y)) << i;
        EXPECT_EQ(Pixel(g.X + 11, g.Y + 11), Pixel(g.X - 1, g.Y)) << i;
        EXPECT_EQ(Pixel(g.X + 11, g.Y + 6), clWhite) << i;
    }
    // Captions start 3 pixels right of their glyph.
    const TPoint g0 = e.Glyphs[0];
    // The glyph ends at column 11, so columns 12 to 14 must be free of black, and the caption's
    // ink is looked for from 15 on.
    EXPECT_FALSE(Any(TRect{g0.X + 12, r.Top, g0.X + 15, r.Bottom}, clBlack));
    EXPECT_TRUE(Any(TRect{g0.X + 15, r.Top, g0.X + 15 + e.Widths[0], r.Bottom}, clBlack));
}

TEST_F(CellPiecesTest, RadioWithoutChosenItemMarksNone) {
    auto items = ItemsOf({u"a", u"b"});
    const TRect r{10, 10, 200, 40};
    const TExpectedRadio e = OneRow(Canvas(), r, items.get());
    TCustomRyxGrid::DrawRadioButton(Canvas(), r, items.get(), -1);
    for (const TPoint& g : e.Glyphs) EXPECT_EQ(Pixel(g.X + 5, g.Y + 5), clWhite);
    TRyxStrings none;
    // An empty list returns 0 even though the index passed has no item.
    EXPECT_EQ(TCustomRyxGrid::DrawRadioButton(Canvas(), r, &none, 0), 0);
}

TEST_F(CellPiecesTest, NarrowRadioCellStacksItemsAndStartsNewColumns) {
    auto items = ItemsOf({u"甲甲", u"乙", u"丙丙丙"});
    const Integer th = CanvasTextHeight(Canvas(), u"Wg");
    const Integer w0 = CanvasTextWidth(Canvas(), u"甲甲"), w2 = CanvasTextWidth(Canvas(), u"丙丙丙");
    // Tall enough for all three in one column.
    TRect r{10, 10, 40, 200};
    ASSERT_LT(r.Width(), Estimate(Canvas(), items.get()));
    // The rectangle is 30 wide and the result is capped at that: a caption of 36 would make 51 but
    // returns 30.
    EXPECT_EQ(TCustomRyxGrid::DrawRadioButton(Canvas(), r, items.get(), 2), std::min(15 + w2, 30));
    // Rows are a text height plus 3 apart. With a height of 12 the glyphs start at y 10, 25 and
    // 40, and each left edge is looked for 6 pixels further down.
    for (Integer i = 0; i < 3; ++i) EXPECT_EQ(Pixel(10, 10 + i * (th + 3) + 6), Shadow) << i;
    EXPECT_EQ(Pixel(15, 10 + 2 * (th + 3) + 5), clBlack);
    // Only one row high: every item opens a column of its own.
    Clear(clWhite);
    r = TRect{10, 10, 60, 10 + th + 3};
    TCustomRyxGrid::DrawRadioButton(Canvas(), r, items.get(), -1);
    const Integer x1 = 10 + 15 + w0 + 3;
    EXPECT_EQ(Pixel(10, 16), Shadow);
    EXPECT_EQ(Pixel(x1, 16), Shadow);
    EXPECT_NE(Pixel(10, 10 + th + 3 + 6), Shadow);
}

TEST_F(CellPiecesTest, RadioClickFindsTheItemDrawnThere) {
    Grid->SetColWidth(1, 300);
    Grid->SetRowHeight(1, 30);
    TCellInfo* c = Cell(1, 1);
    c->SetCellType(ctRadioButton);
    auto items = ItemsOf({u"甲", u"乙乙", u"丙"});
    c->SetItems(items.get());
    const TRect rect = c->GetRect();
    const TRect area{rect.Left + c->GetGraphicLMargin(), rect.Top + c->GetGraphicTMargin(),
                     rect.Right - c->GetGraphicRMargin(), rect.Bottom - c->GetGraphicBMargin()};
    TBitmap measure;
    measure.SetSize(1, 1);
    // GetRadioButton gets no canvas, so the expected widths are measured on a tiny bitmap with the
    // grid's own font; another font could shift the glyphs after the first.
    measure.GetCanvas()->GetFont()->Assign(Grid->GetFont());
    const TExpectedRadio e = OneRow(measure.GetCanvas(), area, items.get());

    // What is drawn there is what the click finds.
    Paper.SetSize(rect.Right + 10, rect.Bottom + 10);
    Clear(clWhite);
    TCustomRyxGrid::TCellState(*Grid).GetCellData()->Init();
    TRect pr;
    Grid->DrawGraphic(Canvas(), c, rect, pr, 0, 0);
    for (size_t i = 0; i < e.Glyphs.size(); ++i) {
        const TPoint g = e.Glyphs[i];
        EXPECT_EQ(Pixel(g.X, g.Y + 6), Shadow) << i;
        EXPECT_EQ(Grid->GetRadioButton(1, 1, TPoint{g.X + 6, g.Y + 6}), static_cast<Integer>(i));
        // The whole item can be clicked, not just its glyph. The caption's last pixel still hits:
        // for a width of 20 it is 34 right of the corner.
        EXPECT_EQ(Grid->GetRadioButton(1, 1, TPoint{g.X + 15 + e.Widths[i] - 1, g.Y + 2}), static_cast<Integer>(i));
    }
    // The gap after a caption and the space right of the last one hit nothing.
    EXPECT_EQ(Grid->GetRadioButton(1, 1, TPoint{e.Glyphs[1].X - 1, area.Top + 2}), -1);
    EXPECT_EQ(Grid->GetRadioButton(1, 1, TPoint{e.Glyphs[2].X + 15 + e.Widths[2] + 1, area.Top + 2}), -1);
    // The bottom coordinate is outside the area, so this misses although x is over the first
    // glyph.
    EXPECT_EQ(Grid->GetRadioButton(1, 1, TPoint{area.Left + 2, area.Bottom}), -1);
    // A cell without items, and a position outside the grid.
    EXPECT_EQ(Grid->GetRadioButton(2, 2, TPoint{rect.Left + 5, rect.Top + 5}), -1);
    EXPECT_EQ(Grid->GetRadioButton(99, 1, TPoint{area.Left + 2, area.Top + 2}), -1);
}

TEST_F(CellPiecesTest, RadioClickInMergedCellUsesTheMasterLayout) {
    Grid->SetColWidth(1, 40);
    Grid->SetColWidth(2, 200);
    TCellInfo* c = Cell(1, 1);
    c->SetCellType(ctRadioButton);
    auto items = ItemsOf({u"甲", u"乙", u"丙"});
    c->SetItems(items.get());
    Grid->MergeCells(1, 1, 1, 2);
    ASSERT_FALSE(Grid->Cells(1, 2)->GetNeedDraw());
    const TRect rect = c->GetRect();
    const TRect area{rect.Left + c->GetGraphicLMargin(), rect.Top + c->GetGraphicTMargin(),
                     rect.Right - c->GetGraphicRMargin(), rect.Bottom - c->GetGraphicBMargin()};
    TBitmap measure;
    measure.SetSize(1, 1);
    measure.GetCanvas()->GetFont()->Assign(Grid->GetFont());
    const TExpectedRadio e = OneRow(measure.GetCanvas(), area, items.get());
    const TPoint onLast{e.Glyphs[2].X + 6, e.Glyphs[2].Y + 6};
    // If the last glyph ended up inside the narrow master column, the checks below would prove
    // nothing about the covered slot.
    ASSERT_GE(onLast.X, Grid->GetCellRect(1, 2).Left);   // it lies over the covered slot
    // The covered cell was given no items of its own, yet it answers with the master's index.
    EXPECT_EQ(Grid->GetRadioButton(1, 2, onLast), 2);
    EXPECT_EQ(Grid->GetRadioButton(1, 1, onLast), 2);
}

TEST_F(CellPiecesTest, RadioHitTestTakesOverrideMargins) {
    Grid->SetColWidth(1, 300);
    TCellInfo* c = Cell(1, 1);
    c->SetCellType(ctRadioButton);
    auto items = ItemsOf({u"甲"});
    c->SetItems(items.get());
    const TRect rect = c->GetRect();
    const TPoint p{rect.Left + c->GetGraphicLMargin() + 2, rect.Top + c->GetGraphicTMargin() + 2};
    EXPECT_EQ(Grid->GetRadioButton(1, 1, p), 0);
    // The handler is consulted during the hit test. It changes only the left margin, so the first
    // glyph moves to rect.Left + 100: the old point misses, and 100 + 2 hits at the same height.
    Grid->OnGetCellData = [](TObject*, Integer, Integer, TCellData* D) { D->SetGraphicLMargin(100); };
    EXPECT_EQ(Grid->GetRadioButton(1, 1, p), -1);
    EXPECT_EQ(Grid->GetRadioButton(1, 1, TPoint{rect.Left + 102, p.Y}), 0);
    Grid->OnGetCellData = nullptr;
}

}  // namespace tarvex::test
