// The class library's list of untyped pointers. It owns nothing it points to.
#pragma once

#include "Types.h"

namespace tarvex {

// Negative: Item1 before Item2; 0: equal; positive: Item1 after Item2.
using TListSortCompare = int (*)(void* Item1, void* Item2);

// Count and capacity stay below this.
constexpr Integer MaxListSize = 134217727;

enum TListNotification : uint8_t { lnAdded, lnExtracted, lnDeleted };

class TList : public TObject {
public:
    TList() = default;
    ~TList() override;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    Integer Add(void* Item);
    virtual void Clear();
    void Delete(Integer Index);
    // Raises EListError with Msg filled with Data.
    [[noreturn]] static void Error(const WideString& Msg, Integer Data);
    void Exchange(Integer Index1, Integer Index2);
    TList* Expand();
    void* Extract(void* Item);
    void* First() const { return Get(0); }
    Integer IndexOf(void* Item) const;
    void Insert(Integer Index, void* Item);
    void* Last() const { return Get(FCount - 1); }
    void Move(Integer CurIndex, Integer NewIndex);
    void Pack();
    Integer Remove(void* Item);
    void Sort(TListSortCompare Compare);

    void* Get(Integer Index) const;
    void Put(Integer Index, void* Item);
    Integer GetCount() const { return FCount; }
    void SetCount(Integer NewCount);
    Integer GetCapacity() const { return FCapacity; }
    void SetCapacity(Integer NewCapacity);
    void** GetList() const { return FList; }

protected:
    virtual void Grow();
    virtual void Notify(void* /*Ptr*/, TListNotification /*Action*/) {}

private:
    void** FList = nullptr;
    Integer FCount = 0;
    Integer FCapacity = 0;
};

// The class library's growth step for a pointer array of Capacity slots.
Integer ListGrowDelta(Integer Capacity);

// The class library's quicksort over List[L..R]. A compare function that is not a
// consistent order leaves the items in some order but never reads outside L..R.
void QuickSortPointers(void** List, Integer L, Integer R, TListSortCompare Compare);

// Reallocates a pointer array to Count slots; raises EOutOfMemory when that fails.
void** ReallocPointers(void** List, Integer Count);

}  // namespace tarvex
