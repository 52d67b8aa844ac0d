/*
 * Answers an in-place object's frame calls through the TOleForm behind it. SetActiveObject records
 * the client size that OnResize compares against, so the active object hears of real size changes
 * only.
 */
#include "OleFrameWindow.h"

#include "../vcl/Menus.h"

namespace tarvex {

HRESULT TOleFrameWindow::GetWindow(HWND& Wnd) {
    Wnd = FFrame->GetForm()->GetHandle();
    return S_OK;
}

HRESULT TOleFrameWindow::GetBorder(TRect& R) {
    R = FFrame->GetBorder();
    return S_OK;
}

HRESULT TOleFrameWindow::RequestBorderSpace(const BORDERWIDTHS*) {
    return FFrame->CanGiveBorderSpace() ? S_OK : INPLACE_E_NOTOOLSPACE;
}

HRESULT TOleFrameWindow::SetBorderSpace(const BORDERWIDTHS* Widths) {
    // Null succeeds and leaves the space already given as it is.
    if (!Widths) return S_OK;
    return FFrame->SetBorderSpace(*Widths) ? S_OK : INPLACE_E_NOTOOLSPACE;
}

HRESULT TOleFrameWindow::SetActiveObject(IOleInPlaceActiveObject* ActiveObject, const WideString&) {
    // The pointer is not owned; null, passed on UI deactivation, makes OnResize do nothing.
    FActiveObject = ActiveObject;
    FSaveWidth = FFrame->GetForm()->GetClientWidth();
    FSaveHeight = FFrame->GetForm()->GetClientHeight();
    return S_OK;
}

HRESULT TOleFrameWindow::RemoveMenus(TMenuItem* Menu) {
    while (Menu && Menu->GetCount() > 0) Menu->Delete(0);
    return S_OK;
}

HRESULT TOleFrameWindow::SetStatusText(const WideString& Text) {
    FFrame->GetForm()->SetHint(Text);
    return S_OK;
}

void TOleFrameWindow::OnResize() {
    if (!FActiveObject) return;
    TWinControl* form = FFrame->GetForm();
    const int w = form->GetClientWidth(), h = form->GetClientHeight();
    // With 800 by 600 saved, the same size stops here, while 800 by 500 goes on and is saved.
    if (w == FSaveWidth && h == FSaveHeight) return;
    FActiveObject->ResizeBorder(FFrame->GetBorder(), this, TRUE);
    FSaveWidth = w;
    FSaveHeight = h;
}

}  // namespace tarvex
