// The screen display starts, shows a window, takes input and the system clipboard's text.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "ScopedEnvironment.h"
#include "platform/backend/Backend.h"
#include "platform/backend/Headless.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Display.h"
#include "platform/user/GlobalMemory.h"
#include "platform/user/Paint.h"

using namespace tarvex;

namespace {

// Filled by Proc and emptied nowhere, so the exact comparison in the first test holds only while
// no earlier window of Proc's has been sent a key or character.
std::vector<UINT> Seen;

LRESULT Proc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg == WM_CHAR || Msg == WM_KEYDOWN) Seen.push_back(Msg);
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

TEST(SdlDisplay, ShowsAWindowAndTakesInput) {
    // A driver already named in the environment is kept; otherwise SDL's dummy driver lets the
    // test run without a screen. The variable must be set before the display starts, because SDL
    // reads it as its video part starts.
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

    // The zeroed event names no window (windowID 0), so the SetFocus above matters: the text has
    // to find its window by the keyboard focus.
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "中");
    SDL_PushEvent(&e);
    ProcessPendingMessages();
    // The character is three bytes in UTF-8 but one UTF-16 unit, so exactly one WM_CHAR is due. No
    // key event was pushed, so a WM_KEYDOWN here would be a failure too.
    EXPECT_EQ(Seen, (std::vector<UINT>{WM_CHAR}));

    ASSERT_TRUE(OpenClipboard(h));
    EmptyClipboard();
    std::u16string t = u"剪贴板";
    // The size is in bytes and includes the terminating zero: three characters and the zero make 4
    // units, 8 bytes.
    SetClipboardData(CF_UNICODETEXT, GlobalAllocCopy(t.c_str(), (t.size() + 1) * 2));
    CloseClipboard();
    // SDL hands back UTF-8 in memory that the caller owns, hence the SDL_free after the
    // comparison.
    char* sys = SDL_GetClipboardText();
    EXPECT_STREQ(sys, "剪贴板");
    SDL_free(sys);

    DestroyWindow(h);
    SetDisplay(nullptr);
}


// SDL windows alive, by their identifiers.
int SdlWindowCount() {
    int n = 0;
    // SDL numbers its windows from 1, and 0 means no window. A window numbered 256 or higher would
    // not be counted.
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
    // Taken after the display has started, so that an SDL window existing by then drops out of the
    // difference below.
    const int before = SdlWindowCount();
    HWND form = CreateWindowEx(0, u"SdlOwned", u"form", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    // A floating tool window of the form, and a menu's drop-down (never active) owned by it.
    HWND tool = CreateWindowEx(WS_EX_TOOLWINDOW, u"SdlOwned", u"tool", WS_POPUP | WS_CAPTION | WS_VISIBLE, 320, 10, 100,
                               200, form, nullptr, nullptr, nullptr);
    // Made without WS_VISIBLE and shown afterwards without activation, unlike the other two, which
    // are visible from the start.
    HWND drop = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, u"SdlOwned", u"", WS_POPUP, 20, 40,
                               120, 80, form, nullptr, nullptr, nullptr);
    ASSERT_TRUE(form && tool && drop);
    ShowWindow(drop, SW_SHOWNOACTIVATE);
    ProcessPendingMessages();
    EXPECT_EQ(SdlWindowCount() - before, 3);
    // Owned windows go before their owner, so each handle is still that of a living window when it
    // is destroyed.
    DestroyWindow(drop);
    DestroyWindow(tool);
    DestroyWindow(form);
    SetDisplay(nullptr);
}

}  // namespace

namespace {

std::vector<UINT> Arrived;

// Records releases and mouse messages as well, which Proc leaves out, since the test must notice
// any input reaching the wrong window.
LRESULT Recorder(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg == WM_KEYDOWN || Msg == WM_KEYUP || Msg == WM_CHAR || Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONUP ||
        Msg == WM_MOUSEMOVE)
        Arrived.push_back(Msg);
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

// The SDL window made last.
Uint32 NewestSdlWindow() {
    // SDL gives out rising numbers, so the highest one still alive belongs to the window made
    // last. The result is 0 if there is none.
    Uint32 newest = 0;
    for (Uint32 id = 1; id < 1024; ++id)
        if (SDL_GetWindowFromID(id)) newest = id;
    return newest;
}

// Input SDL still had queued for a window that has gone in the meantime reaches no other
// window; a key or button let go of still counts, so none stays held.
TEST(SdlDisplay, InputForAWindowThatIsGoneIsDropped) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!StartSdlDisplay()) GTEST_SKIP() << "SDL has no video driver here: " << SDL_GetError();
    WNDCLASS wc;
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = u"SdlGone";
    RegisterClass(wc);
    // The window that stays covers the screen's corner, where a point of the gone window
    // would land if it were taken as a screen point.
    HWND stays = CreateWindowEx(0, u"SdlGone", u"stays", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    HWND gone = CreateWindowEx(0, u"SdlGone", u"gone", WS_POPUP | WS_VISIBLE, 400, 300, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
    // Has to be read before another window is made, and before this one is destroyed, since
    // afterwards its number can no longer be looked up.
    const Uint32 goneId = NewestSdlWindow();
    SetFocus(stays);
    ProcessPendingMessages();
    DestroyWindow(gone);
    ProcessPendingMessages();
    // The cases mean something only if the number is dead by now; otherwise the events would be
    // ordinary input for a living window.
    ASSERT_EQ(SDL_GetWindowFromID(goneId), nullptr);
    // One SDL event addressed to the gone window, and the exact messages that may arrive at the
    // window that stays.
    struct TCase {
        const char* What;
        Uint32 Type;
        std::vector<UINT> Expected;
    };
    const TCase cases[] = {
        {"key pressed", SDL_KEYDOWN, {}},
        {"text typed", SDL_TEXTINPUT, {}},
        {"pointer moved", SDL_MOUSEMOTION, {}},
        {"button pressed", SDL_MOUSEBUTTONDOWN, {}},
        {"key let go of", SDL_KEYUP, {WM_KEYUP}},
    };
    for (const TCase& c : cases) {
        // Emptied for each case, so messages from the setup or from the case before don't count.
        Arrived.clear();
        SDL_Event e{};
        e.type = c.Type;
        switch (c.Type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                e.key.windowID = goneId;
                e.key.keysym.sym = SDLK_a;
                break;
            case SDL_TEXTINPUT:
                e.text.windowID = goneId;
                std::strcpy(e.text.text, "a");
                break;
            case SDL_MOUSEMOTION:
                e.motion.windowID = goneId;
                // Within the gone window (20, 20) is (420, 320) on the screen, outside the 300 by
                // 200 window that stays; read as a screen point it would fall inside that one.
                e.motion.x = e.motion.y = 20;
                break;
            // Of the cases above only the button press comes here. SDL_Event is a union, so an
            // event type added to the table needs its own label unless it uses the button fields.
            default:
                e.button.windowID = goneId;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = e.button.y = 20;
                break;
        }
        SDL_PushEvent(&e);
        ProcessPendingMessages();
        EXPECT_EQ(Arrived, c.Expected) << c.What;
    }
    DestroyWindow(stays);
    SetDisplay(nullptr);
}

}  // namespace

namespace {

// Where no display is named, a program that asks for the screen runs without one: it must not
// open windows nobody sees and wait for them to be closed.
TEST(ScreenChoice, NoNamedDisplayMeansNoScreen) {
    // Values for the three variables that the case sets: a null pointer stands for a variable that
    // is not set, an empty string for one set to nothing.
    struct TCase {
        const char* What;
        const char* Display;
        const char* Wayland;
        const char* Backend;
    };
    const TCase cases[] = {
        {"DISPLAY set empty", "", nullptr, nullptr},
        {"WAYLAND_DISPLAY set empty", nullptr, "", nullptr},
        {"both set empty", "", "", nullptr},
        {"the screen asked for by name, with no display", nullptr, nullptr, "sdl"},
    };
    for (const TCase& c : cases) {
        // Made anew for each case, so one case's settings don't carry over into the next or into
        // other tests.
        test::TScopedEnvironment kept{"DISPLAY", "WAYLAND_DISPLAY", "TARVEX_BACKEND", "SDL_VIDEODRIVER"};
        test::TScopedEnvironment::Set("DISPLAY", c.Display);
        test::TScopedEnvironment::Set("WAYLAND_DISPLAY", c.Wayland);
        test::TScopedEnvironment::Set("TARVEX_BACKEND", c.Backend);
        // The tests above may have left this set to dummy in the same process; cleared, it cannot
        // influence which backend is chosen.
        test::TScopedEnvironment::Set("SDL_VIDEODRIVER", nullptr);
        EXPECT_EQ(StartBackend(true), bkHeadless) << c.What;
        // Checks the display actually in place, as well as the kind of backend that StartBackend
        // reports.
        EXPECT_TRUE(GetDisplay().IsHeadless()) << c.What;
        SetDisplay(nullptr);
    }
}

}  // namespace
