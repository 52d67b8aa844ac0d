// Formatted paragraphs: lines, positions and what gets drawn where the layout says.
#include <gtest/gtest.h>

#include <functional>

#include "GdiTestUtil.h"
#include "platform/gdi/TextLayout.h"
#include "platform/rtl/Strings.h"

namespace tarvex {
namespace {

using test::TCanvasDC;

// Sizes are in twips, 1440 to the inch: 180 is 9 pt, or 12 pixels at 96 dpi. A run left at
// CLR_INVALID is expected to come out dark when DrawTextLayout is given black.
TTextStyle Style(int Size = 180, COLORREF Color = CLR_INVALID) {
    TTextStyle s;
    s.Face = u"Arial";
    s.SizeTwips = Size;
    s.Color = Color;
    return s;
}

// A run carries only its first character and lasts until the next run starts. With no runs given,
// one default run from 0 covers the whole text.
TTextParagraphRef Para(std::u16string Text, std::vector<TTextRun> Runs = {}) {
    auto p = std::make_shared<TTextParagraph>();
    p->Text = std::move(Text);
    p->Runs = Runs.empty() ? std::vector<TTextRun>{TTextRun{0, Style()}} : std::move(Runs);
    return p;
}

// Counts by thresholds because antialiased glyph edges blend with the background and seldom have
// the exact text colour. White fails on green and blue. Right and Bottom are exclusive.
int Reddish(const TCanvasDC& C, RECT R) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) {
            COLORREF c = C.At(x, y);
            n += GetRValue(c) > 150 && GetGValue(c) < 110 && GetBValue(c) < 110;
        }
    return n;
}

// All three channels must be low, so neither pure red nor white counts as dark.
int Dark(const TCanvasDC& C, RECT R) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) {
            COLORREF c = C.At(x, y);
            n += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
        }
    return n;
}

TEST(TextLayout, ARedRunDrawsRedWhereTheLayoutPutsIt) {
    TCanvasDC c(300, 60);
    // "black " is six characters, so RED is characters 6 to 8 and the third run starts at 9.
    auto p = Para(u"black RED black", {TTextRun{0, Style()}, TTextRun{6, Style(180, RGB(255, 0, 0))}, TTextRun{9, Style()}});
    TParagraphLayout l(c.DC, 300, true);
    // The arguments are the first paragraph, how many to take out, and what goes in: (0, 0) fills
    // an empty layout, while (0, 1) in later tests swaps the first paragraph.
    l.Replace(0, 0, {p});
    DrawTextLayout(c.DC, l, 0, 0, 0, 0, RGB(0, 0, 0));
    int h = 0;
    // The position of character 9 is also the right edge of RED, so a and b bracket the red run.
    TPoint a = l.CharPos(0, 6, &h), b = l.CharPos(0, 9);
    EXPECT_GT(b.X, a.X);
    EXPECT_GT(Reddish(c, RECT{a.X, 0, b.X, h}), 10);
    // One pixel is left out on each side of the run, since an antialiased edge may spill over it.
    EXPECT_EQ(Reddish(c, RECT{0, 0, a.X - 1, 60}), 0);
    EXPECT_EQ(Reddish(c, RECT{b.X + 1, 0, 300, 60}), 0);
    EXPECT_GT(Dark(c, RECT{0, 0, a.X, h}), 10);
}

TEST(TextLayout, BackColourFillsTheRunsBox) {
    TCanvasDC c(300, 60);
    TTextStyle hi = Style();
    hi.BackColor = RGB(255, 255, 0);
    auto p = Para(u"plain marked plain", {TTextRun{0, Style()}, TTextRun{6, hi}, TTextRun{12, Style()}});
    TParagraphLayout l(c.DC, 300, true);
    l.Replace(0, 0, {p});
    DrawTextLayout(c.DC, l, 0, 0, 0, 0, RGB(0, 0, 0));
    int h = 0;
    TPoint a = l.CharPos(0, 7, &h);
    // Character 7 is the "a" of "marked", a low letter, so row 1 lies above its ink and shows the
    // fill itself.
    EXPECT_EQ(c.At(a.X + 1, 1), RGB(255, 255, 0));
    TPoint z = l.CharPos(0, 1);
    EXPECT_NE(c.At(z.X, 1), RGB(255, 255, 0));
}

TEST(TextLayout, TheBulletSitsInTheIndentBeforeTheText) {
    TCanvasDC c(300, 60);
    // Copied so that the test can set paragraph fields before handing it to the layout.
    auto p = std::make_shared<TTextParagraph>(*Para(u"item"));
    p->StartIndent = 0;
    p->Offset = 720;   // half an inch: 48 pixels
    p->Label = u"\u2022";
    p->LabelStyle = Style(240);
    TParagraphLayout l(c.DC, 300, true);
    l.Replace(0, 0, {p});
    DrawTextLayout(c.DC, l, 0, 0, 0, 0, RGB(0, 0, 0));
    // The label starts at StartIndent, 0, and the text at StartIndent + Offset, 48 pixels.
    EXPECT_EQ(l.CharPos(0, 0).X, 48);
    int h = 0;
    l.CharPos(0, 0, &h);
    EXPECT_GT(Dark(c, RECT{0, 0, 20, h}), 4);
    // Stops two pixels short of the text at 48, so the edge of its first letter is not counted.
    EXPECT_EQ(Dark(c, RECT{20, 0, 46, h}), 0);
}

TEST(TextLayout, IndentsAlignmentAndWrapping) {
    TCanvasDC c(200, 200);
    auto p = std::make_shared<TTextParagraph>(*Para(u"word word word word word word word word"));
    p->StartIndent = 300;    // 20 px
    p->Offset = -150;        // others 10 px
    p->RightIndent = 150;    // 10 px
    TParagraphLayout l(c.DC, 200, true);
    l.Replace(0, 0, {p});
    ASSERT_GT(l.LineCount(0), 1);
    EXPECT_EQ(l.GetLine(0, 0).Left, 20);
    // Offset is added to StartIndent for lines after the first: 20 - 10 = 10.
    EXPECT_EQ(l.GetLine(0, 1).Left, 10);
    // The right indent puts the limit at 200 - 10 = 190; the check allows five pixels more.
    for (int i = 0; i < l.LineCount(0); ++i) EXPECT_LE(l.GetLine(0, i).Left + l.GetLine(0, i).Width, 195);
    auto r = std::make_shared<TTextParagraph>(*Para(u"right"));
    r->Alignment = txRight;
    l.Replace(0, 1, {r});
    TTextLine line = l.GetLine(0, 0);
    EXPECT_NEAR(line.Left + line.Width, 200, 1);
    // Without wrapping the same paragraph stays on one line.
    TParagraphLayout nw(c.DC, 100, false);
    // The width of 100 is half the one that wrapped this text, so only the wrapping flag can keep
    // it on one line.
    nw.Replace(0, 0, {p});
    EXPECT_EQ(nw.LineCount(0), 1);
}

TEST(TextLayout, SpacingRulesSetLineHeights) {
    TCanvasDC c(300, 300);
    auto base = Para(u"one line");
    TParagraphLayout l(c.DC, 300, true);
    l.Replace(0, 0, {base});
    // Measured, not written as a number, because it depends on the font; the proportional rules
    // below are checked against it.
    int single = l.GetLine(0, 0).Height;
    // Each call swaps paragraph 0 in the shared layout, so the calls do not build on one another.
    auto with = [&](uint8_t Rule, int Spacing) {
        auto p = std::make_shared<TTextParagraph>(*base);
        p->LineSpacingRule = Rule;
        p->LineSpacing = Spacing;
        l.Replace(0, 1, {p});
        return l.GetLine(0, 0).Height;
    };
    // Rules 1 and 2 fix the factor themselves, one and a half and two lines, so the spacing passed
    // is 0.
    EXPECT_NEAR(with(1, 0), single * 3 / 2, 1);
    EXPECT_NEAR(with(2, 0), single * 2, 1);
    EXPECT_EQ(with(3, 15), single);          // at least one pixel: the line's own height
    EXPECT_EQ(with(3, 1500), 100);           // at least 100 pixels
    EXPECT_EQ(with(4, 150), 10);             // exactly 10 pixels
    // Rule 5 counts in twentieths of a line: 60 / 20 = 3.
    EXPECT_NEAR(with(5, 60), single * 3, 1);  // three lines
    auto p = std::make_shared<TTextParagraph>(*base);
    p->SpaceBefore = 300;
    p->SpaceAfter = 150;
    l.Replace(0, 1, {p, base});
    EXPECT_EQ(l.GetLine(0, 0).Top, 20);
    // At 15 twips to the pixel, 300 before gives 20 and 150 after gives 10; the second paragraph
    // starts below both.
    EXPECT_EQ(l.ParagraphTop(1), 20 + single + 10);
}

TEST(TextLayout, HiddenTextTakesNoRoomAndTabsStop) {
    TCanvasDC c(300, 60);
    TTextStyle hidden = Style();
    hidden.Hidden = true;
    auto p = Para(u"abHIDDENcd", {TTextRun{0, Style()}, TTextRun{2, hidden}, TTextRun{8, Style()}});
    TParagraphLayout l(c.DC, 300, true);
    l.Replace(0, 0, {p});
    // HIDDEN is characters 2 to 7, so its start and the "c" at 8 must share one place.
    EXPECT_EQ(l.CharPos(0, 2).X, l.CharPos(0, 8).X);
    auto t = std::make_shared<TTextParagraph>(*Para(u"a\tb"));
    t->Tabs = {1440};   // one inch: 96 pixels
    l.Replace(0, 1, {t});
    EXPECT_EQ(l.CharPos(0, 2).X, 96);
}

TEST(TextLayout, PositionsAndHitsAgree) {
    TCanvasDC c(300, 100);
    auto p = Para(W("中文 and Latin text that wraps over the lines"));
    TParagraphLayout l(c.DC, 120, true);
    l.Replace(0, 0, {p});
    // Runs up to and including the text's length, to cover the caret place after the last
    // character.
    for (int i = 0; i <= int(p->Text.size()); ++i) {
        int h = 0;
        TPoint at = l.CharPos(0, i, &h);
        // Aims at the middle of the line's height, so that rounding at its top edge cannot pick
        // the line above.
        int back = l.HitTest(0, at.X, at.Y + h / 2);
        // Several characters can share one x, so another index there is accepted too; character 0
        // must come back exactly.
        EXPECT_TRUE(back == i || (i > 0 && l.CharPos(0, back).X == at.X)) << i << " " << back;
    }
}

// Widths, indents, tab stops and objects past what the layout engine's units hold (a block
// played from a file at a large scale) are laid out at the largest it holds, not wrapped round.
TEST(TextLayout, LengthsPastTheEnginesRangeAreHeldAtItsEdge) {
    struct TCase {
        const char* Name;
        int Dpi, Width;
        std::function<void(TTextParagraph&)> Set;
    };
    const std::vector<TCase> cases = {
        {"line width", 96, 1 << 26, [](TTextParagraph&) {}},
        {"indents", 100000, 1 << 20, [](TTextParagraph& P) {
             // At 100000 dpi, 1 << 20 twips come to about 72.8 million pixels, and the product
             // 1048576 x 100000 on the way already exceeds 32 bits. The negative offset brings
             // later lines back to 0.
             P.StartIndent = 1 << 20;
             P.Offset = -(1 << 20);
             P.RightIndent = -(1 << 20);
         }},
        {"tab stops", 100000, 1 << 20, [](TTextParagraph& P) { P.Tabs = {1000, 1 << 20}; }},
        {"object", 100000, 1 << 20, [](TTextParagraph& P) {
             P.Text = u"a\uFFFCb";
             // The object's first field, 1, matches the index of the U+FFFC that holds its place
             // in the text.
             P.Objects = {TTextObject{1, 1 << 20, 1 << 20, nullptr}};
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The text has a tab so that the tab stop case has something to move.
        auto p = std::make_shared<TTextParagraph>(*Para(u"a\tb c"));
        c.Set(*p);
        // This constructor takes a resolution and device kind in place of a DC, which lets the
        // cases use 100000 dpi.
        TParagraphLayout l(c.Dpi, dkDisplay, c.Width, true);
        l.Replace(0, 0, {p});
        EXPECT_GE(l.LineCount(0), 1);
        EXPECT_EQ(l.LineOfChar(0, 0), 0);
        EXPECT_GE(l.GetLine(0, 0).Left, 0);
        // No position is checked; the call only has to return.
        l.CharPos(0, 2);
        // Points far past either end must still give a character index, never a negative one.
        EXPECT_GE(l.HitTest(0, 1 << 30, 0), 0);
        EXPECT_GE(l.HitTest(0, -(1 << 30), 0), 0);
    }
}

TEST(TextLayout, APrinterResolutionLaysOutTheSameLinesLarger) {
    auto p = Para(u"the same words on a page and on the screen");
    // 1250 = 200 x 600 / 96, the same physical width on both devices, so the lines should break
    // alike.
    TParagraphLayout screen(96, dkDisplay, 200, true), page(600, dkPrinter, 1250, true);
    screen.Replace(0, 0, {p});
    page.Replace(0, 0, {p});
    EXPECT_EQ(screen.LineCount(0), page.LineCount(0));
    // The height is scaled by 600 / 96 = 6.25, with 15 percent of slack because font metrics need
    // not scale exactly.
    EXPECT_NEAR(page.GetHeight(), screen.GetHeight() * 600.0 / 96, screen.GetHeight() * 600.0 / 96 * 0.15);
}

}  // namespace
}  // namespace tarvex
