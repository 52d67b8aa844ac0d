#include "cells/BlockPool.h"

#include <algorithm>
#include <new>

namespace tarvex {

TBlockPool::TBlockPool(size_t BlockSize)
    : FBlockSize(std::max((BlockSize + 7) / 8 * 8, sizeof(TFree))) {}

void* TBlockPool::Take() {
    std::lock_guard<std::mutex> lock(FLock);
    if (FFree) {
        TFree* b = FFree;
        FFree = b->Next;
        ++FLive;
        return b;
    }
    if (FCut == FEnd) {
        FSlabs.reserve(FSlabs.size() + 1);
        char* slab = static_cast<char*>(::operator new(SlabBytes));
        FSlabs.push_back(slab);
        FCut = slab;
        FEnd = slab + SlabBytes / FBlockSize * FBlockSize;
    }
    void* b = FCut;
    FCut += FBlockSize;
    ++FLive;
    return b;
}

void TBlockPool::Give(void* Block) noexcept {
    std::lock_guard<std::mutex> lock(FLock);
    auto* b = static_cast<TFree*>(Block);
    b->Next = FFree;
    FFree = b;
    if (--FLive > 0) return;
    for (char* slab : FSlabs) ::operator delete(slab);
    FSlabs.clear();
    FSlabs.shrink_to_fit();
    FFree = nullptr;
    FCut = FEnd = nullptr;
}

}  // namespace tarvex
