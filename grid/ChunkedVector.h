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

// Pieces of memory for the lists of one owner, cut from one growing arena: lists that grow
// side by side fill the same runs instead of leaving each a run of its own partly used, and a
// piece given back is taken again by the next list that needs one of its size. What was cut
// goes back to the system when the store goes or is cleared.
class TPieceStore {
public:
    TPieceStore() = default;
    TPieceStore(const TPieceStore&) = delete;
    TPieceStore& operator=(const TPieceStore&) = delete;

    // Aligned for any object of at most 16-byte alignment.
    void* Take(size_t Bytes) {
        for (TFreeList& f : FFree)
            if (f.Bytes == Bytes && f.Head) {
                TFree* p = f.Head;
                f.Head = p->Next;
                return p;
            }
        return FArena.Take(Bytes);
    }
    // Bytes as taken.
    void Give(void* Piece, size_t Bytes) noexcept {
        if (!Piece || Bytes < sizeof(TFree)) return;
        for (TFreeList& f : FFree)
            if (f.Bytes == Bytes) {
                Push(f, Piece);
                return;
            }
        // The sizes are those of a few kinds of chunk; a piece of another stays with the arena.
        for (TFreeList& f : FFree)
            if (!f.Bytes) {
                f.Bytes = Bytes;
                Push(f, Piece);
                return;
            }
    }
    // Every piece goes, taken or not.
    void Clear() noexcept {
        FArena.Clear();
        for (TFreeList& f : FFree) f = TFreeList();
    }

private:
    struct TFree {
        TFree* Next;
    };
    struct TFreeList {
        size_t Bytes = 0;
        TFree* Head = nullptr;
    };
    static void Push(TFreeList& F, void* Piece) noexcept {
        auto* p = static_cast<TFree*>(Piece);
        p->Next = F.Head;
        F.Head = p;
    }
    TGrowingArena FArena;
    TFreeList FFree[8];
};

template <class T, size_t ChunkBits = 10>
class TChunkedVector {
public:
    static_assert(alignof(T) <= 16, "chunks are aligned to 16 bytes");

    TChunkedVector() = default;
    // Chunks from Store, which outlives the list, given back to it when the list is cleared.
    explicit TChunkedVector(TPieceStore& Store) : FStore(&Store) {}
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
            T* chunk = static_cast<T*>(FStore->Take(sizeof(T) * kChunk));
            std::uninitialized_value_construct_n(chunk, kChunk);
            FChunks.push_back(chunk);
        }
        return (*this)[FSize++];
    }
    void pop_back() {
        back() = T();
        --FSize;
    }
    // The first N items stay; N at most the size.
    void truncate(size_t N) {
        while (FSize > N) pop_back();
    }
    // Every item and every chunk goes.
    void clear() {
        for (T* chunk : FChunks) {
            std::destroy_n(chunk, kChunk);
            FStore->Give(chunk, sizeof(T) * kChunk);
        }
        FChunks.clear();
        if (FStore == &FOwn) FOwn.Clear();
        FSize = 0;
    }

private:
    static constexpr size_t kChunk = size_t(1) << ChunkBits;
    static constexpr size_t kMask = kChunk - 1;
    std::vector<T*> FChunks;
    TPieceStore FOwn;
    TPieceStore* FStore = &FOwn;
    size_t FSize = 0;   // items at and past it are default ones
};

}  // namespace tarvex
