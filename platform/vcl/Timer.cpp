#include "Timer.h"

namespace tarvex {

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    FWindow = AllocateHWnd(WndProc);
    SetWindowObject(FWindow, this);
}

TTimer::~TTimer() {
    FEnabled = false;
    if (FWindow) {
        KillTimer(FWindow, 1);
        SetWindowObject(FWindow, nullptr);
        DeallocateHWnd(FWindow);
    }
}

LRESULT TTimer::WndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg == WM_TIMER) {
        if (auto* t = static_cast<TTimer*>(GetWindowObject(Wnd))) t->Timer();
        return 0;
    }
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

void TTimer::UpdateTimer() {
    KillTimer(FWindow, 1);
    // Like the class library's timer: no event handler, no timer.
    FArmed = FInterval != 0 && FEnabled && OnTimer;
    if (FArmed) SetTimer(FWindow, 1, FInterval, nullptr);
}

void TTimer::SetEnabled(bool Value) {
    // The handler is a plain member that may have been assigned since the last update:
    // enabling an enabled timer that is not running yet starts it.
    if (Value == FEnabled && (!Value || FArmed || !OnTimer)) return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(UINT Value) {
    if (Value == FInterval) return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
    OnTimer = std::move(Value);
    UpdateTimer();
}

void TTimer::Timer() {
    if (FEnabled && OnTimer) OnTimer(this);
}

}  // namespace tarvex
