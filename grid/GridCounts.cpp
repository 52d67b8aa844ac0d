// Row and column counts: rebuilding the sheet empty with new counts, the grid-file
// loader's raw setters, and emptying the grid, its rows, its columns or its cells.
#include "../cells/CellInfo.h"
#include "../cells/NameList.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "FormulaEngine.h"
#include "RyxGrid.h"
#include "../platform/rtl/OwnedList.h"

namespace tarvex {

/// \details Does nothing for a negative Value or while a bound dataset with records fills the rows.
/// \throws EListError when rows x columns would exceed the cell list's capacity.
void TCustomRyxGrid::SetRows(Integer Value) {
    if (Value < 0 || DataSetRecordCount(ActiveBodyDataSet())) return;
    InterSetRows(Value);
}

void TCustomRyxGrid::InterSetRows(Integer Value) {
    if (Value < 0 || Value == FRows) return;
    CheckSheetSize(Value, FCols);
    FSort.FSorted = false;
    SetGroupedFalse();
    if (GetEditorMode()) HideEditor();
    ClearSelection();
    ClearRow();
    FRows = Value;
    FRowHeights.assign(static_cast<size_t>(FRows), TRowInfo{});
    for (Integer i = 0; i < FRows; ++i) FreshRow(FRowHeights[static_cast<size_t>(i)], i);
    ResizeSheet(false, true);
    ClearItem();
    FCellList->SetCapacity(FRows * FCols);
    FCellList->SetCount(FRows * FCols);
    UpdateTitlePanelSize();
    CalViewRegion();
    if (FShowPagesLine) GetPages();
    Invalidate();
    UpdateControlPos();
}

/// \details Does nothing for a negative Value.
/// \throws EListError when rows x columns would exceed the cell list's capacity.
void TCustomRyxGrid::SetCols(Integer Value) {
    if (Value < 0 || Value == FCols) return;
    CheckSheetSize(FRows, Value);
    if (GetEditorMode()) HideEditor();
    ClearSelection();
    ClearCol();
    FFocusIndex = -1;
    Init();
    FCols = Value;
    FColumnUserDefined = false;
    for (Integer i = 0; i < FCols; ++i) {
        TRyxColumn* c = NewColumn(i, FDefaultColWidth);
        c->TotalWidth = (i + 1) * FDefaultColWidth;
        FColumns->Add(c);
    }
    ResizeSheet(true, false);
    ClearItem();
    FCellList->SetCapacity(FRows * FCols);
    FCellList->SetCount(FRows * FCols);
    UpdateTitlePanelSize();
    CalViewRegion();
    if (FShowPagesLine) GetPages();
    Invalidate();
    UpdateControlPos();
}

void TCustomRyxGrid::InternalSetRows(Integer Value) {
    CheckSheetSize(Value, 0);
    FRows = std::max(Value, 0);
    FGridHeight = FRows * FDefaultRowHeight;
    TRowInfo row{};
    row.Height = row.CloneHeight = FDefaultRowHeight;
    row.PhyHeight = row.PhyCloneHeight = PixelToPhyHeight(FDefaultRowHeight);
    row.Visible = true;
    FRowHeights.assign(static_cast<size_t>(FRows), row);
    UpdateControlPos();
}

void TCustomRyxGrid::InternalSetCols(Integer Value) {
    CheckSheetSize(0, Value);
    ClearSelection();
    FFocusIndex = -1;
    Init();
    FCols = std::max(Value, 0);
    FGridWidth = FCols * FDefaultColWidth;
    for (Integer i = 0; i < FCols; ++i) FColumns->Add(NewColumn(FColumns->GetCount(), FDefaultColWidth));
    UpdateControlPos();
}

void TCustomRyxGrid::ClearItem() {
    FLeftTop = FRightBottom = FFixLeftTop = FFixRightBottom = RowCol(0, 0);
    if (FCellList) {
        // Every cell goes, so the lists that refer to cells go as a whole first.
        if (FMergeCells) FMergeCells->Clear();
        if (FFormulas) FFormulas->Clear();
        for (Integer i = FCellList->GetCount() - 1; i >= 0; --i) {
            TCellInfo* c = FCellList->Get(i);
            if (!c) continue;
            FCellList->Put(i, nullptr);
            delete c;
        }
        FCellList->Clear();
    }
    ClearOleObject();
    ClearChart();
}

void TCustomRyxGrid::ClearColumnObj() {
    if (FColumns) FColumns->Clear();
}

void TCustomRyxGrid::Clear() {
    if (GetEditorMode()) HideEditor();
    FRows = FCols = 0;
    FRow = FCol = -1;
    FSaveIndex = -1;
    FTopOff = FTopSpace;
    FLeftOff = FLeftSpace;
    SetPosition(0, sbHorizontal);
    SetPosition(0, sbVertical);
    FLeftTop = FRightBottom = FFixLeftTop = FFixRightBottom = RowCol(0, 0);
    ClearItem();
    FRowHeights.clear();
    ClearColumnObj();
    CalTotalWH(0, 0);
    FFocusIndex = -1;
    FMouse.FPtInRect = false;
    FMouse.FPtIndex = FMouse.FMovingCol = FMouse.FMovingRow = -1;
    FMouse.FDownPoint = FMouse.OldPoint = Point(-1, -1);
    FMouse.MoveDownRowCol = OldMaxMoveSelRowCol = OldMinMoveSelRowCol = RowCol(-1, -1);
    State = gsNormal;
    UpdateTitlePanelSize();
    ClearOleObject();
    ClearChart();
    if (FSort.FSortCol != -1) {
        FSort.FSortCol = -1;
        if (FTopPanel) FTopPanel->Invalidate();
    }
    if (FShowPagesLine) GetPages();
    FColumnUserDefined = false;
    Invalidate();
}

void TCustomRyxGrid::ClearRow() {
    if (GetEditorMode()) HideEditor();
    FRows = 0;
    FRow = -1;
    FSaveIndex = -1;
    FTopOff = FTopSpace;
    FLeftOff = FLeftSpace;
    SetPosition(0, sbHorizontal);
    SetPosition(0, sbVertical);
    ClearItem();
    FRowHeights.clear();
    CalTotalWH(1, 0);
    FFocusIndex = -1;
    FMouse.FPtInRect = false;
    FMouse.FPtIndex = FMouse.FMovingCol = FMouse.FMovingRow = -1;
    FMouse.FDownPoint = FMouse.OldPoint = Point(-1, -1);
    State = gsNormal;
    UpdateTitlePanelSize();
    if (FSort.FSortCol != -1) {
        FSort.FSortCol = -1;
        if (FTopPanel) FTopPanel->Invalidate();
    }
    if (FShowPagesLine) GetPages();
    Invalidate();
}

void TCustomRyxGrid::ClearCol() {
    if (GetEditorMode()) HideEditor();
    FCols = 0;
    FCol = -1;
    FSaveIndex = -1;
    FTopOff = FTopSpace;
    FLeftOff = FLeftSpace;
    SetPosition(0, sbHorizontal);
    SetPosition(0, sbVertical);
    ClearItem();
    ClearColumnObj();
    CalTotalWH(2, 0);
    FFocusIndex = -1;
    FMouse.FPtInRect = false;
    FMouse.FPtIndex = FMouse.FMovingCol = FMouse.FMovingRow = -1;
    FMouse.FDownPoint = FMouse.OldPoint = Point(-1, -1);
    State = gsNormal;
    UpdateTitlePanelSize();
    if (FSort.FSortCol != -1) {
        FSort.FSortCol = -1;
        if (FTopPanel) FTopPanel->Invalidate();
    }
    if (FShowPagesLine) GetPages();
    FColumnUserDefined = false;
    Invalidate();
}

}  // namespace tarvex
