/*
 * Holds one pen with the style, width and colour it was made from, replacing it when any differs.
 */
#include "LinePenCache.h"

namespace tarvex {

TLinePenCache::~TLinePenCache() {
    if (FHandle) DeleteObject(FHandle);
}

HPEN TLinePenCache::Get(DWORD Style, Integer Width, COLORREF Color) {
    if (FHandle && FStyle == Style && FWidth == Width && FColor == Color) return FHandle;
    // Callers must have deselected the old pen by now.
    if (FHandle) DeleteObject(FHandle);
    const LOGBRUSH lb{BS_SOLID, Color, 0};
    FHandle = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE | Style, DWORD(Width), &lb, 0, nullptr);
    FStyle = Style;
    FWidth = Width;
    FColor = Color;
    return FHandle;
}

}  // namespace tarvex
