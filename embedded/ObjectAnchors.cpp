// The grid's side of the objects placed on it: what the objects ask of the grid (the cell an
// object is anchored to, placing it there, taking it in as a child), the grid's handling of
// children that arrive and leave on their own, and the grid's members for its objects, each
// handed to the grid's TGridObjects.
#include "../cells/CellInfo.h"
#include "../columns/InnerPanel.h"
#include "GridObjects.h"
#include "PlacedObjects.h"
#include "RyxChart.h"
#include "../grid/InplaceEditorList.h"
#include "../grid/InplaceMemo.h"
#include "../grid/InplaceRichEdit.h"
#include "../grid/RichEditPool.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Restore.h"
#include "../platform/user/User.h"

namespace tarvex {

// --- Anchors --------------------------------------------------------------------------------
TRect TCustomRyxGrid::AnchorRect(Integer ARow, Integer ACol) const {
    if (TCellInfo* c = PeekCell(ARow, ACol)) return c->GetRect();
    return GetCellRect(ARow, ACol);
}

void TCustomRyxGrid::AnchorAtPoint(TPoint P, TObjectAnchor& Anchor) {
    Integer r, c;
    InternalCellFromPoint(P, r, c);
    if (ErrorRowCol(r, c)) {
        Anchor.Row = Anchor.Col = -1;
        return;
    }
    const TRect cell = AnchorRect(r, c);
    Anchor.Row = r;
    Anchor.Col = c;
    Anchor.X = P.X - cell.Left;
    Anchor.Y = P.Y - cell.Top;
}

void TCustomRyxGrid::PlaceObject(TWinControl* Object, TObjectAnchor& Anchor) {
    if (ErrorRowCol(Anchor.Row, Anchor.Col)) {
        TObjectAnchor found = Anchor;
        AnchorAtPoint(Point(Object->GetLeft(), Object->GetTop()), found);
        // Over no cell and with no anchor: the object stays where it is.
        if (found.Row < 0) return;
        Anchor = found;
    }
    const TRect cell = AnchorRect(Anchor.Row, Anchor.Col);
    const TPoint target = Point(cell.Left + Anchor.X, cell.Top + Anchor.Y);
    const bool moved = target.X != Object->GetLeft() || target.Y != Object->GetTop();
    if (moved) Object->Invalidate();
    {
        TFlagScope updating(Anchor.Updating);
        const UINT show = Object->GetVisible() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
        SetWindowPos(Object->GetHandle(), HWND_BOTTOM, target.X, target.Y, 0, 0, SWP_NOSIZE | SWP_NOREDRAW | show);
    }
    if (moved) Object->Invalidate();
}

void TCustomRyxGrid::AdoptObject(TWinControl* Object, TObjectAnchor& Anchor, bool SetParentToGrid) {
    TFlagScope updating(Anchor.Updating);
    TFlagScope inserting(FInserting);
    if (SetParentToGrid) Object->SetParent(this);
    PlaceObject(Object, Anchor);
}

void TCustomRyxGrid::AdoptChild(TWinControl* Object) {
    TFlagScope inserting(FInserting);
    Object->SetParent(this);
}

void TCustomRyxGrid::LeaveCellForObject() {
    RestoreFocus();
    SetRow(-1);
    ControlChange();
}

void TCustomRyxGrid::TakeFocusFrom(TControl* Control) {
    auto* win = dynamic_cast<TWinControl*>(Control);
    if (win && win->HandleAllocated() && win->Focused() && CanFocusControl(this)) SetFocus();
}

bool TCustomRyxGrid::ValidateName(TComponent* AComponent, const WideString& AName) {
    for (TComponent* c = AComponent; c; c = c->GetOwner())
        if (c->FindComponent(AName)) return true;
    return false;
}

void TCustomRyxGrid::ControlChange() {
    if (FLeftPanel) FLeftPanel->BringToFront();
    if (FTopPanel) FTopPanel->BringToFront();
}

// --- Children arriving and leaving ------------------------------------------------------------
bool TCustomRyxGrid::IsOwnChild(TControl* Control) const {
    if (dynamic_cast<TInnerPanel*>(Control)) return true;
    if (dynamic_cast<TNewChart*>(Control)) return true;
    if (Control == FEdit || Control == FRichEdit || Control == FMemoEdit) return true;
    if (auto* pooled = dynamic_cast<TPooledRichEdit*>(Control)) return pooled->GetSelfCreate();
    return false;
}

void TCustomRyxGrid::CMControlChange(TMessage& Message) {
    TCustomControl::CMControlChange(Message);
    const TComponentState s = GetComponentState();
    if (s.Contains(csDestroying) || s.Contains(csDesigning)) return;
    auto* control = reinterpret_cast<TControl*>(Message.WParam);
    if (!control) return;
    if (Message.LParam) {
        auto* win = dynamic_cast<TWinControl*>(control);
        if (win && !FInserting && !IsOwnChild(win)) AddControl(win);
        ControlChange();
        return;
    }
    // A control on its way out may be half destroyed already: only its identity and its
    // component state are asked for.
    TakeFocusFrom(control);
    if (FObjects) FObjects->ForgetPlacedObject(control, false);
}

// --- The grid's members for its objects ---------------------------------------------------------
TRyxOleContainer* TCustomRyxGrid::InsertOleObject(Integer ARow, Integer ACol, const WideString& AName, bool ShowDialog) {
    return FObjects->InsertOleObject(ARow, ACol, AName, ShowDialog);
}
TRyxOleContainer* TCustomRyxGrid::InsertOleObjectByPos(Integer X, Integer Y, const WideString& AName, bool ShowDialog) {
    return FObjects->InsertOleObjectByPos(X, Y, AName, ShowDialog);
}
TRyxOleContainer* TCustomRyxGrid::GetOleObject(Integer Index) const { return FObjects->GetOleObject(Index); }
TRyxOleContainer* TCustomRyxGrid::GetOleObject(const WideString& AName) const { return FObjects->GetOleObject(AName); }
Integer TCustomRyxGrid::GetOleObjectCount() const { return FObjects->GetOleObjectCount(); }
void TCustomRyxGrid::DeleteOleObject(Integer Index) { FObjects->DeleteOleObject(Index); }
void TCustomRyxGrid::DeleteOleObject(const WideString& AName) { FObjects->DeleteOleObject(AName); }
void TCustomRyxGrid::ClearOleObject() { FObjects->ClearOleObject(); }
Integer TCustomRyxGrid::FindOleObject(TControl* AControl) const { return FObjects->FindOleObject(AControl); }
TRyxOleContainer* TCustomRyxGrid::ActivedOleObject() const { return FObjects->ActivedOleObject(); }
Integer TCustomRyxGrid::ActivedOleObject2() const { return FObjects->ActivedOleObject2(); }
void TCustomRyxGrid::UpdateOle() { FObjects->UpdateOle(FRow, FCol); }
void TCustomRyxGrid::EndUpdateOle() { FObjects->EndUpdateOle(); }

void TCustomRyxGrid::InsertUserControl(TWinControl* AControl, Integer ARow, Integer ACol, bool FixPosSize) {
    FObjects->InsertUserControl(AControl, ARow, ACol, FixPosSize);
}
void TCustomRyxGrid::InsertUserControlByPos(TWinControl* AControl, Integer X, Integer Y, bool FixPosSize) {
    FObjects->InsertUserControlByPos(AControl, X, Y, FixPosSize);
}
void TCustomRyxGrid::AddControl(TWinControl* AControl) { FObjects->AddControl(AControl); }
void TCustomRyxGrid::SetUserControlPos(TWinControl* AControl, Integer X, Integer Y) { FObjects->SetUserControlPos(AControl, X, Y); }
void TCustomRyxGrid::RemoveUserControl(TWinControl* AControl) { FObjects->RemoveUserControl(AControl); }
Integer TCustomRyxGrid::FindUserControl(TControl* AControl) const { return FObjects->FindUserControl(AControl); }
TWinControl* TCustomRyxGrid::GetUserControl(Integer Index) const { return FObjects->GetUserControl(Index); }
Integer TCustomRyxGrid::GetUserControlCount() const { return FObjects->GetUserControlCount(); }
void TCustomRyxGrid::FixUserControl(TWinControl* AControl, bool Fix) { FObjects->FixUserControl(AControl, Fix); }
void TCustomRyxGrid::FixUserControl(Integer Index, bool Fix) { FObjects->FixUserControl(Index, Fix); }
void TCustomRyxGrid::ClearUserControl() { FObjects->ClearUserControl(); }
TWinControl* TCustomRyxGrid::ActivedUserControl() const { return FObjects->ActivedUserControl(); }
Integer TCustomRyxGrid::ActivedUserControl2() const { return FObjects->ActivedUserControl2(); }
void TCustomRyxGrid::UpdateUserControl() { FObjects->UpdateUserControl(FRow, FCol); }
void TCustomRyxGrid::EndUpdateUserControl() { FObjects->EndUpdateUserControl(); }

TRyxChart* TCustomRyxGrid::InsertChart(const WideString& AName, Integer ARow, Integer ACol, bool FixPosSize) {
    return FObjects->InsertChart(AName, ARow, ACol, FixPosSize);
}
TRyxChart* TCustomRyxGrid::InsertChartByPos(const WideString& AName, Integer X, Integer Y, bool FixPosSize) {
    return FObjects->InsertChartByPos(AName, X, Y, FixPosSize);
}
TRyxChart* TCustomRyxGrid::GetChart(Integer Index) const { return FObjects->GetChart(Index); }
TRyxChart* TCustomRyxGrid::GetChart(const WideString& AName) const { return FObjects->GetChart(AName); }
Integer TCustomRyxGrid::GetRyxChartCount() const { return FObjects->GetRyxChartCount(); }
Integer TCustomRyxGrid::FindChart(const TRyxChart* AChart) const { return FObjects->FindChart(AChart); }
Integer TCustomRyxGrid::FindChart(const WideString& AName) const { return FObjects->FindChart(AName); }
Integer TCustomRyxGrid::FindRyxChart(const TControl* AControl) const { return FObjects->FindRyxChart(AControl); }
void TCustomRyxGrid::SetChartPos(const TRyxChart* AChart, Integer X, Integer Y) { FObjects->SetChartPos(AChart, X, Y); }
void TCustomRyxGrid::SetChartPos(Integer Index, Integer X, Integer Y) { FObjects->SetChartPos(Index, X, Y); }
void TCustomRyxGrid::SetChartPos(const WideString& AName, Integer X, Integer Y) { FObjects->SetChartPos(AName, X, Y); }
void TCustomRyxGrid::FixChart(const TRyxChart* AChart, bool Fix) { FObjects->FixChart(AChart, Fix); }
void TCustomRyxGrid::FixChart(Integer Index, bool Fix) { FObjects->FixChart(Index, Fix); }
void TCustomRyxGrid::FixChart(const WideString& AName, bool Fix) { FObjects->FixChart(AName, Fix); }
void TCustomRyxGrid::DeleteChart(Integer Index) { FObjects->DeleteChart(Index); }
void TCustomRyxGrid::DeleteChart(const TRyxChart* AChart) { FObjects->DeleteChart(AChart); }
void TCustomRyxGrid::DeleteChart(const WideString& AName) { FObjects->DeleteChart(AName); }
void TCustomRyxGrid::ClearChart() { FObjects->ClearChart(); }
TRyxChart* TCustomRyxGrid::ActivedChart() const { return FObjects->ActivedChart(); }
Integer TCustomRyxGrid::ActivedChart2() const { return FObjects->ActivedChart2(); }
void TCustomRyxGrid::UpdateChart() { FObjects->UpdateChart(FRow, FCol); }
void TCustomRyxGrid::EndUpdateChart() { FObjects->EndUpdateChart(); }

void TCustomRyxGrid::UpdateControlPos() { FObjects->UpdateControlPos(); }
bool TCustomRyxGrid::DeactivateObjectsInPlace() { return FObjects->DeactivateObjectsInPlace(); }
void TCustomRyxGrid::DrawPlacedObjects(TCanvas* Canvas, const TPlacedObjectsDrawing& How) { FObjects->Draw(Canvas, How); }

}  // namespace tarvex
