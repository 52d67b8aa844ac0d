// The arrow that follows a title being dragged to another place: a small popup window
// shaped like its picture (every pixel that is not white).
#pragma once

#include <memory>

#include "../platform/vcl/Controls.h"

namespace tarvex {

class TBitmap;

class TDragControl : public TCustomControl {
public:
    // The owner is the title panel, which is also its parent; ResName names the picture.
    TDragControl(TWinControl* AOwner, const WideString& ResName);
    ~TDragControl() override;
    TBitmap* GetBackBmp() const { return FBackBmp.get(); }

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Paint() override;
    // A release over the arrow is the owner's release.
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TWinControl* FOwnerControl;
    std::unique_ptr<TBitmap> FBackBmp;
};

}  // namespace tarvex
