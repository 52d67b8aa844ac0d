// The calendar of date cells: a month calendar that drops down under the cell as a floating
// tool window and never takes the focus. A picked day closes it and goes into the cell,
// through the drop-down editor that owns it or through the grid.
#pragma once

#include "../platform/vcl/MonthCalendar.h"

namespace tarvex {

class TPopupMonthCalendar : public TMonthCalendar {
public:
    explicit TPopupMonthCalendar(TComponent* AOwner);
    Integer GetRow() const { return FRow; }
    Integer GetCol() const { return FCol; }
    void SetCell(Integer ARow, Integer ACol) {
        FRow = ARow;
        FCol = ACol;
    }
    // Hidden without moving, sizing, activating or changing the z-order.
    void HidePopup();

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void WndProc(TMessage& Message) override;

private:
    Integer FRow = -1, FCol = -1;
};

}  // namespace tarvex
