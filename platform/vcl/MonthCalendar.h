// The month calendar control over the standard month calendar window.
#pragma once

#include "../rtl/DateTime.h"
#include "Controls.h"

namespace tarvex {

class TMonthCalendar : public TWinControl {
public:
    explicit TMonthCalendar(TComponent* AOwner);

    TDateTime GetDate() const { return FDate; }
    void SetDate(TDateTime Value);
    // The control takes the size one month needs.
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    void AdjustSize();

    TNotifyEvent OnChange;   // the selected day changed

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;

    TDateTime FDate;
    bool FAutoSize = false;
};

}  // namespace tarvex
