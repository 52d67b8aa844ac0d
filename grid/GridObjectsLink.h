// What the grid knows of the objects placed on it (OLE objects, user controls, charts). The
// objects are made by embedded/, through GridPartMakers().Objects, the first time one of the
// grid's object members is called (a child control arriving included); each such member hands
// its call to them here. A grid that never had one has no link and nothing to move or draw.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TGridObjectsLink {
public:
    virtual ~TGridObjectsLink() = default;

    // The grid's members for its objects, as TCustomRyxGrid documents them.
    // OLE objects: nil when the name is taken (after the message) or the dialog is cancelled.
    virtual TRyxOleContainer* InsertOleObject(Integer ARow, Integer ACol, const WideString& AName,
                                              bool ShowDialog) = 0;
    virtual TRyxOleContainer* InsertOleObjectByPos(Integer X, Integer Y, const WideString& AName,
                                                   bool ShowDialog) = 0;
    virtual TRyxOleContainer* GetOleObject(Integer Index) const = 0;
    virtual TRyxOleContainer* GetOleObject(const WideString& AName) const = 0;
    virtual Integer GetOleObjectCount() const = 0;
    virtual void DeleteOleObject(Integer Index) = 0;
    virtual void DeleteOleObject(const WideString& AName) = 0;
    virtual void ClearOleObject() = 0;
    virtual Integer FindOleObject(const TControl* AControl) const = 0;
    virtual TRyxOleContainer* ActivedOleObject() const = 0;
    virtual Integer ActivedOleObject2() const = 0;
    virtual void EndUpdateOle() = 0;

    // User controls: the controls are the application's; only their wrappers are freed.
    virtual void InsertUserControl(TWinControl* AControl, Integer ARow, Integer ACol, bool FixPosSize) = 0;
    virtual void InsertUserControlByPos(TWinControl* AControl, Integer X, Integer Y, bool FixPosSize) = 0;
    virtual void AddControl(TWinControl* AControl) = 0;
    virtual void SetUserControlPos(TWinControl* AControl, Integer X, Integer Y) = 0;
    virtual void RemoveUserControl(TWinControl* AControl) = 0;
    virtual Integer FindUserControl(const TControl* AControl) const = 0;
    virtual TWinControl* GetUserControl(Integer Index) const = 0;
    virtual Integer GetUserControlCount() const = 0;
    virtual void FixUserControl(TWinControl* AControl, bool Fix) = 0;
    virtual void FixUserControl(Integer Index, bool Fix) = 0;
    virtual void ClearUserControl() = 0;
    virtual TWinControl* ActivedUserControl() const = 0;
    virtual Integer ActivedUserControl2() const = 0;
    virtual void EndUpdateUserControl() = 0;

    // Charts: a chart control anchored like an object; nil when the name is taken.
    virtual TRyxChart* InsertChart(const WideString& AName, Integer ARow, Integer ACol, bool FixPosSize) = 0;
    virtual TRyxChart* InsertChartByPos(const WideString& AName, Integer X, Integer Y, bool FixPosSize) = 0;
    virtual TRyxChart* GetChart(Integer Index) const = 0;
    virtual TRyxChart* GetChart(const WideString& AName) const = 0;
    virtual Integer GetRyxChartCount() const = 0;
    virtual Integer FindChart(const TRyxChart* AChart) const = 0;
    virtual Integer FindChart(const WideString& AName) const = 0;
    virtual Integer FindRyxChart(const TControl* AControl) const = 0;
    virtual void SetChartPos(const TRyxChart* AChart, Integer X, Integer Y) = 0;
    virtual void SetChartPos(Integer Index, Integer X, Integer Y) = 0;
    virtual void SetChartPos(const WideString& AName, Integer X, Integer Y) = 0;
    virtual void FixChart(const TRyxChart* AChart, bool Fix) = 0;
    virtual void FixChart(Integer Index, bool Fix) = 0;
    virtual void FixChart(const WideString& AName, bool Fix) = 0;
    virtual void DeleteChart(Integer Index) = 0;
    virtual void DeleteChart(const TRyxChart* AChart) = 0;
    virtual void DeleteChart(const WideString& AName) = 0;
    virtual void ClearChart() = 0;
    virtual TRyxChart* ActivedChart() const = 0;
    virtual Integer ActivedChart2() const = 0;
    virtual void EndUpdateChart() = 0;

    // Repaint at once the objects that lie over cell (ARow, ACol), the grid's current cell:
    // the OLE objects; the user controls, then the charts; the charts.
    virtual void UpdateOle(Integer ARow, Integer ACol) const = 0;
    virtual void UpdateUserControl(Integer ARow, Integer ACol) const = 0;
    virtual void UpdateChart(Integer ARow, Integer ACol) const = 0;

    // The grid's own work on its objects.
    // Every object put back at its cell plus its offset.
    virtual void UpdateControlPos() = 0;
    // Ends the activation in place of the OLE objects; true when one was active.
    virtual bool DeactivateObjectsInPlace() = 0;
    // A control that left the grid or is being destroyed loses its entry; with InvalidateArea
    // the grid repaints where it was.
    virtual void ForgetPlacedObject(TControl* Control, bool InvalidateArea) = 0;
    // A chart's own control, which the grid never takes in as a user control.
    virtual bool IsChartControl(const TControl* Control) const = 0;
    // Frees the OLE objects, then the user controls' wrappers, then the charts.
    virtual void ClearObjects() = 0;
    // The objects over a region of the grid, drawn on Canvas.
    virtual void Draw(TCanvas* Canvas, const TCustomRyxGrid::TPlacedObjectsDrawing& How) const = 0;
};

}  // namespace tarvex
