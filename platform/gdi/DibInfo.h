// The header of a top-down 32-bit DIB, rows of 0x00RRGGBB: what a picture built in memory
// hands to SetDIBitsToDevice or reads back with GetDIBits.
#pragma once

#include "Gdi.h"

namespace tarvex {

inline BITMAPINFO TopDownDibInfo32(int Width, int Height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = Width;
    bi.bmiHeader.biHeight = -Height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    return bi;
}

}  // namespace tarvex
