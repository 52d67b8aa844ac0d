// A single-line edit with a three-pixel border of its own in the non-client area: flat (two
// button-face rings and a window-coloured one) while idle, sunken while the mouse is over it,
// it has the focus or it is not flat. It answers WM_PRINT itself, so a printed or captured
// window shows the same border.
#pragma once

#include "../platform/vcl/Edit.h"

namespace tarvex {

using THandleWMPrintNCPaintProc = void (*)(HWND Wnd, HDC DC, intptr_t AppData);

// WM_PRINT for a window that paints its own non-client area: NCPaintProc draws it.
void HandleWMPrint(HWND Wnd, TMessage& Message, THandleWMPrintNCPaintProc NCPaintProc, intptr_t AppData);

class TRyxFlatEdit : public TCustomEdit {
public:
    explicit TRyxFlatEdit(TComponent* AOwner);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    bool GetMouseInControl() const { return MouseInControl; }
    // The height the font needs: its text height and the two borders.
    void NewAdjustHeight();
    // Paints the border into DC (DrawToDC) or into the window's own DC, clipped to Clip
    // (screen coordinates; 0 or 1: the whole window).
    void DrawNCArea(bool DrawToDC, HDC DC, HRGN Clip);

protected:
    void Loaded() override;
    void Dispatch(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;

    bool MouseInControl = false;
    bool FFlat = true;
};

}  // namespace tarvex
