// A timer component: OnTimer every Interval milliseconds while Enabled.
#pragma once

#include "Component.h"
#include "../user/User.h"

namespace tarvex {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    UINT GetInterval() const { return FInterval; }
    void SetInterval(UINT Value);
    void SetOnTimer(TNotifyEvent Value);
    TNotifyEvent OnTimer;

protected:
    virtual void Timer();

private:
    static LRESULT WndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    void UpdateTimer();
    HWND FWindow = nullptr;
    UINT FInterval = 1000;
    bool FEnabled = true;
    bool FArmed = false;   // a system timer is running for this component
};

}  // namespace tarvex
