// Standard scroll bars: their state, their classic drawing, and the mouse tracking that
// turns clicks and drags into WM_HSCROLL/WM_VSCROLL.
#include "ScrollBar.h"

#include <algorithm>

#include "Paint.h"
#include "SysColors.h"
#include "WindowManager.h"

namespace tarvex {
namespace wm {
namespace {

// One timer id serves both arrows and page areas. This is enough because a single press is tracked
// at a time, and each way of ending a press kills it.
constexpr UINT_PTR kRepeatTimer = 0xFFFE;
// The wait before the first repeat is longer than the later ones, so a short click gives one step
// instead of several.
constexpr UINT kFirstDelay = 400;
constexpr UINT kRepeatDelay = 50;

enum TPart { ptNone, ptLineUp, ptPageUp, ptThumb, ptPageDown, ptLineDown };

DWORD BarStyle(int Bar) { return Bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// A snapshot worked out afresh by Geometry on each call. Hit testing, dragging, drawing and the
// info queries all use it, so they agree on where the parts are. Offsets run along the bar, down
// or to the right, whichever way it lies.
struct TGeom {
    TRect Bar;            // window coordinates
    bool Vert = true;
    int Length = 0;       // along the bar
    int Arrow = 0;
    int ThumbStart = 0;   // from the bar's start
    int ThumbLen = 0;     // 0: no thumb
    bool Enabled = true;
};

// A field added to TGeom has to be compared here too, or SetScrollInfo will skip the redraw when
// only that field changes.
bool LooksDifferent(const TGeom& A, const TGeom& B) {
    return A.Bar != B.Bar || A.Vert != B.Vert || A.Length != B.Length || A.Arrow != B.Arrow ||
           A.ThumbStart != B.ThumbStart || A.ThumbLen != B.ThumbLen || A.Enabled != B.Enabled;
}

int MulDivFloor(int64_t a, int64_t b, int64_t c) { return c == 0 ? 0 : static_cast<int>(a * b / c); }
// Rounded to the nearest (halves up), for operands that are not negative.
int MulDivNearest(int64_t a, int64_t b, int64_t c) { return c <= 0 ? 0 : static_cast<int>((a * b + c / 2) / c); }

// Largest position the thumb can reach.
int MaxPos(const TScrollData& d) { return d.Max - std::max<int>(static_cast<int>(d.Page) - 1, 0); }

// The page must be smaller than the number of positions, so that there is somewhere to scroll to.
// For 0 to 9, a page of 9 still leaves positions 0 and 1, while a page of 10 shows everything and
// gives false. Page 0 means no page size is set, and then any range with Max above Min will do.
bool Scrollable(const TScrollData& d) {
    if (d.Max <= d.Min) return false;
    return d.Page == 0 || static_cast<int64_t>(d.Page) <= static_cast<int64_t>(d.Max) - d.Min;
}

// The bar's parts with the thumb placed for Pos, or for the bar's own position without one.
TGeom Geometry(const TWnd* W, int Bar, const int* Pos = nullptr) {
    TGeom g;
    g.Bar = ScrollBarRect(W, Bar);
    g.Vert = Bar == SB_VERT;
    g.Length = g.Vert ? g.Bar.Height() : g.Bar.Width();
    int thick = g.Vert ? g.Bar.Width() : g.Bar.Height();
    // On a bar shorter than two full arrows, each arrow shrinks to half the length so that they do
    // not overlap.
    g.Arrow = std::min(thick, g.Length / 2);
    const TScrollData& d = W->Bars[Bar];
    g.Enabled = !(W->Style & WS_DISABLED) && d.Disabled != ESB_DISABLE_BOTH && Scrollable(d);
    int track = g.Length - 2 * g.Arrow;
    // ThumbLen is still 0 here, which PartAt and DrawScrollBar take as a bar without a thumb. The
    // arrows are already set and remain usable for drawing.
    if (!g.Enabled || track <= 0) return g;
    int64_t range = static_cast<int64_t>(d.Max) - d.Min + 1;
    // The thumb takes the page's share of the track, but at least 8 pixels so it can be grabbed.
    // For a bar 17 by 200 with range 0 to 99 and page 10, the track is 200 - 34 = 166 and the
    // thumb 166 * 10 / 100 = 16. Without a page the thumb is as long as the bar is thick.
    int thumb = d.Page == 0 ? thick : std::max(8, MulDivFloor(track, d.Page, range));
    if (thumb > track || track < 8) return g;
    const int64_t top = std::max(MaxPos(d), d.Min), span = top - d.Min;
    // An explicit Pos wins, then the drag position, then the stored one. During a drag the thumb
    // therefore follows the pointer even if the window leaves its own position unchanged.
    const int64_t pos = std::clamp<int64_t>(Pos ? *Pos : d.Tracking ? d.TrackPos : d.Pos, d.Min, top);
    // Position 45 of 0 to 90 with 150 pixels of free travel gives (150 * 45 + 45) / 90 = 75, so
    // with a 17 pixel arrow the thumb starts at 92.
    int start = span <= 0 ? 0 : MulDivNearest(track - thumb, pos - d.Min, span);
    g.ThumbStart = g.Arrow + std::clamp(start, 0, track - thumb);
    g.ThumbLen = thumb;
    return g;
}

TPart PartAt(const TGeom& g, TPoint WindowPt) {
    if (!g.Bar.Contains(WindowPt)) return ptNone;
    // Each part includes its first pixel and excludes its end. With arrows of 17, length 200 and a
    // 16 pixel thumb at 92, offsets 0 to 16 are line up, 17 to 91 page up, 92 to 107 the thumb,
    // 108 to 182 page down and 183 to 199 line down. A disabled bar still reports its arrows, so
    // callers must check Enabled themselves.
    int a = g.Vert ? WindowPt.Y - g.Bar.Top : WindowPt.X - g.Bar.Left;
    if (a < g.Arrow) return ptLineUp;
    if (a >= g.Length - g.Arrow) return ptLineDown;
    if (!g.ThumbLen) return ptNone;
    if (a < g.ThumbStart) return ptPageUp;
    if (a < g.ThumbStart + g.ThumbLen) return ptThumb;
    return ptPageDown;
}

// The one press in progress, shared by all windows. ScrollTrackStart fills it, ScrollTrackMouse
// and ScrollTrackTimer act on it, and button up or ScrollTrackCancel ends it. Wnd and Bar keep
// their old values afterwards, so Active must be tested first. The window is held by handle and
// looked up with Live again, because a scroll message may run code that destroys it.
struct TTrack {
    bool Active = false;
    HWND Wnd = nullptr;
    int Bar = SB_VERT;
    TPart Part = ptNone;
    bool Over = false;      // the pointer is still over the pressed part
    int GrabOffset = 0;     // pointer offset inside the thumb
    TPoint Pt;              // last pointer position, window coordinates
};

TTrack& Track() {
    static TTrack t;
    return t;
}

// The message carries just the low 16 bits of the position: 70000 arrives as 4464. During a drag a
// handler can get the full value from GetScrollInfo with SIF_TRACKPOS.
void SendScroll(HWND Wnd, int Bar, WORD Code, int Pos) {
    SendMessage(Wnd, Bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(Code, static_cast<WORD>(Pos & 0xFFFF)), 0);
}

WORD CodeOf(TPart p) {
    switch (p) {
        case ptLineUp: return SB_LINEUP;
        case ptLineDown: return SB_LINEDOWN;
        case ptPageUp: return SB_PAGEUP;
        case ptPageDown: return SB_PAGEDOWN;
        default: return SB_ENDSCROLL;
    }
}

void RedrawBar(TWnd* W) {
    // Nothing is drawn here. The flag belongs to the whole window, not to one bar.
    W->NcDirty = true;
    Wake();
}

TPoint ToWindow(const TWnd* W, TPoint ScreenPt) {
    TPoint o = WindowOrigin(W);
    return {ScreenPt.X - o.X, ScreenPt.Y - o.Y};
}

// Sets the bar's visibility from its range; true when the frame changed.
bool UpdateVisibility(TWnd* W, int Bar, bool DisableNoScroll) {
    TScrollData& d = W->Bars[Bar];
    DWORD bit = BarStyle(Bar);
    bool visible = (W->Style & bit) != 0;
    if (Scrollable(d)) {
        // A full disable is lifted only by a call that carries the flag; without it a scrollable
        // bar can be shown and still be disabled.
        if (d.Disabled == ESB_DISABLE_BOTH && DisableNoScroll) d.Disabled = ESB_ENABLE_BOTH;
        if (!visible) {
            W->Style |= bit;
            return true;
        }
        return false;
    }
    // The bar stays in place, greyed, instead of vanishing, so the client area keeps its size when
    // the content becomes short enough to fit.
    if (DisableNoScroll) {
        d.Disabled = ESB_DISABLE_BOTH;
        if (!visible) {
            W->Style |= bit;
            return true;
        }
        return false;
    }
    if (visible) {
        W->Style &= ~bit;
        return true;
    }
    return false;
}

// Page is limited before Pos because MaxPos depends on it. For 0 to 9 with page 20, the page
// becomes 10, the largest position 0, and Pos ends at 0. With Max below Min, the page becomes 0
// and Pos becomes Min; the std::max keeps the bounds of std::clamp in order.
void Clamp(TScrollData& d) {
    if (d.Max >= d.Min) {
        int64_t range = static_cast<int64_t>(d.Max) - d.Min + 1;
        if (static_cast<int64_t>(d.Page) > range) d.Page = static_cast<UINT>(range);
    } else {
        d.Page = 0;
    }
    int maxPos = std::max(MaxPos(d), d.Min);
    d.Pos = std::clamp(d.Pos, d.Min, maxPos);
}

}  // namespace

TRect ScrollBarRect(const TWnd* W, int Bar) {
    TFrameLayout l = Layout(W);
    return Bar == SB_VERT ? l.VScroll : l.HScroll;
}

bool ScrollTrackActive(HWND Wnd) { return Track().Active && Track().Wnd == Wnd && Wnd; }

void ScrollTrackStart(TWnd* W, int Bar, TPoint ScreenPt) {
    auto& t = Track();
    if (t.Active) return;
    TGeom g = Geometry(W, Bar);
    TPoint wp = ToWindow(W, ScreenPt);
    TPart part = PartAt(g, wp);
    if (!g.Enabled || part == ptNone) return;
    UINT dis = W->Bars[Bar].Disabled;
    if ((part == ptLineUp && (dis & ESB_DISABLE_LTUP)) || (part == ptLineDown && (dis & ESB_DISABLE_RTDN))) return;
    HWND h = W->Handle;
    SetCapture(h);
    // Changing the capture can send messages, so the window is looked up again, and the tracking
    // state is filled in only once it is known to exist.
    if (!(W = Live(h))) return;
    t.Active = true;
    t.Wnd = h;
    t.Bar = Bar;
    t.Part = part;
    t.Over = true;
    t.Pt = wp;
    RedrawBar(W);
    if (part == ptThumb) {
        TScrollData& d = W->Bars[Bar];
        d.Tracking = true;
        d.TrackPos = d.Pos;
        // Keeping the grab point stops the thumb from jumping at the first move: a press at offset
        // 97 on a thumb starting at 92 stores 5.
        t.GrabOffset = (g.Vert ? wp.Y - g.Bar.Top : wp.X - g.Bar.Left) - g.ThumbStart;
        return;
    }
    // The timer is set before the message goes out, since the handler may end the press or destroy
    // the window; set afterwards, it could outlive the press. From here on only the handle is
    // used.
    SetSystemTimer(h, kRepeatTimer, kFirstDelay);
    SendScroll(h, Bar, CodeOf(part), 0);
}

// True means the event belongs to the held bar and was used up; false means no press is active or
// its window is gone.
bool ScrollTrackMouse(UINT Msg, TPoint ScreenPt) {
    auto& t = Track();
    TWnd* w = Live(t.Wnd);
    if (!t.Active || !w) return false;
    TPoint wp = ToWindow(w, ScreenPt);
    t.Pt = wp;
    HWND h = t.Wnd;
    int bar = t.Bar;
    if (Msg == WM_MOUSEMOVE) {
        TGeom g = Geometry(w, bar);
        if (t.Part == ptThumb) {
            TScrollData& d = w->Bars[bar];
            // The thumb's free travel, not the whole track: 200 - 34 - 16 = 150 in the example in
            // Geometry.
            int track = g.Length - 2 * g.Arrow - g.ThumbLen;
            int a = (g.Vert ? wp.Y - g.Bar.Top : wp.X - g.Bar.Left) - t.GrabOffset - g.Arrow;
            a = std::clamp(a, 0, std::max(track, 0));
            int maxPos = MaxPos(d);
            // The inverse of the placement in Geometry, rounded to the nearest position: 75 pixels
            // of 150 over 0 to 90 gives (75 * 90 + 75) / 150 = 45. The product is taken in 64 bits
            // because a large range would overflow an int.
            int pos = track <= 0 ? d.Min : d.Min + static_cast<int>((static_cast<int64_t>(a) * (static_cast<int64_t>(maxPos) - d.Min) + track / 2) / track);
            pos = std::clamp(pos, d.Min, std::max(maxPos, d.Min));
            // Moves within the same position send nothing. Pos itself is left alone; moving the
            // content and storing the new position is up to the window.
            if (pos != d.TrackPos) {
                d.TrackPos = pos;
                RedrawBar(w);
                SendScroll(h, bar, SB_THUMBTRACK, pos);
            }
        } else {
            bool over = PartAt(g, wp) == t.Part;
            // A held page area counts as pressed anywhere on the bar, because the thumb moves
            // towards the pointer and changes the part beneath it. ScrollTrackTimer makes the
            // finer test.
            if (t.Part == ptPageUp || t.Part == ptPageDown) over = g.Bar.Contains(wp);
            if (over != t.Over) {
                t.Over = over;
                RedrawBar(w);
            }
        }
        return true;
    }
    if (Msg == WM_LBUTTONUP) {
        bool thumb = t.Part == ptThumb;
        KillSystemTimer(h, kRepeatTimer);
        if (thumb) {
            int pos = w->Bars[bar].TrackPos;
            // Tracking is still set while this is sent, so the handler can read the full position
            // through SIF_TRACKPOS. Once it is cleared, the thumb returns to Pos, wherever the
            // handler left that.
            SendScroll(h, bar, SB_THUMBPOSITION, pos);
            if ((w = Live(h))) w->Bars[bar].Tracking = false;
        }
        // Cleared before the capture is released, so that a ScrollTrackCancel call made during the
        // release returns at once and SB_ENDSCROLL is not sent twice.
        t.Active = false;
        t.Part = ptNone;
        if (GetCapture() == h) ReleaseCapture();
        if ((w = Live(h))) {
            RedrawBar(w);
            SendScroll(h, bar, SB_ENDSCROLL, 0);
        }
        return true;
    }
    return true;   // other buttons do nothing while a bar is held
}

// Ends a press without SB_THUMBPOSITION, so a dragged thumb falls back to the stored Pos. The
// state is cleared before the message goes out, and the capture is left to the caller.
void ScrollTrackCancel() {
    auto& t = Track();
    if (!t.Active) return;
    HWND h = t.Wnd;
    int bar = t.Bar;
    t.Active = false;
    t.Part = ptNone;
    KillSystemTimer(h, kRepeatTimer);
    if (TWnd* w = Live(h)) {
        w->Bars[bar].Tracking = false;
        RedrawBar(w);
        SendScroll(h, bar, SB_ENDSCROLL, 0);
    }
}

void ScrollTrackTimer(HWND Wnd) {
    auto& t = Track();
    TWnd* w = Live(Wnd);
    // A tick that no longer matches a held arrow or page area stops its own timer.
    if (!t.Active || t.Wnd != Wnd || !w || t.Part == ptThumb) {
        KillSystemTimer(Wnd, kRepeatTimer);
        return;
    }
    // Setting the same id again replaces the first delay with the shorter repeat. It comes before
    // the Over test, so repeating resumes when the pointer returns to the part.
    SetSystemTimer(Wnd, kRepeatTimer, kRepeatDelay);
    if (!t.Over) return;
    // A page repeat stops once the thumb has reached the pointer.
    if (t.Part == ptPageUp || t.Part == ptPageDown) {
        TGeom g = Geometry(w, t.Bar);
        // Uses the last known pointer position against the thumb's present place, since the thumb
        // moves even when the mouse does not.
        TPart now = PartAt(g, t.Pt);
        if (now != t.Part) return;
    }
    SendScroll(Wnd, t.Bar, CodeOf(t.Part), 0);
}

void DrawScrollBar(HDC DC, const TWnd* W, int Bar, const TRect& R) {
    if (R.IsEmpty()) return;
    TGeom g = Geometry(W, Bar);
    auto& t = Track();
    bool tracking = t.Active && t.Wnd == W->Handle && t.Bar == Bar;
    UINT dis = W->Bars[Bar].Disabled;
    TPoint off{R.Left - g.Bar.Left, R.Top - g.Bar.Top};
    // Sizes come from Geometry and the origin from R, so the bar can be drawn elsewhere than at
    // its place in the window. R should have the size of the window's own bar.
    auto seg = [&](int from, int to) {
        return g.Vert ? TRect{R.Left, R.Top + from, R.Right, R.Top + to}
                      : TRect{R.Left + from, R.Top, R.Left + to, R.Bottom};
    };
    (void)off;
    // Arrows
    TRect a1 = seg(0, g.Arrow), a2 = seg(g.Length - g.Arrow, g.Length);
    UINT s1 = g.Vert ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
    UINT s2 = g.Vert ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
    if (!g.Enabled || (dis & ESB_DISABLE_LTUP)) s1 |= DFCS_INACTIVE;
    if (!g.Enabled || (dis & ESB_DISABLE_RTDN)) s2 |= DFCS_INACTIVE;
    // The arrow looks pressed only while the pointer is over it, and pops up when the pointer is
    // dragged off.
    if (tracking && t.Over && t.Part == ptLineUp) s1 |= DFCS_PUSHED | DFCS_FLAT;
    if (tracking && t.Over && t.Part == ptLineDown) s2 |= DFCS_PUSHED | DFCS_FLAT;
    DrawFrameControl(DC, &a1, DFC_SCROLL, s1);
    DrawFrameControl(DC, &a2, DFC_SCROLL, s2);
    // Track: the classic dither of highlight and face; a held page area shows dark.
    TRect track = seg(g.Arrow, g.Length - g.Arrow);
    if (track.IsEmpty()) return;
    COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
    COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    // The base is filled with the face colour, and c2 only tells whether a pattern is needed at
    // all.
    auto dither = [&](const TRect& r, COLORREF c1, COLORREF c2) {
        if (r.IsEmpty()) return;
        FillRect(DC, &r, GetSysColorBrush(COLOR_BTNFACE));
        if (c1 == c2) return;
        HBRUSH b = CreateSolidBrush(c1);
        for (int y = r.Top; y < r.Bottom; ++y) {
            // Dots fall where x + y is even, whatever the left edge: with Left 3 and y 4 the row
            // starts at x 4. The areas on both sides of the thumb thus share one pattern.
            int x0 = r.Left + ((r.Left + y) & 1);
            for (int x = x0; x < r.Right; x += 2) {
                TRect px{x, y, x + 1, y + 1};
                FillRect(DC, &px, b);
            }
        }
        DeleteObject(b);
    };
    if (!g.ThumbLen) {
        dither(track, hi, face);
        return;
    }
    TRect up = seg(g.Arrow, g.ThumbStart), th = seg(g.ThumbStart, g.ThumbStart + g.ThumbLen);
    TRect down = seg(g.ThumbStart + g.ThumbLen, g.Length - g.Arrow);
    bool upHeld = tracking && t.Over && t.Part == ptPageUp;
    bool downHeld = tracking && t.Over && t.Part == ptPageDown;
    if (upHeld) FillRect(DC, &up, GetSysColorBrush(COLOR_3DDKSHADOW)); else dither(up, hi, face);
    if (downHeld) FillRect(DC, &down, GetSysColorBrush(COLOR_3DDKSHADOW)); else dither(down, hi, face);
    (void)dark;
    TRect thumb = th;
    DrawEdge(DC, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

}  // namespace wm

using namespace wm;

// Returns the position after clamping, which may differ from the one asked for.
int real::SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, BOOL Redraw) {
    TWnd* w = Live(Wnd);
    if (!w || (Bar != SB_HORZ && Bar != SB_VERT)) return 0;
    TScrollData& d = w->Bars[Bar];
    // A bar on screen is drawn again only when it looks different: a line's scroll in a long
    // range moves the thumb by less than a pixel.
    const bool shown = (w->Style & BarStyle(Bar)) != 0;
    // Taken before any field changes, for the comparison at the end.
    const TGeom before = shown ? Geometry(w, Bar) : TGeom{};
    const UINT disabledBefore = d.Disabled;
    // From now on GetScrollInfo answers for this bar even while it is hidden.
    d.Touched = true;
    if (Info.fMask & SIF_RANGE) {
        d.Min = Info.nMin;
        d.Max = Info.nMax;
    }
    if (Info.fMask & SIF_PAGE) d.Page = Info.nPage;
    if (Info.fMask & SIF_POS) d.Pos = Info.nPos;
    // Clamped once, after all fields are in, so a new range and a position valid only in that
    // range can come in the same call.
    Clamp(d);
    int pos = d.Pos;
    // Setting just the position cannot show or hide the bar; that takes a range or a page.
    bool frame = (Info.fMask & (SIF_RANGE | SIF_PAGE)) &&
                 UpdateVisibility(w, Bar, (Info.fMask & SIF_DISABLENOSCROLL) != 0);
    // A bar that appears or goes changes the client area, so the frame is recalculated even when
    // Redraw is FALSE.
    if (frame) RecalcClient(w, true);
    else if (Redraw && (w = Live(Wnd)) && (w->Style & BarStyle(Bar)) &&
             (!shown || w->Bars[Bar].Disabled != disabledBefore || LooksDifferent(before, Geometry(w, Bar))))
        RedrawBar(w);
    return pos;
}

BOOL real::GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info) {
    TWnd* w = Live(Wnd);
    if (!w || (Bar != SB_HORZ && Bar != SB_VERT)) return FALSE;
    const TScrollData& d = w->Bars[Bar];
    if (!d.Touched && !(w->Style & BarStyle(Bar))) return FALSE;
    if (Info.fMask & SIF_RANGE) {
        Info.nMin = d.Min;
        Info.nMax = d.Max;
    }
    if (Info.fMask & SIF_PAGE) Info.nPage = d.Page;
    if (Info.fMask & SIF_POS) Info.nPos = d.Pos;
    // Outside a drag the track position is simply the stored one.
    if (Info.fMask & SIF_TRACKPOS) Info.nTrackPos = d.Tracking ? d.TrackPos : d.Pos;
    return TRUE;
}

int real::SetScrollPos(HWND Wnd, int Bar, int Pos, BOOL Redraw) {
    TWnd* w = Live(Wnd);
    if (!w || (Bar != SB_HORZ && Bar != SB_VERT)) return 0;
    int old = w->Bars[Bar].Pos;
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = Pos;
    // Going through SetScrollInfo gives the same clamping and the same redraw test.
    real::SetScrollInfo(Wnd, Bar, si, Redraw);
    return old;
}

int GetScrollPos(HWND Wnd, int Bar) {
    TWnd* w = Live(Wnd);
    if (!w || (Bar != SB_HORZ && Bar != SB_VERT)) return 0;
    return w->Bars[Bar].Pos;
}

BOOL SetScrollRange(HWND Wnd, int Bar, int Min, int Max, BOOL Redraw) {
    if (!Live(Wnd)) return FALSE;
    SCROLLINFO si;
    // With SIF_RANGE set, this can also show or hide the bar: a range of 0 to 0 hides it. An
    // existing page and position are clamped to the new range.
    si.fMask = SIF_RANGE;
    si.nMin = Min;
    si.nMax = Max;
    SetScrollInfo(Wnd, Bar, si, Redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND Wnd, int Bar, int* Min, int* Max) {
    TWnd* w = Live(Wnd);
    if (!w || (Bar != SB_HORZ && Bar != SB_VERT)) return FALSE;
    if (Min) *Min = w->Bars[Bar].Min;
    if (Max) *Max = w->Bars[Bar].Max;
    return TRUE;
}

BOOL ShowScrollBar(HWND Wnd, int Bar, BOOL Show) {
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    DWORD bits = Bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : Bar == SB_VERT ? WS_VSCROLL
                 : Bar == SB_HORZ                          ? WS_HSCROLL : 0;
    if (!bits) return FALSE;
    DWORD style = Show ? (w->Style | bits) : (w->Style & ~bits);
    // Marked even when the style stays the same, so the bar's values can be read although it is
    // hidden.
    if (Bar != SB_HORZ) w->Bars[SB_VERT].Touched = true;
    if (Bar != SB_VERT) w->Bars[SB_HORZ].Touched = true;
    if (style == w->Style) return TRUE;
    w->Style = style;
    RecalcClient(w, true);
    return TRUE;
}

// Arrows holds the sides to disable, so 0 enables both. The result is TRUE only if something
// changed.
BOOL EnableScrollBar(HWND Wnd, UINT Bar, UINT Arrows) {
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    bool changed = false;
    for (int b : {SB_HORZ, SB_VERT}) {
        if (!(static_cast<int>(Bar) == b || Bar == SB_BOTH)) continue;
        if (w->Bars[b].Disabled != Arrows) changed = true;
        w->Bars[b].Disabled = Arrows;
    }
    if (changed) RedrawBar(w);
    return changed ? TRUE : FALSE;
}

namespace {

// With Pos the thumb is measured as if the bar stood there, without moving it or sending anything;
// a value outside the range is clamped by Geometry.
BOOL ScrollBarInfo(HWND Wnd, LONG IdObject, const int* Pos, SCROLLBARINFO& Info) {
    TWnd* w = Live(Wnd);
    if (!w || (IdObject != OBJID_HSCROLL && IdObject != OBJID_VSCROLL)) return FALSE;
    int bar = IdObject == OBJID_VSCROLL ? SB_VERT : SB_HORZ;
    TGeom g = Geometry(w, bar, Pos);
    TPoint o = WindowOrigin(w);
    Info.rcScrollBar = g.Bar;
    // The rectangle becomes screen coordinates, while the thumb's ends stay offsets from the bar's
    // start, such as 92 and 108.
    OffsetRect(&Info.rcScrollBar, o.X, o.Y);
    Info.dxyLineButton = g.Arrow;
    Info.xyThumbTop = g.ThumbLen ? g.ThumbStart : 0;
    Info.xyThumbBottom = g.ThumbLen ? g.ThumbStart + g.ThumbLen : 0;
    // Only element 0, the bar as a whole, is given a state; the others stay 0.
    for (DWORD& s : Info.rgstate) s = 0;
    if (!(w->Style & BarStyle(bar)) || g.Bar.IsEmpty()) Info.rgstate[0] = STATE_SYSTEM_INVISIBLE;
    else if (!g.Enabled) Info.rgstate[0] = STATE_SYSTEM_UNAVAILABLE;
    return TRUE;
}

}  // namespace

BOOL GetScrollBarInfo(HWND Wnd, LONG IdObject, SCROLLBARINFO& Info) { return ScrollBarInfo(Wnd, IdObject, nullptr, Info); }

BOOL GetScrollBarInfoAt(HWND Wnd, LONG IdObject, int Pos, SCROLLBARINFO& Info) {
    return ScrollBarInfo(Wnd, IdObject, &Pos, Info);
}

}  // namespace tarvex
