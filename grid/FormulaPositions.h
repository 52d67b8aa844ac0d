// The formula bookkeeping of a grid kept by cell position: per position the formula record
// of the cell there, the mark of the recalculation in progress, and the dependants of the
// position, each registration of a formula in one record and each position it names linked
// to it. Positions are stored column by column in pages of rows, so that neighbouring cells
// share memory; positions far outside any sheet go to a side table.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "../cells/LargeMemory.h"
#include "ChunkedVector.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

// A block of positions, rows and columns counted from 0; a single reference is 1 x 1.
struct TFormulaBlock {
    Integer Top = 0, Left = 0, Bottom = 0, Right = 0;
    Int64 Area() const { return (Int64(Bottom) - Top + 1) * (Int64(Right) - Left + 1); }
    bool Contains(Integer Row, Integer Col) const {
        return Row >= Top && Row <= Bottom && Col >= Left && Col <= Right;
    }
    bool operator==(const TFormulaBlock&) const = default;
};

// One per position a formula is at or names: kept to 16 bytes, a sheet holds millions.
struct TPositionEntry {
    uint32_t Formula = 0;       // the formula record of the cell here, + 1
    uint32_t Done : 31 = 0;     // equal to the current mark: recalculated in this pass
    uint32_t InProgress : 1 = 0;   // the dependants of the position are being walked
    uint32_t Links = 0;         // the newest dependant registered here one by one, + 1
    uint32_t Regs = 0;          // the newest registration of the formula here, + 1
};
static_assert(sizeof(TPositionEntry) == 16);

class TFormulaPositions {
public:
    // Marks of recalculation run from 1 to below this, then start over.
    static constexpr uint32_t kMarkEnd = uint32_t(1) << 31;

    // Pages from Store, which outlives the positions.
    explicit TFormulaPositions(TPieceStore& Store) : FStore(Store) {}
    TFormulaPositions(const TFormulaPositions&) = delete;
    TFormulaPositions& operator=(const TFormulaPositions&) = delete;

    TPositionEntry* Find(Integer Row, Integer Col);
    TPositionEntry& At(Integer Row, Integer Col);
    void Clear();
    // Every entry made, with its position.
    template <class TVisit>
    void ForEach(TVisit&& Visit);

private:
    static constexpr int kPageBits = 8;
    static constexpr Integer kMaxRow = Integer(1) << 24;
    static constexpr Integer kMaxCol = Integer(1) << 16;
    struct TPage {
        TPositionEntry Entries[1 << kPageBits];
    };
    static uint64_t Key(Integer Row, Integer Col) { return (uint64_t(uint32_t(Row)) << 32) | uint32_t(Col); }

    std::vector<std::vector<TPage*>> FColumns;
    TPieceStore& FStore;
    std::unordered_map<uint64_t, TPositionEntry> FFar;
};

template <class TVisit>
void TFormulaPositions::ForEach(TVisit&& Visit) {
    for (size_t c = 0; c < FColumns.size(); ++c)
        for (size_t p = 0; p < FColumns[c].size(); ++p)
            if (TPage* page = FColumns[c][p])
                for (Integer i = 0; i < (1 << kPageBits); ++i)
                    Visit(static_cast<Integer>((p << kPageBits) + i), static_cast<Integer>(c), page->Entries[i]);
    for (auto& [key, entry] : FFar)
        Visit(static_cast<Integer>(static_cast<uint32_t>(key >> 32)), static_cast<Integer>(static_cast<uint32_t>(key)),
              entry);
}

// The dependants of positions. A formula at D is registered with the blocks its text names;
// a position then lists D once for every registration covering it, newest first, which is
// the order propagation walks. Small blocks are linked position by position; a large range
// is kept as one block, found through the stretch of 256 rows of each column it covers, so
// that a range costs what it spans in stretches, not in cells.
class TFormulaDependants {
public:
    // Chunks from Store, which outlives the dependants.
    TFormulaDependants(TFormulaPositions& Positions, TPieceStore& Store)
        : FPositions(Positions), FRegs(Store), FLinks(Store), FStretchLinks(Store) {}

    // Registers the formula at (DRow, DCol) as a dependant of every position of Refs, in
    // order; a position already listing it among its latest dependants is left alone.
    void Add(Integer DRow, Integer DCol, const std::vector<TFormulaBlock>& Refs);
    // Removes one listing of the formula at (DRow, DCol) from every position of Refs (its
    // latest, walking from the newest).
    void Remove(Integer DRow, Integer DCol, const std::vector<TFormulaBlock>& Refs);
    // One listing of (DRow, DCol) at (Row, Col): false when there is none.
    bool RemoveOne(Integer DRow, Integer DCol, Integer Row, Integer Col);

    struct TDependant {
        uint32_t Reg;
        Integer Row, Col;
    };
    // The dependants listed at (Row, Col), newest first; false when there are none.
    bool Collect(Integer Row, Integer Col, std::vector<TDependant>& Out);
    // The listing of registration Reg at (Row, Col) goes (it went stale).
    void Drop(uint32_t Reg, Integer Row, Integer Col);
    void Clear();

    // Blocks of up to this many positions are linked position by position (tests lower it
    // to put the block path under test).
    static Int64 ExpandLimit;

private:
    // Rare: only a formula naming a large block has them.
    struct TLarge {
        std::vector<TFormulaBlock> Blocks;
        std::unordered_set<uint64_t> Holes;   // positions dropped from the blocks
    };
    // One per formula registered: kept to 32 bytes, a sheet holds hundreds of thousands.
    struct TReg {
        Integer Row = 0, Col = 0;   // the dependant
        uint64_t Seq = 0;
        uint64_t Hash = 0;          // of the blocks registered
        uint32_t Older = 0;         // the previous registration of the same dependant, + 1
        uint32_t Links : 30 = 0;    // links still pointing here
        uint32_t Live : 1 = 0;
        uint32_t HasLarge : 1 = 0;  // it has an entry in FLarge
    };
    // A position's link (one per dependency, millions in a sheet of formulas) and a
    // stretch's, which also says which of the registration's large blocks it stands for.
    struct TLink {
        uint32_t Reg = 0;
        uint32_t Next = 0;   // + 1
    };
    struct TStretchLink {
        uint32_t Reg = 0;
        uint32_t Next = 0;   // + 1
        uint32_t Block = 0;
    };
    // Links never move as more are added: a sheet of many formulas holds millions, which a
    // growing array would copy again at every doubling.
    template <class L>
    struct TLinks {
        explicit TLinks(TPieceStore& Store) : Items(Store) {}
        TChunkedVector<L, 12> Items;
        uint32_t Free = 0;   // + 1
    };

    static uint64_t Key(Integer Row, Integer Col) { return (uint64_t(uint32_t(Row)) << 32) | uint32_t(Col); }
    static uint64_t HashOf(const std::vector<TFormulaBlock>& Refs);
    // Link becomes the newest of a list; its id + 1.
    template <class L>
    uint32_t NewLink(TLinks<L>& Links, const L& Link);
    template <class L>
    void FreeLink(TLinks<L>& Links, uint32_t Link);
    // Walks the list at Head, newest first: each link Goes says goes is unlinked and freed on
    // the way; Visit sees every other one and answers whether to go on.
    template <class L, class Goes, class Visit>
    void WalkLinks(TLinks<L>& Links, uint32_t& Head, Goes GoesNow, Visit VisitLink) {
        uint32_t* prev = &Head;
        while (*prev) {
            const uint32_t id = *prev;
            const L& l = Links.Items[id - 1];
            if (GoesNow(l)) {
                *prev = l.Next;
                FreeLink(Links, id);
                continue;
            }
            if (!VisitLink(l)) return;
            prev = &Links.Items[id - 1].Next;
        }
    }
    void Release(uint32_t Reg);
    void Kill(uint32_t Reg);
    uint32_t& StretchHead(Integer Col, Integer Stretch);
    uint32_t* FindStretchHead(Integer Col, Integer Stretch);
    // The large blocks of registration Reg; nil when it has none.
    TLarge* LargeOf(uint32_t Reg);
    TLarge& MakeLarge(uint32_t Reg);
    void DropLarge(uint32_t Reg);
    bool Covers(uint32_t Reg, Integer Row, Integer Col);
    void Sweep();

    TFormulaPositions& FPositions;
    TChunkedVector<TReg> FRegs;
    std::unordered_map<uint32_t, TLarge> FLarge;
    std::vector<uint32_t> FFreeRegs;
    TLinks<TLink> FLinks;
    TLinks<TStretchLink> FStretchLinks;
    std::vector<std::vector<uint32_t>> FStretches;   // per column, per 256 rows: newest link + 1
    std::unordered_map<uint64_t, uint32_t> FFarStretches;
    uint64_t FSeq = 0;
    size_t FDeadLinks = 0, FLiveLinks = 0;
    std::vector<TDependant> FScratch;
};

}  // namespace tarvex
