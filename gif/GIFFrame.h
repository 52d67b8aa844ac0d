// One frame of a GIF picture: its image descriptor, local colour table, the extensions
// before it, its pixels (one byte per pixel, an index into the active colour table) and,
// made on demand, a bitmap, a transparency mask and a palette.
#pragma once

#include <memory>
#include <vector>

#include "GIFItems.h"

namespace tarvex {

#pragma pack(push, 1)
struct TImageDescriptor {
    uint8_t Separator = 0x2C;
    Word Left = 0, Top = 0, Width = 0, Height = 0;
    uint8_t PackedFields = 0;
};
#pragma pack(pop)
static_assert(sizeof(TImageDescriptor) == 10);

class TGIFSubImage : public TGIFItem {
public:
    explicit TGIFSubImage(TGIFImage* GIFImage);
    ~TGIFSubImage() override;
    TGIFSubImage(const TGIFSubImage&) = delete;
    TGIFSubImage& operator=(const TGIFSubImage&) = delete;

    // A frame, a bitmap (reduced to 256 colours by the picture's settings), an icon, a
    // metafile or another graphic, or a picture's graphic.
    void Assign(TPersistent* Source) override;
    TGIFVersion GetVersion() const override;
    void SaveToStream(TStream* Stream) override;
    // The stream stands at the frame's first block (an extension or its descriptor).
    void LoadFromStream(TStream* Stream) override;
    void Clear();

    // --- Geometry and pixels
    bool GetEmpty() const;
    void NewImage();
    void FreeImage();
    void NeedImage();
    int GetLeft() const { return FImageDescriptor.Left; }
    void SetLeft(int Value) { DoSetBounds(Value, GetTop(), GetWidth(), GetHeight()); }
    int GetTop() const { return FImageDescriptor.Top; }
    void SetTop(int Value) { DoSetBounds(GetLeft(), Value, GetWidth(), GetHeight()); }
    int GetWidth() const { return FImageDescriptor.Width; }
    void SetWidth(int Value) { DoSetBounds(GetLeft(), GetTop(), Value, GetHeight()); }
    int GetHeight() const { return FImageDescriptor.Height; }
    void SetHeight(int Value) { DoSetBounds(GetLeft(), GetTop(), GetWidth(), Value); }
    // Right and bottom are exclusive, both ways.
    TRect GetBoundsRect() const;
    void SetBoundsRect(const TRect& Value);
    TRect GetClientRect() const { return TRect{0, 0, GetWidth(), GetHeight()}; }
    // Moves and sizes the frame; a new size gives new pixels (all 0); a frame past the
    // logical screen enlarges the screen, with warnings.
    void DoSetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    bool GetInterlaced() const { return (FImageDescriptor.PackedFields & 0x40) != 0; }
    void SetInterlaced(bool Value);
    const TImageDescriptor& Descriptor() const { return FImageDescriptor; }
    uint8_t* GetScanline(int Y);
    uint8_t GetPixel(int X, int Y);
    uint8_t* GetData() { return FData.empty() ? nullptr : FData.data(); }
    const uint8_t* GetData() const { return FData.empty() ? nullptr : FData.data(); }
    int GetDataSize() const { return static_cast<int>(FData.size()); }

    // --- Colours
    TGIFColorMap* GetColorMap() const { return FColorMap.get(); }
    // The picture's global table when the frame has none of its own.
    TGIFColorMap* GetActiveColorMap() const;
    // The colours the frame is drawn in: the active table, or the default one when the
    // picture has no table at all.
    const TGIFColorMap* GetDrawColorMap() const;
    int GetBitsPerPixel() const { return FColorMap->GetBitsPerPixel(); }
    int GetColorResolution() const { return GetBitsPerPixel() - 1; }
    HPALETTE GetPalette();
    // The frame owns the palette from now on.
    void SetPalette(HPALETTE Value);

    // --- Extensions and transparency
    TGIFExtensionList* GetExtensions() const { return FExtensions.get(); }
    bool GetTransparent() const { return FTransparent; }
    void SetTransparentFlag(bool Value) { FTransparent = Value; }
    TGIFGraphicControlExtension* GetGraphicControlExtension() const { return FGCE; }
    void SetGraphicControlExtension(TGIFGraphicControlExtension* Value) { FGCE = Value; }
    // Bytes of LZW data the frame was read from (0 for a frame made in memory).
    Int64 GetDataBytes() const { return FDataBytes; }

    // --- Rendering
    bool GetHasBitmap() const { return FBitmap != nullptr; }
    void SetHasBitmap(bool Value);
    // The rendered frame, made on first use; null for an empty frame. A frame longer than a
    // bitmap can be (32 767 pixels) is rendered at a smaller scale.
    TBitmap* GetBitmap();
    void SetBitmap(TBitmap* Value);
    void NewBitmap();
    void FreeBitmap();
    void FreeMask();
    // The mask, rendering again first when one is due; whether a mask exists.
    bool HasMask();
    HBITMAP GetMask() const { return FMask; }

    // --- Coding
    void Decompress(TStream* Stream);
    void Compress(TStream* Stream);
    // Raises sInvalidColor when a pixel is outside the colour table the frame is written
    // with (nothing is written then).
    void CheckPixels() const;

    // --- Drawing and frame optimizations
    void Draw(TCanvas* ACanvas, const TRect& Rect, bool DoTransparent, bool DoTile);
    void StretchDraw(TCanvas* ACanvas, const TRect& Rect, bool DoTransparent, bool DoTile);
    TRect ScaleRect(const TRect& DestRect) const;
    void Crop();
    void Merge(TGIFSubImage* Previous);

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void Prepare();
    // The frame as an 8-bit bitmap of its palette, or dithered onto the web palette.
    void DoGetBitmap(bool Dither);
    void AssignFrame(TGIFSubImage* Source);
    void AssignBitmap(TBitmap* Source);
    void AssignGraphic(TGraphic* Source);
    void ImportPixels(TBitmap* Bitmap);
    // Makes the pixels marked in Transparent (one flag per pixel) transparent.
    void ImportMask(const std::vector<uint8_t>& Transparent);
    void CheckLoadBudget(Int64 Pixels, Int64 DataBytes, int CodeSize);
    // The mask of a bitmap of W x H (the frame's size, or its bitmap's where that is smaller).
    void MakeMask(const std::vector<uint8_t>& Bits, int W, int H);

    std::unique_ptr<TBitmap> FBitmap;
    HBITMAP FMask = nullptr;
    bool FNeedMask = true;
    HPALETTE FLocalPalette = nullptr;
    std::vector<uint8_t> FData;
    std::unique_ptr<TGIFLocalColorMap> FColorMap;
    TImageDescriptor FImageDescriptor;
    std::unique_ptr<TGIFExtensionList> FExtensions;
    bool FTransparent = false;
    TGIFGraphicControlExtension* FGCE = nullptr;
    Int64 FDataBytes = 0;
};

class TGIFImageList : public TGIFList<TGIFSubImage> {
public:
    using TGIFList<TGIFSubImage>::TGIFList;
    TGIFSubImage* GetImage(int Index) const { return GetItem(Index); }
    void SaveToStream(TStream* Stream);
    void LoadFromStream(TStream* Stream, TGIFImage* Parent);
    // Takes Pixels from the current load's budget of pixels without data to fill them
    // (GIFMaxUnjustifiedPixels); false when it has not so many left.
    bool TakeUnjustifiedPixels(Int64 Pixels);
    // Whether a frame holds an image: frames of extensions alone do not.
    bool HasImage() const;

private:
    Int64 FUnjustifiedPixels = 0;
};

// The masked blit of transparent frames: destination pixels stay where the mask is set.
bool TransparentStretchBlt(HDC DstDC, int DstX, int DstY, int DstW, int DstH, HDC SrcDC, int SrcX, int SrcY,
                           int SrcW, int SrcH, HDC MaskDC, int MaskX, int MaskY);

}  // namespace tarvex
