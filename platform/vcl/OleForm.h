// The frame a form plays for an object active in place inside it: border space for the
// object's tool bars along the form's sides. A spacer control takes each side asked for,
// the form's own tool controls are hidden meanwhile, and the form's client-aligned control
// gives up the room. Any windowed control can play the frame the same way.
#pragma once

#include <array>
#include <vector>

#include "Controls.h"

namespace tarvex {

class TCustomForm;

class TOleForm {
public:
    explicit TOleForm(TWinControl* AForm);
    ~TOleForm();
    TOleForm(const TOleForm&) = delete;
    TOleForm& operator=(const TOleForm&) = delete;

    TWinControl* GetForm() const { return FForm; }
    // The client rectangle less the room of every visible side-aligned control that is
    // neither a spacer nor a tool control.
    TRect GetBorder();
    // Room can be given when a visible control fills the client area and can shrink.
    bool CanGiveBorderSpace();
    // Widths as a rectangle's fields (left, top, right, bottom); false when refused.
    bool SetBorderSpace(const TRect& Widths);
    void ClearBorderSpace();
    // The spacer of a side (0 left, 1 top, 2 right, 3 bottom), null when none.
    TControl* Spacer(int Side) const { return FSpacers[size_t(Side)]; }

private:
    bool IsToolControl(TControl* C) const;
    bool IsSpacer(TControl* C) const;
    TWinControl* FForm;
    std::vector<TControl*> FHiddenControls;
    std::array<TControl*, 4> FSpacers{};
};

// The form's frame, made on first use and freed with the form.
TOleForm* GetVCLFrameForm(TCustomForm* Form);

}  // namespace tarvex
