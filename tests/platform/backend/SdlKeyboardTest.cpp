// Keys and text from SDL: an input method's committed text in order, the keys it consumed
// while composing kept from every window, Alt with a letter typing nothing, and a modifier
// held while the keyboard moves between windows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/backend/SdlKeyboard.h"
#include "platform/user/Display.h"
#include "platform/user/User.h"

using namespace tarvex;

namespace {

std::vector<std::pair<UINT, WPARAM>> Got;

LRESULT Proc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg == WM_CHAR || Msg == WM_KEYDOWN || Msg == WM_KEYUP || Msg == WM_SYSKEYDOWN || Msg == WM_SYSKEYUP)
        Got.push_back({Msg, wParam});
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

class SdlKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc;
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"SdlKeys";
        RegisterClass(wc);
        Wnd = CreateWindowEx(0, u"SdlKeys", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
        SetFocus(Wnd);
        ClearInput();
        ProcessPendingMessages();
        Got.clear();
    }
    void TearDown() override { DestroyWindow(Wnd); }
    void Text(const char* Utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, Utf8, sizeof e.text.text - 1);
        Keys.Handle(e);
    }
    void Editing(const char* Utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        std::strncpy(e.edit.text, Utf8, sizeof e.edit.text - 1);
        Keys.Handle(e);
    }
    void Key(SDL_Keycode K, bool Down, Uint16 Mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = Down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = K;
        e.key.keysym.mod = Mod;
        Keys.Handle(e);
    }
    std::vector<std::pair<UINT, WPARAM>> Messages() {
        ProcessPendingMessages();
        return Got;
    }
    TSdlKeyboard Keys;
    HWND Wnd = nullptr;
};

TEST_F(SdlKeyboardTest, CommittedTextSplitOverEventsArrivesInOrder) {
    // SDL splits long text into events of at most 32 bytes; ten Chinese characters are 30.
    const char* parts[] = {"一二三四五六七八九十", "甲乙丙丁戊己庚辛壬癸", "ab"};
    for (const char* p : parts) Text(p);
    ProcessPendingMessages();
    std::u16string got;
    for (auto [m, w] : Got)
        if (m == WM_CHAR) got.push_back(char16_t(w));
    EXPECT_EQ(got, u"一二三四五六七八九十甲乙丙丁戊己庚辛壬癸ab");
}

TEST_F(SdlKeyboardTest, KeysTakenWhileComposingReachNoWindow) {
    Editing("zhong");
    EXPECT_TRUE(Keys.Composing());
    Key(SDLK_RETURN, true);    // the input method's own Enter commits
    Text("中");
    Key(SDLK_RETURN, false);   // its release is kept back too
    Editing("");
    Key(SDLK_RETURN, true);    // after composing, keys go through again
    Key(SDLK_RETURN, false);
    ProcessPendingMessages();
    std::vector<std::pair<UINT, WPARAM>> want{
        {WM_CHAR, u'中'}, {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}, {WM_KEYUP, VK_RETURN}};
    EXPECT_EQ(Got, want);
}

TEST_F(SdlKeyboardTest, ALetterWithTheLeftAltTypesNothingWithAltGrItsText) {
    Key(SDLK_LALT, true, KMOD_LALT);
    Key(SDLK_x, true, KMOD_LALT);
    Text("x");
    Key(SDLK_x, false, KMOD_LALT);
    Key(SDLK_LALT, false);
    // AltGr (the right Alt on many layouts) types what its text says.
    Key(SDLK_RALT, true, KMOD_RALT);
    Key(SDLK_q, true, KMOD_RALT);
    Text("@");
    Key(SDLK_q, false, KMOD_RALT);
    Key(SDLK_RALT, false);
    std::u16string typed;
    for (auto [m, w] : Messages())
        if (m == WM_CHAR) typed.push_back(char16_t(w));
    EXPECT_EQ(typed, u"@");
}

// A window manager that gives the keyboard to the window under the pointer hands it to a
// menu of ours as it drops down under the pointer, while Alt of Alt+F is still held: SDL
// lets go of Alt and presses it again. A menu must not take that for a new press.
TEST_F(SdlKeyboardTest, AModifierHeldAsTheKeyboardMovesBetweenOurWindowsStaysHeld) {
    struct TCase {
        const char* Name;
        bool StaysHere;
        std::vector<std::pair<UINT, WPARAM>> Want;
    } cases[] = {
        {"between windows of ours", true, {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}}},
        {"to another program and back", false,
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}, {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Got.clear();
        Keys.KeyboardStaysHere = [&c] { return c.StaysHere; };
        Keys.FromKey(0);
        Key(SDLK_LALT, true, KMOD_LALT);
        Keys.FromFocusMove();
        Key(SDLK_LALT, false);
        Keys.FromFocusMove();
        Key(SDLK_LALT, true, KMOD_LALT);
        Keys.FromKey(kHeldAlt);
        Key(SDLK_LALT, false);
        EXPECT_EQ(Messages(), c.Want);
    }
}

// Held as the keyboard left, Alt was let go elsewhere: the next key finds it let go.
TEST_F(SdlKeyboardTest, AModifierLetGoWhileTheKeyboardWasElsewhereIsLetGoWithTheNextKey) {
    Keys.KeyboardStaysHere = [] { return true; };
    Keys.FromKey(0);
    Key(SDLK_LALT, true, KMOD_LALT);
    Keys.FromFocusMove();
    Key(SDLK_LALT, false);
    Keys.FromKey(0);
    Key(SDLK_a, true);
    std::vector<std::pair<UINT, WPARAM>> want{{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYDOWN, 'A'}};
    EXPECT_EQ(Messages(), want);
    Key(SDLK_a, false);
}

}  // namespace
