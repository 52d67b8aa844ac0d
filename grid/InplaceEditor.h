// The single-line in-place editor: a masked edit without border over the cell being edited.
// It hands the grid the keys that move between cells, filters typed and pasted characters
// by the cell's value type, and is placed, hidden and repainted by the grid. The grid makes
// its descendants, the drop-down and the spin editor, never a bare one.
#pragma once

#include "InplaceState.h"
#include "../platform/vcl/MaskEdit.h"

#include "../platform/rtl/XMacrosOff.h"

namespace tarvex {

class TInplaceEditor : public TCustomMaskEdit, public TInplaceState {
public:
    explicit TInplaceEditor(TComponent* AOwner);

    void Move(const TRect& Loc) { InternalMove(Loc, true); }
    void UpdateLoc(const TRect& Loc) { InternalMove(Loc, false); }
    void InternalMove(const TRect& Loc, bool Redraw);
    // Re-places an open editor without repainting (scrolling, resizing).
    void UpdatePos(const TRect& Loc);
    void Hide();
    // Repaints the window and the grid's current cell under it.
    void Invalidate() override;
    void SetFocus() override;
    void Deselect() { TInplaceState::Deselect(this); }
    bool PosEqual(const TRect& Rect) const { return TInplaceState::PosEqual(const_cast<TInplaceEditor*>(this), Rect); }
    bool Visible() const { return WindowVisible(const_cast<TInplaceEditor*>(this)); }
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // The input method follows the caret; nothing to switch here.
    void SetIme() {}
    virtual void BoundsChanged();
    virtual void UpdateContents();
    bool EditCanModify() override;
    void SetMargins(Integer Left, Integer Right) {
        FLeftMargin = Left;
        FRightMargin = Right;
    }

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void WMSetFocus(TWMSetFocus& Message) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(WideChar& Key) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    // Clears Key when the cell's value type does not take it at the caret.
    void FilterValueType(WideChar& Key, bool AllowLeadingPoint);
    void WMPaste(TMessage& Message);

    Integer FLeftMargin = 0, FRightMargin = 0;
    bool FWordWrap = false;
    TAlignment FAlignment = taLeftJustify;
};

}  // namespace tarvex

#include "../platform/rtl/XMacrosOn.h"
