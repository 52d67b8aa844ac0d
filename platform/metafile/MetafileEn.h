// The library's metafile picture and the canvas that records into it. A picture holds one
// enhanced metafile, shared between copies until one of them changes; it reads and writes
// enhanced metafiles and placeable Windows metafiles, in plain streams, in the host form's
// stream and through the clipboard. The preview records each page into one, and printing
// records controls into one before stretching it onto the page.
#pragma once

#include <memory>

#include "../gdi/Metafile.h"
#include "../vcl/Graphics.h"

namespace tarvex {

// So many pixels of a device to so many hundredths of a millimetre.
struct TDeviceScale {
    double Pixels, Hundredths;
};

// The shared part of a picture: the metafile and its sizes.
class TMetafileImage : public TObject {
public:
    TMetafileImage() = default;
    ~TMetafileImage() override;
    TMetafileImage(const TMetafileImage&) = delete;
    TMetafileImage& operator=(const TMetafileImage&) = delete;
    virtual void FreeHandle() {}

    HENHMETAFILE FHandle = nullptr;
    Integer FWidth = 0, FHeight = 0;  // hundredths of a millimetre
    HPALETTE FPalette = nullptr;
    Word FInch = 0;                   // units per inch of the placeable metafile it came from
    Integer FTempWidth = 0, FTempHeight = 0;  // pixels asked for while there is no metafile
};

class TMetafileEn : public TGraphic {
public:
    TMetafileEn();
    ~TMetafileEn() override;
    TGraphicClass ClassType() const override { return GraphicClassOf<TMetafileEn>(); }

    void Assign(TPersistent* Source) override;
    void Draw(TCanvas* ACanvas, const TRect& R) override;
    bool GetEmpty() const override { return !FImage; }
    int GetWidth() const override;
    int GetHeight() const override;
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;
    void SetTransparent(bool /*Value*/) override {}  // a metafile is always transparent
    HPALETTE GetPalette() override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    // A name ending in ".wmf" (any case) is written as a placeable Windows metafile.
    void SaveToFile(const WideString& FileName);
    // The clipboard's enhanced metafile (the data handed in is not used);
    // EInvalidGraphic when the clipboard has none.
    void LoadFromClipboardFormat(UINT Format, const std::vector<uint8_t>& Data, HPALETTE Palette) override;
    void SaveToClipboardFormat(UINT& Format, std::vector<uint8_t>& Data, HPALETTE& Palette) override;
    // The host form's stream: a 32-bit length counting itself, then the metafile.
    void ReadData(TStream* Stream);
    void WriteData(TStream* Stream);

    void Clear();
    bool HandleAllocated() const { return FImage && FImage->FHandle; }
    HENHMETAFILE GetHandle() const { return FImage ? FImage->FHandle : nullptr; }
    // EInvalidGraphic for a metafile whose header cannot be read.
    void SetHandle(HENHMETAFILE Value);
    // The caller owns the metafile answered.
    HENHMETAFILE ReleaseHandle();
    WideString GetCreatedBy() const;
    WideString GetDescription() const;
    bool GetEnhanced() const { return FEnhanced; }
    void SetEnhanced(bool Value) { FEnhanced = Value; }
    Integer GetMMWidth();
    Integer GetMMHeight();
    void SetMMWidth(Integer Value);
    void SetMMHeight(Integer Value);
    Word GetInch() const { return FImage ? FImage->FInch : 0; }
    void SetInch(Word Value);

    // Whether the stream holds an enhanced metafile from its position (more than 100 bytes
    // left, the header record and signature); the position is kept.
    static bool TestEMF(TStream* Stream);

private:
    void UniqueImage();
    void NewImage();
    TMetafileImage* Image();  // made when missing
    // Length: the bytes the metafile may take from the stream's position.
    void ReadEMFStream(TStream* Stream, Int64 Length);
    void ReadWMFStream(TStream* Stream, Int64 Length);
    void WriteEMFStream(TStream* Stream);
    void WriteWMFStream(TStream* Stream);
    void PaletteChanged();
    // Of the device the metafile was recorded on, or the screen's for a placeable metafile
    // and a picture without one.
    TDeviceScale PixelScale(bool Vertical) const;
    std::shared_ptr<TMetafileImage> FImage;
    bool FEnhanced = true;
};

// A canvas recording into a picture; the recording becomes the picture's metafile when the
// canvas is freed. The reference device gives the resolution (null: the screen).
class TMetafileCanvasEn : public TCanvas {
public:
    TMetafileCanvasEn(TMetafileEn* AMetafile, HDC ReferenceDevice);
    // EOutOfResources when the recording cannot start.
    TMetafileCanvasEn(TMetafileEn* AMetafile, HDC ReferenceDevice, const WideString& CreatedBy,
                      const WideString& Description);
    ~TMetafileCanvasEn() override;

private:
    TMetafileEn* FMetafile;
};

// The screen's vertical pixels per inch, read once: the unit of the picture's pixel sizes.
Integer MetafileScreenPixelsPerInch();
// The unit's start-up, once per process: the picture class takes the "emf" and "wmf" file
// extensions and the clipboard's enhanced metafiles.
void StartMetafileUnit();

}  // namespace tarvex
