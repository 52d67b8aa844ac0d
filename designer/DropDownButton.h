// Flat buttons of the designer's format tool bar: TDropDownButton is split into a main part
// and a narrow drop-down part at its right edge, each with its own pressed look and events;
// TColorButton shows its colour in a bar under the glyph and opens a palette (TfrmColor)
// from the drop-down part.
#pragma once

#include <memory>

#include "../platform/vcl/Controls.h"

namespace tarvex {

class TfrmColor;

enum TBtnState : uint8_t { bsNormal, bsFocus, bsDown, bsDropDown };

// Palette reports to its colour button (WParam: the palette window object).
constexpr UINT WM_COLORDEACTIVE = WM_USER + 1001;   // the palette lost the focus (LParam: to whom)
constexpr UINT WM_COLORCANCEL = WM_USER + 1002;     // Esc in the palette
constexpr UINT WM_COLORCHOSEN = WM_USER + 1003;     // a colour was chosen (LParam: the colour)

class TDropDownButton : public TCustomControl {
public:
    explicit TDropDownButton(TComponent* AOwner);
    ~TDropDownButton() override;

    TBitmap* GetGraphic() const { return FGraphic.get(); }
    void SetGraphic(TBitmap* Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TBtnState GetState() const { return FState; }
    void SetState(TBtnState Value);

    TMouseEvent OnDropMouseDown, OnDropMouseUp;
    TNotifyEvent OnMouseEnter, OnMouseLeave;
    // Raised when the drop-down part is pressed, before OnDropMouseDown.
    TNotifyEvent OnInitData;

protected:
    void Paint() override;
    void Click() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    // The drop-down part begins 9 pixels from the right edge (it is painted from 10).
    bool InDropPart(int X) const { return X >= GetWidth() - 9; }
    TRect MainRect() const { return {0, 0, GetWidth() - 11, GetHeight()}; }
    TRect DropRect() const { return {GetWidth() - 10, 0, GetWidth(), GetHeight()}; }
    // The background, the glyph centred in GlyphArea, the arrow and the state's frames.
    void PaintButton(const TRect& GlyphArea);
    // Ends a press: the look follows where the cursor is now.
    void EndPress(TBtnState State);
    bool FDowned = false;
    TPoint FDownPoint;

private:
    std::unique_ptr<TBitmap> FGraphic, FDownBmp;
    TBtnState FState = bsNormal;
    bool FTransparent = false;
};

class TColorButton : public TDropDownButton {
public:
    explicit TColorButton(TComponent* AOwner);
    ~TColorButton() override;

    TColor GetSelected() const { return FSelected; }
    void SetSelected(TColor Value);
    TColor GetDefaultColor() const { return FDefaultColor; }
    void SetDefaultColor(TColor Value);
    TfrmColor* GetColorForm() const { return FColorForm; }
    bool GetListVisible() const { return FListVisible; }

    TNotifyEvent OnSetColor;

protected:
    void Paint() override;
    void Click() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Dispatch(TMessage& Message) override;

private:
    void ClosePalette();
    TColor FSelected = clBlack;
    TfrmColor* FColorForm = nullptr;
    bool FListVisible = false;
    TColor FDefaultColor = clBlack;
};

// Draws Bitmap at (X, Y) leaving the pixels of TransparentColor out.
void DrawGlyphTransparent(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap, TColor TransparentColor);
// Paints into Canvas what lies under Control: its parent's background and image and the
// windowless siblings before it that overlap it.
void PaintParentImage(TControl* Control, TCanvas* Canvas);

}  // namespace tarvex
