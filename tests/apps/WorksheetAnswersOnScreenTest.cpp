// The demo's worksheet answers what a person does that it cannot do, with no window manager and
// under twm: a key a cell refuses is refused where it shows, and a find that meets nothing says
// so.
#include "ScreenSession.h"
#include "cells/CellInfo.h"
#include "platform/vcl/Pictures.h"

namespace tarvex::test {
namespace {

using samples::TSampleForm;

class WorksheetAnswers : public TScreenSession<1600, 900> {
protected:
    void SetUp() override {
        TScreenSession::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        W = OpenDemo();
    }
    void TearDown() override {
        if (W.Invoice) CloseDemo(W);
        TScreenSession::TearDown();
    }
    samples::TDemoWindows W;
};

// 7.25 typed into a column of one decimal: the 5 is refused, and a balloon under the cell says
// the grid's word for data it cannot take; the cell keeps 7.2.
TEST_P(WorksheetAnswers, AKeyTheCellRefusesIsRefusedInSight) {
    TRyxGrid* g = W.Worksheet->Grid;
    const TXId x = XWindowOf(W.Worksheet);
    ASSERT_NE(x, 0u);
    const Integer row = samples::worksheet::TopRow + 1, col = 6;   // 一季度, one decimal
    ASSERT_EQ(g->Cells(row, col)->GetDigits(), 1);
    ClickAt(Centre(CellOnScreen(g, row, col)));
    ASSERT_TRUE(KeyboardSettlesOn(x));
    Type("7.2");
    const std::vector<TXId> before = Server.ShownClients();
    Type("5");
    TXId balloon = 0;
    for (int i = 0; i < 400 && !balloon; ++i) {
        for (TXId w : Server.ShownClients())
            if (std::find(before.begin(), before.end(), w) == before.end()) balloon = w;
        if (!balloon) {
            Settle();
            SDL_Delay(5);
        }
    }
    ASSERT_NE(balloon, 0u) << "the refused key showed nothing";
    const TRect cell = CellOnScreen(g, row, col);
    const std::vector<int> b = Server.Bounds(balloon);
    EXPECT_TRUE(b[1] >= cell.Bottom - 2 && b[1] <= cell.Bottom + 48 && b[0] >= cell.Left - 24 && b[0] <= cell.Right)
        << "the balloon is not under the cell: " << b[0] << "," << b[1];
    EXPECT_EQ(Server.Focus(), x) << "the balloon took the keyboard";
    Keys({"Return"});
    EXPECT_EQ(ToUtf8(g->GetCellText(row, col)), "7.2");
}

// Find (Ctrl+F) for a text the column does not hold says so in a message box over the find
// window; the focus stays where it was.
TEST_P(WorksheetAnswers, AFindThatMeetsNothingSaysSo) {
    TRyxGrid* g = W.Worksheet->Grid;
    const TXId x = XWindowOf(W.Worksheet);
    ASSERT_NE(x, 0u);
    const Integer row = samples::worksheet::TopRow + 1;
    ClickAt(Centre(CellOnScreen(g, row, 0)));
    ASSERT_TRUE(KeyboardSettlesOn(x));
    Keys({"ctrl+f"});
    const TXId find = Server.Focus();
    ASSERT_NE(find, x) << "Ctrl+F opened no find window";
    Server.AddKeysFor(U"不在");
    Type("不在");
    const std::vector<TXId> before = Server.ShownClients();
    std::string said;
    WhileOpen([&] { Keys({"Return"}); },
              [&](TXServer& View) {
                  const TXId box = NewWindow(View, before);
                  ASSERT_NE(box, 0u) << "the find said nothing";
                  said = View.WmName(box);
                  View.Run({"xdotool", "key", "Return"});
              });
    Settle();
    EXPECT_EQ(said, "提示");
    EXPECT_EQ(g->GetRow(), row);
    Keys({"Escape"});
    EXPECT_TRUE(KeyboardSettlesOn(x));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WorksheetAnswers, ::testing::Values(wmNone, wmTwm), WindowManagerName);

}  // namespace
}  // namespace tarvex::test
