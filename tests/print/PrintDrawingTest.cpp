// The print drawing of grid positions: border joints, frames and switched-off lines read
// from the recording's command log at scale 1 and 6.25, the print attributes' precedence,
// value texts, ledger cells, and what printing leaves alone.
#include <algorithm>

#include "PrintFixture.h"

#include "columns/RyxColumn.h"
#include "grid/TextOutput.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Pictures.h"
#include "PdfTools.h"

namespace tarvex::test {

namespace {

class PrintDrawTest : public PrintTest {
protected:
    // The whole sheet's grid drawn as one region at Scale onto a recording.
    std::unique_ptr<TMetafileEn> Region(double Scale, bool Mono = false) {
        const TRect last = Grid->GetCellPrintRect(Grid->GetRows() - 1, Grid->GetCols() - 1);
        auto m = std::make_unique<TMetafileEn>();
        m->SetWidth(Integer((last.Right + 10) * Scale));
        m->SetHeight(Integer((last.Bottom + 10) * Scale));
        {
            TMetafileCanvasEn c(m.get(), nullptr);
            Print->ScaleX = Print->ScaleY = Scale;
            Print->DrawPrn(&c, last.Right, last.Bottom, 0, 0, 0, 0, Scale, Scale, Mono);
            Print->ScaleX = Print->ScaleY = 1.0;
        }
        return m;
    }
    // The lines of the log lying on x = X (vertical) or y = Y (horizontal).
    static std::vector<TLogLine> At(const std::vector<TLogLine>& L, Integer X, Integer Y) {
        std::vector<TLogLine> out;
        for (const TLogLine& l : L)
            if ((X >= 0 && l.X1 == X && l.X2 == X) || (Y >= 0 && l.Y1 == Y && l.Y2 == Y)) out.push_back(l);
        return out;
    }
};

constexpr uint32_t Geometric = PS_GEOMETRIC | PS_ENDCAP_SQUARE;

}  // namespace

// The joint rules on their own: a frame of width 3 meeting plain lines at scale 1, and four
// plain lines at an inner corner at the printer's 6.25.
TEST_F(PrintDrawTest, JointExamples) {
    struct Case {
        double Scale;
        int Routine;  // 0 left, 1 right, 2 top, 3 bottom end
        bool WestFrame;
        Integer Expected;
    } cases[] = {
        {1.0, 0, true, 0}, {1.0, 2, true, -2},                                           // frame 3 west
        {6.25, 0, false, 2}, {6.25, 1, false, 3}, {6.25, 2, false, -4}, {6.25, 3, false, 3},  // all plain
    };
    for (const Case& c : cases) {
        Print->ScaleX = Print->ScaleY = c.Scale;
        const bool f = c.WestFrame;
        const Integer w = f ? 3 : 1;
        Integer got = 0;
        switch (c.Routine) {
            case 0: got = Print->Cross_LeftOff(true, f, w, true, false, 1, true, false, 1, true, false, 1); break;
            case 1: got = Print->Cross_RightOff(true, f, w, true, false, 1, true, false, 1, true, false, 1); break;
            case 2: got = Print->Cross_TopOff(true, f, w, true, false, 1, true, false, 1, true, false, 1); break;
            default: got = Print->Cross_BottomOff(true, f, w, true, false, 1, true, false, 1, true, false, 1); break;
        }
        EXPECT_EQ(got, c.Expected) << c.Scale << " routine " << c.Routine;
    }
    Print->ScaleX = Print->ScaleY = 1.0;
    EXPECT_EQ(TRyxPrint::DominantArm(3, 3, 3, 3), 1);
    EXPECT_EQ(TRyxPrint::DominantArm(0, 2, 2, 0), 2);
    EXPECT_EQ(TRyxPrint::DominantArm(0, 1, 2, 2), 3);
    EXPECT_EQ(TRyxPrint::DominantArm(-2, -1, 0, 1), 4);
}

// A dashed red frame of width 3 under cell (1, 1): its width scales, the plain lines take
// the scaled one-pixel width, and the right line of the cell stops two pixels short of the
// frame at scale 1.
TEST_F(PrintDrawTest, FrameWidthStyleAndColourOnTheLog) {
    Sheet(3, 3);
    TCellInfo* c = Grid->Cells(1, 1);
    c->SetBottomFrame(true);
    c->SetBottomFrameWidth(3);
    c->SetBottomFrameColor(clRed);
    c->SetBottomFrameStyle(psDash);
    for (double scale : {1.0, 6.25}) {
        auto m = Region(scale);
        const std::vector<TLogLine> lines = Lines(m.get());
        const Integer y = Integer(40 * scale);
        std::vector<TLogLine> frame;
        for (const TLogLine& l : At(lines, -1, y))
            if (l.Color == clRed) frame.push_back(l);
        ASSERT_FALSE(frame.empty()) << scale;
        EXPECT_EQ(frame[0].Width, Integer(3 * scale)) << scale;
        EXPECT_EQ(frame[0].Style, Geometric | PS_DASH) << scale;
        // A plain grid line: the grid's line colour, one pixel scaled.
        const std::vector<TLogLine> plain = At(lines, Integer(64 * scale), -1);
        ASSERT_FALSE(plain.empty());
        EXPECT_EQ(plain[0].Width, Integer(1 * scale));
        EXPECT_EQ(plain[0].Style, Geometric | PS_SOLID);
    }
    // The right line of (1, 1) at x = 128 ends 2 pixels above the frame.
    auto m = Region(1.0);
    bool found = false;
    for (const TLogLine& l : At(Lines(m.get()), 128, -1))
        if (l.Y1 == 20 || l.Y1 == 21) {
            EXPECT_EQ(l.Y2, 38);
            found = true;
        }
    EXPECT_TRUE(found);
}

// A merged 2 x 2 area draws its outline only: no line inside it.
TEST_F(PrintDrawTest, MergedAreaOutlineOnly) {
    Sheet(3, 3);
    Grid->MergeCells(0, 0, 1, 1);
    for (double scale : {1.0, 6.25}) {
        auto m = Region(scale);
        const std::vector<TLogLine> lines = Lines(m.get());
        for (const TLogLine& l : At(lines, Integer(64 * scale), -1))
            EXPECT_GE(std::min(l.Y1, l.Y2), Integer(40 * scale) - 1) << scale;
        for (const TLogLine& l : At(lines, -1, Integer(20 * scale)))
            EXPECT_GE(std::min(l.X1, l.X2), Integer(128 * scale) - 1) << scale;
        EXPECT_FALSE(At(lines, 0, -1).empty());
    }
}

// Switched-off lines: a cell object's left line in its left neighbour's colour, its right
// line in its own; an empty position's the other way round.
TEST_F(PrintDrawTest, SwitchedOffLinesTakeBackgroundColours) {
    Sheet(2, 3);
    Grid->Cells(0, 0)->SetBackColor(clBlue);
    TCellInfo* c = Grid->Cells(0, 1);
    c->SetBackColor(clYellow);
    c->SetLeftLine(false);
    c->SetRightLine(false);
    auto m = Region(1.0);
    const std::vector<TLogLine> lines = Lines(m.get());
    auto colourAt = [&](Integer X, Integer Row) {
        for (const TLogLine& l : At(lines, X, -1))
            if (std::min(l.Y1, l.Y2) < Row * 20 + 10 && std::max(l.Y1, l.Y2) > Row * 20 + 10) return l.Color;
        return TColor(-1);
    };
    EXPECT_EQ(colourAt(64, 0), clBlue);
    EXPECT_EQ(colourAt(128, 0), clYellow);
    // An empty position told by the override that its left line is off: its own colour.
    Grid->Columns(2)->SetBackColor(clLime);
    Grid->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
        if (R == 1 && C == 2) D->SetLeftLine(false);
    };
    auto m2 = Region(1.0);
    const std::vector<TLogLine> lines2 = Lines(m2.get());
    bool lime = false;
    for (const TLogLine& l : At(lines2, 128, -1))
        if (std::min(l.Y1, l.Y2) >= 20 && l.Color == clLime) lime = true;
    EXPECT_TRUE(lime);
}

// Lines off, monochrome, psClear frames and the title row of a gtGrid grid.
TEST_F(PrintDrawTest, GridLineSwitchesOnTheLog) {
    Sheet(3, 3);
    TCellInfo* c = Grid->Cells(1, 1);
    c->SetTopFrame(true);
    c->SetTopFrameStyle(psClear);
    c->SetTopFrameColor(clRed);
    c->SetLeftFrame(true);
    c->SetLeftFrameColor(clRed);
    auto colour = Region(1.0);
    bool clearAsLine = false;
    for (const TLogLine& l : At(Lines(colour.get()), -1, 20))
        if (std::min(l.X1, l.X2) >= 64 && std::max(l.X1, l.X2) <= 128 && l.Color == Grid->GetLineColor() &&
            (l.Style & PS_STYLE_MASK) == PS_SOLID)
            clearAsLine = true;
    EXPECT_TRUE(clearAsLine);
    auto mono = Region(1.0, true);
    for (const TLogLine& l : Lines(mono.get())) EXPECT_EQ(l.Color, clBlack);
    Print->SetPrintGridLine(false);
    auto none = Region(1.0);
    EXPECT_TRUE(Lines(none.get()).empty());
    Print->SetPrintGridLine(true);
    Grid->SetGridType(gtGrid);
    Grid->SetTitleHeight(20);
    auto titled = Region(1.0);
    EXPECT_TRUE(At(Lines(titled.get()), -1, 0).empty());
    EXPECT_FALSE(At(Lines(titled.get()), -1, 20).empty());
}

// A merged area is drawn once per region: by its master, by its first position in the
// region when a page break cuts it above, or left of the region.
TEST_F(PrintDrawTest, CoveredCellsDrawTheirAreaOnce) {
    Sheet(6, 3);
    Grid->MergeCells(1, 0, 3, 1);
    Grid->Cells(1, 0)->SetText(u"M");
    auto count = [&](Integer SrcX, Integer SrcY) {
        TMetafileEn m;
        m.SetWidth(300);
        m.SetHeight(200);
        {
            TMetafileCanvasEn c(&m, nullptr);
            Print->DrawPrn(&c, 192 - SrcX, 120 - SrcY, SrcX, SrcY, 0, 0, 1.0, 1.0, false);
        }
        size_t n = 0;
        for (const WideString& t : Texts(&m)) n += t == u"M";
        return n;
    };
    EXPECT_EQ(count(0, 0), 1u);
    EXPECT_EQ(count(0, 40), 1u);   // the master's row above the region
    EXPECT_EQ(count(64, 0), 1u);   // the master's column left of it
    EXPECT_EQ(count(64, 60), 1u);  // both
}

// A direct printer job above scale 4 draws its lines a quarter as wide.
TEST_F(PrintDrawTest, DirectPrintingThinsLines) {
    Sheet(2, 2);
    Print->SetDirectToPrinter(true);
    Print->Printing = true;
    auto m = Region(6.25);
    Print->Printing = false;
    const std::vector<TLogLine> lines = Lines(m.get());
    ASSERT_FALSE(lines.empty());
    for (const TLogLine& l : lines) EXPECT_EQ(l.Width, 1);
}

TEST_F(PrintDrawTest, OnPrintCellGetsTheBlockInCellIndices) {
    Sheet(50, 10);
    TRect got{};
    Print->OnPrintCell = [&](TObject*, const TRect& A) { got = A; };
    TMetafileEn m;
    m.SetWidth(600);
    m.SetHeight(800);
    TMetafileCanvasEn c(&m, nullptr);
    Print->DrawPrn(&c, 8 * 64 - 1, 38 * 20 - 1, 0, 60, 0, 0, 1.0, 1.0, false);
    EXPECT_EQ(got.Left, 0);
    EXPECT_EQ(got.Top, 3);
    EXPECT_EQ(got.Right, 7);
    EXPECT_EQ(got.Bottom, 40);
}

// Override, cell object, column: in that order, with the merge rule before the override.
TEST_F(PrintDrawTest, ResolverPrecedence) {
    Sheet(3, 3);
    Grid->Columns(0)->SetBackColor(clYellow);
    EXPECT_EQ(Print->CellBackColor(1, 0, nullptr), clYellow);
    Grid->Cells(2, 0)->SetBackColor(clLime);
    EXPECT_EQ(Print->CellBackColor(2, 0, nullptr), clLime);
    TPrintCellData data;
    data.SetBackColor(clRed);
    // Without a handler the record handed in is ignored by the resolvers, not by the fill.
    EXPECT_EQ(Print->CellBackColor(1, 0, &data), clYellow);
    EXPECT_EQ(Print->GetCellDrawColor(1, 0, &data), clRed);
    Grid->OnGetCellData = [](TObject*, Integer R, Integer, TCellData* D) {
        if (R > 0) D->SetBackColor(clRed);
        D->SetRightLine(true);
    };
    EXPECT_EQ(Print->CellBackColor(1, 0, nullptr), clRed);
    EXPECT_EQ(Print->CellBackColor(2, 0, nullptr), clRed);
    EXPECT_EQ(Print->CellBackColor(0, 0, nullptr), clYellow);
    // Both colour orders: the event after the override for an empty position, before it for
    // a cell object.
    Grid->OnDrawCellColor = [](TObject*, Integer, Integer, TColor& C) { C = clBlue; };
    EXPECT_EQ(Print->GetCellDrawColor(2, 0, nullptr), clRed);
    Grid->OnGetCellData = nullptr;
    EXPECT_EQ(Print->GetCellDrawColor(2, 0, nullptr), clBlue);
    Grid->MergeCells(0, 1, 1, 2);
    Grid->OnGetCellData = [](TObject*, Integer, Integer, TCellData* D) { D->SetRightLine(true); };
    EXPECT_FALSE(Print->CellRightLine(0, 1, nullptr));
    EXPECT_TRUE(Print->CellRightLine(0, 2, nullptr));
    EXPECT_EQ(Print->ZoomValue(10), 10);
    EXPECT_EQ(TRyxPrint::Delta(0.5), 1);
    EXPECT_EQ(TRyxPrint::Delta(2.5), 3);
}

TEST_F(PrintDrawTest, ValueTexts) {
    Sheet(2, 2);
    struct Case {
        TValueType Type;
        bool Separators;
        Integer Digits;
        bool Trim;
        const char16_t* Text;
        const char16_t* Expected;
    } cases[] = {
        {vtInteger, true, 2, false, u"1234.567", u"1,234"},
        {vtInteger, false, 2, false, u"1234.567", u"1234.567"},
        {vtFloat, true, 2, false, u"1234.5", u"1,234.50"},
        {vtFloat, true, 2, true, u"1234.5", u"1,234.5"},
        {vtFloat, true, 0, true, u"1234.4", u"1,234"},
        {vtPercent, true, 4, false, u"0.1234", u"12.34%"},
        {vtPercent, true, 4, true, u"0.125", u"12.5%"},
        {vtPercent, true, 2, false, u"0.1234", u"12%"},
        // On paper as on screen, a number its type does not hold shows that it does not fit.
        {vtWord, true, 2, false, u"65536", u"###"},
        {vtWord, true, 2, false, u"65535", u"65,535"},
        {vtNegInt, true, 2, false, u"-12345", u"-12345"},
        {vtNegInt, true, 2, false, u"12345", u"###"},
        {vtChineseLongCurr, false, 2, false, u"0", u"零元"},
        {vtString, true, 2, false, u"1234.5", u"1234.5"},
    };
    TCellInfo* c = Grid->Cells(0, 0);
    for (const Case& k : cases) {
        c->SetValueType(k.Type);
        c->SetThousandSeparators(k.Separators);
        c->SetDigits(k.Digits);
        c->SetTrimZero(k.Trim);
        WideString t = k.Text;
        Print->AddThousandSept(c, t);
        EXPECT_EQ(WideToUtf8(t), WideToUtf8(k.Expected)) << WideToUtf8(k.Text);
    }
    c->SetPasswordChar('*');
    WideString t = u"12345";
    Print->AddPassWord(c, t);
    EXPECT_EQ(WideToUtf8(t), "*****");
}

// The ledger columns of 1234.56: digits right to left, the decimal colour between the
// units and the tenths, the thousand colour three columns further; 0 prints lines only;
// without lines the point is written; capital digits for vtChineseCurrency.
TEST_F(PrintDrawTest, LedgerLog) {
    Sheet(2, 2);
    Grid->SetCurrencyCellWidth(13);
    Grid->SetCurrencyDigits(2);
    Grid->SetDecimalSeparatorColor(clRed);
    Grid->SetThousandSeparatorColor(clBlue);
    Grid->SetCurrencySeparatorColor(clGray);
    auto draw = [&](bool Lines, const WideString& Text, double Value, bool Capital) {
        auto m = std::make_unique<TMetafileEn>();
        m->SetWidth(200);
        m->SetHeight(40);
        TMetafileCanvasEn c(m.get(), nullptr);
        Print->DrawCurrenyCell(Lines, &c, 0, 0, 1.0, 1.0, {0, 0, 130, 20}, {0, 0, 130, 20}, 2, clRed, clBlue, "$",
                               Text, Value, 0, Capital);
        return m;
    };
    {
        auto m = draw(true, u"1234.56", 1234.56, false);
        std::vector<WideString> texts = Texts(m.get());
        ASSERT_EQ(texts.size(), 7u);
        const char* expected[] = {"6", "5", "4", "3", "2", "1", "$"};
        for (size_t i = 0; i < 7; ++i) EXPECT_EQ(WideToUtf8(texts[i]), expected[i]);
        std::vector<TLogLine> lines = Lines(m.get());
        ASSERT_GE(lines.size(), 10u);
        const TColor colours[] = {clGray, clRed, clGray, clGray, clBlue, clGray, clGray, clBlue};
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(lines[i].Color, colours[i]) << i;
        EXPECT_EQ(lines[0].X1, 130 - 13);
    }
    {
        auto m = draw(true, u"0.00", 0, false);
        EXPECT_TRUE(Texts(m.get()).empty());
        EXPECT_EQ(Lines(m.get()).size(), 10u);  // 130 / 13 columns
    }
    {
        auto m = draw(false, u"1234.56", 1234.56, false);
        EXPECT_TRUE(Lines(m.get()).empty());
        std::vector<WideString> texts = Texts(m.get());
        ASSERT_EQ(texts.size(), 8u);
        EXPECT_EQ(WideToUtf8(texts[2]), ".");
    }
    {
        auto m = draw(true, u"305", 305, true);
        std::vector<WideString> texts = Texts(m.get());
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(WideToUtf8(texts[0] + texts[1] + texts[2]), "伍零叁");
    }
    // Ten boxes: a figure of ten fills them (no room is left for the symbol); one of more is
    // never cut to its last ten digits, with or without lines: each box prints a hash mark.
    const struct {
        bool Lines;
        const char16_t* Text;
        double Value;
        const char* Printed;
    } fits[] = {
        {true, u"12345678.90", 12345678.9, "0987654321"},
        {true, u"123456789.00", 123456789, "##########"},
        {false, u"123456789.00", 123456789, "##########"},
        {true, u"-12345678.90", -12345678.9, "##########"},
    };
    for (const auto& f : fits) {
        auto m = draw(f.Lines, f.Text, f.Value, false);
        std::string printed;
        for (const WideString& t : Texts(m.get())) printed += WideToUtf8(t);
        EXPECT_EQ(printed, f.Printed) << WideToUtf8(f.Text);
        EXPECT_EQ(Lines(m.get()).size(), f.Lines ? 10u : 0u);
    }
}

// On paper a ledger cell reads its amount with the separators in force: grouped as typed,
// it prints the columns of the plain amount.
TEST_F(PrintDrawTest, LedgerReadsTheAmountWithTheSeparatorsInForce) {
    const struct {
        WideChar Decimal, Thousand;
        const char16_t* Typed;
        const char16_t* Plain;
    } cases[] = {
        {u'.', u',', u"1,234.5", u"1234.5"},
        {u',', u'.', u"1.234,5", u"1234,5"},
        {u',', u'.', u"-1.234", u"-1234"},
    };
    Sheet(1, 1, 200);
    TCellInfo* cell = Grid->Cells(0, 0);
    cell->SetValueType(vtCurrency);
    cell->SetShowCurrencyLine(true);
    for (const auto& c : cases) {
        const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
        DecimalSeparator = c.Decimal;
        ThousandSeparator = c.Thousand;
        cell->SetText(c.Plain);
        const std::vector<WideString> plain = Texts(Region(1.0).get());
        cell->SetText(c.Typed);
        const std::vector<WideString> typed = Texts(Region(1.0).get());
        EXPECT_FALSE(plain.empty()) << WideToUtf8(c.Plain);
        EXPECT_EQ(typed, plain) << WideToUtf8(c.Typed);
    }
}

TEST_F(PrintDrawTest, DrawRectAndRadioFit) {
    const TRect r = TRyxPrint::GetDrawRect({0, 0, 20, 20}, 30, 10, taCenter, vtaCenter);
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Top, 5);
    EXPECT_EQ(r.Right, 30);
    EXPECT_EQ(r.Bottom, 15);
    // Three items fit in one row at exactly their need, in columns at one pixel less.
    TRyxStrings items;
    items.Add(u"Aa");
    items.Add(u"Bbb");
    items.Add(u"Cccc");
    for (Integer less : {0, 1}) {
        TMetafileEn m;
        m.SetWidth(400);
        m.SetHeight(200);
        {
            TMetafileCanvasEn c(&m, nullptr);
            const Integer need = 3 * 18 - 6 + CanvasTextWidth(&c, u"Aa") + CanvasTextWidth(&c, u"Bbb") +
                                 CanvasTextWidth(&c, u"Cccc");
            Print->DrawRadioButton(&c, {0, 0, need - less, 100}, &items, 1, 1.0, 1.0);
        }
        const std::vector<TLogText> t = TextLog(&m);
        ASSERT_EQ(t.size(), 3u);
        if (less == 0) {
            EXPECT_EQ(t[0].Y, t[2].Y);
            EXPECT_LT(t[0].X, t[1].X);
        } else {
            EXPECT_LT(t[0].Y, t[1].Y);
            EXPECT_EQ(t[0].X, t[1].X);
        }
    }
}

// A check box is 11 pixels at print zoom 100, zoomed and cut toward zero, centred in the
// graphic margins; radio glyphs follow the same zoom.
TEST_F(PrintDrawTest, CheckBoxAndRadioGlyphsFollowThePrintZoom) {
    const struct {
        Integer Zoom, Side;
    } cases[] = {{100, 11}, {137, 15}, {200, 22}, {63, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Zoom);
        TearDown();
        SetUp();
        Sheet(3, 3, 70, 30);
        Print->SetPrintZoom(c.Zoom);
        Grid->Cells(1, 1)->SetCellType(ctCheckBox);
        Grid->Cells(1, 1)->SetChecked(true);
        const TRect r = Grid->GetCellPrintRect(1, 1);
        auto m = Region(1.0);
        auto picture = Picture(m.get());
        // The flat box's frame is in the button-shadow grey.
        TRect box{r.Right, r.Bottom, r.Left, r.Top};
        for (Integer y = r.Top + 1; y < r.Bottom; ++y)
            for (Integer x = r.Left + 1; x < r.Right; ++x)
                if ((ColorToRGB(picture->GetCanvas()->GetPixel(x, y)) & 0xFFFFFF) == 0x808080) {
                    box.Left = std::min(box.Left, x);
                    box.Top = std::min(box.Top, y);
                    box.Right = std::max(box.Right, x + 1);
                    box.Bottom = std::max(box.Bottom, y + 1);
                }
        EXPECT_EQ(box.Width(), c.Side);
        EXPECT_EQ(box.Height(), c.Side);
        const Integer lm = 4 * c.Zoom / 100, rm = 4 * c.Zoom / 100;
        EXPECT_EQ(box.Left, r.Left + lm + (r.Width() - lm - rm - c.Side) / 2);
        // A radio caption starts after the zoomed glyph box and gap; the next item after a
        // zoomed gap.
        TRyxStrings items;
        items.Add(u"Aa");
        items.Add(u"Bbb");
        TMetafileEn radio;
        radio.SetWidth(800);
        radio.SetHeight(200);
        Integer first = 0;
        {
            TMetafileCanvasEn canvas(&radio, nullptr);
            first = CanvasTextWidth(&canvas, u"Aa");
            Print->DrawRadioButton(&canvas, {10, 10, 790, 190}, &items, 0, 1.0, 1.0);
        }
        const std::vector<TLogText> t = TextLog(&radio);
        ASSERT_EQ(t.size(), 2u);
        const Integer glyph = (12 * c.Zoom + 50) / 100, gap = (3 * c.Zoom + 50) / 100;
        EXPECT_EQ(t[0].X, 10 + glyph + gap);
        EXPECT_EQ(t[1].X, t[0].X + first + gap + glyph + gap);
    }
}

// A picture whose data does not decode prints nothing, plain, stretched or tiled, and the
// rest of the region prints on.
TEST_F(PrintDrawTest, BadPictureDataPrintsNothingAndTheRegionGoesOn) {
    Sheet(3, 3, 70, 30);
    const std::string inputs[] = {
        std::string("BM\x10\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00", 16),
        std::string("BM") + std::string(60, '\xFF'),
        std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00", 15),
        std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16),
        std::string("garbage"),
    };
    TCellInfo* c = Grid->Cells(1, 1);
    Grid->Cells(2, 2)->SetText(u"after");
    for (const std::string& bytes : inputs)
        for (bool stretch : {false, true}) {
            TMemoryStream ms;
            ms.Write(bytes.data(), static_cast<Integer>(bytes.size()));
            ms.SetPosition(0);
            try {
                c->GetGraphic()->LoadFromStream(&ms);
            } catch (const Exception&) {
            }
            c->SetStretch(stretch);
            c->SetTileGraphic(stretch);
            std::unique_ptr<TMetafileEn> m;
            ASSERT_NO_THROW(m = Region(6.25));
            bool after = false;
            for (const TLogText& t : TextLog(m.get())) after = after || t.Text == u"after";
            EXPECT_TRUE(after) << bytes.size() << " " << stretch;
        }
}

// Printing the pages of a large sparse grid makes no cell object.
TEST_F(PrintDrawTest, SparseGridPrintsWithoutCellObjects) {
    Grid->SetRows(2000);
    Grid->SetCols(12);
    Grid->Cells(5, 5)->SetText(u"one");
    const Integer before = Grid->GetCellCount();
    const Integer pages = Print->GetPageCount();
    ASSERT_GT(pages, 3);
    for (Integer p = 1; p <= 3; ++p) Record(p);
    EXPECT_EQ(Grid->GetCellCount(), before);
}

// OnDrawCell with Handled: only its drawing and the lines; without, the text over it.
TEST_F(PrintDrawTest, OnDrawCellHandled) {
    Sheet(2, 2);
    Grid->Cells(0, 0)->SetText(u"own");
    bool handled = true;
    Grid->OnDrawCell = [&](TObject*, Integer R, Integer C, TCanvas* Canvas, const TRect& Rect, bool& H) {
        if (R == 0 && C == 0) {
            Canvas->TextOut(Rect.Left, Rect.Top, u"app");
            H = handled;
        }
    };
    auto has = [](const std::vector<WideString>& T, const char16_t* S) {
        return std::find(T.begin(), T.end(), WideString(S)) != T.end();
    };
    auto m = Region(1.0);
    EXPECT_FALSE(has(Texts(m.get()), u"own"));
    handled = false;
    auto m2 = Region(1.0);
    EXPECT_TRUE(has(Texts(m2.get()), u"own"));
}

}  // namespace tarvex::test

namespace tarvex::test {

// A small invoice printed to the 600-dpi PDF: its texts read back, and its frame, fill,
// hatch and ledger colours probed on the rasterised page.
TEST_F(PrintTest, InvoiceOnThePdf) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    Sheet(4, 4, 80, 24);
    Print->SetHorzAutoCenter(false);
    Print->SetDocumentName(u"invoice");
    Print->SetShowProgress(false);
    Grid->Cells(0, 0)->SetText(u"品名");
    Grid->Cells(0, 1)->SetText(u"Total");
    TCellInfo* fill = Grid->Cells(1, 1);
    fill->SetBackColor(TColor(0x00FF00));  // lime: the probe finds the grid by it
    fill->SetBottomFrame(true);
    fill->SetBottomFrameWidth(3);
    fill->SetBottomFrameColor(clRed);
    TCellInfo* hatch = Grid->Cells(1, 2);
    hatch->SetBackColor(clYellow);
    hatch->SetBrushStyle(bsCross);
    hatch->SetBiasColor(clBlue);
    TCellInfo* ledger = Grid->Cells(2, 3);
    ledger->SetValueType(vtCurrency);
    ledger->SetText(u"1234.56");
    Grid->SetCurrencyCellWidth(9);
    Grid->SetDecimalSeparatorColor(clRed);
    Print->PrintReport();
    const std::string file = (Folder / "invoice.pdf").string();
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string text = PdfText(file, 1);
    EXPECT_NE(text.find("品名"), std::string::npos);
    EXPECT_NE(text.find("Total"), std::string::npos);

    // Where the lime cell lies, found at 100 dpi, then probed at 600.
    const TPdfRaster coarse = PdfRaster(file, 1, 100);
    ASSERT_GT(coarse.Width, 0);
    int lx = -1, ly = -1;
    for (int y = 0; y < coarse.Height && lx < 0; ++y)
        for (int x = 0; x < coarse.Width; ++x)
            if (coarse.At(x, y) == 0x00FF00) {
                lx = x;
                ly = y;
                break;
            }
    ASSERT_GE(lx, 0);
    // Cell (1, 1) is 80 x 24 screen pixels: 500 x 150 dots; its left top within 6 dots of
    // the coarse find.
    const TPdfRaster fine = PdfRaster(file, 1, 600, lx * 6 - 12, ly * 6 - 12, 1200, 400);
    ASSERT_GT(fine.Width, 0);
    int x0 = -1, y0 = -1;
    for (int y = 0; y < fine.Height && x0 < 0; ++y)
        for (int x = 0; x < fine.Width; ++x)
            if (fine.At(x, y) == 0x00FF00) {
                x0 = x;
                y0 = y;
                break;
            }
    ASSERT_GE(x0, 0);
    auto near = [](uint32_t C, uint32_t Want) {
        auto ch = [](uint32_t V, int S) { return int((V >> S) & 0xFF); };
        for (int s : {16, 8, 0})
            if (std::abs(ch(C, s) - ch(Want, s)) > 60) return false;
        return true;
    };
    const int mid = x0 + 250;
    EXPECT_EQ(fine.At(mid, y0 + 60), 0x00FF00u);
    // The red frame under it: 3 x 6.25 = 18 dots thick, give or take the edge pixels.
    int red = 0;
    for (int y = y0; y < fine.Height; ++y)
        if (near(fine.At(mid, y), 0xFF0000)) ++red;
    EXPECT_GE(red, 16);
    EXPECT_LE(red, 20);
    // The hatch cell right of it: its yellow ground and blue hatch lines both show.
    bool yellow = false, blue = false;
    for (int y = y0 + 20; y < y0 + 120; ++y)
        for (int x = x0 + 520; x < x0 + 980; ++x) {
            yellow |= near(fine.At(x, y), 0xFFFF00);
            blue |= near(fine.At(x, y), 0x0000FF);
        }
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(blue);
    // The ledger cell below right: a red decimal line among its digit columns.
    const TPdfRaster ledgerRow = PdfRaster(file, 1, 600, lx * 6 - 12 + x0 + 1000, ly * 6 - 12 + y0 + 160, 520, 120);
    bool decimal = false;
    for (int x = 0; x < ledgerRow.Width; ++x) decimal |= near(ledgerRow.At(x, 60), 0xFF0000);
    EXPECT_TRUE(decimal);
}

}  // namespace tarvex::test
