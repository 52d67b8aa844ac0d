// Page controls in a form: Ctrl+Tab and Ctrl+Shift+Tab turn the pages from wherever the focus
// is inside them, the arrows while the tabs have it, and the change event follows. A notebook
// shows the page it was last turned to, even when turned from inside the page it shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/user/Clock.h"
#include "platform/user/User.h"
#include "platform/vcl/Containers.h"
#include "platform/vcl/DialogLayout.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

// Three pages with an edit each, and one edit below the page control.
class PageControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        ClearInput();
        Form = new TForm(nullptr);
        Form->SetBounds(50, 50, 320, 260);
        Pages = Place<TPageControl>(Form, Form, 8, 8, 280, 160);
        for (const char16_t* caption : {u"One", u"Two", u"Three"}) {
            auto* sheet = new TTabSheet(Form);
            sheet->SetCaption(caption);
            sheet->SetPageControl(Pages);
            Edits.push_back(Place<TEdit>(Form, sheet, 10, 10, 120, 21));
        }
        Outside = Place<TEdit>(Form, Form, 8, 180, 120, 21);
        Pages->OnChange = [this](TObject*) { Log.push_back("change " + std::to_string(Pages->GetActivePageIndex())); };
        Form->Show();
        Focus(Edits[0]);
    }
    void TearDown() override {
        delete Form;
        headless::Pump();
        ClearInput();
        SetManualClock(false);
    }
    static void Focus(TWinControl* Control) {
        Control->SetFocus();
        headless::Pump();
    }
    static void Key(WORD Vk, UINT Mods = 0) {
        headless::PressKey(Vk, Mods);
        headless::Pump();
    }
    static TWinControl* Focused() { return dynamic_cast<TWinControl*>(FindControl(GetFocus())); }

    TForm* Form = nullptr;
    TPageControl* Pages = nullptr;
    std::vector<TEdit*> Edits;
    TEdit* Outside = nullptr;
    std::vector<std::string> Log;
};

constexpr UINT kNext = headless::kmCtrl;
constexpr UINT kBack = headless::kmCtrl | headless::kmShift;

TEST_F(PageControlTest, CtrlTabFromAnEditOnAPageTurnsThePagesAndFocusesTheNewOne) {
    ASSERT_EQ(Focused(), Edits[0]);
    struct Step {
        UINT Mods;
        int Page;
    };
    // Forward past the last page wraps to the first, and back past the first to the last.
    const Step steps[] = {{kNext, 1}, {kNext, 2}, {kNext, 0}, {kBack, 2}, {kBack, 1}, {kBack, 0}};
    for (const Step& s : steps) {
        Log.clear();
        const int before = Pages->GetActivePageIndex();
        Key(VK_TAB, s.Mods);
        EXPECT_EQ(Pages->GetActivePageIndex(), s.Page) << "from page " << before;
        EXPECT_EQ(Focused(), Edits[size_t(s.Page)]) << "from page " << before;
        EXPECT_EQ(Log, (std::vector<std::string>{"change " + std::to_string(s.Page)}));
    }
}

TEST_F(PageControlTest, WithTheFocusOnTheTabsCtrlTabAndArrowsTurnThePagesThere) {
    Focus(Pages);
    ASSERT_EQ(Focused(), Pages);
    Key(VK_TAB, kNext);
    EXPECT_EQ(Pages->GetActivePageIndex(), 1);
    Key(VK_RIGHT);
    EXPECT_EQ(Pages->GetActivePageIndex(), 2);
    Key(VK_TAB, kBack);
    EXPECT_EQ(Pages->GetActivePageIndex(), 1);
    Key(VK_LEFT);
    EXPECT_EQ(Pages->GetActivePageIndex(), 0);
    EXPECT_EQ(Focused(), Pages);
}

TEST_F(PageControlTest, PlainTabStillMovesBetweenControlsAndCtrlTabOutsideTurnsNothing) {
    Key(VK_TAB);
    EXPECT_EQ(Focused(), Outside);
    EXPECT_EQ(Pages->GetActivePageIndex(), 0);
    Key(VK_TAB, headless::kmShift);
    EXPECT_EQ(Focused(), Edits[0]);
    Focus(Outside);
    Key(VK_TAB, kNext);
    EXPECT_EQ(Pages->GetActivePageIndex(), 0);
    EXPECT_EQ(Focused(), Outside);
    EXPECT_TRUE(Log.empty());
}

// A page control on a page of another: the one nearest the focus turns.
TEST_F(PageControlTest, TheInnermostPageControlAroundTheFocusTurns) {
    TPageControl* inner = Place<TPageControl>(Form, Pages->GetPage(0), 10, 40, 200, 90);
    std::vector<TEdit*> innerEdits;
    for (const char16_t* caption : {u"A", u"B"}) {
        auto* sheet = new TTabSheet(Form);
        sheet->SetCaption(caption);
        sheet->SetPageControl(inner);
        innerEdits.push_back(Place<TEdit>(Form, sheet, 4, 4, 80, 21));
    }
    Focus(innerEdits[0]);
    Key(VK_TAB, kNext);
    EXPECT_EQ(inner->GetActivePageIndex(), 1);
    EXPECT_EQ(Pages->GetActivePageIndex(), 0);
    EXPECT_EQ(Focused(), innerEdits[1]);
    // From an edit of the outer page outside the inner control, the outer one turns.
    Focus(Edits[0]);
    Key(VK_TAB, kNext);
    EXPECT_EQ(Pages->GetActivePageIndex(), 1);
    EXPECT_EQ(inner->GetActivePageIndex(), 1);
    EXPECT_EQ(Focused(), Edits[1]);
}

}  // namespace

namespace {

// A page's control whose window, once made, runs a handler (as an edit's change event does
// when its up-down writes the number in).
class TReportingControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::function<void()> OnMade;

protected:
    void CreateWnd() override {
        TCustomControl::CreateWnd();
        if (OnMade) OnMade();
    }
};

}  // namespace

// The second page's control turns the notebook while the notebook shows that page: the page
// it turned to is the one shown, alone, and the index says so.
TEST(NotebookTest, AHandlerThatTurnsThePageWhileItShowsLeavesItsPageShown) {
    for (const int turnedTo : {1, 0}) {
        SCOPED_TRACE(turnedTo);
        TForm form(nullptr);
        form.SetBounds(50, 50, 320, 260);
        auto* book = Place<TNotebook>(&form, &form, 8, 8, 280, 160);
        TCustomControl* first = book->AddPage(u"First");
        TCustomControl* second = book->AddPage(u"Second");
        auto* inner = Place<TReportingControl>(&form, second, 4, 4, 60, 20);
        inner->OnMade = [&] { book->SetPageIndex(turnedTo); };
        form.Show();
        headless::Pump();
        book->SetPageIndex(1);
        headless::Pump();
        EXPECT_EQ(book->GetPageIndex(), turnedTo);
        EXPECT_EQ(first->GetVisible(), turnedTo == 0);
        EXPECT_EQ(second->GetVisible(), turnedTo == 1);
        EXPECT_EQ(IsWindowVisible(first->GetHandle()) != 0, turnedTo == 0);
    }
}
