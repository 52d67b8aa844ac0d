// The GIF picture class: frames and settings, streams, the clipboard, conversion,
// optimization and drawing, still or through painters.
#include "GIFImage.h"

#include <algorithm>
#include <cstring>

#include "GIFColor.h"
#include "GIFOptimizer.h"
#include "GIFPainter.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/user/Clipboard.h"
#include "../platform/user/GlobalMemory.h"
#include "../platform/user/Synch.h"
#include "../platform/user/User.h"

namespace tarvex {

void NotifyWarning(TGIFImage* Image, TObject* Sender, TGIFSeverity Severity, const AnsiString& Message) {
    if (Image) Image->Warning(Sender, Severity, Message);
}

namespace {

// Widens byte by byte; a null pointer gives an empty string. The cast through unsigned char stops
// a byte such as 0xE9 from becoming 0xFFE9 where char is signed.
WideString Ascii(const char* S) {
    WideString w;
    for (; S && *S; ++S) w.push_back(char16_t(static_cast<unsigned char>(*S)));
    return w;
}

TGIFPainter* PainterAt(TThreadList::TList& List, size_t I) { return static_cast<TGIFPainter*>(List[I]); }

}  // namespace

// FAlive and FPainters are shared pointers because methods that run message handlers keep their
// own copies: the handler may free the picture, and the copies then still tell that it is gone and
// keep the list valid.
TGIFImage::TGIFImage()
    : FAlive(std::make_shared<bool>(true)),
      FImages(std::make_unique<TGIFImageList>(this)),
      FHeader(std::make_unique<TGIFHeader>(this)),
      FPainters(std::make_shared<TThreadList>()),
      FDrawOptions(GIFImageDefaultDrawOptions),
      FColorReduction(GIFImageDefaultColorReduction),
      FReductionBits(GIFImageDefaultColorReductionBits),
      FDitherMode(GIFImageDefaultDitherMode),
      FCompression(GIFImageDefaultCompression),
      FThreadPriority(TThreadPriority(GIFImageDefaultThreadPriority)),
      FAnimationSpeed(GIFImageDefaultAnimationSpeed) {
    NewImage();
}

// The flag falls first, so that any method of this picture still waiting further up the stack
// learns that it must not touch its members again. PaintStop sees it too and leaves the bitmap to
// this destructor.
TGIFImage::~TGIFImage() {
    *FAlive = false;
    PaintStop();
    {
        TThreadListLock lock(*FPainters);
        // PaintStop waits only for asynchronous painters; a synchronous one may still be in the
        // list, so what remains is detached before the list is emptied.
        for (size_t i = lock.Items().size(); i-- > 0;) PainterAt(lock.Items(), i)->Detach();
        lock.Items().clear();
        FDrawPainter = nullptr;
    }
    FBitmap.reset();
    FImages->Clear();
    FHeader->GetColorMap()->Clear();
    if (FGlobalPalette) DeleteObject(FGlobalPalette);
    FGlobalPalette = nullptr;
}

void TGIFImage::Warning(TObject* Sender, TGIFSeverity Severity, const AnsiString& Message) {
    if (OnWarning) OnWarning(Sender, Severity, Message);
}

void TGIFImage::ReportProgress(TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                               const char* Msg) {
    Progress(this, Stage, PercentDone, RedrawNow, R, Ascii(Msg));
}

// Painting is stopped first, since painters read the frames removed below. The bitmap goes before
// SetPalette, which would otherwise mark the palette as modified and report a change.
void TGIFImage::Clear() {
    PaintStop();
    FreeBitmap();
    FImages->Clear();
    FHeader->GetColorMap()->Clear();
    FHeader->SetWidth(0);
    FHeader->SetHeight(0);
    FHeader->Prepare();
    SetPalette(nullptr);
}

// Takes over the frame and returns its index. A null frame raises an error. The cached bitmap is
// dropped because it was drawn from the former set of frames.
int TGIFImage::Add(std::unique_ptr<TGIFSubImage> Frame) {
    if (!Frame) RaiseGIFError(sUnsupportedClass);
    const int i = FImages->Add(std::move(Frame));
    FreeBitmap();
    Changed(this);
    return i;
}

// Wraps a graphic, or a copy of another frame, in a new frame of this picture. Null fails both
// casts and raises the same error as an unsupported class. If the conversion throws, the picture
// is unchanged, since the frame is added only afterwards.
int TGIFImage::Add(TPersistent* Source) {
    if (!dynamic_cast<TGraphic*>(Source) && !dynamic_cast<TGIFSubImage*>(Source)) RaiseGIFError(sUnsupportedClass);
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(Source);
    return Add(std::move(frame));
}

// The highest version a frame needs decides; the search ends at gv89a because nothing ranks above
// it. A picture without frames gives gvUnknown.
TGIFVersion TGIFImage::GetVersion() const {
    TGIFVersion v = gvUnknown;
    for (int i = 0; i < FImages->Count() && v != gv89a; ++i) v = std::max(v, FImages->GetImage(i)->GetVersion());
    return v;
}

int TGIFImage::GetColorResolution() const {
    int r = FHeader->GetColorResolution();
    for (int i = 0; i < FImages->Count(); ++i) r = std::max(r, FImages->GetImage(i)->GetColorResolution());
    return r;
}

int TGIFImage::GetBitsPerPixel() const {
    int b = FHeader->GetBitsPerPixel();
    for (int i = 0; i < FImages->Count(); ++i) b = std::max(b, FImages->GetImage(i)->GetBitsPerPixel());
    return b;
}

bool TGIFImage::GetIsTransparent() const {
    for (int i = 0; i < FImages->Count(); ++i)
        if (TGIFGraphicControlExtension* g = FImages->GetImage(i)->GetGraphicControlExtension())
            if (g->GetTransparent()) return true;
    return false;
}

// goDither alone switches dithering on. With goAutoDither set as well, DoAutoDither has the last
// word; goAutoDither without goDither does nothing.
bool TGIFImage::GetDoDither() const {
    return FDrawOptions.Contains(goDither) && (!FDrawOptions.Contains(goAutoDither) || DoAutoDither);
}

void TGIFImage::SetWidth(int Value) { SetScreenSize(Value, GetHeight()); }

void TGIFImage::SetHeight(int Value) { SetScreenSize(GetWidth(), Value); }

void TGIFImage::SetScreenSize(int Width, int Height) {
    if (Width == GetWidth() && Height == GetHeight()) return;
    // Only the side that changes is checked against the frames: a later frame read from a file
    // may lie past the screen, and that must not refuse the other side its change.
    for (int i = 0; i < FImages->Count(); ++i) {
        // All frames are checked before either side is set, so a refused size leaves the picture
        // as it was. A frame at left 20 with width 100 reaches 120 and refuses a width of 110.
        TGIFSubImage* f = FImages->GetImage(i);
        if (Width != GetWidth() && f->GetLeft() + f->GetWidth() > Width) RaiseGIFError(sBadWidth);
        if (Height != GetHeight() && f->GetTop() + f->GetHeight() > Height) RaiseGIFError(sBadHeight);
    }
    FHeader->SetWidth(Width);
    FHeader->SetHeight(Height);
    FreeBitmap();
    Changed(this);
}

// Bitmaps and palettes made under the old options may no longer fit the new ones, dithering being
// one example, so Pack discards them and they are made again on demand. Setting the same options
// changes nothing.
void TGIFImage::SetDrawOptions(TGIFDrawOptions Value) {
    if (Value == FDrawOptions) return;
    if (FDrawPainter) FDrawPainter->Stop();
    FDrawOptions = Value;
    Pack();
    Changed(this);
}

void TGIFImage::SetAnimationSpeed(int Value) {
    // Out-of-range speeds are pulled to the nearest limit, so 1500 becomes 1000, whereas
    // SetReductionBits raises an error.
    Value = std::clamp(Value, 0, 1000);
    if (Value == FAnimationSpeed) return;
    FAnimationSpeed = Value;
    // The lock keeps the painter list still while FDrawPainter is tested and used.
    TThreadListLock lock(*FPainters);
    if (FDrawPainter) FDrawPainter->SetAnimationSpeed(Value);
}

void TGIFImage::SetReductionBits(int Value) {
    // The range corresponds to tables of 8 to 256 colours; 256 is the most that one-byte pixel
    // indices can address.
    if (Value < 3 || Value > 8) RaiseGIFError(sInvalidBitSize);
    FReductionBits = Value;
}

// --- Palette and bitmap -----------------------------------------------------------------------------

HPALETTE TGIFImage::GetPalette() {
    if (FBitmap && FBitmap->GetPalette()) return FBitmap->GetPalette();
    return GetGlobalPalette();
}

// Chooses in order: the web palette when dithering, the picture's own colours, the first frame's
// palette, the default colours. The result is kept in FGlobalPalette until SetPalette or the
// destructor deletes it.
HPALETTE TGIFImage::GetGlobalPalette() {
    // The first frame's GetPalette, called below, could lead back here. The flag turns such a loop
    // into an error, and TReset lowers it on every way out, exceptions included.
    if (IsInsideGetPalette) RaiseGIFError(sNoColorTable);
    IsInsideGetPalette = true;
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{IsInsideGetPalette};
    if (FGlobalPalette) return FGlobalPalette;
    if (GetDoDither()) return FGlobalPalette = WebPalette();
    if (GetColorMap()->GetCount() > 0) return FGlobalPalette = GetColorMap()->ExportPalette();
    if (FImages->Count() == 0) return nullptr;
    TGIFSubImage* first = FImages->GetImage(0);
    // Not stored in FGlobalPalette, because this class deletes what it keeps there and the handle
    // is the frame's.
    if (first->GetColorMap()->GetCount() > 0) return first->GetPalette();
    return FGlobalPalette = GIFDefaultColorMap().ExportPalette();
}

// Takes ownership of Value and deletes the palette held before. The early return is needed for
// that reason too: setting the same handle again would delete it and then keep it. Null just drops
// the palette, so the next GetGlobalPalette makes a new one.
void TGIFImage::SetPalette(HPALETTE Value) {
    if (Value == FGlobalPalette) return;
    if (FGlobalPalette) DeleteObject(FGlobalPalette);
    FGlobalPalette = Value;
    // A bitmap made with another palette is dropped and the change reported. Callers that free the
    // bitmap first, as Clear and Pack do, skip this step.
    if (FBitmap && FBitmap->GetPalette() != Value) {
        FreeBitmap();
        FPaletteModified = true;
        Changed(this);
    }
}

// Raises an error when the screen is above the fixed limit and also too large for the number of
// pixels its frames hold. Either condition alone is accepted.
void TGIFImage::CheckScreenBudget() const {
    // Multiplied in 64 bits: 65535 by 65535 is 4294836225, more than a 32-bit integer holds.
    const Int64 pixels = Int64(GetWidth()) * GetHeight();
    if (pixels <= GIFMaxScreenPixels) return;
    // What a screen shows beyond its frames is background: a screen far larger than its
    // frames would cost its bitmap for nothing the data holds.
    Int64 held = 0;
    for (int i = 0; i < FImages->Count(); ++i) {
        const TGIFSubImage* f = FImages->GetImage(i);
        held += Int64(f->GetWidth()) * f->GetHeight();
    }
    if (pixels <= GIFScreenPerFramePixels * held) return;
    RaiseGIFError(sBadDimension);
}

// Returns the existing bitmap if there is one, otherwise creates a blank one of the screen's size.
// The size check comes first, so an excessive screen fails before any memory is requested.
TBitmap* TGIFImage::NewBitmap() {
    if (!FBitmap) {
        CheckScreenBudget();
        // A screen longer than a bitmap can be is held at a smaller scale: frames are stretched
        // into the bitmap as into any rectangle they are drawn in.
        int w = GetWidth(), h = GetHeight();
        FitBitmapSides(w, h);
        FBitmap = std::make_unique<TBitmap>();
        FBitmap->SetPixelFormat(pf24bit);
        FBitmap->SetSize(w, h);
        // Connected last, so setting the format and size is not reported as a change of the
        // picture. From here on, drawing on the bitmap reaches Changed.
        FBitmap->OnChange = [this](TObject* Sender) { Changed(Sender); };
    }
    return FBitmap.get();
}

void TGIFImage::FreeBitmap() {
    // The painter may be drawing on this bitmap's canvas, so it is told to stop before the bitmap
    // goes.
    if (FDrawPainter) FDrawPainter->Stop();
    FBitmap.reset();
}

// Gives a still image of the first frame, made on first use and kept until FreeBitmap. While an
// animation runs through FBitmap, the same call returns what the painter has drawn so far. An
// empty picture gives null.
TBitmap* TGIFImage::GetBitmap() {
    if (GetEmpty()) return nullptr;
    if (FBitmap) return FBitmap.get();
    TGIFSubImage* first = FImages->GetImage(0);
    // A first frame with the screen's size is copied directly; any other is drawn into a
    // screen-sized bitmap, where ScaleRect puts it in its place.
    if (first->GetWidth() == GetWidth() && first->GetHeight() == GetHeight()) {
        auto b = std::make_unique<TBitmap>();
        b->Assign(first->GetBitmap());
        b->OnChange = [this](TObject* Sender) { Changed(Sender); };
        FBitmap = std::move(b);
        return FBitmap.get();
    }
    NewBitmap();
    TCanvas* c = FBitmap->GetCanvas();
    first->Draw(c, c->GetClipRect(), false, false);
    return FBitmap.get();
}

// --- Streams ----------------------------------------------------------------------------------------

void TGIFImage::LoadFromStream(TStream* Stream) {
    ReportProgress(psStarting, 0, false, TRect{}, sProgressLoading);
    const Int64 start = Stream->GetPosition();
    try {
        Clear();
        FHeader->LoadFromStream(Stream);
        FImages->LoadFromStream(Stream, this);
        TGIFTrailer trailer(this);
        trailer.LoadFromStream(Stream);
        // A screen no bitmap could hold fails here, not at every draw.
        CheckScreenBudget();
    } catch (...) {
        Stream->SetPosition(start);
        ReportProgress(psEnding, 0, true, TRect{}, sProgressLoading);
        throw;
    }
    ReportProgress(psEnding, 100, true, TRect{}, sProgressLoading);
}

void TGIFImage::SaveToStream(TStream* Stream) {
    // Nothing is written when a frame has a pixel outside its colour table.
    for (int i = 0; i < FImages->Count(); ++i)
        if (!FImages->GetImage(i)->GetEmpty()) FImages->GetImage(i)->CheckPixels();
    ReportProgress(psStarting, 0, false, TRect{}, sProgressSaving);
    // Started progress is closed on both ways out: the handler sees psEnding with 0 after a
    // failure and with 100 after success.
    try {
        FHeader->SaveToStream(Stream);
        FImages->SaveToStream(Stream);
        TGIFTrailer trailer(this);
        trailer.SaveToStream(Stream);
    } catch (...) {
        ReportProgress(psEnding, 0, true, TRect{}, sProgressSaving);
        throw;
    }
    ReportProgress(psEnding, 100, true, TRect{}, sProgressSaving);
}

// Writes a four-byte length followed by the GIF data, the form ReadData expects. The picture is
// saved to memory first because the length has to precede the data; a failed save therefore leaves
// Stream untouched.
void TGIFImage::WriteData(TStream* Stream) {
    // rmNone has to accompany ooReduceColors here, since Optimize raises an error for any other
    // reduction.
    if (GIFImageOptimizeOnStream) Optimize({ooCrop, ooMerge, ooCleanup, ooColorMap, ooReduceColors}, rmNone, dmNearest, 8);
    TMemoryStream ms;
    SaveToStream(&ms);
    const Integer size = Integer(ms.GetSize());
    Stream->WriteBuffer(&size, 4);
    if (size > 0) Stream->WriteBuffer(ms.Memory(), size);
}

// Exactly the announced number of bytes is taken from Stream, so whatever follows the picture in
// it stays for the next reader.
void TGIFImage::ReadData(TStream* Stream) {
    Integer size = 0;
    Stream->ReadBuffer(&size, 4);
    TMemoryStream ms;
    if (size > 0) ms.CopyFrom(Stream, size);
    ms.SetPosition(0);
    LoadFromStream(&ms);
}

// --- Assignment ---------------------------------------------------------------------------------------

void TGIFImage::Assign(TPersistent* Source) {
    if (Source == this) return;
    if (!Source) {
        Clear();
        return;
    }
    if (auto* src = dynamic_cast<TGIFImage*>(Source)) {
        Clear();
        // The source's handlers hear of the copy; the picture keeps its own afterwards.
        TProgressEvent ownProgress = std::move(OnProgress);
        TGIFWarning ownWarning = std::move(OnWarning);
        OnProgress = src->OnProgress;
        OnWarning = src->OnWarning;
        // Puts the own handlers back on every way out, exceptions included. It is declared before
        // the try block, so the closing psEnding still goes to the source's handler.
        struct TRestore {
            TGIFImage* Self;
            TProgressEvent& Progress;
            TGIFWarning& Warning;
            ~TRestore() {
                Self->OnProgress = std::move(Progress);
                Self->OnWarning = std::move(Warning);
            }
        } restore{this, ownProgress, ownWarning};
        ReportProgress(psStarting, 0, false, TRect{}, sProgressCopying);
        try {
            FHeader->Assign(src->FHeader.get());
            FThreadPriority = src->FThreadPriority;
            FDrawBackgroundColor = src->FDrawBackgroundColor;
            FDrawOptions = src->FDrawOptions;
            FColorReduction = src->FColorReduction;
            FDitherMode = src->FDitherMode;
            const int n = src->FImages->Count();
            for (int i = 0; i < n; ++i) {
                // Each copy is created with this picture as its owner, so it uses this picture's
                // colours and settings instead of the source's.
                auto frame = std::make_unique<TGIFSubImage>(this);
                frame->Assign(src->FImages->GetImage(i));
                Add(std::move(frame));
                // Counts finished frames: the first of four reports 25 percent.
                ReportProgress(psRunning, Byte(MulDiv(i + 1, 100, n)), false, TRect{}, sProgressCopying);
            }
        } catch (...) {
            ReportProgress(psEnding, 0, false, TRect{}, sProgressCopying);
            throw;
        }
        ReportProgress(psEnding, 100, false, TRect{}, sProgressCopying);
        return;
    }
    Clear();
    auto frame = std::make_unique<TGIFSubImage>(this);
    try {
        // A source the frame cannot convert raises EConvertError, and the inherited Assign gets a
        // try with this picture as the target. Other exceptions pass through to the caller.
        frame->Assign(Source);
    } catch (const EConvertError&) {
        frame.reset();
        TGraphic::Assign(Source);
        return;
    }
    Add(std::move(frame));
}

void TGIFImage::AssignTo(TPersistent* Dest) {
    if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
        // A bitmap receives only the still image from GetBitmap, not the animation.
        b->Assign(GetBitmap());
        return;
    }
    TGraphic::AssignTo(Dest);
}

// --- Clipboard --------------------------------------------------------------------------------------

void TGIFImage::LoadFromClipboardFormat(UINT Format, const std::vector<uint8_t>& Data, HPALETTE Palette) {
    std::vector<uint8_t> bytes = Data;
    HBITMAP clipBitmap = nullptr;
    if (bytes.empty()) {
        HANDLE h = GetClipboardData(Format);
        // CF_BITMAP delivers a GDI handle, not a memory block, so it cannot be locked and copied
        // like the other formats.
        if (Format == CF_BITMAP) {
            clipBitmap = static_cast<HBITMAP>(h);
        } else if (h) {
            auto* g = static_cast<HGLOBAL>(h);
            if (const auto* p = static_cast<const uint8_t*>(GlobalLock(g))) {
                bytes.assign(p, p + GlobalSize(g));
                GlobalUnlock(g);
            }
        }
    }
    if (Format == CF_GIF && !bytes.empty()) {
        TMemoryStream ms;
        ms.Write(bytes.data(), Integer(bytes.size()));
        ms.SetPosition(0);
        LoadFromStream(&ms);
        return;
    }
    if ((Format == CF_BITMAP || Format == CF_DIB) && (!bytes.empty() || clipBitmap)) {
        TBitmap temp;
        if (clipBitmap) {
            temp.CopyOfHandle(clipBitmap);   // the clipboard keeps its bitmap
        } else {
            temp.LoadFromClipboardFormat(Format, bytes, Palette);
        }
        Assign(&temp);
        return;
    }
    throw GIFException("Unsupported clipboard format");
}

// The bitmap form of the picture goes back through the parameters, while the GIF data is put on
// the clipboard here, so both are offered together. The caller must have the clipboard open. An
// empty picture leaves Format 0 and sets nothing.
void TGIFImage::SaveToClipboardFormat(UINT& Format, std::vector<uint8_t>& Data, HPALETTE& Palette) {
    Format = 0;
    Data.clear();
    Palette = nullptr;
    if (GetEmpty()) return;
    GetBitmap()->SaveToClipboardFormat(Format, Data, Palette);
    TMemoryStream ms;
    SaveToStream(&ms);
    HGLOBAL h = GlobalAllocCopy(ms.Memory(), size_t(ms.GetSize()));
    // If the memory cannot be had, the bitmap form alone is still offered.
    if (!h) return;
    // On success the clipboard owns the memory block, which must then not be freed; only after a
    // failure does it still belong to this method.
    if (!SetClipboardData(CF_GIF, h)) {
        GlobalFree(h);
        RaiseGIFError(sFailedPaste);
    }
}

// --- Optimization -------------------------------------------------------------------------------------

void TGIFImage::OptimizeColorMap() {
    TColorMapOptimizer optimizer(this);
    optimizer.Optimize();
}

// Discards what can be made again, the bitmaps and palettes of the picture and its frames. If the
// picture has no colours and only one frame, that frame's table also becomes the picture's.
void TGIFImage::Pack() {
    FreeBitmap();
    SetPalette(nullptr);
    for (int i = 0; i < FImages->Count(); ++i) {
        FImages->GetImage(i)->SetHasBitmap(false);
        FImages->GetImage(i)->SetPalette(nullptr);
    }
    if (GetColorMap()->GetCount() == 0 && FImages->Count() == 1) {
        TGIFSubImage* f = FImages->GetImage(0);
        // The pixels are not renumbered, so the copied table has to keep its order. Only with a
        // single frame is this certain to suit every pixel.
        GetColorMap()->Assign(f->GetColorMap());
        f->GetColorMap()->Clear();
    }
}

// Runs the chosen passes in a fixed order: colour tables, unused transparency and disposal, merge,
// crop, and last the extensions and empty frames. Each pass builds on the ones before: merging
// produces the transparent edges that cropping cuts, and cropping produces the empty frames that
// can go.
void TGIFImage::Optimize(TGIFOptimizeOptions Options, TColorReduction ColorReduction, TDitherMode, int) {
    // The frames keep their colours here: a reduction asked for is refused before anything
    // changes, rather than passed over as if it were made.
    if (Options.Contains(ooReduceColors) && ColorReduction != rmNone) RaiseGIFError(sOptimizeReducesNoColors);
    if (GetEmpty()) return;
    PaintStop();
    TThreadListLock lock(*FPainters);
    ReportProgress(psStarting, 0, false, TRect{}, sProgressOptimizing);
    // Each frame counts for six steps: one for colour tables, two for cleanup, one each for merge
    // and crop, and one held for colour reduction. With 10 frames the total is 60, and the colour
    // table pass ends at 17 percent.
    const int total = std::max(1, 6 * FImages->Count());
    int steps = 0;
    auto step = [&](int Count, bool Report) {
        steps += Count;
        if (Report)
            ReportProgress(psRunning, Byte(std::min(100, MulDiv(steps, 100, total))), false, TRect{}, sProgressOptimizing);
    };
    try {
        const int n0 = FImages->Count();
        if (Options.Contains(ooColorMap)) {
            if (GetColorMap()->GetCount() > 0) GetColorMap()->Optimize();
            for (int i = 0; i < FImages->Count(); ++i) {
                TGIFColorMap* m = FImages->GetImage(i)->GetColorMap();
                const bool has = m->GetCount() > 0;
                if (has) m->Optimize();
                step(1, has);
            }
        }
        if (Options.Contains(ooCleanup)) {
            for (int i = 0; i < FImages->Count(); ++i) {
                TGIFSubImage* f = FImages->GetImage(i);
                TGIFGraphicControlExtension* g = f->GetGraphicControlExtension();
                if (f->GetTransparent() && g) {
                    const uint8_t t = uint8_t(g->GetTransparentColorIndex());
                    const uint8_t* p = f->GetData();
                    // A transparent index that no pixel uses has no effect, yet it would make the
                    // frame count as transparent in the passes below.
                    if (!p || !std::memchr(p, t, size_t(f->GetDataSize()))) g->SetTransparent(false);
                }
                step(1, true);
            }
            for (int i = 0; i + 1 < FImages->Count(); ++i) {
                TGIFSubImage* f = FImages->GetImage(i);
                TGIFSubImage* next = FImages->GetImage(i + 1);
                TGIFGraphicControlExtension* g = f->GetGraphicControlExtension();
                if (g && (g->GetDisposal() == dmBackground || g->GetDisposal() == dmPrevious) &&
                    !next->GetTransparent()) {
                    TRect r;
                    const TRect a = f->GetBoundsRect(), b = next->GetBoundsRect();
                    if (IntersectRect(&r, &a, &b) && r == b) g->SetDisposal(dmNone);
                }
                step(1, true);
            }
        } else {
            step(2 * n0, false);
        }
        if (Options.Contains(ooMerge)) {
            // Runs from the last frame down, so each frame is compared with an earlier one that
            // still has its original pixels. In the other order, pixels just made transparent
            // would no longer match.
            for (int i = FImages->Count() - 1; i >= 1; --i) {
                int j = i - 1;
                auto disposal = [&](int k) {
                    TGIFGraphicControlExtension* g = FImages->GetImage(k)->GetGraphicControlExtension();
                    return g ? g->GetDisposal() : dmNone;
                };
                while (j > 0 && disposal(j) == dmPrevious) --j;
                FImages->GetImage(i)->Merge(FImages->GetImage(j));
                step(1, true);
            }
        } else {
            step(n0, false);
        }
        if (Options.Contains(ooCrop)) {
            // Goes backwards because frames are deleted on the way; the indices still to come do
            // not shift.
            for (int i = FImages->Count() - 1; i >= 0; --i) {
                TGIFSubImage* f = FImages->GetImage(i);
                if (!f->GetEmpty() && f->GetTransparent()) {
                    // Read before Crop, which clears a frame without visible pixels and may take
                    // the extension with it.
                    const int delay = f->GetGraphicControlExtension() ? f->GetGraphicControlExtension()->GetDelay() : 0;
                    f->Crop();
                    if (f->GetEmpty()) {
                        if (i > 0 && FImages->GetImage(i - 1)->GetTransparent()) {
                            TGIFGraphicControlExtension* pg = FImages->GetImage(i - 1)->GetGraphicControlExtension();
                            // The delays add up, as far as the field goes.
                            if (pg) pg->SetDelay(std::min(65535, pg->GetDelay() + delay));
                        }
                        FImages->Delete(i);
                    }
                }
                step(1, true);
            }
        } else {
            step(n0, false);
        }
        // The share of colour reduction, which is not performed here, so the count stays in line
        // with the total.
        step(n0, false);
        if (Options.Contains(ooCleanup)) {
            const bool single = FImages->Count() == 1;
            for (int i = FImages->Count() - 1; i >= 0; --i) {
                TGIFSubImage* f = FImages->GetImage(i);
                TGIFExtensionList* list = f->GetExtensions();
                for (int k = list->Count() - 1; k >= 0; --k) {
                    TGIFExtension* e = list->GetExtension(k);
                    const TGIFExtensionClass c = e->ClassType();
                    bool drop = c->InheritsFrom(TGIFCommentExtension::Class()) ||
                                c->InheritsFrom(TGIFTextExtension::Class()) ||
                                c->InheritsFrom(TGIFUnknownAppExtension::Class()) ||
                                c->InheritsFrom(TGIFUnknownExtension::Class());
                    // Looping concerns the whole animation, so the loop extension is kept only on
                    // the first frame and only if another frame exists.
                    if (c->InheritsFrom(TGIFAppExtNSLoop::Class())) drop = !(i == 0 && FImages->Count() > 1);
                    // A control extension goes when it says nothing: no transparency, no wait for
                    // input, no delay and no special disposal. In a single-frame picture the delay
                    // and disposal do not matter either, since no frame follows.
                    if (auto* g = dynamic_cast<TGIFGraphicControlExtension*>(e))
                        drop = (g->GetDelay() == 0 || single) && !g->GetTransparent() && !g->GetUserInput() &&
                               (g->GetDisposal() == dmNone || g->GetDisposal() == dmNoDisposal || single);
                    if (drop) list->Delete(k);
                }
                if (f->GetEmpty() && list->Count() == 0) FImages->Delete(i);
            }
            step(0, true);
        }
    } catch (...) {
        ReportProgress(psEnding, 0, false, TRect{}, sProgressOptimizing);
        throw;
    }
    ReportProgress(psEnding, 100, false, TRect{}, sProgressOptimizing);
    FreeBitmap();
}

// --- Painting -----------------------------------------------------------------------------------------

TGIFPainter* TGIFImage::InternalPaint(TGIFPainter** Painter, TCanvas* ACanvas, const TRect& Rect,
                                      TGIFDrawOptions Options) {
    if (Painter) *Painter = nullptr;
    if (GetEmpty() || Rect.Left >= Rect.Right || Rect.Top >= Rect.Bottom) return nullptr;
    if (FImages->Count() == 1) {
        // One frame has nothing to animate, so it is painted at once in the calling thread.
        Options.Exclude(goAsync);
        Options.Exclude(goAnimate);
    }
    auto* painter = new TGIFPainter(Painter, this, ACanvas, Rect, Options);
    FPainters->Add(painter);
    painter->OnStartPaint = OnStartPaint;
    painter->OnPaint = OnPaint;
    painter->OnAfterPaint = OnAfterPaint;
    painter->OnLoop = OnLoop;
    painter->OnEndPaint = OnEndPaint;
    if (!Options.Contains(goAsync)) {
        painter->PlaySynchronously();
        // Handlers run during the playing may have freed the picture, so no member is touched
        // after it.
        return nullptr;
    }
    painter->SetPriority(FThreadPriority);
    return painter;
}

// A null result does not mean failure: it is also what a synchronous painting returns once it has
// finished.
TGIFPainter* TGIFImage::Paint(TCanvas* ACanvas, const TRect& Rect, TGIFDrawOptions Options) {
    TGIFPainter* p = InternalPaint(nullptr, ACanvas, Rect, Options);
    if (p) p->Start();
    return p;
}

bool TGIFImage::GetAnimating() const { return FDrawPainter && !FDrawPainter->GetTerminated(); }

void TGIFImage::PaintStart() {
    TThreadListLock lock(*FPainters);
    for (size_t i = 0; i < lock.Items().size(); ++i) PainterAt(lock.Items(), i)->Start();
}

void TGIFImage::PaintPause() {
    TThreadListLock lock(*FPainters);
    for (size_t i = 0; i < lock.Items().size(); ++i) PainterAt(lock.Items(), i)->Suspend();
}

void TGIFImage::PaintResume() {
    TThreadListLock lock(*FPainters);
    // Start serves for both a first start and going on after Suspend.
    for (size_t i = 0; i < lock.Items().size(); ++i) PainterAt(lock.Items(), i)->Start();
}

void TGIFImage::PaintRestart() {
    TThreadListLock lock(*FPainters);
    for (size_t i = 0; i < lock.Items().size(); ++i) PainterAt(lock.Items(), i)->Restart();
}

// Keeps this thread serving the calls that painter threads send to it until Done returns true. A
// false result means that waiting is pointless: the window for such calls does not exist, or the
// application is quitting. It uses no member, because a call it serves may free the picture.
bool TGIFImage::PumpSynchronize(const std::function<bool()>& Done) {
    HWND wnd = FindWindowEx(HWND_MESSAGE, nullptr, ThreadWindowClassName, nullptr);
    if (!wnd) return Done();
    while (!Done()) {
        MSG m;
        // Only messages for the synchronizing window are taken, so user input and repainting are
        // not handled in the middle of a wait.
        if (PeekMessage(m, wnd, CM_DESTROYWINDOW, CM_EXECPROC, PM_REMOVE)) {
            // PeekMessage hands out WM_QUIT whatever the filter says. It is posted again so that
            // the main message loop still gets it.
            if (m.message == WM_QUIT) {
                PostQuitMessage(int(m.wParam));
                return false;
            }
            TranslateMessage(m);
            DispatchMessage(m);
        } else {
            Sleep(0);
        }
    }
    return true;
}

void TGIFImage::ReleaseAsyncPainters() {
    TThreadListLock lock(*FPainters);
    auto& list = lock.Items();
    for (size_t i = list.size(); i-- > 0;) {
        TGIFPainter* p = PainterAt(list, i);
        if (!p->IsAsync()) continue;
        // Cleared before the painter is let go, so that no later call reaches it through this
        // pointer.
        if (FDrawPainter == p) FDrawPainter = nullptr;
        // Going backwards, erasing an entry does not move those still to be visited.
        list.erase(list.begin() + std::ptrdiff_t(i));
        p->Detach();
    }
}

// Stops the painter behind Draw and waits until it is gone. The loop looks again after each wait,
// since a handler run in the meantime may have started another painter.
void TGIFImage::StopDraw() {
    const std::shared_ptr<bool> alive = FAlive;
    for (;;) {
        {
            TThreadListLock lock(*FPainters);
            if (!FDrawPainter) break;
            FDrawPainter->Stop();
            // A synchronous painter runs further up the stack of this same thread and can only end
            // after this method returns, so waiting for it would never finish.
            if (!FDrawPainter->IsAsync()) break;
        }
        // The painter ends through a call to this thread: run those until it is gone.
        TGIFPainter* const painter = FDrawPainter;
        if (!PumpSynchronize([&] { return !*alive || FDrawPainter != painter; })) {
            if (*alive && FDrawPainter == painter) ReleaseAsyncPainters();
            return;
        }
        if (!*alive) return;
    }
    FreeBitmap();
}

// Tells every painter to stop and waits for the asynchronous ones, repeating until none is left.
// Synchronous painters are only told, because they need this thread to return before they can end.
void TGIFImage::PaintStop() {
    const std::shared_ptr<bool> alive = FAlive;
    for (;;) {
        int async = 0;
        {
            // The lock is confined to this block, since painter threads may need the list in order
            // to end while the wait below goes on.
            TThreadListLock lock(*FPainters);
            auto& list = lock.Items();
            if (list.empty()) break;
            for (size_t i = list.size(); i-- > 0;) {
                TGIFPainter* p = PainterAt(list, i);
                p->Stop();
                if (p->IsAsync()) ++async;
            }
        }
        if (async == 0) break;
        const std::shared_ptr<TThreadList> painters = FPainters;
        auto asyncGone = [&] {
            TThreadListLock lock(*painters);
            for (void* p : lock.Items())
                if (static_cast<TGIFPainter*>(p)->IsAsync()) return false;
            return true;
        };
        // Painters that cannot end here (no synchronizing window, or the loop is quitting)
        // are let go: they end by themselves.
        if (!PumpSynchronize(asyncGone)) {
            ReleaseAsyncPainters();
            break;
        }
    }
    // In the destructor the flag is already false, and the bitmap is released there instead.
    if (*alive) FreeBitmap();
}

// Fills Rect with one stretched copy, or with tiles of the screen's size. A screen 100 wide puts
// tiles at 0, 100 and 200 across an area of 250. The size is at least 1, or the loops would never
// advance.
void TGIFImage::DrawTiled(TCanvas* ACanvas, const TRect& Rect, TBitmap* Bitmap) {
    if (!FDrawOptions.Contains(goTile)) {
        ACanvas->StretchDraw(Rect, Bitmap);
        return;
    }
    const int w = std::max(1, GetWidth()), h = std::max(1, GetHeight());
    for (int x = Rect.Left; x < Rect.Right; x += w)
        for (int y = Rect.Top; y < Rect.Bottom; y += h) ACanvas->StretchDraw(TRect{x, y, x + w, y + h}, Bitmap);
}

// A still picture draws its first frame. An animation normally plays into FBitmap, and each Draw
// copies the bitmap's present state to the canvas; with goDirectDraw the painter works on the
// canvas itself. The first Draw creates the painter, and later ones find its bitmap or the painter
// already there.
void TGIFImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
    // Painting can run handlers that ask for another drawing; the flag makes such a nested call
    // return at once.
    if (IsDrawing || FImages->Count() == 0 || !ACanvas) return;
    const std::shared_ptr<bool> alive = FAlive;
    const std::shared_ptr<TThreadList> painters = FPainters;
    IsDrawing = true;
    // A handler run while a synchronous animation waits may free the picture: nothing of
    // it is touched once it is gone.
    struct TDrawing {
        const std::shared_ptr<bool>& Alive;
        bool& Flag;
        ~TDrawing() {
            if (*Alive) Flag = false;
        }
    } drawing{alive, IsDrawing};
    if (FImages->Count() == 1 || !FDrawOptions.Contains(goAnimate)) {
        FImages->GetImage(0)->Draw(ACanvas, Rect, FDrawOptions.Contains(goTransparent), FDrawOptions.Contains(goTile));
        return;
    }
    const bool direct = FDrawOptions.Contains(goDirectDraw);
    if (FBitmap && !direct) {
        DrawTiled(ACanvas, Rect, FBitmap.get());
        return;
    }
    TThreadListLock lock(*painters);
    // In direct mode a repeated call for the same canvas and rectangle must not restart the
    // animation that is already running there.
    if (FDrawPainter && FDrawPainter->GetCanvas() == ACanvas && FDrawPainter->GetRect() == Rect) return;
    StopDraw();
    if (!*alive) return;
    TCanvas* canvas = ACanvas;
    TRect rect = Rect;
    if (!direct) {
        // Has to follow StopDraw, which frees the bitmap at its end.
        NewBitmap();
        canvas = FBitmap->GetCanvas();
        rect = canvas->GetClipRect();
        // The canvas content is copied in first, so the background shows through where the frames
        // are transparent.
        canvas->CopyRect(rect, ACanvas, Rect);
    }
    InternalPaint(&FDrawPainter, canvas, rect, FDrawOptions);
    if (!*alive) return;
    if (FDrawPainter) {
        TGIFPainter* const painter = FDrawPainter;
        // Started only now, when FDrawPainter has been set and the bitmap prepared.
        painter->Start();
        if (!direct &&
            !PumpSynchronize([&] { return !*alive || FDrawPainter != painter || painter->GetStarted(); }))
            return;
        if (!*alive) return;
    }
    // Shows the first state of the animation, or the last one after a synchronous run. The bitmap
    // is tested again because a handler may have freed it during the wait.
    if (!direct && FBitmap) DrawTiled(ACanvas, Rect, FBitmap.get());
}

}  // namespace tarvex
