// The operations the grid's cells, columns and title panels call: the name tables, the sort
// mark, the merged-area list, a column's width reaching the layout, and the update guards.
#include <exception>

#include "../cells/CellInfo.h"
#include "../cells/NameList.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "FormulaEngine.h"
#include "GridCellState.h"
#include "GridCellSupport.h"
#include "GridSizing.h"
#include "GridUpdateHold.h"
#include "RyxGrid.h"
#include "../platform/rtl/OwnedList.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/Paint.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

// Two scope guards share one update count, and the cell and column operations that follow act on
// it. TUpdateHold moves the count itself and may recalculate formulas at its end, while
// TUpdateBracket goes through BeginUpdate and EndUpdate. Both note how many exceptions are in
// flight when made, so their destructors can tell a normal exit from an unwinding one. A width
// change runs through sizes, repaint, formulas and events in that order, with the repaint left out
// while the count is above zero.
TCustomRyxGrid::TUpdateHold::TUpdateHold(TCustomRyxGrid* G, bool Settle)
    : FGrid(G), FSettle(Settle), FExceptions(std::uncaught_exceptions()) {
    if (FGrid) ++FGrid->FUpdateCount;
}

TCustomRyxGrid::TUpdateHold::~TUpdateHold() noexcept(false) {
    if (!FGrid) return;
    if (FGrid->FUpdateCount > 0) --FGrid->FUpdateCount;
    // Of two nested holds, the inner one leaves the count at 1 and does nothing more; the outer
    // one reaches 0 and recalculates if made with Settle. During unwinding the recalculation is
    // skipped, as a second exception would end the program.
    if (FSettle && FGrid->FUpdateCount == 0 && std::uncaught_exceptions() == FExceptions)
        FGrid->UpdateFormula(false);
}

TCustomRyxGrid::TUpdateBracket::TUpdateBracket(TCustomRyxGrid* G)
    : FGrid(G), FExceptions(std::uncaught_exceptions()) {
    if (FGrid) FGrid->BeginUpdate();
}

TCustomRyxGrid::TUpdateBracket::~TUpdateBracket() noexcept(false) {
    if (!FGrid) return;
    // Comparing counts, not testing for any exception, lets a bracket made while another exception
    // is already unwinding still end normally.
    if (std::uncaught_exceptions() == FExceptions) {
        FGrid->EndUpdate();
        return;
    }
    // EndUpdate still has to balance BeginUpdate here, but its own exception must not leave a
    // destructor during unwinding, so it is dropped and the first one travels on.
    try {
        FGrid->EndUpdate();
    } catch (...) {
    }
}

// --- Marks, formulas and lists the cells keep in step -----------------------------------------------

void TCustomRyxGrid::TCellSupport::SortBroken(Integer ACol) {
    if (ACol != G.FSort.FSortCol) return;
    // With the column at -1, further changes in it return at the test above, so a run of them
    // repaints the title panel once.
    G.FSort.FSortCol = -1;
    if (G.FTopPanel) G.FTopPanel->Invalidate();
}

void TCustomRyxGrid::TCellSupport::RecalcDependants(Integer ARow, Integer ACol) {
    G.FFormulas->ClearUpdated();
    G.FFormulas->UpdateFormulaFromCell(ARow, ACol);
    G.FFormulas->ClearUpdated();
}

void TCustomRyxGrid::TCellSupport::LinesVisibilityChanged(bool Rows, const std::vector<Integer>& Indexes) {
    if (Indexes.empty() || G.GetGrouped() || G.FIncludeHiddenData || G.GetFormulaCount() == 0) return;
    // Marks are cleared around the whole batch, not per cell; that keeps a formula reading several
    // of these lines from being recalculated for each. Three rows of ten columns make 30 calls.
    G.FFormulas->ClearUpdated();
    for (const Integer i : Indexes) {
        if (Rows)
            for (Integer c = 0; c < G.FCols; ++c) G.FFormulas->UpdateFormulaFromCell(i, c);
        else
            for (Integer r = 0; r < G.FRows; ++r) G.FFormulas->UpdateFormulaFromCell(r, i);
    }
    G.FFormulas->ClearUpdated();
}

bool TCustomRyxGrid::TCellState::InMultiSelection(Integer ARow, Integer ACol) const {
    // Both corners are inclusive and Begin must be the upper left one: from (2,1) to (4,3) is nine
    // cells. Row -1 means no selection.
    return G.FMultiSelBegin.Row != -1 && ARow >= G.FMultiSelBegin.Row && ARow <= G.FMultiSelEnd.Row &&
           ACol >= G.FMultiSelBegin.Col && ACol <= G.FMultiSelEnd.Col;
}

namespace {

// Removes the entry of Name, only when Holder holds it if Holder is given.
template <class T>
void RemoveName(TNameList* List, const WideString& Name, T* Holder) {
    if (!List || Name.empty()) return;
    const WideString key = AnsiUpperCase(Name);
    T* holder = nullptr;
    // A name that has since passed to another holder stays, so clearing the old holder's name
    // cannot drop the new one's entry.
    if (Holder && (!List->Find(key, holder) || holder != Holder)) return;
    List->Delete(key);
}

}  // namespace

void TCustomRyxGrid::TCellSupport::AddCellName(const WideString& Name, TCellInfo* Cell) {
    // The key is upper-cased just as RemoveName does it; otherwise removal would miss the entry.
    if (G.FNameList) G.FNameList->Insert(AnsiUpperCase(Name), Cell);
}

void TCustomRyxGrid::TCellSupport::RemoveCellName(const WideString& Name, TCellInfo* Holder) {
    RemoveName(G.FNameList.get(), Name, Holder);
}

void TCustomRyxGrid::TCellSupport::AddColumnName(const WideString& Name, TRyxColumn* Column) {
    if (G.FColumnNameList) G.FColumnNameList->Insert(AnsiUpperCase(Name), Column);
}

void TCustomRyxGrid::TCellSupport::RemoveColumnName(const WideString& Name, TRyxColumn* Holder) {
    RemoveName(G.FColumnNameList.get(), Name, Holder);
}

void TCustomRyxGrid::TCellSupport::DropSwallowedMasters(TCellInfo* Grown) { G.FMergeCells->DropSwallowed(G, Grown); }

// --- A column's width reaching the layout ----------------------------------------------------------

void TCustomRyxGrid::TCellSupport::ColWidthChanged(Integer ACol, bool WasZero, bool Visibility) {
    if (!G.HandleAllocated()) {
        // Keep the sheet width in step; scroll ranges and repaint come with the window.
        G.FGridWidth = G.GetGridWidth();
        return;
    }
    const TRyxColumn* column = G.Columns(ACol);
    if (!column) return;
    const Integer width = column->GetWidth();
    // Automatic row heights are recomputed here only when the column now has zero width, because
    // && stops early.
    const bool heightsChanged = width == 0 && G.CalAutoHeight_Col(ACol);
    if (Visibility) {
        TSizing::ResizeSheet(G, true, false);
        G.CalViewRegion();
        if (G.FShowPagesLine) G.GetPages();
    } else {
        TSizing::CalWidth(G, ACol);
    }
    if (G.FUpdateCount == 0 && G.GetVisible()) {
        TRect r;
        if (heightsChanged) {
            G.UpdateTitlePanelSize();
            r = G.GetClientRect();
            G.UpdatePanelRect(ptColumnTitles, r);
            G.UpdatePanelRect(ptRowTitles, r);
        } else if (Visibility) {
            G.UpdateTitlePanelSize();
            r = Rect(G.GetMinColsW(ACol - 1) + TCellState(G).SheetLeft(), 0, G.GetClientWidth(), G.GetClientHeight());
            G.UpdatePanelRect(ptColumnTitles, r);
        }
        if (heightsChanged || Visibility) {
            // Redrawing is turned on first, since a window with it off does not show the
            // invalidated area.
            SendMessage(G.GetHandle(), WM_SETREDRAW, 1, 0);
            G.InvalidateRect(r, false);
        }
    }
    if (Visibility) G.UpdateControlPos();
    // Crossing zero counts as hiding or showing even for a plain width change: 64 to 0
    // recalculates formulas, 64 to 80 does not.
    if (WasZero != (width == 0)) LineVisibilityChanged(false, ACol);
    if (!G.Assigning) {
        if (Visibility) {
            if (G.OnColVisibleChanged) G.OnColVisibleChanged(&G, ACol);
        } else if (G.OnColWidthChanged) {
            G.OnColWidthChanged(&G, ACol);
        }
    }
}

// --- Title panels ----------------------------------------------------------------------------------------

void TCustomRyxGrid::TCellSupport::CopyTitleDrawing(TControl* Panel, TCanvas* Canvas, const TRect& R) {
    if (!Panel || !G.OnDrawTitle) return;
    TBitmap* back = G.FTitleBack.get();
    // The bitmap is as large as the grid and kept between calls, so it is resized only after the
    // grid's size changed.
    if (back->GetWidth() != G.GetWidth() || back->GetHeight() != G.GetHeight())
        back->SetSize(G.GetWidth(), G.GetHeight());
    // The handler draws in grid coordinates, so both corners go through the screen: for a panel at
    // (0,20), the area (0,0)-(50,10) becomes (0,20)-(50,30).
    const TPoint tl = G.ScreenToClient(Panel->ClientToScreen(TPoint{R.Left, R.Top}));
    const TPoint br = G.ScreenToClient(Panel->ClientToScreen(TPoint{R.Right, R.Bottom}));
    const TRect r2{tl.X, tl.Y, br.X, br.Y};
    G.OnDrawTitle(&G, back->GetCanvas(), r2);
    Canvas->CopyRect(R, back->GetCanvas(), r2);
}

}  // namespace tarvex
