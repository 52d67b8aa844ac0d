// The grid's cell hints: a cell's hint text shows in the grid's own balloon window.
#include <gtest/gtest.h>

#include "controls/RyxHint.h"
#include "grid/GridFixture.h"
#include "platform/backend/Headless.h"
#include "platform/user/Clock.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class CellHintTest : public GridTest {};

TEST_F(CellHintTest, ACellsHintShowsInTheGridsBalloonWindow) {
    SetManualClock(true);
    Grid->SetRows(5);
    Grid->SetCols(3);
    Grid->SetShowHint(true);
    Cell(1, 1)->SetHint(u"提示\r\n两行");
    const TRect r = Grid->CellRect(1, 1);
    // The hint symbol's corner of the cell.
    headless::MouseMove(Grid->GetHandle(), TPoint{r.Right - 3, r.Top + 3});
    headless::Pump();
    TCariHint* hint = nullptr;
    for (int i = 0; i < Grid->GetComponentCount(); ++i)
        if (auto* h = dynamic_cast<TCariHint*>(Grid->GetComponent(i))) hint = h;
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetCaption(), u"提示\r\n两行");
    EXPECT_TRUE(hint->GetPlacement().Balloon);
    EXPECT_EQ(hint->GetPlacement().Direction, hdDownRight);
    SetManualClock(false);
}

}  // namespace
