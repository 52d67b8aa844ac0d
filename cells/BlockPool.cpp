/*
 * Hands out blocks of one size under a spin lock, first from the list of returned blocks and then
 * by cutting the current slab. A returned block holds the list's link in its own memory, so its
 * contents are lost. When the live count reaches zero the slabs go back together, and the list and
 * cut pointers are cleared because they point into them.
 */
#include "BlockPool.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <thread>

namespace tarvex {

void TBlockPool::TSpinLock::lock() noexcept {
    while (FHeld.exchange(true, std::memory_order_acquire))
        while (FHeld.load(std::memory_order_relaxed)) std::this_thread::yield();
}

TBlockPool::TBlockPool(size_t BlockSize)
    : FBlockSize(std::max((BlockSize + 7) / 8 * 8, sizeof(TFree))) {}

void* TBlockPool::Take() {
    std::lock_guard<TSpinLock> lock(FLock);
    return TakeHeld();
}

void TBlockPool::TakeMany(void** Out, size_t N) {
    std::lock_guard<TSpinLock> lock(FLock);
    for (size_t i = 0; i < N; ++i) Out[i] = TakeHeld();
}

void* TBlockPool::TakeHeld() {
    if (FFree) {
        TFree* b = FFree;
        FFree = b->Next;
        ++FLive;
        return b;
    }
    if (FCut == FEnd) {
        char* slab = static_cast<char*>(FSlabs.Take(SlabBytes));
        FCut = slab;
        // The end is set at a whole number of blocks: 24-byte blocks give 10922 per slab and leave
        // 16 bytes unused.
        FEnd = slab + SlabBytes / FBlockSize * FBlockSize;
    }
    void* b = FCut;
    FCut += FBlockSize;
    ++FLive;
    return b;
}

void TBlockPool::GiveMany(void* const* Blocks, size_t N) noexcept {
    if (N == 0) return;
    std::lock_guard<TSpinLock> lock(FLock);
    for (size_t i = 0; i < N; ++i) {
        auto* b = static_cast<TFree*>(Blocks[i]);
        b->Next = FFree;
        FFree = b;
    }
    FLive -= N;
    if (FLive > 0) return;
    FSlabs.Clear();
    FFree = nullptr;
    FCut = FEnd = nullptr;
}

void TBlockPool::Give(void* Block) noexcept { GiveMany(&Block, 1); }

}  // namespace tarvex
