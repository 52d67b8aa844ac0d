/*
 * Wraps the system month calendar window and keeps the chosen day in FDate, which holds with or
 * without a window. A date set by code goes into FDate and, once a handle exists, to the window;
 * CreateWnd sends it again to each new window. A day picked by the user comes back as CN_NOTIFY
 * and updates FDate.
 */
#include "MonthCalendar.h"

#include <cmath>

#include "../user/MonthCalWindow.h"
#include "../user/User.h"

namespace tarvex {
namespace {

SYSTEMTIME ToSystemTime(TDateTime D) {
    SYSTEMTIME st;
    Word y, m, d;
    DecodeDate(D, y, m, d);
    st.wYear = y;
    st.wMonth = m;
    st.wDay = d;
    // SYSTEMTIME counts the days of the week from Sunday as 0, one below the numbering of
    // DayOfWeek.
    st.wDayOfWeek = static_cast<WORD>(DayOfWeek(D) - 1);
    return st;
}

}  // namespace

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TWinControl(AOwner), FDate(std::floor(Date())) {
    FControlStyle = TControlStyle{csClickEvents, csDoubleClicks};
    FWidth = 191;
    FHeight = 154;
    FTabStop = true;
}

void TMonthCalendar::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, MONTHCAL_CLASS);
}

void TMonthCalendar::CreateWnd() {
    TWinControl::CreateWnd();
    if (!FHandle) return;
    SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->GetHandle()), FALSE);
    SYSTEMTIME st = ToSystemTime(FDate);
    SendMessage(FHandle, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    if (FAutoSize) AdjustSize();
}

void TMonthCalendar::SetDate(TDateTime Value) {
    Value = std::floor(Value);
    FDate = Value;
    if (HandleAllocated()) {
        SYSTEMTIME st = ToSystemTime(Value);
        SendMessage(FHandle, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    }
}

void TMonthCalendar::SetAutoSize(bool Value) {
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    if (Value) AdjustSize();
}

void TMonthCalendar::AdjustSize() {
    if (!HandleAllocated()) return;
    TRect need;
    SendMessage(FHandle, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
    TRect wr, cr;
    GetWindowRect(FHandle, wr);
    ::tarvex::GetClientRect(FHandle, cr);
    // The required rectangle covers the client area only, so the frame is added: a need of 180 in
    // a window 191 wide with a client width of 187 gives 184.
    SetBounds(FLeft, FTop, need.Width() + wr.Width() - cr.Width(), need.Height() + wr.Height() - cr.Height());
}

void TMonthCalendar::Dispatch(TMessage& Message) {
    if (Message.Msg == CN_NOTIFY) {
        auto* nm = reinterpret_cast<NMSELCHANGE*>(Message.LParam);
        if (nm->nmhdr.code == MCN_SELCHANGE || nm->nmhdr.code == MCN_SELECT) {
            TDateTime d;
            // A notice for the day already held is dropped. FDate is set before OnChange, so a
            // handler that calls GetDate sees the new day.
            if (TryEncodeDate(nm->stSelStart.wYear, nm->stSelStart.wMonth, nm->stSelStart.wDay, d) && d != FDate) {
                FDate = d;
                if (OnChange) OnChange(this);
            }
            if (nm->nmhdr.code == MCN_SELECT) Click();
        }
        return;
    }
    if (Message.Msg == CM_FONTCHANGED && HandleAllocated()) {
        SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->GetHandle()), TRUE);
        if (FAutoSize) AdjustSize();
    }
    TWinControl::Dispatch(Message);
}

}  // namespace tarvex
