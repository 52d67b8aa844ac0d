// Memory for a sheet's bulk data: the blocks of its cells and records, the chunks of its
// formula bookkeeping, the values of a long range. Past a small start from the heap it is
// taken from the system in runs of 2 MB, aligned to 2 MB and in huge pages where they fill
// the cheaper (platform/rtl/LargeBlock.h), so that a million cells can touch a few hundred
// fresh pages instead of tens of thousands: in fresh memory the page faults cost more than the
// work done on the pages, above all in a virtual machine.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace tarvex {

constexpr size_t LargeRunBytes = size_t(2) << 20;

// Bytes rounded up to whole runs; std::bad_alloc when the system refuses them.
void* TakeLargeRun(size_t Bytes);
void GiveLargeRun(void* Run, size_t Bytes) noexcept;

// Pieces handed out one after another and given back all at once: from the heap while the
// arena holds little, then cut from large runs.
class TGrowingArena {
public:
    TGrowingArena() = default;
    TGrowingArena(const TGrowingArena&) = delete;
    TGrowingArena& operator=(const TGrowingArena&) = delete;
    TGrowingArena(TGrowingArena&& Other) noexcept { Swap(Other); }
    TGrowingArena& operator=(TGrowingArena&& Other) noexcept {
        TGrowingArena gone(std::move(Other));
        Swap(gone);
        return *this;
    }
    ~TGrowingArena() { Clear(); }

    // Aligned for any object of at most 16-byte alignment.
    void* Take(size_t Bytes);
    void Clear() noexcept;

private:
    static constexpr size_t kHeapBytes = 256 * 1024;   // taken from the heap before any run
    void Swap(TGrowingArena& Other) noexcept;

    std::vector<void*> FHeap;
    std::vector<std::pair<void*, size_t>> FRuns;
    char* FCut = nullptr;   // the rest of the newest run
    char* FEnd = nullptr;
    size_t FHeapTaken = 0;
};

// For a list that may grow to millions of items: its buffers of a run or more are runs.
template <class T>
struct TLargeAllocator {
    using value_type = T;
    TLargeAllocator() = default;
    template <class U>
    TLargeAllocator(const TLargeAllocator<U>&) noexcept {}

    T* allocate(size_t N) {
        const size_t bytes = N * sizeof(T);
        return static_cast<T*>(bytes >= LargeRunBytes ? TakeLargeRun(bytes) : ::operator new(bytes));
    }
    void deallocate(T* P, size_t N) noexcept {
        const size_t bytes = N * sizeof(T);
        if (bytes >= LargeRunBytes) GiveLargeRun(P, bytes);
        else ::operator delete(P);
    }
    template <class U>
    bool operator==(const TLargeAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace tarvex
