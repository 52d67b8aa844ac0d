// The non-client area: frame, caption and scroll-bar layout, hit testing and the classic
// drawing of frames, edges and frame controls.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Paint.h"
#include "SysColors.h"
#include "WindowManager.h"

namespace tarvex {
namespace wm {

// Works in window coordinates, with 0,0 at the window's top left corner. It peels strips off one
// rectangle from the outside in: frame, caption, edge, then scroll bars, and what is left is the
// client area. Hit testing and painting both call it, so a change here moves what is drawn and
// what answers the mouse together.
TFrameLayout Layout(const TWnd* W) {
    TFrameLayout l;
    int width = W->Rect.Width(), height = W->Rect.Height();
    bool child = (W->Style & WS_CHILD) != 0;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain nonzero test
    // would take a window with only a border for one with a caption.
    bool caption = (W->Style & WS_CAPTION) == WS_CAPTION;
    bool dlg = (W->Style & WS_DLGFRAME) || (W->ExStyle & WS_EX_DLGMODALFRAME);
    // The first match wins, so a sizing frame outranks a dialog frame, and that outranks a thin
    // border.
    if (W->Style & WS_THICKFRAME) l.Frame = GetSystemMetrics(SM_CXFRAME);
    else if (dlg || (!child && caption)) l.Frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (W->Style & WS_BORDER) l.Frame = GetSystemMetrics(SM_CXBORDER);
    if (W->ExStyle & WS_EX_CLIENTEDGE) l.Edge = GetSystemMetrics(SM_CXEDGE);
    else if (W->ExStyle & WS_EX_STATICEDGE) l.Edge = GetSystemMetrics(SM_CXBORDER);
    TRect r{l.Frame, l.Frame, width - l.Frame, height - l.Frame};
    if (caption) {
        int ch = (W->ExStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
        // The caption rectangle is one pixel shorter than the space taken from r; PaintCaption
        // fills that last row as a separating line. With a metric of 19 the caption is 18 high and
        // the close button 14 high and 16 wide.
        l.Caption = {r.Left, r.Top, r.Right, r.Top + ch - 1};
        int bh = l.Caption.Height() - 4, bw = bh + 2;
        if ((W->Style & WS_SYSMENU) && bh > 0)
            l.CloseButton = {l.Caption.Right - 2 - bw, l.Caption.Top + 2, l.Caption.Right - 2, l.Caption.Top + 2 + bh};
        r.Top += ch;
    }
    r.Left += l.Edge;
    r.Top += l.Edge;
    r.Right -= l.Edge;
    r.Bottom -= l.Edge;
    // A window smaller than its own borders would give a negative size here; it is clamped to an
    // empty area instead.
    r.Right = std::max(r.Right, r.Left);
    r.Bottom = std::max(r.Bottom, r.Top);
    bool v = (W->Style & WS_VSCROLL) != 0, h = (W->Style & WS_HSCROLL) != 0;
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    // A bar that does not fit is dropped before any space is taken, so the client area cannot
    // become negative.
    if (v && r.Width() < cx) v = false;
    if (h && r.Height() < cy) h = false;
    bool left = (W->ExStyle & WS_EX_LEFTSCROLLBAR) != 0;
    if (v) {
        l.VScroll = left ? TRect{r.Left, r.Top, r.Left + cx, r.Bottom} : TRect{r.Right - cx, r.Top, r.Right, r.Bottom};
        if (left) r.Left += cx; else r.Right -= cx;
    }
    if (h) {
        l.HScroll = {r.Left, r.Bottom - cy, r.Right, r.Bottom};
        r.Bottom -= cy;
        // The vertical bar was laid out at full height, so with both bars it gives up its lowest
        // part to the size box. For an area of 100 by 80 and bars of 16, the vertical bar is 84,0
        // to 100,64, the horizontal one 0,64 to 84,80, the box 84,64 to 100,80 and the client 84
        // by 64.
        if (v) {
            l.VScroll.Bottom -= cy;
            l.SizeBox = {l.VScroll.Left, l.VScroll.Bottom, l.VScroll.Right, l.VScroll.Bottom + cy};
        }
    }
    l.Client = r;
    return l;
}

void ComputeClient(const TWnd* W, TRect& ClientInWindow) { ClientInWindow = Layout(W).Client; }

// Tests the inner parts first and the frame last. The close button has to come before the caption
// because it lies inside it. Points that no part claims, such as the client edge or the line under
// the caption, end as HTBORDER.
LRESULT DefaultHitTest(TWnd* W, TPoint ScreenPt) {
    TPoint o = WindowOrigin(W);
    TPoint p{ScreenPt.X - o.X, ScreenPt.Y - o.Y};
    int width = W->Rect.Width(), height = W->Rect.Height();
    if (!TRect{0, 0, width, height}.Contains(p)) return HTNOWHERE;
    // With a window region, points inside the rectangle but outside the region do not belong to
    // the window.
    if (W->WindowRgn && !PtInRegion(static_cast<HRGN>(W->WindowRgn), p.X, p.Y)) return HTNOWHERE;
    TFrameLayout l = Layout(W);
    if (l.Client.Contains(p)) return HTCLIENT;
    if (l.VScroll.Contains(p)) return HTVSCROLL;
    if (l.HScroll.Contains(p)) return HTHSCROLL;
    // In a sizable window the box between the scroll bars acts as the bottom right sizing corner.
    if (l.SizeBox.Contains(p)) return (W->Style & WS_THICKFRAME) ? HTBOTTOMRIGHT : HTSIZE;
    if (l.CloseButton.Contains(p)) return HTCLOSE;
    if (l.Caption.Contains(p)) return HTCAPTION;
    if ((W->Style & WS_THICKFRAME) && l.Frame > 0) {
        // Corners reach 16 pixels along each side, further than the frame is thick, so they are
        // easier to grab. With a frame of 4, the point 2,10 is HTTOPLEFT while 2,50 is HTLEFT. The
        // corner tests must therefore precede those for the plain sides.
        constexpr int corner = 16;
        bool left = p.X < l.Frame, right = p.X >= width - l.Frame;
        bool top = p.Y < l.Frame, bottom = p.Y >= height - l.Frame;
        bool nearLeft = p.X < corner, nearRight = p.X >= width - corner;
        bool nearTop = p.Y < corner, nearBottom = p.Y >= height - corner;
        if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
        if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
        if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
        if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    return HTBORDER;
}

namespace {

// Uses the shared brush of GetSysColorBrush, so nothing is deleted here. Empty rectangles are
// skipped, which lets callers pass parts that a window does not have.
void Fill(HDC DC, const TRect& R, int SysColor) {
    if (!R.IsEmpty()) FillRect(DC, &R, GetSysColorBrush(SysColor));
}

void FillColor(HDC DC, const TRect& R, COLORREF C) {
    if (R.IsEmpty()) return;
    HBRUSH b = CreateSolidBrush(C);
    FillRect(DC, &R, b);
    DeleteObject(b);
}

void PaintCaption(HDC DC, const TWnd* W, const TFrameLayout& L) {
    // The colours follow the root window, so a captioned child looks active while its top-level
    // window is the active one.
    bool active = Root(const_cast<TWnd*>(W))->Handle == GetActiveWindow();
    COLORREF c1 = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    COLORREF c2 = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    TRect r = L.Caption;
    int n = std::max(1, r.Width());
    // Gradient in bands of 4 pixels: enough steps for the eye, few brushes.
    for (int x = r.Left; x < r.Right; x += 4) {
        int t = x - r.Left;
        // Linear mix of one colour channel by the distance from the left edge. In a caption 100
        // wide, a channel going from 0 to 200 is 96 in the band at 48 and 192 in the last band, at
        // 96. The minimum of 1 for n rules out a division by zero.
        auto mix = [&](int a, int b) { return a + (b - a) * t / n; };
        COLORREF c = RGB(mix(GetRValue(c1), GetRValue(c2)), mix(GetGValue(c1), GetGValue(c2)),
                         mix(GetBValue(c1), GetBValue(c2)));
        FillColor(DC, {x, r.Top, std::min(x + 4, r.Right), r.Bottom}, c);
    }
    // Fills the row that Layout keeps free below the caption.
    Fill(DC, {r.Left, r.Bottom, r.Right, r.Bottom + 1}, COLOR_BTNFACE);
    if (!W->Text.empty()) {
        LOGFONTW lf{};
        lf.lfHeight = (W->ExStyle & WS_EX_TOOLWINDOW) ? -10 : -11;
        lf.lfWeight = FW_BOLD;
        lf.lfCharSet = 1;
        const char16_t* face = u"Tahoma";
        // Seven units are the six letters and the terminating zero.
        std::memcpy(lf.lfFaceName, face, 7 * sizeof(char16_t));
        HFONT f = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(DC, f);
        SetBkMode(DC, TRANSPARENT);
        SetTextColor(DC, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        // The text stops two pixels before the close button, or before the caption's end if there
        // is none; longer text gets an ellipsis.
        TRect tr{r.Left + 4, r.Top, (L.CloseButton.IsEmpty() ? r.Right : L.CloseButton.Left) - 2, r.Bottom};
        DrawTextW(DC, W->Text.c_str(), static_cast<int>(W->Text.size()), &tr,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        // The font must be selected out of the DC before it is deleted.
        SelectObject(DC, old);
        DeleteObject(f);
    }
    if (!L.CloseButton.IsEmpty()) {
        TRect b = L.CloseButton;
        DrawFrameControl(DC, &b, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    }
}

// A filled triangle pointing in one of four directions, centred in R.
void Arrow(HDC DC, const TRect& R, UINT Dir, COLORREF C) {
    int side = std::min(R.Width(), R.Height());
    // The number of rows, or of columns for left and right, of the triangle. Each one is two
    // pixels wider than its neighbour nearer the tip: a side of 16 gives 4 rows, 1, 3, 5 and 7
    // pixels wide. Tiny rectangles still get 2.
    int h = std::max(2, (side + 1) / 4);
    HBRUSH b = CreateSolidBrush(C);
    int cx = R.Left + (R.Width() - 1) / 2, cy = R.Top + (R.Height() - 1) / 2;
    for (int i = 0; i < h; ++i) {
        TRect line;
        switch (Dir) {
            case DFCS_SCROLLUP: line = {cx - i, cy - h / 2 + i, cx + i + 1, cy - h / 2 + i + 1}; break;
            case DFCS_SCROLLDOWN:
            case DFCS_SCROLLCOMBOBOX: line = {cx - (h - 1 - i), cy - h / 2 + i, cx + (h - 1 - i) + 1, cy - h / 2 + i + 1}; break;
            case DFCS_SCROLLLEFT: line = {cx - h / 2 + i, cy - i, cx - h / 2 + i + 1, cy + i + 1}; break;
            default: line = {cx - h / 2 + i, cy - (h - 1 - i), cx - h / 2 + i + 1, cy + (h - 1 - i) + 1}; break;
        }
        FillRect(DC, &line, b);
    }
    DeleteObject(b);
}

// Draws the cross row by row, with a two-pixel piece of each diagonal in every row. For a button
// 16 by 14 the size is 8: row 0 covers columns 0-1 and 6-7, and in row 3 both pieces meet at
// columns 3-4.
void CloseGlyph(HDC DC, const TRect& R, COLORREF C) {
    int size = std::max(4, std::min(R.Width(), R.Height()) - 6);
    int x0 = R.Left + (R.Width() - size) / 2, y0 = R.Top + (R.Height() - size) / 2;
    HBRUSH b = CreateSolidBrush(C);
    for (int i = 0; i < size; ++i) {
        TRect a{x0 + i, y0 + i, x0 + i + 2, y0 + i + 1};
        TRect z{x0 + size - 2 - i, y0 + i, x0 + size - i, y0 + i + 1};
        FillRect(DC, &a, b);
        FillRect(DC, &z, b);
    }
    DeleteObject(b);
}

}  // namespace

void PaintNonClient(TWnd* W) {
    HDC dc = GetWindowDC(W->Handle);
    if (!dc) return;
    PaintNonClientTo(W->Handle, dc);
    ReleaseDC(W->Handle, dc);
}

}  // namespace wm

using namespace wm;

// Paints into whatever DC it is given, whose origin must be the window's top left corner and not
// the client's. A handle without a live window draws nothing.
void PaintNonClientTo(HWND Wnd, HDC DC) {
    TWnd* w = Live(Wnd);
    if (!w) return;
    TFrameLayout l = Layout(w);
    int width = w->Rect.Width(), height = w->Rect.Height();
    if (l.Frame >= 2) {
        TRect r{0, 0, width, height};
        // The raised edge takes two pixels and BF_ADJUST moves r inside it. Whatever the frame has
        // beyond that, 2 pixels for a frame of 4, is filled as four strips, leaving the interior
        // untouched.
        DrawEdge(DC, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        int rest = l.Frame - 2;
        if (rest > 0) {
            Fill(DC, {r.Left, r.Top, r.Right, r.Top + rest}, COLOR_BTNFACE);
            Fill(DC, {r.Left, r.Bottom - rest, r.Right, r.Bottom}, COLOR_BTNFACE);
            Fill(DC, {r.Left, r.Top, r.Left + rest, r.Bottom}, COLOR_BTNFACE);
            Fill(DC, {r.Right - rest, r.Top, r.Right, r.Bottom}, COLOR_BTNFACE);
        }
    } else if (l.Frame == 1) {
        TRect r{0, 0, width, height};
        FrameRect(DC, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    if (!l.Caption.IsEmpty()) PaintCaption(DC, w, l);
    if (l.Edge > 0) {
        // The edge starts below the caption and its separating line, hence the extra 1, matching
        // the space Layout took.
        TRect e{l.Frame, l.Frame + (l.Caption.IsEmpty() ? 0 : l.Caption.Height() + 1), width - l.Frame,
                height - l.Frame};
        DrawEdge(DC, &e, l.Edge == 2 ? EDGE_SUNKEN : BDR_SUNKENOUTER, BF_RECT);
    }
    if (!l.VScroll.IsEmpty()) DrawScrollBar(DC, w, SB_VERT, l.VScroll);
    if (!l.HScroll.IsEmpty()) DrawScrollBar(DC, w, SB_HORZ, l.HScroll);
    Fill(DC, l.SizeBox, COLOR_BTNFACE);
}

// Keeps one brush per colour index and makes a new one when the system colour has changed since.
// The brushes are shared, so callers must not delete them. An index outside 0 to 31 gives null.
HBRUSH GetSysColorBrush(int Index) {
    static HBRUSH brushes[32] = {};
    static COLORREF colors[32] = {};
    if (Index < 0 || Index >= 32) return nullptr;
    COLORREF c = GetSysColor(Index);
    if (!brushes[Index] || colors[Index] != c) {
        brushes[Index] = CreateSolidBrush(c);
        MakeGdiObjectPermanent(brushes[Index]);
        colors[Index] = c;
    }
    return brushes[Index];
}

// Background is either a brush handle or a system colour index plus one, the convention of window
// classes: 6 means colour 5. The offset keeps 0 free for "no background", where nothing is drawn.
void FillRectWithClassBrush(HDC DC, const TRect& Rect, uintptr_t Background) {
    if (!Background) return;
    if (Background <= 32) FillRect(DC, &Rect, GetSysColorBrush(static_cast<int>(Background) - 1));
    else FillRect(DC, &Rect, reinterpret_cast<HBRUSH>(Background));
}

BOOL DrawEdge(HDC DC, TRect* Rect, UINT Edge, UINT Flags) {
    if (!Rect) return FALSE;
    TRect r = *Rect;
    // Draws one ring, one pixel thick, on the sides named in Flags and then shrinks r past it, so
    // the next call lands just inside. The top and left lines stop a pixel short where they meet
    // the right or bottom side, which gives those two corners to the bottom right colour.
    auto side = [&](int tl, int br) {
        bool flatOrMono = Flags & (BF_FLAT | BF_MONO);
        if (flatOrMono) {
            tl = br = (Flags & BF_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW;
        }
        if (Flags & BF_TOP) Fill(DC, {r.Left, r.Top, r.Right - ((Flags & BF_RIGHT) ? 1 : 0), r.Top + 1}, tl);
        if (Flags & BF_LEFT) Fill(DC, {r.Left, r.Top, r.Left + 1, r.Bottom - ((Flags & BF_BOTTOM) ? 1 : 0)}, tl);
        if (Flags & BF_BOTTOM) Fill(DC, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, br);
        if (Flags & BF_RIGHT) Fill(DC, {r.Right - 1, r.Top, r.Right, r.Bottom}, br);
        if (Flags & BF_LEFT) ++r.Left;
        if (Flags & BF_TOP) ++r.Top;
        if (Flags & BF_RIGHT) --r.Right;
        if (Flags & BF_BOTTOM) --r.Bottom;
    };
    if (Edge & BDR_RAISEDOUTER) side(COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    else if (Edge & BDR_SUNKENOUTER) side(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    if (!(Flags & (BF_FLAT | BF_MONO))) {
        if (Edge & BDR_RAISEDINNER) side(COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        else if (Edge & BDR_SUNKENINNER) side(COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    } else if (Edge & BDR_INNER) {
        // side replaces its colours while BF_FLAT or BF_MONO is set, so they are cleared to let
        // the inner ring take the colours passed here. They are restored because the fill of the
        // middle tests BF_MONO again.
        UINT saved = Flags;
        Flags &= ~(BF_FLAT | BF_MONO);
        side((saved & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE, (saved & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
        Flags = saved;
    }
    if (Flags & BF_MIDDLE) Fill(DC, r, (Flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
    if (Flags & BF_ADJUST) *Rect = r;
    return TRUE;
}

namespace {

// A round radio button in the sunken look: an outer ring dark at the top left and light at
// the bottom right, an inner ring likewise, the window colour inside and a dot when chosen.
BOOL RadioGlyph(HDC DC, const TRect& R, UINT State) {
    const bool pushed = State & DFCS_PUSHED, inactive = State & DFCS_INACTIVE;
    const int n = std::min(R.Width(), R.Height());
    const int x0 = R.Left + (R.Width() - n) / 2, y0 = R.Top + (R.Height() - n) / 2;
    const double c = (n - 1) / 2.0, outer = n / 2.0;
    const COLORREF inside = GetSysColor(inactive || pushed ? COLOR_BTNFACE : COLOR_WINDOW);
    const COLORREF dot = GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double d = std::hypot(x - c, y - c);
            // The diagonal from the bottom left to the top right separates the dark half from the
            // light one.
            const bool topLeft = x + y < n - 1;
            COLORREF colour;
            // Pixels outside the circle are left alone, so the background shows in the corners.
            if (d >= outer + 0.3) continue;
            if (d >= outer - 1) colour = GetSysColor(topLeft ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
            else if (d >= outer - 2) colour = GetSysColor(topLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT);
            else if ((State & DFCS_CHECKED) && d < n / 6.0) colour = dot;
            else colour = inside;
            SetPixelV(DC, x0 + x, y0 + y, colour);
        }
    return TRUE;
}

}  // namespace

BOOL DrawFrameControl(HDC DC, TRect* Rect, UINT Type, UINT State) {
    if (!Rect || Rect->IsEmpty()) return FALSE;
    // Works on a copy; the caller's rectangle stays unchanged.
    TRect r = *Rect;
    bool pushed = State & DFCS_PUSHED;
    bool inactive = State & DFCS_INACTIVE;
    switch (Type) {
        case DFC_SCROLL:
        case DFC_CAPTION: {
            // The low byte of State selects the kind of scroll button and the higher bits hold
            // flags such as pushed, so it is masked before comparing.
            if (Type == DFC_SCROLL && (State & 0xFF) == DFCS_SCROLLSIZEGRIP) {
                Fill(DC, r, COLOR_BTNFACE);
                return TRUE;
            }
            TRect face = r;
            if (pushed && (State & DFCS_FLAT)) {
                FrameRect(DC, &face, GetSysColorBrush(COLOR_BTNSHADOW));
                InflateRect(&face, -1, -1);
                Fill(DC, face, COLOR_BTNFACE);
            } else {
                DrawEdge(DC, &face, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
            }
            TRect glyph = r;
            // A pushed button moves its glyph one pixel right and down along with the sunken face.
            if (pushed) OffsetRect(&glyph, 1, 1);
            auto draw = [&](const TRect& g, COLORREF c) {
                if (Type == DFC_CAPTION) CloseGlyph(DC, g, c);
                else Arrow(DC, g, State & 0xFF, c);
            };
            // An inactive glyph looks engraved: a light copy shifted by one pixel goes first, and
            // the dark one then covers it except at its lower right rim.
            if (inactive) {
                TRect g2 = glyph;
                OffsetRect(&g2, 1, 1);
                draw(g2, GetSysColor(COLOR_BTNHIGHLIGHT));
                draw(glyph, GetSysColor(COLOR_BTNSHADOW));
            } else {
                draw(glyph, GetSysColor(COLOR_BTNTEXT));
            }
            return TRUE;
        }
        case DFC_BUTTON: {
            if (State & DFCS_BUTTONPUSH) {
                DrawEdge(DC, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
                return TRUE;
            }
            if (State & DFCS_BUTTONRADIO) return RadioGlyph(DC, r, State);
            TRect box = r;
            DrawEdge(DC, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
            const bool grayed = (State & DFCS_BUTTON3STATE) && !(State & DFCS_BUTTONRADIO);
            // A three-state box has a grey inside like a disabled one, and its check mark is grey
            // as well.
            Fill(DC, box, inactive || pushed || grayed ? COLOR_BTNFACE : COLOR_WINDOW);
            if (State & DFCS_CHECKED) {
                HBRUSH b = CreateSolidBrush(GetSysColor(inactive || grayed ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
                if (State & DFCS_BUTTONRADIO) {
                    TRect dot = box;
                    InflateRect(&dot, -box.Width() / 3, -box.Height() / 3);
                    FillRect(DC, &dot, b);
                } else {
                    // A check mark of three-pixel strokes, in steps of k pixels where the box
                    // is large (a check box printed at the printer's resolution).
                    const int k = std::max(1, std::min(box.Width(), box.Height()) / 9);
                    // The mark spans 7k each way. Its columns start at 0, 1, 2, 1, 0, -1 and -2
                    // times k from y, so y lies 2k below the top of the centred square. An inner
                    // box of 9 gives k = 1, x one pixel from the left and y three from the top.
                    int x = box.Left + (box.Width() - 7 * k) / 2, y = box.Top + (box.Height() - 7 * k) / 2 + 2 * k;
                    for (int i = 0; i < 7; ++i) {
                        int yy = i < 3 ? y + i * k : y + (4 - i) * k;
                        TRect s{x + i * k, yy, x + (i + 1) * k, yy + 3 * k};
                        FillRect(DC, &s, b);
                    }
                }
                DeleteObject(b);
            }
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace tarvex
