// The grid's members for the objects placed on it, each handed to the grid's objects
// (grid/GridObjectsLink.h): the objects and their lists are kept by TGridObjects
// (embedded/GridObjects.h), which embedded/ makes on the first call that needs them.
#include "GridObjectsLink.h"
#include "GridParts.h"
#include "RyxGrid.h"
#include "../platform/rtl/Exceptions.h"

namespace tarvex {

// --- The grid's members for its objects ---------------------------------------------------------
// The objects are made here, on the first call that needs them (through GridPartMakers().Objects), and linked to the
// grid; with no maker of them installed (a bare TCustomRyxGrid) this throws Exception.
TGridObjectsLink& TCustomRyxGrid::GetPlacedObjects() const {
    if (!FObjects) {
        auto make = GridPartMakers().Objects;
        if (!make) throw Exception("The grid's placed objects (OLE objects, user controls, charts) are not installed");
        FObjects = make(const_cast<TCustomRyxGrid&>(*this));
    }
    return *FObjects;
}

/// \details With ShowDialog the insert-object dialog picks its content.
/// \return the new container, owned by the grid; nil when another object already has the name (after a message box) or
///         the dialog is cancelled.
TRyxOleContainer* TCustomRyxGrid::InsertOleObject(Integer ARow, Integer ACol, const WideString& AName, bool ShowDialog) {
    return GetPlacedObjects().InsertOleObject(ARow, ACol, AName, ShowDialog);
}
TRyxOleContainer* TCustomRyxGrid::InsertOleObjectByPos(Integer X, Integer Y, const WideString& AName, bool ShowDialog) {
    return GetPlacedObjects().InsertOleObjectByPos(X, Y, AName, ShowDialog);
}
TRyxOleContainer* TCustomRyxGrid::GetOleObject(Integer Index) const { return GetPlacedObjects().GetOleObject(Index); }
TRyxOleContainer* TCustomRyxGrid::GetOleObject(const WideString& AName) const { return GetPlacedObjects().GetOleObject(AName); }
Integer TCustomRyxGrid::GetOleObjectCount() const { return GetPlacedObjects().GetOleObjectCount(); }
void TCustomRyxGrid::DeleteOleObject(Integer Index) { GetPlacedObjects().DeleteOleObject(Index); }
void TCustomRyxGrid::DeleteOleObject(const WideString& AName) { GetPlacedObjects().DeleteOleObject(AName); }
void TCustomRyxGrid::ClearOleObject() { GetPlacedObjects().ClearOleObject(); }
Integer TCustomRyxGrid::FindOleObject(TControl* AControl) const { return GetPlacedObjects().FindOleObject(AControl); }
TRyxOleContainer* TCustomRyxGrid::ActivedOleObject() const { return GetPlacedObjects().ActivedOleObject(); }
Integer TCustomRyxGrid::ActivedOleObject2() const { return GetPlacedObjects().ActivedOleObject2(); }
void TCustomRyxGrid::UpdateOle() { GetPlacedObjects().UpdateOle(FRow, FCol); }
void TCustomRyxGrid::EndUpdateOle() { GetPlacedObjects().EndUpdateOle(); }

/// \details At (0, 0) for an invalid cell; a control already placed moves there.
void TCustomRyxGrid::InsertUserControl(TWinControl* AControl, Integer ARow, Integer ACol, bool FixPosSize) {
    GetPlacedObjects().InsertUserControl(AControl, ARow, ACol, FixPosSize);
}
void TCustomRyxGrid::InsertUserControlByPos(TWinControl* AControl, Integer X, Integer Y, bool FixPosSize) {
    GetPlacedObjects().InsertUserControlByPos(AControl, X, Y, FixPosSize);
}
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

/// \return the chart, owned by the grid; nil when another object already has the name (after a message box).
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
