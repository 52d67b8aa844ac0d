// The shape of the sheet at run time: appending, inserting and deleting rows and columns
// with their cells, row records, column objects, merged areas, formulas and the focus
// kept in step, and freeing single cell slots.
#include <algorithm>
#include <cstring>

#include "../cells/CellInfo.h"
#include "../cells/LineMap.h"
#include "../cells/ObjList.h"
#include "../cells/RyxConsts.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "FormulaEngine.h"
#include "GridExchangePart.h"
#include "GridRepaintRequests.h"
#include "GridScrolling.h"
#include "GridSelecting.h"
#include "GridShape.h"
#include "GridSizing.h"
#include "GridStructureSteps.h"
#include "GridUpdateHold.h"
#include "RyxGrid.h"
#include "../platform/rtl/OwnedList.h"
#include "../platform/rtl/Restore.h"
#include "../platform/db/DataSource.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/user/MessageBox.h"
#include "../platform/user/Paint.h"

namespace tarvex {

namespace {

Integer FocusIndexOf(Integer ARow, Integer ACol, Integer Cols) {
    return ARow >= 0 && ACol >= 0 ? ARow * Cols + ACol : -1;
}

// One side of a cell's border, as the record keeps it.
struct TSideLook {
    bool Line, Frame;
    Integer Width;
    TColor Color;
    TPenStyle Style;
};

TSideLook SideOf(const TCellInfo* C, bool Bottom, bool Rows) {
    if (Rows && Bottom)
        return {C->InternalBottomLine(), C->GetBottomFrame(), C->GetBottomFrameWidth(), C->GetBottomFrameColor(),
                C->GetBottomFrameStyle()};
    if (Rows)
        return {C->InternalTopLine(), C->GetTopFrame(), C->GetTopFrameWidth(), C->GetTopFrameColor(),
                C->GetTopFrameStyle()};
    if (Bottom)
        return {C->GetRightLine(), C->GetRightFrame(), C->GetRightFrameWidth(), C->GetRightFrameColor(),
                C->GetRightFrameStyle()};
    return {C->GetLeftLine(), C->GetLeftFrame(), C->GetLeftFrameWidth(), C->GetLeftFrameColor(),
            C->GetLeftFrameStyle()};
}

// The edge before row (or column) Index, which a deletion closed up or an insertion opened,
// may have its sides from two edges: they are made to agree, so that a file keeps what is
// shown. The line stays only where both sides draw one, a frame where either does, with its
// width, colour and style; where both or neither frame it, the side before the edge gives
// its look.
void JoinClosedEdge(TCustomRyxGrid* G, bool Rows, Integer Index) {
    const Integer count = Rows ? G->GetRows() : G->GetCols(), along = Rows ? G->GetCols() : G->GetRows();
    if (Index <= 0 || Index >= count) return;
    TCustomRyxGrid::TUpdateHold hold(G);
    for (Integer k = 0; k < along; ++k) {
        const Integer ar = Rows ? Index - 1 : k, ac = Rows ? k : Index - 1, br = Rows ? Index : k, bc = Rows ? k : Index;
        TCellInfo* a = G->PeekCell(ar, ac);
        TCellInfo* b = G->PeekCell(br, bc);
        if (!a && !b) continue;
        TCellInfo blank(G, br, bc);
        const TSideLook up = a ? SideOf(a, true, Rows) : SideOf(&blank, true, Rows);
        const TSideLook down = b ? SideOf(b, false, Rows) : SideOf(&blank, false, Rows);
        const bool theirs = down.Frame && !up.Frame;
        const TSideLook want{up.Line && down.Line, up.Frame || down.Frame, theirs ? down.Width : up.Width,
                             theirs ? down.Color : up.Color, theirs ? down.Style : up.Style};
        auto same = [](const TSideLook& X, const TSideLook& Y) {
            return X.Line == Y.Line && X.Frame == Y.Frame && X.Width == Y.Width && X.Color == Y.Color &&
                   X.Style == Y.Style;
        };
        if (same(up, want) && same(down, want)) continue;
        // Through the later cell's top (or left) side, which lies on this edge even for a
        // merged area, and whose setters write the facing side as well.
        if (!b) b = G->Cells(br, bc);
        if (Rows) {
            b->SetTopLine(want.Line);
            b->SetTopFrame(want.Frame);
            b->SetTopFrameWidth(want.Width);
            b->SetTopFrameColor(want.Color);
            b->SetTopFrameStyle(want.Style);
        } else {
            b->SetLeftLine(want.Line);
            b->SetLeftFrame(want.Frame);
            b->SetLeftFrameWidth(want.Width);
            b->SetLeftFrameColor(want.Color);
            b->SetLeftFrameStyle(want.Style);
        }
    }
}

}  // namespace

// --- Slots ----------------------------------------------------------------------------------------

void TCustomRyxGrid::TStructureSteps::CheckSheetSize(Int64 Rows, Int64 Cols) const {
    // The cell list holds Rows x Cols slots; a shape it cannot hold is refused before
    // anything changes.
    if (Rows <= MaxListSize && Cols <= MaxListSize && Rows * Cols <= MaxListSize) return;
    G.FCellList->Error(SListCountError, static_cast<Integer>(std::min<Int64>(Rows * Cols, INT32_MAX)));
}

void TCustomRyxGrid::TStructureSteps::GrowCellList(Int64 Count) {
    const Integer n = static_cast<Integer>(Count);
    if (n > G.FCellList->GetCapacity()) {
        // Rows added one by one should not copy the whole list each time.
        const Int64 roomy = static_cast<Int64>(G.FCellList->GetCapacity()) * 5 / 4;
        G.FCellList->SetCapacity(static_cast<Integer>(std::clamp<Int64>(roomy, n, MaxListSize)));
    }
    G.FCellList->SetCount(n);
}

void TCustomRyxGrid::TStructureSteps::FreeSlot(Integer Index) {
    TCellInfo* c = G.FCellList->Get(Index);
    if (!c) return;
    G.FCellList->Put(Index, nullptr);
    delete c;
}

void TCustomRyxGrid::TShape::DeleteItem(TCustomRyxGrid& G, Integer Index) {
    if (Index < 0 || Index >= G.GetCellCount()) return;
    TStructureSteps(G).FreeSlot(Index);
    G.FCellList->Delete(Index);
}

void TCustomRyxGrid::TShape::DeleteItem2(TCustomRyxGrid& G, Integer Index) {
    if (Index < 0 || Index >= G.GetCellCount()) return;
    TStructureSteps(G).FreeSlot(Index);
}

// Count empty slots before column At of every row; the column count is the caller's.
void TCustomRyxGrid::TStructureSteps::InsertColumnSlots(Integer At, Integer Count) {
    const Integer oldCols = G.FCols, newCols = G.FCols + Count, rows = G.FRows;
    GrowCellList(static_cast<Int64>(rows) * newCols);
    void** a = G.FCellList->GetList();
    for (Integer r = rows - 1; r >= 0; --r) {
        const size_t src = static_cast<size_t>(r) * oldCols, dst = static_cast<size_t>(r) * newCols;
        std::memmove(a + dst + At + Count, a + src + At, static_cast<size_t>(oldCols - At) * sizeof(void*));
        std::memmove(a + dst, a + src, static_cast<size_t>(At) * sizeof(void*));
        std::fill(a + dst + At, a + dst + At + Count, nullptr);
    }
}

// Drops the (already emptied) slot of column At from every row.
void TCustomRyxGrid::TStructureSteps::RemoveColumnSlot(Integer At) {
    const Integer oldCols = G.FCols, newCols = G.FCols - 1, rows = G.FRows;
    void** a = G.FCellList->GetList();
    for (Integer r = 0; r < rows; ++r) {
        const size_t src = static_cast<size_t>(r) * oldCols, dst = static_cast<size_t>(r) * newCols;
        std::memmove(a + dst, a + src, static_cast<size_t>(At) * sizeof(void*));
        std::memmove(a + dst + At, a + src + At + 1, static_cast<size_t>(oldCols - At - 1) * sizeof(void*));
    }
    G.FCellList->SetCount(rows * newCols);
}

// --- Common steps -----------------------------------------------------------------------------------

void TCustomRyxGrid::TStructureSteps::RowCountChanged() { TSizing::ResizeSheet(G, false, true); }

void TCustomRyxGrid::TStructureSteps::ColCountChanged() { TSizing::ResizeSheet(G, true, false); }

void TCustomRyxGrid::TStructureSteps::RepaintFrom(TTitlePanelType Panel, Integer Index) {
    const Integer shadow = G.GetShadowWidth();
    TRect r;
    if (Panel == ptRowTitles)
        r = Rect(0, G.GetMinRowsH(Index) + G.FTopMargin + G.FTopOff, G.GetWidth() - shadow, G.GetHeight() - shadow);
    else r = Rect(G.GetMinColsW(Index) + G.FLeftMargin + G.FLeftOff, 0, G.GetWidth() - shadow, G.GetHeight() - shadow);
    G.UpdatePanelRect(Panel, r);
    if (G.FUpdateCount == 0 && G.GetVisible() && G.HandleAllocated()) {
        SendMessage(G.FHandle, WM_SETREDRAW, 1, 0);
        G.InvalidateRect(r, false);
    }
}

void TCustomRyxGrid::TStructureSteps::NumberDataRows() {
    if (!G.FSort.FSorted)
        for (Integer r = G.FTitleRows; r < G.FRows - G.FFooterRows; ++r)
            G.FRowHeights[static_cast<size_t>(r)].DBRecNo = r - G.FTitleRows + 1;
    G.FSort.FSorted = true;
}

void TCustomRyxGrid::TStructureSteps::EditorAfterStructure() {
    // An editor is a window of the grid's: a grid without one (a report never shown) opens none.
    if (!G.HandleAllocated() || !G.FOptions.Contains(agoAlwaysShowEditor) || G.ErrorRowCol(G.FRow, G.FCol) ||
        G.GetCellReadOnly(G.FRow, G.FCol))
        return;
    G.RestoreFocus();
    G.ShowEditor();
}

// Each new row (column) from First on takes the formats of the row (column) Source; an area
// the new line lands in grows by one, once per new line.
void TCustomRyxGrid::TStructureSteps::CopyFormats(bool Rows, Integer Source, Integer First, Integer Count) {
    std::vector<TCellInfo*> grown;
    TUpdateHold hold(&G);
    // The grow marks of an unfinished line are taken back on the way out.
    TOnExit unmark([&grown] {
        for (TCellInfo* m : grown) m->SetAdded(false);
    });
    const Integer across = Rows ? G.FCols : G.FRows;
    for (Integer i = 0; i < Count; ++i) {
        const Integer line = First + i;
        for (Integer k = 0; k < across; ++k) {
            TCellInfo* src = Rows ? G.PeekCell(Source, k) : G.PeekCell(k, Source);
            if (!src) continue;
            TCellInfo* cell = Rows ? G.Cells(line, k) : G.Cells(k, line);
            if (!cell) continue;
            if (!cell->GetNeedDraw()) {
                TCellInfo* m = G.PeekCell(cell->GetMergeRow(), cell->GetMergeCol());
                if (m && !m->GetAdded() && (Rows ? m->GetRows() : m->GetCols()) > 1) {
                    m->SetAdded(true);
                    if (Rows) m->SetRows(m->GetRows() + 1);
                    else m->SetCols(m->GetCols() + 1);
                    grown.push_back(m);
                }
            }
            cell->CheckNil();
            // A new cell outside any area repeats the source's span along the line.
            if (cell->GetNeedDraw()) {
                const Integer span = Rows ? src->GetCols() : src->GetRows();
                if (span != (Rows ? cell->GetCols() : cell->GetRows())) {
                    if (Rows) cell->SetCols(span);
                    else cell->SetRows(span);
                }
            }
            cell->InternalAssign(src);
            cell->SetText(WideString());
            G.ResetCellFrame(src);
        }
        for (TCellInfo* m : grown) m->SetAdded(false);
        grown.clear();
    }
}

// --- Empty grids --------------------------------------------------------------------------------------

void TCustomRyxGrid::TStructureSteps::FillEmptyRows(Integer Count) {
    CheckSheetSize(Count, G.FCols);
    G.FRows = Count;
    TShape::ClearItem(G);
    G.FRowHeights.assign(static_cast<size_t>(G.FRows), TRowInfo{});
    for (Integer i = 0; i < G.FRows; ++i) FreshRow(G.FRowHeights[static_cast<size_t>(i)], i);
    G.FCellList->SetCount(G.FRows * G.FCols);
    G.FFocusIndex = FocusIndexOf(-1, -1, G.FCols);
    G.FRow = -1;
    RowCountChanged();
    G.UpdateTitlePanelSize();
    G.CalViewRegion();
    if (G.FShowPagesLine) G.GetPages();
    G.Invalidate();
}

void TCustomRyxGrid::TStructureSteps::FillEmptyCols(Integer Count) {
    CheckSheetSize(G.FRows, Count);
    TShape::ClearColumnObj(G);
    TShape::ClearItem(G);
    G.FCols = Count;
    for (Integer i = 0; i < G.FCols; ++i) {
        TRyxColumn* c = NewColumn(i, G.FDefaultColWidth);
        c->TotalWidth = (i + 1) * G.FDefaultColWidth;
        G.FColumns->Add(c);
    }
    G.FCellList->SetCount(G.FRows * G.FCols);
    G.FFocusIndex = -1;
    G.FCol = -1;
    ColCountChanged();
    G.UpdateTitlePanelSize();
    G.CalViewRegion();
    if (G.FShowPagesLine) G.GetPages();
    G.Invalidate();
}

// --- Appending ----------------------------------------------------------------------------------------

/// \details With CopyFormat the rows take the last row's formats. Nothing for Count < 1; a grid
/// without a window (never shown) changes as one on the screen does.
/// \throws EListError when the sheet would exceed the cell list's capacity.
void TCustomRyxGrid::AppendRow(Integer Count, bool CopyFormat) {
    if (Count < 1) return;
    TStructureSteps(*this).CheckSheetSize(static_cast<Int64>(FRows) + Count, FCols);
    if (ActiveBodyDataSet()) TStructureSteps(*this).NumberDataRows();
    ClearSelection();
    if (FRows < 1) {
        TStructureSteps(*this).FillEmptyRows(Count);
        UpdateControlPos();
        return;
    }
    const Integer n = FRows;
    if (FRow >= 0) RestoreFocus();
    TStructureSteps(*this).GrowCellList(static_cast<Int64>(n + Count) * FCols);
    FRows += Count;
    const TRowInfo last = FRowHeights.back();
    FRowHeights.resize(static_cast<size_t>(FRows));
    for (Integer i = n; i < FRows; ++i) {
        TRowInfo& r = FRowHeights[static_cast<size_t>(i)];
        r = last;
        if (last.Height < 2) {
            r.Height = r.CloneHeight = FDefaultRowHeight;
            r.PhyHeight = r.PhyCloneHeight = PixelToPhyHeight(FDefaultRowHeight);
        }
        r.DBRecNo = r.RowType = r.GroupedCol = 0;
    }
    CalTotalWH(1, n);
    TStructureSteps(*this).RowCountChanged();
    UpdateTitlePanelSize();
    if (CopyFormat) {
        TStructureSteps(*this).CopyFormats(true, n - 1, n, Count);
    } else {
        for (Integer c = 0; c < FCols; ++c)
            if (TCellInfo* cell = PeekCell(n - 1, c)) ResetCellFrame(cell);
    }
    CalViewRegion();
    if (FShowPagesLine) GetPages();
    TStructureSteps(*this).RepaintFrom(ptRowTitles, n - 2);
    UpdateControlPos();
}

/// \details With CopyFormat the columns take the last column's formats. Nothing for Count < 1; a grid
/// without a window (never shown) changes as one on the screen does.
/// \throws EListError as AppendRow.
void TCustomRyxGrid::AppendCol(Integer Count, bool CopyFormat) {
    if (Count < 1) return;
    TStructureSteps(*this).CheckSheetSize(FRows, static_cast<Int64>(FCols) + Count);
    ClearSelection();
    if (FCols < 1) {
        TStructureSteps(*this).FillEmptyCols(Count);
        UpdateControlPos();
        return;
    }
    const Integer n = FCols;
    if (FCol >= 0) RestoreFocus();
    TStructureSteps(*this).InsertColumnSlots(n, Count);
    FCols += Count;
    FFocusIndex = FocusIndexOf(FRow, FCol, FCols);
    TRyxColumn* lastCol = Columns(n - 1);
    const Integer width = lastCol->FWidth < 2 ? FDefaultColWidth : lastCol->FWidth;
    for (Integer i = n; i < FCols; ++i) FColumns->Add(TStructureSteps(*this).NewColumn(i, width));
    CalTotalWH(2, n);
    TStructureSteps(*this).ColCountChanged();
    UpdateTitlePanelSize();
    if (CopyFormat) {
        TStructureSteps(*this).CopyFormats(false, n - 1, n, Count);
    } else {
        for (Integer r = 0; r < FRows; ++r)
            if (TCellInfo* cell = PeekCell(r, n - 1)) ResetCellFrame(cell);
    }
    CalViewRegion();
    if (FShowPagesLine) GetPages();
    TStructureSteps(*this).RepaintFrom(ptColumnTitles, n - 2);
    UpdateControlPos();
}

// --- Inserting ------------------------------------------------------------------------------------------

/// \details ARow is kept inside the grid; formulas, merged areas, names and the sort and filter ranges follow: a range
/// with rows inserted between its first and last row grows over them (docs/formulas.md). With CopyFormat the new rows
/// take the formats of the row above (of the row below when inserting at row 0). Refused with a message box on a grouped grid;
/// nothing for Count < 1.
/// \throws EListError as AppendRow.
void TCustomRyxGrid::InsertRow(Integer ARow, Integer Count, bool CopyFormat) {
    if (Count < 1) return;
    if (GetGrouped()) {
        MessageBox(u"Can not insert row on a grouped grid", SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    TStructureSteps(*this).CheckSheetSize(static_cast<Int64>(FRows) + Count, FCols);
    if (ActiveBodyDataSet()) {
        ARow = std::clamp(ARow, 0, std::max(FRows - 1, 0));
        TStructureSteps(*this).NumberDataRows();
    }
    ClearSelection();
    if (FRows < 1) {
        TStructureSteps(*this).FillEmptyRows(Count);
        UpdateControlPos();
        return;
    }
    HideEditor();
    TRepaintRequests::RestoreDraw(*this);
    ARow = std::clamp(ARow, 0, FRows - 1);
    if (FRow >= 0) RestoreFocus();

    // Cells: everything from row ARow on moves down in one block.
    const Integer oldCount = GetCellCount();
    const Integer from = ARow * FCols;
    for (Integer i = from; i < oldCount; ++i)
        if (TCellInfo* c = FCellList->Get(i)) c->SetRow(c->GetRow() + Count);
    FMergeCells->Forget();
    TStructureSteps(*this).GrowCellList(static_cast<Int64>(FRows + Count) * FCols);
    void** a = FCellList->GetList();
    const size_t gap = static_cast<size_t>(Count) * FCols;
    // A grid without columns has no slots at all (and no list to move).
    if (gap > 0) {
        std::memmove(a + from + gap, a + from, static_cast<size_t>(oldCount - from) * sizeof(void*));
        std::fill(a + from, a + from + gap, nullptr);
    }
    FRows += Count;
    // The formulas follow their cells before anything can recalculate them.
    const bool recalc = TStructureSteps(*this).FollowRows(TLineMap::Inserted(ARow, Count));

    // Row records.
    Integer h = FRowHeights[static_cast<size_t>(ARow > 0 ? ARow - 1 : 0)].Height;
    if (h < 2) h = FDefaultRowHeight;
    TRowInfo fresh;
    fresh.Height = fresh.CloneHeight = h;
    fresh.PhyHeight = fresh.PhyCloneHeight = PixelToPhyHeight(h);
    fresh.Visible = true;
    FRowHeights.insert(FRowHeights.begin() + ARow, static_cast<size_t>(Count), fresh);
    CalTotalWH(1, ARow);

    if (FRow >= ARow) FRow += Count;
    FFocusIndex = FocusIndexOf(FRow, FCol, FCols);

    CalMergeCell();
    TStructureSteps(*this).RowCountChanged();
    UpdateTitlePanelSize();
    if (CopyFormat) {
        TStructureSteps(*this).CopyFormats(true, ARow > 0 ? ARow - 1 : ARow + Count, ARow, Count);
    } else {
        // The lines on both sides of the new rows take the borders they share with them.
        for (Integer c = 0; c < FCols; ++c) {
            if (TCellInfo* cell = PeekCell(ARow - 1, c)) ResetCellFrame(cell);
            if (TCellInfo* cell = PeekCell(ARow + Count, c)) ResetCellFrame(cell);
        }
    }
    JoinClosedEdge(this, true, ARow);
    JoinClosedEdge(this, true, ARow + Count);
    if (recalc) UpdateFormula(false);
    UpdateTitlePanelSize();
    CalViewRegion();
    if (FShowPagesLine) GetPages();
    TStructureSteps(*this).RepaintFrom(ptRowTitles, ARow - 1);
    UpdateControlPos();
    TStructureSteps(*this).EditorAfterStructure();
}

/// \details The new columns take the width and formats of the column before (at column 0: after); as InsertRow
/// otherwise.
void TCustomRyxGrid::InsertCol(Integer ACol, Integer Count) {
    if (Count < 1) return;
    if (GetGrouped()) {
        MessageBox(u"Can not insert column on a grouped grid", SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    TStructureSteps(*this).CheckSheetSize(FRows, static_cast<Int64>(FCols) + Count);
    ClearSelection();
    if (FCols < 1) {
        TStructureSteps(*this).FillEmptyCols(Count);
        UpdateControlPos();
        return;
    }
    HideEditor();
    TRepaintRequests::RestoreDraw(*this);
    ACol = std::clamp(ACol, 0, FCols - 1);
    if (FCol >= 0) RestoreFocus();

    for (Integer i = 0; i < GetCellCount(); ++i)
        if (TCellInfo* c = FCellList->Get(i); c && c->GetCol() >= ACol) c->SetCol(c->GetCol() + Count);
    FMergeCells->Forget();
    TStructureSteps(*this).InsertColumnSlots(ACol, Count);
    FCols += Count;

    Integer w = Columns(ACol > 0 ? ACol - 1 : 0)->FWidth;
    if (w < 2) w = FDefaultColWidth;
    for (Integer i = 0; i < Count; ++i) FColumns->Insert(ACol + i, TStructureSteps(*this).NewColumn(ACol + i, w));
    CalTotalWH(2, ACol);
    // The formulas follow their cells before the bracket below closes with a recalculation.
    const bool recalc = FFormulas->RewriteReferences({}, TLineMap::Inserted(ACol, Count));

    if (FCol >= ACol) FCol += Count;
    FFocusIndex = FocusIndexOf(FRow, FCol, FCols);

    {
        TUpdateHold hold(this, true);
        CalMergeCell();
    }
    TStructureSteps(*this).ColCountChanged();
    UpdateTitlePanelSize();
    TStructureSteps(*this).CopyFormats(false, ACol > 0 ? ACol - 1 : ACol + Count, ACol, Count);
    JoinClosedEdge(this, false, ACol);
    JoinClosedEdge(this, false, ACol + Count);
    if (recalc) UpdateFormula(false);
    UpdateTitlePanelSize();
    CalViewRegion();
    if (FShowPagesLine) GetPages();
    TStructureSteps(*this).RepaintFrom(ptColumnTitles, ACol - 1);
    UpdateControlPos();
    TStructureSteps(*this).EditorAfterStructure();
}

// The covered cells of the merged areas that moved (masters at or after From) name their
// master's new row or column.
void TCustomRyxGrid::TStructureSteps::RenameCoveredCells(bool Rows, Integer From) {
    for (Integer i = 0; i < G.FMergeCells->GetCount(); ++i) {
        auto* m = G.FMergeCells->Get(i);
        if (!m || (Rows ? m->GetRow() : m->GetCol()) < From || !m->GetNeedDraw()) continue;
        for (Integer j = 0; j < m->GetRows(); ++j)
            for (Integer k = 0; k < m->GetCols(); ++k) {
                TCellInfo* c = (j || k) ? G.PeekCell(m->GetRow() + j, m->GetCol() + k) : nullptr;
                if (!c || !c->GetData()) continue;
                if (Rows) c->GetData()->FMergeRow = m->GetRow();
                else c->GetData()->FMergeCol = m->GetCol();
            }
    }
}

// What follows the removal of row or column Index: merges, sizes, scroll position,
// formulas, the focus announcement and the repaint.
void TCustomRyxGrid::TStructureSteps::FinishDelete(bool Rows, Integer Index, bool Announce, bool Recalc) {
    G.CalMergeCell();
    if (Rows) RowCountChanged();
    else ColCountChanged();
    const bool moved = TScrolling::CalPosition(G, Rows ? sbVertical : sbHorizontal);
    if (Recalc) G.UpdateFormula(false);
    G.CalViewRegion();
    if (G.FShowPagesLine) G.GetPages();
    // Handlers see the sheet complete again.
    if (Announce) {
        TSelecting::SelectRow(G);
        if (!G.ErrorRowCol(G.FRow, G.FCol) && G.FOnAfterSelectCell) G.FOnAfterSelectCell(&G, G.FRow, G.FCol);
        G.ExchangePart().ShowBlob();
    }
    G.UpdateTitlePanelSize();
    if (moved && G.HandleAllocated()) {
        SendMessage(G.FHandle, WM_HSCROLL, 255, 0);
        SendMessage(G.FHandle, WM_VSCROLL, 255, 0);
    } else {
        RepaintFrom(Rows ? ptRowTitles : ptColumnTitles, Index - 1);
    }
    G.UpdateControlPos();
    EditorAfterStructure();
}

// --- Deleting -------------------------------------------------------------------------------------------

/// \details Formulas follow: a range over the row shrinks, and a formula reading one of its cells fails with "#REF!"
/// (docs/formulas.md); so do the sort and filter ranges. A bound grid never deletes a row showing a record here (it
/// deletes a title or footer row). Refused with a message box on a grouped grid.
void TCustomRyxGrid::DeleteRow(Integer ARow) {
    if (GetGrouped()) {
        MessageBox(u"Can not delete row on a grouped grid", SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    if (ActiveBodyDataSet() && FRows > 0) {
        ARow = std::clamp(ARow, 0, FRows - 1);
        if (ARow >= FTitleRows && ARow < FRows - FFooterRows) {
            // A row that shows a record is never deleted here.
            if (!FSort.FSorted || FRowHeights[static_cast<size_t>(ARow)].DBRecNo > 0) return;
        } else if (ARow < FTitleRows) {
            --FTitleRows;
        } else {
            --FFooterRows;
        }
    }
    if (GetEditorMode()) HideEditor();
    ClearSelection();
    if (FRows <= 1) {
        TShape::ClearRow(*this);
        UpdateControlPos();
        return;
    }
    ARow = std::clamp(ARow, 0, FRows - 1);
    if (FRow >= 0) RestoreFocus();
    DelRowOfMergeCell(ARow, 1);

    const Integer oldRows = FRows;
    const Integer from = ARow * FCols;
    if (ARow < FRows - 1) {
        for (Integer c = FCols - 1; c >= 0; --c) TStructureSteps(*this).FreeSlot(from + c);
        const Integer count = GetCellCount();
        if (count - from - FCols > 0) {
            void** a = FCellList->GetList();
            std::memmove(a + from, a + from + FCols, static_cast<size_t>(count - from - FCols) * sizeof(void*));
        }
        FCellList->SetCount(count - FCols);
    } else {
        for (Integer c = FCols - 1; c >= 0; --c) TShape::DeleteItem(*this, from + c);
    }
    FRowHeights.erase(FRowHeights.begin() + ARow);
    FRows = oldRows - 1;
    CalTotalWH(1, ARow);
    for (Integer i = from; i < GetCellCount(); ++i)
        if (TCellInfo* c = FCellList->Get(i)) c->SetRow(c->GetRow() - 1);
    FMergeCells->Forget();
    TStructureSteps(*this).RenameCoveredCells(true, ARow);
    JoinClosedEdge(this, true, ARow);
    // The formulas follow their cells before anything can recalculate them.
    const bool recalc = TStructureSteps(*this).FollowRows(TLineMap::Deleted(ARow, 1));

    bool announce = false;
    if (ARow > 0 && ARow < oldRows - 1) {
        if (FRow > ARow) --FRow;
        announce = true;
    } else if (ARow == oldRows - 1) {
        if (FRow == ARow) {
            FRow = ARow - 1;
            announce = true;
        }
    } else if (FRow <= 0) {
        FRow = -1;
    } else {
        --FRow;
        announce = true;
    }
    FFocusIndex = FocusIndexOf(FRow, FCol, FCols);

    TStructureSteps(*this).FinishDelete(true, ARow, announce, recalc);
}

void TCustomRyxGrid::TShape::DeleteMarkedRows(TCustomRyxGrid& G, const std::vector<bool>& Gone) {
    auto gone = [&Gone](Integer r) { return size_t(r) < Gone.size() && Gone[size_t(r)]; };
    Integer removed = 0, top = -1;
    for (Integer r = 0; r < G.FRows; ++r)
        if (gone(r)) {
            ++removed;
            if (top < 0) top = r;
        }
    if (removed == 0) return;
    G.FMergeCells->Forget();
    // Areas that reach into rows that go keep the rows that stay, closed up; one whose
    // master goes passes to the first of them.
    for (Integer i = G.FMergeCells->GetCount() - 1; i >= 0; --i) {
        auto* m = G.FMergeCells->Get(i);
        if (!m || !m->GetData() || m->GetRows() < 2) continue;
        const Integer mr = m->GetRow(), span = m->GetRows();
        Integer kept = 0, first = -1;
        for (Integer r = mr; r < mr + span && r < G.FRows; ++r)
            if (!gone(r)) {
                ++kept;
                if (first < 0) first = r;
            }
        if (kept == span || first < 0) continue;
        if (first == mr) m->GetData()->FRows = uint32_t(kept);
        else TStructureSteps(G).MakePartMaster(first, m->GetCol(), kept, m->GetCols());
    }
    // The cells below close up in one pass.
    void** slots = G.FCellList->GetList();
    const size_t w = size_t(G.FCols);
    for (Integer r = top; r < G.FRows; ++r)
        if (gone(r))
            for (Integer c = 0; c < G.FCols; ++c) TStructureSteps(G).FreeSlot(r * G.FCols + c);
    size_t write = size_t(top);
    for (Integer r = top; r < G.FRows; ++r) {
        if (gone(r)) continue;
        if (size_t(r) != write) {
            std::copy(slots + size_t(r) * w, slots + size_t(r + 1) * w, slots + write * w);
            G.FRowHeights[write] = G.FRowHeights[size_t(r)];
        }
        ++write;
    }
    G.FRows -= removed;
    G.FRowHeights.resize(size_t(G.FRows));
    G.FCellList->SetCount(G.FRows * G.FCols);
    for (Integer i = top * G.FCols; i < G.FRows * G.FCols; ++i)
        if (TCellInfo* cell = G.FCellList->Get(i)) cell->SetRow(i / G.FCols);
    G.FMergeCells->Forget();
    if (G.FRow >= G.FRows) G.FRow = G.FRows - 1;
    G.FFocusIndex = G.FRow >= 0 && G.FCol >= 0 ? G.FRow * G.FCols + G.FCol : -1;
    G.CalMergeCell();
    // Each run of rows taken out closes up one edge, before the first row kept after it; the
    // areas are marked again first, as the setters that join it spread over area edges.
    Integer at = 0;
    bool closed = false;
    for (Integer r = 0; r < G.FRows + removed; ++r) {
        if (gone(r)) {
            closed = true;
            continue;
        }
        if (closed) JoinClosedEdge(&G, true, at);
        closed = false;
        ++at;
    }
    TSelecting::ClampSelection(G);
    // The formulas and the sort and filter ranges follow the rows that stay; references to
    // the rows taken out fail.
    std::vector<Integer> moved(size_t(G.FRows + removed), -1);
    Integer next = 0;
    for (Integer r = 0; r < G.FRows + removed; ++r)
        if (!gone(r)) moved[size_t(r)] = next++;
    TStructureSteps(G).FollowRows(TLineMap::Moved(std::move(moved), -removed));
}

/// \details As DeleteRow otherwise.
void TCustomRyxGrid::DeleteCol(Integer ACol) {
    if (GetGrouped()) {
        MessageBox(u"Can not delete column on a grouped grid", SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    if (GetEditorMode()) HideEditor();
    ClearSelection();
    auto designed = [this] {
        if (GetComponentState().Contains(csDesigning) && GetDataSource() && GetDataSource()->GetDataSet())
            FColumnUserDefined = true;
    };
    if (FCols <= 1) {
        TShape::ClearCol(*this);
        UpdateControlPos();
        designed();
        return;
    }
    ACol = std::clamp(ACol, 0, FCols - 1);
    if (FCol >= 0) RestoreFocus();
    DelColOfMergeCell(ACol, 1);

    const Integer oldCols = FCols;
    for (Integer r = FRows - 1; r >= 0; --r) TStructureSteps(*this).FreeSlot(r * FCols + ACol);
    TStructureSteps(*this).RemoveColumnSlot(ACol);
    FCols = oldCols - 1;
    for (Integer i = 0; i < GetCellCount(); ++i)
        if (TCellInfo* c = FCellList->Get(i); c && c->GetCol() > ACol) c->SetCol(c->GetCol() - 1);
    FMergeCells->Forget();
    TStructureSteps(*this).RenameCoveredCells(false, ACol);
    FColumns->Delete(ACol);
    JoinClosedEdge(this, false, ACol);
    CalTotalWH(2, ACol);
    const bool recalc = FFormulas->RewriteReferences({}, TLineMap::Deleted(ACol, 1));

    bool announce = false;
    if (ACol > 0 && ACol < oldCols - 1) {
        if (FCol > ACol) --FCol;
        announce = FCol >= ACol;
    } else if (ACol == oldCols - 1) {
        if (FCol == ACol) {
            FCol = ACol - 1;
            announce = true;
        }
    } else if (FCol <= 0) {
        FCol = -1;
    } else {
        --FCol;
        announce = true;
    }
    FFocusIndex = FocusIndexOf(FRow, FCol, FCols);

    TStructureSteps(*this).FinishDelete(false, ACol, announce, recalc);
    designed();
}

}  // namespace tarvex
