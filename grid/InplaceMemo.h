// The in-place editor of memo cells: a multi-line plain text editor over the cell that keeps
// Up, Down, PgUp, PgDn and Enter for itself and otherwise follows the single-line editor.
#pragma once

#include "grid/InplaceState.h"
#include "platform/vcl/Memo.h"

namespace tarvex {

// A memo that knows its grid; the base of the memo editor.
class TBaseMemo : public TCustomMemo {
public:
    explicit TBaseMemo(TComponent* AOwner);
    void SetGrid(TCustomRyxGrid* Value) { FMemoGrid = Value; }

protected:
    TCustomRyxGrid* FMemoGrid = nullptr;
    bool FInUsing = false, FNew = false, FSelfCreate = false;
};

class TInplaceMemo : public TBaseMemo, public TInplaceState {
public:
    explicit TInplaceMemo(TComponent* AOwner);

    void SetGrid(TCustomRyxGrid* Value) {
        TBaseMemo::SetGrid(Value);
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
    bool PosEqual(const TRect& Rect) const { return TInplaceState::PosEqual(const_cast<TInplaceMemo*>(this), Rect); }
    bool Visible() const { return WindowVisible(const_cast<TInplaceMemo*>(this)); }
    virtual void BoundsChanged();
    virtual void UpdateContents();
    bool EditCanModify() { return CanModifyCell(FMaxLength); }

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
