// The grid's own sizing steps (GridSizes.cpp, GridAccessors.cpp, GridOptions.cpp): a row
// height and the page margins set without checks, the sheet re-laid out after a size change,
// the spaces beside the frozen rows and columns, and the runs of hidden rows and columns next
// to a border. The grid's files use them, and the filter re-lays out the sheet it changed.
#pragma once

#include "GridAxis.h"
#include "RyxGrid.h"

namespace tarvex {

struct TCustomRyxGrid::TSizing {
    /// One direction of the sheet over the grid's sizes: the rows (Vert) or the columns.
    static TGridAxis Axis(TCustomRyxGrid& G, bool Vert);
    static const TGridAxis Axis(const TCustomRyxGrid& G, bool Vert);
    /// SetRowHeight without touching the size kept in the current unit.
    static void InternalSetRowHeight(TCustomRyxGrid& G, Integer ARow, Integer Value);
    /// The margin setters' common work, without the checks.
    static void InternalSetLeftMargin(TCustomRyxGrid& G, Integer Value);
    static void InternalSetTopMargin(TCustomRyxGrid& G, Integer Value);
    static void InternalSetRightMargin(TCustomRyxGrid& G, Integer Value);
    static void InternalSetBottomMargin(TCustomRyxGrid& G, Integer Value);
    /// Recomputes the sheet's width and/or height and the scroll ranges, with InUpdate set
    /// meanwhile so that the scroll handling does not re-enter the size calculation.
    static void ResizeSheet(TCustomRyxGrid& G, bool Width, bool Height);
    static void SetWidthHeight(TCustomRyxGrid& G);
    static void CalWidth(TCustomRyxGrid& G, Integer ACol);
    static void CalHeight(TCustomRyxGrid& G, Integer ARow);
    /// The sheet's offsets and title panels follow a change of the title sizes.
    static void ChangeTitleWH(TCustomRyxGrid& G);
    /// The left (top) space with the frozen columns (rows) added.
    static Integer GetLSpace(const TCustomRyxGrid& G);
    static Integer GetTSpace(const TCustomRyxGrid& G);
    static TRect InternalCellRect(const TCustomRyxGrid& G, Integer ARow, Integer ACol);
    /// Ends of a run of hidden rows or columns next to a border (sizing hit tests).
    static Integer GetFirstNoHeightRow(const TCustomRyxGrid& G, Integer ARow);
    static Integer GetFirstNoWidthCol(const TCustomRyxGrid& G, Integer ACol);
    static Integer GetLastNoHeightRow(const TCustomRyxGrid& G, Integer ARow);
    static Integer GetLastNoWidthCol(const TCustomRyxGrid& G, Integer ACol);
};

}  // namespace tarvex
