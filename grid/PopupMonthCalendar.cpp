/*
 * Floats a month calendar and ends the drop-down when its window reports a picked day: an owning
 * editor is closed with acceptance, an owning grid gets the date as text for the cell last given
 * to SetCell.
 */
#include "PopupMonthCalendar.h"

#include "DropDownLists.h"
#include "InplaceEditorList.h"
#include "RyxGrid.h"
#include "../platform/user/MonthCalWindow.h"

namespace tarvex {

TPopupMonthCalendar::TPopupMonthCalendar(TComponent* AOwner) : TMonthCalendar(AOwner) { FTabStop = false; }

void TPopupMonthCalendar::CreateParams(TCreateParams& Params) {
    TMonthCalendar::CreateParams(Params);
    PopupParams(Params);
}

void TPopupMonthCalendar::CreateWnd() {
    TMonthCalendar::CreateWnd();
    if (HandleAllocated()) FloatPopup(FHandle, FDefWndProc);
}

void TPopupMonthCalendar::HidePopup() {
    if (HandleAllocated())
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

void TPopupMonthCalendar::WndProc(TMessage& Message) {
    TMonthCalendar::WndProc(Message);
    // The code is read only once the message is known to be CN_NOTIFY, as LParam need not point to
    // an NMHDR otherwise.
    if (Message.Msg != CN_NOTIFY || reinterpret_cast<const NMHDR*>(Message.LParam)->code != MCN_SELECT) return;
    if (auto* editor = dynamic_cast<TInplaceEditorList*>(GetOwner())) {
        editor->CloseUp(true);
    } else if (auto* grid = dynamic_cast<TCustomRyxGrid*>(GetOwner())) {
        // A window still holding the mouse capture is told to let go before the calendar
        // disappears.
        if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
        const WideString text = DateToStr(GetDate());
        HidePopup();
        grid->Editors().StoreCalendarDate(FRow, FCol, text);
    }
}

}  // namespace tarvex
