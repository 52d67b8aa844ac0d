// The demo's worksheet grouped by region, its groups opened and closed one at a time as a
// person does: the box of a group's heading, a double click on the heading, and the keys.
#include "ScreenSession.h"

namespace tarvex::test {
namespace {

using samples::TSampleForm;

class GroupsOnScreen : public TScreenSession<1600, 900> {
protected:
    // The grid's group headings that show, top first.
    static std::vector<Integer> ShownHeadings(TCustomRyxGrid* G) {
        std::vector<Integer> v;
        for (Integer r = 0; r < G->GetRows(); ++r) {
            Integer state = 0, level = 0;
            if (G->RowType(r, state, level) == 1 && G->GetRowHeight(r) > 0 && G->GetRowVisible(r)) v.push_back(r);
        }
        return v;
    }
    // Whether the rows of the group under the heading show: its first row has a height.
    static bool RowsShow(TCustomRyxGrid* G, Integer Heading) { return G->GetRowVisible(Heading + 1); }
    // The heading's open/close box on the screen: 9 x 9 pixels, 4 in from the cell's corner.
    static TPoint BoxOf(TCustomRyxGrid* G, Integer Heading) {
        const TRect cell = CellOnScreen(G, Heading, 0);
        return {cell.Left + 8, cell.Top + 8};
    }
};

TEST_P(GroupsOnScreen, AGroupOpensAndClosesByItsBoxItsHeadingAndTheKeys) {
    const samples::TDemoWindows w = OpenDemo();
    TSampleForm* sheet = w.Worksheet;
    TRyxGrid* g = sheet->Grid;
    const TXId x = XWindowOf(sheet);
    ASSERT_NE(x, 0u);

    // 按本列分组 on a cell of the region column, reached with the keys from a figure.
    ClickAt(Centre(CellOnScreen(g, samples::worksheet::TopRow + 1, samples::worksheet::QuantityCol)));
    ASSERT_TRUE(KeyboardSettlesOn(x));
    for (Integer c = samples::worksheet::QuantityCol; c < samples::worksheet::RegionCol; ++c) Keys({"Right"});
    ASSERT_EQ(g->GetCol(), samples::worksheet::RegionCol);
    TRect button;
    GetWindowRect(sheet->GroupButtons[TSampleForm::gcGroup]->GetHandle(), button);
    ClickAt(Centre(button));
    ASSERT_TRUE(g->GetGrouped());
    const std::vector<Integer> headings = ShownHeadings(g);
    ASSERT_GE(headings.size(), 3u);
    const Integer h = headings[1];
    ASSERT_FALSE(g->Expanded(h));

    // Its box, clicked: the group opens, and its rows show on the screen; clicked again, it
    // closes.
    // Where the next heading shows while the group is closed (its first 200 pixels).
    TRect below = CellOnScreen(g, headings[2], 0);
    below.Right = below.Left + 200;
    const TPixels closed = ScreenAt(below);
    ClickAt(BoxOf(g, h));
    EXPECT_TRUE(g->Expanded(h)) << "a click on the box did not open the group";
    EXPECT_TRUE(RowsShow(g, h));
    EXPECT_NE(ScreenAt(below), closed) << "the screen shows no rows under the heading";
    EXPECT_TRUE(ShowsItsState(sheet));
    ClickAt(BoxOf(g, h));
    EXPECT_FALSE(g->Expanded(h)) << "a click on the box did not close the group";
    EXPECT_FALSE(RowsShow(g, h));
    EXPECT_EQ(ScreenAt(below), closed);

    // A double click anywhere on the heading opens and closes it too.
    const TRect heading = CellOnScreen(g, h, 0);
    const TPoint middle{heading.Left + 60, heading.Top + heading.Height() / 2};
    Xdo({"mousemove", std::to_string(middle.X), std::to_string(middle.Y), "click", "--repeat", "2", "--delay", "80", "1"});
    EXPECT_TRUE(g->Expanded(h)) << "a double click on the heading did not open the group";
    Xdo({"mousemove", std::to_string(middle.X), std::to_string(middle.Y), "click", "--repeat", "2", "--delay", "80", "1"});
    EXPECT_FALSE(g->Expanded(h)) << "a double click on the heading did not close the group";

    // With every group open, a box closes its own group and no other.
    GetWindowRect(sheet->GroupButtons[TSampleForm::gcExpandAll]->GetHandle(), button);
    ClickAt(Centre(button));
    for (Integer r : headings) ASSERT_TRUE(g->Expanded(r));
    ClickAt(BoxOf(g, h));
    EXPECT_FALSE(g->Expanded(h)) << "the box did not close its group";
    EXPECT_FALSE(RowsShow(g, h));
    EXPECT_TRUE(g->Expanded(headings[0]));
    EXPECT_TRUE(g->Expanded(headings[2]));
    EXPECT_TRUE(ShowsItsState(sheet));

    // On a heading with the keyboard: keypad + opens, keypad - closes, Space opens or closes.
    ASSERT_EQ(g->GetRow(), h);
    ASSERT_TRUE(KeyboardSettlesOn(x));
    const struct {
        const char* Key;
        bool Open;
    } keys[] = {{"KP_Add", true}, {"KP_Add", true}, {"KP_Subtract", false}, {"space", true}, {"space", false}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.Key);
        Keys({k.Key});
        EXPECT_EQ(g->Expanded(h), k.Open);
        EXPECT_EQ(RowsShow(g, h), k.Open);
        EXPECT_FALSE(g->GetEditorMode()) << "the key opened the heading's editor";
    }
    EXPECT_TRUE(ShowsItsState(sheet));

    CloseDemo(w);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, GroupsOnScreen, ::testing::Values(wmNone, wmTwm), WindowManagerName);

}  // namespace
}  // namespace tarvex::test
