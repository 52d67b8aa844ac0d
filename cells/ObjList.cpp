/*
 * Keeps untyped pointers in one array, with FCount slots in use out of FCapacity. Adding items may
 * call Grow; Grow and SetCount leave the storage to SetCapacity, which picks an ordinary block or
 * a large run by byte size. Failed checks report through the virtual Error: it throws here, but an
 * override may return, so the operations then back out without a change.
 */
#include "ObjList.h"

#include <cstring>
#include <new>
#include <utility>

#include "LargeMemory.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/RtlConsts.h"

namespace tarvex {

// The qualified name calls this class's own Clear; a derived class's part is already destroyed by
// now.
TObjList::~TObjList() {
    TObjList::Clear();
}

void TObjList::Error(const WideString& Msg, Integer Data) const {
    throw EListError(Format(Msg, {Data}));
}

// True (after reporting) when Index is outside 0..Limit-1.
bool TObjList::BadIndex(Integer Index, Integer Limit) const {
    if (Index >= 0 && Index < Limit) return false;
    Error(SListIndexError, Index);
    return true;
}

Integer TObjList::Add(void* Item) {
    if (FCount == FCapacity) Grow();
    if (FCount == FCapacity) return -1;  // an overriding Grow that did not grow
    FList[FCount] = Item;
    return FCount++;
}

void TObjList::Insert(Integer Index, void* Item) {
    if (BadIndex(Index, FCount + 1)) return;
    if (FCount == FCapacity) Grow();
    if (FCount == FCapacity) return;
    if (Index < FCount)
        std::memmove(FList + Index + 1, FList + Index, static_cast<size_t>(FCount - Index) * sizeof(void*));
    FList[Index] = Item;
    ++FCount;
}

void TObjList::Delete(Integer Index) {
    if (BadIndex(Index, FCount)) return;
    // Lowered first, so FCount - Index is the number of pointers behind the removed one: with 5
    // items and Index 1, 4 - 1 = 3 move down.
    --FCount;
    if (Index < FCount)
        std::memmove(FList + Index, FList + Index + 1, static_cast<size_t>(FCount - Index) * sizeof(void*));
}

void* TObjList::Get(Integer Index) const {
    if (BadIndex(Index, FCount)) return nullptr;
    return FList[Index];
}

void TObjList::Put(Integer Index, void* Item) {
    if (BadIndex(Index, FCount)) return;
    FList[Index] = Item;
}

Integer TObjList::IndexOf(void* Item) const {
    for (Integer i = 0; i < FCount; ++i)
        if (FList[i] == Item) return i;
    return -1;
}

Integer TObjList::Remove(void* Item) {
    Integer i = IndexOf(Item);
    if (i >= 0) Delete(i);
    return i;
}

void* TObjList::Extract(void* Item) {
    Integer i = IndexOf(Item);
    if (i < 0) return nullptr;
    FList[i] = nullptr;
    Delete(i);
    return Item;
}

void TObjList::Exchange(Integer Index1, Integer Index2) {
    if (BadIndex(Index1, FCount) || BadIndex(Index2, FCount)) return;
    std::swap(FList[Index1], FList[Index2]);
}

// NewIndex is the place after the removal: Move(0, 2) turns a, b, c, d into b, c, d and then b, c,
// a, d. Delete keeps the capacity, so Insert has a free slot and needs no Grow.
void TObjList::Move(Integer CurIndex, Integer NewIndex) {
    if (CurIndex == NewIndex) return;
    if (BadIndex(NewIndex, FCount) || BadIndex(CurIndex, FCount)) return;
    void* item = FList[CurIndex];
    FList[CurIndex] = nullptr;
    Delete(CurIndex);
    Insert(NewIndex, nullptr);
    FList[NewIndex] = item;
}

void TObjList::Pack() {
    // Runs backwards because Delete shifts down the slots above i, which have already been
    // examined.
    for (Integer i = FCount - 1; i >= 0; --i)
        if (FList[i] == nullptr) Delete(i);
}

TObjList* TObjList::Expand() {
    if (FCount == FCapacity) Grow();
    return this;
}

void TObjList::Sort(TListSortCompare Compare) {
    if (FList != nullptr && FCount > 0 && Compare != nullptr)
        QuickSortPointers(FList, 0, FCount - 1, Compare);
}

void TObjList::Clear() {
    // The count goes first: SetCapacity refuses a value below FCount.
    SetCount(0);
    SetCapacity(0);
}

void TObjList::SetCount(Integer Value) {
    if (Value < 0 || Value > MaxListSize) {
        Error(SListCountError, Value);
        return;
    }
    if (Value > FCapacity) SetCapacity(Value);
    if (Value > FCapacity) return;
    // Slots past the count can still hold pointers left by a shrink or a Delete, so they are
    // cleared before they become items.
    if (Value > FCount)
        std::memset(FList + FCount, 0, static_cast<size_t>(Value - FCount) * sizeof(void*));
    FCount = Value;
}

void TObjList::SetCapacity(Integer Value) {
    if (Value < FCount || Value > MaxListSize) {
        Error(SListCapacityError, Value);
        return;
    }
    if (Value == FCapacity) return;
    // A list of a run or more (a large sheet's cells) lives in large runs, which the sheet
    // before it gave back: no fresh pages to fault in and clear on every load.
    const size_t bytes = size_t(Value) * sizeof(void*), had = size_t(FCapacity) * sizeof(void*);
    if (bytes >= LargeRunBytes || had >= LargeRunBytes) {
        void** list = nullptr;
        try {
            // The new storage is taken before the old is touched, so the list stays intact when
            // memory runs out.
            list = bytes >= LargeRunBytes ? static_cast<void**>(TakeLargeRun(bytes)) : ReallocPointers(nullptr, Value);
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory("Out of memory");
        }
        if (FCount > 0) std::memcpy(list, FList, size_t(FCount) * sizeof(void*));
        // The old byte size decides how FList is released, so FCapacity must match the real
        // allocation and is updated only after the swap.
        if (had >= LargeRunBytes) GiveLargeRun(FList, had);
        else ReallocPointers(FList, 0);
        FList = list;
    } else {
        FList = ReallocPointers(FList, Value);
    }
    FCapacity = Value;
}

void TObjList::Grow() { SetCapacity(FCapacity + ListGrowDelta(FCapacity)); }

}  // namespace tarvex
