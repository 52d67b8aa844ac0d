// The update bracket and the two ways the grid asks for a repaint: a rectangle added to
// the window's update region, or single cells painted at once on the control's canvas,
// clipped off the frozen rows and columns.
#include <algorithm>
#include <optional>

#include "../cells/CellInfo.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "GridSizing.h"
#include "GridStructureSteps.h"
#include "../platform/vcl/ClipGuard.h"
#include "GridRepaintRequests.h"
#include "RyxGrid.h"
#include "../platform/rtl/Restore.h"
#include "../platform/user/Paint.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

/// \details Brackets nest; TUpdateBracket closes one on every way out of a scope.
void TCustomRyxGrid::BeginUpdate() {
    // A hidden grid still counts the bracket but leaves WM_SETREDRAW alone. The message is a
    // switch, not a counter: nested calls send 0 again, and the single 1 sent by CloseUpdate
    // undoes them all. RestoreFocus comes first because it paints on the canvas at once.
    if (GetVisible()) {
        RestoreFocus();
        if (HandleAllocated()) SendMessage(FHandle, WM_SETREDRAW, 0, 0);
    }
    ++FUpdateCount;
}

/// \details The outermost bracket recalculates the formulas, settles the sizes and repaints the grid once. An unmatched
/// call does the same.
void TCustomRyxGrid::EndUpdate() {
    // DecUpdateCount updates the formulas itself when it brings the count to 0. The other branch
    // does so here for a call without a bracket, so both ways arrive at CloseUpdate with the
    // formulas updated.
    if (FUpdateCount > 0) {
        DecUpdateCount();
    } else {
        FUpdateCount = 0;
        UpdateFormula(false);
    }
    if (FUpdateCount != 0) return;
    UpdateCrossFlag();
    TStructureSteps(*this).CloseUpdate(TRect{});
}

/// \details The pending messages are handled first.
void TCustomRyxGrid::EndUpdate(const TRect& R) {
    // Handlers run by ProcessMessages may open or close brackets themselves, so the count is read
    // only after they are done.
    Application()->ProcessMessages();
    if (FUpdateCount > 0) --FUpdateCount;
    else FUpdateCount = 0;
    if (FUpdateCount != 0) return;
    UpdateFormula(false);
    UpdateCrossFlag();
    TStructureSteps(*this).CloseUpdate(R);
}

// Closes a bracket without updating the formulas or the cross flag; only the sizes are settled and
// the repaint requested. Like the other two, it treats an unmatched call as an outermost one.
void TCustomRyxGrid::InternalEndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
    else FUpdateCount = 0;
    if (FUpdateCount != 0) return;
    TStructureSteps(*this).CloseUpdate(TRect{});
}

// The work of the outermost bracket's end: the heights that waited, the title panels, and
// one repaint of R (all of the control when R is empty).
void TCustomRyxGrid::TStructureSteps::CloseUpdate(const TRect& R) {
    // Without a window this takes the waiting request and clears the flag, so the block below runs
    // only for a grid that has one. After DecUpdateCount it usually finds nothing left to do.
    SettleRowTotals();
    if (G.FNeedReCalHeight) {
        // The flag is cleared before the work, so this block does not wipe out a request raised
        // while the sizes are being recalculated.
        G.FNeedReCalHeight = false;
        G.CalTotalWH(1, 0);
        TSizing::ResizeSheet(G, false, true);
        G.CalViewRegion();
        if (G.FShowPagesLine) G.GetPages();
        G.UpdateControlPos();
    }
    G.UpdateTitlePanelSize();
    if (G.GetVisible()) {
        // Redrawing must be on again before the repaint is requested below: while WM_SETREDRAW is
        // off, Windows does not let the window's changes be redrawn.
        if (G.HandleAllocated()) SendMessage(G.FHandle, WM_SETREDRAW, 1, 0);
        G.EndUpdateOle();
        G.EndUpdateUserControl();
        G.EndUpdateChart();
        if (R.IsEmpty()) G.Invalidate();
        else G.InvalidateRect(R, false);
        // The steps above may have moved or resized the current cell, so an open editor is placed
        // anew from the cell's rectangle as it is now.
        if (G.FEditors.GetEditorMode()) {
            TRect r;
            G.FEditors.CellEditRect(G.FCol, G.FRow, r);
            G.FEditors.UpdateEditorPos(G.FEditors.GetEditType(), r);
        }
    }
}

// Lowers the count and, at 0, settles the row totals and then the formulas, but requests no
// repaint; EndUpdate adds that through CloseUpdate. A count already below 1 is set to 0 and only
// the formulas are updated.
void TCustomRyxGrid::DecUpdateCount() {
    if (FUpdateCount < 1) {
        FUpdateCount = 0;
        UpdateFormula(false);
        return;
    }
    if (--FUpdateCount == 0) {
        TStructureSteps(*this).SettleRowTotals();
        UpdateFormula(false);
    }
}

void TCustomRyxGrid::TStructureSteps::SettleRowTotals() {
    // Serves only a grid without a window: total sizes and grid height, with no view region, pages
    // or controls. With a window the flag stays set for the fuller block in CloseUpdate.
    if (!G.FNeedReCalHeight || G.HandleAllocated()) return;
    G.FNeedReCalHeight = false;
    G.CalTotalWH(1, 0);
    G.FGridHeight = G.GetGridHeight();
}

void TCustomRyxGrid::UpdateTitlePanelSize() {
    if (FGridType == gtInvoice) return;
    // The left panel starts below the top one. A title width of 30 gives a panel 31 wide, but 0 or
    // less gives 0, so that the extra pixel does not leave a strip of a title that is switched
    // off.
    if (FLeftPanel)
        FLeftPanel->SetBounds(0, FTitleHeight, FTitleWidth <= 0 ? 0 : FTitleWidth + 1,
                              GetClientHeight() - FTitleHeight + 3);
    if (FTopPanel) FTopPanel->SetBounds(0, 0, GetClientWidth() + 3, FTitleHeight <= 0 ? 0 : FTitleHeight + 1);
    if (FEditors.GetEditorMode()) FEditors.UpdateEdit();
}

/// \details R is widened by 2 for the frames; nothing happens without a window. Erase is not used.
void TCustomRyxGrid::InvalidateRect(const TRect& R, bool Erase) {
    if (!HandleAllocated()) return;
    // The old focus frame is painted away first; InternalUpdate draws the frame again after the
    // request.
    RestoreFocus();
    TRect r = R;
    // An empty R means the whole control and must stay empty: widened, (0,0,0,0) would become
    // (-2,-2,2,2) and only a corner would be repainted.
    if (!r.IsEmpty()) r = Rect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2);
    TRepaintRequests::InternalUpdate(*this, FHandle, &r, Erase);
}

// No rectangle or an empty one invalidates the whole window. One that lies wholly outside the
// client area invalidates nothing and gives false, which keeps it from being taken for the empty
// case.
bool TCustomRyxGrid::TRepaintRequests::InternalUpdate(TCustomRyxGrid& G, HWND Wnd, const TRect* R, bool) {
    TFlagScope invalidating(G.FInvalidating);
    bool result = true;
    if (!R || R->IsEmpty()) {
        // The namespace is spelled out because the grid's own InvalidateRect would otherwise hide
        // the platform function.
        tarvex::InvalidateRect(Wnd, nullptr, FALSE);
    } else {
        const TRect r = GetRectInClient(G, *R);
        if (r.IsEmpty()) result = false;
        else tarvex::InvalidateRect(Wnd, &r, FALSE);
    }
    if (G.HandleAllocated()) G.DrawFocusRect(G.GetCanvas());
    return result;
}

// Cuts R to the client area. In a client of 400 by 300, (380,10,450,30) becomes (380,10,400,30);
// (410,10,450,30) would come out with Right before Left and is returned as the zero rectangle.
TRect TCustomRyxGrid::TRepaintRequests::GetRectInClient(TCustomRyxGrid& G, const TRect& R) {
    const TRect c = Rect(0, 0, G.GetClientWidth(), G.GetClientHeight());
    TRect r = Rect(std::max(R.Left, c.Left), std::max(R.Top, c.Top), std::min(R.Right, c.Right),
                   std::min(R.Bottom, c.Bottom));
    if (r.IsEmpty()) return TRect{};
    return r;
}

// An empty selection rectangle repaints the whole control, as InvalidateRect takes it.
void TCustomRyxGrid::TRepaintRequests::UpdateSelection(TCustomRyxGrid& G) { G.InvalidateRect(G.GetSelRect(), false); }

void TCustomRyxGrid::TRepaintRequests::UpdatePanel(TCustomRyxGrid& G, Integer Kind) {
    if (G.FGridType == gtInvoice) return;
    // Kind 1 is the left panel and 2 the top one; another value, or a panel without a window, does
    // nothing. The rectangle is in the panel's own coordinates, so it starts at 0,0.
    TInnerPanel* p = Kind == 1 ? G.FLeftPanel : Kind == 2 ? G.FTopPanel : nullptr;
    if (!p || !p->HandleAllocated()) return;
    const TRect r = Rect(0, 0, p->GetWidth(), p->GetHeight());
    tarvex::InvalidateRect(p->GetHandle(), &r, FALSE);
}

// Repaints the cell recorded in FSaveIndex without its focus frame once the current cell is
// another one. FRestoreFocused stops the painting from entering here again.
void TCustomRyxGrid::RestoreFocus() {
    if (FOptions.Contains(agoRowSelect) || FRestoreFocused) return;
    if (FSaveIndex == -1 || FCols <= 0) return;
    // FSaveIndex is row * FCols + column, with -1 for none: with 5 columns, 13 is row 2, column 3.
    // A change of FCols can turn it into a cell outside the grid, hence the ErrorRowCol check.
    const Integer r = FSaveIndex / FCols, c = FSaveIndex % FCols;
    if (r == FRow && c == FCol) return;
    if (ErrorRowCol(r, c) || !HandleAllocated()) return;
    TFlagScope restoring(FRestoreFocused);
    TCanvas* canvas = GetCanvas();
    if (TCellInfo* cell = PeekCell(r, c)) {
        // Drawn as it looks without the focus.
        TRestore<Integer> noFocus(FRow, -1);
        UpdateCell(canvas, cell, 0, 0, false, false);
    } else {
        UpdateEmptyCell(canvas, r, c, 0, 0, false, false);
    }
    DrawPagesLine(canvas);
}

void TCustomRyxGrid::RefreshCell(Integer ARow, Integer ACol) {
    if (ErrorRowCol(ARow, ACol) || !HandleAllocated()) return;
    TCellInfo* cell = PeekCell(ARow, ACol);
    // The selection is passed on only for a cell without a TCellInfo; an existing cell is drawn
    // from its own state.
    const bool selected = cell ? cell->GetSelected() : Selected(ARow, ACol);
    const bool current = ARow == FRow && ACol == FCol;
    if (current) RestoreFocus();
    if (cell) UpdateCell(GetCanvas(), cell, 0, 0, false, false);
    else UpdateEmptyCell(GetCanvas(), ARow, ACol, 0, 0, selected, false);
    // The frame is drawn here only when FSaveIndex does not already name this cell.
    if (current && ARow * FCols + ACol != FSaveIndex) DrawFocusRect(GetCanvas());
}

void TCustomRyxGrid::RefreshCell(TCellInfo* Cell) {
    if (!Cell || !HandleAllocated()) return;
    const bool current = Cell->GetRow() == GetRealRow() && Cell->GetCol() == GetRealCol();
    if (current) RestoreFocus();
    UpdateCell(GetCanvas(), Cell, 0, 0, false, false);
    if (current) DrawFocusRect(GetCanvas());
}

void TCustomRyxGrid::UpdateCell(TCanvas* Canvas, TCellInfo* Cell, Integer A, Integer B, bool F1, bool F2) {
    if (!Cell || !Canvas) return;
    if (TRepaintRequests::GetRectInClient(*this, Cell->GetRect()).IsEmpty()) return;
    // The guard sits in an optional so that it lasts until the drawing is done, yet does not exist
    // for a cell that needs no clip.
    std::optional<TClipGuard> clip;
    if (TRect r; TRepaintRequests::FrozenClip(*this, Cell->GetRow(), Cell->GetCol(), r)) clip.emplace(GetCanvas(), r);
    DrawCell(Canvas, Cell, A, B, F1, F2);
}

void TCustomRyxGrid::UpdateEmptyCell(TCanvas* Canvas, Integer ARow, Integer ACol, Integer A, Integer B, bool F1,
                                     bool F2) {
    if (!Canvas) return;
    if (TRepaintRequests::GetRectInClient(*this, GetCellRect(ARow, ACol)).IsEmpty()) return;
    std::optional<TClipGuard> clip;
    if (TRect r; TRepaintRequests::FrozenClip(*this, ARow, ACol, r)) clip.emplace(GetCanvas(), r);
    DrawEmptyCell(Canvas, ARow, ACol, A, B, F1, F2);
}

// True means the clip was narrowed and the caller now owns Rgn; it must hand Rgn and Status to
// RestoreUpdateRegion. On false neither is set and the canvas is unchanged.
bool TCustomRyxGrid::TRepaintRequests::SaveUpdateRegion(TCustomRyxGrid& G, Integer ARow, Integer ACol, HRGN& Rgn,
                                                        Integer& Status) {
    TRect clip;
    if (!FrozenClip(G, ARow, ACol, clip)) return false;
    HDC dc = G.GetCanvas()->GetHandle();
    // GetClipRgn copies into a region that must exist already, hence the empty one. It returns 1
    // for a copied clip, 0 when there was none and -1 on failure.
    Rgn = CreateRectRgn(0, 0, 0, 0);
    Status = GetClipRgn(dc, Rgn);
    IntersectClipRect(dc, clip.Left, clip.Top, clip.Right, clip.Bottom);
    return true;
}

// Finds the area a scrolling cell may paint in, so that it does not run over the frozen part.
// False means no clip is needed: nothing is frozen, the cell does not scroll, or there is no
// window.
bool TCustomRyxGrid::TRepaintRequests::FrozenClip(TCustomRyxGrid& G, Integer ARow, Integer ACol, TRect& Clip) {
    const bool fixRows = G.CheckFixRowCount(), fixCols = G.CheckFixColCount();
    if (!fixRows && !fixCols) return false;
    // A cell covered by a merge is judged by the merge's first cell, since that decides whether
    // the area belongs to the frozen part.
    if (TCellInfo* c = G.PeekCell(ARow, ACol); c && !c->GetNeedDraw()) {
        ARow = c->GetMergeRow();
        ACol = c->GetMergeCol();
    }
    const bool inFixRows = ARow < G.FFixRowCount, inFixCols = ACol < G.FFixColCount;
    if (G.FFixRowCount == 0 && inFixCols) return false;
    if (G.FFixColCount == 0 && inFixRows) return false;
    if (G.FFixRowCount > 0 && G.FFixColCount > 0 && inFixRows && inFixCols) return false;
    if (!G.HandleAllocated()) return false;
    const Integer colEdge = fixCols ? G.GetCellRect(0, G.FFixColCount - 1).Right : 0;
    const Integer rowEdge = fixRows ? G.GetCellRect(G.FFixRowCount - 1, 0).Bottom : 0;
    const Integer left0 = G.GetCellRect(0, 0).Left, top0 = G.GetCellRect(0, 0).Top;
    TRect& clip = Clip;
    // With frozen edges at x 100 and y 20, an ordinary cell is kept to the right of 100 and below
    // 20. A cell in the frozen columns is kept only below 20, one in the frozen rows only to the
    // right of 100.
    if (fixCols && !fixRows) clip = Rect(colEdge, top0, G.GetClientWidth(), G.GetClientHeight());
    else if (fixRows && !fixCols) clip = Rect(left0, rowEdge, G.GetClientWidth(), G.GetClientHeight());
    else if (!inFixRows && !inFixCols) clip = Rect(colEdge, rowEdge, G.GetClientWidth(), G.GetClientHeight());
    else if (inFixCols) clip = Rect(left0, rowEdge, G.GetClientWidth(), G.GetClientHeight());
    else clip = Rect(colEdge, top0, G.GetClientWidth(), G.GetClientHeight());
    return true;
}

void TCustomRyxGrid::TRepaintRequests::RestoreUpdateRegion(TCustomRyxGrid& G, HRGN Rgn, Integer Status) {
    if (G.HandleAllocated()) {
        HDC dc = G.GetCanvas()->GetHandle();
        // Status 0 means there was no clip before, so the narrowed one is removed; after a failed
        // save the clip is left as it is. SelectClipRgn works on a copy, so the region can be
        // deleted afterwards in each case.
        if (Status == 0) SelectClipRgn(dc, nullptr);
        else if (Status > 0) SelectClipRgn(dc, Rgn);
    }
    if (Rgn) DeleteObject(Rgn);
}

}  // namespace tarvex
