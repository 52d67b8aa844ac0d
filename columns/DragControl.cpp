/*
 * Shows a picture as a small popup window cut to the picture's outline and passes mouse releases
 * on to its owner. The window starts hidden and above the parent's top edge.
 */
#include "DragControl.h"

#include "../grid/GridGraphicUtils.h"
#include "../platform/user/Paint.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

TDragControl::TDragControl(TWinControl* AOwner, const WideString& ResName)
    : TCustomControl(AOwner), FOwnerControl(AOwner), FBackBmp(std::make_unique<TBitmap>()) {
    FBackBmp->LoadFromResourceName(nullptr, ResName);
    FVisible = false;
    SetParent(AOwner);
    SetBounds(0, -100, FBackBmp->GetWidth(), FBackBmp->GetHeight());
}

TDragControl::~TDragControl() = default;

void TDragControl::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    // Replaces the inherited style outright, so the window is a popup and not a child clipped to
    // the title panel.
    Params.Style = WS_POPUP | WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    Params.WindowClass.style |= CS_SAVEBITS;
}

void TDragControl::CreateWnd() {
    TCustomControl::CreateWnd();
    // The region belongs to the window handle, so it is set at each creation; the system owns it
    // afterwards.
    if (FHandle) SetWindowRgn(FHandle, CreateBitmapRegion(FBackBmp.get(), TColor(0xFFFFFF)), FALSE);
}

void TDragControl::Paint() { GetCanvas()->Draw(0, 0, FBackBmp.get()); }

void TDragControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (!FOwnerControl || !FOwnerControl->HandleAllocated()) return;
    // The point goes through screen coordinates, as the owner expects its own.
    const TPoint p = FOwnerControl->ScreenToClient(ClientToScreen(TPoint{X, Y}));
    const UINT msg = Button == mbRight ? WM_RBUTTONUP : Button == mbMiddle ? WM_MBUTTONUP : WM_LBUTTONUP;
    FOwnerControl->Perform(msg, 0, MAKELPARAM(WORD(p.X), WORD(p.Y)));
}

}  // namespace tarvex
