// TGIFPainter plays a GIF picture on a canvas rectangle: it walks the frames, waits each
// frame's delay scaled by the animation speed, applies the frames' disposal methods with
// off-screen buffers and honours the loop count. An asynchronous painter (goAsync) runs
// in a thread of its own that only keeps time: it reads the picture and draws only in
// calls it hands to the user-interface thread. A synchronous painter plays inside the
// caller's call and runs the thread's messages while it waits.
#pragma once

#include <atomic>
#include <memory>

#include "GIFTypes.h"
#include "../platform/vcl/Graphics.h"
#include "../platform/vcl/Threads.h"

namespace tarvex {

class TGIFImage;

class TGIFPainter : public TThread {
public:
    TGIFPainter(TGIFImage* AImage, TCanvas* ACanvas, const TRect& ARect, TGIFDrawOptions Options);
    // Also stores itself in *Painter, which it clears again when it ends (if still itself).
    TGIFPainter(TGIFPainter** Painter, TGIFImage* AImage, TCanvas* ACanvas, const TRect& ARect,
                TGIFDrawOptions Options);
    ~TGIFPainter() override;

    // Asynchronous: lets the thread run. Synchronous: nothing.
    void Start();
    void Stop();
    void Restart();
    // Plays a synchronous painter in the caller's thread; the painter is freed at the end.
    void PlaySynchronously();
    // The picture lets the painter go: from now on it touches nothing of the picture and
    // ends by itself (its buffers are freed here, on the user-interface thread).
    void Detach();

    int GetAnimationSpeed() const { return FAnimationSpeed; }
    void SetAnimationSpeed(int Value);
    int GetActiveImage() const { return FActiveImage; }
    // An OnAfterPaint handler may jump: the painter goes on from that frame.
    void SetActiveImage(int Value);
    TGIFImage* GetImage() const { return FImage; }
    TCanvas* GetCanvas() const { return FCanvas; }
    const TRect& GetRect() const { return FRect; }
    TGIFDrawOptions GetDrawOptions() const { return FDrawOptions; }
    bool IsAsync() const { return FDrawOptions.Contains(goAsync); }
    bool GetStarted() const { return FStarted; }
    bool GetBuffered() const { return BackupBuffer != nullptr; }

    TNotifyEvent OnStartPaint, OnPaint, OnAfterPaint, OnLoop, OnEndPaint;

protected:
    void Execute() override;
    void DoTerminate() override;

private:
    struct TFrameFacts;
    void DoSynchronize(const std::function<void()>& Method);
    void FireEvent(const TNotifyEvent& Event);
    bool ReadFrame(TFrameFacts& Facts, bool BuildBitmap);
    void WaitDelay(int& Delay, uint32_t& LastTime, int& OldDelay);
    void DoPaint();
    void DoPaintFrame();
    void ClearToBackground();
    void DoOnTerminate();
    void FreeBuffers();

    TGIFImage* FImage;
    TCanvas* FCanvas;
    TRect FRect;
    TGIFDrawOptions FDrawOptions;
    std::atomic<int> FAnimationSpeed;
    std::atomic<int> FActiveImage{-1};
    TDisposalMethod Disposal = dmNone;
    TDisposalMethod OldDisposal = dmNoDisposal;
    std::unique_ptr<TBitmap> BackupBuffer, FrameBuffer, Background;
    HDC ValidateDC = nullptr;
    std::atomic<bool> DoRestart{false};
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FDetached{false};
    TGIFPainter** PainterRef = nullptr;
    HANDLE FEventHandle = nullptr;
    COLORREF FBackgroundColor = 0;
    AnsiString FExceptMessage;
    bool FFailed = false;
};

}  // namespace tarvex
