// The colour button as its owner sees it: the events of each gesture in order, where the
// drop-down part begins, the palette's colours read from its buttons' glyphs, and the
// colour bar under the glyph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/ColorPalette.h"
#include "designer/DropDownButton.h"
#include "platform/backend/Headless.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

// Puts a colour button on a real form, sends it mouse and key input and records the events it
// raises, in order, in Events. Tests compare that list with the expected one and clear it between
// gestures, so that only the latest gesture counts. The button is 34 pixels wide, which places the
// start of its drop-down part at x = 25. The edit is there as another control to take the focus
// from the palette.
class ColorButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(100, 100, 400, 300);
        Button = new TColorButton(Form);
        Button->SetParent(Form);
        Button->SetBounds(300, 10, 34, 23);
        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(10, 200, 100, 20);
        Button->OnClick = [this](TObject*) { Events.push_back("Click"); };
        Button->OnInitData = [this](TObject*) { Events.push_back("InitData"); };
        Button->OnSetColor = [this](TObject*) { Events.push_back("SetColor"); };
        Button->OnDropMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
            Events.push_back("DropMouseDown");
        };
        Button->OnDropMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { Events.push_back("DropMouseUp"); };
        Form->Show();
        headless::Pump();
    }
    void TearDown() override {
        // The form owns the button and the edit, so deleting it frees them too; pumping afterwards
        // handles the messages this leaves behind.
        delete Form;
        headless::Pump();
    }
    HWND H() { return Button->GetHandle(); }
    void Click(int X) {
        headless::Click(H(), {X, 10});
        headless::Pump();
    }
    // Needs the palette to be open. Speed buttons have no window of their own, so the click goes
    // to the panel that holds them, five pixels inside the button's corner.
    void ClickPalette(TSpeedButton* B) {
        headless::Click(Button->GetColorForm()->Panel1->GetHandle(), {B->GetLeft() + 5, B->GetTop() + 5});
        headless::Pump();
    }
    using TEvents = std::vector<std::string>;
    TForm* Form = nullptr;
    TColorButton* Button = nullptr;
    TEdit* Other = nullptr;
    TEvents Events;
};

TEST_F(ColorButtonTest, AClickOnTheMainPartReappliesTheColour) {
    Click(5);
    // OnInitData comes before OnSetColor, and OnSetColor is raised although the colour has not
    // changed.
    EXPECT_EQ(Events, (TEvents{"Click", "InitData", "SetColor"}));
    EXPECT_FALSE(Button->GetListVisible());
}

TEST_F(ColorButtonTest, TheDropDownPartBeginsNinePixelsFromTheRight) {
    const int w = Button->GetWidth();
    // With a width of 34 this is x = 24, the last pixel of the main part.
    Click(w - 10);   // painted as the drop-down part, still the main part
    EXPECT_EQ(Events, (TEvents{"Click", "InitData", "SetColor"}));
    Events.clear();
    // Press and release are sent separately to show that the palette opens on the press already,
    // without a Click event.
    headless::MouseDown(H(), {w - 9, 10});
    headless::Pump();
    EXPECT_EQ(Events, (TEvents{"InitData", "DropMouseDown"}));
    EXPECT_TRUE(Button->GetListVisible());
    EXPECT_EQ(Button->GetState(), bsDropDown);
    headless::MouseUp(H(), {w - 9, 10});
    headless::Pump();
    EXPECT_TRUE(Button->GetListVisible());   // the palette stays open
    EXPECT_EQ(Button->GetState(), bsDropDown);
    // The palette hangs under the button, right edges aligned, two pixels lower.
    TRect pr, br;
    GetWindowRect(Button->GetColorForm()->GetHandle(), pr);
    GetWindowRect(H(), br);
    EXPECT_EQ(pr.Right, br.Right);
    EXPECT_EQ(pr.Top, br.Bottom + 2);
}

TEST_F(ColorButtonTest, AColourChosenInThePaletteIsReadFromItsGlyph) {
    const int w = Button->GetWidth();
    for (int k : {0, 13, 39}) {
        Click(w - 3);
        // Drops the events of opening the palette, so that only those of the choice remain.
        Events.clear();
        ClickPalette(Button->GetColorForm()->SpeedButtons[size_t(k)]);
        EXPECT_EQ(Button->GetSelected(), TfrmColor::PaletteColors()[size_t(k)]) << k;
        EXPECT_EQ(Events, TEvents{"SetColor"});
        EXPECT_FALSE(Button->GetListVisible());
        EXPECT_EQ(Button->GetState(), bsNormal);
    }
    // The default button reports the default colour of the time the palette opened.
    Button->SetDefaultColor(TColor(0x123456));
    Click(w - 3);
    // Changed while the palette is open: the choice below must still give the earlier colour.
    Button->SetDefaultColor(TColor(0x654321));
    ClickPalette(Button->GetColorForm()->btnDefault);
    EXPECT_EQ(Button->GetSelected(), TColor(0x123456));
    // The colour bar under the glyph.
    headless::Pump();
    // The mask keeps the three colour bytes and drops the top one before comparing.
    EXPECT_EQ(TColor(GetWindowPixel(H(), {5, Button->GetHeight() - 5}) & 0xFFFFFF), TColor(0x123456));
}

// The open palette shows every colour on its button, and the default colour on its own.
TEST_F(ColorButtonTest, TheOpenPaletteShowsItsColours) {
    Button->SetDefaultColor(TColor(0x123456));
    Click(Button->GetWidth() - 3);
    ASSERT_TRUE(Button->GetListVisible());
    TfrmColor* palette = Button->GetColorForm();
    // Makes the palette paint at once, so there are pixels to read.
    UpdateWindow(palette->GetHandle());
    const HWND panel = palette->Panel1->GetHandle();
    // The buttons' positions are relative to the panel, so the centres can be used directly as
    // points in the panel's window.
    auto centre = [](TControl* B) { return TPoint{B->GetLeft() + B->GetWidth() / 2, B->GetTop() + B->GetHeight() / 2}; };
    for (size_t k = 0; k < palette->SpeedButtons.size(); ++k)
        EXPECT_EQ(TColor(GetWindowPixel(panel, centre(palette->SpeedButtons[k])) & 0xFFFFFF), TfrmColor::PaletteColors()[k])
            << k;
    EXPECT_EQ(TColor(GetWindowPixel(panel, centre(palette->btnDefault)) & 0xFFFFFF), TColor(0x123456));
}

TEST_F(ColorButtonTest, EscapeOrAClickElsewhereClosesThePaletteQuietly) {
    const int w = Button->GetWidth();
    Click(w - 3);
    Events.clear();
    headless::PressKey(VK_ESCAPE);
    headless::Pump();
    EXPECT_FALSE(Button->GetListVisible());
    // Escape gives the button the focused state, while the click on the edit below leaves it
    // normal.
    EXPECT_EQ(Button->GetState(), bsFocus);
    EXPECT_TRUE(Events.empty());
    Click(w - 3);
    Events.clear();
    // The open palette holds the focus itself, so a click on the edit takes it away and closes the
    // palette.
    EXPECT_EQ(GetFocus(), Button->GetColorForm()->GetHandle());
    headless::Click(Other->GetHandle(), {5, 5});
    headless::Pump();
    EXPECT_FALSE(Button->GetListVisible());
    EXPECT_EQ(Button->GetState(), bsNormal);
    EXPECT_TRUE(Events.empty());
    // Neither way of closing chose anything, so the initial black is still selected.
    EXPECT_EQ(Button->GetSelected(), clBlack);
}

TEST_F(ColorButtonTest, PressingTheDropDownPartAgainClosesThePaletteOnRelease) {
    const int w = Button->GetWidth();
    Click(w - 3);
    Events.clear();
    headless::MouseDown(H(), {w - 3, 10});
    headless::Pump();
    // The second press alone must not close the palette; that happens on the release.
    EXPECT_TRUE(Button->GetListVisible());
    headless::MouseUp(H(), {w - 3, 10});
    headless::Pump();
    EXPECT_FALSE(Button->GetListVisible());
    // Other events of the gesture are allowed, but closing this way must not report a colour.
    for (const std::string& e : Events) EXPECT_NE(e, "SetColor");
}

TEST_F(ColorButtonTest, APressFromTheMainPartReleasedOnTheDropDownPartClicksAndDropsUp) {
    const int w = Button->GetWidth();
    headless::MouseDown(H(), {5, 10});
    headless::MouseMove(H(), {w - 3, 10});
    headless::MouseUp(H(), {w - 3, 10});
    headless::Pump();
    // The place of the press decides that this is a click, and the place of the release adds
    // DropMouseUp. There is no DropMouseDown, because nothing was pressed on the drop-down part.
    EXPECT_EQ(Events, (TEvents{"Click", "InitData", "SetColor", "DropMouseUp"}));
}

TEST_F(ColorButtonTest, OnlyANewColourRaisesOnSetColor) {
    // Black is already selected, so setting it again is silent, and the default colour does not
    // touch the selection. That is why red still counts as new further down.
    Button->SetSelected(clBlack);
    Button->SetDefaultColor(clRed);
    EXPECT_TRUE(Events.empty());
    Button->SetSelected(clRed);
    EXPECT_EQ(Events, TEvents{"SetColor"});
}

}  // namespace
