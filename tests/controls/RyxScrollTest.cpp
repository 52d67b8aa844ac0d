// Skinned scroll bars: attaching and detaching a window, the diverted routines that keep the
// panels in step, the bar's geometry and hit order, the tiles each part is painted with, and
// the loops that run while an arrow, a page area or the thumb is held.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "../grid/GridFixture.h"
#include "controls/RyxScroll.h"
#include "grid/InplaceEditorList.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/RtlMath.h"
#include "platform/user/Clock.h"
#include "platform/user/ComboBoxWindow.h"
#include "platform/user/EntryPoints.h"
#include "platform/user/ListBoxWindow.h"
#include "platform/user/Paint.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/SysColors.h"
#include "platform/user/User.h"
#include "platform/user/WindowStyles.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ModuleBitmaps.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;

namespace {

// Attaches TWScroll to real windows, drives them with simulated mouse input on a manual clock, and
// checks the messages sent, the place of the panels and their pixels. SkinTestProc plays the
// scrolled window: it notes scroll messages, applies SB_THUMBPOSITION alone and then calls
// OnScroll, through which a test can act from inside a running loop. Strips from FlatStrip give
// the tiles flat colours, so one pixel tells which tile was drawn. The notes and hooks are globals
// shared with the window procedure, and TearDown clears them after the skin has let go of its
// windows.
struct TScrollNote {
    UINT Msg;
    int Code;
    // Taken from the message's high word, so it holds 16 bits; a larger position comes whole
    // through Tracked.
    int Pos;
    int Tracked;   // what GetScrollInfo(SIF_TRACKPOS) answered while the message was handled
    // On the manual clock, so the pauses between repeats can be compared exactly.
    uint64_t Time;
};

std::vector<TScrollNote> Notes;
// Called after the note is stored, so Notes already counts the message it is given.
std::function<void(const TScrollNote&)> OnScroll;
std::function<void(HWND)> OnMoved;   // runs while a window handles its own move
int SnapTo = 0;   // a window that only stops at multiples of it, as a grid stops at rows

LRESULT SkinTestProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg == WM_VSCROLL || Msg == WM_HSCROLL) {
        const int bar = Msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
        SCROLLINFO si;
        // Asking for the track position inside the handler goes through the diverted getter, as a
        // real window's code would.
        si.fMask = SIF_POS | SIF_TRACKPOS;
        GetScrollInfo(Wnd, bar, si);
        const TScrollNote n{Msg, LOWORD(wParam), HIWORD(wParam), si.nTrackPos, ClockMs()};
        Notes.push_back(n);
        // Tracking messages leave the bar alone; the drop alone moves it. With SnapTo 50, a drop
        // at 36 gives 36 / 50 * 50 = 0 and one at 54 gives 50.
        if (n.Code == SB_THUMBPOSITION) SetScrollPos(Wnd, bar, SnapTo ? n.Pos / SnapTo * SnapTo : n.Pos, TRUE);
        if (OnScroll) OnScroll(n);
        return 0;
    }
    if (Msg == WM_WINDOWPOSCHANGED && OnMoved) {
        // Taken out and cleared before it runs: the hook moves windows of this same class, and
        // their messages would otherwise call it again without end.
        const auto moved = std::move(OnMoved);
        OnMoved = nullptr;
        moved(Wnd);
    }
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

// Halves are rounded down, so for a part with some size the point is inside it.
TPoint Centre(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
TPoint Moved(TPoint P, int Dx, int Dy) { return TPoint{P.X + Dx, P.Y + Dy}; }
// A point of a bar's rectangle on its panel.
TPoint OnPanel(TPoint P, const TRect& Bar) { return Moved(P, -Bar.Left, -Bar.Top); }

// A strip whose tiles are flat colours, the vertical thumbs shaded row by row so that caps,
// slice and grip can be told apart.
COLORREF TileColour(int Tile, int Side) { return RGB(Tile * 10 + 5, Side == 16 ? 50 : 150, 60); }
// Red drops by 10 a row, from 200 in row 0 to 30 in row 17, so a pixel tells which row of the tile
// it was copied from.
COLORREF ThumbRow(int Tile, int Row) { return RGB(200 - Row * 10, Tile * 10 + 5, 90); }
bool IsVThumb(int Tile) { return Tile == 9 || Tile == 17 || Tile == 23; }

// Builds 24 square tiles side by side, so a side of 18 gives 432 by 18 pixels. It fills row by row
// because the vertical thumbs change colour with the row. For the other tiles the green part tells
// the strips apart: 50 for side 16, 150 for side 18.
std::unique_ptr<TBitmap> FlatStrip(int Side) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(24 * Side, Side);
    TCanvas* c = b->GetCanvas();
    for (int t = 0; t < 24; ++t)
        for (int row = 0; row < Side; ++row) {
            c->GetBrush()->SetColor(TColor(IsVThumb(t) ? ThumbRow(t, row) : TileColour(t, Side)));
            c->FillRect(TRect{t * Side, row, t * Side + Side, row + 1});
        }
    return b;
}

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = [] {
            WNDCLASS wc;
            wc.lpfnWndProc = SkinTestProc;
            wc.lpszClassName = u"SkinTestWindow";
            // A system colour index plus one is the window system's way of naming a colour as a
            // class background.
            wc.hbrBackground = COLOR_WINDOW + 1;
            return RegisterClass(wc) != 0;
        }();
        ASSERT_TRUE(registered);
        SetManualClock(true);
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 420, 320);
        Form->Show();
        Wnd = MakeWindow(WS_EX_CLIENTEDGE, WS_VSCROLL | WS_HSCROLL, 200, 150);
        // No owner: the fixture deletes the skin, and a test may do so earlier if it then sets the
        // pointer to null.
        Skin = new TWScroll(nullptr);
        headless::Pump();
    }
    void TearDown() override {
        // Goes first, while its windows still exist, so that it can give them back their
        // procedure.
        delete Skin;
        // Asked first, so that a window that is already gone is not destroyed a second time.
        if (IsWindow(Wnd)) DestroyWindow(Wnd);
        delete Form;
        headless::Pump();
        SetManualClock(false);
        Notes.clear();
        OnScroll = nullptr;
        OnMoved = nullptr;
        SnapTo = 0;
    }
    HWND MakeWindow(DWORD ExStyle, DWORD Bars, int Width, int Height) {
        HWND w = CreateWindowEx(ExStyle, u"SkinTestWindow", u"", WS_CHILD | WS_VISIBLE | Bars, 10, 10, Width, Height,
                                Form->GetHandle(), nullptr, nullptr, nullptr);
        // A bar shows itself once its range lets it scroll: only the bars asked for get one.
        if (Bars & WS_VSCROLL) SetRange(w, SB_VERT, 0, 99, 10);
        if (Bars & WS_HSCROLL) SetRange(w, SB_HORZ, 0, 199, 50);
        return w;
    }
    // Also puts the position back to Min. The last position is Max - Page + 1, so 0 to 99 with a
    // page of 10 ends at 90, and 0 to 199 with a page of 50 at 150.
    static void SetRange(HWND W, int Bar, int Min, int Max, UINT Page) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = Min;
        si.nMax = Max;
        si.nPage = Page;
        si.nPos = Min;
        SetScrollInfo(W, Bar, si, TRUE);
    }
    // Points count from the window's outer corner, not from its client area, because the bars lie
    // outside the client area.
    TPoint Screen(TPoint WindowPoint) const { return headless::WindowToScreenPoint(Wnd, WindowPoint); }
    void Press(TPoint P) { headless::MouseButtonScreen(Screen(P), imbLeft, true); }
    void Release(TPoint P) { headless::MouseButtonScreen(Screen(P), imbLeft, false); }
    // Both events are queued before the pump, so the loop that the press starts finds the release
    // already waiting.
    void Click(TPoint P) {
        Press(P);
        Release(P);
        headless::Pump();
    }
    // Null when the window is not skinned.
    TWndScrollData* Data() const { return GetWndScrollData(Wnd); }
    static COLORREF PanelPixel(TDrawScroll* Panel, TPoint P) {
        // Forces a pending paint now; without it the pixel could be from before the last change.
        UpdateWindow(Panel->GetHandle());
        HDC dc = GetWindowDC(Panel->GetHandle());
        const COLORREF c = GetPixel(dc, P.X, P.Y) & 0xFFFFFF;
        ReleaseDC(Panel->GetHandle(), dc);
        return c;
    }
    // The line step of a bar that is not a grid's.
    int LineStep() const {
        const TScrollBarParts p = GetScrollBarParts(Wnd, 1);
        // The pixels the thumb can travel; must not be zero. A line step is what one pixel is
        // worth: of 90 positions over 85 pixels, 90 / 85 gives 1. The lower bound keeps a long bar
        // from a step of zero.
        const int span = p.Part[1].Height() - p.Part[2].Height();
        return std::max(1, 90 / span);
    }

    TForm* Form = nullptr;
    HWND Wnd = nullptr;
    TWScroll* Skin = nullptr;
};

// --- Attaching ---------------------------------------------------------------------------------

TEST_F(SkinTest, ThePanelsLieOverTheRealBarsAndDetachingGivesTheWindowBack) {
    // Kept to show that attaching replaces the window procedure and detaching puts back this very
    // one.
    const LONG_PTR proc = GetWindowLongPtr(Wnd, GWLP_WNDPROC);
    Skin->InitWnd(Wnd, wtNormal);
    TWndScrollData* d = Data();
    ASSERT_NE(d, nullptr);
    EXPECT_NE(GetWindowLongPtr(Wnd, GWLP_WNDPROC), proc);
    EXPECT_EQ(d->Owner, Skin);
    EXPECT_NE(UserEntryTarget(ueSetWindowPos), UserEntryRoutine(ueSetWindowPos)) << "diverted while a window is skinned";
    for (auto [panel, id] : {std::pair{d->VertBar, OBJID_VSCROLL}, std::pair{d->HorzBar, OBJID_HSCROLL}}) {
        SCROLLBARINFO real;
        ASSERT_TRUE(GetScrollBarInfo(Wnd, id, real));
        TRect r;
        // Both rectangles are on the screen, so the panel must cover the real bar exactly.
        GetWindowRect(panel->GetHandle(), r);
        EXPECT_EQ(r, real.rcScrollBar);
        EXPECT_TRUE(IsWindowVisible(panel->GetHandle()));
    }
    // A second attach with another type keeps the first data and is not counted again.
    Skin->InitWnd(Wnd, wtGrid);
    EXPECT_EQ(Data(), d) << "attaching twice does nothing";
    EXPECT_EQ(Skin->GetWndCount(), 1);

    Skin->UnInitWnd(Wnd);
    EXPECT_EQ(Data(), nullptr);
    EXPECT_EQ(GetWindowLongPtr(Wnd, GWLP_WNDPROC), proc);
    EXPECT_EQ(Skin->GetWndCount(), 0);
    // The skin owns its panels as components, so a count of zero means that both were freed.
    EXPECT_EQ(Skin->GetComponentCount(), 0) << "the panels are gone";
    EXPECT_EQ(UserEntryTarget(ueSetWindowPos), UserEntryRoutine(ueSetWindowPos));
    // Detaching a window that is no longer attached has to be harmless.
    Skin->UnInitWnd(Wnd);
}

TEST_F(SkinTest, ASkinFreedBeforeItsWindowsDetachesThemFirst) {
    const LONG_PTR proc = GetWindowLongPtr(Wnd, GWLP_WNDPROC);
    Skin->InitWnd(Wnd, wtNormal);
    delete Skin;
    Skin = nullptr;
    EXPECT_EQ(Data(), nullptr);
    EXPECT_EQ(GetWindowLongPtr(Wnd, GWLP_WNDPROC), proc);
    // Sent after the skin is gone, this goes straight to the window's own procedure and is noted
    // there.
    SendMessage(Wnd, WM_VSCROLL, SB_ENDSCROLL, 0);
    SetWindowPos(Wnd, nullptr, 20, 20, 180, 140, SWP_NOZORDER);
    headless::Pump();
    // The one note is the message sent above; the move and the pump add none.
    EXPECT_EQ(Notes.size(), 1u);
}

TEST_F(SkinTest, TheGettersAnswerTheTrackedPositionOnlyWhileAThumbIsTracked) {
    Skin->InitWnd(Wnd, wtNormal);
    SetScrollPos(Wnd, SB_VERT, 30, FALSE);
    // Set by hand, as a running loop would do it. 70000 does not fit into 16 bits, so the answer
    // cannot have come from a message's high word.
    Data()->UseTrackPos = true;
    Data()->TrackPos = 70000;
    struct Case {
        UINT Mask;
        int Pos, TrackPos;
    } cases[] = {{SIF_POS | SIF_TRACKPOS, 70000, 70000}, {SIF_POS, 30, -1}};
    // When the track position is asked for, both fields answer 70000. With SIF_POS alone the real
    // position 30 comes back and nTrackPos is not touched.
    for (const Case& c : cases) {
        SCROLLINFO si;
        si.fMask = c.Mask;
        // A value the getter would not give, to show whether the field was written.
        si.nTrackPos = -1;
        ASSERT_TRUE(GetScrollInfo(Wnd, SB_VERT, si));
        EXPECT_EQ(si.nPos, c.Pos);
        EXPECT_EQ(si.nTrackPos, c.TrackPos);
    }
    EXPECT_EQ(FlatSB_GetScrollPos(Wnd, SB_VERT), 70000);
    Data()->UseTrackPos = false;
    EXPECT_EQ(FlatSB_GetScrollPos(Wnd, SB_VERT), 30);
}

TEST_F(SkinTest, ASetterRepaintsThePanelsExceptWhileALoopTracks) {
    Skin->InitWnd(Wnd, wtNormal);
    TDrawScroll* vert = Data()->VertBar;
    for (bool tracking : {false, true}) {
        // Paints what is outstanding, so the update region found after the setter is the setter's
        // own doing.
        headless::Pump();
        ASSERT_FALSE(GetUpdateRect(vert->GetHandle(), nullptr, FALSE));
        Data()->Tracking = tracking;
        // The two rounds set different positions, so the bar really changes in both.
        SetScrollPos(Wnd, SB_VERT, tracking ? 40 : 20, TRUE);
        EXPECT_EQ(GetUpdateRect(vert->GetHandle(), nullptr, FALSE) != FALSE, !tracking);
    }
    // No loop ran, so nothing else takes the flag back.
    Data()->Tracking = false;
}

TEST_F(SkinTest, MovingHidingAndShowingTheWindowTakesThePanelsAlong) {
    Skin->InitWnd(Wnd, wtNormal);
    HWND vert = Data()->VertBar->GetHandle(), horz = Data()->HorzBar->GetHandle();
    // Neither moves nor sizes: the hide flag alone must take the panels down.
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_FALSE(IsWindowVisible(vert));
    EXPECT_FALSE(IsWindowVisible(horz));
    SetWindowPos(Wnd, nullptr, 40, 30, 250, 180, SWP_SHOWWINDOW | SWP_NOZORDER);
    EXPECT_TRUE(IsWindowVisible(vert));
    SCROLLBARINFO real;
    GetScrollBarInfo(Wnd, OBJID_VSCROLL, real);
    TRect r;
    GetWindowRect(vert, r);
    EXPECT_EQ(r, real.rcScrollBar) << "re-placed over the moved bar";
    // The same by ShowWindow, a separate routine that has to take the panels along as well.
    ShowWindow(Wnd, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(vert));
    EXPECT_FALSE(IsWindowVisible(horz));
    ShowWindow(Wnd, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(vert));
    EXPECT_TRUE(IsWindowVisible(horz));
}

TEST_F(SkinTest, AMoveMadeWhileAnotherMoveRunsTakesThePanelsAlong) {
    // The inner call reaches the window system from inside the outer one's real routine.
    HWND plain = MakeWindow(0, 0, 60, 60), skinned = MakeWindow(0, WS_VSCROLL, 80, 80);
    Skin->InitWnd(Wnd, wtNormal);
    // A second skin, so that an inner move can concern a window of a skin other than the outer
    // one's.
    TWScroll second(nullptr);
    second.InitWnd(skinned, wtNormal);
    struct Case {
        const char* What;
        HWND Outer, Inner;
        UINT InnerFlags;
    } cases[] = {
        {"plain window moves a skinned one", plain, Wnd, 0},
        {"skinned window moves another", skinned, Wnd, 0},
        {"skinned window hides another", skinned, Wnd, SWP_HIDEWINDOW | SWP_NOMOVE},
        {"skinned window moves itself again", skinned, skinned, 0},
    };
    int shift = 0;
    for (const Case& c : cases) {
        // New coordinates in each round, since a move to the same place would prove nothing.
        shift += 7;
        const int x = 20 + shift, y = 15 + shift;
        // Moved only, not sized: no WM_SIZE places the panels on the skin's behalf.
        OnMoved = [&](HWND) { SetWindowPos(c.Inner, nullptr, x, y, 0, 0, c.InnerFlags | SWP_NOSIZE | SWP_NOZORDER); };
        // While this runs, the outer window gets its WM_WINDOWPOSCHANGED and SkinTestProc calls
        // the hook, which makes the inner move.
        SetWindowPos(c.Outer, nullptr, 250 - shift, 100 + shift, 60, 60, SWP_NOZORDER | SWP_NOSIZE);
        // SkinTestProc empties the hook when it calls it; one still set would mean that the inner
        // move never happened.
        ASSERT_EQ(OnMoved, nullptr) << c.What;
        HWND vert = GetWndScrollData(c.Inner)->VertBar->GetHandle();
        const bool shown = !(c.InnerFlags & SWP_HIDEWINDOW);
        EXPECT_EQ(IsWindowVisible(vert) != FALSE, shown) << c.What;
        if (shown) {
            SCROLLBARINFO real;
            GetScrollBarInfo(c.Inner, OBJID_VSCROLL, real);
            TRect r;
            GetWindowRect(vert, r);
            EXPECT_EQ(r, real.rcScrollBar) << c.What;
        }
        // Undoes the hiding case, so the next round starts with visible windows.
        ShowWindow(c.Inner, SW_SHOW);
    }
    // A bar taken away while another window moves: the other bar's panel grows over the
    // lengthened bar, the lost bar's panel shrinks to nothing.
    OnMoved = [&](HWND) { ShowScrollBar(Wnd, SB_HORZ, FALSE); };
    SetWindowPos(plain, nullptr, 5, 5, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    SCROLLBARINFO real;
    GetScrollBarInfo(Wnd, OBJID_VSCROLL, real);
    TRect vert, horz;
    GetWindowRect(Data()->VertBar->GetHandle(), vert);
    GetWindowRect(Data()->HorzBar->GetHandle(), horz);
    EXPECT_EQ(vert, real.rcScrollBar);
    // The panel of the missing bar remains but has no size.
    EXPECT_TRUE(horz.IsEmpty());
    // Detached before the window is destroyed, and before the local skin goes out of scope.
    second.UnInitWnd(skinned);
    DestroyWindow(skinned);
    DestroyWindow(plain);
}

TEST_F(SkinTest, NewGlyphsRepaintTheBarsOfTheirOwnSkinOnly) {
    HWND other = MakeWindow(0, WS_VSCROLL, 100, 100);
    TWScroll second(nullptr);
    Skin->InitWnd(Wnd, wtNormal);
    second.InitWnd(other, wtNormal);
    // Clears old paint requests, so that those found below come from the new glyphs.
    headless::Pump();
    Skin->SetScrollGlyph18(FlatStrip(18).get());
    EXPECT_TRUE(GetUpdateRect(Data()->VertBar->GetHandle(), nullptr, FALSE));
    EXPECT_FALSE(GetUpdateRect(GetWndScrollData(other)->VertBar->GetHandle(), nullptr, FALSE));
    second.UnInitWnd(other);
    DestroyWindow(other);
}

TEST_F(SkinTest, ADropDownListOpenedOverASkinnedWindowGetsTheGlobalSkinAndGoesWithIt) {
    HWND combo = CreateWindowEx(0, WC_COMBOBOX, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 240, 20, 120, 24,
                                Form->GetHandle(), nullptr, nullptr, nullptr);
    // Enough items to make the list need a scroll bar.
    for (int i = 0; i < 45; ++i) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"项目"));
    Skin->InitWnd(combo, wtNormal);
    struct Case {
        TPoint Cursor;
        bool Skinned;
    } cases[] = {{TPoint{10, 10}, true}, {TPoint{-200, 10}, false}};
    // The first cursor lies over the combo box, the second 200 pixels to its left. The list is
    // skinned when the cursor is over the box as it opens.
    for (const Case& c : cases) {
        headless::MouseMoveScreen(headless::WindowToScreenPoint(combo, c.Cursor));
        headless::Pump();
        SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
        HWND list = GetWndScrollData(combo)->LinkWnd;
        if (!c.Skinned) {
            EXPECT_EQ(list, nullptr) << "a list positioned with the cursor elsewhere stays plain";
            // Nothing was attached, so this round just closes the list.
            SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
            continue;
        }
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(GetClassName(list), u"ComboLBox");
        ASSERT_FALSE(GetScrollBarRect(list, 1).IsEmpty()) << "more items than the list shows";
        TWndScrollData* d = GetWndScrollData(list);
        ASSERT_NE(d, nullptr);
        // Marks a window that the skin attached on its own, here with the global skin as its owner
        // and not the combo's.
        EXPECT_TRUE(d->Internal);
        EXPECT_EQ(d->Owner, GlobalWScroll());
        // The drop-down list lies above other windows, so its panel must be topmost to stay
        // visible over it.
        EXPECT_TRUE(GetWindowLong(d->VertBar->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
        // Over the list's own bar, one pixel inside its border.
        TRect panel, w;
        GetWindowRect(list, w);
        GetWindowRect(d->VertBar->GetHandle(), panel);
        SCROLLBARINFO real;
        GetScrollBarInfo(list, OBJID_VSCROLL, real);
        EXPECT_EQ(panel, real.rcScrollBar);
        // A one-pixel border and a bar 17 wide: the bar runs from Right - 18 to Right - 1.
        EXPECT_EQ(panel, (TRect{w.Right - 1 - 17, w.Top + 1, w.Right - 1, w.Bottom - 1}));
        // Done while the list is still open, to show that the linked list lets go together with
        // the combo.
        Skin->UnInitWnd(combo);
        EXPECT_EQ(GetWndScrollData(list), nullptr) << "detached with its owner";
        SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
        // Attached again so the next round starts as this one did.
        Skin->InitWnd(combo, wtNormal);
    }
    Skin->UnInitWnd(combo);
    DestroyWindow(combo);
    headless::Pump();
    EXPECT_EQ(UserEntryTarget(ueSetWindowPos), UserEntryRoutine(ueSetWindowPos)) << "nothing left attached";
}

// --- Geometry ----------------------------------------------------------------------------------

TEST_F(SkinTest, TheBarRectanglesFollowTheEdgeTheSideAndTheOtherBar) {
    // For the client edge case, the edge is 2 and a bar 17 wide, so in a 200 by 150 window the
    // vertical bar starts at 198 - 17 = 181 and the horizontal one at 148 - 17 = 131. They end
    // where the other begins, which leaves the box of 17 by 17. With one bar there is no box, and
    // that bar runs the full length.
    struct Case {
        const char* What;
        DWORD ExStyle, Bars;
        int Width, Height;
        TRect Horz, Vert, Box;
    } cases[] = {
        {"client edge, both bars", WS_EX_CLIENTEDGE, WS_VSCROLL | WS_HSCROLL, 200, 150, {2, 131, 181, 148},
         {181, 2, 198, 131}, {181, 131, 198, 148}},
        {"left bar, both bars", WS_EX_LEFTSCROLLBAR, WS_VSCROLL | WS_HSCROLL, 200, 150, {17, 133, 200, 150},
         {0, 0, 17, 133}, {0, 133, 17, 150}},
        {"vertical only", 0, WS_VSCROLL, 200, 150, {}, {183, 0, 200, 150}, {}},
        {"horizontal only", WS_EX_CLIENTEDGE, WS_HSCROLL, 200, 150, {2, 131, 198, 148}, {}, {}},
    };
    for (const Case& c : cases) {
        HWND w = MakeWindow(c.ExStyle, c.Bars, c.Width, c.Height);
        // Index 0 is the horizontal bar, 1 the vertical one and 3 the box between them.
        EXPECT_EQ(GetScrollBarRect(w, 0), c.Horz) << c.What;
        EXPECT_EQ(GetScrollBarRect(w, 1), c.Vert) << c.What;
        EXPECT_EQ(GetScrollBarRect(w, 3), c.Box) << c.What;
        DestroyWindow(w);
    }
}

TEST_F(SkinTest, TheThumbRunsFromTheTracksStartAtNMinToItsEndAtTheLastPosition) {
    HWND w = MakeWindow(0, WS_VSCROLL, 100, 150);
    // Starts at 10 to show that nMin is subtracted; the last position is 109 - 10 + 1 = 100.
    SetRange(w, SB_VERT, 10, 109, 10);
    SCROLLBARINFO real;
    GetScrollBarInfo(w, OBJID_VSCROLL, real);
    const int thumb = real.xyThumbBottom - real.xyThumbTop;
    ASSERT_GT(thumb, 0);
    // The track runs from 17 to 133. Position 10 puts the thumb at its start and 100 puts its
    // lower end at 133. Position 55 is 45 of 90 steps, so a thumb of 12 would have 104 pixels to
    // travel and start at 17 + 52 = 69.
    struct Case {
        int Pos, Top;
    } cases[] = {{10, 17}, {100, 133 - thumb}, {55, 17 + MulDiv(45, 133 - thumb - 17, 90)}};
    for (const Case& c : cases) {
        SetScrollPos(w, SB_VERT, c.Pos, FALSE);
        const TScrollBarParts p = GetScrollBarParts(w, 1);
        EXPECT_EQ(p.Part[0], (TRect{83, 0, 100, 17}));
        EXPECT_EQ(p.Part[1], (TRect{83, 17, 100, 133}));
        EXPECT_EQ(p.Part[2], (TRect{83, c.Top, 100, c.Top + thumb})) << c.Pos;
        EXPECT_EQ(p.Part[3], (TRect{83, 133, 100, 150}));
    }
    DestroyWindow(w);
}

TEST_F(SkinTest, AShortBarHasHalfArrowsAndNoThumb) {
    // A height of 30 is less than two arrows of 17, so the arrows share it, 15 each. At 40 they
    // keep their 17 and leave 6 pixels, too few for the thumb's least length of 8.
    struct Case {
        int Height, Arrow;
    } cases[] = {{30, 15}, {40, 17}};   // 40 < 2 * 17 + 8: room for the arrows, none for a thumb
    for (const Case& c : cases) {
        HWND w = MakeWindow(0, WS_VSCROLL, 60, c.Height);
        const TScrollBarParts p = GetScrollBarParts(w, 1);
        EXPECT_EQ(p.Part[0].Height(), c.Arrow) << c.Height;
        EXPECT_EQ(p.Part[3].Height(), c.Arrow) << c.Height;
        EXPECT_TRUE(p.Part[2].IsEmpty()) << c.Height;
        DestroyWindow(w);
    }
}

TEST_F(SkinTest, TheHitTestFindsThePartsInTheirOrder) {
    const TScrollBarParts v = GetScrollBarParts(Wnd, 1), h = GetScrollBarParts(Wnd, 0);
    struct Case {
        TPoint P;
        TBarPosCode Code;
    } cases[] = {
        {Centre(v.Part[0]), bpcVArrowU},
        {Centre(v.Part[2]), bpcVThumb},
        // The thumb at the first position touches the arrow's last row: on the vertical bar
        // the thumb is asked first, on the horizontal one the arrow.
        {TPoint{Centre(v.Part[2]).X, v.Part[2].Top - 1}, bpcVThumb},
        {TPoint{h.Part[2].Left - 1, Centre(h.Part[2]).Y}, bpcHArrowL},
        {TPoint{Centre(v.Part[2]).X, v.Part[2].Bottom + 5}, bpcVPageD},
        {Centre(v.Part[3]), bpcVArrowD},
        {Centre(h.Part[3]), bpcHArrowR},
        {TPoint{h.Part[2].Right + 5, Centre(h.Part[2]).Y}, bpcHPageR},
        {Moved(Centre(GetScrollBarRect(Wnd, 3)), 3, 3), bpcNone},
        {TPoint{50, 50}, bpcNone},
    };
    for (const Case& c : cases) EXPECT_EQ(ScrollBarHitTest(Wnd, c.P), c.Code) << c.P.X << "," << c.P.Y;
    // At the first position there is nothing between arrow and thumb, so the thumb is moved to
    // open a page area above it.
    SetScrollPos(Wnd, SB_VERT, 50, FALSE);
    const TScrollBarParts moved = GetScrollBarParts(Wnd, 1);
    // Two pixels above the thumb, because the row directly above it still counts as thumb.
    EXPECT_EQ(ScrollBarHitTest(Wnd, TPoint{Centre(moved.Part[2]).X, moved.Part[2].Top - 2}), bpcVPageU);
}

// --- Painting ----------------------------------------------------------------------------------

class SkinPaintTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        Strip18 = FlatStrip(18);
        Strip16 = FlatStrip(16);
        // Both strips are set before the window is attached, so the panels have them from their
        // first paint.
        Skin->SetScrollGlyph18(Strip18.get());
        Skin->SetScrollGlyph16(Strip16.get());
        Skin->InitWnd(Wnd, wtNormal);
        // 24 bits, so the colours read back are exactly those that were drawn.
        Paper.SetPixelFormat(pf24bit);
        Paper.SetSize(40, 220);
        Blank();
        // The cursor away from every bar: nothing is hot.
        headless::MouseMoveScreen(Screen(TPoint{40, 40}));
        headless::Pump();
    }
    void TearDown() override {
        // Takes back the metric override that one test sets, so that later tests get the normal
        // bar width again.
        SetSystemMetricOverride(SM_CYVSCROLL, -1);
        SkinTest::TearDown();
    }
    // White is used by no tile, so a white pixel means that nothing was painted there.
    void Blank() {
        Paper.GetCanvas()->GetBrush()->SetColor(clWhite);
        Paper.GetCanvas()->FillRect(TRect{0, 0, 40, 220});
    }
    COLORREF At(int X, int Y) { return COLORREF(Paper.GetCanvas()->GetPixel(X, Y)) & 0xFFFFFF; }
    // Paints one part straight onto Paper, without a window. The vertical panel serves for
    // horizontal codes too. BarEnd is the line a thumb may not cross; 200 lies well beyond the
    // parts drawn with the default.
    void Draw(TBarPosCode Code, const TRect& R, bool Downed = false, bool Disable = false, int BarEnd = 200) {
        Data()->VertBar->DrawScrollPart(Paper.GetCanvas(), Code, R, Downed, 0, 0, BarEnd, Disable);
    }
    std::unique_ptr<TBitmap> Strip18, Strip16;
    TBitmap Paper;
};

TEST_F(SkinPaintTest, EachArrowStateHasItsTile) {
    // Arrows at rest take tiles 0 to 3. A pressed arrow adds 4, so up goes from 2 to 6, and a
    // disabled one adds 12, so down goes from 3 to 15. Disabled wins over pressed: left with both
    // is 12. Page areas take 11 on the vertical and 10 on the horizontal bar, and pressing does
    // not change the horizontal one.
    struct Case {
        TBarPosCode Code;
        bool Downed, Disable;
        int Tile;
    } cases[] = {
        {bpcHArrowL, false, false, 0}, {bpcHArrowR, false, false, 1}, {bpcVArrowU, false, false, 2},
        {bpcVArrowD, false, false, 3}, {bpcVArrowU, true, false, 6},  {bpcHArrowR, true, false, 5},
        {bpcVArrowD, false, true, 15}, {bpcHArrowL, true, true, 12},  {bpcVPageU, false, false, 11},
        {bpcHPageR, true, false, 10},
    };
    for (const Case& c : cases) {
        Blank();
        Draw(c.Code, TRect{0, 10, 17, 27}, c.Downed, c.Disable);
        EXPECT_EQ(At(8, 18), TileColour(c.Tile, 18)) << int(c.Code) << " " << c.Downed << c.Disable;
        // Row 27 is the first below the rectangle.
        EXPECT_EQ(At(8, 27), 0xFFFFFFu) << "nothing outside the part";
    }
    Draw(bpcCross, TRect{0, 30, 17, 47});
    // The cross comes from no tile; it is one flat colour.
    EXPECT_EQ(At(8, 38), 0xD8E9ECu);
}

TEST_F(SkinPaintTest, ThePartUnderTheMouseIsDrawnHot) {
    const TScrollBarParts p = GetScrollBarParts(Wnd, 1);
    headless::MouseMoveScreen(Screen(Centre(p.Part[0])));
    headless::Pump();
    EXPECT_EQ(Data()->VertBar->GetCurrCode(), bpcVArrowU);
    Draw(bpcVArrowU, TRect{0, 10, 17, 27});
    // A hot arrow adds 18 to its tile at rest: up goes from 2 to 20.
    EXPECT_EQ(At(8, 18), TileColour(20, 18));
    Draw(bpcVArrowU, TRect{0, 10, 17, 27}, true);
    EXPECT_EQ(At(8, 18), TileColour(6, 18)) << "pressed wins over hot";
    Draw(bpcVArrowD, TRect{0, 10, 17, 27});
    EXPECT_EQ(At(8, 18), TileColour(3, 18)) << "only the part under the mouse";
    // On the panel itself.
    const TRect bar = GetScrollBarRect(Wnd, 1);
    // The same choice made by the panel's own paint, with window points turned into panel points.
    EXPECT_EQ(PanelPixel(Data()->VertBar, OnPanel(Centre(p.Part[0]), bar)), TileColour(20, 18));
    EXPECT_EQ(PanelPixel(Data()->VertBar, OnPanel(Centre(p.Part[3]), bar)), TileColour(3, 18));
}

TEST_F(SkinPaintTest, AThumbIsCappedSlicedAndGrippedByItsLength) {
    const int track = TileColour(11, 18);
    // One row to sample, with the source row it must have been copied from.
    struct Probe {
        int Row;           // from the thumb's top
        int TileRow;       // of tile 9; -1: the track tile; -2: untouched
    };
    // Below 3 rows the part is painted as track. From 3 on it is at least 7 rows: caps from tile
    // rows 0 to 2 and 15 to 17, with tile row 2 repeated between them. At 185 with an end of 190,
    // seven rows would reach 192, so the thumb starts at 183, row -2 here. A length of 13 still
    // has a plain middle; at 14 the grip appears, with tile row 5 in row 4 and tile row 11 in row
    // 10.
    struct Case {
        int Top, Length;
        std::vector<Probe> Probes;
    } cases[] = {
        {20, 2, {{0, -1}, {1, -1}, {2, -2}}},
        {20, 3, {{0, 0}, {2, 2}, {3, 2}, {4, 15}, {6, 17}, {7, -2}}},
        {185, 3, {{-2, 0}, {4, 17}, {5, -2}}},   // pushed back to end at 190
        {20, 7, {{0, 0}, {3, 2}, {6, 17}, {7, -2}}},
        {20, 13, {{3, 2}, {6, 2}, {9, 2}, {10, 15}, {12, 17}}},
        {20, 14, {{2, 2}, {3, 2}, {4, 5}, {10, 11}, {11, 15}, {13, 17}, {14, -2}}},
    };
    for (const Case& c : cases) {
        Blank();
        // The end of 190 matters for the case at 185; the others stop short of it.
        Draw(bpcVThumb, TRect{0, c.Top, 18, c.Top + c.Length}, false, false, 190);
        for (const Probe& p : c.Probes) {
            const COLORREF want = p.TileRow == -1   ? COLORREF(track)
                                  : p.TileRow == -2 ? COLORREF(0xFFFFFF)
                                                    : ThumbRow(9, p.TileRow);
            EXPECT_EQ(At(9, c.Top + p.Row), want) << "length " << c.Length << " row " << p.Row;
        }
    }
    Blank();
    // The pressed thumb is cut in the same way, but from tile 17.
    Draw(bpcVThumb, TRect{0, 20, 18, 40}, true);
    EXPECT_EQ(At(9, 20), ThumbRow(17, 0)) << "pressed";
}

// The panels draw each thumb on the very pixels where the window system's own bar has it, for
// a tracked position too: the first and last rows of the thumb, and the track just outside.
TEST_F(SkinPaintTest, ThePanelsDrawTheThumbWhereTheWindowSystemPutsIt) {
    // Covers an edge, a border and a left bar, which shift the bars inside the window. The second
    // case uses the last positions, where the thumb touches the end arrow.
    struct Case {
        const char* What;
        DWORD ExStyle, Style;
        int VPos, HPos;
        bool Tracked;
    } cases[] = {
        {"client edge", WS_EX_CLIENTEDGE, WS_VSCROLL | WS_HSCROLL, 37, 61, false},
        {"left bar, last positions", WS_EX_LEFTSCROLLBAR, WS_VSCROLL | WS_HSCROLL, 100, 150, false},
        {"border", 0, WS_BORDER | WS_VSCROLL | WS_HSCROLL, 55, 99, false},
        {"tracked", WS_EX_CLIENTEDGE, WS_VSCROLL | WS_HSCROLL, 71, 13, true},
    };
    for (const Case& c : cases) {
        HWND w = MakeWindow(c.ExStyle, c.Style, 200, 150);
        // Starts the range at 10, so a panel that ignored nMin would put the thumb in the wrong
        // place.
        SetScrollInfo(w, SB_VERT, SCROLLINFO{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 10, 109, 10, 0, 0}, FALSE);
        Skin->InitWnd(w, wtNormal);
        TWndScrollData* d = GetWndScrollData(w);
        for (const int bar : {0, 1}) {
            const int pos = bar == 1 ? c.VPos : c.HPos;
            if (c.Tracked) {
                // The bar keeps its old position; the panel must follow the tracked one instead.
                d->UseTrackPos = true;
                d->TrackPos = pos;
            } else {
                SetScrollPos(w, bar == 1 ? SB_VERT : SB_HORZ, pos, FALSE);
            }
            SCROLLBARINFO real;
            // Asks for the thumb at a given position, which also works for a tracked one that the
            // bar itself does not hold.
            ASSERT_TRUE(GetScrollBarInfoAt(w, bar == 1 ? OBJID_VSCROLL : OBJID_HSCROLL, pos, real));
            // A shorter thumb is drawn stretched to 7 rows and would not match the system's
            // pixels.
            ASSERT_GT(real.xyThumbBottom - real.xyThumbTop, 7) << c.What;
            TDrawScroll* panel = bar == 1 ? d->VertBar : d->HorzBar;
            TRect onScreen;
            GetWindowRect(panel->GetHandle(), onScreen);
            EXPECT_EQ(onScreen, real.rcScrollBar) << c.What;
            // The position was set without a redraw, or by hand in the data, so a paint has to be
            // asked for.
            panel->Invalidate();
            const int across = (bar == 1 ? real.rcScrollBar.Width() : real.rcScrollBar.Height()) / 2;
            // Reads along the middle of the bar, so the same checks serve both directions.
            auto at = [&](int Along) {
                return PanelPixel(panel, bar == 1 ? TPoint{across, Along} : TPoint{Along, across});
            };
            const COLORREF track = TileColour(bar == 1 ? 11 : 10, 18);
            // No case uses the first position, so there is track just before the thumb.
            EXPECT_EQ(at(real.xyThumbTop - 1), track) << c.What << " bar " << bar;
            EXPECT_EQ(at(real.xyThumbTop), bar == 1 ? ThumbRow(9, 0) : TileColour(8, 18)) << c.What << " bar " << bar;
            EXPECT_EQ(at(real.xyThumbBottom - 1), bar == 1 ? ThumbRow(9, 17) : TileColour(8, 18)) << c.What;
            const int trackEnd = (bar == 1 ? real.rcScrollBar.Height() : real.rcScrollBar.Width()) - real.dxyLineButton;
            // At the last position the thumb's end is the track's end, and the next pixel belongs
            // to the arrow: tile 3 for down, tile 1 for right.
            EXPECT_EQ(at(real.xyThumbBottom), real.xyThumbBottom < trackEnd ? track : TileColour(bar == 1 ? 3 : 1, 18))
                << c.What << " bar " << bar;
            // The tracked position belongs to the window and not to one bar, so it is switched off
            // before the other bar's turn.
            d->UseTrackPos = false;
        }
        Skin->UnInitWnd(w);
        DestroyWindow(w);
    }
}

TEST_F(SkinPaintTest, SixteenPixelBarsTakeTheSixteenStripAndOthersTheEighteen) {
    struct Case {
        int Metric, Side;
    } cases[] = {{16, 16}, {17, 18}, {20, 18}};
    for (const Case& c : cases) {
        // The strip follows the system's vertical bar width, not the size of the part drawn. The
        // part is 17 wide in all three cases, and the green of the pixel tells which strip was
        // used.
        SetSystemMetricOverride(SM_CYVSCROLL, c.Metric);
        Blank();
        Draw(bpcVArrowD, TRect{0, 10, 17, 27});
        EXPECT_EQ(At(8, 18), TileColour(3, c.Side)) << c.Metric;
    }
}

TEST_F(SkinPaintTest, ThePanelShowsTheBarFromTheStrip) {
    const TScrollBarParts p = GetScrollBarParts(Wnd, 1);
    const TRect bar = GetScrollBarRect(Wnd, 1);
    TDrawScroll* panel = Data()->VertBar;
    EXPECT_EQ(PanelPixel(panel, OnPanel(Centre(p.Part[3]), bar)), TileColour(3, 18));
    // Four pixels below the thumb is the page area, painted with the track tile.
    EXPECT_EQ(PanelPixel(panel, OnPanel(TPoint{bar.Left + 8, p.Part[2].Bottom + 4}, bar)), TileColour(11, 18));
    const TRect hbar = GetScrollBarRect(Wnd, 0);
    const TScrollBarParts h = GetScrollBarParts(Wnd, 0);
    EXPECT_EQ(PanelPixel(Data()->HorzBar, OnPanel(Centre(h.Part[0]), hbar)), TileColour(0, 18));
    // The size box, straight on the window.
    const TRect box = GetScrollBarRect(Wnd, 3);
    HDC dc = GetWindowDC(Wnd);
    // No panel covers the size box, so its colour is read from the skinned window itself.
    EXPECT_EQ(GetPixel(dc, box.Left + 8, box.Top + 8) & 0xFFFFFF, 0xD8E9ECu);
    ReleaseDC(Wnd, dc);
    Data()->Owner->OnDrawEvent = [&](TObject* Sender, const TRect& ScrollRect, TCanvas* Canvas, TBarPosCode,
                                     const TRect& DrawRect, bool, bool, bool) {
        // The event names the skin as its sender, not the panel, and gives the whole bar beside
        // the rectangle to fill.
        EXPECT_EQ(Sender, Skin);
        EXPECT_EQ(ScrollRect, bar);
        Canvas->GetBrush()->SetColor(clRed);
        Canvas->FillRect(DrawRect);
    };
    panel->Invalidate();
    EXPECT_EQ(PanelPixel(panel, OnPanel(Centre(p.Part[3]), bar)), COLORREF(RGB(255, 0, 0))) << "the paint hook draws";
    // The handler refers to local variables of this test, so it must be gone before any later
    // paint.
    Data()->Owner->OnDrawEvent = nullptr;
}

// --- Tracking ----------------------------------------------------------------------------------

TEST_F(SkinTest, AShortClickOnAnArrowScrollsOneStepOnRelease) {
    Skin->InitWnd(Wnd, wtNormal);
    const TScrollBarParts p = GetScrollBarParts(Wnd, 1);
    const uint64_t t0 = ClockMs();
    // The release is already queued when the loop starts, so it ends before the first repeat is
    // due and the single step comes from the release.
    Click(Centre(p.Part[3]));
    ASSERT_EQ(Notes.size(), 2u);
    EXPECT_EQ(Notes[0].Code, SB_THUMBPOSITION);
    EXPECT_EQ(Notes[0].Pos, LineStep());
    // No time has passed, so the step did not wait for the first pause.
    EXPECT_EQ(Notes[0].Time, t0);
    EXPECT_EQ(Notes[1].Code, SB_ENDSCROLL);
    EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), LineStep());
    // The loop must give up the mouse on its way out, or later clicks would still go to this
    // window.
    EXPECT_NE(GetCapture(), Wnd);
    EXPECT_FALSE(Data()->Tracking);
}

TEST_F(SkinTest, HoldingAnArrowRepeatsAfter200AndThenEvery80Milliseconds) {
    Skin->InitWnd(Wnd, wtNormal);
    const TPoint arrow = Centre(GetScrollBarParts(Wnd, 1).Part[3]);
    const int step = LineStep();
    OnScroll = [&](const TScrollNote& N) {
        EXPECT_TRUE(Data()->Tracking);
        // Lets go during the third repeat, from inside the message, since the test's own code does
        // not run while the loop holds control.
        if (N.Code == SB_THUMBTRACK && Notes.size() == 3) Release(arrow);
    };
    const uint64_t t0 = ClockMs();
    Press(arrow);
    headless::Pump();
    ASSERT_EQ(Notes.size(), 5u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Notes[i].Code, SB_THUMBTRACK);
        // The window ignores tracking messages, so the rising positions are the loop's own count
        // and are not read back from the bar.
        EXPECT_EQ(Notes[i].Pos, (i + 1) * step);
        EXPECT_EQ(Notes[i].Tracked, (i + 1) * step) << "the full position through the diverted getter";
        // The repeats fall at 200, 280 and 360 milliseconds after the press.
        EXPECT_EQ(Notes[i].Time, t0 + 200 + 80 * i);
    }
    EXPECT_EQ(Notes[3].Code, SB_THUMBPOSITION);
    EXPECT_EQ(Notes[3].Pos, 4 * step) << "once more on release over the arrow";
    EXPECT_EQ(Notes[4].Code, SB_ENDSCROLL);
}

TEST_F(SkinTest, ReleasingAwayFromThePressedPartScrollsNothingMore) {
    Skin->InitWnd(Wnd, wtNormal);
    const TPoint arrow = Centre(GetScrollBarParts(Wnd, 1).Part[3]);
    // The point 60, 60 lies in the client area, away from the arrow.
    OnScroll = [&](const TScrollNote&) { Release(TPoint{60, 60}); };
    Press(arrow);
    headless::Pump();
    // The first repeat is all there is: neither a drop nor an end message follows.
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0].Code, SB_THUMBTRACK);
    // Still at the start, because the window moves its bar on a drop and none came.
    EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 0);
}

TEST_F(SkinTest, APageClickMovesByThePageOr20WithoutOne) {
    struct Case {
        UINT Page;
        int Expected;
    } cases[] = {{50, 50}, {0, 20}};
    for (const Case& c : cases) {
        // Also resets the position to 0, so the position reached equals the step made.
        SetRange(Wnd, SB_HORZ, 0, 199, c.Page);
        Skin->InitWnd(Wnd, wtNormal);
        const TScrollBarParts h = GetScrollBarParts(Wnd, 0);
        Notes.clear();
        // Four pixels right of the thumb is the page area on its far side.
        Click(TPoint{h.Part[2].Right + 4, Centre(h.Part[2]).Y});
        ASSERT_FALSE(Notes.empty());
        EXPECT_EQ(Notes[0].Msg, UINT(WM_HSCROLL));
        EXPECT_EQ(Notes[0].Pos, c.Expected) << c.Page;
        // Detached, so the next round attaches afresh.
        Skin->UnInitWnd(Wnd);
    }
}

TEST_F(SkinTest, AGridsArrowClickGoesOnUntilTheGridReallyMoves) {
    SetRange(Wnd, SB_VERT, 0, 999, 100);
    // Makes the window behave like a grid with rows 50 high, which refuses to stop between them.
    SnapTo = 50;
    Skin->InitWnd(Wnd, wtGrid);
    Click(Centre(GetScrollBarParts(Wnd, 1).Part[3]));
    std::vector<int> positions;
    for (const TScrollNote& n : Notes)
        if (n.Code == SB_THUMBPOSITION) positions.push_back(n.Pos);
    // Steps of 18: 18 and 36 are rounded down to 0 and the bar stays, 54 becomes 50 and the bar
    // moves, which ends the click.
    EXPECT_EQ(positions, (std::vector<int>{18, 36, 54}));
    EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 50);
}

TEST_F(SkinTest, DraggingTheThumbTracksAndDropsWhereReleased) {
    Skin->InitWnd(Wnd, wtNormal);
    const TScrollBarParts p = GetScrollBarParts(Wnd, 1);
    const TPoint grab = Centre(p.Part[2]), to = Moved(grab, 0, 30);
    // Pixels become positions by the ratio of 90 to the thumb's travel. The thumb starts at the
    // track's top, so 30 pixels over a travel of 85 would give 32. Positions end at 90.
    const int expected = std::min(90, MulDiv(p.Part[2].Top + 30 - p.Part[1].Top, 90, p.Part[1].Height() - p.Part[2].Height()));
    // Press, move and release are all queued first; the loop works through them in the pump.
    Press(grab);
    headless::MouseMoveScreen(Screen(to));
    Release(to);
    headless::Pump();
    ASSERT_EQ(Notes.size(), 3u);
    EXPECT_EQ(Notes[0].Code, SB_THUMBTRACK);
    EXPECT_EQ(Notes[0].Pos, expected);
    EXPECT_EQ(Notes[0].Tracked, expected);
    EXPECT_EQ(Notes[1].Code, SB_THUMBPOSITION);
    EXPECT_EQ(Notes[1].Pos, expected);
    EXPECT_EQ(Notes[2].Code, SB_ENDSCROLL);
    // The drop carries the last tracked position, and the window applies it.
    EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), expected);
}

TEST_F(SkinTest, AThumbDraggedOutOfItsZoneGoesBackToItsStartAndDropsNothing) {
    SetScrollPos(Wnd, SB_VERT, 20, FALSE);
    Skin->InitWnd(Wnd, wtNormal);
    const TScrollBarParts p = GetScrollBarParts(Wnd, 1);
    // 150 pixels to the left is outside the zone around the bar, although the 30 down would
    // otherwise move the thumb.
    const TPoint grab = Centre(p.Part[2]), away = Moved(grab, -150, 30);
    Press(grab);
    headless::MouseMoveScreen(Screen(away));
    Release(away);
    headless::Pump();
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0].Code, SB_THUMBTRACK);
    // The position from before the press is sent as a tracking message, so a window that follows
    // the drag goes back as well.
    EXPECT_EQ(Notes[0].Pos, 20);
    EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 20);
    // The thumb is back where it was grabbed, so no tracked position is left behind.
    EXPECT_EQ(GetScrollBarParts(Wnd, 1).Part[2], p.Part[2]);
}

TEST_F(SkinTest, AThumbThatFillsItsTrackKeepsThePositionOfThePress) {
    // 42 pixels: two arrows of 17 and a track of 8 that the thumb (8 at least) fills.
    DestroyWindow(Wnd);
    Wnd = MakeWindow(0, WS_VSCROLL, 60, 42);
    SetScrollPos(Wnd, SB_VERT, 7, FALSE);
    Skin->InitWnd(Wnd, wtNormal);
    const TScrollBarParts p = GetScrollBarParts(Wnd, 1);
    // Thumb and track are equally long, so there is no travel by which pixels could be turned into
    // positions.
    ASSERT_EQ(p.Part[2].Height(), p.Part[1].Height());
    const TPoint grab = Centre(p.Part[2]), to = Moved(grab, 0, 6);
    Press(grab);
    headless::MouseMoveScreen(Screen(to));
    Release(to);
    headless::Pump();
    ASSERT_EQ(Notes.size(), 3u);
    // Both the tracking message and the drop carry the position held at the press, despite the 6
    // pixels moved.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Notes[i].Pos, 7) << i;
    EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 7);
}

TEST_F(SkinTest, AQuitRequestEndsTheLoopAndReachesTheApplication) {
    Skin->InitWnd(Wnd, wtNormal);
    const TPoint arrow = Centre(GetScrollBarParts(Wnd, 1).Part[3]);
    // Posted from inside the first repeat, while the loop is the one reading messages.
    OnScroll = [&](const TScrollNote&) { PostQuitMessage(7); };
    Press(arrow);
    headless::Pump();
    EXPECT_EQ(Notes.size(), 1u);
    EXPECT_NE(GetCapture(), Wnd);
    EXPECT_FALSE(Data()->Tracking);
    MSG m;
    // The request is still there for the application's main loop with its exit code. Removing it
    // keeps it from ending anything later.
    ASSERT_TRUE(PeekMessage(m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 7u);
    // Cleared first, so the late release cannot post another quit.
    OnScroll = nullptr;
    Release(arrow);
    headless::Pump();
}

TEST_F(SkinTest, PictureOfASkinnedWindow) {
    Skin->InitWnd(Wnd, wtNormal);
    SetScrollPos(Wnd, SB_VERT, 30, TRUE);
    headless::Pump();
    const auto dir = std::filesystem::path(::testing::TempDir()) / "tarvex-pictures";
    std::filesystem::create_directories(dir);
    // Checks that the picture can be saved; the look is for a person to judge.
    EXPECT_TRUE(headless::SaveScreenshot(Form->GetHandle(), (dir / "skinned-scroll-bars.png").string()));
}

// --- The grid ----------------------------------------------------------------------------------

class SkinnedGridTest : public tarvex::test::GridTest {
protected:
    void SetUp() override {
        // Switched before the grid is made and back after it is gone, so the timers of both grid
        // and skin live on one clock.
        SetManualClock(true);
        GridTest::SetUp();
    }
    void TearDown() override {
        GridTest::TearDown();
        SetManualClock(false);
    }
};

TEST_F(SkinnedGridTest, BothGlyphPicturesSkinTheGridAndItsEditorAndEitherClearedTakesTheSkinOff) {
    Grid->SetRows(400);
    Grid->SetCols(40);
    TRyxGridOptions options = Grid->GetOptions();
    options.Include(agoEditing);
    Grid->SetOptions(options);
    headless::Pump();
    const HWND h = Grid->GetHandle();
    auto s16 = FlatStrip(16), s18 = FlatStrip(18);
    Grid->GetScroll16Bitmap()->SetBitmap(s16.get());
    EXPECT_EQ(GetWndScrollData(h), nullptr) << "one picture is not enough";
    Grid->GetScroll18Bitmap()->SetBitmap(s18.get());
    TWndScrollData* d = GetWndScrollData(h);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->WndType, wtGrid);
    // The strips went to the grid's skin.
    EXPECT_EQ(COLORREF(d->Owner->GetScrollGlyph18()->GetCanvas()->GetPixel(3 * 18 + 2, 2)) & 0xFFFFFF, TileColour(3, 18));

    // An arrow click scrolls the grid through its own scroll handling, by one row.
    const TScrollBarParts p = GetScrollBarParts(h, 1);
    const int rowTop = Grid->CellRect(5, 1).Top;
    // The click goes through the screen, so it lands on the panel over the bar as a user's click
    // would.
    headless::MouseButtonScreen(headless::WindowToScreenPoint(h, Centre(p.Part[3])), imbLeft, true);
    headless::MouseButtonScreen(headless::WindowToScreenPoint(h, Centre(p.Part[3])), imbLeft, false);
    headless::Pump();
    // One step equals the height of one row, and the position started at 0.
    EXPECT_EQ(GetScrollPos(h, SB_VERT), Grid->GetRowHeight(1));
    EXPECT_EQ(Grid->CellRect(5, 1).Top, rowTop - Grid->GetRowHeight(1));

    // A click on the focused cell opens the editor.
    const TRect cell = Grid->CellRect(5, 1);
    // The first click brings the focus to the cell, the second opens the editor. A second on the
    // clock between them keeps them from counting as a double click.
    for (int i = 0; i < 2; ++i) {
        headless::Click(h, Centre(cell));
        AdvanceClock(1000);
        headless::Pump();
    }
    ASSERT_TRUE(Grid->GetEditorMode());
    ASSERT_NE(Grid->Editors().GetInplaceEditor(), nullptr);
    TWndScrollData* e = GetWndScrollData(Grid->Editors().GetInplaceEditor()->GetHandle());
    ASSERT_NE(e, nullptr) << "an editor made later joins the skin";
    // The editor is attached as a normal window, without the grid's rule of going on until a row
    // is passed.
    EXPECT_EQ(e->WndType, wtNormal);

    Grid->GetScroll18Bitmap()->SetGraphic(nullptr);
    EXPECT_EQ(GetWndScrollData(h), nullptr);
    // One cleared picture takes the skin off the editor too, although the other picture is still
    // set.
    EXPECT_EQ(GetWndScrollData(Grid->Editors().GetInplaceEditor()->GetHandle()), nullptr);
}

TEST_F(SkinnedGridTest, PictureOfASkinnedGrid) {
    Grid->SetRows(60);
    Grid->SetCols(20);
    auto s16 = LoadModuleBitmap(u"scroll16"), s18 = LoadModuleBitmap(u"scroll18");
    ASSERT_TRUE(s16 && s18);
    // Both strips hold 24 square tiles: 24 * 16 = 384 and 24 * 18 = 432.
    EXPECT_EQ(s16->GetWidth(), 384);
    EXPECT_EQ(s18->GetWidth(), 432);
    Grid->GetScroll16Bitmap()->SetBitmap(s16.get());
    Grid->GetScroll18Bitmap()->SetBitmap(s18.get());
    // Away from the start, so the picture shows track on both sides of the thumb.
    SetScrollPos(Grid->GetHandle(), SB_VERT, 200, TRUE);
    headless::Pump();
    const auto dir = std::filesystem::path(::testing::TempDir()) / "tarvex-pictures";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(headless::SaveScreenshot(Form->GetHandle(), (dir / "skinned-grid.png").string()));
}

}  // namespace
