// Pop-up menus: the items and their marks, and the menu loop driven by queued keys and
// clicks, as a user would drive it.
#include "UserControlFixture.h"

#include "platform/user/Menu.h"
#include "platform/user/SysColors.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class MenuTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        Menu = CreatePopupMenu();
        AppendMenu(Menu, MF_STRING, 11, u"&Alpha");
        AppendMenu(Menu, MF_SEPARATOR, 0, u"");
        AppendMenu(Menu, MF_STRING, 12, u"&Beta");
        AppendMenu(Menu, MF_STRING | MF_GRAYED, 13, u"&Gamma");
        AppendMenu(Menu, MF_STRING, 14, u"&Delta");
    }
    void TearDown() override {
        DestroyMenu(Menu);
        ControlTest::TearDown();
    }
    static void Queue(WORD Vk) {
        InputKey(Vk, true);
        InputKey(Vk, false);
    }
    // Runs the menu on what was queued; the identifier chosen, 0 for none.
    UINT_PTR Track(int X = 100, int Y = 100) {
        return UINT_PTR(TrackPopupMenu(Menu, TPM_RETURNCMD, X, Y, 0, Host, nullptr));
    }
    HMENU Menu = nullptr;
};

TEST_F(MenuTest, ItemsKeepTheirFlagsAndRadioMarks) {
    EXPECT_EQ(GetMenuItemCount(Menu), 5);
    EXPECT_EQ(GetMenuItemID(Menu, 2), 12u);
    EXPECT_EQ(GetMenuState(Menu, 13, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(GetMenuString(Menu, 4, MF_BYPOSITION), u"&Delta");
    EXPECT_TRUE(CheckMenuRadioItem(Menu, 11, 14, 12, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(Menu, 12, MF_BYCOMMAND) & (MF_CHECKED | MFT_RADIOCHECK), MF_CHECKED | MFT_RADIOCHECK);
    EXPECT_TRUE(CheckMenuRadioItem(Menu, 0, 4, 4, MF_BYPOSITION));
    EXPECT_EQ(GetMenuState(Menu, 12, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(Menu, 14, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(Menu, 14, MF_UNCHECKED), DWORD(MF_CHECKED));
    EXPECT_EQ(GetMenuState(Menu, 99, MF_BYCOMMAND), UINT(-1));
}

// The arrows pass over separators and disabled items and go round the ends.
TEST_F(MenuTest, KeysMoveOverSelectableItemsAndChoose) {
    struct TCase {
        std::vector<WORD> Keys;
        UINT_PTR Chosen;
    };
    const TCase cases[] = {
        {{VK_DOWN, VK_RETURN}, 11},
        {{VK_DOWN, VK_DOWN, VK_RETURN}, 12},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 14},
        {{VK_UP, VK_RETURN}, 14},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 11},
        {{VK_END, VK_UP, VK_RETURN}, 12},
        {{VK_DOWN, VK_ESCAPE}, 0},
        {{VK_RETURN}, 0},
    };
    for (const TCase& c : cases) {
        for (WORD k : c.Keys) Queue(k);
        EXPECT_EQ(Track(), c.Chosen) << "case ending in " << c.Chosen;
        EXPECT_FALSE(FindWindow(MENU_CLASS, nullptr));
    }
}

TEST_F(MenuTest, MnemonicsChooseTheirItem) {
    InputText(u"b");
    EXPECT_EQ(Track(), 12u);
    InputText(u"D");
    EXPECT_EQ(Track(), 14u);
    // A disabled item's mnemonic does nothing; nothing else closes the menu either.
    InputText(u"g");
    EXPECT_EQ(Track(), 0u);
}

TEST_F(MenuTest, AClickChoosesAndAPressOutsideClosesWithoutReachingAWindow) {
    // The first item lies just below the menu's top-left corner.
    InputMouseMove({110, 110});
    InputMouseButton(imbLeft, true, {110, 110});
    InputMouseButton(imbLeft, false, {110, 110});
    EXPECT_EQ(Track(), 11u);

    Notes().clear();
    HWND button = Make(u"BUTTON", 0, 10, 10, 80, 24, u"under");
    const TPoint outside = Screen(button, {20, 10});
    InputMouseButton(imbLeft, true, outside);
    InputMouseButton(imbLeft, false, outside);
    EXPECT_EQ(Track(200, 200), 0u);
    ProcessPendingMessages();
    EXPECT_EQ(Count(button, WM_COMMAND, 0), 0);
}

TEST_F(MenuTest, WithoutAnswerTheOwnerGetsTheCommandAndTheLoopMessages) {
    struct TLog {
        static LRESULT Proc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
            if (Msg == WM_ENTERMENULOOP || Msg == WM_EXITMENULOOP || Msg == WM_COMMAND)
                Seen().push_back({Msg, wParam});
            return DefWindowProc(Wnd, Msg, wParam, lParam);
        }
        static std::vector<std::pair<UINT, WPARAM>>& Seen() {
            static std::vector<std::pair<UINT, WPARAM>> s;
            return s;
        }
    };
    const LONG_PTR old = SetWindowLongPtr(Host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TLog::Proc));
    Queue(VK_DOWN);
    Queue(VK_RETURN);
    EXPECT_TRUE(TrackPopupMenu(Menu, 0, 100, 100, 0, Host, nullptr));
    ProcessPendingMessages();
    const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_ENTERMENULOOP, TRUE}, {WM_EXITMENULOOP, TRUE}, {WM_COMMAND, 11}};
    EXPECT_EQ(TLog::Seen(), expected);
    SetWindowLongPtr(Host, GWLP_WNDPROC, old);
}

// The key that chooses or closes the menu is the menu's: the window with the focus never
// gets its character afterwards (a grid would take Enter as a move to the next row).
TEST_F(MenuTest, EnterAndEscLeaveNoCharacterForTheFocusedWindow) {
    struct TLog {
        static LRESULT Proc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
            if (Msg == WM_CHAR || Msg == WM_SYSCHAR) Chars().push_back(WideChar(wParam));
            return DefWindowProc(Wnd, Msg, wParam, lParam);
        }
        static WideString& Chars() {
            static WideString s;
            return s;
        }
    };
    const LONG_PTR old = SetWindowLongPtr(Host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TLog::Proc));
    SetFocus(Host);
    struct TCase {
        std::vector<WORD> Keys;
        UINT_PTR Chosen;
    };
    const TCase cases[] = {
        {{VK_DOWN, VK_RETURN}, 11},
        {{VK_DOWN, VK_ESCAPE}, 0},
        {{VK_RETURN}, 0},
    };
    for (const TCase& c : cases) {
        TLog::Chars().clear();
        for (WORD k : c.Keys) Queue(k);
        EXPECT_EQ(Track(), c.Chosen) << "case ending in " << c.Chosen;
        ProcessPendingMessages();
        EXPECT_EQ(TLog::Chars(), WideString()) << "case ending in " << c.Chosen;
    }
    SetWindowLongPtr(Host, GWLP_WNDPROC, old);
}

// Without a screen and with nothing queued, nobody could answer: the menu closes at once.
TEST_F(MenuTest, NothingQueuedEndsTheLoopWithoutAChoice) { EXPECT_EQ(Track(), 0u); }

// A look at the open menu from a timer of the loop: the key's item is highlighted.
TEST_F(MenuTest, TheHotItemIsDrawnHighlighted) {
    struct TLook {
        static COLORREF& Pixel() {
            static COLORREF p = CLR_INVALID;
            return p;
        }
        static void Proc(HWND, UINT, UINT_PTR Id, DWORD) {
            KillTimer(nullptr, Id);
            if (HWND m = FindWindow(MENU_CLASS, nullptr)) {
                UpdateWindow(m);
                Pixel() = GetWindowPixel(m, {8, 8});
            }
            InputKey(VK_ESCAPE, true);
            InputKey(VK_ESCAPE, false);
        }
    };
    Queue(VK_DOWN);
    SetTimer(nullptr, 0, 1, &TLook::Proc);
    AdvanceClock(10);
    EXPECT_EQ(Track(), 0u);
    EXPECT_EQ(TLook::Pixel(), GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace
