// A scroll bar control: a window that is nothing but one scroll bar (the frame bar of its
// own window), with a position between Min and Max that its arrows, track and thumb move.
#pragma once

#include "Controls.h"

namespace tarvex {

class TScrollBar : public TWinControl {
public:
    explicit TScrollBar(TComponent* AOwner);
    TScrollBarKind GetKind() const { return FKind; }
    void SetKind(TScrollBarKind Value);
    int GetMin() const { return FMin; }
    int GetMax() const { return FMax; }
    int GetPosition() const { return FPosition; }
    // Clamped to Min .. Max; a change calls OnChange.
    void SetPosition(int Value);
    void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
    void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
    void SetParams(int APosition, int AMin, int AMax);
    int GetSmallChange() const { return FSmallChange; }
    void SetSmallChange(int Value) { FSmallChange = Value; }
    int GetLargeChange() const { return FLargeChange; }
    void SetLargeChange(int Value) { FLargeChange = Value; }
    int GetPageSize() const { return FPageSize; }
    void SetPageSize(int Value);

    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void CMEnabledChanged(TMessage& Message) override;
    void WMHScroll(TWMScroll& Message) override;
    void WMVScroll(TWMScroll& Message) override;
    // The window's bar shows the range, position and enabled state.
    void UpdateBar();
    void Scroll(int Code);

    TScrollBarKind FKind = sbHorizontal;
    int FMin = 0, FMax = 100, FPosition = 0, FSmallChange = 1, FLargeChange = 1, FPageSize = 0;
};

}  // namespace tarvex
