/*
 * Keeps a range and a position and draws them as a partly filled bar. Each setter restores FMin <=
 * FPosition <= FMax before it asks for a repaint, and Paint() relies on that order.
 */
#include "ProgressBar.h"

#include <algorithm>

#include "../user/Paint.h"
#include "../user/SysColors.h"
#include "Graphics.h"

namespace tarvex {

TProgressBar::TProgressBar(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 150, 16);
}

void TProgressBar::SetMin(int Value) {
    if (Value == FMin) return;
    FMin = Value;
    // A minimum above the maximum pushes the maximum up: with 0 to 100, SetMin(150) gives the
    // range 150 to 150 and position 150.
    FMax = std::max(FMax, FMin);
    FPosition = std::clamp(FPosition, FMin, FMax);
    Invalidate();
}

void TProgressBar::SetMax(int Value) {
    if (Value == FMax) return;
    FMax = Value;
    FMin = std::min(FMin, FMax);
    FPosition = std::clamp(FPosition, FMin, FMax);
    Invalidate();
}

void TProgressBar::SetPosition(int Value) {
    Value = std::clamp(Value, FMin, FMax);
    if (Value == FPosition) return;
    FPosition = Value;
    Invalidate();
}

void TProgressBar::Paint() {
    HDC dc = GetCanvasHandle();
    if (!dc) return;
    TRect r{0, 0, FWidth, FHeight};
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &r, back);
    DeleteObject(back);
    const int span = FMax - FMin;
    if (span > 0 && FPosition > FMin) {
        TRect bar = r;
        // The product is taken in 64 bits so that a large range cannot overflow it. An inner width
        // of 148 at position 25 of 0 to 100 gives 37 pixels. An empty range never gets here, which
        // keeps the division from zero.
        bar.Right = bar.Left + int(int64_t(bar.Right - bar.Left) * (FPosition - FMin) / span);
        HBRUSH fill = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        FillRect(dc, &bar, fill);
        DeleteObject(fill);
    }
}

}  // namespace tarvex
