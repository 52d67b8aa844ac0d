// The grid's own scroll steps (GridScroll.cpp; the frozen view region: GridMerge.cpp; the hint's
// cell: GridHitTest.cpp): the bars' ranges and page sizes, one scroll code applied and the view
// re-placed, the pixels copied on a scroll (the size of one step by a row or column is the
// axis's: grid/GridAxis.h), and the row, column or cell under a pixel, the view rewound to the sheet's start (as the grid
// files, the workbook import and row and column moves leave it), the scroll bars' skin on the
// grid and its editors (GridAppearance.cpp). Only the grid and its operations and exchange use
// them.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

struct TCustomRyxGrid::TScrolling {
    /// The largest position the bar allows.
    static Integer RealRange(const TCustomRyxGrid& G, TScrollBarKind Kind);
    static void SetScrollPageSize(TCustomRyxGrid& G, TScrollBarKind Bar, Integer Range);
    /// Whether ScrollBars shows the bar; one it leaves out keeps its place in the scroll state.
    static bool BarShown(const TCustomRyxGrid& G, TScrollBarKind Kind);
    static Integer ControlSize(TCustomRyxGrid& G, TScrollBarKind Kind, bool ControlSB, bool AssumeSB);
    static bool CalPosition(TCustomRyxGrid& G, TScrollBarKind Kind);
    static void CheckScroll(TCustomRyxGrid& G);
    /// Both scroll handlers: one scroll code applied to one bar, then the view re-placed.
    static void ScrollHandler(TCustomRyxGrid& G, TScrollBarKind Kind, TWMScroll& Message);
    /// A scroll of the sheet by Shift pixels inside Region: the pixels that stay visible are
    /// copied and the uncovered strip painted, unless something fixed in the window forbids it.
    static void ScrollRegion(TCustomRyxGrid& G, bool Vert, Integer Shift, const TRect& Region);
    static bool CanScrollByCopy(const TCustomRyxGrid& G);
    /// The row (Horz false) or column whose span holds the pixel Pos, searched from Lo to Hi
    /// (below 0: the first and the last); a far edge belongs to the next one; -1 when none.
    static Integer InternalFirstCell(const TCustomRyxGrid& G, Integer Pos, bool Horz, Integer Lo, Integer Hi);
    static Integer GetFirstCell(const TCustomRyxGrid& G, Integer Pos, bool Horz, Integer Lo, Integer Hi);
    static Integer GetLeftFixSpace(const TCustomRyxGrid& G);
    static Integer GetTopFixSpace(const TCustomRyxGrid& G);
    static void CalFixViewRegion(TCustomRyxGrid& G);
    /// The view back at the start of one axis: the thumb at 0, the sheet at its margin space.
    static void RewindView(TCustomRyxGrid& G, TScrollBarKind Kind);
    /// The view at the sheet's top left, the scroll positions at 0.
    static void ScrollToOrigin(TCustomRyxGrid& G);
    /// The cell under P as InternalCellFromPoint finds it, without pulling the point into the
    /// sheet: nil and (-1, -1) outside it.
    static TCellInfo* HintCellFromPoint(TCustomRyxGrid& G, const TPoint& P, Integer& ARow, Integer& ACol);
    /// Skinned scroll bars on the grid and its editors while both glyph pictures are set
    /// (GridAppearance.cpp).
    static void ApplyScrollSkin(TCustomRyxGrid& G);
};

}  // namespace tarvex
