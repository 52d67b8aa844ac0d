/*
 * Paints one button glyph on a device context the caller supplies; the enabled path copies the
 * whole bitmap, the disabled path sets single pixels.
 */
#include "ButtonGlyph.h"

namespace tarvex {

void DrawButtonGlyph(HDC DC, TBitmap* Glyph, int X, int Y, bool Enabled, TColor Face) {
    const int gw = Glyph->GetWidth(), gh = Glyph->GetHeight();
    TCanvas* g = Glyph->GetCanvas();
    const TColor clear = g->GetPixel(0, gh - 1);
    if (Enabled) {
        TCanvas c;
        c.SetHandle(DC);
        c.GetBrush()->SetColor(Face);
        c.BrushCopy(Rect(X, Y, X + gw, Y + gh), Glyph, Rect(0, 0, gw, gh), clear);
        c.SetHandle(nullptr);
        return;
    }
    // Embossed: the highlight one pixel down and right, the shadow over it.
    const COLORREF light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
    // Pass 0 puts light at +1,+1 and pass 1 puts shadow at +0,+0, so the shadow wins where they
    // overlap.
    for (int pass = 0; pass < 2; ++pass)
        for (int py = 0; py < gh; ++py)
            for (int px = 0; px < gw; ++px)
                if (g->GetPixel(px, py) != clear) SetPixel(DC, X + px + 1 - pass, Y + py + 1 - pass, pass ? shadow : light);
}

}  // namespace tarvex
