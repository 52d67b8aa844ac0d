#include "LargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace tarvex {

namespace {
// A huge page covers only an aligned 2 MB: a block starting elsewhere fills its ends page by page.
constexpr size_t HugePage = size_t(2) << 20;
}  // namespace

TLargeBlock::TLargeBlock(size_t Size) : FSize(Size) {
    if (Size == 0) return;
    if (Size > SIZE_MAX - HugePage) throw std::bad_alloc();
    // One huge page more than asked, so that an aligned start lies inside; the ends go back.
    void* p = mmap(nullptr, Size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    const uintptr_t start = (at + HugePage - 1) & ~uintptr_t(HugePage - 1);
    if (start > at) munmap(p, start - at);
    // The tail starts after the block's last page: an address inside a page unmaps nothing.
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t end = start + (Size + page - 1) / page * page;
    munmap(reinterpret_cast<void*>(end), at + HugePage - start);
    // Only a hint: without huge pages the block works alike, only slower to fill.
    madvise(reinterpret_cast<void*>(start), Size, MADV_HUGEPAGE);
    FData = reinterpret_cast<uint8_t*>(start);
}

TLargeBlock::~TLargeBlock() {
    if (FData) munmap(FData, FSize);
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
