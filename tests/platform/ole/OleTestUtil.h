// Helpers of the OLE layer's tests: a bitmap to draw objects on, files in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/ImageCodecs.h"
#include "platform/ole/Ole.h"
#include "platform/vcl/Graphics.h"

namespace tarvex::oletest {

// A white 24-bit bitmap of W x H pixels to draw on.
inline std::unique_ptr<TBitmap> WhiteBitmap(int W, int H) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetPixelFormat(pf24bit);
    bmp->SetSize(W, H);
    bmp->GetCanvas()->GetBrush()->SetColor(clWhite);
    bmp->GetCanvas()->FillRect(Rect(0, 0, W, H));
    return bmp;
}

// A packed DIB of W x H pixels, all of one colour (0x00BBGGRR).
inline std::vector<uint8_t> SolidPackedDib(int W, int H, TColor Color) {
    TDib dib;
    dib.Header.biSize = 40;
    dib.Header.biWidth = W;
    dib.Header.biHeight = H;
    dib.Header.biPlanes = 1;
    dib.Header.biBitCount = 24;
    dib.Bits.assign(static_cast<size_t>(dib.Stride()) * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = dib.Bits.data() + y * dib.Stride() + x * 3;
            p[0] = static_cast<uint8_t>(Color >> 16);
            p[1] = static_cast<uint8_t>(Color >> 8);
            p[2] = static_cast<uint8_t>(Color);
        }
    return EncodePackedDib(dib);
}

// A BMP file of one colour.
inline std::vector<uint8_t> SolidBmpFile(int W, int H, TColor Color) {
    const std::vector<uint8_t> dib = SolidPackedDib(W, H, Color);
    TDib d = DecodePackedDib(dib.data(), dib.size());
    return EncodeBmp(d);
}

inline std::string ScratchDir() {
    auto dir = std::filesystem::temp_directory_path() /
               ("tarvex-oletest-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

inline WideString WriteScratchFile(const std::string& Name, const std::vector<uint8_t>& Data) {
    const std::string path = ScratchDir() + "/" + Name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(Data.data()),
                                                static_cast<std::streamsize>(Data.size()));
    return WideString(path.begin(), path.end());
}

}  // namespace tarvex::oletest
