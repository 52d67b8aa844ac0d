// What the memo and the rich text editor of cells share: a multi-line control over the cell
// that keeps Up, Down, PgUp, PgDn and Enter for itself and otherwise follows the
// single-line editor. TBase is the grid-bound control (a memo or a rich edit).
#pragma once

#include "InplaceState.h"

#include "../platform/rtl/XMacrosOff.h"

namespace tarvex {

template <class TBase>
class TInplaceLines : public TBase, public TInplaceState {
public:
    explicit TInplaceLines(TComponent* AOwner);

    void SetGrid(TCustomRyxGrid* Value) {
        TBase::SetGrid(Value);
        TInplaceState::SetGrid(Value);
    }
    void Move(const TRect& Loc) { InternalMove(Loc, true); }
    void UpdateLoc(const TRect& Loc) { InternalMove(Loc, false); }
    void InternalMove(const TRect& Loc, bool Redraw);
    void UpdatePos(const TRect& Loc);
    void Hide();
    void Invalidate() override;
    void SetFocus() override;
    void Deselect() { TInplaceState::Deselect(this); }
    bool PosEqual(const TRect& Rect) const {
        return TInplaceState::PosEqual(const_cast<TInplaceLines*>(this), Rect);
    }
    bool Visible() const { return WindowVisible(const_cast<TInplaceLines*>(this)); }
    virtual void BoundsChanged() = 0;
    virtual void UpdateContents() = 0;
    bool EditCanModify() { return CanModifyCell(this->FMaxLength); }

protected:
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
};

}  // namespace tarvex

#include "../platform/rtl/XMacrosOn.h"
