// The border hit tests of sizing: which column (row) border lies under a point, in the band
// where borders size (the title panel's, or the row ResizeColOnRow names), and which of the
// columns meeting at one border is sized.
#include <algorithm>
#include <cstdlib>

#include "../columns/RyxColumn.h"
#include "GridSizing.h"
#include "RyxGrid.h"

namespace tarvex {

namespace {
constexpr Integer kGrip = 2;   // pixels either side of a border that take it
}  // namespace

bool TCustomRyxGrid::CanShowHidden() const {
    if (GetGrouped()) return false;
    for (Integer c = 0; c < FCols; ++c)
        if (const TRyxColumn* col = Columns(c); col && col->FilterType != ftAll) return false;
    return true;
}

// The border found, when the event lets it be sized.
static bool SizingAllowed(TCustomRyxGrid* G, const TSizeChangeEvent& Ask, bool Found, Integer Index) {
    if (!Found || !Ask) return Found;
    bool can = true;
    Ask(G, Index, can);
    return can;
}

bool TCustomRyxGrid::ToMoveCol(const TPoint& P, Integer& ACol) {
    return SizingAllowed(this, OnBeforeColumnWidthChange, ToMove(true, P, ACol), ACol);
}

bool TCustomRyxGrid::ToMoveRow(const TPoint& P, Integer& ARow) {
    return SizingAllowed(this, OnBeforeRowHeightChange, ToMove(false, P, ARow), ARow);
}

bool TCustomRyxGrid::ToMove(bool Cols, const TPoint& P, Integer& Index) {
    Index = -1;
    const bool titledType = FGridType == gtExcel || FGridType == gtGrid;
    Integer leftOff = 0, topOff = 0;
    if (FGridType == gtInvoice) {
        leftOff = FLeftOff;
        topOff = FTopOff;
    } else {
        if (FTitleHeight <= 0) topOff = FTopOff;
        if (FTitleWidth <= 0) leftOff = FLeftOff;
    }
    const TRect client = GetClientRect();
    TRect band;
    if (Cols) {
        const bool titled = titledType && FTitleHeight > 0;
        const Integer row = titled ? 0 : FMovingOnRow;
        band = {FLeftMargin + leftOff, GetRowsH(row - 1) + FTopMargin + topOff, client.Right,
                GetRowsH(GetNextVisibleRow(row)) + FTopMargin + topOff};
        if (titled) band.Bottom = FTitleHeight;
    } else {
        const bool titled = titledType && FTitleWidth > 0;
        const Integer col = titled ? 0 : FMovingOnCol;
        band = {GetColsW(col - 1) + FLeftMargin + leftOff, FTopMargin + topOff,
                GetColsW(GetNextVisibleCol(col)) + FLeftMargin + leftOff, client.Bottom};
        if (titled) band.Right = FTitleWidth;
    }
    if (band.Right <= band.Left) band.Right = band.Left + 1;
    if (band.Bottom <= band.Top) band.Bottom = band.Top + 1;
    if (!TRect{band.Left - 1, band.Top - 1, band.Right + 1, band.Bottom + 1}.Contains(P)) return false;

    const Integer count = Cols ? FCols : FRows;
    const Integer fix = Cols ? FFixColCount : FFixRowCount;
    const bool frozen = titledType && fix > 0;
    const Integer pos = Cols ? P.X : P.Y;
    auto edgeAfter = [&](Integer i) {
        const TRect r = Cols ? GetCellRect(0, i) : GetCellRect(i, 0);
        return Cols ? r.Right : r.Bottom;
    };
    auto edgeBefore = [&](Integer i) {
        const TRect r = Cols ? GetCellRect(0, i) : GetCellRect(i, 0);
        return Cols ? r.Left : r.Top;
    };
    auto sizeOf = [&](Integer i) { return Cols ? GetColWidth(i) : GetRowHeight(i); };
    auto hidden = [&](Integer i) {
        if (Cols) return !Columns(i)->GetVisible();
        return !GetRowVisible(i);
    };
    // Hidden rows size like hidden columns only while they may be shown again.
    const bool hiddenSizing = FOptions.Contains(agoHiddenSizing) && (Cols || CanShowHidden());
    auto priorVisible = [&](Integer i) {
        for (Integer k = i - 1; k >= 0; --k)
            if (!hidden(k) && sizeOf(k) > 0) return k;
        return i;
    };
    auto test = [&](Integer i, bool& byNext) {
        byNext = false;
        if (frozen && i == fix - 1) return std::abs(pos - edgeAfter(i)) <= kGrip;
        if (i >= count - 1) return std::abs(pos - edgeAfter(i)) <= kGrip;
        byNext = true;
        return std::abs(pos - edgeBefore(i + 1)) <= kGrip;
    };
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
    if (frozen) {
        const Integer last =
            Cols ? TSizing::GetLastNoWidthCol(*this, fix - 1) : TSizing::GetLastNoHeightRow(*this, fix - 1);
        hit = search(std::min(last, count - 1), 0, found, byNext);
    }
    if (!hit) {
        const Integer first = Cols ? FLeftTop.Col : FLeftTop.Row, last = Cols ? FRightBottom.Col : FRightBottom.Row;
        hit = search(std::min(last + 1, count - 1), std::max(0, first - 1), found, byNext);
    }
    if (!hit || found < 0) return false;
    if (hidden(found) && !hiddenSizing) {
        const Integer prior = priorVisible(found);
        if (prior == found) return false;
        found = prior;
    } else if (byNext && sizeOf(found) == 0 && pos <= edgeBefore(found + 1)) {
        found = priorVisible(found);
    }
    Index = MoveIndex(Cols, pos, found, 0);
    return true;
}

Integer TCustomRyxGrid::MoveColIndex(Integer X, Integer ACol, Integer ARow) { return MoveIndex(true, X, ACol, ARow); }
Integer TCustomRyxGrid::MoveRowIndex(Integer Y, Integer ARow, Integer ACol) { return MoveIndex(false, Y, ARow, ACol); }

// Of the lines meeting at a border, the one sized: left of (above) the border the line with
// a size, right of (below) it the last line of the run of empty ones.
Integer TCustomRyxGrid::MoveIndex(bool Cols, Integer Pos, Integer Index, Integer Other) {
    const TRect r = Cols ? GetCellRect(Other, Index) : GetCellRect(Index, Other);
    const Integer edge = Cols ? r.Right : r.Bottom;
    if (std::abs(Pos - edge) > kGrip) return Index;
    const Integer count = Cols ? FCols : FRows;
    auto sizeOf = [&](Integer i) { return Cols ? GetColWidth(i) : GetRowHeight(i); };
    auto visible = [&](Integer i) { return Cols ? Columns(i)->GetVisible() : GetRowVisible(i); };
    const bool hiddenSizing = FOptions.Contains(agoHiddenSizing) && (Cols || CanShowHidden());
    auto forward = [&] {
        for (Integer j = Index + 1; j < count; ++j) {
            const bool passes = (visible(j) && sizeOf(j) == 0) || (hiddenSizing && !visible(j));
            if (!passes) return j - 1;
        }
        return Index;
    };
    if (sizeOf(Index) != 0) return Pos <= edge ? Index : forward();
    if (Pos > edge) return forward();
    for (Integer k = Index - 1; k >= 0; --k)
        if (visible(k) && sizeOf(k) > 0) return k;
    return Index;
}

}  // namespace tarvex
