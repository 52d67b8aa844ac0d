#include "grid/PopupMonthCalendar.h"

#include "grid/InplaceEditorList.h"
#include "grid/RyxGrid.h"
#include "platform/user/MonthCalWindow.h"

namespace tarvex {

TPopupMonthCalendar::TPopupMonthCalendar(TComponent* AOwner) : TMonthCalendar(AOwner) { FTabStop = false; }

void TPopupMonthCalendar::CreateParams(TCreateParams& Params) {
    TMonthCalendar::CreateParams(Params);
    Params.Style |= WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WindowClass.style = CS_SAVEBITS;
}

void TPopupMonthCalendar::CreateWnd() {
    TMonthCalendar::CreateWnd();
    if (!HandleAllocated()) return;
    ::tarvex::SetParent(FHandle, nullptr);
    CallWindowProc(FDefWndProc, FHandle, WM_SETFOCUS, 0, 0);
}

void TPopupMonthCalendar::HidePopup() {
    if (HandleAllocated())
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

void TPopupMonthCalendar::WndProc(TMessage& Message) {
    TMonthCalendar::WndProc(Message);
    if (Message.Msg != CN_NOTIFY || reinterpret_cast<const NMHDR*>(Message.LParam)->code != MCN_SELECT) return;
    if (auto* editor = dynamic_cast<TInplaceEditorList*>(GetOwner())) {
        editor->CloseUp(true);
    } else if (auto* grid = dynamic_cast<TCustomRyxGrid*>(GetOwner())) {
        if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
        const WideString text = DateToStr(GetDate());
        HidePopup();
        grid->StoreCalendarDate(FRow, FCol, text);
    }
}

}  // namespace tarvex
