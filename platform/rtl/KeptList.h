// Objects kept from one use to the next, for whichever thread needs one: fresh, the pages of a
// large buffer cost a fault and a clearing each at every use. One list per kind of object and
// bound, made on first use and never destroyed (a user may end during static destruction);
// its room is reserved at once, so that giving back allocates nothing, as in a destructor.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace tarvex {

template <class T, size_t Max>
class TKeptList {
public:
    // A kept object, or null when none is kept.
    static std::unique_ptr<T> Take() {
        TKeptList& k = Instance();
        std::lock_guard<std::mutex> hold(k.FLock);
        if (k.FItems.empty()) return nullptr;
        std::unique_ptr<T> item = std::move(k.FItems.back());
        k.FItems.pop_back();
        return item;
    }
    // Keeps those of Items that Keep takes (it may empty them first) while the list has room;
    // the others stay in Items.
    template <class TKeep>
    static void Give(std::vector<std::unique_ptr<T>>& Items, TKeep Keep) {
        TKeptList& k = Instance();
        std::lock_guard<std::mutex> hold(k.FLock);
        for (auto& item : Items) {
            if (k.FItems.size() >= Max) break;
            if (item && Keep(*item)) k.FItems.push_back(std::move(item));
        }
    }
    template <class TKeep>
    static void Give(std::unique_ptr<T>& Item, TKeep Keep) {
        TKeptList& k = Instance();
        std::lock_guard<std::mutex> hold(k.FLock);
        if (k.FItems.size() < Max && Item && Keep(*Item)) k.FItems.push_back(std::move(Item));
    }

private:
    static TKeptList& Instance() {
        static auto* k = [] {
            auto* list = new TKeptList;
            list->FItems.reserve(Max);
            return list;
        }();
        return *k;
    }
    std::mutex FLock;
    std::vector<std::unique_ptr<T>> FItems;
};

}  // namespace tarvex
