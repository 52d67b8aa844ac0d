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

int BarOf(TScrollBarKind Kind) { return Kind == sbHorizontal ? SB_HORZ : SB_VERT; }

// The index in Lo..Hi whose span [start, end) holds Pos, spans growing with the index;
// a far edge belongs to the next one, and the far edge of the very last one to it.
template <class TEdges>
Integer SpanSearch(Integer Pos, Integer Lo, Integer Hi, Integer Last, TEdges Edges) {
    Integer lo = Lo, hi = Hi;
    while (lo <= hi) {
        const Integer mid = lo + (hi - lo) / 2;
        const auto [a, b] = Edges(mid);
        if (a <= Pos && Pos < b) return mid;
        if (Pos >= b) lo = mid + 1;
        else hi = mid - 1;
    }
    if (Hi >= 0 && Hi == Last && Edges(Hi).second == Pos) return Hi;
    return -1;
}

}  // namespace

// --- Bars -------------------------------------------------------------------------------------------

bool TCustomRyxGrid::BarShown(TScrollBarKind Kind) const {
    return FScrollBars == ssBoth || FScrollBars == (Kind == sbVertical ? ssVertical : ssHorizontal);
}

Integer TCustomRyxGrid::Position(TScrollBarKind Kind) const {
    if (!HandleAllocated()) return 0;
    if (!BarShown(Kind)) return FScrollState.FHiddenBars[Kind].Pos;
    return GetScrollPos(FHandle, BarOf(Kind));
}

Integer TCustomRyxGrid::GetRang(TScrollBarKind Kind) const {
    if (!HandleAllocated()) return 0;
    if (!BarShown(Kind)) return FScrollState.FHiddenBars[Kind].Range;
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    if (!GetScrollInfo(FHandle, BarOf(Kind), si)) return 0;
    return si.nMax;
}

Integer TCustomRyxGrid::RealRange(TScrollBarKind Kind) const {
    if (!HandleAllocated()) return 0;
    if (!BarShown(Kind)) return FScrollState.FHiddenBars[Kind].Range;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    if (!GetScrollInfo(FHandle, BarOf(Kind), si)) return 0;
    const Int64 page = si.nPage > 0 ? static_cast<Int64>(si.nPage) - 1 : 0;
    return static_cast<Integer>(std::max<Int64>(static_cast<Int64>(si.nMax) - page - si.nMin, 0));
}

void TCustomRyxGrid::SetPosition(Integer Value, TScrollBarKind Kind) {
    if (!HandleAllocated()) return;
    Value = std::clamp(Value, 0, RealRange(Kind));
    if (!BarShown(Kind)) FScrollState.FHiddenBars[Kind].Pos = Value;
    else if (Value != Position(Kind)) SetScrollPos(FHandle, BarOf(Kind), Value, TRUE);
}

void TCustomRyxGrid::RewindView(TScrollBarKind Kind) {
    SetPosition(0, Kind);
    if (Kind == sbHorizontal) FLeftOff = FLeftSpace;
    else FTopOff = FTopSpace;
}

void TCustomRyxGrid::ScrollToOrigin() {
    SetPosition(0, sbHorizontal);
    SetPosition(0, sbVertical);
    FLeftOff = FLeftSpace;
    FTopOff = FTopSpace;
}

Integer TCustomRyxGrid::ControlSize(TScrollBarKind Kind, bool ControlSB, bool AssumeSB) {
    Integer size = Kind == sbVertical ? GetClientHeight() : GetClientWidth();
    if (ControlSB || !HandleAllocated()) return size;
    const DWORD style = static_cast<DWORD>(GetWindowLong(FHandle, GWL_STYLE));
    const DWORD other = Kind == sbVertical ? WS_HSCROLL : WS_VSCROLL;
    Integer bar = GetSystemMetrics(Kind == sbVertical ? SM_CYHSCROLL : SM_CXVSCROLL);
    if (style & (WS_BORDER | WS_THICKFRAME)) bar -= 1;
    if (AssumeSB && !(style & other)) size -= bar;
    else if (!AssumeSB && (style & other)) size += bar;
    return size;
}

void TCustomRyxGrid::SetScrollPageSize(TScrollBarKind Bar, Integer Range) {
    if (!HandleAllocated()) return;
    Range = std::max(Range, 0);
    if (!BarShown(Bar)) {
        FScrollState.FHiddenBars[Bar].Range = Range;
        FScrollState.FHiddenBars[Bar].Pos = std::min(FScrollState.FHiddenBars[Bar].Pos, Range);
        return;
    }
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    if (Range > 0) {
        const Integer extent = Bar == sbVertical ? GetClientHeight() : ControlSize(sbHorizontal, false, true);
        si.nPage = static_cast<UINT>(std::max(extent, 0) + 1);
        si.nMax = static_cast<int>(std::min<Int64>(static_cast<Int64>(Range) + si.nPage - 1, INT32_MAX));
    }
    SetScrollInfo(FHandle, BarOf(Bar), si, TRUE);
}

void TCustomRyxGrid::UpdateScrollRange() {
    if (FCreating || FShowCelling || !HandleAllocated()) return;
    const Integer V = Position(sbVertical), H = Position(sbHorizontal);
    Integer W = 0, Hh = 0;
    {
        TFlagScope updating(FScrollState.FUpdateScroll);
        // Two bars that stand only because of each other both go: a sheet that fits the
        // client area without bars needs neither.
        {
            const DWORD style = static_cast<DWORD>(GetWindowLong(FHandle, GWL_STYLE));
            const Integer fullW = GetClientWidth() + ((style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
            const Integer fullH = GetClientHeight() + ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
            if ((style & (WS_HSCROLL | WS_VSCROLL)) && FGridWidth + FLeftSpace + FRightSpace <= fullW &&
                FGridHeight + FTopSpace + FBottomSpace <= fullH) {
                SetScrollPageSize(sbHorizontal, 0);
                SetScrollPageSize(sbVertical, 0);
            }
        }
        // A bar that appears or goes changes the client area, and with it the other range.
        for (int pass = 0; pass < 3; ++pass) {
            const Integer cw = GetClientWidth(), ch = GetClientHeight();
            W = std::max<Integer>(FGridWidth + FLeftSpace + FRightSpace - cw, 0);
            Hh = std::max<Integer>(FGridHeight + FTopSpace + FBottomSpace - ch, 0);
            SetScrollPageSize(sbHorizontal, W);
            SetScrollPageSize(sbVertical, Hh);
            if (GetClientWidth() == cw && GetClientHeight() == ch) break;
        }
        {
            TFlagScope showing(FShowCelling);
            const bool live = FUpdateCount == 0 && GetVisible() && !InUpdate;
            bool lost = false;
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
            if (lost) UpdateControlPos();
        }
    }
    FShowW = W > 0;
    FShowH = Hh > 0;
    CalViewRegion();
}

bool TCustomRyxGrid::CalPosition(TScrollBarKind Kind) {
    const bool vert = Kind == sbVertical;
    Integer& off = vert ? FTopOff : FLeftOff;
    const Integer space = vert ? FTopSpace : FLeftSpace;
    Integer p = space - off;
    bool clamped = false;
    const Integer range = RealRange(Kind);
    if (p > range) {
        p = range;
        clamped = true;
    }
    off = space - p;
    SetPosition(p, Kind);
    return clamped;
}

// --- Finding rows and columns by pixel ------------------------------------------------------------

Integer TCustomRyxGrid::InternalFirstCell(Integer Pos, bool Horz, Integer Lo, Integer Hi) const {
    const Integer last = (Horz ? FCols : FRows) - 1;
    if (last < 0) return -1;
    if (Lo < 0) Lo = 0;
    if (Hi < 0) Hi = last;
    Hi = std::min(Hi, last);
    return SpanSearch(Pos, Lo, Hi, last, [&](Integer I) {
        const TRect r = Horz ? TSizing::InternalCellRect(*this, 0, I) : TSizing::InternalCellRect(*this, I, 0);
        return Horz ? std::pair{r.Left, r.Right} : std::pair{r.Top, r.Bottom};
    });
}

Integer TCustomRyxGrid::GetFirstCell(Integer Pos, bool Horz, Integer Lo, Integer Hi) const {
    const Integer last = (Horz ? FCols : FRows) - 1;
    if (last < 0) return -1;
    if (Lo < 0) Lo = 0;
    if (Hi < 0) Hi = last;
    Hi = std::min(Hi, last);
    return SpanSearch(Pos, Lo, Hi, last, [&](Integer I) {
        const TRect r = Horz ? GetCellRect(0, I) : GetCellRect(I, 0);
        return Horz ? std::pair{r.Left, r.Right} : std::pair{r.Top, r.Bottom};
    });
}

Integer TCustomRyxGrid::GetLeftFixSpace() const {
    if (FGridType == gtInvoice) return 0;
    return FLeftSpace + (CheckFixColCount() ? GetColsW(FFixColCount - 1) : 0);
}

Integer TCustomRyxGrid::GetTopFixSpace() const {
    if (FGridType == gtInvoice) return 0;
    return FTopSpace + (CheckFixRowCount() ? GetRowsH(FFixRowCount - 1) : 0);
}

// --- View region ----------------------------------------------------------------------------------

void TCustomRyxGrid::CalViewRegion() {
    const TRowCol old = FLeftTop;
    const bool fixRows = CheckFixRowCount(), fixCols = CheckFixColCount();
    const Integer lastRow = FRows - 1, lastCol = FCols - 1;
    if (lastRow < 0 || lastCol < 0) {
        FLeftTop = FRightBottom = RowCol(0, 0);
    } else {
        FLeftTop = RowCol(fixRows ? std::min(FFixRowCount, lastRow) : 0, fixCols ? std::min(FFixColCount, lastCol) : 0);
        FRightBottom = RowCol(lastRow, lastCol);
        const Integer x0 = fixCols ? GetColsW(FFixColCount - 1) + FLeftSpace : FGridType == gtInvoice ? 0 : FLeftSpace;
        const Integer y0 = fixRows ? GetRowsH(FFixRowCount - 1) + FTopSpace : FGridType == gtInvoice ? 0 : FTopSpace;
        const Integer r = GetFirstCell(y0, false, FLeftTop.Row, -1);
        if (r >= 0) FLeftTop.Row = r;
        const Integer c = GetFirstCell(x0, true, FLeftTop.Col, -1);
        if (c >= 0) FLeftTop.Col = c;
        // A hidden run just above the first row shown belongs to the view, the frozen
        // rows never do.
        FLeftTop.Row =
            std::max(TSizing::GetFirstNoHeightRow(*this, FLeftTop.Row), fixRows ? std::min(FFixRowCount, lastRow) : 0);
        FLeftTop.Col =
            std::max(TSizing::GetFirstNoWidthCol(*this, FLeftTop.Col), fixCols ? std::min(FFixColCount, lastCol) : 0);
        // The row (column) cut by the client's far edge: the first whose far edge reaches it.
        const Integer ch = GetClientHeight(), cw = GetClientWidth();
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
        if (rb >= 0 && GetCellRect(rb, 0).Top < ch) FRightBottom.Row = rb;
        Integer cb = firstReaching(FLeftTop.Col, lastCol, cw, [&](Integer I) { return GetCellRect(0, I).Right; });
        if (cb >= 0 && GetCellRect(0, cb).Left < cw) FRightBottom.Col = cb;
    }
    CalFixViewRegion();
    if (!(FLeftTop == old) && OnLeftTopChange) OnLeftTopChange(this);
}

TCellArea TCustomRyxGrid::CalPrintViewRegion(Integer Width, Integer Height, Integer OffsetX, Integer OffsetY) const {
    TCellArea a{0, 0, FRows - 1, FCols - 1};
    if (FRows <= 0 || FCols <= 0) return a;
    const Integer r1 = GetFirstCell(OffsetY, false, -1, -1);
    const Integer c1 = GetFirstCell(OffsetX, true, -1, -1);
    a.Row1 = r1 >= 0 ? std::min(r1, FRows - 1) : 0;
    a.Col1 = c1 >= 0 ? std::min(c1, FCols - 1) : 0;
    for (Integer r = a.Row1; r < FRows; ++r) {
        const TRect rc = GetCellRect(r, 0);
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

// --- Step sizes -----------------------------------------------------------------------------------

namespace {

// The pixel edge below (right of) which the scrolling part begins, for the step searches.
Integer StepLimit(TGridType Type, Integer FrozenEdge, Integer TitleSize) {
    return Type == gtInvoice ? 0 : FrozenEdge + TitleSize;
}

}  // namespace

// The first row (column) from the view's first one whose far edge lies beyond the limit,
// with a size; -1 when none.
static Integer NextStepIndex(Integer From, Integer Last, Integer Limit, const std::function<TRect(Integer)>& RectOf,
                             const std::function<Integer(Integer)>& SizeOf, bool Horz) {
    for (Integer i = std::max(From, 0); i <= Last; ++i) {
        const TRect r = RectOf(i);
        if ((Horz ? r.Right : r.Bottom) > Limit && SizeOf(i) > 0) return i;
    }
    return -1;
}

static Integer UpStepIndex(Integer From, Integer Last, Integer Limit, const std::function<TRect(Integer)>& RectOf,
                           const std::function<Integer(Integer)>& SizeOf, bool Horz) {
    for (Integer i = std::min(From, Last); i >= 0; --i) {
        const TRect r = RectOf(i);
        if ((Horz ? r.Left : r.Top) < Limit && SizeOf(i) > 0) return i;
    }
    return -1;
}

Integer TCustomRyxGrid::GetNextRowHeight() {
    const Integer limit = StepLimit(FGridType, GetRowsH(FFixRowCount - 1), FTitleHeight);
    const Integer r = NextStepIndex(FLeftTop.Row, FRows - 1, limit, [this](Integer I) { return GetCellRect(I, 0); },
                                    [this](Integer I) { return FRowHeights[static_cast<size_t>(I)].Height; }, false);
    return r < 0 ? 0 : FRowHeights[static_cast<size_t>(r)].Height;
}

Integer TCustomRyxGrid::GetUpRowHeight() {
    const Integer limit = StepLimit(FGridType, GetRowsH(FFixRowCount - 1), FTitleHeight);
    const Integer r = UpStepIndex(FLeftTop.Row, FRows - 1, limit, [this](Integer I) { return GetCellRect(I, 0); },
                                  [this](Integer I) { return FRowHeights[static_cast<size_t>(I)].Height; }, false);
    return r < 0 ? 0 : FRowHeights[static_cast<size_t>(r)].Height;
}

Integer TCustomRyxGrid::GetNextColWidth() {
    const Integer limit = StepLimit(FGridType, GetColsW(FFixColCount - 1), FTitleWidth);
    const Integer c = NextStepIndex(FLeftTop.Col, FCols - 1, limit, [this](Integer I) { return GetCellRect(0, I); },
                                    [this](Integer I) { return Columns(I)->FWidth; }, true);
    return c < 0 ? 0 : Columns(c)->FWidth;
}

Integer TCustomRyxGrid::GetUpColWidth() {
    const Integer limit = StepLimit(FGridType, GetColsW(FFixColCount - 1), FTitleWidth);
    const Integer c = UpStepIndex(FLeftTop.Col, FCols - 1, limit, [this](Integer I) { return GetCellRect(0, I); },
                                  [this](Integer I) { return Columns(I)->FWidth; }, true);
    return c < 0 ? 0 : Columns(c)->FWidth;
}

Integer TCustomRyxGrid::GetNext18RowHeight() {
    const Integer limit = StepLimit(FGridType, GetRowsH(FFixRowCount - 1), FTitleHeight);
    const Integer r = NextStepIndex(FLeftTop.Row, FRows - 1, limit, [this](Integer I) { return GetCellRect(I, 0); },
                                    [this](Integer I) { return FRowHeights[static_cast<size_t>(I)].Height; }, false);
    if (r < 0) return 0;
    const Integer last = std::min(r + 17, FRows - 1);
    return GetRowsH(last) - GetRowsH(r - 1);
}

Integer TCustomRyxGrid::GetUp18RowHeight() {
    const Integer limit = StepLimit(FGridType, GetRowsH(FFixRowCount - 1), FTitleHeight);
    const Integer r = UpStepIndex(FLeftTop.Row, FRows - 1, limit, [this](Integer I) { return GetCellRect(I, 0); },
                                  [this](Integer I) { return FRowHeights[static_cast<size_t>(I)].Height; }, false);
    if (r < 0) return 0;
    return GetRowsH(r) - GetRowsH(std::max(r - 17, 0) - 1);
}

Integer TCustomRyxGrid::GetNext18ColWidth() {
    const Integer limit = StepLimit(FGridType, GetColsW(FFixColCount - 1), FTitleWidth);
    const Integer c = NextStepIndex(FLeftTop.Col, FCols - 1, limit, [this](Integer I) { return GetCellRect(0, I); },
                                    [this](Integer I) { return Columns(I)->FWidth; }, true);
    if (c < 0) return 0;
    const Integer last = std::min(c + 17, FCols - 1);
    return GetColsW(last) - GetColsW(c - 1);
}

Integer TCustomRyxGrid::GetUp18ColWidth() {
    const Integer limit = StepLimit(FGridType, GetColsW(FFixColCount - 1), FTitleWidth);
    const Integer c = UpStepIndex(FLeftTop.Col, FCols - 1, limit, [this](Integer I) { return GetCellRect(0, I); },
                                  [this](Integer I) { return Columns(I)->FWidth; }, true);
    if (c < 0) return 0;
    return GetColsW(c) - GetColsW(std::max(c - 17, 0) - 1);
}

// --- Scroll codes ---------------------------------------------------------------------------------

namespace {

// The scrolling state of one bar, so that the rules below read alike for both.
struct TBarView {
    bool Vert;
    Integer& Off;
    Integer Space;
    Integer Edge;   // where the scrolling part begins
};

}  // namespace

// The position P moved so that a whole row (column) begins at the scrolling part's edge:
// the one standing at the edge, or with EndRule and a sheet that ends in a cut row, the next.
static Integer SnapToCell(TCustomRyxGrid* G, TBarView V, Integer P, bool EndRule, Integer Count,
                          Integer Extent, const std::function<Integer(Integer)>& Total) {
    const Integer saved = V.Off;
    V.Off = V.Space - P;
    Integer first = G->InternalFirstCell(V.Edge, !V.Vert, -1, -1);
    if (first < 0) first = 0;
    if (EndRule && Total(Count - 1) - Total(first - 1) > Extent - V.Edge) first = std::min(first + 1, Count - 1);
    const TRect r = V.Vert ? TCustomRyxGrid::TSizing::InternalCellRect(*G, first, 0)
                           : TCustomRyxGrid::TSizing::InternalCellRect(*G, 0, first);
    P += (V.Vert ? r.Top : r.Left) - V.Edge;
    V.Off = saved;
    return P;
}

bool TCustomRyxGrid::ScrollMessage(TWMScroll& Msg) {
    const bool vert = FScrollState.FKind == sbVertical;
    TBarView v{vert, vert ? FTopOff : FLeftOff, vert ? FTopSpace : FLeftSpace,
               vert ? TSizing::GetTSpace(*this) : TSizing::GetLSpace(*this)};
    const Integer count = vert ? FRows : FCols;
    const Integer extent = vert ? GetClientHeight() : GetClientWidth();
    auto total = [this, vert](Integer I) { return vert ? GetRowsH(I) : GetColsW(I); };
    const bool sheet = FGridType != gtInvoice;
    auto atEnd = [&] {
        if (!sheet || count <= 0) return false;
        return vert ? GetCellRect(FRows - 1, 0).Bottom <= GetClientHeight()
                    : GetCellRect(0, FCols - 1).Right <= GetClientWidth();
    };
    auto grow = [&](Integer P) {
        if (sheet && P > RealRange(FScrollState.FKind)) {
            if (BarShown(FScrollState.FKind) && HandleAllocated()) {
                SCROLLINFO si;
                si.fMask = SIF_RANGE | SIF_PAGE;
                GetScrollInfo(FHandle, BarOf(FScrollState.FKind), si);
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
            if (count >= 5000) return false;
            SetPosition(trackPos(), FScrollState.FKind);
            return true;
        }
        if (!(vert ? VertScrollTracking : HorzScrollTracking)) return false;
    }
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK || code == 255) {
        Integer p = code == 255 ? pos : trackPos();
        if (p > pos && atEnd()) return false;
        if (sheet && count > 0) p = snap(p, p == RealRange(FScrollState.FKind));
        grow(p);
        return true;
    }
    if (code == SB_BOTTOM) {
        if (atEnd()) return false;
        Integer p = RealRange(FScrollState.FKind);
        if (sheet && count > 0) p = snap(p, true);
        grow(p);
        return true;
    }
    Integer step = 0;
    switch (code) {
        case SB_LINEUP: step = vert ? GetUpRowHeight() : GetUpColWidth(); break;
        case SB_LINEDOWN: step = vert ? GetNextRowHeight() : GetNextColWidth(); break;
        case SB_PAGEUP: step = vert ? GetUp18RowHeight() : GetUp18ColWidth(); break;
        case SB_PAGEDOWN: step = vert ? GetNext18RowHeight() : GetNext18ColWidth(); break;
        default: break;
    }
    if (!sheet && step <= 0) step = 18;
    switch (code) {
        case SB_LINEUP:
        case SB_PAGEUP:
            SetPosition(pos - step, FScrollState.FKind);
            CheckScroll();
            return true;
        case SB_LINEDOWN:
            if (atEnd()) return false;
            grow(pos + step);
            return true;
        case SB_PAGEDOWN: {
            if (atEnd()) return false;
            Integer p = pos + step;
            if (p > RealRange(FScrollState.FKind)) {
                p = RealRange(FScrollState.FKind);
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

void TCustomRyxGrid::CheckScroll() {
    if (FGridType == gtInvoice) return;
    const bool vert = FScrollState.FKind == sbVertical;
    if ((vert ? FRows : FCols) <= 0) return;
    Integer& off = vert ? FTopOff : FLeftOff;
    const Integer space = vert ? FTopSpace : FLeftSpace,
                  edge = vert ? TSizing::GetTSpace(*this) : TSizing::GetLSpace(*this);
    Integer p = Position(FScrollState.FKind);
    const Integer saved = off;
    off = space - p;
    Integer first = InternalFirstCell(edge, !vert, -1, -1);
    if (first < 0) first = 0;
    const TRect r = vert ? TSizing::InternalCellRect(*this, first, 0) : TSizing::InternalCellRect(*this, 0, first);
    const Integer start = vert ? r.Top : r.Left;
    off = saved;
    if (start != edge) {
        p += start - edge;
        SetPosition(p, FScrollState.FKind);
    }
}

// --- The scroll handlers --------------------------------------------------------------------------

namespace {

bool CanTakeFocus(TCustomRyxGrid* G) {
    if (TCustomForm* f = TCustomRyxGrid::GetTopParentForm(G))
        if (!f->GetVisible() || !f->GetEnabled()) return false;
    const TComponentState s = G->GetComponentState();
    return G->GetVisible() && G->GetEnabled() && G->CanFocus() && G->GetTabStop() && !s.Contains(csDesigning) &&
           !s.Contains(csLoading);
}

}  // namespace

void TCustomRyxGrid::WMHScroll(TWMScroll& Message) { ScrollHandler(sbHorizontal, Message); }
void TCustomRyxGrid::WMVScroll(TWMScroll& Message) { ScrollHandler(sbVertical, Message); }

void TCustomRyxGrid::ScrollHandler(TScrollBarKind Kind, TWMScroll& Message) {
    const Integer code = static_cast<WORD>(Message.ScrollCode());
    if (code == SB_ENDSCROLL) {
        FUpdateShowCell = true;
        return;
    }
    if (FDestroying || !HandleAllocated() || FPainting) return;
    // The grid's own re-placing code comes from code, never from the user: it neither
    // pulls the keyboard focus away from another control nor closes an editor while the
    // view stays where it is.
    const bool own = code == 255;
    if (!own) {
        HideEditor();
        if (CanTakeFocus(this)) {
            try {
                SetFocus();
            } catch (...) {
            }
        }
    }
    FScrollState.FKind = Kind;
    if (!ScrollMessage(Message)) return;
    const bool vert = Kind == sbVertical;
    Integer& offset = vert ? FTopOff : FLeftOff;
    const Integer off = (vert ? FTopSpace : FLeftSpace) - Position(Kind);
    if (off == offset) return;
    if (own) HideEditor();
    const Integer shift = off - offset;
    offset = off;
    CalViewRegion();
    TRestore<bool> inScroll(FScrollState.FInScroll, true);
    if (FUpdateCount == 0) {
        const bool embedded = GetOleObjectCount() > 0 || GetUserControlCount() > 0 || GetRyxChartCount() > 0;
        if (!(vert ? FScrollState.FCrossFixRow : FScrollState.FCrossFixCol) && (FGridType == gtInvoice || !embedded)) {
            // The frozen part and the title panel keep their pixels. The line on the frozen
            // edge is the scrolled cells' own first line, which they draw over the frozen
            // cells' last one: it moves with them.
            TRect r = Rect(0, 0, GetClientWidth(), GetClientHeight());
            if (vert) {
                if (FGridType != gtInvoice && FTopPanel) r.Top = FTitleHeight;
                if (CheckFixRowCount() && FRows > 0) r.Top = GetCellRect(std::min(FFixRowCount, FRows) - 1, 0).Bottom;
            } else {
                if (FGridType != gtInvoice && FLeftPanel) r.Left = FTitleWidth;
                // The frozen rows' scrolled cells start one pixel left of the frozen edge.
                if (CheckFixColCount() && FCols > 0) r.Left = GetCellRect(0, std::min(FFixColCount, FCols) - 1).Right - 1;
            }
            ScrollRegion(vert, shift, r);
        } else {
            Invalidate();
        }
    }
    UpdateControlPos();
}

bool TCustomRyxGrid::CanScrollByCopy() const {
    // What stays put in the window while the sheet moves cannot be copied along with it.
    const TGraphic* picture = FBackGround ? FBackGround->GetGraphic() : nullptr;
    if (picture && picture->GetWidth() > 0 && picture->GetHeight() > 0) return false;
    return !OnDrawGridBackground && !OnDrawGridForeground;
}

void TCustomRyxGrid::ScrollRegion(bool Vert, Integer Shift, const TRect& Region) {
    const Integer extent = Vert ? Region.Height() : Region.Width();
    if (Shift == 0 || std::abs(Shift) >= extent || !CanScrollByCopy()) {
        TRepaintRequests::InternalUpdate(*this, FHandle, &Region, false);
        return;
    }
    // The pixels that stay visible move; only the strip the move uncovers is painted, reaching
    // a few pixels further in where a neighbour's thick frame may lie. Along the edge the cells
    // leave by, and along the frozen edge, what overlapped from a cell now gone is painted again.
    ScrollWindowEx(FHandle, Vert ? 0 : Shift, Vert ? Shift : 0, &Region, &Region, nullptr, nullptr, SW_INVALIDATE);
    constexpr Integer Reach = 4;
    TRect strip = Region, head = Region, tail = Region;
    if (Vert) {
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
    tarvex::InvalidateRect(FHandle, &head, FALSE);
    tarvex::InvalidateRect(FHandle, &tail, FALSE);
    // The focus cell is drawn at once with whatever colours the canvas holds, and again by
    // the paint with the colours the paint leaves: the paint's drawing is the one to keep.
    if (!ErrorRowCol(FRow, FCol)) {
        const TCellInfo* cell = PeekCell(FRow, FCol);
        TRect focus = cell ? cell->GetRect() : GetCellRect(FRow, FCol);
        if (IntersectRect(&focus, &focus, &Region)) tarvex::InvalidateRect(FHandle, &focus, FALSE);
    }
    TRepaintRequests::InternalUpdate(*this, FHandle, &strip, false);
}

// --- Scrolling to a place -------------------------------------------------------------------------

void TCustomRyxGrid::SetLeftCol(Integer Value) {
    if (ErrorRowCol(FLeftTop.Row, Value)) return;
    const TRect r = GetCellRect(FLeftTop.Row, Value);
    if (!(CheckFixColCount() && Value < FFixColCount)) RestoreFocus();
    SetPosition(Position(sbHorizontal) + r.Left - GetLeftFixSpace(), sbHorizontal);
    if (HandleAllocated()) SendMessage(FHandle, WM_HSCROLL, 255, 0);
}

void TCustomRyxGrid::SetTopRow(Integer Value) {
    if (ErrorRowCol(Value, FLeftTop.Col)) return;
    const TRect r = GetCellRect(Value, FLeftTop.Col);
    if (!(CheckFixRowCount() && Value < FFixRowCount)) RestoreFocus();
    SetPosition(Position(sbVertical) + r.Top - GetTopFixSpace(), sbVertical);
    if (HandleAllocated()) SendMessage(FHandle, WM_VSCROLL, 255, 0);
}

/// \return true when the view scrolled; false without a window or when neither the row nor the column is valid.
bool TCustomRyxGrid::ShowCell(Integer ARow, Integer ACol) {
    const bool rowOk = !ErrorRow(ARow), colOk = !ErrorCol(ACol);
    if (!rowOk && !colOk) return false;
    if (!HandleAllocated()) return false;
    bool scrolled = false;
    // Scrolls one bar to P, re-places the view and repaints the bar's title panel.
    auto scrollTo = [&](TScrollBarKind Kind, Integer P) {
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
        const Integer d = Position(Vert ? sbVertical : sbHorizontal) + Far - (Vert ? GetClientHeight() : GetClientWidth());
        const Integer saved = off;
        off = space - d;
        Integer f = InternalFirstCell(edge, !Vert, -1, -1);
        if (f < 0) f = 0;
        TRect r = Vert ? TSizing::InternalCellRect(*this, f, 0) : TSizing::InternalCellRect(*this, 0, f);
        if ((Vert ? r.Top : r.Left) < edge && f < Index) {
            ++f;
            r = Vert ? TSizing::InternalCellRect(*this, f, 0) : TSizing::InternalCellRect(*this, 0, f);
        }
        Integer p = d + (Vert ? r.Top : r.Left) - edge;
        off = saved;
        // A cell larger than the view keeps its near edge in sight.
        const TRect c = Vert ? GetCellRect(Index, 0) : GetCellRect(0, Index);
        const Integer pos = Position(Vert ? sbVertical : sbHorizontal);
        if ((Vert ? c.Top : c.Left) - (p - pos) < (Vert ? GetTopFixSpace() : GetLeftFixSpace())) p = d;
        return p;
    };
    if (rowOk) {
        const TRect r = GetCellRect(ARow, colOk ? ACol : 0);
        const bool frozen = CheckFixRowCount() && ARow < FFixRowCount;
        if (!frozen && r.Top <= GetTopFixSpace()) scrollTo(sbVertical, Position(sbVertical) + r.Top - GetTopFixSpace());
        else if (r.Bottom >= GetClientHeight()) scrollTo(sbVertical, alignFar(true, ARow, r.Bottom));
    }
    if (colOk) {
        const TRect r = GetCellRect(rowOk ? ARow : 0, ACol);
        const bool frozen = CheckFixColCount() && ACol < FFixColCount;
        if (!frozen && r.Left <= GetLeftFixSpace()) scrollTo(sbHorizontal, Position(sbHorizontal) + r.Left - GetLeftFixSpace());
        else if (r.Right >= GetClientWidth()) scrollTo(sbHorizontal, alignFar(false, ACol, r.Right));
    }
    return scrolled;
}

// --- Bookmarks ------------------------------------------------------------------------------------

void TCustomRyxGrid::SaveBookmark() {
    FScrollState.FOldVertBookmark = Position(sbVertical);
    FScrollState.FOldHorzBookmark = Position(sbHorizontal);
}

void TCustomRyxGrid::RestoreBookmark() {
    if (!HandleAllocated()) return;
    SetPosition(FScrollState.FOldVertBookmark, sbVertical);
    SendMessage(FHandle, WM_VSCROLL, 255, 0);
    SetPosition(FScrollState.FOldHorzBookmark, sbHorizontal);
    SendMessage(FHandle, WM_HSCROLL, 255, 0);
}

}  // namespace tarvex
