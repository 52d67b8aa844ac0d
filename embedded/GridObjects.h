// The objects placed on a grid: OLE containers, user controls and charts, each anchored to a
// cell. TGridObjects keeps their lists, inserts, finds, moves and frees them, puts them back
// at their cells, writes and reads their frames of the grid file and draws them into other
// canvases. It reaches its grid only through the grid's public operations.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "../grid/GridObjectsLink.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/OwnedList.h"

namespace tarvex {

class TRyxOleContainer;
class TInnerControl;
class TRyxChart;
struct TObjectAnchor;

class TGridObjects : public TGridObjectsLink {
public:
    explicit TGridObjects(TCustomRyxGrid* AGrid);
    // Frees the containers, then the user controls' wrappers, then the charts.
    ~TGridObjects() override;
    TGridObjects(const TGridObjects&) = delete;
    TGridObjects& operator=(const TGridObjects&) = delete;

    // OLE objects: nil when the name is taken (after the message) or the dialog is cancelled.
    TRyxOleContainer* InsertOleObject(Integer ARow, Integer ACol, const WideString& AName, bool ShowDialog) override;
    TRyxOleContainer* InsertOleObjectByPos(Integer X, Integer Y, const WideString& AName, bool ShowDialog) override;
    TRyxOleContainer* GetOleObject(Integer Index) const override;
    TRyxOleContainer* GetOleObject(const WideString& AName) const override;
    Integer GetOleObjectCount() const override;
    void DeleteOleObject(Integer Index) override;
    void DeleteOleObject(const WideString& AName) override;
    void ClearOleObject() override;
    Integer FindOleObject(const TControl* AControl) const override;
    TRyxOleContainer* ActivedOleObject() const override;
    Integer ActivedOleObject2() const override;
    void EndUpdateOle() override;

    // User controls: the controls are the application's; only their wrappers are freed here.
    void InsertUserControl(TWinControl* AControl, Integer ARow, Integer ACol, bool FixPosSize) override;
    void InsertUserControlByPos(TWinControl* AControl, Integer X, Integer Y, bool FixPosSize) override;
    void AddControl(TWinControl* AControl) override;
    void SetUserControlPos(TWinControl* AControl, Integer X, Integer Y) override;
    void RemoveUserControl(TWinControl* AControl) override;
    Integer FindUserControl(const TControl* AControl) const override;
    TWinControl* GetUserControl(Integer Index) const override;
    Integer GetUserControlCount() const override;
    void FixUserControl(TWinControl* AControl, bool Fix) override;
    void FixUserControl(Integer Index, bool Fix) override;
    void ClearUserControl() override;
    TWinControl* ActivedUserControl() const override;
    Integer ActivedUserControl2() const override;
    void EndUpdateUserControl() override;

    // Charts: a chart control anchored like an object; nil when the name is taken.
    TRyxChart* InsertChart(const WideString& AName, Integer ARow, Integer ACol, bool FixPosSize) override;
    TRyxChart* InsertChartByPos(const WideString& AName, Integer X, Integer Y, bool FixPosSize) override;
    TRyxChart* GetChart(Integer Index) const override;
    TRyxChart* GetChart(const WideString& AName) const override;
    Integer GetRyxChartCount() const override;
    Integer FindChart(const TRyxChart* AChart) const override;
    Integer FindChart(const WideString& AName) const override;
    Integer FindRyxChart(const TControl* AControl) const override;
    void SetChartPos(const TRyxChart* AChart, Integer X, Integer Y) override;
    void SetChartPos(Integer Index, Integer X, Integer Y) override;
    void SetChartPos(const WideString& AName, Integer X, Integer Y) override;
    void FixChart(const TRyxChart* AChart, bool Fix) override;
    void FixChart(Integer Index, bool Fix) override;
    void FixChart(const WideString& AName, bool Fix) override;
    void DeleteChart(Integer Index) override;
    void DeleteChart(const TRyxChart* AChart) override;
    void DeleteChart(const WideString& AName) override;
    void ClearChart() override;
    TRyxChart* ActivedChart() const override;
    Integer ActivedChart2() const override;
    void EndUpdateChart() override;

    // Repaint at once the objects that lie over cell (ARow, ACol), the grid's current cell:
    // the OLE objects; the user controls, then the charts; the charts.
    void UpdateOle(Integer ARow, Integer ACol) const override;
    void UpdateUserControl(Integer ARow, Integer ACol) const override;
    void UpdateChart(Integer ARow, Integer ACol) const override;

    // Every object put back at its cell plus its offset.
    void UpdateControlPos() override;
    // Ends the activation in place of the OLE objects; true when one was active.
    bool DeactivateObjectsInPlace() override;
    // A control that left the grid or is being destroyed loses its entry; with InvalidateArea
    // the grid repaints where it was.
    void ForgetPlacedObject(TControl* Control, bool InvalidateArea) override;
    // A chart's own control, which the grid never takes in as a user control.
    bool IsChartControl(const TControl* Control) const override;
    void ClearObjects() override;
    // The OLE objects and charts exchanged with Other's; the user controls stay where they are.
    void SwapOleAndCharts(TGridObjects& Other) noexcept;

    // The payload of OLE object frame Index of the grid file (empty: nothing to write), and
    // the reading of one; the same for chart frame Index.
    std::string OleFramePayload(Integer Index);
    void LoadOleFrame(const Byte* Payload, size_t Length);
    std::string ChartFramePayload(Integer Index);
    void LoadChartFrame(const Byte* Payload, size_t Length);

    // The user controls, charts and OLE objects over a region of the grid, drawn on Canvas.
    void Draw(TCanvas* Canvas, const TCustomRyxGrid::TPlacedObjectsDrawing& How) const override;

private:
    TRyxOleContainer* InsertOle(const TObjectAnchor& Anchor, const WideString& AName, bool ShowDialog);
    // Whether the name is in use; when it is, says so in a message box.
    bool NameTaken(const WideString& AName) const;
    bool NameInUse(const WideString& AName) const;
    void MoveWrapped(TInnerControl* W, Integer X, Integer Y);
    // A new chart under AName, its control wrapped by Wrap; nil when the name is taken.
    TRyxChart* AddChart(const WideString& AName, bool FixPosSize,
                        const std::function<TInnerControl*(TWinControl*)>& Wrap);

    TCustomRyxGrid* FGrid;
    TOwnedList<TRyxOleContainer> FOleObjectList;
    TOwnedList<TInnerControl> FControlList;   // one wrapper per user control
    TOwnedList<TInnerControl> FChartList;     // one wrapper per chart, owning its chart
};

// The maker of a grid's objects (GridPartMakers().Objects).
std::unique_ptr<TGridObjectsLink> MakeGridObjects(TCustomRyxGrid& Grid);
// The objects of Grid, made on first use: a grid's objects are always made by MakeGridObjects.
TGridObjects& PlacedObjectsOf(const TCustomRyxGrid& Grid);

}  // namespace tarvex
