// Unit routines of the grid that need windows or drawing: the hit test of controls placed
// over cells, a window region from a bitmap, rich edit line spacing and the tiled drawing
// of a picture.
#pragma once

#include "../platform/gdi/Gdi.h"
#include "../platform/rtl/Types.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

class TControl;

// The window hit-test code for a screen point over a control on the grid: its edges and
// corners within Border pixels size it, Ctrl anywhere inside moves it (HTCAPTION).
Integer ControlBorderHitTest(TControl* Control, Integer X, Integer Y, Integer Border);

// The region of the pixels that differ from Color; the caller owns it.
HRGN CreateBitmapRegion(TBitmap* Bitmap, TColor Color);

// Line spacing of a rich edit window: Spacing in twips, 0 for single spacing.
void SetRichEditLineSpacing(HWND Handle, Integer Spacing);

// Draws the part Src of a W x H picture into Dest, the picture repeated when Tile is set;
// outside a single picture the canvas brush shows.
void DrawTiledGraphic(bool Tile, TCanvas* Canvas, TGraphic* Graphic, Integer W, Integer H, const TRect& Src,
                      const TRect& Dest);

}  // namespace tarvex
