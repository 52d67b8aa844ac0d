// The grid's own repaint requests (GridUpdate.cpp, GridSizes.cpp): invalidating a part of the
// client area, the title panels and the selection, and the clip that keeps a redrawn cell off
// the frozen rows and columns. Only the grid's files use them.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

struct TCustomRyxGrid::TRepaintRequests {
    static bool InternalUpdate(TCustomRyxGrid& G, HWND Wnd, const TRect* R, bool Erase);
    static TRect GetRectInClient(TCustomRyxGrid& G, const TRect& R);
    static void UpdateSelection(TCustomRyxGrid& G);
    static void UpdatePanel(TCustomRyxGrid& G, Integer Kind);
    static bool SaveUpdateRegion(TCustomRyxGrid& G, Integer ARow, Integer ACol, HRGN& Rgn, Integer& RegionStatus);
    static void RestoreUpdateRegion(TCustomRyxGrid& G, HRGN Rgn, Integer RegionStatus);
    /// The clip that keeps a scrolled cell off the frozen rows and columns; false when the
    /// cell needs none.
    static bool FrozenClip(TCustomRyxGrid& G, Integer ARow, Integer ACol, TRect& Clip);
    static void RestoreDraw(TCustomRyxGrid& G);
    static void InternalInvalidateRect(TCustomRyxGrid& G, HWND Handle, TRect& Rect, bool Erase);
};

}  // namespace tarvex
