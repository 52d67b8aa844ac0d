/*
 * Keeps a sparse table of entries by cell position and, on top of it, the record of which formulas
 * depend on which positions. Registering a formula makes one registration and puts links to it at
 * the front of lists whose heads sit in the position entries or, for large blocks, in a table by
 * column and stretch of rows. A query walks both kinds of list and merges them by age of
 * registration. Removal usually just marks a registration dead; later walks or a sweep unlink what
 * is left, and its slot is reused once the last link is gone. List heads and next fields hold an
 * id plus one, so 0 ends a list.
 */
#include "FormulaPositions.h"

#include <algorithm>
#include <type_traits>

namespace tarvex {

namespace {

// A stretch is 256 rows of one column: row 1000 lies in stretch 3, which spans rows 768 to 1023.
constexpr int kStretchBits = 8;
constexpr Integer kMaxStretchRow = Integer(1) << 24;
constexpr Integer kMaxStretchCol = Integer(1) << 16;
// How many of a position's latest dependants are looked at for a repeat: a position many
// formulas read (a rate, a total) has a list as long as the sheet.
constexpr int kRecent = 64;

}  // namespace

// --- Positions ------------------------------------------------------------------------------------

TPositionEntry* TFormulaPositions::Find(Integer Row, Integer Col) {
    // Looks up without creating anything, so queries do not grow the table. Row 700 is entry 188
    // of page 2.
    if (Row >= 0 && Row < kMaxRow && Col >= 0 && Col < kMaxCol) {
        if (static_cast<size_t>(Col) >= FColumns.size()) return nullptr;
        const auto& pages = FColumns[static_cast<size_t>(Col)];
        const size_t p = static_cast<size_t>(Row) >> kPageBits;
        if (p >= pages.size() || !pages[p]) return nullptr;
        return &pages[p]->Entries[Row & ((1 << kPageBits) - 1)];
    }
    // Negative and very large positions end up here; the key keeps the sign bits, so they never
    // collide with ordinary ones.
    auto it = FFar.find(Key(Row, Col));
    return it == FFar.end() ? nullptr : &it->second;
}

// Creates the entry when it is missing. The reference stays good until Clear: growing the vectors
// moves only pointers to pages, and the side table does not move its elements.
TPositionEntry& TFormulaPositions::At(Integer Row, Integer Col) {
    if (Row >= 0 && Row < kMaxRow && Col >= 0 && Col < kMaxCol) {
        if (static_cast<size_t>(Col) >= FColumns.size()) FColumns.resize(static_cast<size_t>(Col) + 1);
        auto& pages = FColumns[static_cast<size_t>(Col)];
        const size_t p = static_cast<size_t>(Row) >> kPageBits;
        if (p >= pages.size()) pages.resize(p + 1);
        // The value initialisation matters: every new entry must start with 0 in its list heads,
        // or a walk would follow garbage.
        if (!pages[p]) pages[p] = new (FStore.Take(sizeof(TPage))) TPage();
        return pages[p]->Entries[Row & ((1 << kPageBits) - 1)];
    }
    return FFar[Key(Row, Col)];
}

static_assert(std::is_trivially_destructible_v<TPositionEntry>);

void TFormulaPositions::Clear() {
    // The pages hold plain numbers: their memory goes without destroying them.
    for (const auto& pages : FColumns)
        for (TPage* page : pages) FStore.Give(page, sizeof(TPage));
    FColumns.clear();
    FFar.clear();
}

// --- Dependants -----------------------------------------------------------------------------------

Int64 TFormulaDependants::ExpandLimit = 64;

// The hash depends on the order and number of the blocks. The blocks of a small reference are not
// stored in the registration, so Remove has just this value to recognise them by.
uint64_t TFormulaDependants::HashOf(const std::vector<TFormulaBlock>& Refs) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ Refs.size();
    auto mix = [&h](uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
    };
    for (const TFormulaBlock& b : Refs) {
        mix(Key(b.Top, b.Left));
        mix(Key(b.Bottom, b.Right));
    }
    return h;
}

// Takes a slot from the free chain before growing the store: Free = 5 means slot 4 is next. The
// caller passes the current head as Next and stores the result as the new head. The registration
// must be live, because the link is counted as live.
template <class L>
uint32_t TFormulaDependants::NewLink(TLinks<L>& Links, const L& Link) {
    uint32_t id;
    if (Links.Free) {
        id = Links.Free - 1;
        Links.Free = Links.Items[id].Next;
    } else {
        id = static_cast<uint32_t>(Links.Items.size());
        Links.Items.emplace_back();
    }
    Links.Items[id] = Link;
    ++FRegs[Link.Reg].Links;
    ++FLiveLinks;
    return id + 1;
}

// The link must already be out of its list, since its Next field is overwritten to join the free
// chain. WalkLinks therefore copies Next into the predecessor first.
template <class L>
void TFormulaDependants::FreeLink(TLinks<L>& Links, uint32_t Link) {
    L& l = Links.Items[Link - 1];
    const uint32_t reg = l.Reg;
    l.Next = Links.Free;
    Links.Free = Link;
    TReg& r = FRegs[reg];
    if (!r.Live) --FDeadLinks;
    else --FLiveLinks;
    // The last link of a dead registration frees the slot; a live one keeps its slot even with no
    // links.
    if (--r.Links == 0 && !r.Live) Release(reg);
}

// A dead registration's slot is reused once no link points at it any more.
void TFormulaDependants::Release(uint32_t Reg) {
    static_assert(sizeof(TReg) <= 32, "a registration per formula stays small");
    DropLarge(Reg);
    FFreeRegs.push_back(Reg);
}

// Marks the registration dead without searching its links, whose positions it does not know. With
// 1000 live links left, the sweep starts once more than 66536 are dead.
void TFormulaDependants::Kill(uint32_t Reg) {
    TReg& r = FRegs[Reg];
    if (!r.Live) return;
    r.Live = false;
    // Out of its dependant's chain of registrations.
    if (TPositionEntry* e = FPositions.Find(r.Row, r.Col)) {
        // Walking by the address of the link treats the head and the inner members of the chain
        // alike.
        uint32_t* p = &e->Regs;
        while (*p && *p != Reg + 1) p = &FRegs[*p - 1].Older;
        if (*p) *p = r.Older;
    }
    // The links change sides together here, so that FreeLink can later subtract each from the dead
    // count.
    FLiveLinks -= r.Links;
    FDeadLinks += r.Links;
    if (r.Links == 0) Release(Reg);
    // Dead links are unlinked when their lists are walked; a sweep clears them when they
    // have piled up where no walk comes.
    if (FDeadLinks > FLiveLinks + 65536) Sweep();
}

// Creates the head when missing. The reference may dangle after the next call, which can resize
// the same vectors, so it is to be used at once.
uint32_t& TFormulaDependants::StretchHead(Integer Col, Integer Stretch) {
    if (Stretch >= 0 && Stretch < (kMaxStretchRow >> kStretchBits) && Col >= 0 && Col < kMaxStretchCol) {
        if (static_cast<size_t>(Col) >= FStretches.size()) FStretches.resize(static_cast<size_t>(Col) + 1);
        auto& s = FStretches[static_cast<size_t>(Col)];
        if (static_cast<size_t>(Stretch) >= s.size()) s.resize(static_cast<size_t>(Stretch) + 1, 0);
        return s[static_cast<size_t>(Stretch)];
    }
    return FFarStretches[Key(Stretch, Col)];
}

uint32_t* TFormulaDependants::FindStretchHead(Integer Col, Integer Stretch) {
    if (Stretch >= 0 && Stretch < (kMaxStretchRow >> kStretchBits) && Col >= 0 && Col < kMaxStretchCol) {
        if (static_cast<size_t>(Col) >= FStretches.size()) return nullptr;
        auto& s = FStretches[static_cast<size_t>(Col)];
        return static_cast<size_t>(Stretch) < s.size() ? &s[static_cast<size_t>(Stretch)] : nullptr;
    }
    auto it = FFarStretches.find(Key(Stretch, Col));
    return it == FFarStretches.end() ? nullptr : &it->second;
}

TFormulaDependants::TLarge* TFormulaDependants::LargeOf(uint32_t Reg) {
    if (!FRegs[Reg].HasLarge) return nullptr;
    // The lookup is not tested: HasLarge is set and cleared together with the entry in FLarge.
    return &FLarge.find(Reg)->second;
}

TFormulaDependants::TLarge& TFormulaDependants::MakeLarge(uint32_t Reg) {
    FRegs[Reg].HasLarge = true;
    return FLarge[Reg];
}

// Must run before a slot is reused, or the next formula there would inherit the old blocks and
// holes.
void TFormulaDependants::DropLarge(uint32_t Reg) {
    TReg& r = FRegs[Reg];
    if (!r.HasLarge) return;
    FLarge.erase(Reg);
    r.HasLarge = false;
}

bool TFormulaDependants::Covers(uint32_t Reg, Integer Row, Integer Col) {
    const TLarge* large = LargeOf(Reg);
    if (!large) return false;
    if (large->Holes.count(Key(Row, Col))) return false;
    for (const TFormulaBlock& b : large->Blocks)
        if (b.Contains(Row, Col)) return true;
    return false;
}

// Each call makes a new registration in front of the dependant's older ones; those stay until they
// are removed. Slot numbers are reused, so age is told by Seq and not by the slot.
void TFormulaDependants::Add(Integer DRow, Integer DCol, const std::vector<TFormulaBlock>& Refs) {
    uint32_t reg;
    if (!FFreeRegs.empty()) {
        reg = FFreeRegs.back();
        FFreeRegs.pop_back();
    } else {
        reg = static_cast<uint32_t>(FRegs.size());
        FRegs.emplace_back();
    }
    {
        TReg& r = FRegs[reg];
        r.Row = DRow;
        r.Col = DCol;
        r.Seq = ++FSeq;
        r.Hash = HashOf(Refs);
        r.Links = 0;
        r.Live = true;
        DropLarge(reg);
        TPositionEntry& d = FPositions.At(DRow, DCol);
        r.Older = d.Regs;
        d.Regs = reg + 1;
    }
    // The large blocks first, so that the positions they cover are not linked again.
    for (const TFormulaBlock& b : Refs) {
        // With the limit at 64, a block of 5 x 12 is linked position by position. Rows 0 to 999 of
        // one column take four stretch links instead of 1000 position links.
        if (b.Area() <= ExpandLimit) continue;
        std::vector<TFormulaBlock>& blocks = MakeLarge(reg).Blocks;
        if (std::find(blocks.begin(), blocks.end(), b) != blocks.end()) continue;
        blocks.push_back(b);
        // Blocks are only appended while the registration lives, so the index in a stretch link
        // stays valid.
        const uint32_t index = static_cast<uint32_t>(blocks.size() - 1);
        for (Integer c = b.Left; c <= b.Right; ++c)
            for (Integer s = b.Top >> kStretchBits; s <= (b.Bottom >> kStretchBits); ++s) {
                uint32_t& head = StretchHead(c, s);
                head = NewLink(FStretchLinks, TStretchLink{reg, head, index});
            }
    }
    auto dead = [this](const TLink& l) { return !FRegs[l.Reg].Live; };
    for (const TFormulaBlock& b : Refs) {
        if (b.Area() > ExpandLimit) continue;
        for (Integer row = b.Top; row <= b.Bottom; ++row)
            for (Integer col = b.Left; col <= b.Right; ++col) {
                if (Covers(reg, row, col)) continue;
                TPositionEntry& e = FPositions.At(row, col);
                // A repeat among the latest listings is not listed again.
                bool there = false;
                // Dead links are unlinked before they are counted, so the limit applies to live
                // ones. A repeat further back than 64 is listed again.
                int seen = 0;
                WalkLinks(FLinks, e.Links, dead, [&](const TLink& l) {
                    const TReg& r = FRegs[l.Reg];
                    // The comparison is by the dependant's position, so a listing from an older
                    // registration of the same formula cell also counts.
                    there = r.Row == DRow && r.Col == DCol;
                    return ++seen < kRecent && !there;
                });
                if (!there) e.Links = NewLink(FLinks, TLink{reg, e.Links});
            }
    }
}

bool TFormulaDependants::Collect(Integer Row, Integer Col, std::vector<TDependant>& Out) {
    Out.clear();
    bool stretches = false;
    auto dead = [this](const auto& l) { return !FRegs[l.Reg].Live; };
    if (TPositionEntry* e = FPositions.Find(Row, Col))
        WalkLinks(FLinks, e->Links, dead, [&](const TLink& l) {
            const TReg& r = FRegs[l.Reg];
            Out.push_back({l.Reg, r.Row, r.Col});
            return true;
        });
    if (uint32_t* head = FindStretchHead(Col, Row >> kStretchBits))
        WalkLinks(FStretchLinks, *head, dead, [&](const TStretchLink& l) {
            const TReg& r = FRegs[l.Reg];
            const TLarge& large = *LargeOf(l.Reg);
            // The stretch list names everything touching its 256 rows, so each block is tested
            // against the exact position. The large entry exists for every live stretch link,
            // since Add makes it first.
            if (large.Blocks[l.Block].Contains(Row, Col) && !large.Holes.count(Key(Row, Col))) {
                Out.push_back({l.Reg, r.Row, r.Col});
                stretches = true;
            }
            return true;
        });
    // Without a hit among the stretches the position's own list is already in order and needs no
    // sorting.
    if (stretches) {
        // Both lists are newest first; together they are ordered by registration, each
        // registration once.
        std::stable_sort(Out.begin(), Out.end(),
                         [this](const TDependant& A, const TDependant& B) { return FRegs[A.Reg].Seq > FRegs[B.Reg].Seq; });
        // Two overlapping large blocks of one formula, say rows 0 to 99 and 49 to 199, both report
        // row 60; the sort has put the two side by side.
        Out.erase(std::unique(Out.begin(), Out.end(), [](const TDependant& A, const TDependant& B) { return A.Reg == B.Reg; }),
                  Out.end());
    }
    return !Out.empty();
}

void TFormulaDependants::Drop(uint32_t Reg, Integer Row, Integer Col) {
    // A dead registration is already skipped by Collect.
    if (!FRegs[Reg].Live) return;
    if (TPositionEntry* e = FPositions.Find(Row, Col))
        WalkLinks(FLinks, e->Links, [Reg](const TLink& l) { return l.Reg == Reg; }, [](const TLink&) { return true; });
    if (TLarge* large = LargeOf(Reg)) {
        for (const TFormulaBlock& b : large->Blocks)
            if (b.Contains(Row, Col)) {
                // A block cannot lose a single position, so the position is recorded as a hole.
                // Holes belong to the whole registration, which is why one matching block is
                // enough.
                large->Holes.insert(Key(Row, Col));
                break;
            }
    }
}

// Drops the newest match only; an older registration of the same dependant at this position stays
// listed.
bool TFormulaDependants::RemoveOne(Integer DRow, Integer DCol, Integer Row, Integer Col) {
    std::vector<TDependant> found;
    Collect(Row, Col, found);
    for (const TDependant& d : found)
        if (d.Row == DRow && d.Col == DCol) {
            Drop(d.Reg, Row, Col);
            return true;
        }
    return false;
}

void TFormulaDependants::Remove(Integer DRow, Integer DCol, const std::vector<TFormulaBlock>& Refs) {
    if (Refs.empty()) return;
    // The usual case: the registration of exactly these blocks goes as a whole.
    if (TPositionEntry* d = FPositions.Find(DRow, DCol); d && d->Regs) {
        // The chain holds live registrations only, because Kill takes a dead one out.
        const uint32_t reg = d->Regs - 1;
        if (FRegs[reg].Hash == HashOf(Refs)) {
            Kill(reg);
            return;
        }
    }
    // Otherwise each position is handled by itself, at the cost of one Collect per position of
    // every block.
    for (const TFormulaBlock& b : Refs)
        for (Integer row = b.Top; row <= b.Bottom; ++row)
            for (Integer col = b.Left; col <= b.Right; ++col) RemoveOne(DRow, DCol, row, col);
}

// Visits every list head there is, in entries, stretches and the side table, and keeps the live
// links in their order.
void TFormulaDependants::Sweep() {
    auto sweep = [this](auto& Links, uint32_t& Head) {
        WalkLinks(Links, Head, [this](const auto& l) { return !FRegs[l.Reg].Live; }, [](const auto&) { return true; });
    };
    FPositions.ForEach([&](Integer, Integer, TPositionEntry& e) { sweep(FLinks, e.Links); });
    for (auto& column : FStretches)
        for (uint32_t& head : column) sweep(FStretchLinks, head);
    for (auto& [key, head] : FFarStretches) sweep(FStretchLinks, head);
}

void TFormulaDependants::Clear() {
    FRegs.clear();
    FLarge.clear();
    FFreeRegs.clear();
    FLinks.Items.clear();
    FLinks.Free = 0;
    FStretchLinks.Items.clear();
    FStretchLinks.Free = 0;
    FStretches.clear();
    FFarStretches.clear();
    FDeadLinks = FLiveLinks = 0;
    // The entries stay, with their formula records and marks. Their heads must go to 0, as they
    // would point into the emptied link stores.
    FPositions.ForEach([](Integer, Integer, TPositionEntry& e) {
        e.Links = 0;
        e.Regs = 0;
    });
}

}  // namespace tarvex
