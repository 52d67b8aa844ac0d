// The pictures of the preview: its tool-bar glyphs and the two magnifier cursors.
#pragma once

#include "../platform/vcl/Graphics.h"

namespace tarvex {

enum TPreviewGlyph : uint8_t {
    pgMagnifier, pgPrint, pgPageSetup, pgFirst, pgPrior, pgNext, pgLast, pgExit, pgPageUp, pgPageDown
};

// A 16 x 16 glyph (18 x 16 for the printer, 9 x 9 for the small page buttons) on the transparent teal of its bottom left pixel.
void DrawPreviewGlyph(TBitmap* Bitmap, TPreviewGlyph Glyph);

// The module's cursor resources "ZoomIn" (a magnifier with a plus) and "ZoomOut" (with a
// minus), 32 x 32 with the hot spot in the lens; registered once.
void RegisterPreviewCursors();
// Where the lens sits in the cursor pictures.
constexpr int ZoomCursorLensX = 12, ZoomCursorLensY = 12;

}  // namespace tarvex
