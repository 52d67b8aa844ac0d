// The in-place editor of spin cells: the drop-down editor with its button replaced by an up
// and a down button that add the cell's step to the number, or take it away; holding a
// button repeats the step, Up and Down do the same. There is no bound.
#pragma once

#include "InplaceEditorList.h"

namespace tarvex {

class TTimer;

class TInplaceSpinEditor : public TInplaceEditorList {
public:
    explicit TInplaceSpinEditor(TComponent* AOwner);

    long double GetValue();
    void SetValue(long double Value);
    long double GetIncrement() const { return FIncrement; }
    void SetIncrement(long double Value) { FIncrement = Value; }
    void ButtonUp() { Step(true); }
    void ButtonDown() { Step(false); }
    TRect ButtonRect() override;
    void BoundsChanged() override;
    void DoEditButtonClick() override {}

protected:
    void Change() override;
    void Dispatch(TMessage& Message) override;
    void PaintWindow(HDC DC) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    // Integer value types step as integers, every other one as a float.
    bool IntegerType();
    void Step(bool Up);
    void TrackSpin(int X, int Y);
    void StopSpinTracking();
    void Timer(TObject* Sender);

    bool FSpinTracking = false;
    bool FSpinPressed = false;
    bool FPressUpBtn = false;
    TTimer* FTimer = nullptr;   // owned as a component
    bool FChanging = false;
    long double FIncrement = 1.0L;
};

}  // namespace tarvex
