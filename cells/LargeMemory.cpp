#include "LargeMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>

#include "../platform/rtl/LargeBlock.h"

namespace tarvex {

namespace {

size_t WholeRuns(size_t Bytes) { return (Bytes + LargeRunBytes - 1) / LargeRunBytes * LargeRunBytes; }

// Runs given back are kept, up to a bound, for the next sheet: reusing them costs no fault,
// where fresh pages cost a fault and a clearing each. The first ones stay the process's as the
// heap keeps what is freed; those past them the system may take back when it needs memory
// (MADV_FREE), which on a machine whose page cache is always full it does within moments, so
// that the next sheet would fault them in again, as huge pages compacted for it on the spot.
class TKeptRuns {
public:
    void* Take(size_t Size) {
        std::lock_guard<std::mutex> hold(FLock);
        // The smallest that holds it, of those the newest, whose pages are the likeliest to be
        // still there. A run near the size asked for is not cut for a smaller piece while one
        // of that piece's size is kept: what is left of it would be too small for the next
        // list of its size, which would then take fresh pages, a fault and a clearing each.
        size_t best = SIZE_MAX;
        for (size_t i = FRuns.size(); i-- > 0;) {
            const size_t size = FRuns[i].second;
            if (size < Size || (best != SIZE_MAX && size >= FRuns[best].second)) continue;
            best = i;
            if (size == Size) break;
        }
        if (best != SIZE_MAX) {
            auto& [run, size] = FRuns[best];
            char* at = static_cast<char*>(run);
            if (size == Size) {
                FRuns[best] = FRuns.back();
                FRuns.pop_back();
            } else {
                run = at + Size;   // the rest stays kept, still aligned to a run
                size -= Size;
            }
            FBytes -= Size;
            return at;
        }
        return nullptr;
    }
    bool Keep(void* Run, size_t Size) noexcept {
        std::lock_guard<std::mutex> hold(FLock);
        if (FBytes + Size > kMaxBytes || FRuns.size() == FRuns.capacity()) return false;
        if (FBytes + Size > kResidentBytes) madvise(Run, Size, MADV_FREE);
        FRuns.emplace_back(Run, Size);
        FBytes += Size;
        return true;
    }

private:
    static constexpr size_t kMaxBytes = size_t(512) << 20;
    // About what a load of a million cells and a copy of them take.
    static constexpr size_t kResidentBytes = size_t(256) << 20;
    std::mutex FLock;
    std::vector<std::pair<void*, size_t>> FRuns = [] {
        std::vector<std::pair<void*, size_t>> runs;
        runs.reserve(kMaxBytes / LargeRunBytes);   // keeping never allocates
        return runs;
    }();
    size_t FBytes = 0;
};

// Never destroyed: runs are given back during static destruction too.
TKeptRuns& KeptRuns() {
    static TKeptRuns* kept = new TKeptRuns;
    return *kept;
}

}  // namespace

void* TakeLargeRun(size_t Bytes) {
    const size_t size = WholeRuns(Bytes);
    if (size == 0 || size > SIZE_MAX - LargeRunBytes) throw std::bad_alloc();
    if (void* kept = KeptRuns().Take(size)) return kept;
    return MapLargeRuns(size);
}

void GiveLargeRun(void* Run, size_t Bytes) noexcept {
    if (!Run) return;
    const size_t size = WholeRuns(Bytes);
    if (!KeptRuns().Keep(Run, size)) munmap(Run, size);
}

void* TGrowingArena::Take(size_t Bytes) {
    Bytes = (Bytes + 15) / 16 * 16;
    if (FHeapTaken + Bytes <= kHeapBytes) {
        FHeap.reserve(FHeap.size() + 1);
        void* p = ::operator new(Bytes);
        FHeap.push_back(p);
        FHeapTaken += Bytes;
        return p;
    }
    if (static_cast<size_t>(FEnd - FCut) < Bytes) {
        FRuns.reserve(FRuns.size() + 1);
        const size_t size = Bytes > LargeRunBytes ? WholeRuns(Bytes) : LargeRunBytes;
        char* run = static_cast<char*>(TakeLargeRun(size));
        FRuns.emplace_back(run, size);
        FCut = run;
        FEnd = run + size;
    }
    void* p = FCut;
    FCut += Bytes;
    return p;
}

void TGrowingArena::Clear() noexcept {
    for (void* p : FHeap) ::operator delete(p);
    for (const auto& [run, size] : FRuns) GiveLargeRun(run, size);
    FHeap.clear();
    FRuns.clear();
    FCut = FEnd = nullptr;
    FHeapTaken = 0;
}

void TGrowingArena::Swap(TGrowingArena& Other) noexcept {
    std::swap(FHeap, Other.FHeap);
    std::swap(FRuns, Other.FRuns);
    std::swap(FCut, Other.FCut);
    std::swap(FEnd, Other.FEnd);
    std::swap(FHeapTaken, Other.FHeapTaken);
}

}  // namespace tarvex
