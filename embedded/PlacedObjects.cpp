/*
 * Keeps objects placed on a grid in step with the cells under them. Containers and wrapped
 * controls both hold an anchor: SetPosition goes from the anchor to the window through the grid's
 * object host, and WM_WINDOWPOSCHANGED goes the other way, anchoring the object anew at the
 * window's new corner. The anchor's Updating flag closes that way back. A container gets its
 * messages in overridden handlers, a wrapped control through a procedure hooked in front of its
 * own.
 */
#include "../grid/GridObjectHost.h"
#include "PlacedObjects.h"

#include "RyxChart.h"
#include "../grid/GridGraphicUtils.h"
#include "../grid/RyxGrid.h"
#include "../platform/user/User.h"

namespace tarvex {

// --- OLE containers on the grid ---------------------------------------------------------------
TRyxOleContainer::TRyxOleContainer(TComponent* AOwner) : TCustomOleContainer(AOwner) {
    // An object of ours on a grid is worked on in place, over its cells; no document takes
    // the grid over.
    SetAllowActiveDoc(false);
}

TRyxOleContainer::~TRyxOleContainer() {
    // Position messages sent during destruction must not anchor the object again or report a
    // change to the grid.
    FAnchor.Updating = true;
    SetOleAdapter(nullptr);
}

void TRyxOleContainer::SetOleAdapter(std::shared_ptr<IOleAdapter> Value) {
    if (FOleAdapter) FOleAdapter->Detach();
    FOleAdapter = std::move(Value);
    if (FOleAdapter) FOleAdapter->Attach(this);
}

void TRyxOleContainer::SetPosition() {
    if (FGrid) FGrid->ObjectHost().PlaceObject(this, FAnchor);
}

void TRyxOleContainer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomOleContainer::MouseDown(Button, Shift, X, Y);
    // The state is read after the base class handled the click, so a click that activates the
    // object in place already counts as active here.
    const TObjectState s = GetState();
    if (FGrid && s != osInPlaceActive && s != osUIActive) FGrid->ObjectHost().LeaveCellForObject();
}

void TRyxOleContainer::DblClick() {
    if (GetState() == osEmpty) InsertObjectDialog();
    else TCustomOleContainer::DblClick();
}

void TRyxOleContainer::WMKillFocus(TWMKillFocus& Message) {
    TCustomOleContainer::WMKillFocus(Message);
    Refresh();
}

void TRyxOleContainer::WMNCHitTest(TWMNCHitTest& Message) {
    if (FAnchor.FixPosSize) TCustomOleContainer::WMNCHitTest(Message);
    else Message.Message.Result = ControlBorderHitTest(this, Message.XPos(), Message.YPos(), 5);
}

void TRyxOleContainer::WMWindowPosChanged(TWMWindowPosMsg& Message) {
    TCustomOleContainer::WMWindowPosChanged(Message);
    if (GetComponentState().Contains(csDestroying) || FAnchor.Updating || !FGrid) return;
    const WINDOWPOS* wp = Message.WindowPos();
    FGrid->ObjectHost().AnchorAtPoint(Point(wp->x, wp->y), FAnchor);
    FGrid->ObjectHost().ControlChange();
}

// --- Wrapped controls ---------------------------------------------------------------------------
TInnerControl::TInnerControl(TCustomRyxGrid* AGrid, TWinControl* AControl, Integer ARow, Integer ACol)
    : FGrid(AGrid), FControl(AControl) {
    FAnchor.Row = ARow;
    FAnchor.Col = ACol;
    FGrid->ObjectHost().AdoptObject(FControl, FAnchor, true);
    Hook();
}

TInnerControl::TInnerControl(TCustomRyxGrid* AGrid, TWinControl* AControl, TPoint APoint)
    : FGrid(AGrid), FControl(AControl) {
    FGrid->ObjectHost().AnchorAtPoint(APoint, FAnchor);
    // Over no cell there is no corner to measure from, so the offset is cleared.
    if (FAnchor.Row < 0) FAnchor.X = FAnchor.Y = 0;
    FGrid->ObjectHost().AdoptObject(FControl, FAnchor, FControl->GetParent() != FGrid);
    Hook();
}

void TInnerControl::Hook() {
    // Focus moves before the hook is set, so the messages of this change do not pass through Msg.
    if (TCustomRyxGrid::CanFocusControl(FControl)) FControl->SetFocus();
    FWinMethod = FControl->GetWindowProc();
    FControl->SetWindowProc([this](TMessage& M) { Msg(M); });
}

TInnerControl::~TInnerControl() {
    // The hook captures this, and freeing the chart destroys its control, so the hook must be gone
    // before FChart is reset.
    if (FControl) FControl->SetWindowProc(FWinMethod);
    FChart.reset();
}

void TInnerControl::ControlGone() {
    FControl = nullptr;
    if (FChart) FChart->ControlGone();
}

void TInnerControl::SetChart(std::unique_ptr<TRyxChart> Value) { FChart = std::move(Value); }

// Leaves FChart empty, so the destructor no longer frees the chart and its control.
std::unique_ptr<TRyxChart> TInnerControl::TakeChart() { return std::move(FChart); }

void TInnerControl::SetPosition() {
    if (FControl && FGrid->GetCellCount() > 0) FGrid->ObjectHost().PlaceObject(FControl, FAnchor);
}

void TInnerControl::Msg(TMessage& Message) {
    FWinMethod(Message);
    // The control's own procedure may have ended the control; ControlGone then left FControl null.
    if (!FControl) return;
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (FControl->CanFocus()) FGrid->ObjectHost().LeaveCellForObject();
        break;
    case WM_KILLFOCUS:
        FControl->Refresh();
        break;
    case WM_NCHITTEST:
        if (!FAnchor.FixPosSize)
            Message.Result = ControlBorderHitTest(FControl, GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam), 5);
        break;
    case WM_WINDOWPOSCHANGED:
        if (!FControl->GetComponentState().Contains(csDestroying) && !FAnchor.Updating) {
            const auto* wp = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
            FGrid->ObjectHost().AnchorAtPoint(Point(wp->x, wp->y), FAnchor);
            FGrid->ObjectHost().ControlChange();
        }
        break;
    default:
        break;
    }
}

}  // namespace tarvex
