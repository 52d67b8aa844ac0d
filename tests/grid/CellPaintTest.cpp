// Drawing single cells, their borders and title faces: pixels probed where the drawing rules
// fix them. Off-screen canvases take the grid's page margins off the cell rectangles.
#include <algorithm>
#include <string>
#include <vector>

#include "GridFixture.h"
#include "grid/GridPaintSteps.h"
#include "grid/TitleCell.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"

namespace tarvex::test {

namespace {

constexpr TColor Paper = 0xFF00FF;   // what a canvas shows where nothing was drawn
// TColor keeps red in the low byte and blue in the high one, so 0x0000FF is Red and 0xFF0000 is
// Blue.
constexpr TColor Red = 0x0000FF, Blue = 0xFF0000, Green = 0x00FF00, Yellow = 0x00FFFF;

// A pixel counts as dark only when all three channels are below 0x90. Softened edges of black text
// still count, and so does the grey 0x808080, while Red, Blue, Green, Yellow and Paper each have a
// channel at 0xFF and do not.
bool Dark(TColor C) { return (C & 0xFF) < 0x90 && ((C >> 8) & 0xFF) < 0x90 && ((C >> 16) & 0xFF) < 0x90; }

}  // namespace

// Tests draw onto Bmp with zero offsets through DrawOff or a direct grid call, then probe pixels
// with Px or Ink at places computed by At. Drawings add up on the same bitmap, so a test that
// draws twice calls Clear between them whenever old pixels could satisfy the next check.
class CellPaintTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        Bmp.SetSize(400, 200);
        Clear();
    }
    // Style and colour are both set again because a drawing may leave the canvas brush hatched or
    // clear, and a fill with such a brush would not cover the old pixels. The font is not reset
    // here.
    void Clear() {
        C()->GetBrush()->SetStyle(bsSolid);
        C()->GetBrush()->SetColor(Paper);
        C()->FillRect(TRect{0, 0, 400, 200});
    }
    TCanvas* C() { return Bmp.GetCanvas(); }
    // The top byte is masked off so that the result compares equal to the plain RGB constants.
    TColor Px(Integer X, Integer Y) { return C()->GetPixel(X, Y) & 0xFFFFFF; }
    // A cell's rectangle as an off-screen drawing places it.
    TRect At(Integer R, Integer Col) {
        // The left and top grid lines lie on r.Left and r.Top, the right and bottom ones on
        // r.Right and r.Bottom. The inside of a cell therefore runs from Left + 1 to Right - 1,
        // which is why the pixel loops below start one pixel in and stop before Right and Bottom.
        TRect r = Grid->GetCellRect(R, Col);
        const Integer dx = Grid->GetLeftMargin(), dy = Grid->GetTopMargin();
        return TRect{r.Left - dx, r.Top - dy, r.Right - dx, r.Bottom - dy};
    }
    // This goes through the cell object that Cell returns. Slots without an object are drawn with
    // DrawEmptyCell instead.
    bool DrawOff(Integer R, Integer Col, bool Monochrome = false) {
        return Grid->DrawCell(C(), Cell(R, Col), 0, 0, Monochrome, false);
    }
    // Dark pixels (text) inside Area.
    std::vector<TPoint> Ink(const TRect& Area) {
        // Area is half-open like other rectangles: its right column and bottom row are not looked
        // at. Callers keep borders out of it, since a black line would count as text.
        std::vector<TPoint> ink;
        for (Integer y = Area.Top; y < Area.Bottom; ++y)
            for (Integer x = Area.Left; x < Area.Right; ++x)
                if (Dark(Px(x, y))) ink.push_back(TPoint{x, y});
        return ink;
    }
    // Probes must stay within its 400 x 200 pixels. Tests that widen columns have to keep the
    // cells they compare inside that width.
    TBitmap Bmp;
};

TEST_F(CellPaintTest, EventsFireInTheirOrder) {
    Cell(1, 1)->SetText(u"x");
    std::vector<std::string> seen;
    // Only the first call of each event is recorded, so an event that fires several times during
    // one drawing does not disturb the comparison of the order.
    auto note = [&](const char* Name) {
        if (std::find(seen.begin(), seen.end(), Name) == seen.end()) seen.push_back(Name);
    };
    Grid->OnGetCellData = [&](TObject*, Integer, Integer, TCellData*) { note("GetCellData"); };
    Grid->OnDrawCellColor = [&](TObject*, Integer, Integer, TColor&) { note("DrawCellColor"); };
    Grid->OnDrawCell = [&](TObject*, Integer, Integer, TCanvas*, TRect, bool&) { note("DrawCell"); };
    Grid->OnGetText = [&](TObject*, Integer, Integer, WideString&) { note("GetText"); };
    Grid->OnGetAlignment = [&](TObject*, Integer, Integer, TAlignment&, TVerAlignment&) { note("GetAlignment"); };
    // The first pass draws a cell object that has the text "x", the second a slot drawn without
    // one. Both must raise the same five events in the same order.
    for (bool object : {true, false}) {
        seen.clear();
        if (object) EXPECT_FALSE(DrawOff(1, 1));
        else EXPECT_FALSE(Grid->DrawEmptyCell(C(), 2, 2, 0, 0, false, false));
        // This handler takes over after the first drawing, so it is in force for the empty slot,
        // which has no text of its own and gets "y" from here.
        Grid->OnGetText = [&](TObject*, Integer, Integer, WideString& T) {
            note("GetText");
            T = u"y";
        };
        const std::vector<std::string> order{"GetCellData", "DrawCellColor", "DrawCell", "GetText",
                                             "GetAlignment"};
        EXPECT_EQ(seen, order) << (object ? "cell object" : "empty slot");
    }
}

TEST_F(CellPaintTest, CellDataColourBeatsDrawCellColour) {
    Cell(1, 1)->SetBackColor(Yellow);
    const TRect r = At(1, 1);
    // The cell has no text, so its centre shows nothing but the fill.
    const Integer mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
    Grid->OnDrawCellColor = [](TObject*, Integer, Integer, TColor& C) { C = Red; };
    DrawOff(1, 1);
    EXPECT_EQ(Px(mx, my), Red);
    Grid->OnGetCellData = [](TObject*, Integer, Integer, TCellData* D) { D->SetBackColor(Blue); };
    DrawOff(1, 1);
    EXPECT_EQ(Px(mx, my), Blue);
    // Group rows never ask OnDrawCellColor.
    Grid->OnGetCellData = nullptr;
    // OnDrawCellColor is still set and would give Red, and the record handler that gave Blue has
    // just been removed. Yellow can therefore come only from the cell's own colour.
    Grid->FRowHeights[1].RowType = 1;
    DrawOff(1, 1);
    EXPECT_EQ(Px(mx, my), Yellow);
}

TEST_F(CellPaintTest, HandledDrawingKeepsOnlyTheBorders) {
    Cell(1, 1)->SetText(u"WWWW");
    const TRect r = At(1, 1);
    // The probed area leaves out the border lines, so whatever dark pixels it holds come from the
    // text.
    const TRect text{r.Left + 2, r.Top + 2, r.Right - 1, r.Bottom - 1};
    TRect given;
    Grid->OnDrawCell = [&](TObject*, Integer, Integer, TCanvas* Canvas, TRect R, bool& Handled) {
        given = R;
        Canvas->GetFont()->SetColor(Red);
        Handled = true;
    };
    DrawOff(1, 1);
    // The handler receives the cell without its left and top grid lines. Right and Bottom are
    // exclusive, so the lines lying on them are outside the rectangle too.
    EXPECT_EQ(given, (TRect{r.Left + 1, r.Top + 1, r.Right, r.Bottom}));
    EXPECT_TRUE(Ink(text).empty());
    EXPECT_EQ(Px(r.Left, (r.Top + r.Bottom) / 2), Grid->GetLineColor());
    // Not handled: the default drawing follows with the handler's font.
    Grid->OnDrawCell = [&](TObject*, Integer, Integer, TCanvas* Canvas, TRect, bool&) {
        // The text has to be black here because Ink counts dark pixels only, and the red set by
        // the first handler is not dark.
        Canvas->GetFont()->SetColor(clBlack);
    };
    DrawOff(1, 1);
    EXPECT_FALSE(Ink(text).empty());
}

// The same text drawn by two cells must leave the same pixels in both.
TEST_F(CellPaintTest, NumberDigitsAreRoundedAndCurrencyGetsItsSymbol) {
    Grid->SetCurrencySymbol(u"$");
    // Each case puts the raw text with its type and digits into cell (1, 1) and the expected
    // result as ordinary text into cell (1, 3). "12.3456" with 2 digits must look like "12.35",
    // while "12.3" with 4 digits stays "12.3": digits are a maximum and no zeros are added.
    struct Case {
        const char16_t* Text;
        TValueType Type;
        bool Number;
        Integer Digits;
        WideString Shown;   // empty: worked out from the display text
    };
    const Case cases[] = {
        {u"12.3456", vtString, true, 2, u"12.35"},
        {u"12.3", vtString, true, 4, u"12.3"},
        {u"7", vtCurrency, false, 2, WideString()},
    };
    for (const Case& c : cases) {
        TCellInfo* cell = Cell(1, 1);
        cell->SetValueType(c.Type);
        // With the currency line on, the amount would be drawn as a ledger cell, which has a test
        // of its own below.
        cell->SetShowCurrencyLine(false);
        cell->SetText(c.Text);
        cell->SetNumber(c.Number);
        cell->SetDigits(c.Digits);
        // The display text is what the cell shows, its currency symbol included.
        const WideString shown = c.Shown.empty() ? Grid->CellDisplayText(1, 1) : c.Shown;
        Cell(1, 3)->SetText(shown);
        Clear();
        DrawOff(1, 1);
        DrawOff(1, 3);
        const TRect a = At(1, 1), b = At(1, 3);
        bool same = true, any = false;
        // Each pixel of the first cell is compared with the one at the same distance from the left
        // edge of the second. This needs both cells in one row and columns of equal width. The
        // grid lines at Left and Top are skipped.
        for (Integer y = a.Top + 1; y < a.Bottom; ++y)
            for (Integer x = a.Left + 1; x < a.Right; ++x) {
                any = any || Dark(Px(x, y));
                same = same && Px(x, y) == Px(x + b.Left - a.Left, y);
            }
        // Two blank cells would also match, so the comparison counts only if some text was drawn.
        EXPECT_TRUE(any) << WideToAnsi(shown);
        EXPECT_TRUE(same) << WideToAnsi(shown);
    }
    // An empty currency cell shows no symbol.
    Cell(1, 1)->SetText(u"");
    // The last case left the cell as vtCurrency, so only the text has changed, and a symbol drawn
    // now would have no amount beside it.
    Clear();
    DrawOff(1, 1);
    const TRect a = At(1, 1);
    EXPECT_TRUE(Ink(TRect{a.Left + 1, a.Top + 1, a.Right, a.Bottom}).empty());
}

// Number texts are made with the process's decimal separator, so the rounding looks for it.
TEST_F(CellPaintTest, DigitRoundingFollowsTheDecimalSeparator) {
    // The separator is shared by the whole process. It is put back right after the two drawings,
    // which both need the comma in force, and before the pixels are compared.
    const WideChar saved = DecimalSeparator;
    DecimalSeparator = u',';
    TCellInfo* cell = Cell(1, 1);
    cell->SetText(u"12,3456");
    cell->SetNumber(true);
    cell->SetDigits(2);
    Cell(1, 3)->SetText(u"12,35");
    Clear();
    DrawOff(1, 1);
    DrawOff(1, 3);
    DecimalSeparator = saved;
    const TRect a = At(1, 1), b = At(1, 3);
    bool same = true;
    for (Integer y = a.Top + 1; y < a.Bottom; ++y)
        for (Integer x = a.Left + 1; x < a.Right; ++x) same = same && Px(x, y) == Px(x + b.Left - a.Left, y);
    EXPECT_TRUE(same);
    // This rules out a match between two cells that are both blank.
    EXPECT_FALSE(Ink(TRect{a.Left + 1, a.Top + 1, a.Right, a.Bottom}).empty());
}

// A ledger cell reads its amount with the separators in force: grouped as typed, it draws
// the digits of the plain amount.
TEST_F(CellPaintTest, LedgerReadsTheAmountWithTheSeparatorsInForce) {
    // Column 1 gets the typed text, column 2 the plain one, and both must draw alike. In the last
    // case the point is the thousand separator, so "-1.234" is the amount -1234 and not a
    // fraction. In the second, "1.234,5" drops its point and keeps its comma, giving "1234,5".
    const struct {
        WideChar Decimal, Thousand;
        const char16_t* Typed;
        const char16_t* Plain;
    } cases[] = {
        {u'.', u',', u"1,234.5", u"1234.5"},
        {u',', u'.', u"1.234,5", u"1234,5"},
        {u',', u'.', u"-1.234", u"-1234"},
    };
    // Both columns get the same width because their cells are compared pixel by pixel.
    Grid->SetColWidth(1, 120);
    Grid->SetColWidth(2, 120);
    for (const auto& c : cases) {
        // The restorer ends with each pass, so the separators set below hold for one case only,
        // even when the ASSERT_LE further down leaves the test early.
        const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
        DecimalSeparator = c.Decimal;
        ThousandSeparator = c.Thousand;
        for (Integer col : {1, 2}) {
            TCellInfo* cell = Cell(1, col);
            cell->SetValueType(vtCurrency);
            // This turns on the ledger drawing that the earlier currency case switches off.
            cell->SetShowCurrencyLine(true);
            cell->SetText(col == 1 ? c.Typed : c.Plain);
        }
        Clear();
        DrawOff(1, 1);
        DrawOff(1, 2);
        const TRect a = At(1, 1), b = At(1, 2);
        bool same = true;
        for (Integer y = a.Top + 1; y < a.Bottom; ++y)
            for (Integer x = a.Left + 1; x < a.Right; ++x) same = same && Px(x, y) == Px(x + b.Left - a.Left, y);
        // Pixels beyond the bitmap would prove nothing about the drawing, so the right-hand cell
        // must lie wholly within it.
        ASSERT_LE(b.Right, 400);
        EXPECT_TRUE(same) << WideToUtf8(c.Typed);
        EXPECT_FALSE(Ink(TRect{a.Left + 1, a.Top + 1, a.Right, a.Bottom}).empty()) << WideToUtf8(c.Typed);
    }
}

// Until rich text can be rendered, a rich text cell shows its plain text as a text cell would.
TEST_F(CellPaintTest, RichTextCellIsDrawnThroughItsRichTextInsideTheCell) {
    Cell(1, 1)->SetCellType(ctRichEdit);
    Cell(1, 1)->SetText(u"Rich text wider than its cell, cut at its edges");
    Clear();
    DrawOff(1, 1);
    // No other cell is drawn, so dark pixels to the right of or below this one could only be text
    // running out of it. Both outside areas start one pixel past the edge to leave out the grid
    // line.
    const TRect a = At(1, 1);
    EXPECT_FALSE(Ink(TRect{a.Left + 1, a.Top + 1, a.Right, a.Bottom}).empty());
    EXPECT_TRUE(Ink(TRect{a.Right + 1, a.Top + 1, a.Right + 60, a.Bottom}).empty());
    EXPECT_TRUE(Ink(TRect{a.Left + 1, a.Bottom + 1, a.Right, a.Bottom + 40}).empty());
}

TEST_F(CellPaintTest, MergedBlockIsDrawnOnceByItsMaster) {
    Grid->MergeCells(1, 1, 2, 2);
    Cell(1, 1)->SetBackColor(Green);
    // Drawing a covered slot draws the master's whole block.
    Grid->DrawCell(C(), Cell(2, 2), 0, 0, false, false);
    // These are the rectangles of the two corner slots and not of the block. The outline runs
    // along tl.Left, tl.Top, br.Right and br.Bottom, while br.Left and br.Top are where the
    // interior lines would have been.
    const TRect tl = At(1, 1), br = At(2, 2);
    EXPECT_EQ(Px(tl.Left + 2, tl.Top + 2), Green);
    EXPECT_EQ(Px(br.Right - 2, br.Bottom - 2), Green);
    // No interior grid lines.
    EXPECT_EQ(Px(br.Left, tl.Top + 5), Green);
    EXPECT_EQ(Px(tl.Left + 5, br.Top), Green);
    // The outline.
    EXPECT_EQ(Px(tl.Left, br.Top + 5), Grid->GetLineColor());
    EXPECT_EQ(Px(br.Right, tl.Top + 5), Grid->GetLineColor());
}

TEST_F(CellPaintTest, HatchLiesInTheBiasColourOverTheBackColour) {
    TCellInfo* cell = Cell(1, 1);
    cell->SetBackColor(clWhite);
    cell->SetBiasColor(Red);
    cell->SetBrushStyle(bsCross);
    DrawOff(1, 1);
    const TRect r = At(1, 1);
    // Each inner pixel falls into one of three groups. The hatch lines are thin, so white must
    // outnumber red, and a count of zero for other shows that no third colour was mixed in.
    Integer red = 0, white = 0, other = 0;
    for (Integer y = r.Top + 2; y < r.Bottom - 1; ++y)
        for (Integer x = r.Left + 2; x < r.Right - 1; ++x) {
            const TColor p = Px(x, y);
            (p == Red ? red : p == clWhite ? white : other)++;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, red);
    EXPECT_EQ(other, 0);
    // A clear brush fills solid.
    cell->SetBrushStyle(bsClear);
    Clear();
    DrawOff(1, 1);
    // With bsClear the bias colour is ignored and the back colour covers the cell; Paper would
    // show here if nothing were filled.
    EXPECT_EQ(Px(r.Left + 3, r.Top + 3), clWhite);
}

TEST_F(CellPaintTest, ThreeDCellHasNoBordersAndMonochromeHasNoBackground) {
    Cell(1, 1)->SetBackColor(Yellow);
    const TRect r = At(1, 1);
    const Integer my = (r.Top + r.Bottom) / 2, mx = (r.Left + r.Right) / 2;
    DrawOff(1, 1);
    EXPECT_EQ(Px(r.Left, my), Grid->GetLineColor());
    EXPECT_EQ(Px(mx, my), Yellow);

    Clear();
    // Monochrome drawing replaces the line colour with black and leaves the background unfilled,
    // so the Paper laid down by Clear shows through in the middle.
    DrawOff(1, 1, true);
    EXPECT_EQ(Px(r.Left, my), clBlack);
    EXPECT_EQ(Px(mx, my), Paper);

    // A 3D cell draws no grid lines: its face's light edges lie on the left and top sides,
    // its dark edges on the right and bottom grid lines.
    Clear();
    Cell(1, 1)->SetCtl3D(true);
    DrawOff(1, 1);
    EXPECT_EQ(Px(r.Left, my), clWhite);
    EXPECT_EQ(Px(mx, r.Top), clWhite);
    EXPECT_EQ(Px(r.Right, my), TColor(0x808080));
    EXPECT_EQ(Px(mx, r.Bottom), TColor(0x808080));
    // clBtnFace names a system colour and is no RGB value, so it has to be resolved before it can
    // equal a pixel. The cell's own Yellow gives way to it.
    EXPECT_EQ(Px(mx, my), ColorToRGB(clBtnFace));   // the 3D look brings the button-face colour
}

TEST_F(CellPaintTest, MissingSideTakesTheNeighbourColour) {
    Cell(1, 0)->SetBackColor(Blue);
    Cell(1, 1)->SetBackColor(Yellow);
    Cell(1, 1)->SetLeftLine(false);
    Cell(1, 1)->SetRightLine(false);
    DrawOff(1, 1);
    const TRect r = At(1, 1);
    const Integer my = (r.Top + r.Bottom) / 2;
    // A line column takes the back colour of the cell on its left when the line is missing. At
    // r.Left that is the neighbour (1, 0), Blue; at r.Right it is this cell itself, Yellow.
    EXPECT_EQ(Px(r.Left, my), Blue);
    EXPECT_EQ(Px(r.Right, my), Yellow);
    // The top line was not switched off and must still be there.
    EXPECT_EQ(Px(r.Left + 5, r.Top), Grid->GetLineColor());
}

TEST_F(CellPaintTest, ThickFrameRunsThroughTheJunction) {
    TCellInfo* cell = Cell(1, 1);
    cell->SetLeftFrame(true);
    cell->SetLeftFrameWidth(3);
    cell->SetLeftFrameColor(Red);
    DrawOff(1, 1);
    const TRect r = At(1, 1);
    const Integer my = (r.Top + r.Bottom) / 2;
    // A 3-pixel frame is centred on the grid line: one pixel outside the cell, one on the line and
    // one inside.
    for (Integer x = r.Left - 1; x <= r.Left + 1; ++x) EXPECT_EQ(Px(x, my), Red) << x;
    // The top grid line stops two pixels short of the frame's axis.
    EXPECT_EQ(Px(r.Left + 1, r.Top), Red);
    EXPECT_EQ(Px(r.Left + 2, r.Top), Grid->GetLineColor());
    // psClear is a solid line in the grid's line colour.
    cell->SetLeftFrameStyle(psClear);
    Clear();
    DrawOff(1, 1);
    // The frame colour is still Red, so this shows that psClear ignores it.
    EXPECT_EQ(Px(r.Left, my), Grid->GetLineColor());
}

// The two worked junctions of a top-left corner with 3-pixel frames.
TEST_F(CellPaintTest, ThickCornersMeetCleanly) {
    // Gives one side of a cell a 3-pixel frame. Left and top are enough, because the arms reaching
    // the corner from outside are the top frame of (1, 0) and the left frame of (0, 1).
    auto frame = [&](Integer R, Integer Col, bool Left, TColor Color) {
        TCellInfo* c = Cell(R, Col);
        if (Left) {
            c->SetLeftFrame(true);
            c->SetLeftFrameWidth(3);
            c->SetLeftFrameColor(Color);
        } else {
            c->SetTopFrame(true);
            c->SetTopFrameWidth(3);
            c->SetTopFrameColor(Color);
        }
    };
    frame(1, 1, true, Red);
    frame(1, 1, false, Blue);
    const TRect r = At(1, 1);
    const Integer x = r.Left, y = r.Top;
    // Neighbours plain: the top frame dominates and starts one pixel left of the corner.
    EXPECT_EQ(Grid->TopLine_LeftOff(1, 1, nullptr), -1);
    // The offsets count pixels from the corner along the line. The top frame covers rows y - 1 to
    // y + 1, so an offset of 2 starts the left frame at y + 2, just below it. The top frame's own
    // offset of -1 carries it over column x - 1, the outer column of the left frame.
    EXPECT_EQ(Grid->LeftLine_TopOff(1, 1, nullptr), 2);
    DrawOff(1, 1);
    EXPECT_EQ(Px(x - 1, y + 1), Blue);
    EXPECT_EQ(Px(x, y + 1), Blue);
    EXPECT_EQ(Px(x, y + 5), Red);

    // Four 3-pixel arms: both lines stop short and the corner pixel is copied inward.
    frame(1, 0, false, Blue);
    // With these two arms added the top frame no longer dominates: its left offset changes from -1
    // to 2, while the left frame keeps its 2.
    frame(0, 1, true, Red);
    EXPECT_EQ(Grid->TopLine_LeftOff(1, 1, nullptr), 2);
    EXPECT_EQ(Grid->LeftLine_TopOff(1, 1, nullptr), 2);
    // The first drawing left Blue around the corner, and the checks below expect that area to be
    // untouched.
    Clear();
    DrawOff(1, 1);
    // The arms belonging to the neighbours are not drawn in this test, so the corner still shows
    // Paper, and the inner pixel at (x + 1, y + 1) takes the same colour from it.
    EXPECT_EQ(Px(x, y), Paper);
    EXPECT_EQ(Px(x + 1, y + 1), Paper);
    EXPECT_EQ(Px(x + 5, y), Blue);
    EXPECT_EQ(Px(x, y + 5), Red);
}

TEST_F(CellPaintTest, SelectedFrameIsTinted) {
    TCellInfo* cell = Cell(1, 1);
    cell->SetLeftFrame(true);
    cell->SetLeftFrameColor(Red);
    // This test draws on the grid's own canvas, where the cell's rectangle applies as it stands,
    // without the margin shift made by At.
    TCanvas* canvas = Grid->GetCanvas();
    const TRect r = cell->GetRect();
    const Integer my = (r.Top + r.Bottom) / 2;
    Grid->DrawFocusSelectCell(canvas, cell, true, 0, 0);
    EXPECT_EQ(canvas->GetPixel(r.Left, my) & 0xFFFFFF, Grid->GetTransColor(Red) & 0xFFFFFF);
    // Drawing the same frame unselected must replace the tint with the plain colour, so the tint
    // is not kept in the cell.
    Grid->DrawFocusSelectCell(canvas, cell, false, 0, 0);
    EXPECT_EQ(canvas->GetPixel(r.Left, my) & 0xFFFFFF, Red);
}

TEST_F(CellPaintTest, FocusedCellOnScreenIsFilledWithTheTintAndWrittenWhite) {
    Grid->SetFocus();
    // The queued messages have to be handled before the cell is focused, so that the grid has
    // taken the focus by then. The assertions below stop the test if the selection is not active,
    // since the cell would then be drawn in its own colour.
    headless::Pump();
    Grid->SetFocusCell(1, 1);
    ASSERT_EQ(Grid->FRow, 1);
    ASSERT_EQ(Grid->FCol, 1);
    ASSERT_TRUE(Grid->IsSelectionActive());
    Cell(1, 1)->SetBackColor(Yellow);
    Cell(1, 1)->SetText(u"W");
    TCanvas* canvas = Grid->GetCanvas();
    Grid->DrawCell(canvas, Cell(1, 1), 0, 0, false, false);
    const TRect r = Cell(1, 1)->GetRect();
    EXPECT_EQ(canvas->GetFont()->GetColor(), clWhite);
    // The probe sits near the bottom right corner, away from the letter, so it meets the fill. The
    // focus colour may be a system colour and is resolved before comparing.
    EXPECT_EQ(canvas->GetPixel(r.Right - 3, r.Bottom - 3) & 0xFFFFFF, ColorToRGB(Grid->GetFocusColor()));
    // A second colour shows that the fill follows the property.
    Grid->SetFocusColor(TColor(0x804020));
    Grid->DrawCell(canvas, Cell(1, 1), 0, 0, false, false);
    EXPECT_EQ(canvas->GetPixel(r.Right - 3, r.Bottom - 3) & 0xFFFFFF, TColor(0x804020));
    // Printing shows neither the focus fill nor white text.
    DrawOff(1, 1);
    // The cell is still focused at this point. Only the canvas differs, and that is enough to
    // bring back its own colour.
    EXPECT_NE(C()->GetFont()->GetColor(), clWhite);
    EXPECT_EQ(Px(At(1, 1).Right - 3, At(1, 1).Bottom - 3), Yellow);
}

TEST_F(CellPaintTest, DiagonalGoesCornerToCornerWithTextsInTheOtherCorners) {
    Grid->SetColWidth(1, 120);
    Grid->SetRowHeight(1, 50);
    TCellInfo* cell = Cell(1, 1);
    cell->SetText(u"main");
    cell->SetLeftText(u"L");
    cell->SetRightText(u"R");
    cell->SetBiasColor(Red);
    const TRect r = At(1, 1);
    const Integer midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
    for (TBiasDirection dir : {bdDown, bdUp}) {
        cell->SetBiasDirection(dir);
        Clear();
        DrawOff(1, 1);
        // Down: (Left + 1, Top + 1) to (Right, Bottom - 2); up: (Left + 1, Bottom - 1) to
        // (Right - 1, Top + 1). Each column the line crosses has a red pixel within one of
        // the ideal line.
        const TPoint a = dir == bdDown ? TPoint{r.Left + 1, r.Top + 1} : TPoint{r.Left + 1, r.Bottom - 1};
        // The end points differ between the directions by a pixel. Going down, the line aims at
        // Right, and going up at Right - 1.
        const TPoint b = dir == bdDown ? TPoint{r.Right, r.Bottom - 2} : TPoint{r.Right - 1, r.Top + 1};
        EXPECT_EQ(Px(a.X, a.Y), Red);
        for (Integer x = a.X; x < b.X - 1; x += 7) {
            // Straight interpolation between the ends, then rounding to the nearest row. In a cell
            // 120 wide and 50 high, going down, the column 7 pixels after the start gives 1 + 47 *
            // 7 / 119 = 3.76, so row 4 below Top is tried together with rows 3 and 5.
            const double ideal = a.Y + double(b.Y - a.Y) * (x - a.X) / (b.X - a.X);
            const Integer y = Integer(ideal + 0.5);
            EXPECT_TRUE(Px(x, y - 1) == Red || Px(x, y) == Red || Px(x, y + 1) == Red) << x;
        }
        // The last stretch is probed two columns before the end. There the line may be on the end
        // row or still one row back towards its start: above it when going down, below it when
        // going up.
        EXPECT_TRUE(Px(b.X - 2, b.Y) == Red || Px(b.X - 2, b.Y + (b.Y > a.Y ? -1 : 1)) == Red);
        // The left text sits left of the middle, the right text right of it; top and bottom
        // follow the direction. The main text is not drawn.
        const std::vector<TPoint> left = Ink(TRect{r.Left + 1, r.Top + 1, midX, r.Bottom});
        const std::vector<TPoint> right = Ink(TRect{midX, r.Top + 1, r.Right, r.Bottom});
        // all_of is true for an empty list, so the position checks below would mean nothing
        // without these assertions.
        ASSERT_FALSE(left.empty());
        ASSERT_FALSE(right.empty());
        const bool leftLow = std::all_of(left.begin(), left.end(), [&](TPoint p) { return p.Y > midY; });
        const bool rightLow = std::all_of(right.begin(), right.end(), [&](TPoint p) { return p.Y > midY; });
        // Going down, the line leaves the bottom left and top right corners free, so the left text
        // is low and the right text high. Going up, the two change places.
        EXPECT_EQ(leftLow, dir == bdDown);
        EXPECT_EQ(rightLow, dir == bdUp);
        // The texts also keep a distance from the sides: at least 3 pixels on the left and more
        // than 4 on the right.
        for (TPoint p : left) EXPECT_GE(p.X, r.Left + 3);
        for (TPoint p : right) EXPECT_LT(p.X, r.Right - 4);
    }
}

TEST_F(CellPaintTest, EmptySlotDrawsFromItsColumn) {
    Column(2)->SetBackColor(Green);
    Grid->DrawEmptyCell(C(), 1, 2, 0, 0, false, false);
    const TRect r = At(1, 2);
    EXPECT_EQ(Px((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), Green);
    EXPECT_EQ(Px(r.Left, (r.Top + r.Bottom) / 2), Grid->GetLineColor());
    // Drawing an empty slot must not create a cell object for it.
    EXPECT_EQ(Peek(1, 2), nullptr);
    // With the last argument true the lines are drawn in black. The record removes only the left
    // one, so the right line is checked as well to show that the others remain.
    Grid->OnGetCellData = [](TObject*, Integer, Integer, TCellData* D) { D->SetLeftLine(false); };
    Grid->DrawEmptyCell(C(), 1, 2, 0, 0, false, true);
    EXPECT_NE(Px(r.Left, (r.Top + r.Bottom) / 2), clBlack);
    EXPECT_EQ(Px(r.Right, (r.Top + r.Bottom) / 2), clBlack);
}

// --- Title cells ----------------------------------------------------------------------------------

TEST_F(CellPaintTest, SelectedColumnTitleHasDarkFaceBlackBottomWhiteRight) {
    const TRect r{20, 20, 80, 40};
    // The selected face replaces the given clBtnFace, and the edges lie on r.Bottom and r.Right,
    // just outside the rectangle's half-open area. The second call passes false for the selection,
    // and then the given face colour and the line colour apply.
    DrawTitleCell(Grid, nullptr, C(), Blue, r, u"", 0, false, taCenter, nullptr, nullptr, clBtnFace, nullptr, true,
                  true, -1);
    EXPECT_EQ(Px(50, 30), TColor(0x2D4249));
    EXPECT_EQ(Px(50, r.Bottom), clBlack);
    EXPECT_EQ(Px(r.Right, 30), clWhite);
    Clear();
    DrawTitleCell(Grid, nullptr, C(), Blue, r, u"", 0, false, taCenter, nullptr, nullptr, Yellow, nullptr, false,
                  true, -1);
    EXPECT_EQ(Px(50, 30), Yellow);
    EXPECT_EQ(Px(50, r.Bottom), Blue);
    EXPECT_EQ(Px(r.Right, 30), Blue);
}

TEST_F(CellPaintTest, TitleBitmapsAndApplicationFace) {
    // One coloured pixel at (1, 1) shows exactly where a bitmap landed. The white around it is
    // transparent in a title, which the checks use to see the face beneath.
    auto mark = [](TBitmap& B, TColor Color) {
        B.SetSize(6, 6);
        B.GetCanvas()->GetBrush()->SetColor(clWhite);
        B.GetCanvas()->FillRect(TRect{0, 0, 6, 6});
        B.GetCanvas()->SetPixel(1, 1, Color);
    };
    TBitmap filter, sort;
    mark(filter, Blue);
    mark(sort, Red);
    const TRect r{20, 20, 100, 50};
    bool called = false;
    // The handler paints Green over the requested Yellow, so the face colour tells whether the
    // application drew it.
    Grid->OnDrawTitle = [&](TObject*, TCanvas* Canvas, const TRect& R) {
        called = true;
        Canvas->GetBrush()->SetColor(Green);
        Canvas->FillRect(R);
    };
    DrawTitleCell(Grid, Grid, C(), Blue, r, u"", 0, false, taCenter, nullptr, &sort, Yellow, &filter, false, true, -1);
    EXPECT_TRUE(called);
    EXPECT_EQ(Px(30, 25), Green);
    // The filter button's corner 3 pixels inside, the sort mark moved to the bottom left.
    EXPECT_EQ(Px(r.Right - 3 - 6 + 1, r.Bottom - 3 - 6 + 1), Blue);
    // With the right edge at 100 and the bottom at 50, the 6-pixel filter bitmap starts at (91,
    // 41) and its mark is at (92, 42). The pixel at (93, 43) is white in the bitmap, so the face
    // shows there.
    EXPECT_EQ(Px(r.Right - 3 - 6 + 2, r.Bottom - 3 - 6 + 2), Green);
    // The sort bitmap starts at (23, 38), which puts its mark at (24, 39), clear of the filter
    // button on the right.
    EXPECT_EQ(Px(r.Left + 3 + 1, r.Bottom - 12 + 1), Red);
    // Alone, the sort mark takes the bottom right.
    Clear();
    DrawTitleCell(Grid, Grid, C(), Blue, r, u"", 0, false, taCenter, nullptr, &sort, Yellow, nullptr, false, true, -1);
    // Without a filter the sort bitmap starts at (87, 38), and the mark is at (88, 39).
    EXPECT_EQ(Px(r.Right - 13 + 1, r.Bottom - 12 + 1), Red);
    // A face equal to the skip colour is neither filled nor handed to the application.
    Clear();
    called = false;
    // The last argument is the skip colour. It equals the face colour here, while the calls above
    // pass -1, which no face matches.
    DrawTitleCell(Grid, Grid, C(), Blue, r, u"", 0, false, taCenter, nullptr, nullptr, Yellow, nullptr, false, true,
                  Yellow);
    EXPECT_FALSE(called);
    EXPECT_EQ(Px(30, 25), Paper);
}

TEST_F(CellPaintTest, TitleCaptionIsWhiteWhenSelected) {
    const TRect r{20, 20, 100, 50};
    DrawTitleCell(Grid, nullptr, C(), Blue, r, u"ABC", 0, false, taCenter, Grid->GetFont(), nullptr, clWhite,
                  nullptr, false, true, -1);
    EXPECT_FALSE(Ink(TRect{r.Left, r.Top, r.Right, r.Bottom}).empty());
    Clear();
    DrawTitleCell(Grid, nullptr, C(), Blue, r, u"ABC", 0, false, taCenter, Grid->GetFont(), nullptr, clWhite,
                  nullptr, true, true, -1);
    // The selected face is dark in spite of the clWhite passed in, so white pixels must come from
    // the caption. The loop stops before r.Right because the right edge of a selected title is
    // white too.
    Integer white = 0;
    for (Integer y = r.Top + 1; y < r.Bottom; ++y)
        for (Integer x = r.Left + 1; x < r.Right; ++x) white += Px(x, y) == clWhite;
    EXPECT_GT(white, 0);
}

}  // namespace tarvex::test

namespace tarvex::test {

// The eight ends of a single cell found in one pass agree with the eight single lookups,
// over frames, widths, missing lines, merged areas, the sheet's edges and overrides.
TEST_F(CellPaintTest, OneLookAtTheCornersAgreesWithTheSingleLookups) {
    Grid->SetRows(6);
    Grid->SetCols(6);
    // The seed is fixed, so each run builds the same grid and a failure can be repeated. The
    // arithmetic wraps at 32 bits on purpose, and the result is taken from the upper half because
    // the low bits of such a generator repeat quickly.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t N) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % N;
    };
    for (Integer r = 0; r < 6; ++r)
        for (Integer c = 0; c < 6; ++c) {
            // About a third of the slots are passed over, so corners next to slots that were given
            // no settings are covered as well.
            if (next(3) == 0) continue;
            TCellInfo* cell = Cell(r, c);
            // Widths run from 1 to 3. The comma joins both calls under the one condition, so a
            // width is never set without its frame.
            if (next(2)) cell->SetLeftFrame(true), cell->SetLeftFrameWidth(Integer(next(3)) + 1);
            if (next(2)) cell->SetTopFrame(true), cell->SetTopFrameWidth(Integer(next(3)) + 1);
            if (next(3) == 0) cell->SetRightLine(false);
            if (next(3) == 0) cell->SetBottomFrame(true), cell->SetBottomFrameWidth(3);
        }
    Grid->MergeCells(2, 2, 3, 3);
    // The whole comparison runs twice, the second time with a handler that changes lines per cell:
    // a 2-pixel top frame where row plus column is odd, and no left line in row 4.
    for (bool overrides : {false, true}) {
        if (overrides)
            Grid->OnGetCellData = [](TObject*, Integer R, Integer Col, TCellData* D) {
                if ((R + Col) % 2) D->SetTopFrameWidth(2), D->SetTopFrame(true);
                if (R == 4) D->SetLeftLine(false);
            };
        for (Integer r = 0; r < 6; ++r)
            for (Integer c = 0; c < 6; ++c) {
                Integer off[8];
                TCustomRyxGrid::TPaintSteps(*Grid).CellLineOffsets(r, c, nullptr, off);
                // This list must keep the order in which CellLineOffsets fills off, since entries
                // are compared by index: both ends of the left, top, right and bottom lines. The
                // end number in a failure message is a position in it.
                const Integer single[8] = {Grid->LeftLine_TopOff(r, c, nullptr),  Grid->LeftLine_BottomOff(r, c, nullptr),
                                           Grid->TopLine_LeftOff(r, c, nullptr),  Grid->TopLine_RightOff(r, c, nullptr),
                                           Grid->RightLine_TopOff(r, c, nullptr), Grid->RightLine_BottomOff(r, c, nullptr),
                                           Grid->BottomLine_LeftOff(r, c, nullptr), Grid->BottomLine_RightOff(r, c, nullptr)};
                for (int i = 0; i < 8; ++i)
                    EXPECT_EQ(off[i], single[i]) << "cell " << r << "," << c << " end " << i << " overrides " << overrides;
            }
    }
}

}  // namespace tarvex::test
