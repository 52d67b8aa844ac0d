// Scrolling: the scroll bars' ranges and positions in sheet pixels, every scroll code with
// its line and page steps, the snapping of worksheet grids to whole rows and columns, the
// view region that painting and hit testing work from, scrolling a cell into view, and
// the bookmarks of the scroll position.
#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "GridRepaintRequests.h"
#include "GridScrolling.h"
#include "GridSizing.h"
#include "RyxGrid.h"
#include "../platform/rtl/Restore.h"
#include "../platform/user/Paint.h"
#include "../platform/user/ScrollBar.h"
#include "../platform/user/SysColors.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {

// Turns scroll messages and requested places into pixel offsets, then into the range of cells in
// view. The link between bar and sheet is offset = leading space - position, so FTopOff and
// FLeftOff fall as the bars advance. SetPosition moves a bar alone; a scroll message with the
// grid's own code 255 then snaps that position, copies it into the offset, recomputes the view
// region and repaints. ScrollMessage and its helpers read the axis from FScrollState.FKind, which
// ScrollHandler sets first. Several searches write a trial offset into the grid, measure cells
// with it and put the old one back before returning.
int BarOf(TScrollBarKind Kind) { return Kind == sbHorizontal ? SB_HORZ : SB_VERT; }

// The index in Lo..Hi whose span [start, end) holds Pos, spans growing with the index;
// a far edge belongs to the next one, and the far edge of the very last one to it.
template <class TEdges>
Integer SpanSearch(Integer Pos, Integer Lo, Integer Hi, Integer Last, TEdges Edges) {
    // Spans are half-open, so an empty one never matches and the search passes on to the right.
    // With spans 0..40, 40..40 and 40..60, Pos 40 fails on the empty middle one and lands on the
    // third.
    Integer lo = Lo, hi = Hi;
    while (lo <= hi) {
        const Integer mid = lo + (hi - lo) / 2;
        const auto [a, b] = Edges(mid);
        if (a <= Pos && Pos < b) return mid;
        if (Pos >= b) lo = mid + 1;
        else hi = mid - 1;
    }
    // The far edge of the sheet counts as inside its last cell only when the search reached that
    // cell; a search stopped earlier by Hi returns -1 there.
    if (Hi >= 0 && Hi == Last && Edges(Hi).second == Pos) return Hi;
    return -1;
}

}  // namespace

// --- Bars -------------------------------------------------------------------------------------------

bool TCustomRyxGrid::TScrolling::BarShown(const TCustomRyxGrid& G, TScrollBarKind Kind) {
    return G.FScrollBars == ssBoth || G.FScrollBars == (Kind == sbVertical ? ssVertical : ssHorizontal);
}

/// \details The position is kept for a bar GetScrollBars() hides.
Integer TCustomRyxGrid::Position(TScrollBarKind Kind) const {
    // Without a window there is no bar to ask, so the position reads as 0, and SetPosition
    // likewise stores nothing.
    if (!HandleAllocated()) return 0;
    if (!TScrolling::BarShown(*this, Kind)) return FScrollState.FHiddenBars[Kind].Pos;
    return GetScrollPos(FHandle, BarOf(Kind));
}

// For a shown bar this is the raw nMax, which includes the page; for a hidden one it is the plain
// scrolling range. RealRange gives the furthest position in both cases.
Integer TCustomRyxGrid::GetRang(TScrollBarKind Kind) const {
    if (!HandleAllocated()) return 0;
    if (!TScrolling::BarShown(*this, Kind)) return FScrollState.FHiddenBars[Kind].Range;
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    if (!GetScrollInfo(FHandle, BarOf(Kind), si)) return 0;
    return si.nMax;
}

// The furthest position the bar can take. It undoes the sum in SetScrollPageSize: nMax 500 with
// nPage 201 gives 500 - 200 = 300. The subtraction runs in 64 bits and stops at 0.
Integer TCustomRyxGrid::TScrolling::RealRange(const TCustomRyxGrid& G, TScrollBarKind Kind) {
    if (!G.HandleAllocated()) return 0;
    if (!BarShown(G, Kind)) return G.FScrollState.FHiddenBars[Kind].Range;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    if (!GetScrollInfo(G.FHandle, BarOf(Kind), si)) return 0;
    const Int64 page = si.nPage > 0 ? static_cast<Int64>(si.nPage) - 1 : 0;
    return static_cast<Integer>(std::max<Int64>(static_cast<Int64>(si.nMax) - page - si.nMin, 0));
}

// Out-of-range values are clamped, so callers may pass a negative position or one past the end.
// The offsets and the picture stay as they are: a caller must either set the offset itself or send
// the scroll message with code 255.
void TCustomRyxGrid::SetPosition(Integer Value, TScrollBarKind Kind) {
    if (!HandleAllocated()) return;
    Value = std::clamp(Value, 0, TScrolling::RealRange(*this, Kind));
    if (!TScrolling::BarShown(*this, Kind)) FScrollState.FHiddenBars[Kind].Pos = Value;
    else if (Value != Position(Kind)) SetScrollPos(FHandle, BarOf(Kind), Value, TRUE);
}

// Sets the position and the offset together, so no scroll message is needed to bring them in line.
// It neither recomputes the view region nor repaints.
void TCustomRyxGrid::TScrolling::RewindView(TCustomRyxGrid& G, TScrollBarKind Kind) {
    G.SetPosition(0, Kind);
    if (Kind == sbHorizontal) G.FLeftOff = G.FLeftSpace;
    else G.FTopOff = G.FTopSpace;
}

void TCustomRyxGrid::TScrolling::ScrollToOrigin(TCustomRyxGrid& G) {
    G.SetPosition(0, sbHorizontal);
    G.SetPosition(0, sbVertical);
    G.FLeftOff = G.FLeftSpace;
    G.FTopOff = G.FTopSpace;
}

// The client size along one axis, with the other axis's bar assumed present or absent. ControlSB
// asks for the size as it stands. With a client width of 500, no vertical bar and a 17 pixel bar
// width, AssumeSB gives 483.
Integer TCustomRyxGrid::TScrolling::ControlSize(TCustomRyxGrid& G, TScrollBarKind Kind, bool ControlSB, bool AssumeSB) {
    Integer size = Kind == sbVertical ? G.GetClientHeight() : G.GetClientWidth();
    if (ControlSB || !G.HandleAllocated()) return size;
    const DWORD style = static_cast<DWORD>(GetWindowLong(G.FHandle, GWL_STYLE));
    const DWORD other = Kind == sbVertical ? WS_HSCROLL : WS_VSCROLL;
    Integer bar = GetSystemMetrics(Kind == sbVertical ? SM_CYHSCROLL : SM_CXVSCROLL);
    // On a window with a border or sizing frame, the bar is counted one pixel narrower.
    if (style & (WS_BORDER | WS_THICKFRAME)) bar -= 1;
    if (AssumeSB && !(style & other)) size -= bar;
    else if (!AssumeSB && (style & other)) size += bar;
    return size;
}

// Sets how far a bar can travel, in pixels. A hidden bar keeps its range in FHiddenBars, and its
// position is pulled back when the range shrinks below it.
void TCustomRyxGrid::TScrolling::SetScrollPageSize(TCustomRyxGrid& G, TScrollBarKind Bar, Integer Range) {
    if (!G.HandleAllocated()) return;
    Range = std::max(Range, 0);
    if (!BarShown(G, Bar)) {
        G.FScrollState.FHiddenBars[Bar].Range = Range;
        G.FScrollState.FHiddenBars[Bar].Pos = std::min(G.FScrollState.FHiddenBars[Bar].Pos, Range);
        return;
    }
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    if (Range > 0) {
        const Integer extent = Bar == sbVertical ? G.GetClientHeight() : ControlSize(G, sbHorizontal, false, true);
        // The page is one more than the extent, so the last reachable position, nMax - (nPage -
        // 1), is exactly Range. For Range 300 and extent 200, nPage is 201 and nMax 500. The sum
        // is made in 64 bits and capped at INT32_MAX.
        si.nPage = static_cast<UINT>(std::max(extent, 0) + 1);
        si.nMax = static_cast<int>(std::min<Int64>(static_cast<Int64>(Range) + si.nPage - 1, INT32_MAX));
    }
    SetScrollInfo(G.FHandle, BarOf(Bar), si, TRUE);
}

void TCustomRyxGrid::UpdateScrollRange() {
    // FShowCelling is raised further down while scroll messages are sent, so a call that comes
    // back here from those handlers ends at once.
    if (FCreating || FShowCelling || !HandleAllocated()) return;
    // Taken before the ranges change, because setting a new range can move the bar's position;
    // these values are put back once the ranges have settled.
    const Integer V = Position(sbVertical), H = Position(sbHorizontal);
    Integer W = 0, Hh = 0;
    {
        TFlagScope updating(FScrollState.FUpdateScroll);
        // Two bars that stand only because of each other both go: a sheet that fits the
        // client area without bars needs neither.
        {
            const DWORD style = static_cast<DWORD>(GetWindowLong(FHandle, GWL_STYLE));
            // The client size as it would be with no bars. With 17 pixel bars and a 483 by 283
            // client it is 500 by 300: a 490 by 290 sheet overflows the present client but fits
            // the full one, so both ranges are first set to 0.
            const Integer fullW = GetClientWidth() + ((style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
            const Integer fullH = GetClientHeight() + ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
            if ((style & (WS_HSCROLL | WS_VSCROLL)) && FGridWidth + FLeftSpace + FRightSpace <= fullW &&
                FGridHeight + FTopSpace + FBottomSpace <= fullH) {
                TScrolling::SetScrollPageSize(*this, sbHorizontal, 0);
                TScrolling::SetScrollPageSize(*this, sbVertical, 0);
            }
        }
        // A bar that appears or goes changes the client area, and with it the other range.
        for (int pass = 0; pass < 3; ++pass) {
            // The size is read before the ranges are set and compared afterwards. An unchanged
            // client area means W and Hh fit it; otherwise they are worked out again, for three
            // passes at most.
            const Integer cw = GetClientWidth(), ch = GetClientHeight();
            W = std::max<Integer>(FGridWidth + FLeftSpace + FRightSpace - cw, 0);
            Hh = std::max<Integer>(FGridHeight + FTopSpace + FBottomSpace - ch, 0);
            TScrolling::SetScrollPageSize(*this, sbHorizontal, W);
            TScrolling::SetScrollPageSize(*this, sbVertical, Hh);
            if (GetClientWidth() == cw && GetClientHeight() == ch) break;
        }
        {
            TFlagScope showing(FShowCelling);
            // While updates are held back or the grid is hidden, no redraw or scroll message is
            // sent from here.
            const bool live = FUpdateCount == 0 && GetVisible() && !InUpdate;
            bool lost = false;
            // FShowW still tells whether the previous call found something to scroll. An axis that
            // has just stopped scrolling goes back to its origin by hand, since a sheet that now
            // fits must not stay shifted.
            if (W == 0 && FShowW) {
                SetPosition(0, sbHorizontal);
                FLeftOff = FLeftSpace;
                UpdateTitlePanelSize();
                CalViewRegion();
                if (live) {
                    SendMessage(FHandle, WM_SETREDRAW, 1, 0);
                    Invalidate();
                }
                lost = true;
            } else if (live) {
                // The range may have shrunk, in which case SetPosition clamps the old position.
                // Code 255 then snaps it to a column and moves the sheet if the resulting offset
                // differs from the present one.
                SetPosition(H, sbHorizontal);
                SendMessage(FHandle, WM_HSCROLL, 255, 0);
            }
            if (Hh == 0 && FShowH) {
                SetPosition(0, sbVertical);
                FTopOff = FTopSpace;
                UpdateTitlePanelSize();
                CalViewRegion();
                if (live) {
                    SendMessage(FHandle, WM_SETREDRAW, 1, 0);
                    Invalidate();
                }
                lost = true;
            } else if (live) {
                SetPosition(V, sbVertical);
                SendMessage(FHandle, WM_VSCROLL, 255, 0);
            }
            // The reset to the origin bypasses ScrollHandler, which would otherwise have called
            // UpdateControlPos at its end.
            if (lost) UpdateControlPos();
        }
    }
    // Stored after the block above, which needs the previous values to notice an axis that has
    // just stopped scrolling.
    FShowW = W > 0;
    FShowH = Hh > 0;
    // The client size may have changed with the bars even when neither offset did, so the far end
    // of the view is found again.
    CalViewRegion();
}

// Goes the other way from ScrollHandler: the position is derived from the offset. With space 0,
// offset -350 and range 300, the position becomes 300, the offset -300, and the result is true
// because the offset had to be cut back.
bool TCustomRyxGrid::TScrolling::CalPosition(TCustomRyxGrid& G, TScrollBarKind Kind) {
    const bool vert = Kind == sbVertical;
    Integer& off = vert ? G.FTopOff : G.FLeftOff;
    const Integer space = vert ? G.FTopSpace : G.FLeftSpace;
    Integer p = space - off;
    bool clamped = false;
    const Integer range = RealRange(G, Kind);
    if (p > range) {
        p = range;
        clamped = true;
    }
    off = space - p;
    G.SetPosition(p, Kind);
    return clamped;
}

// --- Finding rows and columns by pixel ------------------------------------------------------------

Integer TCustomRyxGrid::TScrolling::InternalFirstCell(const TCustomRyxGrid& G, Integer Pos, bool Horz, Integer Lo,
                                                      Integer Hi) {
    // A negative Lo or Hi leaves that end of the search open. The result is -1 for an empty sheet
    // or a pixel outside the cells searched. Callers that try out an offset use this search, which
    // measures with InternalCellRect.
    const Integer last = (Horz ? G.FCols : G.FRows) - 1;
    if (last < 0) return -1;
    if (Lo < 0) Lo = 0;
    if (Hi < 0) Hi = last;
    Hi = std::min(Hi, last);
    return SpanSearch(Pos, Lo, Hi, last, [&](Integer I) {
        const TRect r = Horz ? TSizing::InternalCellRect(G, 0, I) : TSizing::InternalCellRect(G, I, 0);
        return Horz ? std::pair{r.Left, r.Right} : std::pair{r.Top, r.Bottom};
    });
}

Integer TCustomRyxGrid::TScrolling::GetFirstCell(const TCustomRyxGrid& G, Integer Pos, bool Horz, Integer Lo,
                                                 Integer Hi) {
    // Takes the same bounds and gives the same -1 as InternalFirstCell, but measures with
    // GetCellRect; the view region and the print region are found with it.
    const Integer last = (Horz ? G.FCols : G.FRows) - 1;
    if (last < 0) return -1;
    if (Lo < 0) Lo = 0;
    if (Hi < 0) Hi = last;
    Hi = std::min(Hi, last);
    return SpanSearch(Pos, Lo, Hi, last, [&](Integer I) {
        const TRect r = Horz ? G.GetCellRect(0, I) : G.GetCellRect(I, 0);
        return Horz ? std::pair{r.Left, r.Right} : std::pair{r.Top, r.Bottom};
    });
}

Integer TCustomRyxGrid::TScrolling::GetLeftFixSpace(const TCustomRyxGrid& G) {
    return TSizing::Axis(G, false).ScrollStart();
}

Integer TCustomRyxGrid::TScrolling::GetTopFixSpace(const TCustomRyxGrid& G) {
    return TSizing::Axis(G, true).ScrollStart();
}

// --- View region ----------------------------------------------------------------------------------

void TCustomRyxGrid::CalViewRegion() {
    // Kept so that OnLeftTopChange fires at the end only when the first row or column differs, and
    // after the whole region has been computed.
    const TRowCol old = FLeftTop;
    const bool fixRows = CheckFixRowCount(), fixCols = CheckFixColCount();
    const Integer lastRow = FRows - 1, lastCol = FCols - 1;
    if (lastRow < 0 || lastCol < 0) {
        FLeftTop = FRightBottom = RowCol(0, 0);
    } else {
        // These are the fallbacks if no cell is found at the edge: the first row and column past
        // the frozen ones, held to the last one when everything is frozen, and the far corner of
        // the sheet.
        FLeftTop = RowCol(fixRows ? std::min(FFixRowCount, lastRow) : 0, fixCols ? std::min(FFixColCount, lastCol) : 0);
        FRightBottom = RowCol(lastRow, lastCol);
        // The pixel where scrolled columns begin: the frozen columns' total width plus the left
        // space. With nothing frozen, an invoice grid is searched from 0 and other types from the
        // left space.
        const Integer x0 = fixCols ? GetColsW(FFixColCount - 1) + FLeftSpace : FGridType == gtInvoice ? 0 : FLeftSpace;
        const Integer y0 = fixRows ? GetRowsH(FFixRowCount - 1) + FTopSpace : FGridType == gtInvoice ? 0 : FTopSpace;
        const Integer r = TScrolling::GetFirstCell(*this, y0, false, FLeftTop.Row, -1);
        if (r >= 0) FLeftTop.Row = r;
        const Integer c = TScrolling::GetFirstCell(*this, x0, true, FLeftTop.Col, -1);
        if (c >= 0) FLeftTop.Col = c;
        // A hidden run just above the first row shown belongs to the view, the frozen
        // rows never do.
        FLeftTop.Row =
            std::max(TSizing::GetFirstNoHeightRow(*this, FLeftTop.Row), fixRows ? std::min(FFixRowCount, lastRow) : 0);
        FLeftTop.Col =
            std::max(TSizing::GetFirstNoWidthCol(*this, FLeftTop.Col), fixCols ? std::min(FFixColCount, lastCol) : 0);
        // The row (column) cut by the client's far edge: the first whose far edge reaches it.
        const Integer ch = GetClientHeight(), cw = GetClientWidth();
        // A binary search that relies on far edges never decreasing with the index. A far edge
        // exactly on the client's edge counts: with 20 pixel rows starting at 0 and a height of
        // 100, row 4 is found. It returns -1 when the sheet ends before the edge.
        auto firstReaching = [](Integer From, Integer Last, Integer Edge, auto FarEdge) {
            Integer lo = From, hi = Last, found = -1;
            while (lo <= hi) {
                const Integer mid = lo + (hi - lo) / 2;
                if (FarEdge(mid) >= Edge) {
                    found = mid;
                    hi = mid - 1;
                } else {
                    lo = mid + 1;
                }
            }
            return found;
        };
        Integer rb = firstReaching(FLeftTop.Row, lastRow, ch, [&](Integer I) { return GetCellRect(I, 0).Bottom; });
        // A row that starts at or beyond the client's edge is not taken, which can happen when the
        // frozen part fills the window. The region then keeps the last row as its end, as it does
        // when no row reaches the edge.
        if (rb >= 0 && GetCellRect(rb, 0).Top < ch) FRightBottom.Row = rb;
        Integer cb = firstReaching(FLeftTop.Col, lastCol, cw, [&](Integer I) { return GetCellRect(0, I).Right; });
        if (cb >= 0 && GetCellRect(0, cb).Left < cw) FRightBottom.Col = cb;
    }
    TScrolling::CalFixViewRegion(*this);
    if (!(FLeftTop == old) && OnLeftTopChange) OnLeftTopChange(this);
}

TCellArea TCustomRyxGrid::CalPrintViewRegion(Integer Width, Integer Height, Integer OffsetX, Integer OffsetY) const {
    // The region runs to the last row and column unless the loops below find an earlier end. An
    // empty sheet returns here with an end index of -1 on each empty axis.
    TCellArea a{0, 0, FRows - 1, FCols - 1};
    if (FRows <= 0 || FCols <= 0) return a;
    const Integer r1 = TScrolling::GetFirstCell(*this, OffsetY, false, -1, -1);
    const Integer c1 = TScrolling::GetFirstCell(*this, OffsetX, true, -1, -1);
    a.Row1 = r1 >= 0 ? std::min(r1, FRows - 1) : 0;
    a.Col1 = c1 >= 0 ? std::min(c1, FCols - 1) : 0;
    for (Integer r = a.Row1; r < FRows; ++r) {
        const TRect rc = GetCellRect(r, 0);
        // Ends at the row that crosses or just meets the far edge. With OffsetY 100 and Height
        // 200, a row from 280 to 300 ends the region, since 300 - 100 reaches 200.
        if (rc.Top - OffsetY < Height && rc.Bottom - OffsetY >= Height) {
            a.Row2 = r;
            break;
        }
    }
    for (Integer c = a.Col1; c < FCols; ++c) {
        const TRect rc = GetCellRect(0, c);
        if (rc.Left - OffsetX < Width && rc.Right - OffsetX >= Width) {
            a.Col2 = c;
            break;
        }
    }
    return a;
}

// --- Scroll codes ---------------------------------------------------------------------------------

namespace {

// The scrolling state of one bar, so that the rules below read alike for both.
struct TBarView {
    bool Vert;
    // A reference to the grid's own FTopOff or FLeftOff. A TBarView passed by value still changes
    // the grid when this is written.
    Integer& Off;
    Integer Space;
    Integer Edge;   // where the scrolling part begins
};

}  // namespace

// The position P moved so that a whole row (column) begins at the scrolling part's edge:
// the one standing at the edge, or with EndRule and a sheet that ends in a cut row, the next.
static Integer SnapToCell(TCustomRyxGrid* G, TBarView V, Integer P, bool EndRule, Integer Count,
                          Integer Extent, const std::function<Integer(Integer)>& Total) {
    // The grid takes the offset that belongs to P while the cells are measured. It must be put
    // back before returning, because ScrollHandler compares the old offset with the new one to
    // find out how far the sheet moved.
    const Integer saved = V.Off;
    V.Off = V.Space - P;
    Integer first = TCustomRyxGrid::TScrolling::InternalFirstCell(*G, V.Edge, !V.Vert, -1, -1);
    if (first < 0) first = 0;
    // Total is cumulative, so the difference is the length from the found cell to the sheet's end.
    // Take twenty 30 pixel rows, 200 pixels of room and P 400: row 13 spans 390 to 420, and rows
    // 13 to 19 need 210. Row 14 is chosen instead and P becomes 420, so the last row is not cut.
    if (EndRule && Total(Count - 1) - Total(first - 1) > Extent - V.Edge) first = std::min(first + 1, Count - 1);
    const TRect r = V.Vert ? TCustomRyxGrid::TSizing::InternalCellRect(*G, first, 0)
                           : TCustomRyxGrid::TSizing::InternalCellRect(*G, 0, first);
    P += (V.Vert ? r.Top : r.Left) - V.Edge;
    V.Off = saved;
    return P;
}

// Returns false when the scroll is refused and the view must stay. True means the bar has been
// dealt with, not that it moved; the caller compares offsets to learn that.
bool TCustomRyxGrid::ScrollMessage(TWMScroll& Msg) {
    const bool vert = FScrollState.FKind == sbVertical;
    TBarView v{vert, vert ? FTopOff : FLeftOff, vert ? FTopSpace : FLeftSpace,
               vert ? TSizing::GetTSpace(*this) : TSizing::GetLSpace(*this)};
    const Integer count = vert ? FRows : FCols;
    const Integer extent = vert ? GetClientHeight() : GetClientWidth();
    auto total = [this, vert](Integer I) { return vert ? GetRowsH(I) : GetColsW(I); };
    const bool sheet = FGridType != gtInvoice;
    // True when the last cell's far edge is already within the client area, which blocks further
    // forward scrolling. Invoice grids and empty sheets never count as being at the end.
    auto atEnd = [&] {
        if (!sheet || count <= 0) return false;
        return vert ? GetCellRect(FRows - 1, 0).Bottom <= GetClientHeight()
                    : GetCellRect(0, FCols - 1).Right <= GetClientWidth();
    };
    // Snapping at the end can ask for a position past the range, such as 420 where the range is
    // 400. For a shown bar nMax is raised to P plus the page less one, so that SetPosition does
    // not clamp it back. A hidden bar's range is not raised.
    auto grow = [&](Integer P) {
        if (sheet && P > TScrolling::RealRange(*this, FScrollState.FKind)) {
            if (TScrolling::BarShown(*this, FScrollState.FKind) && HandleAllocated()) {
                SCROLLINFO si;
                si.fMask = SIF_RANGE | SIF_PAGE;
                GetScrollInfo(FHandle, BarOf(FScrollState.FKind), si);
                // The page was needed for the sum alone; narrowing the mask writes the range and
                // leaves the page as it is.
                si.fMask = SIF_RANGE;
                si.nMin = 0;
                const Int64 page = si.nPage > 0 ? static_cast<Int64>(si.nPage) - 1 : 0;
                si.nMax = static_cast<int>(std::min<Int64>(static_cast<Int64>(P) + page, INT32_MAX));
                SetScrollInfo(FHandle, BarOf(FScrollState.FKind), si, TRUE);
            }
        }
        SetPosition(P, FScrollState.FKind);
    };
    auto snap = [&](Integer P, bool EndRule) { return SnapToCell(this, v, P, EndRule, count, extent, total); };
    // The message carries 16 bits of the thumb position, which would wrap above 65535. The bar
    // itself is asked for the full value, and the message is used only when that fails.
    auto trackPos = [&] {
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        if (HandleAllocated() && GetScrollInfo(FHandle, BarOf(FScrollState.FKind), si))
            return static_cast<Integer>(si.nTrackPos);
        return static_cast<Integer>(Msg.Message.WParamHi());
    };
    const Integer code = static_cast<WORD>(Msg.ScrollCode());
    const Integer pos = Position(FScrollState.FKind);

    if (code == SB_THUMBTRACK) {
        if (!sheet) {
            // An invoice grid with 5000 or more rows or columns on this axis does not follow the
            // thumb while it is dragged; it moves when the thumb is released.
            if (count >= 5000) return false;
            SetPosition(trackPos(), FScrollState.FKind);
            return true;
        }
        if (!(vert ? VertScrollTracking : HorzScrollTracking)) return false;
    }
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK || code == 255) {
        // Code 255 keeps the present position and merely snaps it again, so the test for the
        // sheet's end, which stops forward drags, does not apply to it.
        Integer p = code == 255 ? pos : trackPos();
        if (p > pos && atEnd()) return false;
        // The end rule is used only when the thumb stands at the very end of the range; anywhere
        // else the position goes back to the start of the cell at the edge.
        if (sheet && count > 0) p = snap(p, p == TScrolling::RealRange(*this, FScrollState.FKind));
        grow(p);
        return true;
    }
    if (code == SB_BOTTOM) {
        if (atEnd()) return false;
        Integer p = TScrolling::RealRange(*this, FScrollState.FKind);
        if (sheet && count > 0) p = snap(p, true);
        grow(p);
        return true;
    }
    Integer step = 0;
    const TGridAxis axis = TSizing::Axis(*this, vert);
    switch (code) {
        case SB_LINEUP: step = axis.LineBack(); break;
        case SB_LINEDOWN: step = axis.LineForward(); break;
        case SB_PAGEUP: step = axis.PageBack(); break;
        case SB_PAGEDOWN: step = axis.PageForward(); break;
        default: break;
    }
    // An invoice grid moves by 18 pixels when its axis yields no step. On other grids a step of 0
    // leaves the position where it is.
    if (!sheet && step <= 0) step = 18;
    switch (code) {
        case SB_LINEUP:
        case SB_PAGEUP:
            // Near the start the difference may be negative, and SetPosition stops it at 0.
            // CheckScroll must come after, since it reads the new position back from the bar.
            SetPosition(pos - step, FScrollState.FKind);
            TScrolling::CheckScroll(*this);
            return true;
        case SB_LINEDOWN:
            if (atEnd()) return false;
            grow(pos + step);
            return true;
        case SB_PAGEDOWN: {
            if (atEnd()) return false;
            Integer p = pos + step;
            // A page that would overshoot stops at the end of the range and is snapped with the
            // end rule there, so the last page begins with a whole row or column.
            if (p > TScrolling::RealRange(*this, FScrollState.FKind)) {
                p = TScrolling::RealRange(*this, FScrollState.FKind);
                if (sheet && count > 0) p = snap(p, true);
            }
            grow(p);
            return true;
        }
        case SB_TOP: SetPosition(0, FScrollState.FKind); return true;
        case SB_ENDSCROLL: FUpdateShowCell = true; return true;
        default: return true;
    }
}

// Moves the bar back to the start of the cell at the scrolling edge. With 20 pixel rows and
// position 50, row 2 begins 10 pixels before the edge, so the position becomes 40. Invoice grids
// scroll freely and are left out.
void TCustomRyxGrid::TScrolling::CheckScroll(TCustomRyxGrid& G) {
    if (G.FGridType == gtInvoice) return;
    const bool vert = G.FScrollState.FKind == sbVertical;
    if ((vert ? G.FRows : G.FCols) <= 0) return;
    Integer& off = vert ? G.FTopOff : G.FLeftOff;
    const Integer space = vert ? G.FTopSpace : G.FLeftSpace,
                  edge = vert ? TSizing::GetTSpace(G) : TSizing::GetLSpace(G);
    Integer p = G.Position(G.FScrollState.FKind);
    // The offset is changed for the measurement alone; ScrollHandler sets the real one afterwards
    // from the position left in the bar.
    const Integer saved = off;
    off = space - p;
    Integer first = InternalFirstCell(G, edge, !vert, -1, -1);
    if (first < 0) first = 0;
    const TRect r = vert ? TSizing::InternalCellRect(G, first, 0) : TSizing::InternalCellRect(G, 0, first);
    const Integer start = vert ? r.Top : r.Left;
    off = saved;
    if (start != edge) {
        p += start - edge;
        G.SetPosition(p, G.FScrollState.FKind);
    }
}

// --- The scroll handlers --------------------------------------------------------------------------

namespace {

// Tested before a scroll by the user takes the focus. A hidden or disabled form, a grid without a
// tab stop, and one being designed or loaded all leave the focus where it is.
bool CanTakeFocus(TCustomRyxGrid* G) {
    if (TCustomForm* f = TCustomRyxGrid::GetTopParentForm(G))
        if (!f->GetVisible() || !f->GetEnabled()) return false;
    const TComponentState s = G->GetComponentState();
    return G->GetVisible() && G->GetEnabled() && G->CanFocus() && G->GetTabStop() && !s.Contains(csDesigning) &&
           !s.Contains(csLoading);
}

}  // namespace

void TCustomRyxGrid::WMHScroll(TWMScroll& Message) { TScrolling::ScrollHandler(*this, sbHorizontal, Message); }
void TCustomRyxGrid::WMVScroll(TWMScroll& Message) { TScrolling::ScrollHandler(*this, sbVertical, Message); }

void TCustomRyxGrid::TScrolling::ScrollHandler(TCustomRyxGrid& G, TScrollBarKind Kind, TWMScroll& Message) {
    const Integer code = static_cast<WORD>(Message.ScrollCode());
    // The end of a scroll is noted before the other checks, so the flag is set even while the grid
    // is painting or being destroyed.
    if (code == SB_ENDSCROLL) {
        G.FUpdateShowCell = true;
        return;
    }
    if (G.FDestroying || !G.HandleAllocated() || G.FPainting) return;
    // The grid's own re-placing code comes from code, never from the user: it neither
    // pulls the keyboard focus away from another control nor closes an editor while the
    // view stays where it is.
    const bool own = code == 255;
    if (!own) {
        G.HideEditor();
        if (CanTakeFocus(&G)) {
            // SetFocus can still throw when the window refuses the focus; the scroll goes on
            // without it.
            try {
                G.SetFocus();
            } catch (...) {
            }
        }
    }
    // Must be set before ScrollMessage, which has no other way to know the axis.
    G.FScrollState.FKind = Kind;
    if (!G.ScrollMessage(Message)) return;
    const bool vert = Kind == sbVertical;
    Integer& offset = vert ? G.FTopOff : G.FLeftOff;
    const Integer off = (vert ? G.FTopSpace : G.FLeftSpace) - G.Position(Kind);
    if (off == offset) return;
    // By now the view is known to move, so an open editor would be left over the wrong cell.
    if (own) G.HideEditor();
    // Negative when scrolling forward: going from position 40 to 60 takes the offset from -40 to
    // -60, and the picture moves 20 pixels up or left.
    const Integer shift = off - offset;
    offset = off;
    // Comes before any repaint, because painting reads the view region and would otherwise draw
    // the cells of the old one.
    G.CalViewRegion();
    TRestore<bool> inScroll(G.FScrollState.FInScroll, true);
    // During a batch update the offset and the region still change; only the drawing is left out.
    if (G.FUpdateCount == 0) {
        // On a sheet with embedded objects, controls or charts the whole window is redrawn instead
        // of copied. An invoice grid does not make this distinction.
        const bool embedded = G.GetOleObjectCount() > 0 || G.GetUserControlCount() > 0 || G.GetRyxChartCount() > 0;
        if (!(vert ? G.FScrollState.FCrossFixRow : G.FScrollState.FCrossFixCol) &&
            (G.FGridType == gtInvoice || !embedded)) {
            // The frozen part and the title panel keep their pixels. The line on the frozen
            // edge is the scrolled cells' own first line, which they draw over the frozen
            // cells' last one: it moves with them.
            TRect r = Rect(0, 0, G.GetClientWidth(), G.GetClientHeight());
            if (vert) {
                if (G.FGridType != gtInvoice && G.FTopPanel) r.Top = G.FTitleHeight;
                if (G.CheckFixRowCount() && G.FRows > 0)
                    r.Top = G.GetCellRect(std::min(G.FFixRowCount, G.FRows) - 1, 0).Bottom;
            } else {
                if (G.FGridType != gtInvoice && G.FLeftPanel) r.Left = G.FTitleWidth;
                // The frozen rows' scrolled cells start one pixel left of the frozen edge.
                if (G.CheckFixColCount() && G.FCols > 0)
                    r.Left = G.GetCellRect(0, std::min(G.FFixColCount, G.FCols) - 1).Right - 1;
            }
            ScrollRegion(G, vert, shift, r);
        } else {
            G.Invalidate();
        }
    }
    G.UpdateControlPos();
}

bool TCustomRyxGrid::TScrolling::CanScrollByCopy(const TCustomRyxGrid& G) {
    // What stays put in the window while the sheet moves cannot be copied along with it.
    const TGraphic* picture = G.FBackGround ? G.FBackGround->GetGraphic() : nullptr;
    // A picture without width or height draws nothing, so it does not prevent copying.
    if (picture && picture->GetWidth() > 0 && picture->GetHeight() > 0) return false;
    return !G.OnDrawGridBackground && !G.OnDrawGridForeground;
}

void TCustomRyxGrid::TScrolling::ScrollRegion(TCustomRyxGrid& G, bool Vert, Integer Shift, const TRect& Region) {
    const Integer extent = Vert ? Region.Height() : Region.Width();
    // When the shift is at least as long as the region, no pixel in it stays visible and there is
    // nothing to copy.
    if (Shift == 0 || std::abs(Shift) >= extent || !CanScrollByCopy(G)) {
        TRepaintRequests::InternalUpdate(G, G.FHandle, &Region, false);
        return;
    }
    // The pixels that stay visible move; only the strip the move uncovers is painted, reaching
    // a few pixels further in where a neighbour's thick frame may lie. Along the edge the cells
    // leave by, and along the frozen edge, what overlapped from a cell now gone is painted again.
    ScrollWindowEx(G.FHandle, Vert ? 0 : Shift, Vert ? Shift : 0, &Region, &Region, nullptr, nullptr, SW_INVALIDATE);
    constexpr Integer Reach = 4;
    TRect strip = Region, head = Region, tail = Region;
    if (Vert) {
        // For a region from 30 to 230 and a shift of -20, the uncovered strip is 206 to 230, the
        // last 4 pixels of reach included. The head is then 30 to 35 and the tail 225 to 230.
        if (Shift < 0) strip.Top = std::max(Region.Top, Region.Bottom + Shift - Reach);
        else strip.Bottom = std::min(Region.Bottom, Region.Top + Shift + Reach);
        head.Bottom = std::min(Region.Bottom, Region.Top + Reach + 1);
        tail.Top = std::max(Region.Top, Region.Bottom - Reach - 1);
    } else {
        if (Shift < 0) strip.Left = std::max(Region.Left, Region.Right + Shift - Reach);
        else strip.Right = std::min(Region.Right, Region.Left + Shift + Reach);
        head.Right = std::min(Region.Right, Region.Left + Reach + 1);
        tail.Left = std::max(Region.Left, Region.Right - Reach - 1);
    }
    tarvex::InvalidateRect(G.FHandle, &head, FALSE);
    tarvex::InvalidateRect(G.FHandle, &tail, FALSE);
    // The focus cell is drawn at once with whatever colours the canvas holds, and again by
    // the paint with the colours the paint leaves: the paint's drawing is the one to keep.
    if (!G.ErrorRowCol(G.FRow, G.FCol)) {
        const TCellInfo* cell = G.PeekCell(G.FRow, G.FCol);
        TRect focus = cell ? cell->GetRect() : G.GetCellRect(G.FRow, G.FCol);
        // Clipped to the moved region, so a focus cell lying wholly in the frozen part is not
        // drawn again.
        if (IntersectRect(&focus, &focus, &Region)) tarvex::InvalidateRect(G.FHandle, &focus, FALSE);
    }
    TRepaintRequests::InternalUpdate(G, G.FHandle, &strip, false);
}

// --- Scrolling to a place -------------------------------------------------------------------------

void TCustomRyxGrid::SetLeftCol(Integer Value) {
    if (ErrorRowCol(FLeftTop.Row, Value)) return;
    const TRect r = GetCellRect(FLeftTop.Row, Value);
    if (!(CheckFixColCount() && Value < FFixColCount)) RestoreFocus();
    // Advances by the distance from the scrolling edge to the column. At position 100, a column at
    // 180 and an edge at 50 give position 230.
    SetPosition(Position(sbHorizontal) + r.Left - TScrolling::GetLeftFixSpace(*this), sbHorizontal);
    // SetPosition moved the bar alone; this message brings the sheet after it and snaps to a whole
    // column.
    if (HandleAllocated()) SendMessage(FHandle, WM_HSCROLL, 255, 0);
}

void TCustomRyxGrid::SetTopRow(Integer Value) {
    if (ErrorRowCol(Value, FLeftTop.Col)) return;
    const TRect r = GetCellRect(Value, FLeftTop.Col);
    if (!(CheckFixRowCount() && Value < FFixRowCount)) RestoreFocus();
    // Works as in SetLeftCol, measured from the top edge of the scrolling part.
    SetPosition(Position(sbVertical) + r.Top - TScrolling::GetTopFixSpace(*this), sbVertical);
    if (HandleAllocated()) SendMessage(FHandle, WM_VSCROLL, 255, 0);
}

/// \return true when the view scrolled; false without a window or when neither the row nor the column is valid.
bool TCustomRyxGrid::ShowCell(Integer ARow, Integer ACol) {
    // One valid index is enough: a row can be brought into view with an invalid column and the
    // other way round, and the missing index is measured as 0.
    const bool rowOk = !ErrorRow(ARow), colOk = !ErrorCol(ACol);
    if (!rowOk && !colOk) return false;
    if (!HandleAllocated()) return false;
    bool scrolled = false;
    // Scrolls one bar to P, re-places the view and repaints the bar's title panel.
    auto scrollTo = [&](TScrollBarKind Kind, Integer P) {
        // Compared after SetPosition has clamped the request, so a cell that cannot be brought
        // nearer sends no message and does not count as a scroll.
        const Integer before = Position(Kind);
        SetPosition(P, Kind);
        if (Position(Kind) == before) return;
        scrolled = true;
        SendMessage(FHandle, Kind == sbVertical ? WM_VSCROLL : WM_HSCROLL, 255, 0);
        TRepaintRequests::UpdatePanel(*this, Kind == sbVertical ? 1 : 2);
    };
    // The position at which the cell's far edge meets the client's far edge, moved on so
    // that a whole row (column) begins the scrolling part, never past the cell itself.
    auto alignFar = [&](bool Vert, Integer Index, Integer Far) {
        Integer& off = Vert ? FTopOff : FLeftOff;
        const Integer space = Vert ? FTopSpace : FLeftSpace,
                      edge = Vert ? TSizing::GetTSpace(*this) : TSizing::GetLSpace(*this);
        // The position that puts the cell's far edge on the client's far edge. From position 0, a
        // row from 240 to 260 in a 210 pixel client gives 50.
        const Integer d = Position(Vert ? sbVertical : sbHorizontal) + Far - (Vert ? GetClientHeight() : GetClientWidth());
        const Integer saved = off;
        off = space - d;
        Integer f = TScrolling::InternalFirstCell(*this, edge, !Vert, -1, -1);
        if (f < 0) f = 0;
        TRect r = Vert ? TSizing::InternalCellRect(*this, f, 0) : TSizing::InternalCellRect(*this, 0, f);
        // A cell cut at the near edge is skipped, but never past the wanted one. In that example,
        // with 20 pixel rows and the edge at 0, row 2 begins at -10, so row 3 at 10 is taken and
        // the position becomes 60.
        if ((Vert ? r.Top : r.Left) < edge && f < Index) {
            ++f;
            r = Vert ? TSizing::InternalCellRect(*this, f, 0) : TSizing::InternalCellRect(*this, 0, f);
        }
        Integer p = d + (Vert ? r.Top : r.Left) - edge;
        // Restored before the wanted cell is measured against the present position, and so that
        // the later scroll message finds the offset the window really shows.
        off = saved;
        // A cell larger than the view keeps its near edge in sight.
        const TRect c = Vert ? GetCellRect(Index, 0) : GetCellRect(0, Index);
        const Integer pos = Position(Vert ? sbVertical : sbHorizontal);
        if ((Vert ? c.Top : c.Left) - (p - pos) <
            (Vert ? TScrolling::GetTopFixSpace(*this) : TScrolling::GetLeftFixSpace(*this)))
            p = d;
        return p;
    };
    if (rowOk) {
        // The row is handled first, and the column's rectangle is fetched only afterwards, when
        // any vertical scroll has already been applied.
        const TRect r = GetCellRect(ARow, colOk ? ACol : 0);
        const bool frozen = CheckFixRowCount() && ARow < FFixRowCount;
        if (!frozen && r.Top <= TScrolling::GetTopFixSpace(*this))
            scrollTo(sbVertical, Position(sbVertical) + r.Top - TScrolling::GetTopFixSpace(*this));
        else if (r.Bottom >= GetClientHeight()) scrollTo(sbVertical, alignFar(true, ARow, r.Bottom));
    }
    if (colOk) {
        const TRect r = GetCellRect(rowOk ? ARow : 0, ACol);
        const bool frozen = CheckFixColCount() && ACol < FFixColCount;
        if (!frozen && r.Left <= TScrolling::GetLeftFixSpace(*this))
            scrollTo(sbHorizontal, Position(sbHorizontal) + r.Left - TScrolling::GetLeftFixSpace(*this));
        else if (r.Right >= GetClientWidth()) scrollTo(sbHorizontal, alignFar(false, ACol, r.Right));
    }
    return scrolled;
}

// --- Bookmarks ------------------------------------------------------------------------------------

void TCustomRyxGrid::SaveBookmark() {
    // The bookmark holds pixels, not cells, and there is one per axis, so each call replaces the
    // last. After rows are inserted or resized it may point at another cell.
    FScrollState.FOldVertBookmark = Position(sbVertical);
    FScrollState.FOldHorzBookmark = Position(sbHorizontal);
}

void TCustomRyxGrid::RestoreBookmark() {
    if (!HandleAllocated()) return;
    // A sheet that has shrunk since the bookmark was saved clamps the position to its new range.
    // Each axis is finished with its own message before the next begins.
    SetPosition(FScrollState.FOldVertBookmark, sbVertical);
    SendMessage(FHandle, WM_VSCROLL, 255, 0);
    SetPosition(FScrollState.FOldHorzBookmark, sbHorizontal);
    SendMessage(FHandle, WM_HSCROLL, 255, 0);
}

}  // namespace tarvex
