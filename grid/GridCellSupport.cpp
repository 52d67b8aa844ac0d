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
#include "GridSizing.h"
#include "RyxGrid.h"
#include "../platform/rtl/OwnedList.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/Paint.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

TCustomRyxGrid::TUpdateHold::TUpdateHold(TCustomRyxGrid* G, bool Settle)
    : FGrid(G), FSettle(Settle), FExceptions(std::uncaught_exceptions()) {
    if (FGrid) ++FGrid->FUpdateCount;
}

TCustomRyxGrid::TUpdateHold::~TUpdateHold() noexcept(false) {
    if (!FGrid) return;
    if (FGrid->FUpdateCount > 0) --FGrid->FUpdateCount;
    if (FSettle && FGrid->FUpdateCount == 0 && std::uncaught_exceptions() == FExceptions)
        FGrid->UpdateFormula(false);
}

TCustomRyxGrid::TUpdateBracket::TUpdateBracket(TCustomRyxGrid* G)
    : FGrid(G), FExceptions(std::uncaught_exceptions()) {
    if (FGrid) FGrid->BeginUpdate();
}

TCustomRyxGrid::TUpdateBracket::~TUpdateBracket() noexcept(false) {
    if (!FGrid) return;
    if (std::uncaught_exceptions() == FExceptions) {
        FGrid->EndUpdate();
        return;
    }
    try {
        FGrid->EndUpdate();
    } catch (...) {
    }
}

// --- Marks, formulas and lists the cells keep in step -----------------------------------------------

void TCustomRyxGrid::SortBroken(Integer ACol) {
    if (ACol != FSort.FSortCol) return;
    FSort.FSortCol = -1;
    if (FTopPanel) FTopPanel->Invalidate();
}

void TCustomRyxGrid::FormulaTextChanged(Integer ARow, Integer ACol) {
    if (FUpdateCount == 0) RecalcDependants(ARow, ACol);
}

void TCustomRyxGrid::RecalcDependants(Integer ARow, Integer ACol) {
    FFormulas->ClearUpdated();
    FFormulas->UpdateFormulaFromCell(ARow, ACol);
    FFormulas->ClearUpdated();
}

void TCustomRyxGrid::LineVisibilityChanged(bool Rows, Integer Index) {
    FFormulas->ClearUpdated();
    if (Rows)
        for (Integer c = 0; c < FCols; ++c) FFormulas->UpdateFormulaFromCell(Index, c);
    else
        for (Integer r = 0; r < FRows; ++r) FFormulas->UpdateFormulaFromCell(r, Index);
    FFormulas->ClearUpdated();
}

bool TCustomRyxGrid::TCellState::InMultiSelection(Integer ARow, Integer ACol) const {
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
    if (Holder && (!List->Find(key, holder) || holder != Holder)) return;
    List->Delete(key);
}

}  // namespace

void TCustomRyxGrid::AddCellName(const WideString& Name, TCellInfo* Cell) {
    if (FNameList) FNameList->Insert(AnsiUpperCase(Name), Cell);
}

void TCustomRyxGrid::RemoveCellName(const WideString& Name, TCellInfo* Holder) {
    RemoveName(FNameList.get(), Name, Holder);
}

void TCustomRyxGrid::AddColumnName(const WideString& Name, TRyxColumn* Column) {
    if (FColumnNameList) FColumnNameList->Insert(AnsiUpperCase(Name), Column);
}

void TCustomRyxGrid::RemoveColumnName(const WideString& Name, TRyxColumn* Holder) {
    RemoveName(FColumnNameList.get(), Name, Holder);
}

void TCustomRyxGrid::DropSwallowedMasters(TCellInfo* Grown) {
    TRefList<TCellInfo>* list = FMergeCells.get();
    for (Integer i = list->GetCount() - 1; i >= 0; --i) {
        auto* m = list->Get(i);
        if (m && m != Grown && (!m->GetNeedDraw() || (m->GetRows() < 2 && m->GetCols() < 2))) list->Delete(i);
    }
}

// --- A column's width reaching the layout ----------------------------------------------------------

void TCustomRyxGrid::ColWidthChanged(Integer ACol, bool WasZero, bool Visibility) {
    if (!HandleAllocated()) {
        // Keep the sheet width in step; scroll ranges and repaint come with the window.
        FGridWidth = GetGridWidth();
        return;
    }
    const TRyxColumn* column = Columns(ACol);
    if (!column) return;
    const Integer width = column->GetWidth();
    const bool heightsChanged = width == 0 && CalAutoHeight_Col(ACol);
    if (Visibility) {
        ResizeSheet(true, false);
        CalViewRegion();
        if (FShowPagesLine) GetPages();
    } else {
        TSizing::CalWidth(*this, ACol);
    }
    if (FUpdateCount == 0 && GetVisible()) {
        TRect r;
        if (heightsChanged) {
            UpdateTitlePanelSize();
            r = GetClientRect();
            UpdatePanelRect(ptColumnTitles, r);
            UpdatePanelRect(ptRowTitles, r);
        } else if (Visibility) {
            UpdateTitlePanelSize();
            r = Rect(GetMinColsW(ACol - 1) + TCellState(*this).SheetLeft(), 0, GetClientWidth(), GetClientHeight());
            UpdatePanelRect(ptColumnTitles, r);
        }
        if (heightsChanged || Visibility) {
            SendMessage(GetHandle(), WM_SETREDRAW, 1, 0);
            InvalidateRect(r, false);
        }
    }
    if (Visibility) UpdateControlPos();
    if (WasZero != (width == 0)) LineVisibilityChanged(false, ACol);
    if (!Assigning) {
        if (Visibility) {
            if (OnColVisibleChanged) OnColVisibleChanged(this, ACol);
        } else if (OnColWidthChanged) {
            OnColWidthChanged(this, ACol);
        }
    }
}

// --- Title panels ----------------------------------------------------------------------------------------

void TCustomRyxGrid::CopyTitleDrawing(TControl* Panel, TCanvas* Canvas, const TRect& R) {
    if (!Panel || !OnDrawTitle) return;
    TBitmap* back = FTitleBack.get();
    if (back->GetWidth() != GetWidth() || back->GetHeight() != GetHeight()) back->SetSize(GetWidth(), GetHeight());
    const TPoint tl = ScreenToClient(Panel->ClientToScreen(TPoint{R.Left, R.Top}));
    const TPoint br = ScreenToClient(Panel->ClientToScreen(TPoint{R.Right, R.Bottom}));
    const TRect r2{tl.X, tl.Y, br.X, br.Y};
    OnDrawTitle(this, back->GetCanvas(), r2);
    Canvas->CopyRect(R, back->GetCanvas(), r2);
}

}  // namespace tarvex
