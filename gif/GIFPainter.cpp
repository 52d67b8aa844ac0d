/*
 * Paints the frames of an image on a canvas, either on a thread of its own or within
 * PlaySynchronously. For each frame Execute waits out the previous frame's delay, raises the
 * events, paints and chooses the next frame. While playing it reaches the image and the canvas
 * through DoSynchronize, and ReadFrame brings back what it has to know in a TFrameFacts. Stop,
 * Restart and SetAnimationSpeed steer it by flags and an event that the loops and waits check. At
 * the end DoOnTerminate takes the painter off the image's list, unless Detach has already cut the
 * tie.
 */
#include "GIFPainter.h"

#include <algorithm>
#include <limits>

#include "GIFImage.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/user/Synch.h"
#include "../platform/user/User.h"

namespace tarvex {

// What the painter's thread needs to know of a frame, read on the user-interface thread.
struct TGIFPainter::TFrameFacts {
    // Stays false when the image is gone or the painter is terminated; the other fields then hold
    // their defaults.
    bool Valid = false;
    int Count = 0;
    // True from the start, so that an index without a frame reads as empty and ends the pass.
    bool Empty = true;
    int Delay = 0;                          // of the frame's graphic control extension
    TDisposalMethod Disposal = dmNoDisposal;
    bool HasLoop = false;
    int Loops = 0;
};

namespace {

// A bitmap of the rectangle's size holding what the canvas shows there.
std::unique_ptr<TBitmap> CopyOfCanvas(TCanvas* Canvas, const TRect& R, COLORREF Brush, bool Fill) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(R.Width(), R.Height());
    b->GetCanvas()->SetCopyMode(SRCCOPY);
    // ClearToBackground later fills with this brush, so the colour matters even when the bitmap is
    // covered by a copy at once.
    b->GetCanvas()->GetBrush()->SetColor(TColor(Brush));
    b->GetCanvas()->GetBrush()->SetStyle(bsSolid);
    // FrameBuffer is made without Fill, because DoPaintFrame assigns BackupBuffer to it before
    // drawing.
    if (Fill && Canvas) b->GetCanvas()->CopyRect(TRect{0, 0, R.Width(), R.Height()}, Canvas, R);
    return b;
}

}  // namespace

TGIFPainter::TGIFPainter(TGIFImage* AImage, TCanvas* ACanvas, const TRect& ARect, TGIFDrawOptions Options)
    : FImage(AImage),
      FCanvas(ACanvas),
      FRect(ARect),
      FDrawOptions(Options),
      FAnimationSpeed(AImage ? AImage->GetAnimationSpeed() : 100) {
    SetFreeOnTerminate(true);
    if (!AImage) return;
    const int frames = AImage->GetImages()->Count();
    // The event lets Stop and SetAnimationSpeed cut a wait short. It resets itself once it has
    // released a wait.
    if (Options.Contains(goAsync) && Options.Contains(goAnimate) && frames > 1 && FAnimationSpeed >= 0)
        FEventHandle = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    TColor bg = AImage->GetDrawBackgroundColor();
    // Without a chosen colour the image's own background is used, provided there is a global table
    // to take it from.
    if (bg == clNone) bg = AImage->GetColorMap()->GetCount() > 0 ? AImage->GetBackgroundColor() : clWindow;
    FBackgroundColor = ColorToRGB(bg) & 0xFFFFFF;
    bool background = Options.Contains(goClearOnLoop), previous = false;
    for (int i = 0; i < frames; ++i)
        if (TGIFGraphicControlExtension* g = AImage->GetImages()->GetImage(i)->GetGraphicControlExtension()) {
            if (g->GetDisposal() == dmBackground) background = true;
            if (g->GetDisposal() == dmPrevious) previous = true;
        }
    if (Options.Contains(goValidateCanvas) && ACanvas) ValidateDC = ACanvas->GetHandle();
    if (ARect.IsEmpty()) return;
    // What lies behind the image has to be saved before the first frame covers it;
    // ClearToBackground restores from this copy.
    if (background && Options.Contains(goTransparent)) Background = CopyOfCanvas(ACanvas, ARect, FBackgroundColor, true);
    // The two buffers exist together or not at all, and Execute picks DoPaintFrame over DoPaint by
    // whether BackupBuffer is set.
    if (background || previous) {
        BackupBuffer = CopyOfCanvas(ACanvas, ARect, FBackgroundColor, true);
        FrameBuffer = CopyOfCanvas(ACanvas, ARect, FBackgroundColor, false);
    }
}

TGIFPainter::TGIFPainter(TGIFPainter** Painter, TGIFImage* AImage, TCanvas* ACanvas, const TRect& ARect,
                         TGIFDrawOptions Options)
    : TGIFPainter(AImage, ACanvas, ARect, Options) {
    // The caller's variable must live until the painter ends or is detached, since either one sets
    // it to null if it still points here.
    PainterRef = Painter;
    if (Painter) *Painter = this;
}

TGIFPainter::~TGIFPainter() {
    if (FEventHandle) CloseHandle(FEventHandle);
}

void TGIFPainter::Start() {
    if (IsAsync()) Resume();
}

void TGIFPainter::Stop() {
    // The flag is set before the wake-up, so that a thread leaving its wait or suspension already
    // finds itself terminated.
    Terminate();
    if (!IsAsync()) return;
    if (FEventHandle) SetEvent(FEventHandle);
    SetPriority(tpNormal);
    if (GetSuspended()) Resume();
}

// Execute leaves its inner loops when it sees the flag and begins again at frame 0.
void TGIFPainter::Restart() {
    DoRestart = true;
    if (IsAsync() && GetSuspended()) Resume();
}

void TGIFPainter::SetAnimationSpeed(int Value) {
    Value = std::clamp(Value, 0, 1000);
    if (Value == FAnimationSpeed) return;
    FAnimationSpeed = Value;
    // A waiting thread wakes, paints the next frame at once and uses the new speed from then on.
    // Without an event, playing starts over.
    if (FEventHandle) SetEvent(FEventHandle);
    else DoRestart = true;
}

void TGIFPainter::SetActiveImage(int Value) {
    if (FImage && Value >= 0 && Value < FImage->GetImages()->Count()) FActiveImage = Value;
}

void TGIFPainter::FreeBuffers() {
    BackupBuffer.reset();
    FrameBuffer.reset();
    Background.reset();
}

void TGIFPainter::Detach() {
    if (PainterRef && *PainterRef == this) *PainterRef = nullptr;
    PainterRef = nullptr;
    // The image is dropped before Stop, which may resume the thread: paint work still queued then
    // finds null and returns. FDetached must also be set by then, because DoTerminate reads it.
    FImage = nullptr;
    FCanvas = nullptr;
    FreeBuffers();
    FDetached = true;
    Stop();
}

void TGIFPainter::DoSynchronize(const std::function<void()>& Method) {
    // Once terminated, the method is dropped without notice, so a caller needs its result preset,
    // as ReadFrame does by resetting Facts.
    if (GetTerminated()) return;
    if (IsAsync()) Synchronize(Method);
    else Method();
}

void TGIFPainter::FireEvent(const TNotifyEvent& Event) {
    if (!Event) return;
    DoSynchronize([&] {
        // Tested again, because the painter may be stopped between the request and its turn on the
        // user-interface thread.
        if (!GetTerminated()) Event(this);
    });
}

bool TGIFPainter::ReadFrame(TFrameFacts& Facts, bool BuildBitmap) {
    Facts = TFrameFacts();
    DoSynchronize([&] {
        if (!FImage || GetTerminated()) return;
        TGIFImageList* frames = FImage->GetImages();
        Facts.Count = frames->Count();
        Facts.Valid = true;
        TGIFSubImage* f = frames->GetImage(FActiveImage);
        if (!f) return;
        Facts.Empty = f->GetEmpty();
        TGIFExtensionList* list = f->GetExtensions();
        for (int i = 0; i < list->Count(); ++i) {
            TGIFExtension* e = list->GetExtension(i);
            if (auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(e)) {
                // The first loop extension of a frame counts, whereas for the disposal the last
                // control extension does.
                if (!Facts.HasLoop) {
                    Facts.HasLoop = true;
                    Facts.Loops = loop->GetLoops();
                }
            } else if (auto* g = dynamic_cast<TGIFGraphicControlExtension*>(e)) {
                Facts.Disposal = g->GetDisposal();
            }
        }
        if (TGIFGraphicControlExtension* g = f->GetGraphicControlExtension()) Facts.Delay = g->GetDelay();
        // The frame is rendered before the wait, so that rendering time counts against it.
        if (BuildBitmap && !Facts.Empty) f->GetBitmap();
    });
    return Facts.Valid;
}

void TGIFPainter::WaitDelay(int& Delay, uint32_t& LastTime, int& OldDelay) {
    // The first frame on a thread arrives with a delay of 0 and is shown without waiting.
    if (Delay <= 0) {
        Sleep(0);
        return;
    }
    TFrameFacts facts;
    if (!ReadFrame(facts, true)) return;
    uint32_t thisTime = timeGetTime();
    const int speed = FAnimationSpeed;
    const bool async = IsAsync();
    bool forever = false;
    if (speed > 0) {
        // Half of the time spent outside the previous wait is taken off the new one. If 140 ms
        // have passed and that wait was 100, used is 20; a wanted 100 becomes 80, and a speed of
        // 200 makes it 40.
        const Int64 used = (Int64(uint32_t(thisTime - LastTime)) - OldDelay) / 2;
        const Int64 wanted = Int64(Delay) * GIFDelayExp - used;
        const Int64 scaled = wanted * 100 / speed;
        if (uint32_t(thisTime - LastTime) > uint32_t(std::numeric_limits<int>::max()) ||
            scaled > std::numeric_limits<int>::max() || scaled < std::numeric_limits<int>::min()) {
            // After the clock wrapped: the longest delay.
            Delay = GIFMaximumDelay * GIFDelayExp;
            OldDelay = 0;
        } else {
            Delay = MulDiv(int(wanted), 100, speed);
            OldDelay = Delay;
        }
    } else if (async) {
        // Speed 0 pauses the thread until a new speed or Stop sets the event.
        forever = true;
    } else {
        Delay = GIFMaximumDelay * GIFDelayExp;
    }
    LastTime = thisTime;
    if (async) {
        if ((Delay > 0 || forever) && FEventHandle &&
            WaitForSingleObject(FEventHandle, forever ? INFINITE : DWORD(Delay)) == WAIT_OBJECT_0) {
            // A wait that was cut short must not be counted as served, so the timing starts
            // afresh.
            OldDelay = 0;
            LastTime = timeGetTime();
        }
        return;
    }
    Delay = std::max(1, Delay);
    thisTime = timeGetTime();
    while (Delay > 0 && !GetTerminated() && !DoRestart) {
        // Slices of at most 100 ms let messages be handled during a long delay, and a handler can
        // stop or restart the painter between them.
        Sleep(DWORD(std::min(Delay, 100)));
        Delay -= int(timeGetTime() - thisTime);
        thisTime = timeGetTime();
        MSG m;
        while (!GetTerminated() && !DoRestart && PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                // The message has been taken off the queue, so it is posted again for the message
                // loop that called the painter.
                PostQuitMessage(int(m.wParam));
                Terminate();
                break;
            }
            TranslateMessage(m);
            DispatchMessage(m);
        }
    }
}

void TGIFPainter::Execute() {
    try {
        DoRestart = true;
        while (DoRestart && !GetTerminated()) {
            FActiveImage = 0;
            FireEvent(OnStartPaint);
            FStarted = false;
            DoRestart = false;
            // Without a loop extension this gives a single pass from frame 0, unless
            // goLoopContinously keeps it going.
            int loopCount = 1, loopPoint = 0;
            bool loopSeen = false;
            int delay = IsAsync() ? 0 : 1;
            OldDisposal = dmNoDisposal;
            uint32_t lastTime = timeGetTime();
            int oldDelay = 0;
            while ((loopCount != 0 || FDrawOptions.Contains(goLoopContinously)) && !GetTerminated() && !DoRestart) {
                FActiveImage = loopPoint;
                // FStarted is still false in the first pass, so OnLoop is raised for repeats only.
                if (FStarted) FireEvent(OnLoop);
                for (;;) {
                    TFrameFacts facts;
                    if (!ReadFrame(facts, false) || FActiveImage >= facts.Count || GetTerminated() || DoRestart)
                        break;
                    if (facts.Empty) break;
                    WaitDelay(delay, lastTime, oldDelay);
                    if (GetTerminated()) break;
                    FireEvent(OnPaint);
                    if (GetTerminated()) break;
                    // The event may have changed the picture: read the frame again.
                    if (!ReadFrame(facts, false) || FActiveImage >= facts.Count || facts.Empty) break;
                    Disposal = facts.Disposal;
                    if (facts.HasLoop && !loopSeen) {
                        // The count includes the current pass: 3 falls to 2, 1 and 0 at the ends
                        // of three passes. On a thread 0 becomes -1, which the decrement below
                        // leaves alone, so playing goes on until stopped. Later passes begin at
                        // the frame that holds the extension.
                        loopSeen = true;
                        loopCount = facts.Loops;
                        if ((loopCount == 0 || FDrawOptions.Contains(goLoopContinously)) && IsAsync()) loopCount = -1;
                        loopPoint = FActiveImage;
                    }
                    if (BackupBuffer) DoSynchronize([this] { DoPaintFrame(); });
                    else DoSynchronize([this] { DoPaint(); });
                    OldDisposal = Disposal;
                    if (GetTerminated()) break;
                    delay = GIFDefaultDelay;
                    // A frame without a delay gets the default. The upper limit applies only off
                    // the thread, where the wait holds up the caller.
                    if (facts.Delay > 0) {
                        delay = std::max(facts.Delay, GIFMinimumDelay);
                        if (!IsAsync()) delay = std::min(delay, GIFMaximumDelay);
                    }
                    const int active = FActiveImage;
                    FireEvent(OnAfterPaint);
                    if (GetTerminated()) break;
                    // A handler of OnAfterPaint may have chosen another frame with SetActiveImage,
                    // so only an unchanged index is advanced.
                    if (FActiveImage == active) FActiveImage = active + 1;
                    if (!FDrawOptions.Contains(goAnimate)) break;
                }
                if (loopCount > 0) --loopCount;
                if (!(FDrawOptions.Contains(goAnimate) && FDrawOptions.Contains(goLoop))) break;
            }
        }
        FActiveImage = -1;
        FireEvent(OnEndPaint);
    } catch (const std::exception& E) {
        // The error is kept as text, and DoOnTerminate reports it after the painter has left the
        // image's list.
        FFailed = true;
        FExceptMessage = E.what();
        Terminate();
    }
}

void TGIFPainter::DoPaint() {
    if (!FImage || !FCanvas || GetTerminated()) return;
    if (TGIFSubImage* f = FImage->GetImages()->GetImage(FActiveImage))
        f->Draw(FCanvas, FRect, FDrawOptions.Contains(goTransparent), FDrawOptions.Contains(goTile));
    FStarted = true;
}

void TGIFPainter::DoPaintFrame() {
    if (!FImage || !FCanvas || !BackupBuffer || GetTerminated()) return;
    TGIFSubImage* frame = FImage->GetImages()->GetImage(FActiveImage);
    if (!frame) return;
    if (FDrawOptions.Contains(goValidateCanvas)) {
        // The handle was taken at construction. If it no longer names a device context, the canvas
        // has lost it and playing ends.
        const int type = GetObjectType(ValidateDC);
        if (type != OBJ_DC && type != OBJ_MEMDC) {
            Terminate();
            return;
        }
    }
    const bool clearFirst = FDrawOptions.Contains(goClearOnLoop) && FActiveImage == 0;
    TCanvas* dest = nullptr;
    TRect destRect;
    bool copyAfter = false, clearAfter = false;
    const TRect buffer{0, 0, FRect.Width(), FRect.Height()};
    switch (Disposal) {
        case dmNone:
        case dmNoDisposal:
            // BackupBuffer gathers the frames that stay, so the next frame is drawn over them.
            dest = BackupBuffer->GetCanvas();
            destRect = buffer;
            copyAfter = true;
            break;
        case dmBackground:
            dest = BackupBuffer->GetCanvas();
            destRect = buffer;
            // The canvas receives the finished frame first; only then is its area in BackupBuffer
            // cleared, so the clearing shows with the next frame.
            copyAfter = clearAfter = true;
            break;
        case dmPrevious:
            // After a frame that stayed, this one goes straight to the canvas. BackupBuffer does
            // not receive it, which is how the next frame gets the earlier picture back.
            if (OldDisposal == dmNone || OldDisposal == dmNoDisposal) {
                dest = FCanvas;
                destRect = FRect;
            } else if (OldDisposal == dmBackground || OldDisposal == dmPrevious) {
                // The canvas still shows a frame that has to go, so the picture is rebuilt on a
                // copy and BackupBuffer stays without the new frame.
                FrameBuffer->Assign(BackupBuffer.get());
                dest = FrameBuffer->GetCanvas();
                destRect = buffer;
                copyAfter = true;
            }
            break;
        default: break;
    }
    HPALETTE oldPalette = nullptr;
    if (dest) {
        HPALETTE p = frame->GetPalette();
        oldPalette = SelectPalette(dest->GetHandle(), p ? p : SystemPalette16(), FALSE);
        RealizePalette(dest->GetHandle());
    }
    if (clearFirst) ClearToBackground();
    if (dest) frame->Draw(dest, destRect, FDrawOptions.Contains(goTransparent), FDrawOptions.Contains(goTile));
    if (copyAfter) {
        FCanvas->SetCopyMode(SRCCOPY);
        FCanvas->CopyRect(FRect, dest, destRect);
    }
    // The old palette returns only after the copy to the canvas, which still reads from dest.
    if (dest && oldPalette) SelectPalette(dest->GetHandle(), oldPalette, FALSE);
    if (clearAfter) ClearToBackground();
    FStarted = true;
}

void TGIFPainter::ClearToBackground() {
    TGIFSubImage* frame = FImage ? FImage->GetImages()->GetImage(FActiveImage) : nullptr;
    if (!frame || !BackupBuffer) return;
    TCanvas* c = BackupBuffer->GetCanvas();
    const TRect buffer{0, 0, FRect.Width(), FRect.Height()};
    const bool transparent = FDrawOptions.Contains(goTransparent), tile = FDrawOptions.Contains(goTile);
    // Both are loop steps in tiles, so they must be at least 1. With a left edge of 10, an image
    // width of 50 and a buffer width of 120, x takes 10, 60 and 110.
    const int iw = std::max(1, FImage->GetWidth()), ih = std::max(1, FImage->GetHeight());
    const int fw = frame->GetWidth(), fh = frame->GetHeight();
    auto tiles = [&](const std::function<void(const TRect&)>& Each) {
        for (int x = frame->GetLeft(); x < buffer.Right; x += iw)
            for (int y = frame->GetTop(); y < buffer.Bottom; y += ih) Each(TRect{x, y, x + fw, y + fh});
    };
    if (transparent && Background) {
        if (!tile) {
            const TRect r = frame->ScaleRect(buffer);
            c->CopyRect(r, Background->GetCanvas(), r);
        } else {
            tiles([&](const TRect& R) { c->CopyRect(R, Background->GetCanvas(), R); });
        }
        return;
    }
    if (!transparent && tile && iw != fw && ih != fh) {
        c->GetBrush()->SetColor(TColor(FBackgroundColor));
        tiles([&](const TRect& R) { c->FillRect(R); });
        return;
    }
    c->FillRect(frame->ScaleRect(buffer));
}

void TGIFPainter::DoOnTerminate() {
    // A local copy is needed because FImage is cleared before the report at the end. The lock is
    // released by then too. A second call finds no image and only frees the buffers.
    TGIFImage* image = FImage;
    if (image) {
        TThreadListLock lock(image->GetPainters());
        if (PainterRef && *PainterRef == this) *PainterRef = nullptr;
        image->GetPainters().Remove(this);
        FImage = nullptr;
    }
    FreeBuffers();
    // Reported last: the handler may free the picture.
    if (image && FFailed) image->Warning(this, gsError, FExceptMessage);
}

void TGIFPainter::DoTerminate() {
    // A painter that the picture let go has nothing left to do on the user-interface thread.
    if (FDetached) return;
    // Synchronize is called directly, since DoSynchronize would drop the work of a terminated
    // painter.
    Synchronize([this] { DoOnTerminate(); });
}

// Does by hand what a thread does on ending, so the painter must come from new and the caller must
// not touch it afterwards.
void TGIFPainter::PlaySynchronously() {
    Execute();
    DoOnTerminate();
    delete this;
}

}  // namespace tarvex
