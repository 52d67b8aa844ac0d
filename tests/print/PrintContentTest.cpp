// What a printed position shows inside its borders: the background picture's part at the
// position's place, pictures fitted by fine stretch, vertical text with its turned
// characters, and the column titles of a gtGrid grid.
#include "PrintFixture.h"

#include <algorithm>

#include "columns/RyxColumn.h"
#include "platform/vcl/Pictures.h"

namespace tarvex::test {

namespace {

// A picture copied by the recording: its place and size on the canvas.
struct TBlit {
    Integer X = 0, Y = 0, W = 0, H = 0;
};

std::vector<uint8_t> Bytes(TMetafileEn* M) {
    HENHMETAFILE h = M->GetHandle();
    std::vector<uint8_t> b(GetEnhMetaFileBits(h, 0, nullptr));
    GetEnhMetaFileBits(h, UINT(b.size()), b.data());
    return b;
}

uint32_t U32(const std::vector<uint8_t>& B, size_t At) {
    uint32_t v;
    std::memcpy(&v, B.data() + At, 4);
    return v;
}

// The text colour in force where the recording writes Text; clNone when it writes none.
TColor CaptionInk(TMetafileEn* M, const WideString& Text) {
    const std::vector<uint8_t> b = Bytes(M);
    TColor ink = clBlack;
    for (size_t at = U32(b, 4); at + 8 <= b.size(); at += U32(b, at + 4)) {
        if (U32(b, at) == 24) ink = TColor(U32(b, at + 8));  // EMR_SETTEXTCOLOR
        if (U32(b, at) != 84) continue;  // EMR_EXTTEXTOUTW
        const uint32_t n = U32(b, at + 44), off = U32(b, at + 48);
        WideString s(n, u'\0');
        std::memcpy(s.data(), b.data() + at + off, n * 2);
        if (s == Text) return ink;
    }
    return clNone;
}

// Picture copies (BitBlt and StretchBlt with SRCCOPY); fills are pattern copies and left out.
std::vector<TBlit> Blits(TMetafileEn* M) {
    const std::vector<uint8_t> b = Bytes(M);
    std::vector<TBlit> out;
    for (size_t at = U32(b, 4); at + 8 <= b.size(); at += U32(b, at + 4)) {
        const uint32_t type = U32(b, at);
        if ((type == 76 || type == 77) && U32(b, at + 40) == SRCCOPY)
            out.push_back({Integer(int32_t(U32(b, at + 24))), Integer(int32_t(U32(b, at + 28))),
                           Integer(int32_t(U32(b, at + 32))), Integer(int32_t(U32(b, at + 36)))});
    }
    return out;
}

// Texts with the escapement of the font they were written in.
std::vector<std::pair<WideString, Integer>> TurnedTexts(TMetafileEn* M) {
    const std::vector<uint8_t> b = Bytes(M);
    std::map<uint32_t, Integer> fonts;
    Integer current = 0;
    std::vector<std::pair<WideString, Integer>> out;
    for (size_t at = U32(b, 4); at + 8 <= b.size(); at += U32(b, at + 4)) {
        switch (U32(b, at)) {
            case 82: fonts[U32(b, at + 8)] = Integer(int32_t(U32(b, at + 20))); break;  // lfEscapement
            case 37:
                if (auto it = fonts.find(U32(b, at + 8)); it != fonts.end()) current = it->second;
                break;
            case 84: {
                const uint32_t n = U32(b, at + 44), off = U32(b, at + 48);
                WideString s(n, u'\0');
                std::memcpy(s.data(), b.data() + at + off, n * 2);
                out.emplace_back(s, current);
                break;
            }
            default: break;
        }
    }
    return out;
}

}  // namespace

// A 100 x 50 picture tiled under print position (250, 75, 330, 110) starts its copies 50 and
// 25 pixels before the position, and the copies keep the picture's size at the page's scale.
TEST_F(PrintTest, BackgroundTileOffsets) {
    Sheet(2, 2);
    TBitmap picture;
    picture.SetSize(100, 50);
    for (double scale : {1.0, 6.25}) {
        TMetafileEn m;
        m.SetWidth(1000);
        m.SetHeight(1000);
        {
            TMetafileCanvasEn c(&m, nullptr);
            Print->ScaleX = Print->ScaleY = scale;
            Print->DrawBackGround(true, &c, &picture, 100, 50, {250, 75, 330, 110}, {0, 0, 80, 35});
            Print->ScaleX = Print->ScaleY = 1.0;
        }
        const std::vector<TBlit> blits = Blits(&m);
        ASSERT_FALSE(blits.empty()) << scale;
        EXPECT_EQ(blits[0].X, Integer(RoundHalfAway(-50 * scale))) << scale;
        EXPECT_EQ(blits[0].Y, Integer(RoundHalfAway(-25 * scale))) << scale;
        EXPECT_EQ(blits[0].W, Integer(RoundHalfAway(100 * scale))) << scale;
    }
    // A picture without extent draws nothing.
    TBitmap empty;
    TMetafileEn m;
    m.SetWidth(100);
    m.SetHeight(100);
    {
        TMetafileCanvasEn c(&m, nullptr);
        Print->DrawBackGround(true, &c, &empty, 0, 0, {0, 0, 10, 10}, {0, 0, 10, 10});
    }
    EXPECT_TRUE(Blits(&m).empty());
}

// A 40 x 20 picture fitted into a 100 x 100 area keeps its proportions: 100 x 50; a picture
// area without extent draws nothing.
TEST_F(PrintTest, FineStretchKeepsProportions) {
    Sheet(2, 2, 100, 100);
    TCellInfo* c = Grid->Cells(0, 0);
    TBitmap b;
    b.SetSize(40, 20);
    c->GetGraphic()->SetBitmap(&b);
    c->SetStretch(true);
    c->SetStretchFine(true);
    c->SetGraphicLMargin(0);
    c->SetGraphicTMargin(0);
    c->SetGraphicRMargin(0);
    c->SetGraphicBMargin(0);
    auto draw = [&] {
        auto m = std::make_unique<TMetafileEn>();
        m->SetWidth(300);
        m->SetHeight(300);
        TMetafileCanvasEn canvas(m.get(), nullptr);
        Print->DrawGraphic(&canvas, c, 0, 0, 0, 0, 1.0, 1.0);
        return m;
    };
    {
        auto m = draw();
        const std::vector<TBlit> blits = Blits(m.get());
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_EQ(blits[0].W, 100);
        EXPECT_EQ(blits[0].H, 50);
    }
    c->SetGraphicRMargin(100);
    auto m = draw();
    EXPECT_TRUE(Blits(m.get()).empty());
}

// Vertical text: brackets and colons turned by 270 degrees, digits upright; a text taller
// than the cell goes on in a second column 2 pixels right of the first.
TEST_F(PrintTest, VerticalTextTurnsBracketsAndWraps) {
    Sheet(2, 2, 60, 200);
    auto draw = [&](const WideString& Text, Integer Height) {
        auto m = std::make_unique<TMetafileEn>();
        m->SetWidth(300);
        m->SetHeight(300);
        TMetafileCanvasEn canvas(m.get(), nullptr);
        Print->DrawVerticalText(0, &canvas, nullptr, {0, 0, 60, Height}, Text, taLeftJustify, vtaTop, 0, 0, 1.0, 1.0);
        return m;
    };
    {
        auto m = draw(u"(12:30)", 200);
        const auto texts = TurnedTexts(m.get());
        ASSERT_EQ(texts.size(), 7u);
        const bool turned[] = {true, false, false, true, false, false, true};
        for (size_t i = 0; i < 7; ++i) EXPECT_EQ(texts[i].second != 0, turned[i]) << i;
    }
    auto m = draw(u"1234567890", 40);
    const std::vector<TLogText> t = TextLog(m.get());
    ASSERT_EQ(t.size(), 10u);
    EXPECT_LT(t[0].Y, t[1].Y);
    EXPECT_GT(t[9].X, t[0].X);
}

// The column titles of a gtGrid grid: filled in the title colour, their captions written,
// the band's height (the title height at the print zoom) used for each title cell.
TEST_F(PrintTest, ColumnTitlesOfAGridGrid) {
    Sheet(3, 2);
    Grid->SetGridType(gtGrid);
    Grid->SetTitleHeight(20);
    Grid->Columns(0)->GetTitle()->SetCaption(u"Name");
    Grid->Columns(1)->GetTitle()->SetCaption(u"Qty");
    Grid->Columns(0)->GetTitle()->SetColor(clYellow);
    TMetafileEn m;
    m.SetWidth(400);
    m.SetHeight(100);
    {
        TMetafileCanvasEn c(&m, nullptr);
        Print->SetPrintZoom(200);
        Print->DrawColumnTitles(&c, {0, 0, 256, 40}, 0);
        Print->SetPrintZoom(100);
    }
    const std::vector<WideString> texts = Texts(&m);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(WideToUtf8(texts[0]), "Name");
    auto bmp = Picture(&m);
    EXPECT_EQ(bmp->GetCanvas()->GetPixel(5, 35), clYellow);
}

// A title on paper draws its whole outline, as no panel edge or title before it gives one;
// without colour its face is left to the paper and its lines and caption are black.
TEST_F(PrintTest, ColumnTitlesOnPaperDrawTheirWholeOutline) {
    Sheet(3, 2);
    Grid->SetGridType(gtGrid);
    Grid->SetTitleHeight(20);
    Grid->SetTitleLineColor(clBlue);
    TRyxColumnTitle* title = Grid->Columns(0)->GetTitle();
    title->SetCaption(u"Name");
    title->SetColor(clYellow);
    title->GetFont()->SetColor(clRed);
    struct {
        bool Colour;
        TColor Face, Line, Ink;
    } const cases[] = {{true, clYellow, clBlue, clRed}, {false, clWhite, clBlack, clBlack}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Colour ? "colour" : "black and white");
        Print->SetColorPrinter(k.Colour);
        TMetafileEn m;
        m.SetWidth(200);
        m.SetHeight(60);
        {
            TMetafileCanvasEn c(&m, nullptr);
            Print->DrawColumnTitles(&c, {10, 10, 150, 30}, 0);
        }
        // The first title stands at 10..74 across, 10..30 down: left, top, right, bottom.
        const std::vector<TLogLine> lines = Lines(&m);
        const TLogLine outline[] = {{10, 30, 10, 10}, {10, 10, 74, 10}, {74, 10, 74, 30}, {74, 30, 10, 30}};
        for (const TLogLine& side : outline) {
            const bool drawn = std::any_of(lines.begin(), lines.end(), [&](const TLogLine& l) {
                return l.X1 == side.X1 && l.Y1 == side.Y1 && l.X2 == side.X2 && l.Y2 == side.Y2 &&
                       (ColorToRGB(l.Color) & 0xFFFFFF) == (ColorToRGB(k.Line) & 0xFFFFFF);
            });
            EXPECT_TRUE(drawn) << side.X1 << "," << side.Y1 << " to " << side.X2 << "," << side.Y2;
        }
        EXPECT_EQ(Picture(&m)->GetCanvas()->GetPixel(13, 13), k.Face);
        EXPECT_EQ(ColorToRGB(CaptionInk(&m, u"Name")) & 0xFFFFFF, ColorToRGB(k.Ink) & 0xFFFFFF);
    }
}

}  // namespace tarvex::test
