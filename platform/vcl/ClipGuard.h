// The clipping region of a device context kept for a scope: whatever the drawing narrows
// meanwhile is undone on every way out, exceptions included.
#pragma once

#include "../gdi/Gdi.h"
#include "../rtl/Types.h"

namespace tarvex {

class TCanvas;

class TClipGuard {
public:
    // A canvas may change its device context while drawing: the clip goes back to the one
    // it has at the end.
    explicit TClipGuard(TCanvas* Canvas);
    explicit TClipGuard(HDC DC);
    TClipGuard(TCanvas* Canvas, const TRect& R) : TClipGuard(Canvas) { Narrow(R); }
    TClipGuard(HDC DC, const TRect& R) : TClipGuard(DC) { Narrow(R); }
    ~TClipGuard();
    TClipGuard(const TClipGuard&) = delete;
    TClipGuard& operator=(const TClipGuard&) = delete;

    void Narrow(const TRect& R);
    // The kept region selected again now; the guard keeps it for its own end.
    void Restore();
    // The clip the drawing leaves stays on the device context after the guard.
    void KeepAtEnd() { FKeep = true; }

private:
    HDC Target() const;
    TCanvas* FCanvas = nullptr;
    HDC FDC = nullptr;
    HRGN FSaved = nullptr;
    int FStatus = 0;   // GetClipRgn's answer: 1 a region was set, 0 none, -1 failure
    bool FKeep = false;
};

}  // namespace tarvex
