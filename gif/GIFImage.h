// TGIFImage: the picture class for GIF87a and GIF89a data. It holds a whole GIF file
// (header, global colour table, frames, extensions), reads and writes it through streams,
// files and the clipboard, draws it still, tiled or animated, and converts to and from
// bitmaps. StartGIFUnit registers it with TPicture for the "GIF" extension and the "GIF
// Image" clipboard format.
#pragma once

#include <memory>

#include "GIFFrame.h"
#include "GIFItems.h"
#include "GIFTypes.h"
#include "../platform/vcl/Graphics.h"
#include "../platform/vcl/Threads.h"

namespace tarvex {

class TGIFPainter;

/// A GIF picture, still or animated: read and written as GIF87a / GIF89a, drawn still, tiled or
/// animated, its frames, colour maps and extensions open to a program. TPicture reads ".gif"
/// files into one once a grid exists or `StartGIFUnit()` has run. Animated pictures are painted
/// by a thread of their own; the picture itself is used from the thread that made it.
class TGIFImage : public TGraphic {
public:
    TGIFImage();
    ~TGIFImage() override;
    TGIFImage(const TGIFImage&) = delete;
    TGIFImage& operator=(const TGIFImage&) = delete;
    TGraphicClass ClassType() const override { return GraphicClassOf<TGIFImage>(); }

    void Assign(TPersistent* Source) override;
    /// Still, tiled or animated by DrawOptions; every picture holder draws through it.
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    /// Only the very same picture.
    bool Equals(TGraphic* Graphic) override { return Graphic == this; }
    bool GetEmpty() const override { return FImages->Count() == 0; }
    int GetWidth() const override { return FHeader->GetWidth(); }
    int GetHeight() const override { return FHeader->GetHeight(); }
    /// sBadWidth / sBadHeight when a frame would not fit.
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;
    HPALETTE GetPalette() override;
    /// The palette of the global table (or what stands for it), whatever the cached bitmap
    /// holds: that bitmap may carry the first frame's local table.
    HPALETTE GetGlobalPalette();
    /// The picture owns the palette from now on.
    void SetPalette(HPALETTE Value) override;
    /// On failure the stream is back where it was and the picture keeps what was read.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    /// CF_GIF bytes, or a bitmap (CF_BITMAP, CF_DIB); empty data: the clipboard's own.
    void LoadFromClipboardFormat(UINT Format, const std::vector<uint8_t>& Data, HPALETTE Palette) override;
    /// The bitmap form as the answer, and the GIF bytes put on the (open) clipboard as CF_GIF.
    void SaveToClipboardFormat(UINT& Format, std::vector<uint8_t>& Data, HPALETTE& Palette) override;
    /// Form streaming: a 32-bit size, then the file.
    void WriteData(TStream* Stream);
    void ReadData(TStream* Stream);
    virtual void Warning(TObject* Sender, TGIFSeverity Severity, const AnsiString& Message);

    void Clear();
    void NewImage() { Clear(); }
    /// A graphic is converted into a new frame; a frame is taken over. Answers its index.
    int Add(TPersistent* Source);
    int Add(std::unique_ptr<TGIFSubImage> Frame);

    TGIFImageList* GetImages() const { return FImages.get(); }
    TGIFHeader* GetHeader() const { return FHeader.get(); }
    TGIFColorMap* GetColorMap() const { return FHeader->GetColorMap(); }
    /// The first frame on the logical screen, made on first use and kept.
    TBitmap* GetBitmap();
    TBitmap* NewBitmap();
    void FreeBitmap();
    TGIFVersion GetVersion() const;
    int GetColorResolution() const;
    int GetBitsPerPixel() const;
    int GetBackgroundColorIndex() const { return FHeader->GetBackgroundColorIndex(); }
    void SetBackgroundColorIndex(int Value) { FHeader->SetBackgroundColorIndex(Value); }
    TColor GetBackgroundColor() { return FHeader->GetBackgroundColor(); }
    void SetBackgroundColor(TColor Value) { FHeader->SetBackgroundColor(Value); }
    int GetAspectRatio() const { return FHeader->GetAspectRatio(); }
    void SetAspectRatio(int Value) { FHeader->SetAspectRatio(Value); }
    bool GetIsTransparent() const;
    bool GetDoDither() const;

    TGIFDrawOptions GetDrawOptions() const { return FDrawOptions; }
    void SetDrawOptions(TGIFDrawOptions Value);
    int GetAnimationSpeed() const { return FAnimationSpeed; }
    void SetAnimationSpeed(int Value);
    int GetReductionBits() const { return FReductionBits; }
    void SetReductionBits(int Value);
    TColorReduction GetColorReduction() const { return FColorReduction; }
    void SetColorReduction(TColorReduction Value) { FColorReduction = Value; }
    TDitherMode GetDitherMode() const { return FDitherMode; }
    void SetDitherMode(TDitherMode Value) { FDitherMode = Value; }
    TGIFCompression GetCompression() const { return FCompression; }
    void SetCompression(TGIFCompression Value) { FCompression = Value; }
    TThreadPriority GetThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(TThreadPriority Value) { FThreadPriority = Value; }
    TColor GetDrawBackgroundColor() const { return FDrawBackgroundColor; }
    void SetDrawBackgroundColor(TColor Value) { FDrawBackgroundColor = Value; }

    void OptimizeColorMap();
    void Optimize(TGIFOptimizeOptions Options, TColorReduction ColorReduction, TDitherMode DitherMode,
                  int ReductionBits);
    void Pack();

    /// --- Painting
    /// Plays the picture on the canvas: an asynchronous painter is started and returned, a
    /// synchronous one plays inside the call (null is returned).
    TGIFPainter* Paint(TCanvas* ACanvas, const TRect& Rect, TGIFDrawOptions Options);
    TGIFPainter* InternalPaint(TGIFPainter** Painter, TCanvas* ACanvas, const TRect& Rect,
                               TGIFDrawOptions Options);
    void PaintStart();
    void PaintPause();
    void PaintResume();
    void PaintRestart();
    /// Stops every painter and waits until the asynchronous ones have ended (their calls to
    /// this thread keep running meanwhile).
    void PaintStop();
    void StopDraw();
    TThreadList& GetPainters() { return *FPainters; }
    TGIFPainter* GetDrawPainter() const { return FDrawPainter; }
    /// An animation started by Draw is running: a change now is its next frame.
    bool GetAnimating() const;

    /// For the parts of the picture: progress through OnProgress, and the palette flag.
    void ReportProgress(TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R, const char* Msg);
    bool GetPaletteModified() const { return FPaletteModified; }
    void SetPaletteModified(bool Value) { FPaletteModified = Value; }
    /// Pixels of the logical screen may be allocated: within the budget, or not far more
    /// than its frames hold.
    void CheckScreenBudget() const;

    TGIFWarning OnWarning;
    TNotifyEvent OnStartPaint, OnPaint, OnAfterPaint, OnLoop, OnEndPaint;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    /// Every frame must fit: sBadWidth, sBadHeight.
    void SetScreenSize(int Width, int Height);
    void DrawTiled(TCanvas* ACanvas, const TRect& Rect, TBitmap* Bitmap);
    /// Runs the thread window's synchronize messages while Done answers false; false when
    /// WM_QUIT came (it is posted again) or there is no thread window.
    bool PumpSynchronize(const std::function<bool()>& Done);
    void ReleaseAsyncPainters();

    std::shared_ptr<bool> FAlive;   ///< false once the picture is gone
    bool IsDrawing = false;
    bool IsInsideGetPalette = false;
    bool FPaletteModified = false;
    std::unique_ptr<TGIFImageList> FImages;
    std::unique_ptr<TGIFHeader> FHeader;
    HPALETTE FGlobalPalette = nullptr;
    std::shared_ptr<TThreadList> FPainters;
    TGIFDrawOptions FDrawOptions;
    TColorReduction FColorReduction;
    int FReductionBits;
    TDitherMode FDitherMode;
    TGIFCompression FCompression;
    std::unique_ptr<TBitmap> FBitmap;
    TGIFPainter* FDrawPainter = nullptr;
    TThreadPriority FThreadPriority;
    int FAnimationSpeed;
    TColor FDrawBackgroundColor = clNone;
};

}  // namespace tarvex
