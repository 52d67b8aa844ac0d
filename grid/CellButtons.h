// Pieces drawn over a cell's content: the drop-down and ellipsis button, the spin button with
// its two halves, the raised face of a 3D cell and the red hint triangle, and the hit tests
// the mouse handling presses the buttons with. The grid holds one (CellButtons()); defined in
// grid/CellButtons.cpp.
#pragma once

#include <memory>

#include "InplaceState.h"
#include "../platform/rtl/Types.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

class TControl;

class TCellButtons {
public:
    /// The buttons of Control's cells, on its right (left when it aligns right to left).
    explicit TCellButtons(const TControl& Control);
    ~TCellButtons();
    TCellButtons(const TCellButtons&) = delete;
    TCellButtons& operator=(const TCellButtons&) = delete;

    /// The width of a cell's button in pixels.
    Integer GetButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(Integer Value) { FButtonWidth = Value; }
    /// The drop-down or ellipsis button at the cell's right edge (left edge right to left).
    void PaintButton(TCanvas* Canvas, const TRect& R, TEditStyle EditStyle, bool Pressed);
    /// The same face drawn on the button rectangle B itself (the editors' buttons).
    void PaintButtonFace(TCanvas* Canvas, TRect B, TEditStyle EditStyle, bool Pressed);
    bool OverCellButton(const TRect& R, const TPoint& P) const;
    void PaintSpinButton(TCanvas* Canvas, const TRect& R, bool UpPressed, bool DownPressed);
    /// Down and Up both false off the button; the middle line belongs to the up half.
    void OverCellSpinButton(const TRect& R, const TPoint& P, bool& Down, bool& Up) const;
    /// One half of a spin button: the face and a small black triangle pointing up or down.
    static void DrawSpinButtonFace(TCanvas* Canvas, bool Up, const TRect& R, bool Pressed);
    TRect CellButtonRect(const TRect& R) const;
    TRect CellSpinRect(const TRect& R) const;
    /// The drop-down arrow glyph, drawn here when none was loaded.
    TBitmap* DownArrowGlyph();
    void DrawButtonFace(TCanvas* Canvas, const TRect& R, TColor Color);
    void DrawHintSymbol(TCanvas* Canvas, const TRect& R);

private:
    bool UseRightToLeftAlignment() const;

    const TControl& FControl;
    Integer FButtonWidth = 0;
    std::unique_ptr<TBitmap> FDownArrowBmp;
};

}  // namespace tarvex
