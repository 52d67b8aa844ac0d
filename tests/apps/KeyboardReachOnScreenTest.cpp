// Every command a window of the demo or the designer offers is reached from the keyboard alone,
// with no window manager and under twm: the designer's property window and its value lists,
// the worksheet's buttons, the print preview's tool bar.
#include "ScreenSession.h"
#include "cells/CellInfo.h"
#include "designer/PropertyGrid.h"
#include "designer/PopupListBox.h"
#include "platform/vcl/Pictures.h"

namespace tarvex::test {
namespace {

using samples::TSampleForm;

class KeyboardReach : public TScreenSession<1600, 900> {};

// F4 takes the keyboard from the design into the property window and back; there the arrows
// choose a row, Alt+Down opens the row's list, the arrows and Enter choose a value. The Help
// menu says these keys.
TEST_P(KeyboardReach, TheDesignersPropertyWindowAndItsListsTakeTheKeyboard) {
    InDesigner(true, [&](TfrmDesign* d) {
        TfrmInspForm* window = d->GetInspectorForm();
        TInspector* insp = window->GetCellInspector();
        TCustomRyxGrid* g = d->RyxGrid1;
        const TXId x = XWindowOf(d), ix = XWindowOf(window);
        ASSERT_NE(x, 0u);
        ASSERT_NE(ix, 0u);
        const Integer row = 3, col = 0;
        ClickAt(Centre(CellOnScreen(g, row, col)));
        ASSERT_TRUE(KeyboardSettlesOn(x));

        Keys({"F4"});
        ASSERT_TRUE(KeyboardSettlesOn(ix)) << "F4 did not take the keyboard to the property window";
        EXPECT_EQ(GetActiveWindow(), window->GetHandle());
        EXPECT_EQ(GetFocus(), insp->GetEdit()->GetHandle());
        const int back = insp->IndexOfName(u"BackColor");
        ASSERT_GE(back, 0);
        for (int i = 0; i < 60 && insp->GetItemIndex() < back; ++i) Keys({"Down"});
        for (int i = 0; i < 60 && insp->GetItemIndex() > back; ++i) Keys({"Up"});
        ASSERT_EQ(insp->GetItemIndex(), back) << "the arrows did not reach the row";
        const WideString before = insp->GetEdit()->GetText();
        Keys({"alt+Down"});
        ASSERT_TRUE(insp->DropDownShowing()) << "Alt+Down opened no list";
        EXPECT_EQ(insp->GetItemIndex(), back) << "Alt+Down moved to another row";
        const int chosen = insp->GetDropDownList()->GetItemIndex();
        Keys({"Down", "Down"});
        EXPECT_EQ(insp->GetDropDownList()->GetItemIndex(), chosen + 2);
        const WideString value = insp->GetDropDownList()->GetItems()->Get(chosen + 2);
        Keys({"Return"});
        EXPECT_FALSE(insp->DropDownShowing());
        EXPECT_EQ(insp->GetEdit()->GetText(), value);
        EXPECT_NE(value, before);
        EXPECT_NE(g->Cells(row, col)->GetBackColor(), clWhite) << "the colour chosen did not reach the cell";
        // Alt+Down and Esc: the list closes, the value stays.
        Keys({"alt+Down"});
        EXPECT_TRUE(insp->DropDownShowing());
        Keys({"Escape"});
        EXPECT_FALSE(insp->DropDownShowing());
        EXPECT_EQ(insp->GetEdit()->GetText(), value);

        Keys({"F4"});
        ASSERT_TRUE(KeyboardSettlesOn(x)) << "F4 did not bring the keyboard back to the design";
        EXPECT_EQ(GetFocus(), g->GetHandle());
        Type("8");
        Keys({"Return"});
        EXPECT_EQ(ToUtf8(g->GetCellText(row, col)), "8");

        // Hidden, F4 shows it first.
        Keys({"F11"});
        ASSERT_FALSE(window->GetVisible());
        Keys({"F4"});
        EXPECT_TRUE(window->GetVisible());
        EXPECT_TRUE(KeyboardSettlesOn(XWindowOf(window)));
        Keys({"F4"});
        EXPECT_TRUE(KeyboardSettlesOn(x));

        // The Help menu's keys, opened with Alt and its letters.
        MessageBoxResponder().Clear();
        const std::vector<TXId> shown = Server.ShownClients();
        WhileOpen([&] { Keys({"alt+h"}); },
                  [&](TXServer& View) {
                      ASSERT_NE(NewWindow(View, shown), 0u) << "Alt+H opened no menu";
                      View.Run({"xdotool", "key", "k"});
                  });
        Settle();
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u) << "the Help menu showed no keys";
        const std::string keys = ToUtf8(MessageBoxResponder().Shown()[0].Text);
        for (const char* k : {"F4", "F11", "Alt+↓", "Shift+F10"})
            EXPECT_NE(keys.find(k), std::string::npos) << k << " is not in the Help";
    });
}

// The worksheet's buttons answer Alt and their letters with the keyboard left in the grid; the
// print preview they open prints with Ctrl+P and turns its pages with Ctrl and the page keys.
TEST_P(KeyboardReach, TheWorksheetsButtonsAndThePreviewsToolBarTakeKeys) {
    const samples::TDemoWindows w = OpenDemo();
    TSampleForm* sheet = w.Worksheet;
    TRyxGrid* g = sheet->Grid;
    const TXId x = XWindowOf(sheet);
    ASSERT_NE(x, 0u);
    ClickAt(Centre(CellOnScreen(g, samples::worksheet::TopRow + 1, samples::worksheet::QuantityCol)));
    ASSERT_TRUE(KeyboardSettlesOn(x));

    Keys({"alt+g"});
    EXPECT_TRUE(g->GetGrouped()) << "Alt+G did not group";
    EXPECT_EQ(GetFocus(), g->GetHandle());
    const Integer shut = g->GetTopRow();
    Keys({"alt+e"});
    Integer state = 0, level = 0;
    ASSERT_EQ(g->RowType(shut, state, level), 1);
    EXPECT_TRUE(g->Expanded(shut)) << "Alt+E did not open the groups";
    Keys({"alt+c"});
    EXPECT_FALSE(g->Expanded(shut)) << "Alt+C did not close the groups";
    Keys({"alt+u"});
    EXPECT_FALSE(g->GetGrouped()) << "Alt+U did not end the grouping";
    EXPECT_EQ(GetFocus(), g->GetHandle());

    Keys({"alt+p"});
    TfrmRyxPreview* preview = OpenPreview();
    ASSERT_NE(preview, nullptr) << "Alt+P opened no preview";
    ASSERT_TRUE(KeyboardSettlesOn(XWindowOf(preview)));
    ASSERT_GE(preview->PageCount, 2);
    Keys({"ctrl+Next"});
    EXPECT_EQ(preview->GetPageNo(), 2);
    Keys({"ctrl+Prior"});
    EXPECT_EQ(preview->GetPageNo(), 1);
    Keys({"ctrl+End"});
    EXPECT_EQ(preview->GetPageNo(), preview->PageCount);
    Keys({"ctrl+Home"});
    EXPECT_EQ(preview->GetPageNo(), 1);
    // Ctrl+P opens the print dialog, which Esc closes.
    const std::vector<TXId> before = Server.ShownClients();
    bool opened = false;
    WhileOpen([&] { Keys({"ctrl+p"}); },
              [&](TXServer& View) {
                  const TXId dialog = NewWindow(View, before);
                  opened = dialog != 0;
                  if (opened) {
                      EXPECT_TRUE(EscapeCloses(View, dialog));
                  }
              });
    Settle();
    EXPECT_TRUE(opened) << "Ctrl+P opened no print dialog";
    EXPECT_EQ(OpenPreview(), preview);
    Keys({"Escape"});
    EXPECT_EQ(OpenPreview(), nullptr);
    EXPECT_TRUE(KeyboardSettlesOn(x));

    CloseDemo(w);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, KeyboardReach, ::testing::Values(wmNone, wmTwm), WindowManagerName);

}  // namespace
}  // namespace tarvex::test
