// A list whose items never move: they are kept in chunks of a fixed size, so that growing
// the list neither moves what it holds (a long list of large items would be copied again
// at every doubling) nor leaves references to its items dangling. Items are added and taken
// at the end only; an item taken is reset at once, so that what it held goes with it and
// the chunk is ready for the next one. The chunks of a long list lie in large runs
// (cells/LargeMemory.h).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "../cells/LargeMemory.h"

namespace tarvex {

template <class T, size_t ChunkBits = 10>
class TChunkedVector {
public:
    static_assert(alignof(T) <= 16, "chunks are aligned to 16 bytes");

    TChunkedVector() = default;
    TChunkedVector(const TChunkedVector&) = delete;
    TChunkedVector& operator=(const TChunkedVector&) = delete;
    ~TChunkedVector() { clear(); }

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    T& operator[](size_t I) { return FChunks[I >> ChunkBits][I & kMask]; }
    const T& operator[](size_t I) const { return FChunks[I >> ChunkBits][I & kMask]; }
    T& back() { return (*this)[FSize - 1]; }

    // A default item at the end. Chunks once made are kept for later items.
    T& emplace_back() {
        if (FSize == FChunks.size() << ChunkBits) {
            FChunks.reserve(FChunks.size() + 1);
            T* chunk = static_cast<T*>(FMemory.Take(sizeof(T) * kChunk));
            std::uninitialized_value_construct_n(chunk, kChunk);
            FChunks.push_back(chunk);
        }
        return (*this)[FSize++];
    }
    void pop_back() {
        back() = T();
        --FSize;
    }
    // Every item and every chunk goes.
    void clear() {
        for (T* chunk : FChunks) std::destroy_n(chunk, kChunk);
        FChunks.clear();
        FMemory.Clear();
        FSize = 0;
    }

private:
    static constexpr size_t kChunk = size_t(1) << ChunkBits;
    static constexpr size_t kMask = kChunk - 1;
    std::vector<T*> FChunks;
    TGrowingArena FMemory;
    size_t FSize = 0;   // items at and past it are default ones
};

}  // namespace tarvex
