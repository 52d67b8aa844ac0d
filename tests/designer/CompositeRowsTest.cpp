// Composite rows: opening one inserts its sub-rows below it (shown in alphabetical order,
// filled from the object the tab edits), closing it takes exactly those rows away again.
#include <gtest/gtest.h>

#include "PropertyGridFixture.h"
#include "designer/CompositeRows.h"
#include "platform/rtl/NumberText.h"

using namespace tarvex;
using tarvex::testing::InspectorTest;

namespace {

// Drives composite rows through the inspector as a user does: a row is selected, its note is
// clicked, and the click event hands the row to ToggleComposite. The handler reads Tab and Context
// at the moment of the click, so a test can set a source, a unit or another tab after SetUp and
// still affect the next click. Toggling the same row again closes it. Row indexes in the checks
// count the open sub-rows too, so they shift with each composite opened above them.
class CompositeTest : public InspectorTest {
protected:
    void SetUp() override {
        InspectorTest::SetUp();
        for (const char16_t* s : {u"taLeftJustify", u"taRightJustify", u"taCenter"}) Align.Add(s);
        for (const char16_t* s : {u"psSolid", u"psDash", u"psDot", u"psDashDot", u"psDashDotDot", u"psClear",
                                  u"psInsideFrame"})
            Lines.Add(s);
        // The context holds only the addresses of the two lists, so they must live as long as any
        // click can reach it.
        Context.AlignList = &Align;
        Context.LineStyleList = &Lines;
        Insp->BeginUpdate();
        Add(u"Font", Variant(u"(TFont)"), TDataTypes{dtHasEditor});
        Add(u"Frame", Variant(u"(Frame)"), TDataTypes{dtSets}, Variant(), ssClose);
        Add(u"FrameColor", Variant(u"(FrameColor)"), TDataTypes{dtSets}, Variant(), ssClose);
        Add(u"Graphic", Variant(u"(TGraphic)"), TDataTypes{dtHasEditor});
        Insp->EndUpdate();
        Insp->OnClickSetsPropEvent = [this](TObject*, int Index, const WideString& Caption, TSetsState& S) {
            ToggleComposite(Insp, Tab, Index, Caption, S, Context);
        };
    }
    // The inspector holding only the closed composites Names of tab T.
    void Composites(TDesignTab T, std::initializer_list<const char16_t*> Names) {
        Tab = T;
        Insp->ClearProperties();
        for (const char16_t* n : Names) Add(n, Variant(u"(" + WideString(n) + u")"), TDataTypes{dtSets}, Variant(), ssClose);
    }
    // Selecting comes first because ClickNote takes no index and acts on the selected row.
    void Toggle(int Index) {
        Insp->SetItemIndex(Index);
        Insp->ClickNote();
    }
    std::vector<WideString> Rows() const {
        std::vector<WideString> r;
        for (int i = 0; i < Insp->GetCount(); ++i) r.push_back(Insp->GetItemName(i));
        return r;
    }
    TStringList Align, Lines;
    TCompositeContext Context;
    TDesignTab Tab = tabCell;
};

TEST_F(CompositeTest, OpeningShowsTheSubRowsInOrderAndClosingRemovesOnlyThem) {
    Insp->SetItemIndex(1);
    Insp->ClickNote();
    const std::vector<WideString> open{u"Font",         u"Frame",          u"    BottomFrame", u"    LeftFrame",
                                       u"    RightFrame", u"    TopFrame", u"FrameColor",      u"Graphic"};
    EXPECT_EQ(Rows(), open);
    EXPECT_EQ(Insp->GetProp(1)->State, ssOpen);
    EXPECT_EQ(Insp->GetItemValue(2), u"False");   // no source: the inserted values stay
    EXPECT_EQ(Insp->GetItemIndex(), 1);
    // A sub-row gone meanwhile: closing still keeps every row that is not the composite's.
    Insp->RemoveItem(3);
    Insp->SetItemIndex(1);
    Insp->ClickNote();
    EXPECT_EQ(Rows(), (std::vector<WideString>{u"Font", u"Frame", u"FrameColor", u"Graphic"}));
    EXPECT_EQ(Insp->GetProp(1)->State, ssClose);
}

TEST_F(CompositeTest, SubRowsAreFilledFromTheSourceByTheirTrimmedNames) {
    std::vector<WideString> asked;
    // The names arrive without the four-space indent of the rows, otherwise TopFrameColor would
    // never match. 0xFF is red because a TColor keeps red in its lowest byte.
    Context.Source = [&](const WideString& Field, Variant& V) {
        asked.push_back(Field);
        V = Variant(Field == u"TopFrameColor" ? 0xFF : 0);
        return true;
    };
    Insp->SetItemIndex(2);
    Insp->ClickNote();
    // FrameColor sits at 2, so its sub-rows take 3 to 6 and TopFrameColor, last in the alphabet,
    // lands on 6.
    EXPECT_EQ(Insp->GetItemName(6), u"    TopFrameColor");
    EXPECT_EQ(Insp->GetItemValue(6), u"clRed");
    EXPECT_EQ(Insp->GetItemValue(3), u"clBlack");
    // One request for each sub-row; the composite row itself is not asked for.
    EXPECT_EQ(asked.size(), 4u);
}

TEST_F(CompositeTest, TheGridOptionsOpenIntoTheirThirtyTwoRows) {
    Composites(tabGrid, {u"Options"});
    Toggle(0);
    ASSERT_EQ(Insp->GetCount(), 33);
    EXPECT_EQ(Insp->GetItemName(1), u"    agoAlwaysShowButton");
    EXPECT_EQ(Insp->GetItemName(2), u"    agoAlwaysShowEditor");
    EXPECT_EQ(Insp->GetItemName(32), u"    agoSorting");
    EXPECT_EQ(Insp->GetItemName(26), u"    agoShadow");
    // Defaults from the grid's own options; the initial values differ for a few.
    const int rowSelect = Insp->IndexOfName(u"agoRowSelect");
    EXPECT_EQ(Insp->GetItemValue(rowSelect), u"True");
    EXPECT_FALSE(Insp->GetProp(rowSelect)->DefaultVal.AsBoolean());
    const int canCopy = Insp->IndexOfName(u"agoCanCopy");
    EXPECT_EQ(Insp->GetItemValue(canCopy), u"False");
    EXPECT_TRUE(Insp->GetProp(canCopy)->DefaultVal.AsBoolean());
    // The lower-case caption shows that the composite is looked up without regard to case.
    EXPECT_EQ(CompositeRowCount(tabGrid, u"options"), 32);
    // Needs no new selection: opening left the composite itself selected at 0.
    Insp->ClickNote();
    EXPECT_EQ(Insp->GetCount(), 1);
}

TEST_F(CompositeTest, TheReportBandsNameTheirRowsByBandAndShowTheFieldIndented) {
    Composites(tabReport, {u"Footer", u"Summary"});
    // The lower composite is opened first, while it is still at 1; opening Footer first would have
    // pushed Summary down to 6.
    Toggle(1);
    Toggle(0);
    // Two composites with five sub-rows each: Footer at 0 with 1 to 5, Summary at 6 with 7 to 11.
    ASSERT_EQ(Insp->GetCount(), 12);
    EXPECT_EQ(Insp->GetItemName(1), u"Footer_Color");
    EXPECT_EQ(Insp->GetDisplayText(1), u"    Color");
    EXPECT_EQ(Insp->GetItemName(2), u"    Font");
    EXPECT_EQ(Insp->GetItemValue(2), u"(TFont)");
    EXPECT_EQ(Insp->GetItemName(7), u"Summary_Color");
    // Both bands have a Color, so the band prefix in the name is what lets this reach Summary's
    // row and leave Footer's white.
    Insp->SetPropValueByName(u"Summary_Color", Variant(0xFF));
    EXPECT_EQ(Insp->GetItemValue(1), u"clWhite");
    EXPECT_EQ(Insp->GetItemValue(7), u"clRed");
}

TEST_F(CompositeTest, ThePhysicalMarginsFollowTheGridsUnit) {
    Context.UnitType = utMillimeter;
    Composites(tabGrid, {u"PhyMargin"});
    Toggle(0);
    ASSERT_EQ(Insp->GetCount(), 5);
    const int left = Insp->IndexOfName(u"PhyLeftMargin"), top = Insp->IndexOfName(u"PhyTopMargin");
    // The same 30 pixels are converted with the horizontal scale for the left margin and the
    // vertical one for the top, so a swap of the two shows wherever the scales differ.
    EXPECT_NEAR(Insp->GetProp(left)->DefaultVal.AsDouble(), PixelToXmm(30), 1e-9);
    EXPECT_NEAR(Insp->GetProp(top)->DefaultVal.AsDouble(), PixelToYmm(30), 1e-9);
}

}  // namespace
