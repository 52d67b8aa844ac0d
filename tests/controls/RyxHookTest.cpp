// Diverting a window-system routine: on and off with Change and Restore, the write-once mode,
// a routine named by either of its addresses, a routine diverted twice, and a call of the
// routine made while the replacement has lifted the diversion.
#include <gtest/gtest.h>

#include "controls/RyxHook.h"
#include "platform/backend/Headless.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/User.h"
#include "platform/user/WindowStyles.h"

using namespace tarvex;

namespace {

// Puts THookClass on the entries of SetScrollPos and SetWindowPos and checks where calls to the
// public routines end up. The replacements count in Diverted or return values of their own, so a
// test can tell a diverted call from a real one. Current and Nested are globals because a plain
// routine and a window procedure carry no context of the test. SetUp insists that the entry is
// undiverted, since a hook left over from another test would change what the next one finds.
int Diverted = 0;
// Must point at the live hook before LiftingSetWindowPos is first called, as that routine uses it
// without a check.
THookClass* Current = nullptr;

// Does not pass the call on, so the bar's position stays as it was. With a range of 0 to 100 the
// real routine has no reason to answer -1, which marks this one.
int CountingSetScrollPos(HWND, int, int, BOOL) {
    ++Diverted;
    return -1;
}

// A different answer from the other replacement, so that a test sees which of two hooks took the
// call.
int OtherSetScrollPos(HWND, int, int, BOOL) { return -2; }

// The replacement of the nested case: lift, call the real routine, put the diversion back.
BOOL LiftingSetWindowPos(HWND Wnd, HWND After, int X, int Y, int Cx, int Cy, UINT Flags) {
    ++Diverted;
    // OldFunction leads to the real routine in any case. The lift is for SetWindowPos calls made
    // by others while it runs, which would otherwise come back here.
    Current->Restore();
    const BOOL r = reinterpret_cast<decltype(&LiftingSetWindowPos)>(Current->OldFunction)(Wnd, After, X, Y, Cx, Cy, Flags);
    // Without this the diversion would end with the first call.
    Current->Change();
    return r;
}

// The window that NestingProc moves, once, the next time a window of the test class handles its
// own move.
HWND Nested = nullptr;

LRESULT NestingProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // While the real routine runs, the window moves another window: that call meets the real
    // routine, not the replacement.
    if (Msg == WM_WINDOWPOSCHANGED && Nested) {
        HWND other = Nested;
        // Cleared before the move: the other window has this same procedure, and its own message
        // would start the move again.
        Nested = nullptr;
        SetWindowPos(other, nullptr, 5, 5, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

class RoutineHook : public ::testing::Test {
protected:
    void SetUp() override {
        // A class name can be registered once, so the static runs this for the first test and the
        // later ones reuse the answer.
        static const bool registered = [] {
            WNDCLASS wc;
            wc.lpfnWndProc = NestingProc;
            wc.lpszClassName = u"HookTestWindow";
            return RegisterClass(wc) != 0;
        }();
        ASSERT_TRUE(registered);
        ASSERT_EQ(UserEntryTarget(ueSetScrollPos), UserEntryRoutine(ueSetScrollPos)) << "nothing diverted yet";
        Wnd = CreateWindowEx(0, u"HookTestWindow", u"", WS_POPUP | WS_VSCROLL, 0, 0, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
        // Gives the bar room for the positions the tests set; they would be clamped otherwise.
        SetScrollRange(Wnd, SB_VERT, 0, 100, FALSE);
        Diverted = 0;
    }
    void TearDown() override { DestroyWindow(Wnd); }
    HWND Wnd = nullptr;
};

TEST_F(RoutineHook, ChangeAndRestoreSwitchTheDiversionOnceEach) {
    THookClass h(true, CodeAddress(&SetScrollPos), CodeAddress(&CountingSetScrollPos));
    EXPECT_TRUE(h.GetAlreadyHook());
    EXPECT_EQ(h.OldFunction, UserEntryRoutine(ueSetScrollPos)) << "diverted at the real routine, not the public one";
    EXPECT_EQ(SetScrollPos(Wnd, SB_VERT, 30, FALSE), -1);
    EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 0) << "the real routine was not reached";

    // Restore and Change are each called twice in a row to show that the second call changes
    // nothing. The position is 30 in every row: the first Restore lets the real routine store it,
    // and the replacement leaves it alone afterwards.
    struct Step {
        void (THookClass::*Call)();
        bool Hooked;
        int PosAfterCall;
    } steps[] = {
        {&THookClass::Restore, false, 30}, {&THookClass::Restore, false, 30},
        {&THookClass::Change, true, 30},   {&THookClass::Change, true, 30},
        {&THookClass::Restore, false, 30},
    };
    for (const Step& s : steps) {
        (h.*s.Call)();
        EXPECT_EQ(h.GetAlreadyHook(), s.Hooked);
        Diverted = 0;
        SetScrollPos(Wnd, SB_VERT, 30, FALSE);
        EXPECT_EQ(Diverted, s.Hooked ? 1 : 0);
        EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), s.PosAfterCall);
    }
    h.Change();
    EXPECT_EQ(UserEntryTarget(ueSetScrollPos), CodeAddress(&CountingSetScrollPos));
}

TEST_F(RoutineHook, TheDestructorTakesTheDiversionBack) {
    {
        // The inner block ends the hook's life, so the checks after it see what the destructor
        // did.
        THookClass h(true, UserEntryRoutine(ueSetScrollPos), CodeAddress(&CountingSetScrollPos));
        EXPECT_TRUE(h.GetAlreadyHook()) << "the real address names the routine too";
    }
    EXPECT_EQ(UserEntryTarget(ueSetScrollPos), UserEntryRoutine(ueSetScrollPos));
    SetScrollPos(Wnd, SB_VERT, 12, FALSE);
    EXPECT_EQ(Diverted, 0);
    EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 12);
}

TEST_F(RoutineHook, TheWriteOnceModeIgnoresChangeAndRestoreUntilItsDestructor) {
    {
        // False selects the write-once mode.
        THookClass h(false, CodeAddress(&SetScrollPos), CodeAddress(&CountingSetScrollPos));
        h.Restore();
        EXPECT_EQ(SetScrollPos(Wnd, SB_VERT, 40, FALSE), -1) << "Restore from outside does nothing";
        h.Change();
        EXPECT_EQ(Diverted, 1);
    }
    // The real routine answers the previous position. Zero shows that the diverted call with 40
    // never reached the bar.
    EXPECT_EQ(SetScrollPos(Wnd, SB_VERT, 40, FALSE), 0);
    EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 40);
}

TEST_F(RoutineHook, ARoutineWithoutAnEntryOrAlreadyDivertedIsNeverWritten) {
    // GetScrollPos has no entry to divert, so the hook stays off and OldFunction stays null.
    THookClass none(true, CodeAddress(&GetScrollPos), CodeAddress(&CountingSetScrollPos));
    EXPECT_FALSE(none.GetAlreadyHook());
    EXPECT_EQ(none.OldFunction, nullptr);
    THookClass first(true, CodeAddress(&SetScrollPos), CodeAddress(&CountingSetScrollPos));
    THookClass second(true, CodeAddress(&SetScrollPos), CodeAddress(&OtherSetScrollPos));
    EXPECT_TRUE(first.GetAlreadyHook());
    EXPECT_FALSE(second.GetAlreadyHook()) << "the entry no longer leads to the real routine";
    // Change does not let the second hook take over later either: the answer is still the first
    // one's -1.
    second.Change();
    EXPECT_EQ(SetScrollPos(Wnd, SB_VERT, 1, FALSE), -1);
}

TEST_F(RoutineHook, ACallMadeWhileTheDiversionIsLiftedMeetsTheRealRoutine) {
    HWND other = CreateWindowEx(0, u"HookTestWindow", u"", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    THookClass h(true, CodeAddress(&SetWindowPos), CodeAddress(&LiftingSetWindowPos));
    Current = &h;
    Nested = other;
    // The replacement counts one and lifts the diversion, the real routine moves Wnd, and
    // NestingProc then moves the other window to 5, 5 through the undiverted entry.
    SetWindowPos(Wnd, nullptr, 30, 40, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Diverted, 1) << "the nested call went straight through";
    TRect r;
    GetWindowRect(other, r);
    EXPECT_EQ(r.Left, 5);
    GetWindowRect(Wnd, r);
    EXPECT_EQ(r.Left, 30);
    EXPECT_TRUE(h.GetAlreadyHook());
    SetWindowPos(other, nullptr, 0, 0, 20, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Diverted, 2) << "diverted again once the replacement has returned";
    // The hook dies at the end of the test, so the global must not go on pointing at it.
    Current = nullptr;
    DestroyWindow(other);
}

}  // namespace
