/*
 * Keeps the memory blocks in one table, guarded by a mutex, under handles that are plain numbers
 * and not addresses. Each call looks its handle up there, and GlobalLock turns it into a pointer
 * and counts the lock. While that count is above zero GlobalReAlloc refuses to resize, so the
 * pointer stays valid until the last GlobalUnlock or GlobalFree.
 */
#include "GlobalMemory.h"

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace tarvex {
namespace {

struct TBlock {
    std::vector<uint8_t> Data;
    int Locks = 0;
};

struct TBlocks {
    std::mutex Lock;
    std::unordered_map<uintptr_t, TBlock> Map;
    uintptr_t Next = 0x20000;
};

// Allocated once and not destroyed, so the table still works while other static objects are torn
// down at exit.
TBlocks& Blocks() {
    static TBlocks* b = new TBlocks;
    return *b;
}

constexpr size_t kMaxBlock = size_t(1) << 31;

size_t Rounded(size_t Bytes) { return (Bytes + 7) & ~size_t(7); }

}  // namespace

HGLOBAL GlobalAlloc(UINT, size_t Bytes) {
    if (Bytes > kMaxBlock) return nullptr;
    auto& b = Blocks();
    std::lock_guard<std::mutex> lock(b.Lock);
    uintptr_t id = b.Next;
    // Numbers only move forward, so a freed handle does not come to mean a newer block.
    b.Next += 8;
    try {
        b.Map[id].Data.assign(Rounded(Bytes), 0);
    } catch (const std::bad_alloc&) {
        // Removes the entry that the map lookup had already created.
        b.Map.erase(id);
        return nullptr;
    }
    return reinterpret_cast<HGLOBAL>(id);
}

HGLOBAL GlobalReAlloc(HGLOBAL Mem, size_t Bytes, UINT) {
    if (Bytes > kMaxBlock) return nullptr;
    auto& b = Blocks();
    std::lock_guard<std::mutex> lock(b.Lock);
    auto it = b.Map.find(reinterpret_cast<uintptr_t>(Mem));
    if (it == b.Map.end() || it->second.Locks > 0) return nullptr;
    try {
        it->second.Data.resize(Rounded(Bytes), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return Mem;
}

void* GlobalLock(HGLOBAL Mem) {
    auto& b = Blocks();
    std::lock_guard<std::mutex> lock(b.Lock);
    auto it = b.Map.find(reinterpret_cast<uintptr_t>(Mem));
    if (it == b.Map.end()) return nullptr;
    ++it->second.Locks;
    // An empty block still answers a valid pointer, as callers test for null.
    if (it->second.Data.empty()) it->second.Data.reserve(8);
    return it->second.Data.data();
}

BOOL GlobalUnlock(HGLOBAL Mem) {
    auto& b = Blocks();
    std::lock_guard<std::mutex> lock(b.Lock);
    auto it = b.Map.find(reinterpret_cast<uintptr_t>(Mem));
    if (it == b.Map.end() || it->second.Locks == 0) return FALSE;
    // TRUE means that locks remain; the last unlock answers FALSE, just as a bad handle does.
    return --it->second.Locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL Mem) {
    auto& b = Blocks();
    std::lock_guard<std::mutex> lock(b.Lock);
    auto it = b.Map.find(reinterpret_cast<uintptr_t>(Mem));
    return it == b.Map.end() ? 0 : it->second.Data.size();
}

HGLOBAL GlobalFree(HGLOBAL Mem) {
    auto& b = Blocks();
    std::lock_guard<std::mutex> lock(b.Lock);
    // The lock count is not consulted: freeing ends all pointers into the block.
    return b.Map.erase(reinterpret_cast<uintptr_t>(Mem)) ? nullptr : Mem;
}

bool IsGlobalHandle(HGLOBAL Mem) {
    auto& b = Blocks();
    std::lock_guard<std::mutex> lock(b.Lock);
    return b.Map.count(reinterpret_cast<uintptr_t>(Mem)) != 0;
}

HGLOBAL GlobalAllocCopy(const void* Data, size_t Bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, Bytes);
    if (!h) return nullptr;
    // With null Data the block stays zeroed.
    if (Bytes && Data) {
        void* p = GlobalLock(h);
        std::memcpy(p, Data, Bytes);
        GlobalUnlock(h);
    }
    return h;
}

}  // namespace tarvex
