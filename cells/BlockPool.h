// Blocks of one size for the grid's many small objects (cells and their records), cut from
// large slabs: no allocator header and no rounding per object, which a sheet of a million
// cells feels, and the slabs of a large pool in large runs (cells/LargeMemory.h). The slabs
// go back when the last block of the pool is given back.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "LargeMemory.h"

namespace tarvex {

class TBlockPool {
public:
    explicit TBlockPool(size_t BlockSize);
    TBlockPool(const TBlockPool&) = delete;
    TBlockPool& operator=(const TBlockPool&) = delete;

    void* Take();
    // N blocks into Out at one taking of the lock, for a thread that makes many objects in a
    // row while others do the same.
    void TakeMany(void** Out, size_t N);
    void Give(void* Block) noexcept;
    // N blocks back at one taking of the lock, for a thread that frees many objects in a row.
    void GiveMany(void* const* Blocks, size_t N) noexcept;
    size_t GetBlockSize() const { return FBlockSize; }

private:
    struct TFree {
        TFree* Next;
    };
    // Held for a few instructions at a time, and almost never contended: a grid is worked on
    // by one thread at a time, so a spin costs less than a mutex on every block.
    class TSpinLock {
    public:
        void lock() noexcept;   // only the pool's own file takes it
        void unlock() noexcept { FHeld.store(false, std::memory_order_release); }

    private:
        std::atomic<bool> FHeld{false};
    };
    static constexpr size_t SlabBytes = 256 * 1024;
    void* TakeHeld();   // with the lock held

    const size_t FBlockSize;
    TSpinLock FLock;
    TGrowingArena FSlabs;
    TFree* FFree = nullptr;
    char* FCut = nullptr;   // the next uncut block of the newest slab
    char* FEnd = nullptr;
    size_t FLive = 0;
};

// Blocks of a pool taken a batch at a time by the one thread that uses it; those left go back
// with it.
class TBlockBatch {
public:
    explicit TBlockBatch(TBlockPool& Pool) : FPool(Pool) {}
    ~TBlockBatch() {
        while (FNext < FCount) FPool.Give(FBlocks[FNext++]);
    }
    TBlockBatch(const TBlockBatch&) = delete;
    TBlockBatch& operator=(const TBlockBatch&) = delete;
    void* Take() {
        if (FNext == FCount) {
            FPool.TakeMany(FBlocks, BatchSize);
            FCount = BatchSize;
            FNext = 0;
        }
        return FBlocks[FNext++];
    }

private:
    static constexpr size_t BatchSize = 64;
    TBlockPool& FPool;
    void* FBlocks[BatchSize];
    size_t FCount = 0, FNext = 0;
};

// Blocks given back a batch at a time by the one thread that frees them; those held go back
// with it.
class TBlockReturns {
public:
    explicit TBlockReturns(TBlockPool& Pool) : FPool(Pool) {}
    ~TBlockReturns() { FPool.GiveMany(FBlocks, FCount); }
    TBlockReturns(const TBlockReturns&) = delete;
    TBlockReturns& operator=(const TBlockReturns&) = delete;
    void Give(void* Block) noexcept {
        FBlocks[FCount++] = Block;
        if (FCount == BatchSize) {
            FPool.GiveMany(FBlocks, FCount);
            FCount = 0;
        }
    }

private:
    static constexpr size_t BatchSize = 64;
    TBlockPool& FPool;
    void* FBlocks[BatchSize];
    size_t FCount = 0;
};

// A class's own pool of blocks of its size; larger derived objects use the heap. The pool is
// never destroyed, so objects that outlive static destruction can still be freed.
template <class T>
struct TPooled {
    static TBlockPool& Pool() {
        static_assert(alignof(T) <= 8, "blocks are cut at multiples of 8 bytes");
        static TBlockPool* pool = new TBlockPool(sizeof(T));
        return *pool;
    }
    static void* operator new(size_t Size) {
        return Size == sizeof(T) ? Pool().Take() : ::operator new(Size);
    }
    static void operator delete(void* P, size_t Size) noexcept {
        if (!P) return;
        if (Size == sizeof(T)) Pool().Give(P);
        else ::operator delete(P);
    }
};

}  // namespace tarvex
