// The base of hint windows, and the control under a screen point.
#pragma once

#include <functional>

#include "Controls.h"

namespace tarvex {

// A topmost popup that never takes the activation.
class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* AOwner);
    // Shows Hint in Rect (screen coordinates).
    virtual void ActivateHint(const TRect& Rect, const WideString& Hint);
    // The rectangle from (0, 0) that Hint needs in the window's font.
    virtual TRect CalcHintRect(int MaxWidth, const WideString& Hint);

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
};

// What makes the application's hint window: a plain THintWindow until a program names its
// own class.
using THintWindowClass = std::function<THintWindow*(TComponent* AOwner)>;
THintWindowClass& HintWindowClass();

// The control under a screen point: the windowed control there, or the windowless one
// inside it; disabled ones too when AllowDisabled.
TControl* FindDragTarget(TPoint Pos, bool AllowDisabled);

}  // namespace tarvex
