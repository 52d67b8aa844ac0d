// The screen display on an X server of the test's own, with no window manager: the keyboard
// stays with the active window when others show and go, a click brings it back, windows
// carry their names for a window manager to read, and an X error is reported, not fatal.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "XServer.h"
#include "ScopedEnvironment.h"
#include "platform/backend/Backend.h"
#include "platform/backend/HostEvents.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Display.h"
#include "platform/user/User.h"

using namespace tarvex;
using tarvex::test::TXId;
using tarvex::test::TXServer;

namespace {

std::vector<HWND> Clicks;

LRESULT Proc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg == WM_LBUTTONDOWN) Clicks.push_back(Wnd);
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

class SdlOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Server.Running()) GTEST_SKIP() << "no X server for the screen test: " << Server.Problem();
        // The pointer rests where no window opens, so the server moves no keyboard focus.
        Server.MovePointer(1000, 700);
        Kept.emplace(std::initializer_list<const char*>{"DISPLAY", "SDL_VIDEODRIVER"});
        setenv("DISPLAY", Server.DisplayName().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_TRUE(StartSdlDisplay()) << SDL_GetError();
        WNDCLASS wc;
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"SdlOnX";
        RegisterClass(wc);
        Form = Make(0, u"form", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 400, 300, nullptr);
        Settle();
    }
    void TearDown() override {
        if (Form) DestroyWindow(Form);
        SetDisplay(nullptr);
        Kept.reset();   // the other tests find the environment as it was
    }

    HWND Make(DWORD ExStyle, const char16_t* Name, DWORD Style, int X, int Y, int W, int H, HWND Owner) {
        return CreateWindowEx(ExStyle, u"SdlOnX", Name, Style, X, Y, W, H, Owner, nullptr, nullptr, nullptr);
    }
    // Everything the server has to say is handled, and everything it was told has reached it.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            test::SyncSdlWithServer();
            ProcessPendingMessages();
        }
    }
    // The X window of ours where the window is.
    TXId XWindow(HWND Wnd) {
        TRect r;
        GetWindowRect(Wnd, r);
        return Server.ClientAt(r.Left + 1, r.Top + 1);
    }
    // The X window of ours that carries the name.
    TXId XWindow(const std::string& Name) {
        for (TXId w : Server.ShownClients())
            if (Server.WmName(w) == Name) return w;
        return 0;
    }

    TXServer Server{1024, 768};
    HWND Form = nullptr;
    std::optional<test::TScopedEnvironment> Kept;
};

struct TPopupCase {
    const char* What;
    DWORD ExStyle;
    DWORD Style;
    bool Owned;
};

// Windows that are shown without being activated: the keyboard stays with the active form
// while they show and after they go, without leaving it even for a moment (a key typed in
// that moment would go to the pop-up).
TEST_F(SdlOnX, AWindowShownWithoutActivationLeavesTheKeyboardWithTheActiveForm) {
    const TPopupCase cases[] = {
        {"drop-down", WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WS_POPUP | WS_BORDER, true},
        {"no-activate", WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, WS_POPUP, true},
        {"scroll-bar beside a list", WS_EX_TOOLWINDOW, WS_POPUP, true},
        {"hint", WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WS_POPUP, false},
    };
    SetActiveWindow(Form);
    Settle();
    const TXId form = XWindow(Form);
    ASSERT_NE(form, 0u);
    ASSERT_EQ(Server.Focus(), form);
    Server.WatchFocus(form);
    for (const TPopupCase& c : cases) {
        HWND p = Make(c.ExStyle, u"", c.Style, 60, 60, 120, 80, c.Owned ? Form : nullptr);
        SetWindowPos(p, HWND_TOP, 60, 60, 120, 80, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        Settle();
        EXPECT_EQ(Server.Focus(), form) << c.What << " shown";
        EXPECT_EQ(Server.FocusLosses(form), 0) << c.What << " took the keyboard for a moment";
        EXPECT_EQ(GetActiveWindow(), Form) << c.What << " shown";
        ShowWindow(p, SW_HIDE);
        Settle();
        EXPECT_EQ(Server.Focus(), form) << c.What << " hidden";
        DestroyWindow(p);
        Settle();
        EXPECT_EQ(Server.Focus(), form) << c.What << " gone";
        EXPECT_EQ(GetActiveWindow(), Form) << c.What << " gone";
    }
}

// A window activated by the program takes the keyboard; when it goes, the window it was
// opened from has it again.
TEST_F(SdlOnX, TheKeyboardGoesBackToTheOwnerWhenAWindowGoes) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        SetActiveWindow(Form);
        Settle();
        HWND dialog = Make(0, u"dialog", WS_POPUP | WS_CAPTION, 100, 100, 200, 120, Form);
        ShowWindow(dialog, SW_SHOW);
        Settle();
        ASSERT_EQ(GetActiveWindow(), dialog);
        EXPECT_EQ(Server.Focus(), XWindow(dialog));
        const TXId form = XWindow(Form);
        if (destroy) DestroyWindow(dialog);
        else ShowWindow(dialog, SW_HIDE);
        Settle();
        EXPECT_EQ(GetActiveWindow(), Form);
        EXPECT_EQ(Server.Focus(), form);
        if (!destroy) DestroyWindow(dialog);
    }
}

// With no window manager nothing else gives the keyboard to a clicked window.
TEST_F(SdlOnX, AClickGivesTheKeyboardBack) {
    ASSERT_TRUE(test::Installed("xdotool")) << "xdotool is not installed (tools/setup.sh installs it)";
    SetActiveWindow(Form);
    Settle();
    const TXId form = XWindow(Form);
    ASSERT_NE(form, 0u);
    // The keyboard was lost (given to nothing), whatever took it.
    Server.SetFocus(0);
    Settle();
    ASSERT_EQ(Server.Focus(), 0u);
    Server.Run({"xdotool", "mousemove", "200", "200", "click", "1"}, nullptr, [this] { Settle(); });
    Settle();
    EXPECT_EQ(Server.Focus(), form);
    EXPECT_EQ(GetActiveWindow(), Form);
}

// A click on a window that the keyboard has just gone to (a window manager gives it on the
// click, or as the pointer enters) acts, as any other click.
TEST_F(SdlOnX, AClickThatComesWithTheKeyboardActs) {
    ASSERT_TRUE(test::Installed("xdotool")) << "xdotool is not installed (tools/setup.sh installs it)";
    HWND other = Make(0, u"other", WS_POPUP | WS_CAPTION | WS_VISIBLE, 500, 10, 300, 200, nullptr);
    SetActiveWindow(Form);
    Settle();
    const TXId x = XWindow(other);
    ASSERT_NE(x, 0u);
    Clicks.clear();
    // The focus and the click reach the program together, as they do when a window manager
    // answers the press by focusing the window.
    Server.SetFocus(x);
    Server.Run({"xdotool", "mousemove", "600", "100", "click", "1"});
    Settle();
    EXPECT_EQ(Clicks, std::vector<HWND>{other});
    DestroyWindow(other);
}

// The name a window manager reads (WM_NAME) is the window's text in UTF-8, typed so, from the
// window's making on.
TEST_F(SdlOnX, WindowsCarryTheirNamesInUtf8) {
    HWND made = Make(0, u"查找", WS_POPUP | WS_CAPTION | WS_VISIBLE, 420, 10, 200, 100, nullptr);
    Settle();
    std::string type;
    const TXId x = XWindow("查找");
    ASSERT_NE(x, 0u) << "no window is named 查找";
    EXPECT_EQ(Server.WmName(x, &type), "查找");
    EXPECT_EQ(type, "UTF8_STRING");
    SetWindowText(made, u"打印预览 Print preview");
    Settle();
    EXPECT_EQ(Server.WmName(x, &type), "打印预览 Print preview");
    EXPECT_EQ(type, "UTF8_STRING");
    DestroyWindow(made);
}

// A program that reads SDL's queue itself beside our windows, and takes SDL's X events for its
// own windows (as it may ask SDL to): the X events of its window stay in the queue when our loop
// reads it first, and are not ours when it hands them over; those of our windows are ours.
TEST_F(SdlOnX, TheXEventsOfTheProgramsWindowsAreThePrograms) {
    ShareSdlEvents();
    SDL_Window* program = SDL_CreateWindow("program", 500, 10, 200, 100, SDL_WINDOW_SHOWN);
    ASSERT_NE(program, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(program, &info));
    const Window programX = info.info.x11.window;
    const TXId formX = XWindow(Form);
    ASSERT_NE(formX, 0u);
    auto windowOf = [](const SDL_Event& E) {
        return E.type == SDL_SYSWMEVENT && E.syswm.msg ? E.syswm.msg->msg.x11.event.xany.window : Window(None);
    };

    // Our loop reads the queue first: the program's window's events (its mapping, exposure,
    // placing) are still there.
    Settle();
    std::vector<SDL_Event> queued(4096);
    const int n = SDL_PeepEvents(queued.data(), int(queued.size()), SDL_PEEKEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT);
    int left = 0;
    for (int i = 0; i < n; ++i) left += windowOf(queued[size_t(i)]) == programX;
    EXPECT_GT(left, 0) << "our loop took the X events of the program's window";

    // The program reads and hands over: both windows move.
    SetWindowPos(Form, nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SDL_SetWindowPosition(program, 520, 40);
    test::SyncSdlWithServer();
    int programs = 0, programsClaimed = 0, ours = 0, oursClaimed = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const Window w = windowOf(e);
        const bool claimed = HandleSdlEvent(e);
        if (w && w == programX) ++programs, programsClaimed += claimed;
        if (w && w == formX) ++ours, oursClaimed += claimed;
    }
    EXPECT_GT(programs, 0);
    EXPECT_EQ(programsClaimed, 0) << "of " << programs << " X events of the program's window";
    EXPECT_GT(ours, 0);
    EXPECT_EQ(oursClaimed, ours);
    SDL_DestroyWindow(program);
    Settle();
}

// A request about a window that is gone (a focus change, an event sent to a dialog that has
// just closed) fails on the server; the program says so and goes on.
TEST_F(SdlOnX, AnXErrorIsReportedAndTheProgramGoesOn) {
    SDL_Window* any = SDL_GetWindowFromID(1);
    for (Uint32 id = 1; !any && id < 256; ++id) any = SDL_GetWindowFromID(id);
    ASSERT_NE(any, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(any, &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    Display* d = info.info.x11.display;
    testing::internal::CaptureStderr();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.format = 32;
    // A window that no longer exists: its number after the last the server gave out.
    const Window gone = 0x7FFFFF0;
    XSendEvent(d, gone, False, 0, &e);
    XSync(d, False);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("X error"), std::string::npos) << said;
    Settle();
    EXPECT_TRUE(IsWindow(Form));
}

// SDL sends its last requests (a wake-up to a window just gone) as the display closes, and
// puts back the X error handler it found when it opened: that one goes on too.
TEST_F(SdlOnX, AnXErrorAfterTheDisplayClosesLetsTheProgramGoOn) {
    DestroyWindow(Form);
    Form = nullptr;
    SetDisplay(nullptr);
    // In a child, so that a handler that ends the program ends only the child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Display* d = XOpenDisplay(Server.DisplayName().c_str());
        if (!d) _exit(2);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.format = 32;
        XSendEvent(d, Window(0x7FFFFF0), False, 0, &e);
        XSync(d, False);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the X error ended the program";
}

}  // namespace
