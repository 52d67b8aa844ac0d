// Large fresh memory mapped on its own, and one large buffer in it (a whole file body
// unpacked or gathered for packing). Filling fresh memory is paid page by page, and on some
// machines huge pages make it a fault per 2 MB in place of one per 4 kB (on a virtual machine
// the faults of a few hundred megabytes can take seconds), while on others a huge page costs
// several times its 512 small ones: each mapping takes the kind this process has found the
// cheaper (TFreshPageChoice).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace tarvex {

// Size bytes rounded up to whole 2 MB, starting on a 2 MB boundary, zeros; std::bad_alloc
// when the system gives no memory. Given back with munmap of the rounded size. Its first
// 2 MB are made present here, which tells what filling it cost.
void* MapLargeRuns(size_t Size);

// Whether a fresh mapping asks for huge pages. Which kind fills 2 MB the cheaper depends on
// the machine and, on a virtual machine, on what the host has taken back of the guest's free
// memory: on one host a huge page cost a fault where its small pages cost 512 at 25 us each;
// on another the huge pages came from memory the host had taken back, 6 ms each against 1 ms
// for the same 2 MB in small pages, while its first few came cheap. So each mapping takes the
// kind whose last fillings cost less, and the other kind is tried again after 8, 16, 32 …
// mappings (at most 256), since the cheaper can change.
class TFreshPageChoice {
public:
    bool Huge();
    // What filling 2 MB of the kind took, in nanoseconds of the thread's time.
    void Filled(bool Huge, int64_t Nanoseconds);

private:
    std::mutex FLock;
    int64_t FCost[2] = {-1, -1};   // small, huge; -1 until tried
    uint64_t FMapped = 0;
    uint64_t FNextTry = 8;
    uint64_t FInterval = 8;
};

class TLargeBlock {
public:
    TLargeBlock() = default;
    explicit TLargeBlock(size_t Size);   // std::bad_alloc when the system gives no memory
    ~TLargeBlock();
    TLargeBlock(const TLargeBlock&) = delete;
    TLargeBlock& operator=(const TLargeBlock&) = delete;

    uint8_t* Data() const { return FData; }
    size_t Size() const { return FSize; }
    // At least NewSize bytes, the first Keep kept.
    void Grow(size_t NewSize, size_t Keep);
    void Swap(TLargeBlock& Other);

private:
    uint8_t* FData = nullptr;
    size_t FSize = 0;
};

}  // namespace tarvex
