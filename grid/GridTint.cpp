// The selection tint: the fill colour of selected cells, the colour blends behind it, the
// focus-tinted copy of the background picture, and a rectangle filled with picture tiles.
#include <algorithm>
#include <memory>

#include "GridGraphicUtils.h"
#include "RyxGrid.h"
#include "../platform/rtl/RtlMath.h"

namespace tarvex {

// Selected cells blend towards grey instead while the grid is not active.
TColor TCustomRyxGrid::BrushColor(TColor Color, bool Selected) {
    if (!Selected) return Color;
    // Only the focused cell is selected: it takes the focus colour as it is.
    if (FMultiSelBegin.Row == -1) return IsSelectionActive() ? FFocusColor : LightenColor(Color, clGray, false);
    return IsSelectionActive() ? LightenColor(Color, FFocusColor, true) : LightenColor(Color, clGray, false);
}

// Contrast pushes the result away from 122.
TColor TCustomRyxGrid::LightenColor(TColor Color, TColor Other, bool Contrast) {
    const COLORREF a = ColorToRGB(Color), b = ColorToRGB(Other);
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = static_cast<double>((a >> shift) & 0xFF), cb = static_cast<double>((b >> shift) & 0xFF);
        const double m = (cb - ca) * 0.5 + ca;
        double v = (225 - m) * 0.6 + m;
        if (Contrast) v -= (122 - v) * 0.25;
        const Int64 channel = std::clamp<Int64>(Round(v), 0, 255);
        result |= static_cast<COLORREF>(channel) << shift;
    }
    return static_cast<TColor>(result);
}

void TCustomRyxGrid::AlphaBlendColor(TBitmap* Bitmap) {
    if (!Bitmap || Bitmap->GetEmpty()) return;
    if (Bitmap->GetPixelFormat() != pf24bit) Bitmap->SetPixelFormat(pf24bit);
    auto blend = [](uint8_t Channel, Byte Focus) {
        return static_cast<uint8_t>(
            std::clamp<Int64>(Round(Channel * 0.4 + static_cast<double>(Focus) * 0.6), 0, 255));
    };
    const int width = Bitmap->GetWidth();
    for (int y = 0; y < Bitmap->GetHeight(); ++y) {
        auto* p = static_cast<uint8_t*>(Bitmap->ScanLine(y));
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = blend(p[0], FBValue);
            p[1] = blend(p[1], FGValue);
            p[2] = blend(p[2], FRValue);
        }
    }
    BitmapBitsChanged(Bitmap->GetHandle());
}

void TCustomRyxGrid::CopyBackGround(TCanvas* Canvas, const TRect& R, const TRect& Clip, bool Selected) {
    TBitmap* bmp = Selected ? FBackFocusBmp.get() : FBackBmp.get();
    if (!Canvas || !bmp || bmp->GetEmpty()) return;
    TRect s = R;
    if (FGridType == gtInvoice || !FLockBackGround) {
        // The picture scrolls with the cells.
        const TRect origin = GetCellRect(0, 0);
        OffsetRect(&s, -origin.Left, -origin.Top);
    } else {
        OffsetRect(&s, -FTitleWidth, -FTitleHeight);
    }
    DrawTiledGraphic(FTileBackGround, Canvas, bmp, bmp->GetWidth(), bmp->GetHeight(), s, Clip);
}

void TCustomRyxGrid::DrawGraphicTiles(TCanvas* Canvas, TGraphic* Graphic, const TRect& R, Integer TileWidth,
                                      Integer TileHeight) {
    if (!Canvas || !Graphic || Graphic->GetWidth() == 0 || Graphic->GetHeight() == 0) return;
    // A tile or an area without size would never be covered.
    if (TileWidth <= 0 || TileHeight <= 0 || R.Width() <= 0 || R.Height() <= 0) return;
    const Integer rows = R.Height() / TileHeight + (R.Height() % TileHeight ? 1 : 0);
    const Integer cols = R.Width() / TileWidth + (R.Width() % TileWidth ? 1 : 0);
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(R.Width(), R.Height());
    TCanvas* c = bmp->GetCanvas();
    for (Integer i = 0; i < rows; ++i)
        for (Integer j = 0; j < cols; ++j)
            c->StretchDraw(TRect{j * TileWidth, i * TileHeight, j * TileWidth + TileWidth, i * TileHeight + TileHeight},
                           Graphic);
    Canvas->CopyRect(R, c, c->GetClipRect());
}

}  // namespace tarvex
