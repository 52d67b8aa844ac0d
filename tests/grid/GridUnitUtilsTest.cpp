// The grid unit's small routines: hit areas of cells and of controls over cells, amounts,
// temporary names, regions from bitmaps, rich edit line spacing and tiled pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "grid/GridGraphicUtils.h"
#include "grid/GridUtils.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Messages.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

// A rectangle includes its left and top edges but not its right and bottom ones, so 10..20 grown
// by one pixel covers 9 to 20: 20 hits and 21 misses. A line of no width at 10 is widened twice
// and covers 8 to 11, which is why 7 and 12 miss. The same holds for a line of no height.
TEST(PtInCellRect, GrowsTheRectangleByAPixel) {
    const struct {
        TRect R;
        TPoint P;
        bool In;
    } cases[] = {
        {{10, 10, 20, 20}, {9, 9}, true},    {{10, 10, 20, 20}, {20, 20}, true},
        {{10, 10, 20, 20}, {21, 15}, false}, {{10, 10, 20, 20}, {8, 15}, false},
        // A zero-width line is hit from a pixel left and right of it (two with the growth).
        {{10, 10, 10, 20}, {8, 15}, true},   {{10, 10, 10, 20}, {11, 15}, true},
        {{10, 10, 10, 20}, {12, 15}, false}, {{10, 10, 10, 20}, {7, 15}, false},
        {{10, 10, 20, 10}, {15, 8}, true},   {{10, 10, 20, 10}, {15, 11}, true},
        {{10, 10, 20, 10}, {15, 12}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PtInCellRect(c.R, c.P), c.In) << c.R.Left << "," << c.R.Right << " " << c.P.X << "," << c.P.Y;
}

TEST(AnsiStrToCurrDef, ReadsPlainAmounts) {
    EXPECT_EQ(AnsiStrToCurrDef("12.5", Currency()), StrToCurr(u"12.5"));
    // Currency counts in ten-thousandths, so -0.0001 is the raw value -1, the smallest step below
    // zero.
    EXPECT_EQ(AnsiStrToCurrDef("-0.0001", Currency()), Currency::FromRaw(-1));
    // A grouping comma makes the whole text unreadable, and the default comes back instead of a
    // partly read 1.
    EXPECT_EQ(AnsiStrToCurrDef("1,234.5", Currency::FromRaw(7)), Currency::FromRaw(7));
    EXPECT_EQ(AnsiStrToCurrDef("", Currency::FromRaw(7)), Currency::FromRaw(7));
    // The separator is a global shared with the other tests in this process. It is put back below,
    // because amounts written with a dot would otherwise stop parsing after this test.
    const WideChar saved = DecimalSeparator;
    DecimalSeparator = u',';
    EXPECT_EQ(AnsiStrToCurrDef("2,25", Currency()), Currency::FromRaw(22500));
    DecimalSeparator = saved;
}

TEST(TempNames, FreshNamesInTheTempFolder) {
    const AnsiString a = MakeTempFileName(), b = MakeTempFileName();
    EXPECT_NE(a, b);
    // When the suffix is absent rfind answers npos, which cannot equal size - 4, so this one
    // comparison covers both presence and position.
    EXPECT_EQ(a.rfind(".tmp"), a.size() - 4);
    EXPECT_EQ(a.find(WideToAnsi(GetTempPath())), 0u);
    // The brace stands directly after the folder text, so the name follows whatever GetTempPath
    // returns with nothing in between.
    EXPECT_EQ(a[WideToAnsi(GetTempPath()).size()], '{');
}

TEST(FreeAndNilObject, ClearsBeforeFreeing) {
    struct TProbe {
        TProbe** Watch;
        bool* SawNil;
        // The destructor looks through Watch at the caller's own variable, which is the only
        // moment when the order of clearing and deleting can be observed.
        ~TProbe() { *SawNil = *Watch == nullptr; }
    };
    // Starts false so that a destructor that never runs fails the test as well.
    bool sawNil = false;
    TProbe* p = nullptr;
    // The probe needs the address of p, so p has to exist before the object is made.
    p = new TProbe{&p, &sawNil};
    FreeAndNilObject(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(sawNil);
    FreeAndNilObject(p);   // nil stays nil
    // The smart pointer form must leave its owner empty in the same way.
    std::unique_ptr<int> u = std::make_unique<int>(3);
    FreeAndNilObject(u);
    EXPECT_EQ(u, nullptr);
}

namespace {

// A control that keeps the paragraph format it is sent.
class TParaProbe : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_USER + 71) {
            // The bytes are copied while the message is being handled, since the sender's buffer
            // need not outlive the call. assign replaces the earlier contents, so Received
            // describes the latest message only.
            Received.assign(reinterpret_cast<const uint8_t*>(Message.LParam),
                            reinterpret_cast<const uint8_t*>(Message.LParam) + 188);
            Message.Result = 1;
            return;
        }
        TCustomControl::WndProc(Message);
    }
    std::vector<uint8_t> Received;
};

// Reads a field by byte offset. memcpy is used because the bytes carry no alignment for T. Offset
// plus sizeof(T) must stay within B, which callers establish by checking the size first.
template <class T>
T At(const std::vector<uint8_t>& B, size_t Offset) {
    T v{};
    std::memcpy(&v, B.data() + Offset, sizeof(T));
    return v;
}

class UnitUtilsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        // The form owns the probe, so deleting the form in TearDown frees both and the probe must
        // not be deleted separately.
        Probe = new TParaProbe(Form);
        Probe->SetParent(Form);
        Probe->SetBounds(100, 80, 60, 40);
        Form->Show();
        headless::Pump();
    }
    void TearDown() override {
        delete Form;
        headless::Pump();
    }
    // Takes a point in the probe's client coordinates and converts it, because the hit test works
    // on screen positions. The border is 3 pixels wide for each call made through here.
    Integer Hit(Integer X, Integer Y) {
        const TPoint s = Probe->ClientToScreen(TPoint{X, Y});
        return ControlBorderHitTest(Probe, s.X, s.Y, 3);
    }
    TForm* Form = nullptr;
    TParaProbe* Probe = nullptr;
};

}  // namespace

TEST_F(UnitUtilsWindowTest, RichEditLineSpacing) {
    SetRichEditLineSpacing(Probe->GetHandle(), 300);
    // This must stop the test on failure, since the reads below go as far as byte 170 without
    // checking the size themselves.
    ASSERT_EQ(Probe->Received.size(), 188u);
    EXPECT_EQ(At<uint32_t>(Probe->Received, 0), 188u);       // size
    EXPECT_EQ(At<uint32_t>(Probe->Received, 4), 0x100u);     // line spacing only
    EXPECT_EQ(At<int32_t>(Probe->Received, 164), 300);       // spacing
    EXPECT_EQ(Probe->Received[170], 3);                      // rule: exact spacing in twips
    // Zero has to reset the rule as well as the distance: the previous call left 300 with rule 3,
    // and both must be back at 0.
    SetRichEditLineSpacing(Probe->GetHandle(), 0);
    EXPECT_EQ(At<int32_t>(Probe->Received, 164), 0);
    EXPECT_EQ(Probe->Received[170], 0);                      // single
}

// The probe is 60 by 40 pixels. With a border of 3, x = 3 still counts as left while (4, 4) is
// already inside. A point within the border on both axes, such as (59, 2), gives the corner code
// rather than either side.
TEST_F(UnitUtilsWindowTest, BorderHitTestOfAControlOverACell) {
    const struct {
        Integer X, Y;
        LRESULT Code;
    } cases[] = {
        {0, 20, HTLEFT},       {3, 20, HTLEFT},         {59, 20, HTRIGHT},      {57, 20, HTRIGHT},
        {30, 0, HTTOP},        {0, 0, HTTOPLEFT},       {59, 2, HTTOPRIGHT},    {30, 39, HTBOTTOM},
        {1, 38, HTBOTTOMLEFT}, {58, 39, HTBOTTOMRIGHT}, {30, 20, HTCLIENT},     {4, 4, HTCLIENT},
    };
    for (const auto& c : cases) EXPECT_EQ(Hit(c.X, c.Y), Integer(c.Code)) << c.X << "," << c.Y;
    headless::KeyDown(VK_CONTROL);
    headless::Pump();
    // Holding Ctrl turns the inside into a caption, while the edge checked next keeps its sizing
    // code.
    EXPECT_EQ(Hit(30, 20), Integer(HTCAPTION));
    EXPECT_EQ(Hit(0, 20), Integer(HTLEFT));
    // The key is released again so that later tests don't see Ctrl held down.
    headless::KeyUp(VK_CONTROL);
    headless::Pump();
    EXPECT_EQ(Hit(30, 20), Integer(HTCLIENT));
}

// The region is made of the pixels that differ from the given colour. The pixel at (3, 4) lies in
// the last column and the last row, so its run is ended by the edge of the bitmap and not by a
// white pixel.
TEST(CreateBitmapRegion, RunsOfOtherColoursIncludingTheBottomRow) {
    TBitmap b;
    b.SetSize(4, 5);
    TCanvas* c = b.GetCanvas();
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(TRect{0, 0, 4, 5});
    c->SetPixel(1, 1, clBlack);
    c->SetPixel(1, 2, clRed);
    c->SetPixel(3, 3, clBlack);
    c->SetPixel(3, 4, clBlack);
    c->SetPixel(0, 0, clBlue);
    HRGN rgn = CreateBitmapRegion(&b, clWhite);
    ASSERT_NE(rgn, nullptr);
    // The area catches surplus pixels and the point checks below catch misplaced ones. Neither
    // alone would prove the shape.
    Integer area = 0;
    for (const TRect& r : GetRegionRects(rgn)) area += r.Width() * r.Height();
    EXPECT_EQ(area, 5);
    for (TPoint p : {TPoint{1, 1}, TPoint{1, 2}, TPoint{3, 3}, TPoint{3, 4}, TPoint{0, 0}})
        EXPECT_TRUE(PtInRegion(rgn, p.X, p.Y)) << p.X << "," << p.Y;
    for (TPoint p : {TPoint{1, 3}, TPoint{2, 2}, TPoint{0, 1}}) EXPECT_FALSE(PtInRegion(rgn, p.X, p.Y));
    // The region handle belongs to the caller, who has to delete it.
    DeleteObject(rgn);
}

namespace {

// A 4 x 4 red picture with a blue top-left pixel, drawn on a white canvas with a green brush.
struct TTileScene {
    // The blue pixel marks where a tile begins, which lets a test read the tiling offset from
    // single pixels. The target's brush is white only for the background and then stays green, so
    // brush fill, picture and untouched canvas can be told apart.
    TTileScene() {
        Tile.SetSize(4, 4);
        Tile.GetCanvas()->GetBrush()->SetColor(clRed);
        Tile.GetCanvas()->FillRect(TRect{0, 0, 4, 4});
        Tile.GetCanvas()->SetPixel(0, 0, clBlue);
        Target.SetSize(24, 24);
        Canvas()->GetBrush()->SetColor(clWhite);
        Canvas()->FillRect(TRect{0, 0, 24, 24});
        Canvas()->GetBrush()->SetColor(clLime);
    }
    TCanvas* Canvas() { return Target.GetCanvas(); }
    // The mask drops the top byte, so that only the colour channels are compared with the
    // constants.
    TColor At(Integer X, Integer Y) { return Canvas()->GetPixel(X, Y) & 0xFFFFFF; }
    TBitmap Tile, Target;
};

}  // namespace

TEST(DrawTiledGraphic, TilesRepeatInsideTheDestination) {
    TTileScene s;
    // Source (0, 0) lands on (2, 2), so with tiles of 4 the blue pixels fall on 2, 6 and 10. Pixel
    // (13, 13) is 11 from the start, and 11 mod 4 = 3 is a red one.
    DrawTiledGraphic(true, s.Canvas(), &s.Tile, 4, 4, TRect{0, 0, 12, 12}, TRect{2, 2, 14, 14});
    for (Integer x : {2, 6, 10})
        for (Integer y : {2, 6, 10}) EXPECT_EQ(s.At(x, y), clBlue) << x << "," << y;
    EXPECT_EQ(s.At(3, 2), clRed);
    EXPECT_EQ(s.At(13, 13), clRed);
    EXPECT_EQ(s.At(14, 14), clWhite);   // clipped to Dest
    EXPECT_EQ(s.At(1, 1), clWhite);

    // A source left of and above the origin: the tiles still continue there.
    TTileScene n;
    // Source -2 lies at target 0, so a tile starts at target 2 and the next at 6. Target (0, 0)
    // shows tile pixel (2, 2), which needs a remainder that stays positive for negative offsets.
    DrawTiledGraphic(true, n.Canvas(), &n.Tile, 4, 4, TRect{-2, -2, 6, 6}, TRect{0, 0, 8, 8});
    EXPECT_EQ(n.At(2, 2), clBlue);
    EXPECT_EQ(n.At(0, 0), clRed);
    EXPECT_EQ(n.At(6, 6), clBlue);
}

TEST(DrawTiledGraphic, SinglePictureWithTheBrushAround) {
    TTileScene s;
    // The picture's corner goes to Dest minus Src, here 0 + 3 and 0 + 2, and it covers (3, 2) to
    // (6, 5). Src and Dest differ in size, yet the picture isn't stretched.
    DrawTiledGraphic(false, s.Canvas(), &s.Tile, 4, 4, TRect{-3, -2, 10, 10}, TRect{0, 0, 16, 16});
    EXPECT_EQ(s.At(3, 2), clBlue);      // the picture where Src puts it
    EXPECT_EQ(s.At(6, 5), clRed);
    EXPECT_EQ(s.At(0, 0), clLime);      // the brush outside the picture
    EXPECT_EQ(s.At(7, 2), clLime);
    EXPECT_EQ(s.At(15, 15), clLime);
    EXPECT_EQ(s.At(16, 16), clWhite);

    TTileScene inside;
    // The picture would begin at (4, 4), outside Dest, so its blue corner is cut off and the
    // canvas there stays white.
    DrawTiledGraphic(false, inside.Canvas(), &inside.Tile, 4, 4, TRect{1, 1, 3, 3}, TRect{5, 5, 7, 7});
    EXPECT_EQ(inside.At(5, 5), clRed);  // picture pixel (1, 1)
    EXPECT_EQ(inside.At(4, 4), clWhite);

    TTileScene outside;
    // Src starts at 20, beyond the 4 x 4 picture, so nothing of it shows and the brush fills all
    // of Dest.
    DrawTiledGraphic(false, outside.Canvas(), &outside.Tile, 4, 4, TRect{20, 20, 30, 30}, TRect{2, 2, 6, 6});
    EXPECT_EQ(outside.At(2, 2), clLime);
    EXPECT_EQ(outside.At(6, 6), clWhite);
}
