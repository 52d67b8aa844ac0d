// A button's glyph: the bitmap drawn with its bottom left pixel's colour showing the button's
// face through, or embossed in the shadow colour when the button is disabled.
#pragma once

#include "Graphics.h"

namespace tarvex {

void DrawButtonGlyph(HDC DC, TBitmap* Glyph, int X, int Y, bool Enabled, TColor Face);

}  // namespace tarvex
