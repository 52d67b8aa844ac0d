// The library's name table (text keys to untyped pointers, open addressing with linear
// probing over a prime number of slots) and its list of fixed-size records.
#pragma once

#include <vector>

#include "../platform/rtl/Types.h"

namespace tarvex {

// Must answer a slot in 0..Size-1.
using THashFunction = Integer (*)(const WideString& Key, Integer Size);
// Disposes of one stored pointer.
using TFreeProc = void (*)(void* P);
// Negative, 0 or positive as Item1 orders before, with or after Item2.
using TCompareFunc = Integer (*)(const void* Item1, const void* Item2);

// The ELF hash of the key's UTF-16 code units, modulo Size; "" hashes to 0. A table
// created with HashKey spreads its keys by the ELF value with its bits mixed, which keeps
// names that count up from piling into long probe clusters.
Integer HashKey(const WideString& Key, Integer Size);
// Table sizes: 2 for N <= 2, else the smallest prime >= N (N made odd first); numbers
// above 16,801,801 come back odd and unchecked.
Integer NextPrime(Integer N);

// One slot of the table.
struct TNameSlot {
    WideString Key;  // empty in a free slot
    void* Data = nullptr;
    bool Used = false;
};

// Keys are compared exactly (case-sensitive); callers that want names without regard to
// case upper-case them first. The table is kept at most two thirds full and only grows.
class TNameList : public TObject {
public:
    // NextPrime(Size) free slots.
    TNameList(Integer Size, THashFunction HashFunction, TFreeProc FreeProc);
    ~TNameList() override;  // Clear, so FreeProc sees every stored pointer
    TNameList(const TNameList&) = delete;
    TNameList& operator=(const TNameList&) = delete;

    // False, keeping the first data, when the key is already there.
    bool Insert(const WideString& Key, void* Data);
    bool Find(const WideString& Key, void*& Data) const;
    template <class T>
    bool Find(const WideString& Key, T*& Data) const {
        void* p = nullptr;
        bool found = Find(Key, p);
        Data = static_cast<T*>(p);
        return found;
    }
    // The key's slot index or -1. Slot gets the matching slot, or the free slot where
    // probing stopped, or nullptr when every slot was probed.
    Integer IndexOf(const WideString& Key, TNameSlot*& Slot);
    // Disposes of the key's data; the rest of its probe cluster is placed again.
    void Delete(const WideString& Key);
    // Disposes of every stored pointer; the slot count stays.
    void Clear();
    void Resize();  // to NextPrime(2 * slots + 1)
    // Rebuilds with NewSize slots (more when the keys would fill them beyond two thirds).
    // When memory runs out the old table stays and the exception passes on.
    void AlterSize(Integer NewSize);

    Integer GetCount() const { return FCount; }
    Integer GetSize() const { return static_cast<Integer>(FHashList.size()); }  // slots

private:
    Integer Home(const WideString& Key) const;
    Integer Probe(const WideString& Key, Integer& FreeSlot) const;
    bool Place(WideString&& Key, void* Data);

    Integer FCount = 0;
    TFreeProc FDispose = nullptr;
    THashFunction FHashFunc = nullptr;
    // The slots by value in one block. Keys are strings with their own storage, so the
    // block is a typed array rather than raw records.
    std::vector<TNameSlot> FHashList;
};

// A growable array of fixed-size records copied by value (memcpy: the records must be
// trivially copyable). Bad indexes, nil records and capacities beyond the limit are
// ignored, never reported.
class TRecordList : public TObject {
public:
    explicit TRecordList(Integer ElementSize);
    ~TRecordList() override;
    TRecordList(const TRecordList&) = delete;
    TRecordList& operator=(const TRecordList&) = delete;

    Integer Add(const void* Item);  // the count before the insert
    void Insert(Integer Index, const void* Item);
    void Delete(Integer Index);
    // Addresses into the storage, valid until the next change; nullptr outside the list.
    void* GetItem(Integer Index) const;
    void* First() const;  // nullptr when empty
    void* Last() const;   // nullptr when empty
    void Exchange(Integer Index1, Integer Index2);
    void Move(Integer CurIndex, Integer NewIndex);
    // Binary search while the list is known sorted, else a linear scan with
    // Compare(Item, record); -1 when absent.
    Integer IndexOf(const void* Item, TCompareFunc Compare) const;
    // Compare(record, Item); Index gets the match or the insertion point.
    bool BinarySearch(const void* Item, TCompareFunc Compare, Integer& Index) const;
    // Only on a sorted list: a record already there is not added again; answers its index.
    // -1 on a list that is not known sorted.
    Integer InsertSorted(const void* Item, TCompareFunc Compare);
    Integer Remove(const void* Item, TCompareFunc Compare);
    void Clear();  // keeps the storage

    Integer GetCount() const { return FCount; }
    void SetCount(Integer N);  // new records are zero
    Integer GetCapacity() const { return FCapacity; }
    void SetCapacity(Integer N);
    Integer GetElementSize() const { return FElementSize; }
    bool GetIsSorted() const { return FIsSorted; }

private:
    void Expand();
    uint8_t* At(Integer Index) const { return FArray + static_cast<size_t>(Index) * static_cast<size_t>(FElementSize); }

    Integer FActElemSize;
    uint8_t* FArray = nullptr;
    Integer FCount = 0;
    Integer FCapacity = 0;
    Integer FElementSize;   // FActElemSize rounded up to a multiple of 4
    bool FIsSorted = true;
    Integer FMaxElemCount;
};

}  // namespace tarvex
