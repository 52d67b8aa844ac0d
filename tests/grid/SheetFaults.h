// What must hold after every structural operation: list lengths, cells at their slots,
// cumulative edges, merge masters and the areas they cover, a focus inside the cell list,
// and a selection inside the sheet; and that a grid file written and read back gives the
// same sheet of texts. Shared by the structure tests and the fuzz targets.
#pragma once

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "grid/ProbeGrid.h"
#include "platform/rtl/OwnedList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

namespace tarvex::test {

// Empty while the sheet is sound, else what is wrong.
inline std::string SheetFault(TProbeGrid* G) {
    std::ostringstream why;
    auto fail = [&]() { return why.str(); };
    const Integer rows = G->GetRows(), cols = G->GetCols();
    if (static_cast<Integer>(G->FRowHeights.size()) != rows) {
        why << "row records " << G->FRowHeights.size() << " for " << rows << " rows";
        return fail();
    }
    if (G->FColumns->GetCount() != cols) {
        why << "column objects " << G->FColumns->GetCount() << " for " << cols << " columns";
        return fail();
    }
    if (G->GetCellCount() != rows * cols) {
        why << "cell slots " << G->GetCellCount() << " for " << rows << " x " << cols;
        return fail();
    }
    for (Integer i = 0; i < G->GetCellCount(); ++i)
        if (TCellInfo* c = G->GetCellByIndex(i); c && (c->GetRow() != i / cols || c->GetCol() != i % cols)) {
            why << "slot " << i << " holds the cell of (" << c->GetRow() << ", " << c->GetCol() << ")";
            return fail();
        }
    // Sizes are never negative; the running totals stop at 2^30 pixels instead of wrapping
    // round, and are summed wide here so that one that wrapped shows.
    constexpr Int64 limit = Int64(1) << 30;
    Int64 total = 0;
    for (Integer r = 0; r < rows; ++r) {
        const Integer h = G->FRowHeights[static_cast<size_t>(r)].Height;
        if (h < 0) {
            why << "row " << r << " height " << h;
            return fail();
        }
        total = std::min(total + h, limit);
        if (G->FRowHeights[static_cast<size_t>(r)].TotalHeight != total) {
            why << "row " << r << " bottom " << G->FRowHeights[static_cast<size_t>(r)].TotalHeight << ", sum " << total;
            return fail();
        }
    }
    total = 0;
    for (Integer c = 0; c < cols; ++c) {
        TRyxColumn* col = G->Columns(c);
        if (col->GetWidth() < 0) {
            why << "column " << c << " width " << col->GetWidth();
            return fail();
        }
        total = std::min(total + col->GetWidth(), limit);
        if (col->GetIndex() != c || G->GetColsW(c) != total) {
            why << "column " << c << " index " << col->GetIndex() << " right edge " << G->GetColsW(c) << ", sum " << total;
            return fail();
        }
    }
    // Masters: live, listed once, larger than 1 x 1, inside the sheet, covering their area.
    std::set<TCellInfo*> masters;
    for (Integer i = 0; i < G->GetMergeCount(); ++i) {
        auto* m = static_cast<TCellInfo*>(G->FMergeCells->Get(i));
        if (!m || !masters.insert(m).second) {
            why << "merge entry " << i << " is nil or listed twice";
            return fail();
        }
        const Integer r = m->GetRow(), c = m->GetCol();
        if (G->PeekCell(r, c) != m || !m->GetNeedDraw()) {
            why << "merge master of (" << r << ", " << c << ") is not a live master";
            return fail();
        }
        if (m->GetRows() < 2 && m->GetCols() < 2) {
            why << "merge master (" << r << ", " << c << ") spans 1 x 1";
            return fail();
        }
        if (r + m->GetRows() > rows || c + m->GetCols() > cols) {
            why << "merged area at (" << r << ", " << c << ") of " << m->GetRows() << " x " << m->GetCols()
                << " leaves the " << rows << " x " << cols << " sheet";
            return fail();
        }
        for (Integer j = 0; j < m->GetRows(); ++j)
            for (Integer k = 0; k < m->GetCols(); ++k) {
                if (!j && !k) continue;
                TCellInfo* cell = G->PeekCell(r + j, c + k);
                if (!cell || cell->GetNeedDraw() || cell->GetMergeRow() != r || cell->GetMergeCol() != c) {
                    why << "cell (" << r + j << ", " << c + k << ") is not covered by the master at (" << r << ", "
                        << c << ")";
                    return fail();
                }
            }
    }
    // No covered cell without a listed master around it.
    for (Integer i = 0; i < G->GetCellCount(); ++i) {
        TCellInfo* c = G->GetCellByIndex(i);
        if (!c || c->GetNeedDraw()) continue;
        TCellInfo* m = G->PeekCell(c->GetMergeRow(), c->GetMergeCol());
        if (!m || !masters.count(m) || c->GetRow() >= m->GetRow() + m->GetRows() ||
            c->GetCol() >= m->GetCol() + m->GetCols()) {
            why << "covered cell (" << c->GetRow() << ", " << c->GetCol() << ") names no master around it";
            return fail();
        }
    }
    const Integer fi = G->FFocusIndex;
    if (fi != -1 && (fi < 0 || fi >= G->GetCellCount() || G->FRow < 0 || G->FCol < 0 ||
                     G->FRow >= rows || G->FCol >= cols || fi != G->FRow * cols + G->FCol)) {
        why << "focus index " << fi << " for (" << G->FRow << ", " << G->FCol << ") on " << rows << " x " << cols;
        return fail();
    }
    const TRowCol b = G->FMultiSelBegin, e = G->FMultiSelEnd;
    if (!(b == RowCol(-1, -1) && e == RowCol(-1, -1)) &&
        (G->ErrorRowCol(b.Row, b.Col) || G->ErrorRowCol(e.Row, e.Col) || b.Row > e.Row || b.Col > e.Col)) {
        why << "selection (" << b.Row << ", " << b.Col << ")-(" << e.Row << ", " << e.Col << ") outside the sheet";
        return fail();
    }
    return std::string();
}

// The text of every cell slot, row by row; an empty slot holds "".
inline std::vector<WideString> SheetTexts(TProbeGrid* G) {
    std::vector<WideString> texts(static_cast<size_t>(G->GetCellCount()));
    for (Integer i = 0; i < G->GetCellCount(); ++i)
        if (TCellInfo* c = G->GetCellByIndex(i)) texts[static_cast<size_t>(i)] = c->GetText();
    return texts;
}

// Writes the grid into a grid file and reads it back into the same grid: empty when the
// sheet has its rows, columns and texts again and is sound, else what differs.
inline std::string SaveLoadFault(TProbeGrid* G, bool Compress) {
    const Integer rows = G->GetRows(), cols = G->GetCols();
    const std::vector<WideString> before = SheetTexts(G);
    TMemoryStream s;
    G->SaveToStream(&s, Compress, true);
    s.SetPosition(0);
    G->LoadFromStream(&s);
    std::ostringstream why;
    if (G->GetRows() != rows || G->GetCols() != cols) {
        why << "a " << rows << " x " << cols << " sheet loads as " << G->GetRows() << " x " << G->GetCols();
        return why.str();
    }
    const std::vector<WideString> after = SheetTexts(G);
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) {
            why << "cell (" << i / size_t(cols) << ", " << i % size_t(cols) << ") was \"" << WideToUtf8(before[i])
                << "\", loads as \"" << WideToUtf8(after[i]) << "\"";
            return why.str();
        }
    return SheetFault(G);
}

}  // namespace tarvex::test
