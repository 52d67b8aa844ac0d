// The outline of a grouped grid: group headers open and close the rows of their groups,
// one by one or all together; the outline markers tell the borders where groups end; and
// the grouping can be taken away again.
#include <algorithm>
#include <vector>

#include "cells/CellInfo.h"
#include "cells/ObjList.h"
#include "columns/RyxColumn.h"
#include "grid/RyxGrid.h"

namespace tarvex {

namespace {

void ShowRow(TRowInfo& R, bool Visible) {
    R.Visible = Visible;
    R.Height = Visible ? R.CloneHeight : 0;
    R.PhyHeight = Visible ? R.PhyCloneHeight : 0;
}

bool GroupRow(const TRowInfo& R) { return R.RowType == 1 || R.RowType == 2; }

}  // namespace

bool TCustomRyxGrid::Expanded(Integer ARow) const {
    const TRowInfo* r = GetRowInfo(ARow);
    return r && (r->State & 1) != 0;
}

void TCustomRyxGrid::SetRowState(Integer ARow, bool Value) {
    if (ErrorRow(ARow)) return;
    Integer& s = FRowHeights[size_t(ARow)].State;
    s = Value ? (s | 1) : (s & ~1);
}

void TCustomRyxGrid::ClickGroupHeader(Integer ARow) {
    if (ErrorRow(ARow) || FRowHeights[size_t(ARow)].RowType != 1) return;
    if (Expanded(ARow)) CloseNode(ARow);
    else ExpandNode(ARow);
}

Integer TCustomRyxGrid::InternalExpandNode(Integer ARow, bool Expand) {
    const TRowInfo& head = FRowHeights[size_t(ARow)];
    const Integer level = head.RowType == 1 ? head.GroupedCol : -1;
    Integer r = ARow + 1;
    for (;;) {
        // A group that runs to the end of the grouped area takes every row up to it.
        if (r > FGroupFooterRow) return FGroupFooterRow - ARow;
        TRowInfo& row = FRowHeights[size_t(r)];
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
        if (Expand) ShowRow(FRowHeights[size_t(r)], true);
        r += n + 1;
    }
}

Integer TCustomRyxGrid::OutermostHeader(Integer ARow) const {
    while (ARow > FGroupHeaderRow &&
           !(FRowHeights[size_t(ARow)].RowType == 1 && FRowHeights[size_t(ARow)].GroupedCol == 1))
        --ARow;
    return ARow;
}

Integer TCustomRyxGrid::SetExpandNode(Integer ARow) {
    TRowInfo& head = FRowHeights[size_t(ARow)];
    const Integer level = head.RowType == 1 ? head.GroupedCol : -1;
    head.Reserved = 0;
    // The last row from ARow to Last with a height marks where the group ends.
    auto markLastShown = [this, ARow](Integer Last, Integer Value) {
        for (Integer r = Last; r >= ARow; --r)
            if (FRowHeights[size_t(r)].Height > 0) {
                FRowHeights[size_t(r)].Reserved = Value;
                return;
            }
    };
    Integer r = ARow + 1;
    for (;;) {
        if (r > FGroupFooterRow) {
            markLastShown(FGroupFooterRow, 1);
            return FGroupFooterRow - ARow;
        }
        TRowInfo& row = FRowHeights[size_t(r)];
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

void TCustomRyxGrid::ExpandNode(Integer ARow) {
    if (ErrorRow(ARow) || !FGrouped || FRowHeights[size_t(ARow)].RowType != 1 || Expanded(ARow)) return;
    {
        TUpdateHold hold(this);
        SetRowState(ARow, true);
        ShowRow(FRowHeights[size_t(ARow)], true);
        InternalExpandNode(ARow, true);
        SetExpandNode(OutermostHeader(ARow));
        SetHeaderPicture(ARow, true);
    }
    CalTotalWH(1, ARow);
    CalHeight(ARow);
}

void TCustomRyxGrid::CloseNode(Integer ARow) {
    if (ErrorRow(ARow) || !FGrouped || FRowHeights[size_t(ARow)].RowType != 1 || !Expanded(ARow)) return;
    {
        TUpdateHold hold(this);
        const Integer level = FRowHeights[size_t(ARow)].GroupedCol;
        for (Integer r = ARow + 1; r <= FGroupFooterRow; ++r) {
            TRowInfo& row = FRowHeights[size_t(r)];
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
    CalTotalWH(1, ARow);
    CalHeight(ARow);
}

void TCustomRyxGrid::ExpandAllNode() { SetAllNodes(true); }
void TCustomRyxGrid::CloseAllNode() { SetAllNodes(false); }

// Every header from the first one on opened (every row shown) or closed (only the outermost
// headers shown).
void TCustomRyxGrid::SetAllNodes(bool Open) {
    if (!FGrouped) return;
    Integer firstHeader = -1;
    {
        TUpdateHold hold(this);
        for (Integer r = std::max(FGroupHeaderRow, 0); r <= FGroupFooterRow && r < FRows; ++r) {
            TRowInfo& row = FRowHeights[size_t(r)];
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
            for (Integer r = firstHeader; r <= FGroupFooterRow && r < FRows; ++r)
                if (FRowHeights[size_t(r)].RowType == 1 && FRowHeights[size_t(r)].GroupedCol == 1) SetExpandNode(r);
    }
    if (firstHeader < 0) return;
    CalTotalWH(1, firstHeader);
    CalHeight(firstHeader);
}

void TCustomRyxGrid::CancelGroup() {
    if (!FGrouped) return;
    const Integer from = std::max(FGroupHeaderRow, 0);
    Integer topHeader = -1;
    {
        TUpdateHold hold(this, true);
        const Integer to = std::min(FGroupFooterRow + 1, FRows - 1);
        // Group rows go; every data row of the area is shown again. The cells below close up
        // in one pass.
        std::vector<bool> gone(size_t(FRows), false);
        Integer removed = 0, removedInRange = 0;
        for (Integer r = from; r <= to; ++r) {
            TRowInfo& row = FRowHeights[size_t(r)];
            row.Reserved = 0;
            if (row.RowType >= 1 && row.RowType <= 3) {
                gone[size_t(r)] = true;
                ++removed;
                if (r <= FSortEndRow) ++removedInRange;
                if (topHeader < 0) topHeader = r;
            } else {
                ShowRow(row, true);
            }
        }
        if (removed > 0) {
            // Areas that reach into group rows keep the rows that stay, closed up; one whose
            // master goes passes to the first of them.
            for (Integer i = FMergeCells->GetCount() - 1; i >= 0; --i) {
                auto* m = FMergeCells->Get(i);
                if (!m || !m->GetData() || m->GetRows() < 2) continue;
                const Integer mr = m->GetRow(), span = m->GetRows();
                Integer kept = 0, first = -1;
                for (Integer r = mr; r < mr + span && r < FRows; ++r)
                    if (!gone[size_t(r)]) {
                        ++kept;
                        if (first < 0) first = r;
                    }
                if (kept == span || first < 0) continue;
                if (first == mr) m->GetData()->FRows = uint32_t(kept);
                else MakePartMaster(first, m->GetCol(), kept, m->GetCols());
            }
            void** slots = FCellList->GetList();
            const size_t w = size_t(FCols);
            for (Integer r = from; r <= to; ++r)
                if (gone[size_t(r)])
                    for (Integer c = 0; c < FCols; ++c) FreeSlot(r * FCols + c);
            size_t write = size_t(topHeader);
            for (Integer r = topHeader; r < FRows; ++r) {
                if (gone[size_t(r)]) continue;
                if (size_t(r) != write) {
                    std::copy(slots + size_t(r) * w, slots + size_t(r + 1) * w, slots + write * w);
                    FRowHeights[write] = FRowHeights[size_t(r)];
                }
                ++write;
            }
            FRows -= removed;
            FRowHeights.resize(size_t(FRows));
            FCellList->SetCount(FRows * FCols);
            for (Integer i = topHeader * FCols; i < FRows * FCols; ++i)
                if (TCellInfo* cell = FCellList->Get(i)) cell->SetRow(i / FCols);
            // A sort range that ends before the last row gives back the group rows it took in.
            if (FSortEndRow != -1) FSortEndRow -= removedInRange;
            if (FRow >= FRows) FRow = FRows - 1;
            FFocusIndex = FRow >= 0 && FCol >= 0 ? FRow * FCols + FCol : -1;
            CalMergeCell();
            ClampSelection();
            RebuildFormulaDependencies();
        }
        SetGroupedFalse();
    }
    // Rows of the area shown again may stand above the first group row (the grid may have
    // been edited since it was grouped): the running sums are rebuilt from the area's top.
    CalTotalWH(1, from);
    CalHeight(from);
}

bool TCustomRyxGrid::CellTextCanDraw(Integer ARow, Integer ACol) const {
    const TRowInfo* row = GetRowInfo(ARow);
    const TRyxColumn* col = Columns(ACol);
    if (!row || !col) return true;
    if (row->RowType == 0 && ARow >= FGroupHeaderRow && ARow <= FGroupFooterRow && col->FColGrouped) return false;
    if (row->RowType == 2 && ACol <= row->GroupedCol - 1) return false;
    return true;
}

}  // namespace tarvex
