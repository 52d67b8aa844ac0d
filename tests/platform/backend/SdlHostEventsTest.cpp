// A program that reads SDL's event queue itself, beside Tarvex's windows on the screen: each
// side gets its own events, whichever reads the queue first.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/HostEvents.h"
#include "platform/user/Display.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"

using namespace tarvex;

namespace {

std::vector<WPARAM> Typed;

LRESULT Typing(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg == WM_CHAR) Typed.push_back(wParam);
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

class SdlHostEvents : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (!StartSdlDisplay()) GTEST_SKIP() << "SDL has no video driver here: " << SDL_GetError();
        WNDCLASS wc;
        wc.lpfnWndProc = Typing;
        wc.lpszClassName = u"SdlHostEvents";
        RegisterClass(wc);
        Ours = CreateWindowEx(0, u"SdlHostEvents", u"ours", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 100,
                              nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(Ours);
        for (Uint32 id = 1; id < 1024 && !OursId; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::strcmp(SDL_GetWindowTitle(w), "ours") == 0)
                OursId = id;
        // The program's own window, made by the program through SDL.
        Program = SDL_CreateWindow("program", 300, 10, 200, 100, SDL_WINDOW_HIDDEN);
        ASSERT_NE(Program, nullptr);
        SetFocus(Ours);
        ProcessPendingMessages();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Typed.clear();
    }
    void TearDown() override {
        if (Program) SDL_DestroyWindow(Program);
        if (Ours) DestroyWindow(Ours);
        SetDisplay(nullptr);
    }
    // Text typed into a window, as SDL reports it.
    static void Type(Uint32 WindowId, const char* Text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = WindowId;
        std::strcpy(e.text.text, Text);
        SDL_PushEvent(&e);
    }
    // What the program finds in the queue: the windows its text events were for.
    static std::vector<Uint32> ProgramReads(bool HandOver) {
        std::vector<Uint32> read;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (HandOver && HandleSdlEvent(e)) continue;
            if (e.type == SDL_TEXTINPUT) read.push_back(e.text.windowID);
        }
        return read;
    }
    HWND Ours = nullptr;
    Uint32 OursId = 0;
    SDL_Window* Program = nullptr;
};

}  // namespace

// Tarvex reads the queue first: it takes its window's typing and leaves the program's in
// place, in order.
TEST_F(SdlHostEvents, TarvexLeavesTheProgramsEventsInTheQueue) {
    ShareSdlEvents();
    const Uint32 programId = SDL_GetWindowID(Program);
    Type(programId, "p");
    Type(OursId, "1");
    Type(programId, "q");
    Type(OursId, "2");
    ProcessPendingMessages();
    EXPECT_EQ(Typed, (std::vector<WPARAM>{u'1', u'2'}));
    EXPECT_EQ(ProgramReads(true), (std::vector<Uint32>{programId, programId}));
}

// The program reads the queue first and hands each event over: Tarvex takes its own and says
// which were its own.
TEST_F(SdlHostEvents, TheProgramHandsOverWhatItReads) {
    ShareSdlEvents();
    const Uint32 programId = SDL_GetWindowID(Program);
    Type(OursId, "3");
    Type(programId, "p");
    Type(OursId, "4");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::vector<Uint32> programs;
    bool quitSeen = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (HandleSdlEvent(e)) continue;
        if (e.type == SDL_TEXTINPUT) programs.push_back(e.text.windowID);
        if (e.type == SDL_QUIT) quitSeen = true;
    }
    EXPECT_EQ(programs, (std::vector<Uint32>{programId}));
    EXPECT_TRUE(quitSeen);
    EXPECT_TRUE(Typed.empty());   // queued as input: delivered by the message loop
    ProcessPendingMessages();
    EXPECT_EQ(Typed, (std::vector<WPARAM>{u'3', u'4'}));
}

// Tarvex's wake-up, sent when a window needs painting, is its own too.
TEST_F(SdlHostEvents, TheWakeUpIsTarvexs) {
    ShareSdlEvents();
    InvalidateRect(Ours, nullptr, TRUE);
    int claimed = 0, left = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) ++(HandleSdlEvent(e) ? claimed : left);
    EXPECT_GT(claimed, 0);
    EXPECT_EQ(left, 0);
}
