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
    /// An empty picture with the process's defaults (GIFImageDefaultDrawOptions, ...).
    TGIFImage();
    /// Stops its animations and frees its frames.
    ~TGIFImage() override;
    TGIFImage(const TGIFImage&) = delete;
    TGIFImage& operator=(const TGIFImage&) = delete;
    /// \cond INTERNAL
    TGraphicClass ClassType() const override { return GraphicClassOf<TGIFImage>(); }
    /// \endcond

    /// Copies another GIF picture (its frames and settings), or converts any other graphic
    /// into one frame, its colours reduced by ColorReduction and DitherMode; null empties it.
    /// \throws EConvertError for a source it cannot take.
    void Assign(TPersistent* Source) override;
    /// Draws the picture into Rect, stretched: still, tiled or animated by DrawOptions
    /// (an animation keeps playing in a thread of its own with goAsync). Every picture holder
    /// draws through it.
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    /// Only the very same picture.
    bool Equals(TGraphic* Graphic) override { return Graphic == this; }
    /// The picture has no frame.
    bool GetEmpty() const override { return FImages->Count() == 0; }
    /// The width of the logical screen, in pixels.
    int GetWidth() const override { return FHeader->GetWidth(); }
    /// The height of the logical screen, in pixels.
    int GetHeight() const override { return FHeader->GetHeight(); }
    /// Sets the width of the logical screen, in pixels.
    /// \throws GIFException (sBadWidth) when a frame would not fit.
    void SetWidth(int Value) override;
    /// Sets the height of the logical screen, in pixels.
    /// \throws GIFException (sBadHeight) when a frame would not fit.
    void SetHeight(int Value) override;
    /// The palette the picture is drawn with: the cached bitmap's, else GetGlobalPalette().
    HPALETTE GetPalette() override;
    /// The palette of the global colour table (the web palette when dithering, the first
    /// frame's or a default one without a global table), whatever the cached bitmap holds;
    /// null for an empty picture without one. The picture keeps it.
    HPALETTE GetGlobalPalette();
    /// Sets the palette the picture is drawn with; the picture owns it from now on.
    void SetPalette(HPALETTE Value) override;
    /// Reads a GIF file from the stream's position.
    /// \throws GIFException (or EReadError) for data that is no GIF, is cut short before the
    /// first frame, or whose screen is too large for what its frames hold; the stream is then
    /// back where it was and the picture keeps what was read. Data cut short later reports a
    /// warning (OnWarning) and keeps the frames read.
    void LoadFromStream(TStream* Stream) override;
    /// Writes the picture as a GIF file at the stream's position.
    /// \throws GIFException, writing nothing, for an empty picture or when a frame has a pixel
    /// outside its colour table; the stream's errors propagate.
    void SaveToStream(TStream* Stream) override;
    /// Takes the clipboard's data: GIF bytes (CF_GIF) or a bitmap (CF_BITMAP, CF_DIB); empty
    /// Data reads the clipboard's own. \throws GIFException for data it cannot read.
    void LoadFromClipboardFormat(UINT Format, const std::vector<uint8_t>& Data, HPALETTE Palette) override;
    /// The bitmap form as the answer, and the GIF bytes put on the (open) clipboard as CF_GIF.
    void SaveToClipboardFormat(UINT& Format, std::vector<uint8_t>& Data, HPALETTE& Palette) override;
    /// \cond INTERNAL
    // Form streaming: a 32-bit size, then the file.
    void WriteData(TStream* Stream);
    void ReadData(TStream* Stream);
    // The parts' warnings reach OnWarning through here.
    virtual void Warning(TObject* Sender, TGIFSeverity Severity, const AnsiString& Message);
    /// \endcond

    /// Empties the picture: its animations stop, its frames and colour table go.
    void Clear();
    /// Empties the picture: Clear().
    void NewImage() { Clear(); }
    /// Adds a frame at the end: a graphic is converted (its colours reduced by ColorReduction
    /// and DitherMode), a frame (TGIFSubImage) copied. \return the new frame's index.
    /// \throws GIFException (sUnsupportedClass) for a source that is neither.
    int Add(TPersistent* Source);
    /// Adds a frame at the end, taken over. \return its index.
    /// \throws GIFException (sUnsupportedClass) for a null frame.
    int Add(std::unique_ptr<TGIFSubImage> Frame);

    /// The frames, in order; the picture's own.
    TGIFImageList* GetImages() const { return FImages.get(); }
    /// The header: the logical screen, its colour table and background.
    TGIFHeader* GetHeader() const { return FHeader.get(); }
    /// The global colour table (empty when the frames have their own).
    TGIFColorMap* GetColorMap() const { return FHeader->GetColorMap(); }
    /// The first frame on the logical screen as a bitmap, made on first use and kept; null for
    /// an empty picture.
    TBitmap* GetBitmap();
    /// The cached bitmap, made empty at the screen's size when there is none.
    /// \throws GIFException when the screen is too large for what its frames hold.
    TBitmap* NewBitmap();
    /// Frees the cached bitmap (an animation drawing into it stops).
    void FreeBitmap();
    /// The version the picture needs: gv89a when a frame uses extensions, gvUnknown empty.
    TGIFVersion GetVersion() const;
    /// The colour resolution, in bits per primary colour: the highest of the header and frames.
    int GetColorResolution() const;
    /// The bits per pixel: the highest of the header and frames (1 to 8).
    int GetBitsPerPixel() const;
    /// The index in the global colour table of the background colour.
    int GetBackgroundColorIndex() const { return FHeader->GetBackgroundColorIndex(); }
    /// Sets the index of the background colour, 0 to 255; an index past the colour table warns
    /// (OnWarning) and sets 0. \throws ERangeError outside 0 to 255.
    void SetBackgroundColorIndex(int Value) { FHeader->SetBackgroundColorIndex(Value); }
    /// The background colour.
    TColor GetBackgroundColor() { return FHeader->GetBackgroundColor(); }
    /// Sets the background colour, added to the global colour table when missing.
    void SetBackgroundColor(TColor Value) { FHeader->SetBackgroundColor(Value); }
    /// The pixel aspect ratio as the file stores it: 0 for none, else (width / height) * 64 - 15.
    int GetAspectRatio() const { return FHeader->GetAspectRatio(); }
    /// Sets the stored pixel aspect ratio (see GetAspectRatio()).
    void SetAspectRatio(int Value) { FHeader->SetAspectRatio(Value); }
    /// A frame has transparent pixels.
    bool GetIsTransparent() const;
    /// Drawing dithers: goDither is set, and goAutoDither (if set) finds a palette screen.
    bool GetDoDither() const;

    /// How the picture draws (GIFImageDefaultDrawOptions unless set).
    TGIFDrawOptions GetDrawOptions() const { return FDrawOptions; }
    /// Sets how the picture draws; an animation playing stops, and the cached bitmap goes.
    void SetDrawOptions(TGIFDrawOptions Value);
    /// The animation's speed in per cent of the frames' delays (100): 200 plays twice as fast,
    /// 0 holds the animation.
    int GetAnimationSpeed() const { return FAnimationSpeed; }
    /// Sets the animation's speed, kept within 0 to 1000 per cent (see GetAnimationSpeed()); a
    /// playing animation follows.
    void SetAnimationSpeed(int Value);
    /// The colour bits rmQuantize reduces to, 3 to 8 (8: 256 colours).
    int GetReductionBits() const { return FReductionBits; }
    /// Sets the colour bits rmQuantize reduces to.
    /// \throws GIFException (sInvalidBitSize) outside 3 to 8.
    void SetReductionBits(int Value);
    /// How the colours of a bitmap that becomes a frame are reduced.
    TColorReduction GetColorReduction() const { return FColorReduction; }
    /// Sets how a bitmap's colours are reduced (see GetColorReduction()).
    void SetColorReduction(TColorReduction Value) { FColorReduction = Value; }
    /// How a bitmap's colours are mapped to the reduced ones.
    TDitherMode GetDitherMode() const { return FDitherMode; }
    /// Sets how a bitmap's colours are mapped (see GetDitherMode()).
    void SetDitherMode(TDitherMode Value) { FDitherMode = Value; }
    /// How frames are compressed when written.
    TGIFCompression GetCompression() const { return FCompression; }
    /// Sets how frames are compressed when written (see GetCompression()).
    void SetCompression(TGIFCompression Value) { FCompression = Value; }
    /// The priority of the animation thread.
    TThreadPriority GetThreadPriority() const { return FThreadPriority; }
    /// Sets the priority of animation threads started from now on.
    void SetThreadPriority(TThreadPriority Value) { FThreadPriority = Value; }
    /// The colour an animation clears to; clNone (the default): the picture's background
    /// colour, or clWindow without a global colour table.
    TColor GetDrawBackgroundColor() const { return FDrawBackgroundColor; }
    /// Sets the colour an animation clears to (see GetDrawBackgroundColor()).
    void SetDrawBackgroundColor(TColor Value) { FDrawBackgroundColor = Value; }

    /// Sorts and shrinks the colour tables to the colours the frames use.
    void OptimizeColorMap();
    /// Makes the picture smaller as Options say (see TGIFOptimizeOption); an empty picture is
    /// left alone. It reduces no colours: ooReduceColors with rmNone changes nothing, and
    /// DitherMode and ReductionBits are not used. Colours are reduced as a bitmap becomes the
    /// picture (SetColorReduction(), then Assign() or Add()).
    /// \throws GIFException (sOptimizeReducesNoColors) for ooReduceColors with any
    ///         ColorReduction but rmNone, before anything changes.
    void Optimize(TGIFOptimizeOptions Options, TColorReduction ColorReduction, TDitherMode DitherMode,
                  int ReductionBits);
    /// Frees the cached bitmaps and palettes, keeping the frames; a single frame's colour table
    /// becomes the global one.
    void Pack();

    // --- Painting
    /// Plays the picture on the canvas: with goAsync (and more than one frame) a painter
    /// thread is started and returned; otherwise it plays inside the call and null is
    /// returned (null too for an empty picture or rectangle). The painter is the picture's:
    /// PaintStop() ends it.
    TGIFPainter* Paint(TCanvas* ACanvas, const TRect& Rect, TGIFDrawOptions Options);
    /// \cond INTERNAL
    TGIFPainter* InternalPaint(TGIFPainter** Painter, TCanvas* ACanvas, const TRect& Rect,
                               TGIFDrawOptions Options);
    /// \endcond
    /// Starts every asynchronous painter of the picture (see Paint()).
    void PaintStart();
    /// Pauses every asynchronous painter.
    void PaintPause();
    /// Resumes every paused painter.
    void PaintResume();
    /// Plays every painter again from the first frame.
    void PaintRestart();
    /// Stops every painter and waits until the asynchronous ones have ended (their calls to
    /// this thread keep running meanwhile).
    void PaintStop();
    /// Stops the animation Draw() started, waiting until it has ended.
    void StopDraw();
    /// \cond INTERNAL
    TThreadList& GetPainters() { return *FPainters; }
    TGIFPainter* GetDrawPainter() const { return FDrawPainter; }
    /// \endcond
    /// An animation started by Draw() is running: a change now is its next frame.
    bool GetAnimating() const;

    /// \cond INTERNAL
    // For the parts of the picture: progress through OnProgress, and the palette flag.
    void ReportProgress(TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R, const char* Msg);
    bool GetPaletteModified() const { return FPaletteModified; }
    void SetPaletteModified(bool Value) { FPaletteModified = Value; }
    // Pixels of the logical screen may be allocated: within the budget, or not far more
    // than its frames hold.
    void CheckScreenBudget() const;
    /// \endcond

    /// A reader's warning about the data (see TGIFSeverity).
    TGIFWarning OnWarning;
    TNotifyEvent OnStartPaint;  ///< an animation starts playing
    TNotifyEvent OnPaint;       ///< a frame is about to be painted (its delay has run)
    TNotifyEvent OnAfterPaint;  ///< a frame was painted
    TNotifyEvent OnLoop;        ///< the animation starts another pass
    TNotifyEvent OnEndPaint;    ///< the animation ended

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
