// The Cell tab both ways: each row committed reaches its property on the current cell and
// on every cell of the block; selecting a cell fills the Cell and Column tabs without
// creating cells; conversion errors change nothing; the size boxes, "#0", merged cells,
// composites and the object box.
#include <functional>

#include "CellDesignerFixture.h"
#include "cells/RyxConsts.h"
#include "columns/RyxColumn.h"
#include "controls/RyxFlatEdit.h"
#include "designer/CompositeRows.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/vcl/StdCtrls.h"

using namespace tarvex;
using tarvex::testing::ShownDesignerTest;

namespace {

using TRead = std::function<Variant(const TCellInfo*)>;

// Drives the inspector as a user would, by focusing positions and committing text in rows, and
// then compares the grid's cells with what the rows should have written or shown. A TCase pairs a
// row and its text with a reader that fetches the property from a cell, so one loop can check the
// whole BlockCases table. Tests that set a property directly on a cell move the focus away and
// back, because the tabs are filled when a cell is selected.
struct TCase {
    const char16_t* Row;   // the row as the tab names it
    const char16_t* Text;  // what the user commits
    Variant Expected;      // what the cell then holds
    TRead Read;
};

class CellTabTest : public ShownDesignerTest {
protected:
    // Opens every composite row of the Cell tab, so its sub-rows can be committed.
    void OpenComposites() {
        // Runs from the last row up, because opening a composite inserts its sub-rows right below
        // it. The rows still to be visited keep their indexes that way.
        for (int i = Cells->GetCount() - 1; i >= 0; --i) {
            TProp* p = Cells->GetProp(i);
            // A composite that is already open must be skipped, since the same handler call would
            // close it.
            if (!p->DataType.Contains(dtSets) || p->State != ssClose) continue;
            TSetsState state = p->State;
            Design->OnClickSetsPropEvent(Cells, i, Cells->GetItemName(i), state);
            // The handler only reports the new state through its reference parameter, so it is
            // stored in the row here. The row is fetched by index again after the insertion; the
            // index still fits because the sub-rows went in below it.
            Cells->GetProp(i)->State = state;
        }
    }
    // Selects the block R1..R2 x C1..C2 from its top left corner by Shift and the arrows.
    void SelectBlock(Integer R1, Integer C1, Integer R2, Integer C2) {
        // Needs R1 <= R2 and C1 <= C2, as the loops only extend down and to the right. For 2,1,3,3
        // that is one press of Down and two of Right. The assertion at the end leaves only this
        // helper, so the calling test goes on even if the selection is wrong.
        Focus(R1, C1);
        for (Integer r = R1; r < R2; ++r) Key(VK_DOWN, headless::kmShift);
        for (Integer c = C1; c < C2; ++c) Key(VK_RIGHT, headless::kmShift);
        ASSERT_EQ(Grid->GetSelectionArea(), (TCellArea{R1, C1, R2, C2}));
    }
};

#define READ(Getter) [](const TCellInfo* C) { return Variant(C->Getter()); }
// The cast to int lets enums, colours and characters be compared with the plain numbers in the
// table, such as 2 for psDot.
#define READ_INT(Getter) [](const TCellInfo* C) { return Variant(int(C->Getter())); }

// Rows that reach every cell of the block (the three that reach the current cell alone,
// Rows, Cols and Name, are tested apart).
const TCase BlockCases[] = {
    {u"HorAlignment", u"taCenter", Variant(2), READ_INT(GetHorAlignment)},
    {u"AutoHeight", u"True", Variant(true), READ(GetAutoHeight)},
    {u"BackColor", u"$0000FF", Variant(0x0000FF), READ_INT(GetBackColor)},
    {u"BiasColor", u"$00FF00", Variant(0x00FF00), READ_INT(GetBiasColor)},
    {u"BiasDirection", u"bdUp", Variant(1), READ_INT(GetBiasDirection)},
    {u"Checked", u"True", Variant(true), READ(GetChecked)},
    {u"Digits", u"4", Variant(4), READ(GetDigits)},
    {u"LeftLine", u"False", Variant(false), READ(GetLeftLine)},
    {u"TopLine", u"False", Variant(false), READ(GetTopLine)},
    {u"RightLine", u"False", Variant(false), READ(GetRightLine)},
    {u"BottomLine", u"False", Variant(false), READ(GetBottomLine)},
    {u"CellType", u"ctCheckBox", Variant(3), READ_INT(GetCellType)},
    {u"FixCell", u"True", Variant(true), READ(GetFixCell)},
    {u"GraphicHorAlign", u"taRightJustify", Variant(1), READ_INT(GetGraphicHorAlignment)},
    {u"GraphicVerAlign", u"vtaBottom", Variant(1), READ_INT(GetGraphicVerAlignment)},
    {u"GraphicLMargin", u"7", Variant(7), READ_INT(GetGraphicLMargin)},
    {u"GraphicTMargin", u"8", Variant(8), READ_INT(GetGraphicTMargin)},
    {u"GraphicRMargin", u"9", Variant(9), READ_INT(GetGraphicRMargin)},
    {u"GraphicBMargin", u"6", Variant(6), READ_INT(GetGraphicBMargin)},
    {u"TextLMargin", u"7", Variant(7), READ_INT(GetTextLMargin)},
    {u"TextTMargin", u"8", Variant(8), READ_INT(GetTextTMargin)},
    {u"TextRMargin", u"9", Variant(9), READ_INT(GetTextRMargin)},
    {u"TextBMargin", u"6", Variant(6), READ_INT(GetTextBMargin)},
    {u"Text", u"abc", Variant(u"abc"), READ(GetText)},
    {u"LeftText", u"L", Variant(u"L"), READ(GetLeftText)},
    {u"Mask", u"999", Variant(u"999"), READ(GetMask)},
    {u"MaxLength", u"12", Variant(12), READ(GetMaxLength)},
    {u"PasswordChar", u"*x", Variant(int('*')), READ_INT(GetPasswordChar)},
    {u"ReadOnly", u"True", Variant(true), READ(GetReadOnly)},
    {u"RightText", u"R", Variant(u"R"), READ(GetRightText)},
    {u"ThousandSept", u"True", Variant(true), READ(GetThousandSeparators)},
    {u"WordWrap", u"True", Variant(true), READ(GetWordWrap)},
    {u"ValueType", u"vtFloat", Variant(3), READ_INT(GetValueType)},
    {u"DirectInput", u"False", Variant(false), READ(GetDirectInput)},
    {u"LeftFrame", u"True", Variant(true), READ(GetLeftFrame)},
    {u"TopFrame", u"True", Variant(true), READ(GetTopFrame)},
    {u"RightFrame", u"True", Variant(true), READ(GetRightFrame)},
    {u"BottomFrame", u"True", Variant(true), READ(GetBottomFrame)},
    {u"TileGraphic", u"True", Variant(true), READ(GetTileGraphic)},
    {u"Stretch", u"True", Variant(true), READ(GetStretch)},
    {u"StretchFine", u"True", Variant(true), READ(GetStretchFine)},
    {u"Tag", u"t1", Variant(u"t1"), READ(GetTag)},
    {u"VerticalText", u"True", Variant(true), READ(GetVerticalText)},
    {u"LeftFrameWidth", u"3", Variant(3), READ(GetLeftFrameWidth)},
    {u"TopFrameWidth", u"3", Variant(3), READ(GetTopFrameWidth)},
    {u"RightFrameWidth", u"3", Variant(3), READ(GetRightFrameWidth)},
    {u"BottomFrameWidth", u"3", Variant(3), READ(GetBottomFrameWidth)},
    {u"LeftFrameColor", u"$FF0000", Variant(0xFF0000), READ_INT(GetLeftFrameColor)},
    {u"TopFrameColor", u"$FF0000", Variant(0xFF0000), READ_INT(GetTopFrameColor)},
    {u"RightFrameColor", u"$FF0000", Variant(0xFF0000), READ_INT(GetRightFrameColor)},
    {u"BottomFrameColor", u"$FF0000", Variant(0xFF0000), READ_INT(GetBottomFrameColor)},
    {u"LeftFrameStyle", u"psDot", Variant(2), READ_INT(GetLeftFrameStyle)},
    {u"TopFrameStyle", u"psDot", Variant(2), READ_INT(GetTopFrameStyle)},
    {u"RightFrameStyle", u"psDot", Variant(2), READ_INT(GetRightFrameStyle)},
    {u"BottomFrameStyle", u"psDot", Variant(2), READ_INT(GetBottomFrameStyle)},
    {u"BiasStyle", u"psDash", Variant(1), READ_INT(GetBiasStyle)},
    {u"BiasWidth", u"2", Variant(2), READ(GetBiasWidth)},
    {u"TransparentColor", u"$00FFFF", Variant(0x00FFFF), READ_INT(GetTransparentColor)},
    {u"VerAlignment", u"vtaCenter", Variant(2), READ_INT(GetVerAlignment)},
    {u"Transparent", u"True", Variant(true), READ(GetTransparent)},
    {u"ComboItemHeight", u"21", Variant(21), READ(GetComboItemHeight)},
    {u"ImageIndex", u"3", Variant(3), READ(GetImageIndex)},
    {u"Ctl3D", u"False", Variant(false), READ(GetCtl3D)},
    {u"Cursor", u"crSizeAll", Variant(-22), READ_INT(GetCursor)},
    {u"Hint", u"h", Variant(u"h"), READ(GetHint)},
    {u"Increment", u"2.5", Variant(2.5), READ(GetIncrement)},
    {u"BrushStyle", u"bsCross", Variant(6), READ_INT(GetBrushStyle)},
    {u"ValueChecked", u"Y", Variant(u"Y"), READ(GetValueChecked)},
    {u"ValueUnChecked", u"N", Variant(u"N"), READ(GetValueUnChecked)},
    {u"TrimZero", u"True", Variant(true), READ(GetTrimZero)},
    {u"FontAngle", u"45", Variant(45), READ(GetFontAngle)},
    {u"ShrinkToFit", u"True", Variant(true), READ(GetShrinkToFit)},
    {u"Printable", u"False", Variant(false), READ(GetPrintable)},
    {u"PrintCurrencyLine", u"False", Variant(false), READ(GetPrintCurrencyLine)},
    {u"VerticalTextSpace", u"5", Variant(5), READ(GetVerticalTextSpace)},
    {u"TabNextRow", u"4", Variant(4), READ(GetTabNextRow)},
    {u"TabNextCol", u"3", Variant(3), READ(GetTabNextCol)},
    {u"ShowCurrencyLine", u"False", Variant(false), READ(GetShowCurrencyLine)},
    {u"DropDownCount", u"5", Variant(5), READ(GetDropDownCount)},
    {u"CharCase", u"ecUpperCase", Variant(1), READ_INT(GetCharCase)},
};

TEST_F(CellTabTest, EachRowReachesTheCurrentCellThenEveryCellOfTheBlock) {
    // Sub-rows such as LeftFrame exist in the inspector only while their composite is open, and
    // Commit looks rows up by name.
    OpenComposites();
    for (const TCase& c : BlockCases) {
        SCOPED_TRACE(WideToUtf8(c.Row));
        // The cases share one grid, so values committed earlier stay in the cells. The block is
        // selected anew for each case and covers six cells, rows 2 to 3 by columns 1 to 3.
        SelectBlock(2, 1, 3, 3);
        const TCellArea block = Grid->GetSelectionArea();
        ASSERT_NE(block.Row1, -1);
        Commit(c.Row, c.Text);
        EXPECT_EQ(c.Read(Grid->GetSelCell()), c.Expected);
        // The reader dereferences the cell it is given, so this loop also relies on the commit
        // having created every cell of the block, not just the current one.
        for (Integer r = block.Row1; r <= block.Row2; ++r)
            for (Integer col = block.Col1; col <= block.Col2; ++col)
                EXPECT_EQ(c.Read(Grid->PeekCell(r, col)), c.Expected) << r << "," << col;
        // A position outside both stays as it was.
        EXPECT_EQ(Grid->PeekCell(5, 5), nullptr);
    }
}

TEST_F(CellTabTest, TheItemIndexReachesCellsThatHoldItems) {
    SelectBlock(1, 1, 1, 2);
    // The index needs items to point into, which is why this row is not in BlockCases. With three
    // lines, index 2 is the last one.
    for (Integer c = 1; c <= 2; ++c) Grid->Cells(1, c)->GetItems()->SetText(u"a\r\nb\r\nc");
    Commit(u"ItemIndex", u"2");
    for (Integer c = 1; c <= 2; ++c) EXPECT_EQ(Grid->PeekCell(1, c)->GetItemIndex(), 2);
}

TEST_F(CellTabTest, SpansAndTheNameReachTheCurrentCellAlone) {
    SelectBlock(1, 1, 2, 2);
    Commit(u"Name", u"Total");
    EXPECT_EQ(Grid->GetSelCell()->GetName(), u"Total");
    // The opposite corner of the block serves as witness: had the name been spread over the block,
    // a cell would now exist there.
    EXPECT_EQ(Grid->PeekCell(2, 2), nullptr);
    Commit(u"Cols", u"2");
    Commit(u"Rows", u"2");
    EXPECT_EQ(Grid->GetSelCell()->GetCols(), 2);
    EXPECT_EQ(Grid->GetSelCell()->GetRows(), 2);
}

TEST_F(CellTabTest, AValueThatDoesNotConvertChangesNoCellAndTheRowGoesBack) {
    SelectBlock(1, 1, 2, 2);
    const int row = RowOf(Cells, u"Digits");
    // Kept to prove that the row drops the rejected text and shows its former value again.
    const WideString before = Cells->GetItemValue(row);
    Commit(u"Digits", u"abc");
    EXPECT_EQ(Cells->GetItemValue(row), before);
    // No cell may exist at all, not even the current one: neither selecting the block nor the
    // failed commit may create any.
    for (Integer r = 1; r <= 2; ++r)
        for (Integer c = 1; c <= 2; ++c) EXPECT_EQ(Grid->PeekCell(r, c), nullptr);
}

TEST_F(CellTabTest, WithoutACurrentCellTheCommitIsRefusedAndTheRowRestored) {
    Focus(1, 1);
    // Row -1 takes the current cell away while the inspector still shows its rows, so a commit can
    // still be attempted.
    Grid->SetRow(-1);
    ASSERT_LT(Grid->GetRealRow(), 0);
    const int row = RowOf(Cells, u"Text");
    const WideString before = Cells->GetItemValue(row);
    Commit(u"Text", u"lost");
    // Stops the test here unless there is exactly one message, because the next lines read element
    // 0.
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, SNeedSelectACell());
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Caption, u"提示");
    EXPECT_EQ(Cells->GetItemValue(row), before);
    EXPECT_FALSE(Design->GetModified());
}

TEST_F(CellTabTest, AChangeWithoutACurrentCellStillCountsAsAChange) {
    Focus(1, 1);
    Grid->SetRow(-1);
    ASSERT_FALSE(Design->HasCurrentCell());
    // Called directly, since without a current cell a commit is refused and would leave the design
    // unmodified.
    Design->SetModifiedTrue();
    EXPECT_TRUE(Design->GetModified());
}

TEST_F(CellTabTest, ACommitMarksTheDesignModifiedEvenForARowWithoutAHandler) {
    Focus(1, 1);
    EXPECT_FALSE(Design->GetModified());
    // Frame is the heading of a composite whose sub-rows carry the actual values, so what counts
    // here is the modified mark and not a change in the cell.
    Commit(u"Frame", u"(Frame)");
    EXPECT_TRUE(Design->GetModified());
}

TEST_F(CellTabTest, SelectingAnEmptyPositionShowsItsColumnAndCreatesNoCell) {
    // These values are set on the column alone. As (4,2) holds no cell, the Cell tab can only have
    // them from column 2.
    Grid->Columns(2)->SetBackColor(TColor(0x00FF00));
    Grid->Columns(2)->SetDigits(3);
    Focus(4, 2);
    EXPECT_EQ(Grid->PeekCell(4, 2), nullptr);
    EXPECT_EQ(Cells->GetPropValueByName(u"BackColor"), Variant(0x00FF00));
    EXPECT_EQ(Cells->GetPropValueByName(u"Digits"), Variant(3));
    EXPECT_EQ(Columns->GetPropValueByName(u"Digits"), Variant(3));
    // The flag must be down again once the tabs are filled.
    EXPECT_FALSE(Design->Updating);
}

TEST_F(CellTabTest, ACoveredPositionShowsItsMasterCell) {
    Grid->Cells(1, 1)->SetText(u"master");
    Grid->MergeCells(1, 1, 2, 2);
    // Asking through Cells creates a cell of its own at the covered position. The text shown must
    // still come from the master at (1,1), not from this empty one.
    Grid->Cells(2, 2);
    Focus(2, 2);
    EXPECT_EQ(Cells->GetPropValueByName(u"Text"), Variant(u"master"));
}

TEST_F(CellTabTest, APasswordCharacterOfNoneShowsAsHashZero) {
    Focus(1, 1);
    Grid->Cells(1, 1)->SetPasswordChar('*');
    // Setting the character on the cell does not go through the inspector, so the focus leaves and
    // returns to fill the tab again.
    Focus(2, 1);
    Focus(1, 1);
    EXPECT_EQ(Cells->GetPropValueByName(u"PasswordChar"), Variant(u"*"));
    struct TPass {
        const char16_t* Text;
        const char16_t* Shown;
        AnsiChar Held;
    };
    // The order matters: the empty text has to clear the '*' set above, and "#0" has to clear the
    // 'a' left by "ab". For "ab" the row keeps both characters while the cell holds only the
    // first.
    for (const TPass& p : {TPass{u"", u"#0", 0}, TPass{u"ab", u"ab", 'a'}, TPass{u"#0", u"#0", 0}}) {
        Commit(u"PasswordChar", p.Text);
        EXPECT_EQ(Cells->GetItemValue(RowOf(Cells, u"PasswordChar")), p.Shown);
        EXPECT_EQ(Grid->GetSelCell()->GetPasswordChar(), p.Held);
    }
    // There is no cell at (3,3), so the tab falls back on the column, where no character must read
    // "#0" as well.
    Focus(3, 3);
    EXPECT_EQ(Cells->GetPropValueByName(u"PasswordChar"), Variant(u"#0"));
    EXPECT_EQ(Columns->GetPropValueByName(u"PasswordChar"), Variant(u"#0"));
}

TEST_F(CellTabTest, TheSizeBoxesShowPixelsOrPhysicalSizesWithTwoDecimals) {
    Grid->SetRowHeight(2, 30);
    Focus(2, 1);
    EXPECT_EQ(Design->edtRowHeight->GetText(), u"30");
    EXPECT_EQ(Design->edtColWidth->GetText(), IntToStr(Grid->GetColWidth(1)));
    Grid->SetUnitType(utMillimeter);
    // The boxes are filled on selection, so a change of unit shows only after leaving the row and
    // coming back.
    Focus(3, 1);
    Focus(2, 1);
    EXPECT_EQ(Design->edtRowHeight->GetText(), Format(u"%.2f", {Grid->GetPhyRowHeight(2)}));
    // A point three places from the end means exactly two decimals: "12.34" has size 5 and its
    // point at index 2.
    EXPECT_EQ(Design->edtRowHeight->GetText().find(u'.'), Design->edtRowHeight->GetText().size() - 3);
}

TEST_F(CellTabTest, CompositesOpenFilledFromTheCellAndCloseOnlyTheirOwnRows) {
    Focus(1, 1);
    Grid->Cells(1, 1)->SetTopFrame(true);
    // Moves away and back so that the tab takes up the frame just set on the cell.
    Focus(2, 1);
    Focus(1, 1);
    const int frame = RowOf(Cells, u"Frame");
    const int count = Cells->GetCount();
    // Holds the row's state before the click. The handler flips it, so the same variable serves
    // for opening here and for closing below.
    TSetsState state = ssClose;
    Design->OnClickSetsPropEvent(Cells, frame, u"Frame", state);
    EXPECT_EQ(state, ssOpen);
    EXPECT_EQ(Cells->GetCount(), count + 4);
    // Sub-rows come in alphabetical order and are indented by four spaces in their names, while a
    // lookup by name takes them without the indent.
    const char16_t* shown[] = {u"    BottomFrame", u"    LeftFrame", u"    RightFrame", u"    TopFrame"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Cells->GetItemName(frame + 1 + i), shown[i]);
    EXPECT_EQ(Cells->GetPropValueByName(u"TopFrame"), Variant(true));
    EXPECT_EQ(Cells->GetPropValueByName(u"LeftFrame"), Variant(false));
    // The first row after the four sub-rows. Finding it directly below Frame after closing proves
    // that just those four were removed.
    const WideString next = Cells->GetItemName(frame + 5);
    Design->OnClickSetsPropEvent(Cells, frame, u"Frame", state);
    EXPECT_EQ(state, ssClose);
    EXPECT_EQ(Cells->GetCount(), count);
    EXPECT_EQ(Cells->GetItemName(frame + 1), next);
}

TEST_F(CellTabTest, GridOptionsOpenFromTheGridsOwnSet) {
    TInspector* grid = Design->GetInspectorForm()->GetGridInspector();
    const int options = RowOf(grid, u"Options");
    TSetsState state = ssClose;
    Design->OnClickSetsPropEvent(grid, options, u"Options", state);
    // Here i counts the rows below Options, with agoAlwaysShowButton as the last index. It is not
    // used as the option's own number, which is looked up by name instead.
    for (int i = 0; i <= agoAlwaysShowButton; ++i) {
        const int row = options + 1 + i;
        // The sub-row's name carries an indent that has to go before the lookup.
        const WideString name = Trim(grid->GetItemName(row));
        const int option = GridOptionIndex(name);
        // A negative index means the name is unknown. The test must stop there, because the number
        // is cast to the enum next.
        ASSERT_GE(option, 0) << WideToUtf8(name);
        EXPECT_EQ(grid->GetPropValue(row), Variant(Grid->GetOptions().Contains(TRyxGridOption(option))))
            << WideToUtf8(name);
    }
}

TEST_F(CellTabTest, TheObjectBoxNamesTheCellOrTheColumn) {
    TfrmInspForm* w = Design->GetInspectorForm();
    Focus(3, 2);
    EXPECT_EQ(w->cbbObject->GetText(), u"Cells(3,2)");
    w->PageControl1->SetActivePage(w->TabColumn);
    // The handler is called by hand after each change of page, so the test does not depend on
    // SetActivePage raising it.
    Design->OnTabChange(w->PageControl1);
    // The column tab names the column of the focused cell, so (3,2) becomes Columns(2).
    EXPECT_EQ(w->cbbObject->GetText(), u"Columns(2)");
    w->PageControl1->SetActivePage(w->TabGrid);
    Design->OnTabChange(w->PageControl1);
    // The grid tab has no cell or column to choose, so the box's list is empty.
    EXPECT_EQ(w->cbbObject->GetItems()->GetCount(), 0);
}

}  // namespace
