// The frame of objects active in place, played by a form or a control (TOleForm): border
// space goes to the frame's spacers, the active object is kept and told when the frame is
// resized, menus and accelerators are swallowed.
#pragma once

#include "OleInPlace.h"
#include "../vcl/OleForm.h"

namespace tarvex {

class TOleFrameWindow : public IOleInPlaceFrame {
public:
    explicit TOleFrameWindow(TOleForm* AFrame) : FFrame(AFrame) {}

    HRESULT GetWindow(HWND& Wnd) override;
    HRESULT GetBorder(TRect& R) override;
    // S_OK while a control fills the frame's client area; else INPLACE_E_NOTOOLSPACE.
    HRESULT RequestBorderSpace(const BORDERWIDTHS* Widths) override;
    HRESULT SetBorderSpace(const BORDERWIDTHS* Widths) override;
    HRESULT SetActiveObject(IOleInPlaceActiveObject* ActiveObject, const WideString& Name) override;
    HRESULT RemoveMenus(TMenuItem* Menu) override;
    HRESULT SetStatusText(const WideString& Text) override;

    void ClearBorderSpace() { FFrame->ClearBorderSpace(); }
    // The frame's size changed: the active object is told its new border.
    void OnResize();
    IOleInPlaceActiveObject* GetActiveObject() const { return FActiveObject; }
    TControl* Spacer(int Side) const { return FFrame->Spacer(Side); }

private:
    TOleForm* FFrame;
    IOleInPlaceActiveObject* FActiveObject = nullptr;
    int FSaveWidth = 0, FSaveHeight = 0;
};

}  // namespace tarvex
