#include "LargeBlock.h"

#include <sys/mman.h>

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
}  // namespace

TLargeBlock::TLargeBlock(size_t Size) : FSize(Size) {
    if (Size == 0) return;
    if (Size > SIZE_MAX - 2 * HugePage) throw std::bad_alloc();
    const size_t mapped = Mapped(Size);
    // One huge page more than that, so that an aligned start lies inside; the ends go back.
    void* p = mmap(nullptr, mapped + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    const uintptr_t start = (at + HugePage - 1) & ~uintptr_t(HugePage - 1);
    if (start > at) munmap(p, start - at);
    munmap(reinterpret_cast<void*>(start + mapped), at + HugePage - start);
    // Only a hint: without huge pages the block works alike, only slower to fill.
    madvise(reinterpret_cast<void*>(start), mapped, MADV_HUGEPAGE);
    FData = reinterpret_cast<uint8_t*>(start);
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
