// Modal forms laid out in code with labels, bevels, edits, check boxes, radio buttons, combo
// boxes and buttons, answered by injected keys and clicks as a user answers them; pop-up
// menus; the module's bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Resources.h"
#include "platform/user/Clock.h"
#include "platform/user/ComboBoxWindow.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

using namespace tarvex;

namespace {

// A small dialog: a label for the edit, a check box, two radio buttons, a list, OK and Cancel.
class TSampleDialog : public TForm {
public:
    explicit TSampleDialog(TComponent* Owner) : TForm(Owner) {
        SetBorderStyle(bsDialog);
        SetClientWidth(300);
        SetClientHeight(160);
        Label = Add<TLabel>(8, 10, 50, 14);
        Label->SetCaption(u"&Name:");
        Edit = Add<TEdit>(60, 8, 150, 21);
        Label->SetFocusControl(Edit);
        Check = Add<TCheckBox>(8, 40, 120, 17);
        Check->SetCaption(u"&Check");
        First = Add<TRadioButton>(8, 64, 80, 17);
        First->SetCaption(u"&First");
        Second = Add<TRadioButton>(96, 64, 80, 17);
        Second->SetCaption(u"&Second");
        First->SetChecked(true);
        Combo = Add<TComboBox>(8, 90, 120, 21);
        for (const char16_t* t : {u"one", u"two", u"three"}) Combo->GetItems()->Add(t);
        Combo->SetItemIndex(0);
        Ok = Add<TButton>(130, 128, 75, 25);
        Ok->SetCaption(u"OK");
        Ok->SetDefault(true);
        Ok->SetModalResult(mrOk);
        Cancel = Add<TButton>(215, 128, 75, 25);
        Cancel->SetCaption(u"Cancel");
        Cancel->SetCancel(true);
        Cancel->SetModalResult(mrCancel);
        Line = Add<TBevel>(8, 120, 280, 2);
        Line->SetShape(bsTopLine);
        SetActiveControl(Edit);
    }
    template <class T>
    T* Add(int X, int Y, int W, int H) {
        T* c = new T(this);
        c->SetParent(this);
        c->SetBounds(X, Y, W, H);
        return c;
    }
    TLabel* Label;
    TEdit* Edit;
    TCheckBox* Check;
    TRadioButton *First, *Second;
    TComboBox* Combo;
    TButton *Ok, *Cancel;
    TBevel* Line;
};

class DialogFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        ClearInput();
        Dialog = new TSampleDialog(nullptr);
    }
    void TearDown() override {
        TCustomForm::ModalResponder() = nullptr;
        delete Dialog;
        headless::Pump();
        ClearInput();
        SetManualClock(false);
    }
    // Shows the dialog modally; Answer queues input or looks at it once it is up.
    TModalResult Run(std::function<void(TSampleDialog*)> Answer) {
        TCustomForm::ModalResponder() = [this, Answer](TCustomForm*) {
            headless::Pump();
            Answer(Dialog);
        };
        return Dialog->ShowModal();
    }
    static void Key(WORD Vk, UINT Mods = 0) { headless::PressKey(Vk, Mods); }
    TSampleDialog* Dialog = nullptr;
};

TEST_F(DialogFormTest, EnterTakesTheDefaultButtonAndEscTheCancelOne) {
    EXPECT_EQ(Run([](TSampleDialog*) { Key(VK_RETURN); }), mrOk);
    EXPECT_EQ(Run([](TSampleDialog*) { Key(VK_ESCAPE); }), mrCancel);
    // Nothing can answer a form that waits: it closes as cancelled.
    EXPECT_EQ(Run([](TSampleDialog*) {}), mrCancel);
}

TEST_F(DialogFormTest, TabMovesThroughTheTabStopsAndTypingFillsTheEdit) {
    std::vector<TWinControl*> order;
    const TModalResult r = Run([&order](TSampleDialog* D) {
        headless::TypeText(u"张三");
        headless::Pump();
        for (int i = 0; i < 5; ++i) {
            order.push_back(dynamic_cast<TWinControl*>(FindControl(GetFocus())));
            Key(VK_TAB);
            headless::Pump();
        }
        Key(VK_TAB, headless::kmShift);
        headless::Pump();
        order.push_back(dynamic_cast<TWinControl*>(FindControl(GetFocus())));
        Key(VK_ESCAPE);
    });
    EXPECT_EQ(r, mrCancel);
    EXPECT_EQ(Dialog->Edit->GetText(), u"张三");
    // Only the checked radio button is a tab stop.
    const std::vector<TWinControl*> expected = {Dialog->Edit, Dialog->Check, Dialog->First, Dialog->Combo, Dialog->Ok,
                                                Dialog->Ok};
    EXPECT_EQ(order, expected);
}

TEST_F(DialogFormTest, MnemonicsToggleCheckAndFocusAndArrowsCheckRadioButtons) {
    int clicks = 0;
    Dialog->Check->OnClick = [&clicks](TObject*) { ++clicks; };
    const TModalResult r = Run([](TSampleDialog* D) {
        Key('C', headless::kmAlt);
        Key('S', headless::kmAlt);
        headless::Pump();
        // The second radio button has the focus now: the left arrow goes back to the first.
        Key(VK_LEFT);
        Key('N', headless::kmAlt);
        Key(VK_RETURN);
    });
    EXPECT_EQ(r, mrOk);
    EXPECT_TRUE(Dialog->Check->GetChecked());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Dialog->First->GetChecked());
    EXPECT_FALSE(Dialog->Second->GetChecked());
    EXPECT_TRUE(Dialog->First->GetTabStop());
    EXPECT_FALSE(Dialog->Second->GetTabStop());
}

TEST_F(DialogFormTest, ComboBoxItemsFollowKeysAndClicksPressButtons) {
    int changes = 0;
    Dialog->Combo->OnChange = [&changes](TObject*) { ++changes; };
    const TModalResult r = Run([](TSampleDialog* D) {
        D->Combo->SetFocus();
        headless::Pump();
        Key(VK_DOWN);
        Key(VK_DOWN);
        headless::Click(D->Cancel->GetHandle(), {30, 12});
    });
    EXPECT_EQ(r, mrCancel);
    EXPECT_EQ(Dialog->Combo->GetItemIndex(), 2);
    EXPECT_EQ(Dialog->Combo->GetText(), u"three");
    EXPECT_EQ(changes, 2);
    Dialog->Combo->SetItemIndex(7);
    EXPECT_EQ(Dialog->Combo->GetItemIndex(), -1);
}

// A click on the arrow drops the list and leaves it open once the button is up, as a person
// clicks; a click on an item then takes it.
TEST_F(DialogFormTest, AClickOnTheArrowLeavesTheListOpenForTheNextClick) {
    TComboBox* c = Dialog->Combo;
    Run([&](TSampleDialog* D) {
        headless::Pump();
        headless::Click(c->GetHandle(), {c->GetWidth() - 6, c->GetHeight() / 2});
        headless::Pump();
        EXPECT_TRUE(c->GetDroppedDown());
        // The second item of the list below the field.
        const TPoint item = headless::ClientToScreenPoint(c->GetHandle(), {20, c->GetHeight() + 1 + c->GetItemHeight() * 3 / 2});
        headless::MouseButtonScreen(item, imbLeft, true);
        headless::MouseButtonScreen(item, imbLeft, false);
        headless::Pump();
        EXPECT_FALSE(c->GetDroppedDown());
        headless::Click(D->Cancel->GetHandle(), {30, 12});
    });
    EXPECT_EQ(c->GetItemIndex(), 1);
}

// A combo box reports a click when an item is chosen, not on every press: a handler that
// takes the choice and moves the focus on must not fire when the field is clicked to type.
TEST_F(DialogFormTest, AComboBoxReportsAClickOnlyWhenAnItemIsChosen) {
    TComboBox* c = Dialog->Combo;
    c->SetStyle(csDropDown);
    int clicks = 0;
    c->OnClick = [&](TObject*) {
        ++clicks;
        Dialog->Edit->SetFocus();
    };
    Run([&](TSampleDialog* D) {
        headless::Pump();
        headless::Click(c->GetHandle(), {20, c->GetHeight() / 2});
        headless::Pump();
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(c->Focused());
        headless::Click(c->GetHandle(), {c->GetWidth() - 6, c->GetHeight() / 2});
        headless::Pump();
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(c->GetDroppedDown());
        const TPoint item = headless::ClientToScreenPoint(c->GetHandle(), {20, c->GetHeight() + 1 + c->GetItemHeight() * 5 / 2});
        headless::MouseButtonScreen(item, imbLeft, true);
        headless::MouseButtonScreen(item, imbLeft, false);
        headless::Pump();
        EXPECT_EQ(clicks, 1);
        headless::Click(D->Cancel->GetHandle(), {30, 12});
    });
    EXPECT_EQ(c->GetItemIndex(), 2);
}

TEST_F(DialogFormTest, AnOwnerDrawnComboBoxDrawsItsFieldAndListThroughItsOwner) {
    TComboBox* c = Dialog->Combo;
    c->SetStyle(csOwnerDrawFixed);
    c->SetItemHeight(18);
    std::vector<std::pair<int, bool>> drawn;  // index, in the field
    c->OnDrawItem = [&](TWinControl*, int Index, TRect R, TOwnerDrawState State) {
        drawn.emplace_back(Index, State.Contains(odComboBoxEdit));
        c->GetCanvas()->GetBrush()->SetColor(Index == 1 ? clRed : clBlue);
        c->GetCanvas()->FillRect(R);
    };
    Run([&](TSampleDialog* D) {
        headless::Pump();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back(), std::make_pair(0, true));
        // The field shows what the owner drew.
        HDC dc = GetDC(c->GetHandle());
        EXPECT_EQ(TColor(GetPixel(dc, 6, 10)), clBlue);
        ReleaseDC(c->GetHandle(), dc);
        drawn.clear();
        c->SetFocus();
        Key(VK_F4);
        headless::Pump();
        EXPECT_EQ(SendMessage(c->GetHandle(), CB_GETITEMHEIGHT, 0, 0), 18);
        // The dropped list's items, each drawn as an item of the list, not of the field.
        std::vector<int> list;
        for (auto [index, field] : drawn)
            if (!field) list.push_back(index);
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        EXPECT_EQ(list, (std::vector<int>{0, 1, 2}));
        Key(VK_DOWN);
        Key(VK_RETURN);
        headless::Pump();
        Key(VK_ESCAPE);
    });
    EXPECT_EQ(c->GetItemIndex(), 1);
}

TEST_F(DialogFormTest, AnEditableComboBoxKeepsItsOwnTextAndSelectsTheItemItEquals) {
    TComboBox* c = Dialog->Combo;
    c->SetStyle(csDropDown);
    int changes = 0;
    c->OnChange = [&changes](TObject*) { ++changes; };
    c->SetText(u"TWO");  // items compare without case
    EXPECT_EQ(c->GetItemIndex(), 1);
    Run([&](TSampleDialog* D) {
        c->SetFocus();
        headless::Pump();
        headless::TypeText(u"fo");  // the focused field's whole text is replaced
        headless::Pump();
        EXPECT_EQ(c->GetText(), u"fo");
        EXPECT_EQ(c->GetItemIndex(), -1);
        Key(VK_BACK);
        Key(VK_BACK);
        Key(VK_BACK);  // nothing left to take
        headless::TypeText(u"one");
        headless::Pump();
        EXPECT_EQ(c->GetText(), u"one");
        EXPECT_EQ(c->GetItemIndex(), 0);
        Key(VK_HOME);
        Key(VK_DELETE);
        headless::Pump();
        EXPECT_EQ(c->GetText(), u"ne");
        // The list drops from the keyboard; the chosen item replaces the text.
        Key(VK_F4);
        Key(VK_DOWN);
        Key(VK_DOWN);
        Key(VK_RETURN);
        headless::Pump();
        EXPECT_EQ(c->GetText(), u"two");
        Key(VK_ESCAPE);
    });
    EXPECT_EQ(c->GetItemIndex(), 1);
    EXPECT_EQ(changes, 2 + 2 + 3 + 1 + 1);  // typed, taken back (the third had nothing), typed, deleted, chosen
}

TEST_F(DialogFormTest, LabelsAndBevelsAreDrawnOnTheForm) {
    Run([](TSampleDialog* D) {
        UpdateWindow(D->GetHandle());
        EXPECT_EQ(GetWindowPixel(D->GetHandle(), {50, 120}), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(GetWindowPixel(D->GetHandle(), {50, 121}), GetSysColor(COLOR_BTNHIGHLIGHT));
        // An automatically sized label takes its text's size.
        EXPECT_GT(D->Label->GetWidth(), 0);
        EXPECT_LT(D->Label->GetWidth(), 50);
        Key(VK_ESCAPE);
    });
}

// --- Pop-up menus --------------------------------------------------------------------------------

TEST(PopupMenu, KeysChooseAnItemThatChecksItsRadioGroup) {
    SetManualClock(true);
    ClearInput();
    // The keys reach the menu through the active window, as on a screen.
    TForm form(nullptr);
    form.Show();
    headless::Pump();
    TPopupMenu menu(nullptr);
    std::vector<intptr_t> clicked;
    for (int i = 0; i < 4; ++i) {
        auto* item = new TMenuItem(&menu);
        item->SetCaption(i == 2 ? WideString(u"-") : u"Item " + WideString(1, char16_t(u'A' + i)));
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        item->SetTag(i);
        item->OnClick = [&clicked](TObject* S) { clicked.push_back(static_cast<TMenuItem*>(S)->GetTag()); };
        menu.GetItems()->Add(item);
    }
    menu.GetItems()->GetItem(0)->SetChecked(true);
    // Down, Down, Down: past the separator to the last item.
    for (int i = 0; i < 3; ++i) headless::PressKey(VK_DOWN);
    headless::PressKey(VK_RETURN);
    menu.Popup(100, 100);
    EXPECT_EQ(clicked, std::vector<intptr_t>{3});
    EXPECT_TRUE(menu.GetItems()->GetItem(3)->GetChecked());
    EXPECT_FALSE(menu.GetItems()->GetItem(0)->GetChecked());
    // Esc chooses nothing.
    headless::PressKey(VK_ESCAPE);
    menu.Popup(100, 100);
    EXPECT_EQ(clicked.size(), 1u);
    ClearInput();
    SetManualClock(false);
}

// --- Bitmaps of the module ------------------------------------------------------------------------

TEST(ModuleBitmap, LoadsByNameInAnyCaseAndRefusesUnknownNames) {
    TBitmap source;
    source.SetSize(3, 2);
    source.GetCanvas()->SetPixel(1, 1, 0x0000FF);
    TMemoryStream s;
    source.SaveToStream(&s);
    static std::vector<uint8_t> bytes;
    bytes.assign(static_cast<const uint8_t*>(s.GetMemory()), static_cast<const uint8_t*>(s.GetMemory()) + s.GetSize());
    RegisterResource(RT_BITMAP_NAME, u"TestPicture", bytes.data(), bytes.size());
    TBitmap b;
    b.LoadFromResourceName(nullptr, u"TESTPICTURE");
    EXPECT_EQ(b.GetWidth(), 3);
    EXPECT_EQ(b.GetHeight(), 2);
    EXPECT_EQ(b.GetCanvas()->GetPixel(1, 1), TColor(0x0000FF));
    EXPECT_THROW(b.LoadFromResourceName(nullptr, u"NoSuchPicture"), EResNotFound);
    EXPECT_EQ(b.GetWidth(), 3);
}

}  // namespace
