// The outline of a grouped grid: group headers open and close the rows of their groups,
// one by one or all together; the outline markers tell the borders where groups end; and
// the grouping can be taken away again.
#include <algorithm>
#include <vector>

#include "../cells/CellInfo.h"
#include "../columns/RyxColumn.h"
#include "GridOutline.h"
#include "GridRearrange.h"
#include "GridShape.h"
#include "GridSizing.h"
#include "GridUpdateHold.h"
#include "RyxGrid.h"

namespace tarvex {

namespace {

void ShowRow(TRowInfo& R, bool Visible) {
    R.Visible = Visible;
    R.Height = Visible ? R.CloneHeight : 0;
    R.PhyHeight = Visible ? R.PhyCloneHeight : 0;
}

bool GroupRow(const TRowInfo& R) { return R.RowType == 1 || R.RowType == 2; }

}  // namespace

bool TGridOutline::Expanded(Integer ARow) const {
    const TRowInfo* r = FGrid->GetRowInfo(ARow);
    return r && (r->State & 1) != 0;
}

void TGridOutline::SetRowState(Integer ARow, bool Value) {
    if (FGrid->ErrorRow(ARow)) return;
    Integer& s = FGrid->Rearrange().EditRowInfo(ARow)->State;
    s = Value ? (s | 1) : (s & ~1);
}

void TGridOutline::ClickGroupHeader(Integer ARow) {
    if (FGrid->ErrorRow(ARow) || FGrid->GetRowInfo(ARow)->RowType != 1) return;
    if (Expanded(ARow)) CloseNode(ARow);
    else ExpandNode(ARow);
}

bool TGridOutline::IsHeaderCell(Integer ARow, Integer ACol) const {
    const TRowInfo* r = FGrid->GetRowInfo(ARow);
    return FGrouped && r && !FGrid->ErrorRow(ARow) && r->RowType == 1 && ACol == r->GroupedCol - 1;
}

bool TGridOutline::HeaderKey(WideChar Key, Integer ARow) {
    const TRowInfo* r = FGrid->GetRowInfo(ARow);
    if (!FGrouped || !r || FGrid->ErrorRow(ARow) || r->RowType != 1) return false;
    switch (Key) {
        case u'+': ExpandNode(ARow); return true;
        case u'-': CloseNode(ARow); return true;
        case u' ': ClickGroupHeader(ARow); return true;
    }
    return false;
}

Integer TGridOutline::InternalExpandNode(Integer ARow, bool Expand) {
    const TRowInfo& head = *FGrid->GetRowInfo(ARow);
    const Integer level = head.RowType == 1 ? head.GroupedCol : -1;
    Integer r = ARow + 1;
    for (;;) {
        // A group that runs to the end of the grouped area takes every row up to it.
        if (r > FGroupFooterRow) return FGroupFooterRow - ARow;
        TRowInfo& row = *FGrid->Rearrange().EditRowInfo(r);
        if (GroupRow(row) && row.GroupedCol <= level) {
            if (row.RowType == 2 && row.GroupedCol == level) {
                if (Expand) ShowRow(row, true);
                return r - ARow;
            }
            return r - ARow - 1;
        }
        if (row.RowType != 1) {
            if (Expand) ShowRow(row, true);
            ++r;
            continue;
        }
        const Integer n = InternalExpandNode(r, Expand && Expanded(r));
        if (Expand) ShowRow(*FGrid->Rearrange().EditRowInfo(r), true);
        r += n + 1;
    }
}

Integer TGridOutline::OutermostHeader(Integer ARow) const {
    while (ARow > FGroupHeaderRow) {
        const TRowInfo& row = *FGrid->GetRowInfo(ARow);
        if (row.RowType == 1 && row.GroupedCol == 1) break;
        --ARow;
    }
    return ARow;
}

Integer TGridOutline::SetExpandNode(Integer ARow) {
    TRowInfo& head = *FGrid->Rearrange().EditRowInfo(ARow);
    const Integer level = head.RowType == 1 ? head.GroupedCol : -1;
    head.Reserved = 0;
    // The last row from ARow to Last with a height marks where the group ends.
    auto markLastShown = [this, ARow](Integer Last, Integer Value) {
        for (Integer r = Last; r >= ARow; --r)
            if (TRowInfo& row = *FGrid->Rearrange().EditRowInfo(r); row.Height > 0) {
                row.Reserved = Value;
                return;
            }
    };
    Integer r = ARow + 1;
    for (;;) {
        if (r > FGroupFooterRow) {
            markLastShown(FGroupFooterRow, 1);
            return FGroupFooterRow - ARow;
        }
        TRowInfo& row = *FGrid->Rearrange().EditRowInfo(r);
        if (GroupRow(row) && row.GroupedCol <= level) {
            if (row.RowType == 2 && row.GroupedCol == level) {
                row.Reserved = level;
                return r - ARow;
            }
            markLastShown(r - 1, level);
            return r - ARow - 1;
        }
        row.Reserved = 0;
        if (row.RowType == 1) {
            r += SetExpandNode(r) + 1;
            continue;
        }
        ++r;
    }
}

void TGridOutline::ExpandNode(Integer ARow) {
    if (FGrid->ErrorRow(ARow) || !FGrouped || FGrid->GetRowInfo(ARow)->RowType != 1 || Expanded(ARow)) return;
    {
        TCustomRyxGrid::TUpdateHold hold(FGrid);
        SetRowState(ARow, true);
        ShowRow(*FGrid->Rearrange().EditRowInfo(ARow), true);
        InternalExpandNode(ARow, true);
        SetExpandNode(OutermostHeader(ARow));
        SetHeaderPicture(ARow, true);
    }
    FGrid->CalTotalWH(1, ARow);
    TCustomRyxGrid::TSizing::CalHeight(*FGrid, ARow);
}

void TGridOutline::CloseNode(Integer ARow) {
    if (FGrid->ErrorRow(ARow) || !FGrouped || FGrid->GetRowInfo(ARow)->RowType != 1 || !Expanded(ARow)) return;
    {
        TCustomRyxGrid::TUpdateHold hold(FGrid);
        const Integer level = FGrid->GetRowInfo(ARow)->GroupedCol;
        for (Integer r = ARow + 1; r <= FGroupFooterRow; ++r) {
            TRowInfo& row = *FGrid->Rearrange().EditRowInfo(r);
            if (GroupRow(row) && row.GroupedCol <= level) {
                if (row.RowType == 2 && row.GroupedCol == level) ShowRow(row, false);
                break;
            }
            ShowRow(row, false);
        }
        SetExpandNode(OutermostHeader(ARow));
        SetRowState(ARow, false);
        SetHeaderPicture(ARow, false);
    }
    FGrid->CalTotalWH(1, ARow);
    TCustomRyxGrid::TSizing::CalHeight(*FGrid, ARow);
}

// Every header from the first one on opened (every row shown) or closed (only the outermost
// headers shown).
void TGridOutline::SetAllNodes(bool Open) {
    if (!FGrouped) return;
    const Integer rows = FGrid->GetRows();
    Integer firstHeader = -1;
    {
        TCustomRyxGrid::TUpdateHold hold(FGrid);
        for (Integer r = std::max(FGroupHeaderRow, 0); r <= FGroupFooterRow && r < rows; ++r) {
            TRowInfo& row = *FGrid->Rearrange().EditRowInfo(r);
            if (firstHeader < 0 && row.RowType != 1) continue;
            if (firstHeader < 0) firstHeader = r;
            if (!Open) row.Reserved = 0;
            ShowRow(row, Open || (row.RowType == 1 && row.GroupedCol == 1));
            if (row.RowType == 1) {
                SetRowState(r, Open);
                SetHeaderPicture(r, Open);
            }
        }
        if (Open && firstHeader >= 0)
            for (Integer r = firstHeader; r <= FGroupFooterRow && r < rows; ++r)
                if (const TRowInfo& row = *FGrid->GetRowInfo(r); row.RowType == 1 && row.GroupedCol == 1)
                    SetExpandNode(r);
    }
    if (firstHeader < 0) return;
    FGrid->CalTotalWH(1, firstHeader);
    TCustomRyxGrid::TSizing::CalHeight(*FGrid, firstHeader);
}

void TGridOutline::CancelGroup() {
    if (!FGrouped) return;
    const Integer from = std::max(FGroupHeaderRow, 0);
    {
        TCustomRyxGrid::TUpdateHold hold(FGrid, true);
        const Integer rows = FGrid->GetRows();
        const Integer to = std::min(FGroupFooterRow + 1, rows - 1);
        // Group rows go; every data row of the area is shown again.
        std::vector<bool> gone(size_t(rows), false);
        Integer removed = 0;
        for (Integer r = from; r <= to; ++r) {
            TRowInfo& row = *FGrid->Rearrange().EditRowInfo(r);
            row.Reserved = 0;
            if (row.RowType >= 1 && row.RowType <= 3) {
                gone[size_t(r)] = true;
                ++removed;
            } else {
                ShowRow(row, true);
            }
        }
        // The sort and filter ranges give back the group rows they took in.
        if (removed > 0) TCustomRyxGrid::TShape::DeleteMarkedRows(*FGrid, gone);
        SetGroupedFalse();
    }
    // Rows of the area shown again may stand above the first group row (the grid may have
    // been edited since it was grouped): the running sums are rebuilt from the area's top.
    FGrid->CalTotalWH(1, from);
    TCustomRyxGrid::TSizing::CalHeight(*FGrid, from);
}

bool TGridOutline::CellTextCanDraw(Integer ARow, Integer ACol) const {
    const TRowInfo* row = FGrid->GetRowInfo(ARow);
    const TRyxColumn* col = FGrid->Columns(ACol);
    if (!row || !col) return true;
    if (row->RowType == 0 && InGroupRows(ARow) && col->FColGrouped) return false;
    if (row->RowType == 2 && ACol <= row->GroupedCol - 1) return false;
    return true;
}

/// \details Nothing unless ARow is a closed header.
void TCustomRyxGrid::ExpandNode(Integer ARow) { FOutline.ExpandNode(ARow); }

}  // namespace tarvex
