// Objects placed on the grid: OLE containers with a cell of their own, and the wrapper that
// anchors a user control or a chart control. Each is anchored to a cell by a row, a column
// and a pixel offset from that cell's top-left corner; row and column -1 mean over no cell.
#pragma once

#include <memory>
#include <string>

#include "OleContainer.h"
#include "../grid/ObjectAnchor.h"

namespace tarvex {

class TCustomRyxGrid;
class TRyxChart;

// An object frame of the grid file whose object could not be read. Its bytes go back to the
// file as they came while its stand-in (an empty container, a chart without series) stays
// one; a stand-in moved or sized takes its new place along when the frame's head was read.
struct TKeptFrame {
    std::string Payload;     // the whole payload, tag first
    size_t StreamEnd = 0;    // where the object stream ends in it; 0 when the head is damaged
    std::string Placement;   // the stand-in's frame trailer when it was made
};

// An observer of a container on the grid.
class IOleAdapter {
public:
    virtual ~IOleAdapter() = default;
    virtual void Attach(TCustomOleContainer* Container) = 0;
    virtual void Detach() = 0;
};

class TRyxOleContainer : public TCustomOleContainer {
public:
    explicit TRyxOleContainer(TComponent* AOwner);
    ~TRyxOleContainer() override;

    void SetPosition();
    TObjectAnchor& Anchor() { return FAnchor; }
    const TObjectAnchor& Anchor() const { return FAnchor; }
    TCustomRyxGrid* GetGrid() const { return FGrid; }
    void SetGrid(TCustomRyxGrid* Value) { FGrid = Value; }
    bool GetFixPosSize() const { return FAnchor.FixPosSize; }
    void SetFixPosSize(bool Value) { FAnchor.FixPosSize = Value; }
    IOleAdapter* GetOleAdapter() const { return FOleAdapter.get(); }
    void SetOleAdapter(std::shared_ptr<IOleAdapter> Value);
    // The frame kept for a stand-in of an object that could not be read; nil for others.
    const TKeptFrame* GetKeptFrame() const { return FKept.get(); }
    void SetKeptFrame(std::unique_ptr<TKeptFrame> Value) { FKept = std::move(Value); }

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void WMKillFocus(TWMKillFocus& Message) override;
    void WMNCHitTest(TWMNCHitTest& Message) override;
    void WMWindowPosChanged(TWMWindowPosMsg& Message) override;

private:
    TObjectAnchor FAnchor;
    TCustomRyxGrid* FGrid = nullptr;
    std::shared_ptr<IOleAdapter> FOleAdapter;
    std::unique_ptr<TKeptFrame> FKept;
};

// Wraps one user control or chart control: puts its own window procedure in front of the
// control's, and gives the control its procedure back when freed (unless the control went
// first). The wrapper of a chart control holds its chart, freed after the procedure is given
// back; a user control is never owned.
class TInnerControl : public TObject {
public:
    TInnerControl(TCustomRyxGrid* AGrid, TWinControl* AControl, Integer ARow, Integer ACol);
    TInnerControl(TCustomRyxGrid* AGrid, TWinControl* AControl, TPoint APoint);
    ~TInnerControl() override;
    TInnerControl(const TInnerControl&) = delete;
    TInnerControl& operator=(const TInnerControl&) = delete;

    void SetPosition();
    TWinControl* GetControl() const { return FControl; }
    TObjectAnchor& Anchor() { return FAnchor; }
    const TObjectAnchor& Anchor() const { return FAnchor; }
    // The control is being destroyed: its procedure goes with it, and a chart frees what is
    // left of itself without freeing the control again.
    void ControlGone();
    TRyxChart* GetChart() const { return FChart.get(); }
    void SetChart(std::unique_ptr<TRyxChart> Value);
    std::unique_ptr<TRyxChart> TakeChart();
    // As for a container: the frame kept for a chart that could not be read.
    const TKeptFrame* GetKeptFrame() const { return FKept.get(); }
    void SetKeptFrame(std::unique_ptr<TKeptFrame> Value) { FKept = std::move(Value); }

private:
    void Hook();
    void Msg(TMessage& Message);
    TObjectAnchor FAnchor;
    TCustomRyxGrid* FGrid;
    TWinControl* FControl;
    TWndMethod FWinMethod;
    bool FAddClick = false;
    std::unique_ptr<TRyxChart> FChart;
    std::unique_ptr<TKeptFrame> FKept;
};

}  // namespace tarvex
