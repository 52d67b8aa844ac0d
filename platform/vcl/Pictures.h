// Pictures: JPEG, PNG and icon graphics, and TPicture, which holds any graphic and picks
// its class from a file's extension or, failing that, from the file's content.
#pragma once

#include <memory>
#include <vector>

#include "../gdi/ImageCodecs.h"
#include "Graphics.h"

namespace tarvex {

// A graphic drawn from 32-bit pixels with an alpha channel (PNG, icons).
class TArgbGraphic : public TGraphic {
public:
    void Draw(TCanvas* ACanvas, const TRect& R) override;
    bool GetEmpty() const override { return FImage.Pixels.empty(); }
    int GetWidth() const override { return FImage.Width; }
    int GetHeight() const override { return FImage.Height; }
    // Resizing keeps the top-left part; new pixels are transparent.
    void SetWidth(int Value) override { Resize(Value, FImage.Height); }
    void SetHeight(int Value) override { Resize(FImage.Width, Value); }
    const TArgbImage& GetImage() const { return FImage; }
    void SetImage(const TArgbImage& Image);
    // Copies the picture into Bitmap (32-bit, composed over white).
    void CopyToBitmap(TBitmap* Bitmap) const;

protected:
    void AssignTo(TPersistent* Dest) override;
    void Resize(int W, int H);
    void FromGraphic(TGraphic* Source);
    TArgbImage FImage;
    std::vector<uint8_t> FData;  // the file as read, written back unchanged
};

class TPngImage : public TArgbGraphic {
public:
    TGraphicClass ClassType() const override { return GraphicClassOf<TPngImage>(); }
    void Assign(TPersistent* Source) override;
    // Reads the rest of the stream.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
};

class TIcon : public TArgbGraphic {
public:
    TGraphicClass ClassType() const override { return GraphicClassOf<TIcon>(); }
    void Assign(TPersistent* Source) override;
    // Reads the rest of the stream; the largest image of the deepest colour is shown.
    void LoadFromStream(TStream* Stream) override;
    // The file as read; a picture made otherwise is written as a one-image icon.
    void SaveToStream(TStream* Stream) override;
};

class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    ~TJPEGImage() override;
    TGraphicClass ClassType() const override { return GraphicClassOf<TJPEGImage>(); }

    void Assign(TPersistent* Source) override;
    void Draw(TCanvas* ACanvas, const TRect& R) override;
    bool GetEmpty() const override;
    int GetWidth() const override;
    int GetHeight() const override;
    // A JPEG's size comes from its data; these raise EInvalidGraphicOperation.
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;
    // Reads the rest of the stream and decodes it; EInvalidGraphic for bad data.
    void LoadFromStream(TStream* Stream) override;
    // The data as read, or the picture compressed at CompressionQuality.
    void SaveToStream(TStream* Stream) override;

    int GetCompressionQuality() const { return FQuality; }
    void SetCompressionQuality(int Value);
    bool GetGrayscale() const { return FGrayscale; }
    void SetGrayscale(bool Value);
    // The decoded picture (24 bits).
    TBitmap* GetBitmap() { return FBitmap.get(); }
    void Compress();   // encodes the bitmap now
    void DIBNeeded() {}

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    std::unique_ptr<TBitmap> FBitmap;
    std::vector<uint8_t> FData;
    int FQuality = 90;
    bool FGrayscale = false;
};

// A picture kept as the bytes it came in, for the kinds the platform does not draw yet
// (enhanced and placeable Windows metafiles): its size comes from the header, it draws
// nothing, and it is written back unchanged.
class TUndecodedGraphic : public TGraphic {
public:
    TGraphicClass ClassType() const override { return GraphicClassOf<TUndecodedGraphic>(); }
    void Assign(TPersistent* Source) override;
    void Draw(TCanvas* /*ACanvas*/, const TRect& /*R*/) override {}
    bool GetEmpty() const override { return FData.empty(); }
    int GetWidth() const override { return FWidth; }
    int GetHeight() const override { return FHeight; }
    // The size comes from the data; these raise EInvalidGraphicOperation.
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;
    // Reads the rest of the stream; EInvalidGraphic unless it starts as an enhanced metafile
    // or a placeable Windows metafile.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    const std::vector<uint8_t>& GetData() const { return FData; }

private:
    std::vector<uint8_t> FData;
    int FWidth = 0, FHeight = 0;
};

class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    void Assign(TPersistent* Source) override;

    TGraphic* GetGraphic() const { return FGraphic.get(); }
    // Keeps a copy of Value (of the same class); null empties the picture.
    void SetGraphic(TGraphic* Value);
    // The graphic as a bitmap or icon: a graphic of another class is replaced by an empty one.
    TBitmap* GetBitmap();
    void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
    TIcon* GetIcon();
    void SetIcon(TIcon* Value) { SetGraphic(Value); }
    int GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
    int GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }

    // The class comes from the extension; an unknown extension is resolved by the file's
    // content. EInvalidGraphic when neither names a known class.
    void LoadFromFile(const WideString& FileName);
    void SaveToFile(const WideString& FileName);
    // By content, from the stream's position.
    void LoadFromStream(TStream* Stream);
    void LoadFromClipboardFormat(UINT Format, const std::vector<uint8_t>& Data, HPALETTE Palette);

    TNotifyEvent OnChange;
    TProgressEvent OnProgress;

    // Formats known by extension (without the dot, any case).
    static void RegisterFileFormat(const WideString& Extension, const WideString& Description,
                                   TGraphicClass GraphicClass);
    static void RegisterClipboardFormat(UINT Format, TGraphicClass GraphicClass);
    static void UnregisterGraphicClass(TGraphicClass GraphicClass);
    static bool SupportsClipboardFormat(UINT Format);
    static TGraphicClass FindGraphicClass(const WideString& Extension);
    // "JPEG Image File (*.jpg)|*.jpg|..." for the classes that are GraphicClass or derive
    // from it, preceded by an "All" entry when there is more than one.
    static WideString GraphicFilter(TGraphicClass GraphicClass);
    static WideString GraphicExtension(TGraphicClass GraphicClass);
    static WideString GraphicFileMask(TGraphicClass GraphicClass);
    // The extension ("bmp", "jpg", "gif", "emf", "wmf", "ico", "png") that the content of a
    // file shows, tried in that order; empty when none matches.
    static WideString ExtensionOfContent(const uint8_t* Data, size_t Size);

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void ForceType(TGraphicClass GraphicClass);
    void Changed(TObject* Sender);
    void Adopt(std::unique_ptr<TGraphic> Graphic);
    std::unique_ptr<TGraphic> FGraphic;
};

}  // namespace tarvex
