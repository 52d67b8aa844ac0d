// The border hit tests of sizing: which column (row) border lies under a point, in the band
// where borders size (the title panel's, or the row ResizeColOnRow names), and which of the
// columns meeting at one border is sized.
#include <algorithm>
#include <cstdlib>

#include "../columns/RyxColumn.h"
#include "GridMouseSteps.h"
#include "GridSizing.h"
#include "RyxGrid.h"

namespace tarvex {

namespace {
constexpr Integer kGrip = 2;   // pixels either side of a border that take it
}  // namespace

// Gates the sizing of hidden rows for both ToMove and MoveIndex: a grouped grid, or a single
// column whose FilterType is not ftAll, turns it off for every row. Column slots that are null are
// passed over.
bool TCustomRyxGrid::TMouseSteps::CanShowHidden() const {
    if (G.GetGrouped()) return false;
    for (Integer c = 0; c < G.FCols; ++c)
        if (const TRyxColumn* col = G.Columns(c); col && col->FilterType != ftAll) return false;
    return true;
}

// The border found, when the event lets it be sized.
static bool SizingAllowed(TCustomRyxGrid* G, const TSizeChangeEvent& Ask, bool Found, Integer Index) {
    // The handler is asked only about a border that was found; without a handler the hit test's
    // own answer stands. A handler that leaves can untouched allows the sizing.
    if (!Found || !Ask) return Found;
    bool can = true;
    Ask(G, Index, can);
    return can;
}

bool TCustomRyxGrid::ToMoveCol(const TPoint& P, Integer& ACol) {
    return SizingAllowed(this, OnBeforeColumnWidthChange, TMouseSteps(*this).ToMove(true, P, ACol), ACol);
}

bool TCustomRyxGrid::ToMoveRow(const TPoint& P, Integer& ARow) {
    return SizingAllowed(this, OnBeforeRowHeightChange, TMouseSteps(*this).ToMove(false, P, ARow), ARow);
}

// Works in three stages: P must lie in the band, a search finds a line whose border is within
// kGrip, and MoveIndex then picks the line to size. Index is -1 whenever the result is false.
bool TCustomRyxGrid::TMouseSteps::ToMove(bool Cols, const TPoint& P, Integer& Index) {
    Index = -1;
    const bool titledType = G.FGridType == gtExcel || G.FGridType == gtGrid;
    Integer leftOff = 0, topOff = 0;
    if (G.FGridType == gtInvoice) {
        leftOff = G.FLeftOff;
        topOff = G.FTopOff;
    } else {
        // Outside gtInvoice an offset counts only in a direction that has no title panel size.
        if (G.FTitleHeight <= 0) topOff = G.FTopOff;
        if (G.FTitleWidth <= 0) leftOff = G.FLeftOff;
    }
    const TRect client = G.GetClientRect();
    TRect band;
    if (Cols) {
        const bool titled = titledType && G.FTitleHeight > 0;
        const Integer row = titled ? 0 : G.FMovingOnRow;
        band = {G.FLeftMargin + leftOff, G.GetRowsH(row - 1) + G.FTopMargin + topOff, client.Right,
                G.GetRowsH(G.GetNextVisibleRow(row)) + G.FTopMargin + topOff};
        // With a title panel the band ends at the panel's own height, whatever the height of row
        // 0.
        if (titled) band.Bottom = G.FTitleHeight;
    } else {
        const bool titled = titledType && G.FTitleWidth > 0;
        const Integer col = titled ? 0 : G.FMovingOnCol;
        band = {G.GetColsW(col - 1) + G.FLeftMargin + leftOff, G.FTopMargin + topOff,
                G.GetColsW(G.GetNextVisibleCol(col)) + G.FLeftMargin + leftOff, client.Bottom};
        if (titled) band.Right = G.FTitleWidth;
    }
    // A band of no thickness is still given one pixel, and the test below widens it by one on each
    // side: Left = Right = 40 is tested as 39 to 42.
    if (band.Right <= band.Left) band.Right = band.Left + 1;
    if (band.Bottom <= band.Top) band.Bottom = band.Top + 1;
    if (!TRect{band.Left - 1, band.Top - 1, band.Right + 1, band.Bottom + 1}.Contains(P)) return false;

    const Integer count = Cols ? G.FCols : G.FRows;
    const Integer fix = Cols ? G.FFixColCount : G.FFixRowCount;
    const bool frozen = titledType && fix > 0;
    const Integer pos = Cols ? P.X : P.Y;
    auto edgeAfter = [&](Integer i) {
        const TRect r = Cols ? G.GetCellRect(0, i) : G.GetCellRect(i, 0);
        return Cols ? r.Right : r.Bottom;
    };
    auto edgeBefore = [&](Integer i) {
        const TRect r = Cols ? G.GetCellRect(0, i) : G.GetCellRect(i, 0);
        return Cols ? r.Left : r.Top;
    };
    auto sizeOf = [&](Integer i) { return Cols ? G.GetColWidth(i) : G.GetRowHeight(i); };
    auto hidden = [&](Integer i) {
        if (Cols) return !G.Columns(i)->GetVisible();
        return !G.GetRowVisible(i);
    };
    // Hidden rows size like hidden columns only while they may be shown again.
    const bool hiddenSizing = G.FOptions.Contains(agoHiddenSizing) && (Cols || CanShowHidden());
    // Returns i itself when no earlier line is shown with a size, so callers must compare the
    // result with i.
    auto priorVisible = [&](Integer i) {
        for (Integer k = i - 1; k >= 0; --k)
            if (!hidden(k) && sizeOf(k) > 0) return k;
        return i;
    };
    auto test = [&](Integer i, bool& byNext) {
        byNext = false;
        // The last frozen line is measured at its own far edge, because the line after it may be
        // scrolled away from it.
        if (frozen && i == fix - 1) return std::abs(pos - edgeAfter(i)) <= kGrip;
        // The last line has no successor to measure; this also keeps i + 1 below count in the last
        // return.
        if (i >= count - 1) return std::abs(pos - edgeAfter(i)) <= kGrip;
        byNext = true;
        return std::abs(pos - edgeBefore(i + 1)) <= kGrip;
    };
    // Runs downwards, so the highest of the lines sharing a border wins. Widths 50, 0, 0, 60 from
    // x = 0 put three borders at 50, and a point at 51 finds column 2.
    auto search = [&](Integer From, Integer To, Integer& Found, bool& ByNext) {
        for (Integer i = From; i >= To; --i)
            if (test(i, ByNext)) {
                Found = i;
                return true;
            }
        return false;
    };
    Integer found = -1;
    bool byNext = false;
    bool hit = false;
    // Frozen lines are tried first, and the scrolled ones only if none of them matches.
    if (frozen) {
        const Integer last =
            Cols ? TSizing::GetLastNoWidthCol(G, fix - 1) : TSizing::GetLastNoHeightRow(G, fix - 1);
        hit = search(std::min(last, count - 1), 0, found, byNext);
    }
    if (!hit) {
        const Integer first = Cols ? G.FLeftTop.Col : G.FLeftTop.Row,
                      last = Cols ? G.FRightBottom.Col : G.FRightBottom.Row;
        // Reaches one line past the visible region at both ends, as their borders can lie on its
        // rim. In a grid with no lines the start is below 0 and the loop never runs.
        hit = search(std::min(last + 1, count - 1), std::max(0, first - 1), found, byNext);
    }
    if (!hit || found < 0) return false;
    // A hidden line that may not be sized hands its border to the nearest shown line before it;
    // with none there, nothing is hit.
    if (hidden(found) && !hiddenSizing) {
        const Integer prior = priorVisible(found);
        if (prior == found) return false;
        found = prior;
    } else if (byNext && sizeOf(found) == 0 && pos <= edgeBefore(found + 1)) {
        // On or before the border an empty line gives way to the sized one before it: with widths
        // 50, 0, 0, 60, a point at 49 changes column 2 to column 0.
        found = priorVisible(found);
    }
    Index = MoveIndex(Cols, pos, found, 0);
    return true;
}

Integer TCustomRyxGrid::TMouseSteps::MoveColIndex(Integer X, Integer ACol, Integer ARow) {
    return MoveIndex(true, X, ACol, ARow);
}
Integer TCustomRyxGrid::TMouseSteps::MoveRowIndex(Integer Y, Integer ARow, Integer ACol) {
    return MoveIndex(false, Y, ARow, ACol);
}

// Of the lines meeting at a border, the one sized: left of (above) the border the line with
// a size, right of (below) it the last line of the run of empty ones.
Integer TCustomRyxGrid::TMouseSteps::MoveIndex(bool Cols, Integer Pos, Integer Index, Integer Other) {
    const TRect r = Cols ? G.GetCellRect(Other, Index) : G.GetCellRect(Index, Other);
    const Integer edge = Cols ? r.Right : r.Bottom;
    // Too far from the far edge of Index to be a choice between lines, so Index is kept.
    if (std::abs(Pos - edge) > kGrip) return Index;
    const Integer count = Cols ? G.FCols : G.FRows;
    auto sizeOf = [&](Integer i) { return Cols ? G.GetColWidth(i) : G.GetRowHeight(i); };
    auto visible = [&](Integer i) { return Cols ? G.Columns(i)->GetVisible() : G.GetRowVisible(i); };
    const bool hiddenSizing = G.FOptions.Contains(agoHiddenSizing) && (Cols || CanShowHidden());
    // Steps over shown lines of size 0, and over hidden ones when they may be sized, and returns
    // the last one passed. It returns Index if the next line already stops it, or if the run
    // reaches the end of the sheet.
    auto forward = [&] {
        for (Integer j = Index + 1; j < count; ++j) {
            const bool passes = (visible(j) && sizeOf(j) == 0) || (hiddenSizing && !visible(j));
            if (!passes) return j - 1;
        }
        return Index;
    };
    if (sizeOf(Index) != 0) return Pos <= edge ? Index : forward();
    if (Pos > edge) return forward();
    // On or before the border of an empty line the nearest shown line with a size is taken; if
    // there is none, the empty line itself is sized.
    for (Integer k = Index - 1; k >= 0; --k)
        if (visible(k) && sizeOf(k) > 0) return k;
    return Index;
}

}  // namespace tarvex
