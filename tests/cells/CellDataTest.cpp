// The override record: 66 attributes marked by number, and the frame and line lookups
// that honour it.
#include "grid/GridFixture.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// One setter per attribute number, each writing a value equal to its default.
using TWrite = void (*)(TCellData&);
// The position in this table is the attribute number, so the order must match the numbering in
// TCellData: SetHorAlignment is 0 and SetDropDownCount is 65. Each entry writes back the value it
// has just read, which proves that the call itself sets the mark, not a change of value. If
// CellDataAttrCount grows without a new entry here, the last slots are null pointers and the loop
// that calls them crashes.
const TWrite Writers[CellDataAttrCount] = {
    [](TCellData& d) { d.SetHorAlignment(d.GetHorAlignment()); },
    [](TCellData& d) { d.SetVerAlignment(d.GetVerAlignment()); },
    [](TCellData& d) { d.SetBackColor(d.GetBackColor()); },
    [](TCellData& d) { d.SetFontSize(d.GetFontSize()); },
    [](TCellData& d) { d.SetFontBold(d.GetFontBold()); },
    [](TCellData& d) { d.SetFontItalic(d.GetFontItalic()); },
    [](TCellData& d) { d.SetFontStrikethrough(d.GetFontStrikethrough()); },
    [](TCellData& d) { d.SetFontUnderline(d.GetFontUnderline()); },
    [](TCellData& d) { d.SetFontCharset(d.GetFontCharset()); },
    [](TCellData& d) { d.SetFontName(d.GetFontName()); },
    [](TCellData& d) { d.SetWordWrap(d.GetWordWrap()); },
    [](TCellData& d) { d.SetBiasColor(d.GetBiasColor()); },
    [](TCellData& d) { d.SetTopLine(d.GetTopLine()); },
    [](TCellData& d) { d.SetLeftLine(d.GetLeftLine()); },
    [](TCellData& d) { d.SetRightLine(d.GetRightLine()); },
    [](TCellData& d) { d.SetBottomLine(d.GetBottomLine()); },
    [](TCellData& d) { d.SetDigits(d.GetDigits()); },
    [](TCellData& d) { d.SetThousandSeparators(d.GetThousandSeparators()); },
    [](TCellData& d) { d.SetLeftFrame(d.GetLeftFrame()); },
    [](TCellData& d) { d.SetTopFrame(d.GetTopFrame()); },
    [](TCellData& d) { d.SetRightFrame(d.GetRightFrame()); },
    [](TCellData& d) { d.SetBottomFrame(d.GetBottomFrame()); },
    [](TCellData& d) { d.SetTileGraphic(d.GetTileGraphic()); },
    [](TCellData& d) { d.SetStretch(d.GetStretch()); },
    [](TCellData& d) { d.SetStretchFine(d.GetStretchFine()); },
    [](TCellData& d) { d.SetVerticalText(d.GetVerticalText()); },
    [](TCellData& d) { d.SetLeftFrameWidth(d.GetLeftFrameWidth()); },
    [](TCellData& d) { d.SetTopFrameWidth(d.GetTopFrameWidth()); },
    [](TCellData& d) { d.SetRightFrameWidth(d.GetRightFrameWidth()); },
    [](TCellData& d) { d.SetBottomFrameWidth(d.GetBottomFrameWidth()); },
    [](TCellData& d) { d.SetLeftFrameColor(d.GetLeftFrameColor()); },
    [](TCellData& d) { d.SetTopFrameColor(d.GetTopFrameColor()); },
    [](TCellData& d) { d.SetRightFrameColor(d.GetRightFrameColor()); },
    [](TCellData& d) { d.SetBottomFrameColor(d.GetBottomFrameColor()); },
    [](TCellData& d) { d.SetLeftFrameStyle(d.GetLeftFrameStyle()); },
    [](TCellData& d) { d.SetTopFrameStyle(d.GetTopFrameStyle()); },
    [](TCellData& d) { d.SetRightFrameStyle(d.GetRightFrameStyle()); },
    [](TCellData& d) { d.SetBottomFrameStyle(d.GetBottomFrameStyle()); },
    [](TCellData& d) { d.SetBiasDirection(d.GetBiasDirection()); },
    [](TCellData& d) { d.SetBiasWidth(d.GetBiasWidth()); },
    [](TCellData& d) { d.SetBiasStyle(d.GetBiasStyle()); },
    [](TCellData& d) { d.SetTransparentColor(d.GetTransparentColor()); },
    [](TCellData& d) { d.SetTransparent(d.GetTransparent()); },
    [](TCellData& d) { d.SetTextLMargin(d.GetTextLMargin()); },
    [](TCellData& d) { d.SetTextTMargin(d.GetTextTMargin()); },
    [](TCellData& d) { d.SetTextRMargin(d.GetTextRMargin()); },
    [](TCellData& d) { d.SetTextBMargin(d.GetTextBMargin()); },
    [](TCellData& d) { d.SetGraphicHorAlign(d.GetGraphicHorAlign()); },
    [](TCellData& d) { d.SetGraphicVerAlign(d.GetGraphicVerAlign()); },
    [](TCellData& d) { d.SetGraphicLMargin(d.GetGraphicLMargin()); },
    [](TCellData& d) { d.SetGraphicTMargin(d.GetGraphicTMargin()); },
    [](TCellData& d) { d.SetGraphicRMargin(d.GetGraphicRMargin()); },
    [](TCellData& d) { d.SetGraphicBMargin(d.GetGraphicBMargin()); },
    [](TCellData& d) { d.SetCtl3D(d.GetCtl3D()); },
    [](TCellData& d) { d.SetCursor(d.GetCursor()); },
    [](TCellData& d) { d.SetHint(d.GetHint()); },
    [](TCellData& d) { d.SetBrushStyle(d.GetBrushStyle()); },
    [](TCellData& d) { d.SetTrimZero(d.GetTrimZero()); },
    [](TCellData& d) { d.SetFontColor(d.GetFontColor()); },
    [](TCellData& d) { d.SetFontAngle(d.GetFontAngle()); },
    [](TCellData& d) { d.SetShrinkToFit(d.GetShrinkToFit()); },
    [](TCellData& d) { d.SetPrintable(d.GetPrintable()); },
    [](TCellData& d) { d.SetPrintCurrencyLine(d.GetPrintCurrencyLine()); },
    [](TCellData& d) { d.SetVerticalTextSpace(d.GetVerticalTextSpace()); },
    [](TCellData& d) { d.SetShowCurrencyLine(d.GetShowCurrencyLine()); },
    [](TCellData& d) { d.SetDropDownCount(d.GetDropDownCount()); },
};

// Writes each adapter call into a log under the adapter's name, so a test can check the order of
// calls across several adapters.
class TLogAdapter : public ICellDataAdapter {
public:
    TLogAdapter(std::vector<std::string>& Log, std::string Name) : FLog(Log), FName(std::move(Name)) {}
    void Attach(TCellData*) override { FLog.push_back(FName + " attach"); }
    void Detach() override { FLog.push_back(FName + " detach"); }

private:
    // A reference, so that all adapters of a test append to one list. The list must outlive them;
    // the test declares it before the record that holds them, and it is therefore destroyed after
    // it.
    std::vector<std::string>& FLog;
    std::string FName;
};

}  // namespace

// Runs every setter against every mark, 66 times 66 checks, so a setter that marks a second number
// or the wrong one is caught. A failure prints the setter's number first, then the mark's.
TEST(CellData, EachSetterMarksItsOwnNumberOnly) {
    TCellData d;
    for (int n = 0; n < CellDataAttrCount; ++n) {
        // Clears the mark left by the previous setter; without it the marks would add up from
        // round to round.
        d.Init();
        Writers[n](d);
        for (int m = 0; m < CellDataAttrCount; ++m) EXPECT_EQ(d.TestSet(static_cast<Byte>(m)), m == n) << n << " " << m;
    }
}

TEST(CellData, DefaultsAndInit) {
    TCellData d;
    // A fresh record answers defaults from its getters although nothing is marked, so a value
    // alone does not tell whether it was assigned.
    for (int m = 0; m < CellDataAttrCount; ++m) EXPECT_FALSE(d.TestSet(static_cast<Byte>(m)));
    EXPECT_EQ(d.GetVerAlignment(), vtaCenter);
    EXPECT_EQ(d.GetBackColor(), 0xFFFFFF);
    EXPECT_EQ(d.GetFontSize(), 8);
    EXPECT_EQ(d.GetFontCharset(), 1);
    EXPECT_EQ(d.GetFontName(), "MS Sans Serif");
    EXPECT_TRUE(d.GetTopLine());
    EXPECT_EQ(d.GetDigits(), 2);
    EXPECT_EQ(d.GetTextLMargin(), 3);
    EXPECT_EQ(d.GetTextRMargin(), 4);
    EXPECT_EQ(d.GetGraphicHorAlign(), taCenter);
    EXPECT_EQ(d.GetGraphicLMargin(), 4);
    EXPECT_EQ(d.GetGraphicTMargin(), 2);
    // These three have the highest numbers, 63 to 65. Numbers 64 and 65 no longer fit in a single
    // 64-bit set, so they check that marks past that limit are both set and cleared.
    d.SetShowCurrencyLine(true);
    d.SetDropDownCount(9);
    d.SetVerticalTextSpace(4);
    EXPECT_TRUE(d.TestSet(64));
    EXPECT_TRUE(d.TestSet(65));
    EXPECT_TRUE(d.TestSet(63));
    // Init takes back the marks only. DropDownCount still answers 9 afterwards, so a reader has to
    // ask TestSet before it trusts a value in a reused record.
    d.Init();
    EXPECT_FALSE(d.TestSet(64));
    EXPECT_EQ(d.GetDropDownCount(), 9);   // the values stay
}

// The old adapter is detached before the new one is attached, and setting null detaches the last
// without attaching anything.
TEST(CellData, AdapterProtocol) {
    std::vector<std::string> log;
    TCellData d;
    d.SetCellDataAdapter(std::make_shared<TLogAdapter>(log, "a"));
    d.SetCellDataAdapter(std::make_shared<TLogAdapter>(log, "b"));
    d.SetCellDataAdapter(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a attach", "a detach", "b attach", "b detach"}));
}

// --- Frame and line lookups -------------------------------------------------------------------------

TEST_F(GridTest, LookupsAnswerTheCellWithoutAnEvent) {
    // The side is shared, so one call switches off both the left line of (1, 1) and the right line
    // of (1, 0).
    Cell(1, 1)->SetLeftLine(false);
    EXPECT_FALSE(Grid->CellLeftLine(1, 1, nullptr));
    EXPECT_FALSE(Grid->CellRightLine(1, 0, nullptr));
    // Nothing was set at (3, 3), so the defaults answer: line on, frame off, width 1.
    EXPECT_TRUE(Grid->CellTopLine(3, 3, nullptr));
    EXPECT_FALSE(Grid->CellTopFrame(3, 3, nullptr));
    EXPECT_EQ(Grid->CellTopFrameWidth(3, 3, nullptr), 1);
}

// What counts is the mark, not whether the value differs. The cell says false, the handler assigns
// true, which is also the default, and true must win.
TEST_F(GridTest, OverrideWinsEvenWithTheDefaultValue) {
    // This also switches off the bottom line of (0, 1), the shared side that is looked up further
    // down at a slot where the handler assigns nothing.
    Cell(1, 1)->SetTopLine(false);
    int calls = 0;
    // The handler marks one attribute at each of two cells and counts its calls, so the test can
    // tell how many events a lookup raises.
    Grid->OnGetCellData = [&](TObject*, Integer R, Integer C, TCellData* D) {
        ++calls;
        if (R == 1 && C == 1) D->SetTopLine(true);
        if (R == 2 && C == 2) D->SetLeftLine(false);
    };
    EXPECT_TRUE(Grid->CellTopLine(1, 1, nullptr));
    // The top line of (1, 1) was answered with exactly one event.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Grid->CellLeftLine(2, 2, nullptr));
    // A handler that assigns nothing leaves the cell's value.
    EXPECT_FALSE(Grid->CellBottomLine(0, 1, nullptr));
    // A record passed in is used as it is, without a new event.
    TCellData own;
    own.Init();
    own.SetBottomFrame(true);
    // Counting starts again, so that the zero below covers only the lookup with the caller's own
    // record.
    calls = 0;
    EXPECT_TRUE(Grid->CellBottomFrame(3, 3, &own));
    EXPECT_EQ(calls, 0);
}

TEST_F(GridTest, LinesInsideAMergedAreaAreOff) {
    TCellInfo* m = Cell(0, 0);
    // The area is rows 0 to 1 of column 0. The border between the two rows lies inside it and is
    // off from both sides, while the bottom of (1, 0) is the outer edge and stays on.
    m->SetRows(2);
    EXPECT_FALSE(Grid->CellBottomLine(0, 0, nullptr));
    EXPECT_FALSE(Grid->CellTopLine(1, 0, nullptr));
    EXPECT_TRUE(Grid->CellBottomLine(1, 0, nullptr));
    // The merge rule stands above the event: even a handler that marks every bottom line as on
    // cannot bring back a line inside the area.
    Grid->OnGetCellData = [](TObject*, Integer, Integer, TCellData* D) { D->SetBottomLine(true); };
    EXPECT_FALSE(Grid->CellBottomLine(0, 0, nullptr));
}

// Four plain lines of width 1 meet here, and the offsets still differ by end: 0 at the right, 1 at
// the left, -1 at the bottom. These are the figures to compare with the thick frame in the next
// test.
TEST_F(GridTest, JunctionOffsetsOfPlainLines) {
    EXPECT_EQ(Grid->BottomLine_RightOff(1, 1, nullptr), 0);
    EXPECT_EQ(Grid->BottomLine_LeftOff(1, 1, nullptr), 1);
    EXPECT_EQ(Grid->RightLine_BottomOff(1, 1, nullptr), -1);
    EXPECT_EQ(Grid->BottomLine_RightOff(1, 3, nullptr), 0);   // last column: right arm absent
}

TEST_F(GridTest, JunctionOffsetsAroundAThickBottomFrame) {
    TCellInfo* c = Cell(1, 1);
    c->SetBottomFrame(true);
    // With a bottom frame 3 wide, the left offset of the bottom line goes from 1 to 0 and the
    // bottom offset of the right line from -1 to -2. The left line gets the same -2, so both
    // upright lines give way to the frame equally.
    c->SetBottomFrameWidth(3);
    EXPECT_EQ(Grid->BottomLine_LeftOff(1, 1, nullptr), 0);
    EXPECT_EQ(Grid->BottomLine_RightOff(1, 1, nullptr), 0);
    EXPECT_EQ(Grid->LeftLine_BottomOff(1, 1, nullptr), -2);
    EXPECT_EQ(Grid->RightLine_BottomOff(1, 1, nullptr), -2);
}

TEST_F(GridTest, OverriddenMissingLineWeighsMinusOne) {
    // At the bottom-left corner of (1, 2): the left arm is the bottom of (1, 1), switched
    // off; the top arm is the left side of (1, 2).
    Cell(1, 1)->SetBottomLine(false);
    EXPECT_EQ(Grid->BottomLine_LeftOff(1, 2, nullptr), 1);   // the top arm is dominant
    // The event takes away the top arm as well. The cell itself is not changed, only what the
    // lookups answer, and the offset drops from 1 to 0.
    Grid->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
        if (R == 1 && C == 2) D->SetLeftLine(false);
    };
    // Makes sure the override has taken effect before the junction that depends on it is checked.
    EXPECT_FALSE(Grid->CellLeftLine(1, 2, nullptr));
    EXPECT_EQ(Grid->BottomLine_LeftOff(1, 2, nullptr), 0);   // now the right arm is
}

// The Cross functions are called on the class with plain values, so the rules can be checked
// without a grid. Each call passes twelve arguments, three for each arm.
TEST(CellFrames, JunctionRules) {
    // Arms left, top, right, bottom as (line, frame, width).
    EXPECT_EQ(TCustomRyxGrid::Cross_LeftOff(true, true, 3, true, false, 1, true, false, 1, true, true, 3), 1);
    // Only the left arm is a frame, 3 wide, against three plain lines: the top arm's offset is -2.
    EXPECT_EQ(TCustomRyxGrid::Cross_TopOff(true, true, 3, true, false, 1, true, false, 1, true, false, 1), -2);
    // The top and right arms are both frames 3 wide, and the right arm's offset is 2.
    EXPECT_EQ(TCustomRyxGrid::Cross_RightOff(true, false, 1, true, true, 3, true, true, 3, true, false, 1), 2);
    // The top arm is missing, the left frame is 2 wide and the bottom frame 3 wide, which gives -1
    // for the bottom arm.
    EXPECT_EQ(TCustomRyxGrid::Cross_BottomOff(true, true, 2, false, false, 1, true, false, 1, true, true, 3), -1);
    // A line that meets no other arm keeps offset 0; the missing arms are passed with width -2.
    EXPECT_EQ(TCustomRyxGrid::Cross_RightOff(false, false, -2, false, false, -2, true, false, 1, false, false, -2), 0);
}
