/*
 * Keeps an array of raw pointers in one reallocated block and sorts it in place. Additions that
 * find the block full go through Grow, which asks SetCapacity for a larger one, so FCount stays at
 * or below FCapacity. Non-null items that enter or leave are reported through Notify once the
 * array has been changed, while null slots come and go silently. Extract and Move rely on that:
 * they blank a slot first so that Delete reports nothing. Bad indexes are refused with EListError
 * before the list changes.
 */
#include "Lists.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "Exceptions.h"
#include "Format.h"
#include "RtlConsts.h"

namespace tarvex {

// From an empty list, repeated growth gives capacities 4, 8, 12, 28, 44, 60, 76, 95: small steps
// first, then a quarter more each time.
Integer ListGrowDelta(Integer Capacity) {
    if (Capacity > 64) return Capacity / 4;
    if (Capacity > 8) return 16;
    return 4;
}

void QuickSortPointers(void** A, Integer L, Integer R, TListSortCompare Compare) {
    while (L < R) {
        Integer I = L, J = R;
        // The pivot is held as a pointer value, so swapping its slot during the pass does not
        // change what the others are compared with.
        void* P = A[static_cast<uint32_t>(L + R) >> 1];
        do {
            while (I <= R && Compare(A[I], P) < 0) ++I;
            while (J >= L && Compare(A[J], P) > 0) --J;
            // Equal indexes count too: the slot is swapped with itself and both indexes step past
            // it, which ends the pass. Items equal to the pivot may be swapped, so the sort is not
            // stable.
            if (I <= J) {
                std::swap(A[I], A[J]);
                ++I;
                --J;
            }
        } while (I <= J);
        // Only an inconsistent compare function ends a pass without a swap; make sure
        // each pass still shrinks the range.
        if (J >= R) J = R - 1;
        if (I <= L) I = L + 1;
        // The two halves are independent: recurse into the smaller, loop on the larger,
        // which gives the same order with a bounded stack.
        if (J - L < R - I) {
            if (L < J) QuickSortPointers(A, L, J, Compare);
            L = I;
        } else {
            if (I < R) QuickSortPointers(A, I, R, Compare);
            R = J;
        }
    }
}

void** ReallocPointers(void** List, Integer Count) {
    if (Count <= 0) {
        std::free(List);
        return nullptr;
    }
    void* p = std::realloc(List, static_cast<size_t>(Count) * sizeof(void*));
    // A failed realloc leaves the old block allocated, and SetCapacity has assigned nothing yet,
    // so the list stays usable after the exception.
    if (p == nullptr) throw EOutOfMemory("Out of memory");
    return static_cast<void**>(p);
}

TList::~TList() {
    // Items are not ours; Clear only tells descendants, as the class library does.
    TList::Clear();
}

void TList::Error(const WideString& Msg, Integer Data) {
    throw EListError(Format(Msg, {Data}));
}

Integer TList::Add(void* Item) {
    Integer result = FCount;
    if (result == FCapacity) Grow();
    FList[result] = Item;
    ++FCount;
    if (Item != nullptr) Notify(Item, lnAdded);
    return result;
}

void TList::Clear() {
    // The count must go to 0 first, because SetCapacity refuses a capacity below FCount.
    SetCount(0);
    SetCapacity(0);
}

void TList::Delete(Integer Index) {
    if (Index < 0 || Index >= FCount) Error(SListIndexError(), Index);
    void* temp = FList[Index];
    --FCount;
    if (Index < FCount)
        std::memmove(FList + Index, FList + Index + 1, static_cast<size_t>(FCount - Index) * sizeof(void*));
    if (temp != nullptr) Notify(temp, lnDeleted);
}

void TList::Exchange(Integer Index1, Integer Index2) {
    if (Index1 < 0 || Index1 >= FCount) Error(SListIndexError(), Index1);
    if (Index2 < 0 || Index2 >= FCount) Error(SListIndexError(), Index2);
    std::swap(FList[Index1], FList[Index2]);
}

TList* TList::Expand() {
    if (FCount == FCapacity) Grow();
    return this;
}

void* TList::Extract(void* Item) {
    Integer i = IndexOf(Item);
    if (i < 0) return nullptr;
    // With the slot blanked, Delete sends no lnDeleted, and the item is reported as lnExtracted
    // alone.
    FList[i] = nullptr;
    Delete(i);
    Notify(Item, lnExtracted);
    return Item;
}

Integer TList::IndexOf(void* Item) const {
    for (Integer i = 0; i < FCount; ++i)
        if (FList[i] == Item) return i;
    return -1;
}

void TList::Insert(Integer Index, void* Item) {
    if (Index < 0 || Index > FCount) Error(SListIndexError(), Index);
    if (FCount == FCapacity) Grow();
    if (Index < FCount)
        std::memmove(FList + Index + 1, FList + Index, static_cast<size_t>(FCount - Index) * sizeof(void*));
    FList[Index] = Item;
    ++FCount;
    if (Item != nullptr) Notify(Item, lnAdded);
}

void TList::Move(Integer CurIndex, Integer NewIndex) {
    if (CurIndex == NewIndex) return;
    if (NewIndex < 0 || NewIndex >= FCount) Error(SListIndexError(), NewIndex);
    // Get also checks CurIndex. Delete and Insert then see only nulls, so a move is not reported.
    // Moving index 0 to 2 in A B C D gives B C D, then B C null D, then B C A D.
    void* item = Get(CurIndex);
    FList[CurIndex] = nullptr;
    Delete(CurIndex);
    Insert(NewIndex, nullptr);
    FList[NewIndex] = item;
}

void TList::Pack() {
    // Going backwards, each deletion shifts only slots that were already looked at.
    for (Integer i = FCount - 1; i >= 0; --i)
        if (FList[i] == nullptr) Delete(i);
}

Integer TList::Remove(void* Item) {
    Integer i = IndexOf(Item);
    if (i >= 0) Delete(i);
    return i;
}

void TList::Sort(TListSortCompare Compare) {
    if (FList != nullptr && FCount > 0 && Compare != nullptr)
        QuickSortPointers(FList, 0, FCount - 1, Compare);
}

void* TList::Get(Integer Index) const {
    if (Index < 0 || Index >= FCount) Error(SListIndexError(), Index);
    return FList[Index];
}

void TList::Put(Integer Index, void* Item) {
    if (Index < 0 || Index >= FCount) Error(SListIndexError(), Index);
    void* old = FList[Index];
    FList[Index] = Item;
    // Storing the pointer that is already there reports nothing.
    if (old != Item) {
        if (old != nullptr) Notify(old, lnDeleted);
        if (Item != nullptr) Notify(Item, lnAdded);
    }
}

void TList::SetCount(Integer NewCount) {
    if (NewCount < 0 || NewCount > MaxListSize) Error(SListCountError(), NewCount);
    if (NewCount > FCapacity) SetCapacity(NewCount);
    if (NewCount > FCount) {
        // Slots gained from realloc hold indeterminate values, so those that become part of the
        // list are cleared here.
        std::memset(FList + FCount, 0, static_cast<size_t>(NewCount - FCount) * sizeof(void*));
    } else {
        // Deleting from the end moves no memory and reports each non-null item.
        for (Integer i = FCount - 1; i >= NewCount; --i) Delete(i);
    }
    FCount = NewCount;
}

void TList::SetCapacity(Integer NewCapacity) {
    if (NewCapacity < FCount || NewCapacity > MaxListSize) Error(SListCapacityError(), NewCapacity);
    if (NewCapacity != FCapacity) {
        FList = ReallocPointers(FList, NewCapacity);
        FCapacity = NewCapacity;
    }
}

void TList::Grow() { SetCapacity(FCapacity + ListGrowDelta(FCapacity)); }

}  // namespace tarvex
