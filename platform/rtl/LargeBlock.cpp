#include "LargeBlock.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace tarvex {

TLargeBlock::TLargeBlock(size_t Size) : FSize(Size) {
    if (Size == 0) return;
    void* p = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    // Only a hint: without huge pages the block works alike, only slower to fill.
    madvise(p, Size, MADV_HUGEPAGE);
    FData = static_cast<uint8_t*>(p);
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
