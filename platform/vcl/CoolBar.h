// A cool bar: bands stacked in rows along the top of a form, each holding one control (a tool
// bar, a panel) after a grip. A band that breaks starts a new row; the last band of a row
// takes the rest of its width. The bar is as high as its rows.
#pragma once

#include <memory>
#include <vector>

#include "Controls.h"

namespace tarvex {

class TCoolBar;

class TCoolBand {
public:
    explicit TCoolBand(TCoolBar* ABar) : FBar(ABar) {}
    TControl* GetControl() const { return FControl; }
    void SetControl(TControl* Value);
    bool GetBreak() const { return FBreak; }
    void SetBreak(bool Value);
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);
    int GetMinHeight() const { return FMinHeight; }
    void SetMinHeight(int Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    // Where the band stands on the bar, as last laid out.
    TRect GetBounds() const { return FBounds; }

    // The bar's side: a new band's break and width, taken without laying the bar out again;
    // the place the layout gave it; its control freed.
    void Setup(bool Break, int Width) {
        FBreak = Break;
        FWidth = Width;
    }
    void Place(const TRect& Bounds) { FBounds = Bounds; }
    void ControlGone() { FControl = nullptr; }

private:
    TCoolBar* FBar;
    TControl* FControl = nullptr;
    bool FBreak = true;
    bool FVisible = true;
    int FWidth = 100;
    int FMinHeight = 25;
    TRect FBounds{0, 0, 0, 0};
};

class TCoolBar : public TCustomControl {
public:
    explicit TCoolBar(TComponent* AOwner);
    ~TCoolBar() override;

    int GetBandCount() const { return int(FBands.size()); }
    TCoolBand* GetBand(int Index) const;
    // A new band at the end holding Control (nil for an empty band).
    TCoolBand* AddBand(TControl* Control, bool Break = true);
    // Places the bands and their controls again and takes the height of the rows.
    void ArrangeBands();

protected:
    void Paint() override;
    void WMSize(TWMSize& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::vector<std::unique_ptr<TCoolBand>> FBands;
    bool FArranging = false;
};

}  // namespace tarvex
