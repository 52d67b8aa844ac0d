// The grid's list of merged masters (GetMergeCount / GetMergeCell), in the order they were
// merged, with what the list knows of its areas so that a sheet merged on every row answers as
// quickly as one merged nowhere: which cells it holds, where the areas start by row, and which
// masters may no longer master their area.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "GridTypes.h"

namespace tarvex {

class TCellInfo;
class TCustomRyxGrid;

class TMergeList {
public:
    TMergeList();
    ~TMergeList();
    TMergeList(const TMergeList&) = delete;
    TMergeList& operator=(const TMergeList&) = delete;

    Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
    /// Nil outside the list.
    TCellInfo* Get(Integer Index) const {
        return Index >= 0 && Index < GetCount() ? FItems[static_cast<size_t>(Index)] : nullptr;
    }
    bool Contains(const TCellInfo* Cell) const;
    /// Appends Cell when the list does not hold it yet; either way its area may have changed.
    void Add(TCellInfo* Cell);
    void Remove(TCellInfo* Cell);
    void Delete(Integer Index);
    void Clear();

    /// Areas were moved, cut or written by other means than a span setter: what the list
    /// knows of them is learnt again when next needed.
    void Forget();

    /// The merges of Grown are complete (its area re-marked): every other master that no
    /// longer masters its area leaves the list. Only the masters the list may have lost since
    /// it last looked, and those in Grown's area, are looked at while it knows the others.
    void DropSwallowed(const TCustomRyxGrid& Grid, TCellInfo* Grown);

    /// The smallest block holding Area and every merged area that touches it.
    TCellArea Widen(TCellArea Area) const;

    /// Whether Master no longer masters an area: covered by another, or one cell alone.
    static bool Swallowed(const TCellInfo* Master);

    /// How many masters the sweeps and the widening have looked at since the list was made:
    /// what keeping the list costs, which grows with the sheet, not with its square.
    size_t GetLooked() const { return FLooked; }

private:
    struct TKnown;
    void RemoveMarked();
    std::vector<TCellInfo*> FItems;
    std::unique_ptr<TKnown> FKnown;
    mutable size_t FLooked = 0;
};

}  // namespace tarvex
