// The screen display starts, shows a window, takes input and the system clipboard's text.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/backend/Backend.h"
#include "platform/backend/Headless.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Display.h"
#include "platform/user/GlobalMemory.h"
#include "platform/user/Paint.h"

using namespace tarvex;

namespace {

std::vector<UINT> Seen;

LRESULT Proc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg == WM_CHAR || Msg == WM_KEYDOWN) Seen.push_back(Msg);
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

TEST(SdlDisplay, ShowsAWindowAndTakesInput) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!StartSdlDisplay()) GTEST_SKIP() << "SDL has no video driver here: " << SDL_GetError();
    WNDCLASS wc;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"SdlSmoke";
    RegisterClass(wc);
    HWND h = CreateWindowEx(0, u"SdlSmoke", u"smoke", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10,
                            200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(h);
    SetFocus(h);
    ProcessPendingMessages();
    EXPECT_FALSE(GetDisplay().IsHeadless());
    EXPECT_NE(GetWindowSurface(h), nullptr);

    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "中");
    SDL_PushEvent(&e);
    ProcessPendingMessages();
    EXPECT_EQ(Seen, (std::vector<UINT>{WM_CHAR}));

    ASSERT_TRUE(OpenClipboard(h));
    EmptyClipboard();
    std::u16string t = u"剪贴板";
    SetClipboardData(CF_UNICODETEXT, GlobalAllocCopy(t.c_str(), (t.size() + 1) * 2));
    CloseClipboard();
    char* sys = SDL_GetClipboardText();
    EXPECT_STREQ(sys, "剪贴板");
    SDL_free(sys);

    DestroyWindow(h);
    SetDisplay(nullptr);
}


// SDL windows alive, by their identifiers.
int SdlWindowCount() {
    int n = 0;
    for (Uint32 id = 1; id < 256; ++id)
        if (SDL_GetWindowFromID(id)) ++n;
    return n;
}

TEST(SdlDisplay, OwnedToolWindowsAndTheirDropDownsEachGetAWindow) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!StartSdlDisplay()) GTEST_SKIP() << "SDL has no video driver here: " << SDL_GetError();
    WNDCLASS wc;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"SdlOwned";
    RegisterClass(wc);
    const int before = SdlWindowCount();
    HWND form = CreateWindowEx(0, u"SdlOwned", u"form", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    // A floating tool window of the form, and a menu's drop-down (never active) owned by it.
    HWND tool = CreateWindowEx(WS_EX_TOOLWINDOW, u"SdlOwned", u"tool", WS_POPUP | WS_CAPTION | WS_VISIBLE, 320, 10, 100,
                               200, form, nullptr, nullptr, nullptr);
    HWND drop = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, u"SdlOwned", u"", WS_POPUP, 20, 40,
                               120, 80, form, nullptr, nullptr, nullptr);
    ASSERT_TRUE(form && tool && drop);
    ShowWindow(drop, SW_SHOWNOACTIVATE);
    ProcessPendingMessages();
    EXPECT_EQ(SdlWindowCount() - before, 3);
    DestroyWindow(drop);
    DestroyWindow(tool);
    DestroyWindow(form);
    SetDisplay(nullptr);
}

}  // namespace
