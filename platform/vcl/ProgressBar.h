// A progress bar drawn by us: a sunken frame and a filled part for Position between Min and Max.
#pragma once

#include "Controls.h"

namespace tarvex {

class TProgressBar : public TGraphicControl {
public:
    explicit TProgressBar(TComponent* AOwner);
    int GetMin() const { return FMin; }
    void SetMin(int Value);
    int GetMax() const { return FMax; }
    void SetMax(int Value);
    int GetPosition() const { return FPosition; }
    void SetPosition(int Value);   // kept between Min and Max
    void StepBy(int Delta) { SetPosition(FPosition + Delta); }

protected:
    void Paint() override;

private:
    int FMin = 0, FMax = 100, FPosition = 0;
};

}  // namespace tarvex
