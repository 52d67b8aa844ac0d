// The designer's four property tables and its value pictures: the rows in their order, the
// composites closed, only TabNextCol bold at first, enumerations mapping names to values;
// the picture lists' item sizes and the pictures drawn, inverted when focused.
#include <gtest/gtest.h>

#include <algorithm>

#include "PropertyGridFixture.h"
#include "designer/PropertyTables.h"
#include "designer/ValuePictures.h"
#include "platform/rtl/Resources.h"

using namespace tarvex;
using tarvex::testing::InspectorTest;

namespace {

// Reloads one inspector with the rows of a chosen tab. The rows draw on Lists, and the handlers
// made in Fill record routine names in Opened.
class TablesTest : public InspectorTest {
protected:
    // Drops the current rows and adds those of Tab, so a test may call it repeatedly. Row indexes
    // and TProp pointers taken before a call must be looked up again after it.
    void Fill(TDesignTab Tab) {
        Insp->BeginUpdate();
        Insp->ClearProperties();
        // The handler keeps its own WideString of Name, because the view need not outlive this
        // call. It also holds this, so it may run only while the fixture lives.
        AddPropertyRows(Insp, Tab, Lists, clWhite, [this](std::u16string_view Name) -> TNotifyEvent {
            return [this, N = WideString(Name)](TObject*) { Opened.push_back(N); };
        });
        Insp->SetItemIndex(0);
        Insp->EndUpdate();
    }
    TDesignLists Lists;
    std::vector<WideString> Opened;
};

TEST_F(TablesTest, EachTabHoldsItsRowsInDisplayOrder) {
    struct TTab {
        TDesignTab Tab;
        int Count;
        const char16_t* First;
        std::vector<std::pair<const char16_t*, const char16_t*>> Exceptions;   // B shown right after A
    };
    const TTab tabs[] = {{tabCell, 67, u"AutoHeight", {{u"ValueUnChecked", u"ValueType"}}},
                         {tabColumn, 56, u"AutoHeight", {{u"ValueUnChecked", u"ValueType"}, {u"Title", u"TileGraphic"}}},
                         {tabGrid, 55, u"AutoShowBlobField", {{u"ShowHint", u"ShowGroupFooter"}}},
                         {tabReport, 27, u"ColorPrinter", {}}};
    for (const TTab& t : tabs) {
        Fill(t.Tab);
        ASSERT_EQ(Insp->GetCount(), t.Count) << int(t.Tab);
        EXPECT_EQ(Insp->GetItemName(0), t.First);
        EXPECT_EQ(Insp->GetItemIndex(), 0);
        for (auto [a, b] : t.Exceptions) EXPECT_EQ(Insp->IndexOfName(b), Insp->IndexOfName(a) + 1) << WideToUtf8(b);
        // Alphabetical otherwise.
        for (int i = 1; i < Insp->GetCount(); ++i) {
            // A row out of order spoils the comparison on both sides of it. With ValueUnChecked,
            // ValueType and a third row, the pair ending at ValueType and the pair starting there
            // are both skipped.
            bool exception = false;
            for (auto [a, b] : t.Exceptions)
                exception = exception || Insp->GetItemName(i) == b || Insp->GetItemName(i - 1) == b;
            if (!exception) {
                EXPECT_LT(CompareText(Insp->GetItemName(i - 1), Insp->GetItemName(i)), 0)
                    << WideToUtf8(Insp->GetItemName(i));
            }
        }
        for (int i = 0; i < Insp->GetCount(); ++i) {
            TProp* p = Insp->GetProp(i);
            if (!p->DataType.Contains(dtSets)) continue;
            EXPECT_EQ(p->State, ssClose);
            EXPECT_EQ(p->Text, u"(" + Insp->GetItemName(i) + u")");
        }
    }
}

TEST_F(TablesTest, OnlyTabNextColDiffersFromItsDefaultAtFirst) {
    for (TDesignTab tab : {tabCell, tabColumn, tabGrid, tabReport}) {
        Fill(tab);
        for (int i = 0; i < Insp->GetCount(); ++i) {
            const TProp* p = Insp->GetProp(i);
            // Composites show a bracketed name instead of a value. The second test is for
            // equality, so a row with dtHasEditor and another type is still compared.
            if (p->DataType.Contains(dtSets) || p->DataType == TDataTypes{dtHasEditor}) continue;
            const bool differs = !(p->GetValue() == p->DefaultVal);
            // Comparing two booleans checks both directions: TabNextCol on the cell tab must
            // differ, and another compared row must not.
            EXPECT_EQ(differs, tab == tabCell && Insp->GetItemName(i) == u"TabNextCol")
                << int(tab) << " " << WideToUtf8(Insp->GetItemName(i));
        }
    }
}

TEST_F(TablesTest, EnumerationNamesStandForTheirValues) {
    Fill(tabGrid);
    const int border = Insp->IndexOfName(u"BorderStyle");
    EXPECT_EQ(Insp->GetItemValue(border), u"bsSingle");
    Insp->GetProp(border)->Text = u"bsNone";
    EXPECT_EQ(Insp->GetPropValue(border).AsInteger(), 0);
    EXPECT_EQ(Insp->GetItemValue(Insp->IndexOfName(u"GridType")), u"gtInvoice");
    EXPECT_EQ(Insp->GetItemValue(Insp->IndexOfName(u"MoveDirEnter")), u"mdBottom");
    const int cursor = Insp->IndexOfName(u"Cursor");
    Insp->GetProp(cursor)->Text = u"crSizeAll";
    EXPECT_EQ(Insp->GetPropValue(cursor).AsInteger(), -22);
    // Writing the number exercises the way from value to name; the text set above went from name
    // to value.
    Insp->SetPropValue(cursor, Variant(-22));
    EXPECT_EQ(Insp->GetItemValue(cursor), u"crSizeAll");   // the last name of the value
    Fill(tabCell);
    EXPECT_EQ(Insp->GetItemValue(Insp->IndexOfName(u"PasswordChar")), u"#0");
    EXPECT_EQ(Insp->GetItemValue(Insp->IndexOfName(u"Increment")), u"1.00");
    // Editor rows open their routine.
    Insp->SetItemIndex(Insp->IndexOfName(u"Font"));
    // The click names no row, so the one selected just before decides which routine runs.
    // Comparing the whole vector also shows that filling the tabs ran none.
    Insp->EditBtnClick(nullptr);
    EXPECT_EQ(Opened, std::vector<WideString>{u"SelFont"});
}

TEST(ValuePictures, ListsOfPicturesAskForTallerWiderLines) {
    struct TCase {
        const char16_t* Name;
        int H, W;
    };
    // Names match regardless of case, but the trailing space in the second Cursor makes it another
    // name, which keeps the sizes passed in.
    for (const TCase& c : {TCase{u"BiasDirection", 26, 22}, {u"biasstyle", 22, 50}, {u"BRUSHSTYLE", 30, 30},
                           {u"TopFrameStyle", 22, 50}, {u"BottomFrameStyle", 22, 50}, {u"Cursor", 32, 30},
                           {u"Cursor ", 13, 0}, {u"Width", 13, 0}}) {
        // Set afresh for each case, since the call changes them in place or leaves them alone.
        int h = 13, w = 0;
        GetValuePictureItemSize(c.Name, h, w);
        EXPECT_EQ(h, c.H) << WideToUtf8(c.Name);
        EXPECT_EQ(w, c.W) << WideToUtf8(c.Name);
    }
}

TEST(ValuePictures, APictureIsDrawnWithItsBackgroundInTheBrushColour) {
    TDesignLists lists;
    TBitmap target;
    target.SetSize(80, 30);
    TCanvas* c = target.GetCanvas();
    c->GetBrush()->SetColor(TColor(0x00FF00));
    c->FillRect(TRect{0, 0, 80, 30});
    const uint8_t* d = nullptr;
    size_t n = 0;
    // No picture has a negative width, so a call that writes here is noticed.
    int width = -7;
    // Names without pictures, entries outside the list and pictures the module lacks draw nothing.
    DrawValuePicture(lists, c, u"Width", 0, false, TRect{0, 0, 80, 22}, width);
    DrawValuePicture(lists, c, u"BiasStyle", 7, false, TRect{0, 0, 80, 22}, width);
    DrawValuePicture(lists, c, u"BiasStyle", -1, false, TRect{0, 0, 80, 22}, width);
    lists.CursorList->Put(0, u"crNoSuchPicture");
    DrawValuePicture(lists, c, u"Cursor", 0, false, TRect{0, 0, 80, 22}, width);
    EXPECT_EQ(width, -7);
    EXPECT_EQ(c->GetPixel(1, 1), TColor(0x00FF00));
    // The checks above need no pictures and run in any build; those below need psSolid.
    if (!FindResourceData(RT_BITMAP_NAME, u"psSolid", d, n)) GTEST_SKIP() << "no line-style pictures in the module";
    TBitmap pic;
    pic.LoadFromResourceName(nullptr, u"psSolid");
    // Differs from the green fill, so painted background can be told from untouched target.
    c->GetBrush()->SetColor(TColor(0xFF00FF));
    DrawValuePicture(lists, c, u"BiasStyle", 0, false, TRect{0, 0, 80, 22}, width);
    EXPECT_EQ(width, pic.GetWidth() + 2);
    // The picture is centred in the line of 22: a height of 12 would give a top of 5.
    const int top = (22 - pic.GetHeight()) / 2;
    EXPECT_EQ(c->GetPixel(1, top), TColor(0xFF00FF));   // the key pixel shows the brush
    int ink = 0;
    for (int y = 0; y < pic.GetHeight(); ++y)
        for (int x = 0; x < pic.GetWidth(); ++x)
            if (c->GetPixel(1 + x, top + y) != TColor(0xFF00FF)) ++ink;
    EXPECT_GT(ink, 0);
}

}  // namespace
