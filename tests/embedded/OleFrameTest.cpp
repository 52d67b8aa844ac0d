/*
 * Checks how a container's frame gives an object room for its tools, when in-place activation is
 * refused, and what becomes of status text and menus. The fixture shows a form and creates a
 * picture object in its container, and the tests then ask the container for its frame. A request
 * for border space is refused until the container has a child aligned to alClient. With one, the
 * frame adds a spacer on the side asked for and hides the tool bars until the space is cleared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "embedded/OleContainer.h"
#include "embedded/OleFrame.h"
#include "platform/backend/Headless.h"
#include "platform/ole/OleObject.h"
#include "platform/vcl/Containers.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Forms.h"

namespace tarvex::test {
namespace {

// A tool bar: a side-aligned control that says it is a tool control.
class TToolBar : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Answers 1 to the question whether this is a tool control, which marks it as a bar to hide.
    // Other messages take the normal path.
    void WndProc(TMessage& Message) override {
        if (Message.Msg == CM_ISTOOLCONTROL) {
            Message.Result = 1;
            return;
        }
        TCustomControl::WndProc(Message);
    }
};

class OleFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        Ole = new TCustomOleContainer(Form);
        Ole->SetParent(Form);
        Ole->SetBounds(0, 0, 300, 200);
        Form->Show();
        headless::Pump();
        Ole->CreateObject(u"Tarvex.Picture", false);
    }
    void TearDown() override {
        delete Form;
        headless::Pump();
    }
    TForm* Form = nullptr;
    TCustomOleContainer* Ole = nullptr;
};

TEST_F(OleFrameTest, BorderSpaceNeedsAClientControl) {
    TNewOleForm* frame = Ole->GetFrameForm();
    ASSERT_NE(frame, nullptr);
    // The members are widths per side, not corners, so this asks for 20 pixels at the top.
    const BORDERWIDTHS w = Rect(0, 20, 0, 0);
    EXPECT_EQ(frame->RequestBorderSpace(&w), INPLACE_E_NOTOOLSPACE);
    EXPECT_EQ(frame->SetBorderSpace(&w), INPLACE_E_NOTOOLSPACE);
    // Null asks for no space, so it succeeds even without a client control.
    EXPECT_EQ(frame->SetBorderSpace(nullptr), S_OK);
}

TEST_F(OleFrameTest, ATopBorderMakesOneSpacerAndHidesTheToolBars) {
    auto* client = new TPanel(Ole);
    client->SetParent(Ole);
    client->SetAlign(alClient);
    auto* tools = new TToolBar(Ole);
    tools->SetParent(Ole);
    tools->SetHeight(30);
    tools->SetAlign(alTop);
    TNewOleForm* frame = Ole->GetFrameForm();
    TRect border;
    frame->GetBorder(border);
    EXPECT_EQ(border, Ole->GetClientRect());   // tool bars do not count
    const BORDERWIDTHS w = Rect(0, 20, 0, 0);
    ASSERT_EQ(frame->SetBorderSpace(&w), S_OK);
    // Spacers are indexed in the order of the rectangle's members, so (0, 20, 0, 0) makes only
    // number 1.
    EXPECT_EQ(frame->Spacer(0), nullptr);
    ASSERT_NE(frame->Spacer(1), nullptr);
    EXPECT_EQ(frame->Spacer(1)->GetHeight(), 20);
    EXPECT_EQ(frame->Spacer(2), nullptr);
    EXPECT_EQ(frame->Spacer(3), nullptr);
    EXPECT_FALSE(tools->GetVisible());
    // 20 and not 50: the hidden bar's 30 pixels are given back.
    EXPECT_EQ(client->GetTop(), 20);
    frame->ClearBorderSpace();
    EXPECT_EQ(frame->Spacer(1), nullptr);
    EXPECT_TRUE(tools->GetVisible());
}

TEST_F(OleFrameTest, InPlaceActivationIsRefusedWhenIconicOrNotAllowed) {
    EXPECT_EQ(Ole->CanInPlaceActivate(), S_OK);
    Ole->SetIconic(true);
    EXPECT_EQ(Ole->CanInPlaceActivate(), S_FALSE);
    // Undone first, so the next refusal can only come from SetAllowInPlace.
    Ole->SetIconic(false);
    Ole->SetAllowInPlace(false);
    EXPECT_EQ(Ole->CanInPlaceActivate(), S_FALSE);
}

TEST_F(OleFrameTest, StatusTextBecomesTheHintAndMenusAreEmptied) {
    TNewOleForm* frame = Ole->GetFrameForm();
    frame->SetStatusText(u"Ready");
    EXPECT_EQ(Ole->GetHint(), u"Ready");
    TMenuItem menu(nullptr);
    // Taken out of the menu, not freed: the items stay the caller's.
    std::vector<std::unique_ptr<TMenuItem>> items;
    for (int i = 0; i < 3; ++i) menu.Add(items.emplace_back(std::make_unique<TMenuItem>(nullptr)).get());
    frame->RemoveMenus(&menu);
    EXPECT_EQ(menu.GetCount(), 0);
    EXPECT_EQ(frame->Containers().size(), 1u);
    Ole->DestroyObject();
    EXPECT_EQ(Ole->GetFrameForm(), nullptr);
}

}  // namespace
}  // namespace tarvex::test
