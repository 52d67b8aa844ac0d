#include "LargeBlock.h"

#include <sys/mman.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace tarvex {

namespace {
// A huge page covers only an aligned 2 MB: a block starting elsewhere fills its ends page by page.
constexpr size_t HugePage = size_t(2) << 20;
// The mapping ends on a huge page too: a last part of the block that stopped short of one would
// be filled page by page, at a fault each, which on a virtual machine costs as much as a few
// huge pages (a file of 7.5 MB: over 300 faults on its last 1.5 MB).
size_t Mapped(size_t Size) { return (Size + HugePage - 1) / HugePage * HugePage; }

TFreshPageChoice& PageChoice() {
    // Never destroyed: memory may be mapped during static destruction too.
    static TFreshPageChoice* choice = new TFreshPageChoice;
    return *choice;
}

int64_t ThreadNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

bool TFreshPageChoice::Huge() {
    std::lock_guard<std::mutex> hold(FLock);
    const uint64_t n = FMapped++;
    if (FCost[1] < 0) return true;
    if (FCost[0] < 0) return false;
    const bool cheaper = FCost[1] <= FCost[0];
    if (n < FNextTry) return cheaper;
    FInterval = std::min<uint64_t>(FInterval * 2, 256);
    FNextTry = n + FInterval;
    return !cheaper;
}

void TFreshPageChoice::Filled(bool Huge, int64_t Nanoseconds) {
    std::lock_guard<std::mutex> hold(FLock);
    int64_t& cost = FCost[Huge ? 1 : 0];
    cost = cost < 0 ? Nanoseconds : (cost + Nanoseconds) / 2;
}

void* MapLargeRuns(size_t Size) {
    if (Size == 0 || Size > SIZE_MAX - 2 * HugePage) throw std::bad_alloc();
    const size_t mapped = Mapped(Size);
    // One huge page more than that, so that an aligned start lies inside; the ends go back.
    void* p = mmap(nullptr, mapped + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    const uintptr_t start = (at + HugePage - 1) & ~uintptr_t(HugePage - 1);
    if (start > at) munmap(p, start - at);
    munmap(reinterpret_cast<void*>(start + mapped), at + HugePage - start);
    // Only a hint either way: the memory works alike.
    const bool huge = PageChoice().Huge();
    madvise(reinterpret_cast<void*>(start), mapped, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    // The first 2 MB filled now, for what they cost; zeros written keep the memory as given.
    volatile char* bytes = reinterpret_cast<char*>(start);
    const int64_t from = ThreadNanoseconds();
    for (size_t i = 0; i < HugePage; i += 4096) bytes[i] = 0;
    PageChoice().Filled(huge, ThreadNanoseconds() - from);
    return reinterpret_cast<void*>(start);
}

TLargeBlock::TLargeBlock(size_t Size) : FSize(Size) {
    if (Size == 0) return;
    FData = static_cast<uint8_t*>(MapLargeRuns(Size));
}

TLargeBlock::~TLargeBlock() {
    if (FData) munmap(FData, Mapped(FSize));
}

void TLargeBlock::Grow(size_t NewSize, size_t Keep) {
    if (NewSize <= FSize) return;
    TLargeBlock bigger(std::max(NewSize, FSize + FSize / 2));
    if (Keep) std::memcpy(bigger.FData, FData, std::min(Keep, FSize));
    Swap(bigger);
}

void TLargeBlock::Swap(TLargeBlock& Other) {
    std::swap(FData, Other.FData);
    std::swap(FSize, Other.FSize);
}

}  // namespace tarvex
