/*
 * Helpers that keep no state between calls and work on the control, bitmap, window or canvas
 * passed in. The hit test compares a point with the control's edges, the region is traced as a GDI
 * path, and line spacing goes out as one message. Tiled drawing finds the first and last tile
 * through FloorDiv, then draws them under a clip.
 */
#include "GridGraphicUtils.h"

#include <cstdint>

#include "../platform/richedit/RichEdit.h"
#include "../platform/vcl/ClipGuard.h"
#include "../platform/user/Messages.h"
#include "../platform/user/VirtualKeys.h"
#include "../platform/vcl/Controls.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

// With a width of 100 and a Border of 4, x up to 4 is left, from 96 right, and 5 to 95 the middle.
// Edges are tested before Ctrl, so they size the control even while it is held.
Integer ControlBorderHitTest(TControl* Control, Integer X, Integer Y, Integer Border) {
    if (!Control) return Integer(HTCLIENT);
    const TPoint p = Control->ScreenToClient(TPoint{X, Y});
    const Integer x = p.X, y = p.Y, w = Control->GetWidth(), h = Control->GetHeight(), b = Border;
    const bool left = x <= b, right = x >= w - b, top = y <= b, bottom = y >= h - b;
    const bool midX = b < x && x < w - b, midY = b < y && y < h - b;
    if (left && midY) return Integer(HTLEFT);
    if (right && midY) return Integer(HTRIGHT);
    if (midX && top) return Integer(HTTOP);
    if (left && top) return Integer(HTTOPLEFT);
    if (right && top) return Integer(HTTOPRIGHT);
    if (midX && bottom) return Integer(HTBOTTOM);
    if (left && bottom) return Integer(HTBOTTOMLEFT);
    if (right && bottom) return Integer(HTBOTTOMRIGHT);
    if (GetKeyState(VK_CONTROL) < 0) return Integer(HTCAPTION);
    return Integer(HTCLIENT);
}

HRGN CreateBitmapRegion(TBitmap* Bitmap, TColor Color) {
    if (!Bitmap) return nullptr;
    const Integer w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
    HDC dc = Bitmap->GetCanvas()->GetHandle();
    const COLORREF background = ColorToRGB(Color) & 0xFFFFFF;
    BeginPath(dc);
    for (Integer x = 0; x < w; ++x) {
        Integer y = 0;
        while (y < h) {
            while (y < h && (GetPixel(dc, x, y) & 0xFFFFFF) == background) ++y;
            if (y >= h) break;
            // Each vertical run becomes a rectangle one pixel wide, with y ending just past it:
            // rows 3 to 5 give y0 = 3 and y = 6.
            const Integer y0 = y;
            while (y < h && (GetPixel(dc, x, y) & 0xFFFFFF) != background) ++y;
            MoveToEx(dc, x, y0, nullptr);
            LineTo(dc, x, y);
            LineTo(dc, x + 1, y);
            LineTo(dc, x + 1, y0);
            CloseFigure(dc);
        }
    }
    EndPath(dc);
    return PathToRegion(dc);
}

void SetRichEditLineSpacing(HWND Handle, Integer Spacing) {
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof(pf);
    // The mask limits the change to line spacing; other paragraph formatting stays. For 0 the
    // zeroed rule already means single spacing.
    pf.dwMask = PFM_LINESPACING;
    if (Spacing != 0) {
        pf.bLineSpacingRule = 3;
        pf.dyLineSpacing = Spacing;
    }
    SendMessage(Handle, EM_SETPARAFORMAT, 0, LPARAM(reinterpret_cast<intptr_t>(&pf)));
}

namespace {

// Plain division rounds towards zero, which would put -5 in tile 0 of width 32; this gives -1.
Integer FloorDiv(Integer A, Integer B) {
    Integer q = A / B;
    if ((A % B != 0) && ((A < 0) != (B < 0))) --q;
    return q;
}

}  // namespace

void DrawTiledGraphic(bool Tile, TCanvas* Canvas, TGraphic* Graphic, Integer W, Integer H, const TRect& Src,
                      const TRect& Dest) {
    if (!Canvas || !Graphic || W <= 0 || H <= 0) return;
    TRect area = Src;
    const bool outside = Src.Left < 0 || Src.Top < 0 || Src.Right > W - 1 || Src.Bottom > H - 1;
    if (!Tile) {
        // Limits the tile numbers to 0, so that the loops draw the picture once.
        TRect cut{std::max(Src.Left, 0), std::max(Src.Top, 0), std::min(Src.Right, W - 1),
                  std::min(Src.Bottom, H - 1)};
        if (cut.Right <= cut.Left || cut.Bottom <= cut.Top) {
            Canvas->FillRect(Dest);
            return;
        }
        area = cut;
    }
    // Tiles are placed from Src itself: the part of Src left of or above a single picture
    // leaves the picture where it belongs instead of pulling it to Dest's corner.
    const Integer c0 = FloorDiv(area.Left, W), c1 = FloorDiv(area.Right, W);
    const Integer r0 = FloorDiv(area.Top, H), r1 = FloorDiv(area.Bottom, H);
    // With W = 32, Src.Left = 40 and Dest.Left = 100, c0 is 1 and x0 is 92: the first tile starts
    // 8 pixels before Dest and the clip cuts it.
    const Integer x0 = c0 * W - Src.Left + Dest.Left, y0 = r0 * H - Src.Top + Dest.Top;

    TClipGuard clip(Canvas, Dest);
    if (!Tile && outside) Canvas->FillRect(Dest);
    for (Integer k = 0; k <= c1 - c0; ++k)
        for (Integer m = 0; m <= r1 - r0; ++m) Canvas->Draw(x0 + k * W, y0 + m * H, Graphic);
}

}  // namespace tarvex
