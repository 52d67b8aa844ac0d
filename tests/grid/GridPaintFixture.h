// A grid that records what the paint asks of the cell drawing and opens its paint state,
// on a form shown headless, with probes of the grid window's pixels.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "cells/CellInfo.h"
#include "cells/ObjList.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/vcl/Forms.h"

namespace tarvex::test {

// Records the calls a paint makes to the two cell drawing methods, in the order they come, so
// tests can check which cells were drawn as well as which pixels resulted. The fixture shows such
// a grid on a headless form, where nothing is painted until the messages are pumped. Repaint
// therefore clears the records, invalidates and pumps, in that order. The using declarations only
// open inherited members to the tests.
struct TDrawCall {
    Integer Row, Col, X, Y;
    bool Flag;   // Monochrome for DrawCell, Selected for DrawFocusSelectCell
};

class TPaintGrid : public TRyxGrid {
public:
    using TRyxGrid::TRyxGrid;
    std::vector<TDrawCall> Drawn, FocusSelect;
    Integer StopAfter = -1;   // the DrawCell call (counted from 0) that reports a grown row

    bool DrawCell(TCanvas* Canvas, TCellInfo* Cell, Integer X, Integer Y, bool Mono, bool F) override {
        Drawn.push_back({Cell->GetRow(), Cell->GetCol(), X, Y, Mono});
        const bool grown = TRyxGrid::DrawCell(Canvas, Cell, X, Y, Mono, F);
        // The call is already recorded, so size less one is its own index: StopAfter 3 is met by
        // the fourth call. Clear restarts the count, and -1 can't match because the index is at
        // least 0.
        return grown || Integer(Drawn.size()) - 1 == StopAfter;
    }
    // Unlike DrawCell this never reaches the base class, so nothing it would draw shows in the
    // pixels; false reports no grown row.
    bool DrawFocusSelectCell(TCanvas*, TCellInfo* Cell, bool Sel, Integer X, Integer Y) override {
        FocusSelect.push_back({Cell->GetRow(), Cell->GetCol(), X, Y, Sel});
        return false;
    }
    void Clear() {
        Drawn.clear();
        FocusSelect.clear();
    }
    Integer DrawnAt(Integer R, Integer C) const {
        Integer n = 0;
        // Each comparison adds 1 or 0, so a cell drawn twice counts as 2.
        for (const TDrawCall& d : Drawn) n += d.Row == R && d.Col == C;
        return n;
    }

    using TCustomRyxGrid::Paint;
    using TCustomRyxGrid::FBackBmp;
    using TCustomRyxGrid::FBackFocusBmp;
    using TCustomRyxGrid::FCol;
    using TCustomRyxGrid::FFixRightBottom;
    using TCustomRyxGrid::FGridHeight;
    using TCustomRyxGrid::FGridWidth;
    using TCustomRyxGrid::FLeftOff;
    using TCustomRyxGrid::FLeftTop;
    using TCustomRyxGrid::FPagesList;
    using TCustomRyxGrid::FPainting;
    using TCustomRyxGrid::FRightBottom;
    using TCustomRyxGrid::FRow;
    using TCustomRyxGrid::FSaveIndex;
    using TCustomRyxGrid::FTopOff;
    using TCustomRyxGrid::MaxMoveSelRowCol;
    using TCustomRyxGrid::MinMoveSelRowCol;
    using TCustomRyxGrid::OldMaxMoveSelRowCol;
    using TCustomRyxGrid::OldMinMoveSelRowCol;
    using TCustomRyxGrid::OldMoveSelRowCol;
    using TCustomRyxGrid::State;
};

class GridPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The responder is shared by all tests, so it is cleared on both sides of each one.
        MessageBoxResponder().Clear();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        // The form owns the grid: TearDown deletes the form alone, and Grid is dangling from then
        // on.
        Grid = new TPaintGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 760, 540);
        Form->Show();
        // Lets the first paint happen now, so it can't mix with what a test records later.
        headless::Pump();
    }
    void TearDown() override {
        delete Form;
        headless::Pump();
        MessageBoxResponder().Clear();
    }
    // Paints the whole grid now and answers what it recorded from that paint only.
    void Repaint() {
        Grid->Clear();
        Grid->Invalidate();
        headless::Pump();
    }
    // The mask drops the high byte, so colours compare as plain 0xBBGGRR values.
    TColor Pixel(Integer X, Integer Y) { return TColor(GetWindowPixel(Grid->GetHandle(), Point(X, Y)) & 0xFFFFFF); }
    void FillCells(Integer Rows, Integer Cols) {
        Grid->SetRows(Rows);
        Grid->SetCols(Cols);
        // The bracket holds repaints back while the texts go in; filling 200 by 10 cells would
        // otherwise mean 2000 separate changes.
        Grid->BeginUpdate();
        for (Integer r = 0; r < Rows; ++r)
            for (Integer c = 0; c < Cols; ++c) Grid->Cells(r, c)->SetText(u"x");
        Grid->EndUpdate();
    }
    void AddOption(TRyxGridOption O) {
        TRyxGridOptions o = Grid->GetOptions();
        o.Include(O);
        Grid->SetOptions(o);
    }

    TForm* Form = nullptr;
    TPaintGrid* Grid = nullptr;
};

}  // namespace tarvex::test
