// The grid's side of the objects placed on it: what the objects ask of the grid (the cell an
// object is anchored to, placing it there, taking it in as a child), the grid's handling of
// children that arrive and leave on their own, and the grid's members for its objects, each
// handed to the grid's TGridObjects.
#include "../cells/CellInfo.h"
#include "../columns/InnerPanel.h"
#include "GridObjects.h"
#include "PlacedObjects.h"
#include "RyxChart.h"
#include "../grid/GridParts.h"
#include "../grid/InplaceEditorList.h"
#include "../grid/InplaceMemo.h"
#include "../grid/InplaceRichEdit.h"
#include "../grid/RichEditPool.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Restore.h"
#include "../platform/user/User.h"

namespace tarvex {

// --- Anchors --------------------------------------------------------------------------------
TRect TCustomRyxGrid::AnchorRect(Integer ARow, Integer ACol) const {
    // A cell with a TCellInfo of its own gives its own rectangle; the rest fall back on the plain
    // cell geometry. AnchorAtPoint measures offsets from this rectangle and PlaceObject adds them
    // back to it, so both must go on using it.
    if (TCellInfo* c = PeekCell(ARow, ACol)) return c->GetRect();
    return GetCellRect(ARow, ACol);
}

// Turns a point into a cell and an offset inside it. With P at (130, 45) and a cell whose corner
// is (100, 40), the offset is (30, 5), and PlaceObject later adds it to wherever the cell then
// lies.
void TCustomRyxGrid::AnchorAtPoint(TPoint P, TObjectAnchor& Anchor) {
    Integer r, c;
    InternalCellFromPoint(P, r, c);
    if (ErrorRowCol(r, c)) {
        // Row and Col of -1 mean no cell. X and Y keep their old values here, so callers must test
        // Row before using them.
        Anchor.Row = Anchor.Col = -1;
        return;
    }
    const TRect cell = AnchorRect(r, c);
    Anchor.Row = r;
    Anchor.Col = c;
    Anchor.X = P.X - cell.Left;
    Anchor.Y = P.Y - cell.Top;
}

// Moves the object to its cell's corner plus the stored offset. An anchor without a valid cell is
// first worked out from the object's present position and written back, so later calls follow that
// cell.
void TCustomRyxGrid::PlaceObject(TWinControl* Object, TObjectAnchor& Anchor) {
    if (ErrorRowCol(Anchor.Row, Anchor.Col)) {
        // The search works on a copy, so a miss leaves the caller's anchor as it was.
        TObjectAnchor found = Anchor;
        AnchorAtPoint(Point(Object->GetLeft(), Object->GetTop()), found);
        // Over no cell and with no anchor: the object stays where it is.
        if (found.Row < 0) return;
        Anchor = found;
    }
    const TRect cell = AnchorRect(Anchor.Row, Anchor.Col);
    const TPoint target = Point(cell.Left + Anchor.X, cell.Top + Anchor.Y);
    const bool moved = target.X != Object->GetLeft() || target.Y != Object->GetTop();
    // SetWindowPos below runs with SWP_NOREDRAW, so nothing repaints by itself. This call marks
    // the place being left and the one after the move marks the new place; without the pair, stale
    // pixels could remain.
    if (moved) Object->Invalidate();
    {
        // The messages of the move arrive inside SetWindowPos, so the flag is up just around it
        // and tells this placement from a move made by someone else.
        TFlagScope updating(Anchor.Updating);
        const UINT show = Object->GetVisible() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
        // Runs even when the position is unchanged, because it also puts the window at the bottom
        // of its siblings and matches its shown state to Visible. SWP_NOSIZE makes the two zero
        // sizes ignored.
        SetWindowPos(Object->GetHandle(), HWND_BOTTOM, target.X, target.Y, 0, 0, SWP_NOSIZE | SWP_NOREDRAW | show);
    }
    if (moved) Object->Invalidate();
}

// Both flags are raised before SetParent, which sends the grid a CMControlChange. With FInserting
// up, that handler does not add the object a second time as a user control.
void TCustomRyxGrid::AdoptObject(TWinControl* Object, TObjectAnchor& Anchor, bool SetParentToGrid) {
    TFlagScope updating(Anchor.Updating);
    TFlagScope inserting(FInserting);
    // Skipped when the caller asks for placing alone and leaves the parent as it is.
    if (SetParentToGrid) Object->SetParent(this);
    PlaceObject(Object, Anchor);
}

// Takes a control in as a child without any anchor or placing; FInserting again keeps
// CMControlChange from passing it to AddControl.
void TCustomRyxGrid::AdoptChild(TWinControl* Object) {
    TFlagScope inserting(FInserting);
    Object->SetParent(this);
}

// Leaves the grid with row -1, so no cell is current, then brings the panels back in front of the
// other children.
void TCustomRyxGrid::LeaveCellForObject() {
    RestoreFocus();
    SetRow(-1);
    ControlChange();
}

// Checks HandleAllocated before Focused, so a control that has no window is never asked about
// focus. Controls without a window class fail the cast and are passed over.
void TCustomRyxGrid::TakeFocusFrom(TControl* Control) {
    auto* win = dynamic_cast<TWinControl*>(Control);
    if (win && win->HandleAllocated() && win->Focused() && CanFocusControl(this)) SetFocus();
}

// True means the name is already taken. The search climbs from the component through its owners,
// so for a grid owned by a form it asks the grid first and then the form; a null component gives
// false.
bool TCustomRyxGrid::ValidateName(TComponent* AComponent, const WideString& AName) {
    for (TComponent* c = AComponent; c; c = c->GetOwner())
        if (c->FindComponent(AName)) return true;
    return false;
}

// The top panel is raised last, so it lies above the left panel where the two overlap.
void TCustomRyxGrid::ControlChange() {
    if (FLeftPanel) FLeftPanel->BringToFront();
    if (FTopPanel) FTopPanel->BringToFront();
}

// --- Children arriving and leaving ------------------------------------------------------------
bool TCustomRyxGrid::IsOwnChild(TControl* Control) const {
    // Children the grid makes for itself must be recognised here, or CMControlChange would hand
    // them to AddControl as the application's controls. A new kind of internal child needs its own
    // test.
    if (dynamic_cast<TInnerPanel*>(Control)) return true;
    if (dynamic_cast<TNewChart*>(Control)) return true;
    if (Control == FEdit || Control == FRichEdit || Control == FMemoEdit) return true;
    // A pooled rich edit counts as the grid's own only when it reports GetSelfCreate; otherwise it
    // is treated like a control that came from outside.
    if (auto* pooled = dynamic_cast<TPooledRichEdit*>(Control)) return pooled->GetSelfCreate();
    return false;
}

// Handles a child arriving (LParam not zero) or leaving (LParam zero), with the child itself in
// WParam. Nothing is recorded while the grid is being destroyed or designed.
void TCustomRyxGrid::CMControlChange(TMessage& Message) {
    TCustomControl::CMControlChange(Message);
    const TComponentState s = GetComponentState();
    if (s.Contains(csDestroying) || s.Contains(csDesigning)) return;
    auto* control = reinterpret_cast<TControl*>(Message.WParam);
    if (!control) return;
    if (Message.LParam) {
        auto* win = dynamic_cast<TWinControl*>(control);
        // Reached by a plain SetParent from application code, since the grid's own insertions
        // raise FInserting first. Such a control becomes a user control without an explicit insert
        // call.
        if (win && !FInserting && !IsOwnChild(win)) AddControl(win);
        ControlChange();
        return;
    }
    // A control on its way out may be half destroyed already: only its identity and its
    // component state are asked for.
    TakeFocusFrom(control);
    // FObjects is tested directly instead of through GetPlacedObjects, so a departing child does
    // not cause the objects to be made just to forget it.
    if (FObjects) FObjects->ForgetPlacedObject(control, false);
}

// --- The grid's members for its objects ---------------------------------------------------------
// The objects are made here, on the first call that needs them, and linked to the grid.
TGridObjectsLink& TCustomRyxGrid::GetPlacedObjects() const {
    if (!FObjects) {
        auto make = GridPartMakers().Objects;
        // The maker is looked up at run time, so a program without one can still use the grid
        // until it first calls one of the members below.
        if (!make) throw Exception("The grid's placed objects (OLE objects, user controls, charts) are not installed");
        FObjects = make(const_cast<TCustomRyxGrid&>(*this));
    }
    return *FObjects;
}

TRyxOleContainer* TCustomRyxGrid::InsertOleObject(Integer ARow, Integer ACol, const WideString& AName, bool ShowDialog) {
    return GetPlacedObjects().InsertOleObject(ARow, ACol, AName, ShowDialog);
}
TRyxOleContainer* TCustomRyxGrid::InsertOleObjectByPos(Integer X, Integer Y, const WideString& AName, bool ShowDialog) {
    return GetPlacedObjects().InsertOleObjectByPos(X, Y, AName, ShowDialog);
}
TRyxOleContainer* TCustomRyxGrid::GetOleObject(Integer Index) const { return GetPlacedObjects().GetOleObject(Index); }
TRyxOleContainer* TCustomRyxGrid::GetOleObject(const WideString& AName) const { return GetPlacedObjects().GetOleObject(AName); }
// Like the other queries here, a count creates the object lists when there are none yet.
Integer TCustomRyxGrid::GetOleObjectCount() const { return GetPlacedObjects().GetOleObjectCount(); }
void TCustomRyxGrid::DeleteOleObject(Integer Index) { GetPlacedObjects().DeleteOleObject(Index); }
void TCustomRyxGrid::DeleteOleObject(const WideString& AName) { GetPlacedObjects().DeleteOleObject(AName); }
void TCustomRyxGrid::ClearOleObject() { GetPlacedObjects().ClearOleObject(); }
Integer TCustomRyxGrid::FindOleObject(TControl* AControl) const { return GetPlacedObjects().FindOleObject(AControl); }
TRyxOleContainer* TCustomRyxGrid::ActivedOleObject() const { return GetPlacedObjects().ActivedOleObject(); }
Integer TCustomRyxGrid::ActivedOleObject2() const { return GetPlacedObjects().ActivedOleObject2(); }
// The current cell is supplied here, so the objects need not read the grid's selection themselves;
// UpdateUserControl and UpdateChart do the same.
void TCustomRyxGrid::UpdateOle() { GetPlacedObjects().UpdateOle(FRow, FCol); }
void TCustomRyxGrid::EndUpdateOle() { GetPlacedObjects().EndUpdateOle(); }

void TCustomRyxGrid::InsertUserControl(TWinControl* AControl, Integer ARow, Integer ACol, bool FixPosSize) {
    GetPlacedObjects().InsertUserControl(AControl, ARow, ACol, FixPosSize);
}
void TCustomRyxGrid::InsertUserControlByPos(TWinControl* AControl, Integer X, Integer Y, bool FixPosSize) {
    GetPlacedObjects().InsertUserControlByPos(AControl, X, Y, FixPosSize);
}
// Called by the application and also by CMControlChange for controls that were simply parented to
// the grid.
void TCustomRyxGrid::AddControl(TWinControl* AControl) { GetPlacedObjects().AddControl(AControl); }
void TCustomRyxGrid::SetUserControlPos(TWinControl* AControl, Integer X, Integer Y) { GetPlacedObjects().SetUserControlPos(AControl, X, Y); }
void TCustomRyxGrid::RemoveUserControl(TWinControl* AControl) { GetPlacedObjects().RemoveUserControl(AControl); }
Integer TCustomRyxGrid::FindUserControl(TControl* AControl) const { return GetPlacedObjects().FindUserControl(AControl); }
TWinControl* TCustomRyxGrid::GetUserControl(Integer Index) const { return GetPlacedObjects().GetUserControl(Index); }
Integer TCustomRyxGrid::GetUserControlCount() const { return GetPlacedObjects().GetUserControlCount(); }
void TCustomRyxGrid::FixUserControl(TWinControl* AControl, bool Fix) { GetPlacedObjects().FixUserControl(AControl, Fix); }
void TCustomRyxGrid::FixUserControl(Integer Index, bool Fix) { GetPlacedObjects().FixUserControl(Index, Fix); }
void TCustomRyxGrid::ClearUserControl() { GetPlacedObjects().ClearUserControl(); }
TWinControl* TCustomRyxGrid::ActivedUserControl() const { return GetPlacedObjects().ActivedUserControl(); }
Integer TCustomRyxGrid::ActivedUserControl2() const { return GetPlacedObjects().ActivedUserControl2(); }
void TCustomRyxGrid::UpdateUserControl() { GetPlacedObjects().UpdateUserControl(FRow, FCol); }
void TCustomRyxGrid::EndUpdateUserControl() { GetPlacedObjects().EndUpdateUserControl(); }

TRyxChart* TCustomRyxGrid::InsertChart(const WideString& AName, Integer ARow, Integer ACol, bool FixPosSize) {
    return GetPlacedObjects().InsertChart(AName, ARow, ACol, FixPosSize);
}
TRyxChart* TCustomRyxGrid::InsertChartByPos(const WideString& AName, Integer X, Integer Y, bool FixPosSize) {
    return GetPlacedObjects().InsertChartByPos(AName, X, Y, FixPosSize);
}
TRyxChart* TCustomRyxGrid::GetChart(Integer Index) const { return GetPlacedObjects().GetChart(Index); }
TRyxChart* TCustomRyxGrid::GetChart(const WideString& AName) const { return GetPlacedObjects().GetChart(AName); }
Integer TCustomRyxGrid::GetRyxChartCount() const { return GetPlacedObjects().GetRyxChartCount(); }
Integer TCustomRyxGrid::FindChart(const TRyxChart* AChart) const { return GetPlacedObjects().FindChart(AChart); }
Integer TCustomRyxGrid::FindChart(const WideString& AName) const { return GetPlacedObjects().FindChart(AName); }
Integer TCustomRyxGrid::FindRyxChart(const TControl* AControl) const { return GetPlacedObjects().FindRyxChart(AControl); }
void TCustomRyxGrid::SetChartPos(const TRyxChart* AChart, Integer X, Integer Y) { GetPlacedObjects().SetChartPos(AChart, X, Y); }
void TCustomRyxGrid::SetChartPos(Integer Index, Integer X, Integer Y) { GetPlacedObjects().SetChartPos(Index, X, Y); }
void TCustomRyxGrid::SetChartPos(const WideString& AName, Integer X, Integer Y) { GetPlacedObjects().SetChartPos(AName, X, Y); }
void TCustomRyxGrid::FixChart(const TRyxChart* AChart, bool Fix) { GetPlacedObjects().FixChart(AChart, Fix); }
void TCustomRyxGrid::FixChart(Integer Index, bool Fix) { GetPlacedObjects().FixChart(Index, Fix); }
void TCustomRyxGrid::FixChart(const WideString& AName, bool Fix) { GetPlacedObjects().FixChart(AName, Fix); }
void TCustomRyxGrid::DeleteChart(Integer Index) { GetPlacedObjects().DeleteChart(Index); }
void TCustomRyxGrid::DeleteChart(const TRyxChart* AChart) { GetPlacedObjects().DeleteChart(AChart); }
void TCustomRyxGrid::DeleteChart(const WideString& AName) { GetPlacedObjects().DeleteChart(AName); }
void TCustomRyxGrid::ClearChart() { GetPlacedObjects().ClearChart(); }
TRyxChart* TCustomRyxGrid::ActivedChart() const { return GetPlacedObjects().ActivedChart(); }
Integer TCustomRyxGrid::ActivedChart2() const { return GetPlacedObjects().ActivedChart2(); }
void TCustomRyxGrid::UpdateChart() { GetPlacedObjects().UpdateChart(FRow, FCol); }
void TCustomRyxGrid::EndUpdateChart() { GetPlacedObjects().EndUpdateChart(); }


}  // namespace tarvex
