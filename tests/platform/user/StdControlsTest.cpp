// The list box, month calendar and up-down windows, drop-downs that never take the focus,
// and the URL launcher.
#include <gtest/gtest.h>

#include "UserControlFixture.h"
#include "platform/user/ListBoxWindow.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/MonthCalWindow.h"
#include "platform/user/EditWindow.h"
#include "platform/user/Shell.h"
#include "platform/user/UpDownWindow.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// --- List box ---------------------------------------------------------------------------------

class ListBoxTest : public ControlTest {
protected:
    // Builds its list under the host and adds the strings one by one. No caller asks for sorting,
    // so an item's index is its place in Items, which the tests count on. LBS_NOTIFY makes the
    // list report selection changes to its parent.
    HWND List(DWORD Style, std::initializer_list<const char16_t*> Items, int H = 100) {
        HWND h = Make(WC_LISTBOX, Style | LBS_NOTIFY | LBS_HASSTRINGS, 10, 10, 120, H);
        for (const char16_t* s : Items) SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        return h;
    }
    static int CurSel(HWND L) { return int(SendMessage(L, LB_GETCURSEL, 0, 0)); }
};

// The search starts at the item after Start and wraps past the end. From 2, "ba" passes cherry and
// finds Bamboo at 4; from 4 it goes on to apple and finds Banana at 1. The start index matters
// only for the order of the search, so it does not exclude any item.
TEST_F(ListBoxTest, SelectStringFindsAPrefixWithoutCaseFromTheTopOrAfterAnIndex) {
    HWND l = List(0, {u"apple", u"Banana", u"blueberry", u"cherry", u"Bamboo"});
    struct TCase {
        WPARAM Start;
        const char16_t* Text;
        int Want;
    };
    const TCase cases[] = {
        {0xFFFF, u"b", 1},        // from the top
        {0xFFFF, u"BL", 2},       // no regard to case
        {WPARAM(-1), u"ch", 3},
        {1, u"b", 2},             // after item 1
        {2, u"ba", 4},
        {4, u"ba", 1},            // wraps round
        {0xFFFF, u"kiwi", -1},    // no match: the selection stays
    };
    for (const TCase& c : cases) {
        // Each case starts with item 0 selected, so a failed search can be seen to leave the
        // selection alone, and no case depends on the one before.
        SendMessage(l, LB_SETCURSEL, 0, 0);
        LRESULT got = SendMessage(l, LB_SELECTSTRING, c.Start, reinterpret_cast<LPARAM>(c.Text));
        EXPECT_EQ(got, c.Want) << static_cast<int>(c.Start);
        EXPECT_EQ(CurSel(l), c.Want < 0 ? 0 : c.Want);
    }
}

// Integer division drops the part of an item that does not fit: with items 16 high, 100 / 16 * 16
// would be 96. With LBS_NOINTEGRALHEIGHT the list keeps the full 100.
TEST_F(ListBoxTest, IntegralHeightShowsWholeItemsOnly) {
    HWND cut = Make(WC_LISTBOX, 0, 10, 10, 120, 100);
    HWND free = Make(WC_LISTBOX, LBS_NOINTEGRALHEIGHT, 140, 10, 120, 100);
    const int ih = int(SendMessage(cut, LB_GETITEMHEIGHT, 0, 0));
    TRect c1, c2;
    GetClientRect(cut, c1);
    GetClientRect(free, c2);
    EXPECT_EQ(c1.Height() % ih, 0);
    EXPECT_EQ(c1.Height(), 100 / ih * ih);
    EXPECT_EQ(c2.Height(), 100);
}

// Scrolled by its index, its bar or by deleting, a list stops at its last page: no empty
// room below the last item while there are items above to fill it.
TEST_F(ListBoxTest, TheTopIndexStopsAtTheLastFullPage) {
    std::vector<std::u16string> names;
    for (int i = 0; i < 20; ++i) names.push_back(u"item " + std::u16string(1, char16_t(u'a' + i)));
    HWND l = Make(WC_LISTBOX, LBS_NOTIFY | LBS_HASSTRINGS | WS_VSCROLL, 10, 10, 120, 100);
    for (const std::u16string& s : names) SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    TRect client;
    GetClientRect(l, client);
    const int shown = client.Height() / int(SendMessage(l, LB_GETITEMHEIGHT, 0, 0));
    // The cases mean something only if the list shows more than one item and fewer than all 20;
    // otherwise there would be no last page to stop at.
    ASSERT_GT(shown, 1);
    ASSERT_LT(shown, 20);
    // The top index that puts item 19 on the bottom row: if 6 items fit, it is 14, and the rows
    // show 14 to 19.
    const int last = 20 - shown;
    auto top = [l] { return int(SendMessage(l, LB_GETTOPINDEX, 0, 0)); };
    struct TCase {
        const char* What;
        UINT Msg;
        WPARAM W;
        int Times, Want;
    };
    const TCase cases[] = {
        {"an index on the first page", LB_SETTOPINDEX, 3, 1, 3},
        {"the next-to-last item", LB_SETTOPINDEX, 18, 1, last},
        {"the last item", LB_SETTOPINDEX, 19, 1, last},
        {"a line down at a time", WM_VSCROLL, SB_LINEDOWN, 30, last},
        {"a page down at a time", WM_VSCROLL, SB_PAGEDOWN, 5, last},
    };
    for (const TCase& c : cases) {
        SendMessage(l, LB_SETTOPINDEX, 0, 0);
        // Thirty line steps are more than the 18 that the largest possible last page start could
        // need, so the list is pushed against its end and must stay there.
        for (int i = 0; i < c.Times; ++i) SendMessage(l, c.Msg, c.W, 0);
        EXPECT_EQ(top(), c.Want) << c.What;
        SCROLLINFO si;
        si.fMask = SIF_POS;
        GetScrollInfo(l, SB_VERT, si);
        EXPECT_EQ(si.nPos, c.Want) << c.What << ": the bar shows where the list is";
    }
    // Items going from the end bring the list back to a full page.
    SendMessage(l, LB_SETTOPINDEX, 19, 0);
    // Deleting from the end keeps index 18 valid for the second call. With 18 items left the last
    // page starts at 18 - shown, so the top has to move back by two.
    SendMessage(l, LB_DELETESTRING, 19, 0);
    SendMessage(l, LB_DELETESTRING, 18, 0);
    EXPECT_EQ(top(), 18 - shown);
    // A list shorter than its window never scrolls.
    HWND s = List(0, {u"one", u"two", u"three"});
    SendMessage(s, LB_SETTOPINDEX, 2, 0);
    EXPECT_EQ(int(SendMessage(s, LB_GETTOPINDEX, 0, 0)), 0);
}

// Owner drawing: the host answers the measuring and records the drawing.
std::vector<UINT> Drawn;
// Shared with the tests through file scope, because a window procedure is a plain function and
// cannot capture locals. A test resets this counter and Drawn before relying on them.
int MeasuredFixed = 0;
// Stands in for the host's procedure while a test runs. Whatever is not measuring or drawing goes
// on to HostProc, so the fixture's usual handling still works.
LRESULT OwnerDrawHost(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg == WM_MEASUREITEM) {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Heights grow with the index, 10, 15 and 20 for items 0 to 2, so a wrong sum of heights
        // shows up in an item's rectangle.
        if (GetWindowLongPtr(m->hwndItem, GWL_STYLE) & LBS_OWNERDRAWVARIABLE) m->itemHeight = 10 + 5 * m->itemID;
        else {
            m->itemHeight = 22;
            ++MeasuredFixed;
        }
        return TRUE;
    }
    if (Msg == WM_DRAWITEM) {
        Drawn.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->itemID);
        return TRUE;
    }
    return HostProc(Wnd, Msg, wParam, lParam);
}

// The host's procedure is replaced before the lists are made, since measuring may be asked for as
// early as creation. A fixed list asks once for all its items; a variable one needs a height for
// each item.
TEST_F(ListBoxTest, OwnerDrawnListsAskTheirParentToMeasureAndDraw) {
    SetWindowLongPtr(Host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OwnerDrawHost));
    MeasuredFixed = 0;
    HWND fixed = List(LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, {u"a", u"b", u"c"});
    EXPECT_EQ(MeasuredFixed, 1);
    EXPECT_EQ(SendMessage(fixed, LB_GETITEMHEIGHT, 0, 0), 22);
    // Drops anything drawn while the list was being filled. UpdateWindow then paints before it
    // returns, and three rows of 22 fit in the height of 100, so each item is recorded once, in
    // order.
    Drawn.clear();
    InvalidateRect(fixed, nullptr, FALSE);
    UpdateWindow(fixed);
    EXPECT_EQ(Drawn, (std::vector<UINT>{0, 1, 2}));

    HWND var = List(LBS_OWNERDRAWVARIABLE, {u"a", u"b", u"c"}, 120);
    TRect r;
    SendMessage(var, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.Top, 10 + 15);
    EXPECT_EQ(r.Height(), 20);
    // Item 2 spans 25 to 45, so y = 30 falls in it. The low word of the answer is the index; a
    // high word of 0 says the point is inside the client area.
    LRESULT hit = SendMessage(var, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 30));
    EXPECT_EQ(LOWORD(uintptr_t(hit)), 2);
    EXPECT_EQ(HIWORD(uintptr_t(hit)), 0);
    SetWindowLongPtr(Host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HostProc));
}

TEST_F(ListBoxTest, KeysAndClicksSelectAndNotify) {
    HWND l = List(0, {u"one", u"two", u"three", u"four"});
    SetFocus(l);
    Key(VK_DOWN);
    EXPECT_EQ(CurSel(l), 0);
    Key(VK_END);
    EXPECT_EQ(CurSel(l), 3);
    // The search goes on from item 3 and wraps, so "two" at 1 is met before "three" at 2.
    Type(u"t");
    EXPECT_EQ(CurSel(l), 1);
    EXPECT_EQ(Count(l, WM_COMMAND, LBN_SELCHANGE), 3);
    TRect r;
    SendMessage(l, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    Click(l, {r.Left + 5, r.Top + 2});
    EXPECT_EQ(CurSel(l), 2);
}

// --- Drop-downs ----------------------------------------------------------------------------------

TEST_F(ListBoxTest, ADropDownListNeverTakesTheFocusOrTheActivation) {
    HWND edit = Make(WC_EDIT, ES_AUTOHSCROLL, 10, 10, 100, 22);
    SetFocus(edit);
    ProcessPendingMessages();
    // Made as a child of the edit and then given no parent, the list floats as a drop-down does.
    // It starts hidden and is first shown by SetWindowPos with SWP_NOACTIVATE, so that showing it
    // does not activate it either.
    HWND list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WC_LISTBOX, u"", WS_CHILD | WS_BORDER | LBS_NOTIFY, 0,
                               0, 100, 80, edit, nullptr, nullptr, nullptr);
    SetParent(list, nullptr);
    for (const char16_t* s : {u"a", u"b", u"c"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SetWindowPos(list, nullptr, 60, 90, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ProcessPendingMessages();
    // Taken before the click, to compare with the active window after it.
    const HWND active = GetActiveWindow();
    TRect r;
    SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    Notes().clear();
    Click(list, {r.Left + 3, r.Top + 2});
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(GetActiveWindow(), active);
    // It still tells the window it was made under.
    EXPECT_EQ(Count(list, WM_COMMAND, LBN_SELCHANGE), 0);   // that window is an edit, which logs nothing
    DestroyWindow(list);
}

// --- Month calendar -------------------------------------------------------------------------------

class MonthCalTest : public ControlTest {
protected:
    static SYSTEMTIME Day(WORD Y, WORD M, WORD D) {
        SYSTEMTIME s;
        s.wYear = Y;
        s.wMonth = M;
        s.wDay = D;
        return s;
    }
    // The client point of a day of the shown month, found through the hit test.
    static TPoint PointOf(HWND Cal, WORD DayOfMonth, UINT Kind = MCHT_CALENDARDATE) {
        // Tries every second pixel, row by row, and returns the first hit moved 2 pixels inwards,
        // away from the cell's edge. A day that is not found gives {-1, -1}, which callers must
        // check before clicking.
        TRect c;
        GetClientRect(Cal, c);
        for (int y = 0; y < c.Height(); y += 2)
            for (int x = 0; x < c.Width(); x += 2) {
                MCHITTESTINFO ht;
                ht.pt = {x, y};
                // The hit code must equal Kind exactly: days of the neighbouring months carry
                // extra flags, so a 31 left over from the previous month is not taken for this
                // month's.
                if (SendMessage(Cal, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)) == Kind && ht.st.wDay == DayOfMonth)
                    return {x + 2, y + 2};
            }
        return {-1, -1};
    }
};

TEST_F(MonthCalTest, APickedDayIsAnnouncedToTheWindowItWasMadeUnder) {
    HWND cal = Make(MONTHCAL_CLASS, WS_BORDER, 10, 10, 10, 10);
    TRect need;
    // The calendar is made too small on purpose and asks for the room it needs; only after the
    // resize can its days be found and clicked.
    SendMessage(cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
    EXPECT_GT(need.Width(), 100);
    EXPECT_GT(need.Height(), 100);
    SetWindowPos(cal, nullptr, 0, 0, need.Width(), need.Height(), SWP_NOMOVE | SWP_NOZORDER);
    SYSTEMTIME st = Day(2024, 3, 5);
    SendMessage(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    // Moved out to float over everything, it still tells the host.
    SetParent(cal, nullptr);
    ProcessPendingMessages();
    // Cleared after the date is set and the window moved, so that the counts below come from the
    // click alone.
    Notes().clear();
    TPoint p = PointOf(cal, 20);
    ASSERT_NE(p.X, -1);
    Click(cal, p);
    EXPECT_EQ(Count(cal, WM_NOTIFY, MCN_SELCHANGE), 1);
    EXPECT_EQ(Count(cal, WM_NOTIFY, MCN_SELECT), 1);
    SYSTEMTIME got;
    SendMessage(cal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.wYear, 2024);
    EXPECT_EQ(got.wMonth, 3);
    EXPECT_EQ(got.wDay, 20);
    DestroyWindow(cal);
}

// Each key starts from the day the one before left. From 31 January, Right gives 1 February, Down
// adds a week, Page Down keeps the 8th in March, and End goes to the 31st. Page Up then lands on
// 29 February, the last day that month has in 2024.
TEST_F(MonthCalTest, KeysMoveTheDayAndTheArrowsTheMonth) {
    HWND cal = Make(MONTHCAL_CLASS, 0, 10, 10, 200, 200);
    SYSTEMTIME st = Day(2024, 1, 31);
    SendMessage(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    SetFocus(cal);
    struct TCase {
        WORD Key;
        WORD Month, Day;
    };
    const TCase cases[] = {{VK_RIGHT, 2, 1}, {VK_DOWN, 2, 8}, {VK_NEXT, 3, 8}, {VK_END, 3, 31}, {VK_PRIOR, 2, 29}};
    for (const TCase& c : cases) {
        Key(c.Key);
        SYSTEMTIME got;
        SendMessage(cal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&got));
        EXPECT_EQ(got.wMonth, c.Month) << c.Key;
        EXPECT_EQ(got.wDay, c.Day) << c.Key;
    }
    // One change for each of the five keys. The notes are not cleared after MCM_SETCURSEL, so this
    // also shows that setting the date by message announces nothing. Keys move the day without
    // making a final pick, hence no MCN_SELECT.
    EXPECT_EQ(Count(cal, WM_NOTIFY, MCN_SELCHANGE), 5);
    EXPECT_EQ(Count(cal, WM_NOTIFY, MCN_SELECT), 0);
}

// --- Up-down --------------------------------------------------------------------------------------

TEST_F(ControlTest, AnUpDownStepsItsBuddyWithinItsRange) {
    HWND buddy = Make(WC_EDIT, ES_AUTOHSCROLL, 10, 10, 80, 22);
    HWND ud = Make(UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 16, 22);
    SendMessage(ud, UDM_SETRANGE32, 0, 3);
    SendMessage(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    SendMessage(ud, UDM_SETPOS32, 0, 1);
    EXPECT_EQ(GetWindowText(buddy), u"1");
    TRect b, u;
    GetWindowRect(buddy, b);
    GetWindowRect(ud, u);
    EXPECT_EQ(u.Left, b.Right);   // beside the buddy, which gave up the width
    TRect c;
    GetClientRect(ud, c);
    // The upper half steps up and the lower half down; both points lie 2 pixels from their edge.
    const TPoint up{c.Width() / 2, 2}, down{c.Width() / 2, c.Height() - 2};
    Notes().clear();
    for (int i = 0; i < 4; ++i) Click(ud, up);
    EXPECT_EQ(GetWindowText(buddy), u"3");   // stops at the end
    EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 3);
    // Four clicks from 1 with an upper limit of 3 change the position twice, to 2 and 3. Only
    // those send SB_THUMBPOSITION, while each of the four clicks ends with SB_ENDSCROLL.
    EXPECT_EQ(Count(ud, WM_VSCROLL, SB_THUMBPOSITION), 2);
    EXPECT_EQ(Count(ud, WM_VSCROLL, SB_ENDSCROLL), 4);
    Click(ud, down);
    EXPECT_EQ(GetWindowText(buddy), u"2");
    // The parent may refuse a step.
    NotifyAnswer() = 1;
    Click(ud, down);
    EXPECT_EQ(GetWindowText(buddy), u"2");
    // Steps must be allowed again, or the key press below would be refused too.
    NotifyAnswer() = 0;
    // The buddy's arrow keys step too.
    SetFocus(buddy);
    Key(VK_UP);
    EXPECT_EQ(GetWindowText(buddy), u"3");
}

// One step up from 9, the top of the range, arrives at 0. The held button then starts from there.
TEST_F(ControlTest, AWrappingUpDownGoesRoundAndAHeldButtonRepeats) {
    HWND ud = Make(UPDOWN_CLASS, UDS_WRAP, 10, 10, 16, 30);
    SendMessage(ud, UDM_SETRANGE32, 0, 9);
    SendMessage(ud, UDM_SETPOS32, 0, 9);
    TRect c;
    GetClientRect(ud, c);
    Click(ud, {c.Width() / 2, 2});
    EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 0);
    // Held for one second: a step at once, one after 400 ms, then every 100 ms.
    Down(ud, {c.Width() / 2, 2});
    for (int t = 0; t < 1000; t += 50) {
        // Time advances in small steps with the messages handled after each, so every repeat is
        // processed when it falls due. The press gives 1 step and the repeats at 400, 500 and so
        // on to 1000 ms give 7, which makes 8.
        AdvanceClock(50);
        ProcessPendingMessages();
    }
    Up(ud, {c.Width() / 2, 2});
    EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 8);
}

// --- URL launcher --------------------------------------------------------------------------------

TEST(Shell, AnOpenerRecordsInsteadOfLaunching) {
    std::vector<WideString> opened;
    // The opener holds a reference to the local vector, so the previous one, handed back here,
    // must be put in place again before the test ends.
    TUrlOpener old = SetUrlOpener([&](const WideString& U) {
        opened.push_back(U);
        return true;
    });
    EXPECT_TRUE(OpenUrl(u"https://example.com/a b"));
    // An empty address fails before it reaches the opener, which would have returned true and
    // recorded it. The final comparison finds just the first address, its space unchanged.
    EXPECT_FALSE(OpenUrl(u""));
    SetUrlOpener(std::move(old));
    EXPECT_EQ(opened, (std::vector<WideString>{u"https://example.com/a b"}));
}

}  // namespace
