// The list of merged masters and what it knows of their areas (MergeList.h).
#include "MergeList.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_set>

#include "../cells/CellInfo.h"
#include "RyxGrid.h"

namespace tarvex {

struct TMergeList::TKnown {
    std::unordered_set<const TCellInfo*> Held;  // the items, for asking whether one is held
    // While Settled, every held master masters its area but perhaps the suspects: the
    // masters added or grown since the list last looked. Areas changed behind the list's
    // back (Forget) leave it unsettled until a sweep has looked at every master.
    bool Settled = true;
    std::vector<TCellInfo*> Suspects;
    // The masters by their row while ByRowValid; no held area spans more rows than Tallest.
    bool ByRowValid = true;
    std::multimap<Integer, TCellInfo*> ByRow;
    Integer Tallest = 1;
    std::unordered_set<const TCellInfo*> Marked;  // the masters a sweep takes out together

    void Suspect(TCellInfo* Cell) {
        if (Settled && std::find(Suspects.begin(), Suspects.end(), Cell) == Suspects.end()) Suspects.push_back(Cell);
    }
    void Unindex(TCellInfo* Cell) {
        if (!ByRowValid) return;
        auto [first, last] = ByRow.equal_range(Cell->GetRow());
        for (auto it = first; it != last; ++it)
            if (it->second == Cell) {
                ByRow.erase(it);
                return;
            }
        // Moved without the list hearing of it: the index is made again when next needed.
        ByRowValid = false;
        ByRow.clear();
    }
    void Forgotten(TCellInfo* Cell) {
        Held.erase(Cell);
        Unindex(Cell);
        Suspects.erase(std::remove(Suspects.begin(), Suspects.end(), Cell), Suspects.end());
    }
};

TMergeList::TMergeList() : FKnown(std::make_unique<TKnown>()) {}
TMergeList::~TMergeList() = default;

bool TMergeList::Swallowed(const TCellInfo* Master) {
    return !Master->GetNeedDraw() || (Master->GetRows() < 2 && Master->GetCols() < 2);
}

bool TMergeList::Contains(const TCellInfo* Cell) const { return FKnown->Held.count(Cell) != 0; }

void TMergeList::Add(TCellInfo* Cell) {
    if (!Cell) return;
    TKnown& k = *FKnown;
    if (k.Held.insert(Cell).second) {
        FItems.push_back(Cell);
        if (k.ByRowValid) k.ByRow.emplace(Cell->GetRow(), Cell);
    }
    k.Tallest = std::max(k.Tallest, Cell->GetRows());
    k.Suspect(Cell);
}

void TMergeList::Remove(TCellInfo* Cell) {
    if (!Contains(Cell)) return;
    // The latest merged go first the most often.
    for (auto i = FItems.size(); i-- > 0;) {
        ++FLooked;
        if (FItems[i] == Cell) {
            FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    FKnown->Forgotten(Cell);
}

void TMergeList::Delete(Integer Index) {
    TCellInfo* cell = Get(Index);
    if (!cell) return;
    FItems.erase(FItems.begin() + Index);
    FKnown->Forgotten(cell);
}

void TMergeList::Clear() {
    FItems.clear();
    FKnown = std::make_unique<TKnown>();
}

void TMergeList::Forget() {
    TKnown& k = *FKnown;
    k.Settled = false;
    k.Suspects.clear();
    k.ByRowValid = false;
    k.ByRow.clear();
}

void TMergeList::RemoveMarked() {
    TKnown& k = *FKnown;
    if (k.Marked.empty()) return;
    FItems.erase(std::remove_if(FItems.begin(), FItems.end(), [&k](TCellInfo* m) { return k.Marked.count(m) != 0; }),
                 FItems.end());
    for (const TCellInfo* m : k.Marked) k.Forgotten(const_cast<TCellInfo*>(m));
    k.Marked.clear();
}

void TMergeList::DropSwallowed(const TCustomRyxGrid& Grid, TCellInfo* Grown) {
    TKnown& k = *FKnown;
    auto look = [&](TCellInfo* m) {
        ++FLooked;
        if (m && m != Grown && Swallowed(m)) k.Marked.insert(m);
    };
    if (!k.Settled) {
        for (TCellInfo* m : FItems) look(m);
    } else {
        for (TCellInfo* m : k.Suspects) look(m);
        // Re-marking Grown's area covered every cell in it but its own.
        if (Grown) {
            const Integer row = Grown->GetRow(), col = Grown->GetCol();
            const Integer rows = std::min(Grown->GetRows(), Grid.GetRows() - row);
            const Integer cols = std::min(Grown->GetCols(), Grid.GetCols() - col);
            for (Integer j = 0; j < rows; ++j)
                for (Integer i = 0; i < cols; ++i) {
                    if (i == 0 && j == 0) continue;
                    TCellInfo* cell = Grid.PeekCell(row + j, col + i);
                    if (cell && Contains(cell)) look(cell);
                }
        }
    }
    RemoveMarked();
    k.Settled = true;
    k.Suspects.clear();
    if (Grown && Contains(Grown)) {
        k.Suspects.push_back(Grown);
        k.Tallest = std::max(k.Tallest, Grown->GetRows());
    }
}

TCellArea TMergeList::Widen(TCellArea Area) const {
    TKnown& k = *FKnown;
    if (!k.ByRowValid) {
        k.ByRow.clear();
        k.Tallest = 1;
        FLooked += FItems.size();
        for (TCellInfo* m : FItems) {
            k.ByRow.emplace(m->GetRow(), m);
            k.Tallest = std::max(k.Tallest, m->GetRows());
        }
        k.ByRowValid = true;
    }
    Integer top = Area.Row1, left = Area.Col1, bottom = Area.Row2, right = Area.Col2;
    // Each pass takes in every area touching the block; one that grew it calls for another.
    bool moved = true;
    while (moved) {
        moved = false;
        const Integer from =
            static_cast<Integer>(std::max<int64_t>(int64_t(top) - k.Tallest + 1, std::numeric_limits<Integer>::min()));
        for (auto it = k.ByRow.lower_bound(from); it != k.ByRow.end() && it->first <= bottom; ++it) {
            const TCellInfo* m = it->second;
            ++FLooked;
            const Integer r1 = m->GetRow(), c1 = m->GetCol();
            const Integer r2 = r1 + m->GetRows() - 1, c2 = c1 + m->GetCols() - 1;
            if (r2 < top || r1 > bottom || c2 < left || c1 > right) continue;
            const Integer nt = std::min(top, r1), nb = std::max(bottom, r2);
            const Integer nl = std::min(left, c1), nr = std::max(right, c2);
            if (nt != top || nb != bottom || nl != left || nr != right) {
                top = nt;
                bottom = nb;
                left = nl;
                right = nr;
                moved = true;
            }
        }
    }
    return {top, left, bottom, right};
}

}  // namespace tarvex
