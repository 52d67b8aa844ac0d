// Atom tables: global atoms, and the names registered as window messages and clipboard
// formats (one table for both, as programs expect the same number for the same name).
#include <mutex>
#include <vector>

#include "../rtl/Strings.h"
#include "Clipboard.h"
#include "User.h"

namespace tarvex {
namespace {

// String atoms run from 0xC000 to 0xFFFF: the last of the 0x4000 slots gives 0xC000 + 0x3FFF,
// which still fits 16 bits.
constexpr ATOM kFirstStringAtom = 0xC000;
constexpr size_t kMaxAtoms = 0x4000;
constexpr size_t kMaxAtomName = 255;

// A slot's index plus kFirstStringAtom is its atom, so entries never move. Refs 0 marks a free
// slot, whose number may be given out again. Upper serves the comparison, Name keeps the spelling
// first added.
class TAtomTable {
public:
    // Returns 0 for an empty or overlong name and for a full table. When Counted is false, adding
    // a name again leaves its count at 1.
    ATOM Add(std::u16string_view Name, bool Counted) {
        if (ATOM i = IntegerAtom(Name)) return i;
        if (Name.empty() || Name.size() > kMaxAtomName) return 0;
        std::lock_guard<std::mutex> lock(FLock);
        WideString up = UpperCase(Name);
        for (size_t i = 0; i < FEntries.size(); ++i)
            if (FEntries[i].Refs > 0 && FEntries[i].Upper == up) {
                if (Counted) ++FEntries[i].Refs;
                return static_cast<ATOM>(kFirstStringAtom + i);
            }
        // Reached only after the whole table was searched for the name, so a free slot ahead of a
        // live match cannot lead to a second entry.
        size_t slot = FEntries.size();
        for (size_t i = 0; i < FEntries.size(); ++i)
            if (FEntries[i].Refs == 0) { slot = i; break; }
        if (slot >= kMaxAtoms) return 0;
        if (slot == FEntries.size()) FEntries.emplace_back();
        FEntries[slot] = {WideString(Name), up, 1};
        return static_cast<ATOM>(kFirstStringAtom + slot);
    }

    ATOM FindName(std::u16string_view Name) {
        if (ATOM i = IntegerAtom(Name)) return i;
        std::lock_guard<std::mutex> lock(FLock);
        WideString up = UpperCase(Name);
        for (size_t i = 0; i < FEntries.size(); ++i)
            if (FEntries[i].Refs > 0 && FEntries[i].Upper == up) return static_cast<ATOM>(kFirstStringAtom + i);
        return 0;
    }

    // Returns 0 on success and for integer atoms, which are not stored, and Atom itself when no
    // such entry is live.
    ATOM Delete(ATOM Atom) {
        if (Atom < kFirstStringAtom) return 0;
        std::lock_guard<std::mutex> lock(FLock);
        size_t i = Atom - kFirstStringAtom;
        if (i >= FEntries.size() || FEntries[i].Refs == 0) return Atom;
        --FEntries[i].Refs;
        return 0;
    }

    WideString Name(ATOM Atom) {
        if (Atom == 0) return {};
        // Integer atom 123 gives "#123".
        if (Atom < kFirstStringAtom) return u"#" + Utf8ToWide(std::to_string(Atom));
        std::lock_guard<std::mutex> lock(FLock);
        size_t i = Atom - kFirstStringAtom;
        if (i >= FEntries.size() || FEntries[i].Refs == 0) return {};
        return FEntries[i].Name;
    }

private:
    // "#123" names integer atom 123 (1..0xBFFF).
    static ATOM IntegerAtom(std::u16string_view Name) {
        if (Name.size() < 2 || Name[0] != u'#') return 0;
        uint32_t v = 0;
        for (size_t i = 1; i < Name.size(); ++i) {
            if (Name[i] < u'0' || Name[i] > u'9') return 0;
            v = v * 10 + (Name[i] - u'0');
            // Tested at each digit, so v cannot overflow. "#49152" is out of range, gives 0 and is
            // then treated as an ordinary string name, as is "#0".
            if (v >= kFirstStringAtom) return 0;
        }
        return static_cast<ATOM>(v);
    }

    struct TEntry {
        WideString Name;
        WideString Upper;
        int Refs = 0;
    };
    std::mutex FLock;
    std::vector<TEntry> FEntries;
};

TAtomTable& GlobalAtoms() {
    // Never deleted, so the table stays usable while other static objects are being destroyed.
    static TAtomTable* t = new TAtomTable;
    return *t;
}

TAtomTable& RegisteredNames() {
    static TAtomTable* t = new TAtomTable;
    return *t;
}

}  // namespace

ATOM GlobalAddAtom(std::u16string_view Name) { return GlobalAtoms().Add(Name, true); }
ATOM GlobalFindAtom(std::u16string_view Name) { return GlobalAtoms().FindName(Name); }
ATOM GlobalDeleteAtom(ATOM Atom) { return GlobalAtoms().Delete(Atom); }
WideString GlobalGetAtomName(ATOM Atom) { return GlobalAtoms().Name(Atom); }

// Uncounted, and nothing deletes from this table, so a name keeps its number as long as the
// process runs.
UINT RegisterWindowMessage(std::u16string_view Name) { return RegisteredNames().Add(Name, false); }
UINT RegisterClipboardFormat(std::u16string_view Name) { return RegisteredNames().Add(Name, false); }
UINT FindRegisteredName(std::u16string_view Name) { return RegisteredNames().FindName(Name); }

WideString GetRegisteredName(UINT Id) {
    // Tested before the cast, which would turn 0x1C000 into the valid atom 0xC000.
    if (Id < kFirstStringAtom || Id > 0xFFFF) return {};
    return RegisteredNames().Name(static_cast<ATOM>(Id));
}

}  // namespace tarvex
