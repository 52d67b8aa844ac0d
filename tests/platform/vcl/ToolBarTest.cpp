// Tool bars and cool bars: the layout of buttons, separators, drop-down buttons and other
// controls; clicks, check groups, drop-down menus, hints, the flat look and image glyphs,
// driven by injected mouse input; bands of a cool bar in rows.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/Headless.h"
#include "platform/user/Clock.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/vcl/Containers.h"
#include "platform/vcl/CoolBar.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HintWindow.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ToolBar.h"

using namespace tarvex;

namespace {

class ToolBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        ClearInput();
        Form = new TForm(nullptr);
        Form->SetBounds(40, 40, 400, 200);
        Bar = new TToolBar(Form);
        Bar->SetParent(Form);
        Bar->SetFlat(true);
        Bar->SetShowHint(true);
        for (int i = 0; i < 3; ++i) Buttons.push_back(Add(tbsButton));
        Sep = Add(tbsSeparator);
        Drop = Add(tbsDropDown);
        Other = new TPanel(Form);
        Other->SetBounds(0, 0, 60, 22);
        Other->SetParent(Bar);
        Form->Show();
        headless::Pump();
    }
    void TearDown() override {
        delete Form;
        headless::Pump();
        SetManualClock(false);
    }
    TToolButton* Add(TToolButtonStyle Style) {
        auto* b = new TToolButton(Form);
        b->SetParent(Bar);
        b->SetStyle(Style);
        b->OnClick = [this](TObject* S) { Clicks.push_back(static_cast<TToolButton*>(S)); };
        return b;
    }
    // A click at a point of the button (its centre by default), as the mouse makes it.
    void ClickOn(TToolButton* B, TPoint P = {-1, -1}) {
        if (P.X < 0) P = {B->GetWidth() / 2, B->GetHeight() / 2};
        headless::Click(Bar->GetHandle(), {B->GetLeft() + P.X, B->GetTop() + P.Y});
        headless::Pump();
    }
    COLORREF Pixel(TControl* C, int X, int Y) {
        headless::Pump();
        return GetWindowPixel(Bar->GetHandle(), {C->GetLeft() + X, C->GetTop() + Y});
    }
    TForm* Form = nullptr;
    TToolBar* Bar = nullptr;
    std::vector<TToolButton*> Buttons;
    TToolButton *Sep = nullptr, *Drop = nullptr;
    TPanel* Other = nullptr;
    std::vector<TToolButton*> Clicks;
};

TEST_F(ToolBarTest, ControlsStandInARowInTheOrderTheyCame) {
    EXPECT_EQ(Bar->GetButtonCount(), 5);
    EXPECT_EQ(Bar->GetAlign(), alTop);
    const std::vector<std::pair<TControl*, TRect>> expected = {
        {Buttons[0], {0, 0, 23, 22}}, {Buttons[1], {23, 0, 46, 22}}, {Buttons[2], {46, 0, 69, 22}},
        {Sep, {69, 0, 77, 22}},       {Drop, {77, 0, 112, 22}},      {Other, {112, 0, 172, 22}}};
    for (auto& [c, r] : expected) EXPECT_EQ(c->GetBoundsRect(), r) << c->GetLeft();
    // Hidden, a button gives its place up; gone, too.
    Buttons[1]->SetVisible(false);
    EXPECT_EQ(Buttons[2]->GetLeft(), 23);
    delete Buttons[0];
    Buttons.erase(Buttons.begin());
    EXPECT_EQ(Buttons[1]->GetLeft(), 0);
    EXPECT_EQ(Other->GetLeft(), 23 + 8 + 35);
    Bar->SetButtonWidth(30);
    EXPECT_EQ(Drop->GetWidth(), 42);
}

TEST_F(ToolBarTest, ClicksAndCheckGroups) {
    ClickOn(Buttons[0]);
    EXPECT_EQ(Clicks, std::vector<TToolButton*>{Buttons[0]});
    // Separators and disabled buttons do not click.
    ClickOn(Sep);
    Buttons[1]->SetEnabled(false);
    ClickOn(Buttons[1]);
    EXPECT_EQ(Clicks.size(), 1u);
    Buttons[1]->SetEnabled(true);
    // A check button on its own goes down and up again.
    Buttons[2]->SetStyle(tbsCheck);
    ClickOn(Buttons[2]);
    EXPECT_TRUE(Buttons[2]->GetDown());
    ClickOn(Buttons[2]);
    EXPECT_FALSE(Buttons[2]->GetDown());
    // A group: one down at a time; without AllowAllUp the last one stays down.
    for (int i = 0; i < 3; ++i) {
        Buttons[size_t(i)]->SetStyle(tbsCheck);
        Buttons[size_t(i)]->SetGrouped(true);
    }
    ClickOn(Buttons[0]);
    ClickOn(Buttons[1]);
    EXPECT_FALSE(Buttons[0]->GetDown());
    EXPECT_TRUE(Buttons[1]->GetDown());
    ClickOn(Buttons[1]);
    EXPECT_TRUE(Buttons[1]->GetDown());
    // With AllowAllUp the group may be all up.
    for (TToolButton* b : Buttons) b->SetAllowAllUp(true);
    ClickOn(Buttons[1]);
    EXPECT_FALSE(Buttons[1]->GetDown());
    // A check button down shows the sunken edge: shadow at its top left.
    Buttons[0]->SetDown(true);
    EXPECT_EQ(Pixel(Buttons[0], 0, 0), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(ToolBarTest, TheArrowOfADropDownButtonOpensItsMenu) {
    TPopupMenu menu(nullptr);
    std::vector<int> chosen;
    for (int i = 0; i < 2; ++i) {
        auto* m = new TMenuItem(&menu);
        m->SetCaption(i ? u"插入多行" : u"插入一行");
        m->OnClick = [&chosen, i](TObject*) { chosen.push_back(i); };
        menu.GetItems()->Add(m);
    }
    Drop->SetDropdownMenu(&menu);
    EXPECT_EQ(Drop->GetArrowRect(), (TRect{23, 0, 35, 22}));
    // Pressed on the arrow, the menu runs on the keys that follow.
    headless::MouseDown(Bar->GetHandle(), {Drop->GetLeft() + 28, 10});
    headless::PressKey(VK_DOWN);
    headless::PressKey(VK_DOWN);
    headless::PressKey(VK_RETURN);
    headless::MouseUp(Bar->GetHandle(), {Drop->GetLeft() + 28, 10});
    headless::Pump();
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(menu.GetPopupComponent(), Drop);
    // The menu drops below the button.
    const TPoint below = Bar->ClientToScreen(TPoint{Drop->GetLeft(), Drop->GetHeight()});
    EXPECT_EQ(menu.GetPopupPoint(), below);
    EXPECT_TRUE(Clicks.empty());
    // The main part clicks the button.
    ClickOn(Drop, {5, 10});
    EXPECT_EQ(Clicks, std::vector<TToolButton*>{Drop});
    EXPECT_EQ(menu.GetPopupCount(), 1);
}

TEST_F(ToolBarTest, AFlatButtonShowsItsEdgeAndHintWhileTheMouseRestsOnIt) {
    Buttons[0]->SetHint(u"新建");
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(Pixel(Buttons[0], 0, 0), face);
    headless::MouseMove(Bar->GetHandle(), {10, 10});
    headless::Pump();
    EXPECT_TRUE(Buttons[0]->GetHot());
    EXPECT_EQ(Pixel(Buttons[0], 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Bar->GetShownHint(), nullptr);
    AdvanceClock(600);
    headless::Pump();
    ASSERT_NE(Bar->GetShownHint(), nullptr);
    EXPECT_EQ(Bar->GetShownHint()->GetText(), u"新建");
    // Off the button, edge and hint go; a button without a hint shows none.
    headless::MouseMove(Bar->GetHandle(), {35, 10});
    AdvanceClock(600);
    headless::Pump();
    EXPECT_FALSE(Buttons[0]->GetHot());
    EXPECT_EQ(Bar->GetShownHint(), nullptr);
    EXPECT_EQ(Pixel(Buttons[0], 0, 0), face);
}

TEST_F(ToolBarTest, ButtonsShowTheirImageOfTheBarsImageList) {
    TImageList images(nullptr);
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(16, 16);
    b.GetCanvas()->GetBrush()->SetColor(TColor(0xFF00FF));
    b.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    b.GetCanvas()->GetBrush()->SetColor(TColor(0x0000FF));
    b.GetCanvas()->FillRect(Rect(4, 4, 12, 12));
    images.Add(&b);
    Bar->SetImages(&images);
    Buttons[0]->SetImageIndex(0);
    // Centred: the image's top left at (3, 3); its background shows the face.
    EXPECT_EQ(Pixel(Buttons[0], 3 + 8, 3 + 8), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(Buttons[0], 3 + 1, 3 + 1), GetSysColor(COLOR_BTNFACE));
    // Disabled: embossed, the shadow where the image had colour.
    Buttons[0]->SetEnabled(false);
    Bar->Invalidate();
    EXPECT_EQ(Pixel(Buttons[0], 3 + 8, 3 + 8), GetSysColor(COLOR_BTNSHADOW));
    // The list gone, the button draws no image.
    Bar->SetImages(nullptr);
    Buttons[0]->SetEnabled(true);
    EXPECT_EQ(Pixel(Buttons[0], 3 + 8, 3 + 8), GetSysColor(COLOR_BTNFACE));
}

TEST(CoolBar, BandsStandInRowsAndTheBarTakesTheirHeight) {
    SetManualClock(true);
    TForm form(nullptr);
    form.SetBounds(0, 0, 500, 300);
    auto* cool = new TCoolBar(&form);
    cool->SetParent(&form);
    auto* bar = new TToolBar(&form);
    bar->SetWidth(200);
    auto* strip = new TPanel(&form);
    strip->SetBounds(0, 0, 150, 25);
    auto* third = new TPanel(&form);
    third->SetBounds(0, 0, 100, 30);
    TCoolBand* a = cool->AddBand(bar);
    TCoolBand* b = cool->AddBand(strip, false);
    TCoolBand* c = cool->AddBand(third);
    form.Show();
    headless::Pump();
    const int row1 = 25 + 4, row2 = 30 + 4;
    EXPECT_EQ(cool->GetHeight(), row1 + row2);
    EXPECT_EQ(a->GetBounds(), (TRect{0, 0, 200 + 15, row1}));
    EXPECT_EQ(b->GetBounds(), (TRect{215, 0, cool->GetWidth(), row1}));
    EXPECT_EQ(c->GetBounds(), (TRect{0, row1, cool->GetWidth(), row1 + row2}));
    // The control stands after the band's grip, centred in its row.
    EXPECT_EQ(bar->GetParent(), cool);
    EXPECT_EQ(bar->GetLeft(), 13);
    EXPECT_EQ(bar->GetTop(), (row1 - bar->GetHeight()) / 2);
    // A band hidden, or its control gone, the rows close up.
    c->SetVisible(false);
    EXPECT_EQ(cool->GetHeight(), row1);
    delete strip;
    EXPECT_EQ(b->GetControl(), nullptr);
    EXPECT_EQ(cool->GetHeight(), std::max(25, bar->GetHeight() + 4));
    SetManualClock(false);
}

}  // namespace
