// Colour machinery of the GIF codec: row access to bitmaps, colour lookups onto a fixed
// palette, error-diffusion dithering, the octree quantizer and colour reduction of a
// bitmap to 256 colours.
#pragma once

#include <memory>
#include <vector>

#include "GIFTypes.h"
#include "../platform/gdi/Gdi.h"
#include "../platform/gdi/ImageCodecs.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

// --- DIB access -----------------------------------------------------------------------------------
// Fills Header for the bitmap in PixelFormat (1, 4, 8 or 24 bits); sInvalidPixelFormat for
// any other.
void InitBitmapInfoHeader(HBITMAP Bitmap, BITMAPINFOHEADER& Header, TPixelFormat PixelFormat);
void InternalGetDIBSizes(HBITMAP Bitmap, int& InfoHeaderSize, int& ImageSize, TPixelFormat PixelFormat);
bool InternalGetDIB(HBITMAP Bitmap, HPALETTE Palette, void* BitmapInfo, void* Bits, TPixelFormat PixelFormat);

class TDIB {
public:
    TDIB(TBitmap* ABitmap, TPixelFormat APixelFormat) : FBitmap(ABitmap), FPixelFormat(APixelFormat) {}
    virtual ~TDIB() = default;
    TDIB(const TDIB&) = delete;
    TDIB& operator=(const TDIB&) = delete;
    // Row 0 is the top row.
    virtual uint8_t* GetScanline(int Row) = 0;
    TBitmap* GetBitmap() const { return FBitmap; }
    TPixelFormat GetPixelFormat() const { return FPixelFormat; }

protected:
    TBitmap* FBitmap;
    TPixelFormat FPixelFormat;
};

// Rows of an existing bitmap, which is converted to the pixel format first.
class TDIBReader : public TDIB {
public:
    TDIBReader(TBitmap* ABitmap, TPixelFormat APixelFormat);
    uint8_t* GetScanline(int Row) override;
};

// A new 8-bit (with the palette's colour table) or 24-bit DIB in the writer's own memory,
// handed to the bitmap by Close. A writer destroyed unclosed hands it over then, but can
// report no failure there.
class TDIBWriter : public TDIB {
public:
    TDIBWriter(TBitmap* ABitmap, TPixelFormat APixelFormat, int AWidth, int AHeight, HPALETTE APalette);
    ~TDIBWriter() override;
    uint8_t* GetScanline(int Row) override;
    void UpdateBitmap();
    // Hands the rows written to the bitmap and ends the writing; raises what the bitmap
    // raises (EInvalidGraphic for a DIB no bitmap can hold), and the destructor then tries
    // no more.
    void Close();
    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    HPALETTE GetPalette() const { return FPalette; }
    // The DIB as it stands (made on first row access).
    const TDib* GetDib() const { return FDib.get(); }

private:
    void CreateDIB();
    std::unique_ptr<TDib> FDib;
    HPALETTE FPalette;
    int FWidth, FHeight;
    bool FClosed = false;
};

// The 216 web-safe colours, red slowest, blue fastest; the caller owns the palette.
HPALETTE WebPalette();

// --- Colour lookups -------------------------------------------------------------------------------
class TColorLookup {
public:
    explicit TColorLookup(HPALETTE) {}
    virtual ~TColorLookup() = default;
    TColorLookup(const TColorLookup&) = delete;
    TColorLookup& operator=(const TColorLookup&) = delete;
    // The palette index for the colour; R, G, B get that entry's colour.
    virtual uint8_t Lookup(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) = 0;
    int GetColors() const { return FColors; }

protected:
    int FColors = 0;
};

// Nearest entry by summed absolute difference, remembered per 5-5-5 cell.
class TFastColorLookup : public TColorLookup {
public:
    explicit TFastColorLookup(HPALETTE Palette);
    uint8_t Lookup(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) override;

private:
    PALETTEENTRY FPaletteEntries[256] = {};
    std::vector<uint16_t> FInverseLookup;
};

class TNetscapeColorLookup : public TColorLookup {
public:
    explicit TNetscapeColorLookup(HPALETTE Palette);
    uint8_t Lookup(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) override;
};

class TGrayScaleLookup : public TColorLookup {
public:
    explicit TGrayScaleLookup(HPALETTE Palette);
    uint8_t Lookup(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) override;
};

class TMonochromeLookup : public TColorLookup {
public:
    explicit TMonochromeLookup(HPALETTE Palette);
    uint8_t Lookup(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) override;
};

// --- Dithering --------------------------------------------------------------------------------------
// The engines scan serpentine: the caller walks a row while 0 <= Column < Width, moving
// its source and target by Direction after each Dither, and calls NextLine after it.
class TDitherEngine {
public:
    TDitherEngine(int AWidth, TColorLookup* Lookup);
    virtual ~TDitherEngine() = default;
    TDitherEngine(const TDitherEngine&) = delete;
    TDitherEngine& operator=(const TDitherEngine&) = delete;
    virtual uint8_t Dither(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B);
    virtual void NextLine();
    // Steps over a pixel that takes no part in the dithering.
    void NextColumn() { FColumn += FDirection; }
    int GetDirection() const { return FDirection; }
    int GetColumn() const { return FColumn; }

protected:
    int FDirection = 1;
    int FColumn = 0;
    TColorLookup* FLookup;
    int Width;
};

// One engine for every error-diffusion kernel: rows of errors per component, padded on
// both sides so that the kernel writes behind and ahead of a row's ends without tests.
class TErrorDiffusionDitherer : public TDitherEngine {
public:
    struct TKernel {
        int Divisor;
        int Rows;                 // rows the kernel reaches, the current one included
        int Pad;                  // spare cells on each side
        int Weights[4][7];        // by row, offsets -3..+3 in the scan direction
    };
    TErrorDiffusionDitherer(int AWidth, TColorLookup* Lookup, const TKernel& Kernel);
    uint8_t Dither(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) override;
    void NextLine() override;

private:
    int* Cell(int Row, int Component, int Offset);
    TKernel FKernel;
    std::vector<int> FErrors;     // Rows x 3 components x (Width + 2 Pad) cells
    std::vector<int> FRowOrder;   // which stored row is kernel row 0, 1, ...
    int FCursor;                  // cell index of the pixel in every row
};

class TStuckiDitherer : public TErrorDiffusionDitherer {
public:
    TStuckiDitherer(int AWidth, TColorLookup* Lookup);
};
class TSierraDitherer : public TErrorDiffusionDitherer {
public:
    TSierraDitherer(int AWidth, TColorLookup* Lookup);
};
class TJaJuNiDitherer : public TErrorDiffusionDitherer {
public:
    TJaJuNiDitherer(int AWidth, TColorLookup* Lookup);
};
class TSteveArcheDitherer : public TErrorDiffusionDitherer {
public:
    TSteveArcheDitherer(int AWidth, TColorLookup* Lookup);
};
class TBurkesDitherer : public TErrorDiffusionDitherer {
public:
    TBurkesDitherer(int AWidth, TColorLookup* Lookup);
};

// Floyd-Steinberg: the errors for the row below travel in carried values and one row per
// component.
class TFloydSteinbergDitherer : public TDitherEngine {
public:
    TFloydSteinbergDitherer(int AWidth, TColorLookup* Lookup);
    uint8_t Dither(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) override;
    void NextLine() override;

private:
    std::vector<int> FErrors[3];
    int FCursor = 0;
    int CurrentError[3] = {}, BelowError[3] = {}, BelowPrevError[3] = {};
};

// The engine of a dither mode (dmNearest: plain lookup); null for an unknown mode.
std::unique_ptr<TDitherEngine> CreateDitherEngine(TDitherMode Mode, int Width, TColorLookup* Lookup);

// --- Quantization and reduction -----------------------------------------------------------------------
class TOctreeNode;

class TColorQuantizer {
public:
    // MaxColors 1..256, ColorBits 1..8.
    TColorQuantizer(int MaxColors, int ColorBits);
    ~TColorQuantizer();
    TColorQuantizer(const TColorQuantizer&) = delete;
    TColorQuantizer& operator=(const TColorQuantizer&) = delete;
    // Every pixel of a 24-bit image.
    bool ProcessImage(TDIB* DIB);
    void AddColor(uint8_t Red, uint8_t Green, uint8_t Blue);
    // One entry per leaf from entry 0, in tree order; the other entries are black.
    void GetColorTable(RGBQUAD (&Table)[256]) const;
    int GetColorCount() const { return FLeafCount; }

private:
    void ReduceTree();
    std::unique_ptr<TOctreeNode> FTree;
    int FLeafCount = 0;
    TOctreeNode* FReducibleNodes[8] = {};
    int FMaxColors;
    int FColorBits;
};

HPALETTE CreateOptimizedPaletteForSingleBitmap(TDIBReader* DIB, int Colors, int ColorBits, bool Windows);
HPALETTE CreateOptimizedPaletteFromSingleBitmap(TBitmap* Bitmap, int Colors, int ColorBits, bool Windows);
HPALETTE CreateOptimizedPaletteFromManyBitmaps(const std::vector<TBitmap*>& Bitmaps, int Colors, int ColorBits,
                                               bool Windows);
// A new 8-bit bitmap (24-bit copy for rmNone) of the source's picture; the source is
// converted to 24 bits. Unknown methods or modes give an empty bitmap.
std::unique_ptr<TBitmap> ReduceColors(TBitmap* Bitmap, TColorReduction ColorReduction, TDitherMode DitherMode,
                                      int ReductionBits, HPALETTE CustomPalette);

}  // namespace tarvex
