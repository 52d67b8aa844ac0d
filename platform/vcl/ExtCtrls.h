// Bevels: the etched lines and frames that divide a dialog form; paint boxes, drawn by their
// OnPaint event; and the image (the panel is one of the containers).
#pragma once

#include <memory>

#include "Containers.h"
#include "Controls.h"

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

class TPicture;

// Shows a picture at its own size from the top left corner (Center and Stretch place it
// otherwise). A picture that changes, as an animation does frame by frame, is drawn again.
class TImage : public TCustomControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    TPicture* GetPicture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value);
    bool GetStretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool GetCenter() const { return FCenter; }
    void SetCenter(bool Value);
    // Where the picture is drawn in the client area.
    TRect DestRect() const;

protected:
    void Paint() override;
    void PictureChanged(TObject* Sender);

    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
    bool FCenter = false;
};

}  // namespace tarvex
