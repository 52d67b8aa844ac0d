// A list that owns its items: each one is freed when it is deleted from the list, when the
// list is cleared and when the list goes. Items are reached by index as in TObjList; a nil
// item may stand in a place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "Types.h"

namespace tarvex {

template <class T>
class TOwnedList {
public:
    TOwnedList() = default;
    TOwnedList(const TOwnedList&) = delete;
    TOwnedList& operator=(const TOwnedList&) = delete;

    Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
    // Nil outside the list.
    T* Get(Integer Index) const {
        return Index >= 0 && Index < GetCount() ? FItems[static_cast<size_t>(Index)].get() : nullptr;
    }
    // The list takes Item over.
    void Add(T* Item) { FItems.emplace_back(Item); }
    void Add(std::unique_ptr<T> Item) { FItems.push_back(std::move(Item)); }
    void Insert(Integer Index, T* Item) {
        const size_t at = static_cast<size_t>(std::clamp<Integer>(Index, 0, GetCount()));
        FItems.emplace(FItems.begin() + static_cast<std::ptrdiff_t>(at), Item);
    }
    // Closes the gap, then frees the item: while it goes, the list no longer holds it.
    void Delete(Integer Index) { Extract(Index).reset(); }
    // Hands the item back to the caller and closes the gap.
    std::unique_ptr<T> Extract(Integer Index) {
        if (Index < 0 || Index >= GetCount()) return nullptr;
        std::unique_ptr<T> item = std::move(FItems[static_cast<size_t>(Index)]);
        FItems.erase(FItems.begin() + Index);
        return item;
    }
    void Move(Integer From, Integer To) {
        if (From < 0 || From >= GetCount() || To < 0 || To >= GetCount() || From == To) return;
        std::unique_ptr<T> item = std::move(FItems[static_cast<size_t>(From)]);
        FItems.erase(FItems.begin() + From);
        FItems.insert(FItems.begin() + To, std::move(item));
    }
    // The items in [First, Last) turn so that the one at Middle comes first.
    void Rotate(Integer First, Integer Middle, Integer Last) {
        if (First < 0 || First > Middle || Middle > Last || Last > GetCount()) return;
        std::rotate(FItems.begin() + First, FItems.begin() + Middle, FItems.begin() + Last);
    }
    void Swap(TOwnedList& Other) noexcept { FItems.swap(Other.FItems); }
    // Frees every item, last first, each one out of the list before it goes.
    void Clear() {
        while (!FItems.empty()) {
            std::unique_ptr<T> item = std::move(FItems.back());
            FItems.pop_back();
        }
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

// A typed list of items another list owns (the merged cells' masters belong to the cell
// list): deleting from it or clearing it frees nothing.
template <class T>
class TRefList {
public:
    Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
    // Nil outside the list.
    T* Get(Integer Index) const {
        return Index >= 0 && Index < GetCount() ? FItems[static_cast<size_t>(Index)] : nullptr;
    }
    void Add(T* Item) { FItems.push_back(Item); }
    void Delete(Integer Index) {
        if (Index >= 0 && Index < GetCount()) FItems.erase(FItems.begin() + Index);
    }
    Integer IndexOf(const T* Item) const {
        const auto it = std::find(FItems.begin(), FItems.end(), Item);
        return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
    }
    void Clear() { FItems.clear(); }

private:
    std::vector<T*> FItems;
};

}  // namespace tarvex
