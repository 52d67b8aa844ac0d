// The panel over one skinned scroll bar: where the bar's parts lie, how they are painted from
// the glyph strip, and the loops that run while an arrow, a page area or the thumb is held.
#include <algorithm>
#include <cstdlib>

#include "RyxScroll.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/user/Paint.h"
#include "../platform/user/ScrollBar.h"
#include "../platform/user/SysColors.h"
#include "../platform/user/User.h"
#include "../platform/user/WindowStyles.h"
#include "../platform/vcl/Messages.h"

namespace tarvex {

namespace {

// Lays out, hit-tests and paints a window's scroll bars, and turns presses on them into scroll
// messages for that window. Rectangles are worked out in the window's own coordinates, and the
// painting subtracts the bar's corner to reach the panel's. WM_NCHITTEST drives the panel: with
// the button up it refreshes the hot part, with the button down it enters a tracking loop that
// returns when the press ends. The loops hold the capture on the scrolled window and share its
// TWndScrollData, which they fetch again after sending a message because the receiver may have
// removed it.
constexpr UINT kRepeatMsg = 0x6878;
// Passed as the edge of a dragged thumb to mean that the thumb stays where the layout puts it.
// Real edges can be slightly negative, so zero or -1 would not do.
constexpr int kNoMove = -10000;
constexpr int kMaxCoord = 5000;
constexpr TColor kCrossColor = 0xD8E9EC;

// Tiles of the glyph strip.
enum : int {
    // Arrow tiles come in runs of four, ordered left, right, up, down, and each state names the
    // start of its run: a pressed down arrow is 4 + 3 = 7, a hot one 18 + 3 = 21.
    tiArrow = 0, tiArrowDown = 4, tiHThumb = 8, tiVThumb = 9, tiHTrack = 10, tiVTrack = 11,
    tiArrowGrey = 12, tiHThumbDown = 16, tiVThumbDown = 17, tiArrowHot = 18, tiHThumbHot = 22, tiVThumbHot = 23
};

bool IsArrowOrThumb(TBarPosCode Code) {
    return Code == bpcHArrowL || Code == bpcHArrowR || Code == bpcHThumb || Code == bpcVArrowU ||
           Code == bpcVArrowD || Code == bpcVThumb;
}

// Depends on the order of the enumeration: codes up to bpcHThumb belong to the horizontal bar and
// later ones to the vertical bar.
int BarOf(TBarPosCode Code) { return Code <= bpcHThumb ? 0 : 1; }
int ScrollBarKind(int Bar) { return Bar == 0 ? SB_HORZ : SB_VERT; }

// The fields are cleared before the call, so a window that gives no answer reads as an empty range
// at position 0 and not as stray stack values.
SCROLLINFO ScrollInfoOf(HWND Wnd, int Bar) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = si.nMax = si.nPos = si.nTrackPos = 0;
    si.nPage = 0;
    GetScrollInfo(Wnd, ScrollBarKind(Bar), si);
    return si;
}

// The furthest position a thumb can take.
int TopPosition(const SCROLLINFO& Si) { return std::max(Si.nMin, Si.nMax - static_cast<int>(Si.nPage) + 1); }
// With a range of 0 to 99 and a page of 10 the top is 90, so 95 becomes 90. TopPosition does not
// go below nMin, which std::clamp needs for its bounds to be in order when the page is larger than
// the range.
int ClampPosition(const SCROLLINFO& Si, int Pos) { return std::clamp(Pos, Si.nMin, TopPosition(Si)); }

// The cursor in the window's coordinates (origin at its outer top-left corner), the frame
// every rectangle of a bar is given in.
TPoint CursorInWindow(HWND Wnd) {
    TPoint p;
    GetCursorPos(p);
    TRect r;
    GetWindowRect(Wnd, r);
    return TPoint{p.X - r.Left, p.Y - r.Top};
}

// Along and across a bar.
int Along(const TRect& R, bool Vert, bool End) { return Vert ? (End ? R.Bottom : R.Top) : (End ? R.Right : R.Left); }
int Along(TPoint P, bool Vert) { return Vert ? P.Y : P.X; }

// The window system's own geometry of a bar (GetScrollBarInfo), with its rectangle moved to
// window coordinates, the thumb placed for Pos; false, and nothing set, when the window has no
// such bar on show.
bool BarInfo(HWND Wnd, int Bar, int Pos, SCROLLBARINFO& Info, TRect& R) {
    if (!GetScrollBarInfoAt(Wnd, Bar == 1 ? OBJID_VSCROLL : OBJID_HSCROLL, Pos, Info) ||
        (Info.rgstate[0] & STATE_SYSTEM_INVISIBLE) || Info.rcScrollBar.IsEmpty())
        return false;
    TRect w;
    GetWindowRect(Wnd, w);
    R = Info.rcScrollBar;
    // Only the rectangle is moved. The thumb offsets in Info stay relative to the start of the
    // bar, and Parts adds that start itself.
    OffsetRect(&R, -w.Left, -w.Top);
    return true;
}

// The arrows, the track and the thumb where the window system lays them out; the position comes
// through the diverted getter, so a tracked position counts. Shorten takes that many pixels off
// each arrow, towards the track.
TScrollBarParts Parts(HWND Wnd, int Bar, int Shorten) {
    TScrollBarParts parts;
    SCROLLBARINFO sbi;
    TRect r;
    if (!BarInfo(Wnd, Bar, ScrollInfoOf(Wnd, Bar).nPos, sbi, r)) return parts;
    const bool vert = Bar == 1;
    const int start = Along(r, vert, false), end = Along(r, vert, true);
    int first = start + sbi.dxyLineButton, last = end - sbi.dxyLineButton;
    const int thumb = std::max(0, sbi.xyThumbBottom - sbi.xyThumbTop);
    // No thumb: an empty one at the track's start.
    int thumbStart = thumb ? start + sbi.xyThumbTop : first;
    if (Shorten) {
        // The thumb keeps its place in proportion on the track the shorter arrows leave.
        const int span = last - first - thumb;
        // The thumb's travel grows by Shorten at both ends, so its offset is scaled to match. With
        // a track from 16 to 84, a thumb of 18 at the far end (66) and Shorten 1, the span is 50
        // and the new start is 15 + 50 * 52 / 50 = 67; the thumb then ends at 85, exactly the new
        // track end.
        thumbStart = first - Shorten + (thumb && span > 0 ? MulDiv(thumbStart - first, span + 2 * Shorten, span) : 0);
        first -= Shorten;
        last += Shorten;
    }
    const int thumbEnd = thumbStart + thumb;
    auto span = [&](int From, int To) {
        return vert ? TRect{r.Left, From, r.Right, To} : TRect{From, r.Top, To, r.Bottom};
    };
    parts.Part[0] = span(start, first);
    parts.Part[1] = span(first, last);
    parts.Part[2] = span(thumbStart, thumbEnd);
    parts.Part[3] = span(last, end);
    return parts;
}

TRect Cut(const TRect& R, bool Vert, int From, int To) {
    return Vert ? TRect{R.Left, From, R.Right, To} : TRect{From, R.Top, To, R.Bottom};
}

UINT_PTR& RepeatTimer() {
    static UINT_PTR id = 0;
    return id;
}

// Makes the timer fire once: it is killed here and the tracking loop starts another after each
// step, so slow handlers cannot pile up repeats. The step itself is left to the loop, which
// recognises the posted message by its null window.
void RepeatTimerProc(HWND, UINT, UINT_PTR IdEvent, DWORD) {
    KillTimer(nullptr, IdEvent);
    if (RepeatTimer() == IdEvent) RepeatTimer() = 0;
    PostThreadMessage(MainThreadId(), kRepeatMsg, 0, 0);
}

void StartRepeat(UINT Elapse) { RepeatTimer() = SetTimer(nullptr, 0, Elapse, RepeatTimerProc); }

void StopRepeat() {
    if (RepeatTimer()) KillTimer(nullptr, RepeatTimer());
    RepeatTimer() = 0;
}

// A quit request met inside a loop is posted again for the application's own loop.
bool NextMessage(MSG& M) {
    if (GetMessage(M, nullptr, 0, 0)) return true;
    PostQuitMessage(static_cast<int>(M.wParam));
    return false;
}

// GetKeyState follows the messages this thread has already taken from its queue. The button
// therefore still counts as down when a loop fetches WM_LBUTTONUP, and the loop body gets to
// handle the release.
bool LeftButtonDown() { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; }

// Copies the tile's square (or a slice of it) stretched over Dest.
void Tile(HDC Dc, const TRect& Dest, HDC Strip, int Side, int Index, int SliceFrom, int SliceLen, bool Vert) {
    if (Dest.IsEmpty()) return;
    const int x = Index * Side + (Vert ? 0 : SliceFrom), y = Vert ? SliceFrom : 0;
    const int w = Vert ? Side : SliceLen, h = Vert ? SliceLen : Side;
    StretchBlt(Dc, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Strip, x, y, w, h, SRCCOPY);
}

// The tile repeated over R from its top-left corner.
void TileOver(HDC Dc, const TRect& R, HDC Strip, int Side, int Index, int SliceFrom, int SliceLen, bool Vert) {
    const int stepX = Vert ? Side : SliceLen, stepY = Vert ? SliceLen : Side;
    // A step of zero would never advance the loops below.
    if (stepX <= 0 || stepY <= 0) return;
    for (int y = R.Top; y < R.Bottom; y += stepY)
        for (int x = R.Left; x < R.Right; x += stepX) {
            // The last column and row are cut off, not squeezed, so the pattern keeps its scale: a
            // step of 16 over 40 pixels copies 16, 16 and 8.
            const int w = std::min(stepX, R.Right - x), h = std::min(stepY, R.Bottom - y);
            const int sx = Index * Side + (Vert ? 0 : SliceFrom), sy = Vert ? SliceFrom : 0;
            BitBlt(Dc, x, y, w, h, Strip, sx, sy, SRCCOPY);
        }
}

}  // namespace

// --- Geometry ----------------------------------------------------------------------------------

TRect GetScrollBarRect(HWND Wnd, int Bar) {
    SCROLLBARINFO sbi;
    TRect h, v;
    if (Bar == 0 || Bar == 1) return BarInfo(Wnd, Bar, 0, sbi, h) ? h : TRect{};
    // The size box: where the vertical bar's columns meet the horizontal bar's rows.
    if (Bar != 3 || !BarInfo(Wnd, 0, 0, sbi, h) || !BarInfo(Wnd, 1, 0, sbi, v)) return TRect{};
    return TRect{v.Left, h.Top, v.Right, h.Bottom};
}

// Counts the positions left to the thumb. For a range of 0 to 9, a page of 10 gives 0 and the bar
// is disabled, while a page of 9 gives 1 and it is not.
bool ScrollBarDisabled(HWND Wnd, int Bar) {
    const SCROLLINFO si = ScrollInfoOf(Wnd, Bar);
    return si.nMax - si.nMin - static_cast<int>(si.nPage) + 1 < 1;
}

TScrollBarParts GetScrollBarParts(HWND Wnd, int Bar) { return Parts(Wnd, Bar, 0); }
// ScrollBarHitTest measures with these parts, whose arrows are one pixel shorter; the painting and
// the tracking loops use the plain ones.
TScrollBarParts GetScrollBarPartsEx(HWND Wnd, int Bar) { return Parts(Wnd, Bar, 1); }

// The right and bottom edges count as inside, unlike in the Win32 PtInRect. Neighbouring parts
// thus share a line of pixels, and the order of the tests in ScrollBarHitTest decides who gets it.
bool PointInRect(const TRect& R, TPoint P) {
    return R.Left <= P.X && P.X <= R.Right && R.Top <= P.Y && P.Y <= R.Bottom;
}

TBarPosCode ScrollBarHitTest(HWND Wnd, TPoint P) {
    // A thumb of no length is no target.
    auto onThumb = [&](const TRect& T) { return !T.IsEmpty() && PointInRect(T, P); };
    if (PointInRect(GetScrollBarRect(Wnd, 0), P)) {
        const TScrollBarParts p = GetScrollBarPartsEx(Wnd, 0);
        if (PointInRect(p.Part[0], P)) return bpcHArrowL;
        if (onThumb(p.Part[2])) return bpcHThumb;
        if (PointInRect(p.Part[3], P)) return bpcHArrowR;
        // Neither an arrow nor the thumb was hit, so the side of the thumb decides. Without a
        // thumb its empty rectangle sits at the track's start, and the track counts as the forward
        // page area.
        return P.X < p.Part[2].Left ? bpcHPageL : bpcHPageR;
    }
    if (PointInRect(GetScrollBarRect(Wnd, 1), P)) {
        const TScrollBarParts p = GetScrollBarPartsEx(Wnd, 1);
        if (onThumb(p.Part[2])) return bpcVThumb;
        if (PointInRect(p.Part[0], P)) return bpcVArrowU;
        if (PointInRect(p.Part[3], P)) return bpcVArrowD;
        return P.Y < p.Part[2].Top ? bpcVPageU : bpcVPageD;
    }
    return bpcNone;
}

// --- The panel ---------------------------------------------------------------------------------

TDrawScroll::TDrawScroll(TComponent* AOwner, HWND Wnd, bool Vert) : TCustomPanel(AOwner), FWnd(Wnd), FVert(Vert) {
    FBevelOuter = bvNone;
}

void TDrawScroll::CreateParams(TCreateParams& Params) {
    TCustomPanel::CreateParams(Params);
    // Assigned, not merged, so extended styles set by the base class are dropped.
    Params.ExStyle = WS_EX_TOOLWINDOW;
    // The panels of a top-level window (a drop-down list) are pop-ups it owns.
    if (!Params.WndParent) {
        // A window cannot be both a child and a pop-up, so WS_CHILD has to go; for a pop-up the
        // parent field then names the owner.
        Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
        Params.WndParent = FWnd;
    }
}

// Paints one part. R and BarEnd arrive in window coordinates, and X, Y is the point that becomes
// the canvas origin: the bar's corner for the panel, zero for a window DC. BarEnd, the start of
// the second arrow, matters only for a thumb.
void TDrawScroll::DrawScrollPart(TCanvas* Canvas, TBarPosCode Code, TRect R, bool Downed, int X, int Y, int BarEnd,
                                 bool Disable) {
    if (R.IsEmpty() || R.Right > kMaxCoord || R.Bottom > kMaxCoord) return;
    OffsetRect(&R, -X, -Y);
    const bool vert = BarOf(Code) == 1;
    BarEnd -= vert ? Y : X;
    // The hot look is not stored but tested against the cursor at each paint. FLeaved overrides
    // the test while the mouse is leaving.
    const bool focused = !FLeaved && !Downed && !Disable && IsArrowOrThumb(Code) &&
                         ScrollBarHitTest(FWnd, CursorInWindow(FWnd)) == Code;
    TWndScrollData* data = GetWndScrollData(FWnd);
    // A handler on the owner replaces the built-in painting entirely, so none of the glyph strip
    // code runs for that window.
    if (data && data->Owner && data->Owner->OnDrawEvent) {
        data->Owner->OnDrawEvent(data->Owner, GetScrollBarRect(FWnd, BarOf(Code)), Canvas, Code, R, Downed, Disable,
                                 focused);
        return;
    }
    if (Code == bpcNone || Code == bpcCross) {
        Canvas->GetBrush()->SetColor(kCrossColor);
        Canvas->FillRect(R);
        return;
    }
    TBitmap* strip = GetSystemMetrics(SM_CYVSCROLL) == 16 ? FBitmap16 : FBitmap18;
    if (!strip || strip->GetHeight() <= 0 || strip->GetWidth() <= 0) return;
    // Tiles are square, so the strip's height is also the width of each tile.
    const int s = strip->GetHeight();
    HDC dc = Canvas->GetHandle();
    HDC src = strip->GetCanvas()->GetHandle();
    switch (Code) {
        case bpcHArrowL: case bpcHArrowR: case bpcVArrowU: case bpcVArrowD: {
            const int n = Code == bpcHArrowL ? 0 : Code == bpcHArrowR ? 1 : Code == bpcVArrowU ? 2 : 3;
            const int base = Disable ? tiArrowGrey : Downed ? tiArrowDown : focused ? tiArrowHot : tiArrow;
            Tile(dc, R, src, s, base + n, 0, s, false);
            return;
        }
        case bpcHPageL: case bpcHPageR: TileOver(dc, R, src, s, tiHTrack, 0, s, false); return;
        case bpcVPageU: case bpcVPageD: TileOver(dc, R, src, s, tiVTrack, 0, s, true); return;
        default: break;
    }
    // A thumb: caps of 3 pixels, a repeated slice between them, a grip in the middle.
    const int tile = vert ? (Downed ? tiVThumbDown : focused ? tiVThumbHot : tiVThumb)
                          : (Downed ? tiHThumbDown : focused ? tiHThumbHot : tiHThumb);
    int start = Along(R, vert, false), n = Along(R, vert, true) - start;
    if (n < 3) {
        const TRect track = vert ? TRect{R.Left, start, R.Left + s, start + n} : TRect{start, R.Top, start + n, R.Top + s};
        Tile(dc, track, src, s, vert ? tiVTrack : tiHTrack, 0, s, vert);
        return;
    }
    // A thumb of 3 to 6 pixels is drawn 7 long and pushed back if it would run into the second
    // arrow: length 5 at 60 with BarEnd 64 is drawn from 57 to 64. It can thus cover pixels
    // outside its own part.
    if (n < 7) {
        n = 7;
        if (start + 7 > BarEnd) start = BarEnd - 7;
    }
    R = Cut(R, vert, start, start + n);
    Tile(dc, Cut(R, vert, start, start + 3), src, s, tile, 0, 3, vert);
    if (n > 6) TileOver(dc, Cut(R, vert, start + 3, start + n - 3), src, s, tile, 2, 1, vert);
    // At the shortest length, 14, the grip covers offsets 4 to 12 and the end cap 11 to 14. The
    // cap is drawn last so that it wins the shared pixel.
    if (n >= 14) Tile(dc, Cut(R, vert, start + n / 2 - 3, start + n / 2 + 5), src, s, tile, s / 2 - 4, 8, vert);
    Tile(dc, Cut(R, vert, start + n - 3, start + n), src, s, tile, s - 3, 3, vert);
}

void TDrawScroll::DrawScrollPartOnWnd(TBarPosCode Code, const TRect& R) {
    if (R.IsEmpty() || R.Right > kMaxCoord || R.Bottom > kMaxCoord) return;
    HDC dc = GetWindowDC(FWnd);
    if (!dc) return;
    {
        TCanvas canvas;
        // The canvas only borrows the DC. It is detached before the canvas goes out of scope, and
        // ReleaseDC then gives the DC back.
        canvas.SetHandle(dc);
        DrawScrollPart(&canvas, Code, R, false, 0, 0, 0, false);
        canvas.SetHandle(nullptr);
    }
    ReleaseDC(FWnd, dc);
}

// Refreshes the parts that have a hot look. Page areas and bpcNone are ignored, so WndProc and the
// mouse handlers can pass FCurrCode whatever it holds.
void TDrawScroll::RedrawScrollPart(TBarPosCode Code) {
    if (!IsArrowOrThumb(Code) || !IsWindow(FWnd) || !HandleAllocated()) return;
    const int bar = BarOf(Code);
    const TScrollBarParts p = GetScrollBarParts(FWnd, bar);
    const TRect r = GetScrollBarRect(FWnd, bar);
    const bool thumb = Code == bpcHThumb || Code == bpcVThumb;
    const int index = thumb ? 2 : (Code == bpcHArrowL || Code == bpcVArrowU) ? 0 : 3;
    DrawScrollPart(GetCanvas(), Code, p.Part[index], false, r.Left, r.Top, thumb ? Along(p.Part[3], bar == 1, false) : 0,
                   !thumb && ScrollBarDisabled(FWnd, bar));
}

// One bar whole; Pressed names an arrow drawn pressed (bpcNone for none).
void TDrawScroll::PaintBar(int Bar, TBarPosCode Pressed) {
    const TRect r = GetScrollBarRect(FWnd, Bar);
    if (r.IsEmpty()) return;
    const bool vert = Bar == 1;
    const TScrollBarParts p = GetScrollBarParts(FWnd, Bar);
    const bool disabled = ScrollBarDisabled(FWnd, Bar);
    const TBarPosCode first = vert ? bpcVArrowU : bpcHArrowL, second = vert ? bpcVArrowD : bpcHArrowR;
    TCanvas* c = GetCanvas();
    const int barEnd = Along(p.Part[3], vert, false);
    DrawScrollPart(c, vert ? bpcVPageU : bpcHPageL,
                   Cut(p.Part[1], vert, Along(p.Part[1], vert, false), Along(p.Part[2], vert, false)), false, r.Left,
                   r.Top, 0, false);
    DrawScrollPart(c, vert ? bpcVPageD : bpcHPageR,
                   Cut(p.Part[1], vert, Along(p.Part[2], vert, true), Along(p.Part[1], vert, true)), false, r.Left,
                   r.Top, 0, false);
    // The thumb follows both track pieces because a very short one is drawn larger than its part
    // and the track would paint over it.
    DrawScrollPart(c, vert ? bpcVThumb : bpcHThumb, p.Part[2], false, r.Left, r.Top, barEnd, false);
    DrawScrollPart(c, first, p.Part[0], Pressed == first, r.Left, r.Top, 0, disabled);
    DrawScrollPart(c, second, p.Part[3], Pressed == second, r.Left, r.Top, 0, disabled);
}

void TDrawScroll::Paint() {
    if (!IsWindow(FWnd)) {
        TCustomPanel::Paint();
        return;
    }
    PaintBar(FVert ? 1 : 0, bpcNone);
    PaintSizeBox();
}

void TDrawScroll::PaintSizeBox() { DrawScrollPartOnWnd(bpcCross, GetScrollBarRect(FWnd, 3)); }

// A page code matches neither arrow in PaintBar, so paging repaints the bar with nothing pressed.
void TDrawScroll::RedrawTrackedBar(int Bar, TBarPosCode Code) { PaintBar(Bar, Code); }

// The hit-test message arrives whenever the mouse is over the panel, so hot tracking and the start
// of a press both hang on it. The call does not return until a started tracking loop has ended.
void TDrawScroll::WndProc(TMessage& Message) {
    if (Message.Msg != WM_NCHITTEST || !IsWindow(FWnd)) {
        TCustomPanel::WndProc(Message);
        return;
    }
    const bool down = LeftButtonDown();
    const TBarPosCode code = ScrollBarHitTest(FWnd, CursorInWindow(FWnd));
    // The old part is redrawn before FCurrCode changes, to lose its hot look, and the new one
    // after it. Nothing changes while the button is down, since a loop then does the painting.
    if (!down && code != FCurrCode) {
        RedrawScrollPart(FCurrCode);
        FCurrCode = code;
        RedrawScrollPart(FCurrCode);
    }
    if (code == bpcNone || code == bpcCross) {
        TCustomPanel::WndProc(Message);
        return;
    }
    // The loops capture the mouse to FWnd, so this test keeps a hit test that arrives during one
    // from starting a second inside it.
    if (down && GetCapture() != FWnd) {
        switch (code) {
            case bpcHArrowL: TrackScrollButton(0, code, 0, SB_LINELEFT); break;
            case bpcHArrowR: TrackScrollButton(0, code, 3, SB_LINERIGHT); break;
            case bpcHPageL: TrackScrollButton(0, code, 1, SB_PAGELEFT); break;
            case bpcHPageR: TrackScrollButton(0, code, 1, SB_PAGERIGHT); break;
            case bpcHThumb: TrackScrollThumb(0, code); break;
            case bpcVArrowU: TrackScrollButton(1, code, 0, SB_LINEUP); break;
            case bpcVArrowD: TrackScrollButton(1, code, 3, SB_LINEDOWN); break;
            case bpcVPageU: TrackScrollButton(1, code, 1, SB_PAGEUP); break;
            case bpcVPageD: TrackScrollButton(1, code, 1, SB_PAGEDOWN); break;
            case bpcVThumb: TrackScrollThumb(1, code); break;
            default: break;
        }
    }
    Message.Result = HTNOWHERE;
}

void TDrawScroll::CMMouseEnter(TMessage& Message) {
    TCustomPanel::CMMouseEnter(Message);
    if (!IsWindow(FWnd)) return;
    FCurrCode = ScrollBarHitTest(FWnd, CursorInWindow(FWnd));
    RedrawScrollPart(FCurrCode);
}

void TDrawScroll::CMMouseLeave(TMessage& Message) {
    TCustomPanel::CMMouseLeave(Message);
    // Set just for this one redraw, so that the part is painted without its hot look even if the
    // cursor still tests as over it.
    FLeaved = true;
    RedrawScrollPart(FCurrCode);
    FLeaved = false;
}

// --- Tracking ----------------------------------------------------------------------------------

namespace {

// What both tracking loops read of a bar when the press begins.
struct TTrackedBar {
    // Both loops unpack this type by position with structured bindings, so a change in the order
    // or number of the fields must be made there too.
    bool Vert;
    UINT Msg;
    int Kind;
    TScrollBarParts Parts;
    SCROLLINFO Info;
    TRect Thumb;
    int ThumbLen, TrackStart, TrackEnd;
};

TTrackedBar TrackedBarOf(HWND Wnd, int Bar) {
    TTrackedBar t{};
    t.Vert = Bar == 1;
    t.Msg = t.Vert ? WM_VSCROLL : WM_HSCROLL;
    t.Kind = ScrollBarKind(Bar);
    t.Parts = GetScrollBarParts(Wnd, Bar);
    t.Info = ScrollInfoOf(Wnd, Bar);
    t.Thumb = t.Parts.Part[2];
    t.ThumbLen = Along(t.Thumb, t.Vert, true) - Along(t.Thumb, t.Vert, false);
    t.TrackStart = Along(t.Parts.Part[0], t.Vert, true);
    t.TrackEnd = Along(t.Parts.Part[3], t.Vert, false);
    return t;
}

// Sets the bar's position and tells the window as a finished thumb drag.
void MoveAndTell(HWND Wnd, int Bar, int Pos) {
    SCROLLINFO now = ScrollInfoOf(Wnd, Bar);
    now.fMask = SIF_ALL;
    now.nPos = now.nTrackPos = Pos;
    // The position is stored before the window is told, because the message carries only its low
    // 16 bits: 70000 would arrive as 4464. FALSE stops the window system from redrawing its own
    // bar.
    SetScrollInfo(Wnd, ScrollBarKind(Bar), now, FALSE);
    ScrollInfoOf(Wnd, Bar);
    const UINT msg = Bar == 1 ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(Wnd, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(Pos)), 0);
    SendMessage(Wnd, msg, SB_ENDSCROLL, 0);
}

}  // namespace


// Runs from the press of an arrow or page area to its release. Geometry and range are a snapshot
// taken at the start; only pos moves on, and each request is clamped to the snapshot's range.
void TDrawScroll::TrackScrollButton(int Bar, TBarPosCode Code, int PartIndex, int ScrollCode) {
    TWndScrollData* data = GetWndScrollData(FWnd);
    if (!data) return;
    const HWND wnd = FWnd;
    const auto [vert, msg, kind, parts, si, thumb, thumbLen, trackStart, trackEnd] = TrackedBarOf(wnd, Bar);
    int pos = GetScrollPos(wnd, kind);
    TRect part = parts.Part[PartIndex];
    // PartIndex 1 is the whole track, so a page area is cut down to the piece beside the thumb. It
    // is not recomputed as the thumb moves, and the pointer tests below go by it.
    if (Code == bpcHPageL || Code == bpcVPageU) part = Cut(part, vert, Along(part, vert, false), Along(thumb, vert, false));
    if (Code == bpcHPageR || Code == bpcVPageD) part = Cut(part, vert, Along(thumb, vert, true), Along(part, vert, true));
    const TRect bar = GetScrollBarRect(wnd, Bar);

    DrawScrollPart(GetCanvas(), Code, part, true, bar.Left, bar.Top, 0, ScrollBarDisabled(wnd, Bar));
    DrawScrollPart(GetCanvas(), vert ? bpcVThumb : bpcHThumb, thumb, false, bar.Left, bar.Top, trackEnd, false);

    // The horizontal codes have the same values as the vertical ones (SB_LINERIGHT equals
    // SB_LINEDOWN), so this test serves both bars.
    const bool forward = ScrollCode == SB_LINEDOWN || ScrollCode == SB_PAGEDOWN;
    int step;
    if (ScrollCode == SB_PAGEUP || ScrollCode == SB_PAGEDOWN) {
        step = si.nPage ? static_cast<int>(si.nPage) : 20;
    } else if (data->WndType == wtGrid) {
        step = 18;
    } else if (thumbLen == 0) {
        step = 1;
    } else {
        const int range = si.nMax - static_cast<int>(si.nPage) - si.nMin + 1;
        const int span = trackEnd - trackStart - thumbLen;
        // An arrow step is about the distance one pixel of thumb travel stands for. With 900
        // positions over 300 pixels it is 3 on a vertical bar and 1800 / 300 + 1 = 7 on a
        // horizontal one. Integer division can give 0 on a long track, which the next line lifts
        // to 1.
        step = span == 0 ? 1 : vert ? range / span : (2 * range) / span + 1;
        if (step == 0) step = 1;
    }
    if (!forward) step = -step;
    const int limit = forward ? TopPosition(si) : si.nMin;
    const WORD repeatRequest =
        data->WndType == wtGrid || data->WndType == wtScollBox ? SB_THUMBPOSITION : SB_THUMBTRACK;

    data->Tracking = true;
    SetCapture(wnd);
    // The first repeat waits 200 ms and later ones 80, so a short click ends before any repeat and
    // is handled by the release branch.
    StartRepeat(200);
    MSG m;
    while (GetCapture() == wnd && LeftButtonDown() && NextMessage(m)) {
        if (!m.hwnd && m.message == kRepeatMsg) {
            if (!PointInRect(part, CursorInWindow(wnd))) continue;
            pos += step;
            const int next = ClampPosition(si, pos);
            // While the flag is set, position queries for this window answer TrackPos, so a
            // handler sees the full value and not the 16 bits in the message. It is cleared only
            // after the redraw, which needs the same answer to place the thumb.
            data->UseTrackPos = true;
            data->TrackPos = next;
            SendMessage(wnd, msg, MAKEWPARAM(repeatRequest, static_cast<WORD>(next)), 0);
            // The handler may have destroyed the window or removed its scroll data, so the old
            // pointer must not be used again.
            if (!(data = GetWndScrollData(wnd))) break;
            RedrawTrackedBar(Bar, Code);
            data->UseTrackPos = false;
            StartRepeat(80);
        } else if (m.hwnd == wnd && m.message == WM_LBUTTONUP) {
            // A release away from the pressed part adds no step; one on it adds a step even after
            // repeats.
            if (!PointInRect(part, CursorInWindow(wnd))) break;
            int count = 1;
            for (;;) {
                // pos keeps growing across passes, so a grid at 0 is asked for 18, 36, 54 and so
                // on until its position changes, with at most 1000 tries.
                pos += step;
                const int before = GetScrollPos(wnd, kind);
                const int next = ClampPosition(si, pos);
                if (data->WndType == wtListView) {
                    data->UseTrackPos = true;
                    data->TrackPos = next;
                    SendMessage(wnd, msg, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(next)), 0);
                    if (!(data = GetWndScrollData(wnd))) break;
                    RedrawTrackedBar(Bar, Code);
                    data->UseTrackPos = false;
                } else {
                    MoveAndTell(wnd, Bar, next);
                    if (!(data = GetWndScrollData(wnd))) break;
                }
                const int after = GetScrollPos(wnd, kind);
                // A grid may ignore a step smaller than its row: the click goes on until
                // something moves.
                if (!(data->WndType == wtGrid && after == before && next != limit &&
                      after < TopPosition(si) - 18 && ++count < 1001))
                    break;
            }
            break;
        } else {
            DispatchMessage(m);
        }
    }
    // Comes before the window check, so the timer is stopped even if the window is gone.
    StopRepeat();
    if (IsWindow(wnd)) {
        // The capture may already belong to another window, which is one of the ways the loop
        // ends, and must then be left alone.
        if (GetCapture() == wnd) ReleaseCapture();
        Repaint();
        if ((data = GetWndScrollData(wnd))) data->Tracking = false;
    }
}

// Runs from the press on the thumb to its release. Each move is reported as tracking and the thumb
// is painted at the pointer; the release commits the position.
void TDrawScroll::TrackScrollThumb(int Bar, TBarPosCode Code) {
    TWndScrollData* data = GetWndScrollData(FWnd);
    if (!data) return;
    const HWND wnd = FWnd;
    const auto [vert, msg, kind, parts, si, thumb, thumbLen, trackStart, trackEnd] = TrackedBarOf(wnd, Bar);
    TPoint last = CursorInWindow(wnd);
    // The distance from the thumb's leading edge to the pointer, subtracted from later pointer
    // positions so that the thumb does not jump at the first move.
    const int grab = Along(last, vert) - Along(thumb, vert, false);

    auto inZone = [&](TPoint P) {
        // The distance is measured across the bar, from its centre line; movement along the bar
        // never leaves the zone.
        const int centre = vert ? (thumb.Left + thumb.Right) / 2 : (thumb.Top + thumb.Bottom) / 2;
        return std::abs(centre - (vert ? P.X : P.Y)) < 150;
    };
    auto positionAt = [&](TPoint P) {
        const int divisor = trackEnd - trackStart - thumbLen;
        // A track with no room for the thumb to move keeps the position of the press.
        if (divisor <= 0) return si.nPos;
        const int v = Along(P, vert) - grab;
        // Maps pixels of thumb travel to positions, rounded by MulDiv. With a track from 17 to
        // 217, a thumb of 50, a range of 0 to 399 and a page of 100, an edge at 92 gives 75 * 300
        // / 150 = 150.
        return ClampPosition(si, MulDiv(v - trackStart, si.nMax - static_cast<int>(si.nPage) - si.nMin + 1, divisor) + si.nMin);
    };
    auto track = [&](int Pos) {
        data->TrackPos = Pos;
        data->UseTrackPos = true;
        SendMessage(wnd, msg, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(Pos)), 0);
        // Leaves data null when the window has lost its scroll data, so callers must test it
        // before going on.
        if ((data = GetWndScrollData(wnd))) data->UseTrackPos = false;
    };

    DrawDraggedThumb(Bar, true, kNoMove);
    data->Tracking = true;
    SetCapture(wnd);
    MSG m;
    while (GetCapture() == wnd && LeftButtonDown() && NextMessage(m)) {
        if (m.hwnd == wnd && m.message == WM_MOUSEMOVE) {
            const bool wasIn = inZone(last);
            const TPoint p = CursorInWindow(wnd);
            last = p;
            // Out of the zone the window goes back to the start, and so does the thumb.
            const bool in = inZone(p);
            track(in ? positionAt(p) : si.nPos);
            if (!data) break;
            // The tracked position is no longer in force here, so the thumb's place is taken from
            // the pointer and not from the layout.
            DrawDraggedThumb(Bar, wasIn, in ? Along(p, vert) - grab : kNoMove);
        } else if (m.hwnd == wnd && m.message == WM_LBUTTONUP) {
            const TPoint p = CursorInWindow(wnd);
            if (!inZone(p)) break;
            const int next = positionAt(p);
            // A list view gets its last position as one more tracking message; other windows have
            // the bar set and receive SB_THUMBPOSITION.
            if (data->WndType == wtListView) {
                track(next);
            } else {
                MoveAndTell(wnd, Bar, next);
            }
            break;
        } else {
            DispatchMessage(m);
        }
    }
    if (IsWindow(wnd)) {
        if (GetCapture() == wnd) ReleaseCapture();
        if ((data = GetWndScrollData(wnd))) data->Tracking = false;
        DrawDraggedThumb(Bar, false, kNoMove);
    }
    (void)Code;
}

// Paints the track, the thumb and the first arrow during a drag. Edge is the wanted leading edge
// in window coordinates, or kNoMove for the thumb's laid-out place.
void TDrawScroll::DrawDraggedThumb(int Bar, bool Downed, int Edge) {
    const TRect bar = GetScrollBarRect(FWnd, Bar);
    if (bar.IsEmpty() || !HandleAllocated()) return;
    const bool vert = Bar == 1;
    const TScrollBarParts p = GetScrollBarParts(FWnd, Bar);
    TRect thumb = p.Part[2];
    const int trackStart = Along(p.Part[0], vert, true), trackEnd = Along(p.Part[3], vert, false);
    if (Edge != kNoMove) {
        const int len = Along(thumb, vert, true) - Along(thumb, vert, false);
        int start = std::max(Edge, trackStart);
        // On a vertical bar the thumb stops one pixel before the arrow: with a track from 17 to
        // 217 and a length of 50 the last start is 166, against 167 on a horizontal bar. The lower
        // bound is applied again afterwards so that it wins when the thumb does not fit.
        start = std::min(start, trackEnd - len - (vert ? 1 : 0));
        start = std::max(start, trackStart);
        thumb = Cut(thumb, vert, start, start + len);
    }
    TCanvas* c = GetCanvas();
    DrawScrollPart(c, vert ? bpcVPageU : bpcHPageL, Cut(p.Part[1], vert, trackStart, Along(thumb, vert, false)), false,
                   bar.Left, bar.Top, 0, false);
    DrawScrollPart(c, vert ? bpcVPageD : bpcHPageR, Cut(p.Part[1], vert, Along(thumb, vert, true), trackEnd), false,
                   bar.Left, bar.Top, 0, false);
    DrawScrollPart(c, vert ? bpcVThumb : bpcHThumb, thumb, Downed, bar.Left, bar.Top, trackEnd, false);
    DrawScrollPart(c, vert ? bpcVArrowU : bpcHArrowL, p.Part[0], false, bar.Left, bar.Top, 0,
                   ScrollBarDisabled(FWnd, Bar));
    PaintSizeBox();
}

}  // namespace tarvex
