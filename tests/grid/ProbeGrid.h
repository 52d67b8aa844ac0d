// A grid subclass that counts its repaint requests and opens its state to the tests and
// the fuzz targets.
#pragma once

#include "cells/CellData.h"
#include "cells/CellInfo.h"
#include "cells/ObjList.h"
#include "columns/InnerPanel.h"
#include "columns/RyxColumn.h"
#include "grid/GridCellTexts.h"
#include "grid/RyxGrid.h"

namespace tarvex::test {

// Gives tests direct access to a grid's inner state. The using-declarations make inherited members
// public under their own names, so a test reads and writes the grid's real fields, and a write
// skips whatever a setter would do. Repaint requests are counted on the way to the base class.
class TProbeGrid : public TRyxGrid {
public:
    using TRyxGrid::TRyxGrid;
    // Nothing here resets the count, so a test compares it before and after a step. Calls made
    // while the base constructor runs reach the base version and are not counted.
    int Invalidates = 0;
    void Invalidate() override {
        ++Invalidates;
        TRyxGrid::Invalidate();
    }
    using TCustomRyxGrid::FCellList;
    WideString FormatCellText(TCellInfo* Cell, TCellData* CellData, bool WithSymbol) {
        // A helper is built for this one call and keeps nothing afterwards.
        return TCellTexts(*this).FormatCellText(Cell, CellData, WithSymbol);
    }
    using TCustomRyxGrid::FColumnNameList;
    using TCustomRyxGrid::FCol;
    using TCustomRyxGrid::FFocusIndex;
    // The grid keeps ownership; the pointer must not be deleted or outlive it.
    TFormulaEngine* GetFormulaEngine() const { return FFormulas.get(); }
    using TCustomRyxGrid::FFormulaPasses;
    using TCustomRyxGrid::FGridHeight;
    using TCustomRyxGrid::FGridWidth;
    using TCustomRyxGrid::FBValue;
    using TCustomRyxGrid::FGValue;
    using TCustomRyxGrid::FRValue;
    using TCustomRyxGrid::FLeftOff;
    using TCustomRyxGrid::FTopOff;
    using TCustomRyxGrid::FMergeCells;
    using TCustomRyxGrid::FMultiSelBegin;
    using TCustomRyxGrid::FMultiSelEnd;
    using TCustomRyxGrid::FNameList;
    using TCustomRyxGrid::FNeedReCalHeight;
    using TCustomRyxGrid::FRow;
    using TCustomRyxGrid::FRowHeights;
    using TCustomRyxGrid::FSaveIndex;
    using TCustomRyxGrid::FCursorHandle;
    using TCustomRyxGrid::State;
    // Structure, view and selection state.
    using TCustomRyxGrid::FColumns;
    using TCustomRyxGrid::FFixLeftTop;
    using TCustomRyxGrid::FFixRightBottom;
    using TCustomRyxGrid::FLeftTop;
    using TCustomRyxGrid::FRightBottom;
    using TCustomRyxGrid::FOldSelectionArea;
    using TCustomRyxGrid::FSort;
    using TCustomRyxGrid::FChangingCell;
};

}  // namespace tarvex::test
