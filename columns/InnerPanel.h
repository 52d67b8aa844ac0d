// A title panel of the grid: type 0 along the top (column titles), type 1 along the left
// (row titles). A child window of the grid; its painting and mouse handling come with the
// title panels themselves.
#pragma once

#include "platform/vcl/Controls.h"

namespace tarvex {

class TCustomRyxGrid;

class TInnerPanel : public TCustomControl {
public:
    TInnerPanel(TCustomRyxGrid* AGrid, int AType);
    TCustomRyxGrid* GetGrid() const { return FGrid; }
    int GetPanelType() const { return FType; }

    // The grid's paint draws the title cells of what it draws, through these.
    void DrawLeftTopCorner();
    void DrawLeftCell(int ARow);
    void DrawTopCell(int ACol);
    void DrawLastCol(bool Flag);
    void DrawLastRow();
    void DrawTopButtonDown();
    void DrawLeftButtonDown();
    // A title button is held down.
    bool GetDowned() const { return FDowned; }
    // The grid paints the panels itself while an update bracket holds its own sheet still.
    void Paint() override;

protected:
    // Until the panels take the mouse themselves it passes through them to the grid, which
    // sizes columns and rows by the borders in the title strips.
    void WMNCHitTest(TWMNCHitTest& Message) override;

    bool FDowned = false;

private:
    TCustomRyxGrid* FGrid;
    int FType;
};

}  // namespace tarvex
