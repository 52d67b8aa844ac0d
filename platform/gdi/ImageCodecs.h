// Picture file codecs: BMP (1/4/8/16/24/32 bits, RLE8/RLE4 read), JPEG, PNG and ICO.
// Readers take the whole encoded data, check every size against it and raise
// EInvalidGraphic for anything truncated, corrupt or larger than the data can justify.
#pragma once

#include <cstdint>
#include <vector>

#include "Gdi.h"

namespace tarvex {

// A device-independent bitmap in memory: an uncompressed header (BI_RGB, or BI_BITFIELDS
// for 16/32 bits), its colour table and bottom-up rows aligned to 32 bits.
struct TDib {
    BITMAPINFOHEADER Header{};
    std::vector<RGBQUAD> Colors;
    uint32_t Masks[3] = {0, 0, 0};
    std::vector<uint8_t> Bits;
    int Width() const { return Header.biWidth; }
    int Height() const { return Header.biHeight; }
    int Stride() const { return ((Header.biWidth * Header.biBitCount + 31) / 32) * 4; }
    // A BITMAPINFO block (header, masks or colour table) for the DIB calls.
    std::vector<uint8_t> Info() const;
};

// 32-bit pixels 0xAARRGGBB (straight alpha), rows top-down.
struct TArgbImage {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    bool HasAlpha = false;
};

// BMP files. Sets Consumed to the bytes the file occupies (header, table and bits).
TDib DecodeBmp(const uint8_t* Data, size_t Size, size_t* Consumed = nullptr);
// A packed DIB (info header, table, bits), as the clipboard's CF_DIB holds it.
TDib DecodePackedDib(const uint8_t* Data, size_t Size);
std::vector<uint8_t> EncodeBmp(const TDib& Dib);
std::vector<uint8_t> EncodePackedDib(const TDib& Dib);

// JPEG: decodes to a 24-bit DIB; encodes 24-bit rows (BGR, top-down) at Quality 1..100.
TDib DecodeJpeg(const uint8_t* Data, size_t Size);
std::vector<uint8_t> EncodeJpeg(int Width, int Height, const std::vector<uint8_t>& BgrRows, int Quality,
                                bool Grayscale);

TArgbImage DecodePng(const uint8_t* Data, size_t Size);
std::vector<uint8_t> EncodePng(const TArgbImage& Image);

// ICO: the largest image of the greatest colour depth (the one the original shows).
TArgbImage DecodeIco(const uint8_t* Data, size_t Size);

// Signatures, tried in this order by pictures of unknown type.
bool IsBmpData(const uint8_t* Data, size_t Size);
bool IsJpegData(const uint8_t* Data, size_t Size);
bool IsPngData(const uint8_t* Data, size_t Size);
bool IsGifData(const uint8_t* Data, size_t Size);
bool IsEmfData(const uint8_t* Data, size_t Size);
bool IsWmfData(const uint8_t* Data, size_t Size);
bool IsIcoData(const uint8_t* Data, size_t Size);

}  // namespace tarvex
