/*
 * Keeps one process-wide table that maps a resource's type and name to a pointer and size.
 * Registration and lookup both upper-case the two names and hold the same mutex.
 */
#include "Resources.h"

#include <map>
#include <mutex>
#include <utility>

#include "Strings.h"

namespace tarvex {

namespace {

struct TResourceTable {
    std::mutex Lock;
    std::map<std::pair<WideString, WideString>, std::pair<const uint8_t*, size_t>> Entries;
};

TResourceTable& Table() {
    // Built on first use, so static initializers elsewhere can register in any order; never
    // deleted, so static destructors can still look up.
    static TResourceTable* t = new TResourceTable;
    return *t;
}

}  // namespace

void RegisterResource(std::u16string_view Type, std::u16string_view Name, const uint8_t* Data, size_t Size) {
    TResourceTable& t = Table();
    std::lock_guard<std::mutex> g(t.Lock);
    t.Entries[{UpperCase(Type), UpperCase(Name)}] = {Data, Size};
}

bool FindResourceData(std::u16string_view Type, std::u16string_view Name, const uint8_t*& Data, size_t& Size) {
    TResourceTable& t = Table();
    std::lock_guard<std::mutex> g(t.Lock);
    auto it = t.Entries.find({UpperCase(Type), UpperCase(Name)});
    // A miss leaves Data and Size untouched.
    if (it == t.Entries.end()) return false;
    Data = it->second.first;
    Size = it->second.second;
    return true;
}

}  // namespace tarvex
