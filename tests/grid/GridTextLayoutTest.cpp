// Word-wrapped cell text inside its margins, the automatic row growth it causes on screen,
// the box of a multi-line or turned text, and shrinking a font until a text fits. Every
// expected size is measured on the canvas in the test.
#include "grid/GridCellState.h"
#include "grid/GridTextFixture.h"
#include "grid/RotatedText.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// DT_CALCRECT makes the call measure only: nothing is drawn and the extent is written back into
// the rectangle.
constexpr UINT Measure = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;

// The height DrawText gives Text wrapped at Width on the canvas.
Integer WrappedHeight(TCanvas* Canvas, const WideString& Text, Integer Width) {
    // The width is the wrapping limit and the bottom starts at 0, so after the call the difference
    // of bottom and top is the height of all the lines.
    TRect r{0, 0, Width, 0};
    RyxDrawText(Canvas->GetHandle(), Text.c_str(), -1, r, Measure);
    return r.Bottom - r.Top;
}

// It holds no line break, so a second line can only come from wrapping.
const WideString LongText = u"one two three four five six seven eight nine ten";

}  // namespace

class TextLayoutTest : public TextGridTest {
protected:
    // The base must run first, since it creates Grid. The override tests write alignment and
    // margins into this same cell data, so it is initialised before each test.
    void SetUp() override {
        TextGridTest::SetUp();
        TCustomRyxGrid::TCellState(*Grid).GetCellData()->Init();
    }
    // The text goes in last because setting it can repaint the cell, and that repaint should
    // already find the wrapping and the top alignment in place.
    TCellInfo* WrapCell(Integer R, Integer C, const WideString& Text) {
        TCellInfo* cell = Cell(R, C);
        cell->SetWordWrap(true);
        cell->SetVerAlignment(vtaTop);
        cell->SetText(Text);
        return cell;
    }
};

TEST_F(TextLayoutTest, WrappedTextStaysInsideItsMargins) {
    TTextBitmap b(120, 120);
    TCellInfo* cell = WrapCell(0, 0, LongText);
    const TRect cellRect{0, 0, 80, 110};
    // For the 80 by 110 cell that is 0 + 3, 0 + 2, 80 - 4 and 110 - 2, leaving 73 by 106 pixels
    // for the text.
    const TRect box{3, 2, 76, 108};   // default margins: left 3, top 2, right 4, bottom 2
    const Integer h = WrappedHeight(b.Canvas(), LongText, box.Width());
    // These two guard the test itself: the text must really wrap, and it must leave room in the
    // box, or the three vertical alignments could not be told apart.
    ASSERT_GT(h, b.Canvas()->TextHeight(LongText));
    ASSERT_LT(h, box.Height());

    // DrawAutoText takes the rectangle by reference, so a copy goes in and is compared afterwards.
    // The false result means that no row was resized.
    TRect r = cellRect;
    EXPECT_FALSE(Grid->DrawAutoText(b.Canvas(), cell, r));
    EXPECT_EQ(r, cellRect);
    TRect ink = b.InkBox();
    EXPECT_TRUE(Inside(ink, TRect{box.Left, box.Top, box.Right, box.Top + h})) << ink.Top << " " << ink.Bottom;
    // The box check alone would pass ink that starts too low. Four pixels leave room for the blank
    // strip above the glyphs.
    EXPECT_LT(ink.Top, box.Top + 4);

    // With h = 60 the bottom case starts at 108 - 60 = 48 and the centred one at 2 + (106 - 60) /
    // 2 = 25.
    const struct {
        TVerAlignment V;
        Integer Top;
    } cases[] = {{vtaBottom, box.Bottom - h}, {vtaCenter, box.Top + (box.Height() - h) / 2}};
    for (const auto& c : cases) {
        // A new bitmap for each case, since ink left from the previous alignment would widen the
        // ink box.
        TTextBitmap bb(120, 120);
        cell->SetVerAlignment(c.V);
        r = cellRect;
        EXPECT_FALSE(Grid->DrawAutoText(bb.Canvas(), cell, r));
        ink = bb.InkBox();
        EXPECT_TRUE(Inside(ink, TRect{box.Left, c.Top, box.Right, c.Top + h})) << int(c.V);
        EXPECT_LT(ink.Top, c.Top + 4);
    }
}

TEST_F(TextLayoutTest, TextTallerThanTheCellIsClippedToTheMarginBox) {
    TTextBitmap b(120, 80);
    TCellInfo* cell = WrapCell(0, 0, LongText + u" " + LongText);
    cell->SetVerAlignment(vtaCenter);
    cell->SetTextTMargin(5);
    // The margins leave 10 + 3, 10 + 5, 60 - 4 and 30 - 2, a box only 13 pixels high. Centring a
    // taller text in it must not let ink out above or below.
    TRect r{10, 10, 60, 30};
    Grid->DrawAutoText(b.Canvas(), cell, r);
    EXPECT_TRUE(Inside(b.InkBox(), TRect{13, 15, 56, 28}));
    EXPECT_FALSE(b.InkBox().IsEmpty());
}

TEST_F(TextLayoutTest, OverrideAlignmentWinsOverTheEvent) {
    TCellInfo* cell = WrapCell(0, 0, u"ab");
    const TRect cellRect{0, 0, 100, 30};
    Grid->OnGetAlignment = [](TObject*, Integer, Integer, TAlignment& H, TVerAlignment& V) {
        H = taCenter;
        V = vtaTop;
    };
    TTextBitmap centred(120, 40);
    TRect r = cellRect;
    Grid->DrawAutoText(centred.Canvas(), cell, r);
    const Integer w = centred.Canvas()->TextWidth(u"ab");
    // The margins leave 100 - 3 - 4 = 93 pixels. With w = 11 the text starts at 3 + 82 / 2 = 44.
    const Integer left = 3 + (93 - w) / 2;
    EXPECT_TRUE(Inside(centred.InkBox(), TRect{left, 2, left + w, 2 + centred.Canvas()->TextHeight(u"ab")}));

    // The event handler stays attached and still asks for centring, so right-aligned ink proves
    // that the cell data has the last word.
    TCustomRyxGrid::TCellState(*Grid).GetCellData()->SetHorAlignment(taRightJustify);
    TTextBitmap right(120, 40);
    r = cellRect;
    Grid->DrawAutoText(right.Canvas(), cell, r);
    EXPECT_TRUE(Inside(right.InkBox(), TRect{96 - w, 0, 96, 40}));
    EXPECT_GE(right.InkBox().Right, 96 - 2);
}

TEST_F(TextLayoutTest, MarginOverridesMoveTheText) {
    TCellInfo* cell = WrapCell(0, 0, u"ab");
    TCustomRyxGrid::TCellState(*Grid).GetCellData()->SetTextLMargin(30);
    TCustomRyxGrid::TCellState(*Grid).GetCellData()->SetTextTMargin(12);
    TTextBitmap b(120, 60);
    TRect r{0, 0, 100, 50};
    Grid->DrawAutoText(b.Canvas(), cell, r);
    // A blank bitmap fails here too, because InkBox then returns an empty rectangle whose left
    // edge is 0.
    EXPECT_GE(b.InkBox().Left, 30);
    EXPECT_GE(b.InkBox().Top, 12);
}

TEST_F(TextLayoutTest, CurrencyAmountIsDrawnWithTheSymbolInFront) {
    TCellInfo* cell = WrapCell(0, 0, u"12.5");
    cell->SetValueType(vtCurrency);
    cell->SetDigits(2);
    Grid->SetCurrencySymbol(u"$");
    TTextBitmap drawn(120, 40), expected(120, 40);
    TRect r{0, 0, 100, 30}, r2 = r;
    Grid->DrawAutoText(drawn.Canvas(), cell, r);
    // The expected picture is drawn through the column instead of the cell, so the column needs
    // the top alignment that WrapCell gave the cell, or the pixels would be shifted.
    Column(1)->SetVerAlignment(vtaTop);
    Grid->DrawEmptyCellAutoText(expected.Canvas(), 0, 1, Column(1), u"$12.50", r2, taLeftJustify);
    // Two blank bitmaps would also compare equal, so ink is required first.
    EXPECT_FALSE(drawn.InkBox().IsEmpty());
    EXPECT_TRUE(drawn.SamePixels(expected));
}

// Row growth: the grid's own canvas, with the font the cell paints in.
class AutoHeightTest : public TextLayoutTest {
protected:
    void SetUp() override {
        TextLayoutTest::SetUp();
        Grid->SetRows(4);
        Canvas = Grid->GetCanvas();
        Canvas->GetFont()->Assign(Grid->GetFont());
        Cell(1, 1)->SetAutoHeight(true);
        WrapCell(1, 1, LongText);
        TTextBitmap m(10, 10);
        m.Canvas()->GetFont()->Assign(Grid->GetFont());
        Needed = WrappedHeight(m.Canvas(), LongText, Grid->GetColWidth(1) - 3 - 4) + 2 + 2;
    }
    // The rectangle is read anew at each call because an earlier draw may have changed the row
    // height. The result tells whether this draw resized the row.
    bool Draw(Integer R, Integer C) {
        TRect r = Cell(R, C)->GetRect();
        return Grid->DrawAutoText(Grid->GetCanvas(), Cell(R, C), r);
    }
    TCanvas* Canvas = nullptr;
    Integer Needed = 0;
};

TEST_F(AutoHeightTest, RowGrowsToItsWrappedTextOnScreenOnly) {
    // Growth must exceed the tolerance of two pixels, or the draw below would rightly leave the
    // row alone.
    ASSERT_GT(Needed, Grid->GetDefaultRowHeight() + 3);
    // Setting the text repainted the cell on screen, which already grew the row.
    Grid->SetRowHeight(1, Grid->GetDefaultRowHeight());
    EXPECT_EQ(Grid->GetRowAutoHeight(1, 1, LongText), Needed);
    EXPECT_EQ(Grid->GetMaxRowAutoHeightIndex(1), 1);
    // Printing measures on another canvas and never resizes.
    TTextBitmap print(200, 200);
    TRect r = Cell(1, 1)->GetRect();
    EXPECT_FALSE(Grid->DrawAutoText(print.Canvas(), Cell(1, 1), r));
    EXPECT_EQ(Grid->GetRowHeight(1), Grid->GetDefaultRowHeight());

    EXPECT_TRUE(Draw(1, 1));
    EXPECT_EQ(Grid->GetRowHeight(1), Needed);
    // The second draw finds the height already right, so repainting settles after one resize.
    EXPECT_FALSE(Draw(1, 1));
    EXPECT_EQ(Grid->GetRowHeight(1), Needed);
}

TEST_F(AutoHeightTest, TwoPixelsOfDifferenceAreLeftAlone) {
    // With Needed = 64, rows of 62 and 66 stay as they are, while 61 and 67 both become 64: the
    // tolerance works for shrinking as for growing.
    const struct {
        Integer Height;
        bool Resized;
    } cases[] = {{Needed + 2, false}, {Needed - 2, false}, {Needed + 3, true}, {Needed - 3, true}};
    for (const auto& c : cases) {
        Grid->SetRowHeight(1, c.Height);
        EXPECT_EQ(Draw(1, 1), c.Resized) << c.Height - Needed;
        EXPECT_EQ(Grid->GetRowHeight(1), c.Resized ? Needed : c.Height);
    }
}

// Height 0 is far outside the tolerance, yet it must stay, or painting would bring the hidden row
// back.
TEST_F(AutoHeightTest, HiddenRowNeverResizes) {
    Grid->SetRowHeight(1, 0);
    EXPECT_FALSE(Draw(1, 1));
    EXPECT_EQ(Grid->GetRowHeight(1), 0);
}

// If each cell fitted the row to itself, the short and the long one would undo each other's height
// at every paint. Only the column named by GetMaxRowAutoHeightIndex may resize, here also
// downwards.
TEST_F(AutoHeightTest, OnlyTheCellThatNeedsMostResizesTheRow) {
    TCellInfo* shortCell = WrapCell(1, 0, u"a b");
    shortCell->SetAutoHeight(true);
    Grid->SetRowHeight(1, Needed + 20);
    EXPECT_EQ(Grid->GetMaxRowAutoHeightIndex(1), 1);
    EXPECT_FALSE(Draw(1, 0));
    EXPECT_EQ(Grid->GetRowHeight(1), Needed + 20);
    EXPECT_TRUE(Draw(1, 1));
    EXPECT_EQ(Grid->GetRowHeight(1), Needed);
}

TEST_F(AutoHeightTest, EmptyColumnSlotGrowsItsRowToo) {
    Column(2)->SetAutoHeight(true);
    Column(2)->SetVerAlignment(vtaTop);
    // The height search over the row gets the text from this event, while the draw call below is
    // handed the same text directly.
    Grid->OnGetText = [](TObject*, Integer R, Integer C, WideString& Text) {
        if (R == 2 && C == 2) Text = LongText;
    };
    EXPECT_EQ(Grid->GetMaxRowAutoHeightIndex(2), 2);
    TRect r = Grid->GetCellRect(2, 2);
    EXPECT_TRUE(Grid->DrawEmptyCellAutoText(Grid->GetCanvas(), 2, 2, Column(2), LongText, r, taLeftJustify));
    // Needed was measured for column 1, so this relies on column 2 having the same width, margins
    // and font.
    EXPECT_EQ(Grid->GetRowHeight(2), Needed);
}

TEST_F(TextLayoutTest, TextRectPlacesTheLinesBox) {
    TTextBitmap b(10, 10);
    TCanvas* c = b.Canvas();
    const Integer w1 = c->TextWidth(u"short"), w2 = c->TextWidth(u"a longer line"), h = c->TextHeight(u"x");
    // Both kinds of line break are mixed, and the trailing ones must not count: the expected box
    // is two lines high and as wide as the longer line.
    const WideString text = u"short\r\na longer line\n\n";
    const TRect area{10, 20, 210, 120};
    // The area is 200 by 100. With w2 = 78 and h = 12 the centred box starts at 10 + 122 / 2 = 71
    // and 20 + 76 / 2 = 58.
    const struct {
        TAlignment H;
        TVerAlignment V;
        Integer Left, Top;
    } cases[] = {
        {taLeftJustify, vtaTop, 10, 20},
        {taRightJustify, vtaBottom, 210 - w2, 120 - 2 * h},
        {taCenter, vtaCenter, 10 + (200 - w2) / 2, 20 + (100 - 2 * h) / 2},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Grid->GetTextRect(c, text, area, k.H, k.V, 0), (TRect{k.Left, k.Top, k.Left + w2, k.Top + 2 * h}))
            << int(k.H);
    }
    ASSERT_LT(w1, w2);
    // Wider than the area: centring starts at its left edge, right alignment left of it.
    const TRect narrow{10, 20, 20, 25};
    EXPECT_EQ(Grid->GetTextRect(c, text, narrow, taCenter, vtaCenter, 0).Left, 10);
    EXPECT_EQ(Grid->GetTextRect(c, text, narrow, taCenter, vtaCenter, 0).Top, 20);
    EXPECT_EQ(Grid->GetTextRect(c, text, narrow, taRightJustify, vtaTop, 0).Left, 20 - w2);
    // Empty text gives a box without size at the aligned corner, not an all-zero rectangle.
    EXPECT_EQ(Grid->GetTextRect(c, u"", area, taLeftJustify, vtaTop, 0), (TRect{10, 20, 10, 20}));
}

TEST_F(TextLayoutTest, TextRectOfTurnedLines) {
    TTextBitmap b(10, 10);
    TCanvas* c = b.Canvas();
    Integer w = c->TextWidth(u"turned"), h = c->TextHeight(u"turned"), ox = 0, oy = 0;
    // The call replaces w and h with the size of the turned line, which is why the 720 degree
    // check below measures the text again. Two full turns must equal no turn.
    CalcRotatedExtent(w, h, 90, ox, oy);
    EXPECT_EQ(Grid->GetTextRect(c, u"turned\nturned", TRect{0, 0, 100, 100}, taLeftJustify, vtaTop, 90),
              (TRect{0, 0, w, 2 * h}));
    EXPECT_EQ(Grid->GetTextRect(c, u"turned", TRect{0, 0, 100, 100}, taLeftJustify, vtaTop, 720),
              (TRect{0, 0, c->TextWidth(u"turned"), c->TextHeight(u"turned")}));
}

TEST_F(TextLayoutTest, ShrinkToFitReachesAFittingSizeAndNeverZero) {
    TTextBitmap b(10, 10);
    TCanvas* c = b.Canvas();
    const WideString text = u"A rather long line of text";
    const Integer original = c->GetFont()->GetHeight();

    // Already fitting within width - 2: untouched.
    Grid->ShrinkFontToFit(c, text, TRect{0, 0, c->TextWidth(text) + 2, 20});
    EXPECT_EQ(c->GetFont()->GetHeight(), original);

    for (Integer width : {120, 60, 30}) {
        // Shrinking leaves its result in the canvas font, so each width has to start again from
        // the original height.
        c->GetFont()->SetHeight(original);
        Grid->ShrinkFontToFit(c, text, TRect{0, 0, width, 20});
        const Integer h = c->GetFont()->GetHeight();
        EXPECT_LT(h, 0);
        // Negative heights shrink towards zero: going from -12 to -7 is a smaller font, so a
        // greater number is expected here.
        EXPECT_GT(h, original);
        EXPECT_LE(c->TextWidth(text), width) << width;
    }

    // No width at all: the smallest font, never height 0 (the face's default size).
    for (Integer width : {3, 2, 1, 0, -5}) {
        c->GetFont()->SetHeight(original);
        Grid->ShrinkFontToFit(c, text, TRect{0, 0, width, 20});
        EXPECT_EQ(c->GetFont()->GetHeight(), -1) << width;
    }

    // A cell height (positive) shrinks as well instead of growing.
    c->GetFont()->SetHeight(16);
    Grid->ShrinkFontToFit(c, text, TRect{0, 0, 60, 20});
    EXPECT_GT(c->GetFont()->GetHeight(), 0);
    EXPECT_LT(c->GetFont()->GetHeight(), 16);
    EXPECT_LE(c->TextWidth(text), 60);
}
