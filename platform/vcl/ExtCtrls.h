// Bevels: the etched lines and frames that divide a dialog form; paint boxes, drawn by their
// OnPaint event.
#pragma once

#include <memory>

#include "platform/vcl/Controls.h"

namespace tarvex {

enum TBevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle : uint8_t { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* AOwner);
    TBevelShape GetShape() const { return FShape; }
    void SetShape(TBevelShape Value);
    TBevelStyle GetStyle() const { return FStyle; }
    void SetStyle(TBevelStyle Value);

protected:
    void Paint() override;

    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

// A window-less area its owner draws: OnPaint runs on GetCanvas, which is valid only then.
class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* AOwner);
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
    std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace tarvex
