// What every part of the designer shares: its message box, the focus going back to the grid,
// the modified flag and the two tests its commands make before they act.
#include "CellDesigner.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Restore.h"
#include "../platform/user/User.h"

namespace tarvex {

namespace {

TPoint CentreOf(const RECT& R) { return {R.Left + (R.Right - R.Left) / 2, R.Top + (R.Bottom - R.Top) / 2}; }

constexpr UINT MoveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE;

}  // namespace

int TfrmDesign::MessageBox(const WideString& Text, const WideString& Caption, int Flags) {
    // The box comes up where the user is looking: the application window goes to the centre
    // of the active window's monitor meanwhile, and back where it was afterwards.
    const HWND app = Application()->GetHandle();
    const HMONITOR activeMonitor = MonitorFromWindow(GetActiveWindow(), MONITOR_DEFAULTTONEAREST);
    const bool moved = app && activeMonitor != MonitorFromWindow(app, MONITOR_DEFAULTTONEAREST);
    RECT kept{};
    if (moved) {
        MONITORINFO info{};
        info.cbSize = sizeof(MONITORINFO);
        GetMonitorInfoW(activeMonitor, info);
        GetWindowRect(app, kept);
        const TPoint centre = CentreOf(info.rcMonitor);
        SetWindowPos(app, nullptr, centre.X, centre.Y, 0, 0, MoveOnly);
    }
    TOnExit back([&] {
        if (moved) SetWindowPos(app, nullptr, kept.Left, kept.Top, 0, 0, MoveOnly);
    });
    // The grid's own box restores the active window and gives the grid the focus back.
    return RyxGrid1->MessageBox(Text, Caption, Flags);
}

void TfrmDesign::SetModifiedTrue() {
    // A change made without a current cell (a colour given to a block) is a change as well,
    // so that Cancel asks before it is lost.
    FModified = true;
}

void TfrmDesign::FocusGrid() {
    if (!RyxGrid1->HandleAllocated()) return;
    ::tarvex::SetFocus(RyxGrid1->GetHandle());
    RyxGrid1->Perform(CM_UIACTIVATE, 0, 0);
}

bool TfrmDesign::HasCurrentCell() { return RyxGrid1->GetRealRow() >= 0 && RyxGrid1->GetRealCol() >= 0; }

bool TfrmDesign::HasBlock() const { return RyxGrid1->GetSelectionArea().Row1 != -1; }

}  // namespace tarvex
