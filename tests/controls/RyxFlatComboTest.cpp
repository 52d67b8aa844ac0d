// The flat combo boxes: their frame and button in each state, the list's height and place,
// the item height from the font, and the font combo's families.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FontFiles.h"

#include "controls/RyxFlatCombo.h"
#include "controls/RyxFlatEdit.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/user/User.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;
using tarvex::test::FontFileMappings;

namespace {

// Checks flat combo boxes by reading pixels, window rectangles and list contents from windows on
// the headless backend. Before each test the fixture shows a form holding a combo and a flat edit,
// and focuses the edit so that the combo starts idle. A test then changes the mouse, focus,
// enabled state, font or items, pumps pending messages where the change needs it, and compares
// colours, sizes or names. The form owns the controls, those created inside a test included, so
// deleting it ends them all.
class FlatComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 360, 200);
        Combo = new TRyxFlatComboBox(Form);
        Combo->SetParent(Form);
        Combo->SetBounds(20, 20, 100, 21);
        Other = new TRyxFlatEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(20, 120, 100, 19);
        Form->Show();
        // A focused combo draws sunken, so the focus has to rest elsewhere or the idle probes
        // would read the wrong colours.
        SetFocus(Other->GetHandle());
        headless::Pump();
    }
    void TearDown() override {
        delete Form;
        // Handles what the destruction left in the queue, so that it does not reach the next test.
        headless::Pump();
    }
    // Reads one pixel of a control, counted from the window's outer corner, frame included,
    // because it uses the window DC. Pending painting is done first; otherwise the pixel could
    // still show the previous state. The mask drops the top byte, as Sys does, so the two compare
    // directly.
    COLORREF At(TWinControl* C, int X, int Y) {
        UpdateWindow(C->GetHandle());
        HDC dc = GetWindowDC(C->GetHandle());
        const COLORREF c = GetPixel(dc, X, Y) & 0xFFFFFF;
        ReleaseDC(C->GetHandle(), dc);
        return c;
    }
    static COLORREF Sys(int Index) { return GetSysColor(Index) & 0xFFFFFF; }
    TRyxFlatFontComboBox* AddFontCombo() {
        auto* fonts = new TRyxFlatFontComboBox(Form);
        fonts->SetParent(Form);
        fonts->SetBounds(140, 20, 150, 21);
        return fonts;
    }
    TForm* Form = nullptr;
    TRyxFlatComboBox* Combo = nullptr;
    TRyxFlatEdit* Other = nullptr;
};

TEST_F(FlatComboTest, IdleItIsFlatAndHotOrFocusedItIsSunkenWithARaisedButton) {
    const int w = Combo->GetWidth(), h = Combo->GetHeight();
    // At width 100 the arrow probe is at x = 5 + 100 - 11 - 4 = 90; a height of 21 would give y =
    // 17 / 2 + 1 = 9. Both divisions drop the remainder.
    const int arrowX = 11 / 2 + w - 11 - 4, arrowY = (h - 4) / 2 + 1;
    struct TProbe {
        int X, Y;
        COLORREF Flat;
    };
    // Idle, the two outer columns are button face and the third is window colour. The last probe,
    // x = 86 at width 100, is still window colour here and turns button face once the combo is
    // hot.
    for (const TProbe& p : {TProbe{0, 5, Sys(COLOR_BTNFACE)}, TProbe{1, 5, Sys(COLOR_BTNFACE)},
                            TProbe{2, 5, Sys(COLOR_WINDOW)}, TProbe{arrowX, arrowY, 0},
                            TProbe{arrowX + 2, arrowY + 2, 0}, TProbe{w - 11 - 3, 5, Sys(COLOR_WINDOW)}})
        EXPECT_EQ(At(Combo, p.X, p.Y), p.Flat) << p.X << "," << p.Y;
    headless::MouseMove(Combo->GetHandle(), {20, 5});
    headless::Pump();
    EXPECT_TRUE(Combo->GetMouseInControl());
    EXPECT_EQ(At(Combo, 5, 0), Sys(COLOR_BTNSHADOW));   // the sunken outer edge
    EXPECT_EQ(At(Combo, w - 11 - 3, 5), Sys(COLOR_BTNFACE));
    EXPECT_EQ(At(Combo, w - 11 - 2, 5), Sys(COLOR_BTNHIGHLIGHT));   // the raised button's left
    // The leave message is sent directly, without moving the pointer. The edit still has the
    // focus, so nothing else keeps the combo sunken.
    Combo->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(At(Combo, 5, 0), Sys(COLOR_BTNFACE));
    SetFocus(Combo->GetHandle());
    headless::Pump();
    EXPECT_EQ(At(Combo, 5, 0), Sys(COLOR_BTNSHADOW));
}

TEST_F(FlatComboTest, ADisabledComboIsButtonFaceWithAWindowRingAndTheBlackArrow) {
    Combo->SetEnabled(false);
    headless::Pump();
    const int w = Combo->GetWidth(), h = Combo->GetHeight();
    EXPECT_EQ(At(Combo, 10, 10), Sys(COLOR_BTNFACE));
    EXPECT_EQ(At(Combo, 2, 10), Sys(COLOR_WINDOW));
    EXPECT_EQ(At(Combo, 11 / 2 + w - 11 - 4, (h - 4) / 2 + 1), 0u);
    // The same hover that sinks an enabled combo must leave a disabled one flat.
    headless::MouseMove(Combo->GetHandle(), {20, 5});
    headless::Pump();
    EXPECT_EQ(At(Combo, 5, 0), Sys(COLOR_BTNFACE));
}

TEST_F(FlatComboTest, TheListIsAsHighAsItsItemsUpToTheDropDownCount) {
    const int ih = Combo->GetItemHeight();
    // An empty list still has the height of one row, plus 4 pixels.
    EXPECT_EQ(Combo->GetListHeight(), ih + 4);
    for (int i = 0; i < 20; ++i) Combo->GetItems()->Add(u"item " + IntToStr(i));
    Combo->SetDropDownCount(8);
    // Twenty items are capped at eight rows: with 13-pixel items that would be 8 * 13 + 4 = 108.
    EXPECT_EQ(Combo->GetListHeight(), 8 * ih + 4);
    Combo->SetDroppedDown(true);
    headless::Pump();
    HWND list = Combo->GetListHandle();
    ASSERT_NE(list, nullptr);
    TRect r, c;
    GetWindowRect(list, r);
    GetWindowRect(Combo->GetHandle(), c);
    EXPECT_EQ(r.Height(), 8 * ih + 4);
    EXPECT_EQ(r.Width(), Combo->GetWidth() - 1);
    EXPECT_FALSE(Combo->GetUpDropdown());
    EXPECT_GE(r.Top, c.Bottom);
    Combo->SetDroppedDown(false);
    headless::Pump();
}

TEST_F(FlatComboTest, AListThatWouldLeaveTheScreenOpensUpward) {
    for (int i = 0; i < 20; ++i) Combo->GetItems()->Add(u"item " + IntToStr(i));
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    // The form starts 80 pixels above the screen's bottom and the combo 20 pixels further down, so
    // fewer than 60 pixels remain below for the list.
    Form->SetBounds(0, sh - 80, 360, 80);
    headless::Pump();
    Combo->SetDroppedDown(true);
    headless::Pump();
    HWND list = Combo->GetListHandle();
    ASSERT_NE(list, nullptr);
    TRect r, c;
    GetWindowRect(list, r);
    GetWindowRect(Combo->GetHandle(), c);
    EXPECT_TRUE(Combo->GetUpDropdown());
    // Opened upward, the list ends 2 pixels above the combo.
    EXPECT_EQ(r.Bottom, c.Top - 2);
    Combo->SetDroppedDown(false);
    headless::Pump();
}

TEST_F(FlatComboTest, TheItemHeightFollowsTheFont) {
    const int before = Combo->GetItemHeight();
    // No pump follows: the new item height has to be in place as soon as the font changes.
    Combo->GetFont()->SetSize(20);
    EXPECT_GT(Combo->GetItemHeight(), before);
    EXPECT_EQ(Combo->GetItemHeight(), Combo->GetFontHeight());
}

TEST_F(FlatComboTest, TheFontComboListsTheFamiliesSortedWithTheirTypesAndStaysQuietWhileFilled) {
    int clicks = 0;
    TRyxFlatFontComboBox* fonts = AddFontCombo();
    // Attached after the combo is created and parented, so it counts clicks raised by the pump,
    // the selection and Reset.
    fonts->OnClick = [&](TObject*) { ++clicks; };
    headless::Pump();
    TStrings* items = fonts->GetItems();
    ASSERT_GT(items->GetCount(), 1);
    // Strictly less, so this proves the order and also rules out neighbours that compare equal.
    for (int i = 1; i < items->GetCount(); ++i) EXPECT_LT(AnsiCompareText(items->Get(i - 1), items->Get(i)), 0);
    // The object slot carries font type bits as a plain number, not a pointer to an object.
    EXPECT_NE(intptr_t(items->GetObject(0)) & (TRUETYPE_FONTTYPE | 0x100), 0);
    ASSERT_NE(fonts->GetTrueTypeBitmap(), nullptr);
    EXPECT_GE(fonts->GetItemHeight(), fonts->GetTrueTypeBitmap()->GetHeight() + 1);
    fonts->SetItemIndex(1);
    // Reset has to bring back the selected index without raising a click.
    fonts->Reset();
    EXPECT_EQ(fonts->GetItemIndex(), 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(FlatComboTest, TheFontComboListsTheFacesBeforeItHasAWindowAndKeepsTheChoiceWhenItGetsOne) {
    auto* fonts = new TRyxFlatFontComboBox(Form);
    // Without a parent there is no window yet, but the items can already be searched and selected.
    ASSERT_FALSE(fonts->HandleAllocated());
    const int arial = fonts->GetItems()->IndexOf(u"Arial");
    ASSERT_GE(arial, 0);
    fonts->SetItemIndex(arial);
    // Joining the shown form gives the combo its window, which must take over the choice made
    // before.
    fonts->SetParent(Form);
    fonts->SetBounds(140, 20, 150, 21);
    headless::Pump();
    ASSERT_TRUE(fonts->HandleAllocated());
    EXPECT_EQ(fonts->GetText(), u"Arial");
}

// The list shows names: filling it must not open a face of every family, each keeping its
// font file mapped.
TEST_F(FlatComboTest, FillingTheFontComboOpensNoFontFile) {
    const int before = FontFileMappings();
    auto* fonts = new TRyxFlatFontComboBox(Form);
    // Compared before the expected names are gathered, so that only the combo's construction can
    // affect the count.
    EXPECT_EQ(FontFileMappings(), before);
    std::vector<std::u16string> names = FontFamilyNames();
    std::sort(names.begin(), names.end(), [](const auto& A, const auto& B) { return AnsiCompareText(A, B) < 0; });
    // unique removes only adjacent equals, which is why the sort comes first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    ASSERT_EQ(fonts->GetItems()->GetCount(), int(names.size()));
    for (int i = 0; i < int(names.size()); ++i) EXPECT_EQ(fonts->GetItems()->Get(i), names[size_t(i)]);
}

// The sorted names are made once per process: a later combo (a later opening of a form that
// holds one) gets the same complete list, in order, from the same shared copy.
TEST_F(FlatComboTest, ALaterFontComboListsTheSameSortedFamiliesFromOneSharedList) {
    auto* first = new TRyxFlatFontComboBox(Form);
    // The names are copied out because the item list goes away with the combo.
    std::vector<std::u16string> listed;
    for (int i = 0; i < first->GetItems()->GetCount(); ++i) listed.push_back(first->GetItems()->Get(i));
    delete first;
    // Compares addresses, not contents: both calls must return a reference to the same list.
    EXPECT_EQ(&SortedFontFamilyNames(), &SortedFontFamilyNames());
    std::vector<std::u16string> names = FontFamilyNames();
    std::sort(names.begin(), names.end(), [](const auto& A, const auto& B) { return AnsiCompareText(A, B) < 0; });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(listed, names);
    // This combo also gets a window, so the list is checked after the window exists too.
    TRyxFlatFontComboBox* later = AddFontCombo();
    headless::Pump();
    ASSERT_TRUE(later->HandleAllocated());
    ASSERT_EQ(later->GetItems()->GetCount(), int(names.size()));
    for (int i = 0; i < int(names.size()); ++i) EXPECT_EQ(later->GetItems()->Get(i), names[size_t(i)]);
}

TEST_F(FlatComboTest, PictureOfTheFlatControls) {
    AddFontCombo()->SetItemIndex(0);
    auto* disabled = new TRyxFlatComboBox(Form);
    disabled->SetParent(Form);
    disabled->SetBounds(140, 60, 100, 21);
    disabled->SetEnabled(false);
    Combo->GetItems()->Add(u"第一项");
    Combo->SetItemIndex(0);
    headless::Pump();
    const auto dir = std::filesystem::temp_directory_path() / "tarvex-dialogs";
    std::filesystem::create_directories(dir);
    // Only the saving is checked; the picture itself is for a person to judge.
    EXPECT_TRUE(headless::SaveScreenshot(Form->GetHandle(), (dir / "flat-controls.png").string()));
}

}  // namespace
