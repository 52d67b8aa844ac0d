#include "PreviewPictures.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "../platform/user/Cursors.h"
#include "PrintSetting.h"

namespace tarvex {

namespace {

constexpr TColor Clear = TColor(0x008080);

// A filled triangle pointing left (Dir -1) or right (Dir 1) with its tip at X, centred at Y.
void Arrow(TCanvas* C, int X, int Y, int Dir) {
    C->GetPen()->SetColor(clBlack);
    C->GetBrush()->SetColor(clBlack);
    C->Polygon({{X, Y}, {X - Dir * 4, Y - 4}, {X - Dir * 4, Y + 4}});
}

void Bar(TCanvas* C, int X, int Y) {
    C->GetBrush()->SetColor(clBlack);
    C->FillRect(Rect(X, Y - 4, X + 2, Y + 5));
}

}  // namespace

void DrawPreviewGlyph(TBitmap* Bitmap, TPreviewGlyph Glyph) {
    if (Glyph == pgPrint) {
        DrawPrinterIcon(Bitmap);
        return;
    }
    if (Glyph == pgPageUp || Glyph == pgPageDown) {
        // Two stacked arrow heads pointing up or down.
        Bitmap->SetSize(9, 9);
        TCanvas* c = Bitmap->GetCanvas();
        c->GetBrush()->SetColor(Clear);
        c->FillRect(Rect(0, 0, 9, 9));
        c->GetBrush()->SetColor(clBlack);
        for (int head = 0; head < 2; ++head)
            for (int row = 0; row < 4; ++row) {
                const int y = head * 4 + (Glyph == pgPageUp ? row : 3 - row);
                c->FillRect(Rect(4 - row, y, 5 + row, y + 1));
            }
        return;
    }
    Bitmap->SetSize(16, 16);
    TCanvas* c = Bitmap->GetCanvas();
    c->GetBrush()->SetColor(Clear);
    c->FillRect(Rect(0, 0, 16, 16));
    c->GetPen()->SetColor(clBlack);
    switch (Glyph) {
        case pgMagnifier:
            // A glass lens in a black ring, the brown handle to the lower right.
            c->GetBrush()->SetColor(TColor(0xFFFFC0));
            c->Ellipse(1, 1, 11, 11);
            c->GetPen()->SetColor(TColor(0x004080));
            c->GetPen()->SetWidth(3);
            c->MoveTo(10, 10);
            c->LineTo(14, 14);
            c->GetPen()->SetWidth(1);
            break;
        case pgPageSetup:
            // A sheet with its corner folded, text lines, and a ruler along the bottom.
            c->GetBrush()->SetColor(clWhite);
            c->Polygon({{2, 0}, {10, 0}, {13, 3}, {13, 11}, {2, 11}});
            for (int y = 3; y <= 9; y += 2) {
                c->MoveTo(4, y);
                c->LineTo(11, y);
            }
            c->GetBrush()->SetColor(TColor(0x00FFFF));
            c->Rectangle(0, 12, 16, 16);
            for (int x = 2; x < 16; x += 3) {
                c->MoveTo(x, 12);
                c->LineTo(x, 14);
            }
            break;
        case pgFirst:
            Bar(c, 3, 8);
            Arrow(c, 6, 8, -1);
            Arrow(c, 11, 8, -1);
            break;
        case pgPrior: Arrow(c, 6, 8, -1); break;
        case pgNext: Arrow(c, 10, 8, 1); break;
        case pgLast:
            Arrow(c, 5, 8, 1);
            Arrow(c, 10, 8, 1);
            Bar(c, 11, 8);
            break;
        case pgExit:
            // An open door with the way out to its right.
            c->GetBrush()->SetColor(TColor(0x0060A0));
            c->Rectangle(2, 1, 9, 15);
            c->GetBrush()->SetColor(clYellow);
            c->FillRect(Rect(6, 7, 8, 9));
            Arrow(c, 15, 8, 1);
            c->GetBrush()->SetColor(clBlack);
            c->FillRect(Rect(9, 7, 12, 9));
            break;
        case pgPrint:
        case pgPageUp:
        case pgPageDown: break;
    }
}

void RegisterPreviewCursors() {
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr int n = 32, r = 7;
        for (bool in : {true, false}) {
            std::vector<uint32_t> px(n * n, 0);
            auto put = [&](int X, int Y, uint32_t C) {
                if (X >= 0 && X < n && Y >= 0 && Y < n) px[size_t(Y * n + X)] = C;
            };
            const int cx = ZoomCursorLensX, cy = ZoomCursorLensY;
            // The white glass inside a black ring two pixels wide.
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const double d = std::hypot(x - cx, y - cy);
                    if (d <= r) put(x, y, 0xFFFFFFFFu);
                    else if (d <= r + 2) put(x, y, 0xFF000000u);
                }
            // The handle down to the right.
            for (int i = 0; i < 9; ++i)
                for (int w = -1; w <= 1; ++w) put(cx + 7 + i + w, cy + 7 + i, 0xFF000000u);
            // The sign: a minus, and for zooming in the upright stroke of the plus.
            for (int i = -4; i <= 4; ++i) {
                put(cx + i, cy, 0xFF000000u);
                if (in) put(cx, cy + i, 0xFF000000u);
            }
            HCURSOR c = CreateCursorFromPixels(cx, cy, n, n, px.data(), IDC_CROSS);
            RegisterCursorResource(in ? u"ZoomIn" : u"ZoomOut", c);
            DestroyCursor(c);
        }
    });
}

}  // namespace tarvex
