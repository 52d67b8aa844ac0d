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

protected:
    void Paint() override;

private:
    TCustomRyxGrid* FGrid;
    int FType;
};

}  // namespace tarvex
