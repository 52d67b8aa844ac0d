// What the inspector draws, probed pixel by pixel: the background, the splitter lines, the
// row separator, the selected row's frame, colour swatches, the plus and minus boxes of
// composite rows, bold values exactly where they differ from their default.
#include <gtest/gtest.h>

#include <filesystem>

#include "PropertyGridFixture.h"
#include "platform/rtl/Resources.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/user/User.h"

using namespace tarvex;
using tarvex::testing::InspectorTest;

namespace {

// Adds pixel probes to the shared fixture. A probe first pumps messages so that pending painting
// is done, then reads the window's pixels, and colours are compared with their top byte masked
// off. Tests usually make some other row current before probing, because the selected row has its
// own frame and the in-place edit covers its value. Checks that depend on bitmaps in the module
// run only where those are present.
class InspectorPaintTest : public InspectorTest {
protected:
    TColor Pixel(int X, int Y) {
        headless::Pump();
        return TColor(GetWindowPixel(Insp->GetHandle(), TPoint{X, Y}) & 0xFFFFFF);
    }
    // Masked just as Pixel is, so that the two compare equal by their colour bytes alone.
    static TColor Sys(int Index) { return TColor(GetSysColor(Index) & 0xFFFFFF); }
    // Tells whether the module carries the named bitmap; the data and size found are not used.
    static bool HasBitmap(std::u16string_view Name) {
        const uint8_t* d = nullptr;
        size_t n = 0;
        return FindResourceData(RT_BITMAP_NAME, Name, d, n);
    }
    int RowY(int I) const { return Insp->GetTopOff() + I * 16; }
    // Pixels of the value column of row I that are not the background.
    int Ink(int I) {
        headless::Pump();
        int n = 0;
        for (int y = RowY(I) + 1; y < RowY(I) + 14; ++y)
            for (int x = Insp->GetSplitterPos() + 2; x < Insp->GetClientWidth(); ++x)
                if (TColor(GetWindowPixel(Insp->GetHandle(), TPoint{x, y}) & 0xFFFFFF) != Sys(COLOR_BTNFACE)) ++n;
        return n;
    }
};

TEST_F(InspectorPaintTest, AnEmptyInspectorIsBackgroundThroughout) {
    EXPECT_EQ(Pixel(1, 1), Sys(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(Insp->GetClientWidth() - 1, Insp->GetClientHeight() - 1), Sys(COLOR_BTNFACE));
}

TEST_F(InspectorPaintTest, RowsShowTheSplitterTheSeparatorAndTheSelectedFrame) {
    AddRows(6);
    Insp->SetItemIndex(2);
    const int s = Insp->GetSplitterPos();
    // The splitter is two pixels wide: a shadow column just left of its position and a highlight
    // column on it.
    EXPECT_EQ(Pixel(s - 1, RowY(0) + 5), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(s, RowY(0) + 5), Sys(COLOR_BTNHIGHLIGHT));
    // The selected row: a shadow line and a black line above it, black down its left edge.
    EXPECT_EQ(Pixel(5, RowY(2) - 2), Sys(COLOR_BTNSHADOW));
    // The upper edge of the frame is drawn in the last two lines of the row above: row 2 starts at
    // y = 32, so these are y = 30 and 31.
    EXPECT_EQ(Pixel(5, RowY(2) - 1), TColor(0));
    EXPECT_EQ(Pixel(0, RowY(2) + 8), TColor(0));
    EXPECT_EQ(Pixel(5, RowY(2) + 15), Sys(COLOR_BTNHIGHLIGHT));
    // Row 4 is away from the frame of row 2, so its last line shows the plain separator, whose
    // pixels alternate between two greys.
    if (HasBitmap(u"Line")) {
        EXPECT_EQ(Pixel(0, RowY(4) + 15), TColor(0x808080));
        EXPECT_EQ(Pixel(1, RowY(4) + 15), TColor(0xC0C0C0));
    }
}

TEST_F(InspectorPaintTest, AColourRowDrawsItsSwatch) {
    Add(u"A", Variant(1), TDataTypes{dtInteger}, Variant(1));
    Add(u"BackColor", Variant(int(clRed)), TDataTypes{dtColor}, Variant(int(clRed)));
    // Keeps the edit on the other row, or it would cover the swatch.
    Insp->SetItemIndex(0);
    const int s = Insp->GetSplitterPos();
    EXPECT_EQ(Pixel(s + 2, RowY(1) + 1), TColor(0));        // the frame
    EXPECT_EQ(Pixel(s + 6, RowY(1) + 7), TColor(0x0000FF));   // the fill
    EXPECT_EQ(Pixel(s + 13, RowY(1) + 13), TColor(0));
    EXPECT_NE(Pixel(s + 14, RowY(1) + 7), TColor(0x0000FF));  // the text starts right of it
}

TEST_F(InspectorPaintTest, ValuesAreBoldExactlyWhereTheyDifferFromTheirDefault) {
    Add(u"Plain", Variant(123456), TDataTypes{dtInteger}, Variant(123456));
    Add(u"Changed", Variant(123456), TDataTypes{dtInteger}, Variant(0));
    Add(u"Frame", Variant(u"(Frame)"), TDataTypes{dtSets}, Variant(), ssClose);
    Add(u"Frame2", Variant(u"(Frame)"), TDataTypes{dtSets}, Variant(u"x"), ssClose);
    Add(u"Other", Variant(1), TDataTypes{dtInteger}, Variant(1));
    // The last row is made current so that the edit lies over none of the four rows being
    // measured.
    Insp->SetItemIndex(4);
    const int plain = Ink(0), changed = Ink(1);
    EXPECT_GT(plain, 0);
    // Both rows show the same digits, so a larger pixel count can only come from heavier strokes.
    EXPECT_GT(changed, plain);
    // The value of Frame2 differs from its default "x" and that of Frame has no default, yet both
    // must paint alike.
    EXPECT_EQ(Ink(2), Ink(3));   // composites are never bold
}

TEST_F(InspectorPaintTest, CompositeRowsShowPlusWhenClosedAndMinusWhenOpen) {
    if (!HasBitmap(u"Expand") || !HasBitmap(u"Close")) GTEST_SKIP() << "the box bitmaps are not in the module yet";
    Add(u"Frame", Variant(u"(Frame)"), TDataTypes{dtSets}, Variant(), ssClose);
    Add(u"Line", Variant(u"(Line)"), TDataTypes{dtSets}, Variant(), ssOpen);
    Add(u"Other", Variant(1), TDataTypes{dtInteger}, Variant(1));
    Insp->SetItemIndex(2);
    // The box is 11 pixels high and centred in the row with whole-number division: 0 + 1 + 5 / 2 =
    // 3 for row 0, and 16 + 3 = 19 for row 1.
    const int top0 = RowY(0) + 1 + (16 - 11) / 2, top1 = RowY(1) + 1 + (16 - 11) / 2;
    EXPECT_EQ(Pixel(3, top0), TColor(0));               // the frame
    EXPECT_EQ(Pixel(3 + 4, top0 + 4), TColor(0));       // the bar
    EXPECT_EQ(Pixel(3 + 4, top0 + 2), TColor(0));       // plus: the upright bar
    // The same spot in the box as the line before, but in the open row: only the upright bar tells
    // plus from minus.
    EXPECT_EQ(Pixel(3 + 4, top1 + 2), TColor(0xFFFFFF));  // minus: none
    EXPECT_EQ(Pixel(3 + 2, top1 + 4), TColor(0));
}

TEST_F(InspectorPaintTest, FiveThousandRowsScrollToTheirEnd) {
    AddRows(5000);
    Insp->SetItemIndex(0);
    SendMessage(Insp->GetHandle(), WM_VSCROLL, SB_BOTTOM, 0);
    const int s = Insp->GetSplitterPos();
    const int ch = Insp->GetClientHeight();
    // Eight pixels above the bottom edge is the middle of the last row, so the splitter must be
    // painted that far down.
    EXPECT_EQ(Pixel(s - 1, ch - 8), Sys(COLOR_BTNSHADOW));
    // The last row ends exactly at the bottom edge, with no gap and no part cut off.
    EXPECT_EQ(RowY(4999) + 16, ch);
    // The edit belongs to row 0, which is now scrolled far out of sight. It may have no window, be
    // hidden or sit above the top edge, but it must not float over other rows.
    EXPECT_FALSE(Insp->GetEdit()->HandleAllocated() && IsWindowVisible(Insp->GetEdit()->GetHandle()) &&
                 Insp->GetEdit()->GetTop() >= 0);
}

TEST_F(InspectorPaintTest, APersonSeesRowsAndValues) {
    Insp->BeginUpdate();
    Add(u"AutoHeight", Variant(false), TDataTypes{dtBoolean}, Variant(false));
    Add(u"BackColor", Variant(0xC08080), TDataTypes{dtColor}, Variant(int(clWhite)));
    Add(u"Frame", Variant(u"(Frame)"), TDataTypes{dtSets}, Variant(), ssOpen);
    // The four blanks in the name indent the row under its composite.
    Add(u"    BottomFrame", Variant(true), TDataTypes{dtBoolean}, Variant(false));
    Add(u"    LeftFrame", Variant(false), TDataTypes{dtBoolean}, Variant(false));
    Add(u"Line", Variant(u"(Line)"), TDataTypes{dtSets}, Variant(), ssClose);
    Add(u"Text", Variant(u"发票"), TDataTypes{dtString}, Variant(u""));
    Insp->EndUpdate();
    Insp->SetItemIndex(1);
    headless::Pump();
    const auto dir = std::filesystem::temp_directory_path() / "tarvex-designer";
    std::filesystem::create_directories(dir);
    // Only saving the picture is checked here; how it looks is left to whoever opens the file in
    // the temporary directory.
    EXPECT_TRUE(headless::SaveScreenshot(Form->GetHandle(), (dir / "inspector.png").string()));
}

}  // namespace
