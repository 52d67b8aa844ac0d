/*
 * Implements two containers: a hash table from names to data pointers, and an array of fixed-size
 * records held as raw bytes. Each operation of the table on a single key goes through one linear
 * probe from the key's home slot, which relies on clusters without gaps and on a table at most two
 * thirds full; insertion grows it and deletion closes the gap to keep this so. Deleting or
 * clearing hands the data pointer to the free procedure, if there is one. The record list copies
 * records in and tracks whether they are sorted, which decides between a binary and a linear
 * search. Failed allocations of slots or records surface as EOutOfMemory.
 */
#include "NameList.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "../platform/rtl/Exceptions.h"

namespace tarvex {

namespace {

constexpr int kPrimeCount = 565;
constexpr Integer kLastTablePrime = 4099;
// Up to here, dividing by the primes of the table settles whether a number is prime.
constexpr Integer kLastCheckedNumber = 16801801;  // 4099 squared

// The primes from 2 to 4099, by a sieve at compile time.
constexpr std::array<uint16_t, kPrimeCount> MakePrimes() {
    std::array<bool, kLastTablePrime + 1> composite{};
    std::array<uint16_t, kPrimeCount> primes{};
    int n = 0;
    for (int i = 2; i <= kLastTablePrime; ++i) {
        if (composite[static_cast<size_t>(i)]) continue;
        primes[static_cast<size_t>(n++)] = static_cast<uint16_t>(i);
        // Smaller multiples of i have a smaller prime factor and are marked already; i * i is at
        // most 16801801 and fits an int.
        for (int j = i * i; j <= kLastTablePrime; j += i) composite[static_cast<size_t>(j)] = true;
    }
    return primes;
}

constexpr std::array<uint16_t, kPrimeCount> kPrimes = MakePrimes();
// Guards kPrimeCount: too large a count would leave a 0 at the end, and too small a one would
// write past the array, which a constant expression does not allow.
static_assert(kPrimes[kPrimeCount - 1] == kLastTablePrime, "the table ends at 4099");

[[noreturn]] void OutOfMemory() { throw EOutOfMemory("Out of memory"); }

}  // namespace

namespace {

// Shifts 4 bits for each character and folds the top 4 bits back into the lower ones, so the
// result stays below 2^28. "AB" gives 0x41, then 0x410 + 0x42 = 0x452.
uint32_t ElfHash(const WideString& Key) {
    uint32_t h = 0;
    for (WideChar c : Key) {
        h = (h << 4) + c;
        uint32_t g = h & 0xF0000000u;
        if (g != 0) h = h ^ (g >> 24) ^ g;
    }
    return h;
}

// Names that count up ("CELL_1", "12-7") give ELF values that count up in hexadecimal
// digits; taken modulo the table size they fall into overlapping runs, and linear probing
// turns the runs into clusters thousands of slots long (a million such names: 2,400
// probes a lookup). Mixing the bits first spreads them evenly.
uint32_t Mix(uint32_t h) {
    // Each step can be undone, so different hashes stay different; only the modulo afterwards can
    // bring them together.
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

}  // namespace

// The plain value, without the mixing. "AB" with Size 11 gives 1106 % 11 = 6.
Integer HashKey(const WideString& Key, Integer Size) {
    if (Size <= 0) return 0;
    return static_cast<Integer>(ElfHash(Key) % static_cast<uint32_t>(Size));
}

// Gives the first prime not below N as far as numbers are checked, and 2 for anything under 2. For
// 8 the search looks for 9, misses, and ends with low at 11.
Integer NextPrime(Integer N) {
    if (N == 2) return 2;
    int64_t p = N % 2 != 0 ? int64_t{N} : int64_t{N} + 1;
    if (p <= kLastTablePrime) {
        int low = 0, high = kPrimeCount - 1;
        while (low <= high) {
            int middle = (low + high) / 2;
            if (kPrimes[static_cast<size_t>(middle)] == p) return static_cast<Integer>(p);
            if (kPrimes[static_cast<size_t>(middle)] > p) {
                high = middle - 1;
            } else {
                low = middle + 1;
            }
        }
        // low is inside the table here, because p is not above its last prime.
        return kPrimes[static_cast<size_t>(low)];
    }
    // Larger odd numbers are taken as they are, prime or not. Probing steps by one slot, so it
    // reaches every slot whatever the size.
    if (p > kLastCheckedNumber) return static_cast<Integer>(p);
    for (;;) {
        int64_t limit = std::llround(std::sqrt(static_cast<double>(p)));
        bool divisible = false;
        // Starts past the prime 2, as p is odd. From 4100 the loop tries 4101, 4103, 4105, 4107
        // and 4109, which all divide, and returns 4111.
        for (int i = 1; i < kPrimeCount && kPrimes[static_cast<size_t>(i)] <= limit; ++i) {
            if (p % kPrimes[static_cast<size_t>(i)] == 0) {
                divisible = true;
                break;
            }
        }
        if (!divisible) return static_cast<Integer>(p);
        p += 2;
    }
}

// --- TNameList ------------------------------------------------------------------------

TNameList::TNameList(Integer Size, THashFunction HashFunction, TFreeProc FreeProc)
    : FDispose(FreeProc), FHashFunc(HashFunction) {
    try {
        FHashList.resize(static_cast<size_t>(NextPrime(Size)));
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    }
}

TNameList::~TNameList() { Clear(); }

// The size must not be 0; the constructor and AlterSize both see to at least one slot.
Integer TNameList::Home(const WideString& Key) const {
    Integer size = GetSize();
    // The table's own hash is placed through the mixed value; a caller's function decides
    // the home slot itself.
    if (FHashFunc == nullptr || FHashFunc == HashKey)
        return static_cast<Integer>(Mix(ElfHash(Key)) % static_cast<uint32_t>(size));
    Integer h = FHashFunc(Key, size);
    // A hash function that strays outside the table must not take us outside it.
    if (h < 0 || h >= size) h = static_cast<Integer>(static_cast<uint32_t>(h) % static_cast<uint32_t>(size));
    return h;
}

// Returns the slot of the key, also in FreeSlot, or -1 with FreeSlot where the key would go, which
// is -1 in a full table without it. The first unused slot ends the search, so a gap inside a
// cluster would hide the entries behind it.
Integer TNameList::Probe(const WideString& Key, Integer& FreeSlot) const {
    Integer size = GetSize();
    Integer start = Home(Key), i = start;
    do {
        const TNameSlot& slot = FHashList[static_cast<size_t>(i)];
        if (!slot.Used) {
            FreeSlot = i;
            return -1;
        }
        if (slot.Key == Key) {
            FreeSlot = i;
            return i;
        }
        if (++i == size) i = 0;
    } while (i != start);
    FreeSlot = -1;
    return -1;
}

// Slot points into the table and holds only until entries are moved by a deletion or a change of
// size.
Integer TNameList::IndexOf(const WideString& Key, TNameSlot*& Slot) {
    Integer at;
    Integer result = Probe(Key, at);
    Slot = at >= 0 ? &FHashList[static_cast<size_t>(at)] : nullptr;
    return result;
}

// Null is a value that can be stored, so the result and not Data tells whether the key is there.
bool TNameList::Find(const WideString& Key, void*& Data) const {
    Integer at;
    Integer i = Probe(Key, at);
    Data = i >= 0 ? FHashList[static_cast<size_t>(i)].Data : nullptr;
    return i >= 0;
}

// A key already present keeps its data, and the new pointer is not disposed of, so it remains the
// caller's concern.
bool TNameList::Place(WideString&& Key, void* Data) {
    Integer at;
    if (Probe(Key, at) >= 0 || at < 0) return false;
    TNameSlot& slot = FHashList[static_cast<size_t>(at)];
    slot.Key = std::move(Key);
    slot.Data = Data;
    slot.Used = true;
    ++FCount;
    // With 5 slots the third entry passes (9 against 10) and the fourth does not (12), which takes
    // the table to 11. The growth moves entries, so slot is not used after it.
    if (int64_t{FCount} * 3 > int64_t{GetSize()} * 2) Resize();
    return true;
}

bool TNameList::Insert(const WideString& Key, void* Data) { return Place(WideString(Key), Data); }

void TNameList::Delete(const WideString& Key) {
    Integer at;
    Integer i = Probe(Key, at);
    if (i < 0) return;
    TNameSlot& gone = FHashList[static_cast<size_t>(i)];
    void* data = gone.Data;
    gone = TNameSlot();
    --FCount;
    // Without tombstones the rest of the cluster is placed again, each entry landing on
    // its home slot or the first free one after it.
    Integer size = GetSize();
    // Ends at the first unused slot, and there is one, since an entry has just been taken out.
    for (Integer j = i + 1 == size ? 0 : i + 1; FHashList[static_cast<size_t>(j)].Used;
         j = j + 1 == size ? 0 : j + 1) {
        TNameSlot& slot = FHashList[static_cast<size_t>(j)];
        WideString key = std::move(slot.Key);
        void* moved = slot.Data;
        // Emptied and counted off before Place, which may choose this very slot and counts the
        // entry again. If two keys with home 2 sit in 2 and 3, deleting the first brings the
        // second back to 2.
        slot = TNameSlot();
        --FCount;
        Place(std::move(key), moved);
    }
    // Disposed of last, so that a free procedure that reaches the table finds it whole.
    if (FDispose) FDispose(data);
}

void TNameList::Clear() {
    for (TNameSlot& slot : FHashList) {
        if (!slot.Used) continue;
        void* data = slot.Data;
        // Emptied before the data is disposed of, so that the free procedure does not meet an
        // entry whose data is going. The table keeps its size.
        slot = TNameSlot();
        --FCount;
        if (FDispose) FDispose(data);
    }
    FCount = 0;
}

void TNameList::Resize() {
    int64_t wanted = int64_t{GetSize()} * 2 + 1;
    if (wanted > std::numeric_limits<Integer>::max()) OutOfMemory();
    AlterSize(NextPrime(static_cast<Integer>(wanted)));
}

void TNameList::AlterSize(Integer NewSize) {
    // Inserting into a table that the keys would fill beyond two thirds grows it on the
    // way; going straight to that size places every key once, and keeps the rebuild free
    // of allocations after the new block exists, so a failure leaves the old table whole.
    int64_t size = NewSize < 1 ? 1 : NewSize;
    // For 10 entries and a NewSize of 3 the size goes to 7 and then 17, where 30 is not above 34.
    // A size that already suffices is used as given, without a search for a prime.
    while (int64_t{FCount} * 3 > size * 2) {
        int64_t next = size * 2 + 1;
        if (next > std::numeric_limits<Integer>::max()) OutOfMemory();
        size = NextPrime(static_cast<Integer>(next));
    }
    std::vector<TNameSlot> old;
    try {
        old.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    }
    old.swap(FHashList);
    // Place counts each entry again.
    FCount = 0;
    for (TNameSlot& slot : old)
        if (slot.Used) Place(std::move(slot.Key), slot.Data);
}

// --- TRecordList ----------------------------------------------------------------------

TRecordList::TRecordList(Integer ElementSize)
    : FActElemSize(ElementSize < 0 ? 0 : ElementSize),
      FElementSize(FActElemSize <= 4 ? 4 : (FActElemSize + 3) & ~3),
      FMaxElemCount(std::numeric_limits<Integer>::max() / FElementSize) {}

TRecordList::~TRecordList() { SetCapacity(0); }

void TRecordList::Expand() {
    if (FCapacity >= FMaxElemCount) return;
    // Capacities run 0, 4, 20, 36, 52, 68, 85: steps of 16 while small, then a quarter more each
    // time, so that adding many records copies them seldom.
    int64_t next = FCapacity == 0 ? 4 : FCapacity < 64 ? int64_t{FCapacity} + 16 : int64_t{FCapacity} + FCapacity / 4;
    SetCapacity(static_cast<Integer>(std::min<int64_t>(next, FMaxElemCount)));
}

Integer TRecordList::Add(const void* Item) {
    Integer result = FCount;
    Insert(FCount, Item);
    return result;
}

// A null item or an index outside 0..Count changes nothing, and neither does a list at its size
// limit, which callers can tell from the count.
void TRecordList::Insert(Integer Index, const void* Item) {
    if (Item == nullptr || Index < 0 || Index > FCount) return;
    // The record may live in our own storage, which growing moves: copy it first.
    std::vector<uint8_t> copy;
    auto addr = reinterpret_cast<uintptr_t>(Item);
    auto base = reinterpret_cast<uintptr_t>(FArray);
    if (FArray != nullptr && addr >= base &&
        addr < base + static_cast<size_t>(FCapacity) * static_cast<size_t>(FElementSize)) {
        copy.assign(static_cast<const uint8_t*>(Item), static_cast<const uint8_t*>(Item) + FActElemSize);
        Item = copy.data();
    }
    if (FCount == FCapacity) Expand();
    if (FCount == FCapacity) return;  // at the size limit
    if (Index < FCount)
        std::memmove(At(Index + 1), At(Index), static_cast<size_t>(FCount - Index) * static_cast<size_t>(FElementSize));
    // Clears the padding as well: a record of 6 bytes lies in a slot of 8.
    std::memset(At(Index), 0, static_cast<size_t>(FElementSize));
    if (FActElemSize > 0) std::memcpy(At(Index), Item, static_cast<size_t>(FActElemSize));
    ++FCount;
    // The caller chose the place, so the order is no longer vouched for unless this is the only
    // record; InsertSorted sets the flag again.
    FIsSorted = FCount == 1;
}

// Taking a record out does not disturb the order, so a sorted list stays sorted.
void TRecordList::Delete(Integer Index) {
    if (Index < 0 || Index >= FCount) return;
    --FCount;
    if (Index < FCount)
        std::memmove(At(Index), At(Index + 1), static_cast<size_t>(FCount - Index) * static_cast<size_t>(FElementSize));
    if (FCount < 2) FIsSorted = true;
}

void* TRecordList::GetItem(Integer Index) const {
    return Index < 0 || Index >= FCount ? nullptr : At(Index);
}

void* TRecordList::First() const { return FCount > 0 ? At(0) : nullptr; }

void* TRecordList::Last() const { return FCount > 0 ? At(FCount - 1) : nullptr; }

void TRecordList::Exchange(Integer Index1, Integer Index2) {
    if (Index1 < 0 || Index1 >= FCount || Index2 < 0 || Index2 >= FCount) return;
    if (Index1 != Index2) {
        std::vector<uint8_t> temp(At(Index1), At(Index1) + FElementSize);
        std::memcpy(At(Index1), At(Index2), static_cast<size_t>(FElementSize));
        std::memcpy(At(Index2), temp.data(), static_cast<size_t>(FElementSize));
    }
    FIsSorted = false;
}

// NewIndex is the place in the finished list: moving 0 to 2 in A B C D leaves B C D, then gives B
// C A D. The record is copied first because Delete overwrites it.
void TRecordList::Move(Integer CurIndex, Integer NewIndex) {
    if (CurIndex == NewIndex || CurIndex < 0 || CurIndex >= FCount || NewIndex < 0 || NewIndex >= FCount)
        return;
    std::vector<uint8_t> temp(At(CurIndex), At(CurIndex) + FElementSize);
    Delete(CurIndex);
    Insert(NewIndex, temp.data());
    FIsSorted = false;
}

// The list must be sorted by the same Compare, which gets the stored record first. On a miss Index
// is where the item belongs: 25 among 10, 20, 30 gives 2.
bool TRecordList::BinarySearch(const void* Item, TCompareFunc Compare, Integer& Index) const {
    Integer low = 0, high = FCount - 1;
    while (low <= high) {
        Integer middle = (low + high) / 2;
        Integer c = Compare(At(middle), Item);
        if (c < 0) {
            low = middle + 1;
        } else if (c > 0) {
            high = middle - 1;
        } else {
            Index = middle;
            return true;
        }
    }
    Index = low;
    return false;
}

// A sorted list may return any of several equal records, an unsorted one the first.
Integer TRecordList::IndexOf(const void* Item, TCompareFunc Compare) const {
    if (Compare == nullptr) return -1;
    if (FIsSorted) {
        Integer i;
        return BinarySearch(Item, Compare, i) ? i : -1;
    }
    for (Integer i = 0; i < FCount; ++i)
        if (Compare(Item, At(i)) == 0) return i;
    return -1;
}

// An equal record is not added twice; its index is returned. The result is -1 for a list not
// sorted, a null argument or a full list.
Integer TRecordList::InsertSorted(const void* Item, TCompareFunc Compare) {
    if (!FIsSorted || Compare == nullptr || Item == nullptr) return -1;
    Integer i;
    if (BinarySearch(Item, Compare, i)) return i;
    Integer before = FCount;
    Insert(i, Item);
    if (FCount == before) return -1;
    FIsSorted = true;
    return i;
}

Integer TRecordList::Remove(const void* Item, TCompareFunc Compare) {
    Integer i = IndexOf(Item, Compare);
    if (i >= 0) Delete(i);
    return i;
}

// Keeps the capacity for the next records.
void TRecordList::Clear() {
    SetCount(0);
    FIsSorted = true;
}

void TRecordList::SetCapacity(Integer N) {
    if (N == FCapacity || N < 0 || N > FMaxElemCount) return;
    if (N == 0) {
        std::free(FArray);
        FArray = nullptr;
    } else {
        void* p = std::realloc(FArray, static_cast<size_t>(N) * static_cast<size_t>(FElementSize));
        // Checked before FArray is replaced: a failed realloc leaves the old block valid, and the
        // list with it.
        if (p == nullptr) OutOfMemory();
        FArray = static_cast<uint8_t*>(p);
    }
    // Shrinking below the count drops the records at the end.
    if (FCount > N) FCount = N;
    FCapacity = N;
}

void TRecordList::SetCount(Integer N) {
    if (N == FCount || N < 0) return;
    if (N > FCapacity) SetCapacity(N);
    if (N > FCapacity) return;  // beyond the limit
    if (N > FCount) {
        // Slots past the count may hold bytes of deleted records or fresh memory, so new records
        // are set to zero; where they belong in the order is unknown, hence the flag.
        std::memset(At(FCount), 0, static_cast<size_t>(N - FCount) * static_cast<size_t>(FElementSize));
        FIsSorted = false;
    }
    FCount = N;
}

}  // namespace tarvex
