// Windows, messages, the queue, timers, focus, capture, painting and scroll bars.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/user/Clipboard.h"
#include "platform/user/Clock.h"
#include "platform/user/Display.h"
#include "platform/user/GlobalMemory.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/SysColors.h"
#include "platform/user/User.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

struct TLogEntry {
    HWND Wnd;
    UINT Msg;
    WPARAM wParam;
    LPARAM lParam;
    HWND Focus = nullptr;   // GetFocus() as the message arrived
};
// Shared by the window procedures and the tests below. SetUp empties it and Painted, while a test
// that reads PaintErase empties that one itself.
std::vector<TLogEntry> Log;
std::vector<TRect> Painted;   // rcPaint of each WM_PAINT
std::vector<BOOL> PaintErase;   // fErase of each WM_PAINT

// Records each message and paints the update region solid blue, so a test can tell by a pixel's
// colour whether WM_PAINT reached it. Everything else gets the default handling.
LRESULT LogProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Logged on entry, before any handling, so a message sent from inside another one stands after
    // it: WM_PAINT comes before the WM_ERASEBKGND that its BeginPaint sends.
    Log.push_back({Wnd, Msg, wParam, lParam, GetFocus()});
    if (Msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint validates the update region and clips the DC to it. A WM_PAINT handler that
        // left it out would be asked to paint again and again.
        HDC dc = BeginPaint(Wnd, ps);
        Painted.push_back(ps.rcPaint);
        PaintErase.push_back(ps.fErase);
        HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(dc, &ps.rcPaint, b);
        DeleteObject(b);
        EndPaint(Wnd, ps);
        return 0;
    }
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

// ASSERT_NE returns from the function on failure, which is why this one returns void. In that case
// done stays false and the next SetUp tries again.
void RegisterLogClass() {
    static bool done = false;
    if (done) return;
    WNDCLASS wc;
    // Without this style the second press of a double click would arrive as a plain
    // WM_LBUTTONDOWN.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = LogProc;
    wc.lpszClassName = u"TestLog";
    ASSERT_NE(RegisterClass(wc), 0);
    done = true;
}

// Gives the logged messages of one window that are in Only, in order of arrival. The order inside
// Only has no effect, so a test states the expected order in what it compares with.
std::vector<UINT> Messages(HWND Wnd, std::initializer_list<UINT> Only) {
    std::vector<UINT> v;
    for (auto& e : Log)
        if (e.Wnd == Wnd && std::find(Only.begin(), Only.end(), e.Msg) != Only.end()) v.push_back(e.Msg);
    return v;
}

// Runs each test on the manual clock with empty input and an empty log. Windows made with Top are
// destroyed in TearDown, before the clock is switched back.
class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        RegisterLogClass();
        ClearInput();
        // Leftover messages are handled before the log is emptied, else they would show up in the
        // test's own record.
        ProcessPendingMessages();
        Log.clear();
        Painted.clear();
    }
    void TearDown() override {
        for (HWND h : FWindows) DestroyWindow(h);
        ProcessPendingMessages();
        SetManualClock(false);
    }
    HWND Top(int X = 100, int Y = 100, int W = 300, int H = 200, DWORD Style = WS_POPUP | WS_VISIBLE) {
        HWND h = CreateWindowEx(0, u"TestLog", u"top", Style, X, Y, W, H, nullptr, nullptr, nullptr, nullptr);
        FWindows.push_back(h);
        return h;
    }
    // The handle is not kept in FWindows, because destroying the parent destroys the child with
    // it.
    HWND Child(HWND Parent, int X, int Y, int W, int H, DWORD Style = WS_CHILD | WS_VISIBLE, DWORD Ex = 0) {
        return CreateWindowEx(Ex, u"TestLog", u"", Style, X, Y, W, H, Parent, nullptr, nullptr, nullptr);
    }
    std::vector<HWND> FWindows;
};

TEST_F(UserTest, AWindowsClassAtomIsTheOneItsClassWasRegisteredWith) {
    HWND h = Top(0, 0, 50, 50, WS_POPUP);
    EXPECT_NE(GetClassAtom(h), 0);
    EXPECT_EQ(GetClassAtom(h), GlobalFindAtom(u"TESTLOG")) << "the class name's atom, in any case";
    HWND edit = CreateWindowEx(0, u"Edit", u"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(GetClassAtom(edit), GetClassAtom(h));
    // Made without Top, so the test destroys it itself and can then ask about a dead handle.
    DestroyWindow(edit);
    EXPECT_EQ(GetClassAtom(edit), 0) << "no window";
    EXPECT_EQ(GetClassAtom(nullptr), 0);
}

TEST_F(UserTest, CreationSendsItsMessagesInOrder) {
    // Created hidden, so no showing, activation or paint messages join in. The whole log of the
    // window is compared and not a selection, so one extra message fails the test.
    HWND h = Top(0, 0, 100, 50, WS_POPUP);
    std::vector<UINT> got;
    for (auto& e : Log) if (e.Wnd == h) got.push_back(e.Msg);
    std::vector<UINT> want{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(got, want);
    EXPECT_EQ(GetWindowText(h), u"top");
}

TEST_F(UserTest, DestroyDestroysChildrenBeforeTheParentsLastMessage) {
    HWND p = Top();
    HWND c = Child(p, 0, 0, 10, 10);
    Log.clear();
    DestroyWindow(p);
    // The window is already gone, so TearDown must not be left its handle.
    FWindows.clear();
    std::vector<std::pair<HWND, UINT>> got;
    for (auto& e : Log)
        if (e.Msg == WM_DESTROY || e.Msg == WM_NCDESTROY) got.push_back({e.Wnd, e.Msg});
    // WM_DESTROY runs from the parent down to the child, WM_NCDESTROY from the child back up. The
    // parent can thus still reach its children in WM_DESTROY, and has none left at its
    // WM_NCDESTROY.
    std::vector<std::pair<HWND, UINT>> want{{p, WM_DESTROY}, {c, WM_DESTROY}, {c, WM_NCDESTROY}, {p, WM_NCDESTROY}};
    EXPECT_EQ(got, want);
    EXPECT_FALSE(IsWindow(p));
    EXPECT_FALSE(IsWindow(c));
    EXPECT_EQ(SendMessage(p, WM_USER, 0, 0), 0);   // a dead handle is harmless
}

LRESULT SubclassProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// SubclassProc calls through this, so it must be set before the window gets its next message. It
// also has to stay set after the test body, since TearDown's DestroyWindow still sends messages
// through SubclassProc.
WNDPROC OldProc = nullptr;
LRESULT SubclassProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // The old procedure answers 0 for this message, so a result of exactly 42 shows that both
    // procedures ran.
    if (Msg == WM_USER + 5) return 42 + CallWindowProc(OldProc, Wnd, Msg, wParam, lParam);
    return CallWindowProc(OldProc, Wnd, Msg, wParam, lParam);
}

TEST_F(UserTest, SubclassingReplacesTheProcedureAndCanCallThePreviousOne) {
    HWND h = Top();
    OldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    EXPECT_EQ(OldProc, LogProc);
    Log.clear();
    EXPECT_EQ(SendMessage(h, WM_USER + 5, 0, 0), 42);
    ASSERT_EQ(Log.size(), 1u);   // the old procedure saw it too
    SetWindowLongPtr(h, GWLP_USERDATA, 77);
    EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), 77);
    EXPECT_TRUE(GetWindowLongPtr(h, GWL_STYLE) & WS_POPUP);
}

TEST_F(UserTest, PropertiesAndAtoms) {
    HWND h = Top();
    ATOM a = GlobalAddAtom(u"WndProcPtr");
    // Atoms made from strings start at 0xC000. The numbers below are left to integer atoms.
    EXPECT_GE(a, 0xC000);
    EXPECT_EQ(GlobalAddAtom(u"wndprocptr"), a);
    SetProp(h, a, reinterpret_cast<HANDLE>(7));
    // Set by atom and found by name: both lead to the same property.
    EXPECT_EQ(GetProp(h, u"WndProcPtr"), reinterpret_cast<HANDLE>(7));
    EXPECT_EQ(RemoveProp(h, a), reinterpret_cast<HANDLE>(7));
    EXPECT_EQ(GetProp(h, a), nullptr);
    UINT m = RegisterWindowMessage(u"commdlg_FindReplace");
    EXPECT_GE(m, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage(u"COMMDLG_FINDREPLACE"), m);
    // Window messages and clipboard formats draw their numbers from one table of names, so the
    // same name gives the same number in either role.
    EXPECT_EQ(RegisterClipboardFormat(u"commdlg_FindReplace"), m);
}

TEST_F(UserTest, PostedMessagesComeInOrderAndAfterSentOnes) {
    HWND h = Top();
    ProcessPendingMessages();
    Log.clear();
    PostMessage(h, WM_USER + 1, 1, 0);
    PostMessage(h, WM_USER + 2, 2, 0);
    // SendMessage calls the window procedure before it returns, while the two posted messages wait
    // for ProcessPendingMessages. That is why the one issued last is logged first.
    SendMessage(h, WM_USER + 3, 3, 0);
    ProcessPendingMessages();
    EXPECT_EQ(Messages(h, {WM_USER + 1, WM_USER + 2, WM_USER + 3}),
              (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));
}

// A posted message is handled after PostMessage has returned, when a pointer in it may no longer
// be valid. Messages of the system that carry pointers are therefore refused, while the program's
// own numbers from WM_USER up pass.
TEST_F(UserTest, PostingAPointerCarryingSystemMessageIsRefused) {
    HWND h = Top();
    EXPECT_FALSE(PostMessage(h, WM_SETTEXT, 0, 0));
    EXPECT_FALSE(PostMessage(h, WM_WINDOWPOSCHANGED, 0, 0));
    EXPECT_TRUE(PostMessage(h, WM_USER + 9, 0, 0));
}

TEST_F(UserTest, TimersComeAfterPostedMessagesAndPaintBeforeTimers) {
    HWND h = Top();
    ProcessPendingMessages();
    SetTimer(h, 1, 100, nullptr);
    // The 100 ms timer is due at 150, so timer, paint and posted message are all ready before the
    // first is taken. The order seen is then their rank and not their age: the message posted last
    // comes first.
    AdvanceClock(150);
    InvalidateRect(h, nullptr, FALSE);
    PostMessage(h, WM_USER, 0, 0);
    Log.clear();
    MSG m;
    std::vector<UINT> order;
    while (PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(m.message);
        // Dispatching is needed for the loop to end. WM_PAINT is made for as long as the window
        // has an update region, and it is LogProc's BeginPaint that clears it.
        DispatchMessage(m);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
    // Expirations merge: one WM_TIMER however late the queue is.
    AdvanceClock(1000);
    // About ten periods of 100 ms have passed, yet one message is expected. Taking WM_TIMER out is
    // enough to be rid of it, so this loop need not dispatch.
    order.clear();
    while (PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) order.push_back(m.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_TIMER}));
    EXPECT_TRUE(KillTimer(h, 1));
    AdvanceClock(1000);
    EXPECT_FALSE(PeekMessage(m, nullptr, 0, 0, PM_REMOVE));
}

int TimerProcCalls = 0;
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) { ++TimerProcCalls; }

TEST_F(UserTest, WindowlessTimerCallsItsProcedure) {
    TimerProcCalls = 0;
    // Without a window the id passed in is not used. The returned one names the timer and is what
    // KillTimer needs.
    UINT_PTR id = SetTimer(nullptr, 0, 50, CountingTimerProc);
    ASSERT_NE(id, 0u);
    AdvanceClock(60);
    ProcessPendingMessages();
    EXPECT_EQ(TimerProcCalls, 1);
    // A forged WM_TIMER naming a procedure that is no timer's calls nothing.
    MSG fake;
    fake.message = WM_TIMER;
    fake.wParam = 999;
    // The lParam of WM_TIMER names the procedure to call, so a dispatcher that trusted it would
    // raise the count to 2.
    fake.lParam = reinterpret_cast<LPARAM>(CountingTimerProc);
    DispatchMessage(fake);
    EXPECT_EQ(TimerProcCalls, 1);
    KillTimer(nullptr, id);
}

// With nothing else queued, GetMessage moves the manual clock on to the time the timer is due, so
// the test does not last a real minute.
TEST_F(UserTest, GetMessageWaitsForATimerByJumpingTheManualClock) {
    HWND h = Top();
    ProcessPendingMessages();
    SetTimer(h, 3, 60000, nullptr);
    DWORD before = GetTickCount();
    MSG m;
    ASSERT_TRUE(GetMessage(m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    // The subtraction is unsigned, so it stays right even if the tick count wraps between the two
    // readings.
    EXPECT_GE(GetTickCount() - before, 60000u);
    KillTimer(h, 3);
}

TEST_F(UserTest, QuitIsReturnedWhateverTheFilter) {
    PostQuitMessage(3);
    MSG m;
    // The filter lets only WM_CHAR through, yet WM_QUIT comes, with the exit code in wParam. Once
    // removed it does not come again, so it cannot end the message loop of a later test.
    ASSERT_TRUE(PeekMessage(m, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessage(m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(UserTest, PeekRemovesOnlyTheFilteredMessageOfOneWindow) {
    HWND a = Top(), b = Top(400, 100);
    ProcessPendingMessages();
    PostMessage(a, WM_CHAR, 'x', 0);
    PostMessage(b, WM_CHAR, 'y', 0);
    PostMessage(b, WM_USER, 0, 0);
    MSG m;
    // The 'x' was posted earlier but to the other window, so it is passed over and keeps its
    // place. The two unfiltered calls after this then take what is left, oldest first.
    ASSERT_TRUE(PeekMessage(m, b, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('y'));
    ASSERT_TRUE(PeekMessage(m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('x'));
    ASSERT_TRUE(PeekMessage(m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
}

TEST_F(UserTest, KeysAreTranslatedIntoCharacters) {
    HWND h = Top();
    // Key input goes to the window with the focus, so without this h would get no keys.
    SetFocus(h);
    ProcessPendingMessages();
    Log.clear();
    struct TCase { std::vector<WORD> Hold; WORD Key; WideChar Want; };
    // Ctrl with a letter gives the letter's place in the alphabet, so Ctrl+C is 3. The last two
    // cases follow the US layout, where Shift+1 is the exclamation mark.
    std::vector<TCase> cases{{{}, 'A', u'a'}, {{VK_SHIFT}, 'A', u'A'}, {{VK_CONTROL}, 'C', 3},
                             {{}, VK_RETURN, 13}, {{}, VK_BACK, 8}, {{}, VK_ESCAPE, 27},
                             {{VK_SHIFT}, '1', u'!'}, {{}, VK_OEM_PERIOD, u'.'}};
    for (auto& c : cases) {
        Log.clear();
        for (WORD k : c.Hold) InputKey(k, true);
        InputKey(c.Key, true);
        InputKey(c.Key, false);
        for (WORD k : c.Hold) InputKey(k, false);
        ProcessPendingMessages();
        std::vector<WPARAM> chars;
        for (auto& e : Log) if (e.Msg == WM_CHAR) chars.push_back(e.wParam);
        // Exactly one character per case also shows that the held Shift or Ctrl produces none of
        // its own.
        ASSERT_EQ(chars.size(), 1u) << "key " << c.Key;
        EXPECT_EQ(chars[0], static_cast<WPARAM>(c.Want)) << "key " << c.Key;
    }
    Log.clear();
    InputText(u"中文");
    ProcessPendingMessages();
    // Both characters fit in one UTF-16 unit, so each takes one WM_CHAR.
    EXPECT_EQ(Messages(h, {WM_CHAR}).size(), 2u);
}

TEST_F(UserTest, KeyStateIsTheStateAtTheMessage) {
    HWND h = Top();
    SetFocus(h);
    ProcessPendingMessages();
    InputKey(VK_CONTROL, true);
    InputKey('A', true);
    // GetAsyncKeyState reads the keyboard as it is now. GetKeyState changes only as key messages
    // leave the queue, so a handler sees the keys as they stood when its message was made.
    EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);   // not taken from the queue yet
    MSG m;
    // Takes only the press of Ctrl. The press of A is still queued, and the later
    // ProcessPendingMessages handles it together with both releases.
    ASSERT_TRUE(PeekMessage(m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
    InputKey('A', false);
    InputKey(VK_CONTROL, false);
    ProcessPendingMessages();
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
}

TEST_F(UserTest, FocusChangeSendsKillThenSetWithTheOtherWindow) {
    HWND p = Top();
    HWND a = Child(p, 0, 0, 50, 50), b = Child(p, 60, 0, 50, 50);
    SetFocus(a);
    Log.clear();
    EXPECT_EQ(SetFocus(b), a);
    // Focus messages are sent and not posted, so they are in the log without any queue handling.
    // Both windows are children of the same top-level window, so no activation messages are added
    // to the two.
    ASSERT_EQ(Log.size(), 2u);
    EXPECT_EQ(Log[0].Wnd, a);
    EXPECT_EQ(Log[0].Msg, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(Log[0].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(Log[0].Focus, b);   // what the losing window repaints at once is drawn unfocused
    EXPECT_EQ(Log[1].Wnd, b);
    EXPECT_EQ(Log[1].Msg, static_cast<UINT>(WM_SETFOCUS));
    EXPECT_EQ(Log[1].wParam, reinterpret_cast<WPARAM>(a));
    EXPECT_EQ(GetFocus(), b);
    DestroyWindow(b);
    // Destroying the focused window leaves no focus at all, whereas hiding it hands the focus to
    // the parent, as the next test shows.
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(UserTest, HidingTheFocusedWindowOrItsParentGivesTheFocusToTheParent) {
    HWND p = Top();
    HWND a = Child(p, 0, 0, 50, 50), b = Child(a, 0, 0, 20, 20);
    SetFocus(b);
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetFocus(), a);
    ShowWindow(b, SW_SHOW);
    SetFocus(b);
    // Here the focus is in b, a child of the window being hidden. As b disappears along with a,
    // the focus goes up past both to p.
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(GetFocus(), p);
    ShowWindow(a, SW_SHOW);
    HWND c = Child(p, 60, 0, 50, 50);
    SetFocus(c);
    ShowWindow(a, SW_HIDE);   // the focus lies elsewhere
    EXPECT_EQ(GetFocus(), c);
}

TEST_F(UserTest, FocusInAnotherTopLevelWindowActivatesIt) {
    HWND t1 = Top(), t2 = Top(500, 100);
    HWND c = Child(t2, 0, 0, 20, 20);
    SetActiveWindow(t1);
    Log.clear();
    SetFocus(c);
    EXPECT_EQ(GetActiveWindow(), t2);
    EXPECT_EQ(GetFocus(), c);
    // Each window gets one WM_ACTIVATE: t1 because it stops being active, t2 because it becomes
    // so. Giving the focus to a child is enough to activate its top-level window.
    auto acts = Messages(t1, {WM_ACTIVATE});
    ASSERT_EQ(acts.size(), 1u);
    EXPECT_EQ(Messages(t2, {WM_ACTIVATE}).size(), 1u);
}

TEST_F(UserTest, CaptureTakesEveryMouseMessageAndReportsItsLoss) {
    // Placed at the screen's origin, with child a in its corner, so screen points and client
    // points of a are the same numbers.
    HWND t = Top(0, 0, 300, 200);
    HWND a = Child(t, 0, 0, 100, 100), b = Child(t, 150, 0, 100, 100);
    ProcessPendingMessages();
    SetCapture(a);
    Log.clear();
    InputMouseMove({200, 50});   // over b
    ProcessPendingMessages();
    auto moves = Messages(a, {WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_TRUE(Messages(b, {WM_MOUSEMOVE}).empty());
    for (auto& e : Log) {
        if (e.Msg == WM_MOUSEMOVE) {
            // The point is given in client coordinates of a even though it lies outside: x is 200
            // while a is 100 wide.
            EXPECT_EQ(LParamToPoint(e.lParam), (TPoint{200, 50}));
        }
    }
    Log.clear();
    // Taking the capture for another window tells the former holder with WM_CAPTURECHANGED.
    SetCapture(b);
    ASSERT_EQ(Messages(a, {WM_CAPTURECHANGED}).size(), 1u);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UserTest, MouseGoesToTheChildUnderThePointWithHitTestAndCursorFirst) {
    HWND t = Top(10, 10, 300, 200);
    HWND c = Child(t, 20, 30, 100, 100);
    ProcessPendingMessages();
    Log.clear();
    // The child's corner is at 10 + 20, 10 + 30 on the screen, that is 30, 40. The press at 35, 45
    // is therefore 5, 5 in its client area.
    InputMouseButton(imbLeft, true, {10 + 25, 10 + 35});
    ProcessPendingMessages();
    auto got = Messages(c, {WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN});
    EXPECT_EQ(got, (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN}));
    for (auto& e : Log)
        if (e.Msg == WM_LBUTTONDOWN) {
            EXPECT_EQ(LParamToPoint(e.lParam), (TPoint{5, 5}));
            EXPECT_TRUE(e.wParam & MK_LBUTTON);
        }
    InputMouseButton(imbLeft, false, {35, 45});
    // A second press in time is a double click (the class asked for them).
    InputMouseButton(imbLeft, true, {35, 45});
    InputMouseButton(imbLeft, false, {35, 45});
    ProcessPendingMessages();
    // The manual clock has not moved since the first press and the point is the same, so the
    // second press falls within the double-click time and distance.
    EXPECT_EQ(Messages(c, {WM_LBUTTONDBLCLK}).size(), 1u);
}

// A display that knows the window the pointer is in (the one the person sees there) has
// the press and the move go to it, even where another window stands above it in our order;
// one it does not know, or one not under the point, leaves the choice to that order.
TEST_F(UserTest, ThePointerGoesToTheWindowTheDisplaySawItIn) {
    HWND below = Top(10, 10, 300, 200);
    HWND above = Top(100, 50, 300, 200);
    ProcessPendingMessages();
    ASSERT_EQ(GetTopWindow(nullptr), above);
    // The lower window spans 10 to 310 by 10 to 210 and the upper one 100 to 400 by 50 to 250, so
    // this point lies in both.
    const TPoint both{150, 100};
    struct TCase {
        const char* Name;
        HWND Over;
        HWND Gets;
    };
    // The extra window of the last case is created along with the table, so it exists during all
    // four cases. At 600, 400 it covers neither of the others.
    const TCase cases[] = {
        {"seen in the lower window", below, below},
        {"seen in the upper window", above, above},
        {"not told", nullptr, above},
        {"told a window not under the point", Top(600, 400, 50, 50), above},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ProcessPendingMessages();
        Log.clear();
        InputMouseMove(both, c.Over);
        InputMouseButton(imbLeft, true, both, c.Over);
        InputMouseButton(imbLeft, false, both, c.Over);
        ProcessPendingMessages();
        EXPECT_EQ(Messages(c.Gets, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
                  (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
        // The window that should stay untouched is checked too, as a message delivered to both
        // would pass the first comparison.
        const HWND other = c.Gets == below ? above : below;
        EXPECT_TRUE(Messages(other, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
        AdvanceClock(1000);   // the next press is no double click
    }
}

// The menu key and Shift+F10 ask the window for its context menu with no point (-1, -1);
// F10 alone and with Ctrl or Alt do not.
TEST_F(UserTest, TheMenuKeyAndShiftF10AskForTheContextMenu) {
    HWND t = Top(10, 10, 300, 200);
    HWND c = Child(t, 0, 0, 100, 100);
    ProcessPendingMessages();
    SetFocus(c);
    struct TCase {
        const char* Name;
        std::vector<WORD> Held;
        WORD Key;
        bool Asks;
    };
    const TCase cases[] = {
        {"menu key", {}, VK_APPS, true},
        {"Shift+F10", {VK_SHIFT}, VK_F10, true},
        {"F10", {}, VK_F10, false},
        {"Ctrl+Shift+F10", {VK_CONTROL, VK_SHIFT}, VK_F10, false},
        {"Shift+F9", {VK_SHIFT}, VK_F9, false},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        Log.clear();
        for (WORD h : k.Held) InputKey(h, true);
        InputKey(k.Key, true);
        InputKey(k.Key, false);
        // Released within the same case, else the next one would start with these keys still down.
        for (WORD h : k.Held) InputKey(h, false);
        ProcessPendingMessages();
        std::vector<LPARAM> asked;
        // Only the child's own entry is collected here, since an unanswered request is logged a
        // second time by the parent.
        for (const TLogEntry& e : Log)
            if (e.Msg == WM_CONTEXTMENU && e.Wnd == c) asked.push_back(e.lParam);
        if (!k.Asks) {
            EXPECT_TRUE(asked.empty());
            continue;
        }
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(LParamToPoint(asked[0]), (TPoint{-1, -1}));
        // Unanswered, the child passes the question on to its parent.
        EXPECT_EQ(Messages(t, {WM_CONTEXTMENU}).size(), 1u);
    }
}

TEST_F(UserTest, InvalidationIsPaintedOnceAsTheUnionAndErasedOnlyWhenAsked) {
    HWND h = Top(0, 0, 200, 100);
    ProcessPendingMessages();
    HDC dc = GetDC(h);   // a DC outside WM_PAINT draws at once
    TRect all{0, 0, 200, 100};
    // The window is blue from its first paint. Made white here, it shows blue later only where a
    // new WM_PAINT has drawn.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(h, dc);
    EXPECT_EQ(GetWindowPixel(h, {25, 18}), RGB(255, 255, 255));
    Painted.clear();
    Log.clear();
    TRect a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(h, &a, FALSE);
    InvalidateRect(h, &b, FALSE);
    TRect upd;
    ASSERT_TRUE(GetUpdateRect(h, &upd, FALSE));
    // The smallest rectangle around both parts: left 10 and bottom 20 come from a, top 5 and right
    // 40 from b. The region itself keeps the two apart, hence COMPLEXREGION.
    EXPECT_EQ(upd, (TRect{10, 5, 40, 20}));
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(h, rgn, FALSE), COMPLEXREGION);
    DeleteObject(rgn);
    ProcessPendingMessages();
    ASSERT_EQ(Painted.size(), 1u);
    EXPECT_EQ(Painted[0], (TRect{10, 5, 40, 20}));
    EXPECT_TRUE(Messages(h, {WM_ERASEBKGND}).empty());
    // The DC was clipped to the region: inside is blue, the gap between is not.
    EXPECT_EQ(GetWindowPixel(h, {15, 15}), RGB(0, 0, 255));
    EXPECT_NE(GetWindowPixel(h, {25, 18}), RGB(0, 0, 255));
    EXPECT_FALSE(GetUpdateRect(h, &upd, FALSE));

    // One part asking for erasing makes the whole paint erase; a class without a
    // background leaves it to the paint, which is told so.
    Log.clear();
    PaintErase.clear();
    InvalidateRect(h, &a, FALSE);
    // The request to erase is kept for the window as a whole and not for each rectangle, so b's
    // TRUE makes the paint of a erase as well.
    InvalidateRect(h, &b, TRUE);
    ProcessPendingMessages();
    // Sent from inside BeginPaint, with the paint's own DC.
    EXPECT_EQ(Messages(h, {WM_ERASEBKGND, WM_PAINT}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    // fErase is TRUE when the background is still unpainted after WM_ERASEBKGND, as it is here,
    // where the class has no brush.
    EXPECT_EQ(PaintErase, (std::vector<BOOL>{TRUE}));
    // Validating the whole region drops the erase with it.
    Log.clear();
    InvalidateRect(h, &a, TRUE);
    ValidateRect(h, nullptr);
    // This asks for no erasing, so a WM_ERASEBKGND now could only come from the request that was
    // just validated.
    InvalidateRect(h, &b, FALSE);
    ProcessPendingMessages();
    EXPECT_EQ(Messages(h, {WM_ERASEBKGND, WM_PAINT}), (std::vector<UINT>{WM_PAINT}));
}

// What nothing paints shows the class background: on showing, after a move of a child, and
// where an invalidation asks for erasing, always inside the update region only.
TEST_F(UserTest, TheClassBackgroundFillsWhatIsErased) {
    // The class stays registered after the test and refers to this brush, so the brush is made
    // once and kept for the whole run.
    static const HBRUSH red = [] {
        HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
        MakeGdiObjectPermanent(b);
        return b;
    }();
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc;
        // A lambda without captures converts to a plain procedure pointer. It can still reach Log,
        // which is no local variable.
        wc.lpfnWndProc = [](HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            Log.push_back({Wnd, Msg, wParam, lParam});
            return DefWindowProc(Wnd, Msg, wParam, lParam);   // paints nothing itself
        };
        wc.lpszClassName = u"TestErase";
        wc.hbrBackground = reinterpret_cast<uintptr_t>(red);
        ASSERT_NE(RegisterClass(wc), 0);
        registered = true;
    }
    HWND h = CreateWindowEx(0, u"TestErase", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                            nullptr, nullptr);
    FWindows.push_back(h);
    ProcessPendingMessages();
    // Default handling of WM_PAINT also goes through BeginPaint, so the erase request is logged
    // after the paint it belongs to.
    EXPECT_EQ(Messages(h, {WM_ERASEBKGND, WM_PAINT}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_EQ(GetWindowPixel(h, {0, 0}), RGB(255, 0, 0));
    EXPECT_EQ(GetWindowPixel(h, {199, 99}), RGB(255, 0, 0));

    HDC dc = GetDC(h);
    TRect all{0, 0, 200, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(h, dc);
    TRect a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(h, &a, TRUE);
    InvalidateRect(h, &b, FALSE);
    ProcessPendingMessages();
    EXPECT_EQ(GetWindowPixel(h, {15, 15}), RGB(255, 0, 0));
    EXPECT_EQ(GetWindowPixel(h, {35, 10}), RGB(255, 0, 0));   // erasing covers the whole paint
    EXPECT_EQ(GetWindowPixel(h, {25, 18}), RGB(255, 255, 255));
    // Drawing through GetDC does not validate anything, so the WM_PAINT for a still comes after
    // the white fill. With no erasing asked for, it leaves the white as it is.
    InvalidateRect(h, &a, FALSE);
    dc = GetDC(h);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(h, dc);
    ProcessPendingMessages();
    EXPECT_EQ(GetWindowPixel(h, {15, 15}), RGB(255, 255, 255));

    // A child moved away uncovers its old place, which the parent erases.
    HWND c = CreateWindowEx(0, u"TestLog", u"", WS_CHILD | WS_VISIBLE, 50, 50, 20, 20, h, nullptr, nullptr, nullptr);
    ProcessPendingMessages();
    EXPECT_EQ(GetWindowPixel(h, {55, 55}), RGB(0, 0, 255));
    // The flags keep size and order, so the two zeros are ignored and only the position changes,
    // from x 50 to x 100. The point 55, 55 is then uncovered while 105, 55 lies under the child.
    SetWindowPos(c, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ProcessPendingMessages();
    EXPECT_EQ(GetWindowPixel(h, {55, 55}), RGB(255, 0, 0));
    EXPECT_EQ(GetWindowPixel(h, {105, 55}), RGB(0, 0, 255));
}

// A child reaching past its parent's client area is cut off there: the parent's scroll bar
// is drawn whole over the part of the child that lies under it.
TEST_F(UserTest, AChildShowsOnlyInsideItsParentsClientArea) {
    HWND h = Top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_CLIPCHILDREN);
    TRect client;
    GetClientRect(h, client);
    ASSERT_EQ(client.Width(), 200 - GetSystemMetrics(SM_CXVSCROLL));
    // The client area is 200 - 17 = 183 wide and the child 186, so the child would cover the first
    // three columns of the scroll bar if it were not cut off.
    HWND c = CreateWindowEx(0, u"TestLog", u"", WS_CHILD | WS_VISIBLE, 0, 0, client.Width() + 3, 40, h, nullptr,
                            nullptr, nullptr);
    ASSERT_TRUE(c);
    ProcessPendingMessages();
    cairo_surface_t* s = GetWindowSurface(h);
    ASSERT_TRUE(s);
    // Cairo may hold back drawing, so the surface has to be flushed before its bytes are read
    // directly.
    cairo_surface_flush(s);
    // Reads one pixel of the whole window's surface, scroll bar included. The stride is in bytes,
    // so the row is found on the byte pointer before the cast. Red is in bits 16 to 23 of the
    // word, and RGB puts it in the order GetSysColor uses.
    auto pixel = [&](int X, int Y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                            Y * cairo_image_surface_get_stride(s));
        const uint32_t p = row[X];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    EXPECT_EQ(pixel(client.Right - 1, 5), RGB(0, 0, 255));
    for (int x = client.Right; x < client.Right + 3; ++x)
        for (int y = 0; y < 40; ++y) ASSERT_NE(pixel(x, y), RGB(0, 0, 255)) << x << "," << y;
    // The up arrow's light left edge is there.
    EXPECT_EQ(pixel(client.Right, 5), GetSysColor(COLOR_3DLIGHT));
}

// Scrolling a window's contents moves its own visible pixels and asks only for the strip it
// uncovered and for what had a child window over its source.
TEST_F(UserTest, ScrollingMovesTheWindowsOwnPixelsAndInvalidatesTheRest) {
    HWND h = Top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND c = Child(h, 150, 60, 50, 40);
    ProcessPendingMessages();
    HDC dc = GetDC(h);
    for (int y = 0; y < 100; ++y) {
        TRect line{0, y, 200, y + 1};
        // Every row gets its own colour, so a pixel tells which row it came from: row 40 is
        // RGB(40, 215, 7).
        HBRUSH b = CreateSolidBrush(RGB(y, 255 - y, 7));
        FillRect(dc, &line, b);
        DeleteObject(b);
    }
    ReleaseDC(h, dc);
    ProcessPendingMessages();
    Painted.clear();
    TRect area{0, 0, 200, 100};
    // Everything moves up by 10, so row y takes what row y + 10 showed, and rows 90 to 99 have no
    // source.
    ScrollWindowEx(h, 0, -10, &area, &area, nullptr, nullptr, SW_INVALIDATE);
    // Row 30 shows what row 40 showed; the strip at the bottom and the rows whose source lay
    // under the child are to be painted.
    EXPECT_EQ(GetWindowPixel(h, {20, 30}), RGB(40, 215, 7));
    EXPECT_EQ(GetWindowPixel(h, {20, 0}), RGB(10, 245, 7));
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetUpdateRgn(h, rgn, FALSE), NULLREGION);
    EXPECT_TRUE(PtInRegion(rgn, 20, 95));
    // The source of row 55 is row 65, which the child covers from row 60 on at this x, so there
    // was no pixel of the parent to move. Row 40 takes from row 50, above the child, and needs no
    // paint.
    EXPECT_TRUE(PtInRegion(rgn, 160, 55));
    EXPECT_FALSE(PtInRegion(rgn, 20, 50));
    EXPECT_FALSE(PtInRegion(rgn, 160, 40));
    DeleteObject(rgn);
    ProcessPendingMessages();
    EXPECT_EQ(GetWindowPixel(h, {20, 95}), RGB(0, 0, 255));
    // The last row that could be moved: it shows the former row 99, and the paint of the strip
    // below has not touched it.
    EXPECT_EQ(GetWindowPixel(h, {20, 89}), RGB(99, 156, 7));
    DestroyWindow(c);
}

TEST_F(UserTest, SetRedrawOffHoldsPaintingUntilTurnedOn) {
    HWND h = Top(0, 0, 200, 100);
    ProcessPendingMessages();
    Painted.clear();
    SendMessage(h, WM_SETREDRAW, 0, 0);
    InvalidateRect(h, nullptr, FALSE);
    ProcessPendingMessages();
    // UpdateWindow normally paints at once, without waiting for the queue. With redraw off even
    // that must draw nothing.
    UpdateWindow(h);
    EXPECT_TRUE(Painted.empty());
    SendMessage(h, WM_SETREDRAW, 1, 0);
    ProcessPendingMessages();
    // A single paint follows, as turning redraw on leaves the window to be painted once, whatever
    // was held back.
    EXPECT_EQ(Painted.size(), 1u);
}

TEST_F(UserTest, SetWindowPosSendsChangingChangedSizeAndMove) {
    HWND h = Top(0, 0, 200, 100);
    Log.clear();
    SetWindowPos(h, nullptr, 5, 6, 210, 110, SWP_NOZORDER | SWP_NOACTIVATE);
    // WM_MOVE and WM_SIZE come out of the default handling of WM_WINDOWPOSCHANGED. A procedure
    // that kept that message to itself would get neither.
    EXPECT_EQ(Messages(h, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    Log.clear();
    // With SWP_NOMOVE and SWP_NOSIZE the four zeros are ignored, so the rectangle checked below is
    // still that of the first call: 5 + 210 = 215 and 6 + 110 = 116.
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_TRUE(Messages(h, {WM_SIZE, WM_MOVE}).empty());
    TRect r;
    GetWindowRect(h, r);
    EXPECT_EQ(r, (TRect{5, 6, 215, 116}));
}

TEST_F(UserTest, CoordinatesMapBetweenWindows) {
    HWND t = Top(100, 50, 300, 200, WS_POPUP | WS_VISIBLE | WS_BORDER);
    HWND c = Child(t, 10, 20, 50, 50, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE);
    TPoint p{0, 0};
    ClientToScreen(c, p);
    // Each step inwards adds its frame: the parent's corner, its border of 1, the child's
    // position, then the child's sunken edge of 2. That gives 113, 73.
    EXPECT_EQ(p, (TPoint{100 + 1 + 10 + 2, 50 + 1 + 20 + 2}));
    ScreenToClient(c, p);
    EXPECT_EQ(p, (TPoint{0, 0}));
    TRect cr;
    GetClientRect(c, cr);
    // The edge takes 2 pixels on each side, so 50 - 4 = 46 are left.
    EXPECT_EQ(cr, (TRect{0, 0, 46, 46}));
    EXPECT_EQ(WindowFromPoint({100 + 1 + 10 + 5, 50 + 1 + 20 + 5}), c);
    // The point is in the parent's client area but over no child, so the parent itself is the
    // answer and not null.
    EXPECT_EQ(ChildWindowFromPoint(t, {200, 150}), t);
}

// Adds a window whose vertical bar has a range too large for the 16 bits of a scroll message, and
// helpers that read the logged codes and aim at parts of the bar.
class ScrollBarTest : public UserTest {
protected:
    HWND Make() {
        HWND h = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_VSCROLL);
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = 199999;   // beyond 16 bits
        // The highest position is the one where the last page just fits: 199999 - 100 + 1 =
        // 199900.
        si.nPage = 100;
        si.nPos = 0;
        SetScrollInfo(h, SB_VERT, si, TRUE);
        ProcessPendingMessages();
        Log.clear();
        return h;
    }
    // Pairs of scroll code and position as the message carried them, so a position has lost
    // everything above its low 16 bits.
    std::vector<std::pair<WORD, WORD>> Scrolls(HWND h) {
        std::vector<std::pair<WORD, WORD>> v;
        for (auto& e : Log)
            if (e.Wnd == h && e.Msg == WM_VSCROLL) v.push_back({LOWORD(e.wParam), HIWORD(e.wParam)});
        return v;
    }
    // Turns a distance from the top of the bar into a point for the mouse. Adding 8 aims at the
    // middle of a bar 17 pixels wide.
    TPoint BarPoint(HWND h, int FromTop) {
        SCROLLBARINFO sbi;
        GetScrollBarInfo(h, OBJID_VSCROLL, sbi);
        return {sbi.rcScrollBar.Left + 8, sbi.rcScrollBar.Top + FromTop};
    }
};

TEST_F(ScrollBarTest, TheThumbCanBeAskedForAnyPositionWithoutMovingTheBar) {
    HWND h = Make();
    SetScrollPos(h, SB_VERT, 50000, FALSE);
    SCROLLBARINFO own;
    ASSERT_TRUE(GetScrollBarInfo(h, OBJID_VSCROLL, own));
    const int arrow = own.dxyLineButton, length = own.rcScrollBar.Height(), thumb = own.xyThumbBottom - own.xyThumbTop;
    // The pixels the thumb's top can travel: the bar without its two arrows and without the thumb
    // itself.
    const int span = length - 2 * arrow - thumb;
    struct Case {
        int Pos, Top;
    } cases[] = {
        {0, arrow}, {199900, arrow + span}, {-50, arrow}, {900000, arrow + span},
        {50000, own.xyThumbTop},
        // Rounded to the nearest pixel.
        {99950, arrow + (span * 99950 + 199900 / 2) / 199900},
    };
    for (const Case& c : cases) {
        SCROLLBARINFO at;
        ASSERT_TRUE(GetScrollBarInfoAt(h, OBJID_VSCROLL, c.Pos, at));
        EXPECT_EQ(at.xyThumbTop, c.Top) << c.Pos;
        EXPECT_EQ(at.xyThumbBottom - at.xyThumbTop, thumb) << c.Pos;
        EXPECT_EQ(at.rcScrollBar, own.rcScrollBar);
    }
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 50000) << "the bar keeps its position";
    SCROLLBARINFO none;
    EXPECT_FALSE(GetScrollBarInfoAt(h, OBJID_CLIENT, 0, none));
}

TEST_F(ScrollBarTest, RangeShowsAndHidesTheBarWithTheClientArea) {
    HWND h = Make();
    TRect c;
    GetClientRect(h, c);
    EXPECT_EQ(c.Width(), 200 - 17);
    Log.clear();
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    // A range from 0 to 0 leaves nothing to scroll, so the bar goes away. The client area grows by
    // its 17 pixels, which the window learns from one WM_SIZE.
    si.nMax = 0;
    si.nPage = 0;
    SetScrollInfo(h, SB_VERT, si, TRUE);
    GetClientRect(h, c);
    EXPECT_EQ(c.Width(), 200);
    EXPECT_FALSE(GetWindowLongPtr(h, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(Messages(h, {WM_SIZE}).size(), 1u);
    si.nMax = 10;
    si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(h, SB_VERT, si, TRUE);
    EXPECT_TRUE(GetWindowLongPtr(h, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ScrollBarTest, PositionIsClampedToRangeLessPage) {
    HWND h = Make();
    // The return value is the position before the call, which is 0 here, and not the one that was
    // set after clamping.
    EXPECT_EQ(SetScrollPos(h, SB_VERT, 500000, TRUE), 0);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 199999 - 99);
    SetScrollPos(h, SB_VERT, -5, TRUE);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
}

// A position change that leaves the thumb on the same pixels draws nothing again; one that
// moves it draws the frame once.
TEST_F(ScrollBarTest, TheBarIsDrawnAgainOnlyWhenItLooksDifferent) {
    HWND h = Make();
    ProcessPendingMessages();
    Log.clear();
    // One step out of 199900, on a bar of at most 200 pixels, is far less than a pixel, so the
    // thumb stays where it was.
    SetScrollPos(h, SB_VERT, 1, TRUE);
    ProcessPendingMessages();
    EXPECT_TRUE(Messages(h, {WM_NCPAINT}).empty());
    SetScrollPos(h, SB_VERT, 100000, TRUE);
    ProcessPendingMessages();
    EXPECT_EQ(Messages(h, {WM_NCPAINT}).size(), 1u);
    Log.clear();
    EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH);
    ProcessPendingMessages();
    EXPECT_EQ(Messages(h, {WM_NCPAINT}).size(), 1u);
}

TEST_F(ScrollBarTest, ClicksOnEachPartSendTheirCodes) {
    HWND h = Make();
    SCROLLBARINFO sbi;
    GetScrollBarInfo(h, OBJID_VSCROLL, sbi);
    int len = sbi.rcScrollBar.Height();
    struct TCase { int At; WORD Code; };
    // With the position at 0 the thumb sits at the top, so the middle of the bar is below it and
    // pages down. SB_LINEDOWN - 1 is SB_LINEUP.
    std::vector<TCase> cases{{5, SB_LINEDOWN - 1}, {len - 5, SB_LINEDOWN}, {len / 2, SB_PAGEDOWN}};
    for (auto& c : cases) {
        Log.clear();
        TPoint p = BarPoint(h, c.At);
        InputMouseButton(imbLeft, true, p);
        InputMouseButton(imbLeft, false, p);
        ProcessPendingMessages();
        auto s = Scrolls(h);
        // One message for the press and SB_ENDSCROLL for the release. LogProc sets no position in
        // answer, so the thumb is still at the top for the next case.
        ASSERT_EQ(s.size(), 2u) << c.At;
        EXPECT_EQ(s[0].first, c.Code);
        EXPECT_EQ(s[1].first, SB_ENDSCROLL);
    }
    SetScrollPos(h, SB_VERT, 100000, TRUE);
    Log.clear();
    // With the position at half the range the thumb is near the middle, so a point just past the
    // up arrow now pages up.
    TPoint p = BarPoint(h, 20);   // above the thumb now
    InputMouseButton(imbLeft, true, p);
    InputMouseButton(imbLeft, false, p);
    ProcessPendingMessages();
    ASSERT_FALSE(Scrolls(h).empty());
    EXPECT_EQ(Scrolls(h)[0].first, SB_PAGEUP);
}

TEST_F(ScrollBarTest, HeldArrowRepeatsOnTheTimer) {
    HWND h = Make();
    TPoint p = BarPoint(h, 5);
    InputMouseButton(imbLeft, true, p);
    ProcessPendingMessages();
    EXPECT_EQ(Scrolls(h).size(), 1u);
    AdvanceClock(400);
    ProcessPendingMessages();
    AdvanceClock(50);
    ProcessPendingMessages();
    // One step at the press, one after the longer first wait of 400 ms, and one after a further 50
    // ms.
    EXPECT_EQ(Scrolls(h).size(), 3u);
    InputMouseButton(imbLeft, false, p);
    ProcessPendingMessages();
    EXPECT_EQ(Scrolls(h).back().first, SB_ENDSCROLL);
    // The bar holds the capture while the button is down, so it must be given back on release, or
    // the window would go on taking all mouse input.
    EXPECT_EQ(GetCapture(), nullptr);
}

LRESULT TrackReaderProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
std::vector<int> TrackSeen;
LRESULT TrackReaderProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg == WM_VSCROLL && (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION)) {
        SCROLLINFO si;
        // The message has room for 16 bits only, so the full position is asked for here, while the
        // drag message is being handled.
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(Wnd, SB_VERT, si);
        TrackSeen.push_back(si.nTrackPos);
    }
    // Passed on to LogProc, so Scrolls finds these messages as in the other tests.
    return LogProc(Wnd, Msg, wParam, lParam);
}

TEST_F(ScrollBarTest, ThumbDragReportsThe32BitTrackPosition) {
    HWND h = Make();
    SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TrackReaderProc));
    TrackSeen.clear();
    SCROLLBARINFO sbi;
    GetScrollBarInfo(h, OBJID_VSCROLL, sbi);
    TPoint grab = BarPoint(h, (sbi.xyThumbTop + sbi.xyThumbBottom) / 2);
    InputMouseButton(imbLeft, true, grab);
    // The thumb is held by its middle, so this point would push its lower half past the end of the
    // track. It is stopped there, which gives the highest position.
    InputMouseMove({grab.X, sbi.rcScrollBar.Bottom - 17 - 1});   // to the end
    InputMouseButton(imbLeft, false, {grab.X, sbi.rcScrollBar.Bottom - 17 - 1});
    ProcessPendingMessages();
    auto s = Scrolls(h);
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s[s.size() - 3].first, SB_THUMBTRACK);
    EXPECT_EQ(s[s.size() - 2].first, SB_THUMBPOSITION);
    EXPECT_EQ(s.back().first, SB_ENDSCROLL);
    ASSERT_FALSE(TrackSeen.empty());
    EXPECT_EQ(TrackSeen.back(), 199999 - 99);
    // The position 199900 less three times 65536 is 3292, which is all that the message can carry.
    EXPECT_EQ(s[s.size() - 2].second, static_cast<WORD>((199999 - 99) & 0xFFFF));
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);   // the program sets the position itself
}

TEST(Clipboard, UnicodeAndAnsiTextAreMadeFromEachOther) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));   // one opener at a time
    EmptyClipboard();
    WideString text = W("宋体 abc");
    // The size is in bytes and includes the terminator, two bytes per unit. The clipboard owns the
    // block once it is set, so the test does not free it.
    SetClipboardData(CF_UNICODETEXT, GlobalAllocCopy(text.c_str(), (text.size() + 1) * 2));
    // No CF_TEXT was put in. It is made from the Unicode text on request, with two bytes for each
    // Chinese character in GBK.
    HANDLE a = GetClipboardData(CF_TEXT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(a)))), "\xCB\xCE\xCC\xE5 abc");
    GlobalUnlock(static_cast<HGLOBAL>(a));
    std::vector<UINT> formats;
    // Enumeration starts from 0 and also ends with 0. The format that was set comes first and the
    // one made from it follows.
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
    EXPECT_EQ(formats, (std::vector<UINT>{CF_UNICODETEXT, CF_TEXT}));
    UINT mine = RegisterClipboardFormat(u"RyxGridFormat");
    EXPECT_GE(mine, 0xC000u);
    SetClipboardData(mine, GlobalAllocCopy("cells", 5));
    EXPECT_TRUE(IsClipboardFormatAvailable(mine));
    EXPECT_EQ(GetClipboardFormatName(mine), u"RyxGridFormat");
    CloseClipboard();
    // The data stays after closing, and asking whether a format is there does not need the
    // clipboard open.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // ANSI text in, Unicode out; a block without its terminator stops at its end.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Eight bytes with no terminator: two Chinese characters of two bytes each and four letters,
    // so six characters are expected.
    SetClipboardData(CF_TEXT, GlobalAllocCopy("\xD6\xD0\xCE\xC4xyzw", 8));
    HANDLE u = GetClipboardData(CF_UNICODETEXT);
    auto* p = static_cast<const char16_t*>(GlobalLock(static_cast<HGLOBAL>(u)));
    EXPECT_EQ(std::u16string(p), W("中文xyzw"));
    GlobalUnlock(static_cast<HGLOBAL>(u));
    EXPECT_EQ(SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(0x1234)), nullptr);   // not a block
    EmptyClipboard();
    CloseClipboard();
}

TEST(GlobalMemory, StaleHandlesAreRefused) {
    HGLOBAL h = GlobalAlloc(GHND, 5);
    // The block may be larger than asked for, so only the lower bound is checked.
    EXPECT_GE(GlobalSize(h), 5u);
    // GlobalFree returns null on success. After it the old handle is refused with null or 0 and
    // does not reach freed memory.
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    // The 1 is widened first, as shifting a 32-bit int by 40 is undefined. A request for a
    // terabyte is turned down with null.
    EXPECT_EQ(GlobalAlloc(0, size_t(1) << 40), nullptr);
}

TEST(MessageBoxResponder, AnswersFromTheQueueAndRecords) {
    auto& r = MessageBoxResponder();
    // The responder is shared by the whole process, so its queue and record are emptied both
    // before and after the test.
    r.Clear();
    // One answer is queued for three boxes. The first takes it, and the others return their
    // default button: the second one, No, because of MB_DEFBUTTON2, and then OK.
    r.Queue(IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, u"删除?", u"提示", MB_OKCANCEL | MB_ICONINFORMATION), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, u"ok", u"c", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox(nullptr, u"ok", u"c", MB_OK), IDOK);
    ASSERT_EQ(r.Shown().size(), 3u);
    EXPECT_EQ(r.Shown()[0].Text, u"删除?");
    EXPECT_EQ(r.Shown()[0].Caption, u"提示");
    EXPECT_EQ(r.Shown()[0].Flags, MB_OKCANCEL | MB_ICONINFORMATION);
    r.Clear();
}

}  // namespace
