// Row and column counts: rebuilding the sheet empty with new counts, the grid-file
// loader's raw setters, and emptying the grid, its rows, its columns or its cells.
#include "../cells/CellInfo.h"
#include "../cells/NameList.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "FormulaEngine.h"
#include "GridShape.h"
#include "GridSizing.h"
#include "GridStructureSteps.h"
#include "RyxGrid.h"
#include "../platform/rtl/OwnedList.h"

namespace tarvex {

/// \details The cells' objects are freed, the row heights go back to the default, grouping and sorting are dropped; the
/// editor closes. Does nothing for a negative Value or while a bound dataset with records fills the rows.
/// \throws EListError when rows x columns would exceed the cell list's capacity.
void TCustomRyxGrid::SetRows(Integer Value) {
    if (Value < 0 || DataSetRecordCount(ActiveBodyDataSet())) return;
    TShape::InterSetRows(*this, Value);
}

void TCustomRyxGrid::TShape::InterSetRows(TCustomRyxGrid& G, Integer Value) {
    if (Value < 0 || Value == G.FRows) return;
    TStructureSteps(G).CheckSheetSize(Value, G.FCols);
    G.FSort.FSorted = false;
    G.SetGroupedFalse();
    if (G.GetEditorMode()) G.HideEditor();
    G.ClearSelection();
    ClearRow(G);
    G.FRows = Value;
    G.FRowHeights.assign(static_cast<size_t>(G.FRows), TRowInfo{});
    for (Integer i = 0; i < G.FRows; ++i) TStructureSteps(G).FreshRow(G.FRowHeights[static_cast<size_t>(i)], i);
    TSizing::ResizeSheet(G, false, true);
    ClearItem(G);
    G.FCellList->SetCapacity(G.FRows * G.FCols);
    G.FCellList->SetCount(G.FRows * G.FCols);
    G.UpdateTitlePanelSize();
    G.CalViewRegion();
    if (G.FShowPagesLine) G.GetPages();
    G.Invalidate();
    G.UpdateControlPos();
}

/// \details The columns are fresh ones at the default width; the editor closes and the current cell goes. Does nothing
/// for a negative Value.
/// \throws EListError when rows x columns would exceed the cell list's capacity.
void TCustomRyxGrid::SetCols(Integer Value) {
    if (Value < 0 || Value == FCols) return;
    TStructureSteps(*this).CheckSheetSize(FRows, Value);
    if (GetEditorMode()) HideEditor();
    ClearSelection();
    TShape::ClearCol(*this);
    FFocusIndex = -1;
    Init();
    FCols = Value;
    FColumnUserDefined = false;
    for (Integer i = 0; i < FCols; ++i) {
        TRyxColumn* c = TStructureSteps(*this).NewColumn(i, FDefaultColWidth);
        c->TotalWidth = (i + 1) * FDefaultColWidth;
        FColumns->Add(c);
    }
    TSizing::ResizeSheet(*this, true, false);
    TShape::ClearItem(*this);
    FCellList->SetCapacity(FRows * FCols);
    FCellList->SetCount(FRows * FCols);
    UpdateTitlePanelSize();
    CalViewRegion();
    if (FShowPagesLine) GetPages();
    Invalidate();
    UpdateControlPos();
}

void TCustomRyxGrid::TShape::InternalSetRows(TCustomRyxGrid& G, Integer Value) {
    TStructureSteps(G).CheckSheetSize(Value, 0);
    G.FRows = std::max(Value, 0);
    G.FGridHeight = G.FRows * G.FDefaultRowHeight;
    TRowInfo row{};
    row.Height = row.CloneHeight = G.FDefaultRowHeight;
    row.PhyHeight = row.PhyCloneHeight = G.PixelToPhyHeight(G.FDefaultRowHeight);
    row.Visible = true;
    G.FRowHeights.assign(static_cast<size_t>(G.FRows), row);
    G.UpdateControlPos();
}

void TCustomRyxGrid::TShape::InternalSetCols(TCustomRyxGrid& G, Integer Value) {
    TStructureSteps(G).CheckSheetSize(0, Value);
    G.ClearSelection();
    G.FFocusIndex = -1;
    G.Init();
    G.FCols = std::max(Value, 0);
    G.FGridWidth = G.FCols * G.FDefaultColWidth;
    for (Integer i = 0; i < G.FCols; ++i)
        G.FColumns->Add(TStructureSteps(G).NewColumn(G.FColumns->GetCount(), G.FDefaultColWidth));
    G.UpdateControlPos();
}

void TCustomRyxGrid::TShape::ClearItem(TCustomRyxGrid& G) {
    G.FLeftTop = G.FRightBottom = G.FFixLeftTop = G.FFixRightBottom = RowCol(0, 0);
    if (G.FCellList) {
        // Cells borrowed from another grid stay that grid's.
        G.FCellList->ForgetAllLent();
        // Every cell goes, so the lists that refer to cells go as a whole first.
        if (G.FMergeCells) G.FMergeCells->Clear();
        if (G.FFormulas) G.FFormulas->Clear();
        // Their blocks go back to the pool a batch at a time.
        TBlockReturns blocks(TCellInfo::Pool());
        for (Integer i = G.FCellList->GetCount() - 1; i >= 0; --i) {
            TCellInfo* c = G.FCellList->Get(i);
            if (!c) continue;
            G.FCellList->Put(i, nullptr);
            TCellInfo::Free(c, blocks);
        }
        G.FCellList->Clear();
    }
    G.ClearOleObject();
    G.ClearChart();
}

void TCustomRyxGrid::TShape::ClearColumnObj(TCustomRyxGrid& G) {
    if (G.FColumns) G.FColumns->Clear();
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
    TShape::ClearItem(*this);
    FRowHeights.clear();
    TShape::ClearColumnObj(*this);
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

// What emptying the rows or the columns does alike once the editor is closed: the view back at
// its origin and the cells gone (ResetView); the focus, mouse and sort marks dropped (ResetMarks).
void TCustomRyxGrid::TShape::ResetView(TCustomRyxGrid& G) {
    G.FSaveIndex = -1;
    G.FTopOff = G.FTopSpace;
    G.FLeftOff = G.FLeftSpace;
    G.SetPosition(0, sbHorizontal);
    G.SetPosition(0, sbVertical);
    ClearItem(G);
}

void TCustomRyxGrid::TShape::ResetMarks(TCustomRyxGrid& G) {
    G.FFocusIndex = -1;
    G.FMouse.FPtInRect = false;
    G.FMouse.FPtIndex = G.FMouse.FMovingCol = G.FMouse.FMovingRow = -1;
    G.FMouse.FDownPoint = G.FMouse.OldPoint = Point(-1, -1);
    G.State = gsNormal;
    G.UpdateTitlePanelSize();
    if (G.FSort.FSortCol != -1) {
        G.FSort.FSortCol = -1;
        if (G.FTopPanel) G.FTopPanel->Invalidate();
    }
    if (G.FShowPagesLine) G.GetPages();
}

void TCustomRyxGrid::TShape::ClearRow(TCustomRyxGrid& G) {
    if (G.GetEditorMode()) G.HideEditor();
    G.FRows = 0;
    G.FRow = -1;
    ResetView(G);
    G.FRowHeights.clear();
    G.CalTotalWH(1, 0);
    ResetMarks(G);
    G.Invalidate();
}

void TCustomRyxGrid::TShape::ClearCol(TCustomRyxGrid& G) {
    if (G.GetEditorMode()) G.HideEditor();
    G.FCols = 0;
    G.FCol = -1;
    ResetView(G);
    ClearColumnObj(G);
    G.CalTotalWH(2, 0);
    ResetMarks(G);
    G.FColumnUserDefined = false;
    G.Invalidate();
}

}  // namespace tarvex
