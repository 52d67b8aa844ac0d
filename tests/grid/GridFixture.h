// A form with a grid that has a window (headless), freed after each test, and a grid
// subclass that counts its repaint requests and opens its state to the tests.
#pragma once

#include <gtest/gtest.h>

#include "cells/CellData.h"
#include "cells/CellInfo.h"
#include "cells/ObjList.h"
#include "columns/InnerPanel.h"
#include "columns/RyxColumn.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"

namespace tarvex::test {

class TProbeGrid : public TRyxGrid {
public:
    using TRyxGrid::TRyxGrid;
    int Invalidates = 0;
    void Invalidate() override {
        ++Invalidates;
        TRyxGrid::Invalidate();
    }
    using TCustomRyxGrid::FCellList;
    using TCustomRyxGrid::FColumnNameList;
    using TCustomRyxGrid::FCol;
    using TCustomRyxGrid::FFocusIndex;
    using TCustomRyxGrid::GetFormulaEngine;
    using TCustomRyxGrid::FFormulaPasses;
    using TCustomRyxGrid::FGridHeight;
    using TCustomRyxGrid::FGridWidth;
    using TCustomRyxGrid::FGrouped;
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
    using TCustomRyxGrid::FGroupHeaderRow;
    using TCustomRyxGrid::FGroupFooterRow;
    using TCustomRyxGrid::State;
    // Structure, view and selection state.
    using TCustomRyxGrid::FColumns;
    using TCustomRyxGrid::FFixLeftTop;
    using TCustomRyxGrid::FFixRightBottom;
    using TCustomRyxGrid::FLeftTop;
    using TCustomRyxGrid::FRightBottom;
    using TCustomRyxGrid::FOldSelectionArea;
    using TCustomRyxGrid::FSorted;
    using TCustomRyxGrid::FChangingCell;
    using TCustomRyxGrid::FEditorMode;
};

// A form shown headless with one grid on it.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBoxResponder().Clear();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        Grid = new TProbeGrid(Form);
        Grid->SetParent(Form);
        Form->Show();
        headless::Pump();
        Grid->Invalidates = 0;
    }
    void TearDown() override {
        delete Form;
        headless::Pump();
        MessageBoxResponder().Clear();
    }
    TCellInfo* Cell(Integer R, Integer C) { return Grid->Cells(R, C); }
    TCellInfo* Peek(Integer R, Integer C) { return Grid->PeekCell(R, C); }
    TRyxColumn* Column(Integer C) { return Grid->Columns(C); }

    TForm* Form = nullptr;
    TProbeGrid* Grid = nullptr;
};

}  // namespace tarvex::test
