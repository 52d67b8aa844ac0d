// The face of one title cell (TitleCell.cpp), as the title panels draw every title cell, corner
// and filler (columns/TitlePanelPaint.cpp).
#pragma once

#include "RyxGrid.h"

namespace tarvex {

/// \cond INTERNAL
/// One title cell of a title panel: face (or the application's OnDrawTitle drawing), filter
/// and sort bitmaps, the right and bottom title lines and the caption. SkipFillColor -1
/// always fills.
void DrawTitleCell(TCustomRyxGrid* Grid, TControl* Panel, TCanvas* Canvas, TColor LineColor, TRect R,
                   const WideString& Caption, Integer TextTopOff, bool Bold, TAlignment Alignment, TFont* Font,
                   TBitmap* SortBmp, TColor FaceColor, TBitmap* FilterBmp, bool Selected, bool ColumnTitle,
                   TColor SkipFillColor);
/// \endcond

}  // namespace tarvex
