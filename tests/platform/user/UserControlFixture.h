// A shown top-level window that logs the notifications of the standard controls placed in
// it, and input helpers at the window system's level (keys, text, clicks in client points).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/Clock.h"
#include "platform/user/Display.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"

namespace tarvex::test {

// One notification as HostProc saw it. Fields that a message has no use for stay 0, so Value means
// something for scroll messages only.
struct TNote {
    HWND From = nullptr;
    UINT Msg = 0;    // WM_COMMAND, WM_NOTIFY or a scroll message
    UINT Code = 0;   // notification code, scroll code
    int Value = 0;   // the scroll position
};

// The static lives inside an inline function, so every source file that includes this header
// shares one log. The reference lets tests read and clear it in place.
inline std::vector<TNote>& Notes() {
    static std::vector<TNote> n;
    return n;
}

// Answers WM_NOTIFY with this (a nonzero answer refuses an up-down step).
inline LRESULT& NotifyAnswer() {
    static LRESULT r = 0;
    return r;
}

inline LRESULT HostProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
        case WM_COMMAND:
            // For a control's WM_COMMAND the high word of wParam is the code and lParam is the
            // control's handle. The control id in the low word is dropped.
            Notes().push_back({reinterpret_cast<HWND>(lParam), Msg, HIWORD(wParam), 0});
            return 0;
        case WM_NOTIFY: {
            auto* nm = reinterpret_cast<const NMHDR*>(lParam);
            Notes().push_back({nm->hwndFrom, Msg, nm->code, 0});
            return NotifyAnswer();
        }
        case WM_VSCROLL:
        case WM_HSCROLL:
            // The position travels in 16 bits. The cast to SHORT keeps its sign, so 0xFFFF is
            // logged as -1 and not as 65535.
            Notes().push_back({reinterpret_cast<HWND>(lParam), Msg, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam))});
            return 0;
    }
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        ClearInput();
        // The window class outlasts a single test, so it is registered once per process and not in
        // every SetUp.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc;
            wc.lpfnWndProc = HostProc;
            wc.lpszClassName = u"ControlHost";
            RegisterClass(wc);
            registered = true;
        }
        Host = CreateWindowEx(0, u"ControlHost", u"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50, 400, 300,
                              nullptr, nullptr, nullptr, nullptr);
        // Creation messages are handled first and the log is emptied after that, so a test starts
        // with no notes.
        ProcessPendingMessages();
        Notes().clear();
        NotifyAnswer() = 0;
    }
    void TearDown() override {
        DestroyWindow(Host);
        ProcessPendingMessages();
        ClearInput();
        SetManualClock(false);
    }
    // Empties the log after creation, so a test that needs the notes of one control must read them
    // before it makes the next.
    HWND Make(const char16_t* Class, DWORD Style, int X, int Y, int W, int H, const char16_t* Text = u"") {
        HWND h = CreateWindowEx(0, Class, Text, WS_CHILD | WS_VISIBLE | Style, X, Y, W, H, Host, nullptr, nullptr,
                                nullptr);
        ProcessPendingMessages();
        Notes().clear();
        return h;
    }
    static TPoint Screen(HWND Wnd, TPoint P) {
        ClientToScreen(Wnd, P);
        return P;
    }
    // The whole chord is queued before any message is handled. Modifiers go down first and come up
    // last, so Vk is pressed and released while they are held.
    static void Key(WORD Vk, bool Shift = false, bool Ctrl = false) {
        if (Shift) InputKey(VK_SHIFT, true);
        if (Ctrl) InputKey(VK_CONTROL, true);
        InputKey(Vk, true);
        InputKey(Vk, false);
        if (Ctrl) InputKey(VK_CONTROL, false);
        if (Shift) InputKey(VK_SHIFT, false);
        ProcessPendingMessages();
    }
    static void Type(std::u16string_view Text) {
        InputText(Text);
        ProcessPendingMessages();
    }
    static void Down(HWND Wnd, TPoint P) {
        InputMouseButton(imbLeft, true, Screen(Wnd, P));
        ProcessPendingMessages();
    }
    static void Move(HWND Wnd, TPoint P) {
        InputMouseMove(Screen(Wnd, P));
        ProcessPendingMessages();
    }
    static void Up(HWND Wnd, TPoint P) {
        InputMouseButton(imbLeft, false, Screen(Wnd, P));
        ProcessPendingMessages();
    }
    static void Click(HWND Wnd, TPoint P) {
        Down(Wnd, P);
        Up(Wnd, P);
        AdvanceClock(1000);   // the next click is no double click
    }
    static int Count(HWND From, UINT Msg, UINT Code) {
        int n = 0;
        // Each match adds 1, as the comparison yields a bool.
        for (const TNote& e : Notes()) n += e.From == From && e.Msg == Msg && e.Code == Code;
        return n;
    }

    HWND Host = nullptr;
};

}  // namespace tarvex::test
