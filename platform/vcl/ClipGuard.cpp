/*
 * Saves a clip region on construction and selects it back on destruction, asking a canvas for its
 * current handle at each use.
 */
#include "ClipGuard.h"

#include "Graphics.h"

namespace tarvex {

TClipGuard::TClipGuard(TCanvas* Canvas) : FCanvas(Canvas), FSaved(CreateRectRgn(0, 0, 0, 0)) {
    FStatus = GetClipRgn(Target(), FSaved);
}

TClipGuard::TClipGuard(HDC DC) : FDC(DC), FSaved(CreateRectRgn(0, 0, 0, 0)) { FStatus = GetClipRgn(FDC, FSaved); }

TClipGuard::~TClipGuard() {
    if (!FKeep) Restore();
    DeleteObject(FSaved);
}

HDC TClipGuard::Target() const { return FCanvas ? FCanvas->GetHandle() : FDC; }

void TClipGuard::Narrow(const TRect& R) { IntersectClipRect(Target(), R.Left, R.Top, R.Right, R.Bottom); }

void TClipGuard::Restore() {
    if (FStatus < 0) return;
    // Status 0 means there was no region, and a null region removes the clipping again.
    SelectClipRgn(Target(), FStatus == 1 ? FSaved : nullptr);
}

}  // namespace tarvex
