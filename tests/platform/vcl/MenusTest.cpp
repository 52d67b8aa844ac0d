// The main menu: its bar on the form, drop-downs and submenus driven by the mouse, Alt, F10,
// the arrows, mnemonics and Esc, shortcuts, checked and hidden items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/user/Clock.h"
#include "platform/user/Menu.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/vcl/Containers.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MenuBar.h"
#include "platform/vcl/Menus.h"

using namespace tarvex;

namespace {

// Builds a form with a main menu and feeds it keys and mouse input to see which items get clicked.
// Add gives each item a handler that appends its caption to Clicked, the log the tests compare
// against. Input is queued first, then headless::Pump or the application's own loop runs it, so
// the log is read only after that. Tests that run several inputs on one form clear the log in
// between. The last tests need no form: they build a native menu handle from a popup menu and turn
// shortcuts into text and keys.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        ClearInput();
        Form = new TForm(nullptr);
        Form->SetBounds(40, 40, 400, 300);
        Top = new TPanel(Form);
        Top->SetParent(Form);
        Top->SetHeight(30);
        Top->SetAlign(alTop);
        Menu = new TMainMenu(Form);
        // The order of the Add calls fixes the bar indexes the tests use: File is 0, Edit 1 and
        // View 2, since Hidden takes no place until it is shown, when it becomes 2 and View 3.
        File = Add(Menu->GetItems(), u"文件(&F)");
        Open = Add(File, u"打开(&O)...", 'O' | scCtrl);
        Save = Add(File, u"保存(&S)...", 'S' | scCtrl);
        Add(File, u"-");
        Exit = Add(File, u"退出(&X)");
        Edit = Add(Menu->GetItems(), u"编辑(&E)");
        Copy = Add(Edit, u"复制(&C)", 'C' | scCtrl);
        Rows = Add(Edit, u"插入行(&R)");
        OneRow = Add(Rows, u"插入一行");
        // MoreRows sits two levels down with a plain key as shortcut, so F6 has to be found inside
        // a submenu.
        MoreRows = Add(Rows, u"插入多行", VK_F6);
        Hidden = Add(Menu->GetItems(), u"隐藏(&H)");
        Hidden->SetVisible(false);
        View = Add(Menu->GetItems(), u"查看(&V)");
        Inspector = Add(View, u"属性编辑器(&O)");
        Inspector->SetChecked(true);
        Menu->AttachTo(Form);
        Form->Show();
        headless::Pump();
        // Cleared last, so that the log starts with the test's own input.
        Clicked.clear();
    }

public:
    void TearDown() override {
        // The menu, its items and the panel were created with Form as owner, so deleting the form
        // is the only cleanup. Form must not be deleted by a test as well.
        delete Form;
        headless::Pump();
        SetManualClock(false);
    }
    TMenuItem* Add(TMenuItem* Parent, const char16_t* Caption, TShortCut Key = 0) {
        auto* m = new TMenuItem(Form);
        m->SetCaption(Caption);
        m->SetShortCut(Key);
        // The caption is read from the sender at click time. A test may replace this handler, and
        // that item then no longer appears in Clicked.
        m->OnClick = [this](TObject* S) { Clicked.push_back(static_cast<TMenuItem*>(S)->GetCaption()); };
        Parent->Add(m);
        return m;
    }
    TMenuBar* Bar() { return Menu->GetBar(); }
    // The centre of bar item I in the bar's client coordinates.
    TPoint BarPoint(int I) {
        TRect r = Bar()->GetItemRect(I);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    // Only the commands, not the bar items clicked as they drop down.
    std::vector<WideString> Commands() {
        // Filters by caption the four items that open a menu. If Clicked holds Edit's caption and
        // then Copy's, the result is Copy's alone, so an empty result can still mean that a menu
        // was dropped down.
        std::vector<WideString> v;
        for (const WideString& c : Clicked)
            if (c != File->GetCaption() && c != Edit->GetCaption() && c != View->GetCaption() &&
                c != Rows->GetCaption())
                v.push_back(c);
        return v;
    }
    TForm* Form = nullptr;
    TPanel* Top = nullptr;
    TMainMenu* Menu = nullptr;
    // These have no initialiser and are valid only once SetUp has run.
    TMenuItem *File, *Open, *Save, *Exit, *Edit, *Copy, *Rows, *OneRow, *MoreRows, *Hidden, *View, *Inspector;
    std::vector<WideString> Clicked;
};

TEST_F(MainMenuTest, TheBarStandsAboveTheOtherTopControlsWithTheVisibleItems) {
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(Bar()->GetTop(), 0);
    EXPECT_EQ(Bar()->GetWidth(), Form->GetClientWidth());
    EXPECT_GE(Bar()->GetHeight(), 19);
    // Both are aligned to the top, so the panel must start exactly where the bar ends.
    EXPECT_EQ(Top->GetTop(), Bar()->GetHeight());
    ASSERT_EQ(Bar()->GetItemCount(), 3);
    EXPECT_EQ(Bar()->GetBarItem(2), View);
    EXPECT_EQ(Bar()->GetItemRect(1).Left, Bar()->GetItemRect(0).Right);
    // Shown again, the item takes its place on the bar.
    Hidden->SetVisible(true);
    EXPECT_EQ(Bar()->GetItemCount(), 4);
    EXPECT_EQ(Bar()->GetBarItem(2), Hidden);
    // Idle, the bar is in the menu colour.
    headless::Pump();
    EXPECT_EQ(GetWindowPixel(Bar()->GetHandle(), {Bar()->GetItemRect(0).Left + 1, 2}), GetSysColor(COLOR_MENU));
}

TEST_F(MainMenuTest, KeysAndMouseChooseTheirCommand) {
    struct TCase {
        const char* Name;
        // Takes the fixture as a base reference. A test's class derives from the fixture and could
        // not reach protected members through such a reference, which is why Bar and BarPoint are
        // public.
        std::function<void(MainMenuTest&)> Input;
        std::vector<WideString> Chosen;
    };
    // K is captured by value because the returned function outlives the parameter.
    auto keys = [](std::vector<WORD> K) {
        return [K](MainMenuTest&) {
            for (WORD k : K) headless::PressKey(k);
        };
    };
    // The key cases rely on a menu opened by key starting on its first item. For the submenu: F10
    // and Right reach Edit, Down drops it on Copy, Down goes to Rows, Right opens the submenu on
    // OneRow, Down goes to MoreRows and Enter clicks it.
    const TCase cases[] = {
        {"alt alone, down, down, enter", keys({VK_MENU, VK_DOWN, VK_DOWN, VK_RETURN}), {u"保存(&S)..."}},
        {"f10, right, enter", keys({VK_F10, VK_RIGHT, VK_RETURN, VK_RETURN}), {u"复制(&C)"}},
        {"left goes round to the last item", keys({VK_F10, VK_LEFT, VK_DOWN, VK_RETURN}), {u"属性编辑器(&O)"}},
        {"right in a drop-down moves to the next",
         keys({VK_F10, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN, VK_RETURN}), {u"插入一行"}},
        {"esc goes back to the bar", keys({VK_F10, VK_DOWN, VK_ESCAPE, VK_RIGHT, VK_DOWN, VK_RETURN}), {u"复制(&C)"}},
        {"esc twice leaves", keys({VK_F10, VK_ESCAPE, VK_RETURN}), {}},
        {"submenu opened by right", keys({VK_F10, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}),
         {u"插入多行"}},
        {"left closes the submenu", keys({VK_F10, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_UP, VK_RETURN}),
         {u"复制(&C)"}},
        {"alt with a letter", [](MainMenuTest&) {
             headless::PressKey('E', headless::kmAlt);
             headless::TypeText(u"c");
         }, {u"复制(&C)"}},
        {"alt held until it repeats, then a letter", [](MainMenuTest&) {
             // Three presses with no release imitate a held key repeating. Alt comes up only after
             // E has dropped the menu, and that release must not close it before the c arrives.
             for (int i = 0; i < 3; ++i) InputKey(VK_MENU, true);
             headless::PressKey('E');
             InputKey(VK_MENU, false);
             headless::TypeText(u"c");
         }, {u"复制(&C)"}},
        {"esc after alt with a letter leaves", [](MainMenuTest&) {
             headless::PressKey('E', headless::kmAlt);
             headless::PressKey(VK_ESCAPE);
             // Two Enters, because in the bar mode the first would only drop a menu and the second
             // would choose. Nothing chosen shows that one Esc left the menu altogether.
             headless::PressKey(VK_RETURN);
             headless::PressKey(VK_RETURN);
         }, {}},
        {"a letter in the bar mode", [](MainMenuTest&) {
             headless::PressKey(VK_F10);
             headless::TypeText(u"v");
             headless::PressKey(VK_RETURN);
         }, {u"属性编辑器(&O)"}},
        {"click and a key", [](MainMenuTest& T) {
             headless::Click(T.Bar()->GetHandle(), T.BarPoint(0));
             headless::PressKey(VK_UP);
             headless::PressKey(VK_RETURN);
         }, {u"退出(&X)"}},
        {"click on an item of the drop-down", [](MainMenuTest& T) {
             headless::MouseDown(T.Bar()->GetHandle(), T.BarPoint(1));
             const TRect r = T.Bar()->GetItemRect(1);
             // The drop-down is a window of its own, so the point is given in screen coordinates:
             // 20 to the right and 10 below the bar item's corner, which falls on the first entry.
             const TPoint s = headless::ClientToScreenPoint(T.Bar()->GetHandle(), {r.Left + 20, r.Bottom + 10});
             headless::MouseMoveScreen(s);
             headless::MouseButtonScreen(s, imbLeft, true);
             headless::MouseButtonScreen(s, imbLeft, false);
         }, {u"复制(&C)"}},
        {"the mouse moves to another bar item", [](MainMenuTest& T) {
             headless::MouseDown(T.Bar()->GetHandle(), T.BarPoint(0));
             // The button went down on File. Moving over View is enough to switch menus, with no
             // second click.
             headless::MouseMove(T.Bar()->GetHandle(), T.BarPoint(2));
             headless::PressKey(VK_DOWN);
             headless::PressKey(VK_RETURN);
         }, {u"属性编辑器(&O)"}},
        {"a second click closes", [](MainMenuTest& T) {
             headless::Click(T.Bar()->GetHandle(), T.BarPoint(0));
             headless::Click(T.Bar()->GetHandle(), T.BarPoint(0));
             headless::PressKey(VK_RETURN);
         }, {}},
    };
    for (const TCase& c : cases) {
        Clicked.clear();
        c.Input(*this);
        headless::Pump();
        EXPECT_EQ(Commands(), c.Chosen) << c.Name;
        // All cases share one form, so each must leave the bar with no hot item and no menu window
        // open, or the next would start in the wrong state.
        EXPECT_EQ(Bar()->GetHotIndex(), -1) << c.Name;
        EXPECT_FALSE(FindWindow(MENU_CLASS, nullptr)) << c.Name;
        ClearInput();
    }
}

TEST_F(MainMenuTest, ABarItemIsClickedAsItDropsDownWithTheBarHot) {
    COLORREF hot = 0;
    // Replaces the recording handler and samples the bar during the click itself. Reading the
    // pixel after the pump would be too late, as the menu has closed by then.
    Edit->OnClick = [&](TObject*) {
        hot = GetWindowPixel(Bar()->GetHandle(), {Bar()->GetItemRect(1).Left + 1, 2});
    };
    headless::PressKey('E', headless::kmAlt);
    headless::PressKey(VK_ESCAPE);
    headless::PressKey(VK_ESCAPE);
    headless::Pump();
    EXPECT_EQ(hot, GetSysColor(COLOR_HIGHLIGHT));
}

// No menu is opened here. Modifiers must match exactly: S alone and Ctrl+Shift+S both leave Ctrl+S
// unclicked.
TEST_F(MainMenuTest, ShortcutsClickEnabledVisibleItemsAnywhereInTheMenu) {
    struct TCase {
        WORD Key;
        UINT Mods;
        std::vector<WideString> Chosen;
    };
    const TCase cases[] = {
        {'S', headless::kmCtrl, {u"保存(&S)..."}},
        {'C', headless::kmCtrl, {u"复制(&C)"}},
        {VK_F6, 0, {u"插入多行"}},
        {'S', 0, {}},
        {'S', headless::kmCtrl | headless::kmShift, {}},
    };
    for (const TCase& c : cases) {
        Clicked.clear();
        headless::PressKey(c.Key, c.Mods);
        headless::Pump();
        // Compares the raw log, not Commands(), so it also shows that F6 clicks MoreRows without
        // clicking its parents Rows and Edit.
        EXPECT_EQ(Clicked, c.Chosen) << c.Key;
    }
    Save->SetEnabled(false);
    MoreRows->SetVisible(false);
    Clicked.clear();
    headless::PressKey('S', headless::kmCtrl);
    headless::PressKey(VK_F6);
    headless::Pump();
    EXPECT_TRUE(Clicked.empty());
}

// A shortcut typed in an edit clicks its item and nothing else: the edit sees no character of
// it (Ctrl+V would paste a second time, Ctrl+C copy the edit's text over the command's).
TEST_F(MainMenuTest, AShortcutLeavesNoCharacterForTheFocusedControl) {
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 60, 120, 21);
    std::vector<WideChar> typed;
    // Records each character that gets as far as the edit. A shortcut handled by the menu must add
    // nothing.
    edit->OnKeyPress = [&typed](TObject*, WideChar& Key) { typed.push_back(Key); };
    headless::Pump();
    edit->SetFocus();
    headless::Pump();
    headless::PressKey('C', headless::kmCtrl);
    headless::PressKey('X', headless::kmCtrl);
    Application()->ProcessMessages();   // the application's loop, as a running program has it
    EXPECT_EQ(Commands(), std::vector<WideString>{u"复制(&C)"});
    // Ctrl+X is no shortcut of the menu: its character reaches the edit.
    EXPECT_EQ(typed, std::vector<WideChar>{WideChar(24)});
}

TEST(MenuHandle, ShowsTheVisibleItemsWithMarksShortcutsAndSubmenus) {
    TPopupMenu menu(nullptr);
    auto add = [&](TMenuItem* P, const char16_t* C) {
        auto* m = new TMenuItem(&menu);
        m->SetCaption(C);
        P->Add(m);
        return m;
    };
    TMenuItem* a = add(menu.GetItems(), u"&Copy");
    a->SetShortCut(ShortCut('C', TShiftState{ssCtrl}));
    add(menu.GetItems(), u"Hidden")->SetVisible(false);
    TMenuItem* b = add(menu.GetItems(), u"Checked");
    b->SetChecked(true);
    TMenuItem* sub = add(menu.GetItems(), u"More");
    add(sub, u"One");
    add(sub, u"-");
    add(sub, u"Two")->SetEnabled(false);
    std::vector<TMenuItem*> commands;
    // Hidden is left out, so the positions are Copy 0, Checked 1 and More 2.
    HMENU h = BuildMenuHandle(menu.GetItems(), commands);
    ASSERT_EQ(GetMenuItemCount(h), 3);
    // The shortcut text follows the caption after a tab.
    EXPECT_EQ(GetMenuString(h, 0, MF_BYPOSITION), u"&Copy\tCtrl+C");
    EXPECT_EQ(GetMenuState(h, 1, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
    HMENU s = GetSubMenu(h, 2);
    ASSERT_NE(s, nullptr);
    // The separator counts as an entry here, which puts Two at position 2.
    EXPECT_EQ(GetMenuItemCount(s), 3);
    EXPECT_EQ(GetMenuState(s, 2, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
    // Four fits Copy, Checked, One and Two: the separator, the hidden item and the submenu's
    // parent are not commands.
    EXPECT_EQ(commands.size(), 4u);
    EXPECT_TRUE(DestroyMenu(h));
    // Destroying a menu destroys its submenus too, so s must not be destroyed separately.
    EXPECT_FALSE(IsMenu(s));
}

TEST(ShortCutText, NamesKeysWithTheirModifiers) {
    EXPECT_EQ(ShortCutToText(ShortCut('S', TShiftState{ssCtrl})), u"Ctrl+S");
    // The text has a fixed order, Shift before Ctrl.
    EXPECT_EQ(ShortCutToText(ShortCut(VK_F2, TShiftState{ssShift, ssCtrl})), u"Shift+Ctrl+F2");
    EXPECT_EQ(ShortCutToText(VK_DELETE), u"Del");
    EXPECT_EQ(ShortCutToText(0), u"");
    WORD key = 0;
    TShiftState shift;
    ShortCutToKey(ShortCut('M', TShiftState{ssCtrl, ssAlt}), key, shift);
    EXPECT_EQ(key, 'M');
    EXPECT_TRUE(shift.Contains(ssCtrl) && shift.Contains(ssAlt) && !shift.Contains(ssShift));
}

TEST_F(MainMenuTest, TheMenuCanGoBeforeItsForm) {
    // TearDown still deletes the form afterwards, so the menu's destructor has to detach it from
    // the form, or its shortcuts and the later delete would reach a dead object.
    delete Menu;
    EXPECT_EQ(TMainMenu::OfForm(Form), nullptr);
    headless::PressKey('S', headless::kmCtrl);
    headless::Pump();
    EXPECT_TRUE(Clicked.empty());
}

}  // namespace
